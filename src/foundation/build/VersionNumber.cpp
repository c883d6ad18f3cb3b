/*
 * Parses "a.b.c" texts into three 32-bit parts, and checks, prints and hashes them. The text
 * constructor and the short TryParse both end in the three-part TryParse, which zeroes its outputs
 * first and fills them only after all three parts have parsed. Users of the constructor therefore
 * see a bad text as 0.0.0, which IsValid rejects.
 */
#include "foundation/build/VersionNumber.h"

#include <charconv>
#include <limits>

#include "foundation/build/BuildInfo.h"

namespace ZarnothUtils {

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A whole number as the invariant culture reads one: blanks around it, an optional sign.
bool ParseInt(std::string_view text, int32_t& out) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars takes a minus sign itself, so without this check "--5" would pass as 5.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  // 64 bits can hold 2147483648, the digits of the lowest int32_t before its sign is applied.
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first non-digit, so "12a" leaves a rest and fails.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (negative) value = -value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(value);
  return true;
}

}  // namespace

VersionNumber::VersionNumber(std::string_view text) { TryParse(text, *this); }

VersionNumber VersionNumber::current() {
  return {BuildInfo::majorGameVersion, BuildInfo::minorGameVersion, BuildInfo::maintenanceGameVersion};
}

bool VersionNumber::TryParse(std::string_view text, int32_t& majorOut, int32_t& minorOut, int32_t& maintenanceOut) {
  majorOut = minorOut = maintenanceOut = 0;
  int32_t parts[3] = {};
  const size_t first = text.find('.');
  if (first == std::string_view::npos || !ParseInt(text.substr(0, first), parts[0])) return false;
  const size_t second = text.find('.', first + 1);
  if (second == std::string_view::npos || !ParseInt(text.substr(first + 1, second - first - 1), parts[1])) return false;
  const size_t third = text.find('.', second + 1);
  // For "1.4.12.2149" the dots are at 1, 3 and 6, so this takes 2 characters from index 4: "12".
  const std::string_view rest =
      third == std::string_view::npos ? text.substr(second + 1) : text.substr(second + 1, third - second - 1);
  if (!ParseInt(rest, parts[2])) return false;
  majorOut = parts[0];
  minorOut = parts[1];
  maintenanceOut = parts[2];
  return true;
}

bool VersionNumber::TryParse(std::string_view text, VersionNumber& out) {
  return TryParse(text, out.major, out.minor, out.maintenance);
}

bool VersionNumber::IsValid() const {
  if (major < 0 || minor < 0 || maintenance < 0) return false;
  if (major == 0 && minor == 0 && maintenance == 0) return false;
  return !IsDebugVersion();
}

std::string VersionNumber::ToString() const {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(maintenance);
}

int32_t VersionNumber::GetHashCode() const {
  // Unsigned arithmetic wraps on large parts, where signed overflow would be undefined. 1.4.12
  // gives 1000000 ^ 4000 ^ 12 = 1002988.
  const uint32_t h = (static_cast<uint32_t>(major) * 1'000'000u) ^ (static_cast<uint32_t>(minor) * 1'000u) ^
                     static_cast<uint32_t>(maintenance);
  return static_cast<int32_t>(h);
}

}  // namespace ZarnothUtils
