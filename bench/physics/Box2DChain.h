#pragma once
// The yardstick for a race step: a rigid-body chain of 16 bodies and 15 revolute joints settled on
// a ground chain of 10,000 pieces, in the rigid-body library the race uses for its ragdolls,
// stepped at 1/60 s with 8 velocity and 3 position iterations. Shared by bench_box2d_chain and
// the race benchmarks that report their step as a multiple of its step, side by side in one run.
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <vector>

namespace benchanchor {

struct Box2DChain {
  std::unique_ptr<b2World> world = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
  b2Body* last = nullptr;

  Box2DChain() {
    // The sled never sleeps.
    world->SetAllowSleeping(false);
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
    b2Body* ground = world->CreateBody(&groundDef);
    b2ChainShape chain;
    chain.CreateChain(points.data(), static_cast<int32>(points.size()), points.front(), points.back());
    ground->CreateFixture(&chain, 0.0f);

    constexpr int kBodies = 16;
    constexpr float kLink = 0.4f;
    b2PolygonShape box;
    box.SetAsBox(kLink * 0.5f, 0.08f);
    for (int i = 0; i < kBodies; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(100.0f + kLink * static_cast<float>(i), 1.5f);
      b2Body* body = world->CreateBody(&def);
      body->CreateFixture(&box, 1.0f);
      if (last) {
        b2RevoluteJointDef joint;
        joint.Initialize(last, body, b2Vec2(def.position.x - kLink * 0.5f, def.position.y));
        world->CreateJoint(&joint);
      }
      last = body;
    }
    // Settled on the ground, as the sled is after its start.
    for (int i = 0; i < 240; ++i) Step();
  }

  void Step() { world->Step(1.0f / 60.0f, 8, 3); }
};

}  // namespace benchanchor
