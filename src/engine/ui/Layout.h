#pragma once
// Automatic layout, run by the canvas before it draws or hit-tests: layout groups place their
// active children (rows, columns, grids) from the children's minimum, preferred and flexible
// sizes; a content size fitter sizes its own rectangle to what it holds. Widths are settled
// first, then heights (a wrapped text's height follows its width).
//
// A child's sizes: a LayoutElement's values where set, else a layout group's totals, else its
// graphic's preferred size (an image's sprite, a text's laid-out size), else zero. A group that
// does not control a child's size uses the child's own size and only places it.
#include "core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  // Negative: not set.
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;

 protected:
  void Awake() override { detail::UIPart<LayoutElement>(*this, &RectTransform::UIParts::layoutElement, true); }
  void OnDestroy() override { detail::UIPart<LayoutElement>(*this, &RectTransform::UIParts::layoutElement, false); }
};

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // The group's own sizes along an axis (0 horizontal, 1 vertical), from its last layout.
  float minSize(int axis) const { return min_[axis]; }
  float preferredSize(int axis) const { return preferred_[axis]; }
  float flexibleSize(int axis) const { return flexible_[axis]; }

  // Engine-internal: the totals from the children, then the children placed.
  virtual void CalculateLayout(int axis) = 0;
  virtual void SetLayout(int axis) = 0;

 protected:
  void Awake() override { detail::UIPart<LayoutGroup>(*this, &RectTransform::UIParts::layoutGroup, true); }
  void OnDestroy() override { detail::UIPart<LayoutGroup>(*this, &RectTransform::UIParts::layoutGroup, false); }
  RectTransform* rect() const { return AsRect(transform()); }
  float startOffset(int axis, float requiredWithoutPadding) const;
  float min_[2] = {}, preferred_[2] = {}, flexible_[2] = {};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = true, childControlHeight = true;
  bool childForceExpandWidth = true, childForceExpandHeight = true;

  void CalculateLayout(int axis) override;
  void SetLayout(int axis) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Cells of one size filled row by row from the upper left.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayout(int axis) override;
  void SetLayout(int axis) override;

 private:
  int Columns(int count) const;
};

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

 protected:
  void Awake() override { detail::UIPart<ContentSizeFitter>(*this, &RectTransform::UIParts::sizeFitter, true); }
  void OnDestroy() override { detail::UIPart<ContentSizeFitter>(*this, &RectTransform::UIParts::sizeFitter, false); }
};

// A rectangle's sizes as a layout sees them.
struct LayoutSizes {
  float min = 0, preferred = 0, flexible = 0;
};
LayoutSizes GetLayoutSizes(RectTransform& rt, int axis);

}  // namespace engine
