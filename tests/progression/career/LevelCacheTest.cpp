// The background level cache's waiting rule after failures and its clean-up of unfinished files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/files/GamePaths.h"
#include "progression/career/CareerCacheLevelData.h"
#include "progression/career/CareerFixture.h"

namespace {

// Pins down how long the background level cache waits after failures and which files its clean-up
// removes. The first test passes both times in as plain numbers, so no real waiting is needed. The
// second puts small files in the real cache folder and checks what is left.
TEST(LevelCacheBackoff, WaitDoublesWithEachFailure) {
  struct Case {
    int32_t failures;
    double sinceFailure, remaining;
  };
  // The wait is 16 s after the first failure and doubles from there: 32, 64, 128. Four failures
  // and 100 s passed leave 128 - 100 = 28. Once the wait is over the result stays at 0, as with 65
  // s of 64.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 16}, Case{1, 15, 1}, Case{1, 16, 0}, Case{2, 10, 22}, Case{3, 60, 4},
                        Case{3, 65, 0}, Case{4, 100, 28}}) {
    SCOPED_TRACE(testing::Message() << c.failures << " failures, " << c.sinceFailure << " s");
    EXPECT_DOUBLE_EQ(CareerCacheLevelData::BackoffRemaining(c.failures, 1000, 1000 + c.sinceFailure), c.remaining);
  }
}

class LevelCacheFiles : public careertest::CareerFixture {};

TEST_F(LevelCacheFiles, UnfinishedDownloadsGoAndFinishedOnesStay) {
  const auto dir = std::filesystem::path(GamePaths::cachedLevelData().dir);
  std::filesystem::create_directories(dir);
  for (const char* name : {"a_downloading.data.glmx", "b_downloading.data.glmx", "a.data.glmx", "c.meta.glmx"})
    std::ofstream(dir / name) << "x";
  EXPECT_EQ(CareerCacheLevelData::RemoveStaleDownloads(), 2);
  EXPECT_FALSE(std::filesystem::exists(dir / "a_downloading.data.glmx"));
  EXPECT_TRUE(std::filesystem::exists(dir / "a.data.glmx"));
  EXPECT_TRUE(std::filesystem::exists(dir / "c.meta.glmx"));
  EXPECT_TRUE(CareerCacheLevelData::IsLevelDataCachedToDisk("a"));
  // Only an unfinished file existed for "b", and that never counts as cached.
  EXPECT_FALSE(CareerCacheLevelData::IsLevelDataCachedToDisk("b"));
  EXPECT_EQ(CareerCacheLevelData::RemoveStaleDownloads(), 0);
}

}  // namespace
