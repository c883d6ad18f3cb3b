#pragma once
// Key codes, game-pad buttons and axes. Their values are SDL's (keycodes, game-controller
// buttons and axes), so the event pump passes them through and any SDL key can be asked for by
// casting its keycode; the named ones are those the game binds.
#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class KeyCode : int32_t {
  None = SDLK_UNKNOWN,
  Escape = SDLK_ESCAPE,
  Backspace = SDLK_BACKSPACE,
  Delete = SDLK_DELETE,
  Return = SDLK_RETURN,
  Space = SDLK_SPACE,
  Alpha0 = SDLK_0,
  Alpha1 = SDLK_1,
  Alpha2 = SDLK_2,
  A = SDLK_a,
  C = SDLK_c,
  D = SDLK_d,
  E = SDLK_e,
  H = SDLK_h,
  N = SDLK_n,
  O = SDLK_o,
  R = SDLK_r,
  S = SDLK_s,
  W = SDLK_w,
  X = SDLK_x,
  UpArrow = SDLK_UP,
  DownArrow = SDLK_DOWN,
  LeftArrow = SDLK_LEFT,
  RightArrow = SDLK_RIGHT,
  Home = SDLK_HOME,
  End = SDLK_END,
  Keypad2 = SDLK_KP_2,
  Keypad4 = SDLK_KP_4,
  Keypad6 = SDLK_KP_6,
  Keypad8 = SDLK_KP_8,
  LeftControl = SDLK_LCTRL,
  LeftAlt = SDLK_LALT,
  LeftShift = SDLK_LSHIFT,
};

// A, B, X and Y are the action buttons by position: south, east, west and north.
enum class PadButton : int {
  A = SDL_CONTROLLER_BUTTON_A,
  B = SDL_CONTROLLER_BUTTON_B,
  X = SDL_CONTROLLER_BUTTON_X,
  Y = SDL_CONTROLLER_BUTTON_Y,
  Back = SDL_CONTROLLER_BUTTON_BACK,
  Guide = SDL_CONTROLLER_BUTTON_GUIDE,
  Start = SDL_CONTROLLER_BUTTON_START,
  LeftStick = SDL_CONTROLLER_BUTTON_LEFTSTICK,
  RightStick = SDL_CONTROLLER_BUTTON_RIGHTSTICK,
  LeftShoulder = SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
  RightShoulder = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
  DPadUp = SDL_CONTROLLER_BUTTON_DPAD_UP,
  DPadDown = SDL_CONTROLLER_BUTTON_DPAD_DOWN,
  DPadLeft = SDL_CONTROLLER_BUTTON_DPAD_LEFT,
  DPadRight = SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
  Misc1 = SDL_CONTROLLER_BUTTON_MISC1,
  Paddle1 = SDL_CONTROLLER_BUTTON_PADDLE1,
  Paddle2 = SDL_CONTROLLER_BUTTON_PADDLE2,
  Paddle3 = SDL_CONTROLLER_BUTTON_PADDLE3,
  Paddle4 = SDL_CONTROLLER_BUTTON_PADDLE4,
  Touchpad = SDL_CONTROLLER_BUTTON_TOUCHPAD,
};
inline constexpr int kPadButtonCount = SDL_CONTROLLER_BUTTON_MAX;

// Stick axes run from -1 to 1 with y positive upwards (SDL's y points down; the pump turns it);
// triggers from 0 to 1.
enum class PadAxis : int {
  LeftX = SDL_CONTROLLER_AXIS_LEFTX,
  LeftY = SDL_CONTROLLER_AXIS_LEFTY,
  RightX = SDL_CONTROLLER_AXIS_RIGHTX,
  RightY = SDL_CONTROLLER_AXIS_RIGHTY,
  TriggerLeft = SDL_CONTROLLER_AXIS_TRIGGERLEFT,
  TriggerRight = SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};
inline constexpr int kPadAxisCount = SDL_CONTROLLER_AXIS_MAX;

enum class PadStick { Left, Right };

// Names as SDL writes them ("Escape", "Left Ctrl", "X"; pad "a", "dpleft", "leftx"), matched
// without regard to case. Unknown names: none.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
std::string KeyCodeName(KeyCode key);
std::optional<PadButton> PadButtonFromName(std::string_view name);
std::optional<PadAxis> PadAxisFromName(std::string_view name);

}  // namespace engine
