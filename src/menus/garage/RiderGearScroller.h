#pragma once
// The rider customisation's gear list: a recycling list in which each brand starts with a header
// cell and continues in rows of two tiles; a tile tries its decal on, opens its action button and
// colour pickers and hands it to the preview panel. Also the brand filter list and the action
// button the tiles and the preview rows share.
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/tween/Tween.h"
#include "engine/render/Texture.h"
#include "garage/RiderGearManager.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RawImage;
class RecyclingList;
class RectTransform;
class Text;
}  // namespace engine
class ColorPickerButton;
class ColorPickerFoldout;
class CustomizationMenuPreviewSelection;
class NormalizedButton;

// The action under a tile or a preview row.
class CustomizationMenuItemButton : public engine::Component {
 public:
  enum class ButtonStatus : int32_t { None = 0, Equip = 1, Equipped = 2, Buy = 3, Info = 4, EquipAlt = 5 };
  NormalizedButton* button = nullptr;
  engine::Text* buttonText = nullptr;
  engine::CanvasGroup* buttonCanvasGroup = nullptr;
  int32_t openYPosition = -115;
  int32_t closedYPosition = -68;
  bool isShowing = false;

  ButtonStatus Status() const { return status_; }
  void SetStatus(ButtonStatus s);
  void UpdateButtonVisuals();
  void ShowButton(bool show);
  static const char* Name(ButtonStatus s);

 private:
  ButtonStatus status_ = ButtonStatus::None;
};

// What tiles, rows and brand cells show, with the selection that survives recycling.
class SelectedItemBase {
 public:
  std::function<void(bool)> selectedChanged;
  bool Selected() const { return selected_; }
  void SetSelected(bool value) {
    if (value == selected_) return;
    selected_ = value;
    if (selectedChanged) selectedChanged(value);
  }

 private:
  bool selected_ = false;
};

struct RiderGearItemData : SelectedItemBase {
  const RiderGearDecal* decal = nullptr;
  bool isWatchingSets = false;
};
struct RiderGearHeaderData {
  std::string brandName;
  std::string brandIcon;  // logo sprite, empty when the brand has none
};
struct RiderGearRowData {};
using RiderGearSlot = std::variant<std::monostate, RiderGearHeaderData, std::shared_ptr<RiderGearItemData>>;
using RiderGearCell = std::variant<RiderGearHeaderData, RiderGearRowData>;

class RiderGearScroller;

// A tile: icon, name, lock and worn marks, the action button and the colour pickers.
class RiderGearItem : public engine::Component {
 public:
  engine::RawImage* itemImage = nullptr;
  engine::Image* borderImage = nullptr;
  engine::CanvasGroup* glowCanvasGroup = nullptr;
  engine::GameObject* lockIcon = nullptr;
  engine::GameObject* equippedIcon = nullptr;
  engine::RectTransform* colorContainer = nullptr;
  engine::Text* itemNameText = nullptr;
  CustomizationMenuItemButton* itemButton = nullptr;
  ColorPickerButton* primaryColorPicker = nullptr;
  ColorPickerButton* secondaryColorPicker = nullptr;
  engine::Color selectedColor{0.9294118f, 0.4392157f, 0.2f, 1};
  engine::Color lockedColor{0.3019608f, 0.2941177f, 0.2941177f, 1};
  engine::Color ownedColor{0.65f, 0.65f, 0.65f, 1};
  engine::Color lockedRenderColor{0.75f, 0.75f, 0.75f, 1};
  engine::Color equippedColor{0.302f, 0.678f, 0.102f, 1};
  RiderGearScroller* scroller = nullptr;
  int32_t DataIndex = -1;
  std::shared_ptr<RiderGearItemData> itemData;
  engine::Color currentColor;

  void SetData(const std::shared_ptr<RiderGearItemData>& item, int32_t index);
  void InitItem();
  static constexpr float kColorSlideSeconds = 0.3f;
  static constexpr float kBorderSeconds = 0.3f;
  static constexpr float kIconFadeSeconds = 0.7f;
  // Picked, the picture grows a little and shrinks back when another is picked.
  static constexpr float kPickedScale = 1.08f;
  static constexpr float kPickSeconds = 0.2f;

  void SetStatus();
  void SelectedChanged(bool selected);
  void OnClickItem();
  void OnClickItemButton();
  void OnClickBuy();
  void OnClickMoreInfo();
  bool Owned() const;
  // The icon rendered for the bound item after binding: it fades in rather than pop.
  void OnIconArrived(engine::TextureRef texture);

  static RiderGearItem* Make(engine::RectTransform& parent, RiderGearScroller& scroller);

 private:
  void SetStatus(bool tweenBorder);
  // At once, at -42 open or 42 closed.
  void PlaceColors(bool open);
  // Over kColorSlideSeconds to -45 open or 45 closed.
  void SlideColors(bool open);
  // The border takes currentColor, over kBorderSeconds when tweened or while a tween runs.
  void ShowBorder(bool tween);
  void PlaySelectAnimation();
  void PlayUnselectAnimation();
  uint64_t iconAsk_ = 0;
  engine::Tween borderTween_;
  engine::Color borderTarget_;
};

class RiderGearScroller : public engine::Component {
 public:
  static constexpr int32_t numberOfItemsPerRow = 2;
  static constexpr float kHeaderHeight = 80;
  static constexpr float kRowHeight = 330;
  static constexpr float kFirstScroll = 0.08f;

  engine::RecyclingList* listView = nullptr;
  engine::GameObject* noItemsTextObject = nullptr;
  CustomizationMenuPreviewSelection* selectionPreview = nullptr;
  ColorPickerFoldout* colorFoldout = nullptr;  // the one foldout every tile's pickers open
  std::vector<RiderGearSlot> itemList;
  std::vector<RiderGearCell> headerAndRowList;
  bool initialized = false;
  bool firstInitScrollAnimation = false;
  RiderGearType gearType = RiderGearType::Helmet;

  void UpdateList(const std::vector<const RiderGearDecal*>& decals, RiderGearType type);
  void ScrollToTop();
  int GetNumberOfCells() const { return static_cast<int>((itemList.size() + 1) / 2); }
  float GetCellViewSize(int cell) const;
  // A tile, or none after a tile's action button.
  void OnItemSelected(RiderGearItem* tile);
  void RefreshActiveCellViews();
  const RiderGearSlot* GetItemFromRow(size_t slot) const { return slot < itemList.size() ? &itemList[slot] : nullptr; }
  // The selected item, none when no tile is selected.
  const RiderGearItemData* SelectedItem() const;
  int decalCount() const { return decalCount_; }

  // A list stretched over parent: "GearList".
  static RiderGearScroller* Make(engine::RectTransform& parent);

 private:
  void CheckInitialization();
  void BindCell(engine::RectTransform& cell, int index);
  int decalCount_ = 0;
};

// The brand filters: "all_brands" first, then every gear brand; a tap filters the gear list.
class CustomizationMenuBrandScroller : public engine::Component {
 public:
  struct BrandData : SelectedItemBase {
    std::string brand;
  };
  static constexpr float kCellHeight = 90;
  // Waiting off the screen's left edge, it slides in while fading in.
  static constexpr float kHiddenX = -606;
  static constexpr float kShowSeconds = 0.5f, kHideSeconds = 0.35f;
  engine::RectTransform* scrollerRectTransform = nullptr;
  engine::RecyclingList* listView = nullptr;
  engine::CanvasGroup* scrollerCanvasGroup = nullptr;
  std::vector<std::shared_ptr<BrandData>> brands;
  std::function<void(const std::string&)> updateBrandFilter;

  void InitBrandScroller();
  void AnimateBrandScroller(bool show);
  void OnClickBrand(int index);

  static CustomizationMenuBrandScroller* Make(engine::RectTransform& parent);

 private:
  void BindCell(engine::RectTransform& cell, int index);
  engine::Vector2 shownPosition_;
};
