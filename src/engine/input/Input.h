#pragma once
// What the player does, read per frame: touches (the mouse's left button is one more finger),
// keys, game pads. Every source goes through the injection calls below, the SDL event pump
// (InputEvents.h) as well as tests and headless runs, so both see the same behaviour.
//
// Injected events wait until the next frame begins (Engine::StepFrame takes them first thing),
// and the state they make holds for that whole frame and after it until the next one begins.
// Each press lasts at least one frame: a release (or a touch's end) that arrives in the same
// batch as its press waits for the following frame, as does a new touch on a finger id whose
// touch ends in this frame. Later events of that finger, key or button wait behind it in order.
//
// Touches are listed in the order their fingers came down; a touch's phase says what happened
// to it since the last frame: Began (position is where it landed, even if it moved since),
// Moved, Stationary, then Ended or Canceled for one frame before it leaves the list.
// Screen positions are pixels with (0, 0) at the bottom left, as Camera's screen points.
//
// With multi-touch off only one finger counts: a finger that lands while another is down is
// ignored until it lifts, and switching off cancels every finger but the first.
//
// Nothing here allocates per frame once its lists have grown to their working size.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/Math.h"
#include "engine/input/InputCodes.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // since the last frame; zero when it began
  TouchPhase phase = TouchPhase::Began;
};

struct GamePad {
  int id = 0;  // the pump's: SDL's joystick instance id
  std::string name;
};

class Input {
 public:
  // ---- touches
  static std::span<const Touch> touches();
  static int touchCount() { return static_cast<int>(touches().size()); }
  static const Touch& GetTouch(int index);  // index below touchCount()
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);  // on by default and after Engine::Reset

  // ---- keys: held, went down in this frame, went up in this frame
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // The text typed since the last frame (UTF-8), in the order it came; empty when none.
  static const std::string& inputString();
  // The scroll wheel's notches since the last frame, positive away from the player; 0 when none.
  static float mouseScrollDelta();

  // ---- game pads, in the order they were connected. kAnyPad asks every connected pad: a
  // button of any, the axis value of largest magnitude.
  static constexpr int kAnyPad = -1;
  static std::span<const GamePad> pads();
  static bool IsPadConnected(int padId);
  static bool GetPadButton(int padId, PadButton button);
  static bool GetPadButtonDown(int padId, PadButton button);
  static bool GetPadButtonUp(int padId, PadButton button);
  // Stick axes pass the dead zone as a pair (a round zone), triggers alone; the rest is scaled
  // so the value rises from 0 at the zone's edge to 1 at full travel.
  static float GetPadAxis(int padId, PadAxis axis);
  static Vector2 GetPadStick(int padId, PadStick stick);
  static float padDeadZone();
  static void SetPadDeadZone(float zone);  // clamped to 0..0.95; 0.15 by default

  // ---- injection. Finger ids are the caller's; the pump picks the lowest free one.
  // Phases given: Began, Moved, Ended or Canceled (Stationary is what a frame without news makes).
  static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
  // The mouse's left button: down begins a touch of its own finger, moves while down move it.
  static void InjectMouseButton(bool down, Vector2 position);
  static void InjectMouseMove(Vector2 position);
  // Every current touch ends as Canceled (the window lost the focus).
  static void InjectCancelTouches();
  static void InjectKey(KeyCode key, bool down);
  // Typed text, as a keyboard's text input (or an input method) composes it.
  static void InjectText(std::string_view utf8);
  static void InjectScroll(float notches);
  static void InjectPadAdded(int padId, std::string name);
  static void InjectPadRemoved(int padId);
  static void InjectPadButton(int padId, PadButton button, bool down);
  // Raw value: sticks -1..1 (y up), triggers 0..1; out-of-range values are clamped.
  static void InjectPadAxis(int padId, PadAxis axis, float value);

  // A lowest free finger id for a new pointer (the pump's SDL fingers and the mouse).
  static int AcquireFingerId();
  static void ReleaseFingerId(int fingerId);
};

namespace detail {
// Engine::StepFrame's first act: the frame's edges and phases are made from the waiting events.
void InputBeginFrame();
// Engine::Reset: no touches, keys, pads or waiting events; multi-touch on; default dead zone.
void InputReset();
}  // namespace detail

}  // namespace engine
