// The participant's scene-unit view of its sled: snapshots relative to the start line, velocities
// per second from the low-frequency positions, rotation rates per update, respawns scaled into
// physics units, and a snapshot that allocates nothing.
#include <gtest/gtest.h>

#include "SledSim.h"
#include "SledTestUtil.h"
#include "race/participant/PhysicsScaleWrapper.h"
#include "shared/HeapCount.h"

using VerletPhysics::Vector2d;

namespace {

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

void ExpectNear(engine::Vector2 actual, engine::Vector2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

}  // namespace

TEST(ScaleWrapper, SnapshotIsInSceneUnitsFromTheStartLine) {
  FlatTrack track;
  sledsim::Ride ride(track, sledtest::Content(), BikePartAttributes{}, false, 40);
  PhysicsInput in;
  in.throttle = true;
  for (int i = 0; i < 90; ++i) ride.Step(in);
  PlayerPhysics& p = ride.physics();
  PhysicsScaleWrapper wrapper(p);
  const Snowmobile& s = ride.sled();

  const float start = 12;
  const float prevFrame = p.prevFrameAngle;
  PlayerSnapshot snap;
  const SnowmobileModVisuals mods{false, true, false};
  wrapper.MakeSnapshot(start, snap, &mods);

  const float k = 0.4333f;
  const auto scene = [&](const Vector2d& v) {
    return engine::Vector2(static_cast<float>(v.x * k) - start, static_cast<float>(v.y * k));
  };
  ExpectNear(snap.snowmobile.frame.position, scene(s.frame->translation()), "frame");
  ExpectNear(snap.rider.position, scene(s.rider->ass->position), "seat");
  ExpectNear(snap.snowmobile.rearBand.rearWheelPosition, scene(s.rearBand->centerParticle()->position), "rear wheel");
  ExpectNear(snap.snowmobile.rearBand.frontWheelPosition, scene(s.rearBand->frontWheel()->position), "front wheel");
  ExpectNear(snap.centerOfMass, scene(s.centerOfMass()), "centre of mass");
  // Set down at scene x 40 and driven forwards; measured from the start line at 12.
  EXPECT_GT(snap.snowmobile.rearBand.rearWheelPosition.x, 40 - start);
  EXPECT_LT(snap.snowmobile.rearBand.rearWheelPosition.x, 40 - start + 20);

  const auto& foot = *s.frame->footrest;
  const Vector2d d = (foot.position - foot.oldPositionLowFrequency) * (k * 60.0);
  ExpectNear(snap.snowmobile.frame.velocity, {static_cast<float>(d.x), static_cast<float>(d.y)}, "frame velocity");
  EXPECT_GT(snap.snowmobile.frame.velocity.x, 1) << "throttled forwards for 1.5 s";

  EXPECT_TRUE(snap.input.throttle);
  EXPECT_FALSE(snap.input.brakes);
  EXPECT_TRUE(snap.trackModVisualActive);
  EXPECT_FALSE(snap.skiModVisualActive);
  EXPECT_FLOAT_EQ(snap.snowmobile.frame.angle, p.frameAngle());
  EXPECT_NEAR(snap.snowmobile.frame.angularVelocity, PhysicsScaleWrapper::RotationRate(prevFrame, p.frameAngle()),
              1e-5);
  EXPECT_FLOAT_EQ(p.prevFrameAngle, p.frameAngle());
  EXPECT_FLOAT_EQ(p.prevRiderAngle, p.riderAngle());

  // A second snapshot of the same update: no turn since the last one.
  wrapper.MakeSnapshot(start, snap, nullptr);
  EXPECT_EQ(snap.snowmobile.frame.angularVelocity, 0);
  EXPECT_EQ(snap.rider.angularVelocity, 0);
  EXPECT_FALSE(snap.trackModVisualActive);
}

TEST(ScaleWrapper, AngleRateFromTheStoredPreviousAngleWrapsAround) {
  FlatTrack track;
  sledsim::Ride ride(track, sledtest::Content(), BikePartAttributes{}, false, 40);
  PlayerPhysics& p = ride.physics();
  PhysicsScaleWrapper wrapper(p);
  PlayerSnapshot snap;
  p.prevFrameAngle = p.frameAngle() + 360 - 2;
  wrapper.MakeSnapshot(0, snap, nullptr);
  EXPECT_NEAR(snap.snowmobile.frame.angularVelocity, -2, 1e-3);
  p.prevFrameAngle = p.frameAngle() - 358;
  wrapper.MakeSnapshot(0, snap, nullptr);
  EXPECT_NEAR(snap.snowmobile.frame.angularVelocity, 2, 1e-3);
}

TEST(ScaleWrapper, RespawnTakesScenePositions) {
  FlatTrack track;
  sledsim::Ride ride(track, sledtest::Content(), BikePartAttributes{}, false, 40);
  PhysicsScaleWrapper wrapper(ride.physics());
  wrapper.Respawn({120, 0});
  EXPECT_NEAR(wrapper.snowmobile.rearBand.rearWheel.position().x, 120, 1.5);
  EXPECT_NEAR(wrapper.snowmobile.rearBand.rearWheel.physical->position.x, 120 * 2.30787, 1.5 * 2.30787);
  wrapper.snowmobile.frame.footrest.position({10, 2});
  EXPECT_DOUBLE_EQ(ride.sled().frame->footrest->position.x, 10 * static_cast<double>(2.30787f));
}

TEST(ScaleWrapper, SnapshotAllocatesNothing) {
  FlatTrack track;
  sledsim::Ride ride(track, sledtest::Content(), BikePartAttributes{}, false, 40);
  PhysicsScaleWrapper wrapper(ride.physics());
  PlayerSnapshot snap;
  PhysicsInput in;
  in.throttle = true;
  const SnowmobileModVisuals mods;
  long long allocations = 0;
  for (int i = 0; i < 60; ++i) {
    ride.Step(in);
    const long long before = testkit::HeapAllocations();
    wrapper.MakeSnapshot(3, snap, &mods);
    allocations += testkit::HeapAllocations() - before;
  }
  EXPECT_EQ(allocations, 0);
}
