// The touch panel on a HUD canvas: which button a touch presses (nearest, ties, radius, the
// areas it leaves alone), the stick kept by its finger, the floating stick, the auto-throttle
// timeline, the layout from the settings and the nitro gauge.
#include <string>
#include <vector>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/DeviceInfo.h"
#include "engine/ui/Canvas.h"
#include "race/core/RaceInputTestUtil.h"
#include "race/RaceServices.h"

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

namespace {

class RacePanel : public RaceInputTest {
 protected:
  void SetUp() override {
    RaceInputTest::SetUp();
    // Starts from a default device description, so the panel's layout does not depend on the
    // machine running the test.
    engine::DeviceInfo::Override(engine::DeviceInfo{});
    engine::Canvas::SetScreenSize(1280, 720);
    raceServices->hasOnboardingSection = [] { return true; };
    // Reads the fixture's flag on each call, so a test can lift the sled off the ground in the
    // middle of a race.
    raceServices->currentPlayerTrackOnGround = [this] { return onGround; };
  }
  void TearDown() override {
    RaceInputTest::TearDown();
    engine::DeviceInfo::ClearOverride();
  }
  // The panel fills the screen's lower left `size`; a screen pixel is a panel unit.
  void Make(const RaceControlSettings& s, Vector2 size = {1280, 720}) {
    auto canvasObject = engine::CreateUIObject("hud");
    canvasObject->AddComponent<engine::Canvas>();
    panel = RaceButtonHandler::Create(canvasObject->transform(), size);
    // The input is attached before Init, and the listeners below are added after it, when the list
    // of buttons is walked.
    panel->gameInput = &input;
    panel->Init(s);
    // Records names in the order the buttons go down, so tests can check both which button reacted
    // and that only one did.
    for (RaceButton* b : panel->raceButtons)
      b->onButtonDown.AddListener([this, b](bool) { downs.push_back(b->name()); });
    engine::Canvas::ForceUpdateCanvases();
    Frame();  // the buttons start
  }
  // One physics step of the local participant.
  void Step() {
    // The frame comes first so that touches injected just before are visible to the input update.
    // One Step after an injection is therefore enough to see its effect.
    Frame();
    UpdateLocalRaceInput(input, panel, nullptr);
  }
  // Returns the presses so far and empties the list, so each check sees only what happened since
  // the last one.
  std::vector<std::string> Take() { return std::exchange(downs, {}); }

  GameInput input;
  RaceButtonHandler* panel = nullptr;
  std::vector<std::string> downs;
  bool onGround = true;
};

// Puts the race buttons on one spot and keeps restart and rewind away in the upper right. Tests
// then move just the buttons they are about, and the rest stay out of reach or lose on distance.
RaceControlSettings AllAt(Vector2 p) {
  RaceControlSettings s;
  RaceControlLayout& l = s.controlsCurrentLayout;
  l.throttleButtonPosition = l.brakeButtonPosition = l.brakeOppositeButtonPosition = l.leanRightButtonPosition =
      l.leanLeftButtonPosition = l.leanVStickPosition = l.leanVStickVisualAidPosition = l.whipButtonPosition =
          l.nitroButtonPosition = p;
  l.restartButtonPosition = {1200, 650};
  l.rewindButtonPosition = {1050, 650};
  return s;
}

TEST_F(RacePanel, NearestEnabledButtonWithinTheRadiusAndTheEarlierOnATie) {
  Make(AllAt({100, 100}));
  // The two touches lie on either side of the 800 unit reach. With equal distances to all buttons,
  // only their order in the list decides.
  struct Case {
    Vector2 at;
    const char* pressed;
  } cases[] = {
      {{100 + 801, 100}, ""},          // 801 units from every button
      {{100 + 799, 100}, "Throttle"},  // all on one spot: the first of the list
  };
  for (const Case& c : cases) {
    Input::InjectTouch(1, TouchPhase::Began, c.at);
    Step();
    const auto got = Take();
    EXPECT_EQ(got.empty() ? "" : got.front(), std::string(c.pressed)) << c.at.x;
    EXPECT_EQ(got.size(), got.empty() ? 0u : 1u) << "one button a touch";
    // Lifting and stepping once makes the next row start with a new touch rather than a moved one.
    Input::InjectTouch(1, TouchPhase::Ended, c.at);
    Step();
  }
}

TEST_F(RacePanel, TieBetweenTwoButtonsGoesToTheEarlierOne) {
  // The other buttons wait at (100, 600), about 670 units from the touches below, so only brake
  // and throttle compete.
  RaceControlSettings s = AllAt({100, 600});
  s.controlsCurrentLayout.brakeButtonPosition = {600, 300};
  s.controlsCurrentLayout.throttleButtonPosition = {800, 300};
  Make(s);
  // Brake is at x 600 and throttle at x 800. At 700 both are 100 away and the throttle wins as the
  // earlier one. At 690 it is 90 against 110 for the brake, and at 710 the reverse.
  struct Case {
    Vector2 at;
    const char* pressed;
  } cases[] = {{{700, 300}, "Throttle"}, {{690, 300}, "Brake"}, {{710, 300}, "Throttle"}};
  for (const Case& c : cases) {
    Input::InjectTouch(1, TouchPhase::Began, c.at);
    Step();
    EXPECT_EQ(Take(), std::vector<std::string>{c.pressed}) << c.at.x;
    Input::InjectTouch(1, TouchPhase::Ended, c.at);
    Step();
    Take();
  }
  EXPECT_FALSE(input.throttle()) << "a lifted finger holds nothing";
}

TEST_F(RacePanel, RegularButtonsAndTheSpaceAboveThePanelPressNothing) {
  RaceControlSettings s = AllAt({640, 500});
  s.controlsCurrentLayout.restartButtonPosition = {200, 200};
  s.controlsCurrentLayout.throttleButtonPosition = {260, 200};
  Make(s, {1280, 600});
  // The first point is inside the restart button, which keeps the touch although the throttle is
  // only 50 units away. The second is above the 600 unit high panel, although buttons lie just 150
  // units below it.
  for (Vector2 at : {Vector2{210, 200}, Vector2{640, 650}}) {
    Input::InjectTouch(1, TouchPhase::Began, at);
    Step();
    EXPECT_TRUE(Take().empty()) << at.x << "," << at.y;
    EXPECT_FALSE(input.throttle());
    Input::InjectTouch(1, TouchPhase::Ended, at);
    Step();
  }
  // Just beside the restart button's rectangle the throttle takes it.
  Input::InjectTouch(1, TouchPhase::Began, {280, 200});
  Step();
  EXPECT_TRUE(input.throttle());
}

// Lays out a stick with the throttle 400 units to its right at the same height, so that a finger
// can slide from one onto the other.
class StickPanel : public RacePanel {
 protected:
  void MakeStick(bool floating) {
    RaceControlSettings s = AllAt({1200, 100});
    s.controlsCurrentLayout.leanVStickPosition = {300, 260};
    s.controlsCurrentLayout.leanVStickVisualAidPosition = {300, 600};
    s.controlsCurrentLayout.throttleButtonPosition = {700, 260};
    s.controlsCurrentLayout.isFloatingVirtualStick = floating;
    Make(s);
    // The stick's reach is two fifths of its width: 0.4 * 360 = 144. The offsets in the tests
    // below are built on this number.
    ASSERT_FLOAT_EQ(panel->leanVStick->maxRadius, 144.0f);  // 360 wide
  }
};

TEST_F(StickPanel, TheFingerOnTheStickKeepsItAndTwoFingersWorkTogether) {
  MakeStick(false);
  Input::InjectTouch(1, TouchPhase::Began, {300, 260});
  Step();
  // The finger is now 400 units from the stick's centre, well past its reach of 144, so the lean
  // is cut to 1. The throttle under it must not react, because the touch began on the stick.
  Input::InjectTouch(1, TouchPhase::Moved, {700, 260});  // over the throttle
  Step();
  EXPECT_FALSE(input.throttle());
  EXPECT_FLOAT_EQ(input.Lean().x, 1.0f);

  Input::InjectTouch(2, TouchPhase::Began, {700, 260});
  Step();
  EXPECT_TRUE(input.throttle());
  EXPECT_FLOAT_EQ(input.Lean().x, 1.0f);

  // Lifted over the throttle, where the second finger still rests. The stick has to go by the
  // finger's id and not by its position, or the wrong finger would be let go.
  Input::InjectTouch(1, TouchPhase::Ended, {700, 260});
  Step();
  EXPECT_EQ(input.Lean().x, 0.0f) << "lifting the stick finger recentres the stick in the same step";
  EXPECT_EQ(panel->leanVStick->targetPosition.x, 0.0f);
  EXPECT_TRUE(input.throttle());
}

TEST_F(StickPanel, OutputStaysWithinTheUnitCircle) {
  MakeStick(false);
  // The offset is divided by 144 and shortened to length 1 if it is longer. 432 to the right gives
  // 3 and is cut to 1, while -72 gives -0.5. The diagonal is scaled as a whole, so each part
  // becomes 1 / sqrt(2), about 0.707, and the direction is kept.
  struct Case {
    Vector2 offset;
    float x, y;
  } cases[] = {{{3 * 144.0f, 0}, 1, 0},
               {{0, -72}, 0, -0.5f},
               {{-3 * 144.0f, 3 * 144.0f}, -0.70710677f, 0.70710677f},
               {{0, 0}, 0, 0}};
  Input::InjectTouch(1, TouchPhase::Began, {300, 260});
  Step();
  for (const Case& c : cases) {
    Input::InjectTouch(1, TouchPhase::Moved, Vector2{300, 260} + c.offset);
    Step();
    EXPECT_NEAR(input.Lean().x, c.x, 1e-5f) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(input.Lean().y, c.y, 1e-5f);
  }
}

TEST_F(StickPanel, FloatingStickRingSitsWhereTheFingerLands) {
  MakeStick(true);
  RaceVirtualStick* stick = panel->leanVStick;
  EXPECT_FALSE(stick->bgTransform->gameObject().activeSelf());
  // Lands beside the stick's own position of (300, 260), so the ring must move by (50, 20).
  Input::InjectTouch(1, TouchPhase::Began, {350, 280});
  Step();
  EXPECT_TRUE(stick->bgTransform->gameObject().activeSelf());
  EXPECT_EQ(stick->bgTransform->anchoredPosition(), (Vector2{50, 20}));
  EXPECT_EQ(input.Lean().x, 0.0f) << "the output is relative to where it landed";
  // 72 units from the landing point give 72 / 144 = 0.5. Measured from the stick's resting place
  // it would be 122 units, or about 0.85.
  Input::InjectTouch(1, TouchPhase::Moved, {350 + 72, 280});
  Step();
  EXPECT_FLOAT_EQ(input.Lean().x, 0.5f);
  EXPECT_EQ(stick->bgTransform->anchoredPosition(), (Vector2{50, 20})) << "the ring stays";
  Input::InjectTouch(1, TouchPhase::Ended, {350 + 72, 280});
  Step();
  EXPECT_FALSE(stick->bgTransform->gameObject().activeSelf());
  EXPECT_EQ(input.Lean().x, 0.0f);
}

TEST_F(StickPanel, KnobMovesAtMostItsSpeedTowardTheTarget) {
  MakeStick(false);
  RaceVirtualStick* stick = panel->leanVStick;
  // The time the knob needs for the full radius: 144 units in 0.1 s, so a step of 0.05 s moves it
  // by 72.
  stick->knobMovementTime = 0.1f;
  stick->targetPosition = {144, 0};
  stick->MoveKnob(0.05f);
  EXPECT_FLOAT_EQ(stick->knobTransform->anchoredPosition().x, 72.0f);
  stick->MoveKnob(0.05f);
  EXPECT_FLOAT_EQ(stick->knobTransform->anchoredPosition().x, 144.0f);
  stick->MoveKnob(0.05f);
  EXPECT_FLOAT_EQ(stick->knobTransform->anchoredPosition().x, 144.0f) << "arrives, does not overshoot";
  // A time of zero means there is no speed limit: the knob jumps to its target even in a very
  // short step.
  stick->knobMovementTime = 0;
  stick->targetPosition = {0, -10};
  stick->MoveKnob(0.001f);
  EXPECT_EQ(stick->knobTransform->anchoredPosition(), (Vector2{0, -10}));
}

// Sets up the panel with auto-throttle on. Go, throttle and anti-throttle share one spot, and
// which of them is enabled decides what a touch there does.
class AutoThrottle : public RacePanel {
 protected:
  void SetUp() override {
    RacePanel::SetUp();
    RaceControlSettings s = AllAt({100, 600});
    s.generalAutoThrottle = true;
    s.controlsCurrentLayout.throttleButtonPosition = spot;
    s.controlsCurrentLayout.brakeButtonPosition = brakeAt;
    Make(s);
  }
  // Only queues the touch. Nothing changes until the next Step.
  void Hold(int finger, Vector2 at) { Input::InjectTouch(finger, TouchPhase::Began, at); }
  void Lift(int finger, Vector2 at) { Input::InjectTouch(finger, TouchPhase::Ended, at); }
  // Steps while the fingers stay; whether the throttle was held in each.
  std::string Steps(int n) {
    // One character per step, T while the throttle is held and a dot while it is not, so a whole
    // timeline can be compared as text.
    std::string s;
    for (int i = 0; i < n; ++i) {
      Step();
      s += input.throttle() ? 'T' : '.';
    }
    return s;
  }
  Vector2 spot{1100, 200};
  Vector2 brakeAt{800, 200};
};

TEST_F(AutoThrottle, GoHoldsTheThrottleAndTheSpotReleasesItOnlyAfterTheCooldown) {
  // Before the start only Go may take the shared spot. Pressing it swaps in the anti-throttle.
  EXPECT_TRUE(panel->goButton->isEnabled());
  EXPECT_FALSE(panel->antiThrottle->isEnabled());
  EXPECT_FALSE(panel->throttle->isEnabled());
  EXPECT_EQ(Steps(3), "...") << "waiting for Go";

  Hold(1, spot);
  // Go, then the throttle from the next step; the finger resting on the spot for 0.5 s
  // does not release it.
  EXPECT_EQ(Steps(31), ".TTTTTTTTTTTTTTTTTTTTTTTTTTTTTT");
  EXPECT_TRUE(input.go());
  EXPECT_TRUE(panel->antiThrottle->isEnabled());
  EXPECT_FALSE(panel->goButton->isEnabled());

  // Lifting the finger ends the protection after Go early, which is why the next touch on the same
  // spot releases the throttle immediately.
  Lift(1, spot);
  EXPECT_EQ(Steps(3), "TTT") << "the throttle stays held";
  Hold(1, spot);
  EXPECT_EQ(Steps(3), "...") << "after a lift the anti-throttle releases at once";
  Lift(1, spot);
  EXPECT_EQ(Steps(2), "TT");

  // The brake has its own spot 300 units away, so this touch does not reach the anti-throttle. The
  // throttle comes back by itself once the brake is let go.
  Hold(2, brakeAt);
  EXPECT_EQ(Steps(3), "...") << "brake overrides the held throttle";
  EXPECT_TRUE(input.brake());
  Lift(2, brakeAt);
  EXPECT_EQ(Steps(2), "TT");
}

TEST_F(AutoThrottle, AFingerRestingLongerThanTheCooldownReleasesAndRestartRestoresIt) {
  Hold(1, spot);
  Steps(2);  // Go, and the spot turns into the anti-throttle
  // 1 s after Go the resting finger starts to release the throttle.
  const std::string held = Steps(70);
  const size_t firstRelease = held.find('.');
  ASSERT_NE(firstRelease, std::string::npos) << held;
  // The cooldown is 1 s, or 60 steps, and two steps were spent before this string begins. The
  // release is thus due around index 58, and the bounds leave a few steps for rounding.
  EXPECT_GE(firstRelease, 55u) << held;
  EXPECT_LE(firstRelease, 62u) << held;
  // Once released, the throttle must stay so while the finger rests there, instead of flickering
  // between the two states.
  EXPECT_EQ(held.find('T', firstRelease), std::string::npos) << held;
  EXPECT_EQ(RaceButtonHandler::autoThrottleCooldownTime, 0.0f);
  Lift(1, spot);
  Steps(1);

  // Must bring back both the full cooldown and the Go button. With the cooldown still at 0, the
  // finger that presses Go next would release the throttle straight away.
  panel->OnRestart();
  EXPECT_EQ(RaceButtonHandler::autoThrottleCooldownTime, 1.0f);
  EXPECT_TRUE(panel->goButton->isEnabled());
  EXPECT_FALSE(panel->antiThrottle->isEnabled());
  EXPECT_EQ(Steps(2), "..") << "waiting for Go again";
  Hold(1, spot);
  EXPECT_EQ(Steps(10), ".TTTTTTTTT") << "the cooldown protects the new Go";
}

TEST_F(AutoThrottle, HeldStartBlocksGoAndThrottle) {
  // Stands in for the start countdown: while throttling is not allowed, a finger on Go must have
  // no effect.
  GameCoreGates core{true, false, false};
  input.SetGameCore(&core);
  Hold(1, spot);
  EXPECT_EQ(Steps(3), "...");
  EXPECT_FALSE(input.go());
  // The finger has been down all along and is not pressed again. The first step after the release
  // registers Go and the throttle follows one step later, hence ".TT".
  core.allowPlayerToThrottle = true;
  EXPECT_EQ(Steps(3), ".TT") << "the Go pressed while held counts from the step after the release";
}

TEST_F(RacePanel, LayoutComesFromTheSettings) {
  RaceControlSettings s;
  s.controlsCurrentLayout.smallButtons = true;
  s.controlsCurrentLayout.isMirrored = true;
  s.controlsCurrentLayout.isVirtualStickVisualAid = true;
  s.controlsCurrentLayout.nitroButtonPosition = {900, 111};
  s.controlsCurrentLayout.leanVStickPosition = {222, 333};
  // The callback holds its own copy of the settings. Make then fetches them through
  // CurrentRaceControlSettings, so the whole path from the service to the panel is covered.
  raceServices->controlSettings = [s] { return s; };
  Make(CurrentRaceControlSettings());
  EXPECT_EQ(panel->nitroButton->anchoredPosition(), (Vector2{900, 111}));
  EXPECT_EQ(panel->leanVStick->anchoredPosition(), (Vector2{222, 333}));
  EXPECT_EQ(panel->goButton->anchoredPosition(), panel->throttle->anchoredPosition()) << "one spot";
  EXPECT_EQ(panel->antiThrottle->anchoredPosition(), panel->throttle->anchoredPosition());
  EXPECT_FLOAT_EQ(panel->throttle->transform().localScale().x, 0.7f);
  // Small buttons are drawn at 0.7 of their size. This covers restart too, although it is a
  // regular button and not a race button.
  EXPECT_FLOAT_EQ(panel->restart->localScale().x, 0.7f);
  EXPECT_FLOAT_EQ(panel->brakeOpposite->transform().localScale().x, 1.0f) << "keeps its scale";
  EXPECT_NEAR(panel->leanLeft->transform().localEulerAngles().z, 270.0f, 1e-3f);
  EXPECT_TRUE(panel->raceVirtualStickVisualAid->isVisible);
  // Leaning is done with the stick: the lean buttons are disabled, and hidden without a
  // disabled look; the brake opposite likewise.
  EXPECT_FALSE(panel->leanLeft->isEnabled());
  EXPECT_FALSE(panel->leanLeft->gameObject().activeSelf());
  EXPECT_FALSE(panel->brakeOpposite->isEnabled());
  EXPECT_TRUE(panel->leanVStick->isEnabled());
  EXPECT_TRUE(panel->throttle->isEnabled());
  EXPECT_FALSE(panel->goButton->isEnabled()) << "no auto-throttle";
}

TEST_F(RacePanel, NitroGaugeShowsWhileBurningAndHidesTwoSecondsAfter) {
  RaceControlSettings s = AllAt({100, 600});
  s.controlsCurrentLayout.nitroButtonPosition = {1100, 300};
  Make(s);
  ASSERT_TRUE(panel->nitroButton->isEnabled());
  // The tank starts half full, and the three fills must show that before the nitro is used for the
  // first time.
  for (const engine::Image* fill : {panel->nitroFill, panel->nitroBarFill, panel->nitroDisplayFill}) {
    EXPECT_NE(fill->color, engine::Color::white()) << fill->gameObject().name << ": a bare white box";
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.5f) << fill->gameObject().name << ": what is left, from the start";
  }
  Input::InjectTouch(1, TouchPhase::Began, {1100, 300});
  Step();
  // The nitro button holds the throttle as well, so nitro works without a second finger.
  EXPECT_TRUE(input.nitro() && input.throttle());
  EXPECT_TRUE(panel->hasPressedGo) << "nitro counts as Go";
  Step();
  EXPECT_TRUE(panel->nitroBarGauge->activeSelf());
  EXPECT_EQ(panel->nitroDisplayText->text(), "50%");
  EXPECT_FLOAT_EQ(panel->nitroFill->fillAmount, 0.5f);

  onGround = false;
  // The finger is still on the button, so it is only the missing ground contact that hides the
  // gauge here.
  Step();
  EXPECT_FALSE(panel->nitroBarGauge->activeSelf()) << "hidden while the rear track is in the air";
  onGround = true;
  Step();
  EXPECT_TRUE(panel->nitroBarGauge->activeSelf());

  Input::InjectTouch(1, TouchPhase::Ended, {1100, 300});
  int shown = 0;
  // Counts the steps until the gauge disappears. The limit of 200 ends the loop if it never does,
  // and the upper bound below then fails.
  for (int i = 0; i < 200 && panel->nitroBarGauge->activeSelf(); ++i, ++shown) Step();
  EXPECT_GE(shown, 118);
  EXPECT_LE(shown, 122) << "about 2 s at 60 steps a second";

  nitroLeft = 0;
  // Called directly because the gauge is hidden by now and no nitro is burning to refresh it.
  panel->UpdateNitroDisplay(true);
  EXPECT_EQ(panel->nitroDisplayText->text(), "0%");
  EXPECT_EQ(panel->nitroFill->fillAmount, 0.0f);
  Input::InjectTouch(1, TouchPhase::Began, {1100, 300});
  Step();
  EXPECT_FALSE(input.nitro() || input.throttle()) << "an empty tank: the nitro button does nothing";
}

TEST_F(RacePanel, PressedColourLastsWhileHeld) {
  Make(AllAt({100, 100}));
  RaceButton* b = panel->throttle;
  Input::InjectTouch(1, TouchPhase::Began, {100, 100});
  Step();
  EXPECT_EQ(b->graphic->color, b->colorPressed);
  // The touch itself is never lifted. Pausing releases the button anyway, and the first step after
  // resuming finds the finger still there and presses it again.
  engine::Engine::SetApplicationPaused(true);
  EXPECT_EQ(b->graphic->color, b->colorNormal) << "pausing the application lets go of every button";
  engine::Engine::SetApplicationPaused(false);
  Step();
  EXPECT_EQ(b->graphic->color, b->colorPressed);
  Input::InjectTouch(1, TouchPhase::Ended, {100, 100});
  Step();
  EXPECT_EQ(b->graphic->color, b->colorNormal);
}

TEST_F(RacePanel, WhipFollowsTheAutoThrottleOption) {
  struct Case {
    bool autoThrottle, enabled, whipButton, throttleIcon, autoIcon;
  } cases[] = {
      {false, false, false, false, false},
      {false, true, false, true, false},
      {true, true, true, false, true},
      {true, false, false, false, false},
  };
  for (const Case& c : cases) {
    RaceControlSettings s = AllAt({100, 100});
    s.generalAutoThrottle = c.autoThrottle;
    // Each row builds a new panel, because the auto-throttle option is read in Init. The fixture's
    // pointer then refers to the latest one.
    Make(s);
    panel->ForceWhipEnable(c.enabled);
    EXPECT_EQ(panel->whipButton->isEnabled(), c.whipButton) << c.autoThrottle << c.enabled;
    EXPECT_EQ(panel->throttleWhipIcon->gameObject().activeSelf(), c.throttleIcon) << c.autoThrottle << c.enabled;
    EXPECT_EQ(panel->autoThrottleWhipIcon->gameObject().activeSelf(), c.autoIcon) << c.autoThrottle << c.enabled;
    // Depends on the option alone, so the icon can be asked for even while the whip is disabled
    // and the icon hidden.
    EXPECT_EQ(panel->GetWhipIcon(), c.autoThrottle ? panel->autoThrottleWhipIcon : panel->throttleWhipIcon);
  }
}

TEST_F(RacePanel, NitroButtonNeedsAModeWithNitro) {
  // Has to be set before Make, since the panel decides while it is being set up whether to show
  // the nitro button and its bar.
  modeAllowsNitro = false;
  Make(AllAt({100, 100}));
  EXPECT_FALSE(panel->nitroButton->gameObject().activeSelf());
  EXPECT_FALSE(panel->nitroBar->activeSelf());
}

TEST_F(RacePanel, ARaceButtonEndsTheWaitToResume) {
  Make(AllAt({100, 100}));
  input.SetIsWaitingForInputToResume(true);
  // Time stands still during the wait, so no physics step would come to read the input. The test
  // therefore calls UpdateInput itself instead of using Step.
  engine::Time::SetTimeScale(0);
  Input::InjectTouch(1, TouchPhase::Began, {100, 100});
  Frame();
  panel->UpdateInput();  // the frame tick's call while waiting
  EXPECT_FALSE(input.isWaitingForInputToResume());
  // The press that ends the wait must also start time again, or the race would stay frozen with
  // nothing left to wait for.
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
