/*
 * Supplies the JSON conversion of the boosts record from a single list of its twelve members, with
 * DateTimeJson.h included for the start and end dates.
 */
#include "userdata/sections/PlayerBuffsInfo.h"

#include "foundation/time/DateTimeJson.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_RECORD_JSON(PlayerBuffsInfo, xpBoost50StartDate, xpBoost50EndDate, xpBoost50Enabled, xpBoost100StartDate,
                     xpBoost100EndDate, xpBoost100Enabled, battlePassXpBoost50StartDate, battlePassXpBoost50EndDate,
                     battlePassXpBoost50Enabled, battlePassXpBoost100StartDate, battlePassXpBoost100EndDate,
                     battlePassXpBoost100Enabled)

}  // namespace ZarnNet::Glimra::UserData
