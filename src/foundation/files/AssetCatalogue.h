#pragma once
// The asset system's remote content catalogue, the bundles' road in builds without store asset
// packs: "catalogue.json" at the content host (`BuildInfo::bundleBaseUri`),
// {"bundles":[{"name","keys":[...],"files":[{"path","size","sha256"}]}]}; a bundle is fetched
// from "Bundles/<name>/<path>" into the cache folder's "Bundles/<name>" (through
// "<name>.partial", renamed once every file's size and SHA-256 matched). Names are plain
// relative paths; anything else refuses the catalogue. A group key names the bundles whose name
// or keys hold it. Main thread only, except Folders.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"

namespace ZarnothUtils {

struct CatalogueFile {
  std::string path;
  uint64_t size = 0;
  std::string sha256;
};

struct CatalogueBundle {
  std::string name;
  std::vector<std::string> keys;
  std::vector<CatalogueFile> files;
  uint64_t bytes() const;
};

// A running download of bundles, moved by the catalogue's routine.
struct CatalogueDownload {
  uint64_t totalBytes = 0, doneBytes = 0;
  bool finished = false;
  // Empty unless it failed.
  std::string failure;
  bool isDone() const { return finished; }
  // 0 to 1 over the bytes to fetch.
  float percentComplete() const;
};

class AssetCatalogue {
 public:
  using Listener = engine::Handle<engine::Component>;
  static constexpr const char* catalogueFileName = "catalogue.json";
  static constexpr size_t maxCatalogueBytes = 4u << 20;

  // Fetches and reads the catalogue; resolves either way (a failure is logged and leaves none).
  static Tessolt::Promise<> Initialize(const Listener& listener);
  // Throws std::runtime_error naming what is wrong.
  static std::vector<CatalogueBundle> Parse(const std::string& text);
  static void SetCatalogue(std::vector<CatalogueBundle> bundles);
  static bool loaded();
  // Downloads the bundles any key needs, on the listener; null without a catalogue or host.
  static std::shared_ptr<CatalogueDownload> DownloadDependencies(const Listener& listener,
                                                                 const std::vector<std::string>& keys);
  // Where the assets under an address live: each catalogue file (bundle "/" path) whose path is
  // the address or lies under it as a folder, then each such file of the content folder; empty
  // when there is none.
  static std::vector<std::string> ResourceLocations(const std::string& address);
  // The downloaded bundles' root ("<cache>/Bundles").
  static std::string Root();
  static void Reset();
};

}  // namespace ZarnothUtils
