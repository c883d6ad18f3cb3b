/*
 * Edits the race button layout on screen and writes it back to the player's settings. Init fills
 * the list of draggable buttons and binds the settings, and ShowLayout moves the buttons to the
 * stored positions. During a drag the pointer handlers just record a target, and Update moves the
 * button there once a frame. The overlap and clamping rules work on plain copies whose indices
 * match the button list. Dragged positions live in the buttons alone until OnClose copies them
 * into the layout and saves.
 */
#include "menus/accounts/options/ConfigureButtons.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/ui/Canvas.h"
#include "foundation/localization/LocalizationManager.h"
#include "ui/widgets/NormalizedButton.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Settings.h"

using engine::Vector2;
using ZarnNet::Glimra::UserData::ControlLayout;
using ZarnNet::Glimra::UserData::SerializableVector2;

namespace {

Vector2 V(const SerializableVector2& v) { return {v.x, v.y}; }
SerializableVector2 S(Vector2 v) { return {v.x, v.y}; }

// Counts parents too: a button whose page is hidden is inactive even when its own switch is on.
// Null is inactive.
bool Active(const DraggableButton* b) { return b && b->gameObject().activeInHierarchy(); }

void SetShown(DraggableButton* b, bool shown) {
  if (b) b->gameObject().SetActive(shown);
}

}  // namespace

// The comparison is strict, so the rim is outside: with half width 100 and scale 0.8 the radius is
// 80, and a point 80 away misses.
bool DraggableButton::IsInside(Vector2 point) const {
  return Vector2::Distance(centre(), point) < halfWidth() * scale();
}

std::string ConfigureButtons::defaultText() {
  return LocalizationManager::GetTranslation("Popup/OptionsPopup/ConfigureControlsDefaultText");
}

void ConfigureButtons::Awake() {
  // Seeds the size that Update compares against, so the first frame isn't taken for a screen
  // change.
  resolution = {static_cast<float>(engine::Canvas::screenWidth()), static_cast<float>(engine::Canvas::screenHeight())};
}

void ConfigureButtons::Init(const engine::Camera* camera) {
  canvasCamera = camera;
  // The order matters: OnPointerDown takes the first hit, so where the stick and its visual aid
  // overlap, the stick wins. The two lean buttons stay out because they are hidden below. Nulls
  // are erased so that loops over this list can dereference without a check.
  buttons = {restart, throttle, brake, nitro, rewind, leanVStick, leanVStickVisualAid};
  std::erase(buttons, nullptr);
  SetShown(leanVStick, true);
  SetShown(leanRight, false);
  SetShown(leanLeft, false);
  if (floatingVStickToggle) floatingVStickToggle->gameObject().SetActive(true);
  if (vStickVisualAidToggle) vStickVisualAidToggle->gameObject().SetActive(true);
  ApplySettings(PlayerData().settings.data);
}

void ConfigureButtons::ApplySettings(ZarnNet::Glimra::UserData::Settings& s) {
  // Keeps the address, not a copy, so the settings must outlive this page. It has to be set before
  // ShowLayout, which returns at once without it.
  settings = &s;
  ShowLayout();
  const float scale = s.controlsCurrentLayout.GetButtonScale();
  // The stick and its visual aid are left out and keep their own scale.
  for (DraggableButton* b : {restart, throttle, brake, leanRight, leanLeft, nitro, rewind})
    if (b) b->transform().SetLocalScale({scale, scale, 1});
  if (autoThrottleToggle) autoThrottleToggle->SetIsOnWithoutNotify(s.generalAutoThrottle);
}

// Overwrites every button position with the stored one, so drags not yet stored by OnClose are
// lost.
void ConfigureButtons::ShowLayout() {
  if (!settings) return;
  const ControlLayout& l = settings->controlsCurrentLayout;
  using Status = NormalizedButton::Status;
  // The arrangement in use gets Secondary and the other one Tertiary.
  if (defaultButton) defaultButton->SetStatus(l.isMirrored ? Status::Tertiary : Status::Secondary);
  if (mirrorButton) mirrorButton->SetStatus(l.isMirrored ? Status::Secondary : Status::Tertiary);
  auto place = [](DraggableButton* b, const SerializableVector2& at) {
    if (b) b->SetCentre(V(at));
  };
  place(restart, l.restartButtonPosition);
  place(throttle, l.throttleButtonPosition);
  place(brake, l.brakeButtonPosition);
  place(leanRight, l.leanRightButtonPosition);
  place(leanLeft, l.leanLeftButtonPosition);
  place(leanVStick, l.leanVStickPosition);
  place(leanVStickVisualAid, l.leanVStickVisualAidPosition);
  place(nitro, l.nitroButtonPosition);
  place(rewind, l.rewindButtonPosition);
  const engine::Vector3 turn{0, 0, l.isMirrored ? -90.0f : 0.0f};
  for (DraggableButton* b : {leanLeft, leanRight})
    if (b) b->transform().SetLocalEulerAngles(turn);
  if (floatingVStickToggle) floatingVStickToggle->SetIsOnWithoutNotify(l.isFloatingVirtualStick);
  if (vStickVisualAidToggle) {
    vStickVisualAidToggle->SetIsOnWithoutNotify(l.isVirtualStickVisualAid);
    // The toggle was set without notifying, so the visual aid's visibility has to be brought in
    // line by hand.
    OnVisualAidToggleChanged(l.isVirtualStickVisualAid);
  }
}

// Turns the area's centre and size into a lower corner and size, taking the anchored position as
// the centre. A 1920x1080 rectangle at (0, 540) gives (-960, 0, 1920, 1080), the same as the
// fallback.
options::LayoutArea ConfigureButtons::Area() const {
  if (!buttonArea) return {-960, 0, 1920, 1080};
  const Vector2 size = buttonArea->sizeDelta();
  const Vector2 at = buttonArea->anchoredPosition();
  return {at.x - size.x / 2, at.y - size.y / 2, size.x, size.y};
}

// Hidden buttons are copied too, marked inactive, so that copy i belongs to button i. TakeCopies
// and Update rely on that.
std::vector<options::LayoutCopy> ConfigureButtons::Copies() const {
  std::vector<options::LayoutCopy> copies;
  for (const DraggableButton* b : buttons) copies.push_back({b->centre(), b->halfWidth(), b->scale(), Active(b)});
  return copies;
}

void ConfigureButtons::TakeCopies(const std::vector<options::LayoutCopy>& copies) {
  for (size_t i = 0; i < buttons.size() && i < copies.size(); ++i) buttons[i]->SetCentre(copies[i].centre);
}

void ConfigureButtons::KeepAllInside() {
  const options::LayoutArea area = Area();
  // Lists the buttons by name instead of using the draggable list, because OnClose also stores the
  // hidden lean buttons. In the fallback area a half width of 100 limits x to -860..860 and y to
  // 100..980, whatever the scale.
  for (DraggableButton* b :
       {restart, throttle, brake, leanRight, leanLeft, leanVStick, leanVStickVisualAid, nitro, rewind}) {
    if (!b) continue;
    options::LayoutCopy c{b->centre(), b->halfWidth(), b->scale(), Active(b)};
    options::KeepInside(c, area);
    b->SetCentre(c.centre);
  }
}

// A count below 1 skips the clamping as well. Otherwise the buttons are clamped first, so the
// passes start from positions inside the area.
void ConfigureButtons::FixOverlappingButtons(int maxIterations) {
  if (maxIterations < 1) return;
  KeepAllInside();
  auto copies = Copies();
  options::FixOverlappingButtons(copies, Area(), maxIterations);
  TakeCopies(copies);
}

void ConfigureButtons::OnEnable() {
  // Before Init the list is empty and there is nothing to arrange.
  if (buttons.empty()) return;
  if (actionText) actionText->SetText(defaultText());
  FixOverlappingButtons(kOverlapPasses);
  KeepAllInside();
}

// The result is compared directly with button centres, so the rectangle's local origin must
// coincide with the buttons' anchor point. On false the output must not be used.
bool ConfigureButtons::ToLocal(const engine::PointerEventData& e, Vector2& local) const {
  if (!rect) return false;
  return engine::RectTransform::ScreenPointToLocalPointInRectangle(*rect, e.position, canvasCamera, local);
}

void ConfigureButtons::OnPointerDown(engine::PointerEventData& e) {
  draggingButton = nullptr;
  Vector2 point;
  if (!ToLocal(e, point)) return;
  for (DraggableButton* b : buttons) {
    if (!Active(b) || !b->enabled() || !b->IsInside(point)) continue;
    draggingButton = b;
    if (actionText) actionText->SetText(LocalizationManager::GetTranslation(b->localizationKey));
    // Remembers where the button was grabbed so that it doesn't jump to the finger: centre (100,
    // 200) touched at (110, 195) gives (10, -5), and a finger at (150, 195) then puts the centre
    // at (140, 200).
    draggingButtonOffset = point - b->centre();
    // Until the first drag event the target is the button's own place.
    dragPosition = b->centre();
    return;
  }
}

void ConfigureButtons::OnDrag(engine::PointerEventData& e) {
  if (!draggingButton) return;
  Vector2 point;
  // When the conversion fails, the last good target stays.
  if (ToLocal(e, point)) dragPosition = point - draggingButtonOffset;
}

void ConfigureButtons::OnPointerUp(engine::PointerEventData&) {
  draggingButton = nullptr;
  if (actionText) actionText->SetText(defaultText());
  // DragTo moves the dragged button alone, and a later push or the clamp can bring it back over
  // another one. These passes settle what remains.
  FixOverlappingButtons(kOverlapPasses);
}

void ConfigureButtons::Update() {
  const Vector2 now{static_cast<float>(engine::Canvas::screenWidth()),
                    static_cast<float>(engine::Canvas::screenHeight())};
  if (now.x != resolution.x || now.y != resolution.y) {
    KeepAllInside();
    resolution = now;
  }
  if (!draggingButton) return;
  // Each frame starts from the finger's target rather than the button's last place, so pushes
  // don't add up over frames. OnPointerDown took the dragged button from this list, so the search
  // below finds it.
  auto copies = Copies();
  int index = 0;
  while (buttons[static_cast<size_t>(index)] != draggingButton) ++index;
  options::DragTo(copies, index, dragPosition, Area());
  draggingButton->SetCentre(copies[static_cast<size_t>(index)].centre);
}

void ConfigureButtons::OnClickDefault() {
  if (!settings) return;
  // Changes the settings in memory; this handler doesn't save them. Positions dragged since the
  // page was shown are replaced.
  settings->controlsCurrentLayout.SetDefaultButtonPositions();
  ShowLayout();
  KeepAllInside();
}

void ConfigureButtons::OnClickMirror() {
  if (!settings) return;
  settings->controlsCurrentLayout.SetMirroredButtonPositions();
  ShowLayout();
  KeepAllInside();
}

void ConfigureButtons::OnClickAutoThrottle() {
  if (!settings || !autoThrottleToggle) return;
  settings->generalAutoThrottle = autoThrottleToggle->isOn();
  // Saved at once, while dragged positions wait for OnClose.
  PlayerData().settings.Save();
}

void ConfigureButtons::OnVisualAidToggleChanged(bool on) { SetShown(leanVStickVisualAid, on); }

// Must run before the page is left, as the options popup's back handler does. A missing button or
// toggle leaves its stored value untouched.
void ConfigureButtons::OnClose() {
  if (!settings) return;
  ControlLayout& l = settings->controlsCurrentLayout;
  auto store = [](DraggableButton* b, SerializableVector2& to) {
    if (b) to = S(b->centre());
  };
  store(restart, l.restartButtonPosition);
  store(throttle, l.throttleButtonPosition);
  store(brake, l.brakeButtonPosition);
  store(leanRight, l.leanRightButtonPosition);
  store(leanLeft, l.leanLeftButtonPosition);
  store(leanVStick, l.leanVStickPosition);
  store(leanVStickVisualAid, l.leanVStickVisualAidPosition);
  store(nitro, l.nitroButtonPosition);
  store(rewind, l.rewindButtonPosition);
  if (floatingVStickToggle) l.isFloatingVirtualStick = floatingVStickToggle->isOn();
  if (vStickVisualAidToggle) l.isVirtualStickVisualAid = vStickVisualAidToggle->isOn();
  PlayerData().settings.Save();
}

std::vector<std::string> ConfigureButtons::StatusLines() const {
  std::vector<std::string> lines;
  for (const DraggableButton* b : buttons) {
    const Vector2 c = b->centre();
    // Rounding -0.3 gives negative zero, which would print as "-0"; adding 0.0f makes it plain 0.
    lines.push_back(
        fmt::format("control {} {:.0f} {:.0f}", b->printName, std::round(c.x) + 0.0f, std::round(c.y) + 0.0f));
  }
  const bool mirrored = settings && settings->controlsCurrentLayout.isMirrored;
  // The toggle on screen takes precedence; the stored setting counts when there is no toggle.
  const bool autoThrottle = autoThrottleToggle ? autoThrottleToggle->isOn() : settings && settings->generalAutoThrottle;
  lines.push_back(fmt::format("mirrored {} autothrottle {}", mirrored ? "yes" : "no", autoThrottle ? "on" : "off"));
  return lines;
}
