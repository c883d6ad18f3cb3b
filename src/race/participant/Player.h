#pragma once
// One participant of a race: the player's own sled, a ghost driven by a recorded run, or a
// computer rider. It owns the sled's physics front end and its scene-scale view, the graphics,
// the ragdolls used after a crash, the trick gravity, the mods manager, an optional computer
// rider, the ghost's replay driver and the recording of the run. The race core steps it once
// per fixed step (after the race clock) and once per frame; everything it shows or reports is
// read from its snapshot, which the fixed step refills and never replaces. Its parts read it
// through views it fills (ragdolls, mods, computer rider, race camera), never through Player.
// It reaches the race only through the mode's ParticipantRace and the core's RaceCoreState, so
// it needs nothing of the race core; its state between steps is in the records of
// PlayerRecords.h.
//
// Positions are scene units; snapshot x is measured from the start line, level queries take
// absolute x.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Math.h"
#include "foundation/promise/Promise.h"
#include "level/builder/StartGateParticipant.h"
#include "level/effects/PlayerTrackMarkerTrigger.h"
#include "progression/missions/MissionPlayer.h"
#include "race/participant/PlayerRecords.h"
#include "race/replay/GhostParticipant.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/sled/PlayerGravity.h"
#include "userdata/sections/Equipment.h"

namespace engine {
class Routine;
class Transform;
}  // namespace engine
namespace ZarnNet::API::Keltrin {
struct Team;
}  // namespace ZarnNet::API::Keltrin
class AIPlayer;
class AudioParticipant;
class BikeParticlesController;
class ParticipantRace;
class PhysicsScaleWrapper;
class PlayerAI;
class PlayerGraphics;
class PlayerModsEventHandler;
class PlayerModsManager;
class PlayerPhysics;
class PlayerReplay;
class RaceCameraTarget;
class RaceTrack;
class RagdollRider;
class RagdollRollCage;
class RagdollSled;
class Replay;
struct SpeedBoostSettings;
struct ParticipantInput;
struct RaceCoreState;
struct SledContent;
struct SnowmobileModVisuals;
using ReplayRef = std::shared_ptr<Replay>;

class Player : public engine::Component,
               public StartGateParticipant,
               public GhostParticipant,
               public TrackMarkerRider,
               public MissionPlayer {
 public:
  using Equipment = ZarnNet::Glimra::UserData::Equipment;
  using Team = ZarnNet::API::Keltrin::Team;
  enum class Type : int32_t { Local = 0, Replay = 1 };

  static constexpr float anchorOffset = 3.4f;
  static constexpr float timeCrashToRespawn = 1.0f;
  static constexpr float crashCameraShakeSeconds = 0.5f;
  static constexpr float speedBoostFlankBias = 0.25f;
  static constexpr float showUnderImpactSpeedThreshold = 13.0f;
  static constexpr float speedBoostCooldownMax = 2.0f;
  // Physics-world height of the centre of mass above which a sled runs out of air.
  static constexpr double tooHighCenterOfMass = 40000;
  // Water above the shoulder that drowns the rider.
  static constexpr float drowningDepth = 0.3f;

  // The designer data behind "Player/PlayerPhysics": read once from the content folder's
  // Player/ on first use and kept (RaceState). Tests may set it first.
  static const SledContent& playerPhysicsTemplate();

  Player();
  ~Player() override;

  // ---- kind and links
  Type type = Type::Local;
  // The race core's state and the mode, while the participant belongs to a race.
  RaceCoreState* gameCore = nullptr;
  ParticipantRace* gameMode = nullptr;
  const RaceTrack* level = nullptr;
  int32_t m_startIndex = 0;
  std::string username, userId;
  Equipment equipment;
  // The player's team, from the saved team record, when the player is in one.
  std::unique_ptr<Team> team;
  bool isDestroyed = false, hasFinishedLoading = false;

  // ---- owned components (each may be absent)
  PlayerGraphics* graphics = nullptr;
  PlayerPhysics* physics = nullptr;
  std::unique_ptr<PhysicsScaleWrapper> physicsWrapper;
  RagdollRider* ragdollRider = nullptr;
  RagdollSled* ragdollSled = nullptr;
  RagdollRollCage* ragdollRollCage = nullptr;
  std::unique_ptr<PlayerGravity> playerGravity;
  PlayerModsManager* playerMods = nullptr;
  PlayerAI* playerAI = nullptr;
  // The sled's snow, landing bursts and nitro; fed from the snapshot every fixed step.
  BikeParticlesController* sledEffects = nullptr;
  std::unique_ptr<PlayerReplay> replay;
  const SpeedBoostSettings* speedBoostSettings = nullptr;

  // What the computer rider, the race camera and the sounds read of this participant.
  AIPlayer& aiView();
  RaceCameraTarget& cameraTarget();
  AudioParticipant& audioView();

  // ---- state, by what reads it
  PlayerInputState inputState;
  PlayerPhysicsState physicsState;
  PlayerLaps laps;
  PlayerLooksState looks;

  // ---- snapshots
  PlayerSnapshot snapshot;
  ReplayRef recording;
  std::function<void()> onCrash;
  // The game mode's mods hub; none outside a race.
  PlayerModsEventHandler* modsHub() const;

  // ---- creation (each resolves `deferred` once the equipment has been applied)
  static Player* InstantiateLocalPlayer(Tessolt::Deferred<> deferred, const Equipment& equipment,
                                        const RaceTrack& level, bool shouldRecordReplay, bool shouldForceDefaultBike,
                                        const PlayerGravity::GravitySettings& gravitySettings,
                                        ParticipantRace* mode = nullptr);
  static Player* InstantiateDummyPlayer(Tessolt::Deferred<> deferred, const Equipment& equipment,
                                        const RaceTrack& level, bool shouldRecordReplay);
  template <class T>
  static Player* InstantiateAI(Tessolt::Deferred<> deferred, const Equipment& equipment, const RaceTrack& level) {
    Player* p = CreateWithParts(Type::Local, equipment, true);
    p->playerAI = Create<T>(&p->gameObject());
    p->Init(level, equipment, false, Type::Local);
    p->FinishCreation(std::move(deferred), equipment);
    return p;
  }
  static Player* InstantiateReplay(Tessolt::Deferred<> deferred, const RaceTrack& level, ReplayRef replay,
                                   bool randomizeEquipment);
  // A new scene object named after T, under `parent` (none: a root), with a T component.
  template <class T>
  static T* Create(engine::GameObject* parent);

  void Init(const RaceTrack& level, const Equipment& equipment, bool shouldRecordReplay, Type type);
  Tessolt::Promise<> SetEquipment(const Equipment& equipment);
  void ReplaceReplay(ReplayRef newReplay);
  void Restart(bool inFrontOfStartLine);
  void FixedTick(float deltaTime);
  void Tick();
  void SetSnapshot(const PlayerSnapshot& s);
  void SetNitroSnapshot(const NitroEvent& e) { inputState.nitroSnapshot = e; }
  void UpdateLevel(const RaceTrack& track);
  void Destroy();
  // Leaves the core's and the mode's lists, so neither keeps a participant that is gone.
  void OnDestroy() override;
  void SwitchPlayingToRagdolls(engine::Vector2 sledVelocity, engine::Vector2 riderVelocity);
  void SwitchRagdollsToPlaying();
  void BrakeAfterFinishLine();
  // Scales the sled's backward x velocity by clamp(1 - b, 0, 1) while it rolls backwards.
  void BrakeBeforeStartLine(float b);
  static float GetImpactSpeedSledSkiTowardsTrack(const PlayerSnapshot& s, const RaceTrack& level);
  static float GetImpactSpeedSledBandTowardsTrack(const PlayerSnapshot& s, const RaceTrack& level);

  // ---- queries
  float distanceTraveled() const;
  bool isProtagonist() const { return m_startIndex == 0; }
  bool isCrashing() const { return physicsState.isRagdolling; }
  bool isRagdolling() const override { return physicsState.isRagdolling; }
  engine::Vector3 riderPosition() const override;
  engine::Vector3 bikePosition() const override;
  engine::Vector3 centerOfMass() const;
  bool hasStopped() const;
  engine::Vector3 torsoPosition() const;
  engine::Vector3 frontWheelPosition() const;
  engine::Vector3 rearBandPosition() const override;
  float bikeAngle() const override;
  float landingBonusMultiplier() const;
  bool isShown() const;
  void isShown(bool value);
  // The computer rider is a network rider, which stays crashed.
  bool hasNeuralAI() const;
  // The player's own run: a Local participant that no computer rider drives. Only such a run
  // reaches the player's statistics and missions.
  bool isPlayersOwnRun() const { return type == Type::Local && playerAI == nullptr; }
  bool finished() const { return laps.hasCrossedFinishLine; }
  float raceTime() const override { return laps.raceTime; }
  int32_t numCompletedLaps() const { return laps.numCompletedLaps; }
  float raceClockTime() const;
  // The team record as a result row keeps it.
  std::optional<Team> teamRecord() const;
  // The race's input while the participant belongs to a mode, else none.
  std::optional<ParticipantInput> raceInput() const;

  // ---- MissionPlayer
  float timeSinceRespawn() const override { return physicsState.timeSinceRespawn; }
  MissionSnapshot missionSnapshot() const override;
  bool hasMissionSled() const override;
  MissionSled missionSled() const override;
  int32_t leaning() const override;

  // ---- StartGateParticipant
  engine::GameObject& participantObject() override { return gameObject(); }
  bool hasSledPhysics() const override { return physics != nullptr; }
  bool useInput() const override { return type == Type::Local; }
  void SetStartIndex(int index) override { m_startIndex = index; }
  int startIndex() const override { return m_startIndex; }
  void RemoveStartConstraints() override;
  void SetRearBandStartConstraint(VerletPhysics::Vector2d position) override;
  void SetFrontSkiStartConstraint(VerletPhysics::Vector2d position) override;
  void SetStartConstraintsEnabledState(bool isEnabled) override;
  VerletPhysics::Vector2d rearBandCenter() const override;
  VerletPhysics::Vector2d frontSkiCenter() const override;
  void SetUpForDeterministicStart() override;

  // ---- GhostParticipant (the replay driver)
  float RacePausableTime() const override { return raceClockTime(); }
  bool hasCrossedFinishLine() const override { return laps.hasCrossedFinishLine; }
  void SetRaceTime(float time) override { laps.raceTime = time; }
  void SetHasCrossedFinishLine(bool crossed) override { laps.hasCrossedFinishLine = crossed; }
  void OnFinishLineCrossed() override;
  void SetNitroState(const NitroEvent& state) override { SetNitroSnapshot(state); }
  void SetBurningNitro(bool burning) override { inputState.isBurningNitro = burning; }
  void ApplySnapshot(const PlayerSnapshot& s) override { SetSnapshot(s); }

  // ---- TrackMarkerRider: the track markings' view of the race input
  std::optional<TrackMarkerInput> GetTrackMarkerInput() override;

 private:
  static Player* CreateWithParts(Type type, const Equipment& equipment, bool withPhysics);
  void FinishCreation(Tessolt::Deferred<> deferred, const Equipment& equipment);
  void CrashIfTooHigh();
  void FixedTickLocal(float deltaTime);
  void InitRagdolls(const RaceTrack& track);
  void FillViews(const RaceTrack& track);
  void RaiseCrash();
  const SnowmobileModVisuals* ModVisuals();
  void ReadInput(float deltaTime);
  engine::Routine NoOxygen();
  void DoLapLogic();
  void Respawn();
  void UpdateMaterialEvents();
  void CheckFinishLine(float deltaTime);
  void UpdateSnapshot();
  void UpdateSpeedBoost(float deltaTime);
  void CommonTail(float deltaTime);
  bool raceStarted() const;
  bool allowPlayerInput() const;
  bool allowPlayerToThrottle() const;
  void CameraShake();
  void FeedSledEffects();
  // The sled's collider on the "PlayerTrackEvents" layer (nitro pickups, and through its
  // PlayerTrackMarkerTrigger the track markings), the player's only; it follows the centre of
  // mass each step.
  void AddTrackEventsCollider();
  void PlaceTrackEventsCollider();
  engine::Transform* trackEvents_ = nullptr;
  // The views the parts read (ragdolls, mods, computer rider, race camera, sounds) and the mods'
  // visual flags the snapshot takes.
  struct Views;
  std::unique_ptr<Views> views_;
};

template <class T>
T* Player::Create(engine::GameObject* parent) {
  std::string name = typeid(T).name();
  auto object = engine::GameObject::Create(name);
  if (parent) object->transform().SetParent(&parent->transform(), false);
  return object->template AddComponent<T>();
}
