/*
 * Plays a scripted sign-in on a worker thread: the outcome is read from a JSON file in the data
 * folder and handed back through a state shared with the task. SignIn gathers its settings first,
 * then the thread runs ReadOutcome, adds a token on success and sets done last. A caller reads
 * result() only after done() is true or Wait() has returned.
 */
#include "platform/accountsignin/AccountSignIn.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/Application.h"
#include "platform/PlatformObjects.h"
#include "platform/gameservice/GameService.h"
#include "platform/signin/SignInToken.h"

namespace platform {
namespace {

constexpr std::uintmax_t kMaxScriptBytes = 64 * 1024;

// The outcome needs no setting, as a fresh result already starts as Faulted.
AccountSignInResult Faulted(std::string text) {
  AccountSignInResult r;
  r.fault = std::move(text);
  return r;
}

// Parse errors and wrongly typed fields are turned into faulted results here, since an exception
// leaving the thread's function would end the process.
AccountSignInResult ReadOutcome(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(path, ec)) return Faulted("The account provider is not available.");
  const auto size = fs::file_size(path, ec);
  if (ec || size > kMaxScriptBytes) return Faulted(std::string(AccountSignIn::kFileName) + " too large or unreadable");
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  try {
    const nlohmann::json j = nlohmann::json::parse(text.str());
    if (!j.is_object()) throw std::runtime_error("not an object");
    // A script without an outcome counts as "ok", so a userId alone is enough to sign in.
    const std::string outcome = j.value("outcome", std::string("ok"));
    AccountSignInResult r;
    if (outcome == "cancel") {
      r.outcome = AccountSignInResult::Outcome::Canceled;
      return r;
    }
    // Skips "fault" and one separator: "fault No network" gives "No network", while a bare "fault"
    // gets the default text.
    if (outcome.rfind("fault", 0) == 0) return Faulted(outcome.size() > 6 ? outcome.substr(6) : "Sign-in failed.");
    if (outcome != "ok") return Faulted("Unknown sign-in outcome: " + outcome);
    r.outcome = AccountSignInResult::Outcome::Ok;
    r.userId = j.value("userId", std::string());
    r.email = j.value("email", std::string());
    if (r.userId.empty()) return Faulted("The account provider gave no user id.");
    return r;
  } catch (const std::exception& e) {
    return Faulted(std::string(AccountSignIn::kFileName) + ": " + e.what());
  }
}

}  // namespace

// Destroying a std::thread that is still joinable terminates the program, so releasing the last
// reference to a task blocks until its sign-in ends.
AccountSignInTask::~AccountSignInTask() { Wait(); }

void AccountSignInTask::Wait() {
  if (thread_.joinable()) thread_.join();
}

AccountSignIn& AccountSignIn::Current() {
  return PlatformEntry(&PlatformObjects::accountSignIn, [] { return std::make_shared<LocalAccountSignIn>(); });
}

std::shared_ptr<AccountSignInTask> LocalAccountSignIn::SignIn() {
  auto state = std::make_shared<AccountSignInTask::State>();
  // Read on the calling thread: the folder setting is the main thread's.
  const std::filesystem::path path = std::filesystem::path(engine::Application::PersistentDataPath()) / kFileName;
  const std::string keyFile = PlatformObjects::Get().signInKeyFile;
  const std::string dataDir = engine::Application::PersistentDataPath();
  // The captures are copies, and state is co-owned, so the thread depends on neither this call's
  // locals nor the record.
  std::thread thread([state, path, keyFile, dataDir] {
    AccountSignInResult r = ReadOutcome(path);
    if (r.outcome == AccountSignInResult::Outcome::Ok)
      r.signInToken = LocalSignInToken(SignInProviders::kGoogleSignIn, r.userId, keyFile, dataDir);
    state->result = std::move(r);
    // The result must be complete before this release store; it pairs with the acquire in done(),
    // so a reader that sees true also sees the whole result.
    state->done.store(true, std::memory_order_release);
  });
  return std::make_shared<AccountSignInTask>(state, std::move(thread));
}

}  // namespace platform
