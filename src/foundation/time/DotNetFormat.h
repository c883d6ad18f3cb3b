#pragma once
// Composite format texts in the form the game's data and callers use: "{0}:{1:D2}.{2:D3}",
// "{0}{1:F3}", "#{0:x2}", "{0:0.##}". Supported items: {index[,alignment][:spec]} with the specs
// D<n>, F<n>, N<n>, X<n>/x<n>, custom "0.##" patterns, and none; "{{" and "}}" are literal braces.
// Numbers print in the invariant culture; fixed decimals round half away from zero on the
// shortest text of the value.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "foundation/util/Errors.h"  // FormatError

namespace ZarnothUtils {

class FormatArg {
 public:
  FormatArg(int v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(long v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(long long v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(unsigned v) : value_(static_cast<int64_t>(v)) {}
  FormatArg(double v) : value_(v) {}
  FormatArg(float v) : value_(SingleValue{v}) {}
  FormatArg(const char* v) : value_(std::string(v)) {}
  FormatArg(std::string v) : value_(std::move(v)) {}
  FormatArg(std::string_view v) : value_(std::string(v)) {}

  struct SingleValue {
    float v;
  };
  using Value = std::variant<int64_t, double, SingleValue, std::string>;
  const Value& value() const { return value_; }

 private:
  Value value_;
};

class DotNetFormat {
 public:
  // Throws FormatError for a malformed format text or an index without an argument.
  static std::string Format(std::string_view format, std::initializer_list<FormatArg> args);
  static std::string Format(std::string_view format, const FormatArg* args, size_t count);

  // One value with one spec ("D2", "F3", "x2", "0.##", or empty).
  static std::string FormatValue(const FormatArg& arg, std::string_view spec);

  // Fixed decimals, halves away from zero, on the shortest round-trip text of the value.
  static std::string FixedHalfAwayFromZero(double value, int decimals, bool singlePrecision);
  // Shortest round-trip text of a number in the invariant culture ("0.1", "2.5", "1E+20").
  static std::string Invariant(double value);
  static std::string Invariant(float value);
};

}  // namespace ZarnothUtils
