/*
 * Tests the table that picks the menu scene, then the loaded background itself: keeping, clamping
 * of saved tiers, camera masking and the wait for sled graphics. The table test is a plain lookup.
 * The others use a fixture that points persistent data at a temporary directory and resets the
 * engine, because the current background, the engine and the device info are shared by the whole
 * process. They step the engine through LoadAndSettle before touching the background, and TearDown
 * unloads whatever a test leaves behind.
 */
#include <gtest/gtest.h>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "engine/render/DeviceInfo.h"
#include "shared/TempDir.h"
#include "ui/scene/MenuBackground.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Equipment.h"

namespace {

struct ChoiceCase {
  const char* name;
  const char* event;
  bool lowEnd;
  const char* scene;
  const char* sky;
};

// The event name matches whatever its letter case, and an unknown event falls back to the default
// entry. The sky belongs to the scene finally picked: "holiday" on a low-end device gets
// Skybox_Winter along with the low-end scene, not Skybox_Holiday.
TEST(MenuBackgroundList, ChoosesTheSceneByEventAndDeviceClass) {
  const MenuBackgroundList* list = MenuBackgroundList::instance();
  ASSERT_NE(list, nullptr);
  const ChoiceCase cases[] = {
      {"no event", "", false, "MenuBackground_Winter", "Skybox_Winter"},
      {"no event, low end", "", true, "MenuBackground_LowEndDevice", "Skybox_Winter"},
      {"holiday", "holiday", false, "MenuBackground_Holiday", "Skybox_Holiday"},
      {"holiday in other letter case", "HoLiDay", false, "MenuBackground_Holiday", "Skybox_Holiday"},
      // The entry names no low-end scene: the default low-end one, never the full scene.
      {"holiday, low end", "holiday", true, "MenuBackground_LowEndDevice", "Skybox_Winter"},
      {"an event without an entry", "summer", false, "MenuBackground_Winter", "Skybox_Winter"},
  };
  for (const auto& c : cases) {
    const MenuBackgroundInfo info = list->Choose(c.event, c.lowEnd);
    EXPECT_EQ(info.sceneName, c.scene) << c.name;
    // An entry without a skybox compares as an empty text, so it shows up as a named mismatch
    // instead of reading an empty optional.
    EXPECT_EQ(info.skyboxMaterial.value_or(""), c.sky) << c.name;
  }
}

class MenuBackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.path().string());
    engine::Engine::Reset();
  }
  // The background is unloaded and one frame stepped while the engine and device override still
  // stand; the saved path goes back last.
  void TearDown() override {
    MenuBackground::Unload();
    engine::Engine::StepFrame();
    engine::DeviceInfo::ClearOverride();
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(saved_);
  }
  // Changes only the memory size and keeps the rest of the current info. The override lasts until
  // TearDown, so it has to be set before the load that should see it.
  static void SetMemory(int mb) {
    engine::DeviceInfo info = engine::DeviceInfo::current();
    info.systemMemoryMB = mb;
    engine::DeviceInfo::Override(info);
  }
  // Loads the background and steps until its promise resolves.
  static bool LoadAndSettle() {
    bool done = false;
    MenuBackground::Load().Done([&done] { done = true; });
    return engine::Engine::StepUntil([&done] { return done; }, 10);
  }

  std::string saved_;
  // Destroyed with the fixture, after TearDown has already moved the data path away from it.
  testkit::TempDir dir_;
};

// 4000 MB counts as a full device and 1000 MB as a low-end one. Both cases run in one test, so
// each must unload: a scene still loaded would be kept by the next Load.
TEST_F(MenuBackgroundTest, LoadsTheSceneOfTheDeviceClassAndUnloads) {
  struct Case {
    int memory;
    const char* scene;
  } cases[] = {{4000, "MenuBackground_Winter"}, {1000, "MenuBackground_LowEndDevice"}};
  for (const auto& c : cases) {
    SetMemory(c.memory);
    ASSERT_TRUE(LoadAndSettle()) << c.memory;
    ASSERT_NE(MenuBackground::current(), nullptr) << c.memory;
    EXPECT_EQ(MenuBackground::current()->sceneName(), c.scene);
    EXPECT_EQ(MenuBackground::loadedSceneName().value_or(""), c.scene);
    EXPECT_FALSE(MenuBackground::isLoading());
    EXPECT_EQ(MenuBackground::current()->skybox.value_or(""), "Skybox_Winter");
    MenuBackground::Unload();
    // No frame is stepped after Unload, so these checks require it to take effect at once.
    EXPECT_EQ(MenuBackground::current(), nullptr);
    EXPECT_FALSE(engine::SceneManager::GetSceneByName(c.scene).isLoaded());
    EXPECT_FALSE(MenuBackground::loadedSceneName());
  }
}

TEST_F(MenuBackgroundTest, ALoadedSceneIsKeptByASecondLoad) {
  ASSERT_TRUE(LoadAndSettle());
  MenuBackground* first = MenuBackground::current();
  ASSERT_TRUE(LoadAndSettle());
  EXPECT_EQ(MenuBackground::current(), first);
}

// The carousel runs from tier 1 to tier 10: a saved 0 is viewed as 1, a saved 12 as 10, and 4
// stays 4.
TEST_F(MenuBackgroundTest, SavedTiersOutsideTheCarouselAreViewedAtItsEnds) {
  for (const auto& [saved, viewed] : {std::pair{0, 1}, std::pair{12, 10}, std::pair{4, 4}}) {
    // Both saved tiers get the same value, so the result doesn't depend on which of them is read.
    PlayerData().equipment.data.bikeTier = saved;
    PlayerData().equipment.data.storedEquippedBikeTier = saved;
    ASSERT_TRUE(LoadAndSettle());
    MenuBackground* background = MenuBackground::current();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->viewedBikeTier, viewed) << saved;
    EXPECT_EQ(background->shownSledCount(), 1) << saved;
    // Going through all sleds and back must land on the clamped tier again, with a single sled and
    // the rider shown.
    background->ShowAllBikes(true);
    background->ReturnToCurrentBike();
    EXPECT_EQ(background->viewedBikeTier, viewed) << saved;
    EXPECT_TRUE(background->showRider);
    EXPECT_EQ(background->shownSledCount(), 1) << saved;
    MenuBackground::Unload();
  }
}

TEST_F(MenuBackgroundTest, TheCameraDrawsNothingUntilTheLastCoveringScreenCloses) {
  ASSERT_TRUE(LoadAndSettle());
  MenuBackground& b = *MenuBackground::current();
  // Taken before any screen covers the scene, as the mask that must come back at the end.
  const int shown = b.mainCameraMask();
  b.SwitchSceneRenderVisibility(false, "ShopMenu");
  b.SwitchSceneRenderVisibility(false, "ProfilePopup");
  b.SwitchSceneRenderVisibility(false, "ShopMenu");  // registered once
  EXPECT_EQ(b.mainCameraMask(), MenuBackground::renderingNothingMask);
  b.SwitchSceneRenderVisibility(true, "ShopMenu");
  EXPECT_EQ(b.mainCameraMask(), MenuBackground::renderingNothingMask) << "one screen still covers";
  // Reopening for a name that isn't registered must not remove ProfilePopup's entry.
  b.SwitchSceneRenderVisibility(true, "NotOpen");
  EXPECT_EQ(b.mainCameraMask(), MenuBackground::renderingNothingMask);
  b.SwitchSceneRenderVisibility(true, "ProfilePopup");
  EXPECT_EQ(b.mainCameraMask(), shown);
  EXPECT_TRUE(b.scenesCoveringAllList.empty());
}

TEST_F(MenuBackgroundTest, TheAllSledsWaitEndsAfterFiveSecondsWithAWarning) {
  ASSERT_TRUE(LoadAndSettle());
  MenuBackground& b = *MenuBackground::current();
  // Tier 3's graphics never finish; the others finish at once.
  b.sledLoader = [](MenuSledSlot& slot, std::function<void()> done) {
    // Leaving out the callback for tier 3 is what keeps the wait open.
    if (slot.tier != 3) done();
  };
  engine::LogCapture log;
  b.ShowAllBikes(false);
  EXPECT_EQ(b.shownSledCount(), 10);
  EXPECT_TRUE(b.lockBikesUpdate);
  // One frame of 4.5 s stays just under the limit; the stepping below carries the wait past it.
  engine::Engine::StepFrame(4.5);
  EXPECT_TRUE(b.lockBikesUpdate) << "still waiting before 5 s";
  engine::Engine::StepUntil([&b] { return !b.lockBikesUpdate; }, 120);
  EXPECT_FALSE(b.lockBikesUpdate);
  // The timeout marks the slot as loaded although its callback was not called, so one stuck sled
  // can't hold the carousel locked.
  EXPECT_TRUE(b.slot(3)->loaded);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "tier 3 did not load within 5 s"));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "tier 4 "));
}

TEST_F(MenuBackgroundTest, AllSledsLoadedUnlockTheCarouselAtOnce) {
  ASSERT_TRUE(LoadAndSettle());
  MenuBackground& b = *MenuBackground::current();
  b.ShowAllBikes(true);
  engine::Engine::StepFrame();
  EXPECT_FALSE(b.lockBikesUpdate);
}

}  // namespace
