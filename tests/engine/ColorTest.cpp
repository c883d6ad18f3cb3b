// Colours to hue, saturation and value and back.
#include <gtest/gtest.h>

#include "core/Math.h"

using engine::Color;

namespace {

// Hue is a fraction of a whole turn, so 1/3 is green and 2/3 is blue.
struct HsvCase {
  const char* name;
  Color rgb;
  float h, s, v;
};

// The snow blue has a largest channel of 0.9 and a smallest of 0.62, a spread of 0.28: saturation
// is 0.28 / 0.9 = 0.311111 and hue is (4 + (0.62 - 0.74) / 0.28) / 6 = 0.595238. Rose would come
// out at -0.2 / 6, so a whole turn is added.
const HsvCase kCases[] = {
    {"red", {1, 0, 0}, 0, 1, 1},
    {"yellow", {1, 1, 0}, 1.0f / 6, 1, 1},
    {"green", {0, 1, 0}, 1.0f / 3, 1, 1},
    {"cyan", {0, 1, 1}, 0.5f, 1, 1},
    {"blue", {0, 0, 1}, 2.0f / 3, 1, 1},
    {"magenta", {1, 0, 1}, 5.0f / 6, 1, 1},
    {"rose: just below a whole turn", {1, 0, 0.2f}, 1 - 0.2f / 6, 1, 1},
    {"grey has no hue", {0.5f, 0.5f, 0.5f}, 0, 0, 0.5f},
    {"black", {0, 0, 0}, 0, 0, 0},
    {"a snow blue", {0.62f, 0.74f, 0.9f}, 0.595238f, 0.311111f, 0.9f},
    {"brighter than white", {2, 1, 1}, 0, 0.5f, 2},
};

}  // namespace

TEST(ColorHsv, KnownColoursAndTheirRoundTrip) {
  for (const HsvCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The start values lie outside what the cases expect, so an output left unwritten fails.
    float h = -1, s = -1, v = -1;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5f);
    EXPECT_NEAR(s, c.s, 1e-5f);
    EXPECT_NEAR(v, c.v, 1e-5f);
    const Color back = Color::HSVToRGB(h, s, v);
    EXPECT_NEAR(back.r, c.rgb.r, 1e-5f);
    EXPECT_NEAR(back.g, c.rgb.g, 1e-5f);
    EXPECT_NEAR(back.b, c.rgb.b, 1e-5f);
    EXPECT_EQ(back.a, 1.0f);
  }
}

// Recolouring keeps saturation and value and takes another hue: values above one survive
// unless asked to clamp, and hues wrap around.
TEST(ColorHsv, HueChangesWrapAndHdrValuesStay) {
  const Color hdr = Color::HSVToRGB(1.0f / 3, 1, 2);
  EXPECT_FLOAT_EQ(hdr.g, 2.0f);
  EXPECT_FLOAT_EQ(hdr.r, 0.0f);
  // A fourth argument of false caps the channels at 1; left out, as above, green stays 2.
  const Color clamped = Color::HSVToRGB(1.0f / 3, 1, 2, false);
  EXPECT_FLOAT_EQ(clamped.g, 1.0f);
  // 1.5 turns lose their whole turn and land on 0.5, cyan.
  const Color wrapped = Color::HSVToRGB(1.5f, 1, 1), half = Color::HSVToRGB(0.5f, 1, 1);
  EXPECT_NEAR(wrapped.r, half.r, 1e-5f);
  EXPECT_NEAR(wrapped.g, half.g, 1e-5f);
  EXPECT_NEAR(wrapped.b, half.b, 1e-5f);
  const Color negative = Color::HSVToRGB(-1.0f / 3, 1, 1);  // the same as 2/3: blue
  EXPECT_NEAR(negative.b, 1.0f, 1e-5f);
  EXPECT_NEAR(negative.r, 0.0f, 1e-5f);
}
