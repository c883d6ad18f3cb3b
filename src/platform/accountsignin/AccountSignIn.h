#pragma once
// The provider sign-ins outside the game service. The account provider's sign-in follows a
// script, "<data>/provider-signin.json": {"userId": text, "email": text,
// "outcome": "ok" | "cancel" | "fault TEXT"}; without the file it faults. It ends on a thread of
// its own, as the provider's task does: callers look at the task from the main thread.
// The other provider (AppleSignIn) is not supported on this platform.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

struct AccountSignInResult {
  enum class Outcome { Ok, Canceled, Faulted };
  Outcome outcome = Outcome::Faulted;
  std::string userId;
  std::string email;
  std::string fault;        // set when faulted
  std::string signInToken;  // the local provider's token for userId; never logged
};

// One running sign-in. done() turns true once, on the sign-in's thread; result() is then fixed.
class AccountSignInTask {
 public:
  struct State {
    std::atomic<bool> done{false};
    AccountSignInResult result;
  };
  explicit AccountSignInTask(std::shared_ptr<State> state, std::thread thread)
      : state_(std::move(state)), thread_(std::move(thread)) {}
  ~AccountSignInTask();
  AccountSignInTask(const AccountSignInTask&) = delete;
  AccountSignInTask& operator=(const AccountSignInTask&) = delete;

  bool done() const { return state_->done.load(std::memory_order_acquire); }
  // Blocks until the sign-in has ended (for callers that cannot wait on frames).
  void Wait();
  const AccountSignInResult& result() const { return state_->result; }

 private:
  std::shared_ptr<State> state_;
  std::thread thread_;
};

class AccountSignIn {
 public:
  static constexpr const char* kFileName = "provider-signin.json";

  virtual ~AccountSignIn() = default;
  virtual std::shared_ptr<AccountSignInTask> SignIn() = 0;

  static AccountSignIn& Current();
};

class LocalAccountSignIn : public AccountSignIn {
 public:
  std::shared_ptr<AccountSignInTask> SignIn() override;
};

}  // namespace platform
