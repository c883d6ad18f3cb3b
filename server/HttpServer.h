#pragma once
// The HTTP face of the backend: every POST path is looked up in the backend's registry.
//
// Built to stay up under hostile clients: many more workers than cores, a deep listen queue,
// Nagle off, an idle connection dropped after a short keep-alive wait, a request's line and
// headers read first (at most maxHeadBytes, within a fixed headerTime) and its body within a
// deadline that only a steady sender can stretch. A client past connectionsPerClient connections
// loses those that have waited shedAfter for bytes with none arriving (idle or trickling),
// longest first, so such connections cannot hold the workers; connections being worked on or
// whose bytes arrive are never closed for it. A body larger than the limit is
// refused from its Content-Length before any of it is read, and bodies being read together may
// hold at most bytesInFlight (past it a request is answered 503). Stop closes every connection
// that waits for bytes at once.
//
// Workers only run a request's CPU work (parsing, handling, writing) a few at a time per core
// the process may use, admitted first come first served; a worker waiting for its socket gives
// its turn up. Many workers sharing one core by time slices would otherwise interleave every
// request with all others, and each would wait for all of them to finish. Workers run as batch
// threads (SCHED_BATCH), so one woken by its socket does not preempt the one in its turn.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "net/RequestLimits.h"

namespace glimra::server {

class Backend;
class Listener;

struct HttpLimits {
  int workers = 0;                           // 0: four per core, at least 64
  int connectionsPerClient = 0;              // per client address; 0: three quarters of the workers
  std::chrono::milliseconds shedAfter{250};  // quiet for this long, past the share: closed
  int listenBacklog = 1024;
  int keepAliveRequests = 100;
  std::chrono::milliseconds keepAlive{2000};     // wait for the next request on an open connection
  std::chrono::milliseconds headerTime{5000};    // the line and headers, from their first byte
  std::size_t maxHeadBytes = 64 * 1024;          // the line and headers: past it 431
  std::chrono::milliseconds requestTime{10000};  // the body must arrive within this...
  std::size_t bytesPerExtraSecond = 256 * 1024;  // ...plus one second per this many bytes received
  std::chrono::milliseconds writeTime{5000};     // each write of an answer
  std::size_t maxRequestBytes = ZarnNet::kMaxRequestBytes;
  std::size_t bytesInFlight = 0;  // bodies read at once; 0: twice maxRequestBytes
  int runningPerCore = 1;         // requests worked on at once per usable core; 0: no limit
};

// Admits at most `perCore` times the calling thread's usable cores at once, each kind in arrival
// order. Heavy work (a large body: uploads) holds at most half the turns and light work waiting
// goes first, so a short request never waits behind a row of uploads. Enter blocks until
// admitted; every Enter is matched by one Leave of the same kind.
class CpuTurns {
 public:
  explicit CpuTurns(int perCore) : perCore_(perCore) {}
  void Enter(bool heavy = false);
  void Leave(bool heavy = false);
  int running() const;
  int waiting() const;

 private:
  struct Waiter;
  struct Queue {
    Waiter* head = nullptr;
    Waiter* tail = nullptr;
  };
  int Limit() const;
  static int HeavyLimit(int limit) { return std::max(1, limit / 2); }
  void AdmitWaiting(int limit);

  const int perCore_;
  mutable std::mutex mutex_;
  int running_ = 0;
  int heavyRunning_ = 0;
  int waiting_ = 0;
  Queue light_, heavy_;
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
  // The stand-ins of the public-IP and IP-geolocation services: GET "/ip" answers the caller's
  // address as plain text, GET "/geoip/<ip>/" (any query) the JSON object that `file` maps that
  // address to ({"127.0.0.1": {"country": {"iso_code": "US"}, ...}}), else 404. Throws
  // std::runtime_error when the file is not such a JSON object.
  void ServeGeoip(const std::string& file);

  int workers() const;

 private:
  Backend& backend_;
  HttpLimits limits_;
  std::unique_ptr<CpuTurns> turns_;
  std::unique_ptr<Listener> http_;
  std::string filesRoot_;
  std::string flagsRoot_;
  std::shared_ptr<const std::map<std::string, std::string>> geoip_;
  std::string bindError_;
};

}  // namespace glimra::server
