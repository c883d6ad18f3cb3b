/*
 * Turns animations described as data into running tweens. MakeUITween chooses by type a step
 * callback that writes values to the target, and ApplyParams adds delay, ease and loops.
 * UITweening keeps one such tween, while UITweeningSeq strings those of its containers, and plain
 * callbacks, into a sequence. The callbacks made here hold handles instead of raw pointers, so
 * they do nothing once their object or component is gone.
 */
#include "ui/widgets/UITweening.h"

#include <charconv>
#include <climits>
#include <memory>
#include <utility>

#include "core/tween/Shake.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using engine::Vector3;

const char* ToString(UIAnimationType type) {
  switch (type) {
    case UIAnimationType::Move:
      return "Move";
    case UIAnimationType::Scale:
      return "Scale";
    case UIAnimationType::ScaleX:
      return "ScaleX";
    case UIAnimationType::ScaleY:
      return "ScaleY";
    case UIAnimationType::Fade:
      return "Fade";
    case UIAnimationType::Rotate:
      return "Rotate";
    case UIAnimationType::Shake:
      return "Shake";
    case UIAnimationType::Punch:
      return "Punch";
  }
  // A value without a case gets a real string and not null, as TweenContainer::name joins the
  // result into a std::string.
  return "?";
}

const char* ToString(engine::Ease ease) {
  using engine::Ease;
  switch (ease) {
    case Ease::Linear:
      return "Linear";
    case Ease::InQuad:
      return "InQuad";
    case Ease::OutQuad:
      return "OutQuad";
    case Ease::InOutQuad:
      return "InOutQuad";
    case Ease::InCubic:
      return "InCubic";
    case Ease::OutCubic:
      return "OutCubic";
    case Ease::InOutCubic:
      return "InOutCubic";
    case Ease::InSine:
      return "InSine";
    case Ease::OutSine:
      return "OutSine";
    case Ease::InOutSine:
      return "InOutSine";
    case Ease::OutBack:
      return "OutBack";
    case Ease::InOutExpo:
      return "InOutExpo";
    case Ease::InBack:
      return "InBack";
    case Ease::InCirc:
      return "InCirc";
    case Ease::OutCirc:
      return "OutCirc";
    case Ease::Custom:
      return "Custom";
  }
  return "?";
}

namespace {

// Not clamped: an overshooting ease or an incremental loop goes past the target.
float Mix(float a, float b, float t) { return a + (b - a) * t; }
// From 10 to 20, a t of 1.1 gives 21.
Vector3 Mix(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

// The value where the tween began, taken the first time it moves.
template <class T>
struct Start {
  // Empty until the first step. It is held through a shared_ptr so that copies of a step callback
  // agree on one start.
  std::optional<T> value;
};

}  // namespace

engine::Tween MakeUITween(engine::GameObject* target, const TweenSpec& spec, bool jump) {
  if (!target) return {};
  engine::Handle<engine::GameObject> go(target);
  engine::Transform* t = &target->transform();
  engine::RectTransform* rt = engine::AsRect(*target);
  const Vector3 from = spec.from, to = spec.to;
  switch (spec.animationType) {
    case UIAnimationType::Move: {
      // Move needs a RectTransform; an object without one gets an empty tween.
      if (!rt) return {};
      // The jump happens now, while the tween is being made, but the start is read at the first
      // step. After a delay the tween therefore leaves from wherever the object is by then.
      if (jump) rt->SetAnchoredPosition({from.x, from.y});
      auto start = std::make_shared<Start<engine::Vector2>>();
      return engine::Tween::Create(spec.duration, [go, start, to](float p) {
        auto* r = go.Get() ? engine::AsRect(*go.Get()) : nullptr;
        if (!r) return;
        // Read once: from 0 to 100, two steps at p 0.5 both give 50, whereas reading it anew each
        // time would give 50, then 75.
        if (!start->value) start->value = r->anchoredPosition();
        r->SetAnchoredPosition({Mix(start->value->x, to.x, p), Mix(start->value->y, to.y, p)});
      });
    }
    case UIAnimationType::Scale:
    case UIAnimationType::ScaleX:
    case UIAnimationType::ScaleY: {
      // Sets all three axes even for ScaleX and ScaleY, so `from` must hold the wanted values of
      // the other axes too.
      if (jump) t->SetLocalScale(from);
      auto start = std::make_shared<Start<Vector3>>();
      const UIAnimationType type = spec.animationType;
      return engine::Tween::Create(spec.duration, [go, start, to, type](float p) {
        if (!go.Get()) return;
        engine::Transform& tr = go.Get()->transform();
        if (!start->value) start->value = tr.localScale();
        Vector3 s = tr.localScale();  // a single axis leaves the others as they are
        if (type == UIAnimationType::Scale)
          s = Mix(*start->value, to, p);
        else if (type == UIAnimationType::ScaleX)
          s.x = Mix(start->value->x, to.x, p);
        else
          s.y = Mix(start->value->y, to.y, p);
        tr.SetLocalScale(s);
      });
    }
    case UIAnimationType::Fade: {
      // The alpha belongs to a CanvasGroup, which is added when missing and not removed
      // afterwards. Fade reads just the x of from and to.
      auto* group = target->GetComponent<engine::CanvasGroup>();
      if (!group) group = target->AddComponent<engine::CanvasGroup>();
      if (jump) group->alpha = from.x;
      engine::Handle<engine::CanvasGroup> g(group);
      auto start = std::make_shared<Start<float>>();
      return engine::Tween::Create(spec.duration, [g, start, to](float p) {
        if (!g.Get()) return;
        if (!start->value) start->value = g.Get()->alpha;
        g.Get()->alpha = Mix(*start->value, to.x, p);
      });
    }
    case UIAnimationType::Rotate: {
      // `from` is an absolute rotation, while `to` is a turn added to the start: from 30 and to 90
      // about z end at 120.
      if (jump) t->SetRotation(engine::Quaternion::Euler(from));
      auto start = std::make_shared<Start<engine::Quaternion>>();
      // The angles are scaled instead of two rotations being blended, so a `to` of 360 makes a
      // full turn, with 180 at p 0.5.
      return engine::Tween::Create(spec.duration, [go, start, to](float p) {
        if (!go.Get()) return;
        engine::Transform& tr = go.Get()->transform();
        if (!start->value) start->value = tr.rotation();
        // About the world axes: the added turn goes before the start.
        tr.SetRotation(engine::Quaternion::Euler(to * p) * *start->value);
      });
    }
    case UIAnimationType::Shake:
    case UIAnimationType::Punch: {
      // Neither type uses `from` or jump; `to` is handed over as the strength. Each offset is
      // applied to the remembered start and not to the last step, so offsets don't add up and a
      // zero offset restores the start.
      auto start = std::make_shared<Start<engine::Quaternion>>();
      auto apply = [go, start](Vector3 offset) {
        if (!go.Get()) return;
        engine::Transform& tr = go.Get()->transform();
        if (!start->value) start->value = tr.localRotation();
        // The offset comes after the start, so it turns about the object's own axes, unlike
        // Rotate.
        tr.SetLocalRotation(*start->value * engine::Quaternion::Euler(offset));
      };
      return spec.animationType == UIAnimationType::Shake
                 ? engine::Shake(spec.duration, to, spec.vibrato, spec.randomness, apply)
                 : engine::Punch(spec.duration, to, spec.vibrato, spec.elasticity, apply);
    }
  }
  return {};
}

void ApplyParams(engine::Tween& tween, const UITweenParams& params) {
  tween.SetDelay(params.delay).SetEase(params.ease);
  // loopType has an effect only when there is more than one run, as a count of 1 skips this call.
  if (params.loops != 1) tween.SetLoops(params.loops, params.loopType);
}

// ---- UITweening ----

void UITweening::OnEnable() {
  if (showOnEnable) Play();
}

void UITweening::OnDestroy() { tween.Kill(); }

void UITweening::Play() { PlayThen(false); }

void UITweening::PlayThen(bool hide) {
  // Stopped first, or the old tween would go on writing to the object alongside the new one.
  tween.Kill();
  engine::GameObject* target = objectToAnimate.Get() ? objectToAnimate.Get() : &gameObject();
  // Kept between plays, but all four fields are overwritten below, so changes to the component's
  // settings take effect at the next play.
  if (!tweenParams) tweenParams.emplace();
  tweenParams->delay = delay;
  tweenParams->ease = easeType;
  tweenParams->loops = loop ? -1 : 1;
  tweenParams->loopType = loopType;
  // Move and Rotate jump to `from` every time, the scales and Fade only when startPositionOffset
  // is set, and Shake and Punch not at all. In a sequence the flag alone decides.
  const bool jump = animationType == UIAnimationType::Move || animationType == UIAnimationType::Rotate ||
                    ((animationType == UIAnimationType::Scale || animationType == UIAnimationType::ScaleX ||
                      animationType == UIAnimationType::ScaleY || animationType == UIAnimationType::Fade) &&
                     startPositionOffset);
  tween = MakeUITween(target, {animationType, duration, startPositionOffset, from, to, vibrato, elasticity, randomness},
                      jump);
  ApplyParams(tween, *tweenParams);
  engine::Handle<UITweening> self(this);
  tween.OnComplete([self, hide] {
    UITweening* me = self.Get();
    if (!me) return;
    // Listeners run before the direction is restored and the object hidden, so after Disable they
    // still see from and to exchanged.
    me->onComplete.Invoke();
    if (hide) {
      me->SwapDirection();
      me->gameObject().SetActive(false);
    }
  });
}

void UITweening::SwapDirection() { std::swap(from, to); }

void UITweening::Disable() {
  // With from 0 and to 100, the way back heads for 0. The tween copied its values when made, so
  // the swap back on completion doesn't disturb it.
  SwapDirection();
  PlayThen(true);
}

void UITweening::TestTween() {
  engine::Tweens::KillAll();
  tweenParams.reset();
  Play();
}

// ---- TweenContainer ----

std::string TweenContainer::name() const {
  if (sequenceAddType == SequenceAddType::InsertCallback) {
    char text[32];
    // Writes the shortest text that reads back as the same float, without a terminator, hence the
    // string built from a pointer range: 1.5 gives "Insert Time 1.5".
    const auto r = std::to_chars(text, text + sizeof text, callbackTime);
    return "Function Callback : Insert Time " + std::string(text, r.ptr);
  }
  // An object named Icon gives "Icon : Fade : OutQuad"; without an object the first part is left
  // out.
  if (objectToAnimate.Get())
    return objectToAnimate.Get()->name + " : " + ToString(animationType) + " : " + ToString(easeType);
  return std::string(ToString(animationType)) + " : " + ToString(easeType);
}

void TweenContainer::SwapDirection() { std::swap(from, to); }

// ---- UITweeningSeq ----

void UITweeningSeq::OnEnable() {
  if (showOnEnable) StartSequence(false);
}

void UITweeningSeq::OnDestroy() { KillSequence(); }

void UITweeningSeq::StartSequence(bool invert) {
  KillSequence();
  Build(invert);
}

void UITweeningSeq::KillSequence() {
  sequence.Kill();
  // Leaves an empty sequence behind, so the stopped one can't be used again by mistake.
  sequence = {};
}

void UITweeningSeq::TestTween() {
  engine::Tweens::KillAll();
  // Dropping the stored parameters makes Build create fresh ones for each animated entry.
  for (TweenContainer& c : tweenContainers) c.tweenParams.reset();
  sequence = {};
  Build(false);
}

void UITweeningSeq::Build(bool invert) {
  sequence = engine::Sequence::Create();
  sequence.SetDelay(sequenceDelay);
  if (loop) sequence.SetLoops(-1, loopType);
  // List order matters: each entry is placed relative to what the earlier ones have built.
  for (size_t i = 0; i < tweenContainers.size(); ++i) {
    TweenContainer& c = tweenContainers[i];
    // The exchange is written into the container itself, so a second inverted start plays in the
    // first direction again.
    if (invert) c.SwapDirection();
    // The first entry is appended, unless it is a callback: a callback stays one.
    if (i == 0 && c.sequenceAddType != SequenceAddType::InsertCallback) c.sequenceAddType = SequenceAddType::Append;
    if (c.sequenceAddType == SequenceAddType::InsertCallback) {
      // The container lives in this component's list; the call finds it again by position.
      engine::Handle<UITweeningSeq> self(this);
      sequence.InsertCallback(c.callbackTime, [self, i] {
        // The list may have shrunk since the sequence was built, so the position is checked again.
        if (UITweeningSeq* me = self.Get(); me && i < me->tweenContainers.size())
          me->tweenContainers[i].callback.Invoke();
      });
      continue;
    }
    engine::GameObject* target = c.objectToAnimate.Get() ? c.objectToAnimate.Get() : &gameObject();
    if (!c.tweenParams) c.tweenParams.emplace();
    c.tweenParams->delay = c.delay;
    c.tweenParams->ease = c.easeType;
    // A looping entry gets a finite though huge count here, where UITweening passes -1.
    c.tweenParams->loops = c.loop ? INT_MAX : 1;
    c.tweenParams->loopType = c.loopType;
    // All entries are made now, so a Move with startPositionOffset jumps as the sequence is built,
    // even if its turn comes later. When several entries place the same object, the last `from` in
    // the list is the one that remains.
    c.tween = MakeUITween(
        target,
        {c.animationType, c.duration, c.startPositionOffset, c.from, c.to, c.vibrato, c.elasticity, c.randomness},
        c.startPositionOffset);
    // An empty tween, such as a Move without a RectTransform, is left out and the remaining
    // entries are still placed.
    if (!c.tween) continue;
    ApplyParams(c.tween, *c.tweenParams);
    switch (c.sequenceAddType) {
      case SequenceAddType::Prepend:
        sequence.Prepend(c.tween);
        break;
      case SequenceAddType::Join:
        sequence.Join(c.tween);
        break;
      // Append lands here; callbacks have already left the loop body through the continue above.
      default:
        sequence.Append(c.tween);
        break;
    }
  }
  engine::Handle<UITweeningSeq> self(this);
  // Belongs to the sequence as a whole, so single entries don't raise onComplete.
  sequence.OnComplete([self] {
    if (UITweeningSeq* me = self.Get()) me->onComplete.Invoke();
  });
}
