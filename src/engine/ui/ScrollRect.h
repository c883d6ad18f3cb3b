#pragma once
// A scroll view: dragging moves `content` inside `viewport` (its own rectangle when none); on
// release it glides on (inertia) and, elastic, springs back inside the bounds, or stays clamped.
// A RecyclingList on the same object shows a long list with a few pooled rows, rebinding a row
// only when the index it shows changes; top to bottom, or left to right when horizontal.
#include <functional>
#include <vector>

#include "core/tween/Ease.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // of the speed left after a second
  UIEvent<Vector2> onValueChanged;

  Vector2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {0, 0}; }
  bool dragging() const { return dragging_; }
  // 0 at the left or bottom, 1 at the right or top (0 when the content fits the view).
  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 p);
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 protected:
  void LateUpdate() override;

 private:
  RectTransform* view() { return viewport ? viewport : AsRect(transform()); }
  // The content's box and the view's, in the view's space.
  bool Bounds(Rect& contentBox, Rect& viewBox);
  // How far the content must move to sit inside the view after moving by `delta`.
  Vector2 Offset(Vector2 delta);
  void SetContentPosition(Vector2 p);
  bool LocalPoint(const PointerEventData& e, Vector2& out);
  Vector2 velocity_;
  Vector2 pointerStart_, contentStart_, prevPosition_;
  Vector2 springVelocity_;
  bool dragging_ = false;
};

class RecyclingList : public Component {
 public:
  // Rows stack downwards, each itemHeight tall; horizontal: cells run rightwards, each itemWidth
  // wide and as tall as the content.
  bool horizontal = false;
  float itemHeight = 100.0f;
  float itemWidth = 100.0f;
  float spacing = 0.0f;
  // Makes one pooled row under `content` (called as the pool grows).
  std::function<RectTransform*(RectTransform& content)> createItem;
  // Shows data row `index` in a pooled row.
  std::function<void(RectTransform& item, int index)> bindItem;
  // Rows of their own lengths (down a vertical list, across a horizontal one); empty: every row
  // is itemHeight / itemWidth. Read again by SetItemCount and RebindAll.
  std::function<float(int index)> cellSizeOf;

  int itemCount() const { return itemCount_; }
  // Sizes the content for the rows and shows them again from the data.
  void SetItemCount(int count);
  // Places the pooled rows for the current scroll position, binding those whose row changed.
  void Refresh();
  // Rebinds every shown row (the data changed, the count did not).
  void RebindAll();
  int firstVisible() const { return first_; }
  int lastVisible() const { return last_; }  // exclusive
  // How far the content is scrolled from its start, and the most it can be.
  float scrollPosition() const;
  float maxScrollPosition() const;
  void SetScrollPosition(float position);
  // Scrolls so that the point `cellOffset` along row `index` (0 its start, 1 its end) sits at
  // `listOffset` along the view (0 its start, 1 its end), within the list's ends. With seconds
  // above 0 the move is eased over that time (unscaled), the view's glide stopped; onEnd runs
  // once it is there (at once for an instant jump). A later jump replaces one under way, whose onEnd
  // then never runs.
  void JumpToDataIndex(int index, float listOffset = 0, float cellOffset = 0, float seconds = 0,
                       Ease ease = Ease::Linear, std::function<void()> onEnd = {});
  bool isJumping() const { return jump_.active; }
  int poolSize() const { return static_cast<int>(pool_.size()); }
  uint64_t bindCount() const { return binds_; }
  // The pooled row showing `index`, null when it is not shown.
  RectTransform* ItemFor(int index) const;

 protected:
  void LateUpdate() override;

 private:
  struct Jump {
    bool active = false;
    float from = 0, to = 0, t = 0, seconds = 0;
    Ease ease = Ease::Linear;
    std::function<void()> onEnd;
  };
  float pitch() const;
  float cellSize() const { return horizontal ? itemWidth : itemHeight; }
  // Where row `index` starts along the list, its length, the whole length, the row at a point.
  float StartOf(int index) const;
  float SizeOf(int index) const;
  float Length() const;
  int RowAt(float position) const;
  void MeasureRows();
  std::vector<float> starts_;  // per-row starts and the end, when rows have their own lengths
  float viewSize() const;
  float TargetFor(int index, float listOffset, float cellOffset) const;
  Jump jump_;
  struct Slot {
    RectTransform* rt = nullptr;
    int index = -1;
  };
  std::vector<Slot> pool_;
  std::vector<char> used_;  // per slot, kept between refreshes
  int itemCount_ = 0;
  int first_ = 0, last_ = 0;
  uint64_t binds_ = 0;
};

}  // namespace engine
