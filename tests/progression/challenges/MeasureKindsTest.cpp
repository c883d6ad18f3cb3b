// Air time, ramp jumps, finish times, avoidance, upside-down and water, fed with events.
#include <gtest/gtest.h>

#include <cfloat>
#include <numbers>
#include <string>
#include <vector>

#include "progression/challenges/AvoidChallenges.h"
#include "progression/challenges/MeasureChallenges.h"
#include "progression/challenges/WaterChallenges.h"
#include "progression/challenges/ChallengeTestKit.h"

using namespace challengetest;

namespace {

using G = ChallengeGoal;
using S = ChallengeScope;

// ---- air time

TEST(AirDurationChallenge, ReachAndAvoidByScope) {
  struct Case {
    const char* name;
    G goal;
    S scope;
    float duration;
    std::vector<float> jumps;
    bool completed, failed;
  };
  const std::vector<Case> cases = {
      {"reach in one jump, 2.0 s short", G::Reach, S::Current, 2.5f, {2.0f}, false, false},
      {"reach in one jump of 2.6 s", G::Reach, S::Current, 2.5f, {2.6f}, true, false},
      {"reach over three jumps", G::Reach, S::Total, 2.5f, {1, 1, 1}, true, false},
      {"avoid per jump, each short", G::Avoid, S::Current, 1.5f, {1.2f, 1.2f, 1.2f}, false, false},
      {"avoid per jump, one too long", G::Avoid, S::Current, 1.5f, {1.2f, 1.6f}, false, true},
      {"avoid over the race", G::Avoid, S::Total, 1.5f, {1.0f, 0.6f}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlayer p;
    AirDurationChallenge air(c.duration, c.goal, c.scope);
    for (float j : c.jumps) {
      Jump(air, p, j);
      Wait(air, Frames(0.6f));
    }
    EXPECT_EQ(air.isCompleted(), c.completed);
    EXPECT_EQ(air.hasFailed(), c.failed);
  }
}

TEST(AirDurationChallenge, ACrashAfterTheThirdLandingGoesBackToTwoSeconds) {
  FakePlayer p;
  AirDurationChallenge air(2.5f, G::Reach, S::Total);
  for (int i = 0; i < 3; ++i) {
    Jump(air, p, 1.0f);
    if (i < 2) Wait(air, Frames(0.6f));
  }
  Wait(air, Frames(0.2f));
  Frame(air, Ground(), [&] { air.OnCrash(); });
  EXPECT_FALSE(air.isCompleted());
  EXPECT_NEAR(air.timer, 2.0f, 0.02f);
}

TEST(AirDurationChallenge, AirJustAfterARespawnAndTheAvoidText) {
  FakePlayer p;
  AirDurationChallenge air(1.5f, G::Reach, S::Current);
  ChallengeFrame respawned = Air();
  respawned.timeSinceRespawn = 0.2f;
  for (int i = 0; i < Frames(2); ++i) Frame(air, respawned, [&] { air.OnAirTime(kFrame, p); });
  EXPECT_EQ(air.timer, 0.0f);

  AirDurationChallenge avoid(1.5f, G::Avoid, S::Current);
  Jump(avoid, p, 0.75f);
  Jump(avoid, p, 0.5f);
  // Since the last landing only.
  EXPECT_EQ(avoid.progressText(), "0.0/1.5");
  for (int i = 0; i < Frames(0.75f); ++i) Frame(avoid, Air(), [&] { avoid.OnAirTime(kFrame, p); });
  EXPECT_EQ(avoid.progressText(), "0.7/1.5");
}

// ---- ramp jump

TEST(JumpWithRampChallenge, AShortLandingLosesItsProgress) {
  struct Case {
    const char* name;
    float flown;
    bool completed;
  };
  for (const Case& c : {Case{"short", 8, false}, Case{"long enough", 12, true}}) {
    SCOPED_TRACE(c.name);
    FakePlayer p;
    JumpWithRampChallenge ramp(10);
    ChallengeFrame onRamp = Ground();
    onRamp.skiRamp = onRamp.bandRamp = 1;
    onRamp.bikeSceneX = 100;
    Frame(ramp, onRamp);
    ChallengeFrame air = Air();
    for (int i = 1; i <= 10; ++i) {
      air.bikeSceneX = 100 + c.flown * static_cast<float>(i) / 10;
      Frame(ramp, air);
    }
    Frame(ramp, Ground());
    if (!c.completed) {
      EXPECT_EQ(ramp.currentProgress(), 0.0f);
    }
    Wait(ramp, Frames(0.6f));
    EXPECT_EQ(ramp.isCompleted(), c.completed);
  }
}

// A long enough jump loses its count to a crash in the air or within 0.5 s of the landing; a
// crash after that keeps it.
TEST(JumpWithRampChallenge, ACrashInTheJumpOrItsWindowLosesIt) {
  struct Case {
    const char* name;
    bool crashInTheAir;
    float crashAfterLanding;  // below 0: none after the landing
    bool completed;
  };
  const std::vector<Case> cases = {
      {"in the air", true, -1, false},
      {"0.3 s after the landing", false, 0.3f, false},
      {"0.7 s after the landing", false, 0.7f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JumpWithRampChallenge ramp(10);
    ChallengeFrame onRamp = Ground();
    onRamp.skiRamp = onRamp.bandRamp = 1;
    onRamp.bikeSceneX = 100;
    Frame(ramp, onRamp);
    ChallengeFrame air = Air();
    for (int i = 1; i <= 10; ++i) {
      air.bikeSceneX = 100 + 15.0f * static_cast<float>(i) / 10;
      if (c.crashInTheAir && i > 8) air.isRagdolling = true;
      Frame(ramp, air, [&] {
        if (air.isRagdolling) ramp.OnCrash();
      });
    }
    ChallengeFrame landed = Ground();
    landed.isRagdolling = c.crashInTheAir;
    Frame(ramp, landed, [&] {
      if (c.crashInTheAir) ramp.OnCrash();
    });
    if (c.crashAfterLanding >= 0) {
      Wait(ramp, Frames(c.crashAfterLanding));
      ChallengeFrame crashed = Ground();
      crashed.isRagdolling = true;
      Frame(ramp, crashed, [&] { ramp.OnCrash(); });
    }
    Wait(ramp, Frames(0.6f));
    EXPECT_EQ(ramp.isCompleted(), c.completed);
  }
}

// ---- finish time

TEST(FinishByTimeChallenge, LimitsAndMargins) {
  struct Case {
    const char* name;
    float duration;
    bool relative, hasToWin;
    float time, best;
    bool completed;
  };
  const std::vector<Case> cases = {
      {"58 s under 60 but behind", 60, false, true, 58, 57, false},
      {"58 s under 60 and first", 60, false, true, 58, 59, true},
      {"exactly the limit", 60, false, true, 60, 70, false},
      {"behind, winning not needed", 60, false, false, 58, 50, true},
      {"won by 1.5 of 2", 2, true, true, 50, 51.5f, false},
      {"won by exactly 2", 2, true, true, 50, 52, true},
      {"a 2 s margin with no opponent", 2, true, true, 50, FLT_MAX, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlayer p;
    p.time = c.time;
    FinishByTimeChallenge finish(c.duration, c.relative, c.hasToWin);
    finish.OnCrossFinishLineCareerMode(p, c.best);
    EXPECT_EQ(finish.isCompleted(), c.completed);
    EXPECT_EQ(finish.hasFailed(), !c.completed);
    finish.OnFinishTimesCollected(c.time, c.best);
    EXPECT_EQ(finish.isCompleted(), c.completed);
  }
  // A pass only with the collected times completes a failed challenge, which stays failed.
  FakePlayer p;
  p.time = 61;
  FinishByTimeChallenge finish(60, false, true);
  finish.OnCrossFinishLineCareerMode(p, 70);
  finish.OnFinishTimesCollected(59, 70);
  EXPECT_TRUE(finish.isCompleted());
  EXPECT_TRUE(finish.hasFailed());
  EXPECT_EQ(finish.GetProgressText(1), "1/1");
}

// ---- avoidance

TEST(AvoidCrashChallenge, ACrashBeforeTheLineFails) {
  for (bool crash : {true, false}) {
    SCOPED_TRACE(crash ? "crash" : "clean");
    FakePlayer p;
    AvoidCrashChallenge avoid(false);
    Wait(avoid, 10);
    if (crash) Frame(avoid, Ground(), [&] { avoid.OnCrash(); });
    Frame(avoid, Ground(), [&] { avoid.OnCrossFinishLine(p); });
    EXPECT_EQ(avoid.isCompleted(), !crash);
    EXPECT_EQ(avoid.storedProgress(), crash ? 0.0f : 1.0f);
  }
  AvoidCrashChallenge full(true);
  full.Reset();
  EXPECT_EQ(full.currentProgress(), 1.0f);
}

TEST(AvoidMaterialChallenge, ContactPointsAndMaterials) {
  using M = TrackMaterial;
  struct Case {
    const char* name;
    FailCondition condition;
    AvoidMaterialChallenge::Avoided avoid;
    bool ski, band;  // contacts
    M skiMaterial, bandMaterial;
    float skiRamp, bandRamp;
    bool ragdoll;
    bool failed;
  };
  const AvoidMaterialChallenge::Avoided defaults;
  AvoidMaterialChallenge::Avoided water{false, false, false, false, true};
  AvoidMaterialChallenge::Avoided ramps{false, false, false, true, false};
  const std::vector<Case> cases = {
      {"defaults, on packed snow", FailCondition::AnyWheelTouch, defaults, true, true, M::Packed, M::Packed, 0, 0,
       false, true},
      {"defaults, in the air", FailCondition::AnyWheelTouch, defaults, false, false, M::Packed, M::Packed, 0, 0, false,
       false},
      {"water only, on powder", FailCondition::AnyWheelTouch, water, true, true, M::Powder, M::Powder, 0, 0, false,
       false},
      {"water only, in water", FailCondition::AnyWheelTouch, water, true, true, M::Water, M::Water, 0, 0, false, true},
      {"rear, ski on a ramp", FailCondition::RearWheelTouch, ramps, true, true, M::Ramp, M::Packed, 1, 0, false, false},
      {"rear, band on a ramp", FailCondition::RearWheelTouch, ramps, false, true, M::Packed, M::Ramp, 0, 1, false,
       true},
      {"both, one contact", FailCondition::BothWheelsTouch, defaults, true, false, M::Packed, M::Packed, 0, 0, false,
       false},
      {"a crash over avoided ice", FailCondition::FrontWheelTouch, defaults, false, false, M::Ice, M::Ice, 0, 0, true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AvoidMaterialChallenge avoid(c.condition, c.avoid);
    ChallengeFrame f = Ground();
    f.hasFrontSkiContact = c.ski;
    f.hasRearBandContact = c.band;
    f.skiMaterial = c.skiMaterial;
    f.bandMaterial = c.bandMaterial;
    f.skiRamp = c.skiRamp;
    f.bandRamp = c.bandRamp;
    f.isRagdolling = c.ragdoll;
    Frame(avoid, f);
    EXPECT_EQ(avoid.hasFailed(), c.failed);
  }
  EXPECT_EQ(AvoidMaterialChallenge(FailCondition::AnyWheelTouch, water).icon(), TrackChallenge::Icon::AvoidWater);
}

// ---- upside down and water

TEST(UpsideDownDurationChallenge, JumpsUpsideDownByScope) {
  for (S scope : {S::Total, S::Current}) {
    SCOPED_TRACE(scope == S::Total ? "total" : "current");
    FakePlayer p;
    UpsideDownDurationChallenge flip(2, scope);
    ChallengeFrame upside = Air();
    upside.bikeAngle = std::numbers::pi_v<float> / 2;  // exactly a quarter turn counts
    for (int jump = 0; jump < 2; ++jump) {
      for (int i = 0; i < Frames(1.2f); ++i) Frame(flip, upside, [&] { flip.OnAirTime(kFrame, p); });
      Frame(flip, Ground(), [&] { flip.OnAirTimeCompleted(1.2f, p); });
      Wait(flip, Frames(0.6f));
    }
    EXPECT_EQ(flip.isCompleted(), scope == S::Total);
  }
}

// Stints in water of the given seconds, each followed by a frame out of it.
void Stints(TrackChallenge& c, const FakePlayer& p, const std::vector<float>& stints) {
  for (float s : stints) {
    for (int i = 0; i < Frames(s); ++i) Frame(c, Ground(), [&] { c.OnWaterTime(kFrame, p); });
    Frame(c, Ground(), [&] { c.OnWaterTimeCompleted(s, p); });
    Wait(c, Frames(0.6f));
  }
}

TEST(WaterDurationChallenge, ReachAndAvoidByScope) {
  struct Case {
    const char* name;
    G goal;
    S scope;
    float duration;
    std::vector<float> stints;
    bool completedAtFinish, failed;
  };
  const std::vector<Case> cases = {
      {"avoid 3 s over the race", G::Avoid, S::Total, 3, {2, 1.5f}, false, true},
      {"avoid 3 s a stint", G::Avoid, S::Current, 3, {2, 1.5f}, true, false},
      {"reach 5 s, two stints of 4", G::Reach, S::Current, 5, {4, 4}, false, false},
      {"reach 5 s in one stint", G::Reach, S::Current, 5, {5.1f}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlayer p;
    WaterDurationChallenge water(c.duration, c.goal, c.scope);
    Stints(water, p, c.stints);
    EXPECT_EQ(water.hasFailed(), c.failed);
    water.OnCrossFinishLine(p);
    EXPECT_EQ(water.isCompleted(), c.completedAtFinish);
  }
  // Completed at the line, an avoid challenge still fails at the limit after it.
  FakePlayer p;
  WaterDurationChallenge avoid(3, G::Avoid, S::Current);
  avoid.OnCrossFinishLine(p);
  ASSERT_TRUE(avoid.isCompleted());
  for (int i = 0; i < Frames(3.1f); ++i) Frame(avoid, Ground(), [&] { avoid.OnWaterTime(kFrame, p); });
  EXPECT_TRUE(avoid.hasFailed());
  EXPECT_FALSE(avoid.isCompleted());
}

TEST(WaterSubmergeChallenge, DepthReachedBeforeLeavingTheWater) {
  for (float deepest : {1.7f, 1.2f}) {
    SCOPED_TRACE(deepest);
    FakePlayer p;
    WaterSubmergeChallenge sink(1.5f, G::Reach);
    for (float d : {0.5f, deepest, 0.4f}) Frame(sink, Ground(), [&] { sink.OnWaterSubmerge(d, p); });
    Frame(sink, Ground(), [&] { sink.OnWaterTimeCompleted(1, p); });
    EXPECT_EQ(sink.currentProgress(), deepest >= 1.5f ? 1.0f : 0.0f);
    Wait(sink, Frames(0.6f));
    EXPECT_EQ(sink.isCompleted(), deepest >= 1.5f);
  }
  EXPECT_EQ(WaterSubmergeChallenge(2, G::Reach).GetProgressText(1), "2.00/2");
  EXPECT_EQ(WaterSubmergeChallenge(1.5f, G::Reach).GetProgressText(0.5f), "0.75/1.5");
}

}  // namespace
