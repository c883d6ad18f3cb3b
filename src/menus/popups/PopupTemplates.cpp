#include "menus/popups/PopupTemplates.h"

#include "menus/popups/RaceMessagePopup.h"
#include "menus/widgets/LevelUpWidget.h"

namespace menus {

void RegisterPopupTemplates() {
  RaceMessagePopup::RegisterTemplate();
  LevelUpWidget::RegisterTemplate();
}

}  // namespace menus
