// The catalogue tables (sled parts, decals, colours, rider gear, store prices, mods) are read by
// their own row readers over the table cursor: any text ends in a clean refusal or a catalogue,
// never a crash. The first byte picks the table and its cell count.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "foundation/csv/CSVReaderStreamingAssets.h"
#include "garage/BikePartTypes.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageStoreManager.h"
#include "garage/ItemColorManager.h"
#include "garage/RiderGearManager.h"
#include "garage/mods/ModItemManager.h"

using ZarnothUtils::CSVReaderStreamingAssets;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    using Rows = void (*)(CSVReaderStreamingAssets&);
    struct Table {
        const char* name;
        int32_t cells;
        Rows rows;
    };
    static const Table tables[] = {
        {ModItemManager::modsDescFilename, ModItemManager::modsDescCells, &ModItemManager::ReadModsDescription},
        {ModItemManager::modsUpgradeCostFilename, ModItemManager::modsUpgradeCostCells, &ModItemManager::ReadModsUpgradeCost},
        {BikeUpgradeManager::seatFilename, BikeUpgradeManager::partCellsPerLine, [](CSVReaderStreamingAssets& c) { BikeUpgradeManager::ReadPartTable(c, BikePartType::Seat); }},
        {BikeUpgradeManager::decalsFilename, BikeUpgradeManager::decalCellsPerLine, &BikeUpgradeManager::ReadDecalTable},
        {ItemColorManager::colorsFilename, ItemColorManager::cellsPerLine, &ItemColorManager::ReadTable},
        {RiderGearManager::riderGearDecalsFilename, RiderGearManager::decalCellsPerLine, &RiderGearManager::ReadDecalTable},
        {RiderGearManager::riderGearSetsFilename, RiderGearManager::setCellsPerLine, &RiderGearManager::ReadSetTable},
        {"Garage Brand Pricing.csv", 10, &GarageStoreManager::ReadBrandPricing},
        {"Garage Currency Equivalence.csv", 10, &GarageStoreManager::ReadCurrencyEquivalence},
        {"Garage Color Tier Price.csv", 5, &GarageStoreManager::ReadColorTierPrice},
    };
    const Table& t = tables[data[0] % (sizeof tables / sizeof tables[0])];
    auto cursor = std::make_shared<CSVReaderStreamingAssets>(t.name, t.cells);
    (void)cursor->RunRows(bytes, t.rows);
    ModItemManager::Clear();
    return 0;
}
