// Rider gear icons: one hidden renderer with its cameras off; the camera and light per gear type;
// what the posed rider wears for a decal, a whole set and a mesh-paired piece; icons of the shipped
// gear come back as 16-bit textures named by the decal; the cache's keys, sizes and limit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/DeviceInfo.h"
#include "engine/render/QualityUtil.h"
#include "garage/GarageCatalogues.h"
#include "menuscene/GearIconRenderer.h"
#include "race/presentation/compose/ComposeFixture.h"
#include "race/presentation/compose/MeshSets.h"
#include "race/presentation/graphics/PlayerGraphics.h"

namespace {

using Rider = GearIconRenderer::Rider;

// Adds the cleanup that icon tests need to the compose fixture. The renderer is a single shared
// instance and the device override is global, so either would reach into the next test if left
// behind.
class GearIconRendererTest : public ComposeFixture {
 protected:
  // The instance is destroyed and a frame stepped while the base fixture's setup still stands; the
  // base TearDown comes last.
  void TearDown() override {
    GearIconRenderer::DestroyInstance();
    engine::Engine::StepFrame();
    engine::DeviceInfo::ClearOverride();
    ComposeFixture::TearDown();
  }
  // Replaces the whole device description: everything but the memory size takes its default value.
  // It holds until the next override or until TearDown clears it.
  static void Memory(int32_t mb) {
    engine::DeviceInfo info;
    info.systemMemoryMB = mb;
    engine::DeviceInfo::Override(info);
  }
  // Looks the id up in the gear catalogue; a missing decal is reported by its id.
  static const RiderGearDecal& Decal(const std::string& id) {
    const RiderGearDecal* d = RiderGears().GetRiderGearDecal(id);
    EXPECT_NE(d, nullptr) << id;
    return *d;
  }
};

// Must begin with hasInstance(), since the first instance() call creates the renderer and later
// calls return the same one. The renderer's object stays inactive, so its cameras and lights have
// no part in the normal scene.
TEST_F(GearIconRendererTest, OneHiddenRendererWithTheCameraAndLightOfEachGearType) {
  EXPECT_FALSE(GearIconRenderer::hasInstance());
  GearIconRenderer* r = GearIconRenderer::instance();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(GearIconRenderer::instance(), r);
  EXPECT_EQ(r->gameObject().name, "GearIconRenderer");
  EXPECT_FALSE(r->gameObject().activeSelf());
  ASSERT_NE(r->skinGenerator, nullptr);
  EXPECT_TRUE(r->skinGenerator->isIconRenderer);
  ASSERT_NE(r->riderEquipment, nullptr);
  EXPECT_FALSE(r->riderEquipment->gameObject().activeSelf());
  // The camera is given as a pointer to member, so the table can name the expected field of
  // whichever renderer is tested. A whole set overrides the type for the camera but not for the
  // light: a helmet asked for as a set uses setCamera and is still lit from the right.
  struct Case {
    RiderGearType type;
    bool monosuit, wholeSet;
    engine::Handle<engine::Camera> GearIconRenderer::*camera;
    bool right;
  } cases[] = {
      {RiderGearType::Helmet, false, false, &GearIconRenderer::helmetCamera, true},
      {RiderGearType::Goggles, false, false, &GearIconRenderer::gogglesCamera, true},
      {RiderGearType::Gloves, false, false, &GearIconRenderer::glovesCamera, false},
      {RiderGearType::Jersey, false, false, &GearIconRenderer::shirtCamera, false},
      {RiderGearType::Jersey, true, false, &GearIconRenderer::monosuitCamera, false},
      {RiderGearType::Pants, false, false, &GearIconRenderer::pantsCamera, false},
      {RiderGearType::Boots, false, false, &GearIconRenderer::bootsCamera, false},
      {RiderGearType::Helmet, false, true, &GearIconRenderer::setCamera, true},
      {RiderGearType::Jersey, true, true, &GearIconRenderer::setCamera, false},
  };
  for (const Case& c : cases) {
    // Packs the case into one number for the failure message. A jersey (3) that is a monosuit and
    // a whole set gives 3 * 4 + 2 + 1 = 15, and no two cases share a number.
    SCOPED_TRACE(static_cast<int>(c.type) * 4 + c.monosuit * 2 + c.wholeSet);
    ASSERT_TRUE(r->*c.camera);
    EXPECT_EQ(r->CameraFor(c.type, c.monosuit, c.wholeSet), (r->*c.camera).Get());
    EXPECT_FALSE((r->*c.camera)->enabled());
    EXPECT_EQ(GearIconRenderer::LitFromRight(c.type), c.right);
  }
  GearIconRenderer::DestroyInstance();
  // The instance counts as gone only once this frame has run after the destroy call.
  engine::Engine::StepFrame();
  EXPECT_FALSE(GearIconRenderer::hasInstance());
}

// Needs neither engine nor renderer: IconRider is a static function that works out what to wear
// from the decal, the saved rider, the gear tables and the mesh pairs passed in.
TEST(GearIconRiderTest, TheIconRiderWearsTheDecalItsSetOrItsPairedPieces) {
  const auto t = [](RiderGearType type) { return static_cast<int32_t>(type); };
  Rider saved;
  for (RiderGearType type : kBasicRiderGearTypes) {
    // Each saved colour carries its slot and its type number, such as "a3" for the first colour of
    // the jersey, so a colour that lands on the wrong piece is visible in the result.
    saved.riderGearColor0[t(type)] = "a" + std::to_string(t(type));
    saved.riderGearColor1[t(type)] = "b" + std::to_string(t(type));
  }
  RiderGearManager gears;
  auto add = [&](const char* id, RiderGearType type, const char* set) {
    auto d = std::make_shared<RiderGearDecal>();
    d->id = id;
    d->type = type;
    d->decalSetName = set;
    // Registered twice, by id and by set name. The set's list is what lets a request for the
    // gloves alone bring in the suit and the pants when the whole set is wanted.
    gears.allRiderGearDecalsDict[id] = d;
    gears.riderGearDecalBySetDict[set].push_back(d);
    return d;
  };
  const auto suit = add("suit", RiderGearType::Jersey, "suits");
  add("suit_pants", RiderGearType::Pants, "suits");
  const auto gloves = add("suit_gloves", RiderGearType::Gloves, "suits");
  const auto lone = add("lone_helmet", RiderGearType::Helmet, "lone");
  MeshPairHandler pairs;
  // Within "suits", jersey and pants form a pair that changes mesh together, while the gloves
  // belong to no pair.
  pairs.AddGearPair("suits", {{{{RiderGearType::Jersey, RiderGearType::Pants}}}});
  using Map = std::map<int32_t, std::string>;
  // The maps are keyed by gear type number. A piece worn only because of its pair appears among
  // the decals but has no colour entry, whereas in a whole set every piece has its saved colours.
  struct Case {
    const char* name;
    const RiderGearDecal* decal;
    bool wholeSet;
    Map decals, color0, color1;
  } cases[] = {
      {"a lone decal in its saved colours", lone.get(), false, {{0, "lone_helmet"}}, {{0, "a0"}}, {{0, "b0"}}},
      // The pants change mesh with the suit; only the asked piece takes the saved colours.
      {"a paired piece", suit.get(), false, {{3, "suit"}, {4, "suit_pants"}}, {{3, "a3"}}, {{3, "b3"}}},
      {"a piece outside every pair", gloves.get(), false, {{2, "suit_gloves"}}, {{2, "a2"}}, {{2, "b2"}}},
      {"the whole set",
       gloves.get(),
       true,
       {{2, "suit_gloves"}, {3, "suit"}, {4, "suit_pants"}},
       {{2, "a2"}, {3, "a3"}, {4, "a4"}},
       {{2, "b2"}, {3, "b3"}, {4, "b4"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rider rider = GearIconRenderer::IconRider(*c.decal, c.wholeSet, saved, gears, &pairs);
    // Copied into ordered maps, so the comparison does not depend on the rider's own container.
    // Entire maps are compared, which makes an extra piece fail as surely as a missing one.
    EXPECT_EQ(Map(rider.riderGearDecal.begin(), rider.riderGearDecal.end()), c.decals);
    EXPECT_EQ(Map(rider.riderGearColor0.begin(), rider.riderGearColor0.end()), c.color0);
    EXPECT_EQ(Map(rider.riderGearColor1.begin(), rider.riderGearColor1.end()), c.color1);
  }
  // Without a pair table a single piece is worn alone.
  EXPECT_EQ(GearIconRenderer::IconRider(*suit, false, saved, gears, nullptr).riderGearDecal.size(), 1u);
}

// Renders two icons, one single piece and one whole set, and checks size, format and naming, then
// the state the renderer is left in. The second request differs in both width and height, so
// swapped sides would show.
TEST_F(GearIconRendererTest, IconsOfTheShippedGearAre16BitTexturesNamedByTheDecal) {
  GearIconRenderer* r = GearIconRenderer::instance();
  ASSERT_NE(r->meshPairs, nullptr);
  engine::Handle<engine::Component> listener(r);
  engine::TextureRef helmet, suit;
  r->RenderIcon(listener, Decal("aurvik_helmet_decal"), 92, 92, false).Then([&](engine::TextureRef t) { helmet = t; });
  r->RenderIcon(listener, Decal("zephyra_monosuit_decal"), 64, 48, true).Then([&](engine::TextureRef t) { suit = t; });
  // Both requests are made before any frame runs and are waited for together, so the renderer has
  // to keep their results apart.
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return helmet && suit; }, 600));
  EXPECT_EQ(helmet->name, "texture_aurvik_helmet_decal");
  EXPECT_EQ(suit->name, "texture_zephyra_monosuit_decal");
  EXPECT_EQ(helmet->width(), 92);
  EXPECT_EQ(suit->width(), 64);
  EXPECT_EQ(suit->height(), 48);
  EXPECT_EQ(helmet->format, engine::TextureFormat::RGBA4444);
  EXPECT_EQ(helmet->wrapMode, engine::TextureWrapMode::Clamp);
  EXPECT_EQ(helmet->filterMode, engine::FilterMode::Bilinear);
  EXPECT_FALSE(helmet->mipChain());
  // Every channel of every pixel on one of the sixteen levels.
  bool quantised = true;
  // A 4-bit channel has levels 0 to 15, and widened to 8 bits level n becomes n * 17, with 15 * 17
  // = 255. A value that is no multiple of 17 has not been reduced to 16 bits.
  for (const engine::Color32& p : helmet->pixels())
    quantised = quantised && p.r % 17 == 0 && p.g % 17 == 0 && p.b % 17 == 0 && p.a % 17 == 0;
  EXPECT_TRUE(quantised);
  // The last picture was the whole set's: the set camera, lit from the left; the copies are gone.
  EXPECT_TRUE(r->leftLight->activeSelf());
  EXPECT_FALSE(r->rightLight->activeSelf());
  EXPECT_FALSE(r->setCamera->enabled());
  EXPECT_EQ(r->gameObject().transform().position(), GearIconRenderer::kRenderPosition);
  // The copies are counted only after another frame, so that those already marked for destruction
  // have left the list of children.
  engine::Engine::StepFrame();
  int copies = 0;
  for (engine::Transform* child : r->gameObject().transform().children())
    if (child->gameObject().name == "RiderModelCopy") ++copies;
  EXPECT_EQ(copies, 0);
}

// The posed copy stays until its gear's meshes are on: a picture taken at once would show a
// monosuit on the jersey's mesh.
TEST_F(GearIconRendererTest, ThePictureWaitsForTheCopysMeshes) {
  // The rider mesh catalogue, so the copies swap their meshes.
  auto looks = PlayerLooks::Load(Data() / "Player");
  // Registered before instance() is called, as the renderer takes its mesh catalogue when it is
  // created; the riderMeta check below confirms that it did. The lambda holds looks by value and
  // keeps it alive.
  engine::Resources::RegisterData<PlayerLooks>("Player/PlayerLooks", [looks] { return looks; });
  GearIconRenderer* r = GearIconRenderer::instance();
  ASSERT_NE(r->riderMeta, nullptr);
  engine::Handle<engine::Component> listener(r);
  engine::TextureRef suit;
  r->RenderIcon(listener, Decal("zephyra_monosuit_decal"), 32, 32, false).Then([&](engine::TextureRef t) { suit = t; });
  bool copyWaited = false;
  // The condition also observes: each time it is asked, it notes whether a living copy stands
  // under the renderer while the icon is still missing. A copy made and photographed within one
  // call would never be seen here.
  ASSERT_TRUE(engine::Engine::StepUntil(
      [&] {
        for (engine::Transform* child : r->gameObject().transform().children())
          if (child->gameObject().name == "RiderModelCopy" && !child->gameObject().IsDestroyed() && !suit)
            copyWaited = true;
        return suit != nullptr;
      },
      600));
  EXPECT_TRUE(copyWaited);
  // Takes the catalogue back out, so later tests find the resources as they were before this one.
  engine::Resources::Unregister("Player/PlayerLooks");
}

TEST_F(GearIconRendererTest, TheCacheKeysSizesAndLimitFollowTheDevice) {
  // Memory, the side of a 185 icon, the cache's limit.
  struct SizeCase {
    // 138 and 92 are three quarters and half of 185 with the fraction dropped. Side and limit
    // change at different memory sizes: 500 and 1000 MB share the side 92 but hold 4 and 8 icons,
    // while 4000 and 8000 share 185 but hold 32 and 64.
    int32_t memory, side, limit;
  } sizes[] = {{4000, 185, 32}, {3000, 138, 16}, {1000, 92, 8}, {8000, 185, 64}, {500, 92, 4}};
  for (const SizeCase& c : sizes) {
    Memory(c.memory);
    EXPECT_EQ(RiderGearIconCacheManager::ScaledSize(RiderGearIconCacheManager::kIconSize), c.side) << c.memory;
    EXPECT_EQ(QualityUtil::garageDecalPreviewCachingMax(), c.limit) << c.memory;
  }
  const RiderGearDecal& helmet = Decal("aurvik_helmet_decal");
  EXPECT_EQ(RiderGearIconCacheManager::Key(helmet, false), "aurvik_helmet_decal");
  // The suffix keeps the icon of a whole set from replacing that of the single piece with the same
  // decal id.
  EXPECT_EQ(RiderGearIconCacheManager::Key(helmet, true), "aurvik_helmet_decal_set");

  // 17 icons on a 3000 MB device (limit 16) empty the cache; 16 stay.
  Memory(3000);
  // The two sides of the limit: exactly 16 icons are kept, while one more drops all 17 and not
  // just the surplus one.
  struct LimitCase {
    int held;
    int after;
  } limits[] = {{16, 16}, {17, 0}};
  for (const LimitCase& c : limits) {
    auto cache = std::make_shared<RiderGearIconCacheManager>();
    // Filled directly with 1x1 textures, as ReleaseMemory is judged here by the number of entries
    // alone.
    for (int i = 0; i < c.held; ++i)
      cache->gearIcons["icon" + std::to_string(i)] = std::make_shared<engine::Texture2D>(1, 1);
    cache->ReleaseMemory();
    EXPECT_EQ(cache->GetIconsCachingNumber(), c.after) << c.held;
  }
}

TEST_F(GearIconRendererTest, TheCacheKeepsASetsAndASingleIconApartAtTheScaledSize) {
  // Set before the requests, because the cache scales the wanted size by the device: 185 asked for
  // comes back as 138.
  Memory(3000);
  auto cache = std::make_shared<RiderGearIconCacheManager>();
  const RiderGearDecal& helmet = Decal("aurvik_helmet_decal");
  // The lookup returns a found flag with the texture, and a miss gives false with a null texture.
  // It does not start a render.
  EXPECT_FALSE(cache->TryToGetIcon("aurvik_helmet_decal").first);
  EXPECT_EQ(cache->TryToGetIcon("aurvik_helmet_decal").second, nullptr);
  // Left empty on purpose, unlike in the renderer tests: the cache delivers its icons without a
  // listener too.
  engine::Handle<engine::Component> listener;
  engine::TextureRef single, set;
  cache->RenderIcon(listener, helmet, 185, 185, false).Then([&](engine::TextureRef t) { single = t; });
  cache->RenderIcon(listener, helmet, 185, 185, true).Then([&](engine::TextureRef t) { set = t; });
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return single && set; }, 600));
  EXPECT_NE(single, set);
  EXPECT_EQ(single->width(), 138);
  // The cached entry is the very texture that was handed out, not a second copy of it.
  EXPECT_EQ(cache->TryToGetIcon("aurvik_helmet_decal").second, single);
  EXPECT_EQ(cache->TryToGetIcon("aurvik_helmet_decal_set").second, set);
  EXPECT_EQ(cache->GetIconsCachingNumber(), 2);
  // Empties the cache's own table; single and set are still held by this test and stay valid.
  cache->ResetIcons();
  EXPECT_FALSE(cache->TryToGetIcon("aurvik_helmet_decal").first);
}

}  // namespace
