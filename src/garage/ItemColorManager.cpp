#include "garage/ItemColorManager.h"

#include "foundation/csv/CSVReaderStreamingAssets.h"
#include "foundation/util/Errors.h"
#include "garage/BikePart.h"
#include "garage/ContentIssues.h"
#include "garage/GarageWallet.h"

using ZarnothUtils::CSVReaderStreamingAssets;

bool ItemColor::isOwned() const {
  return id == defaultId || GarageWallet::Owns(id) || (isPurchasable && GarageWallet::ProPassActive());
}
bool ItemColor::isNew() const { return GarageWallet::IsNew(id); }

void ItemColorManager::Clear() {
  allColorsDict.clear();
  allColorsList.clear();
}

void ItemColorManager::ReadTable(CSVReaderStreamingAssets& t) {
  t.ReadNextLine();
  t.ReadNextLine();
  while (t.ReadNextLine()) {
    auto c = std::make_shared<ItemColor>();
    c->tier = t.GetNextInt();
    c->name = t.GetNextString();
    c->id = t.GetNextString();
    const std::string cell = t.GetNextString();
    auto parsed = ParseTableColor(cell, true);
    if (!parsed)
      GarageContentIssues().Add(t.fileName, t.currentLine + 1,
                                "colour " + c->id + ": \"" + cell + "\" is not a hexadecimal colour");
    c->color = parsed.value_or(engine::Color::clear());
    c->localizationKey = t.GetNextLocalizationKey();
    const std::string availability = GarageLower(t.GetNextString());
    c->isPurchasable = availability.empty() || availability == "true" || availability == "yes" || availability == "y";
    c->localizationIfNotPurchasable = t.GetNextString();
    if (!allColorsDict.emplace(c->id, c).second) throw ZarnothUtils::FormatError("Duplicate colour id " + c->id);
    allColorsList.push_back(c);
  }
}

engine::Result<void> ItemColorManager::ParseTable(const std::vector<uint8_t>& bytes) {
  CSVReaderStreamingAssets cursor(colorsFilename, cellsPerLine);
  return cursor.RunRows(bytes, [this](CSVReaderStreamingAssets& t) { ReadTable(t); });
}

Tessolt::Promise<> ItemColorManager::Load(const Listener& listener) {
  auto cursor = std::make_shared<CSVReaderStreamingAssets>(colorsFilename, cellsPerLine);
  return cursor->LoadFile(listener, [this](CSVReaderStreamingAssets& t) { ReadTable(t); });
}

const ItemColor* ItemColorManager::GetItemColor(const std::string& id) {
  auto it = allColorsDict.find(id);
  return it == allColorsDict.end() ? nullptr : it->second.get();
}
