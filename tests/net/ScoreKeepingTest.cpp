// Which run of a board the device keeps: the order of valid and invalid times, the overwrite
// table, and the unsynced run winning a tie with the cached one.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "net/ScoreKeeping.h"

namespace {

using ZarnNet::CompareScoreTimes;
using ZarnNet::KeepsNewRun;
using ZarnNet::PrefersUnsynced;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ScoreKeeping, ValidTimesComeFirstThenTheSmaller) {
  struct Case {
    float a, b;
    int sign;
  };
  const std::vector<Case> cases = {
      {60.0f, 61.0f, -1},   {61.0f, 60.0f, 1},  {60.0f, 60.0f, 0},   {900.0f, 0.0f, -1},
      {900.0f, 900.5f, -1}, {0.0f, 60.0f, 1},   {-3.0f, 60.0f, 1},   {kNaN, 60.0f, 1},
      {kNaN, kNaN, 0},      {kNaN, 901.0f, -1}, {-1.0f, 950.0f, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
    const int got = CompareScoreTimes(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.sign);
  }
}

TEST(ScoreKeeping, OverwriteFlagsDecideWhetherTheNewRunIsKept) {
  struct Case {
    bool faster, slower;
    float newTime;
    bool kept;
  };
  const float kept = 61.2f;
  const std::vector<Case> cases = {
      {false, false, 50.0f, false}, {false, true, 60.0f, true},  {false, true, 61.2f, false},
      {false, true, 62.0f, false},  {false, true, kNaN, false},  {true, false, 62.0f, true},
      {true, false, 61.2f, false},  {true, false, 60.0f, false}, {true, true, 61.2f, true},
      {true, true, 62.0f, true},    {true, true, 0.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.faster << c.slower << " " << c.newTime);
    EXPECT_EQ(KeepsNewRun(c.newTime, kept, c.faster, c.slower), c.kept);
  }
  EXPECT_TRUE(KeepsNewRun(61.2f, 0.0f, false, true));  // any valid time beats an invalid kept one
}

TEST(ScoreKeeping, CachedRunShownOnlyWhenBetterThanTheUnsyncedOne) {
  EXPECT_TRUE(PrefersUnsynced(61.2f, 61.2f));
  EXPECT_FALSE(PrefersUnsynced(61.2f, 60.9f));
  EXPECT_TRUE(PrefersUnsynced(61.2f, 61.5f));
}

}  // namespace
