// The store catalogue as start-up loads it: the shipped tables read among the table loads, once
// even when start-up is retried, the offers joined with their looks and answered by the reward
// tables; a level-up brings the current offers up to date; a missing layout table stops
// start-up naming it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/EntryPoint.h"
#include "app/ServiceWiring.h"
#include "app/StartupChecks.h"
#include "ads/consent/ConsentManager.h"
#include "app/startup/StartupErrorPopup.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Preferences.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "platform/remote/RemoteConfigService.h"
#include "progression/economy/StoreManager.h"
#include "shared/FreshAds.h"
#include "shared/FreshGarage.h"
#include "shared/FreshStartup.h"
#include "shared/TempDir.h"
#include "shared/FreshProgression.h"
#include "shared/FreshUserData.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataFixture.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/nations/UserNation.h"
#include "userdata/sections/Onboarding.h"

namespace {

namespace fs = std::filesystem;
using glimra::app::EntryPoint;
using glimra::app::StartupStage;
namespace su = glimra::app::startup;

class StoreStartupTest : public udtest::UserDataTest {
 protected:
  void SetUp() override {
    udtest::UserDataTest::SetUp();
    savedContent_ = engine::Application::ContentPath();
    engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
    fs::create_directories(engine::Application::PersistentDataPath());
    glimra::app::WireServices();
    Clean();
    engine::Preferences::SetInt(ConsentManager::agreedToTosKey, 1);
    engine::Preferences::SetInt(ConsentManager::playerAgeKey, 30);
    // A returning player, sent into the first race before: start-up opens the main menu.
    PlayerData().onboarding.data.mainOnboarding.hasStartedDirectlyInRace = true;
    // Saved as a loaded section is, so the file holds the record (a bare file write would
    // hold none and be moved aside as unreadable).
    PlayerData().onboarding.isLoaded = true;
    PlayerData().didLoadAll = true;
    PlayerData().onboarding.Save();
    engine::Engine::StepFrames(4);
    glimra::testkit::FreshUserData();
  }
  void TearDown() override {
    ZarnothUtils::TimeUtil::SetHasServerTime(false);
    engine::Engine::Reset();
    Clean();
    engine::Application::SetContentPath(savedContent_);
    udtest::UserDataTest::TearDown();
  }
  static void Clean() {
    glimra::testkit::FreshGarage();
    glimra::testkit::FreshStartup();
    glimra::testkit::FreshUserDataRun();
    GameABTests::ResetRemoteConfig();
    platform::RemoteConfigService::Reset();
    su::StartupErrorPopup::Reset();
    glimra::testkit::FreshAds();
    glimra::testkit::FreshProgression();
    // The boot's nation table stays out of later suites.
    UserNation::Unload();
  }
  static bool Started() {
    return engine::Engine::StepUntil([] { return EntryPoint::stage() == StartupStage::Done; }, 600);
  }
  static StoreManager::OfferPtr Find(const std::string& name) {
    for (const auto& o : StoreManager::GetAllStoreOffers())
      if (o->offerName == name) return o;
    return nullptr;
  }

  std::string savedContent_;
};

TEST_F(StoreStartupTest, StartUpLoadsTheShippedCatalogueOnce) {
  EntryPoint::Create();
  ASSERT_TRUE(Started());
  const size_t count = StoreManager::GetAllStoreOffers().size();
  EXPECT_GE(count, 50u);
  const auto pack = Find("Hard Currency Pack 1");
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(pack->productName, "medal.0");
  EXPECT_EQ(pack->price.ToString(), "$1.99");
  EXPECT_EQ(pack->backgroundOverrideLayer1, "coins_small");  // its graphics row
  EXPECT_EQ(pack->offerType, OfferType::IAP);
  // The reward tables answer its key: 50 hard, on sale to a new player.
  EXPECT_TRUE(StoreManager::IsAvailable(*pack));
  EXPECT_FALSE(StoreManager::IsOwned(*pack));
  EXPECT_EQ(StoreManager::GetIapRewardKeySegmented("com.zarnoth.glimra.medal.0.a"), "rwd_medal_0");

  const auto starter = Find("Big Starter Pack");
  ASSERT_NE(starter, nullptr);
  EXPECT_EQ(starter->firstSegmentationMetric, SegmentationMetric::MaxLevel);
  EXPECT_EQ(starter->purchaseLimit, 1);
  EXPECT_TRUE(StoreManager::IsWithinSegmentationMetrics(*starter, StoreManager::GetSegmentationMetricsData()));

  // Loading again (a start-up retry) replaces the rows rather than adding to them.
  bool again = false;
  auto host = engine::GameObject::Create("store-host");
  const engine::Handle<engine::Component> listener(host->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
  StoreManager::LoadStoreOffers(listener).Then([&] { again = true; });
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return again; }, 120));
  EXPECT_EQ(StoreManager::GetAllStoreOffers().size(), count);
}

TEST_F(StoreStartupTest, AMissingLayoutTableStopsStartUpNamingIt) {
  testkit::TempDir content("no-store");
  fs::copy(GLIMRA_SOURCE_DATA_DIR, content.path(), fs::copy_options::recursive);
  fs::remove(content.path() / StoreManager::kLayoutFile);
  engine::Application::SetContentPath(content.string());
  EntryPoint::Create();
  ASSERT_TRUE(engine::Engine::StepUntil([] { return EntryPoint::stage() == StartupStage::Failed; }, 600));
  ASSERT_NE(su::StartupErrorPopup::current(), nullptr);
  EXPECT_NE(su::StartupErrorPopup::current()->details().find(StoreManager::kLayoutFile), std::string::npos)
      << su::StartupErrorPopup::current()->details();
}

// After start-up a level-up reaches the store through the wired hook: the current offers, empty
// before, then hold a new player's shipped offers with two daily deals among them.
TEST_F(StoreStartupTest, ALevelUpAfterStartUpBringsTheCurrentOffersUpToDate) {
  // The program reads the level table before start-up begins.
  ASSERT_EQ(glimra::app::LoadLevelTable(GLIMRA_SOURCE_DATA_DIR), std::nullopt);
  EntryPoint::Create();
  ASSERT_TRUE(Started());
  ZarnothUtils::TimeUtil::UpdateServerTime(
      ZarnothUtils::DateTime(2024, 1, 1, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc));
  auto& store = PlayerData().storeInfo;
  ASSERT_TRUE(store.isLoaded);
  ASSERT_TRUE(store.data.currentStoreOffers.empty());
  auto& progression = PlayerData().playerProgression.data;
  const int32_t level = progression.Level();
  progression.AddXp(progression.xpLeftForNextLevel(), false);
  ASSERT_EQ(progression.Level(), level + 1);
  engine::Engine::StepFrames(2);
  std::vector<std::string> names;
  for (const auto& o : store.data.currentStoreOffers) names.push_back(o->offerName);
  EXPECT_NE(std::find(names.begin(), names.end(), "Hard Currency Pack 1"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Big Starter Pack"), names.end());
  EXPECT_EQ(store.data.currentDailyDealOfferIds.size(), 2u);
}

}  // namespace
