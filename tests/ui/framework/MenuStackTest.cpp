// The menu stack: the collapse and duplicate rules when a menu opens, closing, stashing around a
// race and unstashing, the close button's rules, a missing template, the top without a recorded
// one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Scene.h"
#include "platform/activity/HostActivity.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/MenuFixture.h"

namespace menutest {
namespace {

using Names = std::vector<std::string>;

// Adds nothing to the fixture: a type of its own gives these tests their own suite name, and the
// framework builds a fresh object of it for each test.
class MenuStackTest : public MenuTest {};

// Stack A, B, C; C collapses the stack below it when it opens a menu it does not list.
TEST_F(MenuStackTest, OpeningFromACollapsingMenuReplacesItsChainOfAllowedChildren) {
  // The three lists go to A, B and C as the children they allow, and `after` is the stack from the
  // bottom up. In the first row C does not list D, so C goes; B lists C, so B goes with it; A does
  // not list B, so the walk stops there and D lands on A. In the second row B does not list C, so
  // C alone is replaced. In the last row C lists D and nothing collapses.
  struct Case {
    const char* name;
    Names aAllows, bAllows, cAllows;
    Names after;
    bool bGone, cGone;
  } cases[] = {
      {"B lists C, A does not list B", {}, {"C"}, {}, {"A", "D"}, true, true},
      {"B does not list C", {}, {}, {}, {"A", "B", "D"}, false, true},
      {"the whole chain listed: the bottom menu stays", {"B"}, {"C"}, {}, {"A", "D"}, true, true},
      {"a listed child is pushed", {}, {"C"}, {"D"}, {"A", "B", "C", "D"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already run SetUp once before the body. Running it again gives each row an
    // empty stack and log, so both SetUp and TearDown must bear being repeated.
    SetUp();
    // Handles and not raw pointers, because opening D may destroy B and C, and a handle can still
    // be asked whether its object lives. Push goes through OpenImmediate, so the stack rules under
    // test do not touch the stack while it is built.
    engine::Handle<Menu<>> a(Push<A>()), b(Push<B>()), cm(Push<C>());
    a->SetAllowChildrenOfTypes(c.aAllows);
    b->SetAllowChildrenOfTypes(c.bAllows);
    cm->SetAllowChildrenOfTypes(c.cAllows);
    // Set on C alone, since the rule is read from the menu that is on top when D opens. The lists
    // must also be in place before that call.
    cm->SetWillCollapseParentsInStack(true);
    D* d = Menu<D>::Open();
    // Checked before Settle: the stack is rearranged, and the dropped menus are gone, within the
    // call to Open and not when the transition ends.
    EXPECT_EQ(StackNames(), c.after);
    EXPECT_EQ(b.IsAlive(), !c.bGone);
    EXPECT_EQ(cm.IsAlive(), !c.cGone);
    EXPECT_TRUE(a.IsAlive());
    EXPECT_TRUE(Settle());
    EXPECT_TRUE(d->gameObject().activeInHierarchy());
    TearDown();
  }
}

// Stack A, B, C; a new B opens on top.
TEST_F(MenuStackTest, OpeningATypeAlreadyInTheStackDropsTheOlderOneAndItsAllowedChildren) {
  // The stack is A, B, C before the second B opens. When the older B lists C, both go and A, B
  // remains. When it does not, only the older B is taken out and C now sits directly on A, giving
  // A, C, B. OpenImmediate skips the rule, so the third row ends with two menus of one type.
  struct Case {
    const char* name;
    Names bAllows;
    bool immediate;
    Names after;
    bool cGone;
  } cases[] = {
      {"B lists C", {"C"}, false, {"A", "B"}, true},
      {"B does not list C", {}, false, {"A", "C", "B"}, false},
      {"opened at once: no rule applies", {"C"}, true, {"A", "B", "C", "B"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    engine::Handle<Menu<>> a(Push<A>()), b(Push<B>()), cm(Push<C>());
    b->SetAllowChildrenOfTypes(c.bAllows);
    // The two calls differ just in whether the duplicate rule is applied, so the third row shows
    // that the rule belongs to Open and not to the stack itself.
    B* second = c.immediate ? Menu<B>::OpenImmediate() : Menu<B>::Open();
    EXPECT_EQ(StackNames(), c.after);
    // The flag doubles as the expected answer: the older B lives on exactly in the row that was
    // opened at once.
    EXPECT_EQ(b.IsAlive(), c.immediate) << "the older B";
    EXPECT_EQ(cm.IsAlive(), !c.cGone);
    EXPECT_TRUE(Settle());
    // Compared by pointer, since in the third row two menus answer to the name B and the names
    // could not tell which one is on top.
    EXPECT_EQ(Menu<>::current(), second);
    TearDown();
  }
}

// B sits in the middle of A, B, C when it closes, so the current menu has to become B's parent and
// not the menu that was on top.
TEST_F(MenuStackTest, ClosingAMenuBelowTheTopReturnsToItsParentAndLeavesTheMenusAbove) {
  A* a = Push<A>();
  engine::Handle<Menu<>> b(Push<B>()), c(Push<C>());
  // A stays a raw pointer because it outlives the test's steps; B is destroyed by this call's
  // transition, so it is held by a handle.
  b->Close();
  EXPECT_EQ(Menu<>::current(), a) << "current at once";
  EXPECT_TRUE(Settle());
  EXPECT_FALSE(b.IsAlive());
  EXPECT_TRUE(c.IsAlive()) << "menus above the closed one stay";
  EXPECT_TRUE(a->gameObject().activeInHierarchy());
}

// The two ways to empty the stack differ in timing and hooks: CloseAll clears the recorded top at
// once and the objects are gone after settling, while DestroyAll is checked with no frame in
// between.
TEST_F(MenuStackTest, CloseAllEmptiesTheStackAndDestroyAllLeavesNoMenu) {
  Push<A>();
  Push<B>();
  Push<C>();
  Menu<>::CloseAll();
  EXPECT_EQ(Menu<>::recordedCurrent(), nullptr);
  EXPECT_TRUE(Settle());
  EXPECT_EQ(engine::FindObjectOfType<Menu<>>(true), nullptr);

  Push<A>();
  Push<B>();
  // The pushes above have written their own hooks, so the log is emptied here to leave just what
  // DestroyAll might add.
  HookLog().clear();
  Menu<>::DestroyAll();
  EXPECT_EQ(Menu<>::current(), nullptr);
  EXPECT_EQ(engine::FindObjectOfType<Menu<>>(true), nullptr);
  EXPECT_TRUE(HookLog().empty()) << "no hook runs";
}

TEST_F(MenuStackTest, StashingMovesTheStackAsideAndUnstashingReturnsToItsTop) {
  Push<A>();
  B* b = Push<B>();
  HookLog().clear();
  int stashed = 0;
  Menu<>::Stash([&] { ++stashed; });
  // The hook runs from the top of the stack down, B before A, and within the call to Stash.
  EXPECT_EQ(HookLog(), (Names{"B.OnStash", "A.OnStash"}));
  // An assertion that ends the test, because the lines after it make sense only with the
  // placeholder on top.
  ASSERT_TRUE(Menu<>::current()->isMenuStash());
  EXPECT_FALSE(Menu<>::current()->showTopbar());
  EXPECT_TRUE(Settle());
  EXPECT_EQ(stashed, 1);
  EXPECT_FALSE(MenuCanvas::instance()->gameObject().activeSelf()) << "the canvas goes with the stack";
  // The placeholder is an ordinary entry above the stashed menus: they keep their order and stay
  // reachable below it, which is what lets Unstash find its way back.
  EXPECT_EQ(StackNames(), (Names{"A", "B", "MenuStash"}));

  int back = 0;
  // The canvas and the current menu are restored within the call, before any frame is stepped; the
  // callback is checked once the transition has settled.
  Menu<>::Unstash([&] { ++back; });
  EXPECT_TRUE(MenuCanvas::instance()->gameObject().activeSelf());
  EXPECT_EQ(Menu<>::current(), b);
  EXPECT_TRUE(Settle());
  EXPECT_EQ(back, 1);
  EXPECT_TRUE(b->gameObject().activeInHierarchy());
  // The placeholder lasts for one stash: its object must be gone, or the next Stash would find the
  // stack already stashed.
  EXPECT_EQ(engine::GameObject::Find("MenuStash"), nullptr);
  EXPECT_EQ(StackNames(), (Names{"A", "B"}));
}

// A screen opened over the placeholder during the race (the end-of-race screen): it leaves
// within the call, and the placeholder's closing waits behind that transition.
TEST_F(MenuStackTest, UnstashClosesTheMenusAboveThePlaceholderFirst) {
  Push<A>();
  B* b = Push<B>();
  Menu<>::Stash();
  EXPECT_TRUE(Settle());
  // Push settles C's own opening, so the log cleared on the next line holds nothing but what
  // Unstash causes.
  engine::Handle<Menu<>> c(Push<C>());
  HookLog().clear();
  int back = 0;
  Menu<>::Unstash([&] { ++back; });
  // No frame has been stepped yet, so these three hooks can only have run inside Unstash. C is
  // destroyed there too, as the next check shows.
  EXPECT_EQ(HookLog(), (Names{"C.OnClose", "C.BeforeLeave", "C.OnLeave"})) << "C leaves within the call";
  EXPECT_FALSE(c.IsAlive());
  ASSERT_NE(MenuTransition::instance(), nullptr);
  // Two closings are under way in one call: C's holds the playing place and the placeholder's is
  // queued behind it. The callback belongs to the second, so the count is still 0 here and becomes
  // 1 after settling.
  EXPECT_NE(MenuTransition::instance()->queuedTransition(), nullptr) << "the placeholder's closing waits";
  EXPECT_EQ(back, 0);
  EXPECT_TRUE(Settle());
  EXPECT_EQ(back, 1);
  EXPECT_EQ(Menu<>::current(), b);
  EXPECT_EQ(HookLog().back(), "B.OnEnter");
  EXPECT_EQ(StackNames(), (Names{"A", "B"}));
}

// Nothing is pushed, so there is neither a placeholder nor a menu to return to. The callback must
// still run, or a caller waiting for it would hang.
TEST_F(MenuStackTest, UnstashWithoutAPlaceholderOpensTheMainMenu) {
  bool done = false;
  Menu<>::Unstash([&] { done = true; });
  EXPECT_NE(dynamic_cast<MainMenu*>(Menu<>::current()), nullptr);
  EXPECT_TRUE(Settle());
  EXPECT_TRUE(done);
}

TEST_F(MenuStackTest, StashingAnEmptyOrStashedStackWarnsAndRunsNothing) {
  // Shared by both refused calls and read at the end, after settling, so a callback that ran late
  // would be noticed as well.
  int runs = 0;
  {
    engine::LogCapture log;
    Menu<>::Stash([&] { ++runs; });
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Attempted to stash an empty menu stack"));
  }
  Push<A>();
  // Stashed without a callback, which keeps the counter for the refused calls, and not settled:
  // the second Stash is refused because the placeholder is already on the stack, even though no
  // frame has passed.
  Menu<>::Stash();
  {
    engine::LogCapture log;
    Menu<>::Stash([&] { ++runs; });
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Attempted to stash an already stashed menu stack"));
  }
  EXPECT_TRUE(Settle());
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(StackNames(), (Names{"A", "MenuStash"}));
}

TEST_F(MenuStackTest, AMissingTemplateMakesNoMenuAndLeavesTheStack) {
  A* a = Push<A>();
  // Taken away after A is open, so the failure meets a stack worth keeping. SetUp registers B
  // again for the next test.
  engine::Resources::Unregister(UIResources::MenuPath("B"));
  engine::LogCapture log;
  // The result is null and nothing else changes: A is still current and no transition has begun,
  // so a caller has to check the pointer but has nothing to undo.
  EXPECT_EQ(Menu<B>::Open(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Unable to load menu B prefab"));
  EXPECT_EQ(Menu<>::current(), a);
  EXPECT_FALSE(MenuTransition::isTransitioning());
}

// Its own ancestor, the menu would make the stack a loop (and the duplicate walk endless).
TEST_F(MenuStackTest, AMenuAlreadyInTheStackIsNotOpenedAgain) {
  A* a = Push<A>();
  B* b = Push<B>();
  // The casts give the list one element type, since A* and B* differ. Both positions are tried: A
  // is an ancestor of the top and B is the top itself.
  for (Menu<>* again : {static_cast<Menu<>*>(a), static_cast<Menu<>*>(b)}) {
    engine::LogCapture log;
    // The menu is handed back as if it had been opened, unlike the null for a missing template;
    // the warning is what tells the refusal apart.
    EXPECT_EQ(Menu<>::OpenMenu(again, {}), again);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "is already in the stack"));
    EXPECT_EQ(StackNames(), (Names{"A", "B"}));
    EXPECT_FALSE(MenuTransition::isTransitioning());
  }
}

// The close button (and the back key in menus).
TEST_F(MenuStackTest, TheCloseButtonClosesAMenuOrSendsTheGameToTheBackground) {
  // `withParent` puts B on A, which is the case where a close has somewhere to go. With a single
  // menu the type decides: the main menu ignores the button, and another type asks the platform to
  // move the task. The last row counts one call as well, because a failing call is still counted.
  struct Case {
    const char* name;
    bool mainMenuAtBottom;
    bool withParent;
    bool platformThrows;
    int moveTaskCalls;
    bool closes;
  } cases[] = {
      {"the main menu does nothing", true, false, false, 0, false},
      {"a child closes", false, true, false, 0, true},
      {"the bottom menu of another type moves the task", false, false, false, 1, false},
      {"a throwing platform call is logged, the menu stays", false, false, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    PlainTopBar::instance()->SetActive(false);  // no top bar to close through
    // The cast gives both arms of the conditional a common type; MainMenu* and A* have none of
    // their own.
    Menu<>* bottom = c.mainMenuAtBottom ? static_cast<Menu<>*>(Push<MainMenu>()) : Push<A>();
    Menu<>* top = c.withParent ? Push<B>() : bottom;
    platform::HostActivity::SetMoveTaskToBackFails(c.platformThrows);
    // The counter is static, so the row compares the difference and does not depend on what
    // earlier rows or tests have added.
    const int calls = platform::HostActivity::moveTaskToBackCalls();
    engine::LogCapture log;
    MenuCanvas::instance()->OnClickClose();
    // Switched off right after the click, before any check, so that the failure cannot reach the
    // next row.
    platform::HostActivity::SetMoveTaskToBackFails(false);
    EXPECT_EQ(platform::HostActivity::moveTaskToBackCalls() - calls, c.moveTaskCalls);
    EXPECT_EQ(Menu<>::current(), c.closes ? bottom : top);
    // Tested both ways: the error must be logged when the call throws and must be absent in the
    // other three rows.
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "moveTaskToBack failed"), c.platformThrows);
    EXPECT_TRUE(Settle());
    EXPECT_TRUE(Menu<>::current()->gameObject().activeInHierarchy());
    TearDown();
  }
}

// Answers yes for as long as it exists, so the test lifts the block by destroying its object and
// not by a flag.
class Blocker : public engine::Component, public MenuCloseBlocker {
 public:
  bool blocksMenuClose() const override { return true; }
};

TEST_F(MenuStackTest, TheCloseButtonDoesNothingUnderABlockingScreenOrThroughTheStash) {
  Push<A>();
  B* b = Push<B>();
  auto blocker = engine::GameObject::Create("LoadingScreen");
  blocker->AddComponent<Blocker>();
  MenuCanvas* canvas = MenuCanvas::instance();
  // The counter is read before the click and compared after it; an equal value proves that looking
  // for blockers did not search the scene.
  uint64_t walks = engine::Scene::walkCount();
  canvas->OnClickClose();
  EXPECT_EQ(Menu<>::current(), b);
  EXPECT_EQ(engine::Scene::walkCount(), walks) << "the back key's path walks no scene";
  engine::Destroy(blocker);
  // Lets the destruction take effect, so that the blocker no longer answers when the button is
  // pressed again.
  engine::Engine::StepFrame();

  // The top bar's back button closes the current menu when it is shown and works.
  PlainTopBar::instance()->SetActive(true);
  // Read afresh, since the frame and the lookups since the first reading may have walked the scene
  // themselves.
  walks = engine::Scene::walkCount();
  canvas->OnClickClose();
  // The click can reach the close by two ways, the top bar and the canvas. Had both acted, A would
  // have been closed after B.
  EXPECT_EQ(Menu<>::current()->menuName(), "A") << "closed through the top bar, not twice";
  EXPECT_EQ(engine::Scene::walkCount(), walks);
}

// Without a recorded top (nothing opened through the stack), a transition under way answers for
// the top when its source is the first active menu; the menus' own list decides, not the scene.
TEST_F(MenuStackTest, WithoutARecordedTopTheTransitionFromTheFirstActiveMenuIsTheTop) {
  // The transition answers for the top when its source equals the first active menu, and "none"
  // counts as a value. Row one: the source A is the first active one, so B is the answer. Row two:
  // C comes first, so there is no match. Row three: the source is A but no menu is active. Row
  // four: both are none, which matches. Row five: no source, yet C is active.
  struct Case {
    const char* name;
    bool earlierActiveMenu, sourceActive, fromNoMenu;
    bool answersTarget;
  } cases[] = {
      {"the source is the only active menu", false, true, false, true},
      {"an earlier active menu is not the source", true, true, false, false},
      {"the source is inactive, no menu active", false, false, false, false},
      {"from no menu while none is active", false, false, true, true},
      {"from no menu while one is active", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Created before A so that it stands ahead of A in the menus' list; made afterwards, it would
    // not test the order.
    if (c.earlierActiveMenu) Menu<C>::Create()->gameObject().SetActive(true);
    A* a = Menu<A>::Create();
    a->gameObject().SetActive(c.sourceActive);
    // Create makes the menu without putting it on the stack, which keeps the recorded top null as
    // the next line requires.
    B* b = Menu<B>::Create();
    ASSERT_EQ(Menu<>::recordedCurrent(), nullptr);
    MenuTransition::Begin(c.fromNoMenu ? nullptr : a, b, {}, false);
    const uint64_t walks = engine::Scene::walkCount();
    EXPECT_EQ(Menu<>::current(), c.answersTarget ? static_cast<Menu<>*>(b) : nullptr);
    EXPECT_EQ(engine::Scene::walkCount(), walks) << "asked every frame, it must not walk the scene";
    TearDown();
  }
}

TEST_F(MenuStackTest, TheTopBarFollowsTheMenus) {
  PlainTopBar* bar = PlainTopBar::instance();
  bar->SetActive(true);
  Push<MainMenu>();
  EXPECT_FALSE(bar->backButtonEnabled()) << "the main menu has no way back";
  EXPECT_TRUE(bar->isShown());
  // A starting count, because pushing the main menu may already have told the bar to show itself.
  const int shows = bar->shows;
  Menu<menutest::CareerMenu>::Open();
  EXPECT_TRUE(Settle());
  EXPECT_TRUE(bar->backButtonEnabled());
  EXPECT_GT(bar->shows, shows) << "told to show itself for the menu that wants it";
  // Siblings are drawn in order, so the last index is in front: with three children the bar must
  // be at index 2. A menu added later would cover it if it were not moved again.
  EXPECT_EQ(bar->transform().GetSiblingIndex(), static_cast<int>(bar->transform().parent()->childCount()) - 1)
      << "drawn above the menus";
  bar->OnClickCloseSafe();
  EXPECT_NE(dynamic_cast<MainMenu*>(Menu<>::current()), nullptr);
}

}  // namespace
}  // namespace menutest
