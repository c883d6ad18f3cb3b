#pragma once
// The sled customisation panel's three lists on the toolkit's recycling list: brands of a part
// type, the decals of one brand (or full sets), and the colours. Each press writes the choice to
// the menu background's preview copy, owned choices to the saved sled as well; an unowned one
// marks the background to re-dress the sled when the preview is dropped.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Component.h"
#include "engine/render/Texture.h"
#include "engine/ui/EventSystem.h"
#include "foundation/promise/Promise.h"
#include "garage/BikePart.h"
#include "garage/BikePartTypes.h"
#include "garage/ItemColorManager.h"
#include "userdata/sections/Equipment.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RawImage;
class RecyclingList;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

using SledEquipment = ZarnNet::Glimra::UserData::Equipment;

// The menu background's preview copy (made when missing; null without a background) and the
// saved record the lists write to.
SledEquipment* GaragePreviewEquipment();
SledEquipment& GarageSavedEquipment();
void GarageSaveEquipment();

// ---- brands

class BikeBrandScroller;

class BikeBrandButton : public engine::Component {
 public:
  engine::Text* debugText = nullptr;
  engine::Image* brandImage = nullptr;
  engine::GameObject* lockIcon = nullptr;
  engine::GameObject* newItemIcon = nullptr;
  engine::GameObject* selectedNodeBackground = nullptr;
  engine::GameObject* selectedNodeForeground = nullptr;
  engine::UIEvent<std::string> onToggleBrand;
  BikeBrandScroller* scroller = nullptr;
  std::string brandName;
  int32_t index = -1;

  void Init(const std::string& logo, const std::string& brand, int32_t position);
  void SetStatus();
  void OnClickBrand();
};

class BikeBrandScroller : public engine::Component {
 public:
  engine::RecyclingList* listView = nullptr;
  std::vector<std::string> brands;
  std::set<std::string> ownedBrands, newBrands;
  int32_t selectedIndex = -1;
  BikePartType partType = BikePartType::Hood;
  // Raised with the brand pressed (the panel's OnSelectBrand).
  std::function<void(const std::string&)> onSelectBrand;

  void Init(BikePartType type, const std::string& startingBrand, bool fullSet);
  void InitFullSet(const std::string& brand) { Init(BikePartType::Hood, brand, true); }
  void UpdateOwnedAndNewBrands();
  bool OwnsBrand(const std::string& brand) const { return ownedBrands.count(brand) != 0; }
  bool IsNewBrandItem(const std::string& brand) const;
  bool IsSelected(int32_t index) const { return index == selectedIndex; }
  std::string GetBrand(int32_t index) const;
  void OnBrandSelected(const std::string& brand);
  void Refresh();
  void Reload();

  static BikeBrandScroller* Make(engine::RectTransform& parent);
};

// ---- decals

class BikeDecalScroller;

class BikeDecalButton : public engine::Component {
 public:
  engine::Text* label = nullptr;
  engine::RawImage* icon = nullptr;
  engine::GameObject* selectedNode = nullptr;
  engine::GameObject* lockIcon = nullptr;
  engine::GameObject* newItemIcon = nullptr;
  engine::GameObject* equippedNode = nullptr;
  engine::GameObject* priceNode = nullptr;
  engine::GameObject* lockedNode = nullptr;
  engine::Text* priceLabel = nullptr;
  engine::UIEvent<const BikePartDecal*> onSelectDecal;
  BikeDecalScroller* scroller = nullptr;
  int32_t xResolution = 240, yResolution = 184;
  const BikePartDecal* decal = nullptr;
  int32_t index = -1;
  int32_t bikeTier = 0;
  const BikePart* part = nullptr;

  void Init(const BikePartDecal* decal, int32_t position, int32_t tier, const BikePart* part);
  void SetStatus();
  void SetIcon();
  void OnClickDecal();
  void UpdateBikeDecals(const BikePart& part, const BikePartDecal& decal);

  // The marks the status table sets, for tests and the harness.
  struct Marks {
    bool selected = false, lock = false, locked = false, price = false, equipped = false, isNew = false;
    std::string priceText;
  };
  Marks marks;
};

class BikeDecalRow : public engine::Component {
 public:
  std::vector<BikeDecalButton*> decalButtons;
  void Init(BikeDecalScroller& scroller, int32_t firstPosition);
};

class BikeDecalScroller : public engine::Component {
 public:
  engine::RecyclingList* listView = nullptr;
  std::vector<const BikePartDecal*> decals;
  int32_t bikeTier = 0;
  const BikePart* part = nullptr;
  bool isFullSet = false;
  std::map<std::string, engine::TextureRef> decalsIcons;
  int32_t numberOfDecalsPerRow = 3;
  // Raised after a press (the panel's shop bar reprices).
  std::function<void(const BikePartDecal*)> onSelectDecal;

  // Decals of the part's type and brand below tier 11: new, then owned, then the rest.
  void Init(const BikePart* part, int32_t tier, bool fullSet, const std::string& brand);
  const BikePartDecal* GetDecalFromRow(int32_t position) const;
  Tessolt::Promise<engine::TextureRef> RenderIcon(const engine::Handle<engine::Component>& host, int32_t position,
                                                  int32_t width, int32_t height);
  int32_t GetIconsCachingNumber() const { return static_cast<int32_t>(decalsIcons.size()); }
  void ResetIcons() { decalsIcons.clear(); }
  bool IsFullSet() const { return isFullSet; }
  void OnDecalSelected(const BikePartDecal* decal);
  void Refresh();
  // The button showing the decal, or null when its row is not shown.
  BikeDecalButton* ButtonFor(const std::string& decalId) const;

  static BikeDecalScroller* Make(engine::RectTransform& parent);
};

// ---- colours

class BikeColorScroller;

class BikeColorButton : public engine::Component {
 public:
  BikeColorScroller* scroller = nullptr;
  engine::Image* imageColor = nullptr;
  engine::GameObject* lockIcon = nullptr;
  engine::GameObject* newItemIcon = nullptr;
  engine::GameObject* selectedImage = nullptr;
  engine::GameObject* priceNode = nullptr;
  engine::GameObject* lockedNode = nullptr;
  engine::Text* priceLabel = nullptr;
  engine::UIEvent<const ItemColor*> onSelectColor;
  const ItemColor* color = nullptr;
  int32_t index = -1;
  int32_t bikeTier = 0;
  const BikePart* part = nullptr;
  bool hasBeenInitialized = false;

  void Init(const ItemColor* color, int32_t position, const BikePart* part, int32_t tier);
  void SetStatus();
  void OnClickColor();
  void UpdateBikePartColors(const BikePart& part, int32_t position, int32_t target);
  bool selected() const { return selected_; }

 private:
  bool selected_ = false;
};

class BikeColorRow : public engine::Component {
 public:
  std::vector<BikeColorButton*> colorButtons;
  void Init(BikeColorScroller& scroller, int32_t firstPosition);
};

class BikeColorScroller : public engine::Component {
 public:
  enum class Target : int32_t { primary = 0, secondary = 1 };
  static constexpr int32_t NumberOfColorsPerRow = 4;

  engine::RecyclingList* listView = nullptr;
  Target target = Target::primary;
  std::vector<const ItemColor*> colors;
  int32_t bikeTier = 0;
  bool isFullSet = false;
  ItemColor defaultColor;
  const BikePartDecal* decal = nullptr;
  bool isDefaultColorRemoved = false;
  const BikePart* selectedPart = nullptr;
  int32_t currentDefaultColorIndex = -1;
  SledEquipment::Bike bike;
  std::function<void(const ItemColor*)> onSelectColor;

  BikeColorScroller();
  void Init(const BikePart* part, const BikePartDecal* decal, const SledEquipment::Bike& bike, int32_t tier,
            bool fullSet);
  void UpdateDefaultColor(const BikePartDecal* decal);
  void SwitchTarget(const std::string& name);
  const ItemColor* GetColorFromRow(int32_t position) const;
  bool IsDefaultIndex(int32_t position) const {
    return !isDefaultColorRemoved && currentDefaultColorIndex >= 0 && position == currentDefaultColorIndex;
  }
  bool IsFullSet() const { return isFullSet; }
  void OnSelectColor(const ItemColor* color);
  void Refresh();
  BikeColorButton* ButtonFor(const std::string& colorId) const;

  static BikeColorScroller* Make(engine::RectTransform& parent);
};
