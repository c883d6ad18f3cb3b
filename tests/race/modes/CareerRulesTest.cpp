// The career race's rules: the ghost window by difficulty, the race id, the next track's
// difficulty with its remote parameters, failed attempts, the restart hint and placements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/modes/CareerRules.h"

namespace {

using CareerRules::DifficultyParameters;

TEST(CareerGhostWindow, TakesTheWindowOfTheDifficultyFromTheSlowest) {
  struct Case {
    int difficulty, n, count;
    std::vector<int> positions;
  };
  const Case cases[] = {
      {1, 3, 6, {2, 1, 0}},   // the three slowest
      {4, 3, 6, {5, 4, 3}},   // the three fastest
      {2, 3, 10, {3, 2, 1}},  // one step faster
      {4, 3, 2, {1, 0}},      // fewer runs than riders: all of them
      {9, 3, 6, {5, 4, 3}},   // clamped to 4
      {0, 3, 6, {2, 1, 0}},   // clamped to 1
      {3, 0, 6, {}},          // three named opponents leave no embedded ghost
      {2, 3, 0, {}},          // a level without runs
      {3, 5, 6, {5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CareerRules::GhostWindow(c.difficulty, c.n, c.count), c.positions)
        << "difficulty " << c.difficulty << " n " << c.n << " count " << c.count;
}

TEST(CareerRaceId, CountsTracksPlayedModuloTenDigits) {
  EXPECT_EQ(CareerRules::RaceId(1, 2, 7), "career_1_2_7");
  EXPECT_EQ(CareerRules::RaceId(3, 14, 10'000'000'003LL), "career_3_14_4");
  EXPECT_EQ(CareerRules::RaceId(1, 1, 9'999'999'999LL), "career_1_1_0");
}

TEST(CareerDifficulty, NextTrackFollowsFailedAttempts) {
  const DifficultyParameters builtIn;
  struct Case {
    int difficulty, failed, expected;
  };
  const Case cases[] = {
      {2, 3, 3}, {2, 0, 3}, {2, 4, 2}, {2, 9, 2}, {2, 10, 1}, {2, 25, 1}, {4, 0, 4}, {1, 12, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CareerRules::NextDifficulty(1, true, c.difficulty, c.failed, builtIn), c.expected)
        << "difficulty " << c.difficulty << " failed " << c.failed;
  EXPECT_EQ(CareerRules::NextDifficulty(1, false, 4, 0, builtIn), 1) << "no record";
}

TEST(CareerDifficulty, RemoteParametersByZoneOrDefault) {
  const auto p = DifficultyParameters::Parse(
      R"({"defaultValues":{"failedAttemptsToIncrease":1,"failedAttemptsToReduce":5},)"
      R"("zones":{"zone_2":{"isDisabled":true},"zone_3":{"failedAttemptsToIncrease":0,"failedAttemptsToReduce":2}}})");
  EXPECT_EQ(CareerRules::NextDifficulty(1, true, 2, 1, p), 3);
  EXPECT_EQ(CareerRules::NextDifficulty(1, true, 2, 2, p), 2);
  EXPECT_EQ(CareerRules::NextDifficulty(1, true, 2, 5, p), 1);
  EXPECT_EQ(CareerRules::NextDifficulty(2, true, 3, 0, p), 3) << "a disabled set keeps the difficulty";
  EXPECT_EQ(CareerRules::NextDifficulty(3, true, 2, 1, p), 2);
  EXPECT_EQ(CareerRules::NextDifficulty(3, true, 2, 2, p), 1);
}

TEST(CareerDifficulty, UnusableTextsAreTheBuiltInSet) {
  for (const std::string& text :
       {std::string(), std::string("not json"), std::string(R"({"zones":{"zone_1":{}}})"),
        std::string(R"({"defaultValues":{"failedAttemptsToReduce":"x"}})"), std::string("[1,2]")}) {
    const auto p = DifficultyParameters::Parse(text);
    EXPECT_EQ(p.defaultValues.failedAttemptsToIncrease, 3) << text;
    EXPECT_EQ(p.defaultValues.failedAttemptsToReduce, 10) << text;
    EXPECT_TRUE(p.zones.empty()) << text;
  }
}

TEST(CareerFailedAttempt, OnlyALongUnfinishedUnwonAttemptCounts) {
  EXPECT_FALSE(CareerRules::IsFailedAttempt(false, 9.9f, 10, false, false));
  EXPECT_TRUE(CareerRules::IsFailedAttempt(false, 10.1f, 10, false, false));
  EXPECT_FALSE(CareerRules::IsFailedAttempt(false, 10.1f, 10, false, true)) << "track already won";
  EXPECT_FALSE(CareerRules::IsFailedAttempt(false, 10.1f, 10, true, false)) << "line crossed";
  EXPECT_FALSE(CareerRules::IsFailedAttempt(true, 10.1f, 10, false, false)) << "watching";
}

TEST(CareerRestartHint, PulsesWhenLastAndFarBehindOrCrashingAtTheBack) {
  float timer = 0;
  // Last of four, 51 m behind third: on only after more than 3 s.
  for (int frame = 0; frame < 180; ++frame)
    EXPECT_NE(CareerRules::RestartHint(3, 4, 51, false, 1.0f / 60, timer), CareerRules::Hint::On) << frame;
  EXPECT_EQ(CareerRules::RestartHint(3, 4, 51, false, 1.0f / 30, timer), CareerRules::Hint::On);
  // First or second and upright: off, the timer back to 0.
  EXPECT_EQ(CareerRules::RestartHint(1, 4, 0, false, 1.0f / 60, timer), CareerRules::Hint::Off);
  EXPECT_EQ(timer, 0.0f);
  // A crash in third or fourth place: at once.
  EXPECT_EQ(CareerRules::RestartHint(2, 4, 10, true, 1.0f / 60, timer), CareerRules::Hint::On);
  // Third, upright, close: left as it is.
  EXPECT_EQ(CareerRules::RestartHint(2, 4, 10, false, 1.0f / 60, timer), CareerRules::Hint::Keep);
  // Last but only 50 m behind: no trailing time gathers.
  timer = 0;
  for (int frame = 0; frame < 400; ++frame) CareerRules::RestartHint(3, 4, 50, false, 1.0f / 60, timer);
  EXPECT_EQ(timer, 0.0f);
}

TEST(CareerPlacement, OnlyStrictlyFasterGhostsCount) {
  EXPECT_EQ(CareerRules::Placement(30, {29, 31, 28}), 2);
  EXPECT_EQ(CareerRules::Placement(30, {29, 30, 28}), 2) << "a tie does not push the player down";
  EXPECT_EQ(CareerRules::Placement(30, {27, 29, 28}), 3);
  EXPECT_EQ(CareerRules::Placement(30, {}), 0);
}

}  // namespace
