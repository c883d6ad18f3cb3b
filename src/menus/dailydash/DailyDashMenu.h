#pragma once
// The daily dash menu: a panel with its title, the day's attempts left and a race button that
// races the day shown. Opening it moves the player's daily dash section to today's season
// (creating the season's progress, so a race can use an attempt); leaving it with attempts left
// on an unfinished day reminds the player in an hour.
// With a content host the day is the season's: its track name and tier, the standings against
// the day's three opponents, the state of its attempts and adverts; the race loads the day's
// downloaded level. Without one (offline) a day races the level its caller names (`ShowDay`),
// else one of the shipped levels picked by the day of the month (`DayLevelOf`); the race button
// is off without a level.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"
#include "menus/topbar/TopBarScreens.h"
#include "net/endpoints/ScoreRecords.h"
#include "progression/events/DailyDashManager.h"
#include "race/opponents/Opponent.h"
#include "ui/framework/Menu.h"

class DailyDashMode;
class DailyDashMenuPlacement;
class DailyDashRewardTemplate;
namespace engine {
class Component;
class GameObject;
class Button;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

class DailyDashMenu : public Menu<DailyDashMenu>, public TopBarInitScreen {
 public:
  static constexpr const char* raceButtonName = "DailyDashRaceButton";
  static constexpr const char* leaderboardButtonName = "LeaderboardButton";
  static constexpr const char* watchAdButtonName = "WatchAdButton";
  static constexpr const char* nextDayButtonName = "NextDayButton";
  static constexpr const char* infoButtonName = "InfoButton";
  static constexpr const char* watchReplayButtonName = "WatchReplayButton";
  static constexpr const char* adPlacement = "daily_dash_menu_reward";
  static constexpr int64_t attemptsLeftReminderMinutes = 60;

  engine::Text* attemptsText = nullptr;
  engine::Text* trackNameText = nullptr;
  engine::Text* trackTierText = nullptr;
  engine::Text* trackDateLabel = nullptr;
  engine::Text* creatorLabel = nullptr;
  engine::Text* trackExpireLabel = nullptr;
  engine::Text* nextSeasonTimerLabel = nullptr;
  // Shown instead of the race button once the day shown is over.
  engine::GameObject* nextDayRoot = nullptr;
  engine::Text* nextDayLabel = nullptr;
  // The standings: a row per rider from the template's parent, reused from show to show.
  engine::RectTransform* placementRoot = nullptr;
  std::vector<DailyDashMenuPlacement*> placementList;
  static constexpr float placementStride = 56.0f;
  engine::Button* raceButton = nullptr;
  engine::Button* leaderboardButton = nullptr;
  // The advert part, shown instead of the race button once the day's attempts are used up.
  engine::GameObject* watchAdRoot = nullptr;
  engine::Button* watchAdButton = nullptr;
  engine::Text* watchAdTimerLabel = nullptr;
  // The season's reward strip: a tile per reward but the last, which is `finalReward`.
  engine::ScrollRect* rewardScroll = nullptr;
  engine::RectTransform* rewardContentRoot = nullptr;
  std::vector<DailyDashRewardTemplate*> rewardList;
  DailyDashRewardTemplate* finalReward = nullptr;
  static constexpr float rewardTileStride = 200.0f;
  // Counts down to the next run of the timed refresh (seconds).
  float textUpdateTimer = 0;
  bool isCurrentDayExpired = false;
  bool isWaitingForAdTimer = false;
  // The day shown and its level; none until a day is shown.
  std::optional<ZarnothUtils::DateTime> shownDate;
  std::string shownLevelId;
  // The season of the day shown and the day's entry, once downloaded.
  std::optional<DailyDashSeason> displaySeason;
  std::optional<DailyDashDay> displayDay;

  // The day shown (today unless one was shown before) made current in the save section; also
  // as the menu enters.
  void Init() override;
  void BeforeEnter() override;
  // Today shown once the server's time is known; once a second the day shown again when it ended
  // or its advert pause did; the strip scrolled a frame after it was filled.
  void Update() override;
  // Re-shows the day when it ended or an advert pause ended; true when it did.
  bool UpdateTimerTexts();
  // The tiles made, reused or destroyed to match the season's rewards and set from the day's
  // progress.
  void UpdateRewards();
  // The strip's reward in focus: the one the shown day unlocked when it is completed, else the
  // next one to unlock.
  static int32_t CurrentRewardIndex(int32_t completedDays, bool shownDayCompleted);
  // The strip's horizontal position (0 left .. 1 right) that brings the current reward into view,
  // `tiles` template tiles (the final one not counted) filling `contentWidth`.
  static float RewardScrollPosition(int32_t tiles, float viewportWidth, float contentWidth, int32_t current);
  std::string localizedTitle() const override;
  // The day of `date` with the level `levelId`: its season made current (saved), the attempts
  // shown.
  void ShowDay(const ZarnothUtils::DateTime& date, const std::string& levelId);
  // Races the day shown as the race button does: the level's data, its first three runs as the
  // opponents, the daily dash loading screen, the mode. Resolves with the mode once it can be
  // entered; rejects with a text (an error popup shown, the menus back) when the level does not
  // load, the mode does not start, or no attempt is left. The loads run on `host` (the menu
  // when none).
  Tessolt::Promise<DailyDashMode*> StartRace(engine::Component* host = nullptr) { return Launch(host, false, {}); }
  // A run put before the day's three opponents when watching, fetched once the menus are away:
  // resolves with it, or rejects with a text; `required` (a leaderboard row's) gives up the
  // watch on failure, else the three race alone.
  struct ExtraRun {
    std::function<Tessolt::Promise<OpponentRef>(const engine::Handle<engine::Component>&)> fetch;
    bool required = false;
  };
  // The day watched: the player's own best run first when signed in with a time, then the
  // day's three opponents.
  Tessolt::Promise<DailyDashMode*> OnClickWatchReplay();
  // A leaderboard row's run watched before the day's three opponents.
  Tessolt::Promise<DailyDashMode*> OnClickWatchOpponentRace(const ZarnNet::API::LeaderboardScore& score);
  void BeforeLeave() override;
  // An advert for more attempts: a ready rewarded advert (not from the daily pool), else the
  // server's time; either counts a watched advert on the day, saved, and the day is shown again.
  void OnClickWatchAd();
  // The leaderboard of the day shown, around the player's best time of the day.
  void OpenLeaderboard();
  // Once the day shown is over: on to the clock's day (its group from the day before), unless a
  // new season would leave rewards of the old one unclaimed.
  void OnClickNextDay();
  // The rules, as an alert.
  void OnClickInfo();
  // The rows made or hidden to match the standings.
  void UpdatePlacements();
  // The rewards of the date's season record that are unlocked and not claimed, of `rewards`.
  static int32_t UnclaimedRewards(const ZarnothUtils::DateTime& date, size_t rewards);
  // The day's board id, "dailydash-" and the day key; empty without a day shown.
  std::string boardId() const;

  // The harness: "dailydash DATE state loading|playable|finished attempts N ad
  // hidden|enabled|waiting|none track NAME tier all|T group G rewards R current C" of the open
  // menu ("dailydash none" without one); the standings as "standing P NAME M:SS.fff".
  static std::string StatusLine();
  static std::vector<std::string> StandingLines();
  // The standings of the day shown, timeless entries first, then by time.
  struct Standing {
    std::string name;
    std::optional<float> time;
    bool me = false;
  };
  std::vector<Standing> Standings() const;

  // The day's season record of a date: its first day and the day itself with the level's meta.
  static DailyDashSeason SeasonOf(const ZarnothUtils::DateTime& date);
  // The shipped level of a day: the (day - 1)-th of the bundled levels by id, wrapping; empty
  // when none is loaded.
  static std::string DayLevelOf(const ZarnothUtils::DateTime& date);
  // Moves the section to the date's season and saves it.
  static void PrepareSeason(const ZarnothUtils::DateTime& date);

 private:
  bool scrollPending_ = false;
  int32_t currentReward_ = 0;
  void Refresh();
  void ShowLabels();
  Tessolt::Promise<DailyDashMode*> Launch(engine::Component* host, bool watching, ExtraRun extra);
  void ShowIntroductionIfNeeded();
  void LoadSeason();
  void FailAndClose(const std::string& message);
};

void RegisterDailyDashMenu();
