// The login popup against glimra-server: the name field's hints and look, a taken name found at
// creation, the reclaim that ends on the error screen, and what a login does to the local data.

#include <gtest/gtest.h>

#include "AccountsFixture.h"
#include "core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/files/GamePaths.h"
#include "menus/accounts/ExistingProfileWarning.h"
#include "menus/accounts/LoginPopup.h"
#include "menus/accounts/avatars/AvatarChooser.h"
#include "menus/accounts/login/IdentityStores.h"
#include "net/UsernameValidator.h"
#include "foundation/json/JsonFwd.h"
#include "net/endpoints/UserDataEndpoints.h"
#include "shared/FreshMenus.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/Versus.h"
#include "userdata/sections/WalletCurrencies.h"

namespace {

using accountstest::AccountsTest;
using Screen = LoginPopup::Screen;
namespace UD = ZarnNet::Glimra::UserData;

// Each test drives the real popup through its click handlers, and the fixture pumps until a named
// screen or state is reached. The helpers build on each other: GameService scripts the identity,
// Open makes the popup, and ToCreateAccount joins the two and stops where a name can be typed.
class LoginPopupTest : public AccountsTest {
 protected:
  void SetUp() override {
    AccountsTest::SetUp();
    engine::Canvas::SetScreenSize(1280, 720);
    UIResources::RegisterFramework();
    RegisterStandardPopupResources();
    LoginPopup::RegisterTemplate();
    glimra::testkit::FreshMenus();
  }
  // Runs in the reverse order of the set-up. A test may end with its popup still open, as the
  // cancelled sign-in does, so the popups go first, then the menus, and the base fixture last.
  void TearDown() override {
    Popup<>::DestroyAll();
    glimra::testkit::FreshMenus();
    AccountsTest::TearDown();
  }
  LoginPopup* Open() {
    LoginPopup* popup = LoginPopup::Open();
    EXPECT_NE(popup, nullptr);
    // The predicate never holds, so the pump runs to its limit of 5 and the popup has had some
    // steps before a test looks at it.
    testkit::Pump([] { return false; }, 5);
    return popup;
  }
  // Has to run before the Google Play click, which then signs in as this player. The id decides
  // which account is met, so two ids in one test stand for two players.
  void GameService(const std::string& playerId, const std::string& name) {
    Script("game-service.json", {{"available", true}, {"authenticated", true}, {"playerId", playerId}, {"name", name}});
  }
  // Signs in with Google Play up to the create-account screen.
  LoginPopup* ToCreateAccount(const std::string& playerId) {
    GameService(playerId, "Player");
    LoginPopup* popup = Open();
    popup->OnClickGooglePlay();
    // The pump's result is not used, so the screen is checked again below. That way a sign-in that
    // stalls is reported here and not by a later, less clear failure.
    testkit::Pump([popup] { return popup->screen() == Screen::CreateAccount; });
    EXPECT_EQ(popup->screen(), Screen::CreateAccount);
    return popup;
  }
  // Cuts out the single word after " hints " in the status line. The marker is 7 characters long,
  // hence the +7 and the -7: in "x hints short y" it starts at 1, the word at 8 and the next space
  // is at 13, so 13 - 1 - 7 = 5 characters are taken. The line must hold the marker.
  static std::string Hints() {
    const std::string line = LoginPopup::StatusLine();
    const auto at = line.find(" hints ");
    return line.substr(at + 7, line.find(' ', at + 7) - at - 7);
  }
  // A missing object counts as hidden, so the checks need no null test of their own.
  static bool Shown(const engine::GameObject* go) { return go && go->activeSelf(); }
  void Type(LoginPopup& popup, const std::string& text, bool endEdit) {
    popup.usernameInput->SetText(text);
    // Setting the text does not stand for leaving the field, so the end of the edit is called by
    // hand. It gets the text read back from the field, so that whatever the field made of the
    // input is what the handler sees.
    if (endEdit) popup.OnEndEditUsername(popup.usernameInput->text());
  }
};

// All rows run through the same popup, so each one also proves that the hint, the buttons and the
// look left by the row before are replaced.
TEST_F(LoginPopupTest, TheNameFieldShowsOneHintAndItsLook) {
  LoginPopup* popup = ToCreateAccount(Id("gp-hint"));
  ZarnNet::UsernameValidator::AddUnavailableUsername("taken_name");
  struct Case {
    const char* typed;
    bool endEdit;
    const char* hints;
    bool create, reclaim, invalidLook;
  };
  // A name that is too short is marked only when the edit ends, as more letters may follow: "ab"
  // gives none while typing and short afterwards, but creation is off in both. Too long is marked
  // while typing, here at 16 letters. Spaces at the ends are dropped, so "  ab  " is short, while
  // the inner space of "ab c" is a chars error. Taken names are compared by exact case.
  const Case cases[] = {
      {"good_name", false, "none", true, false, false},
      {"", true, "none", false, false, false},
      {"ab", false, "none", false, false, false},
      {"ab", true, "short", false, false, true},
      {"  ab  ", true, "short", false, false, true},
      {"ab c", true, "chars", false, false, true},
      {"abcdefghijklmnop", false, "long", false, false, true},
      {"abcdefghijklmnopqrstu", true, "long", false, false, true},
      {"taken_name", false, "taken", false, true, true},
      {"  taken_name ", true, "taken", false, true, true},
      {"Taken_name", false, "none", true, false, false},
  };
  for (const Case& c : cases) {
    Type(*popup, c.typed, c.endEdit);
    EXPECT_EQ(Hints(), c.hints) << '"' << c.typed << '"';
    EXPECT_EQ(popup->createNewAccountButton->interactable(), c.create) << '"' << c.typed << '"';
    EXPECT_EQ(Shown(popup->reclaimAccountButton), c.reclaim) << '"' << c.typed << '"';
    EXPECT_EQ(Shown(popup->inputInvalidBackground), c.invalidLook) << '"' << c.typed << '"';
    // Exactly one of the two backgrounds may show, so the regular one must be the opposite of the
    // invalid look.
    EXPECT_NE(Shown(popup->inputRegularBackground), c.invalidLook) << '"' << c.typed << '"';
  }
}

TEST_F(LoginPopupTest, ATakenNameFoundAtCreationIsRefusedAtOnceAfterwards) {
  // A random name makes it unlikely to meet one left by an earlier run. With at most six digits it
  // has 8 characters or fewer, well below the length that is marked as long.
  const std::string taken = "tk" + std::to_string(std::random_device{}() % 1000000);
  GameService(Id("gp-first"), "First");
  LoginPopup* first = Open();
  first->OnClickGooglePlay();
  testkit::Pump([first] { return first->screen() == Screen::CreateAccount; });
  Type(*first, taken, true);
  first->OnClickCreateAccount();
  // Success closes the popup, so the wait asks for the current popup and does not go through the
  // pointer of the first one.
  testkit::Pump([] { return LoginPopup::currentPopup() == nullptr; });
  ASSERT_EQ(LoginPopup::currentPopup(), nullptr) << "the first account was made";
  // Signs the first player out in memory, so that the second sign-in starts from nothing and
  // reaches the creation screen with its own id.
  ZarnNet::Net().credential = nullptr;

  LoginPopup* popup = ToCreateAccount(Id("gp-second"));
  Type(*popup, taken, true);
  EXPECT_EQ(Hints(), "none") << "not known as taken yet";
  popup->OnClickCreateAccount();
  // Waits for the return to the creation screen. The click has to leave that screen at once, or
  // the pump would stop before the server's answer and the taken hint would be absent.
  testkit::Pump([popup] { return popup->screen() == Screen::CreateAccount; });
  EXPECT_EQ(popup->screen(), Screen::CreateAccount);
  EXPECT_EQ(Hints(), "taken");
  EXPECT_TRUE(Shown(popup->reclaimAccountButton));
  EXPECT_EQ(popup->createNewAccountRetry, 1);
  EXPECT_EQ(ZarnNet::Net().credential, nullptr);
  // Typed again later: refused without asking.
  Type(*popup, "other_name", false);
  // The result is dropped on purpose: this call uses up the requests made so far, so the next one
  // reports only what typing the taken name causes.
  NewRequests();
  Type(*popup, taken, false);
  EXPECT_EQ(Hints(), "taken");
  EXPECT_TRUE(NewRequests().empty());

  // Reclaiming: the endpoint is switched off, so the error screen says so.
  popup->OnClickReclaimAccount();
  testkit::Pump([popup] { return popup->screen() == Screen::Error; });
  ASSERT_EQ(popup->screen(), Screen::Error);
  EXPECT_NE(popup->errorText->text().find("Zarnnet requests are disabled in Glimra."), std::string::npos)
      << popup->errorText->text();
  // Its OK returns to the creation, which can be retried.
  popup->OnClickErrorOk();
  EXPECT_EQ(popup->screen(), Screen::CreateAccount);
}

TEST_F(LoginPopupTest, ACancelledSignInIsBackOnTheLoginScreenSignedOut) {
  Script("provider-signin.json", {{"userId", Id("g-cat")}, {"email", "cat@example.invalid"}, {"outcome", "cancel"}});
  // An identity is stored beforehand so that its absence at the end shows that the cancelled
  // sign-in removed it.
  AppleSignIn::SaveCredentials("apple-id", "a@example.invalid", false);
  LoginPopup* popup = Open();
  popup->OnClickGoogleSignIn();
  // Checked with no pump in between: the click itself must switch to loading, which also locks the
  // close button.
  EXPECT_EQ(popup->screen(), Screen::Loading);
  EXPECT_FALSE(popup->closeButton->interactable()) << "no close while loading";
  // Waits for any screen other than loading, so a wrong outcome ends the wait as well and is named
  // by the next check.
  testkit::Pump([popup] { return popup->screen() != Screen::Loading; });
  EXPECT_EQ(popup->screen(), Screen::Login);
  EXPECT_EQ(popup->titleTerm(), "Popup/Login/Login");
  EXPECT_EQ(ZarnNet::Net().credential, nullptr);
  EXPECT_FALSE(ZarnNet::Net().isLoggingIn);
  EXPECT_TRUE(AppleSignIn::appleId().empty()) << "the stored Apple identity is gone";
}

TEST_F(LoginPopupTest, ANewAccountKeepsTheLocalDataAndTellsTheOpenerOnceClosed) {
  LoginPopup* popup = ToCreateAccount(Id("gp-new"));
  std::vector<std::string> heard;
  // Both callbacks write to one list, so the final comparison also fixes their order: the login is
  // told first, the closing second, and each just once.
  popup->onLoggedIn = [&](bool isNew) { heard.push_back(isNew ? "new" : "existing"); };
  popup->onClose = [&] { heard.push_back("closed"); };
  ASSERT_TRUE(popup->avatarChooser);
  EXPECT_TRUE(popup->avatarChooser->isDefaultAvatarSelected());
  Type(*popup, "nw" + std::to_string(std::random_device{}() % 1000000), true);
  popup->OnClickCreateAccount();
  testkit::Pump([&] { return heard.size() == 2; });
  EXPECT_EQ(heard, (std::vector<std::string>{"new", "closed"}));
  ASSERT_NE(ZarnNet::Net().credential, nullptr);
  EXPECT_TRUE(std::filesystem::exists(GamePaths::credential().unsafePath()));
  // Since the default avatar was left selected, creating the account must not upload a picture.
  const auto requests = NewRequests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "uploaduseravatar"), 0) << "the default picture stays";
}

// An existing account's progress on the server, met on this device.
class LoginSwitchTest : public LoginPopupTest {
 protected:
  // Makes the account on the server with two sleds and 250 silver, then signs out.
  void MakeExisting(const std::string& playerId) {
    LoginPopup* popup = ToCreateAccount(playerId);
    Type(*popup, "ex" + std::to_string(std::random_device{}() % 1000000), true);
    popup->OnClickCreateAccount();
    testkit::Pump([] { return LoginPopup::currentPopup() == nullptr; });
    // ASSERT macros need a function that returns void. A failure here leaves this helper, but not
    // the test that called it.
    ASSERT_NE(ZarnNet::Net().credential, nullptr);
    UD::Equipment equipment;
    // Indexing alone creates the entry for a tier, so tiers 1 and 2 exist with default contents.
    for (int tier : {1, 2}) equipment.bikes[tier];
    UD::WalletCurrencies currencies;
    currencies.soft.earned = 250;
    // The upload has to settle while the credential is still set, because the fields belong to the
    // account that is signed in. Only then does the helper sign out.
    auto stored = Settle<std::shared_ptr<ZarnNet::API::SetUserDataResponse>>(ZarnNet::API::SetUserData::SendRequest(
        engine::Handle<engine::Component>(&owner_->transform()), true, [&](ZarnNet::API::SetUserDataRequest& r) {
          r.fields.push_back({"Equipment+Data", Text(equipment), false, 1});
          r.fields.push_back({"WalletCurrencies+Data", Text(currencies), false, 1});
        }));
    ASSERT_TRUE(stored.value) << stored.failure.value_or("");
    // Clears the credential in memory, its file and the local user data. If one of them stayed, a
    // later check could pass on leftovers instead of on what the server sent.
    ZarnNet::Net().credential = nullptr;
    std::filesystem::remove(GamePaths::credential().unsafePath());
    glimra::testkit::FreshUserData();
  }
  template <class T>
  static std::string Text(const T& record) {
    ZarnothUtils::Json j;
    // The unqualified call lets argument-dependent lookup find the overload that belongs to the
    // record's own namespace.
    to_json(j, record);
    return j.dump();
  }
  // Signs in with the account's provider up to the warning.
  LoginPopup* ToWarning() {
    LoginPopup* popup = Open();
    popup->OnClickGooglePlay();
    // The error screen ends the wait too, so a failed sign-in is reported at once together with
    // the popup's status line.
    testkit::Pump([popup] { return popup->existingProfileWarning->isShown() || popup->screen() == Screen::Error; });
    EXPECT_TRUE(popup->existingProfileWarning->isShown()) << LoginPopup::StatusLine();
    return popup;
  }
};

TEST_F(LoginSwitchTest, ConfirmingReplacesTheLocalDataEachTime) {
  const std::string player = Id("gp-switch");
  MakeExisting(player);
  // The second round shows that confirming once does not change what the next device meets: the
  // same warning, the same 250 and the same single callback.
  for (int time = 0; time < 2; ++time) {
    LoginPopup* popup = ToWarning();
    std::vector<std::string> heard;
    popup->onLoggedIn = [&](bool isNew) { heard.push_back(isNew ? "new" : "existing"); };
    const auto lines = popup->existingProfileWarning->StatusLines();
    // The local data was made fresh before the sign-in, so the 250 in the warning can only be the
    // amount stored on the server.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Silver: 250"), lines.end()) << time;
    popup->existingProfileWarning->OnClickConfirm();
    testkit::Pump([&] { return !heard.empty(); });
    EXPECT_EQ(heard, (std::vector<std::string>{"existing"})) << time;
    EXPECT_EQ(PlayerData().wallet().softAmount(), 250) << time;
    EXPECT_TRUE(std::filesystem::exists(GamePaths::credential().unsafePath())) << time;
    EXPECT_FALSE(ZarnNet::Net().isLoggingIn) << time;
    // The login callback may come before the popup has finished, so a few more steps run before
    // the credential and the data are taken away.
    testkit::Pump([] { return false; }, 3);
    // Signed out again, as on another device.
    ZarnNet::Net().credential = nullptr;
    std::filesystem::remove(GamePaths::credential().unsafePath());
    glimra::testkit::FreshUserData();
  }
}

// The account holds 250 silver on the server, so a local amount of 0 after either way out shows
// that nothing was taken over.
TEST_F(LoginSwitchTest, DecliningOrClosingOnTheWarningLeavesTheDeviceSignedOutAndUntouched) {
  const std::string player = Id("gp-keep");
  MakeExisting(player);
  for (const bool close : {false, true}) {
    LoginPopup* popup = ToWarning();
    bool heard = false;
    popup->onLoggedIn = [&](bool) { heard = true; };
    if (close)
      popup->OnClickBackButton();
    else
      popup->existingProfileWarning->OnClickCancel();
    // No callback is expected, so there is nothing to wait for. The fixed run gives a login that
    // wrongly goes on time to show itself in the checks below.
    testkit::Pump([] { return false; }, 60);
    EXPECT_EQ(ZarnNet::Net().credential, nullptr) << close;
    EXPECT_FALSE(ZarnNet::Net().isLoggingIn) << close;
    EXPECT_FALSE(heard) << close;
    EXPECT_EQ(PlayerData().wallet().softAmount(), 0) << close;
    EXPECT_FALSE(std::filesystem::exists(GamePaths::credential().unsafePath())) << close;
    // Only declining is expected to lead back to the login screen. After closing, the popup may be
    // gone, so its pointer is not used.
    if (!close) {
      EXPECT_EQ(popup->screen(), Screen::Login);
    }
    // A declined popup is still open here, and the next round has to start without it.
    Popup<>::DestroyAll();
  }
}

}  // namespace
