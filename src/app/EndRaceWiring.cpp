#include "app/EndRaceWiring.h"

#include "menus/endrace/EndRaceMenu.h"
#include "menus/endrace/PreloadedEndracePodium.h"
#include "race/RaceServices.h"

namespace glimra::app {

void WireEndRace(RaceServices& race) {
  race.openEndRaceScreen = [] { return EndRaceMenu::OpenScreen(); };
  race.createEndRaceScreen = [] { return EndRaceMenu::CreateTemplate(); };
  race.createPodiumPreloader = []() -> PodiumPreloader* { return PreloadedEndracePodium::Create(); };
}

}  // namespace glimra::app
