/*
 * Counts attempts per level in memory, merges in the counts from disk and reports them to the
 * backend. All state lives in LevelRun(), so these static methods share one map and one set of
 * flags. Counting can begin before the file has been read, and the load then merges stored entries
 * into what is already there. Saving waits for that load, and an upload takes a count out of the
 * map until the request is answered.
 */
#include "level/UnsyncedTrackStats.h"

#include "core/GameObject.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/GamePaths.h"
#include "foundation/json/JsonFile.h"
#include "foundation/promise/GlobalSceneBehaviour.h"
#include "foundation/promise/PromiseFactory.h"
#include "net/endpoints/GameEndpoints.h"

using ZarnothUtils::FileUtil;

void to_json(ZarnothUtils::Json& j, const UnsyncedTrackStats::TrackStat& s) {
  j = ZarnothUtils::Json::object();
  j["newAttempts"] = s.newAttempts;
}

void from_json(const ZarnothUtils::Json& j, UnsyncedTrackStats::TrackStat& s) {
  if (!j.is_object()) throw std::runtime_error("A track stat must be an object");
  // A missing count reads as 0, while an entry that isn't an object throws and is dropped by the
  // loader.
  s.newAttempts = j.value("newAttempts", 0);
}

namespace {

// The loader's host: an empty component on the global host's object.
engine::Handle<engine::Component> Host() {
  // Reuses the component once it has been added, so repeated loads don't pile up new ones. Without
  // a global host the handle is empty.
  engine::Component* global = Tessolt::PromiseFactory::GlobalHost();
  if (global == nullptr) return {};
  auto* host = global->gameObject().GetComponent<Tessolt::PromiseFactory::EmptyScript>();
  if (host == nullptr) host = global->gameObject().AddComponent<Tessolt::PromiseFactory::EmptyScript>();
  return engine::Handle<engine::Component>(host);
}

ZarnothUtils::Path FilePath() { return GamePaths::userData().WithFileName(UnsyncedTrackStats::fileName); }

}  // namespace

Tessolt::Promise<> UnsyncedTrackStats::LoadIfNeeded() {
  if (LevelRun().trackStatsLoaded || LevelRun().trackStatsLoading) {
    // Handing out the stored promise lets early and late callers alike chain on the same load.
    if (LevelRun().trackStatsLoad) return *LevelRun().trackStatsLoad;
  }
  LevelRun().trackStatsLoading = true;
  const engine::Handle<engine::Component> host = Host();
  LevelRun().trackStatsLoad = Tessolt::PromiseFactory::StartNewDeferred(host, [host](Tessolt::Deferred<> done) {
    // Entries are read as raw JSON and converted one by one, so one malformed entry doesn't cost
    // the player the rest of the file.
    FileUtil::LoadJsonFile<std::map<std::string, ZarnothUtils::Json>>(host, FilePath())
        .Then([done](const std::map<std::string, ZarnothUtils::Json>& file) mutable {
          LevelRun().trackStatsLoaded = true;
          LevelRun().trackStatsLoading = false;
          for (const auto& [id, entry] : file) {
            std::optional<TrackStat> stored;
            try {
              stored = entry.get<TrackStat>();
            } catch (const std::exception&) {
              stored.reset();  // a malformed entry counts as absent
            }
            // An entry exists already when attempts were counted while the file was loading; it is
            // merged instead of being overwritten by the stored one.
            auto it = LevelRun().trackStats.find(id);
            if (it != LevelRun().trackStats.end()) {
              it->second.MergeWith(stored);
            } else if (stored) {
              LevelRun().trackStats[id] = *stored;
            }
          }
          done.Resolve();
        })
        .Fail([done](const Tessolt::Value&) mutable {
          // Marking a failed read as loaded lets Save write from now on, and resolving the promise
          // lets a waiting Save continue.
          LevelRun().trackStatsLoaded = true;  // no file yet, or unreadable: nothing to merge
          LevelRun().trackStatsLoading = false;
          done.Resolve();
        });
  });
  return *LevelRun().trackStatsLoad;
}

int32_t UnsyncedTrackStats::GetNewAttempts(const std::string& levelId) {
  // The load isn't awaited, so until it finishes the answer covers just the attempts held in
  // memory. Using find keeps a query from creating an entry.
  LoadIfNeeded();
  auto it = LevelRun().trackStats.find(levelId);
  return it == LevelRun().trackStats.end() ? 0 : it->second.newAttempts;
}

int32_t UnsyncedTrackStats::IncrementAttempts(const std::string& levelId) {
  LevelRun().trackStatsDirty = true;
  LoadIfNeeded();
  // Creates the entry when the level has none. The change stays in memory until Save is called.
  return ++LevelRun().trackStats[levelId].newAttempts;
}

void UnsyncedTrackStats::Write() {
  LevelRun().trackStatsDirty = false;
  FileUtil::SaveJsonFile(FilePath(), LevelRun().trackStats, true, false, 1);
}

void UnsyncedTrackStats::Save() {
  if (LevelRun().trackStatsLoaded) {
    Write();
    return;
  }
  // Writing before the load has finished would replace the stored counts with a map that lacks
  // them.
  LoadIfNeeded().Then([] { Write(); });
}

void UnsyncedTrackStats::UploadAttempts(const std::string& levelId) {
  const int32_t n = LevelRun().trackStats[levelId].newAttempts;
  if (n <= 0) return;
  if (LevelRun().trackStatsDirty) Save();
  // Zeroed before sending so that attempts made during the request are counted apart from the n
  // being reported.
  LevelRun().trackStats[levelId].newAttempts = 0;
  const engine::Handle<engine::Component> host(Tessolt::PromiseFactory::GlobalHost());
  ZarnNet::API::UpdateLevelProgress::SendRequest(host,
                                                 [&](ZarnNet::API::UpdateLevelProgressRequest& r) {
                                                   r.levelId = levelId;
                                                   r.attemptsSinceLastUpdate = n;
                                                 })
      .Then([levelId](const std::shared_ptr<ZarnNet::EmptyResponse>&) {
        auto it = LevelRun().trackStats.find(levelId);
        // A count above zero means new attempts arrived during the request, so the entry must
        // stay.
        if (it != LevelRun().trackStats.end() && it->second.newAttempts == 0) LevelRun().trackStats.erase(it);
        Save();
      })
      .Fail([levelId, n](const Tessolt::Value&) {
        // Added, not assigned: with n = 3 and one attempt made meanwhile, the count becomes 4.
        LevelRun().trackStats[levelId].newAttempts += n;
        Save();
      });
}
