/*
 * Plays a controller's states by sampling their clips' curves and writing the values to
 * transforms, graphics, cameras or named floats. Step drives it: it advances current_, and next_
 * while a fade runs, checks transitions when none does, applies the pose and only then fires
 * events and end callbacks. Play, CrossFade and transitions start states through Begin, which
 * decides between switching at once and fading. Parameters share one float-valued map that
 * Conditions reads and ConsumeTriggers resets. States are pointers into the controller, so
 * SetController clears both playing slots before starting anew.
 */
#include "engine/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

const AnimatorState* AnimatorController::Find(std::string_view name) const {
  for (const AnimatorState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

namespace {

// Reads the value a blend starts from. Returns false and leaves out untouched when the target
// lacks the rect or component the property lives on.
bool GetValue(Transform& t, AnimatedProperty p, float& out) {
  GameObject& go = t.gameObject();
  auto* rt = AsRect(t);
  switch (p) {
    case AnimatedProperty::AnchoredPositionX:
      if (!rt) return false;
      out = rt->anchoredPosition().x;
      return true;
    case AnimatedProperty::AnchoredPositionY:
      if (!rt) return false;
      out = rt->anchoredPosition().y;
      return true;
    case AnimatedProperty::SizeDeltaX:
      if (!rt) return false;
      out = rt->sizeDelta().x;
      return true;
    case AnimatedProperty::SizeDeltaY:
      if (!rt) return false;
      out = rt->sizeDelta().y;
      return true;
    case AnimatedProperty::LocalPositionX:
      out = t.localPosition().x;
      return true;
    case AnimatedProperty::LocalPositionY:
      out = t.localPosition().y;
      return true;
    case AnimatedProperty::LocalPositionZ:
      out = t.localPosition().z;
      return true;
    case AnimatedProperty::LocalScaleX:
      out = t.localScale().x;
      return true;
    case AnimatedProperty::LocalScaleY:
      out = t.localScale().y;
      return true;
    case AnimatedProperty::LocalScaleZ:
      out = t.localScale().z;
      return true;
    case AnimatedProperty::LocalRotationZ: {
      float z = t.localEulerAngles().z;
      // Maps 0..360 to -180..180, so a blend near zero takes the short way: from 350 to 10 at half
      // weight it starts at -10 and lands on 0, not 180.
      if (z > 180) z -= 360;
      out = z;
      return true;
    }
    case AnimatedProperty::Alpha:
      if (auto* g = go.GetComponent<CanvasGroup>()) {
        out = g->alpha;
        return true;
      }
      return false;
    case AnimatedProperty::ColorR:
      if (auto* g = go.GetComponent<Graphic>()) {
        out = g->color.r;
        return true;
      }
      return false;
    case AnimatedProperty::ColorG:
      if (auto* g = go.GetComponent<Graphic>()) {
        out = g->color.g;
        return true;
      }
      return false;
    case AnimatedProperty::ColorB:
      if (auto* g = go.GetComponent<Graphic>()) {
        out = g->color.b;
        return true;
      }
      return false;
    case AnimatedProperty::ColorA:
      if (auto* g = go.GetComponent<Graphic>()) {
        out = g->color.a;
        return true;
      }
      return false;
    case AnimatedProperty::FillAmount:
      if (auto* g = go.GetComponent<Image>()) {
        out = g->fillAmount;
        return true;
      }
      return false;
    case AnimatedProperty::FieldOfView:
      if (auto* c = go.GetComponent<Camera>()) {
        out = c->fieldOfView;
        return true;
      }
      return false;
    case AnimatedProperty::Float:
      return false;
  }
  return false;
}

void SetValue(Transform& t, AnimatedProperty p, float v) {
  GameObject& go = t.gameObject();
  auto* rt = AsRect(t);
  // Reads the whole vector, replaces one axis and writes it back, so the other axes keep their
  // values.
  auto pos = [&](int axis) {
    Vector3 lp = t.localPosition();
    (axis == 0 ? lp.x : axis == 1 ? lp.y : lp.z) = v;
    t.SetLocalPosition(lp);
  };
  auto scale = [&](int axis) {
    Vector3 s = t.localScale();
    (axis == 0 ? s.x : axis == 1 ? s.y : s.z) = v;
    t.SetLocalScale(s);
  };
  switch (p) {
    case AnimatedProperty::AnchoredPositionX:
      if (rt) rt->SetAnchoredPosition({v, rt->anchoredPosition().y});
      break;
    case AnimatedProperty::AnchoredPositionY:
      if (rt) rt->SetAnchoredPosition({rt->anchoredPosition().x, v});
      break;
    case AnimatedProperty::SizeDeltaX:
      if (rt) rt->SetSizeDelta({v, rt->sizeDelta().y});
      break;
    case AnimatedProperty::SizeDeltaY:
      if (rt) rt->SetSizeDelta({rt->sizeDelta().x, v});
      break;
    case AnimatedProperty::LocalPositionX:
      pos(0);
      break;
    case AnimatedProperty::LocalPositionY:
      pos(1);
      break;
    case AnimatedProperty::LocalPositionZ:
      pos(2);
      break;
    case AnimatedProperty::LocalScaleX:
      scale(0);
      break;
    case AnimatedProperty::LocalScaleY:
      scale(1);
      break;
    case AnimatedProperty::LocalScaleZ:
      scale(2);
      break;
    case AnimatedProperty::LocalRotationZ: {
      Vector3 e = t.localEulerAngles();
      e.z = v;
      t.SetLocalEulerAngles(e);
      break;
    }
    case AnimatedProperty::Alpha:
      if (auto* g = go.GetComponent<CanvasGroup>()) g->alpha = v;
      break;
    case AnimatedProperty::ColorR:
      if (auto* g = go.GetComponent<Graphic>()) g->color.r = v;
      break;
    case AnimatedProperty::ColorG:
      if (auto* g = go.GetComponent<Graphic>()) g->color.g = v;
      break;
    case AnimatedProperty::ColorB:
      if (auto* g = go.GetComponent<Graphic>()) g->color.b = v;
      break;
    case AnimatedProperty::ColorA:
      if (auto* g = go.GetComponent<Graphic>()) g->color.a = v;
      break;
    case AnimatedProperty::FillAmount:
      if (auto* g = go.GetComponent<Image>()) g->fillAmount = v;
      break;
    case AnimatedProperty::FieldOfView:
      if (auto* c = go.GetComponent<Camera>()) c->fieldOfView = v;
      break;
    case AnimatedProperty::Float:
      break;
  }
}

// Clip time of an animation time: wrapped for loops, held at the end otherwise.
float ClipTime(const AnimationClip& c, float time) {
  if (c.length <= 0) return 0;
  if (c.loop) {
    // fmod keeps the sign of time: with length 2, a time of 5 gives 1, and -0.5 becomes 1.5 in the
    // next line.
    const float t = std::fmod(time, c.length);
    return t < 0 ? t + c.length : t;
  }
  return std::clamp(time, 0.0f, c.length);
}

}  // namespace

void Animator::Awake() {
  if (controller_ && !current_.state && !controller_->states.empty()) Begin(&controller_->states.front(), 0, 0, {});
}

void Animator::SetController(AnimatorControllerRef controller) {
  controller_ = std::move(controller);
  params_.clear();
  current_ = {};
  next_ = {};
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters) params_[p.name] = {p.type, p.defaultValue};
  if (!controller_->states.empty()) {
    Begin(&controller_->states.front(), 0, 0, {});
    Apply();
  }
}

// The other parameter setters go through here. Only names the controller declares are accepted,
// and the declared type is not checked against the setter used.
void Animator::SetFloat(std::string_view name, float v) {
  if (auto it = params_.find(name); it != params_.end())
    it->second.value = v;
  else
    Log::Warning("Animator on '" + gameObject().name + "': no parameter '" + std::string(name) + "'.");
}
void Animator::SetInteger(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
void Animator::SetBool(std::string_view name, bool v) { SetFloat(name, v ? 1.0f : 0.0f); }
void Animator::SetTrigger(std::string_view name) { SetFloat(name, 1.0f); }
void Animator::ResetTrigger(std::string_view name) { SetFloat(name, 0.0f); }
float Animator::GetFloat(std::string_view name) const {
  auto it = params_.find(name);
  return it == params_.end() ? 0.0f : it->second.value;
}
int Animator::GetInteger(std::string_view name) const { return static_cast<int>(std::lround(GetFloat(name))); }
bool Animator::GetBool(std::string_view name) const { return GetFloat(name) != 0.0f; }
bool Animator::HasParameter(std::string_view name) const { return params_.find(name) != params_.end(); }

float Animator::GetAnimatedFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Animator::RegisterMethod(std::string name, std::function<void(const AnimationEvent&)> method) {
  methods_[std::move(name)] = std::move(method);
}

float Animator::Length(const Playing& p) const { return p.state && p.state->clip ? p.state->clip->length : 0.0f; }

// Describes current_ only, so during a fade it still reports the outgoing state. normalizedTime
// keeps counting past 1: 5 seconds into a 2-second clip gives 2.5. A state without a length
// reports 1.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const {
  AnimatorStateInfo info;
  if (!current_.state) return info;
  info.name = current_.state->name;
  info.length = Length(current_);
  info.loop = current_.state->clip && current_.state->clip->loop;
  info.normalizedTime = info.length > 0 ? current_.time / info.length : 1.0f;
  return info;
}

// With a fade and something playing, the new play waits in next_ beside current_, replacing any
// fade target already there. Otherwise it takes over current_ and cancels a running fade. A
// replaced play is dropped together with its onEnd, which is not called.
void Animator::Begin(const AnimatorState* s, float normalizedTime, float fade, std::function<void()> onEnd) {
  Playing p;
  p.state = s;
  const float len = s && s->clip ? s->clip->length : 0.0f;
  p.time = normalizedTime * len;
  p.onEnd = std::move(onEnd);
  if (fade > 0 && current_.state) {
    next_ = std::move(p);
    fadeDuration_ = fade;
    fadeTime_ = 0;
  } else {
    current_ = std::move(p);
    next_ = {};
  }
}

void Animator::Play(std::string_view state, float normalizedTime, std::function<void()> onEnd) {
  const AnimatorState* s = controller_ ? controller_->Find(state) : nullptr;
  if (!s) {
    Log::Warning("Animator on '" + gameObject().name + "': no state '" + std::string(state) + "'.");
    return;
  }
  Begin(s, normalizedTime, 0, std::move(onEnd));
  Apply();
}

void Animator::CrossFade(std::string_view state, float seconds) {
  const AnimatorState* s = controller_ ? controller_->Find(state) : nullptr;
  if (!s) {
    Log::Warning("Animator on '" + gameObject().name + "': no state '" + std::string(state) + "'.");
    return;
  }
  // No Apply here: the pose changes at the next Step, even when seconds is 0 and Begin switches at
  // once.
  Begin(s, 0, seconds, {});
}

// Offers the event to the method registered under its name and then to each enabled receiver on
// the object. More than one may handle it; the warning comes only when none did.
void Animator::Fire(const AnimationEvent& e) {
  bool handled = false;
  if (auto it = methods_.find(e.functionName); it != methods_.end() && it->second) {
    it->second(e);
    handled = true;
  }
  for (Component* c : gameObject().GetAllComponents())
    if (auto* r = dynamic_cast<IAnimationEventReceiver*>(c); r && c->isActiveAndEnabled())
      handled = r->OnAnimationEvent(e.functionName, e) || handled;
  if (!handled)
    Log::Warning("Animator on '" + gameObject().name + "': no method '" + e.functionName + "' for an animation event.");
}

namespace {
// The events of a play running from `from` to `to` seconds, in order; `inclusive` takes one at
// `from` too (the first step of a play).
void EventsIn(const AnimationClip& c, float from, float to, bool inclusive, std::vector<const AnimationEvent*>& out) {
  if (c.events.empty() || to < from) return;
  auto take = [&](float a, float b, bool withStart) {
    for (const AnimationEvent& e : c.events) {
      const float at = e.normalizedTime * std::max(c.length, 0.0f);
      // An open start keeps an event on a step's boundary from firing twice: with steps 0 to 0.5
      // and 0.5 to 1, an event at 0.5 belongs to the first.
      if ((withStart ? at >= a : at > a) && at <= b) out.push_back(&e);
    }
  };
  if (!c.loop || c.length <= 0) {
    // The end is capped at the clip's length, so a play that has run past it finds nothing more.
    take(from, std::min(to, std::max(c.length, 0.0f)), inclusive);
    return;
  }
  // Loop by loop.
  double k = std::floor(from / c.length);
  // Position within the current loop. With length 1, running from 0.75 to 2.25 takes 0.75 to 1,
  // then 0 to 1, then 0 to 0.25.
  float a = from - static_cast<float>(k) * c.length;
  float remaining = to - from;
  bool first = true;
  while (remaining >= 0) {
    const float b = std::min(c.length, a + remaining);
    take(a, b, first ? inclusive : true);
    remaining -= (b - a);
    if (b < c.length) break;
    a = 0;
    first = false;
    if (remaining <= 0) break;
  }
}
}  // namespace

// Every condition must hold. An empty list passes, which lets exit-time transitions go without
// conditions; an undeclared parameter fails the transition.
bool Animator::Conditions(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions) {
    auto it = params_.find(c.parameter);
    if (it == params_.end()) return false;
    const float v = it->second.value;
    bool ok = false;
    switch (c.mode) {
      case AnimatorCondition::Mode::If:
        ok = v != 0;
        break;
      case AnimatorCondition::Mode::IfNot:
        ok = v == 0;
        break;
      case AnimatorCondition::Mode::Greater:
        ok = v > c.threshold;
        break;
      case AnimatorCondition::Mode::Less:
        ok = v < c.threshold;
        break;
      case AnimatorCondition::Mode::Equals:
        // Both sides are rounded, so 2.0 and 2.3 count as equal.
        ok = std::lround(v) == std::lround(c.threshold);
        break;
      case AnimatorCondition::Mode::NotEqual:
        ok = std::lround(v) != std::lround(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Resets only the triggers this transition names; others stay set for later steps.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions)
    if (auto it = params_.find(c.parameter); it != params_.end() && it->second.type == AnimatorParameterType::Trigger)
      it->second.value = 0;
}

// Takes the first transition that passes every test, and looks at none while a fade runs.
// prevNormalized is the state's normalized time before this step, needed to see whether an exit
// time was crossed.
void Animator::CheckTransitions(float prevNormalized) {
  if (!controller_ || !current_.state || next_.state) return;
  const float len = Length(current_);
  const float normalized = len > 0 ? current_.time / len : 1.0f;
  const bool loop = current_.state->clip && current_.state->clip->loop;
  // Pass 0 looks at transitions with an empty from, which apply in any state; pass 1 at those of
  // the current state. Within a pass, list order decides.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : controller_->transitions) {
      const bool any = t.from.empty();
      if ((pass == 0) != any) continue;
      if (!any && t.from != current_.state->name) continue;
      if (any && !t.canTransitionToSelf && t.to == current_.state->name) continue;
      // With neither an exit time nor a condition nothing would hold it back, so such a transition
      // is never taken.
      if (!t.hasExitTime && t.conditions.empty()) continue;
      if (t.hasExitTime) {
        bool reached;
        if (loop) {
          // Crossing exitTime in any loop since the last step.
          const float k = std::floor(normalized - t.exitTime);
          // k is the latest loop whose exit point is not after now. With exitTime 0.9, going from
          // 1.8 to 1.95 gives k = 1, and 1.9 lies between, so it is reached; from 1.95 to 2.1 it
          // is not. k >= 0 stops an exitTime of 1.5 from passing at 0.5.
          reached = k + t.exitTime > prevNormalized && k + t.exitTime <= normalized && k >= 0;
        } else {
          // Stays true once passed, so conditions met later can still fire the transition.
          reached = normalized >= t.exitTime;
        }
        if (!reached) continue;
      }
      if (!Conditions(t)) continue;
      const AnimatorState* to = controller_->Find(t.to);
      if (!to) continue;
      // Comes only after the target state is found: a transition to an unknown name leaves its
      // triggers set.
      ConsumeTriggers(t);
      Begin(to, 0, t.duration, {});
      return;
    }
  }
}

Transform* Animator::Target(const std::string& path) const {
  return path.empty() ? &transform() : transform().Find(path);
}

// Below full weight each value moves from what the target holds now towards the curve: from 10 to
// 20 at 0.25 gives 12.5. Bindings whose path or component is missing are skipped.
void Animator::ApplyClip(const AnimationClip& clip, float time, float weight) {
  const float t = ClipTime(clip, time);
  for (const CurveBinding& b : clip.curves) {
    const float v = b.curve.Evaluate(t);
    if (b.property == AnimatedProperty::Float) {
      float& f = floats_[b.name];
      f = weight >= 1 ? v : f + (v - f) * weight;
      continue;
    }
    Transform* target = Target(b.path);
    if (!target) continue;
    if (weight >= 1) {
      SetValue(*target, b.property, v);
    } else {
      float now = v;
      if (GetValue(*target, b.property, now)) SetValue(*target, b.property, now + (v - now) * weight);
    }
  }
}

void Animator::Apply() {
  // Written first and at full weight, as the base the fade blends over.
  if (current_.state && current_.state->clip) ApplyClip(*current_.state->clip, current_.time, 1.0f);
  if (next_.state && next_.state->clip)
    ApplyClip(*next_.state->clip, next_.time,
              fadeDuration_ > 0 ? std::clamp(fadeTime_ / fadeDuration_, 0.0f, 1.0f) : 1.0f);
}

void Animator::Update() { Step(updateMode == UpdateMode::Normal ? Time::deltaTime() : Time::unscaledDeltaTime()); }

void Animator::Step(float seconds) {
  if (!controller_ || !current_.state) return;
  const AnimatorControllerRef keep = controller_;  // callbacks may swap the controller
  const float dt = seconds * speed;
  std::vector<const AnimationEvent*> events;
  std::vector<std::function<void()>> ends;
  std::vector<std::string> endedStates;
  auto advance = [&](Playing& p) {
    const float from = p.time;
    const bool fresh = from == 0;
    p.time += dt * p.state->speed;
    if (p.state->clip) EventsIn(*p.state->clip, from, p.time, fresh && dt > 0, events);
    const float len = Length(p);
    const bool loops = p.state->clip && p.state->clip->loop;
    // Ends once, and only while time runs forward; looping clips never end. A state without a clip
    // has length 0 and so ends on its first forward step.
    if (!loops && !p.ended && p.time >= len && dt > 0) {
      p.ended = true;
      endedStates.push_back(p.state->name);
      if (p.onEnd) ends.push_back(std::move(p.onEnd));
      p.onEnd = nullptr;
    }
  };
  const float len = Length(current_);
  const float before = len > 0 ? current_.time / len : 1.0f;
  advance(current_);
  if (next_.state) {
    advance(next_);
    // Counted by the animator's speed but not the state's. fabs lets a fade finish when speed is
    // negative; at speed 0 it stands still.
    fadeTime_ += std::fabs(dt);
    if (fadeTime_ >= fadeDuration_) {
      current_ = std::move(next_);
      // Without this reset the moved-from slot could still hold its state and look like a running
      // fade, which blocks transitions.
      next_ = {};
    }
  } else {
    CheckTransitions(before);
  }
  // Callbacks come after the pose is written, so they see this step's values, and a Play inside
  // one is not overwritten by this Apply.
  Apply();
  for (const AnimationEvent* e : events) Fire(*e);
  for (const std::string& s : endedStates) onStateEnd.Invoke(s);
  for (auto& f : ends) f();
}

}  // namespace engine
