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

#include "engine/Result.h"
#include "engine/Component.h"
#include "engine/Object.h"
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
    static constexpr int32_t partCellsPerLine = 40;
    static constexpr int32_t decalCellsPerLine = 22;

    static std::map<int32_t, std::string> allBikesDict;
    static std::unordered_map<std::string, std::shared_ptr<BikePart>> allPartsDict;
    static std::vector<std::shared_ptr<BikePart>> allPartsList;
    static std::unordered_map<std::string, std::shared_ptr<BikePartDecal>> allPartDecalsDict;
    static std::vector<std::shared_ptr<BikePartDecal>> allPartDecalsList;
    static std::map<BikePartType, std::vector<std::string>> brandsByType;
    static std::map<std::string, std::vector<std::shared_ptr<BikePartDecal>>> decalBySet;

    // The part table file of a type.
    static const char* FileNameFor(BikePartType type);

    using Listener = engine::Handle<engine::Component>;
    // Reads the eight tables in parallel; fails when any of them fails.
    static Tessolt::Promise<> Load(const Listener& listener);
    // The rows actions (one table each; they register as they read).
    static void ReadPartTable(ZarnothUtils::CSVReaderStreamingAssets& cursor, BikePartType type);
    static void ReadDecalTable(ZarnothUtils::CSVReaderStreamingAssets& cursor);
    // Reads one table from its bytes (the file name tells which); refused with the error text.
    static engine::Result<void> ParseTable(const std::string& fileName, const std::vector<uint8_t>& bytes);
    static void Clear();

    static bool OwnsBike(int32_t tier);
    static std::string BikeId(int32_t tier);
    static int32_t GetBestOwnedBikeTier();
    static int32_t GetNextPurchasableTier();
    static void OnAquireBike(int32_t tier);

    static BikePart* GetBikePart(const std::string& id);
    static BikePart* GetBikePart(BikePartType type, int32_t tier, BikePartRarity rarity);
    // The part of the rarity, else of the nearest lower rarity on the tier (at worst Common).
    static BikePart* GetBikePartAtMostRarity(BikePartType type, int32_t tier, BikePartRarity rarity);
    static BikePart* GetBikePartOfTypeAndTier(BikePartType type, int32_t tier);
    static std::vector<BikePart*> GetAllBikePartsOfType(BikePartType type);
    static std::vector<BikePart*> GetAllBikePartsOfTypeForTier(BikePartType type, int32_t tier);
    static bool OwnsBikePart(BikePartType type, int32_t tier, BikePartRarity rarity);
    static bool IsPartUpgradable(BikePartType type, int32_t tier);
    static BikePartRarity GetBestEquipmentRarityForBike(int32_t tier);
    static std::map<BikePartType, BikePartRarity> GetBestOwnedRarityForEachPart(int32_t tier);
    static BikePartRarity GetWorstEquipmentRarityForBike(int32_t tier);
    static BikePartDecal* GetDefaultBikePartDecal(BikePartType type, int32_t tier);
    static BikePartDecal* GetBikePartDecal(const std::string& id);
    static const ItemColor* GetBikePartColor(const std::string& id);
    static std::string PadZeroesLeft(const std::string& text);

private:
    static void RegisterPart(const std::shared_ptr<BikePart>& part);
};
