/*
 * Finds the current mode's event hub, or makes a detached one so callers get a usable pointer, and
 * empties a hub's events.
 */
#include "race/mods/PlayerModsEventHandler.h"

std::shared_ptr<PlayerModsEventHandler> PlayerModsEventHandler::instance() {
  if (ModsGameMode* mode = ModsGameMode::Current()) {
    if (auto hub = mode->playerModsEventHandler()) return hub;
  }
  return std::make_shared<PlayerModsEventHandler>();
}

void PlayerModsEventHandler::Reset() {
  for (Event* e : {&OnBackflip, &OnFrontflip, &OnCrash, &OnSpeedBoostEnter, &OnSpeedBoostLeave, &OnWaterEnter,
                   &OnWaterLeave, &OnPowderEnter, &OnPowderLeave, &OnIceEnter, &OnIceLeave, &OnRampEnter, &OnRampLeave,
                   &OnRestart, &OnStartRace, &OnRollCageCollision})
    e->Clear();
  // Outside the loop because ModsEvent<int, int> is a different type from Event.
  OnPositionChanged.Clear();
}
