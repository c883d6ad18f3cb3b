// Particles: emission over time and distance, bursts, seeds, velocity and colour over lifetime,
// stop/clear/deactivate, Simulate, the game clock, drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/EngineTest.h"
#include "engine/Graphics.h"
#include "engine/particles/ParticleRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

// A system that emits only what a test sets: long-lived particles, no shape, fixed seed.
ParticleSystem* MakeSystem(const char* name = "ps") {
  // Particles live 100 seconds, so none die within a short test and the count equals the number
  // emitted. With speed 0 and the shape off they stay where they are born, and the fixed seed
  // makes random values repeat.
  auto go = GameObject::Create(name);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main.startLifetime = 100;
  ps->main.startSpeed = 0;
  ps->main.duration = 100;
  ps->emission.rateOverTime = 0;
  ps->shape.enabled = false;
  ps->useAutoRandomSeed = false;
  ps->randomSeed = 7;
  return ps;
}

class Particles : public EngineTest {};

// The table fills these fields by position, so reordering them would silently change its rows. The
// expected number is the particles alive after the given count of frames.
struct EmissionCase {
  const char* name;
  float rate;
  std::vector<ParticleBurst> bursts;
  float duration;
  bool looping;
  float startDelay;
  int maxParticles;
  double frameSeconds;
  int frames;
  int expected;
};

// By default the burst fires once and for certain. A cycle count of 0 repeats it endlessly at the
// interval, and a probability of 0 means it does not fire.
ParticleBurst Burst(float time, MinMaxCurve count, int cycles = 1, float interval = 0.01f, float probability = 1) {
  ParticleBurst b;
  b.time = time;
  b.count = count;
  b.cycleCount = cycles;
  b.repeatInterval = interval;
  b.probability = probability;
  return b;
}

class EmissionCount : public EngineTest, public ::testing::WithParamInterface<EmissionCase> {};

}  // namespace

TEST_P(EmissionCount, EmitsWhatTheRateAndBurstsGiveOverTheFrames) {
  const EmissionCase& c = GetParam();
  ParticleSystem* ps = MakeSystem();
  ps->emission.rateOverTime = c.rate;
  ps->emission.bursts = c.bursts;
  ps->main.duration = c.duration;
  ps->main.looping = c.looping;
  ps->main.startDelay = c.startDelay;
  ps->main.maxParticles = c.maxParticles;
  // The settings are all made before the first frame, so the play starts with them.
  for (int i = 0; i < c.frames; ++i) Engine::StepFrame(c.frameSeconds);
  EXPECT_EQ(ps->particleCount(), c.expected);
}

// The totals follow from the time covered. BurstCycles fires 4 particles at 0.5, 0.6 and 0.7 s,
// which makes 12; 37 frames are only 0.617 s, so the cut row has two firings and 8.
// LoopingRepeatsBursts fires 2 at 0 and again at 0.5 s, and 59 frames stop short of a third at 1
// s. OneShotCycleEnds gives 2 + 10 * 0.5 = 7, and DelayPostponesEverything gives 3 + 10 * 0.5 = 8
// in the half second left after its delay.
INSTANTIATE_TEST_SUITE_P(
    Table, EmissionCount,
    ::testing::Values(
        EmissionCase{"RateOneSecond", 10, {}, 100, true, 0, 1000, 1.0 / 60, 60, 10},
        EmissionCase{"RateHalfSecond", 10, {}, 100, true, 0, 1000, 1.0 / 60, 30, 5},
        EmissionCase{"FractionalRateCarriesOver", 7.5f, {}, 100, true, 0, 1000, 1.0 / 60, 120, 15},
        EmissionCase{"LongFramesSameTotal", 10, {}, 100, true, 0, 1000, 0.25, 4, 10},
        EmissionCase{"NoRateNoBurstNothing", 0, {}, 100, true, 0, 1000, 1.0 / 60, 60, 0},
        EmissionCase{"BurstAtStart", 0, {Burst(0, 5)}, 100, true, 0, 1000, 1.0 / 60, 1, 5},
        EmissionCase{"BurstNotYetDue", 0, {Burst(0.5f, 5)}, 100, true, 0, 1000, 1.0 / 60, 29, 0},
        EmissionCase{"BurstDueInsideAFrame", 0, {Burst(0.5f, 5)}, 100, true, 0, 1000, 1.0 / 60, 31, 5},
        EmissionCase{"BurstCycles", 0, {Burst(0.5f, 4, 3, 0.1f)}, 100, true, 0, 1000, 1.0 / 60, 60, 12},
        EmissionCase{"BurstCyclesCutByTime", 0, {Burst(0.5f, 4, 3, 0.1f)}, 100, true, 0, 1000, 1.0 / 60, 37, 8},
        EmissionCase{"EndlessCyclesEveryInterval", 0, {Burst(0, 1, 0, 0.25f)}, 100, true, 0, 1000, 1.0 / 60, 59, 4},
        EmissionCase{"ImprobableBurstNeverFires", 0, {Burst(0, 5, 1, 0.01f, 0)}, 100, true, 0, 1000, 1.0 / 60, 60, 0},
        EmissionCase{"LoopingRepeatsBursts", 0, {Burst(0, 2)}, 0.5f, true, 0, 1000, 1.0 / 60, 59, 4},
        EmissionCase{"OneShotCycleEnds", 10, {Burst(0, 2)}, 0.5f, false, 0, 1000, 1.0 / 60, 120, 7},
        EmissionCase{"DelayPostponesEverything", 10, {Burst(0, 3)}, 100, true, 0.5f, 1000, 1.0 / 60, 60, 8},
        EmissionCase{"MaxParticlesCaps", 100, {Burst(0, 50)}, 100, true, 0, 20, 1.0 / 60, 60, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Particles, RandomBurstCountStaysWithinItsRange) {
  ParticleSystem* ps = MakeSystem();
  // Fires at 0.05, 0.15, 0.25 s and so on, so each frame of 0.1 s holds one firing, well away from
  // its edges where rounding could move it into the next frame.
  ps->emission.bursts = {Burst(0.05f, MinMaxCurve::Between(3, 6), 0, 0.1f)};  // mid-frame
  int last = 0;
  for (int i = 0; i < 60; ++i) {
    Engine::StepFrame(0.1);
    // Nothing dies in this test, so the growth of the count is the size of this frame's burst.
    const int added = ps->particleCount() - last;
    last = ps->particleCount();
    EXPECT_GE(added, 3);
    EXPECT_LE(added, 6);
  }
}

TEST_F(Particles, EmissionOverDistanceFollowsTheEmittersPath) {
  ParticleSystem* ps = MakeSystem();
  // In world space the particles stay where they were laid. In local space they would move along
  // with the emitter and the positions below would say nothing about the path.
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->emission.rateOverDistance = 2;  // one particle per half unit
  Engine::StepFrame();
  EXPECT_EQ(ps->particleCount(), 0) << "standing still emits nothing";
  for (int i = 1; i <= 10; ++i) {
    ps->transform().SetPosition(Vector3(0.5f * static_cast<float>(i), 0, 0));
    Engine::StepFrame();
  }
  ASSERT_EQ(ps->particleCount(), 10);
  // Laid along the way at half-unit steps, not heaped where the emitter stands now.
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(ps->particles()[static_cast<size_t>(i)].position.x, 0.5f * (i + 1), 1e-4f);

  // One long jump spreads its particles over the path too.
  ps->transform().SetPosition(Vector3(5 + 2, 0, 0));
  Engine::StepFrame();
  // A jump of 2 units at 2 particles per unit adds 4, at 5.5, 6, 6.5 and 7, so the first and last
  // of them have indexes 10 and 13.
  ASSERT_EQ(ps->particleCount(), 14);
  EXPECT_NEAR(ps->particles()[10].position.x, 5.5f, 1e-4f);
  EXPECT_NEAR(ps->particles()[13].position.x, 7.0f, 1e-4f);
}

TEST_F(Particles, SameSeedSameParticlesOtherSeedOthers) {
  // Everything that can vary is given a range, and the sphere adds random directions, so two
  // systems agree only if they draw the same random numbers in the same order.
  auto configure = [](ParticleSystem* ps, uint32_t seed) {
    ps->randomSeed = seed;
    ps->shape.enabled = true;
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->main.startSpeed = MinMaxCurve::Between(1, 3);
    ps->main.startSize = MinMaxCurve::Between(0.1f, 0.5f);
    ps->main.startLifetime = MinMaxCurve::Between(1, 2);
    ps->main.startColor = MinMaxGradient::Between(Color(1, 0, 0, 1), Color(0, 0, 1, 1));
    ps->emission.rateOverTime = 30;
  };
  ParticleSystem* a = MakeSystem("a");
  ParticleSystem* b = MakeSystem("b");
  ParticleSystem* c = MakeSystem("c");
  configure(a, 42);
  configure(b, 42);
  configure(c, 43);
  // 45 frames are 0.75 s, shorter than the shortest lifetime of 1 s. About 22 particles are out
  // and none has died, so equal indexes mean the same birth in each system.
  Engine::StepFrames(45);
  ASSERT_GT(a->particleCount(), 10);
  ASSERT_EQ(a->particleCount(), b->particleCount());
  bool anyDifferent = false;
  for (size_t i = 0; i < a->particles().size(); ++i) {
    const Particle& p = a->particles()[i];
    const Particle& q = b->particles()[i];
    EXPECT_EQ(p.position, q.position);
    EXPECT_EQ(p.velocity, q.velocity);
    EXPECT_EQ(p.startSize, q.startSize);
    EXPECT_EQ(p.startColor, q.startColor);
    // The lists of a and c need not be equally long, hence the check of the index. One position
    // that differs is enough.
    if (i < c->particles().size() && !(c->particles()[i].position == p.position)) anyDifferent = true;
  }
  EXPECT_TRUE(anyDifferent);

  // Playing again from the start with the same seed repeats the first run.
  const std::vector<Particle> first = a->particles();
  // Clearing as well as stopping makes Play begin the cycle and its random sequence again; the
  // copy taken above keeps the first run for comparison.
  a->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  a->Play();
  Engine::StepFrames(45);
  ASSERT_EQ(a->particles().size(), first.size());
  EXPECT_EQ(a->particles()[5].position, first[5].position);
}

TEST_F(Particles, AutomaticSeedsRepeatAfterAnEngineReset) {
  // The automatic seed is left on here, unlike in MakeSystem. Seed and positions are returned as
  // copies, since the reset between the two runs does away with the system itself.
  auto run = [] {
    auto go = GameObject::Create("auto");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->emission.rateOverTime = 20;
    Engine::StepFrames(30);
    std::vector<Vector3> out;
    for (const Particle& p : ps->particles()) out.push_back(p.position);
    return std::make_pair(ps->playSeed(), out);
  };
  const auto first = run();
  Engine::Reset();
  const auto second = run();
  EXPECT_EQ(first.first, second.first);
  EXPECT_EQ(first.second, second.second);
}

TEST_F(Particles, StartSpeedAndVelocityOverLifetimeMoveEachParticle) {
  ParticleSystem* ps = MakeSystem();
  ps->main.startSpeed = 2;  // without a shape particles fly along +z
  ps->emission.bursts = {Burst(0, 1)};
  ps->velocityOverLifetime.enabled = true;
  // The curve runs over the particle's life from 0 to 1. With 100 s to live, an age of t seconds
  // is t / 100 of it, and the curve's top value of 100 turns that back into a speed of t units per
  // second.
  ps->velocityOverLifetime.y = MinMaxCurve::FromCurve(AnimationCurve::Linear(0, 0, 1, 100));  // rising with age
  ps->main.startLifetime = 100;  // one second is 1 % of its life
  ps->transform().SetPosition(Vector3(3, 0, 0));
  Engine::StepFrames(60);
  ASSERT_EQ(ps->particleCount(), 1);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.age, 1.0f, 1e-4f);
  EXPECT_NEAR(p.position.z, 2.0f, 1e-3f);
  // y speed = age: about age^2 / 2 = 0.5 after one second (stepwise sum, so a little more).
  EXPECT_NEAR(p.position.y, 0.5f, 0.02f);
  EXPECT_NEAR(ps->WorldPosition(p).x, 3.0f, 1e-5f) << "local space follows the emitter";
  // No frame is stepped before the next check: the world position is worked out from the emitter's
  // transform when it is asked for.
  ps->transform().SetPosition(Vector3(10, 0, 0));
  EXPECT_NEAR(ps->WorldPosition(p).x, 10.0f, 1e-5f);
}

TEST_F(Particles, ParticlesBornInsideAFrameHaveLivedTheRestOfIt) {
  ParticleSystem* ps = MakeSystem();
  ps->main.startSpeed = 1;
  // Due 0.25 s into a frame of 0.3 s. The particle is moved only for the 0.05 s that remain, which
  // at speed 1 is 0.05 units, so long frames do not push bursts ahead.
  ps->emission.bursts = {Burst(0.25f, 1)};
  Engine::StepFrame(0.3);
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_NEAR(ps->particles()[0].age, 0.05f, 1e-4f);
  EXPECT_NEAR(ps->particles()[0].position.z, 0.05f, 1e-4f);
}

TEST_F(Particles, ColorOverLifetimeTintsTheStartColor) {
  ParticleSystem* ps = MakeSystem();
  ps->main.startLifetime = 2;
  ps->main.startColor = Color(1, 0.5f, 1, 1);
  ps->emission.bursts = {Burst(0, 1)};
  ps->colorOverLifetime.enabled = true;
  Gradient fade;
  fade.colorKeys = {{Color(1, 1, 1, 1), 0}, {Color(0, 0, 0, 1), 1}};
  // Each key is a value and its time. The colour keys both have alpha 1, so the fading of alpha
  // comes from these keys alone.
  fade.alphaKeys = {{1, 0}, {0, 1}};
  ps->colorOverLifetime.color = fade;
  Engine::StepFrame(0.25);
  Engine::StepFrame(0.25);
  Engine::StepFrame(0.25);
  Engine::StepFrame(0.25);  // one second: half its life
  ASSERT_EQ(ps->particleCount(), 1);
  // At half its life the gradient gives 0.5 in every channel. Multiplied by the start colour (1,
  // 0.5, 1, 1) that makes red 0.5, green 0.25 and alpha 0.5.
  const Color c = ps->GetCurrentColor(ps->particles()[0]);
  EXPECT_NEAR(c.r, 0.5f, 1e-3f);
  EXPECT_NEAR(c.g, 0.25f, 1e-3f);
  EXPECT_NEAR(c.a, 0.5f, 1e-3f);
  // The tint is worked out on request and not written back; otherwise it would multiply up from
  // frame to frame.
  EXPECT_EQ(ps->particles()[0].startColor, Color(1, 0.5f, 1, 1));
}

TEST_F(Particles, OneShotSystemStopsPlayingWhenItsLastParticleDies) {
  ParticleSystem* ps = MakeSystem();
  ps->main.looping = false;
  ps->main.duration = 0.5f;
  ps->main.startLifetime = 1;
  ps->emission.bursts = {Burst(0, 3)};
  // 40 frames are 0.67 s: past the cycle's end at 0.5 s, but before the particles die at 1 s. The
  // 25 frames further down bring it to 1.08 s.
  Engine::StepFrames(40);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying()) << "particles still alive";
  EXPECT_EQ(ps->particleCount(), 3);
  Engine::StepFrames(25);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
  ps->Play();  // plays the cycle again
  Engine::StepFrame();
  EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(Particles, StopClearAndDeactivation) {
  ParticleSystem* ps = MakeSystem();
  auto child = GameObject::Create("child");
  child->transform().SetParent(&ps->transform());
  auto* sub = child->AddComponent<ParticleSystem>();
  sub->emission.rateOverTime = 0;
  sub->main.startLifetime = 100;
  // Both systems get a second burst at 1 s. It serves as a probe: if emission went on after Stop,
  // two more particles would appear.
  for (ParticleSystem* s : {ps, sub}) s->emission.bursts = {Burst(0, 2), Burst(1, 2)};
  Engine::StepFrame();
  ASSERT_EQ(ps->particleCount(), 2);
  ASSERT_EQ(sub->particleCount(), 2);

  ps->Stop();  // with children: emission ends, particles stay
  // 1.5 s more, well past the burst due at 1 s, so counts that stay at 2 show that stopping
  // reached the child too.
  Engine::StepFrames(90);
  EXPECT_EQ(ps->particleCount(), 2);
  EXPECT_EQ(sub->particleCount(), 2);
  EXPECT_TRUE(ps->isPlaying());

  // With false only this system is cleared. Its emission had already ended, so losing its last
  // particles makes it stopped, while the child keeps its two.
  ps->Clear(false);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
  EXPECT_EQ(sub->particleCount(), 2);

  // Switching the object off drops the particles; on again, it plays on awake from the start.
  ps->gameObject().SetActive(false);
  // The child's particles go when the parent is switched off, at once and without a frame in
  // between.
  EXPECT_EQ(sub->particleCount(), 0);
  ps->gameObject().SetActive(true);
  Engine::StepFrame();
  // Two again, from the burst at time 0: the systems start over and do not resume where they were
  // stopped.
  EXPECT_EQ(ps->particleCount(), 2);
  EXPECT_EQ(sub->particleCount(), 2);

  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps->particleCount() + sub->particleCount(), 0);
  EXPECT_TRUE(sub->isStopped());
}

TEST_F(Particles, SimulateRunsAheadFromAFreshStart) {
  ParticleSystem* ps = MakeSystem();
  ps->emission.rateOverTime = 10;
  Engine::StepFrames(30);
  // Begins again from time 0 instead of adding to the 5 particles of the 30 frames before, so the
  // count is 2 s * 10 = 20 and not 25.
  ps->Simulate(2.0f);
  EXPECT_EQ(ps->particleCount(), 20);
  ps->Emit(3);
  EXPECT_EQ(ps->particleCount(), 23);
  // Emit adds its particles on the spot and leaves the system's time where Simulate put it.
  EXPECT_NEAR(ps->time(), 2.0f, 1e-5f);
}

TEST_F(Particles, GameClockDrivesThem) {
  ParticleSystem* ps = MakeSystem();
  ps->emission.rateOverTime = 10;
  Time::SetTimeScale(0);
  Engine::StepFrames(60);
  EXPECT_EQ(ps->particleCount(), 0);
  Time::SetTimeScale(2);
  // 30 frames are half a second, and the doubled time scale makes that one second of game time: 10
  // particles. At scale 0 before, a full second of frames emitted none.
  Engine::StepFrames(30);
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST_F(Particles, RendererBuildsOneDiscPerParticleAndTheDrawPathPaintsThem) {
  ParticleSystem* ps = MakeSystem();
  ps->main.startColor = Color(1, 0, 0, 1);
  ps->main.startSize = 2;
  ps->emission.bursts = {Burst(0, 3)};
  ps->transform().SetPosition(Vector3(0, 0, 10));
  auto* r = ps->GetComponent<ParticleBillboardRenderer>();
  ASSERT_NE(r, nullptr) << "a system brings its renderer";
  ASSERT_NE(r->sharedMaterial(), nullptr);
  Engine::StepFrame();
  ASSERT_EQ(ps->particleCount(), 3);
  const Mesh* mesh = r->drawMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->vertexCount(), 3 * ParticleBillboardRenderer::kVerticesPerParticle);
  // Counted in indexes: 3 particles, 2 triangles each, 3 indexes per triangle.
  EXPECT_EQ(mesh->triangles().size(), static_cast<size_t>(3 * 2 * 3)) << "a quad of two triangles each";
  // A square of side 2 has a diagonal of about 2.83, the widest it can get at any turn. All three
  // particles sit at one point, so this is also the size of the whole box.
  const Bounds b = r->bounds();
  EXPECT_NEAR(b.size().x, 2.0f * std::sqrt(2.0f), 1e-4f) << "room for the quad turned any way";
  EXPECT_NEAR(b.center.z, 10.0f, 1e-4f);

  auto camGo = GameObject::Create("cam");
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 2;
  cam->backgroundColor = Color(0, 0, 0, 1);
  auto gfx = Graphics::CreateHeadless(64, 64);
  ASSERT_TRUE(gfx);
  RenderSystem::Render(*gfx);
  EXPECT_EQ(RenderSystem::lastStats().triangles, 3 * 2);
  // The middle of the screen shows the red dot.
  const Color32 pixel = gfx->ReadPixel(32, 32);
  const int red = pixel.r, green = pixel.g;
  // The limits are wide, so the test asks for a clearly red pixel and not for an exact shade.
  EXPECT_GT(red, 150);
  EXPECT_LT(green, 40);

  // Gone particles leave nothing to draw.
  ps->Clear();
  // The mesh follows the clearing without another frame, so no stale quads can be drawn.
  EXPECT_EQ(r->drawMesh()->vertexCount(), 0);
}

// ---- multipliers, start rotation, emitting at a point ----

namespace {

// The two rates add up over one second and 5 units: time rate * multiplier * 1 + distance rate *
// multiplier * 5.
struct MultiplierCase {
  const char* name;
  float rateOverTime, timeMultiplier;
  float rateOverDistance, distanceMultiplier;
  int expected;  // after one second moving 5 units
};

class MultipliedEmission : public EngineTest, public ::testing::WithParamInterface<MultiplierCase> {};

}  // namespace

TEST_P(MultipliedEmission, TheMultipliersScaleEachRate) {
  const MultiplierCase& c = GetParam();
  ParticleSystem* ps = MakeSystem();
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->emission.rateOverTime = c.rateOverTime;
  ps->emission.rateOverTimeMultiplier = c.timeMultiplier;
  ps->emission.rateOverDistance = c.rateOverDistance;
  ps->emission.rateOverDistanceMultiplier = c.distanceMultiplier;
  // 61 frames: the first one only starts the play where the emitter stands.
  for (int i = 0; i <= 60; ++i) {
    // Moves the emitter a sixtieth of the 5 units per frame. It is placed before the step, so each
    // frame sees the distance just covered.
    ps->transform().SetPosition(Vector3(5.0f * static_cast<float>(i) / 60.0f, 0, 0));
    Engine::StepFrame();
  }
  EXPECT_EQ(ps->particleCount(), c.expected);
}

// Neutral gives 10 * 1 + 2 * 5 = 20, and DistanceTripled gives 2 * 3 * 5 = 30. A negative
// multiplier counts as no emission and takes nothing away.
INSTANTIATE_TEST_SUITE_P(
    Table, MultipliedEmission,
    ::testing::Values(MultiplierCase{"Neutral", 10, 1, 2, 1, 20}, MultiplierCase{"HalfTime", 10, 0.5f, 0, 1, 5},
                      MultiplierCase{"DoubleTime", 10, 2, 0, 1, 20}, MultiplierCase{"TimeSilenced", 10, 0, 2, 1, 10},
                      MultiplierCase{"DistanceSilenced", 10, 1, 2, 0, 10},
                      MultiplierCase{"DistanceTripled", 0, 1, 2, 3, 30}, MultiplierCase{"BothSilenced", 10, 0, 2, 0, 0},
                      MultiplierCase{"NegativeIsNothing", 10, -1, 2, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Particles, StartSpeedSizeAndRotationTakeTheirMultipliersAndRanges) {
  ParticleSystem* ps = MakeSystem();
  ps->main.startSpeed = 2;
  ps->main.startSpeedMultiplier = 3;
  ps->main.startSize = 1.5f;
  ps->main.startSizeMultiplier = 2;
  ps->main.startRotation = MinMaxCurve::Between(0.5f, 1.0f);
  ps->emission.bursts = {Burst(0, 20)};
  Engine::StepFrame();
  ASSERT_EQ(ps->particleCount(), 20);
  // Both start outside the range on the wrong side, so the first particle replaces them. If all
  // particles shared one drawn rotation, lo and hi would end up equal and the last check would
  // fail.
  float lo = 10, hi = -10;
  for (const Particle& p : ps->particles()) {
    EXPECT_NEAR(p.velocity.magnitude(), 6.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.startSize, 3.0f);
    EXPECT_FLOAT_EQ(p.startSizeY, 3.0f);
    lo = std::min(lo, p.rotation);
    hi = std::max(hi, p.rotation);
  }
  EXPECT_GE(lo, 0.5f);
  EXPECT_LE(hi, 1.0f);
  EXPECT_LT(lo, hi) << "drawn per particle";

  // Per axis: each axis takes its own value, times the size multiplier.
  ps->Clear();
  // From here startSize no longer counts. The multiplier of 2 still applies: x is 0.5 * 2 = 1 and
  // y lies between 2 and 4. The particle's startSize holds the x size.
  ps->main.startSize3D = true;
  ps->main.startSizeX = 0.5f;
  ps->main.startSizeY = MinMaxCurve::Between(1, 2);
  ps->Emit(10);
  for (const Particle& p : ps->particles()) {
    EXPECT_FLOAT_EQ(p.startSize, 1.0f);
    EXPECT_GE(p.startSizeY, 2.0f);
    EXPECT_LE(p.startSizeY, 4.0f);
  }
}

// A rotated particle's quad corners are turned about its centre.
TEST_F(Particles, StartRotationTurnsTheQuad) {
  ParticleSystem* ps = MakeSystem();
  ps->main.startRotation = std::numbers::pi_v<float> / 2;
  ps->main.startSize3D = true;
  ps->main.startSizeX = 2;
  ps->main.startSizeY = 1;
  ps->Emit(1);
  // The mesh keeps each corner's offset from the particle's centre in its normals, so the turn is
  // checked there. A quarter turn takes (x, y) to (-y, x).
  const Mesh* mesh = ps->GetComponent<ParticleBillboardRenderer>()->drawMesh();
  ASSERT_EQ(mesh->vertexCount(), 4);
  // Corner (-1, -1) of a 2 x 1 quad is (-1, -0.5); a quarter turn makes it (0.5, -1).
  EXPECT_NEAR(mesh->normals()[0].x, 0.5f, 1e-5f);
  EXPECT_NEAR(mesh->normals()[0].y, -1.0f, 1e-5f);
}

TEST_F(Particles, EmitWithParamsPlacesOneParticleAtAWorldPoint) {
  // The result must be the same in both spaces. In local space the world point and velocity have
  // to be converted through the moved and turned emitter, which a slip would show.
  for (const auto space : {ParticleSystemSimulationSpace::World, ParticleSystemSimulationSpace::Local}) {
    SCOPED_TRACE(space == ParticleSystemSimulationSpace::World ? "world" : "local");
    ParticleSystem* ps = MakeSystem();
    ps->main.simulationSpace = space;
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->main.startSize = 1;
    ps->shape.enabled = true;
    ps->shape.shapeType = ParticleSystemShapeType::Box;
    ps->shape.position = Vector3(0, 1, 0);
    // A box without size leaves only the shape's offset of (0, 1, 0), so no random part blurs the
    // expected position.
    ps->shape.boxSize = Vector3::zero();
    ps->transform().SetPosition(Vector3(10, 0, 0));
    ps->transform().SetEulerAngles(Vector3(0, 0, 90));
    Engine::StepFrame();
    ASSERT_TRUE(ps->isStopped());

    // The size and colour set here replace what the system's main settings would give, so 0.25
    // wins over the start size of 1.
    ParticleSystem::EmitParams at;
    at.position = Vector3(3, 4, 5);
    at.velocity = Vector3(1, 0, 0);
    at.startSize = 0.25f;
    at.startColor = Color(1, 0, 0, 1);
    ps->Emit(at, 1);
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    const Vector3 w = ps->WorldPosition(p);
    EXPECT_NEAR(w.x, 3, 1e-4f);
    EXPECT_NEAR(w.y, 4, 1e-4f);
    EXPECT_NEAR(w.z, 5, 1e-4f);
    EXPECT_FLOAT_EQ(p.startSize, 0.25f);
    EXPECT_EQ(p.startColor, Color(1, 0, 0, 1));

    // It moves along the world velocity given, whatever the emitter's turn.
    Engine::StepFrame(0.25);
    // 0.25 s at 1 unit per second takes x from 3 to 3.25. Were the velocity taken in the emitter's
    // turned axes, y would change instead.
    EXPECT_NEAR(ps->WorldPosition(ps->particles()[0]).x, 3.25f, 1e-3f);
    EXPECT_NEAR(ps->WorldPosition(ps->particles()[0]).y, 4.0f, 1e-3f);
    EXPECT_FALSE(ps->isEmitting()) << "a loose particle does not start the emission";

    // With the shape applied the shape's offset (turned with the emitter) comes on top.
    ps->Clear();
    at.applyShapeToPosition = true;
    ps->Emit(at, 1);
    const Vector3 shaped = ps->WorldPosition(ps->particles()[0]);
    // The emitter's 90 degrees about z turn the offset (0, 1, 0) into (-1, 0, 0), so x drops from
    // 3 to 2 and y stays 4.
    EXPECT_NEAR(shaped.x, 3 - 1, 1e-4f);
    EXPECT_NEAR(shaped.y, 4, 1e-4f);
    // Takes the system away before the pass for the other space creates its own.
    Destroy(ps->gameObject());
    Engine::StepFrame();
  }
}
