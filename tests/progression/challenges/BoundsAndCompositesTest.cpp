// Bounds challenges over a stretch of the track, and the composites over their children.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "progression/challenges/AvoidChallenges.h"
#include "progression/challenges/BoundsChallenge.h"
#include "progression/challenges/CompositeChallenges.h"
#include "progression/challenges/FlipChallenges.h"
#include "progression/challenges/MeasureChallenges.h"
#include "progression/challenges/WhipScrubChallenges.h"
#include "progression/challenges/ChallengeTestKit.h"

using namespace challengetest;

namespace {

using BR = BoundsChallenge::BoundsRelation;
using AS = BoundsChallenge::AttemptStyle;

// A frame with the rear band at track x (from the start line at 10).
ChallengeFrame At(float x, bool air = false, int laps = 1) {
  // Ground and Air both put the start line at scene x 10, so the 10 added below turns x into a
  // distance from that line: At(50) places the rear band at scene x 60.
  ChallengeFrame f = air ? Air() : Ground();
  f.rearBandSceneX = 10 + x;
  f.laps = laps;
  return f;
}

// The child used by most bounds and composite tests: one backflip event is worth 1/n of its
// progress, so Backflips(2) stands at 0.5 after a single landed flip.
std::unique_ptr<TrackChallenge> Backflips(int n) {
  return std::make_unique<FlipChallenge>(FlipChallenge::State::Backflips, n, 0);
}

// Both bounds are distances from the start line, not scene positions. Settings that are not
// assigned here keep their defaults, and each test sets those it depends on.
BoundsChallenge::Settings Stretch(float left, float right) {
  BoundsChallenge::Settings s;
  s.leftBound = left;
  s.rightBound = right;
  return s;
}

// Calls GetLocalBounds directly, without running a frame first, so lap length, lap count and
// player position have to be assigned by hand before the call.
TEST(BoundsChallenge, TheStretchRepeatsEveryLapAndTakesTheModulo) {
  struct Case {
    float left, right, lapLength;
    float playerX;
    float wantLeft, wantRight;
    int lapIndex;
  };
  const std::vector<Case> cases = {
      {40, 60, 100, 30, 40, 60, 0},     // first lap
      {40, 60, 100, 61, 140, 160, 1},   // past the first lap's stretch: the second lap's
      {40, 60, 100, 161, 140, 160, 1},  // the last lap stays
      {140, 160, 100, 30, 40, 60, 0},   // a right bound beyond the lap length is taken modulo it
      {40, 60, 0, 61, 40, 60, 0},       // a lap of no length does not repeat
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right);
    BoundsChallenge::Settings s = Stretch(c.left, c.right);
    s.repeatEveryLap = true;
    BoundsChallenge b(Backflips(1), s);
    ChallengeFrame f = At(c.playerX, false, 2);
    f.lapLength = c.lapLength;
    b.lapLength = c.lapLength;
    b.laps = 2;
    // Takes off the start line offset that At added, which leaves playerX equal to the case's own
    // value: 61 becomes scene x 71 and then 61 again.
    b.playerX = f.rearBandSceneX - f.startLineX;
    const auto bounds = b.GetLocalBounds();
    EXPECT_FLOAT_EQ(bounds.left, c.wantLeft);
    EXPECT_FLOAT_EQ(bounds.right, c.wantRight);
    // Nothing but GetLocalBounds could have moved the index since construction, so it has to run
    // before this read. With the player at 61, past a right bound of 60, the index is 1 and both
    // bounds are shifted by one lap length of 100.
    EXPECT_EQ(b.currentLapIndex, c.lapIndex);
  }
}

// With three laps of length 100 a repeated stretch gives three areas. One that begins at -10 gives
// a fourth, 290..320, because its first ten units lie before the line that ends the last lap.
TEST(BoundsChallenge, DebugAreasOnePerLapAndOneMoreBeforeTheStart) {
  struct Case {
    float left, right;
    bool repeat;
    float lapLength;
    std::vector<std::pair<float, float>> want;
  };
  const std::vector<Case> cases = {
      {40, 60, false, 100, {{40, 60}}},
      {40, 60, true, 100, {{40, 60}, {140, 160}, {240, 260}}},
      {-10, 20, true, 100, {{-10, 20}, {90, 120}, {190, 220}, {290, 320}}},  // starts before the line
      {140, 160, true, 100, {{40, 60}, {140, 160}, {240, 260}}},             // lap 0's stretch first
      {40, 60, true, 0, {{40, 60}}},                                         // no lap length: no repeat
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << ".." << c.right << " repeat " << c.repeat);
    BoundsChallenge::Settings s = Stretch(c.left, c.right);
    s.repeatEveryLap = c.repeat;
    BoundsChallenge b(Backflips(1), s);
    b.lapLength = c.lapLength;
    b.laps = 3;
    const auto areas = b.DebugAreas();
    // An assertion rather than an expectation, since the loop below indexes want by the number of
    // areas and must not run when the sizes differ.
    ASSERT_EQ(areas.size(), c.want.size());
    for (size_t i = 0; i < areas.size(); ++i) {
      EXPECT_FLOAT_EQ(areas[i].left, c.want[i].first);
      EXPECT_FLOAT_EQ(areas[i].right, c.want[i].second);
    }
  }
}

// Sets playerX and passes the bounds in, so only the comparison itself is tested. Both edges are
// excluded: at x 40 the player is neither left of 40..60 nor inside it, and at 60 neither inside
// nor right of it.
TEST(BoundsChallenge, RelationsAreStrict) {
  struct Case {
    BR relation;
    float x;
    bool holds;
  };
  const std::vector<Case> cases = {
      {BR::Anywhere, 0, true},
      {BR::LeftOfBounds, 39, true},
      {BR::LeftOfBounds, 40, false},
      {BR::InsideBounds, 40, false},
      {BR::InsideBounds, 50, true},
      {BR::InsideBounds, 60, false},
      {BR::RightOfBounds, 60, false},
      {BR::RightOfBounds, 61, true},
      {BR::LeftOrInsideOfBounds, 59, true},
      {BR::LeftOrInsideOfBounds, 60, false},
      {BR::RightOrInsideOfBounds, 40, false},
      {BR::RightOrInsideOfBounds, 41, true},
  };
  for (const Case& c : cases) {
    BoundsChallenge::Settings s = Stretch(40, 60);
    s.mustStartAt = c.relation;
    BoundsChallenge b(Backflips(1), s);
    b.playerX = c.x;
    EXPECT_EQ(b.CanStartEvaluation(40, 60), c.holds) << static_cast<int>(c.relation) << " at " << c.x;
  }
}

// A backflip jump inside 40..60 whose flip lands at x; the challenge needs one backflip done
// inside the stretch.
TEST(BoundsChallenge, AttemptStyles) {
  // The rider advances one unit per frame from 0 to 100. For a flip at 50 the air frames are x 45
  // to 49, the flip event comes at 47 and the landing at 50, all inside the stretch. For a flip at
  // 70 the rider has already passed the right bound without a flip, so the attempt has failed
  // before the jump begins at 65.
  struct Case {
    const char* name;
    AS style;
    BR startAt;
    std::vector<float> flipsAt;  // a jump with a backflip and its landing at each x
    bool completed, failed;
  };
  const std::vector<Case> cases = {
      {"a flip inside completes", AS::OneAttemptPerLap, BR::InsideBounds, {50}, true, false},
      {"a flip right of it fails", AS::OneAttemptPerLap, BR::InsideBounds, {70}, false, true},
      {"no flip: passing the stretch fails", AS::OneAttemptPerLap, BR::InsideBounds, {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlayer p;
    BoundsChallenge::Settings s = Stretch(40, 60);
    s.mustStartAt = c.startAt;
    s.mustCompleteAt = BR::InsideBounds;
    s.attemptStyle = c.style;
    BoundsChallenge b(Backflips(1), s);
    for (float x = 0; x <= 100; x += 1) {
      bool jump = false;
      // The range excludes the landing position itself, so the frame that reports
      // OnAirTimeCompleted is a grounded one.
      for (float at : c.flipsAt) jump = jump || (x >= at - 5 && x < at);
      const bool land = [&] {
        for (float at : c.flipsAt)
          if (x == at) return true;
        return false;
      }();
      Frame(b, At(x, jump), [&] {
        if (jump) b.OnAirTime(kFrame, p);
        // An empty flipsAt leaves jump false, and the short circuit then keeps front from being
        // called on an empty vector.
        if (jump && x == c.flipsAt.front() - 3) b.OnBackflipCompleted();
        if (land) b.OnAirTimeCompleted(0.1f, p);
      });
      // Holds the rider at the landing spot for 36 grounded frames, long enough for the landed
      // flip to be confirmed. Moving on at one unit per frame would carry him from 50 to 86 in
      // that time, beyond the right bound, before the flip counted.
      if (land)
        for (int i = 0; i < Frames(0.6f); ++i) Frame(b, At(x));
    }
    EXPECT_EQ(b.isCompleted(), c.completed);
    EXPECT_EQ(b.hasFailed(), c.failed);
  }
}

// The frames stay grounded with both contact flags set in all cases and differ only in the two air
// times, so the verdict has to come from those times.
TEST(BoundsChallenge, AvoidGroundAcrossTheStretch) {
  struct Case {
    const char* name;
    FailCondition condition;
    bool skiUp, bandUp;  // which ends are in the air across the stretch
    bool failed;
  };
  const std::vector<Case> cases = {
      {"a wheelie, any wheel", FailCondition::AnyWheelTouch, true, false, true},
      {"all in the air", FailCondition::AnyWheelTouch, true, true, false},
      {"a wheelie, front wheel", FailCondition::FrontWheelTouch, true, false, false},
      {"nose down, front wheel", FailCondition::FrontWheelTouch, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlayer p;
    BoundsChallenge::Settings s = Stretch(40, 60);
    BoundsChallenge b(std::make_unique<AvoidGroundChallenge>(c.condition), s);
    for (float x = 0; x <= 100; x += 1) {
      ChallengeFrame f = At(x);
      // Covers x 36 to 64, a little wider than the stretch, so the pose is already in place when
      // the rider enters at 40 and still held when he leaves at 60.
      if (x > 35 && x < 65) {
        f.frontSkiInAirForTime = c.skiUp ? 1 : 0;
        f.rearBandInAirForTime = c.bandUp ? 1 : 0;
      } else {
        f.frontSkiInAirForTime = f.rearBandInAirForTime = 0;
      }
      Frame(b, f);
    }
    EXPECT_EQ(b.hasFailed(), c.failed);
    b.OnCrossFinishLine(p);
    // Completion may show on the wrapper or on its child, and either is accepted. In the failing
    // cases both have to remain uncompleted after the finish line.
    EXPECT_EQ(b.isCompleted() || b.trackChallenge->isCompleted(), !c.failed);
  }
}

// Each frame reports one whole second of air towards a goal of 10, also outside the bounds, so the
// inner progress runs 0.1, 0.2, 0.3. It is multiplied by the position within the stretch: at x 50
// that is (50 - 40) / 20 = 0.5, which gives 0.1.
TEST(BoundsChallenge, ScaledProgressOutsideTheStretch) {
  FakePlayer p;
  BoundsChallenge::Settings s = Stretch(40, 60);
  s.scaleProgressWithBounds = true;
  s.allowProgressOutsideOfBounds = true;
  auto inner = std::make_unique<AirDurationChallenge>(10, ChallengeGoal::Reach, ChallengeScope::Total);
  BoundsChallenge b(std::move(inner), s);
  Frame(b, At(30, true), [&] { b.OnAirTime(1, p); });
  EXPECT_FLOAT_EQ(b.currentProgress(), 0.0f);  // left of it: t = 0
  Frame(b, At(50, true), [&] { b.OnAirTime(1, p); });
  EXPECT_FLOAT_EQ(b.currentProgress(), 0.5f * 0.2f);
  Frame(b, At(80, true), [&] { b.OnAirTime(1, p); });
  EXPECT_FLOAT_EQ(b.currentProgress(), 0.3f);  // right of it: the full inner progress
  // A zero-width stretch: nothing before it, everything past it.
  b.UpdateProgress(80, 80);
  // The player is still at 80 from the last frame. With no width there is no ratio to form, so
  // position alone decides, and standing exactly on the bound already counts as past it.
  EXPECT_FLOAT_EQ(b.currentProgress(), 0.3f);
  b.playerX = 79;
  b.UpdateProgress(80, 80);
  EXPECT_FLOAT_EQ(b.currentProgress(), 0.0f);
}

// ---- composites

TEST(LapChallenge, EveryLapAndSameLap) {
  FakePlayer p;
  // One backflip in each of three laps.
  LapChallenge every(Backflips(1), LapChallenge::Goal::EveryLap);
  EXPECT_EQ(every.progressText(), "0/0");  // no lap event yet: no division by zero
  every.OnLap(-1, 3);
  every.OnLap(0, 3);
  for (int lap = 0; lap < 3; ++lap) {
    // The second jump of each lap lands another flip, which must not raise completedLaps again:
    // the count after the first lap is 1, not 2.
    for (int twice = 0; twice < 2; ++twice) {
      Jump(every, p, 1.0f, [&](int i) {
        if (i == 5) every.OnBackflipCompleted();
      });
      Wait(every, Frames(0.6f));
    }
    EXPECT_EQ(every.completedLaps, lap + 1);
    every.OnLap(lap + 1, 3);
  }
  EXPECT_TRUE(every.isCompleted());

  LapChallenge missed(Backflips(1), LapChallenge::Goal::EveryLap);
  missed.OnLap(0, 3);
  // Ten grounded frames without a flip, so the next lap event finds the child unfinished and fails
  // the challenge for good reason.
  Wait(missed, 10);
  missed.OnLap(1, 3);
  EXPECT_TRUE(missed.hasFailed());

  // A landed trick still in its window counts at the lap line.
  LapChallenge landed(Backflips(1), LapChallenge::Goal::EveryLap);
  landed.OnLap(0, 2);
  Jump(landed, p, 1.0f, [&](int i) {
    if (i == 5) landed.OnBackflipCompleted();
  });
  // Follows the landing frame directly, with no Wait in between, so the flip has not yet been
  // confirmed by later frames when the lap ends.
  landed.OnLap(1, 2);
  EXPECT_FALSE(landed.hasFailed());
  EXPECT_EQ(landed.completedLaps, 1);

  // Two backflips in the same lap: half in lap 1 is lost at the line.
  LapChallenge same(Backflips(2), LapChallenge::Goal::SameLap);
  same.OnLap(0, 2);
  Jump(same, p, 1.0f, [&](int i) {
    if (i == 5) same.OnBackflipCompleted();
  });
  Wait(same, Frames(0.6f));
  EXPECT_FLOAT_EQ(same.storedProgress(), 0.5f);
  same.OnLap(1, 2);
  EXPECT_FLOAT_EQ(same.storedProgress(), 0.0f);
  Jump(same, p, 1.0f, [&](int i) {
    // Both flips fall within one jump of 60 air frames, so the lap holds the two it needs without
    // help from the lap before.
    if (i == 5 || i == 30) same.OnBackflipCompleted();
  });
  Wait(same, Frames(0.6f));
  EXPECT_TRUE(same.isCompleted());
}

TEST(AndChallenge, BothInOneRaceAndNeverWithAFinishLineChild) {
  FakePlayer p;
  AndChallenge both(Backflips(2), std::make_unique<FlipChallenge>(FlipChallenge::State::Frontflips, 2, 0));
  Jump(both, p, 1.0f, [&](int i) {
    if (i == 5) both.OnBackflipCompleted();
    if (i == 30) both.OnFrontflipCompleted();
  });
  Wait(both, Frames(0.6f));
  EXPECT_FLOAT_EQ(both.currentProgress(), 0.5f);
  EXPECT_EQ(both.GetProgressText(both.currentProgress()), "1/2");

  // Avoiding a crash is settled at the finish line, an event this composite keeps from its
  // children. The landed backflip alone therefore cannot complete the pair.
  AndChallenge withAvoid(Backflips(1), std::make_unique<AvoidCrashChallenge>(false));
  Jump(withAvoid, p, 1.0f, [&](int i) {
    if (i == 5) withAvoid.OnBackflipCompleted();
  });
  Wait(withAvoid, Frames(0.6f));
  withAvoid.OnCrossFinishLine(p);  // not passed on
  EXPECT_FALSE(withAvoid.isCompleted());
}

TEST(ChainChallenge, ABackflipThenAirTimeInTheSameJump) {
  FakePlayer p;
  // The flip comes at frame 10 in both jumps. Of 120 air frames about 1.8 s remain for the second
  // step, which needs 1 s; of 36 frames only about 0.4 s remain.
  for (float air : {2.0f, 0.6f}) {
    SCOPED_TRACE(air);
    std::vector<std::unique_ptr<TrackChallenge>> list;
    list.push_back(Backflips(1));
    list.push_back(std::make_unique<AirDurationChallenge>(1.0f, ChallengeGoal::Reach, ChallengeScope::Current));
    ChainChallenge chain(std::move(list));
    const int flipAt = 10;
    Jump(chain, p, air, [&](int i) {
      if (i == flipAt) {
        chain.OnBackflipCompleted();
        // The chain moves on while the rider is still in the air. If it waited for the landing, no
        // air time of this jump would be left for the second step.
        EXPECT_EQ(chain.currentChallengeIndex, 1);
      }
    });
    Wait(chain, Frames(0.6f));
    EXPECT_EQ(chain.isCompleted(), air > 1.5f);
    if (air <= 1.5f) {
      // An unfinished second step sends the chain back to its start, so the backflip has to be
      // done again.
      EXPECT_EQ(chain.currentChallengeIndex, 0);
    }
  }
}

TEST(ChainChallenge, TheFirstStepShowsNothingUnderAQuarter) {
  FakePlayer p;
  std::vector<std::unique_ptr<TrackChallenge>> list;
  list.push_back(std::make_unique<AirDurationChallenge>(4.0f, ChallengeGoal::Reach, ChallengeScope::Current));
  list.push_back(Backflips(1));
  ChainChallenge chain(std::move(list));
  for (int i = 0; i < Frames(0.9f); ++i) Frame(chain, Air(), [&] { chain.OnAirTime(kFrame, p); });
  EXPECT_FLOAT_EQ(chain.currentProgress(), 0.0f);  // 0.225 of the step
  // Adds 66 frames to the 54 above without a landing between them, so the current air time goes on
  // to 120 frames, or 2 s.
  for (int i = 0; i < Frames(1.1f); ++i) Frame(chain, Air(), [&] { chain.OnAirTime(kFrame, p); });
  // 2 of 4 s: (0.5 - 0.25) / 0.75 of the first of two steps.
  EXPECT_NEAR(chain.currentProgress(), (0.25f / 0.75f) / 2, 1e-3f);
}

TEST(MultipleAndAndRepeat, ProgressAndCounts) {
  FakePlayer p;
  std::vector<std::unique_ptr<TrackChallenge>> list;
  list.push_back(Backflips(1));
  list.push_back(std::make_unique<FlipChallenge>(FlipChallenge::State::Frontflips, 1, 0));
  MultipleAndChallenge all(std::move(list));
  Jump(all, p, 1.0f, [&](int i) {
    if (i == 5) all.OnBackflipCompleted();
  });
  Wait(all, Frames(0.6f));
  EXPECT_EQ(all.progressText(), "1/2");
  Jump(all, p, 1.0f, [&](int i) {
    if (i == 5) all.OnFrontflipCompleted();
  });
  Wait(all, Frames(0.6f));
  EXPECT_TRUE(all.isCompleted());
  EXPECT_EQ(all.progressText(), "2/2");

  RepeatChallenge repeat(Backflips(1), 3);
  for (int n = 0; n < 3; ++n) {
    Jump(repeat, p, 1.0f, [&](int i) {
      if (i == 5) repeat.OnBackflipCompleted();
    });
    Wait(repeat, Frames(0.6f));
    // Sent after the second success, so the counter must still read 2 below and reach 3 on the
    // next jump.
    if (n == 1) Frame(repeat, Ground(), [&] { repeat.OnCrash(); });  // a crash keeps the count
    EXPECT_EQ(repeat.counter, n + 1);
  }
  EXPECT_TRUE(repeat.isCompleted());
  // Halves go to the even count: 0.5 of 3 is 1.5 and shows 2, while 0.5 of 5 is 2.5 and also shows
  // 2. Rounding halves up would show 3/5, and cutting them off would show 1/3.
  EXPECT_EQ(RepeatChallenge(Backflips(1), 3).GetProgressText(0.5f), "2/3");
  EXPECT_EQ(RepeatChallenge(Backflips(1), 5).GetProgressText(0.5f), "2/5");
}

}  // namespace
