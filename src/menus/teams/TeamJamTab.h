#pragma once
// The team menu's team jam tab: the running jam (name, track, time left, the team's points and
// rank with its trend, the player's best time, the members' times on the jam's first track) or,
// between jams, the next one's start. It starts jam races on a team ticket (entering the event
// first, offering the right sled tier), watches members' runs, and opens the team board and the
// jam rewards.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "foundation/time/DateTime.h"
#include "menus/teams/TeamLists.h"
#include "net/endpoints/ScoreRecords.h"
#include "userdata/RaceEvent.h"

class LevelMeta;
class TeamMenu;
class TeamJamTab;
class NormalizedButton;
namespace engine {
class Image;
class RecyclingList;
}  // namespace engine

// One standings row of the jam tab: a member and the member's score on the jam board, if any.
struct TeamJamMember {
  TeamRows::Member member;
  std::optional<ZarnNet::API::LeaderboardScore> score;
  std::optional<float> time() const { return score ? std::optional<float>(score->time) : std::nullopt; }
  std::int64_t points() const { return score ? score->points : 0; }
};

class TeamJamMemberItem : public engine::Component {
 public:
  engine::Text* positionText = nullptr;
  engine::Text* nameText = nullptr;
  engine::Text* timeText = nullptr;
  engine::Text* pointsText = nullptr;
  engine::GameObject* watchButton = nullptr;
  engine::GameObject* raceButton = nullptr;
  TeamJamTab* tab = nullptr;
  TeamJamMember row;

  void Init(TeamJamTab* owner, int position, const TeamJamMember& shown);
  void OnClickWatch();
  void OnClickRace();
  void OnClickInspect();
  static engine::RectTransform* Make(engine::RectTransform& content, float height);
};

// The jam tab's standings; the rows are the tab's, kept by reference; a reload keeps the scroll.
class TeamJamMemberList : public engine::Component {
 public:
  engine::RecyclingList* list = nullptr;
  const std::vector<TeamJamMember>* rows = nullptr;
  TeamJamTab* tab = nullptr;
  float rowHeight = 80;

  void Init(TeamJamTab* owner, const std::vector<TeamJamMember>& records);
  int GetNumberOfCells() const { return rows ? static_cast<int>(rows->size()) : 0; }
  static TeamJamMemberList* Make(engine::RectTransform& parent, const widgets::BoxDef& at);
};

class TeamJamTab : public engine::Component {
 public:
  using Score = ZarnNet::API::LeaderboardScore;
  using Member = TeamRows::Member;
  enum class Screen { Loading, Event, Retry };
  static constexpr double freshDownloadSeconds = 30;
  static constexpr const char* noBestTimeText = "--:--:--.---";

  // The member board of an answer: scores by time (faster first, a stable sort), each the row of
  // the first member of its user id (others skipped), then the members without a score in member
  // order; the signed-in player's score when there is one.
  struct Board {
    std::vector<TeamJamMember> rows;
    std::optional<Score> mine;
  };
  static Board BuildBoard(std::vector<Score> scores, const std::vector<Member>& members, const std::string& myUserId);
  // The stored trend after an answer's rank: none when unchanged, else 0 unranked, +1 from unranked
  // or better, -1 worse.
  static std::optional<int> TrendAfter(std::int64_t lastSeenRank, std::int64_t newRank);
  // "#7", "-" for 0.
  static std::string RankText(std::int64_t rank);
  // The best time as race time, "--:--:--.---" without one.
  static std::string BestTimeText(std::optional<float> time);
  // The first entry shows what a download at most 30 s old left; any other entry downloads again.
  static bool ShowsWithoutDownload(bool didEnter, bool downloaded, double secondsSinceDownload);
  // The jam began after the player last used a ticket: the tickets refill to five.
  static bool RefillsOnShow(const ZarnothUtils::DateTime& lastUsedTicketUtc, const ZarnothUtils::DateTime& jamStart);
  static bool IsRewardClaimable(bool ended, bool hasScore, bool claimed, bool prizeHasReward);

  TeamMenu* teamMenu = nullptr;
  std::optional<float> yourBestTime;
  std::shared_ptr<LevelMeta> levelMeta;
  BoardRank globalRank;
  std::vector<TeamJamMember> leaderboard;
  std::optional<Score> myScore;
  std::int64_t teamRank = 0, teamsCount = 0;
  std::int64_t localTeamsPoints = 0, localPlayerPoints = 0;
  float lastUpdateTimeLeft = 0;
  bool reloadYourBestTime = true;
  bool wasEventEnded = false, wasNextEventStarted = false, didEnter = false;
  std::optional<double> lastDownloadEventDataTime;  // real seconds since start
  Screen screen = Screen::Loading;
  // Opens the team board once the current jam is shown (the developer menu's "Board").
  bool openBoardWhenShown = false;

  engine::GameObject* loadingScreen = nullptr;
  engine::GameObject* eventScreen = nullptr;
  engine::GameObject* retryScreen = nullptr;
  engine::Text* jamNameText = nullptr;
  engine::Text* trackNameText = nullptr;
  // The jam's track environment's picture behind the tab, hidden until a track's metadata is known.
  engine::Image* backgroundImage = nullptr;
  engine::Text* timeLeftText = nullptr;
  engine::Text* timeLeftDescription = nullptr;
  engine::Text* rankText = nullptr;
  engine::GameObject* upArrow = nullptr;
  engine::GameObject* downArrow = nullptr;
  engine::Text* totalPointsText = nullptr;
  engine::Text* bestTimeText = nullptr;
  TeamJamMemberList* memberList = nullptr;
  NormalizedButton* raceButton = nullptr;
  NormalizedButton* continueButton = nullptr;
  engine::GameObject* endTimePanel = nullptr;
  engine::GameObject* notAvailablePanel = nullptr;
  engine::GameObject* previousResultsPanel = nullptr;
  engine::GameObject* rewardIcon = nullptr;
  engine::GameObject* nextTrackLoading = nullptr;

  const RaceEvent* currentEvent() const;
  const RaceEvent* nextEvent() const;
  std::string boardId() const;
  bool hasEventEnded() const;
  const std::vector<Member>* members() const;
  const TeamRows::Team* GetCurrentTeam() const;
  std::int64_t GetLocalTeamsPoints() const { return localTeamsPoints; }
  std::int64_t GetLocalPlayerPoints() const { return localPlayerPoints; }
  std::int64_t GetTotalTeamsCount() const { return teamsCount; }

  void OnEnter();
  void DownloadEventData();
  void Race(std::optional<Score> opponent, bool spendTicket);
  void Watch(const std::vector<Score>& scores);
  void ClearYourBestTime(bool removeFromHighscoreManager);
  void UpdateRewardStatus(const RaceEvent* event);
  void OnClickRace();
  void OnClickLeaderboard();
  void OnClickRewards();
  void OnClickRetry();
  void OnClickContinue();
  void ShowScreen(Screen shown);

  // "jam loading|event|retry points P rank R arrow up|down|none", then "member NAME TIME" a row, then
  // "jambackground SPRITE|none".
  std::vector<std::string> StatusLines() const;
  static TeamJamTab* Make(engine::RectTransform& group, TeamMenu* owner);

 protected:
  void Update() override;

 private:
  void DownloadJamData(const RaceEvent& event);
  void DownloadMemberBoard(const RaceEvent& event, std::shared_ptr<int> pending, std::shared_ptr<bool> failed);
  void JamDataStepDone(const std::shared_ptr<int>& pending, const std::shared_ptr<bool>& failed, bool ok);
  void ShowCurrentEvent();
  void ShowNextEvent();
  void ShowBackground(const LevelMeta& meta);
  void LoadNextTrackBackground(const RaceEvent* event);
  void UpdateTimeLeft();
  void ApplyTrend(std::int64_t newRank);
  void RedrawBestTime();
  void ChooseSledAndStart(const RaceEvent& event, std::optional<Score> opponent, bool spendTicket);
  void Start(const RaceEvent& event, std::optional<Score> opponent, bool spendTicket);
  void OfferMoreTickets(std::optional<Score> opponent);
  std::vector<std::string> memberLines_;
  float secondTimer_ = 0;
  bool hadNextStarted_ = false;
};
