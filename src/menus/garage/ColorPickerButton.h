#pragma once
// A gear tile's colour pickers and their foldout: every catalogue colour, owned first then by
// hue, three swatches a row. A swatch tries the colour on the preview rider; the action button
// equips an owned colour or buys it first; closing without confirming puts the old colour back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "garage/BikePart.h"
#include "garage/RiderGearManager.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class RecyclingList;
class RectTransform;
class Text;
}  // namespace engine
class ItemColor;
class ColorPickerFoldout;
class NormalizedButton;
class UIAutoAdjuster;

class ColorPickerButton : public engine::Component {
 public:
  enum class ColorTarget : int32_t { Primary = 0, Secondary = 1 };
  enum class ItemType : int32_t { Rider = 0, Sled = 1 };
  static constexpr int kFullSetTypes = 6;
  static constexpr float kTintSeconds = 0.3f;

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
  std::string selectedPartId;  // the sled part a sled picker colours

  void InitRiderGear(RiderGearType type);
  // The saved current sled's colour of the part (its override, else the catalogue colour of its
  // base colour); a sled picker only previews.
  void InitSled(const BikePart& part, bool fullSet);
  void OnColorPickerButtonClicked();
  void SetOverrideColorPreview(bool value) { overrideColorPreview = value; }
  void UpdateColor(const ItemColor* colour, bool preview);
  void OnColorPickerClosed();
  void PreviewRiderGearColor(const ItemColor& colour);
  void UpdateRiderGearColor(const ItemColor& colour);
  // Onto the preview's current sled: the picker's part, for a full set every part but the track.
  void PreviewSledColor(const ItemColor& colour);
  void UpdateSledColor(const ItemColor&) {}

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
  enum class Side { Left, Right };
  static constexpr int NumberOfColorsPerRow = 3;
  static constexpr float kRowHeight = 110;
  static constexpr float kShowSlide = 30;
  static constexpr float kShowMoveSeconds = 0.3f, kShowFadeSeconds = 0.35f;
  static constexpr float kHideMoveSeconds = 0.35f, kHideFadeSeconds = 0.3f;
  static constexpr float kButtonHiddenY = -43, kButtonShownY = 43, kButtonSeconds = 0.3f;

  // Which side of its picker it opens on: the gear list stands at the screen's right edge.
  Side side = Side::Left;
  float foldoutOffset = 0.5f;
  float foldoutPickerPositionOffset = 0.75f;
  // The pointer's distance from the picker's centre, in picker widths: at the foldout's near edge.
  float arrowOffset = 1;
  engine::CanvasGroup* canvasGroup = nullptr;
  UIAutoAdjuster* adjuster = nullptr;
  // The pointer towards the picker: the left one for a foldout on the right, and so on.
  UIAutoAdjuster* rightSideArrow = nullptr;
  UIAutoAdjuster* leftSideArrow = nullptr;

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
  // Slides in from beside its picker while fading in; hiding slides and fades it back, then hides
  // it and its holder.
  void ShowFoldout();
  void HideFoldout();
  void InitColorScroller(const ItemColor* start);
  void UpdateEquippedColor(const ItemColor* colour);
  void SortColorList();
  void OnItemSelected(int index);

  // Under parent (hidden), kept inside it: "ColorFoldout" with swatches "Swatch_ID",
  // "ColorActionButton" and "ColorCloseButton".
  static ColorPickerFoldout* Make(engine::RectTransform& parent);

 protected:
  void OnDestroy() override;

 private:
  void BindRow(engine::RectTransform& row, int index);
  // At the anchor's height beside it on `side`, moved back inside the holder.
  void PlaceBeside(engine::RectTransform& anchor);
  // The side's arrow at the picker's height, kept inside the holder; the other one hidden.
  void PlaceArrow(engine::RectTransform& anchor);
  engine::Vector2 TowardsAnchor() const;
  engine::Vector2 restPosition_;
};
