#pragma once
// The HTTP face of the backend: every POST path is looked up in the backend's registry.
//
// Built to stay up under hostile clients: many more workers than cores, a deep listen queue,
// Nagle off, an idle connection dropped after a short keep-alive wait, and a deadline for
// each request (line, headers and body) that only a steady sender can stretch, so clients
// that trickle bytes cannot hold the workers.
//
// Workers only run a request's CPU work (parsing, handling, writing) a few at a time per core
// the process may use, admitted first come first served; a worker waiting for its socket gives
// its turn up. Many workers sharing one core by time slices would otherwise interleave every
// request with all others, and each would wait for all of them to finish. Workers run as batch
// threads (SCHED_BATCH), so one woken by its socket does not preempt the one in its turn.

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "net/RequestLimits.h"

namespace glimra::server {

class Backend;
class Listener;

struct HttpLimits {
  int workers = 0;  // 0: four per core, at least 16
  int listenBacklog = 1024;
  int keepAliveRequests = 100;
  std::chrono::milliseconds keepAlive{2000};      // wait for the next request on an open connection
  std::chrono::milliseconds requestTime{10000};   // a request must arrive within this...
  std::size_t bytesPerExtraSecond = 256 * 1024;   // ...plus one second per this many bytes received
  std::chrono::milliseconds writeTime{5000};      // each write of an answer
  std::size_t maxRequestBytes = ZarnNet::kMaxRequestBytes;
  int runningPerCore = 1;  // requests worked on at once per usable core; 0: no limit
};

// Admits at most `perCore` times the calling thread's usable cores at once, in arrival order.
// Enter blocks until admitted; every Enter is matched by one Leave.
class CpuTurns {
 public:
  explicit CpuTurns(int perCore) : perCore_(perCore) {}
  void Enter();
  void Leave();
  int running() const;
  int waiting() const;

 private:
  struct Waiter;
  int Limit() const;

  const int perCore_;
  mutable std::mutex mutex_;
  int running_ = 0;
  int waiting_ = 0;
  Waiter* head_ = nullptr;
  Waiter* tail_ = nullptr;
};

class HttpServer {
 public:
  explicit HttpServer(Backend& backend, HttpLimits limits = {});
  ~HttpServer();

  // Binds the address; port 0 picks a free one. Returns the port, or -1 when binding failed
  // (bindError() says why). A port another server listens on is refused.
  int Bind(const std::string& host, int port);
  const std::string& bindError() const { return bindError_; }
  // Serves until Stop (blocking).
  bool Run();
  void Stop();
  void WaitUntilReady();
  // Serves the regular files below `folder` read-only with GET under /files/ (the stand-in for
  // the content host that images and downloadable documents come from). A path whose real
  // location leaves the folder (a symbolic link out, "..") is not found. False when the folder
  // is not a folder.
  bool ServeFiles(const std::string& folder);
  // Serves the nation flags of `folder` (<id>.png) under "/flags/png250px/<id>.png", also with
  // the doubled leading slash clients make from a base address ending in "/". Only an id of two
  // letters a-z is looked up; anything else is not found. False when the folder is not a folder.
  bool ServeFlags(const std::string& folder);

  int workers() const;

 private:
  Backend& backend_;
  HttpLimits limits_;
  std::unique_ptr<CpuTurns> turns_;
  std::unique_ptr<Listener> http_;
  std::string filesRoot_;
  std::string flagsRoot_;
  std::string bindError_;
};

}  // namespace glimra::server
