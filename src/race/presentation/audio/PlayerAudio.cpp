/*
 * Turns the snapshots of one race participant into engine, landing, crash, voice, skid, slide and
 * wind sounds. RegisterTemplate reads the settings and clip names once, and MakeObject builds an
 * object from them with two EngineAudio sets. FixedTick compares the latest snapshot with flags
 * kept from the step before and starts sounds where they differ, while Update, once per frame,
 * lets the engine sets notice that a clip has ended and move to their next state. Lane 0 gets the
 * full range, the other lanes just the throttle-driven engine. The long loops are started silent
 * by StartContinousSounds; afterwards UpdateLoops only moves their volumes.
 */
#include "race/presentation/audio/PlayerAudio.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/mods/ModsDevKeys.h"
#include "race/RaceObjects.h"

using engine::AnimationCurve;
using engine::audio::AudioSource;
using Json = nlohmann::json;

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& text) {
  throw ZarnothUtils::FormatError(what + ": " + text);
}

// An absent curve is not an error: the result is then a curve without keys.
AnimationCurve ReadCurve(const Json& o, const std::string& what, const char* name) {
  if (!o.contains(name)) return {};
  return ZarnothUtils::ReadCurveKeys(o.at(name), what, name, true);
}

// An absent key leaves the target as it was, so the default in the settings struct stands. A key
// that is present but not a finite number throws. The type is tested before the value is fetched,
// so that a wrong type ends in Fail's message with the file and key, not in the JSON library's own
// exception.
void ReadNumber(const Json& o, const std::string& what, const char* name, float& into) {
  if (!o.contains(name)) return;
  if (!o.at(name).is_number() || !std::isfinite(o.at(name).get<double>()))
    Fail(what, fmt::format("\"{}\" is not a number", name));
  into = o.at(name).get<float>();
}

std::string ReadName(const Json& o, const std::string& what, const char* name) {
  if (!o.contains(name) || !o.at(name).is_string() || o.at(name).get<std::string>().empty())
    Fail(what, fmt::format("\"{}\" is not a clip name", name));
  return o.at(name).get<std::string>();
}

std::vector<std::string> ReadNames(const Json& o, const std::string& what, const char* name) {
  if (!o.contains(name) || !o.at(name).is_array() || o.at(name).empty())
    Fail(what, fmt::format("\"{}\" is not a list of clip names", name));
  std::vector<std::string> out;
  for (const Json& n : o.at(name)) {
    if (!n.is_string() || n.get<std::string>().empty()) Fail(what, fmt::format("\"{}\" holds a bad clip name", name));
    out.push_back(n.get<std::string>());
  }
  return out;
}

// The three single clips and the three lists are required and may not be empty; the two curves,
// which choose where a clip is entered, may be left out.
EngineAudioClips ReadEngine(const Json& o, const std::string& what) {
  if (!o.is_object()) Fail(what, "is not an object");
  EngineAudioClips c;
  c.startup = ReadName(o, what, "startup");
  c.idle = ReadName(o, what, "idle");
  c.loadLoop = ReadName(o, what, "loadLoop");
  c.revStartup = ReadNames(o, what, "revStartup");
  c.accelerate = ReadNames(o, what, "accelerate");
  c.decelerate = ReadNames(o, what, "decelerate");
  c.deceleratePlayTimeAtAcceleratePlayTime = ReadCurve(o, what, "deceleratePlayTimeAtAcceleratePlayTime");
  c.acceleratePlayTimeAtDeceleratePlayTime = ReadCurve(o, what, "acceleratePlayTimeAtDeceleratePlayTime");
  return c;
}

// Shares of the five materials, in the order of the slide loops.
float Share(const TrackMaterialProportions& m, int i) { return m[i]; }

// Voice 0 stands for no voice and is skipped. The clamp is needed because the volumes come from
// tuned curves and their products, which nothing else holds between 0 and 1.
void SetLoopVolume(const Audio::PlayResult& loop, float volume) {
  if (loop.voice != 0) engine::audio::AudioSystem::SetVoiceVolume(loop.voice, std::clamp(volume, 0.0f, 1.0f));
}

// A running counter gives each generator its own seed, so participants created together do not
// draw the same clips. MakeObject takes three seeds per object: one for the object itself and one
// for each engine set.
uint32_t NextSeed() {
  static uint32_t counter = 0x5eed;
  return counter++;
}

}  // namespace

// Muted, like a value outside the enumeration, gives an empty name.
std::string VoiceActorName(VoiceActor voice) {
  switch (voice) {
    case VoiceActor::Tavren:
      return "tavren";
    case VoiceActor::Solk:
      return "solk";
    case VoiceActor::Imbar:
      return "imbar";
    case VoiceActor::Veska:
      return "veska";
    case VoiceActor::Ondrel:
      return "ondrel";
    case VoiceActor::Pirra:
      return "pirra";
    case VoiceActor::Dromek:
      return "dromek";
    case VoiceActor::Quillon:
      return "quillon";
    case VoiceActor::Zuvane:
      return "zuvane";
    case VoiceActor::Muted:
      break;
  }
  return {};
}

// --- settings ---

float PlayerAudioSettings::NormalBandSpeed(int tier) const {
  if (normalBandSpeedAtTier.empty()) {
    // FixedTick asks for this speed on each step that gets as far as the pitch, so the warning is
    // given once per process instead of flooding the log.
    static bool warned = false;
    if (!warned) {
      warned = true;
      engine::Log::Warning(
          "PlayerAudioSettings: \"normalBandSpeedAtTier\" is empty; the engine pitch takes a normal band speed of 0");
    }
    return 0.0f;
  }
  const int last = static_cast<int>(normalBandSpeedAtTier.size()) - 1;
  return normalBandSpeedAtTier[static_cast<size_t>(std::clamp(tier - 1, 0, last))];
}

// Each key is optional and keeps its default when absent, but a key that is present with the wrong
// type makes the whole read throw. A new setting needs its line here, or the file's value for it
// is silently ignored.
PlayerAudioSettings PlayerAudioSettings::FromJson(const Json& o, const std::string& what) {
  if (!o.is_object()) Fail(what, "the settings are not an object");
  PlayerAudioSettings s;
  ReadNumber(o, what, "wheelRadius", s.wheelRadius);
  ReadNumber(o, what, "jumpThresholdEngineMedium", s.jumpThresholdEngineMedium);
  ReadNumber(o, what, "jumpThresholdEngineLong", s.jumpThresholdEngineLong);
  ReadNumber(o, what, "jumpThresholdRiderVoiceScream", s.jumpThresholdRiderVoiceScream);
  ReadNumber(o, what, "impactSpeedThresholdStopRiderVoiceScream", s.impactSpeedThresholdStopRiderVoiceScream);
  ReadNumber(o, what, "riderVoiceScreamDelay", s.riderVoiceScreamDelay);
  ReadNumber(o, what, "enginePitchUpFactor", s.enginePitchUpFactor);
  ReadNumber(o, what, "enginePitchUpAtAirbourne", s.enginePitchUpAtAirbourne);
  ReadNumber(o, what, "enginePitchLowPass", s.enginePitchLowPass);
  ReadNumber(o, what, "jumpTracjectoryGravityBias", s.jumpTracjectoryGravityBias);
  ReadNumber(o, what, "opponentVolumeFactor", s.opponentVolumeFactor);
  ReadNumber(o, what, "localEnginePostFinishVolumeFactor", s.localEnginePostFinishVolumeFactor);
  ReadNumber(o, what, "localEngineVolumeFactor", s.localEngineVolumeFactor);
  s.enginePitchDiffAtNormalBandSpeedDiff = ReadCurve(o, what, "enginePitchDiffAtNormalBandSpeedDiff");
  s.impactTrackWeakVolumeAtSpeed = ReadCurve(o, what, "impactTrackWeakVolumeAtSpeed");
  s.impactTrackStrongVolumeAtSpeed = ReadCurve(o, what, "impactTrackStrongVolumeAtSpeed");
  s.impactMechanicsWeakVolumeAtSpeed = ReadCurve(o, what, "impactMechanicsWeakVolumeAtSpeed");
  s.impactMechanicsStrongVolumeAtSpeed = ReadCurve(o, what, "impactMechanicsStrongVolumeAtSpeed");
  s.impactRiderVoiceVolumeAtSpeed = ReadCurve(o, what, "impactRiderVoiceVolumeAtSpeed");
  s.crashRiderVolumeAtSpeed = ReadCurve(o, what, "crashRiderVolumeAtSpeed");
  s.skiddingVolumeAtSpeedDiff = ReadCurve(o, what, "skiddingVolumeAtSpeedDiff");
  s.slidingVolumeAtSpeed = ReadCurve(o, what, "slidingVolumeAtSpeed");
  s.howlingVolumeAtSpeed = ReadCurve(o, what, "howlingVolumeAtSpeed");
  s.howlingVolumeAtAirborneTime = ReadCurve(o, what, "howlingVolumeAtAirborneTime");
  s.speedBoostVolumeAtSpeedBoost = ReadCurve(o, what, "speedBoostVolumeAtSpeedBoost");
  if (o.contains("normalBandSpeedAtTier")) {
    const Json& list = o.at("normalBandSpeedAtTier");
    if (!list.is_array()) Fail(what, "\"normalBandSpeedAtTier\" is not a list of numbers");
    for (const Json& n : list) {
      if (!n.is_number()) Fail(what, "\"normalBandSpeedAtTier\" is not a list of numbers");
      s.normalBandSpeedAtTier.push_back(n.get<float>());
    }
  }
  return s;
}

PlayerAudioTemplate PlayerAudioTemplate::FromJson(const Json& o, const std::string& what) {
  if (!o.is_object()) Fail(what, "is not an object");
  PlayerAudioTemplate t;
  // Missing settings are read as an empty object, which leaves the defaults in place; the two
  // engine sets below have no such fallback.
  t.settings = PlayerAudioSettings::FromJson(o.value("settings", Json::object()), what);
  ReadNumber(o, what, "bandSpeedBias", t.bandSpeedBias);
  if (o.contains("isJumpLenghtRiderVoiceScream")) {
    if (!o.at("isJumpLenghtRiderVoiceScream").is_boolean())
      Fail(what, "\"isJumpLenghtRiderVoiceScream\" is not true or false");
    t.isJumpLenghtRiderVoiceScream = o.at("isJumpLenghtRiderVoiceScream").get<bool>();
  }
  if (!o.contains("engineAudioQuorvel") || !o.contains("engineAudio4Stroke"))
    Fail(what, "both engine sets (\"engineAudioQuorvel\", \"engineAudio4Stroke\") are needed");
  t.engineAudioQuorvel = ReadEngine(o.at("engineAudioQuorvel"), what + " engineAudioQuorvel");
  t.engineAudio4Stroke = ReadEngine(o.at("engineAudio4Stroke"), what + " engineAudio4Stroke");
  return t;
}

PlayerAudioTemplate PlayerAudioTemplate::Load(const std::filesystem::path& folder) {
  const auto path = folder / "PlayerAudio.json";
  return FromJson(ZarnothUtils::ReadContentJson(path), path.string());
}

// --- engine ---

EngineAudio::EngineAudio(engine::GameObject& holder, const std::string& name, EngineAudioClips clips, uint32_t seed)
    : clips_(std::move(clips)), random_(seed) {
  // The order of these names fixes the meaning of the indices into src_, which the rest of the
  // class uses as bare numbers: 0, 1, 3 and 5 are the one-shots, 2 and 4 the loops that keep
  // running. Reordering them would break StopAllSources, SetVolume and SetPitch.
  static const char* names[6] = {"sourceRevStartup", "sourceStartup",  "sourceIdle",
                                 "sourceAccelerate", "sourceLoadLoop", "sourceDecelerate"};
  for (int i = 0; i < 6; ++i) {
    auto go = engine::GameObject::Create(name + "/" + names[i]);
    go->transform().SetParent(&holder.transform(), false);
    AudioSource* s = go->AddComponent<AudioSource>();
    s->spatialBlend = 1.0f;
    s->minDistance = 10.0f;
    src_[i] = s;
  }
  src_[1]->clip = clips_.startup;
  src_[2]->clip = clips_.idle;
  src_[2]->loop = true;
  src_[4]->clip = clips_.loadLoop;
  src_[4]->loop = true;
  // The first clip of each list only fills the source at the start; the PlayRandom methods put in
  // the clip they draw before playing.
  if (!clips_.revStartup.empty()) src_[0]->clip = clips_.revStartup.front();
  if (!clips_.accelerate.empty()) src_[3]->clip = clips_.accelerate.front();
  if (!clips_.decelerate.empty()) src_[5]->clip = clips_.decelerate.front();
}

void EngineAudio::PlaySource(AudioSource* s) {
  if (s) Audio::PlayAudioSource(*s);
}

// Setting the count to zero makes FrameUpdate wait until hasBeenPlayingFewFrames holds again, so a
// source that was started a moment ago is not yet asked whether it has ended.
void EngineAudio::ChangeState(EngineState s) {
  engineState = s;
  hasBeenPlayingFramesCount = 0;
}

// Draws an index that differs from the previous one by stepping a repeat on to its neighbour: with
// 3 clips and last 2, a drawn 2 becomes (2 + 1) % 3 = 0. The neighbour is therefore twice as
// likely as the other clip. A single clip does repeat, since (0 + 1) % 1 is 0, and an empty list
// gives -1, which callers must check.
int EngineAudio::DrawIndex(int count, int32_t& last) {
  if (count <= 0) return -1;
  int i = std::uniform_int_distribution<int>(0, count - 1)(random_);
  if (i == last) i = (i + 1) % count;
  last = i;
  return i;
}

// One-shots are really stopped, but the two loops are only turned down to 0 and go on running, so
// that PlayIdle and PlayLoadLoop can bring them back by volume alone. With stopIdle false the idle
// loop keeps its volume and sounds on beneath a rev.
void EngineAudio::StopAllSources(bool stopIdle) {
  if (isDestroyed) return;
  for (int i : {0, 1, 3, 5})
    if (auto* s = src_[i].Get()) s->Stop();
  if (auto* s = sourceLoadLoop()) s->SetVolume(0);
  if (stopIdle)
    if (auto* s = sourceIdle()) s->SetVolume(0);
}

// The volume goes to 0 before the source plays, so the start of a loop is not heard. Both loops
// must be running before a state that relies on them is entered, as those states do not start
// them.
void EngineAudio::StartContinousSounds() {
  for (auto* s : {sourceIdle(), sourceLoadLoop()})
    if (s) {
      s->SetVolume(0);
      PlaySource(s);
    }
}

void EngineAudio::Init() {
  StartContinousSounds();
  // These values describe an engine at rest: no acceleration begun, the last deceleration
  // complete. The first PlayRandomAccelerate reads decelerateProgression to find its entry point.
  accelerateProgression = 0;
  decelerateProgression = 1;
}

// Goes back to rest but leaves the loops running silently, which is why a restart does not need
// Init again. StopSound differs in that it also ends the loops.
void EngineAudio::OnRestart() {
  ChangeState(EngineState::Void);
  StopAllSources(true);
  accelerateProgression = 0;
  decelerateProgression = 1;
}

void EngineAudio::StopSound() {
  ChangeState(EngineState::Void);
  StopAllSources(true);
  // The service's stop silences the loops as well; resuming starts them again.
  for (auto* s : {sourceIdle(), sourceLoadLoop()})
    if (s) s->Stop();
}

void EngineAudio::MarkDestroyed() {
  // The sources must be stopped before isDestroyed is set, because StopAllSources returns at once
  // when it finds the flag.
  StopAllSources(true);
  ChangeState(EngineState::Void);
  isDestroyed = true;
}

// Only the one-shots take the volume at once. The loops are kept quiet by a volume of 0, so
// writing it to them here would make both heard in every state; they pick up masterVolume when
// PlayIdle or PlayLoadLoop raises them.
void EngineAudio::SetVolume(float v) {
  masterVolume = v;
  for (int i : {0, 1, 3, 5})
    if (auto* s = src_[i].Get()) s->SetVolume(v);
}

// Revs, startup and idle are left out and keep their own pitch; only the sounds of a driven engine
// follow the band.
void EngineAudio::SetPitch(float p) {
  for (int i : {3, 4, 5})
    if (auto* s = src_[i].Get()) s->SetPitch(p);
}

void EngineAudio::SetPitchNormal() {
  if (auto* s = sourceLoadLoop()) s->SetPitch(1.0f);
}

void EngineAudio::PlayRandomRevStartup() {
  ChangeState(EngineState::RevStartup);
  // Idle is spared here, so it still sounds under the rev and FrameUpdate need not raise it
  // afterwards.
  StopAllSources(false);
  if (clips_.revStartup.empty()) return;
  const int i = std::uniform_int_distribution<int>(0, static_cast<int>(clips_.revStartup.size()) - 1)(random_);
  if (auto* s = sourceRevStartup()) {
    s->clip = clips_.revStartup[static_cast<size_t>(i)];
    s->SetTime(0);
    PlaySource(s);
  }
}

void EngineAudio::PlayStartEngine() {
  ChangeState(EngineState::Startup);
  StopAllSources(true);
  if (auto* s = sourceStartup()) {
    s->SetTime(0);
    PlaySource(s);
  }
}

void EngineAudio::PlayIdle() {
  ChangeState(EngineState::Idle);
  StopAllSources(true);
  if (auto* s = sourceIdle()) s->SetVolume(masterVolume);
}

void EngineAudio::PlayLoadLoop() {
  ChangeState(EngineState::LoadLoop);
  StopAllSources(true);
  if (auto* s = sourceLoadLoop()) s->SetVolume(masterVolume);
}

// Enters the clip at a point that depends on how far the last deceleration had come. If the curve
// gives 0.6 for that progress and the clip lasts 2 s, playback starts at (1 - 0.6) * 2 = 0.8 s.
// The state changes even when no clip can be played; FrameUpdate then finds the source silent and
// goes on to the load loop.
void EngineAudio::PlayRandomAccelerate() {
  ChangeState(EngineState::Accelerate);
  const int i = DrawIndex(static_cast<int>(clips_.accelerate.size()), lastAccelerateIndex);
  StopAllSources(true);
  AudioSource* s = sourceAccelerate();
  if (i < 0 || !s) return;
  s->clip = clips_.accelerate[static_cast<size_t>(i)];
  const float length = s->clipLength();
  const float at = (1.0f - clips_.acceleratePlayTimeAtDeceleratePlayTime.Evaluate(decelerateProgression)) * length;
  // At least the last tenth of the clip is left to play, whatever the curve returns: a 2 s clip is
  // entered at 1.8 s at the latest.
  s->SetTime(std::clamp(at, 0.0f, 0.9f * length));
  PlaySource(s);
}

// The mirror of PlayRandomAccelerate: the entry point comes from accelerateProgression, so
// releasing the throttle early in an acceleration can enter the clip elsewhere than releasing it
// at full revs.
void EngineAudio::PlayRandomDecelerate() {
  ChangeState(EngineState::Decelerate);
  const int i = DrawIndex(static_cast<int>(clips_.decelerate.size()), lastDecelerateIndex);
  StopAllSources(true);
  AudioSource* s = sourceDecelerate();
  if (i < 0 || !s) return;
  s->clip = clips_.decelerate[static_cast<size_t>(i)];
  const float length = s->clipLength();
  const float at = (1.0f - clips_.deceleratePlayTimeAtAcceleratePlayTime.Evaluate(accelerateProgression)) * length;
  s->SetTime(std::clamp(at, 0.0f, 0.9f * length));
  PlaySource(s);
}

// Moves the state on when its one-shot has ended: Startup and Decelerate lead to Idle, Accelerate
// to LoadLoop. Idle, LoadLoop and Void stay until a Play method or a stop changes them.
void EngineAudio::FrameUpdate() {
  if (isDestroyed) return;
  ++hasBeenPlayingFramesCount;
  if (!hasBeenPlayingFewFrames()) return;
  auto progress = [](const AudioSource* s) {
    const float length = s ? s->clipLength() : 0.0f;
    // A missing source or a clip without length counts as finished, which also avoids a division
    // by zero.
    return length > 0 ? std::clamp(s->time() / length, 0.0f, 1.0f) : 1.0f;
  };
  switch (engineState) {
    case EngineState::RevStartup:
      // Only the state changes here, without PlayIdle, because the rev never turned the idle loop
      // down.
      if (!sourceRevStartup() || !sourceRevStartup()->isPlaying()) ChangeState(EngineState::Idle);
      break;
    case EngineState::Startup:
      if (!sourceStartup() || !sourceStartup()->isPlaying()) {
        accelerateProgression = 0;
        decelerateProgression = 1;
        PlayIdle();
      }
      break;
    case EngineState::Accelerate:
      // Sampled while the clip runs, so that a throttle released midway finds the progress reached
      // so far. When the clip has ended, the values are set outright instead of being read from a
      // stopped source.
      accelerateProgression = progress(sourceAccelerate());
      if (!sourceAccelerate() || !sourceAccelerate()->isPlaying()) {
        accelerateProgression = 1;
        decelerateProgression = 0;
        PlayLoadLoop();
      }
      break;
    case EngineState::Decelerate:
      decelerateProgression = progress(sourceDecelerate());
      if (!sourceDecelerate() || !sourceDecelerate()->isPlaying()) {
        accelerateProgression = 0;
        decelerateProgression = 1;
        PlayIdle();
      }
      break;
    default:
      break;
  }
}

// --- the sound object ---

void PlayerAudio::RegisterTemplate(const std::filesystem::path& folder) {
  engine::Resources::Register(Audio::playerAudioTemplatePath, [folder] {
    // The statics are shared by all objects made from the template: the file is read for the first
    // one, and a failure is remembered, so it is logged once and not retried. After a failure each
    // object is a bare one without a PlayerAudio component, and the race goes on without these
    // sounds.
    static std::shared_ptr<const PlayerAudioTemplate> content;
    static bool failed = false;
    if (!content && !failed) {
      try {
        content = std::make_shared<const PlayerAudioTemplate>(PlayerAudioTemplate::Load(folder));
      } catch (const std::exception& e) {
        failed = true;
        engine::Log::Error(std::string("Player sounds are off: ") + e.what());
      }
    }
    if (!content) return engine::GameObject::Create("PlayerAudio");
    return MakeObject(content);
  });
}

engine::Handle<engine::GameObject> PlayerAudio::MakeObject(std::shared_ptr<const PlayerAudioTemplate> content) {
  auto go = engine::GameObject::Create("PlayerAudio");
  PlayerAudio* a = go->AddComponent<PlayerAudio>();
  a->content = std::move(content);
  a->bandSpeedBias = a->content->bandSpeedBias;
  a->isJumpLenghtRiderVoiceScream = a->content->isJumpLenghtRiderVoiceScream;
  a->random_.seed(NextSeed());
  // Both sets are built up front because ChooseEngine may pick a different one at any step. They
  // own their state; engine is merely a pointer to the current choice.
  a->engineAudioQuorvel =
      std::make_unique<EngineAudio>(*go, "engineAudioQuorvel", a->content->engineAudioQuorvel, NextSeed());
  a->engineAudio4Stroke =
      std::make_unique<EngineAudio>(*go, "engineAudio4Stroke", a->content->engineAudio4Stroke, NextSeed());
  a->engine = a->engineAudioQuorvel.get();
  return go;
}

// The state hangs on the race record and is made on first use, so callers never meet a null
// pointer.
PlayerAudioRunState& PlayerAudio::run() {
  auto& state = Race().playerAudio;
  if (!state) state = std::make_shared<PlayerAudioRunState>();
  return *state;
}

void PlayerAudio::UpdateVoiceActor(bool riderIsMale) {
  run().voiceActor = riderIsMale ? VoiceActor::Dromek : VoiceActor::Veska;
}

Audio::PlayResult PlayerAudio::TestCurrentVoice(const std::string& soundName) {
  return Audio::PlaySound(VoicedName(soundName), 1.0f);
}

const PlayerAudioSettings& PlayerAudio::settings() const {
  static const PlayerAudioSettings none;
  return content ? content->settings : none;
}

// The debug choice for the lane comes before the participant's equipment. Mute returns null, so
// users of the result must check it. Exhaust and Force2sR fall through to the equipment, where
// Stroke4 takes its own set and a different or absent type takes the Quorvel set.
EngineAudio* PlayerAudio::ChooseEngine(const AudioParticipant& player) const {
  switch (player.audioStartIndex() == 0 ? run().debugEngineLocal : run().debugEngineReplay) {
    case DebugEngineTypeAudio::Mute:
      return nullptr;
    case DebugEngineTypeAudio::Quorvel:
    case DebugEngineTypeAudio::Force4s:
      return engineAudioQuorvel.get();
    case DebugEngineTypeAudio::Exhaust:
    case DebugEngineTypeAudio::Force2sR:
      break;
  }
  const auto type = player.audioEngineType();
  return type && *type == ZarnNet::Glimra::UserData::EngineTypeAudio::Stroke4 ? engineAudio4Stroke.get()
                                                                              : engineAudioQuorvel.get();
}

// The members such as hasContactRear hold what the step before saw, and each is overwritten only
// after its comparison; moving such an assignment up would lose the event. Without a snapshot or
// content nothing changes, not even the clock.
void PlayerAudio::FixedTick(float deltaTime, AudioParticipant& player, const Level*, int) {
  const PlayerSnapshot* snap = player.audioSnapshot();
  if (!snap || !content) return;
  const PlayerSnapshot& s = *snap;
  const PlayerAudioSettings& cfg = settings();
  const bool lane0 = player.audioStartIndex() == 0;
  const bool gateOpen = player.audioIsGateOpen();

  engine = ChooseEngine(player);
  // Runs once in the object's life, also when the engine is muted. A restart does not repeat it,
  // since the loops are still running then.
  if (!hasInitiatedEngine) {
    if (engine) {
      engine->Init();
      engine->SetVolume(lane0 ? cfg.localEngineVolumeFactor : cfg.opponentVolumeFactor);
    }
    hasInitiatedEngine = true;
  }
  timeSinceStart += deltaTime;

  if (lane0 && timeSinceStart > 0.8f && !isEngineStarted) {
    isEngineStarted = true;
    if (engine) engine->PlayStartEngine();
  }

  // Revs at the closed gate, with a pause of 30 to 149 steps between them.
  if (lane0 && engine && player.audioIsShown() && !gateOpen && timeSinceStart > 4.0f) {
    // Settled means that the last rev or the startup has played out. The pause counts down by one
    // per step and must fall below 0: a drawn 30 is already 29 at the end of its own step, and the
    // next rev starts 31 steps after the draw.
    const bool settled = engine->isIdle() || engine->isVoid();
    if (!isOpponentPreDropRev && settled && opponentCeasePreDropRevTimeToLive < 0) {
      isOpponentPreDropRev = true;
      engine->PlayRandomRevStartup();
    } else if (isOpponentPreDropRev && settled) {
      isOpponentPreDropRev = false;
      opponentCeasePreDropRevTimeToLive = std::uniform_int_distribution<int32_t>(30, 149)(random_);
    }
    --opponentCeasePreDropRevTimeToLive;
  }

  // Sounds only when the bonus rises above the last step's value; a bonus that holds or falls is
  // silent.
  if (lane0 && s.landingBonusAmount > landingBonusAmount)
    Audio::PlaySound("landing_speed_boost", cfg.speedBoostVolumeAtSpeedBoost.Evaluate(s.landingBonusAmount));
  landingBonusAmount = s.landingBonusAmount;

  // Lanes other than 0 stay quiet behind a closed gate. Lane 0 continues, so the player's throttle
  // is heard there too.
  if (!lane0 && !gateOpen) return;

  // Key Y is a throttle for the engine sound only among the developer keys.
  const bool throttle =
      s.input.throttle || (ModsDevKeys::enabled && engine::Input::GetKey(static_cast<engine::KeyCode>(SDLK_y)));
  // Lane 0's throttle waits for the engine start to have played: a throttle held from the first
  // step would otherwise skip the start for the whole race.
  const bool awaitsStart =
      lane0 && (!isEngineStarted || (engine && engine->engineState == EngineAudio::EngineState::Startup));
  // Acts on the change of the throttle, not on its level, so one press starts one acceleration. A
  // throttle held through the engine start is not lost: isThrottling is still false when the wait
  // ends, and the press is taken then.
  if (!awaitsStart && throttle && !isThrottling) {
    isThrottling = isEngineStarted = true;
    if (engine) {
      if (!s.hasRearBandContact) engine->SetPitchNormal();
      engine->PlayRandomAccelerate();
    }
  } else if (!awaitsStart && !throttle && isThrottling) {
    isThrottling = false;
    if (engine) engine->PlayRandomDecelerate();
  }

  // Set on each step because the factor depends on the finish line. The flag is updated at the end
  // of the step, so the quieter level applies from the step after the crossing.
  if (engine)
    engine->SetVolume(lane0
                          ? (hasCrossedFinishLine ? cfg.localEnginePostFinishVolumeFactor : cfg.localEngineVolumeFactor)
                          : cfg.opponentVolumeFactor);

  if (s.hasRearBandContact && !hasContactRear) {
    if (lane0) PlayLanding(player, s, false);
  } else if (!s.hasRearBandContact && hasContactRear) {
    if (lane0) TryFlightScream();
  }
  hasContactRear = s.hasRearBandContact;

  const float n = cfg.NormalBandSpeed(player.audioSledTier());
  // The target comes from how far the band's rotation is from the tier's normal speed, plus a
  // fixed rise in the air. The low pass then covers a share of the gap per step: with a factor of
  // 0.1, a pitch of 1.0 and a target of 1.5, it reaches 1.05, then 1.095. As the share is per
  // step, the smoothing depends on the step length.
  const float target = cfg.enginePitchDiffAtNormalBandSpeedDiff.Evaluate(s.snowmobile.rearBand.rotationSpeed - n) +
                       (s.hasRearBandContact ? 0.0f : cfg.enginePitchUpAtAirbourne);
  lowPassPitch += (target - lowPassPitch) * cfg.enginePitchLowPass;
  if (engine) engine->SetPitch(lowPassPitch);

  // Front and rear are judged apart, so a flat landing plays both sets of impact sounds in one
  // step.
  if (s.hasFrontSkiContact && !hasContactFront && lane0) PlayLanding(player, s, true);
  hasContactFront = s.hasFrontSkiContact;
  nitroIsActive = s.nitroIsActive;

  if (s.isCrashing && !isCrashed && lane0) PlayCrash(player, s);
  isCrashed = s.isCrashing;

  if (lane0) {
    UpdateLoops(player, s);
    // Latched until OnRestart: a later snapshot without the flag does not clear it, and the flight
    // scream stays off after the finish.
    hasCrossedFinishLine = hasCrossedFinishLine || s.hasCrossedFinishLine;
  }
}

// Layers one sound per material, weighted by its share, over mechanics and voice. If the weak
// curve gives 0.8 at this speed on 0.75 packed and 0.25 powder, the weak sounds play at 0.6 and
// 0.2.
void PlayerAudio::PlayLanding(const AudioParticipant& player, const PlayerSnapshot& s, bool frontSki) {
  const PlayerAudioSettings& c = settings();
  const float v = player.audioImpactSpeed(frontSki);
  // Snapshot positions count from the start line while audioMaterialAt wants an absolute x, hence
  // the sum: a ski at 12 with the line at 100 is looked up at 112.
  const TrackMaterialProportions m =
      player.audioMaterialAt(s.snowmobile.frontSki.position.x + player.audioStartLinePosition());
  const float packed = m.packed01(), powder = m.powder01(), ramp = m.ramp01(), water = m.water01();
  // Only an impact above the threshold cuts the flight scream short; a softer touch lets it go on.
  if (v > c.impactSpeedThresholdStopRiderVoiceScream && isJumpLenghtRiderVoiceScream)
    Audio::StopSound(VoicedName("rider_voice_flight"));
  const auto& W = c.impactTrackWeakVolumeAtSpeed;
  const auto& S = c.impactTrackStrongVolumeAtSpeed;
  // Some rows scale the curve's argument by the share instead of its result, as tuned.
  Audio::PlaySound("impact_packed_weak", W.Evaluate(v) * packed);
  Audio::PlaySound("impact_powder_weak", W.Evaluate(v) * powder);
  Audio::PlaySound("impact_ramp_weak", W.Evaluate(v) * ramp);
  Audio::PlaySound("impact_water_weak", frontSki ? W.Evaluate(v) * water : W.Evaluate(v * water));
  Audio::PlaySound("impact_packed_strong", frontSki ? S.Evaluate(v) * packed : S.Evaluate(v * packed));
  Audio::PlaySound("impact_powder_strong", frontSki ? S.Evaluate(v) * powder : S.Evaluate(v * powder));
  Audio::PlaySound("impact_ramp_strong", S.Evaluate(v * ramp));
  Audio::PlaySound("impact_water_strong", S.Evaluate(v * water));
  Audio::PlaySound(frontSki ? "impact_mechanics_weak_front" : "impact_mechanics_weak_rear",
                   c.impactMechanicsWeakVolumeAtSpeed.Evaluate(v));
  Audio::PlaySound("impact_mechanics_strong", c.impactMechanicsStrongVolumeAtSpeed.Evaluate(v));
  if (run().voiceActor != VoiceActor::Muted)
    Audio::PlaySound(VoicedName("rider_voice_impact"), c.impactRiderVoiceVolumeAtSpeed.Evaluate(v));
}

void PlayerAudio::PlayCrash(const AudioParticipant& player, const PlayerSnapshot& s) {
  const PlayerAudioSettings& c = settings();
  Audio::StopSound(VoicedName("rider_voice_flight"));
  const float speed = s.snowmobile.frame.velocity.magnitude();
  // The footrest is already absolute, so unlike the ski position below it does not get the start
  // line added.
  const TrackMaterialProportions at = player.audioMaterialAt(player.audioFootrestX());
  const auto& S = c.impactTrackStrongVolumeAtSpeed;
  Audio::PlaySound("impact_packed_strong", S.Evaluate(speed) * at.packed01());
  Audio::PlaySound("impact_powder_strong", S.Evaluate(speed) * at.powder01());
  Audio::PlaySound("impact_ramp_strong", S.Evaluate(speed * at.ramp01()));
  const TrackMaterialProportions ski =
      player.audioMaterialAt(s.snowmobile.frontSki.position.x + player.audioStartLinePosition());
  // More than half water under the ski replaces the impact cry. The drowning sound has one name
  // for all voices, so the Muted test does not apply to it.
  if (ski.water01() > 0.5f) {
    Audio::PlaySound("rider_voice_drowning_general", 1.0f);
  } else if (run().voiceActor != VoiceActor::Muted) {
    Audio::PlaySound(VoicedName("rider_voice_impact"),
                     c.crashRiderVolumeAtSpeed.Evaluate(s.rider.velocity.magnitude()));
  }
}

// Asked for whenever the rear band leaves the ground; riderVoiceScreamDelay then holds the sound
// back.
void PlayerAudio::TryFlightScream() {
  if (!isJumpLenghtRiderVoiceScream || hasCrossedFinishLine || run().voiceActor == VoiceActor::Muted) return;
  Audio::PlaySound(VoicedName("rider_voice_flight"), 1.0f, std::nullopt, settings().riderVoiceScreamDelay);
}

void PlayerAudio::UpdateLoops(const AudioParticipant& player, const PlayerSnapshot& s) {
  const PlayerAudioSettings& c = settings();
  const float start = player.audioStartLinePosition();
  const float frameSpeed = s.frameSpeed();

  if (continousBurnout.voice != 0) {
    float volume = 0;
    if (!isDelayedFinishRace) {
      const auto& band = s.snowmobile.rearBand;
      // The wheel's speed takes the sign of its x movement, so rolling backwards widens the gap to
      // a band turning forwards: a velocity of (-3, 4) gives -5, and with a rotation of 9 and a
      // bias of 1 the curve is asked at -14. Packed ground counts only after more than a second of
      // contact.
      const float wheel = band.rearWheelVelocity.magnitude() * (band.rearWheelVelocity.x < 0 ? -1.0f : 1.0f);
      const float p = s.groundedForTime > 1.0f && !s.isCrashing
                          ? player.audioMaterialAt(band.rearWheelPosition.x + start).packed01()
                          : 0.0f;
      volume = p * c.skiddingVolumeAtSpeedDiff.Evaluate(wheel - band.rotationSpeed * bandSpeedBias);
    }
    SetLoopVolume(continousBurnout, volume);
  }

  const TrackMaterialProportions m = player.audioMaterialAt(s.snowmobile.frontSki.position.x + start);
  // The order must match the indices of TrackMaterialProportions, because Share pairs them by
  // number. Index 4, water, is heard when either end touches; the others need the front ski.
  const Audio::PlayResult* slides[5] = {&continousSlidePacked, &continousSlidePowder, &continousSlideIce,
                                        &continousSlideRamp, &continousSlideWater};
  const bool silent = isDelayedFinishRace || player.audioIsRagdolling();
  const float sliding = c.slidingVolumeAtSpeed.Evaluate(frameSpeed);
  for (int i = 0; i < 5; ++i) {
    if (slides[i]->voice == 0) continue;
    const bool touching = i == 4 ? (s.hasFrontSkiContact || s.hasRearBandContact) : s.hasFrontSkiContact;
    SetLoopVolume(*slides[i], silent || !touching ? 0.0f : Share(m, i) * sliding);
  }

  // The two curves are multiplied, so the howl needs both speed and time in the air: 0.5 and 0.4
  // give 0.2, and a 0 from either silences it.
  if (continousHowl.voice != 0)
    SetLoopVolume(continousHowl, isDelayedFinishRace ? 0.0f
                                                     : c.howlingVolumeAtSpeed.Evaluate(frameSpeed) *
                                                           c.howlingVolumeAtAirborneTime.Evaluate(s.airborneForTime));
}

void PlayerAudio::StartContinousSounds(AudioParticipant& player) {
  // The results are overwritten below, so earlier loops must have been stopped before this is
  // called again; nothing here could reach them afterwards.
  if (player.audioStartIndex() != 0) return;
  auto start = [](const char* name) {
    // Started at full volume and turned down right after, because the service refuses a sound
    // asked for at volume 0 and there would be no loop to raise later.
    Audio::PlayResult r = Audio::PlaySound(name, 1.0f);
    SetLoopVolume(r, 0.0f);
    return r;
  };
  continousBurnout = start("burnout_loop");
  continousSlidePacked = start("slide_loop_packed");
  continousSlidePowder = start("slide_loop_powder");
  continousSlideIce = start("slide_loop_ice");
  continousSlideRamp = start("slide_loop_ramp");
  continousSlideWater = start("slide_loop_water");
  continousHowl = start("howl_loop");
}

// Clears the remembered flags and the clock, so the engine start plays again once 0.8 s have
// passed.
void PlayerAudio::OnRestart(AudioParticipant&) {
  isThrottling = hasContactFront = false;
  timeSinceStart = 0;
  isEngineStarted = isCrashed = hasCrossedFinishLine = isDelayedFinishRace = nitroIsActive = false;
  for (EngineAudio* e : {engineAudioQuorvel.get(), engineAudio4Stroke.get()})
    if (e) e->OnRestart();
}

void PlayerAudio::OnUnpause(AudioParticipant& player) {
  if (engine) engine->OnUnpause();
  StartContinousSounds(player);
}

// Both sets are stopped, not just the chosen one, since the choice may have changed while the
// other was still sounding.
void PlayerAudio::StopEngineSound() {
  for (EngineAudio* e : {engineAudioQuorvel.get(), engineAudio4Stroke.get()})
    if (e) e->StopSound();
}

// Runs per frame, apart from FixedTick, and serves both sets, so one that is no longer chosen
// still finishes its state.
void PlayerAudio::Update() {
  for (EngineAudio* e : {engineAudioQuorvel.get(), engineAudio4Stroke.get()})
    if (e) e->FrameUpdate();
}

void PlayerAudio::OnDestroy() {
  // From here on the sets ignore FrameUpdate and StopAllSources, whoever still calls them.
  for (EngineAudio* e : {engineAudioQuorvel.get(), engineAudio4Stroke.get()})
    if (e) e->MarkDestroyed();
}
