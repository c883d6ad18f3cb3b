#pragma once
// The game's one audio service, a scene singleton kept across scenes: one-shot sounds by name,
// the music from named playlists by kind, the player's volumes on the music, the effects mixer
// and the listener, muting, and during a race one sound object per participant, placed at its
// sled and stepped every fixed step. Its operations are static: each reaches the one instance
// (made on first use; the click sounds check `hasInstance` first and never make it).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/audio/AudioSystem.h"
#include "foundation/singleton/SceneSingleton.h"
#include "level/TrackMaterial.h"
#include "userdata/sections/Equipment.h"

namespace engine {
class GameObject;
namespace audio {
class AudioSource;
}
}  // namespace engine
class Level;
class PlayerSnapshot;
struct AudioRunState;

// What the service reads of a race participant; the participant implements it.
class AudioParticipant {
 public:
  virtual ~AudioParticipant() = default;
  // The participant's scene object: its sound object is made as a child of it.
  virtual engine::GameObject& audioParentObject() = 0;
  // The sled frame position of the participant's latest snapshot.
  virtual engine::Vector2 audioSledPosition() const = 0;
  virtual int audioRacePlace() const = 0;

  // What the participant's own sounds read (PlayerAudio.h); the defaults suit a participant
  // that has none of it.
  // The latest snapshot; none: the sound object does nothing.
  virtual const PlayerSnapshot* audioSnapshot() const { return nullptr; }
  // The start lane (0: the protagonist, whose sounds are all heard).
  virtual int audioStartIndex() const { return 0; }
  virtual bool audioIsShown() const { return true; }
  virtual bool audioIsGateOpen() const { return true; }
  virtual bool audioIsRagdolling() const { return false; }
  // The current sled's tier and engine sound; no engine type: no equipment.
  virtual int audioSledTier() const { return 1; }
  virtual std::optional<ZarnNet::Glimra::UserData::EngineTypeAudio> audioEngineType() const { return std::nullopt; }
  // The speed towards the track of the front ski (or the rear band) on the latest snapshot.
  virtual float audioImpactSpeed(bool /*frontSki*/) const { return 0.0f; }
  // The material mix at an absolute track x, and the start line's absolute x.
  virtual TrackMaterialProportions audioMaterialAt(float /*x*/) const { return {}; }
  virtual float audioStartLinePosition() const { return 0.0f; }
  // The sled frame's footrest, absolute x.
  virtual float audioFootrestX() const { return audioStartLinePosition(); }
};

// One participant's sound object (its player and engine sounds), from the template
// "Player/PlayerAudio". The service drives it; the sounds themselves live in the subclass.
class PlayerSoundObject : public engine::Component {
 public:
  virtual void StartLoops(AudioParticipant& /*player*/) {}
  virtual void Resume(AudioParticipant& /*player*/) {}
  virtual void ResetForPlayer(AudioParticipant& /*player*/) {}
  virtual void EnterEndRace() {}
  // Every engine source (idle included) stops and the engine state becomes Void.
  virtual void StopEngineSources() {}
  virtual void Step(float /*deltaTime*/, AudioParticipant& /*player*/, const Level* /*level*/, int /*place*/) {}
};

class Audio : public ZarnothUtils::SceneSingleton<Audio> {
 public:
  enum class Theme { Default = 0, Halloween = 1, Holiday = 2 };
  enum class PlayLists {
    MenuMusic = 0,
    RaceMusic = 1,
    EndRace = 2,
    MenuMusicFallback = 3,
    RaceMusicFallback = 4,
    BossMusic = 5
  };
  using PlayResult = engine::audio::PlayResult;

  // The one-shots asked of the service and not refused (muted, volume 0), the last maxKept:
  // tests and the developer harness read them.
  struct PlayedSound {
    std::string name;
    float volume = 1.0f;
  };
  static constexpr size_t maxKept = 256;
  static constexpr const char* playerAudioTemplatePath = "Player/PlayerAudio";
  static constexpr int dspBufferSize = 512;

  // This run's music themes and asset group (the RaceObjects record's).
  static AudioRunState& run();
  // The listener follows RaceServices::cameraParticipant, else the first participant added.

  // Reads and sets the mute (muting in a race stops all sound; see SetMuted).
  static bool IsMuted();
  static void SetMuted(bool muted);

  static PlayResult PlaySound(std::string_view soundName, float volumePercentage = 1.0f,
                              std::optional<float> pitch = std::nullopt, float delaySoundTime = 0.0f,
                              std::string_view variationName = {}, std::optional<double> scheduledTime = std::nullopt,
                              bool isChaining = false, bool isSingleSubscribedPlay = false);
  // Not played while the same sound was the last one played less than coolDown seconds ago.
  static PlayResult PlaySoundCoolDown(std::string_view soundName, float coolDown, float volumePercentage = 1.0f,
                                      std::optional<float> pitch = std::nullopt, float delaySoundTime = 0.0f,
                                      std::string_view variationName = {});
  static void StopSound(std::string_view soundName);
  static void PlayAudioSource(engine::audio::AudioSource& source);
  static const std::vector<PlayedSound>& playedSounds();
  static void ClearPlayedSounds();

  // Music.
  static std::string PlaylistName(PlayLists kind);
  static PlayLists KindOfPlaylist(std::string_view name);
  static PlayLists CurrentPlaylistKind();
  static void ChangeMusicPlaylist(PlayLists kind, float targetVolume, float fadeTime, bool playFirstClip,
                                  float crossfadeTime, const std::string& clipName = {});
  static void MusicFadeToVolume(float targetVolume, float fadeTime);
  static void PlayNextSong();
  static float GetCurrentPlaylistVolume();

  // Volumes (the settings section).
  static void UpdateVolumes();
  static void SetSoundEffectsVolume(float volume);
  static float GetSoundEffectsVolume();
  static float GetMasterVolume();
  static float AttenuationToVolume01(float decibels);
  static float Volume01ToAttenuation(float volume);
  static void SetDspBufferSize(int size);

  // The race.
  static void OnEnterRace(Level* level);
  static void OnLeaveRace();
  static void OnRestartRace();
  static void OnPause();
  static void OnUnpause(AudioParticipant* player);
  static void OnDelayedEndRace();
  static void AddPlayer(AudioParticipant* player);
  static void RemovePlayer(AudioParticipant* player);
  static void FixedTick(float deltaTime);
  static bool isIngame();
  static PlayerSoundObject* SoundObjectOf(AudioParticipant* player);

  // Stops the effects (voices of every group, the sound objects' engines, loose audio
  // sources); the music goes on. StopAllSound stops the music as well.
  static void StopAllSoundEffects();
  static void StopAllSound();

 protected:
  void Init() override;
  void Update() override;

 private:
  void ApplyMuted(bool muted);
  void StartAllLoops();
  void AmbientStep() {}  // reads the level's environment; plays nothing in this configuration

  bool m_isMuted = false;
  bool isPaused = false;
  bool isMusicVolumesInitialized = false;
  Level* level = nullptr;
  std::vector<std::pair<AudioParticipant*, engine::Handle<PlayerSoundObject>>> playerAudioMap;
  std::map<PlayLists, float> playListToMaxVolume;
  std::string lastPlayedSound;
  double lastPlayedSoundTimeStamp = 0;
};

struct AudioRunState {
  Audio::Theme menuTheme = Audio::Theme::Default;
  Audio::Theme raceTheme = Audio::Theme::Default;
  // The "optional" downloadable asset group is on the device; without it the menu music
  // takes its fallback kind.
  bool hasOptionalAssets = false;
};
