/*
 * Builds the sled and its rider from particles joined by constraints and advances them step by
 * step. Ski and band come first, the frame is tied to their particles, and the rider is tied to
 * the frame. In a step, boost, drag and jump forces are added to the particles, the physics system
 * integrates and solves, and contact and air times are then worked out from the result; the jump
 * force of the next step reads them. SaveInitialState keeps a settled sled so that Reset can
 * return to it. Positions and old positions must be moved together, since their difference is the
 * motion.
 */
#include "race/sled/Snowmobile.h"

#include <cmath>

#include "physics/PlainBodies.h"
#include "race/sled/SnowmobilePhysicsSettings.h"

using namespace VerletPhysics;

namespace {

// Degrees to radians as the settings' single-precision factor.
constexpr double kDegToRad = static_cast<double>(0.017453292f);

// Turns a rig point into a world position: scaled first, then offset by the sled's position, so
// the position itself is not scaled.
Vector2d Place(const Vector2d& at, const Vector2d& q, double sx, double sy) {
  return {at.x + q.x * sx, at.y + q.y * sy};
}

}  // namespace

// The ski and the band must be initialised before this runs, because the frame takes over their
// particles as its axles and measures its suspension against them.
SnowmobileFrame::SnowmobileFrame(const Vector2d& position, const SnowmobilePhysicsRig::Frame& rig,
                                 ParticleSki& frontSki, SimpleCaterpillarBand& band, double xScale, double yScale,
                                 double weight)
    : PhysicsObject("Frame") {
  initialDamp = damp;
  auto add = [&](const Vector2d& q, int i) {
    return AddParticle(Place(position, q, xScale, yScale), relativeWeights[i] * weight / 8.001);
  };
  handlebar = add(rig.handleBar, 0);
  footrest = add(rig.footrest, 1);
  rearDamperAnchor = add(rig.rearDamperAnchor, 2);
  frontDamperHelper = add(rig.frontDamperHelper, 3);
  front = add(rig.front, 4);
  rearDamperDirection = add(rig.rearDamperDirection, 5);
  frontDamperDirection = add(rig.frontDamperDirection, 6);
  snowguard = add(rig.snowguard, 7);

  // The angle in degrees of the line from the rear damper anchor to the handlebar as built: a
  // handlebar as far ahead as it is above gives 45.
  const Vector2d o = handlebar->position - rearDamperAnchor->position;
  offsetAngle = static_cast<float>(std::atan2(o.y, o.x) * 57.29578);
  // These two particles belong to the band and the ski and are only borrowed. Constraints on them
  // are what join the bodies, so they must not be added to the frame's own particles as well.
  rearAxle = band.damperAttachmentLeft();
  frontAxle = frontSki.center;

  auto stick = [&](const ParticlePtr& a, const ParticlePtr& b) {
    AddConstraint(std::make_shared<ConstraintStick>(a, b));
  };
  stick(footrest, handlebar);
  stick(front, handlebar);
  stick(front, rearDamperAnchor);
  stick(footrest, rearDamperAnchor);
  stick(rearDamperAnchor, handlebar);
  stick(footrest, frontDamperHelper);
  stick(front, frontDamperHelper);
  stick(rearDamperDirection, snowguard);
  stick(rearDamperAnchor, rearDamperDirection);
  stick(rearDamperDirection, frontDamperDirection);
  stick(frontDamperDirection, handlebar);
  stick(frontDamperDirection, front);

  snowguardJoint = std::make_shared<ConstraintAngularSuspension>(frontDamperDirection, rearDamperDirection, snowguard);
  AddConstraint(snowguardJoint);
  stick(frontDamperHelper, frontAxle);

  frontForkSuspension = std::make_shared<ConstraintDirectionalSuspensionTwoWay>(handlebar, front, frontAxle);
  // The built length is kept because the settings are factors of it. SetPhysicsSettings scales
  // from this value on each call; scaling the current length instead would add up from call to
  // call.
  frontForkSpringOriginalLength = frontForkSuspension->restLength;
  frontForkSuspension->restLength = 1.1 * frontForkSpringOriginalLength;
  frontForkSuspension->minLength = 0.5 * frontForkSpringOriginalLength;
  frontForkSuspension->maxLength = 1.5 * frontForkSpringOriginalLength;
  AddConstraint(frontForkSuspension);

  skiJoint = std::make_shared<ConstraintAngularSuspension>(handlebar, frontSki.center, frontSki.bend());
  AddConstraint(skiJoint);

  stick(band.attachment, handlebar);
  stick(band.attachment, rearDamperAnchor);
  stick(band.damperAttachmentLeft(), band.attachment);
  stick(band.damperAttachmentRight(), front);

  // The rear of the sled rests on two shocks, one per damper attachment of the band. The factors
  // set here hold only until SetPhysicsSettings replaces them.
  rearLeftSuspension = std::make_shared<ConstraintDirectionalSuspension>(handlebar, frontDamperDirection,
                                                                         rearDamperAnchor, band.damperAttachmentLeft());
  rearShockLeftOriginalLength = rearLeftSuspension->restLength;
  rearLeftSuspension->SetOriginalRestLength(1.2 * rearShockLeftOriginalLength);
  rearLeftSuspension->minLength = 0.5 * rearShockLeftOriginalLength;
  rearLeftSuspension->maxLength = 1.5 * rearShockLeftOriginalLength;
  AddConstraint(rearLeftSuspension);

  rearRightSuspension = std::make_shared<ConstraintDirectionalSuspension>(
      handlebar, frontDamperDirection, frontDamperDirection, band.damperAttachmentRight());
  rearShockRightOriginalLength = rearRightSuspension->restLength;
  rearRightSuspension->SetOriginalRestLength(1.5 * rearShockRightOriginalLength);
  rearRightSuspension->minLength = 0.95 * rearShockRightOriginalLength;
  rearRightSuspension->maxLength = 2.0 * rearShockRightOriginalLength;
  AddConstraint(rearRightSuspension);

  SetCoordinateFrameDefines(footrest, rearDamperAnchor);
}

// May be called at any time and repeatedly: lengths are factors of the built lengths, so a rest
// length of 1.1 on a fork built 2 long gives 2.2 however often it is applied.
void SnowmobileFrame::SetPhysicsSettings(const SnowmobilePhysicsSettings& s) {
  auto& fork = *frontForkSuspension;
  fork.dampingCompression = s.frontSuspensionDampingCompression;
  fork.dampingRebound = s.frontSuspensionDampingRebound;
  fork.stiffness = s.frontSuspensionStiffness;
  fork.restLength = s.frontSuspensionRestLength * frontForkSpringOriginalLength;
  fork.minLength = s.frontSuspensionMinLength * frontForkSpringOriginalLength;
  fork.maxLength = s.frontSuspensionMaxLength * frontForkSpringOriginalLength;

  auto shock = [](ConstraintDirectionalSuspension& c, double L, double stiffness, double damping, double rest,
                  double mn, double mx) {
    c.stiffness = stiffness;
    c.damping = damping;
    c.SetOriginalRestLength(rest * L);
    c.minLength = mn * L;
    c.maxLength = mx * L;
  };
  shock(*rearLeftSuspension, rearShockLeftOriginalLength, s.tracksShockStiffnessLeft, s.tracksShockDampingLeft,
        s.tracksShockLengthLeft, s.tracksShockMinLengthLeft, s.tracksShockMaxLengthLeft);
  shock(*rearRightSuspension, rearShockRightOriginalLength, s.tracksShockStiffnessRight, s.tracksShockDampingRight,
        s.tracksShockLengthRight, s.tracksShockMinLengthRight, s.tracksShockMaxLengthRight);

  auto& ski = *skiJoint;
  // The rest angle is an offset in degrees from the angle the joint was built with. Starting from
  // baseRestAngle, not from restAngle, keeps repeated calls from turning the joint further each
  // time.
  ski.restAngle = ski.baseRestAngle + s.skiJointRestAngle * kDegToRad;
  ski.slackSpan = s.skiJointSlackSpan * kDegToRad;
  ski.minAngle = s.skiJointMinAngle * kDegToRad;
  ski.maxAngle = s.skiJointMaxAngle * kDegToRad;
  ski.damping = s.skiJointDamping;
  ski.stiffness = s.skiJointStiffness;
  ski.maxStiffness = s.skiJointMaxStiffness;

  auto& guard = *snowguardJoint;
  guard.restAngle = guard.baseRestAngle + s.snowguardJointRestAngle * kDegToRad;
  guard.slackSpan = s.snowguardJointSlackSpan * kDegToRad;
  guard.minAngle = s.snowguardJointMinAngle * kDegToRad;
  guard.maxAngle = s.snowguardJointMaxAngle * kDegToRad;
  guard.damping = s.snowguardJointDamping;
  guard.stiffness = s.snowguardJointStiffness;
}

// Places the rider halfway between all four poses, ties hands and feet to the frame, and measures
// the muscle lengths for each pose. The frame must exist already, as most of the ties end on its
// particles.
BikeRider::BikeRider(const Vector2d& position, double W, const SnowmobilePhysicsRig& rig, const SnowmobileFrame& F,
                     double xScale, double yScale)
    : PhysicsObject("Rider") {
  initialDamp = damp;
  const auto start = rig.LerpedRiderPose(Vector2d(0.5, 0.5));
  auto at = [&](const engine::Vector2& q) { return Place(position, Vector2d(q.x, q.y), xScale, yScale); };
  auto add = [&](const Vector2d& p, int i) { return AddParticle(p, relativeWeights[i] * W / 42.0); };
  // Both hands start at the same point, a little off the handlebar. Their holders below keep that
  // distance as rest length, while the foot holders get length 0 and pull the feet onto the
  // footrest.
  const Vector2d hand = F.handlebar->position + Vector2d(0.1 * xScale, 0.1 * yScale);
  rightHand = add(hand, 0);
  leftHand = add(hand, 1);
  rightElbow = add(at(start.elbow), 2);
  leftElbow = add(at(start.elbow), 3);
  shoulder = add(at(start.shoulder), 4);
  ass = add(at(start.ass), 5);
  rightKnee = add(at(start.knee), 6);
  leftKnee = add(at(start.knee), 7);
  rightFoot = add(at(start.foot), 8);
  leftFoot = add(at(start.foot), 9);

  // LerpPose looks the rows up through the KeyframeIndex constants, so this order and those
  // constants must agree.
  const SnowmobilePhysicsRig::RiderPose* poses[4] = {&rig.riderStandingLeft, &rig.riderStandingRight,
                                                     &rig.riderSeatedRight, &rig.riderSeatedLeft};
  for (int k = 0; k < 4; ++k) {
    const Vector2d S = Place(position, poses[k]->shoulder, xScale, yScale);
    const Vector2d A = Place(position, poses[k]->ass, xScale, yScale);
    const Vector2d K = Place(position, poses[k]->knee, xScale, yScale);
    // The six lengths stand in the order of the muscles in `ends` below: foot to ass, hand to
    // shoulder, hand to ass, the two knees to the front, shoulder to the front. Hands and feet are
    // taken where they were just placed, the other points from the pose, so this has to follow the
    // creation of the particles.
    riderPoseKeyframes[k] = {(A - rightFoot->position).length(), (rightHand->position - S).length(),
                             (rightHand->position - A).length(), (K - F.front->position).length(),
                             (K - F.front->position).length(),   (S - F.front->position).length()};
  }

  // Whatever goes through here is also listed in deactivateOnCrash, whose entries Reset switches
  // on again. The limbs are added without it and so are not on that list: they hold the body
  // together even when it is off the sled.
  auto crashable = [&](ConstraintPtr c) {
    deactivateOnCrash.push_back(c);
    AddPlainConstraint(std::move(c));
  };
  auto limit = [&](const ParticlePtr& a, const ParticlePtr& m, const ParticlePtr& b) {
    auto c = std::make_shared<Constraint180>(a, m, b);
    c->isActive(true);
    crashable(c);
  };
  limit(leftFoot, leftKnee, ass);
  limit(rightFoot, rightKnee, ass);
  limit(shoulder, ass, rightKnee);
  limit(shoulder, ass, leftKnee);
  auto holder = [&](const ParticlePtr& p, const ParticlePtr& to, bool zeroLength) {
    auto c = std::make_shared<ConstraintSpring>(p, to, 36.0);
    if (zeroLength) c->restLength = 0.0;
    crashable(c);
    return c;
  };
  handHolders.push_back(holder(rightHand, F.handlebar, false));
  footRestHolders.push_back(holder(rightFoot, F.footrest, true));
  handHolders.push_back(holder(leftHand, F.handlebar, false));
  footRestHolders.push_back(holder(leftFoot, F.footrest, true));
  auto limb = [&](const char* name, const ParticlePtr& a, const ParticlePtr& b) {
    auto c = std::make_shared<ConstraintStick>(a, b);
    c->name = name;
    AddConstraint(c);
    return c;
  };
  rightLowerArm = limb("RightLowerArm", rightHand, rightElbow);
  rightUpperArm = limb("RightUpperArm", rightElbow, shoulder);
  leftLowerArm = limb("LeftLowerArm", leftHand, leftElbow);
  leftUpperArm = limb("LeftUpperArm", leftElbow, shoulder);
  torso = limb("Torso", ass, shoulder);
  rightThigh = limb("RightThigh", rightKnee, ass);
  rightCalf = limb("RightCalf", rightFoot, rightKnee);
  leftThigh = limb("LeftThigh", leftKnee, ass);
  leftCalf = limb("LeftCalf", leftFoot, leftKnee);

  auto push1 = std::make_shared<ConstraintPushingSpringDamped>(shoulder, F.footrest, 10 * W, 4 * W);
  // The rest lengths of these springs come from the frame's size, not from the rider's pose: the
  // shoulder's distance to the footrest is measured against 1.05 times the distance from footrest
  // to handlebar.
  push1->restLength = 1.05 * (F.footrest->position - F.handlebar->position).length();
  crashable(push1);
  auto push2 = std::make_shared<ConstraintPushingSpringDamped>(shoulder, F.front, 10 * W, 4 * W);
  push2->restLength = 1.1 * (F.front->position - F.handlebar->position).length();
  crashable(push2);
  auto push3 = std::make_shared<ConstraintPushingSpring>(ass, F.front, 10 * W);
  push3->restLength *= 0.75;
  crashable(push3);
  limit(shoulder, rightElbow, rightHand);
  limit(shoulder, leftElbow, leftHand);
  for (const ParticlePtr& h : {rightHand, leftHand}) {
    auto c = std::make_shared<ConstraintPushingStick>(shoulder, h);
    c->restLength *= 0.25;
    AddConstraint(c);
  }
  assDamper = std::make_shared<ConstraintDamper>(ass, F.rearDamperDirection, 40.0);
  AddConstraint(assDamper);

  const ParticlePtr ends[numberOfMuscles][2] = {{rightFoot, ass},     {rightHand, shoulder}, {rightHand, ass},
                                                {rightKnee, F.front}, {leftKnee, F.front},   {shoulder, F.front}};
  const double stiffness[numberOfMuscles] = {0.375 * W, 3.75 * W, 3.75 * W, 0.375 * W, 0.375 * W, 2.0625 * W};
  for (int i = 0; i < numberOfMuscles; ++i) {
    // Damping is 4 times the rider's weight, and 6 times for the last muscle, shoulder to front. A
    // rider of weight 4 gets 16 and 24.
    muscles[i] = std::make_shared<ConstraintSpringDamped>(ends[i][0], ends[i][1], stiffness[i], (i == 5 ? 6 : 4) * W);
    crashable(muscles[i]);
  }
  SetCoordinateFrameDefines(ass, shoulder);
  // Replaces the rest lengths from construction by the mix of the four poses, so the muscles start
  // out consistent with later calls. It needs all the muscles to exist.
  LerpPose(0.5, 0.5);
}

// Sets the muscles' target lengths only; the body moves there over the following steps as the
// springs pull. With standing lengths 1 (right) and 3 (left), a leanLeftAmount of 0.5 gives 2; if
// the seated mix is 1, a sitAmount of 0.5 gives 1.5. Amounts outside 0..1 use the nearest
// keyframe, so a muscle is never stretched beyond the poses.
void BikeRider::LerpPose(double sitAmount, double leanLeftAmount) {
  const auto& k = riderPoseKeyframes;
  for (int i = 0; i < numberOfMuscles; ++i) {
    const double stand =
        leanLeftAmount <= 0 ? k[standLeanRightKeyframeIndex][i]
        : leanLeftAmount >= 1
            ? k[standLeanLeftKeyframeIndex][i]
            : k[standLeanRightKeyframeIndex][i] +
                  (k[standLeanLeftKeyframeIndex][i] - k[standLeanRightKeyframeIndex][i]) * leanLeftAmount;
    const double seat = leanLeftAmount <= 0 ? k[sitLeanRightKeyframeIndex][i]
                        : leanLeftAmount >= 1
                            ? k[sitLeanLeftKeyframeIndex][i]
                            : k[sitLeanRightKeyframeIndex][i] +
                                  (k[sitLeanLeftKeyframeIndex][i] - k[sitLeanRightKeyframeIndex][i]) * leanLeftAmount;
    muscles[i]->restLength = sitAmount <= 0 ? stand : sitAmount >= 1 ? seat : stand + (seat - stand) * sitAmount;
  }
}

// Shifts weight between ass and shoulder while their sum stays the same: what one gains the other
// loses. `r` must lie above 0 and below relativeAssAndShoulderWeight, or one of them ends up with
// no weight or a negative one.
void BikeRider::SetRelativeAssWeight(double r) {
  double total = 0;
  for (double w : relativeWeights) total += w;
  // Read once before either particle changes, so that both shares are taken from the same total.
  const double W = weight();
  ass->SetWeight(W * r / total);
  shoulder->SetWeight(W * (relativeAssAndShoulderWeight - r) / total);
}

// Undoes what riding and crashing may have changed: the ties to the sled, the foot holders' zero
// length, and the damping that UpdatePhysics sets during a crash.
void BikeRider::Reset() {
  for (const ConstraintPtr& c : deactivateOnCrash) c->isActive(true);
  for (const auto& f : footRestHolders) f->restLength = 0.0;
  damp = initialDamp;
}

// The building order is fixed by what each part needs: the frame takes particles from ski and
// band, the rider and the roll cage take theirs from the frame. Without a ground no collision
// constraint is made, which is why the other methods test those pointers before use.
Snowmobile::Snowmobile(const Vector2d& P, CollisionStructurePtr ground, const SnowmobilePhysicsRig& rig,
                       bool addRollCage)
    : structure(std::move(ground)), physicsRig(rig) {
  // None of the sled's bodies but the wheels integrates other than PhysicsObject does.
  RegisterPlainBody<ParticleSki>();
  RegisterPlainBody<SimpleCaterpillarBand>();
  RegisterPlainBody<SnowmobileFrame>();
  RegisterPlainBody<BikeRider>();
  RegisterPlainBody<RollCage>();
  gravity(Vector2d(0, restingGravity));
  const double s = xScale;
  frontSki = std::make_shared<ParticleSki>("FrontSki");
  frontSki->Init(P, rig.ski, 0.5, s, s);
  rearBand = std::make_shared<SimpleCaterpillarBand>("RearCaterpillarBand");
  rearBand->Init(P, rig.band, 3.0, s, s, wheelScale);
  frame = std::make_shared<SnowmobileFrame>(P, rig.frame, *frontSki, *rearBand, s, s, 4.0);
  const char* names[2] = {"boostForce_0", "boostForce_1"};
  // ApplyBoost works out its two shares for footrest and handlebar in this order, so the targets
  // can't be swapped on their own.
  const ParticlePtr targets[2] = {frame->footrest, frame->handlebar};
  for (int i = 0; i < 2; ++i) {
    boostForces[i] = std::make_shared<Force>(targets[i], Vector2d(1, 0), false);
    boostForces[i]->name(names[i]);
    frame->AddForce(boostForces[i]);
  }
  // The boost pushes along the line from rear to front axle, and so turns with the sled.
  boostDirectionParticles = {frame->rearAxle, frame->frontAxle};
  rider = std::make_shared<BikeRider>(P, 4.0, rig, *frame, s, s);

  AddPhysicsObject(frontSki);
  AddPhysicsObject(rearBand);
  // The wheels are bodies of their own beside the band. Methods that move the whole sled walk the
  // list of bodies, and would leave behind a wheel that was not added here.
  for (const WheelPtr& w : rearBand->wheels) AddPhysicsObject(w);
  AddPhysicsObject(frame);
  AddPhysicsObject(rider);

  if (structure) {
    frontSkiCollision = std::make_shared<ConstraintCollisionParticleSki>(frontSki.get(), structure, 0.2, 0.5);
    rearBandCollision = std::make_shared<ConstraintCollisionCaterpillarBand>(rearBand.get(), structure, 0.01, 1.0);
    frameCollision = std::make_shared<ConstraintCollisionObject>(frame.get(), structure, 1.0, 1.0);
    // The frame passes through the ground while riding; Crash switches this collision on and Reset
    // off again.
    frameCollision->isActive(false);
    frame->AddConstraint(frameCollision);
    frame->AddConstraint(frontSkiCollision);
    frame->AddConstraint(rearBandCollision);
  }
  if (addRollCage) {
    rollCage = std::make_shared<RollCage>("RollCage");
    rollCage->Init(P, rig.rollCage, *frame, s, s);
    AddPhysicsObject(rollCage);
    if (structure) {
      rollcageCollision =
          std::make_shared<ConstraintCollisionParticles>(rollCage.get(), rollCage->particles, structure);
      rollcageCollision->elasticity = 0.5;
      rollcageCollision->friction = 30;
      frame->AddConstraint(rollcageCollision);
    }
  }
  // The slope of the frame line as built. GetBikeUp takes it out again, so that a sled in its
  // building position points straight up although that line is not level.
  const Vector2d v = frame->front->position - frame->rearDamperDirection->position;
  bikeUpCorrection = v.y / v.x;
}

// Asking for a cage on a sled built without one leaves the flag false.
void Snowmobile::isRollCageEnabled(bool value) {
  m_isRollCageEnabled = value && hasRollCage();
  if (rollcageCollision) rollcageCollision->isActive(m_isRollCageEnabled);
}

// Turns the frame line by a right angle and corrects for its built-in slope. For a line (4, 1) the
// correction is 0.25: (1, -4) minus (1, 0.25) is (0, -4.25), which negated and normalised is (0,
// 1), straight up.
Vector2d Snowmobile::GetBikeUp() const {
  const Vector2d v = frame->front->position - frame->rearDamperDirection->position;
  const Vector2d u = Vector2d(v.y, -v.x) - v * bikeUpCorrection;
  return -u.normalized();
}

// Looks straight down from the particle's centre, so howNear has to include the radius when a
// wheel is asked about. Only the yes or no is used; the hit details go into a scratch member.
// Without a ground the answer is no.
bool Snowmobile::IsParticleNearGround(const Particle& particle, double howNear) const {
  if (!structure) return false;
  return structure->IntersectSegment(particle.position, particle.position - Vector2d(0, howNear), probe_);
}

// Passes one settings record on to the frame, the rider and the two collisions, and keeps the lean
// values that the force methods read in each step.
void Snowmobile::SetPhysicsSettings(const SnowmobilePhysicsSettings& s) {
  frame->SetPhysicsSettings(s);
  rider->SetAssDamper(s.assDamping);
  rider->SetRelativeAssWeight(s.assWeight);
  if (rearBandCollision) rearBandCollision->SetPhysicsSettings(s);
  if (frontSkiCollision) frontSkiCollision->SetPhysicsSettings(s);
  lean2DAirDragCoefficient = s.lean2DAirDragCoefficient;
  lean2DDownForceCoefficient = s.lean2DDownForce;
  lean2DJumpForceCoefficient = s.lean2DJumpForce;
  lean2DJumpPreloadTime = s.lean2DJumpPreloadTime;
  lean2DJumpPreloadRange = s.lean2DJumpPreloadRange;
}

// Every ground collision holds its own pointer, so all of them must be switched together or parts
// of the sled would ride on different grounds. The end gate keeps its own box and is left out.
void Snowmobile::SetCollisionStructure(CollisionStructurePtr ground) {
  structure = ground;
  if (frameCollision) frameCollision->collisionStructure = ground;
  if (frontSkiCollision) frontSkiCollision->collisionStructure = ground;
  if (rearBandCollision) rearBandCollision->collisionStructure = ground;
  if (rollcageCollision) rollcageCollision->collisionStructure = ground;
  StructureChanged();
}

void Snowmobile::SetEndgateCollision(const Vector2d& topLeft, const Vector2d& bottomRight) {
  endgateTopLeft = topLeft;
  endgateBottomRight = bottomRight;
  auto box = std::make_shared<Quad>(topLeft, bottomRight);
  // A later call only swaps the box. Building the constraint again would add a second one to the
  // frame, and the sled would collide with the old gate and the new.
  if (endgateCollision) {
    endgateCollision->collisionStructure = box;
    StructureChanged();
    return;
  }
  endgateCollision = std::make_shared<ConstraintCollisionEndgate>(frame.get(), box, 0.01, 0.5);
  // Each point is given a reach: ski nodes 0.3, wheels their own radius, and the frame points 1.0
  // or 0.5.
  for (const auto& node : frontSki->skiNodes) endgateCollision->AddCollisionPoint(node, 0.3);
  for (const WheelPtr& w : rearBand->wheels) endgateCollision->AddCollisionPoint(w->center, w->radius);
  endgateCollision->AddCollisionPoint(frame->footrest, 1.0);
  endgateCollision->AddCollisionPoint(frame->front, 1.0);
  endgateCollision->AddCollisionPoint(frame->rearDamperDirection, 0.5);
  frame->AddConstraint(endgateCollision);
}

// Moves the whole sled so that the band's left damper attachment lands on the given position.
// Shape and speed are kept, because all particles shift by the same offset and their old positions
// go along. A particle listed in two bodies would be moved twice.
void Snowmobile::SetPositionFromRearWheel(const Vector2d& position) {
  const Vector2d offset = position - rearBand->damperAttachmentLeft()->position;
  for (const PhysicsObjectPtr& body : physicsObjects()) {
    for (const ParticlePtr& p : body->particles) {
      p->position += offset;
      p->oldPosition += offset;
    }
  }
  noContraintSatisfactionThisFrame = true;
}

// Pins the centre of the ski to a point. An earlier pin is taken off first, as two pins at
// different places would pull against each other.
void Snowmobile::SetFrontSkiStartConstraint(const Vector2d& position) {
  if (frontSkiStartPosition) frontSki->RemoveConstraint(frontSkiStartPosition);
  frontSkiStartPosition = std::make_shared<ConstraintPosition>(position, frontSki->center);
  frontSki->AddConstraint(frontSkiStartPosition);
}

void Snowmobile::SetRearBandStartConstraint(const Vector2d& position) {
  if (rearBandStartPosition) rearBand->RemoveConstraint(rearBandStartPosition);
  rearBandStartPosition = std::make_shared<ConstraintPosition>(position, rearBand->damperAttachmentLeft());
  rearBand->AddConstraint(rearBandStartPosition);
}

void Snowmobile::RemoveStartConstraints() {
  if (frontSkiStartPosition) frontSki->RemoveConstraint(frontSkiStartPosition);
  if (rearBandStartPosition) rearBand->RemoveConstraint(rearBandStartPosition);
  // Clearing the pointers makes startConstraintsEnabled return false, and a later attempt to
  // enable the pins does nothing.
  frontSkiStartPosition.reset();
  rearBandStartPosition.reset();
}

void Snowmobile::SetStartConstraintsEnabledState(bool isEnabled) {
  if (rearBandStartPosition) rearBandStartPosition->isActive(isEnabled);
  if (frontSkiStartPosition) frontSkiStartPosition->isActive(isEnabled);
}

// One active pin is enough, so this can be true with only the ski or only the band held.
bool Snowmobile::startConstraintsEnabled() const {
  return (rearBandStartPosition && rearBandStartPosition->isActive()) ||
         (frontSkiStartPosition && frontSkiStartPosition->isActive());
}

// The flag is cleared along with the timers, since it would otherwise stay set until the next step
// works it out again.
void Snowmobile::ClearAirTime() {
  airborneForTime = 0;
  lastJumpTime = 0;
  isAirborne = false;
}

// Only the first call counts until Reset: repeated hits neither move the crash position nor
// restart the timer that UpdatePhysics uses for the rider's damping.
void Snowmobile::Crash() {
  if (isCrashing) return;
  crashPosition = centerOfMass();
  isCrashing = true;
  timeSinceRiderCrash = 0;
  if (frameCollision) frameCollision->isActive(true);
}

// Keeps the air, contact and preload values next to the particle state saved by the base class. It
// belongs after the sled has settled, or Reset would return to a sled still falling into place.
void Snowmobile::SaveInitialState() {
  PhysicsSystem::SaveInitialState();
  settled_ =
      SettledState{frontSkiInAirForTime, rearBandInAirForTime, suspensionPreload, frame->rearLeftSuspension->restLength,
                   isAirborne,           isFrontSkiInAir,      isRearBandInAir,   isRearBandNearGround};
}

void Snowmobile::Reset(const Vector2d& atPosition, std::optional<double> angle) {
  // Without a saved state these values stay as they are. The shock's rest length is among them
  // because ApplyJumpAndDownForce changes it while riding.
  if (settled_) {
    frontSkiInAirForTime = settled_->frontSkiInAirForTime;
    rearBandInAirForTime = settled_->rearBandInAirForTime;
    suspensionPreload = settled_->suspensionPreload;
    frame->rearLeftSuspension->restLength = settled_->rearRestLength;
    isAirborne = settled_->isAirborne;
    isFrontSkiInAir = settled_->isFrontSkiInAir;
    isRearBandInAir = settled_->isRearBandInAir;
    isRearBandNearGround = settled_->isRearBandNearGround;
  }
  isCrashing = false;
  timeSinceRiderCrash = 0;
  lastJumpTime = 0;
  airborneForTime = 0;
  // A large time, so that a sled just reset counts as having been on the ground for long.
  groundedForTime = 1000;
  if (frameCollision) frameCollision->isActive(false);
  ResetToInitialState(atPosition);
  // The rotation has to follow the restored positions, which would otherwise overwrite it.
  if (angle) SetRotation(atPosition, *angle);
  // The forces keep their last magnitude until ApplyBoost runs again, so a boost under way at the
  // reset is cut here.
  for (const auto& f : boostForces) f->magnitude(0);
  frontSki->Reset();
  rearBand->Reset();
  frame->Reset();
  rider->Reset();
}

// Finds the deepest overlap of ski and wheels with the ground and raises the whole sled by it. A
// ski node 0.4 below the surface needs 0.4; a wheel of radius 0.5 whose centre is 0.2 above needs
// 0.3; the sled rises by the larger, 0.4, plus the small margin. Returns the lift, or 0 when
// nothing overlaps.
double Snowmobile::LiftOutOfGround() {
  if (!structure) return 0;
  double lift = 0;
  VerletPhysics::IntersectionResult hit;
  for (const auto& node : frontSki->skiNodes)
    if (structure->IntersectPoint(node->position, 0.0, node->position.x, hit)) lift = std::max(lift, -hit.t);
  for (const WheelPtr& w : rearBand->wheels) {
    const Vector2d& c = w->center->position;
    if (structure->IntersectPoint(c, w->radius, c.x, hit)) lift = std::max(lift, w->radius - hit.t);
  }
  // Written so that NaN fails the test too; a lift that is not a finite number would ruin every
  // position in the sled.
  if (!(lift > 0) || !std::isfinite(lift)) return 0;
  // Just clear of the line, so the first pass finds no overlap.
  lift += 0.001;
  for (const PhysicsObjectPtr& body : physicsObjects()) {
    for (const ParticlePtr& p : body->particles) {
      p->position.y += lift;
      p->oldPosition.y += lift;
    }
  }
  // Both collisions remember where ski and wheels were before. Without the reset the lift would
  // look to them like travel during the step.
  if (frontSkiCollision) frontSkiCollision->ResetOldSkiPositions();
  if (rearBandCollision) rearBandCollision->ResetOldWheelPositions();
  return lift;
}

void Snowmobile::ApplyBoost() {
  // NaN also ends up here. The forces have to be set to 0 explicitly, because they would go on
  // pushing with the magnitude of the last boosted step.
  if (!(boostMagnitude > 0)) {
    for (const auto& f : boostForces) f->magnitude(0);
    boostMagnitude = 0;
    return;
  }
  const Vector2d C = centerOfMass();
  boost0DistanceVec = frame->footrest->position - C;
  boost1DistanceVec = frame->handlebar->position - C;
  boostDirection = boostDirectionParticles[1]->position - boostDirectionParticles[0]->position;
  perpBoostDirection = Vector2d(boostDirection.y, -boostDirection.x);
  // The lever arms: how far each point lies from the line through the centre of mass along the
  // boost. Both carry the length of the direction vector, which drops out in the ratio below.
  const double a0 = std::abs(boost0DistanceVec.Dot(perpBoostDirection));
  const double a1 = std::abs(boost1DistanceVec.Dot(perpBoostDirection));
  // Both on the line through the centre of mass (to rounding): no moment to cancel, so an even
  // split rather than a ratio of rounding errors.
  const double sum = a0 + a1;
  const double scale = (boost0DistanceVec.length() + boost1DistanceVec.length()) * perpBoostDirection.length();
  const bool degenerate = !(sum > 1e-9 * scale);
  // Each point gets the share of the other one's arm, so the two moments are equal. With arms 1
  // and 3 and a boost of 8 the footrest gets 6 and the handlebar 2: 6 x 1 = 2 x 3. With the points
  // on opposite sides of the line the moments cancel and the boost doesn't tip the sled.
  const double m0 = degenerate ? 0.5 * boostMagnitude : a1 / sum * boostMagnitude;
  const double m1 = degenerate ? 0.5 * boostMagnitude : a0 / sum * boostMagnitude;
  boostForces[0]->direction(boostDirection);
  boostForces[1]->direction(boostDirection);
  boostForces[0]->magnitude(m0);
  boostForces[1]->magnitude(m1);
  // A request lasts one step; whoever wants a longer boost sets the magnitude again before the
  // next.
  boostMagnitude = 0;
}

void Snowmobile::ApplyAirDrag(double tpf) {
  if (lean2DAirDragCoefficient == 0) return;
  for (const PhysicsObjectPtr& body : physicsObjects()) {
    for (const ParticlePtr& p : body->particles) {
      // The distance moved in the last step, not a speed per second. The drag grows with its
      // square: a move of 0.1, a coefficient of 2, an inverse weight of 1 and a step of 0.01 give
      // 0.01 x 2 / 0.01 = 2.
      const Vector2d v = p->position - p->oldPosition;
      const double q = v.lengthSquared();
      // A particle at rest has no direction to normalise, so it is skipped.
      if (q > 0) p->acceleration += -v.normalized() * (q * lean2DAirDragCoefficient * p->invWeight / tpf);
    }
  }
}

// Turns changes of the rider's vertical lean into a push on the footrest. Near the ground the lean
// loads a preload around its neutral value 0.5, which then drains back; in the air a lean in the
// upper half pushes down directly. Which case applies was decided at the end of the previous step.
void Snowmobile::ApplyJumpAndDownForce(double tpf) {
  isJumping = false;
  const double dy = riderLean.y - previousRiderLean.y;
  const double p0 = suspensionPreload;
  Particle& foot = *frame->footrest;
  if (isRearBandNearGround) {
    suspensionPreload = p0 + dy;
    frame->rearLeftSuspension->LerpRestLength(0.5 - (suspensionPreload - 0.5) * lean2DJumpPreloadRange);
    // A preload time of 0 means back to neutral at once, and keeps the divisions below from
    // dividing by zero.
    if (lean2DJumpPreloadTime == 0) {
      suspensionPreload = 0.5;
    } else if (suspensionPreload < 0.5) {
      // The limit stops the preload exactly at 0.5 rather than letting it swing past. From 0.3,
      // with a step of 0.01 and a preload time of 0.25, it rises by 0.04 to 0.34.
      suspensionPreload = std::min(0.5, suspensionPreload + tpf / lean2DJumpPreloadTime);
    } else if (suspensionPreload > 0.5) {
      suspensionPreload = std::max(0.5, suspensionPreload - tpf / lean2DJumpPreloadTime);
    }
    // The push follows the net change of the preload in this step, draining included. From 0.5 to
    // 0.34 the factor is 0.16, upwards; a rise of the preload pushes down. Dividing by the step
    // turns the change into a rate.
    const Vector2d push =
        Vector2d(0, 1) * ((p0 - suspensionPreload) * lean2DJumpForceCoefficient * foot.invWeight / tpf);
    foot.acceleration += push;
    isJumping = push.y > jumpStanceForceLimit;
  } else {
    // Off the ground the shock returns to its middle length, while the preload keeps its value
    // until the band is near the ground again.
    frame->rearLeftSuspension->LerpRestLength(0.5);
    if (riderLean.y > 0.5)
      foot.acceleration += Vector2d(0, -1) * (dy * lean2DDownForceCoefficient * foot.invWeight / tpf);
  }
}

// The forces go in before the system step, which integrates them, and everything below reads the
// contacts that this step found. With forcesEnabled off the sled is still integrated, just without
// boost, drag and jump.
void Snowmobile::UpdatePhysics(double tpf) {
  if (forcesEnabled) {
    ApplyBoost();
    ApplyAirDrag(tpf);
    ApplyJumpAndDownForce(tpf);
  }
  PhysicsSystem::UpdatePhysics(tpf);

  if (isCrashing) {
    timeSinceRiderCrash += tpf;
    rider->damp = 0.99999;
    const double q = rider->velocity.lengthSquared();
    // The rider's damping after a crash depends on the squared speed times the step. With a step
    // of 0.01, a square of 9 gives 0.09, above 1/12, and selects 0.9899; 6 gives 0.06 and selects
    // 0.9999; 3 stays at 0.99999. The first 0.05 seconds always use the last value.
    if (q >= 0.0005 && timeSinceRiderCrash > 0.05) {
      if (q * tpf > 1.0 / 12.0) {
        rider->damp = 0.9899;
      } else if (q * tpf > 0.05) {
        rider->damp = 0.9999;
      }
    }
  }

  // Any one contact of frame, ski, band or roll cage grounds the sled. Touching the end gate
  // doesn't count.
  const bool contact = (frameCollision && frameCollision->isInContact) ||
                       (frontSkiCollision && frontSkiCollision->isInContact) ||
                       (rearBandCollision && rearBandCollision->isInContact) || isRollCageColliding();
  if (contact) {
    airborneForTime = 0;
    groundedForTime += tpf;
  } else {
    groundedForTime = 0;
    airborneForTime += tpf;
    // Not cleared on contact, so after a landing it still holds the length of the jump just ended.
    lastJumpTime = airborneForTime;
  }

  // The ski also counts as down when the ground is within 1.0 below its centre, so it need not
  // touch.
  if ((frontSkiCollision && frontSkiCollision->isInContact) || IsParticleNearGround(*frontSki->center, 1.0)) {
    frontSkiInAirForTime = 0;
  } else {
    frontSkiInAirForTime += tpf;
  }

  // The wheels are probed only when the band has no contact, and one near wheel is enough. The
  // reach of 1.5 radii from the centre leaves half a radius of clearance below the wheel.
  isRearBandNearGround = rearBandCollision && rearBandCollision->isInContact;
  if (!isRearBandNearGround) {
    for (const WheelPtr& w : rearBand->wheels) {
      if (IsParticleNearGround(*w->center, 1.5 * w->radius)) {
        isRearBandNearGround = true;
        break;
      }
    }
  }
  if (isRearBandNearGround) {
    rearBandInAirForTime = 0;
    isRearBandInAir = false;
  } else {
    rearBandInAirForTime += tpf;
    isRearBandInAir = rearBandInAirForTime > 0.2;
  }
  // Over 0.2 seconds are needed before the sled counts as airborne, so a hop of 0.15 seconds over
  // a bump leaves the flag off. This timer runs on real contact, while those of ski and band also
  // accept ground close by.
  isAirborne = airborneForTime > 0.2;
  isFrontSkiInAir = frontSkiInAirForTime > 0.2;
}
