#pragma once
// The account identity issued by the server at login, kept in "credential.glmx".
//
// The password never appears in the file in clear: it is sealed with AES-256-GCM under a key
// from the key store (the desktop's secret store, else a key file only the user can read) and
// bound to the user id. A file from
// an older build holding the clear password still loads; the next save seals it.

#include <memory>
#include <optional>
#include <string>

#include "foundation/files/Path.h"
#include "foundation/promise/Promise.h"
#include "net/Records.h"
#include "net/SecretStore.h"
#include "net/WebRequest.h"

namespace ZarnNet {

namespace API {
struct LoginResponse;
}

class Credential {
 public:
  std::string userId;
  std::string username;
  std::string password;  // server-issued; never logged, never shown
  std::string avatarUrl;
  Authentication authentication = Authentication::User;
  bool hasAttachedFacebook = false;
  bool hasAttachedTwitter = false;
  bool hasAttachedGameCenter = false;
  bool hasAttachedGooglePlay = false;
  bool hasAttachedAppleId = false;
  bool hasAttachedGoogleSignInId = false;
  bool isNewAccount = false;
  bool isGuestAccount = false;
  std::optional<ZarnothUtils::Path> path;  // where it is stored; not part of the file

  Credential() = default;
  Credential(std::string userId, std::string username, std::string password, Authentication authentication);
  explicit Credential(const API::LoginResponse& login);

  bool isModerator() const {
    return authentication == Authentication::Moderator || authentication == Authentication::Admin;
  }
  bool isAdmin() const { return authentication == Authentication::Admin; }
  bool IsMe(const std::string& id) const { return id == userId; }
  // "userId=<id> username=<name>"; never the password.
  std::string ToString() const;

  // Reads the file; fails with a text when it is missing or unreadable.
  static Tessolt::Promise<std::shared_ptr<Credential>> Load(const Listener& listener, const ZarnothUtils::Path& path);
  // Writes the whole file atomically (the password sealed); the promise settles next frame.
  Tessolt::Promise<> Save();
  Tessolt::Promise<> Save(const ZarnothUtils::Path& to);

  // The file's text and its reading, without the file system (shared with Load and Save).
  std::string ToFileText() const;
  static std::shared_ptr<Credential> FromFileText(const std::string& text);
};

// The key that seals the credential's password: one random key per installation, kept in the
// desktop's secret store (the Secret Service) under a name that carries the key folder, so each
// data folder has its own. Only where no secret store runs (headless, CI) or it refuses the key
// is the key kept in a file only the user may read ("credential.key" in a private "keystore"
// folder of the data folder), and the log says so once. A key found in that file while the
// secret store runs is moved into it and the file removed; opening tries both keys, so a
// credential sealed under either stays readable.
class CredentialKeyStore {
 public:
  // The folder of the key file; default: <persistent data>/keystore.
  static void SetDirectory(std::string directory);
  static std::string KeyPath();
  // The secret store used is NetState's (default: the Secret Service).
  // The key's name in the secret store.
  static std::string SecretName();

  // "enc:v1:" + base64(nonce, ciphertext, tag); the user id is bound as associated data.
  static std::string Seal(const std::string& password, const std::string& userId);
  // The password, or none when the text is sealed but cannot be opened (wrong key, altered).
  static std::optional<std::string> Open(const std::string& stored, const std::string& userId);
  static bool IsSealed(const std::string& stored);
};

}  // namespace ZarnNet
