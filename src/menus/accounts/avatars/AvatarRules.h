#pragma once
// The avatar service's fixed rules: how long a picture counts as fresh, its retries, which users
// stay in memory, and the address a picture is fetched from.
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

namespace AvatarRules {

inline constexpr std::int64_t kTimeToLiveSeconds = 2 * 60 * 60;
inline constexpr float kRetryIntervalSeconds = 8;
inline constexpr int kRetryCount = 5;  // after the first attempt
inline constexpr std::size_t kMaxCachedAvatars = 50;
inline constexpr int kPictureWidth = 300;
inline constexpr int kPictureHeight = 300;
// What a picture from outside may be at most.
inline constexpr std::size_t kMaxPictureBytes = std::size_t{2} << 20;
inline constexpr int kMaxPictureSide = 2048;

// The address in the backend's scheme (every "http:" made "https:" when the backend's is, else
// the reverse); none unless it is http(s).
std::optional<std::string> WithBackendScheme(const std::string& url, const std::string& backendUrl);
// The address to fetch: http(s) only (none otherwise), in the backend's scheme, with the image
// host's size suffix ("=s300").
std::optional<std::string> PictureAddress(const std::string& url, const std::string& backendUrl);
// The user's picture file name in the pictures folder; the id comes from outside.
std::string PictureFileName(const std::string& userId);

}  // namespace AvatarRules

// The users kept in memory, most recently asked first; the one past the limit goes.
template <class Record>
class AvatarCache {
 public:
  explicit AvatarCache(std::size_t limit = AvatarRules::kMaxCachedAvatars) : limit_(limit) {}

  // The user's record moved to the front; none when not kept.
  Record* Find(const std::string& userId) {
    auto it = records_.find(userId);
    if (it == records_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second.position);
    return &it->second.record;
  }
  // Keeps the record at the front, dropping the least recently asked user past the limit.
  Record& Insert(const std::string& userId, Record record) {
    if (Record* kept = Find(userId)) return *kept = std::move(record);
    order_.push_front(userId);
    auto& entry = records_[userId] = Entry{std::move(record), order_.begin()};
    if (order_.size() > limit_) Remove(order_.back());
    return entry.record;
  }
  void Remove(const std::string& userId) {
    auto it = records_.find(userId);
    if (it == records_.end()) return;
    order_.erase(it->second.position);
    records_.erase(it);
  }
  std::size_t size() const { return records_.size(); }

 private:
  struct Entry {
    Record record;
    std::list<std::string>::iterator position;
  };
  std::size_t limit_;
  std::list<std::string> order_;
  std::unordered_map<std::string, Entry> records_;
};
