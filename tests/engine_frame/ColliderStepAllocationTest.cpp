// The colliders' part of a fixed step allocates nothing once its pairs stand: two kinematic
// colliders sliding along a ground chain in touch with its pieces (the engine's own overlap
// test of kinematic bodies against static ground) and a moving trigger box over a row of
// colliders it overlaps (the trigger pass). Every operator new of the process is counted, so
// this test lives in a program of its own.
#include <gtest/gtest.h>

#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "engine/physics2d/Physics.h"
#include "engine/physics2d/Rigidbody.h"
#include "shared/HeapCount.h"

using namespace engine;

TEST(ColliderStepAllocation, SlidingOnTheGroundAndCarryingATriggerAllocateNothing) {
  Engine::Reset();
  GameObject::Create("ground").Get()->AddComponent<ChainCollider>()->SetFromHeights(-20, 0.2f,
                                                                                    std::vector<float>(401, 0.0f));
  std::vector<Rigidbody*> riders;
  for (float radius : {0.25f, 0.3f}) {
    auto* go = GameObject::Create("rider").Get();
    go->transform().SetPosition(Vector3(-15, radius - 0.05f, 0));
    go->AddComponent<CircleCollider>()->Set(Vector3::zero(), radius);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    riders.push_back(rb);
  }
  // A row of boxes under a level object, and a trigger long enough to always cover some.
  auto* row = GameObject::Create("row").Get();
  for (int i = 0; i < 60; ++i) {
    auto* go = GameObject::Create("prop").Get();
    go->transform().SetParent(&row->transform(), false);
    go->transform().SetLocalPosition(Vector3(-15 + 0.5f * static_cast<float>(i), 3, 0));
    go->AddComponent<BoxCollider>()->Set(Vector3::zero(), Vector3(0.4f, 0.4f, 0.4f));
  }
  auto* zone = GameObject::Create("zone").Get();
  auto* trigger = zone->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->Set(Vector3::zero(), Vector3(4, 1, 1));

  float x = -15;
  int n = 0;
  auto step = [&] {
    x += 0.05f;
    for (Rigidbody* rb : riders) {
      rb->MovePosition(Vector3(x, rb->transform().position().y, 0));
      rb->SetVelocity(Vector3(3, 0, 0));
    }
    // Back and forth within the gaps between the boxes: it keeps meeting the same ones.
    zone->transform().SetPosition(Vector3(++n % 2 ? 0.02f : -0.02f, 3, 0));
    Engine::StepFrame();
  };
  // The first steps make the pairs (their events allocate) and grow the working room.
  for (int i = 0; i < 20; ++i) step();
  const long long before = testkit::HeapAllocations();
  for (int i = 0; i < 200; ++i) step();
  const long long counted = testkit::HeapAllocations() - before;
  EXPECT_EQ(counted, 0) << "allocations over 200 steps";
}
