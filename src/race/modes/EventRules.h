#pragma once
// The event race's rules that need no race: its id, the session clock's time left, how a
// purchase is counted and priced and how its size is written, restarts counted as attempts and
// the place among the ghosts. EventMode applies them; tests pin them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "userdata/RaceEvent.h"

namespace EventRules {

// "event_unknown_id" without an event or level; "teams_E_T" (or "teams_E_unknown_team_id");
// "event_E_G_L" with a group id, else "event_E_L".
std::string RaceId(const RaceEvent* event, const std::string& levelId, const std::optional<std::string>& teamId);

// The session clock. Real time (seconds since start-up) is passed in.
struct Clock {
  bool hasEvent = false;
  bool unlimitedSessions = false;
  bool keepTime = false;
  bool timeStarted = false;
  float totalSeconds = 0;
  float realtimeAtStart = 0;
  float secondsUsedRacing = 0;
};
// 999 without an event or with unlimited sessions; kept time: the total less the racing seconds;
// plain: the total less the real time since the start (the total while not started); never < 0.
float TimeLeft(const Clock& clock, float realtimeNow);
// Real time since the start while started, else 0.
float SecondsUsedRealtime(const Clock& clock, float realtimeNow);

// Purchases made so far: kept time counts its stored purchases; plain sessions the track's bought
// sessions over the sessions one purchase gives (0 when it gives none).
int32_t PurchaseCount(const RaceEvent& event, int32_t trackIndex, int32_t storedSecondsPurchaseCount);
// The purchase size as the popup writes it: whole minutes from 61 s on when a multiple of 60,
// else the short race time.
std::string PurchaseSizeText(int32_t buySessionSeconds);

// A restart counts as an attempt when at least half a second passed since the last counted one.
constexpr double kRestartBufferSeconds = 0.5;
bool CountsAsAttempt(double now, double lastCounted);

// How many ghost finish times are below the player's: 0 is a win (no ghost, or only slower ones).
int32_t Placement(float raceTime, const std::vector<float>& ghostFinishTimes);

// The mission race type: TeamJam for a team event, Championship for a championship, else Jam.
enum class MissionType { Championship = 2, Jam = 3, TeamJam = 4 };
MissionType MissionTypeOf(const RaceEvent* event);

// The sled power allowed: the event's required tier at the highest rarity, else the best sled.
int32_t MaxBikePowerTier(const RaceEvent& event);

// Scores of a race whose event ended this long ago are not taken, and the race stops.
constexpr double kEndedGraceSeconds = 25 * 60;
bool IsPastGrace(const RaceEvent& event, const ZarnothUtils::DateTime& serverNow);

}  // namespace EventRules
