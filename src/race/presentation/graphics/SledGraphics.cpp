/*
 * Turns one physics snapshot into the poses of the sled's models, the particle inputs and the
 * landing events. SledGraphics switches on its in-game component, lends it the mod list and
 * forwards snapshots to it. That component places the transforms and writes compressions and track
 * speed into the suspension controller, which applies them in its own Tick with the frame's time,
 * so its inputs hold between snapshots. Init has to run before the first snapshot, because it sets
 * the start line, the hooks and the ski's rest rotation. The part glows and the two rigs at the
 * end run on frame time alone.
 */
#include "race/presentation/graphics/SledGraphics.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/mods/PlayerModVisual.h"
#include "race/presentation/graphics/TurnAboutZ.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Settings.h"

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kRadToDeg = 57.29577951308232f;

// fmod keeps the sign of its input, so negative angles need the extra turn: -90 becomes 270, and
// 450 becomes 90.
float Wrap360(float deg) {
  float d = std::fmod(deg, 360.0f);
  return d < 0 ? d + 360.0f : d;
}

Vector2 XY(Vector3 v) { return {v.x, v.y}; }

// The physics angle turns the model about z (it faces +x).
Quaternion Pitch(float deg) { return graphics::TurnAboutZ(deg); }
}  // namespace

// ---------------------------------------------------------------- suspension

float SuspensionJoint::Fraction(Vector2 top, Vector2 bottom, Vector2 point) {
  const Vector2 a = bottom - top;
  const float len = a.magnitude();
  if (len <= 0.00001f) return 0;  // a joint without travel stands at its top
  const Vector2 n = a / len;
  // The point is projected onto the joint's axis, so an offset sideways drops out. With top (0,
  // 1), bottom (0, 0) and point (0.3, 0.25) this gives 0.75. It is not clamped: a point past
  // either end gives less than 0 or more than 1.
  return Vector2::Dot(point - top, n) / len;
}

// The joint's ends are read in world space, so the point must be in world space too;
// UpdateGraphics adds the start line to the physics position for this.
float SuspensionJoint::Map(Vector2 point) const {
  if (!top || !bottom) return 0;
  return graphicsAtPhysics.Evaluate(Fraction(XY(top->position()), XY(bottom->position()), point));
}

// Keeps the rest pose that Tick adds its offsets to. Each frame starts again from rest, so the
// compressions never pile up.
void SuspensionVisualController::Start() {
  if (frontSuspension) frontRest_ = frontSuspension->localPosition();
  if (trackRoot) trackRootRest_ = trackRoot->localPosition();
  if (rearSuspension) rearRest_ = rearSuspension->localRotation();
  hasRest_ = true;
}

void SuspensionVisualController::Update() { Tick(engine::Time::deltaTime()); }

void SuspensionVisualController::Tick(float dt) {
  // A Tick that comes before Start takes the rest pose itself; otherwise the parts would be placed
  // from a zero position.
  if (!hasRest_) Start();
  // Unlike the suspension, the wheel builds on its current rotation. A speed of 2 over 0.02
  // seconds turns it by -1 degree, clockwise for forward travel.
  if (rearWheel) rearWheel->SetLocalRotation(rearWheel->localRotation() * Pitch(-dt * speed * 25));
  trackOffset += dt * speed;
  if (teethMaterial) teethMaterial->SetVector("_MainTex_ST", {1, 1, -trackOffset, 0});
  // With the default travel of 0.12, a compression of 0.5 lifts the part 0.06 above its rest and
  // -0.5 lowers it as much.
  if (frontSuspension) frontSuspension->SetLocalPosition(frontRest_ + Vector3(0, compressionFront * frontTravel, 0));
  if (trackRoot) trackRoot->SetLocalPosition(trackRootRest_ + Vector3(0, compressionTrackRoot * trackRootTravel, 0));
  if (rearSuspension) rearSuspension->SetLocalRotation(rearRest_ * Pitch(compressionRear * rearDegrees));
}

// ---------------------------------------------------------------- in-race placement

void SledGraphicsInGame::Init(float startLine, SledGraphicsHooks h) {
  startLinePosition = startLine;
  hooks = std::move(h);
  if (skiMeshRight) {
    const Vector3 e = skiMeshRight->rotation().eulerAngles();
    // Read before any snapshot has turned the ski, since UpdateGraphics overwrites this rotation
    // and adds the physics angle to the z kept here.
    frontSkiDefaultRotation = {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)};
  }
  // With both contacts cleared, a sled that already touches the ground in its first snapshot
  // counts as landing there.
  hasContactRear = hasContactFront = false;
  UpdatePerformanceModeDependantGraphics();
}

void SledGraphicsInGame::UpdatePerformanceModeDependantGraphics() {
  const bool performance = PlayerData().settings.data.currentGraphicsOptions.performanceMode;
  for (engine::Renderer* r : {baseFrameLod1, trackMesh0Lod1, trackMesh1Lod1})
    if (r) r->SetEnabled(!performance);
  for (engine::Renderer* r : {baseFrameLod1Simple, trackMesh0Lod1Simple})
    if (r) r->SetEnabled(performance);
}

float SledGraphicsInGame::RearBandWheel::radius() {
  // Measured in world space and kept from then on, even when it is 0 for want of a transform, so
  // both transforms must be set before the first read.
  if (!radius_)
    radius_ = transform && radiusPoint ? Vector3::Distance(transform->position(), radiusPoint->position()) : 0.0f;
  return *radius_;
}

void SledGraphicsInGame::UpdateGraphics(const PlayerSnapshot& s) {
  const auto& frame = s.snowmobile.frame;
  const auto& ski = s.snowmobile.frontSki;
  const auto& band = s.snowmobile.rearBand;
  const Vector3 w(startLinePosition, 0, transform().position().z);
  auto world = [&](Vector2 p) { return Vector3(w.x + p.x, w.y + p.y, w.z); };

  // The frame goes first: Map further down reads the joints' world positions, which move with the
  // frame for joints parented under it.
  if (sledPlacement) {
    sledPlacement->SetPosition(world(frame.position));
    sledPlacement->SetLocalRotation(Pitch(frame.angle));
  }
  // The snowguard hangs from its pivot at the angle the physics gives it.
  if (snowguardPivot) snowguardPivot->SetRotation(Pitch(frame.snowguardAngle));

  // With no turn but about z (both others +0, Euler's turns by zero) that is a turn about z.
  const Vector3 d = frontSkiDefaultRotation;
  const Quaternion skiTurn = engine::SameBits(d.x, 0.0f) && engine::SameBits(d.y, 0.0f)
                                 ? graphics::TurnAboutZ(ski.angle + d.z)
                                 : Quaternion::Euler(d.x, d.y, ski.angle + d.z);
  if (frontMarker) frontMarker->SetPositionAndRotation(world(ski.position), skiTurn);
  for (engine::Transform* t : {skiMeshRight, skiMeshLeft})
    if (t) t->SetRotation(skiTurn);

  if (midMarker) midMarker->SetPosition(world(band.frontWheelPosition));
  if (rearMarker) rearMarker->SetPosition(world(band.rearWheelPosition));
  // With animations off the compressions keep their last values, while the track speed below is
  // still updated.
  if (animationsEnabled && suspensionVisualController) {
    SuspensionVisualController& c = *suspensionVisualController;
    c.compressionFront = std::clamp(suspensionMapping.front.Map(Vector2(w.x, 0) + ski.position), -1.0f, 1.0f);
    // The track root only moves up from its rest, hence the lower limit of 0; the front and rear
    // joints may go either way.
    c.compressionTrackRoot =
        std::clamp(suspensionMapping.mid.Map(Vector2(w.x, 0) + band.frontWheelPosition), 0.0f, 1.0f);
    c.compressionRear = std::clamp(suspensionMapping.rear.Map(Vector2(w.x, 0) + band.rearWheelPosition), -1.0f, 1.0f);
  }

  // A ghost's track stands still until the race starts, though its recording already moves.
  if (suspensionVisualController) {
    // A replay without a raceStarted hook counts as not started, so its track stands still.
    const bool turns = !hooks.isReplay || (hooks.raceStarted && hooks.raceStarted());
    suspensionVisualController->speed = turns ? trackSpeedBias * band.rotationSpeed : 0.0f;
  }

  if (effects) {
    BikeParticleInputs in;
    in.frontHub = Vector2(w.x, 0) + ski.position;
    in.rearHub = Vector2(w.x, 0) + band.rearWheelPosition;
    in.frontContact = s.hasFrontSkiContact;
    in.rearContact = s.hasRearBandContact;
    in.frontContactAngle = ski.angle;
    in.rearContactAngle = band.angle;
    // Scaled but not clamped: 17.5 gives 0.5, and speeds above 35 give more than 1.
    in.speed = frame.velocity.magnitude() / 35.0f;
    in.throttling = s.input.throttle;
    in.crashing = s.isCrashing;
    in.airborneTime = s.airborneForTime;
    effects->SetParticleInputs(in);
  }

  // Landings: the first step of a contact carries its impact speed, every other step 0.
  impactSpeedRear = impactSpeedFront = 0;
  // The flag holds until contact is lost. Contact over five steps of no, yes, yes, no, yes makes a
  // landing on the second and the fifth. Without a speed hook the landing still plays, with speed
  // 0.
  if (s.hasRearBandContact && !hasContactRear) {
    hasContactRear = true;
    impactSpeedRear = hooks.impactSpeedBand ? hooks.impactSpeedBand(s) : 0.0f;
    if (effects) effects->PlayBandImpact(impactSpeedRear);
  } else if (!s.hasRearBandContact) {
    hasContactRear = false;
  }
  if (s.hasFrontSkiContact && !hasContactFront) {
    hasContactFront = true;
    impactSpeedFront = hooks.impactSpeedSki ? hooks.impactSpeedSki(s) : 0.0f;
    if (effects) effects->PlaySkiImpact(impactSpeedFront);
  } else if (!s.hasFrontSkiContact) {
    hasContactFront = false;
  }

  // isLocal is true by default and is tested first, so a replay has to clear it for its mod
  // visuals to be switched.
  if (hooks.isLocal) {
    // Steps without a landing evaluate the curve at 0, so it must give 0 or less there or the
    // camera would shake all the time.
    const float strength = cameraShakeAtImpactSpeed.Evaluate(std::max(impactSpeedRear, impactSpeedFront));
    if (strength > 0 && hooks.shakeCamera) {
      // The water test uses the place of the harder landing; equal speeds go to the ski.
      const float x = w.x + (impactSpeedRear > impactSpeedFront ? band.rearWheelPosition.x : ski.position.x);
      if (!(hooks.isWaterAt && hooks.isWaterAt(x))) hooks.shakeCamera(strength);
    }
  } else if (hooks.isReplay && modVisuals) {
    auto set = [&](const std::type_info& type, bool active) {
      for (PlayerModVisual* v : *modVisuals)
        if (v && typeid(*v) == type) {
          v->SetVisualActive(active);
          return;
        }
    };
    if (hooks.skiMod != ModKinds::SkiMod::None) set(typeid(PlayerModVisualSkis), s.skiModVisualActive);
    if (hooks.trackMod != ModKinds::TrackMod::None) set(typeid(PlayerModVisualTrack), s.trackModVisualActive);
    if (hooks.frameMod == ModKinds::FrameMod::RollCage) {
      set(typeid(PlayerModVisualRollCage), s.frameModVisualActive);
      if (hooks.updateReplayRagdollRollCage) hooks.updateReplayRagdollRollCage(s);
    }
  }

  // Comes after the skis were turned above, so the splash takes this step's pose.
  if (effects && skiMeshRight) effects->PlaceSkiSplash(skiMeshRight->position(), skiMeshRight->rotation());
  if (impactSplashSki && skiMeshRight)
    impactSplashSki->SetPositionAndRotation(skiMeshRight->position(), skiMeshRight->rotation());
}

// ---------------------------------------------------------------- the sled

void SledGraphics::InitInGameGraphics(float startLine, SledGraphicsHooks hooks) {
  if (!snowmobileGraphicsInGame) return;
  snowmobileGraphicsInGame->gameObject().SetActive(true);
  // The list is lent by address: mods added later are seen as well, and this object must outlive
  // the use of it.
  snowmobileGraphicsInGame->modVisuals = &modVisuals;
  snowmobileGraphicsInGame->Init(startLine, std::move(hooks));
}

void SledGraphics::UpdateGraphics(const PlayerSnapshot& s) {
  if (snowmobileGraphicsInGame) snowmobileGraphicsInGame->UpdateGraphics(s);
}

PlayerModVisual* SledGraphics::GetPlayerModVisual(const std::type_info& type) const {
  // The null test has to come first, as typeid on a dereferenced null pointer throws. The exact
  // match is also what makes the header's static_cast valid.
  for (PlayerModVisual* v : modVisuals)
    if (v && typeid(*v) == type) return v;
  return nullptr;
}

void SledGraphics::SetupGlow() {
  bikePartGlows.clear();
  if (!composer) return;
  const std::vector<SledComposing::PartMesh> meshes = composer->ComposedMeshes();
  for (BikePartType type : {BikePartType::Bar, BikePartType::Seat, BikePartType::Skis, BikePartType::Track,
                            BikePartType::Hood, BikePartType::Engine}) {
    BikePartGlow glow;
    // Takes the first mesh with a material for each index; a part with none still gets an entry,
    // with an empty list.
    for (int i = 0; i < BikePartTypeTools::GetMeshCountForType(type); ++i)
      for (const auto& m : meshes)
        if (m.type == type && m.meshIndex == i && m.material) {
          glow.materials.push_back(m.material);
          break;
        }
    bikePartGlows[type] = std::move(glow);
  }
}

void SledGraphics::ClearGlow() {
  // A cooldown of 0 makes the following UpdateGlow write the normal intensity once and remove
  // every entry.
  for (auto& [type, glow] : bikePartGlows) glow.cooldown = 0;
  UpdateGlow(0);
}

void SledGraphics::UpdateGlow(float dt) {
  if (bikePartGlows.empty()) return;
  for (auto it = bikePartGlows.begin(); it != bikePartGlows.end();) {
    BikePartGlow& g = it->second;
    // Blends by the remaining cooldown: with the default intensities 1 and 2.5, a cooldown of 0.4
    // gives 1.6. Anything above 1 holds the full glow.
    const float v = diffuseIntensityNormal +
                    std::clamp(g.cooldown, 0.0f, 1.0f) * (diffuseIntensityGlowing - diffuseIntensityNormal);
    for (const auto& m : g.materials)
      if (m) m->SetFloat("_DiffuseIntensity", v);
    g.cooldown -= dt;
    // erase returns the next entry, which keeps the loop valid while it removes.
    it = g.cooldown <= 0 ? bikePartGlows.erase(it) : std::next(it);
  }
}

void SledGraphics::Update() { UpdateGlow(engine::Time::deltaTime()); }

// ---------------------------------------------------------------- rig helpers

void SledRigControls::Update() { Tick(engine::Time::deltaTime()); }

void SledRigControls::PlaceFrontSuspension() {
  if (frontSuspensionTransform)
    frontSuspensionTransform->SetLocalPosition({0, std::clamp(frontSuspension, 0.0f, 1.0f) * 0.22f, 0});
}

void BikeControls::Tick(float dt) {
  // Maps steering from -1..1 to -35..35 degrees: 0.5 becomes 0.75, then 17.5 degrees.
  if (steeringTransform)
    steeringTransform->SetLocalRotation(Quaternion::Euler(0, std::clamp((steering + 1) / 2, 0.0f, 1.0f) * 70 - 35, 0));
  PlaceFrontSuspension();
  if (rearSuspensionTransform)
    rearSuspensionTransform->SetLocalRotation(Quaternion::Euler(0, 0, std::clamp(rearSuspension, 0.0f, 1.0f) * -20));
  for (engine::Transform* wheel : {frontWheel, rearWheel})
    if (wheel) wheel->SetLocalRotation(wheel->localRotation() * Quaternion::Euler(speed * dt * 500, 0, 0));
}

void BikeGraphicsControls::Tick(float dt) {
  // An index outside the list leaves both the mesh and currentLodIndex alone, so the change is
  // tried again each frame. Both indices start at 0, so the renderer keeps its own mesh until
  // another level is asked for.
  if (currentLod != currentLodIndex && meshRenderer && currentLod >= 0 &&
      currentLod < static_cast<int>(meshLods.size())) {
    meshRenderer->sharedMesh = meshLods[static_cast<size_t>(currentLod)];
    currentLodIndex = currentLod;
  }
  PlaceFrontSuspension();
  // Swings from 10 degrees at 0 to -20 at 1, passing -5 halfway.
  if (rearSuspensionTransform)
    rearSuspensionTransform->SetLocalRotation(
        Quaternion::Euler(0, 0, std::clamp(rearSuspension, 0.0f, 1.0f) * -30 + 10));
  if (frontWheel)
    frontWheel->SetLocalRotation(frontWheel->localRotation() *
                                 Quaternion::Euler(angularVelocityFrontWheel * kRadToDeg * dt, 0, 0));
  if (rearWheel)
    rearWheel->SetLocalRotation(rearWheel->localRotation() *
                                Quaternion::Euler(angularVelocityRearWheel * kRadToDeg * dt, 0, 0));
}
