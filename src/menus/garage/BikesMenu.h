#pragma once
// The sled list: over the menu background's carousel the player swipes through the ten tiers,
// sees whether each is owned, buys the tier above the best owned one, equips an owned tier by
// swiping to it, and taps an owned sled to enter its garage. In garage-less mode (opened to pick
// or buy a sled only) the owned-sled group is hidden and a tap opens nothing. The wallet's own
// alert answers a purchase it cannot pay for.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/localization/LocalizationManager.h"
#include "garage/BikePartTypes.h"
#include "ui/framework/Menu.h"
#include "userdata/Reward.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class CurrencyButton;
class GarageBikePartButtons;
class NormalizedButton;
class SwipeSnapping;
class ToggleButton;

class BikesMenu : public Menu<BikesMenu> {
 public:
  static constexpr const char* kTweakTerm = "Menu/BikesMenu/TweakBike";
  static constexpr const char* kTracksProgressTerm = "Menu/BikesMenu/RequiresPreviousTier";
  static constexpr float kRefreshPeriod = 1;

  bool noGarageMode = false;
  float deltaSwiping = 0;
  float refreshCooldown = 0;
  int32_t oldViewedBikeTier = 0;
  bool blockUpdateEquipButton = false;

  // The template's parts.
  engine::GameObject* buyButtonsRoot = nullptr;
  engine::GameObject* buyButtonsFrame = nullptr;
  CurrencyButton* softCurrencyButton = nullptr;
  CurrencyButton* hardCurrencyButton = nullptr;
  NormalizedButton* bikeSoftCurrencyButton = nullptr;
  NormalizedButton* bikeHardCurrencyButton = nullptr;
  engine::GameObject* lockedBike = nullptr;
  engine::GameObject* unlockedBike = nullptr;
  engine::Text* tweakBikeText = nullptr;
  engine::Text* tracksProgressText = nullptr;
  LocalizationParamsManager tweakBikeParams;
  LocalizationParamsManager tracksProgressParams;
  engine::GameObject* trackCheckWidget = nullptr;
  engine::GameObject* softCurrencyCheckWidget = nullptr;
  engine::GameObject* hardCurrencyCheckWidget = nullptr;
  engine::GameObject* currencyCheckWidget = nullptr;
  ToggleButton* toggleButton = nullptr;
  engine::GameObject* garageNotification = nullptr;
  engine::GameObject* loadingSpinner = nullptr;
  // The part category row: a part opens the viewed owned tier's garage on it.
  GarageBikePartButtons* partButtons = nullptr;
  SwipeSnapping* swipe = nullptr;

  bool willCollapseParentsInStack() const override { return true; }
  const std::vector<std::string>& allowChildrenOfTypes() const override { return allowedChildren_; }
  std::string localizedTitle() const override;

  void ViewBike(int32_t tier, bool garageLess);
  void SelectBikeCustomize();
  void SelectBikeUpgrade();
  void SelectBikeUpgradePart(BikePartType type);
  void OnClickEquipBike();
  void OnClickBuyBikeSoftCurrency();
  void OnClickBuyBikeHardCurrency();
  void OnClickClose() override;
  void BlockUpdateEquipbutton(bool block) { blockUpdateEquipButton = block; }
  void HandleOnboarding() {}
  void UpdateEquipBuyButton();
  void BuyBike(const Price& price);

  void OnDragging(float amount);
  void OnSnapping(bool isClick);

  // Refits every saved sled's parts that belong to another tier with the same type and rarity of
  // the sled's own tier; returns the tiers changed (saved and reported once when any).
  static std::vector<int32_t> RepairFaultyData();

  // "sledlist tier T owned|locked equipped E soft S hard H discount none|-N% buy shown|hidden
  // garageless yes|no", or "sledlist none" while no list is open.
  static std::string StatusLine();
  static void RegisterTemplate();

 protected:
  void Awake() override;
  void BeforeEnter() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;

 private:
  int32_t viewedTier() const;
  void OpenGarage(bool showPart, BikePartType type);
  void StepLoadingWait();
  void Subscribe();

  std::vector<std::string> allowedChildren_{"BikeMenu"};
  int loadingStep_ = -1;  // the loading wait's step; -1: not running
  int dragListener_ = 0, snapListener_ = 0;
  bool subscribed_ = false;
};
