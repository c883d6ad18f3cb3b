/*
 * Sizes and places UI rectangles, the whole tree for the width first and then for the height, so a
 * height can follow from a finished width. For each axis Calculate goes from the leaves up and has
 * the groups store their min, preferred and flexible totals; Set then goes from the root down,
 * fitting rectangles and letting groups share out the space they received. GetLayoutSizes links
 * the two: it gives a parent the stored totals of a nested group, or a graphic's preferred size.
 * Axis 0 is x and axis 1 is y throughout.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBuild.h"

namespace engine {

namespace {

float Axis(Vector2 v, int axis) { return axis ? v.y : v.x; }
void SetAxis(Vector2& v, int axis, float x) { (axis ? v.y : v.x) = x; }

using detail::LivePart;

// A child that fails here takes no space in its group and is not moved by it. The loops below
// dereference AsRect without a check because this has ruled out null.
bool Counts(Transform& t) {
  auto* rt = AsRect(t);
  if (!rt || !t.gameObject().activeSelf()) return false;
  auto* le = LivePart(rt->uiParts().layoutElement);
  return !(le && le->ignoreLayout);
}

template <class T>
T* Part(Transform& t, T* RectTransform::UIParts::*slot) {
  auto* rt = AsRect(t);
  return rt ? LivePart(rt->uiParts().*slot) : nullptr;
}

// Places a child from the group's upper left along one axis, optionally sizing it.
void SetChildAlongAxis(RectTransform& c, int axis, float pos, float size, bool withSize) {
  Vector2 amin = c.anchorMin(), amax = c.anchorMax();
  SetAxis(amin, axis, axis ? 1.0f : 0.0f);
  SetAxis(amax, axis, axis ? 1.0f : 0.0f);
  if (amin != c.anchorMin() || amax != c.anchorMax()) c.SetAnchors(amin, amax);
  Vector2 sd = c.sizeDelta();
  if (withSize)
    SetAxis(sd, axis, size);
  else
    size = Axis(sd, axis);
  if (sd != c.sizeDelta()) c.SetSizeDelta(sd);
  Vector2 ap = c.anchoredPosition();
  // pos runs from the left or top edge to the child's near side, while the anchored position is
  // that of the pivot, with y up: pos 10, size 40 and pivot 0.5 give 30 across and -30 down.
  SetAxis(ap, axis, axis == 0 ? pos + size * c.pivot().x : -pos - size * (1 - c.pivot().y));
  if (ap != c.anchoredPosition()) c.SetAnchoredPosition(ap);
}

float Alignment(TextAnchor a, int axis) {
  // The value is read as an index into rows of three: 5 gives column 2 and row 1, so 1.0 across
  // and 0.5 down.
  const int i = static_cast<int>(a);
  return axis == 0 ? (i % 3) * 0.5f : (i / 3) * 0.5f;
}

void Calculate(Transform& t, int axis) {
  if (!t.gameObject().activeSelf()) return;
  for (Transform* c : t.children()) Calculate(*c, axis);
  if (auto* g = Part(t, &RectTransform::UIParts::layoutGroup)) g->CalculateLayout(axis);
}

void Set(Transform& t, int axis) {
  if (!t.gameObject().activeSelf()) return;
  auto* rt = AsRect(t);
  // The fitter runs before the group, which divides up the size it finds, and the group before the
  // children, which may get their size from it.
  if (auto* f = Part(t, &RectTransform::UIParts::sizeFitter)) {
    const auto mode = axis ? f->verticalFit : f->horizontalFit;
    if (mode != ContentSizeFitter::FitMode::Unconstrained) {
      const LayoutSizes s = GetLayoutSizes(*rt, axis);
      const float want = mode == ContentSizeFitter::FitMode::MinSize ? s.min : s.preferred;
      if (std::fabs(rt->rect().size().x * (axis == 0) + rt->rect().size().y * (axis == 1) - want) > 1e-4f)
        rt->SetSizeWithCurrentAnchors(axis ? RectTransform::Axis::Vertical : RectTransform::Axis::Horizontal, want);
    }
  }
  if (auto* g = Part(t, &RectTransform::UIParts::layoutGroup)) g->SetLayout(axis);
  for (Transform* c : t.children()) Set(*c, axis);
}

void Fit(Transform& t) {
  if (!t.gameObject().activeSelf()) return;
  if (auto* f = Part(t, &RectTransform::UIParts::safeArea)) f->Apply();
  for (Transform* c : t.children()) Fit(*c);
}

}  // namespace

LayoutSizes GetLayoutSizes(RectTransform& rt, int axis) {
  LayoutSizes s;
  RectTransform::UIParts& parts = rt.uiParts();
  if (auto* g = LivePart(parts.layoutGroup)) {
    s = {g->minSize(axis), g->preferredSize(axis), g->flexibleSize(axis)};
  } else if (auto* gr = LivePart(parts.graphic)) {
    const float p = axis ? gr->preferredHeight() : gr->preferredWidth();
    s.preferred = std::max(0.0f, p);
  }
  if (auto* le = LivePart(parts.layoutElement)) {
    const float mn = axis ? le->minHeight : le->minWidth, pr = axis ? le->preferredHeight : le->preferredWidth,
                fl = axis ? le->flexibleHeight : le->flexibleWidth;
    if (mn >= 0) s.min = mn;
    if (pr >= 0) s.preferred = pr;
    if (fl >= 0) s.flexible = fl;
  }
  // A graphic preferring 80 with an element minimum of 100 ends with 100 for both. The clamp in
  // SetLayout needs min to be no larger than preferred.
  s.preferred = std::max(s.preferred, s.min);
  return s;
}

float LayoutGroup::startOffset(int axis, float requiredWithoutPadding) const {
  RectTransform* r = rect();
  const float pad = axis ? padding.top + padding.bottom : padding.left + padding.right;
  const float surplus = Axis(r->rect().size(), axis) - (requiredWithoutPadding + pad);
  // A width of 200 with 10 of padding on each side and 100 required leaves 80; centred, the start
  // is 10 + 40 = 50. A negative surplus moves the start the other way, so overflow follows the
  // alignment too.
  return (axis ? padding.top : padding.left) + surplus * Alignment(childAlignment, axis);
}

void HorizontalOrVerticalLayoutGroup::CalculateLayout(int axis) {
  const float pad = axis ? padding.top + padding.bottom : padding.left + padding.right;
  const bool control = axis ? childControlHeight : childControlWidth;
  const bool expand = axis ? childForceExpandHeight : childForceExpandWidth;
  const bool across = vertical_ != (axis == 1);  // the axis the children do not line up along
  float tMin = pad, tPref = pad, tFlex = 0;
  int n = 0;
  for (Transform* t : transform().children()) {
    if (!Counts(*t)) continue;
    RectTransform& c = *AsRect(*t);
    LayoutSizes s =
        control ? GetLayoutSizes(c, axis) : LayoutSizes{Axis(c.sizeDelta(), axis), Axis(c.sizeDelta(), axis), 0};
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    if (across) {
      tMin = std::max(tMin, s.min + pad);
      tPref = std::max(tPref, s.preferred + pad);
      tFlex = std::max(tFlex, s.flexible);
    } else {
      tMin += s.min + spacing;
      tPref += s.preferred + spacing;
      tFlex += s.flexible;
    }
    ++n;
  }
  // The loop added a gap after each child, one too many: sizes 50 and 30, spacing 5 and padding 20
  // give 110, then 105.
  if (!across && n > 0) {
    tMin -= spacing;
    tPref -= spacing;
  }
  min_[axis] = tMin;
  preferred_[axis] = std::max(tMin, tPref);
  flexible_[axis] = tFlex;
}

// Reads the totals CalculateLayout stored for the same axis, so that must have run first.
void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
  RectTransform* r = rect();
  if (!r) return;
  const float size = Axis(r->rect().size(), axis);
  const bool control = axis ? childControlHeight : childControlWidth;
  const bool expand = axis ? childForceExpandHeight : childForceExpandWidth;
  const bool across = vertical_ != (axis == 1);
  const float align = Alignment(childAlignment, axis);
  const float pad = axis ? padding.top + padding.bottom : padding.left + padding.right;
  auto sizes = [&](RectTransform& c) {
    LayoutSizes s =
        control ? GetLayoutSizes(c, axis) : LayoutSizes{Axis(c.sizeDelta(), axis), Axis(c.sizeDelta(), axis), 0};
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
  };
  if (across) {
    const float inner = size - pad;
    for (Transform* t : transform().children()) {
      if (!Counts(*t)) continue;
      RectTransform& c = *AsRect(*t);
      const LayoutSizes s = sizes(c);
      // A child gets the inner space up to its preferred size, or all of it if flexible: size 200
      // with padding 20 gives a child preferring 100 just that, a flexible one 180.
      const float required = std::clamp(inner, s.min, s.flexible > 0 ? std::max(size, s.min) : s.preferred);
      const float start = startOffset(axis, required);
      if (control)
        SetChildAlongAxis(c, axis, start, required, true);
      else
        SetChildAlongAxis(c, axis, start + (required - Axis(c.sizeDelta(), axis)) * align, 0, false);
    }
    return;
  }
  float pos = axis ? padding.top : padding.left;
  float flexMultiplier = 0;
  const float surplus = size - preferred_[axis];
  // Spare space goes to flexible children by their share, or with none moves the children as a
  // block: 60 spare over a flexible total of 2 adds 30 per unit.
  if (surplus > 0) {
    if (flexible_[axis] == 0)
      pos = startOffset(axis, preferred_[axis] - pad);
    else
      flexMultiplier = surplus / flexible_[axis];
  }
  // Between the min and preferred totals the children grow in step: totals 100 and 200 with size
  // 150 give 0.5, so a child of 40 to 60 gets 50. Equal totals would divide by zero.
  const float lerp = min_[axis] != preferred_[axis]
                         ? std::clamp((size - min_[axis]) / (preferred_[axis] - min_[axis]), 0.0f, 1.0f)
                         : 0.0f;
  for (Transform* t : transform().children()) {
    if (!Counts(*t)) continue;
    RectTransform& c = *AsRect(*t);
    const LayoutSizes s = sizes(c);
    const float childSize = s.min + (s.preferred - s.min) * lerp + s.flexible * flexMultiplier;
    if (control)
      SetChildAlongAxis(c, axis, pos, childSize, true);
    else
      SetChildAlongAxis(c, axis, pos + (childSize - Axis(c.sizeDelta(), axis)) * align, 0, false);
    pos += childSize + spacing;
  }
}

int GridLayoutGroup::Columns(int count) const {
  if (constraint == Constraint::FixedColumnCount) return std::max(1, constraintCount);
  if (constraint == Constraint::FixedRowCount)
    return std::max(1, (count + std::max(1, constraintCount) - 1) / std::max(1, constraintCount));
  const float width = rect() ? rect()->rect().width : 0;
  // The last column has no gap after it, so one gap is added before dividing: width 320, cells of
  // 100 and gaps of 10 give 330 / 110 = 3. The small extra keeps rounding from losing a column
  // that just fits.
  const float inner = width - padding.left - padding.right + spacing.x + 1e-3f;
  return std::max(1, static_cast<int>(std::floor(inner / std::max(cellSize.x + spacing.x, 1e-3f))));
}

void GridLayoutGroup::CalculateLayout(int axis) {
  int n = 0;
  for (Transform* t : transform().children()) n += Counts(*t) ? 1 : 0;
  const int cols = Columns(n);
  // A flexible grid asks for the width of a single column, as it can wrap down to that. Rows are
  // rounded up, 7 children in 3 columns making 3, and an empty grid has none.
  const int count =
      axis == 0 ? (constraint == Constraint::Flexible ? 1 : std::min(cols, std::max(n, 1))) : (n + cols - 1) / cols;
  const float cell = Axis(cellSize, axis), gap = Axis(spacing, axis);
  const float pad = axis ? padding.top + padding.bottom : padding.left + padding.right;
  const float total = pad + count * cell + std::max(0, count - 1) * gap;
  min_[axis] = preferred_[axis] = total;
  flexible_[axis] = 0;
}

void GridLayoutGroup::SetLayout(int axis) {
  int n = 0;
  for (Transform* t : transform().children()) n += Counts(*t) ? 1 : 0;
  if (n == 0) return;
  // Columns beyond the number of children are dropped, so alignment goes by the cells in use.
  const int cols = std::min(Columns(n), n);
  const int rows = (n + cols - 1) / cols;
  const float used =
      axis == 0 ? cols * cellSize.x + (cols - 1) * spacing.x : rows * cellSize.y + (rows - 1) * spacing.y;
  const float start = startOffset(axis, used);
  int i = 0;
  for (Transform* t : transform().children()) {
    if (!Counts(*t)) continue;
    const int col = i % cols, row = i / cols;
    const float pos = axis == 0 ? start + col * (cellSize.x + spacing.x) : start + row * (cellSize.y + spacing.y);
    SetChildAlongAxis(*AsRect(*t), axis, pos, Axis(cellSize, axis), true);
    ++i;
  }
}

namespace detail {

void RunLayout(RectTransform& root) {
  // Safe areas can change rectangles that the passes below read, so they are applied first.
  Fit(root);
  root.Refresh(true);
  for (int axis = 0; axis < 2; ++axis) {
    Calculate(root, axis);
    Set(root, axis);
  }
}

}  // namespace detail
}  // namespace engine
