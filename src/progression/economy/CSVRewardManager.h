#pragma once
// SHIM (reverted before merge)
#include <optional>
#include <string_view>
#include "userdata/Reward.h"
class CSVRewardManager {
 public:
  static std::optional<Reward> GetReward(std::string_view rewardKey);
};
