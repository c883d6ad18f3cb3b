#pragma once
// The SDL event pump's side of Input: each window event becomes an injection (Input.h).
// - The mouse's left button is a finger of its own; the mouse events SDL makes from touches
//   (SDL_TOUCH_MOUSEID) are dropped, and so are the touches it makes from the mouse
//   (SDL_MOUSE_TOUCHID), so one press is never two fingers.
// - SDL fingers get the lowest free finger ids; touch positions (0..1 of the window) and mouse
//   positions (window coordinates) become pixels from the bottom left.
// - Key auto-repeat is dropped. Losing the window's focus cancels every touch.
// - Game pads through SDL's game-controller API: a connected controller is opened and added
//   under its joystick instance id, a removed one closed and removed.
union SDL_Event;

namespace engine {

class InputEvents {
 public:
  // True when the event was input (used or dropped here); window and quit events are not.
  static bool Handle(const SDL_Event& event);
  // The window's size in SDL's coordinates and in pixels (1280x720 both by default).
  static void SetWindowSize(int width, int height, int pixelWidth, int pixelHeight);
  // Starts SDL's game-controller subsystem; the pads already connected then arrive as added
  // events. False (a warning logged) when SDL cannot.
  static bool OpenGamePads();
  // Closes every open controller and the subsystem.
  static void CloseGamePads();
};

}  // namespace engine
