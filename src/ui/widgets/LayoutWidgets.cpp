/*
 * Sizes and places rectangles from other rectangles, sprites or presets. Size copying runs on
 * enable and again in LateUpdate when the source or the delta has changed, while the other
 * components act once at start or when called. The position adjuster works in world space and the
 * edge setters on anchor offsets.
 */
#include "ui/widgets/LayoutWidgets.h"

#include <cmath>

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {
// Zero means no bound, and the upper bound is applied last, so it wins if the two conflict. A
// value of 50 with bounds 80 and 0 becomes 80.
float Bound(float v, float lo, float hi) {
  if (lo != 0 && v < lo) v = lo;
  if (hi != 0 && v > hi) v = hi;
  return v;
}
bool Moved(Vector2 a, Vector2 b) { return std::abs(a.x - b.x) > 0.00001f || std::abs(a.y - b.y) > 0.00001f; }
}  // namespace

// ---- UICopySize ----

void UICopySize::OnEnable() { RefreshSize(); }

void UICopySize::LateUpdate() {
  if (!copyFrom) return;
  const engine::Rect r = copyFrom->rect();
  // Only the source's size and the delta are watched. After changing the axes or bounds, call
  // RefreshSize to apply them at once.
  if (Moved({r.width, r.height}, lastSize) || Moved(delta, lastDelta)) RefreshSize();
}

void UICopySize::RefreshSize() {
  auto* own = engine::AsRect(transform());
  if (!copyFrom || !own) return;
  const engine::Rect r = copyFrom->rect();
  if (axes == Axis::Horizontal || axes == Axis::Both)
    own->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, Bound(r.width + delta.x, minSize.x, maxSize.x));
  if (axes == Axis::Vertical || axes == Axis::Both)
    own->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, Bound(r.height + delta.y, minSize.y, maxSize.y));
  // Remembers the source's size before delta and bounds, since LateUpdate compares it with the
  // source again.
  lastSize = {r.width, r.height};
  lastDelta = delta;
}

// Only records the flags, without resizing; call it again after `axes` changes.
void UICopySize::UpdateRectTransformTracker() {
  drivesWidth_ = axes == Axis::Horizontal || axes == Axis::Both;
  drivesHeight_ = axes == Axis::Vertical || axes == Axis::Both;
}

// ---- CopyPanelWidth ----

void CopyPanelWidth::Start() {
  auto* own = engine::AsRect(transform());
  if (!own || !sourceTransform) return;
  own->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, sourceTransform->sizeDelta().x);
}

// ---- SetSpriteDimensions ----

void SetSpriteDimensions::Start() {
  // References that are already assigned win; only empty ones are filled from this object.
  if (!image) image = GetComponent<engine::Image>();
  if (!rect) rect = engine::AsRect(transform());
  SetDimensions();
}

void SetSpriteDimensions::SetDimensions() {
  if (!image || !rect || !image->sprite) return;
  rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, image->sprite->rect.width);
  rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, image->sprite->rect.height);
}

// ---- UIAutoAdjuster ----

void UIAutoAdjuster::AutoAdjustPosition() {
  if (!container || !movable) return;
  container->GetWorldCorners(cornersCache);
  // Corners 0 and 2 are the lower left and upper right. They are copied out because the next call
  // reuses the cache.
  const float cx0 = cornersCache[0].x, cy0 = cornersCache[0].y, cx1 = cornersCache[2].x, cy1 = cornersCache[2].y;
  movable->GetWorldCorners(cornersCache);
  const float mx0 = cornersCache[0].x, my0 = cornersCache[0].y, mx1 = cornersCache[2].x, my1 = cornersCache[2].y;
  Vector3 p = movable->position();
  // Fits: kept inside with its margins; as large or larger: kept covering the container.
  auto fit = [](float& v, float lo, float hi, bool smaller, float lowMargin, float highMargin) {
    if (smaller) {
      if (v < lo + lowMargin)
        v = lo + lowMargin;
      else if (v > hi - highMargin)
        v = hi - highMargin;
    } else {
      if (v < hi - highMargin)
        v = hi - highMargin;
      else if (v > lo + lowMargin)
        v = lo + lowMargin;
    }
  };
  // The limits are for the pivot, so each edge is shifted by its distance to it. With a container
  // of 0..100, a movable of 90..110 with its pivot at 100 and margins of 5, the limits are 10 and
  // 90; 100 exceeds 90 - 5 and becomes 85, so it spans 75..95.
  if (axis & X)
    fit(p.x, cx0 + (p.x - mx0), cx1 - (mx1 - p.x), mx1 - mx0 < cx1 - cx0, static_cast<float>(left),
        static_cast<float>(right));
  if (axis & Y)
    fit(p.y, cy0 + (p.y - my0), cy1 - (my1 - p.y), my1 - my0 < cy1 - cy0, static_cast<float>(bottom),
        static_cast<float>(top));
  movable->SetPosition(p);
}

// ---- RectTransformExtensions ----

namespace RectTransformExtensions {

void SetAnchor(RectTransform& rt, AnchorPresets preset, Vector2 anchoredPosition) {
  rt.SetAnchoredPosition(anchoredPosition);
  const int v = static_cast<int>(preset);
  if (v < 0 || v > 8) return;
  const float ys[3] = {1, 0.5f, 0};
  const float xs[3] = {0, 0.5f, 1};
  // Presets run row by row from the top: MiddleRight is 5, so column 2 and row 1 give (1, 0.5).
  const Vector2 at{xs[v % 3], ys[v / 3]};
  rt.SetAnchors(at, at);
}

// The four setters take insets from the anchors, positive inward. Right and top are negated
// because offsetMax grows outward: SetRight with 10 stores -10.
void SetLeft(RectTransform& rt, float value) { rt.SetOffsetMin({value, rt.offsetMin().y}); }
void SetRight(RectTransform& rt, float value) { rt.SetOffsetMax({-value, rt.offsetMax().y}); }
void SetTop(RectTransform& rt, float value) { rt.SetOffsetMax({rt.offsetMax().x, -value}); }
void SetBottom(RectTransform& rt, float value) { rt.SetOffsetMin({rt.offsetMin().x, value}); }

}  // namespace RectTransformExtensions
