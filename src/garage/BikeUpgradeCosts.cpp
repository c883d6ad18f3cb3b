#include "garage/BikeUpgradeCosts.h"

#include <cmath>

#include "foundation/csv/CSVReaderStreamingAssets.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/Errors.h"
#include "foundation/util/Log.h"
#include "garage/GarageServices.h"

using ZarnothUtils::CSVReaderStreamingAssets;
using ZarnothUtils::Log;

void BikeUpgradeCosts::Clear() {
  bikes.reset();
  currentlyLoadedFilename.reset();
}

void BikeUpgradeCosts::ReadTable(CSVReaderStreamingAssets& t, Table& out) {
  for (int32_t tier = 1; tier <= tiers; ++tier) {
    BikeCosts costs;
    const int32_t lines = tier < tiers ? 7 : 5;
    for (int32_t line = 0; line < lines; ++line) {
      if (!t.ReadNextLine())
        throw ZarnothUtils::FormatError("The table ends inside the block of tier " + std::to_string(tier) + ".");
      if (line == 1) {
        t.SkipNext();
        costs.soft = t.GetNextInt();
        t.MoveCurrentPostIndex(8);
        costs.hard = t.GetNextInt();
      } else if (line == 3 || line == 4) {
        const BikePartType type = BikePartTypeTools::Parse(t.GetNextString());
        BikePartCosts part;
        BikeUpgradeCost rare;
        rare.soft = t.GetNextInt();
        t.SkipNext(2);
        rare.hard = t.GetNextInt();
        rare.deliveryHours = rareDeliveryHours;
        rare.deliveryCostHard = tier;
        part.upgrades[BikePartRarity::Rare] = rare;
        for (BikePartRarity r : {BikePartRarity::Epic, BikePartRarity::Legendary}) {
          BikeUpgradeCost c;
          c.soft = t.GetNextInt();
          t.SkipNext(2);
          c.hard = t.GetNextInt();
          c.deliveryHours = t.GetNextFloat();
          c.deliveryCostHard = t.GetNextInt();
          part.upgrades[r] = c;
        }
        costs.parts[type] = part;
      }
    }
    out[tier] = std::move(costs);
  }
}

engine::Result<void> BikeUpgradeCosts::ParseTable(const std::string& fileName, const std::vector<uint8_t>& bytes,
                                                  Table& out) {
  CSVReaderStreamingAssets cursor(fileName, maxPostsPerLine);
  return cursor.RunRows(bytes, [this, &out](CSVReaderStreamingAssets& t) { ReadTable(t, out); });
}

Tessolt::Promise<> BikeUpgradeCosts::LoadCosts(const Listener& listener) {
  const auto& services = GarageServices::Get();
  const bool alternative = services.alternativeBikeUpgradeCosts && services.alternativeBikeUpgradeCosts();
  const std::string chosen = alternative ? altCostsFileName : costsFileName;
  if (currentlyLoadedFilename == chosen) return Tessolt::PromiseFactory::StartNew(listener, [] {});
  currentlyLoadedFilename = chosen;
  // Read into a table of its own: readers keep the old one until the new one is whole, and a
  // failed read leaves the old one in place.
  auto fresh = std::make_shared<Table>();
  auto cursor = std::make_shared<CSVReaderStreamingAssets>(chosen, maxPostsPerLine);
  Tessolt::Deferred<> deferred;
  cursor
      ->LoadFile(listener,
                 [this, chosen, fresh](CSVReaderStreamingAssets& t) {
                   Log::Verbose("Reading file " + chosen);
                   ReadTable(t, *fresh);
                 })
      .Then([this, deferred, fresh]() mutable {
        bikes = fresh;
        deferred.Resolve();
      })
      .Fail([deferred](const Tessolt::Value& reason) mutable { deferred.Reject(reason); });
  return deferred.Promise();
}

void BikeUpgradeCosts::UpdateCostsFromABTests(const Listener& listener) {
  const auto& s = GarageServices::Get();
  if (!s.costSwitchReady || !s.costSwitchReady()) return;
  if (!s.alternativeBikeUpgradeCosts || !s.alternativeBikeUpgradeCosts()) return;
  if (currentlyLoadedFilename == std::string(altCostsFileName)) return;
  LoadCosts(listener);
  if (s.saveSettings) s.saveSettings();
}

namespace {
// A pro pass holder's price: the table's times the pass's factor, to the nearest (halves to even).
int32_t Discounted(int32_t price, bool applyDiscount) {
  if (!applyDiscount || price == 0) return price;
  const auto& s = GarageServices::Get();
  if (!s.proPassActive || !s.proPassActive() || !s.proPassUpgradePriceMultiplier) return price;
  const float factor = s.proPassUpgradePriceMultiplier();
  if (factor == 1.0f) return price;
  return static_cast<int32_t>(std::nearbyint(static_cast<float>(price) * factor));
}
}  // namespace

BikeUpgradeCost BikeUpgradeCosts::GetCost(int32_t tier, BikePartType type, BikePartRarity rarity, bool applyDiscount) {
  if (rarity == BikePartRarity::Common) return {};
  if (bikes) {
    auto b = bikes->find(tier);
    if (b != bikes->end()) {
      auto p = b->second.parts.find(type);
      if (p != b->second.parts.end()) {
        auto u = p->second.upgrades.find(rarity);
        if (u != p->second.upgrades.end()) {
          BikeUpgradeCost cost = u->second;
          cost.soft = Discounted(cost.soft, applyDiscount);
          cost.hard = Discounted(cost.hard, applyDiscount);
          return cost;
        }
      }
    }
  }
  Log::Error("No upgrade cost for tier {0}, part type {1}, rarity {2}", tier,
             BikePartTypeTools::GetLocalizationKey(type).value_or("?"),
             BikePartRarityTools::GetLocalizationKey(rarity));
  return {};
}

int32_t BikeUpgradeCosts::GetSoftCurrencyCost(int32_t tier, bool applyDiscount) {
  if (bikes)
    if (auto b = bikes->find(tier); b != bikes->end()) return Discounted(b->second.soft, applyDiscount);
  Log::Error("No sled price for tier {0}", tier);
  return 0;
}

int32_t BikeUpgradeCosts::GetHardCurrencyCost(int32_t tier, bool applyDiscount) {
  if (bikes)
    if (auto b = bikes->find(tier); b != bikes->end()) return Discounted(b->second.hard, applyDiscount);
  Log::Error("No sled price for tier {0}", tier);
  return 0;
}
