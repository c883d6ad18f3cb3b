// A career race start behind the loading screen: the career layout, the menus stashed and the
// background unloaded before the race loads; a failed load brings the menus back with the error.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Engine.h"
#include "engine/ui/Text.h"
#include "foundation/promise/PromiseFactory.h"
#include "level/LevelMeta.h"
#include "progression/ProgressionServices.h"
#include "progression/career/CareerFixture.h"
#include "shared/FreshUI.h"
#include "shared/MenuStack.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"

namespace {

// Starts a career race against the real menu stack and loading screen, with the services for the
// background and the game replaced by recorders. Start begins the race and steps the engine until
// the game service has been called. From there a test settles the game's promise by hand, to play
// a successful or a failed load. The recorded calls show the order in which the race start used
// its services.
class StartRaceTest : public careertest::CareerFixture {
 protected:
  struct Seen {
    std::vector<std::string> calls;
    std::optional<CareerGameLoad> load;
    Tessolt::Deferred<> game;
  };
  std::shared_ptr<Seen> seen = std::make_shared<Seen>();
  ServicesScope<ProgressionServices> progression{[this](ProgressionServices& s) {
    // The service lambdas copy this pointer and do not capture the fixture, so the record lives as
    // long as any of them.
    auto seen = this->seen;
    s.unloadMenuBackground = [seen] {
      // The stack's size is noted at the moment of the call. "unload 2" therefore shows that the
      // stash was already on top of the main menu; an unload made too early would read "unload 1".
      seen->calls.push_back("unload " + std::to_string(menutest::StackNames().size()));
      return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> d) { d.Resolve(); });
    };
    s.loadMenuBackground = [seen] {
      seen->calls.push_back("load");
      return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> d) { d.Resolve(); });
    };
    s.loadCareerGame = [seen](const CareerGameLoad& load) {
      seen->calls.push_back("game");
      seen->load = load;
      // This promise stays open until the test settles it, which holds the race start in the
      // middle of its load.
      return seen->game.Promise();
    };
  }};

  void SetUp() override {
    engine::Engine::Reset();
    CareerFixture::SetUp();
    glimra::testkit::FreshUI();
    menutest::RegisterInterface();
    RegisterStandardPopupResources();
    // The interface and popup resources are registered before the first menu opens. Settling then
    // leaves MainMenu alone on the stack, which the expected stack names rely on.
    Menu<MainMenu>::OpenImmediate();
    ASSERT_TRUE(menutest::Settle());
  }
  void TearDown() override {
    glimra::testkit::FreshUI();
    engine::Engine::Reset();
    CareerFixture::TearDown();
  }
  static std::shared_ptr<LevelMeta> Meta() {
    auto meta = std::make_shared<LevelMeta>();
    meta->id = "forest_loop";
    meta->name = "Forest Loop";
    return meta;
  }
  struct Result {
    bool resolved = false, rejected = false;
    std::string error;
  };
  std::shared_ptr<Result> Start(int32_t zone, int32_t track) {
    auto result = std::make_shared<Result>();
    // The fade callback refers to this local, so the fade has to happen before Start returns.
    bool faded = false;
    CareerManager::StartRace(
        {}, Meta(), zone, track, {}, [&faded] { faded = true; }, false, {"opponent"}, true)
        .Then([result] { result->resolved = true; })
        .Fail([result](const Tessolt::Value& reason) {
          result->rejected = true;
          // The pointer form of any_cast gives null for another type instead of throwing, so a
          // reason that is not a std::string leaves the error empty.
          if (const auto* text = std::any_cast<std::string>(&reason)) result->error = *text;
        });
    // No engine step has run yet: the loading screen must already be up when StartRace returns.
    EXPECT_TRUE(LoadingScreen::IsShowing());
    EXPECT_EQ(LoadingScreen::Open().layout(), LoadingScreen::Layout::Career);
    EXPECT_TRUE(engine::Engine::StepUntil([&] { return seen->load.has_value(); }, 600));
    EXPECT_TRUE(faded);
    return result;
  }
};

TEST_F(StartRaceTest, TheRaceLoadsBehindTheLoadingScreenWithTheMenusStashed) {
  auto result = Start(3, 2);
  ASSERT_TRUE(seen->load);
  EXPECT_EQ(seen->load->zoneNumber, 3);
  EXPECT_EQ(seen->load->levelMeta->id, "forest_loop");
  EXPECT_EQ(seen->load->opponentKeys, (std::vector<std::string>{"opponent"}));
  // The background goes once the menus are behind the stash.
  const std::vector<std::string> stashed = {"MainMenu", Menu<>::menuStashName};
  // The background is not loaded again on the way to a race, so "load" must not appear here.
  EXPECT_EQ(seen->calls, (std::vector<std::string>{"unload 2", "game"}));
  EXPECT_EQ(menutest::StackNames(), stashed);
  EXPECT_EQ(LoadingScreen::Open().sledPowerCalls().front(), "InitOpponentBikePowerWarning 3 2 1 1 3");
  EXPECT_FALSE(result->resolved);
  // Resolving the game's promise reaches the caller at once, with no engine step between this line
  // and the next check.
  seen->game.Resolve();
  EXPECT_TRUE(result->resolved);
}

TEST_F(StartRaceTest, AFailedLoadShowsTheErrorAndBringsTheMenusBack) {
  auto result = Start(1, 1);
  // The reason is wrapped in a std::string because the handler in Start reads only that exact
  // type; a bare literal would arrive as a char pointer.
  seen->game.Reject(std::string("The level file is broken"));
  // Here the engine has to be stepped before the caller hears of the failure, unlike after a
  // success.
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return result->rejected; }, 600));
  EXPECT_EQ(result->error, "The level file is broken");
  // The background was unloaded before the game load, so a failure has to load it again for the
  // returning menus.
  EXPECT_EQ(seen->calls.back(), "load");
  EXPECT_TRUE(menutest::Settle());
  EXPECT_EQ(menutest::StackNames(), (std::vector<std::string>{"MainMenu"}));
  ASSERT_TRUE(engine::Engine::StepUntil([] { return Popup<>::current() != nullptr; }, 60));
  auto* popup = dynamic_cast<GenericErrorPopup*>(Popup<>::current());
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->title, nullptr);
  EXPECT_EQ(popup->title->text(), CareerManager::startFailedTitle);
  EXPECT_EQ(popup->details->text(), "The level file is broken");
  // The loading screen may outlast the popup's arrival, so its closing gets its own wait.
  EXPECT_TRUE(engine::Engine::StepUntil([] { return !LoadingScreen::IsShowing(); }, 600));
}

}  // namespace
