#pragma once
// Accounts, sign-in provider links and issued passwords.
//
// Every login issues a fresh random password for that session. Only a keyed hash of it (HMAC
// under the session's own random salt) is kept; the text handed to the client is
// "<session id>.<secret>", so a check costs one hash whether the secret is right or wrong (the
// secret is random and long, so a slow hash would add nothing). A session expires, and an account
// keeps only its newest sessions.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Database.h"
#include "net/Records.h"

namespace glimra::server {

struct Account {
  std::int64_t rowId = 0;
  std::string userId;  // the id the client knows (random hex)
  std::string username;
  ZarnNet::Authentication authentication = ZarnNet::Authentication::User;
  bool isGuest = false;
};

// Sign-in providers an account can be attached to; the names are the server's own.
enum class Provider { GooglePlay, GameCenter, Apple, GoogleSignIn };
std::string_view ProviderName(Provider provider);

struct ProviderLinks {
  bool googlePlay = false;
  bool gameCenter = false;
  bool apple = false;
  bool googleSignIn = false;
};

struct SessionPolicy {
  std::int64_t lifetimeMs = std::int64_t{30} * 24 * 60 * 60 * 1000;
  int maxPerAccount = 10;  // a new login drops the oldest beyond this
};

// Usernames are cut to this many bytes, never inside a UTF-8 character.
inline constexpr std::size_t kMaxUsernameBytes = 32;
// A name shown to other players holds no control characters (C0, DEL, C1) and none of the
// characters that turn the direction of the text around it (embeddings, overrides, isolates).
bool IsShowableName(std::string_view utf8);
// The longest prefix of valid UTF-8 text that fits in maxBytes.
std::string CutUtf8(std::string_view text, std::size_t maxBytes);

class Accounts {
 public:
  // Creates the tables when missing and brings older ones up to date.
  static void CreateSchema(Database& db);

  // Works on one connection.
  explicit Accounts(Database& db, SessionPolicy policy = {});

  struct Login {
    Account account;
    std::string password;  // the one moment it exists in clear: the login answer
    bool isNewAccount = false;
  };

  // Signs in the account attached to the provider id, creating it (named after preferredName
  // when that name is free and showable) on first sight.
  Login LoginWithProvider(Provider provider, std::string_view providerId, std::string_view preferredName,
                          std::int64_t now);

  // The account when userId and password match an issued session that has not expired.
  std::optional<Account> Verify(std::string_view userId, std::string_view password, std::int64_t now);

  // Marks a provider's sign-in token used; false when it already was (a token logs in once).
  // Kept until it expires, when the token is refused for its age anyway.
  bool UseSignInToken(std::string_view token, std::int64_t expiresAt, std::int64_t now);

  std::optional<Account> Find(std::string_view userId);
  // The account attached to the provider id; none creates nothing.
  std::optional<Account> FindByProvider(Provider provider, std::string_view providerId);
  // The account's role; it reaches the game with the next login answer.
  void SetAuthentication(std::int64_t rowId, ZarnNet::Authentication authentication);
  // Renames the account; false when another account holds the name (in any letter case).
  bool Rename(std::int64_t rowId, std::string_view username);
  // The account's public properties (the profile frame), by key.
  void SetProperty(std::int64_t rowId, std::string_view key, std::string_view value);
  std::map<std::string, std::string> Properties(std::int64_t rowId);
  // The account's own picture (PNG bytes, checked by the caller); none without one.
  void SetAvatar(std::int64_t rowId, std::string_view png);
  void ClearAvatar(std::int64_t rowId);
  std::optional<std::string> Avatar(std::string_view userId);
  // Names compare without letter case, as the table keeps them unique.
  std::optional<Account> FindByName(std::string_view username);
  ProviderLinks Links(std::int64_t rowId);

  // The stored hash's kind: sessions made before keyed hashes (PBKDF2, iterations above 0) are
  // dropped when the schema is brought up to date; their players sign in again.
  static constexpr int kKeyedHash = 0;

 private:
  std::string UniqueUsername(std::string_view preferred);
  bool UsernameTaken(std::string_view name);
  struct Issued {
    std::string secret;
    std::vector<std::uint8_t> salt;
    std::vector<std::uint8_t> hash;
  };
  static Issued NewSecret();
  std::string InsertSession(std::int64_t rowId, std::int64_t now, const Issued& issued);
  std::vector<std::int64_t> DropOldSessions(std::int64_t rowId, std::int64_t now);

  Database& db_;
  SessionPolicy policy_;
};

}  // namespace glimra::server
