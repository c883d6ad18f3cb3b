// The rewind's state pool: which record a time selects, truncation, when a record is taken, and a
// restore that puts the sled back where it was.
#include <gtest/gtest.h>

#include <cstring>

#include "SledSim.h"
#include "SledTestUtil.h"
#include "race/participant/PlayerPhysicsStatePool.h"

using VerletPhysics::Vector2d;

namespace {

// Builds a pool by filling states directly, without Record, so no sled is needed and nextFrameTime
// keeps its initial value. The times have to be given in rising order. Each state also stores its
// time in cameraOffset.x, so a camera lookup shows which state was picked.
PlayerPhysicsStatePool PoolAt(std::initializer_list<float> times) {
  PlayerPhysicsStatePool pool;
  for (float t : times) {
    PlayerPhysicsStatePool::PhysicsState s;
    s.raceTime = t;
    s.cameraOffset = {t, 0, 0};
    pool.states.push_back(std::move(s));
  }
  return pool;
}

// A level track of packed snow without water or boost zones, so a ride depends on its input alone.
// The ground is 3000 m long with a sample each 0.2 m, about 15000 samples, scaled by
// meters2Verlet. The height map is made once and shared by each call of CollisionGround.
class FlatTrack : public SledTrack {
 public:
  FlatTrack() {
    auto data = std::make_shared<std::vector<float>>(static_cast<size_t>(3000 / 0.2f), 0.0f);
    ground_ = std::make_shared<VerletPhysics::CollisionHeightMap>(data, Vector2d(0.2 * meters2Verlet, meters2Verlet));
  }
  std::shared_ptr<VerletPhysics::CollisionHeightMap> CollisionGround() const override { return ground_; }
  TrackMaterialProportions MaterialAt(float) const override { return TrackMaterialProportions::AllPacked(); }
  std::optional<float> WaterSurfaceAt(float) const override { return std::nullopt; }
  bool BoostZoneAt(engine::Vector2) const override { return false; }
  float GroundAt(float) const override { return 0; }

 private:
  std::shared_ptr<VerletPhysics::CollisionHeightMap> ground_;
};

}  // namespace

TEST(StatePool, ClosestStateTiesGoToTheEarlier) {
  const auto pool = PoolAt({0.0f, 0.5f, 1.0f});
  // 0.25 and 0.75 lie exactly between two states and go to the earlier one; 0.3 and 0.76 are just
  // past the middle and go to the later one. Times before the first or after the last state take
  // that end state.
  struct Case {
    float time, expected;
  } cases[] = {{0.25f, 0.0f}, {0.3f, 0.5f}, {0.2f, 0.0f}, {0.75f, 0.5f},
               {0.76f, 1.0f}, {2, 1.0f},    {-1, 0.0f},   {1.0f, 1.0f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(pool.GetClosestStateTime(c.time), c.expected) << c.time;
    EXPECT_FLOAT_EQ(pool.GetCameraOffsetAtTime(c.time, {9, 9, 9}).x, c.expected) << c.time;
  }
  const PlayerPhysicsStatePool empty;
  // An empty pool has no state to point at: the id is empty, the times are 0, and the camera
  // lookup hands back the fallback passed by the caller.
  EXPECT_FALSE(empty.GetStateIdClosestToTime(1).has_value());
  EXPECT_EQ(empty.GetClosestStateTime(1), 0);
  EXPECT_EQ(empty.GetCameraOffsetAtTime(1, {9, 8, 7}).y, 8);
  EXPECT_EQ(empty.latestStateTime(), 0);
  EXPECT_FLOAT_EQ(PoolAt({0.0f, 0.5f}).recordingLength(), 0.5f);
  // A single state is the closest one however far away it is.
  EXPECT_FLOAT_EQ(PoolAt({4.0f}).GetClosestStateTime(0), 4.0f);
}

TEST(StatePool, RestartKeepsUpToTheClosestState) {
  // Restart cuts after the closest state and makes the next record due 0.1 s later. From 0.6 the
  // closest is 0.5, so two states stay and the next is due at 0.6; from 5 all three stay and it is
  // due at 1.1. A negative time clears the pool and makes a record due at 0, although a lookup at
  // -1 would find the state at 0.
  struct Case {
    float from;
    size_t kept;
    float next;
  } cases[] = {{0.6f, 2, 0.6f}, {0.2f, 1, 0.1f}, {5, 3, 1.1f}, {-1, 0, 0}, {0, 1, 0.1f}};
  for (const Case& c : cases) {
    auto pool = PoolAt({0.0f, 0.5f, 1.0f});
    pool.Restart(c.from);
    EXPECT_EQ(pool.states.size(), c.kept) << c.from;
    EXPECT_FLOAT_EQ(pool.nextFrameTime, c.next) << c.from;
  }
  PlayerPhysicsStatePool empty;
  empty.nextFrameTime = 3;
  empty.Restart(2);
  EXPECT_EQ(empty.nextFrameTime, 0);
}

TEST(StatePool, RecordsTenTimesASecondOnlyWhileRiding) {
  FlatTrack track;
  sledsim::Ride ride(track, sledtest::Content(), BikePartAttributes{}, false, 40);
  PlayerPhysicsStatePool pool;
  // The record at 0 makes the next one due at 0.1, so the call at 0.05 is skipped and the one at
  // 0.1 is taken.
  pool.Record(ride.physics(), 0, {}, 1);
  pool.Record(ride.physics(), 0.05f, {}, 1);
  EXPECT_EQ(pool.states.size(), 1u) << "two calls 0.05 s apart record once";
  pool.Record(ride.physics(), 0.1f, {}, 1);
  EXPECT_EQ(pool.states.size(), 2u);
  ride.sled().isCrashing = true;
  // 0.5 is well past the due time, so the crash alone is what holds this record back.
  pool.Record(ride.physics(), 0.5f, {}, 1);
  EXPECT_EQ(pool.states.size(), 2u) << "nothing while crashing";
  ride.sled().isCrashing = false;

  pool.Restart(-1);
  EXPECT_TRUE(pool.states.empty());
  // After the restart a record is due from 0 on. The first call comes at 7 and adds one state; the
  // time in between is not filled up.
  pool.Record(ride.physics(), 7, {}, 1);
  EXPECT_EQ(pool.states.size(), 1u);
  EXPECT_EQ(pool.states[0].physicsState.size(), PlayerPhysicsStatePool::StateSize(ride.physics()));
}

TEST(StatePool, RestorePutsTheSledBackAndACopyIsDetached) {
  FlatTrack track;
  sledsim::Ride ride(track, sledtest::Content(), BikePartAttributes{}, false, 40);
  PhysicsInput in;
  in.throttle = true;
  for (int i = 0; i < 30; ++i) ride.Step(in);

  PlayerPhysicsStatePool pool;
  EXPECT_FALSE(pool.RestoreBikeToTime(ride.physics(), 0).has_value()) << "empty: nothing to restore";
  pool.Record(ride.physics(), 1, {1, 2, 3}, 0.4f);
  const Vector2d at = ride.sled().frame->footrest->position;
  // Position and oldPosition are both kept for the comparison, because their difference is the
  // speed. Restoring the position alone would put the sled in the right place at the wrong speed.
  const Vector2d old = ride.sled().frame->footrest->oldPosition;
  const PlayerPhysicsStatePool copy(pool);

  for (int i = 0; i < 120; ++i) ride.Step(in);
  // Stops the test if the sled has hardly moved, as the comparisons after the restore would then
  // prove nothing.
  ASSERT_GT(ride.sled().frame->footrest->position.x - at.x, 1) << "the sled moved on";
  // Clearing the first pool shows that the copy owns its states: the restore below works from a
  // copy of that copy.
  pool.states.clear();

  PlayerPhysicsStatePool fromCopy(copy);
  const auto restored = fromCopy.RestoreBikeToTime(ride.physics(), 1);
  ASSERT_TRUE(restored.has_value());
  // Compared exactly: the numbers are stored as doubles, so the way into the pool and back must
  // not round them.
  EXPECT_EQ(ride.sled().frame->footrest->position.x, at.x);
  EXPECT_EQ(ride.sled().frame->footrest->position.y, at.y);
  EXPECT_EQ(ride.sled().frame->footrest->oldPosition.x, old.x);
  EXPECT_FLOAT_EQ(restored->cameraOffset.y, 2);
  EXPECT_FLOAT_EQ(restored->nitroLeftInTank, 0.4f);
  EXPECT_TRUE(ride.physics().engine->throttling);
  // A restore leaves no difference between the current and the previous lean, so the first update
  // afterwards does not see a sudden movement of the rider.
  EXPECT_EQ(ride.sled().riderLean.x, ride.sled().previousRiderLean.x);
  EXPECT_EQ(ride.sled().riderLean.y, ride.sled().previousRiderLean.y);
}

// Every number a state takes is put back where it came from: a record taken right after a restore
// is the restored record, bit for bit, and it is one block of the sled's size.
TEST(StatePool, RestoreThenRecordGivesTheSameFlatState) {
  FlatTrack track;
  sledsim::Ride ride(track, sledtest::Content(), BikePartAttributes{}, false, 40);
  PhysicsInput in;
  in.throttle = true;
  in.lean = {0.4f, -0.6f};
  for (int i = 0; i < 45; ++i) ride.Step(in);

  PlayerPhysicsStatePool pool;
  pool.Record(ride.physics(), 1, {}, 0);
  ASSERT_EQ(pool.states.size(), 1u);
  // Taken as a copy, because the second Record adds to states and could make a reference into it
  // invalid.
  const std::vector<double> first = pool.states[0].physicsState;
  EXPECT_EQ(first.size(), PlayerPhysicsStatePool::StateSize(ride.physics()));
  EXPECT_GT(first.size(), 100u) << "bodies, particles, forces, wheels and gyro all go in";

  // Riding on with the opposite lean drives the sled into another state, so that a number the
  // restore leaves out shows up as a difference.
  in.lean = {-1, 1};
  for (int i = 0; i < 90; ++i) ride.Step(in);
  ASSERT_TRUE(pool.RestoreBikeToTime(ride.physics(), 1).has_value());
  // Recorded at 2, since after the first record the next is due at 1.1 and a call at 1 would be
  // skipped.
  pool.Record(ride.physics(), 2, {}, 0);
  ASSERT_EQ(pool.states.size(), 2u);
  const std::vector<double>& again = pool.states[1].physicsState;
  // The sizes must agree before the loop indexes both blocks. The loop then compares bytes, which
  // is stricter than ==: 0.0 and -0.0 count as different.
  ASSERT_EQ(again.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i)
    ASSERT_EQ(std::memcmp(&again[i], &first[i], sizeof(double)), 0) << "number " << i;
}

TEST(StatePool, AStateOfAnotherLayoutIsNotRestored) {
  FlatTrack track;
  sledsim::Ride ride(track, sledtest::Content(), BikePartAttributes{}, false, 40);
  PlayerPhysicsStatePool pool;
  pool.Record(ride.physics(), 0, {}, 0);
  // With one number missing the block no longer has the size this sled expects. The restore must
  // report that by returning nothing.
  pool.states[0].physicsState.pop_back();
  EXPECT_FALSE(pool.RestoreBikeToTime(ride.physics(), 0).has_value());
}
