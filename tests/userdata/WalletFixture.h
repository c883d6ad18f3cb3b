#pragma once
// A loaded registry with a fresh wallet (the fresh player data's): analytics on (its lines read
// back), the popup hooks emptied, a catalogue of a few item types installed, and the level
// table emptied.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shared/FreshUserData.h"
#include "UserDataFixture.h"
#include "platform/analytics/AnalyticsSink.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataRun.h"
#include "shared/FreshRemoteSettings.h"
#include "platform/ui/UiHooks.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"

namespace UD = ZarnNet::Glimra::UserData;

namespace udtest {

class WalletTest : public UserDataTest {
 protected:
  void SetUp() override {
    UserDataTest::SetUp();
    glimra::testkit::FreshRemoteSettings();
    platform::UiHooks::Clear();
    glimra::testkit::FreshUserDataRun();
    platform::AnalyticsSink::SetCollectionEnabled(true);
    Analytics::run().areFirebaseAnalyticsInitialized = true;
    InstallCatalogue({});
    ASSERT_TRUE(LoadAll());
  }
  void TearDown() override {
    glimra::testkit::FreshUserDataRun();
    platform::UiHooks::Clear();
    UserDataServices::Install({});
    UserDataTest::TearDown();
  }

  // Item types by id (as the store classifies them, lower case), duplicate pay-outs, chests.
  struct Catalogue {
    std::map<std::string, int32_t> types;
    std::map<std::string, int32_t> duplicatePayouts;
    std::vector<std::string> chests;
  };
  void InstallCatalogue(std::map<std::string, int32_t> types, std::map<std::string, int32_t> payouts = {},
                        std::vector<std::string> chests = {}) {
    catalogue_.types = std::move(types);
    catalogue_.duplicatePayouts = std::move(payouts);
    catalogue_.chests = std::move(chests);
    UserDataServices s;
    s.itemType = [this](const std::string& id) {
      auto it = catalogue_.types.find(id);
      return it == catalogue_.types.end() ? 0 : it->second;
    };
    s.duplicateSoftCurrency = [this](const std::string& id) {
      auto it = catalogue_.duplicatePayouts.find(id);
      return it == catalogue_.duplicatePayouts.end() ? 0 : it->second;
    };
    s.isModChest = [this](const std::string& id) {
      return std::find(catalogue_.chests.begin(), catalogue_.chests.end(), id) != catalogue_.chests.end();
    };
    s.openModChest = [this](const std::string& id) {
      ++chestsOpened;
      wallet().EarnModCoins(10, std::string("chest_content"));
      return platform::UnboxedChest{10, {{id + "_mod", 1}}};
    };
    s.gainModChest = [this](const std::string&) {
      if (freeChestSlots <= 0) return false;
      --freeChestSlots;
      return true;
    };
    s.saveMods = [this] { ++modSaves; };
    UserDataServices::Install(std::move(s));
  }

  // Every section back to a fresh install, files included.
  static bool FreshSections() {
    Settle();  // pending writes land first
    PlayerData().ClearFiles();
    std::filesystem::remove_all(GamePaths::userData().unsafePath());
    glimra::testkit::FreshUserData();
    return LoadAll();
  }
  static Wallet& wallet() { return PlayerData().wallet(); }
  // The analytics lines written so far, optionally only one event's.
  static std::vector<nlohmann::json> Events(const std::string& event = "") {
    std::vector<nlohmann::json> out;
    std::ifstream in(platform::AnalyticsSink::FilePath());
    std::string line;
    while (std::getline(in, line)) {
      auto j = nlohmann::json::parse(line);
      if (event.empty() || j["event"] == event) out.push_back(j);
    }
    return out;
  }
  static int CountUi(const std::string& kind) {
    int n = 0;
    for (const auto& c : platform::UiHooks::calls()) n += c.kind == kind;
    return n;
  }

  Catalogue catalogue_;
  int chestsOpened = 0;
  int freeChestSlots = 0;
  int modSaves = 0;
};

}  // namespace udtest
