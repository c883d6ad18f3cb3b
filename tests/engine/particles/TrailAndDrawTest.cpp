// Trails (points recorded as the object moves and dropped by age, width and colour over the
// trail) and what the draw path makes of particles and trails: camera-facing quads, alpha and
// additive blending, back-to-front order within and between systems, the depth test against
// opaque geometry, soft edges, one draw call per material, and ribbons on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/EngineTest.h"
#include "engine/Graphics.h"
#include "core/Transform.h"
#include "engine/particles/ParticleRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

class Trails : public EngineTest {
 protected:
  TrailRenderer* MakeTrail(float time, float minDistance) {
    auto go = GameObject::Create("trail");
    auto* t = go->AddComponent<TrailRenderer>();
    t->time = time;
    t->minVertexDistance = minDistance;
    return t;
  }
};

}  // namespace

TEST_F(Trails, PointsFollowTheObjectAndAreDroppedByAge) {
  TrailRenderer* t = MakeTrail(0.5f, 0.1f);
  // 0.2 units a frame for 30 frames: a point each frame.
  for (int i = 0; i < 30; ++i) {
    t->transform().SetPosition(Vector3(0.2f * static_cast<float>(i), 0, 0));
    Engine::StepFrame();
  }
  // Points live 0.5 s: the last 30 frames' worth, minus those aged out.
  EXPECT_EQ(t->positionCount(), 30);
  EXPECT_NEAR(t->GetPosition(t->positionCount() - 1).x, 0.2f * 29, 1e-4f) << "newest last";
  for (int i = 30; i < 60; ++i) {
    t->transform().SetPosition(Vector3(0.2f * static_cast<float>(i), 0, 0));
    Engine::StepFrame();
  }
  // Recorded at 1/60 s steps, a point lives while younger than 0.5 s: the 30 newest.
  EXPECT_EQ(t->positionCount(), 30);
  EXPECT_NEAR(t->GetPosition(0).x, 0.2f * 30, 1e-4f) << "the oldest kept";

  // Small moves add no point; the head still follows the object.
  const int before = t->positionCount();
  t->transform().SetPosition(Vector3(0.2f * 59 + 0.05f, 0, 0));
  Engine::StepFrame();
  EXPECT_EQ(t->positionCount(), before - 1) << "one aged out, none added";
  EXPECT_EQ(t->drawMesh()->vertexCount(), 2 * (before - 1 + 1)) << "the head is drawn too";

  // Not emitting: the trail shrinks from its tail until it is gone.
  t->emitting = false;
  Engine::StepFrames(15);
  EXPECT_GT(t->positionCount(), 0);
  EXPECT_LT(t->positionCount(), before - 1);
  Engine::StepFrames(15);
  EXPECT_EQ(t->positionCount(), 0);
  EXPECT_EQ(t->drawMesh()->vertexCount(), 0);

  // Clear drops everything at once.
  t->emitting = true;
  for (int i = 0; i < 5; ++i) {
    t->transform().SetPosition(Vector3(static_cast<float>(i), 0, 0));
    Engine::StepFrame();
  }
  EXPECT_EQ(t->positionCount(), 5);
  t->Clear();
  EXPECT_EQ(t->positionCount(), 0);
}

TEST_F(Trails, WidthAndColourRunOverEachPointsAge) {
  TrailRenderer* t = MakeTrail(1.0f, 0.01f);
  t->widthCurve = AnimationCurve::Linear(0, 1, 1, 0);
  t->widthMultiplier = 2;
  t->SetStartColor(Color(1, 0, 0, 1));
  t->SetEndColor(Color(0, 0, 1, 0));
  EXPECT_EQ(t->startColor(), Color(1, 0, 0, 1));
  EXPECT_EQ(t->endColor(), Color(0, 0, 1, 0));
  for (int i = 0; i <= 30; ++i) {
    t->transform().SetPosition(Vector3(0.1f * static_cast<float>(i), 0, 0));
    Engine::StepFrame();
  }
  const Mesh* m = t->drawMesh();
  ASSERT_EQ(m->vertexCount(), 2 * 31);
  // Head (newest, age 0): full width 2 (half width 1), start colour; the oldest, 0.5 s old:
  // half of it and halfway to the end colour.
  EXPECT_NEAR(m->normals()[0].magnitude(), 1.0f, 1e-3f);
  EXPECT_NEAR(m->colors()[0].r, 1.0f, 1e-3f);
  const size_t last = static_cast<size_t>(m->vertexCount() - 1);
  EXPECT_NEAR(m->normals()[last].magnitude(), 0.5f, 0.02f);
  EXPECT_NEAR(m->colors()[last].r, 0.5f, 0.02f);
  EXPECT_NEAR(m->colors()[last].a, 0.5f, 0.02f);
  // Along the trail: u from 0 at the head to 1 at the tail; v across.
  EXPECT_FLOAT_EQ(m->uv(0)[0].x, 0.0f);
  EXPECT_FLOAT_EQ(m->uv(0)[last].x, 1.0f);
  EXPECT_FLOAT_EQ(m->uv(0)[1].y, 1.0f);
  EXPECT_EQ(m->triangles().size(), static_cast<size_t>(30 * 6));
  const Bounds b = t->bounds();
  EXPECT_GE(b.size().y, 2.0f - 1e-3f) << "the box holds the ribbon's width";
}

namespace {

// 64x64 headless frames from a perspective camera at the origin looking along +z, with an
// opaque blue wall at z = 10.
class ParticleDraw : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RenderSystem::SetErrorChecks(true);
    RenderSystem::RegisterBuiltinShaders();
    graphics = Graphics::CreateHeadless(64, 64);
    ASSERT_NE(graphics, nullptr);
    auto cam = GameObject::Create("camera");
    camera = cam->AddComponent<Camera>();
    camera->backgroundColor = Color(0, 0, 0, 1);
    camera->nearClipPlane = 0.5f;
    camera->farClipPlane = 100.0f;
    auto wall = GameObject::Create("wall");
    wall->transform().SetPosition(Vector3(0, 0, 10));
    auto mesh = std::make_shared<Mesh>("wall");
    mesh->SetVertices({{-20, -20, 0}, {-20, 20, 0}, {20, -20, 0}, {20, 20, 0}});
    mesh->SetTriangles({0, 1, 2, 2, 1, 3});
    mesh->RecalculateBounds();
    wall->AddComponent<MeshFilter>()->sharedMesh = mesh;
    auto* r = wall->AddComponent<MeshRenderer>();
    auto m = std::make_shared<Material>("Glimra/Unlit");
    m->SetColor(Color(0, 0, 1, 1));
    r->SetSharedMaterial(m);
  }
  void TearDown() override {
    EXPECT_EQ(RenderSystem::lastStats().glErrors, 0);
    EngineTest::TearDown();
  }
  // A system holding one particle of the colour at a point (size 4: it fills the middle).
  ParticleSystem* Puff(Vector3 at, Color c, MaterialRef material = nullptr, float size = 4) {
    auto go = GameObject::Create("puff");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startLifetime = 100;
    ps->main.startSize = size;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->shape.enabled = false;
    if (material) ps->GetComponent<ParticleBillboardRenderer>()->SetSharedMaterial(std::move(material));
    Add(ps, at, c);
    return ps;
  }
  static void Add(ParticleSystem* ps, Vector3 at, Color c) {
    ParticleSystem::EmitParams p;
    p.position = at;
    p.velocity = Vector3::zero();
    p.startColor = c;
    ps->Emit(p, 1);
  }
  static MaterialRef Additive() { return std::make_shared<Material>("Glimra/ParticlesAdditive"); }
  Color32 Frame(int x = 32, int y = 32) {
    graphics->BeginFrame();
    graphics->DrawScene();
    return graphics->ReadPixel(x, y);
  }
  std::unique_ptr<Graphics> graphics;
  Camera* camera = nullptr;
};

::testing::AssertionResult Is(Color32 got, Color32 want, int tolerance = 4) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b)
                                       << "), wanted (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b)
                                       << ")";
}

}  // namespace

TEST_F(ParticleDraw, AlphaAndAdditiveParticlesBlendInFrontOfOpaqueGeometryAndHideBehindIt) {
  struct Case {
    const char* name;
    Vector3 at;
    Color color;
    bool additive;
    Color32 want;
  };
  const Case cases[] = {
      {"alpha in front: half red over blue", {0, 0, 5}, {1, 0, 0, 0.5f}, false, {128, 0, 128, 255}},
      {"additive in front: green added to blue", {0, 0, 5}, {0, 1, 0, 1}, true, {0, 255, 255, 255}},
      {"additive at half alpha adds half", {0, 0, 5}, {1, 0, 0, 0.5f}, true, {128, 0, 255, 255}},
      {"alpha behind the wall is hidden", {0, 0, 15}, {1, 0, 0, 1}, false, {0, 0, 255, 255}},
      {"additive behind the wall is hidden", {0, 0, 15}, {1, 0, 0, 1}, true, {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem* ps = Puff(c.at, c.color, c.additive ? Additive() : nullptr);
    EXPECT_TRUE(Is(Frame(), c.want));
    Destroy(ps->gameObject());
    Engine::StepFrame();
  }
}

// Half-transparent red and green over the blue wall: whichever is nearer must be drawn last,
// within one system and between two.
TEST_F(ParticleDraw, ParticlesAreDrawnBackToFront) {
  // Red over (green over blue) = (128, 64, 64); green over (red over blue) = (64, 128, 64).
  const Color32 redOnTop{128, 64, 64, 255}, greenOnTop{64, 128, 64, 255};
  const Color red(1, 0, 0, 0.5f), green(0, 1, 0, 0.5f);
  for (const bool oneSystem : {true, false}) {
    for (const bool redNear : {true, false}) {
      SCOPED_TRACE(std::string(oneSystem ? "one system" : "two systems") + (redNear ? ", red near" : ", green near"));
      const Vector3 nearAt(0, 0, 4), farAt(0, 0, 7);
      // Emitted near first, so emission order is never the answer.
      ParticleSystem* a = Puff(redNear ? nearAt : farAt, red);
      ParticleSystem* b = a;
      if (oneSystem)
        Add(a, redNear ? farAt : nearAt, green);
      else
        b = Puff(redNear ? farAt : nearAt, green);
      EXPECT_TRUE(Is(Frame(), redNear ? redOnTop : greenOnTop));
      Destroy(a->gameObject());
      if (b != a) Destroy(b->gameObject());
      Engine::StepFrame();
    }
  }
}

TEST_F(ParticleDraw, SoftParticlesFadeWhereTheyNearOpaqueGeometry) {
  auto soft = std::make_shared<Material>("Glimra/Particles");
  soft->SetFloat("_InvFade", 2);  // gone at the wall, full half a unit in front of it
  struct Case {
    const char* name;
    float z;
    float invFade;
    Color32 want;
  };
  const Case cases[] = {
      {"hard edge: full red at the wall", 9.9f, 0, {255, 0, 0, 255}},
      {"soft: a tenth of a unit in front shows a fifth", 9.9f, 2, {51, 0, 204, 255}},
      {"soft: far enough in front is full", 8.0f, 2, {255, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    soft->SetFloat("_InvFade", c.invFade);
    ParticleSystem* ps = Puff({0, 0, c.z}, Color(1, 0, 0, 1), soft);
    EXPECT_TRUE(Is(Frame(), c.want, 8));
    Destroy(ps->gameObject());
    Engine::StepFrame();
  }
}

// The opaque depth is copied only where soft particles are: each puff, wherever it is in the
// view and however the wall moved since the frame before, fades against this frame's wall.
TEST_F(ParticleDraw, SoftParticlesReadThisFramesDepthAnywhereInTheView) {
  auto soft = std::make_shared<Material>("Glimra/Particles");
  soft->SetFloat("_InvFade", 2);
  Transform& wall = GameObject::Find("wall")->transform();
  struct Step {
    const char* name;
    float wallZ;
    std::vector<Vector2> puffs;  // x, y on a plane a tenth of a unit in front of the wall
  };
  const Step steps[] = {
      {"one in the middle", 10, {{0, 0}}},
      {"the wall moved back, one upper left", 20, {{-6, 6}}},
      {"two in opposite corners", 20, {{-6, -6}, {6, 6}}},
      {"the wall came nearer, one lower right", 12, {{3.5f, -3.5f}}},
      {"one at the right edge", 12, {{5.5f, 0}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    wall.SetPosition(Vector3(0, 0, step.wallZ));
    const float z = step.wallZ - 0.1f;
    std::vector<ParticleSystem*> made;
    for (Vector2 p : step.puffs) made.push_back(Puff({p.x, p.y, z}, Color(1, 0, 0, 1), soft, 0.25f * step.wallZ));
    graphics->BeginFrame();
    graphics->DrawScene();
    for (Vector2 p : step.puffs) {
      const Vector3 s = camera->WorldToScreenPoint({p.x, p.y, z});
      const Color32 got = graphics->ReadPixel(static_cast<int>(s.x), 63 - static_cast<int>(s.y));
      EXPECT_TRUE(Is(got, {51, 0, 204, 255}, 12)) << "puff at " << p.x << ", " << p.y;
    }
    for (ParticleSystem* ps : made) Destroy(ps->gameObject());
    Engine::StepFrame();
  }
}

TEST_F(ParticleDraw, SystemsSharingAMaterialGoOutInOneDrawCall) {
  auto shared = std::make_shared<Material>("Glimra/Particles");
  Puff({-3, 0, 6}, Color(1, 0, 0, 1), shared);
  Puff({3, 0, 7}, Color(0, 1, 0, 1), shared);
  Puff({0, 3, 8}, Color(1, 1, 0, 1), shared);
  Frame();
  EXPECT_EQ(RenderSystem::lastStats().drawCalls, 2) << "the wall and one for the three systems";
  EXPECT_EQ(RenderSystem::lastStats().triangles, 2 + 3 * 2);
  // Each still lands where it is: the merged copy keeps every system's particles.
  const Vector3 l = camera->WorldToScreenPoint({-3, 0, 6}), r = camera->WorldToScreenPoint({3, 0, 7});
  // Screen points count y from the bottom, ReadPixel from the top.
  const Color32 left = graphics->ReadPixel(static_cast<int>(l.x), 63 - static_cast<int>(l.y));
  const Color32 right = graphics->ReadPixel(static_cast<int>(r.x), 63 - static_cast<int>(r.y));
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.g, 60);
  EXPECT_GT(right.g, 200);
  EXPECT_LT(right.r, 60);

  // Another material between them in depth splits the run.
  Puff({0, -3, 6.5f}, Color(1, 1, 1, 1), Additive());
  Frame();
  EXPECT_EQ(RenderSystem::lastStats().drawCalls, 4);
}

TEST_F(ParticleDraw, ATrailDrawsARibbonFacingTheCamera) {
  auto go = GameObject::Create("trail");
  auto* t = go->AddComponent<TrailRenderer>();
  t->time = 10;
  t->minVertexDistance = 0.1f;
  t->widthMultiplier = 1;
  t->SetStartColor(Color(1, 1, 0, 1));
  t->SetEndColor(Color(1, 1, 0, 1));
  // Along x at y = 0, 5 in front of the camera: a horizontal band 1 high across the middle.
  for (int i = 0; i <= 20; ++i) {
    go->transform().SetPosition(Vector3(-2.0f + 0.2f * static_cast<float>(i), 0, 5));
    Engine::StepFrame();
  }
  EXPECT_TRUE(Is(Frame(32, 32), {255, 255, 0, 255}));
  EXPECT_TRUE(Is(graphics->ReadPixel(32, 32 + 10), {0, 0, 255, 255})) << "off the band: the wall";
  EXPECT_TRUE(Is(graphics->ReadPixel(32 - 25, 32), {0, 0, 255, 255})) << "beyond its end: the wall";

  // Seen from above (the camera looking down from y = 6) it turns to face the camera: a ribbon
  // laid in the x-y plane would be edge-on and unseen.
  camera->transform().SetPosition(Vector3(0, 6, 5));
  camera->transform().SetEulerAngles(Vector3(90, 0, 0));
  EXPECT_TRUE(Is(Frame(32, 32), {255, 255, 0, 255}));
  EXPECT_TRUE(Is(graphics->ReadPixel(32 - 25, 32), {0, 0, 0, 255})) << "beyond its end: nothing";
}

// A textured material: the quad shows the texture upright (u to the right, v up), tinted by
// the particle's colour, and the texture's alpha cuts it out.
TEST_F(ParticleDraw, TexturedBillboardsShowTheirTextureUpright) {
  auto tex = std::make_shared<Texture2D>(2, 2);
  tex->filterMode = FilterMode::Point;
  tex->SetWrapMode(TextureWrapMode::Clamp);
  tex->SetPixel(0, 0, Color(1, 1, 1, 1));  // lower left: opaque
  tex->SetPixel(1, 0, Color(1, 1, 1, 0));
  tex->SetPixel(0, 1, Color(1, 1, 1, 0));
  tex->SetPixel(1, 1, Color(1, 1, 1, 0));
  tex->Apply();
  auto m = std::make_shared<Material>("Glimra/Particles");
  m->SetTexture("_MainTex", tex);
  Puff({0, 0, 5}, Color(1, 0, 0, 1), m);
  // ReadPixel counts y from the top.
  EXPECT_TRUE(Is(Frame(32 - 10, 32 + 10), {255, 0, 0, 255})) << "the opaque quarter, lower left";
  EXPECT_TRUE(Is(graphics->ReadPixel(32 + 10, 32 + 10), {0, 0, 255, 255}));
  EXPECT_TRUE(Is(graphics->ReadPixel(32 - 10, 32 - 10), {0, 0, 255, 255}));
}
