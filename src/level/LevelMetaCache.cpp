// LevelMeta as file-cache content, its JSON form and its refresh from the backend.

#include <regex>

#include "foundation/cache/Cached.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/GamePaths.h"
#include "foundation/files/PathUtil.h"
#include "level/LevelMeta.h"
#include "level/UnsyncedTrackStats.h"
#include "level/manager/LevelEndpoints.h"
#include "level/manager/LevelManager.h"
#include "level/manager/LevelMetaJson.h"
#include "net/Records.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;

void to_json(ZarnothUtils::Json& j, const LevelMeta& meta) { j = LevelMetaJson::Write(meta); }

void from_json(const ZarnothUtils::Json& j, LevelMeta& meta) { meta = LevelMetaJson::Read(j); }

void LevelMeta::CopyFromLevel(const ZarnNet::API::PublishedLevel& level) {
  updated = DateTime::UtcNow();
  id = level.id;
  name = level.name;
  creatorId = level.creatorId;
  creatorName = level.creatorName;
  environment = level.environment;
  environmentVariation = level.environmentVariation;
  isImmortalized = level.isImmortalized;
  ratingRatio = level.ratingRatio;
  ratingVotes = level.ratingVotes;
  bestScore = level.bestScore;
  bestLapScore = level.bestLapScore;
  progress =
      level.progress >= 0 && level.progress <= 3 ? static_cast<LevelProgress>(level.progress) : LevelProgress::None;
  isFavorite = level.isFavorite;
  isLiked = level.isLiked;
  hasPowderSnow = level.hasPowderSnow;
  hasIce = level.hasIce;
  hasRamps = level.hasRamps;
  hasWater = level.hasWater;
  laps = static_cast<int32_t>(level.laps);
  targetSnowmobileTier = static_cast<int32_t>(level.targetSnowmobileTier);
  if (level.targetSnowmobileTier < 2) targetSnowmobileTier = 1;
  // Milliseconds since 1970 (UTC) shown in local time; a value no date can hold gives none.
  const int64_t maxMillis = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / 10000;
  const int64_t minMillis = -DateTime::UnixEpochTicks / 10000;
  uploaded = (level.uploaded >= minMillis && level.uploaded <= maxMillis)
                 ? DateTime(DateTime::UnixEpochTicks + level.uploaded * 10000, DateTimeKind::Utc).ToLocalTime()
                 : DateTime();
  const int64_t unsent = UnsyncedTrackStats::GetNewAttempts(level.id);
  globalAttempts = level.globalAttempts + unsent;
  playerAttempts = level.playerAttempts + unsent;
  if (globalAttempts < playerAttempts) globalAttempts = playerAttempts;
}

LevelEnvironmentType LevelMeta::environmentAsEnum() const {
  return LevelEnvironmentTypeMethods::FromName(environment.value_or(""));
}

ZarnothUtils::Path LevelMeta::localPath() const {
  return GamePaths::cachedLevelData().WithFileName(ZarnothUtils::PathUtil::SafeFileName(id.value_or("")));
}

ZarnothUtils::Path LevelMeta::cachedPath() const {
  return GamePaths::cachedLevelData().WithFileName(ZarnothUtils::PathUtil::SafeFileName(id.value_or("")) +
                                                   ".meta.glmx");
}

ZarnothUtils::Cached<LevelMeta> LevelMeta::Cache() const {
  return ZarnothUtils::Cached<LevelMeta>(std::make_shared<LevelMeta>(*this));
}

void LevelMeta::Collect(const std::string& fullName) {
  // The level's data file sits beside its meta: "<id>.meta.glmx" goes with "<id>.data.glmx".
  const std::string dataFile = std::regex_replace(fullName, std::regex(filenamePattern()), "$1.data.glmx");
  if (dataFile != fullName) ZarnothUtils::FileUtil::SafeDeleteFile(dataFile);
  ZarnothUtils::FileUtil::SafeDeleteFile(fullName);
}

void LevelMeta::OnCacheRefresh(const ZarnothUtils::CacheListener& listener,
                               Tessolt::Deferred<std::shared_ptr<LevelMeta>> deferred) {
  const std::string levelId = id.value_or("");
  ZarnNet::API::GetPublishedLevelsFromIds::SendRequest(
      listener, [levelId](ZarnNet::API::GetPublishedLevelsFromIdsRequest& r) { r.levelIds = {levelId}; })
      .Then([this, deferred,
             levelId](const std::shared_ptr<ZarnNet::API::GetPublishedLevelsFromIdsResponse>& answer) mutable {
        auto it = answer ? answer->levels.find(levelId) : decltype(answer->levels.end()){};
        if (!answer || it == answer->levels.end()) {
          deferred.Reject(std::string("No published level with id ") + levelId);
          return;
        }
        CopyFromLevel(it->second);
        deferred.Resolve(nullptr);  // this record itself
      })
      .Fail([deferred](const Tessolt::Value& reason) mutable {
        if (const auto* f = std::any_cast<ZarnNet::RequestFailure>(&reason)) {
          deferred.Reject(f->errorMessage);
        } else if (const auto* s = std::any_cast<std::string>(&reason)) {
          deferred.Reject(*s);
        } else {
          deferred.Reject(Tessolt::ValueText(reason));
        }
      });
}
