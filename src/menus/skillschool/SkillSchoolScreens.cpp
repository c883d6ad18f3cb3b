/*
 * Hands template registration to the four screen classes, one call each, and keeps no state or
 * result of its own.
 */
#include "menus/skillschool/SkillSchoolScreens.h"

#include "menus/skillschool/DrillyardSkillMenu.h"
#include "menus/skillschool/DrillyardTracksMenu.h"
#include "menus/garage/BikeSelectionPopup.h"

namespace skillschool {

void RegisterTemplates() {
  DrillyardSkillMenu::RegisterTemplate();
  DrillyardTracksMenu::RegisterTemplate();
  DrillyardAboutPopup::RegisterTemplate();
  BikeSelectionPopup::RegisterTemplate();
}

}  // namespace skillschool
