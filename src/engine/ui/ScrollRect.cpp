/*
 * Moves a content rectangle inside a view by drag, glide and spring, and shows a long list through
 * a small pool of rows. The drag handlers turn pointer positions into a content position;
 * LateUpdate measures the speed while a drag lasts and uses it up after release. The view's own
 * moves end in SetContentPosition, which raises onValueChanged, while Bounds and Offset measure
 * how far the content overshoots. The list meets the view in the content's anchored position:
 * Refresh reads it to choose rows, and jumps write it directly.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"

namespace engine {

bool ScrollRect::Bounds(Rect& contentBox, Rect& viewBox) {
  RectTransform* v = view();
  if (!content || !v) return false;
  viewBox = v->rect();
  // The corners go through world space into the view's space, so the content's own scale and
  // nesting are counted in the box.
  Vector3 c[4];
  content->GetWorldCorners(c);
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vector3& w : c) {
    const Vector3 p = v->InverseTransformPoint(w);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  contentBox = Rect::MinMax(x0, y0, x1, y1);
  // Content smaller than the view is treated as the view's size, grown from its pivot.
  const Vector2 pivot = content->pivot();
  // With a view 100 wide, content 60 wide and pivot 0.5, the box grows by 40 and its left edge
  // moves 20 to the left. The box is then never smaller than the view, which Offset relies on.
  if (contentBox.width < viewBox.width) {
    const float grow = viewBox.width - contentBox.width;
    contentBox.x -= grow * pivot.x;
    contentBox.width = viewBox.width;
  }
  if (contentBox.height < viewBox.height) {
    const float grow = viewBox.height - contentBox.height;
    contentBox.y -= grow * pivot.y;
    contentBox.height = viewBox.height;
  }
  return true;
}

// Returns the correction to add to a move, not the overshoot itself. With a view from 0 to 100 and
// content from -20 to 180, a delta of 30 puts the left edge at 10, so the result is -10.
// Unrestricted movement and a missing rectangle both give zero.
Vector2 ScrollRect::Offset(Vector2 delta) {
  Rect cb, vb;
  if (!Bounds(cb, vb) || movementType == MovementType::Unrestricted) return {0, 0};
  Vector2 off;
  auto axis = [](float cmin, float cmax, float vmin, float vmax) {
    if (cmin > vmin) return vmin - cmin;
    if (cmax < vmax) return vmax - cmax;
    return 0.0f;
  };
  if (horizontal) off.x = axis(cb.xMin() + delta.x, cb.xMax() + delta.x, vb.xMin(), vb.xMax());
  if (vertical) off.y = axis(cb.yMin() + delta.y, cb.yMax() + delta.y, vb.yMin(), vb.yMax());
  return off;
}

// An axis that is switched off keeps its present value, whatever the caller asked for. An
// unchanged position returns early, so content at rest raises no event each frame.
void ScrollRect::SetContentPosition(Vector2 p) {
  if (!content) return;
  const Vector2 now = content->anchoredPosition();
  if (!horizontal) p.x = now.x;
  if (!vertical) p.y = now.y;
  if (p == now) return;
  content->SetAnchoredPosition(p);
  onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::normalizedPosition() {
  Rect cb, vb;
  if (!Bounds(cb, vb)) return {0, 0};
  auto axis = [](float cmin, float csize, float vmin, float vsize) {
    // The small margin keeps a content that just fits from dividing by nearly zero. Content 300
    // wide in a view of 100, with its left edge 50 before the view's, gives 50 / 200 = 0.25.
    return csize > vsize + 1e-4f ? (vmin - cmin) / (csize - vsize) : 0.0f;
  };
  return {axis(cb.xMin(), cb.width, vb.xMin(), vb.width), axis(cb.yMin(), cb.height, vb.yMin(), vb.height)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  Rect cb, vb;
  if (!Bounds(cb, vb)) return;
  // The content's parent is the view (or shares its units).
  Vector2 pos = content->anchoredPosition();
  // The inverse of normalizedPosition: the wanted edge less the present edge is added to the
  // position. For content of 300, a view of 100 and p of 0.25, the left edge goes to 50 before the
  // view's. An axis whose content fits is left where it is.
  if (cb.width > vb.width) pos.x += vb.xMin() - (cb.width - vb.width) * p.x - cb.xMin();
  if (cb.height > vb.height) pos.y += vb.yMin() - (cb.height - vb.height) * p.y - cb.yMin();
  // Cleared before the move, so a glide still running doesn't carry the content away from the
  // place asked for.
  velocity_ = {0, 0};
  SetContentPosition(pos);
}

bool ScrollRect::LocalPoint(const PointerEventData& e, Vector2& out) {
  RectTransform* v = view();
  return v && RectTransform::ScreenPointToLocalPointInRectangle(*v, e.position, e.pressEventCamera, out);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!content || !isActiveAndEnabled()) return;
  // From where the pointer went down, so the content keeps under the finger past the threshold.
  PointerEventData from = e;
  from.position = e.pressPosition;
  if (!LocalPoint(from, pointerStart_)) return;
  contentStart_ = content->anchoredPosition();
  // Starts the speed measurement here; an older position would show up as a sudden jump in speed
  // on the first frame.
  prevPosition_ = contentStart_;
  // Set last, once both start points are known, because OnDrag works from them whenever this is
  // true.
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !content) return;
  Vector2 local;
  if (!LocalPoint(e, local)) return;
  // Measured from the start of the drag and not added to the last position, so clamping or
  // stretching in one event doesn't build up in the next.
  Vector2 pos = contentStart_ + (local - pointerStart_);
  // Past the bounds: clamped stops there; elastic gives a little, less the further it goes.
  const Vector2 off = Offset(pos - content->anchoredPosition());
  if (movementType == MovementType::Clamped) {
    pos = pos + off;
  } else if (movementType == MovementType::Elastic) {
    Rect cb, vb;
    Bounds(cb, vb);
    // Gives the part of the overshoot that stays visible; it stays below the view's size however
    // far the pointer goes. An overshoot of 100 in a view of 200 gives (1 - 1 / 1.275) * 200,
    // about 43.
    auto rubber = [](float overStretch, float viewSize) {
      return (1 - 1 / (std::fabs(overStretch) * 0.55f / std::max(viewSize, 1.0f) + 1)) * viewSize *
             (overStretch < 0 ? -1.0f : 1.0f);
    };
    if (off.x != 0) pos.x = pos.x + off.x - rubber(off.x, vb.width);
    if (off.y != 0) pos.y = pos.y + off.y - rubber(off.y, vb.height);
  }
  SetContentPosition(pos);
}

// Leaves velocity_ as LateUpdate last smoothed it, which is the speed the glide starts from.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  if (!content) return;
  // Unscaled time, so scrolling goes on while the game's time scale is 0.
  const float dt = Time::unscaledDeltaTime();
  const Vector2 pos = content->anchoredPosition();
  if (dragging_) {
    // The speed of the drag, smoothed, for the glide after release.
    if (dt > 0) {
      const Vector2 v = (pos - prevPosition_) / dt;
      // At a frame of 0.02 s the speed moves a fifth of the way to the new reading; from 0.1 s up
      // it takes the reading whole.
      velocity_ = velocity_ + (v - velocity_) * std::min(1.0f, dt * 10);
    }
    prevPosition_ = pos;
    return;
  }
  if (dt <= 0) return;
  const Vector2 off = Offset({0, 0});
  Vector2 next = pos;
  for (int axis = 0; axis < 2; ++axis) {
    float& v = axis ? velocity_.y : velocity_.x;
    float& p = axis ? next.y : next.x;
    float& sv = axis ? springVelocity_.y : springVelocity_.x;
    const float o = axis ? off.y : off.x;
    if (movementType == MovementType::Elastic && o != 0) {
      // A critically damped spring back inside (SmoothDamp with `elasticity` as its time).
      const float target = p + o;
      const float omega = 2.0f / std::max(elasticity, 1e-3f);
      // e approximates exp(-x), which keeps the spring stable on long frames. With elasticity 0.1
      // and dt 0.02, omega is 20, x is 0.4 and e about 0.67; content at rest 50 outside ends this
      // frame about 46.9 outside.
      const float x = omega * dt, e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
      const float change = p - target;
      const float temp = (sv + omega * change) * dt;
      sv = (sv - omega * temp) * e;
      p = target + (change + temp) * e;
      // The curve only approaches its target, so the last hundredth is snapped, and the position
      // then stops changing.
      if (std::fabs(p - target) < 0.01f) p = target, sv = 0;
      // The spring has its own speed, so the glide's is dropped and can't push the content out
      // again.
      v = 0;
    } else if (inertia) {
      // The power of dt makes the slowing independent of frame rate: at 0.135, a speed of 1000 is
      // 135 after one second, in however many frames. Speeds under 1 unit a second count as
      // stopped, since the decay alone would run on.
      v *= std::pow(decelerationRate, dt);
      if (std::fabs(v) < 1) v = 0;
      p += v * dt;
    } else {
      v = 0;
    }
  }
  if (movementType == MovementType::Clamped) next = next + Offset(next - pos);
  SetContentPosition(next);
}

void RecyclingList::SetItemCount(int count) {
  itemCount_ = std::max(count, 0);
  MeasureRows();
  // No slot matches a row now, so Refresh binds each shown row again even where its index is the
  // same as before.
  for (Slot& s : pool_) s.index = -1;
  Refresh();
}

void RecyclingList::RebindAll() {
  MeasureRows();
  for (Slot& s : pool_) s.index = -1;
  Refresh();
}

// Builds running starts, one more than there are rows. Lengths 50 and 80 with spacing 10 give 0,
// 60, 150; the last entry still holds the trailing gap, which Length takes off. Without cellSizeOf
// the table stays empty, and the helpers fall back to equal rows.
void RecyclingList::MeasureRows() {
  starts_.clear();
  if (!cellSizeOf) return;
  starts_.reserve(static_cast<size_t>(itemCount_) + 1);
  float at = 0;
  for (int i = 0; i < itemCount_; ++i) {
    starts_.push_back(at);
    at += std::max(cellSizeOf(i), 0.0f) + spacing;
  }
  starts_.push_back(at);
}

float RecyclingList::StartOf(int index) const {
  if (starts_.size() == static_cast<size_t>(itemCount_) + 1 && !starts_.empty())
    return starts_[static_cast<size_t>(std::clamp(index, 0, itemCount_))];
  return index * pitch();
}

float RecyclingList::SizeOf(int index) const {
  if (starts_.size() == static_cast<size_t>(itemCount_) + 1 && index >= 0 && index < itemCount_)
    return starts_[static_cast<size_t>(index) + 1] - starts_[static_cast<size_t>(index)] - spacing;
  return cellSize();
}

float RecyclingList::Length() const { return itemCount_ > 0 ? StartOf(itemCount_) - spacing : 0; }

int RecyclingList::RowAt(float position) const {
  if (starts_.size() == static_cast<size_t>(itemCount_) + 1 && !starts_.empty()) {
    // The end entry is left out of the search, so a position past the end gives the last row. A
    // position in the gap after a row counts as that row, and a negative one gives -1, which
    // Refresh clamps.
    auto it = std::upper_bound(starts_.begin(), starts_.end() - 1, position);
    return static_cast<int>(it - starts_.begin()) - 1;
  }
  return static_cast<int>(std::floor(position / pitch()));
}

RectTransform* RecyclingList::ItemFor(int index) const {
  for (const Slot& s : pool_)
    if (s.index == index && s.rt && s.rt->gameObject().activeSelf()) return s.rt;
  return nullptr;
}

// Kept above zero because RowAt divides by it.
float RecyclingList::pitch() const { return std::max(cellSize() + spacing, 1e-3f); }

float RecyclingList::viewSize() const {
  auto* scroll = const_cast<RecyclingList*>(this)->GetComponent<ScrollRect>();
  if (!scroll) return 0;
  RectTransform* view = scroll->viewport ? scroll->viewport : AsRect(const_cast<RecyclingList*>(this)->transform());
  if (!view) return 0;
  return horizontal ? view->rect().width : view->rect().height;
}

float RecyclingList::maxScrollPosition() const { return std::max(0.0f, Length() - viewSize()); }

float RecyclingList::scrollPosition() const {
  auto* scroll = const_cast<RecyclingList*>(this)->GetComponent<ScrollRect>();
  if (!scroll || !scroll->content) return 0;
  // Scrolling on moves a horizontal list's content left and a vertical one's up.
  return horizontal ? -scroll->content->anchoredPosition().x : scroll->content->anchoredPosition().y;
}

// Writes the content directly, not through the view's SetContentPosition. The position isn't
// clamped here; Refresh brings one past the end back.
void RecyclingList::SetScrollPosition(float position) {
  auto* scroll = GetComponent<ScrollRect>();
  if (!scroll || !scroll->content) return;
  const Vector2 now = scroll->content->anchoredPosition();
  scroll->content->SetAnchoredPosition(horizontal ? Vector2(-position, now.y) : Vector2(now.x, position));
  scroll->StopMovement();
  Refresh();
}

float RecyclingList::TargetFor(int index, float listOffset, float cellOffset) const {
  // For rows of 100 without spacing, a view of 400, index 10 and both offsets 0.5, this is 1000 +
  // 50 - 200 = 850, which centres the row.
  const float at = StartOf(index) + cellOffset * SizeOf(index) - listOffset * viewSize();
  return std::clamp(at, 0.0f, maxScrollPosition());
}

void RecyclingList::JumpToDataIndex(int index, float listOffset, float cellOffset, float seconds, Ease ease,
                                    std::function<void()> onEnd) {
  // Sized first, so the ends are this list's.
  Refresh();
  const float to = TargetFor(index, listOffset, cellOffset);
  if (seconds <= 0) {
    jump_ = {};
    SetScrollPosition(to);
    if (onEnd) onEnd();
    return;
  }
  jump_ = {true, scrollPosition(), to, 0, seconds, ease, std::move(onEnd)};
  if (auto* scroll = GetComponent<ScrollRect>()) scroll->StopMovement();
}

void RecyclingList::LateUpdate() {
  if (jump_.active) {
    jump_.t += Time::unscaledDeltaTime();
    const float k = std::clamp(jump_.t / jump_.seconds, 0.0f, 1.0f);
    SetScrollPosition(jump_.from + (jump_.to - jump_.from) * Evaluate(jump_.ease, k));
    if (k >= 1) {
      // The callback is taken out and the jump cleared before the call, so onEnd can start another
      // jump without it being wiped here.
      std::function<void()> onEnd = std::move(jump_.onEnd);
      jump_ = {};
      if (onEnd) onEnd();
    }
    return;
  }
  Refresh();
}

void RecyclingList::Refresh() {
  auto* scroll = GetComponent<ScrollRect>();
  RectTransform* content = scroll ? scroll->content : nullptr;
  if (!content) return;
  RectTransform* view = scroll->viewport ? scroll->viewport : AsRect(transform());
  // The content hangs from the view's top (or starts at its left); its length holds every row.
  const float length = Length();
  const Vector2 anchorMin = horizontal ? Vector2(0, 0) : Vector2(0, 1);
  const Vector2 anchorMax = horizontal ? Vector2(0, 1) : Vector2(1, 1);
  const Vector2 pivot = horizontal ? Vector2(0, 0.5f) : Vector2(0.5f, 1);
  if (content->anchorMin() != anchorMin || content->anchorMax() != anchorMax || content->pivot() != pivot) {
    content->SetAnchors(anchorMin, anchorMax);
    content->SetPivot(pivot);
  }
  const Vector2 size = horizontal ? Vector2(length, 0) : Vector2(0, length);
  if (content->sizeDelta() != size) content->SetSizeDelta(size);
  const float viewLength = view ? (horizontal ? view->rect().width : view->rect().height) : 0;
  // A shorter list than before: the scroll position comes back inside it.
  const float maxScroll = std::max(0.0f, length - viewLength);
  if (scrollPosition() > maxScroll) {
    const Vector2 now = content->anchoredPosition();
    content->SetAnchoredPosition(horizontal ? Vector2(-maxScroll, now.y) : Vector2(now.x, maxScroll));
  }
  // Content pulled past its start has a negative position; rows are then chosen as if it were at
  // 0.
  const float scrolled = std::max(0.0f, scrollPosition());
  first_ = std::clamp(RowAt(scrolled), 0, itemCount_);
  last_ = first_;
  while (last_ < itemCount_ && StartOf(last_) < scrolled + viewLength) ++last_;
  const int needed = last_ - first_;
  // Keeps one slot more than the rows in view. With rows of 100, a view of 400 and a scroll of
  // 250, rows 2 to 6 show, so the pool grows to 6. It isn't shrunk when fewer rows are needed.
  while (static_cast<int>(pool_.size()) < needed + 1 && createItem) {
    RectTransform* rt = createItem(*content);
    if (!rt) break;
    pool_.push_back({rt, -1});
  }
  if (pool_.empty()) return;
  const int n = static_cast<int>(pool_.size());
  // Row i always uses slot i mod n, so scrolling by one row rebinds one row.
  std::vector<char>& used = used_;
  used.assign(static_cast<size_t>(n), 0);
  // The second test stops at the pool's size, so when createItem gave too few rows, no slot is
  // handed two of them.
  for (int i = first_; i < last_ && i - first_ < n; ++i) {
    Slot& s = pool_[static_cast<size_t>(i % n)];
    used[static_cast<size_t>(i % n)] = 1;
    if (!s.rt->gameObject().activeSelf()) s.rt->gameObject().SetActive(true);
    s.rt->SetAnchors(anchorMin, anchorMax);
    s.rt->SetPivot(pivot);
    const float size = SizeOf(i), start = StartOf(i);
    s.rt->SetSizeDelta(horizontal ? Vector2(size, 0) : Vector2(0, size));
    s.rt->SetAnchoredPosition(horizontal ? Vector2(start, 0) : Vector2(0, -start));
    if (s.index != i) {
      // Stored before bindItem runs, so a callback that asks ItemFor for this row finds it.
      s.index = i;
      ++binds_;
      if (bindItem) bindItem(*s.rt, i);
    }
  }
  for (int k = 0; k < n; ++k)
    if (!used[static_cast<size_t>(k)]) {
      // A hidden slot forgets its row, so that row is bound afresh when it comes back into view.
      pool_[static_cast<size_t>(k)].index = -1;
      if (pool_[static_cast<size_t>(k)].rt->gameObject().activeSelf())
        pool_[static_cast<size_t>(k)].rt->gameObject().SetActive(false);
    }
}

}  // namespace engine
