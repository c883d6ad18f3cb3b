// The daily dash mode's day: an attempt used as each race starts (the race id counting it), no
// restart once none is left or without the day's record, none used while watching or
// recording; how many opponents race; the group's three named opponents; the reminders a finish leaves.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "foundation/files/GamePaths.h"
#include "level/LevelData.h"
#include "level/LevelMeta.h"
#include "platform/PlatformServices.h"
#include "platform/notifications/LocalNotification.h"
#include "platform/notifications/Notifications.h"
#include "progression/events/DailyDashManager.h"
#include "race/core/hud/HUD.h"
#include "race/core/hud/HUDCallLog.h"
#include "race/modes/DailyDashMode.h"
#include "shared/FreshPlatform.h"
#include "shared/FreshUserData.h"
#include "shared/MenuStack.h"
#include "shared/RaceFixture.h"
#include "shared/TempDir.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/nations/UserNation.h"
#include "userdata/sections/DailyDash.h"

namespace {

using platform::Notifications;
using ZarnothUtils::DateTime;

// One hour in DateTime ticks of 100 ns: 3600 s times 10'000'000 ticks.
constexpr int64_t kHour = 36'000'000'000;

// Sets up a daily dash race on a flat track whose day has a saved record. The mode and the
// player's data are tied only by the date: the mode's day and the season created in SetUp must
// name the same one, or a start finds no record to count in.
class DailyDashModeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { racetest::UseSourceSled(); }
  void SetUp() override {
    engine::Engine::Reset();
    HUDCallLog::Start();
    menutest::RegisterInterface();
    GamePaths::RefreshFixed();
    glimra::testkit::FreshUserData();
    // The record has to exist before a race starts: the attempts are counted in it, and day()
    // follows the lookup without a check.
    PlayerData().dailyDash.data.CreateAndMoveToSeason(date);
    const auto race = racetest::MakeRace<DailyDashMode>(std::make_unique<racetest::FlatTrack>());
    mode = race.mode;
    auto meta = std::make_shared<LevelMeta>();
    // This id is the first part of the race ids the tests expect, as in forest_loop_1.
    meta->id = "forest_loop";
    meta->name = "Forest Loop";
    mode->levelData = std::make_shared<LevelData>(meta);
    // Ties the mode to the record created above. The test of a day without a record changes just
    // this date.
    mode->dailyDashDay.date = date;
    mode->dailyDashDay.levelMeta = meta;
    mode->dailyDashSeason.date = DateTime(2024, 2, 1);
    HUD::instance()->ShowGame(mode);
  }
  void TearDown() override {
    engine::Engine::Reset();
    HUDCallLog::Stop();
    glimra::testkit::FreshUserData();
    GamePaths::RefreshFixed();
  }
  // Looks the record up anew on each call, so it shows what the mode has written since. Both
  // lookups are dereferenced unchecked: use it only while the fixture's date has its season and
  // day.
  const ZarnNet::Glimra::UserData::DailyDash::Day& day() {
    return *PlayerData().dailyDash.data.GetSeasonProgress(date)->GetDay(date);
  }

  const DateTime date{2024, 2, 10};
  DailyDashMode* mode = nullptr;
};

TEST_F(DailyDashModeTest, EachRaceStartUsesOneAttemptCountedInTheRaceId) {
  ASSERT_EQ(day().remainingAttempts(), 3);
  // Uses no attempt itself: the first start below still goes from 3 left to 2.
  mode->UpdateDailyDashAttempts();
  EXPECT_TRUE(mode->canRestart());
  struct Start {
    std::string raceId;
    int left;
    bool canRestart;
  };
  // The number in the id is the count of attempts used, this start included: the first start makes
  // 1 used and 2 left, so forest_loop_1. The third start still gets its own race and id, but with
  // 0 left it cannot be restarted.
  const Start starts[] = {{"forest_loop_1", 2, true}, {"forest_loop_2", 1, true}, {"forest_loop_3", 0, false}};
  for (const Start& s : starts) {
    mode->OnStartRace();
    EXPECT_EQ(mode->raceId(), s.raceId);
    EXPECT_EQ(mode->dailyDashAttemptsLeft(), s.left) << s.raceId;
    EXPECT_EQ(mode->canRestart(), s.canRestart) << s.raceId;
  }
  EXPECT_EQ(day().attemptsUsed, 3);
}

// Both starts run on the same mode, one flag at a time, so the zero at the end covers each of
// them. A recording also takes a fixed ending in its race id in place of a count.
TEST_F(DailyDashModeTest, WatchingAndRecordingUseNoAttempt) {
  mode->isWatchingReplay = true;
  mode->OnStartRace();
  EXPECT_TRUE(mode->canRestart());
  mode->isWatchingReplay = false;
  mode->isRecordingTrackReplay = true;
  mode->OnStartRace();
  EXPECT_EQ(mode->raceId(), "forest_loop_recording");
  EXPECT_TRUE(mode->canRestart());
  EXPECT_EQ(day().attemptsUsed, 0);
}

TEST_F(DailyDashModeTest, ADayOutsideTheSavedSeasonsHasNoAttemptsAndNoRestart) {
  // November 2023 lies outside the season of February 2024 that SetUp creates. The missing record
  // must stay distinct from a day that is used up: the attempts left are nullopt, not 0, while the
  // race id falls back to a count of 0.
  mode->dailyDashDay.date = DateTime(2023, 11, 3);
  mode->OnStartRace();
  EXPECT_EQ(mode->dailyDashAttemptsLeft(), std::nullopt);
  EXPECT_FALSE(mode->canRestart());
  EXPECT_EQ(mode->raceId(), "forest_loop_0");
}

// The count passes through unchanged up to four and is cut there, so 5 given means 4 raced.
TEST(DailyDashOpponents, AtMostFourRaceAndNoneOfNone) {
  const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {5, 4}};
  for (const auto& [given, raced] : cases) EXPECT_EQ(DailyDashMode::RacedOpponentCount(given), raced) << given;
}

// Reads a whole file as raw bytes. A file that cannot be opened gives an empty vector, not an
// error, so the caller has to check what is made of it.
std::vector<uint8_t> SourceData(const std::string& name) {
  std::ifstream in(std::string(GLIMRA_SOURCE_DATA_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Group g takes three neighbouring runs from index g - 1: group 1 the runs 0 to 2, group 4 the
// runs 3 to 5. Six runs are therefore just enough for group 4.
TEST(DailyDashOpponents, TheGroupRacesCopiesOfItsThreeRunsNamedInTurn) {
  // Opponents get a nation when made.
  ASSERT_TRUE(UserNation::BuildTable(SourceData("Nations.csv"), SourceData("Regions.csv")));
  LevelData level(std::make_shared<LevelMeta>());
  // Run i finishes in 40 + i seconds, so the finish time alone tells which run an opponent was
  // given.
  for (float t : {40.0f, 41.0f, 42.0f, 43.0f, 44.0f, 45.0f}) {
    auto run = std::make_shared<Replay>();
    run->header.finishTime = t;
    level.replays.push_back(run);
  }
  const char* names[] = {"Sasquatch", "Yeti", "Wendigo"};
  for (int group : {1, 2, 4}) {
    const auto opponents = DailyDashMode::GetOpponents(level, group);
    ASSERT_EQ(opponents.size(), 3u) << group;
    for (size_t i = 0; i < opponents.size(); ++i) {
      // For group 2 and the second opponent this is (2 - 1) + 1 = 2, the run of 42 s. The names
      // follow i and not the run, so they come in the same order in every group tried.
      const size_t run = static_cast<size_t>(group - 1) + i;
      EXPECT_FLOAT_EQ(opponents[i]->replay->header.finishTime, 40.0f + static_cast<float>(run)) << group;
      EXPECT_EQ(opponents[i]->user->username, names[i]) << group;
      // Compares the pointers: the times above are equal by design, and only a separate object
      // keeps changes to an opponent's replay out of the level.
      EXPECT_NE(opponents[i]->replay.get(), level.replays[run].get()) << "the level's own run would be dressed";
    }
  }
  // The nations table is shared state, not the level's, so it is dropped here rather than left for
  // later tests.
  UserNation::Unload();
}

// The two strings are hashed as one run of bytes with no separator: "foo" and "bar" give the hash
// of "foobar". With no bytes at all the result is the 32-bit FNV offset basis. A changed seed
// would change what is drawn from it for the same day and level.
TEST(DailyDashLooks, TheSeedIsFnv1aOfTheDayKeyThenTheLevelName) {
  EXPECT_EQ(DailyDashManager::LooksSeed("", ""), 0x811c9dc5u);
  EXPECT_EQ(DailyDashManager::LooksSeed("", "a"), 0xe40c292cu);
  EXPECT_EQ(DailyDashManager::LooksSeed("foo", "bar"), 0xbf9cf968u);
  DailyDashDay day;
  day.date = DateTime(2024, 2, 9);
  // Month and day are padded to two digits. The key goes into the seed, so its exact spelling
  // matters.
  EXPECT_EQ(day.key(), "dd-day-2024-02-09");
}

// Gives the notifications a clock the test can set and a data folder of their own.
class DailyDashReminders : public ::testing::Test {
 protected:
  DailyDashReminders() {
    engine::Application::SetPersistentDataPath(dir.string());
    // The lambda captures the fixture and reads now at each call, so assigning to now moves the
    // local time at once.
    platform::PlatformServices::Edit([this](auto& s) { s.localNow = [this] { return now; }; });
    glimra::testkit::FreshPlatform();
    Notifications::Init();
  }
  ~DailyDashReminders() override { glimra::testkit::FreshPlatform(); }
  testkit::TempDir dir;
  int64_t now = DateTime(2030, 5, 1, 12, 0, 0).Ticks();
};

// The argument is the place of the finish counted from 0: 2 and 1 are no wins, 0 is.
TEST_F(DailyDashReminders, TheNextRoundIsRemindedOnceAndAWinDropsTheAttemptsReminder) {
  DailyDashMode::UpdateReminders(2);
  const auto first = Notifications::TryGetNotification(DailyDashMode::newRoundNotificationId);
  ASSERT_TRUE(first);
  // Due a full day after the finish, here noon on 2 May, not at the next midnight.
  EXPECT_EQ(first->localTime, now + 24 * kHour);
  EXPECT_EQ(first->intent, "dailyDash");
  // Scheduled by hand, so that the calls below can show which finish removes it.
  Notifications::Schedule(DailyDashMode::attemptsLeftNotificationId, now + kHour, "left", "dailyDash");

  // Half an hour on, the attempts reminder is still half an hour ahead, so it cannot have lapsed
  // by itself. A next round reminder scheduled anew would now be due 30 minutes later, and the
  // comparison with the first one would fail.
  now += kHour / 2;
  DailyDashMode::UpdateReminders(1);
  EXPECT_EQ(Notifications::TryGetNotification(DailyDashMode::newRoundNotificationId), first);
  EXPECT_TRUE(Notifications::HaveScheduledNotification(DailyDashMode::attemptsLeftNotificationId));

  // The win cancels one reminder only; the one for the next round keeps its first time.
  DailyDashMode::UpdateReminders(0);
  EXPECT_FALSE(Notifications::HaveScheduledNotification(DailyDashMode::attemptsLeftNotificationId));
  EXPECT_EQ(Notifications::TryGetNotification(DailyDashMode::newRoundNotificationId), first);
}

}  // namespace
