#pragma once
// Endpoint bases. An endpoint is a small class naming its servlet path, whether it may be sent
// in this build (off unless it says so) and its request and answer records:
//
//   struct GetServerTime : Servlet<GetServerTime, EmptyParameter, EmptyResponse> {
//     std::string servletPath() const override { return "getservertime"; }
//     bool isEnabled() const override { return true; }
//   };
//   GetServerTime::SendRequest(listener).Done(...);
//
// A switched-off endpoint sends nothing and fails one frame later with FAILED and
// "Zarnnet requests are disabled in Glimra.", unless --dev-answers answers its path (DevAnswers).

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Object.h"
#include "foundation/promise/Promise.h"
#include "foundation/promise/PromiseFactory.h"
#include "net/CancelableRequest.h"
#include "net/Records.h"
#include "net/RequestLimits.h"
#include "net/ZNRequestHandler.h"

namespace ZarnNet {

namespace detail {
// "ZarnNet::API::Glimra::SetHighscore" -> "SetHighscore"
inline std::string ShortTypeName(const std::string& full) {
  const auto colon = full.rfind("::");
  return colon == std::string::npos ? full : full.substr(colon + 2);
}
}  // namespace detail

// T1 the endpoint class, T2 its request record, T3 its answer record. Servlet<T1, T2> (no
// request data) has T2 as the answer.
template <class T1, class T2, class T3 = void>
class Servlet {
 public:
  using Request = T2;
  using Response = T3;
  using RequestCallback = std::function<void(T2&)>;

  virtual ~Servlet() = default;
  virtual std::string servletPath() const = 0;
  virtual bool isEnabled() const { return false; }

  template <std::same_as<bool> B = bool>
  static Tessolt::Promise<std::shared_ptr<T3>> SendRequest(const Listener& listener, B disableCache = false,
                                                           RequestCallback requestCallback = {}) {
    T1 endpoint;
    T2 request{};
    if (requestCallback) requestCallback(request);
    if (endpoint.isEnabled()) {
      return ZNRequestHandler::Post<T2, T3>(listener, endpoint.servletPath(), request, disableCache);
    }
    if (ZNRequestHandler::HasDevAnswer(endpoint.servletPath()))
      return ZNRequestHandler::PostDevAnswer<T2, T3>(listener, endpoint.servletPath(), request);
    Tessolt::Deferred<std::shared_ptr<T3>> deferred;
    ZNRequestHandler::RejectDisabled(deferred);
    return deferred.Promise();
  }
  static Tessolt::Promise<std::shared_ptr<T3>> SendRequest(const Listener& listener, RequestCallback requestCallback) {
    return SendRequest(listener, false, std::move(requestCallback));
  }
  // Abandons the request the holder still has, stores a new holder under the listener's object
  // in `holder` and sends with it as the listener, so the next call through the same holder
  // abandons this one.
  static Tessolt::Promise<std::shared_ptr<T3>> SendRequest(const Listener& listener,
                                                           engine::Handle<CancelableRequest>& holder,
                                                           RequestCallback requestCallback = {}) {
    holder = CancelableRequest::CancelAndMakeNewRequest(listener, holder, "Cancelable Request");
    return SendRequest(Listener(holder), false, std::move(requestCallback));
  }
};

template <class T1, class T2>
class Servlet<T1, T2, void> {
 public:
  using Response = T2;

  virtual ~Servlet() = default;
  virtual std::string servletPath() const = 0;
  virtual bool isEnabled() const { return false; }

  static Tessolt::Promise<std::shared_ptr<T2>> SendRequest(const Listener& listener, bool disableCache = false) {
    T1 endpoint;
    if (endpoint.isEnabled()) return ZNRequestHandler::Post<T2>(listener, endpoint.servletPath(), disableCache);
    if (ZNRequestHandler::HasDevAnswer(endpoint.servletPath()))
      return ZNRequestHandler::PostDevAnswer<EmptyParameter, T2>(listener, endpoint.servletPath(), EmptyParameter{});
    Tessolt::Deferred<std::shared_ptr<T2>> deferred;
    ZNRequestHandler::RejectDisabled(deferred);
    return deferred.Promise();
  }
};

// Downloads of raw bytes; always sent.
template <class T1, class T2>
class DownloadServlet {
 public:
  using Request = T2;
  using RequestCallback = std::function<void(T2&)>;

  virtual ~DownloadServlet() = default;
  virtual std::string servletPath() const = 0;
  // The most bytes the downloaded file may have.
  virtual std::size_t maxAnswerBytes() const { return kMaxAnswerBytes; }

  template <std::same_as<bool> B = bool>
  static Tessolt::Promise<std::shared_ptr<ZNFile>> SendRequest(const Listener& listener, B disableCache = false,
                                                               RequestCallback requestCallback = {}) {
    T1 endpoint;
    T2 request{};
    if (requestCallback) requestCallback(request);
    return ZNRequestHandler::PostDownload(listener, endpoint.servletPath(), request, disableCache, {},
                                          endpoint.maxAnswerBytes());
  }
  static Tessolt::Promise<std::shared_ptr<ZNFile>> SendRequest(const Listener& listener,
                                                               RequestCallback requestCallback) {
    return SendRequest(listener, false, std::move(requestCallback));
  }
};

// Checks an upload's files against the endpoint's names: the failure, or none when they fit.
std::optional<RequestFailure> CheckUploadFiles(const std::string& shortName, const std::vector<ZNFile>& files,
                                               std::vector<std::string> required, std::vector<std::string> optional);

// Two-phase uploads: the request without files first; its answer names the address the files
// go to, where the same request is posted again with "uploaded" set and the files attached.
// T2 derives from UploadRequest, T3 from UploadResponse.
template <class T1, class T2, class T3>
class UploadServlet {
 public:
  using Request = T2;
  using Response = T3;
  using RequestCallback = std::function<void(T2&)>;
  // Gets the first answer; false takes it as final (the promise then stays pending).
  using HandleResponse = std::function<bool(const T3&)>;
  using Files = std::vector<ZNFile>;
  using LoadFiles = std::function<Tessolt::Promise<Files>()>;
  using Result = Tessolt::Promise<std::shared_ptr<T3>>;

  virtual ~UploadServlet() = default;
  virtual std::vector<std::string> requiredFiles() const = 0;
  virtual std::vector<std::string> optionalFiles() const { return {}; }
  virtual std::string servletPath() const = 0;
  virtual bool isEnabled() const { return false; }

  static Result SendRequest(const Listener& l, Files files) { return Send(l, false, {}, {}, Given(l, files)); }
  static Result SendRequest(const Listener& l, HandleResponse h, Files files) {
    return Send(l, false, {}, std::move(h), Given(l, files));
  }
  // The disable-cache flag takes only a real bool: a lambda must not turn into one.
  template <std::same_as<bool> B>
  static Result SendRequest(const Listener& l, B disableCache, Files files) {
    return Send(l, disableCache, {}, {}, Given(l, files));
  }
  template <std::same_as<bool> B>
  static Result SendRequest(const Listener& l, B disableCache, HandleResponse h, Files files) {
    return Send(l, disableCache, {}, std::move(h), Given(l, files));
  }
  static Result SendRequest(const Listener& l, RequestCallback c, Files files) {
    return Send(l, false, std::move(c), {}, Given(l, files));
  }
  static Result SendRequest(const Listener& l, RequestCallback c, HandleResponse h, Files files) {
    return Send(l, false, std::move(c), std::move(h), Given(l, files));
  }
  template <std::same_as<bool> B>
  static Result SendRequest(const Listener& l, B disableCache, RequestCallback c, HandleResponse h, Files files) {
    return Send(l, disableCache, std::move(c), std::move(h), Given(l, files));
  }
  static Result SendRequest(const Listener& l, RequestCallback c, HandleResponse h, LoadFiles loadFiles) {
    return Send(l, false, std::move(c), std::move(h), std::move(loadFiles));
  }
  template <std::same_as<bool> B>
  static Result SendRequest(const Listener& l, B disableCache, RequestCallback c, HandleResponse h,
                            LoadFiles loadFiles) {
    return Send(l, disableCache, std::move(c), std::move(h), std::move(loadFiles));
  }

 private:
  // A given list is handed over one frame later, on the listener.
  static LoadFiles Given(const Listener& listener, Files files) {
    return [listener, files = std::move(files)]() {
      return Tessolt::PromiseFactory::StartNew<Files>(listener, std::function<Files()>([files] { return files; }));
    };
  }

  static Result Send(const Listener& listener, bool disableCache, RequestCallback requestCallback,
                     HandleResponse handleResponse, LoadFiles loadFiles) {
    T1 endpoint;
    auto request = std::make_shared<T2>();
    if (requestCallback) requestCallback(*request);
    const std::string path = endpoint.servletPath();
    Tessolt::Deferred<std::shared_ptr<T3>> deferred;
    if (!endpoint.isEnabled() && ZNRequestHandler::HasDevAnswer(path)) {
      // A developer answer: the files of the second phase are recorded, not sent.
      const std::string shortName = detail::ShortTypeName(engine::TypeName<T1>());
      auto required = endpoint.requiredFiles();
      auto optional = endpoint.optionalFiles();
      auto firstPhase = ZNRequestHandler::PostDevAnswer<T2, T3>(listener, path, *request, false);
      firstPhase.Fail([deferred](const Tessolt::Value& reason) mutable { deferred.Reject(reason); });
      firstPhase.Done([=](const std::shared_ptr<T3>& first) mutable {
        if (handleResponse && !handleResponse(*first)) {
          ZNRequestHandler::RecordDevRequest(path, *request, {});
          return;
        }
        Tessolt::Promise<Files> files = loadFiles ? loadFiles() : Tessolt::Deferred<Files>().Promise();
        files.Done([=](const Files& list) mutable {
          if (auto failure = CheckUploadFiles(shortName, list, required, optional)) {
            deferred.Reject(*failure);
            return;
          }
          request->uploaded = true;
          ZNRequestHandler::RecordDevRequest(path, *request, list);
          deferred.Resolve(first);
        });
        files.Fail([deferred](const Tessolt::Value& reason) mutable { deferred.Reject(reason); });
      });
      return deferred.Promise();
    }
    if (!endpoint.isEnabled()) {
      ZNRequestHandler::RejectPrevented(deferred, path);
      return deferred.Promise();
    }
    engine::Log::Info("Allowing request to: " + path);
    const std::string shortName = detail::ShortTypeName(engine::TypeName<T1>());
    auto required = endpoint.requiredFiles();
    auto optional = endpoint.optionalFiles();

    auto firstPhase = ZNRequestHandler::Post<T2, T3>(listener, path, *request, disableCache);
    firstPhase.Fail([deferred](const Tessolt::Value& reason) mutable { deferred.Reject(reason); });
    firstPhase.Done([=](const std::shared_ptr<T3>& first) mutable {
      if (handleResponse && !handleResponse(*first)) return;
      if (first->uploadUrl.empty()) {
        deferred.Reject(RequestFailure(
            ResponseStatus::INVALID_RESPONSE,
            shortName + ": Response didn't have an upload URL. You need to send all required files, mark the "
                        "file as 'optional' if it's not required server-side."));
        return;
      }
      // The second phase carries the password again: only to the backend itself.
      if (!ZNRequestHandler::IsBackendAddress(first->uploadUrl)) {
        deferred.Reject(RequestFailure(ResponseStatus::INVALID_RESPONSE,
                                       shortName + ": The upload URL is not on the backend's host."));
        return;
      }
      const std::string uploadUrl = first->uploadUrl;
      Tessolt::Promise<Files> files = loadFiles ? loadFiles() : Tessolt::Deferred<Files>().Promise();
      files.Done([=](const Files& list) mutable {
        if (auto failure = CheckUploadFiles(shortName, list, required, optional)) {
          deferred.Reject(*failure);
          return;
        }
        request->uploaded = true;
        auto secondPhase = ZNRequestHandler::Post<T2, T3>(listener, uploadUrl, *request, disableCache, list);
        secondPhase.Fail([deferred](const Tessolt::Value& reason) mutable { deferred.Reject(reason); });
        secondPhase.Done([deferred](const std::shared_ptr<T3>& second) mutable { deferred.Resolve(second); });
      });
      files.Fail([deferred](const Tessolt::Value& reason) mutable { deferred.Reject(reason); });
    });
    return deferred.Promise();
  }
};

}  // namespace ZarnNet
