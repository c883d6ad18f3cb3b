#pragma once
// The backend client's run state in one object: the session (the signed-in credential and the
// switches pausing uploads and advert downloads), the credential key store's folder and secret
// store, the user names the backend refused as taken, and a developer's duel length. The
// NetObjects record holds it; the game leaves it to be made on first use, and a test makes a
// fresh one (tests/shared/FreshNet.h).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Services.h"

namespace ZarnNet {

class Credential;
class SecretStore;

struct NetState {
  // The signed-in account's credential; none when signed out (GlobalSettings::isLoggedIn).
  std::shared_ptr<Credential> credential;
  // Whether the player's data may be uploaded now: cleared while an event race loads, set again
  // when it ends.
  bool isSyncingAllowed = true;
  // Whether adverts may download now: off until start-up allows them and during some races.
  bool isAdDownloadingEnabled = false;
  // A sign-in is under way.
  bool isLoggingIn = false;
  // The folder of the credential key file; empty: <persistent data>/keystore.
  std::string keyDirectory;
  // The secret store the credential key goes to once chosen (null: the key file only); until
  // then the desktop's Secret Service is taken on first use.
  std::shared_ptr<SecretStore> secretStore;
  bool secretStoreChosen = false;
  // The key file fallback has been logged (once a run).
  bool keyFileFallbackLogged = false;
  // The names the backend reported as taken, in order.
  std::vector<std::string> unavailableUsernames;
  // A last-online time was recorded for the signed-in player (LastOnline).
  bool didUpdateLastTimeOnline = false;
  // A developer's duel window length in seconds (`--dev-duel-seconds`); 0: the release length.
  int32_t debugChallengeSeconds = 0;
};

struct NetObjects : engine::ServicesRecord<NetObjects> {
  // Empty: Net() makes one on first use.
  std::shared_ptr<NetState> state;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};

// The installed state.
NetState& Net();

}  // namespace ZarnNet
