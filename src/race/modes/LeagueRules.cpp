/*
 * Plain functions of their arguments that keep no state, so equal input gives an equal id, time,
 * decision or name.
 */
#include "race/modes/LeagueRules.h"

#include <algorithm>

#include <fmt/format.h>

#include "userdata/RaceEvent.h"

namespace LeagueRules {

std::string RaceId(const RaceEvent* event, const std::string& levelId) {
  if (!event || levelId.empty()) return "league_qualify_error";
  // A group id that is present but empty takes the shorter form.
  if (event->groupId && !event->groupId->empty())
    return fmt::format("league_qualify_{}_{}_{}", event->id, *event->groupId, levelId);
  return fmt::format("league_qualify_{}_{}", event->id, levelId);
}

float TimeLeft(float totalSeconds, float secondsUsedRacing) { return std::max(0.0f, totalSeconds - secondsUsedRacing); }

// With 30 stored, a run of 30 is refused and 29.9 accepted.
bool ShouldStore(float storedTime, float raceTime) { return !(storedTime > 0 && storedTime <= raceTime); }

std::string ReplayName(const std::string& levelId) { return "LeagueQualify_" + levelId; }

}  // namespace LeagueRules
