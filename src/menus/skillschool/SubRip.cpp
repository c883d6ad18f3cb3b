/*
 * Turns subtitle text into timed blocks in one pass: the text is cut into lines, runs of non-blank
 * lines are gathered, and each run is checked as number, time range and text before it is stored.
 * A run that fails a check adds a line to the problem list and parsing goes on with the next.
 * Lookups by time then search the stored blocks.
 */
#include "menus/skillschool/SubRip.h"

#include <charconv>

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Demands exactly `count` digits, so signs, spaces and short fields fail; callers pass at most
// four, which keeps the sum within an int.
bool Digits(std::string_view s, int count, int& value) {
  if (int(s.size()) != count) return false;
  value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

bool SubRipParser::ParseTime(std::string_view text, double& seconds) {
  text = Trim(text);
  // HH:MM:SS,mmm; hours may have more than two digits.
  const size_t c1 = text.find(':');
  // One to four hour digits are taken.
  if (c1 == std::string_view::npos || c1 == 0 || c1 > 4) return false;
  int h = 0, m = 0, s = 0, ms = 0;
  if (!Digits(text.substr(0, c1), int(c1), h)) return false;
  std::string_view rest = text.substr(c1 + 1);
  // The part after the hours has a fixed width: "00:01:02,500" leaves "01:02,500", nine
  // characters, and gives 62.5 seconds.
  if (rest.size() != 9 || rest[2] != ':' || (rest[5] != ',' && rest[5] != '.')) return false;
  if (!Digits(rest.substr(0, 2), 2, m) || !Digits(rest.substr(3, 2), 2, s) || !Digits(rest.substr(6, 3), 3, ms))
    return false;
  if (m > 59 || s > 59) return false;
  seconds = h * 3600.0 + m * 60.0 + s + ms / 1000.0;
  return true;
}

bool SubRipParser::Parse(std::string_view text) {
  blocks_.clear();
  problems_.clear();
  if (text.size() > kMaxBytes) {
    problems_.push_back("the subtitles are larger than " + std::to_string(kMaxBytes) + " bytes");
    return false;
  }
  // Left in place, the mark would stick to the first block's number and get that block skipped.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Lines, whatever their ends.
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // The end of the text counts as a line end too, so a last line without a break is kept.
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      lines.push_back(text.substr(start, i - start));
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  size_t i = 0;
  while (i < lines.size()) {
    while (i < lines.size() && Trim(lines[i]).empty()) ++i;
    if (i >= lines.size()) break;
    const size_t first = i;
    std::vector<std::string_view> block;
    while (i < lines.size() && !Trim(lines[i]).empty()) block.push_back(lines[i++]);
    const std::string where = "the block at line " + std::to_string(first + 1);
    SubtitleBlock b;
    const std::string_view number = Trim(block[0]);
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), b.index);
    // Zero is refused because index 0 means "no block" in GetBlockAt's result.
    if (ec != std::errc() || end != number.data() + number.size() || b.index < 1) {
      problems_.push_back(where + " has no number");
      // `i` already stands past the whole run, so skipping here cannot loop on the same lines.
      continue;
    }
    if (block.size() < 2) {
      problems_.push_back(where + " has no time range");
      continue;
    }
    const std::string_view range = block[1];
    const size_t arrow = range.find("-->");
    if (arrow == std::string_view::npos || !ParseTime(range.substr(0, arrow), b.from)) {
      problems_.push_back(where + " has a malformed time range");
      continue;
    }
    // Position hints may follow the end time ("X1:..."): only its first word is the time.
    std::string_view after = Trim(range.substr(arrow + 3));
    after = after.substr(0, after.find(' '));
    if (!ParseTime(after, b.to)) {
      problems_.push_back(where + " has a malformed time range");
      continue;
    }
    if (b.to <= b.from) {
      problems_.push_back(where + " ends before it starts");
      continue;
    }
    if (block.size() < 3) {
      problems_.push_back(where + " has no text");
      continue;
    }
    for (size_t k = 2; k < block.size(); ++k) {
      if (k > 2) b.text += '\n';
      b.text += block[k];
    }
    blocks_.push_back(std::move(b));
  }
  return !blocks_.empty();
}

// Where ranges overlap, the block that comes first in the text wins.
SubtitleBlock SubRipParser::GetBlockAt(double seconds) const {
  for (const auto& b : blocks_)
    if (seconds >= b.from && seconds < b.to) return b;
  return {};
}
