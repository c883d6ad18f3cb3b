/*
 * Turns a list of transition entries into one sequence of tweens and reports its end. Both
 * directions go through Build, which loads the direction's delay, ease and curve into each entry,
 * has Make put the object in its start pose and create the tween, and combines the results. An
 * opening fires its event and then tells the owner once it completes; a closing tells the owner
 * before anything is built and fires only its event at the end.
 */
#include "ui/framework/TweenTransitions.h"

#include <stdexcept>
#include <string>

#include "core/Math.h"

void TweenParams::ApplyTo(engine::Tween& tween) const {
  tween.SetDelay(delay);
  // A custom ease has no formula of its own, so the curve is handed over in its place.
  if (ease == engine::Ease::Custom)
    tween.SetEase(curve);
  else
    tween.SetEase(ease);
}

const char* TransitionTypeName(TweenTransitions::TransitionType type) {
  switch (type) {
    case TweenTransitions::TransitionType::Top:
      return "Top";
    case TweenTransitions::TransitionType::Bottom:
      return "Bottom";
    case TweenTransitions::TransitionType::Left:
      return "Left";
    case TweenTransitions::TransitionType::Right:
      return "Right";
    case TweenTransitions::TransitionType::Center:
      return "Center";
    case TweenTransitions::TransitionType::Fade:
      return "Fade";
  }
  return "Unknown";
}

std::string TweenTransitions::TransitionAnimation::animationName() const {
  return std::string("Animation ") + TransitionTypeName(transitionType);
}

TweenTransitionOwner* TweenTransitions::Owner() const {
  // A live menu settles the answer: if it is not a TweenTransitionOwner the result is null, and
  // the popup is not tried.
  if (engine::Component* m = menu.Get()) return dynamic_cast<TweenTransitionOwner*>(m);
  if (engine::Component* p = popup.Get()) return dynamic_cast<TweenTransitionOwner*>(p);
  return nullptr;
}

namespace {

using Type = TweenTransitions::TransitionType;

// Where a slide rests off screen.
engine::Vector2 Offset(Type type) {
  const float d = TweenTransitions::kSlideDistance;
  switch (type) {
    case Type::Top:
      return {0, d};
    case Type::Bottom:
      return {0, -d};
    case Type::Left:
      return {-d, 0};
    // Make calls this only for the four slides, so the default stands for Right.
    default:
      return {d, 0};
  }
}

// Curve eases may overshoot: no clamping.
engine::Vector2 Between(engine::Vector2 a, engine::Vector2 b, float t) { return a + (b - a) * t; }
float Between(float a, float b, float t) { return a + (b - a) * t; }

engine::Tween Make(TweenTransitions::TransitionAnimation& a, bool open) {
  const float seconds = open ? a.openDuration : a.closeDuration;
  switch (a.transitionType) {
    case Type::Top:
    case Type::Bottom:
    case Type::Left:
    case Type::Right: {
      // Top opens from {0, 2000} to {0, 0} and closes the other way. The open position is always
      // anchored position zero, so the object's layout must rest there.
      const engine::Vector2 from = open ? Offset(a.transitionType) : engine::Vector2{0, 0};
      const engine::Vector2 to = open ? engine::Vector2{0, 0} : Offset(a.transitionType);
      // The lambda captures a handle by value, not the entry, so it does not depend on the entry
      // staying in place in the vector, and it skips an object that has gone.
      engine::Handle<engine::RectTransform> rect = a.animationObject;
      // The start pose is set at once, not on the first tween step, so a delayed opening does not
      // show the object in its final place while it waits.
      if (rect) rect->SetAnchoredPosition(from);
      return engine::Tween::Create(seconds,
                                   [rect, from, to](float t) {
                                     if (rect) rect->SetAnchoredPosition(Between(from, to, t));
                                   })
          .SetTarget(rect.Get());
    }
    case Type::Center: {
      // Opening runs from 0.3 to 1, so at an eased t of 0.5 the scale is 0.65.
      const float from = open ? TweenTransitions::kCenterScale : 1.0f;
      const float to = open ? 1.0f : TweenTransitions::kCenterScale;
      engine::Handle<engine::RectTransform> rect = a.animationObject;
      if (rect) rect->SetLocalScale({from, from, from});
      return engine::Tween::Create(seconds,
                                   [rect, from, to](float t) {
                                     const float s = Between(from, to, t);
                                     if (rect) rect->SetLocalScale({s, s, s});
                                   })
          .SetTarget(rect.Get());
    }
    case Type::Fade: {
      const float from = open ? 0.0f : 1.0f;
      const float to = open ? 1.0f : 0.0f;
      // A fade uses animationFadeObject; the other types use animationObject, so an entry needs
      // the handle that fits its type.
      engine::Handle<engine::CanvasGroup> group = a.animationFadeObject;
      if (group) group->alpha = from;
      return engine::Tween::Create(seconds,
                                   [group, from, to](float t) {
                                     if (group) group->alpha = Between(from, to, t);
                                   })
          .SetTarget(group.Get());
    }
  }
  // Reached only with a value outside the enum, such as one cast from a bad number.
  throw std::out_of_range("TweenTransitions: transition type " + std::to_string(static_cast<int>(a.transitionType)) +
                          " is none of the six");
}

}  // namespace

engine::Sequence TweenTransitions::Build(bool open) {
  engine::Sequence built = engine::Sequence::Create();
  sequence = built;
  bool first = true;
  for (TransitionAnimation& a : animations) {
    if (!a.tweenParams) a.tweenParams = TweenParams{};
    TweenParams& params = *a.tweenParams;
    // Delay, ease and curve are all overwritten on each build, so nothing set for an opening
    // carries over into the closing.
    params.delay = open ? a.openDelay : a.closeDelay;
    params.ease = open ? a.openEaseType : a.closeEaseType;
    params.curve = params.ease == engine::Ease::Custom ? (open ? a.openSettingsCurve : a.closeSettingsCurve)
                                                       : engine::AnimationCurve{};
    engine::Tween tween = Make(a, open);
    params.ApplyTo(tween);
    tween.SetUnscaledTime(unscaledTime);
    a.tween = tween;
    // The first tween is appended and the rest join it, so they run side by side instead of one
    // after another.
    if (first)
      built.Append(tween);
    else
      built.Join(tween);
    first = false;
  }
  built.SetUnscaledTime(unscaledTime);
  return built;
}

engine::Sequence TweenTransitions::OpenTweenAnimation() {
  engine::Sequence built = Build(true);
  // The lambda keeps a raw this. The weak token expires with this description, and the check then
  // returns before any member is touched.
  built.OnComplete([this, life = std::weak_ptr<char>(life_.token)] {
    if (life.expired()) return;
    OnOpenComplete.Invoke();
    if (TweenTransitionOwner* owner = Owner()) owner->OnTransitionEnded();
  });
  return built;
}

engine::Sequence TweenTransitions::CloseTweenAnimation() {
  // The owner hears first because Build already moves the objects to their closing start pose.
  if (TweenTransitionOwner* owner = Owner()) owner->OnCloseTransitionStarted();
  engine::Sequence built = Build(false);
  built.OnComplete([this, life = std::weak_ptr<char>(life_.token)] {
    // The owner is not called here; the end of a closing is announced only through this event.
    if (!life.expired()) OnClosedComplete.Invoke();
  });
  return built;
}

void TweenTransitions::TestOpenAnimation() {
  engine::Tweens::KillAll();
  for (TransitionAnimation& a : animations) a.tweenParams = TweenParams{};
  OpenTweenAnimation();
}

void TweenTransitions::TestCloseAnimation() {
  engine::Tweens::KillAll();
  for (TransitionAnimation& a : animations) a.tweenParams = TweenParams{};
  CloseTweenAnimation();
}
