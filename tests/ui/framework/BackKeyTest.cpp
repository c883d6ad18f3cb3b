// The back key's routing: Escape and a pad's B are one key; it goes to the race mode in a race,
// waits during duel matchmaking, a menu transition or the onboarding overlay, lets an asset-pack
// download end first, and ends the game where no screen takes it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "engine/input/Input.h"
#include "shared/ServicesScope.h"
#include "ui/UIServices.h"
#include "ui/framework/BackButtonHandler.h"

namespace {

using engine::Input;

class BackKey : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Application::ClearQuitRequest();
    handler = BackButtonHandler::instance();
    ASSERT_NE(handler, nullptr);
    Input::InjectPadAdded(2, "pad");
    engine::Engine::StepFrame();
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::Application::ClearQuitRequest();
  }
  static void Escape() {
    Input::InjectKey(engine::KeyCode::Escape, true);
    engine::Engine::StepFrame();
    Input::InjectKey(engine::KeyCode::Escape, false);
    engine::Engine::StepFrame();
  }
  static void PadB() {
    Input::InjectPadButton(2, engine::PadButton::B, true);
    engine::Engine::StepFrame();
    Input::InjectPadButton(2, engine::PadButton::B, false);
    engine::Engine::StepFrame();
  }
  BackButtonHandler* handler = nullptr;
};

TEST_F(BackKey, EscapeAndPadBAreTheOneBackKeyAndAPressCountsOnce) {
  int backs = 0;
  ServicesScope<UIServices> ui([&](UIServices& s) {
    s.raceModeExists = [] { return true; };
    s.raceModeBack = [&] { ++backs; };
  });
  Escape();
  EXPECT_EQ(backs, 1);
  PadB();
  EXPECT_EQ(backs, 2);
  Input::InjectKey(engine::KeyCode::Escape, true);
  engine::Engine::StepFrames(10);
  EXPECT_EQ(backs, 3) << "held, it counts once";
  Input::InjectKey(engine::KeyCode::Escape, false);
  engine::Engine::StepFrame();
  EXPECT_FALSE(engine::Application::quitRequested()) << "a race takes the key";
}

TEST_F(BackKey, WhereNothingTakesTheKeyADeveloperViewEndsAndTheGamesOwnStartWaits) {
  ServicesScope<UIServices> ui;
  Escape();
  EXPECT_FALSE(engine::Application::quitRequested()) << "the game's start: its first menu is on the way";
  handler->quitsWhereNothingTakesIt = true;
  Escape();
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(BackKey, TheKeyWaitsWhileMatchmakingOrTheOnboardingOverlayShows) {
  struct Case {
    const char* name;
    std::function<void(UIServices&)> set;
  };
  const Case cases[] = {
      {"duel matchmaking", [](UIServices& s) { s.duelMatchmakingShowing = [] { return true; }; }},
      {"onboarding overlay", [](UIServices& s) { s.onboardingOverlayExists = [] { return true; }; }},
  };
  for (const Case& c : cases) {
    int backs = 0;
    ServicesScope<UIServices> ui([&](UIServices& s) {
      s.raceModeExists = [] { return true; };
      s.raceModeBack = [&] { ++backs; };
      c.set(s);
    });
    Escape();
    EXPECT_EQ(backs, 0) << c.name;
    EXPECT_FALSE(engine::Application::quitRequested()) << c.name;
  }
}

TEST_F(BackKey, AnAssetPackDownloadIsAbortedBeforeTheBackActionRuns) {
  handler->quitsWhereNothingTakesIt = true;
  std::vector<std::string> order;
  std::function<void()> finishAbort;
  ServicesScope<UIServices> ui([&](UIServices& s) {
    s.assetPackDownloading = [] { return true; };
    s.abortAssetPackDownload = [&](std::function<void()> done) {
      order.push_back("abort");
      finishAbort = std::move(done);
    };
  });
  Escape();
  EXPECT_EQ(order, (std::vector<std::string>{"abort"}));
  EXPECT_FALSE(engine::Application::quitRequested()) << "nothing until the abort completes";
  ASSERT_TRUE(finishAbort);
  finishAbort();
  EXPECT_TRUE(engine::Application::quitRequested()) << "then the back action";
}

}  // namespace
