// The developer displays: a touch marker shown at once and gone a second later, the switch of
// the touch display, the normal and texture-coordinate rays of the meshes below an object, and
// the debug switches hiding their elements.
#include <gtest/gtest.h>

#include <memory>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "menus/devtools/DebugDisplays.h"
#include "shared/FreshMenus.h"

using namespace engine;

namespace {

class DebugDisplays : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    glimra::testkit::FreshMenus();
  }
  void TearDown() override { Engine::Reset(); }
};

TEST_F(DebugDisplays, ATouchMarkerIsOpaqueAtOnceAndGoneASecondLater) {
  auto go = CreateUIObject("marker");
  auto* marker = go->AddComponent<DebugTouchCircle>();
  marker->image = go->AddComponent<Image>();
  // The first frame comes before any touch, so the marker must not flash up when it is created.
  Engine::StepFrame();
  EXPECT_EQ(marker->image->color.a, 0) << "untouched";
  marker->SetPosition({100, 50});
  Engine::StepFrame();
  EXPECT_EQ(marker->image->color, Color(1, 0, 0, 1));
  Engine::StepFrames(30);
  // 30 frames take away half the opacity, which makes a frame about 1/60 of a second. The
  // tolerance of 0.03 allows for nearly two frames.
  EXPECT_NEAR(marker->image->color.a, 0.5f, 0.03f);
  Engine::StepFrames(31);
  // After 1 + 30 + 31 = 62 frames the fade is past its end, and the opacity must stop at exactly
  // 0, not go below it.
  EXPECT_EQ(marker->image->color.a, 0) << "a second after the touch";
}

TEST_F(DebugDisplays, TheTouchDisplayStartsHiddenAndFollowsItsSwitch) {
  auto go = CreateUIObject("touches");
  go->AddComponent<DebugTouchInput>();
  // Adding the component is enough, with no frame stepped: it makes its object the instance the
  // static switch acts on, and hides it.
  EXPECT_EQ(DebugTouchInput::instance(), go.Get());
  EXPECT_FALSE(go->activeSelf());
  DebugTouchInput::SetShowTouchInput(true);
  EXPECT_TRUE(DebugTouchInput::showTouchInput());
  EXPECT_TRUE(go->activeSelf());
  DebugTouchInput::SetShowTouchInput(false);
  EXPECT_FALSE(go->activeSelf());
}

// A quad one unit to the right of its parent, with normals and texture coordinates.
Handle<GameObject> MeshBelow(GameObject& parent, std::vector<Vector2> uvs) {
  auto child = GameObject::Create("mesh");
  // With false the child keeps its local values, so the parent's position is added to them.
  child->transform().SetParent(&parent.transform(), false);
  child->transform().SetLocalPosition({1, 0, 0});
  auto mesh = std::make_shared<Mesh>("quad");
  mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
  // The third normal differs from the other two, so a mix-up of the vertices shows in the test.
  mesh->SetNormals({{0, 0, -1}, {0, 0, -1}, {1, 0, 0}});
  mesh->SetUVs(0, std::move(uvs));
  mesh->SetTriangles({0, 1, 2});
  child->AddComponent<MeshFilter>()->sharedMesh = mesh;
  return child;
}

TEST_F(DebugDisplays, NormalsAndTextureCoordinatesBecomeRaysFromTheWorldPositions) {
  auto root = GameObject::Create("root");
  root->transform().SetPosition({0, 10, 0});
  MeshBelow(*root, {{0, 0}, {0.5f, 1}, {1, 0.25f}});
  auto* normals = root->AddComponent<DisplayNormals>();
  auto* uvs = root->AddComponent<DisplayUVs>();
  // The displays collect the meshes below them in this frame, so the mesh has to be in place
  // before it.
  Engine::StepFrame();
  ASSERT_EQ(normals->data.size(), 3u);
  const auto rays = normals->Rays();
  // Vertex (1, 0, 0), moved by the child's (1, 0, 0) and the root's (0, 10, 0), gives (2, 10, 0).
  EXPECT_EQ(rays[2].start, Vector3(2, 10, 0));
  EXPECT_EQ(rays[2].direction, Vector3(1, 0, 0));
  EXPECT_EQ(rays[2].color, Color(0, 0, 1, 1));
  EXPECT_EQ(uvs->min, Vector2(0, 0));
  // The bounds are taken for each axis apart: the largest x comes from the third vertex, the
  // largest y from the second.
  EXPECT_EQ(uvs->max, Vector2(1, 1));
  const auto coloured = uvs->Rays();
  ASSERT_EQ(coloured.size(), 3u);
  EXPECT_EQ(coloured[1].start, Vector3(1, 11, 0));
  // The texture rays point straight up instead of along the vertex normal, which is (0, 0, -1)
  // here.
  EXPECT_EQ(coloured[1].direction, Vector3(0, 1, 0));
  // Red and green are the coordinates' places between the bounds. With bounds of 0 and 1 they are
  // the coordinates themselves, 0.5 and 1.
  EXPECT_EQ(coloured[1].color, Color(0.5f, 1, 0, 1));
  EXPECT_EQ(coloured[2].color, Color(1, 0.25f, 0, 1));
}

// All three coordinates are equal, so the bounds have no extent and a place between them would be
// 0 divided by 0. The colour must come out as plain black, not as an invalid number.
TEST_F(DebugDisplays, EqualTextureBoundsColourEveryRayBlack) {
  auto root = GameObject::Create("root");
  MeshBelow(*root, {{0.3f, 0.3f}, {0.3f, 0.3f}, {0.3f, 0.3f}});
  auto* uvs = root->AddComponent<DisplayUVs>();
  Engine::StepFrame();
  for (const DebugDisplayRay& ray : uvs->Rays()) EXPECT_EQ(ray.color, Color(0, 0, 0, 1));
}

TEST_F(DebugDisplays, DebugSwitchesHideTheirElements) {
  auto button = GameObject::Create("debugButton");
  button->AddComponent<DebugButton>();
  EXPECT_FALSE(button->activeSelf());

  auto node = GameObject::Create("debugNode");
  auto shown = GameObject::Create("showDebugNode");
  auto holder = GameObject::Create("toggle");
  // The holder is inactive while the toggle gets its two nodes, so the toggle starts up with both
  // set once the holder is switched on.
  holder->SetActive(false);
  auto* toggle = holder->AddComponent<DebugShowToggle>();
  toggle->debugNode = node;
  toggle->showDebugNode = shown;
  holder->SetActive(true);
  // Starting up hides this node; the clicks below act on the other one.
  EXPECT_FALSE(node->activeSelf());
  toggle->DebugOnClickToggle(false);
  EXPECT_FALSE(shown->activeSelf());
  toggle->DebugOnClickToggle(true);
  EXPECT_TRUE(shown->activeSelf());
}

}  // namespace
