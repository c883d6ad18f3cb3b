// A level built in the Sweden environment by day and by night: the meta's variation chooses the
// setting, and the night shows in the picture (dark sky with stars, fogged mountains, a darker
// track). The pictures are written next to the test binary for a look.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Engine.h"
#include "engine/Graphics.h"
#include "core/Resources.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "level/LevelData.h"
#include "level/TrackTestUtil.h"
#include "level/builder/Level.h"
#include "level/effects/LevelEffects.h"
#include "level/environments/Environments.h"

using engine::Color;
using engine::Vector3;

namespace {

struct Picture {
  std::unique_ptr<engine::Graphics> gfx;
  Color At(int x, int y) const {  // y from the top
    const engine::Color32 p = gfx->ReadPixel(x, y);
    return Color(static_cast<float>(p.r) / 255, static_cast<float>(p.g) / 255, static_cast<float>(p.b) / 255, 1);
  }
};

float Brightness(Color c) { return (c.r + c.g + c.b) / 3; }

class NightBuild : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LevelEnvironments::RegisterAll(); }
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }

  Level* Build(const std::string& variation) {
    auto meta = std::make_shared<LevelMeta>();
    meta->environment = "Sweden";
    meta->environmentVariation = variation;
    LevelData data(meta);
    data.trackData = tracktest::Track({{0, 0}, {40, 2}, {80, -1, TrackMaterial::Powder}, {120, 0}});
    auto* level = engine::Resources::Instantiate<Level>("Environment/Sweden");
    if (!level) return nullptr;
    bool built = false;
    level->Build(data, true, true).Then([&] { built = true; });
    if (!engine::Engine::StepUntil([&] { return built; }, 400)) return nullptr;
    return level;
  }

  Picture Shoot(Level& level, const std::string& file) {
    auto camGo = engine::GameObject::Create("camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->fieldOfView = 60;
    cam->farClipPlane = 2000;
    const float x = level.levelData->startLinePosition() + 20;
    camGo->transform().SetPosition({x, level.GetCachedElevation(x) + 6, -42});
    camGo->transform().SetRotation(engine::Quaternion::Euler(6, 0, 0));
    engine::Engine::StepFrames(2);  // the sky follows the camera
    Picture p{engine::Graphics::CreateHeadless(640, 360)};
    EXPECT_TRUE(p.gfx);
    if (!p.gfx) return p;
    engine::RenderSystem::Render(*p.gfx);
    p.gfx->Screenshot(std::string(GLIMRA_BINARY_DIR "/") + file);
    return p;
  }
};

}  // namespace

TEST_F(NightBuild, TheMetaChoosesNightAndTheNightShows) {
  Level* day = Build("default");
  ASSERT_NE(day, nullptr);
  ASSERT_NE(day->effects, nullptr);
  EXPECT_EQ(day->effects->currentVariation(), "default");
  const Picture dayPicture = Shoot(*day, "sweden_default.png");
  ASSERT_TRUE(dayPicture.gfx);
  const float daySky = Brightness(dayPicture.At(320, 6));
  const float dayTrack = Brightness(dayPicture.At(320, 340));

  engine::Engine::Reset();
  Level* night = Build("night");
  ASSERT_NE(night, nullptr);
  EXPECT_EQ(night->effects->currentVariation(), "night");
  const auto& setting = night->effects->currentSetting();
  EXPECT_TRUE(setting.IsTexturesAllLoaded());
  ASSERT_NE(setting.GetTexture(LevelEffects::EffectTextureTypes::SKY), nullptr);
  ASSERT_NE(setting.fog.rampTexture, nullptr);
  // The decorations the night switches on.
  int starsOn = 0;
  for (auto* r : night->gameObject().GetComponentsInChildren<engine::MeshRenderer>())
    if (r->gameObject().name == "Stars" && r->enabled()) ++starsOn;
  EXPECT_EQ(starsOn, 1);

  const Picture nightPicture = Shoot(*night, "sweden_night.png");
  ASSERT_TRUE(nightPicture.gfx);
  EXPECT_LT(Brightness(nightPicture.At(320, 6)), daySky * 0.4f) << "a dark sky";
  EXPECT_LT(Brightness(nightPicture.At(320, 340)), dayTrack * 0.85f) << "a moonlit track";

  // An environment without the variation falls back to its default.
  engine::Engine::Reset();
  Level* aurora = Build("aurora");
  ASSERT_NE(aurora, nullptr);
  EXPECT_EQ(aurora->effects->currentVariation(), "default");
}

// The batcher moves every material into the geometry queue; the sky's decorations still blend
// (drawn opaque, the aurora's fading top would show as a solid band).
TEST_F(NightBuild, BatchingLeavesTheNightSkyAsItWas) {
  Level* night = Build("night");
  ASSERT_NE(night, nullptr);
  auto skyBrightness = [](const Picture& p) {
    float sum = 0;
    int n = 0;
    for (int y = 4; y < 150; y += 6)
      for (int x = 8; x < 640; x += 16, ++n) sum += Brightness(p.At(x, y));
    return sum / static_cast<float>(n);
  };
  const Picture before = Shoot(*night, "sweden_night_unbatched.png");
  ASSERT_TRUE(before.gfx);
  const float unbatched = skyBrightness(before);
  night->Batch();
  const Picture after = Shoot(*night, "sweden_night_batched.png");
  ASSERT_TRUE(after.gfx);
  EXPECT_NEAR(skyBrightness(after), unbatched, 0.03f);
  EXPECT_LT(unbatched, 0.2f) << "a dark sky with a faint aurora";
}
