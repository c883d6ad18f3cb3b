#include "foundation/files/DownloadableAssetManager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "foundation/files/PathUtil.h"
#include "foundation/promise/PromiseFactory.h"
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

std::optional<std::string> DownloadableAssetManager::Locate(const std::string& key) {
  if (key.empty() || key.back() == '/') return std::nullopt;
  const fs::path relative(key);
  if (relative.is_absolute()) return std::nullopt;
  for (const auto& part : relative)
    if (part == "..") return std::nullopt;
  const fs::path root = fs::path(ZarnothUtils::PathUtil::StreamingAssetsPath()) / bundlesFolder;
  std::error_code ec;
  const fs::path exact = root / relative;
  if (fs::is_regular_file(exact, ec)) return exact.string();
  const fs::path folder = exact.parent_path();
  const std::string stem = relative.filename().string();
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  return FolderListings::Find(folder, stem);
}

Tessolt::Promise<> DownloadableAssetManager::Initialize(const Listener& listener) {
  return Tessolt::PromiseFactory::StartNewDeferred(listener, [](Tessolt::Deferred<> done) { done.Resolve(); });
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
