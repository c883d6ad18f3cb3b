#pragma once
// The rider customisation's preview panel: a row per gear decal being tried on (one per slot, a
// one-piece suit standing for jersey and pants), icons in the collapsed foldout, and one button
// that equips everything tried on or buys the unowned part first. Also the not-for-sale
// explanation and the click analytics that rows and tiles share.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Component.h"
#include "garage/RiderGearManager.h"
#include "menus/garage/RiderGearScroller.h"

namespace engine {
class GameObject;
class RawImage;
class RectTransform;
class Text;
}  // namespace engine

// The click event of rows and tiles: screen "customization", extra "Type_id".
void RiderGearClick(const std::string& button, const RiderGearDecal& decal, bool wholeSet);
// "- " lines of the distinct explanations of why the decals cannot be bought.
std::string RiderGearNotPurchasableText(const std::vector<const RiderGearDecal*>& decals);
void ShowRiderGearExplanation(const std::vector<const RiderGearDecal*>& decals);

class RiderGearPreviewItem : public engine::Component {
 public:
  engine::RawImage* itemImage = nullptr;
  engine::Text* itemLabel = nullptr;
  CustomizationMenuItemButton* itemButton = nullptr;
  std::function<void(const RiderGearDecal&)> onUnequip;
  const RiderGearDecal* decal = nullptr;
  std::function<void(const RiderGearDecal&, bool)> onItemStatusUpdated;

  void Init(const RiderGearDecal& d, std::function<void(const RiderGearDecal&, bool)> statusUpdated);
  void RefreshStatus();
  void OnClickItemButton();
  void OnClickUnequip();
};

class CustomizationMenuPreviewSelection : public engine::Component {
 public:
  using ButtonStatus = CustomizationMenuItemButton::ButtonStatus;
  static constexpr float kCloseSeconds = 0.45f + 0.2f;

  engine::RectTransform* foldoutTransform = nullptr;  // the rows, shown while open
  engine::RectTransform* container = nullptr;
  engine::RectTransform* bottomContentContainer = nullptr;
  engine::Text* equipAllButtonText = nullptr;
  engine::Text* countLabel = nullptr;
  RiderGearScroller* gearScroller = nullptr;
  std::map<RiderGearType, const RiderGearDecal*> previewSelectionData;
  std::map<RiderGearType, RiderGearPreviewItem*> previewSelectionObjects;
  std::map<RiderGearType, engine::GameObject*> foldoutSelectionObjects;
  bool isFoldedOut = false;
  bool isInitialized = false;
  ButtonStatus status = ButtonStatus::Equip;

  void AddItemToPreview(const RiderGearItemData* item);
  void RefreshPreviewSelection();
  void OnClickButton();
  void OnClickFoldoutButton();
  void OnUnequipItem(const RiderGearDecal& decal);
  void EquipAll();
  void OnClickBuy();
  void ClearPreview();
  void RemoveItem(const RiderGearDecal& decal);
  void RemoveItemIfEquipped(const RiderGearDecal& decal, bool equipped);
  void UpdateEquipButtonStatus();
  void OpenFoldout();
  void CloseFoldout(std::function<void()> done);
  static RiderGearType SlotKey(const RiderGearDecal& decal);

  // Under parent: "PreviewSelection" with "EquipAllButton" and "FoldoutButton".
  static CustomizationMenuPreviewSelection* Make(engine::RectTransform& parent);

 protected:
  void Update() override;

 private:
  void SetupPreviewSelectionObject(const RiderGearDecal& decal);
  void SetupFoldoutSelectionObject(const RiderGearDecal& decal);
  void Destroy(RiderGearType key);
  void UpdateCount();
  void LayRows();
  float closeLeft_ = -1;
  std::function<void()> afterClose_;
};
