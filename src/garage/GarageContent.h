#pragma once
// Reads every shipped garage table and data asset at once, synchronously, from a folder or from
// bytes in memory: for the content tools, checks and benchmarks. The game loads the same files
// through the catalogues' own Load promises at start-up.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Result.h"
#include "garage/BikeUpgradeCosts.h"

class GarageContent {
 public:
  using Files = std::map<std::string, std::vector<uint8_t>>;

  // The table file names and the data asset file names (relative to the content folder).
  static std::vector<std::string> TableFiles();
  static std::vector<std::string> AssetFiles();
  // Every table and asset file of the folder; a missing or unreadable file is reported in
  // `errors` ("<name>: cannot be read").
  static Files ReadFolder(const std::string& folder, std::vector<std::string>* errors = nullptr);
  // Empties every catalogue, then reads the files into them. The cost table in use is the
  // baseline; the alternative is parsed into `alternative` when given. Returns one error text
  // per file that failed (a missing file included).
  static std::vector<std::string> Load(const Files& files, BikeUpgradeCosts::Table* alternative = nullptr);
  static void ClearAll();
  // The garage's art (brand logos, sub-brand pictures, plate fonts) from its text; the game's
  // start-up reads the shipped "GarageArt.json" through LoadArt. A failure leaves no art.
  static engine::Result<void> LoadArtFromText(const std::string& text);
  static bool LoadArt();
};
