#pragma once
// SubRip (.srt) subtitles: numbered blocks of a time range and text lines, separated by blank
// lines. A byte-order mark and CRLF or CR line ends are taken; a block without a number, with a
// malformed or backwards time range, or without text is skipped (and named in `problems`).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct SubtitleBlock {
  int index = 0;
  double from = 0, to = 0;  // seconds; the block covers from <= t < to
  std::string text;         // its lines joined by "\n"
};

class SubRipParser {
 public:
  // Text longer than this is refused whole (a subtitle file is a few kilobytes).
  static constexpr size_t kMaxBytes = 1 << 20;

  SubRipParser() = default;
  explicit SubRipParser(std::string_view text) { Parse(text); }

  // Replaces the blocks with those of `text`; false when it was refused or held none.
  bool Parse(std::string_view text);
  const std::vector<SubtitleBlock>& blocks() const { return blocks_; }
  const std::vector<std::string>& problems() const { return problems_; }

  // The block covering `seconds`; an empty block (index 0, no text) between and after blocks.
  SubtitleBlock GetBlockAt(double seconds) const;

  // "HH:MM:SS,mmm" (a '.' also taken before the milliseconds) in seconds; false when malformed.
  static bool ParseTime(std::string_view text, double& seconds);

 private:
  std::vector<SubtitleBlock> blocks_;
  std::vector<std::string> problems_;
};
