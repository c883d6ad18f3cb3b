/*
 * Turns pointer positions and slider values into events, knob places, scroll locks and labels. The
 * swipe widgets and the two-axis slider read one remembered pointer position, which pointer events
 * and touch polling write, so their per-step code can run between events. Swipes advance in fixed
 * steps; the slider and the scroll rule work in LateUpdate, and the markers and the time label in
 * Update.
 */
#include "ui/widgets/ScrollWidgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/GameObject.h"
#include "core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace {

engine::Vector2& LastPointer() {
  static engine::Vector2 last;
  return last;
}

void NotePointer(engine::Vector2 p) { LastPointer() = p; }

}  // namespace

// A touch is stored as well as returned, so its last position remains after the finger lifts.
engine::Vector2 PointerPosition() {
  if (engine::Input::touchCount() > 0) NotePointer(engine::Input::GetTouch(0).position);
  return LastPointer();
}

// ---- SwipeControl

void SwipeControl::OnPointerDown(engine::PointerEventData& e) {
  // The first step then measures from the press point, and speed left from an earlier swipe is
  // dropped.
  NotePointer(e.position);
  lastMousePos = e.position;
  isDragging = true;
  damp = 0;
}

void SwipeControl::OnPointerUp(engine::PointerEventData& e) {
  NotePointer(e.position);
  isDragging = false;
}

void SwipeControl::FixedUpdate() {
  const float step = engine::Time::fixedDeltaTime();
  // The share of the gap closed per step, capped at 1 so it cannot overshoot. With a 0.02 s step
  // and a `dampForce` of 10 it is 0.2: a 5 pixel move at force 1 takes `damp` from 0 to 1.
  const float fraction = std::clamp(step * dampForce, 0.0f, 1.0f);
  if (isDragging) {
    lerp = true;
    const engine::Vector2 p = PointerPosition();
    damp += ((p.x - lastMousePos.x) * swipeForce - damp) * fraction;
    lastMousePos = p;
    swipeEvent.Invoke(damp);
  } else if (lerp) {
    // After release the speed closes in on the step length: from 1 it goes to 0.804 with a share
    // of 0.2. Within `snappingMargin` the swipe ends, and `stopSwipe` fires once in place of
    // `swipeEvent`.
    damp += (step - damp) * fraction;
    if (std::fabs(damp - step) < snappingMargin) {
      lerp = false;
      stopSwipe.Invoke();
    } else {
      swipeEvent.Invoke(damp);
    }
  }
}

// ---- SwipeSnapping

void SwipeSnapping::OnPointerDown(engine::PointerEventData& e) {
  NotePointer(e.position);
  // Counts as a click until a step moves too far.
  isClicking = true;
  lastMousePos = e.position;
  isDragging = true;
}

void SwipeSnapping::OnPointerUp(engine::PointerEventData& e) {
  NotePointer(e.position);
  lastMousePos = e.position;
  isDragging = false;
  snapping.Invoke(isClicking);
}

void SwipeSnapping::FixedUpdate() {
  if (!isDragging) return;
  const engine::Vector2 p = PointerPosition();
  const float dx = p.x - lastMousePos.x;
  // Measured per fixed step, not from the press point. Once cleared, the flag stays so until the
  // next press.
  if (std::fabs(dx) > kClickSlop) isClicking = false;
  lastMousePos = p;
  dragging.Invoke(dx);
}

// ---- Slider2D

void Slider2D::SetSliderValue(engine::Vector2 value) {
  // The value is stored even without a frame or knob to place.
  value_ = {std::clamp(value.x, 0.0f, 1.0f), std::clamp(value.y, 0.0f, 1.0f)};
  if (!targetFrame || !button) return;
  const engine::Rect r = targetFrame->rect();
  // Offsets count from the frame's centre: at width 200, 0.75 gives -100 + 150 = 50.
  button->SetAnchoredPosition({-r.width / 2 + value_.x * r.width, -r.height / 2 + value_.y * r.height});
}

void Slider2D::LateUpdate() {
  if (!moveSlider || !targetFrame) return;
  // The area where this frame's layout puts it.
  engine::Canvas::ForceUpdateCanvases();
  engine::Vector2 local;
  if (!engine::RectTransform::ScreenPointToLocalPointInRectangle(*targetFrame, PointerPosition(), canvasCamera, local))
    return;
  const engine::Rect r = targetFrame->rect();
  const float w = r.width, h = r.height;
  // A pointer outside the area holds the knob at the nearest edge. The reverse of the knob's
  // placing: 50 of 200 gives 0.75, and a side without size gives 0 instead of dividing by it.
  const float x = std::clamp(local.x, -w / 2, w / 2), y = std::clamp(local.y, -h / 2, h / 2);
  const engine::Vector2 v{w > 0 ? x / w + 0.5f : 0.0f, h > 0 ? y / h + 0.5f : 0.0f};
  SetSliderValue(v);
  // Called each frame the knob is held, even if the value is the same; SetSliderValue alone does
  // not call it.
  if (valueChanged) valueChanged(value_);
}

// ---- ScrollRectUtil

void ScrollRectUtil::Awake() {
  scroll_ = GetComponent<engine::ScrollRect>();
  // The axes as set up, so a lock can be undone without enabling an axis that was off.
  if (scroll_) horizontal_ = scroll_->horizontal, vertical_ = scroll_->vertical;
}

void ScrollRectUtil::UpdateScrollRect() {
  if (!scroll_ || !scroll_->content) return;
  engine::RectTransform* content = scroll_->content;
  const engine::RectTransform* view = scroll_->viewport ? scroll_->viewport : engine::AsRect(scroll_->transform());
  if (!view) return;
  const engine::Vector2 size{content->rect().width, content->rect().height};
  const engine::Vector2 room{view->rect().width, view->rect().height};
  engine::Vector2 pivot = content->pivot();
  // Each axis is judged alone. Content 250 wide in a 300 view fits and may be locked or centred;
  // grown to 400, it gets its own setting back.
  if (size.x <= room.x) {
    if (lockScrollIfContentFits) scroll_->horizontal = false;
    if (centerIfContentFits) pivot.x = 0.5f;
  } else {
    scroll_->horizontal = horizontal_;
  }
  if (size.y <= room.y) {
    if (lockScrollIfContentFits) scroll_->vertical = false;
    if (centerIfContentFits) pivot.y = 0.5f;
  } else {
    scroll_->vertical = vertical_;
  }
  if (pivot != content->pivot()) content->SetPivot(pivot);
  seen_ = {size.x, size.y, room.x, room.y};
}

void ScrollRectUtil::LateUpdate() {
  if (!scroll_ || !scroll_->content) return;
  const engine::RectTransform* view = scroll_->viewport ? scroll_->viewport : engine::AsRect(scroll_->transform());
  if (!view) return;
  // Only when the content (or its view) changed size.
  const engine::Rect c = scroll_->content->rect(), v = view->rect();
  const std::array<float, 4> now{c.width, c.height, v.width, v.height};
  // `seen_` starts at -1, which no real size matches, so content assigned after Start still gets
  // the rule.
  if (now != seen_) UpdateScrollRect();
}

// ---- SliderGuiderHider

void SliderGuiderHider::Update() {
  if (!slider) return;
  const float v = slider->value();
  // Strict comparisons hide a marker exactly at its end. SetActive is called only on a change.
  if (leftGuider && leftGuider->activeSelf() != (v > minValue)) leftGuider->SetActive(v > minValue);
  if (rightGuider && rightGuider->activeSelf() != (v < maxValue)) rightGuider->SetActive(v < maxValue);
}

// ---- ScrubBarTimer

std::string ScrubBarTimer::Format(float seconds) {
  // Rounds down and stops at zero: 125.7 gives "02 : 05", -3 gives "00 : 00". Minutes run on past
  // an hour, so 3600 gives "60 : 00".
  const long whole = std::max(0L, static_cast<long>(std::floor(seconds)));
  char out[32];
  std::snprintf(out, sizeof out, "%02ld : %02ld", whole / 60, whole % 60);
  return out;
}

void ScrubBarTimer::Start() {
  if (m_ScrubTime) m_ScrubTime->SetText("");
  if (m_ScrubBarSlider)
    listener_ = m_ScrubBarSlider->onValueChanged.AddListener([this](float v) { OnScrubBarSliderMove(v); });
}

void ScrubBarTimer::OnDestroy() {
  // The listener captures `this`, so it has to go before the component does.
  if (m_ScrubBarSlider && listener_) m_ScrubBarSlider->onValueChanged.RemoveListener(listener_);
  listener_ = 0;
}

void ScrubBarTimer::OnScrubBarSliderMove(float seconds) {
  if (m_ScrubTime) m_ScrubTime->SetText(Format(seconds));
  // Each move restarts the countdown, so the label stays until the slider has rested for
  // `m_CooldownTime`.
  m_CurrentTimer = m_CooldownTime;
}

void ScrubBarTimer::Update() {
  if (m_CurrentTimer <= 0) return;
  m_CurrentTimer -= engine::Time::deltaTime();
  // Clears the label once; from then on the early return above skips the work.
  if (m_CurrentTimer <= 0 && m_ScrubTime) m_ScrubTime->SetText("");
}
