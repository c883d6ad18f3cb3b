#pragma once
// What a file-cached content provides (ICached, FileLimitedCache), without the JSON machinery of
// Cached<T> itself (foundation/cache/Cached.h): records name their cache here and stay light.
// FileLimitedCache is the base of content whose cache folder holds at most a number of files:
// before a new file is stored the oldest are deleted.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/Path.h"
#include "foundation/promise/Promise.h"

namespace ZarnothUtils {

using CacheListener = engine::Handle<engine::Component>;

template <class T>
class ICached {
 public:
  virtual ~ICached() = default;
  virtual Path cachedPath() const = 0;
  // Seconds the content stays fresh when stored without an explicit duration.
  virtual float cachedDefaultDuration() const = 0;
  // Downloads the content anew into this object; resolves the deferred with it (or with null,
  // meaning this object) or rejects with a text.
  virtual void OnCacheRefresh(const CacheListener& listener, Tessolt::Deferred<std::shared_ptr<T>> deferred) = 0;
  // Whether a loaded content belongs to this object (for example the same id).
  virtual bool IsCacheValid(const T& loaded) const = 0;
};

class ICacheLimitedBase {
 public:
  virtual ~ICacheLimitedBase() = default;
  virtual void Collect(int extra = 0) = 0;
};

template <class T>
class ICacheLimited : public ICacheLimitedBase {};

namespace cache_detail {
// Entries of a folder whose full path matches the pattern, oldest creation first (equal times
// keep the listing order). Throws on a missing folder or a bad pattern.
std::vector<std::string> MatchingEntriesOldestFirst(const std::string& folder, const std::string& pattern);
}  // namespace cache_detail

template <class T>
class FileLimitedCache : public ICached<T>, public ICacheLimited<T> {
 public:
  virtual int32_t fileLimit() const = 0;
  Path cachedPath() const override = 0;
  float cachedDefaultDuration() const override = 0;
  // A regular expression that the full path of each cache file of this type matches.
  virtual std::string filenamePattern() const = 0;
  // Deletes one cache file; types with companion files delete those too.
  virtual void Collect(const std::string& fullPath) { FileUtil::SafeDeleteFile(fullPath); }
  // Leaves at most fileLimit - extra matching entries; any error ends the pass silently.
  void Collect(int extra = 0) override {
    try {
      const std::vector<std::string> entries =
          cache_detail::MatchingEntriesOldestFirst(cachedPath().dir, filenamePattern());
      // Room for `extra` new files: at most fileLimit - extra entries stay.
      const long long excess = static_cast<long long>(entries.size()) - (fileLimit() - extra);
      for (long long i = 0; i < excess; ++i) Collect(entries[static_cast<size_t>(i)]);
    } catch (...) {}
  }
  bool IsCacheValid(const T& loaded) const override = 0;
  void OnCacheRefresh(const CacheListener& listener, Tessolt::Deferred<std::shared_ptr<T>> deferred) override = 0;
};

template <class T>
class Cached;

}  // namespace ZarnothUtils
