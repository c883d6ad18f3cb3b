/*
 * Plays a press as a scale tween on the button's own transform. Pointer down records the press
 * point and the button's screen bounds and starts the tween; drag, up and exit end the press
 * through one shared drop, which starts the return tween. `isPressed_` lets that return run once
 * per press, while `from_` and `to_` carry the press's scales over to the release.
 */
#include "ui/widgets/ResponsiveButton.h"

#include <algorithm>

#include "core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace Zarnoth::Glimra::UI {

namespace {
// The search starts at the parent, so a scroll view on the button's own object is not picked. A
// root object gets null.
engine::ScrollRect* ScrollAbove(const engine::Transform& t) {
  return t.parent() ? t.parent()->gameObject().GetComponentInParent<engine::ScrollRect>() : nullptr;
}
}  // namespace

void ResponsiveButton::Awake() {
  if (!button) button = GetComponent<engine::Button>();
  if (!rectTransform) rectTransform = engine::AsRect(transform());
  if (!scroll) scroll = ScrollAbove(transform());
}

// Back to rest after a disable in mid-press. The scroll view is looked up again only while it is
// null, so one that is already set stays.
void ResponsiveButton::OnEnable() {
  if (!scroll) scroll = ScrollAbove(transform());
  scaleTween_.Kill();
  scaleTween_ = {};
  transform().SetLocalScale({1, 1, 1});
  isPressed_ = false;
}

// The tween's callbacks capture `this`, so it must not outlive the component.
void ResponsiveButton::OnDestroy() { scaleTween_.Kill(); }

bool ResponsiveButton::Interactable() const { return !button || button->IsInteractable(); }

void ResponsiveButton::OnPointerDown(engine::PointerEventData& e) {
  // Passed on before the interactable check, so a disabled button still lets the view scroll.
  if (isInsideScrollView && scroll) scroll->OnBeginDrag(e);
  if (!Interactable()) return;
  // The last release left the pressed scale here, so each press sets it back to 1.
  from_ = 1;
  if (scaleTween_.IsPlaying()) {
    scaleTween_.Kill();
    scaleTween_ = {};
  } else if (scaleTween_.IsActive()) {
    return;  // held by whoever paused it
  }
  isPressed_ = true;
  pressPosition_ = e.position;
  // Once found, the camera is kept for later presses. While it stays null no bounds are taken and
  // OnDrag never drops the press; OnPointerExit does that instead.
  if (!cam)
    if (engine::Canvas* c = GetComponentInParent<engine::Canvas>()) cam = c->rootCanvas()->eventCamera();
  if (cam && rectTransform) {
    engine::Vector3 corners[4];
    rectTransform->GetWorldCorners(corners);
    // Starting inverted lets the first corner set both ends. The four corners give an upright box
    // even for a rotated button.
    minX_ = minY_ = 1e30f;
    maxX_ = maxY_ = -1e30f;
    for (const engine::Vector3& w : corners) {
      const engine::Vector2 p = engine::RectTransform::WorldToScreenPoint(cam, w);
      minX_ = std::min(minX_, p.x), maxX_ = std::max(maxX_, p.x);
      minY_ = std::min(minY_, p.y), maxY_ = std::max(maxY_, p.y);
    }
  }
  if (scaleDirection == ScaleDirection::Up) {
    to_ = targetUpScale;
    currentEase_ = scaleUpCurveType;
  } else {
    to_ = targetDownScale;
    currentEase_ = scaleDownCurveType;
  }
  StartScaleTween(false);
}

void ResponsiveButton::OnDrag(engine::PointerEventData& e) {
  if (isInsideScrollView && scroll) scroll->OnDrag(e);
  if (!Interactable() || !isPressed_ || !cam) return;
  const engine::Vector2 p = e.position;
  const bool outside = p.x < minX_ || p.x > maxX_ || p.y < minY_ || p.y > maxY_;
  if (outside || (p - pressPosition_).magnitude() > kMaxPressTravel) DropPress();
}

void ResponsiveButton::OnPointerUp(engine::PointerEventData& e) {
  if (isInsideScrollView && scroll) scroll->OnEndDrag(e);
  if (Interactable()) DropPress();
}

// With a camera the bounds test in OnDrag decides, so an exit alone does not end the press.
void ResponsiveButton::OnPointerExit(engine::PointerEventData&) {
  if (!cam) DropPress();
}

void ResponsiveButton::DropPress() {
  // Once per press: an up or exit after a drag dropped it leaves the scale alone.
  if (!isPressed_) return;
  isPressed_ = false;
  if (scaleTween_.IsActive() && !scaleTween_.IsPlaying()) return;
  // A press spring still running is cut short: the release springs back from the pressed scale,
  // so the button never stays shrunk.
  scaleTween_.Kill();
  scaleTween_ = {};
  StartScaleTween(true);
}

void ResponsiveButton::StartScaleTween(bool release) {
  if (release) {
    // A press from 1 to 0.95 becomes a release from 0.95 to 1, with the other direction's curve.
    std::swap(from_, to_);
    currentEase_ = scaleDirection == ScaleDirection::Down ? scaleUpCurveType : scaleDownCurveType;
  }
  // Copied for the lambda, so a later change of the members cannot bend a running tween.
  const float from = from_, to = to_;
  transform().SetLocalScale({from, from, from});
  scaleTween_ = engine::Tween::Create(duration,
                                      [this, from, to](float t) {
                                        const float s = from + (to - from) * t;
                                        transform().SetLocalScale({s, s, s});
                                      })
                    .SetEase(currentEase_)
                    .SetTarget(this)
                    .OnComplete([this] { scaleTween_ = {}; });
}

}  // namespace Zarnoth::Glimra::UI
