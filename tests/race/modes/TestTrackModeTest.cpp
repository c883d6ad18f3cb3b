// The editor's test race: its gate and its way back to the menus.
#include "race/modes/TestTrackMode.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "foundation/promise/PromiseFactory.h"
#include "level/LevelMeta.h"
#include "level/environments/Environments.h"
#include "net/NetObjects.h"
#include "race/RaceObjects.h"
#include "race/RaceServices.h"
#include "race/core/GameCore.h"
#include "race/core/hud/HUD.h"
#include "shared/FlatRaceTrack.h"
#include "shared/MenuStack.h"
#include "shared/RaceFixture.h"
#include "ui/framework/LoadingScreen.h"

namespace {

using LevelEditor::TestTrackMode;

// Steps a test race on a flat track frame by frame and checks its gate, its exit to the menus and
// what a failed level load leaves behind. The tests call the mode directly, then step the engine
// until the effect shows. Race(), RaceServices and ZarnNet hold state shared between tests, so
// TearDown sets back what a test may have changed there before it resets the engine.
class TestTrackModeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { racetest::UseSourceSled(); }
  void SetUp() override {
    engine::Engine::Reset();
    engine::Time::SetTimeScale(1);
    menutest::RegisterInterface();
    TestTrackMode::RegisterTemplate();
    mode = racetest::MakeRace<TestTrackMode>(std::make_unique<racetest::FlatTrack>()).mode;
    HUD::instance()->ShowGame(mode);
  }
  void TearDown() override {
    Race().watchRace = false;
    // The exit test stores a lambda that refers to one of its own locals. It is cleared here so
    // that no later test can call it after that local is gone.
    RaceServices::Edit([](RaceServices& s) { s.loadMenuBackground = {}; });
    ZarnNet::Net().isSyncingAllowed = true;
    ZarnNet::Net().isAdDownloadingEnabled = false;
    engine::Engine::Reset();
  }
  // Frames for `seconds` of game time.
  static void Run(float seconds) { engine::Engine::StepFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  // Not owned here: leaving to the menus destroys the mode, and this pointer is stale from then
  // on.
  TestTrackMode* mode = nullptr;
};

TEST_F(TestTrackModeTest, TheGateOpensAfterAQuarterSecondAndDropsAtThrottleOrByItselfWhenWatched) {
  struct Case {
    bool watching;
    float untilStart;  // seconds after the gate started when the race is under way
  };
  // With 3.0 the race must still be waiting at 2.9 s and be under way at 3.1 s; with 1.25 the two
  // checks fall at 1.15 s and 1.35 s.
  const Case cases[] = {{false, 3.0f}, {true, 1.25f}};
  for (const Case& c : cases) {
    // GoogleTest runs SetUp and TearDown just once around the whole body, so the loop calls them
    // itself to give each case a new race. Both must therefore bear being run twice in a row.
    SetUp();
    Race().watchRace = c.watching;
    mode->StartGate();
    Run(0.2f);
    EXPECT_FALSE(mode->gameCore->allowPlayerToThrottle) << c.watching << ": throttle before the gate opened";
    Run(0.1f);
    EXPECT_EQ(mode->gameCore->allowPlayerToThrottle, !c.watching) << c.watching;
    Run(c.untilStart - 0.3f - 0.1f);
    EXPECT_FALSE(mode->gameCore->hasRaceStarted) << c.watching << ": started early";
    // Throttle comes only after the "started early" check, so the start that follows can be put
    // down to it.
    if (!c.watching) mode->harnessInput = [](GameInput& input) { input.SetThrottle(true); };
    Run(0.2f);
    EXPECT_TRUE(mode->gameCore->hasRaceStarted) << c.watching;
    EXPECT_FALSE(mode->waitForGateDropRoutine) << c.watching;
    mode->harnessInput = nullptr;
    TearDown();
  }
}

TEST_F(TestTrackModeTest, LeavingLoadsTheMenuBackgroundThenLetsSyncingRunAgainAndClosesTheScreen) {
  bool backgroundLoaded = false;
  RaceServices::Edit([&backgroundLoaded](RaceServices& s) {
    s.loadMenuBackground = [&backgroundLoaded] {
      backgroundLoaded = true;
      return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) { done.Resolve(); });
    };
  });
  // Both flags start off, so finding them on at the end shows that the exit set them.
  ZarnNet::Net().isSyncingAllowed = false;
  ZarnNet::Net().isAdDownloadingEnabled = false;
  engine::Handle<TestTrackMode> alive(mode);
  mode->ExitToMenu();
  EXPECT_TRUE(mode->isExiting);
  // The screen may not exist in the first frames, so the condition asks for an instance before it
  // asks whether that one has stopped showing.
  engine::Engine::StepUntil([] { return LoadingScreen::weakInstance() && !LoadingScreen::weakInstance()->isShowing(); },
                            600);
  EXPECT_TRUE(backgroundLoaded);
  EXPECT_FALSE(alive) << "the mode stays after the exit";
  EXPECT_TRUE(ZarnNet::Net().isSyncingAllowed);
  EXPECT_TRUE(ZarnNet::Net().isAdDownloadingEnabled);
}

TEST_F(TestTrackModeTest, ALevelThatCannotLoadRejectsWithItsMessageAndLeavesNoMode) {
  struct Case {
    std::optional<std::string> id;
    std::string inMessage;
  };
  const Case cases[] = {{std::nullopt, "No level to test"}, {"no_such_level", "no_such_level"}};
  LevelEnvironments::RegisterAll();
  for (const Case& c : cases) {
    auto meta = std::make_shared<LevelMeta>();
    meta->id = c.id;
    // Stays empty until the promise settles. Both handlers fill it, so a wrong success ends the
    // wait too and then fails on the text "resolved".
    std::optional<std::string> message;
    TestTrackMode::LoadGame(meta, {})
        .Then([&message] { message = "resolved"; })
        .Fail([&message](const Tessolt::Value& reason) {
          // The pointer form of any_cast gives null for another type instead of throwing.
          const auto* text = std::any_cast<std::string>(&reason);
          message = text ? *text : std::string("no message");
        });
    engine::Engine::StepUntil([&message] { return message.has_value(); }, 120);
    ASSERT_TRUE(message) << c.inMessage << ": never settled";
    EXPECT_NE(message->find(c.inMessage), std::string::npos) << *message;
    engine::Engine::StepFrame();  // destruction lands at the frame's end
    int modes = 0;
    // The mode from SetUp is still alive and is left out of the count.
    for (TestTrackMode* m : engine::FindObjectsOfType<TestTrackMode>())
      if (m != mode) ++modes;
    EXPECT_EQ(modes, 0) << c.inMessage << ": a half-made mode stayed";
  }
}

}  // namespace
