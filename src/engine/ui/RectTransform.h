#pragma once
// The UI's placement: a rectangle inside the parent's rectangle. Anchors (fractions of the
// parent's rectangle) give a reference point or stretch; the pivot is the point of its own
// rectangle that sits at anchoredPosition from that reference; sizeDelta is the size beyond the
// anchors' span. Rotation and scale are the Transform's own, around the pivot.
//
// localPosition's x and y follow from the layout values and the parent's rectangle: they are
// refreshed on every change here and by the canvas before it lays out, draws or hit-tests, so a
// plain SetLocalPosition on a rect transform does not last.
#include "core/GameObject.h"
#include "core/Math.h"
#include "core/Transform.h"
#include "engine/render/Rect.h"

namespace engine {

class Camera;
class Graphic;
class CanvasGroup;
class RectMask2D;
class LayoutGroup;
class LayoutElement;
class ContentSizeFitter;
class SafeAreaFitter;

class RectTransform : public Transform {
 public:
  // The UI components on its object, which enter themselves here when they wake and leave when
  // destroyed, so the canvas finds them without searching (engine-internal).
  struct UIParts {
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    RectMask2D* mask = nullptr;
    LayoutGroup* layoutGroup = nullptr;
    LayoutElement* layoutElement = nullptr;
    ContentSizeFitter* sizeFitter = nullptr;
    SafeAreaFitter* safeArea = nullptr;
  };
  UIParts& uiParts() { return parts_; }

  enum class Axis { Horizontal, Vertical };
  enum class Edge { Left, Right, Top, Bottom };

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 pivot() const { return pivot_; }
  void SetAnchorMin(Vector2 v) {
    anchorMin_ = v;
    Changed();
  }
  void SetAnchorMax(Vector2 v) {
    anchorMax_ = v;
    Changed();
  }
  void SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    Changed();
  }
  void SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    Changed();
  }
  void SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    Changed();
  }
  void SetPivot(Vector2 v) {
    pivot_ = v;
    Changed();
  }

  // Edges relative to the anchors: lower left and upper right corners.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);

  // Stretches to the whole parent, inset by the given margins.
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Sets the size along one axis, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one edge of the parent, `inset` from it, with the given size along that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // In its own space: lower left corner relative to the pivot, and the size.
  Rect rect() const;
  // Corners in world space: lower left, upper left, upper right, lower right.
  void GetWorldCorners(Vector3 out[4]) const;
  // The parent's rectangle (a zero rectangle when the parent is no rect transform).
  Rect parentRect() const;

  // Recomputes localPosition's x and y from the layout values (and its children's, when asked).
  void Refresh(bool children = true);

  // The screen point (pixels, origin bottom left) on the rectangle's plane in its local space,
  // seen through `camera` (none for an overlay canvas, whose world space is the screen's).
  // False when the ray runs along the plane or the point lies behind the camera.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                 Vector2& localPoint);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);

 private:
  void Changed();
  void RefreshIn(const Rect* parentRect, bool children);
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
  Vector2 pivot_{0.5f, 0.5f};
  UIParts parts_;
};

// Makes a UI object (with a rect transform) under `parent` (none: a root object).
Handle<GameObject> CreateUIObject(std::string name, Transform* parent = nullptr);
// The rect transform of a UI object, null for a plain one.
RectTransform* AsRect(Transform& t);
inline RectTransform* AsRect(GameObject& go) { return AsRect(go.transform()); }

namespace detail {
// Enters (or takes out) a component in its rect transform's parts; the first of a kind stays.
template <class T>
void UIPart(Component& self, T* RectTransform::UIParts::*slot, bool join) {
  auto* rt = AsRect(self.transform());
  if (!rt) return;
  T*& s = rt->uiParts().*slot;
  T* me = static_cast<T*>(&self);
  if (join && !s) s = me;
  if (!join && s == me) s = nullptr;
}
// The part when it is there, enabled and not destroyed.
template <class T>
T* LivePart(T* p) {
  return p && p->enabled() && !p->IsDestroyed() ? p : nullptr;
}
}  // namespace detail

}  // namespace engine
