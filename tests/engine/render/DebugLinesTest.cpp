// The developer lines seen through the headless picture: drawn only while switched on, for every
// draw of their frame or for their time, over or behind the scene by their depth test, by the
// cameras that see the default layer, and never more than the cap at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/Engine.h"
#include "core/Transform.h"
#include "engine/EngineTest.h"
#include "engine/Graphics.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// 64x64, an orthographic camera at the origin seeing y -1 to 1 along +z: 32 pixels a unit. The
// line runs across the middle row's centre.
class DebugLinesDraw : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RenderSystem::SetErrorChecks(true);
    RenderSystem::RegisterBuiltinShaders();
    graphics = Graphics::CreateHeadless(64, 64);
    ASSERT_NE(graphics, nullptr);
    camera = GameObject::Create("camera")->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 1;
    camera->backgroundColor = Color(0, 0, 0, 1);
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 100;
    DebugLines::SetOn(true);
  }
  void TearDown() override {
    DebugLines::SetOn(false);
    EXPECT_EQ(RenderSystem::lastStats().glErrors, 0);
    EngineTest::TearDown();
  }
  void Line(Color c, float seconds = 0, bool depthTest = true, float z = 5) {
    DebugLines::DrawLine({-0.9f, kRow, z}, {0.9f, kRow, z}, c, seconds, depthTest);
  }
  // Draws a frame; whether some pixel of the middle column near the line's row has that colour.
  bool Shows(Color32 want) {
    graphics->BeginFrame();
    graphics->DrawScene();
    for (int y = 29; y <= 34; ++y) {
      const Color32 c = graphics->ReadPixel(32, y);
      if (std::abs(c.r - want.r) <= 3 && std::abs(c.g - want.g) <= 3 && std::abs(c.b - want.b) <= 3) return true;
    }
    return false;
  }
  static constexpr float kRow = 0.5f / 32;
  std::unique_ptr<Graphics> graphics;
  Camera* camera = nullptr;
};

const Color32 kBlue{0, 0, 255, 255}, kMagenta{255, 0, 255, 255};

// An opaque green square across the middle at depth z.
void Wall(float z) {
  auto mesh = std::make_shared<Mesh>("wall");
  mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}});
  mesh->SetTriangles({0, 1, 2, 2, 1, 3});
  mesh->RecalculateBounds();
  auto go = GameObject::Create("wall");
  go->transform().SetPosition({0, 0, z});
  go->AddComponent<MeshFilter>()->sharedMesh = mesh;
  auto material = std::make_shared<Material>("Glimra/Unlit");
  material->SetColor(Color(0, 1, 0, 1));
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
}

}  // namespace

TEST_F(DebugLinesDraw, OneFrameLinesShowOnceAndTimedOnesUntilTheirTimeIsUp) {
  Line(Color(0, 0, 1, 1));
  EXPECT_TRUE(Shows(kBlue));
  EXPECT_TRUE(Shows(kBlue)) << "the same frame drawn again (a screenshot) lost its line";
  Engine::StepFrame();
  EXPECT_FALSE(Shows(kBlue)) << "a one-frame line outlived its frame";

  Line(Color(1, 0, 1, 1), 0.5f);
  for (int frame = 0; frame < 20; ++frame) Engine::StepFrame();  // 0.33 s
  EXPECT_TRUE(Shows(kMagenta));
  for (int frame = 0; frame < 20; ++frame) Engine::StepFrame();  // 0.67 s
  EXPECT_FALSE(Shows(kMagenta)) << "a timed line outlived its time";
  EXPECT_EQ(DebugLines::count(), 0u);
}

TEST_F(DebugLinesDraw, TheDepthTestHidesALineBehindGeometryUnlessItIsOff) {
  Wall(5);
  struct Case {
    const char* name;
    float z;
    bool depthTest;
    bool seen;
  } cases[] = {
      {"in front, tested", 3, true, true},
      {"behind, tested", 8, true, false},
      {"behind, over everything", 8, false, true},
  };
  for (const Case& c : cases) {
    Line(Color(0, 0, 1, 1), 0, c.depthTest, c.z);
    EXPECT_EQ(Shows(kBlue), c.seen) << c.name;
    Engine::StepFrame();
  }
}

TEST_F(DebugLinesDraw, OnlyWhileOnAndByCamerasSeeingTheDefaultLayer) {
  struct Case {
    const char* name;
    bool on;
    int mask;
    bool seen;
  } cases[] = {
      {"on", true, kSceneCullingMask, true},
      {"switched off", false, kSceneCullingMask, false},
      {"a camera without the default layer", true, ~1, false},
  };
  for (const Case& c : cases) {
    DebugLines::SetOn(c.on);
    camera->cullingMask = c.mask;
    Line(Color(0, 0, 1, 1));
    EXPECT_EQ(DebugLines::count(), c.on ? 1u : 0u) << c.name;
    EXPECT_EQ(Shows(kBlue), c.seen) << c.name;
    Engine::StepFrame();
  }
}

TEST_F(DebugLinesDraw, NoMoreThanTheCapWaitAndExpiredOnesMakeRoom) {
  for (size_t i = 0; i <= DebugLines::kMaxLines; ++i) Line(Color(0, 0, 1, 1), 1);
  EXPECT_EQ(DebugLines::count(), DebugLines::kMaxLines);
  for (int frame = 0; frame < 70; ++frame) Engine::StepFrame();
  // Nothing drew, yet the expired lines go when a new one needs their room.
  Line(Color(0, 0, 1, 1));
  EXPECT_EQ(DebugLines::count(), 1u);
}
