// The local vendor services: what each writes to its file, when it writes nothing, that each can
// fail, and that the push token stays in its data folder and out of files and the log.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Log.h"
#include "platform/PlatformServices.h"
#include "platform/analytics/AnalyticsSink.h"
#include "platform/analytics/LocalVendors.h"
#include "shared/FreshPlatform.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using namespace platform;

// Runs the local vendor services against files in a temporary folder, with a fixed clock so that
// whole lines can be compared as text. The collection switch is static, so it is turned off both
// before and after each test; a test that needs it turns it on itself. Most tests follow one path:
// call a service, read its file back with Lines, then set the service's fail member and check that
// the same calls return false.
class VendorServicesTest : public ::testing::Test {
 protected:
  ServicesScope<PlatformServices> services;

  void SetUp() override {
    old_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    AnalyticsSink::SetCollectionEnabled(false);
    // 1700000000123 milliseconds after the 1970 epoch is 2023-11-14T22:13:20.123Z, the time in the
    // expected lines. The odd 123 shows that milliseconds are kept.
    services->analyticsClock = [] {
      return std::chrono::system_clock::time_point(std::chrono::milliseconds(1700000000123));
    };
  }
  void TearDown() override {
    AnalyticsSink::SetCollectionEnabled(false);
    engine::Application::SetPersistentDataPath(old_);
  }
  // Gives one entry per line without its line break. A file that does not exist gives an empty
  // list, since the stream fails to open and the loop never runs.
  std::vector<std::string> Lines(std::string_view name) const {
    std::ifstream in(dir_.path() / name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Reads the whole file as one string, for searches that should not depend on the line; a missing
  // file gives an empty string.
  std::string Text(std::string_view name) const {
    std::ifstream in(dir_.path() / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Names a folder whose parent was never created, so a file cannot be opened in it. This does not
  // rely on permission bits, which would not stop a root user. The path stays this way until the
  // test or TearDown sets another.
  void MakeFolderUnwritable() {
    engine::Application::SetPersistentDataPath((dir_.path() / "missing" / "folder").string());
  }
  testkit::TempDir dir_;
  std::string old_;
};

TEST_F(VendorServicesTest, AnalyticsWritesTypedEventsAndPropertiesOnlyOnceCollecting) {
  LocalAnalyticsService analytics;
  using Type = AnalyticsService::ParameterType;
  // Each parameter has a slot for text, for a double and for a whole number, and its type decides
  // which one is written. A String without text is written as null, not left out: see "error" in
  // the expected line.
  const std::vector<AnalyticsService::Parameter> params = {
      {"action", Type::String, std::string("x"), 0, 0},
      {"error", Type::String, std::nullopt, 0, 0},
      {"value", Type::Double, std::nullopt, 2.5, 0},
      {"retry", Type::Long, std::nullopt, 0, 3},
  };
  // With collection off the calls return false and do not even create the file.
  EXPECT_FALSE(analytics.LogEvent("startup", params));
  EXPECT_FALSE(analytics.SetUserProperty("player_age", "25"));
  EXPECT_FALSE(fs::exists(dir_.path() / AnalyticsSink::fileName));

  analytics.SetAnalyticsCollectionEnabled(true);
  EXPECT_TRUE(analytics.LogEvent("startup", params));
  EXPECT_TRUE(analytics.SetUserProperty("player_age", "25"));
  EXPECT_EQ(
      Lines(AnalyticsSink::fileName),
      (std::vector<std::string>{
          R"({"time":"2023-11-14T22:13:20.123Z","event":"startup","params":{"action":"x","error":null,"value":2.5,"retry":3}})",
          R"({"time":"2023-11-14T22:13:20.123Z","property":"player_age","value":"25"})"}));

  // Collection is still on here, so the refusals come from this switch alone, and the file keeps
  // its two earlier lines.
  analytics.fail = true;
  EXPECT_FALSE(analytics.LogEvent("startup", {}));
  EXPECT_FALSE(analytics.SetUserProperty("a", "b"));
  EXPECT_FALSE(analytics.GetAnalyticsInstanceId());
  EXPECT_EQ(Lines(AnalyticsSink::fileName).size(), 2u);
}

TEST_F(VendorServicesTest, CrashReporterKeepsKeysAndTrailLinesWhileCollecting) {
  LocalCrashReporter crashes;
  // Refused because collection is off; the expected file below has no line for it.
  EXPECT_FALSE(crashes.SetCustomKey("buildVersion", "1.4.12.2149"));
  crashes.SetCollectionEnabled(true);
  EXPECT_TRUE(crashes.SetCustomKey("buildVersion", "1.4.12.2149"));
  EXPECT_TRUE(crashes.Log("Log - quit - "));
  EXPECT_EQ(
      Lines(LocalCrashReporter::fileName),
      (std::vector<std::string>{R"({"time":"2023-11-14T22:13:20.123Z","key":"buildVersion","value":"1.4.12.2149"})",
                                R"({"time":"2023-11-14T22:13:20.123Z","log":"Log - quit - "})"}));
  crashes.fail = true;
  EXPECT_FALSE(crashes.Log("lost"));
  // Cleared again so that the next failure can only come from the folder. That one is a real
  // failed write, and it must also leave an error in the log.
  crashes.fail = false;
  MakeFolderUnwritable();
  engine::LogCapture log;
  EXPECT_FALSE(crashes.Log("lost"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Could not write to"));
}

TEST_F(VendorServicesTest, SocialNetworkLogsAppEventsOnlyOnceInitialised) {
  LocalSocialNetwork social;
  EXPECT_FALSE(social.LogAppEvent("zarn_goals_visits"));
  ASSERT_TRUE(social.Initialize());
  EXPECT_TRUE(social.LogAppEvent("zarn_goals_visits"));
  // The result says that the call was recorded, not what the setting is: false is passed in and
  // true comes back.
  EXPECT_TRUE(social.SetAdvertiserTrackingEnabled(false));
  EXPECT_EQ(Lines(LocalSocialNetwork::fileName),
            (std::vector<std::string>{R"({"time":"2023-11-14T22:13:20.123Z","event":"zarn_goals_visits"})",
                                      R"({"time":"2023-11-14T22:13:20.123Z","advertiserTracking":false})"}));
  // A second object is needed, because the first is already initialised.
  LocalSocialNetwork failing;
  failing.fail = true;
  EXPECT_FALSE(failing.Initialize());
  EXPECT_FALSE(failing.isInitialized());
}

TEST_F(VendorServicesTest, AttributionRecordsEachCallAndNeverATokenItself) {
  LocalAttribution attribution;
  const std::string token(64, 'a');
  struct Case {
    const char* call;
    // The calls hold the service and the token by reference, so the same list can run twice, first
    // with the service working and then with it failing.
    std::function<bool()> run;
  };
  const std::vector<Case> cases = {
      {"start", [&] { return attribution.Start(); }},
      {"fcmDeviceToken", [&] { return attribution.SetFCMDeviceToken(token); }},
      {"uninstallToken", [&] { return attribution.RegisterDeviceTokenForUninstall(token); }},
      {"resumeAllTracking", [&] { return attribution.ResumeAllTracking(); }},
      {"trackingOptIn", [&] { return attribution.TrackingOptIn(); }},
      {"limitDataSharing", [&] { return attribution.LimitDataSharing(true); }},
      {"event", [&] { return attribution.Event("zarn_ad_any_show"); }},
      {"inAppPurchase",
       [&] {
         return attribution.InAppPurchase({"com.x.gems", "SEK", 29.0, "t1", true});
       }},
      {"adRevenue",
       [&] {
         return attribution.ReportAdRevenue({"AppLovin", "USD", 0.02, "unit", "net", "level"});
       }},
      {"customUserId", [&] { return attribution.SetCustomUserId("u1"); }},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.run()) << c.call;
  const auto lines = Lines(LocalAttribution::fileName);
  ASSERT_EQ(lines.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(nlohmann::json::parse(lines[i])["call"], cases[i].call);
  // The record holds a digest in place of the token, so calls can still be matched to a token
  // without storing it.
  EXPECT_EQ(nlohmann::json::parse(lines[1])["tokenDigest"], TokenDigest(token));
  EXPECT_EQ(nlohmann::json::parse(lines[7])["isRestored"], true);
  EXPECT_EQ(nlohmann::json::parse(lines[8])["revenue"], 0.02);
  // Searches the whole file, which covers both calls that were given the token.
  EXPECT_EQ(Text(LocalAttribution::fileName).find(token), std::string::npos);

  attribution.fail = true;
  for (const auto& c : cases) EXPECT_FALSE(c.run()) << c.call;
  // The second round added nothing, so there is still one line per case.
  EXPECT_EQ(Lines(LocalAttribution::fileName).size(), cases.size());
}

TEST_F(VendorServicesTest, ResumingTrackingClearsTheServicesOwnStop) {
  LocalAttribution attribution;
  attribution.trackingStopped = true;
  attribution.fail = true;
  // A failed resume must leave the stop in place; the flag is cleared only once the call succeeds.
  EXPECT_FALSE(attribution.ResumeAllTracking());
  EXPECT_TRUE(attribution.isAllTrackingStopped());
  attribution.fail = false;
  EXPECT_TRUE(attribution.ResumeAllTracking());
  EXPECT_FALSE(attribution.isAllTrackingStopped());
}

TEST_F(VendorServicesTest, PushTokenIsOnePerDataFolderKeptOwnerOnlyAndNeverLogged) {
  // Opened before the first token is made, so that the lines logged while making it are captured
  // too.
  engine::LogCapture log;
  LocalPushMessaging push;
  PushMessaging::TokenResult first, again;
  // The answer arrives before GetToken returns, which is why the result can be checked on the next
  // line.
  push.GetToken([&](const auto& r) { first = r; });
  ASSERT_EQ(first.status, PushMessaging::TokenStatus::Succeeded);
  EXPECT_EQ(first.token.size(), 64u);
  // A new object shares nothing with the first but the data folder, so an equal token shows that
  // it was kept there.
  LocalPushMessaging later;
  later.GetToken([&](const auto& r) { again = r; });
  EXPECT_EQ(again.token, first.token);
  struct stat info {};
  ASSERT_EQ(::stat((dir_.path() / LocalPushMessaging::tokenFileName).c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions; 0600 is read and write for the
  // owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Another folder, another device.
  testkit::TempDir other;
  engine::Application::SetPersistentDataPath(other.string());
  PushMessaging::TokenResult elsewhere;
  // The same object is asked again after the path changed. A different token shows that it goes by
  // the current folder and not by what it returned before.
  later.GetToken([&](const auto& r) { elsewhere = r; });
  EXPECT_NE(elsewhere.token, first.token);
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(first.token), std::string::npos) << line.text;
}

TEST_F(VendorServicesTest, PushFailsWithoutAServiceOrAFolderAndReportsThePermissionSetting) {
  struct Case {
    const char* name;
    bool fail;
    bool unwritable;
  };
  // Each case has one cause of failure only: the switch with a good folder, then a bad folder with
  // the switch off.
  for (const Case& c : {Case{"unreachable", true, false}, Case{"no folder", false, true}}) {
    SCOPED_TRACE(c.name);
    LocalPushMessaging push;
    push.fail = c.fail;
    if (c.unwritable) MakeFolderUnwritable();
    PushMessaging::TokenResult result;
    push.GetToken([&](const auto& r) { result = r; });
    EXPECT_EQ(result.status, PushMessaging::TokenStatus::Failed);
    EXPECT_TRUE(result.token.empty());
    EXPECT_FALSE(result.error.empty());
    // Puts the good folder back so that an unwritable one does not carry over into the code that
    // follows.
    engine::Application::SetPersistentDataPath(dir_.string());
  }
  LocalPushMessaging push;
  bool allowed = false;
  // The setting is asked anew on each request, so changing the variable is enough to change the
  // answer. Refused requests are counted as well as granted ones.
  push.notificationSetting = [&] { return allowed; };
  EXPECT_FALSE(push.RequestPermission());
  allowed = true;
  EXPECT_TRUE(push.RequestPermission());
  EXPECT_EQ(push.permissionRequests, 2);
}

TEST_F(VendorServicesTest, AutomaticRegistrationHandsTheTokenToItsHandler) {
  LocalPushMessaging push;
  std::vector<std::string> tokens, senders;
  // Registration is still off, so adding a handler brings no token.
  push.AddTokenReceivedHandler([&](const std::string& t) { tokens.push_back(t); });
  EXPECT_TRUE(tokens.empty());
  push.SetTokenRegistrationOnInitEnabled(true);
  push.AddTokenReceivedHandler([&](const std::string& t) { tokens.push_back(t); });
  // Turning registration on and adding a second handler yield one token in all, not one per
  // handler.
  ASSERT_EQ(tokens.size(), 1u);
  push.AddMessageReceivedHandler([&](const std::string& from) { senders.push_back(from); });
  push.Deliver("sender-1");
  EXPECT_EQ(senders, std::vector<std::string>{"sender-1"});
}

TEST_F(VendorServicesTest, AFreshRecordPutsTheLocalServiceBack) {
  auto failing = std::make_shared<LocalAttribution>();
  failing->fail = true;
  PlatformObjects objects;
  objects.attribution = failing;
  // Installs a record that holds the failing service, so the shared accessor now returns that one.
  glimra::testkit::FreshPlatform(std::move(objects));
  EXPECT_FALSE(Vendors::attribution().Start());
  // Without an argument the record is built anew with the local service, which also keeps the
  // failing one from reaching later tests.
  glimra::testkit::FreshPlatform();
  EXPECT_TRUE(Vendors::attribution().Start());
}

}  // namespace
