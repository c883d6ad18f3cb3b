/*
 * Tests PlayerAudio, the sound object of one rider, together with its EngineAudio and the template
 * that holds its curves and clips. A test sets fields of a fake rider, calls Step, which runs one
 * fixed tick and one frame, and then reads the log of played sounds, the voices of the loops or
 * the engine's sources. Impacts and crashes sound when a state changes from one step to the next,
 * so those tests run a quiet step first. Curves are straight lines and clips are 1 or 0.3 seconds
 * long, so volumes and step counts can be worked out by hand. The two template suites need no
 * audio system and check settings, the shipped data and the errors for bad input.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/mods/ModsDevKeys.h"
#include "race/presentation/audio/Audio.h"
#include "race/presentation/audio/PlayerAudio.h"
#include "shared/AudioFixture.h"
#include "shared/TempDir.h"

using engine::audio::AudioSource;
using engine::audio::AudioSystem;
using ZarnNet::Glimra::UserData::EngineTypeAudio;

namespace {

// The one-shot sounds. The fixture builds its catalogue from this list and the shipped catalogue
// is checked against it, so a name that is missing there is noticed.
const std::vector<std::string> kSounds = {"landing_speed_boost",         "impact_packed_weak",
                                          "impact_powder_weak",          "impact_ramp_weak",
                                          "impact_water_weak",           "impact_packed_strong",
                                          "impact_powder_strong",        "impact_ramp_strong",
                                          "impact_water_strong",         "impact_mechanics_weak_front",
                                          "impact_mechanics_weak_rear",  "impact_mechanics_strong",
                                          "rider_voice_impact_dromek",   "rider_voice_flight_dromek",
                                          "rider_voice_drowning_general"};
// The looping sounds, kept apart because their catalogue entries need the loop flag.
const std::vector<std::string> kLoops = {"burnout_loop",    "slide_loop_packed", "slide_loop_powder", "slide_loop_ice",
                                         "slide_loop_ramp", "slide_loop_water",  "howl_loop"};

// A rider whose state is plain public fields, so that a test can change one input between two
// steps and leave the others as they are.
class FakeRider : public AudioParticipant {
 public:
  FakeRider() : object(engine::GameObject::Create("rider")) {}
  engine::GameObject& audioParentObject() override { return *object; }
  engine::Vector2 audioSledPosition() const override { return snapshot.snowmobile.frame.position; }
  int audioRacePlace() const override { return 1; }
  const PlayerSnapshot* audioSnapshot() const override { return &snapshot; }
  int audioStartIndex() const override { return lane; }
  bool audioIsGateOpen() const override { return gateOpen; }
  bool audioIsRagdolling() const override { return ragdoll; }
  int audioSledTier() const override { return 1; }
  std::optional<EngineTypeAudio> audioEngineType() const override { return engineType; }
  float audioImpactSpeed(bool front) const override { return front ? impactFront : impactRear; }
  // Within half a unit of the footrest, ends excluded, the rider reports underFootrest, and ground
  // everywhere else. With the footrest at 500, a query at 500.4 gives the former and one at 500.5
  // the latter.
  TrackMaterialProportions audioMaterialAt(float x) const override {
    return x < footrestX + 0.5f && x > footrestX - 0.5f ? underFootrest : ground;
  }
  float audioStartLinePosition() const override { return 100; }
  float audioFootrestX() const override { return footrestX; }

  engine::Handle<engine::GameObject> object;
  PlayerSnapshot snapshot;
  int lane = 0;
  bool gateOpen = true, ragdoll = false;
  std::optional<EngineTypeAudio> engineType;
  float impactFront = 0, impactRear = 0;
  TrackMaterialProportions ground = TrackMaterialProportions::AllPacked(),
                           underFootrest = TrackMaterialProportions::AllPacked();
  // Far off by default, so only a query near the footrest itself gets underFootrest; a test that
  // needs another place sets it.
  float footrestX = -1000;
};

// Straight-line curves, so the expected volumes read off the keys.
engine::AnimationCurve Line(float t0, float v0, float t1, float v1) {
  // For example, Line(0, 0, 20, 1) gives 0.5 at 10.
  return engine::AnimationCurve::Linear(t0, v0, t1, v1);
}

std::shared_ptr<PlayerAudioTemplate> TestTemplate() {
  auto t = std::make_shared<PlayerAudioTemplate>();
  auto& s = t->settings;
  s.normalBandSpeedAtTier = {10};
  s.enginePitchDiffAtNormalBandSpeedDiff = Line(-10, 0.5f, 10, 1.5f);
  s.impactTrackWeakVolumeAtSpeed = Line(0, 0, 20, 1);
  s.impactTrackStrongVolumeAtSpeed = Line(0, 0, 40, 1);
  s.impactMechanicsWeakVolumeAtSpeed = Line(0, 0, 20, 0.5f);
  s.impactMechanicsStrongVolumeAtSpeed = Line(0, 0, 40, 0.5f);
  s.impactRiderVoiceVolumeAtSpeed = Line(0, 0, 20, 0.8f);
  s.crashRiderVolumeAtSpeed = Line(0, 0, 10, 1);
  s.slidingVolumeAtSpeed = Line(0, 0, 40, 1);
  s.howlingVolumeAtSpeed = Line(0, 0, 40, 1);
  s.howlingVolumeAtAirborneTime = Line(0, 0, 2, 1);
  s.skiddingVolumeAtSpeedDiff = Line(0, 0, 10, 1);
  s.speedBoostVolumeAtSpeedBoost = Line(0, 0, 1, 1);
  // The prefix goes into each clip name, so a test can tell from a clip which of the two sets is
  // in use.
  auto engineSet = [](const std::string& k) {
    EngineAudioClips c;
    c.startup = k + "_start";
    c.idle = k + "_idle";
    c.loadLoop = k + "_load";
    c.revStartup = {k + "_rev"};
    c.accelerate = {k + "_acc1", k + "_acc2"};
    c.decelerate = {k + "_dec1", k + "_dec2"};
    c.deceleratePlayTimeAtAcceleratePlayTime = Line(0, 0, 1, 1);
    c.acceleratePlayTimeAtDeceleratePlayTime = Line(0, 0, 1, 1);
    return c;
  };
  t->engineAudioQuorvel = engineSet("two");
  t->engineAudio4Stroke = engineSet("four");
  return t;
}

// Ticks the component directly instead of through Audio::FixedTick, so no race has to be entered.
// Rider and component are public to the tests and are changed between steps.
class PlayerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    testkit::WriteWav(dir / "one.wav", 1.0);
    // Used for the engine start and the rev, which therefore end after about 18 frames, while the
    // other engine clips run for 60.
    testkit::WriteWav(dir / "short.wav", 0.3);
    nlohmann::json cat = {{"groups", {{"Race", nlohmann::json::object()}}}, {"sounds", nlohmann::json::object()}};
    // The sounds share one file; tests tell them apart by name and volume only.
    for (const auto& n : kSounds) cat["sounds"][n] = {{"group", "Race"}, {"file", "one.wav"}};
    for (const auto& n : kLoops) cat["sounds"][n] = {{"group", "Race"}, {"file", "one.wav"}, {"loop", true}};
    for (const std::string k : {"two", "four"}) {
      cat["clips"][k + "_start"] = "short.wav";
      cat["clips"][k + "_rev"] = "short.wav";
      for (const char* c : {"_idle", "_load", "_acc1", "_acc2", "_dec1", "_dec2"}) cat["clips"][k + c] = "one.wav";
    }
    testkit::WriteText(dir / "sounds.json", cat.dump());
    AudioSystem::Start({false, dir.string(), {}});
    // The tests read what the component plays from the service's log, so the service is made
    // before the component.
    Audio::EnsureExistance();
    Audio::ClearPlayedSounds();
    // The voice actor and the engine override live in static state, so a choice from an earlier
    // test would otherwise carry over.
    PlayerAudio::run() = PlayerAudioRunState{};
    ModsDevKeys::enabled = false;
    object = PlayerAudio::MakeObject(TestTemplate());
    // A bare pointer into object; a test that replaces object must fetch it again.
    audio = object->GetComponent<PlayerAudio>();
  }
  // The developer keys are switched off here as well, because the key test ends with them on.
  void TearDown() override {
    ModsDevKeys::enabled = false;
    engine::Engine::Reset();
    AudioSystem::Shutdown();
  }
  // One fixed step and one frame of 1/60 s.
  void Step() {
    // The tick comes before the frame, so sources started in a step have already run for one frame
    // when the test looks at them.
    audio->FixedTick(1.0f / 60, rider, nullptr, 1);
    engine::Engine::StepFrame();
  }
  // Keeps the last volume for each name. A sound that played twice counts once, so the size is the
  // number of different sounds.
  std::map<std::string, float> Played() const {
    std::map<std::string, float> out;
    for (const auto& p : Audio::playedSounds()) out[p.name] = p.volume;
    return out;
  }
  static std::set<std::string> PlayingSources(const EngineAudio& e) {
    std::set<std::string> out;
    // Source objects are named with a prefix and a slash, and the part after it is kept. Without a
    // slash, npos + 1 wraps to 0 and the whole name is kept.
    for (const AudioSource* s : {e.sourceRevStartup(), e.sourceStartup(), e.sourceIdle(), e.sourceAccelerate(),
                                 e.sourceLoadLoop(), e.sourceDecelerate()})
      if (s->isPlaying()) out.insert(s->gameObject().name.substr(s->gameObject().name.find('/') + 1));
    return out;
  }

  testkit::TempDir dir;
  FakeRider rider;
  engine::Handle<engine::GameObject> object;
  PlayerAudio* audio = nullptr;
};

// Tiers count from 1 while the list counts from 0, so tier 3 reads the third entry. Tiers outside
// the list are clamped to its ends.
TEST(PlayerAudioSettingsTest, NormalBandSpeedByTier) {
  struct Case {
    std::vector<float> tiers;
    int tier;
    float expected;
  } cases[] = {
      {{10, 20, 30}, 1, 10},
      {{10, 20, 30}, 3, 30},
      {{10, 20, 30}, 7, 30},  // shorter list: the last
      {{10, 20, 30}, 0, 10},
      {{10, 20, 30}, -2, 10},  // tier 0 and below: the first
      {{}, 4, 0},              // none: 0, no crash
  };
  for (const Case& c : cases) {
    PlayerAudioSettings s;
    s.normalBandSpeedAtTier = c.tiers;
    EXPECT_EQ(s.NormalBandSpeed(c.tier), c.expected) << c.tier << " of " << c.tiers.size();
  }
}

// Reads the real data folder, so a change to the shipped curves, clips or sound names can fail
// here without any change to the code.
TEST(PlayerAudioTemplateTest, ShippedTemplateFitsTheCatalogue) {
  const std::filesystem::path data = GLIMRA_SOURCE_DATA_DIR;
  const PlayerAudioTemplate t = PlayerAudioTemplate::Load(data / "Player");
  const auto& s = t.settings;
  EXPECT_EQ(s.normalBandSpeedAtTier.size(), 12u);
  // Impacts are heard from about 2 units/s and are full by 15.
  EXPECT_EQ(s.impactTrackWeakVolumeAtSpeed.Evaluate(1.0f) > 0.05f, false);
  EXPECT_GT(s.impactTrackWeakVolumeAtSpeed.Evaluate(2.5f), 0.0f);
  EXPECT_NEAR(s.impactTrackWeakVolumeAtSpeed.Evaluate(15.0f), 1.0f, 1e-4f);
  // An absent material (share 0 on the argument) stays silent: every curve is 0 at 0.
  for (const engine::AnimationCurve* c :
       {&s.impactTrackWeakVolumeAtSpeed, &s.impactTrackStrongVolumeAtSpeed, &s.impactMechanicsWeakVolumeAtSpeed,
        &s.impactMechanicsStrongVolumeAtSpeed, &s.impactRiderVoiceVolumeAtSpeed, &s.crashRiderVolumeAtSpeed,
        &s.skiddingVolumeAtSpeedDiff, &s.slidingVolumeAtSpeed, &s.howlingVolumeAtSpeed, &s.howlingVolumeAtAirborneTime,
        &s.speedBoostVolumeAtSpeedBoost})
    EXPECT_EQ(c->Evaluate(0.0f), 0.0f);
  // Every engine clip is in the shipped catalogue, and every sound the object plays.
  const auto catalogue = ZarnothUtils::ReadContentJson(data / "Audio" / "sounds.json");
  for (const EngineAudioClips* e : {&t.engineAudioQuorvel, &t.engineAudio4Stroke}) {
    // Collects the single clips and the three lists of variants, so that one loop can look them
    // all up.
    std::vector<std::string> clips = {e->startup, e->idle, e->loadLoop};
    for (const auto* list : {&e->revStartup, &e->accelerate, &e->decelerate})
      clips.insert(clips.end(), list->begin(), list->end());
    for (const auto& c : clips) EXPECT_TRUE(catalogue["clips"].contains(c)) << c;
  }
  for (const auto& n : kSounds) EXPECT_TRUE(catalogue["sounds"].contains(n)) << n;
  for (const auto& n : kLoops) EXPECT_TRUE(catalogue["sounds"].contains(n)) << n;
  // Runs through the voice actors 0 to 8. VoicedName builds the name from the actor in the static
  // run state, so each one is set there first.
  for (int v = 0; v < 9; ++v) {
    PlayerAudio::run().voiceActor = static_cast<VoiceActor>(v);
    EXPECT_TRUE(catalogue["sounds"].contains(PlayerAudio::VoicedName("rider_voice_impact"))) << v;
    EXPECT_TRUE(catalogue["sounds"].contains(PlayerAudio::VoicedName("rider_voice_flight"))) << v;
  }
  // This test has no fixture to clean up after it, so it puts the actor back itself.
  PlayerAudio::run().voiceActor = VoiceActor::Dromek;
}

TEST(PlayerAudioTemplateTest, BadTemplatesNameTheFault) {
  const nlohmann::json engineSet = {{"startup", "a"},      {"idle", "b"},         {"loadLoop", "c"},
                                    {"revStartup", {"d"}}, {"accelerate", {"e"}}, {"decelerate", {"f"}}};
  // The settings are an empty object and still load, so a template may leave out its settings.
  const nlohmann::json good = {
      {"engineAudioQuorvel", engineSet}, {"engineAudio4Stroke", engineSet}, {"settings", nlohmann::json::object()}};
  // Shows that the unpatched template is accepted, so a failure below comes from the patch alone.
  EXPECT_NO_THROW(PlayerAudioTemplate::FromJson(good, "t"));
  struct Case {
    const char* name;
    // In a merge patch, objects are merged key by key, arrays are replaced whole and null removes
    // a key. {"idle": null} therefore takes the idle clip out and keeps the rest of that engine
    // set.
    nlohmann::json patch;  // merged into the good template
    const char* mentions;
  } cases[] = {
      {"curve keys falling", {{"settings", {{"slidingVolumeAtSpeed", {{5, 0, 0, 0}, {1, 1, 0, 0}}}}}}, "rise"},
      {"curve key too short", {{"settings", {{"howlingVolumeAtSpeed", {{5, 0}}}}}}, "howlingVolumeAtSpeed"},
      {"tier list of text", {{"settings", {{"normalBandSpeedAtTier", {"fast"}}}}}, "normalBandSpeedAtTier"},
      {"volume not a number", {{"settings", {{"opponentVolumeFactor", "loud"}}}}, "opponentVolumeFactor"},
      {"engine without an idle clip", {{"engineAudio4Stroke", {{"idle", nullptr}}}}, "engineAudio4Stroke"},
  };
  for (const Case& c : cases) {
    nlohmann::json bad = good;
    bad.merge_patch(c.patch);
    // A template that loads is reported as a failure. Exceptions of another type are not caught
    // here, so they fail the test too.
    try {
      PlayerAudioTemplate::FromJson(bad, "t");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const ZarnothUtils::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

// Throttle and landing bonus are set from the start, so the silence comes from the lane and the
// closed gate and not from a lack of input.
TEST_F(PlayerAudioTest, OtherLanesStayQuietBehindTheClosedGate) {
  rider.lane = 1;
  rider.gateOpen = false;
  rider.snapshot.input.throttle = true;
  rider.snapshot.landingBonusAmount = 0.5f;
  // About 6.7 s, longer than the 0.8 s and 4 s after which lane 0 starts its engine and may begin
  // to rev.
  for (int i = 0; i < 400; ++i) Step();
  EXPECT_TRUE(Audio::playedSounds().empty());
  const EngineAudio& e = *audio->engine;
  // Both sources run from the start at volume 0, so playing does not mean audible here; the
  // volumes have to be checked as well.
  EXPECT_EQ(PlayingSources(e), (std::set<std::string>{"sourceIdle", "sourceLoadLoop"}));
  EXPECT_EQ(e.sourceIdle()->volume(), 0.0f);
  EXPECT_EQ(e.sourceLoadLoop()->volume(), 0.0f);

  rider.gateOpen = true;
  Step();
  EXPECT_EQ(PlayingSources(e).count("sourceAccelerate"), 1u);
  EXPECT_FLOAT_EQ(e.sourceAccelerate()->volume(), 0.5f);  // the opponents' factor
  EXPECT_TRUE(Audio::playedSounds().empty());             // still no impacts, voice or boost
}

// Records the step at which each sound begins or ends by comparing isPlaying with its value one
// step earlier.
TEST_F(PlayerAudioTest, LaneZeroStartsItsEngineAndRevsAtTheGate) {
  rider.gateOpen = false;
  std::vector<int> starts, revStarts, revEnds;
  bool revving = false, starting = false;
  // Thirty seconds of steps, enough for several revs at random distances.
  for (int i = 1; i <= 60 * 30; ++i) {
    Step();
    const EngineAudio& e = *audio->engine;
    if (e.sourceStartup()->isPlaying() && !starting) starts.push_back(i);
    starting = e.sourceStartup()->isPlaying();
    const bool now = e.sourceRevStartup()->isPlaying();
    if (now && !revving) revStarts.push_back(i);
    if (!now && revving) revEnds.push_back(i);
    revving = now;
  }
  ASSERT_EQ(starts.size(), 1u);
  // 0.8 s are 48 steps, and the first step beyond them is the 49th.
  EXPECT_EQ(starts[0], 49);  // once 0.8 s have passed
  ASSERT_GE(revStarts.size(), 4u);
  EXPECT_GT(revStarts[0], 240);  // not before 4 s
  EXPECT_LT(revStarts[0], 240 + 160);
  // revEnds[k - 1] is there for each k, because a new rev is recorded only after the one before
  // was seen to end.
  for (size_t k = 1; k < revStarts.size(); ++k) {
    // The rev ends, the engine is back to idle some frames later, then 30 to 149 steps pass.
    const int gap = revStarts[k] - revEnds[k - 1];
    EXPECT_GE(gap, 30) << k;
    EXPECT_LE(gap, 149 + 8) << k;
  }
  // No revs once the gate is open.
  rider.gateOpen = true;
  // Ten seconds, far more than the longest pause between two revs, so a rev would have shown up if
  // they went on.
  for (int i = 0; i < 600; ++i) {
    Step();
    EXPECT_FALSE(audio->engine->sourceRevStartup()->isPlaying());
  }
}

// One component goes through all the cases, which shows that the set is swapped on the next step
// when the equipment or the override changes.
TEST_F(PlayerAudioTest, EngineSetFollowsTheEquipmentAndTheOverride) {
  struct Case {
    std::optional<EngineTypeAudio> type;
    // Exhaust leaves the choice to the equipment, and a rider without an engine type gets the
    // "two" set. The Force names are not clip prefixes: with Stroke4 fitted, Force4s gives "two".
    DebugEngineTypeAudio override;
    const char* clipPrefix;  // of the set in use; null: none
  } cases[] = {
      {std::nullopt, DebugEngineTypeAudio::Exhaust, "two"},
      {EngineTypeAudio::Stroke2, DebugEngineTypeAudio::Exhaust, "two"},
      {EngineTypeAudio::Stroke4, DebugEngineTypeAudio::Exhaust, "four"},
      {EngineTypeAudio::Stroke4, DebugEngineTypeAudio::Force2sR, "four"},
      {EngineTypeAudio::Stroke4, DebugEngineTypeAudio::Force4s, "two"},
      {EngineTypeAudio::Stroke2, DebugEngineTypeAudio::Mute, nullptr},
  };
  for (const Case& c : cases) {
    rider.engineType = c.type;
    PlayerAudio::run().debugEngineLocal = c.override;
    Step();
    if (!c.clipPrefix) {
      // Mute leaves no engine object at all, so callers have to expect null. Read audio->engine
      // again after a step that may change the set.
      EXPECT_EQ(audio->engine, nullptr);
      continue;
    }
    ASSERT_NE(audio->engine, nullptr);
    EXPECT_EQ(audio->engine->clips().idle, std::string(c.clipPrefix) + "_idle");
  }
}

// A landing plays a weak and a strong sound for each material present, plus two mechanics sounds
// and the rider's voice. Which end touched down decides between the front and rear mechanics
// sound.
TEST_F(PlayerAudioTest, LandingsPlayTheirMaterialRows) {
  const auto& cfg = audio->content->settings;
  // The curves are read from the component's own template, so the expected track volumes follow
  // changes made in TestTemplate.
  const auto W = [&](float v) { return cfg.impactTrackWeakVolumeAtSpeed.Evaluate(v); };
  const auto S = [&](float v) { return cfg.impactTrackStrongVolumeAtSpeed.Evaluate(v); };
  const float v = 10;
  struct Case {
    const char* name;
    bool front;
    TrackMaterialProportions ground;
    std::map<std::string, float> expected;
  } cases[] = {
      {"front ski on water",
       true,
       TrackMaterialProportions(0, 0, 0, 0, 1),
       {{"impact_water_weak", W(v)},
        {"impact_water_strong", S(v)},
        {"impact_mechanics_weak_front", 0.25f},
        {"impact_mechanics_strong", 0.125f},
        {"rider_voice_impact_dromek", 0.4f}}},
      {"rear band on half packed, half ramp",
       false,
       TrackMaterialProportions(0.5f, 0, 0, 0.5f, 0),
       {{"impact_packed_weak", W(v) * 0.5f},
        {"impact_ramp_weak", W(v) * 0.5f},
        {"impact_packed_strong", S(v * 0.5f)},  // the share scales the argument on the band
        {"impact_ramp_strong", S(v * 0.5f)},
        {"impact_mechanics_weak_rear", 0.25f},
        {"impact_mechanics_strong", 0.125f},
        {"rider_voice_impact_dromek", 0.4f}}},
      {"front ski on powder",
       true,
       TrackMaterialProportions(0, 1, 0, 0, 0),
       {{"impact_powder_weak", W(v)},
        {"impact_powder_strong", S(v)},
        {"impact_mechanics_weak_front", 0.25f},
        {"impact_mechanics_strong", 0.125f},
        {"rider_voice_impact_dromek", 0.4f}}},
  };
  for (const Case& c : cases) {
    rider.ground = c.ground;
    // A landing is the change from no contact to contact, so one step without contact must come
    // first. impactFront keeps its value of 10 in the rear case and still plays nothing, because
    // the front ski has no contact there.
    rider.snapshot.hasFrontSkiContact = rider.snapshot.hasRearBandContact = false;
    Step();
    Audio::ClearPlayedSounds();
    (c.front ? rider.impactFront : rider.impactRear) = v;
    (c.front ? rider.snapshot.hasFrontSkiContact : rider.snapshot.hasRearBandContact) = true;
    Step();
    std::map<std::string, float> played = Played();
    // The voice in flight may also come up in this set-up and has nothing to do with the landing.
    played.erase("rider_voice_flight_dromek");
    // Comparing the sizes makes an unexpected extra sound fail too; the loop below finds only
    // missing ones.
    ASSERT_EQ(played.size(), c.expected.size()) << c.name;
    for (const auto& [name, volume] : c.expected) {
      ASSERT_TRUE(played.count(name)) << c.name << ": " << name;
      // A share of 0.5 stored in a byte comes back as 127/255 or 128/255, about 0.002 off. At a
      // full-share volume of 0.5 that is an error of 0.001, well inside the tolerance.
      EXPECT_NEAR(played[name], volume, 3e-3f) << c.name << ": " << name;  // shares are bytes
    }
  }
}

// With 0.6 water under the ski the rider drowns at full volume. Without water the impact voice
// follows the rider's own speed: (3, 4) is 5 units/s, and 5 of 10 gives 0.5.
TEST_F(PlayerAudioTest, CrashVoiceDependsOnTheWaterUnderTheSki) {
  struct Case {
    TrackMaterialProportions ski;
    const char* voice;
    float volume;
    const char* notPlayed;
  } cases[] = {
      {TrackMaterialProportions(0.4f, 0, 0, 0, 0.6f), "rider_voice_drowning_general", 1.0f,
       "rider_voice_impact_dromek"},
      {TrackMaterialProportions(1, 0, 0, 0, 0), "rider_voice_impact_dromek", 0.5f, "rider_voice_drowning_general"},
  };
  for (const Case& c : cases) {
    rider.ground = c.ski;
    rider.footrestX = 500;
    // Differs from the ground under the ski in both cases, so the sounds show which of the two
    // places was asked.
    rider.underFootrest = TrackMaterialProportions(0, 1, 0, 0, 0);
    // The crash sounds come with the change to isCrashing, so a step without a crash is run and
    // its sounds are cleared.
    rider.snapshot.isCrashing = false;
    rider.snapshot.snowmobile.frame.velocity = {0, 20};
    rider.snapshot.rider.velocity = {3, 4};  // 5 units/s
    Step();
    Audio::ClearPlayedSounds();
    rider.snapshot.isCrashing = true;
    Step();
    auto played = Played();
    // Reading a missing name from the map adds it with volume 0, so a voice that did not play
    // fails this comparison.
    EXPECT_FLOAT_EQ(played[c.voice], c.volume) << c.voice;
    EXPECT_EQ(played.count(c.notPlayed), 0u) << c.voice;
    // The strong impacts take the mix at the footrest: powder only there.
    EXPECT_FLOAT_EQ(played["impact_powder_strong"],
                    audio->content->settings.impactTrackStrongVolumeAtSpeed.Evaluate(20));
    EXPECT_EQ(played.count("impact_packed_strong"), 0u);
  }
}

// The loops start once and then run on; each step only sets their volumes.
TEST_F(PlayerAudioTest, LoopsFollowTheSledAndFallSilentAtTheEnd) {
  // Without this call there are no voices to follow. They start at volume 0 and become audible
  // through the steps.
  audio->StartContinousSounds(rider);
  std::vector<Audio::PlayResult*> loops = {
      &audio->continousBurnout,   &audio->continousSlidePacked, &audio->continousSlidePowder, &audio->continousSlideIce,
      &audio->continousSlideRamp, &audio->continousSlideWater,  &audio->continousHowl};
  for (auto* l : loops) {
    ASSERT_NE(l->voice, 0);
    EXPECT_EQ(AudioSystem::VoiceVolume(l->voice), 0.0f);
  }
  // A voice that has ended gives -1, which no check expects, so a silent loop can be told from a
  // stopped one.
  auto volume = [&](const Audio::PlayResult& r) { return AudioSystem::VoiceVolume(r.voice).value_or(-1); };
  rider.ground = TrackMaterialProportions(0, 0.5f, 0, 0, 0.5f);
  // A speed of 20 gives 0.5 on the sliding and howling curves. Half a share of powder or water
  // makes that 0.25, and so does one second in the air for the howl.
  rider.snapshot.snowmobile.frame.velocity = {20, 0};
  rider.snapshot.hasFrontSkiContact = false;
  rider.snapshot.hasRearBandContact = true;
  rider.snapshot.airborneForTime = 1;
  Step();
  EXPECT_EQ(volume(audio->continousSlidePowder), 0.0f);                 // the front ski is off the snow
  EXPECT_NEAR(volume(audio->continousSlideWater), 0.5f * 0.5f, 1e-3f);  // water counts for the band too
  EXPECT_NEAR(volume(audio->continousHowl), 0.5f * 0.5f, 1e-3f);
  rider.snapshot.hasFrontSkiContact = true;
  Step();
  EXPECT_NEAR(volume(audio->continousSlidePowder), 0.25f, 1e-3f);
  EXPECT_EQ(volume(audio->continousSlidePacked), 0.0f);
  // A ragdolling rider silences the slides even though both contacts are still set.
  rider.ragdoll = true;
  Step();
  EXPECT_EQ(volume(audio->continousSlidePowder), 0.0f);
  EXPECT_GT(volume(audio->continousHowl), 0.0f);  // the wind still howls
  audio->OnDelayedFinishedRace();
  Step();
  // Silent but not stopped: the volume is 0 and not -1, so the voices are still there after the
  // finish.
  for (auto* l : loops) EXPECT_EQ(volume(*l), 0.0f);
}

// Two seconds are enough for the first start to come and go. After OnRestart the engine is void
// and the wait begins again from zero, so the start comes at step 49 once more.
TEST_F(PlayerAudioTest, RestartPlaysTheEngineStartAgain) {
  for (int i = 0; i < 120; ++i) Step();
  audio->OnRestart(rider);
  EXPECT_TRUE(audio->engine->isVoid());
  int startedAt = 0;
  for (int i = 1; i <= 120 && !startedAt; ++i) {
    Step();
    if (audio->engine->sourceStartup()->isPlaying()) startedAt = i;
  }
  EXPECT_EQ(startedAt, 49);
}

// The snapshot's throttle stays off, so only the key can set isThrottling. Lane 1 keeps the engine
// start of lane 0 from delaying the acceleration.
TEST_F(PlayerAudioTest, KeyYThrottlesOnlyWithDeveloperKeys) {
  rider.lane = 1;
  for (bool devKeys : {false, true}) {
    ModsDevKeys::enabled = devKeys;
    audio->OnRestart(rider);
    engine::Input::InjectKey(static_cast<engine::KeyCode>(SDLK_y), true);
    // The injected key needs a frame before the fixed tick can see it as held.
    engine::Engine::StepFrame();
    Step();
    EXPECT_EQ(audio->isThrottling, devKeys);
    EXPECT_EQ(audio->engine->sourceAccelerate()->isPlaying(), devKeys);
    // The key is let go and a frame is run, so the second pass begins with a new press.
    engine::Input::InjectKey(static_cast<engine::KeyCode>(SDLK_y), false);
    engine::Engine::StepFrame();
  }
}

// The path of the engine states: acceleration, load loop when its clip ends, deceleration on
// release, and acceleration again on a new press. Lane 1 is used because it has no engine start to
// wait for.
TEST_F(PlayerAudioTest, AccelerationHandsOverToTheLoadLoopAndBackToIdle) {
  rider.lane = 1;
  rider.snapshot.hasRearBandContact = true;
  // Any other pitch would change how long the clip runs, and with it the step counts below.
  rider.snapshot.snowmobile.rearBand.rotationSpeed = 10;  // the tier's normal speed: pitch 1
  rider.snapshot.input.throttle = true;
  Step();
  EngineAudio& e = *audio->engine;
  EXPECT_EQ(e.engineState, EngineAudio::EngineState::Accelerate);
  for (int i = 0; i < 80; ++i) Step();  // the 1 s clip has ended
  EXPECT_EQ(e.engineState, EngineAudio::EngineState::LoadLoop);
  EXPECT_FLOAT_EQ(e.sourceLoadLoop()->volume(), 0.5f);
  rider.snapshot.input.throttle = false;
  Step();
  EXPECT_EQ(e.engineState, EngineAudio::EngineState::Decelerate);
  EXPECT_EQ(e.sourceLoadLoop()->volume(), 0.0f);
  // Straight after a full acceleration the deceleration starts at its beginning.
  EXPECT_LT(e.sourceDecelerate()->time(), 0.05f);
  // Together with the step of the release this is about a third of a second of the one-second
  // deceleration, so the engine is still close to full speed when the throttle comes back.
  for (int i = 0; i < 20; ++i) Step();
  // Pressing again early in the deceleration starts the acceleration late in its clip.
  rider.snapshot.input.throttle = true;
  Step();
  EXPECT_EQ(e.engineState, EngineAudio::EngineState::Accelerate);
  EXPECT_GT(e.sourceAccelerate()->time(), 0.5f);
}

}  // namespace

namespace {

// Lane 0 again: a held throttle must neither bring the engine start forward from step 49 nor cut
// it short.
TEST_F(PlayerAudioTest, ThrottleHeldFromTheFirstStepStillHearsTheEngineStart) {
  rider.snapshot.input.throttle = true;
  int startedAt = 0, acceleratedAt = 0;
  // Ends at the first step in which the acceleration plays; the limit of 120 steps keeps a missing
  // one from looping on.
  for (int i = 1; i <= 120 && !acceleratedAt; ++i) {
    Step();
    const EngineAudio& e = *audio->engine;
    if (!startedAt && e.sourceStartup()->isPlaying()) startedAt = i;
    if (!acceleratedAt && e.sourceAccelerate()->isPlaying()) acceleratedAt = i;
  }
  EXPECT_EQ(startedAt, 49);
  // The 0.3 s start plays out, the engine idles a few frames, then the held throttle revs it.
  EXPECT_GT(acceleratedAt, startedAt + 18);
  EXPECT_TRUE(audio->isThrottling);
}

}  // namespace

namespace {

TEST_F(PlayerAudioTest, TheEnginePitchRisesWhileTheBandIsInTheAirAndAPressThereKeepsTheStepsPitch) {
  // Normal band speed 10 at tier 1; the curve gives 1 at the normal speed and +0.05 per unit
  // faster. In the air the target rises by enginePitchUpAtAirbourne (0.1).
  struct Case {
    const char* name;
    bool bandOnGround;
    float bandSpeed;
    // In the air at band speed 15: 1 plus 5 * 0.05 for the speed plus 0.1 for the air gives 1.35.
    float target;
  } cases[] = {
      {"on the ground at the normal speed", true, 10, 1.0f},
      {"in the air at the normal speed", false, 10, 1.1f},
      {"in the air and faster", false, 15, 1.35f},
      {"on the ground and faster", true, 15, 1.25f},
  };
  for (const Case& c : cases) {
    // A new object for each case, because the filtered pitch must start from 1 and not from where
    // the last case ended.
    object = PlayerAudio::MakeObject(TestTemplate());
    audio = object->GetComponent<PlayerAudio>();
    rider.lane = 1;
    rider.snapshot.hasRearBandContact = c.bandOnGround;
    rider.snapshot.snowmobile.rearBand.rotationSpeed = c.bandSpeed;
    rider.snapshot.input.throttle = true;
    Step();
    EngineAudio& e = *audio->engine;
    ASSERT_EQ(e.engineState, EngineAudio::EngineState::Accelerate) << c.name;
    // One low-pass step from 1 towards the target.
    const float first = 1.0f + (c.target - 1.0f) * 0.2f;
    // Each step covers a fifth of the distance to the target. For the target 1.35 the first step
    // gives 1 + 0.35 * 0.2 = 1.07.
    EXPECT_NEAR(audio->lowPassPitch, first, 1e-5f) << c.name;
    EXPECT_NEAR(e.sourceAccelerate()->pitch(), first, 1e-5f) << c.name;
    EXPECT_NEAR(e.sourceLoadLoop()->pitch(), first, 1e-5f)
        << c.name << ": the press's reset to 1 comes before the pitch step";
    // Each step leaves 0.8 of the distance, so after 90 more almost nothing of it remains. The
    // acceleration clip has ended by then too, and the load loop carries the pitch.
    for (int i = 0; i < 90; ++i) Step();
    EXPECT_NEAR(audio->lowPassPitch, c.target, 1e-4f) << c.name;
    EXPECT_NEAR(e.sourceLoadLoop()->pitch(), c.target, 1e-4f) << c.name;
    rider.snapshot.input.throttle = false;
    Step();
    // Releasing the throttle must not reset the pitch, so the deceleration starts at the one that
    // was reached.
    EXPECT_NEAR(e.sourceDecelerate()->pitch(), c.target, 1e-4f) << c.name;
    // The frame completes the destruction, so the old component is gone before the next case makes
    // its own.
    engine::Destroy(object.Get());
    engine::Engine::StepFrame();
  }
}

}  // namespace
