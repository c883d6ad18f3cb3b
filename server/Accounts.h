#pragma once
// Accounts, sign-in provider links and issued passwords.
//
// Every login issues a fresh random password for that session. Only a salted PBKDF2 hash of it
// is kept; the text handed to the client is "<session id>.<secret>" so a check needs one hash.
// A session expires, and an account keeps only its newest sessions. A session's secret never
// changes, so once checked the slow hash is not needed again: the shared SessionCache keeps a
// fast digest of each checked secret for the life of the process.

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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

// Digests of checked session secrets by session id, shared by all requests. An entry also
// holds the session's stored hash, so it never speaks for another session that later got the
// same id. Bounded: when full it starts over, which only costs each session one slow hash.
class SessionCache {
 public:
  using Digest = std::array<std::uint8_t, 32>;
  struct Entry {
    std::vector<std::uint8_t> storedHash;
    Digest secret{};
  };
  static constexpr std::size_t kCapacity = 100000;

  static Digest Of(std::string_view secret);
  std::optional<Entry> Find(std::int64_t sessionId) const;
  void Remember(std::int64_t sessionId, Entry entry);
  void Forget(const std::vector<std::int64_t>& sessionIds);

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::int64_t, Entry> entries_;
};

// Usernames are cut to this many bytes, never inside a UTF-8 character.
inline constexpr std::size_t kMaxUsernameBytes = 32;
// The longest prefix of valid UTF-8 text that fits in maxBytes.
std::string CutUtf8(std::string_view text, std::size_t maxBytes);

class Accounts {
 public:
  // Creates the tables when missing and brings older ones up to date.
  static void CreateSchema(Database& db);

  // Works on one connection; the cache may be shared by many Accounts at once.
  explicit Accounts(Database& db, SessionCache* cache = nullptr, SessionPolicy policy = {});

  struct Login {
    Account account;
    std::string password;  // the one moment it exists in clear: the login answer
    bool isNewAccount = false;
  };

  // Signs in the account attached to the provider id, creating it (named after preferredName
  // when that name is free) on first sight.
  Login LoginWithProvider(Provider provider, std::string_view providerId, std::string_view preferredName,
                          std::int64_t now);

  // The account when userId and password match an issued session that has not expired.
  std::optional<Account> Verify(std::string_view userId, std::string_view password, std::int64_t now);

  std::optional<Account> Find(std::string_view userId);
  // Names compare without letter case, as the table keeps them unique.
  std::optional<Account> FindByName(std::string_view username);
  ProviderLinks Links(std::int64_t rowId);

  static constexpr int kIterations = 10000;

 private:
  std::string UniqueUsername(std::string_view preferred);
  bool UsernameTaken(std::string_view name);
  struct Issued {
    std::string secret;
    std::vector<std::uint8_t> salt;
    SessionCache::Entry entry;
    std::int64_t sessionId = 0;
  };
  // The slow hash is made before the write transaction, so it never holds the database lock.
  static Issued NewSecret();
  std::string InsertSession(std::int64_t rowId, std::int64_t now, Issued& issued);
  std::vector<std::int64_t> DropOldSessions(std::int64_t rowId, std::int64_t now);

  Database& db_;
  SessionCache* cache_;
  SessionPolicy policy_;
};

}  // namespace glimra::server
