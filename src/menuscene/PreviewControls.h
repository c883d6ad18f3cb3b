#pragma once
// Pointer controls over the menu background: DragRotator turns a preview object while the
// player drags and turns it back on release; MenuBackgroundTouchArea and PodiumRenderTexture
// track swipes over an interface element (the podium image also shows the garage's picture).
#include <string>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class RawImage;
class Transform;
}  // namespace engine

class DragRotator : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  float rotationForce = 0.5f;  // degrees per pixel of horizontal pointer movement
  float elasticForce = 4.0f;   // rate of the turn back
  engine::Handle<engine::Transform> target;
  bool isDragging = false;
  engine::Vector3 lastMousePos;
  engine::Quaternion baseRotation;
  bool isRotatingBack = false;

  // Gives the current target its rotation back and takes the named object (or the transform)
  // instead; an unknown name is warned about and keeps the old target.
  void SwitchTo(const std::string& objectName);
  void SwitchTo(engine::Transform* transform);

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void Awake() override;
  void FixedUpdate() override;

 private:
  void Take(engine::Transform* transform);
  engine::Vector3 PointerPosition() const;
  int pointerId_ = 0;
};

// Swipe velocity over an interface element: a press zeroes it, drags add to it, it eases back
// to zero every frame (fast while dragging). Nothing moves by it yet.
class SwipeTracker : public engine::Component,
                     public engine::IInitializePotentialDragHandler,
                     public engine::IBeginDragHandler,
                     public engine::IEndDragHandler,
                     public engine::IDragHandler,
                     public engine::IPointerUpHandler {
 public:
  bool pollUpdate = false;
  engine::Vector2 velocity;
  float speed = 55;
  bool isDragging = false;
  bool isOverridingVelocity = false;
  bool isHoldingDown = false;
  int32_t holdingDownPointerId = 0;

  void OnInitializePotentialDrag(engine::PointerEventData& e) override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

 protected:
  virtual bool tracking() const { return true; }
  void Ease();  // one frame's easing toward zero
};

class MenuBackgroundTouchArea : public SwipeTracker {
 public:
  bool placeholder = false;
  void Update() override;  // eases while a background exists
  // The authoring check: the element needs a graphic to catch pointers.
  bool HasGraphic() const;
};

class PodiumRenderTexture : public SwipeTracker {
 public:
  bool isSwipeRotateActivated = false;
  engine::Handle<engine::RawImage> podiumTexture;
  engine::RenderTextureRef oldRenderTexture, newRenderTexture;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  bool tracking() const override { return isSwipeRotateActivated; }

 private:
  void HandOver();  // a picture of the image's size to the garage cameras
  bool handedOver_ = false;
};
