// The race core and the menus reach the menu background through the records start-up fills:
// the race's way back loads it, a covering screen stops its camera.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/ServiceWiring.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "engine/EngineServices.h"
#include "foundation/FoundationServices.h"
#include "garage/GarageServices.h"
#include "level/LevelServices.h"
#include "net/NetServices.h"
#include "physics/PhysicsServices.h"
#include "platform/PlatformServices.h"
#include "race/RaceServices.h"
#include "userdata/UserDataServices.h"
#include "shared/FreshGarage.h"
#include "shared/FreshUserData.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"
#include "ui/UIServices.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderHelpers.h"
#include "menuscene/GarageCameras.h"
#include "menuscene/MenuBackground.h"
#include "menuscene/MenuSledGraphics.h"
#include "app/RaceResources.h"
#include "engine/Graphics.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "garage/GarageContent.h"
#include "race/presentation/compose/SledPartAtlasBuilder.h"

namespace {

class MenuBackgroundWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.path().string());
    engine::Engine::Reset();
    // The carousel builds its sleds from the catalogues and the saved equipment: an earlier
    // suite's are not this test's. (The game's resources, which an earlier start may have
    // registered, stretch the load over more frames: the tests wait up to 600.)
    glimra::testkit::FreshGarage();
    glimra::testkit::FreshUserData();
    glimra::app::WireServices();
  }
  void TearDown() override {
    MenuBackground::Unload();
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath(saved_);
  }

  // Fresh records, wired by the test and put back after it.
  ServicesScope<engine::EngineServices> engine_;
  ServicesScope<platform::PlatformServices> platform_;
  ServicesScope<PhysicsServices> physics_;
  ServicesScope<ZarnothUtils::FoundationServices> foundation_;
  ServicesScope<ZarnNet::NetServices> net_;
  ServicesScope<LevelServices> level_;
  ServicesScope<UserDataServices> userData_;
  ServicesScope<GarageServices> garage_;
  ServicesScope<RaceServices> race_;
  ServicesScope<UIServices> ui_;
  testkit::TempDir dir_;
  std::string saved_;
};

TEST_F(MenuBackgroundWiring, TheRaceLoadsAndUnloadsTheBackgroundAndTheMenusCoverIt) {
  const RaceServices& race = RaceServices::Get();
  ASSERT_TRUE(race.loadMenuBackground && race.unloadMenuBackground && race.menuBackgroundLoaded);
  EXPECT_FALSE(race.menuBackgroundLoaded());
  bool loaded = false;
  race.loadMenuBackground().Done([&loaded] { loaded = true; });
  ASSERT_TRUE(engine::Engine::StepUntil([&loaded] { return loaded; }, 600));
  EXPECT_TRUE(race.menuBackgroundLoaded());
  MenuBackground& background = *MenuBackground::current();

  UIServices::Get().switchSceneRenderVisibility("ShopMenu", false);
  EXPECT_EQ(background.mainCameraMask(), MenuBackground::renderingNothingMask);
  UIServices::Get().switchSceneRenderVisibility("ShopMenu", true);
  EXPECT_EQ(background.mainCameraMask(), background.renderingMask);

  race.returnToCurrentBike();
  EXPECT_TRUE(background.showRider);
  EXPECT_EQ(background.shopCameraManager->targetViewName(), "bikeAndRider");
  race.unloadMenuBackground();
  EXPECT_FALSE(race.menuBackgroundLoaded());
}

TEST_F(MenuBackgroundWiring, BillboardsTurnTowardsTheGaragesMainCamera) {
  const auto& camera = engine::EngineServices::Get().menuBackgroundCamera;
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera(), nullptr) << "no background, no camera";
  bool loaded = false;
  RaceServices::Get().loadMenuBackground().Done([&loaded] { loaded = true; });
  ASSERT_TRUE(engine::Engine::StepUntil([&loaded] { return loaded; }, 600));
  engine::Camera* main = MenuBackground::current()->shopCameraManager->mainCamera.Get();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(camera(), main);
  auto sign = engine::GameObject::Create("Sign");
  auto* billboard = sign->AddComponent<SimpleBillboard>();
  engine::Engine::StepFrame();
  EXPECT_EQ(billboard->camera, main);
}

// With the game's resources, the background the race loads shows the race's sled model and a
// rider dressed by the skin booth.
class MenuBackgroundLooksWiring : public MenuBackgroundWiring {
 protected:
  void SetUp() override {
    MenuBackgroundWiring::SetUp();
    savedContent_ = engine::Application::ContentPath();
    const std::filesystem::path data = GLIMRA_SOURCE_DATA_DIR;
    static const bool loaded = GarageContent::Load(GarageContent::ReadFolder(data.string())).empty();
    ASSERT_TRUE(loaded);
    engine::Application::SetContentPath(data.string());
    glimra::app::RegisterRaceResources(data);
    graphics_ = engine::Graphics::CreateHeadless(32, 32);
    ASSERT_NE(graphics_, nullptr);
  }
  void TearDown() override {
    MenuBackgroundWiring::TearDown();
    SledPartAtlasBuilder::Destroy();
    graphics_.reset();
    // The game's content would make a later suite's background load the whole scene.
    engine::Application::SetContentPath(savedContent_);
  }
  std::unique_ptr<engine::Graphics> graphics_;
  std::string savedContent_;
};

TEST_F(MenuBackgroundLooksWiring, TheLoadedBackgroundShowsTheComposedSledAndTheDressedRider) {
  bool loaded = false;
  RaceServices::Get().loadMenuBackground().Done([&loaded] { loaded = true; });
  ASSERT_TRUE(engine::Engine::StepUntil([&loaded] { return loaded; }, 300));
  MenuBackground& background = *MenuBackground::current();
  const MenuSledSlot* viewed = background.slot(background.viewedBikeTier);
  ASSERT_NE(viewed, nullptr);
  const auto* sled = viewed->object->GetComponent<MenuSledGraphics>();
  ASSERT_NE(sled, nullptr) << "the game's carousel draws the race's sled model";
  EXPECT_GT(sled->triangles(), 0);
  EXPECT_EQ(sled->composedLod(), 0);
  const engine::SkinnedMeshRenderer* helmet = background.riderGraphics.GetMeshRenderer(RiderGearType::Helmet);
  ASSERT_TRUE(helmet && helmet->sharedMesh && helmet->sharedMaterial());
  ASSERT_NE(background.riderTexture, nullptr);
  EXPECT_EQ(helmet->sharedMaterial()->GetTexture("_Diffuse"), background.riderTexture);
}

}  // namespace
