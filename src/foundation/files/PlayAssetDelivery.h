#pragma once
// The store's asset packs: which of the game's packs are on the device, one download of every
// missing pack with its progress and abort, and the refusal of a bundle whose pack has not
// arrived. Over the platform's asset-pack service (platform/assetpacks). Main thread only.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "platform/assetpacks/AssetPacks.h"

namespace ZarnothUtils {

using platform::CustomAssetPackDataEntry;

// The pack tables of the running application.
class PlayAssetDeliveryRuntimeData {
 public:
  // The installed record's (AssetPackRun::tables).
  static PlayAssetDeliveryRuntimeData& instance();

  // Pack name -> its folder on the device: the packs known to be present.
  std::map<std::string, std::string> m_AssetPackNameToDownloadPath;
  // Bundle name -> the entry of the pack holding it.
  std::map<std::string, CustomAssetPackDataEntry> m_BundleNameToAssetPack;
  // Pack name -> entry: the game's own packs.
  std::map<std::string, CustomAssetPackDataEntry> m_customAssetPacks;

  // The asset system's asset-pack initialisation: the last two tables from the build's list.
  void FillPackTables(const std::vector<CustomAssetPackDataEntry>& packs);
  // The folders of the packs known to be present (any thread).
  std::vector<std::string> DownloadedPackFolders() const;

 private:
  friend class PlayAssetDeliveryUtil;
  mutable std::mutex folders_;
};

class PlayAssetDeliveryUtil {
 public:
  static bool DoesPackExistOnDisk(const std::string& packName);
  static void MarkAssetPackAsDownloaded(const std::string& packName);
  static bool IsAssetPackDownloaded(const std::string& packName);
};

class PlayAssetDeliveryDownloader {
 public:
  using Listener = engine::Handle<engine::Component>;
  enum class Status : int32_t { Uninitialized = 0, NeedsDownload = 1, Completed = 2, Failed = 3 };

  // The installed record's download (AssetPackRun).
  static struct AssetPackRun& State();
  static Status cachedStatus();
  static bool isDownloading();
  static float downloadProgress();

  // One frame later: the status, also stored (a cached Completed is answered as it is).
  static Tessolt::Promise<Status> GetStatus(const Listener& listener);
  // One frame later: downloads every missing pack on the global host; resolves when all are
  // present, fails with a message ("Downloader is busy.", ...), without one when aborted. When
  // the listener is gone by the end, the promise stays pending.
  static Tessolt::Promise<> DownloadAll(const Listener& listener);
  // One frame later: resolves once no download runs any more.
  static Tessolt::Promise<> AbortDownload(const Listener& listener);
};

// The asset packs' run, in the FoundationObjects record: the pack tables and the one download.
struct AssetPackRun {
  PlayAssetDeliveryRuntimeData tables;
  float downloadProgress = 0;
  bool isDownloading = false;
  PlayAssetDeliveryDownloader::Status status = PlayAssetDeliveryDownloader::Status::Uninitialized;
  // An abort asked for while a download runs, resolved once it stopped.
  std::optional<Tessolt::Deferred<>> abortDeferred;
  bool abortDownload = false;
};

// The asset system's bundle provider for the game's bundles.
class PlayAssetDeliveryAssetBundleProvider {
 public:
  // The request for the bundle at `internalId` (its name: the file name without extension):
  // none when it may load, else the failure's text.
  static std::optional<std::string> Provide(const std::string& internalId);
};

}  // namespace ZarnothUtils
