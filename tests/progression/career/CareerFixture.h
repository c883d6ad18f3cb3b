#pragma once
// A fresh player and career for one test: new player data whose zone sections see the wallet's
// zone items, empty track lists and reward tables, and helpers to set up what a test needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Application.h"
#include "progression/career/CareerManager.h"
#include "progression/career/CareerTrackDataManager.h"
#include "shared/FreshRemoteSettings.h"
#include "shared/FreshUserData.h"
#include "shared/ServicesScope.h"
#include "shared/FreshProgression.h"
#include "userdata/UserDataServices.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace careertest {

inline std::vector<std::string> Ids(const std::string& prefix, int n) {
  std::vector<std::string> ids;
  for (int i = 1; i <= n; ++i) ids.push_back(prefix + std::to_string(i));
  return ids;
}

inline Reward Soft(int32_t soft) {
  Reward r;
  r.soft = soft;
  return r;
}

class CareerFixture : public ::testing::Test {
 protected:
  ServicesScope<UserDataServices> userDataServices{[](UserDataServices& s) {
    s.ownsZone = [](int32_t zone) { return PlayerData().wallet().OwnsZone(zone); };
    s.cachedLevelIds = [](int32_t zone) { return CareerTrackDataManager::GetCachedLevelIds(zone); };
  }};

  void SetUp() override {
    std::filesystem::create_directories(engine::Application::PersistentDataPath());
    glimra::testkit::FreshUserData();
    glimra::testkit::FreshRemoteSettings();
    glimra::testkit::FreshProgression();
  }
  void TearDown() override { glimra::testkit::FreshProgression(); }

  // The player's data counts as loaded (the gates answer).
  static void MarkLoaded() {
    PlayerData().didLoadAll = true;
    PlayerData().career.isLoaded = true;
  }
  static void OwnZone(int32_t zone) { PlayerData().wallet().UnlockZone(zone, std::string("test")); }
  // The zone's record sized to n tracks with the first `won` of them won.
  static void WinTracks(int32_t zone, int32_t n, int32_t won) {
    auto& progress = PlayerData().careerZoneProgress[static_cast<size_t>(zone - 1)].data;
    progress.InitZoneProgress(Ids("z" + std::to_string(zone) + "_", n));
    for (int32_t i = 0; i < won; ++i) progress.GetTrackProgress(i)->won = true;
  }
  // One table entry (both tables start empty).
  static void SetTableReward(bool repeated, int32_t zone, int32_t track, const Reward& reward) {
    auto& table = repeated ? CareerManager::zoneRewardsRepeated() : CareerManager::zoneRewardsFirstTime();
    if (!table[static_cast<size_t>(zone)]) table[static_cast<size_t>(zone)] = CareerManager::ZoneRewards{};
    table[static_cast<size_t>(zone)]->trackRewards[static_cast<size_t>(track)] = reward;
  }
};

}  // namespace careertest
