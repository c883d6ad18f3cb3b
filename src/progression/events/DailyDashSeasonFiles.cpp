/*
 * Derives the names, paths and storage keys of a month's content from a date, and checks whether a
 * season is complete. The editor and the sync code both take their locations from here, so a file
 * saved by one is found by the other. The functions keep no state.
 */
#include "progression/events/DailyDashSeasonFiles.h"

#include <fmt/format.h>

#include "foundation/files/GamePaths.h"
#include "progression/events/DailyDashManager.h"
#include "userdata/Reward.h"

using ZarnothUtils::DateTime;
using ZarnothUtils::Path;

std::string DailyDashSeasonFiles::SeasonKey(const DateTime& date) { return DailyDashSeason::Key(date); }

std::string DailyDashSeasonFiles::TrackKey(const DateTime& date) { return DailyDashDay::Key(date); }

std::string DailyDashSeasonFiles::LevelId(const DateTime& date) { return "dd_" + TrackKey(date); }

std::string DailyDashSeasonFiles::MonthFolderName(const DateTime& date) {
  // Zero padding gives each month a folder name of the same shape: March 2024 is "2024-03".
  return fmt::format("{:04}-{:02}", date.Year(), date.Month());
}

Path DailyDashSeasonFiles::SeasonSavePath(const DateTime& date) {
  return GamePaths::dailyDashEditorRoot().AppendDir(MonthFolderName(date));
}

Path DailyDashSeasonFiles::SeasonFilePath(const DateTime& date) {
  return SeasonSavePath(date).WithFileName(DailyDashManager::SeasonFileName(date));
}

// The folder comes from the day's own date, so a track lies beside its season file as long as both
// dates are in the same month.
Path DailyDashSeasonFiles::TrackFilePath(const DateTime& date) {
  return SeasonSavePath(date).WithFileName(DailyDashDay::TrackFileName(date));
}

std::string DailyDashSeasonFiles::ObjectKeyPrefix(const DateTime& date) { return "DailyDash/" + SeasonKey(date); }

// DailyDashSeasonSync::Upload joins the prefix, a slash and the file name itself, so a change of
// this layout has to be made there as well.
std::string DailyDashSeasonFiles::ObjectKey(const DateTime& date, const std::string& fileName) {
  return ObjectKeyPrefix(date) + "/" + fileName;
}

int DailyDashSeasonFiles::CountSetRewards(const DailyDashSeason& season) {
  int count = 0;
  for (const std::string& text : season.rewards) {
    if (text.empty()) continue;
    // Blank entries from padding were skipped above; a text that does not parse, or parses to an
    // empty reward, is not counted either.
    auto reward = Reward::Parse(text);
    if (reward.ok() && !reward->isEmpty()) ++count;
  }
  return count;
}

bool DailyDashSeasonFiles::IsSeasonValid(const DailyDashSeason& season, std::string& error) {
  const int monthDays = DateTime::DaysInMonth(season.date.Year(), season.date.Month());
  const int days = static_cast<int>(season.days.size());
  if (days < monthDays) {
    error = fmt::format("There are too few tracks in the season ({0}/{1})", days, monthDays);
    return false;
  }
  if (days > monthDays) {
    error = fmt::format("There are too many tracks in the season ({0}/{1})", days, monthDays);
    return false;
  }
  for (const DailyDashDay& day : season.days) {
    // Counts entries, not finishes: a time of 0 for an unfinished run still counts as an opponent.
    // Five entries give "too few" with (5/6).
    const int opponents = static_cast<int>(day.opponentTimes.size());
    if (opponents == kOpponentsPerDay) continue;
    error = fmt::format("There are too {0} opponents on track Day {1} - {2} ({3}/{4})",
                        opponents < kOpponentsPerDay ? "few" : "many", day.date.Day(), day.levelName(), opponents,
                        kOpponentsPerDay);
    return false;
  }
  const int rewards = CountSetRewards(season);
  if (rewards < kRewardCount) {
    error = fmt::format("Not all rewards have been set ({0}/{1})", rewards, kRewardCount);
    return false;
  }
  if (rewards > kRewardCount) {
    error = fmt::format("Somehow there are too many rewards in this season ({0}/{1})", rewards, kRewardCount);
    return false;
  }
  // Clears any message left in the caller's string by an earlier check.
  error.clear();
  return true;
}
