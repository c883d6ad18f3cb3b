/*
 * Builds and runs two popups: one that claims the rewards of a race event, and a leaderboard with
 * a teams tab and a players tab. Builder functions assemble each popup's objects in code and wire
 * buttons through handles, and the popup methods then switch between overlapping full-size
 * screens. On the board, choosing a tab starts a download, whose answer fills the record vectors
 * before the recycling list is sized, because the list's cells read those vectors when they are
 * bound. The player rows share one watch selection kept on the popup, and the jam tab supplies the
 * board id, the local bests and the replay and race actions.
 */
#include "menus/teams/TeamJamPopups.h"

#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Log.h"
#include "foundation/localization/LocalizationManager.h"
#include "engine/input/Input.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/time/RaceTimeUtil.h"
#include "menus/teams/TeamJamTab.h"
#include "menus/teams/TeamMenu.h"
#include "net/BoardId.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "net/endpoints/DuelEndpoints.h"
#include "ui/teams/TeamLogo.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Teams.h"
#include "net/endpoints/SiblingEndpoints.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"

namespace {

namespace L = PopupLayout;
namespace K = ZarnNet::API::Keltrin;

std::string T(const char* term) { return LocalizationManager::GetTranslation(term); }

using Score = TeamLeaderboardPopup::Score;
using TeamPoints = TeamLeaderboardPopup::TeamPoints;
using ZarnothUtils::RaceTimeUtil;

// Height of one list row. Cells are built 6 lower, so an 80 high row holds a 74 high cell and
// leaves a gap between neighbours.
constexpr float kRowHeight = 80;

// Wraps the label in its own box, so the position and size belong to the box and the returned text
// only needs its content set.
engine::Text* Text(engine::RectTransform& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                   float fontSize = 26) {
  return widgets::Label(*widgets::Box(parent, {.name = name, .position = at, .size = size}), {.fontSize = fontSize});
}

engine::Button* Plain(engine::RectTransform& parent, const char* name, engine::Vector2 at, engine::Vector2 size,
                      const char* term) {
  return widgets::Button(parent, {.box = {.name = name, .position = at, .size = size},
                                  .panel = {.color = {0.25f, 0.3f, 0.4f, 1}, .raycastTarget = true, .plain = true},
                                  .label = {.fontSize = 22, .bold = true, .term = term}});
}

// Ranks count from 1, so anything below that means no known rank and shows as a dash: 0 gives "-",
// 7 gives "7".
std::string Position(std::int64_t rank) { return rank < 1 ? "-" : std::to_string(rank); }

// Gives an empty string when nobody is signed in. Callers that search for the player's own row
// must not let that empty id match a record without a user id.
std::string MyUserId() {
  const auto& credential = ZarnNet::Net().credential;
  return credential ? credential->userId : std::string();
}

// Makes a box that covers the whole panel. The screens of a popup lie on top of each other this
// way, so the ShowScreen methods have to keep one active at a time.
engine::GameObject* ScreenBox(engine::RectTransform& panel, const char* name, bool active) {
  return &widgets::Box(panel, {.name = name, .stretch = widgets::Insets{0, 0, 0, 0}, .active = active})->gameObject();
}

engine::Handle<engine::GameObject> BuildRewards() {
  auto parts = L::Animated<TeamRewardsPopup>("TeamRewardsPopup", {1100, 760});
  TeamRewardsPopup* popup = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  // The button callbacks hold a handle and not the raw pointer, since they can outlive the popup;
  // each one checks the handle before it uses the popup.
  engine::Handle<TeamRewardsPopup> self(popup);
  L::Title(panel, -60, {900, 70}, {.fontSize = 42, .bold = true, .term = "Teams/Teams_rewards_title"});
  popup->rewardScreen = ScreenBox(panel, "RewardScreen", true);
  popup->loadingScreen = ScreenBox(panel, "LoadingScreen", false);
  widgets::Label(*engine::AsRect(popup->loadingScreen->transform()), {.fontSize = 30, .term = "General/Loading"});
  popup->emptyScreen = ScreenBox(panel, "EmptyScreen", false);
  L::Button(*engine::AsRect(popup->rewardScreen->transform()),
            {.name = "ClaimButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {360, 100}},
            T("Teams/Teams_rewards_claim"))
      ->onClick.AddListener([self] {
        if (auto* p = self.Get()) p->OnClickClaim();
      });
  L::Button(panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-70, -60}, .size = {90, 90}}, "X")
      ->onClick.AddListener([self] {
        if (auto* p = self.Get()) p->Close();
      });
  return parts.root;
}

// The column titles shown as the first line of a list. The "#" sits at x -480, the same place as
// the position text in both kinds of row, so the two must be moved together.
engine::RectTransform* HeaderCell(engine::RectTransform& content, bool players) {
  engine::RectTransform* cell = widgets::Box(content, {.name = "Header", .size = {1100, kRowHeight - 6}});
  Text(*cell, "Position", {-480, 0}, {100, 40}, 22)->SetText("#");
  Text(*cell, "Name", {-200, 0}, {400, 40}, 22)
      ->SetText(T(players ? "Teams/Teams_leaderboard_players" : "Teams/Teams_leaderboard_teams"));
  return cell;
}

engine::Handle<engine::GameObject> BuildBoard() {
  auto parts = L::Animated<TeamLeaderboardPopup>("TeamLeaderboardPopup", {1400, 900});
  TeamLeaderboardPopup* popup = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  engine::Handle<TeamLeaderboardPopup> self(popup);
  // Turns a popup method into a click callback. The method pointer is captured with the handle, so
  // a click that arrives after the popup is gone does nothing.
  const auto on = [self](void (TeamLeaderboardPopup::*action)()) {
    return [self, action] {
      if (auto* p = self.Get()) (p->*action)();
    };
  };
  popup->teamsButton = TeamMenuTabButton::Make(
      panel, {.name = "TeamsButton", .anchor = {0.5f, 1}, .position = {-160, -70}, .size = {300, 80}},
      "Teams/Teams_leaderboard_teams");
  popup->teamsButton->button->onClick.AddListener(on(&TeamLeaderboardPopup::OnClickTeams));
  popup->playersButton = TeamMenuTabButton::Make(
      panel, {.name = "PlayersButton", .anchor = {0.5f, 1}, .position = {160, -70}, .size = {300, 80}},
      "Teams/Teams_leaderboard_players");
  popup->playersButton->button->onClick.AddListener(on(&TeamLeaderboardPopup::OnClickPlayers));
  popup->totalText = Text(panel, "TotalText", {-450, 330}, {400, 44});
  // Loading is the one screen that starts active, which matches the state the board is in until
  // its first download answers.
  popup->loadingScreen = ScreenBox(panel, "LoadingScreen", true);
  widgets::Label(*engine::AsRect(popup->loadingScreen->transform()), {.fontSize = 30, .term = "General/Loading"});
  popup->emptyScreen = ScreenBox(panel, "EmptyScreen", false);
  widgets::Label(*engine::AsRect(popup->emptyScreen->transform()), {.fontSize = 30, .text = "-"});
  popup->retryScreen = ScreenBox(panel, "RetryScreen", false);
  Plain(*engine::AsRect(popup->retryScreen->transform()), "RetryButton", {0, 0}, {300, 90}, "General/Retry")
      ->onClick.AddListener(on(&TeamLeaderboardPopup::OnClickRetry));
  popup->leaderboardScreen = ScreenBox(panel, "LeaderboardScreen", false);
  engine::RectTransform& board = *engine::AsRect(popup->leaderboardScreen->transform());
  // Builds one tab's section with its list and returns both, so the teams and players tabs share
  // the same cell layout and differ only in the row type and the record vector they read.
  const auto section = [&](const char* name, bool players) {
    engine::RectTransform* box = widgets::Box(board, {.name = name, .stretch = widgets::Insets{0, 0, 0, 0}});
    engine::RectTransform* listBox = widgets::Box(*box, {.name = "List", .position = {0, 10}, .size = {1120, 560}});
    engine::RecyclingList* list = TeamRows::MakeList(*listBox, kRowHeight);
    // Each cell carries both a header and a row, because a recycled cell can be bound first to the
    // header line and later to a record, or the other way round.
    list->createItem = [players](engine::RectTransform& content) {
      engine::RectTransform* cell = widgets::Box(content, {.name = "Cell", .size = {1100, kRowHeight - 6}});
      HeaderCell(*cell, players)->gameObject().SetActive(false);
      if (players)
        TeamPlayerLeaderboardItem::Make(*cell, {.name = "Row", .size = {1100, kRowHeight - 6}});
      else
        TeamLeaderboardItem::Make(*cell, {.name = "Row", .size = {1100, kRowHeight - 6}});
      return cell;
    };
    // List index 0 is the header and record n sits at index n + 1. With 3 records the list has 4
    // cells, and index 3 shows record 2. The header and the row are switched on every bind, since
    // the cell may have shown the other one before.
    list->bindItem = [self, players](engine::RectTransform& cell, int index) {
      auto* p = self.Get();
      if (!p) return;
      auto* header = cell.Find("Header");
      auto* row = cell.Find("Row");
      if (header) header->gameObject().SetActive(index == 0);
      if (row) row->gameObject().SetActive(index > 0);
      if (index == 0 || !row) return;
      // Safe from wrapping below zero only because index 0 has already returned above.
      const auto record = static_cast<size_t>(index - 1);
      if (players) {
        // The record is checked against the current vector size, so a cell bound while the data is
        // shorter than the list keeps its old content and reads nothing out of range. A player's
        // rank is its place in the sorted page, so record 0 is rank 1, whereas a team row shows
        // the rank stored in its record.
        if (auto* item = row->gameObject().GetComponent<TeamPlayerLeaderboardItem>(); item && record < p->scores.size())
          item->Init(p, p->scores[record], static_cast<std::int64_t>(record) + 1);
      } else if (auto* item = row->gameObject().GetComponent<TeamLeaderboardItem>(); item && record < p->teams.size()) {
        item->Init(p->teams[record].rank, p->teams[record]);
      }
    };
    return std::pair{&box->gameObject(), list};
  };
  std::tie(popup->teamSection, popup->teamList) = section("TeamSection", false);
  std::tie(popup->playerSection, popup->playerList) = section("PlayerSection", true);
  // The player's own team has a fixed row below the list, outside the recycled cells, so it stays
  // in view while the list scrolls. Make returns the row's transform, hence the lookup of the
  // component afterwards.
  popup->yourTeam = TeamLeaderboardItem::Make(*engine::AsRect(popup->teamSection->transform()),
                                              {.name = "YourTeam", .position = {0, -315}, .size = {1100, 70}})
                        ->gameObject()
                        .GetComponent<TeamLeaderboardItem>();
  popup->yourPlayer = TeamPlayerLeaderboardItem::Make(*engine::AsRect(popup->playerSection->transform()),
                                                      {.name = "YourPlayer", .position = {0, -315}, .size = {1100, 70}})
                          ->gameObject()
                          .GetComponent<TeamPlayerLeaderboardItem>();
  engine::Button* top = Plain(panel, "GoToTopButton", {450, 330}, {180, 60}, "Teams/Teams_leaderboard_goToTop");
  top->onClick.AddListener(on(&TeamLeaderboardPopup::OnClickGoToTop));
  popup->goToTopButton = &top->gameObject();
  engine::Button* me = Plain(panel, "FindMeButton", {250, 330}, {180, 60}, "Teams/Teams_leaderboard_findMe");
  me->onClick.AddListener(on(&TeamLeaderboardPopup::OnClickFindMyTeam));
  popup->findMeButton = &me->gameObject();
  engine::Button* debug = Plain(panel, "DebugButton", {600, -400}, {100, 50}, nullptr);
  popup->debugButton = &debug->gameObject();
  L::Button(panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-60, -60}, .size = {90, 90}}, "X")
      ->onClick.AddListener([self] {
        if (auto* p = self.Get()) p->Close();
      });
  return parts.root;
}

}  // namespace

// ---------------------------------------------------------------- rewards

TeamRewardsPopup* TeamRewardsPopup::current() {
  // The loop returns on its first pass, so it yields the first popup found, or null when there is
  // none.
  for (TeamRewardsPopup* p : engine::FindObjectsOfType<TeamRewardsPopup>(false)) return p;
  return nullptr;
}

void TeamRewardsPopup::RegisterTemplate() { UIResources::RegisterPopup<TeamRewardsPopup>(&BuildRewards); }

// The rewards list is not filled in this build: the popup shows its template.
void TeamRewardsPopup::Init(TeamJamTab*, const TeamRows::Team&, const RaceEvent&, std::int64_t, std::int64_t, bool) {
  engine::Log::Warning("Teams are disabled in glimra");
}

// Shows one screen and hides the others in the same call. Each pointer is checked because a
// template may lack a screen.
void TeamRewardsPopup::ShowScreen(Screen shown) {
  if (rewardScreen) rewardScreen->SetActive(shown == Screen::Reward);
  if (loadingScreen) loadingScreen->SetActive(shown == Screen::Loading);
  if (emptyScreen) emptyScreen->SetActive(shown == Screen::Empty);
}

void TeamRewardsPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

// Sends the finish request for the current event and shows the loading screen until it answers. On
// failure the reward screen comes back, so the player can press claim again; on success the prize
// is paid, the popup closes and the jam tab is told.
void TeamRewardsPopup::OnClickClaim() {
  if (!raceEvent) return;
  ShowScreen(Screen::Loading);
  engine::Handle<TeamRewardsPopup> self(this);
  // The id and group are copied out now, so the request callback depends on neither the popup nor
  // its event.
  const std::int64_t id = raceEvent->id;
  const std::string group = raceEvent->groupId.value_or(std::string());
  K::Events::FinishRaceEvent::SendRequest(ZarnNet::Listener(this), true,
                                          [id, group](ZarnNet::API::Events::FinishRaceEventRequest& r) {
                                            r.eventId = id;
                                            r.groupId = group;
                                          })
      .Fail([self](const Tessolt::Value&) {
        auto* p = self.Get();
        if (!p) return;
        p->ShowScreen(Screen::Reward);
        AlertPopup::ShowNonLocalized(DialogType::Ok, T("Popup/GenericPopup/NetworkError"),
                                     T("Popup/GenericPopup/FailedToGetReward"), "", "", 30);
      })
      .Done([self](const std::shared_ptr<ZarnNet::EmptyResponse>&) {
        auto* p = self.Get();
        if (!p || !p->raceEvent) return;
        // Marks the event as finished before it is copied below, so the copy handed to the jam tab
        // already carries the new state. In debug mode the mark is left off, though the prize is
        // still claimed.
        if (!p->debug && p->raceEvent->userStats) p->raceEvent->userStats->didFinish = true;
        p->myPrize.ClaimRewards(*p->raceEvent);
        if (p->loadingScreen) p->loadingScreen->SetActive(false);
        // The tab pointer and the event are copied to locals because Close ends the popup's use,
        // and nothing after it may read the popup's members. UpdateRewardStatus gets the address
        // of the local copy, which lasts until this callback returns.
        TeamJamTab* tab = p->teamJamTab;
        const RaceEvent event = *p->raceEvent;
        p->Close();
        if (tab) tab->UpdateRewardStatus(&event);
      });
}

// ---------------------------------------------------------------- board rules

TeamLeaderboardPopup::Merged TeamLeaderboardPopup::MergeOwnScore(std::vector<Score> page, const std::string& me,
                                                                 std::optional<float> localBest) {
  Merged merged;
  if (localBest && !page.empty()) {
    // The empty id check keeps a signed-out player from being matched to a record that has no user
    // id.
    const auto own =
        std::find_if(page.begin(), page.end(), [&](const Score& s) { return !me.empty() && s.user.userId == me; });
    if (own != page.end()) {
      if (own->time > *localBest)
        own->time = *localBest;
      else
        merged.tabBestTime = own->time;
    }
  }
  // Equal times by user id, so the order is the same on every device.
  std::sort(page.begin(), page.end(), [](const Score& a, const Score& b) {
    if (a.time != b.time) return a.time < b.time;
    return a.user.userId < b.user.userId;
  });
  merged.scores = std::move(page);
  return merged;
}

// A score is identified by player and exact time. The floats are compared directly, which works
// for copies of one record; the same player with a new time counts as a different score.
bool TeamLeaderboardPopup::SameScore(const Score& a, const Score& b) {
  return a.user.userId == b.user.userId && a.time == b.time;
}

// Decides what a tap on a watch button does. With fewer than three touches the tap starts the
// replay at once, with whatever was already selected plus this score. With three or more it edits
// the selection: a selected score is removed, a new one is added, and the replay starts only once
// maxWatched scores are collected. An empty result means nothing to watch yet.
std::optional<std::vector<Score>> TeamLeaderboardPopup::TapWatch(std::vector<Score>& selection, const Score& score,
                                                                 int touches) {
  const auto at = std::find_if(selection.begin(), selection.end(), [&](const Score& s) { return SameScore(s, score); });
  const bool selected = at != selection.end();
  if (touches >= 3 && selected) {
    selection.erase(at);
    return std::nullopt;
  }
  // A score is never added twice, and a full selection is not extended. A single tap with an empty
  // selection adds the score here and then returns a list of just that one.
  if (static_cast<int>(selection.size()) < maxWatched && !selected) selection.push_back(score);
  if (touches >= 3 && static_cast<int>(selection.size()) < maxWatched) return std::nullopt;
  // The selection is copied out and cleared, so the next tap begins a new group.
  std::vector<Score> watched = selection;
  selection.clear();
  return watched;
}

// ---------------------------------------------------------------- board rows

void TeamLeaderboardItem::Init(std::int64_t position, const TeamPoints& team) {
  if (positionText) positionText->SetText(Position(position));
  if (ownTeamFrame) ownTeamFrame->SetActive(team.isMyTeam());
  if (logo) logo->Init(team);
  if (nameText) nameText->SetText(team.teamName);
  if (pointsText) pointsText->SetText(TeamPoints::PointsToString(team.points));
}

engine::RectTransform* TeamLeaderboardItem::Make(engine::RectTransform& parent, const widgets::BoxDef& at) {
  engine::RectTransform* cell = widgets::Box(parent, at);
  widgets::Panel(*cell, {.color = {0.14f, 0.17f, 0.24f, 1}, .plain = true});
  auto* item = cell->gameObject().AddComponent<TeamLeaderboardItem>();
  item->positionText = Text(*cell, "Position", {-480, 0}, {100, 44});
  item->logo = TeamLogo::Make(*cell, {.name = "Logo", .position = {-380, 0}, .size = {60, 60}});
  item->nameText = Text(*cell, "Name", {-100, 0}, {440, 44});
  item->pointsText = Text(*cell, "Points", {350, 0}, {240, 44});
  return cell;
}

// Binds a recycled row to a score, so every visible part has to be set again here, including the
// ones that are switched off. The popup and score are stored first because the highlight refresh
// at the end and the click handlers read them.
void TeamPlayerLeaderboardItem::Init(TeamLeaderboardPopup* owner, const Score& shown, std::int64_t rank) {
  popup = owner;
  score = shown;
  if (removeScoreButton) removeScoreButton->SetActive(owner && owner->showDebug);
  if (positionText) positionText->SetText(Position(rank));
  if (timeText)
    timeText->SetText(
        RaceTimeUtil::FormatTime(std::optional<float>(score.time), "N/A", RaceTimeUtil::defaultTimeFormat));
  if (pointsText) pointsText->SetText(TeamPoints::PointsToString(score.points));
  if (nameText) nameText->SetText(score.user.username);
  if (ownPlayerFrame) ownPlayerFrame->SetActive(TeamRows::IsSignedInPlayer(score.user.userId));
  // Watching and racing are offered only while the event is still running. Without an owner or a
  // jam tab both buttons are hidden.
  const bool running = owner && owner->teamJamTab && !owner->teamJamTab->hasEventEnded();
  if (watchButton) watchButton->SetActive(running);
  if (raceButton) raceButton->SetActive(running);
  RefreshWatchHighlight();
}

// The highlight is worked out from the popup's selection and not remembered in the row, so it
// stays with the score when the list reuses the row for another player.
void TeamPlayerLeaderboardItem::RefreshWatchHighlight() {
  if (!watchImage || !popup) return;
  const bool selected = std::any_of(popup->selectedScores.begin(), popup->selectedScores.end(),
                                    [&](const Score& s) { return TeamLeaderboardPopup::SameScore(s, score); });
  watchImage->color = selected ? highlightedButtonColor : engine::Color{1, 1, 1, 1};
}

// The number of fingers on the screen at the time of the click selects between watching now and
// collecting scores. The highlight is refreshed after TapWatch because that call changes the
// selection, and may clear it.
void TeamPlayerLeaderboardItem::OnClickWatch() {
  if (!popup) return;
  const auto watched = TeamLeaderboardPopup::TapWatch(popup->selectedScores, score, engine::Input::touchCount());
  RefreshWatchHighlight();
  if (watched && popup->teamJamTab) popup->teamJamTab->Watch(*watched);
}

void TeamPlayerLeaderboardItem::OnClickVS() {
  if (popup && popup->teamJamTab) popup->teamJamTab->Race(score, true);
}

engine::RectTransform* TeamPlayerLeaderboardItem::Make(engine::RectTransform& parent, const widgets::BoxDef& at) {
  engine::RectTransform* cell = widgets::Box(parent, at);
  widgets::Panel(*cell, {.color = {0.14f, 0.17f, 0.24f, 1}, .plain = true});
  auto* item = cell->gameObject().AddComponent<TeamPlayerLeaderboardItem>();
  item->positionText = Text(*cell, "Position", {-480, 0}, {100, 44});
  item->nameText = Text(*cell, "Name", {-250, 0}, {340, 44});
  item->timeText = Text(*cell, "Time", {20, 0}, {200, 44});
  item->pointsText = Text(*cell, "Points", {180, 0}, {130, 44});
  engine::Handle<TeamPlayerLeaderboardItem> self(item);
  engine::Button* watch = Plain(*cell, "WatchButton", {330, 0}, {140, 56}, "Teams/Teams_leaderboard_watch");
  watch->onClick.AddListener([self] {
    if (auto* r = self.Get()) r->OnClickWatch();
  });
  item->watchButton = &watch->gameObject();
  // The button's own background image is kept, since the watch highlight is shown by tinting it.
  item->watchImage = watch->gameObject().GetComponent<engine::Image>();
  engine::Button* vs = Plain(*cell, "VersusButton", {470, 0}, {110, 56}, "Teams/Teams_leaderboard_vs");
  vs->onClick.AddListener([self] {
    if (auto* r = self.Get()) r->OnClickVS();
  });
  item->raceButton = &vs->gameObject();
  return cell;
}

// ---------------------------------------------------------------- the board popup

TeamLeaderboardPopup* TeamLeaderboardPopup::current() {
  for (TeamLeaderboardPopup* p : engine::FindObjectsOfType<TeamLeaderboardPopup>(false)) return p;
  return nullptr;
}

void TeamLeaderboardPopup::RegisterTemplate() { UIResources::RegisterPopup<TeamLeaderboardPopup>(&BuildBoard); }

// The tab must be stored before the download starts, because the download takes its board id from
// it and sends nothing without it. ShowTab comes first as well, since currentTab decides which
// board is loaded. The two jump buttons stay hidden until an answer tells which of them applies.
void TeamLeaderboardPopup::Init(TeamJamTab* tab) {
  if (debugButton) debugButton->SetActive(false);
  teamJamTab = tab;
  ShowTab(Tab::Teams);
  DownloadLeaderboard();
  if (goToTopButton) goToTopButton->SetActive(false);
  if (findMeButton) findMeButton->SetActive(false);
}

// Switches the section, the tab buttons and the count, but loads nothing. Both sections are
// children of the leaderboard screen, so the chosen one becomes visible only when that screen is
// active.
void TeamLeaderboardPopup::ShowTab(Tab tab) {
  currentTab = tab;
  const bool onTeams = tab == Tab::Teams;
  if (teamSection) teamSection->SetActive(onTeams);
  if (playerSection) playerSection->SetActive(!onTeams);
  if (teamsButton) teamsButton->SetSelected(onTeams);
  if (playersButton) playersButton->SetSelected(!onTeams);
  RefreshTotalCountText(false);
}

// Besides switching the screens, this rewrites the total with the stored count. A count must
// therefore be stored before the call, and a pending mark must be set after it.
void TeamLeaderboardPopup::ShowScreen(Screen shown) {
  screen = shown;
  if (loadingScreen) loadingScreen->SetActive(shown == Screen::Loading);
  if (leaderboardScreen) leaderboardScreen->SetActive(shown == Screen::Leaderboard);
  if (emptyScreen) emptyScreen->SetActive(shown == Screen::Empty);
  if (retryScreen) retryScreen->SetActive(shown == Screen::Retry);
  RefreshTotalCountText(false);
}

void TeamLeaderboardPopup::OnClickTeams() {
  ShowTab(Tab::Teams);
  DownloadLeaderboard();
}

void TeamLeaderboardPopup::OnClickPlayers() {
  ShowTab(Tab::Players);
  DownloadLeaderboard();
}

void TeamLeaderboardPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

void TeamLeaderboardPopup::RefreshTotalCountText(bool pending) {
  if (!totalText) return;
  const bool onTeams = currentTab == Tab::Teams;
  totalText->SetText(T(onTeams ? "Teams/Teams_leaderboard_teams" : "Teams/Teams_leaderboard_players") +
                     (pending ? std::string(": ???") : ": " + std::to_string(onTeams ? teamCount : playerCount)));
}

// Loads the tab that is current at the time of the call, so the tab has to be changed first.
void TeamLeaderboardPopup::DownloadLeaderboard() {
  if (currentTab == Tab::Teams)
    DownloadTeamsLeaderboard();
  else
    DownloadPlayersLeaderboard();
}

// Adds one item for the header line, so 20 records make 21 cells, while an empty board gets no
// cells and no lone header. The record vector must already be filled, because binding a cell reads
// from it.
void TeamLeaderboardPopup::FillList(engine::RecyclingList* list, int records) {
  if (!list) return;
  list->SetItemCount(records > 0 ? records + 1 : 0);
  list->SetScrollPosition(0);
}

void TeamLeaderboardPopup::DownloadTeamsLeaderboard() {
  ShowScreen(Screen::Loading);
  // Has to follow ShowScreen, which would otherwise overwrite the question marks with the old
  // count.
  RefreshTotalCountText(true);
  // Both tabs keep their request in this one member and pass the previous one in to be cancelled.
  // Without that, a slow answer for the tab just left could arrive later and replace the screen of
  // the tab now shown.
  cancelDownload = CancelableRequest::CancelAndMakeNewRequest(engine::Handle<engine::Component>(this), cancelDownload,
                                                              "TeamBoardRequest");
  if (!cancelDownload || !teamJamTab) return;
  engine::Handle<TeamLeaderboardPopup> self(this);
  const std::string board = teamJamTab->boardId();
  K::Versus::GetTeamLeaderboard::SendRequest(ZarnNet::Listener(cancelDownload.Get()), true,
                                             [board](K::Versus::GetTeamLeaderboardRequest& r) { r.boardId = board; })
      .Fail([self](const Tessolt::Value&) {
        if (auto* p = self.Get()) p->ShowScreen(Screen::Retry);
      })
      .Done([self](const std::shared_ptr<K::Versus::GetTeamLeaderboardResponse>& answer) {
        auto* p = self.Get();
        if (!p) return;
        if (!answer || answer->teams.empty()) {
          p->ShowScreen(Screen::Empty);
          return;
        }
        TeamJamTab* tab = p->teamJamTab;
        // Stored before ShowScreen at the end, which prints it. The total comes from the jam tab
        // and not from the size of the answer, which may hold only part of the teams.
        p->teamCount = tab ? static_cast<int>(tab->GetTotalTeamsCount()) : 0;
        p->teams = answer->teams;
        p->FillList(p->teamList, static_cast<int>(p->teams.size()));
        // The own-team row is put together from what the jam tab knows, so it can be shown even
        // when the team is not among the downloaded ones. Without a current team the name and logo
        // fields keep their defaults.
        TeamPoints mine;
        if (const TeamRows::Team* team = tab ? tab->GetCurrentTeam() : nullptr) {
          mine.teamId = team->teamId;
          mine.teamName = team->teamName;
          mine.teamLogo = team->teamLogo;
          mine.teamLogoBackground = team->teamLogoBackground;
          mine.teamBackgroundColor = team->teamBackgroundColor;
          mine.teamIconColor = team->teamIconColor;
        }
        const std::int64_t rank = PlayerData().teams.data.lastSeenTeamRank;
        mine.rank = mine.teamRank = rank;
        mine.points = tab ? tab->GetLocalTeamsPoints() : 0;
        p->yourTeamRecord = mine;
        if (p->yourTeam) p->yourTeam->Init(rank, mine);
        // The rank is compared with the number of downloaded teams to choose between the jump
        // buttons, so exactly one of them is shown. With 50 teams loaded, rank 12 offers the find
        // button and rank 80 the one to the top.
        const bool listed = rank <= static_cast<std::int64_t>(p->teams.size());
        if (p->findMeButton) p->findMeButton->SetActive(listed);
        if (p->goToTopButton) p->goToTopButton->SetActive(!listed);
        p->ShowScreen(Screen::Leaderboard);
      });
}

// Works in two steps: the page of scores is requested first, and only when it holds scores is the
// player's rank asked for. The list appears after the second answer, and a failed rank request
// still shows the page, with the rank as 0.
void TeamLeaderboardPopup::DownloadPlayersLeaderboard() {
  ShowScreen(Screen::Loading);
  RefreshTotalCountText(true);
  cancelDownload = CancelableRequest::CancelAndMakeNewRequest(engine::Handle<engine::Component>(this), cancelDownload,
                                                              "TeamBoardRequest");
  if (!cancelDownload || !teamJamTab) return;
  engine::Handle<TeamLeaderboardPopup> self(this);
  const std::string board = teamJamTab->boardId();
  // The rank request listens on the request that loaded the page and not on whatever
  // cancelDownload holds by then, so cancelling that download covers both steps.
  const engine::Handle<CancelableRequest> holder = cancelDownload;
  const RaceEvent* event = teamJamTab->currentEvent();
  // The rank is looked up on the boards of the event's first track. The ids are gathered now and
  // captured by value, so the later callback does not depend on the event pointer. An event
  // without tracks gives an empty list.
  const std::vector<std::string> ids = event && !event->tracks.empty()
                                           ? event->GetTrackBoardId(0).ToGlobalBoardIdStringArray()
                                           : std::vector<std::string>{};
  K::GetLeaderboard::SendRequest(ZarnNet::Listener(cancelDownload.Get()), true,
                                 [board](ZarnNet::API::GetLeaderboardRequest& r) {
                                   r.boardId = board;
                                   r.pageSize = playersPageSize;
                                   r.includeTeamPoints = true;
                                 })
      .Fail([self](const Tessolt::Value&) {
        if (auto* p = self.Get()) p->ShowScreen(Screen::Retry);
      })
      .Done([self, holder, ids](const std::shared_ptr<ZarnNet::API::GetLeaderboardResponse>& answer) {
        auto* p = self.Get();
        if (!p) return;
        if (!answer || answer->highscores.empty()) {
          p->ShowScreen(Screen::Empty);
          return;
        }
        // Copied so that both outcomes of the rank request can carry the page along after the
        // first answer is released.
        std::vector<Score> page = answer->highscores;
        K::GetLeaderboardRank::SendRequest(ZarnNet::Listener(holder.Get()), true,
                                           [ids](ZarnNet::API::GetLeaderboardRankRequest& r) { r.boardIds = ids; })
            .Fail([self, page](const Tessolt::Value&) {
              if (auto* q = self.Get()) q->ProceedWithPlayerList(page, 0);
            })
            .Done([self, page](const std::shared_ptr<ZarnNet::API::GetLeaderboardRankResponse>& ranks) {
              auto* q = self.Get();
              if (!q) return;
              std::int64_t rank = 0;
              // Only the first returned rank is used. When none comes back, the rank stays 0,
              // which is displayed as a dash, and playerCount keeps its earlier value.
              if (ranks && !ranks->ranks.empty()) {
                rank = ranks->ranks.front().rank;
                q->playerCount = static_cast<int>(ranks->ranks.front().totalPlayers);
              }
              q->ProceedWithPlayerList(page, rank);
            });
      });
}

// Common end of the player download, with or without a rank. It merges the local best into the
// page, stores the scores, fills the list and the fixed own row, and shows the board last, when
// everything it displays is in place.
void TeamLeaderboardPopup::ProceedWithPlayerList(std::vector<Score> page, std::int64_t rank) {
  TeamJamTab* tab = teamJamTab;
  const std::string me = MyUserId();
  Merged merged = MergeOwnScore(std::move(page), me, tab ? tab->yourBestTime : std::nullopt);
  // The page held a time at least as good as the local one, so the tab takes it over. This comes
  // before the own row is built, which may read the tab's best time.
  if (tab && merged.tabBestTime) tab->yourBestTime = merged.tabBestTime;
  scores = std::move(merged.scores);
  myRank = rank;
  FillList(playerList, static_cast<int>(scores.size()));
  const auto own = std::find_if(scores.begin(), scores.end(), [&](const Score& s) { return s.user.userId == me; });
  Score mine;
  if (own != scores.end()) {
    mine = *own;
  } else {
    // The player is not on the page, so the row is built from the credential and the jam tab's
    // local values. An unknown best time becomes 0.
    const auto& credential = ZarnNet::Net().credential;
    mine.user.userId = me;
    mine.user.username = credential ? credential->username : std::string();
    mine.time = tab && tab->yourBestTime ? *tab->yourBestTime : 0;
    mine.points = tab ? tab->GetLocalPlayerPoints() : 0;
  }
  yourPlayerRecord = mine;
  if (yourPlayer) yourPlayer->Init(this, mine, rank);
  const bool listed = static_cast<std::int64_t>(scores.size()) >= rank;
  if (findMeButton) findMeButton->SetActive(listed);
  if (goToTopButton) goToTopButton->SetActive(!listed);
  ShowScreen(Screen::Leaderboard);
}

// Resets the item count to its present value and then scrolls, either to the top or, with focus,
// to the player's own team or score.
void TeamLeaderboardPopup::Refresh(bool focus) {
  const bool onTeams = currentTab == Tab::Teams;
  engine::RecyclingList* list = onTeams ? teamList : playerList;
  if (!list) return;
  list->SetItemCount(list->itemCount());
  if (!focus) {
    list->SetScrollPosition(0);
    return;
  }
  // Both searches stop at the first match because the loop condition requires a negative index. If
  // there is no match, -1 goes to FocusCell, which turns a record index into the cell to jump to.
  int index = -1;
  if (onTeams) {
    for (size_t i = 0; i < teams.size() && index < 0; ++i)
      if (teams[i].isMyTeam()) index = static_cast<int>(i);
  } else {
    const std::string me = MyUserId();
    for (size_t i = 0; i < scores.size() && index < 0; ++i)
      if (!me.empty() && scores[i].user.userId == me) index = static_cast<int>(i);
  }
  list->JumpToDataIndex(FocusCell(index));
}

// Counts in cells and not records, so 0 is the header line and 1 the first record. A missing list
// also gives 0.
int TeamLeaderboardPopup::topCell() const {
  const engine::RecyclingList* list = currentTab == Tab::Teams ? teamList : playerList;
  return list ? list->firstVisible() : 0;
}

// Describes the board as plain text, one line for the state and then one for each record, such as
// "teamboard teams board total 120 top 0". Rows are listed only while the board screen is up, so
// records left from an earlier download do not appear during loading or after an error.
std::vector<std::string> TeamLeaderboardPopup::StatusLines() const {
  const char* tab = currentTab == Tab::Teams ? "teams" : "players";
  const char* shown = screen == Screen::Leaderboard ? "board"
                      : screen == Screen::Empty     ? "empty"
                      : screen == Screen::Retry     ? "retry"
                                                    : "loading";
  std::vector<std::string> lines{std::string("teamboard ") + tab + " " + shown + " total " +
                                 std::to_string(currentTab == Tab::Teams ? teamCount : playerCount) + " top " +
                                 std::to_string(topCell())};
  if (screen != Screen::Leaderboard) return lines;
  const auto timeOf = [](float t) {
    return RaceTimeUtil::FormatTime(std::optional<float>(t), "N/A", RaceTimeUtil::defaultTimeFormat);
  };
  if (currentTab == Tab::Teams) {
    if (yourTeamRecord)
      lines.push_back("yours " + Position(yourTeamRecord->rank) + " " + yourTeamRecord->teamName + " " +
                      TeamPoints::PointsToString(yourTeamRecord->points));
    for (const TeamPoints& t : teams)
      lines.push_back("team " + Position(t.rank) + " " + t.teamName + " " + TeamPoints::PointsToString(t.points));
  } else {
    // The own line uses the rank from the rank request, while the lines below number players by
    // their place in the sorted page, so the two can differ for the same player.
    if (yourPlayerRecord)
      lines.push_back("yours " + Position(myRank) + " " + yourPlayerRecord->user.username + " " +
                      timeOf(yourPlayerRecord->time));
    for (size_t i = 0; i < scores.size(); ++i)
      lines.push_back("player " + std::to_string(i + 1) + " " + scores[i].user.username + " " + timeOf(scores[i].time));
  }
  return lines;
}
