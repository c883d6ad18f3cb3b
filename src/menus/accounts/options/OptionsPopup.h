#pragma once
// The player's one place for settings: a main page (support, restore purchases, terms, privacy,
// redeem code, privacy consent, the game version) and four pages shown one at a time: account,
// controls layout, sound and graphics, credits. The top bar's options button and the race's pause
// popup open it and call Init at once; opened in a race, the account, restore and consent buttons
// are inert.
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "menus/accounts/options/PageOptions.h"
#include "menus/topbar/TopBarScreens.h"
#include "race/core/TrailOptions.h"
#include "ui/framework/Popup.h"

class ConfigureButtons;
class SettingsOptions;

class OptionsPopup : public Popup<OptionsPopup>, public TopBarInitScreen {
 public:
  PageOptions* mainPage = nullptr;
  PageOptions* accountPage = nullptr;
  PageOptions* creditsPage = nullptr;
  ConfigureButtons* controlsPage = nullptr;
  SettingsOptions* settingsPage = nullptr;
  engine::Text* gameVersion = nullptr;
  engine::Button *accountButton = nullptr, *restorePurchasesButton = nullptr, *giveConsentButton = nullptr,
                 *withdrawConsentButton = nullptr;
  engine::GameObject* restorePurchasesSpinningIcon = nullptr;
  engine::GameObject* eventCodesButton = nullptr;
  engine::Toggle* doNotSellToggle = nullptr;
  PageOptions* currentPage = nullptr;
  bool initialDoNotSellFlag = false;

  // The race's trail listeners (race/core/TrailOptions.h); nothing here raises it.
  static TrailOptionEvent& onTrailOptionClicked() { return TrailOptions::onTrailOptionClicked(); }

  void Init() override;
  void ShowPage(PageOptions* page);
  void UpdateConsentButtonStates();

  void OnClickAccount() { ShowPage(accountPage); }
  void OnClickControls();
  void OnClickSettings();
  void OnClickCredits() { ShowPage(creditsPage); }
  void OnClickSupport();
  void OnClickRestorePurchases();
  void OnClickTermsOfService();
  void OnClickPrivacyPolicy();
  void OnToggleDoNotSell(bool value);
  void OnClickGiveConsentButton();
  void OnClickWithdrawConsentButton();
  void OnClickRedeemCode();

  void OnClickBackButton() override { OnClickBack(); }
  void BeforeLeave() override;
  void OnClickBack() override;

  // The page's print name: Main, Account, Controls, Settings or Credits.
  std::string PageName() const;
  // "options PAGE version TEXT account on|off give ... muted yes|no".
  std::string StatusLine() const;
  // The popup open now, or null.
  static OptionsPopup* Current();

  static engine::Handle<engine::GameObject> Build();
};
