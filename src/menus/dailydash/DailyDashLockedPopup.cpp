/*
 * Builds the notice for a locked daily dash: RegisterTemplate says how its panel, text and OK
 * button are made, and Open registers that on first need and then shows the popup.
 */
#include "menus/dailydash/DailyDashLockedPopup.h"

#include "foundation/localization/LocalizationManager.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/FormWidgets.h"

void DailyDashLockedPopup::RegisterTemplate() {
  UIResources::RegisterPopup<DailyDashLockedPopup>([] {
    auto parts = PopupLayout::Animated<DailyDashLockedPopup>("DailyDashLockedPopup", {1000, 520});
    DailyDashLockedPopup* popup = parts.popup;
    popup->description =
        widgets::Label(*widgets::Box(*parts.panel, {.name = "Description", .position = {0, 60}, .size = {900, 260}}),
                       {.fontSize = 44});
    LocalizeLabel(*popup->description, descriptionTerm);
    popup->closeButton = PopupLayout::Button(
        *parts.panel, {.name = "CloseButton", .anchor = {0.5f, 0}, .position = {0, 90}, .size = {320, 110}},
        LocalizationManager::GetTranslation("General/OK"));
    popup->closeButton->onClick.AddListener([popup] { popup->OnClickBack(); });
    return parts.root;
  });
}

DailyDashLockedPopup* DailyDashLockedPopup::Open() {
  // Callers need no setup of their own: the first call registers the template, and later calls
  // find it there and go straight to opening.
  if (!UIResources::Has(UIResources::PopupPath("DailyDashLockedPopup"))) RegisterTemplate();
  return Popup<DailyDashLockedPopup>::Open();
}
