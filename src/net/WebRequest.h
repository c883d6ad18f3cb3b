#pragma once
// One HTTP exchange owned by a hidden component on a scene object, polled every frame.
//
// The exchanges run on libcurl's multi interface, driven from the main loop: the first
// WebRequest to run in a frame advances every transfer; each then reads its own state. Nothing
// runs on another thread. When the owning object goes before the exchange ends, the transfer is
// aborted and its promise never settles (while the application quits it is left to finish).
//
// TLS peers are always verified. Plain http is refused except to loopback addresses, and
// redirects are not followed, so a request never leaves TLS on its way.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "foundation/promise/Promise.h"
#include "net/Records.h"
#include "net/RequestLimits.h"

namespace ZarnNet {

using Listener = engine::Handle<engine::Component>;

// The finished exchange, whatever its status code.
struct HttpResponse {
  long statusCode = 0;
  std::vector<std::uint8_t> body;

  // The body as UTF-8 text (a leading byte-order mark removed).
  std::string Text() const;
};

using HttpResponsePtr = std::shared_ptr<const HttpResponse>;

enum class WebRequestState { Initial, Queued, Processing, Finished, Error, Aborted, ConnectionTimedOut, TimedOut };

namespace detail {
struct Transfer;
}

class WebRequest : public engine::Component {
 public:
  enum class Method { Get, Post };

  static constexpr double kConnectTimeoutSeconds = 60;
  static constexpr double kTotalTimeoutSeconds = 600;

  // Adds a new WebRequest to the listener's object; null when the listener is gone.
  static WebRequest* Create(const Listener& listener, const std::string& url, bool disableCache, Method method);
  static WebRequest* Get(const Listener& listener, const std::string& url, bool disableCache = false) {
    return Create(listener, url, disableCache, Method::Get);
  }
  static WebRequest* Post(const Listener& listener, const std::string& url, bool disableCache = false) {
    return Create(listener, url, disableCache, Method::Post);
  }

  WebRequest();
  ~WebRequest() override;

  // Records the start time and hands the request to the client.
  Tessolt::Promise<HttpResponsePtr> Send();

  WebRequest& SetHeader(const std::string& name, const std::string& value);
  WebRequest& RemoveHeader(const std::string& name);
  WebRequest& AddField(const std::string& name, const std::string& value);
  // Switches the form to multipart.
  WebRequest& AddBinaryData(const std::string& name, std::vector<std::uint8_t> bytes, std::string fileName = "",
                            std::string contentType = "");

  WebRequestState state() const;
  const std::string& url() const;
  bool isMultipart() const;

  float downloadProgress = 0;
  float uploadProgress = 0;
  // This request's own time-outs in seconds; lowering them while it runs takes effect at its
  // next update.
  double connectTimeoutSeconds = kConnectTimeoutSeconds;
  double totalTimeoutSeconds = kTotalTimeoutSeconds;
  // The most bytes of the answer's body (set before Send): a longer one is cut off as it arrives
  // and fails the request, an announced longer one before its first byte.
  std::size_t maxAnswerBytes = kMaxAnswerBytes;
  float startTime = 0;

  // Seconds on the clock that drives the time-outs (default: a monotonic wall clock; tests put
  // the engine's fake clock in NetServices::webRequestClock so a time-out needs no waiting).
  static double Now();

  // Blocks until a running transfer's socket is ready or the time is up; returns at once when
  // nothing runs. Headless runs call it between frames instead of spinning.
  static void WaitForNetwork(int maxMilliseconds);

  // Transfers still running, this component's or left over from a quitting application.
  static int ActiveTransfers();

  // Moves every transfer on at once rather than at the next frame, so that what was just sent
  // leaves before the application pauses or quits.
  static void ProcessNow();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Finish();
  void Abort();
  // Settles the request with this failure on its next update, without any traffic.
  Tessolt::Promise<HttpResponsePtr> Refuse(ResponseStatus status, std::string message);

  std::unique_ptr<detail::Transfer> transfer_;
  Tessolt::Deferred<HttpResponsePtr> deferred_;
  bool created_ = false;
};

}  // namespace ZarnNet
