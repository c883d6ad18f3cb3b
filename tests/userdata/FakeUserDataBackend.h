#pragma once
// A small in-process backend on loopback that keeps save sections the way the client expects
// (a copy is stored when its saved time is newer; an older upload is listed out of date; every
// stored change gets a strictly increasing stamp), for the client's sync tests. It trusts the
// envelope's user id: the account checks are glimra-server's own tests.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "Backend.h"
#include "HttpServer.h"
#include "shared/TempDir.h"

namespace udtest {

class FakeUserDataBackend {
 public:
  FakeUserDataBackend();
  ~FakeUserDataBackend();

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  struct Stored {
    std::string value;
    std::int64_t savedTime = 0;
    std::int64_t stamp = 0;
  };
  // A signed-in account for a label ("u1"): its user id and session password.
  std::pair<std::string, std::string> Account(const std::string& label);
  std::string UserId(const std::string& label) { return Account(label).first; }
  // Puts a copy straight into the store (another device's upload).
  void Put(const std::string& label, const std::string& id, const std::string& value, std::int64_t savedTime);
  std::map<std::string, Stored> Sections(const std::string& label);
  // Requests seen per path.
  int Count(const std::string& path);
  // The next request to the path fails with this message.
  void FailNext(const std::string& path, const std::string& message);
  // Field ids other players may read.
  std::set<std::string> publicIds;

 private:
  glimra::server::Reply SetUserData(glimra::server::RequestContext& c);
  glimra::server::Reply GetUpdates(glimra::server::RequestContext& c);
  glimra::server::Reply GetUserData(glimra::server::RequestContext& c);
  void Enter(glimra::server::RequestContext& c);
  std::int64_t NextStamp(const std::string& user);

  testkit::TempDir dir_{"udbackend"};
  std::unique_ptr<glimra::server::Backend> backend_;
  std::unique_ptr<glimra::server::HttpServer> http_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::map<std::string, std::map<std::string, Stored>> store_;
  std::map<std::string, std::int64_t> lastStamp_;
  std::map<std::string, int> counts_;
  std::map<std::string, std::pair<std::string, std::string>> accounts_;
  std::map<std::string, std::string> failNext_;
};

}  // namespace udtest
