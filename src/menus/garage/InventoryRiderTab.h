#pragma once
// The rider page of the garage menu: eight gear category toggles, the primary and secondary colour
// lists, the gear decal list with its sub-brand list and the (never filled) gear set list. A
// category change takes a worn gear set off the saved rider first, every time, so the tab always
// shows the mixed look; the garage camera moves to the category four frames later.
#include <string>

#include "garage/RiderGearManager.h"
#include "menus/garage/InventoryScroller.h"

class GarageMenu;
class InventoryRiderGearColorScroller;
class InventoryRiderGearDecalScroller;
class InventoryRiderGearSetScroller;
class InventoryRiderGearSubBrandScroller;
class MultiToggle;
class ShopCameraManager;
namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class InventoryRiderTab : public InventoryTab {
 public:
  static constexpr int kCameraFrames = 4;
  static constexpr float kParkedSetX = 2000;
  // Where the panels stand when shown (the colour lists from the left edge, the decal lists from
  // the right).
  static constexpr float kColor0X = 240, kColor1X = 480, kDecalX = -40;

  engine::Handle<engine::GameObject> hidable;
  MultiToggle *helmetToggle = nullptr, *gogglesToggle = nullptr, *glovesToggle = nullptr, *jerseyToggle = nullptr,
              *pantsToggle = nullptr, *bootsToggle = nullptr, *setToggle = nullptr, *monosuitToggle = nullptr;
  engine::Handle<engine::GameObject> helmetNewItemIcon, gogglesNewItemIcon, glovesNewItemIcon, jerseyNewItemIcon,
      pantsNewItemIcon, bootsNewItemIcon, monosuitNewItemIcon;
  InventoryRiderGearColorScroller* scrollerColor0 = nullptr;
  InventoryRiderGearColorScroller* scrollerColor1 = nullptr;
  InventoryRiderGearDecalScroller* scrollerDecal = nullptr;
  InventoryRiderGearSubBrandScroller* scrollerSubBrand = nullptr;
  InventoryRiderGearSetScroller* scrollerSet = nullptr;
  engine::RectTransform *colorSelector0 = nullptr, *colorSelector1 = nullptr, *decalSelector = nullptr,
                        *setSelector = nullptr;
  ShopCameraManager* cameraManager = nullptr;
  RiderGearType currentGearType = RiderGearType::Set;
  int framesUntilCameraAnimation = 0;
  bool shouldHighlightPart = false;
  bool ignoreToggle = false;

  // The tab under parent (inactive until its host shows it): toggles "<Type>Toggle" (Helmet,
  // Goggles, Gloves, Jersey, Pants, Boots, Set, Monosuit) and the lists; `garage` reaches the
  // lists that recompute its offer.
  static InventoryRiderTab* Build(engine::Transform& parent, GarageMenu* garage);

  void OnEnter() override;
  void OnLeave() override;
  void OnToggleHelmet(bool on);
  void OnToggleGoggles(bool on);
  void OnToggleGloves(bool on);
  void OnToggleJersey(bool on);
  void OnTogglePants(bool on);
  void OnToggleBoots(bool on);
  void OnToggleSet(bool on);
  void OnToggleMonosuit(bool on);
  void ChangeCategory(RiderGearType type, bool forceChange, bool applySet, bool highlightPart, bool isMonosuit);
  void UpdateAfterPurchase();
  // The menu rider redrawn from the preview rider.
  void OnClickAnyRiderGearButton();
  void SetNewGearIcons();

  // "riderinv category T groups G" for the tab shown, or "riderinv none".
  static std::string StatusLine();

 protected:
  void Update() override;

 private:
  void Create();
  void ShowSavedRider();
  MultiToggle* ToggleFor(RiderGearType type) const;
  engine::Handle<engine::GameObject> NewIconFor(RiderGearType type) const;
  bool created_ = false;
};
