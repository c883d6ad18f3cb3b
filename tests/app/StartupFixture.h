#pragma once
// The start-up sequence as the game runs it: the shipped content, a fresh data folder, every
// service wired, a returning player (terms accepted, an age given) so no popup waits. Each test
// starts and ends with the start-up's singletons and platform layers back at their first state.
#include <filesystem>
#include <string>

#include "app/EntryPoint.h"
#include "app/ServiceWiring.h"
#include "ads/consent/ConsentManager.h"
#include "app/startup/StartupErrorPopup.h"
#include "userdata/nations/UserNation.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/Preferences.h"
#include "core/Time.h"
#include "foundation/files/PlayAssetDelivery.h"
#include "foundation/remote/GameABTests.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/ReferralRewards.h"
#include "platform/analytics/AnalyticsSink.h"
#include "platform/analytics/LocalVendors.h"
#include "platform/notifications/LocalNotification.h"
#include "platform/notifications/Notifications.h"
#include "platform/remote/RemoteConfigService.h"
#include "shared/FreshAds.h"
#include "shared/FreshFoundation.h"
#include "shared/FreshGarage.h"
#include "shared/FreshPlatform.h"
#include "shared/FreshProgression.h"
#include "shared/FreshStartup.h"
#include "shared/FreshUserData.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataFixture.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Onboarding.h"

namespace apptest {

class StartupTest : public udtest::UserDataTest {
 protected:
  void SetUp() override {
    udtest::UserDataTest::SetUp();
    savedContent_ = engine::Application::ContentPath();
    engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
    std::filesystem::create_directories(engine::Application::PersistentDataPath());
    glimra::app::WireServices();
    Clean();
    AcceptTerms();
    TakeFirstRace();
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1);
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
    glimra::testkit::FreshAssetPacks();
    glimra::testkit::FreshProgression();
    ReferralRewards::Reset();
    glimra::app::startup::StartupErrorPopup::Reset();
    platform::AnalyticsSink::SetCollectionEnabled(true);
    glimra::testkit::FreshPlatform();
    glimra::testkit::FreshAds();
    // The boot's nation table stays out of later suites.
    UserNation::Unload();
  }
  // The start-up tests want the main menu: this player has been sent into the first race before
  // (a new player's start goes there instead).
  static void TakeFirstRace(bool taken = true) {
    PlayerData().onboarding.data.mainOnboarding.hasStartedDirectlyInRace = taken;
    // Saved as a loaded section is, so the file holds the record (a bare file write would
    // hold none and be moved aside as unreadable).
    PlayerData().onboarding.isLoaded = true;
    PlayerData().didLoadAll = true;
    PlayerData().onboarding.Save();
    engine::Engine::StepFrames(4);
    glimra::testkit::FreshUserData();
  }
  // A returning player: the terms accepted and an age given.
  static void AcceptTerms() {
    engine::Preferences::SetInt(ConsentManager::agreedToTosKey, 1);
    engine::Preferences::SetInt(ConsentManager::playerAgeKey, 30);
  }

 private:
  std::string savedContent_;
};

}  // namespace apptest
