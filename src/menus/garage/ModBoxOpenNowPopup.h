#pragma once
// Opening a held chest now: for hard currency at the price it had when the popup opened, or, for
// the chest counting down, by a rewarded advert at most once every six hours of server time.
// Too little hard currency opens the store's offers and keeps this popup.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/time/DateTime.h"
#include "garage/mods/ModChestInstance.h"
#include "ui/framework/Popup.h"

namespace engine {
class GameObject;
class RawImage;
class Text;
}  // namespace engine
class UIDeck;

class ModBoxOpenNowPopup : public Popup<ModBoxOpenNowPopup> {
 public:
  enum class PopupResult { COMPLETED = 0, ABORTED = 1 };
  static constexpr const char* kAdPlacement = "reroll_daily_goal";
  static constexpr double kAdCooldownHours = 6;

  engine::Text* adTimerLabel = nullptr;
  engine::Text* payToOpenLabel = nullptr;
  UIDeck* adButtonState = nullptr;  // "enabled", "disabled"
  engine::GameObject* adButton = nullptr;
  engine::RawImage* chestImage = nullptr;

  std::function<void(PopupResult)> onComplete;
  int32_t unlockCost = 0;
  std::shared_ptr<ModChestInstance> chest;

  // The wait until the next advert: "{0}h {1}m", "{0}m", "{0}m {1}s" or "{0}s"; a passed time
  // reads as none left.
  static std::string TimeStringToNextAd(ZarnothUtils::TimeSpan span);

  static ModBoxOpenNowPopup* Show(const std::shared_ptr<ModChestInstance>& modChest,
                                  std::function<void(PopupResult)> callback);
  void Init(const std::shared_ptr<ModChestInstance>& modChest, std::function<void(PopupResult)> callback);
  std::string GetTimeStringToNextAd() const;
  void OnClickWatchAd();
  void OnClickPayToOpen();
  void OnClickCancel();
  void OnClickBack() override { OnClickCancel(); }
  void OnClickBackButton() override { OnClickCancel(); }
  // "enabled", "disabled" or "hidden".
  std::string adState() const;

  // "opennow cost C ad enabled|disabled|hidden" for the open popup, else "opennow none".
  static std::string StatusLine();
  static void RegisterTemplate();

 protected:
  void Update() override;

 private:
  void RefreshAdButton();
  void Finish(PopupResult result);
};
