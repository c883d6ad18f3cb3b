#pragma once
// A press spring: the button shrinks (or grows) while pressed and springs back on release. A
// press that wanders more than 70 pixels, or off the button's screen rectangle taken at the
// press, is dropped (it springs back then, once). Inside a scroll view the pointer's drag is
// passed on to the view, so a drag that starts on the button still scrolls.
#include "core/Component.h"
#include "core/Math.h"
#include "core/tween/Tween.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Button;
class Camera;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace Zarnoth::Glimra::UI {

class ResponsiveButton : public engine::Component,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::IPointerExitHandler,
                         public engine::IDragHandler {
 public:
  enum class ScaleDirection { Down = 0, Up = 1 };
  // How far a pressed pointer may move before the press is dropped.
  static constexpr float kMaxPressTravel = 70.0f;

  ScaleDirection scaleDirection = ScaleDirection::Down;
  engine::Ease scaleDownCurveType = engine::Ease::Linear;
  engine::Ease scaleUpCurveType = engine::Ease::Linear;
  float duration = 0.2f;
  float targetDownScale = 0.95f;
  float targetUpScale = 1.05f;
  bool isInsideScrollView = false;
  engine::ScrollRect* scroll = nullptr;            // null: looked up among the parents
  engine::Button* button = nullptr;                // null: the one on its object
  engine::RectTransform* rectTransform = nullptr;  // null: its own
  // Null: at the press, the camera of the canvas it is drawn on (none for an overlay canvas:
  // then leaving the button drops the press).
  const engine::Camera* cam = nullptr;

  bool isPressed() const { return isPressed_; }
  float minX() const { return minX_; }
  float maxX() const { return maxX_; }
  float minY() const { return minY_; }
  float maxY() const { return maxY_; }
  const engine::Tween& scaleTween() const { return scaleTween_; }

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  bool Interactable() const;
  void StartScaleTween(bool release);
  void DropPress();

  bool isPressed_ = false;
  float minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
  float from_ = 1, to_ = 1;
  engine::Ease currentEase_ = engine::Ease::Linear;
  engine::Tween scaleTween_;
  engine::Vector2 pressPosition_;
};

}  // namespace Zarnoth::Glimra::UI
