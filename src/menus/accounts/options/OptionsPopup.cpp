/*
 * Runs the options popup: it switches between the main page and its subpages and passes the main
 * page's buttons on to purchases, consent, links and other popups. Init must follow opening, since
 * it prepares the controls page, shows the main page and records the do-not-sell choice that
 * BeforeLeave compares with. Page changes go through ShowPage, and OnClickBack lets the controls
 * and settings pages finish before it returns to the main page. Consent goes through optional
 * hooks in UIServices. Callbacks that touch the popup hold a handle, because it can be closed
 * before they run.
 */
#include "menus/accounts/options/OptionsPopup.h"

#include <fmt/format.h>

#include "engine/ui/Canvas.h"
#include "foundation/build/BuildInfo.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/accounts/options/ConfigureButtons.h"
#include "menus/accounts/options/OptionsRules.h"
#include "menus/accounts/options/RedeemCodePopup.h"
#include "menus/accounts/options/SettingsOptions.h"
#include "menus/mainmenu/MainMenu.h"
#include "platform/browser/OpenUrl.h"
#include "progression/economy/Purchases.h"
#include "race/core/GameMode.h"
#include "race/presentation/audio/Audio.h"
#include "ui/UIServices.h"
#include "ui/framework/Menu.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Settings.h"

namespace {

bool RaceRunning() { return GameMode::current() != nullptr; }

UIServices::ConsentView Consent() {
  const auto& f = UIServices::Get().consentView;
  // Without a hook the default view stands in, so callers need no check of their own.
  return f ? f() : UIServices::ConsentView{};
}

void Shown(engine::Component* c, bool shown) {
  if (c) c->gameObject().SetActive(shown);
}

}  // namespace

OptionsPopup* OptionsPopup::Current() {
  for (Popup<>* p : Popup<>::popupList())
    if (auto* options = dynamic_cast<OptionsPopup*>(p); options && !options->isDestroyed()) return options;
  return nullptr;
}

void OptionsPopup::Init() {
  const engine::Camera* camera = nullptr;
  // The controls page needs the canvas's event camera to turn finger positions into layout
  // positions. It stays null when there is no canvas.
  if (PopupCanvas* c = canvas(); c && c->canvas) camera = c->canvas->eventCamera();
  // Comes before any page is shown, so the button list is filled by the time the player opens the
  // controls page.
  if (controlsPage) controlsPage->Init(camera);
  ShowPage(mainPage);
  if (restorePurchasesSpinningIcon) restorePurchasesSpinningIcon->SetActive(false);
  if (gameVersion) gameVersion->SetText("Game version " + ZarnothUtils::BuildInfo::versionAndBuild());
  const bool inMenus = !RaceRunning();
  for (engine::Button* b : {accountButton, restorePurchasesButton, giveConsentButton, withdrawConsentButton})
    if (b) b->SetInteractable(inMenus);
  const UIServices::ConsentView consent = Consent();
  // Kept for BeforeLeave, which updates the consent only when the choice has changed.
  initialDoNotSellFlag = consent.doNotSell;
  if (doNotSellToggle) {
    doNotSellToggle->SetIsOnWithoutNotify(initialDoNotSellFlag);
    // The toggle appears when directed ads are allowed and the player may opt out; either one
    // alone hides it.
    doNotSellToggle->gameObject().SetActive(consent.canShowDirectedAds && consent.canOptForDoNotSell);
  }
  UpdateConsentButtonStates();
}

void OptionsPopup::ShowPage(PageOptions* page) {
  // The title is switched separately from its page, so the old one must go off before currentPage
  // changes.
  if (currentPage && currentPage->optionTitleText) currentPage->optionTitleText->SetActive(false);
  PageOptions* pages[] = {mainPage, accountPage, creditsPage, controlsPage, settingsPage};
  for (PageOptions* p : pages)
    if (p) p->gameObject().SetActive(p == page);
  currentPage = page;
  // Null is allowed: it hides all the pages and leaves none current.
  if (!page) return;
  if (page->optionTitleText) page->optionTitleText->SetActive(true);
  // Runs on every showing, not just the first, and after the page has been made active.
  page->Initialize();
}

void OptionsPopup::OnClickControls() { ShowPage(controlsPage); }
void OptionsPopup::OnClickSettings() { ShowPage(settingsPage); }

// Reads the consent afresh, so it has to be called again after each change; the give and withdraw
// handlers do this from their callbacks.
void OptionsPopup::UpdateConsentButtonStates() {
  const UIServices::ConsentView v = Consent();
  const options::ConsentButtons b =
      options::ConsentButtonStates({v.resolved, v.gdprApplies, v.canShowDirectedAds, v.underAgeOfConsent});
  Shown(giveConsentButton, b.give);
  Shown(withdrawConsentButton, b.withdraw);
}

void OptionsPopup::OnClickSupport() {
  GenericPopup::Show(DialogType::YesNo, "Popup/OptionsPopup/NeedHelpTitle", "Popup/OptionsPopup/NeedHelpDescription",
                     std::nullopt, std::nullopt, {})
      .Then([](int32_t result) {
        // Results 1 and 2 both open the support page; any other answer does nothing.
        if (result == 1 || result == 2) platform::OpenUrl(ZarnothUtils::BuildInfo::supportUrl);
      });
}

void OptionsPopup::OnClickRestorePurchases() {
  Purchases* purchases = Purchases::instance();
  if (!purchases) return;
  // Blocks a second restore while this one runs; recover undoes it on success and on failure.
  if (restorePurchasesButton) restorePurchasesButton->SetInteractable(false);
  if (restorePurchasesSpinningIcon) restorePurchasesSpinningIcon->SetActive(true);
  engine::Handle<OptionsPopup> self(this);
  // Captures the handle rather than the popup. If the popup is closed before the answer comes, the
  // player still gets the message and this step does nothing.
  auto recover = [self] {
    if (OptionsPopup* p = self.Get(); p && !p->isDestroyed()) {
      if (p->restorePurchasesButton) p->restorePurchasesButton->SetInteractable(true);
      if (p->restorePurchasesSpinningIcon) p->restorePurchasesSpinningIcon->SetActive(false);
    }
  };
  purchases->RestorePurchases()
      .Then([recover] {
        const std::string title = LocalizationManager::GetTranslation("Popup/GenericErrorPopup/RestorePurchases");
        GenericPopup::ShowNonLocalized(DialogType::Ok, title,
                                       LocalizationManager::GetTranslation("Popup/GenericErrorPopup/PurchasesRestored"),
                                       std::nullopt, std::nullopt);
        recover();
      })
      .Fail([recover](const Tessolt::Value& rejection) {
        // The pointer form of any_cast gives null instead of throwing on another type. Rejections
        // that aren't a non-empty string end without a message, but the button still comes back.
        if (const auto* message = std::any_cast<std::string>(&rejection); message && !message->empty())
          if (auto* error = Popup<GenericErrorPopup>::Open())
            error->Init(LocalizationManager::GetTranslation("Popup/GenericErrorPopup/RestorePurchases"), *message, {});
        recover();
      });
}

void OptionsPopup::OnClickTermsOfService() { platform::OpenUrl(ZarnothUtils::BuildInfo::termsUrl); }
void OptionsPopup::OnClickPrivacyPolicy() { platform::OpenUrl(ZarnothUtils::BuildInfo::privacyUrl); }

void OptionsPopup::OnToggleDoNotSell(bool value) {
  // Passed on at once; the consent update itself waits for BeforeLeave.
  if (const auto& f = UIServices::Get().setDoNotSell) f(value);
}

void OptionsPopup::OnClickGiveConsentButton() {
  // Stays inert until done runs, so the hook must call done for the button to work again.
  if (giveConsentButton) giveConsentButton->SetInteractable(false);
  engine::Handle<OptionsPopup> self(this);
  auto done = [self] {
    if (OptionsPopup* p = self.Get(); p && !p->isDestroyed()) {
      if (p->giveConsentButton) p->giveConsentButton->SetInteractable(true);
      p->UpdateConsentButtonStates();
    }
  };
  if (const auto& f = UIServices::Get().giveConsent)
    f(done);
  else
    done();
}

// Unlike giving consent, this leaves the button usable while the hook works.
void OptionsPopup::OnClickWithdrawConsentButton() {
  engine::Handle<OptionsPopup> self(this);
  auto done = [self] {
    if (OptionsPopup* p = self.Get(); p && !p->isDestroyed()) p->UpdateConsentButtonStates();
  };
  if (const auto& f = UIServices::Get().withdrawConsent)
    f(done);
  else
    done();
}

void OptionsPopup::OnClickRedeemCode() {
  if (RedeemCodePopup* popup = Popup<RedeemCodePopup>::Open()) popup->Init();
}

void OptionsPopup::OnClickBack() {
  // On the main page, going back is left to the base popup; on the others it returns to the main
  // page.
  if (currentPage == mainPage) {
    Popup<OptionsPopup>::OnClickBack();
    return;
  }
  // OnClose writes the page's edits to the settings, so it comes before the switch. The comparison
  // is also true when both pointers are null, hence the second test.
  if (currentPage == controlsPage && controlsPage) controlsPage->OnClose();
  if (currentPage == settingsPage && settingsPage) settingsPage->OnClose();
  ShowPage(mainPage);
  Audio::PlaySound("UI_interaction_back");
}

void OptionsPopup::BeforeLeave() {
  Popup<OptionsPopup>::BeforeLeave();
  // Compares with the value from Init, not with each click: switching the toggle on and off again
  // ends where it began and triggers no update.
  if (Consent().doNotSell != initialDoNotSellFlag)
    if (const auto& f = UIServices::Get().updateConsent) f();
  // Opens the main menu when no menu is there to return to. During a race this is skipped, as the
  // race is what lies underneath.
  if (!Menu<>::current() && !RaceRunning()) Menu<MainMenu>::Open();
}

// The null test on currentPage keeps an unset page pointer from matching when no page is current;
// that case reads as Main.
std::string OptionsPopup::PageName() const {
  if (currentPage && currentPage == accountPage) return "Account";
  if (currentPage && currentPage == static_cast<PageOptions*>(controlsPage)) return "Controls";
  if (currentPage && currentPage == static_cast<PageOptions*>(settingsPage)) return "Settings";
  if (currentPage && currentPage == creditsPage) return "Credits";
  return "Main";
}

std::string OptionsPopup::StatusLine() const {
  // Reports the control's own switch, so a button on a hidden page can still read as "shown".
  auto shown = [](const engine::Component* c) { return c && c->gameObject().activeSelf() ? "shown" : "hidden"; };
  const auto& s = PlayerData().settings.data;
  const char* performance = "off";
  // A toggle that can't be used reads as "inert", whatever mode is stored. Without a toggle the
  // stored mode decides.
  if (settingsPage && settingsPage->performanceModeToggle && !settingsPage->performanceModeToggle->interactable())
    performance = "inert";
  else if (s.currentGraphicsOptions.performanceMode)
    performance = "on";
  return fmt::format(
      "options {} version {} account {} give {} withdraw {} donotsell {} performance {} battery {} muted {}",
      PageName(), gameVersion ? gameVersion->text() : std::string(),
      accountButton && accountButton->interactable() ? "on" : "off", shown(giveConsentButton),
      shown(withdrawConsentButton), shown(doNotSellToggle), performance,
      s.currentGraphicsOptions.batterySaverMode ? "on" : "off", Audio::IsMuted() ? "yes" : "no");
}
