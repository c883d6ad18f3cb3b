// Opening addresses in the browser: which are refused, where a headless run records them, and
// that a browser's failure is not reported as an opening.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/Application.h"
#include "platform/PlatformServices.h"
#include "platform/browser/OpenUrl.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"

namespace {

class OpenUrlTest : public ::testing::Test {
 protected:
  ServicesScope<platform::PlatformServices> services;
  testkit::TempDir dir_{"openurl"};
  std::string oldData_;
  bool oldHeadless_ = false;
  std::vector<std::string> browsed_;

  void SetUp() override {
    oldData_ = engine::Application::PersistentDataPath();
    oldHeadless_ = engine::Application::isHeadless();
    engine::Application::SetPersistentDataPath(dir_.string());
    services->openInBrowser = [this](const std::string& url) {
      browsed_.push_back(url);
      return std::string();
    };
  }
  void TearDown() override {
    engine::Application::SetPersistentDataPath(oldData_);
    engine::Application::SetHeadless(oldHeadless_);
    unsetenv("GLIMRA_OPEN_URLS");
  }
  std::vector<std::string> Recorded() const {
    std::vector<std::string> urls;
    std::ifstream in(dir_ / platform::kOpenedUrlsFile);
    for (std::string line; std::getline(in, line);) {
      const auto record = nlohmann::json::parse(line);
      EXPECT_TRUE(record.contains("time"));
      urls.push_back(record.at("url").get<std::string>());
    }
    return urls;
  }
};

TEST_F(OpenUrlTest, OnlyWebAddressesAreOpened) {
  engine::Application::SetHeadless(false);
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "", "ftp://example.org/x", " https://a"})
    EXPECT_FALSE(platform::OpenUrl(refused)) << refused;
  EXPECT_TRUE(platform::OpenUrl("https://example.org/partner"));
  EXPECT_TRUE(platform::OpenUrl("http://example.org/signup"));
  EXPECT_EQ(browsed_, (std::vector<std::string>{"https://example.org/partner", "http://example.org/signup"}));
  EXPECT_TRUE(Recorded().empty());
}

TEST_F(OpenUrlTest, HeadlessOrTheSettingAppendsToTheRecordInsteadOfTheBrowser) {
  engine::Application::SetHeadless(true);
  EXPECT_TRUE(platform::OpenUrl("https://example.org/a"));
  engine::Application::SetHeadless(false);
  setenv("GLIMRA_OPEN_URLS", "file", 1);
  EXPECT_TRUE(platform::OpenUrl("https://example.org/b"));
  EXPECT_FALSE(platform::OpenUrl("file:///x"));
  EXPECT_TRUE(browsed_.empty());
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"https://example.org/a", "https://example.org/b"}));
}

TEST_F(OpenUrlTest, ABrowserThatFailsOrIsMissingIsAFailure) {
  engine::Application::SetHeadless(false);
  services->openInBrowser = [](const std::string&) { return std::string("no handler"); };
  EXPECT_FALSE(platform::OpenUrl("https://example.org/a"));
  services->openInBrowser = nullptr;
  EXPECT_FALSE(platform::OpenUrl("https://example.org/a"));
  // An unwritable record is a failure too.
  engine::Application::SetHeadless(true);
  engine::Application::SetPersistentDataPath((dir_ / "missing" / "deeper").string());
  EXPECT_FALSE(platform::OpenUrl("https://example.org/a"));
}

}  // namespace
