#pragma once
// The administrators' season editor without its screen: the month being edited (kept in a
// preference), its season file and day tracks in the editor folder, and every edit of them. Each
// change is written at once; failures come back as the alert text the screen shows.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/time/DateTime.h"
#include "progression/events/DailyDashManager.h"

class LevelData;

class DailyDashSeasonEditor {
 public:
  static constexpr const char* kSeasonDatePref = "daily_dash_editor_season_date";
  static constexpr const char* kMonthFullAlert = "The season already has a track for every day of the month";

  // The stored month ("yyyy-MM-dd"); today when missing or unreadable.
  static ZarnothUtils::DateTime StoredSeasonDate();
  // The date a month away, its day of the month clamped to the calendar.
  static ZarnothUtils::DateTime AddMonths(const ZarnothUtils::DateTime& date, int months);
  // "Failed to save file " + path + the disk notice.
  static std::string SaveFailedText(const std::string& path);

  ZarnothUtils::DateTime currentSeasonDate;
  // The loaded season file (its season always present); none on the no-season page.
  std::optional<DailyDashSeasonEntry> currentSeason;
  // The selected day's index in the season, -1 for none; its track once loaded.
  int selectedDay = -1;
  std::shared_ptr<LevelData> currentLevelData;
  // Alerts the screen shows (save failures and refusals).
  std::function<void(const std::string&)> alert;

  DailyDashSeasonEditor();

  // Stores the date (and the preference) and loads its month's season file when there is one;
  // a file that cannot be read leaves the no-season page and the file as it is.
  void OpenSeason(const ZarnothUtils::DateTime& date);
  void OpenNextSeason() { OpenSeason(AddMonths(currentSeasonDate, 1)); }
  void OpenPreviousSeason() { OpenSeason(AddMonths(currentSeasonDate, -1)); }
  bool hasSeason() const { return currentSeason.has_value(); }
  DailyDashSeason* season() { return currentSeason ? &*currentSeason->data : nullptr; }

  // A new season of the current month with these rewards and no days, written over any file.
  bool CreateNewSeason(const std::vector<std::string>& rewards);
  // Writes the loaded season over its file; a failure alerts.
  bool SaveSeason();
  // The reward list padded with "" to 25 (written with the next save).
  void PadRewards();
  void UpdateReward(int index, const std::string& rewardText);

  // The level as the next day's track (its id "dd_" + the day key), its meta copied (laps from
  // the track when 0), its times from its runs in their order. Refused past the month's last day.
  bool AddDay(LevelData& level);
  // The loaded day's level as a new last day; the selected day keeps its id.
  bool DuplicateSelectedDay();
  // Removes the day and moves each later day (and its file) one day earlier.
  void DeleteDay(const ZarnothUtils::DateTime& date);
  // Exchanges two days' tracks, dates and places. Each track file is replaced by a rename of a
  // copy, so a failure leaves both as they were; the season is saved after both.
  bool SwapDays(int a, int b);
  void MoveSelectedUp();
  void MoveSelectedDown();

  // Selects a day (none: -1; the selected one again with deselectIfSame: none) and loads its
  // track: its runs sorted, its times recomputed and saved, and the track file written again when
  // sorting changed its order. A day without a meta is deleted. False when nothing loaded.
  bool SelectDay(int index, bool deselectIfSame = false);
  // A day's times from the level's runs in their order: finish time, 0 for an unfinished run.
  static void UpdateOpponentFinishTimes(DailyDashDay& day, const LevelData& level);
  // Removes an opponent of the loaded day, writes its track and times, and reloads it.
  bool DeleteOpponent(int replayIndex);
  // A recording's level: written as the day's track, times saved, the day reloaded.
  bool OnRecordReplayComplete(LevelData& level);
  // The panel's fields: name always, laps and tier when they read as whole numbers.
  void UpdateLevelMeta(const std::string& name, const std::string& laps, const std::string& tier);

  // The level written as that day's track file (with the day's level id), atomically.
  static bool SaveLevelData(LevelData& level, const ZarnothUtils::DateTime& day);
  // The day's track file read with its meta; none (logged) when it cannot be read.
  static std::shared_ptr<LevelData> LoadDayTrack(const DailyDashDay& day);

 private:
  void StoreSeasonDate(const ZarnothUtils::DateTime& date);
  void Alert(const std::string& text) const;
};
