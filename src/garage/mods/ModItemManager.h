#pragma once
// The mods catalogue: the mods ("Mods Description.csv"), the upgrade rows and the chest kinds
// ("Mods Upgrade Cost.csv"), read once at start-up; the chest choice, giving, opening and texts.
// The player's levels, cards and chest slots, the wallet, the career zone and the onboarding
// flag are reached through GarageServices.
//
// The upgrade-cost file holds titled sections one below the other; a section ends at a line
// whose first three cells are empty, so the file keeps every line at its full width.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "core/Result.h"
#include "garage/mods/ModChestData.h"
#include "garage/mods/ModChestInstance.h"
#include "garage/mods/ModItem.h"
#include "foundation/promise/Promise.h"

namespace ZarnothUtils {
class ContentTable;
}  // namespace ZarnothUtils
namespace engine {
class Component;
template <class T>
class Handle;
}  // namespace engine

class ModItemManager {
 public:
  static constexpr const char* modsDescFilename = "Mods Description.csv";
  static constexpr const char* modsUpgradeCostFilename = "Mods Upgrade Cost.csv";
  static constexpr const char* victoryChestId = "victory_chest";
  static constexpr const char* freeChestId = "free_chest";
  static constexpr const char* commonChestId = "common_chest";
  static constexpr const char* rareChestId = "rare_chest";
  static constexpr const char* legendaryChestId = "legendary_chest";
  static constexpr const char* onboardingChestId = "onboarding_chest";

  std::vector<std::shared_ptr<ModItem>> modItems;
  std::vector<ModUpgradeCost> modUpgradeCost;
  std::vector<std::shared_ptr<ModChestData>> modChests;

  // Reads both tables from the shipped data at the same time; rejects with the table reader's
  // text when a file is missing or a line is bad.
  Tessolt::Promise<std::vector<Tessolt::Value>> Load(const engine::Handle<engine::Component>& listener);
  // One table read from bytes already loaded, as Load reads it; refused with "Error when loading
  // file <name>: <what>".
  engine::Result<void> ParseTable(const std::string& fileName, const std::vector<uint8_t>& bytes);
  // The row readers of the two tables (what Load runs on each file). The upgrade cost file is a
  // sheet of titled sections, each read as a table of its own.
  void ReadModsDescription(const ZarnothUtils::ContentTable& table);
  void ReadModsUpgradeCost(const ZarnothUtils::ContentTable& sheet);
  // Empties the three lists.
  void Clear();

  std::shared_ptr<ModItem> GetModItem(std::string_view modId);
  std::shared_ptr<ModItem> GetEquippedMod(ModSlot slot);
  std::shared_ptr<ModItem> GetEquippedMod(ModSlot slot, const EquippedMods& equipment);
  std::optional<ModUpgradeCost> GetModUpgradeCost(std::string_view modId, int32_t currentLevel);
  std::optional<ModUpgradeCost> GetModUpgradeCost(const ModItem& mod);
  int32_t modMaxLevel() { return static_cast<int32_t>(modUpgradeCost.size()); }
  std::shared_ptr<ModChestData> GetModChestData(std::string_view chestId, bool createIfMissing = false);
  bool IsModChestId(std::string_view itemId);
  ModSlot StringToModSlot(std::string_view text);
  ModRarity StringToModRarity(std::string_view text);
  std::string ToWebSafeId(std::string_view rawId);
  bool CanUpgradeAnyMod();
  bool CanUpgradeAnyModForSlot(ModSlot slot);
  void ValidateEquippedMods();

  // Chest choice, giving and opening.
  std::optional<std::string> GetRandomChestId(int32_t zone);
  std::shared_ptr<ModChestData> GainRandomChest();
  std::shared_ptr<ModChestData> GainRandomChest(int32_t zone);
  std::shared_ptr<ModChestData> GainChest(std::string_view chestId);
  std::shared_ptr<ModChestData> GainChest(const std::shared_ptr<ModChestData>& kind);
  std::optional<ModChestContent> OpenChest(std::string_view chestId);
  std::optional<ModChestContent> OpenChest(const std::shared_ptr<ModChestInstance>& chest);
  void EarnModCard(const std::string& modId, int32_t amount, const std::string& source);
  std::string OpenDebugPack(DebugModPacks pack);
  // Developer reset: every mod unequipped, then the mods progress and the mods onboarding
  // cleared (GarageServices.debugClearModProgress); saves nothing itself.
  void DebugClearModProgress();

  // The chest slots (GarageServices.modChestSlots).
  int32_t GetNumFreeChestSlots();
  std::shared_ptr<ModChestInstance> GetVictoryChest();
  bool CanWatchAdToOpenChest();
  bool HaveChestToInteractWith();
  bool CanOpenAnyChest();
  bool CanStartUnlockingAnyChest();

  // Texts and colours.
  std::string GetLocalizedModRarity(ModRarity rarity);
  std::string GetChestRarityLocTerm(std::string_view chestId);
  engine::Color GetChestRarityColor(std::string_view chestId);
  std::string GetLocalizedChestRarityWithColor(std::string_view chestId);
  std::string GetLocalizedChestName(std::string_view chestId);
  std::string GetLocalizedChestNameWithColor(std::string_view chestId);
  std::string GetLocalizedModBoxTitle(engine::Color color);
  std::string GetLocalizedPayToOpen(int32_t cost);
  std::string GetLocalizedPayToUnlockDesc(int32_t cost);
  std::string GetLocalizedPayToUnlockAccept(int32_t cost);
};

// The installed catalogue (garage/GarageCatalogues.h).
ModItemManager& ModItems();
