/*
 * Turns anchors, pivot, anchoredPosition and sizeDelta into the Transform's local position, and
 * maps screen points onto the rectangle. Setters store a layout value and call Changed, which
 * refreshes this object and the rect transforms below it. Sizes are not stored: rect() works them
 * out from the parent chain at each call, while RefreshIn passes them down.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/render/Camera.h"

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

RectTransform* AsRect(Transform& t) { return dynamic_cast<RectTransform*>(&t); }

Handle<GameObject> CreateUIObject(std::string name, Transform* parent) {
  auto go = GameObject::CreateWithTransform<RectTransform>(std::move(name));
  if (parent) go->transform().SetParent(parent, false);
  // Placed after parenting, since the position depends on the parent's rectangle; a new object has
  // no children to refresh.
  if (auto* rt = AsRect(*go)) rt->Refresh(false);
  return go;
}

void RectTransform::Changed() { Refresh(true); }

Rect RectTransform::parentRect() const {
  if (const auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
  return {};
}

Rect RectTransform::rect() const {
  const Rect pr = parentRect();
  // Anchors 0 to 1 in a parent 800 wide with a sizeDelta of -20 give 780, and a pivot of 0.5 puts
  // the left edge at -390. Without a rect parent the size is sizeDelta alone.
  const Vector2 size = Mul(pr.size(), anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Mul(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const { return anchoredPosition_ + Mul(sizeDelta_, Vector2::one() - pivot_); }

// Moves the lower left corner and keeps the upper right one. With position 10, size 100 and pivot
// 0.5 the offsets are -40 and 60; setting the minimum to -20 gives size 80 and position 20, so the
// maximum is still 60.
void RectTransform::SetOffsetMin(Vector2 v) {
  const Vector2 d = v - offsetMin();
  sizeDelta_ -= d;
  anchoredPosition_ += Mul(d, Vector2::one() - pivot_);
  Changed();
}

void RectTransform::SetOffsetMax(Vector2 v) {
  const Vector2 d = v - offsetMax();
  sizeDelta_ += d;
  anchoredPosition_ += Mul(d, pivot_);
  Changed();
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  sizeDelta_ = {-(left + right), -(bottom + top)};
  // offsetMin = (left, bottom), offsetMax = (-right, -top).
  anchoredPosition_ = Vector2{left, bottom} + Mul(sizeDelta_, pivot_);
  Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const Vector2 ps = parentRect().size();
  if (axis == Axis::Horizontal)
    sizeDelta_.x = size - ps.x * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - ps.y * (anchorMax_.y - anchorMin_.y);
  Changed();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const bool horizontal = edge == Edge::Left || edge == Edge::Right;
  const bool fromEnd = edge == Edge::Right || edge == Edge::Top;
  // Both anchors meet on the edge, so sizeDelta is the size itself. Right edge, inset 10, size
  // 100, pivot 0.5: position -10 - 50 = -60, which puts the right side at -10.
  const float anchor = fromEnd ? 1.0f : 0.0f;
  if (horizontal) {
    anchorMin_.x = anchorMax_.x = anchor;
    sizeDelta_.x = size;
    anchoredPosition_.x = fromEnd ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
  } else {
    anchorMin_.y = anchorMax_.y = anchor;
    sizeDelta_.y = size;
    anchoredPosition_.y = fromEnd ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
  }
  Changed();
}

void RectTransform::Refresh(bool children) {
  const auto* p = dynamic_cast<const RectTransform*>(parent());
  const Rect pr = p ? p->rect() : Rect{};
  RefreshIn(p ? &pr : nullptr, children);
}

// The parent's rectangle is handed down: rect() alone climbs to the root, so a subtree's refresh
// would cost its size times its depth.
void RectTransform::RefreshIn(const Rect* parentRect, bool children) {
  // Without a rect parent there is nothing to place against, so the local position stays as it was
  // set and only the children are refreshed.
  if (parentRect) {
    const Vector2 anchorAt = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
    const Vector2 at = parentRect->min() + Mul(parentRect->size(), anchorAt) + anchoredPosition_;
    const Vector3 lp = localPosition();
    // Writes only on a change, and keeps z, which the layout does not govern.
    if (lp.x != at.x || lp.y != at.y) SetLocalPosition({at.x, at.y, lp.z});
  }
  if (!children) return;
  // The same size and rectangle as rect() computes; the two must stay in step.
  const Vector2 size = Mul(parentRect ? parentRect->size() : Vector2{0, 0}, anchorMax_ - anchorMin_) + sizeDelta_;
  const Rect mine{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  for (Transform* c : this->children())
    if (auto* rc = dynamic_cast<RectTransform*>(c)) rc->RefreshIn(&mine, true);
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
  const Rect r = rect();
  out[0] = TransformPoint({r.xMin(), r.yMin(), 0});
  out[1] = TransformPoint({r.xMin(), r.yMax(), 0});
  out[2] = TransformPoint({r.xMax(), r.yMax(), 0});
  out[3] = TransformPoint({r.xMax(), r.yMin(), 0});
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                       const Camera* camera, Vector2& localPoint) {
  // The ray: along +z through the screen point for an overlay, else from the camera.
  Vector3 origin, dir;
  if (!camera) {
    // Starts far in front of the screen plane, so rectangles tilted or shifted in z still lie
    // ahead of the ray.
    origin = {screenPoint.x, screenPoint.y, -1e5f};
    dir = Vector3::forward();
  } else {
    origin = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, camera->nearClipPlane});
    // Points on the near and far planes give the direction for perspective and orthographic
    // cameras alike.
    const Vector3 far = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, camera->farClipPlane});
    dir = (far - origin).normalized();
  }
  const Vector3 normal = rect.forward();
  const Vector3 planePoint = rect.position();
  const float denom = Vector3::Dot(dir, normal);
  // A rectangle seen edge-on has no single hit point. On this and the other false return
  // localPoint is left unwritten.
  if (std::fabs(denom) < 1e-6f) return false;
  const float t = Vector3::Dot(planePoint - origin, normal) / denom;
  if (t < 0) return false;
  const Vector3 hit = origin + dir * t;
  const Vector3 local = rect.InverseTransformPoint(hit);
  localPoint = {local.x, local.y};
  return true;
}

bool RectTransform::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
  Vector2 local;
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect.rect().Contains(local);
}

Vector2 RectTransform::WorldToScreenPoint(const Camera* camera, Vector3 world) {
  if (!camera) return {world.x, world.y};
  const Vector3 s = camera->WorldToScreenPoint(world);
  return {s.x, s.y};
}

}  // namespace engine
