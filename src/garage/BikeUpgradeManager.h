#pragma once
// The catalogue of sled tiers, parts and decals: loads the seven part tables and the decal table,
// gives every tier its wallet item id ("bike_" + tier) and answers lookups, ownership and rarity
// questions. Ownership is always asked of the wallet (GarageServices).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Result.h"
#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "garage/BikePart.h"

class ItemColor;

class BikeUpgradeManager {
 public:
  static constexpr const char* barFilename = "Sled Upgrades - Bar.csv";
  static constexpr const char* seatFilename = "Sled Upgrades - Seat.csv";
  static constexpr const char* ecuFilename = "Sled Upgrades - ECU.csv";
  static constexpr const char* skisFilename = "Sled Upgrades - Skis.csv";
  static constexpr const char* trackFilename = "Sled Upgrades - Track.csv";
  static constexpr const char* hoodFilename = "Sled Upgrades - Hood.csv";
  static constexpr const char* engineFilename = "Sled Upgrades - Engine.csv";
  static constexpr const char* decalsFilename = "Customization - Sled Part Decals.csv";

  std::map<int32_t, std::string> allBikesDict;
  std::unordered_map<std::string, std::shared_ptr<BikePart>> allPartsDict;
  std::vector<std::shared_ptr<BikePart>> allPartsList;
  std::unordered_map<std::string, std::shared_ptr<BikePartDecal>> allPartDecalsDict;
  std::vector<std::shared_ptr<BikePartDecal>> allPartDecalsList;
  std::map<BikePartType, std::vector<std::string>> brandsByType;
  std::map<std::string, std::vector<std::shared_ptr<BikePartDecal>>> decalBySet;

  // The part table file of a type.
  const char* FileNameFor(BikePartType type);

  using Listener = engine::Handle<engine::Component>;
  // Reads the eight tables in parallel; fails when any of them fails.
  Tessolt::Promise<> Load(const Listener& listener);
  // The rows actions (one table each; they register as they read).
  void ReadPartTable(const ZarnothUtils::ContentTable& table, BikePartType type);
  void ReadDecalTable(const ZarnothUtils::ContentTable& table);
  // Reads one table from its bytes (the file name tells which); refused with the error text.
  engine::Result<void> ParseTable(const std::string& fileName, const std::vector<uint8_t>& bytes);
  void Clear();

  bool OwnsBike(int32_t tier);
  std::string BikeId(int32_t tier);
  int32_t GetBestOwnedBikeTier();
  int32_t GetNextPurchasableTier();
  void OnAquireBike(int32_t tier);

  BikePart* GetBikePart(const std::string& id);
  BikePart* GetBikePart(BikePartType type, int32_t tier, BikePartRarity rarity);
  // The part of the rarity, else of the nearest lower rarity on the tier (at worst Common).
  BikePart* GetBikePartAtMostRarity(BikePartType type, int32_t tier, BikePartRarity rarity);
  BikePart* GetBikePartOfTypeAndTier(BikePartType type, int32_t tier);
  std::vector<BikePart*> GetAllBikePartsOfType(BikePartType type);
  std::vector<BikePart*> GetAllBikePartsOfTypeForTier(BikePartType type, int32_t tier);
  bool OwnsBikePart(BikePartType type, int32_t tier, BikePartRarity rarity);
  bool IsPartUpgradable(BikePartType type, int32_t tier);
  BikePartRarity GetBestEquipmentRarityForBike(int32_t tier);
  std::map<BikePartType, BikePartRarity> GetBestOwnedRarityForEachPart(int32_t tier);
  BikePartRarity GetWorstEquipmentRarityForBike(int32_t tier);
  BikePartDecal* GetDefaultBikePartDecal(BikePartType type, int32_t tier);
  BikePartDecal* GetBikePartDecal(const std::string& id);
  const ItemColor* GetBikePartColor(const std::string& id);
  std::string PadZeroesLeft(const std::string& text);

 private:
  void RegisterPart(const std::shared_ptr<BikePart>& part);
};

// The installed catalogue (garage/GarageCatalogues.h).
BikeUpgradeManager& BikeUpgrades();
