#pragma once
// The sled page of an inventory screen: a column of part category toggles, an Upgrade sub-tab
// with the stat bars and a Customize sub-tab with the selected part's colour, brand and decal
// lists. Its host calls OnEnter before showing it and OnLeave as it goes. The category sound plays
// from the fourth category change of the tab's life; decal icons wait until the garage camera
// has settled on the category.
#include <cstdint>
#include <string>
#include <vector>

#include "garage/BikePart.h"
#include "menus/garage/InventoryScroller.h"
#include "userdata/sections/Equipment.h"

class GarageBikePartCategoryToggleButton;
class GarageBikeStatsProgressBar;
class InventoryBikePartScroller;
class InventoryBikePartColorScroller;
class InventoryBrandScroller;
class InventoryDecalScroller;
class GarageMenu;
class MultiToggle;
namespace engine {
class RectTransform;
class Text;
class Transform;
}  // namespace engine

class InventoryBikeTab : public InventoryTab {
 public:
  enum class SubTab { Upgrade = 0, Customize = 1 };
  // Local x of the four selector panels when parked (primary, secondary, brand, decal).
  static constexpr float kParkedX[4] = {2000, 2300, 2600, 3000};
  static constexpr int kSilentCategoryChanges = 3;
  static constexpr int kCameraFrames = 4;

  GarageMenu* garage = nullptr;
  engine::Handle<engine::GameObject> upgradeSubTab, customizeSubTab;
  engine::RectTransform* categoriesTransform = nullptr;
  engine::Text* upgeradeBikePartTypeLabel = nullptr;
  engine::Text* customizeBikePartTypeLabel = nullptr;
  GarageBikeStatsProgressBar *totalPowerProgressBar = nullptr, *speedProgressBar = nullptr,
                             *accelerationProgressBar = nullptr, *handlingProgressBar = nullptr,
                             *tractionProgressBar = nullptr, *weightProgressBar = nullptr;
  GarageBikePartCategoryToggleButton *hoodToggle = nullptr, *barToggle = nullptr, *seatToggle = nullptr,
                                     *trackToggle = nullptr, *skisToggle = nullptr, *ecuToggle = nullptr,
                                     *plateToggle = nullptr, *setToggle = nullptr;
  engine::Handle<engine::GameObject> leftPanelUpgrade, leftPanelCustomize, hidable;
  InventoryBikePartScroller* scrollerBikePart = nullptr;
  InventoryBikePartColorScroller* scrollerColor0 = nullptr;
  InventoryBikePartColorScroller* scrollerColor1 = nullptr;
  InventoryBrandScroller* scrollerBrand = nullptr;
  InventoryDecalScroller* scrollerDecal = nullptr;
  engine::RectTransform *colorSelector0 = nullptr, *colorSelector1 = nullptr, *brandSelector = nullptr,
                        *decalSelector = nullptr;
  engine::Handle<engine::GameObject> upgradeNotificationIcon, customizationNotificationIcon;
  engine::RectTransform* categoriesRectTransformUpgrade = nullptr;
  engine::RectTransform* categoriesRectTransformCustomize = nullptr;
  bool markAffordableParts = false;
  BikePartType currentPartType = BikePartType::Hood;
  bool hasNewBikeParts = false, hasNewBikeDecals = false, hasNoNewDecals = true;
  int hasSkippedPlayChangeCategorySoundOnEnter = 0;
  int framesUntilCameraAnimation = 0;
  std::vector<BikePartDecal*> newBikeDecals;
  SubTab viewedSubTab = SubTab::Upgrade;
  ZarnNet::Glimra::UserData::Equipment::Bike bestPossibleBike;
  bool ignoreToggle = false;

  // The tab under parent (inactive until its host shows it): toggles "<Type>Toggle" and
  // "SetToggle", buttons "UpgradeSubTab" and "CustomizeSubTab", the stat bars and five lists.
  static InventoryBikeTab* Build(engine::Transform& parent);

  void OnEnter() override;
  void BeforeLeave() override {}
  void OnLeave() override;
  void ChangePageBikeUpgrade();
  void ChangePageBikeCustomize();
  void OnToggleBar(bool on);
  void OnToggleEngine(bool on);
  void OnToggleEcu(bool on);
  void OnToggleSuspension(bool on);
  void OnToggleExhaust(bool on);
  void OnTogglePlastic(bool on);
  void OnToggleSet(bool on);
  void SelectBikePart(BikePartType type);
  void HideDeliveryNotification(BikePartType type);
  void RefreshBikePartScroller();
  void UpdateAfterPurchase();
  void ChangeCategory(BikePartType type, bool playGlowEffect, bool forceChange, bool applyFullSet);
  int32_t viewedBikeTier() const;
  void UpdateBikeStats();
  void SetNewGearIcons();

  // "inventory category TYPE subtab S items N selected I" for the tab shown, or "inventory none":
  // the part list on the Upgrade sub-tab, the decal list on Customize.
  static std::string StatusLine();
  int categoryChanges() const { return hasSkippedPlayChangeCategorySoundOnEnter; }

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void DisplaySubTab();
  void MoveCategories(engine::RectTransform* anchor);
  void UpdateToggleGraphics();
  GarageBikePartCategoryToggleButton* ToggleFor(BikePartType type) const;
  std::vector<GarageBikePartCategoryToggleButton*> PartToggles() const;
  void SetIconLoading(bool on);
  bool created_ = false;
};
