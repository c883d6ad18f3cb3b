#pragma once
// The pictures of server-defined race events: fetched by address, the last five picture ids kept
// in memory (most recently used first), the bytes cached on disk as they came in the events'
// "images" folder for two hours, a failed download tried again every 8 s up to five times, and
// smaller pictures asked of the image host on low-end devices. Every answer comes on a later
// frame. A picture's id is its address's hash with the address's last segment, so two hosts'
// "icon.png" never share a cache entry or file: "<hash>-<segment>" (the segment made safe for a
// file name). A not-found answer gives no picture and is remembered for two hours. Main thread
// only; the downloads and waits run on the caller's object and end with it.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/render/QualityUtil.h"
#include "engine/render/Texture.h"
#include "foundation/files/Path.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"

namespace ZarnothUtils {

class ImageDownloader {
 public:
  using Listener = engine::Handle<engine::Component>;

  // The image host's domain whose addresses may end in a size suffix "=s<pixels>": the setting
  // GLIMRA_IMAGE_HOST, else this.
  static constexpr const char* defaultImageHost = "images.zarnoth.com";
  static std::string imageHost();

  static inline const TimeSpan timeToLive = TimeSpan::FromHours(2);
  static inline const TimeSpan retryInterval = TimeSpan::FromSeconds(8);
  static constexpr int32_t retryCount = 5;
  static constexpr int32_t maxCachedImages = 5;

  struct ImageDownload : std::enable_shared_from_this<ImageDownload> {
    std::string id;
    std::string url;
    DateTime lastAccess;
    DateTime lastDownload;
    Path picturePath;
    engine::TextureRef texture;

    // An entry for the address in the event pictures' folder (reads nothing yet).
    static std::shared_ptr<ImageDownload> EventImage(const std::string& url);
    // The entry of that folder, id and address: its last download is the cache file's last
    // write time, when there is one.
    ImageDownload(const Path& folder, std::string id, std::string url);
    // Settles when the download ends; `retries` more attempts after a failure, 8 s apart.
    Tessolt::Promise<> Download(const Listener& listener, int32_t retries);
  };

  static Tessolt::Promise<engine::TextureRef> GetImage(const Listener& listener, const std::string& url);
  // The race event record's four pictures (its fields eventIconUrl, prizeListImageUrl,
  // eventCardBackgroundUrl, trackCardBackgroundUrl).
  template <class Event>
  static Tessolt::Promise<engine::TextureRef> GetEventIconImage(const Listener& listener, const Event& event) {
    return GetImage(listener, ReduceImageSizeUrl(event.eventIconUrl, QualityUtil::isLowEndDevice() ? 256 : 1024));
  }
  template <class Event>
  static Tessolt::Promise<engine::TextureRef> GetEventPrizeListImage(const Listener& listener, const Event& event) {
    return GetImage(listener, ReduceImageSizeUrl(event.prizeListImageUrl, QualityUtil::isLowEndDevice() ? 256 : 1024));
  }
  template <class Event>
  static Tessolt::Promise<engine::TextureRef> GetEventCardBackgroundImage(const Listener& listener,
                                                                          const Event& event) {
    return GetImage(listener, QualityUtil::isLowEndDevice() ? ReduceImageSizeUrl(event.eventCardBackgroundUrl, 512)
                                                            : event.eventCardBackgroundUrl);
  }
  template <class Event>
  static Tessolt::Promise<engine::TextureRef> GetEventTrackCardBackgroundImage(const Listener& listener,
                                                                               const Event& event) {
    return GetImage(listener, QualityUtil::isLowEndDevice() ? ReduceImageSizeUrl(event.trackCardBackgroundUrl, 512)
                                                            : event.trackCardBackgroundUrl);
  }

  // The image host's address asking for at most maxSize pixels; any other comes back as it is.
  static std::string ReduceImageSizeUrl(const std::string& url, int32_t maxSize);
  // The cache key and file name stem of an address ("<hash>-<safe last segment>").
  static std::string IdOf(const std::string& url);
  // The picture of `url` in a cache file; null when missing or unreadable. A file that is no
  // picture the decoder takes is removed.
  static engine::TextureRef LoadCachedTexture(const Path& path, const std::string& url);
  static void AddToCache(const std::shared_ptr<ImageDownload>& entry);
  // The pictures stay cached.
  static void ReleaseCachedTextures() {}

  // The memory cache, most recently used first (tests and diagnostics).
  static std::list<std::string> cacheKeys();
  static std::shared_ptr<ImageDownload> Cached(const std::string& id);
  static void ClearMemory();
};

}  // namespace ZarnothUtils
