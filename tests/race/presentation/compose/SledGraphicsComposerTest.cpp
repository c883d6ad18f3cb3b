// The sled composer end to end on the shipped content: the mesh cache, the loaders' failure
// rule, the order of compositions, the single-part path, levels of detail and the lights.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/Assets.h"
#include "core/Transform.h"
#include "engine/render/DeviceInfo.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "garage/BikeUpgradeManager.h"
#include "race/presentation/compose/ComposeAssets.h"
#include "race/presentation/compose/ComposeFixture.h"
#include "shared/TempDir.h"

namespace fs = std::filesystem;
using Type = SledGraphicsComposer::ComponentType;

namespace {

// Tests compose a whole sled through the helper below and then inspect the meshes, atlases and
// counters it leaves on the composer. Composing repeatedly on the one sled is what exercises its
// mesh cache.
class Composer : public ComposeFixture {
 protected:
  void SetUp() override {
    ComposeFixture::SetUp();
    sled = compose::BuildComposerSled("Sled");
    listener = sled;
  }
  // Runs one composition to its end and returns how many mesh loads it caused, so 0 means that
  // every mesh came from the cache. The atlas side is 64 pixels to keep the baking small.
  long Compose(const Equipment& e, int lod = 0, const BikePart* highlight = nullptr) {
    const long before = compose::composeAssetStats().meshLoads;
    EXPECT_TRUE(Settle(sled->Compose(listener, 64, false, lod, nullptr, e, highlight)));
    return compose::composeAssetStats().meshLoads - before;
  }
  // How many of the five cached slots have another mesh path on the second sled.
  long ChangedSlots(Equipment a, Equipment b) const {
    // The seat part appears twice because it supplies two meshes: index 0 is the seat and index 1
    // the snowguard.
    static constexpr std::pair<BikePartType, int> kSlots[] = {{BikePartType::Bar, 0},
                                                              {BikePartType::Seat, 0},
                                                              {BikePartType::Seat, 1},
                                                              {BikePartType::Hood, 0},
                                                              {BikePartType::Skis, 0}};
    auto path = [&](Equipment& e, BikePartType type, int index) {
      const BikePart* p = BikeTools::GetPart(e.currentBike(), type);
      return p->GetMeshPath(index, 0, compose::LookOf(e, *p).decal, sled->customBikeMeshes.get());
    };
    long changed = 0;
    // Each comparison adds 1 when the paths differ, so two tiers that share a seat mesh, for
    // example, do not count that slot.
    for (auto [type, index] : kSlots) changed += path(a, type, index) != path(b, type, index);
    return changed;
  }
  SledGraphicsComposer* sled = nullptr;
  engine::Handle<engine::Component> listener;
};

// Meshes are cached by path but atlases and the material are made anew each time. The first
// composition loads five meshes, the repeat none, and a change of tier only those slots whose path
// changed.
TEST_F(Composer, SecondCompositionOfTheSameSledLoadsNoMeshButBakesNewAtlases) {
  const Equipment e = SledOfTier(3);
  EXPECT_EQ(Compose(e), 5) << "handlebar, seat, snowguard, hood and skis";
  const auto firstAtlas = sled->diffuseAtlas();
  const auto firstMaterial = sled->runtimeMaterial;
  ASSERT_TRUE(firstAtlas);
  EXPECT_EQ(firstAtlas->width(), 64);
  EXPECT_EQ(firstAtlas->name, "bikeTexture");
  EXPECT_EQ(sled->normalAtlas()->format, engine::TextureFormat::RGB565);
  EXPECT_EQ(Compose(e), 0);
  EXPECT_NE(sled->diffuseAtlas(), firstAtlas);
  EXPECT_NE(sled->runtimeMaterial, firstMaterial);
  // The first atlas is still held here, so its pixels can be compared after the sled has moved on
  // to a new one.
  EXPECT_EQ(sled->diffuseAtlas()->pixels(), firstAtlas->pixels()) << "the same sled bakes the same atlas";
  EXPECT_EQ(Compose(SledOfTier(5)), ChangedSlots(SledOfTier(3), SledOfTier(5)));
}

// The comparison is by identity, not by content: the parts must point at the same material object,
// so that a property set on it reaches them all.
TEST_F(Composer, EveryAtlasPartSharesTheOneRuntimeMaterial) {
  Compose(SledOfTier(2));
  for (engine::MeshFilter* f : {sled->bar.Get(), sled->seatMesh0.Get(), sled->hood.Get(), sled->skiLeft.Get(),
                                sled->frontplate.Get(), sled->baseFrameLod0.Get()})
    EXPECT_EQ(f->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial(), sled->runtimeMaterial)
        << f->gameObject().name;
  EXPECT_NE(sled->trackMesh1Lod1->sharedMaterial(), sled->runtimeMaterial) << "the inner track keeps its own";
  EXPECT_EQ(sled->runtimeMaterial->GetColor("_RimColor"), sled->rimColorDefault);
}

// The sled is composed twice so that the second pass takes the skis from the cache, where mapping
// coordinates that were already mapped would shrink them again.
TEST_F(Composer, BothSkisAreMappedOnceFromTheLoadedMesh) {
  Compose(SledOfTier(4));
  Compose(SledOfTier(4));
  // The slot's position is its left edge and its scale the width, so a slot at 0.5 with width 0.25
  // would allow u from 0.5 to 0.75. The small tolerance covers rounding.
  const auto* rect = SledPartAtlasBuilder::instance()->subTexture(AtlasSlot::Skis);
  const auto& right = sled->skiRight->sharedMesh->uv(0);
  const auto& left = sled->skiLeft->sharedMesh->uv(0);
  ASSERT_FALSE(left.empty());
  // Equal coordinates show that neither ski went through the mapping more often than the other.
  EXPECT_EQ(left, right);
  EXPECT_NE(sled->skiLeft->sharedMesh, sled->skiRight->sharedMesh) << "each ski has its own copy";
  for (const auto& uv : left) {
    EXPECT_GE(uv.x, rect->localPosition().x - 1e-5f);
    EXPECT_LE(uv.x, rect->localPosition().x + rect->localScale().x + 1e-5f);
  }
}

// Mapping into the atlas must work on a copy. Written into the shared asset, it would bring the
// largest u down to the right edge of the hood's slot, and the next sled using the mesh would
// start from wrong coordinates.
TEST_F(Composer, LoadedMeshAssetsKeepTheirCoordinates) {
  Compose(SledOfTier(1));
  auto asset =
      engine::Assets::Find<engine::Mesh>("mesh:" + *DownloadableAssetManager::Locate("SledParts/hood_t1_mesh0_lod0"));
  ASSERT_TRUE(asset);
  float maxU = 0;
  for (const auto& uv : asset->uv(0)) maxU = std::max(maxU, uv.x);
  EXPECT_NEAR(maxU, 1.0f, 1e-5f) << "the asset's own unit square";
}

// Composing twice at the lower detail shows that lights do not pile up on their attach points. The
// final composition at detail 0 shows that the same sled can switch back and regain its normal
// atlas and detailed track.
TEST_F(Composer, LevelOfDetailOneHasNoNormalAtlasAndOneOfEachLight) {
  const Equipment e = SledOfTier(2);
  Compose(e, 1);
  Compose(e, 1);
  EXPECT_FALSE(sled->normalAtlas());
  EXPECT_FALSE(sled->baseFrameLod0->gameObject().activeSelf());
  EXPECT_TRUE(sled->baseFrameLod1->gameObject().activeSelf());
  // The ski object itself is moved under the transform of the chosen level, so its parent tells
  // which level is in use.
  EXPECT_EQ(&sled->skiLeft->transform().parent()->gameObject(), &sled->skiTransforms.leftLod1->gameObject());
  EXPECT_EQ(sled->brakeLightAttach->childCount(), 1) << "a sled composed again keeps one brake light";
  EXPECT_EQ(sled->headLightAttach->childCount(), 1);
  Compose(e, 0);
  EXPECT_TRUE(sled->normalAtlas());
  EXPECT_TRUE(sled->trackLod0->gameObject().activeSelf());
}

// Both compositions start before any frame is stepped, so the second overtakes the first. The
// overtaken one must still settle, or its caller would wait for ever, but it may not touch the
// sled.
TEST_F(Composer, OnlyTheLatestCompositionApplies) {
  int settled = 0;
  sled->Compose(listener, 64, false, 0, nullptr, SledOfTier(3)).Finally([&] { ++settled; });
  sled->Compose(listener, 64, false, 0, nullptr, SledOfTier(6)).Finally([&] { ++settled; });
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return settled == 2; }, 120)) << "both settle";
  EXPECT_EQ(sled->appliedCount, 1);
  EXPECT_EQ(sled->droppedCount, 1);
  const BikePart* hood6 = BikeTools::GetPart(SledOfTier(6).currentBike(), BikePartType::Hood);
  // The counters alone do not tell which composition won; the recorded hood hash shows that it was
  // tier 6.
  EXPECT_EQ(sled->loadedMeshHashes.at(Type::Hood),
            SledGraphicsComposer::PathHash(hood6->GetMeshPath(0, 0, nullptr, nullptr)));
}

// The tier 7 hood is shown on a tier 2 sled: the composer uses the highlighted part's mesh, while
// the equipment passed in keeps its own hood id.
TEST_F(Composer, AHighlightedPartLeavesTheCallersEquipmentAlone) {
  const Equipment e = SledOfTier(2);
  const BikePart* hood7 = BikeUpgrades().GetBikePartOfTypeAndTier(BikePartType::Hood, 7);
  ASSERT_NE(hood7, nullptr);
  // The id is copied as text, so a change made in place during the composition would show in the
  // comparison.
  const std::string before = *e.FindBike(2)->PartId(static_cast<int32_t>(BikePartType::Hood));
  Compose(e, 0, hood7);
  EXPECT_EQ(*e.FindBike(2)->PartId(static_cast<int32_t>(BikePartType::Hood)), before);
  EXPECT_EQ(sled->loadedMeshHashes.at(Type::Hood),
            SledGraphicsComposer::PathHash(hood7->GetMeshPath(0, 0, nullptr, nullptr)));
  EXPECT_FALSE(sled->diffuseAtlas()->mipChain()) << "previews bake without mips";
}

// The memory sizes stand on either side of the composer's limit for sweeping; the flag says
// whether a source texture is still registered after the composition.
struct MemoryCase {
  const char* name;
  int32_t systemMemoryMB;
  bool sourcesKept;
};

class DeviceMemory : public Composer, public ::testing::WithParamInterface<MemoryCase> {
 protected:
  // The override is global, so it must be cleared or later tests would run with this case's memory
  // size.
  void TearDown() override {
    engine::DeviceInfo::ClearOverride();
    Composer::TearDown();
  }
};

TEST_P(DeviceMemory, SmallDevicesUnloadUnusedAssetsAfterEachComposition) {
  // Starting from the current device keeps its other properties and changes the memory alone.
  engine::DeviceInfo info = engine::DeviceInfo::current();
  info.systemMemoryMB = GetParam().systemMemoryMB;
  engine::DeviceInfo::Override(info);
  Compose(SledOfTier(2));
  engine::Engine::StepFrame();  // the sweep runs at the end of a frame
  const auto path = DownloadableAssetManager::Locate("SledParts/track_diffuse");
  ASSERT_TRUE(path);
  EXPECT_EQ(engine::Assets::Has("texture:" + *path), GetParam().sourcesKept)
      << "the baked atlas's source textures are released, so only a sweep drops them";
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceMemory,
                         ::testing::Values(MemoryCase{"at_1023_mb", 1023, false}, MemoryCase{"at_4096_mb", 4096, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected load count also tells the test whether there is a mesh to inspect: with 0 the
// checks on the ecu object are skipped.
struct SinglePartCase {
  const char* name;
  BikePartType type;
  long meshLoads;
};

class SinglePart : public Composer, public ::testing::WithParamInterface<SinglePartCase> {};

// Highlighting one of these parts takes a separate path that leaves the rest of the sled out: the
// ecu costs one mesh load instead of five, the engine none, and neither counts as an applied
// composition or makes the shared material.
TEST_P(SinglePart, EcuAndEngineHighlightsComposeThePartAlone) {
  const BikePart* part = BikeUpgrades().GetBikePartOfTypeAndTier(GetParam().type, 2);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(Compose(SledOfTier(2), 0, part), GetParam().meshLoads);
  EXPECT_EQ(sled->appliedCount, 0) << "no atlas";
  EXPECT_FALSE(sled->runtimeMaterial);
  if (GetParam().meshLoads > 0) {
    EXPECT_TRUE(sled->ecu->gameObject().activeSelf());
    auto m = sled->ecu->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial();
    ASSERT_TRUE(m->GetTexture("_Diffuse"));
    EXPECT_EQ(m->GetTexture("_Diffuse")->name, "bikePartTexture");
    EXPECT_TRUE(sled->ecu->sharedMesh);
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, SinglePart,
                         ::testing::Values(SinglePartCase{"ecu", BikePartType::Ecu, 1},
                                           SinglePartCase{"engine", BikePartType::Engine, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A content folder holding only some of the sled part files.
class PartialContent : public Composer {
 protected:
  // Copies each shipped file whose name starts with the given text, so "bar_t3" brings that
  // handlebar's meshes at each level and "track" also brings "track_diffuse".
  void Copy(const std::string& stem) {
    fs::create_directories(dir.path() / "Bundles" / "SledParts");
    for (const auto& entry : fs::directory_iterator(Data() / "Bundles" / "SledParts"))
      if (entry.path().stem().string().rfind(stem, 0) == 0)
        fs::copy_file(entry.path(), dir.path() / "Bundles" / "SledParts" / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
  }
  void UseIt() { engine::Application::SetContentPath(dir.string()); }
  testkit::TempDir dir{"compose"};
};

// The failure of one mesh stops later arrivals from being applied, yet the atlas is still baked.
// Only meshes that reached the sled are recorded, which is what lets the next composition retry
// the others.
TEST_F(PartialContent, AFailedLoadKeepsWhatArrivedAndRecordsOnlyAppliedMeshes) {
  // Tier 3: handlebar, seat and snowguard are there; the hood file is broken (it fails the
  // loader on the first frame); the skis come only by their tier-1 fallback, frames later.
  for (const char* s : {"bar_t3", "seat_t3", "skis_t1", "baseframe", "track"}) Copy(s);
  const fs::path hood = dir.path() / "Bundles" / "SledParts" / "hood_t3_mesh0_lod0.gmesh";
  std::ofstream(hood) << "not a mesh";
  UseIt();
  const Equipment e = SledOfTier(3);
  // The counter covers attempts, so the broken hood and the late skis are included in the five.
  EXPECT_EQ(Compose(e), 5);
  std::set<Type> recorded;
  for (const auto& [type, hash] : sled->loadedMeshHashes) recorded.insert(type);
  EXPECT_EQ(recorded, (std::set<Type>{Type::Bar, Type::Seat, Type::Snowguard}));
  EXPECT_FALSE(sled->skiRight->sharedMesh) << "a mesh arriving after the failure never reached its filter";
  EXPECT_FALSE(sled->hood->sharedMesh);
  EXPECT_TRUE(sled->bar->sharedMesh);
  EXPECT_TRUE(sled->diffuseAtlas()) << "the composition still completes";

  // The broken file goes first, so it cannot remain beside the shipped one if their names differ.
  fs::remove(hood);
  Copy("hood_t3");
  Copy("skis_t3");
  // Three of the five slots were recorded, so only the hood and the skis are loaded again.
  EXPECT_EQ(Compose(e), 2) << "the next composition tries the missing slots again";
  EXPECT_TRUE(sled->skiRight->sharedMesh);
  EXPECT_TRUE(sled->hood->sharedMesh);
}

// The empty text gives the starting value 2166136261. For "a" the byte 0x61 is combined by
// exclusive or first and the result then multiplied by 16777619, keeping 32 bits; the other order
// would give a different number. Paths that differ only in the level of detail must hash apart, or
// a cached mesh of the wrong level would be kept.
TEST(ComposerPathHash, IsTheThirtyTwoBitFnvOfTheText) {
  EXPECT_EQ(SledGraphicsComposer::PathHash(""), 2166136261u);
  EXPECT_EQ(SledGraphicsComposer::PathHash("a"), 0xe40c292cu);
  EXPECT_NE(SledGraphicsComposer::PathHash("hood_t1_mesh0_lod0"), SledGraphicsComposer::PathHash("hood_t1_mesh0_lod1"));
}

}  // namespace
