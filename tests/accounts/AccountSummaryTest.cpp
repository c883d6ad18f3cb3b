// The warning's summary of an existing account, from its downloaded sections.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include <nlohmann/json.hpp>

#include "foundation/json/JsonFwd.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/accounts/AccountSummary.h"
#include "net/endpoints/UserDataEndpoints.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/Stats.h"
#include "userdata/sections/WalletCurrencies.h"
#include "userdata/sections/WalletGeneralItems.h"

namespace {

namespace UD = ZarnNet::Glimra::UserData;

// Fractions are cut, not rounded, and once a unit is reached the smaller ones are printed even at
// zero: 90000 is 86400 + 3600, so it reads "1d 1h 0m 0s". Negative time reads as zero.
TEST(AccountSummary, TimeTextNamesEachUnitOnceReached) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{0, "0s"},
               {59.9, "59s"},
               {60, "1m 0s"},
               {3600, "1h 0m 0s"},
               {3725.6, "1h 2m 5s"},
               {86399, "23h 59m 59s"},
               {90000, "1d 1h 0m 0s"},
               {-5, "0s"}};
  for (const auto& c : cases) EXPECT_EQ(AccountSummary::TimeText(c.seconds), c.text) << c.seconds;
}

template <class T>
std::string Text(const T& record) {
  ZarnothUtils::Json j;
  // The call is unqualified so that the record's own namespace supplies the matching to_json.
  to_json(j, record);
  return j.dump();
}

class AccountSummaryLines : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(std::filesystem::path(GLIMRA_SOURCE_DATA_DIR) / "Localization" / "en.json");
    const nlohmann::json table = nlohmann::json::parse(in);
    for (const auto& [term, text] : table.items())
      if (term.rfind("Menus/ExistingAccountWarning/", 0) == 0)
        LocalizationManager::SetTerm(term, text.get<std::string>());
  }
  // SetTerm fills a table that outlives the test, so it is emptied here to keep these terms out of
  // later tests.
  void TearDown() override { LocalizationManager::Reset(); }
};

TEST_F(AccountSummaryLines, CountOwnedSledsAndBalances) {
  UD::Equipment equipment;
  // Indexing alone creates a default entry, so all three tiers are present in the equipment.
  for (int tier : {1, 2, 3}) equipment.bikes[tier];
  UD::WalletGeneralItems items;
  // The sled count follows the wallet, not the equipment: bike_3 has 1 earned and 1 spent, leaving
  // 0, so two of the three are owned.
  items.items["bike_1"].earned = 1;
  items.items["bike_2"].bought = 1;
  items.items["bike_3"].earned = 1;
  items.items["bike_3"].spent = 1;  // sold again
  UD::WalletCurrencies currencies;
  // Balances are what came in less what was spent: silver is 300 - 50 = 250, gold is the 40
  // bought.
  currencies.soft.earned = 300;
  currencies.soft.spent = 50;
  currencies.hard.bought = 40;
  UD::Stats stats;
  stats.totalAttempts = 42;
  stats.timePlayed = 3725.6;
  ZarnNet::API::GetUserDataUpdatesResponse download;
  download.fields["Equipment+Data"].value = Text(equipment);
  download.fields["WalletGeneralItems+Data"].value = Text(items);
  download.fields["WalletCurrencies+Data"].value = Text(currencies);
  download.fields["Stats+Data"].value = Text(stats);
  EXPECT_EQ(AccountSummary::From(download).Lines(),
            "Snowmobiles owned: 2\nTime played: 1h 2m 5s\nRaces started: 42\nSilver: 250\nGold: 40\n");
}

TEST_F(AccountSummaryLines, AnAccountWithoutTheSectionsShowsNothingOwned) {
  ZarnNet::API::GetUserDataUpdatesResponse download;
  // One section is empty, one is malformed and the two wallets are absent. None of this may throw;
  // counts fall back to 0, while the time stays blank instead of "0s".
  download.fields["Stats+Data"].value = "";
  download.fields["Equipment+Data"].value = "{not json";
  EXPECT_EQ(AccountSummary::From(download).Lines(),
            "Snowmobiles owned: 0\nTime played: \nRaces started: 0\nSilver: 0\nGold: 0\n");
}

}  // namespace
