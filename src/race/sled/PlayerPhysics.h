#pragma once
// The physics front end of one participant: owns the sled's world, its engine, brakes and gyro;
// settles a new sled onto the ground, derives its settings from the five attributes and the
// mods' modifiers, applies the material under the ski and the band, handles nitro and boost
// zones and advances the world one fixed step. The participant drives it: nothing here needs
// one. Physics units inside, scene units at the ground's queries.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/Math.h"
#include "physics/builder/VerletSceneObject.h"
#include "race/sled/BikePartAttributes.h"
#include "race/sled/EngineTorqueFunction.h"
#include "race/sled/PlayerGravity.h"
#include "race/sled/Gyro.h"
#include "race/sled/SledTrack.h"
#include "race/sled/Snowmobile.h"
#include "race/sled/SnowmobilePhysicsSettings.h"
#include "race/sled/TrackMaterials.h"

// One step's input.
struct PhysicsInput {
  bool throttle = false, brake = false, leanLeft = false, leanRight = false, leanUp = false, leanDown = false,
       scrub = false, rocket = false, go = false, whip = false;
  // The analogue lean, each axis -1..1 (x right, y up).
  engine::Vector2 lean;
  bool nitro = false;

  // A computer rider sets only the lean flags, and the gyro reads only `lean`: its input is
  // applied through this, so a zero lean is made from the flags (right and up +1, left and
  // down -1). Player input keeps its own lean.
  PhysicsInput WithLeanFromFlags() const {
    PhysicsInput in = *this;
    if (in.lean.x == 0 && in.lean.y == 0)
      in.lean = {static_cast<float>(leanRight) - static_cast<float>(leanLeft),
                 static_cast<float>(leanUp) - static_cast<float>(leanDown)};
    return in;
  }
};

// The front end's asset: the attribute map and the weakest and strongest sled's settings.
struct PlayerPhysicsSettings {
  AttributeToPhysicsMap attributeToPhysicsMap;
  SnowmobilePhysicsSettings minSnowmobilePhysicsSettings;
  SnowmobilePhysicsSettings maxSnowmobilePhysicsSettings;

  static PlayerPhysicsSettings FromJson(const nlohmann::ordered_json& object, const char* what);
};

struct PhysicsMod {
  float tiltStrength = 0, airborneTiltStrength = 0, maxTiltForce = 0, maxAirborneTiltForce = 0;
  friend bool operator==(const PhysicsMod&, const PhysicsMod&) = default;
};

class PlayerPhysics : public VerletBuilder::VerletSceneObject {
 public:
  static constexpr int kSettleSteps = 20 + 180 + 360;
  static constexpr int kRespawnSteps = 60;

  std::shared_ptr<Snowmobile> snowmobile;
  std::unique_ptr<EngineTorqueFunction> engine;
  std::unique_ptr<Brakes> brakes;
  std::unique_ptr<Gyro> gyro;
  std::unique_ptr<Gyro> initialGyro;
  const SledTrack* level = nullptr;
  PlayerPhysicsSettings playerPhysicsSettings;
  TrackMaterials trackMaterials;
  const TrackMaterials* overrideSkiMaterialSettings = nullptr;
  const TrackMaterials* overrideTracksMaterialSettings = nullptr;
  TrackMaterialSettings frontMaterialSettings, rearMaterialSettings;
  BikePartAttributes finalBikePartAttributes;
  double originalSpeed = 0, originalAcceleration = 0, originalHandling = 0, originalTraction = 0, originalWeight = 0;
  std::map<std::string, BikePartAttributes> additiveBikePartAttributes, multiplicativeBikePartAttributes;
  std::map<std::string, PhysicsMod> multiplicativePhysicsMods;
  PhysicsMod finalPhysicsMod;
  bool settingsChanged = false;
  bool isInitialized = false;
  bool holeshotActivated = false, activateHoleshotOnRespawn = false;
  double leaningBackFactor = 1, leaningForwardFactor = 1;
  double lean2DFlatLandingMaxBonus = 0, lean2DFlatLandingBonusTime = 0;
  double lean2DFlatLandingBonusModsMultiplierViaLandingBoost = 1;
  bool nitroWasActive = false;
  float prevFrameAngle = 0, prevRiderAngle = 0;
  bool dontInterpolateThisFrame = false;
  bool isEnabled = true;

  // What the participant supplies and reads each step.
  struct Participant {
    // A game mode exists: nitro and boost zones are handled.
    bool hasGameInput = false;
    // The game input's nitro flag (set only while nitro is allowed and the tank is not empty).
    bool nitroInput = false;
    // The Nitro section's engine multiplier.
    double nitroSpeedMultiplier = 1.25;
    // Landing bonus x flat-landing maximum bonus x the landing-boost mod multiplier.
    double landingBonusMultiplier = 0;
    // Burns the tank for a step; empty: nothing to burn.
    std::function<void(double)> burnNitro;
    bool isBurningNitro = false;
    bool didUseNitro = false;
  } participant;

  // Builds and settles the sled once on the ground (560 steps); a second call does nothing.
  void Init(const SledTrack& track, const SnowmobilePhysicsRig& rig, bool activateHoleshot, bool activateRollCage);
  // The sled's own attributes (part stats / 1000); rebuilds the settings.
  void SetEquipment(const BikePartAttributes& stats);
  void SetAdditiveBikePartAttributes(const std::string& key, const BikePartAttributes& a);
  void SetMultiplicativeBikePartAttributes(const std::string& key, const BikePartAttributes& a);
  void SetMultiplicativePhysicsMod(const std::string& key, float tilt, float airborneTilt, float maxTilt,
                                   float maxAirborneTilt);
  void OverrideMaterialSettings(const TrackMaterials* ski, const TrackMaterials* band) {
    overrideSkiMaterialSettings = ski;
    overrideTracksMaterialSettings = band;
  }
  SnowmobilePhysicsSettings GetPhysicsSettingsFromBikePartAttributes();
  void SetSettings(bool nitroActive);
  void HandleInput(const PhysicsInput& input);
  void UpdatePhysics(double deltaTime) override;
  void UpdateTransform() override;
  void InitMaterial();
  void UpdateMaterial();
  static void SetCollisionMaterial(VerletPhysics::ConstraintCollisionObject& collision,
                                   const TrackMaterialSettings& material, double waterSurfaceLevel);
  void UpdateLevel(const SledTrack& track);
  void Restart(double x, double y);
  void Respawn(double x, double y, std::optional<double> angle = std::nullopt);
  void ClearVelocity();
  void SetPositionFromRearWheel(double x, double y, bool dontInterpolate);
  void ResetInterpolationFlag() { dontInterpolateThisFrame = false; }

  // Degrees.
  float frameAngle() const;
  float riderAngle() const;
  float snowguardAngle() const;
  float frontSkiAngle() const;
  float rearBandAngle() const;

 protected:
  // The participant steps this component; the engine's fixed step does not.
  void FixedUpdate() override {}

 private:
  void SetupBike(const SnowmobilePhysicsRig& rig, bool addRollCage);
  void UpdateFinalBikePartAttributes();
  void Nitro(double deltaTime);
  void SettleSteps(int n);
  // Scene x of the settle.
  static constexpr double kSettleX = 10;
  VerletPhysics::Vector2d settleAt_;
};
