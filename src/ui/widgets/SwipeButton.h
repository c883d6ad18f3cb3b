#pragma once
// Tells a tap from a swipe: one touch at a time (never the mouse), its movement from down to
// release against a threshold given in pixels of a 1920-pixel-wide screen.
#include "core/Component.h"
#include "core/Math.h"
#include "engine/ui/EventSystem.h"

class SwipeButton : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IPointerExitHandler,
                    public engine::IDragHandler {
 public:
  // Bit 1 horizontal, bit 2 vertical.
  enum class Mode : int { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };
  enum class SwipeDirection { Left = 0, Right = 1, Up = 2, Down = 3, Tap = 4 };

  Mode swipeMode = Mode::Horizontal;
  float swipeThreshold = 50;

  engine::UIEvent<SwipeDirection> onSwipe;
  engine::UIEvent<> onSwipeLeft, onSwipeRight, onSwipeUp, onSwipeDown, onClick;

  bool isTrackingTouch() const { return trackedPointerId_ != -1; }
  // Forgets the tracked touch without raising anything.
  void Cancel() { trackedPointerId_ = -1; }
  // The threshold in pixels at a screen width.
  float ThresholdPixels(float screenWidth) const { return swipeThreshold / 1920.0f * screenWidth; }

  bool couldBeTap() const { return couldBeTap_; }
  engine::Vector2 downPosition() const { return downPosition_; }
  engine::Vector2 lastPosition() const { return lastPosition_; }
  int trackedPointerId() const { return trackedPointerId_; }

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;

 protected:
  void Update() override;

 private:
  void Release();
  bool couldBeTap_ = false;
  engine::Vector2 downPosition_, lastPosition_;
  int trackedPointerId_ = -1;
};
