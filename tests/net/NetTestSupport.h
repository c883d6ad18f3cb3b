#pragma once
// Shared pieces of the backend client tests: a clean engine and data folder per test, a
// glimra-server child process on a free loopback port, and a pump that steps frames until a
// promise settles (waiting on the sockets, never on a timer).

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/Time.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "net/WebRequest.h"
#include "net/ZNRequestHandler.h"

extern char** environ;

namespace nettest {

inline std::filesystem::path MakeTempDir(const std::string& tag) {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() / ("glimra-" + tag + "-" + std::to_string(::getpid()) + "-" +
                                                       std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string ServerBinary() { return std::string(GLIMRA_BINARY_DIR) + "/glimra-server"; }

inline pid_t Spawn(std::vector<std::string> args, posix_spawn_file_actions_t* actions) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0].c_str(), actions, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Runs glimra-server with these arguments to its end (a one-off command such as publishing a
// level), its output dropped. The exit code, or -1.
inline int RunServerCommand(std::vector<std::string> args) {
  args.insert(args.begin(), ServerBinary());
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const pid_t pid = Spawn(std::move(args), &quiet);
  posix_spawn_file_actions_destroy(&quiet);
  if (pid <= 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A glimra-server child process with its own request log, and its own database unless one is given.
class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> extraArgs = {}, std::string db = {}) {
    dir_ = MakeTempDir("server");
    requestLog_ = (dir_ / "requests.jsonl").string();
    db_ = db.empty() ? (dir_ / "server.sqlite").string() : std::move(db);
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args = {ServerBinary(), "--port", "0", "--db", db_, "--request-log", requestLog_};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    pid_ = Spawn(std::move(args), &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The first line is "listening on PORT" (the read blocks until the server has bound).
    FILE* out = ::fdopen(fds[0], "r");
    char line[128] = {};
    if (out && std::fgets(line, sizeof line, out)) std::sscanf(line, "listening on %d", &port_);
    if (out) std::fclose(out);
  }
  ~ServerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  const std::string& requestLog() const { return requestLog_; }
  const std::string& db() const { return db_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::filesystem::path dir_;
  std::string requestLog_;
  std::string db_;
};

// Steps frames until done() holds, waiting on the network between frames. False after
// maxFrames.
inline bool Pump(const std::function<bool()>& done, int maxFrames = 2000) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    ZarnNet::WebRequest::WaitForNetwork(20);
    engine::Engine::StepFrame();
  }
  return done();
}

// A clean engine, data folder, session and backend address for each test.
class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    dataDir_ = MakeTempDir("data");
    savedData_ = engine::Application::PersistentDataPath();
    savedCache_ = engine::Application::TemporaryCachePath();
    savedBackend_ = engine::Application::BackendUrl();
    engine::Application::SetPersistentDataPath((dataDir_ / "data").string());
    engine::Application::SetTemporaryCachePath((dataDir_ / "cache").string());
    engine::Application::SetBackendUrl("");
    engine::Preferences::Reload();
    ZarnNet::CredentialKeyStore::SetDirectory("");
    // Tests never reach the desktop's secret store: the key file, unless a test sets a fake.
    ZarnNet::CredentialKeyStore::SetSecretStore(nullptr);
    ZarnNet::GlobalSettings::Reset();
    ZarnNet::WebRequest::SetClock({});
    ZarnNet::ZNRequestHandler::SetServerTimeListener({});
    host_ = engine::GameObject::Create("listener");
    listener_ = host_->AddComponent<HostComponent>();
  }
  void TearDown() override {
    engine::Engine::Reset();
    ZarnNet::CredentialKeyStore::SetSecretStore(nullptr);
    ZarnNet::GlobalSettings::Reset();
    ZarnNet::WebRequest::SetClock({});
    ZarnNet::ZNRequestHandler::SetServerTimeListener({});
    engine::Application::SetPersistentDataPath(savedData_);
    engine::Application::SetTemporaryCachePath(savedCache_);
    engine::Application::SetBackendUrl(savedBackend_);
    engine::Preferences::Reload();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  class HostComponent : public engine::Component {};

  std::filesystem::path dataDir_;
  engine::Handle<engine::GameObject> host_;
  ZarnNet::Listener listener_;

 private:
  std::string savedData_, savedCache_, savedBackend_;
};

}  // namespace nettest
