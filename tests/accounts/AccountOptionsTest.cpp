// The options popup's account page against glimra-server: attaching a provider ends by who the
// identity belongs to; the nation and region rows keep their positions for the run and save
// only a changed choice.

#include <gtest/gtest.h>

#include <random>

#include "AccountsFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "menus/accounts/login/IdentityStores.h"
#include "menus/accounts/login/ProviderFlows.h"
#include "menus/accounts/options/AccountOptions.h"
#include "menus/accounts/options/OptionsPopup.h"
#include "menus/accounts/options/OptionsTemplates.h"
#include "shared/FreshMenus.h"
#include "core/Preferences.h"
#include "ui/framework/MenuShell.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/nations/UserNation.h"

namespace {

using accountstest::AccountsTest;

// Returned by reference so that a test can sign out by assigning null as well as read who is
// signed in.
CredentialPtr& Current() { return ZarnNet::Net().credential; }

class AccountOptionsTest : public AccountsTest {
 protected:
  // Resources and templates are registered before any test opens the popup that uses them.
  void SetUp() override {
    AccountsTest::SetUp();
    engine::Canvas::SetScreenSize(1280, 720);
    UIResources::RegisterFramework();
    RegisterStandardPopupResources();
    options::RegisterTemplates();
    glimra::testkit::FreshMenus();
  }
  // Popups go first, while the base fixture is still up. The nation table is static, so it is
  // unloaded to keep one test's nations out of the next.
  void TearDown() override {
    Popup<>::DestroyAll();
    glimra::testkit::FreshMenus();
    UserNation::Unload();
    AccountsTest::TearDown();
  }
  // Returns null when the popup fails to open or its page is of another type, so callers assert on
  // the result before using it.
  AccountOptions* OpenPage() {
    OptionsPopup* popup = Popup<OptionsPopup>::Open();
    EXPECT_NE(popup, nullptr);
    if (!popup) return nullptr;
    popup->Init();
    popup->OnClickAccount();
    // The condition never holds, so the pump runs to its limit of 3 and gives the page time to
    // appear.
    testkit::Pump([] { return false; }, 3);
    return dynamic_cast<AccountOptions*>(popup->accountPage);
  }
  // Scripts the identity that the next game service sign-in will present; calling it again
  // switches the player.
  void GameService(const std::string& playerId) {
    Script("game-service.json", {{"available", true}, {"authenticated", true}, {"playerId", playerId}, {"name", "P"}});
  }
  // A random suffix from 0 to 99999 makes a clash with an account name from another run unlikely.
  static std::string Name(const char* base) { return base + std::to_string(std::random_device{}() % 100000); }
  // A new account of the game service's identity, signed in.
  void MakeGamePlayAccount(const std::string& playerId) {
    GameService(playerId);
    // A failed ASSERT here leaves only this helper, not the calling test, which is why a caller
    // may check Current() afterwards.
    ASSERT_TRUE(Settle<LoginResult>(GooglePlayLoginFlow::Login(*owner_, false)).value);
    const auto made = Settle<CreateAccountResult>(GooglePlayLoginFlow::CreateNewAccount({Name("p")}, *owner_));
    ASSERT_TRUE(made.value && made.value->credential) << made.failure.value_or("");
  }
  void GoogleIdentity(const std::string& id, const std::string& email) {
    Script("provider-signin.json", {{"userId", id}, {"email", email}});
  }
  // Call this after the click that raises the loading screen; before it, the wait would end at
  // once.
  static void Settled(AccountOptions* page) {
    testkit::Pump([page] { return !page->loadingScreen->activeSelf(); });
  }
  // Looks at the object's own active flag, not its parents', and treats null as hidden.
  static bool Shown(const engine::GameObject* go) { return go && go->activeSelf(); }
  static void CloseAlerts() {
    // Alerts are collected before any is closed, so closing cannot disturb the walk over the live
    // popup list.
    std::vector<Popup<>*> alerts;
    for (Popup<>* p : Popup<>::popupList())
      if (dynamic_cast<AlertPopup*>(p)) alerts.push_back(p);
    for (Popup<>* p : alerts) p->CloseImmediate();
    testkit::Pump([] { return false; }, 2);
  }
  static bool AlertShown() {
    for (Popup<>* p : Popup<>::popupList())
      if (dynamic_cast<AlertPopup*>(p) && !p->isDestroyed()) return true;
    return false;
  }
};

TEST_F(AccountOptionsTest, AttachingAProviderEndsByWhoTheIdentityBelongsTo) {
  // Bea's account owns a Google identity; Ana is signed in with her game service.
  GoogleIdentity(Id("gs-bea"), "bea@example.invalid");
  ASSERT_TRUE(Settle<LoginResult>(GoogleSignInLoginFlow::Login(*owner_, false)).value);
  ASSERT_TRUE(Settle<CreateAccountResult>(GoogleSignInLoginFlow::CreateNewAccount({Name("bea")}, *owner_)).value);
  // Dropping both the credential and the stored Google sign-in makes the account created next a
  // separate one.
  Current() = nullptr;
  GoogleAccountSignIn::DeleteCredentials();
  MakeGamePlayAccount(Id("gp-ana"));
  ASSERT_TRUE(Current());
  // Kept as the baseline: whether attaching fails or succeeds, the signed-in user must still be
  // Ana at the end of each case.
  const std::string ana = Current()->userId;
  AccountOptions* page = OpenPage();
  ASSERT_TRUE(page);
  EXPECT_TRUE(Shown(page->fullAccountRoot));
  EXPECT_EQ(page->googleSignInButtonText->text(), "Sign in with Google");

  struct Case {
    const char* what;
    std::string identity;    // a Google identity, else Ana's game service
    const char* errorStart;  // null: back on the first screen
  } cases[] = {
      {"another account's identity", Id("gs-bea"), "This Google ID login belongs to another account"},
      {"the game service's own account", "", nullptr},
  };
  for (const Case& c : cases) {
    CloseAlerts();
    // Set before each attempt so that the later check proves the attempt cleared it.
    PlayerData().profile.data.hasCheckedIfIsOldPlayer = true;
    // No identity means the game service, which is still scripted as Ana from when her account was
    // made.
    if (c.identity.empty()) {
      page->OnClickGooglePlay();
    } else {
      GoogleIdentity(c.identity, "bea@example.invalid");
      page->OnClickGoogleSignIn();
    }
    // The loading screen must be up and closing blocked as soon as the click returns, before
    // anything is pumped.
    EXPECT_TRUE(Shown(page->loadingScreen)) << c.what;
    EXPECT_FALSE(page->closeButton->interactable()) << c.what;
    Settled(page);
    EXPECT_TRUE(page->closeButton->interactable()) << c.what;
    EXPECT_FALSE(PlayerData().profile.data.hasCheckedIfIsOldPlayer) << c.what;
    if (c.errorStart) {
      EXPECT_TRUE(Shown(page->errorScreen)) << c.what;
      // rfind from position 0 matches only at the start, so this tests the prefix and leaves the
      // rest of the message free.
      EXPECT_EQ(page->errorText->text().rfind(c.errorStart, 0), 0u) << c.what << ": " << page->errorText->text();
      // Confirming the error leads back to the first screen, so the checks below hold for both
      // cases.
      page->OnClickErrorOk();
    }
    EXPECT_TRUE(Shown(page->firstScreen)) << c.what;
    EXPECT_EQ(Current()->userId, ana) << c.what;
  }
}

// Two game service accounts are made and the second stays signed in. Presenting the first one's
// identity must end in an error and also wipe the remembered Google sign-in.
TEST_F(AccountOptionsTest, TheGameServiceOfAnotherAccountForgetsTheGoogleSignIn) {
  MakeGamePlayAccount(Id("gp-cid"));
  Current() = nullptr;
  MakeGamePlayAccount(Id("gp-dee"));
  AccountOptions* page = OpenPage();
  ASSERT_TRUE(page);
  // Stored beforehand so that the final check for an empty id has something to clear.
  GoogleAccountSignIn::SaveCredentials("gs-kept", "dee@example.invalid", true);
  GameService(Id("gp-cid"));
  page->OnClickGooglePlay();
  Settled(page);
  EXPECT_TRUE(Shown(page->errorScreen)) << page->errorText->text();
  EXPECT_TRUE(GoogleAccountSignIn::googleSignInId().empty());
}

TEST_F(AccountOptionsTest, NationRowsKeepTheirPositionsAndSaveOnlyAChange) {
  const auto bytes = [](std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  // Row order sets the positions: SE 0, NO 1, FI 2. Sweden and Norway have two regions each and
  // Finland has none.
  ASSERT_TRUE(UserNation::BuildTable(bytes("SE,Sweden,Sverige\nNO,Norway,Norge\nFI,Finland,Suomi\n"),
                                     bytes("SE,AB,Stockholm,\nSE,C,Uppsala,\nNO,03,Oslo,\nNO,11,Rogaland,\n")));
  auto& profile = PlayerData().profile.data;
  profile.nation = UserNation::GetNation("SE");
  // "C" is Sweden's second region, hence the expected region position 1 below.
  profile.region = profile.nation->GetRegion("C");
  AccountOptions* page = OpenPage();
  ASSERT_TRUE(page);
  EXPECT_TRUE(Shown(page->nationDropdownRoot));
  // The dropdown's root is visible while the dropdown's own object is hidden, so the two are
  // checked separately.
  EXPECT_FALSE(Shown(&page->nationDropdown->gameObject()));
  EXPECT_EQ(page->nationDropdown->value(), 0);
  EXPECT_EQ(page->regionDropdown->value(), 1);
  EXPECT_EQ(AccountOptions::nationIndex, 0);
  EXPECT_EQ(AccountOptions::regionIndex, 1);
  // Cuts the line from its last " nation " to the end, which also proves that nothing follows the
  // nation id.
  EXPECT_EQ(page->StatusLine().substr(page->StatusLine().rfind(" nation ")), " nation SE");

  // Norway while the region list stands at its first entry: the remembered position is saved.
  page->regionDropdown->SetValueWithoutNotify(0);
  // regionIndex is still 1 although the widget now shows 0, so Norway's second region "11" is
  // stored, not "03".
  page->SelectNation(1);
  EXPECT_EQ(profile.nation->id, "NO");
  EXPECT_EQ(profile.region->id, "11");
  // Finland has no regions: the region list hides and none is stored.
  page->OnChangeNation(2);
  EXPECT_EQ(profile.nation->id, "FI");
  EXPECT_EQ(profile.region, nullptr);
  EXPECT_FALSE(Shown(&page->regionDropdown->gameObject()));
  // A region past the nation's list is its first.
  page->SelectNation(0);
  // Sweden has only positions 0 and 1, so 7 falls back to 0, both in the profile and in the
  // remembered index.
  page->SelectRegion(7);
  EXPECT_EQ(profile.region->id, "AB");
  EXPECT_EQ(AccountOptions::regionIndex, 0);
}

// A menu standing in for the front end while the account page is open.
class StandingMenu : public Menu<StandingMenu> {};

// With "en" as the sole language, index 0 picks the current one and is stored, while 1 and -1 lie
// outside the list and store nothing. In all three cases the open menu must survive.
TEST_F(AccountOptionsTest, ChoosingTheCurrentLanguageKeepsTheMenusAndStoresIt) {
  UIResources::RegisterMenu<StandingMenu>([] {
    MenuShell<StandingMenu> shell;
    shell.menu->transitions.animations.clear();
    return shell.go;
  });
  AccountOptions* page = OpenPage();
  ASSERT_TRUE(page);
  ASSERT_EQ(page->languages, std::vector<std::string>{"en"});
  struct Case {
    int index;
    bool stored;
  } cases[] = {{0, true}, {1, false}, {-1, false}};
  for (const Case& c : cases) {
    // Removed for each case, or the "en" stored by the first would make the later two look as if
    // they had stored it.
    engine::Preferences::DeleteKey("LocalizationLanguage");
    // Held through a handle so that the test can ask whether the menu is alive even if it was
    // destroyed.
    engine::Handle<StandingMenu> menu(Menu<StandingMenu>::Open());
    ASSERT_TRUE(menu.IsAlive());
    page->OnChangeLanguage(c.index);
    // Pumped before the checks so that a menu teardown put off to a later step would still be
    // noticed.
    testkit::Pump([] { return false; }, 2);
    EXPECT_TRUE(menu.IsAlive()) << c.index;
    EXPECT_EQ(Menu<>::current(), menu.Get()) << c.index;
    EXPECT_EQ(engine::Preferences::HasKey("LocalizationLanguage"), c.stored) << c.index;
    if (c.stored) {
      EXPECT_EQ(engine::Preferences::GetString("LocalizationLanguage"), "en");
    }
    EXPECT_EQ(LocalizationManager::CurrentLanguageCode(), "en");
  }
}

}  // namespace
