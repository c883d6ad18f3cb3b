// Every shader the levels register builds into a GLSL program and draws, fogged variants too;
// and the fog, where a variation sets its ramp, tints far geometry.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/Graphics.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "level/effects/EnvironmentVariations.h"
#include "level/environments/Environments.h"

using namespace engine;

namespace {

// Draws one square at a time into a 32 by 32 headless target in front of a black background, then
// reads the render statistics or the middle pixel. One test goes through the shader registry by
// name, the other moves a square through a fog ramp of two pixels. The sky shader is requested in
// the set-up and a fogged one at the start of the first test, so that both are in the registry
// when its names are walked.
class LevelShaders : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    LevelEnvironments::RegisterAll();
    LevelEffectVariations::SkyShader();
    RenderSystem::SetErrorChecks(true);
    graphics = Graphics::CreateHeadless(32, 32);
    // A fatal failure here keeps the test body from running, so the tests can use the graphics
    // without a check of their own.
    ASSERT_NE(graphics, nullptr);
    auto cam = GameObject::Create("camera");
    cam->AddComponent<Camera>()->backgroundColor = Color(0, 0, 0, 1);
  }
  void TearDown() override { Engine::Reset(); }

  // A square filling the view's middle at depth z.
  MeshRenderer* Square(const MaterialRef& material, float z) {
    auto mesh = std::make_shared<Mesh>("square");
    mesh->SetVertices({{-2, -2, 0}, {-2, 2, 0}, {2, -2, 0}, {2, 2, 0}});
    mesh->SetUVs(0, {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    // Both triangles wind clockwise as seen from the camera, which looks along positive z.
    mesh->SetTriangles({0, 1, 2, 2, 1, 3});
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    auto go = GameObject::Create("square");
    go->transform().SetPosition({0, 0, z});
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(material);
    return r;
  }

  std::unique_ptr<Graphics> graphics;
};

}  // namespace

TEST_F(LevelShaders, EveryRegisteredShaderBuildsAndDraws) {
  LevelEffectVariations::FoggedShader("Glimra/VertexLit");
  // Capturing starts before the first draw, so a message logged while a shader is built or drawn
  // ends up as a failure at the end of the test.
  LogCapture log;
  int shaders = 0;
  for (const std::string& name : Shader::Names()) {
    if (name.rfind("Glimra/", 0) != 0) continue;
    SCOPED_TRACE(name);
    ++shaders;
    auto* r = Square(std::make_shared<Material>(name), 5);
    RenderSystem::Render(*graphics);
    EXPECT_EQ(RenderSystem::lastStats().drawCalls, 1);
    EXPECT_EQ(RenderSystem::lastStats().glErrors, 0);
    // The square has to go at once: left in the scene, it would make two draw calls for the next
    // shader where one is expected.
    engine::DestroyImmediate(r->gameObject());
  }
  EXPECT_GE(shaders, 10) << "the engine's, the environments', the sky and a fogged one";
  for (const auto& line : log.lines()) ADD_FAILURE() << line.text;
}

TEST_F(LevelShaders, FogTintsFarGeometryByItsRamp) {
  auto ramp = std::make_shared<Texture2D>(1, 2);
  // Clamping keeps distances past the fog's end on the far pixel. Repeating would wrap them round
  // to the clear near one.
  ramp->SetWrapMode(TextureWrapMode::Clamp);
  ramp->SetPixel(0, 0, Color(1, 0, 0, 0));  // near: no fog
  ramp->SetPixel(0, 1, Color(1, 0, 0, 1));  // far: all red
  ramp->Apply();
  auto material = std::make_shared<Material>(LevelEffectVariations::FoggedShader("Glimra/VertexLit"));
  material->SetColor(Color(0, 0, 1, 1));
  material->SetTexture("_FogRamp", ramp);
  // The ramp runs over distances 0 to 20, so the square at 5 lies at 5 / 20 = 0.25, and at 25 it
  // is past the end.
  material->SetFloat("_FogDist_Min", 0);
  material->SetFloat("_FogDist_Max", 20);
  auto* r = Square(material, 5);
  RenderSystem::Render(*graphics);
  const Color32 nearby = graphics->ReadPixel(16, 16);
  EXPECT_GT(nearby.b, nearby.r) << "a quarter of the way: mostly its own blue";
  r->transform().SetPosition({0, 0, 25});
  // Five times the distance needs five times the size: the square covers the same part of the
  // view, and the middle pixel still hits it.
  r->transform().SetLocalScale({5, 5, 1});
  RenderSystem::Render(*graphics);
  const Color32 far = graphics->ReadPixel(16, 16);
  EXPECT_GT(far.r, 240);
  EXPECT_LT(far.b, 15) << "beyond the fog's end: the ramp's colour";
}
