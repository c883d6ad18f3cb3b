#include "engine/render/TextureFormat.h"

#include "engine/render/Texture.h"

namespace engine {

namespace {

// Rounds an 8-bit channel to `bits` and widens it back, as the device samples it.
uint8_t Requantize(uint8_t v, int bits) {
  const int levels = (1 << bits) - 1;
  const int q = (v * levels + 127) / 255;
  return static_cast<uint8_t>((q * 255 + levels / 2) / levels);
}

}  // namespace

Color32 QuantizeToFormat(Color32 c, TextureFormat f) {
  switch (f) {
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
      return c;
    case TextureFormat::RGB24:
      return {c.r, c.g, c.b, 255};
    case TextureFormat::RGB565:
      return {Requantize(c.r, 5), Requantize(c.g, 6), Requantize(c.b, 5), 255};
  }
  return c;
}

void QuantizeToFormat(std::vector<Color32>& pixels, TextureFormat f) {
  if (f == TextureFormat::RGBA32 || f == TextureFormat::ARGB32) return;
  for (auto& p : pixels) p = QuantizeToFormat(p, f);
}

}  // namespace engine
