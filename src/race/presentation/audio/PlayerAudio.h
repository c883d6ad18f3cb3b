#pragma once
// A race participant's own sounds, made by the audio service from the template
// "Player/PlayerAudio" and stepped by it every fixed step: the engine (one of two engine sound
// sets), the landing impacts by track material, the rider's voice, the crash, and the looping
// burnout, five slides and the wind howl whose volumes follow the sled. Only the participant in
// lane 0 gets loops, impacts, voice, the engine start and the revs at the gate; every other one
// has only its engine, quieter, once the gate is open.
//
// The tuning (curves, tier speeds) is `PlayerAudioSettings`, read with the engine clip names
// from data/Player/PlayerAudio.json.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/Component.h"
#include "engine/audio/AudioSource.h"
#include "core/Curves.h"
#include "race/presentation/audio/Audio.h"

enum class VoiceActor : int32_t {
  Tavren = 0,
  Solk = 1,
  Imbar = 2,
  Veska = 3,
  Ondrel = 4,
  Pirra = 5,
  Dromek = 6,
  Quillon = 7,
  Zuvane = 8,
  Muted = 9
};
enum class DebugEngineTypeAudio : int32_t { Exhaust = 0, Mute = 1, Quorvel = 2, Force2sR = 3, Force4s = 4 };

// The lower-case name of a voice set ("dromek"); empty for Muted.
std::string VoiceActorName(VoiceActor voice);

struct PlayerAudioSettings {
  float wheelRadius = 0.345f;  // kept with the tuning; the race reads none of the four below
  float jumpThresholdEngineMedium = 0.5f, jumpThresholdEngineLong = 2.0f, jumpThresholdRiderVoiceScream = 2.0f;
  float impactSpeedThresholdStopRiderVoiceScream = 3.0f;
  float riderVoiceScreamDelay = 2.0f;
  float enginePitchUpFactor = 1.0f;
  engine::AnimationCurve enginePitchDiffAtNormalBandSpeedDiff;
  std::vector<float> normalBandSpeedAtTier;  // index tier - 1
  float enginePitchUpAtAirbourne = 0.1f;
  float enginePitchLowPass = 0.2f;
  float jumpTracjectoryGravityBias = 1.0f;
  engine::AnimationCurve impactTrackWeakVolumeAtSpeed, impactTrackStrongVolumeAtSpeed;
  engine::AnimationCurve impactMechanicsWeakVolumeAtSpeed, impactMechanicsStrongVolumeAtSpeed;
  engine::AnimationCurve impactRiderVoiceVolumeAtSpeed, crashRiderVolumeAtSpeed;
  engine::AnimationCurve skiddingVolumeAtSpeedDiff, slidingVolumeAtSpeed;
  engine::AnimationCurve howlingVolumeAtSpeed, howlingVolumeAtAirborneTime;
  engine::AnimationCurve speedBoostVolumeAtSpeedBoost;
  float opponentVolumeFactor = 0.5f;
  float localEnginePostFinishVolumeFactor = 0.25f;
  float localEngineVolumeFactor = 0.7f;

  // The normal rear band speed of a sled tier: the entry clamp(tier - 1, 0, count - 1). With no
  // entry at all it is 0, and a warning is logged once.
  float NormalBandSpeed(int tier) const;

  // Throws ZarnothUtils::FormatError naming `what` and the bad field. Absent numbers keep
  // their defaults; absent curves stay empty (silent).
  static PlayerAudioSettings FromJson(const nlohmann::json& o, const std::string& what);
};

// One engine sound set's clips (catalogue clip names) and its two hand-over curves.
struct EngineAudioClips {
  std::string startup, idle, loadLoop;
  std::vector<std::string> revStartup, accelerate, decelerate;
  engine::AnimationCurve deceleratePlayTimeAtAcceleratePlayTime, acceleratePlayTimeAtDeceleratePlayTime;
};

// The template's content: the tuning, the band speed bias and both engine sets.
struct PlayerAudioTemplate {
  PlayerAudioSettings settings;
  float bandSpeedBias = 1.0f;
  bool isJumpLenghtRiderVoiceScream = true;
  EngineAudioClips engineAudioQuorvel, engineAudio4Stroke;

  static PlayerAudioTemplate FromJson(const nlohmann::json& o, const std::string& what);
  // Reads <folder>/PlayerAudio.json; throws ZarnothUtils::IOError or FormatError.
  static PlayerAudioTemplate Load(const std::filesystem::path& folder);
};

// One engine sound set: six sources on child objects of its holder, and the state machine that
// hands the accelerate, load loop, decelerate and idle sounds over to each other.
class EngineAudio {
 public:
  enum class EngineState : int32_t {
    Void = 0,
    RevStartup = 1,
    Startup = 2,
    Idle = 3,
    Accelerate = 4,
    LoadLoop = 5,
    Decelerate = 6
  };

  EngineAudio(engine::GameObject& holder, const std::string& name, EngineAudioClips clips, uint32_t seed);

  void Init();
  void StartContinousSounds();
  void OnUnpause() { StartContinousSounds(); }
  void OnRestart();
  void StopSound();
  void StopAllSources(bool stopIdle);
  void SetVolume(float v);
  void SetPitch(float p);
  void SetPitchNormal();
  void PlayRandomRevStartup();
  void PlayStartEngine();
  void PlayIdle();
  void PlayLoadLoop();
  void PlayRandomAccelerate();
  void PlayRandomDecelerate();
  // The per-frame hand-over.
  void FrameUpdate();
  void MarkDestroyed();

  bool isIdle() const { return engineState == EngineState::Idle; }
  bool isVoid() const { return engineState == EngineState::Void; }
  bool hasBeenPlayingFewFrames() const { return hasBeenPlayingFramesCount > 4; }

  EngineState engineState = EngineState::Idle;
  float masterVolume = 1.0f;
  float accelerateProgression = 0.0f, decelerateProgression = 1.0f;
  int32_t lastAccelerateIndex = 0, lastDecelerateIndex = 0;
  int32_t hasBeenPlayingFramesCount = 0;
  bool isDestroyed = false;

  engine::audio::AudioSource* sourceRevStartup() const { return src_[0].Get(); }
  engine::audio::AudioSource* sourceStartup() const { return src_[1].Get(); }
  engine::audio::AudioSource* sourceIdle() const { return src_[2].Get(); }
  engine::audio::AudioSource* sourceAccelerate() const { return src_[3].Get(); }
  engine::audio::AudioSource* sourceLoadLoop() const { return src_[4].Get(); }
  engine::audio::AudioSource* sourceDecelerate() const { return src_[5].Get(); }
  const EngineAudioClips& clips() const { return clips_; }

 private:
  void ChangeState(EngineState s);
  int DrawIndex(int count, int32_t& last);
  static void PlaySource(engine::audio::AudioSource* s);
  EngineAudioClips clips_;
  engine::Handle<engine::audio::AudioSource> src_[6];
  std::mt19937 random_;
};

// The rider's voice set and the developer engine sound kinds (the RaceObjects record's).
struct PlayerAudioRunState {
  VoiceActor voiceActor = VoiceActor::Dromek;
  DebugEngineTypeAudio debugEngineLocal = DebugEngineTypeAudio::Exhaust;
  DebugEngineTypeAudio debugEngineReplay = DebugEngineTypeAudio::Exhaust;
};

class PlayerAudio : public PlayerSoundObject {
 public:
  static PlayerAudioRunState& run();

  // Registers the template "Player/PlayerAudio", read from <folder>/PlayerAudio.json on first
  // use. A file that cannot be read is logged once and gives objects without sounds.
  static void RegisterTemplate(const std::filesystem::path& folder);
  // A sound object made from the template's content (tests and the registered factory).
  static engine::Handle<engine::GameObject> MakeObject(std::shared_ptr<const PlayerAudioTemplate> content);
  // The voice set of the saved rider: `Dromek` for a male rider, else `Veska`.
  static void UpdateVoiceActor(bool riderIsMale);
  static Audio::PlayResult TestCurrentVoice(const std::string& soundName);
  static std::string VoicedName(const std::string& base) { return base + "_" + VoiceActorName(run().voiceActor); }

  std::shared_ptr<const PlayerAudioTemplate> content;
  std::unique_ptr<EngineAudio> engineAudioQuorvel, engineAudio4Stroke;
  EngineAudio* engine = nullptr;

  float bandSpeedBias = 1.0f;
  float lowPassPitch = 1.0f;
  bool isThrottling = false, hasContactFront = true, hasContactRear = true;
  bool isJumpLenghtRiderVoiceScream = true;
  bool isCrashed = false, hasCrossedFinishLine = false, isDelayedFinishRace = false, nitroIsActive = false;
  bool isOpponentPreDropRev = true, isEngineStarted = false, hasInitiatedEngine = false;
  float landingBonusAmount = 0;
  int32_t opponentCeasePreDropRevTimeToLive = 0;
  float timeSinceStart = 0;
  Audio::PlayResult continousBurnout, continousSlidePacked, continousSlidePowder, continousSlideIce, continousSlideRamp,
      continousSlideWater, continousHowl;

  // PlayerSoundObject
  void StartLoops(AudioParticipant& player) override { StartContinousSounds(player); }
  void Resume(AudioParticipant& player) override { OnUnpause(player); }
  void ResetForPlayer(AudioParticipant& player) override { OnRestart(player); }
  void EnterEndRace() override { OnDelayedFinishedRace(); }
  void StopEngineSources() override { StopEngineSound(); }
  void Step(float deltaTime, AudioParticipant& player, const Level* level, int place) override {
    FixedTick(deltaTime, player, level, place);
  }

  void FixedTick(float deltaTime, AudioParticipant& player, const Level* level, int place);
  void OnRestart(AudioParticipant& player);
  void OnUnpause(AudioParticipant& player);
  void OnDelayedFinishedRace() { isDelayedFinishRace = true; }
  void StartContinousSounds(AudioParticipant& player);
  void StopEngineSound();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  EngineAudio* ChooseEngine(const AudioParticipant& player) const;
  void PlayLanding(const AudioParticipant& player, const PlayerSnapshot& s, bool frontSki);
  void PlayCrash(const AudioParticipant& player, const PlayerSnapshot& s);
  void TryFlightScream();
  void UpdateLoops(const AudioParticipant& player, const PlayerSnapshot& s);
  const PlayerAudioSettings& settings() const;
  std::mt19937 random_;
};
