/*
 * Registers the popups' and the level-up widget's templates by calling each type's own static
 * registration in turn. Nothing is passed or returned here, so a popup added to this family
 * becomes available through one more call in the list.
 */
#include "menus/popups/PopupTemplates.h"

#include "menus/popups/OutsidePopups.h"
#include "menus/popups/ProfilePopup.h"
#include "menus/popups/ProgressionPopups.h"
#include "menus/popups/RewardPopups.h"
#include "menus/popups/RaceMessagePopup.h"
#include "menus/store/StorePopups.h"
#include "menus/widgets/LevelUpWidget.h"

namespace menus {

void RegisterPopupTemplates() {
  ProfilePopup::RegisterTemplate();
  LevelUpPopup::RegisterTemplate();
  RankProgressionPopup::RegisterTemplate();
  StorePopups::RegisterTemplates();
  DailyRewardPopup::RegisterTemplate();
  InactivityRewardPopup::RegisterTemplate();
  PollPopup::RegisterTemplate();
  YouTubePopup::RegisterTemplate();
  RaceMessagePopup::RegisterTemplate();
  LevelUpWidget::RegisterTemplate();
}

}  // namespace menus
