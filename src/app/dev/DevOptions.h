#pragma once
// The harness's lines for the options popups: "T set NAME V" moves a slider, toggle, dropdown
// or text field as a finger would (its change handlers run), "T drag NAME DX DY" drags an object
// by layout units over 10 frames, and the prints "options", "graphics", "controls", "redeem", "account", "delete",
// "sound".
#include <optional>
#include <string>
#include <vector>

#include "core/Math.h"

namespace DevOptions {

// What went wrong, or none.
std::optional<std::string> Set(const std::string& name, const std::string& value);

// A finger's drag: the press at the object's centre, 10 moves, the release.
struct Drag {
  static constexpr int kFrames = 10;
  engine::Vector2 from, by;  // screen pixels
  int frame = 0;
  int frames = kFrames;
  // Frames the finger stays down at the end before the release.
  int holdFrames = 0;
};
// The drag of NAME by DX, DY of its parent's layout units, or what went wrong.
std::optional<Drag> StartDrag(const std::string& name, engine::Vector2 units, std::string& problem);
// One frame of the drag; false once released.
bool StepDrag(Drag& drag, int finger);

std::vector<std::string> OptionsLines();
std::vector<std::string> GraphicsLines();
std::vector<std::string> ControlLines();
std::vector<std::string> RedeemLines();
// "account ..." of the options popup's account page; "account none" without one.
std::vector<std::string> AccountLines();
// "delete page ..." of the open deletion popup; "delete none" without one.
std::vector<std::string> DeleteLines();
// "sound ..." of the open sound popup; "sound none" without one.
std::vector<std::string> SoundLines();

}  // namespace DevOptions
