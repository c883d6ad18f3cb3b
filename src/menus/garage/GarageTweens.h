#pragma once
// The small moves, fades and tints the rider screens play. Each tween is tagged with the object it
// moves, so starting a new one of the same kind stops the last; a destroyed object ends its tween
// silently.
#include "core/Object.h"
#include "core/Transform.h"
#include "core/Math.h"
#include "core/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace garagetweens {

// Lands exactly on `to` at the end, so a settled value compares equal to its target.
template <typename T>
T Mix(T from, T to, float t) {
  return t == 1.0f ? to : from + (to - from) * t;
}

inline engine::Tween MoveTo(engine::RectTransform& rect, engine::Vector2 to, float seconds, engine::Ease ease) {
  engine::Tweens::Kill(&rect);
  const engine::Handle<engine::RectTransform> held(&rect);
  const engine::Vector2 from = rect.anchoredPosition();
  return engine::Tween::Create(seconds,
                               [held, from, to](float t) {
                                 if (engine::RectTransform* r = held.Get()) r->SetAnchoredPosition(Mix(from, to, t));
                               })
      .SetEase(ease)
      .SetTarget(&rect);
}

inline engine::Tween TintTo(engine::Graphic& graphic, engine::Color to, float seconds, engine::Ease ease) {
  engine::Tweens::Kill(&graphic);
  const engine::Handle<engine::Graphic> held(&graphic);
  const engine::Color from = graphic.color;
  return engine::Tween::Create(seconds,
                               [held, from, to](float t) {
                                 if (engine::Graphic* g = held.Get())
                                   g->color = t == 1.0f ? to
                                                        : engine::Color(Mix(from.r, to.r, t), Mix(from.g, to.g, t),
                                                                        Mix(from.b, to.b, t), Mix(from.a, to.a, t));
                               })
      .SetEase(ease)
      .SetTarget(&graphic);
}

inline engine::Tween FadeTo(engine::CanvasGroup& group, float to, float seconds, engine::Ease ease) {
  engine::Tweens::Kill(&group);
  const engine::Handle<engine::CanvasGroup> held(&group);
  const float from = group.alpha;
  return engine::Tween::Create(seconds,
                               [held, from, to](float t) {
                                 if (engine::CanvasGroup* g = held.Get()) g->alpha = Mix(from, to, t);
                               })
      .SetEase(ease)
      .SetTarget(&group);
}

// The alpha only, so a tint set meanwhile keeps its colour.
inline engine::Tween FadeGraphicTo(engine::Graphic& graphic, float to, float seconds, engine::Ease ease) {
  engine::Tweens::Kill(&graphic);
  const engine::Handle<engine::Graphic> held(&graphic);
  const float from = graphic.color.a;
  return engine::Tween::Create(seconds,
                               [held, from, to](float t) {
                                 if (engine::Graphic* g = held.Get()) g->color.a = Mix(from, to, t);
                               })
      .SetEase(ease)
      .SetTarget(&graphic);
}

// The horizontal scale alone (an arrow turning round), or the whole (a tile growing when picked).
inline engine::Tween ScaleTween(engine::Transform& transform, float to, float seconds, bool uniform) {
  engine::Tweens::Kill(&transform);
  const engine::Handle<engine::Transform> held(&transform);
  const float from = transform.localScale().x;
  return engine::Tween::Create(seconds, [held, from, to, uniform](float t) {
    if (engine::Transform* tr = held.Get()) {
      engine::Vector3 s = tr->localScale();
      s.x = Mix(from, to, t);
      if (uniform) s.y = s.x;
      tr->SetLocalScale(s);
    }
  });
}

inline engine::Tween ScaleTo(engine::Transform& transform, float to, float seconds, engine::Ease ease) {
  return ScaleTween(transform, to, seconds, true).SetEase(ease).SetTarget(&transform);
}

inline engine::Tween ScaleXTo(engine::Transform& transform, float to, float seconds) {
  return ScaleTween(transform, to, seconds, false).SetTarget(&transform);
}

}  // namespace garagetweens
