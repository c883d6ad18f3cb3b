#pragma once
// A base-10 number for money: prices as the tables and the stores give them ("4.99" stays
// 4.99, never 4.9900000000000002). The value is mantissa x 10^-scale; the scale is kept as
// written ("4.990" prints with three places), and comparisons look at the value only.
// Results that do not fit (more than 18 digits) are rounded to fewer places, halves to even.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZarnothUtils {

class Decimal {
 public:
  static constexpr int32_t kMaxScale = 18;

  constexpr Decimal() = default;
  // Whole numbers convert implicitly: 29 is 29.
  constexpr Decimal(int32_t whole) : mantissa_(whole) {}  // NOLINT(google-explicit-constructor)
  static Decimal FromParts(int64_t mantissa, int32_t scale);
  // Invariant text: an optional "-" or "+", digits, optionally "." and digits (at most 18
  // digits in all); none for anything else.
  static std::optional<Decimal> Parse(std::string_view text);
  // The nearest decimal of 7 significant digits (a float's precision), trailing zeros dropped:
  // 1.5f is 1.5, 0.1f is 0.1.
  static Decimal FromFloat(float value);
  // The same with 15 significant digits.
  static Decimal FromDouble(double value);

  int64_t mantissa() const { return mantissa_; }
  int32_t scale() const { return scale_; }
  bool isZero() const { return mantissa_ == 0; }
  double ToDouble() const;
  // Invariant text with the kept places: "4.99", "-0.5", "7".
  std::string ToString() const;

  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  // To as many places as fit (at most 18, at most 18 digits), halves to even, trailing zeros
  // dropped: 1 / 4 is 0.25, 2 / 3 is 0.666666666666666667. Throws on a zero divisor.
  friend Decimal operator/(const Decimal& a, const Decimal& b);
  // The whole part, the fraction dropped towards zero: -2.7 gives -2.
  int64_t Truncate() const;
  Decimal operator-() const { return FromParts(-mantissa_, scale_); }
  Decimal& operator+=(const Decimal& other) { return *this = *this + other; }

  friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) { return Compare(a, b) <=> 0; }

 private:
  static int Compare(const Decimal& a, const Decimal& b);
  static Decimal FromWide(__int128 mantissa, int32_t scale);

  int64_t mantissa_ = 0;
  int32_t scale_ = 0;
};

}  // namespace ZarnothUtils
