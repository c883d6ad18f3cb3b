#pragma once
// The cursor every table loader uses: made with the table's file name in the shipped data and a
// fixed number of cells per line, it loads the file and runs the loader's row action, which walks
// the lines and takes cell after cell with typed getters (defaults for empty cells).
//
// Keep the cursor in a shared_ptr: LoadFile holds it until the load has finished.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Math.h"
#include "core/Result.h"
#include "foundation/csv/CSVCells.h"
#include "foundation/csv/CSVReader.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"

namespace engine {
class Component;
}

namespace ZarnothUtils {

class CSVReaderStreamingAssets : public std::enable_shared_from_this<CSVReaderStreamingAssets> {
 public:
  using Tabs = CSVTab;
  using RowAction = std::function<void(CSVReaderStreamingAssets&)>;

  CSVReaderStreamingAssets(std::string fileName, int32_t maxPostsPerline);

  // Loads the file from the shipped data and runs the action. Resolves when the action has
  // read its rows; rejects with the loader's text when the file cannot be loaded (the action
  // does not run) and with "Error when loading file <name>: <message>" when the action or a
  // getter raised (the rows read before stay with the loader).
  Tessolt::Promise<> LoadFile(const engine::Handle<engine::Component>& listener, RowAction action);
  // The synchronous part of LoadFile over bytes already loaded; refused (with the logged text)
  // when the action raised.
  engine::Result<void> RunRows(const std::vector<uint8_t>& bytes, const RowAction& action);

  bool ReadNextLine();
  // Also false (with a logged error) when the line's cell count differs from `expectedColumns`.
  bool ReadNextLine(int32_t expectedColumns);
  // The cells of the line read last (the cells after them still hold an earlier line's).
  int32_t cellsInLine() const { return cellsInLine_; }
  void SkipNext();
  void SkipNext(int32_t count);
  void MoveCurrentPostIndex(int32_t index) { currentPostIndex = index; }
  bool EndOfRow() const { return currentPostIndex >= maxPostsPerline; }
  void ResetToBeginning();
  bool IsRowEmpty(int32_t maxPostsToCheck = -1) const;
  bool IsFirstPost(const std::string& text) const;
  bool IsRangeInt() const;

  int32_t GetNextInt(int32_t defaultValue = 0);
  float GetNextFloat(float defaultValue = 0);
  double GetNextDouble(double defaultValue = 0);
  // Decimal cells are read as double (no decimal type here).
  double GetNextDecimal(double defaultValue);
  std::string GetNextString(const std::string& defaultValue = "");
  std::optional<engine::Color> GetNextColor(std::optional<engine::Color> defaultValue = std::nullopt);
  std::string GetNextLocalizationKey(const std::string& defaultValue = "", Tabs tab = Tabs::CSV);
  int32_t GetNextPercentageInt(int32_t defaultValue = 0);
  double GetNextPercentageDouble(double defaultValue = 0);
  TimeSpan GetNextTimeSpan();
  bool GetNextBool(bool valueOnEmpty = false);
  std::pair<int32_t, int32_t> GetNextRangeInt();

  int32_t currentLine = -1;
  int32_t maxPostsPerline;
  std::string fileName;
  std::unique_ptr<CSVReader> reader;
  std::vector<CSVCell> posts;
  int32_t currentPostIndex = 0;

 private:
  const CSVCell& Take(bool outOfBoundsText);
  std::unique_ptr<MemoryStream> stream_;
  int32_t cellsInLine_ = 0;
};

// Where each table's spreadsheet is published; nothing downloads tables while the game runs.
class CSVDownloader {
 public:
  struct Entry {
    std::string url, savePath, displayName;
    bool operator==(const Entry&) const = default;
  };
  struct CSVDownloadInformation {
    std::vector<Entry> entries;
    CSVDownloadInformation() = default;
    explicit CSVDownloadInformation(std::vector<Entry> e) : entries(std::move(e)) {}
    CSVDownloadInformation(const std::vector<std::string>& urls, const std::vector<std::string>& savePaths,
                           const std::vector<std::string>& displayNames);
    CSVDownloadInformation(std::string url, std::string savePath, std::string displayName);
    CSVDownloadInformation operator+(const CSVDownloadInformation& other) const;
  };
  static void DownloadSpreadsheets(const CSVDownloadInformation&) {}
  static void DownloadCSV(const std::string&, const std::string&, const std::string&, int32_t) {}
};

}  // namespace ZarnothUtils

template <>
struct std::hash<ZarnothUtils::CSVDownloader::Entry> {
  size_t operator()(const ZarnothUtils::CSVDownloader::Entry& e) const {
    std::hash<std::string> h;
    return h(e.url) ^ h(e.savePath) ^ h(e.displayName);
  }
};
