/*
 * Follows one touch from press to release and turns it into a tap or a swipe event. OnPointerDown
 * claims the touch and records where it began, and OnDrag and Update keep the last position
 * current. The release, noticed by OnPointerUp or by Update from the touch's phase, ends in
 * Release, which measures the movement and raises the events. trackedPointerId_ is the gate they
 * share, with -1 for idle.
 */
#include "ui/widgets/SwipeButton.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

void SwipeButton::OnPointerDown(engine::PointerEventData& e) {
  // The mouse (a negative id) is never tracked.
  if (trackedPointerId_ != -1 || e.pointerId < 0) return;
  trackedPointerId_ = e.pointerId;
  downPosition_ = lastPosition_ = e.position;
  couldBeTap_ = true;
}

void SwipeButton::OnDrag(engine::PointerEventData& e) {
  if (trackedPointerId_ != -1) lastPosition_ = e.position;
}

void SwipeButton::OnPointerExit(engine::PointerEventData& e) {
  if (e.pointerId == trackedPointerId_) couldBeTap_ = false;
}

void SwipeButton::OnPointerUp(engine::PointerEventData& e) {
  if (trackedPointerId_ != -1 && e.pointerId == trackedPointerId_) Release();
}

void SwipeButton::Update() {
  if (trackedPointerId_ < 0 || trackedPointerId_ >= engine::Input::touchCount()) return;
  const engine::Touch& t = engine::Input::GetTouch(trackedPointerId_);
  lastPosition_ = t.position;
  if (t.phase == engine::TouchPhase::Canceled)
    Cancel();
  else if (t.phase == engine::TouchPhase::Ended)
    Release();
}

void SwipeButton::Release() {
  // Cleared before any event is raised, so whichever of OnPointerUp and Update comes second finds
  // nothing to release.
  trackedPointerId_ = -1;
  // One threshold serves both axes and scales with width: 50 on a 960-pixel-wide screen is 25
  // pixels.
  const float threshold = ThresholdPixels(static_cast<float>(engine::Canvas::screenWidth()));
  const float dx = lastPosition_.x - downPosition_.x, dy = lastPosition_.y - downPosition_.y;
  const bool small = std::fabs(dx) < threshold && std::fabs(dy) < threshold;
  const int mode = static_cast<int>(swipeMode);
  if (small) {
    // A touch that left the button and ends below the threshold raises nothing.
    if (couldBeTap_) {
      onSwipe.Invoke(SwipeDirection::Tap);
      onClick.Invoke();
    }
    return;
  }
  // Horizontal is tested first and wins a diagonal: with threshold 50 pixels, (-60, 200) is Left
  // in mode Both but Up in mode Vertical.
  if (std::fabs(dx) >= threshold && (mode & 1)) {
    if (dx < 0) {
      onSwipe.Invoke(SwipeDirection::Left);
      onSwipeLeft.Invoke();
    } else if (dx > 0) {
      onSwipe.Invoke(SwipeDirection::Right);
      onSwipeRight.Invoke();
    }
    return;
  }
  if (std::fabs(dy) >= threshold && (mode & 2)) {
    if (dy < 0) {
      onSwipe.Invoke(SwipeDirection::Down);
      onSwipeDown.Invoke();
    } else if (dy > 0) {
      onSwipe.Invoke(SwipeDirection::Up);
      onSwipeUp.Invoke();
    }
  }
}
