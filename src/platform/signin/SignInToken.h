#pragma once
// Sign-in tokens of the local sign-in provider, the stand-in for the phone's sign-in services.
//
// A token says "this provider vouches for this player id until this time". It is signed with
// HMAC-SHA256 under a provider key that only the provider and the backend hold, so the backend
// can tell a token the provider issued from one a client made up. Text form:
//   "glsi1." + base64url(JSON {"prv","sub","iat","exp"}) + "." + base64url(MAC of what precedes)

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// Provider names as tokens and the backend's account links spell them.
namespace SignInProviders {
inline constexpr std::string_view kGooglePlay = "googleplay";
inline constexpr std::string_view kGameCenter = "gamecenter";
inline constexpr std::string_view kApple = "apple";
inline constexpr std::string_view kGoogleSignIn = "googlesignin";
}  // namespace SignInProviders

class SignInKeyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The provider key: the trimmed text of a setting, at least kMinimumBytes long.
class SignInKey {
 public:
  static constexpr std::size_t kMinimumBytes = 32;
  static constexpr std::size_t kMaximumBytes = 4096;
  // The environment variable that may hold the key text (for hosts that inject secrets).
  static constexpr const char* kEnvironmentVariable = "GLIMRA_SIGNIN_KEY";
  // The key file's name inside a data folder.
  static constexpr const char* kFileName = "signin.key";

  // Throws SignInKeyError when the text is too short or too long.
  static SignInKey FromText(std::string_view text);
  // Reads a key file: a regular file that only its owner may read. Throws SignInKeyError
  // naming the file and what is wrong with it.
  static SignInKey FromFile(const std::string& path);
  // The key of the settings, in this order: the environment variable, then the key file in
  // the folder. None when neither is set; a set but unusable one throws SignInKeyError.
  static std::optional<SignInKey> FromSettings(const std::string& folder);
  // The rule every program follows: the key file given on its command line (--signin-key-file),
  // else the settings of the folder (the server's: beside its database; a tool's: the data folder).
  static std::optional<SignInKey> Find(const std::string& keyFile, const std::string& folder);
  // What a program says when Find found none.
  static std::string MissingText(const std::string& folder);

  const std::string& bytes() const { return bytes_; }

 private:
  explicit SignInKey(std::string bytes) : bytes_(std::move(bytes)) {}
  std::string bytes_;
};

struct SignInClaims {
  std::string provider;
  std::string playerId;
  std::int64_t issuedAt = 0;   // ms since 1970 UTC
  std::int64_t expiresAt = 0;  // ms since 1970 UTC; the token is refused from this time on
};

enum class TokenCheck { Valid, Malformed, BadSignature, Expired, BadLifetime, WrongProvider, WrongPlayer };
const char* ToString(TokenCheck check);

// Limits a verifier holds every token to, whoever signed it.
inline constexpr std::size_t kMaxTokenLength = 2048;
inline constexpr std::int64_t kMaxTokenLifetimeMs = 60 * 60 * 1000;
inline constexpr std::int64_t kClockSkewMs = 60 * 1000;

std::string IssueSignInToken(const SignInKey& key, const SignInClaims& claims);

// Checks the signature first, then the claims against the expected provider, player and time.
TokenCheck VerifySignInToken(const SignInKey& key, std::string_view token, std::string_view provider,
                             std::string_view playerId, std::int64_t now, SignInClaims* claims = nullptr);

}  // namespace platform
