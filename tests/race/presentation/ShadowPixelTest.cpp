// A headless picture of a sled's ground shadow: the snow under the sled comes out darker than
// the snow beside it, and a prop's drop-off fades it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineTest.h"
#include "engine/Graphics.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "level/builder/Level.h"
#include "race/presentation/graphics/PlayerShadow.h"

using engine::Color;
using engine::Vector3;

namespace {

class ShadowPicture : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::RenderSystem::SetErrorChecks(true);
    graphics = engine::Graphics::CreateHeadless(96, 64);
    ASSERT_NE(graphics, nullptr);
    // Looking down at 45 degrees onto the point (10, 0, 0).
    auto cam = engine::GameObject::Create("camera");
    camera = cam->AddComponent<engine::Camera>();
    camera->backgroundColor = Color(0, 0, 0, 1);
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 100.0f;
    camera->fieldOfView = 40;
    cam->transform().SetPositionAndRotation({10, 4, -4}, engine::Quaternion::Euler(45, 0, 0));

    // Flat snow at height 0: a white ground plane, and the level's cached heights.
    engine::RenderSystem::RegisterBuiltinShaders();
    auto snow = engine::GameObject::Create("snow");
    auto mesh = std::make_shared<engine::Mesh>("snow");
    mesh->SetVertices({{0, 0, -4}, {0, 0, 4}, {20, 0, -4}, {20, 0, 4}});
    mesh->SetTriangles({0, 1, 2, 2, 1, 3});
    mesh->RecalculateBounds();
    snow->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
    auto material = std::make_shared<engine::Material>("Glimra/Unlit");
    material->SetColor(Color(0.9f, 0.92f, 1.0f, 1));
    snow->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);

    auto levelObject = engine::GameObject::Create("Level");
    level = levelObject->AddComponent<Level>();
    level->levelData = std::make_shared<LevelData>(nullptr);
    level->levelData->trackData->cachedHeightsStep = 0.2f;
    level->levelData->trackData->cachedHeights.assign(101, 0.0f);
  }
  void TearDown() override {
    EXPECT_EQ(engine::RenderSystem::lastStats().glErrors, 0);
    graphics.reset();
    EngineTest::TearDown();
  }
  int Brightness(int x, int y) {
    const engine::Color32 c = graphics->ReadPixel(x, y);
    return c.r + c.g + c.b;
  }
  void Draw() {
    graphics->BeginFrame();
    graphics->DrawScene();
    graphics->EndFrame();
  }
  std::unique_ptr<engine::Graphics> graphics;
  engine::Camera* camera = nullptr;
  Level* level = nullptr;
};

}  // namespace

TEST_F(ShadowPicture, TheSnowUnderTheSledIsDarker) {
  Draw();
  const int bare = Brightness(48, 32);
  ASSERT_GT(bare, 600) << "the camera sees the snow in the middle";

  // A sled 2 long and 1.1 wide standing at x 9..11.
  auto back = engine::GameObject::Create("back"), front = engine::GameObject::Create("front");
  back->transform().SetPosition({9, 0.4f, -0.55f});
  front->transform().SetPosition({11, 0.6f, 0.55f});
  auto* shadow = PlayerShadow::Create("SledShadow", nullptr);
  shadow->followJoints = {&back->transform(), &front->transform()};
  shadow->Init(level);
  shadow->Rebuild();
  Draw();
  const int under = Brightness(48, 32);
  const int beside = Brightness(4, 32);
  EXPECT_LT(under, bare * 3 / 4) << "the shadow darkens the snow under the sled";
  EXPECT_GT(beside, 600) << "the snow well beside the sled keeps its colour";

  // At a prop's drop-off the shadow's alpha is 0: the snow shows through.
  PropCollisionData dropOff;
  dropOff.position = {10, -1};
  dropOff.left = 10, dropOff.right = 0;
  level->propHeightData.AddPropCollision(dropOff);
  shadow->Rebuild();
  Draw();
  EXPECT_GT(Brightness(48, 32), bare - 30) << "faded out over the drop-off";
}
