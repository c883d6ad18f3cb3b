// The race core's screen stand-ins where they have behaviour: the loading screen's fades on the
// unscaled clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "core/Resources.h"
#include "ui/framework/LoadingScreen.h"
#include "race/presentation/compose/SledPartAtlasBuilder.h"
#include "shared/ServicesScope.h"
#include "ui/UIServices.h"

namespace {

class StandinsTest : public ::testing::Test {
 protected:
  // The start button frees the atlas rig through the services, as the game wires them.
  ServicesScope<UIServices> uiServices{
      [](UIServices& s) { s.destroySledPartAtlas = [] { SledPartAtlasBuilder::Destroy(); }; }};
  void SetUp() override {
    engine::Engine::Reset();
    atlasRegistered_ = engine::Resources::Has(kAtlas);
  }
  // A rig registered here has no atlas data: a later suite composing sleds must not find it.
  void TearDown() override {
    engine::Engine::Reset();
    if (!atlasRegistered_) engine::Resources::Unregister(kAtlas);
  }
  static constexpr const char* kAtlas = "Renderer/SledPartAtlasBuilder";
  bool atlasRegistered_ = false;
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::StepFrame();
  }
};

// 0.5 s fades are 30 frames of the fake clock, also while the game's time stands still.
TEST_F(StandinsTest, LoadingScreenFadesOnUnscaledTime) {
  engine::Time::SetTimeScale(0);
  std::vector<std::string> events;
  LoadingScreen& screen = LoadingScreen::Open();
  screen.onFadeInComplete = [&] { events.push_back("first fade-in action"); };
  screen.onFadeInComplete = [&] { events.push_back("in"); };  // replaced
  screen.AddOnFadeOutComplete([&] { events.push_back("out 1"); });
  screen.AddOnFadeOutComplete([&] { events.push_back("out 2"); });
  screen.AddOnRaceEntered([&] { events.push_back("entered"); });
  EXPECT_TRUE(screen.isShowing());

  Frames(15);
  EXPECT_NEAR(screen.alpha(), 0.5f, 1e-6f);
  EXPECT_TRUE(events.empty());
  Frames(14);
  EXPECT_EQ(screen.state(), LoadingScreen::State::FadingIn);
  Frames(1);
  EXPECT_EQ(screen.state(), LoadingScreen::State::Shown);
  EXPECT_EQ(events, (std::vector<std::string>{"in"}));

  screen.EnterRace();  // loading is not done: the button does nothing yet
  EXPECT_EQ(screen.state(), LoadingScreen::State::Shown);
  screen.OnFinishedLoading();
  // The race's sleds are composed by the start: the atlas rig goes with it.
  engine::Resources::Register(kAtlas, [] {
    auto rig = engine::GameObject::Create("rig");
    rig->AddComponent<SledPartAtlasBuilder>();
    return rig;
  });
  ASSERT_NE(SledPartAtlasBuilder::instance(), nullptr);
  screen.EnterRace();
  EXPECT_FALSE(SledPartAtlasBuilder::hasInstance());
  EXPECT_EQ(screen.state(), LoadingScreen::State::FadingOut);
  Frames(29);
  EXPECT_TRUE(screen.isShowing());
  Frames(1);
  EXPECT_FALSE(screen.isShowing());
  EXPECT_EQ(events, (std::vector<std::string>{"in", "entered", "out 1", "out 2"}));

  // Each runs once: a second round raises only what is added anew.
  LoadingScreen::OpenImmediate();
  EXPECT_EQ(screen.alpha(), 1.0f);
  Frames(1);
  screen.Close();
  Frames(30);
  EXPECT_EQ(events.size(), 4u);
  engine::Time::SetTimeScale(1);
}

TEST_F(StandinsTest, LoadingScreenReversesAFadeFromWhereItIs) {
  LoadingScreen& screen = LoadingScreen::Open();
  Frames(12);
  screen.Close();
  Frames(11);
  EXPECT_TRUE(screen.isShowing());
  Frames(1);
  EXPECT_FALSE(screen.isShowing());
}

TEST_F(StandinsTest, LoadingScreenRecordsTheSledPowerPanelFeed) {
  LoadingScreen& screen = LoadingScreen::Open();
  screen.InitOpponentBikePowerWarning(true, true, false);
  screen.OnPlayerLoaded();
  screen.OnOpponentsLoaded(std::vector<int>{1, 2, 3});
  screen.OnAllPlayersLoaded(false);
  screen.OnFinishedLoading();
  EXPECT_EQ(screen.sledPowerCalls(),
            (std::vector<std::string>{"InitOpponentBikePowerWarning 1 1 0", "OnPlayerLoaded", "OnOpponentsLoaded 3",
                                      "OnAllPlayersLoaded 0", "OnFinishedLoading"}));
  EXPECT_TRUE(screen.isRaceButtonEnabled());
}

}  // namespace
