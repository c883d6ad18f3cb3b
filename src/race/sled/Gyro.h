#pragma once
// Lean control and brakes. The gyro turns the two-axis lean input into a smoothed rider pose
// and a pair of opposite forces on the frame that pitch the sled towards a target angle; the
// target follows the lean, the engine's speed changes and, in the air, the sled's own turn.
// Angles in radians; the bike angle is 0 at the rig pose and grows as the nose goes down.
#include <array>
#include <memory>

#include "core/Math.h"
#include "physics/Forces.h"
#include "physics/Vector2d.h"

class Snowmobile;
class SnowmobileFrame;
class EngineTorqueFunction;
struct SnowmobilePhysicsSettings;

class Brakes {
 public:
  static constexpr double maxAirborneBrakingAmount = 5000;

  bool isBraking = false;
  bool isThrottling = false;
  bool isSoftBraking = false;
  double rearBrakeAmount = 0;
  Snowmobile* snowmobile = nullptr;

  Brakes(Snowmobile* sled, double brakeAmount) : rearBrakeAmount(brakeAmount), snowmobile(sled) {}
  // The brake the band gets this update.
  double Amount() const;
  void Tick(double tpf);
  void Reset() { isBraking = false; }
};

class Gyro {
 public:
  enum class Leaning { None = 0, Right = 1, Left = 2 };
  static constexpr int steps = 30;
  static inline const engine::Vector2 defaultLean{0.5f, 0.5f};

  Snowmobile* snowmobile = nullptr;
  SnowmobileFrame* frame = nullptr;
  EngineTorqueFunction* engine = nullptr;
  Brakes* brakes = nullptr;
  double angle = 0, bikeAngle = 0;
  std::shared_ptr<VerletPhysics::Force> rearForce, frontForce;
  double prevBikeAngle = 0, prevDiff = 0, prevEngineSpeed = 0, bikeAngleChange = 0;
  std::array<double, steps> diffs{};
  int currentStep = 0;
  bool isReversing = false;
  bool useNoobGyro = false;
  double lean2DThrottleGroundedTiltStrength = 1.0 / 60.0, lean2DThrottleAirborneTiltStrength = 0.02,
         lean2DGroundedTiltStrength = 0.025, lean2DAirborneTiltStrength = 1.0 / 30.0,
         lean2DGroundedMaxTiltForce = 35.0 / 6.0, lean2DAirborneMaxTiltForce = 35.0 / 6.0,
         lean2DForceDistribution = 0.5, lean2DMomentLeanForce = 0, lean2DLeanDrag = 0, lean2DStickSensitivity = 1,
         lean2DRiderSmoothing = 0.15;
  double lean2DLeanDragMultiplierViaModCarbonFiberChassis = 1;
  VerletPhysics::Vector2d riderLeanAmount, previousRiderLeanAmount;
  Leaning leaning = Leaning::None;
  bool throttling = false, braking = false;
  engine::Vector2 targetLean = defaultLean, currentLean = defaultLean;
  float leanMaxDelta = 1;

  Gyro(Snowmobile* sled, EngineTorqueFunction* torque, Brakes* brake, bool noobGyro);
  // A detached copy of the dynamic state, with forces of its own.
  Gyro(const Gyro& other);
  Gyro& operator=(const Gyro&) = delete;
  void Copy(const Gyro& other);
  // Copy's state, flat.
  void SaveState(VerletPhysics::StateWriter& w) const;
  void LoadState(VerletPhysics::StateReader& r);

  void SetPhysicsSettings(const SnowmobilePhysicsSettings& s);
  // Each axis in -1..1: x right, y up.
  void SetStance(const engine::Vector2& lean);
  void SetLeaning(Leaning value) { leaning = value; }
  void SetRiderLeanAmount(const VerletPhysics::Vector2d& lean) {
    previousRiderLeanAmount = riderLeanAmount;
    riderLeanAmount = lean;
  }
  void Tick(double tpf);
  void Reset();
  void UpdateBikeAngle();

  // acos(u.y), negative when u leans back.
  static double BikeAngleOf(const VerletPhysics::Vector2d& up);
  // An angle difference brought within 1.2 pi of zero.
  static double Wrap(double d);

 private:
  void Lean(double tpf);
};
