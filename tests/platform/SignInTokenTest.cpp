// The local sign-in provider's tokens and keys: what a verifier accepts and every way it refuses.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/signin/LocalSignInProvider.h"
#include "platform/signin/SignInToken.h"

namespace {

using platform::SignInClaims;
using platform::SignInKey;
using platform::TokenCheck;

constexpr std::int64_t kNow = 1'700'000'000'000;
const SignInKey& Key() {
  static const SignInKey key = SignInKey::FromText("0123456789abcdef0123456789abcdef-test-key");
  return key;
}

std::string Token(SignInClaims claims, const SignInKey& key = Key()) { return platform::IssueSignInToken(key, claims); }
SignInClaims Good() { return {"googleplay", "gp-1", kNow - 1000, kNow + 60'000}; }

// Replaces one character of the text with another letter.
std::string Flip(std::string text, std::size_t at) {
  text[at] = text[at] == 'A' ? 'B' : 'A';
  return text;
}

TEST(SignInToken, AProviderTokenIsValidForItsPlayerAndCarriesItsClaims) {
  platform::LocalSignInProvider provider(Key(), [] { return kNow; });
  const std::string token = provider.SignIn(platform::SignInProviders::kGooglePlay, "gp-\xD0\x96 \"quoted\".id");
  SignInClaims claims;
  EXPECT_EQ(platform::VerifySignInToken(Key(), token, "googleplay", "gp-\xD0\x96 \"quoted\".id", kNow, &claims),
            TokenCheck::Valid);
  EXPECT_EQ(claims.issuedAt, kNow);
  EXPECT_EQ(claims.expiresAt, kNow + platform::LocalSignInProvider::kDefaultLifetimeMs);
}

struct Refusal {
  const char* name;
  std::string token;
  std::string provider = "googleplay";
  std::string player = "gp-1";
  TokenCheck expected;
};

class TokenRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(TokenRefusals, AreRefusedForTheirReason) {
  const Refusal& r = GetParam();
  EXPECT_EQ(platform::VerifySignInToken(Key(), r.token, r.provider, r.player, kNow), r.expected)
      << platform::ToString(r.expected);
}

std::vector<Refusal> Refusals() {
  const std::string good = Token(Good());
  const std::size_t payloadAt = std::string("glsi1.").size() + 3;
  SignInClaims expired = Good();
  expired.expiresAt = kNow;
  SignInClaims longLived = Good();
  longLived.expiresAt = kNow + platform::kMaxTokenLifetimeMs + 10 * 60'000;
  SignInClaims future = Good();
  future.issuedAt = kNow + 10 * 60'000;
  future.expiresAt = future.issuedAt + 60'000;
  const SignInKey otherKey = SignInKey::FromText("another-key-of-enough-length-0123456789");
  return {
      {"Empty", "", "googleplay", "gp-1", TokenCheck::Malformed},
      {"NoPrefix", good.substr(6), "googleplay", "gp-1", TokenCheck::Malformed},
      {"NoSignature", good.substr(0, good.rfind('.')), "googleplay", "gp-1", TokenCheck::Malformed},
      {"SignatureNotBase64", good + "*", "googleplay", "gp-1", TokenCheck::Malformed},
      {"Oversized", good + std::string(platform::kMaxTokenLength, 'A'), "googleplay", "gp-1", TokenCheck::Malformed},
      {"PayloadChanged", Flip(good, payloadAt), "googleplay", "gp-1", TokenCheck::BadSignature},
      {"SignatureChanged", Flip(good, good.size() - 5), "googleplay", "gp-1", TokenCheck::BadSignature},
      {"OtherKey", Token(Good(), otherKey), "googleplay", "gp-1", TokenCheck::BadSignature},
      {"OtherPlayer", good, "googleplay", "gp-2", TokenCheck::WrongPlayer},
      {"PlayerPrefix", good, "googleplay", "gp-", TokenCheck::WrongPlayer},
      {"OtherProvider", good, "gamecenter", "gp-1", TokenCheck::WrongProvider},
      {"ExpiresNow", Token(expired), "googleplay", "gp-1", TokenCheck::Expired},
      {"LivesTooLong", Token(longLived), "googleplay", "gp-1", TokenCheck::BadLifetime},
      {"IssuedInTheFuture", Token(future), "googleplay", "gp-1", TokenCheck::BadLifetime},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, TokenRefusals, ::testing::ValuesIn(Refusals()),
                         [](const auto& info) { return std::string(info.param.name); });

class SignInKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("glimra-signin-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    ::unsetenv(SignInKey::kEnvironmentVariable);
  }
  void TearDown() override {
    ::unsetenv(SignInKey::kEnvironmentVariable);
    std::filesystem::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& text, mode_t mode = 0600) {
    const auto path = dir_ / name;
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
    return path.string();
  }
  std::filesystem::path dir_;
};

TEST_F(SignInKeys, AKeyFileIsTrimmedAndMustBeLongAndPrivate) {
  const std::string key(40, 'k');
  EXPECT_EQ(SignInKey::FromFile(Write("good", key + "\n")).bytes(), key);
  struct Case {
    const char* what;
    std::string path;
  };
  std::filesystem::create_directories(dir_ / "folder");
  std::filesystem::create_symlink(dir_ / "good", dir_ / "link");
  for (const Case& c : {Case{"short", Write("short", "tooshort\n")}, Case{"shared", Write("shared", key, 0644)},
                        Case{"missing", (dir_ / "missing").string()}, Case{"folder", (dir_ / "folder").string()},
                        Case{"link", (dir_ / "link").string()}}) {
    try {
      SignInKey::FromFile(c.path);
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const platform::SignInKeyError& e) {
      EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find(key), std::string::npos) << "the message quotes the key";
    }
  }
}

TEST_F(SignInKeys, SettingsTakeTheEnvironmentBeforeTheDataFolderFile) {
  EXPECT_FALSE(SignInKey::FromSettings(dir_.string()));
  Write(SignInKey::kFileName, std::string(32, 'f'));
  EXPECT_EQ(SignInKey::FromSettings(dir_.string())->bytes(), std::string(32, 'f'));
  ::setenv(SignInKey::kEnvironmentVariable, std::string(33, 'e').c_str(), 1);
  EXPECT_EQ(SignInKey::FromSettings(dir_.string())->bytes(), std::string(33, 'e'));
  ::setenv(SignInKey::kEnvironmentVariable, "short", 1);
  EXPECT_THROW(SignInKey::FromSettings(dir_.string()), platform::SignInKeyError);
}

}  // namespace
