#include "shared/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

extern char** environ;

namespace testkit {

namespace {

// Long enough for a loaded machine to start the server; a server that never answers fails the
// test instead of hanging it.
constexpr std::chrono::seconds kStartLimit{30};

pid_t Spawn(std::vector<std::string> args, const posix_spawn_file_actions_t* actions) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, args[0].c_str(), actions, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

int WaitForExit(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first line the child writes, read until it ends, the pipe closes or the limit passes.
std::string ReadFirstLine(int fd) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (line.size() < 256) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;
    line.push_back(c);
  }
  return line;
}

}  // namespace

std::string ServerBinary() { return std::string(GLIMRA_BINARY_DIR "/glimra-server"); }

int RunServerCommand(std::vector<std::string> args) {
  args.insert(args.begin(), ServerBinary());
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const pid_t pid = Spawn(std::move(args), &quiet);
  posix_spawn_file_actions_destroy(&quiet);
  if (pid <= 0) return -1;
  return WaitForExit(pid);
}

ServerProcess::ServerProcess(std::vector<std::string> extraArgs, std::string db) {
  requestLog_ = (dir_ / "requests.jsonl").string();
  db_ = db.empty() ? (dir_ / "server.sqlite").string() : std::move(db);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::vector<std::string> args = {ServerBinary(), "--port", "0", "--db", db_, "--request-log", requestLog_};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  pid_ = Spawn(std::move(args), &actions);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // The first line is "listening on PORT", written once the server has bound.
  const std::string line = ReadFirstLine(fds[0]);
  ::close(fds[0]);
  if (pid_ > 0 && std::sscanf(line.c_str(), "listening on %d", &port_) != 1) port_ = 0;
  if (port_ == 0) Stop();
}

ServerProcess::~ServerProcess() { Stop(); }

void ServerProcess::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  WaitForExit(pid_);
  pid_ = -1;
}

}  // namespace testkit
