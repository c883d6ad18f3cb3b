// Taps and swipes: the threshold at the screen's width, direction by axis and mode, a touch that
// left the button, the mouse never tracked, and cancelling.
#include <string>
#include <vector>

#include "ui/widgets/SwipeButton.h"
#include "ui/widgets/WidgetTest.h"

using engine::Vector2;
using Dir = SwipeButton::SwipeDirection;
using Mode = SwipeButton::Mode;

namespace {

class SwipeButtonTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    auto* rt = Child("swipe", {1000, 600});
    rt->gameObject().AddComponent<engine::Image>();
    swipe = rt->gameObject().AddComponent<SwipeButton>();
    swipe->onSwipe.AddListener([&](Dir d) { heard.push_back(Name(d)); });
    swipe->onSwipeLeft.AddListener([&] { heard.push_back("left"); });
    swipe->onSwipeRight.AddListener([&] { heard.push_back("right"); });
    swipe->onSwipeUp.AddListener([&] { heard.push_back("up"); });
    swipe->onSwipeDown.AddListener([&] { heard.push_back("down"); });
    swipe->onClick.AddListener([&] { heard.push_back("click"); });
  }
  static std::string Name(Dir d) {
    const char* names[] = {"Left", "Right", "Up", "Down", "Tap"};
    return names[static_cast<int>(d)];
  }
  // A touch from the centre moved by `by` in a few steps.
  std::string Gesture(Vector2 by, int id = 0) {
    heard.clear();
    Down(id, center);
    for (int i = 1; i <= 4; ++i) Move(id, center + by * (i / 4.0f));
    Up(id, center + by);
    std::string out;
    for (const std::string& h : heard) out += (out.empty() ? "" : " ") + h;
    return out;
  }
  SwipeButton* swipe = nullptr;
  std::vector<std::string> heard;
};

}  // namespace

TEST_F(SwipeButtonTest, OnA1080PixelScreenTheThresholdIs28Pixels) {
  engine::Canvas::SetScreenSize(1080, 720);
  EXPECT_FLOAT_EQ(swipe->ThresholdPixels(1080), 28.125f);
  swipe->swipeMode = Mode::Both;
  struct Case {
    Vector2 by;
    const char* heard;
  } cases[] = {
      {{0, 0}, "Tap click"},         {{28, 0}, "Tap click"},
      {{28.125f, 0}, "Right right"},  // exactly the threshold is a swipe
      {{-28.125f, 0}, "Left left"},  {{0, 40}, "Up up"},
      {{0, -40}, "Down down"},       {{60, -60}, "Right right"},  // both qualify: horizontal wins
      {{-30, 100}, "Left left"},     {{20, 20}, "Tap click"},
  };
  for (const Case& c : cases) EXPECT_EQ(Gesture(c.by), c.heard) << c.by.x << "," << c.by.y;
}

TEST_F(SwipeButtonTest, TheModeSaysWhichAxesCount) {
  struct Case {
    Mode mode;
    Vector2 by;
    const char* heard;
  } cases[] = {
      {Mode::Horizontal, {0, 300}, ""},  // a vertical swipe is no tap either
      {Mode::Horizontal, {-300, 0}, "Left left"},
      {Mode::Vertical, {300, 0}, ""},
      {Mode::Vertical, {300, -300}, "Down down"},  // horizontal does not count here
      {Mode::None, {300, 0}, ""},
      {Mode::None, {5, 0}, "Tap click"},
  };
  for (const Case& c : cases) {
    swipe->swipeMode = c.mode;
    EXPECT_EQ(Gesture(c.by), c.heard) << static_cast<int>(c.mode) << " " << c.by.x << "," << c.by.y;
  }
}

TEST_F(SwipeButtonTest, OneTouchIsTrackedNeverTheMouse) {
  heard.clear();
  Down(engine::PointerSample::kMouse, center);
  EXPECT_FALSE(swipe->isTrackingTouch());
  Up(engine::PointerSample::kMouse, center);
  EXPECT_TRUE(heard.empty()) << "the mouse is never tracked";
  // A second finger while one is tracked is not.
  Down(0, center);
  Down(1, center + Vector2{100, 0});
  EXPECT_EQ(swipe->trackedPointerId(), 0);
  Up(1, center + Vector2{100, 0});
  EXPECT_TRUE(swipe->isTrackingTouch());
  Up(0, center);
  EXPECT_EQ(heard, std::vector<std::string>({"Tap", "click"}));
  EXPECT_FALSE(swipe->isTrackingTouch());
  // Cancel forgets the touch without a word.
  heard.clear();
  Down(0, center);
  swipe->Cancel();
  Up(0, center);
  EXPECT_TRUE(heard.empty());
}

TEST_F(SwipeButtonTest, ATouchThatLeftTheButtonAndEndsShortRaisesNothing) {
  // Off the button's edge (500 to the right) and back near the start.
  heard.clear();
  Down(0, center);
  Move(0, {640 + 600, 360});
  Move(0, {640 + 10, 360});
  Up(0, {640 + 10, 360});
  EXPECT_TRUE(heard.empty());
  // Left it and ended far: still a swipe.
  EXPECT_EQ(Gesture({600, 0}), "Right right");
}
