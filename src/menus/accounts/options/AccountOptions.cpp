/*
 * Fills the options popup's account page and answers its clicks. OnEnable lists the languages and
 * hands over to RefreshLoginStatus, which picks the section for the login state, writes the
 * provider labels and restores the nation and region rows from the profile. The provider clicks
 * share Attach, which logs in, compares the answer with the present credential and ends on the
 * first or the error screen. Nation and region choices run through SelectNation and SelectRegion
 * into SaveNationAndRegion, which alone writes them to the profile here; restoring_ holds it back
 * while the rows are filled.
 */
#include "menus/accounts/options/AccountOptions.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Preferences.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/accounts/LoginPopup.h"
#include "menus/accounts/login/IdentityStores.h"
#include "menus/accounts/login/ProviderFlows.h"
#include "menus/accounts/options/DeleteAccountPopup.h"
#include "menus/topbar/TopBar.h"
#include "net/GlobalSettings.h"
#include "ui/framework/Menu.h"
#include "ui/framework/StandardPopups.h"
#include "ui/widgets/Selectors.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/nations/UserNation.h"

// Stays -1 until a nation is first selected in this run; list positions start at 0.
int AccountOptions::nationIndex = -1;
int AccountOptions::regionIndex = 0;

namespace {

using ZarnNet::GlobalSettings;

std::string T(const char* term) { return LocalizationManager::GetTranslation(term); }

// The search goes on behind the inserted value, so a user name that itself contains the
// placeholder is not replaced again and the loop ends. The placeholder must not be empty, since
// find would then match at every step.
std::string Replaced(std::string text, std::string_view placeholder, std::string_view value) {
  for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  return text;
}

// The text has a place for a login and one for a status; the one not filled stays empty.
std::string CantAddLogin(std::string_view placeholder, const std::string& value) {
  std::string text = Replaced(T("Popup/OptionsPopup/AccountOptions/CantAddLogin"), placeholder, value);
  return Replaced(Replaced(text, "{[LOGIN]}", ""), "{[STATUS]}", "");
}

void Shown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
// Switches the whole object that carries the component, not the component alone.
void Shown(engine::Component* c, bool shown) {
  if (c) c->gameObject().SetActive(shown);
}
void SetText(engine::Text* label, const std::string& text) {
  if (label) label->SetText(text);
}

// The list is empty until the nations are loaded, so the callers' range checks turn down every
// position before then.
const std::vector<std::shared_ptr<UserNation>>& Nations() {
  static const std::vector<std::shared_ptr<UserNation>> none;
  return UserNation::IsLoaded() ? UserNation::nations() : none;
}

std::shared_ptr<ZarnNet::Credential> Signed() { return ZarnNet::Net().credential; }

// The language's name in that language's own table; the current table's when it has none.
std::string LanguageName(const std::string& language) {
  // For "de" this looks up "General/Languages/de" in Localization/de.json below the content path.
  const std::string term = "General/Languages/" + language;
  if (language != LocalizationManager::CurrentLanguageCode()) {
    constexpr std::uintmax_t kMaxTableBytes = 8 * 1024 * 1024;
    const std::filesystem::path path =
        std::filesystem::path(engine::Application::ContentPath()) / "Localization" / (language + ".json");
    // With the error code a missing file does not throw; it skips the block, as a table above the
    // size limit does.
    std::error_code ec;
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size <= kMaxTableBytes) {
      std::ifstream in(path, std::ios::binary);
      // Parsing without exceptions turns broken JSON into a value that is no object, so the name
      // then comes from the current table.
      const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
      if (table.is_object())
        if (const auto it = table.find(term); it != table.end() && it->is_string()) return it->get<std::string>();
    }
  }
  return LocalizationManager::GetTranslation(term);
}

}  // namespace

void AccountOptions::OnEnable() {
  if (!languageDropdown) return;
  languages = LanguageSelector::GetLanguages(true);
  std::vector<std::string> names;
  // Names go in the order of the languages list, because OnChangeLanguage uses the dropdown
  // position as an index into that list.
  for (const std::string& l : languages) names.push_back(LanguageName(l));
  languageDropdown->ClearOptions();
  languageDropdown->AddOptions(names);
  const std::string& current = LocalizationManager::CurrentLanguageCode();
  // Set without notifying, since showing the current language is not a choice by the player and
  // must not run the change handler.
  for (size_t i = 0; i < languages.size(); ++i)
    if (languages[i] == current) languageDropdown->SetValueWithoutNotify(static_cast<int>(i));
  languageDropdown->RefreshShownValue();
  Shown(languageDropdownRoot, true);
  // Both rows stay hidden unless RefreshLoginStatus finds a nation in the profile.
  Shown(nationDropdownRoot, false);
  Shown(regionDropdownRoot, false);
  RefreshLoginStatus();
}

void AccountOptions::RefreshLoginStatus() {
  const auto credential = Signed();
  const bool signedIn = GlobalSettings::isLoggedIn();
  const bool guest = GlobalSettings::isGuestUser();
  // At most one of the three sections shows. A guest flag without a login shows none of them.
  Shown(notLoggedInRoot, !signedIn && !guest);
  Shown(guestAccountRoot, signedIn && guest);
  Shown(fullAccountRoot, signedIn && !guest);

  Shown(googlePlayButton, true);
  Shown(gameCenterButton, true);
  Shown(appleButton, AppleSignIn::isSupported);
  Shown(googleSignInButton, GoogleAccountSignIn::isSupported);
  Shown(facebookButton, false);

  // The game-service label reads the Game Center flag, as the Game Center label does.
  const bool gameCenterAttached = credential && credential->hasAttachedGameCenter;
  if (signedIn && gameCenterAttached) {
    const std::string name = GooglePlayLoginFlow::userName();
    SetText(googlePlayButtonText,
            !name.empty() ? name : CantAddLogin("{[LOGIN]}", T("Login/SocialNetworkAccount/GooglePlay")));
  } else {
    SetText(googlePlayButtonText, "Google Play Games");
  }
  if (!signedIn || !credential->hasAttachedAppleId) {
    SetText(appleButtonText, "Sign in with Apple");
  } else if (!AppleSignIn::appleId().empty() || AppleSignIn::email().empty()) {
    SetText(appleButtonText, "Signed in");
  } else {
    SetText(appleButtonText, AppleSignIn::email());
  }
  if (signedIn && credential->hasAttachedGoogleSignInId) {
    const std::string email = GoogleAccountSignIn::email();
    SetText(googleSignInButtonText,
            !email.empty() ? email : CantAddLogin("{[LOGIN]}", T("Login/SocialNetworkAccount/Google")));
  } else {
    SetText(googleSignInButtonText, "Sign in with Google");
  }
  SetText(facebookButtonText, "Log in with Facebook");
  // Being attached is not enough here: the name is read only while the service has an
  // authenticated local user. Otherwise the plain label appears, even for an attached account.
  if (signedIn && gameCenterAttached && GameCenterLoginFlow::isConnected()) {
    const std::string name = GameCenterLoginFlow::userName();
    SetText(gameCenterButtonText,
            !name.empty() ? name : CantAddLogin("{[STATUS]}", T("Login/SocialNetworkAccount/GameCenter")));
  } else {
    SetText(gameCenterButtonText, "Game Center");
  }

  const auto& profile = PlayerData().profile.data;
  // Once the nation dropdown is active, later refreshes, such as the one after an attach, stop
  // here and leave the chosen rows alone.
  if (!profile.nation || !nationDropdown || nationDropdown->gameObject().activeSelf()) return;
  Shown(nationDropdownRoot, true);
  Shown(regionDropdownRoot, true);
  const auto& nations = Nations();
  std::vector<std::string> names;
  for (const auto& n : nations) names.push_back(n->name);
  nationDropdown->ClearOptions();
  nationDropdown->AddOptions(names);
  // SelectNation shows it again if the nation has regions.
  Shown(regionDropdown, false);
  // Showing the stored choice stores nothing on the way: the region is the profile's, not the
  // one the nation's selection passes through.
  const auto storedRegion = profile.region;
  // SelectNation and SelectRegion both end in SaveNationAndRegion, which returns at once while
  // this is set. It must be cleared after the loop, or the player's later choices would not be
  // stored.
  restoring_ = true;
  // The id is compared too, because the profile may hold another object for the same nation.
  // Without a match no nation is selected.
  for (size_t i = 0; i < nations.size(); ++i)
    if (nations[i] == profile.nation || nations[i]->id == profile.nation->id) {
      SelectNation(static_cast<int>(i));
      const auto& regions = nations[i]->regions;
      // Position 0 stands when the stored region is missing or not in the list.
      int r = 0;
      for (size_t j = 0; j < regions.size(); ++j)
        if (regions[j] == storedRegion || (storedRegion && regions[j]->id == storedRegion->id)) r = static_cast<int>(j);
      SelectRegion(r);
      break;
    }
  restoring_ = false;
}

void AccountOptions::SelectNation(int index) {
  const auto& nations = Nations();
  if (!nationDropdown || index < 0 || index >= static_cast<int>(nations.size())) return;
  // The nation's position must be set before the region dropdown changes: the region handler reads
  // it through SelectRegion to find the right region list.
  nationDropdown->SetValueWithoutNotify(index);
  nationDropdown->RefreshShownValue();
  nationIndex = index;
  const auto& regions = nations[static_cast<size_t>(index)]->regions;
  if (!regions.empty() && regionDropdown) {
    std::vector<std::string> names;
    for (const auto& r : regions) names.push_back(r->name);
    regionDropdown->ClearOptions();
    regionDropdown->AddOptions(names);
    // The change handler runs only when the position really moves.
    regionDropdown->SetValue(0);
    regionDropdown->RefreshShownValue();
  }
  Shown(regionDropdown, !regions.empty());
  // Needed even though the region handler saves too: that handler does not run when the position
  // stays the same or the nation has no regions. If it did run, the ids already match and this
  // call changes nothing.
  SaveNationAndRegion();
}

// Takes the nation from the dropdown, not from nationIndex. A position outside that nation's
// regions becomes 0, so 5 with three regions selects the first.
void AccountOptions::SelectRegion(int index) {
  const auto& nations = Nations();
  if (!nationDropdown || nationDropdown->value() < 0 || nationDropdown->value() >= static_cast<int>(nations.size()))
    return;
  const auto& regions = nations[static_cast<size_t>(nationDropdown->value())]->regions;
  if (index < 0 || index >= static_cast<int>(regions.size())) index = 0;
  if (regionDropdown) {
    regionDropdown->SetValueWithoutNotify(index);
    regionDropdown->RefreshShownValue();
  }
  regionIndex = index;
  SaveNationAndRegion();
}

void AccountOptions::SaveNationAndRegion() {
  if (restoring_) return;
  const auto& nations = Nations();
  if (!nationDropdown || nationDropdown->value() < 0 || nationDropdown->value() >= static_cast<int>(nations.size()))
    return;
  const auto& nation = nations[static_cast<size_t>(nationDropdown->value())];
  // Stays null for a nation without regions, and that null is stored in the profile.
  std::shared_ptr<UserRegion> region;
  if (!nation->regions.empty()) {
    // regionIndex is shared by all nations, so a position left from a longer list may not exist in
    // this one.
    if (regionIndex < 0 || regionIndex >= static_cast<int>(nation->regions.size())) regionIndex = 0;
    region = nation->regions[static_cast<size_t>(regionIndex)];
  }
  auto& section = PlayerData().profile;
  // Two missing entries count as equal, one missing entry as a change. Comparing ids rather than
  // pointers keeps an equal nation held in another object from counting as new.
  const auto sameId = [](const auto& a, const auto& b) { return (!a && !b) || (a && b && a->id == b->id); };
  // An unchanged choice causes neither a save nor an analytics event, which also absorbs the
  // repeated calls from SelectNation.
  if (sameId(section.data.nation, nation) && sameId(section.data.region, region)) return;
  section.data.nation = nation;
  section.data.region = region;
  section.Save();
  Analytics::SelectNationAndRegion(nation->id, region ? region->id : std::string());
}

void AccountOptions::OnChangeLanguage(int index) {
  if (index < 0 || index >= static_cast<int>(languages.size())) return;
  // A copy, so the steps after DestroyAll do not depend on the page's own list.
  const std::string language = languages[static_cast<size_t>(index)];
  if (language != LocalizationManager::CurrentLanguageCode()) {
    // The options popup opens the main menu again when it closes.
    Menu<>::DestroyAll();
    if (TopBar* bar = TopBar::instance()) bar->ShowNoneSelected();
  }
  LocalizationManager::SetCurrentLanguage(language);
  engine::Preferences::SetString("LocalizationLanguage", language);
  engine::Preferences::Save();
}

// Shows one of the three screens and hides the others. The close button is locked during loading,
// so it cannot close the popup while a login is pending.
void AccountOptions::ShowScreen(engine::GameObject* screen) {
  Shown(firstScreen, screen == firstScreen);
  Shown(loadingScreen, screen == loadingScreen);
  Shown(errorScreen, screen == errorScreen);
  if (closeButton) closeButton->SetInteractable(screen != loadingScreen);
}

// The failure may be null; then only the general text appears.
void AccountOptions::ShowConnectionError(const Tessolt::Value* failure) {
  std::string text = T("Login/LoginErrorTryAgain");
  if (failure) text += "\n\n" + LoginFailureText(*failure);
  SetText(errorText, text);
  ShowScreen(errorScreen);
}

// Logs in first and lets the result decide. The same user id as the present credential means the
// login already belongs here; another existing account is an error; CreateNewAccount leads on to
// attach. If user 7 is signed in and the login answers with user 9, the error screen tells of the
// other account and nothing is attached.
void AccountOptions::Attach(bool alreadyAttached, std::function<Tessolt::Promise<LoginResult>()> login,
                            std::function<Tessolt::Promise<bool>()> attach, std::function<void()> disconnect) {
  ShowScreen(loadingScreen);
  // Fixed before the login starts, because the alert further down is meant for a connection that
  // existed beforehand.
  const bool wasAttached = alreadyAttached && GlobalSettings::isLoggedIn();
  // The page can be destroyed while a promise is pending, so the callbacks hold a handle instead
  // of this. Each one must ask page() anew and stop on null.
  const engine::Handle<AccountOptions> self(this);
  const auto page = [self]() -> AccountOptions* {
    AccountOptions* p = self.Get();
    return p && !p->IsDestroyed() ? p : nullptr;
  };
  const auto markChecked = [] {
    PlayerData().profile.data.hasCheckedIfIsOldPlayer = false;
    PlayerData().profile.Save();
  };
  login()
      .Then([page, wasAttached, attach, disconnect, markChecked](const LoginResult& r) {
        AccountOptions* p = page();
        if (!p) return;
        using S = LoginResult::Status;
        const auto credential = Signed();
        if (r.status == S::LoginExistingAccount && r.credential && credential &&
            r.credential->userId == credential->userId) {
          p->RefreshLoginStatus();
          p->ShowScreen(p->firstScreen);
          if (wasAttached) {
            std::string text = T("Popup/AlertPopup/SocialMediaConnection");
            text = Replaced(Replaced(text, "{[ACCOUNT]}", r.socialNetworkAccount), "{[USERNAME]}",
                            r.socialNetworkUsername);
            AlertPopup::ShowNonLocalized(text);
          }
        } else if (r.status == S::LoginExistingAccount) {
          // Providers without stored credentials to drop pass null here.
          if (disconnect) disconnect();
          std::string text = T("Popup/OptionsPopup/AccountOptions/ConnectedToYourAltAccount");
          SetText(p->errorText,
                  Replaced(Replaced(text, "{[LOGIN]}", r.socialNetworkAccount), "{[USER1]}", r.socialNetworkUsername));
          p->ShowScreen(p->errorScreen);
        } else if (r.status == S::CreateNewAccount) {
          // A second request with its own callbacks: false means the login could not be attached,
          // while a failed promise shows the connection error. The loading screen stays up until
          // one of them runs.
          attach()
              .Then([page](bool attached) {
                AccountOptions* q = page();
                if (!q) return;
                if (!attached) {
                  SetText(q->errorText, T("Popup/OptionsPopup/AccountOptions/ConnectedToAnotherAccount"));
                  q->ShowScreen(q->errorScreen);
                  return;
                }
                q->RefreshLoginStatus();
                q->ShowScreen(q->firstScreen);
              })
              .Fail([page](const Tessolt::Value& failure) {
                if (AccountOptions* q = page()) q->ShowConnectionError(&failure);
              });
        } else if (r.status == S::CreateGuestAccount) {
          SetText(p->errorText, CantAddLogin("{[STATUS]}", "CreateGuestAccount"));
          p->ShowScreen(p->errorScreen);
        } else {
          // Any other status is not treated as an error; the page just returns to its first
          // screen.
          p->RefreshLoginStatus();
          p->ShowScreen(p->firstScreen);
        }
        // Runs for every status while the page still exists, without waiting for attach, but not
        // when the login promise fails.
        markChecked();
      })
      .Fail([page](const Tessolt::Value& failure) {
        if (AccountOptions* p = page()) p->ShowConnectionError(&failure);
      });
}

void AccountOptions::OnClickGooglePlay() {
  const auto c = Signed();
  // Captured by reference, which holds because Attach calls login at once and calls attach only
  // after finding the page still alive.
  engine::GameObject& owner = gameObject();
  Attach(
      c && c->hasAttachedGooglePlay, [&owner] { return LoginFlow<GooglePlayLoginFlow>::Login(owner, true); },
      [&owner] { return LoginFlow<GooglePlayLoginFlow>::AttachLoginMethod(owner); },
      [] { GoogleAccountSignIn::DeleteCredentials(); });
}

void AccountOptions::OnClickAppleSignIn() {
  const auto c = Signed();
  engine::GameObject& owner = gameObject();
  Attach(
      c && c->hasAttachedAppleId, [&owner] { return LoginFlow<AppleLoginFlow>::Login(owner, true); },
      [&owner] { return LoginFlow<AppleLoginFlow>::AttachLoginMethod(owner); },
      [] { AppleSignIn::DeleteCredentials(); });
}

void AccountOptions::OnClickGoogleSignIn() {
  const auto c = Signed();
  engine::GameObject& owner = gameObject();
  Attach(
      c && c->hasAttachedGoogleSignInId, [&owner] { return LoginFlow<GoogleSignInLoginFlow>::Login(owner, true); },
      [&owner] { return LoginFlow<GoogleSignInLoginFlow>::AttachLoginMethod(owner); }, nullptr);
}

void AccountOptions::OnClickGameCenter() {
  const auto c = Signed();
  engine::GameObject& owner = gameObject();
  Attach(
      c && c->hasAttachedGameCenter, [&owner] { return LoginFlow<GameCenterLoginFlow>::Login(owner, true); },
      [&owner] { return LoginFlow<GameCenterLoginFlow>::AttachLoginMethod(owner); }, nullptr);
}

void AccountOptions::OnClickLogin() {
  LoginPopup* popup = LoginPopup::Open(false);
  if (!popup) return;
  // The popup may report after this page is gone, so the callback goes through a handle.
  const engine::Handle<AccountOptions> self(this);
  popup->onLoggedIn = [self](bool isNewAccount) {
    // A new account reloads the main menu and leaves this page untouched; an existing one only
    // needs the labels refreshed.
    if (isNewAccount) {
      LoginPopup::ReloadMainMenu();
      return;
    }
    if (AccountOptions* p = self.Get(); p && !p->IsDestroyed()) p->RefreshLoginStatus();
  };
}

void AccountOptions::OnClickDeleteAccount() {
  if (DeleteAccountPopup* popup = Popup<DeleteAccountPopup>::Open()) popup->Init();
}

std::string AccountOptions::StatusLine() const {
  const char* state = "notLoggedIn";
  // The guest flag counts only together with a login, so a guest flag alone still reads
  // notLoggedIn.
  if (GlobalSettings::isLoggedIn()) state = GlobalSettings::isGuestUser() ? "guest" : "full";
  std::string nation = "none";
  const auto& nations = Nations();
  // The nation counts only while its row is shown; a hidden row gives "none" whatever the
  // dropdown's position.
  if (nationDropdownRoot && nationDropdownRoot->activeSelf() && nationDropdown && nationDropdown->value() >= 0 &&
      nationDropdown->value() < static_cast<int>(nations.size()))
    nation = nations[static_cast<size_t>(nationDropdown->value())]->id;
  return fmt::format("account {} service {} signin {} language {} nation {}", state,
                     googlePlayButtonText ? googlePlayButtonText->text() : std::string("-"),
                     googleSignInButtonText ? googleSignInButtonText->text() : std::string("-"),
                     LocalizationManager::CurrentLanguageCode(), nation);
}
