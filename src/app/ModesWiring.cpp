/*
 * Connects the race modes to two service records: career starts go to CareerMode, and race events
 * that arrive as JSON are filled in before they are passed on. Both entries are lambdas without
 * captures, so they depend on nothing from the time of wiring.
 */
#include "app/ModesWiring.h"

#include <string>

#include "core/Log.h"
#include "level/LevelMeta.h"
#include "net/NetServices.h"
#include "progression/ProgressionServices.h"
#include "userdata/RaceEvent.h"
#include <nlohmann/json.hpp>
#include "progression/career/CareerManager.h"
#include "progression/events/RaceEventPrizes.h"
#include "race/modes/CareerMode.h"
#include "ui/framework/LoadingScreen.h"

namespace glimra::app {

void WireModes(ProgressionServices& progression) {
  progression.loadCareerGame = [](const CareerGameLoad& load) -> Tessolt::Promise<> {
    // Both the meta and its id may be missing, and both are checked before the id is read; the
    // load then goes on with an empty level id.
    const std::string levelId = load.levelMeta && load.levelMeta->id ? *load.levelMeta->id : std::string();
    // Opponents by key come from the leaderboards' downloads, which no career start names yet.
    if (!load.opponentKeys.empty())
      engine::Log::Warning("Career race: opponents by key are not raced here; the level's ghosts race");
    return CareerMode::LoadGame(levelId, load.equipment, load.zoneNumber, load.isOnboarding,
                                LoadingScreen::weakInstance())
        .Untyped();
  };
}

void WireModes(ZarnNet::NetServices& net) {
  net.completeRaceEvent = [](ZarnNet::Json::Reader& raceEvent) {
    try {
      RaceEvent event = RaceEvent::FromJson(raceEvent);
      // Runs before ToJson so that what OnLoad sets on the event can reach the JSON.
      event.OnLoad(&CountryReward::GetCountryForItem);
      // Assigned last, so an exception in the steps above skips the replacement.
      raceEvent = event.ToJson();
    } catch (const std::exception& e) {
      // Left as sent: the event screens refuse what they cannot read.
      engine::Log::Warning(std::string("A race event could not be completed: ") + e.what());
    }
  };
}

}  // namespace glimra::app
