/*
 * Turns pointer, selection and submit events into a control's look and value. The handlers update
 * the pointer lists and the selection flag, then call Evaluate, which settles on one state and
 * runs DoStateTransition when it differs from the one last shown. Button, Toggle and Slider check
 * IsInteractable before user input changes anything, and Toggle and Slider pass user and code
 * changes alike through their own Set. A Toggle and its ToggleGroup point at each other, so
 * SetGroup and both destructors must keep the two sides matched.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
void Drop(std::vector<int>& v, int id) { v.erase(std::remove(v.begin(), v.end(), id), v.end()); }
// Holds an id once, however often it is reported. Pointers count separately: with 0 and 1 both
// pressed, releasing 0 leaves the control pressed.
void Add(std::vector<int>& v, int id) {
  if (std::find(v.begin(), v.end(), id) == v.end()) v.push_back(id);
}
}  // namespace

Graphic* Selectable::graphic() const { return targetGraphic ? targetGraphic : GetComponent<Graphic>(); }

Image* Selectable::image() const { return dynamic_cast<Image*>(graphic()); }

void Selectable::SetInteractable(bool v) {
  if (interactable_ == v) return;
  interactable_ = v;
  // Presses are forgotten, so a control switched on again under a held pointer doesn't come back
  // as Pressed. Pointers over it are kept, and it can come back as Highlighted.
  if (!v) down_.clear();
  Evaluate(false);
}

// Walks from this object up to the root, and the first enabled group that turns interaction off
// decides. A group with ignoreParentGroups is itself checked before it ends the walk; disabled
// groups are passed over.
bool Selectable::IsInteractable() const {
  if (!interactable_) return false;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    const auto* g = t->gameObject().GetComponent<CanvasGroup>();
    if (g && g->enabled()) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

Selectable::State Selectable::currentState() const {
  if (!IsInteractable()) return State::Disabled;
  // Doesn't ask whether the pointer is still inside, so a press dragged off the control keeps
  // showing Pressed until release.
  if (!down_.empty()) return State::Pressed;
  if (hasSelection_) return State::Selected;
  if (!inside_.empty()) return State::Highlighted;
  return State::Normal;
}

Color Selectable::StateColor(State state) const {
  switch (state) {
    case State::Normal:
      return colors.normalColor;
    case State::Highlighted:
      return colors.highlightedColor;
    case State::Pressed:
      return colors.pressedColor;
    case State::Selected:
      return colors.selectedColor;
    case State::Disabled:
      return colors.disabledColor;
  }
  return Color::white();
}

void Selectable::DoStateTransition(State state, bool instant) {
  // Nothing is drawn on an inactive object, though Evaluate has already recorded the state;
  // OnEnable shows the state again at once.
  if (!gameObject().activeInHierarchy()) return;
  switch (transition) {
    case Transition::None:
      return;
    case Transition::ColorTint: {
      Graphic* g = graphic();
      if (!g) return;
      const Color c = StateColor(state);
      const float k = colors.colorMultiplier;
      g->CrossFadeColor({c.r * k, c.g * k, c.b * k, c.a * k}, instant ? 0.0f : colors.fadeDuration, true, true);
      return;
    }
    case Transition::SpriteSwap: {
      Image* img = image();
      if (!img) return;
      switch (state) {
        case State::Highlighted:
          img->overrideSprite = spriteState.highlightedSprite;
          break;
        case State::Pressed:
          img->overrideSprite = spriteState.pressedSprite;
          break;
        case State::Selected:
          img->overrideSprite = spriteState.selectedSprite;
          break;
        case State::Disabled:
          img->overrideSprite = spriteState.disabledSprite;
          break;
        default:
          img->overrideSprite = nullptr;
          break;
      }
      return;
    }
  }
}

void Selectable::Evaluate(bool instant) {
  const State now = currentState();
  // everShown_ is needed because shown_ starts as Normal: without it, a first state of Normal
  // would look already shown and never be applied.
  if (!instant && everShown_ && now == shown_) return;
  shown_ = now;
  everShown_ = true;
  DoStateTransition(now, instant);
}

void Selectable::ApplyState() { Evaluate(true); }

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  if (es) es->SetSelectedGameObject(&gameObject());
}

void Selectable::OnEnable() {
  // The object may have been selected while this component was disabled, and OnDisable drops the
  // flag, so it is read again from the event system.
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject())
    hasSelection_ = true;
  Evaluate(true);
}

// Clears the pointer lists so that an old hover or press can't reappear at the next enable. The
// look is reset directly, because DoStateTransition does nothing on an inactive object.
void Selectable::OnDisable() {
  inside_.clear();
  down_.clear();
  hasSelection_ = false;
  // Back to the plain look at once.
  if (transition == Transition::ColorTint) {
    if (Graphic* g = graphic()) g->CrossFadeColor(Color::white(), 0, true, true);
  } else if (transition == Transition::SpriteSwap) {
    if (Image* img = image()) img->overrideSprite = nullptr;
  }
  shown_ = State::Normal;
  everShown_ = false;
}

void Selectable::OnSelect() {
  hasSelection_ = true;
  Evaluate(false);
}
void Selectable::OnDeselect() {
  hasSelection_ = false;
  Evaluate(false);
}

void Selectable::OnPointerEnter(PointerEventData& e) {
  Add(inside_, e.pointerId);
  Evaluate(false);
}
void Selectable::OnPointerExit(PointerEventData& e) {
  Drop(inside_, e.pointerId);
  Evaluate(false);
}
void Selectable::OnPointerDown(PointerEventData& e) {
  // A press on a control that isn't interactable is not recorded, so enabling it mid-press doesn't
  // show Pressed. OnPointerUp drops the id without any check, so no press is left behind.
  if (IsInteractable()) Add(down_, e.pointerId);
  Evaluate(false);
}
void Selectable::OnPointerUp(PointerEventData& e) {
  Drop(down_, e.pointerId);
  Evaluate(false);
}

void Button::OnPointerClick(PointerEventData&) {
  if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}
void Button::OnSubmit() {
  if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

// Leaves the group first, so its list keeps no pointer to a destroyed toggle.
Toggle::~Toggle() { SetGroup(nullptr); }

// The old group's entry goes before the new one is added, so a toggle is listed in one group at
// most. Leaving ignores allowSwitchOff and can leave the old group with none on.
void Toggle::SetGroup(ToggleGroup* g) {
  if (group_ == g) return;
  if (group_)
    group_->toggles_.erase(std::remove(group_->toggles_.begin(), group_->toggles_.end(), this), group_->toggles_.end());
  group_ = g;
  if (!g) return;
  g->toggles_.push_back(this);
  // Joining a group that already has one on turns this one off.
  if (isOn_)
    for (Toggle* t : g->toggles_)
      if (t != this && t->isOn_) {
        // Gets past the group's keep-one rule because another toggle is on. The loop ends straight
        // after, as one such toggle is enough.
        Set(false, true);
        break;
      }
}

void Toggle::Set(bool on, bool notify) {
  // Refuses to switch off the last one on, before anything changes or any event is raised.
  if (group_ && !on && isOn_ && !group_->allowSwitchOff) {
    bool other = false;
    for (Toggle* t : group_->toggles_) other = other || (t != this && t->isOn_);
    if (!other) return;  // the group keeps one on
  }
  if (on == isOn_) return;
  // Set before the others are switched off, so their listeners already see this one on. If A is on
  // and B is clicked, A's event reports false first, then B's reports true.
  isOn_ = on;
  if (graphic) graphic->gameObject().SetActive(on);
  if (on && group_)
    for (Toggle* t : group_->toggles_)
      if (t != this && t->isOn_) {
        t->isOn_ = false;
        if (t->graphic) t->graphic->gameObject().SetActive(false);
        if (notify) t->onValueChanged.Invoke(false);
      }
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}
void Toggle::OnSubmit() {
  if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

ToggleGroup::~ToggleGroup() {
  // Clears the back pointers, so a toggle that outlives the group doesn't reach into it from its
  // own destructor.
  for (Toggle* t : toggles_) t->group_ = nullptr;
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

float Slider::normalizedValue() const {
  // Equal ends would divide by zero. Reversed ends work: from 10 to 0, a value of 4 gives -6 / -10
  // = 0.6.
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::Set(float v, bool notify) {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // Clamping would let a NaN through, and NaN differs from itself, so it would count as a change
  // on each call.
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  const bool changed = v != value_;
  value_ = v;
  // Runs even when the value is the same, since the range or direction may have changed since the
  // last call.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = vertical ? 1 : 0;
  // Writes only the anchor along the slider; the other axis keeps its layout. At 0.3 in a reversed
  // direction, the fill spans 0.7 to 1 and the handle sits at 0.7.
  auto set = [&](Vector2& v, float x) { (axis ? v.y : v.x) = x; };
  if (fillRect) {
    Vector2 mn = fillRect->anchorMin(), mx = fillRect->anchorMax();
    set(mn, reverse ? 1 - t : 0);
    set(mx, reverse ? 1 : t);
    fillRect->SetAnchors(mn, mx);
  }
  if (handleRect) {
    Vector2 mn = handleRect->anchorMin(), mx = handleRect->anchorMax();
    set(mn, reverse ? 1 - t : t);
    set(mx, reverse ? 1 - t : t);
    handleRect->SetAnchors(mn, mx);
  }
}

void Slider::FromPointer(const PointerEventData& e) {
  // Measures along the handle's parent when that is a rectangle, because the handle's anchors are
  // fractions of it; otherwise along the slider's own.
  RectTransform* area =
      handleRect && AsRect(*handleRect->parent()) ? AsRect(*handleRect->parent()) : AsRect(transform());
  if (!area) return;
  Vector2 local;
  if (!RectTransform::ScreenPointToLocalPointInRectangle(*area, e.position, e.pressEventCamera, local)) return;
  const Rect r = area->rect();
  const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
  const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const float len = vertical ? r.height : r.width;
  if (len <= 0) return;
  // The rectangle's near edge is taken off first. With a width of 200 and an edge at -100, a local
  // x of 50 gives 0.75, or 0.25 when reversed.
  float t = std::clamp(vertical ? (local.y - r.y) / len : (local.x - r.x) / len, 0.0f, 1.0f);
  if (reverse) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  // The base goes first, so the press is recorded and its state shown before the value's listeners
  // run.
  Selectable::OnPointerDown(e);
  if (IsInteractable()) FromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) FromPointer(e);
}

}  // namespace engine
