// The platform's game service and the account provider's sign-in, as the flows see them.

#include <gtest/gtest.h>

#include "AccountsFixture.h"
#include "platform/accountsignin/AccountSignIn.h"
#include "platform/gameservice/GameService.h"
#include "platform/signin/SignInToken.h"

namespace {

using accountstest::AccountsTest;

// Milliseconds since the system clock's epoch, given to VerifySignInToken as the moment at which
// the token is checked.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class SignInStandIns : public AccountsTest {};

// The service reference is taken once and asked again after each Script call, so its answers must
// follow the current script and not a state kept from the first read.
TEST_F(SignInStandIns, GameServiceUserFollowsTheScript) {
  auto& service = platform::GameService::Current();
  EXPECT_FALSE(service.available());
  EXPECT_FALSE(service.localUser());
  Script("game-service.json", {{"available", true}, {"playerId", "gp-ana"}, {"name", "Ana"}});
  ASSERT_TRUE(service.localUser());
  EXPECT_FALSE(service.localUser()->authenticated);
  bool ok = false;
  // The callback writes to a local that is checked with no frame or wait between, so Authenticate
  // must answer before it returns.
  service.Authenticate([&](bool success, const std::string&) { ok = success; });
  EXPECT_TRUE(ok);
  EXPECT_TRUE(service.localUser()->authenticated);
  // A script that isn't an object counts as no service: available() drops back to false although
  // the script before it said true.
  Script("game-service.json", "not an object");
  EXPECT_FALSE(service.available());
}

TEST_F(SignInStandIns, TokensVouchForTheLocalUserUnderTheKey) {
  Script("game-service.json", {{"available", true}, {"authenticated", true}, {"playerId", "gp-ana"}});
  const std::string token = platform::GameService::Current().SignInToken(platform::SignInProviders::kGooglePlay);
  const auto key = platform::SignInKey::FromFile(*keyFile_);
  EXPECT_EQ(platform::VerifySignInToken(key, token, platform::SignInProviders::kGooglePlay, "gp-ana", NowMs()),
            platform::TokenCheck::Valid);
  // Without a key there is no token to show.
  platform::PlatformObjects::Edit([](auto& r) { r.signInKeyFile.clear(); });
  EXPECT_EQ(platform::GameService::Current().SignInToken(platform::SignInProviders::kGooglePlay), "");
}

TEST_F(SignInStandIns, ProviderSignInEndsOnItsOwnThreadWithTheToken) {
  Script("provider-signin.json", {{"userId", "gs-1"}, {"email", "a@example.com"}});
  auto task = platform::LocalAccountSignIn().SignIn();
  // Wait blocks until the task has ended. The ASSERT after it stops the test before result() is
  // read from an unfinished task.
  task->Wait();
  ASSERT_TRUE(task->done());
  const auto& r = task->result();
  EXPECT_EQ(r.outcome, platform::AccountSignInResult::Outcome::Ok);
  EXPECT_EQ(r.email, "a@example.com");
  // The token is bound to the scripted userId and to kGoogleSignIn, not to the provider the game
  // service's tokens use.
  EXPECT_EQ(platform::VerifySignInToken(platform::SignInKey::FromFile(*keyFile_), r.signInToken,
                                        platform::SignInProviders::kGoogleSignIn, "gs-1", NowMs()),
            platform::TokenCheck::Valid);
}

}  // namespace
