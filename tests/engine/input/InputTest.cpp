// Input as the frame sees it: touch phases and order, the mouse as a finger, key and pad-button
// edges across frames, the pads' dead zone and hot-plug, the multi-touch switch, and the SDL
// pump's conversions, all driven by injection on the fake clock.
#include <SDL.h>

#include <string>
#include <vector>

#include "../EngineTest.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"

using namespace engine;

namespace {

// Each test starts with a window of 1280 by 720 whose pixel size is the same, so mouse coordinates
// need no scaling and a finger's 0..1 fractions are multiplied by 1280 and 720. A test that needs
// another ratio sets it again itself.
class InputTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InputEvents::SetWindowSize(1280, 720, 1280, 720);
  }
};

// "id:phase@x,y" for each touch of the frame, in list order.
std::string Touches() {
  // Positions are cut to whole numbers by the casts, which keeps the strings easy to compare but
  // hides fractions. An empty list gives an empty string, so "no touches" is tested against "".
  std::string out;
  for (const Touch& t : Input::touches()) {
    // Indexed by the numeric value of the phase, so the order here has to match the order of
    // TouchPhase. A phase added in the middle of that enum would shift the names.
    static const char* names[] = {"began", "moved", "stationary", "ended", "canceled"};
    if (!out.empty()) out += " ";
    out += std::to_string(t.fingerId) + ":" + names[static_cast<int>(t.phase)] + "@" +
           std::to_string(static_cast<int>(t.position.x)) + "," + std::to_string(static_cast<int>(t.position.y));
  }
  return out;
}

// "D" down this frame, "H" held, "U" up this frame.
std::string KeyEdges(KeyCode k) {
  // The letters are added in the fixed order D, H, U, so a key that went down this frame and is
  // still held reads "DH". A key with no edge that is not held reads "-", which prints better in a
  // failure than an empty string.
  std::string s;
  if (Input::GetKeyDown(k)) s += "D";
  if (Input::GetKey(k)) s += "H";
  if (Input::GetKeyUp(k)) s += "U";
  return s.empty() ? "-" : s;
}

// The same notation for one pad's button. The pad may also be Input::kAnyPad, which asks all
// connected pads at once.
std::string PadEdges(int pad, PadButton b) {
  std::string s;
  if (Input::GetPadButtonDown(pad, b)) s += "D";
  if (Input::GetPadButton(pad, b)) s += "H";
  if (Input::GetPadButtonUp(pad, b)) s += "U";
  return s.empty() ? "-" : s;
}

// Coordinates are window coordinates counted from the top, as SDL delivers them. The last
// parameter is the mouse's id: SDL_TOUCH_MOUSEID there marks an event that SDL made up from a
// touch, and the default 0 stands for a real mouse.
SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// SDL gives finger positions as fractions of the window, 0..1 from the top left. The default touch
// device only has to differ from SDL_MOUSE_TOUCHID, which marks touches that SDL made from the
// mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// A repeat other than 0 marks a down event that the keyboard's auto-repeat produced while the key
// was held.
SDL_Event Key(bool down, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

}  // namespace

// ---- touches

TEST_F(InputTest, TouchesKeepTheOrderTheirFingersCameDownAndGoThroughEveryPhase) {
  // The higher id comes down first, so a list sorted by id would fail the expectation below.
  Input::InjectTouch(5, TouchPhase::Began, {10, 10});
  Input::InjectTouch(2, TouchPhase::Began, {20, 20});
  EXPECT_EQ(Touches(), "") << "events wait for the next frame";
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "5:began@10,10 2:began@20,20");

  // Two moves in one batch make a single moved touch at the last position. From (20,20) by way of
  // (25,21) to (30,24) the delta is (10,4), not just the last step of (5,3).
  Input::InjectTouch(2, TouchPhase::Moved, {25, 21});
  Input::InjectTouch(2, TouchPhase::Moved, {30, 24});
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "5:stationary@10,10 2:moved@30,24");
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(10, 4)) << "the frame's moves add up";
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));

  // The lift carries its own position, and the ended touch reports that one. Finger 9, landing in
  // the same batch, goes to the end of the list while finger 5 still holds its place.
  Input::InjectTouch(5, TouchPhase::Ended, {11, 12});
  Input::InjectTouch(9, TouchPhase::Began, {1, 1});
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "5:ended@11,12 2:stationary@30,24 9:began@1,1");
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "2:stationary@30,24 9:stationary@1,1") << "an ended touch shows for one frame";

  // No finger ids are given: every touch in the list is cancelled where it last was. Like an ended
  // touch, a cancelled one shows for one frame and is then dropped.
  Input::InjectCancelTouches();
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "2:canceled@30,24 9:canceled@1,1");
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "");
}

TEST_F(InputTest, APressAndReleaseInOneBatchStillLastsAFrame) {
  // If the release took effect in the same frame, code that looks once a frame would never see
  // these touches begin. It is held back for one frame instead, for an end and a cancel alike.
  Input::InjectTouch(6, TouchPhase::Began, {40, 40});
  Input::InjectTouch(6, TouchPhase::Ended, {40, 40});
  Input::InjectTouch(7, TouchPhase::Began, {50, 50});
  Input::InjectTouch(7, TouchPhase::Canceled, {50, 50});
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "6:began@40,40 7:began@50,50");
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "6:ended@40,40 7:canceled@50,50");
  // Drops the ended and the cancelled touch, so the tap below starts from an empty list.
  Engine::StepFrame();

  // A tap: landing, a move and the lift arrive before one frame.
  Input::InjectTouch(0, TouchPhase::Began, {100, 100});
  Input::InjectTouch(0, TouchPhase::Moved, {104, 100});
  Input::InjectTouch(0, TouchPhase::Ended, {108, 100});
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "0:began@100,100") << "where it landed";
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "0:ended@108,100");
  // The move and the lift were held back together, so the second frame gets both steps: 100 to 104
  // to 108, a delta of 8.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(8, 0));
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "");

  // A finger id whose touch ends takes a new touch only in the next frame.
  Input::InjectTouch(3, TouchPhase::Began, {1, 1});
  Engine::StepFrame();
  // The end and the new landing of finger 3 sit in one batch. They are not merged: the end at
  // (2,2) takes this frame, and the landing at (50,50) waits for the next.
  Input::InjectTouch(3, TouchPhase::Ended, {2, 2});
  Input::InjectTouch(3, TouchPhase::Began, {50, 50});
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "3:ended@2,2");
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "3:began@50,50");
}

TEST_F(InputTest, TheFrameSeesItsInputInEveryPhaseAndLaterInjectionsWaitForTheNext) {
  std::vector<std::string> seen;
  auto go = GameObject::Create("reader");
  auto* probe = go->AddComponent<Probe>();
  // The callbacks log what each phase sees. The touch injected before the second frame is already
  // counted in that frame's fixed update, so the input is taken in before any phase runs.
  probe->fixedUpdate = [&](Probe&) { seen.push_back("fixed " + std::to_string(Input::touchCount())); };
  probe->update = [&](Probe&) {
    seen.push_back("update " + std::to_string(Input::touchCount()) + KeyEdges(KeyCode::Escape));
    // Fires once, in the update of the second frame. The press shows up in the third frame as
    // "DH", so a frame's input cannot change under the scripts that are reading it.
    if (Time::frameCount() == 2) Input::InjectKey(KeyCode::Escape, true);
  };
  Engine::StepFrame();
  Input::InjectTouch(1, TouchPhase::Began, {0, 0});
  Engine::StepFrame();  // the key goes down inside this frame
  Engine::StepFrame();
  EXPECT_EQ(seen, (std::vector<std::string>{"fixed 0", "update 0-", "fixed 1", "update 1-", "fixed 1", "update 1DH"}));
}

// ---- the mouse and the SDL pump

TEST_F(InputTest, TheMouseLeftButtonIsOneMoreFingerAndSdlsTouchMadeMouseEventsAreDropped) {
  // A real finger, then the mouse: the mouse takes the next free id.
  InputEvents::Handle(Finger(SDL_FINGERDOWN, 4242, 0.25f, 0.5f));
  // Dropped because of its mouse id. Otherwise one finger on the glass would show up as two
  // touches.
  InputEvents::Handle(MouseButton(true, 100, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));  // SDL's copy of it
  InputEvents::Handle(MouseMotion(100, 30, SDL_TOUCH_MOUSEID));
  Engine::StepFrame();
  // 0.25 of 1280 is 320 and 0.5 of 720 is 360. SDL's finger id 4242 is replaced by the lowest free
  // id, 0.
  EXPECT_EQ(Touches(), "0:began@320,360");

  InputEvents::Handle(MouseMotion(5, 5));  // no button held: no finger
  InputEvents::Handle(MouseButton(true, 100, 20));
  // Only the left button acts as a finger, so this press adds no touch.
  InputEvents::Handle(MouseButton(true, 200, 20, SDL_BUTTON_RIGHT));
  Engine::StepFrame();
  // The mouse was pressed 20 below the top of a window 720 high, which is 720 - 20 = 700 from the
  // bottom.
  EXPECT_EQ(Touches(), "0:stationary@320,360 1:began@100,700") << "y counts from the bottom";

  InputEvents::Handle(MouseMotion(110, 40));
  InputEvents::Handle(Finger(SDL_FINGERUP, 4242, 0.25f, 0.5f));
  // The copy's release must not lift the real mouse's finger. Touch 1 is therefore still moving in
  // this frame, at 720 - 40 = 680.
  InputEvents::Handle(MouseButton(false, 100, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "0:ended@320,360 1:moved@110,680");

  // The mouse's own touches, made by SDL from mouse events, would double every press.
  InputEvents::Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
  // This is the real mouse's release, and it ends touch 1. The finger SDL made from the mouse one
  // line earlier leaves no entry of its own.
  InputEvents::Handle(MouseButton(false, 120, 40));
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "1:ended@120,680");

  // Freed ids are handed out again, lowest first.
  InputEvents::Handle(Finger(SDL_FINGERDOWN, 99, 0.0f, 1.0f));
  InputEvents::Handle(Finger(SDL_FINGERDOWN, 98, 1.0f, 0.0f));
  Engine::StepFrame();
  // SDL's y of 1.0 is the bottom edge and becomes 0, while 0.0 is the top edge and becomes 720.
  // The ids go out in order of landing, so finger 99 gets 0 and finger 98 gets 1.
  EXPECT_EQ(Touches(), "0:began@0,0 1:began@1280,720");
}

TEST_F(InputTest, MousePositionsAreScaledFromWindowCoordinatesToPixels) {
  // Each window unit covers two pixels here. The press at (10,10) lies 20 pixels from the left and
  // 20 from the top, which gives (20, 720 - 20) = (20,700).
  InputEvents::SetWindowSize(640, 360, 1280, 720);
  InputEvents::Handle(MouseButton(true, 10, 10));
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "0:began@20,700");
}

TEST_F(InputTest, LosingTheFocusCancelsEveryTouchAndTheStrandedReleasesAreHarmless) {
  InputEvents::Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  InputEvents::Handle(MouseButton(true, 10, 10));
  Engine::StepFrame();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // Handle returns false here, so the caller can pass the event on, although it has already queued
  // the cancelling of the touches.
  EXPECT_FALSE(InputEvents::Handle(focus)) << "the window still sees its own event";
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "0:canceled@640,360 1:canceled@10,710");
  // Both touches are gone by now. Their late releases must find nothing to end and must not add an
  // ended touch to the list.
  InputEvents::Handle(MouseButton(false, 10, 10));
  InputEvents::Handle(Finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "");
  InputEvents::Handle(MouseButton(true, 30, 10));
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "0:began@30,710") << "ids of the cancelled fingers are free again";
}

// ---- keys

TEST_F(InputTest, KeyEdgesAcrossFrames) {
  struct Step {
    std::vector<SDL_Event> events;
    const char* x;  // edges of X after the frame
  };
  // The steps run in order on one key, so each row depends on the state the rows before it left.
  // The double tap puts down, up and down in one batch; a frame takes one change of the key, so
  // they are spread over three frames as "DH", "U", "DH" and no press is lost.
  const std::vector<Step> steps = {
      {{Key(true, SDLK_x)}, "DH"},
      {{Key(true, SDLK_x, 1), Key(true, SDLK_x)}, "H"},  // auto-repeat and a stray second down
      {{}, "H"},
      {{Key(false, SDLK_x)}, "U"},
      {{}, "-"},
      {{Key(true, SDLK_x), Key(false, SDLK_x), Key(true, SDLK_x)}, "DH"},  // a quick double tap
      {{}, "U"},
      {{}, "DH"},
      {{Key(false, SDLK_x)}, "U"},
      {{Key(false, SDLK_x)}, "-"},  // a release without a press
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    // Handle returns true for every key event here, also for repeats and a release without a
    // press, which change nothing.
    for (const auto& e : steps[i].events) EXPECT_TRUE(InputEvents::Handle(e));
    Engine::StepFrame();
    EXPECT_EQ(KeyEdges(KeyCode::X), steps[i].x) << "frame " << i;
    // C is never pressed, so an edge that leaked from X to another key would show here.
    EXPECT_EQ(KeyEdges(KeyCode::C), "-") << "frame " << i;
  }
}

TEST_F(InputTest, EscapeDownIsAFrameEdgeARaceCanReadForPause) {
  // The release waits for the next frame, as it does for touches, so even the shortest press can
  // be caught by a check made once a frame.
  Input::InjectKey(KeyCode::Escape, true);
  Input::InjectKey(KeyCode::Escape, false);
  Engine::StepFrame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  Engine::StepFrame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

// A plain TEST without the fixture: the name lookups are called with no engine set up.
TEST(InputNames, KeysAndPadControlsByName) {
  struct Case {
    const char* name;
    std::optional<KeyCode> key;
  };
  // Case does not matter in a name, so "x" and "X" give the same key. The digit "0" is the key in
  // the top row, and keypad keys need the "Keypad" prefix. Unknown and empty names give nullopt
  // and no default key.
  for (const Case& c : std::vector<Case>{{"Escape", KeyCode::Escape},
                                         {"x", KeyCode::X},
                                         {"X", KeyCode::X},
                                         {"0", KeyCode::Alpha0},
                                         {"Left Ctrl", KeyCode::LeftControl},
                                         {"left ctrl", KeyCode::LeftControl},
                                         {"Up", KeyCode::UpArrow},
                                         {"Keypad 4", KeyCode::Keypad4},
                                         {"Space", KeyCode::Space},
                                         {"Delete", KeyCode::Delete},
                                         {"Backspace", KeyCode::Backspace},
                                         {"no such key", std::nullopt},
                                         {"", std::nullopt}}) {
    EXPECT_EQ(KeyCodeFromName(c.name), c.key) << c.name;
    if (c.key) {
      // Compares key codes and not strings, since the name that comes back may be spelled
      // differently from the one looked up, as with "left ctrl".
      EXPECT_EQ(KeyCodeFromName(KeyCodeName(*c.key)), c.key) << "round trip of " << c.name;
    }
  }
  // These are the names SDL uses in its controller mappings, again in any case: "DPLEFT" finds the
  // d-pad's left.
  EXPECT_EQ(PadButtonFromName("a"), PadButton::A);
  EXPECT_EQ(PadButtonFromName("DPLEFT"), PadButton::DPadLeft);
  EXPECT_EQ(PadButtonFromName("start"), PadButton::Start);
  EXPECT_EQ(PadButtonFromName("thumb"), std::nullopt);
  EXPECT_EQ(PadAxisFromName("leftx"), PadAxis::LeftX);
  EXPECT_EQ(PadAxisFromName("righttrigger"), PadAxis::TriggerRight);
  EXPECT_EQ(PadAxisFromName("wheel"), std::nullopt);
}

// ---- game pads

TEST_F(InputTest, PadsComeAndGoAndTheirButtonsHaveEdges) {
  // The pad has to be added before its button event, but both may arrive in one batch. The event
  // for pad 77, which was never added, is dropped and does not create a pad.
  Input::InjectPadAdded(31, "Pad A");
  Input::InjectPadButton(31, PadButton::A, true);
  Input::InjectPadButton(77, PadButton::A, true);  // no such pad
  Engine::StepFrame();
  ASSERT_EQ(Input::pads().size(), 1u);
  EXPECT_EQ(Input::pads()[0].name, "Pad A");
  EXPECT_EQ(PadEdges(31, PadButton::A), "DH");
  EXPECT_EQ(PadEdges(Input::kAnyPad, PadButton::A), "DH");
  EXPECT_EQ(PadEdges(77, PadButton::A), "-");

  Input::InjectPadAdded(12, "Pad B");
  Input::InjectPadButton(12, PadButton::Start, true);
  Input::InjectPadButton(12, PadButton::Start, false);
  Engine::StepFrame();
  ASSERT_EQ(Input::pads().size(), 2u);
  EXPECT_EQ(Input::pads()[1].id, 12) << "in the order they were connected";
  EXPECT_EQ(PadEdges(31, PadButton::A), "H");
  EXPECT_EQ(PadEdges(12, PadButton::Start), "DH");
  EXPECT_EQ(PadEdges(31, PadButton::Start), "-") << "one pad's buttons are its own";
  Engine::StepFrame();
  EXPECT_EQ(PadEdges(12, PadButton::Start), "U");

  // Button A of pad 31 is still held when the pad goes. The state goes with it, so not even an up
  // edge is left behind for the any-pad query.
  Input::InjectPadRemoved(31);
  Engine::StepFrame();
  ASSERT_EQ(Input::pads().size(), 1u);
  EXPECT_EQ(Input::pads()[0].name, "Pad B");
  EXPECT_FALSE(Input::IsPadConnected(31));
  EXPECT_EQ(PadEdges(Input::kAnyPad, PadButton::A), "-") << "a removed pad holds nothing";

  Input::InjectPadAdded(31, "Pad A");
  Engine::StepFrame();
  EXPECT_EQ(PadEdges(31, PadButton::A), "-") << "plugged in again, it starts clean";
  // The pad comes back under its old id but joins the end of the list, behind pad 12.
  EXPECT_EQ(Input::pads()[1].id, 31);
}

TEST_F(InputTest, PadAxesPassARoundDeadZoneAndRiseFromItsEdge) {
  Input::InjectPadAdded(1, "pad");
  // The zone is tested against the length of the stick's vector: below 0.15 both axes read 0, and
  // above it the length becomes (length - 0.15) / 0.85, at most 1, with the direction kept. So
  // 0.575 gives 0.425 / 0.85 = 0.5, and (0.10, 0.10), with a length of about 0.141, still reads as
  // rest.
  struct Case {
    float x, y;
    Vector2 stick;
  };
  // Default zone 0.15: the rest of the travel is scaled to 0..1.
  const std::vector<Case> cases = {
      {0.10f, 0.00f, {0, 0}},       {0.15f, 0.00f, {0, 0}},      {0.575f, 0.0f, {0.5f, 0}},
      {1.00f, 0.00f, {1, 0}},       {-1.0f, 0.00f, {-1, 0}},     {0.10f, 0.10f, {0, 0}},
      {0.60f, 0.80f, {0.6f, 0.8f}}, {0.0f, -0.575f, {0, -0.5f}}, {3.0f, 0.0f, {1, 0}},
  };
  for (const Case& c : cases) {
    Input::InjectPadAxis(1, PadAxis::LeftX, c.x);
    Input::InjectPadAxis(1, PadAxis::LeftY, c.y);
    Engine::StepFrame();
    const Vector2 s = Input::GetPadStick(1, PadStick::Left);
    EXPECT_NEAR(s.x, c.stick.x, 1e-5) << c.x << "," << c.y;
    EXPECT_NEAR(s.y, c.stick.y, 1e-5) << c.x << "," << c.y;
    // A single axis goes through the same round zone as the whole stick. At (0.6, 0.8) the length
    // is 1 and x stays 0.6; a zone applied to x alone would give (0.6 - 0.15) / 0.85, about 0.53.
    EXPECT_NEAR(Input::GetPadAxis(1, PadAxis::LeftX), c.stick.x, 1e-5);
    EXPECT_EQ(Input::GetPadStick(1, PadStick::Right), Vector2(0, 0));
  }
  // A trigger has a zone along its one axis: 0.1 lies below 0.15, and a negative value reads as 0.
  Input::InjectPadAxis(1, PadAxis::TriggerLeft, 0.1f);
  Input::InjectPadAxis(1, PadAxis::TriggerRight, -0.5f);
  Engine::StepFrame();
  EXPECT_EQ(Input::GetPadAxis(1, PadAxis::TriggerLeft), 0);
  EXPECT_EQ(Input::GetPadAxis(1, PadAxis::TriggerRight), 0);
  // No frame is stepped before the next check. The raw value is kept and the zone is applied when
  // the axis is read, so a new setting works at once.
  Input::SetPadDeadZone(0);
  EXPECT_NEAR(Input::GetPadAxis(1, PadAxis::TriggerLeft), 0.1f, 1e-6);
  // Clamped to 0.95, so the divisor 1 - zone cannot reach 0.
  Input::SetPadDeadZone(5);
  EXPECT_EQ(Input::padDeadZone(), 0.95f);
}

TEST_F(InputTest, AnyPadGivesTheStrongestAxisAndSdlsStickYPointsUp) {
  Input::InjectPadAdded(1, "one");
  Input::InjectPadAdded(2, "two");
  Input::InjectPadAxis(1, PadAxis::LeftX, 0.5f);
  Engine::StepFrame();
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = 2;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  // The lowest raw value stands for -1. With both axes there the stick's length is about 1.414,
  // which is cut back to 1, leaving 0.7071 on each axis.
  e.caxis.value = -32768;
  InputEvents::Handle(e);
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  e.caxis.value = -32768;  // pushed away from the player
  InputEvents::Handle(e);
  Engine::StepFrame();
  // Pad 1 offers about 0.41 and pad 2 about -0.71. The larger magnitude wins and keeps its sign;
  // comparing signed values would pick pad 1.
  EXPECT_NEAR(Input::GetPadAxis(Input::kAnyPad, PadAxis::LeftX), -0.7071f, 1e-3);
  EXPECT_NEAR(Input::GetPadStick(2, PadStick::Left).y, 0.7071f, 1e-3);
  EXPECT_NEAR(Input::GetPadAxis(1, PadAxis::LeftX), (0.5f - 0.15f) / 0.85f, 1e-5);

  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  b.cbutton.which = 2;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
  InputEvents::Handle(b);
  Engine::StepFrame();
  EXPECT_EQ(PadEdges(2, PadButton::DPadLeft), "DH");
  EXPECT_EQ(PadEdges(1, PadButton::DPadLeft), "-");
}

// ---- multi-touch off

TEST_F(InputTest, WithMultiTouchOffOnlyTheFirstFingerCounts) {
  Input::SetMultiTouchEnabled(false);
  Input::InjectTouch(0, TouchPhase::Began, {1, 1});
  Input::InjectTouch(1, TouchPhase::Began, {2, 2});
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "0:began@1,1");

  // Finger 1 was refused when it landed, so its moves do nothing, and it does not take over when
  // finger 0 lifts.
  Input::InjectTouch(1, TouchPhase::Moved, {3, 3});
  Input::InjectTouch(0, TouchPhase::Ended, {1, 1});
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "0:ended@1,1");
  Input::InjectTouch(1, TouchPhase::Moved, {4, 4});
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "") << "a finger kept out stays out until it lifts";
  // The lift of the refused finger shows no ended touch. Finger 2 then lands with no touch in the
  // list and counts as the first.
  Input::InjectTouch(1, TouchPhase::Ended, {4, 4});
  Input::InjectTouch(2, TouchPhase::Began, {5, 5});
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "2:began@5,5");

  // Switched on, a second finger counts; switched off again, all but the first are cancelled.
  Input::SetMultiTouchEnabled(true);
  Input::InjectTouch(3, TouchPhase::Began, {6, 6});
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "2:stationary@5,5 3:began@6,6");
  // The switch is thrown while two fingers are down. Finger 2, first in the list, stays, and
  // finger 3 gets a canceled phase so that code following it sees an end. Its later moves are then
  // ignored.
  Input::SetMultiTouchEnabled(false);
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "2:stationary@5,5 3:canceled@6,6");
  Input::InjectTouch(3, TouchPhase::Moved, {7, 7});
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "2:stationary@5,5");
}

TEST_F(InputTest, AResetForgetsEverything) {
  Input::SetMultiTouchEnabled(false);
  Input::SetPadDeadZone(0.5f);
  Input::InjectPadAdded(1, "pad");
  Input::InjectKey(KeyCode::W, true);
  Input::InjectMouseButton(true, {1, 1});
  Engine::StepFrame();
  // Still waiting in the queue when the reset comes, so the reset has to empty the queue as well
  // as the current state. The frame stepped afterwards would bring up anything left over.
  Input::InjectTouch(4, TouchPhase::Began, {1, 1});
  Engine::Reset();
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "");
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::pads().empty());
  EXPECT_TRUE(Input::multiTouchEnabled());
  EXPECT_EQ(Input::padDeadZone(), 0.15f);
  // The left button was never released before the reset. This press must still count as a new one
  // and get id 0.
  Input::InjectMouseButton(true, {2, 2});
  Engine::StepFrame();
  EXPECT_EQ(Touches(), "0:began@2,2");
}
