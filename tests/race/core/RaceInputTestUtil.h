#pragma once
// A clean engine, the race input's process-wide state back to its start, and a nitro tank the
// test fills.
#include <gtest/gtest.h>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "race/core/GameInput.h"
#include "race/core/PausePopup.h"
#include "race/core/PlayerInput.h"
#include "race/core/RaceButtons.h"
#include "shared/TempDir.h"
#include "race/RaceServices.h"
#include "shared/ServicesScope.h"

class RaceInputTest : public ::testing::Test {
 protected:
  // A fresh race record per test: the nitro rule's answers below, the panel's unset.
  ServicesScope<RaceServices> raceServices;

  void SetUp() override {
    engine::Engine::Reset();
    engine::Application::SetPersistentDataPath((dir_.path() / "data").string());
    engine::Preferences::Reload();
    engine::Preferences::DeleteAll();
    ResetRaceInputState();
    auto& n = raceServices->nitroAllowance;
    n.hasNitroSection = [this] { return hasNitroSection; };
    n.currentModeAllowsNitro = [this] { return modeAllowsNitro; };
    n.nitroLeftAsPercentage = [this] { return nitroLeft; };
  }
  void TearDown() override {
    ResetRaceInputState();
    engine::Preferences::DeleteAll();
    engine::Engine::Reset();
  }
  static void ResetRaceInputState() {
    PlayerInput::Clearbindings();
    HudInputDeviceManager::Disable();
    RaceEscape::SetRaceRunning(false);
    RaceButtonHandler::autoThrottleCooldownTime = 1.0f;
    RaceButtonHandler::keepAutoThrottleCooldown = true;
    RaceButtonHandler::hasAntiThrottleBeenPressed = false;
    PlayerInput::didUseNitro = false;
  }
  // Injected input reaches Input when the next frame begins.
  static void Frame() { engine::Engine::StepFrame(); }

  bool hasNitroSection = true;
  bool modeAllowsNitro = true;
  float nitroLeft = 0.5f;
  testkit::TempDir dir_{"raceinput"};
};
