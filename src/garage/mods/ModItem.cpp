/*
 * Answers questions about one mod by combining its catalogue data with the player's state from
 * GarageServices and the cost table of the mod manager. Equipping works on a copy: the whole
 * equipment record is fetched, one slot is changed and the record goes to the save callback. A
 * callback that is not set gives a neutral value, or no write.
 */
#include "garage/mods/ModItem.h"

#include "foundation/localization/LocalizationManager.h"
#include "foundation/util/Log.h"
#include "garage/GarageServices.h"
#include "garage/mods/ModItemManager.h"

using ZarnothUtils::Log;

namespace {

const std::string kNone = "None";

EquippedMods SavedEquipment() {
  const auto& get = GarageServices::Get().equippedMods;
  return get ? get() : EquippedMods{};
}

void SaveEquipment(const EquippedMods& equipment) {
  if (const auto& save = GarageServices::Get().saveEquippedMods) save(equipment);
}

}  // namespace

std::string& EquippedMods::Kind(ModSlot slot) {
  // For an Unknown slot the result refers to the constant kNone, so it must not be written to.
  // Equip and Unequip turn such a slot away first.
  return const_cast<std::string&>(static_cast<const EquippedMods&>(*this).Kind(slot));
}

const std::string& EquippedMods::Kind(ModSlot slot) const {
  switch (slot) {
    case ModSlot::Track:
      return trackMod;
    case ModSlot::Frame:
      return frameMod;
    case ModSlot::Skis:
      return skiMod;
    case ModSlot::Unknown:
      break;
  }
  return kNone;
}

int32_t& EquippedMods::Level(ModSlot slot) {
  switch (slot) {
    case ModSlot::Frame:
      return frameModLevel;
    case ModSlot::Skis:
      return skiModLevel;
    // An Unknown slot shares the track's level here, whereas Kind answers it with "None".
    default:
      return trackModLevel;
  }
}

int32_t ModItem::level() const {
  const auto& get = GarageServices::Get().modLevel;
  return get ? get(ID) : 0;
}

int32_t ModItem::maxLevel() const { return ModItems().modMaxLevel(); }

int32_t ModItem::GetCoinsAmountToUpgrade() const {
  const auto row = ModItems().GetModUpgradeCost(*this);
  // No row means there is no next level to pay for, which reads as a cost of 0.
  return row ? row->coinCost : 0;
}

int32_t ModItem::GetCardRequiermentToUpgrade() const {
  const auto row = ModItems().GetModUpgradeCost(*this);
  return row ? row->cardReq : 0;
}

int32_t ModItem::currentCardCount() const {
  const auto& get = GarageServices::Get().modCardCount;
  return get ? get(ID) : 0;
}

float ModItem::cardProgress() const {
  // A mod without a next level is full rather than a division by zero.
  const int32_t needed = cardsToUpgrade();
  if (needed <= 0) return 1.0f;
  // Not capped: 15 cards of 10 needed give 1.5.
  return static_cast<float>(currentCardCount()) / static_cast<float>(needed);
}

std::string ModItem::levelString() const { return "lvl. " + std::to_string(level()); }

std::string ModItem::upgradeProgressString() const {
  return std::to_string(currentCardCount()) + "/" + std::to_string(cardsToUpgrade());
}

std::string ModItem::displayName() const { return LocalizationManager::GetTranslation("Mods/" + nameLocalizationKey); }

std::string ModItem::modDescriptionText() const {
  return LocalizationManager::GetTranslation("Mods/" + descLocalizationKey);
}

std::string ModItem::rarityString() const { return ModItems().GetLocalizedModRarity(rarity); }

std::string ModItem::analyticsID() const { return ID + "_" + std::to_string(level()); }

std::string ModItem::analyticsIDWithPower() const { return analyticsID() + "_" + GetSledPowerBoostString(); }

std::string ModItem::GetSledPowerBoostString() const {
  const auto& text = GarageServices::Get().sledPowerBoostString;
  return text ? text(ID, level()) : std::string();
}

bool ModItem::ValidateMod() const {
  // The slot is only logged here; the result rests on the ID naming a kind of that slot.
  if (slot == ModSlot::Unknown) Log::Error("Mod: " + ID + " have an invalid slot and will not work correctly");
  if (ConvertSelfToEnum(0) != 0) return true;
  Log::Error("Mod: " + ID + " can not be converted into an ingame mod and is not valid");
  return false;
}

int32_t ModItem::ConvertSelfToEnum(int32_t defaultKind) const {
  // Kind 0 stands for no match, so it is the value replaced by the default.
  const int32_t kind = ModKinds::Parse(slot, ID);
  return kind == 0 ? defaultKind : kind;
}

bool ModItem::IsEquipped() const { return IsEquipped(SavedEquipment()); }

bool ModItem::IsEquipped(const EquippedMods& equipment) const {
  if (slot == ModSlot::Unknown) return false;
  return ModText::EqualsIgnoreCase(equipment.Kind(slot), ID);
}

void ModItem::Equip() const {
  if (slot == ModSlot::Unknown) return;
  EquippedMods equipment = SavedEquipment();
  // The kind's own name is stored rather than the ID, and IsEquipped compares without regard to
  // case. The level is a snapshot that has to be stored again when the mod's level changes.
  equipment.Kind(slot) = std::string(ModKinds::Name(slot, ConvertSelfToEnum(0)));
  equipment.Level(slot) = level();
  SaveEquipment(equipment);
}

void ModItem::Unequip() const {
  EquippedMods equipment = SavedEquipment();
  // Leaves the slot alone when another mod is fitted there, so calling this on a mod that is not
  // equipped does nothing.
  if (!IsEquipped(equipment)) return;
  equipment.Kind(slot) = kNone;
  equipment.Level(slot) = level();
  SaveEquipment(equipment);
}

// Without a row for the next level the needed count is 0, which a player with no cards meets too,
// so the level test is what holds back a finished mod.
bool ModItem::CanUpgrade() const { return currentCardCount() >= cardsToUpgrade() && level() != maxLevel(); }

bool ModItem::Upgrade() {
  const auto& services = GarageServices::Get();
  if (!services.upgradeMod || !services.upgradeMod(ID)) return false;
  // Comes after the section's upgrade, so that Equip stores the new level; saving and the
  // listeners follow once the equipment agrees with it.
  if (IsEquipped()) Equip();
  if (services.saveMods) services.saveMods();
  onModWasUpgraded.Invoke();
  return true;
}
