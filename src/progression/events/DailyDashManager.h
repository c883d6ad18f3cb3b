#pragma once
// The daily dash's season and day as the race and its menu hand them on, and the record of a
// finished race: the day's best place and time in the player's daily dash section.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/time/DateTime.h"

class LevelMeta;

// One day of a season: its date, its track and the times of its ghosts.
struct DailyDashDay {
  ZarnothUtils::DateTime date;
  std::shared_ptr<LevelMeta> levelMeta;
  std::vector<float> opponentTimes;

  // "dd-day-YYYY-MM-DD", also the day's board key.
  std::string key() const;
  // The level's display name, empty without a meta.
  std::string levelName() const;
};

// A monthly season: its first day's date and its days, day 1 first.
struct DailyDashSeason {
  ZarnothUtils::DateTime date;
  std::vector<DailyDashDay> days;
};

class DailyDashManager {
 public:
  // A finish on the day of the season (1-based placement): a first or better place is stored
  // with the time when that is better or none is stored; an equal or worse place stores only a
  // better time. Saves the section when it changed; nothing without the season or the day.
  static void RegisterRace(const ZarnothUtils::DateTime& season, const ZarnothUtils::DateTime& day, int placement,
                           float raceTime);
  // The seed of the day's ghost looks: FNV-1a 32 over the UTF-8 bytes of the day's key followed
  // by its level's name, so a day looks the same on every run and device.
  static uint32_t LooksSeed(const std::string& dayKey, const std::string& levelName);
};
