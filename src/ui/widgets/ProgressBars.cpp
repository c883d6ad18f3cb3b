/*
 * Four kinds of progress display that turn a number into slider values, anchors, offsets or
 * switched objects. The experience bar keeps its amounts and animates a gain, so Init has to come
 * before AddExperience; the others keep no progress and redraw from each value passed in.
 */
#include "ui/widgets/ProgressBars.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace {

// NaN is caught first because std::clamp would let it through.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// ---- ExperienceProgressBar

float ExperienceProgressBar::Fill(float xp) const { return xpNeeded_ == 0 ? 0.0f : Clamp01(xp / xpNeeded_); }

// A running gain is stopped first, or it would write over the new fill on its next tick.
void ExperienceProgressBar::Init(float currentXP, float xpNeeded) {
  currentXP_ = currentXP;
  xpNeeded_ = xpNeeded;
  if (gain_.IsActive()) gain_.Kill();
  const float fill = Fill(currentXP_);
  if (currentXPSlider) currentXPSlider->SetValue(fill);
  if (newXPSlider) newXPSlider->SetValue(fill);
}

// Only the new-XP slider moves. With 50 of 200 XP and a gain of 100 it runs from 0.25 to 0.75. The
// stored XP is not raised, so another call starts again from the amount given to Init.
void ExperienceProgressBar::AddExperience(float gain) {
  if (gain_.IsActive()) gain_.Kill();
  const float fill = Fill(currentXP_);
  if (currentXPSlider) currentXPSlider->SetValue(fill);
  if (!newXPSlider) return;
  newXPSlider->SetValue(fill);
  const float target = Fill(currentXP_ + gain);
  // The handle lets a tick do nothing once the slider is gone.
  engine::Handle<engine::Slider> slider(newXPSlider);
  gain_ = engine::Tween::Create(kGainSeconds, [slider, fill, target](float t) {
    if (engine::Slider* s = slider.Get()) s->SetValue(fill + (target - fill) * t);
  });
}

void ExperienceProgressBar::OnDestroy() {
  if (gain_.IsActive()) gain_.Kill();
}

// ---- UIProgressBar

void UIProgressBar::SetValue(float value) {
  // With ends 10 and 30, a value of 15 gives 5 / 20 = 0.25.
  const float range = maxValue - minValue;
  // No range between the ends: full from the top end on.
  const float fraction = range != 0 ? (value - minValue) / range : (value >= maxValue ? 1.0f : 0.0f);
  SetNormalizedValue(Clamp01(fraction));
}

void UIProgressBar::SetNormalizedValue(float value) {
  if (!progressTransform) return;
  // The fill's right anchor is the progress and its height is kept. No clamping happens here, so
  // direct callers pass 0 to 1.
  progressTransform->SetAnchorMax({value, progressTransform->anchorMax().y});
}

// ---- LinearProgressBar

void LinearProgressBar::SetProgress(float value) {
  if (!progressBarFill) return;
  const engine::RectTransform* bar = engine::AsRect(transform());
  const float width = bar ? bar->rect().width : 0.0f;
  // Pulls the right edge back by the unfilled part: 0.25 on a 200 px bar gives -150. The width is
  // read at the call, so a resized bar needs another call.
  progressBarFill->SetOffsetMax({(value - 1) * width, progressBarFill->offsetMax().y});
}

// ---- DiscreteProgressBar

void DiscreteProgressBar::SetProgress(float progress) {
  const size_t n = progressIndicators.size();
  if (n == 0) return;
  // Rounds down to whole indicators: 5 of them at 0.5 give 2.5, so 2 are filled, and the last one
  // needs a full 1.
  const double k = std::trunc(static_cast<double>(n) * static_cast<double>(progress));
  for (size_t i = 0; i < n; ++i) {
    const bool filled = static_cast<double>(i) < k;
    if (progressIndicators[i]) progressIndicators[i]->SetActive(filled);
    // The second list may be shorter or have empty entries; where an entry exists, it shows the
    // opposite state.
    if (i < nonProgressIndicators.size() && nonProgressIndicators[i]) nonProgressIndicators[i]->SetActive(!filled);
  }
}
