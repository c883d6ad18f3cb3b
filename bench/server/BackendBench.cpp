// Request throughput of the test backend: in-process and over loopback HTTP, signed out
// ("getservertime") and signed in (the same request carrying a session credential).

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "Backend.h"
#include "HttpServer.h"
#include "platform/signin/LocalSignInProvider.h"
#include "shared/ServerRequests.h"

namespace {

using nlohmann::json;

using testkit::Envelope;

// One backend with one signed-in player, served on a free loopback port for the whole run.
struct Served {
  Served() {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("glimra-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const auto key = platform::SignInKey::FromText("bench-key-" + std::to_string(rd()) + "-0123456789abcdef0123");
    backend = std::make_unique<glimra::server::Backend>(
        glimra::server::Backend::Options{(dir / "db.sqlite").string(), "", {}, key, {}});
    glimra::server::RegisterCoreEndpoints(*backend);
    const std::string token = platform::LocalSignInProvider(key).SignIn("googleplay", "bench-player");
    const std::string login =
        Envelope({{"playerId", "bench-player"}, {"name", "Bench"}, {"timeZone", "UTC"}, {"signInToken", token}}).dump();
    const json answer = json::parse(backend->Handle("login/googleplay", &login, {}).body);
    signedOut = Envelope(json::object()).dump();
    signedIn = Envelope(json::object(), answer["userId"], answer["password"]).dump();
    http = std::make_unique<glimra::server::HttpServer>(*backend);
    port = http->Bind("127.0.0.1", 0);
    thread = std::thread([this] { http->Run(); });
    http->WaitUntilReady();
  }
  ~Served() {
    http->Stop();
    thread.join();
    http.reset();
    backend.reset();
    std::filesystem::remove_all(dir);
  }

  std::filesystem::path dir;
  std::unique_ptr<glimra::server::Backend> backend;
  std::unique_ptr<glimra::server::HttpServer> http;
  std::thread thread;
  int port = 0;
  std::string signedOut, signedIn;
};

Served& Shared() {
  static Served served;
  return served;
}

void InProcess(benchmark::State& state, bool signedIn) {
  Served& s = Shared();
  const std::string& text = signedIn ? s.signedIn : s.signedOut;
  const std::vector<glimra::server::UploadedFile> none;
  for (auto _ : state) {
    auto answer = s.backend->Handle("getservertime", &text, none);
    if (answer.body.find("\"SUCCESS\"") == std::string::npos) state.SkipWithError("request failed");
    benchmark::DoNotOptimize(answer);
  }
  state.SetItemsProcessed(state.iterations());
}

void OverHttp(benchmark::State& state, bool signedIn) {
  Served& s = Shared();
  const std::string& text = signedIn ? s.signedIn : s.signedOut;
  httplib::Client client("127.0.0.1", s.port);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  for (auto _ : state) {
    auto answer = client.Post("/getservertime", httplib::Params{{"json", text}});
    if (!answer || answer->body.find("\"SUCCESS\"") == std::string::npos) state.SkipWithError("request failed");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_HandleServerTime(benchmark::State& state) { InProcess(state, false); }
void BM_HandleSignedIn(benchmark::State& state) { InProcess(state, true); }
void BM_HttpServerTime(benchmark::State& state) { OverHttp(state, false); }
void BM_HttpSignedIn(benchmark::State& state) { OverHttp(state, true); }

BENCHMARK(BM_HandleServerTime)->Threads(1)->Threads(16)->UseRealTime();
BENCHMARK(BM_HandleSignedIn)->Threads(1)->Threads(16)->UseRealTime();
BENCHMARK(BM_HttpServerTime)->Threads(1)->Threads(16)->UseRealTime();
BENCHMARK(BM_HttpSignedIn)->Threads(1)->Threads(16)->UseRealTime();

}  // namespace
