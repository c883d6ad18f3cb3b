// The analytics sink (lines, collection switch, rotation, failed writes) and the remote
// settings (defaults, the played fetch file, conversions, a malformed file as a failed fetch).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Log.h"
#include "platform/analytics/AnalyticsSink.h"
#include "platform/remote/RemoteSettings.h"
#include "shared/TempDir.h"
#include "shared/ServicesScope.h"
#include "platform/PlatformServices.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using platform::AnalyticsSink;
using platform::GameABTests;
using platform::RemoteSettings;

class DeviceStandInsTest : public ::testing::Test {
 protected:
  ServicesScope<platform::PlatformServices> services;

  void SetUp() override {
    old_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    AnalyticsSink::SetCollectionEnabled(true);
    services->analyticsClock = [] {
      return std::chrono::system_clock::time_point(std::chrono::milliseconds(1700000000123));
    };
    RemoteSettings::ResetFetched();
  }
  void TearDown() override {
    AnalyticsSink::SetCollectionEnabled(true);
    RemoteSettings::ResetFetched();
    engine::Application::SetPersistentDataPath(old_);
  }
  std::vector<nlohmann::json> Lines(const fs::path& path) const {
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
  void WriteConfig(const std::string& text) const { std::ofstream(dir_.path() / RemoteSettings::fileName) << text; }
  testkit::TempDir dir_;
  std::string old_;
};

TEST_F(DeviceStandInsTest, AnalyticsWritesOneLinePerEventOnlyWhileCollecting) {
  EXPECT_TRUE(AnalyticsSink::LogEvent("earn_virtual_currency", {{"value", 250}, {"source", "check"}}));
  AnalyticsSink::SetCollectionEnabled(false);
  EXPECT_FALSE(AnalyticsSink::LogEvent("trigger", {{"screen", "x"}}));
  AnalyticsSink::SetCollectionEnabled(true);
  EXPECT_TRUE(AnalyticsSink::LogEvent("received_item", nlohmann::ordered_json::object()));
  auto lines = Lines(AnalyticsSink::FilePath());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(
      lines[0].dump(),
      R"({"event":"earn_virtual_currency","params":{"source":"check","value":250},"time":"2023-11-14T22:13:20.123Z"})");
  EXPECT_EQ(lines[1]["event"], "received_item");
}

TEST_F(DeviceStandInsTest, AnalyticsRotatesAndSurvivesAnUnwritableFolder) {
  const std::string big(64 * 1024, 'x');
  const size_t events = AnalyticsSink::rotateBytes / big.size() + 2;
  for (size_t i = 0; i < events; ++i) ASSERT_TRUE(AnalyticsSink::LogEvent("trigger", {{"extra", big}}));
  EXPECT_LE(fs::file_size(AnalyticsSink::FilePath()), AnalyticsSink::rotateBytes);
  const fs::path rotated = dir_.path() / AnalyticsSink::rotatedFileName;
  ASSERT_TRUE(fs::exists(rotated));
  EXPECT_EQ(Lines(rotated).size() + Lines(AnalyticsSink::FilePath()).size(), events);

  engine::Application::SetPersistentDataPath((dir_.path() / "missing" / "folder").string());
  engine::LogCapture log;
  EXPECT_FALSE(AnalyticsSink::LogEvent("trigger", {}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Analytics: could not write event trigger"));
}

TEST_F(DeviceStandInsTest, RemoteSettingsDefaultsFetchedValuesAndConversions) {
  const GameABTests& ab = GameABTests::Get();
  EXPECT_EQ(ab.ddStartingAttempts(), 3);
  EXPECT_FLOAT_EQ(ab.nitro.speedMultiplier(), 1.25f);
  EXPECT_FALSE(ab.economy.isAlternativeBikeUpgradeCosts());
  EXPECT_EQ(RemoteSettings::defaultValues().at("economy_alt_bike_upgrade_costs"), "False");
  EXPECT_FALSE(RemoteSettings::isUpToDate());

  // No file is a fetch that brought nothing new.
  EXPECT_TRUE(RemoteSettings::Fetch());
  EXPECT_TRUE(RemoteSettings::isUpToDate());
  EXPECT_EQ(ab.settings.newSessionAfterSeconds(), 30);

  WriteConfig(R"({"dd_starting_attempts": "5", "nitro_tank_capacity": 130, "economy_alt_bike_upgrade_costs": "yes",
                   "daily_goals_reset_time": "1.02:30:00", "dd_sessions_per_day": "many",
                   "wallet_startup_gift": "{\"soft\": 500}"})");
  RemoteSettings::ResetFetched();
  engine::LogCapture log;
  ASSERT_TRUE(RemoteSettings::Fetch());
  EXPECT_EQ(ab.ddStartingAttempts(), 5);
  EXPECT_FLOAT_EQ(ab.nitro.tankCapacity(), 130.0f);
  EXPECT_TRUE(ab.economy.isAlternativeBikeUpgradeCosts());
  EXPECT_DOUBLE_EQ(ab.dailyGoalsResetTimeSeconds(), 95400.0);
  EXPECT_EQ(ab.ddSessionsPerDay(), 3);  // unreadable: the default, logged once
  EXPECT_EQ(ab.ddSessionsPerDay(), 3);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  auto gifts = ab.wallet.GetStartupGifts();
  EXPECT_EQ(gifts.soft, 500);
  EXPECT_EQ(gifts.hard, 10);
  EXPECT_EQ(gifts.rewind, 5);
}

TEST_F(DeviceStandInsTest, MalformedFileIsAFailedFetch) {
  WriteConfig(R"({"dd_starting_attempts": "9", )");
  engine::LogCapture log;
  EXPECT_FALSE(RemoteSettings::Fetch());
  EXPECT_FALSE(RemoteSettings::isUpToDate());
  EXPECT_EQ(GameABTests::Get().ddStartingAttempts(), 3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Remote settings: fetch failed"));

  WriteConfig(R"({"wallet_startup_gift": "not json"})");
  ASSERT_TRUE(RemoteSettings::Fetch());
  auto gifts = GameABTests::Get().wallet.GetStartupGifts();
  EXPECT_EQ(gifts.soft, 100);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "wallet_startup_gift is not a JSON object"));
}

}  // namespace
