#pragma once
// The downloadable asset bundles. An asset key ("SledParts/bar_t1_mesh0_lod0") names a file under
// the content folder's "Bundles/" or under the folder of an asset pack on the device: the exact
// path, or the first file (by name) in that folder whose name without its extension is the key's
// last segment; the key's first segment is its bundle. The bundles are grouped by priority
// (content "AssetBundleGroups.json": {"assetBundles":[{"key","priority"}]}, priority "vital",
// "main" or "optional"); in asset-pack builds every group request is the one download of all
// packs (PlayAssetDelivery.h), otherwise the group's bundles come through the remote catalogue
// (AssetCatalogue.h) into the cache folder. The manager is a scene singleton kept until the application ends;
// its routines follow the downloads. Main thread only, except Locate.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/build/BuildInfo.h"
#include "foundation/promise/Promise.h"
#include "foundation/singleton/SceneSingleton.h"
#include "foundation/time/DateTime.h"

enum class AssetBundleGroup : int32_t { vital = 0, main = 1, optional = 2, all = 3 };

// The bundles' road in the FoundationObjects record.
struct DownloadableAssetSettings {
  // The smallest spacing between two attempts for one group, in seconds.
  float bundleRetryInterval = 2.0f;
  // Which road the bundles take: the store's asset packs, or the remote catalogue (tests).
  bool isUsingPlayAssetDelivery = ZarnothUtils::BuildInfo::buildAppBundle;
};
enum class AssetBundlePriority : int32_t { optional = 0, main = 1, vital = 2 };

struct AssetBundleGroupInfo {
  std::string key;
  AssetBundlePriority priority = AssetBundlePriority::optional;
};

struct AssetBundleGroups {
  std::vector<AssetBundleGroupInfo> assetBundles;
  static constexpr const char* fileName = "AssetBundleGroups.json";
  // The keys of the group's entries (all: every entry).
  std::vector<std::string> KeysOf(AssetBundleGroup group) const;
  // Throws FormatError naming what is wrong (malformed JSON: its file, line and column).
  static AssetBundleGroups Parse(const std::string& text);
};

struct GroupDownloadProgress {
  bool hasDownloaded = false;
  // 0 to 1, never decreasing.
  float progress = 0;
  bool isDownloadingAssets = false;
  // The end of the last attempt, or when full progress was reached (UTC).
  ZarnothUtils::DateTime lastDownload = ZarnothUtils::DateTime::MinValue();
};
using GroupDownloadProgressPtr = std::shared_ptr<GroupDownloadProgress>;

struct DownloadableAsset {
  std::string key;
  std::string path;
  std::vector<uint8_t> bytes;
};
using DownloadableAssetPtr = std::shared_ptr<const DownloadableAsset>;

class DownloadableAssetManager : public ZarnothUtils::SceneSingleton<DownloadableAssetManager> {
 public:
  using Listener = engine::Handle<engine::Component>;
  static constexpr const char* bundlesFolder = "Bundles";
  // The installed record's road and retry spacing (DownloadableAssetSettings).
  static DownloadableAssetSettings& Settings();

  AssetBundleGroups assetBundleGroups;
  std::map<AssetBundleGroup, GroupDownloadProgressPtr> downloadProgresses;
  bool isDownloading = false;

  // "vital", "main", "optional", "all".
  static const char* GroupName(AssetBundleGroup group);
  // In asset-pack builds every group is all.
  static AssetBundleGroup MapGroup(AssetBundleGroup group);

  // Starts the group's download unless it is present, running or was tried within the retry
  // interval; resolves when it succeeded, fails with its error, and resolves on the next frame
  // when nothing was started.
  static Tessolt::Promise<> DownloadDependencies(const Listener& listener, AssetBundleGroup group);
  static bool HasDownloadedGroup(AssetBundleGroup group);
  static bool IsDownloadingGroup(AssetBundleGroup group);
  static bool hasDownloadedVitalAssets() { return HasDownloadedGroup(AssetBundleGroup::vital); }
  static bool hasDownloadedMainAssets() { return HasDownloadedGroup(AssetBundleGroup::main); }
  static bool hasDownloadedOptionalAssets() { return HasDownloadedGroup(AssetBundleGroup::optional); }
  static bool hasDownloadedAllAssets() { return HasDownloadedGroup(AssetBundleGroup::all); }
  // The group's record, made when missing.
  static GroupDownloadProgressPtr GetDownloadProgress(AssetBundleGroup group);

  // One frame later the asset system initialises (in asset-pack builds the pack tables from the
  // build's pack list); resolves when done, also when that failed.
  static Tessolt::Promise<> Initialize(const Listener& listener);
  // One frame later: the asset of the key, else of the fallback key (when not empty); with
  // neither, resolves with null when missing assets are allowed, otherwise logs
  // "Unable to load asset with key {0}." and rejects with that text. A file that cannot be
  // read rejects with a text naming its path; a bundle whose pack has not arrived rejects with
  // the bundle provider's text.
  static Tessolt::Promise<DownloadableAssetPtr> LoadAsset(const Listener& listener, const std::string& key,
                                                          const std::string& fallbackKey = "",
                                                          bool missingAssetAllowed = false);
  // The file a key names, or none. Keys that climb out of the bundles folder name nothing.
  static std::optional<std::string> Locate(const std::string& key);

 protected:
  void Init() override;

 private:
  void Report(const GroupDownloadProgressPtr& record, float value);
  Tessolt::Promise<> PackRoad(const Listener& listener, const GroupDownloadProgressPtr& record);
  Tessolt::Promise<> CatalogueRoad(const Listener& listener, const GroupDownloadProgressPtr& record,
                                   std::vector<std::string> keys);
};
