// Whom the back key reaches with real screens up: the exit question on the main menu (Yes quits,
// No only closes it), a menu above it closing, a popup before the menu under it, a popup before
// the race mode, and the loading screen's menu button only when it can be pressed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PopupFixture.h"
#include "core/Application.h"
#include "engine/input/Input.h"
#include "shared/MenuStack.h"
#include "ui/framework/BackButtonHandler.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/SledPowerPanelView.h"

namespace {

using engine::Engine;

// A sled-power panel whose menu button counts its presses.
class FakePanel : public SledPowerPanelView {
 public:
  bool interactable = false;
  int presses = 0;
  void Init(int32_t, const std::string&, bool, bool, int32_t, bool, int32_t) override {}
  void AddLocalPlayer() override {}
  void AddOpponentPlayers(const std::vector<Player*>&) override {}
  void AddFromReplay(const std::string&, const Replay&) override {}
  void FinishedLoading(bool) override {}
  void UpdateTipText(const std::string&) override {}
  void Reset() override {}
  void SetUpgradeButtonShown(bool) override {}
  void SetMenuButtonShown(bool) override {}
  bool isMenuButtonInteractable() const override { return interactable; }
  void SetMenuAction(std::function<void()>) override {}
  void OnMenuClicked() override { ++presses; }
};

class BackRouting : public PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    engine::Application::ClearQuitRequest();
    menutest::RegisterInterface();
    BackButtonHandler::EnsureExistance();
    ASSERT_NE(Menu<MainMenu>::Open(), nullptr);
    ASSERT_TRUE(menutest::Settle());
  }
  void TearDown() override {
    engine::Application::ClearQuitRequest();
    PopupFixture::TearDown();
  }
  static void Escape() {
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    Engine::StepFrame();
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    Engine::StepFrame();
  }
  static std::string TopPopup() {
    Popup<>* p = Popup<>::current();
    return p ? p->typeName() : "";
  }
  static bool Quit() { return engine::Application::quitRequested(); }
};

TEST_F(BackRouting, OnTheMainMenuItAsksWhetherToQuitAndOnlyYesQuits) {
  Escape();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TopPopup(), "GenericPopup");
  EXPECT_TRUE(Shown("YesButton"));
  EXPECT_TRUE(Shown("NoButton"));
  EXPECT_FALSE(Quit());

  Escape();  // the question's own back: No
  ASSERT_TRUE(Settle());
  Engine::StepFrames(30);
  EXPECT_EQ(settled, (std::vector<std::string>{"GenericPopup 4"}));
  EXPECT_EQ(TopPopup(), "");
  EXPECT_EQ(menutest::StackNames(), (std::vector<std::string>{"MainMenu"})) << "nothing else happens";
  EXPECT_FALSE(Quit());

  Escape();
  ASSERT_TRUE(Settle());
  Click("YesButton");
  Engine::StepFrames(30);
  EXPECT_TRUE(Quit());
}

TEST_F(BackRouting, AMenuAboveTheMainMenuClosesAndAPopupComesBeforeTheMenu) {
  ASSERT_NE(Menu<menutest::CareerMenu>::Open(), nullptr);
  ASSERT_TRUE(menutest::Settle());
  AlertPopup::Show(DialogType::OkCancel);
  ASSERT_TRUE(Settle());

  Escape();
  ASSERT_TRUE(Settle());
  Engine::StepFrames(30);
  EXPECT_EQ(settled, (std::vector<std::string>{"AlertPopup 8"})) << "the popup's back, not the menu's";
  EXPECT_EQ(menutest::StackNames(), (std::vector<std::string>{"MainMenu", "CareerMenu"}));

  Escape();
  ASSERT_TRUE(menutest::Settle());
  EXPECT_EQ(menutest::StackNames(), (std::vector<std::string>{"MainMenu"}));
  EXPECT_EQ(TopPopup(), "") << "no question on the way back";
  EXPECT_FALSE(Quit());
}

TEST_F(BackRouting, InARaceAnOpenPopupTakesTheKeyBeforeTheMode) {
  int modeBacks = 0;
  ui->raceModeExists = [] { return true; };
  ui->raceModeBack = [&] { ++modeBacks; };
  AlertPopup::Show(DialogType::OkCancel);
  ASSERT_TRUE(Settle());
  Escape();
  ASSERT_TRUE(Settle());
  Engine::StepFrames(30);
  EXPECT_EQ(settled, (std::vector<std::string>{"AlertPopup 8"}));
  EXPECT_EQ(modeBacks, 0);
  Escape();
  EXPECT_EQ(modeBacks, 1) << "no popup: the mode's back";
  EXPECT_EQ(TopPopup(), "") << "no exit question in a race";
}

TEST_F(BackRouting, OverTheLoadingScreenOnlyAnInteractableMenuButtonAnswers) {
  FakePanel panel;
  ui->buildSledPowerPanel = [&](engine::Transform&) -> SledPowerPanelView* { return &panel; };
  int modeBacks = 0;
  ui->raceModeExists = [] { return true; };
  ui->raceModeBack = [&] { ++modeBacks; };
  LoadingScreen::OpenImmediate().InitStandard(false);
  Engine::StepFrame();
  ASSERT_TRUE(LoadingScreen::IsShowing());
  ASSERT_EQ(LoadingScreen::weakInstance()->opponentBikePowerWarning(), &panel);
  Escape();
  EXPECT_EQ(panel.presses, 0) << "not while it cannot be pressed";
  panel.interactable = true;
  Escape();
  EXPECT_EQ(panel.presses, 1);
  EXPECT_EQ(modeBacks, 0) << "the race below does not hear it";
  EXPECT_EQ(TopPopup(), "");
  EXPECT_FALSE(Quit());
}

}  // namespace
