#include "net/UnsyncedScores.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/Log.h"
#include "foundation/files/FileIO.h"
#include "foundation/files/PathUtil.h"

namespace ZarnNet {

UnsyncedScoreTable::UnsyncedScoreTable(std::filesystem::path folder) : folder_(std::move(folder)) {}
UnsyncedScoreTable::~UnsyncedScoreTable() = default;

namespace fs = std::filesystem;
using ZarnothUtils::FileIO;
using ZarnothUtils::Json;
using ZarnothUtils::PathUtil;

std::string UnsyncedScoreTable::FileStem(std::string_view boardId) {
  return PathUtil::SafeFileName(PathUtil::RemoveInvalidCharacters(boardId));
}

fs::path UnsyncedScoreTable::PathIn(const fs::path& folder, std::string_view boardId, std::string_view extension) {
  return folder / (FileStem(boardId) + std::string(extension));
}

std::optional<std::string> UnsyncedScoreTable::BoardIdOf(const Json& score) {
  if (!score.is_object()) return std::nullopt;
  const auto hs = score.find("highscore");
  if (hs == score.end() || !hs->is_object()) return std::nullopt;
  const auto id = hs->find("boardId");
  if (id == hs->end() || !id->is_string() || id->get_ref<const std::string&>().empty()) return std::nullopt;
  return id->get<std::string>();
}

namespace {

std::optional<Json> ReadScore(const fs::path& path, bool& missing) {
  std::error_code ec;
  missing = !fs::is_regular_file(path, ec);
  if (missing) return std::nullopt;
  try {
    const auto bytes = FileIO::ReadAllBytes(path.string());
    Json j = Json::parse(bytes.begin(), bytes.end());
    if (!UnsyncedScoreTable::BoardIdOf(j)) return std::nullopt;
    return j;
  } catch (const std::exception& e) {
    engine::Log::Warning("Unsynced highscore " + path.string() + " cannot be read: " + e.what());
    return std::nullopt;
  }
}

}  // namespace

std::vector<UnsyncedScoreTable::Entry>::iterator UnsyncedScoreTable::Find(const std::string& key) {
  return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
}

std::vector<UnsyncedScoreTable::Entry>::const_iterator UnsyncedScoreTable::Find(const std::string& key) const {
  return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
}

void UnsyncedScoreTable::Erase(const std::string& key) {
  if (auto it = Find(key); it != entries_.end()) entries_.erase(it);
}

bool UnsyncedScoreTable::Scan() {
  std::error_code ec;
  if (folder_.empty()) return false;
  fs::create_directories(folder_, ec);
  if (!fs::is_directory(folder_, ec)) return false;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == fileExtension) files.push_back(it->path());
  }
  if (ec) {
    engine::Log::Error("Cannot list unsynced highscores in " + folder_.string() + ": " + ec.message());
    return false;
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string stem = file.stem().string();
    std::optional<std::string> key = PathUtil::DecodeSafeFileName(stem);
    if (!key) {
      // A shortened (hashed) name: only the file knows its board id.
      bool missing = false;
      if (auto score = ReadScore(file, missing)) {
        const std::string id = *BoardIdOf(*score);
        if (FileStem(id) == stem && !Has(id)) entries_.emplace_back(id, std::move(score));
      }
      continue;
    }
    if (!key->empty() && !Has(*key)) entries_.emplace_back(*key, std::nullopt);
  }
  scanned_ = true;
  return true;
}

bool UnsyncedScoreTable::Has(const std::string& key) const { return Find(key) != entries_.end(); }

std::vector<std::string> UnsyncedScoreTable::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, score] : entries_)
    if (!IsSkipped(key)) keys.push_back(key);
  return keys;
}

std::optional<Json> UnsyncedScoreTable::Load(const std::string& key) {
  auto it = Find(key);
  if (it != entries_.end() && it->second) return it->second;
  bool missing = false;
  std::optional<Json> score = ReadScore(ScorePath(key), missing);
  if (!score) {
    if (missing) {
      Erase(key);
    } else {
      Skip(key, "its file cannot be read");
    }
    return std::nullopt;
  }
  const std::string own = *BoardIdOf(*score);
  if (own != key) Erase(key);
  auto mine = Find(own);
  if (mine == entries_.end()) {
    entries_.emplace_back(own, score);
  } else if (!mine->second) {
    mine->second = score;
  }
  return score;
}

void UnsyncedScoreTable::Put(const std::string& boardId, Json score) {
  skipped_.erase(boardId);
  if (auto it = Find(boardId); it != entries_.end()) {
    it->second = score;
  } else {
    entries_.emplace_back(boardId, score);
  }
  const fs::path path = ScorePath(boardId);
  std::error_code ec;
  fs::create_directories(folder_, ec);
  const std::string text = score.dump();
  const std::string temp = path.string() + ".tmp";
  FileIO::WriteAllBytes(temp, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, true);
  FileIO::Rename(temp, path.string());
}

void UnsyncedScoreTable::Remove(const std::string& boardId) {
  Erase(boardId);
  const std::string stem = FileStem(boardId);
  if (auto alias = PathUtil::DecodeSafeFileName(stem); alias && *alias != boardId) Erase(*alias);
  std::error_code ec;
  fs::remove(ScorePath(boardId), ec);
  if (ec) engine::Log::Warning("Cannot delete unsynced highscore " + ScorePath(boardId).string() + ": " + ec.message());
}

void UnsyncedScoreTable::Skip(const std::string& key, std::string_view why) {
  if (!skipped_.insert(key).second) return;
  engine::Log::Warning("Highscore " + key + " is not uploaded until the next start: " + std::string(why));
}

}  // namespace ZarnNet
