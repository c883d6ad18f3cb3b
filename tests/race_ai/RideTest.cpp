// Computer riders riding built-in levels on the real sled front end, and the fault they had:
// the gyro steers from `lean` only, so a rider's lean flags are turned into a lean.
#include <gtest/gtest.h>

#include <memory>

#include "AITestUtil.h"
#include "race/ai/FuzzyAI.h"
#include "race/ai/PedalToTheMetalAI.h"

namespace {

using aitest::Flags;

// WithLeanFromFlags returns a new input whose lean is built from the flags only when the lean is
// zero. Each held flag adds 1 or -1 on its axis, so left and right together give 0, while {0.3,
// -0.2} with the left flag held comes back unchanged instead of turning into {-1, 0}.
TEST(RiderLean, FlagsMakeTheLeanOfARiderWhoseLeanIsZeroAndThePlayersLeanIsKept) {
  struct Case {
    const char* name;
    bool left, right, up, down;
    engine::Vector2 lean, expected;
  };
  const Case cases[] = {
      {"right", false, true, false, false, {0, 0}, {1, 0}},
      {"left", true, false, false, false, {0, 0}, {-1, 0}},
      {"up and right", false, true, true, false, {0, 0}, {1, 1}},
      {"down", false, false, false, true, {0, 0}, {0, -1}},
      {"left and right cancel", true, true, false, false, {0, 0}, {0, 0}},
      {"the player's own lean stays", true, false, false, false, {0.3f, -0.2f}, {0.3f, -0.2f}},
  };
  for (const Case& c : cases) {
    PhysicsInput in;
    in.leanLeft = c.left;
    in.leanRight = c.right;
    in.leanUp = c.up;
    in.leanDown = c.down;
    in.lean = c.lean;
    in.throttle = true;
    const PhysicsInput out = in.WithLeanFromFlags();
    EXPECT_EQ(out.lean.x, c.expected.x) << c.name;
    EXPECT_EQ(out.lean.y, c.expected.y) << c.name;
    // The conversion must pass the throttle and the side flags through, as the result replaces the
    // whole input.
    EXPECT_TRUE(out.throttle && out.leanLeft == c.left && out.leanRight == c.right);
  }

  // Through the front end the gyro's target lean follows: flags alone used to leave it centred.
  FlatSledTrack flat(400, TrackMaterialProportions::AllPacked());
  sledsim::Ride ride(flat, aitest::Content(), BikePartAttributes{0.5, 0.5, 0.5, 0.5, 0.5}, false, 20);
  PhysicsInput right;
  right.leanRight = true;
  ride.physics().HandleInput(right);
  EXPECT_EQ(ride.physics().gyro->targetLean.x, 0.5f) << "flags alone do not lean";
  ride.physics().HandleInput(right.WithLeanFromFlags());
  EXPECT_LT(ride.physics().gyro->targetLean.x, 0.5f);
  PhysicsInput left;
  left.leanLeft = true;
  ride.physics().HandleInput(left.WithLeanFromFlags());
  // The same gyro takes three inputs in a row without a reset, so the left lean has to carry the
  // target from below the centre, 0.5, to above it in one HandleInput.
  EXPECT_GT(ride.physics().gyro->targetLean.x, 0.5f);
}

// One run. The seconds are turned into steps at 60 per second, and minDistance is in the units of
// FramePosition().x: 250 in 20 s asks for a mean of 12.5 per second.
struct LevelRide {
  const char* rider;
  const char* level;
  double seconds, minDistance;
};

class RiderOnALevel : public ::testing::TestWithParam<LevelRide> {};

TEST_P(RiderOnALevel, RidesForwardWithoutBreakingTheSled) {
  const LevelRide& c = GetParam();
  sledsim::Levels levels(GLIMRA_SOURCE_DATA_DIR);
  std::string error;
  Level* level = levels.Build(c.level, error);
  ASSERT_NE(level, nullptr) << error;
  // A level may have no starting line. Where there is one it is opened first, because the sled
  // starts 4 short of it and has to ride through.
  if (level->startingLine) level->startingLine->Open(false);
  LevelSledTrack track(*level);
  const float start = level->levelData->startLinePosition() - 4;
  sledsim::Ride ride(track, aitest::Content(), BikePartAttributes{0.5, 0.5, 0.5, 0.5, 0.5}, false, start);
  aitest::Participant who(&ride.physics());
  std::unique_ptr<PlayerAI> ai;
  // Every name other than "fuzzy" selects PedalToTheMetalAI.
  if (std::string(c.rider) == "fuzzy")
    ai = std::make_unique<FuzzyAI>();
  else
    ai = std::make_unique<PedalToTheMetalAI>();
  ai->Init(&who, level);

  double furthest = start;
  int leaning = 0;
  for (int i = 0; i < static_cast<int>(c.seconds * 60); ++i) {
    const PhysicsInput in = aitest::Drive(*ai, ride);
    // Counts the steps with a side flag held; up and down alone do not count.
    leaning += in.leanLeft || in.leanRight;
    ASSERT_FALSE(ride.sled().isBroken()) << "at step " << i << ", x " << ride.FramePosition().x;
    ASSERT_TRUE(ride.AllFinite()) << "at step " << i;
    // Keeping the maximum means that sliding back later does not reduce the distance.
    furthest = std::max(furthest, ride.FramePosition().x);
  }
  EXPECT_GT(furthest - start, c.minDistance);
  EXPECT_GT(leaning, 0);
  RecordProperty("distance", std::to_string(furthest - start));
}

// The generator joins rider and level, as in fuzzy_sweden_ice_run. GoogleTest needs these names to
// be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, RiderOnALevel,
                         ::testing::Values(LevelRide{"fuzzy", "forest_first_tracks", 20, 250},
                                           LevelRide{"fuzzy", "sweden_ice_run", 20, 250},
                                           LevelRide{"pedal", "forest_first_tracks", 20, 250},
                                           LevelRide{"pedal", "norway_fjord", 20, 250}),
                         [](const auto& info) { return std::string(info.param.rider) + "_" + info.param.level; });

}  // namespace
