#pragma once
// The rider inventory tab's lists over InventoryScroller: the primary and secondary gear colour
// lists (owned first, then hue), the gear decal list (one row per brand group) with its sub-brand
// list, and the gear set list. Choices are tried on the menu background's preview rider and
// committed to the saved rider when owned; a decal whose outfit changes meshes together resets
// the pieces it leaves uncovered to the unbranded ones. At most one decal choice takes effect per
// click lock; a press during the lock is replayed when it ends.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "garage/ItemColorManager.h"
#include "garage/RiderGearManager.h"
#include "menus/garage/InventoryScroller.h"
#include "menus/garage/RiderGearEquipmentCustomization.h"
#include "userdata/sections/Equipment.h"

class GarageMenu;
class InventoryRiderTab;
class MeshPairHandler;
namespace engine {
class Image;
class Text;
}  // namespace engine

using RiderGearGroup = std::vector<const RiderGearDecal*>;
using RiderGearTypes = std::vector<RiderGearType>;

// The set whose pieces dress a reset gear type: the rules' one constant of the unbranded pieces.
inline constexpr const char* kUnbrandedGearSet = kDefaultGearSet;

// The decal list's groups for a category, in catalogue order then sorted by GroupKey: with the
// set flag every decal outside a set (a group holds one decal per decal set of its brand), else
// with the monosuit flag the monosuit jerseys, else the type's plain decals; grouped by brand.
std::vector<RiderGearGroup> BuildRiderGearGroups(const std::vector<std::shared_ptr<RiderGearDecal>>& all,
                                                 RiderGearType type, bool applyFullSet, bool isMonosuit);
// -3 any decal new, -2 the first decal of the default brand, -1 any owned, 1 otherwise.
int RiderGearGroupKey(const RiderGearGroup& group);
// The group's first owned decal, else its first.
const RiderGearDecal* RiderGearGroupRepresentative(const RiderGearGroup& group);

// The gear types a decal leaves uncovered on `rider` (its pair types `pairs`, or none): see the
// decal list's rule. Ids the catalogue does not know count as no decal.
std::optional<RiderGearTypes> FindRiderUnequipList(const ZarnNet::Glimra::UserData::Equipment::Rider& rider,
                                                   const RiderGearDecal& decal,
                                                   const std::optional<RiderGearTypes>& pairs, RiderGearManager& gears,
                                                   const MeshPairHandler* meshPairs);

// The mesh-pair table the rider lists use (none when the resource is missing).
std::shared_ptr<const MeshPairHandler> RiderMeshPairs();

class InventoryRiderGearColorScroller : public InventoryScroller {
 public:
  enum class Target { primary = 0, secondary = 1 };
  InventoryRiderTab* tab = nullptr;
  std::vector<const ItemColor*> riderGearColors;
  RiderGearType selectedGear = RiderGearType::Helmet;
  bool shouldApplyFullSet = false;
  Target target = Target::primary;
  GarageMenu* garage = nullptr;

  static InventoryRiderGearColorScroller* Build(engine::Transform& parent, const std::string& name, Target target);
  void ShowRiderGear(RiderGearType type, bool applyFullSet);
  const ItemColor* GetColor(int i) const;

  int numItems() const override { return static_cast<int>(riderGearColors.size()); }
  void OnClickItem(int index) override;
  Tessolt::Promise<engine::TextureRef> RenderIcon(engine::Component& host, int index) override {
    (void)index;
    return NoIcon(host);
  }
};

class InventoryRiderGearColorButton : public InventoryItem {
 public:
  engine::Image* swatch = nullptr;
  engine::Handle<engine::GameObject> lockIcon, newItemIcon;

 protected:
  void OnRefreshCellView() override;
};

class InventoryRiderGearSubBrandScroller : public InventoryScroller {
 public:
  InventoryRiderTab* tab = nullptr;
  engine::Handle<engine::GameObject> colorLocked;
  engine::Handle<engine::GameObject> panel;  // the parent panel shown or hidden with the list
  RiderGearGroup riderGearDecals;
  std::function<void(int)> onClickItem;

  static InventoryRiderGearSubBrandScroller* Build(engine::Transform& parent);
  void Init(std::function<void(int)> callback) { onClickItem = std::move(callback); }
  void ShowSubBrands(const RiderGearGroup& group);
  const RiderGearDecal* GetRiderGearDecal(int i) const;

  int numItems() const override { return static_cast<int>(riderGearDecals.size()); }
  void OnClickItem(int index) override;
  Tessolt::Promise<engine::TextureRef> RenderIcon(engine::Component& host, int index) override {
    (void)index;
    return NoIcon(host);
  }
};

class InventoryRiderGearDecalScroller : public InventoryScroller {
 public:
  static constexpr float kClickLockSeconds = 0.5f;
  InventoryRiderTab* tab = nullptr;
  InventoryRiderGearSubBrandScroller* scrollerSubBrand = nullptr;
  std::shared_ptr<const MeshPairHandler> meshPairHandler;
  bool shouldApplyFullSet = false;
  std::vector<RiderGearGroup> riderGearDecals;
  RiderGearType selectedGearType = RiderGearType::Helmet;
  GarageMenu* garage = nullptr;
  float timeSinceLastUpdate = 0;
  std::pair<int, int> lastPressedItem{-1, -1};

  static InventoryRiderGearDecalScroller* Build(engine::Transform& parent);
  void ShowRiderGear(RiderGearType type, bool applyFullSet, bool isMonosuit);
  void ShowColoursOrSubBrands(int group);
  void OnSubBrandClick(int subIndex);
  void SelectItem(int group, int subIndex);
  std::optional<RiderGearTypes> FindUnequipList(const RiderGearDecal& decal,
                                                const std::optional<RiderGearTypes>& pairs) const;
  const RiderGearDecal* GetRiderGearDecal(int group) const;

  int numItems() const override { return static_cast<int>(riderGearDecals.size()); }
  void OnClickItem(int index) override;
  Tessolt::Promise<engine::TextureRef> RenderIcon(engine::Component& host, int index) override {
    (void)index;
    return NoIcon(host);
  }

 protected:
  void Step(float deltaTime) override;

 private:
  int GroupOfPreviewBrand() const;
  void WearDefaultsFor(const RiderGearDecal& decal, bool commit);
  void Wear(const RiderGearDecal& decal, bool& save);
};

// A row of the decal list or the sub-brand list: the brand's logo or sub-brand picture, else the
// decal's name; lock and new marks. Named after the brand.
class InventoryRiderGearDecalButton : public InventoryItem {
 public:
  engine::Text* label = nullptr;
  engine::Handle<engine::GameObject> lockIcon, newItemIcon;
  bool subBrand = false;

 protected:
  void OnRefreshCellView() override;
};

// Nothing fills it: the set panel stays parked.
class InventoryRiderGearSetScroller : public InventoryScroller {
 public:
  InventoryRiderTab* tab = nullptr;
  std::vector<const RiderGearSet*> riderGearSets;

  int numItems() const override { return static_cast<int>(riderGearSets.size()); }
  void OnClickItem(int index) override { (void)index; }
  Tessolt::Promise<engine::TextureRef> RenderIcon(engine::Component& host, int index) override {
    (void)index;
    return NoIcon(host);
  }
};
