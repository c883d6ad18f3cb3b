/*
 * Keeps players' accounts, provider links, sessions, names, properties and pictures in SQLite.
 * CreateSchema has to run before the other database methods, whose statements expect its tables
 * and the expires column. A login finds or creates the account, stores a salted hash of a new
 * secret as a session and returns the session id and secret as one password; Verify later splits
 * that password and checks it against the row. Two ids run through the code: the numeric rowId
 * joins tables inside the database, while the random user_key is the one clients send.
 */
#include "Accounts.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <charconv>
#include <stdexcept>

#include "platform/signin/SignInToken.h"

namespace glimra::server {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Throws when OpenSSL has no randomness to give, so a login fails rather than issue a predictable
// secret.
Bytes RandomBytes(std::size_t n) {
  Bytes out(n);
  if (RAND_bytes(out.data(), static_cast<int>(n)) != 1) throw std::runtime_error("no random bytes");
  return out;
}

std::string Hex(const Bytes& bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (auto b : bytes) {
    // High half first, two digits a byte: 0x3F becomes "3f".
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

// HMAC-SHA256 of the secret under the session's salt.
Bytes KeyedHash(std::string_view secret, const Bytes& salt) {
  // 32 bytes is the size of a SHA-256 digest; the length HMAC reports is checked against it below.
  Bytes out(32);
  unsigned int length = 0;
  // The salt is the HMAC key and the secret is the message. Swapping them would make the stored
  // hashes stop matching.
  if (!HMAC(EVP_sha256(), salt.data(), static_cast<int>(salt.size()),
            reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), out.data(), &length) ||
      length != out.size()) {
    throw std::runtime_error("HMAC failed");
  }
  return out;
}

// The code point starting at text[i] and its length in bytes; length 0 when it is not UTF-8.
std::pair<std::uint32_t, std::size_t> DecodeUtf8(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // The top bits of the first byte give the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3
  // and 11110xxx is 4. A continuation byte in first place gives 0.
  std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  // This bound lets the loop below read text[i + k] without a check of its own.
  if (n == 0 || i + n > text.size()) return {0, 0};
  // Drops the length bits and keeps the payload; each continuation byte then adds six bits. For C3
  // A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 is 0xE9.
  std::uint32_t cp = n == 1 ? lead : n == 2 ? (lead & 0x1Fu) : n == 3 ? (lead & 0x0Fu) : (lead & 0x07u);
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if ((c >> 6) != 0x2) return {0, 0};
    cp = (cp << 6) | (c & 0x3Fu);
  }
  return {cp, n};
}

// Reads columns 0 to 4 by position, so a query must select kAccountColumns first and st must be
// standing on a row.
Account ReadAccount(const Statement& st) {
  Account a;
  a.rowId = st.Int(0);
  a.userId = st.Text(1);
  a.username = st.Text(2);
  a.authentication = static_cast<ZarnNet::Authentication>(st.Int(3));
  a.isGuest = st.Int(4) != 0;
  return a;
}

// Queries using this list must alias users as u. Extra columns go after it: Verify finds its salt,
// hash and iterations at 5, 6 and 7. A column added here shifts those.
constexpr const char* kAccountColumns = "u.id, u.user_key, u.username, u.authentication, u.is_guest";

bool HasColumn(Database& db, std::string_view table, std::string_view column) {
  auto st = db.Prepare("SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2");
  st.Bind(1, table).Bind(2, column);
  return st.Step();
}

}  // namespace

// These names are stored in logins.provider and matched on each lookup, so changing one would cut
// existing accounts off from their logins.
std::string_view ProviderName(Provider p) {
  namespace names = platform::SignInProviders;
  switch (p) {
    case Provider::GooglePlay:
      return names::kGooglePlay;
    case Provider::GameCenter:
      return names::kGameCenter;
    case Provider::Apple:
      return names::kApple;
    case Provider::GoogleSignIn:
      return names::kGoogleSignIn;
  }
  // Reached only by a value cast from outside the enumerators.
  return "unknown";
}

// Moves forward one whole character at a time and stops at the first that is malformed, incomplete
// or too long for the limit. "aé" takes 3 bytes, so with maxBytes 2 the result is "a".
std::string CutUtf8(std::string_view text, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    const auto lead = static_cast<unsigned char>(text[end]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || end + length > text.size() || end + length > maxBytes) break;
    bool whole = true;
    for (std::size_t i = 1; i < length; ++i) whole = whole && (static_cast<unsigned char>(text[end + i]) >> 6) == 0x2;
    if (!whole) break;
    end += length;
  }
  return std::string(text.substr(0, end));
}

// An empty name passes, because the loop never runs; UniqueUsername tests for emptiness itself.
bool IsShowableName(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const auto [cp, n] = DecodeUtf8(utf8, i);
    if (n == 0) return false;
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;                           // control characters
    if ((cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)) return false;  // direction
    i += n;
  }
  return true;
}

// Can run at every start: tables and indexes are made only when missing, and the column is added
// only when absent.
void Accounts::CreateSchema(Database& db) {
  // The sessions table is made without expires even in a new database; the step below adds it, so
  // new and old databases take the same path.
  db.Exec(R"(
    CREATE TABLE IF NOT EXISTS users(
      id INTEGER PRIMARY KEY,
      user_key TEXT NOT NULL UNIQUE,
      username TEXT NOT NULL UNIQUE COLLATE NOCASE,
      authentication INTEGER NOT NULL DEFAULT 0,
      is_guest INTEGER NOT NULL DEFAULT 0,
      created INTEGER NOT NULL);
    -- Names beside keys: score pages join them without visiting the rows.
    CREATE INDEX IF NOT EXISTS users_name_by_key ON users(user_key, username);
    CREATE TABLE IF NOT EXISTS logins(
      provider TEXT NOT NULL,
      provider_id TEXT NOT NULL,
      user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      PRIMARY KEY(provider, provider_id));
    CREATE TABLE IF NOT EXISTS sessions(
      id INTEGER PRIMARY KEY,
      user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      salt BLOB NOT NULL,
      hash BLOB NOT NULL,
      iterations INTEGER NOT NULL,
      created INTEGER NOT NULL);
  )");
  // Sessions of databases from before expiry run out one lifetime after they were made.
  if (!HasColumn(db, "sessions", "expires")) {
    // Column and values must arrive together. If only the column were kept, HasColumn would skip
    // this step next time and the sessions would stay at expires 0, already run out.
    db.Transaction([&] {
      db.Exec("ALTER TABLE sessions ADD COLUMN expires INTEGER NOT NULL DEFAULT 0");
      auto st = db.Prepare("UPDATE sessions SET expires = created + ?1");
      // This method is static and has no instance policy, so the default lifetime of 30 days
      // applies here.
      st.Bind(1, SessionPolicy{}.lifetimeMs);
      st.Run();
    });
  }
  // Serves DropOldSessions, which looks for one user's sessions in id order.
  db.Exec("CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions(user_id, id)");
  db.Exec(R"(
    CREATE TABLE IF NOT EXISTS used_signin_tokens(
      digest BLOB PRIMARY KEY,
      expires INTEGER NOT NULL);
    CREATE INDEX IF NOT EXISTS used_signin_tokens_by_expiry ON used_signin_tokens(expires);
    CREATE TABLE IF NOT EXISTS avatars(
      user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
      png BLOB NOT NULL);
    CREATE TABLE IF NOT EXISTS user_properties(
      user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      key TEXT NOT NULL,
      value TEXT NOT NULL,
      PRIMARY KEY(user_id, key));
  )");
  // A wrong secret for one of these would cost a slow hash each time it is tried.
  auto legacy = db.Prepare("DELETE FROM sessions WHERE iterations <> ?1");
  legacy.Bind(1, std::int64_t{kKeyedHash});
  legacy.Run();
}

// Keeps a reference to the database, which must outlive this object.
Accounts::Accounts(Database& db, SessionPolicy policy) : db_(db), policy_(policy) {}

// The column's NOCASE collation applies to this comparison, so "Bob" is taken when "bob" exists.
// SQLite folds ASCII letters only.
bool Accounts::UsernameTaken(std::string_view name) {
  auto st = db_.Prepare("SELECT 1 FROM users WHERE username = ?1");
  st.Bind(1, name);
  return st.Step();
}

std::string Accounts::UniqueUsername(std::string_view preferred) {
  // An unshowable name becomes empty and leads to a generated one. Spaces are trimmed after the
  // cut, since cutting can leave a space at the end.
  std::string name = IsShowableName(preferred) ? CutUtf8(preferred, kMaxUsernameBytes) : std::string();
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  if (!name.empty() && !UsernameTaken(name)) return name;
  // Draws again until a free name turns up; a preferred name that is taken also ends here.
  for (;;) {
    const Bytes r = RandomBytes(4);
    // Joins four random bytes into one number, of which the last six decimal digits are used.
    // Bytes 00 0F 42 41 make 1000001, which gives "Player1".
    const std::uint32_t n = (std::uint32_t(r[0]) << 24 | std::uint32_t(r[1]) << 16 | std::uint32_t(r[2]) << 8 | r[3]);
    std::string candidate = "Player" + std::to_string(n % 1000000);
    if (!UsernameTaken(candidate)) return candidate;
  }
}

Accounts::Issued Accounts::NewSecret() {
  Issued issued;
  // 24 random bytes give 48 hex digits. The hash covers this text, not the raw bytes, because the
  // text is what the client sends back.
  issued.secret = Hex(RandomBytes(24));
  issued.salt = RandomBytes(16);
  issued.hash = KeyedHash(issued.secret, issued.salt);
  return issued;
}

// Only the salt and hash are stored. The expiry is fixed here from the policy, so a later change
// of policy leaves existing sessions as they are.
std::string Accounts::InsertSession(std::int64_t rowId, std::int64_t now, const Issued& issued) {
  auto st = db_.Prepare(
      "INSERT INTO sessions(user_id, salt, hash, iterations, created, expires) VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
  st.Bind(1, rowId).BindBlob(2, issued.salt).BindBlob(3, issued.hash).Bind(4, std::int64_t{kKeyedHash}).Bind(5, now);
  st.Bind(6, now + policy_.lifetimeMs);
  st.Run();
  // The row id must be read before another insert on this connection replaces it. Verify splits at
  // the first dot, which neither the number nor the hex secret contains.
  return std::to_string(db_.LastInsertRowId()) + "." + issued.secret;
}

std::vector<std::int64_t> Accounts::DropOldSessions(std::int64_t rowId, std::int64_t now) {
  std::vector<std::int64_t> dropped;
  // Picks sessions that have run out, plus live ones beyond the newest maxPerAccount, with the
  // highest id counting as newest. With a limit of 10 and 12 live sessions, the two lowest ids go.
  // Expired rows do not use up places in the limit.
  auto old = db_.Prepare(
      "SELECT id FROM sessions WHERE user_id = ?1 AND (expires <= ?2 OR id NOT IN ("
      " SELECT id FROM sessions WHERE user_id = ?1 AND expires > ?2 ORDER BY id DESC LIMIT ?3))");
  old.Bind(1, rowId).Bind(2, now).Bind(3, std::int64_t{policy_.maxPerAccount});
  while (old.Step()) dropped.push_back(old.Int(0));
  // The ids are collected before the first delete, so the query is not walking the table while its
  // rows disappear.
  for (auto id : dropped) {
    auto drop = db_.Prepare("DELETE FROM sessions WHERE id = ?1");
    drop.Bind(1, id);
    drop.Run();
  }
  return dropped;
}

Accounts::Login Accounts::LoginWithProvider(Provider provider, std::string_view providerId,
                                            std::string_view preferredName, std::int64_t now) {
  // Made before the transaction, so a failure of the random source or the hash leaves the database
  // untouched.
  const Issued issued = NewSecret();
  // Account, provider link and session are written as one unit; a failure part way must not leave
  // an account no login leads to.
  Login result = db_.Transaction([&] {
    Login login;
    auto find = db_.Prepare(std::string("SELECT ") + kAccountColumns +
                            " FROM logins l JOIN users u ON u.id = l.user_id"
                            " WHERE l.provider = ?1 AND l.provider_id = ?2");
    find.Bind(1, ProviderName(provider)).Bind(2, providerId);
    if (find.Step()) {
      login.account = ReadAccount(find);
    } else {
      Account a;
      // The public id is 20 random hex digits, so it says nothing about the row number or the
      // number of accounts.
      a.userId = Hex(RandomBytes(10));
      a.username = UniqueUsername(preferredName);
      auto insert = db_.Prepare("INSERT INTO users(user_key, username, created) VALUES(?1, ?2, ?3)");
      insert.Bind(1, a.userId).Bind(2, a.username).Bind(3, now);
      insert.Run();
      // Must come straight after the users insert: the link and the session both refer to this id.
      a.rowId = db_.LastInsertRowId();
      auto link = db_.Prepare("INSERT INTO logins(provider, provider_id, user_id) VALUES(?1, ?2, ?3)");
      link.Bind(1, ProviderName(provider)).Bind(2, providerId).Bind(3, a.rowId);
      link.Run();
      login.account = a;
      login.isNewAccount = true;
    }
    login.password = InsertSession(login.account.rowId, now, issued);
    // Runs after the insert so that the new session counts towards the limit.
    DropOldSessions(login.account.rowId, now);
    return login;
  });
  return result;
}

std::optional<Account> Accounts::Verify(std::string_view userId, std::string_view password, std::int64_t now) {
  const auto dot = password.find('.');
  // Refuses a password with no dot or with nothing before it.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  std::int64_t sessionId = 0;
  const auto* first = password.data();
  const auto [end, ec] = std::from_chars(first, first + dot, sessionId);
  // The whole part before the dot must be a number that fits: "12x.ab" stops at the x and is
  // refused, and an overflow sets ec.
  if (ec != std::errc() || end != first + dot) return std::nullopt;
  const std::string_view secret = password.substr(dot + 1);

  static const std::string sql = std::string("SELECT ") + kAccountColumns +
                                 ", s.salt, s.hash, s.iterations FROM sessions s JOIN users u ON u.id = s.user_id"
                                 " WHERE s.id = ?1 AND u.user_key = ?2 AND s.expires > ?3";
  // The session must belong to the user named in the request, so a valid password sent with
  // another user's id finds no row. A session expiring exactly at now is refused, just as
  // DropOldSessions would remove it.
  auto st = db_.Prepare(sql);
  st.Bind(1, sessionId).Bind(2, userId).Bind(3, now);
  if (!st.Step()) return std::nullopt;

  if (st.Int(7) != kKeyedHash) return std::nullopt;
  const Bytes computed = KeyedHash(secret, st.Blob(5));
  const Bytes hash = st.Blob(6);
  // Sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both. Its
  // running time does not depend on where they differ, so it does not reveal how much of a guess
  // matched.
  if (computed.size() != hash.size() || CRYPTO_memcmp(computed.data(), hash.data(), hash.size()) != 0) {
    return std::nullopt;
  }
  return ReadAccount(st);
}

bool Accounts::UseSignInToken(std::string_view token, std::int64_t expiresAt, std::int64_t now) {
  // The signed part names the token: its signature may be spelt in more than one way.
  const std::string_view signedPart = token.substr(0, token.rfind('.'));
  // Only a digest is stored, so the table has short keys of one size and holds no token text. For
  // "aa.bb.cc" the digest covers "aa.bb"; a token without a dot is digested whole.
  Bytes digest(32);
  unsigned int length = 0;
  if (EVP_Digest(signedPart.data(), signedPart.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  return db_.Transaction([&] {
    // Expired ones are refused by their age: only the live ones need remembering.
    auto prune = db_.Prepare("DELETE FROM used_signin_tokens WHERE expires < ?1");
    // Rows stay for the clock skew beyond their expiry, so a token a little past its time is still
    // remembered as used.
    prune.Bind(1, now - platform::kClockSkewMs);
    prune.Run();
    // The digest is the primary key, so a second use inserts nothing and Changes gives 0. Testing
    // and marking are one statement, which leaves no gap for two logins with the same token.
    auto use = db_.Prepare("INSERT OR IGNORE INTO used_signin_tokens(digest, expires) VALUES(?1, ?2)");
    use.BindBlob(1, digest).Bind(2, expiresAt);
    use.Run();
    // Has to follow the insert directly, since another write would replace the count.
    return db_.Changes() == 1;
  });
}

std::optional<Account> Accounts::Find(std::string_view userId) {
  auto st = db_.Prepare(std::string("SELECT ") + kAccountColumns + " FROM users u WHERE u.user_key = ?1");
  st.Bind(1, userId);
  if (!st.Step()) return std::nullopt;
  return ReadAccount(st);
}

std::optional<Account> Accounts::FindByName(std::string_view username) {
  auto st = db_.Prepare(std::string("SELECT ") + kAccountColumns + " FROM users u WHERE u.username = ?1");
  st.Bind(1, username);
  if (!st.Step()) return std::nullopt;
  return ReadAccount(st);
}

// Uses the same join as LoginWithProvider.
std::optional<Account> Accounts::FindByProvider(Provider provider, std::string_view providerId) {
  auto st = db_.Prepare(std::string("SELECT ") + kAccountColumns +
                        " FROM logins l JOIN users u ON u.id = l.user_id WHERE l.provider = ?1 AND l.provider_id = ?2");
  st.Bind(1, ProviderName(provider)).Bind(2, providerId);
  if (!st.Step()) return std::nullopt;
  return ReadAccount(st);
}

// An unknown rowId matches no row and passes silently.
void Accounts::SetAuthentication(std::int64_t rowId, ZarnNet::Authentication authentication) {
  db_.Prepare("UPDATE users SET authentication = ?1 WHERE id = ?2")
      .Bind(1, static_cast<std::int64_t>(authentication))
      .Bind(2, rowId)
      .Run();
}

// Stores the name as given: the showable test, cut and trimming in UniqueUsername are not applied
// here, so they are up to the caller.
bool Accounts::Rename(std::int64_t rowId, std::string_view username) {
  return db_.Transaction([&] {
    // Leaving out the account's own row lets a player change just the letter case, such as "bob"
    // to "Bob".
    auto other = db_.Prepare("SELECT 1 FROM users WHERE username = ?1 AND id <> ?2");
    other.Bind(1, username).Bind(2, rowId);
    if (other.Step()) return false;
    auto st = db_.Prepare("UPDATE users SET username = ?1 WHERE id = ?2");
    st.Bind(1, username).Bind(2, rowId);
    st.Run();
    return true;
  });
}

void Accounts::SetProperty(std::int64_t rowId, std::string_view key, std::string_view value) {
  // The primary key on user and key turns a second write into an update, so a property has one
  // value per account.
  auto st = db_.Prepare(
      "INSERT INTO user_properties(user_id, key, value) VALUES(?1, ?2, ?3)"
      " ON CONFLICT(user_id, key) DO UPDATE SET value = excluded.value");
  st.Bind(1, rowId).Bind(2, key).Bind(3, value);
  st.Run();
}

// An account without properties, or an unknown rowId, gives an empty map.
std::map<std::string, std::string> Accounts::Properties(std::int64_t rowId) {
  std::map<std::string, std::string> properties;
  auto st = db_.Prepare("SELECT key, value FROM user_properties WHERE user_id = ?1");
  st.Bind(1, rowId);
  while (st.Step()) properties[st.Text(0)] = st.Text(1);
  return properties;
}

void Accounts::SetAvatar(std::int64_t rowId, std::string_view png) {
  // user_id is the primary key, so a new picture replaces the old one.
  auto st = db_.Prepare(
      "INSERT INTO avatars(user_id, png) VALUES(?1, ?2) ON CONFLICT(user_id) DO UPDATE SET png = excluded.png");
  st.Bind(1, rowId).BindBlobInPlace(2, png);
  st.Run();
}

void Accounts::ClearAvatar(std::int64_t rowId) {
  auto st = db_.Prepare("DELETE FROM avatars WHERE user_id = ?1");
  st.Bind(1, rowId);
  st.Run();
}

// Takes the public user id, while the setters take the rowId. An unknown user and an account
// without a picture both give nullopt.
std::optional<std::string> Accounts::Avatar(std::string_view userId) {
  auto st = db_.Prepare("SELECT a.png FROM avatars a JOIN users u ON u.id = a.user_id WHERE u.user_key = ?1");
  st.Bind(1, userId);
  if (!st.Step()) return std::nullopt;
  const std::vector<std::uint8_t> png = st.Blob(0);
  return std::string(png.begin(), png.end());
}

ProviderLinks Accounts::Links(std::int64_t rowId) {
  ProviderLinks links;
  auto st = db_.Prepare("SELECT provider FROM logins WHERE user_id = ?1");
  st.Bind(1, rowId);
  while (st.Step()) {
    // An account can have several logins, so flags add up over the rows; a stored name that
    // matches none of the four sets no flag.
    const std::string p = st.Text(0);
    if (p == ProviderName(Provider::GooglePlay)) links.googlePlay = true;
    if (p == ProviderName(Provider::GameCenter)) links.gameCenter = true;
    if (p == ProviderName(Provider::Apple)) links.apple = true;
    if (p == ProviderName(Provider::GoogleSignIn)) links.googleSignIn = true;
  }
  return links;
}

}  // namespace glimra::server
