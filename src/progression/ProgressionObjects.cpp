/*
 * Hands out the installed meta-game tables; when there are none, it first installs a default-made
 * set that later calls share.
 */
#include "progression/ProgressionObjects.h"

#include "progression/missions/MissionManager.h"

ProgressionTables& Progression() {
  if (const auto& installed = ProgressionObjects::Get().tables) return *installed;
  ProgressionObjects::Edit([](ProgressionObjects& r) { r.tables = std::make_shared<ProgressionTables>(); });
  return *ProgressionObjects::Get().tables;
}
