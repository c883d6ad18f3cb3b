#include "foundation/scene/PrimitiveExt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

[[noreturn]] void Overflow(const char* type) {
  throw OverflowException(std::string("Value was either too large or too small for ") + type + ".");
}

template <class F>
int CountDecimalsOf(F value) {
  if (!std::isfinite(value) || value == 0) return 0;
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string text(buf, result.ptr);
  // "-d.dddde+XX": the significant digits and the decimal exponent.
  const std::size_t e = text.find('e');
  int digits = 0;
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] >= '0' && text[i] <= '9') ++digits;
  const int exponent = std::stoi(text.substr(e + 1));
  if (exponent < -5 || exponent >= 29) {
    // "d.dddE-XX": the mantissa's decimals, then "E", the sign and at least two digits.
    if (digits == 1) return 0;
    const int expDigits = std::max(2, static_cast<int>(std::to_string(std::abs(exponent)).size()));
    return (digits - 1) + 2 + expDigits;
  }
  return std::max(0, digits - 1 - exponent);
}

}  // namespace

int PrimitiveExt::ToInt(std::int64_t value) {
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) Overflow("an Int32");
  return static_cast<int>(value);
}

int PrimitiveExt::ToInt(double value) {
  const double rounded = std::nearbyint(value);  // the default rounding: halves to even
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) Overflow("an Int32");
  return static_cast<int>(rounded);
}

std::int64_t PrimitiveExt::ToLong(double value) {
  const double rounded = std::nearbyint(value);
  if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0)) Overflow("an Int64");
  return static_cast<std::int64_t>(rounded);
}

bool PrimitiveExt::IsAny(int value, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}
bool PrimitiveExt::IsAny(int value, const std::vector<int>& values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}
bool PrimitiveExt::IsAny(std::int64_t value, std::initializer_list<std::int64_t> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}
bool PrimitiveExt::IsAny(std::int64_t value, const std::vector<std::int64_t>& values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

int PrimitiveExt::CountDecimals(float value) { return CountDecimalsOf(value); }
int PrimitiveExt::CountDecimals(double value) { return CountDecimalsOf(value); }

std::string PrimitiveExt::TrimStart(std::string target, std::string_view trimString) {
  if (trimString.empty()) return target;
  std::size_t start = 0;
  while (target.compare(start, trimString.size(), trimString) == 0 && target.size() - start >= trimString.size())
    start += trimString.size();
  return target.substr(start);
}

std::string PrimitiveExt::TrimEnd(std::string target, std::string_view trimString) {
  if (trimString.empty()) return target;
  while (target.size() >= trimString.size() &&
         target.compare(target.size() - trimString.size(), trimString.size(), trimString) == 0)
    target.resize(target.size() - trimString.size());
  return target;
}

std::string PrimitiveExt::ShortTypeName(const std::string& fullName) {
  // The last name outside template arguments.
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < fullName.size(); ++i) {
    const char c = fullName[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (c == '.' && depth == 0) start = i + 1;
  }
  return fullName.substr(start);
}
