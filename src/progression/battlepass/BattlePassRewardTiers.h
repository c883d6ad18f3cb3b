#pragma once
// The loaded season's tier table and the player's claims against it. Tier n's record is
// tierInfoList[n]; every record's free bundle holds its free claim marker and its premium bundle
// its premium marker, so granting a bundle records the claim. All player state is in the wallet.
//
// Tiers asked for outside the table: lookups answer an empty record, nothing outside the table
// is claimable, claiming or unlocking it grants nothing (the table is empty while no season is
// loaded).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "userdata/Reward.h"

class BattlePassRewardTiers {
 public:
  struct TierInfo {
    // Experience from the previous tier to this one, and hard currency to unlock it.
    int32_t xpCost = 0;
    int32_t hardCurrencyCost = 0;
    Reward freeReward;
    Reward premiumReward;

    TierInfo Copy() const { return *this; }
    // At most one item in the free bundle (its marker) and no soft or hard currency.
    bool IsPremiumReward() const;
  };

  // The loaded season's (BattlePassCSVLoader::Season).
  static std::vector<TierInfo>& tierInfoList();
  // The highest tier that received a free or premium item; costs alone do not raise it.
  static int32_t& maxTier();
  static int32_t MaxTierIndex() { return maxTier(); }

  // ---- building
  // Empties the list; maxTier stays (as a reload leaves it).
  static void ResetTierInfo();
  static void AddTierCost(int32_t xpCost, int32_t hardCurrencyCost, int32_t tier);
  static void AddFreeItemToTier(const std::string& itemName, int32_t amount, int32_t tier);
  static void AddPremiumItemToTier(const std::string& itemName, int32_t amount, int32_t tier);
  // "hard_currency", "soft_currency" and "xp_item" add to those counters; any other name is an
  // item id.
  static void AddRewardToTier(const std::string& itemName, int32_t amount, int32_t tier, bool isFree);

  // ---- queries
  // The tier the total experience reaches: 0 up to maxTier, or the last record when the walk
  // passes every tier (0 for an empty table).
  static int32_t GetCurrentTier();
  static int32_t CurrentTierFor(int64_t totalExperience);
  // One above the current tier, at most maxTier.
  static int32_t GetNextTier();
  // The record of the tier clamped to 0..maxTier; an empty record when the table has none.
  static TierInfo GetTierInfo(int32_t tier);
  static TierInfo GetNextTierInfo();
  static std::vector<TierInfo> GetTierInfoList() { return tierInfoList(); }
  // Summed xpCost of the tiers below `tier`.
  static int64_t GetTotalXpNeededForTier(int32_t tier);
  // (gathered towards the tier, its need); a tier already reached: (xpCost, xpCost).
  static std::pair<int64_t, int64_t> GetCurrentAndNeededXpForTier(int32_t tier);
  // The highest tier from the current one down whose own marker is owned; -1 for none.
  static int32_t GetLastClaimedTier();
  static bool CanClaimTier(int32_t tier);
  static bool CanUnlockTierWithGold(int32_t tier);
  // Hard currency of the tiers above the current one up to `tier` that cannot be claimed now.
  static int64_t GetTierUnlockGoldCost(int32_t tier);
  static bool OwnsFreeReward(int32_t tier);
  static bool OwnsPremiumReward(int32_t tier);
  // The marker of the tier's own kind (premium for a premium tier) is owned.
  static bool IsTierClaimed(int32_t tier);
  // Free plus premium bundle of every reached tier not yet claimed (premium tiers only with
  // the premium pass), markers included.
  static Reward GetAllRewardsThatCanBeClaimed();
  static bool HasAnyUnclaimedRewardsThatCanBeClaimed();

  // ---- actions
  // Grants every claimable tier from 0 up to `tier`; the bundle given, markers removed.
  static Reward ClaimTier(int32_t tier);
  // Buys the experience of the tiers above the current one up to `tier` for their hard
  // currency, then claims up to it; none (and the wallet's alert) when the player cannot pay.
  static std::optional<Reward> UnlockTierWithGold(int32_t tier);
  // Grants everything claimable and opens the purchase-result popup with it; the bundle given
  // (empty: nothing was claimable, no popup).
  static Reward ClaimAllRewardsThatCanBeClaimed();
  // Drops every tier's claim markers from the bundle's items.
  static Reward& RemoveBattlePassMarkerRewards(Reward& reward);
  static Reward RemoveBattlePassMarkerRewards(Reward&& reward);

  static constexpr const char* claimSource = "battle_pass_unlock_tier";
  static constexpr const char* claimAllSource = "battle_pass_unlock_unclaimed_tiers";
  static constexpr const char* claimAllTitle = "Battle Pass Premium unlocked";

 private:
  static bool InTable(int32_t tier) { return tier >= 0 && static_cast<size_t>(tier) < tierInfoList().size(); }
  static void EnsureTier(int32_t tier);
};
