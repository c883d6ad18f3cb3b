/*
 * Builds the player's sled on a track, lets it settle, and then drives it one physics step at a
 * time. Init brings the sled to rest and keeps that shape, with a matching gyro state, as the
 * start for a Respawn. SetEquipment and the keyed modifiers feed the attributes, from which
 * SetSettings works out the engine, brake, gyro and sled tuning. HandleInput only stores the
 * controls; UpdatePhysics turns them into torque, brake and gyro forces before the base class
 * moves the sled. Gravity is worked out here too, from the change in trick totals between calls.
 */
#include "race/sled/PlayerPhysics.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/Transform.h"
#include "engine/physics2d/Rigidbody.h"
#include "foundation/util/Errors.h"

using VerletPhysics::IntersectionResult;
using VerletPhysics::Vector2d;

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr double kRadToDeg = 57.29578;
// A stick or touch lean past half way counts as leaning, as a key or pad press does.
constexpr float kLeanPressPoint = 0.5f;

// Measured from the +x axis, counterclockwise, in -180..180: from (0, 0) to (1, 1) is 45.
float DirectionDegrees(const Vector2d& from, const Vector2d& to) {
  const Vector2d d = to - from;
  return static_cast<float>(std::atan2(d.y, d.x) * kRadToDeg);
}

}  // namespace

PlayerPhysicsSettings PlayerPhysicsSettings::FromJson(const nlohmann::ordered_json& o, const char* what) {
  if (!o.is_object()) throw ZarnothUtils::FormatError(fmt::format("{}: not an object", what));
  // All three are checked before reading, because operator[] on a const json object must not be
  // given a missing key.
  for (const char* name : {"attributeToPhysicsMap", "minSnowmobilePhysicsSettings", "maxSnowmobilePhysicsSettings"}) {
    if (!o.contains(name)) throw ZarnothUtils::FormatError(fmt::format("{}: \"{}\" is missing", what, name));
  }
  PlayerPhysicsSettings s;
  s.attributeToPhysicsMap = AttributeToPhysicsMap::FromJson(o["attributeToPhysicsMap"], what);
  s.minSnowmobilePhysicsSettings = SnowmobilePhysicsSettings::FromJson(o["minSnowmobilePhysicsSettings"], what);
  s.maxSnowmobilePhysicsSettings = SnowmobilePhysicsSettings::FromJson(o["maxSnowmobilePhysicsSettings"], what);
  return s;
}

void PlayerPhysics::SetupBike(const SnowmobilePhysicsRig& rig, bool addRollCage) {
  snowmobile = std::make_shared<Snowmobile>(settleAt_, level->CollisionGround(), rig, addRollCage);
  physicsSystem = snowmobile;
  // These factors stiffen and damp the rig once, on the new sled; calling this again on the same
  // frame and rider would multiply them again.
  snowmobile->frame->MultiplyConstraintStiffness(1.2);
  snowmobile->frame->MultiplyConstraintDamping(2);
  snowmobile->rider->MultiplyConstraintStiffness(2.1);
  snowmobile->rider->MultiplyConstraintDamping(1.5);
  // The engine and brake numbers here are starting values: SetSettings, which Init calls next,
  // replaces them. The gyro keeps plain pointers to the sled, engine and brakes, so those are made
  // first and have to outlive it.
  engine = std::make_unique<EngineTorqueFunction>(snowmobile->rearBand.get(), 81, 92, 135, 112, 135);
  brakes = std::make_unique<Brakes>(snowmobile.get(), 0.75);
  gyro = std::make_unique<Gyro>(snowmobile.get(), engine.get(), brakes.get(), false);
}

void PlayerPhysics::Init(const SledTrack& track, const SnowmobilePhysicsRig& rig, bool activateHoleshot,
                         bool activateRollCage) {
  // A second call changes nothing, not even the track; UpdateLevel is the way to change that.
  if (isInitialized) return;
  level = &track;
  holeshotActivated = activateHoleshotOnRespawn = activateHoleshot;
  // Settled on the ground a little into the track, so that every wheel has ground under it; the
  // settled shape is then moved back to the origin, from where every respawn places it.
  settleAt_ = Vector2d(kSettleX * SledTrack::meters2Verlet,
                       track.GroundAt(static_cast<float>(kSettleX)) * SledTrack::meters2Verlet);
  SetupBike(rig, activateRollCage);
  snowmobile->isRollCageEnabled(activateRollCage);
  if (auto box = track.Endgate()) {
    const double m = SledTrack::meters2Verlet;
    const engine::Vector2 c = box->center, h{box->size.x * 0.5f, box->size.y * 0.5f};
    // Top left and bottom right corners, from the centre and half size in metres, scaled to
    // physics units.
    snowmobile->SetEndgateCollision(Vector2d((c.x - h.x) * m, (c.y + h.y) * m),
                                    Vector2d((c.x + h.x) * m, (c.y - h.y) * m));
  }
  SetSettings(false);
  InitMaterial();
  UpdateMaterial();

  // Must be set before the first SettleSteps, since UpdatePhysics returns at once without it and
  // the sled would never settle.
  isInitialized = true;
  snowmobile->forcesEnabled = false;
  // Three stages: a third of a second without forces to let the rig take shape, 3 s more without
  // forces after the turn, then 6 s with forces on.
  SettleSteps(20);

  // Turn the sled onto the ground so the ski ends a little under the ground line and the
  // suspension takes the load. Ground further below than L / 1.05 would make asin undefined
  // (and the whole sled NaN): then it is not turned, as when the ray finds no ground.
  const auto& ski = *snowmobile->frontSki->center;
  IntersectionResult hit;
  const auto ground = snowmobile->frontSkiCollision ? snowmobile->frontSkiCollision->collisionStructure : nullptr;
  if (ground && ground->IntersectSegment(ski.position, ski.position - Vector2d(0, 100), hit)) {
    // A copy, not a reference, since the turn moves the particles while the pivot has to stay
    // where it was.
    const Vector2d pivot = snowmobile->rearBand->damperAttachmentLeft()->position;
    const double dy = hit.intersectionPoint.y - ski.position.y;
    const double L = (ski.position - pivot).length();
    // dy is negative when the ground is below. The 1.05 aims 5% past it: with dy = -2 and L = 40,
    // s is -0.0525, a turn of about 3 degrees nose down. The drop is exact when pivot and ski are
    // level.
    const double s = dy * 1.05 / L;
    if (L > 0 && s >= -1.0 && s <= 1.0) snowmobile->SetRotation(pivot, std::asin(s));
  }
  SettleSteps(180);
  snowmobile->forcesEnabled = true;
  SettleSteps(360);

  for (const auto& body : snowmobile->physicsObjects()) {
    for (const auto& p : body->particles) {
      // Verlet speed is position minus oldPosition, so both move by the same amount; moving only
      // one would throw the sled across the track.
      p->position -= settleAt_;
      p->oldPosition -= settleAt_;
    }
  }
  // The sled's shape and the gyro's state are saved at the same moment, so that a respawn puts
  // back a pair that fits together.
  snowmobile->SaveInitialState();
  initialGyro = std::make_unique<Gyro>(*gyro);
  snowmobile->Reset(Vector2d(0, 0));
  gyro->Copy(*initialGyro);
}

// Runs full physics steps, engine and gyro included, even while the player is disabled, and then
// puts the enabled flag back.
void PlayerPhysics::SettleSteps(int n) {
  const bool enabled = isEnabled;
  isEnabled = true;
  for (int i = 0; i < n; ++i) UpdatePhysics(kStep);
  isEnabled = enabled;
}

// Replaces the base stats but keeps the keyed modifiers, which SetSettings applies on top again.
// Needs the engine, brakes, gyro and sled to exist already.
void PlayerPhysics::SetEquipment(const BikePartAttributes& stats) {
  finalBikePartAttributes = stats;
  originalSpeed = stats.speed;
  originalAcceleration = stats.acceleration;
  originalTraction = stats.traction;
  originalWeight = stats.weight;
  originalHandling = stats.handling;
  SetSettings(false);
}

void PlayerPhysics::SetAdditiveBikePartAttributes(const std::string& key, const BikePartAttributes& a) {
  auto it = additiveBikePartAttributes.find(key);
  // Setting the same value again costs no rebuild. A new value replaces the old one under its key
  // rather than adding to it, and takes effect in the next UpdatePhysics.
  if (it != additiveBikePartAttributes.end() && it->second == a) return;
  additiveBikePartAttributes[key] = a;
  settingsChanged = true;
}

void PlayerPhysics::SetMultiplicativeBikePartAttributes(const std::string& key, const BikePartAttributes& a) {
  auto it = multiplicativeBikePartAttributes.find(key);
  if (it != multiplicativeBikePartAttributes.end() && it->second == a) return;
  multiplicativeBikePartAttributes[key] = a;
  settingsChanged = true;
}

void PlayerPhysics::SetMultiplicativePhysicsMod(const std::string& key, float tilt, float airborneTilt, float maxTilt,
                                                float maxAirborneTilt) {
  multiplicativePhysicsMods[key] = PhysicsMod{tilt, airborneTilt, maxTilt, maxAirborneTilt};
  settingsChanged = true;
}

// Starts from the original stats each time, so repeated calls do not pile up.
void PlayerPhysics::UpdateFinalBikePartAttributes() {
  BikePartAttributes a{originalSpeed, originalAcceleration, originalTraction, originalWeight, originalHandling};
  for (const auto& [key, m] : additiveBikePartAttributes) a = a + m;
  // Each factor scales the original stat, not the running sum, so the order of keys does not
  // matter: 0.1 and 0.2 on a speed of 0.5 add 0.05 and 0.1. The floors let a bonus work on an
  // empty stat: 0.5 on a speed of 0 adds 0.014.
  for (const auto& [key, m] : multiplicativeBikePartAttributes) {
    a.speed += m.speed * std::max(0.028, originalSpeed);
    a.acceleration += m.acceleration * std::max(0.0275, originalAcceleration);
    a.traction += m.traction * std::max(0.0275, originalTraction);
    a.weight += m.weight * std::max(0.0285, originalWeight);
    a.handling += m.handling * std::max(0.0285, originalHandling);
  }
  finalBikePartAttributes = a;
  finalPhysicsMod = PhysicsMod{};
  for (const auto& [key, m] : multiplicativePhysicsMods) {
    finalPhysicsMod.tiltStrength += m.tiltStrength;
    finalPhysicsMod.airborneTiltStrength += m.airborneTiltStrength;
    finalPhysicsMod.maxTiltForce += m.maxTiltForce;
    finalPhysicsMod.maxAirborneTiltForce += m.maxAirborneTiltForce;
  }
}

SnowmobilePhysicsSettings PlayerPhysics::GetPhysicsSettingsFromBikePartAttributes() {
  UpdateFinalBikePartAttributes();
  const auto& min = playerPhysicsSettings.minSnowmobilePhysicsSettings;
  const auto& max = playerPhysicsSettings.maxSnowmobilePhysicsSettings;
  const auto& map = playerPhysicsSettings.attributeToPhysicsMap;
  const BikePartAttributes& a = finalBikePartAttributes;
  // Starts at the lower end of the range; a field whose group is not in the list below stays
  // there.
  SnowmobilePhysicsSettings r = SnowmobilePhysicsSettings::LerpPhysicsSettings(min, max, 0);
  const std::pair<SettingsGroup, double> groups[] = {
      {SettingsGroup::TopSpeed, map.GetTopSpeed(a)}, {SettingsGroup::Acceleration, map.GetAcceleration(a)},
      {SettingsGroup::Traction, map.GetTraction(a)}, {SettingsGroup::Suspension, map.GetSuspension(a)},
      {SettingsGroup::Tilting, map.GetTilting(a)},   {SettingsGroup::Braking, map.GetBraking(a)}};
  // Each group has its own blend position, so the whole set is blended at that position and only
  // the group's own fields are taken over.
  for (const auto& [group, t] : groups) {
    const SnowmobilePhysicsSettings s = SnowmobilePhysicsSettings::LerpPhysicsSettings(min, max, t);
    for (const auto& f : SnowmobilePhysicsSettings::Fields())
      if (f.group == group) r.*f.member = s.*f.member;
  }
  return r;
}

void PlayerPhysics::SetSettings(bool nitroActive) {
  const SnowmobilePhysicsSettings s = GetPhysicsSettingsFromBikePartAttributes();
  // Nitro scales all five engine values alike. The rising slope, minTorque / peakVelocity,
  // therefore stays the same, while the curve reaches further: at 1.2 a peak at 81 moves to 97.2.
  const double k = nitroActive ? participant.nitroSpeedMultiplier : 1.0;
  engine->minTorque = s.engineMinTorque * k;
  engine->peakTorque = s.enginePeakTorque * k;
  engine->maxVelTorque = s.engineMaxVelocityTorque * k;
  engine->peakVelocity = s.enginePeakVelocity * k;
  engine->maxVelocity = s.engineMaxVelocity * k;
  // Has to follow the five assignments, because the slopes are derived from them.
  engine->CalcSlopes();
  leaningBackFactor = s.leaningBackFactor;
  leaningForwardFactor = s.leaningForwardFactor;
  gyro->SetPhysicsSettings(s);
  brakes->rearBrakeAmount = s.rearBrakeAmount;
  snowmobile->SetPhysicsSettings(s);
  lean2DFlatLandingMaxBonus = s.lean2DFlatLandingMaxBonus;
  lean2DFlatLandingBonusTime = s.lean2DFlatLandingBonusTime;
}

void PlayerPhysics::HandleInput(const PhysicsInput& input) {
  // While crashing, throttle and brake are let go, but the stance is left as it was: the return
  // comes before SetStance.
  if (snowmobile->isCrashing) {
    engine->throttling = false;
    brakes->isBraking = false;
    brakes->isThrottling = false;
    gyro->SetLeaning(Gyro::Leaning::None);
    return;
  }
  engine->throttling = input.throttle;
  gyro->throttling = input.throttle;
  brakes->isBraking = input.brake;
  gyro->braking = input.brake;
  brakes->isThrottling = input.throttle;
  brakes->isSoftBraking = true;
  gyro->SetStance(input.lean);
  // What the rider shows and the lean-time challenges count; the forces follow `lean` alone.
  const bool back = input.leanLeft || input.lean.x < -kLeanPressPoint;
  // Left and right together cancel out to None, just as neither does.
  const bool forward = input.leanRight || input.lean.x > kLeanPressPoint;
  gyro->SetLeaning(back == forward ? Gyro::Leaning::None : back ? Gyro::Leaning::Left : Gyro::Leaning::Right);
}

void PlayerPhysics::Nitro(double deltaTime) {
  // The place is taken from the rear of the sled and changed to metres, the unit of the boost
  // zones.
  const Vector2d rear = snowmobile->rearBand->damperAttachmentLeft()->position * SledTrack::verlet2Meters;
  const bool b = level && level->BoostZoneAt({static_cast<float>(rear.x), static_cast<float>(rear.y)});
  const bool n = participant.nitroInput;
  const bool active = b || n;
  const bool bandDown = !snowmobile->isRearBandInAir;
  bool burning = false;
  // The faster settings are applied only on the step where the boost starts and taken back only
  // where it ends, so holding it does not rebuild them at every step.
  if (active && !nitroWasActive) {
    SetSettings(true);
    // Inside a boost zone the boost is free: it neither counts as used nitro nor burns any.
    if (!b) {
      participant.didUseNitro = true;
      burning = n && bandDown;
    }
  } else if (active) {
    // Fuel burns only with the rear band on the ground; in the air the faster settings stay on at
    // no cost.
    burning = !b && bandDown;
  } else if (nitroWasActive) {
    SetSettings(false);
  }
  if (burning && participant.burnNitro) participant.burnNitro(deltaTime);
  participant.isBurningNitro = burning;
  nitroWasActive = active;
}

void PlayerPhysics::UpdatePhysics(double deltaTime) {
  if (!isInitialized || !isEnabled) return;
  Snowmobile& sled = *snowmobile;
  // Brings the lean from 0..1 to -1..1, where 1 is fully back and 0 is centred.
  const double l = 2.0 * gyro->currentLean.x - 1.0;
  double t = 1;
  // Leaning back counts while the ski has been off the ground for less than 0.03 s, so a short hop
  // does not cut the torque. With a factor of 1.2 and l = 0.5, t is 1.1.
  if (l > 0 && sled.frontSkiInAirForTime < 0.03) {
    t = 1 + (leaningBackFactor - 1) * l;
  } else if (l < 0 && sled.rearBandInAirForTime < 0.03) {
    t = 1 - (leaningBackFactor - 1) * l;
  }
  engine->torqueMultiplier = t * (1 + participant.landingBonusMultiplier);
  // Engine, brakes and gyro only set torques and forces here; the base class step at the end
  // applies them, so they have to come first.
  engine->Tick(deltaTime);
  brakes->Tick(deltaTime);
  gyro->Tick(deltaTime);
  const Vector2d lean(gyro->currentLean.x, gyro->currentLean.y);
  sled.SetRiderLeanAmount(lean);
  // Comes after the gyro's Tick, so a change of lean reaches its forces one step later. Each call
  // also shifts the previous lean, so it must run once per step.
  gyro->SetRiderLeanAmount(lean);
  if (participant.hasGameInput) Nitro(deltaTime);
  // Many modifiers changed since the last step still cost a single rebuild.
  if (settingsChanged) {
    SetSettings(false);
    settingsChanged = false;
  }
  // Has to come right before the step that moves the sled, or the old and new positions would not
  // be one step apart.
  StoreOldPositions();
  StoreOldAngles();
  VerletSceneObject::UpdatePhysics(deltaTime);
}

void PlayerPhysics::UpdateTransform() {
  VerletSceneObject::UpdateTransform();
  // Keeps the gyro's bike angle in line with the moved sled, as the next Lean measures its gap
  // from it. There is no gyro before SetupBike.
  if (gyro) gyro->UpdateBikeAngle();
}

void PlayerPhysics::SetCollisionMaterial(VerletPhysics::ConstraintCollisionObject& c, const TrackMaterialSettings& m,
                                         double water) {
  c.materialFrictionFactor = m.friction;
  c.materialRollDamp = m.tracksRollDamp;
  c.materialDensity = m.density;
  c.materialMaxSinkDepth = m.maxSinkDepth;
  c.materialSurfaceTension = m.surfaceTension;
  c.materialFluidDrag = m.fluidDrag;
  c.waterSurfaceLevel = water;
}

// Gives ski and band packed ground and no water as a defined start, before UpdateMaterial looks at
// the track.
void PlayerPhysics::InitMaterial() {
  trackMaterials.GetMaterialBlend(TrackMaterialProportions::AllPacked(), frontMaterialSettings);
  trackMaterials.GetMaterialBlend(TrackMaterialProportions::AllPacked(), rearMaterialSettings);
  if (snowmobile->frontSkiCollision)
    SetCollisionMaterial(*snowmobile->frontSkiCollision, frontMaterialSettings,
                         VerletPhysics::ConstraintCollisionObject::kNoWater);
  if (snowmobile->rearBandCollision)
    SetCollisionMaterial(*snowmobile->rearBandCollision, rearMaterialSettings,
                         VerletPhysics::ConstraintCollisionObject::kNoWater);
}

void PlayerPhysics::UpdateMaterial() {
  if (!level || !snowmobile) return;
  auto apply = [&](const TrackMaterials* over, double physicsX, TrackMaterialSettings& into,
                   VerletPhysics::ConstraintCollisionObject* c) {
    // An override, when set, replaces the whole material table for that contact, while the mix of
    // materials still comes from the track.
    const TrackMaterials& materials = over ? *over : trackMaterials;
    // The track is asked in metres, and the water level it returns is scaled back to physics units
    // below.
    const float x = static_cast<float>(physicsX * SledTrack::verlet2Meters);
    materials.GetMaterialBlend(level->MaterialAt(x), into);
    const auto water = level->WaterSurfaceAt(x);
    if (c)
      SetCollisionMaterial(*c, into,
                           water ? static_cast<double>(*water) * SledTrack::meters2Verlet
                                 : VerletPhysics::ConstraintCollisionObject::kNoWater);
  };
  apply(overrideSkiMaterialSettings, snowmobile->frontSki->center->position.x, frontMaterialSettings,
        snowmobile->frontSkiCollision.get());
  apply(overrideTracksMaterialSettings, snowmobile->rearBand->damperAttachmentLeft()->position.x, rearMaterialSettings,
        snowmobile->rearBandCollision.get());
}

void PlayerPhysics::UpdateLevel(const SledTrack& track) {
  // Only the address is kept, so the track has to outlive its use here. Ski and band keep their
  // present materials until UpdateMaterial runs.
  level = &track;
  if (snowmobile) snowmobile->SetCollisionStructure(track.CollisionGround());
}

void PlayerPhysics::Restart(double x, double y) {
  // Ends any nitro scaling before the sled is placed.
  SetSettings(false);
  Respawn(x, y);
}

void PlayerPhysics::Respawn(double x, double y, std::optional<double> angle) {
  snowmobile->forcesEnabled = false;
  brakes->Reset();
  engine->Reset();
  snowmobile->Reset(Vector2d(x, y), angle);
  // Comes before any step is run, so the sled does not start inside the ground and get pushed out
  // hard.
  snowmobile->LiftOutOfGround();
  gyro->Reset();
  // Overwrites most of what Reset just set with the settled state; the leaning None and the lean
  // speed of 1 remain from Reset.
  if (initialGyro) gyro->Copy(*initialGyro);
  snowmobile->SetRiderLeanAmount(Vector2d(gyro->currentLean.x, gyro->currentLean.y));
  UpdateMaterial();
  // Half a second without forces, then half a second with them, so the sled is at rest on the new
  // ground when play goes on.
  SettleSteps(30);
  // SettleSteps puts back the flag it found, so this is what leaves a disabled player enabled
  // after a respawn.
  isEnabled = true;
  snowmobile->forcesEnabled = true;
  // The sled has jumped, and blending from the old place would show it sliding across the track.
  dontInterpolateThisFrame = true;
  SettleSteps(30);
}

void PlayerPhysics::ClearVelocity() {
  snowmobile->ClearVelocities();
  // Without this the gyro's stored gaps would push the stopped sled at once.
  gyro->Reset();
}

void PlayerPhysics::SetPositionFromRearWheel(double x, double y, bool dontInterpolate) {
  snowmobile->SetPositionFromRearWheel(Vector2d(x, y));
  dontInterpolateThisFrame = dontInterpolate;
}

float PlayerPhysics::frameAngle() const {
  const auto& f = *snowmobile->frame;
  // Not wrapped after the offset is taken off, so the result can leave -180..180: -170 with an
  // offset of 20 gives -190.
  return DirectionDegrees(f.rearDamperAnchor->position, f.handlebar->position) - f.offsetAngle;
}

float PlayerPhysics::riderAngle() const {
  // From seat to shoulder, so a rider sitting straight up gives 90.
  return DirectionDegrees(snowmobile->rider->ass->position, snowmobile->rider->shoulder->position);
}

float PlayerPhysics::snowguardAngle() const {
  const auto& f = *snowmobile->frame;
  return DirectionDegrees(f.snowguard->position, f.rearDamperDirection->position);
}

float PlayerPhysics::frontSkiAngle() const {
  return static_cast<float>(snowmobile->frontSki->orientation() * kRadToDeg);
}

float PlayerPhysics::rearBandAngle() const {
  return static_cast<float>(snowmobile->rearBand->orientation() * kRadToDeg);
}

void PlayerGravity::UpdateGravity(double deltaTime, const GravityTrickData& D) {
  if (!currentSettings || !playerPhysics || !playerPhysics->snowmobile) return;
  const GravitySettings& s = *currentSettings;
  const double lo = s.maxGravityAllowed * Base_Gravity;
  const double hi = s.minGravityAllowed * Base_Gravity;
  // Sorts the two bounds itself, because the larger factor gives the lower gravity: 3 becomes -105
  // and -3 becomes 105.
  auto clamp = [&](double g) { return std::max(std::min(g, std::max(lo, hi)), std::min(lo, hi)); };
  double G = finalGravity;
  const bool zero = D.totalBackflips == 0 && D.totalFrontflips == 0 && D.totalWhips == 0 && D.totalAirTime == 0 &&
                    D.totalWheelieTime == 0 && D.totalNosieTime == 0;
  // With no tricks yet, gravity goes straight to its base value instead of being pulled there bit
  // by bit.
  if (zero) {
    G = clamp(s.baseGravityInfluence * Base_Gravity);
  } else {
    GravityTrickData d = D;
    // Only what was added since the last call counts, so a trick acts once. On the first call with
    // tricks and no earlier data, the full totals count.
    if (lastData) {
      d.totalBackflips -= lastData->totalBackflips;
      d.totalFrontflips -= lastData->totalFrontflips;
      d.totalWhips -= lastData->totalWhips;
      d.totalAirTime -= lastData->totalAirTime;
      d.totalWheelieTime -= lastData->totalWheelieTime;
      d.totalNosieTime -= lastData->totalNosieTime;
    }
    double r = s.baseGravityInfluence * Base_Gravity - G;
    // The pull back to base per call, as a positive bound: a reset force of 0.5 at 1/60 s allows
    // 0.29. It stops at the base and does not overshoot.
    const double cap = std::abs(s.resetGravityForce * Base_Gravity * deltaTime);
    if (r != 0) r = std::clamp(r, -cap, cap);
    // A positive influence makes gravity stronger: one backflip at 0.1 takes -35 to -38.5.
    G = clamp(G + r -
              35 * (s.airTimeInfluence * d.totalAirTime + s.backflipInfluence * d.totalBackflips +
                    s.frontflipInfluence * d.totalFrontflips + s.whipInfluence * d.totalWhips +
                    s.wheelieInfluence * d.totalWheelieTime + s.nosieInfluence * d.totalNosieTime));
  }
  // Stored in the zero case too, so the first trick after a new start is measured from zero.
  lastData = D;
  finalGravity = static_cast<float>(G);
  playerPhysics->snowmobile->gravity(Vector2d(0, G));
  engine::Physics2D::SetGravity(engine::Vector3(0, finalGravity, 0));
}

// Static, so finalGravity, lastData and the sled's own gravity stay as they are.
void PlayerGravity::ResetToBaseGravity() { engine::Physics2D::SetGravity(engine::Vector3(0, Base_Gravity, 0)); }
