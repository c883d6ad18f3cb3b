// The rule-based riders' decisions on a real sled front end: the sled stands on flat physics
// ground and each case sets the contact timers, speeds, suspension and pitch it needs; the
// rider reads its ground from a fixture level whose slope sets the angles it compares.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "AITestUtil.h"
#include "race/ai/FuzzyAI.h"
#include "race/ai/PedalToTheMetalAI.h"

namespace {

using aitest::Flags;
using VerletPhysics::Vector2d;

constexpr double kDeg = 180.0 / std::numbers::pi;
const BikePartAttributes kMid{0.5, 0.5, 0.5, 0.5, 0.5};

// Pitch in degrees is the angle of the line from the rear band to the front ski, above zero when
// the ski stands higher than the band.
double PitchOf(const Snowmobile& s) {
  const Vector2d d = s.frontSki->position() - s.rearBand->position();
  return std::atan2(d.y, d.x) * kDeg;
}

// A test calls Level() first, then Rider(), then sets sled state by hand and reads one decision.
// No physics step runs in between, so the values set are the ones the rider sees.
class RiderDecisions : public ::testing::Test {
 protected:
  RiderDecisions()
      : flat_(400, TrackMaterialProportions::AllPacked()),
        ride_(flat_, aitest::Content(), kMid, false, 20),
        who_(&ride_.physics()) {}

  Snowmobile& sled() { return ride_.sled(); }
  PlayerPhysics& physics() { return ride_.physics(); }
  // The band centre and the band position in scene units.
  float BandX() { return static_cast<float>(sled().rearBand->bounds().center[0] * SledTrack::verlet2Meters); }
  float BandY() { return static_cast<float>(sled().rearBand->position().y * SledTrack::verlet2Meters); }
  // Turns the sled about its band so that its pitch is `degrees`.
  void SetPitch(double degrees) {
    // SetRotation gets a turn in radians, not a final angle, so the present pitch is subtracted
    // first. From 10 to 45 degrees the turn is 35 / kDeg, about 0.611.
    sled().SetRotation(sled().rearBand->position(), (degrees - PitchOf(sled())) / kDeg);
    // A fatal assertion in a helper leaves only the helper; the calling test goes on.
    ASSERT_NEAR(PitchOf(sled()), degrees, 1e-6);
  }
  // Replaces the fixture level and destroys the one before it. Riders made earlier were given the
  // old level, so each call needs a new Rider() after it.
  void Level(std::function<float(float)> h, bool gate = false) {
    level_ = std::make_unique<aitest::FixtureLevel>(400, h, gate);
  }
  template <class T>
  std::unique_ptr<T> Rider() {
    auto ai = std::make_unique<T>();
    // Reads level_, which is null until Level() has been called.
    ai->Init(&who_, level_->level);
    return ai;
  }

  // The order of these members matters: ride_ is built on flat_, and who_ keeps a pointer to the
  // physics of ride_.
  FlatSledTrack flat_;
  sledsim::Ride ride_;
  aitest::Participant who_;
  std::unique_ptr<aitest::FixtureLevel> level_;
};

// ---------------------------------------------------------------- the common start

TEST_F(RiderDecisions, BeforeTheGateOnlyLeanRightAfterTheFinishOrWhileCrashingNothing) {
  Level([](float) { return 0.0f; }, true);
  auto fuzzy = Rider<FuzzyAI>();
  auto pedal = Rider<PedalToTheMetalAI>();
  EXPECT_EQ(Flags(fuzzy->HandleInput()), "leanRight");
  EXPECT_EQ(Flags(pedal->HandleInput()), "leanRight");
  level_->level->startingLine->Open(false);
  EXPECT_EQ(Flags(fuzzy->HandleInput()), "throttle leanRight");
  EXPECT_EQ(Flags(pedal->HandleInput()), "throttle leanRight");
  who_.crossed = true;
  EXPECT_EQ(Flags(fuzzy->HandleInput()), "");
  EXPECT_EQ(Flags(pedal->HandleInput()), "");
  // Cleared again so that the crash alone has to silence the riders.
  who_.crossed = false;
  sled().isCrashing = true;
  EXPECT_EQ(Flags(fuzzy->HandleInput()), "");
  EXPECT_EQ(Flags(pedal->HandleInput()), "");
}

// ---------------------------------------------------------------- FuzzyAI

TEST_F(RiderDecisions, FuzzyOnTheGroundLeansBackFromBandSpeed18AndOnTheBandAlone) {
  Level([](float) { return 0.0f; });
  auto ai = Rider<FuzzyAI>();
  // The riders' limit for being in the air is 0.14 s: 0.139 still counts as ground contact, 0.14
  // does not.
  sled().frontSkiInAirForTime = sled().rearBandInAirForTime = 0.139;
  sled().rearBand->velocity.x = 17.9;
  EXPECT_EQ(Flags(ai->HandleInput()), "throttle leanRight");
  sled().rearBand->velocity.x = 18;
  EXPECT_EQ(Flags(ai->HandleInput()), "throttle leanLeft");
  // Band up, ski down.
  sled().rearBandInAirForTime = 0.14;
  // At speed 5 with both ends down the rider would lean right, so the leanLeft expected here comes
  // from the raised band alone.
  sled().rearBand->velocity.x = 5;
  EXPECT_EQ(Flags(ai->HandleInput()), "throttle leanLeft");
}

// q is the shock's length as a share of its rest length, and angleToGround is pitch minus ground
// angle in degrees. bandInAir is in seconds, and counter is isGroundedForwardCounter before the
// decision.
struct SkiUpCase {
  const char* name;
  double q, angleToGround, bandInAir;
  bool braking, counter;
  const char* flags;
  bool counterAfter;
};

TEST_F(RiderDecisions, FuzzyWithTheSkiUpFollowsTheSuspensionAndTheAngleToTheGround) {
  // The counter gives the rider a memory. It is set past 40 degrees, still holds at 30 and drops
  // at 10, where that last decision leans right once more. Without it, 10 degrees gives plain
  // throttle.
  const SkiUpCase cases[] = {
      {"suspension compressed", 0.4, 80, 0, false, false, "throttle leanRight", false},
      {"steep on a long shock", 0.98, 80, 0, false, false, "brake leanRight", false},
      {"steep, not braking: brake", 0.99, 60, 0, false, false, "brake leanRight", false},
      {"steep, braking: throttle", 0.99, 60, 0, true, false, "throttle leanRight", false},
      {"past 40 just after the band left", 0.99, 45, 0.02, false, false, "brake leanRight", false},
      {"past 40 with the band down longer", 0.99, 45, 0.1, false, false, "throttle leanRight", true},
      {"past 40 on a shorter shock", 0.9, 45, 0, false, false, "throttle leanRight", true},
      {"counter held above 20", 0.9, 30, 0, false, true, "throttle leanRight", true},
      {"counter dropped at 10", 0.9, 10, 0, false, true, "throttle leanRight", false},
      {"a little up", 0.9, 10, 0, false, false, "throttle", false},
      {"level with the ground", 0.9, 0, 0, false, false, "throttle leanLeft", false},
  };
  const double p = PitchOf(sled());
  auto& shock = *sled().frame->rearLeftSuspension;
  for (const SkiUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The ground under the band falls or rises so that pitch - ground angle is the case's.
    Level(aitest::Slope(BandX(), 0, p - c.angleToGround));
    // A new rider for each case keeps the counter of one case out of the next.
    auto ai = Rider<FuzzyAI>();
    ai->isGroundedForwardCounter = c.counter;
    // The ski is just past the 0.14 s limit, while the largest bandInAir in the table is 0.1, so
    // the band counts as down in each case.
    sled().frontSkiInAirForTime = 0.14;
    sled().rearBandInAirForTime = c.bandInAir;
    shock.currentLength = c.q * shock.restLength;
    physics().brakes->isBraking = c.braking;
    EXPECT_EQ(Flags(ai->HandleInput()), c.flags);
    EXPECT_EQ(ai->isGroundedForwardCounter, c.counterAfter);
  }
}

// groundBelow is the drop in scene units from the band to the ground directly under it; throttling
// is the engine state the rider finds.
struct AirCase {
  const char* name;
  double pitch, groundDegrees, groundBelow;
  bool throttling;
  const char* flags;
};

TEST_F(RiderDecisions, FuzzyInTheAirMeetsThePredictedLandingSlope) {
  // For the steep landings the wanted pitch is slope plus 20: 25 + 20 = 45 is met exactly, while
  // 35 + 20 = 55 leaves a pitch of 45 ten degrees low, hence leanLeft.
  const AirCase cases[] = {
      // Flat landing: target 30 degrees.
      {"nose low for a flat landing", 10, 0, 3, false, "throttle leanLeft"},
      {"on target for a flat landing", 30, 0, 3, false, "throttle"},
      {"nose high for a flat landing", 45, 0, 3, false, "throttle leanRight"},
      {"far too high, throttling: brake", 70, 0, 3, true, "brake leanRight"},
      {"far too high, not throttling: throttle", 70, 0, 3, false, "throttle leanRight"},
      // A landing slope over 20 degrees: target 20 degrees relative to it.
      {"on target for a steep landing", 45, 25, 3, false, "throttle"},
      {"nose low for a steep landing", 45, 35, 3, false, "throttle leanLeft"},
      // No ground within 3 s: level the sled, no throttle.
      {"no landing, nose down", -10, 0, 1000, false, "leanLeft"},
      {"no landing, level", 0, 0, 1000, false, ""},
      {"no landing, nose up", 10, 0, 1000, false, "leanRight"},
  };
  for (const AirCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The turn comes before Level(), because BandX() and BandY() place the ground under the band
    // as it then stands.
    SetPitch(c.pitch);
    Level(aitest::Slope(BandX(), BandY() - static_cast<float>(c.groundBelow), c.groundDegrees));
    auto ai = Rider<FuzzyAI>();
    sled().frontSkiInAirForTime = sled().rearBandInAirForTime = 0.5;
    physics().engine->throttling = c.throttling;
    EXPECT_EQ(Flags(ai->HandleInput()), c.flags);
  }
}

// ---------------------------------------------------------------- PedalToTheMetalAI

struct PedalCase {
  const char* name;
  // Pitch is in degrees. The speeds are set separately because the rider compares them: 28.0004
  // against 28 counts as rolling together, 29.5 against 28 does not.
  double pitch, bandVx, frameVx;
  bool bandInAir;
  const char* flags;
};

TEST_F(RiderDecisions, PedalLeansForwardWhileSlowElseFollowsTheGroundAhead) {
  // The slow limit is a band speed of 28. Below it the rider leans forward, except when the nose
  // already points down, as at -30 degrees.
  const PedalCase cases[] = {
      {"slow", 0, 27.9, 27.9, false, "throttle leanRight"},
      {"fast, level, rolling with the band", 0, 28, 28.0004, false, "throttle leanLeft"},
      {"fast, level, frame faster than the band", 0, 28, 29.5, false, "throttle"},
      {"fast, level, in the air", 0, 28, 28, true, "throttle"},
      {"nose up past 70: no throttle", 75, 28, 28, false, "leanRight"},
      {"nose down, slow", -30, 5, 5, false, "throttle leanLeft"},
  };
  Level([](float) { return 0.0f; });
  for (const PedalCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetPitch(c.pitch);
    auto ai = Rider<PedalToTheMetalAI>();
    sled().rearBand->velocity.x = c.bandVx;
    sled().frame->velocity.x = c.frameVx;
    // Contact is set through this flag here, not through the air timers used in the FuzzyAI cases.
    sled().isRearBandInAir = c.bandInAir;
    EXPECT_EQ(Flags(ai->HandleInput()), c.flags);
  }
}

}  // namespace
