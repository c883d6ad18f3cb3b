#include "Accounts.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace glimra::server {

namespace {

using Bytes = std::vector<std::uint8_t>;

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
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

Bytes Pbkdf2(std::string_view secret, const Bytes& salt, int iterations) {
  Bytes out(32);
  if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), salt.data(), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1) {
    throw std::runtime_error("PBKDF2 failed");
  }
  return out;
}

const char* ProviderName(Provider p) {
  switch (p) {
    case Provider::GooglePlay: return "googleplay";
    case Provider::GameCenter: return "gamecenter";
    case Provider::Apple: return "apple";
    case Provider::GoogleSignIn: return "googlesignin";
  }
  return "unknown";
}

Account ReadAccount(const Statement& st) {
  Account a;
  a.rowId = st.Int(0);
  a.userId = st.Text(1);
  a.username = st.Text(2);
  a.authentication = static_cast<ZarnNet::Authentication>(st.Int(3));
  a.isGuest = st.Int(4) != 0;
  return a;
}

constexpr const char* kAccountColumns = "u.id, u.user_key, u.username, u.authentication, u.is_guest";

}  // namespace

Accounts::Accounts(Database& db) : db_(db) {
  db_.Exec(R"(
    CREATE TABLE IF NOT EXISTS users(
      id INTEGER PRIMARY KEY,
      user_key TEXT NOT NULL UNIQUE,
      username TEXT NOT NULL UNIQUE COLLATE NOCASE,
      authentication INTEGER NOT NULL DEFAULT 0,
      is_guest INTEGER NOT NULL DEFAULT 0,
      created INTEGER NOT NULL);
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
}

bool Accounts::UsernameTaken(std::string_view name) {
  auto st = db_.Prepare("SELECT 1 FROM users WHERE username = ?1");
  st.Bind(1, name);
  return st.Step();
}

std::string Accounts::UniqueUsername(std::string_view preferred) {
  std::string name(preferred.substr(0, 32));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  if (!name.empty() && !UsernameTaken(name)) return name;
  for (;;) {
    const Bytes r = RandomBytes(4);
    const std::uint32_t n = (std::uint32_t(r[0]) << 24 | std::uint32_t(r[1]) << 16 | std::uint32_t(r[2]) << 8 | r[3]);
    std::string candidate = "Player" + std::to_string(n % 1000000);
    if (!UsernameTaken(candidate)) return candidate;
  }
}

std::string Accounts::IssuePassword(std::int64_t rowId, std::int64_t now) {
  const std::string secret = Hex(RandomBytes(24));
  const Bytes salt = RandomBytes(16);
  auto st = db_.Prepare("INSERT INTO sessions(user_id, salt, hash, iterations, created) VALUES(?1, ?2, ?3, ?4, ?5)");
  st.Bind(1, rowId).BindBlob(2, salt).BindBlob(3, Pbkdf2(secret, salt, kIterations)).Bind(4, kIterations).Bind(5, now);
  st.Run();
  return std::to_string(db_.LastInsertRowId()) + "." + secret;
}

Accounts::Login Accounts::LoginWithProvider(Provider provider, std::string_view providerId,
                                            std::string_view preferredName, std::int64_t now) {
  return db_.Transaction([&] {
    Login login;
    auto find = db_.Prepare(std::string("SELECT ") + kAccountColumns +
                            " FROM logins l JOIN users u ON u.id = l.user_id"
                            " WHERE l.provider = ?1 AND l.provider_id = ?2");
    find.Bind(1, ProviderName(provider)).Bind(2, providerId);
    if (find.Step()) {
      login.account = ReadAccount(find);
    } else {
      Account a;
      a.userId = Hex(RandomBytes(10));
      a.username = UniqueUsername(preferredName);
      auto insert = db_.Prepare("INSERT INTO users(user_key, username, created) VALUES(?1, ?2, ?3)");
      insert.Bind(1, a.userId).Bind(2, a.username).Bind(3, now);
      insert.Run();
      a.rowId = db_.LastInsertRowId();
      auto link = db_.Prepare("INSERT INTO logins(provider, provider_id, user_id) VALUES(?1, ?2, ?3)");
      link.Bind(1, ProviderName(provider)).Bind(2, providerId).Bind(3, a.rowId);
      link.Run();
      login.account = a;
      login.isNewAccount = true;
    }
    login.password = IssuePassword(login.account.rowId, now);
    return login;
  });
}

std::optional<Account> Accounts::Verify(std::string_view userId, std::string_view password) {
  const auto dot = password.find('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  std::int64_t sessionId = 0;
  const auto* first = password.data();
  const auto [end, ec] = std::from_chars(first, first + dot, sessionId);
  if (ec != std::errc() || end != first + dot) return std::nullopt;
  const std::string_view secret = password.substr(dot + 1);

  auto st = db_.Prepare(std::string("SELECT ") + kAccountColumns +
                        ", s.salt, s.hash, s.iterations FROM sessions s JOIN users u ON u.id = s.user_id"
                        " WHERE s.id = ?1 AND u.user_key = ?2");
  st.Bind(1, sessionId).Bind(2, userId);
  if (!st.Step()) return std::nullopt;
  const Bytes salt = st.Blob(5);
  const Bytes hash = st.Blob(6);
  const int iterations = static_cast<int>(st.Int(7));
  if (iterations <= 0) return std::nullopt;
  const Bytes computed = Pbkdf2(secret, salt, iterations);
  if (computed.size() != hash.size() || CRYPTO_memcmp(computed.data(), hash.data(), hash.size()) != 0) {
    return std::nullopt;
  }
  return ReadAccount(st);
}

std::optional<Account> Accounts::Find(std::string_view userId) {
  auto st = db_.Prepare(std::string("SELECT ") + kAccountColumns + " FROM users u WHERE u.user_key = ?1");
  st.Bind(1, userId);
  if (!st.Step()) return std::nullopt;
  return ReadAccount(st);
}

ProviderLinks Accounts::Links(std::int64_t rowId) {
  ProviderLinks links;
  auto st = db_.Prepare("SELECT provider FROM logins WHERE user_id = ?1");
  st.Bind(1, rowId);
  while (st.Step()) {
    const std::string p = st.Text(0);
    if (p == ProviderName(Provider::GooglePlay)) links.googlePlay = true;
    if (p == ProviderName(Provider::GameCenter)) links.gameCenter = true;
    if (p == ProviderName(Provider::Apple)) links.apple = true;
    if (p == ProviderName(Provider::GoogleSignIn)) links.googleSignIn = true;
  }
  return links;
}

}  // namespace glimra::server
