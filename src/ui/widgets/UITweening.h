#pragma once
// Tweens described in a template: `UITweening` plays one, `UITweeningSeq` a sequence of tweens
// and callbacks. Both animate an object by type (move, scale, fade, rotate, shake, punch) from
// `from` to `to`.
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Math.h"
#include "core/tween/Tween.h"
#include "engine/ui/EventSystem.h"

enum class UIAnimationType { Move = 0, Scale = 1, ScaleX = 2, ScaleY = 3, Fade = 4, Rotate = 5, Shake = 6, Punch = 7 };
enum class SequenceAddType { Append = 0, Prepend = 1, Join = 2, InsertCallback = 3 };

const char* ToString(UIAnimationType type);
const char* ToString(engine::Ease ease);

// The parameters a tween is given when made, kept for reuse.
struct UITweenParams {
  float delay = 0;
  engine::Ease ease = engine::Ease::Linear;
  int loops = 1;
  engine::LoopType loopType = engine::LoopType::Restart;
};

// What one animation does; shared by both components.
struct TweenSpec {
  UIAnimationType animationType = UIAnimationType::Move;
  float duration = 1;
  bool startPositionOffset = false;
  engine::Vector3 from, to;
  int vibrato = 10;
  float elasticity = 1;
  float randomness = 90;
};

// Makes the tween of spec on target, jumping to its start first when `jump` (null target: an
// empty tween). Scale and its single axes start from where the object is when the tween begins.
engine::Tween MakeUITween(engine::GameObject* target, const TweenSpec& spec, bool jump);
void ApplyParams(engine::Tween& tween, const UITweenParams& params);

class UITweening : public engine::Component {
 public:
  engine::Handle<engine::GameObject> objectToAnimate;  // none: its own object
  UIAnimationType animationType = UIAnimationType::Move;
  engine::Ease easeType = engine::Ease::Linear;
  float duration = 1;
  float delay = 0;
  bool loop = false;
  engine::LoopType loopType = engine::LoopType::Restart;
  bool startPositionOffset = false;
  engine::Vector3 from, to;
  int vibrato = 10;
  float elasticity = 1;
  float randomness = 90;
  bool showOnEnable = false;
  engine::UIEvent<> onComplete;

  engine::Tween tween;
  std::optional<UITweenParams> tweenParams;

  // Plays the tween (the last one, still running, is stopped first).
  void Play();
  void SwapDirection();
  // Plays the way back, then raises onComplete, restores from and to and hides the object.
  void Disable();
  // Stops every running tween and plays with fresh parameters.
  void TestTween();

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void PlayThen(bool hide);
};

struct TweenContainer {
  engine::Handle<engine::GameObject> objectToAnimate;
  UIAnimationType animationType = UIAnimationType::Move;
  engine::Ease easeType = engine::Ease::Linear;
  SequenceAddType sequenceAddType = SequenceAddType::Append;
  float duration = 1;
  float delay = 0;
  bool loop = false;
  engine::LoopType loopType = engine::LoopType::Restart;
  bool startPositionOffset = false;
  engine::Vector3 from, to;
  int vibrato = 10;
  float elasticity = 1;
  float randomness = 90;
  float callbackTime = 0;
  engine::UIEvent<> callback;
  engine::Tween tween;
  std::optional<UITweenParams> tweenParams;

  // As the template editor lists it.
  std::string name() const;
  void SwapDirection();
};

class UITweeningSeq : public engine::Component {
 public:
  std::string identifier;
  float sequenceDelay = 0;
  bool loop = false;
  engine::LoopType loopType = engine::LoopType::Restart;
  std::vector<TweenContainer> tweenContainers;
  bool showOnEnable = false;
  engine::UIEvent<> onComplete;

  engine::Sequence sequence;

  // Stops the running sequence without completing it and starts a new one; invert exchanges
  // every container's from and to first (and they stay exchanged).
  void StartSequence(bool invert = false);
  void KillSequence();
  void TestTween();

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Build(bool invert);
};
