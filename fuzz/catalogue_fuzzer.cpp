// The catalogue tables (sled parts, decals, colours, rider gear, store prices, mods) are read by
// their own row readers over the table cursor: any text ends in a clean refusal or a catalogue,
// never a crash. The first byte picks the table and its cell count.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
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
      {ModItemManager::modsDescFilename, ModItemManager::modsDescCells,
       [](CSVReaderStreamingAssets& c) { ModItems().ReadModsDescription(c); }},
      {ModItemManager::modsUpgradeCostFilename, ModItemManager::modsUpgradeCostCells,
       [](CSVReaderStreamingAssets& c) { ModItems().ReadModsUpgradeCost(c); }},
      {BikeUpgradeManager::seatFilename, BikeUpgradeManager::partCellsPerLine,
       [](CSVReaderStreamingAssets& c) { BikeUpgrades().ReadPartTable(c, BikePartType::Seat); }},
      {BikeUpgradeManager::decalsFilename, BikeUpgradeManager::decalCellsPerLine,
       [](CSVReaderStreamingAssets& c) { BikeUpgrades().ReadDecalTable(c); }},
      {ItemColorManager::colorsFilename, ItemColorManager::cellsPerLine,
       [](CSVReaderStreamingAssets& c) { ItemColors().ReadTable(c); }},
      {RiderGearManager::riderGearDecalsFilename, RiderGearManager::decalCellsPerLine,
       [](CSVReaderStreamingAssets& c) { RiderGears().ReadDecalTable(c); }},
      {RiderGearManager::riderGearSetsFilename, RiderGearManager::setCellsPerLine,
       [](CSVReaderStreamingAssets& c) { RiderGears().ReadSetTable(c); }},
      {"Garage Brand Pricing.csv", 10, [](CSVReaderStreamingAssets& c) { GarageStore().ReadBrandPricing(c); }},
      {"Garage Currency Equivalence.csv", 10,
       [](CSVReaderStreamingAssets& c) { GarageStore().ReadCurrencyEquivalence(c); }},
      {"Garage Color Tier Price.csv", 5, [](CSVReaderStreamingAssets& c) { GarageStore().ReadColorTierPrice(c); }},
  };
  const Table& t = tables[data[0] % (sizeof tables / sizeof tables[0])];
  auto cursor = std::make_shared<CSVReaderStreamingAssets>(t.name, t.cells);
  (void)cursor->RunRows(bytes, t.rows);
  ModItems().Clear();
  return 0;
}
