// The attribution bridge: start once, tokens that arrive early, the consent rules on both
// platforms, the stored user id, and nothing reaching the service inside the editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Preferences.h"
#include "platform/PlatformServices.h"
#include "platform/analytics/LocalVendors.h"
#include "userdata/Analytics.h"
#include "userdata/SingularInterface.h"
#include "userdata/UserDataRun.h"
#include "userdata/UserDataFixture.h"
#include "shared/FreshPlatform.h"
#include "shared/FreshUserData.h"

namespace udtest {
namespace {

using json = nlohmann::ordered_json;
using platform::Vendors;

// Exercises the attribution bridge against a local service that logs its calls as JSON lines in
// the persistent data directory. A test sets the consent answers, drives the bridge, then reads
// the log back through Calls() or the shorter Names() and compares names and order. State kept
// outside the log, such as the consent marker and the user id, is checked separately, since it
// must survive even when no call gets through.
class SingularInterfaceTest : public UserDataTest {
 protected:
  void SetUp() override {
    UserDataTest::SetUp();
    // The service's log file sits directly in this directory, so the directory has to exist before
    // the first call.
    std::filesystem::create_directories(engine::Application::PersistentDataPath());
    Reset();
  }
  void TearDown() override {
    Reset();
    UserDataServices::Install({});
    UserDataTest::TearDown();
  }
  // Renews the bridge's run state and the platform objects and takes away any editor answer. It
  // does not delete the call log, so a test that resets halfway has to remove the file itself.
  static void Reset() {
    glimra::testkit::FreshUserDataRun();
    platform::PlatformServices::Edit([](platform::PlatformServices& s) { s.inEditor = nullptr; });
    glimra::testkit::FreshPlatform();
  }
  // A log that was never created leaves the stream in a failed state, so the loop ends at once and
  // the result is empty. Tests use that to show that no call was made. A line that is not valid
  // JSON throws.
  static std::vector<json> Calls() {
    std::vector<json> calls;
    std::ifstream in(engine::Application::PersistentDataPath() + "/" + platform::LocalAttribution::fileName);
    for (std::string line; std::getline(in, line);) calls.push_back(json::parse(line));
    return calls;
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (auto& call : Calls()) {
      std::string name = call["call"];
      // The limit flag becomes part of the name, so a call with limit true reads
      // "limitDataSharing(on)" and one comparison covers both order and value.
      if (call.contains("limit")) name += call["limit"] ? "(on)" : "(off)";
      names.push_back(name);
    }
    return names;
  }
  static void Consent(bool gdpr, bool directedAds) {
    // Both answers are captured by value, because the services keep the lambdas after this
    // function has returned.
    UserDataServices::Edit([=](auto& s) {
      s.doesGDPRApply = [gdpr] { return gdpr; };
      s.canShowDirectedAds = [directedAds] { return directedAds; };
    });
  }
};

TEST_F(SingularInterfaceTest, StartsOnceAndHandsOverATokenThatCameFirst) {
  Analytics::run().fcmToken = std::string(64, 'f');
  Consent(false, false);
  // Called before the start, this leaves no entry in the log. The token handed over later is the
  // one in Analytics::run(), as the digest check below shows.
  SingularInterface::SetFCMDeviceToken("ignored-before-start");
  SingularInterface::Initialize();
  SingularInterface::Initialize();
  EXPECT_EQ(Names(), (std::vector<std::string>{"start", "fcmDeviceToken", "trackingOptIn", "limitDataSharing(off)"}));
  EXPECT_EQ(Calls()[1]["tokenDigest"], platform::TokenDigest(std::string(64, 'f')));
}

TEST_F(SingularInterfaceTest, TheScreensStartItOnlyOnceConsentIsResolved) {
  bool resolved = false;
  // The flag is captured by reference, so setting it later changes the answer without installing
  // the service again.
  UserDataServices::Edit([&](auto& s) { s.hasResolvedConsent = [&] { return resolved; }; });
  SingularInterface::InitializeOnceConsentIsResolved();
  EXPECT_FALSE(SingularInterface::run().isInitialized);
  resolved = true;
  SingularInterface::InitializeOnceConsentIsResolved();
  SingularInterface::InitializeOnceConsentIsResolved();
  const auto names = Names();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "start");
  // Two of the three calls come after consent is resolved, yet only one start may be logged.
  EXPECT_EQ(std::count(names.begin(), names.end(), "start"), 1);
}

TEST_F(SingularInterfaceTest, ConsentRulesByRegulationAnswerPlatformAndEarlierConsent) {
  struct Case {
    const char* name;
    bool ios;
    bool gdpr;
    bool consent;
    int hadConsentOnce;
    std::vector<std::string> calls;  // after "start"
    int markerAfter;
  };
  // Outside the regulation the consent answer does not matter. Under it, a refusal on Android
  // turns the limit on with or without the marker, while on iOS the marker decides: 0 gives
  // limitDataSharing(off), 1 gives limitDataSharing(on). The marker goes from 0 to 1 only in the
  // "consented" row, and a refusal never clears it.
  const std::vector<Case> cases = {
      {"outside the regulation", false, false, false, 0, {"trackingOptIn", "limitDataSharing(off)"}, 0},
      {"consented", false, true, true, 0, {"trackingOptIn"}, 1},
      {"android refused", false, true, false, 0, {"limitDataSharing(on)"}, 0},
      {"android refused after consenting once", false, true, false, 1, {"limitDataSharing(on)"}, 1},
      {"ios refused, never consented", true, true, false, 0, {"limitDataSharing(off)"}, 0},
      {"ios refused after consenting once", true, true, false, 1, {"limitDataSharing(on)"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    // Calls() reads the whole file, so lines left by an earlier row would count towards this one.
    std::filesystem::remove(engine::Application::PersistentDataPath() + "/" + platform::LocalAttribution::fileName);
    // Written for every row, zeros included, so the 1 left by the "consented" row does not reach
    // the next one. It must be in place before Initialize, whose choice on iOS depends on it.
    engine::Preferences::SetInt(SingularInterface::didHaveConsentOnceKey, c.hadConsentOnce);
    SingularInterface::run().isIos = c.ios;
    Consent(c.gdpr, c.consent);
    SingularInterface::Initialize();
    auto expected = c.calls;
    expected.insert(expected.begin(), "start");
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(engine::Preferences::GetInt(SingularInterface::didHaveConsentOnceKey), c.markerAfter);
  }
}

TEST_F(SingularInterfaceTest, UpdatingConsentBeforeTheStartChangesNothing) {
  SingularInterface::UpdateConsent(true);
  EXPECT_TRUE(Calls().empty());
  // The key must be absent altogether, which is stricter than reading 0, since a missing integer
  // could look the same as a stored zero.
  EXPECT_FALSE(engine::Preferences::HasKey(SingularInterface::didHaveConsentOnceKey));
}

TEST_F(SingularInterfaceTest, StoppedTrackingIsResumedFirst) {
  auto service = std::make_unique<platform::LocalAttribution>();
  // Set before the service is moved into the platform objects, because the local pointer is empty
  // afterwards.
  service->trackingStopped = true;
  platform::PlatformObjects::Edit([&](platform::PlatformObjects& r) { r.attribution = std::move(service); });
  Consent(true, true);
  SingularInterface::Initialize();
  EXPECT_EQ(Names(), (std::vector<std::string>{"start", "resumeAllTracking", "trackingOptIn"}));
}

TEST_F(SingularInterfaceTest, TheUserIdIsHandedOverOnlyWhenItChanges) {
  // Three calls give two log entries, as the repeated "u1" is dropped. The bridge has not been
  // started here, so the user id does not wait for Initialize.
  for (const char* id : {"u1", "u1", "u2"}) SingularInterface::SetCustomUserId(id);
  EXPECT_EQ(Names(), (std::vector<std::string>{"customUserId", "customUserId"}));
  EXPECT_EQ(Calls()[1]["id"], "u2");
  EXPECT_EQ(SingularInterface::customUserId(), "u2");
}

TEST_F(SingularInterfaceTest, TheUninstallTokenIsAnIosMatter) {
  SingularInterface::Initialize();
  // Initialize logs calls of its own, so the count is taken after it and only the registration can
  // change it.
  const size_t before = Calls().size();
  SingularInterface::RegisterDeviceTokenForUninstall("apns");
  // Off iOS the token is not even remembered, so switching the platform later has nothing to send
  // until it is registered again.
  EXPECT_FALSE(SingularInterface::run().apnsToken);
  EXPECT_EQ(Calls().size(), before);
  SingularInterface::run().isIos = true;
  SingularInterface::RegisterDeviceTokenForUninstall("apns");
  EXPECT_EQ(SingularInterface::run().apnsToken, "apns");
  EXPECT_EQ(Names().back(), "uninstallToken");
}

TEST_F(SingularInterfaceTest, EventsReachTheServiceBeforeTheStartButNeverInTheEditor) {
  SingularInterface::Event("zarn_ad_any_show");
  SingularInterface::InAppPurchase({"com.x.gems", "SEK", 29.0, "t1"}, false);
  EXPECT_EQ(Names(), (std::vector<std::string>{"event", "inAppPurchase"}));

  platform::PlatformServices::Edit([](platform::PlatformServices& s) { s.inEditor = [] { return true; }; });
  SingularInterface::Initialize();
  SingularInterface::Event("zarn_ad_any_show");
  SingularInterface::SetCustomUserId("u9");
  // The two entries are the event and the purchase from before the editor switch. Initialize,
  // Event and SetCustomUserId have added nothing to them.
  EXPECT_EQ(Calls().size(), 2u);
  EXPECT_EQ(SingularInterface::customUserId(), "u9");  // still kept
  EXPECT_TRUE(SingularInterface::run().isInitialized);
}

TEST_F(SingularInterfaceTest, AFailingServiceLosesTheCallsButNotTheStoredState) {
  auto service = std::make_unique<platform::LocalAttribution>();
  // With this flag set the service logs nothing, so the checks below can only pass on what the
  // bridge stores itself.
  service->fail = true;
  platform::PlatformObjects::Edit([&](platform::PlatformObjects& r) { r.attribution = std::move(service); });
  Consent(true, true);
  SingularInterface::Initialize();
  SingularInterface::SetCustomUserId("u1");
  EXPECT_TRUE(Calls().empty());
  // The marker is written even though the service failed, so a later refusal on iOS is still
  // treated as one that follows consent.
  EXPECT_EQ(engine::Preferences::GetInt(SingularInterface::didHaveConsentOnceKey), 1);
  EXPECT_EQ(SingularInterface::customUserId(), "u1");
}

}  // namespace
}  // namespace udtest
