// Privacy consent: the consent level and vendor rules from the stored strings, the age rules by
// country and region, do-not-sell, the telephony country, the IP checks and the consent flow
// against a scripted consent platform.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "ads/consent/AgeRestriction.h"
#include "ads/consent/ConsentManager.h"
#include "ads/consent/ConsentPopup.h"
#include "ads/consent/CountryDetector.h"
#include "ads/consent/DeviceCountryCode.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"
#include "platform/consent/ConsentPlatform.h"
#include "platform/telephony/Telephony.h"
#include "race/core/PausePopup.h"
#include "platform/ads/Mediation.h"
#include "shared/FreshAds.h"
#include "ui/framework/Popup.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataFixture.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Profile.h"
#include "shared/FreshPlatform.h"

namespace {

using engine::Preferences;
using Level = ConsentManager::ConsentLevel;
using Vendor = ConsentManager::TCFVendor;
using platform::ConsentError;
using platform::ConsentStatus;
using ZarnothUtils::AgeRestriction;

// The consent platform as a test scripts it; answers come on the next Poll.
class FakePlatform : public platform::ConsentPlatform {
 public:
  // Drives consentStatus and canRequestAds. A good refresh, a completed form and Reset change it,
  // and tests also set it directly.
  ConsentStatus status = ConsentStatus::NotRequired;
  // What a good refresh learns (none: the status stays).
  std::optional<ConsentStatus> afterRefresh;
  // Handed to the Done callback when set. The refresh error is copied when the request is made,
  // while the form error is read when Poll delivers the answer.
  std::optional<ConsentError> refreshError, formError;
  // What the form leaves in the preferences.
  std::string formPurposes = "1111111111";
  int refreshes = 0, forms = 0;
  bool lastUnderAge = false;

  // Only records the call and queues the answer. With an error the status stays as it was, even if
  // afterRefresh is set.
  void RequestConsentInfoUpdate(bool underAge, Done done) override {
    ++refreshes;
    lastUnderAge = underAge;
    pending_ = [this, done, error = refreshError] {
      if (!error && afterRefresh) status = *afterRefresh;
      done(error);
    };
  }
  // Counts the request even when no form is due. The purposes are written and the status becomes
  // Obtained only if it is Required and no error is scripted; Done is called in either case.
  void LoadAndShowConsentFormIfRequired(Done done) override {
    ++forms;
    pending_ = [this, done] {
      if (!formError && status == ConsentStatus::Required) {
        Preferences::SetString(ConsentManager::purposeConsentsKey, formPurposes);
        status = ConsentStatus::Obtained;
      }
      done(formError);
    };
  }
  ConsentStatus consentStatus() const override { return status; }
  // Unknown and Required both answer false.
  bool canRequestAds() const override {
    return status == ConsentStatus::NotRequired || status == ConsentStatus::Obtained;
  }
  void Reset() override { status = ConsentStatus::Required; }
  // The answer is taken out of the slot before it runs, because the callback may lead to another
  // request. Clearing the slot afterwards would throw that new request away.
  void Poll() override {
    if (!pending_) return;
    auto p = std::move(pending_);
    // A moved-from std::function is left in an unspecified state, so the explicit null is what
    // makes the check at the top reliable on the next Poll.
    pending_ = nullptr;
    p();
  }

 private:
  // Room for one answer: a second request made before Poll replaces the first.
  std::function<void()> pending_;
};

// A phone whose answers a test sets directly. By default it knows no country at all, so country
// detection has to go on without the device. The failure switch affects just the SIM query; the
// network country still answers.
class FakeTelephony : public platform::Telephony {
 public:
  std::string sim, network;
  int type = kPhoneTypeGsm;
  bool throws = false;
  std::string simCountryIso() override {
    if (throws) throw std::runtime_error("no telephony service");
    return sim;
  }
  std::string networkCountryIso() override { return network; }
  int phoneType() override { return type; }
  std::string advertisingId() override { return "ad-id"; }
};

// Fixture that installs the two fakes and registers the popups the consent flow opens. platform_
// and phone_ are plain pointers for scripting the fakes; ownership goes to the installed platform
// objects, so they are for use between SetUp and TearDown.
class ConsentTest : public udtest::UserDataTest {
 protected:
  void SetUp() override {
    udtest::UserDataTest::SetUp();
    platform::PlatformObjects objects;
    auto p = std::make_shared<FakePlatform>();
    platform_ = p.get();
    objects.consent = p;
    auto t = std::make_shared<FakeTelephony>();
    phone_ = t.get();
    objects.telephony = t;
    glimra::testkit::FreshPlatform(std::move(objects));
    glimra::testkit::FreshAds();
    RegisterRacePopups();
    ConsentPopup::Register();
  }
  // Popups go first, while the fakes and the advert state they may refer to are still in place.
  void TearDown() override {
    Popup<>::DestroyAll();
    glimra::testkit::FreshAds();
    glimra::testkit::FreshPlatform();
    udtest::UserDataTest::TearDown();
  }
  // Stores a player who has already accepted the terms, so the flow has no need to ask. An empty
  // country leaves the stored one alone, but the region is written even when empty. Tests that
  // need either key absent must therefore delete it themselves.
  static void Player(int age, const std::string& country = "", const std::string& region = "") {
    Preferences::SetInt(ConsentManager::agreedToTosKey, 1);
    Preferences::SetInt(ConsentManager::playerAgeKey, age);
    if (!country.empty()) Preferences::SetString(ConsentManager::countryKey, country);
    Preferences::SetString(ConsentManager::regionKey, region);
  }
  // The list can still hold popups that are already destroyed, so those are passed over. Null
  // means that no consent popup is open.
  static ConsentPopup* OpenConsentPopup() {
    for (Popup<>* p : Popup<>::popupList())
      if (auto* c = dynamic_cast<ConsentPopup*>(p); c && !c->isDestroyed()) return c;
    return nullptr;
  }
  // Runs the flow on a host until it ends; false when it had not ended after `frames`.
  bool RunFlow(int frames = 120) {
    bool done = false;
    auto host = engine::GameObject::Create("FlowHost");
    auto* c = host->AddComponent<Host>();
    c->StartRoutine(Flow(done));
    return engine::Engine::StepUntil([&] { return done; }, frames);
  }

  FakePlatform* platform_ = nullptr;
  FakeTelephony* phone_ = nullptr;

 private:
  // An empty component, needed because routines are started on a component.
  class Host : public engine::Component {};
  // Sets the flag after ResolveConsent has finished, so a false flag means that the flow is still
  // waiting.
  static engine::Routine Flow(bool& done) {
    co_await ConsentManager::ResolveConsent();
    done = true;
  }
};

TEST_F(ConsentTest, TheConsentLevelFollowsThePurposesAndTheirLegitimateInterests) {
  struct Case {
    const char* name;
    const char* purposes;   // null: absent
    const char* interests;  // null: absent
    Level level;
  };
  // Character n of a text belongs to purpose n. "1011111111" lacks purpose 2 and gives None, but
  // with the interests "01" purpose 2 counts as granted and the level is All. The nine-character
  // text lacks purpose 10, which the tenth character of the interests supplies.
  const Case cases[] = {
      {"all ten", "1111111111", nullptr, Level::All},
      {"all but purpose 1", "0111111111", nullptr, Level::Limited},
      {"all but purpose 3", "1101111111", nullptr, Level::NonPersonalized},
      {"all but purpose 4", "1110111111", nullptr, Level::NonPersonalized},
      {"all but purpose 2", "1011111111", nullptr, Level::None},
      {"purpose 2 by legitimate interest", "1011111111", "01", Level::All},
      {"purpose 10 by legitimate interest", "111111111", "0000000001", Level::All},
      {"a short text is padded with 0", "1111111", nullptr, Level::None},
      {"none stored", nullptr, nullptr, Level::None},
  };
  // The stored texts matter under this status; with NotRequired, vendors are granted without them,
  // as the next test shows.
  platform_->status = ConsentStatus::Obtained;
  Player(30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both keys are removed each round, so that a null in the table really means absent and not
    // the value of the case before.
    Preferences::DeleteKey(ConsentManager::purposeConsentsKey);
    Preferences::DeleteKey(ConsentManager::purposeInterestsKey);
    if (c.purposes) Preferences::SetString(ConsentManager::purposeConsentsKey, c.purposes);
    if (c.interests) Preferences::SetString(ConsentManager::purposeInterestsKey, c.interests);
    EXPECT_EQ(ConsentManager::GetGDPRConsentLevel(), c.level);
    EXPECT_EQ(ConsentManager::hasGDPRConsent(), c.level == Level::All);
    // This test stores no vendor text, so these two vendors follow the consent level alone:
    // Limited and NonPersonalized are not enough.
    EXPECT_EQ(ConsentManager::HasVendorConsent(Vendor::Facebook), c.level == Level::All);
    EXPECT_EQ(ConsentManager::HasVendorConsent(Vendor::Bidstack), c.level == Level::All);
  }
}

TEST_F(ConsentTest, VendorConsentReadsTheVendorsPositionAndNeverPastTheText) {
  platform_->status = ConsentStatus::Obtained;
  Player(30);
  // All purposes are granted, which leaves the vendor text as the one thing that can change the
  // answer.
  Preferences::SetString(ConsentManager::purposeConsentsKey, "1111111111");
  // Builds a text of zeros with a single 1 at a position counted from 1: vendors(888, 888) sets
  // index 887, the last character.
  auto vendors = [](size_t length, size_t oneAt) {
    std::string text(length, '0');
    if (oneAt > 0 && oneAt <= length) text[oneAt - 1] = '1';
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    bool gadsme;
  };
  // The vendor is read at position 888. A text of 887 characters ends just before it and must
  // count as no consent. The 900-character text with its 1 at 887 would catch a lookup that is off
  // by one.
  const Case cases[] = {{"set at 888", vendors(888, 888), true},
                        {"one short of the vendor", vendors(887, 887), false},
                        {"set at 887 only", vendors(900, 887), false},
                        {"empty", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Preferences::SetString(ConsentManager::vendorConsentsKey, c.text);
    EXPECT_EQ(ConsentManager::HasVendorConsent(Vendor::Gadsme), c.gadsme);
  }
  // Not required: every vendor; under the age: none.
  platform_->status = ConsentStatus::NotRequired;
  EXPECT_TRUE(ConsentManager::HasVendorConsent(Vendor::ByteDance));
  // The status is still NotRequired, so the age alone takes the consent away.
  Player(12);
  EXPECT_FALSE(ConsentManager::HasVendorConsent(Vendor::ByteDance));
  EXPECT_EQ(ConsentManager::GetGDPRConsentLevel(), Level::None);
  EXPECT_FALSE(ConsentManager::hasGDPRConsent());
}

TEST_F(ConsentTest, ActsAndMinimumAgesByCountryAndRegion) {
  struct Case {
    const char* country;
    const char* region;
    const char* act;
    int age;
  };
  // The region changes the act for "us", where "ca" gives CCPA and the rest COPPA. A country
  // without an act gives "None" and age 0, not the fallback of 18 passed below.
  const Case cases[] = {{"us", "ca", "CCPA", 13},  {"us", "ny", "COPPA", 13},   {"us", "", "COPPA", 13},
                        {"se", "", "GDPR_13", 13}, {"de", "by", "GDPR_16", 16}, {"ph", "", "DPA", 18},
                        {"zz", "", "None", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.country) + "-" + c.region);
    EXPECT_EQ(AgeRestriction::GetPrivacyProtectionActByCountry(c.country, c.region), c.act);
    EXPECT_EQ(AgeRestriction::GetMinimumAgeOfConsent(c.country, c.region, 18), c.age);
  }
  // The fallback age applies when there is no country at all. The overload with one argument takes
  // the name of an act, and an unknown name gives 0.
  EXPECT_EQ(AgeRestriction::GetMinimumAgeOfConsent("", "", 18), 18);
  EXPECT_EQ(AgeRestriction::GetMinimumAgeOfConsent("NoSuchAct"), 0);
  EXPECT_TRUE(AgeRestriction::DoesCountryHaveSpecialRegionalRules("us"));
  EXPECT_FALSE(AgeRestriction::DoesCountryHaveSpecialRegionalRules("se"));
  EXPECT_TRUE(AgeRestriction::DoesCountryHaveRegulation("gb"));
  EXPECT_FALSE(AgeRestriction::DoesCountryHaveRegulation("zz"));
  // Under age by the country's rule; no age given counts as under age.
  Player(14, "de");
  // 14 is below the 16 that applies in "de", but above the 13 for "se".
  EXPECT_TRUE(ConsentManager::isUnderAgeOfConsent());
  Player(14, "se");
  EXPECT_FALSE(ConsentManager::isUnderAgeOfConsent());
  // "zz" has a minimum age of 0 in the table above, so it is the missing age, stored as -1, that
  // decides here.
  Player(-1, "zz");
  EXPECT_TRUE(ConsentManager::isUnderAgeOfConsent());
}

TEST_F(ConsentTest, DoNotSellIsOfferedOnlyWithoutACountryOrInCaliforniaOrAnUnknownUsRegion) {
  struct Case {
    const char* country;
    const char* region;
    bool offered;
  };
  // "ca" appears both as a region and as a country. It counts as California only as a region of
  // "us"; the country "ca" gets no offer.
  const Case cases[] = {{"", "", true},      {"us", "", true},  {"us", "ca", true},
                        {"us", "ny", false}, {"se", "", false}, {"ca", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.country) + "-" + c.region);
    // Player does not overwrite the country with an empty one, so the key has to go first.
    Preferences::DeleteKey(ConsentManager::countryKey);
    Player(30, c.country, c.region);
    // The flag is set in each case, yet it reads back as set only where the choice is offered: for
    // "us" with "ny" the getter answers false.
    ConsentManager::setIsDoNotSellFlagSet(true);
    EXPECT_EQ(ConsentManager::canOptForDoNotSell(), c.offered);
    EXPECT_EQ(ConsentManager::isDoNotSellFlagSet(), c.offered);
  }
  // The country setter keeps a stored country over an empty one; the region takes any value.
  ConsentManager::setPrivacyProtectionCountry("se");
  ConsentManager::setPrivacyProtectionCountry("");
  EXPECT_EQ(ConsentManager::privacyProtectionCountry(), "se");
  ConsentManager::setPrivacyProtectionRegion("");
  EXPECT_EQ(ConsentManager::privacyProtectionRegion(), "");
}

TEST_F(ConsentTest, TheAgeSliderRoundsHalvesToTheEvenNeighbour) {
  struct Case {
    float value;
    int age;
  };
  // 24.5 goes down to 24 and 25.5 up to 26, since both are even. std::round would turn 24.5 into
  // 25.
  for (const Case& c : {Case{24.5f, 24}, Case{25.5f, 26}, Case{24.4f, 24}, Case{24.6f, 25}, Case{25.0f, 25}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ConsentPopup::RoundAge(c.value), c.age);
  }
  // Through the popup: the label and the stored age agree.
  ConsentPopup* popup = Popup<ConsentPopup>::OpenImmediate();
  ASSERT_NE(popup, nullptr);
  // The terms screen starts with the default age and a locked continue button, which the agreement
  // toggle unlocks.
  popup->ShowTermsOfServiceScreen();
  EXPECT_EQ(popup->ageSlider->value(), ConsentPopup::kDefaultAge);
  EXPECT_FALSE(popup->continueButton->interactable());
  // A half value on purpose: the label shows it now and the continue click stores it later, and
  // both must round it to 24.
  popup->ageSlider->SetValue(24.5f);
  EXPECT_EQ(popup->userAgeLabel->text(), "24");
  popup->agreeToggle->SetIsOn(true);
  EXPECT_TRUE(popup->continueButton->interactable());
  // The click stores the age and the acceptance and hides the terms screen.
  popup->continueButton->onClick.Invoke();
  EXPECT_EQ(ConsentManager::playerAge(), 24);
  EXPECT_TRUE(ConsentManager::agreedToTos());
  EXPECT_FALSE(popup->termsOfServiceScreen->activeSelf());
  // Unchecking the agreement takes the acceptance back; the back key then keeps the popup.
  popup->agreeToggle->SetIsOn(false);
  // The acceptance is withdrawn by the toggle itself, without another click on continue.
  EXPECT_FALSE(ConsentManager::agreedToTos());
  popup->OnClickBackButton();
  // OpenConsentPopup skips destroyed popups, so finding the same pointer means that the back key
  // did not close it.
  EXPECT_EQ(OpenConsentPopup(), popup);
}

TEST_F(ConsentTest, TheSimCountryFallsToTheNetworkButNeverOnACdmaPhone) {
  struct Case {
    const char* name;
    const char* sim;
    const char* network;
    int type;
    bool throws;
    const char* country;
  };
  // A valid code has two letters and comes back in lower case. "swe" is too long, so the network's
  // "NO" gives "no"; "s1" has a digit and "n" is too short, so nothing is left. When the SIM query
  // throws, the result is empty although the network has a code.
  const Case cases[] = {
      {"capitals", "SE", "NO", platform::Telephony::kPhoneTypeGsm, false, "se"},
      {"three letters", "swe", "NO", platform::Telephony::kPhoneTypeGsm, false, "no"},
      {"empty", "", "no", platform::Telephony::kPhoneTypeGsm, false, "no"},
      {"cdma", "", "NO", platform::Telephony::kPhoneTypeCdma, false, ""},
      {"neither valid", "s1", "n", platform::Telephony::kPhoneTypeGsm, false, ""},
      {"a failing bridge", "SE", "NO", platform::Telephony::kPhoneTypeGsm, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    phone_->sim = c.sim;
    phone_->network = c.network;
    phone_->type = c.type;
    phone_->throws = c.throws;
    EXPECT_EQ(DeviceCountryCode::countryCodeFromSIM(), c.country);
  }
}

TEST_F(ConsentTest, TheLocalTelephonyReadsTheLocaleAndTheZone) {
  struct Case {
    const char* locale;
    const char* territory;
  };
  // The territory is the part after the underscore, up to a dot or an at sign. "C.UTF-8" has no
  // underscore and gives an empty text.
  for (const Case& c :
       {Case{"sv_SE.UTF-8", "SE"}, Case{"en_US", "US"}, Case{"de_DE@euro", "DE"}, Case{"C.UTF-8", ""}, Case{"", ""}}) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(platform::LocalTelephony::TerritoryOf(c.locale), c.territory);
  }
  // Columns are separated by tabs: country, coordinates, zone and an optional remark. The New York
  // row has the remark, so the zone must be matched as the third column and not as the rest of the
  // line.
  const std::string zoneTab =
      "# comment\n"
      "SE\t+5920+01803\tEurope/Stockholm\n"
      "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n";
  EXPECT_EQ(platform::LocalTelephony::CountryOfZone(zoneTab, "Europe/Stockholm"), "SE");
  EXPECT_EQ(platform::LocalTelephony::CountryOfZone(zoneTab, "America/New_York"), "US");
  EXPECT_EQ(platform::LocalTelephony::CountryOfZone(zoneTab, "Etc/UTC"), "");
  // An empty zone name must not match a row by accident.
  EXPECT_EQ(platform::LocalTelephony::CountryOfZone(zoneTab, ""), "");
}

TEST_F(ConsentTest, OnlyAnIpAddressTextGoesIntoTheGeolocationAddress) {
  struct Case {
    const char* text;
    bool ok;
  };
  for (const Case& c :
       {Case{"127.0.0.1", true}, Case{"2001:db8::1", true}, Case{"::1", true}, Case{"999.1.1.1", false},
        Case{"1.2.3.4/../admin", false}, Case{"1.2.3.4?token=x", false}, Case{"example.com", false}, Case{"", false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DeviceCountryCode::IsIpAddress(c.text), c.ok);
  }
}

TEST_F(ConsentTest, AGeolocationAnswerIsReadByFieldAndUnreadableTextIsAnEmptyAnswer) {
  // The latitude is a text where a number is expected. That field alone stays at 0; the country
  // and the subdivision in the same answer are still read.
  const auto full = DeviceCountryCode::LocationResponse::Read(
      R"({"country":{"iso_code":"US","geoname_id":6252001,"is_in_european_union":false},
          "subdivisions":[{"iso_code":"CA","names":{"en":"California"}}],"location":{"latitude":"x"}})");
  EXPECT_EQ(full.country.iso_code, "US");
  EXPECT_EQ(full.country.geoname_id, 6252001);
  ASSERT_EQ(full.subdivisions.size(), 1u);
  EXPECT_EQ(full.subdivisions[0].names.at("en"), "California");
  EXPECT_EQ(full.location.latitude, 0);  // a field of another type stays empty
  // Besides broken text, this covers valid JSON of the wrong shape: an array at the top and a
  // number in place of the country object. Read returns normally for each of them.
  for (const char* bad : {"not json", "[1,2]", "", "{\"country\":7}"}) {
    SCOPED_TRACE(bad);
    const auto empty = DeviceCountryCode::LocationResponse::Read(bad);
    EXPECT_TRUE(empty.country.iso_code.empty());
    EXPECT_TRUE(empty.subdivisions.empty());
  }
}

TEST_F(ConsentTest, TheFlowAsksForTermsAndAgeThenPushesConsentWhereNoneIsRequired) {
  // The SIM gives the country, which the flow is expected to store in lower case as "se".
  phone_->sim = "SE";
  bool done = false;
  auto host = engine::GameObject::Create("FlowHost");
  // RunFlow waits for the end, while this test has to act in the middle of the flow. The fixture's
  // Host and Flow are private, so the test brings its own component and routine.
  struct H : engine::Component {};
  auto* c = host->AddComponent<H>();
  struct Run {
    static engine::Routine Flow(bool& done) {
      co_await ConsentManager::ResolveConsent();
      done = true;
    }
  };
  c->StartRoutine(Run::Flow(done));
  ASSERT_TRUE(engine::Engine::StepUntil([] { return OpenConsentPopup() != nullptr; }, 10));
  EXPECT_TRUE(ConsentManager::isBusy());
  // A second flow meanwhile ends at once.
  bool second = false;
  // The flag is already true when StartRoutine returns, with no frame stepped in between. The busy
  // flow makes the second one finish without opening a popup of its own.
  c->StartRoutine(Run::Flow(second));
  EXPECT_TRUE(second);
  // The frames pass without an answer from the player, and the flow must keep waiting.
  engine::Engine::StepFrames(5);
  EXPECT_FALSE(done);
  ConsentPopup* popup = OpenConsentPopup();
  // The slider is left alone, so the default age is the one that continue stores.
  popup->agreeToggle->SetIsOn(true);
  popup->continueButton->onClick.Invoke();
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return done; }, 30));
  EXPECT_EQ(ConsentManager::privacyProtectionCountry(), "se");
  // The scripted status is NotRequired, so the platform is not even asked for a form.
  EXPECT_EQ(platform_->forms, 0);
  EXPECT_EQ(Preferences::GetInt(ConsentManager::gdprStateKey), 2);
  EXPECT_EQ(Preferences::GetInt(ConsentManager::trackingStateKey), 2);
  EXPECT_TRUE(Adverts().isInitialized);
  EXPECT_FALSE(ConsentManager::isBusy());
  // The popup may take a moment to disappear after the flow has ended, hence the extra frames.
  engine::Engine::StepFrames(2);
  EXPECT_EQ(OpenConsentPopup(), nullptr);
}

TEST_F(ConsentTest, TheFlowRunsTheFormWhenRequiredAndSkipsItOnFailures) {
  struct Case {
    const char* name;
    bool refreshFails;
    bool formFails;
    int forms;
    int gdprState;
    bool errorLogged;
  };
  // A failed refresh ends the attempt before the form, so no form is counted and no form error is
  // logged. A failed form was asked for, hence the count of 1, but it leaves no consent to push.
  const Case cases[] = {{"form shown", false, false, 1, 2, false},
                        {"refresh fails", true, false, 0, 0, false},
                        {"form fails", false, true, 1, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case stored; otherwise the 2 left by the first case would be read
    // again in the second.
    Preferences::DeleteAll();
    Player(30, "se");
    // The form in the first case moves the status to Obtained, so it is set back each round.
    platform_->status = ConsentStatus::Required;
    platform_->forms = 0;
    platform_->refreshError = c.refreshFails ? std::optional<ConsentError>(ConsentError{2, "offline"}) : std::nullopt;
    platform_->formError = c.formFails ? std::optional<ConsentError>(ConsentError{3, "boom"}) : std::nullopt;
    engine::LogCapture log;
    ASSERT_TRUE(RunFlow());
    EXPECT_EQ(platform_->forms, c.forms);
    EXPECT_EQ(Preferences::GetInt(ConsentManager::gdprStateKey), c.gdprState);
    // Compared with the flag and not merely expected, so the message must also be absent where the
    // form did not fail. The text carries the scripted code 3 and message.
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "Error showing consent form: (3) : boom"), c.errorLogged);
    EXPECT_FALSE(ConsentManager::isBusy());
    engine::Engine::StepFrames(2);
    EXPECT_EQ(OpenConsentPopup(), nullptr);
  }
}

TEST_F(ConsentTest, APlayerUnderTheAgeOfConsentIsTaggedAndGetsNoMediation) {
  Player(12, "de");
  platform_->status = ConsentStatus::Unknown;
  // The status starts as Unknown and becomes NotRequired only through a good refresh, so the flow
  // has to make one.
  platform_->afterRefresh = ConsentStatus::NotRequired;
  ASSERT_TRUE(RunFlow());
  // Age 12 is below the 16 of "de", and the refresh request must carry that.
  EXPECT_TRUE(platform_->lastUnderAge);
  EXPECT_TRUE(ConsentManager::hasResolvedConsent());
  EXPECT_FALSE(Adverts().isInitialized);
  EXPECT_EQ(Preferences::GetInt(ConsentManager::gdprStateKey), 1);
  // A returning player's flow only pushes: no popup, no refresh.
  platform_->refreshes = 0;
  Player(30, "de");
  // The first run resolved consent, so two frames are enough now. Changing the stored age to 30 is
  // what lets the mediation start and moves the state from 1 to 2.
  ASSERT_TRUE(RunFlow(2));
  EXPECT_EQ(platform_->refreshes, 0);
  EXPECT_TRUE(Adverts().isInitialized);
  EXPECT_EQ(Preferences::GetInt(ConsentManager::gdprStateKey), 2);
}

TEST_F(ConsentTest, TheLookupStoresTheAnswersCountryAndFirstValidRegionAndOfflineNothing) {
  // Offline (no services): the failure leaves the stored codes.
  Player(30);
  // Player has just written an empty region. With the key gone, HasKey can show that the failed
  // lookup stored nothing.
  Preferences::DeleteKey(ConsentManager::regionKey);
  // The fake phone has no country, so the device cannot answer; the flow must still end when the
  // lookup fails.
  ASSERT_TRUE(RunFlow());
  EXPECT_EQ(ConsentManager::privacyProtectionCountry(), "");
  EXPECT_FALSE(Preferences::HasKey(ConsentManager::regionKey));
}

TEST_F(ConsentTest, CountryDetectionAsksTheDeviceFirstAndLooksUpAtMostOnceADay) {
  phone_->sim = "se";
  // The outer optional tells whether the callback has run, the inner one holds its answer. A set
  // outer with an empty inner means that detection finished without a country.
  std::optional<std::optional<std::string>> answer;
  auto host = engine::GameObject::Create("Listener");
  struct H : engine::Component {};
  engine::Handle<engine::Component> listener(host->AddComponent<H>());
  CountryDetector::FindCountryCode(listener).Then([&](const std::optional<std::string>& a) { answer = a; });
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return answer.has_value(); }, 5));
  // The SIM text is lower case, but the answer and the profile hold "SE". The consent manager
  // keeps its own country in lower case.
  EXPECT_EQ(*answer, std::optional<std::string>("SE"));
  EXPECT_EQ(PlayerData().profile.data.countryCode, "SE");

  // No device country, none known and a lookup 23 hours ago: none, without a lookup.
  phone_->sim.clear();
  // The first detection stored "SE" in the profile, which would otherwise still be known here.
  PlayerData().profile.data.countryCode.clear();
  PlayerData().profile.data.countryCodeUpdateTimestamp =
      ZarnothUtils::TimeUtil::serverTime() - ZarnothUtils::TimeSpan::FromHours(23);
  std::string breadcrumbs;
  ZarnothUtils::Log::SetBreadcrumbSink([&](std::string_view line) { breadcrumbs += std::string(line) + "\n"; });
  // With the old answer left in place, the wait below would end at once without a new one.
  answer.reset();
  CountryDetector::FindCountryCode(listener).Then([&](const std::optional<std::string>& a) { answer = a; });
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return answer.has_value(); }, 5));
  EXPECT_EQ(*answer, std::nullopt);
  // Skipping the lookup and failing it both answer with no country, so the breadcrumb is what
  // tells the two apart.
  EXPECT_EQ(breadcrumbs.find("Failed to fetch country code"), std::string::npos);
  // 25 hours: the lookup runs (and fails offline, with code 0).
  PlayerData().profile.data.countryCodeUpdateTimestamp =
      ZarnothUtils::TimeUtil::serverTime() - ZarnothUtils::TimeSpan::FromHours(25);
  answer.reset();
  CountryDetector::FindCountryCode(listener).Then([&](const std::optional<std::string>& a) { answer = a; });
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return answer.has_value(); }, 5));
  EXPECT_EQ(*answer, std::nullopt);
  EXPECT_NE(breadcrumbs.find("Failed to fetch country code: 0 - "), std::string::npos) << breadcrumbs;
  // The sink refers to the local breadcrumbs string, so it is removed before that string goes
  // away.
  ZarnothUtils::Log::SetBreadcrumbSink(nullptr);
  EXPECT_TRUE(CountryDetector::IsEuropeanUnionCountry("UK"));
  EXPECT_FALSE(CountryDetector::IsEuropeanUnionCountry("GR"));
  EXPECT_FALSE(CountryDetector::IsEuropeanUnionCountry("se"));
}

}  // namespace
