#include "Backend.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace glimra::server {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool IsSecretKey(std::string_view key) {
  const std::string k = Lower(key);
  return k.find("password") != std::string::npos || k.find("token") != std::string::npos ||
         k.find("secret") != std::string::npos;
}

}  // namespace

Json RedactSecrets(const Json& value) {
  if (value.is_object()) {
    Json out = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
      out[it.key()] = IsSecretKey(it.key()) && !it.value().is_null() ? Json("<redacted>") : RedactSecrets(it.value());
    }
    return out;
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (const auto& e : value) out.push_back(RedactSecrets(e));
    return out;
  }
  return value;
}

std::string RequestContext::RequireString(std::string_view key) const {
  auto it = data.find(key);
  if (it == data.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Missing parameter: " + std::string(key));
  }
  return it->get<std::string>();
}

std::string RequestContext::OptionalString(std::string_view key) const {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return {};
  if (!it->is_string()) throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Wrong parameter type: " + std::string(key));
  return it->get<std::string>();
}

Backend::Backend(Options options) : options_(std::move(options)), db_(options_.dbPath), accounts_(db_) {
  if (!options_.requestLogPath.empty()) {
    requestLog_.open(options_.requestLogPath, std::ios::app);
    if (!requestLog_) throw std::runtime_error("cannot open request log " + options_.requestLogPath);
  }
}

void Backend::Register(std::string path, Endpoint endpoint) { endpoints_[std::move(path)] = std::move(endpoint); }

std::int64_t Backend::Now() const {
  if (options_.clock) return options_.clock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

HttpAnswer Backend::Answer(ResponseStatus status, std::int64_t now, const Reply* reply, const std::string& message) {
  HttpAnswer answer;
  if (status == ResponseStatus::SUCCESS && reply && reply->rawBody) {
    answer.body = *reply->rawBody;
    answer.contentType = "application/octet-stream";
    return answer;
  }
  OrderedJson body = OrderedJson::object();
  body["serverTime"] = now;
  body["result"] = ZarnNet::Json::EnumName(status);
  if (status == ResponseStatus::SUCCESS) {
    if (reply) {
      for (auto it = reply->fields.begin(); it != reply->fields.end(); ++it) body[it.key()] = it.value();
    }
  } else {
    body["errorMessage"] = message;
    body["doesNotExist"] = false;
  }
  answer.body = body.dump();
  return answer;
}

void Backend::LogRequest(std::string_view path, std::int64_t now, const Json* envelope, ResponseStatus status,
                         const std::vector<UploadedFile>& files) {
  if (!requestLog_.is_open()) return;
  OrderedJson line = OrderedJson::object();
  line["time"] = now;
  line["path"] = std::string(path);
  line["userId"] = nullptr;
  line["data"] = nullptr;
  if (envelope && envelope->is_object()) {
    auto user = envelope->find("userId");
    if (user != envelope->end() && user->is_string()) line["userId"] = *user;
    auto data = envelope->find("data");
    if (data != envelope->end()) line["data"] = OrderedJson::parse(RedactSecrets(*data).dump());
  }
  line["result"] = ZarnNet::Json::EnumName(status);
  OrderedJson names = OrderedJson::array();
  for (const auto& f : files) names.push_back(f.name);
  line["files"] = std::move(names);
  requestLog_ << line.dump() << '\n';
  requestLog_.flush();
}

HttpAnswer Backend::Handle(std::string_view path, const std::string* envelopeText,
                           const std::vector<UploadedFile>& files) {
  std::lock_guard lock(mutex_);
  const std::int64_t now = Now();
  Json envelope;
  bool parsed = false;
  ResponseStatus status = ResponseStatus::FAILED;
  std::string message;
  Reply reply;
  int httpStatus = 200;
  try {
    auto endpoint = endpoints_.find(path);
    if (endpoint == endpoints_.end()) {
      httpStatus = 404;
      throw ApiError(ResponseStatus::FAILED, "Unknown endpoint: " + std::string(path));
    }
    if (!envelopeText) throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Missing form field \"json\"");
    envelope = Json::parse(*envelopeText, nullptr, false);
    if (envelope.is_discarded() || !envelope.is_object()) {
      envelope = Json();
      throw ApiError(ResponseStatus::WRONG_PARAMETERS, "The field \"json\" is not a JSON object");
    }
    parsed = true;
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
    std::optional<Account> user;
    if (hasUser || hasPassword) {
      if (hasUser && hasPassword) user = accounts_.Verify(userIt->get<std::string>(), passwordIt->get<std::string>());
      if (!user) throw ApiError(ResponseStatus::INVALID_CREDENTIALS, "Invalid credentials");
    } else if (endpoint->second.signedIn) {
      throw ApiError(ResponseStatus::INVALID_CREDENTIALS, "Not signed in");
    }
    RequestContext context{std::string(path), envelope, *data, std::move(user), files, now, db_, accounts_};
    reply = endpoint->second.handle(context);
    status = ResponseStatus::SUCCESS;
  } catch (const ApiError& e) {
    status = e.status;
    message = e.what();
  } catch (const std::exception& e) {
    status = ResponseStatus::FAILED;
    message = std::string("Internal error: ") + e.what();
    httpStatus = 500;
  }
  HttpAnswer answer = Answer(status, now, &reply, message);
  answer.status = status == ResponseStatus::SUCCESS ? 200 : httpStatus;
  LogRequest(path, now, parsed ? &envelope : nullptr, status, files);
  return answer;
}

}  // namespace glimra::server
