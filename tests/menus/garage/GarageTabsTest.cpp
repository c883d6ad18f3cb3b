// The customisation tab column's sizes (a held tab stays small until released), the garage's
// customise / upgrade switch buttons and the garage tab's click event.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/GameObject.h"
#include "menus/garage/GarageTabs.h"
#include "platform/analytics/AnalyticsSink.h"
#include "shared/TempDir.h"
#include "engine/ui/Selectable.h"
#include "ui/widgets/MultiToggle.h"
#include "ui/widgets/WidgetTest.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataRun.h"

namespace {

// Checks how the garage's tabs look and what they report when switched. The tests build tabs from
// an image and a toggle on the widget fixture's canvas, then change them by pointer input or by
// setting the toggle, and read back sizes, enabled graphics, action counts or logged events.
// Frames are stepped between input and checks where the result depends on the engine's update.
class GarageTabsTest : public WidgetTest {
 protected:
  // The image gives the tab a graphic that pointer input can hit; it is added before the toggle on
  // the same object.
  MultiToggleWithGraphics* Tab(const char* name, engine::Vector2 at) {
    auto* rt = Child(name, {160, 120}, at);
    rt->gameObject().AddComponent<engine::Image>();
    return rt->gameObject().AddComponent<MultiToggleWithGraphics>();
  }
  static engine::Vector2 Size(MultiToggleWithGraphics* t) { return engine::AsRect(t->transform())->sizeDelta(); }
};

TEST_F(GarageTabsTest, TheSelectedTabIsLargeExceptWhileHeld) {
  MultiToggleWithGraphics* a = Tab("A", {-200, 0});
  MultiToggleWithGraphics* b = Tab("B", {200, 0});
  auto* column = Child("Column", {10, 10})->gameObject().AddComponent<CustomizeTabsWidget>();
  column->toggles = {a, b};
  // One tab at a time: pressing the one on keeps it on.
  auto* group = column->gameObject().AddComponent<engine::ToggleGroup>();
  a->SetGroup(group);
  b->SetGroup(group);
  // Both sizes are set before the first frame and differ from each other, so a tab left at the
  // wrong size cannot pass unnoticed.
  column->defaultSize = {160, 120};
  column->highlightSize = {200, 150};
  a->SetIsOn(true);
  engine::Engine::StepFrame();
  EXPECT_EQ(Size(a), column->highlightSize);
  EXPECT_EQ(Size(b), column->defaultSize);
  b->SetIsOn(true);
  // No frame is stepped after the switch: the sizes follow the change of the toggle itself.
  EXPECT_EQ(Size(a), column->defaultSize);
  EXPECT_EQ(Size(b), column->highlightSize);
  // The tab sits 200 to the right of the canvas centre at 640, 360, so the press lands in its
  // middle at 840, 360.
  const engine::Vector2 onB{640 + 200, 360};
  Down(0, onB);
  engine::Engine::StepFrame();
  // The tab is still on but takes the small size while the pointer is down, so size alone does not
  // tell which tab is selected.
  EXPECT_EQ(Size(b), column->defaultSize) << "held down";
  Up(0, onB);
  engine::Engine::StepFrame();
  // Checked first because releasing completes a click on a tab that is already on; without the
  // group that would switch it off and the large size would not return.
  ASSERT_TRUE(b->isOn());
  EXPECT_EQ(Size(b), column->highlightSize) << "released";
}

TEST_F(GarageTabsTest, SelectingAGarageTabSendsItsClickEvent) {
  testkit::TempDir dir("garagetabs");
  // The event file is written under the persistent data path, so the path is pointed at the test's
  // own folder and the old one kept for later.
  const std::string saved = engine::Application::PersistentDataPath();
  engine::Application::SetPersistentDataPath(dir.path().string());
  platform::AnalyticsSink::SetCollectionEnabled(true);
  Analytics::run().areFirebaseAnalyticsInitialized = true;
  MultiToggleWithGraphics* tab = Tab("Tab", {0, 0});
  auto* event = tab->gameObject().AddComponent<GarageAnalyticsEventOnClick>();
  event->name = "customize_tab";
  event->toggle = tab;
  // Gives the new component a frame to start with its name and toggle already set, before the
  // first click arrives.
  engine::Engine::StepFrame();
  Click(center);
  engine::Engine::StepFrame();
  Click(center);  // off: nothing
  engine::Engine::StepFrame();
  // Collection is switched off before anything is asserted, so a failure cannot leave it on for
  // later tests.
  Analytics::run().areFirebaseAnalyticsInitialized = false;
  platform::AnalyticsSink::SetCollectionEnabled(false);
  std::vector<nlohmann::json> clicks;
  std::ifstream in(platform::AnalyticsSink::FilePath());
  // The file holds one JSON object per line and may hold other events too, so only clicks are
  // collected.
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    if (j["event"] == "on_click") clicks.push_back(j["params"]);
  }
  // Restored before the assertion below, which would leave the test early, but after the file path
  // has been asked for.
  engine::Application::SetPersistentDataPath(saved);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0]["screen"], "garage");
  EXPECT_EQ(clicks[0]["button"], "customize_tab");
}

TEST_F(GarageTabsTest, TheSwitchButtonsShowOneGroupOnAndOnlyAPressRaisesItsAction) {
  GarageSwitchButtons* tabs = GarageSwitchButtons::Make(canvas->transform());
  int customizing = 0, upgrading = 0;
  tabs->onCustomize = [&] { ++customizing; };
  tabs->onUpgrade = [&] { ++upgrading; };
  engine::Engine::StepFrame();
  // Finds a tab's graphic by its object's name and tells whether it is drawn. A name that is not
  // there gives false, so a missing graphic fails wherever true is expected.
  auto look = [](MultiToggleWithGraphics* tab, const char* state) {
    for (MultiToggleGraphic* g : tab->toggleGraphics())
      if (g->gameObject().name == state) return g->graphic()->enabled();
    return false;
  };
  // Checks the shown group, both toggles, their graphics and their sizes together, so that a
  // switch which updates only some of them is caught.
  auto expectShown = [&](bool customize, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(tabs->customizeShown(), customize);
    EXPECT_EQ(tabs->customizeTab->isOn(), customize);
    EXPECT_EQ(tabs->upgradeTab->isOn(), !customize);
    EXPECT_EQ(look(tabs->customizeTab, "On"), customize);
    EXPECT_EQ(look(tabs->customizeTab, "Off"), !customize);
    EXPECT_EQ(look(tabs->upgradeTab, "On"), !customize);
    EXPECT_EQ(Size(customize ? tabs->customizeTab : tabs->upgradeTab), tabs->row->highlightSize);
    EXPECT_EQ(Size(customize ? tabs->upgradeTab : tabs->customizeTab), tabs->row->defaultSize);
  };
  // A new pair starts on the upgrade group.
  expectShown(false, "made");
  // Code switching the groups raises no action, in either direction and when already so.
  for (bool customize : {true, true, false, false}) {
    // Starting from upgrade, the four values cover a change and a repeat in each direction.
    tabs->SetSwitchButton(customize);
    engine::Engine::StepFrame();
    expectShown(customize, customize ? "set customise" : "set upgrade");
  }
  EXPECT_EQ(customizing + upgrading, 0);
  // A press on the off tab switches and acts; on the tab already on it does nothing.
  tabs->customizeTab->SetIsOn(true);
  engine::Engine::StepFrame();
  expectShown(true, "customise pressed");
  // Setting the toggle stands in for a press here. The tab already on is turned off, yet after a
  // frame it is on again and its group is still shown.
  tabs->customizeTab->SetIsOn(false);
  engine::Engine::StepFrame();
  expectShown(true, "customise pressed again");
  tabs->upgradeTab->SetIsOn(true);
  engine::Engine::StepFrame();
  expectShown(false, "upgrade pressed");
  // One each: the repeated press on customise added nothing, and neither did the switches made by
  // code.
  EXPECT_EQ(customizing, 1);
  EXPECT_EQ(upgrading, 1);
}

}  // namespace
