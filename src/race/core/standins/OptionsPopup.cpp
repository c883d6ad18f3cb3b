/*
 * Stores a trail switch in the settings, then notifies listeners.
 */
#include "race/core/standins/OptionsPopup.h"

#include "userdata/UserDataManager.h"

namespace {

void Changed() {
  // Without a loaded section nothing is saved, but listeners still hear of the change.
  if (UserDataManager::settings.isLoaded) UserDataManager::settings.Save();
  OptionsPopup::onTrailOptionClicked.Raise();
}

}  // namespace

void OptionsPopup::SetDisableTrails(bool on) {
  UserDataManager::settings.data.disableTrailsToggle = on;
  Changed();
}

void OptionsPopup::SetOnlyNormalTrails(bool on) {
  UserDataManager::settings.data.onlyNormalTrailsToggle = on;
  Changed();
}
