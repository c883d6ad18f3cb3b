#pragma once
// Pictures in files (PNG and the other formats SDL_image reads) as textures.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Result.h"
#include "engine/render/Texture.h"

namespace engine {

// The picture in these bytes as an RGBA texture (row 0 the bottom row), or the reason they are
// not a picture.
Result<TextureRef> DecodeImage(const uint8_t* bytes, size_t size);
// The picture in that file, or the reason it cannot be had.
Result<TextureRef> LoadImageFile(const std::string& path);

}  // namespace engine
