#include "menus/garage/CustomizationMenu.h"

#include "foundation/localization/LocalizationManager.h"
#include "menuscene/MenuBackground.h"
#include "ui/framework/StandinPopupCalls.h"

bool CustomizationMenu::CanOpen() const { return MenuBackground::current() != nullptr; }
void CustomizationMenu::Init() { StandinPopupCalls::Add("CustomizationMenu.Init"); }
std::string CustomizationMenu::localizedTitle() const {
  return LocalizationManager::GetTranslation("Menu/CustomizationMenu/Title");
}
