// SHIM (reverted before merge)
#include "progression/economy/CSVRewardManager.h"
#include "progression/economy/Purchases.h"
#include "progression/store/StoreCatalogue.h"
std::optional<Reward> CSVRewardManager::GetReward(std::string_view key) {
  if (key != "medal.0" && key != "medal.1") return std::nullopt;
  Reward r;
  r.hard = key == "medal.0" ? 50 : 150;
  return r;
}
std::optional<std::string> StoreCatalogue::GetIapRewardKeySegmented(const std::string& productId) {
  std::string s = Purchases::ShortProductKey(productId);
  if (s == "medal.0" || s == "medal.1" || s == "ads.forever.2") return s;
  return std::nullopt;
}
