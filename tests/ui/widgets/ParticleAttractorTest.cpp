// The particle attractor: each particle's step towards the target by its age and start delay,
// arrival by dropping, the consumed events counted from the live count, the effect's own space.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "ui/widgets/ParticleAttractor.h"

namespace {

using engine::Particle;
using engine::Vector3;

// Checks how the attractor moves and drops particles, mostly by placing them by hand and calling
// Step directly, so that no engine frame changes their ages in between. The fixture keeps the
// particle system from emitting or moving anything by itself, which leaves the attractor as the
// cause of each change. Both of its events go into one list, where their order and number can be
// compared. The last test instead lets a burst and the engine's frames do the work.
class ParticleAttractorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    auto fx = engine::GameObject::Create("fx");
    system = fx->AddComponent<engine::ParticleSystem>();
    system->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    // Lifetime and duration are far longer than the tests run, so a particle that disappears was
    // dropped or replaced and did not expire.
    system->main.startLifetime = 100;
    system->main.startSpeed = 0;
    system->main.duration = 100;
    system->main.looping = false;
    system->emission.rateOverTime = 0;
    system->shape.enabled = false;
    system->useAutoRandomSeed = false;
    targetObject = engine::GameObject::Create("target");
    // The attractor sits on an object of its own and reaches the system and the target through
    // pointers.
    attractor = engine::GameObject::Create("attractor")->AddComponent<ParticleAttractor>();
    attractor->particleSystem = system;
    attractor->target = &targetObject->transform();
    attractor->onParticleConsumed.AddListener([this] { events.push_back("consumed"); });
    attractor->onAllParticlesConsumed.AddListener([this] { events.push_back("all"); });
  }
  void TearDown() override { engine::Engine::Reset(); }

  // The seed decides the particle's start delay: 0 gives none, and 1u << 31, half of the 32-bit
  // range, gives half of the longest delay.
  static Particle At(Vector3 position, float age, uint32_t seed = 0) {
    Particle p;
    p.position = position;
    p.age = age;
    p.startLifetime = 100;
    p.randomSeed = seed;
    return p;
  }

  engine::ParticleSystem* system = nullptr;
  engine::Handle<engine::GameObject> targetObject;
  ParticleAttractor* attractor = nullptr;
  std::vector<std::string> events;
};

// Default scale 0.5, power 4, time scale 0.75, start delay up to 0.5 s.
TEST_F(ParticleAttractorTest, StepGrowsWithAgeAndArrivingParticlesAreDropped) {
  // The expected position `to` is not read when `kept` is false.
  struct Case {
    const char* name;
    Vector3 target, from;
    float age;
    uint32_t seed;
    bool kept;
    Vector3 to;
  };
  const float s2 = 0.5f * std::pow(2 * 0.75f, 4.0f);  // age 2: 2.53125
  // Half of the 0.5 s delay range is 0.25 s, so age 2 counts as 1.75: 1.75 * 0.75 = 1.3125, to the
  // fourth power about 2.968, halved about 1.484. The particle goes from x 10 to about 8.516.
  const float s175 = 0.5f * std::pow(1.75f * 0.75f, 4.0f);
  for (const Case& c : {
           Case{"age 2 steps along x", {0, 0, 0}, {10, 0, 0}, 2, 0, true, {10 - s2, 0, 0}},
           Case{"half the delay range: age 1.75", {0, 0, 0}, {10, 0, 0}, 2, 1u << 31, true, {10 - s175, 0, 0}},
           Case{"still within its start delay: no step", {0, 0, 0}, {10, 0, 0}, 0.2f, 1u << 31, true, {10, 0, 0}},
           Case{"in the plane only; depth kept", {0, 5, 9}, {0, 0, 3}, 2, 0, true, {0, s2, 3}},
           Case{"a step past the target arrives", {0, 0, 0}, {2, 0, 0}, 2, 0, false, {}},
           Case{"on the target, not yet moving: stays", {1, 1, 0}, {1, 1, 0}, 0, 0, true, {1, 1, 0}},
       }) {
    targetObject->transform().SetPosition(c.target);
    const std::vector<Particle> one = {At(c.from, c.age, c.seed)};
    // Replaces the particles of the previous case, so each case steps exactly one.
    system->SetParticles(one);
    attractor->Step();
    ASSERT_EQ(system->particleCount(), c.kept ? 1 : 0) << c.name;
    EXPECT_EQ(attractor->particlesAlive(), c.kept ? 1 : 0) << c.name;
    // A dropped particle leaves the list empty, and there is no particles()[0] to read.
    if (!c.kept) continue;
    const Vector3 p = system->particles()[0].position;
    EXPECT_NEAR(p.x, c.to.x, 1e-4f) << c.name;
    EXPECT_NEAR(p.y, c.to.y, 1e-4f) << c.name;
    EXPECT_FLOAT_EQ(p.z, c.to.z) << c.name;
  }
}

// The events follow the live count at the start of each step: a drop shows on the next step,
// an effect that runs out raises the last event once.
TEST_F(ParticleAttractorTest, ConsumedEventsFollowTheLiveCount) {
  const float s2 = 0.5f * std::pow(2 * 0.75f, 4.0f);
  // With a step of 2.53125, the particle at 1 arrives on the first step. The one at 4.5625 moves
  // to 2.03125 and arrives on the second. The one at 50 is too far away to arrive in this test.
  const std::vector<Particle> three = {At({1, 0, 0}, 2), At({2 * s2 - 0.5f, 0, 0}, 2), At({50, 0, 0}, 2)};
  system->SetParticles(three);

  attractor->Step();
  EXPECT_EQ(attractor->particlesAlive(), 2);
  EXPECT_TRUE(events.empty()) << "the first step counts 3 live: nothing dropped yet";
  attractor->Step();
  EXPECT_EQ(attractor->particlesAlive(), 1);
  EXPECT_EQ(events, std::vector<std::string>{"consumed"}) << "2 live found after 3";
  events.clear();

  // A particle that ends its lifetime counts as consumed too.
  system->SetParticles({});
  // The last step started with 2 live particles and this one finds 0. Only the "all" event comes,
  // with no "consumed" beside it.
  attractor->Step();
  EXPECT_EQ(events, std::vector<std::string>{"all"});
  attractor->Step();
  EXPECT_EQ(events, std::vector<std::string>{"all"}) << "raised once, not again on an empty effect";
  EXPECT_EQ(attractor->particlesAlive(), 0);
}

TEST_F(ParticleAttractorTest, WorksInTheEffectsOwnSpace) {
  system->main.simulationSpace = engine::ParticleSystemSimulationSpace::Local;
  system->transform().SetPosition({100, 0, 0});
  // The particle's local origin is (100, 0, 0) in the world, directly below the target. Taking the
  // target's world position for a local one would pull it sideways, away from x 100.
  targetObject->transform().SetPosition({100, 10, 0});
  const std::vector<Particle> one = {At({0, 0, 0}, 2)};
  system->SetParticles(one);
  attractor->Step();
  ASSERT_EQ(system->particleCount(), 1);
  EXPECT_NEAR(system->WorldPosition(system->particles()[0]).x, 100, 1e-4f) << "straight up at the target";
  EXPECT_GT(system->WorldPosition(system->particles()[0]).y, 0);
}

// A burst of icons flies in over the engine's frames, late in each, and the target missing
// leaves the particles alone.
TEST_F(ParticleAttractorTest, ABurstFliesInOverFrames) {
  engine::ParticleBurst burst;
  burst.count = 6;
  system->emission.bursts = {burst};
  targetObject->transform().SetPosition({3, 4, 0});
  attractor->target = nullptr;
  system->Play();
  // The particles have aged well past the longest start delay when a target is set, so the delay
  // no longer holds any of them back.
  engine::Engine::StepFrames(30);
  ASSERT_EQ(system->particleCount(), 6);
  EXPECT_EQ(system->particles()[0].position.x, 0) << "no target: not pulled";

  attractor->target = &targetObject->transform();
  int frames = 0;
  // The frame limit ends the loop if some particle never arrives, and the count below then fails.
  while (system->particleCount() > 0 && frames < 600) {
    engine::Engine::StepFrame();
    ++frames;
  }
  EXPECT_EQ(system->particleCount(), 0) << "all arrived";
  // One more frame is needed because a drop is noticed at the start of the following step; without
  // it the "all" event might not have been raised yet.
  engine::Engine::StepFrame();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "all");
  EXPECT_EQ(std::count(events.begin(), events.end(), std::string("all")), 1);
  // Only a lower bound, as several particles can arrive in the same step.
  EXPECT_GE(std::count(events.begin(), events.end(), std::string("consumed")), 1);
}

}  // namespace
