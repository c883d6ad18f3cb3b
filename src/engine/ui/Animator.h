#pragma once
// A small animator: named states, each playing a clip of curves on the object's tree (rect and
// plain transforms, a group's alpha, a graphic's colour, an image's fill, a camera's field of
// view, named floats), with events at normalised clip times that call named methods and a callback when a
// state that does not loop reaches its end. Parameters (float, int, bool, trigger) drive
// transitions between states, as does a state's exit time; a transition with a duration
// crossfades. Play starts a state at a normalised time; a speed of zero holds it there, so
// scrubbing is Play with the time wanted.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Curves.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Transform;

// Keyframes and curves are the scene's (core/Curves.h).

enum class AnimatedProperty {
  AnchoredPositionX,
  AnchoredPositionY,
  SizeDeltaX,
  SizeDeltaY,
  LocalPositionX,
  LocalPositionY,
  LocalPositionZ,
  LocalScaleX,
  LocalScaleY,
  LocalScaleZ,
  LocalRotationZ,  // degrees
  Alpha,           // CanvasGroup
  ColorR,
  ColorG,
  ColorB,
  ColorA,       // Graphic
  FillAmount,   // Image
  FieldOfView,  // Camera
  Float,        // a named float of the animator
};

struct CurveBinding {
  std::string path;  // below the animator's object, "a/b"; empty: the object itself
  AnimatedProperty property = AnimatedProperty::LocalPositionX;
  std::string name;  // Float: the float's name
  AnimationCurve curve;
};

struct AnimationEvent {
  float normalizedTime = 0;  // 0 at the clip's start, 1 at its end
  std::string functionName;
  float floatParameter = 0;
  int intParameter = 0;
  std::string stringParameter;
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;  // seconds
  bool loop = false;
  std::vector<CurveBinding> curves;
  std::vector<AnimationEvent> events;
};
using AnimationClipRef = std::shared_ptr<const AnimationClip>;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultValue = 0;  // bools and triggers: non-zero is set
};

struct AnimatorCondition {
  enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
  std::string parameter;
  Mode mode = Mode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;             // normalised
  float duration = 0.0f;             // seconds of crossfade
  bool canTransitionToSelf = false;  // for transitions from any state
};

struct AnimatorState {
  std::string name;
  AnimationClipRef clip;  // may be empty: a state that only waits
  float speed = 1.0f;
};

struct AnimatorController {
  std::vector<AnimatorState> states;  // the first is the default
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorTransition> transitions;
  const AnimatorState* Find(std::string_view name) const;
};
using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

// A component that receives animation events by method name.
class IAnimationEventReceiver {
 public:
  virtual ~IAnimationEventReceiver() = default;
  // True when it has a method of that name (and ran it).
  virtual bool OnAnimationEvent(std::string_view functionName, const AnimationEvent& e) = 0;
};

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;  // 1 at the end of the first play; beyond for loops
  float length = 0;
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

class Animator : public Component {
 public:
  enum class UpdateMode { Normal, UnscaledTime };

  void SetController(AnimatorControllerRef controller);
  const AnimatorControllerRef& controller() const { return controller_; }
  float speed = 1.0f;
  UpdateMode updateMode = UpdateMode::Normal;

  void SetFloat(std::string_view name, float v);
  void SetInteger(std::string_view name, int v);
  void SetBool(std::string_view name, bool v);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool GetBool(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // Starts a state now at a normalised time and applies its pose at once. An unknown state is
  // logged and ignored. The callback runs once, when this play of the state reaches its end.
  void Play(std::string_view state, float normalizedTime = 0.0f, std::function<void()> onEnd = {});
  // Starts a transition to a state over `seconds`.
  void CrossFade(std::string_view state, float seconds);
  // Advances by `seconds` of animation time (before the animator's speed).
  void Step(float seconds);

  AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
  bool IsInTransition() const { return next_.state != nullptr; }
  // The value a clip last wrote to a named float (0 when none).
  float GetAnimatedFloat(std::string_view name) const;

  // A method events may call by name, next to the receivers on the object.
  void RegisterMethod(std::string name, std::function<void(const AnimationEvent&)> method);
  // Every state that does not loop reaching its end, with the state's name.
  UIEvent<const std::string&> onStateEnd;

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct Playing {
    const AnimatorState* state = nullptr;
    float time = 0;  // seconds
    bool ended = false;
    std::function<void()> onEnd;
  };
  struct Param {
    AnimatorParameterType type;
    float value;
  };
  float Length(const Playing& p) const;
  void Fire(const AnimationEvent& e);
  bool Conditions(const AnimatorTransition& t);
  void ConsumeTriggers(const AnimatorTransition& t);
  void CheckTransitions(float prevNormalized);
  void Begin(const AnimatorState* s, float normalizedTime, float fade, std::function<void()> onEnd);
  void Apply();
  void ApplyClip(const AnimationClip& clip, float time, float weight);
  Transform* Target(const std::string& path) const;

  AnimatorControllerRef controller_;
  std::map<std::string, Param, std::less<>> params_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, std::function<void(const AnimationEvent&)>, std::less<>> methods_;
  Playing current_, next_;
  float fadeDuration_ = 0, fadeTime_ = 0;
};

}  // namespace engine
