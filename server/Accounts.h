#pragma once
// Accounts, sign-in provider links and issued passwords.
//
// Every login issues a fresh random password for that session. Only a salted PBKDF2 hash of it
// is kept; the text handed to the client is "<session id>.<secret>" so a check needs one hash.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

struct ProviderLinks {
  bool googlePlay = false;
  bool gameCenter = false;
  bool apple = false;
  bool googleSignIn = false;
};

class Accounts {
 public:
  explicit Accounts(Database& db);

  struct Login {
    Account account;
    std::string password;  // the one moment it exists in clear: the login answer
    bool isNewAccount = false;
  };

  // Signs in the account attached to the provider id, creating it (named after preferredName
  // when that name is free) on first sight.
  Login LoginWithProvider(Provider provider, std::string_view providerId, std::string_view preferredName,
                          std::int64_t now);

  // The account when userId and password match an issued session, else none.
  std::optional<Account> Verify(std::string_view userId, std::string_view password);

  std::optional<Account> Find(std::string_view userId);
  ProviderLinks Links(std::int64_t rowId);

  static constexpr int kIterations = 10000;

 private:
  std::string UniqueUsername(std::string_view preferred);
  bool UsernameTaken(std::string_view name);
  std::string IssuePassword(std::int64_t rowId, std::int64_t now);

  Database& db_;
};

}  // namespace glimra::server
