// Nitro as start-up wires it into a race: the nitro rule follows the current mode's allowNitro
// and the saved tank, the player's sled burns the tank while nitro is held, and the sled takes a
// pickup it drives through, which refills the tank and leaves the track.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/ServiceWiring.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "level/LevelMeta.h"
#include "level/builder/Level.h"
#include "level/builder/StartingLine.h"
#include "level/effects/NitroPickup.h"
#include "shared/FlatRaceTrack.h"
#include "race/core/GameMode.h"
#include "race/core/NitroTrackPlacementList.h"
#include "race/core/PlayerInput.h"
#include "race/participant/Player.h"
#include "race/sled/SledContent.h"
#include "shared/TempDir.h"
#include "userdata/UserDataManager.h"
#include "shared/RaceFixture.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Nitro.h"

namespace {

// Lets a test switch the mode's leave for nitro while the race exists. The tests flip the flag
// between two SetNitro calls, so the rule has to ask the mode afresh instead of keeping an earlier
// answer.
class NitroMode : public PlayMode<NitroMode> {
 public:
  bool nitroAllowed = true;
  bool allowNitro() const override { return nitroAllowed; }
  void OnBackButton() override {}
};

// Builds a wired race with one local player and an empty tank. Player data and the nitro-used flag
// outlive a single test, so SetUp saves or clears them and TearDown puts them back.
class NitroWired : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { racetest::UseSourceSled(); }
  void SetUp() override {
    // The old path has to be read before the next line replaces it, or TearDown would have nothing
    // to restore.
    savedData_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath((dir_ / "data").string());
    engine::Engine::Reset();
    glimra::app::WireServices();
    NitroTrackPlacementList::RegisterResources(GLIMRA_SOURCE_DATA_DIR);
    auto& nitro = PlayerData().nitro;
    // The tank and its loaded mark are kept as a pair before being overwritten with a loaded,
    // empty tank.
    saved_ = {nitro.isLoaded, nitro.data.nitroLeftInTank};
    nitro.isLoaded = true;
    nitro.data.nitroLeftInTank = 0;
    PlayerInput::didUseNitro = false;
    mode = racetest::NewMode<NitroMode>();
    // The track goes in before the player is added, so the player joins a race that already has
    // ground.
    racetest::RaceOn(*mode, std::make_unique<racetest::FlatTrack>());
    player = racetest::AddLocalPlayer(*mode);
  }
  void TearDown() override {
    engine::Engine::Reset();
    PlayerData().nitro.isLoaded = saved_.first;
    PlayerData().nitro.data.nitroLeftInTank = saved_.second;
    PlayerInput::didUseNitro = false;
    engine::Application::SetPersistentDataPath(savedData_);
  }
  static float tank() { return PlayerData().nitro.data.nitroLeftInTank; }
  static float full() { return ZarnNet::Glimra::UserData::Nitro::GetFullTankSize(); }
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::StepFrame();
  }

  NitroMode* mode = nullptr;
  Player* player = nullptr;

 private:
  testkit::TempDir dir_{"nitrowiring"};
  std::string savedData_;
  std::pair<bool, float> saved_;
};

TEST_F(NitroWired, NitroNeedsTheModesLeaveAndATankAndBurnsItWhileHeld) {
  GameInput& input = mode->gameInput;
  input.SetNitro(true);
  EXPECT_FALSE(input.nitro()) << "an empty tank";

  // Half a tank rules out emptiness as the reason for the refusal below; only the mode's answer is
  // left.
  PlayerData().nitro.data.nitroLeftInTank = 0.5f * full();
  mode->nitroAllowed = false;
  input.SetNitro(true);
  EXPECT_FALSE(input.nitro()) << "a mode without nitro";

  mode->nitroAllowed = true;
  input.SetNitro(true);
  EXPECT_TRUE(input.nitro());
  EXPECT_TRUE(input.throttle()) << "nitro always accelerates";

  // Held from the start: the race starts and the sled on the ground burns the saved tank.
  mode->harnessInput = [](GameInput& in) { in.SetNitro(true); };
  // Taken after the SetNitro checks, so the comparison covers the stepped frames alone. The bound
  // is 0.5 / 5 * 0.5 = 0.05 of a full tank, so from 0.5 the tank has to fall below 0.45.
  const float before = tank();
  Steps(60);
  EXPECT_TRUE(mode->gameCore->hasRaceStarted);
  EXPECT_LT(tank(), before - 0.5f * full() / 5.0f * 0.5f) << "about a second's burn of a five-second tank";
  EXPECT_TRUE(PlayerInput::didUseNitro);
}

TEST_F(NitroWired, TheSledTakesAPickupItDrivesThrough) {
  Level* level = engine::GameObject::Create("level")->AddComponent<Level>();
  auto meta = std::make_shared<LevelMeta>();
  meta->name = "First Tracks";
  level->levelData = std::make_shared<LevelData>(meta);
  auto line = engine::GameObject::Create("StartLine");
  line->transform().SetParent(&level->transform(), false);
  level->startingLine = line->AddComponent<StartingLine>();
  GameCore& core = *mode->gameCore;
  core.level = level;
  // Restart comes after the level and its starting line are in place, and the pickup list is read
  // only after it.
  core.Restart();
  ASSERT_EQ(core.nitroPickupList.size(), 2u);
  // Read before any frame runs: once the first pickup is taken, index 0 names the other one.
  const float share = core.nitroPickupList[0]->nitroTankFillRate;

  // The first pickup where the sled stands; the second stays far ahead.
  const engine::Vector3 sled = player->centerOfMass();
  core.nitroPickupList[0]->transform().SetPosition({sled.x, sled.y, sled.z - 14});
  // SetUp left the tank at zero, so after the pickup it holds exactly the pickup's share of a full
  // tank.
  Steps(3);
  EXPECT_FLOAT_EQ(tank(), share * full());
  EXPECT_EQ(core.nitroPickupList.size(), 1u) << "taken once";
  // The sled gets three more frames around the same spot; an unchanged tank shows that the pickup
  // does not fill it twice.
  Steps(3);
  EXPECT_FLOAT_EQ(tank(), share * full());
}

}  // namespace
