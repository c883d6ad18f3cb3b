// The score uploader's queue and timing on a fake clock: refills at most every 5 s and only
// when empty, last in first out, an 8 s pause after a failure, and what each failure does.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/Log.h"
#include "net/ScoreUploadQueue.h"
#include "shared/TempDir.h"

namespace {

using ZarnNet::ScoreUploadQueue;
using ZarnNet::UnsyncedScoreTable;
using Zarnoth::Net::ResponseStatus;

// Walks the upload queue through made-up times in seconds, so nothing here waits or sends. The
// fixture stores two scores in a temporary folder and gathers logged warnings. Step takes the time
// and whether syncing is on, and answers whether to refill and whether to upload; the other calls
// change the queue or the table it is filled from.
ZarnothUtils::Json Score(const std::string& boardId) {
  return {{"highscore", {{"time", 61.2}, {"levelId", "abc"}, {"boardId", boardId}, {"saveBot", false}}}};
}

class ScoreUploads : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink captures this fixture, so TearDown has to reset it before warnings_ is destroyed.
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Warning) warnings_.emplace_back(text);
    });
    table_.Put("career-a", Score("career-a"));
    table_.Put("career-b", Score("career-b"));
  }
  void TearDown() override { engine::Log::ResetSink(); }

  testkit::TempDir dir_{"uploads"};
  // Must stay below dir_, because its initialiser reads dir_.
  UnsyncedScoreTable table_{dir_ / "Highscores"};
  ScoreUploadQueue queue_;
  std::vector<std::string> warnings_;
};

TEST_F(ScoreUploads, RefillsOnlyEveryFiveSecondsAndNothingWhileSyncingIsOff) {
  EXPECT_FALSE(queue_.Step(0.0, false).refill);
  EXPECT_FALSE(queue_.Step(0.0, false).upload);
  auto first = queue_.Step(0.1, true);
  EXPECT_TRUE(first.refill);
  EXPECT_TRUE(first.upload);
  // The refill at 0.1 starts the wait: 5.1 is still too early, 5.2 is past it.
  EXPECT_FALSE(queue_.Step(5.1, true).refill);
  EXPECT_TRUE(queue_.Step(5.2, true).refill);
}

TEST_F(ScoreUploads, RefillKeepsANonEmptyQueueAndTakesTheLastKeyFirst) {
  queue_.Refill(table_.Keys());
  // Ignored as a whole, since two keys are still waiting; career-z never comes out below.
  queue_.Refill({"career-z"});
  EXPECT_EQ(queue_.Pop(), "career-b");
  EXPECT_EQ(queue_.Pop(), "career-a");
  EXPECT_EQ(queue_.Pop(), std::nullopt);
}

TEST_F(ScoreUploads, EachFailurePausesAndIsRequeuedSkippedOrLeftToTheNextRefill) {
  struct Case {
    ResponseStatus result;
    bool backOnQueue;
    bool inNextRefill;
  };
  const std::vector<Case> cases = {
      {ResponseStatus::WEBREQUEST_ERROR, true, true},
      {ResponseStatus::INVALID_CREDENTIALS, false, true},  // signed out: retried
      {ResponseStatus::FAILED, false, true},
      {ResponseStatus::WRONG_PARAMETERS, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.result));
    // A skip is remembered by the table object, so each case scans its own.
    UnsyncedScoreTable table(dir_ / "Highscores");
    ASSERT_TRUE(table.Scan());
    ScoreUploadQueue queue;
    warnings_.clear();
    queue.Failed(100.0, "career-a", c.result, "refused", table);
    EXPECT_EQ(warnings_.at(0), "Highscore failed to upload: refused");
    EXPECT_EQ(!queue.empty() && queue.Pop() == "career-a", c.backOnQueue);
    const auto keys = table.Keys();
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "career-a") != keys.end(), c.inNextRefill);
    // A failure at 100.0 still blocks at 108.0 exactly; the first allowed step is later.
    EXPECT_FALSE(queue.Step(108.0, true).upload);
    EXPECT_TRUE(queue.Step(108.1, true).upload);
  }
}

TEST_F(ScoreUploads, MissingReplaySkipsWithoutAPauseAndIsLoggedOnce) {
  queue_.Step(0.1, true);
  // Static, so it cannot touch queue_ or start a pause there.
  ScoreUploadQueue::ReplayMissing("career-a", table_);
  ScoreUploadQueue::ReplayMissing("career-a", table_);
  EXPECT_EQ(warnings_.size(), 1u);
  EXPECT_TRUE(queue_.Step(0.2, true).upload);
  EXPECT_EQ(table_.Keys(), std::vector<std::string>{"career-b"});
}

}  // namespace
