/*
 * Stores and samples the pixels of a Texture2D in memory. Colours pass through Color32, so floats
 * are clamped and rounded to 8 bits on the way in and divided back on the way out. Sample wraps
 * its coordinates before calling GetPixel, so GetPixel's own clamp has no effect there.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, where plain truncation would give
// 127.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

int Wrap(int i, int n, TextureWrapMode mode) {
  if (mode == TextureWrapMode::Clamp) return std::clamp(i, 0, n - 1);
  // C++ % keeps the sign: -1 % 4 is -1, which the next line moves to 3, the last texel.
  const int m = i % n;
  return m < 0 ? m + n : m;
}
}  // namespace

Color32 Color32::From(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

Texture2D::Texture2D(int width, int height, bool mipChain)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      mipChain_(mipChain),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32{0, 0, 0, 255}) {}

Color32 Texture2D::GetPixel32(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }

void Texture2D::SetPixel32(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
}

void Texture2D::SetPixel(int x, int y, Color c) { SetPixel32(x, y, Color32::From(c)); }

void Texture2D::SetPixels32(std::vector<Color32> p) {
  // A list of the wrong size is dropped silently; pixels_ stays width x height long, which the
  // index arithmetic relies on.
  if (p.size() == pixels_.size()) pixels_ = std::move(p);
}

Color Texture2D::Sample(float u, float v) const {
  // Texel centres lie at half steps: with width 4, u = 0.125 gives fx = 0, exactly texel 0.
  const float fx = u * static_cast<float>(width_) - 0.5f;
  const float fy = v * static_cast<float>(height_) - 0.5f;
  if (filterMode == FilterMode::Point) {
    return GetPixel(Wrap(static_cast<int>(std::floor(fx + 0.5f)), width_, wrapMode),
                    Wrap(static_cast<int>(std::floor(fy + 0.5f)), height_, wrapModeV));
  }
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  auto px = [&](int x, int y) { return GetPixel(Wrap(x, width_, wrapMode), Wrap(y, height_, wrapModeV)); };
  auto lerp = [](Color a, Color b, float t) {
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
  };
  return lerp(lerp(px(x0, y0), px(x0 + 1, y0), tx), lerp(px(x0, y0 + 1), px(x0 + 1, y0 + 1), tx), ty);
}

}  // namespace engine
