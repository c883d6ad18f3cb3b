/*
 * Builds and drives two ticket popups and the small icon flight that both use as feedback. The
 * more-tickets popup answers its opener through one stored callback, true for restart and false
 * for close, and can open the inbox with itself as owner. The inbox downloads the gifts, binds
 * them to rows and sends a collect request for a pressed row; the answer raises the held count in
 * the saved teams section, which both popups read through Held(). While isWaitingResponse is set,
 * no further download or collect starts. The inbox refreshes its opener after a collect, so Init
 * has to name one.
 */
#include "menus/teams/TeamTicketPopups.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/popups/ProfilePopup.h"
#include "menus/teams/TeamMenu.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "net/NetObjects.h"
#include "net/endpoints/TeamEndpoints.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/ButtonTemplates.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Teams.h"

namespace {

namespace L = PopupLayout;
namespace K = ZarnNet::API::Keltrin;
using Status = NormalizedButton::Status;
constexpr int kMaxTickets = K::TeamTicket::maxTeamTickets;

std::string T(const char* term) { return LocalizationManager::GetTranslation(term); }
int Held() { return PlayerData().teams.data.ticketCount; }
// The status value is used directly as the table index, so the order and length of kStyles have to
// follow NormalizedButton::Status.
const char* StyleName(Status s) {
  static const char* kStyles[] = {"Proceed", "Positive", "Negative", "Secondary", "Tertiary", "Disabled"};
  return kStyles[static_cast<int>(s)];
}

// Takes the midpoint of two opposite corners, so the result does not depend on the pivot: corners
// (100, 50) and (300, 130) give (200, 90). The depth comes from the transform itself.
engine::Vector3 Centre(engine::Transform& t) {
  engine::Vector3 c[4];
  engine::AsRect(t)->GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, t.position().z};
}

NormalizedButton* Button(engine::RectTransform& parent, const char* name, const char* term, Status status,
                         engine::Vector2 at, engine::Vector2 size) {
  auto made = WidgetTemplates::BuildNormalizedButton(parent, name, T(term), status, size);
  engine::AsRect(made.button->transform())->SetAnchoredPosition(at);
  return made.button;
}

engine::GameObject* Loading(engine::RectTransform& panel) {
  engine::RectTransform* box = widgets::Box(
      panel, {.name = "Loading", .anchor = {0.5f, 0}, .position = {0, 40}, .size = {400, 50}, .active = false});
  widgets::Label(*box, {.fontSize = 28, .term = "General/Loading"});
  return &box->gameObject();
}

engine::Handle<engine::GameObject> BuildMoreTickets() {
  auto parts = L::Animated<TeamGetMoreTicketsPopup>("TeamGetMoreTicketsPopup", {1100, 700});
  TeamGetMoreTicketsPopup* popup = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  // The button listeners keep a handle and look the popup up at each press, so a press that
  // arrives after the popup is destroyed does nothing.
  engine::Handle<TeamGetMoreTicketsPopup> self(popup);
  L::Title(panel, -60, {900, 70}, {.fontSize = 42, .bold = true, .term = "Teams/Teams_getTickets_title"});
  popup->ticketHolder = widgets::Box(panel, {.name = "TicketHolder", .position = {0, 170}, .size = {400, 70}});
  // Places the icons at x = -160, -80, 0, 80 and 160. The step of 80 is the width of 56 plus a gap
  // of 24, the same spacing MakeFiveIcons uses for the icons it adds.
  for (int i = 0; i < TeamGetMoreTicketsPopup::icons; ++i)
    widgets::Panel(
        *widgets::Box(*popup->ticketHolder,
                      {.name = "Ticket", .position = {-160.0f + 80.0f * static_cast<float>(i), 0}, .size = {56, 56}}),
        {.sprite = "dot", .color = TeamGetMoreTicketsPopup::offColor});
  popup->mainText = widgets::Label(*widgets::Box(panel, {.name = "MainText", .position = {0, 60}, .size = {900, 60}}),
                                   {.fontSize = 34});
  popup->descriptionText = widgets::Label(
      *widgets::Box(panel, {.name = "Description", .position = {0, -30}, .size = {900, 90}}), {.fontSize = 26});
  popup->restartButton =
      Button(panel, "RestartButton", "Teams/Teams_getTickets_restart", Status::Proceed, {220, -200}, {320, 90});
  popup->restartButton->onClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnClickRestart();
  });
  NormalizedButton* inbox =
      Button(panel, "TicketInboxButton", "Teams/Teams_teamMenu_tickets", Status::Secondary, {-220, -200}, {320, 90});
  inbox->onClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnClickTicketInbox();
  });
  engine::RectTransform* dot = widgets::Box(
      *engine::AsRect(inbox->transform()),
      {.name = "InboxNotification", .anchor = {1, 1}, .position = {-10, -10}, .size = {28, 28}, .active = false});
  widgets::Panel(*dot, {.sprite = "dot", .fallbackColor = engine::Color{0.95f, 0.2f, 0.2f, 1}});
  popup->inboxNotification = &dot->gameObject();
  engine::Button* close =
      L::Button(panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-70, -60}, .size = {90, 90}}, "X");
  close->onClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnClickClose();
  });
  popup->effectHolder = widgets::Box(panel, {.name = "EffectHolder", .stretch = widgets::Insets{0, 0, 0, 0}});
  popup->loading = Loading(panel);
  return parts.root;
}

engine::Handle<engine::GameObject> BuildInbox() {
  auto parts = L::Animated<TeamManageTicketsPopup>("TeamManageTicketsPopup", {1300, 850});
  TeamManageTicketsPopup* popup = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  engine::Handle<TeamManageTicketsPopup> self(popup);
  L::Title(panel, -60, {900, 70}, {.fontSize = 42, .bold = true, .term = "Teams/Teams_teamMenu_tickets"});
  popup->statisticsText = widgets::Label(
      *widgets::Box(panel, {.name = "Statistics", .position = {0, 300}, .size = {1100, 50}}), {.fontSize = 30});
  engine::RectTransform* listBox =
      widgets::Box(panel, {.name = "TicketList", .position = {0, -60}, .size = {1150, 600}});
  popup->list = TeamRows::MakeList(*listBox, popup->rowHeight);
  popup->list->createItem = [popup](engine::RectTransform& content) {
    return TeamTicketEntry::Make(content, popup->rowHeight);
  };
  // Fills a cell for the given index. The index is checked against the current count before
  // ticketList is dereferenced, because the list shrinks when a ticket is collected.
  popup->list->bindItem = [self](engine::RectTransform& cell, int index) {
    auto* p = self.Get();
    auto* row = cell.gameObject().GetComponent<TeamTicketEntry>();
    if (!p || !row || index >= p->GetNumberOfCells()) return;
    row->Init(p, (*p->ticketList)[static_cast<size_t>(index)]);
  };
  engine::Button* close =
      L::Button(panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-70, -60}, .size = {90, 90}}, "X");
  close->onClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnClickedClose();
  });
  popup->effectHolder = widgets::Box(panel, {.name = "EffectHolder", .stretch = widgets::Insets{0, 0, 0, 0}});
  popup->loading = Loading(panel);
  return parts.root;
}

}  // namespace

// ---------------------------------------------------------------- the flight

engine::Vector3 TeamTicketFlight::Slerp(engine::Vector3 a, engine::Vector3 b, float t) {
  // Turns the direction from a to b at an even angular rate while the length changes linearly. For
  // a = (2, 0, 0), b = (0, 4, 0) and t = 0.5 the length is 3 and the direction is at 45 degrees,
  // which gives about (2.12, 2.12, 0).
  t = std::clamp(t, 0.0f, 1.0f);
  const float la = a.magnitude(), lb = b.magnitude();
  // A vector of almost no length has no direction to turn, and normalising it would divide by
  // nearly zero.
  if (la < 1e-6f || lb < 1e-6f) return engine::Vector3::Lerp(a, b, t);
  const engine::Vector3 na = a * (1 / la), nb = b * (1 / lb);
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns NaN,
  // hence the clamp.
  const float angle = std::acos(std::clamp(engine::Vector3::Dot(na, nb), -1.0f, 1.0f));
  const float length = la + (lb - la) * t;
  // For nearly parallel directions sin(angle) is close to zero and would be a poor divisor; a
  // normalised straight blend gives practically the same direction.
  if (angle < 1e-4f) return engine::Vector3::Lerp(na, nb, t).normalized() * length;
  const float s = std::sin(angle);
  const engine::Vector3 dir = na * (std::sin((1 - t) * angle) / s) + nb * (std::sin(t * angle) / s);
  return dir * length;
}

// Creates the icon under the holder and starts it at a world position. Both end points take the
// depth of the new box, so the flight stays in the holder's plane. The flight destroys itself
// later, which is why the popups keep the result in a handle and not as a bare pointer.
TeamTicketFlight* TeamTicketFlight::Start(engine::Transform& holder, engine::Vector3 from, engine::Vector3 to,
                                          std::function<void()> arrivedAction) {
  engine::RectTransform* box = widgets::Box(holder, {.name = "TicketEffect", .size = {56, 56}});
  widgets::Panel(*box, {.sprite = "dot", .color = TeamGetMoreTicketsPopup::onColor});
  box->SetPosition({from.x, from.y, box->position().z});
  auto* flight = box->gameObject().AddComponent<TeamTicketFlight>();
  flight->from = box->position();
  flight->to = {to.x, to.y, box->position().z};
  flight->onArrived = std::move(arrivedAction);
  return flight;
}

// Waits for waitSeconds, moves for flightSeconds, reports the arrival once and destroys the object
// at lifeSeconds. Unscaled time keeps it moving when game time is slowed or stopped. lifeSeconds
// must not be shorter than the other two together, or the object can be gone before onArrived has
// run. Destroying a flight early also drops its callback.
void TeamTicketFlight::Update() {
  elapsed += engine::Time::unscaledDeltaTime();
  if (!arrived && elapsed >= waitSeconds) {
    const float progress = std::clamp((elapsed - waitSeconds) / flightSeconds, 0.0f, 1.0f);
    transform().SetPosition(Slerp(from, to, progress));
    if (progress >= 1) {
      arrived = true;
      // arrived is set and the callback moved into a local before the call, so later frames cannot
      // report the arrival again.
      if (auto done = std::move(onArrived)) done();
    }
  }
  if (elapsed >= lifeSeconds) engine::Destroy(&gameObject());
}

// ---------------------------------------------------------------- get more tickets

std::pair<const char*, const char*> TeamGetMoreTicketsPopup::TextTerms(int held, bool giftsWaiting) {
  // The first term is the headline, the second the description. With 0 tickets the waiting gifts
  // decide between pointing to the inbox and asking team mates; with 1 or more the gifts make no
  // difference.
  if (held < 1)
    return {"Teams/Teams_getTickets_outOfTickets",
            giftsWaiting ? "Teams/Teams_getTickets_checkYourInbox" : "Teams/Teams_getTickets_askTeamMatesForHelp"};
  return {"Teams/Teams_getTickets_haveAvailableTickets", "Teams/Teams_getTickets_timeHasRunOut"};
}

void TeamGetMoreTicketsPopup::MakeFiveIcons(engine::RectTransform& holder) {
  while (holder.childCount() > icons) engine::DestroyImmediate(&holder.GetChild(holder.childCount() - 1)->gameObject());
  // The first icon is the pattern for the missing ones, so an empty holder stays empty.
  if (holder.childCount() == 0) return;
  engine::RectTransform& first = *engine::AsRect(*holder.GetChild(0));
  auto* image = first.gameObject().GetComponent<engine::Image>();
  // With an icon 56 wide the step is 80, so the copy made as child 3 sits 240 to the right of the
  // first.
  const float step = first.sizeDelta().x + 24;
  while (holder.childCount() < icons) {
    const int i = holder.childCount();
    engine::RectTransform* copy =
        widgets::Box(holder, {.name = first.gameObject().name,
                              .position = first.anchoredPosition() + engine::Vector2{step * static_cast<float>(i), 0},
                              .size = first.sizeDelta()});
    if (image) {
      auto* made = copy->gameObject().AddComponent<engine::Image>();
      made->sprite = image->sprite;
      made->color = image->color;
    }
  }
}

TeamGetMoreTicketsPopup* TeamGetMoreTicketsPopup::current() {
  for (TeamGetMoreTicketsPopup* p : engine::FindObjectsOfType<TeamGetMoreTicketsPopup>(false)) return p;
  return nullptr;
}

void TeamGetMoreTicketsPopup::RegisterTemplate() {
  UIResources::RegisterPopup<TeamGetMoreTicketsPopup>(&BuildMoreTickets);
}

// Stores the answer callback and the race before the first refresh. The inbox later reads this
// race through GetCurrentRace to fill in the event id of a collect request.
void TeamGetMoreTicketsPopup::Init(const RaceEvent& race, std::function<void(bool)> onClose) {
  onCloseCallback = std::move(onClose);
  currentRace = race;
  if (ticketHolder) MakeFiveIcons(*ticketHolder);
  Refresh();
}

// Redraws everything that depends on the held count. Besides Init, the inbox calls it after a
// collected ticket, which is how the restart button becomes usable while this popup is still open.
// With 2 tickets held, icons 0 and 1 are lit and the rest are dimmed.
void TeamGetMoreTicketsPopup::Refresh() {
  const int held = Held();
  if (ticketHolder)
    for (int i = 0; i < ticketHolder->childCount(); ++i)
      if (auto* image = ticketHolder->GetChild(i)->gameObject().GetComponent<engine::Image>())
        image->color = i < held ? onColor : offColor;
  // This flag is what the inbox saved after its last download or collect, so the dot shows that
  // state and does not ask the server.
  const bool gifts = PlayerData().teams.data.hadTicketsInInboxAtLastCheck;
  if (inboxNotification) inboxNotification->SetActive(gifts);
  if (restartButton) restartButton->SetInteractable(held >= 1);
  const auto [mainTerm, descriptionTerm] = TextTerms(held, gifts);
  mainTerm_ = mainTerm;
  if (mainText) mainText->SetText(T(mainTerm));
  if (descriptionText) descriptionText->SetText(T(descriptionTerm));
}

void TeamGetMoreTicketsPopup::Call(bool restart) {
  // Exactly once: a second press finds no action.
  if (auto act = std::move(onCloseCallback)) {
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly;
    // otherwise the next press might still find something to call.
    onCloseCallback = nullptr;
    act(restart);
  }
  Close();
}

// Starts the flight and answers true when the icon arrives. No ticket is taken here: spending is
// left to the callback, and the held count is checked again in case it changed since the last
// refresh.
void TeamGetMoreTicketsPopup::OnClickRestart() {
  if (!restartButton || !restartButton->interactable() || Held() < 1) return;
  // Disabled before the flight begins, so that a second press during it returns at the check
  // above.
  restartButton->SetInteractable(false);
  if (auto* running = effect.Get()) engine::Destroy(&running->gameObject());
  const engine::Vector3 from = Centre(restartButton->transform());
  // The icon rises by a fifth of the screen height, for example 216 on a screen 1080 high.
  const float up = static_cast<float>(engine::Canvas::screenHeight()) / 5;
  engine::Handle<TeamGetMoreTicketsPopup> self(this);
  effect = engine::Handle<TeamTicketFlight>(
      TeamTicketFlight::Start(effectHolder ? *effectHolder : transform(), from, {from.x, from.y + up, from.z}, [self] {
        if (auto* p = self.Get()) p->Call(true);
      }));
}

// Closing during a restart flight settles the answer as false; a later arrival would find the
// callback already taken.
void TeamGetMoreTicketsPopup::OnClickClose() { Call(false); }

void TeamGetMoreTicketsPopup::OnClickTicketInbox() {
  // With no team menu given, the inbox takes the event id from this popup's race and calls Refresh
  // on this popup after a collect.
  if (auto* inbox = TeamManageTicketsPopup::Open()) inbox->Init(nullptr, this);
}

void TeamGetMoreTicketsPopup::ShowLoading(bool shown) {
  if (loading) loading->SetActive(shown);
}

// Back neither closes the popup nor answers the opener; the stored callback stays pending until
// restart or close is pressed.
void TeamGetMoreTicketsPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

std::string TeamGetMoreTicketsPopup::StatusLine() const {
  const bool on = restartButton && restartButton->interactable();
  // Reports the term key and not its translation, so the line is the same in all languages, for
  // example "tickets restart off Teams/Teams_getTickets_outOfTickets held 0/" followed by the
  // maximum.
  return std::string("tickets restart ") + (on ? "on " : "off ") + mainTerm_ + " held " + std::to_string(Held()) + "/" +
         std::to_string(kMaxTickets);
}

// ---------------------------------------------------------------- the inbox row

void TeamTicketEntry::Init(TeamManageTicketsPopup* inbox, const ZarnNet::API::Keltrin::TeamTicket& shown) {
  // Runs again whenever the list binds this row to a ticket, so the texts and the button state are
  // all set anew and nothing of the previous ticket remains.
  teamManageTicketsPopup = inbox;
  ticket = shown;
  if (nameText) nameText->SetText(ticket.sourceUser.username);
  if (dateText) dateText->SetText(ZarnothUtils::TimeUtil::ToUIDateAndTime(ticket.requestDateTimeLocal()));
  RefreshCollectButton(TeamManageTicketsPopup::IsAtMaxTickets());
}

// The caller passes the result of IsAtMaxTickets, so one check can serve all rows in a refresh.
void TeamTicketEntry::RefreshCollectButton(bool atMax) {
  if (collectButton) collectButton->SetStatus(atMax ? Status::Disabled : Status::Proceed);
  if (collectText) collectText->SetText(T(atMax ? "Teams/Teams_teamMenu_atMaxTickets" : "Teams/Teams_tickets_collect"));
}

void TeamTicketEntry::OnClickedCollectButton() {
  if (teamManageTicketsPopup) teamManageTicketsPopup->OnClickedCollectTicketButton(*this);
}

void TeamTicketEntry::OnClickInspectTicketGiver() {
  // Without a user id there is no profile to look up, so the press is ignored.
  if (ticket.sourceUser.userId.empty()) return;
  if (auto* popup = Popup<ProfilePopup>::Open())
    popup->InitOtherUserWithID(ticket.sourceUser.userId, ticket.sourceUser.username, 1, nullptr);
}

engine::RectTransform* TeamTicketEntry::Make(engine::RectTransform& content, float height) {
  // The cell is 8 lower than the row height, which leaves a gap between rows: a row height of 100
  // gives a cell of 92.
  engine::RectTransform* cell = widgets::Box(content, {.name = "TeamTicketEntry", .size = {1100, height - 8}});
  widgets::Panel(*cell, {.color = {0.14f, 0.17f, 0.24f, 1}, .plain = true});
  auto* row = cell->gameObject().AddComponent<TeamTicketEntry>();
  engine::Handle<TeamTicketEntry> self(row);
  engine::RectTransform* name = widgets::Box(*cell, {.name = "Name", .position = {-300, 16}, .size = {420, 44}});
  row->nameText = widgets::Label(*name, {.fontSize = 30, .alignment = engine::TextAnchor::MiddleLeft});
  // The name box is itself a button, so pressing the name opens the giver's profile while the
  // collect button stays separate.
  name->gameObject().AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (auto* r = self.Get()) r->OnClickInspectTicketGiver();
  });
  row->dateText = widgets::Label(*widgets::Box(*cell, {.name = "Date", .position = {-300, -24}, .size = {420, 36}}),
                                 {.fontSize = 22, .alignment = engine::TextAnchor::MiddleLeft});
  auto collect = WidgetTemplates::BuildNormalizedButton(*cell, "CollectButton", T("Teams/Teams_tickets_collect"),
                                                        Status::Proceed, {300, 80});
  engine::AsRect(collect.button->transform())->SetAnchoredPosition({360, 0});
  row->collectButton = collect.button;
  row->collectText = collect.button->gameObject().GetComponentInChildren<engine::Text>();
  collect.button->onClick.AddListener([self] {
    if (auto* r = self.Get()) r->OnClickedCollectButton();
  });
  return cell;
}

// ---------------------------------------------------------------- the inbox

bool TeamManageTicketsPopup::IsAtMaxTickets() { return PlayerData().IsUserInATeam() && Held() > kMaxTickets - 1; }

// The first number counts gifts still in the inbox, the second the tickets already held. With 3
// and 2 the line shows 3 uncollected, then 2 out of the maximum; the colour tags surround the
// numbers and not the translated words.
std::string TeamManageTicketsPopup::StatisticsText(int uncollected, int held) {
  return "<color=#FFD02E>" + std::to_string(uncollected) + "</color> " + T("Teams/Teams_tickets_uncollectedTickets") +
         " | " + T("Teams/Teams_tickets_yourTickets") + " <color=#00FF00>" + std::to_string(held) + "/" +
         std::to_string(kMaxTickets) + "</color>";
}

TeamManageTicketsPopup* TeamManageTicketsPopup::current() {
  for (TeamManageTicketsPopup* p : engine::FindObjectsOfType<TeamManageTicketsPopup>(false)) return p;
  return nullptr;
}

void TeamManageTicketsPopup::RegisterTemplate() { UIResources::RegisterPopup<TeamManageTicketsPopup>(&BuildInbox); }

// The opener passes itself, and that choice decides where a collect request gets its event id and
// what is refreshed afterwards. If both were given, the team menu would take precedence. With
// neither, a press on collect is ignored.
void TeamManageTicketsPopup::Init(TeamMenu* menu, TeamGetMoreTicketsPopup* moreTickets) {
  teamMenu = menu;
  getMoreTicketsPopup = moreTickets;
  DownloadTicketsList();
}

void TeamManageTicketsPopup::ShowLoading(bool shown) {
  if (loading) loading->SetActive(shown);
}

void TeamManageTicketsPopup::RefreshTexts() {
  if (statisticsText) statisticsText->SetText(StatisticsText(GetNumberOfCells(), Held()));
}

void TeamManageTicketsPopup::RefreshEntries() {
  const bool atMax = IsAtMaxTickets();
  // An index may have no cell at the moment; it is skipped here and gets the right button state
  // when bindItem runs for it.
  for (int i = 0; i < GetNumberOfCells(); ++i)
    if (engine::RectTransform* cell = list ? list->ItemFor(i) : nullptr)
      if (auto* row = cell->gameObject().GetComponent<TeamTicketEntry>()) row->RefreshCollectButton(atMax);
}

// Asks for the gifts, then updates the list, the saved inbox flag and the texts. On failure the
// previous list stays and only the waiting state is cleared.
void TeamManageTicketsPopup::DownloadTicketsList() {
  if (isWaitingResponse) return;
  RefreshTexts();
  isWaitingResponse = true;
  ShowLoading(true);
  cancelTeamRequest = CancelableRequest::CancelAndMakeNewRequest(engine::Handle<engine::Component>(this),
                                                                 cancelTeamRequest, "TeamTicketsRequest");
  if (!cancelTeamRequest) return;
  engine::Handle<TeamManageTicketsPopup> self(this);
  K::ListTeamTickets::SendRequest(ZarnNet::Listener(cancelTeamRequest.Get()), true)
      .Fail([self](const Tessolt::Value&) {
        if (auto* p = self.Get()) {
          p->isWaitingResponse = false;
          p->ShowLoading(false);
        }
      })
      .Done([self](const std::shared_ptr<K::ListTeamTicketsResponse>& answer) {
        auto* p = self.Get();
        if (!p) return;
        // The new tickets have to be stored before the list is resized, because the cell count is
        // taken from them. An empty answer counts as an empty inbox.
        p->ticketList = answer ? answer->teamTickets : std::vector<Ticket>{};
        if (p->list) {
          p->list->SetItemCount(p->GetNumberOfCells());
          p->list->RebindAll();  // the rows after a removed one show their new tickets
        }
        auto& section = PlayerData().teams;
        // The old flag is read before it is overwritten. The team menu is refreshed when gifts
        // were known before, even if the new list is empty.
        const bool had = section.data.hadTicketsInInboxAtLastCheck;
        section.data.hadTicketsInInboxAtLastCheck = p->GetNumberOfCells() > 0;
        section.Save();
        if (had && p->teamMenu) p->teamMenu->RefreshCurrentlyShownTeam();
        p->RefreshTexts();
        p->isWaitingResponse = false;
        p->ShowLoading(false);
      });
}

// Looks at the held count each time watchSeconds have passed and redraws when it differs from the
// last look. This catches tickets that arrive by another way than this inbox, such as the team
// menu's refill, so the collect buttons follow the maximum.
void TeamManageTicketsPopup::Update() {
  Popup<TeamManageTicketsPopup>::Update();
  timer += engine::Time::deltaTime();
  if (timer <= watchSeconds) return;
  timer = 0;
  if (Held() != ticketCountAtLastCheck) {
    RefreshEntries();
    RefreshTexts();
  }
  ticketCountAtLastCheck = Held();
}

// Sends the collect request for one row and, once it succeeds, moves the ticket from the list to
// the held count. Needs a login, a team and no request in progress.
void TeamManageTicketsPopup::OnClickedCollectTicketButton(TeamTicketEntry& row) {
  if (!ZarnNet::GlobalSettings::isLoggedIn() || !PlayerData().IsUserInATeam() || isWaitingResponse) return;
  std::int64_t eventId = 0;
  if (teamMenu) {
    // Collecting from the team menu needs a current event. The check comes before
    // isWaitingResponse is set, so an ignored press does not leave the popup waiting.
    if (!teamMenu->currentRaceEvent) return;
    eventId = teamMenu->currentRaceEvent->id;
  } else if (getMoreTicketsPopup) {
    eventId = getMoreTicketsPopup->GetCurrentRace().id;
  } else {
    return;
  }
  isWaitingResponse = true;
  ShowLoading(true);
  // Taken as a copy, because the row may be bound to another ticket before the answer arrives.
  const Ticket ticket = row.GetTicket();
  const std::string userId = ZarnNet::Net().credential ? ZarnNet::Net().credential->userId : std::string();
  cancelTeamRequest = CancelableRequest::CancelAndMakeNewRequest(engine::Handle<engine::Component>(this),
                                                                 cancelTeamRequest, "TeamCollectTicketRequest");
  if (!cancelTeamRequest) return;
  engine::Handle<TeamManageTicketsPopup> self(this);
  // The row may be gone by then as well. Without it the ticket is still counted, but there is no
  // starting point for a flight.
  engine::Handle<TeamTicketEntry> item(&row);
  K::CollectTeamTicket::SendRequest(ZarnNet::Listener(cancelTeamRequest.Get()), true,
                                    [userId, ticket, eventId](K::CollectTeamTicketRequest& r) {
                                      r.receivingUserId = userId;
                                      r.sourceUserId = ticket.sourceUser.userId;
                                      r.currentRaceEventId = eventId;
                                      r.ticketRequestCreationTime = ticket.ticketRequestCreationTime;
                                    })
      .Fail([self](const Tessolt::Value& reason) {
        if (auto* popup = GenericErrorPopup::Open()) popup->Init(reason, nullptr);
        if (auto* p = self.Get()) {
          p->isWaitingResponse = false;
          p->ShowLoading(false);
        }
      })
      .Done([self, item, ticket](const std::shared_ptr<ZarnNet::EmptyResponse>&) {
        auto* p = self.Get();
        if (!p) return;
        p->isWaitingResponse = false;
        std::optional<engine::Vector3> from;
        // Measured before the list is resized and rebound, since after that the row may show
        // another ticket or be elsewhere.
        if (auto* r = item.Get(); r && r->collectButton) from = Centre(r->collectButton->transform());
        if (p->ticketList) {
          auto& tickets = *p->ticketList;
          // Looks the ticket up by giver, request time and request date instead of a remembered
          // index, which could be out of date. One match is removed, so an identical second gift
          // would stay.
          const auto found = std::find_if(tickets.begin(), tickets.end(), [&](const Ticket& t) {
            return t.sourceUser.userId == ticket.sourceUser.userId &&
                   t.ticketRequestCreationTime == ticket.ticketRequestCreationTime &&
                   t.requestDate == ticket.requestDate;
          });
          if (found != tickets.end()) tickets.erase(found);
        }
        if (p->list) {
          p->list->SetItemCount(p->GetNumberOfCells());
          p->list->RebindAll();  // the rows after a removed one show their new tickets
        }
        p->RefreshEntries();
        auto& section = PlayerData().teams;
        // The count stops at the maximum: one below it reaches it, and at the maximum it stays.
        section.data.ticketCount = std::min(section.data.ticketCount + 1, kMaxTickets);
        section.data.hadTicketsInInboxAtLastCheck = p->GetNumberOfCells() > 0;
        section.Save();
        // Has to follow the raised count, so that the remaining collect buttons turn disabled when
        // this ticket was the last one that fits.
        p->RefreshEntries();
        // Recording the new count here keeps the next check in Update from redrawing the same
        // change.
        p->ticketCountAtLastCheck = section.data.ticketCount;
        p->RefreshTexts();
        p->ShowLoading(false);
        const bool empty = p->GetNumberOfCells() == 0;
        if (p->teamMenu) {
          engine::Handle<TeamMenu> menu(p->teamMenu);
          // Runs when the icon lands. Refreshing then lets the team menu's ticket light up on
          // arrival, and closing an emptied inbox any earlier would cut off the flight, whose icon
          // belongs to this popup.
          const auto arrived = [self, menu, empty] {
            if (auto* m = menu.Get()) m->RefreshCurrentlyShownTeam();
            if (auto* q = self.Get(); q && empty) q->Close();
          };
          const auto& holders = p->teamMenu->ticketHolders;
          // The new ticket flies to the icon it fills: with 3 tickets now held, that is index 2 in
          // the first holder. The lower bound of 1 keeps the index from going negative.
          const int n = std::clamp(section.data.ticketCount, 1, kMaxTickets);
          if (from && !holders.empty() && static_cast<int>(holders.front().size()) >= n &&
              holders.front()[static_cast<size_t>(n - 1)]) {
            // A flight still under way is replaced and its callback never runs; the new flight's
            // callback does the same refresh on arrival.
            if (auto* running = p->effect.Get()) engine::Destroy(&running->gameObject());
            p->effect = engine::Handle<TeamTicketFlight>(
                TeamTicketFlight::Start(p->effectHolder ? *p->effectHolder : p->transform(), *from,
                                        Centre(holders.front()[static_cast<size_t>(n - 1)]->transform()), arrived));
          } else {
            // With no start point or no target icon, the refresh and the possible close happen at
            // once.
            arrived();
          }
        } else if (auto* more = p->getMoreTicketsPopup) {
          // There is no flight for this opener; its icons, texts and restart button change
          // immediately.
          more->Refresh();
          if (empty) p->Close();
        }
      });
}

void TeamManageTicketsPopup::OnClickedClose() {
  // Destroying a running flight drops its arrival callback, so the team menu refresh it would have
  // done is made here before closing.
  if (auto* running = effect.Get()) {
    engine::Destroy(&running->gameObject());
    effect = {};
    if (teamMenu) teamMenu->RefreshCurrentlyShownTeam();
  }
  Close();
}

void TeamManageTicketsPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

// Gives a line for each row that has a cell with a collect button, such as "ticket NAME Proceed".
// Tickets without a cell are left out, so "ticket none" can also appear while the list holds
// tickets but has no cells yet.
std::vector<std::string> TeamManageTicketsPopup::StatusLines() const {
  std::vector<std::string> lines;
  for (int i = 0; i < GetNumberOfCells(); ++i) {
    engine::RectTransform* cell = list ? list->ItemFor(i) : nullptr;
    auto* row = cell ? cell->gameObject().GetComponent<TeamTicketEntry>() : nullptr;
    if (!row || !row->collectButton) continue;
    lines.push_back("ticket " + row->ticket.sourceUser.username + " " + StyleName(row->collectButton->status));
  }
  if (lines.empty()) lines.push_back("ticket none");
  return lines;
}
