/*
 * Downloads missing career levels one per step and keeps them in the level cache on disk. A step
 * passes the busy flag and the waiting time, scans the zones for the first level worth fetching,
 * and starts one request whose callbacks update the shared state. The download is parsed, written
 * under a temporary name and then renamed, so the existence of a final file is all that
 * IsLevelDataCachedToDisk has to test. Failures raise a counter that lengthens the wait and put
 * the level in a set that later scans skip.
 */
#include "progression/career/CareerCacheLevelData.h"

#include <cmath>
#include <filesystem>

#include "core/Time.h"
#include "foundation/files/FileIO.h"
#include "foundation/files/GamePaths.h"
#include "foundation/files/PathUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/Log.h"
#include "level/LevelData.h"
#include "level/LevelDataFormat.h"
#include "level/LevelMeta.h"
#include "level/manager/LevelManager.h"
#include "net/Records.h"
#include "net/endpoints/GameEndpoints.h"
#include "progression/ProgressionObjects.h"
#include "progression/career/CareerManager.h"
#include "progression/career/CareerTrackDataManager.h"

namespace {

namespace fs = std::filesystem;
using Log = ZarnothUtils::Log;

constexpr const char* kDataSuffix = ".data.glmx";
constexpr const char* kDownloadingSuffix = "_downloading";

std::string FinalPath(const std::string& levelId) {
  return GamePaths::cachedLevelData()
      .WithFileName(ZarnothUtils::PathUtil::SafeFileName(levelId) + kDataSuffix)
      .unsafePath();
}

std::string TempPath(const std::string& levelId) {
  // The suffix is added before the file ending, giving the tail that RemoveStaleDownloads matches;
  // the two have to change together.
  return GamePaths::cachedLevelData()
      .WithFileName(ZarnothUtils::PathUtil::SafeFileName(levelId + kDownloadingSuffix) + kDataSuffix)
      .unsafePath();
}

std::string TextOf(const Tessolt::Value& reason) {
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, so the kinds
  // can be tried in turn.
  if (const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason)) return failure->errorMessage;
  if (const auto* text = std::any_cast<std::string>(&reason)) return *text;
  return Tessolt::ValueText(reason);
}

}  // namespace

CareerCacheLevelData::State& CareerCacheLevelData::state() { return Progression().levelCache; }

double CareerCacheLevelData::BackoffRemaining(int32_t failCounter, double lastFailedTime, double now) {
  if (failCounter <= 0) return 0;
  // One failure waits 2^4 = 16 s and two wait 32 s. With one failure at 100 s, a call at 110 s
  // gets 6, and from 116 s on it gets 0.
  const double wait = std::pow(2.0, failCounter + 3);
  const double elapsed = now - lastFailedTime;
  return wait > elapsed ? wait - elapsed : 0;
}

bool CareerCacheLevelData::IsLevelDataCachedToDisk(const std::string& levelId) {
  if (LevelManager::hasInstance() && LevelManager::instance()->bundledLevelMetas.count(levelId)) return true;
  // With an error code the test does not throw; a path that cannot be examined counts as not
  // cached.
  std::error_code ec;
  return fs::exists(FinalPath(levelId), ec);
}

int32_t CareerCacheLevelData::RemoveStaleDownloads() {
  const std::string dir = GamePaths::cachedLevelData().dir;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return 0;
  const std::string marker = std::string(kDownloadingSuffix) + kDataSuffix;
  int32_t removed = 0;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    // Compares the tail of the name and asks for at least one character before it; finished files
    // lack the downloading part and stay.
    if (name.size() > marker.size() && name.compare(name.size() - marker.size(), marker.size(), marker) == 0) {
      std::error_code removeError;
      if (fs::remove(entry.path(), removeError)) ++removed;
    }
  }
  if (removed > 0) Log::Verbose("Removed {0} unfinished career level downloads", removed);
  return removed;
}

void CareerCacheLevelData::DownloadAndCacheLevelData(const Listener& listener) {
  auto& s = state();
  ++s.steps;
  if (s.isDownloading) return;
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  if (BackoffRemaining(s.failCounter, s.lastFailedDownloadTime, now) > 0) {
    const double wait = std::pow(2.0, s.failCounter + 3);
    const double elapsed = now - s.lastFailedDownloadTime;
    Log::Verbose(
        "<color=red>Blocked Career Cache Download Because we failed recently. Time passed: {0}, Time required to "
        "pass: {1}</color>",
        elapsed, wait);
    return;
  }
  // Looks one zone ahead of the player: with zone 3 unlocked, zones 1 to 4 are scanned, and the
  // bound stops at 6.
  const int32_t lastZone = std::min(CareerManager::highestUnlockedZoneNumber() + 1, 6);
  for (int32_t zone = 1; zone <= lastZone; ++zone) {
    if (CareerTrackDataManager::IsZoneBundledWithApp(zone)) continue;
    const auto ids = CareerTrackDataManager::GetCachedLevelIds(zone);
    if (!ids) continue;
    for (const auto& id : *ids) {
      auto meta = LevelManager::GetCachedLevelMeta(id);
      if (!meta || s.failed.count(id) || IsLevelDataCachedToDisk(id)) continue;
      // Raised before the request so that it is already set whenever Finally clears it, on success
      // or failure.
      s.isDownloading = true;
      DownloadLevelFromServerAndCacheIt(listener, meta)
          .Then([] {
            // Ends the run of failures, but the levels in the failed set stay there.
            state().failCounter = 0;
            state().lastFailedDownloadTime = 0;
          })
          .Fail([meta, id](const Tessolt::Value& reason) {
            Log::Warning("Download " + meta->GetDisplayName() + " - " + id + " failed : " + TextOf(reason));
            ++state().failCounter;
            state().failed.insert(id);
            state().lastFailedDownloadTime = engine::Time::realtimeSinceStartupAsDouble();
          })
          .Finally([] { state().isDownloading = false; });
      return;
    }
  }
}

Tessolt::Promise<> CareerCacheLevelData::DownloadLevelFromServerAndCacheIt(const Listener& listener,
                                                                           const std::shared_ptr<LevelMeta>& meta) {
  Tessolt::Deferred<> result;
  const std::string id = meta && meta->id ? *meta->id : std::string();
  if (id.empty()) {
    result.Reject(std::string("No level id"));
    return result.Promise();
  }
  ZarnNet::API::DownloadLevel::SendRequest(listener, [id](ZarnNet::API::DownloadLevelRequest& r) { r.levelId = id; })
      .Then([listener, result, meta, id](const std::shared_ptr<ZarnNet::ZNFile>& file) {
        // Read on this frame, write on the next: the menus keep their frame rate.
        std::shared_ptr<LevelData> data;
        try {
          if (!file) throw std::runtime_error("empty download");
          data = LevelDataFormat::Read(meta, file->data);
          if (!data) throw std::runtime_error("unreadable level file");
        } catch (const std::exception& e) {
          result.Reject(std::string(e.what()));
          return;
        }
        Tessolt::PromiseFactory::StartNew(listener, [result, data, id] {
          const std::string temp = TempPath(id);
          const std::string target = FinalPath(id);
          try {
            const auto bytes = LevelDataFormat::Write(*data);
            ZarnothUtils::PathUtil::MakeSureDirectoryExists(GamePaths::cachedLevelData().dir);
            // Written under the temporary name first: a write cut short must not leave a partial
            // file that IsLevelDataCachedToDisk would take as complete.
            ZarnothUtils::FileIO::WriteAllBytes(temp, bytes, true);
            std::error_code ec;
            // A final file that turned up meanwhile is kept; the temporary one goes and the
            // promise still resolves.
            if (!fs::exists(target, ec)) {
              ZarnothUtils::FileIO::Rename(temp, target);
            } else {
              fs::remove(temp, ec);
            }
            result.Resolve();
          } catch (const std::exception& e) {
            result.Reject(std::string(e.what()));
          }
        });
      })
      .Fail([result](const Tessolt::Value& reason) { result.Reject(TextOf(reason)); });
  return result.Promise();
}
