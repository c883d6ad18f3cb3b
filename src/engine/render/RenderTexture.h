#pragma once
// An off-screen picture of any size with colour and depth: a camera whose targetTexture is set
// draws into it instead of the frame, multisampled when antiAliasing > 1. The picture reads back
// into a Texture2D (row 0 at the bottom, as textures count) or a PNG file. Drawing and reading
// need the GL context of a Graphics; without one there is nothing to read.
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

namespace detail {
struct FrameTarget;
}

class RenderTexture {
 public:
  // Width and height at least 1; antiAliasing is the sample count (1 = none). The colour is
  // RGBA8, or with RGB565 16 bits without alpha (read back as opaque); RGB24 is kept as RGBA8.
  RenderTexture(int width, int height, int antiAliasing = 4, TextureFormat format = TextureFormat::ARGB32);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  std::string name;
  int width() const { return width_; }
  int height() const { return height_; }
  int antiAliasing() const { return antiAliasing_; }
  TextureFormat format() const { return format_; }

  // Into a texture of the same size (false, nothing changed, when the sizes differ or nothing
  // can be read); the texture is applied.
  bool ReadPixels(Texture2D& into) const;
  // A new texture with the picture; null when nothing can be read.
  TextureRef ToTexture2D() const;
  // False (error logged) when nothing can be read or the file cannot be written.
  bool SavePNG(const std::string& path) const;

  // The draw path's framebuffers.
  detail::FrameTarget& target() const { return *target_; }

 private:
  int width_, height_, antiAliasing_;
  TextureFormat format_;
  std::unique_ptr<detail::FrameTarget> target_;
};

using RenderTextureRef = std::shared_ptr<RenderTexture>;

// Writes RGBA8 pixels (bottom row first) as a PNG, opaque unless told to keep the alpha. False
// (error logged) on failure.
bool WritePNG(const std::string& path, int width, int height, const Color32* bottomUpPixels, bool keepAlpha = false);

}  // namespace engine
