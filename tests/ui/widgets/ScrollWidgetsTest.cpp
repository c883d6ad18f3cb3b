// Swipes, the two-axis slider, scroll views that fit their content or refuse drags, slider end
// markers and the scrub bar's time label.
#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/widgets/ScrollWidgets.h"
#include "ui/widgets/WidgetTest.h"

namespace {

// Drives swipe, slider and scroll widgets with injected touches, pointer helpers or direct values,
// steps frames, and checks the events they raise and the layout they leave. Swipe feeds a widget
// on two routes at once: its pointer handlers are called directly, while the movement itself goes
// through the engine's input. Several widgets do their work in a frame rather than in the call, so
// a check usually has to come after a step.
class ScrollWidgetsTest : public WidgetTest {
 protected:
  // The pointer goes down at `from` (on the widget and the engine's mouse), then moves by each
  // step, one frame (one fixed step) each, and goes up.
  template <class W>
  void Swipe(W& w, engine::Vector2 from, const std::vector<float>& steps) {
    // Injected and stepped before the press is passed on, so the engine's pointer already rests at
    // `from` and the first movement is measured from there.
    engine::Input::InjectTouch(0, engine::TouchPhase::Began, from);
    engine::Engine::StepFrame();
    engine::PointerEventData e;
    e.position = from;
    w.OnPointerDown(e);
    engine::Vector2 p = from;
    for (float dx : steps) {
      // Steps are relative: from 600, {10, -10} visits 610 and then 600.
      p.x += dx;
      engine::Input::InjectTouch(0, engine::TouchPhase::Moved, p);
      engine::Engine::StepFrame();
    }
    engine::Input::InjectTouch(0, engine::TouchPhase::Ended, p);
    e.position = p;
    w.OnPointerUp(e);
    // Lets the engine take in the lifted touch, so the next swipe starts with no finger down.
    engine::Engine::StepFrame();
  }
};

}  // namespace

TEST_F(ScrollWidgetsTest, SwipeSnappingTellsAClickFromADrag) {
  struct Case {
    std::vector<float> steps;
    bool click;
  };
  // The size of a single step decides, not the path or the net distance. The first case travels 40
  // and ends 20 away in steps of 10 and is a click; the second ends only 16 away but holds a step
  // of 11 and is a drag.
  const Case cases[] = {
      {{10, -10, 10, 10}, true},
      {{3, 11, 2}, false},
      {{}, true},
  };
  for (const Case& c : cases) {
    auto* s = Child("swipe", {200, 200})->gameObject().AddComponent<SwipeSnapping>();
    std::vector<float> moved;
    std::vector<bool> released;
    s->dragging.AddListener([&](float dx) { moved.push_back(dx); });
    s->snapping.AddListener([&](bool click) { released.push_back(click); });
    Swipe(*s, {600, 300}, c.steps);
    // One release is reported for each swipe, even when the pointer never moved.
    EXPECT_EQ(released, std::vector<bool>{c.click});
    EXPECT_EQ(moved, c.steps) << "one report a step, the step's movement";
    engine::Destroy(s->gameObject());
  }
}

TEST_F(ScrollWidgetsTest, SwipeControlGathersSpeedAndDampsToAStop) {
  auto* s = Child("swipe", {200, 200})->gameObject().AddComponent<SwipeControl>();
  s->swipeForce = 2;
  s->dampForce = 30;  // half the way each step
  std::vector<float> speeds;
  int stops = 0;
  s->swipeEvent.AddListener([&](float v) { speeds.push_back(v); });
  s->stopSwipe.AddListener([&] { ++stops; });
  Swipe(*s, {600, 300}, {10, 10});
  ASSERT_GE(speeds.size(), 2u);
  EXPECT_NEAR(speeds[0], 10, 1e-4f) << "half of 10 x 2";
  // The target is 10 x 2 = 20. From 10, half of the remaining 10 is added, which gives 15.
  EXPECT_NEAR(speeds[1], 15, 1e-4f);
  engine::Engine::StepFrames(30);
  // The frames run on well after the swipe has died down, so a stop raised again on later frames
  // would be counted here.
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(s->lerp);
  EXPECT_LT(std::fabs(s->damp - engine::Time::fixedDeltaTime()), s->snappingMargin);
  const size_t n = speeds.size();
  engine::Engine::StepFrames(5);
  EXPECT_EQ(speeds.size(), n) << "quiet once stopped";
}

TEST_F(ScrollWidgetsTest, Slider2DFollowsThePointerInsideItsArea) {
  // 200x100 at the centre: x 540 to 740, y 310 to 410.
  auto* area = Child("area", {200, 100});
  auto* knob = Child("knob", {10, 10}, {0, 0}, area->gameObject().AddComponent<engine::Image>());
  auto* s = area->gameObject().AddComponent<Slider2D>();
  s->targetFrame = area;
  s->button = knob;
  std::vector<engine::Vector2> told;
  s->valueChanged = [&](engine::Vector2 v) { told.push_back(v); };
  struct Case {
    engine::Vector2 pointer, value;
  };
  // The pointer's place in the area becomes 0 to 1 on each axis: (590 - 540) / 200 = 0.25 and (335
  // - 310) / 100 = 0.25. (900, 0) lies outside and is held at the right and bottom edges.
  const Case cases[] = {
      {{740, 410}, {1, 1}},
      {{900, 0}, {1, 0}},
      {{590, 335}, {0.25f, 0.25f}},
  };
  // Starts the following of the pointer, which lasts until StopMovingSlider; without it the
  // touches below would not move the knob.
  s->MoveSlider();
  for (const Case& c : cases) {
    engine::Input::InjectTouch(0, engine::TouchPhase::Began, c.pointer);
    engine::Engine::StepFrame();
    EXPECT_NEAR(s->sliderValue().x, c.value.x, 1e-4f);
    EXPECT_NEAR(s->sliderValue().y, c.value.y, 1e-4f);
    // The knob's position counts from the centre of the area: at 0.25 it is -100 + 50 = -50.
    EXPECT_NEAR(knob->anchoredPosition().x, -100 + 200 * c.value.x, 1e-3f);
    EXPECT_NEAR(knob->anchoredPosition().y, -50 + 100 * c.value.y, 1e-3f);
    engine::Input::InjectTouch(0, engine::TouchPhase::Ended, c.pointer);
    engine::Engine::StepFrames(2);
  }
  s->StopMovingSlider();
  const size_t n = told.size();
  // The count was taken after the stop, so a report from this frame would show.
  engine::Engine::StepFrame();
  EXPECT_EQ(told.size(), n);
  s->SetSliderValue({2, -1});
  EXPECT_EQ(s->sliderValue(), (engine::Vector2{1, 0})) << "written values are clamped";
}

TEST_F(ScrollWidgetsTest, ScrollRectUtilCentresAndLocksContentThatFits) {
  auto* view = Child("view", {400, 300});
  auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
  auto* content = Child("content", {200, 100}, {0, 0}, scroll);
  // A corner pivot to begin with, so that the centred one seen later must have been set by the
  // widget.
  content->SetPivot({0, 1});
  scroll->content = content;
  auto* util = view->gameObject().AddComponent<ScrollRectUtil>();
  // The content of 200 by 100 fits the view of 400 by 300 on both axes, so both are locked.
  util->lockScrollIfContentFits = true;
  util->centerIfContentFits = true;
  engine::Engine::StepFrame();
  EXPECT_FALSE(scroll->horizontal);
  EXPECT_FALSE(scroll->vertical);
  EXPECT_EQ(content->pivot(), (engine::Vector2{0.5f, 0.5f})) << "centred";

  // 600 now exceeds the view's 300, while the width of 200 still fits 400. The fit has to be
  // worked out again after the start, since the size may change at any time.
  content->SetSizeDelta({200, 600});
  engine::Engine::StepFrame();
  EXPECT_FALSE(scroll->horizontal);
  EXPECT_TRUE(scroll->vertical) << "grown beyond the view, it scrolls again";
}

TEST_F(ScrollWidgetsTest, ANoClickDragViewIgnoresTheDragButScrollsByCode) {
  auto* view = Child("view", {400, 300});
  view->gameObject().AddComponent<engine::Image>();
  auto* scroll = view->gameObject().AddComponent<ScrollRectNoClickDrag>();
  scroll->horizontal = false;
  auto* content = Child("content", {400, 1000}, {0, 0}, scroll);
  // Hangs the content from the view's top edge at full width, so an anchored y of 0 is the top and
  // larger values are further down.
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 1000});
  scroll->content = content;
  engine::Engine::StepFrame();
  Down(0, {640, 300});
  // A pull of 200 pixels upwards in ten moves, which would scroll an ordinary view of this
  // content.
  for (int i = 1; i <= 10; ++i) {
    Move(0, {640, 300 + 20.0f * i});
    engine::Engine::StepFrame();
  }
  Up(0, {640, 500});
  engine::Engine::StepFrames(10);
  EXPECT_EQ(content->anchoredPosition().y, 0);
  scroll->SetVerticalNormalizedPosition(0);
  // Normalised 0 is the bottom: 1000 of content less 300 of view leaves 700 to scroll.
  EXPECT_NEAR(content->anchoredPosition().y, 700, 1e-3f);
}

TEST_F(ScrollWidgetsTest, SliderGuidersShowWhileTheValueCanMoveThatWay) {
  auto* rt = Child("slider", {400, 40});
  auto* slider = rt->gameObject().AddComponent<engine::Slider>();
  auto* hider = rt->gameObject().AddComponent<SliderGuiderHider>();
  hider->slider = slider;
  hider->leftGuider = &Child("left", {10, 10})->gameObject();
  hider->rightGuider = &Child("right", {10, 10})->gameObject();
  hider->minValue = 0.1f;
  hider->maxValue = 0.9f;
  struct Case {
    float value;
    bool left, right;
  };
  // 0 lies below the lower limit, so the left marker is hidden. 0.9 equals the upper limit and
  // already hides the right one: a limit counts as the end.
  for (const Case& c : {Case{0, false, true}, Case{0.5f, true, true}, Case{0.9f, true, false}}) {
    slider->SetValue(c.value);
    engine::Engine::StepFrame();
    EXPECT_EQ(hider->leftGuider->activeSelf(), c.left) << c.value;
    EXPECT_EQ(hider->rightGuider->activeSelf(), c.right) << c.value;
  }
}

TEST_F(ScrollWidgetsTest, TheScrubTimeShowsWhileScrubbingAndClearsAfterAPause) {
  // 125 is 2 x 60 + 5. Parts of a second are dropped, so 59.9 does not round up to a minute, and
  // minutes run on past 59 as there is no hours field.
  EXPECT_EQ(ScrubBarTimer::Format(125), "02 : 05");
  EXPECT_EQ(ScrubBarTimer::Format(59.9f), "00 : 59");
  EXPECT_EQ(ScrubBarTimer::Format(3600), "60 : 00");
  auto* rt = Child("scrub", {400, 40});
  auto* slider = rt->gameObject().AddComponent<engine::Slider>();
  // Raised so that 125 and 130 seconds lie within the slider's range.
  slider->maxValue = 300;
  auto* label = Child("time", {100, 40})->gameObject().AddComponent<engine::Text>();
  label->SetText("placeholder");
  auto* timer = rt->gameObject().AddComponent<ScrubBarTimer>();
  timer->m_ScrubTime = label;
  timer->m_ScrubBarSlider = slider;
  engine::Engine::StepFrame();
  EXPECT_EQ(label->text(), "") << "emptied when started";
  slider->SetValue(125);
  // No frame is stepped in between: the label is written as the slider changes.
  EXPECT_EQ(label->text(), "02 : 05");
  Seconds(0.3f);
  slider->SetValue(130);
  // 0.75 s after the first move but 0.45 s after the second, so the label must still stand.
  // Another 0.1 s makes 0.55 s and clears it.
  Seconds(0.45f);
  EXPECT_EQ(label->text(), "02 : 10") << "the pause counts from the last move";
  Seconds(0.1f);
  EXPECT_EQ(label->text(), "");
}
