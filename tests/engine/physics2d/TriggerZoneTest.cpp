// Trigger zones: one enter, a stay per fixed step and one exit per collider, whatever raw events
// the colliders send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTest.h"
#include "engine/physics2d/Triggers.h"

using namespace engine;

namespace {

class Zone : public Component, public TriggerZoneReceiver {
 public:
  std::vector<std::string>* log = nullptr;
  void OnZoneEnter(Collider& other) override { Note("enter", other); }
  void OnZoneStay(Collider& other) override { Note("stay", other); }
  void OnZoneExit(Collider& other) override { Note("exit", other); }

 private:
  void Note(const char* what, Collider& other) {
    log->push_back(std::string(what) + ":" + other.gameObject().name + "@" + std::to_string(Time::fixedStepCount()));
  }
};

class TriggerZone : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto zoneGo = GameObject::Create("zone");
    auto* box = zoneGo->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->Set(Vector3::zero(), Vector3(2, 2, 2));
    zoneGo->AddComponent<TriggerZoneEvents>();
    zone = zoneGo->AddComponent<Zone>();
    zone->log = &log;
    auto riderGo = GameObject::Create("rider");
    riderGo->transform().SetPosition(Vector3(-10, 0, 0));
    rider = riderGo->AddComponent<BoxCollider>();
    rider->Set(Vector3::zero(), Vector3(0.5f, 0.5f, 0.5f));
    Engine::StepFrame();
  }
  std::vector<std::string> log;
  Zone* zone = nullptr;
  BoxCollider* rider = nullptr;
};

}  // namespace

TEST_F(TriggerZone, StaysEveryStepBetweenEnterAndExit) {
  rider->transform().SetPosition(Vector3(0, 0, 0));
  Engine::StepFrames(3);
  rider->transform().SetPosition(Vector3(10, 0, 0));
  Engine::StepFrames(2);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].substr(0, 11), "enter:rider");
  EXPECT_EQ(log[1].substr(0, 10), "stay:rider");
  EXPECT_EQ(log[2].substr(0, 10), "stay:rider");
  EXPECT_EQ(log[3].substr(0, 10), "exit:rider");
  // One stay per fixed step, in consecutive steps after the enter.
  auto step = [](const std::string& s) { return std::stoi(s.substr(s.find('@') + 1)); };
  EXPECT_EQ(step(log[1]), step(log[0]) + 1);
  EXPECT_EQ(step(log[2]), step(log[0]) + 2);
}

TEST_F(TriggerZone, DestroyedOrSwitchedOffCollidersStopStaying) {
  rider->transform().SetPosition(Vector3(0, 0, 0));
  Engine::StepFrames(2);
  ASSERT_EQ(log.size(), 2u);
  rider->gameObject().SetActive(false);
  Engine::StepFrames(3);
  EXPECT_EQ(log.size(), 2u);
  rider->gameObject().SetActive(true);
  Engine::StepFrames(2);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[2].substr(0, 5), "enter");
  Destroy(rider->gameObject());
  Engine::StepFrames(3);
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(TriggerZone, OneEventPerColliderWhateverTouchesTheyMake) {
  // A second trigger box on the zone, and a rider that is a trigger itself: the raw events come
  // per pair of colliders (and twice for trigger against trigger).
  auto* second = zone->gameObject().AddComponent<BoxCollider>();
  second->isTrigger = true;
  second->Set(Vector3(0.5f, 0, 0), Vector3(2, 2, 2));
  rider->isTrigger = true;
  rider->transform().SetPosition(Vector3(0, 0, 0));
  Engine::StepFrames(2);
  rider->transform().SetPosition(Vector3(10, 0, 0));
  Engine::StepFrames(2);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].substr(0, 5), "enter");
  EXPECT_EQ(log[1].substr(0, 4), "stay");
  EXPECT_EQ(log[2].substr(0, 4), "exit");
}
