/*
 * Turns the text of one table cell into a number, text, colour, duration, flag or range. Small
 * scanners find digits next to a unit or mark, and the public functions add the defaults and leave
 * number parsing to StringExt. No state is kept between calls. Percentages, durations and flags go
 * through Present, which throws for a missing cell, whereas the other readers treat a missing cell
 * like an empty one.
 */
#include "foundation/csv/CSVCells.h"

#include <cctype>
#include <string_view>

#include "foundation/util/Errors.h"
#include "foundation/util/StringExt.h"

namespace ZarnothUtils::CSVCells {

namespace {

// Cell texts can be arbitrarily long: these scans look at each character a bounded number of
// times and never recurse (std::regex recurses per character and overflows the stack).
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

size_t SkipBlanks(std::string_view text, size_t i) {
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

// Whether the text contains digits, blanks, '-', blanks and a digit ("\d+\s*-\s*\d+").
bool ContainsRange(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    while (i < text.size() && IsDigit(text[i])) ++i;
    size_t j = SkipBlanks(text, i);
    if (j < text.size() && text[j] == '-') {
      j = SkipBlanks(text, j + 1);
      if (j < text.size() && IsDigit(text[j])) return true;
    }
    // Goes on from where the attempt stopped. No match is lost, because a match starts with a
    // digit and only blanks and one dash were passed. "5 - x 3-4" fails at the x, resumes there
    // and finds 3-4.
    i = j > i ? j : i;
  }
  return false;
}

// The digits of the first run of digits followed by optional blanks and `unit`
// ("(\d+)\s*h"); blanks are allowed only when `blanks` is set ("(\d+):" has none).
std::optional<std::string_view> NumberBefore(std::string_view text, char unit, bool blanks) {
  size_t i = 0;
  while (i < text.size()) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    const size_t j = blanks ? SkipBlanks(text, i) : i;
    // A run of digits followed by something else is passed over, so "1d 2h" read for 'h' gives 2.
    if (j < text.size() && text[j] == unit) return text.substr(start, i - start);
    i = j > i ? j : i;
  }
  return std::nullopt;
}

// The digits right after the first `mark` that is followed by a digit (":(\d+)").
std::optional<std::string_view> NumberAfter(std::string_view text, char mark) {
  for (size_t i = text.find(mark); i != std::string_view::npos; i = text.find(mark, i + 1)) {
    size_t j = i + 1;
    while (j < text.size() && IsDigit(text[j])) ++j;
    // A mark without a digit right after it is skipped: in "a::30" the first colon fails and the
    // second gives 30.
    if (j > i + 1) return text.substr(i + 1, j - i - 1);
  }
  return std::nullopt;
}

std::string TrimPercent(const std::string& cell) {
  size_t a = cell.find_first_not_of('%');
  // A cell of nothing but '%' signs becomes empty, which the callers answer with their default.
  if (a == std::string::npos) return std::string();
  // Cannot fail, since the search above found a character that is not '%'. Signs between other
  // characters stay in the text.
  size_t b = cell.find_last_not_of('%');
  return cell.substr(a, b - a + 1);
}

const std::string& Present(const CSVCell& c) {
  if (!c) throw FormatError("The cell is missing.");
  return *c;
}

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of non-ASCII text can have where char is signed.
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

}  // namespace

int32_t Int(const CSVCell& c, int32_t d) { return IsEmpty(c) ? d : StringExt::ToInt(*c); }
float Float(const CSVCell& c, float d) { return IsEmpty(c) ? d : StringExt::ToFloat(*c); }
double Double(const CSVCell& c, double d) { return IsEmpty(c) ? d : StringExt::ToDouble(*c); }
std::string Text(const CSVCell& c, const std::string& d) { return IsEmpty(c) ? d : *c; }

std::optional<engine::Color> Color(const CSVCell& c, std::optional<engine::Color> d) {
  if (IsEmpty(c)) return d;
  std::string hex = *c;
  // Restores leading zeros: "ff00" becomes "00ff00", which is green. Seven characters, or more
  // than eight, give the default.
  if (hex.size() < 6) hex = std::string(6 - hex.size(), '0') + hex;
  if (hex.size() != 6 && hex.size() != 8) return d;
  // Alpha starts at 255 and is replaced only when a fourth pair of digits is present.
  uint8_t v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < hex.size(); i += 2) {
    auto nibble = [](char ch) -> int {
      if (ch >= '0' && ch <= '9') return ch - '0';
      if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
      if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
      return -1;
    };
    int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return d;
    v[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return engine::Color(v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
}

std::string LocalizationKey(const CSVCell& c, const std::string& d, CSVTab tab) {
  std::string result = IsEmpty(c) ? d : *c;
  // Compares the texts, so a cell that spells out the default also goes without the prefix.
  if (result == d) return result;
  switch (tab) {
    case CSVTab::StoreOffers:
      return "StoreOffers/" + result;
    case CSVTab::DailyGoals:
      return "DailyGoals/" + result;
    case CSVTab::CSV:
      return "CSV/" + result;
  }
  return result;
}

int32_t PercentageInt(const CSVCell& c, int32_t d) {
  std::string t = TrimPercent(Present(c));
  return t.empty() ? d : StringExt::ToInt(t);
}

double PercentageDouble(const CSVCell& c, double d) {
  std::string t = TrimPercent(Present(c));
  return t.empty() ? d : StringExt::ToDouble(t);
}

TimeSpan Duration(const CSVCell& c) {
  const std::string cell = Lower(Present(c));
  auto number = [](std::optional<std::string_view> digits) -> int64_t {
    return digits ? StringExt::ToLong(std::string(*digits)) : 0;
  };
  int64_t hours = number(NumberBefore(cell, 'h', true));
  int64_t minutes = number(NumberBefore(cell, 'm', true));
  // The colon form is tried only when the unit form gave nothing. "1h 30m" is settled above, while
  // "2:45" arrives here with two zeros and is read as 2 hours and 45 minutes. "0h 0m" arrives too,
  // finds no colon and stays zero.
  if (hours == 0 && minutes == 0) {
    hours = number(NumberBefore(cell, ':', false));
    minutes = number(NumberAfter(cell, ':'));
  }
  // Half the range is left free so that the sum below cannot overflow: hours take at most one
  // half, and minutes, with fewer ticks each, stay within the other. The digits carry no sign, so
  // no lower bound is needed.
  constexpr int64_t kMaxHours = INT64_MAX / TimeSpan::TicksPerHour / 2;
  if (hours > kMaxHours || minutes > kMaxHours)
    throw OutOfRangeError("TimeSpan overflowed because the duration is too long.");
  return TimeSpan(hours * TimeSpan::TicksPerHour + minutes * TimeSpan::TicksPerMinute);
}

bool Bool(const CSVCell& c, bool valueOnEmpty) {
  const std::string cell = Lower(Present(c));
  if (cell == "true" || cell == "yes" || cell == "y") return true;
  // Text that is not recognised is false without an error, "1" included; valueOnEmpty counts just
  // for an empty cell.
  return cell.empty() ? valueOnEmpty : false;
}

bool IsRange(const CSVCell& c) { return c && ContainsRange(*c); }

std::pair<int32_t, int32_t> RangeInt(const CSVCell& c) {
  if (IsEmpty(c)) return {0, 0};
  size_t dash = c->find('-');
  if (dash == std::string::npos) throw OutOfRangeError("Index was outside the bounds of the array.");
  size_t second = c->find('-', dash + 1);
  std::string a = c->substr(0, dash);
  // A second dash ends the second number, so "3-7-9" gives 3 and 7.
  std::string b = c->substr(dash + 1, second == std::string::npos ? std::string::npos : second - dash - 1);
  return {StringExt::ToInt(a), StringExt::ToInt(b)};
}

}  // namespace ZarnothUtils::CSVCells
