#include "app/ModesWiring.h"

#include <string>

#include "core/Log.h"
#include "level/LevelMeta.h"
#include "progression/ProgressionServices.h"
#include "progression/career/CareerManager.h"
#include "race/modes/CareerMode.h"
#include "ui/framework/LoadingScreen.h"

namespace glimra::app {

void WireModes(ProgressionServices& progression) {
  progression.loadCareerGame = [](const CareerGameLoad& load) -> Tessolt::Promise<> {
    const std::string levelId = load.levelMeta && load.levelMeta->id ? *load.levelMeta->id : std::string();
    // Opponents by key come from the leaderboards' downloads, which no career start names yet.
    if (!load.opponentKeys.empty())
      engine::Log::Warning("Career race: opponents by key are not raced here; the level's ghosts race");
    return CareerMode::LoadGame(levelId, load.equipment, load.zoneNumber, load.isOnboarding,
                                LoadingScreen::weakInstance())
        .Untyped();
  };
}

}  // namespace glimra::app
