// The screen stays awake through a race and sleeps again as the system decides once the race's
// mode is gone.
#include <gtest/gtest.h>

#include <memory>

#include "app/ServiceWiring.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/render/RenderHelpers.h"
#include "race/core/GameMode.h"
#include "shared/FlatRaceTrack.h"
#include "shared/RaceFixture.h"

namespace {

class SleepRaceMode : public PlayMode<SleepRaceMode> {
 public:
  void OnBackButton() override {}
};

// Follows one mode through enabled, disabled, enabled again and destroyed, so both directions of
// the switch are checked.
TEST(RaceScreenSleep, TheScreenDoesNotSleepWhileARaceModeIsEnabled) {
  racetest::UseSourceSled();
  engine::Engine::Reset();
  glimra::app::WireServices();
  // Starts from the system's setting, so the first check can pass only if the race itself changed
  // it.
  ScreenTimeoutUtil::SetScreenTimeout(ScreenTimeout::SystemSetting);
  auto race = racetest::MakeRace<SleepRaceMode>(std::make_unique<racetest::FlatTrack>());
  engine::Engine::StepFrame();
  EXPECT_FALSE(ScreenTimeoutUtil::screenMaySleep());
  race.mode->SetEnabled(false);
  EXPECT_TRUE(ScreenTimeoutUtil::screenMaySleep());
  race.mode->SetEnabled(true);
  EXPECT_FALSE(ScreenTimeoutUtil::screenMaySleep());
  // The mode is enabled again at this point, so destroying it has to release the screen without a
  // separate disable.
  engine::Destroy(&race.mode->gameObject());
  engine::Engine::StepFrame();
  EXPECT_TRUE(ScreenTimeoutUtil::screenMaySleep());
  engine::Engine::Reset();
}

}  // namespace
