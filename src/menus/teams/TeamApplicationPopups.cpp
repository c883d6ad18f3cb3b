/*
 * Builds and runs a popup that downloads a team's pending applications and sends the accept or
 * decline request for them. Init stores the team and starts the download; the answer fills
 * applications, and the recycling list copies single elements into its rows. A click goes from a
 * row's button to the row and on to the popup, which sends the request and takes the application
 * out once it has succeeded. The three kinds of request share isWaitingResponse and
 * cancelTeamRequest, so a second one is refused while one runs. Init has to come before any click,
 * since the requests use the team id it stores.
 */
#include "menus/teams/TeamApplicationPopups.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/popups/ProfilePopup.h"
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
using Application = TeamManageApplicationsPopup::Application;

std::string T(const char* term) { return LocalizationManager::GetTranslation(term); }

// The status value is the index into the table, so the names have to stay in the order of the
// Status values. A value added to Status needs a name here too, or the read runs past the six
// entries.
const char* StyleName(Status s) {
  static const char* kStyles[] = {"Proceed", "Positive", "Negative", "Secondary", "Tertiary", "Disabled"};
  return kStyles[static_cast<int>(s)];
}

// The pointer form of any_cast gives null instead of throwing when the reason holds another type,
// so a failure that is not a RequestFailure yields an empty text.
std::string MessageOf(const Tessolt::Value& reason) {
  const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason);
  return failure ? failure->errorMessage : std::string();
}

// The user id alone does not decide: two requests by one user with different dates count as two
// applications. Message and bike power are left out of the comparison.
bool Same(const Application& a, const Application& b) {
  return a.user.userId == b.user.userId && a.requestDate == b.requestDate;
}

engine::Text* Text(engine::RectTransform& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                   float fontSize) {
  return widgets::Label(*widgets::Box(parent, {.name = name, .position = at, .size = size}),
                        {.fontSize = fontSize, .alignment = engine::TextAnchor::MiddleLeft});
}

// Runs before Init, so it only lays out widgets and connects callbacks; the callbacks read the
// popup's data when they are called.
engine::Handle<engine::GameObject> Build() {
  auto parts = L::Animated<TeamManageApplicationsPopup>("TeamManageApplicationsPopup", {1300, 850});
  TeamManageApplicationsPopup* popup = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  // The bind and close callbacks keep this handle instead of the plain pointer. Get gives null
  // once the popup is gone, and they then do nothing.
  engine::Handle<TeamManageApplicationsPopup> self(popup);
  L::Title(panel, -60, {900, 70}, {.fontSize = 42, .bold = true, .term = "Teams/Teams_teamMenu_applications"});
  popup->pendingText = widgets::Label(
      *widgets::Box(panel, {.name = "Pending", .position = {0, 300}, .size = {900, 50}}), {.fontSize = 30});
  engine::RectTransform* listBox =
      widgets::Box(panel, {.name = "ApplicationList", .position = {0, -60}, .size = {1150, 600}});
  popup->list = TeamRows::MakeList(*listBox, popup->rowHeight);
  popup->list->createItem = [popup](engine::RectTransform& content) {
    return TeamApplicationEntry::Make(content, popup->rowHeight);
  };
  // The index is checked against the current length before the element is read, since a removal or
  // a new download changes that length. The viewer's right is passed on each bind, so a reused
  // cell does not keep an earlier button state.
  popup->list->bindItem = [self](engine::RectTransform& cell, int index) {
    auto* p = self.Get();
    auto* row = cell.gameObject().GetComponent<TeamApplicationEntry>();
    if (!p || !row || index >= p->GetNumberOfCells()) return;
    row->Init(p, p->applications[static_cast<size_t>(index)], p->allowedToHandleApplications);
  };
  engine::Button* close =
      L::Button(panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-70, -60}, .size = {90, 90}}, "X");
  close->onClick.AddListener([self] {
    if (auto* p = self.Get()) p->Close();
  });
  engine::RectTransform* loading = widgets::Box(
      panel, {.name = "Loading", .anchor = {0.5f, 0}, .position = {0, 40}, .size = {400, 50}, .active = false});
  widgets::Label(*loading, {.fontSize = 28, .term = "General/Loading"});
  popup->loading = &loading->gameObject();
  // The label was made without a term, so this gives it its first text. It has to follow the
  // assignment of pendingText.
  popup->SetPending(0);
  return parts.root;
}

}  // namespace

// ---------------------------------------------------------------- the row

void TeamApplicationEntry::Init(TeamManageApplicationsPopup* inbox, const Application& application, bool mayManage) {
  teamManageApplicationsMenu = inbox;
  // A copy, so the row still knows its application after the popup's vector has been replaced or
  // shortened.
  applicationUser = application;
  if (nameText) nameText->SetText(application.user.username);
  if (powerText)
    powerText->SetText(T("Teams/Teams_applications_bikePower") + ": <sprite name=bolt> " +
                       std::to_string(application.highestBikePower));
  if (messageText) messageText->SetText(application.message);
  if (dateText) dateText->SetText(ZarnothUtils::TimeUtil::ToUIDateAndTime(application.requestDateTimeLocal()));
  SetAllowedToManageApplications(mayManage);
}

// Make builds both buttons in their active styles, so each bind has to pass through here to show
// what the viewer may do.
void TeamApplicationEntry::SetAllowedToManageApplications(bool allowed) {
  if (acceptButton) acceptButton->SetStatus(allowed ? Status::Positive : Status::Disabled);
  if (declineButton) declineButton->SetStatus(allowed ? Status::Negative : Status::Disabled);
}

void TeamApplicationEntry::OnClickProfilePicture() {
  // Without a user id there is no profile to ask for, so no popup is opened.
  if (applicationUser.user.userId.empty()) return;
  if (auto* popup = Popup<ProfilePopup>::Open())
    popup->InitOtherUserWithID(applicationUser.user.userId, applicationUser.user.username, 1, nullptr);
}

void TeamApplicationEntry::OnClickedAcceptApplication() {
  if (teamManageApplicationsMenu) teamManageApplicationsMenu->OnClickedAcceptApplicationButton(*this);
}

void TeamApplicationEntry::OnClickedDeclineApplication() {
  if (teamManageApplicationsMenu) teamManageApplicationsMenu->OnClickedDeclineApplicationButton(*this);
}

// The cell is 8 units lower than the list's row height, which leaves a gap between neighbours: a
// rowHeight of 150 gives a cell of 142.
engine::RectTransform* TeamApplicationEntry::Make(engine::RectTransform& content, float height) {
  engine::RectTransform* cell = widgets::Box(content, {.name = "TeamApplicationEntry", .size = {1100, height - 8}});
  widgets::Panel(*cell, {.color = {0.14f, 0.17f, 0.24f, 1}, .plain = true});
  auto* row = cell->gameObject().AddComponent<TeamApplicationEntry>();
  engine::Handle<TeamApplicationEntry> self(row);
  row->nameText = Text(*cell, "Name", {-330, 40}, {400, 44}, 30);
  // The name's own box becomes the button that opens the profile. Find looks for the child called
  // Name, so this has to come after the line that creates it.
  cell->Find("Name")->gameObject().AddComponent<engine::Button>()->onClick.AddListener([self] {
    if (auto* r = self.Get()) r->OnClickProfilePicture();
  });
  row->powerText = Text(*cell, "Power", {-330, 0}, {400, 36}, 24);
  row->dateText = Text(*cell, "Date", {-330, -40}, {400, 36}, 22);
  row->messageText = Text(*cell, "Message", {20, 0}, {300, 120}, 24);
  // Accept at 290 and decline at 460 are 170 apart; with a width of 160 that leaves 10 units
  // between them. A wider button needs new positions as well.
  const auto button = [&](const char* name, const char* term, Status status, float x) {
    auto made = WidgetTemplates::BuildNormalizedButton(*cell, name, T(term), status, {160, 80});
    engine::AsRect(made.button->transform())->SetAnchoredPosition({x, 0});
    return made.button;
  };
  row->acceptButton = button("AcceptButton", "Teams/Teams_applications_accept", Status::Positive, 290);
  row->declineButton = button("DeclineButton", "Teams/Teams_applications_decline", Status::Negative, 460);
  row->acceptButton->onClick.AddListener([self] {
    if (auto* r = self.Get()) r->OnClickedAcceptApplication();
  });
  row->declineButton->onClick.AddListener([self] {
    if (auto* r = self.Get()) r->OnClickedDeclineApplication();
  });
  return cell;
}

// ---------------------------------------------------------------- the inbox

TeamManageApplicationsPopup* TeamManageApplicationsPopup::current() {
  // Takes the first popup the search returns and stops there; null when it finds none.
  for (TeamManageApplicationsPopup* p : engine::FindObjectsOfType<TeamManageApplicationsPopup>(false)) return p;
  return nullptr;
}

void TeamManageApplicationsPopup::RegisterTemplate() {
  UIResources::RegisterPopup<TeamManageApplicationsPopup>(&Build);
}

// The count is stored before the label is checked, so StatusLines can report it even without a
// label. The translation is fetched afresh each time, because a text whose parameter 0 has been
// filled in cannot take another number.
void TeamManageApplicationsPopup::SetPending(int count) {
  pending_ = count;
  if (!pendingText) return;
  std::string text = T("Teams/Teams_applications_pending");
  LocalizationManager::ApplyLocalizationParams(text, {{"0", std::to_string(count)}});
  pendingText->SetText(text);
}

void TeamManageApplicationsPopup::ShowLoading(bool shown) {
  if (loading) loading->SetActive(shown);
}

// The team, the right and the callbacks are stored before the download starts: the request copies
// teamId when it is set up, and the rows read allowedToHandleApplications once the answer binds
// them. The count is put to 0 so that no earlier number stands there while the request runs.
void TeamManageApplicationsPopup::Init(const std::string& id, const std::string& name, bool mayHandle,
                                       std::function<void()> onAccept, std::function<void(int)> onDecline) {
  teamId = id;
  teamName = name;
  allowedToHandleApplications = mayHandle;
  onAcceptApplication = std::move(onAccept);
  onDeclineApplication = std::move(onDecline);
  SetPending(0);
  DownloadApplicationsList();
}

// Erases each entry that Same matches; without a match the data stays as it is. The argument must
// not refer to an element of applications, because remove_if shifts elements while the comparison
// still reads it; the callers pass their own copy. With A, B and C, removing B leaves two items,
// and C moves into the second cell.
void TeamManageApplicationsPopup::Remove(const Application& application) {
  applications.erase(std::remove_if(applications.begin(), applications.end(),
                                    [&](const Application& a) { return Same(a, application); }),
                     applications.end());
  if (!list) return;
  list->SetItemCount(GetNumberOfCells());
  list->RebindAll();  // the rows after the removed one show their new applications
}

// Replaces the whole list with the server's answer. The busy flag is set before sending and
// cleared in both Fail and Done. A new way out of either branch has to clear it too, or later
// requests are refused.
void TeamManageApplicationsPopup::DownloadApplicationsList() {
  if (isWaitingResponse) return;
  isWaitingResponse = true;
  ShowLoading(true);
  // The former request's handle is handed over and replaced by the new one, which then serves as
  // the listener for this request.
  cancelTeamRequest = CancelableRequest::CancelAndMakeNewRequest(engine::Handle<engine::Component>(this),
                                                                 cancelTeamRequest, "TeamApplicationsRequest");
  if (!cancelTeamRequest) return;
  engine::Handle<TeamManageApplicationsPopup> self(this);
  K::ListTeamApplications::SendRequest(ZarnNet::Listener(cancelTeamRequest.Get()), true,
                                       [id = teamId](K::ListTeamApplicationsRequest& r) { r.teamId = id; })
      .Fail([self](const Tessolt::Value& reason) {
        // The alert stands before the popup check, so showing it does not depend on the popup
        // still being there. Only the flag and the loading sign need the popup.
        if (auto* alert = AlertPopup::ShowNonLocalized(
                DialogType::Ok, T("Teams/Teams_applications_failed"),
                T("Teams/Teams_applications_didNotManageToFetch") + "\nError: " + MessageOf(reason), "", "", 30))
          (void)alert;
        if (auto* p = self.Get()) {
          p->isWaitingResponse = false;
          p->ShowLoading(false);
        }
      })
      .Done([self](const std::shared_ptr<K::ListTeamApplicationsResponse>& answer) {
        auto* p = self.Get();
        if (!p) return;
        // A null answer counts as an empty list, so the rows and the pending count go to zero
        // instead of keeping old data.
        p->applications = answer ? answer->teamApplicationsUsers : std::vector<Application>{};
        if (p->list) {
          p->list->SetItemCount(p->GetNumberOfCells());
          p->list->RebindAll();
        }
        p->SetPending(p->GetNumberOfCells());
        p->isWaitingResponse = false;
        p->ShowLoading(false);
      });
}

// Accepting sends a join request on the applicant's behalf, with the applicant's user id and
// highest bike power rather than the viewer's.
void TeamManageApplicationsPopup::OnClickedAcceptApplicationButton(TeamApplicationEntry& row) {
  if (isWaitingResponse) return;
  isWaitingResponse = true;
  // The copy is needed because the row can be bound to another application before the answer
  // arrives, while Remove must still find the one that was clicked.
  const Application application = row.GetTeamApplication();
  ShowLoading(true);
  cancelTeamRequest = CancelableRequest::CancelAndMakeNewRequest(engine::Handle<engine::Component>(this),
                                                                 cancelTeamRequest, "TeamAcceptRequest");
  if (!cancelTeamRequest) return;
  engine::Handle<TeamManageApplicationsPopup> self(this);
  K::JoinTeam::SendRequest(ZarnNet::Listener(cancelTeamRequest.Get()), true,
                           [id = teamId, application](K::JoinTeamRequest& r) {
                             r.teamId = id;
                             r.userId = application.user.userId;
                             r.userHighestBikePower = application.highestBikePower;
                           })
      .Fail([self, application](const Tessolt::Value& reason) {
        if (auto* error = GenericErrorPopup::Open()) {
          // This one error text gets a message that names the applicant; other failures go to the
          // general error display. In both cases the application stays in the list.
          if (MessageOf(reason) == alreadyJoinedOtherTeam)
            error->Init(application.user.username, T("Teams/Teams_applications_playerJoinedAnotherTeam"), nullptr);
          else
            error->Init(reason, nullptr);
        }
        if (auto* p = self.Get()) {
          p->isWaitingResponse = false;
          p->ShowLoading(false);
        }
      })
      .Done([self, application](const std::shared_ptr<ZarnNet::EmptyResponse>&) {
        auto* p = self.Get();
        if (!p) return;
        p->isWaitingResponse = false;
        // Remove comes before SetPending, which counts what is left: 3 pending become 2. The
        // callback runs last, when the flag, the list and the label already show the new state.
        p->Remove(application);
        p->SetPending(p->GetNumberOfCells());
        p->ShowLoading(false);
        if (p->onAcceptApplication) p->onAcceptApplication();
      });
}

// Takes the same steps as accepting, but the request needs only the team and the user. The row is
// copied here for the same reason as there.
void TeamManageApplicationsPopup::OnClickedDeclineApplicationButton(TeamApplicationEntry& row) {
  if (isWaitingResponse) return;
  isWaitingResponse = true;
  const Application application = row.GetTeamApplication();
  ShowLoading(true);
  cancelTeamRequest = CancelableRequest::CancelAndMakeNewRequest(engine::Handle<engine::Component>(this),
                                                                 cancelTeamRequest, "TeamDeclineRequest");
  if (!cancelTeamRequest) return;
  engine::Handle<TeamManageApplicationsPopup> self(this);
  K::DenyTeamApplication::SendRequest(ZarnNet::Listener(cancelTeamRequest.Get()), true,
                                      [id = teamId, application](K::DenyTeamApplicationRequest& r) {
                                        r.teamId = id;
                                        r.userId = application.user.userId;
                                      })
      .Fail([self](const Tessolt::Value& reason) {
        if (auto* error = GenericErrorPopup::Open()) error->Init(reason, nullptr);
        if (auto* p = self.Get()) {
          p->isWaitingResponse = false;
          p->ShowLoading(false);
        }
      })
      .Done([self, application](const std::shared_ptr<ZarnNet::EmptyResponse>&) {
        auto* p = self.Get();
        if (!p) return;
        p->isWaitingResponse = false;
        p->ShowLoading(false);
        p->Remove(application);
        // Counted after Remove. With 2 applications the first decline leaves 1 and the saved flag
        // is untouched; the second leaves 0, so the flag is cleared and stored. The callback gets
        // the same number.
        const int left = p->GetNumberOfCells();
        p->SetPending(left);
        if (left == 0) {
          PlayerData().teams.data.hadTeamApplicationsAtLastCheck = false;
          PlayerData().teams.Save();
        }
        if (p->onDeclineApplication) p->onDeclineApplication(left);
      });
}

// Overrides the back button without closing anything; the popup's own CloseButton does that.
void TeamManageApplicationsPopup::OnClickBackButton() {
  engine::Log::Warning("No behaviour associated with back button");
}

// The first line gives the last count passed to SetPending, not the length of the vector.
// Applications without a cell in the list are skipped, so fewer row lines than pending
// applications is a normal result. A row reads "accept Positive decline Negative" when the viewer
// may act, and Disabled for both otherwise.
std::vector<std::string> TeamManageApplicationsPopup::StatusLines() const {
  std::vector<std::string> lines{"applications pending " + std::to_string(pending_)};
  for (int i = 0; i < GetNumberOfCells(); ++i) {
    engine::RectTransform* cell = list ? list->ItemFor(i) : nullptr;
    auto* row = cell ? cell->gameObject().GetComponent<TeamApplicationEntry>() : nullptr;
    if (!row || !row->acceptButton || !row->declineButton) continue;
    lines.push_back("application " + row->applicationUser.user.username + " accept " +
                    StyleName(row->acceptButton->status) + " decline " + StyleName(row->declineButton->status));
  }
  return lines;
}
