// The sign-in flows from the provider's answer to the signed-in account, against glimra-server.

#include <gtest/gtest.h>

#include "AccountsFixture.h"
#include "core/Log.h"
#include "foundation/files/GamePaths.h"
#include "menus/accounts/login/IdentityStores.h"
#include "menus/accounts/login/ProviderFlows.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/ZoneProgress.h"

namespace {

using accountstest::AccountsTest;
using Status = LoginResult::Status;
namespace UD = ZarnNet::Glimra::UserData;
template <class T>
using Outcome = accountstest::Outcome<T>;

// Returns a reference to the client's own pointer, so tests sign out by assigning nullptr and can
// put a credential of their own in place.
CredentialPtr& Current() { return ZarnNet::Net().credential; }

// The status of a login that resolved; none when it failed.
std::optional<Status> StatusOf(const Outcome<LoginResult>& login) {
  return login.value ? std::optional<Status>(login.value->status) : std::nullopt;
}

class LoginFlowTest : public AccountsTest {
 protected:
  // Overwrites the earlier script, so the next login is answered as this player. Using an earlier
  // player id again brings that player's account back.
  void GameService(const std::string& playerId, const std::string& name) {
    Script("game-service.json", {{"available", true}, {"authenticated", true}, {"playerId", playerId}, {"name", name}});
  }
  Outcome<LoginResult> GooglePlayLogin(bool attach = false) {
    return Settle<LoginResult>(GooglePlayLoginFlow::Login(*owner_, attach));
  }
  Outcome<CreateAccountResult> GooglePlayCreate(const std::string& name) {
    return Settle<CreateAccountResult>(GooglePlayLoginFlow::CreateNewAccount({name}, *owner_));
  }
  // A new account under the name, signed in.
  CredentialPtr MakeAccount(const std::string& playerId, const std::string& name) {
    // Nobody may be signed in at this point, since a login without the attach flag is rejected for
    // a signed-in user. Tests that make a second account therefore clear Current() first. The
    // player id must also be new to the server, or the login finds an account and this helper
    // returns null.
    GameService(playerId, name);
    const auto login = GooglePlayLogin();
    if (!login.value || login.value->status != Status::CreateNewAccount) {
      ADD_FAILURE() << "no new account for " << playerId << ": " << login.failure.value_or("");
      return nullptr;
    }
    auto made = GooglePlayCreate(name);
    EXPECT_TRUE(made.value) << made.failure.value_or("");
    return made.value ? made.value->credential : nullptr;
  }
};

TEST_F(LoginFlowTest, NewGamePlayerChoosesANameAndIsSignedInUnderIt) {
  std::string logged;
  // The sink is in place before the login, so that whatever the flows log about the token or the
  // password would be caught.
  engine::Log::SetSink([&](engine::LogLevel, std::string_view text) { logged.append(text).append("\n"); });
  GameService(Id("gp-ana"), "Ana");
  const auto login = GooglePlayLogin();
  ASSERT_TRUE(login.value) << login.failure.value_or("");
  EXPECT_EQ(login.value->status, Status::CreateNewAccount);
  EXPECT_EQ(login.value->socialNetworkAccount, "Google Play account");
  EXPECT_EQ(login.value->socialNetworkUsername, "Ana");
  // The login alone signs nobody in; for a new player it only reports that a name has to be
  // chosen.
  EXPECT_EQ(Current(), nullptr);

  // The random digits keep the name from clashing with those other tests have left on the shared
  // server.
  const auto made = GooglePlayCreate("ana_" + std::to_string(std::random_device{}() % 100000));
  ASSERT_TRUE(made.value) << made.failure.value_or("");
  ASSERT_EQ(made.value->status, CreateAccountResult::Status::Success);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current(), made.value->credential);
  EXPECT_TRUE(Current()->isNewAccount);
  EXPECT_EQ(Current()->username.rfind("ana_", 0), 0u);
  // The order counts: the name is checked before the provider login is sent.
  EXPECT_EQ(NewRequests(),
            (std::vector<std::string>{"isconnected", "isusernameavailable", "login/googleplay", "updateuser"}));
  engine::Log::ResetSink();
  // Neither the provider's token nor the session's password reaches the log.
  EXPECT_EQ(logged.find("glsi1."), std::string::npos) << logged;
  EXPECT_EQ(logged.find(Current()->password), std::string::npos) << logged;
  // This line must be present, otherwise an empty log would pass the two checks above.
  EXPECT_NE(logged.find("Logged in userId=" + Current()->userId), std::string::npos) << logged;
}

TEST_F(LoginFlowTest, ATakenNameLeavesTheCredentialAsItWas) {
  const std::string taken = "bea" + std::to_string(std::random_device{}() % 100000);
  MakeAccount(Id("gp-bea"), taken);
  Current() = nullptr;
  GameService(Id("gp-cid"), "Cid");
  ASSERT_EQ(StatusOf(GooglePlayLogin()), Status::CreateNewAccount);
  // The second name differs only in case, for example "BEA123" against "bea123", and must be
  // refused as well. Both are tried from a signed-out state, which has to remain.
  for (std::string name : {taken, std::string("BEA") + taken.substr(3)}) {
    const auto made = GooglePlayCreate(name);
    ASSERT_TRUE(made.value) << made.failure.value_or("");
    EXPECT_EQ(made.value->status, CreateAccountResult::Status::UsernameUnavailable) << name;
    EXPECT_EQ(Current(), nullptr) << name;
  }
}

// A fresh account owns next to nothing, so it passes the near-empty rule. The status still says
// LoginExistingAccount, while isNewAccount is set and the files from play before the login go to
// the account's folder.
TEST_F(LoginFlowTest, ANearEmptyExistingAccountIsTakenAsNewAndGetsTheLocalFolders) {
  const std::string id = Id("gp-dan");
  auto first = MakeAccount(id, "dan" + std::to_string(std::random_device{}() % 100000));
  ASSERT_TRUE(first);
  Current() = nullptr;
  // Play before login, then the login on this device.
  const auto local = GamePaths::notLoggedInSavePath();
  std::filesystem::create_directories(local.unsafePath());
  // The marker stands for a save file; where it turns up later tells whether the folder was handed
  // over.
  std::ofstream(std::filesystem::path(local.unsafePath()) / "marker") << "x";
  const auto login = GooglePlayLogin();
  ASSERT_TRUE(login.value) << login.failure.value_or("");
  EXPECT_EQ(login.value->status, Status::LoginExistingAccount);
  ASSERT_NE(Current(), nullptr);
  EXPECT_EQ(Current()->userId, first->userId);
  EXPECT_TRUE(Current()->isNewAccount);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(GamePaths::GetUserSavePath(first->userId).unsafePath()) /
                                      "marker"));
}

TEST_F(LoginFlowTest, ANearEmptyAccountMetFromAGuestAccountCannotBeConnected) {
  ASSERT_TRUE(MakeAccount(Id("gp-fin"), "fin" + std::to_string(std::random_device{}() % 100000)));
  Current() = nullptr;
  // A signed-in account taken for a guest one (the backend makes none in this build).
  auto guest = MakeAccount(Id("gp-gus"), "gus" + std::to_string(std::random_device{}() % 100000));
  ASSERT_TRUE(guest);
  // The pointer is shared with Current(), so this marks the signed-in credential itself. The flag
  // also matters at the gate: an ordinary signed-in user would be rejected there without the
  // attach flag.
  guest->isGuestAccount = true;
  const std::string guestId = guest->userId;
  // Back to the first player's id, so the provider's account already belongs to someone other than
  // the guest.
  GameService(Id("gp-fin"), "Fin");
  const auto login = GooglePlayLogin();
  EXPECT_EQ(login.failure, "Zarnnet requests are disabled in Glimra.");
  // The failed attempt must leave the same credential object in place, not an equal copy or an
  // empty one.
  EXPECT_EQ(Current(), guest);
  EXPECT_EQ(guest->userId, guestId);
}

TEST_F(LoginFlowTest, AnAccountFolderAlreadyOnTheDeviceKeepsItsOwnFiles) {
  auto made = MakeAccount(Id("gp-gil"), "gil" + std::to_string(std::random_device{}() % 100000));
  ASSERT_TRUE(made);
  Current() = nullptr;
  const std::filesystem::path mine = GamePaths::GetUserSavePath(made->userId).unsafePath();
  const std::filesystem::path local = GamePaths::notLoggedInSavePath().unsafePath();
  // This folder is the difference from the near-empty case above: since it already exists, the
  // local files are not moved into it and the marker stays where it was.
  std::filesystem::create_directories(mine);
  std::filesystem::create_directories(local);
  std::ofstream(local / "marker") << "x";
  ASSERT_TRUE(GooglePlayLogin().value);
  ASSERT_NE(Current(), nullptr);
  // The account still counts as new, so this flag does not tell whether local files were taken
  // over.
  EXPECT_TRUE(Current()->isNewAccount);
  EXPECT_FALSE(std::filesystem::exists(mine / "marker"));
  EXPECT_TRUE(std::filesystem::exists(local / "marker"));
}

TEST_F(LoginFlowTest, TheGateRejectsOnTheNextFrameWithoutAskingTheProvider) {
  const struct {
    bool signedIn;
    bool attach;
    const char* term;
  } cases[] = {{false, true, "Error/Login/LoginToAttachLoginMethod"},
               {true, false, "Error/Login/AlreadyLoggedInAttachFlag"}};
  GameService(Id("gp-eve"), "Eve");
  for (const auto& c : cases) {
    // A credential made by hand is enough, because the gate looks at the local state and sends
    // nothing to the server.
    Current() =
        c.signedIn ? std::make_shared<ZarnNet::Credential>("u1", "eve", "p", ZarnNet::Authentication::User) : nullptr;
    auto promise = GooglePlayLoginFlow::Login(*owner_, c.attach);
    // The promise is still pending right after the call, although the outcome is already certain.
    // This gives the caller time to attach its handlers, as Settle does next.
    EXPECT_EQ(promise.State(), Tessolt::DeferredState::Pending) << c.term;
    const auto login = Settle<LoginResult>(promise);
    EXPECT_EQ(login.failure, LocalizationManager::GetTranslation(c.term)) << c.term;
  }
  EXPECT_TRUE(NewRequests().empty());
}

TEST_F(LoginFlowTest, GameServiceFailuresRejectWithTheirTexts) {
  const struct {
    // Each script stops at a different step: no service, no user, no player id, a reported error
    // and a cancelled prompt. Text after "fail " comes through unchanged as the reason.
    nlohmann::json script;
    const char* text;
  } cases[] = {
      {{{"available", false}}, "Google Play is not available."},
      {{{"available", true}, {"authenticate", "noUser"}}, "Your Google Play user is loading, please try again."},
      {{{"available", true}, {"name", "Ana"}, {"authenticate", "noId"}},
       "Your Google Play identifier is loading, please try again."},
      {{{"available", true}, {"playerId", "gp-x"}, {"authenticate", "fail Service down"}}, "Service down"},
      {{{"available", true}, {"playerId", "gp-x"}, {"authenticate", "cancel"}},
       "The player cancelled the login prompt."},
  };
  for (const auto& c : cases) {
    Script("game-service.json", c.script);
    const auto login = GooglePlayLogin();
    EXPECT_EQ(login.failure, c.text) << c.script;
  }
  // All of these end at the provider, so the backend hears of none of them.
  EXPECT_TRUE(NewRequests().empty());
}

// The same "cancel" rejects in the Google Play flow with a text. Here the promise resolves with a
// status, so callers have to handle both forms.
TEST_F(LoginFlowTest, GameCenterTakesACancelledPromptAsCancel) {
  Script("game-service.json", {{"available", true}, {"playerId", "gc-x"}, {"authenticate", "cancel"}});
  const auto login = Settle<LoginResult>(GameCenterLoginFlow::Login(*owner_, false));
  ASSERT_TRUE(login.value) << login.failure.value_or("");
  EXPECT_EQ(login.value->status, Status::Canceled);
}

TEST_F(LoginFlowTest, ProviderSignInOutcomes) {
  // A case without a status expects a failure, and its text is then the reason. An empty email
  // gives the name "anonymous", and a script without an outcome behaves like "ok".
  const struct {
    nlohmann::json script;  // null: no script
    std::optional<Status> status;
    const char* text;  // the name, or the failure
  } cases[] = {
      {{{"userId", Id("gs-fay")}, {"email", ""}, {"outcome", "ok"}}, Status::CreateNewAccount, "anonymous"},
      {{{"userId", Id("gs-gus")}, {"email", "gus@example.com"}}, Status::CreateNewAccount, "gus@example.com"},
      {{{"outcome", "cancel"}}, Status::Canceled, ""},
      {{{"outcome", "fault Network lost"}}, std::nullopt, "Network lost"},
      {nullptr, std::nullopt, "The account provider is not available."},
  };
  for (const auto& c : cases) {
    // The previous case's script has to go, or the case without one would be answered by it.
    std::filesystem::remove(dir_ / "data" / "provider-signin.json");
    if (!c.script.is_null()) Script("provider-signin.json", c.script);
    const auto login = Settle<LoginResult>(GoogleSignInLoginFlow::Login(*owner_, false));
    if (!c.status) {
      EXPECT_EQ(login.failure, c.text) << c.script;
      continue;
    }
    ASSERT_TRUE(login.value) << c.script << login.failure.value_or("");
    EXPECT_EQ(login.value->status, *c.status) << c.script;
    EXPECT_EQ(login.value->socialNetworkUsername, c.text) << c.script;
  }
}

TEST_F(LoginFlowTest, ProviderSignInCreatesTheAccountWithTheProvidersToken) {
  Script("provider-signin.json", {{"userId", Id("gs-hal")}, {"email", "hal@example.com"}});
  ASSERT_EQ(StatusOf(Settle<LoginResult>(GoogleSignInLoginFlow::Login(*owner_, false))), Status::CreateNewAccount);
  // The id is kept after the login, before any account exists.
  EXPECT_EQ(GoogleAccountSignIn::googleSignInId(), Id("gs-hal"));
  const auto made = Settle<CreateAccountResult>(
      GoogleSignInLoginFlow::CreateNewAccount({"hal" + std::to_string(std::random_device{}() % 100000)}, *owner_));
  ASSERT_TRUE(made.value) << made.failure.value_or("");
  EXPECT_EQ(made.value->status, CreateAccountResult::Status::Success);
  // Signed out again: a second login finds the account.
  Current() = nullptr;
  const auto again = Settle<LoginResult>(GoogleSignInLoginFlow::Login(*owner_, false));
  ASSERT_TRUE(again.value) << again.failure.value_or("");
  // The account has nothing in it yet and still counts as existing, so the player is not asked for
  // a name again.
  EXPECT_EQ(again.value->status, Status::LoginExistingAccount);
  EXPECT_EQ(again.value->socialNetworkAccount, "Google ID");
}

TEST_F(LoginFlowTest, SwitchedOffAndUnsupportedProvidersFail) {
  // The guest login itself succeeds and only asks for an account to be made; the failure comes
  // with the creation.
  const auto guest = Settle<LoginResult>(GuestLoginFlow::Login(*owner_, false));
  ASSERT_TRUE(guest.value);
  EXPECT_EQ(guest.value->status, Status::CreateGuestAccount);
  const auto made = Settle<CreateAccountResult>(GuestLoginFlow::CreateNewAccount({"guest12345"}, *owner_));
  EXPECT_EQ(made.failure, "Zarnnet requests are disabled in Glimra.");
  EXPECT_FALSE(AppleSignIn::isSupported);
  EXPECT_TRUE(Settle<LoginResult>(AppleLoginFlow::Login(*owner_, false)).failure);
  EXPECT_EQ(Settle<LoginResult>(EditorLoginFlow::Login(*owner_, "u", "p")).failure,
            "This action is not allowed in this version.");
}

TEST_F(LoginFlowTest, AFlowWhoseOwnerIsGoneNeverSettles) {
  GameService(Id("gp-ida"), "Ida");
  auto promise = GooglePlayLoginFlow::Login(*owner_, false);
  // Destroyed before any frame has run, so the flow has started but cannot have finished.
  engine::Destroy(owner_);
  // No outcome is expected, so 30 frames are pumped instead of the default 2000. Neither Done nor
  // Fail may run.
  const auto login = Settle<LoginResult>(promise, 30);
  EXPECT_FALSE(login.settled());
}

// Near empty means fewer than two sleds and a first track that is not unlocked. Two sleds are
// enough to fail it whatever the tracks, and an open first track fails it even with no sleds.
TEST(NearEmptyRule, FewSledsAndNoOpenFirstTrack) {
  const struct {
    int sleds;
    int tracks;  // -1: no zone section
    bool firstUnlocked;
    bool nearEmpty;
  } cases[] = {{2, 0, false, false}, {2, -1, false, false}, {1, 3, true, false}, {0, 0, false, true},
               {1, -1, false, true}, {1, 3, false, true},   {0, 1, true, false}};
  for (const auto& c : cases) {
    UD::Equipment equipment;
    // Indexing creates the entry, so this adds as many sleds as the case asks for.
    for (int i = 1; i <= c.sleds; ++i) equipment.bikes[i];
    UD::ZoneProgress zone;
    for (int i = 0; i < c.tracks; ++i) {
      zone.trackProgress.push_back(std::make_shared<UD::ZoneProgress::TrackProgress>());
      // Only the first track can be open; the others stay locked.
      zone.trackProgress.back()->isUnlocked = i == 0 && c.firstUnlocked;
    }
    // A count of -1 passes a null zone section, which is not the same input as a section without
    // tracks (0).
    EXPECT_EQ(LoginFlowBase::IsNearEmpty(&equipment, c.tracks < 0 ? nullptr : &zone), c.nearEmpty)
        << c.sleds << " sleds, " << c.tracks << " tracks";
  }
  // An account with neither section counts as near empty, so missing data leads to the same
  // treatment as a new account.
  EXPECT_TRUE(LoginFlowBase::IsNearEmpty(nullptr, nullptr));
}

}  // namespace
