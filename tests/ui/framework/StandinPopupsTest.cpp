// The login stand-in popup as the race calls it: a popup above the HUD whose backdrop takes the
// pointers, the close button through the event system, the callbacks once, the record of calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "foundation/localization/LocalizationManager.h"
#include "enginekit/scene/UIHelpers.h"
#include "shared/FreshUserData.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/StandinPopupCalls.h"
#include "ui/accounts/LoginPopup.h"
#include "ui/framework/StandinPopup.h"

namespace {

using engine::Vector2;

class StandinPopupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Canvas::SetScreenSize(1280, 720);
    glimra::testkit::FreshUserData();
    StandinPopupCalls::Clear();
    RegisterStandardPopupResources();
    RegisterStandinPopups();
    EventSystemManager::instance();
  }
  void TearDown() override {
    StandinPopupCalls::Clear();
    engine::Engine::Reset();
  }
  static Vector2 Centre(engine::Transform& t) {
    engine::Canvas::ForceUpdateCanvases();  // laid out before it is measured
    engine::Vector3 c[4];
    engine::AsRect(t)->GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  void Tap(Vector2 at, int finger = 0) {
    engine::Canvas::ForceUpdateCanvases();
    engine::EventSystem* events = engine::EventSystem::current();
    events->Process({finger, engine::PointerSample::Phase::Began, at});
    events->Process({finger, engine::PointerSample::Phase::Ended, at});
  }
  // Until the popup has opened, or closed.
  static void Settle() {
    engine::Engine::StepUntil([] { return !PopupTransition::isTransitioning(); }, 120);
  }
};

TEST_F(StandinPopupsTest, LoginReportsTheAccountAndCoversWhatIsBehindIt) {
  // A button under the popup, as the HUD's would be.
  auto under = engine::CreateUIObject("Under");
  under->AddComponent<engine::Canvas>()->sortingOrder = 10;
  auto* below = engine::AsRect(*engine::CreateUIObject("Button", &under->transform()));
  below->SetAnchors({0, 0}, {0, 0});
  below->SetPivot({0, 0});
  below->SetSizeDelta({200, 200});
  below->gameObject().AddComponent<engine::Image>();
  int pressedBelow = 0;
  below->gameObject().AddComponent<engine::Button>()->onClick.AddListener([&] { ++pressedBelow; });
  Tap({50, 50});
  ASSERT_EQ(pressedBelow, 1);

  std::vector<std::string> seen;
  LoginPopup* popup = LoginPopup::Open();
  popup->SetOpaqueBackground(true);
  popup->onLoggedIn = [&](bool isNew) { seen.push_back(isNew ? "new" : "existing"); };
  popup->onClose = [&] { seen.push_back("closed"); };
  Settle();
  EXPECT_EQ(popup->canvas()->rawImage->color, (engine::Color{0, 0, 0, 1})) << "opaque";
  Tap({50, 50});
  EXPECT_EQ(pressedBelow, 1) << "the backdrop takes the pointer";

  popup->LoggedIn(true, "email");
  EXPECT_EQ(popup->analyticsLoginMethod, "email");
  // Opening again closes the open one first, with its callback.
  LoginPopup* second = LoginPopup::Open();
  EXPECT_NE(second, popup);
  EXPECT_EQ(LoginPopup::current(), second);
  Settle();
  EXPECT_EQ(seen, (std::vector<std::string>{"new", "closed"}));
  EXPECT_FALSE(second->useOpaqueBackground()) << "blurred unless asked";
  EXPECT_LT(second->canvas()->rawImage->color.r, 1);
  Tap(Centre(second->closeButton->transform()));
  EXPECT_EQ(LoginPopup::current(), nullptr);
  Settle();
  engine::Engine::StepFrame();
  Tap({50, 50});
  EXPECT_EQ(pressedBelow, 2) << "gone with the popup";

  LoginPopup::ReloadMainMenu();
  EXPECT_EQ(StandinPopupCalls::All(),
            (std::vector<std::string>{"LoginPopup.Open", "LoginPopup.LoggedIn new email", "LoginPopup.Close",
                                      "LoginPopup.Open", "LoginPopup.Close", "LoginPopup.ReloadMainMenu"}));
}

TEST_F(StandinPopupsTest, TheRecordKeepsTheLatestCalls) {
  for (size_t i = 0; i < StandinPopupCalls::maxKept + 5; ++i) StandinPopupCalls::Add(std::to_string(i));
  ASSERT_EQ(StandinPopupCalls::All().size(), StandinPopupCalls::maxKept);
  EXPECT_EQ(StandinPopupCalls::All().front(), "5");
  EXPECT_EQ(StandinPopupCalls::All().back(), std::to_string(StandinPopupCalls::maxKept + 4));
}

}  // namespace
