#include "menus/garage/BikeMenu.h"

#include "foundation/localization/LocalizationManager.h"

std::string BikeMenu::localizedTitle() const { return LocalizationManager::GetTranslation("Menu/BikeMenu/Title"); }
void BikeMenu::OnClose() {
  if (onClose) onClose();
}
