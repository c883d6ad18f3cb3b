#pragma once
// The watch-an-advert button of the store, the store popups and the garage. The holder sets on
// the widget what one advert is worth: a currency (hard, nitro or rewinds), a free mod chest, or
// nothing of its own (the holder acts in onAdWatched). Pressing makes sure the main asset group
// is present, plays a rewarded advert, grants the reward, starts its cool-down and reports the
// offer. The enabled state, countdown and labels are refreshed once a second from the save
// sections and the advert pool, so every instance agrees.
#include <functional>
#include <string>

#include "core/Component.h"
#include "userdata/Reward.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
class LocalizationParamsManager;

class WatchAdRewards : public engine::Component {
 public:
  enum class RewardTypes : int32_t { Currency = 0, TimeReduction = 1, BonusRewards = 2, ModChest = 3 };
  enum class CurrencyTypes : int32_t { Gold = 0, Nitro = 1, Rewind = 2 };
  static constexpr const char* kFreeChestId = "free_chest";
  static constexpr const char* kFreeChestNotificationId = "mod-box-free-ready";
  static constexpr const char* kFreeChestNotificationIntent = "modBoxes";

  engine::Text* amountRewardText = nullptr;
  engine::Text* amountLabel = nullptr;
  engine::Text* timerLabel = nullptr;
  engine::Button* button = nullptr;
  RewardTypes rewardType = RewardTypes::Currency;
  CurrencyTypes currencyType = CurrencyTypes::Gold;
  std::function<void()> onAdWatched;
  std::function<void()> onAdFailed;
  bool forceDisableAdButton = false;
  bool shouldUseWatchToGetLabel = false;
  engine::GameObject* newAdIndicator = nullptr;
  LocalizationParamsManager* newAdTimeParam = nullptr;
  // The watch-to-get label's object.
  engine::GameObject* watchToGetParams = nullptr;
  engine::Text* newAdTimeText = nullptr;
  float updateTime = 1.0f;
  float updateTimer = 0;
  bool didCountImpression = false;
  std::string offerScreen;

  void WatchVideo(const std::string& placement, bool consumeAd);
  void OnClickWatchVideo();
  // Called every frame by the holder with the visible band of its scroll view (world units).
  void CheckOfferImpression(const std::string& screen, float worldPosMinY, float worldPosMaxY);
  void CountOfferImpression(const std::string& screen);
  void UpdateButton();
  void Reset();
  Reward CreateReward() const;

  bool enabled() const;
  // The countdown or the call to action ("" without that label).
  std::string timeText() const;

  // NAME with the button "Button" over its label (the countdown), the amount label beside it.
  static WatchAdRewards* Make(engine::RectTransform& parent, const std::string& name, RewardTypes rewardType,
                              CurrencyTypes currencyType = CurrencyTypes::Gold);

 protected:
  void Start() override;
  void Update() override;

 private:
  void UpdateRewards();
  void SetEnabled(bool on);
  void LogConversion();
};
