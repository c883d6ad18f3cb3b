/*
 * Checks the sled's particle effects from single emission rules up to a whole sled with its
 * equipment, trails and saved options. Most tests put particle settings on a bare model, feed it a
 * fake track plus contact, speed and throttle values, and read the results back from the particle
 * systems' own fields. Later tests load content from JSON, attach a full controller and drive it
 * through its inputs. Timed rules need the engine stepped, because a frame counts as 1/60 s.
 * Engine objects, player data, the effect list and the item colours are shared by the process, so
 * tests that create game objects reset the engine first, and changed globals are put back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/TrailRenderer.h"
#include "foundation/util/Errors.h"
#include "garage/EffectManager.h"
#include "garage/ItemColorManager.h"
#include "race/core/TrailOptions.h"
#include "race/presentation/audio/Audio.h"
#include "race/presentation/graphics/effects/EffectComponents.h"
#include "race/presentation/graphics/effects/SledEffects.h"
#include "race/presentation/graphics/effects/SledImpactParticles.h"
#include "race/presentation/graphics/effects/TrackParticles.h"
#include "race/presentation/graphics/effects/TrailEmissionHandler.h"
#include "shared/AudioFixture.h"
#include "shared/TempDir.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/Settings.h"

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using Part = TrackParticles::Part;
using Setting = TrackParticles::ParticleSetting;

namespace {

// A track whose material, ground and water can be set per test; flat, slope 0.
class FakeTrack : public ParticleTrack {
 public:
  // Tests change these fields between updates. The model holds a pointer to the track, so a new
  // value counts from the next call without another Init.
  TrackMaterialProportions mix = TrackMaterialProportions::AllPacked();
  TrackMaterial kind = TrackMaterial::Packed;
  // The two heights lie on either side of the y = 2 that Update passes for both wheels, so an
  // emitter left at its wheel can't be mistaken for one placed on ground or water.
  float ground = 1, waterSurface = 3;
  // Mutable because the lookups are const; a test sets it to 0 before an update and reads
  // afterwards how often the model asked.
  mutable int elevationLookups = 0;
  TrackMaterialProportions MaterialAt(float) const override { return mix; }
  TrackMaterial MaterialKindAt(float) const override { return kind; }
  float SlopeAt(float) const override { return 0; }
  float ElevationAt(float) const override {
    ++elevationLookups;
    return ground;
  }
  float WaterSurfaceAt(float) const override { return waterSurface; }
};

// The shares need not add up to 1: the clamp case below passes packed 1 and water 1 on purpose.
TrackMaterialProportions Mix(float packed, float powder, float ice, float ramp, float water) {
  return TrackMaterialProportions(packed, powder, ice, ramp, water);
}

class SledEffectsTest : public ::testing::Test {
 protected:
  // The engine is reset before the objects are made, so nothing left by an earlier test can take
  // part. The model starts with no settings; a test adds its own and then calls Init.
  void SetUp() override {
    engine::Engine::Reset();
    root = GameObject::Create("sled");
    model = root->AddComponent<TrackParticles>();
    // A test may hold references from up to 16 Add calls. One more push_back would reallocate the
    // vector and leave all earlier references dangling.
    model->particles.reserve(16);  // Add hands out references into it
  }
  void TearDown() override { engine::Engine::Reset(); }

  // A setting with its own system; curves 1 everywhere, every material.
  Setting& Add(Part part) {
    auto go = GameObject::Create("ps");
    go->transform().SetParent(&root->transform(), false);
    Setting s;
    s.part = part;
    s.particleSystem = go->AddComponent<ParticleSystem>();
    // With each curve at 1 the rate comes down to contact, material share and throttle. A test
    // then replaces just the curve it is about, so its expected number can be worked out by hand.
    for (auto* c :
         {&s.emissionByTrackMoisture, &s.sizeByTrackMoisture, &s.emissionByTrackHardness, &s.sizeByTrackHardness,
          &s.alphaByTrackHardness, &s.speedByBikeSpeed, &s.sizeByBikeSpeed, &s.emissionByBikeSpeed})
      *c = engine::AnimationCurve::Constant(0, 1, 1);
    // The vector stores a copy of the setting, but the copy points to the same particle system.
    // The reference returned is to the stored element, so later edits through it reach the model.
    model->particles.push_back(s);
    return model->particles.back();
  }
  // Call this after the Add calls. Mid grey lighting is neutral in the overlay blend, so colours
  // pass through unchanged; a test that needs a tint calls the model's Init itself.
  void Init() {
    ParticleColours colours;
    colours.lighting.colorKeys = {{Color(0.5f, 0.5f, 0.5f, 1), 0}, {Color(0.5f, 0.5f, 0.5f, 1), 1}};
    colours.lighting.alphaKeys = {{1, 0}};
    model->Init(&track, colours, 7);
  }
  // Both wheels get the same material mix, so any difference between front and rear comes from the
  // contact flags. No time passes here; step the engine first where a rule counts seconds.
  void Update(bool front, bool rear, float speed, bool throttle, bool crashing = false, float airborne = 0) {
    model->UpdateParticles(track.mix, track.mix, {0, 2, 0}, {-1, 2, 0}, front, rear, speed, throttle, crashing,
                           airborne);
  }
  static float Rate(const Setting& s) { return s.particleSystem->emission.rateOverTimeMultiplier; }

  engine::Handle<GameObject> root;
  TrackParticles* model = nullptr;
  FakeTrack track;
};

// Calls the rate function directly, with no model or particle system. Moisture and hardness curves
// stay at 1 and the speed curve is the identity, so speed 0.5 gives a base rate of 0.5 that
// material share and air time then scale.
TEST(TrackParticlesRateTest, EmissionRateRules) {
  Setting s;
  s.emissionByTrackMoisture = engine::AnimationCurve::Constant(0, 1, 1);
  s.emissionByTrackHardness = engine::AnimationCurve::Constant(0, 1, 1);
  s.emissionByBikeSpeed = engine::AnimationCurve::Linear(0, 0, 1, 1);
  // Worked values: with powder filtered out, 0.4 of packed snow gives 0.5 * 0.4 = 0.2. Packed 1
  // plus water 1 is cut to 1 and gives 0.5. After 0.7 s in the air, with a fade from 0.2 to 1.2,
  // (1.2 - 0.7) / 1.0 = 0.5 is left, so the rate is 0.25.
  struct Case {
    const char* name;
    bool throttleOnly, packed, powder, water;
    float start, stop;
    TrackMaterialProportions mix;
    bool throttling, inAir;
    float airborne, expected;
  } cases[] = {
      {"throttle only, not throttling", true, true, true, true, 0, 0, Mix(1, 0, 0, 0, 0), false, false, 0, 0},
      {"throttle only, throttling", true, true, true, true, 0, 0, Mix(1, 0, 0, 0, 0), true, false, 0, 0.5f},
      {"filter leaves powder out", false, true, false, true, 0, 0, Mix(0.4f, 0.6f, 0, 0, 0), false, false, 0,
       0.5f * 0.4f},
      {"shares clamp to 1", false, true, true, true, 0, 0, Mix(1, 0, 0, 0, 1), false, false, 0, 0.5f},
      {"equal air times never emit", false, true, true, true, 0.5f, 0.5f, Mix(1, 0, 0, 0, 0), false, true, 0, 0},
      {"in air: full at the start time", false, true, true, true, 0.2f, 1.2f, Mix(1, 0, 0, 0, 0), false, true, 0.2f,
       0.5f},
      {"in air: half way", false, true, true, true, 0.2f, 1.2f, Mix(1, 0, 0, 0, 0), false, true, 0.7f, 0.25f},
      {"in air: nothing at the stop time", false, true, true, true, 0.2f, 1.2f, Mix(1, 0, 0, 0, 0), false, true, 1.2f,
       0},
  };
  // One setting is reused, so each field that a case varies is written again on every pass.
  for (const Case& c : cases) {
    s.playWhileThrottlingOnly = c.throttleOnly;
    s.packedSnow = c.packed;
    s.powderSnow = c.powder;
    s.water = c.water;
    s.playInAirStartAttuniateTime = c.start;
    s.playInAirStopAttuniateTime = c.stop;
    EXPECT_NEAR(s.GetEmissionRate(c.mix, 0, 0, 0.5f, c.throttling, c.inAir, c.airborne), c.expected, 2e-3f) << c.name;
  }
}

// Each part must answer to its own contact: front and rear to their wheel, burnout to rear contact
// plus throttle without a crash. The ragdoll setting stays at 0 throughout, since its particles
// come from Emit and not from the update.
TEST_F(SledEffectsTest, EmissionTableByPartAndContact) {
  Setting& front = Add(Part::FrontWheel);
  Setting& rear = Add(Part::RearWheel);
  Setting& burnout = Add(Part::RearWheelBurnout);
  Setting& ragdoll = Add(Part::Ragdoll);
  Setting& speedTrail = Add(Part::Trail);
  speedTrail.isUsedAsSpeedTrail = true;
  Init();
  // The fields with a trailing underscore are the expected rates; those without are the inputs of
  // the same update.
  struct Case {
    bool front, rear, throttle, crashing;
    float front_, rear_, burnout_;
  } cases[] = {
      {true, false, false, false, 1, 0, 0}, {false, true, false, false, 0, 1, 0}, {false, true, true, false, 0, 1, 1},
      {false, true, true, true, 0, 1, 0},  // a crash is no throttle for the burnout
      {false, false, true, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Update(c.front, c.rear, 0.5f, c.throttle, c.crashing);
    EXPECT_FLOAT_EQ(Rate(front), c.front_);
    EXPECT_FLOAT_EQ(Rate(rear), c.rear_);
    EXPECT_FLOAT_EQ(Rate(burnout), c.burnout_);
    EXPECT_EQ(Rate(ragdoll), 0.0f);
    EXPECT_EQ(Rate(speedTrail), 0.0f);  // no trail without the trail rule
  }
  // Quality Off: nothing emits, but the start values are still set.
  model->quality(TrackParticles::EffectQuality::Off);
  // A size of 2 differs from the 1 used so far, so reading 2 after the update proves that the
  // start values were written even though the rate is 0.
  front.sizeByBikeSpeed = engine::AnimationCurve::Constant(0, 1, 2);
  Update(true, true, 0.5f, true);
  for (const Setting* s : {&front, &rear, &burnout}) EXPECT_EQ(Rate(*s), 0.0f);
  EXPECT_FLOAT_EQ(front.particleSystem->main.startSizeMultiplier, 2.0f);
  // Medium halves the rate: the full 1 from the table becomes 0.5.
  model->quality(TrackParticles::EffectQuality::Medium);
  Update(true, true, 0.5f, true);
  EXPECT_FLOAT_EQ(Rate(front), 0.5f);
}

// All conditions of the trail rule are met first, then one at a time is broken, so each failure
// can be traced to a single condition.
TEST_F(SledEffectsTest, SpeedTrailNeedsLaneZeroBonusAndAcceleration) {
  Setting& trail = Add(Part::Trail);
  trail.isUsedAsSpeedTrail = true;
  Init();
  // 20.9195 / 35 is about 0.598, so half the top speed is about 0.299. The 0.31 used below lies
  // just above it and the later 0.25 below it.
  model->SetTrailRules(0);  // the slowest sled: 20.9195 / 35
  model->hasPlayer = true;
  model->playerIsProtagonist = true;
  model->playerLandingBonus = 0.5f;
  const float fast = 0.31f;
  // Ten frames of 1/60 s make 0.167 s of throttle, short of the 0.25 s needed. The next ten bring
  // it to 0.333 s and the trail starts.
  for (int i = 0; i < 10; ++i) {
    engine::Engine::StepFrame();
    Update(false, true, fast, true);
  }
  EXPECT_FALSE(model->shouldEmitTrail);  // 10 frames are less than 0.25 s of throttle
  for (int i = 0; i < 10; ++i) {
    engine::Engine::StepFrame();
    Update(false, true, fast, true);
  }
  EXPECT_TRUE(model->shouldEmitTrail);
  EXPECT_FLOAT_EQ(Rate(trail), 1.0f);
  // Losing the protagonist flag ends the trail in the very next update, without a frame step in
  // between.
  model->playerIsProtagonist = false;
  Update(false, true, fast, true);
  EXPECT_FALSE(model->shouldEmitTrail);
  // The flag is restored so that the low speed is the condition that fails in the next update.
  model->playerIsProtagonist = true;
  Update(false, true, 0.25f, true);  // below half the top speed
  EXPECT_FALSE(model->shouldEmitTrail);
}

// The exhaust has two separate behaviours: its burst's cycle count switches as the speed crosses
// 0.1, and its rate gets a kick from the throttle that fades over 0.3 s.
TEST_F(SledEffectsTest, ExhaustKicksOnThrottleAndSwitchesItsBurstAtTheCrossing) {
  Setting& exhaust = Add(Part::Exhaust);
  exhaust.emissionByBikeSpeed = engine::AnimationCurve::Constant(0, 1, 0.2f);
  exhaust.alsoPlayWhileInAir = true;
  exhaust.playInAirStartAttuniateTime = 0;
  exhaust.playInAirStopAttuniateTime = 1;
  // The cycle count starts at 7, a value the model never writes in this test, so reading 7 after
  // the first step shows that the burst was left alone.
  exhaust.particleSystem->emission.bursts = {engine::ParticleBurst{0, 4, 7, 0.25f, 1}};
  Init();
  // Reads the count afresh on each call, so every step sees what the last update left.
  const auto cycles = [&] { return exhaust.particleSystem->emission.bursts.front().cycleCount; };
  // Speeds in order: the burst switches only when the speed crosses 0.1.
  struct Step {
    float speed;
    int cycleCount;
  } steps[] = {{0.0f, 7},  {0.2f, 1},  {0.1f, 0}, {0.1f, 0}, {0.2f, 0},  // from exactly 0.1 is no crossing
               {0.05f, 0}, {0.15f, 1}, {0.1f, 0}};
  for (const Step& s : steps) {
    Update(false, true, s.speed, false);
    EXPECT_EQ(cycles(), s.cycleCount) << s.speed;
  }
  // The steps ran without throttle, so just the speed curve's constant 0.2 is left.
  EXPECT_NEAR(Rate(exhaust), 0.2f, 1e-5f);  // the material rate without throttle
  engine::Engine::StepFrames(6);            // 0.1 s of throttle: kick 1 - 0.1 / 0.3
  // Throttle time grows with each Update by the length of the current frame, so six calls count as
  // 0.1 s. The kick is then 1 - 0.1 / 0.3 = 0.667 and the rate 0.2 + 0.667 = 0.867, below the cap
  // of 1.
  for (int i = 0; i < 6; ++i) Update(false, true, 0.15f, true);
  EXPECT_NEAR(Rate(exhaust), std::min(1.0f, 0.2f + (1 - 6.0f / 60 / 0.3f)), 1e-3f);
  // Thirty more calls bring the throttle time to 0.6 s, well past the end of the kick, with the
  // throttle still held.
  for (int i = 0; i < 30; ++i) Update(false, true, 0.15f, true);
  EXPECT_NEAR(Rate(exhaust), 0.2f, 1e-5f);  // settled after 0.3 s
}

// Two settings share the front wheel so that the test can tell a lookup per side from a lookup per
// setting.
TEST_F(SledEffectsTest, GroundFollowingSitsOnWaterAndLooksUpOncePerSide) {
  Setting& front = Add(Part::FrontWheel);
  Setting& frontToo = Add(Part::FrontWheel);
  Setting& rear = Add(Part::RearWheel);
  for (Setting* s : {&front, &frontToo, &rear}) s->followGroundLevel = true;
  Init();
  // Nearly pure water, a share of 0.95, puts the emitters on the surface at 3. A share of 0.8
  // still counts as ground and gives 1, so the switch lies somewhere between the two.
  struct Case {
    TrackMaterialProportions mix;
    float height;
  } cases[] = {
      {Mix(0, 0, 0, 0, 1), 3}, {Mix(0.05f, 0, 0, 0, 0.95f), 3}, {Mix(0.2f, 0, 0, 0, 0.8f), 1}, {Mix(1, 0, 0, 0, 0), 1}};
  for (const Case& c : cases) {
    track.mix = c.mix;
    // Cleared for each case, so the bound below applies to a single update.
    track.elevationLookups = 0;
    Update(true, true, 0.5f, false);
    for (const Setting* s : {&front, &frontToo, &rear})
      EXPECT_FLOAT_EQ(s->particleSystem->transform().position().y, c.height);
    // Three settings on two sides may cause at most two lookups; a third would mean that the two
    // front settings no longer share one.
    EXPECT_LE(track.elevationLookups, 2);
  }
}

// Tests the blend by itself first, then its use on a setting's start colours.
TEST_F(SledEffectsTest, RampsOverlayTheLightingAndTint) {
  EXPECT_EQ(TrackParticles::Overlay(Color(0.25f, 0.5f, 0.75f, 0.3f), Color(0.5f, 0.5f, 0.5f, 1)),
            Color(0.25f, 0.5f, 0.75f, 0.3f));  // grey on top leaves the base
  const Color o = TrackParticles::Overlay(Color(0.25f, 0.75f, 0, 1), Color(1, 0.2f, 1, 1));
  // The blend depends on the base channel. A dark base gives 2 * base * top, here 2 * 0.25 * 1 =
  // 0.5; a light one gives 1 - 2 * (1 - base) * (1 - top), which is 0.6 for the green channel. A
  // base of 0 stays 0 whatever lies on top.
  EXPECT_FLOAT_EQ(o.r, 0.5f);
  EXPECT_FLOAT_EQ(o.g, 1 - 2 * 0.25f * 0.8f);
  EXPECT_FLOAT_EQ(o.b, 0);
  Setting& front = Add(Part::FrontWheel);
  Setting& exhaust = Add(Part::Exhaust);
  // The two colours differ in alpha alone, which shows that minimum and maximum are scaled
  // separately: 1 becomes 0.5 and 0.5 becomes 0.25.
  front.colorMin = Color(1, 1, 1, 1);
  front.colorMax = Color(1, 1, 1, 0.5f);
  // The curve falls from 1 at hardness 0 to 0.5 at hardness 0.5, so an alpha that is not halved
  // points to a wrong hardness for powder.
  front.alphaByTrackHardness = engine::AnimationCurve::Linear(0, 1, 0.5f, 0.5f);
  exhaust.particleSystem->main.startColor = engine::MinMaxGradient(Color(0.1f, 0.2f, 0.3f, 1));
  ParticleColours colours;
  colours.lighting.colorKeys = {{Color(0.5f, 0.5f, 0.5f, 1), 0}};
  colours.lighting.alphaKeys = {{1, 0}};
  colours.powder = Color(0.2f, 0.4f, 0.6f, 1);
  // Grey lighting leaves the powder colour as it is, so a white setting must come out in exactly
  // that colour.
  model->Init(&track, colours, 1);
  track.mix = Mix(0, 1, 0, 0, 0);  // powder: hardness 0.5, alpha x 0.5
  Update(true, true, 0.5f, false);
  const auto& c = front.particleSystem->main.startColor;
  EXPECT_NEAR(c.colorMin.r, 0.2f, 1e-5f);
  EXPECT_NEAR(c.colorMin.b, 0.6f, 1e-5f);
  EXPECT_NEAR(c.colorMin.a, 0.5f, 1e-5f);
  EXPECT_NEAR(c.colorMax.a, 0.25f, 1e-5f);
  EXPECT_EQ(exhaust.particleSystem->main.startColor.colorMax, Color(0.1f, 0.2f, 0.3f, 1));  // never tinted
}

// The ragdoll path emits through a direct call, without any UpdateParticles before it, so material
// filters and the throttle rule have to hold there too.
TEST_F(SledEffectsTest, RagdollEmitsOneFlakeWhereTheSnowAllows) {
  Setting& snow = Add(Part::Ragdoll);
  Setting& throttleOnly = Add(Part::Ragdoll);
  // Emit is given no throttle, so a setting that plays while throttling only must stay empty.
  throttleOnly.playWhileThrottlingOnly = true;
  Setting& iceOnly = Add(Part::Ragdoll);
  // Ice is the one material left on, while the fake track is all packed snow by default, so this
  // setting has nothing to emit on.
  iceOnly.packedSnow = iceOnly.powderSnow = iceOnly.ramp = iceOnly.water = false;
  Init();
  model->Emit({5, 1, 0}, 3);
  EXPECT_EQ(snow.particleSystem->particleCount(), 1);
  EXPECT_EQ(throttleOnly.particleSystem->particleCount(), 0);
  EXPECT_EQ(iceOnly.particleSystem->particleCount(), 0);
  // The particle appears at the x that was passed to Emit, not at the position of its emitter.
  EXPECT_FLOAT_EQ(snow.particleSystem->particles().front().position.x, 5);
}

// Covers in turn which impacts play at all, how many particles each burst gets, and how quantities
// of zero or without a finite value are handled.
TEST_F(SledEffectsTest, ImpactBurstsFollowThresholdMaterialAndQuantity) {
  Init();
  auto makeEntry = [&](float q) {
    ImpactParticles e;
    for (auto* h : {&e.splash, &e.debris, &e.smoke}) {
      auto go = GameObject::Create("impact");
      go->transform().SetParent(&root->transform(), false);
      auto* ps = go->AddComponent<ParticleSystem>();
      // The system must not start by itself, or isPlaying would be true before any impact was
      // played.
      ps->main.playOnAwake = false;
      ps->main.looping = false;
      ps->emission.rateOverTime = 0;
      // The time of 0.5 and the count of 99 are placeholders that playing must overwrite; the
      // checks below expect a time of 0.01 and counts worked out from the quantity.
      ps->emission.bursts = {engine::ParticleBurst{0.5f, 99, 1, 0.01f, 1}};
      *h = ps;
    }
    // Constant curves make the quantity q at any impact speed, so the counts depend on q alone.
    e.quantityAtImpactSpeed = engine::AnimationCurve::Constant(0, 1, q);
    e.speedAtImpactSpeed = engine::AnimationCurve::Constant(0, 1, 1);
    e.sizeAtImpactSpeed = engine::AnimationCurve::Constant(0, 1, 1);
    return e;
  };
  SledImpactParticles impacts;
  impacts.band = {makeEntry(1.5f)};
  impacts.ski = {makeEntry(1.5f)};
  // The speed threshold is inclusive: 10 plays and 9.99 does not. The ramp and water cases use 12,
  // so it is the material that stops them and not the speed.
  struct Case {
    const char* name;
    TrackMaterial material;
    float v;
    bool plays;
  } cases[] = {
      {"exactly at the threshold", TrackMaterial::Packed, 10, true},
      {"just below", TrackMaterial::Packed, 9.99f, false},
      {"powder", TrackMaterial::Powder, 12, true},
      {"ice", TrackMaterial::Ice, 12, true},
      {"ramp (off by default)", TrackMaterial::Ramp, 12, false},
      {"water (off by default)", TrackMaterial::Water, 12, false},
  };
  // The systems are stopped and cleared before each case, since one left playing by the case
  // before would make a missing burst look like a success.
  for (const Case& c : cases) {
    track.kind = c.material;
    for (auto* e : {&impacts.band[0], &impacts.ski[0]})
      e->splash->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    impacts.PlayImpactParticlesBand(c.v, 0, track, *model);
    EXPECT_EQ(impacts.band[0].splash->isPlaying(), c.plays) << c.name;
  }
  // The last case left the track on water, where nothing plays and the bursts would keep their old
  // counts.
  track.kind = TrackMaterial::Packed;
  impacts.PlayImpactParticlesBand(10, 0, track, *model);
  impacts.PlayImpactParticlesSki(10, 0, track, *model);
  // Counts: band splash 12q..16q, ski splash 6q..8q, debris 8q..12q; truncated.
  const auto& bandBurst = impacts.band[0].splash->emission.bursts.front();
  EXPECT_EQ(bandBurst.time, 0.01f);
  // With q = 1.5 the band splash gets 12 * 1.5 = 18 to 16 * 1.5 = 24 particles, the ski splash
  // starts at 6 * 1.5 = 9 and the debris ends at 12 * 1.5 = 18.
  EXPECT_EQ(bandBurst.count.constantMin, 18);
  EXPECT_EQ(bandBurst.count.constantMax, 24);
  EXPECT_EQ(impacts.ski[0].splash->emission.bursts.front().count.constantMin, 9);
  EXPECT_EQ(impacts.ski[0].debris->emission.bursts.front().count.constantMax, 18);
  // A quantity of 0 gives empty bursts, but the systems still play.
  impacts.band = {makeEntry(0)};
  impacts.PlayImpactParticlesBand(10, 0, track, *model);
  EXPECT_EQ(impacts.band[0].splash->emission.bursts.front().count.constantMax, 0);
  EXPECT_TRUE(impacts.band[0].splash->isPlaying());
  // Converting an infinite or NaN float to an int is undefined in C++, so such quantities must
  // become 0 before the cast. Finite ones are cut, not rounded: 7.9 gives 7.
  EXPECT_EQ(SledImpactParticles::BurstCount(INFINITY), 0);
  EXPECT_EQ(SledImpactParticles::BurstCount(NAN), 0);
  EXPECT_EQ(SledImpactParticles::BurstCount(7.9f), 7);
}

// Works on one handler throughout, so the steps build on each other: the blue from the first
// colouring must still be there after the second call, which is refused.
TEST_F(SledEffectsTest, TrailHandlerGroundResetColoursAndSound) {
  auto go = GameObject::Create("trail");
  auto* h = go->AddComponent<TrailEmissionHandler>();
  auto trailObject = GameObject::Create("t1");
  auto* colored = trailObject->AddComponent<engine::TrailRenderer>();
  auto otherObject = GameObject::Create("t2");
  auto* plain = otherObject->AddComponent<engine::TrailRenderer>();
  colored->colorGradient.colorKeys = {{Color(1, 1, 1, 1), 0}, {Color(1, 1, 1, 1), 1}};
  // Start and end alpha differ from each other and from the new colour's alpha of 1, so the checks
  // show that each end keeps its own.
  colored->colorGradient.alphaKeys = {{0.8f, 0}, {0.1f, 1}};
  plain->colorGradient = colored->colorGradient;
  h->trailRenderers = {colored, plain};
  // Just one of the two trails is listed here; the other has the same gradient and must stay
  // white.
  h->customColoredTrails = {colored};
  h->customizableColors = true;
  auto psObject = GameObject::Create("ps");
  auto* ps = psObject->AddComponent<ParticleSystem>();
  ps->main.startColor = engine::MinMaxGradient(Color(1, 1, 1, 0.4f));
  engine::Gradient g;
  // The second key has value 0.5 and saturation (0.5 - 0.25) / 0.5 = 0.5. Recolouring replaces its
  // hue with blue's, 240 / 360 = 2/3, and keeps the other two.
  g.colorKeys = {{Color(1, 0, 0, 1), 0}, {Color(0.25f, 0.5f, 0.5f, 1), 1}};
  g.alphaKeys = {{1, 0}, {0, 1}};
  ps->colorOverLifetime.color = engine::MinMaxGradient(g);
  h->particleSystems = {ps};

  // Colours: trails of the customised list take the colour with their own alphas.
  h->UpdateColors(Color(0, 0, 1, 1));
  EXPECT_EQ(colored->startColor(), Color(0, 0, 1, 0.8f));
  EXPECT_EQ(colored->endColor(), Color(0, 0, 1, 0.1f));
  EXPECT_EQ(plain->startColor(), Color(1, 1, 1, 0.8f));
  EXPECT_EQ(ps->main.startColor.colorMax, Color(0, 0, 1, 0.4f));
  const auto& keys = ps->colorOverLifetime.color.gradientMax.colorKeys;
  ASSERT_EQ(keys.size(), 2u);
  float hue = 0, s = 0, v = 0;
  Color::RGBToHSV(keys[1].color, hue, s, v);
  EXPECT_NEAR(hue, 2.0f / 3, 1e-3f);  // blue's hue
  EXPECT_NEAR(s, 0.5f, 1e-3f);        // the old key's saturation and value
  EXPECT_NEAR(v, 0.5f, 1e-3f);
  // With the switch off the whole call has no effect, so the listed trail stays blue instead of
  // turning green.
  h->customizableColors = false;
  h->UpdateColors(Color(0, 1, 0, 1));
  EXPECT_EQ(colored->startColor(), Color(0, 0, 1, 0.8f));

  // After a reset the trails stay off for 0.5 s of updates.
  h->ResetTrails();
  // 29 frames are 0.483 s, still inside the pause. The 30th frame falls right on 0.5 s, where
  // rounding could decide either way, so it is not checked; after the 31st the trail must be on.
  for (int i = 0; i < 29; ++i) {
    engine::Engine::StepFrame();
    h->UpdateEmitters(1, true, 0.6f);
    EXPECT_FALSE(colored->emitting) << i;
  }
  for (int i = 0; i < 2; ++i) {
    engine::Engine::StepFrame();
    h->UpdateEmitters(1, true, 0.6f);
  }
  EXPECT_TRUE(colored->emitting);
  EXPECT_TRUE(ps->isEmitting());
  // Switching the trail off works at once, without a frame step and without a pause like the one
  // after a reset.
  h->UpdateEmitters(1, false, 0.6f);
  EXPECT_FALSE(ps->isEmitting());
}

// The delay is counted in calls and not in seconds, so the engine is never stepped here.
TEST(TrailEmissionHandlerTest, SoundStartsOnTheFifthCallAndStopsWithTheTrail) {
  engine::Engine::Reset();
  testkit::TempDir dir;
  testkit::WriteWav(dir / "one.wav", 1.0);
  testkit::WriteText(dir / "sounds.json", R"({"groups": {}, "sounds": {}, "clips": {"trail_whoosh": "one.wav"}})");
  // The sound file and the table that maps the clip name to it must exist before the audio system
  // starts on that folder.
  engine::audio::AudioSystem::Start({false, dir.string(), {}});
  auto go = GameObject::Create("trail");
  auto* h = go->AddComponent<TrailEmissionHandler>();
  auto* source = go->AddComponent<engine::audio::AudioSource>();
  source->clip = "trail_whoosh";
  h->audioSource = source;
  h->CheckAndPlayAudio(true);  // counted without a sound effect too
  EXPECT_EQ(h->hasBeenPlayingFramesCount, 1);
  EXPECT_FALSE(source->isPlaying());
  h->useSoundEffect = true;
  // The call above already counted one, so the counter goes back to 0 to let the loop start from
  // the first call.
  h->hasBeenPlayingFramesCount = 0;
  for (int call = 1; call <= 4; ++call) {
    h->CheckAndPlayAudio(true);
    EXPECT_FALSE(source->isPlaying()) << call;
  }
  // The fifth call starts the sound and sets the counter back to 0.
  h->CheckAndPlayAudio(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(h->hasBeenPlayingFramesCount, 0);
  // Ten calls would be enough for two more starts. The counter reaching 10 instead of going back
  // to 0 shows that no new start happens while the sound is playing.
  for (int call = 0; call < 10; ++call) h->CheckAndPlayAudio(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(h->hasBeenPlayingFramesCount, 10);  // playing on: not restarted
  h->CheckAndPlayAudio(false);
  EXPECT_FALSE(source->isPlaying());
  // Taken down in the reverse order of the setup: the engine's objects first, then the audio
  // system that the source plays through.
  engine::Engine::Reset();
  engine::audio::AudioSystem::Shutdown();
}

// Runs against the game's real data files, so an edit to that content can fail this test without
// any change in code.
TEST(SledEffectsContentTest, ShippedContentBuildsEveryPart) {
  engine::Engine::Reset();
  const SledEffectsContent c = SledEffectsContent::Load(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Player");
  std::set<Part> parts;
  for (const auto& d : c.sled) parts.insert(d.setting.part);
  // Compares the whole set, so an extra part fails as well as a missing one. Ragdoll is not among
  // them because its settings come in a list of their own.
  EXPECT_EQ(parts,
            (std::set<Part>{Part::FrontWheel, Part::RearWheel, Part::RearWheelBurnout, Part::Exhaust, Part::Trail}));
  // These stop the test when a list is empty; the loops below would otherwise pass without
  // checking anything.
  ASSERT_FALSE(c.ragdoll.empty());
  ASSERT_FALSE(c.bandImpacts.empty());
  ASSERT_FALSE(c.skiImpacts.empty());
  for (const auto* list : {&c.bandImpacts, &c.skiImpacts})
    for (const auto& e : *list) {
      // An impact speed of 0 must give an empty burst, so a sled at rest throws up no snow.
      EXPECT_EQ(e.entry.quantityAtImpactSpeed.Evaluate(0), 0.0f);
      EXPECT_FALSE(e.entry.playOnRamp);
    }
  auto parent = GameObject::Create("player");
  BikeParticlesController* controller = SledEffects::Attach(*parent, c);
  ASSERT_NE(controller, nullptr);
  // Every description in the content must end up as exactly one setting on the model.
  EXPECT_EQ(controller->bikeParticles->particles.size(), c.sled.size());
  engine::Engine::Reset();
}

// Each case has a single fault, and the error text has to contain a word that leads an author to
// it.
TEST(SledEffectsContentTest, BadContentNamesTheFault) {
  // The faults in order: a part name that does not exist, a colour with two components, a texture
  // path that climbs out of its folder, an impact with a splash but no debris, and a curve whose
  // key times go from 1 back to 0.
  struct Case {
    nlohmann::json content;
    const char* mentions;
  } cases[] = {
      {{{"sled", {{{"part", "Wing"}}}}}, "part"},
      {{{"sled", {{{"part", "FrontWheel"}, {"colorMin", {1, 1}}}}}}, "colorMin"},
      {{{"sled", {{{"part", "FrontWheel"}, {"system", {{"texture", "../secret.png"}}}}}}}, "texture"},
      {{{"bandImpacts", {{{"splash", nlohmann::json::object()}}}}}, "debris"},
      {{{"ragdoll", {{{"part", "Ragdoll"}, {"emissionByBikeSpeed", {{1, 0, 0, 0}, {0, 1, 0, 0}}}}}}}, "rise"},
  };
  for (const Case& c : cases) {
    try {
      SledEffectsContent::FromJson(c.content, "f");
      // Reached just when loading went through, which is itself the failure. An exception of
      // another type is not caught here and fails the test too.
      ADD_FAILURE() << c.content.dump();
    } catch (const ZarnothUtils::FormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

// Uses the shipped content behind a real controller, and first holds back, then releases, the
// throttle effects with otherwise equal inputs.
TEST_F(SledEffectsTest, ControllerPlacesEmittersAndHoldsAReplayBehindTheGate) {
  const SledEffectsContent c = SledEffectsContent::Load(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Player");
  auto parent = GameObject::Create("player");
  BikeParticlesController* ctl = SledEffects::Attach(*parent, c);
  auto fake = std::make_unique<FakeTrack>();
  // The controller takes over the track, so the test keeps no pointer to it.
  ctl->Init(std::move(fake), ParticleColours{}, true, 3);
  SledParticleInputs& in = ctl->inputs;
  in.frontSkiHubPosition = {10, 2};
  in.rearBandHubPosition = {8, 2};
  // An angle of -90 degrees points straight down from the hub. The emitter sits 0.32 along that
  // direction, so a hub at (10, 2) gives (10, 1.68) with x unchanged.
  in.frontSkiContactAngle = in.rearBandContactAngle = -90;
  in.hasFrontSkiContact = in.hasRearBandContact = true;
  // Slow, on the ground and with full throttle: the burnout would emit now if the replay flag were
  // not set.
  in.speed = 0.05f;
  in.isThrottling = true;
  in.isReplayBehindClosedGate = true;
  ctl->UpdateEffects();
  EXPECT_NEAR(ctl->frontWheelParticles->position().x, 10, 1e-4f);
  EXPECT_NEAR(ctl->frontWheelParticles->position().y, 2 - 0.32f, 1e-4f);
  EXPECT_NEAR(ctl->rearWheelParticles->position().y, 2 - 0.32f, 1e-4f);
  // Just the settings that depend on throttle are checked; ordinary wheel spray is not covered by
  // this rule.
  for (const Setting& s : ctl->bikeParticles->particles) {
    if (s.part == Part::RearWheelBurnout || s.playWhileThrottlingOnly) {
      EXPECT_EQ(Rate(s), 0.0f) << s.particleSystem->gameObject().name;
    }
  }
  // Nothing else changes, so the burnout that now appears can come from no other input than the
  // gate.
  in.isReplayBehindClosedGate = false;
  ctl->UpdateEffects();
  bool burnout = false;
  for (const Setting& s : ctl->bikeParticles->particles)
    if (s.part == Part::RearWheelBurnout) burnout = Rate(s) > 0;
  EXPECT_TRUE(burnout);
}

}  // namespace

namespace {

// The object's own rotation is taken off the particle's start rotation, so a particle keeps its
// angle in the world however the sled leans.
TEST(ParticleLocalStartRotationTest, ParticlesAreBornUprightInTheWorld) {
  engine::Engine::Reset();
  auto go = GameObject::Create("effect");
  go->transform().SetRotation(engine::Quaternion::Euler(0, 0, 30));
  auto* ps = go->AddComponent<ParticleSystem>();
  auto* rot = go->AddComponent<ParticleLocalStartRotation>();
  rot->ps = ps;
  rot->offset = 10;
  rot->UpdateRotation();
  // The offset is in degrees, the stored value in radians: 10 - 30 = -20 degrees, about -0.349.
  EXPECT_NEAR(ps->main.startRotation.Evaluate(0), (10 - 30) * 3.14159265f / 180, 1e-4f);
  rot->randomRotation = 5;
  // The random part is drawn anew on each call, so the range is sampled several times: -20 plus or
  // minus 5 gives -25 to -15, with a little room for float rounding.
  for (int i = 0; i < 20; ++i) {
    rot->UpdateRotation();
    const float deg = ps->main.startRotation.Evaluate(0) * 180 / 3.14159265f;
    EXPECT_GE(deg, -25.001f);
    EXPECT_LE(deg, -14.999f);
  }
  engine::Engine::Reset();
}

}  // namespace

namespace {

// Checks first which of the two trails is shown for each pair of options, then how a ground-only
// trail hands its settings to the model.
TEST_F(SledEffectsTest, TrailTogglesAndAGroundOnlyCustomTrail) {
  auto speedObject = GameObject::Create("speedTrail");
  model->speedTrail = speedObject->AddComponent<engine::TrailRenderer>();
  // "Only normal" wins: it shows the speed trail and hides the custom one even when trails are
  // disabled. Otherwise disabling hides both, and with both options off the custom trail, if there
  // is one, takes the place of the speed trail.
  struct Case {
    bool withCustom, disable, onlyNormal, speedActive, customActive;
  } cases[] = {
      {false, false, false, true, false}, {false, true, false, false, false}, {false, true, true, true, false},
      {true, false, false, false, true},  {true, true, false, false, false},  {true, false, true, true, false},
  };
  auto customObject = GameObject::Create("customTrail");
  auto* custom = customObject->AddComponent<engine::TrailRenderer>();
  for (const Case& c : cases) {
    // The pointer is set before SetCustomTrail and may be null. The speed trail goes off in either
    // case, so it is ApplyTrailToggles that has to bring it back.
    model->customTrail = c.withCustom ? custom : nullptr;
    model->SetCustomTrail(true, false, std::nullopt, 1);  // the speed trail goes off first
    EXPECT_FALSE(speedObject->activeSelf());
    model->ApplyTrailToggles(c.disable, c.onlyNormal);
    EXPECT_EQ(speedObject->activeSelf(), c.speedActive) << c.withCustom << c.disable << c.onlyNormal;
    if (c.withCustom) {
      EXPECT_EQ(customObject->activeSelf(), c.customActive) << c.disable << c.onlyNormal;
    }
  }

  // A ground-only trail's own settings join the model, silenced, and follow the emission table.
  auto handlerObject = GameObject::Create("handler");
  auto* handler = handlerObject->AddComponent<TrailEmissionHandler>();
  Setting wheel;
  wheel.part = Part::RearWheel;
  wheel.particleSystem = handlerObject->AddComponent<ParticleSystem>();
  // This setting does not come from Add, so its curves need the same constant 1 to make the
  // expected rate 1.
  for (auto* curve : {&wheel.emissionByTrackMoisture, &wheel.emissionByTrackHardness, &wheel.emissionByBikeSpeed,
                      &wheel.speedByBikeSpeed, &wheel.sizeByBikeSpeed, &wheel.sizeByTrackMoisture,
                      &wheel.sizeByTrackHardness, &wheel.alphaByTrackHardness})
    *curve = engine::AnimationCurve::Constant(0, 1, 1);
  handler->particleSettings = {wheel};
  model->customTrailEmission = handler;
  model->customTrail = custom;
  // Called while the model still has no settings, so the one found after SetCustomTrail must come
  // from the handler.
  Init();
  model->SetCustomTrail(true, true, std::nullopt, 5);
  ASSERT_EQ(model->particles.size(), 1u);
  EXPECT_TRUE(model->isCustomTrailWheelOnly);
  EXPECT_EQ(Rate(model->particles[0]), 0.0f);
  // Rear contact alone raises the rate from 0 to 1: the joined setting now follows the same rules
  // as a rear setting made with the sled.
  Update(false, true, 0.5f, false);
  EXPECT_FLOAT_EQ(Rate(model->particles[0]), 1.0f);
}

}  // namespace

namespace {

// The settings' toggles back to off, whatever a test left.
struct ToggleReset {
  // Doing this in a destructor means it also runs when a failed ASSERT leaves the test early. The
  // settings are shared by the process, so a toggle left on would change the tests that follow.
  ~ToggleReset() {
    auto& settings = PlayerData().settings.data;
    settings.disableTrailsToggle = settings.onlyNormalTrailsToggle = false;
  }
};

// The options reach the models through an event, so a model has to subscribe once, however often
// it is initialised, and unsubscribe when it is destroyed.
TEST_F(SledEffectsTest, TheTrailOptionsReachEveryLiveSledAndNeverADestroyedOne) {
  ToggleReset reset;
  struct Sled {
    engine::Handle<GameObject> object, trail;
    TrackParticles* model = nullptr;
  };
  std::vector<Sled> sleds(2);
  for (Sled& s : sleds) {
    s.object = GameObject::Create("sled");
    s.model = s.object->AddComponent<TrackParticles>();
    s.trail = GameObject::Create("speedTrail");
    s.trail->transform().SetParent(&s.object->transform(), false);
    s.model->speedTrail = s.trail->AddComponent<engine::TrailRenderer>();
    s.model->Init(&track, {}, 3);
    s.model->Init(&track, {}, 3);  // a second level: still one subscription
    EXPECT_TRUE(s.model->listensToTrailOptions());
  }
  // Taken after both sleds have subscribed, as the number to compare with once one of them is
  // gone.
  const size_t listeners = TrailOptions::onTrailOptionClicked().subscriberCount();

  struct Step {
    bool disable, onlyNormal, speedTrailShown;
  } steps[] = {{true, false, false}, {true, true, true}, {false, false, true}};
  for (const Step& st : steps) {
    // Both options are set before anything is checked, since the state between the two calls
    // belongs to no step in the table.
    TrailOptions::SetDisableTrails(st.disable);
    TrailOptions::SetOnlyNormalTrails(st.onlyNormal);
    EXPECT_EQ(PlayerData().settings.data.disableTrailsToggle, st.disable);
    for (const Sled& s : sleds) EXPECT_EQ(s.trail->activeSelf(), st.speedTrailShown) << st.disable << st.onlyNormal;
  }

  // The object is gone once the next frame has run, so the frame step must come before the count.
  // One sled less means one subscription less, although Init ran twice on it.
  engine::Destroy(sleds[0].object.Get());
  engine::Engine::StepFrame();
  EXPECT_EQ(TrailOptions::onTrailOptionClicked().subscriberCount(), listeners - 1);
  TrailOptions::SetDisableTrails(true);  // must not reach the destroyed model
  EXPECT_FALSE(sleds[1].trail->activeSelf());
}

// Replaces the effect list, one item colour and the player's equipment with known values. All
// three are globals, so TearDown has to undo each change made in SetUp.
class CustomTrailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    // Saved before the replacement on the next line; TearDown puts the same handler back.
    saved_ = Effects().effectHandler;
    // The colours are hex pairs in the order red, green, blue, alpha: cc is 204 / 255 = 0.8 and
    // 806040 is 128, 96, 64. The three entries cover no effect, an effect that takes the player's
    // colour, and one shown on the ground only.
    Effects().effectHandler = EffectHandler::FromJsonText(R"({"trailList": [
      {"id": "plain_trail"},
      {"id": "glow_trail", "effect": {"name": "Glow", "rate": 40, "colorStart": "ffffffcc", "colorEnd": "ffffff00"},
       "canChangeColor": true},
      {"id": "dust_trail", "effect": {"name": "Dust", "rate": 25, "colorStart": "806040ff", "colorEnd": "80604000"},
       "showOnlyOnGround": true}
    ]})");
    auto red = std::make_shared<ItemColor>();
    red->id = "red";
    red->color = Color(0.9f, 0.1f, 0.1f, 1);
    ItemColors().allColorsDict["red"] = red;
    savedEquipment_ = PlayerData().equipment.data;
    auto& equipment = PlayerData().equipment.data;
    // The tier picks the entry of bikes, so the colour has to be equipped on that same index.
    equipment.bikeTier = 2;
    equipment.bikes[2].equippedTrailColorId = "red";
  }
  void TearDown() override {
    Effects().effectHandler = saved_;
    ItemColors().allColorsDict.erase("red");
    PlayerData().equipment.data = savedEquipment_;
    engine::Engine::Reset();
  }
  // A sled's effects with a speed trail and one rear setting, on a flat packed track.
  BikeParticlesController* Sled() {
    SledEffectsContent content;
    ParticleSettingDesc rear;
    rear.setting.part = Part::RearWheel;
    content.sled = {rear};
    // The handle is kept in the fixture so that a test can destroy the sled before it asks for the
    // next one.
    sled_ = GameObject::Create("sled");
    BikeParticlesController* c = SledEffects::Attach(*sled_, content);
    c->Init(std::make_unique<FakeTrack>(), {}, true, 9);
    return c;
  }

  std::shared_ptr<EffectHandler> saved_;
  ZarnNet::Glimra::UserData::Equipment savedEquipment_;
  engine::Handle<GameObject> sled_;
};

// Follows a trail id from the equipment to the running effect: first what gets built, then its
// colour, its emission under the trail rule, and last the player's options.
TEST_F(CustomTrailTest, AGarageTrailWithAnEffectBecomesTheSledsCustomTrail) {
  ToggleReset reset;
  struct Case {
    const char* trail;
    bool hasEffect, groundOnly;
    Color ribbonStart;  // the player's red when the trail takes colours
  } cases[] = {
      {"plain_trail", false, false, Color::white()},
      {"glow_trail", true, false, Color(0.9f, 0.1f, 0.1f, 0.8f)},
      {"dust_trail", true, true, Color(128 / 255.0f, 96 / 255.0f, 64 / 255.0f, 1)},
      {"unknown_trail", false, false, Color::white()},  // the list's first: no effect
  };
  for (const Case& c : cases) {
    BikeParticlesController* fx = Sled();
    TrackParticles& model = *fx->bikeParticles;
    // Counted before the equipment is set, so that a setting added by a ground-only trail shows up
    // as a difference of one.
    const size_t settings = model.particles.size();
    fx->SetEquipment(150, c.trail, false, false);
    EXPECT_TRUE(fx->loadedCustomTrail);
    // Stops the test on a mismatch, because the code below dereferences the custom trail and its
    // handler.
    ASSERT_EQ(model.customTrail != nullptr, c.hasEffect) << c.trail;
    EXPECT_EQ(model.speedTrail->gameObject().activeSelf(), !c.hasEffect) << c.trail << ": the speed trail gives way";
    EXPECT_NEAR(model.bikePowerMaxSpeed,
                (150 * TrackParticles::powerCoefficent + TrackParticles::lowestBikeMaxSpeed) / 35, 1e-6f);
    if (!c.hasEffect) continue;
    TrailEmissionHandler& handler = *model.customTrailEmission;
    EXPECT_EQ(&handler.gameObject(), &model.customTrail->gameObject()) << "the toggles switch the whole effect";
    EXPECT_EQ(handler.transform().parent(), fx->rearWheelParticles) << "behind the band";
    ASSERT_EQ(handler.particleSystems.size(), 1u);
    EXPECT_EQ(model.isCustomTrailWheelOnly, c.groundOnly);
    EXPECT_EQ(model.particles.size(), settings + (c.groundOnly ? 1 : 0)) << c.trail;
    // The glow trail may change colour and takes the player's red, but keeps its alpha of 0.8. The
    // dust trail may not, so the equipped red must leave its brown alone.
    const Color start = model.customTrail->startColor();
    EXPECT_NEAR(start.r, c.ribbonStart.r, 1e-3f) << c.trail;
    EXPECT_NEAR(start.g, c.ribbonStart.g, 1e-3f) << c.trail;
    EXPECT_NEAR(start.a, c.ribbonStart.a, 1e-3f) << c.trail << ": the ribbon keeps its own alpha";

    // The rule: lane 0, a landing bonus above 0.33 and a quarter second of throttle near top speed.
    fx->inputs.isProtagonist = true;
    fx->inputs.landingBonusAmount = 0.5f;
    fx->inputs.isThrottling = true;
    fx->inputs.hasRearBandContact = true;
    fx->inputs.speed = model.bikePowerMaxSpeed;
    // 40 frames are 0.667 s, which also covers the quarter second of throttle that the trail rule
    // asks for.
    for (int i = 0; i < 40; ++i) {  // past the handler's half second after a reset
      engine::Engine::StepFrame();
      fx->UpdateEffects();
    }
    ASSERT_TRUE(model.shouldEmitTrail) << c.trail;
    // The two kinds emit in different ways: a ground-only trail through the setting it added at
    // the end of the model's list, which needs band contact, the other through its own ribbon and
    // handler.
    if (c.groundOnly) {
      EXPECT_GT(model.particles.back().particleSystem->emission.rateOverTimeMultiplier, 0.0f)
          << "on the ground it emits";
      fx->inputs.hasRearBandContact = false;
      // The setting stops in the same update that sees the contact lost; no frame has to pass.
      fx->UpdateEffects();
      EXPECT_EQ(model.particles.back().particleSystem->emission.rateOverTimeMultiplier, 0.0f)
          << "in the air it does not";
    } else {
      EXPECT_TRUE(model.customTrail->emitting) << c.trail;
      EXPECT_TRUE(handler.particleSystems[0]->isPlaying());
    }

    // The option takes effect through its event, without another UpdateEffects. The normal trail
    // comes back while the custom one is hidden, and clearing the option reverses it.
    TrailOptions::SetOnlyNormalTrails(true);
    EXPECT_FALSE(handler.gameObject().activeSelf()) << c.trail;
    EXPECT_TRUE(model.speedTrail->gameObject().activeSelf());
    TrailOptions::SetOnlyNormalTrails(false);
    EXPECT_TRUE(handler.gameObject().activeSelf());
    // The sled goes before the next case builds its own, and the frame step completes the removal,
    // so its model no longer listens to the options.
    engine::Destroy(sled_.Get());
    engine::Engine::StepFrame();
  }
}

}  // namespace
