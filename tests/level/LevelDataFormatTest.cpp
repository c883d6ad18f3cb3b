// The level data file: layout, byte-identical round trips, older versions, byte-swapped files,
// bad and truncated files refused, the committed fixture.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "core/Log.h"
#include "level/LevelDataFormat.h"
#include "level/TrackTestUtil.h"
#include "shared/Invariant.h"

using tracktest::P;
using tracktest::Polyline;

namespace {

// Hand-built files: little-endian by default, integers byte-swapped on request.
struct Bytes {
  std::vector<uint8_t> b;
  bool swapInts = false;

  void U32(uint32_t v) {
    if (swapInts) v = __builtin_bswap32(v);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void I64(int64_t v) {
    uint64_t u = static_cast<uint64_t>(v);
    if (swapInts) u = __builtin_bswap64(u);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  void F32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  void Byte(uint8_t v) { b.push_back(v); }
  void SetI64(size_t at, int64_t v) {
    uint64_t u = static_cast<uint64_t>(v);
    if (swapInts) u = __builtin_bswap64(u);
    for (int i = 0; i < 8; ++i) b[at + i] = static_cast<uint8_t>(u >> (8 * i));
  }
  size_t size() const { return b.size(); }
};

// A file of the given version with a two-point track, two props and no replays or cache.
std::vector<uint8_t> OldFile(uint32_t version, bool swapped = false) {
  Bytes f;
  f.swapInts = swapped;
  f.U32(LevelDataFormat::magicNumber);
  f.U32(version);
  const size_t slots = f.size();
  const int pointerCount = version >= 4 ? 5 : version >= 2 ? 4 : 3;
  for (int i = 0; i < pointerCount; ++i) f.I64(0);
  // level section
  f.SetI64(slots, static_cast<int64_t>(f.size()));
  if (version == 0) {
    f.Byte(2);
    f.Byte('a');
    f.Byte('b');
    f.Byte(0);
  }
  // track
  f.SetI64(slots + 8, static_cast<int64_t>(f.size()));
  f.U32(2);
  f.F32(-3.5f);
  f.I32(2);
  const float pts[2][6] = {{0, 1, -1, 0, 5, 0}, {40, 6, -5, 0, 1, 0}};
  for (int i = 0; i < 2; ++i) {
    for (float v : pts[i]) f.F32(v);
    f.I32(i == 0 ? 1 : 2);
  }
  if (version >= 4) {
    f.SetI64(slots + 32, static_cast<int64_t>(f.size()));
    f.I32(2);
    for (int i = 0; i < 2; ++i) {
      f.I32(7 + i);
      f.F32(10.0f * (i + 1));
      f.F32(0.5f);
      if (version >= 5) f.F32(0.25f);
    }
  }
  f.SetI64(slots + 16, static_cast<int64_t>(f.size()));
  f.Byte(0);  // no replays
  return f.b;
}

std::shared_ptr<LevelMeta> Meta() {
  auto m = std::make_shared<LevelMeta>();
  m->id = "level-1";
  return m;
}

std::string RefusalOf(const std::vector<uint8_t>& bytes) {
  try {
    LevelDataFormat::Read(Meta(), bytes);
  } catch (const LevelDataFormatError& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("other: ") + e.what();
  }
  return "accepted";
}

int64_t I64At(const std::vector<uint8_t>& b, size_t at) {
  int64_t v;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}

}  // namespace

TEST(LevelDataFormat, MinimalFileLayout) {
  LevelData level(Meta());
  level.trackData->points = Polyline({{0, 0}});
  const std::vector<uint8_t> bytes = LevelDataFormat::Write(level);
  ASSERT_GE(bytes.size(), 48u);
  EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8)),
            (std::vector<uint8_t>{0xCE, 0xFA, 0x55, 0x0A, 5, 0, 0, 0}));
  EXPECT_EQ(I64At(bytes, 8), 48) << "level section";
  EXPECT_EQ(I64At(bytes, 16), 48) << "track section";
  const int64_t props = I64At(bytes, 40), replays = I64At(bytes, 24), cache = I64At(bytes, 32);
  EXPECT_EQ(props, 48 + 12 + 28);
  EXPECT_EQ(replays, props + 4);
  EXPECT_EQ(cache, replays + 1);
  EXPECT_EQ(bytes[static_cast<size_t>(replays)], 0);
  EXPECT_EQ(bytes.size(), static_cast<size_t>(cache + 8)) << "an empty cache writes its step and n = 0";
}

TEST(LevelDataFormat, ReadThenWriteGivesTheSameBytes) {
  LevelData level(Meta());
  TrackData& t = *level.trackData;
  t.points =
      Polyline({{0, 0, TrackMaterial::Powder}, {30, 5, TrackMaterial::Water}, {45, -2}, {90, 1, TrackMaterial::Ice}});
  t.laps = 3;
  t.lapOffset = -7.25f;
  t.trackProps.push_back(std::make_shared<TrackPropData>(4, level::Vec2{12.5f, 0.75f}, 0.3f));
  t.trackProps.push_back(std::make_shared<TrackPropData>(-1, level::Vec2{60, -1}, -1.0f));
  t.BuildCache(0.2f);
  const std::vector<uint8_t> first = LevelDataFormat::Write(level);

  auto read = LevelDataFormat::Read(Meta(), first);
  EXPECT_EQ(read->trackData->laps, 3);
  EXPECT_EQ(read->trackData->lapOffset, -7.25f);
  ASSERT_EQ(read->trackData->points.size(), 4u);
  EXPECT_EQ(read->trackData->points[1]->material, TrackMaterial::Water);
  EXPECT_EQ(read->trackData->points[2]->controlLocalLeft, t.points[2]->controlLocalLeft);
  ASSERT_EQ(read->trackData->trackProps.size(), 2u);
  EXPECT_EQ(read->trackData->trackProps[0]->rotation, 0.3f);
  EXPECT_EQ(read->trackData->cachedHeights, t.cachedHeights);
  EXPECT_EQ(read->trackData->cachedBackgroundHeights, t.cachedBackgroundHeights);
  EXPECT_EQ(read->trackData->cachedTrackPoints.size(), t.cachedHeights.size());
  EXPECT_TRUE(read->trackData->startPoints.empty()) << "extents are not stored";
  EXPECT_EQ(read->meta->id, "level-1");

  EXPECT_EQ(LevelDataFormat::Write(*read), first);
}

TEST(LevelDataFormat, OlderVersions) {
  for (uint32_t version : {0u, 1u, 2u, 3u, 4u, 5u, 9u}) {
    SCOPED_TRACE(version);
    auto level = LevelDataFormat::Read(Meta(), OldFile(version));
    const TrackData& t = *level->trackData;
    EXPECT_EQ(t.laps, 2);
    EXPECT_EQ(t.lapOffset, -3.5f);
    ASSERT_EQ(t.points.size(), 2u);
    EXPECT_EQ(t.points[1]->position, (level::Vec3{40, 6, 0}));
    EXPECT_EQ(t.points[0]->material, TrackMaterial::Powder);
    if (version < 4) {
      EXPECT_TRUE(t.trackProps.empty()) << "no props offset before version 4";
    } else {
      ASSERT_EQ(t.trackProps.size(), 2u);
      EXPECT_EQ(t.trackProps[1]->propID, 8);
      EXPECT_EQ(t.trackProps[1]->rotation, version >= 5 ? 0.25f : 0.0f);
    }
    EXPECT_FALSE(t.hasCache());
  }
}

TEST(LevelDataFormat, ByteSwappedFilesSwapIntegersOnly) {
  const std::vector<uint8_t> swapped = OldFile(5, true);
  EXPECT_EQ((std::vector<uint8_t>(swapped.begin(), swapped.begin() + 4)),
            (std::vector<uint8_t>{0x0A, 0x55, 0xFA, 0xCE}));
  ZarnothUtils::MemoryStream s(swapped.data(), swapped.size());
  const auto validity = LevelDataFormat::Check(s);
  EXPECT_TRUE(validity.valid);
  EXPECT_TRUE(validity.byteSwapped);
  EXPECT_EQ(s.Position(), 0);

  auto level = LevelDataFormat::Read(Meta(), swapped);
  const TrackData& t = *level->trackData;
  EXPECT_EQ(t.laps, 2);
  EXPECT_EQ(t.lapOffset, -3.5f) << "floats are read as stored";
  EXPECT_EQ(t.points[1]->material, TrackMaterial::Ice);
  ASSERT_EQ(t.trackProps.size(), 2u);
  EXPECT_EQ(t.trackProps[0]->propID, 7);
  EXPECT_EQ(t.trackProps[0]->position.x, 10);
}

TEST(LevelDataFormat, AbsentTrackSectionKeepsTheDefaultTrack) {
  std::vector<uint8_t> bytes = OldFile(5);
  std::memset(bytes.data() + 16, 0, 8);
  auto level = LevelDataFormat::Read(Meta(), bytes);
  ASSERT_EQ(level->trackData->points.size(), 2u);
  EXPECT_EQ(level->trackData->points[1]->position.x, 100);
  EXPECT_EQ(level->trackData->trackProps.size(), 2u);
}

TEST(LevelDataFormat, BadFilesAreRefusedWithAClearError) {
  const std::vector<uint8_t> good = OldFile(5);
  auto patched = [&](size_t at, std::vector<uint8_t> with) {
    std::vector<uint8_t> b = good;
    std::copy(with.begin(), with.end(), b.begin() + static_cast<long>(at));
    return b;
  };
  auto le32 = [](int32_t v) {
    std::vector<uint8_t> out(4);
    std::memcpy(out.data(), &v, 4);
    return out;
  };
  auto le64 = [](int64_t v) {
    std::vector<uint8_t> out(8);
    std::memcpy(out.data(), &v, 8);
    return out;
  };
  const size_t track = static_cast<size_t>(I64At(good, 16));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<uint8_t> nanBytes(4);
  std::memcpy(nanBytes.data(), &nan, 4);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string message;
  } cases[] = {
      {"empty", {}, "Not a valid level data format"},
      {"wrong magic", patched(0, {1, 2, 3, 4}), "Not a valid level data format"},
      {"negative version", patched(4, le32(-1)), "Not a valid level data format"},
      {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 30),
       "Level data file ends inside the header section"},
      {"no track points", patched(track + 8, le32(0)), "Track has no length"},
      {"point count beyond the file", patched(track + 8, le32(1000000)), "Track section is truncated"},
      {"lap count beyond int32", patched(track, le32(-5)), "Track has an invalid lap count"},
      {"NaN point", patched(track + 12 + 4, nanBytes), "Track point 0 is not a finite position"},
      {"unknown material", patched(track + 12 + 24, le32(9)), "Track point 0 has an unknown material 9"},
      {"track offset past the end", patched(16, le64(100000)), "Section offset out of range"},
      {"negative props offset", patched(40, le64(-8)), "Section offset out of range"},
      {"props count beyond the file", patched(static_cast<size_t>(I64At(good, 40)), le32(500)),
       "Props section is truncated"},
  };
  engine::LogCapture quiet;
  for (const Case& c : cases) EXPECT_EQ(RefusalOf(c.bytes), c.message) << c.what;
  EXPECT_TRUE(quiet.Contains(engine::LogLevel::Warning, "File magic number doesn't match"));
  EXPECT_TRUE(quiet.Contains(engine::LogLevel::Warning, "Trying to load incompatible version"));
}

TEST(LevelDataFormat, CorruptTrackCacheIsRefused) {
  LevelData level(Meta());
  level.trackData->points = Polyline({{0, 0}, {10, 1}});
  level.trackData->BuildCache(1.0f);
  const std::vector<uint8_t> good = LevelDataFormat::Write(level);
  const size_t cache = static_cast<size_t>(I64At(good, 32));
  auto with = [&](size_t at, int32_t v) {
    std::vector<uint8_t> b = good;
    std::memcpy(b.data() + at, &v, 4);
    return b;
  };
  EXPECT_EQ(RefusalOf(with(cache + 4, -1)), "Track cache has a negative sample count");
  EXPECT_EQ(RefusalOf(with(cache + 4, 12)), "Track cache section is truncated");
  std::vector<uint8_t> zeroStep = good;
  std::memset(zeroStep.data() + cache, 0, 4);
  EXPECT_EQ(RefusalOf(zeroStep), "Track cache has an invalid step");
  EXPECT_EQ(RefusalOf(good), "accepted");
}

TEST(LevelDataFormat, EveryTruncationIsRefusedOrRead) {
  LevelData level(Meta());
  level.trackData->points = Polyline({{0, 0}, {10, 1}, {20, 0}});
  level.trackData->trackProps.push_back(std::make_shared<TrackPropData>(1, level::Vec2{1, 1}, 0.0f));
  level.trackData->BuildCache(2.0f);
  const std::vector<uint8_t> good = LevelDataFormat::Write(level);
  engine::LogCapture quiet;
  for (size_t n = 0; n < good.size(); ++n) {
    const std::string result = RefusalOf(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)));
    EXPECT_NE(result, "accepted") << n;
    EXPECT_EQ(result.rfind("other:", 0), std::string::npos) << n << ": " << result;
  }
}

TEST(LevelDataFormat, WritingAHalfBuiltCacheIsAnError) {
  LevelData level(Meta());
  level.trackData->BuildCache(1.0f);
  level.trackData->cachedBackgroundHeights.clear();
  EXPECT_INVARIANT(LevelDataFormat::Write(level));
}

TEST(LevelDataFormat, CommittedFixtureStillReads) {
  // tests/fixtures/level/two_laps.data.glmx is made by the dump tool's fixture command; its
  // bytes pin the format against accidental change.
  std::ifstream in(std::string(GLIMRA_FIXTURES_DIR "/level/two_laps.data.glmx"), std::ios::binary);
  ASSERT_TRUE(in) << "fixture missing";
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto level = LevelDataFormat::Read(Meta(), bytes);
  EXPECT_EQ(level->trackData->laps, 2);
  EXPECT_GT(level->trackData->points.size(), 2u);
  EXPECT_TRUE(level->trackData->hasCache());
  EXPECT_EQ(LevelDataFormat::Write(*level), bytes);
}
