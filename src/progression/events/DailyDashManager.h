#pragma once
// The daily dash's record of a finished race: the day's best place and time in the player's daily
// dash section.
#include "foundation/time/DateTime.h"

class DailyDashManager {
 public:
  // A finish on the day of the season (1-based placement): a first or better place is stored
  // with the time when that is better or none is stored; an equal or worse place stores only a
  // better time. Saves the section when it changed; nothing without the season or the day.
  static void RegisterRace(const ZarnothUtils::DateTime& season, const ZarnothUtils::DateTime& day, int placement,
                           float raceTime);
};
