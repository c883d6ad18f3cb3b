/*
 * Computes two-dimensional gradient noise in [0, 1] from a fixed table, with no state between
 * calls. PerlinNoise finds the unit cell holding the point, takes a hashed gradient at each of the
 * four corners, and blends the four results with eased weights, first along x, then along y. Cells
 * repeat every 256 units on both axes.
 */
#include "core/Noise.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// Ken Perlin's reference permutation, repeated so lookups need no wrap.
constexpr std::array<uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// Both indices are masked, so the right neighbour of column 255 is looked up as 256 & 255 = 0 and
// the pattern joins without a seam.
int Hash(int x, int y) { return kPermutation[(kPermutation[x & 255] + y) & 255]; }

// Eases t from 0 to 1 with zero slope at both ends, which hides the cell borders; Fade(0.5) =
// 0.125 * 4 = 0.5.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// One of eight unit-ish gradients dotted with the offset from its corner.
float Gradient(int hash, float x, float y) {
  switch (hash & 7) {
    case 0:
      return x + y;
    case 1:
      return -x + y;
    case 2:
      return x - y;
    case 3:
      return -x - y;
    case 4:
      return x;
    case 5:
      return -x;
    case 6:
      return y;
    default:
      return -y;
  }
}

}  // namespace

float PerlinNoise(float x, float y) {
  // Infinity minus its floor is NaN, and converting such a value to int is undefined, so these
  // inputs get the midpoint.
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  const float fx = std::floor(x), fy = std::floor(y);
  // Far from the origin the cell index wraps; the float still keeps its fraction.
  const int ix = static_cast<int>(std::fmod(fx, 256.0f)) & 255;
  // fmod keeps the sign and the mask folds it back: -1 becomes 255, the cell just left of 0.
  const int iy = static_cast<int>(std::fmod(fy, 256.0f)) & 255;
  const float dx = x - fx, dy = y - fy;
  const float u = Fade(dx), v = Fade(dy);
  const float n00 = Gradient(Hash(ix, iy), dx, dy);
  // Each offset is measured from its own corner, hence the minus 1 on the far sides.
  const float n10 = Gradient(Hash(ix + 1, iy), dx - 1, dy);
  const float n01 = Gradient(Hash(ix, iy + 1), dx, dy - 1);
  const float n11 = Gradient(Hash(ix + 1, iy + 1), dx - 1, dy - 1);
  const float a = n00 + u * (n10 - n00);
  const float b = n01 + u * (n11 - n01);
  const float n = a + v * (b - a);  // within [-1, 1] for these gradients
  const float value = 0.5f + 0.5f * n;
  return value < 0 ? 0 : (value > 1 ? 1 : value);
}

}  // namespace engine
