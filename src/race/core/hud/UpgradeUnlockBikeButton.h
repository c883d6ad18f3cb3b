#pragma once
// The race's offer to go to the garage for the sled tier a race asks for: unlock that tier when
// the player owns no sled that high ("BikeTierButton", opening the sled list on it in garage-less
// mode), else upgrade the equipped sled while its parts are not all legendary ("BikeUpgradeButton",
// opening its garage), else nothing. Both buttons stay disabled until the host activates them.
#include <cstdint>

#include "core/Component.h"
#include "foundation/localization/LocalizationManager.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
class NormalizedButton;

class UpgradeUnlockBikeButton : public engine::Component {
 public:
  enum class State : int32_t { Null = 0, Unlock = 1, Upgrade = 2 };
  static constexpr const char* kUnlockTerm = "HUD/UpgradeUnlockBikeButton/Unlock";
  static constexpr const char* kUpgradeTerm = "HUD/UpgradeUnlockBikeButton/Upgrade";

  State state = State::Null;
  int32_t tier = -1;  // the tier to unlock
  engine::GameObject* bikeTierObject = nullptr;
  engine::GameObject* bikeUpgradeObject = nullptr;
  engine::Text* sledTierText = nullptr;
  LocalizationParamsManager sledTierParams;
  NormalizedButton* bikeTierButton = nullptr;
  NormalizedButton* bikeUpgradeButton = nullptr;

  // Nothing offered: both groups hidden, both buttons disabled.
  void Reset();
  // What to offer for a race asking for the tier; forceNoDisplay offers nothing.
  void Init(int32_t askedTier, bool forceNoDisplay);
  // Both buttons become pressable (the host's screen is ready).
  void Activate();
  void OnClickUnlock();
  void OnClickUpgrade();

  // The button's tree under parent, stretched over it.
  static UpgradeUnlockBikeButton* Build(engine::RectTransform& parent);

 protected:
  void Awake() override { Reset(); }
};
