// SDL events into Input's injections.
#include "engine/input/InputEvents.h"

#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Engine.h"
#include "core/Log.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

// Ties SDL's pair of device and finger to the id Input knows the touch by. An entry lives from
// finger down to finger up, or until a focus loss or a reset drops it.
struct Finger {
  SDL_TouchID touch;
  SDL_FingerID finger;
  int id;
};

// What the pump keeps between events. Each handle in controllers is open and has one owner, this
// list: whoever takes an entry out must close it. subsystem remembers a successful start, so that
// it is matched by one quit.
struct Pump {
  int width = 1280, height = 720, pixelWidth = 1280, pixelHeight = 720;
  std::vector<Finger> fingers;
  std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> controllers;
  bool subsystem = false;
  int resetListener = -1;
};

Pump& P() {
  static Pump p;
  // A negative id means the listener is not registered yet, so the first use of the pump registers
  // it and later calls skip this.
  if (p.resetListener < 0) {
    // Input forgets its fingers on a reset; so does the pump.
    p.resetListener = Engine::AddResetListener([] { P().fingers.clear(); });
  }
  return p;
}

Vector2 FromWindow(int x, int y) {
  const Pump& p = P();
  // Window coordinates can be coarser than pixels. With a 1280x720 window of 2560x1440 pixels both
  // scales are 2, and the point (100, 50) becomes (200, 1340). A zero window size falls back to
  // scale 1 instead of dividing by it.
  const float sx = p.width > 0 ? static_cast<float>(p.pixelWidth) / static_cast<float>(p.width) : 1.0f;
  const float sy = p.height > 0 ? static_cast<float>(p.pixelHeight) / static_cast<float>(p.height) : 1.0f;
  return {static_cast<float>(x) * sx, static_cast<float>(p.pixelHeight) - static_cast<float>(y) * sy};
}

// Touch positions are fractions from the top left: (0.25, 0.25) in 1280x720 pixels becomes (320,
// 540).
Vector2 FromTouch(float x, float y) {
  const Pump& p = P();
  return {x * static_cast<float>(p.pixelWidth), (1.0f - y) * static_cast<float>(p.pixelHeight)};
}

// The pointer goes into the vector itself, so it is valid only until the next push_back, erase or
// clear.
Finger* FindFinger(SDL_TouchID touch, SDL_FingerID finger) {
  for (auto& f : P().fingers)
    if (f.touch == touch && f.finger == finger) return &f;
  return nullptr;
}

void HandleFinger(const SDL_TouchFingerEvent& e, Uint32 type) {
  auto& fingers = P().fingers;
  const Vector2 at = FromTouch(e.x, e.y);
  Finger* f = FindFinger(e.touchId, e.fingerId);
  if (type == SDL_FINGERDOWN) {
    // A repeated down of a tracked finger counts as a move: it keeps its id, and no second id is
    // acquired that nothing would release.
    if (f) {
      Input::InjectTouch(f->id, TouchPhase::Moved, at);
      return;
    }
    const int id = Input::AcquireFingerId();
    fingers.push_back(Finger{e.touchId, e.fingerId, id});
    Input::InjectTouch(id, TouchPhase::Began, at);
    return;
  }
  // Motion or up of a finger that is not tracked, such as one still held after a focus loss
  // emptied the list, is dropped.
  if (!f) return;
  if (type == SDL_FINGERMOTION) {
    Input::InjectTouch(f->id, TouchPhase::Moved, at);
    return;
  }
  // The id is copied because erase invalidates f. The end is injected before the id is given back.
  const int id = f->id;
  Input::InjectTouch(id, TouchPhase::Ended, at);
  Input::ReleaseFingerId(id);
  fingers.erase(fingers.begin() + (f - fingers.data()));
}

float AxisValue(Uint8 axis, Sint16 raw) {
  // The raw range is -32768 to 32767, so the lowest value lands just below -1 and is clamped.
  // Clamping before the sign turns keeps a stick pushed fully up at exactly 1.
  float v = static_cast<float>(raw) / 32767.0f;
  if (v < -1) v = -1;
  if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
  return v;
}

void AddController(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    Log::Warning(std::string("Game controller ") + std::to_string(deviceIndex) +
                 " could not be opened: " + SDL_GetError());
    return;
  }
  // The device index only serves to open the pad; later events name it by this instance id, so the
  // list is keyed by it.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  for (const auto& [known, handle] : P().controllers)
    if (known == id) {
      SDL_GameControllerClose(c);  // SDL counts opens; this one is a repeat
      return;
    }
  P().controllers.emplace_back(id, c);
  const char* name = SDL_GameControllerName(c);
  Input::InjectPadAdded(id, name ? name : "Game controller");
}

void RemoveController(SDL_JoystickID id) {
  auto& cs = P().controllers;
  for (size_t i = 0; i < cs.size(); ++i)
    if (cs[i].first == id) {
      SDL_GameControllerClose(cs[i].second);
      cs.erase(cs.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  Input::InjectPadRemoved(id);
}

}  // namespace

bool InputEvents::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      if (e.button.button == SDL_BUTTON_LEFT)
        Input::InjectMouseButton(e.type == SDL_MOUSEBUTTONDOWN, FromWindow(e.button.x, e.button.y));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      Input::InjectMouseMove(FromWindow(e.motion.x, e.motion.y));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      HandleFinger(e.tfinger, e.type);
      return true;
    case SDL_TEXTINPUT:
      Input::InjectText(e.text.text);
      return true;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      // A flipped wheel reports the opposite sign, so it is turned back: y = -1 while flipped
      // scrolls by 1.
      Input::InjectScroll(static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat == 0) Input::InjectKey(static_cast<KeyCode>(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      // Here SDL's which is a device index; in the controller cases below it is the instance id.
      AddController(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      RemoveController(e.cdevice.which);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      Input::InjectPadAxis(e.caxis.which, static_cast<PadAxis>(e.caxis.axis), AxisValue(e.caxis.axis, e.caxis.value));
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      Input::InjectPadButton(e.cbutton.which, static_cast<PadButton>(e.cbutton.button),
                             e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The fingers' ends will not reach this window: end them all now.
        for (const auto& f : P().fingers) Input::ReleaseFingerId(f.id);
        // With the list empty, late motion or up events of these fingers find no entry and do
        // nothing.
        P().fingers.clear();
        Input::InjectCancelTouches();
      }
      return false;
    default:
      return false;
  }
}

// Positions are converted with the sizes held when their event is handled, so a resize has to be
// passed on before the events that follow it.
void InputEvents::SetWindowSize(int width, int height, int pixelWidth, int pixelHeight) {
  Pump& p = P();
  p.width = width;
  p.height = height;
  p.pixelWidth = pixelWidth;
  p.pixelHeight = pixelHeight;
}

bool InputEvents::OpenGamePads() {
  Pump& p = P();
  if (p.subsystem) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("Game controllers are off: ") + SDL_GetError());
    return false;
  }
  p.subsystem = true;
  return true;
}

void InputEvents::CloseGamePads() {
  Pump& p = P();
  // The handles are closed while the subsystem still runs, before it is quit below.
  for (auto& [id, c] : p.controllers) SDL_GameControllerClose(c);
  p.controllers.clear();
  if (p.subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  p.subsystem = false;
}

}  // namespace engine
