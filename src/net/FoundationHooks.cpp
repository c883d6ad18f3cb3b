/*
 * Connects the foundation layer to the backend client by handing it callables for server time, the
 * signed-in user, failed requests and remote addresses. An http or https address becomes a
 * RemoteUrlRequest, whose owner has to call Poll repeatedly: the first call starts the GET and
 * later calls pick up its result. The transfer's callbacks and the request meet only in a shared
 * Outcome, so neither depends on the other's lifetime.
 */
#include "net/FoundationHooks.h"

#include <any>
#include <cctype>
#include <optional>

#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/ErrorUtil.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "net/Records.h"
#include "net/endpoints/CoreEndpoints.h"

namespace ZarnNet {

void FillFoundationServices(ZarnothUtils::FoundationServices& services) {
  services.serverTimeRequest = [](const ZarnothUtils::FoundationServices::Listener& host) {
    return API::GetServerTime::SendRequest(host).Untyped();
  };
  // The credential is looked up at each call, so a later sign-in or sign-out is seen without
  // filling the record again.
  services.signedInUserId = []() -> std::optional<std::string> {
    if (Net().credential) return Net().credential->userId;
    return std::nullopt;
  };
  services.requestFailureInspector = RequestFailureInspector();
  services.remoteUrlRequest = RemoteUrlLoader();
}

decltype(ZarnothUtils::FoundationServices::requestFailureInspector) RequestFailureInspector() {
  using ZarnothUtils::ErrorUtil;
  return [](const std::any& value) -> std::optional<ErrorUtil::RequestFailureInfo> {
    // The pointer form of any_cast gives null for a value of another type instead of throwing, so
    // foreign errors simply yield nullopt.
    const auto* failure = std::any_cast<RequestFailure>(&value);
    if (!failure) return std::nullopt;
    return ErrorUtil::RequestFailureInfo{static_cast<std::int32_t>(failure->result), Json::EnumName(failure->result),
                                         failure->errorMessage, failure->ToString()};
  };
}

decltype(ZarnothUtils::FoundationServices::remoteUrlRequest) RemoteUrlLoader() {
  return [](const std::string& url, std::size_t maxBytes) -> std::shared_ptr<ZarnothUtils::UrlRequest> {
    std::string scheme = url.substr(0, url.find(':'));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme == "http" || scheme == "https") return std::make_shared<RemoteUrlRequest>(url, maxBytes);
    return std::make_shared<ZarnothUtils::UrlRequest>(url, maxBytes);
  };
}

RemoteUrlRequest::RemoteUrlRequest(std::string url, std::size_t maxBytes) : UrlRequest(std::move(url), maxBytes) {}

RemoteUrlRequest::~RemoteUrlRequest() {
  if (web_.IsAlive()) engine::Destroy(web_);
}

std::string RemoteUrlRequest::StatusError(long statusCode) {
  // Success is the whole 2xx range, so 204 gives an empty text, while a code without its own case,
  // such as 418, gives "418 HTTP Error".
  if (statusCode >= 200 && statusCode < 300) return {};
  const char* reason = "HTTP Error";
  switch (statusCode) {
    case 400:
      reason = "Bad Request";
      break;
    case 401:
      reason = "Unauthorized";
      break;
    case 403:
      reason = "Forbidden";
      break;
    case 404:
      reason = "Not Found";
      break;
    case 408:
      reason = "Request Timeout";
      break;
    case 410:
      reason = "Gone";
      break;
    case 413:
      reason = "Payload Too Large";
      break;
    case 429:
      reason = "Too Many Requests";
      break;
    case 500:
      reason = "Internal Server Error";
      break;
    case 502:
      reason = "Bad Gateway";
      break;
    case 503:
      reason = "Service Unavailable";
      break;
    case 504:
      reason = "Gateway Timeout";
      break;
    default:
      break;
  }
  return std::to_string(statusCode) + " " + reason;
}

void RemoteUrlRequest::Poll() {
  if (done_ || !error_.empty()) return;
  if (!started_) {
    started_ = true;
    engine::Component* host = Tessolt::PromiseFactory::GlobalHost();
    WebRequest* web = host ? WebRequest::Get(Listener(host), url_) : nullptr;
    if (!web) {
      error_ = "Cannot connect to destination host";
      return;
    }
    web_ = web;
    web->maxAnswerBytes = maxBytes_;
    // The callbacks hold the Outcome and not this object, since they may still run after the
    // request has been dropped.
    std::shared_ptr<Outcome> outcome = outcome_;
    web->Send()
        .Then([outcome](const HttpResponsePtr& response) {
          outcome->settled = true;
          if (!response) {
            outcome->error = "Empty answer";
            return;
          }
          outcome->error = StatusError(response->statusCode);
          if (outcome->error.empty()) outcome->bytes = response->body;
        })
        .Fail([outcome](const Tessolt::Value& reason) {
          outcome->settled = true;
          const auto* failure = std::any_cast<RequestFailure>(&reason);
          outcome->error = failure && !failure->errorMessage.empty() ? failure->errorMessage : "Request failed";
        });
  }
  // Also reached in the poll that started the transfer, so an answer that is already settled is
  // taken at once.
  if (!outcome_->settled) return;
  if (!outcome_->error.empty()) {
    error_ = outcome_->error;
  } else {
    // The move empties the shared buffer; done_ keeps later polls from getting here again.
    bytes_ = std::move(outcome_->bytes);
    done_ = true;
  }
}

}  // namespace ZarnNet
