#include "race/participant/Player.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/physics2d/Physics.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/SharedRandom.h"
#include "garage/RiderGearManager.h"
#include "garage/SledEquipment.h"
#include "garage/mods/ModTypes.h"
#include "level/builder/Level.h"
#include "level/effects/NitroPickup.h"
#include "net/GlobalSettings.h"
#include "race/core/PlayerInput.h"
#include "race/core/GameCore.h"
#include "race/core/GameMode.h"
#include "race/core/PausePopup.h"
#include "race/core/RaceButtons.h"
#include "race/core/hud/HUD.h"
#include "race/ai/NeuralAI.h"
#include "race/mods/PlayerModVisual.h"
#include "race/mods/PlayerModsEventHandler.h"
#include "race/presentation/graphics/effects/SledEffects.h"
#include "userdata/UserDataManager.h"

namespace {

using Equipment = ZarnNet::Glimra::UserData::Equipment;

std::shared_ptr<const SledContent>& TemplateSlot() {
  static std::shared_ptr<const SledContent> content;
  return content;
}

std::optional<nlohmann::ordered_json> EquipmentJson(const Equipment& e) {
  ZarnothUtils::Json j;
  ZarnNet::Glimra::UserData::to_json(j, e);
  return j;
}

BikePartAttributes AttributesOf(const Equipment::Bike& b) {
  return BikePartAttributes{b.speed / 1000.0, b.acceleration / 1000.0, b.traction / 1000.0, b.weight / 1000.0, b.handling / 1000.0};
}

bool HasRollCage(const Equipment& e) { return e.mods.frameMod == static_cast<int32_t>(ModKinds::FrameMod::RollCage); }

// The speed into the ground of a point moving with v over ground whose normal is n.
float IntoGround(engine::Vector2 v, engine::Vector2 n) { return -(v.x * n.x + v.y * n.y); }

}  // namespace

// ---------------------------------------------------------------- templates and creation

const SledContent& Player::playerPhysicsTemplate() {
  auto& slot = TemplateSlot();
  if (!slot) {
    const auto dir = std::filesystem::path(engine::Application::ContentPath()) / "Player";
    slot = std::make_shared<const SledContent>(SledContent::Load(dir));
  }
  return *slot;
}

void Player::SetPlayerPhysicsTemplate(std::shared_ptr<const SledContent> content) { TemplateSlot() = std::move(content); }

Player* Player::CreateWithParts(Type kind, const Equipment& equipment, bool withPhysics) {
  Player* p = Create<Player>(nullptr);
  p->type = kind;
  engine::GameObject* root = &p->gameObject();
  engine::Transform* parent = &root->transform();
  // The parts come from their templates; a template nobody registered leaves its part out.
  p->graphics = engine::Resources::Instantiate<PlayerGraphics>("Player/PlayerGraphics", parent);
  if (withPhysics) {
    const SledContent& content = playerPhysicsTemplate();
    p->physics = Create<PlayerPhysics>(root);
    p->physics->playerPhysicsSettings = content.playerPhysicsSettings;
    p->physics->trackMaterials = content.trackMaterials;
  }
  p->ragdollRider = engine::Resources::Instantiate<RagdollRider>("Player/RagdollRider", parent);
  p->ragdollSled = engine::Resources::Instantiate<RagdollSled>("Player/RagdollSled", parent);
  if (HasRollCage(equipment)) p->ragdollRollCage = engine::Resources::Instantiate<RagdollRollCage>("Player/RagdollRollCage", parent);
  for (PlayerCrashDetection* d : root->GetComponentsInChildren<PlayerCrashDetection>(true))
    d->player.setAnimatorBool = [p](const std::string& name, bool value) { p->animatorBools[name] = value; };
  return p;
}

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

Player* Player::InstantiateLocalPlayer(Tessolt::Deferred<> deferred, const Equipment& equipment, const RaceTrack& level,
                                       bool shouldRecordReplay, bool shouldForceDefaultBike,
                                       const PlayerGravity::GravitySettings& gravitySettings, GameMode* mode) {
  Player* p = CreateWithParts(Type::Local, equipment, true);
  if (const auto& saved = UserDataManager::teams.data; saved.isInTeam()) {
    ZarnNet::API::Keltrin::Team t;
    t.teamId = saved.teamId.str();
    t.teamName = saved.teamName.str();
    t.teamLogo = saved.teamLogo.str();
    t.teamLogoBackground = saved.teamLogoBackground.str();
    t.teamIconColor = saved.teamLogoColor.str();
    t.teamBackgroundColor = saved.teamLogoBackgroundColor.str();
    p->team = std::move(t);
  }
  p->playerGravity = std::make_unique<PlayerGravity>();
  p->playerMods = PlayerModsManager::Instantiate(&p->gameObject().transform());
  if (mode) p->gameMode = mode;
  p->Init(level, equipment, shouldRecordReplay, Type::Local);
  p->playerGravity->Init(p->physics, gravitySettings);
  ModsGameMode* modsMode = mode ? mode : GameMode::current;
  if (p->playerMods) p->playerMods->Init(&p->modsView, &equipment.mods, p->physics, modsMode);
  Equipment used = equipment;
  const int target = level.targetSnowmobileTier();
  const Equipment::Bike* current = equipment.FindBike(equipment.bikeTier);
  if (shouldForceDefaultBike && (!current || equipment.bikeTier != target)) {
    used.bikeTier = target;
    used.bikes[target] = BikeTools::CreateRandom(target, BikePartRarity::Common, BikePartRarity::Common, false, -1);
  }
  // The player's own sled burns the saved tank and takes the track's nitro pickups.
  if (p->physics)
    p->physics->participant.burnNitro = [](double seconds) {
      UserDataManager::nitro.data.BurnNitro(static_cast<float>(seconds));
    };
  p->AddTrackEventsCollider();
  p->FinishCreation(std::move(deferred), used);
  return p;
}

Player* Player::InstantiateDummyPlayer(Tessolt::Deferred<> deferred, const Equipment& equipment, const RaceTrack& level,
                                       bool shouldRecordReplay) {
  Player* p = CreateWithParts(Type::Local, equipment, true);
  p->Init(level, equipment, shouldRecordReplay, Type::Local);
  p->FinishCreation(std::move(deferred), equipment);
  return p;
}

Player* Player::InstantiateReplay(Tessolt::Deferred<> deferred, const RaceTrack& level, ReplayRef run, bool randomizeEquipment) {
  Equipment equipment;
  bool hasHeaderEquipment = false;
  if (run && run->header.equipment) {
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
    const auto sets = RiderGearManager::GetAllRiderGearFallbackSets();
    if (!sets.empty()) {
      RiderTools::SetFromRiderGearSet(equipment.rider, *sets[static_cast<size_t>(ZarnothUtils::SharedRandom::Range(0, static_cast<int>(sets.size())))]);
    } else {
      RiderTools::SetRandomSingleColor(equipment.rider, ZarnothUtils::SharedRandom::Range(1, 9999), nullptr, nullptr);
    }
  }
  if (randomizeEquipment || !equipment.hasValidBike()) {
    const int tier = hasHeaderEquipment ? equipment.bikeTier : 1;
    equipment.bikeTier = tier;
    equipment.bikes[tier] = BikeTools::CreateRandom(tier, BikePartRarity::Common, BikePartRarity::Common, false, -1);
  }
  p->FinishCreation(std::move(deferred), equipment);
  return p;
}

void Player::CameraView::HideNameTag() {
  if (player_.graphics && player_.graphics->nickCanvas) player_.graphics->nickCanvas->Hide(0);
}

void Player::CameraView::ShowNameTagBriefly(bool isLocal, bool remainVisible) {
  if (player_.gameMode) player_.gameMode->ShowNameTagBriefly(player_, isLocal, remainVisible);
}

void Player::Init(const RaceTrack& track, const Equipment& eq, bool shouldRecordReplay, Type kind) {
  level = &track;
  type = kind;
  if (Level* built = track.level()) gameObject().transform().SetParent(&built->gameObject().transform(), false);
  if (type == Type::Local) username = ZarnNet::GlobalSettings::playerUsername();
  if (physics) {
    const bool rollCage = HasRollCage(eq);
    const Equipment::Bike* bike = eq.FindBike(eq.bikeTier);
    const bool holeshot = bike && bike->holeshotDevice;
    physics->Init(track, playerPhysicsTemplate().rig, holeshot, rollCage);
    if (!physicsWrapper) physicsWrapper = std::make_unique<PhysicsScaleWrapper>(*physics);
    rearBrakeAmount = physics->brakes->rearBrakeAmount;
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
      if (RaceCamera* camera = gameMode ? gameMode->raceCamera() : nullptr; camera && camera->cameraShake)
        camera->cameraShake->DoCameraShake(strength);
    };
    hooks.skiMod = static_cast<ModKinds::SkiMod>(eq.mods.skiMod);
    hooks.trackMod = static_cast<ModKinds::TrackMod>(eq.mods.trackMod);
    hooks.frameMod = static_cast<ModKinds::FrameMod>(eq.mods.frameMod);
    graphics->Init(track.level(), nullptr, std::move(hooks));
  }
  if (Level* built = track.level(); built && graphics && !sledEffects)
    sledEffects = SledEffects::AttachToSled(gameObject(), *built, static_cast<uint32_t>(m_startIndex) * 977u + 17u);
  if (playerAI) playerAI->Init(&aiView, track.level());
  Restart(false);
  InitRagdolls(track);
  // The ragdolls throw snow where they hit the ground, tinted by the snow there.
  if (Level* built = track.level(); built && sledEffects && ragdollRider && !ragdollRider->riderParticles) {
    if (TrackParticles* snow = SledEffects::AttachRagdollSnow(gameObject(), *built, static_cast<uint32_t>(m_startIndex) * 977u + 29u)) {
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

void Player::FillViews(const RaceTrack& track) {
  ragdollView.type = static_cast<int>(type);
  ragdollView.startLane = m_startIndex;
  ragdollView.snapshot = &snapshot;
  ragdollView.sledGraphics = graphics ? graphics->sledRoot : nullptr;
  // The cage leaves from the sled's pose, on which its shown bar lies.
  ragdollView.rollCageVisual = nullptr;

  modsView.sceneObject = engine::Handle<engine::Object>(&gameObject());
  modsView.snapshot = &snapshot;
  modsView.gameMode = gameMode;
  modsView.startLinePosition = track.startLinePosition();
  const RaceTrack* t = &track;
  modsView.cachedTopSurfaceLevel = [t](float x) {
    const auto water = t->MaterialAt(x).water > 0 ? t->WaterSurfaceAt(x) : std::nullopt;
    return water ? *water : t->GetCachedElevation(x);
  };
  modsView.getPlayerModVisual = [this](PlayerModVisualKind kind) -> PlayerModVisual* {
    SledGraphics* sled = graphics ? graphics->snowmobileGraphicsLooks : nullptr;
    if (!sled) return nullptr;
    switch (kind) {
      case PlayerModVisualKind::Skis: return sled->GetPlayerModVisual<PlayerModVisualSkis>();
      case PlayerModVisualKind::Track: return sled->GetPlayerModVisual<PlayerModVisualTrack>();
      case PlayerModVisualKind::RollCage: return sled->GetPlayerModVisual<PlayerModVisualRollCage>();
    }
    return nullptr;
  };
  modsView.shakeCamera = [this](float) { CameraShake(); };
  modsView.resetRollCageRagdoll = [this] {
    if (ragdollRollCage) ragdollRollCage->Reset();
  };
  modsView.throwRollCageRagdoll = [this](engine::Vector2 v) {
    if (ragdollRollCage) ragdollRollCage->Throw({v.x, v.y, 0});
  };
  modsView.clearGraphicsCollision = [this] {
    if (graphics) graphics->SetIsCollided(false);
  };
  modsView.refreshNitroGauge = [this] {
    if (gameMode && gameMode->raceButtons) gameMode->raceButtons->UpdateNitroDisplay(true);
  };
}

void Player::InitRagdolls(const RaceTrack& track) {
  // A test track has no level: the ragdolls ask the track itself (which outlives the race).
  if (Level* built = track.level()) RagdollGround::EnsureChain(*built);
  const auto ground = track.level() ? RagdollGround::For(*track.level())
                                    : RagdollGround::For(std::shared_ptr<const SledTrack>(std::shared_ptr<void>(), &track));
  auto initInactive = [](engine::Component* part, const auto& init) {
    if (!part) return;
    part->gameObject().SetActive(true);
    init();
    part->gameObject().SetActive(false);
  };
  initInactive(ragdollRider, [&] { ragdollRider->Init(ground); });
  initInactive(ragdollSled, [&] { ragdollSled->Init(ground, ragdollView); });
  initInactive(ragdollRollCage, [&] { ragdollRollCage->Init(ragdollView); });
}

Tessolt::Promise<> Player::SetEquipment(const Equipment& eq) {
  auto takeAttributes = [this] {
    if (!physics) return;
    const Equipment::Bike* bike = equipment.FindBike(equipment.bikeTier);
    physics->SetEquipment(bike ? AttributesOf(*bike) : BikePartAttributes{});
  };
  if (&eq == &equipment) {
    // The looks already show this equipment: only the stats are taken again.
    if (equipment.FindBike(equipment.bikeTier)) BikeTools::ReCalculateStats(equipment.currentBike());
    takeAttributes();
    return Tessolt::PromiseFactory::StartNew(engine::Handle<engine::Component>(this), [] {});
  }
  if (graphics && !graphics->isVisible()) Restart(false);
  equipment = Equipment(eq, Equipment::CopySetting::OnlyEquipped);
  if (equipment.FindBike(equipment.bikeTier)) BikeTools::ReCalculateStats(equipment.currentBike());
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
    Equipment next = equipment;
    next.bikeTier = other.bikeTier;
    next.bikes[other.bikeTier] = other.currentBike();
    SetEquipment(next);
  }
}

void Player::Destroy() {
  isDestroyed = true;
  engine::Destroy(&gameObject());
}

void Player::OnDestroy() {
  isDestroyed = true;
  Audio::RemovePlayer(&audioView);
  if (gameCore) {
    auto& list = gameCore->players;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  if (gameMode) {
    if (RaceCamera* camera = gameMode->raceCamera()) camera->Untrack(&cameraTarget);
    auto& list = gameMode->players;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (gameMode->currentPlayer() == this) gameMode->currentPlayer(nullptr);
  }
  gameCore = nullptr;
  gameMode = nullptr;
}

void Player::UpdateLevel(const RaceTrack& track) {
  level = &track;
  if (physics) physics->UpdateLevel(track);
}

// ---------------------------------------------------------------- restart and start

void Player::Restart(bool inFrontOfStartLine) {
  PlayerGravity::ResetToBaseGravity();
  if (physics && physics->snowmobile) physics->snowmobile->gravity(VerletPhysics::Vector2d(0, PlayerGravity::Base_Gravity));
  if (playerGravity) playerGravity->finalGravity = PlayerGravity::Base_Gravity;
  const float start = level ? level->startLinePosition() : 0.0f;
  const float x = start + (inFrontOfStartLine ? anchorOffset : -anchorOffset);
  const float y = level ? level->GetCachedElevation(x) : 0.0f;
  // Also without ragdolls: a drowning marks the participant as crashed all the same.
  if (ragdollRider || isRagdolling) SwitchRagdollsToPlaying();
  numCompletedLaps = -1;
  raceTime = 0;
  lapTimes.clear();
  if (type == Type::Local && gameCore) gameCore->allowPlayerInput = true;
  if (physics) {
    physics->ResetInterpolationFlag();
    physics->gyro->useNoobGyro = false;
    physics->brakes->rearBrakeAmount = rearBrakeAmount;
    Snowmobile& s = *physics->snowmobile;
    if (s.frontSkiCollision) s.frontSkiCollision->isActive(true);
    if (s.rearBandCollision) s.rearBandCollision->isActive(true);
    if (s.endgateCollision) s.endgateCollision->isActive(true);
  }
  if (recording) recording->Restart(0);
  hasCrossedFinish = false;
  if (graphics) graphics->OnRestart();
  timeSinceRespawn = 0;
  canRespawnAfterCrash = true;
  if (physicsWrapper) {
    // The respawn settles free of the gate's pins: left where the last placing put them, they
    // would hold the settling sled there, and every restart would lift the ski's pin once more.
    // The gate pins the new place after this.
    Snowmobile& s = *physics->snowmobile;
    // Nor does the last input held steer the settling brakes.
    physics->brakes->isThrottling = physics->brakes->isSoftBraking = false;
    const bool pinned = s.startConstraintsEnabled();
    s.SetStartConstraintsEnabledState(false);
    physicsWrapper->Restart({x, y});
    s.SetStartConstraintsEnabledState(pinned);
    physicsWrapper->MakeSnapshot(start, snapshot, ModVisuals());
  }
  if (physics) physics->snowmobile->landingBonusAmount = 0;
}

void Player::SetUpForDeterministicStart() {
  if (!physics || !physicsWrapper || !level) return;
  const float x = level->startLinePosition() - anchorOffset;
  physicsWrapper->Restart({x, level->GetCachedElevation(x)});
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
VerletPhysics::Vector2d Player::rearBandCenter() const {
  return physics ? physics->snowmobile->rearBand->centerParticle()->position : VerletPhysics::Vector2d();
}
VerletPhysics::Vector2d Player::frontSkiCenter() const {
  return physics ? physics->snowmobile->frontSki->center->position : VerletPhysics::Vector2d();
}

// ---------------------------------------------------------------- the fixed step

bool Player::raceStarted() const { return gameCore && gameCore->hasRaceStarted; }
bool Player::allowPlayerInput() const { return !gameCore || gameCore->allowPlayerInput; }
bool Player::allowPlayerToThrottle() const { return !gameCore || gameCore->allowPlayerToThrottle; }
float Player::raceClockTime() const { return gameCore ? gameCore->raceClock.pausableTime : 0.0f; }

GameInput* Player::GetGameInput() { return gameMode ? &gameMode->gameInput : nullptr; }

std::optional<TrackMarkerInput> Player::GetTrackMarkerInput() {
  const GameInput* input = GetGameInput();
  if (!input) return std::nullopt;
  return TrackMarkerInput{input->brake(), input->leanLeft(), input->leanRight()};
}

void Player::CameraShake() {
  if (RaceCamera* camera = gameMode ? gameMode->raceCamera() : nullptr; camera && camera->cameraShake)
    camera->cameraShake->DoCameraShake(crashCameraShakeSeconds);
}

engine::Routine Player::NoOxygen() {
  if (HUDGame* racing = HUD::hasInstance() && HUD::instance().isShowingGame() ? HUD::instance().existingGame() : nullptr)
    racing->ShowMidScreenText("No Oxygen!", 1, 2);
  co_await engine::WaitForSeconds{1.0f};
  if (physics) physics->snowmobile->Crash();
  co_await engine::NextFrame{};
  tooHighCrashRunning = false;
}

void Player::CrashIfTooHigh() {
  if (!physics || isRagdolling || tooHighCrashRunning) return;
  if (physics->snowmobile->centerOfMass().y <= tooHighCenterOfMass) return;
  tooHighCrashRunning = true;
  StartRoutine(NoOxygen());
}

void Player::FixedTick(float deltaTime) {
  if (isDestroyed) return;
  CrashIfTooHigh();
  if (type != Type::Local) {
    if (replay) replay->FixedTick(deltaTime);
    if (isRagdolling && !snapshot.isCrashing) {
      SwitchRagdollsToPlaying();
    } else if (!isRagdolling && snapshot.isCrashing) {
      SwitchPlayingToRagdolls(snapshot.snowmobile.frame.velocity, snapshot.rider.velocity);
      if (physics) CameraShake();
    }
    CommonTail(deltaTime);
    return;
  }
  FixedTickLocal(deltaTime);
  CommonTail(deltaTime);
}

void Player::ReadInput(float deltaTime) {
  GameInput* input = GetGameInput();
  RaceButtonHandler* panel = gameMode ? gameMode->raceButtons : nullptr;
  if (panel) panel->UpdateNitroDisplay(false);
  if (input) input->ClearRaceButtons();
  if (!allowPlayerInput()) return;
  if (input) {
    if (panel) panel->UpdateInput();
    if (gameMode->playerInput) input->UpdateControllerInput(*gameMode->playerInput);
    if (gameMode->harnessInput) gameMode->harnessInput(*input);
  }
  if (physics) {
    PhysicsInput in;
    if (playerAI) {
      in = playerAI->HandleInput().WithLeanFromFlags();
    } else if (input) {
      in.throttle = input->throttle();
      in.brake = input->brake();
      in.leanLeft = input->leanLeft();
      in.leanRight = input->leanRight();
      in.leanUp = input->leanUp();
      in.leanDown = input->leanDown();
      in.whip = input->whip();
      in.go = input->go();
      in.nitro = input->nitro();
      in.lean = input->Lean();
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
    PlayerGravity::GravityTrickData totals;
    if (gameMode && gameMode->trickDetector) {
      const TrickDetector::GravityTrickData t = gameMode->trickDetector->GetGravityTrickData();
      totals = {t.totalBackflips, t.totalFrontflips, t.totalWhips, t.totalAirTime, t.totalWheelieTime, t.totalNosieTime};
    }
    playerGravity->UpdateGravity(deltaTime, totals);
    if (HUDGame* racing = HUD::hasInstance() && HUD::instance().isShowingGame() ? HUD::instance().existingGame() : nullptr;
        racing && playerGravity->currentSettings)
      racing->SetGravity(playerGravity->finalGravity / PlayerGravity::Base_Gravity,
                         static_cast<float>(playerGravity->currentSettings->minGravityAllowed),
                         static_cast<float>(playerGravity->currentSettings->maxGravityAllowed));
  }
  if (playerMods) playerMods->UpdateMods(deltaTime);
  nitroSnapshot.isBurningNitro = input && input->nitro() && physics && !physics->snowmobile->isRearBandInAir;
}

void Player::FixedTickLocal(float deltaTime) {
  // 1. input
  ReadInput(deltaTime);

  // 2. braking behind the start line (the snapshot is the previous step's)
  const float skiX = snapshot.snowmobile.frontSki.position.x;
  if (skiX < -5) {
    const float p = (skiX + 70) / 65;
    const float f = p < 0 ? 1.0f : 1.0f - std::min(p, 1.0f);
    BrakeBeforeStartLine(f * f * f * f);
  }

  // 3. physics
  bool broken = false;
  if (physics && !isRagdolling) {
    physics->participant.hasGameInput = gameMode != nullptr;
    GameInput* input = GetGameInput();
    // The race's input is the player's: a computer rider never presses its nitro.
    physics->participant.nitroInput = !playerAI && input && input->nitro();
    physics->participant.nitroSpeedMultiplier = UserDataManager::nitro.data.nitroSpeedMultiplier;
    physics->participant.landingBonusMultiplier = landingBonusMultiplier();
    physics->UpdatePhysics(deltaTime);
    isBurningNitro = physics->participant.isBurningNitro;
    if (physics->participant.didUseNitro) {
      PlayerInput::didUseNitro = true;
      physics->participant.didUseNitro = false;
    }
    broken = physics->snowmobile->isBroken();
  }

  // 4, 5. laps, respawn timer, last velocity
  DoLapLogic();
  timeSinceRespawn += deltaTime;
  oldVelocity = snapshot.snowmobile.frame.velocity;

  if (physics) {
    Snowmobile& sled = *physics->snowmobile;
    // 6. crash detection
    const bool hit = graphics && graphics->isCollided() && !sled.isRollCageEnabled();
    if ((broken || hit) && !sled.isCrashing) sled.Crash();
    // 7. crash handling
    if (sled.isCrashing) {
      if (graphics) graphics->SetIsCollided(false);
      if (raceStarted()) {
        bool mayRespawn = true;
        if (!isRagdolling) {
          if (ragdollRider && ragdollSled) {
            SwitchPlayingToRagdolls(snapshot.snowmobile.frame.velocity, snapshot.rider.velocity);
            CameraShake();
            RaiseCrash();
          }
          mayRespawn = isRagdolling;
        }
        if (mayRespawn) {
          const bool staysCrashed = hasNeuralAI();
          if (!staysCrashed && timeSinceCrash > timeCrashToRespawn && canRespawnAfterCrash) {
            Respawn();
          } else {
            timeSinceCrash += deltaTime;
          }
        }
      }
    }
  }

  // 8. drowning
  if (physicsWrapper && !isRagdolling && raceStarted()) {
    const engine::Vector2 shoulder = physicsWrapper->snowmobile.rider.shoulder.position();
    const auto water = level->WaterSurfaceAt(shoulder.x);
    if (level->MaterialAt(shoulder.x).water > 0 && water && *water - shoulder.y > drowningDepth) {
      physics->snowmobile->Crash();
      canRespawnAfterCrash = true;
      if (graphics) graphics->SetIsCollided(false);
      SwitchPlayingToRagdolls(snapshot.snowmobile.frame.velocity, snapshot.rider.velocity);
      RaiseCrash();
    }
  }

  // 9. material events
  if (physics) UpdateMaterialEvents();

  // 10. finish line
  if (physicsWrapper && !hasCrossedFinish) CheckFinishLine(deltaTime);

  // 11, 12.
  if (physicsWrapper) physics->UpdateMaterial();
  UpdateSnapshot();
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
  UpdateSpeedBoost(deltaTime);
}

void Player::BrakeBeforeStartLine(float b) {
  if (!physics || oldVelocity.x >= 0) return;
  const double a = std::clamp(1.0 - static_cast<double>(b), 0.0, 1.0);
  for (const auto& body : physics->snowmobile->physicsObjects())
    for (const auto& p : body->particles) p->oldPosition.x = p->position.x - (p->position.x - p->oldPosition.x) * a;
}

void Player::DoLapLogic() {
  if (!level) return;
  const float p = level->startLinePosition() + distanceTraveled();
  if (p > level->GetNextLapLinePositionX(numCompletedLaps)) {
    ++numCompletedLaps;
    if (numCompletedLaps > static_cast<int32_t>(lapTimes.size()) && type == Type::Local) lapTimes.push_back(raceClockTime());
  }
  if (p < level->GetPreviousLapLinePositionX(numCompletedLaps)) {
    --numCompletedLaps;
    if (numCompletedLaps >= 0 && static_cast<int32_t>(lapTimes.size()) > numCompletedLaps) lapTimes.pop_back();
  }
}

void Player::Respawn() {
  const float crashX = physicsWrapper->snowmobile.crashPosition().x;
  float margin = 0;
  const float x = level->FindGoodRespawnPosition(crashX, margin);
  const float y = level->GetCachedElevation(x) + margin + 0.2f;
  physicsWrapper->Respawn({x, y});
  SwitchRagdollsToPlaying();
  timeSinceRespawn = 0;
  if (graphics) graphics->OnRestart();
  if (gameMode && gameMode->raceButtons) gameMode->raceButtons->OnRestart();
}

void Player::UpdateMaterialEvents() {
  const float x = snapshot.snowmobile.frontSki.position.x + level->startLinePosition();
  const TrackMaterialProportions m = level->MaterialAt(x);
  PlayerModsEventHandler* hub = modsHub();
  auto change = [hub](bool& flag, bool now, void (PlayerModsEventHandler::*enter)(), void (PlayerModsEventHandler::*leave)()) {
    if (now == flag) return;
    flag = now;
    if (hub) (hub->*(now ? enter : leave))();
  };
  change(isBandOnRamp, m.ramp > 0 && snapshot.hasRearBandContact, &PlayerModsEventHandler::CallOnRampEnter,
         &PlayerModsEventHandler::CallOnRampLeave);
  change(isBandOnIce, m.ice > 0 && snapshot.hasRearBandContact, &PlayerModsEventHandler::CallOnIceEnter,
         &PlayerModsEventHandler::CallOnIceLeave);
  change(isSkisOnWater, m.water > 0 && snapshot.hasFrontSkiContact, &PlayerModsEventHandler::CallOnWaterEnter,
         &PlayerModsEventHandler::CallOnWaterLeave);
  change(isSkisOnPowder, m.powder > 0 && snapshot.hasFrontSkiContact, &PlayerModsEventHandler::CallOnPowderEnter,
         &PlayerModsEventHandler::CallOnPowderLeave);
  if (hub && physics->snowmobile->isRollCageColliding()) hub->CallOnRollCageCollision();
}

void Player::CheckFinishLine(float deltaTime) {
  const float d = distanceTraveled();
  const float finish = level->finishLinePosition();
  hasCrossedFinish = d > finish;
  raceTime = raceClockTime();
  if (!hasCrossedFinish) return;
  // The time of the moment within the step at which the line was reached. Kept as it always
  // was: the bracketing snapshots are one step old, so every stored time carries the same
  // one-step lag, and ghosts and highscores compare like with like.
  const float moved = d - distanceTraveledLastTick;
  if (moved > std::numeric_limits<float>::denorm_min())
    raceTime -= (1.0f - (finish - distanceTraveledLastTick) / moved) * deltaTime;
  canRespawnAfterCrash = false;
  if (gameMode) gameMode->OnCrossedFinishLine(*this);
  if (gameCore) gameCore->allowPlayerToThrottle = false;
  if (physics) physics->engine->throttling = false;
  BrakeAfterFinishLine();
}

void Player::BrakeAfterFinishLine() {
  if (physics) physics->brakes->rearBrakeAmount = rearBrakeAmount;
}

void Player::AddTrackEventsCollider() {
  // The layer is named on first need (the scene's names may have been reset since).
  int layer = engine::LayerMask::NameToLayer(NitroPickup::pickupLayerName);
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

void Player::PlaceTrackEventsCollider() {
  if (trackEvents_) trackEvents_->SetPosition(centerOfMass());
}

void Player::UpdateSnapshot() {
  distanceTraveledLastTick = distanceTraveled();
  if (physicsWrapper) {
    physicsWrapper->MakeSnapshot(level->startLinePosition(), snapshot, ModVisuals());
  }
  snapshot.timestamp = nitroSnapshot.timestamp = raceClockTime();
  snapshot.lap = numCompletedLaps;
  snapshot.hasCrossedFinishLine = hasCrossedFinish;
  if (physics) {
    snapshot.isCrashing = physics->snowmobile->isCrashing;
  }
}

void Player::UpdateSpeedBoost(float deltaTime) {
  if (!physics || physics->lean2DFlatLandingBonusTime <= 0) return;
  Snowmobile& sled = *physics->snowmobile;
  if (!sled.isAirborne && sled.lastJumpTime > 0.5 && sled.groundedForTime < 0.1 && speedBoostSettings && level) {
    const float i = std::max(GetImpactSpeedSledSkiTowardsTrack(snapshot, *level), GetImpactSpeedSledBandTowardsTrack(snapshot, *level));
    const float s = snapshot.frameSpeed();
    const auto& wheels = sled.rearBand->wheels;
    const float c = wheels.empty() || !sled.rearBandCollision
                        ? 0.0f
                        : static_cast<float>(sled.rearBandCollision->wheelsInContact()) / static_cast<float>(wheels.size());
    sled.landingBonusAmount = std::max(sled.landingBonusAmount, static_cast<double>(speedBoostSettings->Evaluate(i, s, c)));
  }
  sled.landingBonusAmount = std::max(0.0, sled.landingBonusAmount - deltaTime / physics->lean2DFlatLandingBonusTime);
  PlayerModsEventHandler* hub = modsHub();
  if (!isSpeedboosting && sled.landingBonusAmount > 0 && snapshot.hasRearBandContact) {
    if (hub) hub->CallSpeedBoostEnter();
    isSpeedboosting = true;
  } else if (isSpeedboosting && (sled.landingBonusAmount <= 0 || !snapshot.hasRearBandContact)) {
    if (hub) hub->CallSpeedBoostLeave();
    isSpeedboosting = false;
  }
}

void Player::CommonTail(float deltaTime) {
  if (recording && !recording->isFinalized) {
    recording->Record(snapshot, nitroSnapshot, raceClockTime());
    if (physics) physics->ResetInterpolationFlag();
  }
  if (gameMode && gameMode->currentPlayer() == this && level) {
    // Read without making the root: a race nobody shows has none.
    HUD* hud = HUD::hasInstance() ? &HUD::instance() : nullptr;
    if (HUDGame* racing = hud ? hud->existingGame() : nullptr; racing && racing->commentatorText)
      racing->commentatorText->ResetAnimationTrigger();
    if (HUDSpectator* spectator = hud ? hud->existingSpectator() : nullptr; spectator && spectator->commentatorText)
      spectator->commentatorText->ResetAnimationTrigger();
    if (snapshot.hasRearBandContact && !hasContactRear) {
      hasContactRear = true;
      impactSpeedRear = GetImpactSpeedSledBandTowardsTrack(snapshot, *level);
    } else if (!snapshot.hasRearBandContact) {
      hasContactRear = false;
      impactSpeedRear = 0;
    }
    if (snapshot.hasFrontSkiContact && !hasContactFront) {
      hasContactFront = true;
      impactSpeedFront = GetImpactSpeedSledSkiTowardsTrack(snapshot, *level);
    } else if (!snapshot.hasFrontSkiContact) {
      hasContactFront = false;
      impactSpeedFront = 0;
    }
    const float comX = snapshot.centerOfMass.x;
    if (snapshot.landingBonusAmount > landingBonusAmount + speedBoostFlankBias && !hasCrossedFinish && raceStarted() && comX > 10 &&
        speedBoostCooldown < 0 && std::max(impactSpeedRear, impactSpeedFront) < showUnderImpactSpeedThreshold &&
        level->MaterialAt(comX + level->startLinePosition()).water == 0) {
      speedBoostCooldown = speedBoostCooldownMax;
      const engine::Camera* view = nullptr;
      if (RaceCamera* camera = gameMode->raceCamera()) view = camera->camera();
      HUDGameCommentatorText* commentator = nullptr;
      if (hud && hud->isShowingGame()) commentator = hud->existingGame()->commentatorText;
      else if (hud && hud->isShowingSpectator()) commentator = hud->existingSpectator()->commentatorText;
      if (commentator) commentator->PlaySpeedBoostText(centerOfMass(), view);
    }
    landingBonusAmount = snapshot.landingBonusAmount;
    speedBoostCooldown -= deltaTime;
  }
  if (graphics) graphics->UpdateGraphics(snapshot);
  if (sledEffects) FeedSledEffects();
}

void Player::FeedSledEffects() {
  const float start = level ? level->startLinePosition() : 0.0f;
  if (!sledEffects->loadedCustomTrail)
    if (const Equipment::Bike* bike = equipment.FindBike(equipment.bikeTier)) {
      const auto& settings = UserDataManager::settings.data;
      sledEffects->SetEquipment(bike->totalStats(), bike->equippedTrailId, settings.disableTrailsToggle,
                                settings.onlyNormalTrailsToggle);
    }
  SledParticleInputs& in = sledEffects->inputs;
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
  in.speed = snapshot.frameSpeed() / 35.0f;
  in.isThrottling = snapshot.input.throttle;
  in.isCrashing = snapshot.isCrashing || isRagdolling;
  in.airBorneForTime = snapshot.airborneForTime;
  in.isBurningNitro = isBurningNitro;
  in.isReplayBehindClosedGate = type == Type::Replay && !audioView.audioIsGateOpen();
  in.isProtagonist = isProtagonist();
  in.landingBonusAmount = snapshot.landingBonusAmount;
  // Both bursts take the snow's colour where the drawn sled stands (its frame), as it lands.
  const float sledX = s.frame.position.x + start;
  if (level && snapshot.hasRearBandContact && !effectsRearContact_)
    sledEffects->OnLanding(true, GetImpactSpeedSledBandTowardsTrack(snapshot, *level), sledX);
  if (level && snapshot.hasFrontSkiContact && !effectsFrontContact_)
    sledEffects->OnLanding(false, GetImpactSpeedSledSkiTowardsTrack(snapshot, *level), sledX);
  effectsRearContact_ = snapshot.hasRearBandContact;
  effectsFrontContact_ = snapshot.hasFrontSkiContact;
}

// ---------------------------------------------------------------- crashes

void Player::SwitchPlayingToRagdolls(engine::Vector2 sledVelocity, engine::Vector2 riderVelocity) {
  if (isPlayersOwnRun() && !hasCrossedFinish) ++UserDataManager::stats.data.crashes;
  isRagdolling = true;
  timeSinceCrash = 0;
  if (graphics) graphics->SetVisible(false);
  if (ragdollRider) {
    ragdollRider->gameObject().SetActive(true);
    if (graphics) graphics->FinishPose();
    if (graphics && graphics->pelvis()) ragdollRider->CopyRig(*graphics->pelvis());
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

void Player::SwitchRagdollsToPlaying() {
  if (graphics) graphics->SetVisible(true);
  if (ragdollRider) ragdollRider->gameObject().SetActive(false);
  if (ragdollSled) {
    ragdollSled->gameObject().SetActive(false);
    ragdollSled->Exit();
  }
  isRagdolling = false;
}

void Player::RaiseCrash() {
  if (onCrash) onCrash();
  if (PlayerModsEventHandler* hub = modsHub()) hub->CallOnCrash();
}

PlayerModsEventHandler* Player::modsHub() const { return gameMode ? gameMode->modsHub.get() : nullptr; }

const SnowmobileModVisuals* Player::ModVisuals() {
  if (!playerMods) return nullptr;
  modVisuals_.skiModVisualActive = playerMods->isSkiVisualsActive();
  modVisuals_.trackModVisualActive = playerMods->isTrackVisualsActive();
  modVisuals_.frameModVisualActive = playerMods->isFrameVisualsActive();
  return &modVisuals_;
}

bool Player::hasNeuralAI() const { return dynamic_cast<const NeuralAI*>(playerAI) != nullptr; }

bool Player::AIView::isGameCoreLoaded() const { return player_.gameCore && player_.gameCore->isLoaded; }

// ---------------------------------------------------------------- per frame

void Player::Tick() {
  if (isDestroyed) return;
  GameInput* input = GetGameInput();
  if (!input) return;
  if (input->isResuming()) {
    input->SetIsResuming(false);
  } else if (input->isWaitingForInputToResume()) {
    if (gameMode->raceButtons) gameMode->raceButtons->UpdateInput();
    // A key or pad control of the race ends the wait as a race button's touch does; without it a
    // keyboard race stayed frozen after the pause popup or the rewind.
    if (input->isWaitingForInputToResume() && gameMode->playerInput && gameMode->playerInput->AnyRaceControlPressed())
      input->Unpause();
  }
}

void Player::SetSnapshot(const PlayerSnapshot& s) {
  snapshot.Copy(s);
  numCompletedLaps = s.lap;
  hasCrossedFinish = s.hasCrossedFinishLine;
}

void Player::OnFinishLineCrossed() {
  if (gameMode) gameMode->OnCrossedFinishLine(*this);
}

// ---------------------------------------------------------------- queries

float Player::distanceTraveled() const {
  return std::max(snapshot.snowmobile.frontSki.position.x, snapshot.snowmobile.rearBand.rearWheelPosition.x);
}

engine::Vector3 Player::riderPosition() const {
  if (isRagdolling && ragdollRider && ragdollRider->pelvis) return ragdollRider->pelvis->position();
  return graphics && graphics->pelvis() ? graphics->pelvis()->position() : engine::Vector3{};
}

engine::Vector3 Player::bikePosition() const {
  if (isRagdolling && ragdollSled && ragdollSled->root) return ragdollSled->root->position();
  return graphics && graphics->sledRoot ? graphics->sledRoot->position() : engine::Vector3{};
}

engine::Vector3 Player::centerOfMass() const {
  if (isRagdolling && ragdollRider) return ragdollRider->centerOfMass();
  const float start = level ? level->startLinePosition() : 0.0f;
  return {snapshot.centerOfMass.x + start, snapshot.centerOfMass.y, graphics ? graphics->transform().position().z : 0.0f};
}

bool Player::hasStopped() const {
  if (isRagdolling) return true;
  const engine::Vector2 v = snapshot.snowmobile.frame.velocity;
  return std::abs(v.x) < 0.8f && std::abs(v.y) < 0.8f;
}

engine::Vector3 Player::torsoPosition() const {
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

float Player::landingBonusMultiplier() const {
  if (!physics) return 0;
  return static_cast<float>(physics->snowmobile->landingBonusAmount * physics->lean2DFlatLandingMaxBonus *
                            physics->lean2DFlatLandingBonusModsMultiplierViaLandingBoost);
}

bool Player::isShown() const { return graphics && graphics->gameObject().activeSelf(); }

void Player::isShown(bool value) {
  if (graphics) graphics->gameObject().SetActive(value);
}

float Player::GetImpactSpeedSledSkiTowardsTrack(const PlayerSnapshot& s, const RaceTrack& level) {
  const auto& ski = s.snowmobile.frontSki;
  return IntoGround(ski.velocity, level.GetNormal(level.startLinePosition() + ski.position.x));
}

float Player::GetImpactSpeedSledBandTowardsTrack(const PlayerSnapshot& s, const RaceTrack& level) {
  const auto& band = s.snowmobile.rearBand;
  const float start = level.startLinePosition();
  return std::max(IntoGround(band.frontWheelVelocity, level.GetNormal(start + band.frontWheelPosition.x)),
                  IntoGround(band.rearWheelVelocity, level.GetNormal(start + band.rearWheelPosition.x)));
}

// ---------------------------------------------------------------- what the sounds read

bool Player::AudioView::audioIsGateOpen() const {
  const Level* built = player_.level ? player_.level->level() : nullptr;
  if (built && built->startingLine) return built->startingLine->isOpen();
  return player_.gameCore && player_.gameCore->hasRaceStarted;
}

std::optional<ZarnNet::Glimra::UserData::EngineTypeAudio> Player::AudioView::audioEngineType() const {
  const auto* bike = player_.equipment.FindBike(player_.equipment.bikeTier);
  if (!bike) return std::nullopt;
  return bike->engineTypeAudio;
}

float Player::AudioView::audioImpactSpeed(bool frontSki) const {
  if (!player_.level) return 0.0f;
  return frontSki ? GetImpactSpeedSledSkiTowardsTrack(player_.snapshot, *player_.level)
                  : GetImpactSpeedSledBandTowardsTrack(player_.snapshot, *player_.level);
}

TrackMaterialProportions Player::AudioView::audioMaterialAt(float x) const {
  return player_.level ? player_.level->MaterialAt(x) : TrackMaterialProportions{};
}

float Player::AudioView::audioStartLinePosition() const { return player_.level ? player_.level->startLinePosition() : 0.0f; }

float Player::AudioView::audioFootrestX() const {
  if (player_.physicsWrapper) return player_.physicsWrapper->snowmobile.frame.footrest.position().x;
  return player_.snapshot.snowmobile.frame.position.x + audioStartLinePosition();
}
