#pragma once
// Pictures in files (PNG and JPEG) as textures.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Result.h"
#include "engine/render/Texture.h"

namespace engine {

// The largest side a picture may have unless its caller names another: a downloaded picture
// goes to the decoder only once its header says it fits.
inline constexpr int kMaxPictureSide = 4096;
// The most bytes a downloaded picture may have.
inline constexpr std::size_t kMaxPictureBytes = std::size_t{16} << 20;

struct ImageSize {
  int width = 0;
  int height = 0;
};

// The size a PNG's or JPEG's header gives, read without decoding anything; the reason when the
// bytes are neither or their header is damaged.
Result<ImageSize> ReadImageSize(const uint8_t* bytes, size_t size);

// The picture in these bytes as an RGBA texture (row 0 the bottom row), or the reason they are
// not a picture: its header is read first, and a side above maxSide refuses it before decoding.
Result<TextureRef> DecodeImage(const uint8_t* bytes, size_t size, int maxSide = kMaxPictureSide);
// The texture's pixels as PNG bytes (alpha kept), or the encoder's reason.
Result<std::vector<uint8_t>> EncodePNG(const Texture2D& texture);
// The picture in that file, or the reason it cannot be had.
Result<TextureRef> LoadImageFile(const std::string& path);

}  // namespace engine
