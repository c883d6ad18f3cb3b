#pragma once
// The league qualification race's rules that need no race: its id, the kept clock and when a run
// becomes the track's qualifier time. LeagueQualifyEventMode applies them; tests pin them.
#include <optional>
#include <string>

struct RaceEvent;

namespace LeagueRules {

// "league_qualify_error" without an event or level; "league_qualify_E_G_L" with a group id,
// else "league_qualify_E_L".
std::string RaceId(const RaceEvent* event, const std::string& levelId);

// The track's racing seconds left: total less used, never below 0. There is no unlimited case.
float TimeLeft(float totalSeconds, float secondsUsedRacing);

// A run is stored when there is no time yet (0 means none) or the stored one is slower; an equal
// time keeps the old run and its ghost.
bool ShouldStore(float storedTime, float raceTime);

// The ghost's name in the replay cache.
std::string ReplayName(const std::string& levelId);

}  // namespace LeagueRules
