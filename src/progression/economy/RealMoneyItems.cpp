/*
 * Turns a store product id into a grantable item and carries out the grant once the store delivers
 * the purchase. FromProductId normalises the key and builds either a reward pack, filled from the
 * offer and reward tables, or a pro pass. ApplyPurchase then takes one of two roads: a pack goes
 * through the wallet, waits for the save and only then runs the after-effects, while a pass copies
 * its period from the receipt into the store section. Both hand back a promise tied to the disk
 * write. Product lookups need an initialised Purchases instance.
 */
#include "progression/economy/RealMoneyItems.h"

#include "core/Log.h"
#include "foundation/time/TimeUtil.h"
#include "progression/ProgressionServices.h"
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/PlayerBuffs.h"
#include "progression/economy/PurchaseKeys.h"
#include "progression/economy/Purchases.h"
#include "progression/store/StoreCatalogue.h"
#include "platform/purchases/LocalStore.h"
#include "platform/purchases/StoreReceipt.h"
#include "userdata/SingularInterface.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Stats.h"
#include "userdata/sections/StoreInfo.h"

namespace pp = platform::purchases;

namespace {

bool IsSubscriptionKey(std::string_view key) {
  for (const std::string& s : PurchaseKeys::allSubscriptions())
    if (key == s) return true;
  return false;
}

// The quiet lookup: unlike RealMoneyItem::product() it logs nothing, so FromProductId can probe
// for an id that may not exist.
std::optional<pp::Product> ServiceProduct(const std::string& fullId) {
  Purchases* purchases = Purchases::weakInstance();
  if (!purchases || !purchases->isInitialized()) return std::nullopt;
  return purchases->controller->WithID(fullId);
}

}  // namespace

std::optional<pp::Product> RealMoneyItems::RealMoneyItem::product() const {
  Purchases* purchases = Purchases::weakInstance();
  if (!purchases || !purchases->isInitialized()) {
    engine::Log::Error("Can't get product " + fullProductId + " before purchases are initialized");
    return std::nullopt;
  }
  return purchases->controller->WithID(fullProductId);
}

// Every type except Consumable counts as a one-time buy here, subscriptions included.
StoreProduct RealMoneyItems::ToStoreProduct(const pp::Product& product) {
  StoreProduct out;
  out.storeId = product.definition.id;
  out.canBeBoughtOnlyOnce = product.definition.type != pp::ProductType::Consumable;
  out.transactionId = product.transactionID;
  out.localizedPrice = ZarnothUtils::Decimal::FromDouble(product.metadata.localizedPrice);
  out.isoCurrencyCode = product.metadata.isoCurrencyCode;
  out.localizedPriceString = product.metadata.localizedPriceString;
  return out;
}

Tessolt::Promise<> RealMoneyItems::RealMoneyItem::UpdateSubscriptionPeriods(const pp::Product&) {
  Tessolt::Deferred<> nothing;
  nothing.Resolve();
  return nothing.Promise();
}

// The save is requested after the wallet call so that the returned promise covers what the grant
// changed. Without a Purchases instance the purchase counts as new, not restored.
Tessolt::Promise<> RealMoneyItems::RewardPack::ApplyPurchase(const pp::Product& product,
                                                             ZarnothUtils::Decimal csvDollarPrice,
                                                             const std::string& source) {
  Purchases* purchases = Purchases::weakInstance();
  const bool restoring = purchases && purchases->isRestoringPurchases;
  const StoreProduct storeProduct = ToStoreProduct(product);
  const bool applied =
      PlayerData().wallet().BuyRealMoneyItem(storeProduct, reward, rewardKey, csvDollarPrice, source, 1, restoring);
  // A purchase granted before (delivered again) waits only for its earlier writes.
  Tessolt::Promise<> written = Wallet::SaveNow();
  // Leaving here also skips PurchaseApplied and the attribution report, so a repeated delivery
  // adds no second 30 ad-free days.
  if (!applied) return written;
  Tessolt::Deferred<> done;
  // The callbacks can run after this call has returned, so product and the restoring flag are
  // captured by value. A failed write rejects the promise and skips the after-effects.
  written
      .Then([product, restoring, done] {
        PurchaseApplied(product);
        SingularInterface::StoreProduct attributed;
        attributed.productId = product.definition.id;
        attributed.isoCurrencyCode = product.metadata.isoCurrencyCode;
        attributed.localizedPrice = product.metadata.localizedPrice;
        attributed.transactionId = product.transactionID;
        SingularInterface::InAppPurchase(attributed, restoring);
        done.Resolve();
      })
      .Fail([done](const Tessolt::Value& reason) { done.Reject(reason); });
  return done.Promise();
}

// Price and source are unused, and no transaction check is needed: a repeated delivery just writes
// the same receipt's period again.
Tessolt::Promise<> RealMoneyItems::ProPassSubscription::ApplyPurchase(const pp::Product& product, ZarnothUtils::Decimal,
                                                                      const std::string&) {
  return UpdateSubscriptionPeriods(product);
}

// Without a store key or a valid receipt the section keeps its previous values, and the caller
// still gets the section's write promise.
Tessolt::Promise<> RealMoneyItems::ProPassSubscription::UpdateSubscriptionPeriods(const pp::Product& product) {
  pp::ReceiptClaims claims;
  auto key = pp::StoreKey::Find(pp::LocalStore::StoreDir());
  auto& store = PlayerData().storeInfo;
  if (key && pp::VerifyReceipt(*key, product, &claims) == pp::ReceiptCheck::Valid) {
    auto& info = store.data;
    info.subscriptionKey = Purchases::ShortProductKey(product.definition.id);
    // Reads the short key stored just above, so the two assignments must stay in this order.
    info.subscriptionForm = PurchaseKeys::IsEliteProPass(info.subscriptionKey)     ? "elite"
                            : PurchaseKeys::IsRegularProPass(info.subscriptionKey) ? "regular"
                                                                                   : "";
    info.subscriptionPeriodEnd = ZarnothUtils::TimeUtil::ServerMillisToDateTime(claims.expiryTime);
    // A snapshot taken against server time, not a live value; a period ending exactly now already
    // counts as over.
    info.subcriptionStatus = ZarnothUtils::TimeUtil::serverTime() < info.subscriptionPeriodEnd;
    store.Save();
  }
  return store.fileWritten();
}

// The short key is tested too, so a variant or on-sale form of a subscription still becomes a
// pass. For packs the full key is tried first, then the bare prefixed one: "medal.0" is looked up
// as prefix + "medal.0.a" and, if the service lacks that, becomes prefix + "medal.0".
std::unique_ptr<RealMoneyItems::RealMoneyItem> RealMoneyItems::FromProductId(std::string_view key) {
  const std::string shortKey = Purchases::ShortProductKey(key);
  if (IsSubscriptionKey(key)) return ProductNameToSubscription(std::string(key));
  if (IsSubscriptionKey(shortKey)) return ProductNameToSubscription(Purchases::FullProductKey(key));
  const std::string full = Purchases::FullProductKey(key);
  if (ServiceProduct(full)) return ProductNameToRewardPack(full);
  return ProductNameToRewardPack(Purchases::ProductPrefix() + std::string(key));
}

std::unique_ptr<RealMoneyItems::RealMoneyItem> RealMoneyItems::ProductNameToRewardPack(const std::string& fullId) {
  auto pack = std::make_unique<RewardPack>();
  pack->fullProductId = fullId;
  // Stays in place unless an offer is found below, which keeps CanGrant() false for an unknown or
  // unsold product. The result is never null.
  pack->rewardKey = invalidRewardKey;
  const std::optional<pp::Product> product = ServiceProduct(fullId);
  if (!product) {
    engine::Log::Error("Cannot find product reward pack key: " + fullId);
    return pack;
  }
  if (std::optional<std::string> key = StoreCatalogue::GetIapRewardKeySegmented(fullId)) {
    pack->rewardKey = *key;
    if (std::optional<Reward> reward = CSVRewardManager::GetReward(*key)) pack->reward = *reward;
    pack->localizedPrice = product->metadata.localizedPriceString;
  }
  return pack;
}

std::unique_ptr<RealMoneyItems::RealMoneyItem> RealMoneyItems::ProductNameToSubscription(const std::string& fullId) {
  const std::optional<pp::Product> product = ServiceProduct(fullId);
  if (!product) {
    engine::Log::Error("Cannot find product reward pack key: " + fullId);
    // A pass always reports CanGrant() as true, so an unknown subscription is returned as an
    // ungrantable reward pack instead.
    auto pack = std::make_unique<RewardPack>();
    pack->fullProductId = fullId;
    pack->rewardKey = invalidRewardKey;
    return pack;
  }
  auto pass = std::make_unique<ProPassSubscription>();
  pass->fullProductId = fullId;
  pass->rewardKey = Purchases::ShortProductKey(fullId);
  pass->localizedPrice = product->metadata.localizedPriceString;
  return pass;
}

void RealMoneyItems::PurchaseApplied(const pp::Product& product) {
  // A bought boost starts at once, not at the next timer.
  PlayerBuffs::UpdateXpBoosts();
  // Comparing short keys lets every variant of the product match. The callback is optional and may
  // be unset.
  if (Purchases::ShortProductKey(product.definition.id) == PurchaseKeys::removeAds30Days) {
    if (const auto& add = ProgressionServices::Get().addFreeFromAdsDays) add(30);
  }
  auto& stats = PlayerData().stats;
  // Marks and saves only on the first purchase, and only once the section is loaded, so unloaded
  // defaults are not written out.
  if (stats.isLoaded && !stats.data.isSpender) {
    stats.data.isSpender = true;
    stats.Save();
  }
}
