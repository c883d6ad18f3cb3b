// The developer settings popup: categories keyed by the lower-cased name and collapsed once shown,
// the toggle deck wrapping, a boolean row silent while it is set up, a disabled row not added.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "menus/devtools/DebugSettingsPopup.h"
#include "ui/framework/StandardPopups.h"

namespace {

// Opens the developer settings popup afresh for each test and drives its rows directly, without
// pointer input. SetUp resets the engine before it registers templates, and TearDown destroys the
// popup before the next reset. Tests that add rows collect what the row actions report in a local
// list, so both the order of calls and a call made too early show up.
class DebugSettingsPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Canvas::SetScreenSize(1280, 720);
    RegisterStandardPopupResources();
    DebugSettingsPopup::RegisterTemplate();
    popup = DebugSettingsPopup::Open();
    ASSERT_TRUE(popup);
    popup->Init();
    // Init leaves the button list inactive behind the loading view. It is switched on here so that
    // added rows and categories stand under an active parent.
    popup->buttonListRoot->gameObject().SetActive(true);
  }
  void TearDown() override {
    Popup<>::DestroyAll();
    engine::Engine::Reset();
  }

  DebugSettingsPopup* popup = nullptr;
};

TEST_F(DebugSettingsPopupTest, InitShowsTheLoadingViewOnly) {
  // Init already ran in SetUp and the list was then switched on, so this second call has to hide
  // it again. That tests the reset, not just the template's starting state.
  popup->Init();
  EXPECT_TRUE(popup->loadingRoot->activeSelf());
  EXPECT_FALSE(popup->buttonListRoot->gameObject().activeSelf());
  EXPECT_FALSE(popup->templatesRoot->gameObject().activeSelf());
  EXPECT_TRUE(popup->categories.empty());
}

TEST_F(DebugSettingsPopupTest, NamesDifferingInCaseShareOneCategoryThatEndsCollapsed) {
  std::vector<std::string> said;
  popup->AddAction("Race", "First", [&] { said.push_back("first"); });
  popup->AddAction("race", "Second", [&] { said.push_back("second"); });
  popup->AddAction("Zone", "Third", [&] { said.push_back("third"); });
  // A third spelling still finds the first category: the count below stays at two, one for race
  // and one for zone.
  engine::RectTransform& upper = popup->GetRoot("RACE");
  ASSERT_EQ(popup->categories.size(), 2u);
  EXPECT_EQ(popup->categories.begin()->first, "race");
  DebugSettingsCategory* race = popup->categories.at("race");
  EXPECT_EQ(&upper, race->content);
  EXPECT_EQ(race->titleLabel->text(), "Race") << "the name given first";
  EXPECT_EQ(race->content->transform().childCount(), 2);
  // An empty category name stands for the list itself, which lets the next test find its rows
  // directly under buttonListRoot.
  EXPECT_EQ(&popup->GetRoot(""), popup->buttonListRoot);

  // Switched on, a category toggles once at the end of the frame: from shown to collapsed.
  EXPECT_TRUE(race->isExpanded());
  engine::Engine::StepFrame();
  // A toggle on both frames would leave the category expanded again, so being collapsed after two
  // steps shows that it toggled just once.
  engine::Engine::StepFrame();
  EXPECT_FALSE(race->isExpanded());
  EXPECT_EQ(race->layoutElement->preferredHeight, DebugSettingsCategory::kTitleHeight);
  race->Toggle();
  EXPECT_TRUE(race->isExpanded());
  EXPECT_EQ(race->layoutElement->preferredHeight,
            2 * DebugSettingsPopup::kRowHeight + DebugSettingsCategory::kTitleHeight);
}

TEST_F(DebugSettingsPopupTest, RowsRunTheirActionsByTheirRules) {
  std::vector<std::string> said;
  popup->AddToggleDeck("", "Deck", {"a", "b", "c"}, 2, [&](int i) { said.push_back("deck " + std::to_string(i)); });
  popup->AddBoolean("", "Same", false, [&](bool on) { said.push_back(std::string("same ") + (on ? "on" : "off")); });
  popup->AddBoolean("", "Other", true, [&](bool on) { said.push_back(std::string("other ") + (on ? "on" : "off")); });
  EXPECT_EQ(popup->AddAction(
                "", "Hidden", [] {}, false),
            nullptr);
  EXPECT_EQ(popup->AddInteger(
                "", "Hidden", 0, 1, 0, [](int) {}, false),
            nullptr);
  EXPECT_TRUE(said.empty()) << "setting a row up runs no action";

  auto rows = [&](const char* name) { return popup->buttonListRoot->transform().Find(name); };
  EXPECT_EQ(rows("Hidden"), nullptr);
  auto* deck = rows("Deck")->gameObject().GetComponent<DebugToggleDeckButton>();
  // The deck starts at index 2, the last of three, so one click wraps to index 0 and its label
  // "a".
  deck->OnClicked();
  EXPECT_EQ(deck->buttonLabel->text(), "a");
  auto* other = rows("Other")->gameObject().GetComponent<BooleanDebugSetting>();
  EXPECT_TRUE(other->isSelected());
  other->isSelected(false);
  auto* integer = popup->AddInteger("", "Count", 0, 10, 2, [&](int v) { said.push_back("int " + std::to_string(v)); });
  // The fraction is cut off, not rounded: 7.8 reports 7.
  integer->slider->SetValue(7.8f);
  // "Same" is missing because its value was never changed after setup.
  EXPECT_EQ(said, (std::vector<std::string>{"deck 0", "other off", "int 7"}));
}

}  // namespace
