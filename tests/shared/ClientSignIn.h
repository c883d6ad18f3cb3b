#pragma once
// Signs in to a glimra-server through the game's own client and the local sign-in provider, as a
// phone would. Header-only: programs that include it link the net layer and the provider.
#include <memory>
#include <string>
#include <utility>

#include "core/Component.h"
#include "foundation/promise/PromiseFactory.h"
#include "net/endpoints/CoreEndpoints.h"
#include "platform/signin/LocalSignInProvider.h"
#include "shared/Pump.h"

namespace testkit {

// The backend's answer, or null when it refused or did not answer.
inline std::shared_ptr<ZarnNet::API::LoginResponse> SignInThroughClient(platform::SignInKey key,
                                                                        const std::string& player) {
  const platform::LocalSignInProvider provider(std::move(key));
  std::shared_ptr<ZarnNet::API::LoginResponse> login;
  bool failed = false;
  ZarnNet::API::LoginGooglePlay::SendRequest(engine::Handle<engine::Component>(Tessolt::PromiseFactory::GlobalHost()),
                                             [&](ZarnNet::API::LoginGooglePlayRequest& r) {
                                               r.playerId = player;
                                               r.name = player;
                                               r.timeZone = "UTC";
                                               r.signInToken =
                                                   provider.SignIn(platform::SignInProviders::kGooglePlay, player);
                                             })
      .Fail([&](const Tessolt::Value&) { failed = true; })
      .Done([&](const std::shared_ptr<ZarnNet::API::LoginResponse>& r) { login = r; });
  if (!Pump([&] { return login || failed; })) return nullptr;
  return login;
}

}  // namespace testkit
