/*
 * Plays named sounds, object sources, pulled sample streams and crossfading music through
 * SDL_mixer, and keeps the same timing when there is no device. One State behind S() holds the
 * clocks, the live voices, the registered sources, the playlist and a slot per mixer channel. A
 * play call resolves a name in the catalogue, loads the clip, takes a channel and fills its slot;
 * Effect then writes that channel's samples on the audio thread from the slot. Step moves the
 * clocks, starts and ends sounds by clock position rather than by asking the mixer, and pushes
 * fresh gains to the slots. Start begins with a Shutdown, and Reset reopens the device and resumes
 * what was playing from its position.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "core/Log.h"
#include "core/FrameStages.h"
#include "core/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Resample.h"

namespace engine::audio {
namespace {

constexpr int kMusicChannels = 2;  // channels 0 and 1
// Music keeps the first two, which leaves channels 2 to 39, 38 in number, shared by voices,
// sources and streams.
constexpr int kChannelCount = 40;
constexpr double kForever = std::numeric_limits<double>::infinity();
constexpr float kPanSpread = 10.0f;  // scene units to one side for a full pan

// One mixer channel's playback, read by the effect on the audio thread.
struct ChannelSlot {
  // Guards the plain fields below. The mixing callback waits on it, so hold it briefly.
  std::mutex lock;  // the cursor and chunk, shared with the audio thread
  Mix_Chunk* chunk = nullptr;
  ResampleCursor cursor;
  bool loop = false;
  // Atomic so that Step can update gain and pitch without taking the lock; the audio thread picks
  // them up at its next buffer.
  std::atomic<float> step{1.0f}, gainLeft{0.0f}, gainRight{0.0f};
  AudioSystem::StreamPull pull;  // a stream's channel: the samples come from here
};

// Cached per path in State::clips. The length outlives the decoded chunk: FreeChunks drops the
// chunk, and LoadClip decodes it again on the next use.
struct Clip {
  double length = -1;  // -1: not read yet
  Mix_Chunk* chunk = nullptr;
  bool failed = false;
};

// One play of a catalogue sound. It exists from PlaySound until its end time or a stop, including
// while it waits for its start, and it runs its full time even with channel -1, so a headless run
// or a lack of free channels changes what is heard but not the timing.
struct Voice {
  int id = 0;
  std::string sound, group, path;
  float baseVolume = 1.0f;     // sound x variation
  float volume = 1.0f;         // the play's own
  float loggedVolume = -1.0f;  // the last volume change written to the log
  float pitch = 1.0f;
  // Game clock seconds. endAt is infinite for a loop, so that voice goes only when stopped.
  double startAt = 0, endAt = 0;
  bool started = false, loop = false;
  Bus bus = Bus::Sfx;
  int channel = -1;
};

// Everything the system knows, in one object that Shutdown can destroy and rebuild in place. Apart
// from the slots, the paused flag and deviceChannels, which the mixing callback reads too, it has
// no lock of its own.
struct State {
  bool started = false, device = false;
  int deviceChannels = 2;
  AudioConfiguration config;
  std::optional<SoundCatalogue> catalogue;
  // Map nodes stay put when other clips are inserted, so a Clip pointer from LoadClip survives
  // later loads.
  std::map<std::string, Clip> clips;
  std::vector<Voice> voices;
  int nextVoice = 0;
  // These two names are the complete set SetFloat accepts, both starting at 0 dB, which is a gain
  // of 1. The transparent comparison allows lookup by string_view.
  std::map<std::string, float, std::less<>> params{{"SfxVolume", 0.0f}, {"MasterVolume", 0.0f}};
  float listener = 1.0f;
  Vector3 listenerPos{};
  PlaylistController playlist;
  // A source joins on its first successful Play and leaves in its destructor. Stopping keeps it
  // here, so a stop does not disturb a loop over the set.
  std::set<AudioSource*> sources;
  // The game clock times voices and sources; the music clock adds unscaled seconds, so songs and
  // their fades keep real pace when game time slows or stops.
  double gameClock = 0, musicClock = 0;
  std::atomic<bool> paused{false};  // read by the device's mixing thread
  std::mt19937 rng{0x5eedu};
  std::ofstream log;
  std::set<std::string, std::less<>> warned;
  ChannelSlot slots[kChannelCount];
  // Our own record of taken channels, kept apart from the mixer's, because the chunk on a taken
  // channel loops in the mixer until it is halted.
  bool channelUsed[kChannelCount] = {};
  std::map<int, int> streams;  // stream id -> channel
  int nextStream = 0;
};

State& S() {
  // Never destroyed: a source owned by an object that outlives this file's statics still leaves
  // the set at exit. It holds no resource that needs its destructor (the log flushes every line).
  static State* s = new State;
  return *s;
}

void WarnOnce(const std::string& key, const std::string& text) {
  if (S().warned.insert(key).second) Log::Warning(text);
}

// Writes one JSON object per line and does nothing without an open log. The time is the game clock
// rounded to four decimals: 1.23456 becomes 1.2346.
void Emit(nlohmann::json line) {
  auto& s = S();
  if (!s.log.is_open()) return;
  line["t"] = std::round(s.gameClock * 10000.0) / 10000.0;
  s.log << line.dump() << '\n';
  s.log.flush();
}

// Linear gain of a mixer parameter. The lookup inserts a name it does not find at 0 dB, so a
// misspelt one would read as gain 1 and also become settable through SetFloat.
float Db(const char* name) { return DecibelsToVolume(S().params[name]); }

// Frames of a decoded chunk in the device's layout.
size_t ChunkFrames(const Mix_Chunk* c) { return c ? c->alen / (2u * unsigned(S().deviceChannels)) : 0; }

// Runs on the mixing thread and overwrites the buffer the mixer filled from the chunk, so what is
// heard is decided here by the slot. Holding the lock for the whole buffer means StopChannel
// cannot clear the chunk or the pull while they are in use.
void Effect(int /*channel*/, void* stream, int len, void* udata) {
  auto* slot = static_cast<ChannelSlot*>(udata);
  std::lock_guard<std::mutex> hold(slot->lock);
  const int ch = S().deviceChannels;
  const size_t frames = size_t(len) / (2u * unsigned(ch));
  // While paused the cursor is not moved and no stream is pulled, so playback resumes at the very
  // sample where it stopped.
  if (!slot->chunk || S().paused.load()) {
    std::fill_n(static_cast<uint8_t*>(stream), len, uint8_t(0));
    return;
  }
  // A stream fills the buffer itself: the slot's step and gains are not applied to it. The
  // callback runs with the slot's lock held, so it must not close its own stream, which would take
  // the same lock again.
  if (slot->pull) {
    slot->pull(static_cast<int16_t*>(stream), frames, ch);
    return;
  }
  ResampleInto(reinterpret_cast<const int16_t*>(slot->chunk->abuf), ChunkFrames(slot->chunk), ch, slot->cursor,
               slot->step.load(), slot->loop, slot->gainLeft.load(), slot->gainRight.load(),
               static_cast<int16_t*>(stream), frames);
}

// Length from the file itself, for runs without a device.
double DecodeLength(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  // The extension picks the reader: .ogg in any letter case goes to Vorbis, and every other file
  // is tried as WAV. Both give -1 when the length cannot be found.
  if (ext == ".ogg") {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return -1;
    const double t = ov_time_total(&vf, -1);
    ov_clear(&vf);
    return t >= 0 ? t : -1;
  }
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) return -1;
  const int bytes = SDL_AUDIO_BITSIZE(spec.format) / 8;
  // Bytes divided by bytes per second: 352800 bytes of 16-bit stereo at 44100 Hz are 352800 /
  // (44100 x 2 x 2) = 2 seconds.
  const double t =
      spec.freq > 0 && spec.channels > 0 && bytes > 0 ? double(len) / (double(spec.freq) * spec.channels * bytes) : -1;
  SDL_FreeWAV(buf);
  return t;
}

// Returns the cached clip, or null if it cannot be read. With a device it decodes the samples and
// takes the length from them; without one it reads only the length. A failure is remembered, so a
// bad file is tried and logged once until Shutdown clears the cache.
Clip* LoadClip(const std::string& path) {
  auto& s = S();
  Clip& c = s.clips[path];
  if (c.failed) return nullptr;
  if (s.device && !c.chunk) {
    c.chunk = Mix_LoadWAV(path.c_str());
    if (!c.chunk) {
      Log::Warning("Audio: cannot read '" + path + "': " + Mix_GetError());
      c.failed = true;
      return nullptr;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    // The chunk is already in the device's format, so frames over the device rate give seconds:
    // 66150 frames at 44100 Hz are 1.5.
    c.length = double(ChunkFrames(c.chunk)) / double(std::max(freq, 1));
  }
  if (c.length < 0) {
    c.length = DecodeLength(path);
    if (c.length < 0) {
      Log::Warning("Audio: cannot read '" + path + "'");
      c.failed = true;
      return nullptr;
    }
  }
  return &c;
}

// Takes the lowest free channel in the inclusive range, or gives -1 when all are in use; nothing
// playing is cut off to make room.
int TakeChannel(int first, int last) {
  auto& s = S();
  for (int i = first; i <= last; ++i)
    if (!s.channelUsed[i]) {
      s.channelUsed[i] = true;
      return i;
    }
  return -1;
}

// Starts a chunk on a channel of the device, from `seconds` into it; -1 without a device.
int StartChannel(Mix_Chunk* chunk, bool loop, double seconds, float pitch, bool music) {
  auto& s = S();
  if (!s.device || !chunk) return -1;
  const int ch = music ? TakeChannel(0, kMusicChannels - 1) : TakeChannel(kMusicChannels, kChannelCount - 1);
  if (ch < 0) return -1;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  ChannelSlot& slot = s.slots[ch];
  {
    std::lock_guard<std::mutex> hold(slot.lock);
    slot.chunk = chunk;
    slot.loop = loop;
    // The cursor counts device frames, not seconds: 1.5 seconds at 48000 Hz is frame 72000.
    slot.cursor = {seconds * freq, false};
    slot.step = pitch;
    // The channel begins silent. The caller must follow with SetChannelGain or a Step, or nothing
    // is heard.
    slot.gainLeft = 0;
    slot.gainRight = 0;
  }
  // The slot is filled before the effect is registered and the channel started, so the audio
  // thread cannot meet a half-written slot.
  Mix_RegisterEffect(ch, Effect, nullptr, &slot);
  if (Mix_PlayChannel(ch, chunk, -1) < 0) {  // the effect decides when it ends
    Mix_UnregisterAllEffects(ch);
    s.channelUsed[ch] = false;
    return -1;
  }
  return ch;
}

// Halts the channel, frees it and sets the caller's variable to -1, so a repeated call does
// nothing.
void StopChannel(int& ch) {
  auto& s = S();
  if (ch < 0) return;
  if (s.device) {
    // Halting and unregistering come before the slot's lock is taken. Both wait for the mixer's
    // own lock, which is held while Effect waits for the slot's; taking them in the other order
    // could deadlock.
    Mix_HaltChannel(ch);
    Mix_UnregisterAllEffects(ch);
    std::lock_guard<std::mutex> hold(s.slots[ch].lock);
    s.slots[ch].chunk = nullptr;
    s.slots[ch].pull = nullptr;
  }
  s.channelUsed[ch] = false;
  ch = -1;
}

void SetChannelGain(int ch, float left, float right, float pitch) {
  if (ch < 0) return;
  auto& slot = S().slots[ch];
  slot.gainLeft = left;
  slot.gainRight = right;
  slot.step = pitch;
}

// Without a catalogue, or for a group it does not list, the volume is 1.
float GroupVolume(const std::string& group) {
  const auto& c = S().catalogue;
  if (!c) return 1.0f;
  auto it = c->groups.find(group);
  return it == c->groups.end() ? 1.0f : it->second.volume;
}

// A plain product, so any zero factor silences the voice. For example, sound 0.5, play 0.8 and
// group 0.5 with both parameters at 0 dB and the listener at 1 give 0.2. A voice on a bus other
// than Sfx skips SfxVolume.
float VoiceGain(const Voice& v) {
  const float bus = v.bus == Bus::Sfx ? Db("SfxVolume") : 1.0f;
  return v.baseVolume * v.volume * GroupVolume(v.group) * bus * Db("MasterVolume") * S().listener;
}

// Marks the voice started even if it gets no channel; from then on Step ends it by the clock
// alone.
void StartVoice(Voice& v) {
  v.started = true;
  Clip* clip = LoadClip(v.path);
  v.channel = StartChannel(clip ? clip->chunk : nullptr, v.loop, 0, v.pitch, false);
  const float g = VoiceGain(v);
  SetChannelGain(v.channel, g, g, v.pitch);
}

// A null reason means the voice ran out by itself, and no stop event is logged.
void EndVoice(Voice& v, const char* reason) {
  StopChannel(v.channel);
  if (reason) Emit({{"event", "stop"}, {"sound", v.sound}, {"voice", v.id}, {"by", reason}});
}

template <class Pred>
void StopVoicesWhere(Pred pred, const char* reason) {
  auto& vs = S().voices;
  for (auto& v : vs)
    if (pred(v)) EndVoice(v, reason);
  // The predicate runs a second time here, so it must give the same answer for an unchanged voice.
  // EndVoice has set the matching channels to -1, and voices still waiting for their start had
  // none, so both kinds are removed.
  vs.erase(std::remove_if(vs.begin(), vs.end(), [&](const Voice& v) { return v.channel < 0 && pred(v); }), vs.end());
}

// The sound library's drivers write their own lines to stderr while they look for a device (ALSA
// one per missing card): they are held back, and the warning below says what matters.
class QuietStderr {
 public:
  QuietStderr() {
    // Flushed before each switch of the descriptor, so buffered text goes to the target that was
    // in place when it was written.
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// Opens SDL audio with the configured rate and buffer size. On failure it logs the reason and
// returns false, and the system carries on silently.
bool OpenDevice() {
  auto& s = S();
  bool opened = false;
  {
    QuietStderr quiet;
    opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
             Mix_OpenAudio(s.config.sampleRate, AUDIO_S16SYS, 2, s.config.dspBufferSize) == 0;
  }
  if (!opened) {
    Log::Warning(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently");
    return false;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // The device may differ from what was asked, so its real format is read back. Effect and the
  // chunk arithmetic handle only 16-bit samples in one or two channels.
  Mix_QuerySpec(&freq, &format, &channels);
  if (format != AUDIO_S16SYS || (channels != 1 && channels != 2)) {
    Mix_CloseAudio();
    Log::Warning("Audio: the sound device offers no 16-bit mono or stereo; playing silently");
    return false;
  }
  s.deviceChannels = channels;
  Mix_AllocateChannels(kChannelCount);
  return true;
}

// The chunk a stream's channel loops: its samples are replaced by the stream's own.
Mix_Chunk* SilentChunk() {
  static std::vector<uint8_t> zeros(4096 * 4, 0);
  // The leading 0 says the chunk does not own its buffer. Streams share this one static chunk, and
  // it stays out of the clip cache, so FreeChunks does not touch it.
  static Mix_Chunk chunk{0, zeros.data(), static_cast<Uint32>(zeros.size()), MIX_MAX_VOLUME};
  return &chunk;
}

// Declared here because Reset reopens streams further up than the definition.
int StartStreamChannel(AudioSystem::StreamPull pull);

void FreeChunks() {
  for (auto& [path, c] : S().clips)
    if (c.chunk) {
      Mix_FreeChunk(c.chunk);
      c.chunk = nullptr;
    }
}

}  // namespace

// 0 dB gives 1, -20 dB gives 0.1 and +20 dB gives 10.
float DecibelsToVolume(float decibels) { return std::pow(10.0f, decibels / 20.0f); }

float VolumeToDecibels(float volume) {
  // Written as a negated test so that NaN takes this branch along with zero and negative volumes,
  // none of which has a usable logarithm.
  if (!(volume > 0)) return AudioSystem::kMinimumDecibels;
  return std::max(AudioSystem::kMinimumDecibels, 20.0f * std::log10(volume));
}

// Worked example at full blend with minDistance 1 and maxDistance 500: a source 4 units to the
// right is attenuated to 1 / 4 = 0.25 and has pan 4 / 10 = 0.4, so left is 0.25 x 0.6 = 0.15 and
// right stays 0.25. Pan follows the x axis alone and only lowers the far side.
StereoGain SpatialGain(Vector3 source, Vector3 listener, float spatialBlend, float minDistance, float maxDistance) {
  const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  if (blend <= 0) return {};
  const Vector3 d{source.x - listener.x, source.y - listener.y, source.z - listener.z};
  const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Keeps the divisor above zero when minDistance is 0 or negative.
  const float near = std::max(minDistance, 1e-3f);
  const float a3 = dist <= near ? 1.0f : dist >= maxDistance ? 0.0f : near / dist;
  // Blend mixes full volume with the distance curve: at blend 0.5 and a curve value of 0.25 the
  // result is 0.5 + 0.125 = 0.625.
  const float att = 1.0f - blend + blend * a3;
  const float pan = std::clamp(d.x / kPanSpread, -1.0f, 1.0f) * blend;
  return {att * std::min(1.0f, 1.0f - pan), att * std::min(1.0f, 1.0f + pan)};
}

// --- the system ---

void AudioSystem::Start(const StartOptions& options) {
  // Returns configuration, seed, parameters, clocks and playlist to their defaults, so values set
  // before Start do not carry over.
  Shutdown();
  auto& s = S();
  s.started = true;
  if (!options.logPath.empty()) {
    s.log.open(options.logPath, std::ios::trunc);
    if (!s.log) Log::Error("Audio: cannot write the audio log '" + options.logPath + "'");
  }
  if (options.device)
    s.device = OpenDevice();
  else
    Log::Info("Audio: headless, sounds are silent and run on the game clock");
  if (!options.catalogueFolder.empty()) {
    auto r = LoadSoundCatalogue(options.catalogueFolder);
    if (r.catalogue)
      s.catalogue = std::move(r.catalogue);
    else
      Log::Warning("Audio: no sounds: " + r.error);
  }
}

// The order matters: channels stop first, then their chunks are freed, then the device closes,
// which ends the mixing callback. Only after that is it possible to rebuild the State that the
// callback reads.
void AudioSystem::Shutdown() {
  auto& s = S();
  for (auto& [id, ch] : s.streams) StopChannel(ch);
  for (auto& v : s.voices) StopChannel(v.channel);
  for (auto* src : s.sources) StopChannel(src->channel_), src->playing_ = false;
  for (auto& slot : s.playlist.slots_) StopChannel(slot.channel);
  FreeChunks();
  if (s.device) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  auto sources = std::move(s.sources);
  // Rebuilt in place because mutexes and atomics cannot be assigned. The address stays the same,
  // so references taken from S() or playlist() still point at the live object.
  s.~State();
  new (&s) State();
  s.sources = std::move(sources);  // still alive components
}

bool AudioSystem::hasDevice() { return S().device; }
void AudioSystem::SetCatalogue(SoundCatalogue catalogue) { S().catalogue = std::move(catalogue); }
const SoundCatalogue* AudioSystem::catalogue() { return S().catalogue ? &*S().catalogue : nullptr; }
void AudioSystem::SetSeed(uint32_t seed) { S().rng.seed(seed); }
AudioConfiguration AudioSystem::GetConfiguration() { return S().config; }

// Stores the configuration. An open device is reopened only if the rate or buffer size differs;
// sounds then lose their channels but keep their logical state, and each is started again from its
// position.
void AudioSystem::Reset(const AudioConfiguration& configuration) {
  auto& s = S();
  const bool changed =
      configuration.dspBufferSize != s.config.dspBufferSize || configuration.sampleRate != s.config.sampleRate;
  s.config = configuration;
  if (!s.device || !changed) return;
  // Chunks are decoded for the device's format, so they go with it and come back on use.
  for (auto& v : s.voices) StopChannel(v.channel);
  for (auto* src : s.sources) StopChannel(src->channel_);
  for (auto& slot : s.playlist.slots_) StopChannel(slot.channel);
  std::map<int, AudioSystem::StreamPull> pulls;
  for (auto& [id, ch] : s.streams) {
    {
      std::lock_guard<std::mutex> hold(s.slots[ch].lock);
      // StopChannel clears the slot's pull, so it is copied out first. The stream keeps its id
      // even if it lands on another channel.
      pulls[id] = s.slots[ch].pull;
    }
    StopChannel(ch);
  }
  FreeChunks();
  Mix_CloseAudio();
  s.device = OpenDevice();
  for (auto& [id, ch] : s.streams) ch = StartStreamChannel(pulls[id]);
  for (auto& v : s.voices)
    if (v.started) {
      Clip* c = LoadClip(v.path);
      // Elapsed game time times pitch gives clip seconds, wrapped by the length for loops. A voice
      // started at 10 with pitch 2 is 6 seconds in at clock 13; in a 4 second loop that is second
      // 2.
      const double at = std::max(0.0, s.gameClock - v.startAt) * v.pitch;
      v.channel = StartChannel(c ? c->chunk : nullptr, v.loop, c && c->length > 0 ? std::fmod(at, c->length) : 0,
                               v.pitch, false);
    }
  for (auto* src : s.sources)
    if (src->playing_) {
      Clip* c = LoadClip(src->path_);
      src->channel_ = StartChannel(c ? c->chunk : nullptr, src->loop, src->time_, src->pitch_, false);
    }
  for (auto& slot : s.playlist.slots_)
    if (slot.song >= 0) {
      Clip* c = LoadClip(s.catalogue->PathOf(s.playlist.songs_[slot.song].file));
      slot.channel = StartChannel(c ? c->chunk : nullptr, false, s.musicClock - slot.startedAt, 1.0f, true);
    }
  // Restarted channels are silent until this sets their gains; zero seconds leaves the clocks
  // alone.
  Step(0, 0);
}

// Resolves the sound and a variation, creates a voice and starts it now or leaves it for Step. It
// returns an empty result when there is no catalogue, when the name, variation or clip is not
// found, or when the volume is zero, negative or NaN.
PlayResult AudioSystem::PlaySound(std::string_view name, const PlayOptions& options) {
  auto& s = S();
  if (!s.catalogue) return {};
  const SoundEntry* e = s.catalogue->FindSound(name);
  if (!e) {
    WarnOnce("sound:" + std::string(name), "Audio: no sound named '" + std::string(name) + "'");
    return {};
  }
  if (!(options.volume > 0)) return {};
  const SoundVariation* var = nullptr;
  if (!options.variation.empty()) {
    for (const auto& v : e->variations)
      if (v.name == options.variation) var = &v;
    if (!var) {
      WarnOnce("variation:" + e->name + "/" + options.variation,
               "Audio: the sound '" + e->name + "' has no variation '" + options.variation + "'");
      return {};
    }
  } else {
    // A sound needs at least one variation: with none, size() - 1 would wrap around. The draw uses
    // the seeded generator, so the same seed and the same calls repeat the same choices.
    var = &e->variations[std::uniform_int_distribution<size_t>(0, e->variations.size() - 1)(s.rng)];
  }
  const std::string path = s.catalogue->PathOf(var->file);
  Clip* clip = LoadClip(path);
  if (!clip) return {};
  Voice v;
  v.id = ++s.nextVoice;
  v.sound = e->name;
  v.group = e->group;
  v.path = path;
  v.baseVolume = e->volume * var->volume;
  v.volume = std::min(options.volume, 1.0f);
  // A pitch in the options replaces the sound's own but is still multiplied by the variation's:
  // 1.2 with a variation of 1.5 plays at 1.8.
  v.pitch = std::clamp(options.pitch.value_or(e->pitch) * var->pitch, 0.01f, 8.0f);
  v.loop = e->loop;
  auto g = s.catalogue->groups.find(e->group);
  v.bus = g == s.catalogue->groups.end() ? Bus::Sfx : g->second.bus;
  // A scheduled time wins over the delay, and one already past means now.
  v.startAt = options.scheduledTime ? std::max(*options.scheduledTime, s.gameClock)
                                    : s.gameClock + std::max(0.0f, options.delay);
  // Higher pitch ends sooner: a 3 second clip at pitch 1.5 lasts 2 seconds.
  v.endAt = v.loop ? kForever : v.startAt + clip->length / v.pitch;
  Emit({{"event", "play"},
        {"sound", v.sound},
        {"variation", var->name},
        {"voice", v.id},
        {"volume", v.volume},
        {"pitch", v.pitch},
        {"delay", v.startAt - s.gameClock}});
  if (v.startAt <= s.gameClock) StartVoice(v);
  s.voices.push_back(std::move(v));
  return {true, s.voices.back().id};
}

bool AudioSystem::IsVoicePlaying(int voice) {
  for (const auto& v : S().voices)
    if (v.id == voice) return true;
  return false;
}

std::optional<float> AudioSystem::VoiceVolume(int voice) {
  for (const auto& v : S().voices)
    if (v.id == voice) return v.volume;
  return std::nullopt;
}

// Applies the new gain at once rather than at the next Step. A voice still waiting has no channel,
// so its volume is stored and used by StartVoice.
void AudioSystem::SetVoiceVolume(int voice, float volume) {
  for (auto& v : S().voices)
    if (v.id == voice) {
      const float was = v.volume;
      v.volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
      if (v.volume == was) return;
      const float g = VoiceGain(v);
      SetChannelGain(v.channel, g, g, v.pitch);
      // Loops move their volume every step: only a change worth hearing is logged.
      if (std::abs(v.volume - v.loggedVolume) >= 0.01f || v.volume == 0.0f) {
        // Compared with the last logged value, not the previous one, so a slow fade in tiny steps
        // is still logged each time it has moved 0.01 in total.
        v.loggedVolume = v.volume;
        Emit({{"event", "volume"}, {"voice", v.id}, {"sound", v.sound}, {"value", v.volume}});
      }
    }
}

void AudioSystem::StopSound(std::string_view name) {
  StopVoicesWhere([&](const Voice& v) { return v.sound == name; }, "name");
}

void AudioSystem::StopGroup(std::string_view group) {
  StopVoicesWhere([&](const Voice& v) { return v.group == group; }, "group");
}

void AudioSystem::StopAllGroups() {
  StopVoicesWhere([](const Voice&) { return true; }, "groups");
}

void AudioSystem::StopEverything() {
  StopVoicesWhere([](const Voice&) { return true; }, "all");
  S().playlist.StopPlaylist();
}

std::vector<std::string> AudioSystem::PlayingSounds() {
  std::vector<std::string> names;
  for (const auto& v : S().voices) names.push_back(v.sound);
  return names;
}

bool AudioSystem::SetFloat(std::string_view parameter, float decibels) {
  auto& s = S();
  auto it = s.params.find(parameter);
  if (it == s.params.end()) return false;
  // NaN is replaced first because clamp would pass it through into the gains.
  if (std::isnan(decibels)) decibels = kMinimumDecibels;
  decibels = std::clamp(decibels, kMinimumDecibels, 20.0f);
  if (it->second != decibels) Emit({{"event", "volume"}, {"parameter", it->first}, {"value", decibels}});
  it->second = decibels;
  // A step of zero seconds reapplies the gains at once without moving time.
  Step(0, 0);
  return true;
}

bool AudioSystem::GetFloat(std::string_view parameter, float& decibels) {
  auto it = S().params.find(parameter);
  if (it == S().params.end()) return false;
  decibels = it->second;
  return true;
}

void AudioSystem::SetListenerVolume(float volume) {
  volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  if (volume != S().listener) Emit({{"event", "volume"}, {"listener", true}, {"value", volume}});
  S().listener = volume;
  Step(0, 0);
}

float AudioSystem::listenerVolume() { return S().listener; }
void AudioSystem::SetListenerPosition(Vector3 position) { S().listenerPos = position; }
Vector3 AudioSystem::listenerPosition() { return S().listenerPos; }
PlaylistController& AudioSystem::playlist() { return S().playlist; }
double AudioSystem::gameClock() { return S().gameClock; }
double AudioSystem::musicClock() { return S().musicClock; }

// May decode the whole file on first use when a device is open; 0 means it could not be read.
double AudioSystem::ClipLength(const std::string& path) {
  Clip* c = LoadClip(path);
  return c ? c->length : 0.0;
}

namespace {

int StartStreamChannel(AudioSystem::StreamPull pull) {
  auto& s = S();
  if (!s.device) return -1;
  const int ch = TakeChannel(kMusicChannels, kChannelCount - 1);
  if (ch < 0) return -1;
  ChannelSlot& slot = s.slots[ch];
  {
    std::lock_guard<std::mutex> hold(slot.lock);
    slot.chunk = SilentChunk();
    slot.loop = true;
    slot.pull = std::move(pull);
  }
  Mix_RegisterEffect(ch, Effect, nullptr, &slot);
  if (Mix_PlayChannel(ch, SilentChunk(), -1) < 0) {
    Mix_UnregisterAllEffects(ch);
    // Clearing the pull here releases whatever the callback captured, since no stream id will
    // exist to close it.
    std::lock_guard<std::mutex> hold(slot.lock);
    slot.chunk = nullptr;
    slot.pull = nullptr;
    s.channelUsed[ch] = false;
    return -1;
  }
  return ch;
}

}  // namespace

// Returns 0 without a device, a callback or a free channel. Real ids start at 1 and are separate
// from channel numbers, which may change in Reset.
int AudioSystem::OpenStream(StreamPull pull) {
  auto& s = S();
  if (!s.device || !pull) return 0;
  const int ch = StartStreamChannel(std::move(pull));
  if (ch < 0) return 0;
  const int id = ++s.nextStream;
  s.streams[id] = ch;
  return id;
}

// Once this returns, the callback is no longer running and has been released, so its owner may
// free what it used. An unknown id is ignored.
void AudioSystem::CloseStream(int stream) {
  auto& s = S();
  auto it = s.streams.find(stream);
  if (it == s.streams.end()) return;
  StopChannel(it->second);
  s.streams.erase(it);
}

int AudioSystem::deviceSampleRate() {
  if (!S().device) return 44100;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  return freq > 0 ? freq : 44100;
}

int AudioSystem::deviceChannels() { return S().device ? S().deviceChannels : 2; }

void AudioSystem::SetPaused(bool paused) {
  auto& s = S();
  if (s.paused.exchange(paused) != paused) Emit({{"event", paused ? "pause" : "resume"}});
}

bool AudioSystem::paused() { return S().paused.load(); }

// The clocks move first, then voices, sources and music are brought up to them. While paused it
// returns at once, so a gain changed in the meantime reaches the channels with the first Step
// after resuming.
void AudioSystem::Step(double gameSeconds, double unscaledSeconds) {
  auto& s = S();
  if (s.paused.load()) return;
  s.gameClock += std::max(0.0, gameSeconds);
  s.musicClock += std::max(0.0, unscaledSeconds);
  auto& vs = s.voices;
  for (auto& v : vs) {
    // Start and end are tested in the same pass, so a voice whose whole span falls inside one long
    // step is started and finished here instead of lingering for another.
    if (!v.started && v.startAt <= s.gameClock) StartVoice(v);
    if (v.started && s.gameClock >= v.endAt) EndVoice(v, nullptr);
  }
  vs.erase(std::remove_if(vs.begin(), vs.end(), [&](const Voice& v) { return v.started && s.gameClock >= v.endAt; }),
           vs.end());
  for (auto& v : vs) {
    const float g = VoiceGain(v);
    SetChannelGain(v.channel, g, g, v.pitch);
  }
  const float sfx = Db("SfxVolume") * Db("MasterVolume") * s.listener;
  for (auto* src : s.sources) {
    if (!src->playing_) continue;
    src->Advance(gameSeconds);
    // Advance may just have ended the source and given up its channel.
    if (!src->playing_) continue;
    const StereoGain sg =
        SpatialGain(src->transform().position(), s.listenerPos, src->spatialBlend, src->minDistance, src->maxDistance);
    const float g = src->volume_ * sfx;
    SetChannelGain(src->channel_, g * sg.left, g * sg.right, src->pitch_);
  }
  s.playlist.Step(s.musicClock);
}

// --- the music ---

std::string PlaylistController::currentClip() const {
  const Slot& s = slots_[active_];
  return s.song >= 0 ? songs_[s.song].name : std::string();
}

bool PlaylistController::isPlaying() const { return slots_[active_].song >= 0; }

// Makes order_ a permutation of the song indices and sets orderPos_ to the chosen song. A first of
// -1 means no choice: list order then starts at 0, and a shuffle is left as drawn.
void PlaylistController::BuildOrder(int first) {
  order_.resize(songs_.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = int(i);
  orderPos_ = 0;
  if (!shuffle) {
    // In list order from the chosen song on.
    if (first >= 0 && size_t(first) < order_.size()) orderPos_ = size_t(first);
    return;
  }
  std::shuffle(order_.begin(), order_.end(), S().rng);
  auto it = std::find(order_.begin(), order_.end(), first);
  // Swapping the chosen song to the front keeps each song in the order exactly once.
  if (it != order_.end()) std::iter_swap(order_.begin(), it);
}

void PlaylistController::ChangePlaylist(const std::string& name, bool playFirstClip, const std::string& clipName) {
  auto& st = S();
  const std::vector<Song>* songs = st.catalogue ? st.catalogue->FindPlaylist(name) : nullptr;
  name_ = name;
  Emit({{"event", "playlist"}, {"name", name}, {"clip", clipName}});
  if (!songs || songs->empty()) {
    WarnOnce("playlist:" + name, "Audio: no playlist named '" + name + "'");
    songs_.clear();
    StopPlaylist();
    return;
  }
  // Copied, so the song indices held by the slots and the order do not depend on the catalogue's
  // own list.
  songs_ = *songs;
  int first = -1;
  if (!clipName.empty()) {
    for (size_t i = 0; i < songs_.size(); ++i)
      if (songs_[i].name == clipName) first = int(i);
    if (first < 0)
      WarnOnce("song:" + name + "/" + clipName, "Audio: the playlist '" + name + "' has no song '" + clipName + "'");
  }
  // A song name that is not found falls back to the same choice as no name: the first song or a
  // random one.
  if (first < 0) first = playFirstClip ? 0 : std::uniform_int_distribution<int>(0, int(songs_.size()) - 1)(st.rng);
  BuildOrder(first);
  StartSong(first);
}

void PlaylistController::StopPlaylist() {
  for (auto& s : slots_) {
    StopChannel(s.channel);
    s = Slot{};
  }
}

void PlaylistController::PlayRandomSong() {
  if (songs_.empty()) return;
  const int song = std::uniform_int_distribution<int>(0, int(songs_.size()) - 1)(S().rng);
  BuildOrder(song);
  StartSong(song);
}

void PlaylistController::PlayNextSong() {
  if (songs_.empty()) return;
  // Past the end of the order, either the music stops or a new order is built, which puts
  // orderPos_ back at 0.
  if (++orderPos_ >= order_.size()) {
    if (!loopPlaylist) {
      StopPlaylist();
      return;
    }
    const int last = order_.back();
    BuildOrder(-1);
    // A reshuffle does not repeat the song just heard when it can help it.
    if (order_.size() > 1 && order_.front() == last) std::iter_swap(order_.begin(), order_.begin() + 1);
  }
  StartSong(order_[orderPos_]);
}

// Two slots alternate: the active one becomes the fading one and the other is taken over. If that
// other slot was still fading out from an earlier change, its song is cut here.
void PlaylistController::StartSong(int song) {
  auto& st = S();
  const double now = st.musicClock;
  const float cross = std::max(0.0f, crossfadeTime);
  // The playing song fades out on the other channel while the new one fades in.
  Slot& old = slots_[active_];
  if (old.song >= 0) {
    // The fade starts from the present gain, not from 1. A song 1 second into a 4 second fade-in
    // stands at 0.25 and falls from there without a jump. It must be read before the fade fields
    // are overwritten.
    old.fadeFrom = SlotGain(old, now);
    old.fadeTo = 0;
    old.fadeStart = now;
    old.fadeSeconds = cross;
  }
  active_ = 1 - active_;
  Slot& s = slots_[active_];
  StopChannel(s.channel);
  s = Slot{};
  const std::string path = st.catalogue->PathOf(songs_[song].file);
  Clip* clip = LoadClip(path);
  if (!clip) return;
  s.song = song;
  s.startedAt = now;
  s.length = clip->length;
  // Fades in only when there is a song to cross with; the first song after silence starts at full
  // volume.
  s.fadeFrom = cross > 0 && old.song >= 0 ? 0.0f : 1.0f;
  s.fadeTo = 1;
  s.fadeStart = now;
  s.fadeSeconds = cross;
  s.channel = StartChannel(clip->chunk, false, 0, 1.0f, true);
  if (cross <= 0 && old.song >= 0) {
    StopChannel(old.channel);
    old = Slot{};
  }
  Emit({{"event", "song"}, {"playlist", name_}, {"clip", songs_[song].name}});
  Step(now);
}

// Linear from fadeFrom to fadeTo, held at the target afterwards: 1 second into a 4 second fade
// from 1 to 0 gives 0.75. An empty slot gives 0.
float PlaylistController::SlotGain(const Slot& s, double now) const {
  if (s.song < 0) return 0;
  if (s.fadeSeconds <= 0) return s.fadeTo;
  const double t = std::clamp((now - s.fadeStart) / s.fadeSeconds, 0.0, 1.0);
  return float(s.fadeFrom + (s.fadeTo - s.fadeFrom) * t);
}

// Starts from the volume of this moment, so a new fade may interrupt a running one smoothly. With
// zero or negative seconds the Step below jumps straight to the target.
void PlaylistController::FadeToVolume(float volume, float seconds) {
  volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  volumeFrom_ = volume_;
  volumeTo_ = volume;
  volumeFadeStart_ = S().musicClock;
  volumeFadeSeconds_ = std::max(0.0f, seconds);
  Emit({{"event", "volume"}, {"playlist", name_}, {"value", volume}, {"fade", volumeFadeSeconds_}});
  Step(S().musicClock);
}

void PlaylistController::SetPlaylistVolume(float volume) {
  volume_ = volumeFrom_ = volumeTo_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  volumeFadeSeconds_ = 0;
  Step(S().musicClock);
}

// Mutes through the gain in Step and leaves the volume, its fades and the song's position running
// underneath.
void PlaylistController::SetMuted(bool muted) {
  if (muted_ != muted) Emit({{"event", muted ? "mute" : "unmute"}, {"playlist", name_}});
  muted_ = muted;
  Step(S().musicClock);
}

// Runs the volume fade, retires the outgoing song, moves on when the current one nears its end,
// then sets the gains of both slots.
void PlaylistController::Step(double now) {
  if (volumeFadeSeconds_ > 0) {
    const double t = std::clamp((now - volumeFadeStart_) / volumeFadeSeconds_, 0.0, 1.0);
    volume_ = float(volumeFrom_ + (volumeTo_ - volumeFrom_) * t);
    if (t >= 1) volumeFadeSeconds_ = 0;
  } else {
    volume_ = volumeTo_;
  }
  // The song fading out is done once silent or over.
  Slot& old = slots_[1 - active_];
  if (old.song >= 0 && (SlotGain(old, now) <= 0 || now >= old.startedAt + old.length)) {
    StopChannel(old.channel);
    old = Slot{};
  }
  Slot& cur = slots_[active_];
  if (cur.song >= 0) {
    // Advancing, the next song starts a crossfade before this one ends (not past the last song
    // of a playlist that does not loop, which plays to its end).
    const bool last = orderPos_ + 1 >= order_.size() && !loopPlaylist;
    // The lead is capped at half the song: a 6 second song with a 10 second crossfade hands over 3
    // seconds before its end. The cap also stops a new song from being due to hand over as soon as
    // it starts.
    const double lead = autoAdvance && !last ? std::min(double(std::max(0.0f, crossfadeTime)), cur.length * 0.5) : 0.0;
    if (now >= cur.startedAt + cur.length - lead) {
      // With no overlap the finished song is cleared first, so StartSong finds nothing to fade
      // out. With one, it stays in its slot and StartSong turns it into the fading song.
      if (lead <= 0) {
        StopChannel(cur.channel);
        cur = Slot{};
      }
      if (autoAdvance) PlayNextSong();
      return;  // StartSong steps again
    }
  }
  const float base = muted_ ? 0.0f : volume_ * Db("MasterVolume") * S().listener;
  for (auto& s : slots_) {
    const float g = base * SlotGain(s, now);
    SetChannelGain(s.channel, g, g, 1.0f);
  }
}

// --- sources ---

AudioSource::~AudioSource() {
  StopChannel(channel_);
  S().sources.erase(this);
}

// Stores the volume; the channel gets it at the next Step, together with the spatial gain.
void AudioSource::SetVolume(float v) {
  v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
  if (std::abs(v - volume_) >= 0.01f && playing_) Emit({{"event", "volume"}, {"source", name()}, {"value", v}});
  volume_ = v;
}

void AudioSource::SetPitch(float p) {
  pitch_ = std::isnan(p) ? 1.0f : std::clamp(p, 0.01f, 8.0f);
  // Engine sounds move their pitch every step: only a change worth hearing is logged.
  if (playing_ && std::abs(pitch_ - loggedPitch_) >= 0.05f) {
    loggedPitch_ = pitch_;
    Emit({{"event", "pitch"}, {"source", name()}, {"clip", clip}, {"value", pitch_}});
  }
}

void AudioSource::SetTime(float seconds) {
  time_ = std::max(0.0, double(seconds));
  // length_ is 0 until the first successful Play, so an earlier time is stored unclamped and
  // checked by Play.
  if (length_ > 0) time_ = std::min(time_, length_);
  if (channel_ >= 0) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    // The audio thread advances this cursor, so it may be moved only under the slot's lock.
    std::lock_guard<std::mutex> hold(S().slots[channel_].lock);
    S().slots[channel_].cursor = {time_ * freq, false};
  }
}

float AudioSource::clipLength() const {
  auto& st = S();
  if (!st.catalogue) return 0;
  const std::string* file = st.catalogue->FindClip(clip);
  return file ? float(AudioSystem::ClipLength(st.catalogue->PathOf(*file))) : 0.0f;
}

// Restarts a source that is already playing, logging a stop and then a play. On an unknown or
// unreadable clip it stays stopped.
void AudioSource::Play() {
  auto& st = S();
  // A stopped source starts from the time set on it (0 unless SetTime was called since).
  const double at = playing_ ? 0.0 : time_;
  // Stop sets time_ to 0, which is why the starting point is saved first and put back after.
  Stop();
  time_ = at;
  const std::string* file = st.catalogue ? st.catalogue->FindClip(clip) : nullptr;
  if (!file) {
    if (st.catalogue) WarnOnce("clip:" + clip, "Audio: no clip named '" + clip + "'");
    return;
  }
  // Kept so that Reset can reload the clip being played even if the clip name has been changed
  // since.
  path_ = st.catalogue->PathOf(*file);
  Clip* c = LoadClip(path_);
  if (!c || c->length <= 0) return;
  length_ = c->length;
  if (time_ >= length_) time_ = 0;
  playing_ = true;
  loggedPitch_ = pitch_;
  st.sources.insert(this);
  channel_ = StartChannel(c->chunk, loop, time_, pitch_, false);
  Emit({{"event", "play"}, {"source", name()}, {"clip", clip}, {"volume", volume_}, {"pitch", pitch_}, {"loop", loop}});
  // StartChannel leaves the channel silent; this zero-length step gives it its volume and position
  // at once.
  AudioSystem::Step(0, 0);
}

void AudioSource::Stop() {
  if (playing_) Emit({{"event", "stop"}, {"source", name()}, {"clip", clip}});
  StopChannel(channel_);
  playing_ = false;
  time_ = 0;
}

void AudioSource::Advance(double seconds) {
  time_ += seconds * pitch_;
  if (time_ < length_) return;
  if (loop && length_ > 0) {
    time_ = std::fmod(time_, length_);
  } else {
    StopChannel(channel_);
    playing_ = false;
    time_ = 0;
  }
}

namespace {
// The frame loop's audio step, there as soon as audio is linked in.
[[maybe_unused]] const bool kFrameStagesFilled = [] {
  FrameStages::Edit([](FrameStages& stages) { stages.audioStep = AudioSystem::Step; });
  return true;
}();
}  // namespace

}  // namespace engine::audio
