/*
 * Checks how the menu background behaves as a whole: which scene it picks, how it loads and
 * unloads, and how the carousel, camera, rider glow and equipment preview react to calls. Most
 * tests load it through its promise, then call it and step frames with chosen durations, so that
 * delays and fades can be checked at exact moments. Some replace the sled loader with a function
 * of their own to decide when a sled counts as loaded. The saved player data is both input and
 * control: tests change it before loading or updating, and one checks that the preview leaves it
 * alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "engine/render/DeviceInfo.h"
#include "shared/TempDir.h"
#include "race/presentation/compose/BikeDetails.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "menuscene/GearIconRenderer.h"
#include "menuscene/MenuBackground.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Equipment.h"

namespace {

// One row of the choice table: an event and a device class go in, a scene and a sky come out.
struct ChoiceCase {
  const char* name;
  const char* event;
  bool lowEnd;
  const char* scene;
  const char* sky;
};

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
    // The device class is an argument here, so this table needs no memory override and no loaded
    // scene.
    const MenuBackgroundInfo info = list->Choose(c.event, c.lowEnd);
    EXPECT_EQ(info.sceneName, c.scene) << c.name;
    // A missing sky turns into an empty text and fails as a plain mismatch.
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
  void TearDown() override {
    MenuBackground::Unload();
    engine::Engine::StepFrame();
    engine::DeviceInfo::ClearOverride();
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(saved_);
  }
  static void SetMemory(int mb) {
    engine::DeviceInfo info = engine::DeviceInfo::current();
    info.systemMemoryMB = mb;
    engine::DeviceInfo::Override(info);
  }
  // Loads the background and steps until its promise resolves.
  static bool LoadAndSettle() {
    // The flag is set by the promise and polled between frames; false comes back when the limit is
    // reached first.
    bool done = false;
    MenuBackground::Load().Done([&done] { done = true; });
    return engine::Engine::StepUntil([&done] { return done; }, 10);
  }

  std::string saved_;
  testkit::TempDir dir_;
};

TEST_F(MenuBackgroundTest, LoadsTheSceneOfTheDeviceClassAndUnloads) {
  struct Case {
    int memory;
    const char* scene;
  } cases[] = {{4000, "MenuBackground_Winter"}, {1000, "MenuBackground_LowEndDevice"}};
  for (const auto& c : cases) {
    // Has to come before loading, since the scene is chosen by the memory found at that moment.
    SetMemory(c.memory);
    ASSERT_TRUE(LoadAndSettle()) << c.memory;
    ASSERT_NE(MenuBackground::current(), nullptr) << c.memory;
    EXPECT_EQ(MenuBackground::current()->sceneName(), c.scene);
    EXPECT_EQ(MenuBackground::loadedSceneName().value_or(""), c.scene);
    EXPECT_FALSE(MenuBackground::isLoading());
    EXPECT_EQ(MenuBackground::current()->skybox.value_or(""), "Skybox_Winter");
    // Creates the icon renderer on purpose. Without it, the check that none is left after
    // unloading would pass for nothing.
    GearIconRenderer::instance();
    MenuBackground::Unload();
    // The background is no longer current as soon as Unload returns, whereas the scene and the
    // icon renderer are checked only after a further frame.
    EXPECT_EQ(MenuBackground::current(), nullptr);
    engine::Engine::StepFrame();
    EXPECT_FALSE(GearIconRenderer::hasInstance()) << "the icon renderer goes with the background";
    EXPECT_FALSE(engine::SceneManager::GetSceneByName(c.scene).isLoaded());
    EXPECT_FALSE(MenuBackground::loadedSceneName());
  }
}

TEST_F(MenuBackgroundTest, ALoadedSceneIsKeptByASecondLoad) {
  ASSERT_TRUE(LoadAndSettle());
  MenuBackground* first = MenuBackground::current();
  ASSERT_TRUE(LoadAndSettle());
  // The same pointer means the second load resolved with the existing background instead of
  // building another.
  EXPECT_EQ(MenuBackground::current(), first);
}

TEST_F(MenuBackgroundTest, SavedTiersOutsideTheCarouselAreViewedAtItsEnds) {
  // 0 lies below the carousel and is viewed as 1, 12 lies above it and is viewed as 10, and 4
  // stays 4.
  for (const auto& [saved, viewed] : {std::pair{0, 1}, std::pair{12, 10}, std::pair{4, 4}}) {
    PlayerData().equipment.data.bikeTier = saved;
    PlayerData().equipment.data.storedEquippedBikeTier = saved;
    ASSERT_TRUE(LoadAndSettle());
    MenuBackground* background = MenuBackground::current();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->viewedBikeTier, viewed) << saved;
    EXPECT_EQ(background->shownSledCount(), 1) << saved;
    background->ShowAllBikes(true);
    background->ReturnToCurrentBike();
    // Returning has to apply the same limits as loading did, since it starts again from the saved
    // tier, which is still 0 or 12.
    EXPECT_EQ(background->viewedBikeTier, viewed) << saved;
    EXPECT_TRUE(background->showRider);
    // The others slide aside first.
    EXPECT_TRUE(engine::Engine::StepUntil([background] { return background->shownSledCount() == 1; }, 600)) << saved;
    EXPECT_TRUE(background->slot(viewed)->object->activeSelf()) << saved;
    // The next saved tier is read only by a fresh load; a background left in place would be kept.
    MenuBackground::Unload();
  }
}

// The carousel's other sleds: pushed 20 aside (right below the viewed tier, left above) and gone
// at once when hidden at once; shown again with the transition, they ease back into the row.
TEST_F(MenuBackgroundTest, SledsNotViewedStandAsideAndEaseBackIntoTheRow) {
  ASSERT_TRUE(LoadAndSettle());
  MenuBackground& b = *MenuBackground::current();
  // Tier 5 has neighbours on both sides, so both directions of stepping aside can be seen.
  b.JumpToBike(5, true);
  // Every sled reports itself loaded at once, so the waits below depend on the carousel and not on
  // loading.
  b.sledLoader = [](MenuSledSlot&, std::function<void()> done) { done(); };
  auto x = [&b](int32_t tier) { return b.slot(tier)->object->transform().localPosition().x; };
  b.ShowAllBikes(true);
  ASSERT_TRUE(engine::Engine::StepUntil([&b] { return !b.lockBikesUpdate; }, 60));
  engine::Engine::StepFrame();
  // The resting places in the row, against which the later positions are measured.
  const float row4 = x(4), row6 = x(6);
  b.HideNotViewedBikes(true);
  EXPECT_FLOAT_EQ(x(4), row4 + SledScrollList::kAside) << "below the viewed tier: to the right";
  EXPECT_FLOAT_EQ(x(6), row6 - SledScrollList::kAside) << "above: to the left";
  EXPECT_FALSE(b.slot(4)->object->activeSelf());
  EXPECT_TRUE(b.slot(5)->object->activeSelf());
  b.ShowAllBikes(false);
  ASSERT_TRUE(engine::Engine::StepUntil([&b] { return !b.lockBikesUpdate; }, 60));
  // A short step, to catch the sleds between their place aside and their place in the row.
  engine::Engine::StepFrame(0.1f);
  EXPECT_TRUE(b.slot(4)->object->activeSelf());
  EXPECT_GT(x(4), row4) << "still on its way back";
  EXPECT_LT(x(4), row4 + SledScrollList::kAside);
  // Six seconds in all, enough for the easing to come to rest within 0.001 of the row.
  for (int i = 0; i < 60; ++i) engine::Engine::StepFrame(0.1f);
  EXPECT_NEAR(x(4), row4, 1e-3f);
  EXPECT_NEAR(x(6), row6, 1e-3f);
}

TEST_F(MenuBackgroundTest, TheCameraDrawsNothingUntilTheLastCoveringScreenCloses) {
  ASSERT_TRUE(LoadAndSettle());
  MenuBackground& b = *MenuBackground::current();
  // Taken before anything covers the scene, so the test can ask for exactly this mask back at the
  // end.
  const int shown = b.mainCameraMask();
  b.SwitchSceneRenderVisibility(false, "ShopMenu");
  b.SwitchSceneRenderVisibility(false, "ProfilePopup");
  b.SwitchSceneRenderVisibility(false, "ShopMenu");  // registered once
  EXPECT_EQ(b.mainCameraMask(), MenuBackground::renderingNothingMask);
  // The shop covered twice but uncovers once. If the calls were counted instead of the names, its
  // second entry would still cover the scene at the end.
  b.SwitchSceneRenderVisibility(true, "ShopMenu");
  EXPECT_EQ(b.mainCameraMask(), MenuBackground::renderingNothingMask) << "one screen still covers";
  // A screen that never covered the scene must not take away another one's cover.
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
    // For tier 3 the callback is dropped, so only the time limit can end the wait.
    if (slot.tier != 3) done();
  };
  engine::LogCapture log;
  b.ShowAllBikes(false);
  // All ten are shown from the start; the lock, not their visibility, tells that loading goes on.
  EXPECT_EQ(b.shownSledCount(), 10);
  EXPECT_TRUE(b.lockBikesUpdate);
  engine::Engine::StepFrame(4.5);
  EXPECT_TRUE(b.lockBikesUpdate) << "still waiting before 5 s";
  // Half a second of the limit is left after the 4.5 s step, and ordinary frames run through it.
  engine::Engine::StepUntil([&b] { return !b.lockBikesUpdate; }, 120);
  EXPECT_FALSE(b.lockBikesUpdate);
  // The late sled is marked as loaded all the same, so one stuck tier does not block the carousel
  // for good.
  EXPECT_TRUE(b.slot(3)->loaded);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "tier 3 did not load within 5 s"));
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "tier 4 "));
}

TEST_F(MenuBackgroundTest, AllSledsLoadedUnlockTheCarouselAtOnce) {
  ASSERT_TRUE(LoadAndSettle());
  MenuBackground& b = *MenuBackground::current();
  b.ShowAllBikes(true);
  // The default loader is kept here, and a single frame is enough to release the lock.
  engine::Engine::StepFrame();
  EXPECT_FALSE(b.lockBikesUpdate);
}

float Intensity(const MenuBackground& b, RiderGearType type) {
  const engine::SkinnedMeshRenderer* mesh = b.riderGraphics.GetMeshRenderer(type);
  // -1 stands for a missing mesh or material. It differs from every intensity expected below, so a
  // missing part cannot pass as one at rest.
  return mesh && mesh->sharedMaterial() ? mesh->sharedMaterial()->GetFloat("_DiffuseIntensity") : -1;
}

TEST_F(MenuBackgroundTest, AGlowLightsItsGearTypeAndFadesBackToRest) {
  ASSERT_TRUE(LoadAndSettle());
  MenuBackground& b = *MenuBackground::current();
  struct Case {
    const char* name;
    RiderGearType played;
    std::vector<RiderGearType> lit;
  } cases[] = {
      {"gloves", RiderGearType::Gloves, {RiderGearType::Gloves}},
      {"jersey", RiderGearType::Jersey, {RiderGearType::Jersey}},
      {"set: all six", RiderGearType::Set, {std::begin(kBasicRiderGearTypes), std::end(kBasicRiderGearTypes)}},
      {"monosuit: none", RiderGearType::Monosuit, {}},
  };
  for (const Case& c : cases) {
    b.PlayRiderGlow(c.played);
    // There is a glow entry for each of the six types whatever was played, even for the monosuit
    // that lights none.
    ASSERT_EQ(b.riderPartGlows.size(), 6u) << c.name;
    // Each 0.2 s step shows the glow left before it: from the full 11 down to rest.
    for (float lit : {11.0f, 8.5f, 6.0f, 3.5f, 1.0f, 1.0f}) {
      // The glow falls by 2.5 a step, or 12.5 a second: 11, 8.5, 6, 3.5, 1. The last value is
      // expected twice, to show that it stops at rest and does not sink below it. Each case thus
      // leaves the rider at rest for the next.
      engine::Engine::StepFrame(0.2);
      for (RiderGearType t : kBasicRiderGearTypes) {
        const bool glowing = std::find(c.lit.begin(), c.lit.end(), t) != c.lit.end();
        EXPECT_NEAR(Intensity(b, t), glowing ? lit : b.diffuseIntensityNormal, 1e-4f)
            << c.name << " " << static_cast<int>(t) << " at " << lit;
      }
    }
  }
  b.PlayRiderGlow(RiderGearType::Set);
  // No frame is stepped after this, so clearing must write the materials itself and not wait for
  // the next update.
  b.ClearGlow();
  for (RiderGearType t : kBasicRiderGearTypes) EXPECT_FLOAT_EQ(Intensity(b, t), 1.0f) << "cleared at once";
}

// Steps until the promise settles; false when it never does.
bool Settle(const Tessolt::Promise<>& p) {
  // The flag is shared with the callback, which may still run after this function has given up
  // waiting and returned.
  auto settled = std::make_shared<bool>(false);
  p.Finally([settled] { *settled = true; });
  return engine::Engine::StepUntil([settled] { return *settled; }, 20);
}

TEST_F(MenuBackgroundTest, ThePreviewIsDressedAgainOnlyWhenTheSavedEquipmentChangedOrWhenForced) {
  ASSERT_TRUE(LoadAndSettle());
  MenuBackground& b = *MenuBackground::current();
  ASSERT_TRUE(b.visualEquipment.has_value());
  EXPECT_EQ(b.dressingCount(), 1) << "the first dressing is the initialisation's";
  auto& saved = PlayerData().equipment.data;
  // Differs from the saved tier whatever that is: 4 becomes 5, anything else becomes 4.
  const int32_t otherTier = saved.bikeTier == 4 ? 5 : 4;
  // The dressings are a running total, so the order of the steps matters. Each step changes the
  // saved data through the reference above, and UpdateEquipment finds the change by itself.
  struct Step {
    const char* name;
    std::function<void()> change;
    bool force;
    int dressings;
  } steps[] = {
      {"nothing changed", [] {}, false, 1},
      {"forced", [] {}, true, 2},
      {"another body", [&saved] { saved.rider.isMale = !saved.rider.isMale; }, false, 3},
      {"the same again", [] {}, false, 3},
      {"another tier", [&] { saved.bikeTier = saved.storedEquippedBikeTier = otherTier; }, false, 4},
  };
  for (const Step& s : steps) {
    s.change();
    ASSERT_TRUE(Settle(b.UpdateEquipment(s.force))) << s.name;
    EXPECT_EQ(b.dressingCount(), s.dressings) << s.name;
    EXPECT_EQ(b.visualEquipment->rider.isMale, saved.rider.isMale) << s.name;
  }
  EXPECT_EQ(b.viewedBikeTier, otherTier);
  // A changed preview rider stays in the preview, the saved one untouched.
  auto rider = saved.rider;
  // `rider` is a copy, so flipping it leaves the save alone. Only the call below brings it into
  // the preview.
  rider.isMale = !rider.isMale;
  ASSERT_TRUE(Settle(b.SetRiderEquipment(rider)));
  EXPECT_EQ(b.visualEquipment->rider.isMale, rider.isMale);
  EXPECT_NE(saved.rider.isMale, rider.isMale);
}

TEST_F(MenuBackgroundTest, DetailsPanelsShowWhileASledIsSelected) {
  ASSERT_TRUE(LoadAndSettle());
  MenuBackground& b = *MenuBackground::current();
  auto shownPanels = [&b] {
    int n = 0;
    for (int32_t tier = 1; tier <= 10; ++tier) {
      const MenuSledSlot* s = b.slot(tier);
      // A panel counts as shown when its text node is at height 0, and as hidden at any other
      // height.
      if (s && s->details && s->details->textNode->localPosition().y == 0) ++n;
    }
    return n;
  };
  EXPECT_EQ(shownPanels(), 0);
  b.ScrollToTier(3, true);
  EXPECT_TRUE(b.showBikesDetails);
  // Selecting one sled shows the panels of all ten tiers, not only that of the tier scrolled to.
  EXPECT_EQ(shownPanels(), 10);
  b.ReturnToCurrentBike();
  EXPECT_EQ(shownPanels(), 0);
}

}  // namespace
