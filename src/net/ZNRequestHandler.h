#pragma once
// The one place where a backend request is put into words and its answer judged.
//
// A request is a POST of a form with the field "json" (the envelope) and one binary part per
// file. The answer's HTTP status is not looked at, only the body; a failure of any kind is a
// RequestFailure delivered through the promise. Nothing here retries or shows anything.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/promise/Promise.h"
#include "net/HTTPRequestHandler.h"
#include "net/JsonFields.h"
#include "net/Records.h"
#include "net/WebRequest.h"

namespace ZarnNet {

class ZNRequestHandler {
 public:
  enum class Server { ZarnothNetProduction = 0 };

  // The backend's base address (from --backend), always ending in "/"; empty when offline.
  static std::string serverUrl();
  static Server server() { return Server::ZarnothNetProduction; }
  static bool isProductionDatabase() { return true; }

  // A path holding "http://" or "https://" is a full address already; any other is appended to
  // the base address.
  static std::string GetUrlFromServletPath(std::string_view path);

  // True when the address has the scheme, host and port of the base address.
  static bool IsBackendAddress(const std::string& url);

  // The envelope: version, game, gameVersion, platform, userId, password, data, in this order.
  static Json::Writer MakeEnvelope(Json::Writer data);

  template <typename TRequest>
  static HTTPRequestHandler::Parameters MakeParameters(const TRequest& data, std::string_view servletPath,
                                                       const std::vector<ZNFile>& files = {}) {
    (void)servletPath;
    return MakeRecordForm(&data, &WriteRecord<TRequest>, files);
  }

  template <typename TRequest, typename TResponse>
  static Tessolt::Promise<std::shared_ptr<TResponse>> Post(const Listener& listener, std::string_view servletPath,
                                                           const TRequest& request, bool disableCache = false,
                                                           const std::vector<ZNFile>& files = {}) {
    auto http = SendRecord(listener, servletPath, &request, &WriteRecord<TRequest>, disableCache, files);
    return HandleHTTPResponse<TResponse>(http, std::string(servletPath));
  }

  // Without request data: "data" is an empty object.
  template <typename TResponse>
  static Tessolt::Promise<std::shared_ptr<TResponse>> Post(const Listener& listener, std::string_view servletPath,
                                                           bool disableCache = false,
                                                           const std::vector<ZNFile>& files = {}) {
    return Post<EmptyParameter, TResponse>(listener, servletPath, EmptyParameter{}, disableCache, files);
  }

  // A download: resolves with the body as a file named "blob" unless it is an error answer; a
  // body above maxAnswerBytes fails it.
  template <typename TRequest>
  static Tessolt::Promise<std::shared_ptr<ZNFile>> PostDownload(const Listener& listener, std::string_view servletPath,
                                                                const TRequest& request, bool disableCache = false,
                                                                const std::vector<ZNFile>& files = {},
                                                                std::size_t maxAnswerBytes = kMaxAnswerBytes) {
    auto http =
        SendRecord(listener, servletPath, &request, &WriteRecord<TRequest>, disableCache, files, maxAnswerBytes);
    return HandleDownload(http);
  }

  template <typename TResponse>
  static Tessolt::Promise<std::shared_ptr<TResponse>> HandleHTTPResponse(Tessolt::Promise<HttpResponsePtr> http,
                                                                         std::string servletPath) {
    Tessolt::Deferred<std::shared_ptr<TResponse>> deferred;
    Reader read = [](const Json::Reader& json) -> std::shared_ptr<ResponseBase> {
      auto response = std::make_shared<TResponse>();
      ReadRecord(json, response.get(), &ReadInto<TResponse>);
      return response;
    };
    Wrap wrap = [](const std::shared_ptr<ResponseBase>& response) {
      return Tessolt::Value(std::static_pointer_cast<TResponse>(response));
    };
    Watch(http, deferred, std::move(servletPath), std::move(read), std::move(wrap));
    return deferred.Promise();
  }

  // --dev-answers (DevAnswers): whether a switched-off path is answered from the file.
  static bool HasDevAnswer(std::string_view servletPath);
  // The path's next developer answer, one frame later on the listener, as a backend answer would
  // come; `record` false leaves the request out of the log (an upload logs its second phase).
  template <typename TRequest, typename TResponse>
  static Tessolt::Promise<std::shared_ptr<TResponse>> PostDevAnswer(const Listener& listener,
                                                                    std::string_view servletPath,
                                                                    const TRequest& request, bool record = true) {
    Tessolt::Deferred<std::shared_ptr<TResponse>> deferred;
    Reader read = [](const Json::Reader& json) -> std::shared_ptr<ResponseBase> {
      auto response = std::make_shared<TResponse>();
      ReadRecord(json, response.get(), &ReadInto<TResponse>);
      return response;
    };
    Wrap wrap = [](const std::shared_ptr<ResponseBase>& response) {
      return Tessolt::Value(std::static_pointer_cast<TResponse>(response));
    };
    if (record) RecordDevRequest(servletPath, request, {});
    AnswerDev(listener, std::string(servletPath), deferred, std::move(read), std::move(wrap));
    return deferred.Promise();
  }
  template <typename TRequest>
  static void RecordDevRequest(std::string_view servletPath, const TRequest& request,
                               const std::vector<ZNFile>& files) {
    RecordDev(servletPath, &request, &WriteRecord<TRequest>, files);
  }

  // GET is not used by the backend: it fails like a switched-off endpoint.
  template <typename TResponse>
  static Tessolt::Promise<std::shared_ptr<TResponse>> Get(const Listener& listener, std::string_view servletPath) {
    (void)listener;
    Tessolt::Deferred<std::shared_ptr<TResponse>> deferred;
    RejectPrevented(deferred, servletPath);
    return deferred.Promise();
  }

  // The text of a JSON answer judged into a failure, or success (an empty optional): exposed
  // for the judging rules' own tests. The response is read, loaded and its time handed on.
  using Reader = std::function<std::shared_ptr<ResponseBase>(const Json::Reader&)>;
  using Wrap = std::function<Tessolt::Value(const std::shared_ptr<ResponseBase>&)>;
  struct Judgement {
    std::shared_ptr<ResponseBase> response;  // a JSON answer's success
    std::shared_ptr<ZNFile> file;            // a download's success
    std::optional<RequestFailure> failure;   // set on failure
  };
  static Judgement JudgeAnswer(const std::string& text, std::string_view servletPath, const Reader& read);
  static Judgement JudgeDownload(const std::vector<std::uint8_t>& body);

  // The answer text as it may be logged: secrets replaced, cut to 128 characters.
  static std::string LoggableAnswer(std::string_view text);

  // The failure a switched-off endpoint delivers.
  static RequestFailure DisabledFailure();
  static void RejectDisabled(Tessolt::Deferred<> deferred);
  static void RejectPrevented(Tessolt::Deferred<> deferred, std::string_view servletPath);

 private:
  // The request and answer records cross into ZNRequestHandler.cpp as a pointer and the record's
  // own WriteJson or ReadJson, so the templates above need no JSON machinery where they are used.
  using RecordWriter = void (*)(const void* record, Json::Writer& out);
  using RecordReader = void (*)(void* record, const Json::Reader& in);
  template <typename T>
  static void WriteRecord(const void* record, Json::Writer& out) {
    static_cast<const T*>(record)->WriteJson(out);
  }
  template <typename T>
  static void ReadInto(void* record, const Json::Reader& in) {
    static_cast<T*>(record)->ReadJson(in);
  }
  // An answer read into a fresh record: null leaves it as it is, an object is read, anything
  // else throws Json::ReadError.
  static void ReadRecord(const Json::Reader& json, void* record, RecordReader read);
  static HTTPRequestHandler::Parameters MakeRecordForm(const void* record, RecordWriter write,
                                                       const std::vector<ZNFile>& files);
  static Tessolt::Promise<HttpResponsePtr> SendRecord(const Listener& listener, std::string_view servletPath,
                                                      const void* record, RecordWriter write, bool disableCache,
                                                      const std::vector<ZNFile>& files,
                                                      std::size_t maxAnswerBytes = kMaxAnswerBytes);
  static HTTPRequestHandler::Parameters MakeForm(const Json::Writer& envelope, const std::vector<ZNFile>& files);
  static Tessolt::Promise<HttpResponsePtr> SendForm(const Listener& listener, std::string_view servletPath,
                                                    const Json::Writer& envelope, bool disableCache,
                                                    const std::vector<ZNFile>& files,
                                                    std::size_t maxAnswerBytes = kMaxAnswerBytes);
  static void AnswerDev(const Listener& listener, std::string servletPath, Tessolt::Deferred<> deferred, Reader read,
                        Wrap wrap);
  static void RecordDev(std::string_view servletPath, const void* record, RecordWriter write,
                        const std::vector<ZNFile>& files);
  static void Watch(Tessolt::Promise<HttpResponsePtr> http, Tessolt::Deferred<> deferred, std::string servletPath,
                    Reader read, Wrap wrap);
  static Tessolt::Promise<std::shared_ptr<ZNFile>> HandleDownload(Tessolt::Promise<HttpResponsePtr> http);
};

}  // namespace ZarnNet
