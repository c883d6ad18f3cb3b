#include "userdata/sections/StoreInfo.h"

#include "foundation/time/DateTimeJson.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

StoreInfo::StoreInfo() = default;
StoreInfo::StoreInfo(const StoreInfo& other) = default;
StoreInfo::StoreInfo(StoreInfo&& other) noexcept = default;
StoreInfo& StoreInfo::operator=(const StoreInfo& other) = default;
StoreInfo& StoreInfo::operator=(StoreInfo&& other) noexcept = default;
StoreInfo::~StoreInfo() = default;

USERDATA_RECORD_JSON(StoreInfo::SalePurchase, storeOfferHash, rewardKey, saleName)
USERDATA_RECORD_JSON(StoreInfo::SaleOfferCounter, counter, timer)

// A missing or null list or table reads as empty.
#define STOREINFO_READ(f) \
  if (auto it = j.find(#f); it != j.end() && !it->is_null()) it->get_to(t.f);

void to_json(::ZarnothUtils::Json& j, const StoreInfo& t) {
  j = ::ZarnothUtils::Json::object();
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(
      USERDATA_JSON_WRITE_MEMBER, currentStoreOffers, seenNonRepeatableOffersHash, currentAffordableBikePart,
      didViewAffordableBikePart, didPurchaseStarterPack, hasSeenFirstBikeOffer, hasUnseenSpecialOffersInStore,
      hasUnseenDailyOffersInStore, hasUnseenLimitedOffersInStore, hasUnseenLimitedSaleOffersInStore,
      starterPackPopupCooldown, starterPackPopupCounter, seenDailyDealOfferIds, currentDailyDealOfferIds,
      salePurchaseHistory, saleOffersShownCounters, subcriptionStatus, subscriptionKey, subscriptionForm,
      subscriptionPeriodEnd))
}

void from_json(const ::ZarnothUtils::Json& j, StoreInfo& t) {
  RequireRecordObject(j, "StoreInfo");
  NLOHMANN_JSON_EXPAND(
      NLOHMANN_JSON_PASTE(STOREINFO_READ, currentStoreOffers, seenNonRepeatableOffersHash, currentAffordableBikePart,
                          didViewAffordableBikePart, didPurchaseStarterPack, hasSeenFirstBikeOffer,
                          hasUnseenSpecialOffersInStore, hasUnseenDailyOffersInStore, hasUnseenLimitedOffersInStore,
                          hasUnseenLimitedSaleOffersInStore, starterPackPopupCooldown, starterPackPopupCounter,
                          seenDailyDealOfferIds, currentDailyDealOfferIds, salePurchaseHistory, saleOffersShownCounters,
                          subcriptionStatus, subscriptionKey, subscriptionForm, subscriptionPeriodEnd))
}

void StoreInfo::AddSeenDailyDeal(const std::string& offerName) {
  if (offerName == kPowerUpPackDeal) return;
  seenDailyDealOfferIds.push_back(offerName);
}

}  // namespace ZarnNet::Glimra::UserData
