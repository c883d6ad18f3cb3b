// The developer popups' rules: fake segmentation facts copied while on (stopping at an input that
// is no number) and kept once off while the inputs show the live facts again; the debug pack's
// download refused by the switched-off endpoint; the back key keeps each open.
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "foundation/promise/PromiseFactory.h"
#include "menus/devtools/DebugPopups.h"
#include "shared/FreshMenus.h"
#include "shared/FreshNet.h"
#include "shared/FreshUserData.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"

namespace {

// Drives two developer popups without a user: the tests call click handlers and set input texts
// directly, then step frames so that the popup acts on them. The set-up and tear-down reset the
// engine and the menus because both are global state that would carry over into the next test.
// TearDown destroys the open popups first, while the engine they live in still stands.
class DebugPopupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Canvas::SetScreenSize(1920, 1080);
    glimra::testkit::FreshUserData();
    glimra::testkit::FreshNet();
    glimra::testkit::FreshMenus();
    UIResources::RegisterFramework();
    RegisterStandardPopupResources();
  }
  void TearDown() override {
    Popup<>::DestroyAll();
    engine::Engine::Reset();
    glimra::testkit::FreshMenus();
  }
};

TEST_F(DebugPopupsTest, FakeFactsAreCopiedWhileOnAndKeptOnceOff) {
  DebugStoreSegmentationDataPopup* popup = DebugStoreSegmentationDataPopup::Open();
  ASSERT_TRUE(popup);
  engine::Engine::StepFrames(2);
  EXPECT_EQ(popup->usingFakeDataLabel->text(), "Using fake data: false");
  popup->OnClickUseFakeData();
  popup->levelInput->SetText("17");
  popup->versusTrophiesInput->SetText("250");
  // The copy goes through the inputs in order: 17 and 250 are taken before x fails to parse, so
  // the 9 typed below is not reached in this frame and the fake login streak stays 0.
  popup->highestZoneInput->SetText("x");  // stops the copy here
  popup->loginStreakInput->SetText("9");
  engine::Engine::StepFrames(1);
  EXPECT_EQ(popup->usingFakeDataLabel->text(), "Using fake data: true");
  StoreCatalogue::SegmentationData fake = DebugStoreSegmentationDataPopup::GetFakeSegmentationData();
  EXPECT_EQ(fake.level, 17);
  EXPECT_EQ(fake.versusTrophies, 250);
  EXPECT_EQ(fake.loginStreak, 0) << "inputs after the bad one wait for the next frame's copy";

  popup->highestZoneInput->SetText("3");
  popup->isStuckToggle->SetIsOn(true);
  engine::Engine::StepFrames(1);
  fake = DebugStoreSegmentationDataPopup::GetFakeSegmentationData();
  EXPECT_EQ(fake.highestUnlockedZone, 3);
  EXPECT_EQ(fake.loginStreak, 9);
  EXPECT_TRUE(fake.isStuck);

  // The second click switches the fake data off. The frame after it refills the inputs from the
  // live facts, while the stored fake level stays 17.
  popup->OnClickUseFakeData();
  engine::Engine::StepFrames(1);
  const auto live = StoreCatalogue::GetSegmentationMetricsData();
  EXPECT_EQ(popup->levelInput->text(), std::to_string(live.level)) << "the live facts again";
  EXPECT_EQ(DebugStoreSegmentationDataPopup::GetFakeSegmentationData().level, 17) << "the fake ones kept";

  popup->OnClickBackButton();
  EXPECT_TRUE(Popup<>::IsOpen<DebugStoreSegmentationDataPopup>());
}

TEST_F(DebugPopupsTest, TheDebugPackIsRefusedByTheSwitchedOffEndpoint) {
  auto host = engine::GameObject::Create("host");
  // The download takes a component handle, so a bare object carrying an empty script supplies one.
  auto* listener = host->AddComponent<Tessolt::PromiseFactory::EmptyScript>();
  DebugPopups().packId = "danger-zone";
  std::string failure;
  DebugTracksPopup::DownloadDebugLevelPack(engine::Handle<engine::Component>(listener))
      .Fail([&](const Tessolt::Value& reason) {
        // The pointer form of any_cast gives null instead of throwing when the reason is not a
        // string. The question mark then still ends the wait below and fails the text comparison
        // visibly.
        const auto* text = std::any_cast<std::string>(&reason);
        failure = text ? *text : "?";
      });
  // The wait is bounded, so a promise that never settles ends in a failed comparison with an empty
  // text, not in a hang.
  engine::Engine::StepUntil([&] { return !failure.empty(); }, 30);
  EXPECT_EQ(failure, "Zarnnet requests are disabled in Glimra.");
  EXPECT_TRUE(DebugPopups().debugTrackIds.empty());
}

}  // namespace
