// A level file's track within the bounds the builder can afford: the game's reader and the
// server's check (foundation/levelfile) give the same verdict on the same bytes, and the left
// point lookup that sweeps a cache answers as the plain one does.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Log.h"
#include "foundation/levelfile/LevelFileCheck.h"
#include "level/LevelDataFormat.h"
#include "level/TrackTestUtil.h"

using tracktest::Polyline;
namespace Check = ZarnothUtils::LevelFileCheck;

namespace {

std::vector<uint8_t> Fixture(const std::string& name) {
  std::ifstream in(std::string(GLIMRA_FIXTURES_DIR "/level/") + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> WithFloat(std::vector<uint8_t> b, size_t at, float v) {
  std::memcpy(b.data() + at, &v, 4);
  return b;
}

std::vector<uint8_t> FileOf(std::vector<TrackPointRef> points, int32_t laps, float cacheStep = 0, size_t samples = 0) {
  LevelData level(std::make_shared<LevelMeta>());
  level.trackData->points = std::move(points);
  level.trackData->laps = laps;
  if (samples > 0) {
    level.trackData->cachedHeightsStep = cacheStep;
    level.trackData->cachedHeights.assign(samples, 0.0f);
    level.trackData->cachedBackgroundHeights.assign(samples, 0.0f);
  }
  return LevelDataFormat::Write(level);
}

// "accepted" or the refusal's text.
std::string ReaderVerdict(const std::vector<uint8_t>& bytes) {
  try {
    LevelDataFormat::Read(std::make_shared<LevelMeta>(), bytes);
  } catch (const LevelDataFormatError& e) {
    return e.what();
  }
  return "accepted";
}

std::string CheckVerdict(const std::vector<uint8_t>& bytes) {
  try {
    Check::CheckFile(bytes.data(), bytes.size());
  } catch (const Check::Error& e) {
    return e.what();
  }
  return "accepted";
}

std::vector<TrackPointRef> Evenly(int n, float spacing) {
  std::vector<TrackPointRef> points;
  for (int i = 0; i < n; ++i) points.push_back(MakeTrackPoint({spacing * static_cast<float>(i), 0, 0}));
  return points;
}

}  // namespace

TEST(LevelBounds, ReaderAndServerCheckAgree) {
  const std::vector<uint8_t> twoLaps = Fixture("two_laps.data.glmx");
  // Point 3's x is the float at byte 144; the last point's at 200, point 2's right handle at 132.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string verdict;  // "accepted" or the start of the refusal
  } cases[] = {
      {"the two-laps fixture", twoLaps, "accepted"},
      {"the far-point fixture", Fixture("far_point.data.glmx"),
       "Track point 4 at x 45 is out of order (point 3 is at x 2.16269e+06)"},
      {"a last point far along", WithFloat(twoLaps, 200, 2162688.0f), "Track point 5 lies far beyond the track"},
      {"a lap just within the limit", FileOf(Evenly(2, 45000.0f), 2), "accepted"},
      {"a lap just beyond it", FileOf(Evenly(2, 45001.0f), 2), "Track is 90002 units long over its laps"},
      {"a handle far beyond the track", WithFloat(twoLaps, 132, 1e30f), "Track point 2 lies far beyond the track"},
      {"too many points over the laps", FileOf(Evenly(11, 0.5f), 10000), "Track has more than 100000 points"},
      {"a cache covering the track and its extents", FileOf(Evenly(2, 10.0f), 1, 1.0f, 411), "accepted"},
      {"a cache far beyond the track", FileOf(Evenly(2, 10.0f), 1, 1.0f, 5000),
       "Track cache covers 4999 units, beyond the track's 410"},
  };
  engine::LogCapture quiet;
  for (const Case& c : cases) {
    const std::string reader = ReaderVerdict(c.bytes);
    EXPECT_EQ(reader.rfind(c.verdict, 0), 0u) << c.what << ": " << reader;
    EXPECT_EQ(CheckVerdict(c.bytes), reader) << c.what;
  }
}

TEST(LevelBounds, TheServerCheckReadsByteSwappedFiles) {
  // A byte-swapped file: integers reversed, floats as stored; a swapped out-of-order track is
  // refused the same way.
  auto swapped = [](std::vector<uint8_t> b) {
    auto swap32 = [&](size_t at) {
      std::reverse(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
    };
    auto swap64 = [&](size_t at) {
      std::reverse(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 8);
    };
    int64_t track = 0, cache = 0;
    std::memcpy(&track, b.data() + 16, 8);
    std::memcpy(&cache, b.data() + 32, 8);
    int32_t n = 0;
    std::memcpy(&n, b.data() + track + 8, 4);
    swap32(0);
    swap32(4);
    for (size_t at = 8; at < 48; at += 8) swap64(at);
    swap32(static_cast<size_t>(track));
    swap32(static_cast<size_t>(track) + 8);
    for (int32_t i = 0; i < n; ++i) swap32(static_cast<size_t>(track) + 12 + 28 * static_cast<size_t>(i) + 24);
    swap32(static_cast<size_t>(cache) + 4);
    return b;
  };
  EXPECT_EQ(CheckVerdict(swapped(FileOf(Evenly(3, 10.0f), 2))), "accepted");
  const std::string far = CheckVerdict(swapped(Fixture("far_point.data.glmx")));
  EXPECT_EQ(far.rfind("Track point 4 at x 45 is out of order", 0), 0u) << far;
}

TEST(LevelBounds, TheSweepingLookupAnswersAsThePlainOne) {
  TrackData track;
  track.points = Polyline({{0, 0}, {12, 3}, {12, 3}, {30, -1}, {41, 2}});
  track.laps = 3;
  track.AddExtents();
  TrackData::LeftOfPosCursor cursor;
  for (float x = -2.0f; x < track.totalTrackLength() + 5.0f; x += 0.37f) {
    ASSERT_EQ(track.GetTrackPointLeftOfPos(x, cursor), track.GetTrackPointLeftOfPos(x)) << x;
  }
}
