// The trigger pass brings a collider's box up to date only when its transform or one above it
// changed: a collider two levels down that is shifted, turned, scaled or moved to another parent
// from any level reaches a trigger on the next step, also when something read its new place
// before the step; one that stays put makes no event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Transform.h"
#include "engine/EngineTest.h"
#include "engine/physics2d/Physics.h"

using namespace engine;

namespace {

class Entries : public Component, public TriggerReceiver {
 public:
  int enters = 0, exits = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
  void OnTriggerExit(Collider&) override { ++exits; }
};

class ColliderSync : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto* zone = GameObject::Create("zone").Get();
    zone->transform().SetPosition(Vector3(10, 0, 0));
    auto* trigger = zone->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->Set(Vector3::zero(), Vector3(2, 2, 2));
    stage = &GameObject::Create("stage").Get()->transform();
    arm = &GameObject::Create("arm").Get()->transform();
    arm->SetParent(stage, false);
    auto* go = GameObject::Create("box").Get();
    box = &go->transform();
    box->SetParent(arm, false);
    go->AddComponent<BoxCollider>()->Set(Vector3::zero(), Vector3(0.5f, 0.5f, 0.5f));
    entries = go->AddComponent<Entries>();
    elsewhere = &GameObject::Create("elsewhere").Get()->transform();
    elsewhere->SetPosition(Vector3(10, 0.5f, 0));
  }
  Transform* stage = nullptr;
  Transform* arm = nullptr;
  Transform* box = nullptr;
  Transform* elsewhere = nullptr;
  Entries* entries = nullptr;
};

}  // namespace

TEST_F(ColliderSync, AChangeAnywhereAboveMovesTheBoxOnTheNextStep) {
  struct Case {
    const char* name;
    Vector3 armAt;  // where the arm stands under the stage before the change
    void (*change)(Transform& stage, Transform& arm, Transform& box, Transform& elsewhere);
  } cases[] = {
      {"the stage shifted",
       {0, 0, 0},
       [](Transform& s, Transform&, Transform&, Transform&) {
         s.SetPosition({10, 0, 0});
       }},
      {"the arm shifted",
       {0, 0, 0},
       [](Transform&, Transform& a, Transform&, Transform&) {
         a.SetLocalPosition({10, 0, 0});
       }},
      {"the box shifted",
       {0, 0, 0},
       [](Transform&, Transform&, Transform& b, Transform&) {
         b.SetLocalPosition({10, 0, 0});
       }},
      {"the stage turned",
       {-10, 0, 0},
       [](Transform& s, Transform&, Transform&, Transform&) {
         s.SetRotation(Quaternion::Euler({0, 0, 180}));
       }},
      {"the stage scaled",
       {5, 0, 0},
       [](Transform& s, Transform&, Transform&, Transform&) {
         s.SetLocalScale({2, 2, 2});
       }},
      {"the box moved to another parent",
       {0, 0, 0},
       [](Transform&, Transform&, Transform& b, Transform& e) { b.SetParent(&e, false); }},
  };
  for (bool readFirst : {false, true})
    for (const auto& c : cases) {
      if (&c != cases || readFirst) SetUp();
      arm->SetLocalPosition(c.armAt);
      Engine::StepFrames(3);
      ASSERT_EQ(entries->enters, 0) << c.name;
      c.change(*stage, *arm, *box, *elsewhere);
      if (readFirst) {
        // Someone else works the new place out before the step.
        (void)box->position();
        (void)box->rotation();
      }
      Engine::StepFrame();
      EXPECT_EQ(entries->enters, 1) << c.name << (readFirst ? ", read before the step" : "");
      Engine::StepFrames(3);
      EXPECT_EQ(entries->enters, 1) << c.name << ": it stays inside";
      EXPECT_EQ(entries->exits, 0) << c.name;
    }
}
