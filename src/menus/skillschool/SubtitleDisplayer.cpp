/*
 * Shows the subtitle for a playback time by swapping two labels: the old one fades out, then the
 * new one fades in. Nothing happens until the block number changes, so it can be called repeatedly
 * with the current time.
 */
#include "menus/skillschool/SubtitleDisplayer.h"

#include "core/tween/Tween.h"

namespace {

void SetAlpha(engine::Text* label, float alpha) {
  if (label) label->color.a = alpha;
}

engine::Tween FadeTo(engine::Handle<engine::Text> label, float alpha, engine::Ease ease) {
  const float from = label ? label->color.a : 0.0f;
  return engine::Tween::Create(SubtitleDisplayer::kFadeSeconds,
                               [label, from, alpha](float p) {
                                 // The handle is tested at each step, as the label may be gone
                                 // before the fade ends.
                                 if (label) label->color.a = from + (alpha - from) * p;
                               })
      .SetEase(ease)
      .SetUnscaledTime(true)
      .SetTarget(label.Identity());
}

}  // namespace

SubtitleDisplayer::SubtitleDisplayer(const std::optional<std::string>& subtitleFile, engine::Text* first,
                                     engine::Text* second) {
  if (!subtitleFile || !first || !second) return;
  subtitleParser_ = std::make_unique<SubRipParser>(*subtitleFile);
  displayedText_ = first;
  notDisplayedText_ = second;
  SetAlpha(first, 0);
  SetAlpha(second, 0);
}

void SubtitleDisplayer::UpdateTimeStamp(double seconds) {
  if (!subtitleParser_) return;
  const SubtitleBlock block = subtitleParser_->GetBlockAt(seconds);
  if (block.index == previousBlockIndex_) return;
  // The first block therefore appears in the constructor's `second` label.
  std::swap(displayedText_, notDisplayedText_);
  if (auto* shown = displayedText_.Get()) shown->SetText(block.text);
  // Fades still running from the last change would otherwise fight the new ones over the same
  // alpha.
  engine::Tweens::Kill(displayedText_.Identity());
  engine::Tweens::Kill(notDisplayedText_.Identity());
  const engine::Handle<engine::Text> shown = displayedText_;
  // Run in sequence, the two fades take about 0.2 s.
  FadeTo(notDisplayedText_, 0, engine::Ease::OutBack).OnComplete([shown] { FadeTo(shown, 1, engine::Ease::InBack); });
  previousBlockIndex_ = block.index;
}
