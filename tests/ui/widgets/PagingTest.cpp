// Dots under carousels and page views, automatic paging, and pull-to-refresh with load-more.
#include <string>
#include <vector>

#include "engine/ui/PageScrollView.h"
#include "engine/ui/ScrollRect.h"
#include "ui/widgets/Paging.h"
#include "ui/widgets/WidgetTest.h"

namespace {

// Drives the paging widgets through engine frames and checks what they show: two kinds of dot row,
// a timed page turner, and a helper that turns scroll offsets into delegate calls. The tests wire
// templates, rows and views by hand, then let time pass with Seconds or StepFrame, because fades,
// tweens and page turns need frames to happen. Fades and page turns are checked both before and
// after they are due, so a change that comes too early fails too. The load-more test instead moves
// the content itself and calls the helper's handlers directly.
class PagingTest : public WidgetTest {
 protected:
  // A 400x300 page view with `pages` pages.
  engine::PageScrollView* MakePages(int pages) {
    auto* view = Child("view", {400, 300});
    auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
    scroll->vertical = false;
    auto* content = Child("content", {0, 0}, {0, 0}, scroll);
    scroll->content = content;
    for (int i = 0; i < pages; ++i) Child(("page " + std::to_string(i)).c_str(), {1, 1}, {0, 0}, content);
    // Added last, when the scroll rect already has its content and the pages are in place.
    return view->gameObject().AddComponent<engine::PageScrollView>();
  }
  // Each channel, alpha included, may be off by just under 0.001, since faded colours are float
  // results.
  static bool Near(engine::Color a, engine::Color b) {
    return std::fabs(a.r - b.r) < 1e-3f && std::fabs(a.g - b.g) < 1e-3f && std::fabs(a.b - b.b) < 1e-3f &&
           std::fabs(a.a - b.a) < 1e-3f;
  }
};

const engine::Color kActive{1, 0, 0, 1}, kInactive{0, 0, 1, 1}, kRim{0, 1, 0, 1};

}  // namespace

TEST_F(PagingTest, PaginationDotsStartActiveAtOnceAndFadeOnUpdate) {
  auto* row = Child("row", {200, 20});
  auto* dots = row->gameObject().AddComponent<PaginationDots>();
  dots->activeColor = kActive;
  dots->inactiveColor = kInactive;
  dots->root = row;
  dots->dotTemplate = PaginationDotTemplate::Build(*row);
  // Init has to colour the dots within the call: no frame passes before the checks below.
  dots->Init(2, 5);
  ASSERT_EQ(dots->dots.size(), 5u);
  EXPECT_FALSE(dots->dotTemplate->gameObject().activeSelf()) << "the template hides";
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(Near(dots->dots[i]->outerPart->color, i == 2 ? kActive : kInactive)) << "dot " << i;

  dots->UpdateCurrentDot(4);
  EXPECT_EQ(dots->currentIndex, 4);
  // The two waits add up to 0.31 s, so the fade must still run at 0.15 s and be over by 0.31 s.
  Seconds(0.15f);
  EXPECT_FALSE(Near(dots->dots[2]->outerPart->color, kInactive)) << "still fading";
  Seconds(0.16f);
  EXPECT_TRUE(Near(dots->dots[2]->outerPart->color, kInactive));
  EXPECT_TRUE(Near(dots->dots[4]->outerPart->color, kActive));

  // Out of the row: nothing fades in, yet the index is taken; from there nothing fades out.
  dots->UpdateCurrentDot(7);
  EXPECT_EQ(dots->currentIndex, 7);
  // Index 7 has no dot to fade out. Dot 4 was let go by the move to 7, so it must be inactive by
  // the end of this wait.
  dots->UpdateCurrentDot(0);
  Seconds(0.4f);
  EXPECT_TRUE(Near(dots->dots[0]->outerPart->color, kActive));
  EXPECT_TRUE(Near(dots->dots[4]->outerPart->color, kInactive));

  dots->Init(0, 3);
  // A frame passes before the children are counted, so that the five dots of the first Init are
  // gone: 3 new dots and the template make 4.
  engine::Engine::StepFrame();
  EXPECT_EQ(dots->dots.size(), 3u) << "the old row is gone";
  EXPECT_EQ(row->childCount(), 4) << "three dots and the hidden template";
  // A dot its carousel destroyed is passed over.
  engine::Destroy(dots->dots[1]->gameObject());
  engine::Engine::StepFrame();
  dots->UpdateCurrentDot(1);
  // The current index 1 now points at a destroyed dot, so this move has nothing to fade out and
  // must still light dot 2.
  dots->UpdateCurrentDot(2);
  Seconds(0.4f);
  EXPECT_TRUE(Near(dots->dots[2]->outerPart->color, kActive));
  dots->Clear();
  EXPECT_TRUE(dots->dots.empty());
  EXPECT_EQ(dots->currentIndex, 0);
}

TEST_F(PagingTest, PaginationDotsWithARimColourTheInnerPart) {
  auto* row = Child("row", {200, 20});
  auto* dots = row->gameObject().AddComponent<PaginationDots>();
  dots->activeColor = kActive;
  dots->inactiveColor = kInactive;
  dots->rimColor = kRim;
  dots->useRim = true;
  dots->invertRimColor = true;
  dots->root = row;
  dots->dotTemplate = PaginationDotTemplate::Build(*row);
  dots->Init(0, 2);
  // With a rim, the outer part starts in the rim colour and the inner part carries the active or
  // inactive colour. The inverting does not show yet, although the flag is already set.
  EXPECT_TRUE(Near(dots->dots[1]->outerPart->color, kRim));
  EXPECT_TRUE(dots->dots[1]->innerPart->gameObject().activeSelf());
  EXPECT_TRUE(Near(dots->dots[1]->innerPart->color, kInactive));
  EXPECT_TRUE(Near(dots->dots[0]->innerPart->color, kActive));
  // After a move the two parts of a dot end in opposite colours: dot 0 becomes inactive inside and
  // active outside, dot 1 the reverse.
  dots->UpdateCurrentDot(1);
  Seconds(0.4f);
  EXPECT_TRUE(Near(dots->dots[0]->innerPart->color, kInactive));
  EXPECT_TRUE(Near(dots->dots[0]->outerPart->color, kActive)) << "the rim inverts";
  EXPECT_TRUE(Near(dots->dots[1]->innerPart->color, kActive));
  EXPECT_TRUE(Near(dots->dots[1]->outerPart->color, kInactive));
}

TEST_F(PagingTest, ScrollDotsFollowTheViewAndTweenTheirDots) {
  auto* pages = MakePages(3);
  auto* row = Child("dots", {100, 20});
  auto* dots = row->gameObject().AddComponent<ScrollDots>();
  dots->dotTemplate = ScrollDot::Build(*row);
  dots->SetDotCount(3);
  ASSERT_EQ(dots->scrollDots.size(), 3u);
  // Object names count from 1 while the list counts from 0.
  EXPECT_EQ(dots->scrollDots[2]->gameObject().name, "Dot 3");
  dots->scrollSnap = pages;
  engine::Engine::StepFrame();
  EXPECT_EQ(dots->activeDotIndex, 0);
  ScrollDot* first = dots->scrollDots[0].Get();
  Seconds(0.1f);
  // The tolerance of 0.09 equals 0.018 s of the 0.2 s tween, which leaves room for where the
  // frames fall.
  EXPECT_NEAR(first->currentTween, 0.5f, 0.09f) << "half way through its 0.2 s";
  EXPECT_NEAR(first->dot->transform().localScale().x, first->currentTween, 1e-6f);
  // Now 0.25 s have passed, more than the tween lasts, so the value has to stop at 1 and not run
  // beyond it.
  Seconds(0.15f);
  EXPECT_EQ(first->currentTween, 1.0f) << "lands exactly";

  pages->GoToScreen(2);
  Seconds(0.3f);
  EXPECT_EQ(dots->activeDotIndex, 2);
  EXPECT_EQ(first->currentTween, 0.0f);
  EXPECT_FALSE(first->dot->activeSelf()) << "hidden at 0";

  // Outside the row: the active dot is still let go.
  dots->scrollSnap = nullptr;
  dots->SetDot(5);
  EXPECT_EQ(dots->scrollDots[2]->tweenTarget, 0.0f);
  // Shrinking the row removes the surplus dots; the count of children is read a frame later, when
  // they have left the row.
  dots->SetDotCount(1);
  engine::Engine::StepFrame();
  EXPECT_EQ(dots->scrollDots.size(), 1u);
  EXPECT_EQ(row->childCount(), 2) << "the template and one dot";
}

TEST_F(PagingTest, TimedAutoScrollVisitsPagesByItsLoopStyle) {
  struct Case {
    LoopStyle style;
    int pages;
    std::vector<int> visits;
  };
  // Bounce turns round at both ends without showing an end page twice: 1, 2, 3, 2, 1, 0, 1. Rewind
  // goes from the last page straight to 0. A single page has nowhere to go and stays at 0.
  const Case cases[] = {
      {LoopStyle::Bounce, 4, {1, 2, 3, 2, 1, 0, 1}},
      {LoopStyle::Rewind, 3, {1, 2, 0, 1}},
      {LoopStyle::Bounce, 1, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    auto* pages = MakePages(c.pages);
    auto* auto_ = pages->gameObject().AddComponent<TimedAutoScroll>();
    auto_->scrollSnap = pages;
    auto_->loopStyle = c.style;
    engine::Engine::StepFrame();
    std::vector<int> seen;
    for (size_t i = 0; i < c.visits.size(); ++i) {
      // Each turn is due after 4 s: at 3.9 s the page must be the previous one, and 0.1 s later
      // the next. The waits run on from turn to turn, so drift in the timer would add up and show.
      Seconds(3.9f);
      EXPECT_EQ(pages->currentPage(), i ? seen.back() : 0) << "not yet";
      Seconds(0.1f);
      seen.push_back(pages->currentPage());
    }
    EXPECT_EQ(seen, c.visits);
    // Each case gets its own view and timer, so the old pair is removed before the next is built.
    engine::Destroy(pages->gameObject());
  }
}

TEST_F(PagingTest, ContinuousAutoScrollTurnsEndlesslyAndDrivesTheDots) {
  auto* pages = MakePages(3);
  auto* row = Child("dots", {100, 20});
  auto* dots = row->gameObject().AddComponent<ScrollDots>();
  dots->dotTemplate = ScrollDot::Build(*row);
  dots->SetDotCount(3);
  dots->scrollSnap = pages;
  auto* turn = pages->gameObject().AddComponent<TimedAutoScroll>();
  turn->scrollSnap = pages;
  turn->scrollDots = dots;
  engine::Engine::StepFrame();
  std::vector<std::string> shown;
  std::vector<int> dotsSeen;
  engine::Transform& content = pages->scroll->content->transform();
  for (int i = 0; i < 5; ++i) {
    Seconds(4.0f);
    // The page is identified by the name of the child at the current index, because the index
    // alone stops telling pages apart. On the third turn the index is still 2, but the child there
    // is now "page 0". The dots must follow the page shown, hence 2 and then 0.
    shown.push_back(content.GetChild(pages->currentPage())->gameObject().name);
    dotsSeen.push_back(dots->activeDotIndex);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"page 1", "page 2", "page 0", "page 1", "page 2"}));
  EXPECT_EQ(dotsSeen, (std::vector<int>{1, 2, 0, 1, 2}));
  EXPECT_EQ(pages->currentPage(), 2) << "it stays on the last page, the pages turning under it";
  EXPECT_EQ(dots->scrollSnap, nullptr) << "the dots no longer follow the view";
}

namespace {

// Writes every callback into one list of strings, so a single comparison covers which calls came,
// how often and in what order.
struct Owner : ILoadMoreHelperDelegate {
  std::vector<std::string> calls;
  void OnLoadMoreHelperRefresh() override { calls.push_back("refresh"); }
  void OnLoadMoreHelperRefreshDraggedChanged(float a) override {
    char b[32];
    std::snprintf(b, sizeof b, "pull %.2f", a);
    calls.push_back(b);
  }
  void OnLoadMoreHelperLoadMore() override { calls.push_back("more"); }
};

}  // namespace

TEST_F(PagingTest, LoadMoreHelperReportsPullsRefreshesAndTheNearEnd) {
  // A 600 high list (y 60 to 660 on screen) whose rows end at 1,000.
  auto* view = Child("list", {400, 600});
  auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  auto* content = Child("Container", {0, 1000}, {0, 0}, scroll);
  // Hung from its top edge: a positive y scrolls towards the end, a negative y pulls the rows
  // beyond the start.
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  scroll->content = content;
  auto* helper = view->gameObject().AddComponent<LoadMoreHelper>();
  Owner owner;
  helper->target = &owner;
  engine::Engine::StepFrame();
  ASSERT_EQ(helper->container, content) << "found by its name";

  // Scrolling by code to 150 and 250: the end is near only past 200.
  content->SetAnchoredPosition({0, 150});
  // At y 0, 400 of the 1,000 lie below the 600 high view. At 150 there are 250 left and nothing is
  // reported; at 250 there are 150 left and more is asked for.
  helper->OnScrolled();
  EXPECT_TRUE(owner.calls.empty());
  content->SetAnchoredPosition({0, 250});
  helper->OnScrolled();
  helper->OnScrolled();
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"more", "more"})) << "every scroll while it holds";
  content->SetAnchoredPosition({0, 0});
  owner.calls.clear();

  struct Pull {
    const char* what;
    std::vector<float> offsets;
    std::vector<std::string> calls;
  };
  // A pull of 100 counts as full, so -50 reports 0.50. Going on to -150 reports nothing new, and
  // letting go then gives the refresh without a "pull 0.00". A pull taken back to 0 reports that
  // once, and letting go adds nothing.
  const Pull pulls[] = {
      {"half way, let go", {-50}, {"pull 0.50", "pull 0.00"}},
      {"all the way, let go", {-100, -150}, {"pull 1.00", "refresh"}},
      {"there and back", {-50, 0}, {"pull 0.50", "pull 0.00"}},
  };
  engine::PointerEventData e;
  for (const Pull& p : pulls) {
    SCOPED_TRACE(p.what);
    owner.calls.clear();
    helper->OnBeginDrag(e);
    for (float y : p.offsets) {
      content->SetAnchoredPosition({0, y});
      helper->OnScrolled();
    }
    // The drag ends while the content is still pulled out, as when a finger lifts. Only then does
    // the content return to 0, and that scroll must not add calls beyond those listed.
    helper->OnEndDrag(e);
    content->SetAnchoredPosition({0, 0});
    helper->OnScrolled();
    EXPECT_EQ(owner.calls, p.calls);
    EXPECT_FALSE(helper->isPullingForRefresh);
    EXPECT_EQ(helper->lastRefreshDragAmount, 0);
  }

  // Beyond the start without a drag (springing back) is no pull.
  owner.calls.clear();
  content->SetAnchoredPosition({0, -60});
  helper->OnScrolled();
  EXPECT_TRUE(owner.calls.empty());
}
