// The wallet over its five sections: rewards bought and earned, purchase reports as written to
// the analytics lines, money transactions applied once, the routing of item ids, and the
// synchronisation against a backend on loopback.
#include <gtest/gtest.h>

#include <string>

#include "FakeUserDataBackend.h"
#include "foundation/json/JsonFile.h"
#include "WalletFixture.h"
#include "shared/Pump.h"
#include "userdata/sections/RaceEvents.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/PlayerProgression.h"
#include "userdata/sections/WalletCurrencies.h"
#include "userdata/sections/WalletGeneralItems.h"
#include "userdata/sections/WalletRiderGear.h"
#include "userdata/sections/WalletSnowmobileDecals.h"
#include "userdata/sections/WalletSnowmobileParts.h"

using udtest::DeviceMillis;

namespace {

// Drives the wallet through its public calls and checks the effect in its currency and item
// sections, in the saved files and in the analytics lines. Most purchases pass through BuyReward,
// which pays the price, grants the reward, turns duplicates into soft currency and reports the
// purchase. Tables of cases reset the sections and remove the analytics file between rows, since
// counters and report lines otherwise add up. WalletSync, at the end, repeats the fixture with a
// loopback backend and checks when a pull is due and what a failed one leaves behind.
class Wallets : public udtest::WalletTest {};

Reward Items(std::initializer_list<std::pair<std::string, int32_t>> items) {
  Reward r;
  for (const auto& [id, n] : items) r.AddItem(id, n);
  return r;
}

}  // namespace

TEST_F(Wallets, BalancesAreEarnedPlusBoughtMinusSpentAndSpendingNeverRefuses) {
  wallet().EarnSoft(100, std::string("test"));
  wallet().BuyNitro(30, std::nullopt);
  wallet().SpendSoft(150);
  // 100 earned + 0 bought - 150 spent: the balance goes negative, because spending does not check
  // what is there. CanAfford is the separate test for that.
  EXPECT_EQ(wallet().softAmount(), -50);
  // The total counts what came in, so the 150 spent does not lower it.
  EXPECT_EQ(wallet().GetTotalSoft(), 100);
  EXPECT_EQ(wallet().nitroAmount(), 30);
  EXPECT_FALSE(wallet().CanAfford(Price::Soft(1)));
  // Waits for pending writes, since the file is read straight from disk next.
  Settle();
  const auto file = ReadJson(FileOf(PlayerData().walletCurrencies));
  // The section is saved as JSON text inside a JSON string, so it has to be parsed a second time;
  // ordered_json keeps the field order for the exact comparison below.
  const auto record = nlohmann::ordered_json::parse(file["savedValue"].get<std::string>());
  EXPECT_EQ(record["soft"].dump(), R"({"earned":100,"spent":150,"bought":0})");
  // The balance is worked out from the three counters and not stored, so the record cannot
  // disagree with them.
  EXPECT_FALSE(record["soft"].contains("amount"));
  // An earning without a source sends no report; with an empty one it does.
  const size_t before = Events("earn_virtual_currency").size();
  wallet().EarnHard(5, std::nullopt);
  wallet().EarnHard(5, std::string());
  // Two earnings but one more line: nullopt stops the report, whereas an empty source is still a
  // source.
  EXPECT_EQ(Events("earn_virtual_currency").size(), before + 1);

  Wallet::ShowCantAffordPopup();
  ASSERT_EQ(CountUi("alert"), 1);
  EXPECT_EQ(platform::UiHooks::calls().back().detail, "1|Oops!|You can't afford this item!||");
  EXPECT_EQ(platform::UiHooks::calls().back().fontSize, 30);
}

// BuyReward as a table: what each grant does to the counters and the result.
TEST_F(Wallets, BuyRewardGrantsAsThePriceSays) {
  // Installed once for all rows. The types send decal_a, part_a and gear_a to different sections,
  // decal_a pays 60 soft as a duplicate, and chest_gold is known as a chest.
  InstallCatalogue({{"decal_a", 2}, {"part_a", 1}, {"gear_a", 4}}, {{"decal_a", 60}}, {"chest_gold"});
  struct Case {
    const char* name;
    Reward reward;
    Price price;
    std::string rewardId;
    // Returns void because the ASSERT macros return from the function they stand in; a failed one
    // leaves the check and not the whole loop.
    std::function<void(Wallet&, const RewardResult&)> check;
  };
  auto softReward = [] {
    Reward r;
    r.soft = 40;
    r.hard = 3;
    return r;
  };
  // Longer than the 100 characters a reward id may have in the report, to show where it is cut.
  const std::string longId(150, 'x');
  const std::vector<Case> cases = {
      {"zero price: currencies earned, items bought",
       [&] {
         auto r = softReward();
         r.AddItem("decal_a", 1);
         return r;
       }(),
       Price::zero(), "",
       [](Wallet& w, const RewardResult& res) {
         // At zero price currencies go to the earned counter, yet the decal is counted as bought,
         // so the two kinds must be checked on different counters.
         const auto& c = PlayerData().walletCurrencies.data;
         EXPECT_EQ(c.soft.earned, 40);
         EXPECT_EQ(c.soft.bought, 0);
         EXPECT_EQ(c.hard.earned, 3);
         EXPECT_EQ(PlayerData().walletSnowmobileDecals.data.items.at("decal_a").bought, 1);
         ASSERT_EQ(res.items.size(), 2u);
         EXPECT_EQ(res.items[0].id, "soft_currency");
         EXPECT_EQ(res.items[0].regularSoftCurrency, 40);
         EXPECT_FALSE(res.items[1].isDuplicate);
         EXPECT_EQ(w.NumItems("decal_a"), 1);
       }},
      {"paid price: currencies bought with the reward id as source", softReward(), Price::Hard(2), "pack_1",
       [](Wallet&, const RewardResult&) {
         const auto& c = PlayerData().walletCurrencies.data;
         // The price of 2 hard is booked as spent, apart from the reward's own hard amount.
         EXPECT_EQ(c.soft.bought, 40);
         EXPECT_EQ(c.soft.earned, 0);
         EXPECT_EQ(c.hard.spent, 2);
         // Soft and hard are both granted, so the lines are searched for the source instead of
         // relying on the last one.
         bool found = false;
         for (const auto& e : Events("earn_virtual_currency")) found |= e["params"]["source"] == "pack_1";
         EXPECT_TRUE(found);
       }},
      {"a duplicate pays soft currency, earned at zero price", Items({{"decal_a", 1}}), Price::zero(), "",
       [](Wallet& w, const RewardResult& res) {
         ASSERT_EQ(res.items.size(), 1u);
         EXPECT_TRUE(res.items[0].isDuplicate);
         EXPECT_EQ(res.items[0].duplicateSoftCurrency, 60);
         // The loop gave one decal_a beforehand; the duplicate is still added, making 2, and the
         // 60 soft comes on top of it.
         EXPECT_EQ(w.NumItems("decal_a"), 2);
         EXPECT_EQ(PlayerData().walletCurrencies.data.soft.earned, 60);
         // The source is the caller's "shop" followed directly by "duplicate_of_item_" and the
         // item id, with no separator between them.
         EXPECT_EQ(Events("earn_virtual_currency").back()["params"]["source"], "shopduplicate_of_item_decal_a");
       }},
      {"a paid duplicate is bought under the reward id", Items({{"decal_a", 1}}), Price::Soft(5), "",
       [](Wallet&, const RewardResult& res) {
         EXPECT_TRUE(res.items.at(0).isDuplicate);
         // With a price paid, the duplicate's 60 soft counts as bought, unlike the zero-price
         // case, where it is earned.
         EXPECT_EQ(PlayerData().walletCurrencies.data.soft.bought, 60);
         // No reward id was passed, so it was built from the item ids as "decal_a"; that replaces
         // "shop" as the start of the source.
         EXPECT_EQ(Events("earn_virtual_currency").back()["params"]["source"], "decal_aduplicate_of_item_decal_a");
       }},
      {"the reward id joins the item ids and is cut to 100", Items({{"part_a", 1}, {longId, 1}}), Price::Soft(1), "",
       [&](Wallet&, const RewardResult&) {
         const auto purchase = Events("spend_virtual_currency").back();
         // "part_a," takes 7 characters, so 93 of the 150 x's remain in the reported name.
         EXPECT_EQ(purchase["params"]["item_name"], ("part_a," + longId).substr(0, 100));
         EXPECT_EQ(PlayerData().walletSnowmobileParts.data.items.count("part_a"), 1u);
         // Only the reported name is cut: the item is stored under its full 150-character id. The
         // catalogue does not list it, so it lands in the general section.
         EXPECT_EQ(PlayerData().walletGeneralItems.data.items.count(longId), 1u);
       }},
      {"three chests open three times, each credited", Items({{"chest_gold", 3}}), Price::Hard(1), "",
       [this](Wallet& w, const RewardResult& res) {
         EXPECT_EQ(chestsOpened, 3);
         EXPECT_EQ(CountUi("unboxing"), 3);
         // Each opening credits 10 mod coins through the fixture's hook, so three make 30, while
         // the mods are saved once for the whole purchase.
         EXPECT_EQ(w.modCoinAmount(), 30);
         EXPECT_EQ(modSaves, 1);
         EXPECT_TRUE(res.items.empty());
         EXPECT_EQ(PlayerData().walletGeneralItems.data.items.count("chest_gold"), 0u) << "chests are not items";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(FreshSections());
    // Removes the lines of earlier cases, so that the last event read by a check belongs to this
    // one.
    std::filesystem::remove(platform::AnalyticsSink::FilePath());
    platform::UiHooks::Clear();
    // These counters belong to the fixture and are not touched by FreshSections.
    chestsOpened = modSaves = 0;
    // The case name decides the setup: rows with "duplicate" in their name start with one decal_a
    // owned. Renaming a row can therefore change what it tests. The nullopt source keeps this
    // earning out of the reports.
    if (std::string(c.name).find("duplicate") != std::string::npos) wallet().EarnItems("decal_a", 1, std::nullopt);
    const auto result = wallet().BuyReward(&c.reward, c.price, c.rewardId, std::string("shop"));
    c.check(wallet(), result);
  }
}

TEST_F(Wallets, SledUpgradeIsTheNextTierUpToTen) {
  // Ids other than "sled_upgrade" are returned unchanged.
  EXPECT_EQ(wallet().CheckForSledUpgradeId("bike_3"), "bike_3");
  // With no sled in the wallet the upgrade gives tier 2, so tier 1 counts as the one a player
  // already has.
  EXPECT_EQ(wallet().CheckForSledUpgradeId("sled_upgrade"), "bike_2");
  wallet().EarnItems("bike_4", 1, std::nullopt);
  // The tier follows the highest sled owned: bike_4 leads to bike_5, although bike_2 and bike_3
  // are not owned.
  EXPECT_EQ(wallet().CheckForSledUpgradeId("sled_upgrade"), "bike_5");
  wallet().EarnItems("bike_10", 1, std::nullopt);
  const Reward upgrade = Items({{"sled_upgrade", 1}});
  const auto result = wallet().BuyReward(&upgrade, Price::zero(), "", std::string("career"));
  ASSERT_EQ(result.items.size(), 1u);
  // There is no tier after ten, so the upgrade gives bike_10 again. It is then a duplicate, and
  // the count rises to 2.
  EXPECT_EQ(result.items[0].id, "bike_10");
  EXPECT_TRUE(result.items[0].isDuplicate);
  EXPECT_EQ(wallet().NumItems("bike_10"), 2);
  // A sled above ten owned: the best owned one, not the tenth.
  wallet().EarnItems("bike_12", 1, std::nullopt);
  EXPECT_EQ(wallet().CheckForSledUpgradeId("sled_upgrade"), "bike_12");
}

TEST_F(Wallets, EarnItemsOfAChestNeedsAFreeSlot) {
  InstallCatalogue({}, {}, {"chest_gold"});
  // Without a slot the gain hook returns false, so nothing is saved and no item is reported.
  freeChestSlots = 0;
  wallet().EarnItems("chest_gold", 2, std::string("race"));
  EXPECT_EQ(modSaves, 0);
  EXPECT_TRUE(Events("received_item").empty());
  freeChestSlots = 1;
  // Two chests are asked for but the hook uses up the single slot on the first, so one is gained.
  wallet().EarnItems("chest_gold", 2, std::string("race"));
  EXPECT_EQ(modSaves, 1);
  const auto received = Events("received_item");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["params"]["amount"], 1) << "the count is the number gained";
}

// Every price shape of the purchase report, read back from the analytics lines.
TEST_F(Wallets, PurchaseReportsFollowThePriceShape) {
  struct Shape {
    const char* name;
    Price price;
    std::vector<std::tuple<std::string, double, double, std::string, int64_t>>
        reports;  // type, value, usd, code, before
  };
  // The currency code is always SEK, so an empty code in the expected reports shows that the shape
  // leaves it out.
  auto price = [](int32_t soft, int32_t hard, double usd, double local) {
    Price p;
    p.soft = soft;
    p.hard = hard;
    p.csvDollarPrice = ZarnothUtils::Decimal::FromDouble(usd);
    p.localizedPrice = ZarnothUtils::Decimal::FromDouble(local);
    p.isoCurrencyCode = "SEK";
    return p;
  };
  // Each row starts from 80 soft and 10 hard. For 50 soft the wallet holds 30 after paying, and
  // the report gives 30 + 50 = 80 as the balance before. Mixing cash with soft or hard gives a
  // single combination_currency line with zero amounts, whereas soft with hard gives two lines.
  const std::vector<Shape> shapes = {
      {"local price only", price(0, 0, 1.99, 21.0), {{"real_cash", 21.0, 1.99, "SEK", 0}}},
      {"local price with soft", price(5, 0, 1.99, 21.0), {{"combination_currency", 0, 0, "SEK", 0}}},
      {"soft only: balance before is read after paying", price(50, 0, 0, 0), {{"soft_currency", 50, 0, "", 80}}},
      {"hard only", price(0, 4, 0, 0), {{"hard_currency", 4, 0, "", 10}}},
      {"soft and hard: two reports",
       price(50, 4, 0, 0),
       {{"soft_currency", 50, 0, "", 80}, {"hard_currency", 4, 0, "", 10}}},
      {"sheet price only", price(0, 0, 0.99, 0), {{"real_cash", 0, 0.99, "SEK", 0}}},
      {"sheet price with hard", price(0, 4, 0.99, 0), {{"combination_currency", 0, 0, "SEK", 0}}},
      {"negative amounts", price(-5, 0, 0, 0), {{"combination_currency", 0, 0, "", 0}}},
      {"zero price: nothing", Price::zero(), {}},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(FreshSections());
    wallet().EarnSoft(80, std::nullopt);
    wallet().EarnHard(10, std::nullopt);
    // Clears the file after the balances are set up, so the lines read below come from this
    // purchase.
    std::filesystem::remove(platform::AnalyticsSink::FilePath());
    const Reward reward = Items({{"thing", 1}});
    wallet().BuyReward(&reward, s.price, "offer_1", std::string("store"), false, true, "pw");
    const auto events = Events("spend_virtual_currency");
    // Stops the test on a different count, because the loop below uses the same index for both
    // lists.
    ASSERT_EQ(events.size(), s.reports.size());
    for (size_t i = 0; i < events.size(); ++i) {
      const auto& p = events[i]["params"];
      const auto& [type, value, usd, code, before] = s.reports[i];
      EXPECT_EQ(p["virtual_currency_name"], type);
      EXPECT_DOUBLE_EQ(p["value"].get<double>(), value);
      EXPECT_DOUBLE_EQ(p["spreadsheet_usd_price"].get<double>(), usd);
      EXPECT_EQ(p["currency_code"], code);
      EXPECT_EQ(p["balance_before_purchase"], before);
      EXPECT_EQ(p["item_name"], "offer_1");
      EXPECT_EQ(p["source"], "store");
    }
  }
  // A restored purchase is not reported.
  std::filesystem::remove(platform::AnalyticsSink::FilePath());
  // The same kind of purchase with the restored flag set: it is still carried out through
  // BuyReward, but no spend line may appear.
  const Reward reward = Items({{"thing", 1}});
  wallet().BuyReward(&reward, Price::Soft(1), "", std::string("store"), true);
  EXPECT_TRUE(Events("spend_virtual_currency").empty());
}

TEST_F(Wallets, AMoneyTransactionIsAppliedOncePerWalletId) {
  Reward pack;
  pack.hard = 100;
  StoreProduct once;
  once.storeId = "com.zarnoth.glimra.remove_ads";
  // A product that can be bought once is recorded under its store id alone, so the transaction id
  // plays no part in telling whether it was delivered.
  once.canBeBoughtOnlyOnce = true;
  once.transactionId = "t1";
  once.localizedPrice = 29;
  once.isoCurrencyCode = "SEK";
  EXPECT_TRUE(wallet().BuyRealMoneyItem(once, pack, "remove_ads", ZarnothUtils::Decimal::FromParts(299, 2),
                                        std::string("store"), 1, false));
  once.transactionId = "t2";  // a restore on another device: the same wallet id
  EXPECT_FALSE(wallet().BuyRealMoneyItem(once, pack, "remove_ads", ZarnothUtils::Decimal::FromParts(299, 2),
                                         std::string("store"), 1, true));
  // Still 100, not 200: the second call returned false and granted nothing.
  EXPECT_EQ(wallet().hardAmount(), 100);
  EXPECT_EQ(wallet().NumItems("com.zarnoth.glimra.remove_ads"), 1);

  StoreProduct gems;
  gems.storeId = "com.zarnoth.glimra.gems";
  gems.transactionId = "a";
  gems.localizedPrice = 10;
  EXPECT_TRUE(wallet().BuyRealMoneyItem(gems, pack, "gems", ZarnothUtils::Decimal::FromParts(99, 2),
                                        std::string("store"), 1, false));
  // A repeatable product is recorded as store id, a bar and transaction id, so the same
  // transaction "a" is refused while "b" below counts as a new purchase.
  EXPECT_FALSE(wallet().BuyRealMoneyItem(gems, pack, "gems", ZarnothUtils::Decimal::FromParts(99, 2),
                                         std::string("store"), 1, false))
      << "delivered twice";
  gems.transactionId = "b";
  EXPECT_TRUE(wallet().BuyRealMoneyItem(gems, pack, "gems", ZarnothUtils::Decimal::FromParts(99, 2),
                                        std::string("store"), 1, false));
  // Three of the five calls were applied, at 100 hard each: remove_ads once and gems for
  // transactions "a" and "b".
  EXPECT_EQ(wallet().hardAmount(), 300);
  EXPECT_EQ(wallet().NumItems("com.zarnoth.glimra.gems|a"), 1);
  EXPECT_EQ(wallet().NumItems("com.zarnoth.glimra.gems|b"), 1);

  const auto received = Events("received_item");
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back()["params"]["item_id"], "gems") << "the product prefix is removed";
  EXPECT_EQ(received.back()["params"]["purchase_id"], "gems");
  // Signed out nothing is uploaded, so the record has not reached the backend.
  EXPECT_FALSE(wallet().IsItemSyncedToServer(gems));
  StoreProduct never;
  never.storeId = "never_bought";
  never.canBeBoughtOnlyOnce = true;
  // An item without a wallet record is reported as not synced, even though there is nothing left
  // to upload.
  EXPECT_FALSE(wallet().IsItemSyncedToServer(never));
}

TEST_F(Wallets, ItemsAreRoutedByTheirTrimmedLowerCaseTypeAndKeptAsGiven) {
  // Types 1, 2 and 4 have sections of their own: parts, decals and rider gear. Types 3 and 5 go to
  // the general items, as do ids the catalogue does not know.
  InstallCatalogue({{"hood_7", 1}, {"decal_9", 2}, {"gear_3", 4}, {"blue", 3}, {"bike_2", 5}});
  // The lookup uses "hood_7", but the wallet key keeps the capitals and both spaces, so later
  // lookups of the stored entry need the same spelling.
  wallet().EarnItems(" HOOD_7 ", 1, std::nullopt);
  wallet().EarnItems("Decal_9", 1, std::nullopt);
  wallet().EarnItems("gear_3", 1, std::nullopt);
  wallet().EarnItems("blue", 1, std::nullopt);
  wallet().EarnItems("bike_2", 1, std::nullopt);
  wallet().EarnItems("Zone_3", 1, std::nullopt);
  // Differs from the line before only in case and becomes an entry of its own.
  wallet().EarnItems("ZONE_3", 1, std::nullopt);
  const std::vector<std::pair<std::string, const std::map<std::string, UD::WalletItems::Item>*>> expected = {
      {" HOOD_7 ", &PlayerData().walletSnowmobileParts.data.items},
      {"Decal_9", &PlayerData().walletSnowmobileDecals.data.items},
      {"gear_3", &PlayerData().walletRiderGear.data.items},
      {"blue", &PlayerData().walletGeneralItems.data.items},
      {"bike_2", &PlayerData().walletGeneralItems.data.items},
      {"Zone_3", &PlayerData().walletGeneralItems.data.items},
      {"ZONE_3", &PlayerData().walletGeneralItems.data.items},
  };
  for (const auto& [id, items] : expected) EXPECT_EQ(items->count(id), 1u) << id;
  EXPECT_EQ(PlayerData().walletSnowmobileParts.data.items.size(), 1u);
  EXPECT_TRUE(wallet().OwnsZone(3));
  EXPECT_FALSE(wallet().OwnsZone(4));
  wallet().SpendItems("unknown", 1);
  // Spending an item that is not there does not create an entry with a negative count.
  EXPECT_EQ(PlayerData().walletGeneralItems.data.items.count("unknown"), 0u);

  // "count" is written for readers and ignored on read.
  Settle();
  const std::string file = FileOf(PlayerData().walletGeneralItems);
  auto j = ReadJson(file);
  EXPECT_NE(j["savedValue"].get<std::string>().find(R"("Zone_3":{"earned":1,"spent":0,"bought":0,"count":1})"),
            std::string::npos);
  PlayerData().walletGeneralItems.SetRecordText(R"({"items":{"Zone_3":{"earned":2,"spent":1,"bought":0,"count":99}}})");
  // Worked out as 2 earned - 1 spent = 1; the stored 99 has no effect.
  EXPECT_EQ(wallet().NumItems("Zone_3"), 1);
}

TEST_F(Wallets, TheItemSectionsTextIsTheirJsonDump) {
  UD::WalletItems items;
  // The ids cover what JSON text must escape, such as quotes, backslashes and control characters,
  // as well as non-ASCII letters and an empty key.
  for (const std::string& id : std::vector<std::string>{"plain", "quote\"d", "back\\slash", "tab\tnew\nline",
                                                        std::string("nul\x01"), "åäö_decal", ""}) {
    items.items[id].earned = 3;
    items.items[id].spent = 1;
  }
  // Larger than 32 bits can hold, so the writer has to print the full 64-bit counter.
  items.items["big"].bought = 9'000'000'000'000;
  const ZarnothUtils::Json j = items;
  // WriteJsonText and the JSON library must agree byte for byte; a change to the fields or their
  // order has to be made on both sides.
  EXPECT_EQ(items.WriteJsonText(), j.dump());
  UD::WalletItems back = ZarnothUtils::Json::parse(items.WriteJsonText()).get<UD::WalletItems>();
  EXPECT_EQ(back.items.size(), items.items.size());
  // Read back through the escaped key, with 3 earned - 1 spent = 2.
  EXPECT_EQ(back.items.at("quote\"d").count(), 2);
}

TEST_F(Wallets, ASectionFileIsWhatTheJsonFileWriterWrites) {
  auto& s = PlayerData().walletGeneralItems;
  // Covers a missing value, an empty one and texts that are not valid JSON. The value is written
  // as a string, so its content matters only for escaping.
  for (const std::optional<std::string>& value :
       std::vector<std::optional<std::string>>{std::nullopt, "", R"({"items":{"a\"b":{"earned":1}}})", "tab\tnl\n\x02",
                                               "back\\slash\b\f\r\x1f\x7f", "zone_å"}) {
    s.savedValue = value;
    s.syncedTime = 12;
    s.savedTime = 1'700'000'000'123;
    // FileBytes must give the same bytes as the general writer does for the section's dictionary,
    // so both have to change together.
    EXPECT_EQ(s.FileBytes(), ZarnothUtils::JsonFile::ToFileBytes(s.ToDictionary())) << value.value_or("null");
  }
}

TEST_F(Wallets, SavingTwiceWithTheSameDataWritesTheSameText) {
  wallet().EarnItems("b", 1, std::nullopt);
  wallet().EarnItems("a", 1, std::nullopt);
  // The earnings above have already put their text into savedValue, so the Save below has nothing
  // new to write.
  const std::string first = *PlayerData().walletGeneralItems.savedValue;
  const int64_t saved = PlayerData().walletGeneralItems.savedTime;
  // Moves the clock so that a second write would show up as a later savedTime.
  DeviceMillis() += 1000;
  bool done = false;
  wallet().Save().Done([&] { done = true; });
  EXPECT_FALSE(done) << "the save runs on the next frame";
  // The wait is bounded, so a save that does not finish fails the test instead of hanging it.
  ASSERT_TRUE(engine::Engine::StepUntil([&] { return done; }, 10));
  EXPECT_EQ(*PlayerData().walletGeneralItems.savedValue, first);
  EXPECT_EQ(PlayerData().walletGeneralItems.savedTime, saved) << "unchanged text is not written again";
}

TEST_F(Wallets, EventPurchasesPayAndRecordTheirItems) {
  RaceEvent event;
  event.id = 42;
  event.groupId = "g7";
  event.rawName = "Winter Cup";
  wallet().EarnHard(20, std::nullopt);
  wallet().BuyEventSessions(3, Price::Hard(5), event, std::string("event_screen"));
  // 20 earned - 5 for the whole purchase; the price is not multiplied by the 3 sessions.
  EXPECT_EQ(wallet().hardAmount(), 15);
  // The record counts one purchase and not three sessions, under a key that keeps the space of the
  // raw name. The number of sessions appears in the report's name instead, after the event id and
  // group.
  EXPECT_EQ(PlayerData().walletGeneralItems.data.items.at("buy_sessions_event_Winter Cup").bought, 1);
  EXPECT_EQ(Events("spend_virtual_currency").back()["params"]["item_name"], "buy_sessions_event_42_g7_3");
  wallet().BuyLocationChampionshipTicket(Price::zero(), event, std::string("event_screen"));
  // At zero price the ticket is earned, not bought, and its key has an underscore where the raw
  // name has a space.
  EXPECT_EQ(PlayerData().walletGeneralItems.data.items.at("entry_fee_Winter_Cup").earned, 1);
}

TEST_F(Wallets, EarnRewardGrantsNoExperienceAndReportsNeedToSave) {
  // A null reward is accepted and leaves nothing to save.
  EXPECT_FALSE(wallet().EarnReward(nullptr, std::string("x")).needToSave);
  Reward xpOnly;
  xpOnly.xp = 500;
  // XP is not granted by EarnReward, so a reward of XP alone changes nothing that needs saving and
  // the level stays at 1.
  EXPECT_FALSE(wallet().EarnReward(&xpOnly, std::string("x")).needToSave);
  EXPECT_EQ(PlayerData().playerProgression.data.Level(), 1);
  Reward items = Items({{"decal_x", 1}});
  EXPECT_TRUE(wallet().EarnReward(&items, std::string("x")).needToSave);
  // Earning the decal also updates the stored count behind the garage's unseen-items mark.
  EXPECT_EQ(engine::Preferences::GetInt(platform::UiHooks::kUnseenGarageItemsKey), 1);
}

// Against a backend on loopback: the pull adopts newer sections; a failure waits 7 seconds.
class WalletSync : public udtest::WalletTest {
 protected:
  void SetUp() override {
    WalletTest::SetUp();
    // Port 0 in the address means that the backend got no port. Skipping in SetUp leaves out the
    // test body, while TearDown still runs.
    if (backend_.url().find(":0/") != std::string::npos) GTEST_SKIP() << "no loopback port";
    engine::Application::SetBackendUrl(backend_.url());
  }
  void SignInAs(const std::string& label) {
    // The backend hands out the account for a label, so sections stored with Put under that label
    // are the ones this login pulls.
    const auto [id, password] = backend_.Account(label);
    ZarnNet::Net().credential =
        std::make_shared<ZarnNet::Credential>(id, label, password, ZarnNet::Authentication::User);
  }
  // A fixture member, so it is built before SetUp runs and its address is known there.
  udtest::FakeUserDataBackend backend_;
};

TEST_F(WalletSync, APullAdoptsTheServersNewerWalletAndAFailureWaitsSevenSeconds) {
  EXPECT_TRUE(wallet().isTimeToSynchronize()) << "a new wallet is due at once";
  wallet().Synchronize();
  EXPECT_FALSE(wallet().isSynchronizing) << "signed out: nothing";

  SignInAs("u1");
  // Stamped 60 seconds ahead of the device clock, so it counts as newer than the local wallet and
  // is adopted.
  backend_.Put("u1", "WalletCurrencies+Data", R"({"soft":{"earned":900,"spent":0,"bought":0}})",
               DeviceMillis() + 60'000);
  bool completed = false;
  wallet().Synchronize({}, [&] { completed = true; });
  // The flag is set before Synchronize returns, and a running pull is not due again, so a second
  // one is not started meanwhile.
  EXPECT_TRUE(wallet().isSynchronizing);
  EXPECT_FALSE(wallet().isTimeToSynchronize());
  ASSERT_TRUE(testkit::Pump([&] { return completed; }));
  EXPECT_EQ(wallet().softAmount(), 900);
  EXPECT_EQ(wallet().failureCount, 0);
  EXPECT_FALSE(wallet().isTimeToSynchronize());
  DeviceMillis() += 301'000;
  // Not due right after a success, but due once 301 seconds have passed.
  EXPECT_TRUE(wallet().isTimeToSynchronize());

  backend_.FailNext("glimra/getuserdataupdates", "busy");
  std::string failure;
  wallet().Synchronize([&](const std::string& text) { failure = text; });
  // Waits for the flag and not for a completion call, since this pull is expected to fail.
  ASSERT_TRUE(testkit::Pump([&] { return !wallet().isSynchronizing; }));
  EXPECT_FALSE(failure.empty());
  EXPECT_EQ(wallet().failureCount, 1);
  EXPECT_EQ(wallet().softAmount(), 900) << "a failure keeps the local data";
  DeviceMillis() += 6'000;
  // The two steps test both sides of the 7-second wait: 6 seconds after the failure is too early,
  // and 8 seconds is enough.
  EXPECT_FALSE(wallet().isTimeToSynchronize());
  DeviceMillis() += 2'000;
  EXPECT_TRUE(wallet().isTimeToSynchronize());
}
