#pragma once
// The career race's rules that need no race: which embedded ghosts race at a difficulty, the race
// id, the next track's difficulty, what counts as a failed attempt, the restart button's hint
// and the place among the ghosts. CareerMode applies them; tests pin them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace CareerRules {

// Positions into the slowest-first list of `count` runs, from the last taken down to the first:
// difficulty 1 takes the n slowest, each step one run faster, the window stopping at the fastest.
std::vector<int> GhostWindow(int difficulty, int n, int count);

// "career_Z_T_P" with P the career tracks played modulo 9999999999.
std::string RaceId(int zone, int track, int64_t careerTracksPlayed);

struct DifficultyParameterSet {
  int failedAttemptsToIncrease = 3;
  int failedAttemptsToReduce = 10;
  bool isDisabled = false;
};
struct DifficultyParameters {
  DifficultyParameterSet defaultValues;
  std::map<std::string, DifficultyParameterSet> zones;
  // The remote text; a missing, unreadable or incomplete one (no "defaultValues") is the
  // built-in set.
  static DifficultyParameters Parse(const std::string& text);
  // The set of "zone_Z", else the default one.
  const DifficultyParameterSet* ForZone(int zone) const;
};

// The next track's difficulty after the first win of a track at `difficulty` with
// `failedAttempts`; `hasRecord` false (no record) gives 1.
int NextDifficulty(int previousZone, bool hasRecord, int difficulty, int failedAttempts,
                   const DifficultyParameters& parameters);

// A restart counts as a failed attempt when not watching, the attempt ran longer than the
// minimum, the line was not crossed and the track is not yet won.
bool IsFailedAttempt(bool watching, float pausableTime, float minTime, bool crossedLine, bool trackWon);

// The restart button's hint, every frame: `index` the player's place (0-based) of `count`,
// `gapAhead` the distance the one just ahead has travelled more.
enum class Hint { On, Off, Keep };
Hint RestartHint(int index, int count, float gapAhead, bool ragdolling, float deltaTime, float& lastTimer);

// The 0-based place: the ghosts strictly faster than the player (a tie does not count).
int Placement(float raceTime, const std::vector<float>& ghostTimes);

}  // namespace CareerRules
