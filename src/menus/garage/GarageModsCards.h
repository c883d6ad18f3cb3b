#pragma once
// The mods panel's cards. The small card shows one mod (name, level, cards toward the next level,
// rarity colours, equipped badge) or an empty slot; the mods list, the upgrade popup and the chest
// unboxing show it. The large card is a small card with the mod's description, its passive stat
// and the equip, unequip and upgrade buttons.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "garage/mods/ModTypes.h"
#include "race/sled/BikePartAttributes.h"

namespace engine {
class Button;
class GameObject;
class Image;
class ParticleSystem;
class Text;
class Transform;
}  // namespace engine
class ModItem;
class UIDeck;

// The one attribute a mod's card names: the last positive of speed, acceleration, handling,
// traction and weight ("+{0}%", weight "-{0}%", whole percents rounded down).
struct ModPassiveStat {
  std::string state;  // "speed", ..., "weight"; empty when no attribute is positive
  std::string text;
  // The same attribute's text for other bonuses (the upgrade popup's next level).
  static std::string TextFor(const std::string& state, const BikePartAttributes& bonus);
  static ModPassiveStat Of(const BikePartAttributes& bonus);
};

class GarageModsCardSmall : public engine::Component {
 public:
  using Callback = std::function<void(std::shared_ptr<ModItem>)>;
  static constexpr float kNewTextPulseSpeed = 4.3f;
  static constexpr float kGainSeconds = 1.0f;
  // The icon atlas's picture for a mod without one of its own and for an unknown slot.
  static constexpr const char* kFallbackIcon = "bolt";

  engine::Text* header = nullptr;
  engine::Text* levelLabel = nullptr;
  engine::Text* progressLabel = nullptr;
  engine::Text* rarityLabel = nullptr;
  engine::Text* gainLabel = nullptr;
  engine::Text* newText = nullptr;
  engine::Image* progressImage = nullptr;
  engine::Image* gainProgressImage = nullptr;
  engine::GameObject* equippedBadge = nullptr;
  engine::Image* icon = nullptr;
  engine::Image* iconBackground = nullptr;
  engine::Image* border = nullptr;
  engine::Image* borderBackground = nullptr;
  engine::Image* emptySlotImage = nullptr;
  engine::Button* cardButton = nullptr;
  UIDeck* content = nullptr;  // "normal", "empty", "hidden", "back"
  engine::GameObject* upgradeMarker = nullptr;
  engine::GameObject* gainObject = nullptr;
  // The reveal effects (the unboxing's), kept at the anchor; none by default.
  engine::Transform* particleAnchor = nullptr;
  engine::ParticleSystem* commonParticles = nullptr;
  engine::ParticleSystem* rareParticles = nullptr;
  engine::ParticleSystem* legendaryParticles = nullptr;
  engine::Color borderSelected{1, 0.85f, 0.2f, 1};
  engine::Color borderNormal{0.45f, 0.5f, 0.6f, 1};
  engine::Color borderEmpty{0.25f, 0.27f, 0.32f, 1};
  engine::Color rarityCommon{0.55f, 0.75f, 0.95f, 1};
  engine::Color rarityRare{0.7f, 0.45f, 1, 1};
  engine::Color rarityLegendary{1, 0.65f, 0.15f, 1};

  void Setup(std::shared_ptr<ModItem> mod);
  void SetupEmpty(ModSlot slot);
  void SetSelected(bool selected);
  void UpdateContent();
  void showRarityLable();
  void ShowGain(int32_t amount, float delaySeconds);
  void RegisterOnClickCB(Callback callback);
  void UnregisterOnClickCB();
  void RegisterOnClickEmptyCardCB(Callback callback);
  void UnregisterOnClickEmptyCardCB();
  void OnClick();
  const std::shared_ptr<ModItem>& GetModItem() const { return mod_; }
  // That name when the icon atlas has the sprite, else kFallbackIcon.
  static std::string LookupIcon(const std::string& iconName);
  engine::Color LookupRarityColor(ModRarity rarity) const;
  // What the card shows now (the harness and tests).
  bool upgradeMarkerShown() const;
  bool newTextShown() const;
  bool selected() const { return selected_; }
  const std::string& emptySlotIcon() const { return emptyIcon_; }

  // A card named `name` under parent.
  static GarageModsCardSmall* Make(engine::Transform& parent, const std::string& name);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Subscribe();
  void Unsubscribe();
  void RefreshInteractable();
  void StepGain();
  std::shared_ptr<ModItem> mod_;
  int listener_ = 0;
  std::vector<Callback> onClick_;
  Callback onClickEmpty_;
  bool selected_ = false;
  std::string emptyIcon_;
  // The gain count: the delay left, then the second of counting.
  bool gaining_ = false;
  float gainDelay_ = 0, gainElapsed_ = 0;
  int32_t gainBefore_ = 0, gainAfter_ = 0;
};

class GarageModsCardLarge : public engine::Component {
 public:
  GarageModsCardSmall* smallCard = nullptr;
  UIDeck* equipState = nullptr;  // "equip", "unequip", "nothing"
  engine::Button* upgradeButton = nullptr;
  engine::Text* upgradeCostLabel = nullptr;
  engine::Image* upgradeIcon = nullptr;
  engine::Text* descriptionLabel = nullptr;
  engine::GameObject* passiveStat = nullptr;
  UIDeck* passiveStatIcon = nullptr;
  engine::Text* passiveStatLabel = nullptr;
  engine::Button* equipButton = nullptr;
  engine::Button* unequipButton = nullptr;
  bool clearCardOnUnequip = false;

  void Setup(std::shared_ptr<ModItem> mod, bool clearOnUnequip);
  void OnClickEquip();
  void OnClickUnequip();
  void OnClickUpgrade();
  void OnModWasUpgraded();
  std::string itemID() const;
  bool isEmpty() const { return !mod_; }
  const std::shared_ptr<ModItem>& mod() const { return mod_; }

  // A card named `name` under parent: its small card on the left, the rest beside it.
  static GarageModsCardLarge* Make(engine::Transform& parent, const std::string& name);

 protected:
  void OnDestroy() override;

 private:
  void Unsubscribe();
  std::shared_ptr<ModItem> mod_;
  int listener_ = 0;
};

// Marks the list container of the mods panel.
class GarageModsList : public engine::Component {};

// The sled's mods as the background's sleds wear them after an equip or unequip.
void RefreshSledModVisuals();
