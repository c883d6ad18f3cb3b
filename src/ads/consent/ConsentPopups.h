#pragma once
// The consent popups the options screen offers: withdrawing GDPR consent, the GDPR notice, and
// the two app-tracking popups (never opened on this platform). Each runs its close action (from
// Init or its opener) before it closes; each is also opened by the developer menu harness.
#include <functional>
#include <string>

#include "engine/ui/Selectable.h"
#include "ui/framework/Menu.h"
#include "ui/framework/Popup.h"

// The system's settings page of the application (headless: only logged).
void OpenApplicationSettings();

// Common to the four: the close action and its run.
class ConsentOptionPopup {
 public:
  std::function<void()> closeAction;
  void Init(std::function<void()> action) { closeAction = std::move(action); }

 protected:
  void RunCloseAction() {
    if (closeAction) closeAction();
  }
};

class AdsConsentWithdrawConsentGDPRPopup : public Popup<AdsConsentWithdrawConsentGDPRPopup>, public ConsentOptionPopup {
 public:
  engine::Button* yesButton = nullptr;
  engine::Button* noButton = nullptr;
  // Clears the consent and runs the flow again once the consent platform answers; without it,
  // the no-connection error and nothing changed.
  void OnClickYes();
  void OnClickNo();
  void OnClickBackButton() override { OnClickNo(); }
  void OnClickBack() override { OnClickNo(); }
};

class AdsConsentGDPRPopup : public Popup<AdsConsentGDPRPopup>, public ConsentOptionPopup {
 public:
  void OnClickContinue();
  void OnClickNoThanks() { OnClickContinue(); }
  // Over a menu: closes; otherwise asks whether to quit the game.
  void OnClickBackButton() override { OnClickBack(); }
  void OnClickBack() override;
};

class AdsConsentIosGiveConsentPopup : public Popup<AdsConsentIosGiveConsentPopup>, public ConsentOptionPopup {
 public:
  void OnClickNoThanks();
  void OnClickGoToSettings();
  void OnClickBackButton() override { OnClickNoThanks(); }
  void OnClickBack() override { OnClickNoThanks(); }
};

class AdsConsentIosWithdrawConsentPopup : public Popup<AdsConsentIosWithdrawConsentPopup>, public ConsentOptionPopup {
 public:
  engine::Button* settingsButton = nullptr;
  void OnClickContinue();
  void OnClickGoToSettings();
  void OnClickBackButton() override { OnClickContinue(); }
  void OnClickBack() override { OnClickContinue(); }
};

// Registers the four templates ("Menu/Popups/<type>").
void RegisterConsentOptionPopups();

// The terms as a menu without the top bar (nothing opens it in this configuration but the
// developer harness): the platform's description, the terms and do-not-sell toggles, continue,
// and the same terms and privacy links as ConsentPopup.
class TermsOfServiceMenu : public Menu<TermsOfServiceMenu> {
 public:
  engine::Toggle* termsToggle = nullptr;
  engine::Toggle* doNotSellToggle = nullptr;
  engine::Button* continueButton = nullptr;
  engine::GameObject* descriptionAndroid = nullptr;
  engine::GameObject* descriptionIos = nullptr;

  void Init(std::function<void()> action) { closeAction_ = std::move(action); }
  bool showTopbar() const override { return false; }
  std::string localizedTitle() const override;
  void OnClickContinue();

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  std::function<void()> closeAction_;
  bool closeAtEndOfFrame_ = false;
};

engine::Handle<engine::GameObject> BuildTermsOfServiceMenu();
