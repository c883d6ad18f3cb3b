#pragma once
// How much one rewarded advert shortens a part's delivery in the garage: the percentage of the
// delivery time removed and the minutes the result is rounded to, from the shipped table
// "Ad Delivery Time Reduction.csv" (a header, then lines of percentage and minutes; the last
// line wins; empty cells read 0). Loaded once at start-up with the other tables into the run's
// AdsState (AdsObjects.h).
#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Result.h"
#include "foundation/csv/CSVReaderStreamingAssets.h"
#include "foundation/promise/Promise.h"

class AdDeliveryTimeReductionManager {
 public:
  static constexpr const char* DeliveryReductionFileName = "Ad Delivery Time Reduction.csv";
  static constexpr const char* DeliveryReductionSheetUrl =
      "https://docs.google.com/spreadsheets/d/e/glimra-ad-delivery-time-reduction/pub?output=csv";

  // Rejects with the reader's text when the file cannot be read; the values stay as they were.
  static Tessolt::Promise<> Load(const engine::Handle<engine::Component>& listener);
  // The table's rows over bytes already read (the synchronous part of Load).
  static engine::Result<void> Read(const std::vector<uint8_t>& bytes);
  // The fraction of the delivery time one advert removes.
  static float GetReductionPercentage();
  // The editor-time descriptor of the published spreadsheet.
  static ZarnothUtils::CSVDownloader::CSVDownloadInformation GetSpreadSheetsInformation();
};
