/*
 * Declares a colour and the catalogue that holds it. A colour carries its table data and works out
 * its own ownership, while the manager loads, stores and looks up colours by id.
 */
#pragma once
// The sled colour catalogue ("Sled - Colors.csv").
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Result.h"
#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"

namespace ZarnothUtils {
class ContentTable;
}

class ItemColor {
 public:
  // Owned by every player without a wallet entry.
  static constexpr const char* defaultId = "default";
  int32_t tier = 0;
  std::string id, name;
  engine::Color color;
  std::string localizationKey;
  bool isPurchasable = true;
  std::string localizationIfNotPurchasable;

  bool isOwned() const;
  bool isNew() const;
};

class ItemColorManager {
 public:
  static constexpr const char* colorsFilename = "Sled - Colors.csv";
  // Shares its objects with allColorsList, which keeps the table's row order that this map loses;
  // change the two together.
  std::unordered_map<std::string, std::shared_ptr<ItemColor>> allColorsDict;
  std::vector<std::shared_ptr<ItemColor>> allColorsList;

  using Listener = engine::Handle<engine::Component>;
  Tessolt::Promise<> Load(const Listener& listener);
  void ReadTable(const ZarnothUtils::ContentTable& table);
  engine::Result<void> ParseTable(const std::vector<uint8_t>& bytes);
  const ItemColor* GetItemColor(const std::string& id);
  void Clear();
};

// The installed catalogue (garage/GarageCatalogues.h).
ItemColorManager& ItemColors();
