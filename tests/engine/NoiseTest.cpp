#include <gtest/gtest.h>

#include <cmath>

#include "core/Noise.h"

namespace {

TEST(PerlinNoise, IsHalfOnTheLatticeAndStaysWithinZeroAndOne) {
  for (const auto& [x, y] :
       {std::pair{0.0f, 0.0f}, std::pair{3.0f, -7.0f}, std::pair{255.0f, 256.0f}, std::pair{-1000.0f, 12.0f}})
    EXPECT_FLOAT_EQ(engine::PerlinNoise(x, y), 0.5f) << x << "," << y;
  float lowest = 1, highest = 0;
  for (int i = 0; i < 4000; ++i) {
    const float v = engine::PerlinNoise(i * 0.137f - 200, i * 0.071f + 15.57f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_GE(lowest, 0.0f);
  EXPECT_LE(highest, 1.0f);
  EXPECT_LT(lowest, 0.3f) << "the noise must actually vary";
  EXPECT_GT(highest, 0.7f);
}

TEST(PerlinNoise, IsSmoothAndRepeatable) {
  // Small steps give small changes (no jumps across cell borders), and a point always gives
  // the same value.
  float worst = 0;
  for (float x = -3; x < 3; x += 0.001f) {
    const float a = engine::PerlinNoise(x, 55.33f), b = engine::PerlinNoise(x + 0.001f, 55.33f);
    worst = std::max(worst, std::fabs(a - b));
  }
  EXPECT_LT(worst, 0.005f);
  EXPECT_EQ(engine::PerlinNoise(1.25f, 0.5f), engine::PerlinNoise(1.25f, 0.5f));
  EXPECT_NE(engine::PerlinNoise(1.25f, 0.5f), engine::PerlinNoise(0.5f, 1.25f));
}

TEST(PerlinNoise, OddInputsGiveTheMiddle) {
  EXPECT_EQ(engine::PerlinNoise(NAN, 0), 0.5f);
  EXPECT_EQ(engine::PerlinNoise(0, INFINITY), 0.5f);
}

}  // namespace
