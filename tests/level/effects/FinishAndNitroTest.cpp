// The finish celebration on the fake clock, effects dropped onto the ground, and nitro pickups
// taken only by the right layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/physics2d/Physics.h"
#include "level/LevelServices.h"
#include "level/effects/FinishLineFx.h"
#include "level/effects/NitroPickup.h"

using engine::GameObject;
using engine::Handle;
using engine::Vector3;

namespace {

Handle<GameObject> Child(GameObject& parent, const std::string& name) {
  auto go = GameObject::Create(name);
  go->transform().SetParent(&parent.transform(), false);
  return go;
}

engine::ParticleSystem* System(GameObject& parent, const std::string& name) {
  auto go = Child(parent, name);
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->emission.rateOverTime = 20;
  return ps;
}

class Finish : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::ConstructionScope scope;  // the handler collects when the template is complete
    auto root = GameObject::Create("FinishLineFX");
    auto win = Child(*root, "Winning");
    for (const char* n : {"flare 1", "flare 2"}) winEntries.push_back(Child(*win, n).Get());
    auto base = Child(*win, "FireworkBase");
    for (const char* n : {"rocket a", "rocket b", "rocket c"}) {
      auto e = Child(*base, n);
      rocketSystems.push_back(System(*e, std::string(n) + " sparks"));
      winEntries.push_back(e.Get());
    }
    auto podium = Child(*root, "Podium");
    for (const char* n : {"light 1", "light 2"}) podiumEntries.push_back(Child(*podium, n).Get());
    auto winNow = Child(*root, "WinImmediate");
    confetti = System(*winNow, "confetti");
    auto podiumNow = Child(*root, "PodiumImmediate");
    podiumSparks = System(*podiumNow, "podium sparks");

    handler = root->AddComponent<FinishLineFxHandler>();
    handler->winningOnlyTriggeredInSequence = win.Get();
    handler->secondOrThirdOnly_TriggeredInSequence = podium.Get();
    handler->immediate_winningOnly = winNow.Get();
    handler->immediate_secondOrThirdOnly = podiumNow.Get();
  }
  void TearDown() override { engine::Engine::Reset(); }

  std::vector<bool> Lit(const std::vector<GameObject*>& entries) const {
    std::vector<bool> out;
    for (auto* e : entries) out.push_back(e->activeSelf());
    return out;
  }

  FinishLineFxHandler* handler = nullptr;
  std::vector<GameObject*> winEntries, podiumEntries;
  std::vector<engine::ParticleSystem*> rocketSystems;
  engine::ParticleSystem* confetti = nullptr;
  engine::ParticleSystem* podiumSparks = nullptr;
};

}  // namespace

TEST_F(Finish, CollectsEntriesThroughBaseParentsAndSwitchesThemOff) {
  ASSERT_EQ(handler->effectsInSequenceWinning.size(), 5u);
  EXPECT_EQ(handler->effectsInSequenceWinning[2]->gameObject().name, "rocket a") << "a base gives its children";
  EXPECT_EQ(handler->effectsInSequenceSecondOrThird.size(), 2u);
  EXPECT_EQ(Lit(winEntries), std::vector<bool>(5, false));
  EXPECT_EQ(handler->particlesInFirstOnly, std::vector<engine::ParticleSystem*>{confetti});
  EXPECT_FALSE(confetti->gameObject().activeSelf());
  EXPECT_FALSE(podiumSparks->gameObject().activeSelf());
}

TEST_F(Finish, TheWinnersSequenceLightsOneEntryEveryTenthOfASecond) {
  handler->ActivateFinishEffects(0);
  EXPECT_TRUE(confetti->gameObject().activeSelf());
  EXPECT_TRUE(confetti->isEmitting());
  EXPECT_FALSE(podiumSparks->gameObject().activeSelf());
  // Entry i lights at i x 0.1 s: frame 6 i on the 60 Hz fake clock.
  for (int frame = 0; frame < 30; ++frame) {
    if (frame > 0) engine::Engine::StepFrame();
    const int lit = std::min(frame / 6 + 1, 5);
    std::vector<bool> expected(5, false);
    for (int i = 0; i < lit; ++i) expected[static_cast<size_t>(i)] = true;
    EXPECT_EQ(Lit(winEntries), expected) << "frame " << frame;
  }
  EXPECT_TRUE(handler->sequenceWinOrSecondOrThirdRoutine.IsRunning()) << "waits out the pause after the last";
  engine::Engine::StepFrame();
  EXPECT_FALSE(handler->sequenceWinOrSecondOrThirdRoutine.IsRunning());
  EXPECT_GT(rocketSystems[0]->particleCount(), 0) << "a lit entry plays its particles";
  EXPECT_EQ(Lit(podiumEntries), std::vector<bool>(2, false));
}

TEST_F(Finish, SecondOrThirdAndOtherPlacements) {
  handler->ActivateFinishEffects(1);
  EXPECT_EQ(Lit(podiumEntries), (std::vector<bool>{true, false}));
  EXPECT_TRUE(podiumSparks->gameObject().activeSelf());
  EXPECT_FALSE(confetti->gameObject().activeSelf()) << "the winner's particles stay off";
  engine::Engine::StepFrames(6);
  EXPECT_EQ(Lit(podiumEntries), (std::vector<bool>{true, true}));
  EXPECT_EQ(Lit(winEntries), std::vector<bool>(5, false));

  handler->DeactivateFinishLineEffects();
  handler->ActivateFinishEffects(3);
  engine::Engine::StepFrames(20);
  EXPECT_EQ(Lit(podiumEntries), std::vector<bool>(2, false));
  EXPECT_EQ(Lit(winEntries), std::vector<bool>(5, false));
  EXPECT_FALSE(podiumSparks->gameObject().activeSelf());
  EXPECT_FALSE(confetti->gameObject().activeSelf());
}

TEST_F(Finish, AStartAgainRestartsTheSequenceAndDeactivatingStopsIt) {
  handler->ActivateFinishEffects(0);
  engine::Engine::StepFrames(13);  // three entries lit
  handler->DeactivateFinishLineEffects();
  EXPECT_EQ(Lit(winEntries), std::vector<bool>(5, false));
  EXPECT_FALSE(confetti->gameObject().activeSelf());
  engine::Engine::StepFrames(12);
  EXPECT_EQ(Lit(winEntries), std::vector<bool>(5, false)) << "the stopped sequence lights nothing more";

  handler->ActivateFinishEffects(0);
  engine::Engine::StepFrames(3);
  handler->ActivateFinishEffects(0);  // again: from the first entry, on a fresh clock of pauses
  EXPECT_EQ(Lit(winEntries), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(confetti->time(), 0.0f) << "played again from the start";
  engine::Engine::StepFrames(5);
  EXPECT_EQ(Lit(winEntries), (std::vector<bool>{true, false, false, false, false}));
  engine::Engine::StepFrame();
  EXPECT_EQ(Lit(winEntries), (std::vector<bool>{true, true, false, false, false}));
}

TEST_F(Finish, AnEmptySequenceEndsAtOnce) {
  auto* lone = GameObject::Create("lone")->AddComponent<FinishLineFxHandler>();
  lone->ActivateFinishEffects(0);
  EXPECT_FALSE(lone->sequenceWinOrSecondOrThirdRoutine.IsRunning());
}

TEST_F(Finish, EffectObjectsDropOntoTheDefaultLayer) {
  const int other = 9;
  engine::LayerMask::SetLayerName(other, "FinishTestOther");
  auto ground = GameObject::Create("ground");
  ground->AddComponent<engine::BoxCollider>()->Set(Vector3(0, -1, 0), Vector3(100, 2, 40));  // top at y 0
  auto roof = GameObject::Create("roof");
  roof->layer = other;
  roof->AddComponent<engine::BoxCollider>()->Set(Vector3(0, 8, 0), Vector3(100, 2, 40));  // not Default
  auto trigger = GameObject::Create("zone");
  auto* zone = trigger->AddComponent<engine::BoxCollider>();
  zone->isTrigger = true;
  zone->Set(Vector3(0, 5, 0), Vector3(100, 2, 40));

  auto* root = &handler->gameObject();
  auto drop = [&](const char* name, Vector3 at, bool active, bool place) {
    auto go = Child(*root, name);
    go->transform().SetPosition(at);
    auto* p = go->AddComponent<FinishLineFxAutoPlaceOnGround>();
    p->placeOnGround = place;
    go->SetActive(active);
    return go;
  };
  auto a = drop("a", Vector3(3, 4, 2), true, true);
  auto b = drop("b", Vector3(-7, 12, 5), false, true);  // inactive ones too; starts above the roof
  auto c = drop("c", Vector3(10, 4, 2), true, false);
  auto d = drop("d", Vector3(300, 4, 2), true, true);  // nothing below
  handler->AdjustPositionAccordingToGround();
  EXPECT_EQ(a->transform().position(), Vector3(3, 0, 2));
  EXPECT_EQ(b->transform().position(), Vector3(-7, 0, 5)) << "through the other layer and the trigger";
  EXPECT_EQ(c->transform().position(), Vector3(10, 4, 2));
  EXPECT_EQ(d->transform().position(), Vector3(300, 4, 2));
}

namespace {

struct PickupCase {
  const char* name;
  const char* layerName;  // of the sled's collider
  bool sledIsTrigger;
  int expectedPickups;
};

class NitroLayers : public ::testing::Test, public ::testing::WithParamInterface<PickupCase> {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::LayerMask::SetLayerName(8, NitroPickup::pickupLayerName);
    engine::LayerMask::SetLayerName(10, "NitroTestOther");
  }
  void TearDown() override {
    LevelServices::Edit([](LevelServices& s) { s.onNitroPickedUp = nullptr; });
    engine::Engine::Reset();
  }
};

}  // namespace

TEST_P(NitroLayers, OnlyTheTrackEventsLayerTakesAPickup) {
  const PickupCase& c = GetParam();
  std::vector<float> refills;
  LevelServices::Edit(
      [&](LevelServices& s) { s.onNitroPickedUp = [&](NitroPickup& p) { refills.push_back(p.GetTankFillRate()); }; });
  auto pickupGo = GameObject::Create("nitro");
  pickupGo->transform().SetPosition(Vector3(10, 1, 0));
  auto* box = pickupGo->AddComponent<engine::BoxCollider>();
  box->isTrigger = true;
  box->Set(Vector3::zero(), Vector3(1, 2, 4));
  auto* pickup = pickupGo->AddComponent<NitroPickup>();
  pickup->Init(0.25f);

  auto sled = GameObject::Create("sled");
  sled->layer = engine::LayerMask::NameToLayer(c.layerName);
  auto* body = sled->AddComponent<engine::BoxCollider>();
  body->isTrigger = c.sledIsTrigger;
  body->Set(Vector3::zero(), Vector3(1.5f, 0.8f, 1));
  for (int f = 0; f < 60; ++f) {
    sled->transform().SetPosition(Vector3(5 + 0.2f * static_cast<float>(f), 1, 0));
    engine::Engine::StepFrame();
  }
  ASSERT_EQ(static_cast<int>(refills.size()), c.expectedPickups);
  for (float r : refills) EXPECT_EQ(r, 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Table, NitroLayers,
                         ::testing::Values(PickupCase{"TrackEventsLayer", "PlayerTrackEvents", false, 1},
                                           PickupCase{"TrackEventsTriggerOnce", "PlayerTrackEvents", true, 1},
                                           PickupCase{"DefaultLayer", "Default", false, 0},
                                           PickupCase{"OtherLayer", "NitroTestOther", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });
