#include "menus/garage/BikesMenu.h"

#include "foundation/localization/LocalizationManager.h"

std::string BikesMenu::localizedTitle() const { return LocalizationManager::GetTranslation("Menu/BikesMenu/Title"); }
