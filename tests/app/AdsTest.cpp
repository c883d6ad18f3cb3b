// The advert service over a scripted mediation service: the units' loads and shows, the rewarded
// pool, the delivery-time table, the interstitial pacing and the ad-free rules.
#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdDeliveryTimeReductionManager.h"
#include "ads/AdsManager.h"
#include "ads/consent/ConsentManager.h"
#include "core/Engine.h"
#include "engine/ui/Canvas.h"
#include "enginekit/scene/UIHelpers.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "net/NetObjects.h"
#include "platform/ads/Mediation.h"
#include "platform/consent/ConsentPlatform.h"
#include "shared/FreshAds.h"
#include "shared/FreshPlatform.h"
#include "shared/FreshRemoteSettings.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/MyUserData.h"
#include "shared/ServicesScope.h"
#include "ui/UIServices.h"
#include "ui/framework/TopBarView.h"
#include "userdata/UserDataFixture.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/AdsInfo.h"
#include "userdata/sections/Settings.h"

namespace {

using AdsManagerUtils::AdUnitContext;
using AdsManagerUtils::InterstitialsManager;
using AdsManagerUtils::RewardedManager;
using engine::Preferences;
using platform::AdKind;
using Pool = RewardedManager::RewardedAdPool;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeUtil;

// The mediation service as a test drives it: calls are recorded, notifications are sent by hand.
class FakeMediation : public platform::Mediation {
 public:
  // One recorded request. Load leaves placement empty, because only a show has one.
  struct Call {
    AdKind kind;
    std::string unit, placement;
  };
  std::vector<Call> loads, shows;
  // Pairs of Index(kind) and unit: 0 for an interstitial, 1 for a rewarded advert. Some tests
  // insert {0, id} or {1, id} directly to make an advert ready without a load, so these numbers
  // must stay in step with Index.
  std::set<std::pair<int, std::string>> ready;
  // Empty until the service passes a value on, which lets a test tell "told false" from "never
  // told".
  std::optional<bool> userConsent, doNotSell;
  int initializeCalls = 0;
  bool initialized = false;

  void SetHasUserConsent(bool consent) override { userConsent = consent; }
  void SetDoNotSell(bool value) override { doNotSell = value; }
  void AddInitializedHandler(std::function<void()> h) override { initHandlers_.push_back(std::move(h)); }
  // Only counts the call. The initialized handlers wait for FinishInitialization, so a test can
  // look at the state in between.
  void Initialize() override { ++initializeCalls; }
  bool isInitialized() const override { return initialized; }
  // A later registration for the same kind replaces the earlier one, so notifications reach the
  // manager that registered last. Tests that build a new manager per case rely on this.
  void SetHandlers(AdKind kind, platform::MediationHandlers h) override { handlers_[Index(kind)] = std::move(h); }
  void Load(AdKind kind, const std::string& unit) override { loads.push_back({kind, unit, ""}); }
  bool IsReady(AdKind kind, const std::string& unit) const override { return ready.count({Index(kind), unit}) > 0; }
  // Showing uses the advert up: the unit is no longer ready until Loaded or a direct insert. No
  // notification follows by itself; the test must send the reward, the close or the failure.
  void Show(AdKind kind, const std::string& unit, const std::string& placement) override {
    shows.push_back({kind, unit, placement});
    ready.erase({Index(kind), unit});
  }
  void ShowMediationDebugger() override {}
  std::optional<platform::AdvertView> showing() const override { return std::nullopt; }
  double secondsLeft() const override { return 0; }
  void Dismiss() override {}
  void Poll(double) override {}

  void FinishInitialization() {
    initialized = true;
    // The list is moved out and emptied before any handler runs, so each runs once, and a handler
    // that registers another doesn't change the vector being walked. initialized is set first, so
    // handlers already see the service as ready.
    auto handlers = std::move(initHandlers_);
    initHandlers_.clear();
    for (auto& h : handlers) h();
  }
  void Loaded(AdKind kind, const std::string& unit) {
    // Marked ready before the notification, so a handler that asks IsReady gets true.
    ready.insert({Index(kind), unit});
    if (auto& f = handlers_[Index(kind)].loaded) f(unit, Info(kind, unit));
  }
  void LoadFailed(AdKind kind, const std::string& unit) {
    // A callback that was never registered is skipped, here and in the other notifications, so a
    // test may leave a manager uninitialised.
    if (auto& f = handlers_[Index(kind)].loadFailed) f(unit, {204, "No fill"});
  }
  void Hidden(AdKind kind, const std::string& unit) {
    if (auto& f = handlers_[Index(kind)].hidden) f(unit, Info(kind, unit));
  }
  void DisplayFailed(AdKind kind, const std::string& unit) {
    if (auto& f = handlers_[Index(kind)].displayFailed) f(unit, {1, "boom"}, Info(kind, unit));
  }
  void Reward(const std::string& unit) {
    if (auto& f = handlers_[1].receivedReward) f(unit, {}, Info(AdKind::Rewarded, unit));
  }
  bool hasHandlers(AdKind kind) const { return static_cast<bool>(handlers_[Index(kind)].loaded); }
  int LoadsOf(AdKind kind) const {
    int n = 0;
    for (const auto& c : loads) n += c.kind == kind;
    return n;
  }

 private:
  // Every kind other than Rewarded shares slot 0.
  static int Index(AdKind kind) { return kind == AdKind::Rewarded ? 1 : 0; }
  static platform::MediationAdInfo Info(AdKind kind, const std::string& unit) { return {unit, kind, "", "Fake", 0.01}; }
  std::vector<std::function<void()>> initHandlers_;
  platform::MediationHandlers handlers_[2];
};

// A settled promise's outcome: none while pending, else "resolved" or the rejection's reason
// ("rejected" without one).
struct Outcome {
  // Watch's callbacks hold a pointer to this object, so it must stay alive and in place until the
  // promise settles.
  std::optional<std::string> value;
  void Watch(const Tessolt::Promise<>& p) {
    p.Then([this] { value = "resolved"; }).Fail([this](const Tessolt::Value& r) {
      value = r.has_value() ? Tessolt::ValueText(r) : std::string("rejected");
    });
  }
};

// Puts a FakeMediation behind the advert service, with an adult player and downloads allowed, so
// that a test only changes the condition it is about.
class AdsTest : public udtest::UserDataTest {
 protected:
  void SetUp() override {
    udtest::UserDataTest::SetUp();
    glimra::testkit::FreshAds();
    glimra::testkit::FreshRemoteSettings();
    auto fake = std::make_shared<FakeMediation>();
    // PlatformObjects keeps the shared ownership; this is a plain pointer to the same object for
    // the test to drive.
    mediation_ = fake.get();
    platform::PlatformObjects::Edit([&](platform::PlatformObjects& r) { r.mediation = fake; });
    // Consent answers are stored before any test sets the service up. A test about a younger
    // player calls Adult again with another age, which overwrites this one.
    Adult();
    ZarnNet::Net().isAdDownloadingEnabled = true;
    engine::Canvas::SetScreenSize(1280, 720);
    RegisterStandardPopupResources();
    EventSystemManager::instance();
  }
  void TearDown() override {
    // Popups go first, while the advert and platform objects they may refer to still exist; the
    // user data fixture is torn down last.
    Popup<>::DestroyAll();
    glimra::testkit::FreshAds();
    glimra::testkit::FreshPlatform();
    glimra::testkit::FreshRemoteSettings();
    udtest::UserDataTest::TearDown();
  }
  static void Adult(int age = 25) {
    Preferences::SetInt(ConsentManager::agreedToTosKey, 1);
    Preferences::SetInt(ConsentManager::playerAgeKey, age);
    Preferences::SetString(ConsentManager::countryKey, "se");
    Preferences::SetString(platform::LocalConsentPlatform::statusKey, "NotRequired");
  }
  // The service set up and the mediation's initialisation reported.
  AdsManager& Ready() {
    AdsManager& ads = *AdsManager::instance();
    // Handlers are registered by Initialize and run by FinishInitialization, so the order matters.
    // In a loop, a repeated Initialize does not start the mediation again, as
    // RewardedRequestsBeforeAndDuringSetUp checks.
    ads.Initialize();
    mediation_->FinishInitialization();
    return ads;
  }
  static void Remote(const nlohmann::json& values) {
    std::filesystem::create_directories(engine::Application::PersistentDataPath());
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with whatever
    // values are in force.
    ASSERT_TRUE(glimra::testkit::FetchRemoteValues(values.dump()));
  }
  // Sets the time and the flag that marks it as known. A test that doesn't call this runs as if
  // offline.
  static void ServerTime(const DateTime& time) {
    TimeUtil::UpdateServerTime(time);
    TimeUtil::SetHasServerTime(true);
  }

  FakeMediation* mediation_ = nullptr;
};

// --- the units ---

TEST(AdRetryDelay, AFloorOf300SecondsAndNoCeiling) {
  // The delay doubles with each attempt and is raised to at least 300: attempt 8 gives 2^8 = 256,
  // so 300; attempt 9 gives 2^9 = 512; attempt 20 gives 2^20 = 1048576.
  const std::pair<int32_t, float> cases[] = {{1, 300}, {8, 300}, {9, 512}, {10, 1024}, {20, 1048576}};
  for (const auto& [attempt, seconds] : cases) EXPECT_EQ(AdsManagerUtils::RetryDelayAfter(attempt), seconds) << attempt;
  EXPECT_EQ(AdsManagerUtils::RetryDelayAfter(5000), FLT_MAX) << "beyond float range: the largest, never infinite";
}

TEST_F(AdsTest, NothingLoadsBeforeTheMainMenuOpenedAndThenOneLoadAtATime) {
  ZarnNet::Net().isAdDownloadingEnabled = false;
  AdsManager& ads = Ready();
  ASSERT_TRUE(ads.interstitialsManager && ads.rewardedManager);
  engine::Engine::StepFrames(30);
  EXPECT_TRUE(mediation_->loads.empty()) << "the managers exist, but downloads are not allowed yet";

  ZarnNet::Net().isAdDownloadingEnabled = true;
  engine::Engine::StepFrames(3);
  ASSERT_EQ(mediation_->loads.size(), 1u);
  EXPECT_EQ(mediation_->loads[0].kind, AdKind::Interstitial);
  EXPECT_TRUE(ads.isDownloadingAd);
  // isDownloadingAd is shared by both units. While the interstitial's load is unanswered it stays
  // set, and the rewarded unit doesn't ask however many frames pass.
  engine::Engine::StepFrames(30);
  EXPECT_EQ(mediation_->LoadsOf(AdKind::Rewarded), 0) << "the rewarded unit waits while the interstitial loads";

  mediation_->Loaded(AdKind::Interstitial, ads.interstitialId);
  EXPECT_FALSE(ads.isDownloadingAd);
  engine::Engine::StepFrames(2);
  ASSERT_EQ(mediation_->LoadsOf(AdKind::Rewarded), 1);
  // A unit that holds a loaded advert doesn't ask again, so the interstitial count stays at one.
  EXPECT_EQ(mediation_->LoadsOf(AdKind::Interstitial), 1);
}

TEST_F(AdsTest, AFailedLoadWaitsItsDelayAndASuccessResetsIt) {
  bool flag = false;
  // The manager is built by hand with its own flag, outside AdsManager, so time passes for it only
  // through the Update calls below.
  InterstitialsManager manager(AdUnitContext{mediation_, &flag});
  manager.Initialize();
  manager.AddInterstitialAd("i");
  manager.Update(0.1f, true);
  ASSERT_EQ(mediation_->loads.size(), 1u);
  mediation_->LoadFailed(AdKind::Interstitial, "i");
  auto& unit = *manager.interstitialAds[0];
  EXPECT_EQ(unit.retryAttempt, 1);
  // The first failure gives 2^1 = 2 seconds, which the floor raises to 300.
  EXPECT_EQ(unit.retryDelay, 300);
  EXPECT_FALSE(flag);
  // One second short of the delay: 299 of 300. The next Update adds the missing second and the
  // load goes out.
  manager.Update(299, true);
  EXPECT_EQ(mediation_->loads.size(), 1u);
  manager.Update(1, true);
  EXPECT_EQ(mediation_->loads.size(), 2u) << "the second attempt after 300 s";
  manager.Update(1000, false);
  mediation_->Loaded(AdKind::Interstitial, "i");
  // Success clears both the attempt count and the delay, so a later failure starts again at 300
  // and not where the last run of failures ended.
  EXPECT_EQ(unit.retryAttempt, 0);
  EXPECT_EQ(unit.retryDelay, 0);
  EXPECT_FALSE(unit.needsDownloading);
}

TEST_F(AdsTest, ARewardedLoadThatNeverAnswersFreesTheSharedFlagAfterSixSeconds) {
  // One flag for two managers, as in the real service: whichever load sets it keeps the other from
  // starting.
  bool flag = false;
  RewardedManager rewarded(AdUnitContext{mediation_, &flag});
  InterstitialsManager interstitials(AdUnitContext{mediation_, &flag});
  rewarded.Initialize();
  interstitials.Initialize();
  rewarded.AddRewardedAd("r");
  interstitials.AddInterstitialAd("i");
  auto& unit = *rewarded.rewardedAds[0];
  // The unit is updated directly because its two times are passed separately. Only the second one
  // advances the watchdog: the calls below leave the first at 0.
  unit.Update(0.1f, 0.1f);
  ASSERT_TRUE(flag);
  interstitials.Update(1, true);
  EXPECT_EQ(mediation_->LoadsOf(AdKind::Interstitial), 0);
  // Still within the six seconds, even if the 0.1 of the first call counts: 5.9 at most. The 0.3
  // after it takes the total past 6.
  unit.Update(0, 5.8f);
  EXPECT_TRUE(unit.isTryingToDownload);
  unit.Update(0, 0.3f);
  EXPECT_FALSE(unit.isTryingToDownload);
  EXPECT_FALSE(flag) << "the watchdog frees the flag its own load took";

  interstitials.Update(1, true);
  ASSERT_EQ(mediation_->LoadsOf(AdKind::Interstitial), 1);
  ASSERT_TRUE(flag);
  // The watchdog gave the flag up and the interstitial took it. If a late answer cleared the flag
  // regardless of who held it, a second load could start beside the interstitial's.
  mediation_->Loaded(AdKind::Rewarded, "r");
  EXPECT_TRUE(flag) << "the late answer updates its unit only: the interstitial's load still holds the flag";
  EXPECT_FALSE(unit.needsDownloading);
}

TEST_F(AdsTest, RewardedShowsSettleByTheirNotifications) {
  struct Case {
    const char* name;
    std::vector<std::string> notifications;
    std::string outcome;
  };
  // Notifications are sent in the listed order, and the first one that decides wins. In "close,
  // then a late reward" the close has already rejected with "Dismissed", and the reward after it
  // changes nothing.
  const Case cases[] = {{"reward then close", {"reward", "hidden"}, "resolved"},
                        {"close without reward", {"hidden"}, "Dismissed"},
                        {"close, then a late reward", {"hidden", "reward"}, "Dismissed"},
                        {"display failed", {"displayFailed"}, "Display failed"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool flag = false;
    // A fresh manager and flag per case, so one case's advert or pending promise can't settle the
    // next.
    RewardedManager manager(AdUnitContext{mediation_, &flag});
    manager.Initialize();
    manager.AddRewardedAd("r");
    // Starts the load that Loaded answers on the next line; without an advert the show would be
    // rejected.
    manager.rewardedAds[0]->Update(0.1f, 0.1f);
    mediation_->Loaded(AdKind::Rewarded, "r");
    Outcome outcome;
    outcome.Watch(manager.ShowAd({}, "r", "main_menu_reward"));
    ASSERT_EQ(mediation_->shows.back().placement, "main_menu_reward");
    for (const std::string& n : c.notifications) {
      if (n == "reward") mediation_->Reward("r");
      if (n == "hidden") mediation_->Hidden(AdKind::Rewarded, "r");
      if (n == "displayFailed") mediation_->DisplayFailed(AdKind::Rewarded, "r");
    }
    // No frame is stepped after the notifications, so the promise must settle inside the
    // notification itself.
    EXPECT_EQ(outcome.value.value_or("pending"), c.outcome);
    EXPECT_TRUE(manager.rewardedAds[0]->needsDownloading) << "a new advert is wanted";
  }
}

TEST_F(AdsTest, ARewardedAdvertClosedWhileAnotherLoadRunsLoadsAgainAfterIt) {
  AdsManager& ads = Ready();
  // The loads come one at a time: the interstitial's must be answered before the rewarded unit
  // asks for its own.
  engine::Engine::StepFrames(2);
  mediation_->Loaded(AdKind::Interstitial, ads.interstitialId);
  engine::Engine::StepFrames(2);
  mediation_->Loaded(AdKind::Rewarded, ads.rewardedId);
  Outcome shown;
  shown.Watch(ads.ShowRewardedAdFromPool(AdsManager::rewardedMainMenuPlacement));
  // A show through the pool reaches the mediation some frames later, not inside the call, hence
  // the wait.
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return !mediation_->shows.empty(); }, 10));
  // The interstitial unit starts a load while the rewarded advert shows.
  ads.interstitialsManager->interstitialAds[0]->LoadInterstitial();
  ASSERT_TRUE(ads.isDownloadingAd);
  mediation_->Reward(ads.rewardedId);
  // The close makes the rewarded unit want a new advert, but the interstitial's load holds the
  // flag, so the request has to wait and must not be lost.
  mediation_->Hidden(AdKind::Rewarded, ads.rewardedId);
  engine::Engine::StepFrames(2);
  EXPECT_EQ(shown.value.value_or("pending"), "resolved");
  // Counted while the flag is still held. Only after the interstitial's answer frees it may the
  // count rise, and by exactly one.
  const int rewardedLoads = mediation_->LoadsOf(AdKind::Rewarded);
  mediation_->Loaded(AdKind::Interstitial, ads.interstitialId);
  engine::Engine::StepFrames(2);
  EXPECT_EQ(mediation_->LoadsOf(AdKind::Rewarded), rewardedLoads + 1);
}

TEST_F(AdsTest, AShowOfAnUnknownUnitOrWithoutAnAdvertRejectsOnTheNextFrame) {
  bool flag = false;
  InterstitialsManager manager(AdUnitContext{mediation_, &flag});
  // "i" is registered but never loaded, so it fails for want of an advert, while "other" fails
  // because no such unit exists. Only the unknown unit's log line is checked.
  manager.AddInterstitialAd("i");
  engine::LogCapture log;
  Outcome unknown, notReady;
  const AdsManagerUtils::Listener host(Tessolt::PromiseFactory::GlobalHost());
  unknown.Watch(manager.ShowAd(host, "other", "level_complete"));
  notReady.Watch(manager.ShowAd(host, "i", "level_complete"));
  EXPECT_FALSE(unknown.value);
  EXPECT_FALSE(notReady.value) << "settled on the next frame, not inside the call";
  engine::Engine::StepFrames(2);
  EXPECT_EQ(unknown.value.value_or("pending"), "rejected");
  EXPECT_EQ(notReady.value.value_or("pending"), "rejected");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Could not find an Ad to show of type other"));
  EXPECT_TRUE(mediation_->shows.empty());
}

// --- the rewarded pool ---

TEST_F(AdsTest, ThePoolFillsFromTheFirstAdvertAndGivesBackOnePerPeriod) {
  const DateTime t0(2030, 1, 1, 12, 0, 0);
  ServerTime(t0);
  ASSERT_TRUE(Pool::isAllowedToWatchAd());
  // Three adverts at 12:00, 12:10 and 12:20, with the clock left at 12:30. The first one sets the
  // reset time to 13:00 and the later two don't move it.
  for (int i = 0; i < 3; ++i) {
    Pool::ConsumeAd();
    ServerTime(t0.AddMinutes(10 * (i + 1)));
  }
  EXPECT_EQ(Pool::rewardedCounter(), 3);
  EXPECT_EQ(Pool::rewardedLeft(), 0);
  EXPECT_FALSE(Pool::isAllowedToWatchAd());
  EXPECT_EQ(Pool::resetTime(), t0.AddHours(1)) << "one period after the first";
  EXPECT_EQ(PlayerData().adsInfo.data.rewardCounter, 3) << "mirrored in the section";

  // Before the reset time nothing comes back.
  EXPECT_EQ(Pool::GetResetTimeLeft(t0.AddMinutes(45)), TimeSpan::FromMinutes(15));
  EXPECT_EQ(Pool::rewardedCounter(), 3);

  // Half a period after the reset time: one back, the next within one period after now.
  const DateTime half = t0.AddHours(1.5);
  ServerTime(half);
  // The query also does the refill: it lowers the counter and moves the reset time on. It has to
  // run before the counter is read, or the old count of 3 would still be there.
  const TimeSpan left = Pool::GetResetTimeLeft(half);
  EXPECT_EQ(Pool::rewardedCounter(), 2);
  EXPECT_GT(left, TimeSpan());
  EXPECT_LE(left, TimeSpan::FromHours(1));

  // Two and a half periods after the first reset time: k = 3, all back.
  Pool::setRewardedCounter(3);
  Pool::setResetTime(t0.AddHours(1));
  const DateTime later = t0.AddHours(3.5);
  ServerTime(later);
  // At 15:30 the reset time of 13:00 lies 2.5 periods back. One advert returns at the reset time
  // itself and one for each full period after it, so 1 + 2 = 3 and the counter goes from 3 to 0.
  // With nothing left to return, the reset time is cleared to MinValue.
  EXPECT_EQ(Pool::GetResetTimeLeft(later), Pool::kNoneLeft);
  EXPECT_EQ(Pool::rewardedCounter(), 0);
  EXPECT_EQ(Pool::resetTime(), DateTime::MinValue());
}

TEST_F(AdsTest, TheAllAtOnceRefillAndTheCounterCachePerPlayerData) {
  const DateTime t0(2030, 1, 1, 12, 0, 0);
  ServerTime(t0);
  Pool::ConsumeAd();
  Pool::ConsumeAd();
  // The other refill rule: nothing returns before the period is over, then everything at once. At
  // 59 minutes 1 is left and both adverts stay used; at 61 minutes the counter drops from 2 to 0,
  // where the one-per-period rule would give back a single advert.
  EXPECT_EQ(Pool::GetRewardedResetTimeLeft(t0.AddMinutes(59)), TimeSpan::FromMinutes(1));
  EXPECT_EQ(Pool::rewardedCounter(), 2);
  EXPECT_EQ(Pool::GetRewardedResetTimeLeft(t0.AddMinutes(61)), Pool::kNoneLeft);
  EXPECT_EQ(Pool::rewardedCounter(), 0);

  Pool::setRewardedCounter(2);
  auto& fresh = glimra::testkit::FreshUserData();
  // Written straight into the new object's section, past the pool's setter. The pool still
  // remembers 2 from the old object, so reading 1 proves that it noticed the change of object.
  fresh.adsInfo.data.rewardCounter = 1;
  EXPECT_EQ(Pool::rewardedCounter(), 1) << "a new player data object is read again";
}

// --- the delivery-time table ---

TEST(AdDeliveryTimeTable, ReadsTheLastLineAfterTheHeader) {
  struct Case {
    const char* text;
    int32_t percentage, minutes;
  };
  // The last row wins, so the second case ends with 10 and 15 and not 30 and 5. The percent sign
  // is optional, an empty cell reads as 0, cells beyond the second column are ignored, and a
  // header with no rows changes nothing.
  const Case cases[] = {{"Percentage,Nearest minutes\n30%,5\n", 30, 5},
                        {"Percentage,Nearest minutes\n30,5\n10%,15\n", 10, 15},
                        {"Percentage,Nearest minutes\n,\n", 0, 0},
                        {"Percentage,Nearest minutes\n25%,,ignored,cells\n", 25, 0},
                        {"Percentage,Nearest minutes\n", 7, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AdsState& run = glimra::testkit::FreshAds();
    // Starting values that no row contains, so "left alone" (7 and 9) can't be mistaken for "read
    // as empty" (0 and 0).
    run.reductionPercentage = 7;
    run.reductionNearestMinutes = 9;
    const std::string text = c.text;
    ASSERT_TRUE(AdDeliveryTimeReductionManager::Read({text.begin(), text.end()}).ok());
    EXPECT_EQ(run.reductionPercentage, c.percentage);
    EXPECT_EQ(run.reductionNearestMinutes, c.minutes);
  }
  glimra::testkit::FreshAds().reductionPercentage = 30;
  // Stored as a whole percentage, returned as a fraction: 30 becomes 0.3.
  EXPECT_FLOAT_EQ(AdDeliveryTimeReductionManager::GetReductionPercentage(), 0.3f);
}

TEST(AdDeliveryTimeTable, AnUnreadableCellLeavesTheValuesAsTheyWere) {
  AdsState& run = glimra::testkit::FreshAds();
  run.reductionPercentage = 30;
  run.reductionNearestMinutes = 5;
  const std::string text = "Percentage,Nearest minutes\n10%,5\nlots,many\n";
  const auto read = AdDeliveryTimeReductionManager::Read({text.begin(), text.end()});
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error().find("Ad Delivery Time Reduction.csv line 3: column \"Percentage\""), std::string::npos)
      << read.error();
  EXPECT_EQ(run.reductionPercentage, 30);
  EXPECT_EQ(run.reductionNearestMinutes, 5);
}

// --- interstitial pacing ---

class AdsPacingTest : public AdsTest {
 protected:
  // One placement call played to its end: the interstitial, when one starts, is closed by the
  // player. "shown", "owed", "none" or "rejected".
  std::string Call(const std::string& placement, const std::string& mode = "career") {
    AdsManager& ads = *AdsManager::instance();
    // Made ready by hand, so that the pacing rules decide the outcome and not a missing advert.
    mediation_->ready.insert({0, ads.interstitialId});
    const int64_t before = ads.interstitialsStarted();
    const bool owedBefore = ads.showAdAsSoonAsTimerAllows;
    Outcome outcome;
    // Any placement other than level_complete is played as a race start.
    outcome.Watch(placement == AdsManager::levelCompletePlacement ? ads.LevelCompleted(mode) : ads.RaceStarting(mode));
    // Read before any frame is stepped: whether an interstitial starts is decided inside the call,
    // and only its display comes later.
    const bool shown = ads.interstitialsStarted() > before;
    // "owed" means that this call set the flag. If an interstitial was already owed and still
    // can't show, the answer is "none".
    const bool owed = !owedBefore && ads.showAdAsSoonAsTimerAllows;
    if (shown) {
      // Counted after the start, so the wait below expects the mediation's Show on a later frame.
      // Hidden then plays the player's close, which the promise waits for.
      const size_t shows = mediation_->shows.size();
      if (!engine::Engine::StepUntil([&] { return mediation_->shows.size() > shows; }, 10)) return "never shown";
      mediation_->Hidden(AdKind::Interstitial, ads.interstitialId);
    }
    if (!engine::Engine::StepUntil([&] { return outcome.value.has_value(); }, 10)) return "pending";
    if (*outcome.value == "rejected") return "rejected";
    return shown ? "shown" : owed ? "owed" : "none";
  }
  // The values before the placement call. LevelCompleted adds the race being finished, so a
  // lifetime of 4 makes it the fifth race.
  static void Counters(int64_t lifetime, int32_t session) {
    PlayerData().adsInfo.data.levelCompletedCounter = lifetime;
    PlayerData().sessionRacesCompletedCounter = session;
  }
  // Seconds since each kind of advert was last seen. The tests use 1e6 for "long enough ago that
  // this clock never blocks".
  static void Clocks(double interstitial, double rewarded) {
    AdsManager::instance()->timeSinceLastSeenInterstitialAd = interstitial;
    AdsManager::instance()->timeSinceLastSeenRewardedAd = rewarded;
  }
};

TEST_F(AdsPacingTest, DefaultsShowAfterTheFifthRaceAndThenAfterEveryRaceTheClocksAllow) {
  struct Case {
    const char* name;
    int64_t lifetimeBefore;
    double interstitialClock, rewardedClock;
    const char* outcome;
  };
  // The race just finished is counted first: 3 before makes it the fourth race, 4 the fifth, where
  // interstitials begin. The clocks need 240 s since an interstitial and 120 s since a rewarded
  // advert, and the exact minimum is enough. A race that is due but held back by a clock is owed,
  // not dropped.
  const Case cases[] = {{"fourth race", 3, 1e6, 1e6, "none"},
                        {"fifth race", 4, 1e6, 1e6, "shown"},
                        {"fifth race, interstitial 239 s ago", 4, 239, 1e6, "owed"},
                        {"fifth race, rewarded 119 s ago", 4, 1e6, 119, "owed"},
                        {"sixth race, clocks at their minimum", 5, 240, 120, "shown"},
                        {"ninth race", 8, 1e6, 1e6, "shown"}};
  Ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The "owed" cases leave this set, which would let the next case skip the counters and would
    // hide a newly owed interstitial from Call.
    AdsManager::instance()->showAdAsSoonAsTimerAllows = false;
    Counters(c.lifetimeBefore, 1);
    Clocks(c.interstitialClock, c.rewardedClock);
    EXPECT_EQ(Call(AdsManager::levelCompletePlacement), c.outcome);
    // The race counts whether or not an interstitial was shown.
    EXPECT_EQ(PlayerData().adsInfo.data.levelCompletedCounter, c.lifetimeBefore + 1);
  }
  EXPECT_EQ(Call(AdsManager::startingRacePlacement), "none") << "race starts are switched off by default";
  EXPECT_EQ(PlayerData().adsInfo.data.levelCompletedCounter, 9) << "a race start counts nothing";
}

TEST_F(AdsPacingTest, AnOwedInterstitialShowsAtTheNextPlacementWhoseClockAllows) {
  // Race starts must be switched on here, as they are off by default. The per-placement values are
  // themselves JSON, kept as strings inside the outer JSON.
  Remote({{"ads_interstitial_placement_activation", R"({"level_complete":"true","starting_race":"true"})"},
          {"ads_sessions_free_from_interstitials_first_track", R"({"level_complete":"0","starting_race":"0"})"}});
  Ready();
  // The fifth race is due, but the last interstitial is only 10 s old, so it becomes owed.
  Counters(4, 1);
  Clocks(10, 1e6);
  EXPECT_EQ(Call(AdsManager::levelCompletePlacement), "owed");
  EXPECT_EQ(Call(AdsManager::startingRacePlacement), "none") << "still 300 s needed at a race start";
  Clocks(300, 1e6);
  // With no race counted an interstitial would not normally be due. Setting the counters to zero
  // shows that an owed one waits for the clock alone.
  Counters(0, 0);
  EXPECT_EQ(Call(AdsManager::startingRacePlacement), "shown") << "owed: the counters do not matter";
  // Showing it pays the debt and restarts the clock, so the next placement follows the ordinary
  // rules again.
  EXPECT_FALSE(AdsManager::instance()->showAdAsSoonAsTimerAllows);
  EXPECT_EQ(AdsManager::instance()->timeSinceLastSeenInterstitialAd, 0);
}

// A top bar that is taking the player back to the race they left (the garage opened from it).
class ReturningTopBar : public TopBarView {
 public:
  // Switched between cases; WillReturnToRace passes it on, while isActive stays true throughout.
  bool returning = true;
  bool isActive() const override { return true; }
  void SetActive(bool) override {}
  void Show() override {}
  void EnableBackButton(bool) override {}
  void OnClickCloseSafe() override {}
  void MoveToFront() override {}
  void InitProfile() override {}
  bool WillReturnToRace() const override { return returning; }
};

TEST_F(AdsPacingTest, ARaceStartThatReturnsToTheRaceShowsNoInterstitial) {
  Remote({{"ads_interstitial_placement_activation", R"({"level_complete":"true","starting_race":"true"})"},
          {"ads_sessions_free_from_interstitials_first_track", R"({"level_complete":"0","starting_race":"0"})"}});
  ServicesScope<UIServices> ui;
  ReturningTopBar bar;
  // The bar is registered through a function that returns its address, so a change of returning is
  // seen at the next placement call without registering again.
  UIServices::Edit([&bar](UIServices& s) { s.topBar = [&bar]() -> TopBarView* { return &bar; }; });
  struct Case {
    const char* name;
    const char* placement;
    bool returning;
    const char* outcome;
  };
  // Only a race start looks at the bar. The third case keeps returning true and still shows,
  // because finishing a race isn't a way back into one.
  const Case cases[] = {{"a race start back to the race", AdsManager::startingRacePlacement, true, "none"},
                        {"a race start from the menus", AdsManager::startingRacePlacement, false, "shown"},
                        {"a finish while the bar would return", AdsManager::levelCompletePlacement, true, "shown"}};
  Ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bar.returning = c.returning;
    // The tenth race with both clocks far back, so an interstitial is due and only the bar can
    // hold it off.
    Counters(9, 1);
    Clocks(1e6, 1e6);
    EXPECT_EQ(Call(c.placement), c.outcome);
  }
}

TEST_F(AdsPacingTest, CadenceFreeSessionsInstallAgeAndDisabledModes) {
  struct Case {
    const char* name;
    nlohmann::json remote;
    int64_t lifetimeBefore;
    int32_t sessionBefore, totalSessions;
    // Empty means that no install date is stored.
    std::optional<double> installedMinutesAgo;
    const char* mode;
    const char* outcome;
  };
  // The cadence runs from the fifth race: with 3, the next one falls on race 8. So 6 before (race
  // 7) is off the cadence and 7 before (race 8) is on it. Off the cadence the promise is rejected,
  // where the other rules let it resolve without an advert.
  const nlohmann::json cadence3 = {{"ads_levels_before_all_other_ads_new", R"({"level_complete":"3"})"}};
  const nlohmann::json cadence0 = {{"ads_levels_before_all_other_ads_new", R"({"level_complete":"0"})"}};
  // In a session whose number is within the limit, only the first race is spared: session 2 of 2
  // shows none after its first race but one after its second. Session 3 shows one from its first
  // race on.
  const nlohmann::json free2 = {{"ads_sessions_free_from_interstitials_first_track", R"({"level_complete":"2"})"}};
  // The block applies once the install is older than the limit: 20 minutes against 10 gives none,
  // 5 minutes still shows, and so does a missing date.
  const nlohmann::json age10 = {{"ads_interstitial_placement_disable_minutes", R"({"level_complete":"10"})"}};
  // The race being finished counts towards the session: 0 before makes it the first and one too
  // few, 1 before makes it the second and enough.
  const nlohmann::json sessionMin2 = {{"ads_session_races_before_first_ad", R"({"level_complete":"2"})"}};
  // A list of modes per placement, matched without regard to case: the call with "Career" is
  // stopped by "career".
  const nlohmann::json noCareer = {{"ads_disabled_placement_gamemodes", R"({"level_complete":["career","league"]})"}};
  const Case cases[] = {
      {"off the cadence", cadence3, 6, 1, 9, {}, "career", "rejected"},
      {"on the cadence", cadence3, 7, 1, 9, {}, "career", "shown"},
      {"cadence 0: every race", cadence0, 6, 1, 9, {}, "career", "shown"},
      {"a free session's first race", free2, 9, 0, 2, {}, "career", "none"},
      {"a free session's second race", free2, 9, 1, 2, {}, "career", "shown"},
      {"past the free sessions", free2, 9, 0, 3, {}, "career", "shown"},
      {"installed 20 minutes ago, limit 10", age10, 9, 1, 9, 20.0, "career", "none"},
      {"installed 5 minutes ago, limit 10", age10, 9, 1, 9, 5.0, "career", "shown"},
      {"no install date stored", age10, 9, 1, 9, {}, "career", "shown"},
      {"first race of the session, two needed", sessionMin2, 9, 0, 9, {}, "career", "none"},
      {"second race of the session, two needed", sessionMin2, 9, 1, 9, {}, "career", "shown"},
      {"a disabled mode, any case", noCareer, 9, 1, 9, {}, "Career", "none"},
      {"another mode", noCareer, 9, 1, 9, {}, "dailydash", "shown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Remote(c.remote);
    Ready();
    AdsManager::instance()->showAdAsSoonAsTimerAllows = false;
    Counters(c.lifetimeBefore, c.sessionBefore);
    PlayerData().settings.data.totalSessionCount = c.totalSessions;
    // The date outlives a case in the preferences, so it is removed before each one. Otherwise "no
    // install date stored" would read the date of the case above it.
    Preferences::DeleteKey("first_install_date");
    if (c.installedMinutesAgo)
      Preferences::SetString("first_install_date",
                             std::to_string(DateTime::UtcNow().AddMinutes(-*c.installedMinutesAgo).ToFileTimeUtc()));
    Clocks(1e6, 1e6);
    EXPECT_EQ(Call(AdsManager::levelCompletePlacement, c.mode), c.outcome);
  }
}

TEST_F(AdsPacingTest, AdFreePlayersGetNoInterstitialsAndTheRightRewardedRoad) {
  struct Case {
    const char* name;
    const char* item;  // owned, or none
    bool adFreeDays;
    const char* interstitial;
    bool rewardedNeedsAdvert;
  };
  // Two separate questions per row. Ad-free days and ad_removal_forever stop interstitials, but a
  // reward still has to be earned by watching. Only all_ad_removal_forever grants the reward
  // without an advert.
  const Case cases[] = {{"nothing", nullptr, false, "shown", true},
                        {"ad-free days", nullptr, true, "none", true},
                        {"ad_removal_forever", "ad_removal_forever", false, "none", true},
                        {"all_ad_removal_forever", "all_ad_removal_forever", false, "none", false}};
  ServerTime(DateTime(2030, 1, 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glimra::testkit::FreshUserData();
    if (c.item) PlayerData().wallet().EarnItems(c.item, 1, std::string("test"));
    // The server time is 1 January 2030, so an end date of 2 January is a running period; MinValue
    // means there is none.
    PlayerData().adsInfo.data.freeFromAdsEndDate = c.adFreeDays ? DateTime(2030, 1, 2) : DateTime::MinValue();
    // The service is set up in the first case only and kept after that, while the player data is
    // new in each case.
    AdsManager& ads = Adverts().isInitialized ? *AdsManager::instance() : Ready();
    ads.showAdAsSoonAsTimerAllows = false;
    Counters(4, 1);
    Clocks(1e6, 1e6);
    EXPECT_EQ(Call(AdsManager::levelCompletePlacement), c.interstitial);

    mediation_->ready.insert({1, ads.rewardedId});
    const size_t shows = mediation_->shows.size();
    Outcome rewarded;
    rewarded.Watch(ads.ShowRewardedAdFromPool(AdsManager::rewardedStoreNitroPlacement));
    engine::Engine::StepFrames(3);
    // Tells the two roads apart: either the mediation was asked to show something, or the reward
    // came without it. Only in the first case are there notifications to send.
    EXPECT_EQ(mediation_->shows.size() > shows, c.rewardedNeedsAdvert);
    if (c.rewardedNeedsAdvert) {
      mediation_->Reward(ads.rewardedId);
      mediation_->Hidden(AdKind::Rewarded, ads.rewardedId);
      engine::Engine::StepFrames(2);
    }
    EXPECT_EQ(rewarded.value.value_or("pending"), "resolved");
    // Always 1 and not a running total, because every case starts with new player data.
    EXPECT_EQ(Pool::rewardedCounter(), 1) << "the pool is used either way";
    // Showing used up the ready advert, so a player who must watch has a reward available only if
    // another is ready. With every advert removed, none is needed and the answer is always yes.
    EXPECT_EQ(ads.IsRewardedAvailable(),
              !c.rewardedNeedsAdvert || mediation_->IsReady(AdKind::Rewarded, ads.rewardedId));
  }
}

// --- rewarded adverts through the service ---

TEST_F(AdsTest, RewardedRequestsBeforeAndDuringSetUp) {
  AdsManager& ads = *AdsManager::instance();
  Outcome before, beforeNoPool;
  before.Watch(ads.ShowRewardedAdFromPool(AdsManager::rewardedMainMenuPlacement));
  beforeNoPool.Watch(ads.ShowRewardedAdFromPoolNoAdConsumed(AdsManager::rewardedMainMenuPlacement));
  engine::Engine::StepFrames(2);
  EXPECT_EQ(before.value.value_or("pending"), "resolved") << "not set up: the reward passes without an advert";
  EXPECT_EQ(beforeNoPool.value.value_or("pending"), "resolved");
  // Two rewards were granted, but only the first request went through the consuming form.
  EXPECT_EQ(Pool::rewardedCounter(), 1) << "only the pooled form uses the pool";

  ads.Initialize();
  // True as soon as Initialize has run, before the mediation reports back. The request below falls
  // into that gap.
  ASSERT_TRUE(Adverts().isInitialized);
  EXPECT_EQ(mediation_->initializeCalls, 1);
  EXPECT_EQ(mediation_->userConsent, true);
  EXPECT_EQ(mediation_->doNotSell, false);
  Outcome during;
  during.Watch(ads.ShowRewardedAdFromPool(AdsManager::rewardedMainMenuPlacement));
  engine::Engine::StepFrames(2);
  EXPECT_EQ(during.value.value_or("pending"), "rejected") << "initialising: no manager to show with";
  // A rejected request uses nothing: the 1 is still the one from before set-up.
  EXPECT_EQ(Pool::rewardedCounter(), 1);
  ads.Initialize();
  EXPECT_EQ(mediation_->initializeCalls, 1) << "set up once";
}

TEST_F(AdsTest, TheRewardedClockRestartsExceptAtTheMainMenuPlacement) {
  ServerTime(DateTime(2030, 1, 1));
  PlayerData().adsInfo.isLoaded = true;
  AdsManager& ads = Ready();
  for (const char* placement : {AdsManager::rewardedMainMenuPlacement, AdsManager::rewardedStoreNitroPlacement}) {
    SCOPED_TRACE(placement);
    // Large enough to tell "kept running" from "restarted" after the few frames stepped below.
    ads.timeSinceLastSeenRewardedAd = 5000;
    mediation_->ready.insert({1, ads.rewardedId});
    Outcome outcome;
    outcome.Watch(ads.ShowRewardedAdFromPoolNoAdConsumed(placement));
    // Show removes the unit from the ready set, so its absence marks the moment the advert is on
    // screen.
    ASSERT_TRUE(engine::Engine::StepUntil([&] { return !mediation_->ready.count({1, ads.rewardedId}); }, 10));
    // Closed without a reward, so the promise is rejected. The store placement's clock restarts
    // all the same: seeing the advert counts, not finishing it.
    mediation_->Hidden(AdKind::Rewarded, ads.rewardedId);
    engine::Engine::StepFrames(2);
    EXPECT_EQ(outcome.value.value_or("pending"), "Dismissed");
    const bool kept = std::string(placement) == AdsManager::rewardedMainMenuPlacement;
    // Compared with >= because a clock that is kept goes on adding the time of the stepped frames.
    EXPECT_EQ(ads.timeSinceLastSeenRewardedAd >= 5000, kept);
  }
  // Both shows were started, and a dismissed one counts too.
  EXPECT_EQ(PlayerData().adsInfo.data.totalRewardedStarted, 2);
  EXPECT_EQ(Pool::rewardedCounter(), 0);
}

TEST_F(AdsTest, APlayerUnderTheAgeOfConsentIsToldAndRefused) {
  Adult(12);
  AdsManager& ads = *AdsManager::instance();
  // The reward is still offered to a minor; the refusal comes only when it is asked for, as a
  // popup.
  EXPECT_TRUE(ads.IsRewardedAvailable());
  Outcome outcome;
  // The service isn't set up here, a state in which a reward otherwise passes without an advert.
  // The age check must therefore come before that shortcut.
  outcome.Watch(ads.ShowRewardedAdFromPool(AdsManager::rewardedMainMenuPlacement));
  engine::Engine::StepFrames(3);
  AlertPopup* alert = engine::FindObjectOfType<AlertPopup>();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message.term, "Popup/GDPR/NoAdsForMinors");
  EXPECT_EQ(alert->title.term, "Popup/AlertPopup/DisabledTitle");
  // The promise waits for the popup to be closed, so the caller isn't told of the refusal while
  // the message is still open.
  EXPECT_FALSE(outcome.value);
  alert->OnClickOk();
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return outcome.value.has_value(); }, 60));
  EXPECT_EQ(*outcome.value, "rejected");
  EXPECT_EQ(Pool::rewardedCounter(), 0);
  EXPECT_TRUE(mediation_->shows.empty());
}

// --- ad-free days and the clocks at start-up ---

TEST_F(AdsTest, BoughtAdFreeDaysWaitForTheServerTimeAndExtendARunningPeriod) {
  PlayerData().adsInfo.isLoaded = true;
  // Bought days are first only added to adFreeDaysToAdd. The end date needs a server time to count
  // from.
  AdsManager::AddFreeFromAdsDays(2);
  AdsManager& ads = *AdsManager::instance();
  // Enough frames for pending days to be applied if they could be. The same number is used offline
  // and online, so the missing server time is the only difference.
  engine::Engine::StepFrames(11 * 60);
  EXPECT_FLOAT_EQ(PlayerData().adsInfo.data.adFreeDaysToAdd, 2) << "offline: still pending";
  EXPECT_FALSE(ads.HasAdFreeDays());

  const DateTime now(2030, 1, 1);
  ServerTime(now);
  engine::Engine::StepFrames(11 * 60);
  const DateTime end = PlayerData().adsInfo.data.freeFromAdsEndDate;
  EXPECT_GE(end, now.AddDays(2)) << "from the server time when applied";
  // The clock runs on while the frames are stepped, so the start may lie up to 12 s after the time
  // that was set.
  EXPECT_LE(end, now.AddDays(2).AddSeconds(12));
  // Cleared once applied; otherwise the same days would be added again at the next check.
  EXPECT_EQ(PlayerData().adsInfo.data.adFreeDaysToAdd, 0);
  EXPECT_TRUE(ads.isFreeFromAds());
  EXPECT_FALSE(ads.isFreeFromAllAds()) << "ad-free days stop interstitials only";

  AdsManager::FreeFromAdsMoneyAdded(4);  // 7 days
  engine::Engine::StepFrames(11 * 60);
  // Counted from the old end date and not from now, so the time left of the first two days isn't
  // lost.
  EXPECT_EQ(PlayerData().adsInfo.data.freeFromAdsEndDate, end.AddDays(7)) << "added to the running period";
}

TEST_F(AdsTest, TheClocksAtStartUpComeFromTheSavedTimes) {
  auto& info = PlayerData().adsInfo.data;
  AdsManager& ads = *AdsManager::instance();
  // Offline, first start: the interstitial clock starts now, the rewarded one far back.
  ads.InitializeInterstitialAdTimer();
  // Exact equality needs a device clock that stands still between the two calls; no frame is
  // stepped in this test.
  EXPECT_EQ(info.timeWhenLastInterstitialPlayed, DateTime::UtcNow());
  EXPECT_EQ(ads.timeSinceLastSeenInterstitialAd, 0);
  // With no saved time the difference runs from a date far in the past: over 1e9 s, more than 30
  // years, so this clock holds no interstitial back.
  EXPECT_GT(ads.timeSinceLastSeenRewardedAd, 1e9);
  // A rewarded time ahead of the device clock.
  info.timeWhenLastRewardedPlayed = DateTime::UtcNow().AddMinutes(5);
  ads.InitializeInterstitialAdTimer();
  // Five minutes ahead would give -300 s, which would block interstitials for longer than the rule
  // asks. A fixed 9999 takes its place.
  EXPECT_EQ(ads.timeSinceLastSeenRewardedAd, 9999);
  // With server time, both as they come.
  ServerTime(info.timeWhenLastInterstitialPlayed.AddSeconds(100));
  // Server time is 100 s after the interstitial and this is 70 s after it, so the clocks must read
  // 100 and 100 - 70 = 30.
  info.timeWhenLastRewardedPlayed = info.timeWhenLastInterstitialPlayed.AddSeconds(70);
  ads.InitializeInterstitialAdTimer();
  EXPECT_DOUBLE_EQ(ads.timeSinceLastSeenInterstitialAd, 100);
  EXPECT_DOUBLE_EQ(ads.timeSinceLastSeenRewardedAd, 30);
}

}  // namespace
