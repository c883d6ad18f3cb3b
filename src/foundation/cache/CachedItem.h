#pragma once
// A keyed JSON record with the server time it was made at, kept under the cache folder in a
// folder named after the content type. The caller decides what age is too old.
//
// Keys name files, so only letters, digits, "-", "_" and "." (not a leading dot) are accepted;
// any other key is treated as not cached and cannot be saved.

#include <fstream>
#include <string>
#include <string_view>

#include "foundation/files/GamePaths.h"
#include "foundation/files/Path.h"
#include "foundation/files/PathUtil.h"
#include "foundation/json/JsonUtil.h"
#include "foundation/singleton/TypeNames.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Log.h"

namespace ZarnothUtils {

namespace cache_detail {
bool IsSafeCacheKey(std::string_view key);
// The last part of a full type name ("A.B.LevelMeta" -> "LevelMeta").
std::string PlainTypeName(const std::string& fullName);
}  // namespace cache_detail

template <class T>
class CachedItem {
 public:
  T data{};
  int64_t lastUpdated = 0;  // server time of creation in ticks
  std::string key;

  static Path savePath() { return GamePaths::cacheDir().AppendDir(cache_detail::PlainTypeName(FullTypeName<T>())); }
  Path filePath() const { return FilePathFor(key); }

  static bool IsCached(const std::string& key) {
    return cache_detail::IsSafeCacheKey(key) && FilePathFor(key).Exists();
  }
  bool isCached() const { return IsCached(key); }

  static CachedItem Create(std::string key, T content) {
    CachedItem item;
    item.data = std::move(content);
    item.lastUpdated = TimeUtil::serverTime().Ticks();
    item.key = std::move(key);
    return item;
  }

  // An empty item (no content, stamp 0, no key) when the file is missing, empty or unreadable.
  static CachedItem Load(const std::string& key) {
    if (!cache_detail::IsSafeCacheKey(key)) return CachedItem{};
    return Load(FilePathFor(key));
  }
  static CachedItem Load(const Path& path) {
    try {
      if (!path.Exists()) return CachedItem{};
      const std::vector<uint8_t> bytes = path.ReadData();
      if (bytes.empty()) return CachedItem{};
      return JsonUtil::Deserialize<CachedItem>(
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::exception& e) {
      Log::Warning("Could not read cached item " + path.unsafePath() + ": " + e.what());
      return CachedItem{};
    }
  }

  bool Save(bool force = false) const { return Save(filePath(), force); }
  // Unless forced, a file already at the path is kept and counts as saved.
  bool Save(const Path& path, bool force = false) const {
    if (!cache_detail::IsSafeCacheKey(key)) {
      Log::Error("Refusing to cache an item under the key '" + key + "'");
      return false;
    }
    try {
      if (!force && path.Exists()) return true;
      const std::string text = JsonUtil::Serialize(*this);
      path.WriteData(std::vector<uint8_t>(text.begin(), text.end()));
      return true;
    } catch (const std::exception& e) {
      PathUtil::HandleIOException(e, path.unsafePath());
      return false;
    }
  }

  bool IsOlderThan(float seconds) const {
    const int64_t age = TimeUtil::serverTime().Ticks() - lastUpdated;
    return static_cast<long double>(age) > static_cast<long double>(seconds) * TimeSpan::TicksPerSecond;
  }

  friend void to_json(Json& j, const CachedItem& item) {
    j = Json::object();
    j["data"] = item.data;
    j["lastUpdated"] = item.lastUpdated;
    j["key"] = item.key;
  }
  friend void from_json(const Json& j, CachedItem& item) {
    item.data = j.at("data").template get<T>();
    item.lastUpdated = j.at("lastUpdated").template get<int64_t>();
    item.key = j.at("key").template get<std::string>();
  }

 private:
  static Path FilePathFor(const std::string& key) { return savePath().WithFileName(key + ".glmx"); }
};

}  // namespace ZarnothUtils
