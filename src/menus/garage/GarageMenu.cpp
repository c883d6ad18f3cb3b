#include "menus/garage/GarageMenu.h"

#include "foundation/localization/LocalizationManager.h"
#include "ui/framework/StandinPopupCalls.h"

std::string GarageMenu::localizedTitle() const { return LocalizationManager::GetTranslation("Menu/GarageMenu/Title"); }
void GarageMenu::OnClickCustomizeRider() { StandinPopupCalls::Add("GarageMenu.OnClickCustomizeRider"); }
