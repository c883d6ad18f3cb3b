// The race core's nitro pickups: each restart places the level's placement under the start line
// (a level no placement names gets none), and a taken pickup refills the tank by its share,
// capped at a full tank, once per attempt. The sled taking one is tests/app/NitroWiringTest.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "level/LevelMeta.h"
#include "level/builder/Level.h"
#include "level/builder/StartingLine.h"
#include "level/effects/NitroPickup.h"
#include "shared/FlatRaceTrack.h"
#include "race/core/GameMode.h"
#include "race/core/NitroTrackPlacementList.h"
#include "race/participant/Player.h"
#include "race/sled/SledContent.h"
#include "userdata/UserDataManager.h"
#include "shared/RaceFixture.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Nitro.h"

namespace {

using racetest::FlatTrack;

// A mode with no rules of its own: the back button does nothing and the rest is PlayMode's
// behaviour, so the tests exercise the race core itself.
class PickupMode : public PlayMode<PickupMode> {
 public:
  void OnBackButton() override {}
};

// Builds a fresh race on a flat track for each test, with an empty tank. The tests call the core's
// Restart and OnNitroPickedUp directly, so no sled has to drive into a pickup.
class NitroPickupsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { racetest::UseSourceSled(); }
  void SetUp() override {
    engine::Engine::Reset();
    NitroTrackPlacementList::RegisterResources(GLIMRA_SOURCE_DATA_DIR);
    // The tank lives in the player data, outside this fixture, so its value is kept here and put
    // back in TearDown. Starting from zero makes tank() equal to what the pickups added.
    savedTank_ = PlayerData().nitro.data.nitroLeftInTank;
    PlayerData().nitro.data.nitroLeftInTank = 0;
    const auto race = racetest::MakeRace<PickupMode>(std::make_unique<FlatTrack>());
    mode = race.mode;
    track = race.track;
    player = race.player;
  }
  void TearDown() override {
    engine::Engine::Reset();
    PlayerData().nitro.data.nitroLeftInTank = savedTank_;
  }

  // A level of that meta name whose start line stands at `line`, raced from now on.
  void RaceLevelNamed(const std::string& name, engine::Vector3 line) {
    Level* level = engine::GameObject::Create("level")->AddComponent<Level>();
    auto meta = std::make_shared<LevelMeta>();
    meta->name = name;
    level->levelData = std::make_shared<LevelData>(meta);
    auto start = engine::GameObject::Create("StartLine");
    start->transform().SetParent(&level->transform(), false);
    // Set after parenting, so that `line` is where the start line ends up.
    start->transform().SetPosition(line);
    level->startingLine = start->AddComponent<StartingLine>();
    // Only swaps the level in; its pickups appear at the next Restart, which each caller has to
    // run.
    mode->gameCore->level = level;
  }
  float tank() const { return PlayerData().nitro.data.nitroLeftInTank; }

  PickupMode* mode = nullptr;
  FlatTrack* track = nullptr;
  Player* player = nullptr;
  float savedTank_ = 0;
};

TEST_F(NitroPickupsTest, EachRestartPlacesTheLevelsPickupsUnderTheStartLine) {
  const auto list = engine::Resources::Load<NitroTrackPlacementList>("Debug/NitroTrackPlacementList");
  ASSERT_TRUE(list);
  const NitroPlacement* placement = list->GetNitroPlacementInTrack("Forest Loop");
  ASSERT_TRUE(placement);
  // Three different non-zero coordinates, so a pickup placed without regard to the start line, or
  // with its axes mixed up, fails the checks below.
  const engine::Vector3 line{40, 3, 2};
  RaceLevelNamed("Forest Loop", line);
  GameCore& core = *mode->gameCore;
  core.Restart();
  ASSERT_EQ(core.nitroPickupList.size(), placement->nitroPackages.size());
  for (size_t i = 0; i < placement->nitroPackages.size(); ++i) {
    const NitroPackage& package = placement->nitroPackages[i];
    NitroPickup* pickup = core.nitroPickupList[i].Get();
    ASSERT_TRUE(pickup);
    const engine::Vector3 at = pickup->transform().position();
    EXPECT_NEAR(at.x, line.x + package.nitroPickupPosition.x, 1e-4f);
    EXPECT_NEAR(at.y, line.y + package.nitroPickupPosition.y, 1e-4f);
    // Depth ignores the package: it is 14 less than the line's z, here 2 - 14 = -12. Only x and y
    // come from the placement data.
    EXPECT_NEAR(at.z, line.z - 14, 1e-4f);
    EXPECT_EQ(pickup->transform().parent(), &core.level->startingLine->transform());
    EXPECT_FLOAT_EQ(pickup->nitroTankFillRate, package.refill);
  }

  // One taken: the next attempt has all of them again, and none of the last one's.
  NitroPickup* taken = core.nitroPickupList[0].Get();
  core.OnNitroPickedUp(*taken);
  EXPECT_EQ(core.nitroPickupList.size(), placement->nitroPackages.size() - 1);
  // With the taken pickup out of the list, index 0 is one nobody took, so only the restart can
  // remove it. A handle can still be asked about it once it is gone.
  const engine::Handle<NitroPickup> left = core.nitroPickupList[0];
  core.Restart();
  engine::Engine::StepFrame();
  EXPECT_EQ(core.nitroPickupList.size(), placement->nitroPackages.size());
  EXPECT_FALSE(left.IsAlive()) << "the earlier attempt's pickups are gone";

  // Names match exactly; a level no placement names has no pickups.
  for (const char* name : {"forest loop", "Nowhere"}) {
    RaceLevelNamed(name, line);
    core.Restart();
    EXPECT_TRUE(core.nitroPickupList.empty()) << name;
  }
}

TEST_F(NitroPickupsTest, APickupRefillsItsShareOncePerAttemptUpToAFullTank) {
  RaceLevelNamed("First Tracks", {0, 0, 0});
  GameCore& core = *mode->gameCore;
  core.Restart();
  ASSERT_EQ(core.nitroPickupList.size(), 2u);
  const float full = ZarnNet::Glimra::UserData::Nitro::GetFullTankSize();
  NitroPickup* first = core.nitroPickupList[0].Get();
  // Overrides the level's own share, so the sums below don't depend on the shipped numbers.
  first->nitroTankFillRate = 0.5f;
  core.OnNitroPickedUp(*first);
  EXPECT_FLOAT_EQ(tank(), 0.5f * full);
  EXPECT_EQ(core.nitroPickupList.size(), 1u);
  engine::Engine::StepFrame();
  EXPECT_EQ(engine::Handle<NitroPickup>(first).IsAlive(), false) << "taken pickups leave the track";

  // The first pickup has left the list, so the remaining one is now at index 0.
  NitroPickup* second = core.nitroPickupList[0].Get();
  second->nitroTankFillRate = 0.75f;
  core.OnNitroPickedUp(*second);
  // Half a tank plus three quarters would be 1.25 tanks; the cap leaves exactly one.
  EXPECT_FLOAT_EQ(tank(), full) << "never above a full tank";
  EXPECT_TRUE(core.nitroPickupList.empty());
}

}  // namespace
