// Per-level attempt counts: first start, counts during the load, saves waiting for it, malformed
// files, uploads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Application.h"
#include "core/Engine.h"
#include "foundation/files/GamePaths.h"
#include "foundation/json/JsonUtil.h"
#include "level/UnsyncedTrackStats.h"
#include "shared/TempDir.h"

namespace {

class TrackStats : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    UnsyncedTrackStats::Reset();
    UnsyncedTrackStats::uploadSender = nullptr;
    engine::Application::SetPersistentDataPath((dir_ / "data").string());
    engine::Application::SetTemporaryCachePath((dir_ / "tmp").string());
  }
  void TearDown() override {
    UnsyncedTrackStats::Reset();
    UnsyncedTrackStats::uploadSender = nullptr;
    engine::Engine::Reset();
  }
  std::string FilePath() const { return GamePaths::userData().WithFileName("TrackStats.glmx").unsafePath(); }
  void WriteFile(const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(FilePath()).parent_path());
    std::ofstream(FilePath()) << text;
  }
  ZarnothUtils::Json ReadFile() const {
    std::ifstream in(FilePath(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text = text.substr(3);
    return ZarnothUtils::Json::parse(text);
  }
  static void Frames(int n = 10) { engine::Engine::StepFrames(n); }
  testkit::TempDir dir_{"trackstats"};
};

}  // namespace

TEST_F(TrackStats, FirstStartWithoutAFile) {
  UnsyncedTrackStats::LoadIfNeeded();
  Frames();
  EXPECT_TRUE(UnsyncedTrackStats::isLoaded());
  EXPECT_EQ(UnsyncedTrackStats::GetNewAttempts("any"), 0);
  EXPECT_EQ(UnsyncedTrackStats::IncrementAttempts("L"), 1);
  EXPECT_TRUE(UnsyncedTrackStats::isDirty());
  UnsyncedTrackStats::Save();
  EXPECT_FALSE(UnsyncedTrackStats::isDirty()) << "Save right after an increment clears the flag";
  Frames();
  EXPECT_EQ(ReadFile(), ZarnothUtils::Json::parse(R"({"L": {"newAttempts": 1}})"));
}

TEST_F(TrackStats, AttemptsCountedDuringTheLoadAreAddedOnce) {
  WriteFile(R"({"L": {"newAttempts": 3}, "M": {"newAttempts": 2}})");
  UnsyncedTrackStats::IncrementAttempts("L");
  UnsyncedTrackStats::IncrementAttempts("L");
  UnsyncedTrackStats::LoadIfNeeded();  // shares the load under way
  EXPECT_EQ(UnsyncedTrackStats::GetNewAttempts("L"), 2);
  Frames();
  EXPECT_EQ(UnsyncedTrackStats::GetNewAttempts("L"), 5);
  EXPECT_EQ(UnsyncedTrackStats::GetNewAttempts("M"), 2);
  UnsyncedTrackStats::LoadIfNeeded();
  Frames();
  EXPECT_EQ(UnsyncedTrackStats::GetNewAttempts("L"), 5) << "never merged twice";
}

TEST_F(TrackStats, SaveBeforeTheLoadWaitsForIt) {
  WriteFile(R"({"L": {"newAttempts": 4}})");
  UnsyncedTrackStats::IncrementAttempts("N");
  UnsyncedTrackStats::Save();
  Frames(20);
  EXPECT_EQ(ReadFile(), ZarnothUtils::Json::parse(R"({"L": {"newAttempts": 4}, "N": {"newAttempts": 1}})"));
}

TEST_F(TrackStats, MalformedFileCountsAsEmpty) {
  WriteFile("{ not json");
  UnsyncedTrackStats::LoadIfNeeded();
  Frames();
  EXPECT_TRUE(UnsyncedTrackStats::isLoaded());
  EXPECT_TRUE(UnsyncedTrackStats::stats().empty());
  UnsyncedTrackStats::Clear("nothing-here");
  EXPECT_TRUE(UnsyncedTrackStats::stats().empty());
}

TEST_F(TrackStats, UploadClearsOnSuccessAndPutsBackOnFailure) {
  UnsyncedTrackStats::LoadIfNeeded();
  Frames();
  std::vector<std::pair<std::string, int64_t>> sent;
  std::optional<Tessolt::Deferred<>> pending;
  UnsyncedTrackStats::uploadSender = [&](const std::string& id, int64_t n) {
    sent.emplace_back(id, n);
    pending.emplace();
    return pending->Promise();
  };
  UnsyncedTrackStats::UploadAttempts("zero");
  EXPECT_TRUE(sent.empty()) << "nothing to report";

  for (int i = 0; i < 4; ++i) UnsyncedTrackStats::IncrementAttempts("L");
  UnsyncedTrackStats::UploadAttempts("L");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second, 4);
  EXPECT_EQ(UnsyncedTrackStats::GetNewAttempts("L"), 0);
  UnsyncedTrackStats::IncrementAttempts("L");  // a race started meanwhile
  pending->Reject(std::string("offline"));
  Frames();
  EXPECT_EQ(UnsyncedTrackStats::GetNewAttempts("L"), 5);

  UnsyncedTrackStats::UploadAttempts("L");
  pending->Resolve();
  Frames();
  EXPECT_EQ(UnsyncedTrackStats::stats().count("L"), 0u) << "confirmed and nothing new: the entry goes";
  EXPECT_FALSE(ReadFile().contains("L"));
}
