#pragma once
// The StoreInfo save section's record: the store's offers on show, which one-off and daily-deal
// offers were seen, popup cooldowns, unseen-offer flags and purchases during sales.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json/JsonFwd.h"
#include "foundation/time/DateTime.h"
#include "userdata/StoreOffer.h"
#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct StoreInfo : public IUserData {
  static constexpr std::string_view kTypeName = "StoreInfo";
  // Never recorded as seen: it may be offered again.
  static constexpr std::string_view kPowerUpPackDeal = "Daily Deal Power Up Pack";

  struct SalePurchase {
    int32_t storeOfferHash = 0;
    std::string rewardKey;
    std::string saleName;
  };
  struct SaleOfferCounter {
    int32_t counter = 0;
    ZarnothUtils::DateTime timer;
  };

  // The offers on show: the catalogue's own records until the section is read back. Entries
  // that are not objects are dropped when read.
  std::vector<std::shared_ptr<StoreOffer>> currentStoreOffers;
  std::vector<int32_t> seenNonRepeatableOffersHash;
  std::string currentAffordableBikePart;
  bool didViewAffordableBikePart = false;
  bool didPurchaseStarterPack = false;
  bool hasSeenFirstBikeOffer = false;
  bool hasUnseenSpecialOffersInStore = false;
  bool hasUnseenDailyOffersInStore = false;
  bool hasUnseenLimitedOffersInStore = false;
  bool hasUnseenLimitedSaleOffersInStore = false;
  ZarnothUtils::DateTime starterPackPopupCooldown;
  int32_t starterPackPopupCounter = 0;
  std::vector<std::string> seenDailyDealOfferIds;
  std::vector<std::string> currentDailyDealOfferIds;
  std::vector<SalePurchase> salePurchaseHistory;
  std::map<std::string, SaleOfferCounter> saleOffersShownCounters;
  // The pro pass as the purchase layer last saw it in a receipt: held, its short key, its form
  // ("regular", "elite") and the end of its paid period (server time).
  bool subcriptionStatus = false;
  std::string subscriptionKey;
  std::string subscriptionForm;
  ZarnothUtils::DateTime subscriptionPeriodEnd;

  // Out of line (StoreInfo.cpp), where the offers' JSON type is complete.
  StoreInfo();
  StoreInfo(const StoreInfo& other);
  StoreInfo(StoreInfo&& other) noexcept;
  StoreInfo& operator=(const StoreInfo& other);
  StoreInfo& operator=(StoreInfo&& other) noexcept;
  ~StoreInfo() override;

  void AddSeenDailyDeal(const std::string& offerName);
  // A pass is held and its paid period has not ended by `now` (server time).
  bool HasActiveProPass(const ZarnothUtils::DateTime& now) const {
    return subcriptionStatus && now < subscriptionPeriodEnd;
  }
};
USERDATA_DECLARE_RECORD_JSON(StoreInfo::SalePurchase)
USERDATA_DECLARE_RECORD_JSON(StoreInfo::SaleOfferCounter)
USERDATA_DECLARE_RECORD_JSON(StoreInfo)

}  // namespace ZarnNet::Glimra::UserData
