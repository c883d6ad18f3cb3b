#pragma once
// The backend client's run state in one object: the credential key store's folder and secret
// store, and the user names the backend refused as taken. The NetObjects record holds it; the
// game leaves it to be made on first use, and a test makes a fresh one (tests/shared/FreshNet.h).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Services.h"

namespace ZarnNet {

class SecretStore;

struct NetState {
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
};

struct NetObjects : engine::ServicesRecord<NetObjects> {
  // Empty: Net() makes one on first use.
  std::shared_ptr<NetState> state;

  std::vector<std::string_view> MissingRequired() const { return {}; }
};

// The installed state.
NetState& Net();

}  // namespace ZarnNet
