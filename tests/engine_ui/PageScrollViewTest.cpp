// The page-snapping view: its pages, jumps and glides, and where a release settles.
#include <vector>

#include "core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PageScrollView.h"
#include "engine/ui/ScrollRect.h"
#include "engine_ui/UITest.h"

using namespace engine;

namespace {

// Builds a 400-unit-wide horizontal view with a chosen number of pages and checks which page it
// reports and where its content lies. Make must run first, since it creates the objects the other
// helpers use and steps the frame that lays them out. Drag sends pointer samples straight to the
// event system, and x() reads the content's offset, which at rest is -400 times the page number.
class PageView : public UITest {
 protected:
  // A 400x300 view at the screen's centre (x 440 to 840) with `pages` pages.
  void Make(int pages) {
    canvas = MakeCanvas();
    es = GameObject::Create("events")->AddComponent<EventSystem>();
    auto* view = Child(*canvas, "view", {400, 300});
    view->gameObject().AddComponent<Image>();
    scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->vertical = false;
    content = Child(*view, "content", {0, 0});
    scroll->content = content;
    // The 10x10 size is a placeholder: the pager gives its pages the view's width, as the 400
    // checked later shows.
    for (int i = 0; i < pages; ++i) Child(*content, "page", {10, 10});
    pager = view->gameObject().AddComponent<PageScrollView>();
    pager->onPageChanged.AddListener([this](int p) { changes.push_back(p); });
    Engine::StepFrame();
  }
  void Drag(float fromX, float toX, int steps) {
    es->Process({0, PointerSample::Phase::Began, {fromX, 360}});
    for (int i = 1; i <= steps; ++i) {
      es->Process({0, PointerSample::Phase::Moved, {fromX + (toX - fromX) * i / steps, 360}});
      // A frame follows each move, so steps sets the drag's speed: the same distance in fewer
      // steps is a faster swipe.
      Engine::StepFrame();
    }
    es->Process({0, PointerSample::Phase::Ended, {toX, 360}});
  }
  float x() const { return content->anchoredPosition().x; }
  Canvas* canvas = nullptr;
  EventSystem* es = nullptr;
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  PageScrollView* pager = nullptr;
  std::vector<int> changes;
};

}  // namespace

TEST_F(PageView, PagesAreTheActiveChildrenLaidOutSideBySide) {
  Make(4);
  // Hiding the third child makes the fourth one page 2, at 2 * 400 = 800.
  content->GetChild(2)->gameObject().SetActive(false);
  EXPECT_EQ(pager->pageCount(), 3);
  pager->GoToScreen(2);
  EXPECT_EQ(pager->currentPage(), 2);
  EXPECT_FLOAT_EQ(x(), -800) << "two view widths along";
  EXPECT_FLOAT_EQ(AsRect(*content->GetChild(3))->anchoredPosition().x, 800) << "the hidden page takes no place";
  EXPECT_FLOAT_EQ(AsRect(*content->GetChild(3))->rect().width, 400);
  pager->GoToScreen(9);
  EXPECT_EQ(pager->currentPage(), 2) << "clamped to the pages";
  // The clamped jump to 9 ended on the page already shown, so it added no second notice.
  EXPECT_EQ(changes, std::vector<int>{2});
  auto* late = Child(*content, "late page", {10, 10});
  Engine::StepFrame();
  EXPECT_EQ(pager->pageCount(), 4);
  EXPECT_FLOAT_EQ(late->anchoredPosition().x, 1200) << "a page added later takes its place";
  EXPECT_FLOAT_EQ(content->rect().width, 1600);
}

TEST_F(PageView, AChangeOfPageGlidesAndLands) {
  Make(3);
  pager->ChangePage(1);
  EXPECT_EQ(pager->currentPage(), 1) << "the page it goes to, at once";
  Engine::StepFrame();
  EXPECT_LT(x(), 0);
  EXPECT_GT(x(), -400) << "on its way";
  Engine::StepFrames(30);
  EXPECT_FLOAT_EQ(x(), -400);
  EXPECT_FALSE(pager->isMoving());
}

TEST_F(PageView, AReleaseSettlesOnTheNearestPageOrTheNextAfterAQuickSwipe) {
  struct Case {
    const char* what;
    float toX;
    int steps;
    int page;
  };
  // The view turns at half its width, 200. From 640 to 560 is 80, too short unless it is fast;
  // from 640 to 400 is 240, enough even when slow.
  const Case cases[] = {
      {"a slow short drag goes back", 560, 60, 0},
      {"a slow drag past half way turns", 400, 80, 1},
      {"a quick short swipe turns", 560, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(3);
    Drag(640, c.toX, c.steps);
    Engine::StepFrames(60);
    EXPECT_EQ(pager->currentPage(), c.page);
    EXPECT_FLOAT_EQ(x(), -400.0f * c.page);
    // The scene is rebuilt by hand so that a case starts on page 0. The closing SetUp leaves a
    // live fixture for the framework's own TearDown, and changes is emptied because it belongs to
    // this class.
    TearDown();
    SetUp();
    changes.clear();
  }
}
