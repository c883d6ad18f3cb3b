// Running particle systems and trails allocate nothing per frame once warmed up: emission over
// time and distance with multipliers changed every frame, emitting at a point, start rotation,
// trails growing and ageing, and drawing them (camera-facing quads, additive and soft materials
// with the depth copy, neighbouring systems of one material merged into one draw call).
#include <gtest/gtest.h>

#include <memory>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/Graphics.h"
#include "core/Transform.h"
#include "engine/particles/ParticleRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/TrailRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "shared/HeapCount.h"

using namespace engine;

// Each of the 120 measured frames is counted in two parts, the simulation step and the drawing, so
// a failure tells which side allocated.
TEST(ParticleAllocation, RunningAndDrawingParticlesAndTrailsAllocatesNothing) {
  Engine::Reset();
  RenderSystem::RegisterBuiltinShaders();
  RenderSystem::SetErrorChecks(true);
  auto graphics = Graphics::CreateHeadless(320, 180);
  ASSERT_NE(graphics, nullptr);
  auto camGo = GameObject::Create("camera");
  camGo->AddComponent<Camera>();
  camGo->transform().SetPosition({0, 0, -10});

  // The wall stands at z 0, one unit behind the systems at z -1 as the camera sees them, so the
  // soft material has scene depth to fade against.
  auto wall = GameObject::Create("wall");
  auto mesh = std::make_shared<Mesh>("wall");
  mesh->SetVertices({{-20, -20, 0}, {-20, 20, 0}, {20, -20, 0}, {20, 20, 0}});
  mesh->SetTriangles({0, 1, 2, 2, 1, 3});
  mesh->RecalculateBounds();
  wall->AddComponent<MeshFilter>()->sharedMesh = mesh;
  wall->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Glimra/Unlit"));

  auto shared = std::make_shared<Material>("Glimra/Particles");
  auto soft = std::make_shared<Material>("Glimra/Particles");
  soft->SetFloat("_InvFade", 2);
  auto additive = std::make_shared<Material>("Glimra/ParticlesAdditive");
  auto system = [&](const char* name, MaterialRef m, float x) {
    auto go = GameObject::Create(name);
    go->transform().SetPosition({x, 0, -1});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.startLifetime = 0.5f;
    ps->main.startSpeed = 1;
    ps->main.startRotation = MinMaxCurve::Between(0, 3);
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // With the multiplier cycling through 0.5, 1 and 1.5 the mean rate stays 60 a second. Over a
    // lifetime of half a second that keeps about 30 particles alive in a system, above the 20
    // asserted after the warm-up.
    ps->emission.rateOverTime = 60;
    ps->emission.rateOverDistance = 10;
    ps->useAutoRandomSeed = false;
    // The renderer is fetched, not added, so adding the ParticleSystem has to have brought it
    // along.
    ps->GetComponent<ParticleBillboardRenderer>()->SetSharedMaterial(std::move(m));
    return ps;
  };
  // The first two systems hold the very same material object and are created one after the other,
  // which makes them the pair that can be merged.
  ParticleSystem* systems[] = {system("spray", shared, -2), system("roost", shared, -1), system("soft", soft, 1),
                               system("exhaust", additive, 2)};
  auto trailGo = GameObject::Create("trail");
  auto* trail = trailGo->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.05f;

  auto frame = [&](int i) {
    const float f = static_cast<float>(i);
    // The trail steps 0.1 a frame, twice minVertexDistance, so points keep being added while old
    // ones expire. After 60 frames it jumps from x 2.9 back to -3.
    trailGo->transform().SetPosition({-3 + 0.1f * static_cast<float>(i % 60), 0.5f, -2});
    for (ParticleSystem* ps : systems) {
      ps->emission.rateOverTimeMultiplier = 0.5f + 0.5f * static_cast<float>(i % 3);
      ps->main.startSpeedMultiplier = 1 + 0.1f * static_cast<float>(i % 5);
      // Rising 0.01 a frame at 10 particles per unit adds about one particle every ten frames by
      // distance.
      ps->transform().SetPosition({ps->transform().position().x, 0.01f * f, -1});
    }
    ParticleSystem::EmitParams at;
    at.position = Vector3(0, 1, -1);
    systems[0]->Emit(at, 1);
    Engine::StepFrame();
  };
  auto draw = [&] {
    graphics->BeginFrame();
    graphics->DrawScene();
    graphics->EndFrame();
  };
  // Warm up past the particles' lifetime and the trail's, so every list has reached its peak.
  for (int i = 0; i < 120; ++i) {
    frame(i);
    draw();
  }
  // Without live particles and trail points the zero counts below would prove nothing.
  ASSERT_GT(systems[0]->particleCount(), 20);
  ASSERT_GT(trail->positionCount(), 5);

  long long simulating = 0, drawing = 0;
  int errors = 0;
  // The index carries on from the warm-up, so positions and multipliers continue their cycles
  // without a break that could change the load.
  for (int i = 120; i < 240; ++i) {
    long long before = testkit::HeapAllocations();
    frame(i);
    simulating += testkit::HeapAllocations() - before;
    before = testkit::HeapAllocations();
    draw();
    drawing += testkit::HeapAllocations() - before;
    // The statistics describe the latest drawing, so they are added up frame by frame; reading
    // them once after the loop would miss earlier errors.
    errors += RenderSystem::lastStats().glErrors;
  }
  EXPECT_EQ(simulating, 0) << "heap allocations while running 120 frames";
  EXPECT_EQ(drawing, 0) << "heap allocations while drawing 120 frames";
  EXPECT_EQ(errors, 0);
  Engine::Reset();
}
