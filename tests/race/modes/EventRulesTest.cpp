// The event race's rules: race ids, the session clock of both kinds, how purchases are counted,
// priced and written, restarts counted as attempts, places among ghosts, mission types and the
// end of an event's grace time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/modes/EventRules.h"

namespace {

// A minimal event with two tracks; whatever a test depends on beyond the id and group it sets
// itself.
RaceEvent Event(int64_t id, std::optional<std::string> group = std::nullopt) {
  RaceEvent e;
  e.id = id;
  e.groupId = std::move(group);
  e.tracks = {"forest_loop", "sweden_lakes"};
  return e;
}

// A missing event and an empty level share one fallback id. A team event's id is built from the
// event and the team alone: the level is left out, so both tracks of the event give the same id.
TEST(EventRaceId, NamesEventGroupTeamAndLevel) {
  RaceEvent team = Event(7);
  team.isTeamEvent = true;
  const RaceEvent grouped = Event(9001, "g2");
  const RaceEvent plain = Event(9001);
  EXPECT_EQ(EventRules::RaceId(nullptr, "forest_loop", std::nullopt), "event_unknown_id");
  EXPECT_EQ(EventRules::RaceId(&plain, "", std::nullopt), "event_unknown_id");
  EXPECT_EQ(EventRules::RaceId(&plain, "forest_loop", std::nullopt), "event_9001_forest_loop");
  EXPECT_EQ(EventRules::RaceId(&grouped, "forest_loop", std::nullopt), "event_9001_g2_forest_loop");
  EXPECT_EQ(EventRules::RaceId(&team, "forest_loop", std::nullopt), "teams_7_unknown_team_id");
  EXPECT_EQ(EventRules::RaceId(&team, "forest_loop", std::string("t5")), "teams_7_t5");
}

TEST(EventClock, PlainSessionsRunInRealTimeAndKeptTimeOnlyWhileRacing) {
  using C = EventRules::Clock;
  // The clock's values are, in order: an event is there, its time is unlimited, time is kept on
  // exit, the session is running, the budget in seconds, the real time at its start and the
  // seconds spent racing.
  struct Case {
    const char* what;
    C clock;
    float now;
    float left;
  };
  // A plain session subtracts real time: 600 - (350 - 100) = 350, the 30 racing seconds ignored. A
  // kept one subtracts racing seconds: 180 - 45 = 135, whatever the time now is. Both stop at 0:
  // 800 - 100 = 700 is over the budget of 600. Without an event or a limit the answer is a fixed
  // 999.
  const Case cases[] = {
      {"no event", {false, false, false, true, 600, 0, 0}, 10000, 999},
      {"unlimited", {true, true, false, true, 600, 0, 0}, 10000, 999},
      {"plain, not started", {true, false, false, false, 600, 50, 0}, 10000, 600},
      // Paused or between races the real time still runs.
      {"plain, running", {true, false, false, true, 600, 100, 30}, 350, 350},
      {"plain, used up", {true, false, false, true, 600, 100, 30}, 800, 0},
      {"kept, racing seconds only", {true, false, true, true, 180, 0, 45}, 100000, 135},
      {"kept, over the budget", {true, false, true, false, 60, 0, 75}, 0, 0},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(EventRules::TimeLeft(c.clock, c.now), c.left) << c.what;
  // 160 - 100 = 60 s used. Before the session starts the stored start time means nothing, so the
  // result is 0 and not 60.
  EXPECT_FLOAT_EQ(EventRules::SecondsUsedRealtime({true, false, false, true, 600, 100, 0}, 160), 60);
  EXPECT_FLOAT_EQ(EventRules::SecondsUsedRealtime({true, false, false, false, 600, 100, 0}, 160), 0);
}

TEST(EventPurchases, CountedPricedAndWritten) {
  RaceEvent plain = Event(1);
  plain.buySessionsCount = 2;
  // The list {5} holds sessions bought for track 0 only; asking for track 1 goes beyond its end
  // and has to count as none.
  plain.userStats = RaceEvent::UserStats{0, {1, 1}, {5}, {}, false};
  EXPECT_EQ(EventRules::PurchaseCount(plain, 0, 9), 2);  // 5 sessions bought, 2 a purchase
  EXPECT_EQ(EventRules::PurchaseCount(plain, 1, 9), 0);  // none bought on the second track
  // With 0 sessions a purchase there is nothing to divide the 5 by, so the count is 0.
  plain.buySessionsCount = 0;
  EXPECT_EQ(EventRules::PurchaseCount(plain, 0, 9), 0);  // sells no sessions
  RaceEvent kept = Event(2);
  kept.keepTimeOnExitRace = true;
  // With kept time the last argument is the count. For the plain event above the same argument, 9,
  // had no effect.
  EXPECT_EQ(EventRules::PurchaseCount(kept, 0, 3), 3);

  // The fourth purchase of three price steps pays the third.
  kept.buySessionsCurrencyTypes = {"soft", "soft", "hard"};
  // Types and amounts pair up by index, so the two lists must stay equally long. Three earlier
  // purchases ask for index 3, which is held at the last step, index 2: 5 hard.
  kept.buySessionsCurrencyAmounts = {100, 200, 5};
  const Price fourth = kept.GetSessionsPrice(EventRules::PurchaseCount(kept, 0, 3));
  EXPECT_EQ(fourth.hard, 5);
  EXPECT_EQ(fourth.soft, 0);

  // Whole minutes above one are written as a bare number, 120 / 60 = 2. Anything else is written
  // as a clock, and so is exactly one minute.
  EXPECT_EQ(EventRules::PurchaseSizeText(120), "2");
  EXPECT_EQ(EventRules::PurchaseSizeText(300), "5");
  EXPECT_EQ(EventRules::PurchaseSizeText(90), "01:30");
  EXPECT_EQ(EventRules::PurchaseSizeText(60), "01:00");
}

// The limit itself counts: 10.5 - 10.0 = 0.5 is an attempt, 0.49 is not.
TEST(EventRestarts, HalfASecondApartCountAsAttempts) {
  EXPECT_FALSE(EventRules::CountsAsAttempt(10.49, 10.0));
  EXPECT_TRUE(EventRules::CountsAsAttempt(10.5, 10.0));
  EXPECT_TRUE(EventRules::CountsAsAttempt(12.0, 10.0));
}

TEST(EventPlacement, OnlyFasterGhostsPlaceAhead) {
  struct Case {
    float time;
    std::vector<float> ghosts;
    int place;
  };
  // The place is the number of ghosts with a smaller time, so 0 is first: for 10.1 the ghosts at
  // 9.9 and 10.0 are ahead and 10.2 is not.
  const Case cases[] = {
      {60, {}, 0},        // no ghost: a win
      {60, {61, 70}, 0},  // only slower ghosts: a win
      {60, {60}, 0},      // a tie is not ahead
      {60, {59.9f}, 1},  {10.1f, {9.9f, 10.0f, 10.2f}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(EventRules::Placement(c.time, c.ghosts), c.place) << c.time;
}

TEST(EventMissionType, TeamThenChampionshipThenJam) {
  RaceEvent jam = Event(1);
  RaceEvent championship = Event(2);
  // The raw name is what makes this a championship; the type field is not set. The team event
  // below copies the name too, which shows that the team flag is looked at first.
  championship.rawName = "Championship 3";
  RaceEvent team = championship;
  team.isTeamEvent = true;
  EXPECT_EQ(EventRules::MissionTypeOf(nullptr), EventRules::MissionType::Jam);
  EXPECT_EQ(EventRules::MissionTypeOf(&jam), EventRules::MissionType::Jam);
  EXPECT_EQ(EventRules::MissionTypeOf(&championship), EventRules::MissionType::Championship);
  EXPECT_EQ(EventRules::MissionTypeOf(&team), EventRules::MissionType::TeamJam);
}

TEST(EventEnd, RacesStopAndScoresCloseTwentyFiveMinutesAfterTheEnd) {
  RaceEvent e = Event(1);
  // A fixed end, with the time to test passed in, keeps the result independent of the machine's
  // clock.
  e.endDateTime = ZarnothUtils::DateTime(ZarnothUtils::DateTime::UnixEpochTicks, ZarnothUtils::DateTimeKind::Utc);
  const auto at = [&](double seconds) { return e.endDateTime + ZarnothUtils::TimeSpan::FromSeconds(seconds); };
  EXPECT_FALSE(EventRules::IsPastGrace(e, at(-10)));
  // The last second of the grace still belongs to it: 25 * 60 = 1500 s after the end is within,
  // 1501 s is past.
  EXPECT_FALSE(EventRules::IsPastGrace(e, at(25 * 60)));
  EXPECT_TRUE(EventRules::IsPastGrace(e, at(25 * 60 + 1)));
  // An event that requires no bike allows tiers up to 12; a required bike becomes the limit
  // itself.
  EXPECT_EQ(EventRules::MaxBikePowerTier(e), 12);
  e.requiredBike = 4;
  EXPECT_EQ(EventRules::MaxBikePowerTier(e), 4);
}

}  // namespace
