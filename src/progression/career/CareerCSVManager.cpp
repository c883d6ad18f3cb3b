/*
 * Reads the two career pay tables into fresh arrays and hands them to CareerManager together once
 * both have been read. LoadOne and ReadRewardTable share one table definition and one row reader,
 * ReadRows, which takes the row position as the track number. How many rows are read depends on
 * CareerManager's track counts at that moment, so the tables must be loaded again when those
 * change.
 */
#include "progression/career/CareerCSVManager.h"

#include <exception>
#include <memory>

#include "foundation/csv/ContentTable.h"
#include "foundation/util/Log.h"

namespace {

using ZarnothUtils::ContentTable;
using Table = CareerManager::ZoneRewardTable;

// The zone's group heading joined with the column name, such as Zone 3/Soft. RewardTable and
// ReadRows both build it here, so definition and lookup agree.
std::string SoftColumn(int32_t zone) { return "Zone " + std::to_string(zone) + "/Soft"; }

ZarnothUtils::ContentTableDef RewardTable() {
  ZarnothUtils::ContentTableDef def;
  def.headerLines = 2;
  def.groupLine = 0;
  def.namesLine = 1;
  for (int32_t zone = 1; zone <= CareerManager::currentMaxZoneNumber; ++zone) def.columns.push_back(SoftColumn(zone));
  def.exactWidth = false;
  return def;
}

void ReadRows(const ContentTable& t, Table& table) {
  // Slots are indexed by zone number, so slot 0 is not filled.
  for (int32_t zone = 1; zone <= CareerManager::currentMaxZoneNumber; ++zone)
    table[static_cast<size_t>(zone)] = CareerManager::ZoneRewards{};
  int32_t counts[CareerManager::currentMaxZoneNumber + 1] = {};
  for (int32_t zone = 1; zone <= CareerManager::currentMaxZoneNumber; ++zone)
    counts[zone] = CareerManager::GetZoneNumTracks(zone);
  // Row n holds each zone's track n; the table ends at the first row past every zone's tracks.
  for (size_t row = 0; row < t.rows().size(); ++row) {
    const int32_t track = static_cast<int32_t>(row) + 1;
    bool anyZone = false;
    for (int32_t zone = 1; zone <= CareerManager::currentMaxZoneNumber; ++zone) {
      // With 9 tracks in zone 1 and 14 in zone 2, row 9 is track 10: zone 1 is passed over and
      // zone 2 is still read.
      if (counts[zone] < track) continue;
      anyZone = true;
      // Caught per cell: a bad amount is logged and leaves that track without its pay, while the
      // other zones and rows are still read.
      try {
        const int32_t soft = t.rows()[row].Int(SoftColumn(zone));
        auto& rewards = table[static_cast<size_t>(zone)]->trackRewards;
        if (track >= static_cast<int32_t>(rewards.size()))
          throw ZarnothUtils::FormatError("track number beyond the table's " + std::to_string(rewards.size() - 1));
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
  // The callback shares ownership of the table, which has to outlive this function until the file
  // is read.
  return ZarnothUtils::LoadContentTable(listener, fileName, RewardTable(),
                                        [into](const ContentTable& t) { ReadRows(t, *into); });
}

}  // namespace

CareerManager::ZoneRewardTable CareerCSVManager::ReadRewardTable(const std::string& text, const std::string& fileName) {
  Table table{};
  (void)ZarnothUtils::ReadContentTable(fileName, {text.begin(), text.end()}, RewardTable(),
                                       [&table](const ContentTable& t) { ReadRows(t, table); });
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
  // This promise, not the combined one, goes to the caller, so it resolves after the swap.
  return done.Promise();
}
