#pragma once
// An RGBA8 image in memory. Pixels are edited with SetPixel and uploaded with Apply; the draw
// path uploads the pixels to its GL texture when it first draws with it and again after each
// Apply (with mipmaps when made with a mip chain). Row 0 is the bottom row, as texture
// coordinates count.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Math.h"
#include "engine/render/GpuSlot.h"
#include "engine/render/TextureFormat.h"

namespace engine {

enum class TextureWrapMode { Repeat, Clamp };
enum class FilterMode { Point, Bilinear };

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr bool operator==(const Color32&) const = default;
  static Color32 From(Color c);
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

class Texture2D {
 public:
  // Width and height at least 1 (smaller sizes are raised to 1).
  Texture2D(int width, int height, bool mipChain = false);

  std::string name;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  TextureWrapMode wrapModeV = TextureWrapMode::Repeat;
  FilterMode filterMode = FilterMode::Bilinear;
  // The layout it stands for (TextureFormat.h); the pixels stay RGBA8.
  TextureFormat format = TextureFormat::RGBA32;

  int width() const { return width_; }
  int height() const { return height_; }
  bool mipChain() const { return mipChain_; }
  void SetWrapMode(TextureWrapMode m) { wrapMode = wrapModeV = m; }

  // Out-of-range coordinates are clamped (GetPixel) or ignored (SetPixel).
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);
  void SetPixel32(int x, int y, Color32 c);
  Color32 GetPixel32(int x, int y) const;
  const std::vector<Color32>& pixels() const { return pixels_; }
  void SetPixels32(std::vector<Color32> p);
  // Trades the pixels for p's when the sizes match (a stream's frames reuse their buffers).
  bool SwapPixels32(std::vector<Color32>& p) {
    if (p.size() != pixels_.size()) return false;
    pixels_.swap(p);
    return true;
  }
  // Bilinear (or point) lookup at texture coordinates, honouring the wrap modes.
  Color Sample(float u, float v) const;

  void Apply() { ++uploadCount_; }
  // How many times Apply ran: the content the draw path last took.
  uint64_t uploadCount() const { return uploadCount_; }
  // The draw path's GL texture of this image.
  GpuSlot& gpuSlot() const { return gpu_; }

 private:
  int width_;
  int height_;
  bool mipChain_;
  std::vector<Color32> pixels_;
  uint64_t uploadCount_ = 0;
  mutable GpuSlot gpu_;
};

using TextureRef = std::shared_ptr<Texture2D>;

}  // namespace engine
