#pragma once
// The engine behind every sign-in provider: a provider flow obtains the player's identity and
// trades it for a backend account; the base turns that into the screens' operations (log in,
// create an account under a chosen name, attach a provider) and the bookkeeping after a login.
// Everything runs and settles on the main thread; a request sent by a flow never settles once
// the flow's owner object is gone.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/GameObject.h"
#include "enginekit/scene/SceneObjectExt.h"
#include "foundation/promise/Promise.h"
#include "net/Credential.h"
#include "net/endpoints/AccountEndpoints.h"

namespace ZarnNet::Glimra::UserData {
struct Equipment;
struct ZoneProgress;
}  // namespace ZarnNet::Glimra::UserData

struct LoginResult {
  enum class Status : std::int32_t {
    Canceled = 0,
    CreateNewAccount = 1,
    LoginExistingAccount = 2,
    CreateGuestAccount = 3
  };
  Status status = Status::Canceled;
  std::string socialNetworkAccount;
  std::string socialNetworkUsername;
  std::shared_ptr<ZarnNet::Credential> credential;

  LoginResult() = default;
  LoginResult(Status s) : status(s) {}  // NOLINT: a bare status is a result
  LoginResult(Status s, std::string account, std::string name, std::shared_ptr<ZarnNet::Credential> c = nullptr)
      : status(s),
        socialNetworkAccount(std::move(account)),
        socialNetworkUsername(std::move(name)),
        credential(std::move(c)) {}
};

struct CreateAccountResult {
  enum class Status : std::int32_t { UsernameUnavailable = 0, Success = 1 };
  Status status = Status::UsernameUnavailable;
  std::shared_ptr<ZarnNet::Credential> credential;

  CreateAccountResult() = default;
  CreateAccountResult(Status s) : status(s) {}  // NOLINT: a bare status is a result
};

struct NewAccount {
  std::string username;
};

using CredentialPtr = std::shared_ptr<ZarnNet::Credential>;

// The text a rejection carries: a backend failure's message, a text, else the value's form.
std::string LoginFailureText(const Tessolt::Value& reason);

class LoginFlowBase : public engine::Component {
 public:
  using Listener = engine::Handle<engine::Component>;

  // The provider's four steps.
  virtual void LoginInternal(Tessolt::Deferred<LoginResult> deferred) = 0;
  virtual ZarnNet::API::IsConnectedRequest CreateLoginMethod() = 0;
  virtual void CreateNewAccountInternal(Tessolt::Deferred<CredentialPtr> deferred) = 0;
  virtual void AttachLoginMethodInternal(Tessolt::Deferred<LoginResult> deferred) = 0;

  // Whether an account is linked to the identity: both the answer's id and name are set.
  Tessolt::Promise<bool> DoesUserExist(const ZarnNet::API::IsConnectedRequest& identity);

  // Marks and installs the credential; a new account takes over the folders of the play
  // before login. Writes no credential file.
  static void LoggedIn(const CredentialPtr& credential, bool isNewAccount);
  // "updateuser" under whatever credential is current at the call.
  static Tessolt::Promise<> UpdateUsername(const Listener& listener, const std::string& username);
  static Tessolt::Promise<> ConnectGuestAccount(const Listener& listener, const CredentialPtr& masterCredential,
                                                const CredentialPtr& guestCredential);
  // The near-empty rule: fewer than two sleds and no unlocked first career track.
  static bool IsNearEmpty(const ZarnNet::Glimra::UserData::Equipment* equipment,
                          const ZarnNet::Glimra::UserData::ZoneProgress* firstZone);

 protected:
  static Tessolt::Promise<LoginResult> RunLogin(LoginFlowBase& flow, bool attachExtraLoginMethod);
  static Tessolt::Promise<CreateAccountResult> RunCreateNewAccount(LoginFlowBase& flow, NewAccount newAccount);
  static Tessolt::Promise<bool> RunAttachLoginMethod(LoginFlowBase& flow);

  // The common shape of the identity providers: the existence check, then for a linked
  // identity the backend login; an unlinked one asks for a new account.
  void CheckThenLogin(Tessolt::Deferred<LoginResult> deferred, const std::string& newKind,
                      const std::string& existingKind, const std::string& name);
  // The provider's backend login with the identity at hand.
  virtual Tessolt::Promise<std::shared_ptr<ZarnNet::API::LoginResponse>> BackendLogin();
  // Steps 4 and 5 of the common shape, over BackendLogin.
  void CreateThroughBackendLogin(Tessolt::Deferred<CredentialPtr> deferred);
  void AttachThroughBackendLogin(Tessolt::Deferred<LoginResult> deferred, const std::string& kind,
                                 const std::string& name);

  Listener self() { return Listener(this); }
};

template <class T>
class LoginFlow : public LoginFlowBase {
 public:
  static Tessolt::Promise<LoginResult> Login(engine::GameObject& owner, bool attachExtraLoginMethod) {
    return RunLogin(*SceneObjectExt::GetOrAddComponent<T>(owner), attachExtraLoginMethod);
  }
  static Tessolt::Promise<CreateAccountResult> CreateNewAccount(NewAccount newAccount, engine::GameObject& owner) {
    return RunCreateNewAccount(*SceneObjectExt::GetOrAddComponent<T>(owner), std::move(newAccount));
  }
  static Tessolt::Promise<bool> AttachLoginMethod(engine::GameObject& owner) {
    return RunAttachLoginMethod(*SceneObjectExt::GetOrAddComponent<T>(owner));
  }
};
