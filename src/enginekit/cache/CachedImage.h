#pragma once
// An image downloaded over HTTP, kept in memory (the 20 most recently used, shared by URL) and
// on disk, and refreshed when its disk copy is older than cacheSeconds. An expired disk copy is
// shown at once while the new one downloads in the background; the download then replaces both
// the disk copy and the image in memory. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "engine/render/Texture.h"
#include "foundation/files/Path.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"

namespace ZarnothUtils {

class CachedImage {
 public:
  using Listener = engine::Handle<engine::Component>;
  using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

  static constexpr int maxLoadedTextures = 20;

  CachedImage(std::string url, Path path, float cacheSeconds);

  const std::string& url() const;
  const Path& path() const;
  float cacheSeconds() const;
  bool isLoading() const;

  Tessolt::Promise<engine::TextureRef> GetTexture2D(const Listener& listener);
  // Whether the disk copy is not older than cacheSeconds (false without one).
  bool isUpToDate();

  // A new RGBA texture named "cachedTexture2D" from PNG or JPEG bytes; throws
  // std::runtime_error "Failed to load image from data" when they do not decode.
  static engine::TextureRef Decode(const std::vector<uint8_t>& bytes);

  // The memory map (tests and diagnostics).
  static bool IsInMemory(const std::string& url);
  static engine::TextureRef InMemory(const std::string& url);
  static std::vector<std::string> EvictQueue();
  static void ClearMemory();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Added to the requesting object per waiting request; when that object goes, the request is
// dropped from its image's waiting list and never settles.
class CachedImageListener : public engine::Component {
 public:
  std::shared_ptr<CachedImage::State> cachedImage;
  std::optional<Tessolt::Deferred<engine::TextureRef>> deferred;

 protected:
  void OnDestroy() override;
};

}  // namespace ZarnothUtils
