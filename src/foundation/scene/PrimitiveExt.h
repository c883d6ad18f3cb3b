#pragma once
// Conversions and checks on numbers and texts.
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Log.h"
#include "foundation/promise/Value.h"
#include "foundation/singleton/TypeNames.h"

// A number outside the range of the integer type it is converted to.
class OverflowException : public std::overflow_error {
 public:
  using std::overflow_error::overflow_error;
};

class PrimitiveExt {
 public:
  static int ToInt(bool value) { return value ? 1 : 0; }
  static std::int64_t ToLong(bool value) { return value ? 1 : 0; }
  static float ToFloat(bool value) { return value ? 1.0f : 0.0f; }
  static double ToDouble(bool value) { return value ? 1.0 : 0.0; }

  // Not zero; not-a-number counts as true.
  static bool ToBool(int value) { return value != 0; }
  static bool ToBool(std::int64_t value) { return value != 0; }
  static bool ToBool(float value) { return value != 0.0f; }
  static bool ToBool(double value) { return value != 0.0; }

  static std::int64_t ToLong(int value) { return value; }
  static float ToFloat(int value) { return static_cast<float>(value); }
  static double ToDouble(int value) { return value; }
  static int ToInt(std::int64_t value);
  static float ToFloat(std::int64_t value) { return static_cast<float>(value); }
  static double ToDouble(std::int64_t value) { return static_cast<double>(value); }
  static double ToDouble(float value) { return value; }
  static float ToFloat(double value) { return static_cast<float>(value); }

  // Nearest integer, halves to even; out of range (or not a number) raises OverflowException.
  static int ToInt(float value) { return ToInt(static_cast<double>(value)); }
  static int ToInt(double value);
  static std::int64_t ToLong(float value) { return ToLong(static_cast<double>(value)); }
  static std::int64_t ToLong(double value);

  static bool IsAny(int value, std::initializer_list<int> values);
  static bool IsAny(int value, const std::vector<int>& values);
  static bool IsAny(std::int64_t value, std::initializer_list<std::int64_t> values);
  static bool IsAny(std::int64_t value, const std::vector<std::int64_t>& values);

  // min <= value <= max.
  template <class N>
  static bool IsWithin(N value, N min, N max) {
    return min <= value && value <= max;
  }

  // Digits after the first "." of the number's general text form (shortest text that reads
  // back as the same number; scientific below 1E-05 and from 1E+29 on); 0 without a ".".
  static int CountDecimals(float value);
  static int CountDecimals(double value);

  // Removes trimString from the start (end) while the text starts (ends) with it; an empty
  // trimString changes nothing.
  static std::string TrimStart(std::string target, std::string_view trimString);
  static std::string TrimEnd(std::string target, std::string_view trimString);

  // Information line prefix + ": " + the value's text form; the prefix defaults to T's short
  // type name.
  template <class T>
  static void Log(const T& self, std::string_view prefix = {}) {
    std::string text;
    if constexpr (Tessolt::detail::IsReferenceLike<T>::value) {
      if (self) text = Tessolt::ValueText(Tessolt::ToValue(self));
    } else {
      text = Tessolt::ValueText(Tessolt::ToValue(self));
    }
    const std::string head = prefix.empty() ? ShortTypeName(ZarnothUtils::FullTypeName<T>()) : std::string(prefix);
    engine::Log::Info(head + ": " + text);
  }

 private:
  static std::string ShortTypeName(const std::string& fullName);
};
