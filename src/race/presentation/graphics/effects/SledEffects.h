#pragma once
// The sled's particle effects together: `BikeParticlesController` places the snow model's
// emitters at the ski and band contacts every frame, feeds the model (TrackParticles), plays the
// landing bursts (SledImpactParticles) and the nitro; `SledEffectsContent` is the designer data
// of data/Player/SledParticles.json (every sled's and the ragdoll's particle settings, the
// impact entries, the nitro and the speed trail), from which `SledEffects::Attach` builds them.
//
// Whoever moves the sled writes `inputs` once per fixed step and calls `OnLanding` on the step
// on which the band or the ski touches down.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/particles/ParticleSystem.h"
#include "race/presentation/graphics/effects/SledImpactParticles.h"
#include "race/presentation/graphics/effects/TrackParticles.h"

namespace engine {
class TrailRenderer;
}
class Level;
struct EffectTemplate;
class TrailEmissionHandler;

// One particle system as the designer data describes it.
struct ParticleSystemDesc {
  std::string name;
  std::string texture;  // a sprite of data/Particles; empty: the soft dot
  bool additive = false;
  float lifetimeMin = 0.5f, lifetimeMax = 1.0f;
  float speedMin = 1, speedMax = 2;
  float sizeMin = 0.1f, sizeMax = 0.2f;
  float rateOverTime = 0, rateOverDistance = 0;
  int maxParticles = 200;
  float coneAngle = 20, coneRadius = 0.1f;
  float directionDegrees = 90;  // where the cone opens in the x-y plane (0: +x, 90: up)
  float gravity = 0;            // added to the vertical velocity over a particle's life
  float fadeOut = 1;            // 1: the alpha falls to 0 over the life
  std::vector<engine::ParticleBurst> bursts;
  bool looping = true;
};

struct ParticleSettingDesc {
  ParticleSystemDesc system;
  TrackParticles::ParticleSetting setting;  // without its system
};

struct ImpactEntryDesc {
  ParticleSystemDesc splash, debris, smoke;
  ImpactParticles entry;  // without its systems
};

struct SledEffectsContent {
  std::vector<ParticleSettingDesc> sled, ragdoll;
  std::vector<ImpactEntryDesc> bandImpacts, skiImpacts;
  std::optional<ParticleSystemDesc> nitroRear, nitroFront;
  float burnoutParticlesDiffAngle = 30;
  float emitterDepthPositionOffset = 0;
  float speedTrailTime = 0.4f, speedTrailWidth = 0.3f;

  // Throws ZarnothUtils::FormatError naming `what` and the bad field.
  static SledEffectsContent FromJson(const nlohmann::json& o, const std::string& what);
  // <folder>/SledParticles.json; throws ZarnothUtils::IOError or FormatError.
  static SledEffectsContent Load(const std::filesystem::path& folder);
  // Read once from the content folder's Player/ and kept; null when it cannot be read (logged once).
  static std::shared_ptr<const SledEffectsContent> Shipped();
};

// The inputs of one fixed step, in world units (absolute x), angles in degrees.
struct SledParticleInputs {
  engine::Vector2 frontSkiHubPosition, rearBandHubPosition;
  bool hasFrontSkiContact = false, hasRearBandContact = false;
  float frontSkiContactAngle = -90, rearBandContactAngle = -90;
  float speed = 0;  // frame speed / 35
  bool isThrottling = false, isCrashing = false;
  float airBorneForTime = 0;
  bool isBurningNitro = false;
  // A replayed sled behind the closed start gate does not throttle the snow.
  bool isReplayBehindClosedGate = false;
  bool isProtagonist = false;
  float landingBonusAmount = 0;
};

class BikeParticlesController : public engine::Component {
 public:
  engine::Transform* frontWheelParticles = nullptr;
  engine::Transform* rearWheelParticles = nullptr;
  engine::Transform* rearWheelBurnoutParticles = nullptr;
  engine::ParticleSystem* nitroRearParticles = nullptr;
  engine::ParticleSystem* nitroFrontParticles = nullptr;
  float burnoutParticlesDiffAngle = 30, emitterDepthPositionOffset = 0;
  SledParticleInputs inputs;
  TrackParticles* bikeParticles = nullptr;
  SledImpactParticles impacts;
  std::unique_ptr<ParticleTrack> track;
  // The ribbon of a cosmetic trail, as the speed trail's.
  float trailTime = 0.4f, trailWidth = 0.3f;

  // Dirt particles off (the device's quality switch): the model's quality is Off.
  void Init(std::unique_ptr<ParticleTrack> track, const ParticleColours& colours, bool showDirtParticles,
            uint32_t seed);
  bool loadedCustomTrail = false;
  // Once, on the first step with equipment: the equipped trail's cosmetic object (when its
  // catalogue entry has an effect) behind the band, in the trail colour of the player's own
  // saved sled when the trail takes colours; the trail rule from the sled's total stats; the
  // player's trail toggles.
  void SetEquipment(int totalStats, const std::string& equippedTrailId, bool disableTrailsToggle,
                    bool onlyNormalTrailsToggle);
  // The colour every rider's trail takes: the catalogue colour of the player's own current sled's
  // trail colour id; none when it names no colour.
  static std::optional<engine::Color> SavedTrailColour();
  // The landing on this step, with the impact speed towards the track; the burst takes the snow
  // colour at the sled's x (sledX; none: at the landing wheel).
  void OnLanding(bool band, float impactSpeed, std::optional<float> sledX = std::nullopt);
  // The frame's update (also called by benchmarks and tests).
  void UpdateEffects();

 protected:
  void Update() override { UpdateEffects(); }
};

namespace SledEffects {

// A sled's effects under `parent` from the content; null without content.
BikeParticlesController* Attach(engine::GameObject& parent, const SledEffectsContent& content);
// The shipped effects on a participant's sled in a built level (none when the level's player
// particles are off or the content cannot be read).
BikeParticlesController* AttachToSled(engine::GameObject& parent, Level& level, uint32_t seed);
// The shipped ragdoll snow under `parent`, on the level's track (none as AttachToSled).
TrackParticles* AttachRagdollSnow(engine::GameObject& parent, Level& level, uint32_t seed);
// A ragdoll's snow model under `parent`.
TrackParticles* AttachRagdoll(engine::GameObject& parent, const SledEffectsContent& content);
// One particle system on a new child of `parent`.
engine::ParticleSystem* MakeSystem(engine::Transform& parent, const ParticleSystemDesc& desc);
// A garage trail's effect object under `parent`: the effect's particles, a ribbon
// (not emitting) whose gradient runs from the effect's start colour to its end colour, and the
// TrailEmissionHandler over both, on the returned handler's object.
TrailEmissionHandler* MakeTrailEffect(engine::Transform& parent, const EffectTemplate& effect, float trailTime,
                                      float trailWidth, bool groundOnly, bool canChangeColor);
// A garage trail's effect object under the controller's band emitter: its particles, a ribbon
// and the TrailEmissionHandler over both, which the snow model then drives as its custom trail.
// A ground-only trail's particles emit through the handler's particle setting (the track's
// contact); its colours follow the trail colour when `canChangeColor`.
TrailEmissionHandler* AttachCustomTrail(BikeParticlesController& controller, const EffectTemplate& effect,
                                        bool groundOnly, bool canChangeColor);

}  // namespace SledEffects
