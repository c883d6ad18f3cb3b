// Product keys (full and short forms under the remote variant and overrides, the sale tag), the
// pro-pass choice and its lock, the benefit table by exact key, and the remote price factors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "progression/economy/CurrencyModifyManager.h"
#include "progression/economy/PurchaseKeys.h"
#include "progression/economy/Purchases.h"
#include "shared/FreshRemoteSettings.h"

using ZarnothUtils::Decimal;

namespace {

// The regular key begins with "glimra." and the elite key does not. Since the product prefix also
// ends in "glimra.", the full regular id contains that word twice.
constexpr const char* kRegular = "glimra.subscription.pro.pass.regular";
constexpr const char* kElite = "subscription.pro.pass.elite";

class EconomyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::Application::PersistentDataPath();
    // The folder carries the test's name and is emptied first, so settings saved by one test or by
    // an aborted run are not read by another.
    dir_ = std::filesystem::temp_directory_path() /
           ("glimra_economy_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::Application::SetPersistentDataPath(dir_.string());
    glimra::testkit::FreshRemoteSettings();
  }
  void TearDown() override {
    // The lock is static state and would outlive a test that stops between locking and unlocking.
    PurchaseKeys::LockProPassSubscription(false);
    glimra::testkit::FreshRemoteSettings();
    // The path goes back to the saved one before the folder it pointed to is deleted.
    engine::Application::SetPersistentDataPath(saved_);
    std::filesystem::remove_all(dir_);
  }
  // Null (an empty brace) stands for no remote values.
  static void Remote(const nlohmann::json& values) {
    // An empty brace becomes a null json, whose dump is the text "null" and not an object, so "{}"
    // is sent in its place. A failed assertion here leaves only this helper, and the calling test
    // goes on.
    ASSERT_TRUE(glimra::testkit::FetchRemoteValues(values.is_null() ? "{}" : values.dump()));
  }

 private:
  std::string saved_;
  std::filesystem::path dir_;
};

TEST_F(EconomyTest, ProductKeyConversions) {
  struct Case {
    nlohmann::json remote;
    const char* key;
    const char* full;
    const char* shortKey;  // of the full id
  };
  const std::string regular = kRegular;
  // The variant is added before the override is looked up: "medal.0" with suffix b becomes
  // "medal.0.b", which the override turns into "medal.0.sale7". A key that names its variant keeps
  // it, and a full id passes through unchanged.
  const Case cases[] = {
      {{}, "medal.0", "com.zarnoth.glimra.medal.0.a", "medal.0"},
      {{}, ".medal.0.", "com.zarnoth.glimra.medal.0.a", "medal.0"},
      {{}, "medal.0.b", "com.zarnoth.glimra.medal.0.b", "medal.0"},
      {{}, "com.zarnoth.glimra.anything", "com.zarnoth.glimra.anything", "anything"},
      {{{"store_product_key_suffix", "b"}}, "medal.0", "com.zarnoth.glimra.medal.0.b", "medal.0"},
      {{{"store_product_key_suffix", "b"}, {"store_product_key_overrides", R"({"medal.0.b":"medal.0.sale7"})"}},
       "medal.0",
       "com.zarnoth.glimra.medal.0.sale7",
       "medal.0.sale7"},
      // The pass always takes variant a; its sale tag stays at the very end.
      {{{"store_product_key_suffix", "b"}},
       kRegular,
       "com.zarnoth.glimra.glimra.subscription.pro.pass.regular.a",
       kRegular},
      {{},
       "glimra.subscription.pro.pass.regular.sale",
       "com.zarnoth.glimra.glimra.subscription.pro.pass.regular.a.sale",
       kRegular},
      {{}, "ads.30.days.1", "com.zarnoth.glimra.ads.30.days.1.a", "ads.30.days.1"},
  };
  for (const auto& c : cases) {
    Remote(c.remote);
    // The short key is made from the full id just built, so the second check shows what survives
    // the round trip. The variant letter is dropped, while the number that ends "ads.30.days.1"
    // stays.
    const std::string full = Purchases::FullProductKey(c.key);
    EXPECT_EQ(full, c.full) << c.key << " with " << c.remote.dump();
    EXPECT_EQ(Purchases::ShortProductKey(full), c.shortKey) << full;
  }
  // A key without the product prefix just loses its stray dot.
  EXPECT_EQ(Purchases::ShortProductKey(".medal.0"), "medal.0");
}

TEST_F(EconomyTest, ProPassChoiceAndLock) {
  EXPECT_EQ(PurchaseKeys::proPassSubscription(), kRegular);
  // A known key is not enough: the remote value is used only if that pass is on sale, otherwise
  // the regular one stays.
  Remote({{"store_pro_pass_subscription", kElite}});
  EXPECT_EQ(PurchaseKeys::proPassSubscription(), kRegular) << "the elite key is not sold";
  Remote({{"store_pro_pass_subscription", "junk"}});
  EXPECT_EQ(PurchaseKeys::GetABTestProPassSubscription(), kRegular);

  Remote({});
  // Locking notes the key in force at that moment. The junk value that arrives next must not
  // change the answer, and unlocking leaves the noted key empty.
  PurchaseKeys::LockProPassSubscription(true);
  EXPECT_EQ(PurchaseKeys::lockedProPassSubscription(), kRegular);
  Remote({{"store_pro_pass_subscription", "junk"}});
  EXPECT_EQ(PurchaseKeys::proPassSubscription(), kRegular);
  PurchaseKeys::LockProPassSubscription(false);
  EXPECT_EQ(PurchaseKeys::lockedProPassSubscription(), "");
}

TEST_F(EconomyTest, BenefitTableByExactKey) {
  const std::string fullRegular = "com.zarnoth.glimra.glimra.subscription.pro.pass.regular.a";
  struct Case {
    std::string key;
    bool regular, elite;
    int32_t gold, nitro, stack;
  };
  // Only the elite pass has a gold stack. The full id is recognised by IsRegularProPass, yet its
  // daily amounts are 0, so callers have to pass the short key to read the benefits.
  const Case cases[] = {
      {kRegular, true, false, 50, 100, 0}, {kElite, false, true, 50, 100, 1000},
      {fullRegular, true, false, 0, 0, 0},  // recognised as the pass, but the table wants the short key
      {"medal.0", false, false, 0, 0, 0},  {"", false, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PurchaseKeys::IsRegularProPass(c.key), c.regular) << c.key;
    EXPECT_EQ(PurchaseKeys::IsEliteProPass(c.key), c.elite) << c.key;
    EXPECT_EQ(SubscriptionTerms::proPassDailyGoldAmount(c.key), c.gold) << c.key;
    EXPECT_EQ(SubscriptionTerms::proPassDailyNitroAmount(c.key), c.nitro) << c.key;
    EXPECT_EQ(SubscriptionTerms::proPassGoldStackAmount(c.key), c.stack) << c.key;
    // The last three terms do not depend on the key: even "medal.0" and the empty key get these
    // values.
    EXPECT_EQ(SubscriptionTerms::proPassBikeUpgradePriceMultiplier(c.key), 1.0f);
    EXPECT_TRUE(SubscriptionTerms::proPassDisableAds(c.key));
    EXPECT_EQ(SubscriptionTerms::proPassStoreSaleTag(c.key), ".sale");
  }
}

TEST_F(EconomyTest, PriceFactors) {
  struct Case {
    float soft, hard;
    int32_t cost, softCost, hardCost;
    const char* decimalSoft;  // of 4.99
  };
  // Whole prices round halves to even: 25 * 1.5 = 37.5 gives 38, and 27 * 1.5 = 40.5 gives 40.
  // Zero and negative factors are raised to 0.1, so 7 * -2 becomes 7 * 0.1 = 0.7, which rounds to
  // 1.
  const Case cases[] = {
      {1.0f, 1.0f, 25, 25, 25, "4.99"},    {1.5f, 1.0f, 25, 38, 25, "7.485"},  // 37.5 to even
      {1.5f, 0.5f, 27, 40, 14, "7.485"},                                       // 40.5 to even, 13.5 to even
      {0.0f, 0.05f, 100, 10, 10, "0.499"},                                     // no factor below 0.1
      {-2.0f, 2.0f, 7, 1, 14, "0.499"},
  };
  // The dollar price is a Decimal, so 4.99 * 1.5 is exactly 7.485. It is not rounded to cents.
  const Decimal dollars = *Decimal::Parse("4.99");
  for (const auto& c : cases) {
    Remote({{"economy_soft_currency_price_modifier", c.soft}, {"economy_hard_currency_price_modifier", c.hard}});
    EXPECT_EQ(CurrencyModifyManager::GetSoftCurrency(c.cost), c.softCost) << c.soft;
    EXPECT_EQ(CurrencyModifyManager::GetHardCurrency(c.cost), c.hardCost) << c.hard;
    EXPECT_EQ(CurrencyModifyManager::GetSoftCurrency(dollars).ToString(), c.decimalSoft) << c.soft;
    // GetPrice scales just the soft and hard amounts. The dollar price and the localised text come
    // back as given, because they state what the store charges.
    const Price modified = CurrencyModifyManager::GetPrice(Price(c.cost, c.cost, dollars, 3, "SEK", "3 kr"));
    EXPECT_EQ(modified.soft, c.softCost);
    EXPECT_EQ(modified.hard, c.hardCost);
    EXPECT_EQ(modified.csvDollarPrice.ToString(), "4.99");
    EXPECT_EQ(modified.localizedPriceString, "3 kr");
  }
}

}  // namespace
