#pragma once
// Sled prices and part upgrade prices and delivery times per tier, from the baseline or the
// alternative cost table (a remote switch picks; the switch works towards the alternative only).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"
#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "garage/BikePartTypes.h"

namespace ZarnothUtils {
class ContentTable;
}

struct BikeUpgradeCost {
  int32_t soft = 0;
  int32_t hard = 0;
  float deliveryHours = 0;
  int32_t deliveryCostHard = 0;
};

class BikeUpgradeCosts {
 public:
  using BikeUpgradeCost = ::BikeUpgradeCost;
  struct BikePartCosts {
    std::map<BikePartRarity, BikeUpgradeCost> upgrades;
  };
  struct BikeCosts {
    int32_t hard = 0, soft = 0;
    std::map<BikePartType, BikePartCosts> parts;
  };
  using Table = std::map<int32_t, BikeCosts>;

  static constexpr const char* costsFileName = "Economy Sheet V3 - Baseline - Sled Upgrade Cost.csv";
  static constexpr const char* altCostsFileName = "Economy Sheet V3 - Alternative - Sled Upgrade Cost.csv";
  static constexpr int32_t tiers = 12;
  static constexpr float rareDeliveryHours = 0.0027777778f;

  // The table in use; empty until one was read whole. Replaced only by a table read whole.
  std::shared_ptr<const Table> bikes;
  // The name last chosen for reading, kept when that read fails (no retry in this run).
  std::optional<std::string> currentlyLoadedFilename;

  using Listener = engine::Handle<engine::Component>;
  Tessolt::Promise<> LoadCosts(const Listener& listener);
  // Once the remote settings and save sections are ready and the switch asks for the
  // alternative table that is not loaded: loads it and saves the settings section.
  void UpdateCostsFromABTests(const Listener& listener);

  // Common: zeros. An entry the table lacks logs an error and gives zeros. With the discount, a
  // pro pass holder pays soft and hard times the pass's factor (delivery is never discounted).
  BikeUpgradeCost GetCost(int32_t tier, BikePartType type, BikePartRarity rarity, bool applyDiscount = true);
  int32_t GetSoftCurrencyCost(int32_t tier, bool applyDiscount = true);
  int32_t GetHardCurrencyCost(int32_t tier, bool applyDiscount = true);

  // Reads the twelve tier blocks into `out` (raises on a bad cell or a missing block).
  void ReadTable(const ZarnothUtils::ContentTable& sheet, Table& out);
  // Parses a whole table text: `out` filled, or refused with the error text.
  engine::Result<void> ParseTable(const std::string& fileName, const std::vector<uint8_t>& bytes, Table& out);
  void Clear();
};

// The installed catalogue (garage/GarageCatalogues.h).
BikeUpgradeCosts& UpgradeCosts();
