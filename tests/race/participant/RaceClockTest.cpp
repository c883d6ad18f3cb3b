// The race clock on fake stopwatch clocks, the result ranking, lines and the
// per-update rotation rate.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/FoundationServices.h"
#include "race/participant/PhysicsScaleWrapper.h"
#include "race/participant/Plane2.h"
#include "race/participant/RaceClock.h"
#include "race/participant/UserTrackResult.h"
#include "shared/ServicesScope.h"

namespace {

using ZarnothUtils::FoundationServices;
using ZarnothUtils::StopWatch;
using ZarnothUtils::StopWatchRealTime;

// Both stopwatch clocks under the test's hand.
class RaceClockTest : public ::testing::Test {
 protected:
  // Declared ahead of the services, so both hold their values before a clock can read them. The
  // lambdas capture the fixture, so a test moves time by changing these fields, each on its own.
  float fixed = 100, real = 500;
  ServicesScope<FoundationServices> services{[this](FoundationServices& s) {
    s.gameClock = [this] { return fixed; };
    s.realTimeClock = [this] { return real; };
  }};
};

constexpr float kStep = 1.0f / 60.0f;

}  // namespace

TEST_F(RaceClockTest, RaceTimeNeverNegativeAndNeverPastTheCap) {
  // The step is added to the start under the cap: 59.99 + 1/60 is about 60.007 and ends at 60,
  // while 1 - 0.5 shows that a negative step does subtract until it reaches 0.
  struct Case {
    float start, maxTime, step, expected;
  } cases[] = {
      {0, std::numeric_limits<float>::infinity(), -5, 0},
      {1, std::numeric_limits<float>::infinity(), -0.5f, 0.5f},
      {59.99f, 60, kStep, 60},
      {60, 60, kStep, 60},
      {10, 60, kStep, 10 + kStep},
  };
  for (const Case& c : cases) {
    RaceClock clock;
    clock.Reset();
    // Goes in before the cap is set, so the start value itself is not cut.
    clock.IncreasePausableTime(c.start);
    clock.SetMaxTime(c.maxTime);
    clock.IncreasePausableTime(c.step);
    EXPECT_FLOAT_EQ(clock.pausableTime, c.expected) << c.start << " + " << c.step << " capped at " << c.maxTime;
  }
}

TEST_F(RaceClockTest, ResetClearsTheCapAndRestartsBothWatches) {
  RaceClock clock;
  clock.SetMaxTime(1);
  clock.IncreasePausableTime(5);
  // Different amounts for the two clocks, so a time read from the wrong one would show up as 3 in
  // place of 4.
  fixed += 3;
  real += 4;
  // unstoppableTime is a stored value that needs this call to catch up; freezableTime() is asked
  // directly.
  clock.UpdateUnstoppableTime();
  EXPECT_FLOAT_EQ(clock.pausableTime, 1);
  EXPECT_FLOAT_EQ(clock.freezableTime(), 3);
  EXPECT_FLOAT_EQ(clock.unstoppableTime, 4);

  clock.Reset();
  EXPECT_EQ(clock.pausableTime, 0);
  EXPECT_EQ(clock.unstoppableTime, 0);
  EXPECT_EQ(clock.freezableTime(), 0);
  EXPECT_TRUE(std::isinf(clock.maxTime));
  // Far beyond the old cap of 1, so a cap that survived the reset would cut it.
  clock.IncreasePausableTime(100);
  EXPECT_FLOAT_EQ(clock.pausableTime, 100);
}

TEST_F(RaceClockTest, RestoreContinuesBothTimesFromTheGivenValues) {
  RaceClock clock;
  // Both clocks move on before the restore, and these 40 seconds must not appear in the restored
  // times.
  fixed += 40;
  real += 40;
  clock.Restore(12.5f, 12.5f);
  clock.IncreasePausableTime(kStep);
  EXPECT_FLOAT_EQ(clock.pausableTime, 12.5f + kStep);
  EXPECT_FLOAT_EQ(clock.freezableTime(), 12.5f);
  real += 2;
  clock.UpdateUnstoppableTime();
  EXPECT_FLOAT_EQ(clock.unstoppableTime, 14.5f);
}

TEST(Chronos, InstalledReadingHoldsUntilTheNextUpdate) {
  ServicesScope<FoundationServices> services(
      [](FoundationServices& s) { s.realTimeClock = &Chronos::timeSinceStartup; });
  Chronos::UpdateTime();
  const float cached = Chronos::timeSinceStartup();
  EXPECT_FLOAT_EQ(StopWatchRealTime::Clock(), cached);
  // No waiting is needed: the check compares with whatever reading this update stored, even if it
  // equals the last one.
  Chronos::UpdateTime();
  EXPECT_FLOAT_EQ(StopWatchRealTime::Clock(), Chronos::timeSinceStartup());
}

TEST(UserTrackResult, SortRanksByTimeStableWithBrokenTimesLast) {
  // NaN compares false with everything, itself included, so a bare less-than on times is no valid
  // sort order once a broken time is present.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::vector<float> times;
    std::vector<int> expectedRows;
  } cases[] = {
      {{31.2f, 29.8f, 30.0f}, {1, 2, 0}},
      {{nan, 40, 30}, {2, 1, 0}},
      {{30, nan, 30, nan, 10}, {4, 0, 2, 1, 3}},
      {{5, 5, 5, 5}, {0, 1, 2, 3}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    UserTrackResult result;
    for (size_t i = 0; i < c.times.size(); ++i) {
      UserTrackResult::Player row;
      row.time = c.times[i];
      // The name carries the original index, so the order after sorting can be read back: 30, NaN,
      // 30, NaN, 10 gives 4, 0, 2, 1, 3.
      row.username = std::to_string(i);
      result.players.push_back(row);
    }
    result.Sort();
    std::vector<int> rows;
    for (const auto& p : result.players) rows.push_back(std::stoi(p.username));
    EXPECT_EQ(rows, c.expectedRows);
  }
}

TEST(Plane2, LinesFromPointsAndNormals) {
  // The normal is the direction from first to second point turned a quarter counterclockwise, so
  // swapping the points flips the sign of every distance.
  const Plane2 ground = Plane2::FromPoints({0, 0}, {1, 0});
  EXPECT_FLOAT_EQ(ground.normal.x, 0);
  EXPECT_FLOAT_EQ(ground.normal.y, 1);
  EXPECT_FLOAT_EQ(ground.d, 0);
  EXPECT_FLOAT_EQ(ground.Distance({5, 2}), 2);

  // A line through (0, 3) and (4, 3) pointing left-to-right: normal up, (1, 1) lies 2 below.
  EXPECT_FLOAT_EQ(Plane2::FromPoints({0, 3}, {4, 3}).Distance({1, 1}), -2);
  // Long way round: the normal is unit length whatever the distance between the points.
  const Plane2 slope = Plane2::FromPoints({0, 0}, {30, 40});
  EXPECT_FLOAT_EQ(std::hypot(slope.normal.x, slope.normal.y), 1);
  // Direction (0.6, 0.8) gives normal (-0.8, 0.6), and 3.2 + 1.8 = 5.
  EXPECT_FLOAT_EQ(slope.Distance({-4, 3}), 5);

  // Coinciding points have no direction; the expected result is a zero normal and distance 0
  // everywhere, not NaN from dividing by a zero length.
  const Plane2 same = Plane2::FromPoints({2, 2}, {2, 2});
  EXPECT_EQ(same.normal.x, 0);
  EXPECT_EQ(same.normal.y, 0);
  EXPECT_EQ(same.Distance({9, 9}), 0);

  const Plane2 wall = Plane2::FromPointNormal({3, 0}, {1, 0});
  EXPECT_FLOAT_EQ(wall.d, -3);
  EXPECT_FLOAT_EQ(wall.Distance({1, 7}), -2);
}

TEST(ScrubCollider, ContactFlagFollowsCollisionsAndClearsOnEnableAndDisable) {
  ScrubCollider c;
  c.OnCollisionStart();
  EXPECT_TRUE(c.isCollided);
  c.OnCollisionEnd();
  EXPECT_FALSE(c.isCollided);
  // Raised again so that OnDisable has a flag to clear.
  c.OnCollisionStart();
  c.OnDisable();
  EXPECT_FALSE(c.isCollided);
  c.OnCollisionStart();
  c.OnEnable();
  EXPECT_FALSE(c.isCollided);
}

TEST(PhysicsScaleWrapper, RotationRateIsPerUpdateAndTakesTheShortWay) {
  // The rate is previous minus current, brought into the range above -180 up to and including 180:
  // 359 - 1 = 358 becomes -2, 0 - 181 becomes 179, and a half turn of -180 counts as 180.
  struct Case {
    float previous, current, expected;
  } cases[] = {
      {359, 1, -2},  {1, 359, 2},   {10, 10, 0}, {30, 10, 20},   {10, 30, -20},
      {0, 180, 180}, {0, 181, 179}, {720, 0, 0}, {-90, 90, 180}, {-10, 10, -20},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(PhysicsScaleWrapper::RotationRate(c.previous, c.current), c.expected, 1e-4)
        << c.previous << " -> " << c.current;
}
