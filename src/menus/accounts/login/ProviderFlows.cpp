#include "menus/accounts/login/ProviderFlows.h"

#include "core/Log.h"
#include "core/Routine.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "menus/accounts/login/IdentityStores.h"
#include "net/endpoints/CoreEndpoints.h"
#include "net/NetObjects.h"
#include "net/endpoints/GameEndpoints.h"
#include "platform/accountsignin/AccountSignIn.h"
#include "platform/analytics/VendorServices.h"
#include "platform/gameservice/GameService.h"
#include "platform/signin/SignInToken.h"
#include "userdata/Analytics.h"

namespace {

namespace API = ZarnNet::API;
using Tessolt::Deferred;
using Tessolt::Promise;
using LoginAnswer = std::shared_ptr<API::LoginResponse>;

std::string NameOrAnonymous(const std::string& email) { return email.empty() ? "anonymous" : email; }

template <class T>
void RejectNextFrame(LoginFlowBase& flow, Deferred<T> deferred, std::string text) {
  Tessolt::PromiseFactory::StartNew(engine::Handle<engine::Component>(&flow),
                                    [deferred, text] { deferred.Reject(text); });
}

void LogBackendLogin(const char* provider, Promise<LoginAnswer> login) {
  login.Fail([provider](const Tessolt::Value& reason) {
    engine::Log::Warning(std::string(provider) + " login flow fail - " + LoginFailureText(reason));
  });
  login.Done([provider](const LoginAnswer& answer) {
    engine::Log::Info(std::string(provider) + " login: userId=" + answer->userId + " username=" + answer->username +
                      " authentication=" + std::to_string(static_cast<int>(answer->authentication)));
  });
}

}  // namespace

// --- the game service -----------------------------------------------------------------------

template <class T>
bool GameServiceLoginFlow<T>::isConnected() {
  auto& service = platform::GameService::Current();
  if (!service.available()) return false;
  auto user = service.localUser();
  return user && user->authenticated;
}

template <class T>
std::string GameServiceLoginFlow<T>::userName() {
  auto user = platform::GameService::Current().localUser();
  return user ? user->name : std::string();
}

template <class T>
void GameServiceLoginFlow<T>::LoginInternal(Deferred<LoginResult> deferred) {
  const GameServiceTexts& t = T::texts();
  auto& service = platform::GameService::Current();
  if (!service.available()) {
    deferred.Reject(std::string(t.notAvailable));
    return;
  }
  auto check = [deferred, &t](LoginFlowBase& flow) {
    Analytics::Login("authenticated", true, t.method, "");
    const std::string name = userName();
    static_cast<GameServiceLoginFlow&>(flow).CheckThenLogin(deferred, t.accountKind, t.accountKind, name);
  };
  if (auto user = service.localUser(); user && user->authenticated && !user->id.empty()) {
    check(*this);
    return;
  }
  const engine::Handle<engine::Component> listener(this);
  service.Authenticate([listener, deferred, check, &t](bool success, const std::string& error) {
    auto* flow = static_cast<LoginFlowBase*>(listener.Get());
    // Game Center's answer is taken even when the flow is gone; there is then nobody to check.
    if (!flow && !t.cancelResolves) return;
    if (success) {
      auto user = platform::GameService::Current().localUser();
      if (user && !user->id.empty()) {
        if (flow) check(*flow);
        return;
      }
      Analytics::Login("authenticated", false, t.method, "");
      deferred.Reject(std::string(user ? t.idLoading : t.userLoading));
      return;
    }
    if (t.cancelResolves && error.find("cancelled the login prompt") != std::string::npos) {
      deferred.Resolve(LoginResult(LoginResult::Status::Canceled));
      return;
    }
    Analytics::Login("authenticated", false, t.method, error);
    deferred.Reject(error);
  });
}

template <class T>
API::IsConnectedRequest GameServiceLoginFlow<T>::CreateLoginMethod() {
  API::IsConnectedRequest r;
  auto user = platform::GameService::Current().localUser();
  const std::string id = user ? user->id : std::string();
  if (std::string_view(T::texts().method) == platform::SignInProviders::kGooglePlay)
    r.googlePlayId = id;
  else
    r.gameCenterId = id;
  return r;
}

template <class T>
Promise<LoginAnswer> GameServiceLoginFlow<T>::BackendLogin() {
  auto& service = platform::GameService::Current();
  auto user = service.localUser();
  const std::string id = user ? user->id : std::string();
  const std::string name = user ? user->name : std::string();
  const std::string token = service.SignInToken(T::texts().method);
  const engine::Handle<engine::Component> listener(this);
  auto fill = [&](auto& r) {
    r.playerId = id;
    r.name = name;
    r.timeZone = ZarnothUtils::TimeUtil::TimeZoneString();
    r.signInToken = token;
  };
  if (std::string_view(T::texts().method) == platform::SignInProviders::kGooglePlay)
    return API::LoginGooglePlay::SendRequest(listener, true, [&](API::LoginGooglePlayRequest& r) { fill(r); });
  return API::LoginGameCenter::SendRequest(listener, true, [&](API::LoginGameCenterRequest& r) { fill(r); });
}

template <class T>
void GameServiceLoginFlow<T>::CreateNewAccountInternal(Deferred<CredentialPtr> deferred) {
  auto& service = platform::GameService::Current();
  if (!service.available()) return RejectNextFrame(*this, deferred, T::texts().notAvailable);
  auto user = service.localUser();
  if (!user || !user->authenticated) return RejectNextFrame(*this, deferred, T::texts().logInFirst);
  this->CreateThroughBackendLogin(deferred);
}

template <class T>
void GameServiceLoginFlow<T>::AttachLoginMethodInternal(Deferred<LoginResult> deferred) {
  this->AttachThroughBackendLogin(deferred, T::texts().accountKind, userName());
}

template class GameServiceLoginFlow<GooglePlayLoginFlow>;
template class GameServiceLoginFlow<GameCenterLoginFlow>;

const GameServiceTexts& GooglePlayLoginFlow::texts() {
  static const GameServiceTexts t{"googleplay",
                                  "Google Play account",
                                  "Google Play is not available.",
                                  "Your Google Play user is loading, please try again.",
                                  "Your Google Play identifier is loading, please try again.",
                                  "Log in to Google Play before creating a new account.",
                                  false};
  return t;
}

const GameServiceTexts& GameCenterLoginFlow::texts() {
  static const GameServiceTexts t{"gamecenter",
                                  "Game Center account",
                                  "Game Center service is not available.",
                                  "Your Game Center user is loading, please try again.",
                                  "Your Game Center identifier is loading, please try again.",
                                  "Log in to Game Center before creating a new account.",
                                  true};
  return t;
}

// --- the account provider's sign-in ------------------------------------------------------------

namespace {

engine::Routine AwaitSignIn(std::shared_ptr<platform::AccountSignInTask> task, std::function<void()> then) {
  auto ready = [task] { return task->done(); };
  co_await engine::WaitUntil{ready};
  then();
}

}  // namespace

void GoogleSignInLoginFlow::LoginInternal(Deferred<LoginResult> deferred) {
  auto task = platform::AccountSignIn::Current().SignIn();
  // The task ends on the provider's thread; the steps after it need the main thread.
  StartRoutine(AwaitSignIn(task, [this, task, deferred] { Continue(task, deferred); }));
}

void GoogleSignInLoginFlow::Continue(const std::shared_ptr<platform::AccountSignInTask>& task,
                                     Deferred<LoginResult> deferred) {
  const platform::AccountSignInResult& r = task->result();
  using Outcome = platform::AccountSignInResult::Outcome;
  if (r.outcome == Outcome::Faulted) {
    deferred.Reject(r.fault);
    return;
  }
  if (r.outcome == Outcome::Canceled) {
    engine::Log::Info("Google Sign in canceled");
    deferred.Resolve(LoginResult(LoginResult::Status::Canceled));
    return;
  }
  engine::Log::Info("Signed in to Google - Email: " + r.email + " GoogleId " + r.userId);
  GoogleAccountSignIn::SaveCredentials(r.userId, r.email, true);
  signInToken_ = r.signInToken;
  CheckThenLogin(deferred, "Google Sign In", "Google ID", NameOrAnonymous(r.email));
}

API::IsConnectedRequest GoogleSignInLoginFlow::CreateLoginMethod() {
  API::IsConnectedRequest r;
  r.googleSignInId = GoogleAccountSignIn::googleSignInId();
  return r;
}

Promise<LoginAnswer> GoogleSignInLoginFlow::BackendLogin() {
  const std::string id = GoogleAccountSignIn::googleSignInId();
  const std::string email = GoogleAccountSignIn::email();
  // A token from an earlier run is gone: ask the provider's word again for the stored id.
  if (signInToken_.empty()) signInToken_ = platform::LocalSignInToken(platform::SignInProviders::kGoogleSignIn, id);
  auto login = API::LoginGoogleSignIn::SendRequest(self(), true, [&](API::LoginGoogleSignInRequest& r) {
    r.googleSignInId = id;
    r.email = email;
    r.timeZone = ZarnothUtils::TimeUtil::TimeZoneString();
    // A token logs in once.
    r.signInToken = std::exchange(signInToken_, std::string());
  });
  LogBackendLogin("Google", login);
  return login;
}

void GoogleSignInLoginFlow::CreateNewAccountInternal(Deferred<CredentialPtr> deferred) {
  CreateThroughBackendLogin(deferred);
}

void GoogleSignInLoginFlow::AttachLoginMethodInternal(Deferred<LoginResult> deferred) {
  AttachThroughBackendLogin(deferred, "Google ID", NameOrAnonymous(GoogleAccountSignIn::email()));
}

// --- Sign in with Apple ------------------------------------------------------------------------

void AppleLoginFlow::LoginInternal(Deferred<LoginResult> deferred) {
  // Starting the sign-in fails on a platform without it.
  deferred.Reject(std::string("Sign in with Apple is not supported on this device."));
}

API::IsConnectedRequest AppleLoginFlow::CreateLoginMethod() {
  API::IsConnectedRequest r;
  r.appleId = AppleSignIn::appleId();
  return r;
}

Promise<LoginAnswer> AppleLoginFlow::BackendLogin() {
  const std::string id = AppleSignIn::appleId();
  const std::string email = AppleSignIn::email();
  const std::string token = platform::LocalSignInToken(platform::SignInProviders::kApple, id);
  auto login = API::LoginApple::SendRequest(self(), true, [&](API::LoginAppleRequest& r) {
    r.appleId = id;
    r.email = email;
    r.timeZone = ZarnothUtils::TimeUtil::TimeZoneString();
    r.signInToken = token;
  });
  LogBackendLogin("Apple", login);
  return login;
}

void AppleLoginFlow::CreateNewAccountInternal(Deferred<CredentialPtr> deferred) { CreateThroughBackendLogin(deferred); }

void AppleLoginFlow::AttachLoginMethodInternal(Deferred<LoginResult> deferred) {
  AttachThroughBackendLogin(deferred, "Apple ID", NameOrAnonymous(AppleSignIn::email()));
}

// --- the social network (switched off at the backend) -----------------------------------------

void FacebookLoginFlow::LoginInternal(Deferred<LoginResult> deferred) {
  if (!platform::Vendors::social().isInitialized())
    return RejectNextFrame(*this, deferred, "Initializing Facebook. Please try again.");
  // Its backend login is switched off, so no session can come of it.
  API::LoginFacebook::SendRequest(self(), true)
      .Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(LoginFailureText(reason)); })
      .Done([deferred](const LoginAnswer&) { deferred.Reject(std::string("Facebook login result was empty")); });
}

API::IsConnectedRequest FacebookLoginFlow::CreateLoginMethod() { return {}; }

void FacebookLoginFlow::CreateNewAccountInternal(Deferred<CredentialPtr> deferred) {
  RejectNextFrame(*this, deferred, "Log in to Facebook before creating a new account");
}

void FacebookLoginFlow::AttachLoginMethodInternal(Deferred<LoginResult> deferred) {
  API::LoginFacebook::SendRequest(self(), true)
      .Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(LoginFailureText(reason)); })
      .Done([deferred](const LoginAnswer& answer) {
        deferred.Resolve(LoginResult(LoginResult::Status::LoginExistingAccount, "Facebook account", "",
                                     std::make_shared<ZarnNet::Credential>(*answer)));
      });
}

// --- guest accounts (switched off at the backend) ---------------------------------------------

void GuestLoginFlow::LoginInternal(Deferred<LoginResult> deferred) {
  deferred.Resolve(LoginResult(LoginResult::Status::CreateGuestAccount, "Guest account", ""));
}

void GuestLoginFlow::CreateNewAccountInternal(Deferred<CredentialPtr> deferred) {
  API::LoginGuest::SendRequest(self(), true, [](API::LoginGuestRequest& r) {
    r.timeZone = ZarnothUtils::TimeUtil::TimeZoneString();
  }).Fail([deferred](const Tessolt::Value& reason) {
      deferred.Reject(LoginFailureText(reason));
    }).Done([deferred](const LoginAnswer& answer) {
    auto credential = std::make_shared<ZarnNet::Credential>(*answer);
    credential->isGuestAccount = true;
    deferred.Resolve(credential);
  });
}

void GuestLoginFlow::AttachLoginMethodInternal(Deferred<LoginResult> deferred) {
  RejectNextFrame(*this, deferred, "Not supported.");
}

// --- the developer's test login ---------------------------------------------------------------

Promise<LoginResult> EditorLoginFlow::Login(engine::GameObject& owner, const std::string& userId,
                                            const std::string& password) {
  auto* flow = SceneObjectExt::GetOrAddComponent<EditorLoginFlow>(owner);
  flow->userId = userId;
  flow->password = password;
  return LoginFlow<EditorLoginFlow>::Login(owner, false);
}

Promise<LoginResult> EditorLoginFlow::TestLogin(engine::GameObject& owner, const std::string& playerId,
                                                const std::string& username) {
  auto* flow = SceneObjectExt::GetOrAddComponent<EditorLoginFlow>(owner);
  flow->testPlayerId = playerId;
  flow->testUsername = username;
  return LoginFlow<EditorLoginFlow>::Login(owner, false);
}

void EditorLoginFlow::LoginInternal(Deferred<LoginResult> deferred) {
  if (testPlayerId.empty()) {
    deferred.Reject(std::string("This action is not allowed in this version."));
    return;
  }
  const std::string playerId = testPlayerId;
  const std::string username = testUsername;
  const std::string token = platform::LocalSignInToken(platform::SignInProviders::kGameCenter, playerId);
  const Listener listener = self();
  API::LoginGameCenter::SendRequest(listener, true, [&](API::LoginGameCenterRequest& r) {
    r.playerId = playerId;
    r.name = username;
    r.signInToken = token;
  }).Fail([deferred](const Tessolt::Value& reason) {
      deferred.Reject(LoginFailureText(reason));
    }).Done([listener, deferred, username](const LoginAnswer& answer) {
    auto credential =
        std::make_shared<ZarnNet::Credential>(answer->userId, username, answer->password, answer->authentication);
    API::GetUser::SendRequest(listener, true, [&](API::GetUserRequest& r) {
      r.userId = answer->userId;
    }).Fail([deferred](const Tessolt::Value& reason) {
        deferred.Reject(LoginFailureText(reason));
      }).Done([listener, deferred, credential, username](const std::shared_ptr<API::GetUserResponse>& user) {
      auto done = [deferred, credential] {
        deferred.Resolve(LoginResult(LoginResult::Status::LoginExistingAccount, "", "", credential));
      };
      if (user->user.username.empty()) {
        // The envelope takes the credential inside the send.
        auto& current = ZarnNet::Net().credential;
        current = credential;
        auto sent = UpdateUsername(listener, username);
        current = nullptr;
        sent.Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(LoginFailureText(reason)); }).Done(done);
        return;
      }
      if (credential->username.empty()) credential->username = user->user.username;
      done();
    });
  });
}

API::IsConnectedRequest EditorLoginFlow::CreateLoginMethod() { return {}; }

void EditorLoginFlow::CreateNewAccountInternal(Deferred<CredentialPtr> deferred) {
  RejectNextFrame(*this, deferred, "Not supported.");
}

void EditorLoginFlow::AttachLoginMethodInternal(Deferred<LoginResult> deferred) {
  RejectNextFrame(*this, deferred, "Not supported.");
}
