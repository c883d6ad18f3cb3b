/*
 * Finds level metadata and level data by id and turns them into a Level in its environment. Metas
 * sit in three tables on the shared manager instance: bundled, fetched in this run, and read from
 * the disk cache. A meta leads to its data file, which comes from the shipped folder, the writable
 * cache or the backend, and LoadLevel then instantiates the environment that the meta names.
 * LoadBundledLevelMetas should finish before data is loaded, since the bundled table decides which
 * folder is tried first. Results and failures travel through promises.
 */
#include "level/manager/LevelManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "core/Log.h"
#include "core/Resources.h"
#include "core/Transform.h"
#include "foundation/cache/Cached.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/GamePaths.h"
#include "foundation/files/PathUtil.h"
#include "foundation/json/JsonFile.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/RandomExt.h"
#include "foundation/util/SharedRandom.h"
#include "level/LevelDataFormat.h"
#include "level/LevelServices.h"
#include "level/builder/Level.h"
#include "level/manager/LevelEndpoints.h"
#include "level/manager/LevelMetaJson.h"

using engine::Handle;
using Tessolt::Deferred;
using Tessolt::Promise;
using Tessolt::Value;
using ZarnothUtils::FileUtil;
using ZarnothUtils::Path;

namespace {

// LoadLevelMetas rejects with this both before it sends a request and when the answer arrives,
// since the manager may be gone by then.
constexpr const char* kNoLevelManager = "The level service is not running: no level metadata can be loaded.";

// Tries the known reason types in turn, by exact type. That is why rejections here wrap literals
// in std::string: a bare literal would be stored as const char* and miss the first test.
std::string ReasonText(const Value& reason) {
  if (const auto* s = std::any_cast<std::string>(&reason)) return *s;
  if (const auto* f = std::any_cast<ZarnNet::RequestFailure>(&reason)) return f->errorMessage;
  if (const auto* e = std::any_cast<Tessolt::CaughtException>(&reason)) return e->Message();
  return Tessolt::ValueText(reason);
}

// Call it inside a try block: bad content surfaces as an exception, which the callers turn into a
// warning for that one file.
std::shared_ptr<LevelMeta> ParseMeta(const std::vector<uint8_t>& bytes) {
  return std::make_shared<LevelMeta>(LevelMetaJson::Read(ZarnothUtils::JsonFile::Parse(bytes)));
}

// Level ids come from the backend and name files: every such name goes through SafeFileName,
// the same form the meta cache uses, so its eviction finds the data file beside the meta.
Path CachedLevelDataPath(const std::string& id) {
  // Depends on the id alone, unlike GetLevelDataPath, which sends bundled ids to the shipped
  // folder. Downloads are written here and repaired copies of built-in levels are read from here.
  return GamePaths::cachedLevelData().WithFileName(ZarnothUtils::PathUtil::SafeFileName(id) + ".data.glmx");
}

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values, which a plain char above 127 can be; hence the
  // detour through unsigned char.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// ---------------------------------------------------------------- environment types

LevelEnvironmentType LevelEnvironmentTypeMethods::Safe(int32_t value) {
  // Keeps numbers without an enumerator out of the enum: 2 passes, while -1 and 3 become the
  // default. The upper bound has to grow with the enum.
  return value >= 0 && value <= 2 ? static_cast<LevelEnvironmentType>(value) : defaultEnvironmentType;
}

// LoadLevel appends these names to "Environment/" to form resource keys, so changing one changes
// which template is looked up. FromName has to accept the same names.
const char* LevelEnvironmentTypeMethods::Name(LevelEnvironmentType type) {
  switch (type) {
    case LevelEnvironmentType::Forest:
      return "Forest";
    case LevelEnvironmentType::Sweden:
      return "Sweden";
    default:
      return "Norway";
  }
}

// Case does not matter: "SWEDEN" and "sweden" give the same type. An unknown or empty name gives
// the default, so a meta without an environment can still be built.
LevelEnvironmentType LevelEnvironmentTypeMethods::FromName(const std::string& name) {
  const std::string l = Lower(name);
  if (l == "forest") return LevelEnvironmentType::Forest;
  if (l == "sweden") return LevelEnvironmentType::Sweden;
  if (l == "norway") return LevelEnvironmentType::Norway;
  return defaultEnvironmentType;
}

LevelEnvironmentType DebugLevelEnvironmentTypeSettings::GetEnvironment(LevelEnvironmentType type) {
  const DebugLevelEnvironmentType debugEnvironment = LevelRun().debugEnvironment;
  if (debugEnvironment == DebugLevelEnvironmentType::Default)
    return LevelEnvironmentTypeMethods::Safe(static_cast<int32_t>(type));
  // The debug enum has Default in front, so its other values sit one above the real ones: debug
  // value 1 selects environment 0. Safe catches anything that falls outside after the shift.
  return LevelEnvironmentTypeMethods::Safe(static_cast<int32_t>(debugEnvironment) - 1);
}

// ---------------------------------------------------------------- start-up metas

Promise<> LevelManager::LoadBundledLevelMetas(const Listener& listener) {
  // Rejects only when the id list itself cannot be loaded or parsed. A single bad or absent meta
  // file is left out of the table and the promise still resolves.
  Deferred<> deferred;
  FileUtil::LoadFile(listener, GamePaths::bundledLevelIds())
      .Then([this, listener, deferred](const ZarnothUtils::UrlRequestPtr& request) mutable {
        std::vector<std::string> ids;
        try {
          const auto j = ZarnothUtils::JsonFile::Parse(request->bytes());
          ids = j.at("levels").get<std::vector<std::string>>();
        } catch (const std::exception& e) {
          engine::Log::Warning(std::string("Error loading bundled levels: ") + e.what());
          deferred.Reject(std::string(e.what()));
          return;
        }
        // Resolved once every meta load has finished, so callers can rely on the table.
        auto remaining = std::make_shared<size_t>(ids.size());
        // With no ids, finish would never run and the promise would stay pending, so it is
        // resolved here.
        if (ids.empty()) {
          deferred.Resolve();
          return;
        }
        // The file loads end later, when the manager may already be destroyed; the handle lets
        // each callback test for that before it touches the table.
        Handle self(this);
        for (const auto& id : ids) {
          const Path path =
              GamePaths::bundledLevelMetas().WithFileName(ZarnothUtils::PathUtil::SafeFileName(id) + ".meta.glmx");
          // Each list entry has to call this exactly once, on success or failure. With three ids
          // the count goes 3, 2, 1, 0 and the third call resolves, in whatever order the files
          // arrive.
          auto finish = [remaining, deferred]() mutable {
            if (--*remaining == 0) deferred.Resolve();
          };
          FileUtil::LoadFile(listener, path)
              .Then([self, path, finish](const ZarnothUtils::UrlRequestPtr& r) mutable {
                try {
                  auto meta = ParseMeta(r->bytes());
                  // The key is the id inside the file, not the one from the list, so the file's
                  // content decides how the level is found.
                  if (meta && meta->id && self)
                    self->bundledLevelMetas[*meta->id] = meta;
                  else
                    engine::Log::Warning("Unable to load bundled level at path: " + path.unsafePath());
                } catch (const std::exception& e) {
                  engine::Log::Warning("Unable to load bundled level at path: " + path.unsafePath() + ": " + e.what());
                }
                // Stands after the try block so that a file that failed to parse is counted too;
                // otherwise one damaged meta would leave the promise pending.
                finish();
              })
              .Fail([finish]() mutable { finish(); });
        }
      })
      .Fail([deferred](const Value& reason) mutable {
        engine::Log::Warning("Error loading bundled levels: " + ReasonText(reason));
        deferred.Reject(reason);
      });
  return deferred.Promise();
}

// Stricter than the bundled load: a file that fails to load or parse rejects its own promise, and
// the outcome of All is passed on. Files that were read stay in the table even so.
Promise<> LevelManager::LoadCachedLevelMetas(const Listener& listener) {
  const Path folder = GamePaths::cachedLevelMetas();
  ZarnothUtils::PathUtil::MakeSureDirectoryExists(folder.dir);
  std::vector<std::string> files;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder.dir, ec))
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  // Directory iteration has no defined order; sorting makes the loads start in the same order on
  // each run.
  std::sort(files.begin(), files.end());
  if (files.empty()) return Tessolt::PromiseFactory::StartNew([] {});
  std::vector<Promise<>> loads;
  Handle self(this);
  for (const auto& file : files) {
    Deferred<> one;
    FileUtil::LoadFile(listener, file)
        .Then([self, one](const ZarnothUtils::UrlRequestPtr& r) mutable {
          try {
            auto meta = ParseMeta(r->bytes());
            if (meta->id && self) self->cachedOnDiskLevelMetas[*meta->id] = meta;
            one.Resolve();
          } catch (const std::exception& e) {
            engine::Log::Warning(std::string("Error loading cached level metas: ") + e.what());
            one.Reject(std::string(e.what()));
          }
        })
        .Fail([one](const Value& reason) mutable {
          engine::Log::Warning("Error loading cached level metas: " + ReasonText(reason));
          one.Reject(reason);
        });
    loads.push_back(one.Promise());
  }
  Deferred<> all;
  Promise<>::All(listener, loads)
      .Then([all](const std::vector<Value>&) mutable { all.Resolve(); })
      .Fail([all](const Value& r) mutable { all.Reject(r); });
  return all.Promise();
}

// ---------------------------------------------------------------- metas

void LevelManager::Cache(const MetaRef& meta) {
  // Metas that are null or have no id are ignored, as there is nothing to key them by. An entry
  // with the same id is replaced.
  if (meta && meta->id) instance()->cachedLevels[*meta->id] = meta;
}

LevelManager::MetaRef LevelManager::GetCachedLevelMeta(const std::string& levelId) {
  if (levelId.empty()) return nullptr;
  auto* m = instance();
  // Metas fetched in this run win over the bundled ones, which win over the disk cache.
  // LoadLevelMeta searches in a different order, so for an id in several tables the two can return
  // different metas.
  for (const MetaMap* table : {&m->cachedLevels, &m->bundledLevelMetas, &m->cachedOnDiskLevelMetas}) {
    auto it = table->find(levelId);
    if (it != table->end()) return it->second;
  }
  return nullptr;
}

// Answers from memory if one of the tables has the id and turns to the meta cache only after that.
// An empty id is rejected before any lookup.
Promise<LevelManager::MetaRef> LevelManager::LoadLevelMeta(const Listener& listener, const std::string& levelId) {
  return Tessolt::PromiseFactory::StartNewDeferred<MetaRef>(listener, [listener, levelId](Deferred<MetaRef> d) {
    if (levelId.empty()) {
      d.Reject(std::string("Track id is null or empty."));
      return;
    }
    auto* m = instance();
    // The bundled table comes first, so a built-in level keeps its shipped meta here even when a
    // backend record for the same id was stored in cachedLevels.
    for (const MetaMap* table : {&m->bundledLevelMetas, &m->cachedLevels, &m->cachedOnDiskLevelMetas}) {
      auto it = table->find(levelId);
      if (it != table->end()) {
        d.Resolve(it->second);
        return;
      }
    }
    // The meta cache file: fresh for its stored duration, else refreshed from the backend
    // (a failed refresh after an expired file still gives the expired content).
    ZarnothUtils::Cached<LevelMeta> cache;
    // The id is all the cache object is told about the level, so it has to be set before Get.
    cache.data()->id = levelId;
    cache.Get(listener)
        .Then([d, levelId](const MetaRef& meta) mutable {
          // Stored in the table so that the next call for this id is answered from memory.
          instance()->cachedLevels[levelId] = meta;
          d.Resolve(meta);
        })
        .Fail([d](const Value& reason) mutable { d.Reject(ReasonText(reason)); });
  });
}

// Resolves with a map keyed by level id. Ids that nobody knows are simply absent from it, so
// callers must check for each id instead of expecting as many entries as they asked for.
Promise<LevelManager::MetaMap> LevelManager::LoadLevelMetas(const Listener& listener,
                                                            const std::vector<std::string>& levelIds) {
  auto* m = instance();
  // Made without its template (a screen built alone): a clear failure, not a crash.
  if (!m)
    return Tessolt::PromiseFactory::StartNewDeferred<MetaMap>(
        listener, [](Deferred<MetaMap> d) { d.Reject(std::string(kNoLevelManager)); });
  std::vector<MetaRef> known;
  bool missing = false;
  // A single unknown id is enough to request the whole list from the backend; known is used only
  // if no id was missing.
  for (const auto& id : levelIds) {
    if (auto it = m->bundledLevelMetas.find(id); it != m->bundledLevelMetas.end())
      known.push_back(it->second);
    else if (auto c = m->cachedLevels.find(id); c != m->cachedLevels.end())
      known.push_back(c->second);
    else
      missing = true;
  }
  return Tessolt::PromiseFactory::StartNewDeferred<MetaMap>(listener, [listener, levelIds, known,
                                                                       missing](Deferred<MetaMap> d) {
    if (!missing) {
      MetaMap result;
      for (const auto& meta : known)
        if (meta->id) result[*meta->id] = meta;
      d.Resolve(result);
      return;
    }
    ZarnNet::API::GetPublishedLevelsFromIds::SendRequest(
        listener, [levelIds](ZarnNet::API::GetPublishedLevelsFromIdsRequest& r) { r.levelIds = levelIds; })
        .Then([d, levelIds](const std::shared_ptr<ZarnNet::API::GetPublishedLevelsFromIdsResponse>& answer) mutable {
          // Looked up again because the answer comes later and the pointer taken before the
          // request may no longer be valid.
          auto* mgr = instance();
          if (!mgr) {
            d.Reject(std::string(kNoLevelManager));
            return;
          }
          if (answer)
            for (const auto& [id, level] : answer->levels)
              mgr->cachedLevels[id] = std::make_shared<LevelMeta>(MetaFromPublishedLevel(level));
          MetaMap result;
          // Here fetched records go before bundled metas. Asked for A, B and C, where the backend
          // returns A and B is built in, the map holds A and B, and C is left out.
          for (const auto& id : levelIds) {
            if (auto it = mgr->cachedLevels.find(id); it != mgr->cachedLevels.end()) result[id] = it->second;
            // A built-in level stays known even when the backend does not list it.
            else if (auto b = mgr->bundledLevelMetas.find(id); b != mgr->bundledLevelMetas.end())
              result[id] = b->second;
          }
          d.Resolve(result);
        })
        .Fail([d](const Value& reason) mutable { d.Reject(ReasonText(reason)); });
  });
}

// ---------------------------------------------------------------- published levels

Promise<LevelManager::UserLevelsPage> LevelManager::FetchPublishedLevelsFromUser(
    const Listener& listener, const std::string& userId, PublishedLevelOrder order,
    const std::optional<std::string>& cursor) {
  Deferred<UserLevelsPage> d;
  ZarnNet::API::GetPublishedLevelsFromUser::SendRequest(listener,
                                                        [&](ZarnNet::API::GetPublishedLevelsFromUserRequest& r) {
                                                          r.userId = userId;
                                                          r.order = order;
                                                          r.cursor = cursor;
                                                        })
      .Then([d](const UserLevelsPage& answer) mutable {
        // A null answer is not treated as a failure: it is passed on as a null page, so callers
        // have to test it. Levels on a real page are cached first, and a later lookup by id then
        // needs no request.
        if (answer) {
          auto* mgr = instance();
          for (const auto& level : answer->levels)
            mgr->cachedLevels[level.id] = std::make_shared<LevelMeta>(MetaFromPublishedLevel(level));
        }
        d.Resolve(answer);
      })
      .Fail([d](const Value& reason) mutable { d.Reject(reason); });
  return d.Promise();
}

namespace {

using RandomLevelAnswer = std::shared_ptr<ZarnNet::API::GetRandomPublishedLevelResponse>;

// The returned level is cached as a meta and handed on.
Promise<LevelManager::MetaRef> CacheRandomLevel(Promise<RandomLevelAnswer> request) {
  Deferred<LevelManager::MetaRef> d;
  request
      .Then([d](const RandomLevelAnswer& answer) mutable {
        if (!answer) {
          // An empty answer is rejected as a RequestFailure, a type that ReasonText can turn into
          // its message.
          d.Reject(ZarnNet::RequestFailure(ZarnNet::ResponseStatus::INVALID_RESPONSE, "Empty answer"));
          return;
        }
        auto meta = std::make_shared<LevelMeta>(MetaFromPublishedLevel(answer->level));
        // Cached before resolving, so a caller who goes on to load this level by id finds the meta
        // in memory.
        LevelManager::instance()->cachedLevels[answer->level.id] = meta;
        d.Resolve(meta);
      })
      .Fail([d](const Value& reason) mutable { d.Reject(reason); });
  return d.Promise();
}

}  // namespace

// Rejects with the original reason, not with text as LoadLevelMeta does, so callers can still tell
// the kinds of failure apart by type.
Promise<LevelManager::MetaRef> LevelManager::FetchRandomPublishedLevel(const Listener& listener) {
  return CacheRandomLevel(ZarnNet::API::Keltrin::GetRandomPublishedLevel::SendRequest(listener));
}

Promise<LevelManager::MetaRef> LevelManager::FetchRandomLevelFromPack(const Listener& listener,
                                                                      const std::string& packId,
                                                                      const std::string& lastTrackId) {
  return CacheRandomLevel(ZarnNet::API::Keltrin::GetRandomLevelFromPack::SendRequest(
      listener, [&](ZarnNet::API::GetRandomLevelFromPackRequest& r) {
        r.packId = packId;
        r.lastTrackId = lastTrackId;
      }));
}

Path LevelManager::GetLevelMetaCachePath(const std::string& levelId) {
  return GamePaths::cachedLevelMetas().WithFileName(ZarnothUtils::PathUtil::SafeFileName(levelId) + ".meta.keltrin");
}

// Writes metas to disk only where no file exists yet; an existing file is kept even if the meta
// passed in differs. Entries that are null or have no id are skipped.
void LevelManager::CacheLevelMetas(const std::vector<MetaRef>& metas) {
  for (const auto& meta : metas) {
    if (!meta || !meta->id) continue;
    const Path p = GetLevelMetaCachePath(*meta->id);
    if (p.Exists()) continue;
    const auto text = LevelMetaJson::Write(*meta).dump(1, '\t');
    auto stream = std::make_shared<ZarnothUtils::MemoryStream>(ZarnothUtils::JsonFile::TextToFileBytes(text));
    FileUtil::SaveFile(p, stream, true);
  }
}

// ---------------------------------------------------------------- level data

Path LevelManager::GetLevelDataPath(const std::string& levelId) const {
  // The id goes through SafeFileName for both folders, matching CachedLevelDataPath. For an id
  // that is not bundled the two functions give the same path.
  const std::string file = ZarnothUtils::PathUtil::SafeFileName(levelId) + ".data.glmx";
  if (bundledLevelMetas.count(levelId)) return GamePaths::bundledLevelDatas().WithFileName(file);
  return GamePaths::cachedLevelData().WithFileName(file);
}

// Needs the meta first, because the data file is read together with it. A failed meta lookup
// rejects without touching any data file.
Promise<LevelDataRef> LevelManager::LoadLevelData(const Listener& listener, const std::string& levelId) {
  Deferred<LevelDataRef> d;
  LoadLevelMeta(listener, levelId)
      .Then([listener, d](const MetaRef& meta) mutable {
        LoadLevelData(listener, meta)
            .Then([d](const LevelDataRef& data) mutable { d.Resolve(data); })
            .Fail([d](const Value& r) mutable { d.Reject(r); });
      })
      .Fail([d](const Value& r) mutable { d.Reject(r); });
  return d.Promise();
}

// Reads exactly the given path, with no fallback. LevelDataFormat::Read can fail in two ways: a
// null result rejects without a reason, an exception rejects with a text that names the file.
Promise<LevelDataRef> LevelManager::LoadLocalLevelData(const Listener& listener, const MetaRef& meta,
                                                       const std::string& path) {
  Deferred<LevelDataRef> d;
  FileUtil::LoadFile(listener, path)
      .Then([d, meta, path](const ZarnothUtils::UrlRequestPtr& r) mutable {
        try {
          auto data = LevelDataFormat::Read(meta, r->bytes());
          if (!data) {
            d.Reject();
            return;
          }
          d.Resolve(data);
        } catch (const std::exception& e) {
          const std::string text = "Level data file " + path + " refused: " + e.what();
          engine::Log::Warning(text);
          d.Reject(text);
        }
      })
      .Fail([d](const Value& r) mutable { d.Reject(r); });
  return d.Promise();
}

Promise<LevelDataRef> LevelManager::LoadLocalLevelData(const Listener& listener, const MetaRef& meta) {
  const std::string id = meta && meta->id ? *meta->id : std::string();
  // Without this check an empty id would be made into a file name and end as a confusing
  // missing-file error.
  if (id.empty()) return Promise<>::Reject<LevelDataRef>(std::string("Track id is null or empty."));
  return LoadLocalLevelData(listener, meta, GetLevelDataPath(id).unsafePath());
}

// Tries up to three sources in order: the path from GetLevelDataPath, the cached copy for a
// built-in level, then the backend. Reasons from the local attempts are not passed on, so a final
// rejection carries the reason of the download.
Promise<LevelDataRef> LevelManager::LoadLevelData(const Listener& listener, const MetaRef& meta) {
  Deferred<LevelDataRef> d;
  auto* self = instance();
  const std::string id = meta && meta->id ? *meta->id : std::string();
  // Shared by the two places where local files are exhausted: directly after the first failure, or
  // after the cached copy failed as well.
  auto download = [listener, meta, d]() mutable {
    instance()
        ->DownloadLevelFromServer(listener, meta)
        .Then([d](const LevelDataRef& data) mutable { d.Resolve(data); })
        .Fail([d](const Value& r) mutable { d.Reject(r); });
  };
  self->LoadLocalLevelData(listener, meta)
      .Then([d](const LevelDataRef& data) mutable { d.Resolve(data); })
      .Fail([listener, meta, id, download, d]() mutable {
        // A built-in level whose shipped file failed may have a repaired copy in the cache.
        if (instance()->bundledLevelMetas.count(id)) {
          // Only built-in levels get this second try. For other ids the first attempt already read
          // this very path, so reading it again would fail the same way.
          const Path cached = CachedLevelDataPath(id);
          if (cached.Exists()) {
            LoadLocalLevelData(listener, meta, cached.unsafePath())
                .Then([d](const LevelDataRef& data) mutable { d.Resolve(data); })
                .Fail([download]() mutable { download(); });
            // The cached copy's own callbacks settle the promise from here; falling through would
            // start a download alongside.
            return;
          }
        }
        download();
      });
  return d.Promise();
}

Promise<LevelDataRef> LevelManager::DownloadLevelFromServer(const Listener& listener, const MetaRef& meta) {
  Deferred<LevelDataRef> d;
  const std::string id = meta && meta->id ? *meta->id : std::string();
  ZarnNet::API::DownloadLevel::SendRequest(listener, [id](ZarnNet::API::DownloadLevelRequest& r) { r.levelId = id; })
      .Then([d, meta, id](const std::shared_ptr<ZarnNet::ZNFile>& file) mutable {
        try {
          if (!file) throw std::runtime_error("empty download");
          // Parsed before anything is written, so a download that cannot be read does not replace
          // a file already in the cache. What gets stored is the data encoded anew, not the
          // received bytes.
          auto data = LevelDataFormat::Read(meta, file->data);
          if (!data) throw std::runtime_error("unreadable level file");
          const auto bytes = LevelDataFormat::Write(*data);
          // Downloads always go to the writable cache, never into the shipped folder.
          const Path target = CachedLevelDataPath(id);
          ZarnothUtils::PathUtil::MakeSureDirectoryExists(target.dir);
          target.WriteData(bytes);
          d.Resolve(data);
        } catch (const std::exception& e) {
          d.Reject(std::string(e.what()));
        }
      })
      .Fail([d]() mutable {
        const auto& connectionErrorText = LevelServices::Get().connectionErrorText;
        // The request's own reason is dropped in favour of a general connection text. If no text
        // callback is installed, the plain key is used instead.
        d.Reject(connectionErrorText ? connectionErrorText() : std::string("General/ConnectionErrorTryAgain"));
      });
  return d.Promise();
}

// Reports failure through the log and a false result; standard exceptions do not reach the caller.
// Missing parent folders are created, and an existing file is overwritten.
bool LevelManager::SaveLevelDataFile(LevelData& levelData, const std::string& pathWithFileName) {
  try {
    engine::Log::Info("Save LevelData to " + std::filesystem::absolute(pathWithFileName).string());
    const auto bytes = LevelDataFormat::Write(levelData);
    std::filesystem::create_directories(std::filesystem::path(pathWithFileName).parent_path());
    std::ofstream out(pathWithFileName, std::ios::binary | std::ios::trunc);
    // An ofstream does not throw by default, so its state is tested by hand after opening and
    // again after writing.
    if (!out) throw std::runtime_error("cannot open " + pathWithFileName);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + pathWithFileName);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return false;
  }
}

// ---------------------------------------------------------------- environments

Promise<Level*> LevelManager::LoadLevel(const LevelData& levelData, engine::Transform* levelParent) {
  // A null meta or an unset environment becomes "", which FromName maps to the default. A debug
  // environment setting overrides either.
  const std::string envName = levelData.meta && levelData.meta->environment ? *levelData.meta->environment : "";
  const LevelEnvironmentType type = LevelEnvironmentTypeMethods::Safe(static_cast<int32_t>(
      DebugLevelEnvironmentTypeSettings::GetEnvironment(LevelEnvironmentTypeMethods::FromName(envName))));
  const std::string key = std::string("Environment/") + LevelEnvironmentTypeMethods::Name(type);
  const std::string fallback = std::string("Environment/") +
                               LevelEnvironmentTypeMethods::Name(LevelEnvironmentTypeMethods::defaultEnvironmentType);
  // The instantiation runs in a deferred callback, so the parent is held by handle rather than by
  // raw pointer. A null parent is accepted; the developer start passes one.
  engine::Handle<engine::Transform> parent(levelParent);
  return Tessolt::PromiseFactory::StartNewDeferred<Level*>(instance(), [key, fallback, parent](Deferred<Level*> d) {
    std::string used = key;
    if (!engine::Resources::Has(used)) {
      engine::Log::Warning("Failed to load " + key + ", fallback to " + fallback);
      used = fallback;
      if (!engine::Resources::Has(used)) {
        engine::Log::Error("Failed to load fallback " + key);
        // No usable environment resolves with null instead of rejecting, so a caller has to check
        // the Level pointer as well as handle rejection.
        d.Resolve(static_cast<Level*>(nullptr));
        return;
      }
    }
    auto go = engine::Resources::Instantiate(used, parent.Get());
    Level* level = go ? FinalizeLevelLoad(*go) : nullptr;
    // Records the key that was really instantiated, which is the fallback's when the wanted
    // environment was not registered.
    LevelRun().loadedLevelAssets.push_back(used);
    d.Resolve(level);
  });
}

// Returns null if the environment has no Level component, and in that case no commons are made.
Level* LevelManager::FinalizeLevelLoad(engine::GameObject& levelObj) {
  auto* level = levelObj.GetComponent<Level>();
  if (!level) {
    engine::Log::Error("Failed to load level: Missing level script in: " + levelObj.name);
    return nullptr;
  }
  // The commons become a child of the level object and are handed to the Level together with the
  // prop list, from which its placements are spawned.
  auto commons = engine::Resources::Instantiate(instance()->levelCommonsTemplate, &levelObj.transform());
  level->SpawnLevelCommons(commons.Get(), instance()->levelPropList);
  return level;
}

// ---------------------------------------------------------------- generated track

LevelDataRef LevelManager::GenerateLevelData(const MetaRef& meta) {
  ZarnothUtils::SharedRandomScope keep;  // restores the shared sequence afterwards
  // The fixed seed makes the generated track the same on each call. The draws below share one
  // sequence, so adding, removing or reordering one changes everything after it.
  ZarnothUtils::SharedRandom::InitState(4);
  auto data = std::make_shared<LevelData>(meta ? meta : std::make_shared<LevelMeta>());
  auto& track = *data->trackData;
  track.points.clear();
  track.points.push_back(MakeTrackPoint({0, 0, 0}, {-10, 0, 0}, {10, 0, 0}, TrackMaterial::Packed));
  TrackMaterial running = TrackMaterial::Packed;
  // Adds nine points to the one at the origin. The first sits at x = 1, and each later one is 8 to
  // 10 further on, so the last lies between x = 65 and x = 81.
  for (int j = 1; j <= 9; ++j) {
    const auto& prev = *track.points.back();
    float x, y;
    if (j == 1) {
      x = prev.position.x + 1;
      y = 0;
    } else {
      // Points 2 to 6 get a random height between -5 and 5; from 7 on the track runs flat at 0.
      // The height is drawn before the x step, and the flat points draw no height at all.
      y = j <= 6 ? ZarnothUtils::SharedRandom::Range(-5.0f, 5.0f) : 0.0f;
      x = prev.position.x + ZarnothUtils::SharedRandom::Range(8.0f, 10.0f);
    }
    auto point = MakeTrackPoint({x, y, 0}, {-3, 0, 0}, {3, 0, 0}, running);
    // A new material stays in force for the following points until another change is drawn. The
    // draw may also pick the material already in use.
    if (ZarnothUtils::RandomExt::Percent(0.1f))
      running =
          ZarnothUtils::RandomExt::Enum<TrackMaterial>({TrackMaterial::Packed, TrackMaterial::Powder,
                                                        TrackMaterial::Ice, TrackMaterial::Ramp, TrackMaterial::Water});
    // Assigned after the draw, so a change applies from this very point and not from the next one.
    point->material = running;
    track.points.push_back(point);
  }
  track.laps = 3;
  return data;
}

// Offers the same generated track through the promise interface of the other loaders, with a fresh
// LevelMeta each time.
Promise<LevelDataRef> LevelManager::DeferredGenerateLevelData(const Listener& listener) {
  return Tessolt::PromiseFactory::StartNewDeferred<LevelDataRef>(
      listener, [](Deferred<LevelDataRef> d) { d.Resolve(GenerateLevelData(std::make_shared<LevelMeta>())); });
}
