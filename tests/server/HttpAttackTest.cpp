// glimra-server over loopback under hostile clients: a table of refused requests (each must be
// answered clearly and leave the server serving), slow and idle connections, shared ports, the
// file folder's boundaries, and the command line's refusals.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "Backend.h"
#include "HttpServer.h"
#include "ServerTestSupport.h"
#include "shared/ServerProcess.h"
#include "shared/TempDir.h"

extern char** environ;

namespace {

using glimra::server::Backend;
using glimra::server::HttpLimits;
using glimra::server::HttpServer;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Reads until the server closes the connection; false when it stays open past `wait`.
bool ReadUntilClosed(int fd, std::string& out, std::chrono::milliseconds wait) {
  const auto until = Clock::now() + wait;
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return true;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

struct RawAnswer {
  int status = 0;
  std::string body;
};

RawAnswer Exchange(int port, const std::string& request) {
  RawAnswer answer;
  const int fd = Connect(port);
  if (fd < 0) return answer;
  std::string text;
  // A server may answer and close before the whole request is sent: read its answer anyway.
  SendAll(fd, request);
  ReadUntilClosed(fd, text, std::chrono::seconds(20));
  ::close(fd);
  std::sscanf(text.c_str(), "HTTP/1.1 %d", &answer.status);
  const auto head = text.find("\r\n\r\n");
  if (head != std::string::npos) answer.body = text.substr(head + 4);
  return answer;
}

std::string UrlEncode(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out += {'%', hex[c >> 4], hex[c & 15]};
    }
  }
  return out;
}

std::string Post(const std::string& path, const std::string& contentType, const std::string& body,
                 const std::string& extraHeaders = "") {
  return "POST /" + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: " + contentType +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

std::string Form(const std::string& path, const std::string& envelope) {
  return Post(path, "application/x-www-form-urlencoded", "json=" + UrlEncode(envelope));
}

std::string Multipart(const std::string& path, const std::string& envelope) {
  const std::string boundary = "glimraTestBoundary7";
  const std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"json\"\r\n\r\n" + envelope +
                           "\r\n--" + boundary +
                           "\r\nContent-Disposition: form-data; name=\"blob\"; filename=\"blob\"\r\n"
                           "Content-Type: application/octet-stream\r\n\r\nbytes\r\n--" +
                           boundary + "--\r\n";
  return Post(path, "multipart/form-data; boundary=" + boundary, body);
}

std::string Get(const std::string& target) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

// An envelope whose data holds `depth` nested arrays (the multipart attack nested "data" so).
std::string Nested(std::size_t depth) {
  json e = servertest::Envelope({{"deep", "X"}});
  std::string text = e.dump();
  const auto at = text.find("\"X\"");
  return text.substr(0, at) + std::string(depth, '[') + std::string(depth, ']') + text.substr(at + 3);
}

// An envelope of exactly `bytes` URL-encoded bytes as a form body ("json=" included).
std::string FormBodyOfSize(std::size_t bytes) {
  const std::string head = "json=" + UrlEncode(servertest::Envelope({{"pad", ""}}).dump());
  return "json=" + UrlEncode(servertest::Envelope({{"pad", std::string(bytes - head.size(), 'p')}}).dump());
}

constexpr std::size_t kTestLimit = 4u << 20;

class HttpAttacks : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = std::make_unique<Backend>(
        Backend::Options{(dir_ / "db.sqlite").string(), (dir_ / "log.jsonl").string(), {}, key_, {}});
    glimra::server::RegisterCoreEndpoints(*backend_);
  }
  void TearDown() override {
    StopServer();
    backend_.reset();
  }
  void StartServer(HttpLimits limits = {}, const std::function<void(HttpServer&)>& setUp = {}) {
    http_ = std::make_unique<HttpServer>(*backend_, limits);
    if (setUp) setUp(*http_);
    port_ = http_->Bind("127.0.0.1", 0);
    ASSERT_GT(port_, 0) << http_->bindError();
    thread_ = std::thread([this] { http_->Run(); });
    http_->WaitUntilReady();
  }
  void StopServer() {
    if (!http_) return;
    http_->Stop();
    thread_.join();
    http_.reset();
  }
  json ServerTime() {
    const RawAnswer answer = Exchange(port_, Form("getservertime", servertest::Envelope(json::object()).dump()));
    return json::parse(answer.body, nullptr, false);
  }

  testkit::TempDir dir_{"http"};
  platform::SignInKey key_ = servertest::RandomKey();
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<HttpServer> http_;
  std::thread thread_;
  int port_ = 0;
};

struct Attack {
  const char* name;
  std::function<std::string()> request;
  int status;
  const char* result;  // the JSON answer's result; null for a file request
};

void PrintTo(const Attack& attack, std::ostream* os) { *os << attack.name; }

class RefusedRequests : public HttpAttacks, public ::testing::WithParamInterface<Attack> {};

TEST_P(RefusedRequests, AreAnsweredClearlyAndTheServerServesOn) {
  HttpLimits limits;
  limits.maxRequestBytes = kTestLimit;
  StartServer(limits, [&](HttpServer& http) {
    const auto served = dir_ / "files";
    std::filesystem::create_directories(served / "img");
    std::filesystem::create_directories(dir_ / "outside");
    std::ofstream(dir_ / "outside" / "secret.txt") << "keep out";
    std::filesystem::create_symlink(dir_ / "outside", served / "linked");
    std::filesystem::create_symlink(dir_ / "outside" / "secret.txt", served / "secret-link.txt");
    std::ofstream(served / "img" / "a.png") << "PNGDATA";
    ASSERT_TRUE(http.ServeFiles(served.string()));
  });
  const Attack& attack = GetParam();
  const RawAnswer answer = Exchange(port_, attack.request());
  EXPECT_EQ(answer.status, attack.status) << answer.body.substr(0, 200);
  EXPECT_EQ(answer.body.find("keep out"), std::string::npos);
  if (attack.result) {
    const json body = json::parse(answer.body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << "not a JSON answer: " << answer.body.substr(0, 200);
    EXPECT_EQ(body["result"], attack.result) << body;
    EXPECT_TRUE(body["errorMessage"].is_string()) << body;
  }
  EXPECT_EQ(ServerTime()["result"], "SUCCESS") << "the server stopped serving";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRequests,
    ::testing::Values(
        Attack{"DeepDataInMultipart", [] { return Multipart("getservertime", Nested(29'375)); }, 200,
               "WRONG_PARAMETERS"},
        Attack{"DeepDataUrlEncoded", [] { return Form("getservertime", Nested(100'000)); }, 200, "WRONG_PARAMETERS"},
        Attack{
            "OverTheLimit",
            [] { return Post("getservertime", "application/x-www-form-urlencoded", FormBodyOfSize(kTestLimit + 1)); },
            413, "WRONG_PARAMETERS"},
        Attack{"ChunkedOverTheLimit",
               [] {
                 std::string chunks;
                 const std::string chunk(1u << 20, 'a');
                 for (int i = 0; i < 5; ++i) chunks += "100000\r\n" + chunk + "\r\n";
                 return "POST /getservertime HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                        "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n" +
                        chunks + "0\r\n\r\n";
               },
               413, "WRONG_PARAMETERS"},
        Attack{"HeadersPastTheCap",
               [] {
                 std::string lines;
                 for (int i = 0; lines.size() < 70 * 1024; ++i) lines += "X-" + std::to_string(i) + ": b\r\n";
                 return Post("getservertime", "application/x-www-form-urlencoded", "json={}", lines);
               },
               431, "WRONG_PARAMETERS"},
        Attack{"ContentLengthPastAnyNumber",
               [] {
                 return std::string(
                     "POST /getservertime HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                     "application/x-www-form-urlencoded\r\nContent-Length: 100000000000000000000\r\n\r\n");
               },
               413, "WRONG_PARAMETERS"},
        Attack{"ContentLengthNotANumber",
               [] {
                 return std::string("POST /getservertime HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 12abc\r\n\r\n");
               },
               400, "WRONG_PARAMETERS"},
        Attack{"TooManyValues",
               [] {
                 json e = servertest::Envelope({{"many", "X"}});
                 std::string text = e.dump();
                 std::string values = "[0";
                 for (int i = 0; i < 120'000; ++i) values += ",0";
                 values += "]";
                 const auto at = text.find("\"X\"");
                 return Form("getservertime", text.substr(0, at) + values + text.substr(at + 3));
               },
               200, "WRONG_PARAMETERS"},
        Attack{"BrokenMultipart",
               [] { return Post("getservertime", "multipart/form-data; boundary=zz", "--zz\r\nno headers"); }, 400,
               "WRONG_PARAMETERS"},
        Attack{"ForeignGame",
               [] {
                 json e = servertest::Envelope(json::object());
                 e["game"] = "another-game";
                 return Form("getservertime", e.dump());
               },
               200, "WRONG_PARAMETERS"},
        Attack{"LoginWithoutToken",
               [] {
                 return Form("login/googleplay", servertest::Envelope({{"playerId", "gp-victim"}}).dump());
               },
               200, "INVALID_ACCESS_TOKEN"},
        Attack{"FileThroughLinkedFolder", [] { return Get("/files/linked/secret.txt"); }, 404, nullptr},
        Attack{"FileThroughLink", [] { return Get("/files/secret-link.txt"); }, 404, nullptr},
        Attack{"NulCutsTheName", [] { return Get("/files/img/a.png%00.txt"); }, 404, nullptr},
        Attack{"InvalidUtf8Path", [] { return Get("/files/img/%FF%FE.png"); }, 404, nullptr},
        Attack{"OverlongUtf8Dot", [] { return Get("/files/%C0%AE%C0%AE/outside/secret.txt"); }, 404, nullptr},
        Attack{"EncodedClimb", [] { return Get("/files/%2e%2e/outside/secret.txt"); }, 404, nullptr},
        Attack{"AFolder", [] { return Get("/files/img"); }, 404, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpAttacks, FormsUpToTheLimitAreServedInBothEncodings) {
  HttpLimits limits;
  limits.maxRequestBytes = kTestLimit;
  StartServer(limits);
  for (const std::size_t size : {std::size_t{8193}, std::size_t{1} << 20, kTestLimit}) {
    const RawAnswer answer =
        Exchange(port_, Post("getservertime", "application/x-www-form-urlencoded", FormBodyOfSize(size)));
    EXPECT_EQ(json::parse(answer.body, nullptr, false)["result"], "SUCCESS")
        << size << ": " << answer.body.substr(0, 200);
  }
  const RawAnswer multipart = Exchange(port_, Multipart("getservertime", Nested(10) + std::string(1 << 20, ' ')));
  EXPECT_EQ(json::parse(multipart.body, nullptr, false)["result"], "SUCCESS") << multipart.body.substr(0, 200);
}

// A client that sends its body only once told to go on is told so: the body is not waited for
// before the request is looked at.
TEST_F(HttpAttacks, ABodyAwaitingContinueIsAskedForAndServed) {
  StartServer();
  const std::string body = FormBodyOfSize(std::size_t{1} << 20);
  const std::string request =
      Post("getservertime", "application/x-www-form-urlencoded", body, "Expect: 100-continue\r\n");
  const int fd = Connect(port_);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(SendAll(fd, request.substr(0, request.size() - body.size())));
  std::string text;
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (text.find("\r\n\r\n") == std::string::npos && Clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(text.rfind("HTTP/1.1 100", 0), 0u) << text;
  ASSERT_TRUE(SendAll(fd, body));
  text.clear();
  EXPECT_TRUE(ReadUntilClosed(fd, text, std::chrono::seconds(20)));
  ::close(fd);
  EXPECT_NE(text.find("\"SUCCESS\""), std::string::npos) << text.substr(0, 300);
}

TEST_F(HttpAttacks, TricklingAndIdleClientsAreDroppedWhileOthersAreServed) {
  HttpLimits limits;
  limits.workers = 2;
  limits.requestTime = std::chrono::milliseconds(300);
  limits.headerTime = std::chrono::milliseconds(300);
  limits.keepAlive = std::chrono::milliseconds(300);
  StartServer(limits);
  // More slow connections than workers: one header line now and then, or nothing at all.
  std::vector<int> trickling, idle;
  for (int i = 0; i < 3; ++i) {
    trickling.push_back(Connect(port_));
    idle.push_back(Connect(port_));
    SendAll(trickling.back(), "POST /getservertime HTTP/1.1\r\n");
  }
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    while (!stop) {
      for (int fd : trickling) SendAll(fd, "X-Slow: 1\r\n");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  const auto start = Clock::now();
  for (int fd : trickling) {
    std::string ignored;
    EXPECT_TRUE(ReadUntilClosed(fd, ignored, std::chrono::seconds(10))) << "a trickling client kept its worker";
  }
  for (int fd : idle) {
    std::string ignored;
    EXPECT_TRUE(ReadUntilClosed(fd, ignored, std::chrono::seconds(10))) << "an idle client kept its worker";
  }
  EXPECT_EQ(ServerTime()["result"], "SUCCESS");
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  stop = true;
  trickle.join();
  for (int fd : trickling) ::close(fd);
  for (int fd : idle) ::close(fd);
}

// Ordinary load from one address: a thousand sockets, each with one keep-alive request, all
// open at once. Every one is answered: only connections that sit quiet for the shed time past the
// share are closed for others, never one whose request is there or on its way.
TEST_F(HttpAttacks, AThousandSocketsOfOneAddressAreAllAnswered) {
  // A loaded machine can take well over the default quarter second to open a thousand sockets,
  // and the first ones would rightly be shed as quiet meanwhile; the shed time covers the opening.
  HttpLimits limits;
  limits.shedAfter = std::chrono::seconds(5);
  StartServer(limits);
  const std::string body = "json=" + UrlEncode(servertest::Envelope(json::object()).dump());
  const std::string request =
      "POST /getservertime HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
      "Content-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body;
  constexpr int kSockets = 1000;
  // All connected before any sends: the server takes up connections whose request is still to come.
  std::vector<int> fds;
  for (int i = 0; i < kSockets; ++i) {
    fds.push_back(Connect(port_));
    ASSERT_GE(fds.back(), 0) << i;
  }
  for (int i = 0; i < kSockets; ++i) ASSERT_TRUE(SendAll(fds[i], request)) << i;
  std::vector<std::string> got(kSockets);
  std::vector<bool> over(kSockets, false);
  int answered = 0, ended = 0;
  const auto until = Clock::now() + std::chrono::seconds(60);
  while (answered + ended < kSockets && Clock::now() < until) {
    std::vector<pollfd> waits;
    std::vector<int> which;
    for (int i = 0; i < kSockets; ++i)
      if (!over[i]) {
        waits.push_back({fds[i], POLLIN, 0});
        which.push_back(i);
      }
    if (::poll(waits.data(), waits.size(), 200) <= 0) continue;
    for (std::size_t k = 0; k < waits.size(); ++k) {
      if (waits[k].revents == 0) continue;
      const int i = which[k];
      char buffer[4096];
      const ssize_t n = ::recv(fds[i], buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) got[i].append(buffer, static_cast<std::size_t>(n));
      if (got[i].find("\"SUCCESS\"") != std::string::npos) {
        over[i] = true;
        ++answered;
      } else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        over[i] = true;
        ++ended;
      }
    }
  }
  for (int fd : fds) ::close(fd);
  EXPECT_EQ(answered, kSockets) << ended << " closed unanswered";
}

// On one core with one request worked on at a time, a client stopping halfway through its body
// must not keep that turn: its worker gives it up while it waits for the bytes.
TEST_F(HttpAttacks, AClientStoppingHalfwayDoesNotHoldTheCoresTurn) {
  cpu_set_t before, one;
  CPU_ZERO(&before);
  ::sched_getaffinity(0, sizeof before, &before);
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &one);
      break;
    }
  ::sched_setaffinity(0, sizeof one, &one);  // the server's workers start on this core too
  HttpLimits limits;
  limits.runningPerCore = 1;
  limits.requestTime = std::chrono::seconds(60);
  StartServer(limits);
  ::sched_setaffinity(0, sizeof before, &before);
  const int stalled = Connect(port_);
  const std::string request = Form("getservertime", servertest::Envelope(json::object()).dump());
  ASSERT_TRUE(SendAll(stalled, request.substr(0, request.size() - 10)));
  const auto start = Clock::now();
  EXPECT_EQ(ServerTime()["result"], "SUCCESS");
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  // The stalled request still completes once its last bytes come.
  ASSERT_TRUE(SendAll(stalled, request.substr(request.size() - 10)));
  std::string text;
  EXPECT_TRUE(ReadUntilClosed(stalled, text, std::chrono::seconds(20)));
  EXPECT_NE(text.find("\"SUCCESS\""), std::string::npos) << text;
  ::close(stalled);
}

// On one core with one request worked on at a time, a request waiting for another connection's
// write lock must not keep the turn: the clock is still answered, and the waiting request
// succeeds once the lock comes free (instead of "database is locked").
TEST_F(HttpAttacks, ARequestWaitingForTheWriteLockDoesNotHoldTheCoresTurn) {
  cpu_set_t before, one;
  CPU_ZERO(&before);
  ::sched_getaffinity(0, sizeof before, &before);
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &one);
      break;
    }
  ::sched_setaffinity(0, sizeof one, &one);
  HttpLimits limits;
  limits.runningPerCore = 1;
  StartServer(limits);
  ::sched_setaffinity(0, sizeof before, &before);

  glimra::server::Database holder((dir_ / "db.sqlite").string());
  holder.Exec("BEGIN IMMEDIATE");
  // A sign-in writes: it waits for the lock.
  RawAnswer login;
  const std::string token = servertest::TokenFor(key_, "googleplay", "gp-1", backend_->Now());
  std::thread writer([&] {
    login = Exchange(
        port_, Form("login/googleplay", servertest::Envelope({{"playerId", "gp-1"}, {"signInToken", token}}).dump()));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto start = Clock::now();
  EXPECT_EQ(ServerTime()["result"], "SUCCESS");
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500)) << "the clock waited for the lock";
  holder.Exec("COMMIT");
  writer.join();
  EXPECT_EQ(login.status, 200) << login.body;
  EXPECT_EQ(json::parse(login.body, nullptr, false)["result"], "SUCCESS") << login.body;
}

TEST_F(HttpAttacks, APortInUseIsRefused) {
  StartServer();
  HttpServer second(*backend_);
  EXPECT_EQ(second.Bind("127.0.0.1", port_), -1);
  EXPECT_NE(second.bindError().find("in use"), std::string::npos) << second.bindError();
  EXPECT_EQ(ServerTime()["result"], "SUCCESS");
}

TEST_F(HttpAttacks, ServedFilesInsideTheFolderStillArrive) {
  StartServer({}, [&](HttpServer& http) {
    std::filesystem::create_directories(dir_ / "files" / "img");
    std::ofstream(dir_ / "files" / "img" / "a b.png", std::ios::binary) << "PNGDATA";
    std::filesystem::create_symlink(dir_ / "files" / "img", dir_ / "files" / "alias");
    ASSERT_TRUE(http.ServeFiles((dir_ / "files").string()));
  });
  for (const char* target : {"/files/img/a%20b.png", "/files/alias/a%20b.png"}) {
    const RawAnswer answer = Exchange(port_, Get(target));
    EXPECT_EQ(answer.status, 200) << target;
    EXPECT_EQ(answer.body, "PNGDATA") << target;
  }
}

// glimra-server's own refusals at start: exit code and its error output.
std::pair<int, std::string> RunServer(const std::vector<std::string>& args, const std::filesystem::path& errFile) {
  std::vector<std::string> all = {std::string(GLIMRA_BINARY_DIR "/glimra-server")};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {-1, ""};
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::ifstream in(errFile);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
}

TEST_F(HttpAttacks, TheCommandLineRefusesWhatItCannotServe) {
  if (!std::filesystem::exists(std::string(GLIMRA_BINARY_DIR "/glimra-server"))) GTEST_SKIP() << "no glimra-server";
  StartServer();
  const auto err = dir_ / "err.txt";
  const std::string db = (dir_ / "cli.sqlite").string();
  const auto inUse = RunServer({"--port", std::to_string(port_), "--db", db}, err);
  EXPECT_EQ(inUse.first, 2) << "a refused start";
  EXPECT_NE(inUse.second.find(std::to_string(port_) + " is already in use"), std::string::npos) << inUse.second;

  std::filesystem::remove(db);
  const auto noFolder = RunServer({"--port", "0", "--db", db, "--files", (dir_ / "missing").string()}, err);
  EXPECT_EQ(noFolder.first, 2);
  EXPECT_NE(noFolder.second.find("is not a folder"), std::string::npos) << noFolder.second;
  EXPECT_FALSE(std::filesystem::exists(db)) << "the database was created before the refusal";

  const auto keyFile = dir_ / "shared.key";
  std::ofstream(keyFile) << std::string(40, 'k');
  ::chmod(keyFile.c_str(), 0644);
  const auto sharedKey = RunServer({"--port", "0", "--db", db, "--signin-key-file", keyFile.string()}, err);
  EXPECT_EQ(sharedKey.first, 2);
  EXPECT_NE(sharedKey.second.find("other users"), std::string::npos) << sharedKey.second;
  EXPECT_EQ(sharedKey.second.find(std::string(40, 'k')), std::string::npos);

  const auto negativeShare = RunServer({"--port", "0", "--db", db, "--connections-per-client", "-1"}, err);
  EXPECT_EQ(negativeShare.first, 2);
  EXPECT_NE(negativeShare.second.find("--connections-per-client"), std::string::npos) << negativeShare.second;
}

}  // namespace

// A stop that arrives right after start-up, before the accept loop may have begun, still ends
// the server (a lost stop left the server running and its parent waiting for good).
// The database the server makes, and its WAL and shared memory, are its owner's alone.
TEST(ServerFiles, ANewDatabaseIsOwnerOnly) {
  if (!std::filesystem::exists(testkit::ServerBinary())) GTEST_SKIP() << "glimra-server is not built";
  testkit::TempDir dir("db");
  const std::string db = (dir / "new.sqlite").string();
  testkit::ServerProcess server({}, db);
  ASSERT_GT(server.port(), 0);
  for (const std::string& name : {db, db + "-wal", db + "-shm"}) {
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }
}

TEST(ServerSignals, ATermRightAfterStartUpEndsTheServer) {
  if (!std::filesystem::exists(testkit::ServerBinary())) GTEST_SKIP() << "glimra-server is not built";
  for (int i = 0; i < 40; ++i) {
    testkit::ServerProcess server;
    ASSERT_GT(server.port(), 0);
  }
}

namespace {

// A figure of /proc/PID/status in KiB ("VmHWM": the peak resident size).
long StatusKiB(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  return -1;
}

int StatusOf(const std::string& answer) {
  int status = 0;
  std::sscanf(answer.c_str(), "HTTP/1.1 %d", &status);
  return status;
}

std::string ClockRequest() { return Form("getservertime", servertest::Envelope(json::object()).dump()); }

// The server binary under the floods a user can aim at it (all on loopback, bounded).
TEST(ServerUnderFlood, EndlessHeaderLinesGet431AndTheServerStaysSmall) {
  if (!std::filesystem::exists(testkit::ServerBinary())) GTEST_SKIP() << "glimra-server is not built";
  testkit::ServerProcess server;
  ASSERT_GT(server.port(), 0);
  const int fd = Connect(server.port());
  ASSERT_GE(fd, 0);
  std::string lines;
  while (lines.size() < 32 * 1024) lines += "X-n: b\r\n";
  std::atomic<bool> done{false};
  std::size_t sent = 0;
  std::thread flood([&] {
    if (!SendAll(fd, "POST /getservertime HTTP/1.1\r\nHost: 127.0.0.1\r\n")) return;
    while (!done && sent < (std::size_t{150} << 20) && SendAll(fd, lines)) sent += lines.size();
  });
  std::string answer;
  EXPECT_TRUE(ReadUntilClosed(fd, answer, std::chrono::seconds(30))) << "the connection stayed open";
  done = true;
  flood.join();
  ::close(fd);
  EXPECT_EQ(StatusOf(answer), 431) << answer.substr(0, 200);
  EXPECT_LT(sent, std::size_t{16} << 20) << "the server read on long past the cap";
  const long peak = StatusKiB(server.pid(), "VmHWM");
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 100 * 1024) << "peak resident size in KiB";
  EXPECT_EQ(Exchange(server.port(), ClockRequest()).status, 200);
}

TEST(ServerUnderFlood, AContentLengthPastTheLimitIs413AtOnce) {
  if (!std::filesystem::exists(testkit::ServerBinary())) GTEST_SKIP() << "glimra-server is not built";
  testkit::ServerProcess server;
  ASSERT_GT(server.port(), 0);
  for (const char* length : {"100000000000000000000", "67108865"}) {
    const int fd = Connect(server.port());
    ASSERT_GE(fd, 0);
    const auto start = Clock::now();
    ASSERT_TRUE(SendAll(fd, std::string("POST /getservertime HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                        "application/x-www-form-urlencoded\r\nContent-Length: ") +
                                length + "\r\n\r\n"));
    std::string answer;
    EXPECT_TRUE(ReadUntilClosed(fd, answer, std::chrono::seconds(20)));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1)) << length;
    ::close(fd);
    EXPECT_EQ(StatusOf(answer), 413) << length << ": " << answer.substr(0, 200);
    EXPECT_NE(answer.find("Request too large"), std::string::npos) << answer.substr(0, 300);
  }
}

// Hundreds of sockets that trickle a header byte a second or send nothing hold no more than
// their share of the workers: a fresh request is answered at once, and a stop ends the server
// at once however many of them are open.
TEST(ServerUnderFlood, SlowAndIdleSocketsDoNotDelayOthersOrTheStop) {
  if (!std::filesystem::exists(testkit::ServerBinary())) GTEST_SKIP() << "glimra-server is not built";
  auto server = std::make_unique<testkit::ServerProcess>();
  ASSERT_GT(server->port(), 0);
  std::vector<int> slow, idle;
  for (int i = 0; i < 200; ++i) {
    slow.push_back(Connect(server->port()));
    idle.push_back(Connect(server->port()));
    SendAll(slow.back(), "POST /getservertime HTTP/1.1\r\n");
  }
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    while (!stop) {
      for (int fd : slow) ::send(fd, "X", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      for (int i = 0; i < 10 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const auto start = Clock::now();
  const RawAnswer fresh = Exchange(server->port(), ClockRequest());
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << "a fresh request waited behind the slow sockets";
  EXPECT_EQ(json::parse(fresh.body, nullptr, false)["result"], "SUCCESS") << fresh.body;

  // Fresh idle ones again, then the stop.
  for (int& fd : idle) {
    ::close(fd);
    fd = Connect(server->port());
  }
  const auto stopAt = Clock::now();
  server.reset();
  EXPECT_LT(Clock::now() - stopAt, std::chrono::seconds(2)) << "the stop waited for idle connections";
  stop = true;
  trickle.join();
  for (int fd : slow) ::close(fd);
  for (int fd : idle) ::close(fd);
}

}  // namespace
