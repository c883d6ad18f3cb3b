// The hand-over between menus: requests merged before a transition starts, queued behind one
// that plays, the hook order, failing hooks, a menu still loading, and the tween descriptions.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "enginekit/scene/UIHelpers.h"
#include "ui/framework/MenuFixture.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/TweenTransitions.h"

namespace menutest {
namespace {

using Names = std::vector<std::string>;

// A separate type for a separate suite name; the set-up without animations comes from the base,
// and tests that need transitions lasting several frames register fading menus themselves.
class MenuTransitionTest : public MenuTest {};

TEST_F(MenuTransitionTest, TwoMenusOpenedInOneFramePlayOneTransitionToTheSecond) {
  A* a = Push<A>();
  HookLog().clear();
  int done = 0;
  // Both requests add to one counter, so the final 2 shows that merging keeps the first callback
  // as well as the second.
  B* b = Menu<B>::Open([&] { ++done; });
  MenuTransition* first = MenuTransition::instance();
  C* c = Menu<C>::Open([&] { ++done; });
  EXPECT_EQ(MenuTransition::instance(), first) << "merged, not queued";
  // A merged transition keeps the source of the first request and takes the target of the last: A
  // to B, then B to C, plays as A to C.
  EXPECT_EQ(first->from(), a);
  EXPECT_EQ(first->to(), c);
  EXPECT_TRUE(Settle());
  EXPECT_EQ(done, 2);
  EXPECT_EQ(HookLog(), (Names{"A.BeforeLeave", "A.OnLeave", "C.BeforeEnter", "C.OnEnter"}));
  // The merge skips B's hooks but not its place in the stack, so closing C would still lead back
  // to B.
  EXPECT_EQ(c->parent(), b);
  EXPECT_FALSE(b->gameObject().activeSelf()) << "never entered";
}

TEST_F(MenuTransitionTest, AMenuOpenedAndClosedInOneFrameIsDestroyedAndItsSourceEntersAgain) {
  A* a = Push<A>();
  HookLog().clear();
  engine::Handle<Menu<>> b(Menu<B>::Open());
  b->Close();
  // B never entered, so nothing has to play for it and it is destroyed within Close, before any
  // frame.
  EXPECT_FALSE(b.IsAlive());
  // The target falls back to A, which is the source too. The transition is still played, hence A
  // leaves and enters again in the log below.
  EXPECT_EQ(MenuTransition::instance()->to(), a);
  EXPECT_TRUE(Settle());
  EXPECT_EQ(HookLog(), (Names{"B.OnClose", "A.BeforeLeave", "A.OnLeave", "A.BeforeEnter", "A.OnEnter"}));
  EXPECT_EQ(Menu<>::current(), a);
  EXPECT_TRUE(a->gameObject().activeInHierarchy());
}

TEST_F(MenuTransitionTest, ClosingThePendingSourceMarksItToBeDestroyed) {
  Push<A>();
  engine::Handle<Menu<>> b(Push<B>());
  // Left unplayed on purpose: without a frame in between, the transition from B to C is still
  // pending when B is closed.
  Menu<C>::Open();
  // B is the pending transition's source; closing it there destroys it when it leaves.
  b->Close();
  EXPECT_TRUE(MenuTransition::instance()->destroyFrom());
  EXPECT_TRUE(Settle());
  EXPECT_FALSE(b.IsAlive());
}

TEST_F(MenuTransitionTest, RequestsWhileOneTransitionPlaysMergeIntoOnePendingOne) {
  // Registers the templates again with their animations, and has to come before Push, since menus
  // already made keep what they were built with.
  Register(true);  // fading menus: a transition takes frames
  A* a = Push<A>();
  int done = 0;
  B* b = Menu<B>::Open([&] { ++done; });
  // Three frames are about 0.05 s of a 0.3 s fade: enough for the transition to begin and far too
  // few for it to end.
  engine::Engine::StepFrames(3);  // now playing
  MenuTransition* playing = MenuTransition::instance();
  ASSERT_TRUE(playing->hasBegun());
  Menu<C>::Open([&] { ++done; });
  D* d = Menu<D>::Open([&] { ++done; });
  // While one transition plays, new requests gather in a single waiting one. B to C and then C to
  // D merge there into B to D by the same rule as before a start.
  MenuTransition* pending = playing->queuedTransition();
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->from(), b) << "the first request's source";
  EXPECT_EQ(pending->to(), d);
  EXPECT_EQ(pending->queuedTransition(), nullptr) << "never more than one pending";
  EXPECT_FALSE(pending->gameObject().activeSelf());
  EXPECT_TRUE(MenuTransition::isTransitioning());
  EXPECT_TRUE(Settle());
  EXPECT_EQ(done, 3);
  // C is in the stack although it was passed over, and its callback is among the three.
  EXPECT_EQ(StackNames(), (Names{"A", "B", "C", "D"}));
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_TRUE(d->gameObject().activeInHierarchy());
  EXPECT_EQ(MenuTransition::instance(), nullptr);
}

TEST_F(MenuTransitionTest, WithoutATargetTheCompletionRunsBeforeTheSourceLeaves) {
  A* a = Push<A>();
  HookLog().clear();
  // The callback writes to the hook log and not to a counter, so that its place between the hooks
  // can be compared.
  a->Close([] { HookLog().push_back("done"); });
  EXPECT_TRUE(Settle());
  EXPECT_EQ(HookLog(), (Names{"A.OnClose", "A.BeforeLeave", "done", "A.OnLeave"}));
}

TEST_F(MenuTransitionTest, AThrowingHookIsLoggedAndTheTransitionGoesOn) {
  A* a = Push<A>();
  // The hook logs its name and then throws, in the middle of the hand-over, when input is off and
  // the callback has not run. Both have to be put right in spite of the exception.
  a->throwInBeforeLeave = true;
  engine::LogCapture log;
  bool done = false;
  Menu<B>::Open([&] { done = true; });
  EXPECT_TRUE(Settle());
  EXPECT_TRUE(done);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "broken hook"));
  EXPECT_TRUE(EventSystemManager::instance()->gameObject().activeSelf()) << "input is back";
}

TEST_F(MenuTransitionTest, AMenuStillLoadingHoldsTheTransitionAndInputOff) {
  Push<A>();
  // Created first and opened later, so that the two fields are set before the transition looks at
  // them.
  B* b = Menu<B>::Create();
  b->useAnimator = true;  // the animator path waits for the loading
  b->doneLoading = false;
  Menu<B>::Open(b);
  // Half a second, far longer than an opening that waits for nothing needs here. Input stays off
  // all that time because the transition has not ended.
  engine::Engine::StepFrames(30);
  EXPECT_TRUE(MenuTransition::isTransitioning());
  EXPECT_FALSE(EventSystemManager::instance()->gameObject().activeSelf());
  b->doneLoading = true;
  EXPECT_TRUE(Settle());
  EXPECT_TRUE(EventSystemManager::instance()->gameObject().activeSelf());

  // A menu on tweens does not wait for it.
  Register(true);
  C* c = Menu<C>::Create();
  c->doneLoading = false;
  Menu<C>::Open(c);
  // C never reports that it is loaded, so settling within 60 frames shows that the tween path does
  // not ask.
  EXPECT_TRUE(Settle(60));
}

TEST_F(MenuTransitionTest, CloseImmediateLeavesWithinTheCallAndTheParentEntersLater) {
  Register(true);
  A* a = Push<A>();
  engine::Handle<Menu<>> b(Push<B>());
  HookLog().clear();
  // The current menu changes within the call, but B stays alive until its fade has ended; OnLeave
  // and A's entering hooks are therefore missing from the first log and present in the second.
  b->CloseImmediate();
  // A fading menu still plays its closing tweens: only the animator is held.
  EXPECT_EQ(HookLog(), (Names{"B.OnClose", "B.BeforeLeave"}));
  EXPECT_EQ(Menu<>::current(), a);
  EXPECT_TRUE(Settle());
  EXPECT_FALSE(b.IsAlive());
  EXPECT_EQ(HookLog(), (Names{"B.OnClose", "B.BeforeLeave", "B.OnLeave", "A.BeforeEnter", "A.OnEnter"}));
}

// A template whose animator lacks the states would otherwise hold input off for good.
TEST_F(MenuTransitionTest, AnAnimatorWithoutOpenAndCloseStatesIsWarnedAndNotWaitedFor) {
  A* a = Menu<A>::Create();
  a->useAnimator = true;
  auto* animator = a->gameObject().AddComponent<engine::Animator>();
  // A controller without states: the menu asks for the animator path, yet there is nothing for it
  // to play.
  animator->SetController(std::make_shared<engine::AnimatorController>());
  a->SetAnimator(animator);
  engine::LogCapture log;
  Menu<A>::Open(a);
  // The limit is the real check. Waiting for a state that never comes would use up the ten frames
  // and make Settle return false.
  EXPECT_TRUE(Settle(10));
  // Opening B makes A leave, which is what asks A's animator for its "Close" state.
  Menu<B>::Open();
  EXPECT_TRUE(Settle(10));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "has no animator state \"Open\""));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "has no animator state \"Close\""));
  EXPECT_FALSE(a->gameObject().activeSelf());
}

// ---------------------------------------------------------------- tween descriptions

class Owner : public engine::Component, public TweenTransitionOwner {
 public:
  // One list for both notices, so that their order can be read as well as their number.
  std::vector<std::string> heard;
  void OnTransitionEnded() override { heard.push_back("ended"); }
  void OnCloseTransitionStarted() override { heard.push_back("closing"); }
};

TEST_F(MenuTransitionTest, EachTransitionTypeMovesBetweenItsRestAndItsPlace) {
  using T = TweenTransitions::TransitionType;
  // Each row names the place a panel comes from and goes back to. A slide changes just the
  // position, Center just the scale and Fade just the alpha; the other two values stay at rest.
  struct Case {
    T type;
    engine::Vector2 offScreen;  // slides
    float offScale;             // Center
    float offAlpha;             // Fade
  } cases[] = {
      {T::Top, {0, 2000}, 1, 1},   {T::Bottom, {0, -2000}, 1, 1}, {T::Left, {-2000, 0}, 1, 1},
      {T::Right, {2000, 0}, 1, 1}, {T::Center, {0, 0}, 0.3f, 1},  {T::Fade, {0, 0}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(TransitionTypeName(c.type));
    auto go = engine::CreateUIObject("Panel");
    auto* group = go->AddComponent<engine::CanvasGroup>();
    auto* owner = go->AddComponent<Owner>();
    TweenTransitions transitions;
    transitions.menu = engine::Handle<engine::Component>(owner);
    TweenTransitions::TransitionAnimation entry;
    entry.transitionType = c.type;
    entry.animationObject = engine::Handle<engine::RectTransform>(engine::AsRect(*go));
    entry.animationFadeObject = engine::Handle<engine::CanvasGroup>(group);
    transitions.animations.push_back(entry);
    int opened = 0, closed = 0;
    transitions.OnOpenComplete.AddListener([&] { ++opened; });
    transitions.OnClosedComplete.AddListener([&] { ++closed; });
    auto* rect = engine::AsRect(*go);
    // Checks all three properties whatever the type, so a slide that also touched alpha would
    // fail. For Top it expects (0, 2000), scale 1 and alpha 1 when off, and (0, 0), 1 and 1 when
    // on.
    auto expectAt = [&](bool off) {
      EXPECT_EQ(rect->anchoredPosition(), (off ? c.offScreen : engine::Vector2{0, 0}));
      EXPECT_FLOAT_EQ(rect->localScale().x, off ? c.offScale : 1.0f);
      EXPECT_FLOAT_EQ(group->alpha, off ? c.offAlpha : 1.0f);
    };
    engine::Sequence opening = transitions.OpenTweenAnimation();
    // No frame has run: building the sequence already moves the panel to its off place, otherwise
    // it would flash at rest for a frame.
    expectAt(true);
    // One frame more than the thirty that make up half a second, so that the end is passed in
    // spite of rounding.
    engine::Engine::StepFrames(31);  // 0.5 s
    EXPECT_FALSE(opening.IsActive());
    expectAt(false);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(owner->heard, (std::vector<std::string>{"ended"}));
    transitions.CloseTweenAnimation();
    // The owner hears of the closing at its start but of the opening at its end, so this is
    // checked before any frame.
    EXPECT_EQ(owner->heard.back(), "closing");
    engine::Engine::StepFrames(31);
    expectAt(true);
    EXPECT_EQ(closed, 1);
    engine::Destroy(go);
  }
}

TEST_F(MenuTransitionTest, ADescriptionTakesItsDelaysCurveEasesAndUnscaledTime) {
  auto go = engine::CreateUIObject("Panel");
  auto* group = go->AddComponent<engine::CanvasGroup>();
  TweenTransitions transitions;
  TweenTransitions::TransitionAnimation entry;
  entry.transitionType = TweenTransitions::TransitionType::Fade;
  entry.animationFadeObject = engine::Handle<engine::CanvasGroup>(group);
  entry.openDelay = 0.25f;
  entry.openEaseType = engine::Ease::Custom;
  // The middle key is 0.9 and not 0.5, so the value half way tells this curve from a straight
  // line.
  entry.openSettingsCurve = engine::AnimationCurve::Linear({{0.0f, 0.0f}, {0.5f, 0.9f}, {1.0f, 1.0f}});
  transitions.animations.push_back(entry);
  transitions.unscaledTime = true;
  engine::Time::SetTimeScale(0);  // a popup over a paused race
  transitions.OpenTweenAnimation();
  // Fifteen frames are 0.25 s, exactly the delay, so the fade has not moved. Fifteen more are half
  // of its 0.5 s, where the curve gives 0.9. With the time scale at 0, both depend on unscaled
  // time.
  engine::Engine::StepFrames(15);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f) << "still in its delay";
  engine::Engine::StepFrames(15);
  EXPECT_NEAR(group->alpha, 0.9f, 1e-4f) << "half way on the curve";
  EXPECT_EQ(transitions.animations[0].animationName(), "Animation Fade");

  // The cast compiles for any number, so the check happens when the tween is built. Called
  // directly, the description lets the exception out to the caller.
  transitions.animations[0].transitionType = static_cast<TweenTransitions::TransitionType>(6);
  EXPECT_THROW(transitions.OpenTweenAnimation(), std::out_of_range);
}

TEST_F(MenuTransitionTest, ABadTransitionTypeInAMenuIsLoggedAndTheTransitionEnds) {
  A* a = Menu<A>::Create();
  TweenTransitions::TransitionAnimation entry;
  entry.transitionType = static_cast<TweenTransitions::TransitionType>(9);
  // The registered template has no animations, so this bad entry is the single one. Inside a menu
  // the exception is caught and logged, and the menu still ends up open with the transition over.
  a->transitions.animations.push_back(entry);
  engine::LogCapture log;
  Menu<A>::Open(a);
  EXPECT_TRUE(Settle(10));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "could not be built"));
  EXPECT_TRUE(a->gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace menutest
