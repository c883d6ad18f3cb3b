/*
 * Runs a real glimra-server Backend and HttpServer on a loopback port and answers three user-data
 * paths from maps held in memory. Each handler first goes through Enter, which counts the request
 * and may throw a planned failure, and then takes mutex_ before touching store_. The server's
 * thread and the test's thread share these maps, so the test-side calls lock the same mutex.
 * Stamps tie writes to reads: SetUserData and Put take one from NextStamp, and a client that sends
 * back the highest stamp it was given gets only later changes from GetUpdates.
 */
#include "FakeUserDataBackend.h"

#include <algorithm>
#include <chrono>

namespace udtest {

using glimra::server::ApiError;
using glimra::server::Reply;
using glimra::server::RequestContext;
using Zarnoth::Net::ResponseStatus;

FakeUserDataBackend::FakeUserDataBackend() {
  glimra::server::Backend::Options options;
  options.dbPath = (dir_ / "db.sqlite").string();
  backend_ = std::make_unique<glimra::server::Backend>(options);
  // The two handlers registered with true read c.user; the one registered with false takes the
  // user id from the request data.
  backend_->Register("glimra/setuserdata", {true, [this](RequestContext& c) { return SetUserData(c); }});
  backend_->Register("glimra/getuserdataupdates", {true, [this](RequestContext& c) { return GetUpdates(c); }});
  backend_->Register("glimra/getuserdata", {false, [this](RequestContext& c) { return GetUserData(c); }});
  http_ = std::make_unique<glimra::server::HttpServer>(*backend_);
  // Port 0 lets the system pick a free port, so url() is only meaningful after this call.
  port_ = http_->Bind("127.0.0.1", 0);
  if (port_ > 0) {
    thread_ = std::thread([this] { http_->Run(); });
    http_->WaitUntilReady();
  } else {
    port_ = 0;
  }
}

FakeUserDataBackend::~FakeUserDataBackend() {
  // After a failed bind there is no thread to join. Otherwise Stop has to come before join,
  // because the thread ends only when Run returns.
  if (thread_.joinable()) {
    http_->Stop();
    thread_.join();
  }
}

// Must be called without mutex_ held, since it locks it itself. A planned failure is erased as it
// is taken, so it hits one request, which is still counted.
void FakeUserDataBackend::Enter(RequestContext& c) {
  std::string message;
  {
    std::lock_guard lock(mutex_);
    ++counts_[c.path];
    if (auto it = failNext_.find(c.path); it != failNext_.end()) {
      message = it->second;
      failNext_.erase(it);
    }
  }
  if (!message.empty()) throw ApiError(ResponseStatus::FAILED, message);
}

// The caller holds mutex_. Taking the larger of last + 1 and the clock keeps stamps rising within
// one millisecond: with last 1000, a clock of 1000 gives 1001 and a clock of 1500 gives 1500.
std::int64_t FakeUserDataBackend::NextStamp(const std::string& user) {
  auto& last = lastStamp_[user];
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  last = std::max(last + 1, now);
  return last;
}

Reply FakeUserDataBackend::SetUserData(RequestContext& c) {
  Enter(c);
  const std::string user = c.user->userId;
  Reply reply;
  auto outOfDate = nlohmann::ordered_json::array();
  std::lock_guard lock(mutex_);
  for (const auto& f : c.data.at("fields")) {
    const std::string id = f.at("id");
    const std::int64_t t = f.at("timestamp");
    auto& sections = store_[user];
    auto it = sections.find(id);
    // With a stored time of 500, an upload at 400 is listed as out of date, one at 500 is skipped
    // silently and one at 600 replaces the copy.
    if (it != sections.end() && it->second.savedTime > t) {
      outOfDate.push_back(id);
      continue;
    }
    // A repeated upload keeps its old stamp, so GetUpdates does not announce it again.
    if (it != sections.end() && it->second.savedTime == t) continue;
    sections[id] = {f.at("value"), t, NextStamp(user)};
  }
  reply.fields["outOfDateKeys"] = outOfDate;
  return reply;
}

Reply FakeUserDataBackend::GetUpdates(RequestContext& c) {
  Enter(c);
  const std::string user = c.user->userId;
  const std::int64_t since = c.data.value("timestamp", std::int64_t{0});
  Reply reply;
  auto fields = nlohmann::ordered_json::object();
  // Starting from the client's own stamp means an answer with no changes hands that stamp back
  // unchanged.
  std::int64_t highest = since;
  std::lock_guard lock(mutex_);
  for (const auto& [id, s] : store_[user]) {
    if (s.stamp <= since) continue;
    fields[id] = {{"value", s.value}, {"timestamp", s.savedTime}};
    highest = std::max(highest, s.stamp);
  }
  reply.fields["fields"] = fields;
  reply.fields["timestamp"] = highest;
  return reply;
}

Reply FakeUserDataBackend::GetUserData(RequestContext& c) {
  Enter(c);
  const std::string user = c.data.at("userId");  // the real id
  Reply reply;
  auto fields = nlohmann::ordered_json::object();
  std::lock_guard lock(mutex_);
  for (const auto& key : c.data.at("keys")) {
    // Ids that are not public are left out of the answer; the request itself still succeeds.
    if (!publicIds.count(key)) continue;
    auto& sections = store_[user];
    if (auto it = sections.find(key); it != sections.end()) fields[std::string(key)] = it->second.value;
  }
  reply.fields["fields"] = fields;
  return reply;
}

std::pair<std::string, std::string> FakeUserDataBackend::Account(const std::string& label) {
  std::lock_guard lock(mutex_);
  // A label logs in once; later calls return the same id and password.
  if (auto it = accounts_.find(label); it != accounts_.end()) return it->second;
  glimra::server::Accounts accounts(backend_->db());
  auto login = accounts.LoginWithProvider(glimra::server::Provider::GooglePlay, "gp-" + label, label, backend_->Now());
  return accounts_[label] = {login.account.userId, login.password};
}

void FakeUserDataBackend::Put(const std::string& label, const std::string& id, const std::string& value,
                              std::int64_t savedTime) {
  // UserId locks mutex_ through Account, so it has to finish before the lock below; std::mutex
  // cannot be taken twice by one thread.
  const std::string user = UserId(label);
  std::lock_guard lock(mutex_);
  // No comparison of saved times here, so a test can also plant an older copy over a newer one.
  store_[user][id] = {value, savedTime, NextStamp(user)};
}

std::map<std::string, FakeUserDataBackend::Stored> FakeUserDataBackend::Sections(const std::string& label) {
  const std::string user = UserId(label);
  std::lock_guard lock(mutex_);
  return store_[user];
}

int FakeUserDataBackend::Count(const std::string& path) {
  std::lock_guard lock(mutex_);
  return counts_[path];
}

void FakeUserDataBackend::FailNext(const std::string& path, const std::string& message) {
  std::lock_guard lock(mutex_);
  failNext_[path] = message;
}

}  // namespace udtest
