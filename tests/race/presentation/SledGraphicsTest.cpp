// The sled's in-race graphics from snapshot fixtures: placement of the frame, skis and markers,
// the suspension mapping (ends that coincide give 0), the track's speed for a ghost before and
// after the start, landings (one impact each, no shake on water, the shipped shake curve), the
// ghost's mod visuals by exact type, the part glows and the rig helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/Application.h"
#include "engine/EngineTest.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "race/replay/PlayerSnapshot.h"
#include "race/mods/PlayerModVisual.h"
#include "race/presentation/graphics/GraphicsTemplates.h"
#include "race/presentation/graphics/SledGraphics.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Settings.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Built from a compile-time path, so the tests find the shipped data whatever the working
// directory is.
const std::filesystem::path kPlayerDir = std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Player";

// Compares each axis on its own, so a failure shows which one is off.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// A sled standing level: the frame at (10, 2), the ski ahead, the band's wheels behind.
PlayerSnapshot Standing() {
  PlayerSnapshot s;
  auto& sm = s.snowmobile;
  sm.frame.position = {10, 2};
  sm.frontSki.position = {11.1f, 2.15f};
  sm.rearBand.frontWheelPosition = {9.9f, 2.35f};
  sm.rearBand.rearWheelPosition = {8.8f, 2.3f};
  // The track speed test expects this number times the template's bias.
  sm.rearBand.rotationSpeed = 12;
  return s;
}

// The effects' side, recorded.
struct Effects : SledGraphicsEffects {
  // Every impact is kept in order, so tests can check how many there were and how strong each was.
  // The particle inputs keep just the latest set and a count of calls.
  std::vector<float> band, ski;
  BikeParticleInputs last;
  int inputs = 0;
  void SetParticleInputs(const BikeParticleInputs& in) override {
    last = in;
    ++inputs;
  }
  void PlayBandImpact(float v) override { band.push_back(v); }
  void PlaySkiImpact(float v) override { ski.push_back(v); }
  void PlaceSkiSplash(Vector3, engine::Quaternion) override {}
};

class SledGraphicsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    tmpl_ = SledGraphicsTemplate::Load(kPlayerDir / "SledGraphics.json");
    holder_ = engine::GameObject::Create("Player").Get();
    // The snapshot is flat and gives only x and y. The depth comes from this holder, which is why
    // the expected positions have z 3.
    holder_->transform().SetPosition({0, 0, 3});
    sled_ = BuildSledGraphics(tmpl_, &holder_->transform());
    g_ = sled_.graphics->snowmobileGraphicsInGame;
    // The graphics hold a plain pointer to the fixture's recorder, which lives as long as the
    // test.
    g_->effects = &effects_;
  }

  // The callbacks read the fixture's fields when they are called, so a test can change the start,
  // the water or the impact speed after initialising. The two flags are copied and need a new
  // initialisation to change.
  SledGraphicsHooks Hooks(bool local, bool replay) {
    SledGraphicsHooks h;
    h.isLocal = local;
    h.isReplay = replay;
    h.raceStarted = [this] { return started_; };
    h.impactSpeedBand = [this](const PlayerSnapshot&) { return impact_; };
    // Half the band's speed, so a band impact and a ski impact cannot be mistaken for each other:
    // 25 gives 12.5 here.
    h.impactSpeedSki = [this](const PlayerSnapshot&) { return impact_ / 2; };
    h.isWaterAt = [this](float) { return water_; };
    h.shakeCamera = [this](float s) { shakes_.push_back(s); };
    return h;
  }

  SledGraphicsTemplate tmpl_;
  engine::GameObject* holder_ = nullptr;
  BuiltSled sled_;
  SledGraphicsInGame* g_ = nullptr;
  Effects effects_;
  bool started_ = false, water_ = false;
  float impact_ = 0;
  std::vector<float> shakes_;
};

}  // namespace

// The point is projected on the line from top to bottom. For top (0, 1), bottom (0, 0) and point
// (3, 0.25) the sideways 3 drops out and 0.75 of the length 1 remains. The result is not limited
// here, so a point past the bottom gives 1.5. Ends about a millionth apart count as one point;
// dividing by such a length would give a fraction in the millions.
TEST(SuspensionJoint, FractionFromTopToBottom) {
  struct Case {
    const char* what;
    Vector2 top, bottom, point;
    float t;
  } cases[] = {
      {"at the top", {0, 1}, {0, 0}, {0, 1}, 0},
      {"half way", {0, 1}, {0, 0}, {0, 0.5f}, 0.5f},
      {"beside the axis counts along it", {0, 1}, {0, 0}, {3, 0.25f}, 0.75f},
      {"past the bottom", {0, 1}, {0, 0}, {0, -0.5f}, 1.5f},
      {"a slanted joint", {0, 0}, {2, 2}, {1, 1}, 0.5f},
      {"ends that coincide", {1, 1}, {1, 1}, {5, 5}, 0},
      {"ends closer than the tolerance", {1, 1}, {1, 1.000001f}, {1, 3}, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(SuspensionJoint::Fraction(c.top, c.bottom, c.point), c.t, 1e-5f) << c.what;
}

TEST_F(SledGraphicsTest, PlacesFrameSkisAndMarkersFromTheSnapshot) {
  // The first argument shifts the sled along x: the frame recorded at 10 is drawn at 110, and the
  // markers and particle hubs move by the same 100.
  sled_.graphics->InitInGameGraphics(100, Hooks(true, false));
  PlayerSnapshot s = Standing();
  s.snowmobile.frame.angle = 30;
  s.snowmobile.frontSki.angle = -10;
  // An angle in the world, like the ski's: the guard ends at 15 degrees although the frame it
  // belongs to stands at 30, so the frame's turn must not be added to it.
  s.snowmobile.frame.snowguardAngle = 15;
  sled_.graphics->UpdateGraphics(s);
  ExpectNear(g_->sledPlacement->position(), {110, 2, 3}, "frame");
  EXPECT_NEAR(engine::Quaternion::Angle(g_->sledPlacement->rotation(), engine::Quaternion::Euler(0, 0, 30)), 0, 0.01f);
  EXPECT_NEAR(engine::Quaternion::Angle(g_->snowguardPivot->rotation(), engine::Quaternion::Euler(0, 0, 15)), 0, 0.01f);
  ExpectNear(g_->frontMarker->position(), {111.1f, 2.15f, 3}, "front marker");
  ExpectNear(g_->midMarker->position(), {109.9f, 2.35f, 3}, "mid marker");
  ExpectNear(g_->rearMarker->position(), {108.8f, 2.3f, 3}, "rear marker");
  // Both skis turn with the physics ski, side by side across the sled.
  for (engine::Transform* ski : {g_->skiMeshLeft, g_->skiMeshRight})
    EXPECT_NEAR(engine::Quaternion::Angle(ski->rotation(), engine::Quaternion::Euler(0, 0, -10)), 0, 0.01f);
  // The left ski has the greater z. The gauge in the template is half the distance between the
  // two, hence the factor 2.
  EXPECT_NEAR(g_->skiMeshLeft->position().z - g_->skiMeshRight->position().z, 2 * tmpl_.skiHalfGauge, 1e-4f);
  // One update sends the particle inputs once, with hubs that already carry the shift in x.
  EXPECT_EQ(effects_.inputs, 1);
  EXPECT_EQ(effects_.last.frontHub, Vector2(111.1f, 2.15f));
  EXPECT_EQ(effects_.last.rearHub, Vector2(108.8f, 2.3f));
}

// Compression is 1 - 2t for a fraction t along the joint, held within -1..1. The middle gives 0,
// the top 1 and the bottom -1; a fraction of 2 would give -3 and is held at -1.
TEST_F(SledGraphicsTest, SuspensionCompressionsFollowThePhysicsPoints) {
  sled_.graphics->InitInGameGraphics(0, Hooks(true, false));
  const auto& front = tmpl_.front;
  const auto& rear = tmpl_.rear;
  struct Case {
    const char* what;
    float frontT, rearT;  // where the ski and the rear wheel stand between their joints' ends
    float front, rear;
  } cases[] = {
      {"at rest", 0.5f, 0.5f, 0, 0},
      {"pressed up to the tops", 0, 0, 1, 1},
      {"hanging at the bottoms", 1, 1, -1, -1},
      {"beyond the ends: held at the limits", -1, 2, 1, -1},
  };
  for (const auto& c : cases) {
    PlayerSnapshot s = Standing();
    // With the frame at the origin and not turned, the template's joint ends can be used as
    // snapshot positions without converting them.
    s.snowmobile.frame.position = {0, 0};
    s.snowmobile.frontSki.position = front.top + (front.bottom - front.top) * c.frontT;
    s.snowmobile.rearBand.rearWheelPosition = rear.top + (rear.bottom - rear.top) * c.rearT;
    sled_.graphics->UpdateGraphics(s);
    EXPECT_NEAR(g_->suspensionVisualController->compressionFront, c.front, 1e-3f) << c.what;
    EXPECT_NEAR(g_->suspensionVisualController->compressionRear, c.rear, 1e-3f) << c.what;
  }
  // With animations off the compressions are left alone, but the markers still move.
  g_->animationsEnabled = false;
  PlayerSnapshot s = Standing();
  s.snowmobile.frame.position = {0, 0};
  s.snowmobile.rearBand.rearWheelPosition = {-7, 1};
  const float before = g_->suspensionVisualController->compressionRear;
  sled_.graphics->UpdateGraphics(s);
  // Compared exactly, since the value must not be written at all.
  EXPECT_EQ(g_->suspensionVisualController->compressionRear, before);
  ExpectNear(g_->rearMarker->position(), {-7, 1, 3}, "rear marker with animations off");
}

// The wheels turn at 12 in every recorded snapshot, so the 0 comes from the replay flag and the
// start callback. The start does not hold back a local sled.
TEST_F(SledGraphicsTest, AGhostsTrackStandsStillUntilTheStart) {
  struct Case {
    const char* what;
    bool local, replay, started;
    float speed;
  } cases[] = {
      {"local before the start", true, false, false, 12},
      {"ghost before the start", false, true, false, 0},
      {"ghost after the start", false, true, true, 12},
  };
  for (const auto& c : cases) {
    sled_.graphics->InitInGameGraphics(0, Hooks(c.local, c.replay));
    // Set after initialising on purpose: the graphics have to ask the callback during the update
    // and not remember an earlier answer.
    started_ = c.started;
    sled_.graphics->UpdateGraphics(Standing());
    EXPECT_EQ(g_->suspensionVisualController->speed, c.speed * tmpl_.trackSpeedBias) << c.what;
  }
}

// An impact belongs to the step where contact begins. The seven steps below hold two such
// beginnings, the first step and the one after the air, so each list gets two entries and the
// steps that stay on the ground add nothing.
TEST_F(SledGraphicsTest, OneImpactPerLandingAndNoShakeOnWater) {
  sled_.graphics->InitInGameGraphics(0, Hooks(true, false));
  PlayerSnapshot air = Standing();
  PlayerSnapshot ground = Standing();
  ground.hasRearBandContact = ground.hasFrontSkiContact = true;
  // Above 20, where the shipped curve is at its strongest, so a missing shake cannot be blamed on
  // a soft landing.
  impact_ = 25;
  // The first contact after initialisation is a landing.
  for (const PlayerSnapshot* s : {&ground, &ground, &ground, &air, &air, &ground, &ground})
    sled_.graphics->UpdateGraphics(*s);
  EXPECT_EQ(effects_.band, (std::vector<float>{25, 25}));
  EXPECT_EQ(effects_.ski, (std::vector<float>{12.5f, 12.5f}));
  // Band and ski touch down in the same step, yet the camera is shaken once per landing and not
  // once per contact.
  EXPECT_EQ(shakes_.size(), 2u);
  EXPECT_EQ(g_->impactSpeedRear, 0) << "a step without a new contact has no impact speed";

  water_ = true;
  shakes_.clear();
  // The step in the air is needed: the sled was last on the ground, and without a gap the next
  // contact would not be a new one.
  sled_.graphics->UpdateGraphics(air);
  sled_.graphics->UpdateGraphics(ground);
  EXPECT_EQ(effects_.band.size(), 3u) << "the particles still play on water";
  EXPECT_TRUE(shakes_.empty()) << "but the camera never shakes";

  // A ghost's landing never shakes the local camera.
  water_ = false;
  // The impact speed is still 25 and the water is gone, so the only inputs that differ from the
  // first landing are the local and replay flags.
  sled_.graphics->InitInGameGraphics(0, Hooks(false, true));
  sled_.graphics->UpdateGraphics(ground);
  EXPECT_TRUE(shakes_.empty());
}

// The curve comes from the shipped template, so this test guards data: editing that file can fail
// it without any code change. Impacts up to 8 must give exactly 0, then the shake grows until 20
// and stays flat.
TEST_F(SledGraphicsTest, ShippedShakeCurveByImpactSpeed) {
  const auto& curve = tmpl_.cameraShakeAtImpactSpeed;
  EXPECT_EQ(curve.Evaluate(0), 0);
  EXPECT_EQ(curve.Evaluate(7.9f), 0);
  EXPECT_EQ(curve.Evaluate(8), 0);
  const float light = curve.Evaluate(12), strong = curve.Evaluate(20);
  EXPECT_GT(light, 0);
  EXPECT_GT(strong, light);
  EXPECT_EQ(curve.Evaluate(40), strong) << "strong from 20 on";
}

TEST_F(SledGraphicsTest, AGhostsModVisualsFollowTheRecordingByExactType) {
  // A built sled carries one visual of each kind, each hidden until a mod shows it.
  ASSERT_EQ(sled_.graphics->modVisuals.size(), 3u);
  for (PlayerModVisual* v : sled_.graphics->modVisuals) EXPECT_FALSE(v->isVisualActive());
  EXPECT_NE(sled_.graphics->GetPlayerModVisual<PlayerModVisualSkis>(), nullptr);
  EXPECT_NE(sled_.graphics->GetPlayerModVisual<PlayerModVisualTrack>(), nullptr);
  EXPECT_NE(sled_.graphics->GetPlayerModVisual<PlayerModVisualRollCage>(), nullptr);
  // The built visuals are dropped from the list so that the lookups below can find only the ones
  // made here.
  sled_.graphics->modVisuals.clear();

  // Exists to tell an exact type match from a cast, which would accept this class as skis too.
  class SkisSubtype : public PlayerModVisualSkis {};
  auto visual = [&](auto* v) {
    v->visual = engine::GameObject::Create("Visual");
    v->visual->SetActive(false);
    sled_.graphics->modVisuals.push_back(v);
    return v;
  };
  // Added before the plain skis, so a lookup that accepted subclasses would meet this one first
  // and return it.
  auto* sub = visual(holder_->AddComponent<SkisSubtype>());
  auto* skis = visual(holder_->AddComponent<PlayerModVisualSkis>());
  auto* track = visual(holder_->AddComponent<PlayerModVisualTrack>());
  EXPECT_EQ(sled_.graphics->GetPlayerModVisual<PlayerModVisualSkis>(), skis) << "a subclass is not the asked type";
  EXPECT_EQ(sled_.graphics->GetPlayerModVisual<PlayerModVisualRollCage>(), nullptr);

  SledGraphicsHooks h = Hooks(false, true);
  h.skiMod = ModKinds::SkiMod::WideSkis;  // a track mod is not equipped: its visual stays as it is
  sled_.graphics->InitInGameGraphics(0, h);
  PlayerSnapshot s = Standing();
  // The recording shows both mods as active, but only the ski mod is equipped, so only its visual
  // may follow.
  s.skiModVisualActive = s.trackModVisualActive = true;
  sled_.graphics->UpdateGraphics(s);
  EXPECT_TRUE(skis->isVisualActive());
  EXPECT_FALSE(sub->isVisualActive());
  EXPECT_FALSE(track->isVisualActive());
  // The visual follows the recording in both directions: it is hidden again once the flag goes
  // off.
  s.skiModVisualActive = false;
  sled_.graphics->UpdateGraphics(s);
  EXPECT_FALSE(skis->isVisualActive());
}

TEST_F(SledGraphicsTest, GlowsFadeToTheNormalIntensityAndLeave) {
  // The test shares ownership of the material, so its intensity can still be read after the glow
  // has been removed.
  auto m = std::make_shared<engine::Material>("Glimra/Lit");
  SledGraphics& sg = *sled_.graphics;
  sg.diffuseIntensityNormal = 1;
  sg.diffuseIntensityGlowing = 3;
  // The glow has 0.75 of its time left. Each update sets the intensity from the time left before
  // taking the step off: 1 + (3 - 1) * 0.75 = 2.5 at first, then with 0.25 left 1 + 2 * 0.25 =
  // 1.5.
  sg.bikePartGlows[BikePartType::Hood] = {0.75f, {m}};
  sg.UpdateGlow(0.5f);
  EXPECT_FLOAT_EQ(m->GetFloat("_DiffuseIntensity"), 2.5f);
  sg.UpdateGlow(0.5f);
  EXPECT_FLOAT_EQ(m->GetFloat("_DiffuseIntensity"), 1.5f);
  EXPECT_TRUE(sg.bikePartGlows.empty()) << "a glow whose cooldown ran out is removed";
  // Plenty of time is left on this glow, so the normal intensity afterwards comes from the
  // clearing and not from a fade.
  sg.bikePartGlows[BikePartType::Hood] = {5, {m}};
  sg.ClearGlow();
  EXPECT_FLOAT_EQ(m->GetFloat("_DiffuseIntensity"), 1);
  EXPECT_TRUE(sg.bikePartGlows.empty());
}

// Steering is held within -1..1 and maps to 35 degrees either way. Both suspensions are held
// within 0..1: the front lifts by up to 0.22 and the rear turns by up to -20 degrees. The third
// case goes outside each range, so 3, 2 and -1 must act as 1, 1 and 0.
TEST_F(SledGraphicsTest, RigHelpersClampTheirInputs) {
  auto t = [&](const char* n) { return &engine::GameObject::Create(n)->transform(); };
  auto* c = holder_->AddComponent<BikeControls>();
  c->steeringTransform = t("Steer");
  c->frontSuspensionTransform = t("Front");
  c->rearSuspensionTransform = t("Rear");
  struct Case {
    float steering, front, rear;
    float yaw, lift, rearTurn;
  } cases[] = {
      {-1, 0, 0, -35, 0, 0}, {1, 1, 1, 35, 0.22f, -20}, {3, 2, -1, 35, 0.22f, 0}, {0, 0.5f, 0.5f, 0, 0.11f, -10}};
  for (const auto& k : cases) {
    c->steering = k.steering;
    c->frontSuspension = k.front;
    c->rearSuspension = k.rear;
    // A step of zero time still applies the whole pose, so it follows from the current inputs and
    // not from elapsed time.
    c->Tick(0);
    EXPECT_NEAR(
        engine::Quaternion::Angle(c->steeringTransform->localRotation(), engine::Quaternion::Euler(0, k.yaw, 0)), 0,
        0.01f);
    EXPECT_NEAR(c->frontSuspensionTransform->localPosition().y, k.lift, 1e-5f);
    EXPECT_NEAR(engine::Quaternion::Angle(c->rearSuspensionTransform->localRotation(),
                                          engine::Quaternion::Euler(0, 0, k.rearTurn)),
                0, 0.01f);
  }
  // This helper has a different mapping from the one above: with the rear suspension at 0 it turns
  // the part by 10 degrees, where the other leaves it at 0.
  auto* g = holder_->AddComponent<BikeGraphicsControls>();
  g->rearSuspensionTransform = t("Rear2");
  g->rearSuspension = 0;
  g->Tick(0);
  EXPECT_NEAR(
      engine::Quaternion::Angle(g->rearSuspensionTransform->localRotation(), engine::Quaternion::Euler(0, 0, 10)), 0,
      0.01f);
}

TEST_F(SledGraphicsTest, PerformanceModeDrawsTheBaseFrameAndTrackRigid) {
  // The content path and the graphics options are shared by the whole process, so their values are
  // kept here and put back at the end for the tests that follow.
  const std::string previous = engine::Application::ContentPath();
  engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
  const bool saved = PlayerData().settings.data.currentGraphicsOptions.performanceMode;
  for (bool performance : {false, true}) {
    // Chosen before the sled is built, composed and initialised, and each mode gets a sled of its
    // own, so nothing carries over from the mode before.
    PlayerData().settings.data.currentGraphicsOptions.performanceMode = performance;
    engine::GameObject* holder = engine::GameObject::Create("Player").Get();
    BuiltSled sled = BuildSledGraphics(tmpl_, &holder->transform());
    SledGraphicsInGame* g = sled.graphics->snowmobileGraphicsInGame;
    sled.composer->Compose(tmpl_, sled.model, g->snowguardPivot, g->skiMeshLeft, g->skiMeshRight, 3, 1);
    sled.graphics->InitInGameGraphics(0, Hooks(true, false));
    ASSERT_TRUE(g->baseFrameLod1 && g->trackMesh0Lod1 && g->trackMesh1Lod1) << performance;
    ASSERT_TRUE(g->baseFrameLod1Simple && g->trackMesh0Lod1Simple) << performance;
    // The skinned and rigid renderers must be switched in opposite ways. With both on, the base
    // frame and the track would be drawn twice; with both off, they would vanish.
    for (engine::Renderer* r : {g->baseFrameLod1, g->trackMesh0Lod1, g->trackMesh1Lod1})
      EXPECT_EQ(r->enabled(), !performance) << "skinned, performance mode " << performance;
    for (engine::Renderer* r : {g->baseFrameLod1Simple, g->trackMesh0Lod1Simple})
      EXPECT_EQ(r->enabled(), performance) << "rigid, performance mode " << performance;
    // The rigid copy is the same mesh, under the model, so it stands where the skinned one rests.
    auto* simple = g->baseFrameLod1Simple->GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(simple);
    // The cast is not checked at run time: it relies on the base frame's renderer being a skinned
    // one.
    EXPECT_EQ(simple->sharedMesh, static_cast<engine::SkinnedMeshRenderer*>(g->baseFrameLod1)->sharedMesh);
    EXPECT_EQ(simple->transform().parent(), sled.model);
  }
  PlayerData().settings.data.currentGraphicsOptions.performanceMode = saved;
  engine::Application::SetContentPath(previous);
}

// The radius is the distance between the two transforms in all three axes: offsets of 0.3 in y and
// 0.4 in z give 0.5. It is worked out once and then kept, so both transforms must be in their
// final places before the first read.
TEST_F(SledGraphicsTest, TheRearBandWheelsRadiusIsMeasuredOnFirstRead) {
  SledGraphicsInGame::RearBandWheel wheel;
  EXPECT_FLOAT_EQ(wheel.radius(), 0) << "without its two transforms";
  SledGraphicsInGame::RearBandWheel w2;
  w2.transform = &engine::GameObject::Create("Wheel")->transform();
  w2.radiusPoint = &engine::GameObject::Create("Rim")->transform();
  w2.transform->SetPosition({1, 2, 0});
  w2.radiusPoint->SetPosition({1, 2.3f, 0.4f});
  EXPECT_NEAR(w2.radius(), 0.5f, 1e-5f);
  // The distance is now 3, so a radius measured anew would differ clearly from the stored 0.5.
  w2.radiusPoint->SetPosition({1, 5, 0});
  EXPECT_NEAR(w2.radius(), 0.5f, 1e-5f) << "kept from the first read";
}
