// A participant's crash with the real graphics and ragdolls, ridden through the engine's frames
// (so the rider colliders meet the ground chain): a nose dive down a steep drop and a drowning each
// hide the graphics behind thrown ragdolls, freeze the sled physics, and respawn on the first step
// past one second, behind the crash on flat ground that is neither ramp nor water, while the
// laps, the race time and the recording go on. A computer rider respawns the same way unless it
// is a network rider; and the participant and its mode raise the mods hub's events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/physics2d/Rigidbody.h"
#include "race/core/GameCore.h"
#include "race/core/GameMode.h"
#include "race/ai/NeuralAI.h"
#include "race/ai/PedalToTheMetalAI.h"
#include "race/mods/PlayerModsEventHandler.h"
#include "race/participant/Player.h"
#include "race/participant/PhysicsScaleWrapper.h"
#include "race/participant/RagdollRider.h"
#include "race/participant/RagdollSled.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "race/sled/SledContent.h"
#include "race/participant/RagdollGround.h"
#include "race/participant/RagdollTemplate.h"
#include "userdata/UserDataManager.h"
#include "shared/RaceFixture.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Stats.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kSample = 0.2f;

// Heights every 0.2 from x 0, the start line at 50, one lap to 400; ramp and water stretches;
// the respawn search walks back from the crash to the first flat sample that is neither.
class ShapedTrack : public RaceTrack {
 public:
  static constexpr float kStart = 50;
  struct Stretch {
    float from, to;
  };
  std::vector<float> heights;
  std::optional<Stretch> ramp, water;
  float waterLevel = 0;
  mutable std::vector<float> respawnAsked, respawnGiven;

  explicit ShapedTrack(std::vector<float> h) : heights(std::move(h)) {
    ground_ = std::make_shared<VerletPhysics::CollisionHeightMap>(
        std::make_shared<std::vector<float>>(heights), VerletPhysics::Vector2d(kSample * meters2Verlet, meters2Verlet));
  }
  // Flat at `low`, raised to `high` below x.
  // Falling over `drop` metres of x.
  static std::vector<float> Ledge(float x, float high, float low = 0, float drop = 0, float length = 800) {
    std::vector<float> h(static_cast<size_t>(length / kSample) + 1, low);
    for (size_t i = 0; i < h.size(); ++i) {
      const float at = static_cast<float>(i) * kSample;
      if (at < x)
        h[i] = high;
      else if (at < x + drop)
        h[i] = high + (low - high) * (at - x) / drop;
    }
    return h;
  }
  static bool In(const std::optional<Stretch>& s, float x) { return s && x >= s->from && x < s->to; }

  std::shared_ptr<VerletPhysics::CollisionHeightMap> CollisionGround() const override { return ground_; }
  TrackMaterialProportions MaterialAt(float x) const override {
    if (In(water, x)) return TrackMaterialProportions(0, 0, 0, 0, 1);
    if (In(ramp, x)) return TrackMaterialProportions(0, 0, 0, 1, 0);
    return TrackMaterialProportions::AllPacked();
  }
  std::optional<float> WaterSurfaceAt(float x) const override {
    return In(water, x) ? std::optional<float>(waterLevel) : std::nullopt;
  }
  bool BoostZoneAt(engine::Vector2) const override { return false; }
  float GroundAt(float x) const override { return Height(x); }
  float startLinePosition() const override { return kStart; }
  float finishLinePosition() const override { return 350; }
  float GetNextLapLinePositionX(int completed) const override { return completed == -1 ? kStart : kStart + 350; }
  float GetPreviousLapLinePositionX(int completed) const override { return completed == -1 ? kStart - 350 : kStart; }
  float GetCachedElevation(float x) const override { return Height(x); }
  float FindGoodRespawnPosition(float x, float& margin) const override {
    respawnAsked.push_back(x);
    margin = 0;
    float at = x;
    while (at > kStart && !(IsFlat(at) && !In(ramp, at) && !In(water, at))) at -= kSample;
    respawnGiven.push_back(std::max(at, kStart));
    return respawnGiven.back();
  }
  engine::Vector2 GetNormal(float) const override { return {0, 1}; }

  float Height(float x) const {
    const float f = std::clamp(x / kSample, 0.0f, static_cast<float>(heights.size() - 1));
    return heights[static_cast<size_t>(f)];
  }
  // The same height a sled length either side.
  bool IsFlat(float x) const { return Height(x - 2) == Height(x) && Height(x + 2) == Height(x); }

 private:
  std::shared_ptr<VerletPhysics::CollisionHeightMap> ground_;
};

class RideMode : public GameMode {
 public:
  void OnBackButton() override {}
};

class CrashRespawnTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { racetest::UseSourceSled(true); }
  void TearDown() override { engine::Engine::Reset(); }

  // `chain`: the rider colliders and ragdolls meet the ground.
  // `make`: the participant (a local player without one).
  void Ride(std::vector<float> heights, bool chain = true, std::function<Player*(const RaceTrack&)> make = nullptr) {
    engine::Engine::Reset();
    engine::Physics2D::SetGravity(engine::Vector3(0, -35, 0));
    mode = racetest::NewMode<RideMode>();
    auto owned = std::make_unique<ShapedTrack>(std::move(heights));
    if (chain) RagdollGround::MakeChain(0, kSample, owned->heights);
    track = racetest::RaceOn(*mode, std::move(owned));
    if (make) {
      player = make(*track);
      mode->AddPlayer(player);
      mode->currentPlayer(player);
    } else {
      player = racetest::AddLocalPlayer(*mode);
    }
    core().StartRace();
  }
  GameCore& core() { return *mode->gameCore; }
  bool RagdollsShown() const {
    return player->ragdollRider->gameObject().activeSelf() && player->ragdollSled->gameObject().activeSelf();
  }
  // Frames until the participant crashes (at most `limit`); false when it never does.
  bool FramesUntilCrash(int limit) {
    for (int i = 0; i < limit && !player->isRagdolling(); ++i) engine::Engine::StepFrame();
    return player->isRagdolling();
  }

  // From the crash on: the switch, the frozen sled, the respawn on the first step past 1 s behind
  // the crash on flat ground, and the run going on.
  void ExpectRagdollsThenRespawn() {
    ASSERT_NE(player->ragdollRider, nullptr);
    ASSERT_NE(player->ragdollSled, nullptr);
    EXPECT_TRUE(RagdollsShown());
    EXPECT_FALSE(player->graphics->isVisible()) << "the graphics hide behind the ragdolls";
    const float crashX = player->physicsWrapper->snowmobile.crashPosition().x;
    const VerletPhysics::Vector2d frozen = player->physics->snowmobile->frame->footrest->position;
    const engine::Vector3 thrownFrom = player->ragdollRider->pelvis->position();
    const size_t recorded = player->recording->frameCount();
    const int laps = player->numCompletedLaps();

    float before = 0;
    int frames = 0;
    while (player->isRagdolling() && frames < 200) {
      EXPECT_EQ(player->physics->snowmobile->frame->footrest->position.x, frozen.x)
          << "no sled physics while ragdolling";
      before = player->physicsState.timeSinceCrash;
      engine::Engine::StepFrame();
      ++frames;
    }
    ASSERT_FALSE(player->isRagdolling());
    EXPECT_GT(before, Player::timeCrashToRespawn) << "respawned only past 1 s";
    EXPECT_LE(before - kStep, Player::timeCrashToRespawn) << "on the first step past 1 s";
    EXPECT_NE(player->ragdollRider->pelvis->position().y, thrownFrom.y)
        << "the rider ragdoll moved under its own physics";
    EXPECT_FALSE(RagdollsShown());
    EXPECT_TRUE(player->graphics->isVisible());
    EXPECT_FALSE(player->ragdollSled->hasCrashed) << "the sled ragdoll left its crash";

    ASSERT_EQ(track->respawnAsked.size(), 1u);
    EXPECT_FLOAT_EQ(track->respawnAsked[0], crashX);
    const float x = track->respawnGiven[0];
    EXPECT_LT(x, crashX) << "behind the crash";
    EXPECT_TRUE(track->IsFlat(x) && !ShapedTrack::In(track->ramp, x) && !ShapedTrack::In(track->water, x)) << x;
    const auto& wheel = player->physicsWrapper->snowmobile.rearBand.rearWheel;
    EXPECT_NEAR(wheel.position().x, x, 2.5f) << "the sled stands there";
    EXPECT_NEAR(wheel.position().y, track->Height(x) + PhysicsScaleWrapper::approxRearWheelRadius, 0.3f)
        << "on the ground";
    EXPECT_EQ(player->numCompletedLaps(), laps) << "laps go on unchanged";
    EXPECT_GT(core().raceClock.pausableTime, 1.0f) << "the clock never stops for a crash";
    EXPECT_GT(player->recording->frameCount(), recorded) << "recording goes on";
  }

  RideMode* mode = nullptr;
  ShapedTrack* track = nullptr;
  Player* player = nullptr;
};

}  // namespace

TEST_F(CrashRespawnTest, ANoseDiveDownASteepDropCrashesAndRespawnsOnTheLedgeBehind) {
  // A 4 m ledge past the start falling over 6 m; full throttle and leaning forward over its edge.
  Ride(ShapedTrack::Ledge(ShapedTrack::kStart + 12, 4, 0, 6));
  // Ramp snow below the drop: the respawn search goes back up onto the ledge.
  track->ramp = ShapedTrack::Stretch{ShapedTrack::kStart + 12, ShapedTrack::kStart + 40};
  mode->harnessInput = [](GameInput& in) {
    in.SetThrottle(true);
    in.SetLean({1, 0});
  };
  float angleAtCrash = 0;
  player->onCrash = [&] { angleAtCrash = player->snapshot.snowmobile.frame.angle; };
  ASSERT_TRUE(FramesUntilCrash(600));
  // The seat, on the drawn rider leaning fully forward, meets the ledge's edge as the nose goes over.
  EXPECT_LT(angleAtCrash, -25) << "nose first";
  mode->harnessInput = nullptr;
  ExpectRagdollsThenRespawn();
}

TEST_F(CrashRespawnTest, RidingIntoWaterOverTheRidersHeadDrownsAndRespawnsBeforeIt) {
  // Flat snow with a stretch of water from 70 to 100 whose surface stands 2.5 above the ground:
  // the sled floats in with its rider under the surface.
  Ride(ShapedTrack::Ledge(0, 0));
  track->water = ShapedTrack::Stretch{70, 100};
  track->waterLevel = 2.5f;
  mode->harnessInput = [](GameInput& in) { in.SetThrottle(true); };
  bool broken = true;
  engine::Vector2 shoulder;
  player->onCrash = [&] {
    broken = player->physics->snowmobile->isBroken();
    shoulder = player->physicsWrapper->snowmobile.rider.shoulder.position();
  };
  ASSERT_TRUE(FramesUntilCrash(600));
  EXPECT_FALSE(broken);
  EXPECT_TRUE(ShapedTrack::In(track->water, shoulder.x)) << shoulder.x;
  EXPECT_GT(track->waterLevel - shoulder.y, Player::drowningDepth) << "drowned: the shoulder under the surface";
  mode->harnessInput = nullptr;
  ExpectRagdollsThenRespawn();
  EXPECT_LT(track->respawnGiven[0], 70) << "out of the water";
}

TEST_F(CrashRespawnTest, ARestartAfterADrowningWithoutRagdollsRidesAgain) {
  // Built without ragdolls (as a headless run without their templates): the drowning still
  // marks the participant crashed, and the restart must bring the sled physics back.
  Ride(ShapedTrack::Ledge(0, 0));
  player->ragdollRider = nullptr;
  player->ragdollSled = nullptr;
  player->ragdollRollCage = nullptr;
  track->water = ShapedTrack::Stretch{70, 100};
  track->waterLevel = 2.5f;
  mode->harnessInput = [](GameInput& in) { in.SetThrottle(true); };
  ASSERT_TRUE(FramesUntilCrash(600));
  mode->Restart();
  core().StartRace();
  EXPECT_FALSE(player->isRagdolling());
  const double x = player->physics->snowmobile->frame->footrest->position.x;
  for (int i = 0; i < 30; ++i) engine::Engine::StepFrame();
  EXPECT_FALSE(player->isRagdolling());
  EXPECT_GT(player->physics->snowmobile->frame->footrest->position.x, x) << "the sled rides again";
}

TEST_F(CrashRespawnTest, AComputerRiderRespawnsAfterACrashUnlessItIsANetworkRider) {
  struct Case {
    const char* kind;
    std::function<Player*(const RaceTrack&)> make;
    bool respawns;
  } cases[] = {
      {"pedal to the metal",
       [](const RaceTrack& t) {
         return Player::InstantiateAI<PedalToTheMetalAI>(Tessolt::Deferred<>(), Player::Equipment{}, t);
       },
       true},
      {"network",
       [](const RaceTrack& t) {
         return Player::InstantiateAI<NeuralAI>(Tessolt::Deferred<>(), Player::Equipment{}, t);
       },
       false},
  };
  for (const Case& c : cases) {
    Ride(ShapedTrack::Ledge(0, 0), true, c.make);
    ASSERT_NE(player->playerAI, nullptr) << c.kind;
    EXPECT_EQ(player->playerAI->player, &player->aiView()) << "the rider reads its participant";
    EXPECT_EQ(player->aiView().aiPhysics(), player->physics);
    EXPECT_EQ(player->hasNeuralAI(), !c.respawns) << c.kind;
    for (int i = 0; i < 10; ++i) engine::Engine::StepFrame();
    player->graphics->SetIsCollided(true);
    engine::Engine::StepFrame();
    ASSERT_TRUE(player->isRagdolling()) << c.kind;
    EXPECT_TRUE(player->aiView().isRagdolling());
    for (int i = 0; i < 90 && player->isRagdolling(); ++i) engine::Engine::StepFrame();
    EXPECT_EQ(player->isRagdolling(), !c.respawns) << c.kind;
  }
}

TEST_F(CrashRespawnTest, OnlyThePlayersOwnRunCountsInThePlayersStatistics) {
  struct Case {
    const char* kind;
    std::function<Player*(const RaceTrack&)> make;  // null: the local player
    bool counts;
  } cases[] = {
      {"the player", nullptr, true},
      {"pedal to the metal",
       [](const RaceTrack& t) {
         return Player::InstantiateAI<PedalToTheMetalAI>(Tessolt::Deferred<>(), Player::Equipment{}, t);
       },
       false},
      {"network",
       [](const RaceTrack& t) {
         return Player::InstantiateAI<NeuralAI>(Tessolt::Deferred<>(), Player::Equipment{}, t);
       },
       false},
  };
  auto& stats = PlayerData().stats.data;
  for (const Case& c : cases) {
    stats = {};
    Ride(ShapedTrack::Ledge(0, 0), true, c.make);
    for (int i = 0; i < 30; ++i) engine::Engine::StepFrame();
    ASSERT_NE(player->distanceTraveled(), 0.0f) << c.kind;
    EXPECT_EQ(player->isPlayersOwnRun(), c.counts) << c.kind;
    player->graphics->SetIsCollided(true);
    engine::Engine::StepFrame();
    ASSERT_TRUE(player->isRagdolling()) << c.kind;
    EXPECT_EQ(stats.crashes, c.counts ? 1 : 0) << c.kind;

    player->laps.raceTime = 12;
    mode->OnCrossedFinishLine(*player);
    EXPECT_EQ(stats.timePlayed, c.counts ? 12.0 : 0.0) << c.kind << ": the finish";
    EXPECT_EQ(stats.distanceTraveled, c.counts ? static_cast<double>(player->distanceTraveled()) : 0.0) << c.kind;
    stats = {};
    mode->Restart();
    EXPECT_EQ(stats.totalAttempts, c.counts ? 1 : 0) << c.kind << ": the restart";
    EXPECT_EQ(stats.timePlayed, c.counts ? 12.0 : 0.0) << c.kind;
  }
  stats = {};
}

TEST_F(CrashRespawnTest, TheParticipantAndItsModeRaiseTheModsHubsEvents) {
  Ride(ShapedTrack::Ledge(0, 0));
  EXPECT_EQ(ModsGameMode::Current(), mode) << "the mode answers as the mods' game mode";
  EXPECT_EQ(PlayerModsEventHandler::instance(), mode->modsHub);
  std::vector<std::string> raised;
  PlayerModsEventHandler& hub = *mode->modsHub;
  auto log = [&](const char* name) { return [&raised, name] { raised.push_back(name); }; };
  hub.OnWaterEnter.Subscribe(log("water enter"));
  hub.OnWaterLeave.Subscribe(log("water leave"));
  hub.OnRampEnter.Subscribe(log("ramp enter"));
  hub.OnCrash.Subscribe(log("crash"));
  hub.OnBackflip.Subscribe(log("backflip"));
  hub.OnFrontflip.Subscribe(log("frontflip"));
  hub.OnRestart.Subscribe(log("restart"));
  hub.OnStartRace.Subscribe(log("start"));

  // Water under the ski for ten steps, then snow again.
  for (int i = 0; i < 30; ++i) engine::Engine::StepFrame();
  const float ski = player->snapshot.snowmobile.frontSki.position.x + ShapedTrack::kStart;
  track->water = ShapedTrack::Stretch{ski - 1, ski + 400};
  track->waterLevel = -1;  // below the sled: no drowning
  for (int i = 0; i < 10; ++i) engine::Engine::StepFrame();
  track->water.reset();
  for (int i = 0; i < 10; ++i) engine::Engine::StepFrame();
  // Resting on flat snow the ski's contact can flicker for a step: each change raises once, so
  // the events alternate, starting with an enter and ending with the leave.
  ASSERT_GE(raised.size(), 2u);
  ASSERT_EQ(raised.size() % 2, 0u);
  for (size_t i = 0; i < raised.size(); ++i) EXPECT_EQ(raised[i], i % 2 == 0 ? "water enter" : "water leave") << i;

  raised.clear();
  mode->trickDetector->raiseOnBackflip();
  mode->trickDetector->raiseOnFrontflip();
  player->graphics->SetIsCollided(true);
  engine::Engine::StepFrame();
  ASSERT_TRUE(player->isRagdolling());
  mode->Restart();
  core().StartRace();
  EXPECT_EQ(raised, (std::vector<std::string>{"backflip", "frontflip", "crash", "restart", "start"}));

  engine::Destroy(&mode->gameObject());
  engine::Engine::StepFrame();
  EXPECT_EQ(ModsGameMode::Current(), nullptr) << "no mode between races";
}
