/*
 * Reads the percentage and the rounding minutes of the advert delivery reduction from a table into
 * two static values. Load reads the shipped file and Read takes bytes already in memory, and both
 * pass their cursor to ReadRows, so the two routes treat rows alike.
 */
#include "app/ads/AdDeliveryTimeReductionManager.h"

#include <memory>

namespace {

using ZarnothUtils::CSVReaderStreamingAssets;

// Both values change together, and only once the whole table has read.
void ReadRows(CSVReaderStreamingAssets& table) {
  if (!table.ReadNextLine()) return;  // the header
  // Starting from the current values means a table with a header and no rows changes nothing.
  int32_t percentage = AdDeliveryTimeReductionManager::reductionPercentage;
  int32_t minutes = AdDeliveryTimeReductionManager::reductionNearestMinutes;
  // The last row wins: rows of 10 and 5, then 20 and 15, leave 20 percent and 15 minutes.
  while (table.ReadNextLine()) {
    percentage = table.GetNextPercentageInt(0);
    minutes = table.GetNextInt(0);
  }
  AdDeliveryTimeReductionManager::reductionPercentage = percentage;
  AdDeliveryTimeReductionManager::reductionNearestMinutes = minutes;
}

}  // namespace

Tessolt::Promise<> AdDeliveryTimeReductionManager::Load(const engine::Handle<engine::Component>& listener) {
  auto cursor = std::make_shared<CSVReaderStreamingAssets>(DeliveryReductionFileName, kCellsPerLine);
  return cursor->LoadFile(listener, ReadRows);
}

engine::Result<void> AdDeliveryTimeReductionManager::Read(const std::vector<uint8_t>& bytes) {
  CSVReaderStreamingAssets cursor(DeliveryReductionFileName, kCellsPerLine);
  return cursor.RunRows(bytes, ReadRows);
}

ZarnothUtils::CSVDownloader::CSVDownloadInformation AdDeliveryTimeReductionManager::GetSpreadSheetsInformation() {
  return ZarnothUtils::CSVDownloader::CSVDownloadInformation(DeliveryReductionSheetUrl, DeliveryReductionFileName,
                                                             "Ad Delivery Time Reduction");
}
