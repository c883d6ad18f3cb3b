#include "foundation/util/StringExt.h"

#include <charconv>
#include <cmath>

#include "foundation/util/Errors.h"

namespace ZarnothUtils {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view t) {
  while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
  return t;
}

template <class I>
bool ParseInteger(std::string_view text, I& out) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

template <class F>
bool ParseFloating(std::string_view text, F& out) {
  text = Trim(text);
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != ',') clean += c;
  std::string_view v = clean;
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  if (v.empty()) return false;
  auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  if (ec != std::errc() || ptr != v.data() + v.size()) return false;
  return std::isfinite(out) || v.find_first_of("iInN") != std::string_view::npos;
}

[[noreturn]] void Malformed(std::string_view text) {
  throw FormatError("Input string was not in a correct format: \"" + std::string(text) + "\"");
}

}  // namespace

int32_t StringExt::ToInt(std::string_view text) {
  int32_t v;
  if (!ParseInteger(text, v)) Malformed(text);
  return v;
}
int64_t StringExt::ToLong(std::string_view text) {
  int64_t v;
  if (!ParseInteger(text, v)) Malformed(text);
  return v;
}
float StringExt::ToFloat(std::string_view text) {
  float v;
  if (!ParseFloating(text, v)) Malformed(text);
  return v;
}
double StringExt::ToDouble(std::string_view text) {
  double v;
  if (!ParseFloating(text, v)) Malformed(text);
  return v;
}
int32_t StringExt::ToInt(std::string_view text, int32_t d) {
  int32_t v;
  return ParseInteger(text, v) ? v : d;
}
int64_t StringExt::ToLong(std::string_view text, int64_t d) {
  int64_t v;
  return ParseInteger(text, v) ? v : d;
}
float StringExt::ToFloat(std::string_view text, float d) {
  float v;
  return ParseFloating(text, v) ? v : d;
}
double StringExt::ToDouble(std::string_view text, double d) {
  double v;
  return ParseFloating(text, v) ? v : d;
}

std::vector<uint8_t> StringExt::ToBytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string StringExt::MaxLength(std::string_view text, int32_t length) {
  if (length < 0) length = 0;
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts) {
      if (chars == static_cast<size_t>(length)) return std::string(text.substr(0, i));
      ++chars;
    }
  }
  return std::string(text);
}

int32_t StringUtil::IndexOf(const std::string& sb, char ch, int32_t index) {
  if (index < 0) index = 0;
  size_t p = sb.find(ch, static_cast<size_t>(index));
  return p == std::string::npos ? -1 : static_cast<int32_t>(p);
}

std::string StringUtil::StripRichTextTags(std::string_view text) {
  if (text.empty() || text.find('<') == std::string_view::npos) return std::string(text);
  std::string copy(text);
  size_t p = 0;
  while (true) {
    size_t open = copy.find('<', p);
    if (open == std::string::npos) break;
    size_t close = copy.find('>', open + 1);
    if (close == std::string::npos) break;
    copy.erase(open, close - open + 1);
    p = open;
  }
  return copy;
}

std::string NumberUtil::FormatNumber(int64_t number) {
  uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  std::string digits = std::to_string(magnitude);
  std::string out;
  int lead = static_cast<int>(digits.size() % 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (static_cast<int>(i) - lead) % 3 == 0) out += ',';
    out += digits[i];
  }
  return number < 0 ? "-" + out : out;
}

}  // namespace ZarnothUtils
