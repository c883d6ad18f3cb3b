/*
 * Plays the game's sounds and music through static calls that act on one Audio object and mostly
 * do nothing without it. One-shots go through PlaySound, music through the playlist controller
 * with a volume cap for each playlist kind, and the race sounds through a list that pairs
 * participants with their sound objects. OnEnterRace sets the level, which turns on FixedTick and
 * the mute handling of loops; OnLeaveRace clears it. Muting and pausing are separate states, and
 * loops come back only when neither holds.
 */
#include "race/presentation/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/audio/AudioSource.h"
#include "foundation/util/SharedRandom.h"
#include "level/builder/Level.h"
#include "level/builder/StartingLine.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Settings.h"
#include "race/RaceServices.h"
#include "race/RaceObjects.h"

using engine::audio::AudioSystem;
using engine::audio::PlaylistController;

namespace {

// A function-local static, so the record of played sounds can be read and cleared without an Audio
// object.
std::vector<Audio::PlayedSound>& Played() {
  static std::vector<Audio::PlayedSound> played;
  return played;
}

Audio* Self() { return Audio::instance(); }

// std::clamp would pass NaN through, as its comparisons are all false; here NaN becomes silence.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// --- creation and volumes ---

void Audio::Init() {
  // The object has to survive scene changes, as menus and races share its volumes, mute state and
  // music.
  engine::DontDestroyOnLoad(gameObject());
  // The music has no engine audio sources of its own here (it plays on the audio system's
  // two music channels), so stopping the loose sources never touches it.
  UpdateVolumes();
  SetDspBufferSize(dspBufferSize);
}

// The flag makes this a one-time step: later changes to the settings take effect only when
// UpdateVolumes or SetMuted is called again.
void Audio::Update() {
  // Once more when the settings section has loaded after the service was made.
  if (!isMusicVolumesInitialized && PlayerData().settingsHaveLoadedOnce) {
    isMusicVolumesInitialized = true;
    UpdateVolumes();
    SetMuted(PlayerData().settings.data.generalDisableSound);
  }
}

void Audio::UpdateVolumes() {
  Audio* self = Self();
  if (!self) return;
  const auto& s = PlayerData().settings.data;
  SetSoundEffectsVolume(s.audioEffectsVolume);
  const float menu = Clamp01(s.audioMenuMusicVolume), race = Clamp01(s.audioRaceMusicVolume);
  // Lists every kind CurrentPlaylistKind can return, so the lookup below does not insert a zero
  // volume for a missing one.
  self->playListToMaxVolume = {{PlayLists::MenuMusic, menu},         {PlayLists::MenuMusicFallback, menu},
                               {PlayLists::RaceMusic, race},         {PlayLists::EndRace, race},
                               {PlayLists::RaceMusicFallback, race}, {PlayLists::BossMusic, race}};
  AudioSystem::SetListenerVolume(Clamp01(s.audioMasterVolume));
  // Sets the current playlist to its full cap, without the target factor that MusicFadeToVolume
  // multiplies in.
  AudioSystem::playlist().SetPlaylistVolume(self->playListToMaxVolume[CurrentPlaylistKind()]);
}

// Decibels to a linear factor and back: 0.5 is about -6 dB, and -6 dB gives about 0.5 again.
float Audio::AttenuationToVolume01(float decibels) { return std::pow(10.0f, decibels / 20.0f); }
float Audio::Volume01ToAttenuation(float volume) { return 20.0f * std::log10(volume); }

void Audio::SetSoundEffectsVolume(float volume) {
  // Zero has no finite logarithm, so it, negative values and NaN go straight to the -80 dB floor;
  // anything above 1 is held at 0 dB. Reading a zero volume back therefore gives 0.0001, not 0.
  const float db = volume > 0 ? std::clamp(Volume01ToAttenuation(volume), -80.0f, 0.0f) : -80.0f;
  AudioSystem::SetFloat("SfxVolume", db);
}

float Audio::GetSoundEffectsVolume() {
  float db = 0;
  AudioSystem::GetFloat("SfxVolume", db);
  return AttenuationToVolume01(db);
}

float Audio::GetMasterVolume() {
  float db = 0;
  AudioSystem::GetFloat("MasterVolume", db);
  return AttenuationToVolume01(db);
}

// Sizes below 1 are ignored. The current configuration is read first so that only the buffer size
// changes in the reset.
void Audio::SetDspBufferSize(int size) {
  if (size < 1) return;
  auto config = AudioSystem::GetConfiguration();
  config.dspBufferSize = size;
  AudioSystem::Reset(config);
}

// --- one-shots ---

AudioRunState& Audio::run() {
  // The state belongs to the race services and is made on first use, so callers can rely on the
  // reference without a null check.
  auto& state = Race().audio;
  if (!state) state = std::make_shared<AudioRunState>();
  return *state;
}

// Without an Audio object the answer is false, so StopSound and PlayAudioSource still act then.
bool Audio::IsMuted() {
  Audio* self = weakInstance();
  return self && self->m_isMuted;
}

void Audio::SetMuted(bool muted) {
  if (Audio* self = Self()) self->ApplyMuted(muted);
}

// Acts on changes only: repeating the same value just passes it to the playlist again. Sounds are
// stopped or restarted only inside a race. Unmuting during a pause leaves the loops silent, and
// OnUnpause resumes them because the flag is clear by then.
void Audio::ApplyMuted(bool muted) {
  if (muted && !m_isMuted && level) StopAllSound();
  if (!muted && m_isMuted && level && !isPaused) {
    m_isMuted = false;  // the loops play only when not muted
    StartAllLoops();
    AmbientStep();
  }
  AudioSystem::playlist().SetMuted(muted);
  m_isMuted = muted;
}

Audio::PlayResult Audio::PlaySound(std::string_view soundName, float volumePercentage, std::optional<float> pitch,
                                   float delaySoundTime, std::string_view variationName,
                                   std::optional<double> scheduledTime, bool /*isChaining*/,
                                   bool /*isSingleSubscribedPlay*/) {
  Audio* self = Self();
  // The negated comparison turns away NaN as well as zero and negative volumes. A refused call
  // leaves the last-played name, its time and the record untouched.
  if (!self || self->m_isMuted || !(volumePercentage > 0)) return {};
  engine::audio::PlayOptions o;
  o.volume = std::min(volumePercentage, 1.0f);
  o.pitch = pitch;
  o.delay = delaySoundTime;
  o.variation = std::string(variationName);
  o.scheduledTime = scheduledTime;
  const PlayResult r = AudioSystem::PlaySound(soundName, o);
  self->lastPlayedSound = std::string(soundName);
  self->lastPlayedSoundTimeStamp = engine::Time::timeAsDouble();
  auto& played = Played();
  // Drops the oldest entry at the limit, so the record holds at most maxKept sounds. It keeps the
  // volume as requested, while the playback volume is capped at 1.
  if (played.size() >= maxKept) played.erase(played.begin());
  played.push_back({std::string(soundName), volumePercentage});
  return r;
}

Audio::PlayResult Audio::PlaySoundCoolDown(std::string_view soundName, float coolDown, float volumePercentage,
                                           std::optional<float> pitch, float delaySoundTime,
                                           std::string_view variationName) {
  Audio* self = Self();
  if (!self) return {};
  // Only the most recent sound is compared. With a cooldown of 0.5, a sound played at 10.0 is
  // refused at 10.3 and allowed at 10.5, but playing another sound in between lets it through at
  // once.
  if (soundName == self->lastPlayedSound &&
      engine::Time::timeAsDouble() - self->lastPlayedSoundTimeStamp < double(coolDown))
    return {};
  return PlaySound(soundName, volumePercentage, pitch, delaySoundTime, variationName);
}

void Audio::StopSound(std::string_view soundName) {
  if (!IsMuted()) AudioSystem::StopSound(soundName);
}

void Audio::PlayAudioSource(engine::audio::AudioSource& source) {
  if (!IsMuted()) source.Play();
}

const std::vector<Audio::PlayedSound>& Audio::playedSounds() { return Played(); }
void Audio::ClearPlayedSounds() { Played().clear(); }

// --- music ---

std::string Audio::PlaylistName(PlayLists kind) {
  std::string name;
  switch (kind) {
    case PlayLists::RaceMusic:
      // Draws from the shared random sequence on every request for race music, even when a theme
      // replaces the name below. Two calls can therefore return different names for the same kind.
      name = ZarnothUtils::SharedRandom::Range(0, 2) == 0 ? "race_playlist_random_1" : "race_playlist_random_2";
      break;
    case PlayLists::EndRace:
      name = "end_race_playlist";
      break;
    case PlayLists::RaceMusicFallback:
      name = "race_playlist_fallback";
      break;
    case PlayLists::BossMusic:
      name = "boss_playlist";
      break;
    case PlayLists::MenuMusic:
    case PlayLists::MenuMusicFallback:
      name = "menu_playlist_fallback";
      break;
  }
  const bool menu = kind == PlayLists::MenuMusic || kind == PlayLists::MenuMusicFallback;
  const bool race = kind == PlayLists::RaceMusic || kind == PlayLists::RaceMusicFallback;
  // Themes override the names chosen above. The end-of-race and boss lists are neither menu nor
  // race here, so they keep their own names.
  if (menu && run().menuTheme == Theme::Halloween) name = "halloween_menu_playlist";
  if (menu && run().menuTheme == Theme::Holiday) name = "holiday_menu_playlist";
  if (race && run().raceTheme == Theme::Halloween) name = "halloween_race_playlist";
  if (race && run().raceTheme == Theme::Holiday) name = "holiday_race_playlist";
  return name;
}

// The reverse of PlaylistName, but not exact: "menu_playlist_fallback" comes back as the fallback
// kind even if MenuMusic was asked for, and unknown names, the themed menu lists included, count
// as MenuMusic. The volume caps are unaffected, since both menu kinds share one.
Audio::PlayLists Audio::KindOfPlaylist(std::string_view name) {
  if (name == "race_playlist" || name == "race_playlist_random_1" || name == "race_playlist_random_2" ||
      name == "halloween_race_playlist" || name == "holiday_race_playlist")
    return PlayLists::RaceMusic;
  if (name == "end_race_playlist") return PlayLists::EndRace;
  if (name == "menu_playlist_fallback") return PlayLists::MenuMusicFallback;
  if (name == "race_playlist_fallback") return PlayLists::RaceMusicFallback;
  if (name == "boss_playlist") return PlayLists::BossMusic;
  return PlayLists::MenuMusic;
}

Audio::PlayLists Audio::CurrentPlaylistKind() {
  const std::string& name = AudioSystem::playlist().playlistName();
  return name.empty() ? PlayLists::MenuMusic : KindOfPlaylist(name);
}

void Audio::ChangeMusicPlaylist(PlayLists kind, float targetVolume, float fadeTime, bool playFirstClip,
                                float crossfadeTime, const std::string& clipName) {
  if (!Self()) return;
  // Must come before the name is chosen, since the kind also decides which playback flags are set
  // below.
  if (kind == PlayLists::MenuMusic && !run().hasOptionalAssets) kind = PlayLists::MenuMusicFallback;
  const std::string name = PlaylistName(kind);
  PlaylistController& p = AudioSystem::playlist();
  p.crossfadeTime = crossfadeTime;
  // Compares names, not kinds: asking for race music while one random list plays may draw the
  // other and switch. If the name is the same, a playing list goes on undisturbed and a stopped
  // one starts a random song.
  if (p.playlistName() != name) {
    // Kinds not named here, the fallbacks and the boss list, keep the flags the controller already
    // has.
    if (kind == PlayLists::MenuMusic || kind == PlayLists::RaceMusic) {
      p.autoAdvance = p.loopPlaylist = p.shuffle = true;
    } else if (kind == PlayLists::EndRace) {
      p.autoAdvance = p.loopPlaylist = true;
      p.shuffle = false;
    }
    p.StopPlaylist();
    p.ChangePlaylist(name, playFirstClip, clipName);
  } else if (!p.isPlaying()) {
    p.PlayRandomSong();
  }
  // Comes last because the cap is looked up from the controller's current playlist; called
  // earlier, it would use the cap of the old one.
  MusicFadeToVolume(targetVolume, fadeTime);
}

void Audio::MusicFadeToVolume(float targetVolume, float fadeTime) {
  Audio* self = Self();
  if (!self) return;
  auto it = self->playListToMaxVolume.find(CurrentPlaylistKind());
  const float max = it == self->playListToMaxVolume.end() ? 1.0f : it->second;
  // The target is a share of the cap: a cap of 0.8 and a target of 0.5 fade to 0.4.
  AudioSystem::playlist().FadeToVolume(Clamp01(max * targetVolume), fadeTime);
}

void Audio::PlayNextSong() { AudioSystem::playlist().PlayNextSong(); }
float Audio::GetCurrentPlaylistVolume() { return AudioSystem::playlist().playlistVolume(); }

// --- the race ---

bool Audio::isIngame() {
  Audio* self = weakInstance();
  return self && self->level;
}

void Audio::StartAllLoops() {
  if (m_isMuted) return;
  for (auto& [player, sound] : playerAudioMap)
    if (auto* s = sound.Get()) s->StartLoops(*player);
}

// Starts loops for the participants already in the list. AddPlayer starts nothing itself, so they
// should be added before this call. When muted, only the level is stored, and ApplyMuted starts
// the loops later.
void Audio::OnEnterRace(Level* level) {
  Audio* self = Self();
  if (!self) return;
  self->level = level;
  if (!self->m_isMuted) {
    self->AmbientStep();
    self->StartAllLoops();
  }
  self->isPaused = false;
}

void Audio::OnLeaveRace() {
  Audio* self = Self();
  if (!self) return;
  // Has to run before the list is cleared, because it reaches the participants' engine sources
  // through that list.
  StopAllSoundEffects();
  self->playerAudioMap.clear();
  self->level = nullptr;
  self->isPaused = false;
}

void Audio::OnRestartRace() {
  Audio* self = Self();
  if (!self) return;
  for (auto& [player, sound] : self->playerAudioMap)
    if (auto* s = sound.Get()) s->ResetForPlayer(*player);
}

void Audio::OnPause() {
  Audio* self = Self();
  if (!self) return;
  StopAllSoundEffects();
  self->isPaused = true;
}

void Audio::OnUnpause(AudioParticipant* /*player*/) {
  Audio* self = Self();
  if (!self) return;
  // Loops resume only after a real pause and when not muted. If the game is muted here, clearing
  // isPaused below lets a later unmute start them.
  if (self->isPaused && !self->m_isMuted)
    for (auto& [p, sound] : self->playerAudioMap)
      if (auto* s = sound.Get()) s->Resume(*p);
  self->AmbientStep();
  self->isPaused = false;
}

void Audio::OnDelayedEndRace() {
  Audio* self = Self();
  if (!self) return;
  for (auto& [player, sound] : self->playerAudioMap)
    if (auto* s = sound.Get()) s->EnterEndRace();
}

// Keeps the raw participant pointer, which FixedTick and the loops use without a check, so
// RemovePlayer or OnLeaveRace must come before the participant is destroyed.
void Audio::AddPlayer(AudioParticipant* player) {
  Audio* self = Self();
  if (!self || !player) return;
  engine::Handle<PlayerSoundObject> sound;
  if (engine::Resources::Has(playerAudioTemplatePath)) {
    auto go = engine::Resources::Instantiate(playerAudioTemplatePath, &player->audioParentObject().transform());
    if (go) sound = go->GetComponent<PlayerSoundObject>();
  }
  if (!sound) engine::Log::Debug("Audio: no sound object for the player (template \"Player/PlayerAudio\")");
  // Added even when the sound object is empty, so a participant without sounds can still carry the
  // listener in FixedTick.
  self->playerAudioMap.emplace_back(player, sound);
}

void Audio::RemovePlayer(AudioParticipant* player) {
  Audio* self = weakInstance();
  if (!self) return;
  auto& m = self->playerAudioMap;
  // Removes every entry of the participant, as AddPlayer does not check for duplicates.
  m.erase(std::remove_if(m.begin(), m.end(), [&](const auto& e) { return e.first == player; }), m.end());
}

PlayerSoundObject* Audio::SoundObjectOf(AudioParticipant* player) {
  Audio* self = weakInstance();
  if (!self) return nullptr;
  for (auto& [p, sound] : self->playerAudioMap)
    if (p == player) return sound.Get();
  return nullptr;
}

void Audio::FixedTick(float deltaTime) {
  Audio* self = weakInstance();
  if (!self || !self->level || self->m_isMuted) return;
  // Sled positions count from the starting line: with the line at x = 50, a sled at 12 is heard at
  // 62. Without a line the offset is 0.
  const float s = self->level->startingLine ? self->level->startingLine->transform().position().x : 0.0f;
  const auto& cameraParticipant = RaceServices::Get().cameraParticipant;
  AudioParticipant* followed = cameraParticipant ? cameraParticipant() : nullptr;
  // Without a camera participant the first one in the list is followed, so the listener still
  // moves with the race.
  if (!followed && !self->playerAudioMap.empty()) followed = self->playerAudioMap.front().first;
  for (auto& [player, sound] : self->playerAudioMap) {
    const engine::Vector2 p = player->audioSledPosition();
    if (player == followed) {
      // The listener, this object and the followed participant's sound object share one point at z
      // = -8, so its own sounds have no distance to the listener. The others stay at z = 0 and are
      // heard from at least 8 units away.
      const engine::Vector3 at{p.x + s, p.y, -8.0f};
      AudioSystem::SetListenerPosition(at);
      self->transform().SetPosition(at);
      if (auto* so = sound.Get()) so->transform().SetPosition(at);
    } else if (auto* so = sound.Get()) {
      so->transform().SetPosition({p.x + s, p.y, 0.0f});
    }
    if (auto* so = sound.Get()) so->Step(deltaTime, *player, self->level, player->audioRacePlace());
  }
}

// --- stopping ---

void Audio::StopAllSoundEffects() {
  // Works without an Audio object too; then only the participants' engine sources are skipped.
  Audio* self = weakInstance();
  AudioSystem::StopAllGroups();
  if (self)
    for (auto& [player, sound] : self->playerAudioMap)
      if (auto* s = sound.Get()) s->StopEngineSources();
  // A last sweep over the sources in the scene catches those that belong to no group or
  // participant.
  for (auto* source : engine::FindObjectsOfType<engine::audio::AudioSource>(true)) source->Stop();
}

void Audio::StopAllSound() {
  StopAllSoundEffects();
  AudioSystem::StopEverything();
}
