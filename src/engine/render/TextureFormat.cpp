#include "engine/render/TextureFormat.h"

#include "engine/render/Texture.h"

namespace engine {

namespace {

// Rounds an 8-bit channel to `bits` and widens it back, as the device samples it.
constexpr uint8_t Requantize(int v, int bits) {
  const int levels = (1 << bits) - 1;
  const int q = (v * levels + 127) / 255;
  return static_cast<uint8_t>((q * 255 + levels / 2) / levels);
}

// Every value at once: a whole screen is requantised per capture.
struct Table {
  uint8_t four[256], five[256], six[256];
  constexpr Table() : four(), five(), six() {
    for (int v = 0; v < 256; ++v) {
      four[v] = Requantize(v, 4);
      five[v] = Requantize(v, 5);
      six[v] = Requantize(v, 6);
    }
  }
};
constexpr Table kTable;

}  // namespace

Color32 QuantizeToFormat(Color32 c, TextureFormat f) {
  switch (f) {
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
      return c;
    case TextureFormat::RGB24:
      return {c.r, c.g, c.b, 255};
    case TextureFormat::RGB565:
      return {kTable.five[c.r], kTable.six[c.g], kTable.five[c.b], 255};
    case TextureFormat::RGBA4444:
      return {kTable.four[c.r], kTable.four[c.g], kTable.four[c.b], kTable.four[c.a]};
  }
  return c;
}

void QuantizeToFormat(std::vector<Color32>& pixels, TextureFormat f) {
  if (f == TextureFormat::RGBA32 || f == TextureFormat::ARGB32) return;
  for (auto& p : pixels) p = QuantizeToFormat(p, f);
}

}  // namespace engine
