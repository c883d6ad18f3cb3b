#pragma once
// The main menu's advert series: up to four adverts a period, each paying the next slot of the
// highest unlocked zone's row of soft and hard currency ("ads_main_rewarded_reward_list"). The
// series' state is the ads section's; the period restarts it ("ads_main_menu_rewarded_refresh_time").
#include <cstdint>
#include <string>
#include <vector>

#include "core/Component.h"
#include "foundation/remote/GameABTests.h"
#include "ui/framework/Popup.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
class NormalizedButton;

// One slot of the series: its amounts, selected (next to watch) or completed (watched).
class MainMenuRewardedContainer : public engine::Component {
 public:
  engine::GameObject* selectedBackground = nullptr;
  engine::GameObject* checkmark = nullptr;
  engine::Button* cardButton = nullptr;
  engine::GameObject* silverImage = nullptr;
  engine::GameObject* goldImage = nullptr;
  engine::GameObject* silverGoldImage = nullptr;
  engine::Text* rewardText = nullptr;
  engine::Text* rewardText2 = nullptr;
  bool isSelected = false;
  bool isCompleted = false;
  int32_t silverReward = 0;
  int32_t goldReward = 0;

  void Init(int32_t silver, int32_t gold, bool selected, bool completed);
  void SetRewardText();
  void UpdateAnimation(bool selected);
};

class MainMenuRewardedAdPopup : public Popup<MainMenuRewardedAdPopup> {
 public:
  static constexpr const char* kPlacement = "main_menu_reward";
  static constexpr const char* kScreen = "main_menu_rewarded_ad_popup";
  static constexpr int32_t kMaxSlots = 4;

  std::vector<MainMenuRewardedContainer*> rewardContainers;
  engine::Text* countdownText = nullptr;
  NormalizedButton* watchAdButton = nullptr;
  int32_t videoSlotToWatch = 0;
  int32_t silverToGive = 0;
  int32_t goldToGive = 0;
  // The zone's row of the remote table (the slots shown).
  GameABTests::RewardRowList zoneRewards;
  int32_t highestUnlockedZone = 0;
  std::string key;
  float updateTimer = 0;
  // The period restarted while open (the reset animation's cue).
  int32_t resetAnimations = 0;
  bool adPlaying = false;

  // Opens the popup; the main menu calls Init right after.
  static MainMenuRewardedAdPopup* Open();
  void Init();
  void OnClickYes();
  void AdWatched();
  void UpdateRewards();
  void OnClose();
  void OnClickBackButton() override { OnClose(); }

  // The slots as many as the zone's row has, up to four.
  int32_t slotCount() const;
  // "mainmenuads ZONE slots S/G ... selected I|none button enabled|disabled", or "mainmenuads none".
  static std::string StatusLine();
  static void RegisterTemplate();

 protected:
  void Update() override;

 private:
  void RefreshCountdown();
  void RefreshWatchButton();
};
