// The catalogue tables (sled parts, decals, colours, rider gear, store prices, mods) are read as
// start-up reads them: any text ends in a clean refusal or a catalogue, never a crash. The first
// byte picks the table.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Result.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageStoreManager.h"
#include "garage/ItemColorManager.h"
#include "garage/RiderGearManager.h"
#include "garage/mods/ModItemManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  const std::vector<uint8_t> bytes(data + 1, data + size);
  using Read = engine::Result<void> (*)(const std::vector<uint8_t>&);
  static const Read tables[] = {
      [](const auto& b) { return ModItems().ParseTable(ModItemManager::modsDescFilename, b); },
      [](const auto& b) { return ModItems().ParseTable(ModItemManager::modsUpgradeCostFilename, b); },
      [](const auto& b) { return BikeUpgrades().ParseTable(BikeUpgradeManager::seatFilename, b); },
      [](const auto& b) { return BikeUpgrades().ParseTable(BikeUpgradeManager::decalsFilename, b); },
      [](const auto& b) { return ItemColors().ParseTable(b); },
      [](const auto& b) { return RiderGears().ParseTable(RiderGearManager::riderGearDecalsFilename, b); },
      [](const auto& b) { return RiderGears().ParseTable(RiderGearManager::riderGearSetsFilename, b); },
      [](const auto& b) { return GarageStore().ParseTable(GarageStoreManager::brandPricingFileName, b); },
      [](const auto& b) { return GarageStore().ParseTable(GarageStoreManager::currencyEquivalenceFileName, b); },
      [](const auto& b) { return GarageStore().ParseTable(GarageStoreManager::colorTierPriceFileName, b); },
  };
  (void)tables[data[0] % (sizeof tables / sizeof tables[0])](bytes);
  ModItems().Clear();
  return 0;
}
