#pragma once
// The stand-in for the downloadable asset bundles: an asset key ("SledParts/bar_t1_mesh0_lod0")
// names a file under the content folder's "Bundles/", either the exact path or the first file (by
// name) in that folder whose name without its extension is the key's last segment.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"

struct DownloadableAsset {
  std::string key;
  std::string path;
  std::vector<uint8_t> bytes;
};
using DownloadableAssetPtr = std::shared_ptr<const DownloadableAsset>;

class DownloadableAssetManager {
 public:
  using Listener = engine::Handle<engine::Component>;
  static constexpr const char* bundlesFolder = "Bundles";

  // One frame later, the asset system ready (the bundles folder needs no catalogue): resolves.
  static Tessolt::Promise<> Initialize(const Listener& listener);
  // One frame later: the asset of the key, else of the fallback key (when not empty); with
  // neither, resolves with null when missing assets are allowed, otherwise logs
  // "Unable to load asset with key {0}." and rejects with that text. A file that cannot be
  // read rejects with a text naming its path.
  static Tessolt::Promise<DownloadableAssetPtr> LoadAsset(const Listener& listener, const std::string& key,
                                                          const std::string& fallbackKey = "",
                                                          bool missingAssetAllowed = false);
  // The file a key names, or none. Keys that climb out of the bundles folder name nothing.
  static std::optional<std::string> Locate(const std::string& key);
};
