// Tweens from templates (one, and sequences of tweens and callbacks) and the widgets that
// animate by themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/widgets/AnimatedWidgets.h"
#include "ui/widgets/UITweening.h"
#include "ui/widgets/WidgetTest.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Times are exact here because Seconds() steps whole frames: a quarter of a second is 15 of them.
// The tests read positions and scales midway, where a wrong start, order or direction shows, and
// not only at the end.
class TweenedWidgetsTest : public WidgetTest {
 protected:
  // No ease is set, so the tween is linear and a position read midway is simply the elapsed share
  // of the distance. By default it is appended, so it follows what is already in the sequence.
  TweenContainer Move(engine::RectTransform* rt, Vector3 from, Vector3 to, float seconds,
                      SequenceAddType add = SequenceAddType::Append) {
    TweenContainer c;
    c.objectToAnimate = &rt->gameObject();
    c.animationType = UIAnimationType::Move;
    c.sequenceAddType = add;
    c.duration = seconds;
    c.startPositionOffset = true;
    c.from = from;
    c.to = to;
    return c;
  }
  static float X(engine::RectTransform* rt) { return rt->anchoredPosition().x; }
};

TEST_F(TweenedWidgetsTest, AJoinedTweenPlaysWithThePreviousAndTheNextAfterBoth) {
  auto* a = Child("A", {10, 10});
  auto* b = Child("B", {10, 10});
  auto* c = Child("C", {10, 10});
  auto* host = Child("Seq", {10, 10});
  auto* seq = host->gameObject().AddComponent<UITweeningSeq>();
  // A and B share 0 to 0.5 s because B is joined; C is appended and runs from 0.5 to 1 s. At 0.25
  // s that gives 50, 25 and 0, at 0.75 s C is halfway at 40, and only at 1 s is the whole
  // complete.
  seq->tweenContainers.push_back(Move(a, {0, 0}, {100, 0}, 0.5f));
  seq->tweenContainers.push_back(Move(b, {0, 0}, {50, 0}, 0.5f, SequenceAddType::Join));
  seq->tweenContainers.push_back(Move(c, {0, 0}, {0, 80}, 0.5f, SequenceAddType::Append));
  int done = 0;
  seq->onComplete.AddListener([&] { ++done; });
  seq->StartSequence();
  Seconds(0.25f);
  EXPECT_NEAR(X(a), 50, 1e-3f);
  EXPECT_NEAR(X(b), 25, 1e-3f);
  EXPECT_NEAR(c->anchoredPosition().y, 0, 1e-3f);
  Seconds(0.5f);
  EXPECT_NEAR(X(b), 50, 1e-3f);
  EXPECT_NEAR(c->anchoredPosition().y, 40, 1e-3f);
  EXPECT_EQ(done, 0);
  Seconds(0.25f);
  EXPECT_NEAR(c->anchoredPosition().y, 80, 1e-3f);
  EXPECT_EQ(done, 1);
}

// Inversion exchanges from and to in the containers themselves, so it stays for later builds.
TEST_F(TweenedWidgetsTest, InversionStaysInTheContainers) {
  struct Case {
    bool first, second;
    float end1, end2;
  };
  // Traced from 0 to 100: inverting once makes it 100 to 0, so it ends at 0. Inverting again
  // exchanges the ends back and it ends at 100, while a second start without inversion stays at 0.
  const Case cases[] = {{true, true, 0, 100}, {true, false, 0, 0}, {false, false, 100, 100}, {false, true, 100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + std::to_string(c.second));
    auto* a = Child("A", {10, 10});
    auto* seq = a->gameObject().AddComponent<UITweeningSeq>();
    seq->tweenContainers.push_back(Move(a, {0, 0}, {100, 0}, 0.5f));
    seq->StartSequence(c.first);
    Seconds(0.1f);
    // 0.1 s of 0.5 s is a fifth of the way: 20 from the start, or 80 when it runs back from 100.
    EXPECT_NEAR(X(a), c.first ? 80 : 20, 1e-3f);
    Seconds(0.5f);
    EXPECT_NEAR(X(a), c.end1, 1e-3f);
    seq->StartSequence(c.second);
    Seconds(0.6f);
    EXPECT_NEAR(X(a), c.end2, 1e-3f);
    // Each case needs new containers, since an exchange made in one would carry over into the
    // next.
    engine::Destroy(&a->gameObject());
  }
}

TEST_F(TweenedWidgetsTest, StartingAgainOrKillingStopsTheRunningSequenceWithoutCompleting) {
  auto* a = Child("A", {10, 10});
  auto* seq = a->gameObject().AddComponent<UITweeningSeq>();
  seq->tweenContainers.push_back(Move(a, {0, 0}, {100, 0}, 0.5f));
  int done = 0;
  seq->onComplete.AddListener([&] { ++done; });
  seq->StartSequence();
  Seconds(0.25f);
  // Starting again halfway drops the running sequence, which must not count as completed.
  seq->StartSequence();
  EXPECT_EQ(done, 0);
  Seconds(0.25f);
  // 0.25 s into the new run. Had the old one gone on, A would be at 100 by now.
  EXPECT_NEAR(X(a), 50, 1e-3f) << "the new one started from the beginning";
  seq->KillSequence();
  Seconds(0.5f);
  // Killing leaves A where it was; it neither finishes the move nor goes back to the start.
  EXPECT_NEAR(X(a), 50, 1e-3f);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

// A callback container first in the list stays a callback (at its time); the tween appended
// after it follows that time.
TEST_F(TweenedWidgetsTest, CallbacksFireAtTheirTimeEvenFirstInTheList) {
  auto* a = Child("A", {10, 10});
  auto* seq = a->gameObject().AddComponent<UITweeningSeq>();
  TweenContainer call;
  call.sequenceAddType = SequenceAddType::InsertCallback;
  call.callbackTime = 0.25f;
  std::vector<int64_t> calls;
  // Keeps the frame number and not just a count, so that the moment of the call can be checked as
  // well.
  call.callback.AddListener([&] { calls.push_back(engine::Time::frameCount()); });
  seq->tweenContainers.push_back(std::move(call));
  seq->tweenContainers.push_back(Move(a, {0, 0}, {100, 0}, 0.5f));
  const int64_t f0 = engine::Time::frameCount();
  seq->StartSequence();
  // Only a tween's add type is rewritten when it comes first. Rewriting this one would turn the
  // callback into an ordinary entry.
  EXPECT_EQ(seq->tweenContainers[0].sequenceAddType, SequenceAddType::InsertCallback);
  Seconds(0.25f);
  // 0.25 s at 60 frames a second is 15 frames after the start.
  EXPECT_EQ(calls, std::vector<int64_t>{f0 + 15});
  EXPECT_NEAR(X(a), 0, 1e-3f);
  Seconds(0.25f);
  // The tween begins at the callback's 0.25 s, so 0.5 s after the start it is halfway.
  EXPECT_NEAR(X(a), 50, 1e-3f);
  Seconds(0.5f);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(seq->tweenContainers[0].name(), "Function Callback : Insert Time 0.25");
  EXPECT_EQ(seq->tweenContainers[1].name(), "A : Move : Linear");
  TweenContainer plain;
  plain.animationType = UIAnimationType::Fade;
  plain.easeType = engine::Ease::OutBack;
  // With no object to animate the name leaves that part out and begins with the type.
  EXPECT_EQ(plain.name(), "Fade : OutBack");
}

TEST_F(TweenedWidgetsTest, ALaterFirstEntryIsAppendedAndAPrependedOneGoesFirst) {
  auto* a = Child("A", {10, 10});
  auto* b = Child("B", {10, 10});
  auto* seq = a->gameObject().AddComponent<UITweeningSeq>();
  // Nothing comes before the first entry for it to join, so the start rewrites Join to Append in
  // the container itself. B is then put in front: B runs from 0 to 0.5 s and A from 0.5 to 1 s.
  seq->tweenContainers.push_back(Move(a, {0, 0}, {100, 0}, 0.5f, SequenceAddType::Join));
  seq->tweenContainers.push_back(Move(b, {0, 0}, {100, 0}, 0.5f, SequenceAddType::Prepend));
  seq->StartSequence();
  EXPECT_EQ(seq->tweenContainers[0].sequenceAddType, SequenceAddType::Append);
  Seconds(0.25f);
  EXPECT_NEAR(X(b), 50, 1e-3f);
  EXPECT_NEAR(X(a), 0, 1e-3f) << "it jumped to its start and waits";
  Seconds(0.5f);
  EXPECT_NEAR(X(a), 50, 1e-3f);
}

// Every type from its start to its target; single-axis scales keep the other axes.
TEST_F(TweenedWidgetsTest, EachTypeReachesItsTarget) {
  struct Case {
    UIAnimationType type;
    Vector3 from, to;
    bool offset;
  };
  // The values of 9 are decoys: a single-axis scale must not apply them to the other two axes.
  // Fade uses only the first component, as an alpha from 1 to 0.25.
  const Case cases[] = {
      {UIAnimationType::Move, {10, 20, 0}, {30, 40, 0}, false},
      {UIAnimationType::Scale, {0, 0, 0}, {2, 3, 4}, true},
      {UIAnimationType::ScaleX, {1, 1, 1}, {2, 9, 9}, false},
      {UIAnimationType::ScaleY, {1, 1, 1}, {9, 3, 9}, true},
      {UIAnimationType::Fade, {1, 0, 0}, {0.25f, 0, 0}, true},
      {UIAnimationType::Rotate, {0, 0, 10}, {0, 0, 80}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.type));
    auto* rt = Child("T", {10, 10});
    // Gives the axes that a single-axis scale leaves alone a known value to be compared with.
    rt->SetLocalScale({1, 1, 1});
    auto* tw = rt->gameObject().AddComponent<UITweening>();
    tw->animationType = c.type;
    tw->from = c.from;
    tw->to = c.to;
    tw->startPositionOffset = c.offset;
    tw->duration = 0.5f;
    int done = 0;
    tw->onComplete.AddListener([&] { ++done; });
    tw->Play();
    Seconds(0.25f);
    switch (c.type) {
      case UIAnimationType::Move:
        EXPECT_NEAR(X(rt), 20, 1e-3f) << "it jumped to from first";
        break;
      case UIAnimationType::Scale:
        EXPECT_NEAR(rt->localScale().z, 2, 1e-3f);
        break;
      case UIAnimationType::ScaleX:
        EXPECT_NEAR(rt->localScale().x, 1.5f, 1e-3f);
        EXPECT_EQ(rt->localScale().y, 1);
        EXPECT_EQ(rt->localScale().z, 1);
        break;
      case UIAnimationType::ScaleY:
        EXPECT_NEAR(rt->localScale().y, 2, 1e-3f);
        EXPECT_EQ(rt->localScale().x, 1);
        EXPECT_EQ(rt->localScale().z, 1);
        break;
      case UIAnimationType::Fade:
        // Halfway from 1 to 0.25 is 0.625, read from the CanvasGroup on the animated object.
        EXPECT_NEAR(rt->gameObject().GetComponent<engine::CanvasGroup>()->alpha, 0.625f, 1e-3f);
        break;
      case UIAnimationType::Rotate:
        // 50 is the start of 10 plus half of 80; it is not the midpoint of 10 and 80, which would
        // be 45.
        EXPECT_NEAR(rt->rotation().eulerAngles().z, 50, 1e-2f);
        break;
      default:
        break;
    }
    // Brings the time to 0.55 s, just past the duration, so completion is due exactly once.
    Seconds(0.3f);
    EXPECT_EQ(done, 1);
    engine::Destroy(&rt->gameObject());
  }
}

// Shakes and punches end on the rotation they started from.
TEST_F(TweenedWidgetsTest, ShakeAndPunchEndWhereTheyStarted) {
  for (UIAnimationType type : {UIAnimationType::Shake, UIAnimationType::Punch}) {
    SCOPED_TRACE(ToString(type));
    auto* rt = Child("T", {10, 10});
    // The start is not zero, so a tween that ended on no rotation instead of on the original one
    // would be caught.
    const auto start = engine::Quaternion::Euler(0, 0, 30);
    rt->SetLocalRotation(start);
    auto* tw = rt->gameObject().AddComponent<UITweening>();
    tw->animationType = type;
    tw->to = {0, 0, 45};
    tw->duration = 0.5f;
    tw->Play();
    Seconds(0.2f);
    // The path of a shake is not fixed, so midway only a clear distance from the start is asked
    // for. Exactness is left to the end.
    EXPECT_GT(engine::Quaternion::Angle(rt->localRotation(), start), 0.5f) << "it moves";
    Seconds(0.4f);
    EXPECT_LT(engine::Quaternion::Angle(rt->localRotation(), start), 1e-2f);
    engine::Destroy(&rt->gameObject());
  }
}

TEST_F(TweenedWidgetsTest, IncrementalLoopsKeepMoving) {
  auto* rt = Child("T", {10, 10});
  auto* tw = rt->gameObject().AddComponent<UITweening>();
  tw->from = {0, 0, 0};
  tw->to = {10, 0, 0};
  tw->duration = 0.5f;
  tw->loop = true;
  tw->loopType = engine::LoopType::Incremental;
  tw->Play();
  Seconds(1.25f);
  // 1.25 s are two and a half loops of 0.5 s, and each goes on from where the last one ended: 2.5
  // * 10 = 25. Loops that started over would be at 5.
  EXPECT_NEAR(X(rt), 25, 1e-3f);
}

TEST_F(TweenedWidgetsTest, DisablePlaysBackRestoresItsEndsAndHides) {
  auto* rt = Child("T", {10, 10});
  auto* tw = rt->gameObject().AddComponent<UITweening>();
  tw->from = {0, 0, 0};
  tw->to = {100, 0, 0};
  tw->duration = 0.5f;
  std::vector<float> seenAt;
  // Notes the position at the moment of completion, which shows that the event comes when the way
  // back to 0 is done.
  tw->onComplete.AddListener([&] { seenAt.push_back(X(rt)); });
  tw->Disable();
  Seconds(0.25f);
  EXPECT_NEAR(X(rt), 50, 1e-3f);
  Seconds(0.3f);
  EXPECT_EQ(seenAt, std::vector<float>{0});
  // Playing back works with the ends exchanged, and they are put back afterwards, so the next
  // Play() runs forwards again. The sequence's inversion, in contrast, stays.
  EXPECT_EQ(tw->from, Vector3(0, 0, 0));
  EXPECT_EQ(tw->to, Vector3(100, 0, 0));
  EXPECT_FALSE(rt->gameObject().activeSelf());
}

TEST_F(TweenedWidgetsTest, ShownOnEnableAndStoppedWhenDestroyed) {
  auto go = engine::CreateUIObject("T", &canvas->transform());
  // The object is inactive while the component is added and filled, so that enabling it is what
  // starts the sequence and finds the container already there.
  go->SetActive(false);
  auto* seq = go->AddComponent<UITweeningSeq>();
  seq->showOnEnable = true;
  seq->tweenContainers.push_back(Move(engine::AsRect(*go), {0, 0}, {100, 0}, 0.5f));
  go->SetActive(true);
  Seconds(0.25f);
  EXPECT_NEAR(engine::AsRect(*go)->anchoredPosition().x, 50, 1e-3f);
  // Only the component goes; the object stays. At 0.3 s the tween would still have 0.2 s to run,
  // so a count of zero means that it was stopped and did not just finish.
  engine::Destroy(seq);
  Seconds(0.05f);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

TEST_F(TweenedWidgetsTest, DeckShowsTheChildOfItsState) {
  auto* deck_rt = Child("Deck", {10, 10});
  for (const char* n : {"A", "B", "C"}) Child(n, {1, 1}, {}, deck_rt);
  auto* deck = deck_rt->gameObject().AddComponent<UIDeck>();
  deck->defaultState = "A";
  // Gives one character per child in order: its name if active, otherwise a dash.
  auto shown = [&] {
    std::string s;
    for (auto* c : deck_rt->children()) s += c->gameObject().activeSelf() ? c->gameObject().name : "-";
    return s;
  };
  engine::Engine::StepFrame();
  EXPECT_EQ(shown(), "A--");
  deck->SetState("B");
  EXPECT_EQ(shown(), "A--") << "applied at the next frame";
  EXPECT_TRUE(deck->wasChanged());
  engine::Engine::StepFrame();
  EXPECT_EQ(shown(), "-B-");
  EXPECT_EQ(deck->GetCurrentState()->name, "B");
  // The second argument applies the state within the call, without waiting for a frame.
  deck->SetState("C", true);
  EXPECT_EQ(shown(), "--C");
  // The same name again does not re-apply, even if a child was switched by hand.
  deck_rt->GetChild(0)->gameObject().SetActive(true);
  // The deck is already in this state, so nothing is applied and A, switched on by hand above,
  // stays visible beside C.
  deck->SetState("C");
  engine::Engine::StepFrame();
  EXPECT_EQ(shown(), "A-C");
  // A name that matches no child still counts as a change: every child is hidden, and there is no
  // current one to return.
  deck->SetState("Nothing", true);
  EXPECT_EQ(shown(), "---");
  EXPECT_EQ(deck->GetCurrentState(), nullptr);
}

TEST_F(TweenedWidgetsTest, ADeckSetBeforeItStartsKeepsItsStateAndWakesChildren) {
  auto* deck_rt = Child("Deck", {10, 10});
  for (const char* n : {"A", "B"}) Child(n, {1, 1}, {}, deck_rt)->gameObject().SetActive(false);
  deck_rt->gameObject().SetActive(false);
  auto* deck = deck_rt->gameObject().AddComponent<UIDeck>();
  deck->defaultState = "A";
  deck->awakeChildren = true;
  // Set while the deck is still inactive. Its start must not replace this with the default state
  // "A".
  deck->SetState("B");
  deck_rt->gameObject().SetActive(true);
  // Activating the deck switches on even a child that is not of its state, so that it wakes once.
  // The first frame then applies the state and hides it again.
  EXPECT_TRUE(deck_rt->GetChild(0)->gameObject().activeSelf()) << "woken once";
  engine::Engine::StepFrame();
  EXPECT_FALSE(deck_rt->GetChild(0)->gameObject().activeSelf());
  EXPECT_TRUE(deck_rt->GetChild(1)->gameObject().activeSelf());
  EXPECT_EQ(deck->state(), "B");
}

TEST_F(TweenedWidgetsTest, OscillatingColorSwingsOncePerPeriodAndHoldsAtZero) {
  auto* rt = Child("C", {10, 10});
  auto* img = rt->gameObject().AddComponent<engine::Image>();
  auto* osc = rt->gameObject().AddComponent<OscillatingColor>();
  osc->firstColor = {0, 0, 0, 1};
  osc->secondColor = {1, 1, 1, 1};
  osc->period = 1;
  Seconds(0.25f);
  // The colour swings like a sine: at a quarter of the period it is fully the second colour, at
  // three quarters fully the first.
  EXPECT_NEAR(img->color.r, 1, 1e-3f);
  Seconds(0.5f);
  EXPECT_NEAR(img->color.r, 0, 1e-3f);
  // With a period of 0 there is no swing to compute, and the colour given to SetColor stays
  // however much time passes.
  osc->period = 0;
  osc->SetColor({0.3f, 0.3f, 0.3f, 1});
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(osc->color().r, 0.3f);
}

TEST_F(TweenedWidgetsTest, TheLightRunsAlongThreeImages) {
  auto* rt = Child("Lights", {10, 10});
  auto* chaser = rt->gameObject().AddComponent<AnimatedUISprite>();
  for (int i = 0; i < 3; ++i)
    chaser->animateSprites.push_back(Child("L", {1, 1}, {}, rt)->gameObject().AddComponent<engine::Image>());
  chaser->startColor = {0, 0, 0, 1};
  chaser->endColor = {1, 1, 1, 1};
  chaser->fadeTime = 0.5f;
  // Start and end colours are black and white, so red alone tells how far an image is lit, from 0
  // to 1.
  auto r = [&](int i) { return chaser->animateSprites[static_cast<size_t>(i)]->color.r; };
  engine::Engine::StepFrame();
  EXPECT_FLOAT_EQ(r(1), 0);
  Seconds(0.5f);
  EXPECT_NEAR(r(0), 1, 1e-3f);
  Seconds(0.5f);
  EXPECT_NEAR(r(1), 1, 1e-3f);
  // Fading back takes 0.75 s, one and a half times the fade time. After 0.5 s of it a third of the
  // light is left, and after 0.25 s more it is gone.
  EXPECT_GT(r(0), 0.1f) << "the first fades back more slowly";
  Seconds(0.25f);
  EXPECT_NEAR(r(0), 0, 1e-3f);
  // One round: 0.5 + 0.75 + 0.75 + 0.5 s, then it starts over.
  Seconds(1.25f);
  // The waits add up to 2.5 s, the end of the first round, when the last image has gone dark.
  EXPECT_NEAR(r(2), 0, 1e-3f);
  Seconds(0.25f);
  // 0.25 s into the second round the first image is halfway through its 0.5 s fade.
  EXPECT_NEAR(r(0), 0.5f, 1e-3f);
}

TEST_F(TweenedWidgetsTest, SpinnerTurnsAndImageEventsPassPointersOn) {
  auto* rt = Child("S", {100, 100});
  rt->gameObject().AddComponent<Spinner>();
  engine::Engine::StepFrames(2);
  EXPECT_NEAR(rt->localRotation().eulerAngles().z, 50, 1e-2f);

  rt->gameObject().AddComponent<engine::Image>();
  auto* ev = rt->gameObject().AddComponent<ImageEvents>();
  std::string seen;
  ev->onPointerDown.AddListener([&](engine::PointerEventData&) { seen += "d"; });
  ev->onPointerUp.AddListener([&](engine::PointerEventData&) { seen += "u"; });
  ev->onPointerClick.AddListener([&](engine::PointerEventData&) { seen += "c"; });
  // The image was added after the last frame, so the canvas is brought up to date by hand before
  // it is clicked.
  engine::Canvas::ForceUpdateCanvases();
  Click(center);
  // The order counts as well: down, then up, and the click only after the release.
  EXPECT_EQ(seen, "duc");
}

}  // namespace
