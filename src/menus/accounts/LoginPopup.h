#pragma once
// The login popup: signing in with a provider, choosing a user name for a new account, learning
// how to reclaim a taken name; and what a login then means for the data on the device (a new
// account keeps and uploads the local progress, an existing one replaces it once the player has
// confirmed the warning). Exactly one of its screens shows at a time, or none.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "foundation/promise/Promise.h"
#include "menus/accounts/login/LoginFlow.h"
#include "ui/framework/Popup.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class Text;
}  // namespace engine
namespace ZarnNet::API {
struct GetUserDataUpdatesResponse;
}
class AvatarChooser;
class ExistingProfileWarning;

class LoginPopup : public Popup<LoginPopup> {
 public:
  enum class Screen { None, Login, CreateAccount, ReclaimAccount, ReclaimFailed, Loading, Error, Test, Impersonate };
  using Download = ZarnNet::API::GetUserDataUpdatesResponse;
  static constexpr const char* kSupportUrl = "https://glimra.invalid/support/faq";

  engine::Text* title = nullptr;
  engine::Text* createNewAccountName = nullptr;
  engine::InputField* usernameInput = nullptr;
  engine::Button* createNewAccountButton = nullptr;
  engine::GameObject* usernameTooShort = nullptr;
  engine::GameObject* usernameTooLong = nullptr;
  engine::GameObject* usernameInvalidCharacters = nullptr;
  engine::GameObject* usernameUnavilable = nullptr;
  engine::GameObject* inputRegularBackground = nullptr;
  engine::GameObject* inputInvalidBackground = nullptr;
  engine::Color invalidInputTextColor{1.0f, 0.35f, 0.3f, 1.0f};
  engine::GameObject* regularAccountNode = nullptr;
  engine::GameObject* temporaryAccountNode = nullptr;
  engine::GameObject* reclaimAccountButton = nullptr;
  engine::Text* errorText = nullptr;
  engine::GameObject* googlePlayLoginButton = nullptr;
  engine::GameObject* googleSignInButton = nullptr;
  engine::GameObject* appleSignInButton = nullptr;
  engine::GameObject* gameCenterLoginButton = nullptr;
  engine::GameObject* facebookLoginButton = nullptr;
  engine::GameObject* guestButton = nullptr;
  engine::GameObject* testLoginButton = nullptr;
  engine::GameObject* impersonateButton = nullptr;
  engine::GameObject* editorLoginButton = nullptr;
  engine::GameObject* reclaimFacebookLoginButton = nullptr;
  engine::GameObject* reclaimGooglePlayLoginButton = nullptr;
  engine::GameObject* reclaimGameCenterLoginButton = nullptr;
  engine::GameObject* reclaimAppleSignInButton = nullptr;
  engine::GameObject* reclaimGoogleSignInButton = nullptr;
  engine::Text* reclaimAccountName = nullptr;
  engine::Text* reclaimFailedAccountName = nullptr;
  engine::Button* closeButton = nullptr;
  AvatarChooser* avatarChooser = nullptr;
  ExistingProfileWarning* existingProfileWarning = nullptr;
  // The screens' roots, by Screen (None has none).
  engine::GameObject* screens[9] = {};

  std::function<void(bool isNewAccount)> onLoggedIn;
  std::function<Tessolt::Promise<CreateAccountResult>(NewAccount)> createNewAccount;
  std::string suggestedUsername;
  bool didTypeUsername = false;
  bool didEndEditUsername = false;
  int32_t createNewAccountRetry = 0;
  bool isTemporaryAccount = false;
  bool isGuestLoginAllowed = false;
  bool isLoggingInAsGuest = false;
  std::string analyticsLoginMethod;
  std::optional<std::string> guestUserId;

  // Opens the popup with Init(isGuestLoginAllowed); null when it could not be made.
  static LoginPopup* Open(bool isGuestLoginAllowed = true);
  LoginPopup* Init(bool guestLoginAllowed);
  LoginPopup* InitGuest();

  void ShowScreen(Screen screen);
  void ShowLogin();
  void ShowCreateNewAccount(std::function<Tessolt::Promise<CreateAccountResult>(NewAccount)> create);
  void ShowLoading() { ShowScreen(Screen::Loading); }
  void ShowLoginScreen() { ShowScreen(Screen::Login); }
  void ShowError(const std::optional<std::string>& error);

  void OnClickGooglePlay();
  void OnClickGoogleSignIn();
  void OnClickAppleSignIn();
  void OnClickGameCenter();
  void OnClickFacebook();
  void OnClickGuest();
  void OnClickTwitter() {}
  void OnClickCreateAccount();
  void OnClickCreateTemporaryAccount();
  void OnClickCancelCreateAccount();
  void OnClickReclaimAccount();
  void OnClickCancelReclaimAccount() { ShowLogin(); }
  void OnClickContactSupport();
  void OnClickErrorOk();
  void OnClickBack() override;
  void OnClickBackButton() override;
  // The closing has ended: a successful login tells the opener now, once.
  void OnLeave() override;
  void OnUsernameChanged(const std::string& text);
  void OnEndEditUsername(const std::string& text);
  void OnSelectedUsername() {}
  // The checks of a name against the rules and the refused names: shows the hints, the reclaim
  // button and the look; false for a non-empty name that is not valid.
  bool CheckUsernameValid(const std::string& username);

  void HandleLoginResult(const LoginResult& result,
                         std::function<Tessolt::Promise<CreateAccountResult>(NewAccount)> create);
  // Hands the signed-in account over: a new one keeps the local progress, an existing one asks
  // first and then replaces it. Closes the popup at the end and calls onLoggedIn.
  void LoggedIn(const std::string& username, bool isNewAccount);
  void ApplyDownloadedUserData(const std::shared_ptr<Download>& download);
  // Refreshes every system that keeps progress in memory after the save files were replaced.
  static void HandleReplacedUserData();
  // Rebuilds the front end behind a loading screen and ends in the main menu with no popup.
  static void ReloadMainMenu();

  Screen screen() const { return screen_; }
  const std::string& titleTerm() const { return titleTerm_; }
  static const char* ScreenName(Screen screen);
  // "login SCREEN title TERM create on|off hints short|long|chars|taken|none reclaim
  // shown|hidden" for the open popup, else "login none".
  static std::string StatusLine();
  static LoginPopup* currentPopup();
  static void RegisterTemplate();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  template <class Flow>
  void ClickProvider(const char* method, bool clearWhenGone);
  void SetTitle(const char* term);
  void SetInputColors(bool valid);
  void HideHints();
  void RequestSuggestion(const std::string& prefix, std::function<void(const std::string&)> done,
                         std::function<void(const std::string&)> failed = {});
  void CreateAccount(NewAccount account);
  void CreateGuestAccount();
  void FinishLogin(bool isNewAccount);
  void SignOutAfter(const std::string& error, bool showError);
  void CreateEvent(const std::string& action, const std::string& error = "");

  Screen screen_ = Screen::None;
  std::string titleTerm_;
  // The login ended well and the popup is closing: its close hands onLoggedIn the account kind.
  std::optional<bool> loggedInAs_;
  // The warning is up for an existing account that is not yet installed on the device.
  bool warningPending_ = false;
};
