#pragma once
// One offer of the store catalogue, as the catalogue reads it from its tables and as the store
// save section keeps the offers on show. A plain record: the rules on offers (availability,
// segments, time windows) are the store's, in src/progression/store.
//
// Its JSON is an object of the members under their own names. Equality and the hash leave out
// the offer's name, description, counters, times and the override value, so two rows that
// differ only in those are the same offer; the hash is kept in save files, so it never depends
// on the run (texts: FNV-1a 32 of their UTF-8 bytes). Decimals are written as invariant text.

#include <cstdint>
#include <string>

#include "foundation/json/JsonFwd.h"
#include "foundation/math/Decimal.h"
#include "foundation/time/DateTime.h"
#include "userdata/Reward.h"

enum class OfferType : int32_t { Regular = 0, Freebie = 1, IAP = 2, Subscription = 3, Banner = 4 };

enum class OfferSpecialBehaviour : int32_t {
  None = 0,
  StoreFront = 1,
  Popup = 2,
  Both = 3,
  BothRepeated = 4,
  AlwaysShow = 5,
  CanBeOwned = 6,
  DontShowInMainMenu = 7
};

enum class SegmentationMetric : int32_t {
  None = 0,
  MinTrophies = 1,
  MaxTrophies = 2,
  MinLevel = 3,
  MaxLevel = 4,
  MinZone = 5,
  MaxZone = 6,
  MaxTrackCompleted = 7,
  MinTrackCompleted = 8,
  MinTrackCompletedZone1 = 9,
  MinWorstBikePartTier = 10,
  MaxWorstBikePartTier = 11,
  MinDaysSinceLastLogin = 12,
  MaxDaysSinceLastLogin = 13,
  LoginStreak = 14,
  VersusWinningStreak = 15,
  VersusLosingStreak = 16,
  CareerWinningStreak = 17,
  CareerLosingStreak = 18,
  Sled = 19,
  ZoneFinished = 20,
  BattlePassActive = 21,
  BattlePassActiveOrGrace = 22,
  BattlePassPremiumActive = 23,
  BattlePassPremiumNotActive = 24,
  MinDate = 25,
  MaxDate = 26,
  DailyDeal = 27
};

struct StoreOffer {
  std::string offerName;
  std::string nameLocKey;
  OfferType offerType = OfferType::Regular;
  SegmentationMetric firstSegmentationMetric = SegmentationMetric::None;
  int64_t firstSegmentationAmount = 0;
  int32_t firstSegmentationBikeTier = 0;
  // A sled part rarity (0 common, 1 rare, 2 epic, 3 legendary).
  int32_t firstSegmentationRarityType = 0;
  SegmentationMetric secondSegmentationMetric = SegmentationMetric::None;
  int32_t secondSegmentationBikeTier = 0;
  int32_t secondSegmentationRarityType = 0;
  int64_t secondSegmentationAmount = 0;
  Price price;
  // Hard currency the table gives the offer; kept, read by nothing.
  ZarnothUtils::Decimal overrideHcValue;
  std::string offerTemplate;
  std::string rewardKey;
  // The minimum date-time: not yet set.
  ZarnothUtils::DateTime endTime;
  // 0: no limit.
  int32_t purchaseLimit = 0;
  std::string backgroundOverrideLayer1;
  bool mainMenuShowCurrencies = false;
  std::string backgroundOverrideLayer2;
  std::string mainMenuImage;
  bool showBaseDiscount = false;
  std::string backgroundTopCorner;
  std::string backgroundBottomCorner;
  std::string extraTextKey;
  std::string extraTextRaw;
  OfferSpecialBehaviour specialBehaviour = OfferSpecialBehaviour::None;
  int32_t purchaseAmount = 0;
  ZarnothUtils::TimeSpan duration;
  ZarnothUtils::TimeSpan timeOfDay;
  std::string week1;
  std::string day;
  std::string eventName;
  std::string section;
  int32_t sectionPriority = 0;
  bool isLocked = false;
  ZarnothUtils::DateTime cooldownEndTime;
  bool repeatable = false;
  int32_t percentageOff = 0;
  std::string includedCountries;
  std::string excludedCountries;
  std::string sticker;
  std::string productName;
  std::string abTestKey;
  int32_t abTestValue = 0;
  bool isExclusionary = false;
  bool isTimerEventActivated = false;
  bool isSaleActivated = false;
  bool needServerTime = false;
  bool iapDiscountAvailable = false;
  std::string descLocKey;

  bool hasDuration() const { return duration.ticks != 0; }
  bool hasTimeOfDay() const { return timeOfDay.ticks != 0; }
  bool hasPurchaseLimit() const { return purchaseLimit != 0; }
  bool hasReachedPurchaseLimit() const { return purchaseLimit != 0 && purchaseAmount >= purchaseLimit; }

  // The offer's identity (see the file comment).
  bool operator==(const StoreOffer& other) const;
  int32_t GetHashCode() const;
};

// The hash parts, kept here so that tests and tools fold fields the same way.
namespace StoreOfferHash {
int32_t OfText(const std::string& text);
int32_t OfInt64(int64_t value);
// Equal values give equal hashes whatever places they were written with (4.5 and 4.50).
int32_t OfDecimal(const ZarnothUtils::Decimal& value);
// The fields prices compare by: soft, hard and the local price.
int32_t OfPrice(const Price& price);
}  // namespace StoreOfferHash

void to_json(ZarnothUtils::Json& j, const StoreOffer& offer);
// Members the text does not name keep their defaults, so older saves read back.
void from_json(const ZarnothUtils::Json& j, StoreOffer& offer);
