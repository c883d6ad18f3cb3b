#include "app/MenusWiring.h"

// Each area's includes sit above its own functions, so areas change apart.

namespace glimra::app {

void RegisterMenus() {
  RegisterMainMenuScreens();
  RegisterTopBarScreens();
  RegisterPopupScreens();
  RegisterEndRaceScreens();
  RegisterModeScreens();
  RegisterCareerScreens();
}

void WireMenus() {
  WireMainMenu();
  WireTopBar();
  WirePopups();
  WireEndRace();
  WireModeScreens();
  WireCareerScreens();
}

}  // namespace glimra::app

// ---------------------------------------------------------------------------------------------
// The main menu and the hub.

namespace glimra::app {

void RegisterMainMenuScreens() {}

void WireMainMenu() {}

}  // namespace glimra::app

// ---------------------------------------------------------------------------------------------
// The top bar and the pause popup.

namespace glimra::app {

void RegisterTopBarScreens() {}

void WireTopBar() {}

}  // namespace glimra::app

// ---------------------------------------------------------------------------------------------
// The popups and their widgets.

#include "menus/popups/PopupTemplates.h"
#include "menus/popups/ProfilePopup.h"
#include "menus/popups/ProgressionPopups.h"
#include "menus/popups/RaceMessagePopup.h"
#include "platform/PlatformServices.h"
#include "race/RaceServices.h"
#include "ui/UIServices.h"

namespace glimra::app {

void RegisterPopupScreens() { menus::RegisterPopupTemplates(); }

void WirePopups() {
  RaceServices::Edit([](RaceServices& race) {
    race.showRaceMessage = [](const std::string& fallbackMessage, const std::string& localizationKey,
                              float canQuitAfterTime, std::function<void()> onQuit) {
      return RaceMessagePopup::Show(fallbackMessage, localizationKey, canQuitAfterTime, std::move(onQuit)) != nullptr;
    };
    race.raceMessageHasSeen = [](const std::string& id) { return RaceMessagePopup::HasSeen(id); };
    race.raceMessageSetHasSeen = [](const std::string& id) { RaceMessagePopup::SetHasSeen(id); };
  });
  platform::PlatformServices::Edit([](platform::PlatformServices& p) {
    p.showLevelUpPopup = [](int32_t oldLevel, int32_t newLevel) { LevelUpPopup::Show(oldLevel, newLevel); };
  });
  UIServices::Edit([](UIServices& ui) {
    ui.openOwnProfile = [] {
      if (ProfilePopup* popup = Popup<ProfilePopup>::Open()) popup->InitPlayer();
    };
  });
}

}  // namespace glimra::app

// ---------------------------------------------------------------------------------------------
// The end-of-race screens.

namespace glimra::app {

void RegisterEndRaceScreens() {}

void WireEndRace() {}

}  // namespace glimra::app

// ---------------------------------------------------------------------------------------------
// The race modes' screens.

namespace glimra::app {

void RegisterModeScreens() {}

void WireModeScreens() {}

}  // namespace glimra::app

// ---------------------------------------------------------------------------------------------
// The career's screens.

namespace glimra::app {

void RegisterCareerScreens() {}

void WireCareerScreens() {}

}  // namespace glimra::app
