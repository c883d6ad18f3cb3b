/*
 * Owns an off-screen frame target and brings its pixels back to the CPU, as a texture or a PNG
 * file. ToTexture2D goes through ReadPixels and SavePNG through WritePNG, and both routes read the
 * whole frame in one call. Pixels travel bottom row first until WritePNG turns them over.
 */
#include "engine/render/RenderTexture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "core/Log.h"
#include "engine/render/GLDevice.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, int antiAliasing, TextureFormat format)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      antiAliasing_(std::max(antiAliasing, 1)),
      format_(format),
      target_(std::make_unique<detail::FrameTarget>()) {
  if (format == TextureFormat::RGB565) target_->colorFormat = GL_RGB565;
}

RenderTexture::~RenderTexture() { target_->Release(); }

bool RenderTexture::ReadPixels(Texture2D& into) const {
  // Nothing is scaled or cropped: a texture of another size is refused, and on either failure
  // `into` keeps its old pixels.
  if (into.width() != width_ || into.height() != height_) return false;
  std::vector<Color32> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  if (!target_->Read(0, 0, width_, height_, pixels.data())) return false;
  into.SetPixels32(std::move(pixels));
  into.Apply();
  return true;
}

// Null when the read fails, so the result needs a check.
TextureRef RenderTexture::ToTexture2D() const {
  auto t = std::make_shared<Texture2D>(width_, height_);
  t->name = name;
  return ReadPixels(*t) ? t : nullptr;
}

bool RenderTexture::SavePNG(const std::string& path) const {
  std::vector<Color32> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  if (!target_->Read(0, 0, width_, height_, pixels.data())) {
    Log::Error(fmt::format("The render texture {} could not be read for {}", name, path));
    return false;
  }
  return WritePNG(path, width_, height_, pixels.data(), true);
}

bool WritePNG(const std::string& path, int width, int height, const Color32* bottomUp, bool keepAlpha) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error(fmt::format("The picture for {} could not be made: {}", path, SDL_GetError()));
    return false;
  }
  for (int y = 0; y < height; ++y) {
    // Rows are copied one by one because the surface's pitch may be wider than width * 4 bytes.
    auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
    // PNG rows run top down: with height 3, row 0 takes source row 2 and row 2 takes source row 0.
    const Color32* src = bottomUp + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width);
    std::memcpy(row, src, static_cast<size_t>(width) * 4);
    // RGBA32 is in byte order on every platform, so byte 3 of each pixel is its alpha.
    if (!keepAlpha)
      for (int x = 0; x < width; ++x) row[4 * x + 3] = 255;
  }
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) Log::Error(fmt::format("The picture could not be written to {}: {}", path, IMG_GetError()));
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine
