#pragma once
// The sled garage's tabbed panel beside the sled: for one part its upgrade, its decals by brand
// and its colours; for the whole sled full decal sets and colours. It decides which tabs are
// shown and usable for the part and the sled's ownership, which tab is open, and the headers.
// `GarageBikeCustomizationPanel` is its older twin, which no screen initialises.
#include <cstdint>
#include <functional>
#include <string>

#include "core/Component.h"
#include "engine/ui/EventSystem.h"
#include "garage/BikePart.h"
#include "garage/BikePartTypes.h"
#include "userdata/sections/Equipment.h"

namespace engine {
class GameObject;
class Text;
class Toggle;
class Transform;
}  // namespace engine
class BikeBrandScroller;
class BikeColorScroller;
class BikeDecalScroller;
class BikeIcon;
class CustomizeTabsWidget;
class MultiToggleWithGraphics;
class UIDeck;

class GarageSledCustomizationPanel : public engine::Component {
 public:
  using Bike = ZarnNet::Glimra::UserData::Equipment::Bike;
  enum class Status : int32_t { FullSet = 0, Part = 1, Wheel = 2, UpgradePart = 3, NotOwned = 4 };
  enum TabIndex : int32_t { Upgrade = 0, FullSets = 1, Decals = 2, Color = 3 };

  BikeBrandScroller* brandScroller = nullptr;
  BikeDecalScroller* decalScroller = nullptr;
  BikeColorScroller* colorScroller = nullptr;
  engine::Text* bikeName = nullptr;
  BikeIcon* bikeIcon = nullptr;
  engine::Text* headerLabel = nullptr;
  engine::Text* subheaderLabel = nullptr;
  MultiToggleWithGraphics* upgradeTab = nullptr;
  MultiToggleWithGraphics* fullSetsTab = nullptr;
  MultiToggleWithGraphics* brandAndTierTab = nullptr;
  MultiToggleWithGraphics* colorTab = nullptr;
  UIDeck* tabsDeck = nullptr;
  CustomizeTabsWidget* tabsWidget = nullptr;

  const BikePart* currentPart = nullptr;
  bool canUpgradeCurrentPart = false;
  int32_t bikeTier = 0;
  std::string brand;
  bool showFullSet = false;

  // Told after a tab change (the host shows its upgrade deck on the Upgrade tab or none).
  std::function<void(int32_t tab)> onTabChanged;
  // Told after a decal or colour press (the host's buy bar reprices).
  std::function<void()> onPreviewChanged;

  void Init(BikePartType type, const Bike& sled, int32_t tier);
  void OnToggleFullSet(const Bike& sled, int32_t tier);
  void OnWatchingNonOwnedSled() { SetStatus(Status::NotOwned); }
  void SetStatus(Status status);
  void ChangeTab(int32_t index);
  int32_t GetTabIndex() const;
  void ShowTab(MultiToggleWithGraphics* toggle, bool shown, bool usable);
  void RefreshHeader();
  void SetHeaderText(const std::string& text);
  void SetSubheaderText(const std::string& text);
  void OnSelectBrand(const std::string& brand);
  void OnChangeColor();
  // Empties the decal icons when they are more than the device keeps, then unloads assets.
  void ReleaseMemory();

  Status status() const { return status_; }
  // The term the header shows.
  const std::string& headerTerm() const { return headerTerm_; }
  static const char* StatusName(Status status);
  static const char* TabName(int32_t tab);
  // "custom status S tab T brand B header TERM".
  std::string StatusLine() const;

  // The panel under parent ("SledCustomizationPanel"): tab toggles "PanelUpgradeTab",
  // "FullSetsTab", "DecalsTab" and "ColorTab" and the deck of "Upgrade", "Decals" and "Colors".
  static GarageSledCustomizationPanel* Make(engine::Transform& parent);

 private:
  bool IsDecalPart() const;
  void SetNameLabel();
  void SwitchColorsToPrimary();
  Status status_ = Status::FullSet;
  std::string headerTerm_;
};

// The part buttons' full-set toggle: `onToggledOn` each time its toggle switches on.
class GarageSledFullSetToggleButton : public engine::Component {
 public:
  engine::UIEvent<> onToggledOn;
  engine::Toggle* multiToggle() const;

 protected:
  void Start() override;

 private:
  int listener_ = 0;
};

// The older twin of the panel: the same lists and brand rules, plain content objects for its
// tabs and a tab bar of its own.
class GarageBikeCustomizationPanel : public engine::Component {
 public:
  using Bike = ZarnNet::Glimra::UserData::Equipment::Bike;
  enum class Status : int32_t { FullSet = 0, Part = 1, Wheel = 2, UpgradePart = 3 };
  enum TabIndex : int32_t { Upgrade = 0, FullSets = 1, BrandAndTier = 2, Color = 3 };

  BikeBrandScroller* brandScroller = nullptr;
  BikeDecalScroller* decalScroller = nullptr;
  BikeColorScroller* colorScroller = nullptr;
  engine::GameObject* upgradeNode = nullptr;
  engine::GameObject* fullSetsNode = nullptr;
  engine::GameObject* colorNode = nullptr;
  engine::GameObject* brandAndTierNode = nullptr;
  int32_t tab = Upgrade;  // the tab bar's open tab

  const BikePart* currentPart = nullptr;
  int32_t bikeTier = 0;
  std::string brand;
  bool showFullSet = false;

  void Init(BikePartType type, const Bike& sled, int32_t tier);
  void OnToggleFullSet(const Bike& sled, int32_t tier);
  void SetStatus(Status status);
  void OnSelectBrand(const std::string& brand);
  void OnChangeColor();
  void ReleaseMemory();
};
