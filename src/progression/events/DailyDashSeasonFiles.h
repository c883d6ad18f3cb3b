#pragma once
// Where a month of daily dash content lives: the season editor's folder on the device, the keys
// of its files in remote storage, and the completeness rules an upload is checked against.
#include <string>

#include "foundation/files/Path.h"
#include "foundation/time/DateTime.h"

struct DailyDashSeason;

struct DailyDashSeasonFiles {
  static constexpr int kOpponentsPerDay = 6;
  static constexpr int kRewardCount = 25;

  // "dd-season-YYYY-MM".
  static std::string SeasonKey(const ZarnothUtils::DateTime& date);
  // "dd-day-YYYY-MM-DD".
  static std::string TrackKey(const ZarnothUtils::DateTime& date);
  // The level id a day's track is saved with: "dd_" + the day key.
  static std::string LevelId(const ZarnothUtils::DateTime& date);
  // "YYYY-MM".
  static std::string MonthFolderName(const ZarnothUtils::DateTime& date);

  // The month's folder under the editor root, its season file and a day's track file.
  static ZarnothUtils::Path SeasonSavePath(const ZarnothUtils::DateTime& date);
  static ZarnothUtils::Path SeasonFilePath(const ZarnothUtils::DateTime& date);
  static ZarnothUtils::Path TrackFilePath(const ZarnothUtils::DateTime& date);

  // "DailyDash/" + season key: every file of the season is stored under it, then "/" + its name.
  static std::string ObjectKeyPrefix(const ZarnothUtils::DateTime& date);
  static std::string ObjectKey(const ZarnothUtils::DateTime& date, const std::string& fileName);

  // The first rule a season breaks (too few or too many days for its month, then a day with too
  // few or too many opponents, then unset rewards), as the editor shows it; true with an empty
  // error when it breaks none.
  static bool IsSeasonValid(const DailyDashSeason& season, std::string& error);
  // Rewards that are set: not empty and read as a reward that gives something.
  static int CountSetRewards(const DailyDashSeason& season);
};
