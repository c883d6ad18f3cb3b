/*
 * Loads the duel tiers into one static catalogue and looks them up by tier number. LoadRankings
 * empties the catalogue and passes ReadTable to the table loader; ReadTable fills a separate
 * catalogue and moves it in after the last row, so lookups don't meet a half-read table. The
 * highest tier number is kept beside the rows, as the fallback for unknown tiers.
 */
#include "progression/duels/VersusRanking.h"

#include <fmt/format.h>

#include "core/Log.h"

namespace {

struct Catalogue {
  int32_t maxRank = 0;
  std::map<int32_t, VersusRanking::Ranking> rankings;
};

Catalogue& Current() {
  static Catalogue catalogue;
  return catalogue;
}

}  // namespace

ZarnothUtils::ContentTableDef VersusRanking::Definition() {
  ZarnothUtils::ContentTableDef def;
  def.headerLines = 1;
  def.fixedColumns = {"Tier", "Name", "Term", "Badge", "Floor", "Win", "Loss"};
  def.exactWidth = false;
  return def;
}

Tessolt::Promise<> VersusRanking::LoadRankings(const Listener& listener) {
  // Emptied before the read starts, so a load that fails leaves no rows from an earlier one.
  Reset();
  return ZarnothUtils::LoadContentTable(listener, fileName, Definition(), &ReadTable);
}

void VersusRanking::ReadTable(const ZarnothUtils::ContentTable& table) {
  Catalogue read;
  for (const ZarnothUtils::ContentTable::Row& row : table.rows()) {
    Ranking ranking;
    ranking.tierNumber = row.Int("Tier");
    ranking.name = row.Text("Name");
    const std::string term = row.Text("Term");
    ranking.localizationKey = term.empty() ? std::string() : "CSV/" + term;
    ranking.badgeAsset = row.Text("Badge");
    // Read for the table's shape; the tiers' trophy figures come from the server.
    (void)row.Int("Floor");
    (void)row.Int("Win");
    (void)row.Int("Loss");
    // Checked before the emplace, which would otherwise drop the second row without a word.
    if (read.rankings.count(ranking.tierNumber))
      row.Refuse("tier " + std::to_string(ranking.tierNumber) + " is listed twice");
    // The highest number, not the row count: tiers 1, 2 and 5 give 5.
    read.maxRank = std::max(read.maxRank, ranking.tierNumber);
    read.rankings.emplace(ranking.tierNumber, std::move(ranking));
  }
  Current() = std::move(read);
}

// With tiers 1 to 10 loaded, rank 12 logs the error and answers tier 10. The fallback is itself a
// lookup, so it finds nothing if setMaxRank named a tier without a row.
std::optional<VersusRanking::Ranking> VersusRanking::GetRanking(int32_t rank) {
  const auto& rankings = Current().rankings;
  if (auto it = rankings.find(rank); it != rankings.end()) return it->second;
  engine::Log::Error(fmt::format("Can't find versus rank {0}", rank));
  if (auto top = rankings.find(Current().maxRank); top != rankings.end()) return top->second;
  return std::nullopt;
}

int32_t VersusRanking::maxRank() { return Current().maxRank; }
// Changes the number alone and leaves the rows. It moves both the fallback of GetRanking and the
// wrap point of VersusRewards::GetNextRankUpReward.
void VersusRanking::setMaxRank(int32_t rank) { Current().maxRank = rank; }
const std::map<int32_t, VersusRanking::Ranking>& VersusRanking::allRankings() { return Current().rankings; }

ZarnothUtils::CSVDownloader::CSVDownloadInformation VersusRanking::GetStoreSpreadSheetsInformation() {
  return {"", fileName, fileName};
}

void VersusRanking::Reset() { Current() = Catalogue{}; }
