// The participant raced by a stand-in race instead of a game mode: all it asks of the race goes
// through the mode's interface and the core's state record, so a race that only answers those
// runs it. Input is read once per step and only through an open gate, the finish is reported
// once and closes the throttle, and a destroyed participant leaves the race.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "race/participant/ParticipantRace.h"
#include "race/participant/Player.h"
#include "race/participant/RaceCoreState.h"
#include "shared/RaceFixture.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

class StandinRace : public ParticipantRace {
 public:
  ParticipantInput input;
  std::vector<std::string> calls;
  std::vector<Player*> finishes, destroyed;

  void BeginParticipantInput() override { calls.push_back("begin"); }
  void CollectParticipantInput() override { calls.push_back("collect"); }
  ParticipantInput participantInput() const override { return input; }
  void TickParticipantInput() override { calls.push_back("tick"); }
  PlayerGravity::GravityTrickData participantTrickTotals() const override { return {}; }
  void OnParticipantUsedNitro() override { calls.push_back("nitro"); }
  void OnCrossedFinishLine(Player& player) override { finishes.push_back(&player); }
  void OnParticipantDestroyed(Player& player) override { destroyed.push_back(&player); }
  bool isCurrentParticipant(const Player&) const override { return false; }
  ModsGameMode* participantModsMode() override { return nullptr; }
  PlayerModsEventHandler* participantModsHub() const override { return nullptr; }
  void ShakeRaceCamera(float) override {}
  void ShowNameTagBriefly(Player&, bool, bool) override {}
  void ResetParticipantCommentators() override {}
  void PlaySpeedBoostText(engine::Vector3) override {}
  void ShowParticipantMidScreenText(const char*, float, float) override {}
  void ShowParticipantGravity(float, float, float) override {}
  void RefreshNitroGauge() override {}
  void RestartRaceButtons() override {}

  int Count(const std::string& name) const {
    int n = 0;
    for (const std::string& c : calls) n += c == name;
    return n;
  }
};

class ParticipantRaceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { racetest::UseSourceSled(true); }
  void SetUp() override {
    engine::Engine::Reset();
    player = Player::InstantiateLocalPlayer(Tessolt::Deferred<>(), Player::Equipment{}, track, false, false, {}, &race);
    player->gameCore = &core;
    core.players.push_back(player);
  }
  void TearDown() override { engine::Engine::Reset(); }

  // One fixed step as the race core takes it: the clock first, then the participant.
  void Step() {
    if (core.hasRaceStarted) core.raceClock.IncreasePausableTime(kStep);
    player->FixedTick(kStep);
  }

  racetest::FlatTrack track;
  StandinRace race;
  RaceCoreState core;
  Player* player = nullptr;
};

TEST_F(ParticipantRaceTest, ThrottleThroughTheInterfaceFinishesOnceAndClosesTheThrottle) {
  core.hasRaceStarted = true;
  race.input.throttle = true;
  int steps = 0;
  while (!player->finished() && steps < 60 * 30) {
    Step();
    ++steps;
  }
  ASSERT_TRUE(player->finished()) << "the sled reached the finish on the race's throttle";
  EXPECT_EQ(race.Count("begin"), steps);
  EXPECT_EQ(race.Count("collect"), steps);
  ASSERT_EQ(race.finishes.size(), 1u);
  EXPECT_EQ(race.finishes.front(), player);
  EXPECT_FALSE(core.allowPlayerToThrottle);
  EXPECT_GT(player->raceTime(), 0.0f);
  EXPECT_LE(player->raceTime(), core.raceClock.pausableTime);
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(race.finishes.size(), 1u) << "reported once";
}

TEST_F(ParticipantRaceTest, AClosedInputGateIsAskedBeforeTheInputIsCollected) {
  core.hasRaceStarted = true;
  core.allowPlayerInput = false;
  race.input.throttle = true;
  const float before = player->distanceTraveled();
  for (int i = 0; i < 120; ++i) Step();
  EXPECT_EQ(race.Count("begin"), 120) << "the race buttons are cleared every step";
  EXPECT_EQ(race.Count("collect"), 0);
  EXPECT_LT(player->distanceTraveled() - before, 0.5f) << "no throttle reached the sled";
}

TEST_F(ParticipantRaceTest, TheFrameTickAsksTheRaceAndADestroyedParticipantLeavesIt) {
  player->Tick();
  EXPECT_EQ(race.Count("tick"), 1);
  engine::DestroyImmediate(&player->gameObject());
  EXPECT_TRUE(core.players.empty());
  ASSERT_EQ(race.destroyed.size(), 1u);
  EXPECT_EQ(race.destroyed.front(), player);
}

}  // namespace
