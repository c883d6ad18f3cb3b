#pragma once
// The catalogue half of `StoreManager` (progression/economy/StoreManager.h, which inherits it,
// so callers name both halves through StoreManager). The store catalogue: the offers read from "Store Layout.csv" with
// their looks from "Store Graphics.csv", the texts the tables use for offer kinds, sections, promotions and player
// segments, the lookups of the offer selling a store product, the stat comparison of two sled parts, and the rules that
// say which offers a player may see (segments, countries, daily deals, A/B settings, availability and ownership).
//
// One catalogue per program in the installed tables (ProgressionObjects.h), filled by start-up's
// table loads and kept until `ResetStore`.
// What the rules need of the reward tables and the pass state comes through `StoreRewardSource`.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Result.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"
#include "garage/BikePartTypes.h"
#include "userdata/Reward.h"
#include "userdata/StoreOffer.h"

class BikePart;

namespace ZarnothUtils {
class CSVReaderStreamingAssets;
}

// The reward tables and the pass state as the store's rules see them; unless the record holds
// one (ProgressionObjects.h), the shipped reward tables (CSVRewardManager) with no pass held.
class StoreRewardSource {
 public:
  virtual ~StoreRewardSource() = default;
  // The reward of a key (lower-cased by the callee), or none.
  virtual std::optional<Reward> GetReward(const std::string& rewardKey) const = 0;
  // The full reward of a key (a bundle's parts merged), or none.
  virtual std::optional<Reward> GetAllRewards(const std::string& rewardKey) const { return GetReward(rewardKey); }
  // The key is the season's premium pass.
  virtual bool IsBattlePassPremium(const std::string&) const { return false; }
  // The player holds an active pro pass.
  virtual bool HasActiveProPass() const { return false; }
};

class StoreCatalogue {
 public:
  using StoreOffer = ::StoreOffer;
  using OfferType = ::OfferType;
  using OfferSpecialBehaviour = ::OfferSpecialBehaviour;
  using SegmentationMetric = ::SegmentationMetric;
  using OfferPtr = std::shared_ptr<StoreOffer>;

  static constexpr const char* kLayoutFile = "Store Layout.csv";
  static constexpr const char* kGraphicsFile = "Store Graphics.csv";
  static constexpr int32_t kLayoutCells = 35;
  static constexpr int32_t kGraphicsCells = 12;
  // Dollars per hard currency is 0.04: a dollar amount is 25 hard.
  static constexpr int32_t kHardPerDollar = 25;

  enum class StoreSection : int32_t {
    Hidden = 0,
    SpecialOffer = 1,
    DailyDeal = 2,
    ProPass = 3,
    SeasonPass = 4,
    NoAds = 5,
    Coins = 6,
    Consumables = 7,
    LimitedOffer = 8,
    Carousel = 9,
    ModChests = 10
  };

  struct StoreGraphicsSettings {
    std::string backgroundOverride, backgroundOverlay, backgroundTopCorner, backgroundBottomCorner;
    std::string extraTextKey, extraTextRaw;
    bool mainMenuShowCurrencies = false;
    std::string mainMenuImage;
    bool showBaseDiscount = false;
    std::string sticker;
  };

  struct PartComparison {
    std::vector<int32_t> statDifferences;
    std::vector<int32_t> statCurrent;
    std::vector<std::string> statLocalizeKey;
    std::vector<BikePartStat> statTypes;
  };

  // The player facts the segments are tested on, gathered fresh for each evaluation.
  struct SegmentationData {
    int32_t level = 0;
    int32_t versusTrophies = 0;
    ZarnothUtils::DateTime serverTime;
    ZarnothUtils::DateTime serverTimeLocal;
    int32_t highestUnlockedZone = 1;
    int32_t tracksCompletedInHighestZone = 0;
    int32_t tracksLeftToCompleteInHighestZone = 0;
    int32_t tracksCompletedInZone1 = 0;
    int32_t versusRank = 0;
    int32_t versusWinningStreak = 0, versusLosingStreak = 0;
    int32_t careerWinningStreak = 0, careerLosingStreak = 0;
    int32_t daysSinceLastLogin = 0;
    int32_t loginStreak = 0;
    int32_t bestOwnedBikeTier = 0;
    BikePartRarity bestOwnedPartRarityForBestBike = BikePartRarity::Common;
    bool isSpender = false;
    bool isActive = false, isIdle = false, isInactive = false, isStuck = false;
    // Upper case, "GB" given as "UK"; none without a nation.
    std::optional<std::string> userNation;

    static constexpr int32_t attemptsBeforeStuck = 50;
    // One "name: value" line per fact.
    std::string ToString() const;
  };

  // --- table texts ---
  static OfferType GetOfferType(const std::string& text);
  static OfferSpecialBehaviour GetSpecialBehaviour(const std::string& text);
  static SegmentationMetric GetSegmentationMetric(const std::string& text);
  static BikePartRarity GetBikePartRarity(const std::string& text);
  static StoreSection ConvertStringToSection(const std::string& text);
  static bool CompareStringToSection(const std::string& sectionName, StoreSection section);
  static bool GetMainMenuShowCurrencies(const std::string& text);
  // Price kind "hard", "soft", "iap" or empty, and the amount.
  static Price GetPrice(const std::string& kind, const ZarnothUtils::Decimal& amount);
  // The override value cell: empty 0, a dollar amount ("$" anywhere) in hard currency, else hard.
  // Raises on a text that is no decimal.
  static ZarnothUtils::Decimal ParseOverrideHcValue(const std::string& text);
  // A decimal cell: empty 0; raises on a text that is no decimal.
  static ZarnothUtils::Decimal ParseDecimalCell(const std::string& text);
  // The purchase limit cell: empty, "-" or "0" give 0.
  static int32_t ParsePurchaseLimit(const std::string& text);
  struct SegmentationAmount {
    int64_t amount = 0;
    int32_t bikeTier = 0;
    BikePartRarity rarity = BikePartRarity::Common;
  };
  // A whole number, a "yyyy-MM-dd" date (local ticks of its UTC midnight), empty, or
  // "<word> <tier> <rarity>". Raises on the last form with fewer than three words.
  static SegmentationAmount ParseSegmentationAmount(const std::string& text);

  // --- the catalogue ---
  static const std::vector<OfferPtr>& GetAllStoreOffers();
  static const std::unordered_map<std::string, StoreGraphicsSettings>& graphics();
  static StoreGraphicsSettings GetGraphicsSettings(const std::string& offerName);
  // Reads the tables' bytes (the graphics first; their failure leaves empty looks). Appends the
  // offers read before a bad cell and refuses with the reader's text. Row problems are logged
  // and also given in `rowProblems` when asked.
  static engine::Result<void> LoadFromBytes(const std::vector<uint8_t>* graphicsBytes,
                                            const std::vector<uint8_t>& layoutBytes,
                                            std::vector<std::string>* rowProblems = nullptr);
  static engine::Result<void> LoadGraphicsFromBytes(const std::vector<uint8_t>& graphicsBytes);
  // From the shipped data: the promise of the layout table's load.
  static Tessolt::Promise<> LoadStoreOffers(const engine::Handle<engine::Component>& host);
  static Tessolt::Promise<> LoadStoreGraphicsSettings(const engine::Handle<engine::Component>& host);
  // Empties the offers and time windows and loads the tables again on the host (graphics stay).
  static Tessolt::Promise<> ResetStore(const engine::Handle<engine::Component>& host);

  // --- the offer that sells a store product ---
  static std::optional<std::string> GetIapRewardKeySegmented(const std::string& productId);
  static ZarnothUtils::Decimal GetCsvIapDollarPrice(const std::string& productId);
  static OfferPtr FindIapOffer(const std::string& productId);

  static PartComparison CompareParts(const BikePart& first, const BikePart& second);

  // The developer download of the two tables; nothing downloads them while the game runs.
  struct SpreadsheetInfo {
    std::string url, savePath, displayName;
  };
  static std::vector<SpreadsheetInfo> GetStoreSpreadSheetsInformation();

  // --- who may see an offer ---
  // The record's source (ProgressionObjects.h), else the shipped tables; never none.
  static const StoreRewardSource* rewardSource();

  static SegmentationData GetSegmentationMetricsData();
  static bool IsWithinSegmentationMetrics(const StoreOffer& offer, const SegmentationData& facts);
  static bool IsMetricApproved(const SegmentationData& facts, int64_t amount, SegmentationMetric metric,
                               int32_t bikeTier, BikePartRarity rarity);
  static bool IsAvailableInCountry(const StoreOffer& offer, const std::optional<std::string>& nation);
  static bool ShouldShowDailyDealOffer(const StoreOffer& offer);
  static bool IsAvailable(const StoreOffer& offer);
  static bool IsOwned(const StoreOffer& offer);
  static bool IsOfferProPassOwned(const StoreOffer& offer, const Reward& reward);
  static bool PassesAbTest(const StoreOffer& offer);
  static std::vector<OfferPtr> GetAllAbTestOffersNotToShow();

  // The six A/B settings the store group knows.
  static const std::vector<std::string>& abTestKeys();
  // The battle pass season's phases (false until a season is loaded).
  static bool isBattlePassActive();
  static bool isGracePeriodActive();

  // Daily deals that may be picked next, and the catalogue's daily-deal count and flag.
  static std::vector<OfferPtr>& viableDailyDealOffers();
  static int32_t& numberOfDailyDeals();
  static bool& dailyDealsAvailable();

  // Added to the server clock's readings (a developer's time travel).
  static ZarnothUtils::TimeSpan& addServerTime();
  static ZarnothUtils::DateTime serverTime();
  static ZarnothUtils::DateTime serverTimeLocal();

  // --- time windows and the current offers ---
  // Offers are sold in windows on a twelve-week rotation that starts on Monday 2019-09-02 and
  // repeats for ever; a "simple" date-time is a moment mapped into its first turn.
  static const ZarnothUtils::DateTime simpleTimeStartDate;
  static constexpr int32_t weeksTotal = 12;

  // One window; a start later than its end wraps round the end of the rotation.
  struct OfferTimeSpan {
    ZarnothUtils::DateTime startTime, endTime;
    bool IsDateTimeWithinTimeSpan(const ZarnothUtils::DateTime& simple) const;
    // One day while no server time was ever known; 0 outside the rotation (logged).
    ZarnothUtils::TimeSpan GetTimeLeft(const ZarnothUtils::DateTime& simple) const;
  };

  static int32_t GetWeekCalculation(const ZarnothUtils::DateTime& time);
  // monday 0 .. sunday 6 (any case); -1, logged, for another name.
  static int32_t GetDayNumber(const std::string& weekday);
  static ZarnothUtils::DateTime AddTimeToSimpleTimeStartDate(int32_t week, const std::string& weekday,
                                                             ZarnothUtils::TimeSpan timeOfDay);
  static ZarnothUtils::DateTime GetSimpleDateTime(const ZarnothUtils::DateTime& time);
  // Raises FormatError on a week list that is neither "all" nor whole numbers separated by commas.
  static std::vector<OfferTimeSpan> GetOfferTimeSpans(const StoreOffer& offer);
  static const std::vector<OfferTimeSpan>& GetCachedOfferTimeSpans(const StoreOffer& offer);
  // Every catalogue offer's windows, computed again (start-up, after `ResetStore`).
  static void InitAllTimeSpans();
  static ZarnothUtils::DateTime GetLocalOrServerTimeBasedOnOffer(const StoreOffer& offer,
                                                                 const ZarnothUtils::DateTime& localTime,
                                                                 const ZarnothUtils::DateTime& serverTime);
  static bool IsDateWithinOfferTimeSpans(const ZarnothUtils::DateTime& serverTime,
                                         const ZarnothUtils::DateTime& localServerTime, StoreOffer& offer,
                                         bool changeEndTime);
  static void InitializeOffersEndTime(const ZarnothUtils::DateTime& serverTime,
                                      const ZarnothUtils::DateTime& localServerTime, std::vector<OfferPtr>& offers);
  static bool IsOnTimer(const StoreOffer& offer, const ZarnothUtils::DateTime& serverTime,
                        const ZarnothUtils::DateTime& localServerTime);

  // The catalogue's offers the player may have now (picks the daily deals when none are current).
  static std::vector<OfferPtr> GetAllSegmentedOffers(const SegmentationData& facts);
  // Brings the store section's current offers up to date with the facts; true on a change.
  static bool UpdateStoreOffers(const SegmentationData& facts);
  // With fresh facts once a server time is known (asked of the backend when none is): resolves
  // after the update, rejects (nothing changed) when the time cannot be had.
  static Tessolt::Promise<> UpdateStoreOffers(const engine::Handle<engine::Component>& host);
  // The player progression's level-up hook.
  static void OnLevelUp(int32_t level);
  static bool HasSeenNonRepeatableOffer(const StoreOffer& offer);
  static void UpdateSeenNonRepeatableOffersHash(bool force);
  // Removes current offers the catalogue no longer holds, once the store section is loaded
  // (a routine on the host; the section is saved when something went).
  static void ClearDeprecatedItems(const engine::Handle<engine::Component>& host);
  // Forgets every offer's windows.
  static void ClearTimeSpans();

  struct OfferHash {
    size_t operator()(const StoreOffer& o) const { return static_cast<size_t>(static_cast<uint32_t>(o.GetHashCode())); }
  };
  // What the tables and the rules fill, held by the meta game's tables (ProgressionObjects.h).
  struct Catalogue {
    std::vector<OfferPtr> allStoreOffers;
    std::unordered_map<std::string, StoreGraphicsSettings> nameToGraphicsPair;
    std::vector<OfferPtr> viableDailyDealOffers;
    int32_t numberOfDailyDeals = 0;
    bool dailyDealsAvailable = false;
    ZarnothUtils::TimeSpan addServerTime;
    // Each offer's windows, computed on first ask.
    std::unordered_map<StoreOffer, std::vector<OfferTimeSpan>, OfferHash> timeSpans;
  };
};
