// The watch-an-advert button: what one advert grants, the cool-downs on the store clock that
// every instance reads alike, the pool and nitro-tutorial rules of the enabled state, failures
// that change nothing, the free chest's reminder and the one impression a widget reports.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/mainmenu/MenuFixture.h"
#include "menus/store/WatchAdRewards.h"
#include "platform/analytics/AnalyticsSink.h"
#include "progression/economy/StoreManager.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"
#include "ui/UIServices.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/AdsInfo.h"
#include "userdata/sections/Nitro.h"
#include "userdata/sections/Onboarding.h"

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
using Types = WatchAdRewards::RewardTypes;
using Currencies = WatchAdRewards::CurrencyTypes;

class WatchAdRewardsTest : public mainmenutest::MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    KnowServerTime(now_);
    auto& data = PlayerData();
    // These are the four sections whose data the tests set by hand through PlayerData().
    data.adsInfo.isLoaded = data.nitro.isLoaded = data.mods.isLoaded = data.onboarding.isLoaded = true;
    // Nitro widgets start from a player who has seen the nitro tutorial; the table test turns this
    // off for its tutorial rows.
    data.onboarding.data.mainOnboarding.hasSeenNitroOnboarding = true;
    root_ = engine::CreateUIObject("Root");
    // No advert plays. Each call leaves one unsettled Deferred at the back of adverts_, which
    // Watch later resolves or rejects.
    ui_->showRewardedAdFromPoolNoAdConsumed = [this](const std::string& placement) {
      placements_.push_back(placement);
      adverts_.emplace_back();
      return adverts_.back().Promise();
    };
    // Returns a copy of pool_ made at the time of the call, so a test can change the pool between
    // two updates of the same widget. The date passed in is ignored.
    ui_->rewardedAdPool = [this](const DateTime&) { return pool_; };
    DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup::all)->hasDownloaded = true;
  }
  void TearDown() override {
    // The download progress is reached through a static call and outlives the fixture, so it is
    // put back here. Otherwise later tests would find the bundles already downloaded.
    DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup::all)->hasDownloaded = false;
    MainMenuTest::TearDown();
  }
  WatchAdRewards* Make(const std::string& name, Types type, Currencies currency = Currencies::Gold) {
    WatchAdRewards* w = WatchAdRewards::Make(*engine::AsRect(*root_), name, type, currency);
    // One frame passes before the widget is handed out, so callers see it after a first engine
    // step and not as just built.
    Frames(1);
    return w;
  }
  // Presses the button and answers the advert it plays.
  void Watch(WatchAdRewards* w, bool completed) {
    w->button->onClick.Invoke();
    // The advert may be requested some frames after the press, so the engine steps until the hook
    // has run or the limit is reached. A failed ASSERT leaves Watch alone, not the calling test,
    // which goes on to its own checks.
    ASSERT_TRUE(engine::Engine::StepUntil([&] { return !adverts_.empty(); }, 10));
    if (completed)
      adverts_.back().Resolve();
    else
      adverts_.back().Reject(Tessolt::Value(std::string("Dismissed")));
    // The wait above asks just for a non-empty list, so a settled advert left here would satisfy
    // the next Watch before its own advert was requested.
    adverts_.clear();
    Frames(2);
  }

  DateTime now_{2024, 3, 1, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc};
  ServicesScope<UIServices> ui_;
  UIServices::RewardedAdPoolState pool_;
  std::vector<std::string> placements_;
  std::vector<Tessolt::Deferred<>> adverts_;
  engine::Handle<engine::GameObject> root_;
};

// The cool-down is kept in the player data and not in the widget, so an advert watched on store
// must also turn off popup, which is never pressed.
TEST_F(WatchAdRewardsTest, ANitroAdvertGrantsNitroAndStartsTheCoolDownEveryButtonShows) {
  WatchAdRewards* store = Make("WatchAdNitro", Types::Currency, Currencies::Nitro);
  WatchAdRewards* popup = Make("PopupNitro", Types::Currency, Currencies::Nitro);
  EXPECT_EQ(store->amountRewardText->text(), "100");
  EXPECT_EQ(store->timeText(), LocalizationManager::GetTranslation("Menus/Store/WatchAd"));
  EXPECT_TRUE(store->enabled());
  const int64_t before = PlayerData().wallet().nitroAmount();
  int watched = 0;
  store->onAdWatched = [&] { ++watched; };
  Watch(store, true);
  EXPECT_EQ(placements_, std::vector<std::string>{"store_menu_nitro_reward"});
  EXPECT_EQ(PlayerData().wallet().nitroAmount(), before + 100);
  EXPECT_EQ(watched, 1);
  // Despite its name, the field holds the end of the cool-down: the server time at the reward plus
  // 24 hours. The clock may run on during the frames in Watch, so what is left is at most 24 hours
  // and must be within one second of it.
  const TimeSpan left = PlayerData().nitro.data.timeAtLastViewAdToEarnNitroInStore - StoreManager::serverTime();
  EXPECT_LE(left.ticks, TimeSpan::FromHours(24).ticks);
  EXPECT_GT(left.ticks, TimeSpan::FromHours(24).ticks - TimeSpan::FromSeconds(1).ticks) << "on the store clock";
  EXPECT_FALSE(store->enabled());
  // popup got no press of its own and has to pick up the new end time by its own refresh, which
  // these frames give time to run.
  Frames(61);
  for (WatchAdRewards* w : {store, popup}) {
    EXPECT_FALSE(w->enabled()) << w->gameObject().name;
    // The countdown text carries markup, which the pattern strips. Just under 24 hours reads 23H
    // 59M because the seconds are dropped, not rounded up.
    EXPECT_EQ(std::regex_replace(w->timeText(), std::regex("<[^>]*>"), ""), "23H 59M") << w->gameObject().name;
  }
}

TEST_F(WatchAdRewardsTest, AFailedAdvertGrantsNothingAndStartsNoCoolDown) {
  WatchAdRewards* w = Make("WatchAdRewind", Types::Currency, Currencies::Rewind);
  const int64_t before = PlayerData().wallet().rewindAmount();
  int failed = 0, watched = 0;
  w->onAdFailed = [&] { ++failed; };
  w->onAdWatched = [&] { ++watched; };
  Watch(w, false);
  EXPECT_EQ(placements_, std::vector<std::string>{"store_menu_rewind_reward"});
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(watched, 0);
  EXPECT_EQ(PlayerData().wallet().rewindAmount(), before);
  // A default DateTime is the value of a cool-down that was never started.
  EXPECT_EQ(PlayerData().adsInfo.data.timeAtLastViewAdToEarnRewindInStore, DateTime());
  EXPECT_TRUE(w->enabled());
}

TEST_F(WatchAdRewardsTest, TheEnabledStateFollowsThePoolTheTutorialAndTheCoolDown) {
  // withTimeText picks the rule under test: without the text the pool and the tutorial decide,
  // with it the cool-down alone does. coolDownLeft is added to the server time, so -hour means a
  // cool-down that ended an hour ago and none leaves nothing to wait for.
  struct Case {
    const char* what;
    Types type;
    Currencies currency;
    bool withTimeText;
    bool poolReady;
    bool seenNitroTutorial;
    TimeSpan coolDownLeft;
    bool enabled;
  };
  const TimeSpan none, hour = TimeSpan::FromHours(1);
  const std::vector<Case> cases = {
      {"gold, pool used up", Types::Currency, Currencies::Gold, false, false, true, none, false},
      {"gold, pool ready", Types::Currency, Currencies::Gold, false, true, true, none, true},
      {"nitro before the tutorial", Types::Currency, Currencies::Nitro, false, true, false, none, false},
      // The cool-down rule replaces the others once the widget shows it.
      {"nitro countdown before the tutorial", Types::Currency, Currencies::Nitro, true, true, false, none, true},
      {"rewind cooling down", Types::Currency, Currencies::Rewind, true, true, true, hour, false},
      {"rewind cooled down, no advert ready", Types::Currency, Currencies::Rewind, true, false, true, -hour, true},
      {"chest cooling down", Types::ModChest, Currencies::Gold, true, true, true, hour, false},
  };
  for (const Case& c : cases) {
    pool_.canWatchRewardedAd = pool_.isAllowedToWatchAd = c.poolReady;
    auto& data = PlayerData();
    data.onboarding.data.mainOnboarding.hasSeenNitroOnboarding = c.seenNitroTutorial;
    const DateTime end = StoreManager::serverTime() + c.coolDownLeft;
    // The three reward kinds read different fields. Setting all of them in each row keeps the end
    // time of an earlier row from deciding a later one.
    data.nitro.data.timeAtLastViewAdToEarnNitroInStore = end;
    data.adsInfo.data.timeAtLastViewAdToEarnRewindInStore = end;
    data.mods.data.timeAtLastViewAdToEarnModChestInStore = end;
    WatchAdRewards* w = Make(c.what, c.type, c.currency);
    // Make has already run a frame with the text in place, so the button must be updated again
    // after the text is taken away.
    if (!c.withTimeText) w->newAdTimeText = nullptr;
    w->UpdateButton();
    EXPECT_EQ(w->enabled(), c.enabled) << c.what;
  }
}

TEST_F(WatchAdRewardsTest, AGoldWidgetShowsThePoolsRefillInsteadOfACoolDown) {
  pool_.canWatchRewardedAd = pool_.isAllowedToWatchAd = false;
  pool_.resetTimeLeft = TimeSpan::FromMinutes(30);
  WatchAdRewards* w = Make("Gold", Types::Currency, Currencies::Gold);
  auto indicator = engine::GameObject::Create("Indicator");
  // The test supplies its own indicator object and checks that it is active exactly while the
  // button is off for want of an advert.
  w->newAdIndicator = indicator.Get();
  w->UpdateButton();
  EXPECT_FALSE(w->enabled());
  EXPECT_TRUE(indicator->activeSelf());
  pool_.canWatchRewardedAd = pool_.isAllowedToWatchAd = true;
  w->UpdateButton();
  EXPECT_TRUE(w->enabled());
  EXPECT_FALSE(indicator->activeSelf());
  // A forced-off button stays off whatever the pool says.
  w->forceDisableAdButton = true;
  w->UpdateButton();
  EXPECT_FALSE(w->enabled());
}

TEST_F(WatchAdRewardsTest, WithoutAServerTimeNoAdvertCanStart) {
  // The same nitro widget is enabled when the server time is known, as the first test shows, so
  // the lost time alone turns it off here.
  ZarnothUtils::TimeUtil::SetHasServerTime(false);
  WatchAdRewards* w = Make("WatchAdNitro", Types::Currency, Currencies::Nitro);
  EXPECT_FALSE(w->enabled());
}

TEST_F(WatchAdRewardsTest, TheOfferImpressionIsReportedOnceWhenTheLowerEdgeEntersTheBand) {
  testkit::TempDir dir("watchad-analytics");
  const std::string saved = engine::Application::PersistentDataPath();
  // The sink's file is read back below, so it is moved to a fresh directory where just this test's
  // events can be.
  engine::Application::SetPersistentDataPath(dir.path().string());
  platform::AnalyticsSink::SetCollectionEnabled(true);
  Analytics::run().areFirebaseAnalyticsInitialized = true;
  WatchAdRewards* w = Make("WatchAdNitro", Types::Currency, Currencies::Nitro);
  // Half the scaled height below the widget's position. With y 300, height 200 and scale 0.5 the
  // lower edge is at 250.
  const float lower =
      w->transform().position().y - engine::AsRect(w->gameObject())->rect().height * w->transform().lossyScale().y / 2;
  w->CheckOfferImpression("store", lower + 1, lower + 100);
  EXPECT_FALSE(w->didCountImpression) << "below the band";
  // The band now starts one unit under the edge, so the edge is inside. The second, identical call
  // must add nothing, which the count of offers below confirms.
  w->CheckOfferImpression("store", lower - 1, lower + 100);
  w->CheckOfferImpression("store", lower - 1, lower + 100);
  EXPECT_TRUE(w->didCountImpression);
  Watch(w, true);
  Analytics::run().areFirebaseAnalyticsInitialized = false;
  platform::AnalyticsSink::SetCollectionEnabled(false);
  std::vector<nlohmann::json> offers;
  std::ifstream in(platform::AnalyticsSink::FilePath());
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    // The file has one JSON object per line, and events other than offers are passed over.
    // Indexing a key that is absent yields null, which does not equal "offer", so such a line does
    // no harm.
    if (j["event"] == "offer") offers.push_back(j["params"]);
  }
  // Restored before the ASSERT, because a failing ASSERT leaves the test at once and later tests
  // would keep a path into the temporary directory.
  engine::Application::SetPersistentDataPath(saved);
  // One offer comes from the impression and one from the watched advert; a repeated impression
  // would make three.
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_NE(offers[0].dump().find("watch_ad_for_gold"), std::string::npos) << offers[0].dump();
  EXPECT_NE(offers[1].dump().find("watch_ad_for_reward"), std::string::npos) << offers[1].dump();
  EXPECT_NE(offers[1].dump().find("store"), std::string::npos) << offers[1].dump();
}

}  // namespace
