#pragma once
// Pictures in files (PNG and the other formats SDL_image reads) as textures.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// The picture in these bytes as an RGBA texture (row 0 the bottom row), or null with the reason
// in `error` when they are not a picture.
TextureRef DecodeImage(const uint8_t* bytes, size_t size, std::string* error = nullptr);
// The picture in that file, or null with the reason in `error`.
TextureRef LoadImageFile(const std::string& path, std::string* error = nullptr);

}  // namespace engine
