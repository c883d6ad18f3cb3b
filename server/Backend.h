#pragma once
// The backend's request handling, independent of HTTP: the envelope, the credential check,
// the handler registry by path, the answers and the request log.
//
// Requests run side by side: each takes its own database connection from the pool, and only
// the session cache and the request log's write are shared, each under its own short lock.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Accounts.h"
#include "Database.h"
#include "net/Records.h"
#include "platform/signin/SignInToken.h"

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
  const Json& data;             // always an object
  std::optional<Account> user;  // set for a signed-in request whose credential checked out
  const std::vector<UploadedFile>& files;
  std::int64_t now;  // the server time of this request, ms since 1970 UTC
  Database& db;      // this request's own connection
  Accounts& accounts;
  const platform::SignInKey* signInKey;  // none: this server takes no provider logins

  // Field helpers: a missing or ill-typed field is WRONG_PARAMETERS.
  std::string RequireString(std::string_view key) const;
  std::string OptionalString(std::string_view key) const;
};

struct Reply {
  OrderedJson fields = OrderedJson::object();  // written after "serverTime" and "result"
  std::optional<std::string> rawBody;          // a download: these bytes instead of JSON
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
    std::string requestLogPath;                                   // JSON lines, one per request; empty: none
    std::function<std::int64_t()> clock;                          // ms since 1970 UTC; empty: the system clock
    std::optional<platform::SignInKey> signInKey = std::nullopt;  // the local sign-in provider's key
    SessionPolicy sessions = {};
    // How often the WAL is copied back into the database (and every kTruncateEvery times also
    // emptied) while the server runs; 0: by each request's connection after a thousand pages.
    std::chrono::milliseconds checkpointEvery{200};
  };

  // The deepest nesting of arrays and objects an envelope may have (the envelope itself is 1).
  static constexpr int kMaxJsonDepth = 64;
  // The most values and member names an envelope may hold: its parsed form takes tens of bytes
  // for each, far more than its text. Save sections travel as strings, one value each.
  static constexpr std::size_t kMaxJsonElements = 100000;
  // What the envelope's fixed keys must say.
  static constexpr const char* kProtocolVersion = "1.0";
  static constexpr const char* kGame = "glimra-release";
  static constexpr const char* kPlatform = "android";

  explicit Backend(Options options);
  ~Backend();
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  void Register(std::string path, Endpoint endpoint);
  bool Has(std::string_view path) const { return endpoints_.count(std::string(path)) != 0; }

  // Handles one request. envelopeText is the form field "json" (none when absent). Thread-safe.
  HttpAnswer Handle(std::string_view path, const std::string* envelopeText, const std::vector<UploadedFile>& files);

  // The failure answer of a request refused before it reached Handle (too large, malformed).
  HttpAnswer Refusal(ResponseStatus status, const std::string& message);

  std::int64_t Now() const;
  // The address clients reach this server at ("http://127.0.0.1:8080/"), for the upload URLs it
  // hands out; set once the port is bound.
  void SetPublicUrl(std::string url);
  std::string PublicUrl() const;
  // The connection for work outside requests (start-up, command-line tools, tests).
  Database& db() { return db_; }
  ConnectionPool& connections() { return pool_; }

 private:
  // Moves the reply's fields into the answer.
  HttpAnswer Answer(ResponseStatus status, std::int64_t now, Reply* reply, const std::string& message);
  void LogRequest(std::string_view path, std::int64_t now, const Json* envelope, ResponseStatus status,
                  const std::vector<UploadedFile>& files);

  Options options_;
  Database db_;
  ConnectionPool pool_;
  std::map<std::string, Endpoint, std::less<>> endpoints_;
  std::mutex logMutex_;
  mutable std::mutex urlMutex_;
  std::string publicUrl_;
  std::ofstream requestLog_;
  static constexpr int kTruncateEvery = 25;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool stopping_ = false;
  std::thread checkpointer_;
};

// Copies the value with every member whose name holds "password", "token" or "secret"
// replaced. Walks with its own stack, so no nesting depth can exhaust the thread's.
Json RedactSecrets(const Json& value);

// The deepest nesting of arrays and objects in JSON text (0 for a scalar), counted without
// parsing; brackets inside strings do not count. Stops counting past `limit`.
int JsonNestingDepth(std::string_view text, int limit);

// How many values and member names JSON text holds, counted without parsing (an upper bound for
// text that is not JSON); brackets and separators inside strings do not count. Stops past `limit`.
std::size_t JsonElementCount(std::string_view text, std::size_t limit);

// The endpoints of accounts, players' public fields and the server clock.
void RegisterCoreEndpoints(Backend& backend);
// The account names: who an identity belongs to, free and suggested names, renaming
// (RegisterCoreEndpoints registers them).
void RegisterUsernameEndpoints(Backend& backend);
// The players' pictures: their address, the upload and its removal (RegisterCoreEndpoints
// registers them); HttpServer serves the pictures under "/avatars/".
void RegisterAvatarEndpoints(Backend& backend);
inline constexpr std::size_t kMaxAvatarBytes = std::size_t{1} << 20;
// Written feedback, kept with its sender and time (RegisterCoreEndpoints registers it).
void RegisterFeedbackEndpoints(Backend& backend);
// Deleting the signed-in account with all it owns (RegisterCoreEndpoints registers it).
void RegisterAccountDeletion(Backend& backend);
inline constexpr std::size_t kMaxFeedbackBytes = 4000;
// The players' track drafts (signed in, each caller's own) and publishing one as a level.
void RegisterDraftEndpoints(Backend& backend);

}  // namespace glimra::server
