#pragma once
// A gear tile's colour pickers and their foldout: every catalogue colour, owned first then by
// hue, three swatches a row. A swatch tries the colour on the preview rider; the action button
// equips an owned colour or buys it first; closing without confirming puts the old colour back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "garage/RiderGearManager.h"

namespace engine {
class GameObject;
class Image;
class RecyclingList;
class RectTransform;
class Text;
}  // namespace engine
class ItemColor;
class ColorPickerFoldout;
class NormalizedButton;

class ColorPickerButton : public engine::Component {
 public:
  enum class ColorTarget : int32_t { Primary = 0, Secondary = 1 };
  enum class ItemType : int32_t { Rider = 0, Sled = 1 };
  static constexpr int kFullSetTypes = 6;

  ColorTarget colorTarget = ColorTarget::Primary;
  engine::Image* backgroundImage = nullptr;
  engine::Image* borderImage = nullptr;
  engine::Color selectedColor{0.9294118f, 0.4392157f, 0.2f, 1};
  engine::Color deselectedColor{0.3019608f, 0.2941177f, 0.2941177f, 1};
  ColorPickerFoldout* colorPickerFoldout = nullptr;
  std::function<void()> onColorPreview;
  std::function<void()> onColorRefreshed;
  ItemType itemType = ItemType::Rider;
  const ItemColor* startColor = nullptr;
  const ItemColor* previewColor = nullptr;
  bool isColorPreview = true;
  bool overrideColorPreview = false;
  RiderGearType selectedGear = RiderGearType::Helmet;
  bool isFullSet = false;

  void InitRiderGear(RiderGearType type);
  void OnColorPickerButtonClicked();
  void SetOverrideColorPreview(bool value) { overrideColorPreview = value; }
  void UpdateColor(const ItemColor* colour, bool preview);
  void OnColorPickerClosed();
  void PreviewRiderGearColor(const ItemColor& colour);
  void UpdateRiderGearColor(const ItemColor& colour);

  static ColorPickerButton* Make(engine::RectTransform& parent, const char* name, ColorTarget target);

 private:
  void ShowColor(const ItemColor* colour);
};

class ColorPickerFoldout : public engine::Component {
 public:
  struct ColorData {
    const ItemColor* color = nullptr;
    bool isEquipped = false;
    bool selected = false;
  };
  static constexpr int NumberOfColorsPerRow = 3;
  static constexpr float kRowHeight = 110;

  bool isPreviewOnly = false;
  engine::RecyclingList* listView = nullptr;
  engine::GameObject* buttonContainer = nullptr;
  NormalizedButton* actionButton = nullptr;
  engine::Text* actionButtonText = nullptr;
  std::function<void(const ItemColor*, bool)> colorUpdatedFunc;
  std::function<void()> colorPickerCloseFunc;
  const ItemColor* currentSelectedColor = nullptr;
  bool initialized = false;
  bool isShowingActionButton = false;
  std::vector<ColorData> colors;
  const ItemColor* equippedColor = nullptr;
  int selectedDataIndex = -1;

  void UpdateFoldout(engine::RectTransform& anchor, const ItemColor* start,
                     std::function<void(const ItemColor*, bool)> updated, std::function<void()> closed);
  void OnActionButtonClicked();
  void OnClose();
  void OnColorUpdated(const ItemColor* colour);
  void ShowActionButton();
  void ReloadFoldoutStatus();
  void HideFoldout();
  void InitColorScroller(const ItemColor* start);
  void UpdateEquippedColor(const ItemColor* colour);
  void SortColorList();
  void OnItemSelected(int index);

  // Under parent (hidden): "ColorFoldout" with swatches "Swatch_ID", "ColorActionButton" and
  // "ColorCloseButton".
  static ColorPickerFoldout* Make(engine::RectTransform& parent);

 private:
  void BindRow(engine::RectTransform& row, int index);
};
