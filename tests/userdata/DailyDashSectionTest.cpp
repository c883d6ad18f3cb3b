// The daily dash section: month-long seasons, purging old ones, moving to a day (and the reset
// of a day with no attempt), the ad-free rule, adverts and attempts with the remote values, and
// a season stored with fewer days than its month.
#include "ProgressFixture.h"

#include "userdata/sections/DailyDash.h"
#include "userdata/MyUserData.h"

namespace UD = ZarnNet::Glimra::UserData;
using ZarnothUtils::DateTime;
using Day = UD::DailyDash::Day;

namespace {

// Fixture that pins the daily dash clock to 10 February 2024, 09:00, before the sections load, so
// season keys, the active day and attempt times come out the same on every run. The tests work on
// the live section inside PlayerData(), so each step sees what the step before it left there.
class DailyDashSection : public udtest::ProgressTest {
 protected:
  void SetUp() override {
    ProgressTest::SetUp();
    UD::DailyDashClock::SetFixedNow(DateTime(2024, 2, 10, 9, 0, 0));
    ASSERT_TRUE(LoadAll());
  }
  void TearDown() override {
    // The fixed time is static state of the clock, so it is cleared here; otherwise it would carry
    // over into tests that run later in the same process.
    UD::DailyDashClock::SetFixedNow(std::nullopt);
    ProgressTest::TearDown();
  }
  static UD::DailyDash& dash() { return PlayerData().dailyDash.data; }
  static void AdFree(bool exempt) {
    // The answer is captured by value, so the stored function stays valid after this call returns.
    UserDataServices::Edit([exempt](auto& s) { s.isFreeFromAds = [exempt] { return exempt; }; });
  }
};

}  // namespace

TEST_F(DailyDashSection, ASeasonHasADayPerCalendarDay) {
  // Covers a leap February, a plain February, a month entered on its last day and the month that
  // ends the year.
  const std::pair<DateTime, size_t> months[] = {{DateTime(2024, 2, 10), 29},
                                                {DateTime(2023, 2, 10), 28},
                                                {DateTime(2024, 4, 30), 30},
                                                {DateTime(2024, 12, 1), 31}};
  for (const auto& [date, days] : months) {
    const auto& season = dash().CreateSeasonProgress(date);
    ASSERT_EQ(season.days.size(), days) << date.ToRoundTripString();
    EXPECT_EQ(season.days.back().date, DateTime(date.Year(), date.Month(), static_cast<int>(days)));
    // Creating a season just lays out its days with placement 0; the 4 of a day ready to play
    // comes from the reset when the player moves to it.
    EXPECT_EQ(season.days.front().bestPlacement, 0) << "not reset yet";
  }
  // Lookup goes by year and month: the 1st finds the season that was created from the 10th.
  EXPECT_TRUE(dash().GetSeasonProgress(DateTime(2024, 2, 1)));
  EXPECT_EQ(UD::DailyDash::SeasonKey(DateTime(2024, 2, 10)), "dd-season-2024-02");
  EXPECT_FALSE(dash().GetSeasonProgress(DateTime(2025, 2, 1)));
  EXPECT_FALSE(dash().GetDayProgress(DateTime(2025, 2, 1))) << "no season, no day";
}

TEST_F(DailyDashSection, SeasonsSixMonthsOldArePurgedAndLaterOnesNever) {
  for (const DateTime& d : {DateTime(2023, 9, 5), DateTime(2023, 10, 5), DateTime(2024, 3, 1), DateTime(2024, 7, 1)})
    dash().CreateSeasonProgress(d);
  // Ages count from currentDate, not from the fixed clock. From March 2024, September 2023 lies
  // six months back and goes; from the clock's February it would be five months back and stay.
  dash().currentDate = DateTime(2024, 3, 15);
  dash().PurgeSeasons();
  EXPECT_FALSE(dash().GetSeasonProgress(DateTime(2023, 9, 1))) << "six months back";
  EXPECT_TRUE(dash().GetSeasonProgress(DateTime(2023, 10, 1))) << "five months back";
  EXPECT_TRUE(dash().GetSeasonProgress(DateTime(2024, 3, 1)));
  EXPECT_TRUE(dash().GetSeasonProgress(DateTime(2024, 7, 1))) << "after the current date";
}

TEST_F(DailyDashSection, MovingResetsOnlyADayWithoutAnAttempt) {
  int dots = 0;
  UserDataServices::Edit([&dots](auto& s) { s.updateDailyDashNotification = [&dots] { ++dots; }; });
  const DateTime today(2024, 2, 10);
  auto& season = dash().CreateAndMoveToSeason(today);
  EXPECT_EQ(dash().currentDate, today);
  EXPECT_EQ(dots, 1);
  // This pointer is read again after later moves, so a move has to reset the day in place and
  // leave the season's day list where it is.
  Day* day = dash().GetDayProgress(today);
  ASSERT_TRUE(day);
  EXPECT_EQ(day->bestPlacement, 4);
  EXPECT_EQ(day->group, 4);
  EXPECT_EQ(day->attemptsGained, 3);
  // Index 10 is 11 February, because day 1 sits at index 0.
  EXPECT_EQ(season.days[10].bestPlacement, 0) << "other days wait for their own move";

  // Untouched by an attempt, a day is reset on every move (whatever else it holds).
  day->bestTime = 33.0f;
  day->group = 2;
  // attemptsUsed is still 0, so this second move resets the day again: bestTime goes from 33 to 0
  // and group from 2 back to 4.
  dash().CreateAndMoveToSeason(today);
  EXPECT_FLOAT_EQ(day->bestTime, 0.0f);
  EXPECT_EQ(day->group, 4);

  // Raises attemptsUsed to 1, which is what protects the day from the next reset.
  day->ConsumeAttempt();
  day->bestPlacement = 2;
  dash().CreateAndMoveToSeason(today);
  EXPECT_EQ(day->attemptsUsed, 1) << "a started day keeps its state";
  EXPECT_EQ(day->bestPlacement, 2);
}

TEST_F(DailyDashSection, AttemptsAndAdvertsFollowTheRemoteValues) {
  // Set before the move, because the reset reads the starting attempts: the day begins with 2
  // gained instead of the usual 3.
  Remote(R"({"dd_starting_attempts": "2", "dd_attempts_per_ad_watched": "1", "dd_allowed_ads_per_session": "2"})");
  dash().CreateAndMoveToSeason(DateTime(2024, 2, 10));
  Day& day = *dash().GetDayProgress(DateTime(2024, 2, 10));
  EXPECT_EQ(day.remainingAttempts(), 2);
  struct Step {
    int32_t bestBefore;
    int32_t first, second, third;
  };
  // Attempts counted by the best placement before each one.
  const Step steps[] = {{4, 1, 1, 1}, {0, 2, 2, 2}, {3, 3, 3, 2}, {2, 4, 3, 2}, {1, 4, 3, 2}, {-1, 4, 3, 2}};
  for (const Step& s : steps) {
    day.bestPlacement = s.bestBefore;
    day.ConsumeAttempt();
    EXPECT_EQ(day.attemptsFirstPlace, s.first) << s.bestBefore;
    EXPECT_EQ(day.attemptsSecondPlace, s.second) << s.bestBefore;
    EXPECT_EQ(day.attemptsThirdPlace, s.third) << s.bestBefore;
  }
  EXPECT_EQ(day.attemptsUsed, 6);
  // 2 gained less 6 used would be -4, so the result is held at 0.
  EXPECT_EQ(day.remainingAttempts(), 0) << "never below 0";
  EXPECT_EQ(day.lastAttemptTime, DateTime(2024, 2, 10, 9, 0, 0));

  day.IncrementWatchedAds();
  EXPECT_EQ(day.adsWatchedThisSession, 1);
  EXPECT_EQ(day.attemptsGained, 3);
  // The second advert reaches the limit of 2 per session: the session counter returns to 0 and
  // sessionsUsed goes up, while adsWatched keeps the total and attemptsGained grows by one per
  // advert, 2 to 4.
  day.IncrementWatchedAds();
  EXPECT_EQ(day.adsWatchedThisSession, 0) << "the session is used up";
  EXPECT_EQ(day.sessionsUsed, 1);
  EXPECT_EQ(day.adsWatched, 2);
  EXPECT_EQ(day.attemptsGained, 4);
}

TEST_F(DailyDashSection, AnAdFreePlayerGetsEveryAdvertOnAnActiveDay) {
  // Has to come before the move, since the adverts are granted while the day is being reset.
  AdFree(true);
  dash().CreateAndMoveToSeason(DateTime(2024, 2, 10));
  Day* today = dash().GetDayProgress(DateTime(2024, 2, 10));
  // Three starting attempts plus three for each of nine adverts make 30, with the adverts booked
  // as three full sessions.
  EXPECT_EQ(today->attemptsGained, 3 + 3 * 9);
  EXPECT_EQ(today->adsWatched, 9);
  EXPECT_EQ(today->sessionsUsed, 3);
  today->attemptsUsed = 31;
  EXPECT_EQ(dash().GetDayProgress(DateTime(2024, 2, 10))->remainingAttempts(), 0);
  EXPECT_EQ(today->attemptsUsed, 31) << "attempts used are not touched";

  Day* yesterday = dash().GetDayProgress(DateTime(2024, 2, 9));
  // Reset is called directly because moving to the 10th leaves the other days alone.
  yesterday->Reset();
  EXPECT_EQ(yesterday->attemptsGained, 3) << "a past day is not active";
  AdFree(false);
  Day* tomorrow = dash().GetDayProgress(DateTime(2024, 2, 11));
  tomorrow->Reset();
  EXPECT_EQ(tomorrow->attemptsGained, 3);
}

TEST_F(DailyDashSection, CompletionAndTheDayThatUnlockedAReward) {
  auto& season = dash().CreateSeasonProgress(DateTime(2024, 2, 10));
  const std::pair<int32_t, bool> placements[] = {{0, false}, {4, false}, {1, true}, {2, false}, {-1, false}};
  for (const auto& [placement, completed] : placements) {
    season.days[0].bestPlacement = placement;
    EXPECT_EQ(season.days[0].isCompleted(), completed) << placement;
  }
  season.days[0].bestPlacement = 0;
  for (int d : {3, 7, 9}) season.days[static_cast<size_t>(d - 1)].bestPlacement = 1;
  EXPECT_EQ(season.completedTracks(), 3);
  // The index counts completed days from 0. With days 3, 7 and 9 completed, index 1 is the 7th,
  // and index 3 would need a fourth completed day.
  ASSERT_TRUE(season.GetRewardUnlockedDay(1));
  EXPECT_EQ(season.GetRewardUnlockedDay(1)->date, DateTime(2024, 2, 7));
  EXPECT_FALSE(season.GetRewardUnlockedDay(3));
  // The placement limit is read when completion is asked for, so the existing season follows the
  // new value: day 21 with placement 2 now counts beside the three first places.
  Remote(R"({"dd_complete_track_placement": "2"})");
  season.days[20].bestPlacement = 2;
  EXPECT_EQ(season.completedTracks(), 4);
}

TEST_F(DailyDashSection, AShortStoredSeasonIsFilledOnLoad) {
  const std::string text =
      R"({"currentDate":"2024-02-10T00:00:00.0000000","seasonProgresses":{"dd-season-2024-02":{"date":"2024-02-03T00:00:00.0000000","claimedRewards":1,"days":[{"date":"2024-02-01T00:00:00.0000000","bestPlacement":1,"attemptsUsed":2}]}}})";
  PlayerData().dailyDash.SetRecordText(text);
  // Fills the list behind the stored day: one day from the text plus 28 new ones give the 29 of
  // February 2024.
  dash().OnLoad();
  const auto* season = dash().GetSeasonProgress(DateTime(2024, 2, 3));
  ASSERT_TRUE(season);
  ASSERT_EQ(season->days.size(), 29u);
  EXPECT_EQ(season->days[0].attemptsUsed, 2) << "the stored days stay";
  EXPECT_EQ(season->days[28].date, DateTime(2024, 2, 29));
  EXPECT_EQ(season->claimedRewards, 1);
  // Moving to a missing day works on the repaired list.
  Day* day = dash().CreateAndMoveToSeason(DateTime(2024, 2, 29)).GetDay(DateTime(2024, 2, 29));
  ASSERT_TRUE(day);
  EXPECT_EQ(day->bestPlacement, 4);
  PlayerData().dailyDash.Save();
  Settle();
  const auto file = ReadJson(FileOf(PlayerData().dailyDash));
  // savedValue holds the record as JSON text inside the file's own JSON, so it needs a second
  // parse.
  const auto saved = nlohmann::ordered_json::parse(file["savedValue"].get<std::string>());
  EXPECT_EQ(saved["seasonProgresses"]["dd-season-2024-02"]["days"].size(), 29u);
}
