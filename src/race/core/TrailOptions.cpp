#include "race/core/OptionsPopup.h"

#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Settings.h"
#include "race/RaceObjects.h"

namespace {

void Changed() {
  if (PlayerData().settings.isLoaded) PlayerData().settings.Save();
  OptionsPopup::onTrailOptionClicked().Raise();
}

}  // namespace

ModsEvent<>& OptionsPopup::onTrailOptionClicked() {
  auto& event = Race().trailOptionClicked;
  if (!event) event = std::make_shared<ModsEvent<>>();
  return *event;
}

void OptionsPopup::SetDisableTrails(bool on) {
  PlayerData().settings.data.disableTrailsToggle = on;
  Changed();
}

void OptionsPopup::SetOnlyNormalTrails(bool on) {
  PlayerData().settings.data.onlyNormalTrailsToggle = on;
  Changed();
}
