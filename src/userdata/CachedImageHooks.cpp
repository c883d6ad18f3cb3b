#include "userdata/CachedImageHooks.h"

#include <any>

#include "engine/render/ImageFile.h"
#include "enginekit/cache/CachedImage.h"
#include "net/HTTPRequestHandler.h"
#include "net/Records.h"

namespace ZarnNet::Glimra::UserData {

decltype(ZarnothUtils::FoundationServices::imageDownloader) CachedImageDownloader() {
  using ZarnothUtils::CachedImage;
  return [](const CachedImage::Listener& host, const std::string& url) {
    Tessolt::Deferred<CachedImage::Bytes> deferred;
    HTTPRequestHandler::Get(host, url, nullptr, false, engine::kMaxPictureBytes)
        .Then([deferred](const HttpResponsePtr& response) mutable {
          deferred.Resolve(
              std::make_shared<const std::vector<uint8_t>>(response ? response->body : std::vector<uint8_t>{}));
        })
        .Fail([deferred](const Tessolt::Value& reason) mutable {
          // The image cache reports a failed request by its message.
          if (const auto* failure = std::any_cast<RequestFailure>(&reason))
            deferred.Reject(Tessolt::Value(failure->errorMessage));
          else
            deferred.Reject(reason);
        });
    return deferred.Promise();
  };
}

}  // namespace ZarnNet::Glimra::UserData
