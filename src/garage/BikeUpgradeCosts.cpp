/*
 * Reads the sled and part upgrade prices of each tier from a sheet and answers price queries from
 * them, with an optional pro pass discount. LoadCosts picks the default or the alternative file,
 * ReadTable fills a new table from it, and the finished table is then put in the shared pointer
 * that the queries read. Until a load has finished, queries find no table, log an error and give
 * zero costs. The loaded file's name is kept beside the table, so that asking for the same file
 * again does not read it twice.
 */
#include "garage/BikeUpgradeCosts.h"

#include <cmath>

#include "foundation/csv/ContentTable.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/Errors.h"
#include "foundation/util/Log.h"
#include "garage/GarageServices.h"

using ZarnothUtils::ContentTable;
using ZarnothUtils::Log;

// The name is dropped together with the table. If it stayed, LoadCosts would take the file as
// loaded and resolve without reading it again.
void BikeUpgradeCosts::Clear() {
  bikes.reset();
  currentlyLoadedFilename.reset();
}

namespace {

// A block per tier: the tier's heading names the sled line's columns, the "Part" line the part
// lines', and the notes after them are not read.
ZarnothUtils::ContentTableDef CostSheet() {
  ZarnothUtils::ContentTableDef tier;
  tier.columns = {"Soft", "Hard"};
  tier.exactWidth = false;
  ZarnothUtils::ContentTableDef parts;
  // ReadTable builds the Epic and Legendary names from the rarity name and a suffix, such as "Epic
  // " + "skip", so a column renamed here must be renamed there too.
  parts.columns = {"Part",      "Rare soft",      "Rare hard",      "Epic soft",       "Epic hard",     "Epic hours",
                   "Epic skip", "Legendary soft", "Legendary hard", "Legendary hours", "Legendary skip"};
  parts.exactWidth = false;
  parts.skipBlankRows = true;
  ZarnothUtils::ContentTableDef notes;
  notes.exactWidth = false;
  ZarnothUtils::ContentTableDef sheet;
  sheet.sections = {{"Tier ", true, tier}, {"Part", false, parts}, {"Notes", false, notes}};
  return sheet;
}

}  // namespace

// Walks the sections in sheet order. A tier heading opens a block and the "Part" section after it
// fills that block, so tier, costs and hasParts carry over from one section to the next.
void BikeUpgradeCosts::ReadTable(const ContentTable& sheet, Table& out) {
  int32_t tier = 0;
  BikeCosts* costs = nullptr;
  bool hasParts = false;
  for (const ContentTable::Section& section : sheet.sections()) {
    const ContentTable& t = *section.table;
    if (section.marker == "Notes") continue;
    if (section.marker == "Part") {
      // costs stays null until the first tier heading, so part lines before it have no block to go
      // into.
      if (!costs) t.Refuse(section.line, "part costs before the first tier");
      if (hasParts) t.Refuse(section.line, "a second block of part costs in tier " + std::to_string(tier));
      hasParts = true;
      for (const ContentTable::Row& row : t.rows()) {
        const BikePartType type = BikePartTypeTools::Parse(row.Text("Part"));
        BikePartCosts part;
        BikeUpgradeCost rare;
        rare.soft = row.Int("Rare soft");
        rare.hard = row.Int("Rare hard");
        // The sheet has no hours or skip column for Rare. The hours are a constant and the
        // delivery price in hard currency is the tier number, so a Rare part of tier 5 costs 5.
        rare.deliveryHours = rareDeliveryHours;
        rare.deliveryCostHard = tier;
        part.upgrades[BikePartRarity::Rare] = rare;
        for (const auto& [rarity, name] :
             {std::pair{BikePartRarity::Epic, "Epic"}, std::pair{BikePartRarity::Legendary, "Legendary"}}) {
          const std::string prefix = std::string(name) + " ";
          BikeUpgradeCost c;
          c.soft = row.Int(prefix + "soft");
          c.hard = row.Int(prefix + "hard");
          c.deliveryHours = row.Float(prefix + "hours");
          c.deliveryCostHard = row.Int(prefix + "skip");
          part.upgrades[rarity] = c;
        }
        // A part type repeated within one block replaces its earlier line.
        costs->parts[type] = part;
      }
      continue;
    }
    // Headings after the last expected tier end the reading. Whether that last tier had part costs
    // is then checked after the loop.
    if (tier == tiers) break;
    if (costs && !hasParts) t.Refuse(section.line, "tier " + std::to_string(tier) + " has no part costs");
    // Tiers are numbered by their order in the sheet, not by the number in the heading, so blocks
    // must stand in ascending order.
    ++tier;
    if (t.rows().empty()) t.Refuse(section.line, "tier " + std::to_string(tier) + " has no sled line");
    costs = &out[tier];
    *costs = BikeCosts();
    hasParts = false;
    // Only the first line under the heading holds the sled's price; further lines there are not
    // read.
    const ContentTable::Row& sled = t.rows().front();
    costs->soft = sled.Int("Soft");
    costs->hard = sled.Int("Hard");
  }
  // Catches a sheet that stops early. If it ends after a complete tier 3 and more tiers are
  // expected, the message names tier 4; if the last tier lacks part costs, it names that tier.
  if (tier < tiers || !hasParts)
    throw ZarnothUtils::FormatError("The table ends inside the block of tier " +
                                    std::to_string(tier < tiers ? tier + 1 : tier) + ".");
}

// Fills the caller's table and leaves the one used by the queries alone. ReadTable writes as it
// goes, so after a failure the caller's table can hold the tiers read so far.
engine::Result<void> BikeUpgradeCosts::ParseTable(const std::string& fileName, const std::vector<uint8_t>& bytes,
                                                  Table& out) {
  return ZarnothUtils::ReadContentTable(fileName, bytes, CostSheet(),
                                        [this, &out](const ContentTable& t) { ReadTable(t, out); });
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
  Tessolt::Deferred<> deferred;
  ZarnothUtils::LoadContentTable(listener, chosen, CostSheet(),
                                 [this, chosen, fresh](const ContentTable& t) {
                                   Log::Verbose("Reading file " + chosen);
                                   ReadTable(t, *fresh);
                                 })
      .Then([this, deferred, fresh]() mutable {
        // The new table is put in place before the promise resolves, so code waiting on it already
        // sees the new prices.
        bikes = fresh;
        deferred.Resolve();
      })
      .Fail([deferred](const Tessolt::Value& reason) mutable { deferred.Reject(reason); });
  return deferred.Promise();
}

// Switches only towards the alternative file, and only once the switch is ready. When that file is
// already the current one, it returns before loading or saving anything.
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
  // Without an active pass or a multiplier callback the full price stands.
  if (!s.proPassActive || !s.proPassActive() || !s.proPassUpgradePriceMultiplier) return price;
  const float factor = s.proPassUpgradePriceMultiplier();
  // Leaving early skips the float conversion, which cannot hold every whole number above
  // 16,777,216 exactly.
  if (factor == 1.0f) return price;
  // With a factor of 0.5, a price of 25 gives 12.5 and becomes 12, while 15 gives 7.5 and becomes
  // 8.
  return static_cast<int32_t>(std::nearbyint(static_cast<float>(price) * factor));
}
}  // namespace

BikeUpgradeCost BikeUpgradeCosts::GetCost(int32_t tier, BikePartType type, BikePartRarity rarity, bool applyDiscount) {
  // ReadTable stores no Common entry, so without this return the lookup would log an error for it.
  if (rarity == BikePartRarity::Common) return {};
  if (bikes) {
    auto b = bikes->find(tier);
    if (b != bikes->end()) {
      auto p = b->second.parts.find(type);
      if (p != b->second.parts.end()) {
        auto u = p->second.upgrades.find(rarity);
        if (u != p->second.upgrades.end()) {
          // The discount is applied to a copy, so the table keeps full prices and repeated calls
          // do not compound it. Delivery hours and delivery price are not discounted.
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

// Gives the price of the sled itself, not of its parts. A missing tier also gives 0, so only the
// log tells it from a free sled.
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
