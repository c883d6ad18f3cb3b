#pragma once
// A tier's bundles split into displayable pieces: one item or one currency each, with the side,
// whether that side's claim marker is owned and the progress towards the tier.
#include <cstdint>
#include <vector>

#include "progression/battlepass/BattlePassRewardTiers.h"
#include "userdata/Reward.h"

class BattlePassRewardInfo {
 public:
  struct RewardInfo {
    Reward reward;
    bool isFree = false;
    int32_t tier = 0;
    bool isOwned = false;
    // 0 to 1: progress towards the tier.
    float canAffordSliderValue = 0;
  };

  // The list the pieces are measured against; callers set a fresh copy before splitting.
  static std::vector<BattlePassRewardTiers::TierInfo>& tierInfoList();
  static void SetTierInfoList(std::vector<BattlePassRewardTiers::TierInfo> list) { tierInfoList() = std::move(list); }

  // The free pieces of the tier's free bundle, then the premium pieces of its premium bundle
  // minus its free bundle.
  static std::vector<RewardInfo> SplitRewards(const BattlePassRewardTiers::TierInfo& info, int32_t tier);
  // Removes the tier's claim markers from `reward` (it is changed), then one piece per item in
  // order, and one each for soft currency, hard currency and experience above 0.
  static std::vector<RewardInfo> SplitReward(Reward& reward, int32_t tier, bool isFree);
  // 1 when reached; else the share of the tier's cost gathered (1 for a cost of 0), 0 beyond
  // the next tier.
  static float ProgressTowards(int32_t tier);
};
