#pragma once
// Pieces the test backend's tests share: envelopes as the game's client writes them, a sign-in
// key and tokens of the local sign-in provider.

#include <filesystem>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/signin/LocalSignInProvider.h"
#include "shared/ServerRequests.h"

namespace servertest {

using nlohmann::json;

using testkit::Envelope;

// A fresh random key, as a deployment would make one.
inline platform::SignInKey RandomKey() {
  std::random_device rd;
  std::string text;
  for (int i = 0; i < 48; ++i) text.push_back("0123456789abcdef"[rd() % 16]);
  return platform::SignInKey::FromText(text);
}

// What the local provider hands the game for this player at this time.
inline std::string TokenFor(const platform::SignInKey& key, std::string_view provider, std::string_view playerId,
                            std::int64_t now) {
  return platform::LocalSignInProvider(key, [now] { return now; }).SignIn(provider, playerId);
}

}  // namespace servertest
