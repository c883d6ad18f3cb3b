// Dressing menu riders: one skin generation at a time across every rider, a failed or abandoned
// one never keeps the lock, the textures land on one fresh material for all six meshes, and the
// glow pulses as the garage expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "foundation/promise/Promise.h"
#include "menuscene/MenuRiderGraphics.h"

namespace {

using engine::SkinnedMeshRenderer;

// Adds nothing to Component; the tests need only a listener that goes away together with the
// rider's object.
class Owner : public engine::Component {};

// A rider of six bare renderers sharing one material, on an object that owns the dressing.
struct Rig {
  engine::GameObject* go = nullptr;
  engine::Component* listener = nullptr;
  MenuRiderGraphics graphics;
  engine::MaterialRef original;

  explicit Rig(const char* name) {
    go = engine::GameObject::Create(name).Get();
    listener = go->AddComponent<Owner>();
    original = std::make_shared<engine::Material>("Glimra/Lit");
    original->SetTexture("_Environment", nullptr);
    original->SetTexture("_EmissionTexture", nullptr);
    SkinnedMeshRenderer** slots[] = {&graphics.helmet, &graphics.goggles, &graphics.torso,
                                     &graphics.gloves, &graphics.pants,   &graphics.boots};
    for (SkinnedMeshRenderer** s : slots) {
      auto* part = engine::GameObject::Create("Part").Get();
      part->transform().SetParent(&go->transform(), false);
      *s = part->AddComponent<SkinnedMeshRenderer>();
      (*s)->SetSharedMaterial(original);
    }
  }
  std::vector<SkinnedMeshRenderer*> meshes() const {
    return {graphics.helmet, graphics.goggles, graphics.torso, graphics.gloves, graphics.pants, graphics.boots};
  }
};

// A skin request the test answers by hand.
struct PendingSkin {
  // Counts calls of the request: 0 means the dressing is still waiting for its turn, 1 that skin
  // generation has begun.
  int asked = 0;
  Tessolt::Deferred<RiderTextures> deferred;
  // The closure keeps a bare this, so the PendingSkin must stay in place for as long as a dressing
  // may still call it. Repeated calls would hand out the promise of the same deferred, and one
  // Resolve or Reject answers them.
  MenuRiderGraphics::TextureRequest request() {
    return [this] {
      ++asked;
      return deferred.Promise();
    };
  }
};

// Makes new texture objects on each call, so comparing pointers is enough to tell which dressing a
// texture came from.
RiderTextures SomeTextures() {
  RiderTextures t;
  t.diffuse = std::make_shared<engine::Texture2D>(8, 8, false);
  t.normal = std::make_shared<engine::Texture2D>(4, 4, false);
  t.glow = std::make_shared<engine::Texture2D>(4, 4, false);
  return t;
}

class MenuRiderGraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    // The lock is static and outlives a test, so it is cleared here and again in TearDown;
    // otherwise the holder from one test could make the riders of the next one wait.
    MenuRiderGraphics::skinGeneratorLock() = nullptr;
  }
  void TearDown() override {
    engine::Engine::Reset();
    MenuRiderGraphics::skinGeneratorLock() = nullptr;
  }
};

TEST_F(MenuRiderGraphicsTest, TwoRidersDressedInOneFrameTakeTurnsAtTheSkinGenerator) {
  Rig a("A"), b("B");
  PendingSkin skinA, skinB;
  bool doneA = false, doneB = false;
  a.graphics.SetEquipment(a.listener, skinA.request(), nullptr).Done([&] { doneA = true; });
  b.graphics.SetEquipment(b.listener, skinB.request(), nullptr).Done([&] { doneB = true; });
  // Three frames give both dressings time to reach the lock, so a count of 0 for B means it is
  // held back and not just late.
  for (int i = 0; i < 3; ++i) engine::Engine::StepFrame();
  EXPECT_EQ(skinA.asked, 1);
  EXPECT_EQ(skinB.asked, 0) << "the second waits while the first holds the lock";
  EXPECT_EQ(MenuRiderGraphics::skinGeneratorLock().Get(), a.go);

  skinA.deferred.Resolve(SomeTextures());
  engine::Engine::StepUntil([&] { return skinB.asked == 1; }, 5);
  EXPECT_TRUE(doneA);
  EXPECT_EQ(skinB.asked, 1);
  EXPECT_EQ(MenuRiderGraphics::skinGeneratorLock().Get(), b.go);
  skinB.deferred.Resolve(SomeTextures());
  engine::Engine::StepUntil([&] { return doneB; }, 5);
  EXPECT_TRUE(doneB);
  EXPECT_FALSE(MenuRiderGraphics::skinGeneratorLock());
}

TEST_F(MenuRiderGraphicsTest, AFailedOrAbandonedDressingNeverKeepsTheLock) {
  struct Case {
    const char* name;
    bool destroyListener;  // else the skin generation fails
  } cases[] = {{"generation fails", false}, {"listener destroyed", true}};
  for (const Case& c : cases) {
    auto a = std::make_unique<Rig>("A");
    Rig b("B");
    PendingSkin skinA, skinB;
    bool failedA = false, doneB = false;
    a->graphics.SetEquipment(a->listener, skinA.request(), nullptr).Fail([&] { failedA = true; });
    b.graphics.SetEquipment(b.listener, skinB.request(), nullptr).Done([&] { doneB = true; });
    engine::Engine::StepUntil([&] { return skinA.asked == 1; }, 5);
    // A must be inside skin generation, and so hold the lock, before it fails or is destroyed;
    // otherwise the case would show nothing about letting go.
    ASSERT_EQ(skinA.asked, 1) << c.name;
    if (c.destroyListener) {
      // The deferred is never answered in this case, so the release and the Fail callback have to
      // come from the end of the listener alone.
      engine::Destroy(a->go);
    } else {
      skinA.deferred.Reject(std::string("booth broke"));
    }
    engine::Engine::StepUntil([&] { return skinB.asked == 1; }, 5);
    EXPECT_EQ(skinB.asked, 1) << c.name << ": the next dressing goes ahead";
    EXPECT_TRUE(failedA) << c.name << ": the caller hears of it";
    skinB.deferred.Resolve(SomeTextures());
    engine::Engine::StepUntil([&] { return doneB; }, 5);
    EXPECT_TRUE(doneB) << c.name;
    // The lock is not cleared by hand between the cases, so the second one starts from what the
    // first left behind.
    engine::Engine::Reset();
  }
}

TEST_F(MenuRiderGraphicsTest, TheTexturesGoOnOneFreshCopyForAllSixMeshes) {
  Rig rig("Rider");
  auto environment = std::make_shared<engine::Texture2D>(2, 2, false);
  engine::MaterialRef first;
  // The second round starts with the meshes wearing the copy from the first. That is where
  // origMaterial matters: it must still name the material from before any dressing, not the copy.
  for (int dressing = 0; dressing < 2; ++dressing) {
    PendingSkin skin;
    const RiderTextures t = SomeTextures();
    bool done = false;
    rig.graphics.SetEquipment(rig.listener, skin.request(), environment).Done([&] { done = true; });
    engine::Engine::StepUntil([&] { return skin.asked == 1; }, 5);
    skin.deferred.Resolve(t);
    ASSERT_TRUE(engine::Engine::StepUntil([&] { return done; }, 5)) << dressing;
    const engine::MaterialRef m = rig.graphics.helmet->sharedMaterial();
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m, rig.original) << "the original stays untouched";
    for (SkinnedMeshRenderer* r : rig.meshes()) EXPECT_EQ(r->sharedMaterial(), m) << dressing;
    EXPECT_EQ(m->GetTexture("_Diffuse"), t.diffuse);
    EXPECT_EQ(m->GetTexture("_Normal"), t.normal);
    EXPECT_EQ(m->GetTexture("_EmissionTexture"), t.glow);
    EXPECT_EQ(m->GetTexture("_Environment"), environment);
    EXPECT_EQ(rig.graphics.origMaterial, rig.original) << "remembered from the first dressing";
    // Rig never gives the original a _Diffuse, so a null here shows that the textures were set on
    // the copy only.
    EXPECT_EQ(rig.original->GetTexture("_Diffuse"), nullptr);
    if (dressing == 0) first = m;
    if (dressing == 1) {
      EXPECT_NE(m, first) << "each dressing makes its own copy";
    }
  }
}

TEST_F(MenuRiderGraphicsTest, TheGlowRisesToTwoOnceThenSwingsDownToPointEightFive) {
  Rig rig("Rider");
  PendingSkin skin;
  bool done = false;
  rig.graphics.SetEquipment(rig.listener, skin.request(), nullptr).Done([&] { done = true; });
  engine::Engine::StepUntil([&] { return skin.asked == 1; }, 5);
  skin.deferred.Resolve(SomeTextures());
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return done; }, 5));
  const engine::MaterialRef m = rig.graphics.helmet->sharedMaterial();
  // The low mark starts above any expected factor and is lowered only once the glow has passed 2,
  // which keeps the smaller values of the first rise out of it.
  float highest = 0, lowestAfterTop = 10;
  bool reachedTop = false;
  for (int i = 0; i < 200; ++i) {  // 4 s at 50 frames a second
    engine::Engine::StepFrame(0.02);
    const float f = rig.graphics.glowFactor();
    highest = std::max(highest, f);
    if (f > 2) reachedTop = true;
    if (reachedTop) lowestAfterTop = std::min(lowestAfterTop, f);
    // The colour is compared in the same frame as the factor, so a material updated a frame late
    // would fail.
    EXPECT_NEAR(m->GetColor("_GlowColor").r, f, 1e-5f);
  }
  // Frames of 0.02 s need not land exactly on the turning points, so there is a margin: the top
  // may lie between 2 and 2.05, the low between 0.8 and 0.9 around the expected 0.85.
  EXPECT_TRUE(reachedTop);
  EXPECT_LT(highest, 2.05f);
  EXPECT_GT(lowestAfterTop, 0.8f);
  EXPECT_LT(lowestAfterTop, 0.9f);
}

TEST_F(MenuRiderGraphicsTest, EachGearTypeHasItsMeshAndSetsHaveNone) {
  Rig rig("Rider");
  const MenuRiderGraphics& g = rig.graphics;
  // The jersey is worn on the torso mesh. Set and Monosuit have no renderer of their own and give
  // null, so callers must check the result.
  const std::pair<RiderGearType, SkinnedMeshRenderer*> cases[] = {
      {RiderGearType::Helmet, g.helmet}, {RiderGearType::Goggles, g.goggles}, {RiderGearType::Gloves, g.gloves},
      {RiderGearType::Jersey, g.torso},  {RiderGearType::Pants, g.pants},     {RiderGearType::Boots, g.boots},
      {RiderGearType::Set, nullptr},     {RiderGearType::Monosuit, nullptr}};
  for (const auto& [type, mesh] : cases) EXPECT_EQ(g.GetMeshRenderer(type), mesh) << static_cast<int>(type);
}

TEST_F(MenuRiderGraphicsTest, CopyingAnotherRiderTakesItsMeshesAndMaterials) {
  Rig a("A"), b("B");
  auto mesh = std::make_shared<engine::Mesh>("helmet");
  a.graphics.helmet->sharedMesh = mesh;
  auto other = std::make_shared<engine::Material>("Glimra/Lit");
  for (SkinnedMeshRenderer* r : a.meshes()) r->SetSharedMaterial(other);
  // A null source is refused with false and leaves the material of b as it was.
  EXPECT_FALSE(b.graphics.SetEquipment(nullptr));
  EXPECT_EQ(b.graphics.helmet->sharedMaterial(), b.original);
  EXPECT_TRUE(b.graphics.SetEquipment(&a.graphics));
  EXPECT_EQ(b.graphics.helmet->sharedMesh, mesh);
  // The renderers end up sharing the material instance of a, so unlike a dressing this copy makes
  // no new material.
  for (SkinnedMeshRenderer* r : b.meshes()) EXPECT_EQ(r->sharedMaterial(), other);
}

}  // namespace
