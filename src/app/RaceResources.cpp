#include "app/RaceResources.h"

#include "race/core/BackgroundMode.h"
#include "race/core/NitroTrackPlacementList.h"
#include "race/participant/RagdollTemplate.h"
#include "race/presentation/compose/ComposeResources.h"
#include "race/presentation/audio/PlayerAudio.h"

namespace glimra::app {

void RegisterRaceResources(const std::filesystem::path& contentDir) {
  RegisterRagdollTemplates(contentDir / "Player");
  compose::RegisterComposeResources(contentDir);
  NitroTrackPlacementList::RegisterResources(contentDir);
  PlayerAudio::RegisterTemplate(contentDir / "Player");
  GameModeTemplates::Register<BackgroundMode>("BackgroundMode");
}

}  // namespace glimra::app
