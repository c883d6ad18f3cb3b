/*
 * Holds what all achievement kinds share: completion, reset, reward payment and progress texts. A
 * kind calls SetCompleted to mark a goal quietly, or Complete to run the callback as well.
 */
#include "progression/achievements/Achievement.h"

#include <cmath>

#include "progression/achievements/AchievementManager.h"
#include "progression/economy/CSVRewardManager.h"
#include "userdata/Analytics.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace achievements {

// A reward id the tables do not know gives a default-made reward instead of failing.
Reward Achievement::reward() const { return CSVRewardManager::GetReward(rewardId).value_or(Reward{}); }

void Achievement::SetLocalizationParams(std::map<std::string, std::string>& params) const {
  params["0"] = std::to_string(triggerAmount());
}

void Achievement::SetCompleted() {
  // This guard keeps the analytics event to one per completion, however often a kind finds its
  // goal met.
  if (isCompleted_) return;
  isCompleted_ = true;
  isLocked = false;
  Analytics::EventAchievement("completed", achievementName, rewardId);
}

void Achievement::Complete() {
  SetCompleted();
  if (onAchievementCompleted) onAchievementCompleted(*this);
}

// The claim and lock flags are left as they are; a kind clears its own state in OnReset.
void Achievement::Reset() {
  currentProgress_ = 0;
  isCompleted_ = false;
  OnReset();
}

void Achievement::Pay(bool twice) {
  if (!hasClaimedReward) {
    const Reward paid = twice ? reward() * 2.0f : reward();
    Wallet& wallet = PlayerData().wallet();
    // Marked before the payment lands, so a second press pays nothing.
    hasClaimedReward = true;
    wallet.EarnReward(&paid, rewardId, true, "");
    wallet.Save();
    wallet.Synchronize();
  }
  AchievementManager::SetAchievementClaimed(achievementName);
}

void Achievement::ClaimReward() { Pay(false); }
void Achievement::ClaimDoubleReward() { Pay(true); }

std::string Achievement::CountText(int32_t target, float progress) {
  // Halves go to the even number in the default rounding mode: 5 at 0.5 is 2.5 and shows "2/5".
  const double shown = std::nearbyint(static_cast<double>(target) * static_cast<double>(progress));
  return std::to_string(static_cast<long long>(shown)) + "/" + std::to_string(target);
}

std::string Achievement::DurationText(float duration, float progress) {
  // Both numbers are cut down: 90.5 at 0.5 is 45.25 and shows "45/90".
  const auto done = static_cast<long long>(std::floor(duration * progress));
  return std::to_string(done) + "/" + std::to_string(static_cast<long long>(std::floor(duration)));
}

Achievement::Section& Achievement::section() { return PlayerData().achievements.data; }

}  // namespace achievements
