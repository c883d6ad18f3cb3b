/*
 * Serves pictures by address from three places in turn: entries in memory, files on disk and the
 * network. GetImage turns the address into an id and looks for its entry; without a usable one it
 * builds a new entry, whose constructor dates the file on disk. A fresh file is decoded, and
 * failing that Download fetches the bytes, fills the entry's texture and writes the file that a
 * later run can start from. The entries and their order of use sit in one process-wide cache
 * without a lock.
 */
#include "enginekit/cache/ImageDownloader.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>

#include "core/Log.h"
#include "engine/render/ImageFile.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/GamePaths.h"
#include "foundation/files/PathUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/promise/Value.h"

namespace ZarnothUtils {

namespace fs = std::filesystem;
using Tessolt::Deferred;
using Tessolt::Promise;

namespace {

// Both members hold the same ids: AddToCache inserts and evicts in the two together, and a change
// to one alone would break the size limit or leave entries that are never evicted.
struct MemoryCache {
  std::map<std::string, std::shared_ptr<ImageDownloader::ImageDownload>> entries;
  std::list<std::string> keys;  // most recently used first
};

MemoryCache& Memory() {
  static MemoryCache cache;
  return cache;
}

// Removing first keeps each id in the list once. The id must not be a reference into the list
// itself, because remove would free it before push_front copies it.
void MoveToFront(const std::string& id) {
  auto& keys = Memory().keys;
  keys.remove(id);
  keys.push_front(id);
}

// Within the time to live by the device's UTC clock: neither older nor in the future.
bool IsFresh(const DateTime& when) {
  const DateTime now = DateTime::UtcNow();
  // With the two-hour limit, a picture exactly two hours old still counts as fresh. A time ahead
  // of the clock, as after the clock was set back, counts as stale.
  return when <= now && now - when <= ImageDownloader::timeToLive;
}

std::string Hash32(const std::string& text) {
  uint32_t hash = 2166136261u;  // FNV-1a
  // The unsigned type keeps bytes above 127 from being sign-extended into the hash, which would
  // change the ids and so the file names. The multiplication wraps at 32 bits.
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08x", hash);
  return buffer;
}

DateTime LastWriteUtc(const Path& path) {
  const auto written = fs::last_write_time(path.unsafePath());
  const auto sys = std::chrono::file_clock::to_sys(written);
  // A tick is 100 ns, so a millisecond is 10000 ticks: 1500 ms gives 15000000. Cutting to whole
  // milliseconds keeps a file written just now from appearing to lie in the future.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sys.time_since_epoch()).count();
  return DateTime(DateTime::UnixEpochTicks + ms * 10000, DateTimeKind::Utc);
}

}  // namespace

std::string ImageDownloader::imageHost() {
  const char* host = std::getenv("GLIMRA_IMAGE_HOST");
  // An empty setting counts as unset.
  return host && *host ? host : defaultImageHost;
}

std::string ImageDownloader::ReduceImageSizeUrl(const std::string& url, int32_t maxSize) {
  if (url.find(imageHost() + "/") == std::string::npos) return url;
  const size_t at = url.rfind("=s");
  if (at == std::string::npos) return url;
  const std::string rest = url.substr(at + 2);
  // At most nine digits, so std::stoi below cannot overflow an int.
  if (rest.empty() || rest.size() > 9) return url;
  for (char c : rest)
    if (c < '0' || c > '9') return url;
  // Sizes only go down: with maxSize 512, "=s1600" becomes "=s512" while "=s256" stays.
  if (maxSize < std::stoi(rest)) return url.substr(0, at + 2) + std::to_string(maxSize);
  return url;
}

std::string ImageDownloader::IdOf(const std::string& url) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole address serves as the
  // segment.
  return Hash32(url) + "-" + PathUtil::SafeFileName(url.substr(url.rfind('/') + 1));
}

// The path is built from the member id, since id_ has already been moved from; this relies on id
// being declared before picturePath.
ImageDownloader::ImageDownload::ImageDownload(const Path& folder, std::string id_, std::string url_)
    : id(std::move(id_)), url(std::move(url_)), picturePath(folder.WithFileName(id + ".png")) {
  std::error_code ec;
  if (fs::is_regular_file(picturePath.unsafePath(), ec)) {
    try {
      lastDownload = LastWriteUtc(picturePath);
    } catch (const std::exception&) {
      // The file can vanish or be unreadable after the check above. The minimum date makes
      // GetImage treat it as absent and download.
      lastDownload = DateTime::MinValue();
    }
  }
}

std::shared_ptr<ImageDownloader::ImageDownload> ImageDownloader::ImageDownload::EventImage(const std::string& url) {
  return std::make_shared<ImageDownload>(GamePaths::eventsPath().AppendDir("images"), IdOf(url), url);
}

// A file that fails to decode is deleted, but one whose reading throws is left in place. Both give
// null, which sends GetImage on to the download.
engine::TextureRef ImageDownloader::LoadCachedTexture(const Path& path, const std::string& url) {
  try {
    std::error_code ec;
    if (!fs::is_regular_file(path.unsafePath(), ec)) return nullptr;
    const std::vector<uint8_t> bytes = path.ReadData();
    auto decoded = engine::DecodeImage(bytes.data(), bytes.size());
    if (!decoded) {
      // The next look downloads it again.
      engine::Log::Warning("The cached picture of " + url + " is refused: " + decoded.error());
      fs::remove(path.unsafePath(), ec);
      return nullptr;
    }
    engine::TextureRef texture = decoded.value();
    texture->name = "cachedTexture";
    return texture;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Could not read the cached picture ") + path.unsafePath() + ": " + e.what());
    return nullptr;
  }
}

void ImageDownloader::AddToCache(const std::shared_ptr<ImageDownload>& entry) {
  auto& memory = Memory();
  memory.entries[entry->id] = entry;
  MoveToFront(entry->id);
  // A sixth id pushes out the one used longest ago. Its entry lives on for as long as a running
  // download or a pending answer still holds it.
  while (static_cast<int32_t>(memory.keys.size()) > maxCachedImages) {
    memory.entries.erase(memory.keys.back());
    memory.keys.pop_back();
  }
}

// Needs an entry owned by a shared_ptr, as EventImage makes it; the callbacks hold self, so
// eviction cannot free the entry midway. Only a failed request is retried, not bytes that do not
// decode. With retries 5 there are at most six attempts, and the first promise settles when the
// last of them does.
Promise<> ImageDownloader::ImageDownload::Download(const Listener& listener, int32_t retries) {
  Deferred<> done;
  auto self = shared_from_this();
  Tessolt::PromiseFactory::StartNew(listener, [self, listener, retries, done]() mutable {
    self->lastDownload = DateTime::UtcNow();
    if (self->url.empty()) {
      self->texture = nullptr;
      done.Resolve();
      return;
    }
    FileUtil::LoadURL(listener, self->url, engine::kMaxPictureBytes)
        .Then([self, done](const UrlRequestPtr& request) mutable {
          auto decoded = engine::DecodeImage(request->bytes().data(), request->bytes().size());
          if (!decoded || decoded.value()->width() == 8) {
            self->texture = nullptr;
            engine::Log::Warning("Texture download missing image at url=" + self->url +
                                 (decoded ? std::string() : " (" + decoded.error() + ")"));
            // A finished request has no error text of its own: the rejection says what was missing.
            done.Reject(request->error().empty() ? "Texture download missing image at url=" + self->url
                                                 : request->error());
            return;
          }
          self->texture = decoded.value();
          self->texture->name = "cachedTexture";
          try {
            // The bytes are stored as received, whatever their format, under a name ending in
            // .png. A failed write is only logged, as the texture is already usable in memory.
            self->picturePath.WriteData(request->bytes());
          } catch (const std::exception& e) {
            engine::Log::Error("Failed to write downloaded picture to \"" + self->picturePath.unsafePath() +
                               "\": " + e.what());
          }
          // The device's media scanner skips the folder.
          try {
            const fs::path marker = fs::path(self->picturePath.dir) / ".nomedia";
            std::error_code ec;
            if (!fs::exists(marker, ec)) std::ofstream(marker, std::ios::binary);
          } catch (const std::exception&) {}
          done.Resolve();
        })
        .Fail([self, listener, retries, done](const Tessolt::Value& reason) mutable {
          const std::string text = Tessolt::ValueText(reason);
          // Not found counts as a finished download: the texture is left as it was, and the time
          // stamped at the start lets GetImage answer from memory without asking again.
          if (text.rfind("404 ", 0) == 0) {
            done.Resolve();
            return;
          }
          if (retries <= 0) {
            done.Reject(text);
            return;
          }
          Tessolt::PromiseFactory::StartNew(
              listener,
              [self, listener, retries, done]() mutable {
                // Each retry is a full Download with its own promise, passed on to this one; at 0
                // the branch above rejects instead.
                self->Download(listener, retries - 1)
                    .Then([done]() mutable { done.Resolve(); })
                    .Fail([done](const Tessolt::Value& r) mutable { done.Reject(r); });
              },
              static_cast<float>(retryInterval.TotalSeconds()));
        });
  });
  return done.Promise();
}

Promise<engine::TextureRef> ImageDownloader::GetImage(const Listener& listener, const std::string& url) {
  auto later = [&listener](std::function<void(Deferred<engine::TextureRef>)> answer) {
    return Tessolt::PromiseFactory::StartNewDeferred<engine::TextureRef>(listener, std::move(answer));
  };
  if (url.empty()) return later([](Deferred<engine::TextureRef> d) { d.Reject(std::string("Image url is null")); });
  // An address ending in a slash has an empty last segment to build the id from.
  if (url.back() == '/')
    return later([url](Deferred<engine::TextureRef> d) {
      d.Reject("Image url (" + url + ") ends with slash '/', can't extract id");
    });
  const std::string id = IdOf(url);
  auto& memory = Memory();
  if (auto hit = memory.entries.find(id); hit != memory.entries.end()) {
    auto entry = hit->second;
    if (IsFresh(entry->lastDownload)) {
      MoveToFront(id);
      entry->lastAccess = DateTime::UtcNow();
      return later([entry](Deferred<engine::TextureRef> d) { d.Resolve(entry->texture); });
    }
    if (entry->texture) return later([entry](Deferred<engine::TextureRef> d) { d.Resolve(entry->texture); });
  }
  auto entry = ImageDownload::EventImage(url);
  if (entry->lastDownload != DateTime::MinValue() && IsFresh(entry->lastDownload))
    entry->texture = LoadCachedTexture(entry->picturePath, url);
  AddToCache(entry);
  if (entry->texture) return later([entry](Deferred<engine::TextureRef> d) { d.Resolve(entry->texture); });
  Deferred<engine::TextureRef> answer;
  // The texture is read from the entry when the download ends, not now, so after a not-found
  // answer the promise resolves with null.
  entry->Download(listener, retryCount)
      .Then([entry, answer]() mutable { answer.Resolve(entry->texture); })
      .Fail([answer](const Tessolt::Value& reason) mutable { answer.Reject(reason); });
  return answer.Promise();
}

std::list<std::string> ImageDownloader::cacheKeys() { return Memory().keys; }

// Looking an entry up here does not change its place in the order of use.
std::shared_ptr<ImageDownloader::ImageDownload> ImageDownloader::Cached(const std::string& id) {
  auto hit = Memory().entries.find(id);
  return hit == Memory().entries.end() ? nullptr : hit->second;
}

// Downloads under way still finish and write their files, but their entries do not return to the
// cache.
void ImageDownloader::ClearMemory() { Memory() = MemoryCache(); }

}  // namespace ZarnothUtils
