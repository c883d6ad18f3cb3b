/*
 * Stores the two trail toggles in the player's settings, saves them only if those settings have
 * been loaded, and raises the trail event either way.
 */
#include "race/core/OptionsPopup.h"

#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Settings.h"

namespace {

void Changed() {
  if (PlayerData().settings.isLoaded) PlayerData().settings.Save();
  OptionsPopup::onTrailOptionClicked.Raise();
}

}  // namespace

void OptionsPopup::SetDisableTrails(bool on) {
  PlayerData().settings.data.disableTrailsToggle = on;
  Changed();
}

void OptionsPopup::SetOnlyNormalTrails(bool on) {
  PlayerData().settings.data.onlyNormalTrailsToggle = on;
  Changed();
}
