/*
 * Turns a tier's free and premium bundles into single-reward pieces for display. Each bundle is
 * stripped of its claim markers, then cut into items and currencies that share the same side,
 * tier, ownership and progress. Progress is measured against the display list, so that list must
 * be set before splitting.
 */
#include "progression/battlepass/BattlePassRewardInfo.h"

#include <algorithm>

#include "progression/ProgressionObjects.h"
#include "progression/battlepass/BattlePassInfo.h"

std::vector<BattlePassRewardInfo::RewardInfo> BattlePassRewardInfo::SplitRewards(
    const BattlePassRewardTiers::TierInfo& info, int32_t tier) {
  // Both bundles are local copies, because SplitReward erases markers from the one it is given and
  // the caller's tier must stay intact.
  Reward free = info.freeReward;
  Reward premium = info.premiumReward - info.freeReward;
  auto pieces = SplitReward(free, tier, true);
  auto premiumPieces = SplitReward(premium, tier, false);
  pieces.insert(pieces.end(), premiumPieces.begin(), premiumPieces.end());
  return pieces;
}

std::vector<BattlePassRewardTiers::TierInfo>& BattlePassRewardInfo::tierInfoList() {
  return Progression().battlePass.displayTierInfoList;
}

float BattlePassRewardInfo::ProgressTowards(int32_t tier) {
  const int32_t current = BattlePassRewardTiers::GetCurrentTier();
  if (current >= tier) return 1.0f;
  if (tier > current + 1) return 0.0f;
  // Sums the costs of the tiers before this one. With costs 0, 100, 200 and 150 experience, tier 2
  // has 100 below it and costs 200, so the share is 50 / 200 = 0.25.
  int64_t below = 0;
  for (int32_t i = 0; i < tier && static_cast<size_t>(i) < tierInfoList().size(); ++i)
    below += tierInfoList()[i].xpCost;
  const int64_t cost = static_cast<size_t>(tier) < tierInfoList().size() ? tierInfoList()[tier].xpCost : 0;
  if (cost == 0) return 1.0f;
  const double share = static_cast<double>(BattlePassExperience::totalExperience() - below) / static_cast<double>(cost);
  return static_cast<float>(std::clamp(share, 0.0, 1.0));
}

std::vector<BattlePassRewardInfo::RewardInfo> BattlePassRewardInfo::SplitReward(Reward& reward, int32_t tier,
                                                                                bool isFree) {
  // Markers only record a claim and are not rewards to show. Both sides' markers are removed
  // whichever side is being split.
  const std::string freeMarker = BattlePassPremium::GetFreeRewardName(tier);
  const std::string premiumMarker = BattlePassPremium::GetPremiumRewardName(tier);
  auto& items = reward.itemRewards;
  items.erase(std::remove_if(items.begin(), items.end(),
                             [&](const auto& item) { return item.first == freeMarker || item.first == premiumMarker; }),
              items.end());
  RewardInfo base;
  base.isFree = isFree;
  base.tier = tier;
  base.isOwned = isFree ? BattlePassRewardTiers::OwnsFreeReward(tier) : BattlePassRewardTiers::OwnsPremiumReward(tier);
  base.canAffordSliderValue = ProgressTowards(tier);
  std::vector<RewardInfo> pieces;
  for (const auto& [id, count] : items) {
    RewardInfo piece = base;
    piece.reward.AddItem(id, count);
    pieces.push_back(std::move(piece));
  }
  // Takes a pointer to member so one body serves the three currencies; zero or negative amounts,
  // which the subtraction can leave, produce no piece.
  auto currency = [&](int32_t amount, int32_t Reward::*field) {
    if (amount <= 0) return;
    RewardInfo piece = base;
    piece.reward.*field = amount;
    pieces.push_back(std::move(piece));
  };
  currency(reward.soft, &Reward::soft);
  currency(reward.hard, &Reward::hard);
  currency(reward.xp, &Reward::xp);
  return pieces;
}
