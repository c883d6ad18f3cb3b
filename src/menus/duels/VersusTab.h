#pragma once
// The duel page: the player's rank with its trophies, the next rank, a bar over every rank's
// trophy floor, the season countdown, the placement progress of a new season and the duel race
// button. Each activation reads the duel section, asks the backend for the trophies and floors
// ("keltrin/versus/gettrophies") and decides the button's state.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "foundation/time/DateTime.h"
#include "menus/duels/VersusCard.h"

namespace ZarnNet::API::Keltrin::Versus {
struct Challenge;
}

class VersusTab;
class VersusLeaderboard;
class VersusTabOfferDisplay;

namespace engine {
class Button;
class GameObject;
class Image;
class RecyclingList;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

// The trophies over every rank's floor: an arrow and a value of trophies ÷ the last floor, with a
// marker per floor made the first time.
class VersusProgressBar : public engine::Component {
 public:
  engine::RectTransform* bar = nullptr;
  engine::RectTransform* progressArrow = nullptr;
  engine::RectTransform* fill = nullptr;
  engine::Text* trophyCount = nullptr;
  engine::RectTransform* rewardTemplate = nullptr;
  int32_t trophies = 0;
  std::vector<int32_t> tierTrophiesFloor;
  bool isInitialized = false;

  // trophies ÷ the last floor, within 0 and 1; 0 without floors.
  static float ValueFor(int32_t trophies, const std::vector<int32_t>& floors);
  // Nothing without floors.
  void SetTrophyCount(int32_t trophies, const std::vector<int32_t>& floors);
  float value() const { return value_; }

 private:
  float value_ = 0;
};

// One recent duel: won or lost, the player against the opponent, the trophy change.
class VersusWinStreakMatch : public engine::Component {
 public:
  engine::GameObject* backgroundWon = nullptr;
  engine::GameObject* backgroundLost = nullptr;
  engine::GameObject* trophyIcon = nullptr;
  engine::Text* username = nullptr;
  engine::Text* opponentName = nullptr;
  engine::Text* trophyCount = nullptr;

  static VersusWinStreakMatch* Build(engine::RectTransform& parent, float height);
  void Init(int dataIndex);
};

// The player's recent duels, newest first, and the win streak.
class VersusWinStreakScroller : public engine::Component {
 public:
  static constexpr float rowHeight = 70;
  engine::RecyclingList* scroller = nullptr;
  engine::GameObject* nothingFound = nullptr;
  engine::Text* winStreak = nullptr;

  // A row's look: lost for a loss of trophies, or none without the won mark; the change's text,
  // empty for no change.
  struct Row {
    bool lost = false;
    std::string trophies;
  };
  static Row RowFor(bool won, int32_t wonOrLostTrophies);

  static VersusWinStreakScroller* Build(engine::RectTransform& parent);
  void Refresh();
  int GetNumberOfCells() const;
};

// The running duel from the menus: a new race, the running one's time left and resume.
class VersusRaceButton : public engine::Component {
 public:
  enum class State { None, Loading, PlayNew, Waiting, NoConnection, Finished };
  static constexpr const char* timeLeftTerm = "Menus/MainMenu/VersusTimeLeft";
  static constexpr const char* waitTerm = "Menus/MainMenu/VersusWait";

  engine::GameObject* playNewRoot = nullptr;
  engine::GameObject* loadingRoot = nullptr;
  engine::GameObject* waitingRoot = nullptr;
  engine::GameObject* noConnectionRoot = nullptr;
  engine::Button* playNewButton = nullptr;
  engine::Button* resumeButton = nullptr;
  engine::Text* timeLeftLabel = nullptr;
  engine::Button* forfeitButton = nullptr;
  engine::Text* trophiesLabel = nullptr;
  VersusTab* versusTab = nullptr;
  std::string timeLeftTermShown;
  // The time-left text's colour: how the player's time stands against the opponent's.
  std::string timeLeftColour = "#ffffff";
  int32_t lastSecondsLeft = 0;
  int32_t myTimeComparedToOpponent = 0;
  static constexpr float pollChallengeInterval = 2;
  bool isPollingChallenge = false;
  bool isFinishingChallenge = false;
  bool isWaitingForChallengeResponse = false;
  float pollChallengeTimer = 0;

  // The window's seconds less those since its start, rounded up in single precision; none
  // without a server time or a running duel.
  static std::optional<int32_t> SecondsLeft(bool hasServerTime, bool hasChallenge, int32_t challengeSeconds,
                                            double secondsSinceStart);

  // Negative when the player's time is earlier; a missing time comes before any time.
  static int CompareFinishTimes(std::optional<double> mine, std::optional<double> theirs);
  // "#ff0000" for a later time, "#00ff00" for an earlier one, "#ffffff" for the same.
  static const char* ColourFor(int comparison);

  void InitState();
  void UpdateTimeLeft();
  void UpdateTimeLeftBackground();
  // One poll of the opponent's challenge, or the start of finishing once the window is over.
  void SendPollChallenge();
  // One request to settle the duel on the backend; a failure waits for the next period.
  void SendFinishChallenge();
  // Asks first; giving up settles the duel as lost.
  void OnClickForfeit();
  void Forfeit();
  void OnClickRace();
  void OnClickResume();
  void OnClickRetry() { InitState(); }
  // The rewarded duel's result: the trophy change, the match result and the missions, told once.
  void GiveRewards(const ZarnNet::API::Keltrin::Versus::Challenge& mine,
                   const std::optional<ZarnNet::API::Keltrin::Versus::Challenge>& opponent);
  // Gives the rewards, then a won duel waits for its claim and any other is deleted at once.
  void SetFinishedState();
  void OnClickClaim();
  State state() const { return state_; }
  static const char* StateName(State s);

 protected:
  void Update() override;

 private:
  void Show(State s);
  void StartMatchmaking();
  void OfferBetterSledThenMatchmake();
  void DeleteAndClear();
  // Cancels the running challenge through a deleter and waits for it.
  void CancelThroughDeleter(std::optional<int64_t> botId);
  void StopPolling();
  bool isPlayingAgainstBot() const;
  // Against a bot whose runs ship with the level (no server bot id).
  bool isPlayingAgainstBundledBot() const;
  void SetRaceCount(int32_t raceCount);
  State state_ = State::None;
  // The deleter this button waits for; InitState runs again once it has gone.
  engine::Handle<engine::Component> versusDeleter_;
  bool waitsForDeleter_ = false;
  // The challenge whose rewards were given, so a claim retried later gives nothing twice.
  std::string rewardedChallengeId_;
  // The duel a deleter of this button is cancelling.
  std::string cancelledChallengeId_;
  bool isFetching_ = false;
};

class VersusTab : public engine::Component {
 public:
  static constexpr const char* seasonEndsTerm = "Menus/VersusTab/SeasonEnds";
  static constexpr const char* seasonSoonEndsTerm = "Menus/VersusTab/SeasonSoonEnds";

  engine::Text* trophyCount = nullptr;
  engine::Text* rankLabel = nullptr;
  engine::Image* rankIcon = nullptr;
  engine::GameObject* rankPanel = nullptr;
  engine::Image* rankPanelBackground = nullptr;
  engine::GameObject* nextRankRoot = nullptr;
  engine::Text* nextRankTrophyCount = nullptr;
  engine::Text* nextRankLabel = nullptr;
  engine::Image* nextRankIcon = nullptr;
  // The badges by tier; the catalogue's once it is read.
  VersusLadderIcons ladderIcons;
  VersusLadderIcons ladderBackgroundIcons;
  engine::Text* countdownText = nullptr;
  engine::GameObject* placementPanel = nullptr;
  engine::Text* placementLabel = nullptr;
  std::array<engine::Image*, 6> placementPips{};
  engine::Button* enterNewSeasonButton = nullptr;
  VersusRaceButton* raceButton = nullptr;
  VersusProgressBar* progressBar = nullptr;
  VersusLeaderboard* leaderboard = nullptr;
  VersusWinStreakScroller* winStreakScroller = nullptr;
  VersusTabOfferDisplay* displayReward = nullptr;
  std::optional<std::vector<int32_t>> tierTrophiesFloor;
  // The countdown's term and days as last shown; none once hidden for good.
  std::optional<std::pair<std::string, int32_t>> countdown;
  bool countdownHidden = false;
  int32_t shownTier = 0;
  std::optional<int32_t> nextTier;

  // Days to the season's end from `now`, halves to even; none for a text not of
  // "yyyy-MM-dd HH:mm".
  static std::optional<int32_t> SeasonDaysLeft(const std::string& endDate, const ZarnothUtils::DateTime& now);

  // The page under `parent`, inactive until shown.
  static VersusTab* Build(engine::Transform& parent);
  // The activation steps; also run again after a changed placement list.
  void Activate();
  // Stores a changed rank in the duel section (true then) and shows it.
  bool SetTrophyCount(int32_t tier, int32_t trophies);
  void DownloadTrophyCount();
  void WonOrLostTrophies(int32_t wonOrLost);
  void OnClickEnterNewSeason();
  // Opens the duel leaderboard menu.
  void OnClickLeaderboard();
  // Every rank's reward, once the floors are known.
  void OnClickShowDuelRewards();

  // "dueltab tier T trophies N next T2 bar V countdown TERM DAYS|hidden button STATE" of the tab
  // on screen ("dueltab none" without one).
  static std::string StatusLine();

 protected:
  void OnEnable() override;

 private:
  void UpdateCountdown();
  // Shows the tier's badge on `icon`; hidden when there is no picture of it.
  void ShowBadge(engine::Image* icon, int32_t tier);
  // The atlas picture `name` on `icon`, hidden when the atlas lacks it.
  void ShowPicture(engine::Image* icon, const std::string& name);
};
