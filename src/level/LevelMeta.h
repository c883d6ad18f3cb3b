#pragma once
// Level metadata: the small JSON record that menus and the level manager handle in bulk.

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/cache/CachedContent.h"
#include "foundation/json/JsonFwd.h"
#include "foundation/time/DateTime.h"

namespace ZarnNet::API {
struct PublishedLevel;
}
enum class LevelEnvironmentType : int32_t;

enum class LevelProgress : int32_t { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

// The record is its own file-cache content: "<id>.meta.glmx" in the level cache folder, fresh
// for 600 s, at most 30 such files.
class LevelMeta : public ZarnothUtils::FileLimitedCache<LevelMeta> {
 public:
  ZarnothUtils::DateTime updated;  // UTC
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<std::string> creatorId;
  std::optional<std::string> creatorName;
  int32_t targetSnowmobileTier = 1;
  int32_t laps = 0;
  std::optional<std::string> environment = std::string("Forest");
  std::optional<std::string> environmentVariation = std::string("default");
  ZarnothUtils::DateTime uploaded;  // local time
  bool isImmortalized = false;
  float ratingRatio = 0.0f;
  int64_t ratingVotes = 0;
  int64_t globalAttempts = 0;
  int64_t playerAttempts = 0;
  int64_t bestScore = 0;
  int64_t bestLapScore = 0;
  LevelProgress progress = LevelProgress::None;
  bool isFavorite = false;
  std::optional<bool> isLiked;
  bool hasPowderSnow = false;
  bool hasIce = false;
  bool hasRamps = false;
  bool hasWater = false;

  LevelMeta() = default;
  LevelMeta(const LevelMeta&) = default;
  LevelMeta& operator=(const LevelMeta&) = default;
  ~LevelMeta() override = default;
  explicit LevelMeta(const ZarnNet::API::PublishedLevel& level) { CopyFromLevel(level); }

  // The name without the "_easy_" and "_hard_" markers; empty without a name.
  std::string GetDisplayName() const;
  // Fills the record from the backend's record, adding the attempts not yet reported.
  void CopyFromLevel(const ZarnNet::API::PublishedLevel& level);
  // The environment name parsed ignoring case; the default environment when it does not parse.
  LevelEnvironmentType environmentAsEnum() const;
  // The level cache folder with the id (made safe) as file name.
  ZarnothUtils::Path localPath() const;
  ZarnothUtils::Cached<LevelMeta> Cache() const;

  // File cache.
  ZarnothUtils::Path cachedPath() const override;
  float cachedDefaultDuration() const override { return 600.0f; }
  int32_t fileLimit() const override { return 30; }
  std::string filenamePattern() const override { return "(.*)\\.meta\\.glmx$"; }
  using ZarnothUtils::FileLimitedCache<LevelMeta>::Collect;
  // Deletes the meta file and the level data file beside it ("<id>.data.glmx").
  void Collect(const std::string& fullName) override;
  bool IsCacheValid(const LevelMeta& loaded) const override { return loaded.id == id; }
  void OnCacheRefresh(const ZarnothUtils::CacheListener& listener,
                      Tessolt::Deferred<std::shared_ptr<LevelMeta>> deferred) override;
};

// The record's JSON form (the 24 keys in order) for the cache file.
void to_json(ZarnothUtils::Json& j, const LevelMeta& meta);
void from_json(const ZarnothUtils::Json& j, LevelMeta& meta);
