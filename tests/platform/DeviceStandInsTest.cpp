// The analytics sink (lines, collection switch, rotation, failed writes).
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
#include "shared/TempDir.h"
#include "shared/ServicesScope.h"
#include "platform/PlatformServices.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using platform::AnalyticsSink;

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
  }
  void TearDown() override {
    AnalyticsSink::SetCollectionEnabled(true);
    engine::Application::SetPersistentDataPath(old_);
  }
  std::vector<nlohmann::json> Lines(const fs::path& path) const {
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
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

}  // namespace
