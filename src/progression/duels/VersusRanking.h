#pragma once
// The duel tiers from "Versus Ranking.csv": tier number, name, term and badge picture. Start-up
// loads the table once; afterwards it is only read. Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/csv/CSVReaderStreamingAssets.h"
#include "foundation/csv/ContentTable.h"
#include "foundation/promise/Promise.h"

class VersusRanking {
 public:
  using Listener = engine::Handle<engine::Component>;
  static constexpr const char* fileName = "Versus Ranking.csv";
  static constexpr int32_t cellsPerLine = 7;

  struct Ranking {
    int32_t tierNumber = 0;
    std::string name;
    std::string localizationKey;  // "CSV/" + the cell; empty for an empty cell
    std::string badgeAsset;
  };

  // Empties the catalogue and reads the table; a repeated tier fails the load.
  static Tessolt::Promise<> LoadRankings(const Listener& listener);
  static void ReadTable(const ZarnothUtils::ContentTable& table);
  static ZarnothUtils::ContentTableDef Definition();

  // The tier's row; an unknown tier logs "Can't find versus rank {0}" and answers the top tier's,
  // none while nothing is loaded.
  static std::optional<Ranking> GetRanking(int32_t rank);
  static int32_t maxRank();
  static void setMaxRank(int32_t rank);
  static const std::map<int32_t, Ranking>& allRankings();
  static ZarnothUtils::CSVDownloader::CSVDownloadInformation GetStoreSpreadSheetsInformation();
  static void Reset();
};
