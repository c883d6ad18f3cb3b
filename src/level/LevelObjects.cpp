/*
 * Returns the installed LevelState, first storing a default one in LevelObjects if empty.
 */
#include "level/LevelObjects.h"

LevelState& LevelRun() {
  if (const auto& installed = LevelObjects::Get().state) return *installed;
  LevelObjects::Edit([](LevelObjects& r) { r.state = std::make_shared<LevelState>(); });
  return *LevelObjects::Get().state;
}
