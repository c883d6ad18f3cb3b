// Preferences: save and reload, one type per key, saving at shutdown, damaged files kept aside,
// a failed save leaving the old file.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "EngineTest.h"
#include "core/Application.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "shared/TempDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

class PreferencesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    savedPath_ = Application::PersistentDataPath();
    Application::SetPersistentDataPath(dir_.string());
    Preferences::Reload();
  }
  void TearDown() override {
    Preferences::Reload();
    Application::SetPersistentDataPath(savedPath_);
    EngineTest::TearDown();
  }
  fs::path file() const { return dir_ / "prefs.json"; }

  testkit::TempDir dir_{"prefs"};
  std::string savedPath_;
};

}  // namespace

TEST_F(PreferencesTest, ValuesSurviveSaveAndReload) {
  Preferences::SetInt("AgreedToTOS", 1);
  Preferences::SetInt("Negative", std::numeric_limits<int>::min());
  Preferences::SetFloat("Volume", 0.35f);
  Preferences::SetFloat("Inf", std::numeric_limits<float>::infinity());
  Preferences::SetFloat("NaN", std::numeric_limits<float>::quiet_NaN());
  Preferences::SetString("InputBindings", "{\"left\":\"A\"} \xC3\xA5 \"quoted\"\n");
  Preferences::SetString("Empty", "");
  ASSERT_TRUE(Preferences::Save());
  EXPECT_TRUE(fs::exists(file()));
  for (auto& e : fs::directory_iterator(dir_.path()))
    EXPECT_EQ(e.path().filename(), "prefs.json") << "no temporary file left";

  Preferences::Reload();
  EXPECT_EQ(Preferences::GetInt("AgreedToTOS"), 1);
  EXPECT_EQ(Preferences::GetInt("Negative"), std::numeric_limits<int>::min());
  EXPECT_EQ(Preferences::GetFloat("Volume"), 0.35f);
  EXPECT_TRUE(std::isinf(Preferences::GetFloat("Inf")));
  EXPECT_TRUE(std::isnan(Preferences::GetFloat("NaN")));
  EXPECT_EQ(Preferences::GetString("InputBindings"), "{\"left\":\"A\"} \xC3\xA5 \"quoted\"\n");
  EXPECT_TRUE(Preferences::HasKey("Empty"));
  EXPECT_EQ(Preferences::GetString("Empty", "default"), "");
}

TEST_F(PreferencesTest, KeyHoldsOneTypeAndOtherTypesReadAsDefault) {
  Preferences::SetInt("k", 5);
  EXPECT_EQ(Preferences::GetString("k", "d"), "d");
  EXPECT_EQ(Preferences::GetFloat("k", 1.5f), 1.5f);
  Preferences::SetString("k", "text");
  EXPECT_EQ(Preferences::GetInt("k", -1), -1);
  EXPECT_EQ(Preferences::GetString("k"), "text");
  EXPECT_EQ(Preferences::GetInt("missing", 42), 42);

  Preferences::DeleteKey("k");
  EXPECT_FALSE(Preferences::HasKey("k"));
  Preferences::SetInt("a", 1);
  Preferences::SetInt("b", 2);
  ASSERT_TRUE(Preferences::Save());
  Preferences::DeleteAll();
  ASSERT_TRUE(Preferences::Save());
  Preferences::Reload();
  EXPECT_FALSE(Preferences::HasKey("a"));
  EXPECT_FALSE(Preferences::HasKey("b"));
}

TEST_F(PreferencesTest, ShutdownSavesChanges) {
  Preferences::SetInt("SessionCount", 3);
  Engine::Shutdown();
  Preferences::Reload();
  EXPECT_EQ(Preferences::GetInt("SessionCount"), 3);
}

// A damaged file: error logged, the bad file kept aside unchanged, readable entries kept.
struct CorruptCase {
  const char* name;
  const char* text;
  const char* keptKey;  // an entry that is still readable, or null
};

class CorruptPreferences : public PreferencesTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptPreferences, BadFileIsKeptAsideAndDefaultsApply) {
  const CorruptCase& c = GetParam();
  WriteFile(file(), c.text);
  LogCapture logs;
  EXPECT_EQ(Preferences::GetInt("AgreedToTOS", 7), 7);
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, file().string()));
  fs::path aside = dir_ / "prefs.json.corrupt";
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_EQ(ReadFile(aside), c.text);
  if (c.keptKey) {
    EXPECT_EQ(Preferences::GetString(c.keptKey), "ok");
  }

  // The store works on, and its next save does not touch the copy kept aside.
  Preferences::SetInt("AgreedToTOS", 1);
  ASSERT_TRUE(Preferences::Save());
  EXPECT_EQ(ReadFile(aside), c.text);
  Preferences::Reload();
  EXPECT_EQ(Preferences::GetInt("AgreedToTOS"), 1);
  if (c.keptKey) {
    EXPECT_EQ(Preferences::GetString(c.keptKey), "ok");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Engine, CorruptPreferences,
    ::testing::Values(
        CorruptCase{"NotJson", "{\"int\": {\"AgreedToTOS\": 1", nullptr}, CorruptCase{"Empty", "", nullptr},
        CorruptCase{"Binary", "\x01\xff\x13\x80garbage", nullptr}, CorruptCase{"NotAnObject", "[1, 2, 3]", nullptr},
        CorruptCase{"WrongEntryType", "{\"int\": {\"AgreedToTOS\": \"yes\"}, \"string\": {\"s\": \"ok\"}}", "s"},
        CorruptCase{"IntOutOfRange", "{\"int\": {\"AgreedToTOS\": 99999999999}, \"string\": {\"s\": \"ok\"}}", "s"},
        CorruptCase{"UnknownSection", "{\"bool\": {\"x\": true}, \"string\": {\"s\": \"ok\"}}", "s"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, SecondDamagedFileDoesNotOverwriteTheFirstCopy) {
  WriteFile(file(), "first bad");
  {
    LogCapture logs;
    Preferences::HasKey("x");
  }
  Preferences::Reload();
  WriteFile(file(), "second bad");
  {
    LogCapture logs;
    Preferences::HasKey("x");
  }
  EXPECT_EQ(ReadFile(dir_ / "prefs.json.corrupt"), "first bad");
  EXPECT_EQ(ReadFile(dir_ / "prefs.json.corrupt-2"), "second bad");
}

TEST_F(PreferencesTest, FailedSaveReportsAndLeavesTheOldFile) {
  Preferences::SetInt("v", 1);
  ASSERT_TRUE(Preferences::Save());
  const std::string before = ReadFile(file());
  // Something in the way of the temporary file.
  fs::create_directory(dir_ / ("prefs.json.tmp-" + std::to_string(::getpid())));
  Preferences::SetInt("v", 2);
  LogCapture logs;
  EXPECT_FALSE(Preferences::Save());
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  EXPECT_EQ(ReadFile(file()), before);
  EXPECT_EQ(Preferences::GetInt("v"), 2) << "the value stays in memory";
}

TEST_F(PreferencesTest, DataFolderIsCreatedOnSave) {
  Application::SetPersistentDataPath((dir_ / "a" / "b").string());
  Preferences::Reload();
  Preferences::SetString("s", "x");
  ASSERT_TRUE(Preferences::Save());
  EXPECT_TRUE(fs::exists(dir_ / "a" / "b" / "prefs.json"));
}

TEST_F(PreferencesTest, TemporaryFilesOfKilledRunsAreRemovedAtStart) {
  // A save writes prefs.json.tmp-<pid> and renames it; a run killed in between leaves it. A live
  // process's temporary file (here this one's parent's) and other names stay.
  const pid_t gone = 99999999;  // above any pid the kernel hands out
  const fs::path stale = dir_ / ("prefs.json.tmp-" + std::to_string(gone));
  const fs::path live = dir_ / ("prefs.json.tmp-" + std::to_string(::getppid()));
  const fs::path other = dir_ / "prefs.json.tmp-notes";
  for (const fs::path& p : {stale, live, other}) WriteFile(p, "{}");
  Preferences::SetInt("v", 1);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(other));
  ASSERT_TRUE(Preferences::Save());
  EXPECT_EQ(Preferences::GetInt("v", 0), 1);
}
