// Environment variations on hand-made scenes: which setting is current, texture loads by key,
// the fog ramp lookup, what applying a setting does to the level's renderers, the weather
// follower and the random ambient effects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/physics2d/Physics.h"
#include "engine/render/Camera.h"
#include "level/LevelServices.h"
#include "level/builder/Level.h"
#include "level/builder/LevelCommons.h"
#include "level/builder/LevelTrack.h"
#include "level/effects/LevelDesignHelper.h"
#include "level/effects/LevelEffects.h"
#include "level/effects/LevelRandomParticle.h"
#include "level/effects/WeatherParticles.h"
#include "shared/FreshLevel.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

class Effects : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    glimra::testkit::FreshLevel();
  }
  void TearDown() override {
    glimra::testkit::FreshLevel();
    engine::Engine::Reset();
  }
  static engine::TextureRef Texture(const std::string& name, Color c, int height = 1) {
    auto t = std::make_shared<engine::Texture2D>(1, height);
    t->name = name;
    for (int y = 0; y < height; ++y) t->SetPixel(0, y, c);
    return t;
  }
  static void RegisterTexture(const std::string& key, engine::TextureRef t) {
    engine::Resources::RegisterData<engine::Texture2D>(key, [t] { return t; });
  }
};

struct ChoiceCase {
  const char* name;
  std::vector<std::string> settings;
  int debugIndex;
  std::string asked;  // variation named by the level meta ("" for none)
  std::string expected;
};

class VariationChoice : public Effects, public ::testing::WithParamInterface<ChoiceCase> {};

}  // namespace

TEST_P(VariationChoice, PicksTheNamedVariationElseDefault) {
  const ChoiceCase& c = GetParam();
  auto go = GameObject::Create("env");
  auto* fx = go->AddComponent<LevelEffects>();
  for (const auto& s : c.settings) fx->settings.emplace_back(s);
  LevelRun().debugCurrentSettingsIndex = c.debugIndex;
  if (!c.asked.empty()) fx->SetCurrentVariation(fx->HasVariation(c.asked) ? c.asked : LevelEffects::defaultVariation);
  EXPECT_EQ(fx->currentVariation(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VariationChoice,
    ::testing::Values(ChoiceCase{"NightAsked", {"default", "night"}, -1, "night", "night"},
                      ChoiceCase{"UnknownFallsBackToDefault", {"night", "default"}, -1, "aurora", "default"},
                      ChoiceCase{"NoSettingMakesDefault", {}, -1, "", "default"},
                      ChoiceCase{"ConstructionIndexIsOne", {"a", "b", "c"}, -1, "", "b"},
                      ChoiceCase{"DeveloperOverrideWraps", {"a", "b", "c"}, 5, "", "c"},
                      ChoiceCase{"LastOfTheNameWins", {"default", "night", "night"}, -1, "night", "night"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Effects, NamingsAndIndexOfTheSettings) {
  auto* fx = GameObject::Create("env")->AddComponent<LevelEffects>();
  fx->settings = {LevelEffects::Setting("default"), LevelEffects::Setting("night"), LevelEffects::Setting("night")};
  fx->SetCurrentVariation("night");
  EXPECT_EQ(fx->currentSettingIndex, 2);
  fx->SetCurrentVariation("storm");
  EXPECT_EQ(fx->currentSettingIndex, 2) << "an unknown name keeps the current setting";
  const auto index = fx->SettingsIndex();
  ASSERT_EQ(index.size(), 3u);
  EXPECT_EQ(index[1], (std::pair<std::string, int>{"night", 1}));

  auto* empty = GameObject::Create("bare")->AddComponent<LevelEffects>();
  EXPECT_EQ(empty->currentSetting().variation, "default");
  EXPECT_EQ(empty->settings.size(), 1u);
}

TEST_F(Effects, TexturesLoadByKeyAFrameLaterAndFailuresCountAsFinished) {
  RegisterTexture("Env/NightSky", Texture("sky", Color(0, 0, 0.2f, 1)));
  RegisterTexture("Env/NightFog", Texture("fog", Color(0.1f, 0.1f, 0.3f, 1), 8));
  auto* fx = GameObject::Create("env")->AddComponent<LevelEffects>();
  LevelEffects::Setting night("night");
  night.skyTextureRef = "Env/NightSky";
  night.fogRampTextureRef = "Env/NightFog";
  night.lutTexureRef = "Env/Missing";
  fx->settings = {LevelEffects::Setting("default"), night};
  fx->currentSettingIndex = 0;

  engine::LogCapture log;
  bool done = false;
  auto handle = fx->StartRoutine(fx->LoadVariationTextures("night", [&] { done = true; }));
  EXPECT_EQ(fx->currentVariation(), "night");
  LevelEffects::Setting& s = fx->currentSetting();
  EXPECT_FALSE(done);
  EXPECT_FALSE(s.IsTexturesAllLoaded());
  EXPECT_EQ(s.GetTexture(LevelEffects::EffectTextureTypes::SKY), nullptr) << "still loading";
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return done; }, 5));
  EXPECT_TRUE(s.IsTexturesAllLoaded());
  ASSERT_NE(s.GetTexture(LevelEffects::EffectTextureTypes::SKY), nullptr);
  EXPECT_EQ(s.GetTexture(LevelEffects::EffectTextureTypes::SKY)->name, "sky");
  EXPECT_EQ(s.GetTexture(LevelEffects::EffectTextureTypes::LUT), nullptr) << "failed: absent";
  EXPECT_EQ(s.GetTexture(LevelEffects::EffectTextureTypes::CLOUD), nullptr) << "no key: no load";
  ASSERT_NE(s.fog.rampTexture, nullptr);
  EXPECT_EQ(s.fog.rampTexture->name, "fog");
  bool logged = false;
  for (const auto& l : log.lines()) logged = logged || l.text == "Unable to load asset with key Env/Missing";
  EXPECT_TRUE(logged);

  // Clearing unloads and drops the ramp; no textures means every load is trivially done.
  fx->ClearVariation();
  EXPECT_EQ(s.GetTexture(LevelEffects::EffectTextureTypes::SKY), nullptr);
  EXPECT_EQ(s.fog.rampTexture, nullptr);
  EXPECT_TRUE(s.effectTextures.empty());
  EXPECT_TRUE(s.IsTexturesAllLoaded());
}

TEST_F(Effects, LoadingAnUnknownVariationLoadsTheCurrentOne) {
  RegisterTexture("Env/DaySky", Texture("day", Color(0.5f, 0.7f, 1, 1)));
  auto* fx = GameObject::Create("env")->AddComponent<LevelEffects>();
  LevelEffects::Setting day("default");
  day.skyTextureRef = "Env/DaySky";
  fx->settings = {day, LevelEffects::Setting("night")};
  fx->currentSettingIndex = 0;
  fx->StartRoutine(fx->LoadVariationTextures("aurora"));
  engine::Engine::StepFrames(2);
  EXPECT_EQ(fx->currentVariation(), "default");
  ASSERT_NE(fx->currentSetting().GetTexture(LevelEffects::EffectTextureTypes::SKY), nullptr);
}

TEST_F(Effects, FogColourFromTheRampByDepth) {
  LevelEffects::Setting s("fog");
  EXPECT_EQ(s.fog.GetFogColorAtPosition(60), Color(0.5f, 0.5f, 0.5f, 1)) << "grey without a ramp";
  auto ramp = std::make_shared<engine::Texture2D>(1, 100);
  for (int y = 0; y < 100; ++y) ramp->SetPixel(0, y, Color(static_cast<float>(y) / 255.0f, 0, 0, 1));
  s.fog.SetFogRamp(ramp);
  s.fog.distance = {10, 110};
  EXPECT_NEAR(s.fog.GetFogColorAtPosition(60).r, 50 / 255.0f, 1e-3f);
  EXPECT_NEAR(s.fog.GetFogColorAtPosition(-500).r, 0.0f, 1e-3f) << "clamped to the ramp";
  EXPECT_EQ(s.trackFogColor(), Color(0.5f, 0.5f, 0.5f, 1)) << "fog off: grey for the track";
  s.fog.enabled = true;
  EXPECT_NEAR(s.trackFogColor().r, 0.0f, 1e-3f) << "depth 0 lies before the near distance";
  s.fog.distance = {20, 20};
  EXPECT_NEAR(s.fog.GetFogColorAtPosition(60).r, 0.0f, 1e-3f) << "an empty range reads the first pixel";
}

namespace {

// A level object with renderers of every kind the variations touch.
struct Scene {
  Level* level = nullptr;
  LevelEffects* fx = nullptr;
  engine::MeshRenderer* fogRamp = nullptr;
  engine::MeshRenderer* fogColor = nullptr;
  engine::MeshRenderer* fogTransparent = nullptr;
  engine::MeshRenderer* sky = nullptr;
  engine::MeshRenderer* stars = nullptr;
  engine::MeshRenderer* lamps = nullptr;
  engine::MeshRenderer* otherProp = nullptr;
  engine::MeshRenderer* hidden = nullptr;
  engine::MaterialRef sharedWater;
  WeatherParticles* weather = nullptr;
};

engine::MeshRenderer* AddRenderer(GameObject& parent, const char* name,
                                  std::vector<std::pair<const char*, engine::MaterialValue>> props) {
  auto go = GameObject::Create(name);
  go->transform().SetParent(&parent.transform(), false);
  go->AddComponent<engine::MeshFilter>()->sharedMesh = std::make_shared<engine::Mesh>();
  auto* r = go->AddComponent<engine::MeshRenderer>();
  auto m = std::make_shared<engine::Material>("Glimra/Unlit");
  for (auto& [k, v] : props) {
    if (auto* t = std::get_if<engine::TextureRef>(&v)) m->SetTexture(k, *t);
    if (auto* f = std::get_if<float>(&v)) m->SetFloat(k, *f);
    if (auto* c = std::get_if<Color>(&v)) m->SetColor(k, *c);
  }
  r->SetSharedMaterial(m);
  return r;
}

Scene MakeScene() {
  Scene s;
  auto root = GameObject::Create("Environment");
  s.fx = root->AddComponent<LevelEffects>();
  s.level = root->AddComponent<Level>();
  s.fogRamp = AddRenderer(*root, "hills", {{"_FogRamp", engine::TextureRef()}, {"_FogColor", Color::white()}});
  s.fogColor = AddRenderer(*root, "trees", {{"_FogColor", Color::white()}, {"_LUT", engine::TextureRef()}});
  s.fogTransparent = AddRenderer(*root, "glass", {{"_FogColorTransparent", Color::white()}});
  s.sky = AddRenderer(*root, "sky", {{"_SkyTexture", engine::TextureRef()}});
  s.stars = AddRenderer(*root, "stars", {});
  s.stars->gameObject().AddComponent<LevelPropSettings>()->enabledPerVariationType =
      LevelPropSettings::VariationType::stars;
  s.lamps = AddRenderer(*root, "lamp", {{"_Clouds", engine::TextureRef()}});
  s.lamps->gameObject().AddComponent<LevelPropSettings>()->enabledPerVariationType =
      LevelPropSettings::VariationType::lamps;
  s.otherProp = AddRenderer(*root, "rock", {{"_Clouds", engine::TextureRef()}});
  s.otherProp->gameObject().AddComponent<LevelPropSettings>();
  s.hidden = AddRenderer(*root, "hidden", {{"_FogColor", Color::white()}});
  s.hidden->gameObject().SetActive(false);
  s.sharedWater = std::make_shared<engine::Material>("Glimra/Unlit");
  s.sharedWater->SetTexture("_Reflection", nullptr);
  s.sharedWater->SetTexture("_Clouds", nullptr);
  for (const char* n : {"water a", "water b"}) AddRenderer(*root, n, {})->SetSharedMaterial(s.sharedWater);

  auto weatherGo = GameObject::Create("Weather");
  s.weather = weatherGo->AddComponent<WeatherParticles>();
  for (auto** slot : {&s.weather->snowStormParticles, &s.weather->snowFogParticles, &s.weather->windTrailsParticles}) {
    auto ps = GameObject::Create("weather system");
    ps->transform().SetParent(&weatherGo->transform(), false);
    *slot = ps->AddComponent<engine::ParticleSystem>();
  }
  s.fx->weatherParticles = s.weather;
  return s;
}

}  // namespace

TEST_F(Effects, ApplyingASettingReachesEveryKindOfRenderer) {
  RegisterTexture("T/Sky", Texture("sky", Color(0, 0, 0.1f, 1)));
  RegisterTexture("T/Ramp", Texture("ramp", Color(0.1f, 0.1f, 0.2f, 1), 4));
  RegisterTexture("T/Lut", Texture("lut", Color::white()));
  RegisterTexture("T/Clouds", Texture("clouds", Color::white()));
  RegisterTexture("T/Refl", Texture("refl", Color::white()));
  Scene s = MakeScene();
  LevelEffects::Setting night("night");
  night.skyTextureRef = "T/Sky";
  night.fogRampTextureRef = "T/Ramp";
  night.lutTexureRef = "T/Lut";
  night.cloudTextureRef = "T/Clouds";
  night.waterReflectionTexRef = "T/Refl";
  night.fog.enabled = true;
  night.fog.distance = {5, 150};
  night.fog.skyColor = Color(0, 0, 0.3f, 1);
  night.fog.skyColorTransparent = Color(0, 0, 0.3f, 0.5f);
  night.enabledPerVariation.enableStars = true;
  night.enabledPerVariation.enableLamps = false;
  night.enabledPerVariation.enableClouds = true;
  night.weatherSnowStorm = true;
  night.weatherWindTrails = false;
  s.fx->settings = {LevelEffects::Setting("default"), night};
  s.fx->currentSettingIndex = 0;
  const engine::MaterialRef hiddenBefore = s.hidden->sharedMaterial();

  s.fx->StartRoutine(s.fx->LoadVariationTextures("night"));
  engine::Engine::StepFrames(2);
  ASSERT_TRUE(s.fx->currentSetting().IsTexturesAllLoaded());
  s.fx->ApplyVariationTextures(*s.level);

  // Fog: the ramp with its distances wins over the colour; then colour; then transparent.
  auto hills = s.fogRamp->sharedMaterial();
  ASSERT_NE(hills->GetTexture("_FogRamp"), nullptr);
  EXPECT_EQ(hills->GetTexture("_FogRamp")->name, "ramp");
  EXPECT_EQ(hills->GetFloat("_FogDist_Min"), 5.0f);
  EXPECT_EQ(hills->GetFloat("_FogDist_Max"), 150.0f);
  EXPECT_EQ(hills->GetColor("_FogColor"), Color::white()) << "only the first fog input it has";
  EXPECT_EQ(s.fogColor->sharedMaterial()->GetColor("_FogColor"), Color(0, 0, 0.3f, 1));
  EXPECT_EQ(s.fogTransparent->sharedMaterial()->GetColor("_FogColorTransparent"), Color(0, 0, 0.3f, 0.5f));
  EXPECT_EQ(s.hidden->sharedMaterial(), hiddenBefore) << "inactive renderers are left out";
  EXPECT_EQ(hiddenBefore->GetColor("_FogColor"), Color::white());
  // Sky and colour grading.
  ASSERT_NE(s.sky->sharedMaterial()->GetTexture("_SkyTexture"), nullptr);
  EXPECT_EQ(s.sky->sharedMaterial()->GetTexture("_SkyTexture")->name, "sky");
  ASSERT_NE(s.fogColor->sharedMaterial()->GetTexture("_LUT"), nullptr);
  // Switches by prop kind; a prop of kind other is skipped entirely.
  EXPECT_TRUE(s.stars->enabled());
  EXPECT_FALSE(s.lamps->enabled());
  EXPECT_NE(s.lamps->sharedMaterial()->GetTexture("_Clouds"), nullptr);
  EXPECT_EQ(s.otherProp->sharedMaterial()->GetTexture("_Clouds"), nullptr);
  // Shared materials take clouds and reflections once, for all their renderers.
  ASSERT_NE(s.sharedWater->GetTexture("_Reflection"), nullptr);
  EXPECT_EQ(s.sharedWater->GetTexture("_Reflection")->name, "refl");
  EXPECT_EQ(s.sharedWater->GetTexture("_Clouds")->name, "clouds");
  // Weather.
  EXPECT_TRUE(s.weather->snowStormParticles->isEmitting());
  EXPECT_FALSE(s.weather->snowFogParticles->isEmitting());
  EXPECT_FALSE(s.weather->windTrailsParticles->isEmitting());

  // Clearing empties every texture input again and switches clouds off with them.
  s.fx->ClearVariation();
  EXPECT_EQ(s.sky->sharedMaterial()->GetTexture("_SkyTexture"), nullptr);
  EXPECT_EQ(s.fogRamp->sharedMaterial()->GetTexture("_FogRamp"), nullptr);
  EXPECT_EQ(s.sharedWater->GetTexture("_Clouds"), nullptr);
  EXPECT_EQ(s.fogColor->sharedMaterial()->GetTexture("_LUT"), nullptr);
}

TEST_F(Effects, ApplyCurrentVariationLoadsThenApplies) {
  RegisterTexture("T/Sky2", Texture("sky2", Color(0, 0, 0.1f, 1)));
  Scene s = MakeScene();
  LevelEffects::Setting day("default");
  day.skyTextureRef = "T/Sky2";
  day.enabledPerVariation.enableStars = false;
  s.fx->settings = {day};
  s.fx->currentSettingIndex = 0;
  s.fx->ApplyCurrentVariation();
  EXPECT_EQ(s.sky->sharedMaterial()->GetTexture("_SkyTexture"), nullptr);
  engine::Engine::StepFrames(3);
  ASSERT_NE(s.sky->sharedMaterial()->GetTexture("_SkyTexture"), nullptr);
  EXPECT_FALSE(s.stars->enabled());
}

TEST_F(Effects, WeatherFollowsTheRaceCamera) {
  auto camGo = GameObject::Create("cam");
  camGo->AddComponent<engine::Camera>();
  auto* cam = camGo->AddComponent<RaceCameraBase>();
  auto* weather = GameObject::Create("Weather")->AddComponent<WeatherParticles>();
  weather->weatherOffset = Vector3(2, 5, 30);
  weather->transform().SetPosition(Vector3(-1, -1, -1));
  engine::Engine::StepFrame();
  EXPECT_EQ(weather->transform().position(), Vector3(-1, -1, -1)) << "no camera: stays";
  weather->raceCamera = cam;
  camGo->transform().SetPosition(Vector3(100, 7, -20));
  engine::Engine::StepFrame();
  EXPECT_EQ(weather->transform().position(), Vector3(102, 12, 30));
}

TEST_F(Effects, RandomAmbientEffectFiresOnItsDelayWithASound) {
  std::vector<std::string> played;
  bool muted = false;
  LevelServices::Edit([&](LevelServices& s) {
    s.ambientIsMuted = [&] { return muted; };
    s.playAudioSource = [&](GameObject&, const std::string& clip) { played.push_back(clip); };
  });
  auto root = GameObject::Create("owl");
  auto child = GameObject::Create("feathers");
  child->transform().SetParent(&root->transform(), false);
  auto* ps = child->AddComponent<engine::ParticleSystem>();
  ps->emission.rateOverTime = 0;
  ps->emission.bursts = {engine::ParticleBurst{}};
  ps->main.looping = false;
  ps->main.duration = 0.5f;
  ps->main.startLifetime = 0.2f;
  auto* random = [&] {
    engine::ConstructionScope scope;  // settings before it wakes, as a template has them
    auto* r = root->AddComponent<LevelRandomParticle>();
    r->randomStartDelayTime = {2, 2};
    r->audioClips = {"hoot"};
    r->audioSource = root.Get();
    return r;
  }();
  ASSERT_EQ(random->particleSystems.size(), 1u);
  EXPECT_FALSE(ps->isEmitting()) << "stopped until its first delay";
  EXPECT_FLOAT_EQ(random->startDelayTime, 2.0f);

  std::vector<int64_t> fired;
  for (int f = 1; f <= 6 * 60 + 10; ++f) {
    engine::Engine::StepFrame();
    if (ps->isEmitting() && ps->time() == 0) fired.push_back(f);
    if (f == 4 * 60 + 30) muted = true;
  }
  // Every two seconds, to the frame (the timer sums float frame times).
  ASSERT_EQ(fired.size(), 3u);
  int64_t previous = 0;
  for (int64_t f : fired) {
    EXPECT_GE(f - previous, 120);
    EXPECT_LE(f - previous, 121);
    previous = f;
  }
  EXPECT_EQ(played, (std::vector<std::string>{"hoot", "hoot"})) << "no sound while muted";
  LevelServices::Edit([](LevelServices& s) {
    s.ambientIsMuted = nullptr;
    s.playAudioSource = nullptr;
  });
}

TEST_F(Effects, DesignHelperSnapsNamedObjectsToTheGroundAndLeavesTheGame) {
  auto ground = GameObject::Create("ground");
  ground->AddComponent<engine::BoxCollider>()->Set(Vector3(0, -1, 0), Vector3(50, 2, 50));  // top at y 0
  auto rock = GameObject::Create("Rock 1");
  rock->transform().SetPosition(Vector3(3, 5, 2));
  auto boulder = GameObject::Create("big Rock");
  boulder->transform().SetPosition(Vector3(-4, 0.5f, 0));
  auto tree = GameObject::Create("Tree");
  tree->transform().SetPosition(Vector3(1, 5, 1));
  auto floating = GameObject::Create("Rock far");
  floating->transform().SetPosition(Vector3(400, 5, 0));  // nothing below
  auto helperGo = GameObject::Create("helper");
  auto* helper = helperGo->AddComponent<LevelDesignHelper>();
  helper->snapToGroundObjectName = "Rock";
  EXPECT_EQ(helper->SnapToGround(), 2);
  EXPECT_EQ(rock->transform().position(), Vector3(3, 0, 2));
  EXPECT_EQ(boulder->transform().position(), Vector3(-4, 0, 0)) << "cast from a unit above it";
  EXPECT_EQ(tree->transform().position(), Vector3(1, 5, 1));
  EXPECT_EQ(floating->transform().position(), Vector3(400, 5, 0));
  EXPECT_NEAR(rock->transform().up().y, 1.0f, 1e-5f);
  engine::Handle<LevelDesignHelper> h(helper);
  engine::Engine::StepFrame();
  EXPECT_FALSE(h) << "removed when the scene starts";
}
