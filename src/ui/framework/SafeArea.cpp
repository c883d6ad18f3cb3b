/*
 * Turns the device's safe area into one canvas scale and four whole-unit margins, then moves
 * rectangles to match. FitSafeArea does the arithmetic without touching any state;
 * SafeAreaCanvasScaler stores the result, SafeArea insets its rectangle by the stored margins, and
 * StretchToEdge applies them with the opposite sign. The scaler has to run before the rectangles,
 * because they read its fields. The menu functions refit the scaler before they read it.
 */
#include "ui/framework/SafeArea.h"

#include <algorithm>
#include <cmath>

#include "ui/framework/Menu.h"

namespace ui {

namespace {

// Half to even under the default rounding mode.
int RoundEven(float v) { return static_cast<int>(std::nearbyint(v)); }

engine::Handle<SafeAreaCanvasScaler>& MenuScalerSlot() {
  static engine::Handle<SafeAreaCanvasScaler> slot;
  return slot;
}

engine::Vector2 Screen() {
  return {static_cast<float>(engine::Canvas::screenWidth()), static_cast<float>(engine::Canvas::screenHeight())};
}

}  // namespace

engine::Rect SymmetricSafeArea(engine::Rect safe, float screenWidth) {
  // The side with the smaller inset gives way to the other. On a screen 2400 wide, x 100 and width
  // 2300 give l 100 and r 0, so the width drops to 2200 and both sides lose 100.
  const float l = std::max(safe.x, 0.0f);
  const float r = std::max(screenWidth - safe.width - safe.x, 0.0f);
  if (l > r)
    safe.width -= l - r;
  else
    safe.x += r - l, safe.width -= r - l;
  return safe;
}

SafeAreaFit FitSafeArea(engine::Vector2 screen, engine::Rect safe, engine::Vector2 reference) {
  const engine::Rect s = SymmetricSafeArea(safe, screen.x);
  const float a = std::max(s.x, 0.0f), b = std::max(screen.x - s.width - s.x, 0.0f);
  const float c = std::max(s.y, 0.0f), d = std::max(screen.y - s.height - s.y, 0.0f);
  SafeAreaFit fit;
  if (reference.x > 0 && reference.y > 0) {
    // The smaller ratio wins, so the whole reference fits. A 2400 by 1200 screen that loses 100 on
    // each side, with a 1920 by 1080 reference, gives min(2200 / 1920, 1200 / 1080), about 1.111.
    const float scale = std::min((screen.x - a - b) / reference.x, (screen.y - c - d) / reference.y);
    // A safe area with nothing left in it keeps the canvas drawable.
    if (scale > 0 && std::isfinite(scale)) fit.scale = scale;
  }
  // Dividing by the scale turns pixels into canvas units: 100 / 1.111 is 90. The divisor is above
  // zero, being either the default 1 or a value that passed the check.
  fit.margins = {RoundEven(a / fit.scale), RoundEven(b / fit.scale), RoundEven(c / fit.scale),
                 RoundEven(d / fit.scale)};
  return fit;
}

engine::Rect SafeAreaCanvasScaler::safeArea() const {
  return SymmetricSafeArea(engine::Canvas::SafeArea(), Screen().x);
}

engine::Canvas* SafeAreaCanvasScaler::canvas() {
  if (!m_canvas) m_canvas = engine::Handle<engine::Canvas>(GetComponent<engine::Canvas>());
  return m_canvas.Get();
}

void SafeAreaCanvasScaler::m_HandleScaleWithScreenSize() {
  if (screenMatchMode != ScreenMatchMode::Expand) {
    // The call is qualified because a virtual one would reach the override, which comes straight
    // back here.
    CanvasScaler::HandleScaleWithScreenSize();
    return;
  }
  const SafeAreaFit fit = FitSafeArea(Screen(), engine::Canvas::SafeArea(), referenceResolution);
  SetScaleFactor(fit.scale);
  leftMargin = fit.margins.left;
  rightMargin = fit.margins.right;
  bottomMargin = fit.margins.bottom;
  topMargin = fit.margins.top;
}

void SafeArea::Handle() {
  if (!screenCanvasScaler) return;
  leftMargin = screenCanvasScaler->leftMargin;
  rightMargin = screenCanvasScaler->rightMargin;
  bottomMargin = screenCanvasScaler->bottomMargin;
  topMargin = screenCanvasScaler->topMargin;
  if (!rectTransform) rectTransform = engine::AsRect(transform());
  if (!rectTransform) return;
  rectTransform->SetOffsetMin({static_cast<float>(leftMargin), static_cast<float>(bottomMargin)});
  // Offsets point right and up from the anchors, so insets on the right and top are negative.
  rectTransform->SetOffsetMax({-static_cast<float>(rightMargin), -static_cast<float>(topMargin)});
}

void SafeArea::Update() {
  if (!screenCanvasScaler) return;
  const SafeAreaCanvasScaler& s = *screenCanvasScaler;
  if (s.leftMargin != leftMargin || s.rightMargin != rightMargin || s.bottomMargin != bottomMargin ||
      s.topMargin != topMargin)
    Handle();
}

void StretchToEdge::Handle() {
  if (!scaler) scaler = GetComponentInParent<SafeAreaCanvasScaler>();
  if (!scaler) return;
  if (!rectTransform) rectTransform = engine::AsRect(transform());
  if (!rectTransform) return;
  engine::Vector2 mn = rectTransform->offsetMin(), mx = rectTransform->offsetMax();
  // Pushes the edge outwards by the margin, which cancels SafeArea's inset when the rectangle is
  // anchored to that edge of the inset parent. Edges that are not chosen keep their offset.
  if (stretchToLeft) mn.x = -static_cast<float>(scaler->leftMargin);
  if (stretchToBottom) mn.y = -static_cast<float>(scaler->bottomMargin);
  if (stretchToRight) mx.x = static_cast<float>(scaler->rightMargin);
  if (stretchToTop) mx.y = static_cast<float>(scaler->topMargin);
  // This runs on each Update, so the rectangle is written only when an offset really changes.
  if (mn != rectTransform->offsetMin()) rectTransform->SetOffsetMin(mn);
  if (mx != rectTransform->offsetMax()) rectTransform->SetOffsetMax(mx);
}

SafeArea* AddSafeAreaFit(engine::GameObject& canvasObject, engine::Vector2 reference) {
  auto* scaler = canvasObject.GetComponent<SafeAreaCanvasScaler>();
  if (!scaler) scaler = canvasObject.AddComponent<SafeAreaCanvasScaler>();
  scaler->referenceResolution = reference;
  scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
  // The fit reads the reference and the mode, so both are set first; the new SafeArea then finds
  // current margins to copy.
  scaler->m_HandleScaleWithScreenSize();
  auto object = engine::CreateUIObject("SafeArea", &canvasObject.transform());
  engine::AsRect(*object)->Stretch();
  auto* area = object->AddComponent<SafeArea>();
  area->screenCanvasScaler = scaler;
  area->Handle();
  return area;
}

void SetMenuCanvasScaler(SafeAreaCanvasScaler* scaler) {
  MenuScalerSlot() = engine::Handle<SafeAreaCanvasScaler>(scaler);
}
SafeAreaCanvasScaler* MenuCanvasScaler() {
  // A scaler set by hand wins over the one on MenuCanvas's canvas.
  if (SafeAreaCanvasScaler* set = MenuScalerSlot().Get()) return set;
  MenuCanvas* menus = MenuCanvas::weakInstance();
  return menus && menus->canvas ? menus->canvas->GetComponent<SafeAreaCanvasScaler>() : nullptr;
}

SafeAreaMargins CurrentSafeAreaMargins() {
  if (SafeAreaCanvasScaler* s = MenuCanvasScaler()) {
    s->m_HandleScaleWithScreenSize();
    return s->margins();
  }
  return FitSafeArea(Screen(), engine::Canvas::SafeArea(), {1920, 1080}).margins;
}

float MenuSafeAreaWidth() {
  SafeAreaFit fit;
  if (SafeAreaCanvasScaler* s = MenuCanvasScaler()) {
    s->m_HandleScaleWithScreenSize();
    fit = {s->scaleFactor(), s->margins()};
  } else {
    fit = FitSafeArea(Screen(), engine::Canvas::SafeArea(), {1920, 1080});
  }
  // With the 2400 pixel screen, scale 1.111 and margins of 90, this is 2160 - 180 = 1980.
  return Screen().x / fit.scale - static_cast<float>(fit.margins.left + fit.margins.right);
}

void UpdateMenuSafeArea() {
  SafeAreaCanvasScaler* s = MenuCanvasScaler();
  if (!s) return;
  s->m_HandleScaleWithScreenSize();
  // Goes after the refit, since SafeArea::Update compares its copy with the scaler's margins. Only
  // direct children are visited; a SafeArea deeper down catches up in its own Update.
  for (engine::Transform* child : s->transform().children())
    if (auto* area = child->gameObject().GetComponent<SafeArea>(); area && area->screenCanvasScaler == s)
      area->Update();
}

}  // namespace ui
