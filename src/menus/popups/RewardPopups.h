#pragma once
// Two small claim popups of the front end: the daily reward of hard currency and nitro that the
// store section has found due (its opener grants it when the player claims; the currencies fly
// into the top bar), and the hard-currency reward of a comeback of the player's inactivity
// counter, granted once per comeback number. Neither closes with the back key.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/framework/Popup.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class DailyRewardPopup : public Popup<DailyRewardPopup> {
 public:
  // Set while one is filled and neither claimed nor dropped: the store section's check opens no
  // second one while it is set (also when the popup went some other way). In MenuObjects.h.
  static bool& isOpen();

  // The opener's grant; runs when the player claims.
  std::function<void()> onClosed;
  engine::Text* amountLabel = nullptr;
  engine::GameObject* goldRoot = nullptr;
  engine::GameObject* nitroRoot = nullptr;
  std::string userId;
  int32_t goldAmount = 0;
  int32_t nitroAmount = 0;

  DailyRewardPopup* Init(const std::string& amount, const std::string& forUserId, int32_t gold, int32_t nitro);
  // Another user is signed in (or none), or the player's data or the store section is not loaded.
  bool didSwitchUser() const;
  // The currencies fly to the top bar, the opener grants, the popup closes.
  void OnClaim();
  void OnClickBackButton() override {}
  void OnClickBack() override {}

  static void RegisterTemplate();

 protected:
  void Awake() override;
  // Drops the popup, granting nothing, once the user changed.
  void Update() override;
};

class InactivityRewardPopup : public Popup<InactivityRewardPopup> {
 public:
  static constexpr int32_t RewardAmount1 = 100;
  static constexpr int32_t RewardAmount2 = 300;
  static constexpr int32_t RewardAmount3 = 500;
  static constexpr const char* kSource = "inactivity reward HC";

  static bool& isOpen();
  engine::Text* amountLabel = nullptr;
  int32_t rewardAmount = 0;
  int32_t rewardNumber = 0;

  void SetAmount(const std::string& amount, int32_t reward, int32_t forRewardNumber);
  void OnClaim();
  // After a fresh download of the profile: when its counter is still below the comeback number,
  // the counter takes it and the hard currency is earned, saved and synchronised.
  void ClaimInactivityReward();
  // Nothing opens the popup in this configuration.
  static void CheckToOpenRewardPopup() {}
  void OnClickBackButton() override;
  void OnClickBack() override { OnClickBackButton(); }

  static void RegisterTemplate();

 protected:
  // Closes once the comeback is already counted.
  void Update() override;
};
