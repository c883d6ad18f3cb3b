#pragma once
// The rear track: a row of wheels along the bottom, a support and a pivot, held by rigid
// sticks, and its ground contact that turns rolling into traction per wheel.
#include <memory>
#include <string>
#include <vector>

#include "physics/Bounds.h"
#include "physics/ConstraintCollisionObject.h"
#include "physics/Wheel.h"

namespace VerletPhysics {

class SimpleCaterpillarBand : public PhysicsObject {
 public:
  // Wheel 0 is the front (right) wheel, the last one the rear (left) wheel.
  std::vector<WheelPtr> wheels;
  ParticlePtr attachment;
  ParticlePtr support;
  double attachmentWeightRatio = 0.1;
  double supportWeightRatio = 0.1;
  double wheelRadius = 0.0;

  explicit SimpleCaterpillarBand(std::string bandName) : PhysicsObject(std::move(bandName)) {}

  // rig: support, centerPivot, wheels (ordered points) and wheelRadius.
  template <class Rig>
  void Init(const Vector2d& position, const Rig& rig, double weight, double xScale, double yScale, double wheelScale) {
    std::vector<Vector2d> points;
    for (const auto& w : rig.wheels) points.emplace_back(w.x, w.y);
    Build(position, Vector2d(rig.support.x, rig.support.y), Vector2d(rig.centerPivot.x, rig.centerPivot.y), points,
          rig.wheelRadius, weight, xScale, yScale, wheelScale);
  }
  void Build(const Vector2d& position, const Vector2d& supportPoint, const Vector2d& pivotPoint,
             const std::vector<Vector2d>& wheelPoints, double rigWheelRadius, double weight, double xScale,
             double yScale, double wheelScale);

  const ParticlePtr& damperAttachmentLeft() const { return wheels.back()->center; }
  const ParticlePtr& damperAttachmentRight() const { return wheels.front()->center; }
  const ParticlePtr& frontWheel() const { return wheels.front()->center; }
  const ParticlePtr& centerParticle() const { return wheels.back()->center; }
  const Vector2d& position() const { return centerParticle()->position; }
  // The rear wheel's spin; the body's own field stays reachable as PhysicsObject::angularVelocity.
  double angularVelocity() const { return wheels.back()->PhysicsObject::angularVelocity; }
  double bandSpeed() const;
  Bounds bounds() const;
  void Reset();
  void SetBrake(double amount);
  void SetThrottleAmount(double amount);
  // The support below the line of the first two wheels, or a wheel past its neighbour.
  bool isBroken() const;
};

class ConstraintCollisionCaterpillarBand : public ConstraintCollisionObject {
 public:
  SimpleCaterpillarBand* band = nullptr;
  IntersectionResult lastWheelIntersection;
  double maxFrictionCap = 0.0;
  // How much the shared rolling term follows the ground speed (1) or the rim (0).
  double groundToWheelWeightRatio = 0.0;
  double area = 0.0;

  ConstraintCollisionCaterpillarBand(SimpleCaterpillarBand* body, CollisionStructurePtr structure, double bounce,
                                     double grip);

  int wheelsInContact() const { return wheelsInContact_; }
  void wheelsInContact(int value) { wheelsInContact_ = value; }
  float contactAngle() const;
  void ResetOldWheelPositions();
  void Restart() override { ResetOldWheelPositions(); }

  // Reads the track fields of the sled's physics settings.
  template <class Settings>
  void SetPhysicsSettings(const Settings& s) {
    elasticity = s.tracksElasticity;
    friction = s.tracksFriction;
    buoyancy = s.tracksBuoyancy;
    if (band) {
      for (const WheelPtr& w : band->wheels) {
        if (!w) continue;
        w->angDamp = s.tracksAngularDamp;
        w->rollDamp = s.tracksRollingDamp;
      }
    }
    maxFrictionCap = s.tracksMaxFrictionCap;
    groundToWheelWeightRatio = s.tracksGroundToWheelWeightRatio;
    area = s.tracksArea;
    surfaceTensionFactor = s.tracksSurfaceTensionFactor;
    fluidDragFactor = s.tracksFluidDragFactor;
  }

  const IntersectionResult* CheckCollisionsAndRespond(double tpf) override;
  const IntersectionResult* CheckWheelCollisionsAndRespond(double tpf, Wheel& wheel, const Vector2d& bandOrientation);
  void RespondHard(Wheel& wheel, const IntersectionResult& hit, double tpf, const Vector2d& bandOrientation);
  void RespondFluid(Wheel& wheel, double tpf, double sinkDepth, const Vector2d& bandOrientation);

 private:
  double SharedRolling(double vt, double rim) const;
  int wheelsInContact_ = 0;
  IntersectionResult waterContact_;
};

}  // namespace VerletPhysics
