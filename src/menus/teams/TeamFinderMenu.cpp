/*
 * Runs the team search screen, from the widgets to the server answers and the move into a team.
 * Build wires the filter controls to DownloadTeams, which sends one search, stores the answer in
 * teams and has Reload redraw the rows from currentList. The friends toggle only switches which
 * stored list is shown; it sends nothing. Update sends a first search that had to wait for the
 * menu to become active, and polls whether an application was accepted. Joining a team, or
 * learning that the player already has one, saves it to the player's data and opens TeamMenu on
 * it.
 */
#include "menus/teams/TeamFinderMenu.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "garage/SledEquipment.h"
#include "menus/teams/CreateTeamPopup.h"
#include "menus/teams/AboutTeamsPopup.h"
#include "menus/teams/ApplyToJoinTeamPopup.h"
#include "menus/teams/TeamMenu.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "net/NetObjects.h"
#include "net/endpoints/TeamEndpoints.h"
#include "ui/UIServices.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/ButtonTemplates.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/nations/UserNation.h"
#include "userdata/sections/PlayerProgression.h"
#include "userdata/sections/Teams.h"

namespace {

using Team = ZarnNet::API::Keltrin::Team;
namespace K = ZarnNet::API::Keltrin;
using ZarnothUtils::DateTime;

// Cuts blanks at both ends and keeps those inside: for "  ab " first is 2 and the last kept index
// 3, so substr takes 2 characters. All-blank text returns early, because substr with npos as its
// start would throw.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Counts the player's friends in a team, 0 for a team without an entry. The lookup uses find
// because the map is const and must not gain entries while a sort compares teams.
int FriendsIn(const std::map<std::string, std::vector<std::string>>& ids, const Team& team) {
  const auto found = ids.find(team.teamId);
  return found == ids.end() ? 0 : static_cast<int>(found->second.size());
}

int HighestBikePower() { return EquipmentTools::GetHighestBikePower(PlayerData().equipment.data); }

void OpenLogin() {
  if (auto& open = UIServices::Get().openLoginPopup) open(false, {});
}

// Shows an OK popup from localization terms. The text size is capped at 30 and never raised: 36
// becomes 30, 24 stays 24. When no popup opens, nothing more happens.
void Alert(const char* title, const char* message, std::optional<LocalizationParameter> param = std::nullopt) {
  if (auto* alert = AlertPopup::Show(DialogType::Ok, title, message, std::move(param)))
    alert->SetTextSize(std::min(alert->textSize(), 30.0f));
}

void ErrorPopup(const std::any& failure) {
  if (auto* popup = GenericErrorPopup::Open()) popup->Init(failure, nullptr);
}

// Makes a centred message that starts hidden; SetScreen and the search answer switch it on and off
// later. The caller keeps the returned object for that.
engine::GameObject* Note(engine::RectTransform& parent, const char* name, engine::Vector2 at, const char* term) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .position = at, .size = {900, 80}, .active = false});
  widgets::Label(*box, {.fontSize = 36, .term = term});
  return &box->gameObject();
}

// Creates the menu object with its widgets and stores in the menu the ones its methods use later.
// Top controls are anchored to the top centre, so their negative y values go down from the upper
// edge.
engine::Handle<engine::GameObject> Build() {
  MenuShell<TeamFinderMenu> shell({.tint = engine::Color{0.08f, 0.1f, 0.17f, 1.0f}});
  TeamFinderMenu* menu = shell.menu;
  engine::RectTransform& root = *shell.rect;
  // The widget callbacks capture this handle and test Get() before use, so one that fires after
  // the menu is gone does nothing.
  engine::Handle<TeamFinderMenu> self(menu);

  engine::RectTransform* field =
      widgets::Box(root, {.name = "SearchField", .anchor = {0.5f, 1}, .position = {-420, -190}, .size = {520, 80}});
  widgets::Panel(*field, {.color = {0.15f, 0.18f, 0.25f, 1}, .raycastTarget = true, .plain = true});
  menu->searchField = field->gameObject().AddComponent<engine::InputField>();
  menu->searchField->textComponent =
      widgets::Label(*widgets::Box(*field, {.name = "Text", .stretch = widgets::Insets{16, 8, 16, 8}}),
                     {.fontSize = 32, .alignment = engine::TextAnchor::MiddleLeft});
  engine::RectTransform* hint = widgets::Box(*field, {.name = "SearchHint", .stretch = widgets::Insets{16, 8, 16, 8}});
  widgets::Label(*hint, {.fontSize = 30,
                         .alignment = engine::TextAnchor::MiddleLeft,
                         .color = {0.6f, 0.6f, 0.65f, 1},
                         .term = "Teams/Teams_teamFinder_searchHint"});
  menu->searchHint = &hint->gameObject();
  // The hint goes at the first change of the text and does not come back when the field is
  // emptied; Init shows it again.
  menu->searchField->onValueChanged.AddListener([self](const std::string&) {
    if (auto* m = self.Get(); m && m->searchHint) m->searchHint->SetActive(false);
  });
  menu->searchField->onEndEdit.AddListener([self](const std::string&) {
    if (auto* m = self.Get()) m->OnSearchSubmitted();
  });

  // Starts switched on, the same state Init restores, so the first search asks for joinable teams
  // only.
  auto joinable = WidgetTemplates::BuildMenuToggle(root, "JoinableToggle", true, {140, 70});
  engine::AsRect(joinable.toggle->transform())->SetAnchors({0.5f, 1}, {0.5f, 1});
  engine::AsRect(joinable.toggle->transform())->SetAnchoredPosition({-60, -190});
  menu->joinableToggle = joinable.toggle;
  menu->joinableToggle->onValueChanged.AddListener([self](bool) {
    if (auto* m = self.Get()) m->OnJoinableToggled();
  });
  auto friends = WidgetTemplates::BuildMenuToggle(root, "FriendsToggle", false, {140, 70});
  engine::AsRect(friends.toggle->transform())->SetAnchors({0.5f, 1}, {0.5f, 1});
  engine::AsRect(friends.toggle->transform())->SetAnchoredPosition({100, -190});
  menu->friendsToggle = friends.toggle;
  // Both lists are already in memory, so switching between them needs only a redraw and no
  // request.
  menu->friendsToggle->onValueChanged.AddListener([self](bool) {
    if (auto* m = self.Get()) m->Reload();
  });
  const char* sorts[] = {"SortRank", "SortName", "SortLanguage", "SortMembers", "SortPower", "SortFriends"};
  const char* sortLabels[] = {"#", "Name", "Language", "Members", "Power", "Friends"};
  // k is captured by value and is the sort key SortTeams expects, 1 to 6, while the arrays count
  // from 0. The x positions step by 190 from -600, so key 1 sits at -600 and key 6 at 350. Labels,
  // names and the cases in SortTeams must keep the same order.
  for (int k = 1; k <= 6; ++k)
    widgets::Button(root, {.box = {.name = sorts[k - 1],
                                   .anchor = {0.5f, 1},
                                   .position = {-600.0f + 190.0f * static_cast<float>(k - 1), -290},
                                   .size = {180, 70}},
                           .panel = {.color = {0.25f, 0.3f, 0.4f, 1}, .raycastTarget = true, .plain = true},
                           .label = {.fontSize = 26, .bold = true, .text = sortLabels[k - 1]}})
        ->onClick.AddListener([self, k] {
          if (auto* m = self.Get()) m->OnClickSort(k);
        });
  // A nation chosen searches at once; a language waits for the next search.
  menu->nationSelector = TeamRows::MakeNationSelector(
      root, {.name = "NationSelector", .anchor = {0.5f, 1}, .position = {590, -290}, .size = {220, 70}});
  menu->nationSelector->dropdown->onValueChanged.AddListener([self](int) {
    if (auto* m = self.Get()) m->DownloadTeams(false);
  });
  menu->languageSelector = TeamRows::MakeLanguageSelector(
      root, {.name = "LanguageSelector", .anchor = {0.5f, 1}, .position = {820, -290}, .size = {220, 70}});
  auto create = WidgetTemplates::BuildNormalizedButton(
      root, "CreateButton", LocalizationManager::GetTranslation("Teams/Teams_teamFinder_createTeam"),
      NormalizedButton::Status::Positive, {300, 90});
  engine::AsRect(create.button->transform())->SetAnchors({0.5f, 1}, {0.5f, 1});
  engine::AsRect(create.button->transform())->SetAnchoredPosition({500, -190});
  create.button->onClick.AddListener([self] {
    if (auto* m = self.Get()) m->OnClickCreateTeam();
  });

  auto about = WidgetTemplates::BuildNormalizedButton(
      root, "AboutButton", LocalizationManager::GetTranslation("Teams/Teams_teamFinder_about"),
      NormalizedButton::Status::Secondary, {160, 90});
  engine::AsRect(about.button->transform())->SetAnchors({0.5f, 1}, {0.5f, 1});
  engine::AsRect(about.button->transform())->SetAnchoredPosition({760, -190});
  about.button->onClick.AddListener([] {
    if (auto* popup = AboutTeamsPopup::Open()) popup->Init();
  });

  engine::RectTransform* listBox = widgets::Box(root, {.name = "TeamList", .position = {0, -160}, .size = {1340, 640}});
  menu->list = TeamRows::MakeList(*listBox, menu->rowHeight);
  menu->list->createItem = [menu](engine::RectTransform& content) {
    return TeamFinderItem::Make(content, menu->rowHeight);
  };
  // Fills a row from the list on show at that moment. The index is checked again because the list
  // can have shrunk since the row was asked for, for example when a new search clears it. A team
  // without an entry in the friends map passes nullopt rather than an empty list.
  menu->list->bindItem = [self](engine::RectTransform& cell, int index) {
    auto* m = self.Get();
    auto* row = cell.gameObject().GetComponent<TeamFinderItem>();
    if (!m || !row || index >= m->GetNumberOfCells()) return;
    const Team& team = m->currentList()[static_cast<size_t>(index)];
    const auto ids = m->friendTeamsUserIds.find(team.teamId);
    row->Init(team, ids == m->friendTeamsUserIds.end() ? std::nullopt : std::optional(ids->second), m);
  };

  menu->loading = Note(root, "Loading", {0, -160}, "General/Loading");
  menu->noTeamsFound = Note(root, "NoTeamsFound", {0, -160}, "Teams/Teams_teamFinder_noTeamsFound");
  // Stays hidden until a search fails; the Fail handler in DownloadTeams shows it through
  // SetScreen.
  engine::RectTransform* retry =
      widgets::Box(root, {.name = "RetryPanel", .position = {0, -160}, .size = {800, 300}, .active = false});
  widgets::Panel(*retry, {.color = {0, 0, 0, 0.7f}, .raycastTarget = true, .plain = true});
  widgets::Label(*widgets::Box(*retry, {.name = "RetryText", .position = {0, 70}, .size = {760, 80}}),
                 {.fontSize = 34, .term = "Teams/Teams_teamFinder_failedToLoad"});
  auto retryButton = WidgetTemplates::BuildNormalizedButton(*retry, "RetryButton",
                                                            LocalizationManager::GetTranslation("General/Retry"),
                                                            NormalizedButton::Status::Proceed, {300, 100});
  engine::AsRect(retryButton.button->transform())->SetAnchoredPosition({0, -60});
  retryButton.button->onClick.AddListener([self] {
    if (auto* m = self.Get()) m->OnClickRetry();
  });
  menu->retryPanel = &retry->gameObject();
  return shell.go;
}

}  // namespace

std::string TeamFinderMenu::localizedTitle() const {
  return LocalizationManager::GetTranslation("Teams/Teams_teamFinder_title");
}

// Returns the first menu the engine finds, or null when there is none, so callers must test the
// result.
TeamFinderMenu* TeamFinderMenu::current() {
  for (TeamFinderMenu* m : engine::FindObjectsOfType<TeamFinderMenu>(false)) return m;
  return nullptr;
}

void TeamFinderMenu::Register() { UIResources::RegisterMenu<TeamFinderMenu>(&Build); }

// Returns a reference to the member itself, not a copy: callers compare its address with that of
// teams to learn which list is on show.
const std::vector<Team>& TeamFinderMenu::currentList() const {
  return friendsToggle && friendsToggle->isOn() ? friendTeams : teams;
}

// Setting the count again makes the list follow currentList. It must be called after a change to
// the rows' data, whether or not the number of teams changed.
void TeamFinderMenu::Reload() {
  if (list) list->SetItemCount(GetNumberOfCells());
}

// Resets the hint and the joinable filter, then starts the first search or leaves it to Update.
// The toggle is set without notifying, as its listener would otherwise start a search of its own.
void TeamFinderMenu::Init() {
  if (searchHint) searchHint->SetActive(true);
  if (joinableToggle) joinableToggle->SetIsOnWithoutNotify(true);
  onlyShowJoinableTeams = true;
  // The menu is opened inactive; its requests are sent once it runs.
  if (gameObject().activeInHierarchy())
    DownloadTeams(false);
  else
    downloadWhenActive_ = true;
}

// Switches the loading and retry panels and hides the "no teams" note whenever one of them shows.
// With both false the note is left as it was; the search answer decides on it afterwards.
void TeamFinderMenu::SetScreen(bool loadingShown, bool retryShown) {
  if (loading) loading->SetActive(loadingShown);
  if (retryPanel) retryPanel->SetActive(retryShown);
  if (noTeamsFound && (loadingShown || retryShown)) noTeamsFound->SetActive(false);
}

// Submitting the search field widens the search to closed and full teams by switching the joinable
// filter off. This is done without notifying, so that a single DownloadTeams call, the one below,
// handles both changes.
void TeamFinderMenu::OnSearchSubmitted() {
  if (joinableToggle) joinableToggle->SetIsOnWithoutNotify(false);
  DownloadTeams(false);
}

// The filter belongs to the server search, so a new search is needed only while the search results
// are on show. With the friends list showing, the rows are just redrawn.
void TeamFinderMenu::OnJoinableToggled() {
  if (&currentList() == &teams)
    DownloadTeams(false);
  else
    Reload();
}

// Reads the filters from the widgets, sends the search and fills the list from its answer. Without
// force, a search equal to the last one is skipped.
void TeamFinderMenu::DownloadTeams(bool force) {
  const std::string name = searchField ? Trim(searchField->text()) : std::string();
  const bool joinable = joinableToggle ? joinableToggle->isOn() : true;
  const int power = HighestBikePower();
  const auto chosen = nationSelector ? nationSelector->selectedNation() : nullptr;
  const std::optional<std::string> nation = chosen ? std::optional(chosen->id) : std::nullopt;
  const std::optional<std::string> language =
      languageSelector ? languageSelector->selectedLanguage() : std::optional<std::string>();
  // Ending an edit without changing anything, for example, costs no request. The filters are
  // stored before the request goes out, so after a failure the same search runs again only with
  // force.
  if (!force && searchedOnce && name == searchName && nation == seachNation && language == searchLanguage &&
      joinable == onlyShowJoinableTeams)
    return;
  searchedOnce = true;
  searchName = name;
  seachNation = nation;
  searchLanguage = language;
  onlyShowJoinableTeams = joinable;
  SetScreen(true, false);
  // The old rows go at once, so they cannot be clicked or read as results of the new search while
  // it loads.
  teams.clear();
  Reload();
  // The previous search is handed in to be cancelled, so that a late answer to old filters does
  // not replace the newer one. Searching, joining and the membership check each keep their own
  // request and do not cancel one another.
  searchRequest = CancelableRequest::CancelAndMakeNewRequest(engine::Handle<engine::Component>(this), searchRequest,
                                                             "TeamSearchRequest");
  if (!searchRequest) return;
  engine::Handle<TeamFinderMenu> self(this);
  K::ListTeams::SendRequest(ZarnNet::Listener(searchRequest.Get()), false,
                            [name, nation, language, joinable, power](K::ListTeamsRequest& r) {
                              r.teamName = name;
                              r.teamCountry = nation.value_or("");
                              r.language = language.value_or("");
                              // Only a joinable search sets these limits: no closed teams, none
                              // asking for more power than the player's best bike has, none
                              // already full. Otherwise the fields keep their defaults.
                              if (joinable) {
                                r.excludeClosedTeams = true;
                                r.maxBikePower = power;
                                r.memberLimit = Team::maxMembers;
                              }
                            })
      .Fail([self](const Tessolt::Value&) {
        if (auto* m = self.Get()) m->SetScreen(false, true);
      })
      .Done([self](const std::shared_ptr<K::ListTeamsResponse>& answer) {
        auto* m = self.Get();
        if (!m || !answer) return;
        // The server reports that the player already belongs to a team, so the results no longer
        // matter and the team is opened instead.
        if (answer->myTeam) {
          m->EnterMyTeam(*answer->myTeam);
          return;
        }
        m->SetScreen(false, false);
        m->teams = answer->teams;
        // Friends' teams are mixed in only when no name was searched: MergeFriendTeams does not
        // compare names, so it would add teams that don't match the search.
        if (m->searchName.empty())
          MergeFriendTeams(m->teams, m->friendTeams, m->friendTeamsUserIds, m->searchLanguage, m->seachNation,
                           m->onlyShowJoinableTeams);
        // With the friends list on show, the results are stored but the screen is left alone;
        // switching the toggle back redraws from them.
        if (&m->currentList() == &m->teams) {
          if (m->noTeamsFound) m->noTeamsFound->SetActive(m->teams.empty());
          m->Reload();
        }
      });
}

// Adds the friends' teams that pass the filters and are not listed yet, then sorts the whole list.
// Language comes before nation here; both have the same type, so swapped arguments would still
// compile.
void TeamFinderMenu::MergeFriendTeams(std::vector<Team>& list, const std::vector<Team>& friends,
                                      const std::map<std::string, std::vector<std::string>>& friendIds,
                                      const std::optional<std::string>& language,
                                      const std::optional<std::string>& nation, bool joinableOnly) {
  for (const Team& team : friends) {
    const bool known = std::any_of(list.begin(), list.end(), [&](const Team& t) { return t.teamId == team.teamId; });
    if (known) continue;
    if (language && team.language != *language) continue;
    if (nation && team.teamCountry != *nation) continue;
    if (joinableOnly && !team.isJoinable()) continue;
    list.push_back(team);
  }
  // Order: more friends first, then joinable before not joinable, then the lower type value, then
  // more members. A closed team with 2 friends thus comes before an open one with 1, and of two
  // otherwise equal teams the one with 30 members comes before the one with 12.
  std::stable_sort(list.begin(), list.end(), [&](const Team& a, const Team& b) {
    const int fa = FriendsIn(friendIds, a), fb = FriendsIn(friendIds, b);
    if (fa != fb) return fa > fb;
    const bool ja = a.isJoinable(), jb = b.isJoinable();
    if (ja != jb) return ja;
    if (a.type != b.type) return a.type < b.type;
    return a.memberCount > b.memberCount;
  });
}

// Sorts by a column and flips the direction when the same column is chosen again. order holds the
// last key, negative when reversed: choosing 4 three times from 0 gives 4, -4, 4, and then
// choosing 2 gives 2. A key outside 1 to 6 changes neither list nor order.
void TeamFinderMenu::SortTeams(std::vector<Team>& list, int key, int& order,
                               const std::map<std::string, std::vector<std::string>>& friendIds) {
  if (key < 1 || key > 6) return;
  const auto byName = [](const Team& a, const Team& b) { return Team::CompareByTeamName(a, b) < 0; };
  switch (key) {
    case 1:
      std::stable_sort(list.begin(), list.end(),
                       [](const Team& a, const Team& b) { return Team::CompareByTeamRank(a, b) < 0; });
      break;
    case 2:
      // The sorts are stable, so ties keep their earlier order: sorting by name and then by
      // members leaves teams of equal size in name order.
      std::stable_sort(list.begin(), list.end(), byName);
      break;
    case 3:
      std::stable_sort(list.begin(), list.end(),
                       [](const Team& a, const Team& b) { return Team::CompareByLanguage(a, b) < 0; });
      break;
    case 4:
      std::stable_sort(list.begin(), list.end(),
                       [](const Team& a, const Team& b) { return Team::CompareByMemberCount(a, b) < 0; });
      break;
    case 5:
      std::stable_sort(list.begin(), list.end(),
                       [](const Team& a, const Team& b) { return Team::CompareByAvgBikePower(a, b) < 0; });
      break;
    case 6:
      // People you may know: more of the player's friends first, then by name.
      std::stable_sort(list.begin(), list.end(), [&](const Team& a, const Team& b) {
        const int fa = FriendsIn(friendIds, a), fb = FriendsIn(friendIds, b);
        if (fa != fb) return fa > fb;
        return Team::CompareByTeamName(a, b) < 0;
      });
      break;
  }
  // The list was just sorted forwards, so reversing it gives the opposite direction. Ties are
  // reversed along with the rest.
  if (key == std::abs(order) && order > 0) {
    std::reverse(list.begin(), list.end());
    order = -key;
  } else {
    order = key;
  }
}

void TeamFinderMenu::OnClickSort(int key) {
  SortTeams(teams, key, currentTeamSortOrder, friendTeamsUserIds);
  Reload();
}

// The checks run from login to level to current team, and the first that fails ends the click with
// its own popup. Only a player who passes all three gets the create popup.
void TeamFinderMenu::OnClickCreateTeam() {
  if (!ZarnNet::GlobalSettings::isLoggedIn()) {
    OpenLogin();
    return;
  }
  if (PlayerData().playerProgression.data.Level() < minimumLevelToCreate) {
    // The level in the message is filled in from minimumLevelToCreate, not taken from the term's
    // name, so changing the constant changes the text.
    Alert("Teams/Teams_teamFinder_notHighEnoughLvl", "Teams/Teams_teamFinder_mustBeAtLeastlvl10",
          LocalizationParameter{"0", std::to_string(minimumLevelToCreate)});
    return;
  }
  if (PlayerData().IsUserInATeam()) {
    Alert("Teams/Teams_teamFinder_alreadyInATeam", "Teams/Teams_teamFinder_mustFirstLeaveCurrent");
    return;
  }
  CreateTeamPopup::Open();
}

// Sends a join request for the team and reports the outcome through onDone, which may be empty. A
// player who is in a team or not logged in gets false at once, and no request is sent.
void TeamFinderMenu::OnClickJoin(const Team& team, bool, std::function<void(bool)> onDone) {
  // Holds a reference to the parameter, so it may be used only before this method returns. The
  // request handlers below capture onDone itself by value for that reason.
  const auto done = [&onDone](bool joined) {
    if (onDone) onDone(joined);
  };
  if (PlayerData().IsUserInATeam()) {
    Alert("Teams/Teams_teamFinder_alreadyInATeam", "Teams/Teams_teamFinder_leaveCurrentBefore");
    done(false);
    return;
  }
  if (!ZarnNet::GlobalSettings::isLoggedIn()) {
    done(false);
    OpenLogin();
    return;
  }
  // One join at a time: further clicks are dropped until the Done or Fail handler clears the flag.
  if (isWaitingResponse) return;
  isWaitingResponse = true;
  const int power = HighestBikePower();
  const std::string userId = ZarnNet::Net().credential ? ZarnNet::Net().credential->userId : std::string();
  joinRequest = CancelableRequest::CancelAndMakeNewRequest(engine::Handle<engine::Component>(this), joinRequest,
                                                           "TeamJoinRequest");
  if (!joinRequest) return;
  engine::Handle<TeamFinderMenu> self(this);
  K::JoinTeam::SendRequest(ZarnNet::Listener(joinRequest.Get()), true,
                           [id = team.teamId, userId, power](K::JoinTeamRequest& r) {
                             r.teamId = id;
                             r.userId = userId;
                             r.userHighestBikePower = power;
                           })
      .Fail([self, onDone](const Tessolt::Value& reason) {
        ErrorPopup(reason);
        if (auto* m = self.Get()) m->isWaitingResponse = false;
        if (onDone) onDone(false);
      })
      .Done([self, team, power, onDone](const std::shared_ptr<ZarnNet::EmptyResponse>&) {
        if (auto* m = self.Get()) m->isWaitingResponse = false;
        auto& section = PlayerData().teams;
        section.data.SetTeam(team);
        section.data.lastSentHighestBikePower = power;
        section.Save();
        if (TeamMenu* menu = TeamMenu::Open()) menu->Init(team.teamId);
        if (onDone) onDone(true);
      });
}

// Reached from a search answer and from the membership check. Clearing the applied flag also ends
// the repeated check in CheckIfJoinedTeam, as the application has been answered.
void TeamFinderMenu::EnterMyTeam(const Team& team) {
  PlayerData().teams.data.SetTeam(team);
  PlayerData().teams.Save();
  ApplyToJoinTeamPopup::SetDidApplyToTeam(false);
  Alert("Teams/Teams_leaderboard_team", "Teams/Teams_teamFinder_congratulationIntoATeam");
  if (TeamMenu* menu = TeamMenu::Open()) menu->Init(team.teamId);
}

// Marks the loaded entry locally, so its row shows the pending state without a new search.
void TeamFinderMenu::ShowApplicationPendingOnTeamEntryInList(const std::string& teamId) {
  if (teamId.empty() || teams.empty()) return;
  for (Team& team : teams)
    if (team.teamId == teamId) team.hasPendingApplicationForRequestingUser = true;
  Reload();
}

// Answers from the loaded search results; a team that is not among them counts as not pending.
bool TeamFinderMenu::HasTeamPendingApplicationRequest(const std::string& teamId) const {
  for (const Team& team : teams)
    if (team.teamId == teamId) return team.hasPendingApplicationForRequestingUser;
  return false;
}

void TeamFinderMenu::Update() {
  Menu<TeamFinderMenu>::Update();
  // The flag is cleared before the call, so the search that Init put off is started once and not
  // on each frame.
  if (downloadWhenActive_) {
    downloadWhenActive_ = false;
    DownloadTeams(false);
  }
  CheckIfJoinedTeam();
}

// Asks the server whether the player is in a team by now. The time is stamped only when every
// condition below holds, so a call stopped by a transition or by unloaded data tries again on the
// next frame instead of waiting a full interval.
void TeamFinderMenu::CheckIfJoinedTeam() {
  // Once on the first frame, then every 5 s while an application waits for its answer.
  if (lastCheckIfJoinedTeam) {
    if (!ApplyToJoinTeamPopup::didApplyToTeam()) return;
    const double age = (DateTime::UtcNow() - *lastCheckIfJoinedTeam).TotalSeconds();
    // An age of 3 s still waits and 5.2 s checks again. A negative age means the clock was set
    // back; it checks at once, as waiting could otherwise last until the clock caught up.
    if (age >= 0 && age <= membershipCheckSeconds) return;
  }
  if (MenuTransition::isTransitioning()) return;
  auto& data = PlayerData();
  // A positive answer ends in EnterMyTeam, which overwrites and saves the teams section, so the
  // player's data must be loaded first.
  if (!ZarnNet::GlobalSettings::isLoggedIn() || !data.didLoadAll || !data.teams.isLoaded) return;
  lastCheckIfJoinedTeam = DateTime::UtcNow();
  const std::string userId = ZarnNet::Net().credential ? ZarnNet::Net().credential->userId : std::string();
  checkRequest = CancelableRequest::CancelAndMakeNewRequest(engine::Handle<engine::Component>(this), checkRequest,
                                                            "TeamMembershipCheck");
  if (!checkRequest) return;
  engine::Handle<TeamFinderMenu> self(this);
  K::GetTeamsByUserIds::SendRequest(ZarnNet::Listener(checkRequest.Get()), true,
                                    [userId](K::GetTeamsByUserIdsRequest& r) { r.userIds = {userId}; })
      .Fail([](const Tessolt::Value&) {})
      .Done([self](const std::shared_ptr<K::GetTeamsByUserIdsResponse>& answer) {
        auto* m = self.Get();
        if (!m || !answer || answer->teams.empty()) return;
        // A transition may have begun while the answer was on its way. It is accepted only if that
        // transition leads into this menu; if the player is leaving for another one, the answer is
        // dropped so as not to pull them away.
        if (MenuTransition::isTransitioning()) {
          auto* t = MenuTransition::instance();
          if (!t || t->to() != m || t->from() == m) return;
        }
        m->EnterMyTeam(answer->teams.front().team);
      });
}

// Describes the screen as text: one line for the state, then one for each team. For example,
// "teamfinder list rows 3 order -4" means three rows sorted by members in reverse. If several
// panels are active, retry wins over loading, and loading over empty.
std::vector<std::string> TeamFinderMenu::StatusLines() const {
  const bool shownLoading = loading && loading->activeSelf();
  const bool shownRetry = retryPanel && retryPanel->activeSelf();
  const bool shownEmpty = noTeamsFound && noTeamsFound->activeSelf();
  const char* state = shownRetry ? "retry" : shownLoading ? "loading" : shownEmpty ? "empty" : "list";
  std::vector<std::string> lines{"teamfinder " + std::string(state) + " rows " + std::to_string(GetNumberOfCells()) +
                                 " order " + std::to_string(currentTeamSortOrder)};
  // Indexed by the numeric value of the button status, so the names must stay in the order of that
  // enum.
  static const char* kStyles[] = {"Proceed", "Positive", "Negative", "Secondary", "Tertiary", "Disabled"};
  const auto& shown = currentList();
  for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
    const Team& team = shown[static_cast<size_t>(i)];
    // What the row on screen shows; a row scrolled out of view reads from its record.
    std::string button, style;
    engine::RectTransform* cell = list ? list->ItemFor(i) : nullptr;
    auto* row = cell ? cell->gameObject().GetComponent<TeamFinderItem>() : nullptr;
    if (row && row->joinButton && row->buttonText) {
      // A row shows a pending application by hiding its join button, so an inactive button reads
      // as "Pending" with "-" for its style.
      const bool pending = !row->joinButton->gameObject().activeSelf();
      button = pending ? "Pending" : row->buttonText->text();
      style = pending ? "-" : kStyles[static_cast<int>(row->joinButton->status)];
    } else {
      const auto of = TeamRows::FinderButtonOf(team);
      button = team.hasPendingApplicationForRequestingUser ? "Pending" : of.text;
      style = team.hasPendingApplicationForRequestingUser ? "-" : kStyles[static_cast<int>(of.style)];
    }
    lines.push_back("team " + team.teamName + " " + std::to_string(team.memberCount) + "/" +
                    std::to_string(Team::maxMembers) + " " + button + " " + style);
  }
  return lines;
}
