#pragma once
// The foundation's services that need the backend client: the server-time request, the
// signed-in user, the error texts' view of a failed request, and the loader of remote addresses
// behind FileUtil::LoadURL.

#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "foundation/FoundationServices.h"
#include "foundation/files/FileUtil.h"
#include "net/WebRequest.h"

namespace ZarnNet {

// Fills those entries of the record.
void FillFoundationServices(ZarnothUtils::FoundationServices& services);
// Lets ErrorUtil recognise a RequestFailure ("No connection" for a lost connection).
decltype(ZarnothUtils::FoundationServices::requestFailureInspector) RequestFailureInspector();
// Lets FileUtil::LoadURL fetch http and https addresses through the client's transport.
decltype(ZarnothUtils::FoundationServices::remoteUrlRequest) RemoteUrlLoader();

// A URL request served by a GET on the global host's object. Dropping the request (its loader
// went with the listener) aborts the transfer.
class RemoteUrlRequest final : public ZarnothUtils::UrlRequest {
 public:
  RemoteUrlRequest(std::string url, std::size_t maxBytes);
  ~RemoteUrlRequest() override;
  RemoteUrlRequest(const RemoteUrlRequest&) = delete;
  RemoteUrlRequest& operator=(const RemoteUrlRequest&) = delete;

  void Poll() override;

  // The error text of an answer with this status code ("404 Not Found"); empty for success.
  static std::string StatusError(long statusCode);

 private:
  struct Outcome {
    bool settled = false;
    std::string error;
    std::vector<std::uint8_t> bytes;
  };
  std::shared_ptr<Outcome> outcome_ = std::make_shared<Outcome>();
  engine::Handle<WebRequest> web_;
  bool started_ = false;
};

}  // namespace ZarnNet
