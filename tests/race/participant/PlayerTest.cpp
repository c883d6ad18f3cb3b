// The race participant on a small fixture track: restart placement, the finish sub-step, laps
// both ways, braking behind the start line, drowning at the depth limit, crash and respawn
// (through the head-collider flag, standing in for the rider graphics' colliders), the
// speed-boost text rules, and the game core's start, clock and race order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Scene.h"
#include "physics/Wheel.h"
#include "race/core/GameCore.h"
#include "race/core/GameMode.h"
#include "race/core/PlayerInput.h"
#include "race/core/hud/HUDCallLog.h"
#include "race/core/hud/HUD.h"
#include "race/participant/Player.h"
#include "race/participant/PhysicsScaleWrapper.h"
#include "race/presentation/graphics/PlayerGraphics.h"
#include "race/sled/SledContent.h"
#include "race/participant/RagdollTemplate.h"
#include "userdata/UserDataManager.h"
#include "shared/RaceFixture.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Teams.h"

namespace {

// The step length behind the loop counts below: 30 steps are half a second, 60 are one second and
// 120 are two.
constexpr float kStep = 1.0f / 60.0f;

// Flat packed snow at height 0 from x 0 to 2000; the start line at 50, laps of 100.
class FixtureTrack : public RaceTrack {
 public:
  // The start line is a world x. Snapshot distances are counted from it instead, so a snapshot at
  // 101 stands at world x 151, just past the first lap line at 150.
  static constexpr float kStart = 50, kLap = 100, kLength = 2000;
  int lapCount = 3;
  std::function<TrackMaterialProportions(float)> material;
  std::function<std::optional<float>(float)> water;
  // Where the respawn search was asked from, and what it answers (x - 6, margin 0.5).
  mutable std::vector<float> respawnAsked;

  FixtureTrack() {
    // One height every 0.2 over the whole length gives 10,000 samples for 2000, and two more cover
    // the far end. All are 0, so any change in the sled's height comes from the sled and not from
    // the ground.
    auto samples = std::make_shared<std::vector<float>>(static_cast<size_t>(kLength / 0.2f) + 2, 0.0f);
    // The map works in the physics' own length unit, so both the sample spacing and the height
    // scale are multiplied by meters2Verlet. The other answers of this track stay in metres.
    ground_ = std::make_shared<VerletPhysics::CollisionHeightMap>(
        samples, VerletPhysics::Vector2d(0.2 * meters2Verlet, meters2Verlet));
  }
  std::shared_ptr<VerletPhysics::CollisionHeightMap> CollisionGround() const override { return ground_; }
  TrackMaterialProportions MaterialAt(float x) const override {
    // An unset function means dry packed snow everywhere. Tests install one for a few steps and
    // set it back to null afterwards.
    return material ? material(x) : TrackMaterialProportions::AllPacked();
  }
  std::optional<float> WaterSurfaceAt(float x) const override { return water ? water(x) : std::nullopt; }
  bool BoostZoneAt(engine::Vector2) const override { return false; }
  float GroundAt(float) const override { return 0; }
  float startLinePosition() const override { return kStart; }
  // Unlike the lap lines, this is a distance from the start line, not a world x: three laps give
  // 300. The finish test adds its offsets to this value and stores the sums straight into the
  // snapshot.
  float finishLinePosition() const override { return kLap * static_cast<float>(lapCount); }
  int laps() const override { return lapCount; }
  float GetNextLapLinePositionX(int completed) const override {
    // The argument is the number of completed laps, where -1 means that the start line is still
    // ahead. So -1 gives 50, 0 gives 150 and 1 gives 250; the previous line is one lap less, which
    // is 50 for 0.
    return completed == -1 ? kStart : kStart + kLap * static_cast<float>(completed + 1);
  }
  float GetPreviousLapLinePositionX(int completed) const override { return GetNextLapLinePositionX(completed) - kLap; }
  float GetCachedElevation(float) const override { return 0; }
  float FindGoodRespawnPosition(float x, float& margin) const override {
    // The log is mutable because the search is const. It lets the crash test show that one crash
    // asks for exactly one respawn place, and from which x.
    respawnAsked.push_back(x);
    margin = 0.5f;
    return x - 6;
  }
  engine::Vector2 GetNormal(float) const override { return {0, 1}; }

 private:
  std::shared_ptr<VerletPhysics::CollisionHeightMap> ground_;
};

// The real game mode with counters in front. Restart and the finish handler count first and then
// pass the call on, so the effects on the core, such as the throttle closing at the finish, still
// happen. The pause popup is only counted.
class TestMode : public GameMode {
 public:
  void OnBackButton() override {}
  bool restartAfterFinish = true;
  int restarts = 0, pauses = 0;
  bool canRestartAfterFinishLine() const override { return restartAfterFinish; }
  void Restart() override {
    ++restarts;
    GameMode::Restart();
  }
  void OnOpenPausePopup() override { ++pauses; }
  std::vector<Player*> finishes;
  void OnCrossedFinishLine(Player& p) override {
    finishes.push_back(&p);
    GameMode::OnCrossedFinishLine(p);
  }
};

// Each test gets a fresh engine and its own race. The raw pointers only refer to objects that the
// race setup made, so they must not be used after the engine reset in TearDown.
class PlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { racetest::UseSourceSled(true); }
  void SetUp() override {
    engine::Engine::Reset();
    // Recording has to start before the race and the HUD exist, so that calls they make while
    // being set up are in the log too. Tests that count calls from a certain point clear the log
    // themselves.
    HUDCallLog::Start();
    const auto race = racetest::MakeRace<TestMode>(std::make_unique<FixtureTrack>());
    mode = race.mode;
    track = race.track;
    player = race.player;
    HUD::instance()->ShowGame(mode);
  }
  void TearDown() override {
    engine::Engine::Reset();
    HUDCallLog::Stop();
  }

  GameCore& core() { return *mode->gameCore; }
  // Puts the sled's snapshot at a distance from the start line (both the ski and the band).
  void PlaceSnapshot(float x) {
    // The ski leads and the band follows 2 behind. The distance travelled is the larger of the
    // two, as the ghost test compares it, so x itself is the distance that a step sees.
    player->snapshot.snowmobile.frontSki.position.x = x;
    player->snapshot.snowmobile.rearBand.rearWheelPosition.x = x - 2;
  }
  // The racing HUD's calls of one name, oldest first.
  static std::vector<HUDCall> HudCalls(std::string_view name) {
    std::vector<HUDCall> out;
    for (const HUDCall& c : HUDCallLog::Calls())
      if (c.name == name) out.push_back(c);
    return out;
  }
  // The numbers of the last call of that name.
  static std::array<float, 4> LastHud(std::string_view name) {
    const auto calls = HudCalls(name);
    // With no such call all four numbers are -1, a value no test expects of a place, a lap or a
    // time, so a missing HUD call fails the comparison instead of reading from an empty list.
    return calls.empty() ? std::array<float, 4>{-1, -1, -1, -1} : calls.back().numbers;
  }
  // Reads the live body and not the snapshot, so a water function that calls it during a step gets
  // the shoulder as it is at that moment.
  engine::Vector2 Shoulder() const { return player->physicsWrapper->snowmobile.rider.shoulder.position(); }

  TestMode* mode = nullptr;
  FixtureTrack* track = nullptr;
  Player* player = nullptr;
};

}  // namespace

TEST_F(PlayerTest, RestartPutsTheSledBehindOrInFrontOfTheLineOnTheGroundWithTheRunCleared) {
  // Where the sled stands when restarted right on the line, to measure the offsets against.
  player->physicsWrapper->Restart({FixtureTrack::kStart, 0});
  player->physicsWrapper->MakeSnapshot(FixtureTrack::kStart, player->snapshot, nullptr);
  // The rear wheel does not stand exactly at the x the sled was placed at. Measuring this offset
  // once lets the loop compare only the shift that Restart adds.
  const float onLine = player->snapshot.snowmobile.rearBand.rearWheelPosition.x;
  for (const bool inFront : {false, true}) {
    // Every field that the restart must clear is first set to something else, in each round, so
    // the checks below cannot pass on values that were already clean.
    player->laps.numCompletedLaps = 2;
    player->laps.raceTime = 31;
    player->laps.lapTimes = {10, 20};
    player->laps.hasCrossedFinishLine = true;
    player->physicsState.canRespawnAfterCrash = false;
    player->Restart(inFront);
    // Behind the line the sled is shifted by minus the anchor offset, in front of it by plus the
    // same amount.
    const float expected = inFront ? Player::anchorOffset : -Player::anchorOffset;
    EXPECT_NEAR(player->snapshot.snowmobile.rearBand.rearWheelPosition.x - onLine, expected, 0.05f)
        << inFront << " (the settle rolls it a little)";
    EXPECT_NEAR(player->snapshot.snowmobile.rearBand.rearWheelPosition.y, PhysicsScaleWrapper::approxRearWheelRadius,
                0.25f)
        << "on the ground";
    // -1 and not 0: after a restart the start line itself still has to be crossed, even where the
    // sled was placed in front of it.
    EXPECT_EQ(player->numCompletedLaps(), -1);
    EXPECT_EQ(player->raceTime(), 0);
    EXPECT_TRUE(player->laps.lapTimes.empty());
    EXPECT_FALSE(player->hasCrossedFinishLine());
    EXPECT_TRUE(player->physicsState.canRespawnAfterCrash);
  }
}

// Each start settles the sled afresh: what the run before it left in the bodies, the wheels, the
// brakes and the air timers is gone, so a second of full throttle from the start is the same bits
// every time, and the settling itself is no jump.
TEST_F(PlayerTest, EveryStartIsTheSameSettledSledWhateverRanBeforeAndTheSettlingIsNoJump) {
  PlayerPhysics& physics = *player->physics;
  const Snowmobile& sled = *physics.snowmobile;
  const auto fromTheStart = [&] {
    core().Restart();
    // As the gate does: the sled pinned where the restart put it, the ski's pin a little higher;
    // it settles pinned and the pins let go.
    player->RemoveStartConstraints();
    // The pins are taken from where the sled stands now, so this must come after the restart; pins
    // left from an earlier start would pull the sled to the old place.
    player->SetRearBandStartConstraint(player->rearBandCenter());
    const VerletPhysics::Vector2d ski = player->frontSkiCenter();
    player->SetFrontSkiStartConstraint({ski.x, ski.y + 0.05});
    player->SetStartConstraintsEnabledState(true);
    // The race is started while the pins hold, so the settling happens pinned. Letting go first
    // would allow the sled to roll while it settles, and the runs would no longer begin alike.
    core().StartRace();
    player->SetStartConstraintsEnabledState(false);
    EXPECT_EQ(sled.airborneForTime, 0);
    EXPECT_EQ(sled.lastJumpTime, 0);
    EXPECT_FALSE(sled.isAirborne);
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto add = [&hash](double v) {
      std::uint64_t bits;
      // The raw bits are hashed, without any tolerance, so a difference in the last bit of one
      // coordinate changes the result. The multiplication after each xor makes the order of the
      // values count as well.
      std::memcpy(&bits, &v, sizeof bits);
      hash = (hash ^ bits) * 0x100000001b3ull;
    };
    PhysicsInput in;
    in.throttle = true;
    for (int i = 0; i < 60; ++i) {
      physics.HandleInput(in);
      physics.UpdatePhysics(kStep);
      for (const auto& body : sled.physicsObjects()) {
        for (const auto& p : body->particles) {
          add(p->position.x);
          add(p->position.y);
        }
        // A wheel's rotation is kept in its angle, apart from the particle positions, so a wheel
        // that starts with leftover rotation would be missed by hashing the positions alone.
        if (const auto* w = dynamic_cast<const VerletPhysics::Wheel*>(body.get())) add(w->angle);
      }
    }
    return hash;
  };
  const std::uint64_t first = fromTheStart();
  // Between the two starts: full throttle leaning back, then the brake and the throttle together.
  PhysicsInput run;
  run.throttle = run.leanLeft = true;
  run.lean = {-1, 0};
  for (int i = 0; i < 240; ++i) {
    // Three seconds of throttle while leaning back, then one second with the brake added, to leave
    // speed, rotation, brake and air state behind for the next start to remove.
    if (i == 180) run.brake = true;
    physics.HandleInput(run);
    physics.UpdatePhysics(kStep);
  }
  EXPECT_EQ(fromTheStart(), first);
  // A restart while the gate still holds the sled.
  player->SetStartConstraintsEnabledState(true);
  // The pins are switched on before the restart here, so the restart has to move a sled that is
  // still held. The result must match a start from a free sled bit for bit.
  EXPECT_EQ(fromTheStart(), first) << "restarted pinned";
}

// The crossing is placed within the step from the two snapshots that bracket the line, which
// are one step old: the stored time is the clock minus the fraction past the line times one
// step. Kept for every participant alike, so ghosts and highscores compare like with like.
TEST_F(PlayerTest, FinishSubStepTakesTheFractionPastTheLineOffTheClock) {
  struct Case {
    float before, after, expectedLag;
  } cases[] = {
      {-0.25f, 0.75f, 0.75f},  // a quarter before, three quarters past: 0.75 of a step back
      {-0.5f, 0.5f, 0.5f},
      {0.5f, 0.5f, 0.0f},  // equal distances: no correction
  };
  for (const Case& c : cases) {
    player->Restart(false);
    // The player's restart does not empty this list, so it is cleared for each case; otherwise the
    // single finish expected below would be counted together with the earlier ones.
    mode->finishes.clear();
    core().raceClock.pausableTime = 40;
    const float finish = track->finishLinePosition();
    PlaceSnapshot(finish + c.after);
    // Stands in for the distance of the step before, so the line lies between the two values. In
    // the first case they are 299.75 and 300.75: 0.75 of the step lies past the line, and the
    // stored time is 40 - 0.75 / 60 = 39.9875.
    player->laps.distanceTraveledLastTick = finish + c.before;
    player->FixedTick(kStep);
    ASSERT_TRUE(player->hasCrossedFinishLine()) << c.before;
    EXPECT_FLOAT_EQ(player->raceTime(), 40 - c.expectedLag * kStep) << c.before << " " << c.after;
    ASSERT_EQ(mode->finishes.size(), 1u);
    EXPECT_FALSE(core().allowPlayerToThrottle) << "no throttle after the line";
    EXPECT_FALSE(player->physicsState.canRespawnAfterCrash);
    // The finish closed the throttle and the player's restart does not open it again. Without this
    // line the next case would find it closed already and prove nothing.
    core().allowPlayerToThrottle = true;
  }
}

TEST_F(PlayerTest, LapsCountBothWaysAndTakeTheirTimesBack) {
  // Distance from the start line for each step, and the laps and stored lap times after it.
  struct Step {
    float x;
    int laps;
    size_t times;
  } steps[] = {
      {-1, -1, 0}, {1, 0, 0},    // the start line: lap 0, no time
      {99, 0, 0},  {101, 1, 1},  // the first lap line stores the first time
      {99, 0, 0},                // back over it: the lap and its time are taken back
      {101, 1, 1}, {201, 2, 2},  // forward again
      {-1, 1, 1},                // a jump far back only takes one line per step
  };
  // The clock reads 5 at the first step and gains 1 each step. Distance 101 is first reached at 8,
  // that time is removed at 9 and 10 is stored on the second crossing. 201 adds 11, and the jump
  // back at 12 removes only that one, which leaves 10 as the first lap time.
  float clock = 5;
  for (const Step& s : steps) {
    core().raceClock.pausableTime = clock;
    PlaceSnapshot(s.x);
    player->FixedTick(kStep);
    EXPECT_EQ(player->numCompletedLaps(), s.laps) << s.x;
    EXPECT_EQ(player->laps.lapTimes.size(), s.times) << s.x;
    clock += 1;
  }
  EXPECT_FLOAT_EQ(player->laps.lapTimes[0], 10) << "the time is the one of the crossing step";
}

TEST_F(PlayerTest, BackwardMotionBehindTheStartLineIsDampedByDistance) {
  // The sled's front-ski x from the start line and the share of the backward x velocity kept.
  struct Case {
    float x;
    bool backwards;
    double kept;
  } cases[] = {
      {-80, true, 0.0},                                         // 70 or more behind: removed
      {-70, true, 0.0},  {-37.5f, true, 1 - std::pow(0.5, 4)},  // halfway
      {-4, true, 1.0},                                          // within 5: left alone
      {-80, false, 1.0},                                        // rolling forwards is never damped
  };
  for (const Case& c : cases) {
    player->Restart(false);
    auto& particles = player->physics->snowmobile->frame->particles;
    player->snapshot.snowmobile.frontSki.position.x = c.x;
    // The direction is taken from this stored velocity and not from the particles: they are set
    // moving backwards in every case, yet the last case, with a forward stored velocity, must
    // leave them alone.
    player->physicsState.oldVelocity = {c.backwards ? -3.0f : 3.0f, 0};
    const float p = (c.x + 70) / 65;
    // The strength grows from 0 at 5 behind the line to 1 at 70 behind, and its fourth power is
    // handed in. At -37.5, p is 0.5, f is 0.5 and the power is 0.0625, so 0.9375 of the speed is
    // kept.
    const float f = c.x < -5 ? (p < 0 ? 1.0f : 1.0f - std::min(p, 1.0f)) : 0.0f;
    // Verlet particles hold no velocity; it is the position minus the old position. Moving the old
    // position 0.1 ahead therefore gives each one a velocity of -0.1 per step, and damping shows
    // as that gap shrinking.
    for (auto& q : particles) q->oldPosition.x = q->position.x + 0.1;  // moving backwards
    player->BrakeBeforeStartLine(f * f * f * f);
    for (auto& q : particles) EXPECT_NEAR(q->position.x - q->oldPosition.x, -0.1 * c.kept, 1e-6) << c.x;
  }
}

TEST_F(PlayerTest, DrownsOnlyWhenTheWaterIsMoreThanTheLimitAboveTheShoulder) {
  // Two depths on either side of the limit: exactly at it the rider must stay up, a tenth of a
  // millimetre deeper the rider must drown.
  for (const float depth : {0.3f, 0.3001f}) {
    player->Restart(false);
    core().hasRaceStarted = true;
    // Only the fifth share is set, which makes the whole ground water. Both the material and the
    // surface height are needed for the drowning check to have something to measure.
    track->material = [](float) { return TrackMaterialProportions(0, 0, 0, 0, 1); };
    // The water surface exactly `depth` above the shoulder as it stands after the step's physics.
    track->water = [this, depth](float) -> std::optional<float> {
      const float y = Shoulder().y;
      // The float sum is rounded, so subtracting y again may give slightly more than the depth,
      // and at the limit that would already drown the rider. The loops move w by single float
      // steps until the difference fits.
      float w = y + depth;
      while (w - y > depth) w = std::nextafter(w, -1e9f);
      while (w - y < depth) w = std::nextafter(w, 1e9f);
      // Not every difference is representable: the nearest one not above the depth.
      if (w - y > depth && depth == Player::drowningDepth) w = std::nextafter(w, -1e9f);
      return w;
    };
    player->FixedTick(kStep);
    // Cleared before the next round so that the restart and its settling happen on dry snow again.
    track->water = nullptr;
    track->material = nullptr;
    EXPECT_EQ(player->isRagdolling(), depth > Player::drowningDepth) << depth;
    EXPECT_EQ(player->physics->snowmobile->isCrashing, depth > Player::drowningDepth) << depth;
  }
}

TEST_F(PlayerTest, EquipmentResolvesAFrameLaterWhenItsOwnAndOnceTheLooksStandOtherwise) {
  for (int i = 0; i < 60 && !player->hasFinishedLoading; ++i) engine::Engine::StepFrame();
  ASSERT_TRUE(player->hasFinishedLoading);
  ASSERT_TRUE(player->graphics && player->graphics->riderGraphics);
  // Its own equipment: the looks are left alone and the promise settles on the next frame.
  const Tessolt::Promise<> own = player->SetEquipment(player->equipment);
  EXPECT_EQ(own.State(), Tessolt::DeferredState::Pending) << "not at once";
  EXPECT_FALSE(player->graphics->riderGraphics->isBakingMesh);
  engine::Engine::StepFrame();
  EXPECT_EQ(own.State(), Tessolt::DeferredState::Resolved);

  // Other gear: settled with the rider's new mesh and skin, loading until then.
  player->hasFinishedLoading = false;
  Player::Equipment other = player->equipment;
  // One changed colour is enough for the equipment to count as different, which sends it through
  // the mesh bake instead of the next-frame shortcut above.
  other.rider.riderGearColor0[0] = "another-helmet-colour";
  const Tessolt::Promise<> applied = player->SetEquipment(other);
  EXPECT_TRUE(player->graphics->riderGraphics->isBakingMesh);
  EXPECT_EQ(applied.State(), Tessolt::DeferredState::Pending);
  EXPECT_FALSE(player->hasFinishedLoading);
  int frames = 0;
  // The limit of 60 frames turns a promise that stays pending into a failed check below instead of
  // an endless loop.
  while (applied.State() == Tessolt::DeferredState::Pending && frames < 60) {
    engine::Engine::StepFrame();
    ++frames;
    // The state is asked again after the frame because the promise may have resolved during it,
    // and in that frame the loading flag is allowed to be true already.
    if (applied.State() == Tessolt::DeferredState::Pending) {
      EXPECT_FALSE(player->hasFinishedLoading) << frames;
    }
  }
  EXPECT_EQ(applied.State(), Tessolt::DeferredState::Resolved);
  EXPECT_TRUE(player->hasFinishedLoading);
  EXPECT_FALSE(player->graphics->riderGraphics->isBakingMesh) << "the promise waited for the bake";
}

TEST_F(PlayerTest, HeadHitCrashesIntoRagdollsAndRespawnsBehindOnTheFirstStepPastOneSecond) {
  core().StartRace();
  for (int i = 0; i < 30; ++i) core().FixedTick(kStep);  // 0.5 s of racing
  const size_t recorded = player->recording->frameCount();
  int crashes = 0;
  player->onCrash = [&] { ++crashes; };
  // Takes the place of a head collider touching the ground. The next step must act on the flag and
  // also clear it, or the same hit would crash the rider again after the respawn.
  player->graphics->SetIsCollided(true);
  core().FixedTick(kStep);
  ASSERT_TRUE(player->isRagdolling());
  EXPECT_EQ(crashes, 1);
  EXPECT_FALSE(player->graphics->isCollided()) << "the hit is taken once";
  const float crashX = player->physicsWrapper->snowmobile.crashPosition().x;
  // A copy of the position, not a reference, so the loop compares the sled with where it stood at
  // the crash.
  const VerletPhysics::Vector2d frozen = player->physics->snowmobile->frame->footrest->position;

  float before = 0;
  int steps = 0;
  while (player->isRagdolling() && steps < 200) {
    EXPECT_EQ(player->physics->snowmobile->frame->footrest->position.x, frozen.x) << "no sled physics while ragdolling";
    // Read before the step because the respawn ends the loop. What remains is the time with which
    // the last step began, and the two checks below place it above 1 s and at most one step
    // beyond.
    before = player->physicsState.timeSinceCrash;
    core().FixedTick(kStep);
    ++steps;
  }
  ASSERT_FALSE(player->isRagdolling());
  EXPECT_GT(before, Player::timeCrashToRespawn) << "respawned only past 1 s";
  EXPECT_LE(before - kStep, Player::timeCrashToRespawn) << "on the first step past 1 s";
  ASSERT_EQ(track->respawnAsked.size(), 1u);
  EXPECT_FLOAT_EQ(track->respawnAsked[0], crashX);
  // The rear wheel is not the point the respawn places, and the sled settles there, so the 6
  // behind the crash is checked only to within 2.
  EXPECT_NEAR(player->physicsWrapper->snowmobile.rearBand.rearWheel.position().x, crashX - 6, 2.0f);
  // Half a second of racing came before the crash and more than one second of ragdolling after it,
  // so a clock that kept running must be past 1.5.
  EXPECT_GT(core().raceClock.pausableTime, 1.5f) << "the clock never stops for a crash";
  EXPECT_GT(player->recording->frameCount(), recorded) << "recording goes on";
  EXPECT_EQ(player->physicsState.timeSinceRespawn, 0) << "reset by the respawn";
}

TEST_F(PlayerTest, NoRespawnAfterTheFinishExceptAfterDrowning) {
  core().StartRace();
  core().FixedTick(kStep);
  player->physicsState.canRespawnAfterCrash = false;  // as the finish leaves it
  player->graphics->SetIsCollided(true);
  // Two seconds, twice the usual wait before a respawn, so still being a ragdoll at the end means
  // that the respawn was refused and not merely late.
  for (int i = 0; i < 120; ++i) core().FixedTick(kStep);
  EXPECT_TRUE(player->isRagdolling()) << "a crash after the finish is final";

  player->Restart(false);
  core().StartRace();
  player->physicsState.canRespawnAfterCrash = false;
  track->material = [](float) { return TrackMaterialProportions(0, 0, 0, 0, 1); };
  // The surface is worked out from the shoulder at every call and stays 1 above it, so the rider
  // is under water wherever the step moves the sled.
  track->water = [this](float) -> std::optional<float> { return Shoulder().y + 1; };
  core().FixedTick(kStep);
  track->water = nullptr;
  track->material = nullptr;
  ASSERT_TRUE(player->isRagdolling());
  EXPECT_TRUE(player->physicsState.canRespawnAfterCrash) << "drowning re-allows the respawn";
  for (int i = 0; i < 120 && player->isRagdolling(); ++i) core().FixedTick(kStep);
  EXPECT_FALSE(player->isRagdolling());
}

TEST_F(PlayerTest, SpeedBoostTextAtMostEveryTwoSecondsPastTenAndNeverOverWater) {
  // Centre of mass from the start line, water under it, cooldown before: the text shown or not.
  struct Case {
    float comX;
    bool water;
    float cooldown;
    bool shown;
  } cases[] = {
      {20, false, -0.1f, true},
      {8, false, -0.1f, false},  // 10 or less past the start line
      {20, true, -0.1f, false},  // over water
      {20, false, 0.5f, false},  // within 2 s of the last one
  };
  core().StartRace();
  for (const Case& c : cases) {
    // The log is emptied for each case, so the count below holds only the text of this one step.
    HUDCallLog::Clear();
    const float x = FixtureTrack::kStart + c.comX;
    player->physicsWrapper->Respawn({x, 0.5f});
    // The sled reports a bonus of 1 while the participant's own copy is still 0. With both ends on
    // the ground and no impact speed, only the place, the water and the cooldown differ between
    // the cases.
    player->physics->snowmobile->landingBonusAmount = 1;
    player->physicsState.landingBonusAmount = 0;
    player->physicsState.speedBoostCooldown = c.cooldown;
    player->physicsState.hasContactRear = player->physicsState.hasContactFront = true;
    player->physicsState.impactSpeedRear = player->physicsState.impactSpeedFront = 0;
    track->material = [c](float) {
      return c.water ? TrackMaterialProportions(0, 0, 0, 0, 1) : TrackMaterialProportions::AllPacked();
    };
    player->FixedTick(kStep);
    track->material = nullptr;
    EXPECT_EQ(HUDCallLog::Count("HUDGameCommentatorText.PlaySpeedBoostText"), c.shown ? 1 : 0)
        << c.comX << " " << c.water << " " << c.cooldown;
    if (c.shown) {
      // One step less than the full cooldown: it is set and counted down within the same step.
      EXPECT_FLOAT_EQ(player->physicsState.speedBoostCooldown, Player::speedBoostCooldownMax - kStep);
    }
  }
}

TEST_F(PlayerTest, RaceStartsOnThrottleOnlyOnceThrottleIsAllowedAndTheClockFollowsTheSteps) {
  core().allowPlayerToThrottle = false;
  mode->gameInput.SetThrottle(true);
  core().FixedTick(kStep);
  EXPECT_FALSE(core().hasRaceStarted) << "a held start refuses the throttle";

  core().allowPlayerToThrottle = true;
  // A function on the mode supplies the throttle for the steps that follow, so it need not be set
  // again by hand before each of them.
  mode->harnessInput = [](GameInput& in) { in.SetThrottle(true); };
  core().FixedTick(kStep);
  ASSERT_TRUE(core().hasRaceStarted);
  EXPECT_EQ(core().raceClock.pausableTime, 0) << "the starting step counts no time";
  core().FixedTick(kStep);
  EXPECT_FLOAT_EQ(core().raceClock.pausableTime, kStep);

  // The override replaces the length of the step on the race clock. The clock goes from 1/60 to
  // 1/60 + 0.5, then back to 1/60 + 0.25, and the step of -10 is cut off at 0.
  core().OverrideTick(0.5f);
  core().FixedTick(kStep);
  EXPECT_FLOAT_EQ(core().raceClock.pausableTime, kStep + 0.5f);
  core().OverrideTick(-0.25f);
  core().FixedTick(kStep);
  EXPECT_FLOAT_EQ(core().raceClock.pausableTime, kStep + 0.25f) << "negative steps go back";
  core().OverrideTick(-10);
  core().FixedTick(kStep);
  EXPECT_EQ(core().raceClock.pausableTime, 0) << "never below 0";
  core().StopOverrideTick();

  core().isPaused(true);
  core().FixedTick(kStep);
  // The override has ended, so an ordinary step would have brought the clock to 1/60; staying at 0
  // shows that the pause held it.
  EXPECT_EQ(core().raceClock.pausableTime, 0) << "paused: the race time stands";
  core().isPaused(false);

  core().Restart();
  EXPECT_FALSE(core().hasRaceStarted);
  EXPECT_FALSE(core().overrideTime);
}

TEST_F(PlayerTest, RaceOrderIsAStrictWeakOrderingWithBrokenTimesLast) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<Player*> ps;
  // finished, race time, distance
  struct Row {
    bool finished;
    float time, distance;
  } rows[] = {{false, 0, 50}, {true, nan, 0}, {true, 30, 0}, {false, 0, nan},
              {true, 20, 0},  {false, 0, 80}, {true, 30, 0}};
  for (const Row& r : rows) {
    Player* p = Player::InstantiateReplay(Tessolt::Deferred<>(), *track, nullptr, false);
    p->laps.hasCrossedFinishLine = r.finished;
    p->laps.raceTime = r.time;
    p->snapshot.snowmobile.frontSki.position.x = r.distance;
    // Ski and band get the same distance, so the value, including the broken one, is what the
    // ordering sees whichever of the two it reads.
    p->snapshot.snowmobile.rearBand.rearWheelPosition.x = r.distance;
    ps.push_back(p);
  }
  mode->players = ps;
  mode->SortPlayersInRaceOrder();
  // Finished runs come first by time: 20, then both 30s in the order they were added, then the
  // broken time. Unfinished ones follow by distance: 80, 50, and the broken distance at the very
  // end.
  const std::vector<Player*> expected = {ps[4], ps[2], ps[6], ps[1], ps[5], ps[0], ps[3]};
  EXPECT_EQ(mode->players, expected);
  for (Player* a : ps) {
    // Comparisons with a broken number are false both ways, which can easily upset a sort. The
    // rows with broken values are therefore compared with themselves and with all the others here.
    EXPECT_FALSE(GameMode::RaceOrderLess(a, a)) << "irreflexive";
    for (Player* b : ps)
      if (GameMode::RaceOrderLess(a, b)) {
        EXPECT_FALSE(GameMode::RaceOrderLess(b, a)) << "asymmetric";
      }
  }
  mode->players = {player};
}

TEST_F(PlayerTest, AGhostReplaysTheRecordedRunCrashesWithItAndFinishesOnce) {
  track->lapCount = 1;
  mode->harnessInput = [](GameInput& in) { in.SetThrottle(true); };
  for (int i = 0; i < 3000 && !player->hasCrossedFinishLine(); ++i) core().FixedTick(kStep);
  ASSERT_TRUE(player->hasCrossedFinishLine()) << "full throttle over 100 of flat snow";
  const float finishTime = player->raceTime();
  for (int i = 0; i < 30; ++i) core().FixedTick(kStep);  // the finished snapshot is stored
  // A copy, so marking crash frames and finalizing leave the player's own recording as it was.
  auto run = std::make_shared<Replay>(*player->recording);
  run->FinalizeReplay(finishTime, false);
  // More than 10 frames keep the marked stretch inside the run: 11 frames would start it at 3 and
  // end it at 8, which is still a valid index.
  ASSERT_GT(run->frameCount(), 10);
  // A stretch of the run marked as crashing: the ghost shows ragdolls there.
  const int crashFrom = run->frameCount() / 3, crashTo = crashFrom + 5;
  for (int i = crashFrom; i < crashTo; ++i) run->snapshots[static_cast<size_t>(i)].isCrashing = true;
  const float crashStart = run->snapshots[static_cast<size_t>(crashFrom)].timestamp;
  const float crashEnd = run->snapshots[static_cast<size_t>(crashTo)].timestamp;

  Player* ghost = racetest::AddGhost(*mode, run);
  ASSERT_EQ(ghost->physics, nullptr) << "a ghost has no physics";
  mode->harnessInput = nullptr;
  mode->finishes.clear();
  // The local sled must stand still in the second run, so the throttle source is removed and the
  // input released. The race then needs the explicit start below, since no throttle will begin it.
  mode->gameInput.SetThrottle(false);
  core().Restart();
  core().StartRace();
  bool ragdolledInStretch = false, ragdolledOutside = false;
  for (int i = 0; i < 3000 && !ghost->hasCrossedFinishLine(); ++i) {
    core().FixedTick(kStep);
    const float t = core().raceClock.pausableTime;
    // The edges of the stretch are left out on both sides, because the ghost changes over between
    // two snapshots there and either state would be acceptable.
    if (t > crashStart + 0.05f && t < crashEnd - 0.05f) ragdolledInStretch |= ghost->isRagdolling();
    if (t > crashEnd + 0.1f) ragdolledOutside |= ghost->isRagdolling();
    const PlayerSnapshot recorded = run->GetSnapshotAfter(t);
    // Compared only where the clock falls exactly on a recorded frame; between frames the ghost's
    // place is not a recorded one. The first tenth of a second is skipped.
    if (recorded.timestamp == t && t > 0.1f) {
      EXPECT_NEAR(ghost->distanceTraveled(),
                  std::max(recorded.snowmobile.frontSki.position.x, recorded.snowmobile.rearBand.rearWheelPosition.x),
                  1e-3f)
          << t;
    }
  }
  EXPECT_TRUE(ragdolledInStretch);
  EXPECT_FALSE(ragdolledOutside);
  ASSERT_TRUE(ghost->hasCrossedFinishLine());
  for (int i = 0; i < 30; ++i) core().FixedTick(kStep);
  EXPECT_EQ(std::count(mode->finishes.begin(), mode->finishes.end(), ghost), 1) << "the finish handler once";
  EXPECT_EQ(ghost->numCompletedLaps(), run->snapshots.back().lap);
}

TEST_F(PlayerTest, OnlyTheLocalRiderKeepsHeadAndSeatCollidersAGhostHasNone) {
  std::vector<Player*> ghosts;
  for (int i = 0; i < 3; ++i) {
    Player* g = racetest::AddGhost(*mode);
    ghosts.push_back(g);
  }
  engine::Engine::StepFrame();  // the destroyed colliders go at the end of a frame
  ASSERT_TRUE(player->graphics);
  EXPECT_EQ(player->graphics->riderColliders.size(), 2u);
  for (Player* g : ghosts) {
    ASSERT_TRUE(g->graphics);
    EXPECT_TRUE(g->graphics->riderColliders.empty());
    EXPECT_FALSE(g->graphics->isCollided());
    // Setting the flag and restarting must also work on a ghost whose list of colliders is empty;
    // the steps at the end then pose it in that state.
    g->graphics->SetIsCollided(true);
    g->graphics->OnRestart();
  }
  const auto colliders = engine::FindObjectsOfType<RiderCollision>(true);
  ASSERT_EQ(colliders.size(), 2u) << "the local rider's head and seat only";
  for (const RiderCollision* c : colliders)
    EXPECT_TRUE(std::find(player->graphics->riderColliders.begin(), player->graphics->riderColliders.end(), c) !=
                player->graphics->riderColliders.end());
  for (int i = 0; i < 30; ++i) core().FixedTick(kStep);  // the ghosts pose without colliders
}

TEST_F(PlayerTest, ASledThrownTooHighRunsOutOfOxygenAndCrashesOneSecondLater) {
  // 200 physics units above the limit, converted to metres for the respawn, so the sled is still
  // too high after it has begun to fall.
  const float high = static_cast<float>((Player::tooHighCenterOfMass + 200) * PhysicsScaleWrapper::verlet2Meters);
  core().StartRace();
  player->physicsWrapper->Respawn({FixtureTrack::kStart, high});
  engine::Engine::StepFrame();
  ASSERT_TRUE(player->physicsState.tooHighCrashRunning);
  const auto texts = HudCalls("HUDGame.ShowMidScreenText");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].ToString(), "HUDGame.ShowMidScreenText \"No Oxygen!\" 1 2");
  // Starts at 1 for the frame that showed the text. Sixty more frames make the second, hence the
  // 61 expected below, give or take one.
  int frames = 1;
  while (!player->physics->snowmobile->isCrashing && frames < 200) {
    engine::Engine::StepFrame();
    ++frames;
  }
  EXPECT_NEAR(frames, 61, 1) << "the crash comes 1 s after the text";
  EXPECT_TRUE(player->physicsState.tooHighCrashRunning);
  engine::Engine::StepFrame();
  engine::Engine::StepFrame();
  EXPECT_FALSE(player->physicsState.tooHighCrashRunning) << "cleared a frame after the crash";
  EXPECT_TRUE(player->isRagdolling());
  EXPECT_EQ(HudCalls("HUDGame.ShowMidScreenText").size(), 1u) << "none while ragdolling";
}

TEST_F(PlayerTest, TheHudShowsPlaceLapAndTimeAndFixesTheFinalPlaceAtTheFinish) {
  mode->FrameStep(kStep);
  EXPECT_EQ(LastHud("HUDGame.SetPosition")[0], 1);
  EXPECT_EQ(LastHud("HUDGame.SetPosition")[1], 1) << "alone: place 1 of 1";
  EXPECT_EQ(LastHud("HUDGame.SetLap")[0], 1) << "before the start line: lap 1";
  EXPECT_EQ(LastHud("HUDGame.SetLap")[1], 3);
  // More laps than the race has, to show that the HUD limits the number: it shows 3 of 3 here,
  // just as -1 completed laps were shown as lap 1.
  player->laps.numCompletedLaps = 7;
  mode->FrameStep(kStep);
  EXPECT_EQ(LastHud("HUDGame.SetLap")[0], 3) << "past the last lap: the lap count";

  // Ghosts that finished in 10, 20 and 40 s; the second one hidden.
  std::vector<Player*> ghosts;
  for (const float t : {10.0f, 20.0f, 40.0f}) {
    auto run = std::make_shared<Replay>();
    // These ghosts have no recorded frames; their finish time in the header is all that the
    // ranking needs.
    run->header.finishTime = t;
    Player* g = racetest::AddGhost(*mode, run);
    ghosts.push_back(g);
  }
  ghosts[0]->isShown(false);
  // The order is set by hand so that the hidden ghost is second, right behind the player.
  mode->players = {player, ghosts[0], ghosts[1], ghosts[2]};
  mode->FrameStep(kStep);
  EXPECT_EQ(LastHud("HUDGame.SetPosition")[1], 1) << "the second participant hidden: out of 1";
  ghosts[0]->isShown(true);

  core().hasRaceStarted = true;
  // The ranking is not renewed every frame, so enough frames are run for one to fall among them
  // before the toasts are compared with the HUD.
  for (int i = 0; i < 20; ++i) mode->FrameStep(kStep);  // past a re-ranking
  HUDGame* racing = HUD::instance()->existingGame();
  ASSERT_NE(racing, nullptr);
  ASSERT_FALSE(racing->trackChallengeToasts.empty());
  EXPECT_EQ(racing->trackChallengeToasts.front()->currentPlayerPosition, LastHud("HUDGame.SetPosition")[0])
      << "the challenge toasts are told the re-ranked place";

  player->laps.hasCrossedFinishLine = true;
  // 30 s lies behind the ghosts' 10 and 20 and ahead of their 40, so the final place is third of
  // four.
  player->laps.raceTime = 30;
  mode->FrameStep(kStep);
  EXPECT_EQ(LastHud("HUDGame.SetPosition")[0], 3) << "two ghosts were faster: third at the frame of the finish";
  EXPECT_EQ(LastHud("HUDGame.SetPosition")[1], 4);
  EXPECT_FLOAT_EQ(LastHud("HUDGame.SetTime")[0], 30);
  for (int i = 0; i < 30; ++i) mode->FrameStep(kStep);
  EXPECT_EQ(LastHud("HUDGame.SetPosition")[0], 3) << "later rankings leave the final place";
}

TEST_F(PlayerTest, WatchingRunsTheSpectatorHudShowsTimeLapAndPlace) {
  HUD::instance()->ShowSpectator(mode);
  // Cleared after the switch, so the check that the racing HUD set no time covers only the frame
  // below.
  HUDCallLog::Clear();
  player->laps.raceTime = 12.5f;
  mode->FrameStep(kStep);
  EXPECT_FLOAT_EQ(LastHud("HUDSpectator.SetTime")[0], 12.5f);
  EXPECT_EQ(LastHud("HUDSpectator.SetLap")[0], 1);
  EXPECT_EQ(LastHud("HUDSpectator.SetLap")[1], 3);
  EXPECT_EQ(LastHud("HUDSpectator.SetPosition")[0], 1);
  EXPECT_EQ(LastHud("HUDSpectator.SetPosition")[1], 1) << "alone";
  EXPECT_TRUE(HudCalls("HUDGame.SetTime").empty()) << "the racing HUD is hidden";
}

TEST_F(PlayerTest, RestartAndPauseRequestsCountOnlyWhenTheyMayAndNeverCarryOver) {
  auto step = [&](bool restart, bool pause) {
    mode->gameInput.SetRestart(restart);
    mode->gameInput.SetPause(pause);
    // One whole step of the mode reads both requests, acts on them or drops them, and clears them
    // either way. A refused request therefore cannot take effect later, when it would be allowed.
    mode->FixedStep(kStep);
    EXPECT_FALSE(mode->gameInput.restart()) << "cleared every step";
    EXPECT_FALSE(mode->gameInput.pause());
  };
  step(true, false);
  EXPECT_EQ(mode->restarts, 0) << "before the gate opens a restart is dropped";
  core().allowPlayerToThrottle = false;
  step(false, true);
  EXPECT_EQ(mode->pauses, 0) << "a pause counts only once throttle is allowed";
  core().allowPlayerToThrottle = true;
  step(false, true);
  EXPECT_EQ(mode->pauses, 1);

  core().StartRace();
  step(true, false);
  EXPECT_EQ(mode->restarts, 1);
  EXPECT_FALSE(core().hasRaceStarted) << "the restart ran";

  core().StartRace();
  // The race is still running here, so the refused restart depends only on the finished player and
  // the mode's rule. Allowing it again afterwards makes the same request count.
  player->laps.hasCrossedFinishLine = true;
  mode->restartAfterFinish = false;
  step(true, false);
  EXPECT_EQ(mode->restarts, 1) << "no restart after the line in a mode that forbids it";
  mode->restartAfterFinish = true;
  step(true, false);
  EXPECT_EQ(mode->restarts, 2);
}

TEST_F(PlayerTest, HighscoreEligibilityNeedsAnAccountARecordingAndATimeOverThreeUpToSixHundred) {
  struct Case {
    bool loggedIn, recording, usedNitro;
    float time;
    bool eligible;
  } cases[] = {
      {true, true, false, 3.0f, false},                                       // exactly 3 s: not
      {true, true, false, 3.01f, true},   {true, true, false, 600.0f, true},  // exactly 600 s: still
      {true, true, false, 600.5f, false}, {false, true, false, 30, false},    // no account
      {true, false, false, 30, false},                                        // no recording
      {true, true, true, 30, false},  // nitro in a mode without nitro highscores
  };
  // The recording is taken away in one case, so this holds on to it and it can be put back at the
  // end.
  auto recording = player->recording;
  for (const Case& c : cases) {
    player->recording = c.recording ? recording : nullptr;
    player->laps.raceTime = c.time;
    PlayerInput::didUseNitro = c.usedNitro;
    // The time must be above 3 and at most 600, and the other cases fail on one condition each at
    // a time of 30, well inside that range.
    EXPECT_EQ(mode->shouldAddHighscore(c.loggedIn), c.eligible)
        << c.time << " " << c.loggedIn << c.recording << c.usedNitro;
  }
  // The nitro flag is static and outlives this race, so leaving it set would change the
  // eligibility in tests that run later.
  PlayerInput::didUseNitro = false;
  player->recording = recording;
}

TEST_F(PlayerTest, TheTeamRecordComesFromTheSavedTeamOnlyWhenThePlayerIsInOne) {
  EXPECT_FALSE(player->team) << "in no team: no team record";
  // The team is read from the saved data while the player is created, so it must be filled in
  // before the call below; the player from SetUp was made without one.
  auto& saved = PlayerData().teams.data;
  saved.teamId = "team-7";
  saved.teamName = "Drifters";
  Player* member =
      Player::InstantiateLocalPlayer(Tessolt::Deferred<>(), Player::Equipment{}, *track, false, false, {}, mode);
  // Emptied before the checks: the member must hold its own copy of the team, and the saved data
  // is left without a team again.
  saved.teamId = {};
  saved.teamName = {};
  ASSERT_TRUE(member->team);
  EXPECT_EQ(member->team->teamId, "team-7");
  EXPECT_EQ(member->team->teamName, "Drifters");
}
