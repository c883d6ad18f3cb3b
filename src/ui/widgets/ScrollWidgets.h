#pragma once
// Swipes turned into continuous values, a two-axis slider, scroll views that centre or lock
// content that fits or refuse dragging, slider end markers and a scrub bar's time label.
// The pointer is the engine's mouse: the first touch while there is one, else where it last was.
#include <array>
#include <functional>
#include <string>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
class Camera;
class GameObject;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

// The engine's mouse position (pixels, origin bottom left).
engine::Vector2 PointerPosition();

class SwipeControl : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  float swipeForce = 1;
  float snappingMargin = 0.01f;
  float dampForce = 10;
  engine::UIEvent<float> swipeEvent;
  engine::UIEvent<> stopSwipe;
  bool isDragging = false;
  engine::Vector2 lastMousePos;
  // The current swipe speed.
  float damp = 0;
  // Still moving.
  bool lerp = false;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

 protected:
  void FixedUpdate() override;
};

class SwipeSnapping : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  static constexpr float kClickSlop = 10;
  // Horizontal movement of one step.
  engine::UIEvent<float> dragging;
  // On release: whether the press was a click.
  engine::UIEvent<bool> snapping;
  bool isDragging = false;
  bool isClicking = false;
  engine::Vector2 lastMousePos;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

 protected:
  void FixedUpdate() override;
};

class Slider2D : public engine::Component {
 public:
  engine::RectTransform* targetFrame = nullptr;
  engine::RectTransform* button = nullptr;
  const engine::Camera* canvasCamera = nullptr;
  std::function<void(engine::Vector2)> valueChanged;
  bool moveSlider = false;

  engine::Vector2 sliderValue() const { return value_; }
  // Stores the value and places the knob (each component clamped to 0..1).
  void SetSliderValue(engine::Vector2 value);
  // Bound to the knob's press and release.
  void MoveSlider() { moveSlider = true; }
  void StopMovingSlider() { moveSlider = false; }

 protected:
  void LateUpdate() override;

 private:
  engine::Vector2 value_;
};

class ScrollRectUtil : public engine::Component {
 public:
  bool lockScrollIfContentFits = false;
  bool centerIfContentFits = false;

  // Applies the rule now.
  void UpdateScrollRect();
  bool scrollsHorizontally() const { return scroll_ && scroll_->horizontal; }
  bool scrollsVertically() const { return scroll_ && scroll_->vertical; }

 protected:
  void Awake() override;
  void Start() override { UpdateScrollRect(); }
  void LateUpdate() override;

 private:
  engine::ScrollRect* scroll_ = nullptr;
  bool horizontal_ = true, vertical_ = true;
  // The content's and the view's sizes when last applied.
  std::array<float, 4> seen_{-1, -1, -1, -1};
};

// A scroll view that cannot be dragged; code, the wheel and scroll bars still move it.
class ScrollRectNoClickDrag : public engine::ScrollRect {
 public:
  void OnBeginDrag(engine::PointerEventData&) override {}
  void OnDrag(engine::PointerEventData&) override {}
  void OnEndDrag(engine::PointerEventData&) override {}
};

class SliderGuiderHider : public engine::Component {
 public:
  engine::Slider* slider = nullptr;
  engine::GameObject* leftGuider = nullptr;
  engine::GameObject* rightGuider = nullptr;
  float minValue = 0;
  float maxValue = 1;

 protected:
  void Update() override;
};

class ScrubBarTimer : public engine::Component {
 public:
  engine::Text* m_ScrubTime = nullptr;
  engine::Slider* m_ScrubBarSlider = nullptr;
  float m_CooldownTime = 0.5f;
  float m_CurrentTimer = 0;

  // Bound to the slider's change: the value in seconds as "MM : SS".
  void OnScrubBarSliderMove(float seconds);
  static std::string Format(float seconds);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  int listener_ = 0;
};
