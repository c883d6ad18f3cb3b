#pragma once
// The progress bars screens fill: experience (held and newly gained, two sliders over each
// other), a bar between two values, a bar stretched over its own width, and a row of steps.
#include <vector>

#include "core/Component.h"
#include "core/tween/Tween.h"

namespace engine {
class GameObject;
class RectTransform;
class Slider;
}  // namespace engine

class ExperienceProgressBar : public engine::Component {
 public:
  // The gained part fills over this long.
  static constexpr float kGainSeconds = 1.2f;

  // Both range 0 to 1: what was held, and (drawn under it) what was just gained.
  engine::Slider* currentXPSlider = nullptr;
  engine::Slider* newXPSlider = nullptr;

  // Both sliders at current / needed (0 for no requirement or a negative quotient); both kept.
  void Init(float currentXP, float xpNeeded);
  // Both sliders back at the kept fill, then the new one fills to (current + gain) / needed. The
  // kept experience stays.
  void AddExperience(float gain);

  float currentXP() const { return currentXP_; }
  float xpNeeded() const { return xpNeeded_; }

 protected:
  void OnDestroy() override;

 private:
  float Fill(float xp) const;
  float currentXP_ = 0;
  float xpNeeded_ = 0;
  engine::Tween gain_;
};

class UIProgressBar : public engine::Component {
 public:
  // Its right anchor is the fill.
  engine::RectTransform* progressTransform = nullptr;
  float minValue = 0;
  float maxValue = 1;

  // (value - min) / (max - min), clamped to 0..1.
  void SetValue(float value);
  // Moves the fill's right anchor to this fraction as given; the vertical anchor stays.
  void SetNormalizedValue(float value);
};

class LinearProgressBar : public engine::Component {
 public:
  // A child stretched over the bar; its right edge moves in from the bar's right by the rest.
  engine::RectTransform* progressBarFill = nullptr;

  void SetProgress(float value);
};

class DiscreteProgressBar : public engine::Component {
 public:
  // One filled and one empty object per step.
  std::vector<engine::GameObject*> progressIndicators;
  std::vector<engine::GameObject*> nonProgressIndicators;

  // The first trunc(steps x progress) steps show filled, the rest empty.
  void SetProgress(float progress);
};
