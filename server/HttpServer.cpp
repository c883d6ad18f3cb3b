#include "HttpServer.h"

#include <fcntl.h>
#include <httplib.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "Backend.h"

namespace glimra::server {

namespace {

using Clock = std::chrono::steady_clock;

int PollFor(int fd, short events, std::chrono::milliseconds wait) {
  if (wait.count() <= 0) return 0;
  pollfd p{fd, events, 0};
  for (;;) {
    const int n = ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(wait.count(), 1'000'000)));
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

// One connection's socket as the HTTP library reads it, with the request deadline applied to
// every wait for bytes.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(int fd, const HttpLimits& limits, CpuTurns* turns) : fd_(fd), limits_(limits), turns_(turns) {}
  ~DeadlineStream() { EndTurn(); }

  // The worker works on this connection's request only in its turn, and gives the turn up
  // whenever it waits for the socket.
  void BeginTurn() {
    if (turns_ && !inTurn_) {
      turns_->Enter();
      inTurn_ = true;
    }
  }
  void EndTurn() {
    if (turns_ && inTurn_) {
      turns_->Leave();
      inTurn_ = false;
    }
  }

  // Waits for the first byte of the next request, giving up at once when the server stops.
  bool WaitForRequest(const std::function<bool()>& running) {
    if (pos_ < len_) return true;
    const auto until = Clock::now() + limits_.keepAlive;
    while (running()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      if (left.count() <= 0) return false;
      const int n = PollFor(fd_, POLLIN, std::min(left, std::chrono::milliseconds(100)));
      if (n != 0) return n > 0;
    }
    return false;
  }

  void BeginRequest() {
    start_ = Clock::now();
    received_ = 0;
  }

  // A read timed out, failed or met the end of the connection.
  bool failed() const { return failed_; }

  bool is_readable() const override { return pos_ < len_ || Wait(POLLIN, ReadBudget()) > 0; }
  bool is_writable() const override { return Wait(POLLOUT, limits_.writeTime) > 0; }

  ssize_t read(char* ptr, size_t size) override {
    if (pos_ == len_) {
      if (!out_.empty() && !Flush()) return -1;
      // Bytes that are already there are taken at once (within the deadline); only an empty
      // socket is waited for.
      if (ReadBudget().count() <= 0) {
        failed_ = true;
        return -1;
      }
      ssize_t got = Receive();
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (Wait(POLLIN, ReadBudget()) <= 0) {
          failed_ = true;
          return -1;
        }
        got = Receive();
      }
      if (got <= 0) {
        failed_ = true;
        return got;
      }
      pos_ = 0;
      len_ = static_cast<std::size_t>(got);
      received_ += len_;
    }
    const std::size_t n = std::min(size, len_ - pos_);
    std::memcpy(ptr, buffer_ + pos_, n);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }

  // An answer's head and body are collected and leave in one send (one segment instead of two
  // on a small answer): Flush at the end of each request, and before any read, so nothing the
  // client waits for (such as "100 Continue") is held back.
  ssize_t write(const char* ptr, size_t size) override {
    if (out_.size() + size <= kOutBytes) {
      out_.append(ptr, size);
      return static_cast<ssize_t>(size);
    }
    if (!Flush()) return -1;
    return SendSome(ptr, size);
  }

  // Sends what was collected; false when the socket failed or stayed full past the write time.
  bool Flush() {
    std::size_t done = 0;
    while (done < out_.size()) {
      const ssize_t sent = SendSome(out_.data() + done, out_.size() - done);
      if (sent <= 0) {
        out_.clear();
        failed_ = true;
        return false;
      }
      done += static_cast<std::size_t>(sent);
    }
    out_.clear();
    return true;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(::getpeername, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(::getsockname, ip, port); }
  socket_t socket() const override { return fd_; }

 private:
  // A wait for the socket, out of turn when it has to block.
  int Wait(short events, std::chrono::milliseconds wait) const {
    if (!inTurn_) return PollFor(fd_, events, wait);
    auto* self = const_cast<DeadlineStream*>(this);
    self->EndTurn();
    const int ready = PollFor(fd_, events, wait);
    self->BeginTurn();
    return ready;
  }

  // Sends what fits at once; only a full socket is waited for (at most the write time).
  ssize_t SendSome(const char* ptr, size_t size) {
    ssize_t sent = Send(ptr, size);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!is_writable()) return -1;
      sent = Send(ptr, size);
    }
    return sent;
  }

  ssize_t Receive() {
    ssize_t got = 0;
    do {
      got = ::recv(fd_, buffer_, sizeof buffer_, MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    return got;
  }
  ssize_t Send(const char* ptr, size_t size) const {
    ssize_t sent = 0;
    do {
      sent = ::send(fd_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (sent < 0 && errno == EINTR);
    return sent;
  }

  // Time left for this request: its deadline, pushed back by one second per
  // bytesPerExtraSecond received, so a large body sent at a fair pace gets through.
  std::chrono::milliseconds ReadBudget() const {
    const auto extra = std::chrono::seconds(received_ / std::max<std::size_t>(limits_.bytesPerExtraSecond, 1));
    const auto deadline = start_ + limits_.requestTime + extra;
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  }

  template <typename Fn>
  void Address(Fn fn, std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    ip.clear();
    port = 0;
    if (fn(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return;
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, host, sizeof host, service, sizeof service,
                      NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
      ip = host;
      port = std::atoi(service);
    }
  }

  int fd_;
  const HttpLimits& limits_;
  CpuTurns* turns_;
  bool inTurn_ = false;
  Clock::time_point start_ = Clock::now();
  std::size_t received_ = 0;
  bool failed_ = false;
  static constexpr std::size_t kOutBytes = 64 * 1024;
  std::string out_;
  char buffer_[16 * 1024];
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
};

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c >> 5) == 0x6) {
      n = 1, cp = c & 0x1F;
    } else if ((c >> 4) == 0xE) {
      n = 2, cp = c & 0x0F;
    } else if ((c >> 3) == 0x1E) {
      n = 3, cp = c & 0x07;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 0x2) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < smallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// The real path of a served file, or none when the asked path is not a plain relative path to
// a regular file whose real location is inside the (real) root.
std::optional<std::string> ResolveServedFile(const std::string& root, const std::string& relative) {
  if (relative.empty() || relative.find('\0') != std::string::npos || !IsValidUtf8(relative)) return std::nullopt;
  std::size_t start = 0;
  while (start <= relative.size()) {
    const std::size_t end = std::min(relative.find('/', start), relative.size());
    const std::string_view segment(relative.data() + start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    start = end + 1;
  }
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(std::filesystem::path(root) / relative, ec);
  if (ec) return std::nullopt;
  const std::string text = real.string();
  if (text.size() <= root.size() || text.compare(0, root.size(), root) != 0 || text[root.size()] != '/') {
    return std::nullopt;
  }
  return text;
}

std::optional<std::string> ReadRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> content;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    content = std::move(bytes);
  }
  ::close(fd);
  return content;
}

const char* ContentTypeOf(const std::string& path) {
  const std::string ext = std::filesystem::path(path).extension().string();
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".gif") return "image/gif";
  if (ext == ".webp") return "image/webp";
  if (ext == ".json") return "application/json";
  if (ext == ".txt") return "text/plain; charset=utf-8";
  if (ext == ".html" || ext == ".htm") return "text/html; charset=utf-8";
  return "application/octet-stream";
}

}  // namespace

// The HTTP library's server with its connection loop replaced: the library parses and routes
// each request, this loop owns the socket, its waits and its deadlines.
class Listener : public httplib::Server {
 public:
  Listener(const HttpLimits& limits, CpuTurns* turns) : limits_(limits), turns_(turns) {}

  // A deeper queue of connections not yet accepted than the library's own.
  void SetBacklog(int backlog) { ::listen(svr_sock_.load(), backlog); }

 private:
  bool process_and_close_socket(socket_t sock) override {
    // A worker woken by its socket waits for the running one to block instead of preempting
    // it: it could not take the core's turn anyway, and each preemption costs two switches.
    thread_local bool batch = false;
    if (!batch) {
      batch = true;
      const sched_param none{};
      ::sched_setscheduler(0, SCHED_BATCH, &none);
    }
    const int yes = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    DeadlineStream stream(sock, limits_, turns_);
    bool ok = false;
    for (int left = limits_.keepAliveRequests; left > 0; --left) {
      if (!stream.WaitForRequest([this] { return is_running(); })) break;
      stream.BeginRequest();
      stream.BeginTurn();
      bool closed = false;
      ok = process_request(stream, left == 1, closed, nullptr);
      ok = stream.Flush() && ok;
      stream.EndTurn();
      // A request that ran out of time or bytes leaves the connection out of step: close it.
      if (!ok || closed || stream.failed()) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
  }

  const HttpLimits& limits_;
  CpuTurns* turns_;
};

struct CpuTurns::Waiter {
  std::condition_variable wake;
  bool admitted = false;
  Waiter* next = nullptr;
};

int CpuTurns::Limit() const {
  cpu_set_t usable;
  CPU_ZERO(&usable);
  const int cores = ::sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : 0;
  return perCore_ * std::max(cores, 1);
}

void CpuTurns::Enter() {
  if (perCore_ <= 0) return;
  // Read outside the lock: it is a system call, and the set of cores rarely changes.
  const int limit = Limit();
  std::unique_lock lock(mutex_);
  if (!head_ && running_ < limit) {
    ++running_;
    return;
  }
  Waiter me;
  (tail_ ? tail_->next : head_) = &me;
  tail_ = &me;
  ++waiting_;
  me.wake.wait(lock, [&] { return me.admitted; });
}

void CpuTurns::Leave() {
  if (perCore_ <= 0) return;
  const int limit = Limit();
  std::lock_guard lock(mutex_);
  --running_;
  // The turn passes straight to the longest waiting, so none is overtaken. Woken under the
  // lock: a waiter's wake-up lives on its own stack, which it leaves once admitted.
  while (head_ && running_ < limit) {
    Waiter* first = head_;
    head_ = first->next;
    if (!head_) tail_ = nullptr;
    --waiting_;
    ++running_;
    first->admitted = true;
    first->wake.notify_one();
  }
}

int CpuTurns::running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

int CpuTurns::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

HttpServer::HttpServer(Backend& backend, HttpLimits limits)
    : backend_(backend),
      limits_(limits),
      turns_(std::make_unique<CpuTurns>(limits_.runningPerCore)),
      http_(std::make_unique<Listener>(limits_, turns_.get())) {
  if (limits_.workers <= 0) limits_.workers = std::max(16, 4 * static_cast<int>(std::thread::hardware_concurrency()));
  const std::size_t workers = static_cast<std::size_t>(limits_.workers);
  http_->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
  // Our own options replace the library's, which would let a second server share the port.
  http_->set_socket_options([](socket_t sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http_->set_tcp_nodelay(true);
  http_->set_payload_max_length(limits_.maxRequestBytes);
  http_->set_keep_alive_max_count(static_cast<std::size_t>(std::max(1, limits_.keepAliveRequests)));

  const std::size_t maxBytes = limits_.maxRequestBytes;
  http_->Post(R"(/(.*))", [this, maxBytes](const httplib::Request& req, httplib::Response& res,
                                           const httplib::ContentReader& reader) {
    const std::string path = req.matches[1];
    // The library would cap URL-encoded forms far below the request limit and read a
    // multipart form without one once decompressed, so the body is read here under one limit.
    std::size_t total = 0;
    bool tooLarge = false;
    const auto fits = [&](std::size_t n) {
      total += n;
      tooLarge = tooLarge || total > maxBytes;
      return !tooLarge;
    };
    std::vector<UploadedFile> files;
    std::string envelope;
    bool hasEnvelope = false;
    bool read = false;
    if (req.is_multipart_form_data()) {
      std::vector<httplib::MultipartFormData> parts;
      read = reader(
          [&](const httplib::MultipartFormData& part) {
            parts.push_back(part);
            return fits(part.name.size() + part.filename.size());
          },
          [&](const char* data, std::size_t n) {
            if (parts.empty() || !fits(n)) return false;
            parts.back().content.append(data, n);
            return true;
          });
      for (auto& part : parts) {
        if (part.name == "json") {
          envelope = std::move(part.content);
          hasEnvelope = true;
        } else {
          files.push_back({part.name, std::move(part.content)});
        }
      }
    } else {
      std::string body;
      read = reader([&](const char* data, std::size_t n) {
        if (!fits(n)) return false;
        body.append(data, n);
        return true;
      });
      httplib::Params params;
      if (read) httplib::detail::parse_query_text(body, params);
      if (auto it = params.find("json"); it != params.end()) {
        envelope = std::move(it->second);
        hasEnvelope = true;
      }
    }
    if (!read || tooLarge || res.status == 413) {
      const bool large = tooLarge || res.status == 413;
      const HttpAnswer answer = backend_.Refusal(ResponseStatus::WRONG_PARAMETERS,
                                                 large ? ZarnNet::RequestTooLargeMessage() : "Malformed request body");
      res.status = large ? 413 : 400;
      res.set_header("Connection", "close");
      res.set_content(answer.body, answer.contentType.c_str());
      return;
    }
    const HttpAnswer answer = backend_.Handle(path, hasEnvelope ? &envelope : nullptr, files);
    res.status = answer.status;
    res.set_content(answer.body, answer.contentType.c_str());
  });
  // Whatever the library refuses on its own (a bad request line, oversized headers) still
  // gets an answer the client can read.
  http_->set_error_handler(httplib::Server::HandlerWithResponse([this](const httplib::Request& req,
                                                                         httplib::Response& res) {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    if (req.method == "GET" || req.method == "HEAD") {
      res.set_header("Connection", "close");
      res.set_content("Not found", "text/plain");
    } else {
      const HttpAnswer answer = backend_.Refusal(
          res.status == 413 ? ResponseStatus::WRONG_PARAMETERS : ResponseStatus::FAILED,
          res.status == 413 ? ZarnNet::RequestTooLargeMessage() : "HTTP error " + std::to_string(res.status));
      res.set_content(answer.body, answer.contentType.c_str());
    }
    return httplib::Server::HandlerResponse::Handled;
  }));
  http_->set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    const HttpAnswer answer = backend_.Refusal(ResponseStatus::FAILED, "Internal error");
    res.status = 500;
    res.set_content(answer.body, answer.contentType.c_str());
  });
}

HttpServer::~HttpServer() = default;

int HttpServer::workers() const { return limits_.workers; }

int HttpServer::Bind(const std::string& host, int port) {
  bindError_.clear();
  errno = 0;
  const int bound = port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
  if (bound < 0) {
    const int error = errno;
    const std::string where = host + ":" + std::to_string(port);
    if (error == EADDRINUSE) {
      bindError_ = where + " is already in use (is another glimra-server running?)";
    } else {
      bindError_ = "cannot listen on " + where + (error ? std::string(": ") + std::strerror(error) : std::string());
    }
    return -1;
  }
  http_->SetBacklog(limits_.listenBacklog);
  return bound;
}

bool HttpServer::ServeFiles(const std::string& folder) {
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::canonical(folder, ec);
  if (ec || !std::filesystem::is_directory(root, ec)) return false;
  filesRoot_ = root.string();
  // A file (or its absence) is a one-off download, so the connection closes after it rather
  // than holding a worker for the keep-alive time.
  http_->Get(R"(/files/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
    res.set_header("Connection", "close");
    const auto path = ResolveServedFile(filesRoot_, req.matches[1]);
    const auto content = path ? ReadRegularFile(*path) : std::nullopt;
    if (!content) {
      res.status = 404;
      res.set_content("Not found", "text/plain");
      return;
    }
    res.set_content(*content, ContentTypeOf(*path));
  });
  return true;
}

bool HttpServer::ServeFlags(const std::string& folder) {
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::canonical(folder, ec);
  if (ec || !std::filesystem::is_directory(root, ec)) return false;
  flagsRoot_ = root.string();
  http_->Get(R"(/+flags/png250px/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
    res.set_header("Connection", "close");
    const std::string name = req.matches[1];
    const bool plain = name.size() == 6 && name.compare(2, 4, ".png") == 0 && name[0] >= 'a' && name[0] <= 'z' &&
                       name[1] >= 'a' && name[1] <= 'z';
    const auto content = plain ? ReadRegularFile(flagsRoot_ + "/" + name) : std::nullopt;
    if (!content) {
      res.status = 404;
      res.set_content("Not found", "text/plain");
      return;
    }
    res.set_content(*content, "image/png");
  });
  return true;
}

bool HttpServer::Run() { return http_->listen_after_bind(); }

void HttpServer::Stop() { http_->stop(); }

void HttpServer::WaitUntilReady() {
  while (!http_->is_running()) std::this_thread::yield();
}

}  // namespace glimra::server
