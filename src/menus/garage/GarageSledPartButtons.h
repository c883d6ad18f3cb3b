#pragma once
// The garage's rows of part buttons: one toggle per sled part type plus the full-set (and, on the
// garage's row, the mods) toggle. Each part button shows how far its type is upgraded on the
// viewed tier and a dot when the next upgrade is affordable.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/ui/EventSystem.h"
#include "garage/BikePart.h"
#include "garage/BikePartTypes.h"
#include "userdata/sections/Equipment.h"

namespace engine {
class GameObject;
class Image;
class Slider;
class Toggle;
class Transform;
}  // namespace engine
class MultiToggle;
class GarageSledModsToggleButton;

class GarageSledPartToggleButton : public engine::Component {
 public:
  BikePartType type = BikePartType::Bar;
  engine::Handle<engine::GameObject> upgradebGroup;
  engine::Handle<engine::GameObject> canUpgradeNotification;
  engine::Image* upgradeBarFill = nullptr;
  engine::Color upgradeBarUpgradeBarInProgress = engine::Color::white();
  engine::Color upgradeBarUpgradeBarComplete = engine::Color::white();
  // Raised with `type` when the toggle switches on.
  engine::UIEvent<BikePartType> onToggledOn;
  MultiToggle* multiToggle = nullptr;

  // The viewed tier's upgrade bar and affordable dot, from the saved sled of that tier.
  void RefreshUpgradeMarks();
  // Common 0, Rare 1/3, Epic 2/3, Legendary 1; 0 without a part.
  static float RarityToProgress(const BikePart* part);
  // Whether either balance covers the cost row of that rarity in its own currency.
  static bool RefreshUpgradeAvailable(int32_t tier, BikePartRarity rarity, BikePartType type);
  // The tier the marks are for: the background's viewed tier, else the saved current tier.
  static int32_t MarkedTier();
  // What the marks show now (also the harness's "part" line).
  bool upgradable() const { return upgradable_; }
  float progress() const { return progress_; }
  bool dotShown() const { return dot_; }

 protected:
  void Awake() override;

 private:
  bool upgradable_ = false;
  float progress_ = 0;
  bool dot_ = false;
};

class GarageSledPartButtons : public engine::Component {
 public:
  // Engine, Track, then the others (the tutorial points at the first two).
  static constexpr BikePartType kOrder[] = {BikePartType::Engine, BikePartType::Track, BikePartType::Skis,
                                            BikePartType::Hood,   BikePartType::Seat,  BikePartType::Bar,
                                            BikePartType::Ecu};
  std::vector<GarageSledPartToggleButton*> bikePartToggleButtons;
  engine::Toggle* fullSetButton = nullptr;
  engine::Toggle* modsButton = nullptr;
  GarageSledModsToggleButton* modsToggleButton = nullptr;
  engine::UIEvent<> onToggleFullSet;
  engine::UIEvent<> onToggleMods;
  engine::UIEvent<BikePartType> onToggleBikePart;

  void SelectPart(BikePartType type) { OnTogglePart(type); }
  void SelectFullSet() { OnToggleFullSet(); }
  void SelectMods() { OnToggleMods(); }
  // The type of the first part toggle that is on (Bar when none is).
  BikePartType GetSelectedPart() const;
  bool IsFullSetSelected() const;
  bool IsModsSelected() const;
  void RefreshUpgradeMarks();

  void OnTogglePart(BikePartType type);
  void OnToggleFullSet();
  void OnToggleMods();

  // The row under parent: toggles "PartToggle_<Type>" in kOrder, "FullSetToggle", "ModsToggle".
  static GarageSledPartButtons* Make(engine::Transform& parent);
  // "part TYPE upgradable yes|no progress P dot yes|no" per part button of the row shown (else
  // of a hidden one), in row order ("parts none" without any).
  static std::vector<std::string> StatusLines();
  // Wires the toggles' own changes to the handlers (a hand-made row calls it once its toggles are set).
  void Subscribe();

 protected:
  void Start() override;

 private:
  bool subscribed_ = false;
};

// One category toggle of the sled list's row (also the inventory tab's).
class GarageBikePartCategoryToggleButton : public engine::Component {
 public:
  BikePartType type = BikePartType::Bar;
  MultiToggle* multiToggle = nullptr;
  engine::Handle<engine::GameObject> deliveryTimer;
  engine::Handle<engine::GameObject> deliveryDoneAnimator;
  engine::Handle<engine::GameObject> deliveryNotification;
  engine::Handle<engine::GameObject> newItemIcon;
  engine::Image* frameImage = nullptr;
  engine::Image* bottomFrameImage = nullptr;
  engine::Handle<engine::GameObject> particles;
  engine::Slider* upgradeSlider = nullptr;
  bool showDeliveryNotification = false;
  bool isOnCustomizeTab = false;
  BikePartRarity rarity = BikePartRarity::Common;

  bool isOn() const;
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  bool interactable() const;
  void SetInteractable(bool on);
  bool IsOnCustomizeTab() const { return isOnCustomizeTab; }
  void SetIsOnCustomizeTab(bool on) { isOnCustomizeTab = on; }
  BikePartRarity GetRarity() const { return rarity; }
  void UpdateGraphics(bool isBikeOwned, const BikePart* part, bool markAffordableParts);
};

class GarageBikePartButtons : public engine::Component {
 public:
  std::vector<GarageBikePartCategoryToggleButton*> bikePartCategoryToggleButtons;
  std::vector<GarageBikePartCategoryToggleButton*> bikePartCategoryToggleButtonsNotCustomizable;
  engine::Toggle* setButton = nullptr;
  engine::UIEvent<BikePartType> onToggleBikePart;
  engine::UIEvent<> onToggleFullSet;
  bool isBikeCarousel = false;

  void Init(bool isCustomize);
  void InitFromBikesMenu();
  BikePartType GetSelectedType() const;
  bool IsFullSetSelected() const;
  void UpdateCategoryToggleProgressGraphics();
  void UpdateToggleButtonsStatuses(BikePartType selected);
  void UpdateInteractableButtons(bool isCustomize);
  void OnToggleSet();
  // The type's name; a text that names no type selects Bar.
  void OnTogglePart(std::string_view typeName);
  void OnToggleCustomization() { UpdateInteractableButtons(true); }
  void OnToggleUpgrade() { UpdateInteractableButtons(false); }

  // The row under parent: toggles "CategoryToggle_<Type>" in GarageSledPartButtons::kOrder and
  // "SetToggle", each bound to its handler.
  static GarageBikePartButtons* Make(engine::Transform& parent);
};
