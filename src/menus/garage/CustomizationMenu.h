#pragma once
// The screen on which the player dresses the rider, over the menu scene's rider: gear tabs, the
// brand filter, the gear list of the chosen tab and the preview panel. Trying on writes only the
// scene's preview copy; leaving throws every preview away.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "garage/RiderGearManager.h"
#include "menus/topbar/TopBarScreens.h"
#include "ui/framework/Menu.h"

namespace engine {
class GameObject;
class Toggle;
}  // namespace engine
class ColorPickerFoldout;
class CustomizationMenuBrandScroller;
class CustomizationMenuPreviewSelection;
class DragRotator;
class RiderGearScroller;

// One gear tab: raises its type when it turns on from off.
class RiderGearToggleButton : public engine::Component {
 public:
  RiderGearType gearType = RiderGearType::Helmet;
  std::function<void(RiderGearType)> onButtonToggled;
  bool isCurrentlyOn = false;
  void OnValueChanged(bool on);
};

class CustomizationMenu : public Menu<CustomizationMenu>, public TopBarInitScreen {
 public:
  static constexpr int kCameraDelayFrames = 4;

  engine::GameObject* colorPickerContainer = nullptr;
  DragRotator* dragRotator = nullptr;
  // The catalogue's decals; none until Init.
  const std::vector<std::shared_ptr<RiderGearDecal>>* riderGearDecals = nullptr;
  RiderGearType chosenGearType = RiderGearType::Helmet;
  std::string chosenBrand = "all_brands";
  int framesUntilCameraAnimation = 0;
  std::vector<RiderGearToggleButton*> tabs;
  RiderGearScroller* gearScroller = nullptr;
  CustomizationMenuBrandScroller* brandScroller = nullptr;
  CustomizationMenuPreviewSelection* previewSelection = nullptr;
  ColorPickerFoldout* colorFoldout = nullptr;
  // Raised with each new list; the template binds the gear list.
  std::function<void(const std::vector<const RiderGearDecal*>&, RiderGearType)> riderGearItemsUpdated;
  std::function<void()> onInit;

  CustomizationMenu() { SetWillCollapseParentsInStack(true); }
  // The menu scene exists.
  bool CanOpen() const override;
  void Init() override;
  void BeforeEnter() override;
  void OnClickClose() override;
  std::string localizedTitle() const override;

  void UpdateGearType(RiderGearType type);
  void UpdateBrand(const std::string& brand);
  void UpdateFilteredItemsRiderGear();
  std::vector<const RiderGearDecal*> GetRiderGearDecalsByType() const;
  void UpdateFilteredItemsSled() {}

  // "rider tab T brand B decals N cells C selected ID|none preview ID,…|none button equip|buy".
  static std::string StatusLine();
  static void RegisterTemplate();

 protected:
  void Update() override;
};

// A second rider menu type: tabs, a close action and a camera flag; nothing opens it.
class RiderCustomizeMenu : public Menu<RiderCustomizeMenu> {
 public:
  std::vector<engine::Toggle*> tabs;
  std::function<void()> closeAction;
  bool transitionCameraOnEnter = false;
  void OnEnter() override {}
  void OnLeave() override {}
  void OnTabSelected(int) {}
};
