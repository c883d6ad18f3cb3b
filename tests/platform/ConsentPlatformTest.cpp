// The local consent platform follows the scripted choice in the data folder: the status, the
// strings its form leaves, and its failures; and the advertising id kept per data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/Application.h"
#include "core/Preferences.h"
#include "platform/consent/ConsentPlatform.h"
#include "platform/telephony/Telephony.h"
#include "shared/TempDir.h"

namespace {

using engine::Preferences;
using platform::ConsentError;
using platform::ConsentStatus;
using platform::LocalConsentPlatform;

class ConsentPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    Preferences::Reload();
    Preferences::DeleteAll();
  }
  void TearDown() override {
    Preferences::DeleteAll();
    engine::Application::SetPersistentDataPath(old_);
    Preferences::Reload();
  }
  void Script(const std::string& text) const {
    std::ofstream(dir_ / LocalConsentPlatform::fileName, std::ios::trunc) << text;
  }
  // The answer of one call, delivered on the next Poll only.
  template <class Call>
  std::optional<ConsentError> Answer(LocalConsentPlatform& p, Call call) {
    bool answered = false;
    std::optional<ConsentError> error;
    call([&](const std::optional<ConsentError>& e) {
      answered = true;
      error = e;
    });
    EXPECT_FALSE(answered);
    p.Poll();
    EXPECT_TRUE(answered);
    return error;
  }
  std::optional<ConsentError> Refresh(LocalConsentPlatform& p, bool underAge = false) {
    return Answer(p, [&](auto done) { p.RequestConsentInfoUpdate(underAge, done); });
  }
  std::optional<ConsentError> Form(LocalConsentPlatform& p) {
    return Answer(p, [&](auto done) { p.LoadAndShowConsentFormIfRequired(done); });
  }

  testkit::TempDir dir_{"consent-platform"};
  std::string old_;
};

TEST_F(ConsentPlatformTest, WithoutAScriptConsentIsNotRequired) {
  LocalConsentPlatform p;
  EXPECT_FALSE(p.canRequestAds());
  EXPECT_FALSE(Refresh(p, true));
  EXPECT_TRUE(p.lastRequestUnderAge());
  EXPECT_EQ(p.consentStatus(), ConsentStatus::NotRequired);
  EXPECT_TRUE(p.canRequestAds());
  EXPECT_FALSE(Form(p));
  EXPECT_FALSE(Preferences::HasKey("IABTCF_PurposeConsents"));
}

TEST_F(ConsentPlatformTest, TheFormWritesTheScriptedStringsAndTheConsentStaysObtained) {
  Script(R"({"status":"Required","purposeConsents":"1111111111","vendorConsents":"01"})");
  LocalConsentPlatform p;
  EXPECT_FALSE(Refresh(p));
  EXPECT_EQ(p.consentStatus(), ConsentStatus::Required);
  EXPECT_FALSE(p.canRequestAds());
  EXPECT_FALSE(Form(p));
  EXPECT_EQ(Preferences::GetString("IABTCF_PurposeConsents"), "1111111111");
  EXPECT_EQ(Preferences::GetString("IABTCF_VendorConsents"), "01");
  EXPECT_FALSE(Preferences::HasKey("IABTCF_PurposeLegitimateInterests"));
  EXPECT_TRUE(p.canRequestAds());
  // A later run: still obtained while the script says required; reset asks again.
  LocalConsentPlatform again;
  EXPECT_FALSE(Refresh(again));
  EXPECT_EQ(again.consentStatus(), ConsentStatus::Obtained);
  again.Reset();
  EXPECT_FALSE(Preferences::HasKey("IABTCF_PurposeConsents"));
  EXPECT_FALSE(again.canRequestAds());
}

TEST_F(ConsentPlatformTest, ScriptedAndUnreadableFailures) {
  struct Case {
    const char* name;
    const char* script;
    bool refreshFails;
    std::optional<int> formCode;
  };
  const Case cases[] = {
      {"refresh fails", R"({"status":"Required","refreshFails":true})", true, std::nullopt},
      {"form error", R"({"status":"Required","formError":{"code":3,"message":"boom"}})", false, 3},
      {"form error text", R"({"status":"Required","formError":"boom"})", false, 0},
      {"not JSON", R"({"status": )", true, std::nullopt},
      {"a text of another type", R"({"status":"Required","purposeConsents":7})", true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Preferences::DeleteAll();
    Script(c.script);
    LocalConsentPlatform p;
    EXPECT_EQ(Refresh(p).has_value(), c.refreshFails);
    if (c.refreshFails) continue;
    const auto error = Form(p);
    ASSERT_EQ(error.has_value(), c.formCode.has_value());
    if (error) {
      EXPECT_EQ(error->code, *c.formCode);
    }
    EXPECT_FALSE(p.canRequestAds());
  }
}

TEST_F(ConsentPlatformTest, TheAdvertisingIdIsKeptPerFolderAndEmptyUnderTheLimit) {
  platform::LocalTelephony phone;
  const std::string id = phone.advertisingId();
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(id[14], '4');
  EXPECT_EQ(phone.advertisingId(), id);
  ::setenv("GLIMRA_LIMIT_AD_TRACKING", "1", 1);
  EXPECT_EQ(phone.advertisingId(), "");
  ::unsetenv("GLIMRA_LIMIT_AD_TRACKING");
  std::filesystem::remove(dir_ / platform::LocalTelephony::advertisingIdFile);
  EXPECT_NE(phone.advertisingId(), id);
}

}  // namespace
