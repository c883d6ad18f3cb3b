#pragma once
// The garage of one sled: the player looks at a tier on the menu background's carousel, upgrades
// its parts, buys the tier when it is not owned, and makes it the equipped sled (outside races).
// Other screens open it with an entry point that says which tier and which part to show first.
// The bottom deck shows the part buttons ("SledPartButtons") or the purchase ("PurchaseSled");
// the upgrade deck the stats ("StatsOverview") or one part's upgrade panel ("UpgradePart").
#include <cstdint>
#include <functional>
#include <string>

#include "garage/BikePartTypes.h"
#include "ui/framework/Menu.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine
class UIDeck;
class SwipeSnapping;
class GarageSledPartButtons;
class GarageBikeStats;
class GarageBikePartUpgradePanel;
class GaragePurchaseSledWidget;
class GarageModsPanel;
class GarageSledCustomizationPanel;
class GarageSwitchButtons;
class BikeGarageShopWidget;
class BikeGarageEquipWidget;
class BikeGaragePlateNumbers;

class BikeMenu : public Menu<BikeMenu> {
 public:
  // What the lower right half of the screen shows.
  enum class GarageStatus : int32_t { Uninitialized = 0, UpgradeAll = 1, UpgradePart = 2, Customize = 3, Mods = 4 };

  struct EntryPoint {
    int32_t bikeTierToShow = -1;  // -1 keeps the tier the background shows
    bool showBikePart = false;
    BikePartType showBikePartType = BikePartType::Ecu;
    bool showMods = false;
    void ResetToDefault() { *this = EntryPoint{}; }
  };

  static constexpr float secondsToUpdate = 3.0f;
  static constexpr float kSpinnerDelaySeconds = 0.5f;
  // The customisation panel slides back at this many canvas units a second.
  static constexpr float kPanelSlideSpeed = 2500.0f;
  static constexpr const char* kSledPartButtonsState = "SledPartButtons";
  static constexpr const char* kPurchaseSledState = "PurchaseSled";
  static constexpr const char* kStatsOverviewState = "StatsOverview";
  static constexpr const char* kUpgradePartState = "UpgradePart";
  static constexpr const char* kModsState = "Mods";
  static constexpr const char* kPublishModeName = "EditorPublishMode";

  // The template's children.
  UIDeck* upgradeDeck = nullptr;
  UIDeck* bottomDeck = nullptr;
  GarageSledPartButtons* sledPartButtons = nullptr;
  GarageBikeStats* stats = nullptr;
  GarageBikePartUpgradePanel* upgradePanel = nullptr;
  GaragePurchaseSledWidget* purchaseWidget = nullptr;
  GarageModsPanel* modsPanel = nullptr;
  engine::GameObject* leftArrow = nullptr;
  engine::GameObject* rightArrow = nullptr;
  engine::GameObject* loadingSpinner = nullptr;
  SwipeSnapping* swipe = nullptr;
  engine::RectTransform* customizationPanelTransform = nullptr;
  // The customisation panel, the buy bar, the equipped label and the plate editor.
  GarageSledCustomizationPanel* customizationPanel = nullptr;
  BikeGarageShopWidget* shopWidget = nullptr;
  BikeGarageEquipWidget* equipWidget = nullptr;
  BikeGaragePlateNumbers* plateNumbers = nullptr;
  GarageSwitchButtons* switchButtons = nullptr;

  std::function<void()> onClose;

  // Called by other screens.
  void SetEntryPoint(int32_t tier, bool showPart, BikePartType type);
  void SetEntryPointMods();
  void ScrollToSledTier(int32_t tier);
  void OnClickUpgrade();
  GarageStatus GetStatus() const { return menuStatus_; }
  static bool SledTierExists(int32_t tier) { return tier >= 1 && tier <= 10; }
  const EntryPoint& entryPoint() const { return entryPoint_; }
  bool waitingForSledsToLoad() const { return waitingForSledsToLoad_; }
  int32_t lastValidSelectedTier() const { return lastValidSelectedTier_; }

  // Bound to the template's controls.
  void OnToggleSeeFullSet();
  void OnSelectedMods();
  void OnToggleBikePart(BikePartType type);
  void OnClickCustomization();
  // The customise / upgrade tabs: customise true puts the customise group on, the upgrade off.
  void SetSwitchButton(bool customize);
  void OnClickScrollLeft();
  void OnClickScrollRight();
  void OnClickProPassButton();
  void OnUpgradeChanged();
  void ResetNonOwnedItems();
  void OnDragging(float amount);
  void OnSnapping(bool isClick);
  void OnDidPurchaseSled(int32_t tier);

  void OnSelectSled(int32_t sledTier, bool forceFullSet);
  // Takes the arrived parts out of the deliveries (saved only when some left).
  void UpdateDeliveryParts();

  // "garage tier T owned yes|no status S part TYPE|fullset|mods".
  std::string StatusLine() const;
  static const char* StatusName(GarageStatus status);

  std::string localizedTitle() const override;
  bool willCollapseParentsInStack() const override { return true; }
  void BeforeEnter() override;
  void OnEnter() override;
  void OnClose() override;
  // As the bar's back button does, the bar's tabs are released: the garage tab stays pressable.
  void OnClickClose() override;

  static void RegisterTemplate();

 protected:
  void Update() override;

 private:
  void Init();
  void SetStatus(GarageStatus status);
  void RefreshCustomizationPanel(int32_t sledTier, bool forceFullSet);
  void RefreshStatsAndMarks();
  void ShowArrows(int32_t tier);
  void StepLoadingWait();
  void FinishLoading();
  void SubscribeSwipe(bool on);

  EntryPoint entryPoint_;
  GarageStatus menuStatus_ = GarageStatus::Uninitialized;
  float secondsLeftToUpdate_ = secondsToUpdate;
  int32_t lastValidSelectedTier_ = -1;
  bool ownsSelectedSled_ = false;
  bool waitingForSledsToLoad_ = false;
  bool showBikePartAfterLoad_ = false;
  BikePartType bikePartToShowAfterLoad_ = BikePartType::Ecu;
  bool showModsAfterLoad_ = false;
  bool isInitialized_ = false;
  bool swipeSubscribed_ = false;
  // The loading wait's step: 0 none, 1 the first frame, 2 the sleds loading, 3 over.
  int loadingStep_ = 0;
  float spinnerDelay_ = kSpinnerDelaySeconds;
};
