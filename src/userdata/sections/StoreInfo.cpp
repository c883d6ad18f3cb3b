/*
 * Turns the store's saved state into JSON and back, and records which daily deals were seen. The
 * offers on show are handled by hand because they are held through shared pointers; the other
 * members go through one field list used for both directions, so a member added there is both
 * written and read.
 */
#include "userdata/sections/StoreInfo.h"

#include <stdexcept>

#include "foundation/time/DateTimeJson.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

// Copying a record copies the pointers in currentStoreOffers, so both copies refer to the same
// StoreOffer objects.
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

namespace {
using OfferList = std::vector<std::shared_ptr<StoreOffer>>;

::ZarnothUtils::Json OffersJson(const OfferList& offers) {
  auto j = ::ZarnothUtils::Json::array();
  for (const auto& offer : offers) {
    // A null pointer is left out, so the written list can be shorter than the one in memory.
    if (offer) j.push_back(*offer);
  }
  return j;
}

OfferList ReadOffers(const ::ZarnothUtils::Json& j) {
  OfferList offers;
  // Null never gets here, since from_json filters it out; a text or number in this place fails the
  // whole read instead of passing as an empty list.
  if (!j.is_array()) throw std::invalid_argument("currentStoreOffers must be a list");
  for (const auto& entry : j) {
    if (!entry.is_object()) continue;
    offers.push_back(std::make_shared<StoreOffer>(entry.get<StoreOffer>()));
  }
  return offers;
}
}  // namespace

// The members written and read by name (the offers have their own form).
#define STOREINFO_FIELDS                                                                                     \
  seenNonRepeatableOffersHash, currentAffordableBikePart, didViewAffordableBikePart, didPurchaseStarterPack, \
      hasSeenFirstBikeOffer, hasUnseenSpecialOffersInStore, hasUnseenDailyOffersInStore,                     \
      hasUnseenLimitedOffersInStore, hasUnseenLimitedSaleOffersInStore, starterPackPopupCooldown,            \
      starterPackPopupCounter, seenDailyDealOfferIds, currentDailyDealOfferIds, salePurchaseHistory,         \
      saleOffersShownCounters, subcriptionStatus, subscriptionKey, subscriptionForm, subscriptionPeriodEnd

void to_json(::ZarnothUtils::Json& j, const StoreInfo& t) {
  j = ::ZarnothUtils::Json::object();
  j["currentStoreOffers"] = OffersJson(t.currentStoreOffers);
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(USERDATA_JSON_WRITE_MEMBER, STOREINFO_FIELDS))
}

void from_json(const ::ZarnothUtils::Json& j, StoreInfo& t) {
  RequireRecordObject(j, "StoreInfo");
  // An absent or null key leaves the member at the value it already had, which is the default only
  // in a new record.
  if (auto it = j.find("currentStoreOffers"); it != j.end() && !it->is_null()) t.currentStoreOffers = ReadOffers(*it);
  NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(STOREINFO_READ, STOREINFO_FIELDS))
}

void StoreInfo::AddSeenDailyDeal(const std::string& offerName) {
  // Other names are appended without a search, so one added twice is listed twice.
  if (offerName == kPowerUpPackDeal) return;
  seenDailyDealOfferIds.push_back(offerName);
}

}  // namespace ZarnNet::Glimra::UserData
