#include "app/RaceResources.h"

#include "race/core/BackgroundMode.h"
#include "race/core/NitroTrackPlacementList.h"
#include "race/participant/RagdollTemplate.h"

namespace glimra::app {

void RegisterRaceResources(const std::filesystem::path& contentDir) {
  RegisterRagdollTemplates(contentDir / "Player");
  NitroTrackPlacementList::RegisterResources(contentDir);
  GameModeTemplates::Register<BackgroundMode>("BackgroundMode");
}

}  // namespace glimra::app
