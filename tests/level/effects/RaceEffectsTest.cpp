// The code-built race effects: the finish celebration across a track and the weather around the
// camera, as a level would use them.
#include <gtest/gtest.h>

#include <string>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/Graphics.h"
#include "core/Transform.h"
#include "engine/physics2d/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "level/builder/Level.h"
#include "level/builder/LevelCommons.h"
#include "level/effects/FinishLineFx.h"
#include "level/effects/LevelEffects.h"
#include "level/effects/RaceEffects.h"
#include "level/effects/WeatherParticles.h"

using engine::Vector3;

namespace {
// Checks code-built effects on a few bare game objects instead of a built level, advancing them by
// stepped frames. The finish test puts flares on a box collider, starts the winning sequence,
// looks at it midway, renders a picture and switches it off. The weather test hands the particles
// to the level, lets the level effects pick them up with the chosen setting, and then moves the
// camera. The order matters there: the particles stay stopped until the setting is applied. The
// engine is reset around both tests, so objects from one do not reach the other.
class RaceEffects : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
};
}  // namespace

TEST_F(RaceEffects, FlaresAcrossTheTrackLightUpInTurnOnTheGround) {
  auto ground = engine::GameObject::Create("ground");
  // The box spans z -29 to 11 and x -100 to 300, so the strip from z -17 to -1 where the flares
  // stand lies wholly above it.
  ground->AddComponent<engine::BoxCollider>()->Set(Vector3(100, 1, -9), Vector3(400, 2, 40));  // top at y 2
  auto finish = engine::GameObject::Create("FinishLine");
  finish->transform().SetPosition(Vector3(100, 2, 0));
  auto* fx = LevelRaceEffects::MakeFinishLineEffects(finish->transform(), -17, -1);
  ASSERT_NE(fx, nullptr);
  ASSERT_EQ(fx->effectsInSequenceWinning.size(), 6u) << "the flares of the base, not the base";
  ASSERT_EQ(fx->effectsInSequenceSecondOrThird.size(), 3u);
  EXPECT_EQ(fx->particlesInFirstOnly.size(), 2u);
  EXPECT_EQ(fx->particlesInSecondOrThird.size(), 1u);
  fx->AdjustPositionAccordingToGround();
  for (auto* t : fx->effectsInSequenceWinning) {
    EXPECT_NEAR(t->position().y, 2.0f, 1e-4f) << t->gameObject().name;
    EXPECT_GE(t->position().z, -17.0f);
    EXPECT_LE(t->position().z, -1.0f);
  }
  // The flares open upwards.
  EXPECT_NEAR(fx->effectsInSequenceWinning[0]->forward().y, 1.0f, 1e-4f);

  fx->ActivateFinishEffects(0);
  // That makes 18 frames, which catches the sequence midway: four of the six flares are active and
  // two still wait.
  engine::Engine::StepFrames(3 * 6);  // four flares lit
  int lit = 0;
  for (auto* t : fx->effectsInSequenceWinning) lit += t->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(lit, 4);
  auto* first = fx->effectsInSequenceWinning[0]->gameObject().GetComponent<engine::ParticleSystem>();
  ASSERT_GT(first->particleCount(), 0);
  // Starts below any real height so that the first particle replaces it. Heights are taken through
  // WorldPosition because the ground they are compared with, at y 2, is a world height.
  float highest = -1e9f;
  for (const auto& p : first->particles()) highest = std::max(highest, first->WorldPosition(p).y);
  EXPECT_GT(highest, 3.0f) << "sparks rise from the ground";

  auto camGo = engine::GameObject::Create("cam");
  auto* cam = camGo->AddComponent<engine::Camera>();
  camGo->transform().SetPosition(Vector3(100, 7, -45));
  cam->fieldOfView = 40;
  auto gfx = engine::Graphics::CreateHeadless(480, 270);
  ASSERT_TRUE(gfx);
  engine::RenderSystem::Render(*gfx);
  EXPECT_GT(engine::RenderSystem::lastStats().triangles, 100);
  gfx->Screenshot(std::string(GLIMRA_BINARY_DIR "/finish_effects.png"));

  fx->DeactivateFinishLineEffects();
  // This covers the two flares that had not been lit yet as well as the four that had.
  for (auto* t : fx->effectsInSequenceWinning) EXPECT_FALSE(t->gameObject().activeSelf());
}

TEST_F(RaceEffects, WeatherFollowsTheCameraAndRunsWhenTheVariationAsks) {
  auto root = engine::GameObject::Create("Environment");
  auto* effects = root->AddComponent<LevelEffects>();
  auto* level = root->AddComponent<Level>();
  auto camGo = engine::GameObject::Create("RaceCamera");
  camGo->AddComponent<engine::Camera>();
  auto* raceCamera = camGo->AddComponent<RaceCameraBase>();
  auto* weather = LevelRaceEffects::MakeWeatherParticles(root->transform(), raceCamera);
  level->weatherParticles = weather;  // as the commons hand it over
  LevelEffects::Setting storm("storm");
  storm.weatherSnowStorm = true;
  storm.weatherWindTrails = true;
  effects->settings = {LevelEffects::Setting("default"), storm};
  // Index 1 picks the storm from the list above. Choosing it starts nothing by itself, as the ten
  // frames below show.
  effects->currentSettingIndex = 1;

  engine::Engine::StepFrames(10);
  EXPECT_EQ(weather->snowStormParticles->particleCount(), 0) << "stopped until a variation asks";
  effects->ApplyVariationTextures(*level);
  EXPECT_EQ(effects->weatherParticles, weather);
  // The camera moves before the 60 frames so that the weather has time to follow and to fill up
  // with particles.
  camGo->transform().SetPosition(Vector3(250, 12, -40));
  engine::Engine::StepFrames(60);
  EXPECT_GT(weather->snowStormParticles->particleCount(), 100);
  EXPECT_GT(weather->windTrailsParticles->particleCount(), 10);
  EXPECT_EQ(weather->snowFogParticles->particleCount(), 0);
  const Vector3 at = weather->transform().position();
  // The weather takes x and y from the camera but not its depth: the camera's z of -40 is absent
  // from the expected position.
  EXPECT_EQ(at, Vector3(250 + weather->weatherOffset.x, 12 + weather->weatherOffset.y, weather->weatherOffset.z));
  // The snow comes down and drifts with the wind.
  const auto& p = weather->snowStormParticles->particles().front();
  EXPECT_LT(p.velocity.y, 0);
}
