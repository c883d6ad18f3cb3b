// A won part's model shows that part's own meshes, composed alone at the menus' detail on the
// row's layer, and idles.
#include <gtest/gtest.h>

#include <string>

#include "core/Engine.h"
#include "core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Animator.h"
#include "garage/BikeUpgradeManager.h"
#include "menus/widgets/BikePartModel.h"
#include "race/presentation/compose/ComposeFixture.h"

namespace {

// Builds part models under throwaway parent objects and checks which meshes they draw and when
// their idle starts. Both tests pick a part from the catalogue by type and tier, hand it to
// BikePartModel::Create with a layer and a parent, and wait in Settle on the model's composed
// handle before counting meshes. Each test destroys its parent at the end, which takes the model
// under it along.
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
    // The count below means something only once composing has finished, so a model that does not
    // settle ends the test here.
    ASSERT_TRUE(Settle(*model->composed, 300)) << static_cast<int>(c.type);
    int drawn = 0;
    std::string names;
    for (engine::MeshFilter* f : model->scaler->gameObject().GetComponentsInChildren<engine::MeshFilter>()) {
      // Filters on inactive objects or without a mesh draw nothing, so they are left out of the
      // count compared with numMeshes().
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

TEST_F(BikePartModelTest, AnIdleRequestWaitsForTheAnimatorAndAnotherPartRebuildsTheModel) {
  const auto hoods = BikeUpgrades().GetAllBikePartsOfTypeForTier(BikePartType::Hood, 2);
  const auto skis = BikeUpgrades().GetAllBikePartsOfTypeForTier(BikePartType::Skis, 3);
  ASSERT_FALSE(hoods.empty());
  ASSERT_FALSE(skis.empty());
  engine::Handle<engine::GameObject> parent = engine::GameObject::Create("Popup");
  parent->SetActive(false);
  BikePartModel* model = BikePartModel::Create(*hoods.front(), 0, parent->transform());
  EXPECT_EQ(model->gameObject().name, "BikePartModel");
  // With the parent inactive the request cannot reach the animator, so it is kept in
  // startIdleAnimation. The first frame after activation passes it on and clears the flag.
  model->IdleAnimation(true);
  EXPECT_TRUE(model->startIdleAnimation) << "the animator is not active yet";
  EXPECT_FALSE(model->animator->GetBool("idle"));
  parent->SetActive(true);
  engine::Engine::StepFrame();
  EXPECT_FALSE(model->startIdleAnimation);
  EXPECT_TRUE(model->animator->GetBool("idle"));
  EXPECT_EQ(model->animator->GetInteger("bikePart"), static_cast<int>(BikePartType::Hood));

  // The same model goes from hood to skis. Hood meshes left active would push the count above the
  // skis' own number.
  model->SetBikePart(*skis.front());
  EXPECT_EQ(model->lastBikePartType, BikePartType::Skis);
  ASSERT_TRUE(model->composed);
  ASSERT_TRUE(Settle(*model->composed, 300));
  int drawn = 0;
  for (engine::MeshFilter* f : model->scaler->gameObject().GetComponentsInChildren<engine::MeshFilter>())
    if (f->gameObject().activeInHierarchy() && f->sharedMesh) ++drawn;
  EXPECT_EQ(drawn, skis.front()->numMeshes()) << "the hood's meshes are gone";
  engine::DestroyImmediate(parent.Get());
}

}  // namespace
