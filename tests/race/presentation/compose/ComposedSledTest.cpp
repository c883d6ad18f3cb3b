// The composer's look on a race sled: it lands over later frames without holding anything up,
// every part then draws with the baked atlas, the glows take that material, and composing again
// replaces the look without piling up parts.
#include <gtest/gtest.h>

#include <set>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/MeshFile.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "level/effects/EffectTextureLoader.h"
#include "level/effects/LevelEffects.h"
#include "race/presentation/compose/ComposeAssets.h"
#include "race/presentation/graphics/ComposedSled.h"
#include "race/presentation/compose/ComposeFixture.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Settings.h"

namespace {

// Composes looks onto a race sled built from the shipped template and checks what the sled then
// draws. SetUp builds the sled under a holder object, wraps it in a ComposedSled and links the
// two. A test calls Compose, which returns a promise, and lets Settle step frames until that
// promise ends; meshes, atlases and materials are read only after that. Most tests compose several
// times on the same sled, because leftovers of an earlier look are what they guard against. The
// level effects, the performance setting and the level of detail are varied in turn.
class ComposedSledTest : public ComposeFixture {
 protected:
  void SetUp() override {
    // The base comes first: it loads the garage tables, sets the content path and creates the
    // graphics that the sled is built with.
    ComposeFixture::SetUp();
    tmpl_ = SledGraphicsTemplate::Load(Data() / "Player" / "SledGraphics.json");
    holder_ = engine::GameObject::Create("Player").Get();
    sled_ = BuildSledGraphics(tmpl_, &holder_->transform());
    composed_ = std::make_unique<ComposedSled>(tmpl_, sled_);
    // The sled gets a plain pointer while composed_ keeps ownership, so the sled's graphics must
    // not use the composer once composed_ is gone.
    sled_.graphics->composer = composed_.get();
  }

  // Counts everything below t but not t itself: a single child that has two children of its own
  // gives 3.
  static int Descendants(engine::Transform* t) {
    int n = 0;
    for (engine::Transform* c : t->children()) n += 1 + Descendants(c);
    return n;
  }

  SledGraphicsTemplate tmpl_;
  engine::GameObject* holder_ = nullptr;
  BuiltSled sled_;
  // Declared last, so it is destroyed before the template and the built sled it was created from.
  std::unique_ptr<ComposedSled> composed_;
};

TEST_F(ComposedSledTest, TheLookLandsLaterAndEveryPartDrawsWithTheBakedAtlas) {
  ASSERT_TRUE(ComposedSled::Available());
  // The null second argument means there are no level effects, so the sled keeps the default sky
  // colour and environment.
  const auto p = composed_->Compose(SledOfTier(3), nullptr);
  // Nothing is drawn, and nothing waits, before the composition lands.
  EXPECT_TRUE(composed_->ComposedMeshes().empty());
  EXPECT_EQ(composed_->triangles(), 0);
  ASSERT_TRUE(Settle(p));

  const auto meshes = composed_->ComposedMeshes();
  // Keyed by part type and mesh index, since one part can draw several meshes: the seat must bring
  // both 0 and 1. Entries with the same key collapse into one.
  std::set<std::pair<BikePartType, int>> parts;
  for (const auto& m : meshes) {
    parts.insert({m.type, m.meshIndex});
    EXPECT_EQ(m.material, composed_->composer()->runtimeMaterial);
  }
  for (auto want : {std::pair{BikePartType::Hood, 0},
                    {BikePartType::Bar, 0},
                    {BikePartType::Seat, 0},
                    {BikePartType::Seat, 1},
                    {BikePartType::Skis, 0},
                    {BikePartType::Track, 0},
                    {BikePartType::Engine, 0}})
    EXPECT_TRUE(parts.count(want)) << static_cast<int>(want.first) << "/" << want.second;
  ASSERT_NE(composed_->composer()->diffuseAtlas(), nullptr);
  EXPECT_EQ(composed_->composer()->runtimeMaterial->GetTexture("_Diffuse"), composed_->composer()->diffuseAtlas());
  EXPECT_GT(composed_->triangles(), 0);

  // The skis ride their holders, which the physics moves.
  SledGraphicsInGame* g = sled_.graphics->snowmobileGraphicsInGame;
  EXPECT_EQ(composed_->composer()->skiLeft->transform().parent(), g->skiMeshLeft);
  EXPECT_EQ(composed_->composer()->skiRight->transform().parent(), g->skiMeshRight);
  EXPECT_TRUE(composed_->composer()->skiLeft->gameObject().activeInHierarchy());

  // The glows are set up after the look has landed, so that the hood's glow can be compared with
  // the material the sled now draws with.
  sled_.graphics->SetupGlow();
  ASSERT_TRUE(sled_.graphics->bikePartGlows.count(BikePartType::Hood));
  ASSERT_FALSE(sled_.graphics->bikePartGlows[BikePartType::Hood].materials.empty());
  EXPECT_EQ(sled_.graphics->bikePartGlows[BikePartType::Hood].materials[0], composed_->composer()->runtimeMaterial);
}

TEST_F(ComposedSledTest, ComposingAgainReplacesTheLookWithoutAddingParts) {
  ASSERT_TRUE(Settle(composed_->Compose(SledOfTier(1), nullptr)));
  // The first look sets the count to hold. A later look that added objects instead of reusing them
  // would raise it.
  const int objects = Descendants(sled_.model);
  // This reference keeps the first atlas alive, so a later atlas cannot take over its address and
  // make the comparison at the end meaningless.
  const auto firstAtlas = composed_->composer()->diffuseAtlas();
  // The second 5 goes back to a look that was already worn, with another one in between.
  for (int tier : {5, 9, 5}) {
    ASSERT_TRUE(Settle(composed_->Compose(SledOfTier(tier), nullptr))) << tier;
    EXPECT_EQ(Descendants(sled_.model), objects) << tier;
  }
  EXPECT_NE(composed_->composer()->diffuseAtlas(), firstAtlas);
  EXPECT_GT(composed_->triangles(), 0);
}

TEST_F(ComposedSledTest, PerformanceModeDrawsTheMappedBaseFrameAndTrackRigid) {
  // The setting belongs to the player's data and not to this sled, so it is saved here and put
  // back at the end for the tests that follow.
  const bool saved = PlayerData().settings.data.currentGraphicsOptions.performanceMode;
  SledGraphicsInGame* g = sled_.graphics->snowmobileGraphicsInGame;
  // Indexed by the performance flag: entry 0 is the full drawing, entry 1 the performance one.
  int triangles[2] = {};
  for (bool performance : {false, true}) {
    PlayerData().settings.data.currentGraphicsOptions.performanceMode = performance;
    // The call takes no mode as an argument, so the setting has to be changed before it.
    g->UpdatePerformanceModeDependantGraphics();
    ASSERT_TRUE(Settle(composed_->Compose(SledOfTier(3), nullptr))) << performance;
    // The fields have a base renderer type. A null passes through the cast unchanged and is caught
    // by the assertion below.
    auto* skinned = static_cast<engine::SkinnedMeshRenderer*>(g->baseFrameLod1);
    auto* rigid = static_cast<engine::MeshRenderer*>(g->baseFrameLod1Simple);
    ASSERT_TRUE(skinned && rigid && g->trackMesh0Lod1Simple);
    // Just one of the two base frame renderers may be enabled. With both on, the frame would be
    // drawn twice in the same place.
    EXPECT_EQ(skinned->enabled(), !performance);
    EXPECT_EQ(rigid->enabled(), performance);
    EXPECT_EQ(g->trackMesh1Lod1->enabled(), !performance);
    // The rigid copies draw the atlas-mapped meshes with the look's material.
    EXPECT_EQ(rigid->GetComponent<engine::MeshFilter>()->sharedMesh, skinned->sharedMesh);
    EXPECT_EQ(rigid->sharedMaterial(), composed_->composer()->runtimeMaterial);
    EXPECT_TRUE(rigid->gameObject().activeInHierarchy());
    triangles[performance] = composed_->triangles();
  }
  // The second track mesh is left out in performance mode.
  EXPECT_LT(triangles[1], triangles[0]);
  EXPECT_GT(triangles[1], 0);
  PlayerData().settings.data.currentGraphicsOptions.performanceMode = saved;
}

TEST_F(ComposedSledTest, OneBrakeAndOneHeadLightStandWhereTheTemplatePutsThem) {
  SledGraphicsComposer* c = composed_->composer();
  // The repeated 4 composes the same sled again, which is where a second light could be added
  // beside the first.
  for (int tier : {1, 4, 4}) {
    ASSERT_TRUE(Settle(composed_->Compose(SledOfTier(tier), nullptr))) << tier;
    // The table is rebuilt in every round, after the composition has landed, so the attach points
    // are looked up afresh and not carried over from an earlier look.
    struct Case {
      const char* what;
      engine::Transform* attach;
      const SledGraphicsTemplate::Light& light;
    } cases[] = {{"BrakeLight", c->brakeLightAttach.Get(), tmpl_.brakeLight},
                 {"HeadLight", c->headLightAttach.Get(), tmpl_.headLight}};
    for (const auto& k : cases) {
      ASSERT_NE(k.attach, nullptr) << k.what;
      EXPECT_EQ(k.attach->parent(), sled_.model) << k.what << ": it moves with the sled";
      EXPECT_EQ(k.attach->localPosition(), k.light.at) << k.what;
      ASSERT_EQ(k.attach->childCount(), 1) << k.what << " after tier " << tier << ": one, however often composed";
      // The light itself sits at zero below its attach point, so the attach point's position alone
      // decides where it stands. Child 0 is the only one, as just asserted.
      engine::GameObject& fx = k.attach->GetChild(0)->gameObject();
      EXPECT_EQ(fx.name, k.what);
      EXPECT_EQ(fx.transform().localPosition(), engine::Vector3());
      auto* spot = fx.GetComponentInChildren<engine::MeshRenderer>();
      ASSERT_NE(spot, nullptr) << k.what;
      EXPECT_EQ(spot->sharedMaterial()->color(), k.light.color) << k.what;
      EXPECT_TRUE(spot->gameObject().activeInHierarchy()) << k.what;
    }
  }
}

TEST_F(ComposedSledTest, TheTrackWearsTheEquippedTracksMesh) {
  // Reads the vertices straight from the mesh file, apart from the composer, and gives an empty
  // list when the file does not load.
  auto vertices = [](const std::string& key) {
    auto data = engine::MeshFile::Load(*DownloadableAssetManager::Locate(key));
    return data ? data->mesh->vertices() : std::vector<engine::Vector3>{};
  };
  SledGraphicsComposer* c = composed_->composer();
  const engine::Transform* rect = SledPartAtlasBuilder::instance()->subTexture(AtlasSlot::Track);
  // Tier 7 comes back after tier 2, so a track that kept its first mesh or its last one would both
  // be noticed.
  for (int tier : {7, 2, 7}) {
    Equipment e = SledOfTier(tier);
    const BikePart* track = compose::CurrentPart(e, BikePartType::Track);
    ASSERT_NE(track, nullptr);
    // The two numbers are the mesh index and the level of detail: here mesh 0 at level 1, the one
    // the race sled wears.
    const std::string key = "SledParts/" + track->GetMeshPath(0, 1, compose::LookOf(e, *track).decal, nullptr);
    ASSERT_TRUE(Settle(composed_->Compose(e, nullptr))) << tier;
    EXPECT_EQ(composed_->trackMeshKey(), key) << tier;
    const engine::MeshRef& mesh = c->trackMesh0Lod1->sharedMesh;
    ASSERT_TRUE(mesh);
    // Mapping into the atlas moves only the texture coordinates, so the vertices must still equal
    // those in the file.
    EXPECT_EQ(mesh->vertices(), vertices(key)) << tier;
    EXPECT_EQ(c->trackMesh0Lod1->sharedMaterial(), c->runtimeMaterial);
    // Mapped into the track's rectangle of the atlas, once.
    const engine::Vector3 at = rect->localPosition(), size = rect->localScale();
    for (const engine::Vector2& uv : mesh->uv(0)) {
      ASSERT_GE(uv.x, at.x - 1e-5f);
      ASSERT_LE(uv.x, at.x + size.x + 1e-5f);
      ASSERT_GE(uv.y, at.y - 1e-5f);
      ASSERT_LE(uv.y, at.y + size.y + 1e-5f);
    }
  }
  // Shows that the loop above could tell the tiers apart: if both files held the same vertices, or
  // neither could be read, its comparison would prove nothing.
  EXPECT_NE(vertices("SledParts/track_t7_mesh0_lod1"), vertices("SledParts/track_t2_mesh0_lod1"));
}

// A level's effects with two settings; the current one's sky colour and environment map are
// the ones the sled must take.
TEST_F(ComposedSledTest, TheLevelsSkyColourAndEnvironmentReachTheSledMaterial) {
  auto* effects = engine::GameObject::Create("Effects")->AddComponent<LevelEffects>();
  // Makes a texture whose load is already marked finished and successful, so no frames are spent
  // waiting for a file.
  auto loaded = [](int side) {
    auto state = std::make_shared<EffectTextureLoadState>();
    state->finished = state->succeeded = true;
    state->texture = std::make_shared<engine::Texture2D>(side, side);
    return LevelEffectTexture(state);
  };
  const engine::Color colours[2] = {{0.9f, 0.3f, 0.1f, 1}, {0.1f, 0.6f, 0.8f, 1}};
  for (int i = 0; i < 2; ++i) {
    LevelEffects::Setting s(i == 0 ? "day" : "dusk");
    s.fog.skyColor = colours[i];
    // Each setting has its own environment texture, and the sky is a separate one, so taking the
    // wrong setting or the wrong kind shows up as a different object.
    s.effectTextures[LevelEffects::EffectTextureTypes::ENVIRONMENT] = loaded(4 + i);
    s.effectTextures[LevelEffects::EffectTextureTypes::SKY] = loaded(16);
    effects->settings.push_back(s);
  }
  SledGraphicsComposer* c = composed_->composer();
  // The order matters: the case without a level comes last, when the material has already carried
  // a level's values, so it shows that the defaults return.
  struct Case {
    const char* what;
    bool withEffects;
    int current;
  } cases[] = {{"the current setting", true, 1}, {"another setting made current", true, 0}, {"no level", false, 0}};
  for (const auto& k : cases) {
    effects->currentSettingIndex = k.current;
    ASSERT_TRUE(Settle(composed_->Compose(SledOfTier(3), k.withEffects ? effects : nullptr))) << k.what;
    // Read after the composition has landed, so the checks look at the material in use now.
    const engine::MaterialRef& m = c->runtimeMaterial;
    if (k.withEffects) {
      const auto& s = effects->currentSetting();
      EXPECT_EQ(m->GetColor("_RimColor"), colours[k.current]) << k.what;
      EXPECT_EQ(m->GetTexture("_Environment"), s.GetTexture(LevelEffects::EffectTextureTypes::ENVIRONMENT)) << k.what;
      EXPECT_NE(m->GetTexture("_Environment"), s.GetTexture(LevelEffects::EffectTextureTypes::SKY)) << k.what;
    } else {
      EXPECT_EQ(m->GetColor("_RimColor"), c->rimColorDefault) << k.what;
      EXPECT_EQ(m->GetTexture("_Environment"), c->environmentMapMenusDefault) << k.what;
    }
    // One material for the whole sled: every part shows the level's sky alike.
    for (const auto& part : composed_->ComposedMeshes()) EXPECT_EQ(part.material, m) << k.what;
  }
}

TEST_F(ComposedSledTest, TheMenusLevelDrawsTheFullRigidMeshesAtTheAskedSize) {
  SledGraphicsComposer* c = composed_->composer();
  struct Case {
    // Level 0 is the menus' sled and level 1 the race's. The size is the width of the baked
    // diffuse atlas in pixels.
    int lod, size;
  } cases[] = {{0, 256}, {1, 128}, {0, 512}};
  // Goes from menus to race and back, so each level has to switch off what the other one switched
  // on.
  for (const Case& k : cases) {
    ASSERT_TRUE(Settle(composed_->Compose(SledOfTier(7), nullptr, k.lod, k.size))) << k.lod;
    const bool menus = k.lod == 0;
    EXPECT_EQ(c->baseFrameLod0->gameObject().activeSelf(), menus) << k.lod;
    EXPECT_EQ(c->trackLod0->gameObject().activeSelf(), menus) << k.lod;
    EXPECT_EQ(c->baseFrameLod1->gameObject().activeSelf(), !menus) << k.lod;
    EXPECT_EQ(c->trackMesh1Lod1->gameObject().activeSelf(), !menus) << k.lod;
    // The race's rigid stand-ins of the skinned meshes stay away from the menus' sled.
    SledGraphicsInGame* g = sled_.graphics->snowmobileGraphicsInGame;
    EXPECT_EQ(g->baseFrameLod1Simple->gameObject().activeSelf(), !menus) << k.lod;
    ASSERT_NE(c->diffuseAtlas(), nullptr);
    EXPECT_EQ(c->diffuseAtlas()->width(), k.size) << k.lod;
    // The normal atlas exists for the menus' sled only, so code that reads it has to expect null
    // in a race.
    EXPECT_EQ(c->normalAtlas() != nullptr, menus) << k.lod;
    if (menus) {
      ASSERT_NE(c->trackLod0->sharedMesh, nullptr);
      EXPECT_EQ(c->trackLod0->GetComponent<engine::MeshRenderer>()->sharedMaterial(), c->runtimeMaterial);
      // The equipped track's own full mesh.
      Equipment e = SledOfTier(7);
      const BikePart* track = compose::CurrentPart(e, BikePartType::Track);
      ASSERT_NE(track, nullptr);
      // Here the second number is 0, the full mesh, where the race test above asks for level 1.
      const std::string key = "SledParts/" + track->GetMeshPath(0, 0, compose::LookOf(e, *track).decal, nullptr);
      auto data = engine::MeshFile::Load(*DownloadableAssetManager::Locate(key));
      ASSERT_TRUE(data) << key;
      EXPECT_EQ(c->trackLod0->sharedMesh->vertices(), data->mesh->vertices());
    }
    EXPECT_GT(composed_->triangles(), 0) << k.lod;
  }
}

}  // namespace
