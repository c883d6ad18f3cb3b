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

namespace glimra::app {

void RegisterPopupScreens() {}

void WirePopups() {}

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
