// The composer's look on a race sled: it lands over later frames without holding anything up,
// every part then draws with the baked atlas, the glows take that material, and composing again
// replaces the look without piling up parts.
#include <gtest/gtest.h>

#include <set>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "race/presentation/graphics/ComposedSled.h"
#include "race/presentation/compose/ComposeFixture.h"
#include "userdata/UserDataManager.h"

namespace {

class ComposedSledTest : public ComposeFixture {
 protected:
  void SetUp() override {
    ComposeFixture::SetUp();
    tmpl_ = SledGraphicsTemplate::Load(Data() / "Player" / "SledGraphics.json");
    holder_ = engine::GameObject::Create("Player").Get();
    sled_ = BuildSledGraphics(tmpl_, &holder_->transform());
    composed_ = std::make_unique<ComposedSled>(tmpl_, sled_);
    sled_.graphics->composer = composed_.get();
  }

  static int Descendants(engine::Transform* t) {
    int n = 0;
    for (engine::Transform* c : t->children()) n += 1 + Descendants(c);
    return n;
  }

  SledGraphicsTemplate tmpl_;
  engine::GameObject* holder_ = nullptr;
  BuiltSled sled_;
  std::unique_ptr<ComposedSled> composed_;
};

TEST_F(ComposedSledTest, TheLookLandsLaterAndEveryPartDrawsWithTheBakedAtlas) {
  ASSERT_TRUE(ComposedSled::Available());
  const auto p = composed_->Compose(SledOfTier(3), nullptr);
  // Nothing is drawn, and nothing waits, before the composition lands.
  EXPECT_TRUE(composed_->ComposedMeshes().empty());
  EXPECT_EQ(composed_->triangles(), 0);
  ASSERT_TRUE(Settle(p));

  const auto meshes = composed_->ComposedMeshes();
  std::set<std::pair<BikePartType, int>> parts;
  for (const auto& m : meshes) {
    parts.insert({m.type, m.meshIndex});
    EXPECT_EQ(m.material, composed_->composer()->runtimeMaterial);
  }
  for (auto want : {std::pair{BikePartType::Hood, 0}, {BikePartType::Bar, 0}, {BikePartType::Seat, 0},
                    {BikePartType::Seat, 1}, {BikePartType::Skis, 0}, {BikePartType::Track, 0},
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

  sled_.graphics->SetupGlow();
  ASSERT_TRUE(sled_.graphics->bikePartGlows.count(BikePartType::Hood));
  ASSERT_FALSE(sled_.graphics->bikePartGlows[BikePartType::Hood].materials.empty());
  EXPECT_EQ(sled_.graphics->bikePartGlows[BikePartType::Hood].materials[0], composed_->composer()->runtimeMaterial);
}

TEST_F(ComposedSledTest, ComposingAgainReplacesTheLookWithoutAddingParts) {
  ASSERT_TRUE(Settle(composed_->Compose(SledOfTier(1), nullptr)));
  const int objects = Descendants(sled_.model);
  const auto firstAtlas = composed_->composer()->diffuseAtlas();
  for (int tier : {5, 9, 5}) {
    ASSERT_TRUE(Settle(composed_->Compose(SledOfTier(tier), nullptr))) << tier;
    EXPECT_EQ(Descendants(sled_.model), objects) << tier;
  }
  EXPECT_NE(composed_->composer()->diffuseAtlas(), firstAtlas);
  EXPECT_GT(composed_->triangles(), 0);
}

TEST_F(ComposedSledTest, PerformanceModeDrawsTheMappedBaseFrameAndTrackRigid) {
  const bool saved = UserDataManager::settings.data.currentGraphicsOptions.performanceMode;
  SledGraphicsInGame* g = sled_.graphics->snowmobileGraphicsInGame;
  int triangles[2] = {};
  for (bool performance : {false, true}) {
    UserDataManager::settings.data.currentGraphicsOptions.performanceMode = performance;
    g->UpdatePerformanceModeDependantGraphics();
    ASSERT_TRUE(Settle(composed_->Compose(SledOfTier(3), nullptr))) << performance;
    auto* skinned = static_cast<engine::SkinnedMeshRenderer*>(g->baseFrameLod1);
    auto* rigid = static_cast<engine::MeshRenderer*>(g->baseFrameLod1Simple);
    ASSERT_TRUE(skinned && rigid && g->trackMesh0Lod1Simple);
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
  UserDataManager::settings.data.currentGraphicsOptions.performanceMode = saved;
}

}  // namespace
