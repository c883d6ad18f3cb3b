#pragma once
// Pixel layouts a texture may stand for. Pixels are kept as RGBA8 whatever the format; a format
// with fewer bits keeps only what it can hold (RGB565 rounds to 5, 6 and 5 bits, the formats
// without alpha read as opaque), so a read-back shows what the device's texture would hold.
#include <cstdint>
#include <vector>

namespace engine {

struct Color32;

enum class TextureFormat : int32_t { RGBA32 = 0, RGB24 = 1, ARGB32 = 2, RGB565 = 3, RGBA4444 = 4 };

// Whether the format keeps an alpha channel.
constexpr bool FormatHasAlpha(TextureFormat f) {
  return f == TextureFormat::RGBA32 || f == TextureFormat::ARGB32 || f == TextureFormat::RGBA4444;
}
// Bytes a pixel takes on the device.
constexpr int FormatBytesPerPixel(TextureFormat f) {
  return f == TextureFormat::RGB565 || f == TextureFormat::RGBA4444 ? 2 : f == TextureFormat::RGB24 ? 3 : 4;
}

// The colour as the format holds it.
Color32 QuantizeToFormat(Color32 c, TextureFormat f);
void QuantizeToFormat(std::vector<Color32>& pixels, TextureFormat f);

}  // namespace engine
