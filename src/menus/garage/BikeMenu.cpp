#include "menus/garage/BikeMenu.h"

#include "foundation/localization/LocalizationManager.h"

void BikeMenu::SetEntryPoint(int32_t tier, bool showPart, BikePartType type) {
  entryPoint_ = EntryPoint{tier, showPart, type, false};
}

void BikeMenu::SetEntryPointMods() { entryPoint_ = EntryPoint{.showMods = true}; }

std::string BikeMenu::localizedTitle() const { return LocalizationManager::GetTranslation("Menu/BikeMenu/Title"); }
void BikeMenu::OnClose() {
  if (onClose) onClose();
}
