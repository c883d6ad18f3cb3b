#pragma once
// Answer and upload records shared by every endpoint, and the result codes of the backend.
// The test server reads and writes the same records, compiling net/Records.cpp (their JSON).

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "net/JsonFields.h"
#include "net/NetServices.h"

namespace Zarnoth::Net {

enum class ResponseStatus : std::int32_t {
  INVALID_RESPONSE = 0,
  SUCCESS = 1,
  INVALID_CREDENTIALS = 2,
  INVALID_ACCESS_TOKEN = 3,
  DEVICE_NOT_VERIFIED = 4,
  DEVICE_BANNED = 5,
  EXTERNAL_SERVICE_TIMEOUT = 6,
  OLD_VERSION = 7,
  USER_MESSAGE = 8,
  WRONG_PARAMETERS = 9,
  FAILED = 10,
  BELONGS_TO_OTHER_USER = 11,
  WEBREQUEST_ERROR = 12,
};

}  // namespace Zarnoth::Net

ZN_ENUM_NAMES(Zarnoth::Net::ResponseStatus, "INVALID_RESPONSE", "SUCCESS", "INVALID_CREDENTIALS",
              "INVALID_ACCESS_TOKEN", "DEVICE_NOT_VERIFIED", "DEVICE_BANNED", "EXTERNAL_SERVICE_TIMEOUT", "OLD_VERSION",
              "USER_MESSAGE", "WRONG_PARAMETERS", "FAILED", "BELONGS_TO_OTHER_USER", "WEBREQUEST_ERROR")

namespace ZarnNet {

using Zarnoth::Net::ResponseStatus;
using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

// Every answer: the server's clock and the result code.
struct ResponseBase {
  std::int64_t serverTime = 0;  // milliseconds since 1970-01-01 UTC
  ResponseStatus result = ResponseStatus::INVALID_RESPONSE;

  virtual ~ResponseBase() = default;
  // Runs after a successful answer has been read; records override it to finish themselves.
  virtual void OnLoad() {}

  UtcTime serverTimeReal() const { return UtcTime(std::chrono::milliseconds(serverTime)); }

  ZN_FIELDS(serverTime, result)
};

struct EmptyResponse : ResponseBase {};

// What every failed request delivers.
struct RequestFailure : ResponseBase {
  std::string errorMessage;
  bool doesNotExist = false;

  RequestFailure() = default;
  RequestFailure(ResponseStatus status, std::string message) : errorMessage(std::move(message)) { result = status; }

  // "No connection" (localised) for a lost connection, else "RESULT: message".
  std::string ToString() const;

  ZN_FIELDS_DERIVED(ResponseBase, errorMessage, doesNotExist)
};

struct UploadRequest {
  bool uploaded = false;

  virtual ~UploadRequest() = default;
  ZN_FIELDS(uploaded)
};

struct UploadResponse : ResponseBase {
  std::string uploadUrl;

  ZN_FIELDS_DERIVED(ResponseBase, uploadUrl)
};

// A named file: a binary form part of an upload, or the answer of a download ("blob").
struct ZNFile final {
  std::string name;
  std::vector<std::uint8_t> data;
};

// The request record of endpoints without request data.
struct EmptyParameter {
  ZN_NO_FIELDS()
};

enum class Authentication : std::int32_t { User = 0, Moderator = 1, Admin = 2 };

}  // namespace ZarnNet

ZN_ENUM_NAMES(ZarnNet::Authentication, "User", "Moderator", "Admin")

namespace ZarnNet {

// Player-visible texts by localisation term, through NetServices::translate; until start-up
// fills it the English fallback is used.
struct NetText {
  static std::string Get(std::string_view term, std::string_view fallback) {
    if (const auto& translate = NetServices::Get().translate) {
      std::string text = translate(term);
      if (!text.empty() && text != term) return text;
    }
    return std::string(fallback);
  }
};

inline std::string RequestFailure::ToString() const {
  if (result == ResponseStatus::WEBREQUEST_ERROR) return NetText::Get("General/NoConnection", "No connection");
  return Json::EnumName(result) + ": " + errorMessage;
}

}  // namespace ZarnNet
