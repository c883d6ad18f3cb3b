// glimra-server under load: the server binary pinned to one core, a board of 100,000 scores,
// 16 keep-alive clients asking signed in for leaderboard pages around random times for 10 s.
// Also the second phase of a score upload (replay checked and stored on three boards), and 16
// uploaders beside 16 clock clients on the whole machine.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Accounts.h"
#include "Database.h"
#include "ScoreEndpoints.h"
#include "platform/signin/LocalSignInProvider.h"
#include "shared/ServerRequests.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kScores = 100000;
constexpr int kClients = 16;
constexpr const char* kBoard = "career-bench";

using testkit::Envelope;

void Seed(const std::string& dbPath, int scores) {
  glimra::server::Database db(dbPath);
  glimra::server::Accounts::CreateSchema(db);
  glimra::server::ScoreStore schema(db);
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int64_t> time(20'000'000, 300'000'000);  // microseconds
  db.Transaction([&] {
    for (int i = 0; i < scores; ++i) {
      db.Prepare(
            "INSERT INTO scores (board_id, user_id, time_us, submitted, level_id, nation, national_board, team_id,"
            " is_team, save_bot, ranked, overall, blob_key) VALUES (?1, ?2, ?3, ?4, 'bench', 'se', '', '', 0, 0, 0, 0, "
            "'')")
          .Bind(1, std::string_view(kBoard))
          .Bind(2, "bot-user-" + std::to_string(i))
          .Bind(3, time(random))
          .Bind(4, std::int64_t{i})
          .Run();
    }
  });
}

// The server binary on a free port, with every thread on one core unless told otherwise.
struct Server {
  explicit Server(bool pinned = true, int scores = kScores) {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("glimra-load-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    keyText = "load-key-" + std::to_string(rd()) + "-0123456789abcdef0123456789";
    const auto keyFile = dir / "signin.key";
    std::ofstream(keyFile) << keyText;
    ::chmod(keyFile.c_str(), 0600);
    const std::string db = (dir / "db.sqlite").string();
    Seed(db, scores);

    int out[2];
    if (::pipe(out) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      // Another build of the server (an older one, to compare in turns) when GLIMRA_LOAD_SERVER names it.
      const char* other = std::getenv("GLIMRA_LOAD_SERVER");
      const std::string bin = other && *other ? other : GLIMRA_SERVER_BINARY;
      const std::string key = keyFile.string();
      ::execl(bin.c_str(), bin.c_str(), "--port", "0", "--db", db.c_str(), "--signin-key-file", key.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    if (std::sscanf(line.c_str(), "listening on %d", &port) != 1) port = 0;
    if (pinned) Pin();
  }
  ~Server() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
    std::filesystem::remove_all(dir);
  }
  // Every thread of the server onto the last core (threads made later inherit the main thread's).
  void Pin() const {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(static_cast<int>(std::thread::hardware_concurrency()) - 1, &one);
    for (int round = 0; round < 2; ++round) {
      for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task"))
        ::sched_setaffinity(std::stoi(task.path().filename().string()), sizeof one, &one);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
  json SignIn(const std::string& player) const {
    const std::string token =
        platform::LocalSignInProvider(platform::SignInKey::FromText(keyText)).SignIn("googleplay", player);
    httplib::Client client("127.0.0.1", port);
    auto answer = client.Post(
        "/login/googleplay",
        httplib::Params{
            {"json",
             Envelope({{"playerId", player}, {"name", player}, {"timeZone", "UTC"}, {"signInToken", token}}).dump()}});
    return answer ? json::parse(answer->body) : json();
  }

  std::filesystem::path dir;
  std::string keyText;
  pid_t pid = -1;
  int port = 0;
};

// The CPU seconds the process has used (user and system), from /proc: on a shared machine the
// server's core is not its own, so the CPU time a request takes tells more than the wall clock.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stod(field);  // utime, stime
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double Percentile(std::vector<double>& ms, double p) {
  if (ms.empty()) return 0;
  std::sort(ms.begin(), ms.end());
  return ms[static_cast<std::size_t>(p * static_cast<double>(ms.size() - 1))];
}

void BM_LeaderboardLoad(benchmark::State& state) {
  Server server;
  if (server.port == 0) return state.SkipWithError("glimra-server did not start");
  std::vector<json> logins;
  for (int i = 0; i < kClients; ++i) logins.push_back(server.SignIn("load-" + std::to_string(i)));
  for (const auto& login : logins)
    if (!login.contains("userId")) return state.SkipWithError("sign-in failed");
  const auto seconds = std::chrono::seconds(state.range(0));
  for (auto _ : state) {
    std::vector<std::vector<double>> latencies(kClients);
    std::atomic<int> failures{0};
    std::vector<std::thread> clients;
    const double cpuBefore = CpuSeconds(server.pid);
    const auto start = Clock::now();
    for (int i = 0; i < kClients; ++i) {
      clients.emplace_back([&, i] {
        httplib::Client client("127.0.0.1", server.port);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        std::mt19937 random(static_cast<unsigned>(i));
        std::uniform_real_distribution<double> time(20, 300);
        while (Clock::now() - start < seconds) {
          const std::string text =
              Envelope({{"boardId", kBoard}, {"aroundSpecificTime", true}, {"specificTime", time(random)}},
                       logins[i]["userId"], logins[i]["password"])
                  .dump();
          const auto sent = Clock::now();
          auto answer = client.Post("/glimra/getleaderboard", httplib::Params{{"json", text}});
          latencies[i].push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
          if (!answer || answer->body.find("\"SUCCESS\"") == std::string::npos) ++failures;
        }
      });
    }
    for (auto& c : clients) c.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds(server.pid) - cpuBefore;
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    state.counters["requests_per_s"] = static_cast<double>(all.size()) / elapsed;
    state.counters["p50_ms"] = Percentile(all, 0.50);
    state.counters["p99_ms"] = Percentile(all, 0.99);
    state.counters["failures"] = failures.load();
    // What one core could answer if it were the server's alone.
    state.counters["cpu_us_per_request"] = all.empty() ? 0 : 1e6 * cpu / static_cast<double>(all.size());
  }
}

void BM_SetHighscoreSecondPhase(benchmark::State& state) {
  Server server;
  if (server.port == 0) return state.SkipWithError("glimra-server did not start");
  const json login = server.SignIn("uploader");
  httplib::Client client("127.0.0.1", server.port);
  client.set_keep_alive(true);
  const std::string blob = testkit::RunReplay(60);  // a one-minute run as the game records it, about 210 kB
  std::vector<double> ms;
  for (auto _ : state) {
    // Both overwrite flags: every board keeps every run, so each request writes three rows.
    json data = {{"uploaded", true}, {"boardIds", {"career-bench", "career-bench|nat-se", "career-bench|nat-se|reg-1"}},
                 {"time", 60.0},     {"levelId", "bench"},
                 {"country", "se"},  {"overwriteFasterScore", true}};
    const std::string text = Envelope(data, login["userId"], login["password"]).dump();
    httplib::MultipartFormDataItems form = {{"json", text, "", ""}, {"blob", blob, "blob", "application/octet-stream"}};
    const auto sent = Clock::now();
    auto answer = client.Post("/glimra/sethighscore", form);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    if (!answer || answer->body.find("\"SUCCESS\"") == std::string::npos) return state.SkipWithError("upload failed");
  }
  state.counters["p50_ms"] = Percentile(ms, 0.50);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
}

// Runs `clients` keep-alive loops of `request` side by side until `until`; each loop's latencies
// in ms, and how many answers were not 200 with "SUCCESS" (of them, how many were 500).
struct LoopResult {
  std::vector<double> ms;
  int failures = 0;
  int internalErrors = 0;
};
std::vector<std::thread> StartLoops(int port, int clients, Clock::time_point until, std::vector<LoopResult>& results,
                                    const std::function<httplib::Result(httplib::Client&, int)>& request) {
  results.assign(static_cast<std::size_t>(clients), {});
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&results, request, port, until, i] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      LoopResult& mine = results[static_cast<std::size_t>(i)];
      while (Clock::now() < until) {
        const auto sent = Clock::now();
        auto answer = request(client, i);
        mine.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        if (!answer || answer->status != 200 || answer->body.find("\"SUCCESS\"") == std::string::npos) ++mine.failures;
        if (answer && answer->status == 500) ++mine.internalErrors;
      }
    });
  }
  return threads;
}

LoopResult Merged(const std::vector<LoopResult>& results) {
  LoopResult all;
  for (const auto& r : results) {
    all.ms.insert(all.ms.end(), r.ms.begin(), r.ms.end());
    all.failures += r.failures;
    all.internalErrors += r.internalErrors;
  }
  return all;
}

// What each of the uploaders sends: the second phase of a one-minute run to three boards, both
// overwrite flags set, as player i.
std::function<httplib::Result(httplib::Client&, int)> UploadAs(const std::vector<json>& logins,
                                                               const std::string& blob) {
  auto texts = std::make_shared<std::vector<std::string>>();
  for (const auto& login : logins) {
    json data = {{"uploaded", true}, {"boardIds", {"career-bench", "career-bench|nat-se", "career-bench|nat-se|reg-1"}},
                 {"time", 60.0},     {"levelId", "bench"},
                 {"country", "se"},  {"overwriteFasterScore", true}};
    texts->push_back(Envelope(data, login["userId"], login["password"]).dump());
  }
  return [texts, &blob](httplib::Client& client, int i) {
    httplib::MultipartFormDataItems form = {{"json", (*texts)[static_cast<std::size_t>(i)], "", ""},
                                            {"blob", blob, "blob", "application/octet-stream"}};
    return client.Post("/glimra/sethighscore", form);
  };
}

// 16 clients asking the server time, first alone, then beside 16 uploaders (each its own player
// sending the second phase of a one-minute run to three boards, both overwrite flags set, so
// every upload replaces that player's last run and its replay) on a board of 100,000 scores (and,
// to compare, on a fresh database). The
// server is not pinned: the uploads' work may use the machine, but must leave the clock requests
// their turns.
void BM_UploadsBesideServerTime(benchmark::State& state) {
  Server server(false, static_cast<int>(state.range(1)));
  if (server.port == 0) return state.SkipWithError("glimra-server did not start");
  std::vector<json> logins;
  for (int i = 0; i < kClients; ++i) logins.push_back(server.SignIn("uploader-" + std::to_string(i)));
  for (const auto& login : logins)
    if (!login.contains("userId")) return state.SkipWithError("sign-in failed");
  const std::string blob = testkit::RunReplay(60);
  const std::string clockText = Envelope(json::object()).dump();
  const auto clock = [&](httplib::Client& client, int) {
    return client.Post("/getservertime", httplib::Params{{"json", clockText}});
  };
  const auto upload = UploadAs(logins, blob);
  const auto seconds = std::chrono::seconds(state.range(0));
  for (auto _ : state) {
    std::vector<LoopResult> aloneLoops, clockLoops, uploadLoops;
    auto start = Clock::now();
    for (auto& t : StartLoops(server.port, kClients, start + seconds, aloneLoops, clock)) t.join();
    const double aloneSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    auto uploaders = StartLoops(server.port, kClients, start + seconds, uploadLoops, upload);
    auto clocks = StartLoops(server.port, kClients, start + seconds, clockLoops, clock);
    for (auto& t : uploaders) t.join();
    for (auto& t : clocks) t.join();
    const double besideSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    LoopResult alone = Merged(aloneLoops), clocksBeside = Merged(clockLoops), uploads = Merged(uploadLoops);
    const double aloneRate = static_cast<double>(alone.ms.size()) / aloneSeconds;
    const double besideRate = static_cast<double>(clocksBeside.ms.size()) / besideSeconds;
    state.counters["time_alone_per_s"] = aloneRate;
    state.counters["time_beside_per_s"] = besideRate;
    state.counters["time_kept_share"] = aloneRate > 0 ? besideRate / aloneRate : 0;
    state.counters["time_p50_ms"] = Percentile(clocksBeside.ms, 0.50);
    state.counters["time_p99_ms"] = Percentile(clocksBeside.ms, 0.99);
    state.counters["uploads_per_s"] = static_cast<double>(uploads.ms.size()) / besideSeconds;
    state.counters["upload_p50_ms"] = Percentile(uploads.ms, 0.50);
    state.counters["upload_p99_ms"] = Percentile(uploads.ms, 0.99);
    state.counters["failures"] = alone.failures + clocksBeside.failures + uploads.failures;
    state.counters["http_500"] = alone.internalErrors + clocksBeside.internalErrors + uploads.internalErrors;
  }
}

// The 16 uploaders of BM_UploadsBesideServerTime alone, counting the server's CPU time (user and
// system, every thread, the WAL's checkpoints included) per upload: what the board's size costs an
// upload, told apart from the machine's load better than by the rate.
void BM_UploadServerCpu(benchmark::State& state) {
  Server server(false, static_cast<int>(state.range(1)));
  if (server.port == 0) return state.SkipWithError("glimra-server did not start");
  std::vector<json> logins;
  for (int i = 0; i < kClients; ++i) logins.push_back(server.SignIn("uploader-" + std::to_string(i)));
  for (const auto& login : logins)
    if (!login.contains("userId")) return state.SkipWithError("sign-in failed");
  const std::string blob = testkit::RunReplay(60);
  const auto upload = UploadAs(logins, blob);
  // One upload each first: every later one replaces a run, as in the benchmark beside the clock.
  for (int i = 0; i < kClients; ++i) {
    httplib::Client client("127.0.0.1", server.port);
    auto answer = upload(client, i);
    if (!answer || answer->status != 200) return state.SkipWithError("first upload failed");
  }
  const auto seconds = std::chrono::seconds(state.range(0));
  for (auto _ : state) {
    std::vector<LoopResult> loops;
    const double cpuBefore = CpuSeconds(server.pid);
    const auto start = Clock::now();
    for (auto& t : StartLoops(server.port, kClients, start + seconds, loops, upload)) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds(server.pid) - cpuBefore;
    LoopResult uploads = Merged(loops);
    state.counters["uploads_per_s"] = static_cast<double>(uploads.ms.size()) / elapsed;
    state.counters["cpu_us_per_upload"] = uploads.ms.empty() ? 0 : 1e6 * cpu / static_cast<double>(uploads.ms.size());
    state.counters["upload_p50_ms"] = Percentile(uploads.ms, 0.50);
    state.counters["upload_p99_ms"] = Percentile(uploads.ms, 0.99);
    state.counters["failures"] = uploads.failures;
  }
}

BENCHMARK(BM_LeaderboardLoad)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_SetHighscoreSecondPhase)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
// Seconds of each phase, and the scores on the board (none: a fresh database).
BENCHMARK(BM_UploadsBesideServerTime)
    ->Args({10, kScores})
    ->Args({10, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

BENCHMARK(BM_UploadServerCpu)
    ->Args({10, kScores})
    ->Args({10, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
