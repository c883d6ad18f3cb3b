// The test advert as the game shows it: the local mediation polled on unscaled time as the
// advert service's step does, its screen over everything with its kind, placement and countdown, audio paused
// while it shows, and the ways it closes (its time, the close button, Escape, pad B) with what
// the mediation then reports. The back key and the keys' navigation are the advert's meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ServiceWiring.h"
#include "ads/AdvertScreen.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/Time.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "enginekit/scene/UIHelpers.h"
#include "platform/ads/Mediation.h"
#include "shared/FreshPlatform.h"
#include "shared/TempDir.h"
#include "ui/framework/BackButtonHandler.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"

namespace {

using platform::AdKind;
using platform::Mediation;
using Events = std::vector<std::string>;

// Fixture for the advert's tests. SetUp gives each test a reset engine and an initialised
// mediation, whose callbacks append to events_, so one list shows both what was reported and in
// which order.
class AdvertScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    // Written before the mediation is initialised. With a loadDelay of 0 an advert is expected to
    // be ready after one polled frame, and the 3 and 2 seconds are the times the frame counts
    // below are measured against. The stream is a temporary, so the file is flushed and closed
    // when the statement ends.
    std::ofstream(dir_ / "ad-network.json")
        << R"({"network":"Snow Ads","interstitial":{"loadDelay":0,"seconds":2},"rewarded":{"loadDelay":0,"seconds":3}})";
    engine::Engine::Reset();
    engine::Canvas::SetScreenSize(1280, 720);
    glimra::app::WireServices();
    UIResources::RegisterFramework();
    RegisterStandardPopupResources();
    BackButtonHandler::EnsureExistance();
    EventSystemManager::instance();
    glimra::testkit::FreshPlatform();
    // The handlers capture this fixture, so they must not be called once the test object is gone.
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
      platform::MediationHandlers h;
      h.hidden = [this](const std::string&, const auto&) { events_.push_back("hidden"); };
      h.receivedReward = [this](const std::string&, const auto&, const auto&) { events_.push_back("reward"); };
      Mediation::Current().SetHandlers(kind, std::move(h));
    }
    Mediation::Current().Initialize();
    Run(1);
    ASSERT_TRUE(Mediation::Current().isInitialized());
  }
  void TearDown() override {
    glimra::testkit::FreshPlatform();
    // The first test sets the scale to 0. It is put back here, not in the test, so that a failed
    // ASSERT cannot leave time standing still for later tests.
    engine::Time::SetTimeScale(1);
    engine::Engine::Reset();
    // A test that ends while the advert is up would otherwise leave the audio paused.
    engine::audio::AudioSystem::SetPaused(false);
    engine::Application::SetPersistentDataPath(saved_);
  }
  // Frames, each polling the service after it on the frame's unscaled time.
  static void Run(int frames, double seconds = 0.25) {
    // At the default 0.25 s four frames make one second. The poll comes after the step, so it gets
    // the time of the frame just run.
    for (int i = 0; i < frames; ++i) {
      engine::Engine::StepFrame(seconds);
      Mediation::Current().Poll(engine::Time::unscaledDeltaTime());
    }
  }
  // Loads and shows one advert of the kind.
  void Start(AdKind kind, const std::string& placement) {
    // ASSERT needs a function that returns void, and it leaves only this helper, not the calling
    // test. One frame has already passed since Show when it returns.
    Mediation::Current().Load(kind, "unit");
    Run(1);
    ASSERT_TRUE(Mediation::Current().IsReady(kind, "unit"));
    Mediation::Current().Show(kind, "unit", placement);
    Run(1);
  }

  testkit::TempDir dir_{"advertscreen"};
  std::string saved_;
  Events events_;
};

TEST_F(AdvertScreenTest, TheAdvertCoversEverythingCountsDownAndPausesTheAudio) {
  Start(AdKind::Rewarded, "main_menu_reward");
  AdvertScreen* screen = AdvertScreen::instance();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(AdvertScreen::OnScreen(), &screen->gameObject());
  EXPECT_EQ(screen->kindLabel->text(), "Rewarded test advert");
  EXPECT_EQ(screen->placementLabel->text(), "main_menu_reward");
  EXPECT_EQ(screen->networkLabel->text(), "Snow Ads");
  EXPECT_EQ(screen->countdownLabel->text(), "3 s");
  EXPECT_TRUE(engine::audio::AudioSystem::paused());
  EXPECT_NE(screen->picture->sprite, nullptr) << "the shipped picture";

  // Drawn last of all the screen canvases, even over an open popup.
  AlertPopup::ShowNonLocalized("below");
  Run(1);
  std::vector<engine::Canvas*> canvases;
  engine::Canvas::ScreenCanvasesInOrder(canvases);
  ASSERT_FALSE(canvases.empty());
  EXPECT_EQ(&canvases.back()->gameObject(), &screen->gameObject());
  EXPECT_EQ(BackButtonHandler::TopScreen(), &screen->gameObject()) << "the keys steer the advert";

  // The game stands still; the advert's time runs on.
  engine::Time::SetTimeScale(0);
  // Twelve frames of 0.25 s follow Show: one in Start, one after the popup, these four and the
  // next six, exactly the 3 s of the advert. After these four 1.5 s are left, which the label
  // rounds up to "2 s".
  Run(4);
  EXPECT_EQ(screen->countdownLabel->text(), "2 s");
  Run(6);
  // An advert that runs its full time reports the reward first and the closing after it.
  EXPECT_EQ(events_, (Events{"reward", "hidden"}));
  EXPECT_EQ(AdvertScreen::OnScreen(), &screen->gameObject()) << "in the frame it closed";
  Run(1);
  EXPECT_EQ(AdvertScreen::OnScreen(), nullptr);
  EXPECT_FALSE(engine::audio::AudioSystem::paused());
  EXPECT_NE(Popup<>::current(), nullptr) << "the popup below stays";
}

TEST_F(AdvertScreenTest, ClosedEarlyTheAdvertIsDismissedAndTheKeyGoesNoFurther) {
  struct Case {
    const char* name;
    AdKind kind;
    // A plain function pointer, so the lambdas below capture nothing. They can still call Run
    // because it is static.
    void (*close)(AdvertScreen&);
  };
  const Case cases[] = {
      {"close button", AdKind::Rewarded, [](AdvertScreen& s) { s.closeButton->onClick.Invoke(); }},
      {"mouse on the close button", AdKind::Rewarded,
       [](AdvertScreen& s) {
         // An overlay's world space is the screen's.
         engine::Canvas::ForceUpdateCanvases();
         // Corners 0 and 2 lie diagonally opposite, so the mean of the two is the button's centre.
         engine::Vector3 corners[4];
         engine::AsRect(s.closeButton->transform())->GetWorldCorners(corners);
         const engine::Vector2 at{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
         // Press and release happen at the same point but in separate frames, so each is seen by a
         // frame of its own.
         engine::Input::InjectMouseButton(true, at);
         Run(1);
         engine::Input::InjectMouseButton(false, at);
         Run(1);
       }},
      {"Escape", AdKind::Rewarded,
       [](AdvertScreen&) {
         // Held for one frame and then let go, so the key is not still down in the next case.
         engine::Input::InjectKey(engine::KeyCode::Escape, true);
         Run(1);
         engine::Input::InjectKey(engine::KeyCode::Escape, false);
       }},
      {"pad B", AdKind::Interstitial,
       [](AdvertScreen&) {
         engine::Input::InjectPadAdded(0, "pad");
         engine::Input::InjectPadButton(0, engine::PadButton::B, true);
         Run(1);
         engine::Input::InjectPadButton(0, engine::PadButton::B, false);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so the reports of the case before have to go first.
    events_.clear();
    AlertPopup::ShowNonLocalized("below");
    Run(8);
    Popup<>* below = Popup<>::current();
    ASSERT_NE(below, nullptr);
    Start(c.kind, "store_menu_nitro_reward");
    // The whole case takes at most 1.75 s from Show to the checks, less than the 2 s of an
    // interstitial and the 3 s of a rewarded advert. Time running out therefore cannot be what
    // closed it.
    Run(2);
    c.close(*AdvertScreen::instance());
    Run(2);
    EXPECT_EQ(events_, Events{"hidden"}) << "no reward";
    EXPECT_EQ(AdvertScreen::OnScreen(), nullptr);
    EXPECT_FALSE(engine::audio::AudioSystem::paused());
    EXPECT_EQ(Popup<>::current(), below) << "the back key closed the advert only";
    // The popup is removed and given two frames to go, so the next case opens its own.
    below->CloseImmediate();
    Run(2);
  }
}

}  // namespace
