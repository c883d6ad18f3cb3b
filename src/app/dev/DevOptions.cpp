/*
 * Works UI controls by object name and reports the options popups as text lines. Set puts a value
 * straight into a control, while StartDrag measures the object on screen and StepDrag then plays
 * the finger, one call per frame until it returns false. Both find their target by name among the
 * objects active in the hierarchy.
 */
#include "app/dev/DevOptions.h"

#include <cstdlib>

#include "core/Object.h"
#include "core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "menus/accounts/options/AccountOptions.h"
#include "menus/accounts/options/ConfigureButtons.h"
#include "menus/accounts/options/DeleteAccountPopup.h"
#include "menus/accounts/options/OptionsPopup.h"
#include "menus/accounts/options/RedeemCodePopup.h"
#include "menus/accounts/options/SettingsOptions.h"

namespace DevOptions {

namespace {

// The loop doesn't stop at a match, so when several active objects share the name the last one
// listed wins. Null when there is none.
engine::RectTransform* FindShown(const std::string& name) {
  engine::RectTransform* found = nullptr;
  for (engine::RectTransform* rt : engine::FindObjectsOfType<engine::RectTransform>(false))
    if (rt->gameObject().name == name && rt->gameObject().activeInHierarchy()) found = rt;
  return found;
}

// The whole text must be a number: "0.5" gives 0.5, "0.5x" gives none. Empty text needs its own
// test, because strtof would stop at the terminator and pass it off as 0.
std::optional<float> Number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  if (*end != '\0') return std::nullopt;
  return v;
}

// The rectangle's centre and width on the screen, in pixels.
void ScreenRect(const engine::RectTransform& rt, engine::Vector2& centre, float& width) {
  // Pending layout changes are applied first; otherwise the corners could be those of an earlier
  // layout.
  engine::Canvas::ForceUpdateCanvases();
  engine::Vector3 corners[4];
  rt.GetWorldCorners(corners);
  const engine::Canvas* canvas = rt.gameObject().GetComponentInParent<engine::Canvas>();
  const engine::Camera* camera = canvas ? const_cast<engine::Canvas*>(canvas)->rootCanvas()->eventCamera() : nullptr;
  // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre and their x
  // difference the width.
  const engine::Vector2 a = engine::RectTransform::WorldToScreenPoint(camera, corners[0]);
  const engine::Vector2 c = engine::RectTransform::WorldToScreenPoint(camera, corners[2]);
  centre = (a + c) * 0.5f;
  width = c.x - a.x;
}

}  // namespace

std::optional<std::string> Set(const std::string& name, const std::string& value) {
  engine::RectTransform* rt = FindShown(name);
  if (!rt) return "no active object \"" + name + "\"";
  engine::GameObject& go = rt->gameObject();
  // Text fields come before the number check, so they take any text, empty included.
  if (auto* field = go.GetComponent<engine::InputField>()) {
    field->SetText(value);
    return std::nullopt;
  }
  const std::optional<float> v = Number(value);
  if (!v) return "\"" + value + "\" is not a number";
  if (auto* slider = go.GetComponent<engine::Slider>()) {
    slider->SetValue(*v);
  } else if (auto* toggle = go.GetComponent<engine::Toggle>()) {
    // Any value but 0 switches the toggle on.
    toggle->SetIsOn(*v != 0);
  } else if (auto* dropdown = go.GetComponent<engine::DropdownBase>()) {
    // The fraction is dropped: 2.9 picks entry 2.
    dropdown->SetValue(static_cast<int>(*v));
  } else {
    return "\"" + name + "\" is no slider, toggle, dropdown or text field";
  }
  return std::nullopt;
}

// Nothing is pressed yet; this only works out the start point and the distance in pixels.
// `problem` is written only when none is returned.
std::optional<Drag> StartDrag(const std::string& name, engine::Vector2 units, std::string& problem) {
  engine::RectTransform* rt = FindShown(name);
  if (!rt) {
    problem = "no active object \"" + name + "\"";
    return std::nullopt;
  }
  auto* parent = dynamic_cast<engine::RectTransform*>(rt->transform().parent());
  Drag drag;
  float width = 0;
  ScreenRect(*rt, drag.from, width);
  float perUnit = 1;
  // Pixels per layout unit come from the parent's width and serve both axes. A parent 400 units
  // wide that covers 800 pixels gives 2, so a drag of (10, -5) becomes (20, -10) pixels. A parent
  // with no positive sizeDelta width can't be divided by, and the units then count as pixels.
  if (parent && parent->sizeDelta().x > 0) {
    engine::Vector2 parentCentre;
    float parentWidth = 0;
    ScreenRect(*parent, parentCentre, parentWidth);
    perUnit = parentWidth / parent->sizeDelta().x;
  }
  drag.by = units * perUnit;
  return drag;
}

// With 10 frames and no hold, call 1 presses, calls 2 to 11 move a tenth further each, and call 12
// releases and returns false. A hold of 3 puts the release at call 15. The frame doesn't advance
// on release, so the caller must stop at false or the release is sent again.
bool StepDrag(Drag& drag, int finger) {
  if (drag.frame == 0) {
    engine::Input::InjectTouch(finger, engine::TouchPhase::Began, drag.from);
  } else if (drag.frame <= drag.frames) {
    const float t = static_cast<float>(drag.frame) / static_cast<float>(drag.frames);
    engine::Input::InjectTouch(finger, engine::TouchPhase::Moved, drag.from + drag.by * t);
  } else if (drag.frame <= drag.frames + drag.holdFrames) {
    // Held still: nothing to tell the input.
  } else {
    // The last move already reached this point, so the release adds no movement of its own.
    engine::Input::InjectTouch(finger, engine::TouchPhase::Ended, drag.from + drag.by);
    return false;
  }
  ++drag.frame;
  return true;
}

std::vector<std::string> OptionsLines() {
  const OptionsPopup* popup = OptionsPopup::Current();
  return {popup ? popup->StatusLine() : std::string("options none")};
}

// Asked of the class itself, so this line needs no open popup.
std::vector<std::string> GraphicsLines() { return {SettingsOptions::GraphicsLine()}; }

std::vector<std::string> ControlLines() {
  const OptionsPopup* popup = OptionsPopup::Current();
  if (!popup || !popup->controlsPage) return {"control none"};
  return popup->controlsPage->StatusLines();
}

std::vector<std::string> RedeemLines() {
  const RedeemCodePopup* popup = RedeemCodePopup::Current();
  return {popup ? popup->StatusLine() : std::string("redeem none")};
}

std::vector<std::string> AccountLines() {
  const OptionsPopup* popup = OptionsPopup::Current();
  // An open popup whose account page is missing or of another type also gives "account none".
  const auto* page = popup ? dynamic_cast<const AccountOptions*>(popup->accountPage) : nullptr;
  return {page ? page->StatusLine() : std::string("account none")};
}

std::vector<std::string> DeleteLines() {
  const DeleteAccountPopup* popup = DeleteAccountPopup::Current();
  return {popup ? popup->StatusLine() : std::string("delete none")};
}

std::vector<std::string> SoundLines() {
  const SoundOptionsPopup* popup = SoundOptionsPopup::Current();
  return {popup ? popup->StatusLine() : std::string("sound none")};
}

}  // namespace DevOptions
