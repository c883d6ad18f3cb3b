/*
 * Lists the sled's numbers once, in a macro, and builds from that list a struct of doubles in
 * which each entry becomes a member with its default. A table of field descriptions pairs each
 * name with a pointer to member and a group, so that code can loop over the fields instead of
 * spelling them out. Whole records come from blending two others or from laying JSON values over
 * the defaults. Adding or removing a value means editing the list and the field count together.
 */
#pragma once
// The sled's tuning record: 74 values read by the sled model, the rider, the gyro, the brakes and
// the physics front end. Each field belongs to an attribute group whose blend of the weakest and
// strongest records supplies it; fields of no group always come from the weakest record.
#include <array>
#include <cstddef>

#include <nlohmann/json_fwd.hpp>

// Says which attribute's blend supplies a field. In the list only stickToGroundForce and assWeight
// carry None, so those two keep the weakest record's value whatever the attributes are; the other
// 72 follow one of the six attributes, with rearBrakeAmount alone under Braking.
enum class SettingsGroup { None, TopSpeed, Acceleration, Traction, Suspension, Tilting, Braking };

// name, default, group; in the record's order.
#define GLIMRA_SLED_SETTINGS(X)                              \
  X(engineMinTorque, 270.0, Acceleration)                    \
  X(enginePeakTorque, 350.0, Acceleration)                   \
  X(engineMaxVelocityTorque, 46.0, TopSpeed)                 \
  X(enginePeakVelocity, 71.0, TopSpeed)                      \
  X(engineMaxVelocity, 80.0, TopSpeed)                       \
  X(leaningBackFactor, 0.89, TopSpeed)                       \
  X(leaningForwardFactor, 0.96, TopSpeed)                    \
  X(lean2DThrottleGroundedTiltStrength, 1.0 / 60.0, Tilting) \
  X(lean2DThrottleAirborneTiltStrength, 0.02, Tilting)       \
  X(lean2DGroundedTiltStrength, 0.025, Tilting)              \
  X(lean2DAirborneTiltStrength, 1.0 / 30.0, Tilting)         \
  X(lean2DGroundedMaxTiltForce, 35.0 / 6.0, Tilting)         \
  X(lean2DAirborneMaxTiltForce, 35.0 / 6.0, Tilting)         \
  X(lean2DForceDistribution, 0.5, TopSpeed)                  \
  X(lean2DAirDragCoefficient, 0.0, TopSpeed)                 \
  X(lean2DStickSensitivity, 1.0, Tilting)                    \
  X(lean2DDownForce, 0.0, Tilting)                           \
  X(lean2DJumpForce, 0.0, Tilting)                           \
  X(lean2DJumpPreloadTime, 0.4, Tilting)                     \
  X(lean2DJumpPreloadRange, 1.0, Tilting)                    \
  X(lean2DFlatLandingMaxBonus, 0.0, Suspension)              \
  X(lean2DFlatLandingBonusTime, 0.0, Suspension)             \
  X(lean2DMomentLeanForce, 0.0, Tilting)                     \
  X(lean2DLeanDrag, 0.0, Tilting)                            \
  X(lean2DRiderSmoothing, 0.0, Tilting)                      \
  X(rearBrakeAmount, 40000.0, Braking)                       \
  X(stickToGroundForce, 0.0, None)                           \
  X(frontSkiFriction, 0.01, Traction)                        \
  X(frontSkiElasticity, 0.01, Traction)                      \
  X(frontSkiBuoyancy, 0.0, Traction)                         \
  X(frontSkiArea, 0.0, Suspension)                           \
  X(frontSkiSurfaceTensionFactor, 1.0, Traction)             \
  X(frontSkiFluidDragFactor, 1.0, Traction)                  \
  X(tracksFriction, 1.0, Traction)                           \
  X(tracksElasticity, 0.01, Traction)                        \
  X(tracksAngularDamp, 0.998, Traction)                      \
  X(tracksRollingDamp, 0.998, Traction)                      \
  X(tracksBuoyancy, 0.0, Traction)                           \
  X(tracksMaxFrictionCap, 8.16, Traction)                    \
  X(tracksGroundToWheelWeightRatio, 0.85, Traction)          \
  X(tracksArea, 0.0, Suspension)                             \
  X(tracksSurfaceTensionFactor, 1.0, Traction)               \
  X(tracksFluidDragFactor, 1.0, Traction)                    \
  X(tracksShockLengthLeft, 1.0, Suspension)                  \
  X(tracksShockMinLengthLeft, 0.5, Suspension)               \
  X(tracksShockMaxLengthLeft, 1.5, Suspension)               \
  X(tracksShockDampingLeft, 0.5, Suspension)                 \
  X(tracksShockStiffnessLeft, 0.1, Suspension)               \
  X(tracksShockLengthRight, 1.0, Suspension)                 \
  X(tracksShockMinLengthRight, 0.5, Suspension)              \
  X(tracksShockMaxLengthRight, 1.5, Suspension)              \
  X(tracksShockDampingRight, 0.5, Suspension)                \
  X(tracksShockStiffnessRight, 0.1, Suspension)              \
  X(frontSuspensionRestLength, 1.1, Suspension)              \
  X(frontSuspensionMinLength, 0.5, Suspension)               \
  X(frontSuspensionMaxLength, 1.5, Suspension)               \
  X(frontSuspensionDampingCompression, 0.5, Suspension)      \
  X(frontSuspensionDampingRebound, 0.5, Suspension)          \
  X(frontSuspensionStiffness, 0.5, Suspension)               \
  X(skiJointDamping, 0.5, Suspension)                        \
  X(skiJointStiffness, 0.006, Suspension)                    \
  X(skiJointMaxStiffness, 0.05, Suspension)                  \
  X(skiJointRestAngle, 0.0, Suspension)                      \
  X(skiJointSlackSpan, 0.0, Suspension)                      \
  X(skiJointMinAngle, -45.0, Suspension)                     \
  X(skiJointMaxAngle, 45.0, Suspension)                      \
  X(snowguardJointDamping, 0.5, Suspension)                  \
  X(snowguardJointStiffness, 0.006, Suspension)              \
  X(snowguardJointRestAngle, 0.0, Suspension)                \
  X(snowguardJointSlackSpan, 0.0, Suspension)                \
  X(snowguardJointMinAngle, -45.0, Suspension)               \
  X(snowguardJointMaxAngle, 45.0, Suspension)                \
  X(assDamping, 32.0, Suspension)                            \
  X(assWeight, 10.0, None)

// A default-constructed record already holds the list's defaults. The fractions in the list need
// their decimal points: 1 / 60 in integers would give 0, while 1.0 / 60.0 gives about 0.0167.
struct SnowmobilePhysicsSettings {
// Turns one entry into one member: X(engineMinTorque, 270.0, Acceleration) becomes double
// engineMinTorque = 270.0. The group is dropped here. The macro is undefined right after its use,
// so the name does not reach the files that include this header.
#define GLIMRA_SLED_FIELD(name, value, group) double name = value;
  // Members are declared in list order, so moving an entry also moves its place in the record's
  // memory layout.
  GLIMRA_SLED_SETTINGS(GLIMRA_SLED_FIELD)
#undef GLIMRA_SLED_FIELD

  static constexpr std::size_t kFieldCount = 74;

  // Describes one field to code that handles the record generically; the group travels along so
  // that a blend can be chosen field by field.
  struct FieldInfo {
    const char* name;
    // Not an address but a pointer to member, applied to a record as in settings.*info.member. One
    // table therefore serves every record, for reading and for writing.
    double SnowmobilePhysicsSettings::*member;
    SettingsGroup group;
  };
  // Returns a reference, so callers share one table. Its size is kFieldCount, a number kept by
  // hand: an initialiser of more than 74 entries would not compile, and a shorter one would leave
  // null pointers at the end.
  static const std::array<FieldInfo, kFieldCount>& Fields();

  // Every field a + (b - a) * t; t is not clamped.
  static SnowmobilePhysicsSettings LerpPhysicsSettings(const SnowmobilePhysicsSettings& settings0,
                                                       const SnowmobilePhysicsSettings& settings1, double interpolator);

  // Fields named in the object replace the defaults. Not an object, an unknown name or a value
  // that is not a finite number throws ZarnothUtils::FormatError naming `what` and the field.
  static SnowmobilePhysicsSettings FromJson(const nlohmann::ordered_json& object, const char* what);

  // Compares the 74 doubles exactly, without a tolerance: a field computed as 0.1 + 0.2 differs
  // from one set to 0.3. A record that holds a NaN is not even equal to itself.
  friend bool operator==(const SnowmobilePhysicsSettings&, const SnowmobilePhysicsSettings&) = default;
};
