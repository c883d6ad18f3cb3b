/*
 * Builds and drives the team screen: a header, four tabs that fade into one another, and two pairs
 * of buttons that slide in and out by turns. Build creates the widgets and wires their clicks,
 * Init sets the team id and the loading state, and two independent requests then bring in the team
 * with its members and the current and next jam. Their answers land in the menu's fields and, for
 * the player's own team, in the saved teams section; the Refresh methods redraw from both. Update
 * advances the fade and slide that ShowTab starts and checks the tickets at intervals. Start has
 * to run before the first slide step, as it records the positions the slides return to.
 */
#include "menus/teams/TeamMenu.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/teams/ApplyToJoinTeamPopup.h"
#include "menus/teams/ManageTeamMembersPopup.h"
#include "menus/teams/TeamApplicationPopups.h"
#include "menus/teams/TeamChat.h"
#include "menus/teams/TeamFinderMenu.h"
#include "menus/teams/TeamGoalsPopup.h"
#include "menus/teams/TeamJamTab.h"
#include "menus/teams/TeamTicketPopups.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "net/Json.h"
#include "net/NetObjects.h"
#include "net/ZNRequestHandler.h"
#include "net/endpoints/SiblingEndpoints.h"
#include "net/endpoints/TeamEndpoints.h"
#include "ui/UIServices.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/teams/TeamLogo.h"
#include "ui/widgets/ButtonTemplates.h"
#include "userdata/MyUserData.h"
#include "userdata/RaceEvent.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Teams.h"

namespace {

namespace K = ZarnNet::API::Keltrin;
using ZarnothUtils::DateTime;
using Tab = TeamMenu::Tab;

// These tables are indexed by the number of a Tab, as are tabButtons and tabGroups, so their order
// has to match the enum. A further tab needs an entry in each and a higher bound in the loop in
// Build.
constexpr const char* kTabNames[] = {"ChatTab", "TeamInfoTab", "TeamJamTab", "AboutTab"};
constexpr const char* kTabTerms[] = {"Teams/Teams_teamMenu_chat", "Teams/Teams_teamMenu_teamInfo",
                                     "Teams/Teams_teamMenu_teamJam", "Teams/Teams_teamMenu_about"};
constexpr const char* kGroupNames[] = {"ChatGroup", "TeamInfoGroup", "TeamJamGroup", "AboutGroup"};
constexpr const char* kTabPrint[] = {"chat", "info", "jam", "about"};
const engine::Color kTicketOn{0, 1, 0, 1};
const engine::Color kTicketOff{0.65f, 0.65f, 0.65f, 1};

// An empty term yields an empty text without a look-up. NextTicketText relies on this to blank its
// label.
std::string Translated(const TeamMenu::TermText& t) {
  if (t.term.empty()) return {};
  std::string text = LocalizationManager::GetTranslation(t.term);
  LocalizationManager::ApplyLocalizationParams(text, t.params);
  return text;
}

engine::Text* Text(engine::RectTransform& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                   float fontSize = 30) {
  return widgets::Label(*widgets::Box(parent, {.name = name, .position = at, .size = size}), {.fontSize = fontSize});
}

engine::Button* PlainButton(engine::RectTransform& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                            const char* term, engine::Text** label = nullptr) {
  engine::Button* b =
      widgets::Button(parent, {.box = {.name = name, .position = at, .size = size},
                               .panel = {.color = {0.25f, 0.3f, 0.4f, 1}, .raycastTarget = true, .plain = true},
                               .label = {.fontSize = 26, .bold = true, .term = term}});
  if (label) *label = b->gameObject().GetComponentInChildren<engine::Text>();
  return b;
}

engine::GameObject* Dot(engine::RectTransform& parent) {
  // Hangs on the top right corner of its parent and starts hidden. RefreshCurrentlyShownTeam shows
  // or hides it from the state of the saved section.
  engine::RectTransform* box =
      widgets::Box(parent, {.name = "Dot", .anchor = {1, 1}, .position = {-8, -8}, .size = {24, 24}, .active = false});
  widgets::Panel(*box, {.sprite = "dot", .color = {1, 0.2f, 0.2f, 1}});
  return &box->gameObject();
}

// Makes the hierarchy in code and stores the parts in fields of the menu. The team and retry
// panels start inactive and the loading panel shows, which matches the state Init sets.
engine::Handle<engine::GameObject> Build() {
  MenuShell<TeamMenu> shell({.tint = engine::Color{0.08f, 0.1f, 0.17f, 1.0f}});
  TeamMenu* menu = shell.menu;
  engine::RectTransform& root = *shell.rect;
  // The click handlers keep a handle instead of the raw menu pointer and test it on each click, so
  // a click that outlives the menu does nothing.
  engine::Handle<TeamMenu> self(menu);

  engine::RectTransform* loading = widgets::Box(root, {.name = "LoadingScreen", .size = {800, 100}});
  widgets::Label(*loading, {.fontSize = 40, .term = "General/Loading"});
  menu->loadingScreen = &loading->gameObject();
  engine::RectTransform* retry = widgets::Box(root, {.name = "RetryPanel", .size = {800, 300}, .active = false});
  widgets::Label(*widgets::Box(*retry, {.name = "RetryText", .position = {0, 70}, .size = {760, 80}}),
                 {.fontSize = 34, .term = "Teams/Teams_teamFinder_failedToLoad"});
  PlainButton(*retry, "RetryButton", {0, -60}, {300, 100}, "General/Retry")->onClick.AddListener([self] {
    if (auto* m = self.Get()) m->OnClickRetry();
  });
  menu->retryPanel = &retry->gameObject();

  engine::RectTransform* screen =
      widgets::Box(root, {.name = "TeamScreen", .stretch = widgets::Insets{0, 0, 0, 0}, .active = false});
  menu->teamScreen = &screen->gameObject();
  engine::RectTransform* mine =
      widgets::Box(*screen, {.name = "MyTeamPanel", .stretch = widgets::Insets{0, 0, 0, 0}, .active = false});
  menu->myTeamPanel = &mine->gameObject();
  // The header.
  menu->headerLogo =
      TeamLogo::Make(*screen, {.name = "HeaderLogo", .anchor = {0, 1}, .position = {140, -200}, .size = {140, 140}});
  // The logo reacts to taps only if TeamLogo::Make gave it a Button; otherwise it remains a
  // picture.
  if (auto* tap = menu->headerLogo->gameObject().GetComponent<engine::Button>()) {
    engine::Handle<TeamMenu> owner(menu);
    tap->onClick.AddListener([owner] {
      if (auto* m = owner.Get()) m->OnClickTeamLogo();
    });
  }
  menu->headerName = Text(*screen, "HeaderName", {-500, 330}, {500, 60}, 40);
  menu->headerMembers = Text(*screen, "HeaderMembers", {-500, 280}, {300, 40}, 28);
  menu->headerRank = Text(*screen, "HeaderRank", {-100, 280}, {400, 40}, 28);
  // Each pass makes a tab button and the group it reveals under the same index. The buttons land
  // at x = -450, -150, 150 and 450.
  for (int i = 0; i < 4; ++i) {
    menu->tabButtons[static_cast<size_t>(i)] = TeamMenuTabButton::Make(
        *screen, {.name = kTabNames[i], .position = {-450.0f + 300.0f * static_cast<float>(i), 200}, .size = {280, 80}},
        kTabTerms[i]);
    menu->tabButtons[static_cast<size_t>(i)]->button->onClick.AddListener([self, i] {
      if (auto* m = self.Get()) m->OnClickTab(static_cast<Tab>(i));
    });
    engine::RectTransform* group =
        widgets::Box(*screen, {.name = kGroupNames[i], .position = {0, -140}, .size = {1400, 600}});
    // The four groups lie on the same spot. One alpha per CanvasGroup lets StepFade blend a tab's
    // whole content, and the raycast flags decide which of the stacked groups gets the clicks.
    menu->tabGroups[static_cast<size_t>(i)] = group->gameObject().AddComponent<engine::CanvasGroup>();
    if (i == static_cast<int>(Tab::TeamInfo)) {
      menu->sectionName = Text(*group, "SectionName", {-450, 260}, {460, 50}, 34);
      menu->sectionMembers = Text(*group, "SectionMembers", {-450, 210}, {460, 40}, 28);
      menu->sectionRank = Text(*group, "SectionRank", {-450, 170}, {460, 40}, 28);
      menu->sectionCountry = Text(*group, "SectionCountry", {-450, 130}, {460, 40}, 28);
      menu->sectionLanguage = Text(*group, "SectionLanguage", {-450, 90}, {460, 40}, 28);
      menu->sectionType = Text(*group, "SectionType", {-450, 50}, {460, 40}, 28);
      menu->sectionPower = Text(*group, "SectionPower", {-450, 10}, {460, 40}, 28);
      menu->sectionMessage = Text(*group, "SectionMessage", {-450, -120}, {460, 200}, 26);
      menu->memberList =
          TeamMemberList::Make(*group, {.name = "MemberList", .position = {230, 0}, .size = {1140, 580}});
    } else if (i == static_cast<int>(Tab::TeamJam)) {
      menu->jamTab = TeamJamTab::Make(*group, menu);
    } else if (i == static_cast<int>(Tab::Chat)) {
      menu->groupChat = GroupChatWidget::Make(*group, {.name = "GroupChat", .size = {1300, 580}}, menu);
      engine::Handle<GroupChatWidget> chat(menu->groupChat);
      // Lets OnClickRequestTickets post to the chat without knowing the widget. Once the widget is
      // gone the handle is empty and the command is dropped.
      menu->sendChatCommand = [chat](const std::string& command) {
        if (auto* c = chat.Get()) c->SendSpecifiedChatMessage(command);
      };
    }
  }
  // Tickets.
  engine::RectTransform* holder =
      widgets::Box(*screen, {.name = "TicketHolder", .position = {400, 330}, .size = {300, 50}});
  // One holder is made here, but the refresh code walks a list of them. Icon i sits at -120 + 60 *
  // i, so the third is at the centre; all start grey until RefreshTicketsDisplay colours them.
  menu->ticketHolders.emplace_back();
  for (int i = 0; i < TeamMenu::ticketIconsPerHolder; ++i) {
    engine::RectTransform* icon = widgets::Box(
        *holder, {.name = "Ticket", .position = {-120.0f + 60.0f * static_cast<float>(i), 0}, .size = {44, 44}});
    menu->ticketHolders.back().push_back(widgets::Panel(*icon, {.sprite = "dot", .color = kTicketOff}));
  }
  menu->nextTicketLabels.push_back(Text(*screen, "NextTicket", {400, 280}, {440, 40}, 24));
  // The sliding pairs: applications and manage members, tickets inbox and request tickets.
  const auto pairButton = [&](const char* name, engine::Vector2 at, const char* term, engine::GameObject** dot) {
    engine::Button* b = PlainButton(*screen, name, at, {260, 80}, term);
    if (dot) *dot = Dot(*engine::AsRect(b->transform()));
    return engine::AsRect(b->transform());
  };
  // This pair and the ticket pair below share the same two positions, so just one of them may be
  // in place at a time. ShowTab and StepSlide see to that by sending one out while the other comes
  // in.
  menu->managementPair[0] =
      pairButton("ApplicationsButton", {760, 330}, "Teams/Teams_teamMenu_applications", &menu->applicationsDot);
  menu->managementPair[1] =
      pairButton("ManageMembersButton", {760, 240}, "Teams/Teams_teamMenu_manageMembers", nullptr);
  menu->ticketPair[0] = pairButton("TicketsButton", {760, 330}, "Teams/Teams_teamMenu_tickets", &menu->ticketsDot);
  menu->ticketPair[1] = pairButton("RequestTicketsButton", {760, 240}, "Teams/Teams_teamMenu_request", nullptr);
  menu->managementPair[0]->gameObject().GetComponent<engine::Button>()->onClick.AddListener([self] {
    if (auto* m = self.Get()) m->OnClickApplications();
  });
  menu->ticketPair[0]->gameObject().GetComponent<engine::Button>()->onClick.AddListener([self] {
    auto* m = self.Get();
    // Opens the popup only while the menu exists, because Init is handed the menu itself.
    if (auto* inbox = m ? TeamManageTicketsPopup::Open() : nullptr) inbox->Init(m, nullptr);
  });
  menu->requestTicketsButton = menu->ticketPair[1]->gameObject().GetComponent<engine::Button>();
  menu->requestTicketsLabel = menu->ticketPair[1]->gameObject().GetComponentInChildren<engine::Text>();
  menu->requestTicketsButton->onClick.AddListener([self] {
    if (auto* m = self.Get()) m->OnClickRequestTickets();
  });
  menu->managementPair[1]->gameObject().GetComponent<engine::Button>()->onClick.AddListener([self] {
    if (auto* m = self.Get()) m->OnClickManageMembers(false);
  });
  engine::Button* edit =
      PlainButton(*screen, "EditMessageButton", {-450, -380}, {260, 70}, "Teams/Teams_teamMenu_editMessage");
  edit->onClick.AddListener([self] {
    if (auto* m = self.Get()) m->OnClickManageMembers(true);
  });
  // Kept so that ShowTab can hide the button outside the team info tab and from members who may
  // not manage.
  menu->editMessageButton = &edit->gameObject();
  engine::Button* goals = PlainButton(*screen, "TeamGoalsButton", {400, 200}, {260, 70}, "Teams/Teams_teamMenu_goals");
  goals->onClick.AddListener([self] {
    if (auto* m = self.Get()) m->OnClickGoals();
  });
  menu->goalsDot = Dot(*engine::AsRect(goals->transform()));
  return shell.go;
}

}  // namespace

// ---------------------------------------------------------------- tab button

void TeamMenuTabButton::SetSelected(bool selected) {
  auto* rect = engine::AsRect(transform());
  // The size is taken once, before the first change of height. Measured again on later calls, it
  // would pick up the enlarged height and the tab would not shrink back.
  if (!initialSize_ && rect) initialSize_ = rect->sizeDelta();
  isSelected = selected;
  if (selectionFrame) selectionFrame->SetActive(selected);
  if (innerBackground) innerBackground->color = selected ? selectedColor : normalColor;
  // A selectedHeight of 0 or less leaves the height alone. With an initial height of 80 and a
  // selectedHeight of 100, selecting gives 100 and deselecting 80 again; the width stays the same.
  if (rect && initialSize_)
    rect->SetSizeDelta({initialSize_->x, selected && selectedHeight > 0 ? selectedHeight : initialSize_->y});
}

TeamMenuTabButton* TeamMenuTabButton::Make(engine::RectTransform& parent, const widgets::BoxDef& at, const char* term) {
  engine::Button* b =
      widgets::Button(parent, {.box = at,
                               .panel = {.color = {0.16f, 0.2f, 0.28f, 1}, .raycastTarget = true, .plain = true},
                               .label = {.fontSize = 28, .bold = true, .term = term}});
  auto* tab = b->gameObject().AddComponent<TeamMenuTabButton>();
  tab->button = b;
  // The cast gives null when the target graphic is no Image. The button's own Image is then tried,
  // and SetSelected copes with neither being there.
  tab->innerBackground = dynamic_cast<engine::Image*>(b->targetGraphic);
  if (!tab->innerBackground) tab->innerBackground = b->gameObject().GetComponent<engine::Image>();
  // A strip 8 high along the bottom edge, as wide as the tab, hidden until SetSelected shows it.
  engine::RectTransform* frame = widgets::Box(
      *engine::AsRect(b->transform()),
      {.name = "SelectionFrame", .anchor = {0.5f, 0}, .position = {0, 4}, .size = {at.size.x, 8}, .active = false});
  widgets::Panel(*frame, {.color = {1, 0.8f, 0.2f, 1}, .plain = true});
  tab->selectionFrame = &frame->gameObject();
  return tab;
}

// ---------------------------------------------------------------- rules

TeamMenu::EventChoice TeamMenu::ChooseEvents(const std::vector<EventWindow>& events, std::int64_t now,
                                             std::int64_t lastTeamEventId) {
  // The current event is found in three steps: the one the player last entered, else the first
  // active one in list order, else the ended one that started last. The next event is the earliest
  // still to start.
  EventChoice choice;
  for (const EventWindow& e : events) {
    // The entered event wins once it has started, even if it is already over, and the search ends
    // without looking for a next one. With now = 100, last id 7 and event 7 running from 40 to 90,
    // the current event is 7 and next stays empty.
    if (e.id == lastTeamEventId && e.start <= now) {
      choice.current = e;
      return choice;
    }
    // Keeps the first active event but lets the loop run on, since the entered event may come
    // later in the list and takes precedence.
    if (!choice.current && e.activeAt(now)) choice.current = e;
  }
  if (!choice.current) {
    // Reached when nothing is active. With now = 100 and windows 10 to 30 and 50 to 80, the second
    // is chosen. Of two equal starts the earlier entry stays, because the comparison is strict.
    for (const EventWindow& e : events)
      if (e.start < now && e.end < now && (!choice.current || e.start > choice.current->start)) choice.current = e;
  }
  // Starts at 120 and 150 with now = 100 give the one at 120. An event starting exactly now is not
  // counted as next.
  for (const EventWindow& e : events)
    if (e.start > now && (!choice.next || e.start < choice.next->start)) choice.next = e;
  return choice;
}

TeamMenu::TermText TeamMenu::NextTicketText(bool activeJam, std::int64_t secondsUntilNext) {
  // The missing jam is tested first, so its text shows whatever the ticket time is. During a jam,
  // a time below one second returns an empty term and so a blank label.
  if (!activeJam) return {"Teams/Teams_teamMenu_currentlyNoJamEvent", {}};
  if (secondsUntilNext < 1) return {};
  const std::int64_t s = secondsUntilNext;
  // Whole minutes, with the seconds dropped: 3725 seconds give 1 hour and 2 minutes.
  if (s >= 60)
    return {"Teams/Teams_teamMenu_newTicketHoursMinutes",
            {{"0", std::to_string(s / 3600)}, {"1", std::to_string((s % 3600) / 60)}}};
  // Comes after the test for 60, so this covers 1 to 4 seconds; 5 to 59 are counted down by
  // number.
  if (s < 5) return {"Teams/Teams_teamMenu_refillingTickets", {}};
  return {"Teams/Teams_teamMenu_newTicketSeconds", {{"0", std::to_string(s)}}};
}

// Text and clickability are decided together; r is the number of seconds still to wait. The button
// can be clicked only in a jam with no wait left. Without a jam it shows the plain request text,
// disabled, even if a wait is running.
TeamMenu::TermText TeamMenu::RequestButtonText(bool activeJam, std::int64_t r) {
  if (r <= 0 || !activeJam) return {"Teams/Teams_teamMenu_request", {}, activeJam};
  if (r < 60) return {"Teams/Teams_teamMenu_timeLeftSeconds", {{"0", std::to_string(r)}}, false};
  // A wait of 5400 seconds shows as 1 hour and 30 minutes.
  return {"Teams/Teams_teamMenu_timeLeft",
          {{"0", std::to_string(r / 3600)}, {"1", std::to_string((r % 3600) / 60)}},
          false};
}

// The first text is for the header, the second for the info tab. Rank 0 means not ranked yet and
// gives "-" in the second; rank 12 gives the translated word followed by " #12", and "#12".
std::pair<std::string, std::string> TeamMenu::RankTexts(std::int64_t rank) {
  if (rank == 0) return {LocalizationManager::GetTranslation("Teams/Teams_teamMenu_notRankedYet"), "-"};
  return {LocalizationManager::GetTranslation("Teams/Teams_teamFinder_rank") + " #" + std::to_string(rank),
          "#" + std::to_string(rank)};
}

// Progress of the first and second button of a pair after t seconds. The second trails by a fifth
// of slideSeconds: at 0.6 of that time they stand at 0.6 and 0.4. The second therefore arrives at
// 1.2 times slideSeconds, beyond the nominal end.
std::pair<float, float> TeamMenu::SlideProgress(float t) {
  return {std::clamp(t / slideSeconds, 0.0f, 1.0f), std::clamp(t / slideSeconds - 0.2f, 0.0f, 1.0f)};
}

// ---------------------------------------------------------------- the menu

std::string TeamMenu::localizedTitle() const {
  return LocalizationManager::GetTranslation("Teams/Teams_leaderboard_team");
}

TeamMenu* TeamMenu::current() {
  // Returns the first menu found, or null when the loop has nothing to visit.
  for (TeamMenu* m : engine::FindObjectsOfType<TeamMenu>(false)) return m;
  return nullptr;
}

void TeamMenu::Register() { UIResources::RegisterMenu<TeamMenu>(&Build); }

void TeamMenu::Init(const std::string& id) {
  // Has to be set before DownloadTeam, which copies it into its request.
  teamId = id;
  currentlySelectedTab = Tab::Chat;
  // Clears the rank left from an earlier team. StatusLine reports an empty header rank as "none",
  // so this also marks that no rank has been drawn yet.
  if (headerRank) headerRank->SetText("");
  if (sectionRank) sectionRank->SetText("");
  ShowScreen(Screen::Loading);
  // The menu is opened inactive; its requests are sent once it runs.
  if (gameObject().activeInHierarchy()) {
    DownloadTeamEvents();
    DownloadTeam();
  } else {
    // Update picks this up on its first run and sends both requests from there.
    downloadWhenActive_ = true;
  }
}

void TeamMenu::ShowScreen(Screen shown) {
  // One of the three panels is active for each state. The my-team panel lies inside the team
  // screen, so it can be seen only together with it, and it stays off until a team is loaded.
  screen = shown;
  if (loadingScreen) loadingScreen->SetActive(shown == Screen::Loading);
  if (teamScreen) teamScreen->SetActive(shown == Screen::Team);
  if (retryPanel) retryPanel->SetActive(shown == Screen::Retry);
  if (myTeamPanel) myTeamPanel->SetActive(team && team->isMyTeam());
}

void TeamMenu::Start() {
  Menu<TeamMenu>::Start();
  for (size_t i = 0; i < tabGroups.size(); ++i) {
    if (!tabGroups[i]) continue;
    // The groups stay active for good and are hidden by alpha and the input flags. An inactive
    // group could not be faded in.
    tabGroups[i]->gameObject().SetActive(true);
    const bool chat = i == static_cast<size_t>(Tab::Chat);
    tabGroups[i]->alpha = chat ? 1.0f : 0.0f;
    tabGroups[i]->blocksRaycasts = chat;
    tabGroups[i]->interactable = chat;
  }
  for (size_t i = 0; i < tabButtons.size(); ++i)
    if (tabButtons[i]) tabButtons[i]->SetSelected(i == static_cast<size_t>(Tab::Chat));
  for (size_t i = 0; i < 2; ++i) {
    if (managementPair[i]) {
      // The positions given in Build become the home positions that StepSlide returns to, so they
      // have to be read before anything is moved. The menu opens on the chat tab, hence the
      // management pair starts 500 to the left and hidden while the ticket pair stays in place.
      managementHome_[i] = managementPair[i]->anchoredPosition();
      managementPair[i]->SetAnchoredPosition(managementHome_[i] + engine::Vector2{-500, 0});
      managementPair[i]->gameObject().SetActive(false);
    }
    if (ticketPair[i]) ticketHome_[i] = ticketPair[i]->anchoredPosition();
  }
  // Stays disabled until RefreshRequestButton has worked out whether there is a jam and no wait.
  if (requestTicketsButton) requestTicketsButton->SetInteractable(false);
  for (auto& holder : ticketHolders) {
    // An empty holder is passed over because it has no first icon to copy.
    if (holder.empty() || static_cast<int>(holder.size()) == ticketIconsPerHolder) continue;
    while (static_cast<int>(holder.size()) > ticketIconsPerHolder) {
      engine::Destroy(holder.back()->gameObject());
      holder.pop_back();
    }
    while (static_cast<int>(holder.size()) < ticketIconsPerHolder) {
      // A copy of the first icon, one place on.
      engine::Image* first = holder.front();
      auto* firstRect = engine::AsRect(first->transform());
      auto* parentRect = engine::AsRect(*first->transform().parent());
      if (!firstRect || !parentRect) break;
      // Measured from the first icon by the number already there: with a width of 44 and two icons
      // present, the new one goes 44 * 1.3 * 2 = 114.4 to the right of the first.
      const float step = firstRect->sizeDelta().x * 1.3f * static_cast<float>(holder.size());
      engine::RectTransform* icon =
          widgets::Box(*parentRect, {.name = "Ticket",
                                     .position = firstRect->anchoredPosition() + engine::Vector2{step, 0},
                                     .size = firstRect->sizeDelta()});
      engine::Image* copy = icon->gameObject().AddComponent<engine::Image>();
      copy->sprite = first->sprite;
      copy->color = first->color;
      holder.push_back(copy);
    }
  }
  PlayerData().teams.data.UploadAndRefreshProgress(engine::Handle<engine::Component>(this), [](bool) {});
  // Until this is set, ShowTab starts its fade and slide even for the tab already selected.
  started_ = true;
}

void TeamMenu::OnEnter() {
  Menu<TeamMenu>::OnEnter();
  // After Start, an unchanged tab triggers no fade or slide here, but the buttons, the manager
  // controls and the jam tab are brought up to date.
  ShowTab(currentlySelectedTab);
}

void TeamMenu::OnClickTab(Tab tab) {
  if (tab == Tab::TeamInfo) {
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    // Fetches the team again if it has not arrived yet or if the last answer is older than the
    // limit. ShowTab doesn't wait for it; the tab shows the data at hand until the answer redraws
    // it.
    if (timeAtLastTeamDownload <= 0 || now - timeAtLastTeamDownload > teamDownloadTimeLimit) DownloadTeam();
  }
  ShowTab(tab);
}

// Highlights the button at once but only sets the fade and slide going; StepFade and StepSlide
// carry them out over the next frames.
void TeamMenu::ShowTab(Tab tab) {
  for (size_t i = 0; i < tabButtons.size(); ++i)
    if (tabButtons[i]) tabButtons[i]->SetSelected(i == static_cast<size_t>(tab));
  if (tab != currentlySelectedTab || !started_) {
    fading_ = true;
    for (auto* g : tabGroups)
      if (g) {
        // During the fade the groups keep catching clicks while their controls are switched off,
        // so a tap in mid-change triggers nothing in them. StepFade gives input back to the chosen
        // tab at the end.
        g->blocksRaycasts = true;
        g->interactable = false;
      }
    sliding_ = true;
    slideTime_ = 0;
    // Team info brings the management pair in, the other tabs the ticket pair. Between two of
    // those others, such as chat and jam, the pairs are already where they belong and nothing
    // visibly moves.
    managementIn_ = tab == Tab::TeamInfo;
    for (size_t i = 0; i < 2; ++i) {
      if (managementPair[i]) {
        // Ranks 0 and 1 may manage the team; from 2 upwards the pair stays hidden.
        managementPair[i]->gameObject().SetActive(GetMyMemberRank() < 2);
        // Slides begin wherever the button is now and not at its home, so changing tabs in
        // mid-slide turns the button round without a jump.
        managementStart_[i] = managementPair[i]->anchoredPosition();
      }
      if (ticketPair[i]) {
        ticketPair[i]->gameObject().SetActive(true);
        ticketStart_[i] = ticketPair[i]->anchoredPosition();
      }
    }
  }
  // Assigned after the comparison above, which needs the old tab. StepFade reads it to know which
  // group should end up visible.
  currentlySelectedTab = tab;
  if (tab == Tab::TeamInfo) {
    // Repeated outside the block above so that a rank changed by a download takes effect even when
    // team info is already the selected tab.
    const bool manager = GetMyMemberRank() < 2;
    if (managementPair[0]) managementPair[0]->gameObject().SetActive(manager);
    if (managementPair[1]) managementPair[1]->gameObject().SetActive(manager);
    if (editMessageButton) editMessageButton->SetActive(manager);
  } else if (editMessageButton) {
    editMessageButton->SetActive(false);
  }
  // Runs whenever the jam tab is asked for, also when it is already the current one.
  if (tab == Tab::TeamJam && jamTab) jamTab->OnEnter();
}

// Shifts the groups' alpha by dt * fadeSpeed per frame, the selected group towards 1 and the
// others towards 0. The fade ends in the frame in which they have all arrived.
void TeamMenu::StepFade(float dt) {
  if (!fading_) return;
  bool done = true;
  for (size_t i = 0; i < tabGroups.size(); ++i) {
    engine::CanvasGroup* g = tabGroups[i];
    if (!g) continue;
    const float target = i == static_cast<size_t>(currentlySelectedTab) ? 1.0f : 0.0f;
    const float step = dt * fadeSpeed;
    g->alpha = std::clamp(g->alpha < target ? g->alpha + step : g->alpha - step, 0.0f, 1.0f);
    // Clamping makes comparison with the exact ends valid: 0.95 plus a step of 0.1 is stored as 1,
    // not 1.05.
    if ((target == 1 && g->alpha < 1) || (target == 0 && g->alpha > 0)) done = false;
  }
  if (!done) return;
  fading_ = false;
  for (size_t i = 0; i < tabGroups.size(); ++i)
    if (tabGroups[i]) {
      const bool chosen = i == static_cast<size_t>(currentlySelectedTab);
      // The groups overlap, so those faded out must stop catching clicks, or an invisible one
      // could cover the chosen tab.
      tabGroups[i]->blocksRaycasts = chosen;
      tabGroups[i]->interactable = chosen;
    }
}

void TeamMenu::StepSlide(float dt) {
  if (!sliding_) return;
  slideTime_ += dt;
  // Index 0 of both pairs uses the first value and index 1 the delayed one, so the upper button
  // leads and the lower follows.
  const auto [first, second] = SlideProgress(slideTime_);
  const float progress[] = {first, second};
  for (size_t i = 0; i < 2; ++i) {
    const engine::Vector2 out{-slideOutDistance, 0};
    if (managementPair[i]) {
      // The two pairs get opposite ends: when one heads for home, the other heads for a point
      // slideOutDistance to the left of its home.
      const engine::Vector2 end = managementIn_ ? managementHome_[i] : managementHome_[i] + out;
      // A straight blend from start to end: from x = 260 to 760 at progress 0.4 the button is at
      // 460.
      managementPair[i]->SetAnchoredPosition(managementStart_[i] + (end - managementStart_[i]) * progress[i]);
    }
    if (ticketPair[i]) {
      const engine::Vector2 end = managementIn_ ? ticketHome_[i] + out : ticketHome_[i];
      ticketPair[i]->SetAnchoredPosition(ticketStart_[i] + (end - ticketStart_[i]) * progress[i]);
    }
  }
  // The second value is the last to reach 1, so it alone tells that both buttons have arrived.
  if (second < 1) return;
  sliding_ = false;
  // The pair that left is switched off only now; doing it when the slide began would make it
  // vanish instead of moving out.
  for (auto* b : managementIn_ ? ticketPair : managementPair)
    if (b) b->gameObject().SetActive(false);
}

// Reads the player's rank from the saved section, so it describes the player's own team, whichever
// team is on show. A player without a team counts as a plain Member.
int TeamMenu::GetMyMemberRank() const {
  const auto& teams = PlayerData().teams.data;
  return teams.isInTeam() ? teams.lastSeenMemberType
                          : static_cast<int>(ZarnNet::Glimra::UserData::Teams::MemberRank::Member);
}

bool TeamMenu::IsFriend(const Member& member) const {
  return std::find(friendsList.begin(), friendsList.end(), member.userId) != friendsList.end();
}

// No user lists reach the team screens yet.
bool TeamMenu::FindUser(const std::string&) const { return false; }

bool TeamMenu::activeJam() const {
  if (!currentRaceEvent) return false;
  // Having a current event is not enough, since ChooseEvents falls back on one that has ended. The
  // window is therefore checked against server time on each call.
  return currentRaceEvent->activeAt(
      ZarnothUtils::TimeUtil::DateTimeToServerMillis(ZarnothUtils::TimeUtil::serverTime()));
}

TeamMenu::EventWindow TeamMenu::ReadEventWindow(const nlohmann::json& event) {
  EventWindow w;
  ZarnNet::Json::ReadField(event, "id", w.id);
  ZarnNet::Json::ReadField(event, "startDate", w.start);
  ZarnNet::Json::ReadField(event, "endDate", w.end);
  std::vector<std::string> tracks;
  ZarnNet::Json::ReadField(event, "tracks", tracks);
  // Only the number of tracks is kept. The board id of track 0 is looked up just when there is a
  // track, since an event without tracks has no first one.
  w.trackCount = static_cast<int>(tracks.size());
  // Leaving the team forgets the local best time on this board.
  if (!tracks.empty()) w.firstTrackBoardId = RaceEvent::FromJson(event).GetTrackBoardId(0).ToString();
  return w;
}

void TeamMenu::DownloadTeamEvents() {
  // Calls off an events request still out before making a new one, so a late older answer does not
  // replace a newer one. Without a new request object nothing is sent.
  eventRequest = CancelableRequest::CancelAndMakeNewRequest(engine::Handle<engine::Component>(this), eventRequest,
                                                            "TeamEventRequest");
  if (!eventRequest) return;
  engine::Handle<TeamMenu> self(this);
  // A failure is passed over in silence: the menu keeps the events it had, and the team part of
  // the screen is not affected.
  K::Events::GetRaceEvents::SendRequest(ZarnNet::Listener(eventRequest.Get()), true,
                                        [](K::Events::GetRaceEventsRequest& r) { r.onlyTeamEvents = true; })
      .Fail([](const Tessolt::Value&) {})
      .Done([self](const std::shared_ptr<K::Events::GetRaceEventsResponse>& answer) {
        auto* m = self.Get();
        if (!m || !answer) return;
        // The same events are read in two forms: small windows for ChooseEvents and full records
        // for the jam tab. The id links the two.
        std::vector<EventWindow> windows;
        std::vector<RaceEvent> events;
        for (const auto& event : answer->raceEvents) {
          windows.push_back(ReadEventWindow(*event.members));
          events.push_back(RaceEvent::FromJson(*event.members));
        }
        const auto now = ZarnothUtils::TimeUtil::DateTimeToServerMillis(DateTime::UtcNow());
        const auto choice = ChooseEvents(windows, now, PlayerData().teams.data.lastTeamEventId);
        // Turns a chosen window back into its full record, or into nullopt when no event was
        // chosen.
        const auto find = [&events](const std::optional<EventWindow>& w) -> std::optional<RaceEvent> {
          if (!w) return std::nullopt;
          for (const RaceEvent& e : events)
            if (e.id == w->id) return e;
          return std::nullopt;
        };
        m->currentRaceEvent = choice.current;
        m->nextRaceEvent = choice.next;
        // A jam already entered keeps the statistics of its entry.
        std::optional<RaceEvent> current = find(choice.current);
        // Has to happen before m->currentJam is replaced below, as the old statistics are taken
        // from it. Statistics that come with the new answer win over the old ones.
        if (current && m->currentJam && m->currentJam->id == current->id && !current->userStats)
          current->userStats = m->currentJam->userStats;
        m->currentJam = std::move(current);
        m->nextJam = find(choice.next);
        m->didDownloadEvents = true;
        // The button depends on whether a jam is active, which may just have changed.
        m->RefreshRequestButton();
        // Waits for the member list; if the team has not arrived yet, the jam tab's data is not
        // requested from here.
        if (m->members && m->jamTab) m->jamTab->DownloadEventData();
      });
}

void TeamMenu::DownloadTeam() {
  // The team request is served only where a developer start answers it.
  if (!ZarnNet::ZNRequestHandler::HasDevAnswer(K::GetTeam().servletPath())) {
    engine::Log::Warning("Teams are disabled in Glimra");
    return;
  }
  // Works like the events request but with a request object of its own, so reloading the team does
  // not call off the events.
  teamRequest = CancelableRequest::CancelAndMakeNewRequest(engine::Handle<engine::Component>(this), teamRequest,
                                                           "TeamDownloadRequest");
  if (!teamRequest) return;
  engine::Handle<TeamMenu> self(this);
  K::GetTeam::SendRequest(ZarnNet::Listener(teamRequest.Get()), true,
                          [id = teamId](K::GetTeamRequest& r) {
                            r.teamId = id;
                            // The answer's member list fills the online count and the member list;
                            // the flags below ask for the ticket, application and rank details
                            // that Done copies into the save section.
                            r.includeMembers = true;
                            r.includeTicketCount = true;
                            r.includeApplicationsCount = true;
                            r.includeTeamRank = true;
                          })
      .Fail([self](const Tessolt::Value&) {
        // The retry panel appears only when there is nothing to show. If a later reload fails, the
        // team already on screen stays.
        if (auto* m = self.Get(); m && !m->team) m->ShowScreen(Screen::Retry);
      })
      .Done([self](const std::shared_ptr<K::GetTeamResponse>& answer) {
        auto* m = self.Get();
        if (!m || !answer) return;
        m->team = answer->team;
        m->members = answer->members;
        // OnClickTab measures the age of the data from this moment.
        m->timeAtLastTeamDownload = engine::Time::realtimeSinceStartupAsDouble();
        auto& section = PlayerData().teams;
        // Only the player's own team may write to the save section. Looking at another team would
        // otherwise overwrite the player's rank and the inbox marks.
        if (section.data.teamId.str() == answer->team.teamId) {
          // The player's rank is taken from their own entry in the member list. If they are not in
          // it, the last known rank stays.
          for (const Member& member : answer->members)
            if (TeamRows::IsSignedInPlayer(member.userId))
              section.data.lastSeenMemberType = static_cast<int32_t>(member.memberRank);
          section.data.lastSeenTeamRank = answer->team.teamRank;
          section.data.hadTicketsInInboxAtLastCheck = answer->hasTicketsInInbox;
          section.data.hadTeamApplicationsAtLastCheck = answer->hasApplicationsInInbox;
          section.Save();
        }
        // Comes before the refresh because the member list is filled only while it is active in
        // the hierarchy, which requires the team screen to be switched on.
        m->ShowScreen(Screen::Team);
        m->RefreshCurrentlyShownTeam();
        // These wishes, set before the team was there, are carried out once. Each is cleared
        // before it is acted on, so a later reload doesn't open the same thing again.
        if (m->openTabWhenShown) {
          const Tab tab = *m->openTabWhenShown;
          m->openTabWhenShown.reset();
          m->OnClickTab(tab);
        }
        if (m->openGoalsWhenShown) {
          m->openGoalsWhenShown = false;
          m->OnClickGoals();
        }
        if (m->openManagementWhenShown) {
          m->openManagementWhenShown = false;
          m->OnClickManageMembers(false);
        }
      });
}

void TeamMenu::RefreshCurrentlyShownTeam() {
  // The ticket check calls this too, possibly before a team has arrived.
  if (!team) return;
  if (headerName) headerName->SetText(team->teamName);
  if (sectionName) sectionName->SetText(team->teamName);
  if (sectionMembers) sectionMembers->SetText(std::to_string(team->memberCount));
  RefreshTicketsDisplay();
  RefreshNextTicketText();
  RefreshRequestButton();
  if (headerLogo) headerLogo->InitWithLargeIcon(*team);
  // A team without a country name is shown with the text for "any".
  if (sectionCountry)
    sectionCountry->SetText(
        team->teamCountryName().value_or(LocalizationManager::GetTranslation("Teams/Teams_teamMenu_any")));
  if (sectionLanguage) {
    // The lower-case copy serves only the comparison, so "Any" and "ANY" both count as any
    // language. The translation key uses the language as the team stores it.
    std::string lower = team->language;
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    sectionLanguage->SetText(team->language.empty() || lower == "any"
                                 ? LocalizationManager::GetTranslation("Teams/Teams_create_anyLanguage")
                                 : LocalizationManager::GetTranslation("General/Languages/" + team->language));
  }
  if (sectionType) sectionType->SetText(team->GetTypeAsReadableString());
  if (sectionPower) sectionPower->SetText(std::to_string(team->avgBikePower));
  if (sectionMessage) sectionMessage->SetText(team->message);
  if (memberList && members && memberList->gameObject().activeInHierarchy()) memberList->Init(*members, this);
  UpdateTeamRank(PlayerData().teams.data.lastSeenTeamRank);
  // Counted from the member list, while the total comes from the team record: 3 members online out
  // of 20 read "3/20". Before the list arrives the first number is 0.
  int online = 0;
  if (members)
    for (const Member& member : *members) online += member.isOnline() ? 1 : 0;
  if (headerMembers) headerMembers->SetText(std::to_string(online) + "/" + std::to_string(team->memberCount));
  const auto& section = PlayerData().teams.data;
  // The marks show what the last download of the player's own team stored, not a live count.
  if (applicationsDot) applicationsDot->SetActive(section.hadTeamApplicationsAtLastCheck);
  if (ticketsDot) ticketsDot->SetActive(section.hadTicketsInInboxAtLastCheck);
  if (goalsDot) goalsDot->SetActive(section.HasUnclaimedRewards());
  if (myTeamPanel) myTeamPanel->SetActive(team->isMyTeam());
}

void TeamMenu::UpdateTeamRank(std::int64_t rank) {
  const auto [header, section] = RankTexts(rank);
  if (headerRank) headerRank->SetText(header);
  if (sectionRank) sectionRank->SetText(section);
}

void TeamMenu::RefreshTicketsDisplay() {
  const int held = PlayerData().teams.data.ticketCount;
  // With 2 tickets held, icons 0 and 1 turn green and the rest grey; holding more than there are
  // icons turns them all green. Icons without a sprite keep their colour.
  for (auto& holder : ticketHolders)
    for (size_t i = 0; i < holder.size(); ++i)
      if (holder[i] && holder[i]->sprite) holder[i]->color = static_cast<int>(i) < held ? kTicketOn : kTicketOff;
}

void TeamMenu::RefreshNextTicketText() {
  const std::string text =
      Translated(NextTicketText(activeJam(), PlayerData().teams.data.GetTimeUntilReceivingNextTicket()));
  for (engine::Text* label : nextTicketLabels)
    if (label) label->SetText(text);
}

void TeamMenu::RefreshRequestButton() {
  // One result supplies both the label and the clickable state, so the two cannot contradict each
  // other.
  const TermText t = RequestButtonText(activeJam(), PlayerData().teams.data.GetTimeLeftUntilNextTicketRequest());
  if (requestTicketsButton) requestTicketsButton->SetInteractable(t.interactable);
  if (requestTicketsLabel) requestTicketsLabel->SetText(Translated(t));
}

void TeamMenu::OnClickRequestTickets() {
  auto& section = PlayerData().teams;
  // Asked again here because the button's state is refreshed only now and then and may lag behind
  // the clock.
  if (section.data.GetTimeLeftUntilNextTicketRequest() > 0) return;
  if (sendChatCommand) sendChatCommand("/request-tickets");
  // Stamped and saved at once, so the wait also holds after a restart.
  section.data.timeAtLastTicketRequest = DateTime::Now();
  section.Save();
  // The wait has just begun, so the full length is put in directly to show the countdown without
  // waiting for the next ticket check.
  const TermText t = RequestButtonText(activeJam(), ZarnNet::Glimra::UserData::Teams::secondsBetweenTicketRequests);
  if (requestTicketsButton) requestTicketsButton->SetInteractable(t.interactable);
  if (requestTicketsLabel) requestTicketsLabel->SetText(Translated(t));
  // The request was posted as a chat command, so the player is taken to the chat.
  if (currentlySelectedTab != Tab::Chat) ShowTab(Tab::Chat);
}

void TeamMenu::OnClickApplications() {
  if (!team) return;
  auto* inbox = TeamManageApplicationsPopup::Open();
  if (!inbox) return;
  engine::Handle<TeamMenu> self(this);
  // The popup gets the manager right as it stands on opening. Its first callback reloads the team;
  // the second is told how many applications are left and clears the mark only at 0.
  inbox->Init(
      team->teamId, team->teamName, GetMyMemberRank() < 2,
      [self] {
        if (auto* m = self.Get()) m->DownloadTeam();
      },
      [self](int left) {
        auto* m = self.Get();
        if (m && m->applicationsDot && left == 0) m->applicationsDot->SetActive(false);
      });
}

void TeamMenu::OnClickGoals() {
  if (!team) return;
  if (auto* popup = TeamGoalsPopup::Open()) popup->Init(team->teamId, this);
}

void TeamMenu::OnClickTeamLogo() {
  if (!team || !members) return;
  std::vector<std::string> friends;
  // Picks the members who are also in friendsList, in the order of the member list.
  for (const Member& m : *members)
    if (std::find(friendsList.begin(), friendsList.end(), m.userId) != friendsList.end()) friends.push_back(m.userId);
  if (auto* popup = ApplyToJoinTeamPopup::Open()) popup->InitAsInfoOnly(*team, friends, *members, this, nullptr);
}

void TeamMenu::OnClickManageMembers(bool editMessage) {
  if (!team || !members) return;
  ManageTeamMembersPopup* popup = ManageTeamMembersPopup::Open();
  if (!popup) return;
  popup->Init(*team, *members, this);
  // Needs the popup to be initialised first; it then switches from the starting view to the one
  // for the team's information.
  if (editMessage) popup->OnClickShowManageTeamInfoTab();
}

void TeamMenu::GiftTicket(const std::string& receiverUserId, engine::Vector2, std::int64_t ticketRequestCreationTime,
                          std::function<void(bool)> succeeded) {
  // Without a receiver or a jam no request goes out, and the callback is not called.
  if (receiverUserId.empty() || !currentRaceEvent) return;
  giftRequest = CancelableRequest::CancelAndMakeNewRequest(engine::Handle<engine::Component>(this), giftRequest,
                                                           "TeamGiftRequest");
  if (!giftRequest) return;
  // Copied out now, because currentRaceEvent can be replaced or emptied by a new events answer.
  const std::int64_t eventId = currentRaceEvent->id;
  K::GiveTeamTicket::SendRequest(ZarnNet::Listener(giftRequest.Get()), true,
                                 [=](K::GiveTeamTicketRequest& r) {
                                   r.receivingUserId = receiverUserId;
                                   r.currentRaceEventId = eventId;
                                   r.ticketRequestCreationTime = ticketRequestCreationTime;
                                 })
      .Fail([succeeded](const Tessolt::Value& reason) {
        const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason);
        const std::string message = failure ? failure->errorMessage : std::string();
        // Two known error codes get a translated text. Other messages are shown as they came, and
        // a reason that is no RequestFailure leaves the text empty.
        const std::string text =
            message == "RECEIVER_NOT_IN_TEAM"
                ? LocalizationManager::GetTranslation("Teams/Teams_teamMenu_thePlayerHasLeftTeam")
            : message == "ALREADY_GIVEN_TICKET"
                ? LocalizationManager::GetTranslation("Teams/Teams_teamMenu_alreadyGivenPlayerTicket")
                : message;
        AlertPopup::ShowNonLocalized(
            DialogType::Ok, LocalizationManager::GetTranslation("Teams/Teams_applications_failed"), text, "", "", 30);
        if (succeeded) succeeded(false);
      })
      .Done([succeeded](const std::shared_ptr<ZarnNet::EmptyResponse>&) {
        if (succeeded) succeeded(true);
        Wallet& wallet = PlayerData().wallet();
        // The giver's reward is booked only once the server has confirmed the gift, so a failed
        // attempt earns nothing. Saving follows at once to keep it.
        wallet.EarnHard(1, std::string("gifted_ticket"));
        wallet.Save();
      });
}

void TeamMenu::ShowNoLongerInATeamPopup() {
  engine::Handle<TeamMenu> self(this);
  // The menu closes when the alert is answered, not when it appears. If no alert could be opened,
  // the menu stays. The finder is taken out first so that closing doesn't lead back to it.
  if (auto* alert = AlertPopup::Show(DialogType::Ok, "Teams/Teams_teamMenu_noLongerInATeam",
                                     "Teams/Teams_teamMenu_noLongerInATeam", std::nullopt))
    alert->promise().Done([self](int32_t) {
      if (auto* m = self.Get()) {
        m->RemoveFinderBelow();
        m->OnClickClose();
      }
    });
}

void TeamMenu::RemoveFinderBelow() {
  // The cast also gives null when there is no parent. After one removal the parent is normally no
  // finder any more, which is why Update can call this each frame.
  auto* finder = dynamic_cast<TeamFinderMenu*>(parent());
  if (!finder) return;
  // The link has to be moved past the finder before it is destroyed, or this menu would be left
  // with a destroyed parent.
  SetParent(finder->parent());
  engine::Destroy(finder->gameObject());
}

void TeamMenu::CheckTickets() {
  auto& section = PlayerData().teams.data;
  // Read before RefillTickets, which may change the time. A negative value means a ticket was
  // already overdue, and the whole display is then redrawn.
  const std::int64_t before = section.GetTimeUntilReceivingNextTicket();
  section.RefillTickets();
  if (before < 0) RefreshCurrentlyShownTeam();
  RefreshNextTicketText();
  RefreshTicketsDisplay();
  RefreshRequestButton();
}

void TeamMenu::Update() {
  Menu<TeamMenu>::Update();
  if (downloadWhenActive_) {
    // Lowered before sending so that the requests go out once and not on each frame.
    downloadWhenActive_ = false;
    DownloadTeamEvents();
    DownloadTeam();
  }
  // Holds back while a menu transition is running, so the finder is not destroyed in the middle of
  // it.
  if (!MenuTransition::isTransitioning() && team && team->isMyTeam()) RemoveFinderBelow();
  const float dt = engine::Time::deltaTime();
  StepFade(dt);
  StepSlide(dt);
  // Counts real time, unlike the fade and slide above, so slowing or stopping game time does not
  // delay the tickets. Resetting to 0 means that one very long frame leads to a single check, not
  // several in a row.
  ticketTimer += engine::Time::unscaledDeltaTime();
  if (ticketTimer > ticketCheckSeconds) {
    ticketTimer = 0;
    CheckTickets();
  }
}

// Gives the state in one line of text, for example: teammenu loading tab chat rank none tickets 0.
// The rank is the header's displayed text in quotes, so it depends on the language in use.
std::string TeamMenu::StatusLine() const {
  const char* shown = screen == Screen::Team ? "team" : screen == Screen::Retry ? "retry" : "loading";
  return std::string("teammenu ") + shown + " tab " + kTabPrint[static_cast<int>(currentlySelectedTab)] + " rank " +
         (headerRank && !headerRank->text().empty() ? "\"" + headerRank->text() + "\"" : std::string("none")) +
         " tickets " + std::to_string(PlayerData().teams.data.ticketCount);
}
