#include "menus/popups/PopupTemplates.h"

#include "menus/popups/ProfilePopup.h"
#include "menus/popups/RaceMessagePopup.h"
#include "menus/widgets/LevelUpWidget.h"

namespace menus {

void RegisterPopupTemplates() {
  ProfilePopup::RegisterTemplate();
  RaceMessagePopup::RegisterTemplate();
  LevelUpWidget::RegisterTemplate();
}

}  // namespace menus
