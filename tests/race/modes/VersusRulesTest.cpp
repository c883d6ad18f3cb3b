// The duel race's clock rules and the bundled bot's runs: the last run's countdown, the settle
// allowance, bot runs played back to back from "GO", when a bot duel may settle, and the race id
// both sides compute alike.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "race/modes/versus/BundledBotChallenge.h"
#include "race/modes/versus/VersusRules.h"
#include "race/replay/PlayerSnapshot.h"
#include "userdata/Analytics.h"

namespace {

TEST(VersusLastRun, BestTimePlusThreeLessTheRunSoFarNeverBelowTheFloor) {
  struct Case {
    std::optional<float> best, soFar;
    float seconds;
    int initial;
  };
  const Case cases[] = {
      {60, 50, 13, 13},            // racing: 60 + 3 - 50
      {60, 58, 5.99f, 6},          // the floor
      {60, std::nullopt, 63, 63},  // the run is over
      {std::nullopt, 10, 25, 25},  // nobody has a time: the default allowance
      {20.5f, std::nullopt, 23.5f, 24},
  };
  for (const Case& c : cases) {
    const float got = VersusRules::LastRunSeconds(c.best, c.soFar, 25);
    EXPECT_FLOAT_EQ(got, c.seconds) << "best " << c.best.value_or(-1) << " so far " << c.soFar.value_or(-1);
    EXPECT_EQ(VersusRules::InitialSeconds(got), c.initial);
  }
  EXPECT_EQ(VersusRules::SecondsToFinishLastRace(13), 18);
}

// Frames of 0.25 s from "GO" (the last poll), each poll answered at once: the seconds at which
// the polls go, starting from `index`.
std::vector<float> PollTimes(int32_t index, float until) {
  std::vector<float> sent;
  float lastPoll = 0;
  for (int frame = 1; frame * 0.25f <= until; ++frame) {
    const float now = frame * 0.25f;
    if (!VersusRules::PollDue(now - lastPoll, index)) continue;
    sent.push_back(now);
    lastPoll = now;
    index = VersusRules::NextPollIndex(index);
  }
  return sent;
}

TEST(VersusPolls, FourSecondsAfterGoThenEveryThreeAndAtOnceAfterAReset) {
  struct Case {
    const char* name;
    int32_t index;
    std::vector<float> sent;
  } cases[] = {
      {"from GO", VersusRules::firstPollIndex, {4.25f, 7.5f, 10.75f}},
      {"after a settle answer without the run", 0, {0.25f, 4.5f, 7.75f, 11.0f}},
  };
  for (const Case& c : cases) EXPECT_EQ(PollTimes(c.index, 11), c.sent) << c.name;
}

TEST(VersusBotRuns, PlayBackToBackFromGo) {
  const std::vector<float> lengths{40, 35, 30};
  struct Case {
    float elapsed;
    int index;
  };
  const Case cases[] = {{0, -1}, {40, -1}, {40.1f, 0}, {75, 0}, {75.1f, 1}, {105.1f, 2}, {500, 2}};
  for (const Case& c : cases) EXPECT_EQ(VersusRules::BotRunIndexAt(lengths, 3, c.elapsed), c.index) << c.elapsed;
  // Never past the runs downloaded nor the bot's own count.
  EXPECT_EQ(VersusRules::BotRunIndexAt({40}, 3, 500), 0);
  EXPECT_EQ(VersusRules::BotRunIndexAt(lengths, 2, 500), 1);
  EXPECT_EQ(VersusRules::BotRunIndexAt({}, 0, 500), -1);
}

TEST(VersusBotSettle, WaitsForTheLastRunOrTheLongerTimePlusTheAllowance) {
  // A player who used 150 s of a 120 s window: not before 175 s unless the last run is up.
  EXPECT_FALSE(VersusRules::BotMaySettle(1, 3, 175, 150, 120, 25));
  EXPECT_TRUE(VersusRules::BotMaySettle(1, 3, 175.1f, 150, 120, 25));
  EXPECT_TRUE(VersusRules::BotMaySettle(2, 3, 130, 150, 120, 25));
  EXPECT_FALSE(VersusRules::BotMaySettle(0, 3, 140, 60, 120, 25));
  EXPECT_TRUE(VersusRules::BotMaySettle(-1, 0, 0, 0, 120, 25)) << "a bot without runs";
}

TEST(VersusRaceId, JoinsTheIdsInOrderSoBothSidesAgree) {
  EXPECT_EQ(VersusRules::MergeStringsInOrder("b", "a"), "a_b");
  EXPECT_EQ(VersusRules::MergeStringsInOrder("a", "b"), "a_b");
  EXPECT_EQ(VersusRules::RaceId("theirs", std::nullopt, "mine"), VersusRules::RaceId("mine", std::nullopt, "theirs"));
  EXPECT_EQ(VersusRules::RaceId("", 0, "c1"), "versus_" + Analytics::ToSHA256Hash("0_c1"));
  EXPECT_EQ(VersusRules::RaceId("", 0, "c1"), "versus_68a6282e227df08160f703459158ea41c1fc3b1d2da8c5aa579082da55721a8e")
      << "the hash of \"0_c1\" as sha256sum writes it";
  EXPECT_EQ(VersusRules::RaceId("", 7, ""), "versus_" + Analytics::ToSHA256Hash("7_UNKNOWN"));
  EXPECT_EQ(VersusRules::RaceId("", std::nullopt, "c1"), "versus_onboarding");
}

ReplayRef MakeRun(bool finished, float time, float distance, float length) {
  auto r = std::make_shared<Replay>();
  r->header.didFinish = finished;
  r->header.finishTime = time;
  r->header.distanceTraveled = distance;
  PlayerSnapshot first, last;
  first.timestamp = 0;
  last.timestamp = length;
  r->snapshots = {first, last};
  return r;
}

TEST(BundledBot, TakesTheLevelRunsSlowestFirst) {
  BundledBotChallenge bot;
  bot.levelId = "forest_first_tracks";
  bot.SetReplays({MakeRun(true, 20, 500, 20), MakeRun(false, 0, 300, 12), MakeRun(true, 30, 500, 30)});
  ASSERT_EQ(bot.numReplays(), 3);
  EXPECT_FALSE(bot.finishTimes[0].has_value()) << "the unfinished run first";
  EXPECT_EQ(bot.finishTimes[1], 30.0);
  EXPECT_EQ(bot.finishTimes[2], 20.0) << "the best last";
  EXPECT_EQ(bot.distances, (std::vector<double>{300, 500, 500}));
  EXPECT_EQ(bot.secondsUsed, (std::vector<float>{12, 30, 20}));
  EXPECT_EQ(bot.blobKeys, (std::vector<std::string>{"", "", ""}));
  EXPECT_TRUE(bot.useBundledReplay());
  EXPECT_EQ(bot.ToString(), "level_forest_first_tracks_bundled_bot");
  EXPECT_EQ(bot.id, 0);
  bot.SetReplays({});
  EXPECT_EQ(bot.numReplays(), 0);
  EXPECT_TRUE(bot.finishTimes.empty());
}

}  // namespace
