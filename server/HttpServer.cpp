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
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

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

// The connections being served, by client address. A client past its share loses those of its
// connections that have waited for bytes, with none arriving, for the shed time (idle between
// requests or trickling one), longest first; the others (working, or their bytes arriving) are
// never closed for the share. A stop closes every waiting one at once.
class Connections {
 public:
  struct Entry {
    int fd = -1;
    std::string client;
    std::atomic<bool> waiting{true};  // blocked on the socket, not working
    // Since when no byte has arrived while it waits for bytes (steady clock ticks).
    std::atomic<Clock::rep> quietSince{Clock::now().time_since_epoch().count()};
  };

  Connections(std::size_t perClient, std::chrono::milliseconds shedAfter)
      : perClient_(std::max<std::size_t>(perClient, 1)), shedAfter_(shedAfter) {}

  // False when the server stops (the new one is then closed unserved).
  bool Add(Entry& entry) {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    auto& mine = byClient_[entry.client];
    mine.push_back(&entry);
    const auto now = Clock::now().time_since_epoch().count();
    const auto quiet = [&](const Entry* e) {
      return e->waiting.load() && now - e->quietSince.load() >= Clock::duration(shedAfter_).count();
    };
    while (mine.size() > perClient_) {
      auto oldest = mine.end();
      for (auto it = mine.begin(); it != mine.end(); ++it)
        if (quiet(*it) && (oldest == mine.end() || (*it)->quietSince.load() < (*oldest)->quietSince.load()))
          oldest = it;
      if (oldest == mine.end()) break;
      // Its worker sees the end of the connection at once and lets it go.
      ::shutdown((*oldest)->fd, SHUT_RDWR);
      mine.erase(oldest);
    }
    return true;
  }

  // A connection that has waited quietly for the shed time: true (and it is let go) when its
  // client holds more than its share.
  bool ShedIfOverShare(Entry& entry) {
    std::lock_guard lock(mutex_);
    auto it = byClient_.find(entry.client);
    if (it == byClient_.end() || it->second.size() <= perClient_) return false;
    auto& mine = it->second;
    mine.erase(std::remove(mine.begin(), mine.end(), &entry), mine.end());
    return true;
  }

  std::chrono::milliseconds shedAfter() const { return shedAfter_; }

  // Before the socket is closed, under the lock, so a shutdown never meets a reused descriptor.
  void Remove(Entry& entry) {
    std::lock_guard lock(mutex_);
    auto it = byClient_.find(entry.client);
    if (it == byClient_.end()) return;
    auto& mine = it->second;
    mine.erase(std::remove(mine.begin(), mine.end(), &entry), mine.end());
    if (mine.empty()) byClient_.erase(it);
  }

  void Stop() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (auto& [client, mine] : byClient_)
      for (Entry* e : mine)
        if (e->waiting) ::shutdown(e->fd, SHUT_RDWR);
  }

  bool stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
  }

 private:
  const std::size_t perClient_;
  const std::chrono::milliseconds shedAfter_;
  mutable std::mutex mutex_;
  bool stopping_ = false;
  std::unordered_map<std::string, std::vector<Entry*>> byClient_;
};

// Bytes of request bodies being read and worked on at once.
class ByteBudget {
 public:
  explicit ByteBudget(std::size_t total) : total_(total) {}
  bool Take(std::size_t n) {
    std::size_t used = used_.load();
    do {
      if (n > total_ || used > total_ - n) return false;
    } while (!used_.compare_exchange_weak(used, used + n));
    return true;
  }
  void Give(std::size_t n) { used_ -= n; }

 private:
  const std::size_t total_;
  std::atomic<std::size_t> used_{0};
};

// What the head of a request says about its body.
struct HeadInfo {
  bool chunked = false;
  bool badLength = false;
  bool tooLong = false;  // a Content-Length past the limit (or past any number)
  bool expects = false;  // an Expect header: the client may wait for an answer before its body
  std::size_t length = 0;
};

HeadInfo ReadHeadInfo(std::string_view head, std::size_t maxBytes) {
  HeadInfo info;
  std::optional<std::size_t> seen;
  const auto lower = [](std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  const auto trim = [](std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
  };
  std::size_t at = head.find("\r\n");  // past the request line
  while (at != std::string_view::npos && at + 2 < head.size()) {
    const std::size_t start = at + 2;
    const std::size_t end = head.find("\r\n", start);
    const std::string_view line = head.substr(start, (end == std::string_view::npos ? head.size() : end) - start);
    at = end;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string name = lower(trim(line.substr(0, colon)));
    const std::string_view value = trim(line.substr(colon + 1));
    if (name == "expect") {
      info.expects = true;
    } else if (name == "transfer-encoding") {
      info.chunked = info.chunked || lower(value).find("chunked") != std::string::npos;
    } else if (name == "content-length") {
      if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        info.badLength = true;
        continue;
      }
      // Counted without overflow: any length past the limit is refused alike.
      std::size_t n = 0;
      bool over = false;
      for (char c : value) {
        if (n > (maxBytes - static_cast<std::size_t>(c - '0')) / 10) {
          over = true;
          break;
        }
        n = n * 10 + static_cast<std::size_t>(c - '0');
      }
      if (over) {
        info.tooLong = true;
        continue;
      }
      if (seen && *seen != n) info.badLength = true;
      seen = n;
      info.length = n;
    }
  }
  return info;
}

// One connection's socket as the HTTP library reads it: the head of each request read first
// within its own deadline and size, then the body with the request deadline applied to every
// wait for bytes.
class DeadlineStream final : public httplib::Stream, public BlockingWaits {
 public:
  DeadlineStream(Connections::Entry& entry, Connections& connections, const HttpLimits& limits, CpuTurns* turns)
      : fd_(entry.fd), entry_(entry), connections_(connections), limits_(limits), turns_(turns) {}
  ~DeadlineStream() override { EndTurn(); }

  // The worker works on this connection's request only in its turn, and gives the turn up
  // whenever it waits for the socket or for another request's database lock.
  void BeginTurn() {
    if (turns_ && !inTurn_) {
      turnHeavy_ = heavy_;
      turns_->Enter(turnHeavy_);
      inTurn_ = true;
    }
  }
  void EndTurn() {
    if (turns_ && inTurn_) {
      turns_->Leave(turnHeavy_);
      inTurn_ = false;
    }
  }
  // The request being read has a large body: its work is heavy.
  void SetHeavy(bool heavy) { heavy_ = heavy; }
  void Blocking() override {
    if (!inTurn_) return;
    EndTurn();
    yieldedForLock_ = true;
  }
  void Runnable() override {
    if (!yieldedForLock_) return;
    yieldedForLock_ = false;
    BeginTurn();
  }

  // Waits for the first byte of the next request, giving up at once when the server stops.
  bool WaitForRequest(const std::function<bool()>& running) {
    if (pos_ < in_.size()) return true;
    const auto since = Clock::now();
    const auto until = since + limits_.keepAlive;
    while (running()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      if (left.count() <= 0) return false;
      const int n = Wait(POLLIN, std::min(left, std::chrono::milliseconds(100)), since);
      if (n != 0) return n > 0;
    }
    return false;
  }

  enum class Head { Complete, TooLarge, Failed };
  // Reads until the request's line and headers are all there, within the head time from now
  // (trickled bytes do not move it) and the head size. The library then parses them from here.
  Head ReadHead() {
    const auto deadline = Clock::now() + limits_.headerTime;
    std::size_t scanned = pos_;
    for (;;) {
      const std::size_t end = in_.find("\r\n\r\n", scanned);
      if (end != std::string::npos) {
        headBytes_ = end + 4 - pos_;
        return headBytes_ > limits_.maxHeadBytes ? Head::TooLarge : Head::Complete;
      }
      if (in_.size() - pos_ > limits_.maxHeadBytes) return Head::TooLarge;
      scanned = in_.size() >= 3 ? std::max(pos_, in_.size() - 3) : pos_;
      if (pos_ > 0) {
        in_.erase(0, pos_);
        scanned -= pos_;
        pos_ = 0;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return Head::Failed;
      // Bytes already there are taken without a wait (the next request has usually arrived
      // when it was waited for): only an empty socket is polled.
      const std::size_t had = in_.size();
      in_.resize(had + kChunk);
      ssize_t got = Receive(in_.data() + had, kChunk);
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (Wait(POLLIN, left) <= 0) {
          in_.resize(had);
          return Head::Failed;
        }
        got = Receive(in_.data() + had, kChunk);
      }
      in_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
      if (got <= 0 && !(got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) return Head::Failed;
    }
  }
  std::string_view head() const { return std::string_view(in_).substr(pos_, headBytes_); }

  void BeginRequest() {
    start_ = Clock::now();
    received_ = 0;
  }

  // Receives the request's body of `length` bytes before it is worked on, waiting for the
  // socket out of turn: a body arriving in pieces would otherwise give its turn up and queue
  // again at every piece. Stops at the request's deadline or the connection's end, where the
  // library's own read then fails as it would have.
  void ReceiveBody(std::size_t length) {
    const std::size_t end = pos_ + headBytes_ + length;
    if (in_.size() >= end) return;
    in_.reserve(end);
    while (in_.size() < end) {
      if (ReadBudget().count() <= 0) return;
      const std::size_t had = in_.size();
      in_.resize(end);
      ssize_t got = Receive(in_.data() + had, end - had);
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        const auto left = ReadBudget();
        if (left.count() <= 0 || Wait(POLLIN, left) <= 0) {
          in_.resize(had);
          return;
        }
        got = Receive(in_.data() + had, end - had);
      }
      in_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
      if (got <= 0) return;
      received_ += static_cast<std::size_t>(got);
    }
  }

  // After a request: a buffer grown for a large body is let go once it is all read.
  void EndRequest() {
    if (pos_ < in_.size()) return;
    in_.clear();
    pos_ = 0;
    if (in_.capacity() > kKeptBytes) std::string().swap(in_);
  }

  // A read timed out, failed or met the end of the connection.
  bool failed() const { return failed_; }

  bool is_readable() const override { return pos_ < in_.size() || Wait(POLLIN, ReadBudget()) > 0; }
  bool is_writable() const override { return Wait(POLLOUT, limits_.writeTime) > 0; }

  ssize_t read(char* ptr, size_t size) override {
    if (pos_ == in_.size()) {
      if (!out_.empty() && !Flush()) return -1;
      // Bytes that are already there are taken at once (within the deadline); only an empty
      // socket is waited for.
      if (ReadBudget().count() <= 0) {
        failed_ = true;
        return -1;
      }
      in_.resize(kChunk);
      pos_ = 0;
      ssize_t got = Receive(in_.data(), kChunk);
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (Wait(POLLIN, ReadBudget()) <= 0) {
          in_.clear();
          failed_ = true;
          return -1;
        }
        got = Receive(in_.data(), kChunk);
      }
      if (got <= 0) {
        in_.clear();
        failed_ = true;
        return got;
      }
      in_.resize(static_cast<std::size_t>(got));
      received_ += in_.size();
    }
    const std::size_t n = std::min(size, in_.size() - pos_);
    std::memcpy(ptr, in_.data() + pos_, n);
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
  // A wait for the socket, out of turn when it has to block, and marked as waiting meanwhile
  // (so the connection may be closed for another). A wait for bytes, none arriving since
  // `quietSince` (default: now) for the shed time, ends the connection (-1) when its client holds
  // more than its share.
  int Wait(short events, std::chrono::milliseconds wait, Clock::time_point quietSince = {}) const {
    const bool forBytes = (events & POLLIN) != 0;
    if (quietSince == Clock::time_point{}) quietSince = Clock::now();
    entry_.quietSince = quietSince.time_since_epoch().count();
    entry_.waiting = true;
    auto* self = const_cast<DeadlineStream*>(this);
    const bool hadTurn = inTurn_;
    if (hadTurn) self->EndTurn();
    const auto until = Clock::now() + wait;
    int ready = 0;
    for (;;) {
      const auto now = Clock::now();
      auto slice = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
      if (slice.count() <= 0) break;
      if (forBytes) {
        const auto toShed =
            std::chrono::duration_cast<std::chrono::milliseconds>(quietSince + connections_.shedAfter() - now);
        slice = std::min(slice, std::max(toShed, kShedCheck));
      }
      ready = PollFor(fd_, events, slice);
      if (ready != 0) break;
      if (forBytes && Clock::now() - quietSince >= connections_.shedAfter() && connections_.ShedIfOverShare(entry_)) {
        ready = -1;
        break;
      }
    }
    if (hadTurn) self->BeginTurn();
    entry_.waiting = false;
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

  ssize_t Receive(char* into, std::size_t size) {
    ssize_t got = 0;
    do {
      got = ::recv(fd_, into, size, MSG_DONTWAIT);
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
  Connections::Entry& entry_;
  Connections& connections_;
  const HttpLimits& limits_;
  CpuTurns* turns_;
  bool inTurn_ = false;
  bool heavy_ = false;
  bool turnHeavy_ = false;  // the kind of the turn held
  bool yieldedForLock_ = false;
  Clock::time_point start_ = Clock::now();
  std::size_t received_ = 0;
  bool failed_ = false;
  static constexpr std::size_t kOutBytes = 64 * 1024;
  static constexpr std::size_t kChunk = 16 * 1024;
  static constexpr std::chrono::milliseconds kShedCheck{50};  // how often a quiet wait past the shed time looks
  static constexpr std::size_t kKeptBytes = 64 * 1024;
  std::string out_;
  std::string in_;  // received, not yet read by the library: from pos_ on
  std::size_t pos_ = 0;
  std::size_t headBytes_ = 0;
};

// The client's address of a connection (numeric), for its share of the workers.
std::string PeerAddress(int fd) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return {};
  char host[NI_MAXHOST] = {};
  if (::getnameinfo(reinterpret_cast<sockaddr*>(&addr), len, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
    return {};
  return host;
}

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

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// URL-decodes text[from, to) into text from `from` on ("+" is a space, "%XX" a byte, a "%" not
// followed by two hex digits itself); returns where the decoded text ends.
std::size_t DecodeInPlace(std::string& text, std::size_t from, std::size_t to) {
  std::size_t out = from;
  for (std::size_t i = from; i < to; ++i, ++out) {
    char c = text[i];
    if (c == '+') {
      c = ' ';
    } else if (c == '%' && i + 2 < to && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      c = static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    }
    text[out] = c;
  }
  return out;
}

// The first field `name` of a URL-encoded form, decoded in the body's own bytes: a large field
// costs its size once, not again for a decoded copy.
std::optional<std::string> TakeFormField(std::string body, std::string_view name) {
  for (std::size_t start = 0; start <= body.size();) {
    std::size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::size_t eq = body.find('=', start);
    const std::size_t keyEnd = eq < end ? eq : end;
    std::string key = body.substr(start, keyEnd - start);
    key.resize(DecodeInPlace(key, 0, key.size()));
    if (key == name) {
      const std::size_t valueStart = eq < end ? eq + 1 : end;
      const std::size_t valueEnd = DecodeInPlace(body, valueStart, end);
      body.resize(valueEnd);
      body.erase(0, valueStart);
      return body;
    }
    start = end + 1;
  }
  return std::nullopt;
}

// Set by the handler when it answers a request whose body it stopped reading; the connection
// loop then drains and closes.
bool& BodyLeftUnread() {
  thread_local bool unread = false;
  return unread;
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

// A served file's bytes [offset, offset + length), or none when it cannot be read.
std::optional<std::string> ReadFileSlice(const std::string& path, std::uint64_t offset, std::uint64_t length) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (done != bytes.size()) return std::nullopt;
  return bytes;
}

// The one byte range of a "Range: bytes=..." header within a file of `size` bytes: first and
// last byte. None when the header asks for no satisfiable single range (several ranges, a
// malformed one, or one past the end).
std::optional<std::pair<std::uint64_t, std::uint64_t>> ByteRange(const std::string& header, std::uint64_t size) {
  constexpr std::string_view kUnit = "bytes=";
  if (header.compare(0, kUnit.size(), kUnit) != 0) return std::nullopt;
  const std::string spec = header.substr(kUnit.size());
  const std::size_t dash = spec.find('-');
  if (dash == std::string::npos || spec.find(',') != std::string::npos) return std::nullopt;
  auto number = [](std::string_view text, std::uint64_t& out) {
    if (text.empty() || text.size() > 18) return false;
    out = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      out = out * 10 + std::uint64_t(c - '0');
    }
    return true;
  };
  const std::string_view first(spec.data(), dash), last(spec.data() + dash + 1, spec.size() - dash - 1);
  std::uint64_t a = 0, b = 0;
  if (first.empty()) {  // the last b bytes
    if (!number(last, b) || b == 0 || size == 0) return std::nullopt;
    return std::make_pair(size - std::min(b, size), size - 1);
  }
  if (!number(first, a) || a >= size) return std::nullopt;
  if (last.empty()) return std::make_pair(a, size - 1);
  if (!number(last, b) || b < a) return std::nullopt;
  return std::make_pair(a, std::min(b, size - 1));
}

const char* ContentTypeOf(const std::string& path) {
  const std::string ext = std::filesystem::path(path).extension().string();
  if (ext == ".webm") return "video/webm";
  if (ext == ".srt") return "text/plain; charset=utf-8";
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

// Bodies up to this size make light work (every request but uploads of files and sections).
constexpr std::size_t kLightBodyBytes = 16 * 1024;

// The HTTP library's server with its connection loop replaced: the library parses and routes
// each request, this loop owns the socket, its waits and its deadlines.
class Listener : public httplib::Server {
 public:
  // refusal: the JSON body of an answer refused before it reached the library (status given).
  Listener(const HttpLimits& limits, CpuTurns* turns, std::function<std::string(int)> refusal)
      : limits_(limits),
        turns_(turns),
        refusal_(std::move(refusal)),
        connections_(static_cast<std::size_t>(limits.connectionsPerClient), limits.shedAfter),
        budget_(limits.bytesInFlight) {}

  // A deeper queue of connections not yet accepted than the library's own.
  void SetBacklog(int backlog) { ::listen(svr_sock_.load(), backlog); }
  void StopServing() {
    connections_.Stop();
    stop();
  }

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
    Connections::Entry entry;
    entry.fd = sock;
    entry.client = PeerAddress(sock);
    bool ok = false;
    if (connections_.Add(entry)) {
      ok = Serve(entry);
      connections_.Remove(entry);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
  }

  bool Serve(Connections::Entry& entry) {
    DeadlineStream stream(entry, connections_, limits_, turns_);
    BlockingWaits::SetForThisThread(&stream);
    bool ok = false;
    for (int left = limits_.keepAliveRequests; left > 0; --left) {
      if (!stream.WaitForRequest([this] { return is_running() && !connections_.stopping(); })) break;
      const DeadlineStream::Head head = stream.ReadHead();
      if (head == DeadlineStream::Head::TooLarge) {
        Refuse(stream, 431, "Request Header Fields Too Large");
        break;
      }
      if (head != DeadlineStream::Head::Complete) break;
      const HeadInfo info = ReadHeadInfo(stream.head(), limits_.maxRequestBytes);
      if (info.tooLong || (!info.chunked && info.length > limits_.maxRequestBytes)) {
        Refuse(stream, 413, "Payload Too Large");
        break;
      }
      if (info.badLength) {
        Refuse(stream, 400, "Bad Request");
        break;
      }
      // A chunked body's size is known only once read: it is held to the whole limit.
      const std::size_t reserved = info.chunked ? limits_.maxRequestBytes : info.length;
      if (!budget_.Take(reserved)) {
        Refuse(stream, 503, "Service Unavailable");
        break;
      }
      entry.waiting = false;
      stream.SetHeavy(info.chunked || info.length > kLightBodyBytes);
      stream.BeginRequest();
      // A client told to wait for "100 Continue" sends its body only once answered.
      if (!info.chunked && !info.expects) stream.ReceiveBody(info.length);
      stream.BeginTurn();
      bool closed = false;
      BodyLeftUnread() = false;
      ok = process_request(stream, left == 1, closed, nullptr);
      ok = stream.Flush() && ok;
      const bool unread = std::exchange(BodyLeftUnread(), false);
      stream.EndTurn();
      stream.EndRequest();
      budget_.Give(reserved);
      // A body refused part way (over the limit) may still be arriving: drop it for a moment
      // so the answer is not lost to a reset.
      if (unread) {
        if (ok) DrainAndEnd(stream);
        break;
      }
      // A request that ran out of time or bytes leaves the connection out of step: close it.
      if (!ok || closed || stream.failed()) break;
    }
    BlockingWaits::SetForThisThread(nullptr);
    return ok;
  }

  // Answers a request refused from its head and ends the connection: what the client still
  // sends is read and dropped for a moment, so the answer is not lost to a reset.
  void Refuse(DeadlineStream& stream, int status, const char* reason) {
    const std::string body = refusal_(status);
    const std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                               "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                               "\r\nConnection: close\r\n\r\n" + body;
    stream.write(answer.data(), answer.size());
    if (!stream.Flush()) return;
    DrainAndEnd(stream);
  }

  // Ends the sending half and reads what the client still sends, dropping it, for at most
  // 500 ms and 4 MiB.
  static void DrainAndEnd(DeadlineStream& stream) {
    const int fd = stream.socket();
    ::shutdown(fd, SHUT_WR);
    const auto until = Clock::now() + std::chrono::milliseconds(500);
    char sink[16 * 1024];
    std::size_t dropped = 0;
    while (dropped < (4u << 20)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      if (PollFor(fd, POLLIN, left) <= 0) break;
      const ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
      if (n <= 0) break;
      dropped += static_cast<std::size_t>(n);
    }
  }

  const HttpLimits& limits_;
  CpuTurns* turns_;
  std::function<std::string(int)> refusal_;
  Connections connections_;
  ByteBudget budget_;
};

struct CpuTurns::Waiter {
  std::condition_variable wake;
  bool admitted = false;
  bool heavy = false;
  Waiter* next = nullptr;
};

int CpuTurns::Limit() const {
  // The calling thread's usable cores, looked up again at most every 100 ms: asking the kernel
  // on every turn cost a system call per Enter and Leave.
  thread_local int cores = 0;
  thread_local Clock::time_point checked{};
  const auto now = Clock::now();
  if (cores == 0 || now - checked >= std::chrono::milliseconds(100)) {
    cpu_set_t usable;
    CPU_ZERO(&usable);
    cores = std::max(::sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : 0, 1);
    checked = now;
  }
  return perCore_ * cores;
}

void CpuTurns::Enter(bool heavy) {
  if (perCore_ <= 0) return;
  // Read outside the lock: the set of cores rarely changes.
  const int limit = Limit();
  std::unique_lock lock(mutex_);
  const bool free = running_ < limit && !light_.head && (!heavy || (!heavy_.head && heavyRunning_ < HeavyLimit(limit)));
  if (free) {
    ++running_;
    if (heavy) ++heavyRunning_;
    return;
  }
  Waiter me;
  me.heavy = heavy;
  Queue& queue = heavy ? heavy_ : light_;
  (queue.tail ? queue.tail->next : queue.head) = &me;
  queue.tail = &me;
  ++waiting_;
  me.wake.wait(lock, [&] { return me.admitted; });
}

void CpuTurns::Leave(bool heavy) {
  if (perCore_ <= 0) return;
  const int limit = Limit();
  std::lock_guard lock(mutex_);
  --running_;
  if (heavy) --heavyRunning_;
  AdmitWaiting(limit);
}

void CpuTurns::AdmitWaiting(int limit) {
  // The turn passes straight to the longest waiting, light work first, so none is overtaken
  // within its kind. Woken under the lock: a waiter's wake-up lives on its own stack, which it
  // leaves once admitted.
  while (running_ < limit) {
    const bool light = light_.head != nullptr;
    if (!light && !(heavy_.head && heavyRunning_ < HeavyLimit(limit))) break;
    Queue& queue = light ? light_ : heavy_;
    Waiter* first = queue.head;
    queue.head = first->next;
    if (!queue.head) queue.tail = nullptr;
    --waiting_;
    ++running_;
    if (first->heavy) ++heavyRunning_;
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

namespace {
HttpLimits Settled(HttpLimits limits) {
  if (limits.workers <= 0) limits.workers = std::max(64, 4 * static_cast<int>(std::thread::hardware_concurrency()));
  if (limits.connectionsPerClient <= 0) limits.connectionsPerClient = std::max(1, limits.workers * 3 / 4);
  if (limits.bytesInFlight == 0) limits.bytesInFlight = 2 * limits.maxRequestBytes;
  return limits;
}
}  // namespace

HttpServer::HttpServer(Backend& backend, HttpLimits limits)
    : backend_(backend),
      limits_(Settled(limits)),
      turns_(std::make_unique<CpuTurns>(limits_.runningPerCore)),
      http_(std::make_unique<Listener>(limits_, turns_.get(), [this](int status) {
        if (status == 413)
          return backend_.Refusal(ResponseStatus::WRONG_PARAMETERS, ZarnNet::RequestTooLargeMessage()).body;
        if (status == 431) return backend_.Refusal(ResponseStatus::WRONG_PARAMETERS, "Request headers too large").body;
        if (status == 503) return backend_.Refusal(ResponseStatus::FAILED, "Server busy: try again").body;
        return backend_.Refusal(ResponseStatus::WRONG_PARAMETERS, "Malformed request").body;
      })) {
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

  // A player's picture, with any size asked ("=s300"): the stored one is all there is.
  http_->Get(R"(/+avatars/([A-Za-z0-9]{1,64})(=s[0-9]{1,5})?)",
             [this](const httplib::Request& req, httplib::Response& res) {
               res.set_header("Connection", "close");
               const ConnectionPool::Lease db = backend_.connections().Acquire();
               Accounts accounts(*db);
               const auto png = accounts.Avatar(std::string(req.matches[1]));
               if (!png) {
                 res.status = 404;
                 res.set_content("Not found", "text/plain");
                 return;
               }
               res.set_content(*png, "image/png");
             });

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
      // Sized once from the head (checked against the limit before any byte was read): a growing
      // body would hold up to twice its size while it doubles.
      std::string body;
      const std::uint64_t announced = req.get_header_value<std::uint64_t>("Content-Length");
      if (announced <= maxBytes) body.reserve(announced);
      read = reader([&](const char* data, std::size_t n) {
        if (!fits(n)) return false;
        body.append(data, n);
        return true;
      });
      if (read) {
        if (auto field = TakeFormField(std::move(body), "json")) {
          envelope = std::move(*field);
          hasEnvelope = true;
        }
      }
    }
    if (!read || tooLarge || res.status == 413) {
      const bool large = tooLarge || res.status == 413;
      BodyLeftUnread() = true;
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
  http_->set_error_handler(
      httplib::Server::HandlerWithResponse([this](const httplib::Request& req, httplib::Response& res) {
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
    struct stat st {};
    if (!path || ::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      res.status = 404;
      res.set_content("Not found", "text/plain");
      return;
    }
    res.set_header("Accept-Ranges", "bytes");
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (req.has_header("Range")) {
      // A player streams a video by parts: one byte range a request.
      const auto range = ByteRange(req.get_header_value("Range"), size);
      if (!range) {
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        return;
      }
      // The library slices by its own parse of the header, which keeps an end past the file's:
      // it is given the range cut to the file.
      const_cast<httplib::Request&>(req).ranges = {
          {static_cast<ssize_t>(range->first), static_cast<ssize_t>(range->second)}};
    }
    // The library answers a single range from this (206 with its Content-Range), reading only
    // the part asked for.
    const std::string file = *path;
    res.set_content_provider(static_cast<std::size_t>(size), ContentTypeOf(file),
                             [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               // A piece at a time: the library asks again for the rest.
                               constexpr std::size_t kPiece = 64 * 1024;
                               const auto slice = ReadFileSlice(file, offset, std::min(length, kPiece));
                               if (!slice) return false;
                               sink.write(slice->data(), slice->size());
                               return true;
                             });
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

void HttpServer::ServeGeoip(const std::string& file) {
  const auto content = ReadRegularFile(file);
  if (!content) throw std::runtime_error("--geoip " + file + " cannot be read");
  const nlohmann::json map = nlohmann::json::parse(*content, nullptr, false);
  if (map.is_discarded() || !map.is_object()) throw std::runtime_error("--geoip " + file + " is not a JSON object");
  auto answers = std::make_shared<std::map<std::string, std::string>>();
  for (const auto& [ip, answer] : map.items()) (*answers)[ip] = answer.dump();
  geoip_ = answers;
  http_->Get("/ip", [](const httplib::Request& req, httplib::Response& res) {
    res.set_header("Connection", "close");
    res.set_content(req.remote_addr, "text/plain");
  });
  http_->Get(R"(/geoip/([^/]+)/?)", [answers](const httplib::Request& req, httplib::Response& res) {
    res.set_header("Connection", "close");
    auto it = answers->find(req.matches[1]);
    if (it == answers->end()) {
      res.status = 404;
      res.set_content("Not found", "text/plain");
      return;
    }
    res.set_content(it->second, "application/json");
  });
}

bool HttpServer::Run() { return http_->listen_after_bind(); }

void HttpServer::Stop() { http_->StopServing(); }

void HttpServer::WaitUntilReady() {
  while (!http_->is_running()) std::this_thread::yield();
}

}  // namespace glimra::server
