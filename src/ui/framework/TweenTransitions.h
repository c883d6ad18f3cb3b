#pragma once
// How a menu or popup that does not use its animator opens and closes: entries that slide a
// rectangle in from an edge (or out to it), scale it up from 0.3 (or down to it), or fade a
// group in (or out), all played together in one sequence. The owner (the menu, else the popup)
// hears when an opening has ended and when a closing starts.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Curves.h"
#include "core/Object.h"
#include "core/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

// What a tween description tells its owner (Menu and Popup implement it).
class TweenTransitionOwner {
 public:
  virtual ~TweenTransitionOwner() = default;
  // An opening sequence has completed.
  virtual void OnTransitionEnded() = 0;
  // A closing sequence is starting.
  virtual void OnCloseTransitionStarted() = 0;
};

// The delay and ease put on each tween built from one entry.
struct TweenParams {
  float delay = 0;
  engine::Ease ease = engine::Ease::Linear;
  engine::AnimationCurve curve;  // Ease::Custom
  void ApplyTo(engine::Tween& tween) const;
};

class TweenTransitions {
 public:
  enum class TransitionType { Top = 0, Bottom = 1, Left = 2, Right = 3, Center = 4, Fade = 5 };
  // How far off screen the slides start and end.
  static constexpr float kSlideDistance = 2000;
  static constexpr float kCenterScale = 0.3f;

  struct TransitionAnimation {
    engine::Handle<engine::RectTransform> animationObject;
    engine::Handle<engine::CanvasGroup> animationFadeObject;
    TransitionType transitionType = TransitionType::Fade;
    std::optional<TweenParams> tweenParams;  // made on first use
    engine::Tween tween;                     // the tween built last
    engine::Ease openEaseType = engine::Ease::OutSine;
    float openDuration = 0.5f;
    float openDelay = 0;
    engine::AnimationCurve openSettingsCurve;
    engine::Ease closeEaseType = engine::Ease::InSine;
    float closeDuration = 0.5f;
    float closeDelay = 0;
    engine::AnimationCurve closeSettingsCurve;

    // "Animation " and the type's name, e.g. "Animation Fade".
    std::string animationName() const;
  };

  // The owners: a menu, else a popup (each a TweenTransitionOwner).
  engine::Handle<engine::Component> menu;
  engine::Handle<engine::Component> popup;
  std::vector<TransitionAnimation> animations;
  engine::UIEvent<> OnOpenComplete;
  engine::UIEvent<> OnClosedComplete;
  engine::Sequence sequence;  // the sequence built last
  // The tweens run on unscaled time (a popup opened while the game is held at time scale 0).
  bool unscaledTime = false;

  bool empty() const { return animations.empty(); }

  // Builds and starts the opening (closing) sequence and answers it. A type outside the six
  // throws std::out_of_range.
  engine::Sequence OpenTweenAnimation();
  engine::Sequence CloseTweenAnimation();
  // Trying a description: every running tween is killed, each entry gets new parameters, and
  // the opening (closing) plays.
  void TestOpenAnimation();
  void TestCloseAnimation();

 private:
  // Lets a completion outlive its description harmlessly; a copy has its own.
  struct Life {
    std::shared_ptr<char> token = std::make_shared<char>();
    Life() = default;
    Life(const Life&) {}
    Life& operator=(const Life&) { return *this; }
  };
  engine::Sequence Build(bool open);
  TweenTransitionOwner* Owner() const;
  Life life_;
};

const char* TransitionTypeName(TweenTransitions::TransitionType type);
