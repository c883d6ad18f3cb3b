/*
 * Turns one form request into one answer: Handle finds the endpoint, measures the envelope text,
 * parses it, checks its fixed keys and credentials, takes a connection and runs the registered
 * handler. Refusals travel as ApiError to the catch at its end, after which the answer is built
 * and the request is logged, for successes and failures alike. Endpoints are looked up without a
 * lock, so registration has to be finished before requests run side by side. The constructor
 * prepares the database and the log and may start a checkpoint thread, which the destructor stops
 * and joins.
 */
#include "Backend.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>

#include "net/RequestLimits.h"

namespace glimra::server {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The parameter is an unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 can be where char is signed.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Matches anywhere in the name and in any case, so "accessToken" and "OldPassword" both count.
bool IsSecretKey(std::string_view key) {
  const std::string k = Lower(key);
  return k.find("password") != std::string::npos || k.find("token") != std::string::npos ||
         k.find("secret") != std::string::npos;
}

// Text that went into a request may be cut anywhere; a stored or echoed value must still
// make an answer, so invalid UTF-8 is written as U+FFFD rather than failing the dump.
template <typename J>
std::string Dump(const J& value) {
  // The indent of -1 keeps the value on a single line, which the request log needs for its one
  // line per request.
  return value.dump(-1, ' ', false, J::error_handler_t::replace);
}

// "1.4.12.2149": four groups of 1 to 9 digits.
bool IsGameVersion(std::string_view text) {
  // Counts the dots that close a group; the last group has none. "1.4.12.2149" ends with groups 3
  // and digits 4 and passes, "1.4.12." ends with digits 0 and fails, and "1..4" fails at its
  // second dot.
  int groups = 0;
  std::size_t digits = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (++digits > 9) return false;
    } else if (c == '.' && digits > 0) {
      ++groups;
      digits = 0;
    } else {
      return false;
    }
  }
  return digits > 0 && groups == 3;
}

void CheckEnvelopeKeys(const Json& envelope) {
  const auto text = [&](const char* key) -> std::string {
    auto it = envelope.find(key);
    if (it == envelope.end() || !it->is_string()) {
      throw ApiError(ResponseStatus::WRONG_PARAMETERS, std::string("Missing envelope key: ") + key);
    }
    return it->get<std::string>();
  };
  const auto expect = [&](const char* key, const char* wanted) {
    if (text(key) != wanted) {
      throw ApiError(ResponseStatus::WRONG_PARAMETERS,
                     std::string("Unsupported envelope: \"") + key + "\" must be \"" + wanted + "\"");
    }
  };
  // The first key that fails is the one reported, so this order decides the message when several
  // are wrong.
  expect("version", Backend::kProtocolVersion);
  expect("game", Backend::kGame);
  if (!IsGameVersion(text("gameVersion"))) {
    throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Unsupported envelope: \"gameVersion\" is not a version");
  }
  expect("platform", Backend::kPlatform);
}

}  // namespace

Json RedactSecrets(const Json& value) {
  Json out;
  // Each entry copies one source value into its (already placed) copy.
  std::vector<std::pair<const Json*, Json*>> pending{{&value, &out}};
  while (!pending.empty()) {
    // Copied out of the vector before pop_back destroys the entry; the pushes below may also move
    // the vector's storage.
    const auto [from, to] = pending.back();
    pending.pop_back();
    if (from->is_object()) {
      *to = Json::object();
      for (auto it = from->begin(); it != from->end(); ++it) {
        Json& slot = (*to)[it.key()];  // map nodes stay put while siblings are added
        // A secret's value is replaced whole, even when it is an object or array, and is not
        // walked. A null stays null, so the copy still shows that nothing was sent: {"token":
        // {"a": 1}, "password": null} becomes {"token": "<redacted>", "password": null}.
        if (IsSecretKey(it.key()) && !it.value().is_null()) {
          slot = "<redacted>";
        } else {
          pending.emplace_back(&it.value(), &slot);
        }
      }
    } else if (from->is_array()) {
      *to = Json::array();
      auto& items = to->get_ref<Json::array_t&>();
      items.resize(from->size());  // sized once, so the element addresses stay valid
      for (std::size_t i = 0; i < items.size(); ++i) pending.emplace_back(&(*from)[i], &items[i]);
    } else {
      *to = *from;
    }
  }
  return out;
}

namespace {

// Calls `at` with each character that stands outside a JSON string, until it returns false.
template <typename At>
void ForEachOutsideStrings(std::string_view text, At at) {
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is skipped whatever it is. So \" does not end the string,
      // while in \\" the second backslash uses up the escape and the quote does end it.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (!at(c)) {
      return;
    }
  }
}

}  // namespace

int JsonNestingDepth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  ForEachOutsideStrings(text, [&](char c) {
    if (c == '{' || c == '[') {
      // Going past the limit stops the scan with a result of limit + 1: "[[[" with limit 2 returns
      // 3. Callers therefore test for a result greater than the limit and must not read it as the
      // true depth.
      deepest = std::max(deepest, ++depth);
      return deepest <= limit;
    }
    // Closing brackets with no opener are ignored. If depth could go negative, "]]][[[" would
    // count as 0 instead of 3.
    if ((c == '}' || c == ']') && depth > 0) --depth;
    return true;
  });
  return deepest;
}

std::size_t JsonElementCount(std::string_view text, std::size_t limit) {
  // Every value but the first follows a separator or opens a container; every name is followed
  // by a colon.
  std::size_t count = 1;
  // For {"a":1,"b":[2,3]} the count starts at 1 and the six marks { : , : [ , bring it to 7: two
  // containers, two names and three numbers. An empty container counts as 2, so the result can be
  // above the true number but not below it for valid JSON.
  ForEachOutsideStrings(text, [&](char c) {
    if (c == ',' || c == ':' || c == '[' || c == '{') return ++count <= limit;
    return true;
  });
  return count;
}

std::string RequestContext::RequireString(std::string_view key) const {
  auto it = data.find(key);
  // Null and the empty string are refused like a missing field, so callers can rely on a non-empty
  // result.
  if (it == data.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Missing parameter: " + std::string(key));
  }
  return it->get<std::string>();
}

std::string RequestContext::OptionalString(std::string_view key) const {
  auto it = data.find(key);
  // Missing and null both give an empty string, so callers cannot tell them from an empty text
  // that was sent.
  if (it == data.end() || it->is_null()) return {};
  if (!it->is_string()) throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Wrong parameter type: " + std::string(key));
  return it->get<std::string>();
}

// The database and the pool read options_ and not the parameter, which has been moved from by
// then; this needs options_ to stay declared before them in the class. The pool's second argument
// is true exactly when no checkpoint thread will be started.
Backend::Backend(Options options)
    : options_(std::move(options)),
      db_(options_.dbPath),
      pool_(options_.dbPath, options_.checkpointEvery.count() <= 0) {
  Accounts::CreateSchema(db_);
  if (!options_.requestLogPath.empty()) {
    // The log holds players' ids and requests: owner-only when it is made.
    const int fd = ::open(options_.requestLogPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // The descriptor serves only to create the file with its mode; a failure here is left to the
    // check on the stream below.
    if (fd >= 0) ::close(fd);
    requestLog_.open(options_.requestLogPath, std::ios::app);
    if (!requestLog_) throw std::runtime_error("cannot open request log " + options_.requestLogPath);
  }
  if (options_.checkpointEvery.count() > 0) {
    // Started as the last step: if anything threw after this, destroying the still joinable thread
    // would terminate the process.
    checkpointer_ = std::thread([this] {
      // Its own connection: the start-up one may be in use by a tool or test meanwhile.
      std::unique_ptr<Database> db;
      std::unique_lock lock(checkpointMutex_);
      // wait_for returns the predicate's value, so a timeout gives false and runs a round, while
      // stopping_ gives true and ends the loop at once.
      for (int round = 1; !checkpointWake_.wait_for(lock, options_.checkpointEvery, [this] { return stopping_; });
           ++round) {
        // Released during the database work so that the destructor can set stopping_ without
        // waiting for this lock; taken again before the next wait, which needs it held.
        lock.unlock();
        try {
          if (!db) db = std::make_unique<Database>(options_.dbPath);
          // Copied back often beside the writers; emptied now and then between two writes, and
          // at once when it has grown past a quarter of the journal size limit, so the file does
          // not grow past that limit under steady readers and large writes.
          std::error_code ec;
          // The error code overload keeps a missing file from throwing; the size is then ignored.
          const auto walBytes = std::filesystem::file_size(options_.dbPath + "-wal", ec);
          const bool large = !ec && walBytes > static_cast<std::uintmax_t>(Database::kJournalSizeLimit / 4);
          // With the default interval of 200 ms and kTruncateEvery at 25, the regular emptying
          // comes about every five seconds. Failed rounds count as well.
          if (large || round % kTruncateEvery == 0) {
            db->CheckpointAndTruncate(100);
          } else {
            db->Checkpoint();
          }
        } catch (const std::exception&) {
          db.reset();  // tried again next time
        }
        lock.lock();
      }
    });
  }
}

Backend::~Backend() {
  {
    // Set under the mutex, so the change cannot fall between the thread's test of the predicate
    // and its going to sleep, where the wake-up would be lost until the next timeout.
    std::lock_guard lock(checkpointMutex_);
    stopping_ = true;
  }
  checkpointWake_.notify_all();
  // The thread uses this object's members, so it must have ended before they are destroyed. It is
  // not joinable when no interval was set.
  if (checkpointer_.joinable()) checkpointer_.join();
}

void Backend::SetPublicUrl(std::string url) {
  // Callers append paths directly, so the slash is ensured here. An empty address stays empty,
  // which the upload endpoint reads as having none.
  if (!url.empty() && url.back() != '/') url += '/';
  std::lock_guard lock(urlMutex_);
  publicUrl_ = std::move(url);
}

std::string Backend::PublicUrl() const {
  std::lock_guard lock(urlMutex_);
  return publicUrl_;
}

// Registering a path again replaces its earlier endpoint.
void Backend::Register(std::string path, Endpoint endpoint) { endpoints_[std::move(path)] = std::move(endpoint); }

std::int64_t Backend::Now() const {
  if (options_.clock) return options_.clock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

HttpAnswer Backend::Answer(ResponseStatus status, std::int64_t now, Reply* reply, const std::string& message) {
  HttpAnswer answer;
  // A raw body leaves out the JSON altogether, including the server time, the result and the
  // reply's other fields. Failures do not take this way.
  if (status == ResponseStatus::SUCCESS && reply && reply->rawBody) {
    answer.body = *reply->rawBody;
    answer.contentType = "application/octet-stream";
    return answer;
  }
  OrderedJson body = OrderedJson::object();
  // Room for every member first: a growing member list copies its values (its entries' keys are
  // const, so they cannot move), and a page of rows is most of an answer.
  body.get_ref<OrderedJson::object_t&>().reserve(4 + (reply ? reply->fields.size() : 0));
  body["serverTime"] = now;
  body["result"] = ZarnNet::Json::EnumName(status);
  if (status == ResponseStatus::SUCCESS) {
    if (reply) {
      // Indexing finds an existing member, so a handler's field named "serverTime" or "result"
      // would overwrite the value set above.
      for (auto it = reply->fields.begin(); it != reply->fields.end(); ++it) body[it.key()] = std::move(it.value());
    }
  } else {
    body["errorMessage"] = message;
    body["doesNotExist"] = false;
  }
  answer.body = Dump(body);
  return answer;
}

HttpAnswer Backend::Refusal(ResponseStatus status, const std::string& message) {
  return Answer(status, Now(), nullptr, message);
}

void Backend::LogRequest(std::string_view path, std::int64_t now, const Json* envelope, ResponseStatus status,
                         const std::vector<UploadedFile>& files) {
  if (!requestLog_.is_open()) return;
  OrderedJson line = OrderedJson::object();
  line["time"] = now;
  line["path"] = std::string(path);
  // Both are set to null first, so each log line has the same keys in the same order even when
  // there is no usable envelope.
  line["userId"] = nullptr;
  line["data"] = nullptr;
  // Only these two members are taken over, so the envelope's own password stays out of the log.
  // The userId is the one the client sent, whether or not it was verified.
  if (envelope && envelope->is_object()) {
    auto user = envelope->find("userId");
    if (user != envelope->end() && user->is_string()) line["userId"] = *user;
    auto data = envelope->find("data");
    if (data != envelope->end()) line["data"] = OrderedJson(RedactSecrets(*data));
  }
  line["result"] = ZarnNet::Json::EnumName(status);
  OrderedJson names = OrderedJson::array();
  for (const auto& f : files) names.push_back(f.name);
  line["files"] = std::move(names);
  // The text is built before the lock is taken, so the lock covers only the write and flush that
  // keep lines from mixing.
  const std::string text = Dump(line) + '\n';
  std::lock_guard lock(logMutex_);
  requestLog_ << text;
  requestLog_.flush();
}

HttpAnswer Backend::Handle(std::string_view path, const std::string* envelopeText,
                           const std::vector<UploadedFile>& files) {
  // Read once, so the credential check, the handler, the answer and the log line all carry the
  // same time.
  const std::int64_t now = Now();
  Json envelope;
  bool parsed = false;
  ResponseStatus status = ResponseStatus::FAILED;
  std::string message;
  Reply reply;
  // Refusals normally go out with HTTP 200 and state their failure in "result"; an unknown path
  // changes this to 404 and an unexpected exception to 500.
  int httpStatus = 200;
  try {
    auto endpoint = endpoints_.find(path);
    if (endpoint == endpoints_.end()) {
      httpStatus = 404;
      throw ApiError(ResponseStatus::FAILED, "Unknown endpoint: " + std::string(path));
    }
    if (!envelopeText) throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Missing form field \"json\"");
    std::size_t size = envelopeText->size();
    for (const auto& f : files) size += f.name.size() + f.content.size();
    if (size > ZarnNet::kMaxRequestBytes)
      throw ApiError(ResponseStatus::WRONG_PARAMETERS, ZarnNet::RequestTooLargeMessage());
    // Counted before parsing, so nothing (parser, redaction, logging) walks a hostile depth.
    if (JsonNestingDepth(*envelopeText, kMaxJsonDepth) > kMaxJsonDepth) {
      throw ApiError(ResponseStatus::WRONG_PARAMETERS,
                     "The field \"json\" nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    if (JsonElementCount(*envelopeText, kMaxJsonElements) > kMaxJsonElements) {
      throw ApiError(ResponseStatus::WRONG_PARAMETERS,
                     "The field \"json\" holds more than " + std::to_string(kMaxJsonElements) + " values");
    }
    // With exceptions turned off, bad text gives a discarded value, which is refused below instead
    // of ending as an internal error.
    envelope = Json::parse(*envelopeText, nullptr, false);
    if (envelope.is_discarded() || !envelope.is_object()) {
      envelope = Json();
      throw ApiError(ResponseStatus::WRONG_PARAMETERS, "The field \"json\" is not a JSON object");
    }
    // Set before the key checks, so an envelope refused for its version or credentials is still
    // logged with its user and data.
    parsed = true;
    CheckEnvelopeKeys(envelope);
    // Stands in for missing or null data. It has to live until the handler has returned, because
    // the context only refers to it.
    const Json empty = Json::object();
    auto dataIt = envelope.find("data");
    const Json* data = &empty;
    if (dataIt != envelope.end() && !dataIt->is_null()) {
      if (!dataIt->is_object()) throw ApiError(ResponseStatus::WRONG_PARAMETERS, "\"data\" is not an object");
      data = &*dataIt;
    }
    auto userIt = envelope.find("userId");
    auto passwordIt = envelope.find("password");
    const bool hasUser = userIt != envelope.end() && !userIt->is_null();
    const bool hasPassword = passwordIt != envelope.end() && !passwordIt->is_null();
    if ((hasUser && !userIt->is_string()) || (hasPassword && !passwordIt->is_string())) {
      throw ApiError(ResponseStatus::WRONG_PARAMETERS, "\"userId\" and \"password\" must be texts");
    }
    const ConnectionPool::Lease db = pool_.Acquire();
    Accounts accounts(*db, options_.sessions);
    std::optional<Account> user;
    // A credential that is sent must be valid even where the endpoint needs none; a userId without
    // a password, or the reverse, is refused without calling Verify. Only a request with neither
    // counts as anonymous.
    if (hasUser || hasPassword) {
      if (hasUser && hasPassword) {
        user = accounts.Verify(userIt->get_ref<const std::string&>(), passwordIt->get_ref<const std::string&>(), now);
      }
      if (!user) throw ApiError(ResponseStatus::INVALID_CREDENTIALS, "Invalid credentials");
    } else if (endpoint->second.signedIn) {
      throw ApiError(ResponseStatus::INVALID_CREDENTIALS, "Not signed in");
    }
    // The context refers to locals of this block and to the caller's files, so a handler must not
    // keep it or its references after returning.
    RequestContext context{std::string(path),
                           envelope,
                           *data,
                           std::move(user),
                           files,
                           now,
                           *db,
                           accounts,
                           options_.signInKey ? &*options_.signInKey : nullptr};
    // If the handler throws, neither assignment happens: reply stays empty and the catch blocks
    // set the status.
    reply = endpoint->second.handle(context);
    status = ResponseStatus::SUCCESS;
  } catch (const ApiError& e) {
    // ApiError derives from std::exception, so it must be caught first; the other way round,
    // refusals would become internal errors with HTTP 500.
    status = e.status;
    message = e.what();
  } catch (const std::exception& e) {
    status = ResponseStatus::FAILED;
    message = std::string("Internal error: ") + e.what();
    httpStatus = 500;
  }
  // Moves the fields out of reply, which must not be read after this.
  HttpAnswer answer = Answer(status, now, &reply, message);
  answer.status = status == ResponseStatus::SUCCESS ? 200 : httpStatus;
  LogRequest(path, now, parsed ? &envelope : nullptr, status, files);
  return answer;
}

}  // namespace glimra::server
