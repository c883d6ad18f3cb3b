/*
 * Fills the colour catalogue from its table and answers whether a colour is owned or new. Load and
 * ParseTable differ only in where the bytes come from: both hand the parsed table to ReadTable,
 * which puts each colour in a dictionary and a list. Ownership is asked of the wallet on each
 * call, not stored with the colour.
 */
#include "garage/ItemColorManager.h"

#include "foundation/csv/ContentTable.h"
#include "garage/BikePart.h"
#include "garage/ContentIssues.h"
#include "garage/GarageWallet.h"

using ZarnothUtils::ContentTable;

// The pro pass opens purchasable colours only. With the pass active, a colour marked "no" under
// Available still has to be in the wallet, while "default" needs neither.
bool ItemColor::isOwned() const {
  return id == defaultId || GarageWallet::Owns(id) || (isPurchasable && GarageWallet::ProPassActive());
}
bool ItemColor::isNew() const { return GarageWallet::IsNew(id); }

// ReadTable adds to what is there, so clear before reading the same table again, or its ids count
// as duplicates.
void ItemColorManager::Clear() {
  allColorsDict.clear();
  allColorsList.clear();
}

namespace {

// Names on the first line, a line of hints under them; the second "Name" is the term.
ZarnothUtils::ContentTableDef ColorsTable() {
  ZarnothUtils::ContentTableDef def;
  def.headerLines = 2;
  def.columns = {"Tier", "Name", "Id", "Color", "Name#2", "Available", "NotForSaleText"};
  def.exactWidth = false;
  return def;
}

}  // namespace

void ItemColorManager::ReadTable(const ContentTable& t) {
  for (const ContentTable::Row& row : t.rows()) {
    auto c = std::make_shared<ItemColor>();
    c->tier = row.Int("Tier");
    c->name = row.Text("Name");
    c->id = row.Text("Id");
    const std::string cell = row.Text("Color");
    auto parsed = ParseTableColor(cell, true);
    if (!parsed)
      GarageContentIssues().Add(t.file(), row.line(),
                                "colour " + c->id + ": \"" + cell + "\" is not a hexadecimal colour");
    // A bad colour cell is reported but does not drop the row: the item stays in the catalogue
    // with a clear colour.
    c->color = parsed.value_or(engine::Color::clear());
    c->localizationKey = row.LocalizationKey("Name#2");
    // A blank cell means purchasable. Any text other than the three accepted words, such as "no",
    // makes the colour not for sale.
    const std::string availability = GarageLower(row.Text("Available"));
    c->isPurchasable = availability.empty() || availability == "true" || availability == "yes" || availability == "y";
    c->localizationIfNotPurchasable = row.Text("NotForSaleText");
    if (!allColorsDict.emplace(c->id, c).second) row.Refuse("Duplicate colour id " + c->id);
    allColorsList.push_back(c);
  }
}

engine::Result<void> ItemColorManager::ParseTable(const std::vector<uint8_t>& bytes) {
  return ZarnothUtils::ReadContentTable(colorsFilename, bytes, ColorsTable(),
                                        [this](const ContentTable& t) { ReadTable(t); });
}

Tessolt::Promise<> ItemColorManager::Load(const Listener& listener) {
  // The callback holds a plain this, so the manager must outlive the load.
  return ZarnothUtils::LoadContentTable(listener, colorsFilename, ColorsTable(),
                                        [this](const ContentTable& t) { ReadTable(t); });
}

// Gives null for an unknown id. The catalogue owns the result, so don't keep the pointer past
// Clear.
const ItemColor* ItemColorManager::GetItemColor(const std::string& id) {
  auto it = allColorsDict.find(id);
  return it == allColorsDict.end() ? nullptr : it->second.get();
}
