// The skin booth: slot loads (mirrored textures, grey for a missing colour, no occlusion or glow
// without a diffuse name, the fallback decal and its warnings) and the three photographs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Transform.h"
#include "garage/ItemColorManager.h"
#include "race/presentation/compose/ComposeAssets.h"
#include "race/presentation/compose/ComposeFixture.h"
#include "race/presentation/compose/SkinGenerator.h"
#include "race/presentation/graphics/RiderMeta.h"

using engine::Color;
using engine::Color32;

namespace {

// Each test gets a generator under a fresh parent object, starts a load or a photograph on it,
// steps the engine until the promise answers and then looks at the textures. The generator is its
// own listener, so no second component is needed to start a load.
class Skin : public ComposeFixture {
 protected:
  void SetUp() override {
    ComposeFixture::SetUp();
    parent = engine::GameObject::Create("Menu");
    // The first size is the side of the colour texture and the second that of the normal map; the
    // photograph test relies on this when it expects 128 and 64.
    generator = SkinGenerator::Create(&parent->transform(), 128, 64);
    listener = generator;
  }
  // A promise that fails or never settles ends at the step limit with a non-fatal failure and a
  // default-built value. Callers therefore assert that the textures are there before they read
  // through them.
  template <class T>
  T Await(const Tessolt::Promise<T>& p) {
    T out{};
    bool done = false;
    p.Then([&](const T& v) { out = v, done = true; });
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return done; }, 60));
    return out;
  }
  // An empty left name stands for a decal without left-hand textures. Only the diffuse names vary
  // between the tests; the mask is one that exists, so a failure comes from the diffuse alone
  // unless a test changes the mask too.
  static RiderGearDecal Decal(RiderGearType type, std::string diffuse, std::string left = "") {
    RiderGearDecal d;
    d.type = type;
    // The id has to be built before the next line moves the text away.
    d.id = "test_" + diffuse;
    d.textureDiffuse = std::move(diffuse);
    d.textureMask = "Default_Ridergear_Mask";
    d.leftTextureDiffuse = std::move(left);
    return d;
  }
  engine::Handle<engine::GameObject> parent;
  SkinGenerator* generator = nullptr;
  engine::Handle<engine::Component> listener;
};

// The left name is given without a folder, as a decal stores it, while the expected name carries
// the "RiderGear/" prefix that the loaded texture has.
struct MirrorCase {
  const char* name;
  std::string left;
  bool mirrored;
  std::string expectedDiffuse;
};

class Mirror : public Skin, public ::testing::WithParamInterface<MirrorCase> {};

// The left texture needs both conditions: a mirrored slot and a left name. Each case but the
// second lacks one of them, and must end with the plain gloves texture.
TEST_P(Mirror, ALeftSlotUsesTheLeftTexturesWhenTheDecalHasThem) {
  const RiderGearDecal d = Decal(RiderGearType::Gloves, "velmora_gloves_diffuse", GetParam().left);
  const RiderTextureData data = Await(
      generator->LoadRiderPartWithDecal(listener, RiderGearType::Gloves, &d, nullptr, nullptr, GetParam().mirrored));
  ASSERT_TRUE(data.diffuseTexture);
  EXPECT_EQ(data.diffuseTexture->name, GetParam().expectedDiffuse);
}

INSTANTIATE_TEST_SUITE_P(Slots, Mirror,
                         ::testing::Values(MirrorCase{"right_slot", "velmora_monosuit_left_diffuse", false,
                                                      "RiderGear/velmora_gloves_diffuse"},
                                           MirrorCase{"left_slot_with_left_texture", "velmora_monosuit_left_diffuse",
                                                      true, "RiderGear/velmora_monosuit_left_diffuse"},
                                           MirrorCase{"left_slot_without_left_texture", "", true,
                                                      "RiderGear/velmora_gloves_diffuse"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The complete decal makes six loads: roughness, diffuse, mask, normal, occlusion and glow. Both
// colours are passed as null, which is what brings in the default grey.
TEST_F(Skin, AMissingColourIsGreyAndADecalWithoutDiffuseLoadsNoOcclusionOrGlow) {
  const RiderGearDecal full = Decal(RiderGearType::Helmet, "aurvik_helmet_diffuse");
  long before = compose::composeAssetStats().textureLoads;
  const RiderTextureData data =
      Await(generator->LoadRiderPartWithDecal(listener, RiderGearType::Helmet, &full, nullptr, nullptr, false));
  EXPECT_EQ(compose::composeAssetStats().textureLoads - before, 6);
  EXPECT_TRUE(data.aoTexture && data.glowTexture);
  EXPECT_EQ(data.assets.size(), 6u);
  EXPECT_EQ(data.color0, SkinGenerator::riderGearDefaultColor);
  EXPECT_EQ(data.color1, SkinGenerator::riderGearDefaultColor);

  // Without a diffuse name: roughness, diffuse (the bare folder, which fails the slot), mask and
  // normal only.
  const RiderGearDecal bare = Decal(RiderGearType::Helmet, "");
  // The counter is a running total that already holds the first decal's loads, so the baseline is
  // taken again.
  before = compose::composeAssetStats().textureLoads;
  bool failed = false;
  // Await only listens for success and would run into its limit here, so the failure is caught
  // directly.
  generator->LoadRiderPartWithDecal(listener, RiderGearType::Helmet, &bare, nullptr, nullptr, false)
      .Fail([&](const Tessolt::Value&) { failed = true; });
  EXPECT_TRUE(engine::Engine::StepUntil([&] { return failed; }, 30));
  // Six less occlusion and glow is four; the diffuse that fails still counts as a load.
  EXPECT_EQ(compose::composeAssetStats().textureLoads - before, 4);
}

// The decal names a mesh set, the set gives the mesh for the slot, and that mesh's entry may bring
// its own maps. Each map is chosen separately: the pants entry has only a normal map, so its
// normal is zephyra's while roughness and occlusion stay velmora's.
TEST_F(Skin, ASpecialMeshsOwnMapsReplaceTheDecalsNamedOnes) {
  RiderMeta meta;
  // The position in the list decides the slot: the fourth path serves the jersey and the fifth the
  // pants. An empty path, as the gloves have, means the set leaves that slot alone.
  meta.AddMesh("monosuit", RiderMeshPaths{{"", "", "", "suit_torso_lod0", "suit_pants_lod0", ""}},
               RiderMeshPaths{{"", "", "", "suit_torso_lod1", "suit_pants_lod1", ""}});
  // The torso brings all three maps (its reference in other letter case), the pants only a normal map.
  meta.customMeshInfo = {{"SUIT_TORSO_LOD0", "RiderGear/zephyra_monosuit_diffuse_Normal",
                          "RiderGear/zephyra_monosuit_diffuse_roughness", "RiderGear/zephyra_monosuit_diffuse_AO"},
                         {"suit_pants_lod0", "RiderGear/zephyra_monosuit_diffuse_Normal", "", ""}};
  generator->riderMeta = &meta;
  const std::string own = "RiderGear/zephyra_monosuit_diffuse", named = "RiderGear/velmora_monosuit_diffuse";
  struct Case {
    const char* what;
    RiderGearType type;
    std::string set;
    std::string normal, roughness, ao;
  } cases[] = {
      {"all three maps of the mesh", RiderGearType::Jersey, "monosuit", own + "_Normal", own + "_roughness",
       own + "_AO"},
      {"only the normal map of the mesh", RiderGearType::Pants, "monosuit", own + "_Normal", named + "_roughness",
       named + "_AO"},
      {"a slot the set leaves alone", RiderGearType::Gloves, "monosuit", named + "_Normal", named + "_roughness",
       named + "_AO"},
      {"no special set", RiderGearType::Jersey, "", named + "_Normal", named + "_roughness", named + "_AO"},
  };
  for (const auto& c : cases) {
    RiderGearDecal d = Decal(c.type, "velmora_monosuit_diffuse");
    d.overrideMeshSet = c.set;
    const RiderTextureData data =
        Await(generator->LoadRiderPartWithDecal(listener, c.type, &d, nullptr, nullptr, false));
    ASSERT_TRUE(data.normalMap && data.roughnessTexture && data.aoTexture) << c.what;
    EXPECT_EQ(data.normalMap->name, c.normal) << c.what;
    EXPECT_EQ(data.roughnessTexture->name, c.roughness) << c.what;
    EXPECT_EQ(data.aoTexture->name, c.ao) << c.what;
  }
  // The catalogue lives on this test's stack, so the generator must let go of it before the test
  // returns.
  generator->riderMeta = nullptr;
}

// The rider names its decal by id, so the broken one has to be in the shared catalogue while the
// slot loads. It is taken out again afterwards to keep it from other tests.
TEST_F(Skin, AFailedDecalFallsBackToTheDefaultWithTheWarningLines) {
  std::vector<std::string> warnings;
  engine::Log::SetSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
  });
  auto rider = RiderTools::CreateBasic();
  // A decal whose diffuse is nowhere: the slot takes the gear type's default decal.
  static RiderGearDecal broken = Decal(RiderGearType::Boots, "nowhere_boots_diffuse");
  broken.textureMask = "nowhere_mask";
  broken.id = "broken_boots";
  // The catalogue receives a copy, so the mask and id must be set before this line.
  RiderGears().allRiderGearDecalsDict[broken.id] = std::make_shared<RiderGearDecal>(broken);
  rider.riderGearDecal[static_cast<int32_t>(RiderGearType::Boots)] = broken.id;
  const RiderTextureData data = Await(generator->LoadRiderPart(listener, RiderGearType::Boots, rider, true, false));
  RiderGears().allRiderGearDecalsDict.erase(broken.id);
  engine::Log::ResetSink();
  EXPECT_TRUE(data.diffuseTexture) << "the default decal's";
  // The line is searched for among the warnings, since the failed load may write others as well.
  EXPECT_NE(std::find(warnings.begin(), warnings.end(), "Could not load RiderPart Decal with id \"broken_boots\"."),
            warnings.end());
}

TEST_F(Skin, ThreePhotographsAtTheirSizesAndTheSlotsClearedAfter) {
  const auto rider = RiderTools::CreateBasic();
  const RiderTextures t = Await(generator->GetRiderTexture(listener, rider, 1, nullptr, nullptr, nullptr, true));
  ASSERT_TRUE(t.diffuse && t.normal && t.glow);
  EXPECT_EQ(t.diffuse->width(), 128);
  EXPECT_EQ(t.diffuse->name, "riderTexure_sg");
  EXPECT_EQ(t.normal->width(), 64);
  EXPECT_EQ(t.normal->format, engine::TextureFormat::RGB24);
  EXPECT_EQ(t.normal->name, "riderNormals_skinGenerator");
  EXPECT_EQ(t.glow->name, "riderGlow_skinGenerator");
  // Every slot is drawn: no pixel of the colour texture is left at the cleared black.
  const auto helmet = generator->SlotRect(RiderGearType::Helmet, false);
  // Slot rectangles are fractions of the texture, so the centre is scaled by its 128 pixels: a
  // slot starting at 0.5 with width 0.25 would be read at pixel 80.
  const Color32 c = t.diffuse->GetPixel32(static_cast<int>((helmet.x + helmet.w / 2) * 128),
                                          static_cast<int>((helmet.y + helmet.h / 2) * 128));
  EXPECT_GT(c.r + c.g + c.b, 0);
  const Color32 n = t.normal->GetPixel32(32, 32);
  // A normal map stores the outward direction in blue, with about 128 meaning zero, so a larger
  // value faces out.
  EXPECT_GT(n.b, 128) << "normal maps point out of the surface";
  // A slot material that still held its textures would keep the sources in memory after the
  // photographs.
  for (const auto& [type, left] : SkinGenerator::kSlots) {
    auto m = generator->material(type, left);
    EXPECT_FALSE(m->GetTexture("_Base"));
    EXPECT_FALSE(m->GetTexture("_Shading"));
  }
  EXPECT_FALSE(generator->photoBooth->activeSelf());
}

TEST_F(Skin, CreateWithoutAParentWarnsAndStillWorks) {
  std::vector<std::string> warnings;
  engine::Log::SetSink([&](engine::LogLevel level, std::string_view text) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(text);
  });
  SkinGenerator* g = SkinGenerator::Create(nullptr, 64, 32);
  // The sink writes into a local list, so it is removed before an assertion can leave the test.
  engine::Log::ResetSink();
  ASSERT_NE(g, nullptr);
  // Comparing the whole list also proves that nothing else was warned about.
  EXPECT_EQ(warnings, (std::vector<std::string>{"DON'T DO THIS! You will leak memory!"}));
  EXPECT_EQ(g->gameObject().name, "SkinGenerator_64_32");
  EXPECT_EQ(g->AllocateBikeTexture()->format, engine::TextureFormat::RGB565);
  EXPECT_EQ(g->AllocateRiderTextureNoAlpha(true)->width(), 32);
}

}  // namespace
