#pragma once
// Store product keys and the pro pass. A product has three forms: the short key of the store
// tables ("medal.0"), the full id (the build's product prefix, the key, "." and a variant letter
// a or b: "com.zarnoth.glimra.medal.0.a") and, for a subscription on sale, the full id followed
// by ".sale". The remote settings "store_product_key_suffix", "store_product_key_overrides" and
// "store_pro_pass_subscription" are trusted: they come from the game's own configuration.
#include <string>
#include <string_view>
#include <vector>

class PurchaseKeys {
 public:
  static constexpr const char* removeAds30Days = "ads.30.days.1";
  static constexpr const char* proPassSubscriptionRegular = "glimra.subscription.pro.pass.regular";
  static constexpr const char* proPassSubscriptionElite = "subscription.pro.pass.elite";

  // The subscriptions the purchase flow recognises: the regular pass only.
  static const std::vector<std::string>& allSubscriptions();
  // The key a pro-pass screen froze while it is open; empty otherwise.
  static const std::string& lockedProPassSubscription();

  // The locked key when set, else the remote choice.
  static std::string proPassSubscription();
  // "store_pro_pass_subscription" when it names one of allSubscriptions, else the regular key.
  static std::string GetABTestProPassSubscription();
  // true freezes the current remote choice; false clears the lock.
  static void LockProPassSubscription(bool lock);
  static std::string GetRegularProPassKey() { return proPassSubscriptionRegular; }
  static std::string GetEliteProPassKey() { return proPassSubscriptionElite; }
  // The key holds the pass's key anywhere (full ids too).
  static bool IsRegularProPass(std::string_view key);
  static bool IsEliteProPass(std::string_view key);
};

// What each pro-pass form gives, by the exact short key of the pass held (any other key: the
// last column).
class SubscriptionTerms {
 public:
  static int32_t proPassDailyGoldAmount(std::string_view key);
  static int32_t proPassDailyNitroAmount(std::string_view key);
  static int32_t proPassGoldStackAmount(std::string_view key);
  static float proPassBikeUpgradePriceMultiplier(std::string_view key);
  static bool proPassDisableAds(std::string_view key);
  static std::string proPassStoreSaleTag(std::string_view key);
  // The localised name of the billing period.
  static std::string proPassPeriodText(std::string_view key);
};

// The key conversions of the money purchase flow are Purchases::FullProductKey and
// Purchases::ShortProductKey (progression/economy/Purchases.h).
