#pragma once
// The device's scores that the server does not hold yet, one JSON file per board in the save
// folder. File names come from the board id through the path-friendly mapping and then
// PathUtil::SafeFileName, so a scan reads back a key that names the same file again; the
// score's own board id (inside the file) replaces that key once the file is read.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/json/JsonFwd.h"

namespace ZarnNet {

class UnsyncedScoreTable {
 public:
  static constexpr std::string_view fileExtension = ".glmx";
  static constexpr std::string_view replayFileExtension = ".replay";

  // Out of line: the table holds JSON values, whose type is only declared here.
  explicit UnsyncedScoreTable(std::filesystem::path folder);
  ~UnsyncedScoreTable();

  // "career-abc|nat-se" -> "career-abc_nat-se": never leaves its folder.
  static std::string FileStem(std::string_view boardId);
  static std::filesystem::path PathIn(const std::filesystem::path& folder, std::string_view boardId,
                                      std::string_view extension);
  std::filesystem::path ScorePath(std::string_view boardId) const { return PathIn(folder_, boardId, fileExtension); }

  // Adds a not-yet-loaded key for every score file of the folder. False (and nothing marked)
  // while the folder is missing or cannot be listed, so the caller tries again later.
  bool Scan();
  bool scanned() const { return scanned_; }

  bool Has(const std::string& key) const;
  // Keys in table order, without the ones skipped until the next start.
  std::vector<std::string> Keys() const;

  // The score under `key`, read from its file when not loaded yet. A key whose file is gone
  // is dropped; a file that cannot be parsed stays on disk and its key is skipped. A score read
  // under a key other than its own board id moves to its own id.
  std::optional<ZarnothUtils::Json> Load(const std::string& key);
  // The loaded score is kept under the board id found in it (`highscore.boardId`).
  static std::optional<std::string> BoardIdOf(const ZarnothUtils::Json& score);

  // Writes the score file (atomically) and replaces the table entry; a skipped key is tried
  // again. Throws on a write failure, with the entry still set.
  void Put(const std::string& boardId, ZarnothUtils::Json score);
  // Forgets the board (and the key its file name reads back as) and deletes its score file.
  void Remove(const std::string& boardId);

  // A score that cannot be sent as it is (replay gone, refused by the server) is logged once
  // and left out of Keys() until the next start or a newer run of the board.
  void Skip(const std::string& key, std::string_view why);
  bool IsSkipped(const std::string& key) const { return skipped_.count(key) != 0; }

 private:
  using Entry = std::pair<std::string, std::optional<ZarnothUtils::Json>>;
  std::vector<Entry>::iterator Find(const std::string& key);
  std::vector<Entry>::const_iterator Find(const std::string& key) const;
  void Erase(const std::string& key);

  std::filesystem::path folder_;
  std::vector<Entry> entries_;
  std::set<std::string> skipped_;
  bool scanned_ = false;
};

}  // namespace ZarnNet
