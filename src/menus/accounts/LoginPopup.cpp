/*
 * Builds the login popup and leads the player from choosing a provider to a signed-in account. One
 * Screen value decides which panel is visible, and a provider's result leads back to the login
 * screen, on to creating a named or guest account, or to downloading an existing account's data.
 * That data replaces the local progress after the player confirms the warning. Requests answer
 * later, so their callbacks hold a Handle and look the popup up again, as it may have closed
 * meanwhile. The network layer's credential and isLoggingIn flag are shared state that these steps
 * set and clear. The outcome is kept until OnLeave hands it to onLoggedIn.
 */
#include "menus/accounts/LoginPopup.h"

#include <cstdio>
#include <filesystem>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "enginekit/scene/UIHelpers.h"
#include "foundation/files/GamePaths.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/util/Log.h"
#include "menus/accounts/ExistingProfileWarning.h"
#include "menus/accounts/avatars/AvatarChooser.h"
#include "menus/accounts/login/IdentityStores.h"
#include "menus/accounts/login/ProviderFlows.h"
#include "menus/mainmenu/MainMenu.h"
#include "menuscene/MenuBackground.h"
#include "net/GlobalSettings.h"
#include "net/NetObjects.h"
#include "net/UsernameValidator.h"
#include "net/endpoints/AccountEndpoints.h"
#include "net/endpoints/UserDataEndpoints.h"
#include "platform/browser/OpenUrl.h"
#include "platform/gameservice/GameService.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/career/CareerTrackDataManager.h"
#include "progression/missions/MissionManager.h"
#include "progression/store/StoreCatalogue.h"
#include "race/core/GameMode.h"
#include "race/core/hud/HUD.h"
#include "garage/StartEquipment.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/TopBarView.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/FormWidgets.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/Analytics.h"
#include "userdata/BetaLogic.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/Onboarding.h"
#include "userdata/sections/Versus.h"

namespace API = ZarnNet::API;
using ZarnNet::GlobalSettings;
using ZarnNet::UsernameValidator;

namespace {

std::string Tr(std::string_view term) { return LocalizationManager::GetTranslation(std::string(term)); }

// Replaces each occurrence of key. The search goes on behind the inserted value, so a value that
// contains the key itself is not replaced again and cannot make the loop endless. The key must not
// be empty, since an empty one is found at every position.
void Replace(std::string& text, std::string_view key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
}

// Accepts null and leaves an object alone that is already in the wanted state, so callers can pass
// widgets that were not built and may repeat a call freely.
void SetShown(engine::GameObject* go, bool shown) {
  if (go && go->activeSelf() != shown) go->SetActive(shown);
}

// Reads the object's own flag, not whether its parents are active. OnClickReclaimAccount depends
// on this: it asks about buttons whose screen is still hidden.
bool Shown(const engine::GameObject* go) { return go && go->activeSelf(); }

void SetInteractable(engine::Button* button, bool on) {
  if (button) button->SetInteractable(on);
}

engine::Text* AddLabel(engine::Transform& parent, const widgets::BoxDef& box, widgets::LabelDef label) {
  return widgets::Label(*widgets::Box(parent, box), label);
}

// Returns the box and not the label, so that showing or hiding a hint switches the whole object.
engine::GameObject* Hint(engine::Transform& parent, const char* name, const char* term, float y) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .position = {0, y}, .size = {900, 50}});
  widgets::Label(*box, {.fontSize = 30, .color = {1.0f, 0.45f, 0.4f, 1}, .term = term});
  return &box->gameObject();
}

// Each screen fills the same inset area of the panel and starts inactive, so the screens lie on
// top of each other until ShowScreen turns one on.
engine::GameObject* ScreenBox(engine::Transform& panel, const char* name) {
  return &widgets::Box(panel, {.name = name, .stretch = widgets::Insets{0, 100, 0, 130}, .active = false})
              ->gameObject();
}

// Creates the whole widget tree and fills in the popup's widget pointers, which the methods below
// then use. The listeners capture the popup as a raw pointer, which holds because the widgets are
// part of the popup's own hierarchy.
engine::Handle<engine::GameObject> Build() {
  namespace L = PopupLayout;
  auto parts = L::Animated<LoginPopup>("LoginPopup", {1300, 860});
  LoginPopup* p = parts.popup;
  engine::RectTransform& panel = *parts.panel;
  p->title = L::Title(panel, 70, {1100, 100}, {.fontSize = 54, .bold = true});
  p->closeButton =
      L::Button(panel, {.name = "CloseButton", .anchor = {1, 1}, .position = {-80, -70}, .size = {110, 110}}, "X");
  p->closeButton->onClick.AddListener([p] { p->OnClickBack(); });

  using S = LoginPopup::Screen;
  // Stores the panel under its enum value, the same index by which ShowScreen finds it. A new
  // Screen value therefore also needs room in the screens array and in the loop that walks it.
  auto screen = [&](S s, const char* name) -> engine::Transform& {
    engine::GameObject* go = ScreenBox(panel, name);
    p->screens[static_cast<int>(s)] = go;
    return go->transform();
  };

  // The login screen: one button a provider.
  engine::Transform& login = screen(S::Login, "LoginScreen");
  AddLabel(login, {.name = "Description", .position = {0, 250}, .size = {1100, 100}},
           {.fontSize = 34, .term = "Popup/LoginPopup/Title"});
  // The running position for the provider buttons. Each call places a button at y and moves down
  // by 112, that is 96 for the button and 16 for the gap: 130, 18, -94 and so on. The order of the
  // calls below is thus the order on screen.
  float y = 130;
  // Takes the click handler as a pointer to a member function. It is captured by value, because
  // the parameter is gone by the time the button is pressed.
  auto provider = [&](const char* name, const char* term, void (LoginPopup::*click)()) {
    engine::Button* b = L::Button(login, {.name = name, .position = {0, y}, .size = {760, 96}}, Tr(term));
    b->onClick.AddListener([p, click] { (p->*click)(); });
    y -= 112;
    return &b->gameObject();
  };
  p->googlePlayLoginButton =
      provider("GooglePlayButton", "Popup/LoginPopup/LoginGoogle", &LoginPopup::OnClickGooglePlay);
  p->googleSignInButton =
      provider("GoogleSignInButton", "Popup/LoginPopup/LoginGoogle", &LoginPopup::OnClickGoogleSignIn);
  p->appleSignInButton = provider("AppleSignInButton", "Popup/LoginPopup/LoginApple", &LoginPopup::OnClickAppleSignIn);
  p->gameCenterLoginButton =
      provider("GameCenterButton", "Login/SocialNetworkAccount/GameCenter", &LoginPopup::OnClickGameCenter);
  p->facebookLoginButton = provider("FacebookButton", "Popup/LoginPopup/LoginFacebook", &LoginPopup::OnClickFacebook);
  p->guestButton = provider("GuestButton", "Popup/LoginPopup/LoginGuest", &LoginPopup::OnClickGuest);
  // Developer buttons: always hidden.
  p->testLoginButton = &widgets::Box(login, {.name = "TestLoginButton", .active = false})->gameObject();
  p->impersonateButton = &widgets::Box(login, {.name = "ImpersonateButton", .active = false})->gameObject();
  p->editorLoginButton = &widgets::Box(login, {.name = "EditorLoginButton", .active = false})->gameObject();

  // The create-account screen: the provider account, the name field and its hints, the picture.
  engine::Transform& create = screen(S::CreateAccount, "CreateAccountScreen");
  p->createNewAccountName =
      AddLabel(create, {.name = "ConnectAccountInfo", .position = {0, 270}, .size = {1150, 70}}, {.fontSize = 32});
  AddLabel(create, {.name = "Description", .position = {0, 200}, .size = {1150, 60}},
           {.fontSize = 30, .term = "Login/CreateAccountDescription"});
  engine::RectTransform* avatar =
      widgets::Box(create, {.name = "AvatarChooser", .position = {-380, 30}, .size = {260, 260}});
  p->avatarChooser = AvatarChooser::Build(*avatar);
  engine::RectTransform* field =
      widgets::Box(create, {.name = "UsernameInput", .position = {120, 70}, .size = {700, 100}});
  engine::RectTransform* regular = widgets::Box(*field, {.name = "RegularBackground", .stretch = widgets::Insets{}});
  // The backgrounds take the taps that focus the field.
  widgets::Panel(*regular, {.sprite = "popup_panel",
                            .color = {0.15f, 0.17f, 0.22f, 1},
                            .raycastTarget = true,
                            .fallbackColor = engine::Color{0.15f, 0.17f, 0.22f, 1}});
  p->inputRegularBackground = &regular->gameObject();
  // The second background covers the same area as the regular one and starts hidden.
  // SetInputColors swaps the two, so one of them is there to take the taps.
  engine::RectTransform* invalid =
      widgets::Box(*field, {.name = "InvalidBackground", .stretch = widgets::Insets{}, .active = false});
  widgets::Panel(*invalid, {.sprite = "popup_panel",
                            .color = {0.45f, 0.12f, 0.12f, 1},
                            .raycastTarget = true,
                            .fallbackColor = engine::Color{0.45f, 0.12f, 0.12f, 1}});
  p->inputInvalidBackground = &invalid->gameObject();
  p->usernameInput = field->gameObject().AddComponent<ZarnTextInputField>();
  p->usernameInput->textComponent =
      AddLabel(*field, {.name = "Text", .stretch = widgets::Insets{24, 0, 24, 0}},
               {.fontSize = 40, .alignment = engine::TextAnchor::MiddleLeft, .wrap = false});
  p->usernameInput->placeholder = AddLabel(*field, {.name = "Placeholder", .stretch = widgets::Insets{24, 0, 24, 0}},
                                           {.fontSize = 36,
                                            .alignment = engine::TextAnchor::MiddleLeft,
                                            .wrap = false,
                                            .color = {1, 1, 1, 0.4f},
                                            .term = "Login/EnterUsernamePaceholder"});
  // Two levels of checking: each change runs the quick check and sets the create button, while the
  // end of editing also trims the field and complains about a name that is too short. A player is
  // thus not told off after the first letter.
  p->usernameInput->onValueChanged.AddListener([p](const std::string& text) { p->OnUsernameChanged(text); });
  p->usernameInput->onEndEdit.AddListener([p](const std::string& text) { p->OnEndEditUsername(text); });
  AddLabel(create, {.name = "Indications", .position = {120, -20}, .size = {700, 60}},
           {.fontSize = 26, .term = "Login/LoginPopup/Indications"});
  // The four hints share one position at y -80. Which of them is seen is decided by
  // CheckUsernameValid and OnEndEditUsername.
  p->usernameTooShort = Hint(create, "TooShortHint", "Login/LoginPopup/TooShort", -80);
  p->usernameTooLong = Hint(create, "TooLongHint", "Login/LoginPopup/TooLong", -80);
  p->usernameInvalidCharacters = Hint(create, "InvalidHint", "Login/LoginPopup/Invalid", -80);
  p->usernameUnavilable = Hint(create, "UnavailableHint", "Login/LoginPopup/Unavailable", -80);
  engine::Button* reclaim =
      L::Button(create, {.name = "ReclaimAccountButton", .position = {0, -150}, .size = {600, 80}},
                Tr("Login/LoginPopup/ReclaimAccount"));
  reclaim->onClick.AddListener([p] { p->OnClickReclaimAccount(); });
  p->reclaimAccountButton = &reclaim->gameObject();
  // This node and the temporary one further down lie at the same place. ShowScreen shows one of
  // them, depending on isTemporaryAccount.
  engine::RectTransform* regularNode =
      widgets::Box(create, {.name = "RegularAccount", .position = {0, -240}, .size = {1150, 110}});
  p->regularAccountNode = &regularNode->gameObject();
  p->createNewAccountButton =
      L::Button(*regularNode, {.name = "CreateAccountButton", .position = {200, 0}, .size = {460, 110}},
                Tr("Login/LoginPopup/CreateAccount"));
  p->createNewAccountButton->onClick.AddListener([p] { p->OnClickCreateAccount(); });
  L::Button(*regularNode, {.name = "CancelCreateAccountButton", .position = {-300, 0}, .size = {360, 110}},
            Tr("General/Cancel"))
      ->onClick.AddListener([p] { p->OnClickCancelCreateAccount(); });
  engine::RectTransform* temporaryNode =
      widgets::Box(create, {.name = "TemporaryAccount", .position = {0, -240}, .size = {1150, 110}, .active = false});
  p->temporaryAccountNode = &temporaryNode->gameObject();
  L::Button(*temporaryNode, {.name = "CreateTemporaryAccountButton", .size = {560, 110}},
            Tr("Login/LoginPopup/KeepUsernameText"))
      ->onClick.AddListener([p] { p->OnClickCreateTemporaryAccount(); });

  // Reclaiming a taken name, and its failure.
  engine::Transform& reclaimScreen = screen(S::ReclaimAccount, "ReclaimAccountScreen");
  AddLabel(reclaimScreen, {.name = "ToReclaim", .position = {0, 270}, .size = {1150, 70}},
           {.fontSize = 32, .term = "Login/LoginPopup/ToReclaimAccount"});
  p->reclaimAccountName = AddLabel(reclaimScreen, {.name = "AccountName", .position = {0, 200}, .size = {1150, 70}},
                                   {.fontSize = 40, .bold = true});
  // The same counter starts again for the reclaim buttons, now in steps of 80 for a height of 72:
  // 110, 30, -50, -130 and -210.
  y = 110;
  auto reclaimButton = [&](const char* name, const char* term, void (LoginPopup::*click)()) {
    engine::Button* b = L::Button(reclaimScreen, {.name = name, .position = {0, y}, .size = {700, 72}}, Tr(term));
    b->onClick.AddListener([p, click] { (p->*click)(); });
    y -= 80;
    return &b->gameObject();
  };
  p->reclaimFacebookLoginButton =
      reclaimButton("ReclaimFacebookButton", "Popup/LoginPopup/LoginFacebook", &LoginPopup::OnClickFacebook);
  p->reclaimGooglePlayLoginButton =
      reclaimButton("ReclaimGooglePlayButton", "Popup/LoginPopup/LoginGoogle", &LoginPopup::OnClickGooglePlay);
  p->reclaimGameCenterLoginButton =
      reclaimButton("ReclaimGameCenterButton", "Login/SocialNetworkAccount/GameCenter", &LoginPopup::OnClickGameCenter);
  p->reclaimAppleSignInButton =
      reclaimButton("ReclaimAppleSignInButton", "Popup/LoginPopup/LoginApple", &LoginPopup::OnClickAppleSignIn);
  p->reclaimGoogleSignInButton =
      reclaimButton("ReclaimGoogleSignInButton", "Popup/LoginPopup/LoginGoogle", &LoginPopup::OnClickGoogleSignIn);
  L::Button(reclaimScreen, {.name = "CancelReclaimButton", .anchor = {0.5f, 0}, .position = {0, 35}, .size = {360, 70}},
            Tr("General/Cancel"))
      ->onClick.AddListener([p] { p->OnClickCancelReclaimAccount(); });
  engine::Transform& failed = screen(S::ReclaimFailed, "ReclaimFailedScreen");
  p->reclaimFailedAccountName = AddLabel(failed, {.name = "AccountName", .position = {0, 200}, .size = {1150, 70}},
                                         {.fontSize = 40, .bold = true});
  AddLabel(failed, {.name = "Alternatives", .position = {0, 60}, .size = {1150, 160}},
           {.fontSize = 32, .term = "Login/LoginPopup/AlternativeMethods"});
  L::Button(failed, {.name = "ContactSupportButton", .position = {0, -120}, .size = {600, 100}},
            Tr("Login/LoginPopup/ContactSupportButtonText"))
      ->onClick.AddListener([p] { p->OnClickContactSupport(); });

  // Loading, error and the developer screens nothing shows.
  engine::Transform& loading = screen(S::Loading, "LoadingScreen");
  AddLabel(loading, {.name = "Loading", .size = {800, 100}}, {.fontSize = 40, .text = "..."});
  engine::Transform& error = screen(S::Error, "ErrorScreen");
  p->errorText = AddLabel(error, {.name = "ErrorText", .position = {0, 120}, .size = {1150, 380}}, {.fontSize = 34});
  L::Button(error, {.name = "ErrorOkButton", .position = {0, -220}, .size = {360, 110}}, Tr("General/OK"))
      ->onClick.AddListener([p] { p->OnClickErrorOk(); });
  screen(S::Test, "TestScreen");
  screen(S::Impersonate, "ImpersonateScreen");

  // The warning before an existing account replaces the local progress.
  engine::RectTransform* warning =
      widgets::Box(panel, {.name = "ExistingProfileWarning", .stretch = widgets::Insets{0, 100, 0, 130}});
  p->existingProfileWarning = warning->gameObject().AddComponent<ExistingProfileWarning>();
  ExistingProfileWarning* w = p->existingProfileWarning;
  AddLabel(*warning, {.name = "Title", .position = {0, 270}, .size = {1150, 80}},
           {.fontSize = 34, .term = "Menus/ExistingAccountWarning/Title"});
  w->usernameText = AddLabel(*warning, {.name = "Username", .position = {0, 195}, .size = {1150, 60}},
                             {.fontSize = 44, .bold = true});
  w->profileDescriptionText =
      AddLabel(*warning, {.name = "ProfileDescription", .position = {0, 40}, .size = {1000, 280}},
               {.fontSize = 34, .alignment = engine::TextAnchor::MiddleLeft});
  L::Button(*warning, {.name = "ConfirmButton", .position = {230, -200}, .size = {400, 110}},
            Tr("Menus/ExistingAccountWarning/Confirm"))
      ->onClick.AddListener([w] { w->OnClickConfirm(); });
  L::Button(*warning, {.name = "CancelWarningButton", .position = {-230, -200}, .size = {400, 110}},
            Tr("General/Cancel"))
      ->onClick.AddListener([w] { w->OnClickCancel(); });
  return parts.root;
}

}  // namespace

// Returns null when the framework opens no popup, so callers have to check the result.
LoginPopup* LoginPopup::Open(bool isGuestLoginAllowed) {
  LoginPopup* popup = Popup<LoginPopup>::Open();
  return popup ? popup->Init(isGuestLoginAllowed) : nullptr;
}

LoginPopup* LoginPopup::Init(bool guestLoginAllowed) {
  isGuestLoginAllowed = guestLoginAllowed;
  isTemporaryAccount = false;
  // This has to come after Awake, which hides the guest button along with the others and would
  // undo the choice made here.
  SetShown(guestButton, isGuestLoginAllowed);
  return this;
}

// Starts the popup for a temporary account. The provider choice is skipped and the name screen
// comes up at once. isTemporaryAccount has to be set before ShowScreen, which reads it to pick the
// row of buttons.
LoginPopup* LoginPopup::InitGuest() {
  isTemporaryAccount = true;
  isGuestLoginAllowed = true;
  SetShown(guestButton, true);
  ShowScreen(Screen::CreateAccount);
  const engine::Handle<LoginPopup> self(this);
  // The name screen is already visible when the answer arrives, so the name goes straight into the
  // field. Start, in contrast, only stores its suggestion for the next time that screen is shown.
  RequestSuggestion("", [self](const std::string& name) {
    if (LoginPopup* p = self.Get(); p && p->usernameInput) p->usernameInput->SetText(name);
  });
  return this;
}

void LoginPopup::Awake() {
  // Everything optional is hidden first, and then the providers that the platform supports are
  // turned on again. The guest button waits for Init or InitGuest, and nothing in this method
  // brings back the Facebook and Game Center buttons.
  for (engine::GameObject* go : {testLoginButton, impersonateButton, editorLoginButton, usernameTooShort,
                                 usernameTooLong, usernameInvalidCharacters, usernameUnavilable, guestButton,
                                 facebookLoginButton, googlePlayLoginButton, gameCenterLoginButton})
    SetShown(go, false);
  SetShown(googlePlayLoginButton, platform::GameService::Current().available());
  SetTitle("Popup/Login/Login");
  SetShown(appleSignInButton, AppleSignIn::isSupported);
  SetShown(googleSignInButton, GoogleAccountSignIn::isSupported);
  // No name has been checked yet. CheckUsernameValid enables the button once the field holds an
  // acceptable one.
  SetInteractable(createNewAccountButton, false);
  SetShown(reclaimAccountButton, false);
  ShowScreen(Screen::Login);
  Analytics::Login("open_popup", false, analyticsLoginMethod, "");
}

void LoginPopup::Start() {
  ZarnNet::Net().isSyncingAllowed = true;
  const engine::Handle<LoginPopup> self(this);
  // Fetched early so that a name is ready when the name screen opens. No failure handler is
  // passed, so a failed request just leaves the suggestion as it was.
  RequestSuggestion("", [self](const std::string& name) {
    if (LoginPopup* p = self.Get()) p->suggestedUsername = name;
  });
}

void LoginPopup::OnDestroy() {
  // Closed while the warning is up: a decline, so the found account is not left installed.
  if (warningPending_) {
    warningPending_ = false;
    ZarnNet::Net().credential = nullptr;
    ZarnNet::Net().isLoggingIn = false;
  }
  Popup<LoginPopup>::OnDestroy();
}

// Reports a finished login to the opener. An empty loggedInAs_ means the popup closed without a
// login, and then nothing is called. Both the outcome and the callback are taken out of the
// members before the call, so a second OnLeave, or one caused by the callback itself, has nothing
// left to report.
void LoginPopup::OnLeave() {
  if (!loggedInAs_) return;
  const bool isNew = *loggedInAs_;
  loggedInAs_.reset();
  auto done = std::move(onLoggedIn);
  onLoggedIn = nullptr;
  if (done) done(isNew);
}

void LoginPopup::SetTitle(const char* term) {
  titleTerm_ = term;
  if (title) LocalizeLabel(*title, term);
}

// Makes the panel of s visible and hides the rest. Screen::None hides them all, which leaves the
// area to the existing-profile warning.
void LoginPopup::ShowScreen(Screen s) {
  screen_ = s;
  // Nine slots: the eight panels that Build stores, and None, which has no panel.
  for (int i = 0; i < 9; ++i) SetShown(screens[i], i == static_cast<int>(s) && s != Screen::None);
  if (s == Screen::CreateAccount) {
    // The suggestion is filled in until the player has typed a name. After that the text is left
    // alone, so returning here from an error does not lose it.
    if (!didTypeUsername && usernameInput) usernameInput->SetText(suggestedUsername);
    SetShown(temporaryAccountNode, isTemporaryAccount);
    SetShown(regularAccountNode, !isTemporaryAccount);
  }
  // While a request runs the popup cannot be closed with its button. Any other screen enables it
  // again.
  SetInteractable(closeButton, s != Screen::Loading);
}

// Goes back to the start and forgets the chosen provider. Clearing createNewAccount matters beyond
// this screen, because OnClickErrorOk uses it to decide where an error leads back to.
void LoginPopup::ShowLogin() {
  AppleSignIn::DeleteCredentials();
  createNewAccount = nullptr;
  SetTitle("Popup/Login/Login");
  ShowScreen(Screen::Login);
}

// The create function is kept because the provider's flow type is known only inside ClickProvider.
// By the time the player confirms a name, this stored function is all that still tells which
// provider to use.
void LoginPopup::ShowCreateNewAccount(std::function<Tessolt::Promise<CreateAccountResult>(NewAccount)> create) {
  createNewAccount = std::move(create);
  SetTitle("Popup/Login/CreateAccount");
  ShowScreen(Screen::CreateAccount);
}

// The general "try again" text comes first, and a given error follows after a blank line.
void LoginPopup::ShowError(const std::optional<std::string>& error) {
  std::string text = Tr("Login/LoginErrorTryAgain");
  if (error) text += "\n\n" + *error;
  if (errorText) errorText->SetText(text);
  ShowScreen(Screen::Error);
}

// The common path of all provider buttons; Flow supplies the actual login. clearWhenGone decides
// what happens when a result arrives after the popup has gone: with true the isLoggingIn flag is
// lowered there, with false it is left as it is. A failure lowers the flag in either case.
template <class Flow>
void LoginPopup::ClickProvider(const char* method, bool clearWhenGone) {
  engine::Time::SetTimeScale(1);
  ZarnNet::Net().isLoggingIn = true;
  analyticsLoginMethod = method;
  Analytics::Login("click_login", false, analyticsLoginMethod, "");
  ShowLoading();
  // The guest's id has to be read before the flow starts, since a login can replace the
  // credential. ApplyDownloadedUserData later uses it to note which guest account the player came
  // from. For a player who is not a guest it is empty.
  const auto& credential = ZarnNet::Net().credential;
  guestUserId =
      credential && credential->isGuestAccount ? std::optional<std::string>(credential->userId) : std::nullopt;
  const engine::Handle<LoginPopup> self(this);
  // Runs much later, when the player confirms a name. The flow needs the popup's game object, so a
  // popup that is gone yields a rejected promise instead of a call.
  auto create = [self](NewAccount account) -> Tessolt::Promise<CreateAccountResult> {
    LoginPopup* p = self.Get();
    if (!p) return Tessolt::Promise<>::Reject<CreateAccountResult>(std::string("The login popup is gone."));
    return LoginFlow<Flow>::CreateNewAccount(std::move(account), p->gameObject());
  };
  LoginFlow<Flow>::Login(gameObject(), false)
      .Fail([self](const Tessolt::Value& reason) {
        // Lowered before the popup is looked up, so that a failed login ends the logging-in state
        // even when the popup has closed.
        ZarnNet::Net().isLoggingIn = false;
        LoginPopup* p = self.Get();
        if (!p) return;
        const std::string text = LoginFailureText(reason);
        p->ShowError(text);
        Analytics::Login("failed", false, p->analyticsLoginMethod, text);
      })
      .Done([self, create, clearWhenGone](const LoginResult& result) {
        LoginPopup* p = self.Get();
        // A handle may still lead to a popup that is already marked as destroyed, so both are
        // checked before any widget is touched.
        if (!p || p->isDestroyed()) {
          if (clearWhenGone) ZarnNet::Net().isLoggingIn = false;
          return;
        }
        p->HandleLoginResult(result, create);
      });
}

void LoginPopup::OnClickGooglePlay() { ClickProvider<GooglePlayLoginFlow>("googleplay", true); }
void LoginPopup::OnClickGoogleSignIn() { ClickProvider<GoogleSignInLoginFlow>("google sign in", true); }
void LoginPopup::OnClickAppleSignIn() { ClickProvider<AppleLoginFlow>("apple", false); }
void LoginPopup::OnClickGameCenter() { ClickProvider<GameCenterLoginFlow>("gamecenter", false); }
void LoginPopup::OnClickFacebook() { ClickProvider<FacebookLoginFlow>("facebook", false); }

void LoginPopup::OnClickGuest() {
  if (!isGuestLoginAllowed || GlobalSettings::isLoggedIn()) return;
  isLoggingInAsGuest = true;
  ClickProvider<GuestLoginFlow>("guest", false);
  // ClickProvider sets this id itself, so it has to be cleared after that call and not before.
  guestUserId.reset();
}

// Sends each outcome on its way. Cancelling, creating an account and creating a guest lower
// isLoggingIn here. For an existing account the flag stays up, because the login goes on with a
// download and is ended by LoggedIn or the steps behind it.
void LoginPopup::HandleLoginResult(const LoginResult& result,
                                   std::function<Tessolt::Promise<CreateAccountResult>(NewAccount)> create) {
  switch (result.status) {
    case LoginResult::Status::Canceled:
      Analytics::Login("canceled", false, analyticsLoginMethod, "");
      ZarnNet::Net().isLoggingIn = false;
      ShowLogin();
      return;
    case LoginResult::Status::CreateNewAccount: {
      Analytics::Login("create_new_account", true, analyticsLoginMethod, "");
      ZarnNet::Net().isLoggingIn = false;
      std::string info = Tr("Login/LoginPopup/ConnectAccountInfo");
      Replace(info, "{[ACCOUNT]}", result.socialNetworkAccount);
      Replace(info, "{[USERNAME]}", result.socialNetworkUsername);
      if (createNewAccountName) createNewAccountName->SetText(info);
      ShowCreateNewAccount(std::move(create));
      return;
    }
    case LoginResult::Status::LoginExistingAccount: {
      Analytics::Login("existing_account", true, analyticsLoginMethod, "");
      // An existing login can still be new to this game, which the credential tells. It then takes
      // the new-account path in LoggedIn, where the local progress is uploaded. A result without a
      // credential counts as not new and has an empty username.
      const bool isNew = result.credential && result.credential->isNewAccount;
      if (isNew) Analytics::Login("existing_account_from_other_game", true, analyticsLoginMethod, "");
      LoggedIn(result.credential ? result.credential->username : std::string(), isNew);
      return;
    }
    case LoginResult::Status::CreateGuestAccount:
      ZarnNet::Net().isLoggingIn = false;
      CreateGuestAccount();
      return;
  }
}

// Asks the server for a free username, optionally one based on a prefix. done runs only when there
// is an answer, and failed may be empty, in which case an error passes silently. The callbacks may
// come after the popup has closed, so callers capture a handle and not this.
void LoginPopup::RequestSuggestion(const std::string& prefix, std::function<void(const std::string&)> done,
                                   std::function<void(const std::string&)> failed) {
  API::GetUsernameSuggestion::SendRequest(engine::Handle<engine::Component>(this), true,
                                          [prefix](API::GetUsernameSuggestionRequest& r) { r.prefix = prefix; })
      .Fail([failed](const Tessolt::Value& reason) {
        if (failed) failed(LoginFailureText(reason));
      })
      .Done([done](const std::shared_ptr<API::GetUsernameSuggestionResponse>& answer) {
        if (answer && done) done(answer->username);
      });
}

void LoginPopup::HideHints() {
  for (engine::GameObject* go : {usernameTooShort, usernameTooLong, usernameInvalidCharacters, usernameUnavilable})
    SetShown(go, false);
}

void LoginPopup::SetInputColors(bool valid) {
  if (usernameInput && usernameInput->textComponent)
    usernameInput->textComponent->color = valid ? engine::Color::white() : invalidInputTextColor;
  SetShown(inputRegularBackground, valid);
  SetShown(inputInvalidBackground, !valid);
}

// Sets the hints, the colours, the create button and the reclaim button for a trimmed name. The
// result says whether there is something to complain about, not whether the name can be used: an
// empty field returns true, yet its create button stays disabled.
bool LoginPopup::CheckUsernameValid(const std::string& username) {
  // Names that the server turned down are added to the validator by CreateAccount, so a
  // well-formed name can still be refused here.
  const bool refused = !UsernameValidator::IsUsernameAvailable(username);
  if (UsernameValidator::IsValid(username) && !refused) {
    HideHints();
    SetShown(reclaimAccountButton, false);
    SetInteractable(createNewAccountButton, true);
    SetInputColors(true);
    return true;
  }
  if (username.empty()) {
    HideHints();
    SetShown(reclaimAccountButton, false);
    SetInteractable(createNewAccountButton, false);
    SetInputColors(true);
    return true;
  }
  const auto length = static_cast<int>(username.size());
  // At most one of these three hints comes on. A name that is too long gets the length hint even
  // if it is also refused. Within the limits a refused name is shown as unavailable, and for one
  // that is not refused, bad characters are the cause that remains.
  SetShown(usernameTooLong, length > UsernameValidator::maxLength);
  SetShown(usernameUnavilable, length <= UsernameValidator::maxLength && refused);
  SetShown(usernameInvalidCharacters,
           length >= UsernameValidator::minLength && length <= UsernameValidator::maxLength && !refused);
  SetInteractable(createNewAccountButton, false);
  SetShown(reclaimAccountButton, refused);
  // A name that is still too short keeps its colours while the player types. OnEndEditUsername
  // marks it when editing ends.
  if (length >= UsernameValidator::minLength) {
    SetInputColors(false);
    SetShown(usernameTooShort, false);
  }
  return false;
}

namespace {
std::string TrimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Text made of blanks alone gives an empty name, and the positions below are then not used.
  // Otherwise both ends are included: in "  ab " first is 2 and last is 3, so two characters are
  // taken.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}
}  // namespace

void LoginPopup::CreateEvent(const std::string& action, const std::string& error) {
  const std::string name = usernameInput ? TrimSpaces(usernameInput->text()) : std::string();
  Analytics::CreateAccountEvent(action, createNewAccountRetry, didTypeUsername, name, error);
}

void LoginPopup::OnUsernameChanged(const std::string& text) {
  const std::string name = TrimSpaces(text);
  CheckUsernameValid(name);
  // Filling in the suggestion also changes the text, but it equals suggestedUsername and so does
  // not count as typing. The first real difference sets the flag, which sends the event once and
  // keeps ShowScreen from overwriting the field.
  if (!didTypeUsername && name != suggestedUsername) {
    didTypeUsername = true;
    CreateEvent("edit_username");
  }
}

void LoginPopup::OnEndEditUsername(const std::string& text) {
  const std::string name = TrimSpaces(text);
  // The trimmed name is written back without a notification, so OnUsernameChanged does not run
  // again for the same edit.
  if (usernameInput && usernameInput->text() != name) usernameInput->SetTextWithoutNotify(name);
  const bool valid = CheckUsernameValid(name);
  if (name != suggestedUsername) {
    if (!didTypeUsername) {
      didTypeUsername = true;
      CreateEvent("edit_username");
    }
    if (!valid) CreateEvent("invalid_username");
  }
  // An empty field is not treated as too short. This comes after CheckUsernameValid because that
  // method resets the colours and hints for an empty or valid name.
  const bool tooShort = !name.empty() && static_cast<int>(name.size()) < UsernameValidator::minLength;
  SetShown(usernameTooShort, tooShort);
  if (tooShort) SetInputColors(false);
  if (!didEndEditUsername) {
    didEndEditUsername = true;
    CreateEvent("end_edit_username");
  }
}

void LoginPopup::OnClickCreateAccount() {
  CreateAccount(NewAccount{UsernameValidator::Trim(usernameInput ? usernameInput->text() : std::string())});
}

void LoginPopup::OnClickCreateTemporaryAccount() {
  Analytics::Login("click_login", false, "temporary_account", "");
  const engine::Handle<LoginPopup> self(this);
  // InitGuest skips the provider buttons, so no create function has been stored on that path. It
  // is set here to the guest flow, and then the normal creation runs with the name in the field.
  createNewAccount = [self](NewAccount account) -> Tessolt::Promise<CreateAccountResult> {
    LoginPopup* p = self.Get();
    if (!p) return Tessolt::Promise<>::Reject<CreateAccountResult>(std::string("The login popup is gone."));
    return LoginFlow<GuestLoginFlow>::CreateNewAccount(std::move(account), p->gameObject());
  };
  OnClickCreateAccount();
}

void LoginPopup::CreateAccount(NewAccount account) {
  ShowLoading();
  CreateEvent("click_create_account");
  // Calling an empty std::function would throw, so a missing provider is shown as an error.
  if (!createNewAccount) {
    ShowError(std::string("No provider account to create an account for."));
    return;
  }
  const engine::Handle<LoginPopup> self(this);
  // Copied before the account is moved away, since the callbacks still need the name.
  const std::string username = account.username;
  createNewAccount(std::move(account))
      .Fail([self](const Tessolt::Value& reason) {
        LoginPopup* p = self.Get();
        if (!p) return;
        const std::string text = LoginFailureText(reason);
        p->CreateEvent("failed", text);
        // Raised after the event is sent, so each event carries the number of failed tries before
        // it. The first failure reports the value from before this increase.
        ++p->createNewAccountRetry;
        p->ShowError(text);
      })
      .Done([self, username](const CreateAccountResult& result) {
        LoginPopup* p = self.Get();
        if (!p) return;
        // The order counts. ShowScreen may write the suggestion into the field, which can change
        // the hints, so the check comes last. The name has to be listed as unavailable before that
        // check, which then sees it as refused, shows why and offers to reclaim the account.
        if (result.status == CreateAccountResult::Status::UsernameUnavailable) {
          p->CreateEvent("username_unavailable");
          ++p->createNewAccountRetry;
          p->ShowScreen(Screen::CreateAccount);
          UsernameValidator::AddUnavailableUsername(username);
          p->CheckUsernameValid(username);
          return;
        }
        p->CreateEvent("success");
        AvatarChooser* chooser = p->avatarChooser;
        if (chooser && !chooser->isDefaultAvatarSelected()) p->CreateEvent("has_avatar");
        // The account already exists at this point, so a failed picture upload only changes the
        // event. The login is completed either way, and a popup without a chooser counts as a
        // successful upload.
        auto finish = [self, username](bool uploaded) {
          LoginPopup* popup = self.Get();
          if (!popup) return;
          popup->CreateEvent(uploaded ? "avatar_upload_success" : "avatar_upload_failed");
          popup->LoggedIn(username, true);
        };
        if (!chooser) {
          finish(true);
          return;
        }
        chooser->UploadAvatar(engine::Handle<engine::Component>(p), true)
            .Fail([finish](const Tessolt::Value&) { finish(false); })
            .Done([finish] { finish(true); });
      });
}

// Creates a guest without asking for a name: the server's suggestion for the prefix "guest"
// becomes the username. The create function has to be stored before the request, because the
// answer goes straight into CreateAccount, which calls it. If no name can be had, the popup
// closes.
void LoginPopup::CreateGuestAccount() {
  const engine::Handle<LoginPopup> self(this);
  createNewAccount = [self](NewAccount account) -> Tessolt::Promise<CreateAccountResult> {
    LoginPopup* p = self.Get();
    if (!p) return Tessolt::Promise<>::Reject<CreateAccountResult>(std::string("The login popup is gone."));
    return LoginFlow<GuestLoginFlow>::CreateNewAccount(std::move(account), p->gameObject());
  };
  RequestSuggestion(
      "guest",
      [self](const std::string& name) {
        if (LoginPopup* p = self.Get()) p->CreateAccount(NewAccount{name});
      },
      [self](const std::string& error) {
        Analytics::Login("failed", false, "guest", error);
        ZarnNet::Net().isLoggingIn = false;
        if (LoginPopup* p = self.Get()) p->Close();
      });
}

void LoginPopup::OnClickCancelCreateAccount() {
  CreateEvent("click_cancel");
  ShowLogin();
  // A player who is not logged in gets a fresh suggestion, and one who is gets the current name
  // offered. The else branch relies on a logged-in state having a credential, which it reads
  // without a check.
  if (!GlobalSettings::isLoggedIn()) {
    const engine::Handle<LoginPopup> self(this);
    RequestSuggestion("", [self](const std::string& name) {
      if (LoginPopup* p = self.Get()) p->suggestedUsername = name;
    });
  } else {
    suggestedUsername = ZarnNet::Net().credential->username;
  }
}

void LoginPopup::OnClickReclaimAccount() {
  ShowLoading();
  const std::string name = usernameInput ? TrimSpaces(usernameInput->text()) : std::string();
  const engine::Handle<LoginPopup> self(this);
  API::GetAttachedLoginMethods::SendRequest(engine::Handle<engine::Component>(this), true,
                                            [name](API::GetAttachedLoginMethodsRequest& r) { r.username = name; })
      .Fail([self](const Tessolt::Value& reason) {
        if (LoginPopup* p = self.Get()) p->ShowError(LoginFailureText(reason));
      })
      .Done([self, name](const std::shared_ptr<API::GetAttachedLoginMethodsResponse>& answer) {
        LoginPopup* p = self.Get();
        if (!p || !answer) return;
        // A provider is offered when it is attached to the account and can also be used on this
        // device. For example, an attached Apple ID on a platform without Apple sign-in leaves its
        // button hidden. The Game Center button is hidden in every case and is left out of the
        // test below.
        SetShown(p->reclaimFacebookLoginButton, answer->hasAttachedFacebook);
        SetShown(p->reclaimGooglePlayLoginButton,
                 platform::GameService::Current().available() && answer->hasAttachedGooglePlay);
        SetShown(p->reclaimGameCenterLoginButton, false);
        SetShown(p->reclaimAppleSignInButton, AppleSignIn::isSupported && answer->hasAttachedAppleId);
        SetShown(p->reclaimGoogleSignInButton, GoogleAccountSignIn::isSupported && answer->hasAttachedGoogleId);
        p->SetTitle("Popup/Login/ReclaimAccount");
        // Asked after the buttons are set and before their screen is shown. With no usable
        // provider left, the player gets the screen that names other ways, such as contacting
        // support.
        const bool any = Shown(p->reclaimFacebookLoginButton) || Shown(p->reclaimGooglePlayLoginButton) ||
                         Shown(p->reclaimAppleSignInButton) || Shown(p->reclaimGoogleSignInButton);
        if (any) {
          if (p->reclaimAccountName) p->reclaimAccountName->SetText(name);
          p->ShowScreen(Screen::ReclaimAccount);
        } else {
          if (p->reclaimFailedAccountName) p->reclaimFailedAccountName->SetText(name);
          p->ShowScreen(Screen::ReclaimFailed);
        }
      });
}

void LoginPopup::OnClickContactSupport() { platform::OpenUrl(kSupportUrl); }

// Where an error leads depends on how far the login had come. A guest login has no screen to
// return to, so the popup closes. A stored create function means that a name was being chosen, so
// the name screen comes back, and otherwise it is the login screen.
void LoginPopup::OnClickErrorOk() {
  if (isLoggingInAsGuest) {
    Close();
  } else if (createNewAccount) {
    ShowScreen(Screen::CreateAccount);
  } else {
    ShowLogin();
  }
}

void LoginPopup::OnClickBack() {
  if (screen_ == Screen::Login) {
    Close();
  } else if (screen_ == Screen::Error) {
    // An error is left by the same route as its OK button, so both lead to the same screen.
    OnClickErrorOk();
  } else if (existingProfileWarning && existingProfileWarning->isShown()) {
    // Declines through the warning's own callback, which drops the found account's credential and
    // returns to the login screen. Calling ShowLogin directly would leave the warning up and the
    // account signed in.
    existingProfileWarning->OnClickCancel();
  } else if (screen_ == Screen::Loading) {
    // Nothing to go back to while a request runs.
  } else {
    ShowLogin();
  }
}

void LoginPopup::OnClickBackButton() { Close(); }

void LoginPopup::FinishLogin(bool isNewAccount) {
  // Has to be set before Close, because OnLeave reads it to tell a finished login from a popup
  // that was just closed.
  loggedInAs_ = isNewAccount;
  Close();
}

// Takes back a login that could not be completed or was declined. It clears the credential in
// memory and does not touch the saved one, which is written only once a login has succeeded.
void LoginPopup::SignOutAfter(const std::string& error, bool showError) {
  ZarnNet::Net().credential = nullptr;
  ZarnNet::Net().isLoggingIn = false;
  if (showError) ShowError(error);
}

// Finishes a login in one of two ways. A new account takes over the local progress, which is
// uploaded, and the popup closes without a question. An existing account has data of its own, so
// that is downloaded first and the player decides whether it may replace what is on the device.
void LoginPopup::LoggedIn(const std::string& username, bool isNewAccount) {
  if (isNewAccount) {
    PlayerData().UploadUserData();
    ZarnNet::Net().isLoggingIn = false;
    Analytics::Login("finished", true, analyticsLoginMethod, "");
    if (const auto& credential = ZarnNet::Net().credential) credential->Save(GamePaths::credential());
    FinishLogin(true);
    return;
  }
  engine::Time::SetTimeScale(1);
  const engine::Handle<LoginPopup> self(this);
  PlayerData()
      .ForceDownloadAll(engine::Handle<engine::Component>(this))
      .Fail([self](const Tessolt::Value& reason) {
        LoginPopup* p = self.Get();
        if (!p) return;
        const std::string text = LoginFailureText(reason);
        Analytics::Login("load_user_data_failed", true, p->analyticsLoginMethod, text);
        engine::Log::Warning("Failed to load all user data: " + text);
        p->SignOutAfter(text, true);
      })
      .Done([self, username](const std::shared_ptr<Download>& download) {
        LoginPopup* p = self.Get();
        if (!p || !download) return;
        // Clears the loading panel so that the warning stands alone. This also enables the close
        // button, and OnClickBack then counts a press as a decline.
        p->ShowScreen(Screen::None);
        // Without a warning widget there is nobody to ask, and the downloaded data is applied at
        // once.
        if (!p->existingProfileWarning) {
          p->ApplyDownloadedUserData(download);
          return;
        }
        // Set before the warning shows, so that OnDestroy can tell a popup closed with the
        // question still open. The callback clears it on either answer. It also holds the
        // download, which keeps the data alive while the player decides.
        p->warningPending_ = true;
        p->existingProfileWarning->Show(username, *download, [self, download](bool confirmed) {
          LoginPopup* popup = self.Get();
          if (!popup) return;
          popup->warningPending_ = false;
          if (!confirmed) {
            popup->SignOutAfter("", false);
            popup->ShowLogin();
            return;
          }
          popup->ApplyDownloadedUserData(download);
        });
      });
}

// Replaces the local progress with the download. The wallet is synchronised first, as a separate
// object, and local data is touched only after that has worked. A failure therefore leaves the
// player's own progress in place and just signs the account out again.
void LoginPopup::ApplyDownloadedUserData(const std::shared_ptr<Download>& download) {
  ShowLoading();
  auto wallet = std::make_shared<Wallet>();
  const engine::Handle<LoginPopup> self(this);
  // The popup gone before the sync ends: a decline, nothing replaced and nobody signed in.
  warningPending_ = true;
  wallet->Synchronize(
      [self](const std::string& error) {
        LoginPopup* p = self.Get();
        if (!p) return;
        p->warningPending_ = false;
        Analytics::Login("sync_wallet__failed", true, p->analyticsLoginMethod, error);
        engine::Log::Warning("Failed to synchronize wallet: " + error);
        p->SignOutAfter(error, true);
      },
      [self, wallet, download] {
        LoginPopup* p = self.Get();
        // The check reports and returns true when the popup is gone. The account must not stay
        // signed in then, as none of its data has been installed.
        if (ZarnothUtils::Log::CrashlyticsLogAssertNullRef(p, "The login popup is gone.",
                                                           "Callback of wallet synchronisation.")) {
          ZarnNet::Net().credential = nullptr;
          ZarnNet::Net().isLoggingIn = false;
          return;
        }
        p->warningPending_ = false;
        std::error_code ignored;
        // The error code overload does not throw, and its result is ignored because a wallet file
        // that is missing is no problem here.
        std::filesystem::remove(Wallet::savePath(), ignored);
        UserDataManager& data = PlayerData();
        // Old data is cleared from memory and disk before the download is taken in, so nothing of
        // the previous progress mixes with the new account. The synchronised wallet then replaces
        // the old one and is saved.
        data.ClearMemoryCache();
        data.ClearFiles();
        data.DidDownloadUserData(*download);
        data.SaveManifest(*download);
        data.SetWallet(wallet);
        wallet->Save();
        // Written only after the new data is in place, so the saved login is not changed by a
        // replacement that never got this far.
        if (const auto& credential = ZarnNet::Net().credential) credential->Save(GamePaths::credential());
        if (MenuBackground* background = MenuBackground::current();
            background && background->gameObject().activeInHierarchy())
          background->UpdateEquipment(false);
        Analytics::Login("finished", true, p->analyticsLoginMethod, "");
        // Runs after the sections and the wallet have been installed, since it works out its
        // results from them.
        HandleReplacedUserData();
        const auto& credential = ZarnNet::Net().credential;
        // Notes the guest account the player came from, unless the login led to that same account.
        // The search avoids duplicates: guest "g1" signing in as "u2" adds "g1" once, and doing so
        // again adds nothing.
        if (p->guestUserId && credential && *p->guestUserId != credential->userId) {
          auto& guests = data.versus.data.previousGuestAccounts;
          if (std::find(guests.begin(), guests.end(), *p->guestUserId) == guests.end())
            guests.push_back(*p->guestUserId);
          data.versus.Save();
        }
        p->guestUserId.reset();
        data.UpdateGameVersion();
        ZarnNet::Net().isLoggingIn = false;
        StoreCatalogue::ClearDeprecatedItems(engine::Handle<engine::Component>(p));
        BetaLogic::DeleteBetaTesterDataIfNecessary();
        // Comes last, as it closes the popup and with that reports the login to the opener.
        p->FinishLogin(false);
      });
}

// Brings everything that depends on the user data in line with the newly installed data:
// equipment, career progress, daily goals, the store, onboarding, achievements and analytics. It
// has to run after any such replacement, or these parts would go on with the former player's
// state.
void LoginPopup::HandleReplacedUserData() {
  UserDataManager& data = PlayerData();
  StartEquipment::Take(data.equipment.data);
  CareerTrackDataManager::InitAllZoneProgress();
  MissionManager::instance().RefreshDailyGoals();
  // The store request needs a living component as its host, so it is left out when there is none.
  // A failure is ignored and does not hold up the login.
  if (engine::Component* host = Tessolt::PromiseFactory::GlobalHost())
    StoreCatalogue::ResetStore(engine::Handle<engine::Component>(host)).Fail([](const Tessolt::Value&) {});
  const auto& onboarding = data.onboarding.data;
  // Onboarding starts again only if the new data asks for it and does not also say to skip it. The
  // change is saved at once.
  if (onboarding.shouldRestartOnboarding() && !onboarding.shouldSkipOnboarding()) {
    data.onboarding.data.RestartOnboarding();
    data.onboarding.Save();
  }
  achievements::AchievementManager::UpdateAchievementProgress();
  Analytics::UpdateAllUserProperties();
}

// Tears down the running game and menus and opens the main menu afresh, all behind a loading
// screen. Nothing is destroyed before the fade-in is complete, so the player does not see the
// parts vanish.
void LoginPopup::ReloadMainMenu() {
  LoadingScreen& loading = LoadingScreen::Open().InitStandard(true);
  const engine::Handle<LoadingScreen> screen(&loading);
  loading.fadeInCompletePromise().Done([screen](LoadingScreen*) {
    if (GameMode* mode = GameMode::current()) mode->Unload();
    if (HUD* hud = HUD::weakInstance()) engine::Destroy(&hud->gameObject());
    if (MenuCanvas* canvas = MenuCanvas::weakInstance()) engine::Destroy(&canvas->gameObject());
    // Shared by the success and the failure path below. The loading screen is closed in the menu's
    // open callback, after any current popup, so it goes away when there is a menu behind it.
    auto reopen = [screen] {
      ResourcesUtil::UnloadUnusedAssets().Fail([](const Tessolt::Value&) {});
      TopBarView::Activate(true);
      Menu<MainMenu>::Open([screen] {
        if (Popup<>* popup = Popup<>::current()) popup->Close();
        if (LoadingScreen* loading = screen.Get()) loading->Close();
      });
    };
    MenuBackground::Unload()
        .Then([] { return MenuBackground::Load(); })
        .Then(reopen)
        .Fail([reopen](const Tessolt::Value& reason) {
          engine::Log::Error("The menu background could not be loaded again: " + Tessolt::ValueText(reason));
          reopen();
        });
  });
}

const char* LoginPopup::ScreenName(Screen s) {
  switch (s) {
    case Screen::None:
      return "None";
    case Screen::Login:
      return "Login";
    case Screen::CreateAccount:
      return "CreateAccount";
    case Screen::ReclaimAccount:
      return "ReclaimAccount";
    case Screen::ReclaimFailed:
      return "ReclaimFailed";
    case Screen::Loading:
      return "Loading";
    case Screen::Error:
      return "Error";
    case Screen::Test:
      return "Test";
    case Screen::Impersonate:
      return "Impersonate";
  }
  // Reached only for a value outside the enum's named ones.
  return "None";
}

// Goes through the whole list without stopping, so with several login popups the last living one
// is returned, and null if there is none.
LoginPopup* LoginPopup::currentPopup() {
  LoginPopup* found = nullptr;
  for (Popup<>* p : Popup<>::popupList())
    if (auto* login = dynamic_cast<LoginPopup*>(p); login && !login->isDestroyed()) found = login;
  return found;
}

// Describes the popup in one line of text. A refused name of allowed length gives "login
// CreateAccount title Popup/Login/CreateAccount create off hints taken reclaim shown". Just one
// hint is named, the first that is on in the order below.
std::string LoginPopup::StatusLine() {
  LoginPopup* p = currentPopup();
  if (!p) return "login none";
  std::string hints = "none";
  if (Shown(p->usernameTooShort))
    hints = "short";
  else if (Shown(p->usernameTooLong))
    hints = "long";
  else if (Shown(p->usernameInvalidCharacters))
    hints = "chars";
  else if (Shown(p->usernameUnavilable))
    hints = "taken";
  const bool create = p->createNewAccountButton && p->createNewAccountButton->interactable();
  return std::string("login ") + ScreenName(p->screen_) + " title " + p->titleTerm_ + " create " +
         (create ? "on" : "off") + " hints " + hints + " reclaim " +
         (Shown(p->reclaimAccountButton) ? "shown" : "hidden");
}

// Passes the builder itself and does not call it here.
void LoginPopup::RegisterTemplate() { UIResources::RegisterPopup<LoginPopup>(&Build); }
