/*
 * Checks sound playback: parsing the sound list, voices, groups, playlists, sources, the event
 * log, and the arithmetic for volume, panning and resampling. AudioSystem is one shared static
 * system, so the fixture writes its clips and list, starts it before each test and shuts it down
 * afterwards. Most tests run without a device and move time by stepping frames, which makes a
 * clip's end fall on a known frame. Two tests restart the system on SDL's dummy driver to run the
 * real mixing thread, and the pure functions are checked from tables without the fixture.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../EngineTest.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Resample.h"
#include "shared/AudioFixture.h"
#include "shared/TempDir.h"

using namespace engine;
using namespace engine::audio;

namespace {

// A folder of one-second, half-second and two-second clips and a list that uses them.
class AudioTest : public EngineTest {
 protected:
  // The clips and the list must be on disk before the system starts on that folder. The "ghost"
  // sound names a file that is deliberately never written. A failed ASSERT here keeps the test
  // body from running without a catalogue.
  void SetUp() override {
    EngineTest::SetUp();
    testkit::WriteWav(dir / "one.wav", 1.0);
    testkit::WriteWav(dir / "half.wav", 0.5);
    testkit::WriteWav(dir / "two.wav", 2.0);
    testkit::WriteText(dir / "sounds.json", R"({
      "groups": {"UI": {}, "Race": {"volume": 0.5}},
      "sounds": {
        "click": {"group": "UI", "file": "one.wav"},
        "tick": {"group": "UI", "file": "half.wav"},
        "hum": {"group": "Race", "file": "one.wav", "loop": true},
        "hit": {"group": "Race", "variations": [{"name": "soft", "file": "half.wav"}, {"name": "hard", "file": "two.wav"}]},
        "ghost": {"group": "Race", "file": "missing.wav"}
      },
      "clips": {"idle": "one.wav", "long": "two.wav"},
      "playlists": {
        "menu": [{"name": "a", "file": "one.wav"}, {"name": "b", "file": "two.wav"}, {"name": "c", "file": "half.wav"}],
        "end": [{"name": "jingle", "file": "half.wav"}, {"name": "loop", "file": "one.wav"}]
      }
    })");
    // False asks for no device. The other two are the folder to read from and the log file that
    // LogLines reads back.
    AudioSystem::Start({false, dir.string(), (dir / "audio.jsonl").string()});
    ASSERT_NE(AudioSystem::catalogue(), nullptr);
  }
  // Takes down in the reverse order of SetUp: the audio system goes before the engine it was
  // started on.
  void TearDown() override {
    AudioSystem::Shutdown();
    EngineTest::TearDown();
  }
  // Turns seconds into whole frames at 60 a second, rounding to the nearest: 1.25 becomes 75
  // frames, 0.55 becomes 33. Time passes for the system only through this, not with the wall
  // clock.
  static void Seconds(double s) { Engine::StepFrames(int(std::lround(s * 60))); }
  // Reads the log while the system is still running, so an event has to reach the file when it
  // happens and not at shutdown. A line that isn't valid JSON throws and fails the test.
  std::vector<nlohmann::json> LogLines() {
    std::vector<nlohmann::json> lines;
    std::ifstream in(dir / "audio.jsonl");
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
  // As a member it is made before SetUp and destroyed after TearDown, so the folder outlives the
  // system that uses it.
  testkit::TempDir dir{"audio"};
};

// A faulty list must give no catalogue and a message, never a half-filled catalogue. The fault
// column only labels a failing row.
TEST(SoundCatalogueTest, RefusesFaultyLists) {
  const struct {
    const char* json;
    const char* fault;
  } cases[] = {
      {"{", "not JSON"},
      {"[]", "not an object"},
      {R"({"sounds": {"a": {"group": "X", "file": "a.wav"}}})", "unknown group"},
      {R"({"groups": {"G": {}}, "sounds": {"a": {"group": "G"}}})", "no file"},
      {R"({"groups": {"G": {}}, "sounds": {"a": {"group": "G", "file": "../a.wav"}}})", "leaves the folder"},
      {R"({"groups": {"G": {}}, "sounds": {"a": {"group": "G", "file": "/tmp/a.wav"}}})", "absolute"},
      {R"({"groups": {"G": {}}, "sounds": {"a": {"group": "G", "file": "a.wav", "volume": 2}}})", "volume above 1"},
      {R"({"groups": {"G": {"bus": "Voice"}}})", "unknown bus"},
      {R"({"clips": {"c": "..\\c.wav"}})", "backslash"},
      {R"({"playlists": {"p": [{"name": "x"}]}})", "song without file"},
  };
  for (const auto& c : cases) {
    auto r = ParseSoundCatalogue(c.json, "f");
    EXPECT_FALSE(r.catalogue) << c.fault;
    EXPECT_FALSE(r.error.empty()) << c.fault;
  }
  const auto malformed = ParseSoundCatalogue("{\n  \"groups\": ,\n}", "f");
  // Finding the text at position 0, with the search limited to 0, means the message starts with
  // it. The parser's own wording behind it is left open.
  EXPECT_EQ(malformed.error.rfind("line 2: column 13: ", 0), 0u) << malformed.error;
  auto ok = ParseSoundCatalogue(
      R"({"groups": {"G": {"bus": "Music"}}, "sounds": {"a": {"group": "G", "file": "d/step_1.wav"}}, "playlists": {"p": [{"file": "m.ogg"}]}})",
      "f");
  ASSERT_TRUE(ok.catalogue) << ok.error;
  // An entry without a name takes its file's, without folder and extension: "d/step_1.wav" becomes
  // "step_1", and "m.ogg" below becomes "m".
  EXPECT_EQ(ok.catalogue->FindSound("a")->variations.at(0).name, "step_1");
  EXPECT_EQ(ok.catalogue->groups.at("G").bus, Bus::Music);
  EXPECT_EQ(ok.catalogue->FindPlaylist("p")->at(0).name, "m");
  // The second argument of the parser is the folder that listed files are resolved against.
  EXPECT_EQ(ok.catalogue->PathOf("d/step_1.wav"), "f/d/step_1.wav");
}

// Decibels are 20 times the base-10 logarithm of the volume: 0.5 gives about -6.02 and 0.1 gives
// -20. The floor is -80, which catches 1e-6 (it would be -120) as well as zero and negative
// volumes, which have no logarithm.
TEST(DecibelsTest, VolumeAndDecibels) {
  const struct {
    float volume, decibels;
  } cases[] = {{1.0f, 0.0f}, {0.5f, -6.0206f}, {0.1f, -20.0f}, {0.0f, -80.0f}, {-1.0f, -80.0f}, {1e-6f, -80.0f}};
  for (const auto& c : cases) EXPECT_NEAR(VolumeToDecibels(c.volume), c.decibels, 1e-3) << c.volume;
  EXPECT_NEAR(DecibelsToVolume(-6.0206f), 0.5f, 1e-4);
  EXPECT_NEAR(DecibelsToVolume(0), 1.0f, 1e-6);
}

// Brackets the end of a voice: two frames before length over pitch it must still play, one frame
// after it must be gone. At pitch 2 the one-second click lasts 30 frames and is checked at 28 and
// 31.
TEST_F(AudioTest, AVoiceEndsAfterLengthOverPitch) {
  const struct {
    std::string sound;
    float pitch;
    double seconds;
  } cases[] = {{"click", 1.0f, 1.0}, {"click", 2.0f, 0.5}, {"click", 0.5f, 2.0}, {"tick", 1.0f, 0.5}};
  for (const auto& c : cases) {
    PlayOptions o;
    o.pitch = c.pitch;
    const auto r = AudioSystem::PlaySound(c.sound, o);
    // Fatal, since the voice number below means something only if the sound was played.
    ASSERT_TRUE(r.played);
    Seconds(c.seconds - 2.0 / 60);
    EXPECT_TRUE(AudioSystem::IsVoicePlaying(r.voice)) << c.sound << " at pitch " << c.pitch;
    Seconds(3.0 / 60);
    EXPECT_FALSE(AudioSystem::IsVoicePlaying(r.voice)) << c.sound << " at pitch " << c.pitch;
  }
}

// The delay comes on top of the clip: the tick runs from 1.0 to 1.5 s and is checked at 1.25 and
// 1.75. The loop is still there at 11.75 s, long after its one-second clip would have ended.
TEST_F(AudioTest, LoopsLastAndDelaysWait) {
  const auto hum = AudioSystem::PlaySound("hum");
  PlayOptions later;
  later.delay = 1.0f;
  const auto tick = AudioSystem::PlaySound("tick", later);
  Seconds(1.25);
  EXPECT_TRUE(AudioSystem::IsVoicePlaying(tick.voice));  // 0.5 s clip started at 1 s
  Seconds(0.5);
  EXPECT_FALSE(AudioSystem::IsVoicePlaying(tick.voice));
  Seconds(10);
  EXPECT_TRUE(AudioSystem::IsVoicePlaying(hum.voice));
}

// "hum" and "hit" belong to Race, "click" and "tick" to UI, so stopping the group leaves the last
// two. What is left is compared in the order the sounds were started.
TEST_F(AudioTest, StopsByNameGroupAndAll) {
  const struct {
    std::function<void()> stop;
    std::vector<std::string> left;
  } cases[] = {
      {[] { AudioSystem::StopSound("hum"); }, {"click", "tick", "hit"}},
      {[] { AudioSystem::StopGroup("Race"); }, {"click", "tick"}},
      {[] { AudioSystem::StopAllGroups(); }, {}},
      {[] { AudioSystem::StopEverything(); }, {}},
  };
  for (const auto& c : cases) {
    for (const char* s : {"click", "hum", "tick", "hit"}) ASSERT_TRUE(AudioSystem::PlaySound(s).played) << s;
    c.stop();
    EXPECT_EQ(AudioSystem::PlayingSounds(), c.left);
    // Clears what a case left playing, or it would turn up in the next case's list.
    AudioSystem::StopEverything();
  }
}

// Each refusal has its own cause: an unknown name, a missing file, a volume of zero and an unknown
// variation. A silent sound is not started at all, so it takes no voice.
TEST_F(AudioTest, WhatCannotPlayReturnsNotPlayed) {
  PlayOptions silent;
  silent.volume = 0;
  PlayOptions noSuchVariation;
  noSuchVariation.variation = "medium";
  EXPECT_FALSE(AudioSystem::PlaySound("nothing").played);
  EXPECT_FALSE(AudioSystem::PlaySound("ghost").played);  // its file is missing
  EXPECT_FALSE(AudioSystem::PlaySound("click", silent).played);
  EXPECT_FALSE(AudioSystem::PlaySound("hit", noSuchVariation).played);
  PlayOptions hard;
  hard.variation = "hard";
  const auto r = AudioSystem::PlaySound("hit", hard);
  Seconds(1.5);
  EXPECT_TRUE(AudioSystem::IsVoicePlaying(r.voice));  // the two-second variation
  // The list holds the sound's name, not the variation's, and shows that the refused calls left
  // nothing behind.
  EXPECT_TRUE(AudioSystem::PlayingSounds() == std::vector<std::string>{"hit"});
}

TEST_F(AudioTest, MixerParameters) {
  // Starts at a value that isn't the expected one, so the 0 below proves the call wrote to it.
  float db = 1;
  EXPECT_TRUE(AudioSystem::GetFloat("SfxVolume", db));
  EXPECT_EQ(db, 0.0f);
  // Setting a value below the floor succeeds and stores -80, the same floor VolumeToDecibels uses.
  // An unknown parameter, in contrast, is refused by both calls.
  EXPECT_TRUE(AudioSystem::SetFloat("MasterVolume", -200.0f));
  EXPECT_TRUE(AudioSystem::GetFloat("MasterVolume", db));
  EXPECT_EQ(db, -80.0f);
  EXPECT_FALSE(AudioSystem::SetFloat("VoiceVolume", 0));
  EXPECT_FALSE(AudioSystem::GetFloat("VoiceVolume", db));
}

// With no crossfade a song hands over at its very end: "a" ends at 1 s, "b" at 3 s, "c" at 3.5 s.
// The checks at 1.1, 3.1 and 3.6 s each fall a tenth of a second after a switch.
TEST_F(AudioTest, PlaylistAdvancesLoopsAndStops) {
  auto& p = AudioSystem::playlist();
  p.crossfadeTime = 0;
  p.shuffle = false;
  p.ChangePlaylist("menu", true);
  EXPECT_EQ(p.currentClip(), "a");
  Seconds(1.1);
  EXPECT_EQ(p.currentClip(), "b");
  Seconds(2.0);
  EXPECT_EQ(p.currentClip(), "c");
  Seconds(0.5);
  EXPECT_EQ(p.currentClip(), "a");  // looped round
  p.loopPlaylist = false;
  // Two steps by hand go from "a" over "b" to "c", the last song. With looping off, its end half a
  // second later stops the playlist instead of going back to "a".
  p.PlayNextSong();
  p.PlayNextSong();
  EXPECT_EQ(p.currentClip(), "c");
  Seconds(0.6);
  EXPECT_FALSE(p.isPlaying());

  // The third argument picks the song to begin with, here the second of the list.
  p.ChangePlaylist("end", true, "loop");
  EXPECT_EQ(p.playlistName(), "end");
  EXPECT_EQ(p.currentClip(), "loop");
  p.autoAdvance = false;
  Seconds(1.1);
  EXPECT_FALSE(p.isPlaying());

  // A list that doesn't exist stops the music but is still taken as the current name.
  p.ChangePlaylist("no_such_playlist");
  EXPECT_FALSE(p.isPlaying());
  EXPECT_EQ(p.playlistName(), "no_such_playlist");
}

TEST_F(AudioTest, PausedEverythingHoldsItsPlaceAndGoesOnAfter) {
  auto& p = AudioSystem::playlist();
  p.crossfadeTime = 0;
  p.shuffle = false;
  p.ChangePlaylist("menu", true);
  const auto click = AudioSystem::PlaySound("click");
  Seconds(0.5);
  AudioSystem::SetPaused(true);
  // Pausing twice counts as once: the log below holds a single pause, and one SetPaused(false) is
  // enough to resume.
  AudioSystem::SetPaused(true);
  EXPECT_TRUE(AudioSystem::paused());
  const auto tick = AudioSystem::PlaySound("tick");  // started while paused: waits too
  // Far longer than any clip here, so anything still counting time would have ended or moved on to
  // the next song.
  Seconds(20);
  EXPECT_TRUE(AudioSystem::IsVoicePlaying(click.voice));
  EXPECT_TRUE(AudioSystem::IsVoicePlaying(tick.voice));
  EXPECT_EQ(p.currentClip(), "a");
  AudioSystem::SetPaused(false);
  // Both voices have half a second left: the click had used up half of its one second, and the
  // tick had not begun. They play at 0.4 s after resuming and are gone at 0.6 s, when the first
  // song has run 1.1 s and given way to "b".
  Seconds(0.4);
  EXPECT_TRUE(AudioSystem::IsVoicePlaying(tick.voice));
  EXPECT_TRUE(AudioSystem::IsVoicePlaying(click.voice));
  Seconds(0.2);
  EXPECT_FALSE(AudioSystem::IsVoicePlaying(tick.voice));
  EXPECT_FALSE(AudioSystem::IsVoicePlaying(click.voice));
  EXPECT_EQ(p.currentClip(), "b");
  std::vector<std::string> events;
  for (const auto& l : LogLines())
    if (l["event"] == "pause" || l["event"] == "resume") events.push_back(l["event"]);
  EXPECT_EQ(events, (std::vector<std::string>{"pause", "resume"}));
}

// A set drops duplicates, so three different names after three songs mean that none was repeated
// before the round was complete.
TEST_F(AudioTest, ShuffleVisitsEverySongOncePerRound) {
  auto& p = AudioSystem::playlist();
  p.shuffle = true;
  p.crossfadeTime = 0;
  p.ChangePlaylist("menu", false);
  std::set<std::string> heard{p.currentClip()};
  p.PlayNextSong();
  heard.insert(p.currentClip());
  p.PlayNextSong();
  heard.insert(p.currentClip());
  EXPECT_EQ(heard.size(), 3u);
}

TEST_F(AudioTest, NextSongFollowsTheListAndVolumeFades) {
  auto& p = AudioSystem::playlist();
  p.crossfadeTime = 1.0f;
  p.ChangePlaylist("menu", true, "b");
  Seconds(0.5);
  p.PlayNextSong();
  EXPECT_EQ(p.currentClip(), "c");
  // The fade runs over game time from the current volume, so halfway through two seconds it stands
  // at 0.5. It belongs to the playlist and goes on although the half-second song ends in between.
  p.FadeToVolume(0.0f, 2.0f);
  Seconds(1.0);
  EXPECT_NEAR(p.playlistVolume(), 0.5f, 0.02f);
  Seconds(1.0);
  EXPECT_NEAR(p.playlistVolume(), 0.0f, 1e-6);
  // A fade of no length takes effect within the call, without a frame being stepped.
  p.FadeToVolume(0.8f, 0);
  EXPECT_NEAR(p.playlistVolume(), 0.8f, 1e-6);
  // Advancing starts the next song a crossfade before the end: "a" (1 s) gives way at 0.75 s.
  p.crossfadeTime = 0.25f;
  p.ChangePlaylist("menu", true);
  Seconds(0.7);
  EXPECT_EQ(p.currentClip(), "a");
  Seconds(0.1);
  EXPECT_EQ(p.currentClip(), "b");
}

// Position in the clip moves by game time times pitch: at pitch 2, half a second reaches 1.0, and
// after 1.05 s the two-second clip is over.
TEST_F(AudioTest, SourcesRunOnTheGameClockByPitch) {
  auto go = GameObject::Create("engine");
  auto* src = go->AddComponent<AudioSource>();
  src->clip = "long";
  EXPECT_NEAR(src->clipLength(), 2.0f, 1e-3);
  src->SetPitch(2.0f);
  src->Play();
  ASSERT_TRUE(src->isPlaying());
  Seconds(0.5);
  EXPECT_NEAR(src->time(), 1.0f, 0.02f);
  Seconds(0.55);
  EXPECT_FALSE(src->isPlaying());

  src->loop = true;
  src->SetPitch(1.0f);
  src->Play();
  // The position wraps at the clip's length: 2.5 s into a two-second loop reads 0.5.
  Seconds(2.5);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.5f, 0.02f);
  src->Stop();
  EXPECT_FALSE(src->isPlaying());

  // A stopped source plays from the time set on it; a playing one starts over.
  src->loop = false;
  src->SetTime(1.5f);
  src->Play();
  EXPECT_NEAR(src->time(), 1.5f, 1e-4f);
  // Steps only to 1.75 s, short of the clip's end, so that the next Play meets a source that is
  // still playing.
  Seconds(0.25);
  src->Play();
  EXPECT_NEAR(src->time(), 0.0f, 0.02f);

  // An unknown clip leaves the source not playing, with no error to handle.
  src->clip = "nothing";
  src->Play();
  EXPECT_FALSE(src->isPlaying());
}

// No frame is stepped here, so no clip ends and no song advances on its own, and the log holds
// just what these calls cause. Later checks index the lines by place, so a new call in between
// shifts them.
TEST_F(AudioTest, TheLogHoldsPlaysStopsVolumesPitchesAndSwitches) {
  const auto r = AudioSystem::PlaySound("hum");
  AudioSystem::SetVoiceVolume(r.voice, 0.5f);
  AudioSystem::SetVoiceVolume(r.voice, 0.5f);    // unchanged: not logged again
  AudioSystem::SetVoiceVolume(r.voice, 0.505f);  // too small to log
  // The small change applies to the voice although it isn't logged. Once the voice has stopped
  // there is no volume to report, and the result is empty rather than 0.
  EXPECT_EQ(AudioSystem::VoiceVolume(r.voice), 0.505f);
  AudioSystem::StopSound("hum");
  EXPECT_FALSE(AudioSystem::VoiceVolume(r.voice).has_value());
  AudioSystem::SetFloat("SfxVolume", -6.0f);
  AudioSystem::playlist().ChangePlaylist("end", true, "jingle");
  auto go = GameObject::Create("sled");
  auto* src = go->AddComponent<AudioSource>();
  src->clip = "idle";
  src->loop = true;
  src->Play();
  src->SetPitch(1.5f);
  src->SetPitch(1.51f);  // too small to log
  std::vector<std::string> events;
  for (const auto& l : LogLines()) {
    events.push_back(l.at("event").get<std::string>());
    EXPECT_TRUE(l.contains("t"));
  }
  const std::vector<std::string> expected{"play", "volume", "stop", "volume", "playlist", "song", "play", "pitch"};
  EXPECT_EQ(events, expected);
  const auto lines = LogLines();
  EXPECT_EQ(lines[0].at("sound"), "hum");
  EXPECT_EQ(lines[2].at("by"), "name");
  EXPECT_EQ(lines[3].at("parameter"), "SfxVolume");
  EXPECT_EQ(lines[4].at("name"), "end");
  EXPECT_EQ(lines[7].at("value"), 1.5);
}

TEST_F(AudioTest, ResetKeepsStateAndConfiguration) {
  EXPECT_EQ(AudioSystem::GetConfiguration().dspBufferSize, 512);
  const auto r = AudioSystem::PlaySound("hum");
  // A new rate and buffer size must not disturb what is playing: the voice number from before the
  // reset stays valid.
  AudioSystem::Reset({44100, 1024});
  EXPECT_EQ(AudioSystem::GetConfiguration().dspBufferSize, 1024);
  EXPECT_TRUE(AudioSystem::IsVoicePlaying(r.voice));
}

TEST(SpatialGainTest, PanAndDistance) {
  const struct {
    Vector3 source;
    float blend;
    float left, right;
  } cases[] = {
      {{0, 0, 0}, 1, 1, 1},            // at the listener
      {{10, 0, 0}, 1, 0, 0.1f},        // right of it, ten units: full pan, 1 / 10
      {{-5, 0, 0}, 1, 0.2f, 0.1f},     // left, half pan, 1 / 5
      {{0, 0, 8}, 1, 0.125f, 0.125f},  // behind at the lane depth
      {{0, 0, 600}, 1, 0, 0},          // past the maximum distance
      {{10, 0, 0}, 0, 1, 1},           // not spatial
      {{10, 0, 0}, 0.5f, 0.275f, 0.55f},
  };
  for (const auto& c : cases) {
    // The listener sits at the origin, full volume reaches to one unit and sound ends at 500.
    // Panning grows with the sideways offset and is complete at ten units, so five units to the
    // left halve the right side.
    const StereoGain g = SpatialGain(c.source, {0, 0, 0}, c.blend, 1.0f, 500.0f);
    EXPECT_NEAR(g.left, c.left, 1e-4) << c.source.x << "," << c.source.z << " blend " << c.blend;
    EXPECT_NEAR(g.right, c.right, 1e-4) << c.source.x << "," << c.source.z << " blend " << c.blend;
  }
}

// SDL's dummy driver mixes on its own thread without hardware: the device path (chunks, the
// resampling effect, the reset) runs and keeps the state the silent path keeps.
TEST_F(AudioTest, TheDevicePathKeepsTheSameState) {
  // SetUp has already started the system without a device, so it has to go down before it can be
  // started with one.
  AudioSystem::Shutdown();
  // SDL picks its driver from this variable, so it has to be set before the start. It is removed
  // right after, because the environment is shared by the whole process and later tests.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioSystem::Start({true, dir.string(), {}});
  unsetenv("SDL_AUDIODRIVER");
  if (!AudioSystem::hasDevice()) GTEST_SKIP() << "no dummy audio driver";
  // Sounds, a source and the playlist all run across the reset at 0.45 s. The click at pitch 2
  // lasts 0.5 s, so it must end between the two checks, and the source at pitch 0.5 has covered
  // 0.55 * 0.5 = 0.275 s of its clip. A clock restarted by the reset would miss both.
  PlayOptions fast;
  fast.pitch = 2.0f;
  const auto click = AudioSystem::PlaySound("click", fast);
  const auto hum = AudioSystem::PlaySound("hum");
  auto go = GameObject::Create("engine");
  auto* src = go->AddComponent<AudioSource>();
  src->clip = "long";
  src->loop = true;
  src->spatialBlend = 1;
  src->SetPitch(0.5f);
  src->Play();
  AudioSystem::playlist().ChangePlaylist("menu", true);
  EXPECT_NEAR(src->clipLength(), 2.0f, 1e-2);
  Seconds(0.45);
  EXPECT_TRUE(AudioSystem::IsVoicePlaying(click.voice));
  AudioSystem::Reset({44100, 1024});
  Seconds(0.1);
  EXPECT_FALSE(AudioSystem::IsVoicePlaying(click.voice));
  EXPECT_TRUE(AudioSystem::IsVoicePlaying(hum.voice));
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.275f, 0.02f);
  EXPECT_EQ(AudioSystem::playlist().currentClip(), "b");  // a crossfade (1 s, at most half of "a") before its end
  AudioSystem::StopEverything();
  src->Stop();
}

// A stream (a video's sound) is pulled by the mixing thread in the device's layout, through a
// reset of the device, and not after it is closed; without a device nothing opens.
TEST_F(AudioTest, AStreamIsPulledUntilItCloses) {
  AudioSystem::Shutdown();
  AudioSystem::Start({false, dir.string(), {}});
  // Zero means no stream was opened, so a valid stream number is never 0.
  EXPECT_EQ(AudioSystem::OpenStream([](int16_t*, size_t, int) {}), 0) << "no device";
  AudioSystem::Shutdown();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioSystem::Start({true, dir.string(), {}});
  unsetenv("SDL_AUDIODRIVER");
  if (!AudioSystem::hasDevice()) GTEST_SKIP() << "no dummy audio driver";
  // Atomic because the callback writes them on the mixing thread while the test reads them here.
  std::atomic<size_t> pulled{0};
  std::atomic<int> channels{0};
  // The callback refers to locals of this test, so the stream has to be closed before they go out
  // of scope.
  const int stream = AudioSystem::OpenStream([&](int16_t* out, size_t frames, int ch) {
    // The buffer is interleaved, so it holds frames times channels samples. Filling only as many
    // samples as there are frames would leave the rest unset.
    std::fill_n(out, frames * size_t(ch), int16_t(0));
    channels = ch;
    pulled += frames;
  });
  ASSERT_NE(stream, 0);
  // Waits in real time, as the mixing thread doesn't follow stepped frames. It counts from the
  // moment of the call, so frames pulled before a reset don't satisfy the wait after it, and it
  // gives up after about a second (200 times 5 ms).
  auto waitFor = [&](size_t more) {
    const size_t from = pulled.load();
    for (int i = 0; i < 200 && pulled.load() < from + more; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return pulled.load() >= from + more;
  };
  EXPECT_TRUE(waitFor(2048));
  EXPECT_EQ(channels.load(), AudioSystem::deviceChannels());
  AudioSystem::Reset({44100, 1024});
  EXPECT_TRUE(waitFor(2048)) << "pulled again after the reset";
  AudioSystem::CloseStream(stream);
  // Read straight after closing and compared 100 ms later, so CloseStream may return only when no
  // pull is still under way.
  const size_t closed = pulled.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(pulled.load(), closed);
  AudioSystem::CloseStream(stream);  // twice: nothing
}

// The step is how many source frames one output frame moves. At 0.5, values between frames are
// interpolated, so 0 and 100 give 50 in between, and six outputs don't reach the end. At 2, two
// outputs use up the four frames and the rest is silence. A loop goes from 300 back to 0 and never
// ends.
TEST(ResampleTest, PitchGainLoopAndEnd) {
  const int16_t src[] = {0, 100, 200, 300};
  int16_t out[6];
  const struct {
    double step;
    bool loop;
    std::vector<int16_t> expected;
    bool ended;
  } cases[] = {
      {1.0, false, {0, 100, 200, 300, 0, 0}, true},
      {2.0, false, {0, 200, 0, 0, 0, 0}, true},
      {0.5, false, {0, 50, 100, 150, 200, 250}, false},
      {1.0, true, {0, 100, 200, 300, 0, 100}, false},
  };
  for (const auto& c : cases) {
    // A new cursor for each case, since it carries the state of playing, including whether the end
    // was reached.
    ResampleCursor cursor;
    ResampleInto(src, 4, 1, cursor, c.step, c.loop, 1.0f, 1.0f, out, 6);
    // The output buffer is not cleared between cases, so the zeros after the end must be written
    // by the resampler itself.
    EXPECT_EQ(std::vector<int16_t>(out, out + 6), c.expected) << "step " << c.step;
    EXPECT_EQ(cursor.ended, c.ended) << "step " << c.step;
  }
  const int16_t stereo[] = {1000, 1000, 2000, 2000};
  int16_t panned[4];
  ResampleCursor cursor;
  // Lengths are in frames, not samples: these four values are two stereo frames. Each side has its
  // own gain, so the right goes from 1000 to 250 and from 2000 to 500 while the left stays as it
  // is.
  ResampleInto(stereo, 2, 2, cursor, 1.0, false, 1.0f, 0.25f, panned, 2);
  EXPECT_EQ(std::vector<int16_t>(panned, panned + 4), (std::vector<int16_t>{1000, 250, 2000, 500}));
}

}  // namespace
