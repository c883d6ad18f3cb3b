#pragma once
// glimra-server as a child process: a one-off command run to its end, or a server on a free
// loopback port that stops (SIGTERM, then reaped) when the object goes.

#include <sys/types.h>

#include <string>
#include <vector>

#include "shared/TempDir.h"

namespace testkit {

// The glimra-server binary of this build.
std::string ServerBinary();

// Runs glimra-server with these arguments to its end (a command such as publishing a level),
// its output dropped. The exit code, or -1 when it could not run or did not exit normally.
int RunServerCommand(std::vector<std::string> args);

// A glimra-server on port 0 with its own request log, and its own database unless one is given.
// port() is 0 when the server could not be started or never said where it listens.
class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> extraArgs = {}, std::string db = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  const std::string& requestLog() const { return requestLog_; }
  const std::string& db() const { return db_; }

 private:
  void Stop();

  TempDir dir_{"server"};
  pid_t pid_ = -1;
  int port_ = 0;
  std::string requestLog_;
  std::string db_;
};

}  // namespace testkit
