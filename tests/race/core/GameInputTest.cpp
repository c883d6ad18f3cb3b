// The race input's gates, the nitro rule, and the merge of the keyboard and pad action set into
// the flags the touch panel wrote.
#include <string>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/input/Input.h"
#include "race/core/RaceInputTestUtil.h"

using engine::Input;
using engine::KeyCode;
using engine::PadAxis;
using engine::PadButton;

namespace {

class GameInputGates : public RaceInputTest {};

// Every setter pressed once; which flags stay.
std::string PressAll(GameInput& in) {
  // All setters run before the first getter, so a flag that one setter raises on behalf of
  // another, as nitro does with throttle, is already in the result.
  in.SetThrottle(true);
  in.SetGo(true);
  in.SetBrake(true);
  in.SetLeanLeft(true);
  in.SetLeanRight(true);
  in.SetLeanUp(true);
  in.SetLeanDown(true);
  in.SetRestart(true);
  in.SetPause(true);
  in.SetWhip(true);
  in.SetIsResuming(true);
  in.SetNitro(true);
  std::string s;
  auto add = [&](bool on, const char* name) {
    if (on) s += std::string(s.empty() ? "" : " ") + name;
  };
  add(in.throttle(), "throttle");
  add(in.go(), "go");
  add(in.brake(), "brake");
  // The four leans share one word, which appears only if all of them were accepted.
  add(in.leanLeft() && in.leanRight() && in.leanUp() && in.leanDown(), "leans");
  add(in.restart(), "restart");
  add(in.pause(), "pause");
  add(in.whip(), "whip");
  add(in.isResuming(), "resuming");
  add(in.nitro(), "nitro");
  return s;
}

// Without a core nothing is gated. With one, allowInput covers steering, braking and the requests,
// allowThrottle covers throttle and Go, and nitro needs both. That is why the case with throttle
// permission alone ends at "throttle go".
TEST_F(GameInputGates, EachFlagFollowsItsGate) {
  struct Case {
    bool hasCore, allowInput, allowThrottle;
    const char* expected;
  } cases[] = {
      {false, false, false, "throttle go brake leans restart pause whip resuming nitro"},
      {true, true, true, "throttle go brake leans restart pause whip resuming nitro"},
      // A held start: steering and braking already, no throttle, Go or nitro.
      {true, true, false, "brake leans restart pause whip resuming"},
      // Past the finish, or input switched off: throttle permission alone is not enough for nitro.
      {true, false, true, "throttle go"},
      {true, false, false, ""},
  };
  for (const Case& c : cases) {
    // The input is given a pointer to the core, so the core is declared first and outlives it.
    GameCoreGates core{c.allowInput, c.allowThrottle, false};
    GameInput in;
    if (c.hasCore) in.SetGameCore(&core);
    EXPECT_EQ(PressAll(in), c.expected) << c.hasCore << c.allowInput << c.allowThrottle;
  }
}

// The three conditions are taken away one at a time. Each case uses a new GameInput, so a raised
// throttle can only come from the nitro press itself.
TEST_F(GameInputGates, NitroNeedsSectionModeAndFuelAndThenAccelerates) {
  struct Case {
    bool section, mode;
    float left;
    bool nitro;
  } cases[] = {
      {true, true, 0.5f, true},
      {true, true, 0.0f, false},  // empty tank
      {false, true, 0.5f, false},
      {true, false, 0.5f, false},
  };
  for (const Case& c : cases) {
    hasNitroSection = c.section;
    modeAllowsNitro = c.mode;
    nitroLeft = c.left;
    GameInput in;
    in.SetNitro(true);
    EXPECT_EQ(in.nitro(), c.nitro) << c.section << c.mode << c.left;
    EXPECT_EQ(in.throttle(), c.nitro) << "an accepted nitro press accelerates, a refused one does not";
  }
  // Releasing nitro leaves a throttle that was set on its own.
  hasNitroSection = modeAllowsNitro = true;
  nitroLeft = 0.5f;
  GameInput in;
  in.SetNitro(true);
  // Releasing nitro lowers its own flag and no other: the throttle that the accepted press raised
  // stays up.
  in.SetNitro(false);
  EXPECT_FALSE(in.nitro());
  EXPECT_TRUE(in.throttle());
}

// The flags fall into two groups. Driving buttons and the lean describe what is held now and are
// cleared, while restart, pause and the two resume flags are requests or states that must outlast
// the clearing until they have been dealt with.
TEST_F(GameInputGates, ClearRaceButtonsKeepsRequestsAndResumeFlags) {
  GameInput in;
  PressAll(in);
  in.SetIsWaitingForInputToResume(true);
  in.SetLean({0.3f, -0.2f});
  in.ClearRaceButtons();
  EXPECT_EQ(PressAll(in), "throttle go brake leans restart pause whip resuming nitro");  // sanity of the helper
  in.ClearRaceButtons();
  EXPECT_FALSE(in.throttle() || in.go() || in.brake() || in.leanLeft() || in.leanDown() || in.whip() || in.nitro());
  EXPECT_EQ(in.Lean().x, 0.0f);
  EXPECT_TRUE(in.restart() && in.pause() && in.isResuming() && in.isWaitingForInputToResume());
}

// The sign of the chosen value is kept, so a full left lean stays negative. On equal magnitudes
// the first wins: 0.5 and -0.5 give 0.5, the reverse order gives -0.5. An empty list gives 0.
TEST_F(GameInputGates, AbsMaxKeepsTheLargestMagnitudeAndTheEarlierOnATie) {
  struct Case {
    float a, b, expected;
  } cases[] = {{0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}, {0.0f, -0.3f, -0.3f}, {0.2f, -0.7f, -0.7f}, {0, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(GameInput::AbsMax({c.a, c.b}), c.expected) << c.a << " " << c.b;
  EXPECT_EQ(GameInput::AbsMax({}), 0.0f);
}

TEST_F(GameInputGates, UnpauseEndsTheWaitAndRestoresTime) {
  GameInput in;
  in.SetIsWaitingForInputToResume(true);
  engine::Time::SetTimeScale(0);
  in.Unpause();
  EXPECT_FALSE(in.isWaitingForInputToResume());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

class ControllerMerge : public RaceInputTest {
 protected:
  // The pad is added under the id 7, which the pad events in these tests repeat.
  void SetUp() override {
    RaceInputTest::SetUp();
    actions = &PlayerInput::CreateWithDefaultBindings();
    Input::InjectPadAdded(7, "pad");
  }
  PlayerInput* actions = nullptr;
};

TEST_F(ControllerMerge, KeysAndPadRaiseTheirFlags) {
  // Each case presses one control and asks a predicate about the merged flags. The Escape case is
  // the negative one: its predicate holds when pause was not raised.
  struct Case {
    const char* what;
    std::function<void()> press;
    std::function<bool(const GameInput&)> raised;
  } cases[] = {
      {"X", [] { Input::InjectKey(KeyCode::X, true); }, [](const GameInput& g) { return g.throttle(); }},
      {"whip also throttles", [] { Input::InjectKey(KeyCode::Space, true); },
       [](const GameInput& g) { return g.whip() && g.throttle(); }},
      {"Backspace pauses", [] { Input::InjectKey(KeyCode::Backspace, true); },
       [](const GameInput& g) { return g.pause(); }},
      {"Escape is the back key, not the pause", [] { Input::InjectKey(KeyCode::Escape, true); },
       [](const GameInput& g) { return !g.pause(); }},
      {"R restarts", [] { Input::InjectKey(KeyCode::R, true); }, [](const GameInput& g) { return g.restart(); }},
      {"pad back brakes", [] { Input::InjectPadButton(7, PadButton::Back, true); },
       [](const GameInput& g) { return g.brake(); }},
      {"pad stick left", [] { Input::InjectPadAxis(7, PadAxis::LeftX, -1.0f); },
       [](const GameInput& g) { return g.leanLeft() && g.Lean().x < -0.99f; }},
      {"N burns nitro", [] { Input::InjectKey(KeyCode::N, true); },
       [](const GameInput& g) { return g.nitro() && g.throttle(); }},
  };
  for (const Case& c : cases) {
    // The reset drops the key or axis that the previous case left pressed. It takes the pad along,
    // so the pad is added again before the press.
    engine::Engine::Reset();
    Input::InjectPadAdded(7, "pad");
    c.press();
    // An injected event is seen by the action set only after a frame has run, so the frame comes
    // before the merge.
    Frame();
    GameInput in;
    in.UpdateControllerInput(*actions);
    EXPECT_TRUE(c.raised(in)) << c.what;
  }
}

// Three inputs share one core and one keyboard: first a held start, then all player input refused,
// then the gate open again but the action set disabled.
TEST_F(ControllerMerge, OnlyRaisesFlagsAndRespectsTheGates) {
  GameCoreGates core{true, false, false};
  GameInput in;
  in.SetGameCore(&core);
  in.SetBrake(true);         // the touch panel's brake
  in.SetLean({0.8f, 0.0f});  // and its stick, harder than the pad's
  Input::InjectKey(KeyCode::X, true);
  Input::InjectPadAxis(7, PadAxis::LeftX, -0.4f);
  Frame();
  in.UpdateControllerInput(*actions);
  EXPECT_TRUE(in.brake()) << "nothing pressed on the keyboard does not lower the panel's brake";
  EXPECT_FALSE(in.throttle()) << "held start";
  // The merge keeps the lean with the larger magnitude: 0.8 from the panel beats -0.4 from the
  // pad, although the pad was read later.
  EXPECT_FLOAT_EQ(in.Lean().x, 0.8f);

  core.allowPlayerInput = false;
  GameInput off;
  off.SetGameCore(&core);
  Input::InjectKey(KeyCode::C, true);
  Frame();
  off.UpdateControllerInput(*actions);
  EXPECT_FALSE(off.brake());

  // C is still held and the gate is open again, so the action set's own switch is all that keeps
  // the brake down.
  actions->isDisabled = true;
  core.allowPlayerInput = true;
  GameInput disabled;
  disabled.SetGameCore(&core);
  disabled.UpdateControllerInput(*actions);
  EXPECT_FALSE(disabled.brake()) << "a disabled action set presses nothing";
}

// The order of the step matters. Clearing first removes the old brake, and reading the actions
// afterwards lets the held X raise throttle; clearing last would wipe it. The null panel is simply
// skipped.
TEST_F(ControllerMerge, LocalStepClearsThenPanelThenActions) {
  GameInput in;
  in.SetBrake(true);
  in.SetRestart(true);
  Input::InjectKey(KeyCode::X, true);
  Frame();
  UpdateLocalRaceInput(in, nullptr, actions);
  EXPECT_FALSE(in.brake()) << "last step's brake is not held any more";
  EXPECT_TRUE(in.restart()) << "requests wait for the mode";
  EXPECT_TRUE(in.throttle());
}

TEST_F(ControllerMerge, RestartAndPauseCountOnThePressNotWhileHeld) {
  for (KeyCode key : {KeyCode::R, KeyCode::Backspace}) {
    engine::Engine::Reset();
    GameInput in;
    auto requested = [&] { return key == KeyCode::R ? in.restart() : in.pause(); };
    // Stands in for the mode, which reads a request and then takes it back. If the merge looked at
    // the held key, the flag would rise again on the next step and 30 steps would add up to 30
    // requests.
    auto clear = [&] {
      in.SetRestart(false);
      in.SetPause(false);
    };
    int requests = 0;
    Input::InjectKey(key, true);
    // Held for 30 steps: one request, however often the mode reads and clears it.
    for (int step = 0; step < 30; ++step) {
      Frame();
      in.UpdateControllerInput(*actions);
      requests += requested();
      clear();
    }
    EXPECT_EQ(requests, 1) << engine::KeyCodeName(key);
    Input::InjectKey(key, false);
    // The release needs a frame of its own, or the next press would not be seen as a new one.
    Frame();
    in.UpdateControllerInput(*actions);
    EXPECT_FALSE(requested()) << "released";
    Input::InjectKey(key, true);
    Frame();
    in.UpdateControllerInput(*actions);
    EXPECT_TRUE(requested()) << "pressed again: a new request";
    Input::InjectKey(key, false);
  }
}

// The running flag is static and outlives the test, so it is put back to false and checked once
// more at the end.
TEST_F(ControllerMerge, EscapeInARaceDoesNotQuitTheWindow) {
  EXPECT_TRUE(RaceEscape::QuitsOnEscape());
  RaceEscape::SetRaceRunning(true);
  EXPECT_FALSE(RaceEscape::QuitsOnEscape());
  RaceEscape::SetRaceRunning(false);
  EXPECT_TRUE(RaceEscape::QuitsOnEscape());
}

// Follows one popup through its three ways out. Resume closes it but leaves time at 0 until
// Unpause, whereas Restart and Exit let time run at once. Both callbacks must end at 1, although
// Exit is called twice.
TEST_F(GameInputGates, PausePopupStopsTimeAndResumesOnARaceButton) {
  GameInput in;
  int restarts = 0, exits = 0;
  RegisterRacePopups();
  RacePause popup;
  popup.onRestart = [&] { ++restarts; };
  popup.onExit = [&] { ++exits; };

  popup.Open(&in);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_TRUE(popup.isOpen());
  popup.Resume();
  EXPECT_FALSE(popup.isOpen());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "time waits for a race button";
  EXPECT_TRUE(in.isWaitingForInputToResume() && in.isResuming());
  in.Unpause();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);

  popup.Open(&in);
  popup.Restart();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  // The popup does not only call back: it also raises the restart request on the input it was
  // opened with.
  EXPECT_TRUE(in.restart());
  popup.Exit();  // closed already: nothing
  popup.Open(&in);
  popup.Exit();
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
