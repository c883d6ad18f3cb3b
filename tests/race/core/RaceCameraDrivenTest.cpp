// What the mode base drives on its level's race camera: the ground push-up lets go in every race
// with a current player (not only after a fly-in), the finish plays the finish clip and a
// restart takes it back; and the rival arrow shows only while the rival is out of view.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/render/Camera.h"
#include "level/LevelMeta.h"
#include "level/builder/Level.h"
#include "level/builder/StartingLine.h"
#include "shared/FlatRaceTrack.h"
#include "race/core/GameMode.h"
#include "race/core/hud/HUD.h"
#include "race/participant/Player.h"
#include "race/sled/SledContent.h"
#include "shared/RaceFixture.h"

namespace {

class CameraMode : public PlayMode<CameraMode> {
 public:
  void OnBackButton() override {}
};

class RaceCameraDrivenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { racetest::UseSourceSled(); }
  void SetUp() override {
    engine::Engine::Reset();
    mode = racetest::NewMode<CameraMode>();
    racetest::RaceOn(*mode, std::make_unique<racetest::FlatTrack>());
    // The level the race camera belongs to: the plain camera of a built level, then the race's.
    Level* level = engine::GameObject::Create("Level")->AddComponent<Level>();
    level->levelData = std::make_shared<LevelData>(std::make_shared<LevelMeta>());
    level->startingLine = engine::GameObject::Create("StartingLine")->AddComponent<StartingLine>();
    auto plain = engine::GameObject::Create("RaceCamera");
    auto* view = plain->AddComponent<engine::Camera>();
    view->pixelWidth = 1280;
    view->pixelHeight = 720;
    level->raceCamera = plain->AddComponent<RaceCameraBase>();
    level->raceCamera->level = level;
    camera = RaceCamera::Attach(*level);
    ASSERT_NE(camera, nullptr);
    mode->gameCore->level = level;
    player = racetest::AddLocalPlayer(*mode, {.current = false});
  }
  void TearDown() override { engine::Engine::Reset(); }

  CameraMode* mode = nullptr;
  RaceCamera* camera = nullptr;
  Player* player = nullptr;
};

TEST_F(RaceCameraDrivenTest, ThePushUpLetsGoInEveryRaceAndTheFinishClipEndsWithARestart) {
  mode->currentPlayer(player);
  EXPECT_EQ(camera->gameMode, mode) << "no fly-in asked";
  camera->clampToTrackOffset = 1;
  camera->Follow(engine::Time::fixedDeltaTime(), {0, 50, -10});
  EXPECT_LT(camera->clampToTrackOffset, 1.0f);

  mode->OnCrossedFinishLine(*player);
  EXPECT_TRUE(camera->camAnimScript->GetBool(RaceCamera::kFinishState));
  camera->didLoadPlayer = true;
  mode->Restart();
  EXPECT_FALSE(camera->camAnimScript->GetBool(RaceCamera::kFinishState));

  // Gone with its mode: the camera keeps no pointer to it.
  engine::Destroy(&mode->gameObject());
  engine::Engine::StepFrame();
}

TEST_F(RaceCameraDrivenTest, TheRivalArrowShowsOnlyWhileTheRivalIsOutOfView) {
  mode->currentPlayer(player);
  HUDGameOpponentArrows* arrows = engine::GameObject::Create("arrows")->AddComponent<HUDGameOpponentArrows>();
  camera->transform().SetPosition({0, 2, -30});
  using Side = HUDGameOpponentArrows::Side;
  struct Case {
    engine::Vector3 target;
    bool leading;
    bool left, right;
  } cases[] = {
      {{3, 1, 0}, false, false, false},   // in view: none
      {{400, 1, 0}, false, false, true},  // far ahead: the leader, to the right
      {{-400, 1, 0}, true, true, false},  // far behind while leading: to the left
  };
  for (const Case& c : cases) {
    arrows->SetLeadArrows(Side::None);
    GameMode::ShowRivalArrow(*arrows, *camera, {0, 1, 0}, c.target, c.leading);
    EXPECT_EQ(arrows->visibleLeftArrow, c.left) << c.target.x;
    EXPECT_EQ(arrows->visibleRightArrow, c.right) << c.target.x;
  }
}

}  // namespace
