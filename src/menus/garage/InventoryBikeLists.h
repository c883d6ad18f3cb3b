#pragma once
// The sled inventory tab's lists over InventoryScroller: the part list of one type at the viewed
// tier, the primary and secondary colour lists (the part's default colour first, or its owned
// twin in its place), the decal brands and the decals of a brand (tiers 1 to 12, icons of the part
// wearing each decal). Every choice is previewed on the menu background's sled and committed to
// the saved sled when it and the viewed tier are owned.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "garage/BikePart.h"
#include "garage/ItemColorManager.h"
#include "menus/garage/InventoryScroller.h"

class InventoryBikeTab;
class InventoryDecalScroller;
namespace engine {
class Text;
}

// The shared redraw of the preview sled: a counter that returns to 0 when the redraw is done,
// or at once (releasing unused assets) when it passes 3.
void RedrawInventorySled(int& counter);

class InventoryBikePartScroller : public InventoryScroller {
 public:
  InventoryBikeTab* tab = nullptr;
  int renderIconWidth = 0, renderIconHeight = 0;
  std::vector<BikePart*> bikeParts;
  BikePartDecal* currentDecal = nullptr;
  BikePart* currentPart = nullptr;

  static InventoryBikePartScroller* Build(engine::Transform& parent);
  void ShowBikePartType(BikePartType type, int32_t tier);
  BikePart* selectedPart() const;
  BikePart* GetPart(int i) const;

  int numItems() const override { return static_cast<int>(bikeParts.size()); }
  void OnClickItem(int index) override { (void)index; }
  Tessolt::Promise<engine::TextureRef> RenderIcon(engine::Component& host, int index) override;
};

class InventoryBikePartColorScroller : public InventoryScroller {
 public:
  enum class Target { primary = 0, secondary = 1 };
  InventoryBikePartScroller* bikePartScroller = nullptr;
  std::vector<const ItemColor*> bikePartColors;
  BikePart* selectedPart = nullptr;
  ItemColor defaultColor;
  const BikePartDecal* decal = nullptr;
  bool shouldApplyFullSet = false;
  int updateBikeGraphicCounter = 0;
  bool isDefaultColorRemoved = false;
  int currentDefaultColorIndex = -1;
  Target target = Target::primary;

  static InventoryBikePartColorScroller* Build(engine::Transform& parent, const std::string& name, Target target);
  void ShowBikePart(BikePart* part, const BikePartDecal* decal, bool applyFullSet);
  void UpdateDefaultColor(const BikePartDecal* decal);
  const ItemColor* GetBikePartColor(int i) const;

  int numItems() const override { return static_cast<int>(bikePartColors.size()); }
  void OnClickItem(int index) override;
  Tessolt::Promise<engine::TextureRef> RenderIcon(engine::Component& host, int index) override {
    (void)index;
    return NoIcon(host);
  }

 private:
  engine::Color DefaultColorFor(const BikePartDecal* decal) const;
  void ApplyColor(int index, const BikePart& part);
};

class InventoryBrandScroller : public InventoryScroller {
 public:
  InventoryDecalScroller* decalScroller = nullptr;
  bool shouldApplyFullSet = false;
  std::vector<std::string> brands;
  std::set<std::string> ownedBrands, newBrands;
  int selectedIndex = 0;

  static InventoryBrandScroller* Build(engine::Transform& parent);
  void ShowBikePart(BikePart* part, bool applyFullSet);
  std::string selectedBrand() const;
  const std::string& GetBrand(int i) const { return brands.at(static_cast<size_t>(i)); }
  bool OwnsBrand(const std::string& brand) const { return ownedBrands.count(brand) != 0; }
  bool IsNewBrandItem(const std::string& brand) const;
  void NewBrandSeen(const std::string& brand) { newBrands.erase(brand); }
  void ClearNewBrands() { newBrands.clear(); }

  int numItems() const override { return static_cast<int>(brands.size()); }
  void OnClickItem(int index) override;
  Tessolt::Promise<engine::TextureRef> RenderIcon(engine::Component& host, int index) override {
    (void)index;
    return NoIcon(host);
  }
};

class InventoryDecalScroller : public InventoryScroller {
 public:
  static constexpr int32_t kTierLimit = 13;  // decals of tiers below it are listed
  static constexpr int32_t kIconWidth = 263, kIconHeight = 200;
  InventoryBikePartScroller* bikePartScroller = nullptr;
  InventoryBikePartColorScroller* colorScroller0 = nullptr;
  InventoryBikePartColorScroller* colorScroller1 = nullptr;
  BikePart* selectedBikePart = nullptr;
  bool shouldApplyFullSet = false;
  std::vector<BikePartDecal*> decals;
  int selectedIndex = -1;
  // The decal widgets' shared redraw counter (kept on their list: no state outside records).
  int updateBikeGraphicCounter = 0;
  // How an icon is asked for; the part icon renderer's unless a test puts its own.
  std::function<Tessolt::Promise<engine::TextureRef>(engine::Component& host, const BikePart& part,
                                                     const BikePartDecal& decal)>
      iconSource;

  static InventoryDecalScroller* Build(engine::Transform& parent);
  void ShowBikePart(BikePart* part, const std::string* brand, bool applyFullSet);
  BikePartDecal* selectedDecal() const { return GetDecal(selectedIndex); }
  BikePartDecal* GetDecal(int i) const;

  int numItems() const override { return static_cast<int>(decals.size()); }
  void OnClickItem(int index) override;
  Tessolt::Promise<engine::TextureRef> RenderIcon(engine::Component& host, int index) override;
};

// ---- the lists' item widgets

class InventoryBikePartButton : public InventoryItem {
 public:
  engine::Text* label = nullptr;

 protected:
  void OnRefreshCellView() override;
};

class InventoryBikePartColorButton : public InventoryItem {
 public:
  engine::Handle<engine::GameObject> lockIcon, newItemIcon, shadeLayer;
  engine::Image* swatch = nullptr;

 protected:
  void OnRefreshCellView() override;
};

class InventoryBrandButton : public InventoryItem {
 public:
  engine::Text* label = nullptr;
  engine::Handle<engine::GameObject> lockIcon, newItemIcon, shadeLayer;
  void OnClickItem() override;

 protected:
  void OnRefreshCellView() override;
};

class InventoryDecalButton : public InventoryItem {
 public:
  engine::Text* label = nullptr;
  engine::Handle<engine::GameObject> lockIcon, newItemIcon, shadeLayer;
  bool applyFullSet = false;
  void OnClickItem() override;

 protected:
  void OnRefreshCellView() override;

 private:
  void ApplyDecal(const BikePartDecal& decal, const BikePart& part);
};
