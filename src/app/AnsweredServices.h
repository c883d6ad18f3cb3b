#pragma once
// The services entries the player data, the sled catalogue and the race answer for the records
// of other layers: the profile's nation, region and frame, the saved team, nation names and the
// duel season (backend client); the sled ids, the best owned tier and the safe area (player
// data); a mod's stat text and the server clock (garage); replay equipment repairs, bot looks
// and random sleds (race). WireServices calls it after the records are installed.
#include <cstdint>
#include <string>

namespace glimra::app {

void WireAnsweredServices();

// A mod's stat text on the saved equipment's current sled at the level: for speed,
// acceleration, handling, traction and weight in that order, each bonus above 0 as
// "speed:<floor(bonus x the sled's stat)>"; empty without a current sled or an unknown mod.
std::string SledPowerBoostString(const std::string& modId, int32_t level);

}  // namespace glimra::app
