/*
 * Puts a request record into an envelope, posts it as a form and judges the body that comes back.
 * A request passes through RecordJson, MakeEnvelope and MakeForm to HTTPRequestHandler::Post; the
 * answer returns through Watch to JudgeAnswer, or through HandleDownload to JudgeDownload. Both
 * judges fill a Judgement, and its failure must be looked at before its response or file.
 * Developer answers skip the transfer but read, load and wrap the record in the same order. The
 * class keeps no data of its own: base address, credential and server-time listener are fetched
 * anew when needed.
 */
#include "net/ZNRequestHandler.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "core/Application.h"
#include "core/Log.h"
#include "foundation/build/BuildInfo.h"
#include "foundation/promise/PromiseFactory.h"
#include "net/NetServices.h"
#include "net/Credential.h"
#include "net/DevAnswers.h"
#include "net/GlobalSettings.h"
#include "net/Json.h"

namespace ZarnNet {

namespace {

// Works byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values, which the bytes of non-ASCII UTF-8 text can be where char is signed.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string Trim(std::string s) {
  const auto isSpace = [](char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; };
  while (!s.empty() && isSpace(s.back())) s.pop_back();
  // A string of blanks only is already empty here, so i stays 0 and substr(0) is still valid.
  std::size_t i = 0;
  while (i < s.size() && isSpace(s[i])) ++i;
  return s.substr(i);
}

// substr clamps its length, so a text shorter than the prefix compares unequal instead of being
// read past its end.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The parser's own message without the text it last read (which may be part of a secret).
std::string ReaderMessage(const nlohmann::json::parse_error& e) {
  std::string message = e.what();
  // Everything from the marker on is dropped: "invalid literal; last read: 'abc'" becomes "invalid
  // literal".
  const auto lastRead = message.find("; last read: '");
  if (lastRead != std::string::npos) message.erase(lastRead);
  return message;
}

// A request record as a JSON object, as Json::ToJson writes a record.
Json::Writer RecordJson(const void* record, void (*write)(const void*, Json::Writer&)) {
  // Starting from an object rather than a null value means a record that writes no fields still
  // comes out as {}.
  Json::Writer out = Json::Writer::object();
  write(record, out);
  return out;
}

}  // namespace

std::string ZNRequestHandler::serverUrl() {
  std::string url = engine::Application::BackendUrl();
  // The slash lets a path be appended directly. An empty address is left empty, since callers take
  // that as the sign of being offline.
  if (!url.empty() && url.back() != '/') url += '/';
  return url;
}

std::string ZNRequestHandler::GetUrlFromServletPath(std::string_view path) {
  // Tested before the base address is fetched, so a full address can be used even when no backend
  // is configured.
  if (path.find("http://") != std::string_view::npos || path.find("https://") != std::string_view::npos) {
    return std::string(path);
  }
  std::string base = serverUrl();
  // Returning the bare path here would hide the offline case from SendForm, which tests for an
  // empty address.
  if (base.empty()) return {};
  return base + std::string(path);
}

// Compares parsed parts rather than text, so letter case and an implied port make no difference:
// an https address without a port equals one with :443. A comparison of beginnings would also
// accept a host that merely starts with the base's host. Path and query play no part.
bool ZNRequestHandler::IsBackendAddress(const std::string& url) {
  struct Parts {
    std::string scheme, host, port;
    bool ok = false;
  };
  auto split = [](const std::string& address) {
    Parts parts;
    CURLU* u = curl_url();
    if (curl_url_set(u, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK) {
      // The pointers start as null because the chain below stops at the first part it can't get;
      // curl_free does nothing for those still null.
      char* scheme = nullptr;
      char* host = nullptr;
      char* port = nullptr;
      // CURLU_DEFAULT_PORT supplies the scheme's usual port when the address names none. Without
      // it such an address would yield no port and count as unparsable.
      parts.ok = curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                 curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
                 curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK;
      if (parts.ok) {
        parts.scheme = Lower(scheme);
        parts.host = Lower(host);
        parts.port = port;
      }
      // libcurl allocated these strings for the caller. The parts hold copies by now, so they can
      // be released.
      curl_free(scheme);
      curl_free(host);
      curl_free(port);
    }
    curl_url_cleanup(u);
    return parts;
  };
  const std::string base = serverUrl();
  if (base.empty()) return false;
  const Parts a = split(base);
  const Parts b = split(url);
  // Both ok flags are needed: two addresses that fail to parse have equal, empty parts and would
  // otherwise match.
  return a.ok && b.ok && a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

Json::Writer ZNRequestHandler::MakeEnvelope(Json::Writer data) {
  Json::Writer envelope = Json::Writer::object();
  envelope["version"] = GlobalSettings::protocolVersion;
  envelope["game"] = GlobalSettings::game;
  envelope["gameVersion"] = ZarnothUtils::BuildInfo::versionAndBuild();
  envelope["platform"] = GlobalSettings::platform();
  if (const auto& credential = Net().credential) {
    envelope["userId"] = credential->userId;
    envelope["password"] = credential->password;
  } else {
    // Without a credential both keys are still written, as null, so the envelope has the same
    // seven keys either way.
    envelope["userId"] = nullptr;
    envelope["password"] = nullptr;
  }
  // Data that is not an object, such as null or a list, is replaced by {}, so "data" is an object
  // in every envelope.
  envelope["data"] = data.is_object() ? std::move(data) : Json::Writer::object();
  return envelope;
}

void ZNRequestHandler::ReadRecord(const Json::Reader& json, void* record, RecordReader read) {
  if (json.is_null()) return;
  // An answer such as [] or 5 stops here, before the record's own reader sees it.
  if (!json.is_object()) Json::Mismatch(json, "object");
  read(record, json);
}

HTTPRequestHandler::Parameters ZNRequestHandler::MakeRecordForm(const void* record, RecordWriter write,
                                                                const std::vector<ZNFile>& files) {
  return MakeForm(MakeEnvelope(RecordJson(record, write)), files);
}

Tessolt::Promise<HttpResponsePtr> ZNRequestHandler::SendRecord(const Listener& listener, std::string_view servletPath,
                                                               const void* record, RecordWriter write,
                                                               bool disableCache, const std::vector<ZNFile>& files,
                                                               std::size_t maxAnswerBytes) {
  return SendForm(listener, servletPath, MakeEnvelope(RecordJson(record, write)), disableCache, files, maxAnswerBytes);
}

HTTPRequestHandler::Parameters ZNRequestHandler::MakeForm(const Json::Writer& envelope,
                                                          const std::vector<ZNFile>& files) {
  HTTPRequestHandler::Parameters parameters;
  parameters.SetField("json", envelope.dump());
  // The file's name becomes the name of its form part, so it has to be the one the endpoint
  // expects.
  for (const auto& file : files) parameters.SetData(file.name, file.data);
  return parameters;
}

Tessolt::Promise<HttpResponsePtr> ZNRequestHandler::SendForm(const Listener& listener, std::string_view servletPath,
                                                             const Json::Writer& envelope, bool disableCache,
                                                             const std::vector<ZNFile>& files,
                                                             std::size_t maxAnswerBytes) {
  const std::string url = GetUrlFromServletPath(servletPath);
  if (url.empty()) {
    // Offline (no backend configured): like a phone without a network, on the next frame.
    Tessolt::Deferred<HttpResponsePtr> deferred;
    // The failure comes through the same kind of promise as a real transfer, so Watch and
    // HandleDownload need no offline case.
    Tessolt::PromiseFactory::StartNewDeferred(
        [](Tessolt::Deferred<> d) {
          d.Reject(RequestFailure(ResponseStatus::WEBREQUEST_ERROR, "WebRequest: No backend configured"));
        },
        deferred);
    return deferred.Promise();
  }
  const HTTPRequestHandler::Parameters form = MakeForm(envelope, files);
  // The form is passed by address and dies when this function returns, so Post must have taken
  // what it needs by then.
  return HTTPRequestHandler::Post(listener, url, &form, disableCache, maxAnswerBytes);
}

// Copies the text, replacing the value after each key that Json::IsSecretKey names. If it names
// "k", then {"k" : [1,2],"n":3} comes out as {"k":"<redacted>","n":3}.
std::string ZNRequestHandler::LoggableAnswer(std::string_view text) {
  // A scan rather than a parse: the text is malformed by definition and may be cut anywhere.
  constexpr std::size_t kShown = 128;
  const std::size_t n = text.size();
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  // The index after the text token opening at `at` (its closing quote), or the end.
  const auto textEnd = [&](std::size_t at) {
    for (std::size_t j = at + 1; j < n; ++j) {
      // Steps over the escaped character, so the quote in \" does not end the text.
      if (text[j] == '\\') {
        ++j;
      } else if (text[j] == '"') {
        return j + 1;
      }
    }
    return n;
  };
  // The index after the value starting at `at`: a text, an object or list (to its matching
  // bracket, counted without recursion), or a bare word up to the next delimiter.
  const auto valueEnd = [&](std::size_t at) {
    if (at >= n) return n;
    if (text[at] == '"') return textEnd(at);
    if (text[at] == '{' || text[at] == '[') {
      // Both kinds of bracket share one count: {"a":[1]} goes 1, 2, 1, 0 and ends at the last
      // brace. Quoted texts are jumped over so that a bracket inside one is not counted.
      std::size_t depth = 0;
      for (std::size_t j = at; j < n;) {
        const char c = text[j];
        if (c == '"') {
          j = textEnd(j);
          continue;
        }
        if (c == '{' || c == '[') ++depth;
        if ((c == '}' || c == ']') && --depth == 0) return j + 1;
        ++j;
      }
      // An unclosed object or list swallows the rest of the text, so a secret value that was cut
      // off midway is not shown in part.
      return n;
    }
    std::size_t j = at;
    while (j < n && text[j] != ',' && text[j] != '}' && text[j] != ']' && !isSpace(text[j])) ++j;
    return j;
  };
  std::string out;
  std::size_t i = 0;
  // The length is tested between tokens, so one long text can overshoot it; the resize after the
  // loop makes the final cut.
  while (i < n && out.size() < kShown) {
    if (text[i] != '"') {
      out.push_back(text[i++]);
      continue;
    }
    const std::size_t end = textEnd(i);
    const std::string_view token = text.substr(i, end - i);
    out.append(token);
    i = end;
    std::size_t colon = i;
    while (colon < n && isSpace(text[colon])) ++colon;
    // No colon means a value or list item, not a key. Only the search index has moved, so the main
    // loop still copies the blanks after it.
    if (colon >= n || text[colon] != ':') continue;
    const std::string_view key =
        token.substr(1, token.size() >= 2 && token.back() == '"' ? token.size() - 2 : token.size() - 1);
    if (!Json::IsSecretKey(key)) continue;
    std::size_t value = colon + 1;
    while (value < n && isSpace(text[value])) ++value;
    // The placeholder carries its own quotes, so it stands in for numbers, lists and texts alike.
    // Blanks around the colon are dropped.
    out.append(":\"<redacted>\"");
    i = valueEnd(value);
  }
  if (out.size() > kShown) out.resize(kShown);
  return out;
}

// Recognisable non-JSON bodies are sorted out before parsing, so an HTML page from a server
// becomes WEBREQUEST_ERROR instead of a logged syntax error with FAILED. The response is stored
// last: if the time listener or OnLoad throws, the Judgement holds a failure and no response.
ZNRequestHandler::Judgement ZNRequestHandler::JudgeAnswer(const std::string& text, std::string_view servletPath,
                                                          const Reader& read) {
  Judgement judgement;
  if (text.empty()) {
    judgement.failure = RequestFailure(ResponseStatus::INVALID_RESPONSE, "The server response was null or empty");
    return judgement;
  }
  // JSON escapes such as \u00e9 are left to the reader, which decodes them.
  const std::string prefix = Trim(Lower(text.substr(0, 30)));
  if (StartsWith(prefix, "<")) {
    // Only these beginnings count as a page; other text starting with "<" goes on to the parser.
    // The prefix is lower case already, so "<!DOCTYPE html>" matches "<!doctype".
    for (const char* tag : {"<html", "<xml", "<!doctype", "<?xml", "<!--", "<meta"}) {
      if (StartsWith(prefix, tag)) {
        judgement.failure = RequestFailure(ResponseStatus::WEBREQUEST_ERROR, "Got HTML but expected JSON");
        return judgement;
      }
    }
  }
  if (StartsWith(prefix, "service unavailable") || StartsWith(prefix, "forbidden")) {
    judgement.failure = RequestFailure(ResponseStatus::WEBREQUEST_ERROR, "Service Unavailable");
    return judgement;
  }
  // The reader would stop at a NUL and take what follows for nothing.
  if (text.find('\0') != std::string::npos) {
    judgement.failure = RequestFailure(ResponseStatus::FAILED,
                                       "The server response is not one JSON value: it runs on after a NUL byte");
    return judgement;
  }
  try {
    const Json::Reader json = Json::Reader::parse(text);
    std::shared_ptr<ResponseBase> response = read(json);
    if (response->result == ResponseStatus::SUCCESS) {
      // The time is handed on only from a successful answer, and before OnLoad runs. The listener
      // may be unset, hence the test.
      if (const auto& listener = NetServices::Get().onServerTime) listener(response->serverTimeReal());
      response->OnLoad();
      judgement.response = std::move(response);
    } else {
      // The same JSON is read a second time, because read fills only the endpoint's own record and
      // not a RequestFailure.
      judgement.failure = Json::FromJson<RequestFailure>(json);
    }
  } catch (const nlohmann::json::parse_error& e) {
    std::string path(servletPath.substr(0, 128));
    // The fixed label keeps the rest of an upload address out of the log.
    if (path.find("/_ah/upload/") != std::string::npos) path = "Blobstore Upload URL";
    engine::Log::Error("Illegal JSON sequence: '" + LoggableAnswer(text) + "' " + path + " (position " +
                       std::to_string(e.byte) + ")");
    judgement.failure = RequestFailure(ResponseStatus::FAILED, ReaderMessage(e));
  } catch (const std::exception& e) {
    // Parse errors have their own handler above, which must come first because they derive from
    // std::exception too. What read, the time listener or OnLoad throws ends here.
    engine::Log::Error(std::string("ZNRequestHandler: ") + e.what());
    judgement.failure = RequestFailure(ResponseStatus::FAILED, e.what());
  }
  return judgement;
}

// Tells a file from an error answer by its beginning. A body that opens with a brace and parses as
// JSON is taken as a failure whatever its fields say, so JSON objects cannot be fetched as files
// this way.
ZNRequestHandler::Judgement ZNRequestHandler::JudgeDownload(const std::vector<std::uint8_t>& body) {
  Judgement judgement;
  // Only the beginning is copied for the tests, as a download can be large. The minimum keeps the
  // range valid for short bodies: 3 bytes give a head of 3.
  const std::string head(body.begin(),
                         body.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(body.size(), 50)));
  std::optional<RequestFailure> failure;
  if (head.empty()) {
    failure = RequestFailure(ResponseStatus::INVALID_RESPONSE, "The server response was null or empty");
  } else if (StartsWith(Trim(Lower(head.substr(0, 10))), "<html>")) {
    // The tag takes 6 of the 10 characters looked at, which leaves room for up to four blanks
    // before it.
    failure = RequestFailure(ResponseStatus::WEBREQUEST_ERROR,
                             "The server encountered an error and could not complete your request. Please try "
                             "again in 30 seconds.");
  }
  if (StartsWith(Trim(head), "{")) {
    try {
      const std::string text(body.begin(), body.end());
      judgement.failure = Json::FromJson<RequestFailure>(Json::Reader::parse(text));
      return judgement;
    } catch (const nlohmann::json::parse_error&) {
      // Not JSON after all: a file that happens to begin with a brace.
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("ZNRequestHandler: ") + e.what());
      judgement.failure = RequestFailure(ResponseStatus::FAILED, e.what());
      return judgement;
    }
  }
  if (failure) {
    judgement.failure = std::move(failure);
  } else {
    auto file = std::make_shared<ZNFile>();
    file->name = "blob";
    // The bytes are copied because the body belongs to the shared, constant HttpResponse.
    file->data = body;
    judgement.file = std::move(file);
  }
  return judgement;
}

void ZNRequestHandler::Watch(Tessolt::Promise<HttpResponsePtr> http, Tessolt::Deferred<> deferred,
                             std::string servletPath, Reader read, Wrap wrap) {
  http.Done([deferred, servletPath, read, wrap](const HttpResponsePtr& response) mutable {
    // A missing response is judged as empty text and so ends as INVALID_RESPONSE.
    Judgement judgement = JudgeAnswer(response ? response->Text() : std::string(), servletPath, read);
    if (judgement.failure) {
      deferred.Reject(*judgement.failure);
    } else {
      // wrap restores the concrete response type, which the shared judging code knows only as
      // ResponseBase.
      deferred.Resolve(wrap(judgement.response));
    }
  });
  // A failed transfer has no body to judge, so its reason is passed on unchanged.
  http.Fail([deferred](const Tessolt::Value& reason) mutable { deferred.Reject(reason); });
}

Tessolt::Promise<std::shared_ptr<ZNFile>> ZNRequestHandler::HandleDownload(Tessolt::Promise<HttpResponsePtr> http) {
  Tessolt::Deferred<std::shared_ptr<ZNFile>> deferred;
  http.Done([deferred](const HttpResponsePtr& response) mutable {
    // Static and of the same type as body, so the conditional below yields a reference and the
    // download is not copied just to be judged.
    static const std::vector<std::uint8_t> none;
    Judgement judgement = JudgeDownload(response ? response->body : none);
    if (judgement.failure) {
      deferred.Reject(*judgement.failure);
    } else {
      deferred.Resolve(judgement.file);
    }
  });
  http.Fail([deferred](const Tessolt::Value& reason) mutable { deferred.Reject(reason); });
  return deferred.Promise();
}

bool ZNRequestHandler::HasDevAnswer(std::string_view servletPath) { return DevAnswers::Has(servletPath); }

void ZNRequestHandler::RecordDev(std::string_view servletPath, const void* record, RecordWriter write,
                                 const std::vector<ZNFile>& files) {
  DevAnswers::Record(servletPath, RecordJson(record, write), files);
}

void ZNRequestHandler::AnswerDev(const Listener& listener, std::string servletPath, Tessolt::Deferred<> deferred,
                                 Reader read, Wrap wrap) {
  // Taken at the time of the call, not in the delayed callback, so the answer is fixed before the
  // wait begins.
  const nlohmann::json answer = DevAnswers::Next(servletPath);
  // Through the caller's listener (gone with it), else the global host.
  engine::Component* host = listener ? listener.Get() : Tessolt::PromiseFactory::GlobalHost();
  // The callback runs after this function has returned, so it captures everything by value.
  Tessolt::PromiseFactory::Start(host, deferred,
                                 [answer, servletPath, read, wrap, d = deferred]() mutable {
                                   try {
                                     std::shared_ptr<ResponseBase> response = read(answer);
                                     // An answer without "result" is a success; the server time is left as it is.
                                     if (!answer.contains("result")) response->result = ResponseStatus::SUCCESS;
                                     // Follows JudgeAnswer from here: a failure is read from the
                                     // same JSON, a success is loaded and then wrapped.
                                     if (response->result != ResponseStatus::SUCCESS) {
                                       d.Reject(Json::FromJson<RequestFailure>(answer));
                                       return;
                                     }
                                     response->OnLoad();
                                     d.Resolve(wrap(response));
                                   } catch (const std::exception& e) {
                                     engine::Log::Error("Developer answer for " + servletPath + ": " + e.what());
                                     d.Reject(RequestFailure(ResponseStatus::FAILED, e.what()));
                                   }
                                 },
                                 0, {});
}

RequestFailure ZNRequestHandler::DisabledFailure() {
  return RequestFailure(ResponseStatus::FAILED, "Zarnnet requests are disabled in Glimra.");
}

void ZNRequestHandler::RejectDisabled(Tessolt::Deferred<> deferred) {
  // Rejecting through the factory rather than on the spot lets the caller receive its promise and
  // attach handlers first.
  Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> d) { d.Reject(DisabledFailure()); },
                                            std::move(deferred));
}

void ZNRequestHandler::RejectPrevented(Tessolt::Deferred<> deferred, std::string_view servletPath) {
  engine::Log::Info("Prevented request to: " + std::string(servletPath));
  RejectDisabled(std::move(deferred));
}

}  // namespace ZarnNet
