#pragma once
// The options popup's account page: who is signed in (nobody, a guest, a full account), further
// sign-in providers attached to the account, the login popup, the game's language, the nation and
// region rows and the account deletion. Its work runs each time the page becomes active.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/promise/Promise.h"
#include "menus/accounts/login/LoginFlow.h"
#include "menus/accounts/options/PageOptions.h"

class AccountOptions : public PageOptions {
 public:
  engine::GameObject *nationDropdownRoot = nullptr, *regionDropdownRoot = nullptr, *languageDropdownRoot = nullptr;
  engine::Dropdown *nationDropdown = nullptr, *regionDropdown = nullptr, *languageDropdown = nullptr;
  engine::GameObject *firstScreen = nullptr, *loadingScreen = nullptr, *errorScreen = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Text* errorText = nullptr;
  engine::GameObject *notLoggedInRoot = nullptr, *guestAccountRoot = nullptr, *fullAccountRoot = nullptr;
  engine::Button *googlePlayButton = nullptr, *appleButton = nullptr, *facebookButton = nullptr,
                 *gameCenterButton = nullptr, *googleSignInButton = nullptr;
  engine::Text *googlePlayButtonText = nullptr, *appleButtonText = nullptr, *facebookButtonText = nullptr,
               *gameCenterButtonText = nullptr, *googleSignInButtonText = nullptr;
  // The last chosen positions in the nation list and in that nation's regions; kept for the run.
  static int nationIndex;
  static int regionIndex;
  // The language of each dropdown entry.
  std::vector<std::string> languages;

  void RefreshLoginStatus();
  void SelectNation(int index);
  void SelectRegion(int index);

  void OnChangeLanguage(int index);
  void OnChangeNation(int index) { SelectNation(index); }
  void OnChangeRegion(int index) { SelectRegion(index); }
  void OnClickLogin();
  void OnClickGooglePlay();
  void OnClickAppleSignIn();
  void OnClickGoogleSignIn();
  void OnClickGameCenter();
  void OnClickFacebook() {}
  void OnClickDeleteAccount();
  void OnClickErrorOk() { ShowScreen(firstScreen); }

  // "account notLoggedIn|guest|full service LABEL signin LABEL language L nation ID|none".
  std::string StatusLine() const;

 protected:
  void OnEnable() override;

 private:
  void ShowScreen(engine::GameObject* screen);
  void ShowConnectionError(const Tessolt::Value* failure);
  void SaveNationAndRegion();
  bool restoring_ = false;
  // The attach steps shared by the four providers.
  void Attach(bool alreadyAttached, std::function<Tessolt::Promise<LoginResult>()> login,
              std::function<Tessolt::Promise<bool>()> attach, std::function<void()> disconnect);
};
