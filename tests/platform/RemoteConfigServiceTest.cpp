// The remote-configuration service on this machine: the played values of remote-config.json,
// the defaults behind them, its conversions, and the files that fail a fetch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/Application.h"
#include "platform/remote/RemoteConfigService.h"
#include "shared/TempDir.h"

namespace {

using platform::RemoteConfigService;

class RemoteConfigServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    RemoteConfigService::Reset();
    RemoteConfigService::SetClock([this] { return now_; });
  }
  void TearDown() override {
    RemoteConfigService::SetClock({});
    RemoteConfigService::Reset();
    engine::Application::SetPersistentDataPath(old_);
  }
  void Write(const std::string& text) const {
    std::ofstream(dir_ / RemoteConfigService::fileName, std::ios::binary | std::ios::trunc) << text;
  }
  bool FetchAndActivate() {
    bool fetched = false, activated = false;
    RemoteConfigService::FetchAsync(900000, [&](bool ok) { fetched = ok; });
    if (fetched) RemoteConfigService::ActivateAsync([&](bool ok) { activated = ok; });
    now_ += 900000;  // the next fetch reads the file again
    return fetched && activated;
  }

  testkit::TempDir dir_{"remote-service"};
  std::string old_;
  int64_t now_ = 1700000000000;
};

TEST_F(RemoteConfigServiceTest, ConvertsTextsByItsRules) {
  struct Case {
    const char* text;
    std::optional<int64_t> asLong;
    std::optional<double> asDouble;
    std::optional<bool> asBool;
  };
  const Case cases[] = {
      {"5", 5, 5.0, std::nullopt},
      {" -12 ", -12, -12.0, std::nullopt},
      {"1", 1, 1.0, true},
      {"0", 0, 0.0, false},
      {"2.5", std::nullopt, 2.5, std::nullopt},
      {"1e3", std::nullopt, 1000.0, std::nullopt},
      {"9223372036854775808", std::nullopt, 9223372036854775808.0, std::nullopt},
      {"YES", std::nullopt, std::nullopt, true},
      {"On", std::nullopt, std::nullopt, true},
      {"t", std::nullopt, std::nullopt, true},
      {"OFF", std::nullopt, std::nullopt, false},
      {"n", std::nullopt, std::nullopt, false},
      {"", std::nullopt, std::nullopt, false},
      {" true", std::nullopt, std::nullopt, std::nullopt},
      {"nan", std::nullopt, std::nullopt, std::nullopt},
      {"oops", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    RemoteConfigService::SetDefaultsAsync({{"k", c.text}}, {});
    auto l = RemoteConfigService::GetLong("k");
    auto d = RemoteConfigService::GetDouble("k");
    auto b = RemoteConfigService::GetBoolean("k");
    EXPECT_EQ(l ? std::optional<int64_t>(l.value()) : std::nullopt, c.asLong) << c.text;
    EXPECT_EQ(d ? std::optional<double>(d.value()) : std::nullopt, c.asDouble) << c.text;
    EXPECT_EQ(b ? std::optional<bool>(b.value()) : std::nullopt, c.asBool) << c.text;
  }
  EXPECT_EQ(RemoteConfigService::GetString("unknown"), "");
}

TEST_F(RemoteConfigServiceTest, FetchedValuesReplaceTheDefaultsOnceActivated) {
  RemoteConfigService::SetDefaultsAsync({{"a", "1"}, {"b", "2"}}, {});
  Write(R"({"a":"10","n":3,"f":true,"o":{"x":1}})");
  bool fetched = false;
  RemoteConfigService::FetchAsync(900000, [&](bool ok) { fetched = ok; });
  EXPECT_TRUE(fetched);
  EXPECT_EQ(RemoteConfigService::GetString("a"), "1") << "not activated yet";
  RemoteConfigService::ActivateAsync({});
  EXPECT_EQ(RemoteConfigService::GetString("a"), "10");
  EXPECT_EQ(RemoteConfigService::GetString("b"), "2");
  EXPECT_EQ(RemoteConfigService::GetString("n"), "3");
  EXPECT_EQ(RemoteConfigService::GetString("f"), "True");
  EXPECT_EQ(RemoteConfigService::GetString("o"), R"({"x":1})");

  std::filesystem::remove(dir_ / RemoteConfigService::fileName);
  EXPECT_TRUE(FetchAndActivate());
  EXPECT_EQ(RemoteConfigService::GetString("a"), "10") << "within the cache expiration: the last read";
  EXPECT_TRUE(FetchAndActivate()) << "no file brings no values";
  EXPECT_EQ(RemoteConfigService::GetString("a"), "1");
}

TEST_F(RemoteConfigServiceTest, AFileThatIsNoObjectOfValuesFailsTheFetchAndKeepsTheValues) {
  Write(R"({"a":"10"})");
  ASSERT_TRUE(FetchAndActivate());
  const std::string deep = std::string(100, '[') + std::string(100, ']');
  std::string afterNul = R"({"a":"20"})";
  afterNul.push_back('\0');
  afterNul += R"({"b":"1"})";
  const std::vector<std::string> texts = {std::string(R"({"a": )"),
                                          std::string("[1,2]"),
                                          std::string("\"a\""),
                                          R"({"a":)" + deep + "}",
                                          std::string(RemoteConfigService::maxFileBytes + 1, ' '),
                                          afterNul};
  for (const std::string& text : texts) {
    Write(text);
    EXPECT_FALSE(FetchAndActivate()) << text.substr(0, 40);
    EXPECT_EQ(RemoteConfigService::GetString("a"), "10");
  }
}
}  // namespace
