#include "engine/render/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

Result<TextureRef> DecodeImage(const uint8_t* bytes, size_t size) {
  if (!bytes || size == 0) return Failure{"no picture data"};
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) return Failure{IMG_GetError()};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return Failure{SDL_GetError()};
  auto texture = std::make_shared<Texture2D>(rgba->w, rgba->h, false);
  std::vector<Color32> pixels(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row =
        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
    // The picture's top row is the texture's last row.
    const size_t outRow = static_cast<size_t>(rgba->h - 1 - y) * static_cast<size_t>(rgba->w);
    for (int x = 0; x < rgba->w; ++x)
      pixels[outRow + static_cast<size_t>(x)] = {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  texture->SetPixels32(std::move(pixels));
  texture->Apply();
  return texture;
}

Result<TextureRef> LoadImageFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failure{"cannot read " + path};
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto t = DecodeImage(bytes.data(), bytes.size());
  if (!t) return Failure{path + ": " + t.error()};
  (*t)->name = path;
  return t;
}

}  // namespace engine
