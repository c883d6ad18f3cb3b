/*
 * Builds the team management popup and runs its two tabs, the member list and the team settings.
 * Build creates the widgets once and wires them to the handlers; Init then supplies the team, the
 * member list and the menu that the handlers read. The popup edits its own copy of the team but
 * works directly on the caller's member list. Each change goes to the backend first, and only a
 * successful reply updates the local data and refreshes the menu. Replies may arrive after the
 * popup is gone, so callbacks hold handles and check them before touching it.
 */
#include "menus/teams/ManageTeamMembersPopup.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/teams/TeamManagement.h"
#include "menus/teams/TeamMenu.h"
#include "net/Credential.h"
#include "net/HighscoreManager.h"
#include "net/NetObjects.h"
#include "net/endpoints/TeamEndpoints.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/teams/TeamLogo.h"
#include "ui/widgets/ButtonTemplates.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/nations/UserNation.h"
#include "userdata/sections/Teams.h"

namespace {

namespace L = PopupLayout;
namespace K = ZarnNet::API::Keltrin;

// Fills the translated counter text: parameter 0 is the length typed so far and parameter 1 the
// limit, so 45 characters in a field of 200 pass "45" and "200". The order and wording around the
// numbers belong to the translation.
std::string CharsLeft(std::size_t length, int limit) {
  std::string text = LocalizationManager::GetTranslation("Teams/Teams_create_charactersLeft");
  LocalizationManager::ApplyLocalizationParams(text, {{"0", std::to_string(length)}, {"1", std::to_string(limit)}});
  return text;
}

// Makes a text field out of a box, a coloured panel and an inset label. The limit is kept on the
// field itself, and the character counters read it back from there, so changing it here changes
// both.
engine::InputField* Field(engine::RectTransform& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                          int limit) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .position = at, .size = size});
  // The panel is the field's touch surface, hence the raycast target.
  widgets::Panel(*box, {.color = {0.15f, 0.18f, 0.25f, 1}, .raycastTarget = true, .plain = true});
  auto* field = box->gameObject().AddComponent<engine::InputField>();
  field->characterLimit = limit;
  field->textComponent = widgets::Label(*widgets::Box(*box, {.name = "Text", .stretch = widgets::Insets{14, 8, 14, 8}}),
                                        {.fontSize = 28, .alignment = engine::TextAnchor::UpperLeft});
  return field;
}

// Creates the popup's whole widget tree and returns its root. No team data is read here; texts,
// selection and rights stay unset until Init. Index 0 stands for members and index 1 for settings
// in both tabButtons and tabPanels, and the two must stay in step.
engine::Handle<engine::GameObject> Build() {
  auto parts = L::Animated<ManageTeamMembersPopup>("ManageTeamMembersPopup", {1400, 900});
  ManageTeamMembersPopup* popup = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  // The listeners capture this handle and ask it for the popup on each event, so an event that
  // comes after destruction does nothing.
  engine::Handle<ManageTeamMembersPopup> self(popup);
  popup->teamManagement = parts.root->AddComponent<TeamManagement>();
  popup->teamNameText = L::Title(panel, -60, {1000, 80}, {.fontSize = 44, .bold = true});
  const char* tabTerms[] = {"Teams/Teams_manageTeam_members", "Teams/Teams_manageTeam_teamSettings"};
  const char* tabNames[] = {"MembersTab", "SettingsTab"};
  for (int i = 0; i < 2; ++i) {
    // The tabs sit at x = -160 and x = 160. Being 300 wide and 320 apart, they leave a gap of 20.
    popup->tabButtons[static_cast<size_t>(i)] = TeamMenuTabButton::Make(
        panel, {.name = tabNames[i], .position = {-160.0f + 320.0f * static_cast<float>(i), 320}, .size = {300, 70}},
        tabTerms[i]);
    // The index is captured by value because the loop variable no longer exists when the click
    // arrives.
    popup->tabButtons[static_cast<size_t>(i)]->button->onClick.AddListener([self, i] {
      auto* p = self.Get();
      if (!p) return;
      if (i == 0)
        p->OnClickShowManageMembersTab();
      else
        p->OnClickShowManageTeamInfoTab();
    });
  }
  // Both panels share the same position and size, since one fades out while the other fades in
  // over it.
  engine::RectTransform* membersPanel =
      widgets::Box(panel, {.name = "MembersPanel", .position = {0, -80}, .size = {1300, 700}});
  popup->tabPanels[0] = membersPanel->gameObject().AddComponent<engine::CanvasGroup>();
  engine::RectTransform* listBox = widgets::Box(*membersPanel, {.name = "MemberList", .size = {1200, 560}});
  popup->list = TeamRows::MakeList(*listBox, popup->rowHeight);
  popup->list->createItem = [popup](engine::RectTransform& content) {
    return TeamMemberItem::Make(content, popup->rowHeight);
  };
  // Fills a cell with the member at the given index, together with the viewer's rights at that
  // moment. A change of rights therefore has to be set before the list is reloaded. An index at or
  // past the current count is ignored, which covers a list that has shrunk.
  popup->list->bindItem = [self](engine::RectTransform& cell, int index) {
    auto* p = self.Get();
    auto* row = cell.gameObject().GetComponent<TeamMemberItem>();
    if (!p || !row || index >= p->GetNumberOfCells()) return;
    row->Init((*p->members)[static_cast<size_t>(index)], p, p->allowedToManageTeamMembers, p->viewerRank());
    // A row can be bound many times, so it is recorded only on its first binding. This keeps the
    // list free of duplicates, and Init can then visit each recorded row once.
    if (std::find(p->teamMemberItemList.begin(), p->teamMemberItemList.end(), row) == p->teamMemberItemList.end())
      p->teamMemberItemList.push_back(row);
  };
  auto leave = WidgetTemplates::BuildNormalizedButton(
      *membersPanel, "LeaveButton", LocalizationManager::GetTranslation("Teams/Teams_manageTeam_leaveTeam"),
      NormalizedButton::Status::Negative, {300, 80});
  engine::AsRect(leave.button->transform())->SetAnchoredPosition({-400, -310});
  popup->leaveButton = leave.button;
  leave.button->onClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnClickLeave();
  });

  engine::RectTransform* settings =
      widgets::Box(panel, {.name = "SettingsPanel", .position = {0, -80}, .size = {1300, 700}});
  popup->tabPanels[1] = settings->gameObject().AddComponent<engine::CanvasGroup>();
  popup->membersText = widgets::Label(
      *widgets::Box(*settings, {.name = "Members", .position = {-400, 280}, .size = {300, 50}}), {.fontSize = 30});
  popup->powerText = widgets::Label(
      *widgets::Box(*settings, {.name = "AveragePower", .position = {-100, 280}, .size = {300, 50}}), {.fontSize = 30});
  popup->teamTypeSelector =
      TeamTypeSelector::Make(*settings, {.name = "TeamTypeSelector", .position = {300, 260}, .size = {400, 120}}, true);
  // The limit of 200 also becomes the second number of the counter below the field.
  popup->messageInput = Field(*settings, "MessageInput", {0, 100}, {1000, 140}, 200);
  popup->messageCharsLeft =
      widgets::Label(*widgets::Box(*settings, {.name = "MessageCharsLeft", .position = {400, 10}, .size = {300, 40}}),
                     {.fontSize = 24});
  popup->recruitmentInput = Field(*settings, "RecruitmentInput", {0, -100}, {1000, 140}, 200);
  popup->recruitmentCharsLeft = widgets::Label(
      *widgets::Box(*settings, {.name = "RecruitmentCharsLeft", .position = {400, -190}, .size = {300, 40}}),
      {.fontSize = 24});
  // Typing updates only the counter; the text itself is read from the field when the update button
  // is pressed.
  popup->messageInput->onValueChanged.AddListener([self](const std::string& t) {
    if (auto* p = self.Get()) p->OnTeamMessageChanged(t);
  });
  popup->recruitmentInput->onValueChanged.AddListener([self](const std::string& t) {
    if (auto* p = self.Get()) p->OnTeamRecruitmentMessageChanged(t);
  });
  auto update = WidgetTemplates::BuildNormalizedButton(
      *settings, "UpdateButton", LocalizationManager::GetTranslation("Teams/Teams_manageTeam_update"),
      NormalizedButton::Status::Proceed, {300, 80});
  engine::AsRect(update.button->transform())->SetAnchoredPosition({480, -310});
  popup->nationSelector =
      TeamRows::MakeNationSelector(*settings, {.name = "NationSelector", .position = {-480, -250}, .size = {300, 60}});
  popup->languageSelector = TeamRows::MakeLanguageSelector(
      *settings, {.name = "LanguageSelector", .position = {-160, -250}, .size = {300, 60}});
  popup->bikePowerSelector = TeamRows::MakeBikePowerSelector(
      *settings, {.name = "BikePowerSelector", .position = {160, -250}, .size = {300, 60}});
  popup->updateButton = update.button;
  update.button->onClick.AddListener([self] {
    if (auto* p = self.Get()) p->OnClickUpdateTeamInfo();
  });

  engine::Button* close =
      L::Button(panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-70, -60}, .size = {90, 90}}, "X");
  close->onClick.AddListener([self] {
    if (auto* p = self.Get()) p->Close();
  });
  // Kept so that OnClickLeave can hide the button while the leave request is running.
  popup->closeButton = &close->gameObject();
  engine::RectTransform* loading = widgets::Box(
      panel, {.name = "Loading", .anchor = {0.5f, 0}, .position = {0, 40}, .size = {400, 50}, .active = false});
  widgets::Label(*loading, {.fontSize = 28, .term = "General/Loading"});
  popup->loading = &loading->gameObject();
  return parts.root;
}

// Shows or hides a panel at once, without a fade. The object is kept active even when hidden,
// because the fade works on the alpha of both panels; blocking input is what stops an invisible
// panel from catching taps meant for the one under or over it.
void SetPanel(engine::CanvasGroup* g, bool shown) {
  if (!g) return;
  g->gameObject().SetActive(true);
  g->alpha = shown ? 1.0f : 0.0f;
  g->interactable = shown;
  g->blocksRaycasts = shown;
}

}  // namespace

// Returns the first popup the search yields, leaving the loop in its first pass, or null when
// there is none.
ManageTeamMembersPopup* ManageTeamMembersPopup::current() {
  for (ManageTeamMembersPopup* p : engine::FindObjectsOfType<ManageTeamMembersPopup>(false)) return p;
  return nullptr;
}

void ManageTeamMembersPopup::RegisterTemplate() { UIResources::RegisterPopup<ManageTeamMembersPopup>(&Build); }

// A lower number means more rights: ranks below 2 may manage the team. Without a menu to ask, the
// viewer counts as a plain member.
int ManageTeamMembersPopup::viewerRank() const {
  return teamMenu ? teamMenu->GetMyMemberRank() : static_cast<int>(Member::MemberRank::Member);
}

// Gives the list its current item count. It is also called after a promotion or demotion, where
// the count is the same and only a row's contents have changed.
void ManageTeamMembersPopup::Reload() {
  if (list) list->SetItemCount(GetNumberOfCells());
}

// Prepares the popup for one team and must run before the tabs are used. The team is copied, so
// edits stay local until the backend accepts them. The member list is kept by pointer: it must
// outlive the popup's use of it, and a kick or rank change here alters the caller's own vector.
void ManageTeamMembersPopup::Init(const Team& team, std::vector<Member>& memberList, TeamMenu* menu) {
  SetPanel(tabPanels[1], false);
  SetPanel(tabPanels[0], true);
  currentlySelectedTeam = team;
  if (teamNameText) teamNameText->SetText(team.teamName);
  // Filling the fields without notifying leaves the counters alone; they are set when the settings
  // tab is opened.
  if (messageInput) messageInput->SetTextWithoutNotify(team.message);
  if (recruitmentInput) recruitmentInput->SetTextWithoutNotify(team.recruitmentMessage);
  members = &memberList;
  // Has to be set before the first call to viewerRank below, which asks this menu for the rank.
  teamMenu = menu;
  currentlySelectedTab = 0;
  if (tabButtons[0]) tabButtons[0]->SetSelected(true);
  if (tabButtons[1]) tabButtons[1]->SetSelected(false);
  // Must come before Reload, since binding a row reads this flag.
  allowedToManageTeamMembers = viewerRank() < 2;
  Reload();
  if (loading) loading->SetActive(false);
  // Rows recorded earlier get the new rights directly, so a popup used again does not depend on
  // their being bound anew.
  for (TeamMemberItem* row : teamMemberItemList)
    if (row) row->SetAllowedToInteract(allowedToManageTeamMembers, viewerRank());
  if (updateButton)
    updateButton->SetStatus(viewerRank() > 1 ? NormalizedButton::Status::Disabled : NormalizedButton::Status::Proceed);
}

// Starts the cross-fade to a tab. Input switches to the new panel immediately, while the alpha
// follows over the next frames in Update, so the outgoing panel cannot be tapped while it is still
// visible.
void ManageTeamMembersPopup::StartFade(int tab) {
  currentlySelectedTab = tab;
  fading_ = true;
  for (int i = 0; i < 2; ++i)
    if (tabPanels[static_cast<size_t>(i)]) {
      tabPanels[static_cast<size_t>(i)]->interactable = i == tab;
      tabPanels[static_cast<size_t>(i)]->blocksRaycasts = i == tab;
    }
}

// Moves the panels' alpha towards the selected tab after the base class has done its own frame
// work. The step scales with frame time, so a full fade takes about 1 / fadeSpeed seconds at any
// frame rate.
void ManageTeamMembersPopup::Update() {
  Popup<ManageTeamMembersPopup>::Update();
  if (!fading_) return;
  const float step = fadeSpeed * engine::Time::deltaTime();
  bool done = true;
  for (int i = 0; i < 2; ++i) {
    engine::CanvasGroup* g = tabPanels[static_cast<size_t>(i)];
    if (!g) continue;
    const float target = i == currentlySelectedTab ? 1.0f : 0.0f;
    // The clamp makes the value land exactly on 0 or 1, which the equality test below relies on.
    // With a step of 0.1, an alpha of 0.95 heading for 1 would reach 1.05 and is cut to 1.
    g->alpha = std::clamp(g->alpha < target ? g->alpha + step : g->alpha - step, 0.0f, 1.0f);
    if (g->alpha != target) done = false;
  }
  fading_ = !done;
}

// The fade starts only on a real change of tab; pressing the selected tab again just sets the
// button states once more.
void ManageTeamMembersPopup::OnClickShowManageMembersTab() {
  if (tabButtons[0]) tabButtons[0]->SetSelected(true);
  if (tabButtons[1]) tabButtons[1]->SetSelected(false);
  if (currentlySelectedTab != 0) StartFade(0);
}

// Opens the settings tab and fills its widgets from the popup's copy of the team. The filling
// happens on every press, even when the tab is already open, so edits that were not sent are
// replaced by the last known values.
void ManageTeamMembersPopup::OnClickShowManageTeamInfoTab() {
  if (tabButtons[1]) tabButtons[1]->SetSelected(true);
  if (tabButtons[0]) tabButtons[0]->SetSelected(false);
  if (currentlySelectedTab != 1) StartFade(1);
  const Team& team = currentlySelectedTeam;
  if (membersText) membersText->SetText(std::to_string(team.memberCount) + "/" + std::to_string(Team::maxMembers));
  if (powerText) powerText->SetText(std::to_string(team.avgBikePower));
  if (messageInput) {
    // Setting the text this way raises no change event, so the counter next to it has to be
    // written by hand.
    messageInput->SetTextWithoutNotify(team.message);
    if (messageCharsLeft) messageCharsLeft->SetText(CharsLeft(team.message.size(), messageInput->characterLimit));
  }
  if (recruitmentInput) {
    recruitmentInput->SetTextWithoutNotify(team.recruitmentMessage);
    if (recruitmentCharsLeft)
      recruitmentCharsLeft->SetText(CharsLeft(team.recruitmentMessage.size(), recruitmentInput->characterLimit));
  }
  if (nationSelector) nationSelector->SelectNation(team.teamCountry);
  if (teamTypeSelector) teamTypeSelector->SelectTeamType(team.type);
  if (languageSelector) languageSelector->SelectLanguage(team.language);
  // The team stores a power value while the selector works in tiers, so the value is converted
  // first.
  if (bikePowerSelector) bikePowerSelector->SelectTier(BikePowerSelector::GetTier(team.minBikePower));
  if (updateButton)
    updateButton->SetStatus(viewerRank() < 2 ? NormalizedButton::Status::Proceed : NormalizedButton::Status::Disabled);
}

void ManageTeamMembersPopup::OnTeamMessageChanged(const std::string& text) {
  if (messageCharsLeft && messageInput) messageCharsLeft->SetText(CharsLeft(text.size(), messageInput->characterLimit));
}

void ManageTeamMembersPopup::OnTeamRecruitmentMessageChanged(const std::string& text) {
  if (recruitmentCharsLeft && recruitmentInput)
    recruitmentCharsLeft->SetText(CharsLeft(text.size(), recruitmentInput->characterLimit));
}

// Shows or hides the loading sign and, if a button is given, locks it for as long as the request
// runs. Each show with a button needs a later hide with the same button to unlock it.
void ManageTeamMembersPopup::ShowLoading(bool show, engine::Selectable* button) {
  if (loading) loading->SetActive(show);
  if (!button) return;
  if (show) {
    // Only the first show records the button's state. A second one would otherwise store the
    // locked state, and hiding would then leave the button disabled.
    if (loadingButtonList.find(button) == loadingButtonList.end()) {
      loadingButtonList[button] = button->interactable();
      button->SetInteractable(false);
    }
  } else if (auto found = loadingButtonList.find(button); found != loadingButtonList.end()) {
    // Restores the state from before the request rather than simply enabling, so a button that was
    // disabled beforehand stays disabled.
    button->SetInteractable(found->second);
    loadingButtonList.erase(found);
  }
}

// Sends the settings as they stand in the widgets, falling back to the team's current type,
// messages and power where a widget is absent. The name and the logo colours are passed on
// unchanged. On success the same values go into the popup's copy, then into the menu's team, and a
// confirmation is shown.
void ManageTeamMembersPopup::OnClickUpdateTeamInfo() {
  if (!teamManagement) return;
  const int type = teamTypeSelector ? teamTypeSelector->selectedTeamType() : currentlySelectedTeam.type;
  const std::string message = messageInput ? messageInput->text() : currentlySelectedTeam.message;
  const std::string recruitment =
      recruitmentInput ? recruitmentInput->text() : currentlySelectedTeam.recruitmentMessage;
  const auto nation = nationSelector ? nationSelector->selectedNation() : nullptr;
  // With no nation selected the country is sent as an empty string, and the language below is
  // treated the same way.
  const std::string country = nation ? nation->id : std::string();
  const std::string language =
      languageSelector ? languageSelector->selectedLanguage().value_or(std::string()) : std::string();
  const int power = bikePowerSelector ? bikePowerSelector->selectedBikePower() : currentlySelectedTeam.minBikePower;
  ShowLoading(true, updateButton);
  engine::Handle<ManageTeamMembersPopup> self(this);
  // The callback captures the values that were sent instead of reading the widgets again, because
  // the player can go on editing before the reply arrives.
  teamManagement->UpdateTeam(
      currentlySelectedTeam.teamId, currentlySelectedTeam.teamName, country, language, type, message, recruitment,
      currentlySelectedTeam.GetBackgroundColor(), currentlySelectedTeam.GetIconColor(), power,
      [self, country, language, type, power, message, recruitment](bool ok) {
        auto* p = self.Get();
        if (!p) return;
        p->ShowLoading(false, p->updateButton);
        // After a failure the local team keeps its old values and the popup stays open with the
        // button unlocked.
        if (!ok) return;
        Team& t = p->currentlySelectedTeam;
        t.teamCountry = country;
        t.language = language;
        t.type = type;
        t.minBikePower = power;
        t.message = message;
        t.recruitmentMessage = recruitment;
        if (p->teamMenu) {
          // The menu's team is overwritten before the refresh, so that the refresh works from the
          // new values.
          if (p->teamMenu->team) *p->teamMenu->team = t;
          p->teamMenu->RefreshCurrentlyShownTeam();
        }
        if (auto* alert = AlertPopup::Show(DialogType::Ok, "Teams/Teams_manageTeam_teamUpdated",
                                           "Teams/Teams_manageTeam_informationUpdated", std::nullopt))
          alert->promise().Done([self](int32_t) {
            if (auto* q = self.Get()) q->Close();
          });
      });
}

// Asks the backend to raise a member by one rank and applies the change locally only on success.
// The member list is searched again by user id on reply, since its order or size may have changed
// while waiting.
void ManageTeamMembersPopup::OnClickPromotePlayer(TeamMemberItem& row) {
  if (!teamManagement) return;
  // Copied, because the row can be bound to another member before the reply arrives.
  const Member member = row.GetTeamMember();
  const int rank = static_cast<int>(member.memberRank);
  ShowLoading(true, row.promoteButton);
  engine::Handle<ManageTeamMembersPopup> self(this);
  engine::Handle<TeamMemberItem> item(&row);
  teamManagement->PromoteTeamMember(currentlySelectedTeam.teamId, member, [self, item, member, rank](bool ok) {
    auto* p = self.Get();
    if (!p) return;
    if (auto* r = item.Get()) p->ShowLoading(false, r->promoteButton);
    if (!ok || !p->members) return;
    for (Member& m : *p->members)
      if (m.userId == member.userId) m.memberRank = static_cast<Member::MemberRank>(std::max(0, rank - 1));
    p->Reload();
    if (p->teamMenu) p->teamMenu->RefreshCurrentlyShownTeam();
  });
}

// The counterpart of OnClickPromotePlayer, with the same copy, lock and reply steps, moving the
// rank number up instead.
void ManageTeamMembersPopup::OnClickDemotePlayer(TeamMemberItem& row) {
  if (!teamManagement) return;
  const Member member = row.GetTeamMember();
  const int rank = static_cast<int>(member.memberRank);
  ShowLoading(true, row.demoteButton);
  engine::Handle<ManageTeamMembersPopup> self(this);
  engine::Handle<TeamMemberItem> item(&row);
  teamManagement->DemoteTeamMember(currentlySelectedTeam.teamId, member, [self, item, member, rank](bool ok) {
    auto* p = self.Get();
    if (!p) return;
    if (auto* r = item.Get()) p->ShowLoading(false, r->demoteButton);
    if (!ok || !p->members) return;
    for (Member& m : *p->members)
      if (m.userId == member.userId) m.memberRank = static_cast<Member::MemberRank>(std::min(2, rank + 1));
    p->Reload();
    if (p->teamMenu) p->teamMenu->RefreshCurrentlyShownTeam();
  });
}

// Removes a member after the backend has agreed. The request takes the whole team here, not just
// its id as promoting and demoting do.
void ManageTeamMembersPopup::OnClickKickPlayer(TeamMemberItem& row) {
  if (!teamManagement) return;
  const Member member = row.GetTeamMember();
  ShowLoading(true, row.kickButton);
  engine::Handle<ManageTeamMembersPopup> self(this);
  engine::Handle<TeamMemberItem> item(&row);
  teamManagement->KickTeamMember(currentlySelectedTeam, member, [self, item, member](bool ok) {
    auto* p = self.Get();
    if (!p) return;
    if (auto* r = item.Get()) p->ShowLoading(false, r->kickButton);
    if (!ok || !p->members) return;
    auto& list = *p->members;
    // Erasing by user id does nothing if the member has already left the list. The reload must
    // follow, so that the list stops asking for an index past the shorter end.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Member& m) { return m.userId == member.userId; }),
               list.end());
    p->Reload();
    if (p->teamMenu) p->teamMenu->RefreshCurrentlyShownTeam();
  });
}

// Leaves the team in three stages: a yes/no question, the request, then a notice whose answer
// closes both this popup and the menu. The waiting flag is raised before the question opens, so
// further presses cannot stack a second dialog or request. It is lowered when no dialog opens,
// when the answer is not yes, and when the reply arrives.
void ManageTeamMembersPopup::OnClickLeave() {
  if (isWaitingResponse) return;
  isWaitingResponse = true;
  const std::string title = LocalizationManager::GetTranslation("Teams/Teams_manageTeam_leaveTeam") + "?";
  AlertPopup* ask = AlertPopup::ShowNonLocalized(
      DialogType::YesNo, title, LocalizationManager::GetTranslation("Teams/Teams_manageTeam_leaveTeamDescription"),
      title, LocalizationManager::GetTranslation("Teams/Teams_manageTeam_cancel"), 30);
  if (!ask) {
    isWaitingResponse = false;
    return;
  }
  engine::Handle<ManageTeamMembersPopup> self(this);
  ask->promise().Done([self](int32_t answer) {
    auto* p = self.Get();
    if (!p) return;
    if (answer != static_cast<int32_t>(DialogResult::Yes)) {
      p->isWaitingResponse = false;
      return;
    }
    p->ShowLoading(true, p->leaveButton);
    // Hidden while the request runs and shown again by both the failure and the success branch.
    if (p->closeButton) p->closeButton->SetActive(false);
    // The previous request is handed in and its place taken by the new one, so the popup keeps a
    // single leave request.
    p->cancelTeamRequest = CancelableRequest::CancelAndMakeNewRequest(engine::Handle<engine::Component>(p),
                                                                      p->cancelTeamRequest, "LeaveTeamRequest");
    if (!p->cancelTeamRequest) return;
    // A copy, because the reply and the final notice need the team even if the popup's own team
    // has changed or the popup is gone.
    const Team team = p->currentlySelectedTeam;
    // Without a credential the user id is sent empty.
    const std::string userId = ZarnNet::Net().credential ? ZarnNet::Net().credential->userId : std::string();
    K::LeaveTeam::SendRequest(ZarnNet::Listener(p->cancelTeamRequest.Get()), true,
                              [team, userId](K::LeaveTeamRequest& r) {
                                r.teamId = team.teamId;
                                r.userId = userId;
                                r.getSocialUserId = "";
                                r.getSocialGroupId = team.getSocialGroupId();
                              })
        .Fail([self](const Tessolt::Value& reason) {
          // The error is shown before the popup is checked, so the player learns of the failure
          // even if this popup has gone.
          if (auto* popup = GenericErrorPopup::Open()) popup->Init(reason, nullptr);
          auto* q = self.Get();
          if (!q) return;
          q->isWaitingResponse = false;
          q->ShowLoading(false, q->leaveButton);
          if (q->closeButton) q->closeButton->SetActive(true);
        })
        .Done([self, team](const std::shared_ptr<ZarnNet::EmptyResponse>&) {
          // The player's stored team is cleared and saved before the popup is checked: leaving has
          // succeeded at this point, and the saved data must reflect it whether or not the popup
          // still exists.
          PlayerData().teams.data.ClearTeam();
          PlayerData().teams.Save();
          auto* q = self.Get();
          if (!q) return;
          q->isWaitingResponse = false;
          q->ShowLoading(false, q->leaveButton);
          if (q->closeButton) q->closeButton->SetActive(true);
          // The highscore entry for the event's first track is dropped only when the menu has an
          // event with at least one track and a board id to look up.
          if (q->teamMenu && q->teamMenu->currentRaceEvent && q->teamMenu->currentRaceEvent->trackCount > 0 &&
              !q->teamMenu->currentRaceEvent->firstTrackBoardId.empty())
            ZarnNet::HighscoreManager::RemoveHighscore(q->teamMenu->currentRaceEvent->firstTrackBoardId);
          // The menu gets a handle of its own, because the final callback closes this popup first
          // and must still be able to reach the menu without going through it.
          engine::Handle<TeamMenu> menu(q->teamMenu);
          if (auto* done = AlertPopup::ShowNonLocalized(
                  DialogType::Ok, team.teamName,
                  LocalizationManager::GetTranslation("Teams/Teams_manageTeam_youHaveLeftYourTeam"), "", "", 30))
            done->promise().Done([self, menu](int32_t) {
              if (auto* r = self.Get()) r->Close();
              if (auto* m = menu.Get()) m->OnClickClose();
            });
        });
  });
}

// Going back only logs a warning and leaves the popup open.
void ManageTeamMembersPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

// Describes the member rows as text, for example "manage USER promote on demote on kick off". A
// member whose index has no row in the list at the moment is skipped, so there can be fewer lines
// than members. The result is never empty: with no rows it holds the single line "manage none".
std::vector<std::string> ManageTeamMembersPopup::StatusLines() const {
  std::vector<std::string> lines;
  // A button counts as on only if it exists, is active itself and accepts input, so a button
  // locked by ShowLoading reads as off.
  const auto on = [](engine::Button* b) {
    return b && b->gameObject().activeSelf() && b->interactable() ? "on" : "off";
  };
  for (int i = 0; i < GetNumberOfCells(); ++i) {
    engine::RectTransform* cell = list ? list->ItemFor(i) : nullptr;
    auto* row = cell ? cell->gameObject().GetComponent<TeamMemberItem>() : nullptr;
    if (!row) continue;
    lines.push_back("manage " + row->member.username + " promote " + on(row->promoteButton) + " demote " +
                    on(row->demoteButton) + " kick " + on(row->kickButton));
  }
  if (lines.empty()) lines.push_back("manage none");
  return lines;
}
