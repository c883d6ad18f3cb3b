#pragma once
// The local sign-in provider: signs a player in by issuing a short-lived token for their
// provider id, which the backend checks before it opens a session.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/signin/SignInToken.h"

namespace platform {

class LocalSignInProvider {
 public:
  static constexpr std::int64_t kDefaultLifetimeMs = 10 * 60 * 1000;

  // clock: ms since 1970 UTC; empty = the system clock.
  explicit LocalSignInProvider(SignInKey key, std::function<std::int64_t()> clock = {},
                               std::int64_t lifetimeMs = kDefaultLifetimeMs);

  // A token vouching for the player id at this provider (one of SignInProviders).
  std::string SignIn(std::string_view provider, std::string_view playerId) const;

 private:
  SignInKey key_;
  std::function<std::int64_t()> clock_;
  std::int64_t lifetimeMs_;
};

}  // namespace platform
