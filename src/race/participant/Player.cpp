/*
 * Builds race participants, steps them at a fixed rate and answers what the race asks about them.
 * The creation functions assemble the parts, run Init and finish with SetEquipment, which settles
 * the caller's promise. FixedTick then drives a local sled from input through physics, laps and
 * crash handling, or lets a replay fill in the state. Both ways meet in the shared snapshot, whose
 * x values count from the start line, and CommonTail hands it to recording, graphics and effects.
 * A crash swaps the drawn sled for ragdolls until a respawn or restart swaps it back.
 */
#include "race/participant/Player.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "race/RaceObjects.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Routine.h"
#include "core/Time.h"
#include "engine/physics2d/Physics.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/SharedRandom.h"
#include "garage/RiderGearManager.h"
#include "garage/SledEquipment.h"
#include "garage/mods/ModTypes.h"
#include "level/builder/Level.h"
#include "level/effects/NitroPickup.h"
#include "level/builder/StartingLine.h"
#include "net/GlobalSettings.h"
#include "net/endpoints/TeamRecords.h"
#include "race/participant/ParticipantRace.h"
#include "race/participant/PhysicsScaleWrapper.h"
#include "race/participant/RaceCoreState.h"
#include "race/participant/RaceTrack.h"
#include "race/participant/RagdollRider.h"
#include "race/participant/RagdollRollCage.h"
#include "race/participant/RagdollSled.h"
#include "race/ai/NeuralAI.h"
#include "race/ai/PlayerAI.h"
#include "race/mods/PlayerMod.h"
#include "race/mods/PlayerModsManager.h"
#include "race/mods/PlayerModVisual.h"
#include "race/mods/PlayerModsEventHandler.h"
#include "race/presentation/audio/Audio.h"
#include "race/presentation/camera/RaceCamera.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "race/presentation/graphics/effects/SledEffects.h"
#include "race/replay/PlayerReplay.h"
#include "race/replay/Replay.h"
#include "race/sled/PlayerPhysics.h"
#include "race/sled/SledContent.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Nitro.h"
#include "userdata/sections/Settings.h"
#include "userdata/sections/Stats.h"
#include "userdata/sections/Teams.h"

namespace {

using Equipment = ZarnNet::Glimra::UserData::Equipment;

ZarnothUtils::OptionalJson EquipmentJson(const Equipment& e) {
  ZarnothUtils::Json j;
  ZarnNet::Glimra::UserData::to_json(j, e);
  return ZarnothUtils::OptionalJson(std::move(j));
}

// The stats are stored in thousandths. Dividing by 1000.0 rather than 1000 keeps the fraction even
// for an integer stat, so a speed of 850 becomes 0.85.
BikePartAttributes AttributesOf(const Equipment::Bike& b) {
  return BikePartAttributes{b.speed / 1000.0, b.acceleration / 1000.0, b.traction / 1000.0, b.weight / 1000.0,
                            b.handling / 1000.0};
}

bool HasRollCage(const Equipment& e) { return e.mods.frameMod == static_cast<int32_t>(ModKinds::FrameMod::RollCage); }

// The speed into the ground of a point moving with v over ground whose normal is n.
float IntoGround(engine::Vector2 v, engine::Vector2 n) { return -(v.x * n.x + v.y * n.y); }

}  // namespace

// What the parts read of this participant. The computer rider's, camera's and sounds' views are
// separate objects, since their query names are the participant's fields.
struct Player::Views {
  class AIView : public AIPlayer {
   public:
    explicit AIView(Player& p) : player_(p) {}
    PlayerPhysics* aiPhysics() const override { return player_.physics; }
    bool hasCrossedFinishLine() const override { return player_.laps.hasCrossedFinishLine; }
    bool isRagdolling() const override { return player_.physicsState.isRagdolling; }
    bool isGameCoreLoaded() const override;
    bool hasRaceStarted() const override { return player_.raceStarted(); }

   private:
    Player& player_;
  };
  // What the race camera follows (its hasFinishedLoading is the participant's field).
  class CameraView : public RaceCameraTarget {
   public:
    explicit CameraView(Player& p) : player_(p) {}
    engine::Vector3 riderPosition() const override { return player_.riderPosition(); }
    bool hasFinishedLoading() const override { return player_.hasFinishedLoading; }
    void HideNameTag() override;
    void ShowNameTagBriefly(bool isLocal, bool remainVisible) override;

   private:
    Player& player_;
  };
  // What the audio service and the participant's sound object read.
  class AudioView : public AudioParticipant {
   public:
    explicit AudioView(Player& p) : player_(p) {}
    engine::GameObject& audioParentObject() override { return player_.gameObject(); }
    engine::Vector2 audioSledPosition() const override { return player_.snapshot.snowmobile.frame.position; }
    int audioRacePlace() const override { return 1; }
    const PlayerSnapshot* audioSnapshot() const override { return &player_.snapshot; }
    int audioStartIndex() const override { return player_.m_startIndex; }
    bool audioIsShown() const override { return player_.isShown(); }
    bool audioIsGateOpen() const override;
    bool audioIsRagdolling() const override { return player_.physicsState.isRagdolling; }
    int audioSledTier() const override { return player_.equipment.bikeTier; }
    std::optional<ZarnNet::Glimra::UserData::EngineTypeAudio> audioEngineType() const override;
    float audioImpactSpeed(bool frontSki) const override;
    TrackMaterialProportions audioMaterialAt(float x) const override;
    float audioStartLinePosition() const override;
    float audioFootrestX() const override;

   private:
    Player& player_;
  };

  explicit Views(Player& p) : ai(p), camera(p), audio(p) {}
  // What the ragdolls and the mods read; filled by Init.
  RagdollParticipantView ragdoll;
  ModsParticipantView mods;
  AIView ai;
  CameraView camera;
  AudioView audio;
  SnowmobileModVisuals modVisuals;
};

// The views are built while the participant is still being constructed. Their constructors just
// keep the reference, so none of its fields may be read there.
Player::Player() : views_(std::make_unique<Views>(*this)) {}

// Defined here, where Views is complete, because the unique_ptr that owns it cannot delete an
// incomplete type.
Player::~Player() = default;

AIPlayer& Player::aiView() { return views_->ai; }
RaceCameraTarget& Player::cameraTarget() { return views_->camera; }
AudioParticipant& Player::audioView() { return views_->audio; }

// Returns a copy, so a caller cannot change the participant's own record. It is empty unless a
// team was set, which InstantiateLocalPlayer does for a rider who is in one.
std::optional<Player::Team> Player::teamRecord() const {
  if (!team) return std::nullopt;
  return *team;
}

// ---------------------------------------------------------------- templates and creation

const SledContent& Player::playerPhysicsTemplate() {
  auto& slot = Race().playerPhysicsTemplate;
  // Loaded on first need and kept in the race's shared state, so later participants reuse the same
  // content. The returned reference holds only as long as that slot keeps its pointer.
  if (!slot) {
    const auto dir = std::filesystem::path(engine::Application::ContentPath()) / "Player";
    slot = std::make_shared<const SledContent>(SledContent::Load(dir));
  }
  return *slot;
}

// Assembles the object and its parts without starting them; Init must follow before the
// participant can be stepped. The roll cage ragdoll exists only if the equipment carries that
// frame mod, so its users test it for null.
Player* Player::CreateWithParts(Type kind, const Equipment& equipment, bool withPhysics) {
  Player* p = Create<Player>(nullptr);
  p->type = kind;
  engine::GameObject* root = &p->gameObject();
  engine::Transform* parent = &root->transform();
  // The parts come from their templates; a template nobody registered leaves its part out.
  p->graphics = engine::Resources::Instantiate<PlayerGraphics>("Player/PlayerGraphics", parent);
  // Replays are created without physics. Code shared with them therefore tests physics, and
  // physicsWrapper stays null as well because Init makes it from physics.
  if (withPhysics) {
    const SledContent& content = playerPhysicsTemplate();
    p->physics = Create<PlayerPhysics>(root);
    p->physics->playerPhysicsSettings = content.playerPhysicsSettings;
    p->physics->trackMaterials = content.trackMaterials;
  }
  p->ragdollRider = engine::Resources::Instantiate<RagdollRider>("Player/RagdollRider", parent);
  p->ragdollSled = engine::Resources::Instantiate<RagdollSled>("Player/RagdollSled", parent);
  if (HasRollCage(equipment))
    p->ragdollRollCage = engine::Resources::Instantiate<RagdollRollCage>("Player/RagdollRollCage", parent);
  // The callback holds a plain pointer to the participant. That works because these detectors sit
  // under the participant's own root object.
  for (PlayerCrashDetection* d : root->GetComponentsInChildren<PlayerCrashDetection>(true))
    d->player.setAnimatorBool = [p](const std::string& name, bool value) { p->looks.animatorBools[name] = value; };
  return p;
}

// Applies the equipment and passes the outcome on to the creator's deferred. All three states are
// handled, since the looks may be applied at once, fail at once or still be loading.
void Player::FinishCreation(Tessolt::Deferred<> deferred, const Equipment& used) {
  const Tessolt::Promise<> applied = SetEquipment(used);
  // A handler added to a settled promise never runs; the first graphics apply at once.
  if (applied.State() == Tessolt::DeferredState::Resolved) {
    deferred.Resolve();
  } else if (applied.State() == Tessolt::DeferredState::Rejected) {
    deferred.Reject(std::string("The participant's looks did not load"));
  } else {
    applied.Done([deferred] { deferred.Resolve(); });
    applied.Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(reason); });
  }
}

// Builds the player's own participant. The order matters: gravity and mods exist before Init,
// whose Restart already uses them, but their own Init comes after it, once the physics is set up
// and the mods' view is filled.
Player* Player::InstantiateLocalPlayer(Tessolt::Deferred<> deferred, const Equipment& equipment, const RaceTrack& level,
                                       bool shouldRecordReplay, bool shouldForceDefaultBike,
                                       const PlayerGravity::GravitySettings& gravitySettings, ParticipantRace* mode) {
  Player* p = CreateWithParts(Type::Local, equipment, true);
  if (const auto& saved = PlayerData().teams.data; saved.isInTeam()) {
    ZarnNet::API::Keltrin::Team t;
    t.teamId = saved.teamId.str();
    t.teamName = saved.teamName.str();
    t.teamLogo = saved.teamLogo.str();
    t.teamLogoBackground = saved.teamLogoBackground.str();
    t.teamIconColor = saved.teamLogoColor.str();
    t.teamBackgroundColor = saved.teamLogoBackgroundColor.str();
    p->team = std::make_unique<Team>(std::move(t));
  }
  p->playerGravity = std::make_unique<PlayerGravity>();
  p->playerMods = PlayerModsManager::Instantiate(&p->gameObject().transform());
  // Set before Init, because FillViews copies the mode's mods mode into the view there and does
  // not look it up again later.
  if (mode) p->gameMode = mode;
  p->Init(level, equipment, shouldRecordReplay, Type::Local);
  p->playerGravity->Init(p->physics, gravitySettings);
  // Without a mode the mods fall back on the current global mods mode.
  ModsGameMode* modsMode = mode ? mode->participantModsMode() : ModsGameMode::Current();
  if (p->playerMods) p->playerMods->Init(&p->views_->mods, &equipment.mods, p->physics, modsMode);
  // Works on a copy, so the replacement sled below never reaches the caller's equipment.
  Equipment used = equipment;
  const int target = level.targetSnowmobileTier();
  const Equipment::Bike* current = equipment.FindBike(equipment.bikeTier);
  // A sled is replaced if it is missing or of another tier than the track wants. With a tier 3
  // sled on a tier 5 track, the copy gets bikeTier 5 and a random common sled in slot 5, even if
  // the rider owns one of that tier.
  if (shouldForceDefaultBike && (!current || equipment.bikeTier != target)) {
    used.bikeTier = target;
    used.bikes[target] = BikeTools::CreateRandom(target, BikePartRarity::Common, BikePartRarity::Common, false, -1);
  }
  // The player's own sled burns the saved tank and takes the track's nitro pickups.
  if (p->physics)
    p->physics->participant.burnNitro = [](double seconds) {
      PlayerData().nitro.data.BurnNitro(static_cast<float>(seconds));
    };
  p->AddTrackEventsCollider();
  p->FinishCreation(std::move(deferred), used);
  return p;
}

// A local participant with physics but no gravity object, mods, game mode or track events
// collider. Without a mode raceInput() is empty, so unless a computer rider is attached the
// physics is handed a default PhysicsInput.
Player* Player::InstantiateDummyPlayer(Tessolt::Deferred<> deferred, const Equipment& equipment, const RaceTrack& level,
                                       bool shouldRecordReplay) {
  Player* p = CreateWithParts(Type::Local, equipment, true);
  p->Init(level, equipment, shouldRecordReplay, Type::Local);
  p->FinishCreation(std::move(deferred), equipment);
  return p;
}

// Builds a participant that plays back a run. The equipment comes from the run's header where it
// can be read; what is missing or invalid, or everything if randomizeEquipment is set, is replaced
// before the looks are applied.
Player* Player::InstantiateReplay(Tessolt::Deferred<> deferred, const RaceTrack& level, ReplayRef run,
                                  bool randomizeEquipment) {
  Equipment equipment;
  bool hasHeaderEquipment = false;
  if (run && run->header.equipment) {
    // A header that cannot be read is logged and does not stop the creation. hasHeaderEquipment
    // stays false, so a replacement sled is built at tier 1.
    try {
      ZarnNet::Glimra::UserData::from_json(*run->header.equipment, equipment);
      hasHeaderEquipment = true;
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("A ghost's equipment could not be read: ") + e.what());
    }
  }
  Player* p = CreateWithParts(Type::Replay, equipment, false);
  p->replay = std::make_unique<PlayerReplay>();
  p->replay->Init(p, run);
  p->Init(level, equipment, false, Type::Replay);
  if (randomizeEquipment || !equipment.hasValidRider()) {
    const auto sets = RiderGears().GetAllRiderGearFallbackSets();
    if (!sets.empty()) {
      RiderTools::SetFromRiderGearSet(
          equipment.rider,
          *sets[static_cast<size_t>(ZarnothUtils::SharedRandom::Range(0, static_cast<int>(sets.size())))]);
    } else {
      RiderTools::SetRandomSingleColor(equipment.rider, ZarnothUtils::SharedRandom::Range(1, 9999), nullptr, nullptr);
    }
  }
  if (randomizeEquipment || !equipment.hasValidBike()) {
    // The replacement keeps the recorded tier: a header with tier 4 gives a random tier 4 sled,
    // and no header gives tier 1.
    const int tier = hasHeaderEquipment ? equipment.bikeTier : 1;
    equipment.bikeTier = tier;
    equipment.bikes[tier] = BikeTools::CreateRandom(tier, BikePartRarity::Common, BikePartRarity::Common, false, -1);
  }
  p->FinishCreation(std::move(deferred), equipment);
  return p;
}

void Player::Views::CameraView::HideNameTag() {
  if (player_.graphics && player_.graphics->nickCanvas) player_.graphics->nickCanvas->Hide(0);
}

void Player::Views::CameraView::ShowNameTagBriefly(bool isLocal, bool remainVisible) {
  if (player_.gameMode) player_.gameMode->ShowNameTagBriefly(player_, isLocal, remainVisible);
}

// Binds the participant to a track and brings its parts to the start. Physics comes first, then
// the views and graphics, then Restart, which needs them all; the ragdolls are set up after that.
// The track is kept by pointer here and in the hooks, so it must outlive the participant.
void Player::Init(const RaceTrack& track, const Equipment& eq, bool shouldRecordReplay, Type kind) {
  level = &track;
  type = kind;
  // A test track has no built level, so there the participant keeps its place in the scene.
  if (Level* built = track.level()) gameObject().transform().SetParent(&built->gameObject().transform(), false);
  if (type == Type::Local) username = ZarnNet::GlobalSettings::playerUsername();
  if (physics) {
    const bool rollCage = HasRollCage(eq);
    const Equipment::Bike* bike = eq.FindBike(eq.bikeTier);
    const bool holeshot = bike && bike->holeshotDevice;
    physics->Init(track, playerPhysicsTemplate().rig, holeshot, rollCage);
    // Made once and kept, so a second Init goes on using the same wrapper.
    if (!physicsWrapper) physicsWrapper = std::make_unique<PhysicsScaleWrapper>(*physics);
    // Remembers the brake's own strength, which Restart and BrakeAfterFinishLine put back.
    physicsState.rearBrakeAmount = physics->brakes->rearBrakeAmount;
  }
  if (shouldRecordReplay) recording = std::make_shared<::Replay>(track.startLinePosition(), EquipmentJson(eq));
  FillViews(track);
  if (graphics) {
    SledGraphicsHooks hooks;
    hooks.isLocal = type == Type::Local;
    hooks.isReplay = type == Type::Replay;
    hooks.raceStarted = [this] { return raceStarted(); };
    const RaceTrack* t = &track;
    hooks.impactSpeedBand = [t](const PlayerSnapshot& s) { return GetImpactSpeedSledBandTowardsTrack(s, *t); };
    hooks.impactSpeedSki = [t](const PlayerSnapshot& s) { return GetImpactSpeedSledSkiTowardsTrack(s, *t); };
    hooks.isWaterAt = [t](float x) { return t->MaterialAt(x).water > 0; };
    hooks.shakeCamera = [this](float strength) {
      if (gameMode) gameMode->ShakeRaceCamera(strength);
    };
    hooks.skiMod = static_cast<ModKinds::SkiMod>(eq.mods.skiMod);
    hooks.trackMod = static_cast<ModKinds::TrackMod>(eq.mods.trackMod);
    hooks.frameMod = static_cast<ModKinds::FrameMod>(eq.mods.frameMod);
    graphics->Init(track.level(), nullptr, std::move(hooks));
  }
  // The last argument varies with the start index and differs from the one used for the ragdoll
  // snow below: index 2 gives 2 * 977 + 17 = 1971 here and 1983 there.
  if (Level* built = track.level(); built && graphics && !sledEffects)
    sledEffects = SledEffects::AttachToSled(gameObject(), *built, static_cast<uint32_t>(m_startIndex) * 977u + 17u);
  if (playerAI) playerAI->Init(&views_->ai, track.level());
  // Places the sled behind the start line and, with physics, takes the first snapshot, so later
  // readers do not start from an empty one.
  Restart(false);
  InitRagdolls(track);
  // The ragdolls throw snow where they hit the ground, tinted by the snow there.
  if (Level* built = track.level(); built && sledEffects && ragdollRider && !ragdollRider->riderParticles) {
    if (TrackParticles* snow =
            SledEffects::AttachRagdollSnow(gameObject(), *built, static_cast<uint32_t>(m_startIndex) * 977u + 29u)) {
      // The sink is stored in the ragdolls and may be called after the snow component is gone. The
      // handle then yields null and the emit is dropped.
      engine::Handle<TrackParticles> h(snow);
      const RagdollParticleSink sink = [h](const RagdollParticleEmit& e) {
        if (TrackParticles* m = h.Get()) {
          m->UpdateColor(e.mix, e.mix, e.slope);
          m->Emit(e.at, e.speed);
        }
      };
      ragdollRider->riderParticles = sink;
      if (ragdollSled) ragdollSled->bikeParticles = sink;
    }
  }
  speedBoostSettings = physics ? &playerPhysicsTemplate().speedBoost : nullptr;
}

// Fills what the ragdolls and mods read. The snapshot is passed by pointer, so they see each new
// step by themselves, while the type, start lane, sled root and mods mode are copied as they stand
// at this call.
void Player::FillViews(const RaceTrack& track) {
  views_->ragdoll.type = static_cast<int>(type);
  views_->ragdoll.startLane = m_startIndex;
  views_->ragdoll.snapshot = &snapshot;
  views_->ragdoll.sledGraphics = graphics ? graphics->sledRoot : nullptr;
  // The cage leaves from the sled's pose, on which its shown bar lies.
  views_->ragdoll.rollCageVisual = nullptr;

  views_->mods.sceneObject = engine::Handle<engine::Object>(&gameObject());
  views_->mods.snapshot = &snapshot;
  views_->mods.gameMode = gameMode ? gameMode->participantModsMode() : nullptr;
  views_->mods.startLinePosition = track.startLinePosition();
  const RaceTrack* t = &track;
  // Gives the height a sled would rest on: the water surface where there is water and its level is
  // known, otherwise the ground elevation.
  views_->mods.cachedTopSurfaceLevel = [t](float x) {
    const auto water = t->MaterialAt(x).water > 0 ? t->WaterSurfaceAt(x) : std::nullopt;
    return water ? *water : t->GetCachedElevation(x);
  };
  // Looks the graphics up on each call instead of keeping a pointer, so the answer follows the
  // sled shown at that moment. Null means there is no sled graphics or no such visual.
  views_->mods.getPlayerModVisual = [this](PlayerModVisualKind kind) -> PlayerModVisual* {
    SledGraphics* sled = graphics ? graphics->snowmobileGraphicsLooks : nullptr;
    if (!sled) return nullptr;
    switch (kind) {
      case PlayerModVisualKind::Skis:
        return sled->GetPlayerModVisual<PlayerModVisualSkis>();
      case PlayerModVisualKind::Track:
        return sled->GetPlayerModVisual<PlayerModVisualTrack>();
      case PlayerModVisualKind::RollCage:
        return sled->GetPlayerModVisual<PlayerModVisualRollCage>();
    }
    return nullptr;
  };
  // The strength the mods pass is ignored; their shakes use the same crashCameraShakeSeconds as a
  // crash.
  views_->mods.shakeCamera = [this](float) { CameraShake(); };
  views_->mods.resetRollCageRagdoll = [this] {
    if (ragdollRollCage) ragdollRollCage->Reset();
  };
  views_->mods.throwRollCageRagdoll = [this](engine::Vector2 v) {
    if (ragdollRollCage) ragdollRollCage->Throw({v.x, v.y, 0});
  };
  views_->mods.clearGraphicsCollision = [this] {
    if (graphics) graphics->SetIsCollided(false);
  };
  views_->mods.refreshNitroGauge = [this] {
    if (gameMode) gameMode->RefreshNitroGauge();
  };
}

void Player::InitRagdolls(const RaceTrack& track) {
  // A test track has no level: the ragdolls ask the track itself (which outlives the race).
  if (Level* built = track.level()) RagdollGround::EnsureChain(*built);
  // For a test track the pointer is built with an empty owner. It points at the track but counts
  // no reference and never deletes it.
  const auto ground = track.level()
                          ? RagdollGround::For(*track.level())
                          : RagdollGround::For(std::shared_ptr<const SledTrack>(std::shared_ptr<void>(), &track));
  // Runs a ragdoll's Init while its object is active, then switches it off until a crash. A
  // missing part returns before init() is called, which is why the lambdas below may use their
  // pointers without a test.
  auto initInactive = [](engine::Component* part, const auto& init) {
    if (!part) return;
    part->gameObject().SetActive(true);
    init();
    part->gameObject().SetActive(false);
  };
  initInactive(ragdollRider, [&] { ragdollRider->Init(ground); });
  initInactive(ragdollSled, [&] { ragdollSled->Init(ground, views_->ragdoll); });
  initInactive(ragdollRollCage, [&] { ragdollRollCage->Init(views_->ragdoll); });
}

// Takes over new equipment: sled stats go to the physics, the data to the recording and the looks
// to the graphics, then to the ragdolls. The promise resolves once the looks stand, and
// hasFinishedLoading is set just before that.
Tessolt::Promise<> Player::SetEquipment(const Equipment& eq) {
  // Reads the member equipment, not the argument, so it must run after the member is assigned and
  // its stats recalculated. Without a sled of the current tier the physics gets default
  // attributes.
  auto takeAttributes = [this] {
    if (!physics) return;
    const Equipment::Bike* bike = equipment.FindBike(equipment.bikeTier);
    physics->SetEquipment(bike ? AttributesOf(*bike) : BikePartAttributes{});
  };
  // Compares addresses, not contents. Passing the participant's own equipment refreshes just the
  // stats, while an equal copy goes the long way and applies the looks again.
  if (&eq == &equipment) {
    // The looks already show this equipment: only the stats are taken again.
    if (equipment.FindBike(equipment.bikeTier)) BikeTools::ReCalculateStats(equipment.currentBike());
    takeAttributes();
    return Tessolt::PromiseFactory::StartNew(engine::Handle<engine::Component>(this), [] {});
  }
  // Hidden graphics mean a crash is being shown. The restart brings the drawn sled back before it
  // gets new looks.
  if (graphics && !graphics->isVisible()) Restart(false);
  equipment = Equipment(eq, Equipment::CopySetting::OnlyEquipped);
  if (equipment.FindBike(equipment.bikeTier)) BikeTools::ReCalculateStats(equipment.currentBike());
  // Init started the recording with the equipment it was given; this replaces it with what is
  // really ridden, which may be a substituted sled.
  if (recording) recording->SetEquipment(EquipmentJson(equipment));
  takeAttributes();
  Tessolt::Deferred<> done;
  // The ragdolls copy the looks once the graphics stand; the race does not wait for them.
  auto applied = [self = engine::Handle<Player>(this), done]() mutable {
    if (Player* p = self.Get()) {
      if (p->graphics && p->ragdollSled) p->ragdollSled->SetEquipment(*p->graphics);
      if (p->graphics && p->ragdollRider) p->ragdollRider->SetEquipment(*p->graphics);
      p->hasFinishedLoading = true;
    }
    done.Resolve();
  };
  // Without graphics there is nothing to wait for, so loading counts as finished at once.
  if (!graphics) {
    applied();
    return done.Promise();
  }
  const Tessolt::Promise<> looks = graphics->SetEquipment(equipment);
  if (looks.State() == Tessolt::DeferredState::Resolved) {
    applied();
  } else {
    looks.Done(applied);
    looks.Fail([done]() mutable { done.Reject(std::string("The participant's looks could not be applied")); });
  }
  return done.Promise();
}

// Swaps the run of a replay participant. The sled follows the new run only if its header has a
// valid sled of another tier; the rider's looks stay as they are. A header that cannot be read
// leaves the new run playing with the old equipment.
void Player::ReplaceReplay(ReplayRef newReplay) {
  if (type == Type::Local) {
    engine::Log::Error("Attempt to change replay on Local player is not allowed.");
    return;
  }
  if (!replay) {
    engine::Log::Error("Attempt to change replay on Opponent player is not possible before initialization.");
    return;
  }
  replay->Init(this, newReplay);
  if (!newReplay || !newReplay->header.equipment) return;
  Equipment other;
  try {
    ZarnNet::Glimra::UserData::from_json(*newReplay->header.equipment, other);
  } catch (const std::exception&) {
    return;
  }
  if (other.hasValidBike() && other.bikeTier != equipment.bikeTier) {
    // Built as a copy, since SetEquipment takes the participant's own object as a mere stats
    // refresh. Going from tier 2 to tier 4, the copy gets bikeTier 4 and the run's sled in slot 4.
    Equipment next = equipment;
    next.bikeTier = other.bikeTier;
    next.bikes[other.bikeTier] = other.currentBike();
    SetEquipment(next);
  }
}

void Player::Destroy() {
  // Set before the engine is asked, so Tick and FixedTick return at once even if the object lives
  // on for a while.
  isDestroyed = true;
  engine::Destroy(&gameObject());
}

// Also covers a participant removed without Destroy(). It takes itself out of everything that
// holds a pointer to it: the audio service, the race core's list and the game mode. The two
// pointers are cleared last because the calls before still need them.
void Player::OnDestroy() {
  isDestroyed = true;
  Audio::RemovePlayer(&views_->audio);
  if (gameCore) {
    auto& list = gameCore->players;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  if (gameMode) gameMode->OnParticipantDestroyed(*this);
  gameCore = nullptr;
  gameMode = nullptr;
}

void Player::UpdateLevel(const RaceTrack& track) {
  level = &track;
  if (physics) physics->UpdateLevel(track);
}

// ---------------------------------------------------------------- restart and start

void Player::Restart(bool inFrontOfStartLine) {
  // Gravity returns to its base in three places: the shared value, the sled's simulation and the
  // participant's own finalGravity. Missing one would carry the last run's gravity into the next.
  PlayerGravity::ResetToBaseGravity();
  if (physics && physics->snowmobile)
    physics->snowmobile->gravity(VerletPhysics::Vector2d(0, PlayerGravity::Base_Gravity));
  if (playerGravity) playerGravity->finalGravity = PlayerGravity::Base_Gravity;
  const float start = level ? level->startLinePosition() : 0.0f;
  // With the start line at 100 and an offset of 3, the sled is placed at 97, or at 103 if
  // inFrontOfStartLine is set.
  const float x = start + (inFrontOfStartLine ? anchorOffset : -anchorOffset);
  const float y = level ? level->GetCachedElevation(x) : 0.0f;
  // Also without ragdolls: a drowning marks the participant as crashed all the same.
  if (ragdollRider || physicsState.isRagdolling) SwitchRagdollsToPlaying();
  // Starts at -1 because the sled normally stands behind the line: crossing it the first time
  // makes the count 0, and DoLapLogic stores no lap time for that.
  laps.numCompletedLaps = -1;
  laps.raceTime = 0;
  laps.lapTimes.clear();
  // The input switch belongs to the whole race, so a restarting replay must not turn it back on.
  if (type == Type::Local && gameCore) gameCore->allowPlayerInput = true;
  if (physics) {
    physics->ResetInterpolationFlag();
    physics->gyro->useNoobGyro = false;
    // Puts back the strength saved by Init, whatever was set during the last run.
    physics->brakes->rearBrakeAmount = physicsState.rearBrakeAmount;
    Snowmobile& s = *physics->snowmobile;
    if (s.frontSkiCollision) s.frontSkiCollision->isActive(true);
    if (s.rearBandCollision) s.rearBandCollision->isActive(true);
    if (s.endgateCollision) s.endgateCollision->isActive(true);
  }
  if (recording) recording->Restart(0);
  laps.hasCrossedFinishLine = false;
  if (graphics) graphics->OnRestart();
  physicsState.timeSinceRespawn = 0;
  physicsState.canRespawnAfterCrash = true;
  if (physicsWrapper) {
    // The respawn settles free of the gate's pins: left where the last placing put them, they
    // would hold the settling sled there, and every restart would lift the ski's pin once more.
    // The gate pins the new place after this.
    Snowmobile& s = *physics->snowmobile;
    // Nor does the last input held steer the settling brakes.
    physics->brakes->isThrottling = physics->brakes->isSoftBraking = false;
    // The pins' state is remembered around the respawn and put back as found, so a sled that was
    // not pinned does not become pinned by a restart.
    const bool pinned = s.startConstraintsEnabled();
    s.SetStartConstraintsEnabledState(false);
    physicsWrapper->Restart({x, y});
    s.SetStartConstraintsEnabledState(pinned);
    // Refreshes the snapshot at once. Laps, finish and braking in the next step read it before a
    // new one is taken and would otherwise still see the old place.
    physicsWrapper->MakeSnapshot(start, snapshot, ModVisuals());
  }
  if (physics) physics->snowmobile->landingBonusAmount = 0;
}

// Lets the sled settle before the race in a fixed way: 240 steps of 1/60 s, four seconds of
// simulation, whatever the frame rate. Starts therefore do not depend on how long the sled has
// been standing. The leftover speed is then cleared.
void Player::SetUpForDeterministicStart() {
  if (!physics || !physicsWrapper || !level) return;
  const float x = level->startLinePosition() - anchorOffset;
  physicsWrapper->Restart({x, level->GetCachedElevation(x)});
  // Takes the lean straight to its target, so no half-finished lean movement plays into the
  // settling.
  physics->gyro->currentLean = physics->gyro->targetLean;
  for (int i = 0; i < 240; ++i) physics->UpdatePhysics(1.0 / 60.0);
  physicsWrapper->ClearVelocity();
  // The pins hold the sled just off the snow (the ski a little above where it settled), so the
  // settling counts as time in the air: it is no jump, and gives no air time or landing boost.
  physics->snowmobile->ClearAirTime();
}

void Player::RemoveStartConstraints() {
  if (physics) physics->snowmobile->RemoveStartConstraints();
}
void Player::SetRearBandStartConstraint(VerletPhysics::Vector2d p) {
  if (physics) physics->snowmobile->SetRearBandStartConstraint(p);
}
void Player::SetFrontSkiStartConstraint(VerletPhysics::Vector2d p) {
  if (physics) physics->snowmobile->SetFrontSkiStartConstraint(p);
}
void Player::SetStartConstraintsEnabledState(bool enabled) {
  if (physics) physics->snowmobile->SetStartConstraintsEnabledState(enabled);
}
// In world coordinates, unlike the snapshot. Without physics the result is the zero vector, which
// a caller cannot tell from a real position.
VerletPhysics::Vector2d Player::rearBandCenter() const {
  return physics ? physics->snowmobile->rearBand->centerParticle()->position : VerletPhysics::Vector2d();
}
VerletPhysics::Vector2d Player::frontSkiCenter() const {
  return physics ? physics->snowmobile->frontSki->center->position : VerletPhysics::Vector2d();
}

// ---------------------------------------------------------------- the fixed step

bool Player::raceStarted() const { return gameCore && gameCore->hasRaceStarted; }
// Without a race core, input and throttle are allowed, but raceStarted() is false and the clock
// stays at 0. Such a participant can be driven, while ragdolls, respawn and drowning, which wait
// for the race to start, do not happen.
bool Player::allowPlayerInput() const { return !gameCore || gameCore->allowPlayerInput; }
bool Player::allowPlayerToThrottle() const { return !gameCore || gameCore->allowPlayerToThrottle; }
float Player::raceClockTime() const { return gameCore ? gameCore->raceClock.pausableTime : 0.0f; }

// Empty without a game mode, so callers must tell "no input source" from "nothing pressed".
std::optional<ParticipantInput> Player::raceInput() const {
  if (!gameMode) return std::nullopt;
  return gameMode->participantInput();
}

std::optional<TrackMarkerInput> Player::GetTrackMarkerInput() {
  const std::optional<ParticipantInput> input = raceInput();
  if (!input) return std::nullopt;
  return TrackMarkerInput{input->brake, input->leanLeft, input->leanRight};
}

void Player::CameraShake() {
  if (gameMode) gameMode->ShakeRaceCamera(crashCameraShakeSeconds);
}

// Warns, waits a second and then crashes the sled, even if it has come down in the meantime. The
// flag stays set for one more frame after the crash, and until it clears CrashIfTooHigh starts no
// second routine.
engine::Routine Player::NoOxygen() {
  if (gameMode) gameMode->ShowParticipantMidScreenText("No Oxygen!", 1, 2);
  co_await engine::WaitForSeconds{1.0f};
  if (physics) physics->snowmobile->Crash();
  co_await engine::NextFrame{};
  physicsState.tooHighCrashRunning = false;
}

// Starts the countdown once per climb. A rider already thrown off, or a countdown still running,
// is left alone.
void Player::CrashIfTooHigh() {
  if (!physics || physicsState.isRagdolling || physicsState.tooHighCrashRunning) return;
  if (physics->snowmobile->centerOfMass().y <= tooHighCenterOfMass) return;
  physicsState.tooHighCrashRunning = true;
  StartRoutine(NoOxygen());
}

// Steps the participant once. A replay advances its run and follows the crash flag in the
// snapshot; a local one goes through FixedTickLocal. Both end in CommonTail, which expects the
// snapshot of this step to be ready.
void Player::FixedTick(float deltaTime) {
  if (isDestroyed) return;
  CrashIfTooHigh();
  if (type != Type::Local) {
    if (replay) replay->FixedTick(deltaTime);
    // The recorded crash flag is compared with the ragdoll state, so the switch happens once at
    // the start of a crash and once at its end, not in each step between.
    if (physicsState.isRagdolling && !snapshot.isCrashing) {
      SwitchRagdollsToPlaying();
    } else if (!physicsState.isRagdolling && snapshot.isCrashing) {
      SwitchPlayingToRagdolls(snapshot.snowmobile.frame.velocity, snapshot.rider.velocity);
      // Replays are created without physics, so a ghost's crash does not shake the player's
      // camera.
      if (physics) CameraShake();
    }
    CommonTail(deltaTime);
    return;
  }
  FixedTickLocal(deltaTime);
  CommonTail(deltaTime);
}

void Player::ReadInput(float deltaTime) {
  // Runs before the check below, so the mode's input step begins even while input is blocked.
  if (gameMode) gameMode->BeginParticipantInput();
  // While input is blocked nothing new is handed to the physics, and gravity and mods do not
  // advance either.
  if (!allowPlayerInput()) return;
  if (gameMode) gameMode->CollectParticipantInput();
  const std::optional<ParticipantInput> input = raceInput();
  if (physics) {
    PhysicsInput in;
    // A computer rider takes precedence over the race's input. With neither, the default values of
    // PhysicsInput go to the sled.
    if (playerAI) {
      in = playerAI->HandleInput().WithLeanFromFlags();
    } else if (input) {
      in.throttle = input->throttle;
      in.brake = input->brake;
      in.leanLeft = input->leanLeft;
      in.leanRight = input->leanRight;
      in.leanUp = input->leanUp;
      in.leanDown = input->leanDown;
      in.whip = input->whip;
      in.go = input->go;
      in.nitro = input->nitro;
      in.lean = input->lean;
      // While throttling is forbidden the sled is held on its brake whatever the player presses.
      // This also stops it after the finish, where CheckFinishLine clears the permission. A
      // computer rider's input does not pass through here.
      if (!allowPlayerToThrottle()) {
        in.throttle = false;
        in.brake = true;
        in.rocket = false;
        in.go = false;
      }
    }
    physics->HandleInput(in);
  }
  if (playerGravity) {
    const PlayerGravity::GravityTrickData totals =
        gameMode ? gameMode->participantTrickTotals() : PlayerGravity::GravityTrickData{};
    playerGravity->UpdateGravity(deltaTime, totals);
    if (gameMode && playerGravity->currentSettings)
      gameMode->ShowParticipantGravity(playerGravity->finalGravity / PlayerGravity::Base_Gravity,
                                       static_cast<float>(playerGravity->currentSettings->minGravityAllowed),
                                       static_cast<float>(playerGravity->currentSettings->maxGravityAllowed));
  }
  if (playerMods) playerMods->UpdateMods(deltaTime);
  const std::optional<ParticipantInput> after = raceInput();
  // What the recording stores: nitro held with the rear band on the ground. It is separate from
  // inputState.isBurningNitro, which the physics reports in its step and the effects use.
  inputState.nitroSnapshot.isBurningNitro = after && after->nitro && physics && !physics->snowmobile->isRearBandInAir;
}

// One step of a simulated sled, in a fixed order. Everything before UpdateSnapshot still sees the
// snapshot of the previous step, including laps, material events and the finish line, so moving a
// part across that call shifts it by one step.
void Player::FixedTickLocal(float deltaTime) {
  // 1. input
  ReadInput(deltaTime);

  // 2. braking behind the start line (the snapshot is the previous step's)
  const float skiX = snapshot.snowmobile.frontSki.position.x;
  // Between 5 and 70 units behind the line the braking grows with distance. At -70 or further p is
  // 0 or less and f is 1, full braking; at -37.5 p and f are 0.5 and the fourth power gives
  // 0.0625; at -5 it fades to 0.
  if (skiX < -5) {
    const float p = (skiX + 70) / 65;
    const float f = p < 0 ? 1.0f : 1.0f - std::min(p, 1.0f);
    BrakeBeforeStartLine(f * f * f * f);
  }

  // 3. physics
  bool broken = false;
  // The simulation rests while the ragdolls play, so broken stays false and the sled waits where
  // it crashed until the respawn moves it.
  if (physics && !physicsState.isRagdolling) {
    physics->participant.hasGameInput = gameMode != nullptr;
    const std::optional<ParticipantInput> input = raceInput();
    // The race's input is the player's: a computer rider never presses its nitro.
    physics->participant.nitroInput = !playerAI && input && input->nitro;
    physics->participant.nitroSpeedMultiplier = PlayerData().nitro.data.nitroSpeedMultiplier;
    // The bonus comes from the landing state UpdateSpeedBoost left at the end of the previous
    // step.
    physics->participant.landingBonusMultiplier = landingBonusMultiplier();
    physics->UpdatePhysics(deltaTime);
    inputState.isBurningNitro = physics->participant.isBurningNitro;
    // The flag is cleared once reported, so one use of nitro is not counted again in the next
    // step.
    if (physics->participant.didUseNitro) {
      if (gameMode) gameMode->OnParticipantUsedNitro();
      physics->participant.didUseNitro = false;
    }
    broken = physics->snowmobile->isBroken();
  }

  // 4, 5. laps, respawn timer, last velocity
  DoLapLogic();
  physicsState.timeSinceRespawn += deltaTime;
  // Kept for BrakeBeforeStartLine, which reads it in the next step to see whether the sled was
  // rolling backwards.
  physicsState.oldVelocity = snapshot.snowmobile.frame.velocity;

  if (physics) {
    Snowmobile& sled = *physics->snowmobile;
    // 6. crash detection
    const bool hit = graphics && graphics->isCollided() && !sled.isRollCageEnabled();
    if ((broken || hit) && !sled.isCrashing) sled.Crash();
    // 7. crash handling
    if (sled.isCrashing) {
      // Cleared in each step of a crash, so that a contact made before the respawn cannot crash
      // the sled again right after it.
      if (graphics) graphics->SetIsCollided(false);
      if (raceStarted()) {
        // In the first step of a crash the ragdolls are switched on and the crash is announced. If
        // either ragdoll is missing, isRagdolling stays false, the respawn timer does not run and
        // the sled stays crashed.
        bool mayRespawn = true;
        if (!physicsState.isRagdolling) {
          if (ragdollRider && ragdollSled) {
            SwitchPlayingToRagdolls(snapshot.snowmobile.frame.velocity, snapshot.rider.velocity);
            CameraShake();
            RaiseCrash();
          }
          mayRespawn = physicsState.isRagdolling;
        }
        if (mayRespawn) {
          const bool staysCrashed = hasNeuralAI();
          // The timer must pass timeCrashToRespawn, not just reach it. Neural riders never
          // respawn, and neither does a crash after the finish line, since CheckFinishLine clears
          // canRespawnAfterCrash.
          if (!staysCrashed && physicsState.timeSinceCrash > timeCrashToRespawn && physicsState.canRespawnAfterCrash) {
            Respawn();
          } else {
            physicsState.timeSinceCrash += deltaTime;
          }
        }
      }
    }
  }

  // 8. drowning
  if (physicsWrapper && !physicsState.isRagdolling && raceStarted()) {
    // The shoulder comes from the live physics in world coordinates, so no start line offset is
    // added. With the surface at 3, the shoulder at 1.5 and a drowningDepth of 1, the rider is 1.5
    // under and drowns.
    const engine::Vector2 shoulder = physicsWrapper->snowmobile.rider.shoulder.position();
    const auto water = level->WaterSurfaceAt(shoulder.x);
    if (level->MaterialAt(shoulder.x).water > 0 && water && *water - shoulder.y > drowningDepth) {
      physics->snowmobile->Crash();
      // Lets a drowned rider respawn even after the finish, where this had been switched off.
      physicsState.canRespawnAfterCrash = true;
      if (graphics) graphics->SetIsCollided(false);
      SwitchPlayingToRagdolls(snapshot.snowmobile.frame.velocity, snapshot.rider.velocity);
      RaiseCrash();
    }
  }

  // 9. material events
  if (physics) UpdateMaterialEvents();

  // 10. finish line
  if (physicsWrapper && !laps.hasCrossedFinishLine) CheckFinishLine(deltaTime);

  // 11, 12.
  if (physicsWrapper) physics->UpdateMaterial();
  UpdateSnapshot();
  // Must follow UpdateSnapshot: the position is taken from the new snapshot's centre of mass.
  PlaceTrackEventsCollider();
  if (physics && graphics) {
    const Snowmobile& sled = *physics->snowmobile;
    JumpStanceInputs in;
    in.isJumping = sled.isJumping;
    in.airborneTime = sled.airborneForTime;
    in.gyroLeanY = physics->gyro ? physics->gyro->currentLean.y : 0.5f;
    in.frameTime = deltaTime;
    graphics->UpdateJumpStance(in);
  }
  // Last, because it judges the landing by the snapshot just taken.
  UpdateSpeedBoost(deltaTime);
}

// Keeps a sled from rolling back from the line, and acts only on backward motion. b is the
// braking, from 0 for none to 1 for a full stop.
void Player::BrakeBeforeStartLine(float b) {
  if (!physics || physicsState.oldVelocity.x >= 0) return;
  const double a = std::clamp(1.0 - static_cast<double>(b), 0.0, 1.0);
  // In Verlet integration the speed is the gap between position and oldPosition, so shrinking the
  // gap brakes. At position 10 with oldPosition 10.4 and b 0.0625, a is 0.9375 and oldPosition
  // becomes 10.375. Only x changes, so the sled can still fall or settle.
  for (const auto& body : physics->snowmobile->physicsObjects())
    for (const auto& p : body->particles) p->oldPosition.x = p->position.x - (p->position.x - p->oldPosition.x) * a;
}

// Moves the lap count by at most one forward and one back per step, comparing world positions.
// Driving back over a line takes the lap and its time away again, so crossing it twice does not
// count twice.
void Player::DoLapLogic() {
  if (!level) return;
  const float p = level->startLinePosition() + distanceTraveled();
  if (p > level->GetNextLapLinePositionX(laps.numCompletedLaps)) {
    ++laps.numCompletedLaps;
    // Going from -1 to 0 at the start line adds no time, as 0 is not greater than the empty list's
    // size. Going from 0 to 1 stores the first lap; rolling back to 0 removes it, since one time
    // is more than 0 laps.
    if (laps.numCompletedLaps > static_cast<int32_t>(laps.lapTimes.size()) && type == Type::Local)
      laps.lapTimes.push_back(raceClockTime());
  }
  if (p < level->GetPreviousLapLinePositionX(laps.numCompletedLaps)) {
    --laps.numCompletedLaps;
    if (laps.numCompletedLaps >= 0 && static_cast<int32_t>(laps.lapTimes.size()) > laps.numCompletedLaps)
      laps.lapTimes.pop_back();
  }
}

// Puts the sled back on the track near the crash and ends the ragdolls. It needs level and
// physicsWrapper, both set by Init. Unlike Restart it leaves laps and race time alone, so a crash
// costs the time it takes.
void Player::Respawn() {
  const float crashX = physicsWrapper->snowmobile.crashPosition().x;
  float margin = 0;
  const float x = level->FindGoodRespawnPosition(crashX, margin);
  // FindGoodRespawnPosition also fills margin, the extra height for that place. With an elevation
  // of 4 and a margin of 0.5 the sled is set down at 4.7.
  const float y = level->GetCachedElevation(x) + margin + 0.2f;
  physicsWrapper->Respawn({x, y});
  SwitchRagdollsToPlaying();
  physicsState.timeSinceRespawn = 0;
  if (graphics) graphics->OnRestart();
  if (gameMode) gameMode->RestartRaceButtons();
}

// Turns surface contact into enter and leave events for the mods. All four surfaces are read under
// the front ski; ramp and ice also need the rear band on the ground, water and powder the ski.
void Player::UpdateMaterialEvents() {
  const float x = snapshot.snowmobile.frontSki.position.x + level->startLinePosition();
  const TrackMaterialProportions m = level->MaterialAt(x);
  PlayerModsEventHandler* hub = modsHub();
  // Fires only when the state changes. The flag is updated even without a mods hub, since it is
  // the participant's own state.
  auto change = [hub](bool& flag, bool now, void (PlayerModsEventHandler::*enter)(),
                      void (PlayerModsEventHandler::*leave)()) {
    if (now == flag) return;
    flag = now;
    if (hub) (hub->*(now ? enter : leave))();
  };
  change(physicsState.isBandOnRamp, m.ramp > 0 && snapshot.hasRearBandContact, &PlayerModsEventHandler::CallOnRampEnter,
         &PlayerModsEventHandler::CallOnRampLeave);
  change(physicsState.isBandOnIce, m.ice > 0 && snapshot.hasRearBandContact, &PlayerModsEventHandler::CallOnIceEnter,
         &PlayerModsEventHandler::CallOnIceLeave);
  change(physicsState.isSkisOnWater, m.water > 0 && snapshot.hasFrontSkiContact,
         &PlayerModsEventHandler::CallOnWaterEnter, &PlayerModsEventHandler::CallOnWaterLeave);
  change(physicsState.isSkisOnPowder, m.powder > 0 && snapshot.hasFrontSkiContact,
         &PlayerModsEventHandler::CallOnPowderEnter, &PlayerModsEventHandler::CallOnPowderLeave);
  // Not an edge like the four above: it is reported in each step in which the cage touches.
  if (hub && physics->snowmobile->isRollCageColliding()) hub->CallOnRollCageCollision();
}

// Runs until the line is crossed, so raceTime follows the clock and then stays at the finish time.
// The comparison is strict: a sled exactly on the line has not finished yet.
void Player::CheckFinishLine(float deltaTime) {
  const float d = distanceTraveled();
  const float finish = level->finishLinePosition();
  laps.hasCrossedFinishLine = d > finish;
  laps.raceTime = raceClockTime();
  if (!laps.hasCrossedFinishLine) return;
  // The time of the moment within the step at which the line was reached. Kept as it always
  // was: the bracketing snapshots are one step old, so every stored time carries the same
  // one-step lag, and ghosts and highscores compare like with like.
  const float moved = d - laps.distanceTraveledLastTick;
  // The test keeps a sled that did not move from dividing by zero. For a finish at 1000, moving
  // from 999.5 to 1000.5 in a 0.02 step, half the step lies past the line and 0.01 is taken off.
  if (moved > std::numeric_limits<float>::denorm_min())
    laps.raceTime -= (1.0f - (finish - laps.distanceTraveledLastTick) / moved) * deltaTime;
  physicsState.canRespawnAfterCrash = false;
  if (gameMode) gameMode->OnCrossedFinishLine(*this);
  // From the next input step on, ReadInput replaces the player's throttle with the brake, which
  // brings the sled to a stop.
  if (gameCore) gameCore->allowPlayerToThrottle = false;
  if (physics) physics->engine->throttling = false;
  BrakeAfterFinishLine();
}

void Player::BrakeAfterFinishLine() {
  if (physics) physics->brakes->rearBrakeAmount = physicsState.rearBrakeAmount;
}

void Player::AddTrackEventsCollider() {
  // The layer is named on first need (the scene's names may have been reset since).
  int layer = engine::LayerMask::NameToLayer(NitroPickup::pickupLayerName);
  // Takes the first unnamed layer from 8 to 31 if the name is not known yet. If all of them have
  // names, the collider goes to layer 0.
  for (int i = 8; layer < 0 && i < 32; ++i)
    if (engine::LayerMask::LayerToName(i).empty()) {
      engine::LayerMask::SetLayerName(i, NitroPickup::pickupLayerName);
      layer = i;
    }
  if (layer < 0) layer = 0;
  auto object = engine::GameObject::Create("TrackEvents");
  object->layer = layer;
  object->transform().SetParent(&gameObject().transform(), false);
  auto* box = object->AddComponent<engine::BoxCollider>();
  // A trigger, so ray casts against the scene never meet it; about the sled's size.
  box->isTrigger = true;
  box->Set({0, 0, 0}, {2.4f, 1.6f, 1.0f});
  object->AddComponent<PlayerTrackMarkerTrigger>()->Initialize(this);
  trackEvents_ = &object->transform();
  PlaceTrackEventsCollider();
}

// Places it in world space, overriding the offset from the parent. During a crash centerOfMass()
// is the ragdoll rider's, so the collider follows the thrown rider.
void Player::PlaceTrackEventsCollider() {
  if (trackEvents_) trackEvents_->SetPosition(centerOfMass());
}

void Player::UpdateSnapshot() {
  // Must come before the new snapshot is made, as it saves the distance of the old one.
  // CheckFinishLine needs two different distances; taken afterwards, both would be the same and
  // the time within the step would be lost.
  laps.distanceTraveledLastTick = distanceTraveled();
  if (physicsWrapper) {
    physicsWrapper->MakeSnapshot(level->startLinePosition(), snapshot, ModVisuals());
  }
  // Both records get the same clock value, so the nitro state can be matched to its snapshot in
  // the recording.
  snapshot.timestamp = inputState.nitroSnapshot.timestamp = raceClockTime();
  snapshot.lap = laps.numCompletedLaps;
  snapshot.hasCrossedFinishLine = laps.hasCrossedFinishLine;
  if (physics) {
    snapshot.isCrashing = physics->snowmobile->isCrashing;
  }
}

// Raises the landing bonus on a good touchdown, lets it run down and tells the mods when a boost
// begins and ends.
void Player::UpdateSpeedBoost(float deltaTime) {
  // A bonus time of 0 or less turns the boost off, and also keeps the division below from failing.
  if (!physics || physics->lean2DFlatLandingBonusTime <= 0) return;
  Snowmobile& sled = *physics->snowmobile;
  // The window covers the first 0.1 s on the ground, so several steps can judge one landing; the
  // maximum below keeps the best of them and a later, weaker step cannot lower it.
  if (!sled.isAirborne && sled.lastJumpTime > 0.5 && sled.groundedForTime < 0.1 && speedBoostSettings && level) {
    const float i = std::max(GetImpactSpeedSledSkiTowardsTrack(snapshot, *level),
                             GetImpactSpeedSledBandTowardsTrack(snapshot, *level));
    const float s = snapshot.frameSpeed();
    const auto& wheels = sled.rearBand->wheels;
    // The share of rear wheels touching the ground: 3 of 4 gives 0.75. Without wheels or a
    // collision object it is 0.
    const float c =
        wheels.empty() || !sled.rearBandCollision
            ? 0.0f
            : static_cast<float>(sled.rearBandCollision->wheelsInContact()) / static_cast<float>(wheels.size());
    sled.landingBonusAmount =
        std::max(sled.landingBonusAmount, static_cast<double>(speedBoostSettings->Evaluate(i, s, c)));
  }
  // A bonus of 1 lasts lean2DFlatLandingBonusTime seconds: with a time of 2 and a 0.02 step, 0.01
  // is lost per step. It never drops below zero.
  sled.landingBonusAmount = std::max(0.0, sled.landingBonusAmount - deltaTime / physics->lean2DFlatLandingBonusTime);
  PlayerModsEventHandler* hub = modsHub();
  // The boost counts as active only while the rear band touches the ground. A hop ends it for the
  // mods, and landing with bonus left starts it again.
  if (!physicsState.isSpeedboosting && sled.landingBonusAmount > 0 && snapshot.hasRearBandContact) {
    if (hub) hub->CallSpeedBoostEnter();
    physicsState.isSpeedboosting = true;
  } else if (physicsState.isSpeedboosting && (sled.landingBonusAmount <= 0 || !snapshot.hasRearBandContact)) {
    if (hub) hub->CallSpeedBoostLeave();
    physicsState.isSpeedboosting = false;
  }
}

// The end of each step for all kinds of participant. It records the snapshot, watches landings for
// the boost text and finally feeds graphics and effects, so all of them see the same state.
void Player::CommonTail(float deltaTime) {
  // A finalized recording takes no more snapshots, though the participant may go on moving.
  if (recording && !recording->isFinalized) {
    recording->Record(snapshot, inputState.nitroSnapshot, raceClockTime());
    if (physics) physics->ResetInterpolationFlag();
  }
  if (gameMode && gameMode->isCurrentParticipant(*this) && level) {
    gameMode->ResetParticipantCommentators();
    // The impact speed is taken in the first step of contact and held until the band lifts, so the
    // boost check below can still use it some steps after touchdown.
    if (snapshot.hasRearBandContact && !physicsState.hasContactRear) {
      physicsState.hasContactRear = true;
      physicsState.impactSpeedRear = GetImpactSpeedSledBandTowardsTrack(snapshot, *level);
    } else if (!snapshot.hasRearBandContact) {
      physicsState.hasContactRear = false;
      physicsState.impactSpeedRear = 0;
    }
    if (snapshot.hasFrontSkiContact && !physicsState.hasContactFront) {
      physicsState.hasContactFront = true;
      physicsState.impactSpeedFront = GetImpactSpeedSledSkiTowardsTrack(snapshot, *level);
    } else if (!snapshot.hasFrontSkiContact) {
      physicsState.hasContactFront = false;
      physicsState.impactSpeedFront = 0;
    }
    const float comX = snapshot.centerOfMass.x;
    // Looks for a jump in the bonus within one step: from 0.2 to 0.6 with a bias of 0.3 qualifies,
    // the slow decay does not. The text also needs a soft landing, dry ground, a running race,
    // more than 10 units driven and an expired cooldown.
    if (snapshot.landingBonusAmount > physicsState.landingBonusAmount + speedBoostFlankBias &&
        !laps.hasCrossedFinishLine && raceStarted() && comX > 10 && physicsState.speedBoostCooldown < 0 &&
        std::max(physicsState.impactSpeedRear, physicsState.impactSpeedFront) < showUnderImpactSpeedThreshold &&
        level->MaterialAt(comX + level->startLinePosition()).water == 0) {
      physicsState.speedBoostCooldown = speedBoostCooldownMax;
      gameMode->PlaySpeedBoostText(centerOfMass());
    }
    // Updated whether or not a text was shown, so the next comparison is again with the step just
    // before.
    physicsState.landingBonusAmount = snapshot.landingBonusAmount;
    physicsState.speedBoostCooldown -= deltaTime;
  }
  if (graphics) graphics->UpdateGraphics(snapshot);
  if (sledEffects) FeedSledEffects();
}

// Translates the snapshot into the effects' inputs. Snapshot x values count from the start line,
// while the effects work in world coordinates, so start is added to each position.
void Player::FeedSledEffects() {
  const float start = level ? level->startLinePosition() : 0.0f;
  // Tried again in each step until the trail is loaded, provided there is a sled of the current
  // tier.
  if (!sledEffects->loadedCustomTrail)
    if (const Equipment::Bike* bike = equipment.FindBike(equipment.bikeTier)) {
      const auto& settings = PlayerData().settings.data;
      sledEffects->SetEquipment(bike->totalStats(), bike->equippedTrailId, settings.disableTrailsToggle,
                                settings.onlyNormalTrailsToggle);
    }
  SledParticleInputs& in = sledEffects->inputs;
  // The direction from the hub into the ground, opposite to the normal, in degrees. Flat ground,
  // also assumed without a track, has the normal (0, 1) and gives -90.
  auto contactAngle = [this](float x) {
    const engine::Vector2 n = level ? level->GetNormal(x) : engine::Vector2{0, 1};
    return std::atan2(-n.y, -n.x) * 180.0f / 3.14159265f;
  };
  const auto& s = snapshot.snowmobile;
  in.frontSkiHubPosition = {s.frontSki.position.x + start, s.frontSki.position.y};
  in.rearBandHubPosition = {s.rearBand.rearWheelPosition.x + start, s.rearBand.rearWheelPosition.y};
  in.frontSkiContactAngle = contactAngle(in.frontSkiHubPosition.x);
  in.rearBandContactAngle = contactAngle(in.rearBandHubPosition.x);
  in.hasFrontSkiContact = snapshot.hasFrontSkiContact;
  in.hasRearBandContact = snapshot.hasRearBandContact;
  // Scaled so that a speed of 35 is 1; 17.5 gives 0.5, and faster sleds go above 1.
  in.speed = snapshot.frameSpeed() / 35.0f;
  in.isThrottling = snapshot.input.throttle;
  in.isCrashing = snapshot.isCrashing || physicsState.isRagdolling;
  in.airBorneForTime = snapshot.airborneForTime;
  in.isBurningNitro = inputState.isBurningNitro;
  in.isReplayBehindClosedGate = type == Type::Replay && !views_->audio.audioIsGateOpen();
  in.isProtagonist = isProtagonist();
  in.landingBonusAmount = snapshot.landingBonusAmount;
  // Both bursts take the snow's colour where the drawn sled stands (its frame), as it lands.
  const float sledX = s.frame.position.x + start;
  // A landing is the first step with contact, found by comparing with the flag kept from the
  // previous step. The flags are therefore updated only after both checks.
  if (level && snapshot.hasRearBandContact && !looks.effectsRearContact)
    sledEffects->OnLanding(true, GetImpactSpeedSledBandTowardsTrack(snapshot, *level), sledX);
  if (level && snapshot.hasFrontSkiContact && !looks.effectsFrontContact)
    sledEffects->OnLanding(false, GetImpactSpeedSledSkiTowardsTrack(snapshot, *level), sledX);
  looks.effectsRearContact = snapshot.hasRearBandContact;
  looks.effectsFrontContact = snapshot.hasFrontSkiContact;
}

// ---------------------------------------------------------------- crashes

void Player::SwitchPlayingToRagdolls(engine::Vector2 sledVelocity, engine::Vector2 riderVelocity) {
  // Counted for the player's own run before the finish. Callers switch only if no ragdoll is
  // playing yet, so one crash is counted once.
  if (isPlayersOwnRun() && !laps.hasCrossedFinishLine) ++PlayerData().stats.data.crashes;
  physicsState.isRagdolling = true;
  physicsState.timeSinceCrash = 0;
  if (graphics) graphics->SetVisible(false);
  if (ragdollRider) {
    ragdollRider->gameObject().SetActive(true);
    // The pose is finished before the rig is copied, and the copy is made before the throw, so the
    // ragdoll starts from the pose that was on screen.
    if (graphics) graphics->FinishPose();
    if (graphics && graphics->pelvis()) ragdollRider->CopyRig(*graphics->pelvis());
    // A simulated rider is thrown with the motion of its physics body. A replay has no physics and
    // uses the velocity in its snapshot.
    if (physics && physics->snowmobile && physics->snowmobile->rider) {
      ragdollRider->ThrowRider(*physics->snowmobile->rider);
    } else {
      ragdollRider->ThrowRider(engine::Vector3(riderVelocity.x, riderVelocity.y, 0));
    }
  }
  if (ragdollSled) {
    ragdollSled->gameObject().SetActive(true);
    if (graphics && graphics->sledRoot) ragdollSled->CopyRig(*graphics->sledRoot);
    ragdollSled->ThrowBike(engine::Vector3(sledVelocity.x, sledVelocity.y, 0));
  }
  if (ragdollRollCage) ragdollRollCage->Throw(engine::Vector3(sledVelocity.x, sledVelocity.y, 0));
}

// Undoes SwitchPlayingToRagdolls for graphics, rider and sled. The roll cage is not touched here;
// the mods put it back through resetRollCageRagdoll. Restart calls this with no crash running too,
// so it must not rely on one.
void Player::SwitchRagdollsToPlaying() {
  if (graphics) graphics->SetVisible(true);
  if (ragdollRider) ragdollRider->gameObject().SetActive(false);
  if (ragdollSled) {
    ragdollSled->gameObject().SetActive(false);
    ragdollSled->Exit();
  }
  physicsState.isRagdolling = false;
}

void Player::RaiseCrash() {
  if (onCrash) onCrash();
  if (PlayerModsEventHandler* hub = modsHub()) hub->CallOnCrash();
}

PlayerModsEventHandler* Player::modsHub() const { return gameMode ? gameMode->participantModsHub() : nullptr; }

// Refills one struct owned by the views on each call, so the returned pointer shows the values of
// the latest call. Null means that there are no mods.
const SnowmobileModVisuals* Player::ModVisuals() {
  if (!playerMods) return nullptr;
  views_->modVisuals.skiModVisualActive = playerMods->isSkiVisualsActive();
  views_->modVisuals.trackModVisualActive = playerMods->isTrackVisualsActive();
  views_->modVisuals.frameModVisualActive = playerMods->isFrameVisualsActive();
  return &views_->modVisuals;
}

// Also false without any computer rider, since a dynamic_cast of null gives null.
bool Player::hasNeuralAI() const { return dynamic_cast<const NeuralAI*>(playerAI) != nullptr; }

bool Player::Views::AIView::isGameCoreLoaded() const { return player_.gameCore && player_.gameCore->isLoaded; }

// ---------------------------------------------------------------- per frame

void Player::Tick() {
  if (isDestroyed) return;
  if (gameMode) gameMode->TickParticipantInput();
}

// The way a replay's state comes in. Laps and finish are taken from the snapshot too, because
// DoLapLogic and CheckFinishLine run only for local participants.
void Player::SetSnapshot(const PlayerSnapshot& s) {
  snapshot.Copy(s);
  laps.numCompletedLaps = s.lap;
  laps.hasCrossedFinishLine = s.hasCrossedFinishLine;
}

void Player::OnFinishLineCrossed() {
  if (gameMode) gameMode->OnCrossedFinishLine(*this);
}

// ---------------------------------------------------------------- queries

float Player::distanceTraveled() const {
  // Whichever end is further ahead counts, so a sled that has turned over still finishes with its
  // leading part. Measured from the start line and negative behind it.
  return std::max(snapshot.snowmobile.frontSki.position.x, snapshot.snowmobile.rearBand.rearWheelPosition.x);
}

// Follows the ragdoll during a crash, since the drawn rider is hidden then. With neither available
// it returns the origin.
engine::Vector3 Player::riderPosition() const {
  if (physicsState.isRagdolling && ragdollRider && ragdollRider->pelvis) return ragdollRider->pelvis->position();
  return graphics && graphics->pelvis() ? graphics->pelvis()->position() : engine::Vector3{};
}

engine::Vector3 Player::bikePosition() const {
  if (physicsState.isRagdolling && ragdollSled && ragdollSled->root) return ragdollSled->root->position();
  return graphics && graphics->sledRoot ? graphics->sledRoot->position() : engine::Vector3{};
}

engine::Vector3 Player::centerOfMass() const {
  if (physicsState.isRagdolling && ragdollRider) return ragdollRider->centerOfMass();
  // The snapshot counts from the start line, so it is added back to get a world position; the
  // ragdoll's above is used as it is.
  const float start = level ? level->startLinePosition() : 0.0f;
  return {snapshot.centerOfMass.x + start, snapshot.centerOfMass.y,
          graphics ? graphics->transform().position().z : 0.0f};
}

bool Player::hasStopped() const {
  // The snapshot's sled does not show where a thrown rider is going, so a crash counts as stopped.
  if (physicsState.isRagdolling) return true;
  const engine::Vector2 v = snapshot.snowmobile.frame.velocity;
  // The limit holds for each axis alone: (0.7, 0.7) counts as stopped although its length is about
  // 0.99.
  return std::abs(v.x) < 0.8f && std::abs(v.y) < 0.8f;
}

engine::Vector3 Player::torsoPosition() const {
  // This and the next two positions exist only with physics and throw for a replay, so callers
  // must know which kind they ask.
  if (!physicsWrapper) throw std::logic_error("not implemented");
  const engine::Vector2 p = physicsWrapper->snowmobile.rider.torso.translation();
  return {p.x, p.y, 0};
}

engine::Vector3 Player::frontWheelPosition() const {
  if (!physicsWrapper) throw std::logic_error("not implemented");
  const engine::Vector2 p = physicsWrapper->snowmobile.frontSki.center.position();
  return {p.x, p.y, 0};
}

engine::Vector3 Player::rearBandPosition() const {
  if (!physicsWrapper) throw std::logic_error("not implemented");
  const engine::Vector2 p = physicsWrapper->snowmobile.rearBand.rearWheel.position();
  return {p.x, p.y, 0};
}

float Player::bikeAngle() const {
  if (type != Type::Local || !physics) throw std::logic_error("not implemented");
  return static_cast<float>(physics->gyro->bikeAngle);
}

// The x values stay relative to the start line, as in the snapshot.
MissionSnapshot Player::missionSnapshot() const {
  MissionSnapshot m;
  m.hasFrontSkiContact = snapshot.hasFrontSkiContact;
  m.hasRearBandContact = snapshot.hasRearBandContact;
  m.frontSkiX = snapshot.snowmobile.frontSki.position.x;
  m.rearWheelX = snapshot.snowmobile.rearBand.rearWheelPosition.x;
  m.rearFrontWheelX = snapshot.snowmobile.rearBand.frontWheelPosition.x;
  return m;
}

bool Player::hasMissionSled() const { return physics && physics->snowmobile; }

MissionSled Player::missionSled() const {
  // Without physics a default record is returned; hasMissionSled() tells that case from a sled
  // standing still.
  if (!hasMissionSled()) return {};
  const Snowmobile& s = *physics->snowmobile;
  return {s.isAirborne, s.isFrontSkiInAir, s.isRearBandInAir, s.frontSkiInAirForTime, s.rearBandInAirForTime};
}

int32_t Player::leaning() const { return physics && physics->gyro ? static_cast<int32_t>(physics->gyro->leaning) : 0; }

// The remaining bonus scaled by the greatest bonus and the mods' factor: 0.5 * 0.4 * 2 gives 0.4.
// FixedTickLocal hands it to the next physics step.
float Player::landingBonusMultiplier() const {
  if (!physics) return 0;
  return static_cast<float>(physics->snowmobile->landingBonusAmount * physics->lean2DFlatLandingMaxBonus *
                            physics->lean2DFlatLandingBonusModsMultiplierViaLandingBoost);
}

bool Player::isShown() const { return graphics && graphics->gameObject().activeSelf(); }

void Player::isShown(bool value) {
  if (graphics) graphics->gameObject().SetActive(value);
}

// Speed along the normal into the ground: a velocity of (3, -4) on flat ground gives 4, and a ski
// moving away gives a negative value. The snapshot's x needs the start line added to find the
// right normal.
float Player::GetImpactSpeedSledSkiTowardsTrack(const PlayerSnapshot& s, const RaceTrack& level) {
  const auto& ski = s.snowmobile.frontSki;
  return IntoGround(ski.velocity, level.GetNormal(level.startLinePosition() + ski.position.x));
}

// The band's two ends can lie on different slopes, so each is measured against its own normal and
// the harder impact counts.
float Player::GetImpactSpeedSledBandTowardsTrack(const PlayerSnapshot& s, const RaceTrack& level) {
  const auto& band = s.snowmobile.rearBand;
  const float start = level.startLinePosition();
  return std::max(IntoGround(band.frontWheelVelocity, level.GetNormal(start + band.frontWheelPosition.x)),
                  IntoGround(band.rearWheelVelocity, level.GetNormal(start + band.rearWheelPosition.x)));
}

// ---------------------------------------------------------------- what the sounds read

bool Player::Views::AudioView::audioIsGateOpen() const {
  // A built starting line knows its gate best. Without one, the gate counts as open once the race
  // has started, and as closed without a race core.
  const Level* built = player_.level ? player_.level->level() : nullptr;
  if (built && built->startingLine) return built->startingLine->isOpen();
  return player_.gameCore && player_.gameCore->hasRaceStarted;
}

std::optional<ZarnNet::Glimra::UserData::EngineTypeAudio> Player::Views::AudioView::audioEngineType() const {
  const auto* bike = player_.equipment.FindBike(player_.equipment.bikeTier);
  if (!bike) return std::nullopt;
  return bike->engineTypeAudio;
}

float Player::Views::AudioView::audioImpactSpeed(bool frontSki) const {
  if (!player_.level) return 0.0f;
  return frontSki ? GetImpactSpeedSledSkiTowardsTrack(player_.snapshot, *player_.level)
                  : GetImpactSpeedSledBandTowardsTrack(player_.snapshot, *player_.level);
}

TrackMaterialProportions Player::Views::AudioView::audioMaterialAt(float x) const {
  return player_.level ? player_.level->MaterialAt(x) : TrackMaterialProportions{};
}

float Player::Views::AudioView::audioStartLinePosition() const {
  return player_.level ? player_.level->startLinePosition() : 0.0f;
}

// Returns a world position either way: the physics footrest as it is, or for a replay the
// snapshot's frame with the start line added.
float Player::Views::AudioView::audioFootrestX() const {
  if (player_.physicsWrapper) return player_.physicsWrapper->snowmobile.frame.footrest.position().x;
  return player_.snapshot.snowmobile.frame.position.x + audioStartLinePosition();
}
