#pragma once
// The team jam tab's popups: the jam rewards by rank range (its filling is switched off in this
// build, so it shows its template; the claim sends the finish and pays the team's prize), and the
// jam's two boards, teams by points and players by time, each with the player's own row pinned.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "menus/teams/TeamLists.h"
#include "net/CancelableRequest.h"
#include "net/endpoints/ScoreRecords.h"
#include "progression/events/RaceEventPrizes.h"
#include "ui/framework/Popup.h"
#include "userdata/RaceEvent.h"

class TeamJamTab;
class TeamLogo;
class TeamMenuTabButton;
class TeamLeaderboardPopup;
namespace engine {
class RecyclingList;
}  // namespace engine
namespace ZarnNet::API::Keltrin::Versus {
struct TeamPoints;
}  // namespace ZarnNet::API::Keltrin::Versus

class TeamRewardsPopup : public Popup<TeamRewardsPopup> {
 public:
  enum class Screen { Reward, Loading, Empty };
  std::optional<RaceEvent> raceEvent;
  TeamJamTab* teamJamTab = nullptr;
  std::int64_t teamRank = 0, teamsCount = 0;
  std::vector<MergedEventPrize> prizes;
  MergedEventPrize myPrize;
  bool debug = false;
  engine::GameObject* rewardScreen = nullptr;
  engine::GameObject* loadingScreen = nullptr;
  engine::GameObject* emptyScreen = nullptr;

  void Init(TeamJamTab* tab, const TeamRows::Team& team, const RaceEvent& event, std::int64_t rank, std::int64_t count,
            bool didPlay);
  void ShowScreen(Screen shown);
  int GetNumberOfCells() const { return static_cast<int>(prizes.size()); }
  void OnClickClaim();
  void OnToggleDebug(bool) {}
  void OnClickBackButton() override;
  static TeamRewardsPopup* current();
  static void RegisterTemplate();
};

// A team board row: position, logo, name and points.
class TeamLeaderboardItem : public engine::Component {
 public:
  engine::Text* positionText = nullptr;
  engine::Text* nameText = nullptr;
  engine::Text* pointsText = nullptr;
  TeamLogo* logo = nullptr;
  engine::GameObject* ownTeamFrame = nullptr;

  void Init(std::int64_t position, const ZarnNet::API::Keltrin::Versus::TeamPoints& team);
  static engine::RectTransform* Make(engine::RectTransform& parent, const widgets::BoxDef& at);
};

// A player board row: position, name, time, points, and watch and race buttons while the jam runs.
class TeamPlayerLeaderboardItem : public engine::Component {
 public:
  using Score = ZarnNet::API::LeaderboardScore;
  engine::Text* positionText = nullptr;
  engine::Text* nameText = nullptr;
  engine::Text* timeText = nullptr;
  engine::Text* pointsText = nullptr;
  engine::GameObject* watchButton = nullptr;
  engine::Image* watchImage = nullptr;
  engine::GameObject* raceButton = nullptr;
  engine::GameObject* removeScoreButton = nullptr;
  engine::GameObject* ownPlayerFrame = nullptr;
  engine::Color highlightedButtonColor{1, 0.8f, 0.2f, 1};
  TeamLeaderboardPopup* popup = nullptr;
  Score score;

  void Init(TeamLeaderboardPopup* owner, const Score& shown, std::int64_t rank);
  void RefreshWatchHighlight();
  void OnClickWatch();
  void OnClickVS();
  static engine::RectTransform* Make(engine::RectTransform& parent, const widgets::BoxDef& at);
};

class TeamLeaderboardPopup : public Popup<TeamLeaderboardPopup> {
 public:
  using Score = ZarnNet::API::LeaderboardScore;
  using TeamPoints = ZarnNet::API::Keltrin::Versus::TeamPoints;
  enum class Tab { Teams = 0, Players = 1 };
  enum class Screen { Loading, Leaderboard, Empty, Retry };
  static constexpr int maxWatched = 5;
  static constexpr int playersPageSize = 100;

  // The players' page with the player's local best merged into the first own row (the faster of
  // the two wins; a slower local time is taken over by the tab), sorted by time and, for equal
  // times, by user id.
  struct Merged {
    std::vector<Score> scores;
    std::optional<float> tabBestTime;
  };
  static Merged MergeOwnScore(std::vector<Score> scores, const std::string& myUserId, std::optional<float> localBest);
  // The cell at the top once the list is scrolled to the own record at `index` (-1: none): the
  // header is cell 0, so the own row is the third.
  static int FocusCell(int index) { return std::max(index - 1, 0); }
  // A watch tap with `touches` fingers down: the runs to watch now, if any; the selection changes.
  static std::optional<std::vector<Score>> TapWatch(std::vector<Score>& selection, const Score& score, int touches);
  static bool SameScore(const Score& a, const Score& b);

  TeamJamTab* teamJamTab = nullptr;
  Tab currentTab = Tab::Teams;
  Screen screen = Screen::Loading;
  int teamCount = 0, playerCount = 0;
  std::int64_t myRank = 0;
  std::vector<TeamPoints> teams;
  std::vector<Score> scores;
  std::vector<Score> selectedScores;
  bool showDebug = false;
  std::optional<TeamPoints> yourTeamRecord;
  std::optional<Score> yourPlayerRecord;
  engine::Handle<CancelableRequest> cancelDownload;
  TeamMenuTabButton* teamsButton = nullptr;
  TeamMenuTabButton* playersButton = nullptr;
  engine::RecyclingList* teamList = nullptr;
  engine::RecyclingList* playerList = nullptr;
  TeamLeaderboardItem* yourTeam = nullptr;
  TeamPlayerLeaderboardItem* yourPlayer = nullptr;
  engine::GameObject* teamSection = nullptr;
  engine::GameObject* playerSection = nullptr;
  engine::GameObject* loadingScreen = nullptr;
  engine::GameObject* leaderboardScreen = nullptr;
  engine::GameObject* emptyScreen = nullptr;
  engine::GameObject* retryScreen = nullptr;
  engine::GameObject* debugButton = nullptr;
  engine::GameObject* goToTopButton = nullptr;
  engine::GameObject* findMeButton = nullptr;
  engine::Text* totalText = nullptr;

  void Init(TeamJamTab* tab);
  void ShowTab(Tab tab);
  void ShowScreen(Screen shown);
  void OnClickTeams();
  void OnClickPlayers();
  void DownloadLeaderboard();
  void OnClickRetry() { DownloadLeaderboard(); }
  void OnClickGoToTop() { Refresh(false); }
  void OnClickFindMyTeam() { Refresh(true); }
  void Refresh(bool focus);
  void RefreshTotalCountText(bool pending);
  void OnClickBackButton() override;
  // The top cell of the shown list (harnesses).
  int topCell() const;

  // "teamboard teams|players loading|board|empty|retry total N", then the pinned row
  // ("yours ...") and a line a record ("team RANK NAME POINTS" or "player RANK NAME TIME").
  std::vector<std::string> StatusLines() const;
  static TeamLeaderboardPopup* current();
  static void RegisterTemplate();

 private:
  void DownloadTeamsLeaderboard();
  void DownloadPlayersLeaderboard();
  void ProceedWithPlayerList(std::vector<Score> page, std::int64_t rank);
  void FillList(engine::RecyclingList* list, int records);
};
