// Composite format texts, and fixed decimals rounded half away from zero on the shortest digits.
#include <gtest/gtest.h>

#include "foundation/time/DotNetFormat.h"
#include "foundation/util/Errors.h"  // both headers in one file: one FormatError

using ZarnothUtils::DotNetFormat;
using ZarnothUtils::FormatError;

TEST(DotNetFormatText, Items) {
  struct Case {
    const char* format;
    std::string want;
  };
  const Case cases[] = {
      {"{0}:{1:D2}.{2:D3}", "1:05.007"}, {"{0}{1:F3}", "15.000"},    {"{{{0}}}", "{1}"},
      {"[{0,4}|{0,-4}]", "[   1|1   ]"}, {"{3:x2}{3:X4}", "ff00FF"}, {"{4:0.##}|{4:0.0000}|{5:0.##}", "2.5|2.5000|0"},
      {"{6:N2}", "1,234,567.89"},        {"{2}|{7}", "7|-7"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DotNetFormat::Format(c.format, {1, 5, 7, 255, 2.5, -0.001, 1234567.891, -7}), c.want) << c.format;
  for (const char* bad : {"{", "}", "{9}", "{0:Q}", "{x}", "{1:D}{0"})
    EXPECT_THROW(DotNetFormat::Format(bad, {1, 2}), FormatError) << bad;
  EXPECT_THROW(DotNetFormat::Format("{0:D2}", {1.5}), FormatError);  // D is for integers only
}

TEST(DotNetFormatText, FixedDecimalsRoundHalfAwayFromZeroOnTheShortestDigits) {
  struct Case {
    double v;
    int decimals;
    bool single;
    const char* want;
  };
  for (const Case& c : {Case{0.125, 2, true, "0.13"}, Case{-0.125, 2, true, "-0.13"}, Case{1.005, 2, false, "1.01"},
                        Case{2.5, 0, false, "3"}, Case{0.0049, 3, true, "0.005"}, Case{9.9996, 3, false, "10.000"},
                        Case{0.0000123, 5, true, "0.00001"}, Case{-0.0001, 2, false, "0.00"},
                        Case{123456789.0, 1, false, "123456789.0"}, Case{1e-10, 3, false, "0.000"}})
    EXPECT_EQ(DotNetFormat::FixedHalfAwayFromZero(c.v, c.decimals, c.single), c.want) << c.v;
  EXPECT_EQ(DotNetFormat::Invariant(0.1f), "0.1");
  EXPECT_EQ(DotNetFormat::Invariant(1e15), "1E+15");
  EXPECT_EQ(DotNetFormat::Invariant(123456789012345.0), "123456789012345");
  EXPECT_EQ(DotNetFormat::Invariant(0.00001), "1E-05");
  EXPECT_EQ(DotNetFormat::Invariant(0.0001), "0.0001");
}
