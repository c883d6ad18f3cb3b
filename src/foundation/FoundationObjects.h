#pragma once
// The foundation's run state in one record: the asset packs' tables and download, the bundles'
// road, and the instances the singleton bases registered. The record makes every entry with
// itself, so a reader on another thread never makes one; the game keeps the first, and a test
// installs a fresh one (tests/shared/FreshFoundation.h).
#include <memory>
#include <string_view>
#include <vector>

#include "core/Services.h"

struct DownloadableAssetSettings;
namespace ZarnothUtils {
struct AssetPackRun;
struct SingletonInstances;
}  // namespace ZarnothUtils

struct FoundationObjects : engine::ServicesRecord<FoundationObjects> {
  FoundationObjects();

  std::shared_ptr<ZarnothUtils::AssetPackRun> assetPacks;        // PlayAssetDeliveryDownloader::State()
  std::shared_ptr<DownloadableAssetSettings> bundles;            // DownloadableAssetManager::Settings()
  std::shared_ptr<ZarnothUtils::SingletonInstances> singletons;  // ZarnothUtils::Singletons()

  std::vector<std::string_view> MissingRequired() const { return {}; }
};
