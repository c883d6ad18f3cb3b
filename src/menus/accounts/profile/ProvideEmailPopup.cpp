/*
 * Builds an e-mail entry dialog in code and runs it as two screens, entry and loading, which
 * ShowScreen swaps. Init fills in the description and a stored address; Continue checks the typed
 * text and either stores it at once or has the backend register it first. An address reaches the
 * settings at one of those two points, not while the player types. The callbacks hold a handle and
 * test it, since the popup may be gone when an input event or a reply arrives.
 */
#include "menus/accounts/profile/ProvideEmailPopup.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/accounts/profile/ProfileRules.h"
#include "net/GlobalSettings.h"
#include "net/NetObjects.h"
#include "net/endpoints/AccountEndpoints.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"

namespace {

namespace L = PopupLayout;

// Wires the fields that the methods below test for null, and leaves the format mark and the
// loading screen inactive, so a fresh popup starts on the entry screen even before Init.
engine::Handle<engine::GameObject> Build() {
  auto parts = L::Animated<ProvideEmailPopup>("ProvideEmailPopup", {1000, 600});
  ProvideEmailPopup* popup = parts.popup;
  L::Title(*parts.panel, -80, {920, 110}, {.fontSize = 56, .bold = true, .term = "Popup/ProvideEmailPopup/Title"});
  const engine::Handle<ProvideEmailPopup> self(popup);
  engine::RectTransform* select = widgets::Box(*parts.panel, {.name = "SelectScreen", .size = {1000, 600}});
  popup->selectScreen = &select->gameObject();
  popup->descriptionLabel = widgets::Label(
      *widgets::Box(*select, {.name = "Description", .position = {0, 130}, .size = {880, 110}}), {.fontSize = 32});
  engine::RectTransform* field = widgets::Box(*select, {.name = "EmailInput", .position = {0, 20}, .size = {760, 90}});
  widgets::Panel(*field, {.color = {0.15f, 0.18f, 0.25f, 1}, .raycastTarget = true, .plain = true});
  popup->emailInput = field->gameObject().AddComponent<engine::InputField>();
  engine::Text* typed = widgets::Label(
      *widgets::Box(*field, {.name = "Text", .stretch = widgets::Insets{20, 10, 20, 10}}), {.fontSize = 34});
  // The label lies over the field's panel; with its raycast off, a press lands on the panel, which
  // is the raycast target.
  typed->raycastTarget = false;
  popup->emailInput->textComponent = typed;
  popup->emailInput->onValueChanged.AddListener([self](const std::string&) {
    if (self) self.Get()->OnEmailChanged();
  });
  engine::RectTransform* mark =
      widgets::Box(*select, {.name = "EmailInvalidFormat", .position = {0, -50}, .size = {760, 50}, .active = false});
  widgets::Label(*mark, {.fontSize = 28, .term = "Popup/ProvideEmailPopup/EmailInvalidFormat"});
  popup->inputInvalidFormat = &mark->gameObject();
  L::Button(*select, {.name = "ContinueButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {400, 110}},
            LocalizationManager::GetTranslation("Popup/ProvideEmailPopup/EnterEmail"))
      ->onClick.AddListener([self] {
        if (self) self.Get()->OnClickContinue();
      });
  engine::RectTransform* loading = widgets::Box(*parts.panel, {.name = "LoadingScreen", .size = {1000, 600}});
  popup->loadingScreen = &loading->gameObject();
  widgets::Label(*widgets::Box(*loading, {.name = "Loading", .size = {880, 90}}),
                 {.fontSize = 36, .term = "General/Loading"});
  popup->loadingScreen->SetActive(false);
  return parts.root;
}

}  // namespace

void ProvideEmailPopup::Init(const std::string& customDescription) {
  if (descriptionLabel)
    descriptionLabel->SetText(customDescription.empty()
                                  ? LocalizationManager::GetTranslation("Popup/ProvideEmailPopup/DefaultDescription")
                                  : customDescription);
  ShowScreen(selectScreen);
  const std::string stored = ZarnNet::GlobalSettings::playerEmail();
  if (stored.empty()) {
    // An empty stored address counts as "not given yet", not as a format error, so the mark stays
    // hidden.
    SetValid(true);
    return;
  }
  // Set without notifying, so OnEmailChanged does not run and the next line alone decides the
  // mark.
  if (emailInput) emailInput->SetTextWithoutNotify(stored);
  SetValid(ProfileRules::IsValidEmail(stored));
}

void ProvideEmailPopup::SetValid(bool valid) {
  if (inputInvalidFormat) inputInvalidFormat->SetActive(!valid);
}

void ProvideEmailPopup::ShowScreen(engine::GameObject* screen) {
  for (engine::GameObject* s : {selectScreen, loadingScreen})
    if (s) s->SetActive(s == screen);
}

// Typing hides the mark without checking again; the next check comes with Continue, so a
// half-typed address is not marked as wrong.
void ProvideEmailPopup::OnEmailChanged() { SetValid(true); }

void ProvideEmailPopup::OnClickContinue() {
  if (isDestroyed() || !emailInput) return;
  const std::string email = emailInput->text();
  // The text is checked as typed, without trimming. A rejected address leaves the entry screen up
  // with its text in place.
  if (!ProfileRules::IsValidEmail(email)) {
    SetValid(false);
    return;
  }
  ShowScreen(loadingScreen);
  // Without a credential there is no account to register the address with, so it is stored locally
  // and the popup closes in the same call.
  if (!ZarnNet::Net().credential) {
    ZarnNet::GlobalSettings::SetPlayerEmail(email);
    Close();
    return;
  }
  const engine::Handle<ProvideEmailPopup> self(this);
  ZarnNet::API::RegisterEmail::SendRequest(engine::Handle<engine::Component>(this), true,
                                           [email](ZarnNet::API::RegisterEmailRequest& r) { r.email = email; })
      .Fail([self](const Tessolt::Value& reason) {
        // If the popup is gone, the error popup is skipped too; otherwise the entry screen returns
        // with the typed address for another try.
        if (!self) return;
        self.Get()->ShowScreen(self.Get()->selectScreen);
        if (auto* error = GenericErrorPopup::Open()) error->Init(reason, nullptr);
      })
      .Done([self, email] {
        // Stored even when the popup has been destroyed meanwhile, which is why the address is
        // captured by value and this line stands before the handle test.
        ZarnNet::GlobalSettings::SetPlayerEmail(email);
        if (self) self.Get()->Close();
      });
}

// Overridden to keep the popup open: the back key leaves a log line and changes nothing else.
void ProvideEmailPopup::OnClickBackButton() { engine::Log::Warning("No behaviour associated with back button"); }

void ProvideEmailPopup::RegisterTemplate() { UIResources::RegisterPopup<ProvideEmailPopup>(&Build); }
