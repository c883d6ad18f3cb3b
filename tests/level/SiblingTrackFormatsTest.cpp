// The ".track" and ".trk" exports and readers.
#include <gtest/gtest.h>

#include <cstring>

#include "core/Log.h"
#include "level/SiblingTrackFormats.h"
#include "level/TrackTestUtil.h"

using tracktest::Polyline;
using ZarnothUtils::BinaryWriterNoAlloc;
using ZarnothUtils::MemoryStream;

namespace {

LevelData FlatLevel(float height, float lapLength, float startExtent, int laps = 1) {
  LevelData level(std::make_shared<LevelMeta>());
  level.trackData->points = Polyline({{0, height}, {lapLength, height}});
  level.trackData->laps = laps;
  if (startExtent > 0) level.trackData->startPoints = Polyline({{0, height}, {startExtent, height}});
  return level;
}

int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

int64_t I64At(const std::vector<uint8_t>& b, size_t at) {
  int64_t v;
  std::memcpy(&v, b.data() + at, 8);
  return v;
}

// Every 32-bit value byte-reversed.
std::vector<uint8_t> Reversed32(std::vector<uint8_t> b) {
  for (size_t i = 0; i + 4 <= b.size(); i += 4)
    std::reverse(b.begin() + static_cast<long>(i), b.begin() + static_cast<long>(i) + 4);
  return b;
}

}  // namespace

TEST(PemvikTrack, ExportLayout) {
  LevelData level = FlatLevel(0.0125f, 1.0f, 0.0f, 3);
  MemoryStream out;
  EXPECT_TRUE(PemvikTrack::Export(out, level));
  const std::vector<uint8_t> b = out.ToArray();
  // x = 0, 0.2, 0.4, 0.6, 0.8 (float sums): five samples.
  ASSERT_EQ(b.size(), 48u + 4u * 5u);
  EXPECT_EQ((std::vector<uint8_t>(b.begin(), b.begin() + 4)), (std::vector<uint8_t>{0xCE, 0xCA, 0xEF, 0xBE}));
  EXPECT_EQ(I32At(b, 4), 5);
  EXPECT_EQ(I32At(b, 8), 3);
  float scaleY;
  std::memcpy(&scaleY, b.data() + 16, 4);
  EXPECT_EQ(scaleY, 0.025f);
  EXPECT_EQ(I64At(b, 20), 40);
  EXPECT_EQ(I64At(b, 28), 44 + 4 * 5);
  EXPECT_EQ(I32At(b, 40), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(I32At(b, 44 + 4 * i), 2) << "0.0125 * 140 = 1.75, written as 2";
  EXPECT_EQ(I32At(b, 64), 0) << "no items";
}

TEST(SiblingExports, SampleTheLapThatFollowsTheStartExtent) {
  // A start extent longer than the lap still exports the whole lap.
  const LevelData level = FlatLevel(0, 50, 100);
  EXPECT_EQ(PemvikTrack::SampleHeights(*level.trackData).size(), 251u);  // 50 / 0.2 in float sums
  EXPECT_EQ(OstrelTrack::SampleHeights(*level.trackData).size(), 90u);   // 50 * 1.8
  // The heights are those of the lap, not of the start extent.
  LevelData climb(std::make_shared<LevelMeta>());
  climb.trackData->startPoints = Polyline({{0, 0}, {10, 0}});
  climb.trackData->points = Polyline({{0, 0}, {10, 1}});
  const std::vector<int32_t> h = PemvikTrack::SampleHeights(*climb.trackData);
  ASSERT_EQ(h.size(), 50u);
  EXPECT_EQ(h.front(), 0);
  EXPECT_NEAR(h.back(), 137, 1) << "0.98 * 140";
}

TEST(PemvikTrack, ImportReadsWhatExportWroteAndMakesNoLevel) {
  LevelData level(std::make_shared<LevelMeta>());
  level.trackData->points = Polyline({{0, 0}, {4, 1}});
  MemoryStream out;
  PemvikTrack::Export(out, level);
  out.SetPosition(0);
  std::shared_ptr<LevelData> made = std::make_shared<LevelData>(nullptr);
  PemvikTrack::TrackData read;
  EXPECT_FALSE(PemvikTrack::Import(out, made, &read));
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(read.heights, PemvikTrack::SampleHeights(*level.trackData));
  EXPECT_EQ(read.laps, 1);

  // Version 2 is refused.
  std::vector<uint8_t> old = out.ToArray();
  old[4] = 2;
  MemoryStream oldStream(old.data(), old.size());
  engine::LogCapture log;
  EXPECT_FALSE(PemvikTrack::Header::IsValid(oldStream, ""));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Trying to load incompatible version"));
  try {
    PemvikTrack::Import(oldStream, made);
    FAIL();
  } catch (const SiblingTrackError& e) {
    EXPECT_STREQ(e.what(), "Not a valid .track format");
  }
}

TEST(OstrelTrack, ExportValidityAndByteOrder) {
  const LevelData level = FlatLevel(0, 10, 0, 2);
  MemoryStream out;
  EXPECT_TRUE(OstrelTrack::Export(out, level));
  const std::vector<uint8_t> b = out.ToArray();
  const int32_t n = I32At(b, 20);
  EXPECT_EQ(n, 19);  // 10 / 0.5555556 in float sums
  EXPECT_EQ(b.size(), 24u + 8u * static_cast<size_t>(n));
  EXPECT_EQ(I32At(b, 4), 0x00C0FFEE);
  EXPECT_EQ(I32At(b, 16), 2);
  for (int i = 0; i < n; ++i) EXPECT_EQ(I32At(b, 24 + 4 * static_cast<size_t>(i)), 0);

  std::string error;
  MemoryStream plain(b.data(), b.size());
  EXPECT_TRUE(OstrelTrack::IsValid(plain, error)) << error;
  EXPECT_EQ(plain.Position(), 0);
  const std::vector<uint8_t> swapped = Reversed32(b);
  MemoryStream reversed(swapped.data(), swapped.size());
  EXPECT_TRUE(OstrelTrack::IsValid(reversed, error)) << error;

  std::vector<uint8_t> filler = b;
  filler[0] = 1;
  MemoryStream bad(filler.data(), filler.size());
  EXPECT_FALSE(OstrelTrack::IsValid(bad, error));
  EXPECT_EQ(error, "Invalid track file filler 1");

  std::vector<uint8_t> version = b;
  version[8] = 3;
  MemoryStream badVersion(version.data(), version.size());
  EXPECT_FALSE(OstrelTrack::IsValid(badVersion, error));
  EXPECT_EQ(error, "Invalid track file version 3");
}

TEST(OstrelTrack, ImportReportsThatItMadeNoLevel) {
  const LevelData level = FlatLevel(1, 5, 0, 3);
  MemoryStream out;
  OstrelTrack::Export(out, level);
  out.SetPosition(0);
  std::shared_ptr<LevelData> made;
  OstrelTrack::TrkTrack read;
  EXPECT_FALSE(OstrelTrack::Import(out, made, &read)) << "nothing is made from the heights";
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(read.laps, 3);
  EXPECT_EQ(read.heights, OstrelTrack::SampleHeights(*level.trackData));

  std::vector<uint8_t> empty = out.ToArray();
  std::memset(empty.data() + 20, 0, 4);
  MemoryStream emptyStream(empty.data(), empty.size());
  EXPECT_THROW(OstrelTrack::Import(emptyStream, made), SiblingTrackError);
  std::vector<uint8_t> huge = out.ToArray();
  const int32_t big = 1 << 28;
  std::memcpy(huge.data() + 20, &big, 4);
  MemoryStream hugeStream(huge.data(), huge.size());
  EXPECT_THROW(OstrelTrack::Import(hugeStream, made), SiblingTrackError) << "count beyond the file";
}

TEST(TrkLoader, SignedFilesAndTheLoadedTrack) {
  MemoryStream out;
  BinaryWriterNoAlloc w(out);
  OstrelTrack::SaveSecuritySigning(w, "hill.trk");
  const LevelData level = FlatLevel(0.5f, 2, 0);
  OstrelTrack::Export(out, level);
  const std::vector<uint8_t> b = out.ToArray();

  std::string error;
  MemoryStream s1(b.data(), b.size());
  EXPECT_TRUE(TrkLoader::IsValid(s1, "hill.trk", error)) << error;
  MemoryStream s2(b.data(), b.size());
  EXPECT_FALSE(TrkLoader::IsValid(s2, "other.trk", error));
  EXPECT_EQ(error, "Invalid track file name hill.trk");

  MemoryStream s3(b.data(), b.size());
  auto track = TrkLoader::Load(s3, "hill.trk");
  ASSERT_EQ(track->points.size(), 4u);  // x = 0, 0.56, 1.11, 1.67
  EXPECT_FLOAT_EQ(track->points[1]->position.x, 1.8f * 0.4333f);
  EXPECT_FLOAT_EQ(track->points[0]->position.y, 70 * 0.025f * 0.4333f);
  const level::Vec3 d = track->points[1]->position - track->points[0]->position;
  EXPECT_FLOAT_EQ(track->points[0]->controlLocalRight.x, 0.3f * d.x);
  EXPECT_FLOAT_EQ(track->points[1]->controlLocalLeft.x, -0.3f * d.x);
  EXPECT_EQ(track->points[0]->controlLocalLeft, (level::Vec3{-1, 0, 0}));
}
