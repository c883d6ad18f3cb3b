#include "app/RaceResources.h"

#include "race/core/NitroTrackPlacementList.h"
#include "race/participant/RagdollTemplate.h"

namespace glimra::app {

void RegisterRaceResources(const std::filesystem::path& contentDir) {
  RegisterRagdollTemplates(contentDir / "Player");
  NitroTrackPlacementList::RegisterResources(contentDir);
}

}  // namespace glimra::app
