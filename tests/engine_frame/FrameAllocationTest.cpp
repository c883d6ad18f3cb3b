// Drawing a frame after the first allocates nothing on the heap and raises no GL error: a scene
// with opaque, textured, batched and transparent geometry, running particles, an off-screen
// camera whose picture a material samples, a skinned mesh whose bone moves, a dynamic mesh
// refilled in place and a level-of-detail group, drawn frame after frame while the clock runs. Every
// operator new of the process is counted, so this test lives in a program of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/Graphics.h"
#include "core/Transform.h"
#include "engine/particles/ParticleRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "shared/HeapCount.h"

using namespace engine;

namespace {

MeshRef Square(float size) {
  auto m = std::make_shared<Mesh>("square");
  const float h = size * 0.5f;
  m->SetVertices({{-h, -h, 0}, {-h, h, 0}, {h, -h, 0}, {h, h, 0}});
  m->SetUVs(0, {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
  m->SetTriangles({0, 1, 2, 2, 1, 3});
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

GameObject* Quad(const char* name, Vector3 at, MaterialRef material) {
  auto go = GameObject::Create(name);
  go->transform().SetPosition(at);
  go->AddComponent<MeshFilter>()->sharedMesh = Square(2);
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
  return go.Get();
}

}  // namespace

TEST(FrameAllocation, AFrameAfterTheFirstAllocatesNothingAndRaisesNoGLError) {
  Engine::Reset();
  RenderSystem::RegisterBuiltinShaders();
  RenderSystem::SetErrorChecks(true);
  auto graphics = Graphics::CreateHeadless(320, 180);
  ASSERT_NE(graphics, nullptr);

  auto camGo = GameObject::Create("camera");
  camGo->AddComponent<Camera>();
  camGo->transform().SetPosition({0, 0, -10});
  auto rtGo = GameObject::Create("photographer");
  auto* rtCam = rtGo->AddComponent<Camera>();
  rtCam->targetTexture = std::make_shared<RenderTexture>(64, 64);
  rtGo->transform().SetPosition({0, 0, -12});

  auto tex = std::make_shared<Texture2D>(16, 16, true);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) tex->SetPixel(x, y, Color((x ^ y) & 1 ? 1.0f : 0.2f, 0.5f, 0.3f, 1));
  tex->Apply();
  auto lit = std::make_shared<Material>("Glimra/Lit");
  lit->SetTexture("_MainTex", tex);
  auto unlit = std::make_shared<Material>("Glimra/Unlit");
  auto glass = std::make_shared<Material>("Glimra/Unlit");
  glass->SetColor(Color(1, 0, 0, 0.4f));
  glass->renderQueue = Material::kTransparentQueue;

  // Shows the photographer's picture, sampled straight from its target (the photographer itself
  // sees white there).
  auto screen = std::make_shared<Material>("Glimra/Unlit");
  screen->SetTexture("_MainTex", rtCam->targetTexture);
  rtCam->depth = -1;

  Quad("lit", {-3, 1, 0}, lit);
  Quad("screen", {-3, -2, 0}, screen);
  Quad("glass", {0, 0, -1}, glass);
  std::vector<GameObject*> batched = {Quad("b1", {2, -1, 1}, unlit), Quad("b2", {3, -1, 1}, unlit),
                                      Quad("b3", {4, -1, 1}, lit)};
  ASSERT_EQ(StaticBatching::Combine(batched, nullptr), 3);
  auto* moving = Quad("moving", {0, 2, 2}, unlit);

  // A two-bone skinned quad; its second bone moves every frame.
  auto boneA = GameObject::Create("boneA"), boneB = GameObject::Create("boneB");
  boneB->transform().SetPosition({1, 0, 0});
  auto skinned = Square(2);
  BoneWeight onA, onB;
  onA.weight[0] = 1;
  onB.boneIndex[0] = 1;
  onB.weight[0] = 1;
  skinned->SetBoneWeights({onA, onA, onB, onB});
  skinned->SetBindposes({Matrix4x4::identity(), Matrix4x4::Translate({-1, 0, 0})});
  auto skinGo = GameObject::Create("skinned");
  auto* skin = skinGo->AddComponent<SkinnedMeshRenderer>();
  skin->sharedMesh = skinned;
  skin->SetBones({&boneA->transform(), &boneB->transform()});
  skin->SetSharedMaterial(lit);
  // A strip refilled every frame, and two levels of detail.
  auto* strip = Quad("strip", {-1, -3, 0}, unlit);
  auto stripMesh = strip->GetComponent<MeshFilter>()->sharedMesh;
  stripMesh->MarkDynamic();
  std::vector<Vector3> stripVertices = stripMesh->vertices();
  auto* lod0 = Quad("lod0", {3, 2, 0}, unlit);
  auto* lod1 = Quad("lod1", {3, 2, 0}, lit);
  auto* group = lod0->AddComponent<LODGroup>();
  group->SetLODs({{0.3f, {lod0->GetComponent<MeshRenderer>()}}, {0.01f, {lod1->GetComponent<MeshRenderer>()}}});

  auto psGo = GameObject::Create("sparks");
  auto* ps = psGo->AddComponent<ParticleSystem>();
  ps->main.startLifetime = 1000;
  ps->main.duration = 1000;
  ps->main.startSpeed = 0.5f;
  ps->emission.rateOverTime = 0;
  ps->emission.bursts = {ParticleBurst{0, 40}};
  ps->useAutoRandomSeed = false;
  ps->randomSeed = 3;

  auto frame = [&] {
    graphics->BeginFrame();
    graphics->DrawScene();
    graphics->EndFrame();
  };
  Engine::StepFrame();
  frame();
  Engine::StepFrame();
  frame();
  ASSERT_EQ(ps->particleCount(), 40);
  ASSERT_GT(RenderSystem::lastStats().drawCalls, 5);

  long long drawing = 0;
  int errors = 0;
  for (int i = 0; i < 30; ++i) {
    moving->transform().SetPosition({0.05f * static_cast<float>(i), 2, 2});
    Engine::StepFrame();  // the particles move: their mesh is rebuilt while drawing
    const long long before = testkit::HeapAllocations();
    boneB->transform().SetPosition({1, 0.02f * static_cast<float>(i), 0});
    for (auto& v : stripVertices) v.y += 0.01f;
    stripMesh->CopyVertices(stripVertices);
    stripMesh->RecalculateBounds();
    frame();
    drawing += testkit::HeapAllocations() - before;
    errors += RenderSystem::lastStats().glErrors;
  }
  EXPECT_EQ(drawing, 0) << "heap allocations while drawing 30 frames";
  EXPECT_EQ(errors, 0);
  Engine::Reset();
}

// A HUD-like canvas: scaled into the safe area, atlas images, a mask, a faded group and outlined
// text whose digits change every frame; drawing it and laying it out allocates nothing once the
// glyphs are in the atlas.
TEST(FrameAllocation, AUIFrameAfterTheFirstAllocatesNothing) {
  Engine::Reset();
  RenderSystem::SetErrorChecks(true);
  auto graphics = Graphics::CreateHeadless(320, 180);
  ASSERT_NE(graphics, nullptr);
  auto camGo = GameObject::Create("camera");
  camGo->AddComponent<Camera>();

  auto canvasGo = CreateUIObject("HUD");
  canvasGo->AddComponent<Canvas>();
  canvasGo->AddComponent<CanvasScaler>();
  auto tex = std::make_shared<Texture2D>(16, 16);
  auto atlas = std::make_shared<SpriteAtlas>(tex);
  auto bar = atlas->Add("bar", {0, 0, 8, 8}, {2, 2, 2, 2});
  auto icon = atlas->Add("icon", {8, 8, 8, 8});
  auto* panel = AsRect(*CreateUIObject("panel", &canvasGo->transform()));
  panel->SetSizeDelta({600, 300});
  panel->gameObject().AddComponent<RectMask2D>();
  panel->gameObject().AddComponent<CanvasGroup>()->alpha = 0.8f;
  for (int i = 0; i < 6; ++i) {
    auto* rt = AsRect(*CreateUIObject("image", &panel->transform()));
    rt->SetAnchoredPosition({static_cast<float>(i * 90 - 250), 0});
    auto* img = rt->gameObject().AddComponent<Image>();
    img->sprite = i % 2 ? bar : icon;
    img->type = i % 2 ? Image::Type::Sliced : Image::Type::Filled;
  }
  auto* timeRt = AsRect(*CreateUIObject("time", &canvasGo->transform()));
  timeRt->SetSizeDelta({500, 100});
  auto* time = timeRt->gameObject().AddComponent<Text>();
  time->bold = true;
  time->outlineWidth = 3;
  time->shadow = true;
  time->fontSize = 64;
  time->SetText("<color=#FFCC00>0123456789</color>:.");
  // A sign in the scene: a world canvas with an image and a label.
  auto sign = CreateUIObject("sign");
  sign->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
  AsRect(*sign)->SetSizeDelta({4, 2});
  AsRect(*sign)->SetPosition({0, 0, 5});
  CreateUIObject("board", &sign->transform())->AddComponent<Image>()->sprite = bar;
  auto* label = CreateUIObject("label", &sign->transform())->AddComponent<Text>();
  label->fontSize = 0.5f;
  label->SetText("123m");
  auto frame = [&] {
    graphics->BeginFrame();
    graphics->DrawScene();
    graphics->EndFrame();
  };
  for (int i = 0; i < 3; ++i) {
    Engine::StepFrame();
    frame();
  }
  char buf[64];
  long long drawing = 0;
  for (int i = 0; i < 30; ++i) {
    std::snprintf(buf, sizeof buf, "<color=#FFCC00>00:%02d.%03d</color>", i % 60, (i * 17) % 1000);
    time->SetText(buf);
    Engine::StepFrame();
    const long long before = testkit::HeapAllocations();
    frame();
    drawing += testkit::HeapAllocations() - before;
  }
  EXPECT_EQ(drawing, 0) << "heap allocations while drawing 30 UI frames";
  EXPECT_GT(RenderSystem::lastStats().renderers, 0) << "the sign drew in the scene";
  EXPECT_GE(time->layoutCount(), 30u);
  EXPECT_EQ(RenderSystem::lastStats().glErrors, 0);
  Engine::Reset();
}
