/*
 * Reads the delivery reduction table into the shared AdsState and hands its percentage out as a
 * fraction. Load and Read pass on the same column definition and the same row callback, so both
 * store their values by the same rules.
 */
#include "ads/AdDeliveryTimeReductionManager.h"

#include <memory>

#include "ads/AdsObjects.h"
#include "foundation/csv/ContentTable.h"

namespace {

using ZarnothUtils::ContentTable;

// These names must stay the same as the ones ReadRows asks each row for.
ZarnothUtils::ContentTableDef Table() {
  ZarnothUtils::ContentTableDef def;
  def.columns = {"Percentage", "Nearest minutes"};
  def.exactWidth = false;
  return def;
}

// Both values change together, and only once the whole table has read.
void ReadRows(const ContentTable& table) {
  AdsState& run = Adverts();
  // Starting from the present values means a table without rows changes nothing.
  int32_t percentage = run.reductionPercentage;
  int32_t minutes = run.reductionNearestMinutes;
  for (const ContentTable::Row& row : table.rows()) {
    percentage = row.PercentageInt("Percentage");
    minutes = row.Int("Nearest minutes");
  }
  run.reductionPercentage = percentage;
  run.reductionNearestMinutes = minutes;
}

}  // namespace

Tessolt::Promise<> AdDeliveryTimeReductionManager::Load(const engine::Handle<engine::Component>& listener) {
  return ZarnothUtils::LoadContentTable(listener, DeliveryReductionFileName, Table(), ReadRows);
}

engine::Result<void> AdDeliveryTimeReductionManager::Read(const std::vector<uint8_t>& bytes) {
  return ZarnothUtils::ReadContentTable(DeliveryReductionFileName, bytes, Table(), ReadRows);
}

float AdDeliveryTimeReductionManager::GetReductionPercentage() {
  // The table holds whole percent: 25 gives 0.25.
  return static_cast<float>(Adverts().reductionPercentage) * 0.01f;
}

ZarnothUtils::CSVDownloader::CSVDownloadInformation AdDeliveryTimeReductionManager::GetSpreadSheetsInformation() {
  return ZarnothUtils::CSVDownloader::CSVDownloadInformation(DeliveryReductionSheetUrl, DeliveryReductionFileName,
                                                             "Ad Delivery Time Reduction");
}
