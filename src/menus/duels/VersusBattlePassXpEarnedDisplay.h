#pragma once
// The battle pass block of the duel's end-of-race screen: the experience the duel earned (the
// multiplier's share in green), the way to the next tier or the tier just unlocked, and the
// days left in the season. A tier crossed with rewards to claim leaves a reminder three hours on.
#include <cstdint>
#include <string>

#include "core/Component.h"
#include "core/tween/Tween.h"
#include "foundation/time/DateTime.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine
class BattlePassProgressInfo;

class VersusBattlePassXpEarnedDisplay : public engine::Component {
 public:
  static constexpr const char* endsInDaysTerm = "Menus/BattlePassMenu/EndsInDaysTimer";
  static constexpr float popInSeconds = 0.6f;
  static constexpr double reminderHours = 3;
  static constexpr const char* unclaimedRewardsTerm = "Notifications/BattlePass/SeasonUnclaimedRewards";
  static constexpr const char* unclaimedRewardsIntent = "battlePassUnclaimedReward";

  engine::Text* battlepassXpGainedText = nullptr;
  engine::GameObject* toNextTierLocalised = nullptr;
  engine::GameObject* newTierUnlockedText = nullptr;
  engine::GameObject* maxedText = nullptr;
  engine::Text* battlePassTimerText = nullptr;
  engine::GameObject* notificationIcon = nullptr;
  BattlePassProgressInfo* bpInfo = nullptr;
  int32_t bpXpGained = 0;

  // "+<sprite name=battlepass_xp>100", or with a multiplier other than 1 the base (halves to
  // even) and "<color=green>+REST</color>".
  static std::string EarnedText(int32_t amount, float multiplier);
  // Whole days of a time left, in single precision, halves to even.
  static int32_t DaysLeft(const ZarnothUtils::TimeSpan& left);

  void Show(int32_t battlePassXpGained, bool animateXP);
  void TextAnimation();
  // With a reward to claim, none pending under the battle pass's id and the server time known.
  void RemindOfUnclaimedRewards();

  static VersusBattlePassXpEarnedDisplay* Build(engine::Transform& parent);

 private:
  bool isMaxed() const;
  engine::Tween pop_;
};
