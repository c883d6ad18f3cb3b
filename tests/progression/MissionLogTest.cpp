// The mission manager's harness log (--mission-log FILE): written only when a file is set, moved
// aside when it grows past its limit; a file it cannot write loses only the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "progression/missions/MissionManager.h"
#include "shared/TempDir.h"

namespace {

namespace fs = std::filesystem;

class MissionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { Use(dir_.path() / "data" / "log.jsonl"); }
  void TearDown() override { MissionManager::instance().SetLogFile(""); }
  static void Use(const fs::path& file) { MissionManager::instance().SetLogFile(file.string()); }
  static int Lines(const fs::path& file) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  }
  testkit::TempDir dir_{"missions"};
};

TEST_F(MissionManagerTest, TheLogMovesAsideOnceItPassesItsLimit) {
  auto& missions = MissionManager::instance();
  const fs::path log = dir_.path() / "data" / "log.jsonl";
  const fs::path rotated = dir_.path() / "data" / "log.jsonl.1";
  int calls = 0;
  while (!fs::exists(rotated)) {
    missions.OnNitroCompleted("forest_loop", GameModeType::Career);
    ASSERT_LT(++calls, 1000000);
  }
  missions.Flush();
  EXPECT_LE(fs::file_size(rotated), MissionManager::logRotateBytes);
  EXPECT_GT(fs::file_size(rotated), MissionManager::logRotateBytes - 200);
  EXPECT_EQ(Lines(rotated) + Lines(log), calls);
  EXPECT_EQ(Lines(log), 1);
}

TEST_F(MissionManagerTest, AFolderItCannotWriteToLosesOnlyTheLog) {
  const fs::path blocker = dir_.path() / "file";
  std::ofstream(blocker) << "not a folder";
  Use(blocker / "data" / "log.jsonl");
  auto& missions = MissionManager::instance();
  EXPECT_NO_THROW({
    missions.OnBackflipCompleted("forest_loop", GameModeType::Career);
    missions.OnLap(0, 1, "forest_loop", GameModeType::Career);
    missions.Flush();
  });

  Use(dir_.path() / "data" / "log.jsonl");  // a writable file again: the log resumes there
  missions.OnBackflipCompleted("forest_loop", GameModeType::Career);
  missions.Flush();
  EXPECT_EQ(Lines(dir_.path() / "data" / "log.jsonl"), 1);
}

TEST_F(MissionManagerTest, WithoutAFileNothingIsWritten) {
  Use("");
  MissionManager::instance().OnBackflipCompleted("forest_loop", GameModeType::Career);
  MissionManager::instance().Flush();
  EXPECT_FALSE(fs::exists(dir_.path() / "data"));
}

}  // namespace

// The per-frame lines are written without a JSON value when nothing needs escaping: each must
// read back as the JSON dump of its fields, escapes and the invalid-UTF-8 replacement included.
TEST_F(MissionManagerTest, FrameLinesAreTheJsonOfTheirFields) {
  const std::string ids[] = {"norway_fjord", "a\"quote", "back\\slash", "new\nline", "tab\there", "fj\xc3\xb6rd",
                             "bad\xff",      "",         "del\x7f"};
  auto& missions = MissionManager::instance();
  const fs::path log = dir_.path() / "data" / "log.jsonl";
  for (const std::string& id : ids) {
    for (const GameModeType mode : {GameModeType::Career, GameModeType::Event}) {
      missions.AfterTrickDetection(id, mode);
      missions.Flush();
      std::ifstream in(log);
      std::string line, last;
      while (std::getline(in, line)) last = line;
      const nlohmann::ordered_json expected{
          {"call", "AfterTrickDetection"}, {"trackId", id}, {"mode", static_cast<int>(mode)}};
      EXPECT_EQ(last, expected.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)) << id;
    }
  }
}
