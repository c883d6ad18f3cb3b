// Unloading unused assets frees their textures on the GPU: a registered texture drawn once has
// a GL name, which is gone after the sweep that drops it; one still in use keeps its name.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/Assets.h"
#include "engine/EngineTest.h"
#include "core/GameObject.h"
#include "engine/Graphics.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

class AssetUnload : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    graphics = Graphics::CreateHeadless(32, 32);
    ASSERT_NE(graphics, nullptr);
    RenderSystem::RegisterBuiltinShaders();
    auto cam = GameObject::Create("camera");
    cam->AddComponent<Camera>()->farClipPlane = 100.0f;
  }
  // A textured square in view; returns its renderer's object.
  Handle<GameObject> Show(const TextureRef& texture, float x) {
    auto mesh = std::make_shared<Mesh>("square");
    mesh->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}});
    mesh->SetUVs(0, {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    mesh->SetTriangles({0, 1, 2, 2, 1, 3});
    mesh->RecalculateBounds();
    auto material = std::make_shared<Material>("Glimra/Unlit");
    material->SetTexture("_MainTex", texture);
    auto go = GameObject::Create("square");
    go->transform().SetPosition({x, 0, 5});
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return go;
  }
  void Draw() {
    graphics->BeginFrame();
    graphics->DrawScene();
    graphics->EndFrame();
  }
  std::unique_ptr<Graphics> graphics;
};

}  // namespace

TEST_F(AssetUnload, ADroppedTextureLeavesTheGPU) {
  auto kept = Assets::Add("kept", std::make_shared<Texture2D>(4, 4));
  auto dropped = Assets::Add("dropped", std::make_shared<Texture2D>(4, 4));
  auto keeper = Show(kept, -1.5f);
  auto goner = Show(dropped, 1.5f);
  kept.reset();
  dropped.reset();
  Draw();
  const GLuint keptName = Assets::Find<Texture2D>("kept")->gpuSlot().names[0];
  const GLuint droppedName = Assets::Find<Texture2D>("dropped")->gpuSlot().names[0];
  ASSERT_NE(keptName, 0u);
  ASSERT_NE(droppedName, 0u);
  ASSERT_TRUE(glIsTexture(droppedName));

  Destroy(goner);
  const Assets::UnloadOperation op = Assets::UnloadUnusedAssets();
  EXPECT_FALSE(op.isDone());
  Engine::StepFrame();  // the object goes at the end of the frame, then the sweep runs
  EXPECT_TRUE(op.isDone());
  EXPECT_EQ(op.unloaded(), 1);
  EXPECT_FALSE(Assets::Has("dropped"));
  EXPECT_FALSE(glIsTexture(droppedName)) << "the texture's GL name was not freed";
  EXPECT_TRUE(glIsTexture(keptName));
  Draw();
  EXPECT_TRUE(Assets::Has("kept"));
}
