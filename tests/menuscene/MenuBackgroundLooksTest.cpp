// The background with the game's looks registered: the carousel's sleds are the race's sled
// model composed at the menus' level and size, the rider wears the booth's photographs on its
// own gear meshes, and the details panels tell owned, equipped and locked sleds apart.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Resources.h"
#include "engine/render/DeviceInfo.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "garage/mods/ModTypes.h"
#include "race/participant/RagdollTemplate.h"
#include "race/presentation/compose/BikeDetails.h"
#include "race/presentation/compose/ComposeFixture.h"
#include "race/presentation/compose/SkinGenerator.h"
#include "shared/TempDir.h"
#include "menuscene/MenuBackground.h"
#include "menuscene/MenuSledGraphics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Equipment.h"

namespace {

class MenuBackgroundLooksTest : public ComposeFixture {
 protected:
  void SetUp() override {
    ComposeFixture::SetUp();
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.path().string());
    RegisterRagdollTemplates(Data() / "Player");
    // The saved sleds a first start leaves: a common one of every tier.
    auto& e = PlayerData().equipment.data;
    // Both tier fields get the same value, so tier 1 is the equipped sled and the one viewed after
    // loading; the tests below count on that when they read slot(1).
    e.bikeTier = e.storedEquippedBikeTier = 1;
    for (int tier = 1; tier <= 10; ++tier) e.bikes[tier] = BikeTools::CreateBasic(tier);
  }
  void TearDown() override {
    // Unloading needs a frame to finish, so it is stepped while the temporary data path and the
    // registered looks are still in place.
    MenuBackground::Unload();
    engine::Engine::StepFrame();
    engine::DeviceInfo::ClearOverride();
    engine::Application::SetPersistentDataPath(saved_);
    ComposeFixture::TearDown();
    // The next tests run without the looks.
    engine::Resources::Clear();
  }
  // Copies the current device info, so that only the memory differs from the machine's own. Call
  // it before loading the background, whose sled texture size follows from it.
  static void SetMemory(int mb) {
    engine::DeviceInfo info = engine::DeviceInfo::current();
    info.systemMemoryMB = mb;
    engine::DeviceInfo::Override(info);
  }
  static MenuBackground* LoadAndSettle() {
    if (!Settle(MenuBackground::Load(), 300)) return nullptr;
    return MenuBackground::current();
  }
  // Null for a missing slot, an empty one and an object without the graphics alike, so one null
  // check in a test covers all three.
  static MenuSledGraphics* Sled(const MenuBackground& b, int tier) {
    const MenuSledSlot* s = b.slot(tier);
    return s && s->object ? s->object->GetComponent<MenuSledGraphics>() : nullptr;
  }

  std::string saved_;
  testkit::TempDir dir_;
};

TEST_F(MenuBackgroundLooksTest, TheViewedSledAndTheRiderWearTheSavedEquipment) {
  ASSERT_TRUE(MenuSledGraphics::Available());
  SetMemory(4000);
  MenuBackground* b = LoadAndSettle();
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->skinGenerator, nullptr);
  EXPECT_EQ(b->skinGenerator->bikeResolution, 1024);

  MenuSledGraphics* sled = Sled(*b, 1);
  ASSERT_NE(sled, nullptr);
  EXPECT_EQ(sled->composedLod(), 0) << "the menus' full meshes";
  EXPECT_EQ(sled->composedResolution(), 1024);
  EXPECT_GT(sled->triangles(), 0);
  // Tier 1 is equipped, so the background's selected graphics must be the very object held by slot
  // 1, not a second composition.
  EXPECT_EQ(b->selectedSnowmobileGraphics(), sled->graphics());
  EXPECT_TRUE(b->slot(1)->loaded);

  // The rider's own gear meshes, textured by the booth into the background's three textures.
  ASSERT_NE(b->riderTexture, nullptr);
  EXPECT_EQ(b->riderTexture->name, "riderTexture_menuBg");
  EXPECT_EQ(b->riderTextureGlow->width() * 2, b->riderTexture->width());
  for (RiderGearType t : kBasicRiderGearTypes) {
    const engine::SkinnedMeshRenderer* mesh = b->riderGraphics.GetMeshRenderer(t);
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(mesh->sharedMesh, nullptr) << static_cast<int>(t);
    ASSERT_NE(mesh->sharedMaterial(), nullptr);
    // Compared by pointer: all the gear types share the one booth texture rather than owning
    // copies of it.
    EXPECT_EQ(mesh->sharedMaterial()->GetTexture("_Diffuse"), b->riderTexture) << static_cast<int>(t);
  }

  // Drawing the race's model instead recomposes the viewed sled at level 1.
  b->SetForceInGameBike(true);
  // Recomposing takes some frames and happens inside the same component, so the pointer taken
  // before the switch can still be polled.
  ASSERT_TRUE(engine::Engine::StepUntil([sled] { return sled->composedLod() == 1; }, 30));
  EXPECT_EQ(b->lod(), 1);
}

TEST_F(MenuBackgroundLooksTest, TheCarouselsSledsAreSmallOnMemorySavingDevices) {
  struct Case {
    int memory, size;
  } cases[] = {{4000, 1024}, {2000, 256}};
  for (const Case& c : cases) {
    SetMemory(c.memory);
    MenuBackground* b = LoadAndSettle();
    ASSERT_NE(b, nullptr) << c.memory;
    b->ShowAllBikes(true);
    // The lock holds while the other sleds load; read earlier, their size and triangles could
    // still be missing.
    ASSERT_TRUE(engine::Engine::StepUntil([b] { return !b->lockBikesUpdate; }, 600)) << c.memory;
    for (int tier = 2; tier <= 10; ++tier) {
      MenuSledGraphics* sled = Sled(*b, tier);
      ASSERT_NE(sled, nullptr) << c.memory << " tier " << tier;
      EXPECT_EQ(sled->composedResolution(), c.size) << c.memory << " tier " << tier;
      EXPECT_EQ(sled->composedLod(), 0);
      EXPECT_GT(sled->triangles(), 0) << c.memory << " tier " << tier;
    }
    // A second Load keeps a background that is already loaded, so without this the 2000 MB case
    // would look at the 1024 sleds of the first one.
    ASSERT_TRUE(Settle(MenuBackground::Unload()));
  }
}

TEST_F(MenuBackgroundLooksTest, DetailsAndRollCagesFollowTheSavedEquipment) {
  PlayerData().equipment.data.mods.frameMod = static_cast<int32_t>(ModKinds::FrameMod::RollCage);
  MenuBackground* b = LoadAndSettle();
  ASSERT_NE(b, nullptr);
  const MenuSledSlot* equipped = b->slot(1);
  // SetUp stored a basic sled for tier 7 as well, so a stored sled alone does not make a tier
  // count as owned.
  const MenuSledSlot* locked = b->slot(7);
  ASSERT_TRUE(equipped && equipped->details && locked && locked->details);
  EXPECT_EQ(equipped->details->previousState, BikeDetails::State::Equipped);
  EXPECT_EQ(locked->details->previousState, BikeDetails::State::Locked);

  b->ShowAllBikes(true);
  ASSERT_TRUE(engine::Engine::StepUntil([b] { return !b->lockBikesUpdate; }, 600));
  for (int tier = 2; tier <= 10; ++tier) {
    ASSERT_NE(Sled(*b, tier), nullptr) << tier;
    EXPECT_TRUE(Sled(*b, tier)->rollCageShown()) << tier;
  }
  // A copy: the saved equipment keeps its roll cage, so the cages can vanish only if the visuals
  // follow the argument and not the save.
  MenuSledGraphics::Equipment without = PlayerData().equipment.data;
  without.mods.frameMod = static_cast<int32_t>(ModKinds::FrameMod::XlNitroTank);
  b->UpdateAllSledModVisuals(without);
  for (int tier = 2; tier <= 10; ++tier) EXPECT_FALSE(Sled(*b, tier)->rollCageShown()) << tier;

  b->RemoveAllOtherBikes(3);
  // The removed sleds' objects read as null after this frame, while their slots stay. Even the
  // equipped tier 1 goes; only the tier passed in is kept.
  engine::Engine::StepFrame();
  EXPECT_NE(Sled(*b, 3), nullptr);
  for (int tier : {1, 2, 10}) EXPECT_EQ(b->slot(tier)->object.Get(), nullptr) << tier;
  // SetUp resets tiers and sleds but not the mods, so the frame mod is put back here.
  PlayerData().equipment.data.mods.frameMod = 0;
}

}  // namespace
