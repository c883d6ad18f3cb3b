#include "progression/career/CareerCSVManager.h"

#include <exception>
#include <memory>
#include <stdexcept>

#include "foundation/csv/CSVReaderStreamingAssets.h"
#include "foundation/util/Log.h"

namespace {

using Cursor = ZarnothUtils::CSVReaderStreamingAssets;
using Table = CareerManager::ZoneRewardTable;

void ReadRows(Cursor& t, Table& table) {
  for (int32_t zone = 1; zone <= CareerManager::currentMaxZoneNumber; ++zone)
    table[static_cast<size_t>(zone)] = CareerManager::ZoneRewards{};
  int32_t counts[CareerManager::currentMaxZoneNumber + 1] = {};
  for (int32_t zone = 1; zone <= CareerManager::currentMaxZoneNumber; ++zone)
    counts[zone] = CareerManager::GetZoneNumTracks(zone);
  if (!t.ReadNextLine() || !t.ReadNextLine()) return;  // the two header lines
  for (int32_t track = 1;; ++track) {
    if (!t.ReadNextLine()) return;
    bool anyZone = false;
    for (int32_t zone = 1; zone <= CareerManager::currentMaxZoneNumber; ++zone) {
      t.SkipNext();
      if (counts[zone] < track) {
        t.SkipNext();
        continue;
      }
      anyZone = true;
      try {
        const int32_t soft = t.GetNextInt(0);
        auto& rewards = table[static_cast<size_t>(zone)]->trackRewards;
        if (track >= static_cast<int32_t>(rewards.size()))
          throw std::out_of_range("track number beyond the table's " + std::to_string(rewards.size() - 1));
        Reward reward;
        reward.soft = soft;
        rewards[static_cast<size_t>(track)] = reward;
      } catch (const std::exception& e) {
        ZarnothUtils::Log::Error("Error at Zone {0}, Track {1}", zone, track);
        ZarnothUtils::Log::Exception(e);
      }
    }
    if (!anyZone) return;
  }
}

Tessolt::Promise<> LoadOne(const CareerCSVManager::Listener& listener, const char* fileName,
                           std::shared_ptr<Table> into) {
  auto cursor = std::make_shared<Cursor>(fileName, CareerCSVManager::maxCellsPerLine);
  return cursor->LoadFile(listener, [into](Cursor& t) { ReadRows(t, *into); });
}

}  // namespace

CareerManager::ZoneRewardTable CareerCSVManager::ReadRewardTable(const std::string& text, const std::string& fileName) {
  Table table{};
  Cursor cursor(fileName, maxCellsPerLine);
  (void)cursor.RunRows(std::vector<uint8_t>(text.begin(), text.end()), [&table](Cursor& t) { ReadRows(t, table); });
  return table;
}

Tessolt::Promise<> CareerCSVManager::LoadCareerSheetInformation(const Listener& listener) {
  auto firstTime = std::make_shared<Table>();
  auto repeated = std::make_shared<Table>();
  Tessolt::Deferred<> done;
  Tessolt::Promise<>::All(listener, {LoadOne(listener, careerFirstTimeRewardsFileName, firstTime),
                                     LoadOne(listener, careerRepeatableRewardsFileName, repeated)})
      .Then([done, firstTime, repeated](const std::vector<Tessolt::Value>&) {
        // Swapped in only when both tables are read: a failed reload keeps the old pay.
        CareerManager::zoneRewardsFirstTime() = *firstTime;
        CareerManager::zoneRewardsRepeated() = *repeated;
        done.Resolve();
      })
      .Fail([done](const Tessolt::Value& reason) {
        ZarnothUtils::Log::Error("The career reward tables could not be loaded: " + Tessolt::ValueText(reason));
        done.Reject(reason);
      });
  return done.Promise();
}
