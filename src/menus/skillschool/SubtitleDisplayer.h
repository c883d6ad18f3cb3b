#pragma once
// Subtitles in two labels that cross-fade: the shown label fades out, the other takes the new
// block's text and fades in, and they swap roles.
#include <memory>
#include <optional>
#include <string>

#include "core/Object.h"
#include "engine/ui/Text.h"
#include "menus/skillschool/SubRip.h"

class SubtitleDisplayer {
 public:
  static constexpr float kFadeSeconds = 0.1f;

  // Without the file or either label nothing is shown (no parser).
  SubtitleDisplayer(const std::optional<std::string>& subtitleFile, engine::Text* first, engine::Text* second);

  // Shows the block covering `seconds` (nothing when it is the block already shown).
  void UpdateTimeStamp(double seconds);

  engine::Text* displayedText() const { return displayedText_.Get(); }
  engine::Text* notDisplayedText() const { return notDisplayedText_.Get(); }
  const SubRipParser* subtitleParser() const { return subtitleParser_.get(); }
  int previousBlockIndex() const { return previousBlockIndex_; }

 private:
  engine::Handle<engine::Text> displayedText_, notDisplayedText_;
  std::unique_ptr<SubRipParser> subtitleParser_;
  int previousBlockIndex_ = -1;
};
