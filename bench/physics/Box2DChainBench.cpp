// A yardstick for the sled's step: one 1/60 s step of a rigid-body chain of 16 bodies and 15
// revolute joints lying on a ground chain of 10,000 pieces, in the rigid-body library the race
// uses for its ragdolls (8 velocity and 3 position iterations).
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

namespace {

void BM_Box2DChainOnGround(benchmark::State& state) {
  b2World world(b2Vec2(0.0f, -10.0f));
  // The sled never sleeps.
  world.SetAllowSleeping(false);
  constexpr int kPieces = 10000;
  constexpr float kPiece = 0.5f;
  std::vector<b2Vec2> points;
  points.reserve(kPieces + 1);
  // Right to left: a chain collides on the right of its direction, here above it.
  for (int i = kPieces; i >= 0; --i) {
    const float x = static_cast<float>(i) * kPiece;
    points.emplace_back(x, 0.3f * std::sin(x * 0.05f) + 0.05f * std::sin(x * 1.3f));
  }
  b2BodyDef groundDef;
  b2Body* ground = world.CreateBody(&groundDef);
  b2ChainShape chain;
  chain.CreateChain(points.data(), static_cast<int32>(points.size()), points.front(), points.back());
  ground->CreateFixture(&chain, 0.0f);

  constexpr int kBodies = 16;
  constexpr float kLink = 0.4f;
  b2PolygonShape box;
  box.SetAsBox(kLink * 0.5f, 0.08f);
  b2Body* previous = nullptr;
  for (int i = 0; i < kBodies; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(100.0f + kLink * static_cast<float>(i), 1.5f);
    b2Body* body = world.CreateBody(&def);
    body->CreateFixture(&box, 1.0f);
    if (previous) {
      b2RevoluteJointDef joint;
      joint.Initialize(previous, body, b2Vec2(def.position.x - kLink * 0.5f, def.position.y));
      world.CreateJoint(&joint);
    }
    previous = body;
  }
  // Settled on the ground, as the sled is after its start.
  for (int i = 0; i < 240; ++i) world.Step(1.0f / 60.0f, 8, 3);
  for (auto _ : state) {
    world.Step(1.0f / 60.0f, 8, 3);
    benchmark::DoNotOptimize(previous->GetPosition());
  }
  state.counters["contacts"] = static_cast<double>(world.GetContactCount());
}
BENCHMARK(BM_Box2DChainOnGround)->Unit(benchmark::kMicrosecond);

}  // namespace
