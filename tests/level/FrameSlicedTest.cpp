// The frame-sliced cache build, reader and writer give what the whole forms give.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "level/LevelDataFormat.h"
#include "level/TrackTestUtil.h"

using tracktest::P;
using tracktest::Track;

namespace {

// A file that cannot be opened gives an empty vector and no error, so a test should check for
// bytes before relying on them.
std::vector<uint8_t> Fixture(const std::string& name) {
  std::ifstream in(std::string(GLIMRA_FIXTURES_DIR "/level/") + name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Routines run on a component of a live game object, and the engine is reset around each test so
// that no routine or object carries over into the next. The host is a plain pointer to a component
// the engine's object holds; it must not be used after the reset.
class FrameSliced : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    auto go = engine::GameObject::Create("level io");
    host = go->AddComponent<LevelDataFormatAsync>();
  }
  void TearDown() override { engine::Engine::Reset(); }
  // Frames stepped until the condition held (the first step runs inside StartRoutine).
  int StepUntil(const std::function<bool()>& condition) {
    // Gives 0 when the condition already holds. The limit turns a routine that never ends into a
    // wrong frame count or a failed check instead of a hang.
    int frames = 0;
    while (!condition() && frames < 10000) {
      engine::Engine::StepFrame();
      ++frames;
    }
    return frames;
  }
  LevelDataFormatAsync* host = nullptr;
};

}  // namespace

TEST_F(FrameSliced, CacheBuildGivesTheSameSamplesAsTheWholeBuild) {
  auto sliced = Track({{0, 0}, {400, 20}, {1234.5f, -3}});
  auto whole = Track({{0, 0}, {400, 20}, {1234.5f, -3}});
  whole->BuildCache(0.2f);
  auto handle = host->StartRoutine(sliced->BuildCacheRoutine(0.2f));
  // 20 units at a step of 0.2 are 100 samples, so anything near the full 6174 here would mean the
  // build was not sliced.
  EXPECT_LT(sliced->cachedHeights.size(), 102u) << "one 20-unit chunk in the first frame";
  const int frames = StepUntil([&] { return !handle.IsRunning(); });
  // 1234.5 / 20 is 61.7, so the last chunk is a short one.
  EXPECT_EQ(frames, 62) << "ceil(1234.5 / 20) chunks, one a frame";
  // 1234.5 / 0.2 is 6172.5 steps, rounded up to 6173, plus the sample at the start.
  EXPECT_EQ(sliced->cachedHeights.size(), 6174u);
  // Compared exactly, without a tolerance: the sliced build has to do the same float arithmetic as
  // the whole one, not merely come close.
  EXPECT_EQ(sliced->cachedHeights, whole->cachedHeights);
  EXPECT_EQ(sliced->cachedTrackPoints.size(), 6174u);
  EXPECT_EQ(sliced->lowestHeight, whole->lowestHeight);
  EXPECT_TRUE(sliced->cachedBackgroundHeights.empty()) << "the background is the builder's next step";
}

TEST_F(FrameSliced, ReaderMatchesTheWholeReader) {
  const std::vector<uint8_t> bytes = Fixture("two_laps.data.glmx");
  ASSERT_FALSE(bytes.empty());
  auto expected = LevelDataFormat::Read(std::make_shared<LevelMeta>(), bytes);
  ZarnothUtils::MemoryStream stream(bytes.data(), bytes.size());
  std::shared_ptr<LevelData> got;
  // The callback writes to a local by reference, so the routine has to finish within this test;
  // waiting for got below sees to that.
  host->StartRoutine(LevelDataFormatAsync::ReadAsync(std::make_shared<LevelMeta>(), stream, false,
                                                     [&](std::shared_ptr<LevelData> d) { got = std::move(d); }));
  EXPECT_FALSE(got);
  const int frames = StepUntil([&] { return got != nullptr; });
  // Replays step, then the cache: 121 samples go 51, 50, 20.
  EXPECT_EQ(frames, 3);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->trackData->cachedHeights, expected->trackData->cachedHeights);
  EXPECT_EQ(got->trackData->points.size(), expected->trackData->points.size());
  // Writing the level back must give the file's own bytes, which also covers the fields not
  // compared above.
  EXPECT_EQ(LevelDataFormat::Write(*got), bytes);
}

TEST_F(FrameSliced, WriterMatchesTheWholeWriter) {
  const std::vector<uint8_t> bytes = Fixture("two_laps.data.glmx");
  auto level = LevelDataFormat::Read(std::make_shared<LevelMeta>(), bytes);
  ZarnothUtils::MemoryStream out;
  auto handle = host->StartRoutine(LevelDataFormatAsync::WriteAsync(level, out));
  // The stream is filled over several frames and is complete only once the routine has ended.
  StepUntil([&] { return !handle.IsRunning(); });
  EXPECT_EQ(out.ToArray(), bytes);
}

TEST_F(FrameSliced, BadFileEndsTheReaderWithItsError) {
  std::vector<uint8_t> bytes = Fixture("two_laps.data.glmx");
  // Spoils the start of the file, so the reader refuses it as no level file at all.
  bytes[0] = 0;
  ZarnothUtils::MemoryStream stream(bytes.data(), bytes.size());
  bool called = false;
  // Needed before StartRoutine, which already runs the routine's first step and may log there.
  engine::LogCapture log;
  host->StartRoutine(LevelDataFormatAsync::ReadAsync(std::make_shared<LevelMeta>(), stream, true,
                                                     [&](std::shared_ptr<LevelData>) { called = true; }));
  // A failed read never calls back, so there is nothing to wait for; three frames are what the
  // intact file needs.
  engine::Engine::StepFrames(3);
  EXPECT_FALSE(called);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Not a valid level data format"));
}
