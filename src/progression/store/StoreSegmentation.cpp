// Which offers a player may see: the facts gathered for the segments, the segment and country
// rules, the daily-deal bookkeeping, the A/B gate, availability and ownership.
#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "core/Log.h"
#include "foundation/remote/GameABTests.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageCatalogues.h"
#include "garage/GarageStoreManager.h"
#include "garage/ItemColorManager.h"
#include "garage/RiderGearManager.h"
#include "progression/ProgressionServices.h"
#include "progression/career/CareerManager.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/economy/StoreManager.h"
#include "progression/store/StoreCatalogue.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

using ZarnothUtils::DateTime;

namespace {

std::string Upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold.
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  // Sizes are compared first because this form of std::equal reads as many characters from b as a
  // has, and would run past the end of a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Comma-separated entries, empty ones dropped, not trimmed.
std::vector<std::string> SplitEntries(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    // The last entry has no comma after it, so the end of the text stands in for one; start then
    // moves past the size and the loop ends.
    if (comma == std::string::npos) comma = list.size();
    if (comma > start) out.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

bool Contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

const char* Flag(bool b) { return b ? "true" : "false"; }

// Reward items the wallet must own for the offer to count as bought ("sled_upgrade" aside).
bool OwnsAllItems(const Reward& reward) {
  // A reward without items, such as plain currency, is never counted as owned here; otherwise the
  // loop below would pass it with nothing checked.
  if (reward.itemRewards.empty()) return false;
  const Wallet& wallet = PlayerData().wallet();
  for (const auto& [id, count] : reward.itemRewards) {
    if (id == "sled_upgrade") continue;
    if (!wallet.OwnsItem(id)) return false;
  }
  return true;
}

// Runs just before ShouldShowDailyDealOffer, so changes to the seen list already count in that
// check. The list is emptied when it is one short of the number of deals: with 5 deals, at 4 seen
// names. Clearing comes before adding, so an owned offer that was just wiped goes straight back
// in.
void DailyDealBookkeeping(const StoreOffer& offer) {
  auto& section = PlayerData().storeInfo;
  auto& seen = section.data.seenDailyDealOfferIds;
  if (section.isLoaded && StoreCatalogue::dailyDealsAvailable() &&
      static_cast<int32_t>(seen.size()) == StoreCatalogue::numberOfDailyDeals() - 1)
    seen.clear();
  if (StoreCatalogue::IsOwned(offer) && !Contains(seen, offer.offerName))
    section.data.AddSeenDailyDeal(offer.offerName);
}

}  // namespace

std::string StoreCatalogue::SegmentationData::ToString() const {
  std::string s;
  auto line = [&s](const char* name, const std::string& value) { s += fmt::format("{}: {}\n", name, value); };
  line("level", std::to_string(level));
  line("versusTrophies", std::to_string(versusTrophies));
  line("serverTime", serverTime.ToRoundTripString());
  line("serverTimeLocal", serverTimeLocal.ToRoundTripString());
  line("highestUnlockedZone", std::to_string(highestUnlockedZone));
  line("tracksCompletedInHighestZone", std::to_string(tracksCompletedInHighestZone));
  line("tracksCompletedInZone1", std::to_string(tracksCompletedInZone1));
  line("versusRank", std::to_string(versusRank));
  line("versusWinningStreak", std::to_string(versusWinningStreak));
  line("versusLosingStreak", std::to_string(versusLosingStreak));
  line("daysSinceLastLogin", std::to_string(daysSinceLastLogin));
  line("loginStreak", std::to_string(loginStreak));
  line("isSpender", Flag(isSpender));
  line("isActive", Flag(isActive));
  line("isIdle", Flag(isIdle));
  line("isInactive", Flag(isInactive));
  line("isStuck", Flag(isStuck));
  line("userNation", userNation.value_or(""));
  return s;
}

// Takes one snapshot of the player's progress, streaks, garage and nation, so that rules checked
// against it judge the same facts. The battle pass rules are the exception: they ask for the live
// state when checked.
StoreCatalogue::SegmentationData StoreCatalogue::GetSegmentationMetricsData() {
  using namespace ZarnNet::Glimra::UserData;
  auto& data = PlayerData();
  SegmentationData f;
  f.level = data.playerProgression.data.Level();
  f.versusTrophies = data.versus.data.trophies;
  f.versusRank = data.versus.data.tier;
  f.serverTime = serverTime();
  f.serverTimeLocal = serverTimeLocal();
  // The clamp keeps the zone within 1 to kCareerZoneCount, which makes zone - 1 a valid index into
  // careerZoneProgress below.
  f.highestUnlockedZone =
      std::clamp(CareerManager::highestUnlockedZoneNumber(), 1, static_cast<int32_t>(kCareerZoneCount));
  const auto& highest = data.careerZoneProgress[static_cast<size_t>(f.highestUnlockedZone - 1)].data;
  f.tracksCompletedInHighestZone = highest.completedTracks();
  f.tracksLeftToCompleteInHighestZone = highest.tracksLeftToComplete();
  f.tracksCompletedInZone1 = data.careerZoneProgress[0].data.completedTracks();
  const auto& stats = data.stats.data;
  f.versusWinningStreak = stats.versusWinStreak;
  f.versusLosingStreak = stats.versusLoseStreak;
  f.careerWinningStreak = stats.careerWinStreak;
  f.careerLosingStreak = stats.careerLoseStreak;
  f.daysSinceLastLogin = stats.daysSinceLastLogin;
  f.loginStreak = stats.loginStreak;
  f.isSpender = stats.isSpender;
  // The three flags split the days without overlap: 0 is active, 1 to 6 idle, 7 or more inactive.
  f.isActive = f.daysSinceLastLogin == 0;
  f.isIdle = f.daysSinceLastLogin >= 1 && f.daysSinceLastLogin <= 6;
  f.isInactive = f.daysSinceLastLogin > 6;
  // Same as reaching attemptsBeforeStuck: the player counts as stuck from exactly that many
  // attempts.
  f.isStuck = stats.attemptsOnNewestUnlockedCareerTrack > SegmentationData::attemptsBeforeStuck - 1;
  f.bestOwnedBikeTier = BikeUpgrades().GetBestOwnedBikeTier();
  // Looks up the rarity for the tier found on the line before, so the two must stay in this order.
  f.bestOwnedPartRarityForBestBike = BikeUpgrades().GetBestEquipmentRarityForBike(f.bestOwnedBikeTier);
  const auto& profile = data.profile.data;
  // The nation object wins over the stored key. If both give an empty text, userNation stays unset
  // and the country rule falls back to "US".
  std::string nation = profile.nation ? profile.nation->id : profile.nationKey.str();
  if (!nation.empty()) {
    nation = Upper(nation);
    // The country rule and its list use "UK", so the code "GB" has to be changed here or British
    // players would be treated as "US".
    f.userNation = nation == "GB" ? "UK" : nation;
  }
  return f;
}

bool StoreCatalogue::isBattlePassActive() { return BattlePassInfo::isBattlePassActive(); }
bool StoreCatalogue::isGracePeriodActive() { return BattlePassInfo::isGracePeriodActive(); }

// Judges one metric against the snapshot. The amount is the limit, and the limit itself passes for
// both minimum and maximum metrics; streak metrics are minimums. Tier and rarity are read only by
// the bike part and sled metrics.
bool StoreCatalogue::IsMetricApproved(const SegmentationData& f, int64_t amount, SegmentationMetric metric,
                                      int32_t tier, BikePartRarity rarity) {
  using M = SegmentationMetric;
  switch (metric) {
    case M::None:
      return true;
    case M::MinTrophies:
      return f.versusTrophies >= amount;
    case M::MaxTrophies:
      return f.versusTrophies <= amount;
    case M::MinLevel:
      return f.level >= amount;
    case M::MaxLevel:
      return f.level <= amount;
    case M::MinZone:
      return f.highestUnlockedZone >= amount;
    case M::MaxZone:
      return f.highestUnlockedZone <= amount;
    case M::MaxTrackCompleted:
      return f.tracksCompletedInHighestZone <= amount;
    case M::MinTrackCompleted:
      return f.tracksCompletedInHighestZone >= amount;
    case M::MinTrackCompletedZone1:
      return f.tracksCompletedInZone1 >= amount;
    case M::MinWorstBikePartTier:
      // Tier decides first and rarity only breaks a tie. With a limit of tier 4, a tier 5 bike
      // passes whatever its rarity, while a tier 4 bike needs at least the given rarity.
      return f.bestOwnedBikeTier > tier || (f.bestOwnedBikeTier == tier && f.bestOwnedPartRarityForBestBike >= rarity);
    case M::MaxWorstBikePartTier:
      return f.bestOwnedBikeTier < tier || (f.bestOwnedBikeTier == tier && f.bestOwnedPartRarityForBestBike <= rarity);
    case M::MinDaysSinceLastLogin:
      return f.daysSinceLastLogin >= amount;
    case M::MaxDaysSinceLastLogin:
      return f.daysSinceLastLogin <= amount;
    case M::LoginStreak:
      return f.loginStreak >= amount;
    case M::VersusWinningStreak:
      return f.versusWinningStreak >= amount;
    case M::VersusLosingStreak:
      return f.versusLosingStreak >= amount;
    case M::CareerWinningStreak:
      return f.careerWinningStreak >= amount;
    case M::CareerLosingStreak:
      return f.careerLosingStreak >= amount;
    case M::Sled:
      // Aims at players about to reach or still building up this tier. For tier 4, a best bike of
      // tier 3 passes at once. A best bike of tier 4 passes only below the given rarity, and only
      // while the player is in a zone under 4 or has tracks left in zone 4.
      if (f.bestOwnedBikeTier == tier - 1) return true;
      return f.bestOwnedBikeTier == tier && f.bestOwnedPartRarityForBestBike < rarity &&
             (f.highestUnlockedZone < tier ||
              (f.highestUnlockedZone == tier && f.tracksLeftToCompleteInHighestZone > 0));
    case M::ZoneFinished:
      // For amount 3, a player in zone 4 passes, and one in zone 3 passes only with no tracks left
      // there.
      return f.highestUnlockedZone > amount ||
             (f.highestUnlockedZone == amount && f.tracksLeftToCompleteInHighestZone == 0);
    case M::BattlePassActive:
      return isBattlePassActive();
    case M::BattlePassActiveOrGrace:
      // Ties the offer to one season: amount 12 passes only while the version name is "bp12".
      return (isBattlePassActive() || isGracePeriodActive()) &&
             "bp" + std::to_string(amount) == BattlePassInfo::versionName();
    case M::BattlePassPremiumActive:
      return BattlePassPremium::hasPremium();
    case M::BattlePassPremiumNotActive:
      return !BattlePassPremium::hasPremium();
    case M::MinDate:
    case M::MaxDate: {
      // The amount is a tick count here. It is checked before a DateTime is built from it, and a
      // value out of range fails both the minimum and the maximum date.
      if (amount < 0 || amount > DateTime::MaxTicks) return false;
      // Both sides are cut to their date, so the limit day counts in full: a minimum date of today
      // at 18:00 already passes in the morning. Server time is used, not local time.
      const int64_t day = DateTime(amount).Date().Ticks();
      const int64_t today = f.serverTime.Date().Ticks();
      return metric == M::MinDate ? day <= today : day >= today;
    }
    // Handled by IsWithinSegmentationMetrics when it is the first metric. As a second metric it
    // ends up here, is logged and refuses the offer.
    case M::DailyDeal:
      break;
  }
  engine::Log::Error("Cannot find the segmentationMetric");
  return false;
}

// The first metric chooses how the offer's other segment fields are read. Whichever rule applies,
// the country check must pass as well.
bool StoreCatalogue::IsWithinSegmentationMetrics(const StoreOffer& o, const SegmentationData& f) {
  using M = SegmentationMetric;
  bool inSegment = false;
  switch (o.firstSegmentationMetric) {
    case M::MaxTrackCompleted:
      // The second amount is a zone number here, and the second metric is not looked at. With
      // amounts 3 and 2, the offer shows only while zone 2 is the highest unlocked and at most 3
      // of its tracks are completed.
      inSegment = o.secondSegmentationAmount == f.highestUnlockedZone &&
                  o.firstSegmentationAmount >= f.tracksCompletedInHighestZone;
      break;
    case M::MinTrackCompleted:
      inSegment = o.secondSegmentationAmount == f.highestUnlockedZone &&
                  f.tracksCompletedInHighestZone >= o.firstSegmentationAmount;
      break;
    case M::MinTrackCompletedZone1:
      inSegment = f.tracksCompletedInZone1 >= o.firstSegmentationAmount;
      break;
    case M::DailyDeal:
      DailyDealBookkeeping(o);
      inSegment = ShouldShowDailyDealOffer(o);
      break;
    default:
      // Both metrics must pass. None always passes, so an offer with a single condition leaves the
      // second metric at None.
      inSegment =
          IsMetricApproved(f, o.firstSegmentationAmount, o.firstSegmentationMetric, o.firstSegmentationBikeTier,
                           static_cast<BikePartRarity>(o.firstSegmentationRarityType)) &&
          IsMetricApproved(f, o.secondSegmentationAmount, o.secondSegmentationMetric, o.secondSegmentationBikeTier,
                           static_cast<BikePartRarity>(o.secondSegmentationRarityType));
  }
  return inSegment && IsAvailableInCountry(o, f.userNation);
}

bool StoreCatalogue::IsAvailableInCountry(const StoreOffer& o, const std::optional<std::string>& nation) {
  std::string country = nation && !nation->empty() ? *nation : "US";
  static const char* kCountries[] = {"US", "UK", "BE", "FR", "NL"};
  // A nation outside these five is treated as "US", so a player from "DE" sees what a "US" player
  // sees, and naming "DE" in an offer's lists has no effect.
  if (std::none_of(std::begin(kCountries), std::end(kCountries),
                   [&country](const char* c) { return EqualsIgnoreCase(country, c); }))
    country = "US";
  // Exclusion is checked first, so a country named in both lists is refused.
  if (!o.excludedCountries.empty())
    for (const auto& e : SplitEntries(o.excludedCountries))
      if (EqualsIgnoreCase(e, country)) return false;
  if (o.includedCountries.empty()) return true;
  for (const auto& e : SplitEntries(o.includedCountries))
    if (EqualsIgnoreCase(e, country)) return true;
  return false;
}

// More than a query: while no current deals are set, a passing offer is also added to the viable
// deals. Once the current deals are set, only those pass and nothing is added.
bool StoreCatalogue::ShouldShowDailyDealOffer(const StoreOffer& o) {
  const auto& info = PlayerData().storeInfo.data;
  if (Contains(info.currentDailyDealOfferIds, o.offerName)) return true;
  if (!info.currentDailyDealOfferIds.empty()) return false;
  // A deal already seen is held back until the seen list is cleared, except the power-up pack,
  // which may come round again.
  if (Contains(info.seenDailyDealOfferIds, o.offerName) &&
      o.offerName != ZarnNet::Glimra::UserData::StoreInfo::kPowerUpPackDeal)
    return false;
  // Compares addresses, not names, to find the shared pointer the catalogue already holds for this
  // very object, so the viable list shares it.
  for (const auto& offer : GetAllStoreOffers())
    if (offer.get() == &o) {
      viableDailyDealOffers().push_back(offer);
      return true;
    }
  // An offer from outside the catalogue is copied, since the list needs an object it can own
  // beyond this call.
  viableDailyDealOffers().push_back(std::make_shared<StoreOffer>(o));
  return true;
}

// The tests run from sale and purchase limits to reward ownership, and the early returns make
// their order matter: a banner, for instance, still obeys the limits above it but skips the reward
// checks below.
bool StoreCatalogue::IsAvailable(const StoreOffer& o) {
  const StoreRewardSource* source = rewardSource();
  const auto& store = GameABTests::store();
  std::string saleName, offersEvent;
  // Applies only to sale offers while a sale is running: the offer must belong to that sale's
  // event.
  if (o.isSaleActivated && store.IsSaleActive(serverTime(), saleName, offersEvent)) {
    if (o.eventName != offersEvent) return false;
    // The custom hard currency offer can be bought once per sale even with purchases left on its
    // limit. The history is matched by sale name too, so a sale with another name opens it again.
    if (o.purchaseLimit >= 1 && o.purchaseAmount < o.purchaseLimit && o.rewardKey == "rwd_custom_hard") {
      for (const auto& p : PlayerData().storeInfo.data.salePurchaseHistory)
        if (p.rewardKey == o.rewardKey && p.saleName == saleName) return false;
    }
  }
  // A used-up limit settles the matter here: the offer stays only if it is marked as one that can
  // be owned.
  if (o.hasReachedPurchaseLimit()) return o.specialBehaviour == OfferSpecialBehaviour::CanBeOwned;
  const Wallet& wallet = PlayerData().wallet();
  // Owning either kind of permanent ad removal hides both offers.
  if ((o.rewardKey == "rwd_forever_ads_removal" || o.rewardKey == "rwd_forever_all_ads_removal") &&
      (wallet.HasFreeAdsForever() || wallet.HasFreeAllAdsForever()))
    return false;
  if (o.rewardKey.find("starter_pack") != std::string::npos && PlayerData().storeInfo.data.didPurchaseStarterPack)
    return false;
  // Banners pass before the reward lookup, so they need no reward key that can be resolved.
  if (o.offerType == OfferType::Banner) return true;
  const auto reward = source->GetReward(o.rewardKey);
  if (!reward) return false;
  if (o.purchaseLimit == 1) {
    // A one-time currency pack has no item whose ownership could be checked, so the purchase limit
    // above is what removes it.
    if (reward->itemRewards.empty() &&
        (reward->soft > 0 || reward->hard > 0 || reward->nitro > 0 || reward->rewind > 0))
      return true;
    if (OwnsAllItems(*reward)) return o.specialBehaviour == OfferSpecialBehaviour::CanBeOwned;
  }
  if (o.offerType == OfferType::Freebie) return true;
  const auto full = source->GetAllRewards(o.rewardKey);
  if (!full) return false;
  // Premium battle pass offers pass before the pro pass check, so that check cannot hide them.
  if (source->IsBattlePassPremium(o.rewardKey)) return true;
  return !IsOfferProPassOwned(o, *full);
}

// An offer is owned when its limit is used up, when the wallet holds its items, or when an active
// pro pass leaves nothing in it to gain. A reward that cannot be found counts as not owned.
bool StoreCatalogue::IsOwned(const StoreOffer& o) {
  if (o.hasReachedPurchaseLimit()) return true;
  const StoreRewardSource* source = rewardSource();
  if (const auto reward = source->GetReward(o.rewardKey); reward && OwnsAllItems(*reward)) return true;
  if (const auto full = source->GetAllRewards(o.rewardKey)) return IsOfferProPassOwned(o, *full);
  return false;
}

// True only with an active pro pass and a reward that adds nothing: one positive currency, xp or
// boost amount is enough to make it false, as is a subscription offer.
bool StoreCatalogue::IsOfferProPassOwned(const StoreOffer& o, const Reward& r) {
  const StoreRewardSource* source = rewardSource();
  if (!source->HasActiveProPass()) return false;
  if (r.hard > 0 || r.soft > 0 || r.xp > 0 || r.nitro > 0 || r.rewind > 0 || r.modCoin > 0) return false;
  if (o.offerType == OfferType::Subscription) return false;
  bool hasChest = false;
  for (const auto& [id, count] : r.itemRewards) {
    switch (StoreManager::GetItemType(id)) {
      case GarageItemType::SledPart:
      // Parts, bikes and unrecognised ids always count as something to gain, without asking
      // whether the player has them.
      case GarageItemType::Unknown:
      case GarageItemType::Bike:
        return false;
      case GarageItemType::SledDecal: {
        const BikePartDecal* d = BikeUpgrades().GetBikePartDecal(id);
        // An id the catalogue does not know is treated as not owned, which keeps the offer
        // visible. Colours and rider gear below follow the same rule.
        if (!d || !d->isOwned()) return false;
        break;
      }
      case GarageItemType::Color: {
        const ItemColor* c = ItemColors().GetItemColor(id);
        if (!c || !c->isOwned()) return false;
        break;
      }
      case GarageItemType::RiderGear: {
        const RiderGearDecal* g = RiderGears().GetRiderGearDecal(id);
        if (!g || !g->isOwned()) return false;
        break;
      }
      case GarageItemType::ModChest:
        // A chest also means there is something to gain. It is only noted here and turns the
        // result false after the loop.
        hasChest = true;
        break;
      default:
        break;
    }
  }
  return !hasChest;
}

const std::vector<std::string>& StoreCatalogue::abTestKeys() {
  static const std::vector<std::string> kKeys = {"store_welcome_offer_1", "store_welcome_offer_2",
                                                 "store_welcome_offer_3", "store_offer_1",
                                                 "store_offer_2",         "store_offer_3"};
  return kKeys;
}

// An offer without a test key is shown to everyone. With a key, it needs the test to exist and its
// value to equal the offer's, so a missing test hides the offer.
bool StoreCatalogue::PassesAbTest(const StoreOffer& o) {
  if (o.abTestKey.empty()) return true;
  const auto& store = GameABTests::store();
  if (!store.HasKey(o.abTestKey)) return false;
  const auto* property = store.GetProperty(o.abTestKey);
  return property && property->Get() == o.abTestValue;
}

std::vector<StoreCatalogue::OfferPtr> StoreCatalogue::GetAllAbTestOffersNotToShow() {
  std::vector<OfferPtr> out;
  // Keeps catalogue order and shares the catalogue's own offer objects rather than copying them.
  for (const auto& o : GetAllStoreOffers())
    if (!PassesAbTest(*o)) out.push_back(o);
  return out;
}
