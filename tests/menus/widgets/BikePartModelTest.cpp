// A won part's model shows that part's own meshes, composed alone at the menus' detail on the
// row's layer, and idles.
#include <gtest/gtest.h>

#include <string>

#include "core/Engine.h"
#include "core/Transform.h"
#include "engine/render/Renderer.h"
#include "garage/BikeUpgradeManager.h"
#include "menus/widgets/BikePartModel.h"
#include "race/presentation/compose/ComposeFixture.h"

namespace {

class BikePartModelTest : public ComposeFixture {};

TEST_F(BikePartModelTest, ThePartsOwnMeshesAreDrawnOnTheRowsLayer) {
  constexpr int kLayer = 5;
  struct Case {
    BikePartType type;
  } cases[] = {{BikePartType::Hood}, {BikePartType::Skis}, {BikePartType::Engine}};
  for (const Case& c : cases) {
    const auto parts = BikeUpgrades().GetAllBikePartsOfTypeForTier(c.type, 2);
    ASSERT_FALSE(parts.empty());
    engine::Handle<engine::GameObject> parent = engine::GameObject::Create("Row");
    BikePartModel* model = BikePartModel::Create(*parts.front(), kLayer, parent->transform());
    model->StartIdleAnimation();
    ASSERT_NE(model->composer, nullptr);
    ASSERT_TRUE(model->composed);
    ASSERT_TRUE(Settle(*model->composed, 300)) << static_cast<int>(c.type);
    int drawn = 0;
    std::string names;
    for (engine::MeshFilter* f : model->scaler->gameObject().GetComponentsInChildren<engine::MeshFilter>()) {
      if (!f->gameObject().activeInHierarchy() || !f->sharedMesh) continue;
      ++drawn;
      names += f->gameObject().name + " ";
      EXPECT_EQ(f->gameObject().layer, kLayer);
    }
    EXPECT_EQ(drawn, parts.front()->numMeshes())
        << "only the part's meshes: " << static_cast<int>(c.type) << " drawn " << names;
    EXPECT_TRUE(model->isIdling());
    engine::DestroyImmediate(parent.Get());
  }
}

}  // namespace
