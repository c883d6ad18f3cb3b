#include "menus/accounts/login/LoginFlow.h"

#include <filesystem>
#include <utility>

#include "core/Log.h"
#include "foundation/files/GamePaths.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/Log.h"
#include "net/NetObjects.h"
#include "net/endpoints/SiblingEndpoints.h"
#include "userdata/SingularInterface.h"
#include "userdata/UserDataBlob.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/ZoneProgress.h"

namespace {

namespace API = ZarnNet::API;
namespace UD = ZarnNet::Glimra::UserData;
using Tessolt::Deferred;
using Tessolt::Promise;

CredentialPtr& Current() { return ZarnNet::Net().credential; }

// Moves a folder of the play before login when it exists and the destination does not.
void MoveFolder(const ZarnothUtils::Path& from, const ZarnothUtils::Path& to, const char* failureText) {
  namespace fs = std::filesystem;
  try {
    const fs::path source = from.unsafePath();
    const fs::path target = to.unsafePath();
    if (!fs::exists(source) || fs::exists(target)) return;
    if (target.has_parent_path()) fs::create_directories(target.parent_path());
    fs::rename(source, target);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(failureText) + e.what());
  }
}

}  // namespace

std::string LoginFailureText(const Tessolt::Value& reason) {
  if (const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason)) return failure->errorMessage;
  if (const auto* text = std::any_cast<std::string>(&reason)) return *text;
  return Tessolt::ValueText(reason);
}

Promise<bool> LoginFlowBase::DoesUserExist(const API::IsConnectedRequest& identity) {
  Deferred<bool> deferred;
  API::IsConnected::SendRequest(self(), true, [identity](API::IsConnectedRequest& r) {
    r = identity;
    // The social network's id travels as the app's id only.
    r.appFacebookId = identity.facebookId.empty() ? identity.appFacebookId : identity.facebookId;
    r.facebookId.clear();
  }).Fail([deferred](const Tessolt::Value& reason) {
      deferred.Reject(LoginFailureText(reason));
    }).Done([deferred](const std::shared_ptr<API::IsConnectedResponse>& answer) {
    deferred.Resolve(answer && !answer->userId.empty() && !answer->userName.empty());
  });
  return deferred.Promise();
}

void LoginFlowBase::LoggedIn(const CredentialPtr& credential, bool isNewAccount) {
  if (!credential) return;
  credential->isNewAccount = isNewAccount;
  engine::Log::Info("Logged in " + credential->ToString() + " isNewAccount=" + (isNewAccount ? "True" : "False"));
  if (isNewAccount) {
    MoveFolder(GamePaths::notLoggedInSavePath(), GamePaths::GetUserSavePath(credential->userId),
               "Failed to rename save path directory. User data will be lost. ");
    MoveFolder(GamePaths::notLoggedInTempPath(), GamePaths::GetUserTempPath(credential->userId),
               "Failed to rename temp path directory. User data will be lost. ");
  }
  Current() = credential;
  SingularInterface::SetCustomUserId(credential->userId);
}

Promise<> LoginFlowBase::UpdateUsername(const Listener& listener, const std::string& username) {
  Deferred<> deferred;
  API::UpdateUser::SendRequest(listener, true, [username](API::UpdateUserRequest& r) {
    r.username = username;
  }).Fail([deferred](const Tessolt::Value& reason) {
      deferred.Reject(LoginFailureText(reason));
    }).Done([deferred] { deferred.Resolve(); });
  return deferred.Promise();
}

Promise<> LoginFlowBase::ConnectGuestAccount(const Listener& listener, const CredentialPtr& masterCredential,
                                             const CredentialPtr& guestCredential) {
  Deferred<> deferred;
  // The envelope takes the current credential inside the send.
  CredentialPtr previous = std::exchange(Current(), masterCredential);
  API::Keltrin::ConnectGuestAccount::SendRequest(listener, true,
                                                 [guestCredential](API::Keltrin::ConnectGuestAccountRequest& r) {
                                                   r.guestUserId = guestCredential->userId;
                                                   r.guestPassword = guestCredential->password;
                                                 })
      .Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(LoginFailureText(reason)); })
      .Done([deferred] { deferred.Resolve(); });
  Current() = std::move(previous);
  return deferred.Promise();
}

bool LoginFlowBase::IsNearEmpty(const UD::Equipment* equipment, const UD::ZoneProgress* firstZone) {
  const bool fewSleds = !equipment || equipment->bikes.size() < 2;
  const bool firstTrackClosed = !firstZone || firstZone->trackProgress.empty() || !firstZone->trackProgress[0] ||
                                !firstZone->trackProgress[0]->isUnlocked;
  return fewSleds && firstTrackClosed;
}

namespace {

// Step 4 of the login: an existing account, by the near-empty rule.
void SettleExistingAccount(LoginFlowBase& flow, Deferred<LoginResult> deferred, LoginResult result,
                           const UD::Equipment& equipment, const UD::ZoneProgress& firstZone) {
  const CredentialPtr found = result.credential;
  if (!LoginFlowBase::IsNearEmpty(&equipment, &firstZone)) {
    LoginFlowBase::LoggedIn(found, false);
    deferred.Resolve(std::move(result));
    return;
  }
  const CredentialPtr current = Current();
  if (!current) {
    LoginFlowBase::LoggedIn(found, true);
    deferred.Resolve(std::move(result));
    return;
  }
  engine::Log::Info("Found existing account with id " + found->userId + ". Current guest account has id " +
                    current->userId + ". Trying to connect them.");
  LoginFlowBase::ConnectGuestAccount(engine::Handle<engine::Component>(&flow), found, current)
      .Fail([deferred, found, current](const Tessolt::Value& reason) {
        const std::string error = LoginFailureText(reason);
        engine::Log::Error("Failed to connect master account with id " + found->userId + " with guest account " +
                           current->userId + ". Error: " + error);
        deferred.Reject(error);
      })
      .Done([deferred, result, found, current]() mutable {
        engine::Log::Info("Done connecting accounts!");
        found->userId = current->userId;
        found->password = current->password;
        found->isGuestAccount = false;
        LoginFlowBase::LoggedIn(found, false);
        deferred.Resolve(std::move(result));
      });
}

}  // namespace

Promise<LoginResult> LoginFlowBase::RunLogin(LoginFlowBase& flow, bool attach) {
  const Listener listener(&flow);
  const CredentialPtr current = Current();
  Deferred<LoginResult> deferred;
  auto rejectNextFrame = [&](const char* term) {
    const std::string text = LocalizationManager::GetTranslation(term);
    Tessolt::PromiseFactory::StartNew(listener, [deferred, text] { deferred.Reject(text); });
  };
  if (attach && !current) {
    rejectNextFrame("Error/Login/LoginToAttachLoginMethod");
    return deferred.Promise();
  }
  if (current && !current->isGuestAccount && !attach) {
    rejectNextFrame("Error/Login/AlreadyLoggedInAttachFlag");
    return deferred.Promise();
  }
  Tessolt::PromiseFactory::StartNew(listener, [listener, attach, deferred] {
    auto* self = static_cast<LoginFlowBase*>(listener.Get());
    if (!self) return;
    Deferred<LoginResult> inner;
    inner.Promise()
        .Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(reason); })
        .Done([listener, attach, deferred](const LoginResult& result) {
          auto* flow = static_cast<LoginFlowBase*>(listener.Get());
          if (!flow) return;
          if (attach) {
            const CredentialPtr now = Current();
            if (result.credential && now && result.credential->userId == now->userId)
              LoggedIn(result.credential, false);
            deferred.Resolve(result);
            return;
          }
          if (result.status != LoginResult::Status::LoginExistingAccount || !result.credential) {
            deferred.Resolve(result);
            return;
          }
          const std::string userId = result.credential->userId;
          auto equipment = std::make_shared<std::optional<UD::Equipment>>();
          auto zone = std::make_shared<std::optional<UD::ZoneProgress>>();
          auto failed = std::make_shared<bool>(false);
          auto settle = [listener, deferred, result, equipment, zone, failed] {
            if (*failed || !*equipment || !*zone) return;
            if (auto* f = static_cast<LoginFlowBase*>(listener.Get()))
              SettleExistingAccount(*f, deferred, result, **equipment, **zone);
          };
          auto fail = [deferred, failed](const Tessolt::Value& reason) {
            if (std::exchange(*failed, true)) return;
            deferred.Reject(LoginFailureText(reason));
          };
          UD::UserDataBlob<UD::Equipment>::DownloadPublicUserData(listener, userId)
              .Fail(fail)
              .Done([equipment, settle](const UD::Equipment& e) {
                *equipment = e;
                settle();
              });
          UD::UserDataBlob<UD::ZoneProgress>::DownloadPublicUserData(listener, userId, 0)
              .Fail(fail)
              .Done([zone, settle](const UD::ZoneProgress& z) {
                *zone = z;
                settle();
              });
        });
    self->LoginInternal(inner);
  });
  return deferred.Promise();
}

Promise<CreateAccountResult> LoginFlowBase::RunCreateNewAccount(LoginFlowBase& flow, NewAccount newAccount) {
  const Listener listener(&flow);
  const CredentialPtr previous = Current();
  Deferred<CreateAccountResult> deferred;
  Deferred<CreateAccountResult> outcome;
  // Step 6: the outcome decides the credential.
  outcome.Promise()
      .Fail([deferred, previous](const Tessolt::Value& reason) {
        Current() = previous;
        deferred.Reject(reason);
      })
      .Done([deferred, previous](const CreateAccountResult& result) {
        if (result.status == CreateAccountResult::Status::Success)
          LoggedIn(result.credential, true);
        else
          Current() = previous;
        deferred.Resolve(result);
      });
  Tessolt::PromiseFactory::StartNew(listener, [listener, newAccount, outcome] {
    auto* self = static_cast<LoginFlowBase*>(listener.Get());
    if (!self) return;
    const API::IsConnectedRequest method = self->CreateLoginMethod();
    API::IsUsernameAvailable::SendRequest(listener, true, [&](API::IsUsernameAvailableRequest& r) {
      r.username = newAccount.username;
      r.loginMethod = method;
    }).Fail([outcome](const Tessolt::Value& reason) {
        outcome.Reject(LoginFailureText(reason));
      }).Done([listener, newAccount, outcome](const std::shared_ptr<API::IsUsernameAvailableResponse>& answer) {
      if (!answer || !answer->available) {
        outcome.Resolve(CreateAccountResult(CreateAccountResult::Status::UsernameUnavailable));
        return;
      }
      auto* flow = static_cast<LoginFlowBase*>(listener.Get());
      if (!flow) return;
      Deferred<CredentialPtr> made;
      made.Promise()
          .Fail([outcome](const Tessolt::Value& reason) { outcome.Reject(LoginFailureText(reason)); })
          .Done([listener, newAccount, outcome](const CredentialPtr& credential) {
            if (!credential) {
              outcome.Reject(std::string("No credential"));
              return;
            }
            Current() = credential;
            auto sent = UpdateUsername(listener, newAccount.username);
            // The request took the credential into its envelope already.
            Current() = nullptr;
            sent.Fail([outcome](const Tessolt::Value& reason) { outcome.Reject(LoginFailureText(reason)); })
                .Done([outcome, credential, newAccount] {
                  credential->username = newAccount.username;
                  CreateAccountResult result(CreateAccountResult::Status::Success);
                  result.credential = credential;
                  outcome.Resolve(result);
                });
          });
      flow->CreateNewAccountInternal(made);
    });
  });
  return deferred.Promise();
}

Promise<bool> LoginFlowBase::RunAttachLoginMethod(LoginFlowBase& flow) {
  const Listener listener(&flow);
  Deferred<bool> deferred;
  Tessolt::PromiseFactory::StartNew(listener, [listener, deferred] {
    auto* self = static_cast<LoginFlowBase*>(listener.Get());
    if (!self) return;
    Deferred<LoginResult> inner;
    inner.Promise()
        .Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(reason); })
        .Done([deferred](const LoginResult& result) {
          const CredentialPtr now = Current();
          if (!result.credential || !now || result.credential->userId != now->userId) {
            deferred.Resolve(false);
            return;
          }
          Current() = result.credential;
          result.credential->Save(GamePaths::credential());
          deferred.Resolve(true);
        });
    self->AttachLoginMethodInternal(inner);
  });
  return deferred.Promise();
}

void LoginFlowBase::CheckThenLogin(Deferred<LoginResult> deferred, const std::string& newKind,
                                   const std::string& existingKind, const std::string& name) {
  const Listener listener = self();
  DoesUserExist(CreateLoginMethod())
      .Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(LoginFailureText(reason)); })
      .Done([listener, deferred, newKind, existingKind, name](bool exists) {
        if (!exists) {
          deferred.Resolve(LoginResult(LoginResult::Status::CreateNewAccount, newKind, name));
          return;
        }
        auto* flow = static_cast<LoginFlowBase*>(listener.Get());
        if (!flow) return;
        flow->BackendLogin()
            .Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(LoginFailureText(reason)); })
            .Done([deferred, existingKind, name](const std::shared_ptr<API::LoginResponse>& answer) {
              deferred.Resolve(LoginResult(LoginResult::Status::LoginExistingAccount, existingKind, name,
                                           std::make_shared<ZarnNet::Credential>(*answer)));
            });
      });
}

Promise<std::shared_ptr<API::LoginResponse>> LoginFlowBase::BackendLogin() {
  return Promise<>::Reject<std::shared_ptr<API::LoginResponse>>(std::string("Not supported."));
}

void LoginFlowBase::CreateThroughBackendLogin(Deferred<CredentialPtr> deferred) {
  BackendLogin()
      .Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(LoginFailureText(reason)); })
      .Done([deferred](const std::shared_ptr<API::LoginResponse>& answer) {
        deferred.Resolve(std::make_shared<ZarnNet::Credential>(*answer));
      });
}

void LoginFlowBase::AttachThroughBackendLogin(Deferred<LoginResult> deferred, const std::string& kind,
                                              const std::string& name) {
  BackendLogin()
      .Fail([deferred](const Tessolt::Value& reason) { deferred.Reject(LoginFailureText(reason)); })
      .Done([deferred, kind, name](const std::shared_ptr<API::LoginResponse>& answer) {
        deferred.Resolve(LoginResult(LoginResult::Status::LoginExistingAccount, kind, name,
                                     std::make_shared<ZarnNet::Credential>(*answer)));
      });
}
