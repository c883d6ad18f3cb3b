// Pictures from bytes: the header's size is read before any decoding, and a picture above the
// caller's largest side, or of a format whose size cannot be read, never reaches the decoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/ImageFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 3x2 RGBA PNG.
const Bytes kPng = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
                    0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d,
                    0x74, 0x66, 0x1a, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
                    0xcf, 0xc0, 0xf0, 0x1f, 0x86, 0x19, 0x90, 0x39, 0x00, 0x9b, 0x7e, 0x0b, 0xf5, 0x72, 0xb0,
                    0xb9, 0x3c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Writes v most significant byte first, the order PNG uses for its integers: 24000 is 0x5DC0, so
// the four bytes become 00 00 5D C0. The bytes must already exist, since nothing here grows the
// vector.
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The PNG with its header claiming another size (its pixel data stays 3x2).
Bytes PngClaiming(uint32_t width, uint32_t height) {
  Bytes b = kPng;
  // The 8-byte signature, the chunk's 4-byte length and its 4-byte type come first, so the width
  // starts at byte 16 and the height at byte 20. The header's checksum, at bytes 29 to 32, is left
  // as it was and no longer matches, so the size cases expect their refusal to name the size and
  // not the checksum.
  Put32(b, 16, width);
  Put32(b, 20, height);
  return b;
}

// A JPEG's start: an APP0 segment, then a baseline frame header of that size (or the scan first).
Bytes JpegStart(uint16_t width, uint16_t height, bool scanFirst = false) {
  // The segment length 6 counts its own two bytes plus the four letters.
  Bytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F'};
  // An empty scan segment, its length of 2 covering just itself. The frame header still follows
  // it, so a reader that searched past the scan would find a size and fail the case.
  if (scanFirst) b.insert(b.end(), {0xFF, 0xDA, 0x00, 0x02});
  // Length 0x0B is 11: two for itself, one for the precision, four for the sides, one for the
  // component count and three for the component. JPEG puts the height before the width, each high
  // byte first: 300 gives 01 2C, 5000 gives 13 88.
  b.insert(b.end(), {0xFF, 0xC0, 0x00, 0x0B, 0x08, static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
                     static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), 0x01, 0x01, 0x11, 0x00});
  return b;
}

struct Case {
  const char* name;
  Bytes bytes;
  int maxSide;
  std::string refusal;  // empty: decodes, as 3x2
};

class DecodeImageTable : public ::testing::TestWithParam<Case> {};

TEST_P(DecodeImageTable, RefusesFromTheHeaderAlone) {
  const Case& c = GetParam();
  auto decoded = engine::DecodeImage(c.bytes.data(), c.bytes.size(), c.maxSide);
  // The ASSERT in each branch ends the test before the value or the error of the wrong outcome is
  // read.
  if (c.refusal.empty()) {
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ((*decoded)->width(), 3);
    EXPECT_EQ((*decoded)->height(), 2);
  } else {
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error(), c.refusal);
  }
}

// The limits are tested from both ends: 4097 is one above the largest side, and 0xFFFFFFFF, which
// no int holds, is reported as 1073741824 (2 to the 30th) rather than as a negative number.
// TruncatedPng keeps 20 bytes, enough for the width but not the height.
INSTANTIATE_TEST_SUITE_P(Pictures, DecodeImageTable,
                         ::testing::Values(Case{"SmallPng", kPng, engine::kMaxPictureSide, ""},
                                           Case{"SideAboveTheCallersLimit", kPng, 2,
                                                "the picture is 3x2, more than 2 a side"},
                                           Case{"HugePng", PngClaiming(24000, 24000), engine::kMaxPictureSide,
                                                "the picture is 24000x24000, more than 4096 a side"},
                                           Case{"OneSideTooLong", PngClaiming(3, 4097), engine::kMaxPictureSide,
                                                "the picture is 3x4097, more than 4096 a side"},
                                           Case{"SideBeyondAnInt", PngClaiming(0xFFFFFFFF, 2), engine::kMaxPictureSide,
                                                "the picture is 1073741824x2, more than 4096 a side"},
                                           Case{"ZeroSide", PngClaiming(0, 2), engine::kMaxPictureSide,
                                                "the picture's header gives no size"},
                                           Case{"TruncatedPng", Bytes(kPng.begin(), kPng.begin() + 20),
                                                engine::kMaxPictureSide, "the PNG has no header chunk"},
                                           Case{"HugeJpeg", JpegStart(5000, 300), engine::kMaxPictureSide,
                                                "the picture is 5000x300, more than 4096 a side"},
                                           Case{"JpegScanBeforeFrame", JpegStart(5000, 300, true),
                                                engine::kMaxPictureSide, "the JPEG has no frame header"},
                                           Case{"Gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 0xC0, 0x5D, 0xC0, 0x5D},
                                                engine::kMaxPictureSide, "not a PNG or JPEG picture"},
                                           Case{"Empty", Bytes{}, engine::kMaxPictureSide, "no picture data"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The bytes stop right after the frame header, so the size has to come without any pixel data. The
// sides differ, so swapping them would show.
TEST(ReadImageSize, GivesTheJpegFrameSize) {
  const Bytes jpeg = JpegStart(640, 480);
  auto size = engine::ReadImageSize(jpeg.data(), jpeg.size());
  ASSERT_TRUE(size) << size.error();
  EXPECT_EQ(size->width, 640);
  EXPECT_EQ(size->height, 480);
}

}  // namespace
