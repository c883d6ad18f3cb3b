/*
 * Fills the shared catalogues from file bytes keyed by file name. ReadFolder collects the bytes of
 * the names that TableFiles and AssetFiles list; Load empties the catalogues and hands each entry
 * to the parser of its catalogue. Errors are gathered as text instead of stopping the run, so one
 * bad file does not keep the others from loading. LoadArt is a separate path for the art alone and
 * shares LoadArtFromText with Load.
 */
#include "garage/GarageContent.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "garage/BikeUpgradeManager.h"
#include "garage/ContentIssues.h"
#include "garage/DataAsset.h"
#include "garage/EffectManager.h"
#include "garage/GarageStoreManager.h"
#include "garage/ItemColorManager.h"
#include "garage/ProfileFrameManager.h"
#include "garage/RiderGearManager.h"

// ReadFolder fetches just the names listed here and in AssetFiles, while Load looks its files up
// by name on its own. A table added to Load but not to this list would be reported as missing
// after ReadFolder.
std::vector<std::string> GarageContent::TableFiles() {
  std::vector<std::string> names;
  for (BikePartType type : kAllBikePartTypes) names.emplace_back(BikeUpgrades().FileNameFor(type));
  names.insert(names.end(),
               {BikeUpgradeManager::decalsFilename, BikeUpgradeCosts::costsFileName, BikeUpgradeCosts::altCostsFileName,
                ItemColorManager::colorsFilename, GarageStoreManager::brandPricingFileName,
                GarageStoreManager::currencyEquivalenceFileName, GarageStoreManager::colorTierPriceFileName,
                RiderGearManager::riderGearDecalsFilename, RiderGearManager::riderGearSetsFilename});
  return names;
}

std::vector<std::string> GarageContent::AssetFiles() {
  return {std::string(EffectManager::handlerPath) + ".json", std::string(ProfileFrameManager::handlerPath) + ".json",
          "GarageArt.json"};
}

// A file that cannot be opened gets no entry in the map, so a later Load reports it once more as
// missing. An empty file that opens does get an entry, and its parser decides what no bytes mean.
GarageContent::Files GarageContent::ReadFolder(const std::string& folder, std::vector<std::string>* errors) {
  Files files;
  auto names = TableFiles();
  for (auto& a : AssetFiles()) names.push_back(a);
  for (const auto& name : names) {
    // Binary mode hands the parsers the bytes as stored, with no line-ending conversion on
    // Windows.
    std::ifstream in(std::filesystem::path(folder) / name, std::ios::binary);
    if (!in) {
      if (errors) errors->push_back(name + ": cannot be read");
      continue;
    }
    files[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

// The effect handler, frame handler and art become null here, not merely empty, so code that runs
// before the next load has to check them.
void GarageContent::ClearAll() {
  BikeUpgrades().Clear();
  UpgradeCosts().Clear();
  ItemColors().Clear();
  GarageStore().Clear();
  RiderGears().Clear();
  Effects().effectHandler.reset();
  ProfileFrames().frameHandler.reset();
  CurrentGarageArt().reset();
  GarageContentIssues().All().clear();
}

std::vector<std::string> GarageContent::Load(const Files& files, BikeUpgradeCosts::Table* alternative) {
  ClearAll();
  std::vector<std::string> errors;
  // Runs a parser only when the file is present and turns either kind of failure into one text. A
  // parser's own message is passed on unchanged; the file name is added here only when that
  // message is empty.
  auto each = [&](const std::string& name, auto&& parse) {
    auto it = files.find(name);
    if (it == files.end()) {
      errors.push_back(name + ": missing");
      return;
    }
    const engine::Result<void> parsed = parse(it->second);
    if (!parsed) errors.push_back(parsed.error().empty() ? name + ": cannot be read" : parsed.error());
  };
  using Parsed = engine::Result<void>;
  for (BikePartType type : kAllBikePartTypes) {
    const std::string name = BikeUpgrades().FileNameFor(type);
    each(name, [&](const auto& bytes) { return BikeUpgrades().ParseTable(name, bytes); });
  }
  each(BikeUpgradeManager::decalsFilename,
       [](const auto& bytes) { return BikeUpgrades().ParseTable(BikeUpgradeManager::decalsFilename, bytes); });
  each(BikeUpgradeCosts::costsFileName, [](const auto& bytes) -> Parsed {
    // The costs are parsed into a fresh table that is put in use only on success. A failed parse
    // therefore never exposes half-read costs, and currentlyLoadedFilename changes together with
    // the table it names.
    auto table = std::make_shared<BikeUpgradeCosts::Table>();
    auto parsed = UpgradeCosts().ParseTable(BikeUpgradeCosts::costsFileName, bytes, *table);
    if (!parsed) return parsed;
    UpgradeCosts().bikes = table;
    UpgradeCosts().currentlyLoadedFilename = BikeUpgradeCosts::costsFileName;
    return {};
  });
  // Parsed even when the caller passes no table to receive it, so that errors in this file are
  // still reported. The caller's table is written only after a successful parse.
  each(BikeUpgradeCosts::altCostsFileName, [alternative](const auto& bytes) {
    BikeUpgradeCosts::Table table;
    auto parsed = UpgradeCosts().ParseTable(BikeUpgradeCosts::altCostsFileName, bytes, table);
    if (parsed && alternative) *alternative = std::move(table);
    return parsed;
  });
  each(ItemColorManager::colorsFilename, [](const auto& bytes) { return ItemColors().ParseTable(bytes); });
  for (const char* name : {GarageStoreManager::brandPricingFileName, GarageStoreManager::currencyEquivalenceFileName,
                           GarageStoreManager::colorTierPriceFileName})
    each(name, [name](const auto& bytes) { return GarageStore().ParseTable(name, bytes); });
  for (const char* name : {RiderGearManager::riderGearDecalsFilename, RiderGearManager::riderGearSetsFilename})
    each(name, [name](const auto& bytes) { return RiderGears().ParseTable(name, bytes); });
  const std::string effects = std::string(EffectManager::handlerPath) + ".json";
  each(effects, [&effects](const auto& bytes) -> Parsed {
    auto loaded = Effects().LoadFromText(std::string(bytes.begin(), bytes.end()));
    if (!loaded) return engine::Failure{effects + ": " + loaded.error()};
    return loaded;
  });
  const std::string frames = std::string(ProfileFrameManager::handlerPath) + ".json";
  each(frames, [&frames](const auto& bytes) -> Parsed {
    auto loaded = ProfileFrames().LoadFromText(std::string(bytes.begin(), bytes.end()));
    if (!loaded) return engine::Failure{frames + ": " + loaded.error()};
    return loaded;
  });
  each("GarageArt.json", [](const auto& bytes) -> Parsed {
    auto loaded = LoadArtFromText(std::string(bytes.begin(), bytes.end()));
    if (!loaded) return engine::Failure{"GarageArt.json: " + loaded.error()};
    return loaded;
  });
  return errors;
}

// The new art is complete before it replaces the current one. FromJsonText reports problems by
// throwing, and this is where exceptions become a Failure; art from an earlier load is dropped
// then too.
engine::Result<void> GarageContent::LoadArtFromText(const std::string& text) {
  try {
    CurrentGarageArt() = std::make_shared<GarageArt>(GarageArt::FromJsonText(text));
    return {};
  } catch (const std::exception& ex) {
    CurrentGarageArt().reset();
    return engine::Failure{ex.what()};
  }
}

bool GarageContent::LoadArt() {
  return garage::LoadDataAsset(
      "GarageArt", "GarageContent:LoadArt()", "GarageArt is null",
      [](const std::string& text) { return LoadArtFromText(text); }, [] { CurrentGarageArt().reset(); });
}
