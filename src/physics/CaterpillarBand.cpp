/*
 * Models a caterpillar track as a ring of wheels held by sticks to each other and to a support
 * particle, and makes it collide with ground and water. In each collision pass the constraint
 * measures how far a wheel has moved since its last corrected position, splits that step along the
 * ground normal and tangent, and rebuilds the position from the pushed and rubbed parts. Spin is
 * stored as angle minus oldAngle, so the responses change it by rewriting oldAngle. Afterwards the
 * wheel contacts are merged into one for the band, and the wheels get a common spin.
 */
#include "physics/CaterpillarBand.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "physics/Constraints.h"

namespace VerletPhysics {

namespace {
// A wheel whose slide stays under kStandingSlide a pass, under throttle, for kStallPasses ground
// passes (half a second) stands stalled; it rolls again once its slide passes kRollingSlide.
constexpr double kStandingSlide = 0.001;
// Ten times the standing limit: a slide between the two leaves the pass count alone, so a stalled
// wheel does not flicker in and out of that state.
constexpr double kRollingSlide = 0.01;
constexpr int kStallPasses = 500;

// A slide reduced by a friction of magnitude f, towards zero and never past it.
double StopSlide(double slide, double f) { return slide > 0.0 ? std::max(0.0, slide - f) : std::min(0.0, slide + f); }
}  // namespace

void SimpleCaterpillarBand::Build(const Vector2d& position, const Vector2d& supportPoint, const Vector2d& pivotPoint,
                                  const std::vector<Vector2d>& wheelPoints, double rigWheelRadius, double weight,
                                  double xScale, double yScale, double wheelScale) {
  // Rig points are scaled, then offset: with position (10, 5) and both scales 0.5, the point (2,
  // -1) lands at (11, 4.5).
  auto place = [&](const Vector2d& p) { return Vector2d(position.x + p.x * xScale, position.y + p.y * yScale); };
  support = AddParticle(place(supportPoint), supportWeightRatio * weight);
  attachment = AddParticle(place(pivotPoint), supportWeightRatio * weight);
  const size_t n = wheelPoints.size();
  wheels.assign(n, nullptr);
  wheelRadius = rigWheelRadius * wheelScale;
  const double wheelWeight =
      (weight - attachmentWeightRatio * weight - supportWeightRatio * weight) / static_cast<double>(n);
  for (size_t i = 0; i < n; ++i) {
    auto wheel = std::make_shared<Wheel>(fmt::format("caterpillarWheel_{}", i));
    wheel->Init(place(wheelPoints[i]), wheelWeight, wheelRadius, 1.0, 0.995, 0.9998);
    wheels[i] = wheel;
    AddParticle(wheel->center);
    AddConstraint(std::make_shared<ConstraintStick>(support, wheel->center));
    // The sticks form a chain that the one after the loop closes: four wheels give 0-1, 1-2, 2-3
    // and 3-0.
    if (i > 0) AddConstraint(std::make_shared<ConstraintStick>(wheel->center, wheels[i - 1]->center));
  }
  // Without wheels, back() and front() below would be undefined.
  if (n == 0) return;
  AddConstraint(std::make_shared<ConstraintStick>(wheels.back()->center, wheels.front()->center));
  SetCoordinateFrameDefines(wheels.back()->center, wheels.front()->center);
  wheels.back()->verboseLog = true;
}

// Needs at least one wheel. The sign is flipped, so a radius of 0.5 and a spin of -4 give 2; a
// spin under 0.1 either way reads as standing.
double SimpleCaterpillarBand::bandSpeed() const {
  const double spin = wheels.front()->PhysicsObject::angularVelocity;
  if (std::abs(static_cast<float>(spin)) < 0.1f) return 0.0;
  return wheelRadius * -spin;
}

Bounds SimpleCaterpillarBand::bounds() const {
  float minX = std::numeric_limits<float>::max(), minY = minX;
  // lowest() and not min(), which for float is the smallest positive value and would hide negative
  // coordinates.
  float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
  for (const WheelPtr& w : wheels) {
    if (!w) continue;
    const Vector2d c = w->center->position;
    minX = std::min(minX, static_cast<float>(c.x - w->radius));
    minY = std::min(minY, static_cast<float>(c.y - w->radius));
    maxX = std::max(maxX, static_cast<float>(c.x + w->radius));
    maxY = std::max(maxY, static_cast<float>(c.y + w->radius));
  }
  return Bounds::FromMinMax(minX, minY, maxX, maxY);
}

void SimpleCaterpillarBand::Reset() {
  velocity = Vector2d::zero;
  for (const WheelPtr& w : wheels) {
    if (w) w->Reset();
  }
}

void SimpleCaterpillarBand::SetBrake(double amount) {
  for (const WheelPtr& w : wheels) {
    if (w) w->SetBrake(amount);
  }
}

void SimpleCaterpillarBand::SetThrottleAmount(double amount) {
  for (const WheelPtr& w : wheels) {
    if (w) w->SetTorque(amount);
  }
}

// Needs at least two wheels. The band is broken once the support crosses the line through the
// first two: with wheels[0] at (1, 0) and wheels[1] at (0, 0), a support at (0.5, 1) gives 1 and
// passes, while (0.5, -1) gives -1. A later link that points backwards against the first also
// counts as broken; one at a right angle does not.
bool SimpleCaterpillarBand::isBroken() const {
  const Vector2d a = wheels[0]->center->position;
  const Vector2d dir = wheels[1]->center->position - a;
  const Vector2d s = support->position - a;
  if (dir.y * s.x - dir.x * s.y < 0.0) return true;
  for (size_t i = 2; i < wheels.size(); ++i) {
    if (dir.Dot(wheels[i]->center->position - wheels[i - 1]->center->position) < 0.0) return true;
  }
  return false;
}

ConstraintCollisionCaterpillarBand::ConstraintCollisionCaterpillarBand(SimpleCaterpillarBand* body,
                                                                       CollisionStructurePtr structure, double bounce,
                                                                       double grip)
    : ConstraintCollisionObject(body, std::move(structure), bounce, grip), band(body) {
  // Water contacts share this record: the normal points up, and t = 1 is their weight in the
  // band's mean contact.
  waterContact_.normal = Vector2d(0, 1);
  waterContact_.t = 1.0;
  ResetOldWheelPositions();
}

// Makes the current place the start of the next step. After the band is moved by hand, the jump
// would otherwise count as motion in the next response.
void ConstraintCollisionCaterpillarBand::ResetOldWheelPositions() {
  if (!band) return;
  for (const WheelPtr& w : band->wheels) {
    if (!w) continue;
    w->oldCollisionPosition = w->center->position;
    w->previousSinkDepth = 0.0;
    w->standingPasses = 0;
  }
}

// In degrees from the band's position to the last merged contact; a point straight below gives
// -90. A pass without contact leaves the old value.
float ConstraintCollisionCaterpillarBand::contactAngle() const {
  const Vector2d d = lastCollision.intersectionPoint - band->position();
  return static_cast<float>(std::atan2(d.y, d.x)) * 57.29578f;
}

const IntersectionResult* ConstraintCollisionCaterpillarBand::CheckCollisionsAndRespond(double tpf) {
  isInContact = false;
  wheelsInContact_ = 0;
  if (!band || band->wheels.empty()) return nullptr;
  // Taken once, before the loop, so that wheels already pushed in this pass do not turn the
  // direction used for the later ones.
  const Vector2d orientation =
      (band->wheels.front()->center->position - band->wheels.back()->center->position).normalized();
  Vector2d pointSum, normalSum;
  double depthSum = 0.0, angleSum = 0.0;
  int count = 0;
  for (const WheelPtr& wheelPtr : band->wheels) {
    if (!wheelPtr) continue;
    Wheel& wheel = *wheelPtr;
    const IntersectionResult* r = CheckWheelCollisionsAndRespond(tpf, wheel, orientation);
    // Stored after the response, so the next step is measured from the corrected position.
    wheel.oldCollisionPosition = wheel.center->position;
    if (r) {
      isInContact = true;
      ++count;
      // The response has already rewritten oldAngle, so this is the step left after rolling and
      // damping.
      angleSum += wheel.angle - wheel.oldAngle;
      pointSum += r->intersectionPoint * r->t;
      normalSum += r->normal * r->t;
      depthSum += r->t;
    } else {
      // Out of contact, the remembered depth is dropped, and the next landing counts its whole
      // depth as new.
      wheel.previousSinkDepth = 0.0;
    }
  }
  if (count == 0) return nullptr;
  // The track turns as one piece: every wheel takes the mean step of those in contact.
  const double meanStep = angleSum / count;
  for (const WheelPtr& wheel : band->wheels) {
    if (wheel) wheel->oldAngle = wheel->angle - meanStep;
  }
  // Weighted by t: contacts at x = 1 with t = 0.2 and x = 4 with t = 0.1 merge at x = 2.
  lastCollision.intersectionPoint = pointSum / depthSum;
  lastCollision.normal = normalSum / depthSum;
  lastCollision.t = depthSum / count;
  lastCollision.collisionPrimitive = collisionStructure.get();
  wheelsInContact_ = count;
  return &lastCollision;
}

const IntersectionResult* ConstraintCollisionCaterpillarBand::CheckWheelCollisionsAndRespond(
    double tpf, Wheel& wheel, const Vector2d& bandOrientation) {
  const Particle& c = *wheel.center;
  const double r = wheel.radius;
  // The ground is probed one radius ahead in the direction of motion, or straight below a wheel
  // that has not moved and so has no direction. At x = 3 with radius 0.5, moving right probes x =
  // 3.5.
  const Vector2d probe = c.position == c.oldPosition ? Vector2d(0.0, -r) : (c.position - c.oldPosition).WithLength(r);
  const double lineX = (c.position + probe).x;
  bool ground = false;
  const CollisionHeightMap* map = heightMap();
  if (map ? map->IntersectPointOnPiece(c.position, r, lineX, result)
          : collisionStructure && collisionStructure->IntersectPointOnPiece(c.position, r, lineX, result)) {
    lastWheelIntersection.Set(result);
    RespondHard(wheel, result, tpf, bandOrientation);
    ground = true;
  }
  // Read again after the ground response, which may have lifted the wheel. A wheel can get both
  // responses in one pass; the water contact is then the one reported.
  const double bottom = wheel.center->position.y - r;
  if (bottom < waterSurfaceLevel) {
    waterContact_.intersectionPoint = wheel.center->position;
    lastWheelIntersection.Set(waterContact_);
    RespondFluid(wheel, tpf, waterSurfaceLevel - bottom, bandOrientation);
    return &lastWheelIntersection;
  }
  return ground ? &lastWheelIntersection : nullptr;
}

// Half the weighted mean of ground step and rim step, capped both ways. With a weight of 0.5,
// steps of 0.02 and 0.04 give 0.015, while 0.03 and -0.03 cancel to 0: a wheel that rolls without
// slipping exchanges nothing.
double ConstraintCollisionCaterpillarBand::SharedRolling(double vt, double rim) const {
  const double w = groundToWheelWeightRatio;
  const double x = (vt * w + rim * (1.0 - w)) * 0.5;
  return x < -maxFrictionCap ? -maxFrictionCap : x > maxFrictionCap ? maxFrictionCap : x;
}

void ConstraintCollisionCaterpillarBand::RespondHard(Wheel& wheel, const IntersectionResult& hit, double,
                                                     const Vector2d& bandOrientation) {
  Particle& c = *wheel.center;
  const double r = wheel.radius;
  const Vector2d n = hit.normal;
  const Vector2d g = n.perpendicular();
  // 1 when the track lies along the ground and 0 when it stands on end, so the drive fades as the
  // band tips up.
  const double s = Sqrt(std::abs(bandOrientation.Dot(g)));
  const Vector2d v = c.position - wheel.oldCollisionPosition;
  const double vn = v.Dot(n);
  const double vt = v.Dot(g);
  const double rim = (wheel.angle - wheel.oldAngle) * r;
  const double dist = (hit.intersectionPoint - wheel.position()).length();
  // With radius 0.5 and the surface 0.2 from the centre, the depth is 0.3 for a centre above
  // ground and 0.7 for one inside it.
  const double depth = hit.t > 0.0 ? r - dist : r + dist;
  // Just the part gained since the last pass: depth 0.3 after a leftover of 0.25 gives 0.05.
  const double newSink = std::max(0.0, depth - wheel.previousSinkDepth);
  const double fill = materialMaxSinkDepth <= 0.0 ? 1.0 : std::clamp(depth / materialMaxSinkDepth, 0.0, 1.0);
  const double excess = depth > materialMaxSinkDepth ? depth - materialMaxSinkDepth : 0.0;
  double corr;
  if (!(hit.t > 0.0)) {
    // The centre is inside the ground (a wheel of a sled on its back whose frame sank in): it
    // goes no deeper, but is not thrown out either; a push of the whole depth in one pass
    // tears the band off the frame. It keeps any motion out of the ground.
    corr = std::max(0.0, -vn);
  } else if (vn > 0.0 || depth <= 0.05) {
    // For a wheel on its way out this lowers the push, even below zero, so dense ground holds it
    // back; a negative push causes no friction below.
    corr = excess - vn * materialDensity * area;
  } else {
    // Beyond the excess, the push is at most the inward step, so it can stop the wheel but not
    // throw it out. With vn = -0.02, newSink = 0.01 and a larger material term, 0.01 is added.
    corr =
        excess + std::min(-vn, std::min(newSink, std::max(0.0, materialDensity * (buoyancy + v.length())) - vn * fill));
  }
  const double shared = SharedRolling(vt, rim);
  const double f = friction * materialFrictionFactor * std::max(0.0, corr);
  const double u = vt - s * shared;
  const double slideFriction = f * (2.0 - s);
  if (!wheel.isThrottling() || std::abs(vt) > kRollingSlide) {
    wheel.standingPasses = 0;
  } else if (std::abs(vt) < kStandingSlide && wheel.standingPasses < kStallPasses) {
    ++wheel.standingPasses;
  }
  // Friction taken from the drive and the slide together holds a sled standing under throttle on
  // a rise for good. Once stalled, friction works against the drive no more: a slide along the
  // drive keeps all of it, one against it is stopped (never reversed), the drive comes on top.
  const double drive = -s * shared;
  // With vt = 0.0004, drive = -0.002 and friction 0.001, a stalled wheel stops its slide and takes
  // the full -0.002; otherwise it would get -0.0016 + 0.001 = -0.0006.
  const double newVt = wheel.standingPasses >= kStallPasses
                           ? (vt * drive > 0.0 ? vt : StopSlide(vt, slideFriction)) + drive
                       : u > 0.0 ? u - slideFriction
                                 : u + slideFriction;
  // Rebuilt from the start of the step, replacing the motion made since then instead of adding to
  // it.
  c.position = wheel.oldCollisionPosition + (vn + corr) * n + newVt * g;
  const double a = rim - shared;
  const double damp = wheel.rollDamp * materialRollDamp * std::max(0.0, corr);
  // Damping shrinks the remaining rim step, and dividing by r turns it back into an angle: 0.025
  // less 0.005 at radius 0.5 is 0.04 radians. The angle itself stays, so the wheel does not
  // visibly jump.
  wheel.oldAngle = a > 0.0 ? wheel.angle - (a - damp) / r : wheel.angle - (a + damp) / r;
  wheel.previousSinkDepth = std::max(0.0, depth - corr);
}

// Unlike on hard ground, the push comes from speed: a wheel at rest gets no lift and sinks.
// Without lift there is no friction or roll damping either.
void ConstraintCollisionCaterpillarBand::RespondFluid(Wheel& wheel, double, double sinkDepth,
                                                      const Vector2d& bandOrientation) {
  Particle& c = *wheel.center;
  const double r = wheel.radius;
  // The ground normal of the most recent ground hit of any band wheel.
  const Vector2d n = result.normal;
  const Vector2d g = n.perpendicular();
  Vector2d v = c.position - wheel.oldCollisionPosition;
  // Capped, so one pass takes at most a fifth of the step; lift and friction then work with the
  // slowed step.
  const double drag = std::clamp(materialFluidDrag * fluidDragFactor * v.lengthSquared() * sinkDepth, 0.0, 0.2);
  v = v * (1.0 - drag);
  const double vn = v.Dot(n);
  const double vt = v.Dot(g);
  const double rim = (wheel.angle - wheel.oldAngle) * r;
  const double lift = v.lengthSquared() * materialSurfaceTension * surfaceTensionFactor;
  const double shared = SharedRolling(vt, rim);
  const double f = 2.0 * friction * materialFrictionFactor * std::max(0.0, lift);
  const double newVt = vt > 0.0 ? vt - f : vt + f;
  // The shared rolling pushes along the track, not along the ground tangent, so a tilted band also
  // drives itself up or down.
  c.position = wheel.oldCollisionPosition + (vn + lift) * n + newVt * g - shared * bandOrientation;
  const double a = rim - shared;
  const double damp = wheel.rollDamp * materialRollDamp * std::max(0.0, lift);
  wheel.oldAngle = a > 0.0 ? wheel.angle - (a - damp) / r : wheel.angle - (a + damp) / r;
  wheel.previousSinkDepth = std::max(0.0, sinkDepth - lift);
}

}  // namespace VerletPhysics
