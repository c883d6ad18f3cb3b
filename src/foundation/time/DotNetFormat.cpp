/*
 * Formats numbers and composite "{index,alignment:spec}" strings in the .NET style, with a point
 * for decimals and a comma for groups whatever the locale. Format splits the text into literals
 * and items and hands each item to FormatValue, which picks a plain, custom-pattern or letter
 * format. Apart from D, X and plain integers, numbers become a Decimal of digits and point
 * position, and Fixed rounds and lays those out. Rounding thus works on the shortest decimal text
 * and not on the binary value. Malformed formats throw FormatError, and no state is kept between
 * calls.
 */
#include "foundation/time/DotNetFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace ZarnothUtils {

namespace {

struct Decimal {
  bool negative = false;
  std::string digits;  // significant digits, no leading zeros (or "0")
  int pointPos = 1;    // number of digits before the decimal point (may be <= 0 or > size)
};

// Takes the shortest digits that read back as the same T, so a float has to arrive as a float to
// get its own short form. The value must be finite, because the parsing relies on an exponent
// being present.
template <class T>
Decimal ShortestDecimal(T value) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
  Decimal d;
  if (!s.empty() && s[0] == '-') {
    d.negative = true;
    s.remove_prefix(1);
  }
  const size_t e = s.find('e');
  std::string_view mant = s.substr(0, e);
  const int exp = std::atoi(std::string(s.substr(e + 1)).c_str());
  for (char c : mant)
    if (c != '.') d.digits.push_back(c);
  // Scientific form has one digit before the point: 250 is "2.5e+02", giving digits "25" and
  // pointPos 3.
  d.pointPos = 1 + exp;
  if (d.digits == "0") d.pointPos = 1;
  return d;
}

// Rounds half away from zero on the decimal digits. 2.675 with two decimals keeps 3 digits of
// "2675", sees the 5 and gives "2.68".
std::string Fixed(Decimal d, int decimals) {
  if (decimals < 0) decimals = 0;
  // Digits kept: everything up to pointPos + decimals.
  const int keep = d.pointPos + decimals;
  std::string digits = d.digits;
  int pointPos = d.pointPos;
  // The first dropped place lies before the first digit, so the value is under half a unit and
  // becomes zero: 0.04 with no decimals has keep -1.
  if (keep < 0) {
    digits = "0";
    pointPos = 1;
  } else if (keep < static_cast<int>(digits.size())) {
    const bool roundUp = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (roundUp) {
      int i = keep - 1;
      while (i >= 0 && digits[static_cast<size_t>(i)] == '9') {
        digits[static_cast<size_t>(i)] = '0';
        --i;
      }
      if (i >= 0) {
        ++digits[static_cast<size_t>(i)];
      } else {
        // The carry ran past the front, so the number gains a digit: 9.96 with one decimal turns
        // "99" into "100" and gives "10.0". With keep 0 this also rounds 0.5 up to 1.
        digits.insert(digits.begin(), '1');
        ++pointPos;
      }
    }
    // Nothing was kept and nothing rounded up, as for 0.4 with no decimals.
    if (digits.empty()) {
      digits = "0";
      pointPos = 1;
    }
  }
  // Lay the digits out around the point.
  std::string intPart, fracPart;
  // Positions past the stored digits are zeros: "12" with pointPos 4 is 1200.
  for (int i = 0; i < pointPos; ++i)
    intPart.push_back(i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : '0');
  if (intPart.empty()) intPart = "0";
  for (int i = 0; i < decimals; ++i) {
    // A negative index stands for a zero between the point and the first digit, as in 0.05.
    const int idx = pointPos + i;
    fracPart.push_back(idx >= 0 && idx < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(idx)] : '0');
  }
  // Strip leading zeros of the integer part.
  size_t nz = intPart.find_first_not_of('0');
  intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
  // A negative value that rounds to zero loses its sign: -0.001 with two decimals gives "0.00".
  const bool allZero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;
  std::string out = (d.negative && !allZero) ? "-" : "";
  out += intPart;
  if (decimals > 0) out += "." + fracPart;
  return out;
}

// Shortest text that keeps the value, including the sign of negative zero.
template <class T>
std::string InvariantText(T value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  Decimal d = ShortestDecimal(value);
  const int exp = d.pointPos - 1;
  std::string out = d.negative ? "-" : "";
  // Very large and very small values use exponent form: 1e15 gives "1E+15" and 0.00001 gives
  // "1E-05", while 0.0001 stays as it is.
  if (exp >= 15 || exp < -4) {
    out += d.digits[0];
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    out += exp < 0 ? "E-" : "E+";
    std::string e = std::to_string(std::abs(exp));
    if (e.size() < 2) e = "0" + e;
    return out + e;
  }
  // Just enough decimals for the digits there are, so Fixed has nothing to round.
  const int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.pointPos);
  // The sign is already in out; leaving it set would print it twice.
  d.negative = false;
  return out + Fixed(d, decimals);
}

// Puts a comma wherever the integer digits still to come are a multiple of three: "-1234567.89"
// becomes "-1,234,567.89". An empty text stays empty.
std::string GroupThousands(const std::string& fixed) {
  size_t start = fixed[0] == '-' ? 1 : 0;
  size_t dot = fixed.find('.');
  if (dot == std::string::npos) dot = fixed.size();
  std::string intPart = fixed.substr(start, dot - start), grouped;
  for (size_t i = 0; i < intPart.size(); ++i) {
    if (i > 0 && (intPart.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(intPart[i]);
  }
  return fixed.substr(0, start) + grouped + fixed.substr(dot);
}

// Reads precisions, widths and alignments. Testing the limit of 99 inside the loop also stops long
// digit strings before n can overflow.
int ParseCount(std::string_view s, int fallback) {
  if (s.empty()) return fallback;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') throw FormatError("Format specifier was invalid.");
    n = n * 10 + (c - '0');
    if (n > 99) throw FormatError("Format specifier was invalid.");
  }
  return n;
}

// One character outside this set sends the specifier to the letter formats.
bool IsCustomPattern(std::string_view spec) {
  if (spec.empty()) return false;
  for (char c : spec)
    if (c != '0' && c != '#' && c != '.' && c != ',') return false;
  return true;
}

// Integers keep all their digits because they never pass through double. Text must be handled
// before this call, since std::get throws for it.
Decimal ToDecimal(const FormatArg::Value& v) {
  if (auto* i = std::get_if<int64_t>(&v)) {
    Decimal d;
    d.negative = *i < 0;
    const uint64_t mag = d.negative ? 0 - static_cast<uint64_t>(*i) : static_cast<uint64_t>(*i);
    d.digits = std::to_string(mag);
    d.pointPos = static_cast<int>(d.digits.size());
    return d;
  }
  if (auto* f = std::get_if<FormatArg::SingleValue>(&v)) return ShortestDecimal(f->v);
  return ShortestDecimal(std::get<double>(v));
}

bool IsNonFinite(const FormatArg::Value& v) {
  if (auto* f = std::get_if<FormatArg::SingleValue>(&v)) return !std::isfinite(f->v);
  if (auto* d = std::get_if<double>(&v)) return !std::isfinite(*d);
  return false;
}

// Call only after IsNonFinite returned true; for an integer or text std::get would throw.
std::string NonFiniteText(const FormatArg::Value& v) {
  const double x = std::holds_alternative<double>(v) ? std::get<double>(v) : std::get<FormatArg::SingleValue>(v).v;
  if (std::isnan(x)) return "NaN";
  return x < 0 ? "-Infinity" : "Infinity";
}

}  // namespace

std::string DotNetFormat::FixedHalfAwayFromZero(double value, int decimals, bool singlePrecision) {
  if (!std::isfinite(value)) return InvariantText(value);
  if (value == 0) return Fixed(Decimal{false, "0", 1}, decimals);
  // Narrowing back to float recovers the short digits: 0.1f held in a double would otherwise give
  // 0.10000000149011612.
  return Fixed(singlePrecision ? ShortestDecimal(static_cast<float>(value)) : ShortestDecimal(value), decimals);
}

std::string DotNetFormat::Invariant(double value) { return InvariantText(value); }
std::string DotNetFormat::Invariant(float value) { return InvariantText(value); }

// The order of the tests matters: text ignores the specifier, and NaN or infinity returns its name
// before the specifier is examined, even for "D".
std::string DotNetFormat::FormatValue(const FormatArg& arg, std::string_view spec) {
  const FormatArg::Value& v = arg.value();
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (spec.empty()) {
    if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<FormatArg::SingleValue>(&v)) return InvariantText(f->v);
    return InvariantText(std::get<double>(v));
  }
  if (IsNonFinite(v)) return NonFiniteText(v);

  if (IsCustomPattern(spec)) {
    const size_t dot = spec.find('.');
    std::string_view frac = dot == std::string_view::npos ? std::string_view{} : spec.substr(dot + 1);
    std::string_view whole = spec.substr(0, dot);
    int minInt = 0;
    // Only zeros demand integer digits; '#' and ',' do not.
    for (char c : whole) minInt += c == '0';
    int minFrac = 0, maxFrac = 0;
    for (char c : frac) {
      // Required decimals reach up to the last '0', and allowed ones count both symbols: "0.0#"
      // gives 1 and 2.
      if (c == '0') minFrac = maxFrac + 1;
      if (c == '0' || c == '#') ++maxFrac;
    }
    Decimal d = ToDecimal(v);
    std::string out = Fixed(d, maxFrac);
    if (maxFrac > 0) {
      size_t point = out.find('.');
      // Fixed wrote maxFrac decimals; the optional trailing zeros go, down to minFrac. With
      // "0.00#", 1.5 goes from "1.500" to "1.50". With "0.##", 2 is left as "2." and then loses
      // its point.
      size_t keep = point + 1 + static_cast<size_t>(minFrac);
      while (out.size() > keep && out.back() == '0') out.pop_back();
      if (out.back() == '.') out.pop_back();
    }
    const bool neg = !out.empty() && out[0] == '-';
    std::string body = neg ? out.substr(1) : out;
    size_t intLen = body.find('.');
    if (intLen == std::string::npos) intLen = body.size();
    // Without a required integer digit the lone zero disappears: 0.5 with ".##" gives ".5", and 0
    // with "#" gives an empty text.
    if (minInt == 0 && body.compare(0, 2, "0.") == 0)
      body.erase(0, 1);
    else if (minInt == 0 && body == "0")
      body = "";
    while (static_cast<int>(intLen) < minInt) {
      body.insert(body.begin(), '0');
      ++intLen;
    }
    // Grouping follows the padding so that added zeros are grouped too: 12 with "0,000" gives
    // "0,012".
    if (whole.find(',') != std::string_view::npos) body = GroupThousands(body);
    return (neg ? "-" : "") + body;
  }

  const char kind = spec[0];
  std::string_view countText = spec.substr(1);
  switch (kind) {
    case 'D':
    case 'd': {
      auto* i = std::get_if<int64_t>(&v);
      if (!i) throw FormatError("Format specifier was invalid.");
      const int width = ParseCount(countText, 0);
      const bool neg = *i < 0;
      // The width counts digits without the sign, so -5 with "D3" gives "-005".
      std::string digits = std::to_string(neg ? 0 - static_cast<uint64_t>(*i) : static_cast<uint64_t>(*i));
      while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
      return (neg ? "-" : "") + digits;
    }
    case 'X':
    case 'x': {
      auto* i = std::get_if<int64_t>(&v);
      if (!i) throw FormatError("Format specifier was invalid.");
      const int width = ParseCount(countText, 0);
      // Values in the 32-bit range print as 32-bit two's complement: -1 with "x" gives 8 digits of
      // f and not 16.
      const uint64_t bits =
          (*i >= INT32_MIN && *i <= INT32_MAX) ? static_cast<uint32_t>(*i) : static_cast<uint64_t>(*i);
      char buf[32];
      auto res = std::to_chars(buf, buf + sizeof buf, bits, 16);
      std::string digits(buf, res.ptr);
      if (kind == 'X')
        for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), '0');
      return digits;
    }
    case 'F':
    case 'f':
    case 'N':
    case 'n': {
      // Without a count two decimals are used: 1234.5 with "N" gives "1,234.50".
      const int decimals = ParseCount(countText, 2);
      std::string fixed = Fixed(ToDecimal(v), decimals);
      return (kind == 'N' || kind == 'n') ? GroupThousands(fixed) : fixed;
    }
    default:
      throw FormatError("Format specifier was invalid.");
  }
}

std::string DotNetFormat::Format(std::string_view format, std::initializer_list<FormatArg> args) {
  return Format(format, args.begin(), args.size());
}

std::string DotNetFormat::Format(std::string_view format, const FormatArg* args, size_t count) {
  std::string out;
  out.reserve(format.size() + 16);
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    // A closing brace outside an item must be doubled; a single one is an error.
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out.push_back('}');
        i += 2;
        continue;
      }
      throw FormatError("Input string was not in a correct format.");
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    // The item ends at the first closing brace, so a specifier cannot contain one.
    const size_t close = format.find('}', i);
    if (close == std::string_view::npos) throw FormatError("Input string was not in a correct format.");
    std::string_view item = format.substr(i + 1, close - i - 1);
    std::string_view spec;
    // The colon is split off before the comma is looked for, so the comma in "{0:#,0}" belongs to
    // the pattern and not to an alignment.
    if (size_t colon = item.find(':'); colon != std::string_view::npos) {
      spec = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    int alignment = 0;
    if (size_t comma = item.find(','); comma != std::string_view::npos) {
      std::string_view a = item.substr(comma + 1);
      const bool left = !a.empty() && a[0] == '-';
      // A minus means left-aligned: "{0,-5}" pads on the right.
      alignment = ParseCount(left ? a.substr(1) : a, 0) * (left ? -1 : 1);
      item = item.substr(0, comma);
    }
    if (item.empty()) throw FormatError("Input string was not in a correct format.");
    size_t index = 0;
    for (char d : item) {
      if (d < '0' || d > '9') throw FormatError("Input string was not in a correct format.");
      index = index * 10 + static_cast<size_t>(d - '0');
      // Checked for each digit, so a long index cannot overflow.
      if (index > 1000000) throw FormatError("Input string was not in a correct format.");
    }
    if (index >= count)
      throw FormatError(
          "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
    // The result is appended without being scanned again, so braces inside an argument stay
    // literal.
    std::string text = FormatValue(args[index], spec);
    const size_t width = static_cast<size_t>(std::abs(alignment));
    // The alignment is a minimum width in bytes; longer text is not cut. 42 with "{0,5}" gets
    // three spaces in front.
    if (text.size() < width) {
      if (alignment > 0)
        text.insert(0, width - text.size(), ' ');
      else
        text.append(width - text.size(), ' ');
    }
    out += text;
    i = close + 1;
  }
  return out;
}

}  // namespace ZarnothUtils
