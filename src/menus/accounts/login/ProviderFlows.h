#pragma once
// The sign-in providers, each a LoginFlow of itself: the platform's game service (two bindings),
// the account provider's sign-in, Sign in with Apple (unsupported here), the social network and
// guest accounts (both switched off at the backend), and the developer's test login.
#include <memory>
#include <string>

#include "menus/accounts/login/LoginFlow.h"

namespace platform {
class AccountSignInTask;
}

// The game service's binding; the two flows differ in names, texts and cancel handling.
struct GameServiceTexts {
  const char* method;  // analytics login method and sign-in provider
  const char* accountKind;
  const char* notAvailable;
  const char* userLoading;
  const char* idLoading;
  const char* logInFirst;
  bool cancelResolves;  // a cancelled prompt is no failure
};

template <class T>
class GameServiceLoginFlow : public LoginFlow<T> {
 public:
  void LoginInternal(Tessolt::Deferred<LoginResult> deferred) override;
  ZarnNet::API::IsConnectedRequest CreateLoginMethod() override;
  void CreateNewAccountInternal(Tessolt::Deferred<CredentialPtr> deferred) override;
  void AttachLoginMethodInternal(Tessolt::Deferred<LoginResult> deferred) override;
  // Available, with a local user who is authenticated.
  static bool isConnected();
  // The local user's name; empty without one.
  static std::string userName();

 protected:
  Tessolt::Promise<std::shared_ptr<ZarnNet::API::LoginResponse>> BackendLogin() override;
};

class GooglePlayLoginFlow : public GameServiceLoginFlow<GooglePlayLoginFlow> {
 public:
  static constexpr const char* analyticsLoginMethod = "googleplay";
  static const GameServiceTexts& texts();
};

class GameCenterLoginFlow : public GameServiceLoginFlow<GameCenterLoginFlow> {
 public:
  static constexpr const char* analyticsLoginMethod = "gamecenter";
  static const GameServiceTexts& texts();
};

class GoogleSignInLoginFlow : public LoginFlow<GoogleSignInLoginFlow> {
 public:
  void LoginInternal(Tessolt::Deferred<LoginResult> deferred) override;
  ZarnNet::API::IsConnectedRequest CreateLoginMethod() override;
  void CreateNewAccountInternal(Tessolt::Deferred<CredentialPtr> deferred) override;
  void AttachLoginMethodInternal(Tessolt::Deferred<LoginResult> deferred) override;

 protected:
  Tessolt::Promise<std::shared_ptr<ZarnNet::API::LoginResponse>> BackendLogin() override;

 private:
  // The sign-in ends on its own thread; its result is taken up here, on the main thread.
  void Continue(const std::shared_ptr<platform::AccountSignInTask>& task, Tessolt::Deferred<LoginResult> deferred);
  std::string signInToken_;  // the provider's word for the stored id; never logged
};

class AppleLoginFlow : public LoginFlow<AppleLoginFlow> {
 public:
  void LoginInternal(Tessolt::Deferred<LoginResult> deferred) override;
  ZarnNet::API::IsConnectedRequest CreateLoginMethod() override;
  void CreateNewAccountInternal(Tessolt::Deferred<CredentialPtr> deferred) override;
  void AttachLoginMethodInternal(Tessolt::Deferred<LoginResult> deferred) override;
  void LogCredentials() {}

 protected:
  Tessolt::Promise<std::shared_ptr<ZarnNet::API::LoginResponse>> BackendLogin() override;
};

class FacebookLoginFlow : public LoginFlow<FacebookLoginFlow> {
 public:
  static constexpr const char* analyticsLoginMethod = "facebook";
  void LoginInternal(Tessolt::Deferred<LoginResult> deferred) override;
  ZarnNet::API::IsConnectedRequest CreateLoginMethod() override;
  void CreateNewAccountInternal(Tessolt::Deferred<CredentialPtr> deferred) override;
  void AttachLoginMethodInternal(Tessolt::Deferred<LoginResult> deferred) override;
};

class GuestLoginFlow : public LoginFlow<GuestLoginFlow> {
 public:
  static constexpr const char* analyticsLoginMethod = "guest";
  void LoginInternal(Tessolt::Deferred<LoginResult> deferred) override;
  ZarnNet::API::IsConnectedRequest CreateLoginMethod() override { return {}; }
  void CreateNewAccountInternal(Tessolt::Deferred<CredentialPtr> deferred) override;
  void AttachLoginMethodInternal(Tessolt::Deferred<LoginResult> deferred) override;
};

// The developer's login under a test player id. It carries the provider's token for that id
// like any login, so it opens only what the provider vouches for.
class EditorLoginFlow : public LoginFlow<EditorLoginFlow> {
 public:
  static Tessolt::Promise<LoginResult> Login(engine::GameObject& owner, const std::string& userId,
                                             const std::string& password);
  static Tessolt::Promise<LoginResult> TestLogin(engine::GameObject& owner, const std::string& playerId,
                                                 const std::string& username);

  void LoginInternal(Tessolt::Deferred<LoginResult> deferred) override;
  ZarnNet::API::IsConnectedRequest CreateLoginMethod() override;
  void CreateNewAccountInternal(Tessolt::Deferred<CredentialPtr> deferred) override;
  void AttachLoginMethodInternal(Tessolt::Deferred<LoginResult> deferred) override;

  std::string userId, password, testPlayerId, testUsername;
};
