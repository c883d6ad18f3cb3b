#pragma once
// A download for the tools' screens that needs no listener: it makes its own scene object
// ("File Downloader - " + the URL), starts on the next frame and removes the object once the
// promise is settled.
#include <optional>
#include <string>

#include "core/Component.h"
#include "foundation/files/FileUtil.h"
#include "foundation/promise/Promise.h"

namespace ZarnothUtils {

class EditorFileLoader : public engine::Component {
 public:
  static Tessolt::Promise<UrlRequestPtr> LoadURL(const std::string& url, std::size_t maxBytes = kMaxUrlBytes);

  void Init(Tessolt::Deferred<UrlRequestPtr> deferred, UrlRequestPtr download);
  void Update() override;

  std::optional<Tessolt::Deferred<UrlRequestPtr>> deferred;
  UrlRequestPtr www;
  bool isRunning = false;  // kept for the tools; never read
};

}  // namespace ZarnothUtils
