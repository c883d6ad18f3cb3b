/*
 * Lets the race open the end-of-race screen and create its template through its own record,
 * without including the menu's header.
 */
#include "app/EndRaceWiring.h"

#include "menus/endrace/EndRaceMenu.h"
#include "race/RaceServices.h"

namespace glimra::app {

void WireEndRace(RaceServices& race) {
  race.openEndRaceScreen = [] { return EndRaceMenu::OpenScreen(); };
  race.createEndRaceScreen = [] { return EndRaceMenu::CreateTemplate(); };
}

}  // namespace glimra::app
