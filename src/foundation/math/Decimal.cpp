/*
 * Does exact base-10 arithmetic on an integer mantissa and a count of decimal places. Operations
 * widen to 128 bits, compute there, and pass the result to FromWide, which rounds it back to 18
 * digits or throws when the whole part is too large. Text and floating-point input reach the same
 * gate through FromParts, so the stored scale stays within 0 to kMaxScale.
 */
#include "foundation/math/Decimal.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace ZarnothUtils {

namespace {

// Lies well inside int64_t, so a stored mantissa can be negated without overflow.
constexpr int64_t kMaxMantissa = 999'999'999'999'999'999;  // 18 digits

__int128 Pow10(int32_t n) {
  __int128 p = 1;
  for (int32_t i = 0; i < n; ++i) p *= 10;
  return p;
}

__int128 Abs(__int128 v) { return v < 0 ? -v : v; }

// v / 10^n rounded to the nearest integer, halves to even.
__int128 DivRoundEven(__int128 v, int32_t n) {
  if (n <= 0) return v;
  const __int128 d = Pow10(n);
  __int128 q = v / d;
  const __int128 r = v % d;
  // The remainder is compared with half the divisor without leaving integers. Dividing by 10, 25
  // leaves a tie on the even 2 and stays 2, while 35 ties on 3 and becomes 4; -35 becomes -4, as
  // the step goes away from zero.
  const __int128 twice = Abs(r) * 2;
  if (twice > d || (twice == d && (q % 2) != 0)) q += v < 0 ? -1 : 1;
  return q;
}

// Both values at the larger of their scales.
void Align(__int128& am, int32_t as, __int128& bm, int32_t bs, int32_t& scale) {
  // 1.5 and 0.25 become 150 and 25 at scale 2. An 18-digit mantissa grows by at most 18 more
  // digits, which 128 bits hold.
  scale = as > bs ? as : bs;
  am *= Pow10(scale - as);
  bm *= Pow10(scale - bs);
}

}  // namespace

// A negative scale means trailing zeros: mantissa 5 with scale -2 is stored as 500 with scale 0.
Decimal Decimal::FromParts(int64_t mantissa, int32_t scale) {
  if (scale < 0) {
    if (mantissa != 0 && scale < -18)
      throw std::overflow_error("Value was either too large or too small for a Decimal.");
    return FromWide(static_cast<__int128>(mantissa) * Pow10(-scale), 0);
  }
  return FromWide(mantissa, scale);
}

Decimal Decimal::FromWide(__int128 mantissa, int32_t scale) {
  // Drop places until the value fits: first the scale beyond the limit, then digits beyond 18.
  if (scale > kMaxScale) {
    mantissa = DivRoundEven(mantissa, scale - kMaxScale);
    scale = kMaxScale;
  }
  // 1234567890123456789 at scale 2 has 19 digits, so it becomes 123456789012345679 at scale 1.
  while (Abs(mantissa) > kMaxMantissa && scale > 0) {
    mantissa = DivRoundEven(mantissa, 1);
    --scale;
  }
  if (Abs(mantissa) > kMaxMantissa) throw std::overflow_error("Value was either too large or too small for a Decimal.");
  Decimal d;
  d.mantissa_ = static_cast<int64_t>(mantissa);
  d.scale_ = scale;
  return d;
}

// "-4.990" gives mantissa -4990 and scale 3. ".5" and "5." are accepted, a lone sign or point is
// not, and leading zeros count towards the 18 digits.
std::optional<Decimal> Decimal::Parse(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t mantissa = 0;
  int32_t digits = 0, scale = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    if (++digits > 18) return std::nullopt;
    mantissa = mantissa * 10 + (c - '0');
    if (point) ++scale;
  }
  if (digits == 0) return std::nullopt;
  return FromParts(negative ? -mantissa : mantissa, scale);
}

namespace {

Decimal FromSignificant(double value, int significant) {
  if (!std::isfinite(value)) throw std::overflow_error("Value was either too large or too small for a Decimal.");
  if (value == 0) return Decimal();
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, value);
  // "d.ddddde[+-]xx": digits and exponent.
  const std::string text = buffer;
  const size_t e = text.find('e');
  const int exponent = std::stoi(text.substr(e + 1));
  std::string digits;
  bool negative = false;
  // Taking only the digits skips the decimal separator, whichever character the C locale prints.
  for (size_t i = 0; i < e; ++i) {
    if (text[i] == '-') negative = true;
    if (text[i] >= '0' && text[i] <= '9') digits += text[i];
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // value = 0.digits... x 10^(exponent+1)  =>  mantissa digits, scale = len - 1 - exponent.
  int64_t mantissa = std::stoll(digits);
  // 1.5 leaves digits "15" and exponent 0, so the scale is 1. 1200 leaves "12" and exponent 3, so
  // the scale is -2 and FromParts restores the zeros.
  const int32_t scale = static_cast<int32_t>(digits.size()) - 1 - exponent;
  return Decimal::FromParts(negative ? -mantissa : mantissa, scale);
}

}  // namespace

Decimal Decimal::FromFloat(float value) { return FromSignificant(value, 7); }
Decimal Decimal::FromDouble(double value) { return FromSignificant(value, 15); }

double Decimal::ToDouble() const {
  // Through the text so that 4.99 gives the double nearest 4.99.
  return std::stod(ToString());
}

std::string Decimal::ToString() const {
  const bool negative = mantissa_ < 0;
  const std::string digits = std::to_string(negative ? -mantissa_ : mantissa_);
  const size_t places = static_cast<size_t>(scale_);
  std::string text = negative ? "-" : "";
  if (places == 0) return text + digits;
  // Pads values below one: mantissa 5 at scale 3 prints as "0.005".
  if (digits.size() <= places) {
    text += "0.";
    text.append(places - digits.size(), '0');
    return text + digits;
  }
  return text + digits.substr(0, digits.size() - places) + "." + digits.substr(digits.size() - places);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
  __int128 am = a.mantissa_, bm = b.mantissa_;
  int32_t scale = 0;
  Align(am, a.scale_, bm, b.scale_, scale);
  return Decimal::FromWide(am + bm, scale);
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& a, const Decimal& b) {
  // The scales add up: 4.99 * 0.5 is 499 * 5 = 2495 at scale 3, or 2.495.
  return Decimal::FromWide(static_cast<__int128>(a.mantissa_) * b.mantissa_, a.scale_ + b.scale_);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
  if (b.mantissa_ == 0) throw std::domain_error("Attempted to divide by zero.");
  const bool negative = (a.mantissa_ < 0) != (b.mantissa_ < 0);
  const __int128 d = Abs(b.mantissa_);
  __int128 r = Abs(a.mantissa_);
  __int128 q = r / d;
  r %= d;
  // a / b = (am / bm) x 10^(bs - as): each digit past the point adds one to the scale.
  int32_t scale = a.scale_ - b.scale_;
  // Long division, one digit per turn. For 1 / 4, q goes 0, 2, 25 while scale goes 0, 1, 2.
  // Stopping at 10^17 keeps q within 18 digits.
  while (r != 0 && scale < Decimal::kMaxScale && q < Pow10(17)) {
    r *= 10;
    q = q * 10 + r / d;
    r %= d;
    ++scale;
  }
  if (r != 0 && (r * 2 > d || (r * 2 == d && q % 2 != 0))) ++q;
  // 10.00 / 2 arrives as 500 at scale 2 and leaves as 5 at scale 0.
  while (scale > 0 && q != 0 && q % 10 == 0) {
    q /= 10;
    --scale;
  }
  // Happens when the divisor has more places: 5 / 0.05 gives q = 1 at scale -2, which becomes 100.
  if (scale < 0) {
    q *= Pow10(-scale);
    scale = 0;
  }
  return Decimal::FromWide(negative ? -q : q, scale);
}

int64_t Decimal::Truncate() const { return static_cast<int64_t>(mantissa_ / Pow10(scale_)); }

int Decimal::Compare(const Decimal& a, const Decimal& b) {
  __int128 am = a.mantissa_, bm = b.mantissa_;
  int32_t scale = 0;
  // Aligning copies makes 4.990 and 4.99 compare equal although they print differently.
  Align(am, a.scale_, bm, b.scale_, scale);
  return am < bm ? -1 : (am > bm ? 1 : 0);
}

}  // namespace ZarnothUtils
