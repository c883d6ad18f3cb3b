/*
 * Lists the files of a cache folder by age, and supplies the key check and short type name that
 * cached items build their paths from. FileLimitedCache::Collect deletes from the front of the
 * list, so the sort order decides which files go first. CachedItem checks a key before it loads or
 * saves under it.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "foundation/cache/Cached.h"

namespace ZarnothUtils::cache_detail {

namespace {

// Creation time where the file system records it, else the last change of the entry.
long double CreationTime(const std::string& path) {
  struct statx sx {};
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &sx) == 0) {
    if (sx.stx_mask & STATX_BTIME) return static_cast<long double>(sx.stx_btime.tv_sec) + sx.stx_btime.tv_nsec * 1e-9L;
    return static_cast<long double>(sx.stx_mtime.tv_sec) + sx.stx_mtime.tv_nsec * 1e-9L;
  }
  // An entry that cannot be queried counts as the oldest and so sorts to the front.
  return 0;
}

}  // namespace

std::vector<std::string> MatchingEntriesOldestFirst(const std::string& folder, const std::string& pattern) {
  const std::regex re(pattern);
  struct Entry {
    std::string path;
    long double created;
  };
  std::vector<Entry> entries;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    std::string full = e.path().string();
    if (std::regex_search(full, re)) entries.push_back({full, CreationTime(full)});
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.created < b.created; });
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (auto& e : entries) out.push_back(std::move(e.path));
  return out;
}

}  // namespace ZarnothUtils::cache_detail

namespace ZarnothUtils::cache_detail {

bool IsSafeCacheKey(std::string_view key) {
  // Refusing a leading dot also rules out "." and "..", and the loop lets no slash through.
  if (key.empty() || key.size() > 200 || key.front() == '.') return false;
  for (char c : key)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
  return true;
}

std::string PlainTypeName(const std::string& fullName) {
  // Cut at "<" first, so dots inside template arguments do not count: "A.Box<B.C>" becomes
  // "A.Box", then "Box".
  std::string name = fullName.substr(0, fullName.find('<'));
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

}  // namespace ZarnothUtils::cache_detail
