#pragma once
// What a store product grants: a reward pack (the bundle its store offer sells, through the
// reward tables) or the pro-pass subscription.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/math/Decimal.h"
#include "foundation/promise/Promise.h"
#include "platform/purchases/Purchasing.h"
#include "userdata/Reward.h"

struct StoreProduct;

class RealMoneyItems {
 public:
  static constexpr const char* invalidRewardKey = "empty";

  class RealMoneyItem {
   public:
    virtual ~RealMoneyItem() = default;
    std::string fullProductId;
    std::string rewardKey;
    // The service's price text; empty when unknown.
    std::string localizedPrice;

    // The service's product; none (an error) before the service is initialised.
    std::optional<platform::purchases::Product> product() const;
    // False for a pack no offer sells: granting it would take the money for nothing.
    virtual bool CanGrant() const { return true; }
    // Grants the purchase (once per store transaction); settles when what it wrote has landed
    // on disk, rejected when a write failed.
    virtual Tessolt::Promise<> ApplyPurchase(const platform::purchases::Product& product,
                                             ZarnothUtils::Decimal csvDollarPrice, const std::string& source) = 0;
    // Settles when the store section holding the pass has landed on disk.
    virtual Tessolt::Promise<> UpdateSubscriptionPeriods(const platform::purchases::Product& product);
    virtual Reward GetReward() const = 0;
  };

  class RewardPack : public RealMoneyItem {
   public:
    Reward reward;
    bool CanGrant() const override { return rewardKey != invalidRewardKey; }
    Tessolt::Promise<> ApplyPurchase(const platform::purchases::Product& product, ZarnothUtils::Decimal csvDollarPrice,
                                     const std::string& source) override;
    Reward GetReward() const override { return reward; }
  };

  // The pro pass: the store section keeps its key, form and period end from the receipt.
  class ProPassSubscription : public RealMoneyItem {
   public:
    Tessolt::Promise<> ApplyPurchase(const platform::purchases::Product& product, ZarnothUtils::Decimal csvDollarPrice,
                                     const std::string& source) override;
    Tessolt::Promise<> UpdateSubscriptionPeriods(const platform::purchases::Product& product) override;
    Reward GetReward() const override { return {}; }
  };

  static std::unique_ptr<RealMoneyItem> FromProductId(std::string_view key);
  static std::unique_ptr<RealMoneyItem> ProductNameToRewardPack(const std::string& fullProductId);
  static std::unique_ptr<RealMoneyItem> ProductNameToSubscription(const std::string& fullProductId);
  // The after-effects of an applied purchase: ad-free days, the spender mark.
  static void PurchaseApplied(const platform::purchases::Product& product);

  // The wallet's and the attribution's view of a service product.
  static StoreProduct ToStoreProduct(const platform::purchases::Product& product);
};
