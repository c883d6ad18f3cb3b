/*
 * Builds a help popup in code, with a title and two buttons: one opens the support page from the
 * build settings, the other closes the popup.
 */
#include "menus/accounts/NeedHelpPopup.h"

#include "foundation/build/BuildInfo.h"
#include "foundation/localization/LocalizationManager.h"
#include "platform/browser/OpenUrl.h"
#include "ui/framework/PopupLayout.h"

void NeedHelpPopup::OnClickOpenSupport() { platform::OpenUrl(ZarnothUtils::BuildInfo::supportUrl); }

engine::Handle<engine::GameObject> NeedHelpPopup::Build() {
  namespace L = PopupLayout;
  auto parts = L::Animated<NeedHelpPopup>("NeedHelpPopup", {1000, 520});
  // The click handlers copy this raw pointer, not the local `parts`, so they still work after
  // Build returns, but only while the popup exists.
  NeedHelpPopup* popup = parts.popup;
  L::Title(
      *parts.panel, -90, {920, 130},
      {.fontSize = 56, .bold = true, .text = LocalizationManager::GetTranslation("Popup/OptionsPopup/NeedHelpTitle")});
  L::Button(*parts.panel, {.name = "OpenSupportButton", .anchor = {0.5f, 0}, .position = {180, 90}, .size = {320, 110}},
            LocalizationManager::GetTranslation("Popup/OptionsPopup/Support"))
      ->onClick.AddListener([popup] { popup->OnClickOpenSupport(); });
  // Both buttons share an anchor and sit at x = -180 and 180: 360 apart less the 320 width leaves
  // a gap of 40.
  L::Button(*parts.panel, {.name = "CloseButton", .anchor = {0.5f, 0}, .position = {-180, 90}, .size = {320, 110}},
            LocalizationManager::GetTranslation("General/Close"))
      ->onClick.AddListener([popup] { popup->OnClickClose(); });
  return parts.root;
}
