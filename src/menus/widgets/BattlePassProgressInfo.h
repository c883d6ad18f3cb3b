#pragma once
// The battle pass progress after a race: the player's tier, the experience towards the next tier
// as a counter and a two-slider bar that starts where the race began (the caller animates the
// gain), and the reward card of the tier being worked towards (during the grace period, of the
// current tier, hidden for good once that is claimed).
#include <cstdint>

#include "core/Component.h"

namespace engine {
class GameObject;
class Slider;
class Text;
class Transform;
}  // namespace engine
class ExperienceProgressBar;
class RewardsWidget;

class BattlePassProgressInfo : public engine::Component {
 public:
  RewardsWidget* rewardWidget = nullptr;
  engine::GameObject* freeBackground = nullptr;
  engine::GameObject* premiumBackground = nullptr;
  engine::GameObject* rewardCard = nullptr;
  engine::Text* XPCounterText = nullptr;
  engine::Text* tierText = nullptr;
  ExperienceProgressBar* progressBar = nullptr;
  bool shouldForceUpdateReward = false;
  bool shouldUpdateReward = true;
  bool hasRemovedRewardCard = false;
  int32_t rewardTier = -1;

  // `gained`: the experience the race just gave.
  void UpdateProgress(int64_t gained);
  // Whether the reward card shows a premium piece.
  bool showsPremium() const;

  // The widget under parent (the code template).
  static BattlePassProgressInfo* Build(engine::Transform& parent);
};
