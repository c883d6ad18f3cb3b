#include "platform/signin/SignInToken.h"

#include "platform/signin/SignedText.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

constexpr std::string_view kPrefix = "glsi1.";

using signedtext::Base64Url;
using signedtext::FromBase64Url;
using signedtext::Trim;

std::string Mac(const SignInKey& key, std::string_view signedPart) {
  return signedtext::HmacSha256(key.bytes(), signedPart);
}

}  // namespace

SignInKey SignInKey::FromText(std::string_view text) {
  const std::string_view key = Trim(text);
  if (key.size() < kMinimumBytes) {
    throw SignInKeyError("the sign-in key is shorter than " + std::to_string(kMinimumBytes) + " characters");
  }
  if (key.size() > kMaximumBytes) {
    throw SignInKeyError("the sign-in key is longer than " + std::to_string(kMaximumBytes) + " characters");
  }
  return SignInKey(std::string(key));
}

SignInKey SignInKey::FromFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) throw SignInKeyError("cannot read the sign-in key file " + path + ": " + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    throw SignInKeyError("the sign-in key file " + path + " is not a regular file");
  }
  if ((st.st_mode & 077) != 0) {
    throw SignInKeyError("the sign-in key file " + path + " may be read by other users (chmod 600 it)");
  }
  if (st.st_size > static_cast<off_t>(kMaximumBytes + 64)) {
    throw SignInKeyError("the sign-in key file " + path + " is too large for a key");
  }
  std::string text(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  text.resize(done);
  try {
    return FromText(text);
  } catch (const SignInKeyError& e) {
    throw SignInKeyError(std::string(e.what()) + " (" + path + ")");
  }
}

std::optional<SignInKey> SignInKey::FromSettings(const std::string& folder) {
  if (const char* text = std::getenv(kEnvironmentVariable); text && *text) {
    try {
      return FromText(text);
    } catch (const SignInKeyError& e) {
      throw SignInKeyError(std::string(e.what()) + " (" + kEnvironmentVariable + ")");
    }
  }
  if (folder.empty()) return std::nullopt;
  const std::filesystem::path file = std::filesystem::path(folder) / kFileName;
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return std::nullopt;
  return FromFile(file.string());
}

std::optional<SignInKey> SignInKey::Find(const std::string& keyFile, const std::string& folder) {
  if (!keyFile.empty()) return FromFile(keyFile);
  return FromSettings(folder);
}

std::string SignInKey::MissingText(const std::string& folder) {
  return std::string("no sign-in key (--signin-key-file, $") + kEnvironmentVariable + " or " +
         (std::filesystem::path(folder) / kFileName).string() + ")";
}

const char* ToString(TokenCheck check) {
  switch (check) {
    case TokenCheck::Valid:
      return "valid";
    case TokenCheck::Malformed:
      return "malformed";
    case TokenCheck::BadSignature:
      return "bad signature";
    case TokenCheck::Expired:
      return "expired";
    case TokenCheck::BadLifetime:
      return "has an impossible lifetime";
    case TokenCheck::WrongProvider:
      return "issued for another provider";
    case TokenCheck::WrongPlayer:
      return "issued for another player";
  }
  return "unknown";
}

std::string IssueSignInToken(const SignInKey& key, const SignInClaims& claims) {
  // A random nonce: two sign-ins of one player in the same millisecond still get two tokens,
  // since the backend takes each token once.
  unsigned char nonce[12];
  if (RAND_bytes(nonce, sizeof nonce) != 1) throw std::runtime_error("no random bytes");
  const nlohmann::json payload = {{"prv", claims.provider},
                                  {"sub", claims.playerId},
                                  {"iat", claims.issuedAt},
                                  {"exp", claims.expiresAt},
                                  {"nce", Base64Url(std::string(reinterpret_cast<const char*>(nonce), sizeof nonce))}};
  std::string token(kPrefix);
  token += Base64Url(payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  token += '.' + Base64Url(Mac(key, token));
  return token;
}

TokenCheck VerifySignInToken(const SignInKey& key, std::string_view token, std::string_view provider,
                             std::string_view playerId, std::int64_t now, SignInClaims* claims) {
  if (token.size() > kMaxTokenLength || token.substr(0, kPrefix.size()) != kPrefix) return TokenCheck::Malformed;
  const auto dot = token.rfind('.');
  if (dot < kPrefix.size()) return TokenCheck::Malformed;
  const std::string_view signedPart = token.substr(0, dot);
  const auto mac = FromBase64Url(token.substr(dot + 1));
  if (!mac) return TokenCheck::Malformed;
  const std::string expected = Mac(key, signedPart);
  if (mac->size() != expected.size() || CRYPTO_memcmp(mac->data(), expected.data(), expected.size()) != 0) {
    return TokenCheck::BadSignature;
  }
  // Signed by the key: from here on the payload is the provider's own words.
  const auto payloadText = FromBase64Url(signedPart.substr(kPrefix.size()));
  if (!payloadText) return TokenCheck::Malformed;
  const auto payload = nlohmann::json::parse(*payloadText, nullptr, false);
  if (!payload.is_object()) return TokenCheck::Malformed;
  const auto text = [&](const char* k) -> const std::string* {
    auto it = payload.find(k);
    return it != payload.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
  };
  const auto number = [&](const char* k) -> std::optional<std::int64_t> {
    auto it = payload.find(k);
    if (it == payload.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
  };
  const std::string* prv = text("prv");
  const std::string* sub = text("sub");
  const auto iat = number("iat");
  const auto exp = number("exp");
  if (!prv || !sub || !iat || !exp) return TokenCheck::Malformed;
  if (claims) *claims = SignInClaims{*prv, *sub, *iat, *exp};
  if (*prv != provider) return TokenCheck::WrongProvider;
  if (*sub != playerId) return TokenCheck::WrongPlayer;
  if (now >= *exp) return TokenCheck::Expired;
  if (*iat > now + kClockSkewMs || *exp - *iat > kMaxTokenLifetimeMs ||
      *exp > now + kMaxTokenLifetimeMs + kClockSkewMs) {
    return TokenCheck::BadLifetime;
  }
  return TokenCheck::Valid;
}

}  // namespace platform
