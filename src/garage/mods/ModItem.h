#pragma once
// One mod of the catalogue: its slot, rarity, texts, unlock zone, and the player's level and
// cards (from the mods section, through GarageServices), with the upgrade and equip rules.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "garage/mods/ModTypes.h"

// The mods fitted to a sled: each slot's kind name ("None": no mod) and the level stored with it.
struct EquippedMods {
  std::string trackMod = "None";
  int32_t trackModLevel = 0;
  std::string frameMod = "None";
  int32_t frameModLevel = 0;
  std::string skiMod = "None";
  int32_t skiModLevel = 0;

  std::string& Kind(ModSlot slot);
  const std::string& Kind(ModSlot slot) const;
  int32_t& Level(ModSlot slot);
  bool operator==(const EquippedMods&) const = default;
};

struct ModUpgradeCost {
  int32_t level = 0;
  int32_t cardReq = 0;
  int32_t coinCost = 0;
};

class ModItem {
 public:
  std::string ID;
  ModSlot slot = ModSlot::Unknown;
  ModRarity rarity = ModRarity::Unknown;
  std::string nameLocalizationKey;
  std::string descLocalizationKey;
  std::string iconName;
  int32_t unlocksAtZone = 0;
  // Raised after an upgrade; a card showing the mod listens while it shows it.
  engine::UIEvent<> onModWasUpgraded;

  int32_t level() const;
  int32_t maxLevel() const;
  bool isOwned() const { return level() > 0; }
  bool isMaxLevel() const { return level() >= maxLevel(); }
  int32_t coinsToUpgrade() const { return GetCoinsAmountToUpgrade(); }
  int32_t GetCoinsAmountToUpgrade() const;
  int32_t cardsToUpgrade() const { return GetCardRequiermentToUpgrade(); }
  int32_t GetCardRequiermentToUpgrade() const;
  int32_t currentCardCount() const;
  float cardProgress() const;
  std::string levelString() const;
  std::string upgradeProgressString() const;
  std::string displayName() const;
  std::string modDescriptionText() const;
  std::string rarityString() const;
  std::string analyticsID() const;
  std::string analyticsIDWithPower() const;
  std::string GetSledPowerBoostString() const;

  // Logs and refuses a mod whose slot is unknown or whose id names no kind of its slot.
  bool ValidateMod() const;
  // The id as a kind index of the slot (ModKinds), `defaultKind` when it names none.
  int32_t ConvertSelfToEnum(int32_t defaultKind = 0) const;

  bool IsEquipped() const;
  bool IsEquipped(const EquippedMods& equipment) const;
  void Equip() const;
  void Unequip() const;
  bool CanUpgrade() const;
  // The section's upgrade (cards only; the wallet spends the coins first), then the equipment
  // gets the new level and the listeners run.
  bool Upgrade();
};
