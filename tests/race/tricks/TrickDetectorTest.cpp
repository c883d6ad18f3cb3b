// The trick detector driven by recorded snapshot trajectories, one detection per frame of the
// fake clock; what it raised is read back from the mission log.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "level/builder/Level.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/replay/Replay.h"
#include "race/presentation/audio/Audio.h"
#include "progression/missions/MissionManager.h"
#include "race/tricks/TrickDetector.h"
#include "shared/TempDir.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Stats.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Flat ground: the speed into it is the downward speed.
float BandImpact(const PlayerSnapshot& s, const Level&) {
  return std::max(-s.snowmobile.rearBand.rearWheelVelocity.y, -s.snowmobile.rearBand.frontWheelVelocity.y);
}
float SkiImpact(const PlayerSnapshot& s, const Level&) { return -s.snowmobile.frontSki.velocity.y; }

// A recorded run: one snapshot per rendered frame, written by small phases.
class Trajectory {
 public:
  Trajectory() {
    s_.hasFrontSkiContact = s_.hasRearBandContact = true;
    s_.centerOfMass = {50, 0};
    s_.lap = 0;
  }
  // n frames; edit changes the running snapshot before each is recorded.
  Trajectory& Frames(int n, const std::function<void(PlayerSnapshot&)>& edit = {}) {
    for (int i = 0; i < n; ++i) {
      if (edit) edit(s_);
      // As the race clock gives it: whole frames of the fixed step, not a running sum.
      s_.timestamp = static_cast<float>(static_cast<double>(frames.size() + 1) / 60.0);
      frames.push_back(s_);
    }
    return *this;
  }
  Trajectory& Ground(int n) {
    return Frames(n, [](PlayerSnapshot& s) { s.hasFrontSkiContact = s.hasRearBandContact = true; });
  }
  Trajectory& Air(int n) {
    return Frames(n, [](PlayerSnapshot& s) { s.hasFrontSkiContact = s.hasRearBandContact = false; });
  }
  // Airborne, turning by step degrees a frame (negative: backwards) for the given total.
  Trajectory& Rotate(float step, float total) {
    const int n = static_cast<int>(std::lround(total / std::fabs(step)));
    return Frames(n, [step](PlayerSnapshot& s) {
      s.hasFrontSkiContact = s.hasRearBandContact = false;
      s.snowmobile.frame.angle = Wrap(s.snowmobile.frame.angle + step);
    });
  }
  Trajectory& Angle(float degrees) {
    return Frames(1, [degrees](PlayerSnapshot& s) { s.snowmobile.frame.angle = Wrap(degrees); });
  }
  PlayerSnapshot& current() { return s_; }

  std::vector<PlayerSnapshot> frames;

 private:
  // The gyro's angle lies in (-180, 180].
  static float Wrap(float a) {
    while (a > 180.0f) a -= 360.0f;
    while (a <= -180.0f) a += 360.0f;
    return a;
  }
  PlayerSnapshot s_;
};

class TrickDetectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(dir_.path().string());
    std::filesystem::remove(dir_.path() / "missions.jsonl");
    MissionManager::instance().SetLogFile((dir_.path() / "missions.jsonl").string());
    Audio::ClearPlayedSounds();
    PlayerData().stats.data = {};
    detector = TrickDetector{};
    frontAir_ = rearAir_ = air_ = 0;
    levelObject_ = engine::GameObject::Create("Level");
    level_ = levelObject_->AddComponent<Level>();
    auto meta = std::make_shared<LevelMeta>();
    meta->id = "trick_track";
    meta->laps = 2;
    level_->levelData = std::make_shared<LevelData>(meta);
    level_->levelData->trackData = std::make_unique<TrackData>();
  }
  void TearDown() override {
    MissionManager::instance().SetLogFile("");
    Audio::ClearPlayedSounds();
    PlayerData().stats.data = {};
    engine::Engine::Reset();
  }

  // Plays the frames through the detector, the sled's contact timers kept as the sled keeps
  // them (seconds since that part left the ground).
  void Play(const std::vector<PlayerSnapshot>& frames, GameModeType mode = GameModeType::Career,
            bool computerRider = false) {
    size_t frame = 0;
    for (const PlayerSnapshot& s : frames) {
      engine::Engine::StepFrame();
      const double dt = kFrame;
      frontAir_ = s.hasFrontSkiContact ? 0 : frontAir_ + dt;
      rearAir_ = s.hasRearBandContact ? 0 : rearAir_ + dt;
      const bool airborne = !s.hasFrontSkiContact && !s.hasRearBandContact;
      air_ = airborne ? air_ + dt : 0;
      TrickParticipantView view;
      view.isComputerRider = computerRider;
      view.snapshot = &s;
      view.bikeAngle = s.snowmobile.frame.angle * static_cast<float>(std::numbers::pi / 180.0);
      view.hasCrossedFinishLine = s.hasCrossedFinishLine;
      view.isRagdolling = s.isCrashing;
      view.numCompletedLaps = s.lap;
      view.nitro = s.nitroIsActive;
      view.whip = whipHeld && whipHeld(frame);
      ++frame;
      view.sled = {airborne, !s.hasFrontSkiContact, !s.hasRearBandContact, s.isCrashing, air_, frontAir_, rearAir_};
      view.frontSkiCenterY = s.snowmobile.frontSki.position.y;
      view.rearWheelY = s.snowmobile.rearBand.rearWheelPosition.y;
      view.GetImpactSpeedSledBandTowardsTrack = &BandImpact;
      view.GetImpactSpeedSledSkiTowardsTrack = &SkiImpact;
      detector.CheckForTricks(&view, level_, mode);
    }
  }

  // The logged calls, without the per-frame brackets.
  std::vector<nlohmann::json> Calls() const {
    std::vector<nlohmann::json> calls;
    std::ifstream in(dir_.path() / "missions.jsonl");
    for (std::string line; std::getline(in, line);) {
      auto j = nlohmann::json::parse(line);
      const std::string call = j["call"];
      if (call != "BeforeTrickDetection" && call != "AfterTrickDetection") calls.push_back(j);
    }
    return calls;
  }
  std::map<std::string, int> Counts() const {
    std::map<std::string, int> counts;
    for (const auto& c : Calls()) ++counts[c["call"].get<std::string>()];
    return counts;
  }
  int Count(const std::string& call) const {
    auto counts = Counts();
    return counts.count(call) ? counts[call] : 0;
  }
  std::map<std::string, int> SoundCounts() const {
    std::map<std::string, int> counts;
    for (const auto& s : Audio::playedSounds()) ++counts[s.name];
    return counts;
  }

  testkit::TempDir dir_{"tricks"};
  engine::Handle<engine::GameObject> levelObject_;
  Level* level_ = nullptr;
  TrickDetector detector;
  // Whether the whip input is held at a frame of the played run (none: never).
  std::function<bool(size_t)> whipHeld;
  double frontAir_ = 0, rearAir_ = 0, air_ = 0;
};

struct FlipCase {
  const char* name;
  float step;  // degrees a frame; negative turns backwards
  int flips;   // whole rotations in one jump
  int singles, doubles, triples;
};

class FlipTest : public TrickDetectorTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(FlipTest, CountsFlipsOfOneJump) {
  const FlipCase& c = GetParam();
  Trajectory t;
  // Each flip completes 290 degrees into its turn, the next one starts afresh from there.
  t.Ground(5).Rotate(c.step, 290.0f + 360.0f * static_cast<float>(c.flips - 1) + 30.0f).Ground(5);
  Play(t.frames);

  const bool back = c.step < 0;
  const std::string kind = back ? "Backflip" : "Frontflip";
  EXPECT_EQ(Count("On" + kind + "Completed"), c.singles);
  EXPECT_EQ(Count("OnDouble" + kind + "Completed"), c.doubles);
  EXPECT_EQ(Count("OnTriple" + kind + "Completed"), c.triples);
  EXPECT_EQ(Count(back ? "OnFrontflipCompleted" : "OnBackflipCompleted"), 0);
  auto sounds = SoundCounts();
  EXPECT_EQ(sounds["trick_flip_x1"], c.singles);
  EXPECT_EQ(sounds["trick_flip_x2"], c.doubles);
  EXPECT_EQ(sounds["trick_flip_x3"], c.triples);
  const auto& stats = PlayerData().stats.data;
  EXPECT_EQ(back ? stats.backflips : stats.frontflips, c.singles);
  const auto totals = detector.GetGravityTrickData();
  EXPECT_EQ(back ? totals.totalBackflips : totals.totalFrontflips, c.singles);
  EXPECT_EQ(back ? detector.backFlipAngle : detector.frontflipAngle, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Tricks, FlipTest,
    ::testing::Values(FlipCase{"SingleBack", -10, 1, 1, 0, 0}, FlipCase{"DoubleBack", -10, 2, 2, 1, 0},
                      FlipCase{"TripleBack", -10, 3, 3, 1, 1}, FlipCase{"FourthBackOnlySingle", -10, 4, 4, 1, 1},
                      FlipCase{"DoubleFront", 10, 2, 2, 1, 0}, FlipCase{"FastTripleFront", 85, 3, 3, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrickDetectorTest, ABackFlipCompletesOnTheFrameItsAnglePassesTwoHundredEighty) {
  Trajectory t;
  t.Ground(2).Rotate(-10, 270);
  Play(t.frames);
  EXPECT_EQ(Count("OnBackflipCompleted"), 0);
  EXPECT_NEAR(detector.backFlipAngle, 270.0f, 1e-3f);
  t.frames.clear();
  t.Rotate(-20, 20);
  Play(t.frames);
  EXPECT_EQ(Count("OnBackflipCompleted"), 1);
  EXPECT_EQ(detector.backFlipAngle, 0.0f);
}

// The same run saved as a replay and played back at the frame times: the flips survive the
// replay's sparser snapshots and their blend.
TEST_F(TrickDetectorTest, ASavedReplayOfTheRunGivesTheSameFlips) {
  Trajectory t;
  t.Ground(10).Rotate(-10, 660).Ground(10);
  Replay recording;
  const NitroEvent nitro;
  for (const PlayerSnapshot& s : t.frames) recording.Record(s, nitro, s.timestamp);
  Replay saved(recording.Serialize(), 0);
  ASSERT_GE(saved.frameCount(), 20);
  std::vector<PlayerSnapshot> frames;
  for (const PlayerSnapshot& s : t.frames) frames.push_back(saved.Play(s.timestamp));
  Play(frames);
  EXPECT_EQ(Count("OnBackflipCompleted"), 2);
  EXPECT_EQ(Count("OnDoubleBackflipCompleted"), 1);
  EXPECT_EQ(Count("OnFrontflipCompleted"), 0);
}

TEST_F(TrickDetectorTest, LandingBetweenFlipsStartsTheCountAfresh) {
  Trajectory t;
  t.Ground(5).Rotate(-10, 320).Ground(1).Angle(0).Ground(5).Rotate(-10, 320).Ground(5);
  Play(t.frames);
  EXPECT_EQ(Count("OnBackflipCompleted"), 2);
  EXPECT_EQ(Count("OnDoubleBackflipCompleted"), 0);
}

// An orientation that reaches the flip's way at 100 degrees in one frame never latches, however
// far it turns on; at 80 it does.
TEST_F(TrickDetectorTest, AFlipFirstReachingAHundredDegreesInOneFrameNeverLatches) {
  struct Case {
    float firstFrame;
    int flips;
  };
  for (const Case& c : {Case{-100, 0}, Case{-80, 1}}) {
    SCOPED_TRACE(c.firstFrame);
    SetUp();
    Trajectory t;
    t.Ground(5).Frames(1, [&](PlayerSnapshot& s) {
      s.hasFrontSkiContact = s.hasRearBandContact = false;
      s.snowmobile.frame.angle = c.firstFrame;
    });
    t.Rotate(-10, 260).Ground(5);
    Play(t.frames);
    EXPECT_EQ(Count("OnBackflipCompleted"), c.flips);
    TearDown();
  }
}

TEST_F(TrickDetectorTest, AWheeliePausesForAJumpAndCompletesWithTheSummedTime) {
  Trajectory t;
  t.Ground(5);
  auto wheelie = [](PlayerSnapshot& s) {
    s.hasFrontSkiContact = false;
    s.hasRearBandContact = true;
  };
  t.Frames(30, wheelie).Air(30).Frames(20, wheelie).Ground(5);
  Play(std::vector<PlayerSnapshot>(t.frames.begin(), t.frames.begin() + 35));
  const float beforeJump = detector.wheelieTime;
  EXPECT_NEAR(beforeJump, 18 * kFrame, 1.5f * kFrame);  // from 0.2 s of the ski up

  // The band's first 0.2 s in the air still count; then the wheelie waits.
  Play(std::vector<PlayerSnapshot>(t.frames.begin() + 35, t.frames.begin() + 50));
  const float paused = detector.wheelieTime;
  EXPECT_NEAR(paused - beforeJump, 12 * kFrame, 1.5f * kFrame);
  Play(std::vector<PlayerSnapshot>(t.frames.begin() + 50, t.frames.begin() + 65));
  EXPECT_FLOAT_EQ(detector.wheelieTime, paused);
  EXPECT_EQ(Count("OnWheelieCompleted"), 0);

  Play(std::vector<PlayerSnapshot>(t.frames.begin() + 65, t.frames.end()));
  const auto calls = Calls();
  int wheelieFrames = 0;
  float completed = -1;
  for (const auto& c : calls) {
    if (c["call"] == "OnWheelie") ++wheelieFrames;
    if (c["call"] == "OnWheelieCompleted") completed = c["time"];
  }
  EXPECT_EQ(Count("OnWheelieCompleted"), 1);
  EXPECT_NEAR(completed, paused + 20 * kFrame, 1e-4f);
  EXPECT_NEAR(completed, static_cast<float>(wheelieFrames) * kFrame, 1e-4f);
  EXPECT_NEAR(PlayerData().stats.data.wheelies, completed, 1e-5);
  EXPECT_NEAR(PlayerData().stats.data.longestWheelie, completed, 1e-5);
  EXPECT_EQ(detector.wheelieTime, 0.0f);
  EXPECT_NEAR(detector.wheelieTimeCurrent, completed, 1e-6f);
}

TEST_F(TrickDetectorTest, ACrashDropsTheRunningWheelieWithoutCompletingIt) {
  Trajectory t;
  t.Ground(5).Frames(40, [](PlayerSnapshot& s) {
    s.hasFrontSkiContact = false;
    s.hasRearBandContact = true;
  });
  t.Frames(10, [](PlayerSnapshot& s) {
    s.isCrashing = true;
    s.hasFrontSkiContact = s.hasRearBandContact = true;
  });
  Play(t.frames);
  EXPECT_GT(detector.wheelieTimeCurrent, 0.3f);
  EXPECT_EQ(detector.wheelieTime, 0.0f);
  EXPECT_EQ(Count("OnWheelieCompleted"), 0);
  EXPECT_EQ(Count("OnCrash"), 10);
  EXPECT_EQ(PlayerData().stats.data.wheelies, 0.0);
}

TEST_F(TrickDetectorTest, ANoseWheelieMirrorsTheWheelie) {
  Trajectory t;
  t.Ground(5).Frames(30, [](PlayerSnapshot& s) {
    s.hasFrontSkiContact = true;
    s.hasRearBandContact = false;
  });
  t.Ground(3);
  Play(t.frames);
  EXPECT_EQ(Count("OnNosieCompleted"), 1);
  EXPECT_EQ(Count("OnWheelie"), 0);
  EXPECT_NEAR(detector.GetGravityTrickData().totalNosieTime, static_cast<float>(Count("OnNosie")) * kFrame, 1e-4f);
}

// A soft touchdown, then the landing bonus rising by 0.3 on the next frame.
void Landing(Trajectory& t, float rearImpact, float frontImpact) {
  t.Air(20);
  t.Frames(1, [&](PlayerSnapshot& s) {
    s.hasFrontSkiContact = s.hasRearBandContact = true;
    s.snowmobile.rearBand.rearWheelVelocity = {10, -rearImpact};
    s.snowmobile.rearBand.frontWheelVelocity = {10, -rearImpact};
    s.snowmobile.frontSki.velocity = {10, -frontImpact};
  });
  t.Frames(1, [](PlayerSnapshot& s) { s.landingBonusAmount = 0.3f; });
  t.Frames(10, [](PlayerSnapshot& s) { s.landingBonusAmount = 0.0f; });
}

TEST_F(TrickDetectorTest, PerfectLandingNeedsBothImpactsUnderThirteen) {
  struct Case {
    float rear, front;
    int perfect;
  };
  for (const Case& c : {Case{5, 12, 1}, Case{12, 5, 1}, Case{13, 5, 0}, Case{5, 13, 0}}) {
    SCOPED_TRACE(testing::Message() << c.rear << "/" << c.front);
    SetUp();
    Trajectory t;
    t.Ground(5);
    Landing(t, c.rear, c.front);
    Play(t.frames);
    EXPECT_EQ(Count("OnPerfectLandingCompleted"), c.perfect);
    TearDown();
  }
}

TEST_F(TrickDetectorTest, PerfectLandingsWaitTwoSecondsOfFrameTime) {
  Trajectory t;
  t.Ground(5);
  Landing(t, 5, 5);  // counts
  Landing(t, 5, 5);  // 32 frames later: inside the cooldown
  t.Ground(90);
  Landing(t, 5, 5);  // past it
  Play(t.frames);
  EXPECT_EQ(Count("OnPerfectLandingCompleted"), 2);
}

TEST_F(TrickDetectorTest, NoPerfectLandingBeforeTenUnitsFromTheStart) {
  Trajectory t;
  t.current().centerOfMass = {9, 0};
  t.Ground(5);
  Landing(t, 5, 5);
  Play(t.frames);
  EXPECT_EQ(Count("OnPerfectLandingCompleted"), 0);
}

TEST_F(TrickDetectorTest, NitroRaisesItsEventOnEveryHeldFrame) {
  Trajectory t;
  t.Ground(5).Frames(30, [](PlayerSnapshot& s) { s.nitroIsActive = true; });
  t.Frames(10, [](PlayerSnapshot& s) { s.nitroIsActive = false; });
  Play(t.frames);
  EXPECT_EQ(Count("OnNitroCompleted"), 30);
}

TEST_F(TrickDetectorTest, AfterTheFinishOnlyCrashesAreReported) {
  Trajectory t;
  t.Ground(5).Frames(1, [](PlayerSnapshot& s) { s.hasCrossedFinishLine = true; });
  t.Frames(20, [](PlayerSnapshot& s) { s.nitroIsActive = true; }).Rotate(-10, 320);
  t.Frames(12, [](PlayerSnapshot& s) {
    s.isCrashing = true;
    s.lap = 2;
  });
  Play(t.frames);
  const auto counts = Counts();
  EXPECT_EQ(counts, (std::map<std::string, int>{{"OnCrossFinishLine", 1}, {"OnCrashAfterFinishLine", 12}}));
  // Nothing else runs either: no frame brackets after the finish frame.
  std::ifstream in(dir_.path() / "missions.jsonl");
  int brackets = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find("\"BeforeTrickDetection\"") != std::string::npos) ++brackets;
  EXPECT_EQ(brackets, 6);
}

// A whip runs while its input is held in the air; the release or the landing ends it, also after
// the finish line.
TEST_F(TrickDetectorTest, AWhipIsTheInputHeldInTheAirUntilReleaseOrLanding) {
  struct Case {
    const char* name;
    std::function<void(Trajectory&)> run;
    std::function<bool(size_t)> held;
    int whipFrames;
    std::vector<float> completed;  // in frames
  };
  const std::vector<Case> cases = {
      {"released in the air",
       [](Trajectory& t) { t.Ground(5).Air(60).Ground(5); },
       [](size_t f) { return f >= 10 && f < 40; },
       30,
       {30}},
      {"held through the landing",
       [](Trajectory& t) { t.Ground(5).Air(20).Ground(10); },
       [](size_t f) { return f >= 2; },
       20,
       {20}},
      {"held on the ground only", [](Trajectory& t) { t.Ground(30); }, [](size_t) { return true; }, 0, {}},
      {"two in one jump",
       [](Trajectory& t) { t.Ground(5).Air(60).Ground(5); },
       [](size_t f) { return (f >= 10 && f < 20) || (f >= 30 && f < 36); },
       16,
       {10, 6}},
      {"after the finish line",
       [](Trajectory& t) {
         t.Ground(5).Frames(1, [](PlayerSnapshot& s) { s.hasCrossedFinishLine = true; }).Air(30).Ground(5);
       },
       [](size_t f) { return f >= 10; },
       26,
       {26}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Trajectory t;
    c.run(t);
    whipHeld = c.held;
    Play(t.frames);
    std::vector<float> completed;
    float lastRunning = 0;
    for (const auto& call : Calls()) {
      if (call["call"] == "OnWhip") {
        EXPECT_NEAR(call["deltaTime"].get<float>(), kFrame, 1e-6f);
        lastRunning = call["time"];
      }
      if (call["call"] == "OnWhipCompleted") {
        completed.push_back(std::round(call["time"].get<float>() / kFrame));
        EXPECT_NEAR(call["time"].get<float>(), lastRunning, 1e-6f);  // the running time it reached
      }
    }
    EXPECT_EQ(Count("OnWhip"), c.whipFrames);
    EXPECT_EQ(completed, c.completed);
    EXPECT_EQ(detector.GetGravityTrickData().totalWhips, static_cast<int>(c.completed.size()));
    EXPECT_NEAR(PlayerData().stats.data.whipTime, c.whipFrames * kFrame, 1e-4);
    TearDown();
  }
  whipHeld = {};
}

TEST_F(TrickDetectorTest, LapsAreReportedFromMinusOneAndWhenTheyFallAgain) {
  Trajectory t;
  t.current().lap = -1;
  t.Ground(3).Frames(3, [](PlayerSnapshot& s) { s.lap = 0; });
  t.Frames(3, [](PlayerSnapshot& s) { s.lap = -1; });
  Play(t.frames);
  std::vector<int> laps;
  for (const auto& c : Calls())
    if (c["call"] == "OnLap") {
      laps.push_back(c["laps"]);
      EXPECT_EQ(c["levelLaps"], 2);
      EXPECT_EQ(c["trackId"], "trick_track");
    }
  EXPECT_EQ(laps, (std::vector<int>{-1, 0, -1}));
}

TEST_F(TrickDetectorTest, AirTimeAddsUpAndTheNextJumpStartsAtZero) {
  Trajectory t;
  t.Ground(5).Air(60).Ground(5).Air(10).Ground(2);
  Play(t.frames);
  std::vector<float> increments, completed;
  for (const auto& c : Calls()) {
    if (c["call"] == "OnAirTime") increments.push_back(c["time"]);
    if (c["call"] == "OnAirTimeCompleted") completed.push_back(c["time"]);
  }
  ASSERT_EQ(increments.size(), 70u);
  EXPECT_EQ(increments[60], 0.0f);  // the shorter second jump's first frame
  ASSERT_EQ(completed.size(), 2u);
  EXPECT_NEAR(completed[0], 1.0f, 1e-5f);
  EXPECT_NEAR(completed[1], 10 * kFrame, 1e-5f);
  EXPECT_NEAR(PlayerData().stats.data.longestAirtime, 1.0, 1e-5);
  EXPECT_NEAR(PlayerData().stats.data.airtime, 1.0 + 10 * kFrame, 1e-5);
  // The second jump's first frame added nothing.
  EXPECT_NEAR(detector.GetGravityTrickData().totalAirTime, 1.0f + 9 * kFrame, 1e-4f);
}

TEST_F(TrickDetectorTest, WaterTimeAndDepthOverAWaterStretch) {
  auto& track = *level_->levelData->trackData;
  track.points = {MakeTrackPoint({0, 0, 0}), MakeTrackPoint({40, 0, 0}, {}, {}, TrackMaterial::Water),
                  MakeTrackPoint({60, 0, 0}), MakeTrackPoint({200, 0, 0})};
  track.BuildCachedWaterHeights();
  Trajectory t;
  t.current().centerOfMass = {30, 0};
  t.Ground(3).Frames(30, [](PlayerSnapshot& s) {
    s.centerOfMass = {50, -0.5f};
    s.snowmobile.frontSki.position = {51, -0.2f};
    s.snowmobile.rearBand.rearWheelPosition = {49, -0.4f};
  });
  t.Frames(3, [](PlayerSnapshot& s) { s.centerOfMass = {70, 0}; });
  Play(t.frames);
  EXPECT_EQ(Count("OnWaterTime"), 30);
  float depth = 0, total = 0;
  for (const auto& c : Calls()) {
    if (c["call"] == "OnWaterSubmerge") depth = c["depth"];
    if (c["call"] == "OnWaterTimeCompleted") total = c["time"];
  }
  EXPECT_NEAR(depth, 0.4f, 1e-5f);
  EXPECT_NEAR(total, 0.5f, 1e-5f);
  EXPECT_NEAR(PlayerData().stats.data.longestWatertime, 0.5, 1e-5);
  EXPECT_EQ(detector.waterTime, 0.0f);
}

TEST_F(TrickDetectorTest, ResetClearsTheRaceButKeepsWaterTotals) {
  Trajectory t;
  t.Ground(5).Rotate(-10, 300).Ground(2);
  Play(t.frames);
  detector.waterTotalTime = 3;
  detector.hasCrossedFinishLine = true;
  detector.Reset();
  const auto totals = detector.GetGravityTrickData();
  EXPECT_EQ(totals.totalBackflips, 0);
  EXPECT_EQ(totals.totalAirTime, 0.0f);
  EXPECT_EQ(detector.waterTotalTime, 3.0f);
  EXPECT_FALSE(detector.hasCrossedFinishLine);
  EXPECT_TRUE(detector.wasOnGroundLastFrame);
}

TEST_F(TrickDetectorTest, GhostsAndMissingParticipantsAreNotExamined) {
  Trajectory t;
  t.Ground(2);
  TrickParticipantView ghost;
  ghost.isLocal = false;
  ghost.snapshot = &t.frames[0];
  detector.CheckForTricks(&ghost, level_, GameModeType::Career);
  detector.CheckForTricks(nullptr, level_, GameModeType::Career);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(TrickDetectorTest, AComputerRidersTricksReachNeitherStatisticsNorMissions) {
  // A back flip, a wheelie, air time and a crash: the player's run would count all of them.
  Trajectory t;
  t.Ground(2).Rotate(-10, 300).Ground(3).Frames(40, [](PlayerSnapshot& s) {
    s.hasFrontSkiContact = false;
    s.snowmobile.frame.angle = 30;
  });
  t.Ground(3).Frames(3, [](PlayerSnapshot& s) { s.isCrashing = true; });
  Play(t.frames, GameModeType::Career, true);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(Audio::playedSounds().empty());
  const auto& stats = PlayerData().stats.data;
  EXPECT_EQ(stats.backflips, 0);
  EXPECT_EQ(stats.airtime, 0.0);
  EXPECT_EQ(stats.wheelies, 0.0);
  EXPECT_EQ(detector.GetGravityTrickData().totalBackflips, 0);

  Play(t.frames);
  EXPECT_EQ(stats.backflips, 1) << "the same run ridden by the player counts";
  EXPECT_GT(stats.airtime, 0.0);
  EXPECT_GT(Count("OnCrash"), 0);
}

TEST_F(TrickDetectorTest, MissionLinesCarryTheCallTrackAndMode) {
  Trajectory t;
  t.Ground(2).Rotate(-10, 300);
  Play(t.frames, GameModeType::Drillyard);
  for (const auto& c : Calls()) {
    if (c["call"] != "OnBackflipCompleted") continue;
    EXPECT_EQ(c, (nlohmann::json{{"call", "OnBackflipCompleted"}, {"trackId", "trick_track"}, {"mode", 5}}));
    return;
  }
  ADD_FAILURE() << "no backflip line";
}

TEST_F(TrickDetectorTest, FlipsRaiseTheModsHubFlipEvents) {
  int backs = 0, fronts = 0;
  detector.raiseOnBackflip = [&] { ++backs; };
  detector.raiseOnFrontflip = [&] { ++fronts; };
  Trajectory t;
  t.Ground(2).Rotate(-10, 660).Ground(2);
  Play(t.frames);
  EXPECT_EQ(backs, 2);
  EXPECT_EQ(fronts, 0);
}

}  // namespace
