/*
 * Lets the player look at or change consent after the first run, through four small popups and a
 * terms-of-service menu. The two withdrawal popups share one path: disable the button, check that
 * the consent platform can be reached, clear the stored consent, run
 * ConsentManager::ResolveConsent again and close. Their callbacks arrive frames later, so they
 * hold a handle to the popup and test it before touching anything. The builders create the layouts
 * in code, and RegisterConsentOptionPopups makes them known to the UI.
 */
#include "ads/consent/ConsentPopups.h"

#include "ads/consent/ConsentManager.h"
#include "ads/consent/ConsentPopup.h"
#include "core/Application.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "engine/ui/Canvas.h"
#include "foundation/localization/LocalizationUtil.h"
#include "ui/framework/Menu.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"

void OpenApplicationSettings() { engine::Log::Info("Opening the application's settings"); }

namespace {

// Wraps the popup in a handle that yields null once it is destroyed, which a raw this in a late
// callback could not tell.
engine::Handle<engine::Component> Me(engine::Component* c) { return engine::Handle<engine::Component>(c); }

template <class T>
void CloseWithAction(T* popup) {
  // The action is a member of the popup, so it runs before the popup is closed. Without an action
  // the popup just closes.
  popup->closeAction ? popup->closeAction() : void();
  popup->CloseImmediate();
}

}  // namespace

void AdsConsentWithdrawConsentGDPRPopup::OnClickYes() {
  // A second press during the check would start another withdrawal. The button is enabled again
  // only if the check fails, as success ends with the popup closed.
  if (yesButton) yesButton->SetInteractable(false);
  engine::Handle<engine::Component> me = Me(this);
  ConsentManager::CheckConsentServerAvailability(me).Then([me](bool available) {
    // The handle knows only the base component. The cast back is valid because the handle was made
    // from this same popup type.
    auto* popup = static_cast<AdsConsentWithdrawConsentGDPRPopup*>(me.Get());
    if (!popup) return;
    // Nothing has been cleared yet, so a player without a connection keeps the earlier choice and
    // can try again. Clearing before the check would lose that choice with no form to replace it.
    if (!available) {
      if (auto* error = Popup<GenericErrorPopup>::Open())
        error->Init(LocalizationUtil::Translate("Popup/GenericErrorPopup/NoConnection"),
                    LocalizationUtil::Translate("Popup/GenericErrorPopup/CheckConnection"), [] {});
      if (popup->yesButton) popup->yesButton->SetInteractable(true);
      return;
    }
    // Must come before ResolveConsent: while consent still counts as resolved, that flow only
    // pushes the old state and shows no form.
    ConsentManager::ClearConsent();
    ConsentManager::ResolveConsent(me).Then([me] {
      if (auto* p = static_cast<AdsConsentWithdrawConsentGDPRPopup*>(me.Get())) CloseWithAction(p);
    });
  });
}

void AdsConsentWithdrawConsentGDPRPopup::OnClickNo() { CloseWithAction(this); }

void AdsConsentGDPRPopup::OnClickContinue() { CloseWithAction(this); }

void AdsConsentGDPRPopup::OnClickBack() {
  // With a menu open, back returns to it. With none there is nothing to return to, so the player
  // is asked whether to quit the game.
  if (Menu<>::current()) {
    Close();
    return;
  }
  GenericPopup::ShowNonLocalized(DialogType::YesNo, LocalizationUtil::Translate("Popup/ExitGamePopup/Title"),
                                 LocalizationUtil::Translate("Popup/ExitGamePopup/Description"), "Yes", "No")
      .Then([](int32_t chosen) {
        if (chosen == static_cast<int32_t>(DialogResult::Yes)) engine::Application::Quit();
      });
}

void AdsConsentIosGiveConsentPopup::OnClickNoThanks() { CloseWithAction(this); }

void AdsConsentIosGiveConsentPopup::OnClickGoToSettings() {
  // The popup's action and closing come first, so it is gone when the settings open.
  CloseWithAction(this);
  OpenApplicationSettings();
}

void AdsConsentIosWithdrawConsentPopup::OnClickContinue() { CloseWithAction(this); }

// Follows the same steps as AdsConsentWithdrawConsentGDPRPopup::OnClickYes, but also records the
// end of app tracking and then opens the settings.
void AdsConsentIosWithdrawConsentPopup::OnClickGoToSettings() {
  if (settingsButton) settingsButton->SetInteractable(false);
  engine::Handle<engine::Component> me = Me(this);
  ConsentManager::CheckConsentServerAvailability(me).Then([me](bool available) {
    auto* popup = static_cast<AdsConsentIosWithdrawConsentPopup*>(me.Get());
    if (!popup) return;
    if (!available) {
      if (auto* error = Popup<GenericErrorPopup>::Open())
        error->Init(LocalizationUtil::Translate("Popup/GenericErrorPopup/NoConnection"),
                    LocalizationUtil::Translate("Popup/GenericErrorPopup/CheckConnection"), [] {});
      if (popup->settingsButton) popup->settingsButton->SetInteractable(true);
      return;
    }
    // Without GDPR consent there is nothing to withdraw, so the platform's choices are kept and a
    // resolved player sees no form, only a new push.
    if (ConsentManager::hasGDPRConsent()) ConsentManager::ClearConsent();
    ConsentManager::ResolveConsent(me).Then([me] {
      auto* p = static_cast<AdsConsentIosWithdrawConsentPopup*>(me.Get());
      if (!p) return;
      // Has to follow the flow. UpdateConsent passes true for tracking and stores state 2; this
      // call with false then finds the 2, reports the withdrawal and stores 1. Made earlier, its 1
      // would be overwritten by the flow's push.
      ConsentManager::UpdateConsentEndpoints(ConsentManager::hasGDPRConsent(), false);
      CloseWithAction(p);
      OpenApplicationSettings();
    });
  });
}

namespace {

using engine::Vector2;
namespace L = PopupLayout;

const Vector2 kPanel{1100, 620};
const Vector2 kButton{340, 110};

std::string T(const char* key) { return LocalizationUtil::Translate(key); }

// The root, its panel, the title and the message of one of the four.
template <class P>
std::pair<engine::Handle<engine::GameObject>, P*> Frame(const char* name, const char* titleTerm,
                                                        const char* messageTerm, engine::RectTransform** panel) {
  auto root = L::Root(name);
  P* popup = root->template AddComponent<P>();
  root->template AddComponent<engine::CanvasGroup>();
  popup->useAnimator = false;
  popup->blurBackground = true;
  *panel = L::Panel(root->transform(), kPanel);
  // Widths follow the panel: with a panel of 1100 the title gets 920 and the message below 1000,
  // leaving a margin on both sides.
  L::Label(*L::Box(**panel, "Title", {0.5f, 1}, {0, -70}, {kPanel.x - 180, 100}), 56, true, T(titleTerm));
  L::Label(*L::Box(**panel, "Message", {0.5f, 0.5f}, {0, 40}, {kPanel.x - 100, 260}), 38, false, T(messageTerm));
  // The handle goes to the UI, while the typed pointer is for the builder to attach its listeners.
  // The panel is returned through the pointer argument.
  return {root, popup};
}

// x is measured from the middle of the panel's bottom edge. At 200 and -200, two buttons 340 wide
// leave a gap of 60 between them.
engine::Button* Btn(engine::RectTransform& panel, const char* name, float x, const char* term) {
  return L::Button(panel, name, {0.5f, 0}, {x, 95}, kButton, T(term));
}

engine::Handle<engine::GameObject> BuildWithdrawGdpr() {
  engine::RectTransform* panel = nullptr;
  auto [root, p] = Frame<AdsConsentWithdrawConsentGDPRPopup>(
      "AdsConsentWithdrawConsentGDPRPopup", "Popup/AdsConsent/WithdrawTitle", "Popup/AdsConsent/WithdrawText", &panel);
  // A structured binding cannot be captured by a lambda before C++20, so the listeners capture
  // this plain pointer instead. The other builders do the same.
  AdsConsentWithdrawConsentGDPRPopup* popup = p;
  // Kept in a member because OnClickYes disables it and may enable it again.
  popup->yesButton = Btn(*panel, "YesButton", 200, "General/Yes");
  popup->noButton = Btn(*panel, "NoButton", -200, "General/No");
  popup->yesButton->onClick.AddListener([popup] { popup->OnClickYes(); });
  popup->noButton->onClick.AddListener([popup] { popup->OnClickNo(); });
  return root;
}

engine::Handle<engine::GameObject> BuildGdpr() {
  engine::RectTransform* panel = nullptr;
  auto [root, p] = Frame<AdsConsentGDPRPopup>("AdsConsentGDPRPopup", "Popup/AdsConsent/GdprTitle",
                                              "Popup/AdsConsent/GdprText", &panel);
  AdsConsentGDPRPopup* popup = p;
  // Neither button is kept in a member, since the handlers of this popup do not change them after
  // the press.
  Btn(*panel, "ContinueButton", 200, "Popup/ConsentPopup/Continue")->onClick.AddListener([popup] {
    popup->OnClickContinue();
  });
  Btn(*panel, "NoThanksButton", -200, "Popup/AdsConsent/NoThanks")->onClick.AddListener([popup] {
    popup->OnClickNoThanks();
  });
  return root;
}

engine::Handle<engine::GameObject> BuildIosGive() {
  engine::RectTransform* panel = nullptr;
  auto [root, p] = Frame<AdsConsentIosGiveConsentPopup>("AdsConsentIosGiveConsentPopup", "Popup/AdsConsent/GdprTitle",
                                                        "Popup/AdsConsent/TrackingGiveText", &panel);
  AdsConsentIosGiveConsentPopup* popup = p;
  Btn(*panel, "SettingsButton", 200, "Popup/AdsConsent/GoToSettings")->onClick.AddListener([popup] {
    popup->OnClickGoToSettings();
  });
  Btn(*panel, "NoThanksButton", -200, "Popup/AdsConsent/NoThanks")->onClick.AddListener([popup] {
    popup->OnClickNoThanks();
  });
  return root;
}

engine::Handle<engine::GameObject> BuildIosWithdraw() {
  engine::RectTransform* panel = nullptr;
  auto [root, p] =
      Frame<AdsConsentIosWithdrawConsentPopup>("AdsConsentIosWithdrawConsentPopup", "Popup/AdsConsent/WithdrawTitle",
                                               "Popup/AdsConsent/TrackingWithdrawText", &panel);
  AdsConsentIosWithdrawConsentPopup* popup = p;
  // OnClickGoToSettings switches this button off during the check, so it needs the member; the
  // Continue button does not.
  popup->settingsButton = Btn(*panel, "SettingsButton", 200, "Popup/AdsConsent/GoToSettings");
  popup->settingsButton->onClick.AddListener([popup] { popup->OnClickGoToSettings(); });
  Btn(*panel, "ContinueButton", -200, "Popup/ConsentPopup/Continue")->onClick.AddListener([popup] {
    popup->OnClickContinue();
  });
  return root;
}

}  // namespace

std::string TermsOfServiceMenu::localizedTitle() const { return T("Popup/ConsentPopup/Title"); }

// Prepares the menu from the stored choices as ConsentPopup does, but has no age slider, so a
// stored age is left alone.
void TermsOfServiceMenu::Start() {
  if (doNotSellToggle) {
    doNotSellToggle->SetIsOnWithoutNotify(ConsentManager::isDoNotSellFlagSet());
    doNotSellToggle->gameObject().SetActive(ConsentManager::canOptForDoNotSell());
  }
  // The toggle's listener reacts only to changes, so the first state of the button is set here.
  if (continueButton && termsToggle) continueButton->SetInteractable(termsToggle->isOn());
  if (descriptionIos) descriptionIos->SetActive(false);
  if (descriptionAndroid) descriptionAndroid->SetActive(true);
}

void TermsOfServiceMenu::OnClickContinue() {
  if (doNotSellToggle) ConsentManager::setIsDoNotSellFlagSet(doNotSellToggle->isOn());
  // Stores the terms but no age, so on its own this does not make hasResolvedConsent true for a
  // player whose age is missing.
  engine::Preferences::SetInt(ConsentManager::agreedToTosKey, 1);
  engine::Preferences::Save();
  // Moved to a local and the member set to null before the call, because a moved-from function may
  // still hold its target. A second press before the menu closes then finds no action to run.
  if (auto action = std::move(closeAction_)) {
    closeAction_ = nullptr;
    action();
  }
  // The menu is not closed within its own button's click; LateUpdate does it later.
  closeAtEndOfFrame_ = true;
}

void TermsOfServiceMenu::LateUpdate() {
  if (!closeAtEndOfFrame_) return;
  // Cleared before closing, so one press leads to a single Close.
  closeAtEndOfFrame_ = false;
  Close();
}

engine::Handle<engine::GameObject> BuildTermsOfServiceMenu() {
  auto root = engine::CreateUIObject("TermsOfServiceMenu");
  engine::AsRect(*root)->Stretch();
  root->AddComponent<engine::CanvasGroup>();
  auto* menu = root->AddComponent<TermsOfServiceMenu>();
  menu->useAnimator = false;
  engine::RectTransform* panel = L::Panel(root->transform(), {1300, 900});
  L::Label(*L::Box(*panel, "Title", {0.5f, 1}, {0, -70}, {1150, 100}), 56, true, T("Popup/ConsentPopup/Title"));
  const std::string description = T("Popup/ConsentPopup/Description");
  // The menu keeps the game objects, not the texts as ConsentPopup does, since it only shows or
  // hides them. The arrow binds before the ampersand, so the address taken is that of the label's
  // object.
  menu->descriptionAndroid =
      &L::Label(*L::Box(*panel, "DescriptionAndroid", {0.5f, 1}, {0, -220}, {1150, 180}), 34, false, description)
           ->gameObject();
  menu->descriptionIos =
      &L::Label(*L::Box(*panel, "DescriptionIos", {0.5f, 1}, {0, -220}, {1150, 180}), 34, false, description)
           ->gameObject();
  menu->termsToggle = ConsentCheckbox(*panel, "TermsToggle", {0, 60}, T("Popup/ConsentPopup/Agree"));
  menu->doNotSellToggle = ConsentCheckbox(*panel, "DoNotSellToggle", {0, -40}, T("Popup/ConsentPopup/DoNotSell"));
  L::Button(*panel, "TermsButton", {0.5f, 0}, {-330, 230}, {560, 80}, T("Popup/ConsentPopup/TermsOfService"))
      ->onClick.AddListener([] { OpenMakerPage(ConsentPopup::termsUrl); });
  L::Button(*panel, "PrivacyButton", {0.5f, 0}, {330, 230}, {560, 80}, T("Popup/ConsentPopup/PrivacyPolicy"))
      ->onClick.AddListener([] { OpenMakerPage(ConsentPopup::privacyUrl); });
  menu->continueButton =
      L::Button(*panel, "ContinueButton", {0.5f, 0}, {0, 95}, {400, 110}, T("Popup/ConsentPopup/Continue"));
  TermsOfServiceMenu* m = menu;
  // Unticking here only disables Continue. Unlike ConsentPopup::OnAgreeChanged it leaves a stored
  // acceptance in place.
  menu->termsToggle->onValueChanged.AddListener([m](bool on) { m->continueButton->SetInteractable(on); });
  menu->continueButton->onClick.AddListener([m] { m->OnClickContinue(); });
  return root;
}

// Called from ConsentPopup::Register. The terms screen is registered as a menu and the other four
// as popups, each with the builder that creates it.
void RegisterConsentOptionPopups() {
  UIResources::RegisterMenu<TermsOfServiceMenu>(&BuildTermsOfServiceMenu);
  UIResources::RegisterPopup<AdsConsentWithdrawConsentGDPRPopup>(&BuildWithdrawGdpr);
  UIResources::RegisterPopup<AdsConsentGDPRPopup>(&BuildGdpr);
  UIResources::RegisterPopup<AdsConsentIosGiveConsentPopup>(&BuildIosGive);
  UIResources::RegisterPopup<AdsConsentIosWithdrawConsentPopup>(&BuildIosWithdraw);
}
