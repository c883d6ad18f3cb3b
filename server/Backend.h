#pragma once
// The backend's request handling, independent of HTTP: the envelope, the credential check,
// the handler registry by path, the answers and the request log.

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Accounts.h"
#include "Database.h"
#include "net/Records.h"

namespace glimra::server {

using Zarnoth::Net::ResponseStatus;
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Thrown by handlers: answered as a failure with this result and message.
class ApiError : public std::runtime_error {
 public:
  ApiError(ResponseStatus status, const std::string& message) : std::runtime_error(message), status(status) {}
  ResponseStatus status;
};

struct UploadedFile {
  std::string name;
  std::string content;
};

struct RequestContext {
  std::string path;
  const Json& envelope;
  const Json& data;  // always an object
  std::optional<Account> user;  // set for a signed-in request whose credential checked out
  const std::vector<UploadedFile>& files;
  std::int64_t now;  // the server time of this request, ms since 1970 UTC
  Database& db;
  Accounts& accounts;

  // Field helpers: a missing or ill-typed field is WRONG_PARAMETERS.
  std::string RequireString(std::string_view key) const;
  std::string OptionalString(std::string_view key) const;
};

struct Reply {
  OrderedJson fields = OrderedJson::object();  // written after "serverTime" and "result"
  std::optional<std::string> rawBody;            // a download: these bytes instead of JSON
};

struct Endpoint {
  bool signedIn = false;  // refuse requests without a valid credential
  std::function<Reply(RequestContext&)> handle;
};

struct HttpAnswer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
};

class Backend {
 public:
  struct Options {
    std::string dbPath;
    std::string requestLogPath;               // JSON lines, one per request; empty: none
    std::function<std::int64_t()> clock;      // ms since 1970 UTC; empty: the system clock
  };

  explicit Backend(Options options);

  void Register(std::string path, Endpoint endpoint);
  bool Has(std::string_view path) const { return endpoints_.count(std::string(path)) != 0; }

  // Handles one request. envelopeText is the form field "json" (none when absent). Thread-safe.
  HttpAnswer Handle(std::string_view path, const std::string* envelopeText, const std::vector<UploadedFile>& files);

  std::int64_t Now() const;
  Database& db() { return db_; }
  Accounts& accounts() { return accounts_; }

 private:
  HttpAnswer Answer(ResponseStatus status, std::int64_t now, const Reply* reply, const std::string& message);
  void LogRequest(std::string_view path, std::int64_t now, const Json* envelope, ResponseStatus status,
                  const std::vector<UploadedFile>& files);

  Options options_;
  Database db_;
  Accounts accounts_;
  std::map<std::string, Endpoint, std::less<>> endpoints_;
  std::mutex mutex_;
  std::ofstream requestLog_;
};

// Copies the value with every member whose name holds "password", "token" or "secret" replaced.
Json RedactSecrets(const Json& value);

// The endpoints of accounts and the server clock.
void RegisterCoreEndpoints(Backend& backend);

}  // namespace glimra::server
