#pragma once
// The engine's audio: named sounds (with variations and groups) on voices, engine audio sources,
// two music channels under a playlist controller, and the mixer parameters "SfxVolume" and
// "MasterVolume" in decibels, over SDL2_mixer.
//
// All state runs on the engine's clocks (Engine::StepFrame advances it: sounds and sources on the
// game clock, music on the unscaled one): a voice ends after its clip's length / pitch whether or
// not a device plays it. Headless, or when no device opens (one log line), nothing is heard and
// the state runs alike. Every chunk plays through a channel effect that resamples it for pitch
// and applies the voice's gain and pan, since SDL_mixer has no pitch of its own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "engine/audio/SoundCatalogue.h"

namespace engine::audio {

struct AudioConfiguration {
  int sampleRate = 44100;
  int dspBufferSize = 512;  // frames per mix
};

struct StartOptions {
  bool device = true;           // false: silent and state-only (headless)
  std::string catalogueFolder;  // empty: no sounds until SetCatalogue
  std::string logPath;          // JSON lines of plays, stops, volume and pitch changes, playlist switches
};

struct PlayOptions {
  float volume = 1.0f;
  std::optional<float> pitch;           // none: the sound's own
  float delay = 0.0f;                   // seconds on the game clock
  std::string variation;                // empty: one at random
  std::optional<double> scheduledTime;  // an absolute time on the audio clock instead of the delay
};

struct PlayResult {
  bool played = false;
  int voice = 0;  // 0: none
};

class AudioSource;

// The music: a named playlist played song by song on two channels, so one song crossfades into
// the next over crossfadeTime.
class PlaylistController {
 public:
  const std::string& playlistName() const { return name_; }
  // The name of the song playing (fading in), empty when none.
  std::string currentClip() const;
  bool isPlaying() const;

  // Switches to a playlist: from the song named `clipName` when given, else the first song when
  // playFirstClip, else a random one. An unknown playlist stops the music (logged).
  void ChangePlaylist(const std::string& name, bool playFirstClip = true, const std::string& clipName = {});
  void StopPlaylist();
  void PlayRandomSong();
  void PlayNextSong();
  // The playlist volume moves to `volume` over `seconds` (at once when 0).
  void FadeToVolume(float volume, float seconds);
  float playlistVolume() const { return volume_; }
  void SetPlaylistVolume(float volume);
  void SetMuted(bool muted);
  bool muted() const { return muted_; }

  float crossfadeTime = 1.0f;
  bool autoAdvance = true;
  bool loopPlaylist = true;
  bool shuffle = false;

 private:
  friend class AudioSystem;
  struct Slot {
    int song = -1;  // index into songs_
    double startedAt = 0, length = 0;
    float fadeFrom = 0, fadeTo = 0, fade = 0;
    double fadeStart = 0, fadeSeconds = 0;
    int channel = -1;
  };
  void StartSong(int song);
  void Step(double now);
  void BuildOrder(int first);
  float SlotGain(const Slot& s, double now) const;

  std::string name_;
  std::vector<Song> songs_;
  std::vector<int> order_;
  size_t orderPos_ = 0;
  Slot slots_[2];
  int active_ = 0;
  float volume_ = 1.0f, volumeFrom_ = 1.0f, volumeTo_ = 1.0f;
  double volumeFadeStart_ = 0, volumeFadeSeconds_ = 0;
  bool muted_ = false;
};

class AudioSystem {
 public:
  static constexpr float kMinimumDecibels = -80.0f;

  static void Start(const StartOptions& options);
  // Stops everything, closes the device and the log, forgets the catalogue and the state.
  static void Shutdown();
  static bool hasDevice();
  static void SetCatalogue(SoundCatalogue catalogue);
  static const SoundCatalogue* catalogue();
  // Seeds the draws of variations and shuffles.
  static void SetSeed(uint32_t seed);

  static AudioConfiguration GetConfiguration();
  // Reopens the device with the configuration (the DSP buffer size); what was playing goes on
  // from its place. Without a device only the configuration is kept.
  static void Reset(const AudioConfiguration& configuration);

  static PlayResult PlaySound(std::string_view name, const PlayOptions& options = {});
  static bool IsVoicePlaying(int voice);
  static void SetVoiceVolume(int voice, float volume);
  // The play's own volume of a live voice; none when it has ended.
  static std::optional<float> VoiceVolume(int voice);
  static void StopSound(std::string_view name);
  static void StopGroup(std::string_view group);
  static void StopAllGroups();
  // Every voice and the music.
  static void StopEverything();
  // Names of the sounds with a live voice, in play order (delayed ones included).
  static std::vector<std::string> PlayingSounds();

  // The mixer's exposed parameters; false for an unknown name. Values are clamped to -80..20 dB.
  static bool SetFloat(std::string_view parameter, float decibels);
  static bool GetFloat(std::string_view parameter, float& decibels);
  static void SetListenerVolume(float volume);
  static float listenerVolume();
  static void SetListenerPosition(Vector3 position);
  static Vector3 listenerPosition();

  static PlaylistController& playlist();

  // Pauses all of it (a full-screen advert over the game): the device mixes silence and the
  // clocks hold, so every voice, source and song goes on from its place on resume.
  static void SetPaused(bool paused);
  static bool paused();

  // The engine's frame: game-clock and unscaled seconds.
  static void Step(double gameSeconds, double unscaledSeconds);
  static double gameClock();
  static double musicClock();

  // A clip's length in seconds (decoded once), 0 when it cannot be read.
  static double ClipLength(const std::string& path);

  // Sound made as it plays (a video's track): `pull` fills `frames` interleaved 16-bit frames of
  // `channels` channels at deviceSampleRate() on the device's mixing thread (silence while the
  // audio is paused). A stream id, or 0 without a device (nothing is pulled then).
  using StreamPull = std::function<void(int16_t* out, size_t frames, int channels)>;
  static int OpenStream(StreamPull pull);
  static void CloseStream(int stream);
  // The layout pulled streams are mixed in (44100 Hz stereo without a device).
  static int deviceSampleRate();
  static int deviceChannels();

 private:
  friend class AudioSource;
  friend class PlaylistController;
};

struct StereoGain {
  float left = 1.0f, right = 1.0f;
};
// A source's gains by where it is: panned to the side of the listener it is on (full at 10
// units), minDistance / distance past minDistance and silent past maxDistance, all mixed with
// the unplaced gains by spatialBlend (0..1).
StereoGain SpatialGain(Vector3 source, Vector3 listener, float spatialBlend, float minDistance, float maxDistance);

// dB and linear volume: 10^(dB / 20) and 20 log10(v) (-80 for 0 and below).
float DecibelsToVolume(float decibels);
float VolumeToDecibels(float volume);

}  // namespace engine::audio
