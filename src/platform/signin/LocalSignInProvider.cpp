#include "platform/signin/LocalSignInProvider.h"

#include <chrono>

namespace platform {

LocalSignInProvider::LocalSignInProvider(SignInKey key, std::function<std::int64_t()> clock, std::int64_t lifetimeMs)
    : key_(std::move(key)), clock_(std::move(clock)), lifetimeMs_(lifetimeMs) {
  if (!clock_) {
    clock_ = [] {
      using namespace std::chrono;
      return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    };
  }
}

std::string LocalSignInProvider::SignIn(std::string_view provider, std::string_view playerId) const {
  const std::int64_t now = clock_();
  return IssueSignInToken(key_, {std::string(provider), std::string(playerId), now, now + lifetimeMs_});
}

}  // namespace platform
