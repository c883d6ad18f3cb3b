/*
 * Runs the static Audio service against a small catalogue in a temporary folder and checks
 * volumes, playlist choice, cool-down, muting, the course of a race and the click sounds. Calls go
 * in through Audio; results are read back from the log of played sounds, from the voices and
 * playlist of AudioSystem, and from counters in a recording sound object that the fixture
 * registers under the player audio path. The log, the run state and the audio system outlive a
 * single test, so the fixture resets them around each one. Race tests add their participants first
 * and then enter the race, because fixed ticks reach the sound objects only from then on.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "level/builder/Level.h"
#include "race/core/PausePopup.h"
#include "race/presentation/audio/Audio.h"
#include "race/presentation/audio/ClickSounds.h"
#include "shared/AudioFixture.h"
#include "shared/TempDir.h"
#include "shared/ServicesScope.h"
#include "race/RaceServices.h"

using engine::GameObject;
using engine::audio::AudioSystem;

namespace {

// Counts what the service asks of a participant's sound object.
class RecordingSoundObject : public PlayerSoundObject {
 public:
  // Counts rather than flags, so a test can tell a second start of the loops from the first and
  // can prove that a call did not come.
  int loops = 0, resumes = 0, resets = 0, endRaces = 0, engineStops = 0, steps = 0;
  void StartLoops(AudioParticipant&) override { ++loops; }
  void Resume(AudioParticipant&) override { ++resumes; }
  void ResetForPlayer(AudioParticipant&) override { ++resets; }
  void EnterEndRace() override { ++endRaces; }
  void StopEngineSources() override { ++engineStops; }
  void Step(float, AudioParticipant&, const Level*, int) override { ++steps; }
};

// A participant that stands still at a chosen point. Its address is the key under which
// SoundObjectOf finds its sound object, so it must stay in place while it is registered.
class FakeParticipant : public AudioParticipant {
 public:
  // In at(at) the outer name is the member and the inner one the parameter.
  explicit FakeParticipant(engine::Vector2 at) : object(GameObject::Create("player")), at(at) {}
  engine::GameObject& audioParentObject() override { return *object; }
  engine::Vector2 audioSledPosition() const override { return at; }
  int audioRacePlace() const override { return 1; }
  engine::Handle<GameObject> object;
  engine::Vector2 at;
};

// GoogleTest builds a new fixture for each test, so the members start fresh; what lives in statics
// has to be reset by hand in SetUp and TearDown.
class AudioServiceTest : public ::testing::Test {
 protected:
  // As a member it is in place before SetUp runs and goes only after TearDown. A test sets the
  // callbacks it needs through it, such as cameraParticipant.
  ServicesScope<RaceServices> raceServices;
  void SetUp() override {
    engine::Engine::Reset();
    testkit::WriteWav(dir / "one.wav", 1.0);
    // Only burnout_loop loops; the other sounds end with the one-second file. Race music needs two
    // random lists to show that the choice varies, and end_race_playlist needs two clips to show
    // that a start clip given by name is honoured.
    testkit::WriteText(dir / "sounds.json", R"({
          "groups": {"UI": {}, "Race": {}},
          "sounds": {
            "UI_interaction_general": {"group": "UI", "file": "one.wav"},
            "UI_popup": {"group": "UI", "file": "one.wav"},
            "UI_switch_off": {"group": "UI", "file": "one.wav"},
            "burnout_loop": {"group": "Race", "file": "one.wav", "loop": true}
          },
          "playlists": {
            "menu_playlist_fallback": [{"name": "menu", "file": "one.wav"}],
            "race_playlist_random_1": [{"name": "r1", "file": "one.wav"}],
            "race_playlist_random_2": [{"name": "r2", "file": "one.wav"}],
            "end_race_playlist": [{"name": "jingle", "file": "one.wav"}, {"name": "loop", "file": "one.wav"}]
          }
        })");
    // Comes after both files are written, since their folder is what the audio system is started
    // with.
    AudioSystem::Start({false, dir.string(), {}});
    // The factory builds a new object on each call, so two participants never share counters.
    // SoundOf relies on this registration for its cast.
    engine::Resources::Register(Audio::playerAudioTemplatePath, [] {
      auto go = GameObject::Create("PlayerAudio");
      go->AddComponent<RecordingSoundObject>();
      return go;
    });
    // Tests compare the log's exact size and order, so plays from an earlier test must be gone.
    Audio::ClearPlayedSounds();
    Audio::run() = AudioRunState{};
  }
  // The registration is removed first, so later tests in the same program do not get the recording
  // object. The engine is reset while the audio system still runs, and the run state goes back to
  // its defaults because tests change the themes in it.
  void TearDown() override {
    engine::Resources::Unregister(Audio::playerAudioTemplatePath);
    engine::Engine::Reset();
    AudioSystem::Shutdown();
    Audio::run() = AudioRunState{};
  }
  // Converts to whole frames at 60 per second. Adding 0.5 rounds to the nearest frame, so 0.15 s
  // gives 9 frames even if the product comes out just below 9.
  static void Seconds(double s) { engine::Engine::StepFrames(int(s * 60 + 0.5)); }
  // Null when the participant has no sound object or has one of another type.
  static RecordingSoundObject* SoundOf(FakeParticipant& p) {
    return dynamic_cast<RecordingSoundObject*>(Audio::SoundObjectOf(&p));
  }
  Level* MakeLevel() { return GameObject::Create("level")->AddComponent<Level>(); }
  testkit::TempDir dir{"race-audio"};
};

// The volume is a linear factor and the mixer value is 20 * log10 of it: 0.5 gives -6.02 dB.
// Factors below 0.0001 are raised to that floor, which is -80 dB, so the logarithm never sees 0.
TEST_F(AudioServiceTest, EffectsVolumeInDecibels) {
  const struct { float volume, decibels; } cases[] = {{0.0f, -80.0f}, {0.5f, -6.0206f}, {1.0f, 0.0f}, {1e-5f, -80.0f}};
  for (const auto& c : cases) {
    Audio::SetSoundEffectsVolume(c.volume);
    // Starts at 1, which no case expects, so a call that leaves it untouched fails the comparison.
    float db = 1;
    ASSERT_TRUE(AudioSystem::GetFloat("SfxVolume", db));
    EXPECT_NEAR(db, c.decibels, 1e-3) << c.volume;
    EXPECT_NEAR(Audio::GetSoundEffectsVolume(), c.volume < 1e-4f ? 1e-4f : c.volume, 1e-4) << c.volume;
  }
  // The last case left the effects at -80 dB; the master volume must not have moved with them.
  EXPECT_NEAR(Audio::GetMasterVolume(), 1.0f, 1e-6);
}

// Checks both directions, which are not exact inverses: PlaylistName(MenuMusic) can give
// menu_playlist_fallback, while KindOfPlaylist turns that name into MenuMusicFallback.
TEST_F(AudioServiceTest, PlaylistNamesAndKinds) {
  using K = Audio::PlayLists;
  using T = Audio::Theme;
  // The menu theme touches only the two menu kinds and the race theme only the two race kinds.
  // Boss and end-of-race music keep their names even with both themes on Holiday.
  const struct {
    K kind;
    T menu, race;
    const char* name;
  } names[] = {
      {K::EndRace, T::Default, T::Default, "end_race_playlist"},
      {K::RaceMusicFallback, T::Default, T::Default, "race_playlist_fallback"},
      {K::BossMusic, T::Holiday, T::Holiday, "boss_playlist"},
      {K::MenuMusic, T::Default, T::Default, "menu_playlist_fallback"},
      {K::MenuMusicFallback, T::Default, T::Default, "menu_playlist_fallback"},
      {K::MenuMusic, T::Halloween, T::Default, "halloween_menu_playlist"},
      {K::MenuMusicFallback, T::Holiday, T::Default, "holiday_menu_playlist"},
      {K::RaceMusic, T::Default, T::Halloween, "halloween_race_playlist"},
      {K::RaceMusicFallback, T::Default, T::Holiday, "holiday_race_playlist"},
      {K::EndRace, T::Holiday, T::Holiday, "end_race_playlist"},
  };
  for (const auto& c : names) {
    Audio::run().menuTheme = c.menu;
    Audio::run().raceTheme = c.race;
    EXPECT_EQ(Audio::PlaylistName(c.kind), c.name);
  }
  // The last row left both themes on Holiday, and a themed race name is fixed. The random choice
  // shows only with the default theme.
  Audio::run().menuTheme = Audio::run().raceTheme = T::Default;
  std::set<std::string> race;
  // With two equally likely names, 64 draws miss one of them with a chance of 1 in 2^63, so the
  // exact comparison below is stable.
  for (int i = 0; i < 64; ++i) race.insert(Audio::PlaylistName(K::RaceMusic));
  EXPECT_EQ(race, (std::set<std::string>{"race_playlist_random_1", "race_playlist_random_2"}));

  // Names that match no other kind, such as "anything", count as menu music.
  const struct {
    const char* name;
    K kind;
  } kinds[] = {{"race_playlist", K::RaceMusic},
               {"race_playlist_random_1", K::RaceMusic},
               {"race_playlist_random_2", K::RaceMusic},
               {"halloween_race_playlist", K::RaceMusic},
               {"holiday_race_playlist", K::RaceMusic},
               {"end_race_playlist", K::EndRace},
               {"menu_playlist_fallback", K::MenuMusicFallback},
               {"race_playlist_fallback", K::RaceMusicFallback},
               {"boss_playlist", K::BossMusic},
               {"menu_playlist", K::MenuMusic},
               {"holiday_menu_playlist", K::MenuMusic},
               {"anything", K::MenuMusic}};
  for (const auto& c : kinds) EXPECT_EQ(Audio::KindOfPlaylist(c.name), c.kind) << c.name;
  EXPECT_EQ(Audio::CurrentPlaylistKind(), K::MenuMusic);  // nothing playing yet
}

TEST_F(AudioServiceTest, MusicChangesByKind) {
  // One playlist object serves all kinds of music and is changed in place, so this reference shows
  // the result of each call below.
  auto& p = AudioSystem::playlist();
  // Without the optional assets the menu kind is its fallback, whose switches stay.
  p.shuffle = false;
  p.loopPlaylist = false;
  Audio::ChangeMusicPlaylist(Audio::PlayLists::MenuMusic, 1, 2, true, 1);
  EXPECT_EQ(p.playlistName(), "menu_playlist_fallback");
  EXPECT_FALSE(p.shuffle);
  EXPECT_FALSE(p.loopPlaylist);
  // "loop" is the second clip of its list, so it is current only because the call names it. The
  // end-of-race kind also turns looping back on after it was switched off above.
  Audio::ChangeMusicPlaylist(Audio::PlayLists::EndRace, 1, 0, true, 0, "loop");
  EXPECT_EQ(p.currentClip(), "loop");
  EXPECT_TRUE(p.autoAdvance && p.loopPlaylist);
  EXPECT_FALSE(p.shuffle);
  Audio::ChangeMusicPlaylist(Audio::PlayLists::RaceMusic, 1, 4, false, 0);
  EXPECT_TRUE(p.autoAdvance && p.loopPlaylist && p.shuffle);
  EXPECT_EQ(Audio::CurrentPlaylistKind(), Audio::PlayLists::RaceMusic);
  // Asked again while it plays, race music may switch to the other race playlist.
  std::set<std::string> seen;
  // Each call draws again among the two random lists, so 32 calls reach both with near certainty.
  for (int i = 0; i < 32; ++i) {
    Audio::ChangeMusicPlaylist(Audio::PlayLists::RaceMusic, 1, 0, false, 0);
    seen.insert(p.playlistName());
  }
  EXPECT_EQ(seen.size(), 2u);
  // The same menu music while it plays only fades again.
  Audio::ChangeMusicPlaylist(Audio::PlayLists::MenuMusic, 1, 0, true, 1);
  // Half of the one-second clip, so the menu music is still playing when it is asked for again.
  Seconds(0.5);
  Audio::ChangeMusicPlaylist(Audio::PlayLists::MenuMusic, 0.5f, 0, true, 1);
  EXPECT_EQ(p.currentClip(), "menu");
  EXPECT_NEAR(Audio::GetCurrentPlaylistVolume(), 0.5f, 1e-6);  // the menu maximum is 1
}

// The window runs from the last sound that really played. The refusal at 0.1 s does not restart
// it: at 0.25 s the sound plays, though only 0.15 s have passed since the refusal.
TEST_F(AudioServiceTest, CoolDownRemembersOnlyTheLastSound) {
  EXPECT_TRUE(Audio::PlaySoundCoolDown("UI_interaction_general", 0.2f).played);
  Seconds(0.1);
  EXPECT_FALSE(Audio::PlaySoundCoolDown("UI_interaction_general", 0.2f).played);
  Seconds(0.15);
  EXPECT_TRUE(Audio::PlaySoundCoolDown("UI_interaction_general", 0.2f).played);
  Audio::PlaySound("UI_popup");
  EXPECT_TRUE(Audio::PlaySoundCoolDown("UI_interaction_general", 0.2f).played);  // another sound came between
  // Four entries from five requests, because the refused one is not logged.
  EXPECT_EQ(Audio::playedSounds().size(), 4u);
}

// Refused plays, whether muted or at volume 0, leave no entry in the log. The last line shows that
// the same sound does play once neither reason holds.
TEST_F(AudioServiceTest, MutedOrSilentPlaysNothing) {
  Audio::SetMuted(true);
  EXPECT_TRUE(Audio::IsMuted());
  EXPECT_FALSE(Audio::PlaySound("UI_popup").played);
  Audio::SetMuted(false);
  EXPECT_FALSE(Audio::PlaySound("UI_popup", 0.0f).played);
  EXPECT_TRUE(Audio::playedSounds().empty());
  EXPECT_TRUE(Audio::PlaySound("UI_popup", 0.5f).played);
}

// Outside a race muting only silences the playlist, which keeps running, and leaves voices alone.
// Compare the next test, where muting stops them.
TEST_F(AudioServiceTest, MutingInTheMenusOnlyMutesTheMusic) {
  Audio::ChangeMusicPlaylist(Audio::PlayLists::MenuMusic, 1, 0, true, 0);
  const auto loop = Audio::PlaySound("burnout_loop");
  Audio::SetMuted(true);
  EXPECT_TRUE(AudioSystem::IsVoicePlaying(loop.voice));
  EXPECT_TRUE(AudioSystem::playlist().muted());
  EXPECT_TRUE(AudioSystem::playlist().isPlaying());
  Audio::SetMuted(false);
  EXPECT_FALSE(AudioSystem::playlist().muted());
}

// In a race, muting stops voices, sources and music for good, so unmuting has to start the
// participants' loops anew. That is why the loop count goes from 1 to 2.
TEST_F(AudioServiceTest, MutingInARaceStopsEverythingAndUnmutingRestartsTheLoops) {
  FakeParticipant lane0({0, 0}), lane1({5, 0});
  Audio::AddPlayer(&lane0);
  Audio::AddPlayer(&lane1);
  Audio::OnEnterRace(MakeLevel());
  ASSERT_NE(SoundOf(lane0), nullptr);
  EXPECT_EQ(SoundOf(lane0)->loops, 1);
  Audio::ChangeMusicPlaylist(Audio::PlayLists::RaceMusic, 1, 0, false, 0);
  const auto loop = Audio::PlaySound("burnout_loop");
  // A source on an object that belongs to no participant, to show that stopping reaches sources
  // started through PlayAudioSource as well.
  auto loose = GameObject::Create("particle");
  auto* source = loose->AddComponent<engine::audio::AudioSource>();
  // "hum" is not in the fixture's catalogue, so a copy with the extra clip is put in its place
  // before the source uses it.
  AudioSystem::SetCatalogue([&] {
    auto c = *AudioSystem::catalogue();
    c.clips["hum"] = "one.wav";
    return c;
  }());
  source->clip = "hum";
  source->loop = true;
  Audio::PlayAudioSource(*source);
  ASSERT_TRUE(source->isPlaying());

  Audio::SetMuted(true);
  EXPECT_FALSE(AudioSystem::IsVoicePlaying(loop.voice));
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(AudioSystem::playlist().isPlaying());  // stop everything takes the music too
  EXPECT_TRUE(AudioSystem::playlist().muted());
  EXPECT_EQ(SoundOf(lane0)->engineStops, 1);
  Audio::FixedTick(1.0f / 60);
  EXPECT_EQ(SoundOf(lane0)->steps, 0);  // no steps while muted

  Audio::SetMuted(false);
  EXPECT_EQ(SoundOf(lane0)->loops, 2);
  EXPECT_EQ(SoundOf(lane1)->loops, 2);
  EXPECT_FALSE(AudioSystem::playlist().muted());

  // Paused, unmuting leaves the loops to the resume.
  Audio::OnPause();
  // While paused, muting and unmuting must not start the loops, so the count stays at 2. OnUnpause
  // then resumes the sound object of the participant it is given.
  Audio::SetMuted(true);
  Audio::SetMuted(false);
  EXPECT_EQ(SoundOf(lane0)->loops, 2);
  Audio::OnUnpause(&lane0);
  EXPECT_EQ(SoundOf(lane0)->resumes, 1);
}

TEST_F(AudioServiceTest, ThePausePopupStopsTheRaceSoundsAndResumesThemUnlessTheRaceIsLeft) {
  FakeParticipant lane0({0, 0});
  Audio::AddPlayer(&lane0);
  Audio::OnEnterRace(MakeLevel());
  // The counters run on through the three rounds below, so engine stops and clicks are compared
  // with their values before each round.
  RecordingSoundObject& sound = *SoundOf(lane0);
  Audio::ChangeMusicPlaylist(Audio::PlayLists::RaceMusic, 1, 0, false, 0);
  int exits = 0, restarts = 0;
  AudioParticipant* resumedFor = nullptr;
  RegisterRacePopups();
  RacePause popup;
  popup.onExit = [&] { ++exits; };
  popup.onRestart = [&] { ++restarts; };
  // The popup asks this callback whose sounds to resume; the call is recorded so that the test can
  // check that it happened.
  popup.currentPlayerAudio = [&] {
    resumedFor = &lane0;
    return &lane0;
  };
  auto clicks = [] {
    int n = 0;
    for (const auto& s : Audio::playedSounds()) n += s.name == "UI_interaction_general";
    return n;
  };

  // The expected resumes are running totals: resume and restart add one each, and leaving adds
  // none, so the total stays at 2.
  struct Step {
    const char* button;
    void (RacePause::*press)();
    int resumes;  // the sound object's resumes after the button
  } steps[] = {{"resume", &RacePause::Resume, 1}, {"restart", &RacePause::Restart, 2}, {"leave", &RacePause::Exit, 2}};
  for (const Step& s : steps) {
    const int stopsBefore = sound.engineStops, clicksBefore = clicks();
    // Started anew in each round, because opening the popup stopped the voice of the round before.
    const auto loop = Audio::PlaySound("burnout_loop");
    popup.Open(nullptr);
    EXPECT_EQ(sound.engineStops, stopsBefore + 1) << s.button << ": the engines stop with the pause";
    EXPECT_FALSE(AudioSystem::IsVoicePlaying(loop.voice)) << s.button;
    EXPECT_TRUE(AudioSystem::playlist().isPlaying()) << s.button << ": the music goes on";
    (popup.*s.press)();
    EXPECT_EQ(sound.resumes, s.resumes) << s.button;
    EXPECT_EQ(clicks(), clicksBefore + 2) << s.button << ": a click on opening and one for the button";
  }
  EXPECT_EQ(resumedFor, &lane0) << "resumed for the current player";
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(exits, 1);
  // Time scale is global, so it is set back to normal for the tests that follow.
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(AudioServiceTest, FixedTickPlacesTheListenerAtTheFollowedSled) {
  FakeParticipant lane0({10, 2}), lane1({4, 1});
  Audio::AddPlayer(&lane0);
  Audio::AddPlayer(&lane1);
  // Follows the second participant, so a listener placed at the first one would show up as x = 10
  // instead of 4.
  raceServices->cameraParticipant = [&]() -> AudioParticipant* { return &lane1; };
  Audio::FixedTick(1.0f / 60);
  EXPECT_EQ(SoundOf(lane0)->steps, 0);  // not in a race yet
  Audio::OnEnterRace(MakeLevel());
  Audio::FixedTick(1.0f / 60);
  const auto listener = AudioSystem::listenerPosition();
  EXPECT_EQ(listener.x, 4.0f);
  EXPECT_EQ(listener.y, 1.0f);
  EXPECT_EQ(listener.z, -8.0f);
  // Each sound object sits at its own sled with z at 0, while the listener is 8 units in front of
  // that plane.
  EXPECT_EQ(SoundOf(lane0)->transform().position().z, 0.0f);
  EXPECT_EQ(SoundOf(lane0)->transform().position().x, 10.0f);
  EXPECT_EQ(SoundOf(lane1)->steps, 1);

  // Each event is checked on a different lane, which shows that it is not sent to one fixed
  // participant.
  Audio::OnRestartRace();
  Audio::OnDelayedEndRace();
  EXPECT_EQ(SoundOf(lane0)->resets, 1);
  EXPECT_EQ(SoundOf(lane1)->endRaces, 1);
  // Removing one participant drops its sound object at once; leaving the race drops the one still
  // registered.
  Audio::RemovePlayer(&lane1);
  EXPECT_EQ(Audio::SoundObjectOf(&lane1), nullptr);
  Audio::OnLeaveRace();
  EXPECT_FALSE(Audio::isIngame());
  EXPECT_EQ(Audio::SoundObjectOf(&lane0), nullptr);
}

// Clicks are silent until the service exists, and none of them creates it.
TEST_F(AudioServiceTest, ClickSoundsNeedTheService) {
  auto go = GameObject::Create("button");
  auto* button = go->AddComponent<engine::Button>();
  go->AddComponent<ButtonClickSound>();
  auto tgo = GameObject::Create("toggle");
  auto* toggle = tgo->AddComponent<engine::Toggle>();
  auto* toggleSound = tgo->AddComponent<ToggleClickSound>();
  const auto general = PlayGeneralClickSound::OnClick(*button, "UI_popup");

  button->onClick.Invoke();
  toggle->SetIsOn(true);
  general();
  EXPECT_FALSE(Audio::hasInstance());  // a click never makes the service
  EXPECT_TRUE(Audio::playedSounds().empty());

  Audio::EnsureExistance();
  button->onClick.Invoke();
  // The toggle was switched on before the service existed, so this is a real change. It is silent
  // because soundOff has not been set yet.
  toggle->SetIsOn(false);  // no off sound
  toggle->SetIsOn(true);
  toggleSound->soundOff = "UI_switch_off";
  toggle->SetIsOn(false);
  general();
  general();  // within the cool-down
  std::vector<std::string> names;
  for (const auto& s : Audio::playedSounds()) names.push_back(s.name);
  // In order: the button, the toggle going on, the toggle going off, and one general click. The
  // first two share a name and a moment, so button and toggle sounds have no cool-down between
  // them.
  EXPECT_EQ(names, (std::vector<std::string>{"UI_interaction_general", "UI_interaction_general", "UI_switch_off",
                                             "UI_popup"}));

  // The destroyed component takes its listener off the button; the frame lets the destruction take
  // effect first.
  engine::Destroy(go->GetComponent<ButtonClickSound>());
  engine::Engine::StepFrame();
  EXPECT_EQ(button->onClick.listenerCount(), 0);
}

// Each kind alone and both on one object: one sound per change of each, none without the service.
TEST_F(AudioServiceTest, DropdownClickSoundPlaysOnEveryValueChange) {
  struct Case {
    const char* name;
    bool plain, rich;
  };
  for (const Case c : {Case{"plain", true, false}, Case{"rich", false, true}, Case{"both", true, true}}) {
    SCOPED_TRACE(c.name);
    // Also drops the service that the round before created; otherwise the check that a change does
    // not create it would fail from the second round on.
    engine::Engine::Reset();
    Audio::ClearPlayedSounds();
    auto go = GameObject::Create("dropdown");
    engine::Dropdown* plain = c.plain ? go->AddComponent<engine::Dropdown>() : nullptr;
    engine::TextDropdown* rich = c.rich ? go->AddComponent<engine::TextDropdown>() : nullptr;
    // A kind that the case leaves out is a null pointer here and is skipped.
    for (engine::DropdownBase* d : std::initializer_list<engine::DropdownBase*>{plain, rich})
      if (d) d->AddOptions({"a", "b", "c"});
    // Added after the dropdowns, because its two pointers are checked right away and must already
    // hold what is on the object.
    auto* sound = go->AddComponent<DropdownClickSound>();
    EXPECT_EQ(sound->dropdown, plain);
    EXPECT_EQ(sound->tmpDropdown, rich);
    auto changeAll = [&](int v) {
      if (plain) plain->SetValue(v);
      if (rich) rich->SetValue(v);
    };
    changeAll(1);
    EXPECT_FALSE(Audio::hasInstance()) << "a change never makes the service";

    Audio::EnsureExistance();
    changeAll(2);
    changeAll(2);  // no change, no sound
    if (plain) plain->SetValueWithoutNotify(0);
    // One sound for each kind present. With both, two equal sounds come at the same moment, so no
    // cool-down may swallow the second.
    const size_t kinds = (c.plain ? 1u : 0u) + (c.rich ? 1u : 0u);
    ASSERT_EQ(Audio::playedSounds().size(), kinds);
    for (const auto& s : Audio::playedSounds()) EXPECT_EQ(s.name, "UI_interaction_general");

    engine::Destroy(sound);
    engine::Engine::StepFrame();
    if (plain) {
      EXPECT_EQ(plain->onValueChanged.listenerCount(), 0);
    }
    if (rich) {
      EXPECT_EQ(rich->onValueChanged.listenerCount(), 0);
    }
    // A real change for both kinds, since plain was put back to 0 and rich stands at 2. The log
    // still must not grow.
    changeAll(1);
    EXPECT_EQ(Audio::playedSounds().size(), kinds) << "removed with the component";
  }
}

}  // namespace
