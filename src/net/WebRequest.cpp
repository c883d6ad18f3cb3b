/*
 * Runs HTTP requests as engine components on top of one shared curl multi handle. Create attaches
 * a request to the listener's object, the setters collect headers and form data, and Send turns
 * them into curl options and registers the transfer. From then on Update drives the shared handle
 * once per frame, reports progress, and decides the outcome from curl's result or its own clock.
 * Finish settles the promise and destroys the component. A request dropped before that leaves its
 * promise pending.
 */
#include "net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <chrono>
#include <map>
#include <set>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "core/Time.h"
#include "net/NetServices.h"
#include "net/Records.h"
#include "net/RequestLimits.h"

namespace ZarnNet {

namespace detail {

// Everything one request lends to curl. Curl keeps raw pointers into it (error buffer, post body,
// header list and the object itself as callback data), so it lives on the heap, must not move, and
// has to outlast its easy handle.
struct Transfer {
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  curl_mime* mime = nullptr;
  std::string url;
  bool post = false;
  bool disableCache = false;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::pair<std::string, std::string>> fields;
  struct Part {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string fileName;
    std::string contentType;
  };
  std::vector<Part> parts;
  std::string postBody;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  WebRequestState state = WebRequestState::Initial;
  std::string error;  // the refusal of a request that was never handed to curl
  ResponseStatus errorStatus = ResponseStatus::WEBREQUEST_ERROR;
  bool added = false;  // in the multi handle
  // Set by Transport when curl reports the end; the owning WebRequest acts on it in its next
  // Update.
  bool done = false;
  CURLcode code = CURLE_OK;
  // Measured with WebRequest::Now, and only comparable with later values of that same clock.
  double sentAt = 0;
  HttpResponse response;
  std::size_t maxAnswerBytes = 0;
  bool tooLarge = false;  // the body passed maxAnswerBytes
  curl_off_t dlNow = 0, dlTotal = 0, ulNow = 0, ulTotal = 0;

  ~Transfer();
};

namespace {

double WallSeconds() {
  using namespace std::chrono;
  // Time zero is the first call; the steady clock is not affected by changes to the system time.
  static const auto start = steady_clock::now();
  return duration<double>(steady_clock::now() - start).count();
}

// The one multi handle of the process. Never destroyed: transfers left over at exit die with it.
class Transport {
 public:
  static Transport& Instance() {
    static Transport* transport = new Transport();
    return *transport;
  }

  void Add(Transfer* t) {
    curl_multi_add_handle(multi_, t->easy);
    t->added = true;
    transfers_.insert(t);
  }

  // May be called twice for one transfer: Finish calls it and the destructor calls it again, when
  // it finds nothing left to do.
  void Remove(Transfer* t) {
    if (t->added) {
      curl_multi_remove_handle(multi_, t->easy);
      t->added = false;
    }
    transfers_.erase(t);
  }

  // Keeps a transfer running without an owner (the application is quitting).
  void Adopt(std::unique_ptr<Transfer> t) { orphans_.push_back(std::move(t)); }

  // Advances every transfer once per frame.
  void Poll() {
    const std::int64_t frame = engine::Time::frameCount();
    // With three requests active in frame 120, the first Update advances all of them and the other
    // two return here, then read their own done flags. Frame 0 is not throttled.
    if (frame == lastFrame_ && frame != 0) return;
    lastFrame_ = frame;
    PollNow();
  }

  void PollNow() {
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      // The pointer stored by Send under CURLOPT_PRIVATE leads from curl's handle back to its
      // transfer.
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      if (!t) continue;
      t->done = true;
      // Only the result is recorded here. Promises are settled later by the owner, so no user code
      // runs while curl's message queue is being read.
      t->code = msg->data.result;
    }
    // Nobody else waits for an orphan, so it is freed once done. Its destructor takes the handle
    // out of the multi handle, which is why this comes after the message loop.
    std::erase_if(orphans_, [](const std::unique_ptr<Transfer>& t) { return t->done; });
  }

  // Adopted transfers count too, since they stay in the set until they are destroyed. Refused
  // requests were never added.
  int Active() const { return static_cast<int>(transfers_.size()); }

  // Only waits for network activity; the data moves in the next PollNow.
  void Wait(int maxMilliseconds) {
    if (transfers_.empty() && orphans_.empty()) return;
    int ready = 0;
    curl_multi_poll(multi_, nullptr, 0, maxMilliseconds, &ready);
  }

 private:
  Transport() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    // A reset clock starts counting frames again.
    engine::Engine::AddResetListener([this] { lastFrame_ = -1; });
  }

  CURLM* multi_ = nullptr;
  // Not owned; each transfer removes itself in its destructor.
  std::set<Transfer*> transfers_;
  std::vector<std::unique_ptr<Transfer>> orphans_;
  std::int64_t lastFrame_ = -1;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Compares with the room left, so the sum cannot overflow. With a limit of 100 and 90 bytes
  // held, 10 more fit and 20 are refused; the min keeps the subtraction from wrapping below zero.
  if (n > t->maxAnswerBytes - std::min(t->maxAnswerBytes, t->response.body.size())) {
    // Less than was handed over ends the transfer; nothing of it is kept.
    t->tooLarge = true;
    t->response.body = {};
    return 0;
  }
  t->response.body.insert(t->response.body.end(), data, data + n);
  return n;
}

int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
  auto* t = static_cast<Transfer*>(user);
  t->dlTotal = dlTotal;
  t->dlNow = dlNow;
  t->ulTotal = ulTotal;
  t->ulNow = ulNow;
  // Any other value would make curl abort the transfer.
  return 0;
}

std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // bytes above 127 can be in a plain char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool IsLoopbackHost(std::string host) {
  host = Lower(host);
  // An IPv6 host in an address is written in brackets, as in "[::1]".
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host == "localhost" || host == "::1") return true;
  // 127.0.0.0/8 written as a dotted quad.
  if (host.rfind("127.", 0) != 0) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') {
      ++dots;
    } else if (!std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return dots == 3;
}

// Why the address may not be requested, or empty when it may.
std::string CheckAddress(const std::string& url) {
  // Curl's own parser is used, so the host judged here is the host curl will read from the same
  // text.
  CURLU* u = curl_url();
  std::string problem;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    problem = "WebRequest: Malformed address";
  } else {
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(u, CURLUPART_HOST, &host, 0);
    const std::string s = scheme ? Lower(scheme) : "";
    const std::string h = host ? host : "";
    if (s == "http") {
      if (!IsLoopbackHost(h)) problem = "WebRequest: Plain http is only allowed to this machine; use https";
    } else if (s != "https") {
      problem = "WebRequest: Unsupported protocol";
    }
    // The parts are copies owned by the caller; curl_free accepts null for one that was not found.
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(u);
  return problem;
}

}  // namespace

Transfer::~Transfer() {
  // The order matters: first out of the multi handle, then the easy handle, and last the form and
  // header list that the easy handle still points to.
  Transport::Instance().Remove(this);
  if (easy) curl_easy_cleanup(easy);
  if (mime) curl_mime_free(mime);
  if (headerList) curl_slist_free_all(headerList);
}

}  // namespace detail

using detail::Transfer;
using detail::Transport;

std::string HttpResponse::Text() const {
  std::string text(body.begin(), body.end());
  // Drops a UTF-8 byte order mark. The casts are needed because a signed char holding 0xEF is -17
  // and would never match.
  if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
      static_cast<unsigned char>(text[2]) == 0xBF) {
    text.erase(0, 3);
  }
  return text;
}

double WebRequest::Now() {
  const auto& clock = NetServices::Get().webRequestClock;
  return clock ? clock() : detail::WallSeconds();
}

int WebRequest::ActiveTransfers() { return Transport::Instance().Active(); }

void WebRequest::ProcessNow() { Transport::Instance().PollNow(); }

void WebRequest::WaitForNetwork(int maxMilliseconds) { Transport::Instance().Wait(maxMilliseconds); }

WebRequest::WebRequest() = default;

WebRequest::~WebRequest() {
  // Reached without OnDestroy when the scene is dropped wholesale: the transfer goes with us.
  Abort();
}

// Returns null when the listener's component is gone, so callers must check before chaining
// setters. Nothing is sent until Send.
WebRequest* WebRequest::Create(const Listener& listener, const std::string& url, bool disableCache, Method method) {
  engine::Component* owner = listener.Get();
  if (!owner) return nullptr;
  auto* request = owner->gameObject().AddComponent<WebRequest>();
  request->created_ = true;
  request->transfer_ = std::make_unique<Transfer>();
  request->transfer_->url = url;
  request->transfer_->post = method == Method::Post;
  request->transfer_->disableCache = disableCache;
  return request;
}

WebRequest& WebRequest::SetHeader(const std::string& name, const std::string& value) {
  if (transfer_) {
    // Names match without regard to case, so setting "accept" after "Accept" leaves one header,
    // the newer.
    RemoveHeader(name);
    transfer_->headers.emplace_back(name, value);
  }
  return *this;
}

WebRequest& WebRequest::RemoveHeader(const std::string& name) {
  if (transfer_) {
    const std::string key = detail::Lower(name);
    std::erase_if(transfer_->headers, [&](const auto& h) { return detail::Lower(h.first) == key; });
  }
  return *this;
}

WebRequest& WebRequest::AddField(const std::string& name, const std::string& value) {
  // Repeated names are kept and sent in the order they were added.
  if (transfer_) transfer_->fields.emplace_back(name, value);
  return *this;
}

WebRequest& WebRequest::AddBinaryData(const std::string& name, std::vector<std::uint8_t> bytes, std::string fileName,
                                      std::string contentType) {
  if (transfer_) {
    transfer_->parts.push_back({name, std::move(bytes), std::move(fileName), std::move(contentType)});
  }
  return *this;
}

WebRequestState WebRequest::state() const { return transfer_ ? transfer_->state : WebRequestState::Initial; }

const std::string& WebRequest::url() const {
  static const std::string none;
  return transfer_ ? transfer_->url : none;
}

// One binary part is enough to make the whole form multipart, plain fields included.
bool WebRequest::isMultipart() const { return transfer_ && !transfer_->parts.empty(); }

Tessolt::Promise<HttpResponsePtr> WebRequest::Send() {
  Transfer* t = transfer_.get();
  // A second Send starts nothing and returns the promise of the first.
  if (!t || t->state != WebRequestState::Initial) return deferred_.Promise();
  startTime = static_cast<float>(engine::Time::realtimeSinceStartup());
  t->sentAt = Now();
  // Set before the checks, because Update ignores a request in the Initial state and a refusal
  // would then never reach the promise.
  t->state = WebRequestState::Queued;

  if (std::string problem = detail::CheckAddress(t->url); !problem.empty()) {
    return Refuse(ResponseStatus::WEBREQUEST_ERROR, std::move(problem));
  }

  CURL* e = curl_easy_init();
  t->easy = e;
  curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  // Keeps curl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &detail::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
  // Progress callbacks are off by default in curl; 0 turns them on.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &detail::OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, t);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is handed to the caller as an ordinary answer. Its target has not been through
  // CheckAddress.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // Curl takes whole seconds here. Rounding up turns 0.4 into 1, where truncation would give 0,
  // which curl does not read as an immediate timeout. Update compares with the exact value.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(std::ceil(connectTimeoutSeconds)));
  curl_easy_setopt(e, CURLOPT_TIMEOUT, static_cast<long>(std::ceil(totalTimeoutSeconds)));
  t->maxAnswerBytes = maxAnswerBytes;
  // Refuses an answer whose announced length is too large before its body arrives; OnBody covers
  // lengths that were not announced.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxAnswerBytes));

  for (const auto& [name, value] : t->headers) {
    t->headerList = curl_slist_append(t->headerList, (name + ": " + value).c_str());
  }
  if (t->disableCache) {
    t->headerList = curl_slist_append(t->headerList, "Cache-Control: no-cache");
    t->headerList = curl_slist_append(t->headerList, "Pragma: no-cache");
  }
  // No "Expect: 100-continue" round trip before large bodies.
  t->headerList = curl_slist_append(t->headerList, "Expect:");
  // Curl does not copy the list, so it stays in the transfer until the easy handle is gone.
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);

  if (t->post) {
    // Only GET requests keep their connection.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    if (!t->parts.empty()) {
      std::size_t size = 0;
      for (const auto& p : t->parts) {
        size += p.bytes.size() + p.name.size() + p.fileName.size() + p.contentType.size() + kMultipartPartOverheadBytes;
      }
      for (const auto& [name, value] : t->fields) size += name.size() + value.size() + kMultipartPartOverheadBytes;
      // Checked before curl copies any part. The easy handle already exists, but it was never
      // added; the transfer's destructor frees it.
      if (size > kMaxRequestBytes) return Refuse(ResponseStatus::WRONG_PARAMETERS, RequestTooLargeMessage());
      t->mime = curl_mime_init(e);
      for (const auto& p : t->parts) {
        curl_mimepart* part = curl_mime_addpart(t->mime);
        curl_mime_name(part, p.name.c_str());
        // Curl copies the bytes. The explicit size lets them contain zeros.
        curl_mime_data(part, reinterpret_cast<const char*>(p.bytes.data()), p.bytes.size());
        curl_mime_filename(part, p.fileName.empty() ? p.name.c_str() : p.fileName.c_str());
        curl_mime_type(part, p.contentType.empty() ? "application/octet-stream" : p.contentType.c_str());
      }
      for (const auto& [name, value] : t->fields) {
        curl_mimepart* part = curl_mime_addpart(t->mime);
        curl_mime_name(part, name.c_str());
        curl_mime_data(part, value.data(), value.size());
      }
      curl_easy_setopt(e, CURLOPT_MIMEPOST, t->mime);
    } else {
      // The encoded size is known before anything is escaped: unreserved bytes stay, the rest
      // become three.
      const auto encodedSize = [](const std::string& text) {
        std::size_t n = 0;
        for (unsigned char c : text) {
          n += std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' ? 1 : 3;
        }
        return n;
      };
      std::size_t size = 0;
      // The 2 covers '=' and '&'. A field "a" with value "b c" counts 1 + 5 + 2 = 8, while
      // "a=b%20c" has 7 bytes: the first field has no '&', so the reserve is one byte too large.
      for (const auto& [name, value] : t->fields) size += encodedSize(name) + encodedSize(value) + 2;
      if (size > kMaxRequestBytes) return Refuse(ResponseStatus::WRONG_PARAMETERS, RequestTooLargeMessage());
      std::string body;
      body.reserve(size);
      // libcurl escapes at most a few megabytes per call; percent-encoding is per byte, so
      // slices of a long value escape to the same text.
      const auto append = [&](const std::string& text) {
        constexpr std::size_t kSlice = 1u << 20;
        // A value of 2.5 MiB takes three rounds. Empty text takes none, which matters because curl
        // reads length 0 as a request to measure the string itself.
        for (std::size_t at = 0; at < text.size(); at += kSlice) {
          const std::size_t n = std::min(kSlice, text.size() - at);
          char* escaped = curl_easy_escape(e, text.data() + at, static_cast<int>(n));
          if (!escaped) return false;
          body += escaped;
          curl_free(escaped);
        }
        return true;
      };
      for (const auto& [name, value] : t->fields) {
        if (!body.empty()) body += '&';
        // The '=' is added only after the name was escaped, and a failed name skips the value.
        const bool escaped = append(name) && (body += '=', append(value));
        if (!escaped) return Refuse(ResponseStatus::FAILED, "WebRequest: Cannot encode the form");
      }
      t->postBody = std::move(body);
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size()));
      // Curl keeps this pointer without copying, so the body had to move into the transfer first.
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->postBody.c_str());
    }
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }

  // Comes last, when the options are complete. The transport gets a plain pointer; transfer_
  // remains the owner.
  Transport::Instance().Add(t);
  return deferred_.Promise();
}

// Only records the reason. The promise is rejected by the next Update, so the caller has time to
// attach handlers.
Tessolt::Promise<HttpResponsePtr> WebRequest::Refuse(ResponseStatus status, std::string message) {
  transfer_->errorStatus = status;
  transfer_->error = std::move(message);
  return deferred_.Promise();
}

void WebRequest::Update() {
  // A component added without Create gets a warning; one whose transfer is already gone is just
  // destroyed.
  if (!created_ || !transfer_) {
    if (!created_) engine::Log::Warning("WebRequest: Missing request, use static methods to use WebRequest");
    engine::Destroy(this);
    return;
  }
  Transfer* t = transfer_.get();
  if (t->state == WebRequestState::Initial) return;  // not sent yet

  if (t->added) Transport::Instance().Poll();

  auto fraction = [](curl_off_t now, curl_off_t total) {
    // Curl reports a total of 0 while the size is unknown, which counts as no progress.
    return total > 0 ? static_cast<float>(static_cast<double>(now) / static_cast<double>(total)) : 0.0f;
  };
  uploadProgress = fraction(t->ulNow, t->ulTotal);
  downloadProgress = fraction(t->dlNow, t->dlTotal);
  // Upload and download weigh half each: a finished upload with half the answer received reports
  // 0.75.
  deferred_.Deferred<>::Notify(Tessolt::Value(0.5f * uploadProgress + 0.5f * downloadProgress));

  // Must come before any use of the easy handle, which is still null when the address was refused.
  if (!t->error.empty()) {
    t->state = WebRequestState::Error;
  } else if (t->done) {
    if (t->code == CURLE_OK) {
      t->state = WebRequestState::Finished;
      // Any HTTP status counts as finished, 404 included; judging it is left to whoever receives
      // the response.
      curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->response.statusCode);
    } else if (t->code == CURLE_OPERATION_TIMEDOUT) {
      curl_off_t connected = 0;
      curl_easy_getinfo(t->easy, CURLINFO_CONNECT_TIME_T, &connected);
      // A connect time of 0 means the connection was never made, which tells the two kinds of
      // timeout apart.
      t->state = connected > 0 ? WebRequestState::TimedOut : WebRequestState::ConnectionTimedOut;
    } else if (t->tooLarge || t->code == CURLE_FILESIZE_EXCEEDED) {
      t->state = WebRequestState::Error;
      t->error = AnswerTooLargeMessage(t->maxAnswerBytes);
    } else {
      t->state = WebRequestState::Error;
      // Curl's detailed text is preferred, but it can be empty, and then the general text for the
      // code is used.
      t->error = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(t->code);
    }
  } else {
    // A second check beside curl's own timeouts, on the replaceable clock. With limits of 5
    // seconds to connect and 20 in total, an unconnected request ends at 5 and a connected one at
    // 20. The total is tested first, so it wins when both have passed.
    const double elapsed = Now() - t->sentAt;
    curl_off_t connected = 0;
    curl_easy_getinfo(t->easy, CURLINFO_CONNECT_TIME_T, &connected);
    if (elapsed >= totalTimeoutSeconds) {
      t->state = WebRequestState::TimedOut;
    } else if (connected == 0 && elapsed >= connectTimeoutSeconds) {
      t->state = WebRequestState::ConnectionTimedOut;
    } else {
      t->state = WebRequestState::Processing;
      return;
    }
  }
  Finish();
}

void WebRequest::Finish() {
  // Taking the transfer out first means a later OnDestroy or destructor finds nothing to abort.
  std::unique_ptr<Transfer> t = std::move(transfer_);
  const WebRequestState state = t->state;
  // Done before the promise settles, so ActiveTransfers no longer counts this request by then.
  Transport::Instance().Remove(t.get());
  engine::Destroy(this);
  switch (state) {
    case WebRequestState::Finished:
      deferred_.Resolve(std::make_shared<const HttpResponse>(std::move(t->response)));
      break;
    case WebRequestState::Error:
      deferred_.Reject(RequestFailure(t->errorStatus, t->error));
      break;
    case WebRequestState::Aborted:
      deferred_.Reject(RequestFailure(ResponseStatus::WEBREQUEST_ERROR, "WebRequest: Aborted"));
      break;
    case WebRequestState::ConnectionTimedOut:
      deferred_.Reject(RequestFailure(ResponseStatus::WEBREQUEST_ERROR, "WebRequest: Connection timed out"));
      break;
    case WebRequestState::TimedOut:
      deferred_.Reject(RequestFailure(ResponseStatus::WEBREQUEST_ERROR, "WebRequest: Timed out"));
      break;
    default:
      break;
  }
}

void WebRequest::OnDestroy() {
  if (!transfer_) return;
  // At quit, a transfer already under way is handed to the transport, which can still finish it
  // while something polls. One that was never added is dropped by Abort.
  if (engine::Application::isQuitting() && transfer_->added) {
    Transport::Instance().Adopt(std::move(transfer_));
    return;
  }
  Abort();
}

void WebRequest::Abort() {
  // OnDestroy and the destructor both lead here, so a repeated call has to do nothing.
  if (!transfer_) return;
  transfer_->state = WebRequestState::Aborted;
  transfer_.reset();  // leaves the multi handle; the promise stays pending
}

}  // namespace ZarnNet
