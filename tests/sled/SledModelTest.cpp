// The sled and rider bodies: the build, bike-up, contact timers, boost split, jump preload,
// crash and reset, end gate, roll cage, moving, and the rider's poses and weights.
#include <gtest/gtest.h>

#include <cmath>

#include "race/sled/Gyro.h"
#include "SledTestUtil.h"

using VerletPhysics::Vector2d;

// Builds the sled with its last argument true, which is what adds the roll cage, then checks the
// list of bodies, the weights, the upright direction and the boost forces before a single update
// has run.
TEST(SledModel, BuildsItsBodiesInWorldOrderAndStandsUpright) {
  Snowmobile s(Vector2d(20, 0), sledtest::Flat(), sledtest::Content().rig, true);
  const auto& bodies = s.physicsObjects();
  // The terms are the front ski, the band, its wheels, the frame, the rider and the cage. This is
  // an ASSERT because the lines below index into the list. The wheels take the places from 2 on,
  // so the frame's index moves with the wheel count: with 4 wheels it is 6 and the rider 7.
  ASSERT_EQ(bodies.size(), 1 + 1 + s.rearBand->wheels.size() + 1 + 1 + 1);
  EXPECT_EQ(bodies.front()->name, "FrontSki");
  EXPECT_EQ(bodies[1]->name, "RearCaterpillarBand");
  EXPECT_EQ(bodies[2 + s.rearBand->wheels.size()]->name, "Frame");
  EXPECT_EQ(bodies[3 + s.rearBand->wheels.size()]->name, "Rider");
  EXPECT_EQ(bodies.back()->name, "RollCage");
  // Each rider particle weighs its share of 42 (the seat 10/42, the shoulder 21/42); the ten
  // shares add up to 43, so the rider weighs 43/42 of its weight.
  EXPECT_NEAR(s.rider->weight(), 4.0 * 43 / 42, 1e-12);
  EXPECT_NEAR(s.frame->weight(), 4.0, 1e-12);
  // An up vector of (0, 1) is the upright pose, and BikeAngleOf must turn it into angle 0.
  const Vector2d up = s.GetBikeUp();
  EXPECT_NEAR(up.x, 0, 1e-12);
  EXPECT_NEAR(up.y, 1, 1e-12);
  EXPECT_NEAR(Gyro::BikeAngleOf(up), 0, 1e-6);
  EXPECT_EQ(s.boostForces[0]->name(), "boostForce_0");
  EXPECT_EQ(s.boostForces[1]->target(), s.frame->handlebar);
  EXPECT_FALSE(s.frameCollision->isActive()) << "the frame touches the ground only while crashing";
}

TEST(SledModel, AirborneFromThe13thUpdateWithoutContactAndGroundedAfterReset) {
  // The ground lies far below: the sled falls free.
  auto low = std::make_shared<std::vector<float>>(200, -10000.0f);
  // 200 samples spaced 0.461574 apart cover about 92 units, so the sled at x 20 falls over the
  // sampled ground and not beside it.
  Snowmobile s(Vector2d(20, 0), std::make_shared<VerletPhysics::CollisionHeightMap>(low, Vector2d(0.461574, 1)),
               sledtest::Content().rig, false);
  s.SetPhysicsSettings(sledtest::Content().playerPhysicsSettings.minSnowmobilePhysicsSettings);
  int firstAirborne = 0;
  // The loop ends at the first airborne update, and a result of 0 would mean that 20 updates were
  // not enough.
  for (int i = 1; i <= 20 && !firstAirborne; ++i) {
    s.UpdatePhysics(1.0 / 60);
    if (s.isAirborne) firstAirborne = i;
  }
  // Twelve updates make 12/60 = 0.2 s and the 13th brings 0.217 s. A change to the step, to the
  // limit or to how the two are compared shows up here as a different count.
  EXPECT_EQ(firstAirborne, 13);
  s.SaveInitialState();
  s.Reset(Vector2d(0, 0));
  // Reset loads the grounded timer with 1000 and clears the airborne one. It leaves isAirborne
  // alone, so code that reads the flag between a reset and the next update still sees the value
  // from the fall.
  EXPECT_EQ(s.groundedForTime, 1000);
  EXPECT_EQ(s.airborneForTime, 0);
  EXPECT_TRUE(s.isAirborne) << "flags keep their values until the next update";
}

TEST(SledModel, ABoostActsForOneUpdateWithCancellingMoments) {
  auto s = sledtest::SettledSled();
  // The larger request of a frame wins: 2 followed by 1 leaves 2, so callers may ask in either
  // order.
  s->SetBoostMagnitude(2);
  s->SetBoostMagnitude(1);
  EXPECT_EQ(s->boostMagnitude, 2);
  const Vector2d C = s->centerOfMass();
  const Vector2d D = s->frame->frontAxle->position - s->frame->rearAxle->position;
  // p is D turned by a quarter turn: D = (1, 0) gives (0, -1). The dot product with p is a
  // particle's distance from the line through the centre of mass along D, times the length of D.
  // Both arms carry that same factor, so it drops out when the two moments are compared.
  const Vector2d p(D.y, -D.x);
  // The arms are taken before the update, because the update moves the particles while the split
  // is made from where they stood.
  const double a0 = std::abs((s->frame->footrest->position - C).Dot(p));
  const double a1 = std::abs((s->frame->handlebar->position - C).Dot(p));
  s->UpdatePhysics(1.0 / 60);
  const double m0 = s->boostForces[0]->magnitude(), m1 = s->boostForces[1]->magnitude();
  // Sum 2 and equal moments fix the split: m0 = 2 x a1 / (a0 + a1). With arms of 1 and 3 the
  // footrest would get 1.5 and the handlebar 0.5, so the nearer particle takes the larger force.
  EXPECT_NEAR(m0 + m1, 2, 1e-12);
  EXPECT_NEAR(m0 * a0, m1 * a1, 1e-9) << "no turning moment about the centre of mass";
  // The update uses up the request. A boost that should last must be asked for again before each
  // update; otherwise the next one sets both forces back to 0, as checked below.
  EXPECT_EQ(s->boostMagnitude, 0);
  s->UpdatePhysics(1.0 / 60);
  EXPECT_EQ(s->boostForces[0]->magnitude(), 0);
  EXPECT_EQ(s->boostForces[1]->magnitude(), 0);
}

TEST(SledModel, BoostWithBothLeverArmsZeroIsSplitEvenly) {
  auto s = sledtest::SettledSled();
  // Put both boost particles on the line through the centre of mass along the boost direction.
  const Vector2d C = s->centerOfMass();
  // Both particles are placed on the line through C along D, so each arm is 0 and the usual split
  // would be 0 divided by 0. The expected result is half each, 1.5 of 3.
  const Vector2d D = (s->frame->frontAxle->position - s->frame->rearAxle->position).normalized();
  s->frame->footrest->position = C + D;
  s->frame->handlebar->position = C + D * 2;
  s->forcesEnabled = true;
  s->SetBoostMagnitude(3);
  // Raised by hand because the particles were moved by hand; SetPositionFromRearWheel raises the
  // same flag when it moves the sled.
  s->noContraintSatisfactionThisFrame = true;
  s->UpdatePhysics(1.0 / 60);
  EXPECT_NEAR(s->boostForces[0]->magnitude(), 1.5, 1e-9);
  EXPECT_NEAR(s->boostForces[1]->magnitude(), 1.5, 1e-9);
}

TEST(SledModel, StandingUpFromTheSeatKicksTheSledUp) {
  auto s = sledtest::SettledSled();
  ASSERT_TRUE(s->isRearBandNearGround);
  s->lean2DJumpPreloadTime = 0.4;
  s->lean2DJumpForceCoefficient = 100;
  s->suspensionPreload = 0.5;
  // The same seated lean given twice is no change of lean, so the preload must stay at 0.5 through
  // the update.
  s->SetRiderLeanAmount(Vector2d(0.5, 1));
  s->SetRiderLeanAmount(Vector2d(0.5, 1));
  s->UpdatePhysics(1.0 / 60);
  EXPECT_DOUBLE_EQ(s->suspensionPreload, 0.5);
  // Lean y going from 1 to 0 is the rider standing up. The preload flips from 0.5 to -0.5 and,
  // within the same update, already climbs by (1/60) / 0.4 = 0.041667, which gives -0.458333. The
  // drop of 0.958333 is the factor used in the force check below.
  s->SetRiderLeanAmount(Vector2d(0.5, 0));
  s->UpdatePhysics(1.0 / 60);
  EXPECT_NEAR(s->suspensionPreload, -0.5 + (1.0 / 60) / 0.4, 1e-12);
  // 0.958333 x 100 x the footrest's inverse weight x 60 is well over the jump limit.
  EXPECT_GT(0.958333 * 100 * s->frame->footrest->invWeight * 60, 500);
  EXPECT_TRUE(s->isJumping);
  // The lean does not change this time, so the preload climbs on to -0.416667. That change is
  // positive, the opposite sign of the kick, and isJumping goes out again.
  s->SetRiderLeanAmount(Vector2d(0.5, 0));
  s->UpdatePhysics(1.0 / 60);
  EXPECT_NEAR(s->suspensionPreload, -0.5 + 2 * (1.0 / 60) / 0.4, 1e-12) << "climbs back by 1/24 per update";
  EXPECT_FALSE(s->isJumping) << "the way back pushes down";

  // With no preload time the preload is back at once: no jump.
  s->lean2DJumpPreloadTime = 0;
  // Sitting down takes the preload from -0.416667 to 0.5 in one update. That is a large change,
  // but a rise, so it is no jump. A preload time of 0 also must not end up as a divisor.
  s->SetRiderLeanAmount(Vector2d(0.5, 1));
  s->UpdatePhysics(1.0 / 60);
  EXPECT_EQ(s->suspensionPreload, 0.5);
  EXPECT_FALSE(s->isJumping);
}

TEST(SledModel, CrashPutsTheFrameOnTheGroundAndResetRestoresTheRider) {
  auto s = sledtest::SettledSled();
  s->SaveInitialState();
  s->Crash();
  EXPECT_TRUE(s->isCrashing);
  EXPECT_TRUE(s->frameCollision->isActive());
  const Vector2d where = s->crashPosition;
  s->Crash();
  EXPECT_EQ(s->crashPosition, where) << "a second crash is ignored";
  // Switched off by hand, so that the check after Reset proves that Reset switches each of them on
  // again.
  for (const auto& c : s->rider->deactivateOnCrash) c->isActive(false);
  for (int i = 0; i < 30; ++i) s->UpdatePhysics(1.0 / 60);
  // 30 updates of 1/60 add up to 0.5 s; the bound of 0.49 leaves room for rounding and for an
  // update that is not counted.
  EXPECT_GT(s->timeSinceRiderCrash, 0.49);
  s->Reset(Vector2d(5, 0));
  EXPECT_FALSE(s->isCrashing);
  EXPECT_FALSE(s->frameCollision->isActive());
  for (const auto& c : s->rider->deactivateOnCrash) EXPECT_TRUE(c->isActive());
  EXPECT_EQ(s->rider->damp, 0.999999);
  for (const auto& f : s->rider->footRestHolders) EXPECT_EQ(f->restLength, 0);
}

TEST(SledModel, EndGateRollCageAndMoving) {
  auto s = sledtest::SettledSled();
  const size_t before = s->frame->constraints.size();
  s->SetEndgateCollision(Vector2d(100, 10), Vector2d(110, 0));
  // The second call moves the gate and reuses the constraint: the count grows by one for the two
  // calls, and the stored corner is the later one.
  s->SetEndgateCollision(Vector2d(200, 10), Vector2d(210, 0));
  EXPECT_EQ(s->frame->constraints.size(), before + 1);
  EXPECT_EQ(s->endgateTopLeft, Vector2d(200, 10));
  EXPECT_EQ(s->endgateCollision->collisionPoints.size(), 4 + s->rearBand->wheels.size() + 3);

  // This sled was built without a cage, so switching the cage on is ignored instead of reaching
  // for a collision that does not exist.
  s->isRollCageEnabled(true);
  EXPECT_FALSE(s->isRollCageEnabled()) << "no cage built";
  auto caged = sledtest::SettledSled(true);
  caged->isRollCageEnabled(true);
  EXPECT_TRUE(caged->isRollCageEnabled());
  EXPECT_TRUE(caged->rollcageCollision->isActive());
  caged->isRollCageEnabled(false);
  EXPECT_FALSE(caged->rollcageCollision->isActive());

  // In Verlet physics the velocity is position minus oldPosition. A move has to shift both by the
  // same amount; if position alone were shifted, the next update would take the whole distance as
  // speed.
  const Vector2d v = s->frame->front->position - s->frame->front->oldPosition;
  s->SetPositionFromRearWheel(Vector2d(50, 3));
  EXPECT_EQ(s->rearBand->damperAttachmentLeft()->position, Vector2d(50, 3));
  EXPECT_NEAR((s->frame->front->position - s->frame->front->oldPosition - v).length(), 0, 1e-9) << "velocity kept";
  EXPECT_TRUE(s->noContraintSatisfactionThisFrame);

  s->SetFrontSkiStartConstraint(Vector2d(1, 1));
  // Set twice so that the search for a leftover ConstraintPosition at the end also covers the
  // replaced one. Disabling keeps the constraint object, while removing clears the pointer and
  // takes the constraint off the ski.
  s->SetFrontSkiStartConstraint(Vector2d(2, 1));
  s->SetRearBandStartConstraint(Vector2d(0, 1));
  s->SetStartConstraintsEnabledState(false);
  EXPECT_FALSE(s->frontSkiStartPosition->isActive());
  s->RemoveStartConstraints();
  EXPECT_EQ(s->frontSkiStartPosition, nullptr);
  EXPECT_EQ(s->frontSki->FindConstraint<VerletPhysics::ConstraintPosition>(), nullptr);
}

TEST(SledRider, PosesBlendAndClampAndWeightsKeepTheirShare) {
  Snowmobile s(Vector2d(20, 0), sledtest::Flat(), sledtest::Content().rig, false);
  BikeRider& r = *s.rider;
  const auto& k = r.riderPoseKeyframes;
  // Copies the six rest lengths into an array, so that a pose can be compared with a whole
  // keyframe exactly. Muscle i belongs to entry i of the keyframe.
  auto lengths = [&] {
    std::array<double, 6> out;
    for (int i = 0; i < 6; ++i) out[i] = r.muscles[i]->restLength;
    return out;
  };
  // The first argument runs from standing (0) to sitting (1), the second from leaning right (0) to
  // leaning left (1).
  r.LerpPose(0, 0);
  EXPECT_EQ(lengths(), k[BikeRider::standLeanRightKeyframeIndex]);
  r.LerpPose(1, 1);
  EXPECT_EQ(lengths(), k[BikeRider::sitLeanLeftKeyframeIndex]);
  // (3, -2) is clamped to (1, 0), which is sitting and leaning right.
  r.LerpPose(3, -2);
  EXPECT_EQ(lengths(), k[BikeRider::sitLeanRightKeyframeIndex]) << "clamped, not extrapolated";
  // In the middle each of the four keyframes counts for a quarter, whatever their order.
  r.LerpPose(0.5, 0.5);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(r.muscles[i]->restLength, (k[0][i] + k[1][i] + k[2][i] + k[3][i]) / 4, 1e-12);

  EXPECT_NEAR(r.ass->weight, 4.0 * 10 / 42, 1e-15);
  EXPECT_NEAR(r.shoulder->weight, 4.0 * 21 / 42, 1e-15);
  // Seat and shoulder share 10 + 21 = 31 parts of 42. Raising the seat to 20 leaves 11 for the
  // shoulder, so the rider's total weight does not change.
  r.SetRelativeAssWeight(20);
  EXPECT_NEAR(r.ass->weight + r.shoulder->weight, 4.0 * 31 / 42, 1e-12);

  // The blended pose of the rig: corners and the middle.
  const auto& rig = sledtest::Content().rig;
  // The rig's blend runs the other way from LerpPose: here (1, 1) is standing and (0, 0) is
  // seated, while right is 0 and left is 1 in both. The result is in single precision, so the
  // expected value is cast to float before the exact comparison.
  EXPECT_EQ(rig.LerpedRiderPose(Vector2d(1, 1)).shoulder.x, static_cast<float>(rig.riderStandingLeft.shoulder.x));
  EXPECT_EQ(rig.LerpedRiderPose(Vector2d(0, 0)).ass.y, static_cast<float>(rig.riderSeatedRight.ass.y));
  const float mid = rig.LerpedRiderPose(Vector2d(0.5, 0.5)).knee.x;
  EXPECT_NEAR(mid,
              (rig.riderStandingLeft.knee.x + rig.riderStandingRight.knee.x + rig.riderSeatedLeft.knee.x +
               rig.riderSeatedRight.knee.x) /
                  4,
              1e-4);
  // A standing rider is about 1.8 scene units tall (feet to shoulder and a head).
  const double tall = (rig.riderStandingRight.shoulder.y - rig.riderStandingRight.foot.y) * 0.03 * 0.4333;
  EXPECT_GT(tall, 1.2);
  EXPECT_LT(tall, 1.8);
}
