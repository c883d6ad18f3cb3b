// Skinned meshes, level-of-detail groups and refilled meshes seen through the GL draw path's
// pixels: vertices follow their bones from the bind pose (blended by weight), a skinned renderer
// is culled by where its bones put it rather than by its own transform, a group draws one level
// by screen height, and a mesh refilled in place reaches the screen through the same buffers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTest.h"
#include "engine/Graphics.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

using namespace engine;

namespace {

MaterialRef Unlit(Color c) {
  RenderSystem::RegisterBuiltinShaders();
  auto m = std::make_shared<Material>("Glimra/Unlit");
  m->SetColor(c);
  return m;
}

// A 2 x 2 quad centred on the origin: its left corners on bone 0, its right corners on bone 1.
// `middle` adds a column of vertices at x = 0 weighed half on each bone.
MeshRef TwoBoneQuad(bool middle = false) {
  auto m = std::make_shared<Mesh>("two-bone quad");
  BoneWeight left, right, half;
  left.weight[0] = 1;
  right.boneIndex[0] = 1;
  right.weight[0] = 1;
  half.boneIndex[1] = 1;
  half.weight[0] = half.weight[1] = 0.5f;
  if (middle) {
    m->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {0, -1, 0}, {0, 1, 0}, {1, -1, 0}, {1, 1, 0}});
    m->SetTriangles({0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5});
    m->SetBoneWeights({left, left, half, half, right, right});
  } else {
    m->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}});
    m->SetTriangles({0, 1, 2, 2, 1, 3});
    m->SetBoneWeights({left, left, right, right});
  }
  // Bones bound at x = -1 and x = +1 while the renderer stood at the origin.
  m->SetBindposes({Matrix4x4::Translate({1, 0, 0}), Matrix4x4::Translate({-1, 0, 0})});
  m->RecalculateBounds();
  return m;
}

class SkinnedDraw : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RenderSystem::SetErrorChecks(true);
    graphics = Graphics::CreateHeadless(64, 64);
    ASSERT_NE(graphics, nullptr);
    auto go = GameObject::Create("camera");
    camera = go->AddComponent<Camera>();
    camera->backgroundColor = Color(0, 0, 0, 1);
    camera->orthographic = true;
    camera->orthographicSize = 4;  // 8 units over 64 pixels: 8 pixels a unit
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 100.0f;
    go->transform().SetPosition({0, 0, -10});
  }
  void TearDown() override {
    EXPECT_EQ(RenderSystem::lastStats().glErrors, 0);
    EngineTest::TearDown();
  }
  void Draw() {
    graphics->BeginFrame();
    graphics->DrawScene();
  }
  // Whether the world point shows red (after Draw).
  bool RedAt(Vector3 world) {
    const Vector3 s = camera->WorldToScreenPoint(world);
    const Color32 c = graphics->ReadPixel(static_cast<int>(s.x), 63 - static_cast<int>(s.y));
    return c.r > 200 && c.g < 60 && c.b < 60;
  }
  // A skinned quad with its two bones under one root at the origin.
  SkinnedMeshRenderer* Rig(Transform*& left, Transform*& right, bool middle = false) {
    root = &GameObject::Create("root")->transform();
    left = &GameObject::Create("left")->transform();
    right = &GameObject::Create("right")->transform();
    left->SetParent(root);
    right->SetParent(root);
    left->SetLocalPosition({-1, 0, 0});
    right->SetLocalPosition({1, 0, 0});
    auto go = GameObject::Create("skin");
    auto* r = go->AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = TwoBoneQuad(middle);
    r->SetBones({left, right});
    r->SetSharedMaterial(Unlit(Color(1, 0, 0, 1)));
    return r;
  }
  std::unique_ptr<Graphics> graphics;
  Camera* camera = nullptr;
  Transform* root = nullptr;
};

}  // namespace

TEST_F(SkinnedDraw, VerticesFollowTheirBonesFromTheBindPose) {
  struct Case {
    const char* name;
    Vector3 rightBone;  // local position of the right bone
    float rightAngle;   // its rotation about z, degrees
    Vector3 rootAt;
    std::vector<Vector3> red, black;
  };
  const Case cases[] = {
      {"at the bind pose", {1, 0, 0}, 0, {0, 0, 0}, {{-0.7f, 0, 0}, {0.7f, 0.7f, 0}}, {{1.5f, 0, 0}, {0, 1.5f, 0}}},
      // The right corners at (1, 1) and (1, 3): a parallelogram leaning up.
      {"right bone raised",
       {1, 2, 0},
       0,
       {0, 0, 0},
       {{0.7f, 2.3f, 0}, {-0.7f, 0, 0}},
       {{0.7f, -0.7f, 0}, {-0.7f, 2.3f, 0}}},
      {"right bone pulled out", {2.5f, 0, 0}, 0, {0, 0, 0}, {{2.2f, 0, 0}, {0, 0, 0}}, {{3.0f, 0, 0}, {0, 1.5f, 0}}},
      // A quarter turn about its own place folds the right corners onto (2, 0) and (0, 0): a
      // triangle pointing right.
      {"right bone turned",
       {1, 0, 0},
       90,
       {0, 0, 0},
       {{-0.5f, 0, 0}, {0.5f, 0, 0}},
       {{0.7f, -0.8f, 0}, {0.7f, 0.8f, 0}}},
      {"the whole rig moved",
       {1, 0, 0},
       0,
       {-2, 1.5f, 0},
       {{-2.5f, 2.0f, 0}, {-1.5f, 1.0f, 0}},
       {{0, 0, 0}, {0.5f, 1.5f, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Transform *left = nullptr, *right = nullptr;
    auto* skin = Rig(left, right);
    root->SetPosition(c.rootAt);
    right->SetLocalPosition(c.rightBone);
    right->SetLocalRotation(Quaternion::Euler(0, 0, c.rightAngle));
    Draw();
    for (const auto& p : c.red) EXPECT_TRUE(RedAt(p)) << "drawn at " << p.x << ", " << p.y;
    for (const auto& p : c.black) EXPECT_FALSE(RedAt(p)) << "empty at " << p.x << ", " << p.y;
    Destroy(skin->gameObject());
    Destroy(root->gameObject());
    Destroy(left->gameObject());
    Destroy(right->gameObject());
    Engine::StepFrame();
  }
}

TEST_F(SkinnedDraw, AVertexWeighedOnTwoBonesGoesHalfWay) {
  Transform *left = nullptr, *right = nullptr;
  Rig(left, right, true);
  right->SetLocalPosition({1, 2, 0});
  Draw();
  // The middle column rises by half the right bone's move: its top at y = 2, its bottom at 0.
  EXPECT_TRUE(RedAt({0.05f, 1.8f, 0}));
  EXPECT_FALSE(RedAt({0.05f, 2.3f, 0}));
  EXPECT_FALSE(RedAt({0.05f, -0.3f, 0}));
  EXPECT_TRUE(RedAt({0.05f, 0.2f, 0}));
}

// The renderer's own object stands far outside the view; the bones bring the mesh into it.
TEST_F(SkinnedDraw, CullingFollowsTheBonesNotTheRenderersTransform) {
  Transform *left = nullptr, *right = nullptr;
  auto* r = Rig(left, right);
  r->transform().SetPosition({500, 0, 0});
  Draw();
  EXPECT_TRUE(RedAt({0, 0, 0}));
  EXPECT_EQ(RenderSystem::lastStats().renderers, 1);
  // And the other way round: bones out of view, renderer at the origin.
  r->transform().SetPosition({0, 0, 0});
  root->SetPosition({500, 0, 0});
  Draw();
  EXPECT_FALSE(RedAt({0, 0, 0}));
  EXPECT_EQ(RenderSystem::lastStats().renderers, 0);
  // A destroyed bone stands still at the renderer's transform.
  root->SetPosition({0, 0, 0});
  right->SetLocalPosition({1, 2, 0});
  Destroy(right->gameObject());
  Engine::StepFrame();
  Draw();
  EXPECT_TRUE(RedAt({-0.8f, -0.8f, 0}));
  EXPECT_FALSE(RedAt({0.8f, 2.5f, 0}));
}

TEST_F(SkinnedDraw, ALODGroupDrawsOneLevelByScreenHeight) {
  camera->orthographic = false;
  camera->fieldOfView = 60;
  auto go = GameObject::Create("sled");
  auto* group = go->AddComponent<LODGroup>();
  group->size = 2;
  auto level = [&](const char* name, Color c) {
    auto child = GameObject::Create(name);
    child->transform().SetParent(&go->transform(), false);
    auto m = std::make_shared<Mesh>(name);
    m->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}});
    m->SetTriangles({0, 1, 2, 2, 1, 3});
    m->RecalculateBounds();
    child->AddComponent<MeshFilter>()->sharedMesh = m;
    auto* r = child->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(Unlit(c));
    return r;
  };
  auto* near = level("near", Color(1, 0, 0, 1));
  auto* far = level("far", Color(0, 1, 0, 1));
  group->SetLODs({{0.5f, {near}}, {0.1f, {far}}});
  // At distance d the 2-unit group fills 2 / (2 d tan 30) of the view's height.
  struct Case {
    float distance;
    int forced;
    Color32 want;
  };
  const Case cases[] = {{2, -1, {255, 0, 0, 255}},
                        {5, -1, {0, 255, 0, 255}},
                        {30, -1, {0, 0, 0, 255}},
                        {30, 0, {255, 0, 0, 255}},
                        {2, 1, {0, 255, 0, 255}}};
  for (const auto& c : cases) {
    go->transform().SetPosition({0, 0, -10 + c.distance});
    group->ForceLOD(c.forced);
    Draw();
    const Color32 got = graphics->ReadPixel(32, 32);
    EXPECT_EQ(got.r, c.want.r) << "at " << c.distance << ", forced " << c.forced;
    EXPECT_EQ(got.g, c.want.g) << "at " << c.distance << ", forced " << c.forced;
  }
  EXPECT_NEAR(group->RelativeHeight(*camera), 2 / (2 * 2 * std::tan(30 * 3.14159265f / 180)), 1e-3f);
  // A renderer destroyed before its group leaves the group's other level drawing.
  group->ForceLOD(-1);
  go->transform().SetPosition({0, 0, -5});
  Destroy(far->gameObject());
  Engine::StepFrame();
  Draw();
  EXPECT_EQ(graphics->ReadPixel(32, 32).g, 0);
}

// A dynamic mesh refilled with the same number of vertices keeps its lists' storage and its
// device buffers, and the new shape is what is drawn.
TEST_F(SkinnedDraw, ADynamicMeshRefilledInPlaceKeepsItsStorageAndShowsTheNewShape) {
  auto go = GameObject::Create("strip");
  auto mesh = std::make_shared<Mesh>("strip");
  mesh->MarkDynamic();
  const Vector3 a[4] = {{-3, -3, 0}, {-3, -1, 0}, {-1, -3, 0}, {-1, -1, 0}};
  const int tris[6] = {0, 1, 2, 2, 1, 3};
  mesh->CopyVertices(a);
  mesh->CopyTriangles(tris);
  mesh->RecalculateBounds();
  go->AddComponent<MeshFilter>()->sharedMesh = mesh;
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(Unlit(Color(1, 0, 0, 1)));
  Draw();
  EXPECT_TRUE(RedAt({-2, -2, 0}));
  const Vector3* storage = mesh->vertices().data();
  const uint32_t buffer = mesh->gpuSlot().names[1], capacity = mesh->gpuSlot().capacity[0];
  const Vector3 b[4] = {{1, 1, 0}, {1, 3, 0}, {3, 1, 0}, {3, 3, 0}};
  mesh->CopyVertices(b);
  mesh->RecalculateBounds();
  Draw();
  EXPECT_FALSE(RedAt({-2, -2, 0}));
  EXPECT_TRUE(RedAt({2, 2, 0}));
  EXPECT_EQ(mesh->vertices().data(), storage);
  EXPECT_EQ(mesh->gpuSlot().names[1], buffer);
  EXPECT_EQ(mesh->gpuSlot().capacity[0], capacity);
}
