/*
 * Turns PNG and JPEG bytes into textures, and textures back into PNG bytes, with SDL_image as the
 * codec. Decoding first parses the size from the header by hand, so an oversized picture is
 * refused before the decoder sees it; the decoded surface is then converted to RGBA, flipped and
 * handed to a Texture2D. Loading from a path reads the whole file and takes the same route.
 * Encoding flips the rows back and collects the output in a vector through a custom SDL stream.
 */
#include "engine/render/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

namespace engine {

namespace {

// Each byte is widened before its shift; a plain uint8_t would promote to signed int, where a top
// byte of 0x80 or more does not fit after shifting by 24.
uint32_t Big32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint32_t Big16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | uint32_t{p[1]}; }

Result<ImageSize> Sized(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return Failure{"the picture's header gives no size"};
  // Both fit an int once they are this small; anything larger is refused by its caller anyway.
  constexpr uint32_t kLargest = 1u << 30;
  // Without the clamp a width of 0xFFFFFFFF would turn into -1 and slip under the caller's upper
  // limit.
  return ImageSize{static_cast<int>(std::min(width, kLargest)), static_cast<int>(std::min(height, kLargest))};
}

// The IHDR chunk comes first in every PNG.
Result<ImageSize> PngSize(const uint8_t* bytes, size_t size) {
  // Eight signature bytes come first, then the chunk's length (13 for IHDR) and its type; width
  // sits at 16 and height at 20, so 24 bytes cover all that is read.
  if (size < 24 || Big32(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
    return Failure{"the PNG has no header chunk"};
  return Sized(Big32(bytes + 16), Big32(bytes + 20));
}

// The first frame header (SOFn) before the scan starts gives the size.
Result<ImageSize> JpegSize(const uint8_t* bytes, size_t size) {
  size_t at = 2;
  // Four bytes hold a marker and its length, so the reads up to the length stay inside the buffer.
  while (at + 4 <= size) {
    if (bytes[at] != 0xFF) return Failure{"the JPEG's markers are damaged"};
    const uint8_t marker = bytes[at + 1];
    // Advancing by one lets the next 0xFF serve as the marker's start: in FF FF C0 the second pass
    // sees FF C0.
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length follows
      at += 2;
      continue;
    }
    // End of image or start of scan: what follows a scan header is compressed data, which cannot
    // be walked as segments.
    if (marker == 0xD9 || marker == 0xDA) break;
    // The length counts its own two bytes but not the marker's two. A segment at offset 2 with
    // length 16 therefore puts the next marker at 2 + 2 + 16 = 20.
    const uint32_t length = Big16(bytes + at + 2);
    if (length < 2) return Failure{"the JPEG's markers are damaged"};
    // C4, C8 and CC lie in the frame header range but mean Huffman tables, a reserved extension
    // and arithmetic coding conditioning.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // After the marker and length come one byte of precision, then height at 5 and width at 7,
      // so the segment needs a length of 7 and the buffer nine bytes from here.
      if (length < 7 || at + 9 > size) break;
      return Sized(Big16(bytes + at + 7), Big16(bytes + at + 5));
    }
    at += 2 + length;
  }
  return Failure{"the JPEG has no frame header"};
}

}  // namespace

Result<ImageSize> ReadImageSize(const uint8_t* bytes, size_t size) {
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (!bytes || size == 0) return Failure{"no picture data"};
  if (size >= 8 && std::memcmp(bytes, kPng, 8) == 0) return PngSize(bytes, size);
  if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return JpegSize(bytes, size);
  return Failure{"not a PNG or JPEG picture"};
}

Result<TextureRef> DecodeImage(const uint8_t* bytes, size_t size, int maxSide) {
  auto header = ReadImageSize(bytes, size);
  if (!header) return Failure{header.error()};
  if (header->width > maxSide || header->height > maxSide)
    return Failure{"the picture is " + std::to_string(header->width) + "x" + std::to_string(header->height) +
                   ", more than " + std::to_string(maxSide) + " a side"};
  // SDL takes the byte count as an int, so a larger size must not reach the cast below.
  if (size > static_cast<size_t>(std::numeric_limits<int>::max())) return Failure{"the picture is too large"};
  // The stream borrows the caller's bytes without copying them. The 1 given to the loader makes it
  // close the stream, so there is no close here.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  // The decoder of the format whose header was read, whatever the others would make of it.
  SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, bytes[0] == 0x89 ? "PNG" : "JPG") : nullptr;
  if (!loaded) return Failure{IMG_GetError()};
  // RGBA32 means the byte order R, G, B, A on either endianness, which the indexing below relies
  // on whatever layout the decoder produced.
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
  // The extra parentheses keep this from being parsed as a function declaration. An empty file
  // gives no bytes and fails in ReadImageSize.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto t = DecodeImage(bytes.data(), bytes.size());
  if (!t) return Failure{path + ": " + t.error()};
  (*t)->name = path;
  return t;
}

namespace {

// The encoder writes through SDL's stream into a growing buffer.
size_t AppendToBuffer(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  // Points at the vector owned by EncodePNG. The return value counts items, not bytes, as SDL
  // expects.
  auto* out = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
  const auto* from = static_cast<const uint8_t*>(data);
  out->insert(out->end(), from, from + size * count);
  return count;
}

Sint64 NoSize(SDL_RWops*) { return -1; }
Sint64 NoSeek(SDL_RWops*, Sint64, int) { return -1; }
size_t NoRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

// Frees only the stream object; the buffer stays with EncodePNG.
int CloseBuffer(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

Result<std::vector<uint8_t>> EncodePNG(const Texture2D& texture) {
  const int width = texture.width(), height = texture.height();
  const auto& pixels = texture.pixels();
  // The exact count matters because the row copies below read width times height pixels unchecked.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return Failure{"the picture has no pixels"};
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return Failure{SDL_GetError()};
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
    // The texture's last row is the picture's top row.
    std::memcpy(row, pixels.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width),
                static_cast<size_t>(width) * 4);
  }
  std::vector<uint8_t> bytes;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    SDL_FreeSurface(s);
    return Failure{SDL_GetError()};
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = NoSize;
  rw->seek = NoSeek;
  rw->read = NoRead;
  rw->write = AppendToBuffer;
  rw->close = CloseBuffer;
  rw->hidden.unknown.data1 = &bytes;
  // The 1 passes closing the stream to the encoder, which ends in CloseBuffer.
  const bool ok = IMG_SavePNG_RW(s, rw, 1) == 0;
  SDL_FreeSurface(s);
  if (!ok) return Failure{IMG_GetError()};
  return bytes;
}

}  // namespace engine
