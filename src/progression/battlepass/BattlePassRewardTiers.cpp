/*
 * Builds the season's tier table, works out which tier the player's experience reaches, and grants
 * tier rewards through the wallet. The Add methods grow the table on demand, and a new record gets
 * its two marker items at once. A claim exists as an owned marker item, so queries ask the wallet
 * for it and granting a bundle is what sets it. The claiming methods therefore grant bundles with
 * markers still inside, save, and take the markers out of the copy they hand back.
 */
#include "progression/battlepass/BattlePassRewardTiers.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/Log.h"
#include "progression/ProgressionObjects.h"
#include "progression/ProgressionServices.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace {

using TierInfo = BattlePassRewardTiers::TierInfo;

bool WalletReady() { return PlayerData().walletGeneralItems.isLoaded; }
// Until the wallet section has loaded nothing counts as owned, so a claimed tier looks unclaimed;
// the claiming and unlocking methods check WalletReady themselves before granting.
bool Owns(const std::string& id) { return WalletReady() && PlayerData().wallet().OwnsItem(id); }

void EraseItem(Reward& reward, const std::string& id) {
  auto& items = reward.itemRewards;
  items.erase(std::remove_if(items.begin(), items.end(), [&](const auto& item) { return item.first == id; }),
              items.end());
}

// The grant of one bundle, as every claim logs it.
void Grant(const Reward& reward, const char* source) {
  PlayerData().wallet().EarnReward(&reward, std::string(source));
  engine::Log::Info("<color=green> JUST UNLOCKED " + reward.ToString() + " </color>");
}

}  // namespace

// EnsureTier puts a marker into each new free bundle, which is why one item still counts as no
// free reward. With the marker alone the tier is premium; adding 50 soft currency makes it a free
// one.
bool TierInfo::IsPremiumReward() const {
  return freeReward.itemRewards.size() <= 1 && freeReward.soft == 0 && freeReward.hard == 0;
}

// ---- building

std::vector<BattlePassRewardTiers::TierInfo>& BattlePassRewardTiers::tierInfoList() {
  return Progression().battlePass.tierInfoList;
}
int32_t& BattlePassRewardTiers::maxTier() { return Progression().battlePass.maxTier; }

void BattlePassRewardTiers::ResetTierInfo() { tierInfoList().clear(); }

// Fills any gap up to the tier, because marker names are built from the index and must match the
// position: on an empty table, tier 2 creates records 0, 1 and 2. The 64-bit comparison keeps tier
// + 1 from overflowing.
void BattlePassRewardTiers::EnsureTier(int32_t tier) {
  while (static_cast<int64_t>(tierInfoList().size()) < static_cast<int64_t>(tier) + 1) {
    const int32_t index = static_cast<int32_t>(tierInfoList().size());
    TierInfo info;
    info.freeReward.AddItem(BattlePassPremium::GetFreeRewardName(index), 1);
    info.premiumReward.AddItem(BattlePassPremium::GetPremiumRewardName(index), 1);
    tierInfoList().push_back(std::move(info));
  }
}

void BattlePassRewardTiers::AddTierCost(int32_t xpCost, int32_t hardCurrencyCost, int32_t tier) {
  if (tier < 0) return;
  EnsureTier(tier);
  tierInfoList()[tier].xpCost = xpCost;
  tierInfoList()[tier].hardCurrencyCost = hardCurrencyCost;
}

void BattlePassRewardTiers::AddFreeItemToTier(const std::string& itemName, int32_t amount, int32_t tier) {
  AddRewardToTier(itemName, amount, tier, true);
  // Taking the maximum lets tiers arrive in any order, and a negative tier, which AddRewardToTier
  // ignores, cannot lower the value.
  maxTier() = std::max(maxTier(), tier);
}

void BattlePassRewardTiers::AddPremiumItemToTier(const std::string& itemName, int32_t amount, int32_t tier) {
  AddRewardToTier(itemName, amount, tier, false);
  maxTier() = std::max(maxTier(), tier);
}

void BattlePassRewardTiers::AddRewardToTier(const std::string& itemName, int32_t amount, int32_t tier, bool isFree) {
  if (tier < 0) return;
  EnsureTier(tier);
  // The reference is taken after EnsureTier, since growing the vector can move its records.
  Reward& bundle = isFree ? tierInfoList()[tier].freeReward : tierInfoList()[tier].premiumReward;
  if (itemName == "hard_currency")
    bundle.hard += amount;
  else if (itemName == "soft_currency")
    bundle.soft += amount;
  else if (itemName == "xp_item")
    bundle.xp += amount;
  else
    bundle.AddItem(itemName, amount);
}

// ---- queries

int32_t BattlePassRewardTiers::CurrentTierFor(int64_t totalExperience) {
  int64_t remainder = totalExperience;
  // Costs are taken off in order until the remainder goes negative; the tier before that is the
  // one reached. With costs 0, 100, 200 and 150 experience the remainders are 150, 50 and -150, so
  // the result is tier 1. Exactly 100 leaves 0 at tier 1, which still counts as reached.
  for (size_t i = 0; i < tierInfoList().size(); ++i) {
    remainder -= tierInfoList()[i].xpCost;
    if (remainder < 0) return std::clamp(static_cast<int32_t>(i) - 1, 0, std::max(maxTier(), 0));
  }
  return tierInfoList().empty() ? 0 : static_cast<int32_t>(tierInfoList().size()) - 1;
}

int32_t BattlePassRewardTiers::GetCurrentTier() { return CurrentTierFor(BattlePassExperience::totalExperience()); }

int32_t BattlePassRewardTiers::GetNextTier() { return std::min(GetCurrentTier() + 1, maxTier()); }

TierInfo BattlePassRewardTiers::GetTierInfo(int32_t tier) {
  // ResetTierInfo leaves maxTier as it was, so the clamped index can still lie outside an emptied
  // table; hence the second test.
  const int32_t t = std::clamp(tier, 0, std::max(maxTier(), 0));
  return InTable(t) ? tierInfoList()[t].Copy() : TierInfo();
}

TierInfo BattlePassRewardTiers::GetNextTierInfo() { return GetTierInfo(GetCurrentTier() + 1); }

int64_t BattlePassRewardTiers::GetTotalXpNeededForTier(int32_t tier) {
  int64_t total = 0;
  for (int32_t i = 0; i < tier && InTable(i); ++i) total += tierInfoList()[i].xpCost;
  return total;
}

// With costs 0, 100, 200 and 150 experience, tier 2 has 100 below it and gives 50 of 200, while
// tier 1 is reached and gives 100 of 100.
std::pair<int64_t, int64_t> BattlePassRewardTiers::GetCurrentAndNeededXpForTier(int32_t tier) {
  const int64_t need = InTable(tier) ? tierInfoList()[tier].xpCost : 0;
  if (GetCurrentTier() >= tier) return {need, need};
  const int64_t gathered = BattlePassExperience::totalExperience() - GetTotalXpNeededForTier(tier);
  return {std::clamp<int64_t>(gathered, 0, std::max<int64_t>(need, 0)), need};
}

bool BattlePassRewardTiers::OwnsFreeReward(int32_t tier) { return Owns(BattlePassPremium::GetFreeRewardName(tier)); }

bool BattlePassRewardTiers::OwnsPremiumReward(int32_t tier) {
  return Owns(BattlePassPremium::GetPremiumRewardName(tier));
}

bool BattlePassRewardTiers::IsTierClaimed(int32_t tier) {
  if (!InTable(tier)) return false;
  return tierInfoList()[tier].IsPremiumReward() ? OwnsPremiumReward(tier) : OwnsFreeReward(tier);
}

int32_t BattlePassRewardTiers::GetLastClaimedTier() {
  for (int32_t t = GetCurrentTier(); t >= 0; --t)
    if (IsTierClaimed(t)) return t;
  return -1;
}

bool BattlePassRewardTiers::CanClaimTier(int32_t tier) {
  if (!InTable(tier)) return false;
  if (tierInfoList()[tier].IsPremiumReward() && !BattlePassPremium::hasPremium()) return false;
  return GetCurrentTier() >= tier && !IsTierClaimed(tier);
}

bool BattlePassRewardTiers::CanUnlockTierWithGold(int32_t tier) {
  return InTable(tier) && !CanClaimTier(tier) && !IsTierClaimed(tier);
}

int64_t BattlePassRewardTiers::GetTierUnlockGoldCost(int32_t tier) {
  int64_t cost = 0;
  for (int32_t t = GetCurrentTier() + 1; t <= tier && InTable(t); ++t)
    if (!CanClaimTier(t)) cost += tierInfoList()[t].hardCurrencyCost;
  return cost;
}

namespace {

// Every reached tier not yet claimed, free and premium bundle summed.
template <class F>
void ForEachUnclaimed(F f) {
  // The pass and the current tier are read once, before the walk. The callback returns false to
  // end it early, as HasAnyUnclaimedRewardsThatCanBeClaimed does at its first hit.
  const bool premium = BattlePassPremium::hasPremium();
  const int32_t current = BattlePassRewardTiers::GetCurrentTier();
  const auto& list = BattlePassRewardTiers::tierInfoList();
  for (int32_t t = 0; t <= current && static_cast<size_t>(t) < list.size(); ++t) {
    if (list[t].IsPremiumReward() && !premium) continue;
    if (BattlePassRewardTiers::IsTierClaimed(t)) continue;
    if (!f(list[t])) return;
  }
}

}  // namespace

Reward BattlePassRewardTiers::GetAllRewardsThatCanBeClaimed() {
  Reward sum;
  ForEachUnclaimed([&](const TierInfo& info) {
    sum = sum + info.freeReward + info.premiumReward;
    return true;
  });
  return sum;
}

bool BattlePassRewardTiers::HasAnyUnclaimedRewardsThatCanBeClaimed() {
  bool any = false;
  ForEachUnclaimed([&](const TierInfo&) {
    any = true;
    return false;
  });
  return any;
}

// ---- actions

Reward BattlePassRewardTiers::ClaimTier(int32_t tier) {
  Reward result;
  if (tier < 0 || !WalletReady()) return result;
  bool granted = false;
  // Lower tiers are claimed along the way, so claiming tier 5 also collects an unclaimed tier 3.
  // CanClaimTier filters out those already claimed or blocked by a missing pass.
  for (int32_t t = 0; t <= tier && InTable(t); ++t) {
    if (!CanClaimTier(t)) continue;
    const TierInfo& info = tierInfoList()[t];
    const Reward free = info.freeReward;
    if (!info.IsPremiumReward()) {
      Grant(free, claimSource);
      result = result + free;
      granted = true;
    } else if (BattlePassPremium::hasPremium()) {
      const Reward premium = info.premiumReward - free;
      Grant(premium, claimSource);
      result = result + premium;
      granted = true;
    }
  }
  // One save covers the whole walk, and a call that granted nothing does not save.
  if (granted) PlayerData().wallet().Save();
  return RemoveBattlePassMarkerRewards(std::move(result));
}

std::optional<Reward> BattlePassRewardTiers::UnlockTierWithGold(int32_t tier) {
  // Gives nullopt without a popup, unlike a lack of currency below. The check also keeps the
  // experience loop's indexing in range, as that loop ends at this tier.
  if (!InTable(tier) || !WalletReady()) return std::nullopt;
  Wallet& wallet = PlayerData().wallet();
  const int64_t cost = GetTierUnlockGoldCost(tier);
  if (wallet.hardAmount() < cost) {
    Wallet::ShowCantAffordPopup();
    return std::nullopt;
  }
  // The tiers' whole experience is bought: what was gathered towards the next tier stays on top.
  int64_t experience = 0;
  // With costs 0, 100, 200 and 150 experience, unlocking tier 2 buys 200; the total of 350 then
  // leaves 50 past tier 2.
  for (int32_t t = GetCurrentTier() + 1; t <= tier; ++t) experience += tierInfoList()[t].xpCost;
  if (experience > 0 || cost > 0) {
    wallet.BuyItems(BattlePassExperience::experienceName(), Price::Hard(static_cast<int32_t>(cost)),
                    static_cast<int32_t>(experience), fmt::format("battle_pass_unlock_tier_{}_with_gold", tier));
    wallet.Save();
  }
  // Has to follow the purchase: CanClaimTier compares against the current tier, which comes from
  // the total experience.
  return ClaimTier(tier);
}

Reward BattlePassRewardTiers::ClaimAllRewardsThatCanBeClaimed() {
  Reward all = GetAllRewardsThatCanBeClaimed();
  if (all.isEmpty() || !WalletReady()) return {};
  PlayerData().wallet().EarnReward(&all, std::string(claimAllSource));
  PlayerData().wallet().Save();
  // Markers go out after the grant and the save; taken out earlier, they would not reach the
  // wallet and the tiers would stay claimable.
  RemoveBattlePassMarkerRewards(all);
  if (const auto& show = ProgressionServices::Get().showStorePurchasePopup)
    show(claimAllTitle, all);
  else
    engine::Log::Warning("No purchase-result popup to show the battle pass rewards");
  return all;
}

Reward& BattlePassRewardTiers::RemoveBattlePassMarkerRewards(Reward& reward) {
  if (reward.itemRewards.empty()) return reward;
  for (int32_t t = 0; t <= maxTier(); ++t) {
    EraseItem(reward, BattlePassPremium::GetFreeRewardName(t));
    EraseItem(reward, BattlePassPremium::GetPremiumRewardName(t));
  }
  return reward;
}

Reward BattlePassRewardTiers::RemoveBattlePassMarkerRewards(Reward&& reward) {
  // A named rvalue reference is an lvalue, so this picks the other overload and does not call
  // itself.
  RemoveBattlePassMarkerRewards(reward);
  return std::move(reward);
}
