/*
 * Turns pointer events into rotation and swipe velocity, and gives the garage cameras a texture
 * that a UI image shows. DragRotator's handlers only set flags and the start position, while
 * FixedUpdate does the turning, both for the drag and for the way back to baseRotation.
 * SwipeTracker gathers velocity in its drag handlers, and its subclasses let it fade by calling
 * Ease from Update. PodiumRenderTexture hands its texture over once, in Awake or in the first
 * Update that finds the cameras.
 */
#include "menuscene/PreviewControls.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "menuscene/GarageCameras.h"
#include "menuscene/MenuBackground.h"

namespace {

// Normalised linear interpolation of rotations, along the shorter way.
engine::Quaternion Nlerp(engine::Quaternion a, engine::Quaternion b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // A quaternion and its negative are the same rotation. Flipping b when the dot product is
  // negative keeps the blend from going the long way round.
  const float sign = engine::Quaternion::Dot(a, b) < 0 ? -1.0f : 1.0f;
  const engine::Quaternion q{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
                             a.w + (sign * b.w - a.w) * t};
  return q.normalized();
}

// Null without a background or without its camera manager, so callers test the result each time.
ShopCameraManager* Cameras() {
  MenuBackground* background = MenuBackground::current();
  return background ? background->shopCameraManager.Get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- drag rotation

void DragRotator::Awake() {
  if (engine::Transform* t = target.Get()) baseRotation = t->rotation();
}

// The old target is turned back before the new rotation is read. Taking the same object again
// mid-drag therefore records its rest rotation, not the dragged one. A null transform turns the
// old target back but keeps it as the target.
void DragRotator::Take(engine::Transform* transform) {
  isRotatingBack = false;
  if (engine::Transform* old = target.Get()) old->SetRotation(baseRotation);
  if (!transform) return;
  target = transform;
  baseRotation = transform->rotation();
}

void DragRotator::SwitchTo(const std::string& objectName) {
  isRotatingBack = false;
  // Done before the lookup, so an unknown name still turns the old target back.
  if (engine::Transform* old = target.Get()) old->SetRotation(baseRotation);
  engine::GameObject* found = engine::GameObject::Find(objectName);
  if (!found) {
    engine::Log::Warning("No game object " + objectName + " found.");
    return;
  }
  Take(&found->transform());
}

void DragRotator::SwitchTo(engine::Transform* transform) { Take(transform); }

// Without a touch of the pressed pointer's id this gives the last position, which makes the drag
// step zero.
engine::Vector3 DragRotator::PointerPosition() const {
  for (const engine::Touch& t : engine::Input::touches())
    if (t.fingerId == pointerId_) return {t.position.x, t.position.y, 0};
  return lastMousePos;
}

// baseRotation is left alone, so a press during the turn back still returns to the rest rotation
// afterwards.
void DragRotator::OnPointerDown(engine::PointerEventData& e) {
  pointerId_ = e.pointerId;
  lastMousePos = {e.position.x, e.position.y, 0};
  isDragging = true;
  isRotatingBack = false;
}

void DragRotator::OnPointerUp(engine::PointerEventData& /*e*/) {
  isDragging = false;
  if (!target) {
    engine::Log::Warning("No target game object found.");
    return;
  }
  isRotatingBack = true;
}

void DragRotator::FixedUpdate() {
  if (isRotatingBack) {
    if (engine::Transform* t = target.Get()) {
      // Each step closes a share of the remaining angle: a force of 4 and a step of 0.02 s give
      // 0.08. The turn slows as it nears the end and would only creep closer without the cutoff
      // below.
      const engine::Quaternion q = Nlerp(t->rotation(), baseRotation, engine::Time::fixedDeltaTime() * elasticForce);
      // Within a degree the turn back ends on the rotation exactly.
      if (std::fabs(engine::Quaternion::Dot(q, baseRotation)) > 0.999999f ||
          engine::Quaternion::Angle(q, baseRotation) < 1.0f) {
        t->SetRotation(baseRotation);
        isRotatingBack = false;
      } else {
        t->SetRotation(q);
      }
    } else {
      isRotatingBack = false;
    }
  }
  if (isDragging) {
    engine::Transform* t = target.Get();
    if (!t) {
      engine::Log::Warning("No target game object found.");
      return;
    }
    const engine::Vector3 now = PointerPosition();
    // With a force of 0.5, moving 10 pixels right turns the target by -5 degrees about y.
    t->Rotate({0, rotationForce * -(now.x - lastMousePos.x), 0}, false);
    lastMousePos = now;
  }
}

// ---------------------------------------------------------------- swipe tracking

void SwipeTracker::OnInitializePotentialDrag(engine::PointerEventData& e) {
  if (!tracking()) return;
  holdingDownPointerId = e.pointerId;
  isHoldingDown = true;
  velocity = {};
}

void SwipeTracker::OnBeginDrag(engine::PointerEventData& /*e*/) {
  if (tracking()) isDragging = true;
}

void SwipeTracker::OnDrag(engine::PointerEventData& e) {
  if (!tracking()) return;
  // For example, a delta of 10 pixels at speed 55 in a 0.02 s frame adds 11.
  velocity = velocity + e.delta * (speed * engine::Time::deltaTime());
}

void SwipeTracker::OnEndDrag(engine::PointerEventData& e) {
  if (!tracking()) return;
  isDragging = false;
  // Another finger ending its drag must not end the hold of the pointer that was pressed last.
  if (e.pointerId == holdingDownPointerId) isHoldingDown = false;
}

void SwipeTracker::OnPointerUp(engine::PointerEventData& e) {
  // Also ends the hold of a press that never became a drag.
  if (tracking() && e.pointerId == holdingDownPointerId) isHoldingDown = false;
}

void SwipeTracker::Ease() {
  const float rate = isDragging ? 10.0f : 1.0f;
  // In a 0.02 s frame velocity loses 20% while dragging and 2% otherwise. The clamp stops it at
  // zero in long frames, where a share above 1 would reverse its direction.
  const float t = std::clamp(rate * engine::Time::deltaTime(), 0.0f, 1.0f);
  velocity = velocity + (engine::Vector2{} - velocity) * t;
}

void MenuBackgroundTouchArea::Update() {
  if (MenuBackground::current()) Ease();
}

bool MenuBackgroundTouchArea::HasGraphic() const { return GetComponent<engine::Graphic>() != nullptr; }

// ---------------------------------------------------------------- the podium picture

void PodiumRenderTexture::Awake() {
  if (!podiumTexture) podiumTexture = GetComponent<engine::RawImage>();
  if (Cameras()) HandOver();
}

void PodiumRenderTexture::HandOver() {
  ShopCameraManager* cameras = Cameras();
  engine::RectTransform* rect = engine::AsRect(transform());
  if (!cameras || handedOver_) return;
  handedOver_ = true;
  oldRenderTexture = cameras->GetRenderTexture();
  const engine::Rect r = rect ? rect->rect() : engine::Rect{};
  // The cast drops fractions, so a width of 0.6 would become 0. The lower bound keeps the texture
  // at least one pixel each way.
  const int width = std::max(1, static_cast<int>(r.width));
  const int height = std::max(1, static_cast<int>(r.height));
  newRenderTexture = std::make_shared<engine::RenderTexture>(width, height, 1);
  newRenderTexture->name = "PodiumRenderTexture";
  cameras->SetRenderTexture(newRenderTexture);
  if (engine::RawImage* image = podiumTexture.Get()) {
    image->texture = nullptr;
    // The default UI material is shared, so the picture goes on a copy and other elements using
    // the default stay unchanged.
    auto material = std::make_shared<engine::Material>(*engine::DefaultUIMaterial());
    material->SetTexture("_MainTex", newRenderTexture);
    image->material = material;
  }
}

void PodiumRenderTexture::Update() {
  if (!handedOver_ && Cameras()) HandOver();
  // With swipe rotation off, velocity is neither added to nor eased and keeps its last value.
  if (tracking()) Ease();
}

void PodiumRenderTexture::OnDestroy() {
  // The cameras are cleared only if this object gave them its texture, and before its own
  // reference is dropped.
  if (ShopCameraManager* cameras = Cameras(); cameras && handedOver_) cameras->SetRenderTexture(nullptr);
  // The image lets its picture go with it.
  if (engine::RawImage* image = podiumTexture.Get()) image->material = nullptr;
  newRenderTexture.reset();
  oldRenderTexture.reset();
}
