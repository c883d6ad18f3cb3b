// The unsynced-score table: file names that stay in their folder and read back as the same
// file, the scan after a restart, keys whose file is gone, removal after an upload, and scores
// skipped until the next start.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/Log.h"
#include "foundation/json/JsonFwd.h"
#include "net/UnsyncedScores.h"
#include "shared/TempDir.h"

namespace {

namespace fs = std::filesystem;
using ZarnNet::UnsyncedScoreTable;
using ZarnothUtils::Json;

// Writes scores through one table and reads them back through new ones, the way a restart would,
// using real files in a temporary folder. A table lists its scores by key: Put uses the board id,
// while Scan can often only recover the file name, so a key may change to the real id once Load
// has read the file. Skipping hides a score from Keys for the life of that table but leaves its
// file alone.
Json Score(const std::string& boardId, double time) {
  return Json{{"highscore", {{"time", time}, {"levelId", "abc"}, {"boardId", boardId}, {"saveBot", false}}},
              {"boardSettings", "GlobalOnly"}};
}

class UnsyncedScores : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Warning) warnings_.emplace_back(text);
    });
  }
  void TearDown() override { engine::Log::ResetSink(); }

  fs::path folder() const { return dir_ / "Highscores"; }
  // A table as the next start makes it: scanned from the files only.
  UnsyncedScoreTable Restart() const {
    UnsyncedScoreTable table(folder());
    // Not an ASSERT, because those can only be used in functions that return void.
    EXPECT_TRUE(table.Scan());
    return table;
  }

  testkit::TempDir dir_{"unsynced"};
  std::vector<std::string> warnings_;
};

TEST_F(UnsyncedScores, FileNamesStayInTheFolderAndScanBackToTheSameFile) {
  // Over 300 characters, longer than common file systems accept as one name.
  const std::string longId = "event-" + std::string(300, 'x') + "|nat-se";
  struct Case {
    std::string boardId;
    std::string fileName;
  };
  // The characters | and : turn into underscores, which cannot be undone, since a real underscore
  // stays as it is. Slashes and backslashes are percent-escaped instead, so an id with ../ in it
  // cannot lead out of the folder.
  const std::vector<Case> cases = {
      {"career-abc|nat-se", "career-abc_nat-se.glmx"},
      {"career-norway_fjord", "career-norway_fjord.glmx"},
      {"dailydash-2026:12:27", "dailydash-2026_12_27.glmx"},
      {"career-../../etc/passwd", "career-..%2F..%2Fetc%2Fpasswd.glmx"},
      {"career-a\\b", "career-a%5Cb.glmx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.boardId);
    EXPECT_EQ(UnsyncedScoreTable(folder()).ScorePath(c.boardId), folder() / c.fileName);
  }
  const fs::path longPath = UnsyncedScoreTable(folder()).ScorePath(longId);
  EXPECT_EQ(longPath.parent_path(), folder());
  EXPECT_LT(longPath.filename().string().size(), 130u);

  {
    UnsyncedScoreTable table(folder());
    for (const auto& c : cases) table.Put(c.boardId, Score(c.boardId, 61.2));
    table.Put(longId, Score(longId, 70.0));
  }
  // The temporary folder may hold nothing but the score folder; a file beside it would have
  // escaped.
  for (const auto& entry : fs::directory_iterator(dir_.path())) EXPECT_EQ(entry.path(), folder());

  // Every name reads back as a key that loads its file; then the score's own id is the key.
  UnsyncedScoreTable table = Restart();
  EXPECT_TRUE(table.Has(longId));  // the hashed name is known from its file
  // Loading moves each score from its scanned key to its own id, so the keys compared further down
  // are the ids.
  for (const auto& key : table.Keys()) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(table.Load(key).has_value());
  }
  // Sorted on both sides, as only the set of keys matters here.
  std::vector<std::string> keys = table.Keys();
  std::sort(keys.begin(), keys.end());
  std::vector<std::string> ids;
  for (const auto& c : cases) ids.push_back(c.boardId);
  ids.push_back(longId);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(keys, ids);
}

TEST_F(UnsyncedScores, UploadedScoreAfterRestartLeavesNoKeyBehind) {
  for (const std::string id : {"career-abc|nat-se", "career-norway_fjord"}) {
    SCOPED_TRACE(id);
    UnsyncedScoreTable(folder()).Put(id, Score(id, 61.2));
    UnsyncedScoreTable table = Restart();
    const std::string key = table.Keys().at(0);
    ASSERT_TRUE(table.Load(key));
    // Uses the board id although the scan listed the score by file name; the Load above has linked
    // the two.
    table.Remove(id);
    EXPECT_TRUE(table.Keys().empty());
    EXPECT_FALSE(fs::exists(table.ScorePath(id)));
    // A new table proves that the file is gone too, and not only the entry.
    EXPECT_TRUE(Restart().Keys().empty());
  }
}

TEST_F(UnsyncedScores, RemovingBeforeTheFileIsReadAlsoForgetsTheScannedKey) {
  UnsyncedScoreTable(folder()).Put("career-abc|nat-se", Score("career-abc|nat-se", 61.2));
  UnsyncedScoreTable table = Restart();
  ASSERT_EQ(table.Keys(), std::vector<std::string>{"career-abc_nat-se"});
  // Nothing was loaded, so the table knows only career-abc_nat-se. The id must be turned into its
  // file name to find that entry.
  table.Remove("career-abc|nat-se");
  EXPECT_TRUE(table.Keys().empty());
}

TEST_F(UnsyncedScores, KeyWhoseFileIsGoneIsDroppedWhenRead) {
  UnsyncedScoreTable(folder()).Put("career-abc", Score("career-abc", 61.2));
  UnsyncedScoreTable table = Restart();
  fs::remove(table.ScorePath("career-abc"));
  EXPECT_FALSE(table.Load("career-abc"));
  EXPECT_FALSE(table.Has("career-abc"));
}

TEST_F(UnsyncedScores, UnreadableFileIsKeptOnDiskAndSkippedUntilTheNextStart) {
  // This test writes its file directly, without a Put to create the folder first.
  fs::create_directories(folder());
  // Three ways to be unreadable: no JSON, JSON that is not an object, and a score without its
  // other fields.
  for (const std::string text : {"{not json", "[]", R"({"highscore": {"time": 3}})"}) {
    SCOPED_TRACE(text);
    warnings_.clear();
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // scan.
    std::ofstream(folder() / "career-abc.glmx") << text;
    UnsyncedScoreTable table = Restart();
    EXPECT_FALSE(table.Load("career-abc"));
    EXPECT_FALSE(table.Load("career-abc"));
    // Still known, but no longer offered for upload.
    EXPECT_TRUE(table.Has("career-abc"));
    EXPECT_TRUE(table.Keys().empty());
    EXPECT_TRUE(fs::exists(folder() / "career-abc.glmx"));
    EXPECT_EQ(std::count_if(warnings_.begin(), warnings_.end(),
                            [](const std::string& w) { return w.find("next start") != std::string::npos; }),
              1);
    // The skip is not written to disk, so a new table offers the score again.
    EXPECT_EQ(Restart().Keys(), std::vector<std::string>{"career-abc"});
  }
}

TEST_F(UnsyncedScores, SkippedScoreIsLoggedOnceAndANewerRunIsSentAgain) {
  UnsyncedScoreTable table(folder());
  table.Put("career-a", Score("career-a", 61.2));
  table.Put("career-b", Score("career-b", 62.0));
  table.Skip("career-a", "the server refused it");
  table.Skip("career-a", "the server refused it");
  EXPECT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(table.Keys(), std::vector<std::string>{"career-b"});
  EXPECT_TRUE(fs::exists(table.ScorePath("career-a")));  // kept for the next start

  // A new score lifts the skip, and the entry returns to its old place ahead of career-b.
  table.Put("career-a", Score("career-a", 60.0));
  EXPECT_EQ(table.Keys(), (std::vector<std::string>{"career-a", "career-b"}));
  EXPECT_EQ(Restart().Keys(), (std::vector<std::string>{"career-a", "career-b"}));
}

TEST_F(UnsyncedScores, ScanWaitsForAFolderAndKeepsTableOrder) {
  UnsyncedScoreTable none(fs::path{});
  // With no folder the scan reports failure and does not count as done, so it can be tried again
  // later.
  EXPECT_FALSE(none.Scan());
  EXPECT_FALSE(none.scanned());

  UnsyncedScoreTable table(folder());
  table.Put("career-z", Score("career-z", 61.0));
  std::ofstream(folder() / "notes.txt") << "x";
  std::ofstream(folder() / "%.glmx") << "{}";  // an empty key is never listed
  // Written by a second table, so the first one learns of it only through the scan.
  UnsyncedScoreTable(folder()).Put("career-a", Score("career-a", 61.0));
  ASSERT_TRUE(table.Scan());
  // The scan adds what it finds after the entries already there and does not sort them together,
  // so career-z stays first.
  EXPECT_EQ(table.Keys(), (std::vector<std::string>{"career-z", "career-a"}));
}

}  // namespace
