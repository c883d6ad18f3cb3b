// Decimal: texts read and printed with their places, sums and products in base 10 (no binary
// fractions creep in), value comparison across scales, float conversion and refused texts.
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/math/Decimal.h"

using ZarnothUtils::Decimal;

namespace {

Decimal D(const char* text) {
  const auto d = Decimal::Parse(text);
  EXPECT_TRUE(d.has_value()) << text;
  return d.value_or(Decimal());
}

TEST(DecimalTest, TextsKeepTheirPlaces) {
  struct Case {
    const char* text;
    const char* printed;
  };
  const Case cases[] = {{"4.99", "4.99"}, {"4.990", "4.990"}, {"0.05", "0.05"},
                        {"-0.5", "-0.5"}, {"+7", "7"},        {"7.", "7"},
                        {".5", "0.5"},    {"-0", "0"},        {"999999999999999999", "999999999999999999"}};
  for (const auto& c : cases) EXPECT_EQ(D(c.text).ToString(), c.printed) << c.text;
}

TEST(DecimalTest, RefusedTexts) {
  for (const char* text : {"", "-", ".", "4,99", "1e3", "4.9.9", " 4.99", "abc", "1234567890123456789"})
    EXPECT_FALSE(Decimal::Parse(text).has_value()) << "'" << text << "'";
}

TEST(DecimalTest, ArithmeticIsExactInBaseTen) {
  EXPECT_EQ((D("0.1") + D("0.2")).ToString(), "0.3");
  EXPECT_EQ((D("4.99") * D("1.5")).ToString(), "7.485");
  EXPECT_EQ((D("4.99") + D("10")).ToString(), "14.99");
  EXPECT_EQ((D("1") - D("1.25")).ToString(), "-0.25");
  EXPECT_EQ((Decimal(100) * D("0.1")).ToString(), "10.0");
  // A product with more places than fit is rounded, halves to even.
  EXPECT_EQ((D("0.000000001") * D("0.0000000005")).ToString(), "0.000000000000000000");
  EXPECT_EQ((D("0.000000001") * D("0.0000000015")).ToString(), "0.000000000000000002");
  EXPECT_THROW(D("999999999999999999") * Decimal(10), std::overflow_error);
}

TEST(DecimalTest, ComparisonsLookAtTheValue) {
  EXPECT_EQ(D("4.99"), D("4.990"));
  EXPECT_LT(D("4.98"), D("4.99"));
  EXPECT_GT(D("0.01"), Decimal(0));
  EXPECT_LT(D("-0.01"), Decimal(0));
  EXPECT_TRUE(D("0.000").isZero());
  EXPECT_NE(D("29"), D("29.01"));
}

TEST(DecimalTest, FloatsConvertAtTheirOwnPrecision) {
  struct Case {
    float value;
    const char* printed;
  };
  const Case cases[] = {{1.5f, "1.5"}, {0.1f, "0.1"},          {1.0f, "1"}, {2.25f, "2.25"}, {-0.3f, "-0.3"},
                        {0.0f, "0"},   {1234567.0f, "1234567"}};
  for (const auto& c : cases) EXPECT_EQ(Decimal::FromFloat(c.value).ToString(), c.printed) << c.value;
  EXPECT_EQ(Decimal::FromDouble(4.99).ToString(), "4.99");
  EXPECT_DOUBLE_EQ(D("4.99").ToDouble(), 4.99);
  EXPECT_THROW(Decimal::FromFloat(3e38f), std::overflow_error);
  EXPECT_THROW(Decimal::FromDouble(1e300), std::overflow_error);
}

TEST(DecimalTest, DivisionAndTruncation) {
  struct Case {
    const char *a, *b, *quotient;
  };
  const Case cases[] = {
      {"1", "4", "0.25"},    {"2", "3", "0.666666666666666667"}, {"100", "0.04", "2500"}, {"9.98", "4.99", "2"},
      {"-1", "8", "-0.125"}, {"0.005", "0.04", "0.125"},         {"1", "0.0005", "2000"}, {"7", "-2", "-3.5"},
      {"0", "3", "0"}};
  for (const auto& c : cases) EXPECT_EQ((D(c.a) / D(c.b)).ToString(), c.quotient) << c.a << " / " << c.b;
  EXPECT_THROW(D("1") / D("0.00"), std::domain_error);
  EXPECT_EQ(D("-2.7").Truncate(), -2);
  EXPECT_EQ(D("997.5").Truncate(), 997);
  EXPECT_EQ(D("12").Truncate(), 12);
}

}  // namespace
