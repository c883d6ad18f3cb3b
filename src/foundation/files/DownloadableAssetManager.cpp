#include "foundation/files/DownloadableAssetManager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Routine.h"
#include "foundation/FoundationObjects.h"
#include "foundation/files/AssetCatalogue.h"
#include "foundation/files/PathUtil.h"
#include "foundation/files/PlayAssetDelivery.h"
#include "foundation/json/ContentJson.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/promise/Value.h"
#include "foundation/util/Errors.h"
#include "foundation/util/Log.h"

namespace fs = std::filesystem;
using ZarnothUtils::Log;

namespace {

// The bundle folders hold hundreds of files and a rider or sled look asks for dozens of keys, so
// each folder's names are listed once and kept while the folder stays unchanged. A folder changed
// within the last seconds is listed anew on every call: its time stamp is too coarse to show a
// second change made right after.
class FolderListings {
 public:
  static std::optional<std::string> Find(const fs::path& folder, const std::string& stem) {
    std::error_code ec;
    const auto changed = fs::last_write_time(folder, ec);
    if (ec) return std::nullopt;
    static std::mutex mutex;
    static std::unordered_map<std::string, Listing> listings;
    std::lock_guard lock(mutex);
    auto it = listings.find(folder.string());
    if (it == listings.end() || it->second.changed != changed) {
      Listing fresh = List(folder, changed);
      if (fs::file_time_type::clock::now() - changed < std::chrono::seconds(2)) return fresh.Find(stem);
      it = listings.insert_or_assign(folder.string(), std::move(fresh)).first;
    }
    return it->second.Find(stem);
  }

 private:
  struct Listing {
    fs::file_time_type changed;
    // Each stem's first file by name.
    std::unordered_map<std::string, std::string> byStem;
    std::optional<std::string> Find(const std::string& stem) const {
      const auto found = byStem.find(stem);
      if (found == byStem.end()) return std::nullopt;
      return found->second;
    }
  };
  static Listing List(const fs::path& folder, fs::file_time_type changed) {
    Listing listing{changed, {}};
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      std::string path = it->path().string();
      auto [slot, added] = listing.byStem.try_emplace(it->path().stem().string(), path);
      if (!added && path < slot->second) slot->second = std::move(path);
    }
    return listing;
  }
};

}  // namespace

namespace {

// The key's file under one bundles root, or none.
std::optional<std::string> LocateUnder(const fs::path& root, const fs::path& relative) {
  std::error_code ec;
  const fs::path exact = root / relative;
  if (fs::is_regular_file(exact, ec)) return exact.string();
  const fs::path folder = exact.parent_path();
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  return FolderListings::Find(folder, relative.filename().string());
}

bool IsPlainKey(const std::string& key) {
  if (key.empty() || key.back() == '/') return false;
  const fs::path relative(key);
  if (relative.is_absolute()) return false;
  for (const auto& part : relative)
    if (part == "..") return false;
  return true;
}

// Where the key's bundle lies: the root that holds the key, then the bundle's first segment.
std::string BundleIdOf(const std::string& key, const std::string& path) {
  const std::string first = fs::path(key).begin()->string();
  const size_t at = path.rfind("/" + first + "/");
  return at == std::string::npos ? first : path.substr(0, at + 1 + first.size());
}

}  // namespace

std::optional<std::string> DownloadableAssetManager::Locate(const std::string& key) {
  if (!IsPlainKey(key)) return std::nullopt;
  const fs::path relative(key);
  if (auto found = LocateUnder(fs::path(ZarnothUtils::PathUtil::StreamingAssetsPath()) / bundlesFolder, relative))
    return found;
  for (const std::string& folder : ZarnothUtils::PlayAssetDeliveryRuntimeData::instance().DownloadedPackFolders())
    if (auto found = LocateUnder(folder, relative)) return found;
  if (!Settings().isUsingPlayAssetDelivery)
    if (auto found = LocateUnder(ZarnothUtils::AssetCatalogue::Root(), relative)) return found;
  return std::nullopt;
}

Tessolt::Promise<> DownloadableAssetManager::Initialize(const Listener& listener) {
  return Tessolt::PromiseFactory::StartNewDeferred(listener, [listener](Tessolt::Deferred<> done) {
    EnsureExistance();
    if (Settings().isUsingPlayAssetDelivery) {
      ZarnothUtils::PlayAssetDeliveryRuntimeData::instance().FillPackTables(platform::AssetPacks().CustomAssetPacks());
      done.Resolve();
      return;
    }
    ZarnothUtils::AssetCatalogue::Initialize(listener).Then([done]() mutable { done.Resolve(); });
  });
}

Tessolt::Promise<DownloadableAssetPtr> DownloadableAssetManager::LoadAsset(const Listener& listener,
                                                                           const std::string& key,
                                                                           const std::string& fallbackKey,
                                                                           bool missingAssetAllowed) {
  return Tessolt::PromiseFactory::StartNewDeferred<DownloadableAssetPtr>(
      listener, [key, fallbackKey, missingAssetAllowed](Tessolt::Deferred<DownloadableAssetPtr> deferred) {
        std::optional<std::string> path = Locate(key);
        std::string foundKey = key;
        if (!path && !fallbackKey.empty()) {
          path = Locate(fallbackKey);
          foundKey = fallbackKey;
        }
        if (!path) {
          if (missingAssetAllowed) {
            deferred.Resolve(DownloadableAssetPtr());
            return;
          }
          const std::string text = Log::Format("Unable to load asset with key {0}.", key);
          Log::Error(std::string_view(text));
          deferred.Reject(text);
          return;
        }
        if (auto refused = ZarnothUtils::PlayAssetDeliveryAssetBundleProvider::Provide(BundleIdOf(foundKey, *path))) {
          Log::Error(std::string_view(*refused));
          deferred.Reject(*refused);
          return;
        }
        std::ifstream in(*path, std::ios::binary);
        auto asset = std::make_shared<DownloadableAsset>();
        asset->key = foundKey;
        asset->path = *path;
        if (in) asset->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) {
          deferred.Reject("Unable to read asset file " + *path);
          return;
        }
        deferred.Resolve(DownloadableAssetPtr(std::move(asset)));
      });
}

// The groups and their downloads.

using ZarnothUtils::DateTime;
using ZarnothUtils::FormatError;
using ZarnothUtils::PlayAssetDeliveryDownloader;

std::vector<std::string> AssetBundleGroups::KeysOf(AssetBundleGroup group) const {
  std::vector<std::string> keys;
  for (const auto& info : assetBundles) {
    bool member = group == AssetBundleGroup::all;
    member |= group == AssetBundleGroup::vital && info.priority == AssetBundlePriority::vital;
    member |= group == AssetBundleGroup::main && info.priority == AssetBundlePriority::main;
    member |= group == AssetBundleGroup::optional && info.priority == AssetBundlePriority::optional;
    if (member) keys.push_back(info.key);
  }
  return keys;
}

AssetBundleGroups AssetBundleGroups::Parse(const std::string& text) {
  const nlohmann::json json = ZarnothUtils::ReadContentJson(fileName, text);
  if (!json.is_object() || !json.contains("assetBundles") || !json["assetBundles"].is_array())
    throw FormatError("no \"assetBundles\" list");
  AssetBundleGroups groups;
  for (const auto& entry : json["assetBundles"]) {
    if (!entry.is_object() || !entry.contains("key") || !entry["key"].is_string() || !entry.contains("priority") ||
        !entry["priority"].is_string())
      throw FormatError("an entry without its \"key\" or \"priority\" text");
    const std::string priority = entry["priority"].get<std::string>();
    AssetBundleGroupInfo info{entry["key"].get<std::string>(), AssetBundlePriority::optional};
    if (priority == "vital")
      info.priority = AssetBundlePriority::vital;
    else if (priority == "main")
      info.priority = AssetBundlePriority::main;
    else if (priority != "optional")
      throw FormatError("the priority \"" + priority + "\" of \"" + info.key + "\" is not vital, main or optional");
    groups.assetBundles.push_back(std::move(info));
  }
  return groups;
}

DownloadableAssetSettings& DownloadableAssetManager::Settings() { return *FoundationObjects::Get().bundles; }

void DownloadableAssetManager::Init() {
  engine::DontDestroyOnLoad(gameObject());
  const fs::path path = fs::path(engine::Application::ContentPath()) / AssetBundleGroups::fileName;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error(std::string_view("Downloadable assets: cannot read " + path.string()));
    return;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    assetBundleGroups = AssetBundleGroups::Parse(text);
  } catch (const std::exception& e) {
    Log::Error(std::string_view("Downloadable assets: " + path.string() + ": " + e.what()));
  }
}

const char* DownloadableAssetManager::GroupName(AssetBundleGroup group) {
  switch (group) {
    case AssetBundleGroup::vital:
      return "vital";
    case AssetBundleGroup::main:
      return "main";
    case AssetBundleGroup::optional:
      return "optional";
    case AssetBundleGroup::all:
      return "all";
  }
  return "all";
}

AssetBundleGroup DownloadableAssetManager::MapGroup(AssetBundleGroup group) {
  return Settings().isUsingPlayAssetDelivery ? AssetBundleGroup::all : group;
}

GroupDownloadProgressPtr DownloadableAssetManager::GetDownloadProgress(AssetBundleGroup group) {
  DownloadableAssetManager* manager = instance();
  if (!manager) return std::make_shared<GroupDownloadProgress>();
  auto& slot = manager->downloadProgresses[group];
  if (!slot) slot = std::make_shared<GroupDownloadProgress>();
  return slot;
}

bool DownloadableAssetManager::HasDownloadedGroup(AssetBundleGroup group) {
  if (GetDownloadProgress(group)->hasDownloaded || GetDownloadProgress(AssetBundleGroup::all)->hasDownloaded)
    return true;
  return PlayAssetDeliveryDownloader::cachedStatus() == PlayAssetDeliveryDownloader::Status::Completed;
}

bool DownloadableAssetManager::IsDownloadingGroup(AssetBundleGroup group) {
  if (GetDownloadProgress(group)->isDownloadingAssets ||
      GetDownloadProgress(AssetBundleGroup::all)->isDownloadingAssets)
    return true;
  return PlayAssetDeliveryDownloader::isDownloading();
}

void DownloadableAssetManager::Report(const GroupDownloadProgressPtr& record, float value) {
  record->progress = std::max(record->progress, value);
  if (value == 1.0f) {
    record->lastDownload = DateTime::UtcNow();
    record->hasDownloaded = true;
  }
}

namespace {

engine::Routine FollowPackDownload(engine::Handle<DownloadableAssetManager> manager,
                                   std::function<void(float)> report) {
  using D = PlayAssetDeliveryDownloader;
  float last = D::downloadProgress();
  report(last);
  bool seenDownloading = false;
  for (;;) {
    co_await engine::WaitForSecondsRealtime{0.1f};
    if (D::isDownloading()) {
      seenDownloading = true;
      if (std::fabs(D::downloadProgress() - last) > 1e-6f) {
        last = D::downloadProgress();
        report(last);
      }
    } else if (seenDownloading) {
      break;
    }
  }
  if (!manager.IsAlive()) co_return;
  auto status = std::make_shared<std::optional<D::Status>>();
  D::GetStatus(manager).Then([status](const D::Status& s) { *status = s; }).Fail([status] {
    *status = D::Status::Failed;
  });
  auto answered = [status] { return status->has_value(); };
  co_await engine::WaitUntil{answered};
  if (**status == D::Status::Completed) report(1.0f);
}

}  // namespace

Tessolt::Promise<> DownloadableAssetManager::PackRoad(const Listener& listener,
                                                      const GroupDownloadProgressPtr& record) {
  engine::Handle<DownloadableAssetManager> me(this);
  auto report = [me, record](float value) {
    if (DownloadableAssetManager* m = me.Get()) m->Report(record, value);
  };
  return Tessolt::PromiseFactory::StartNewDeferred(listener, [me, record, report](Tessolt::Deferred<> done) {
    DownloadableAssetManager* manager = me.Get();
    engine::Component* host = Tessolt::PromiseFactory::GlobalHost();
    if (!manager || !host) {
      done.Reject(Tessolt::Value(std::string("The downloads' host is gone.")));
      return;
    }
    auto follower = std::make_shared<engine::RoutineHandle>(manager->StartRoutine(FollowPackDownload(me, report)));
    PlayAssetDeliveryDownloader::DownloadAll(Listener(host))
        .Then([follower, report, done]() mutable {
          follower->Stop();
          report(1.0f);
          done.Resolve();
        })
        .Fail([follower, done](const Tessolt::Value& reason) mutable {
          follower->Stop();
          done.Reject(Tessolt::Value(Tessolt::ValueText(reason)));
        });
  });
}

namespace {

// Follows the catalogue's download every frame and settles the road when it ends.
engine::Routine FollowCatalogueDownload(std::shared_ptr<ZarnothUtils::CatalogueDownload> op,
                                        std::function<void(float)> report, Tessolt::Deferred<> done) {
  float last = 0;
  report(last);
  while (!op->isDone()) {
    co_await engine::NextFrame{};
    if (op->isDone()) break;
    const float now = std::clamp(op->percentComplete(), 0.0f, 1.0f);
    if (std::fabs(now - last) > 1e-6f) {
      last = now;
      report(now);
    }
  }
  if (!op->failure.empty()) {
    done.Reject(Tessolt::Value(op->failure));
    co_return;
  }
  report(1.0f);
  done.Resolve();
}

}  // namespace

Tessolt::Promise<> DownloadableAssetManager::CatalogueRoad(const Listener& listener,
                                                           const GroupDownloadProgressPtr& record,
                                                           std::vector<std::string> keys) {
  engine::Handle<DownloadableAssetManager> me(this);
  auto report = [me, record](float value) {
    if (DownloadableAssetManager* m = me.Get()) m->Report(record, value);
  };
  return Tessolt::PromiseFactory::StartNewDeferred(listener, [me, listener, keys, report](Tessolt::Deferred<> done) {
    DownloadableAssetManager* manager = me.Get();
    auto op = ZarnothUtils::AssetCatalogue::DownloadDependencies(listener, keys);
    if (!manager || !op) {
      done.Reject(Tessolt::Value(std::string("The remote content catalogue is not available.")));
      return;
    }
    manager->StartRoutine(FollowCatalogueDownload(op, report, done));
  });
}

Tessolt::Promise<> DownloadableAssetManager::DownloadDependencies(const Listener& listener, AssetBundleGroup group) {
  group = MapGroup(group);
  auto nothing = [&listener] {
    return Tessolt::PromiseFactory::StartNewDeferred(listener, [](Tessolt::Deferred<> done) { done.Resolve(); });
  };
  DownloadableAssetManager* manager = instance();
  if (!manager || HasDownloadedGroup(group) || IsDownloadingGroup(group)) return nothing();
  GroupDownloadProgressPtr record = GetDownloadProgress(group);
  const DateTime now = DateTime::UtcNow();
  const bool spaced =
      (now - record->lastDownload).TotalSeconds() >= Settings().bundleRetryInterval || record->lastDownload > now;
  if (!spaced) return nothing();
  if (manager->assetBundleGroups.KeysOf(group).empty()) return nothing();

  const std::string name = GroupName(group);
  Log::CrashlyticsLog("Download " + name + " bundles start", "DownloadableAssetManager", ZarnothUtils::LogType::Log);
  manager->isDownloading = true;
  record->isDownloadingAssets = true;
  Tessolt::Promise<> road = Settings().isUsingPlayAssetDelivery
                                ? manager->PackRoad(listener, record)
                                : manager->CatalogueRoad(listener, record, manager->assetBundleGroups.KeysOf(group));
  Tessolt::Deferred<> result;
  engine::Handle<DownloadableAssetManager> me(manager);
  auto end = [me, record] {
    record->lastDownload = DateTime::UtcNow();
    record->isDownloadingAssets = false;
    if (DownloadableAssetManager* m = me.Get()) m->isDownloading = false;
  };
  road.Then([end, record, name, result]() mutable {
        end();
        record->hasDownloaded = true;
        Log::CrashlyticsLog("Download " + name + " bundles success", "DownloadableAssetManager",
                            ZarnothUtils::LogType::Log);
        result.Resolve();
      })
      .Fail([end, name, result](const Tessolt::Value& reason) mutable {
        end();
        const std::string text = Tessolt::ValueText(reason);
        Log::CrashlyticsLog(Log::Format("Download {0} bundles failed: {1}", name, text), "DownloadableAssetManager",
                            ZarnothUtils::LogType::Log);
        result.Reject(Tessolt::Value(text));
      });
  return result.Promise();
}
