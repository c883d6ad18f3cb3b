// Tabs: selecting by index or by a pair, shared contents, an index outside the list, and clicks.
#include <string>
#include <vector>

#include "ui/widgets/ButtonTemplates.h"
#include "ui/widgets/TabSwitcher.h"
#include "ui/widgets/WidgetTest.h"

namespace {

class TabSwitcherTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    parts = WidgetTemplates::BuildTabSwitcher(*engine::AsRect(canvas->transform()), "Tabs", {"A", "B", "C"});
    switcher = parts.switcher;
  }
  // "sel" marks per button, then the shown contents by name.
  std::string Look() const {
    std::string out;
    for (const TabButtonPair& p : switcher->tabsButtonsPairs)
      out += p.button->selectedImage->activeSelf() == p.button->unselectedImage->activeSelf()
                 ? "?"
                 : (p.button->selectedImage->activeSelf() ? "1" : "0");
    out += " |";
    for (engine::RectTransform* c : parts.contents)
      if (c->gameObject().activeSelf()) out += " " + c->gameObject().name;
    return out;
  }
  WidgetTemplates::TabSwitcherParts parts;
  TabSwitcher* switcher = nullptr;
};

}  // namespace

TEST_F(TabSwitcherTest, ChangeTabShowsOneContentAndMarksOneButton) {
  EXPECT_EQ(Look(), "100 | Content0") << "the template's index at creation";
  struct Case {
    int index;
    const char* look;
  } cases[] = {{2, "001 | Content2"}, {1, "010 | Content1"}, {3, "000 |"}, {-1, "000 |"}, {0, "100 | Content0"}};
  for (const Case& c : cases) {
    switcher->ChangeTab(c.index);
    EXPECT_EQ(Look(), c.look) << c.index;
    EXPECT_EQ(switcher->tabIndex, c.index);
  }
  switcher->ChangeTab(switcher->tabsButtonsPairs[2]);
  EXPECT_EQ(switcher->tabIndex, 2);
  switcher->ChangeTab(TabButtonPair{parts.contents[1], nullptr});
  EXPECT_EQ(switcher->tabIndex, 0) << "a pair not in the list selects 0";
}

TEST_F(TabSwitcherTest, ButtonsSharingAContentKeepItShown) {
  // The first and last buttons share the first content.
  switcher->tabsButtonsPairs[2].tab = parts.contents[0];
  parts.contents[2]->gameObject().SetActive(false);
  struct Case {
    int index;
    const char* look;
  } cases[] = {{0, "100 | Content0"}, {2, "001 | Content0"}, {1, "010 | Content1"}};
  for (const Case& c : cases) {
    switcher->ChangeTab(c.index);
    EXPECT_EQ(Look(), c.look) << c.index;
  }
}

TEST_F(TabSwitcherTest, ClickingATabButtonSelectsItsPair) {
  // Three tabs over the 900 wide switcher at the screen's centre: the third's centre is at x 940.
  Click({640 + 300, 360 + 300 - 45});
  EXPECT_EQ(switcher->tabIndex, 2);
  EXPECT_EQ(Look(), "001 | Content2");
  Click({640 - 300, 360 + 300 - 45});
  EXPECT_EQ(Look(), "100 | Content0");
}
