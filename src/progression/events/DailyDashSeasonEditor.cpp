/*
 * Edits one month of daily dash content: a season held in memory, its season file and a track file
 * for each day. The season date picks the files, OpenSeason loads the month, and SelectDay loads
 * one day's track, which the edits of a single track then work on. A changed track is written
 * before the season that describes it. Dates, file names and level ids depend on a day's place in
 * the month, so deleting or swapping days also moves track files and rewrites ids.
 */
#include "progression/events/DailyDashSeasonEditor.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "core/Log.h"
#include "core/Preferences.h"
#include "foundation/cache/CachedItem.h"
#include "foundation/files/FileUtil.h"
#include "foundation/files/PathUtil.h"
#include "foundation/time/TimeUtil.h"
#include "level/LevelData.h"
#include "level/LevelDataFormat.h"
#include "progression/events/DailyDashSeasonFiles.h"

using ZarnothUtils::DateTime;
namespace fs = std::filesystem;

namespace {

using Entry = ZarnothUtils::CachedItem<DailyDashSeason>;

// Takes exactly ten characters with dashes at positions 4 and 7. The trailing %c must stay
// unmatched: a result of 3 means that nothing followed the day.
std::optional<DateTime> ParseDate(const std::string& text) {
  int year = 0, month = 0, day = 0;
  char tail = 0;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3)
    return std::nullopt;
  // The month is checked before DaysInMonth is asked about it, and the constructor below gets only
  // real calendar dates: "2023-02-29" stops here.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DateTime::DaysInMonth(year, month))
    return std::nullopt;
  return DateTime(year, month, day);
}

// The size is checked before anything is read, so an oversized file costs no memory. Stream buffer
// iterators leave the stream's own flags alone, so the last test is what reports a file that did
// not open.
bool ReadBounded(const std::string& path, std::size_t limit, std::vector<uint8_t>& out) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || size > limit) return false;
  std::ifstream in(path, std::ios::binary);
  out.assign(std::istreambuf_iterator<char>(in), {});
  return static_cast<bool>(in) || in.eof();
}

// The folder is made first because the month's folder may not exist yet. Any result other than
// Written counts as a failure.
bool WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  ZarnothUtils::PathUtil::MakeSureDirectoryExists(fs::path(path).parent_path().string());
  return ZarnothUtils::FileSaver::WriteAttempt(path, bytes, true, false) ==
         ZarnothUtils::FileSaver::AttemptResult::Written;
}

// The error_code overload turns a file system error into false instead of an exception.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

DateTime DailyDashSeasonEditor::StoredSeasonDate() {
  if (auto date = ParseDate(engine::Preferences::GetString(kSeasonDatePref))) return *date;
  return DateTime::Now().Date();
}

// Counts months from year 0, so a step across a year needs no special case. 31 January 2024 plus 1
// gives 2024 * 12 + 0 + 1 = 24289, which is year 2024, month 2, and the day drops from 31 to 29.
// The clamp keeps the result between January of year 1 and December of year 9999.
DateTime DailyDashSeasonEditor::AddMonths(const DateTime& date, int months) {
  int index = date.Year() * 12 + (date.Month() - 1) + months;
  index = std::clamp(index, 12, 9999 * 12 + 11);
  const int year = index / 12, month = index % 12 + 1;
  return DateTime(year, month, std::min(date.Day(), DateTime::DaysInMonth(year, month)));
}

std::string DailyDashSeasonEditor::SaveFailedText(const std::string& path) {
  return "Failed to save file " + path + "\nPlease check your available disk space and permissions for that folder.";
}

DailyDashSeasonEditor::DailyDashSeasonEditor() : currentSeasonDate(StoredSeasonDate()) {}

// The callback is optional; the text is logged whether or not a screen has set one.
void DailyDashSeasonEditor::Alert(const std::string& text) const {
  if (alert) alert(text);
  engine::Log::Warning(text);
}

// The format must stay the one ParseDate accepts, or the stored month is lost at the next start
// and today is used instead.
void DailyDashSeasonEditor::StoreSeasonDate(const DateTime& date) {
  currentSeasonDate = date;
  engine::Preferences::SetString(kSeasonDatePref, date.ToString("yyyy-MM-dd"));
  engine::Preferences::Save();
}

// The season is dropped before SelectDay(-1), which then only clears the selection. The date is
// stored before the file is looked for, so a month without a file is still remembered and
// CreateNewSeason can start from it.
void DailyDashSeasonEditor::OpenSeason(const DateTime& date) {
  currentSeason.reset();
  SelectDay(-1);
  StoreSeasonDate(date);
  const auto file = DailyDashSeasonFiles::SeasonFilePath(date);
  if (!file.Exists()) return;
  Entry entry = Entry::Load(file);
  // An unreadable file comes back without a key: shown as no season, the file kept.
  if (entry.key.empty()) {
    engine::Log::Warning("The season file " + file.unsafePath() + " cannot be read");
    return;
  }
  currentSeason = DailyDashSeasonEntry{std::move(entry.data), entry.lastUpdated, std::move(entry.key)};
  // Days whose track file has gone are dropped.
  auto& days = season()->days;
  const size_t before = days.size();
  days.erase(std::remove_if(days.begin(), days.end(),
                            [](const DailyDashDay& day) {
                              return !Exists(DailyDashSeasonFiles::TrackFilePath(day.date).unsafePath());
                            }),
             days.end());
  // SaveSeason finds its file through currentSeasonDate, which was set above. It runs only when a
  // day was dropped, so opening an intact month writes nothing.
  if (days.size() != before) SaveSeason();
  // Padding comes after the save, so the added blanks stay in memory until some later edit writes
  // the season.
  PadRewards();
}

bool DailyDashSeasonEditor::CreateNewSeason(const std::vector<std::string>& rewards) {
  DailyDashSeason fresh;
  fresh.date = currentSeasonDate;
  fresh.rewards = rewards;
  Entry created = Entry::Create(DailyDashSeasonFiles::SeasonKey(currentSeasonDate), std::move(fresh));
  currentSeason = DailyDashSeasonEntry{std::move(created.data), created.lastUpdated, std::move(created.key)};
  const bool saved = SaveSeason();
  // The season is read back through the normal opening path, so the editor shows what the file
  // holds and not what was meant to be written. The save result is kept beforehand because
  // OpenSeason returns nothing.
  OpenSeason(currentSeasonDate);
  return saved;
}

// Copies the season into a cache entry, keeping its key and its lastUpdated value as they are. The
// data must be present, which OpenSeason and CreateNewSeason see to when they fill currentSeason.
bool DailyDashSeasonEditor::SaveSeason() {
  if (!currentSeason) return false;
  const auto file = DailyDashSeasonFiles::SeasonFilePath(currentSeasonDate);
  ZarnothUtils::PathUtil::MakeSureDirectoryExists(file.dir);
  Entry entry;
  entry.data = *currentSeason->data;
  entry.lastUpdated = currentSeason->lastUpdated;
  entry.key = currentSeason->key;
  if (entry.Save(file, true)) return true;
  Alert(SaveFailedText(file.unsafePath()));
  return false;
}

void DailyDashSeasonEditor::PadRewards() {
  if (!currentSeason) return;
  auto& rewards = season()->rewards;
  // The list only grows; one that is already longer than 25 keeps its extra entries.
  if (rewards.size() < static_cast<size_t>(DailyDashSeasonFiles::kRewardCount))
    rewards.resize(DailyDashSeasonFiles::kRewardCount);
}

void DailyDashSeasonEditor::UpdateReward(int index, const std::string& rewardText) {
  if (!currentSeason || index < 0 || index >= DailyDashSeasonFiles::kRewardCount) return;
  // The index was checked against the fixed count, not the list's length, so the list must be
  // padded first: index 10 in a list of 3 would be out of range.
  PadRewards();
  season()->rewards[static_cast<size_t>(index)] = rewardText;
  SaveSeason();
}

// Changes the caller's level: a missing meta is created and the id is set to the day's, even when
// the write then fails. Callers may rely on level.meta being present afterwards, as AddDay does.
// Exceptions from writing become false, and the alert is left to the caller.
bool DailyDashSeasonEditor::SaveLevelData(LevelData& level, const DateTime& day) {
  if (!level.meta) level.meta = std::make_shared<LevelMeta>();
  level.meta->id = DailyDashSeasonFiles::LevelId(day);
  const std::string path = DailyDashSeasonFiles::TrackFilePath(day).unsafePath();
  try {
    return WriteAtomically(path, LevelDataFormat::Write(level));
  } catch (const std::exception& e) {
    engine::Log::Error("Could not write " + path + ": " + e.what());
    return false;
  }
}

std::shared_ptr<LevelData> DailyDashSeasonEditor::LoadDayTrack(const DailyDashDay& day) {
  const std::string path = DailyDashSeasonFiles::TrackFilePath(day.date).unsafePath();
  std::vector<uint8_t> bytes;
  if (!ReadBounded(path, DailyDashManager::maxTrackFileBytes, bytes)) {
    engine::Log::Warning("Could not load level data: cannot read " + path);
    return nullptr;
  }
  try {
    // The day must have a meta; SelectDay removes days without one before it gets here. The reader
    // is given a copy, so a read that fails halfway cannot alter the season's own meta.
    return LevelDataFormat::Read(std::make_shared<LevelMeta>(*day.levelMeta), bytes);
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("Could not load level data: ") + e.what());
    return nullptr;
  }
}

void DailyDashSeasonEditor::UpdateOpponentFinishTimes(DailyDashDay& day, const LevelData& level) {
  day.opponentTimes.clear();
  // Missing and unfinished runs still get an entry, so that index i of the times always belongs to
  // run i of the track.
  for (const LevelReplayRef& run : level.replays)
    day.opponentTimes.push_back(run && run->didFinish() ? run->finishTime() : 0.0f);
}

bool DailyDashSeasonEditor::AddDay(LevelData& level) {
  if (!currentSeason) return false;
  auto& days = season()->days;
  const int monthDays = DateTime::DaysInMonth(currentSeasonDate.Year(), currentSeasonDate.Month());
  if (static_cast<int>(days.size()) >= monthDays) {
    Alert(kMonthFullAlert);
    return false;
  }
  // The new day's number is the current count plus one: with 4 days in the list it is the 5th.
  const DateTime date(currentSeasonDate.Year(), currentSeasonDate.Month(), static_cast<int>(days.size()) + 1);
  // The track goes to disk before the day joins the list, so a failed write leaves no day without
  // a file.
  if (!SaveLevelData(level, date)) {
    Alert(SaveFailedText(DailyDashSeasonFiles::TrackFilePath(date).unsafePath()));
    return false;
  }
  DailyDashDay day;
  day.date = date;
  day.levelMeta = std::make_shared<LevelMeta>(*level.meta);
  // A lap count of 0 is replaced by the track's own, with 1 as the least: a track with 3 laps
  // gives 3, and no track data gives 1.
  if (day.levelMeta->laps == 0) day.levelMeta->laps = std::max(1, level.trackData ? level.trackData->laps : 1);
  UpdateOpponentFinishTimes(day, level);
  days.push_back(std::move(day));
  return SaveSeason();
}

bool DailyDashSeasonEditor::DuplicateSelectedDay() {
  // The copy is made from the loaded track, so a selected day whose track did not load cannot be
  // duplicated.
  if (!currentSeason || !currentLevelData || selectedDay < 0) return false;
  // The copy takes the new day's id; the selected day's meta keeps its own.
  LevelData copy(*currentLevelData);
  copy.meta = std::make_shared<LevelMeta>(*currentLevelData->meta);
  return AddDay(copy);
}

void DailyDashSeasonEditor::DeleteDay(const DateTime& date) {
  if (!currentSeason) return;
  auto& days = season()->days;
  auto it = std::find_if(days.begin(), days.end(), [&](const DailyDashDay& d) { return d.date == date; });
  if (it == days.end()) return;
  std::error_code ec;
  fs::remove(DailyDashSeasonFiles::TrackFilePath(date).unsafePath(), ec);
  const size_t index = static_cast<size_t>(it - days.begin());
  // The date parameter must not be read after this line: SelectDay passes a reference to a date
  // inside this very vector.
  days.erase(it);
  // The old index may now name another day, so the selection is dropped and not adjusted.
  selectedDay = -1;
  currentLevelData.reset();
  // Runs from the earliest day to the latest, because each file moves into the name its
  // predecessor has just left. With day 3 of 5 deleted, 4 becomes 3 and then 5 becomes 4; the
  // other order would overwrite a track not yet moved.
  for (size_t i = index; i < days.size(); ++i) {
    const DateTime earlier = days[i].date.AddDays(-1);
    fs::rename(DailyDashSeasonFiles::TrackFilePath(days[i].date).unsafePath(),
               DailyDashSeasonFiles::TrackFilePath(earlier).unsafePath(), ec);
    if (ec) engine::Log::Error("Could not move the track of " + days[i].key() + ": " + ec.message());
    days[i].date = earlier;
    if (days[i].levelMeta) days[i].levelMeta->id = DailyDashSeasonFiles::LevelId(earlier);
  }
  SaveSeason();
}

bool DailyDashSeasonEditor::SwapDays(int a, int b) {
  if (!currentSeason) return false;
  auto& days = season()->days;
  if (a < 0 || b < 0 || a >= static_cast<int>(days.size()) || b >= static_cast<int>(days.size()) || a == b)
    return false;
  const std::string fileA = DailyDashSeasonFiles::TrackFilePath(days[a].date).unsafePath();
  const std::string fileB = DailyDashSeasonFiles::TrackFilePath(days[b].date).unsafePath();
  // Both files are required up front, so a missing one is refused before anything is copied.
  if (!Exists(fileA) || !Exists(fileB)) return false;
  const fs::path folder = DailyDashSeasonFiles::SeasonSavePath(currentSeasonDate).unsafePath();
  const fs::path tempA = folder / "tempA.tmp", tempB = folder / "tempB.tmp";
  std::error_code ec;
  // Both copies must exist before either track is replaced. When a copy fails, only the temporary
  // files are removed and the tracks are still untouched.
  fs::copy_file(fileA, tempA, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::copy_file(fileB, tempB, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    engine::Log::Error("Could not swap the tracks of days " + std::to_string(a + 1) + " and " + std::to_string(b + 1) +
                       ": " + ec.message());
    fs::remove(tempA, ec);
    fs::remove(tempB, ec);
    return false;
  }
  // Each rename replaces its target whole: no moment without a track file.
  fs::rename(tempA, fileB, ec);
  if (!ec) fs::rename(tempB, fileA, ec);
  if (ec) {
    engine::Log::Error("Could not swap the tracks: " + ec.message());
    return false;
  }
  // Swapping the dates and then the whole entries leaves each date in its place and exchanges the
  // rest. Day 1 with track A and day 2 with track B become day 1 with B and day 2 with A. The ids
  // are then set again from the dates.
  std::swap(days[a].date, days[b].date);
  std::swap(days[a], days[b]);
  for (int i : {a, b})
    if (days[i].levelMeta) days[i].levelMeta->id = DailyDashSeasonFiles::LevelId(days[i].date);
  return SaveSeason();
}

void DailyDashSeasonEditor::MoveSelectedUp() {
  const int index = selectedDay;
  if (!currentSeason || index <= 0) return;
  // Selecting the new index makes the selection follow the moved track and reloads it from its new
  // file. After a refused swap the selection stays as it was.
  if (SwapDays(index, index - 1)) SelectDay(index - 1);
}

void DailyDashSeasonEditor::MoveSelectedDown() {
  const int index = selectedDay;
  if (!currentSeason || index < 0 || index + 1 >= static_cast<int>(season()->days.size())) return;
  if (SwapDays(index, index + 1)) SelectDay(index + 1);
}

bool DailyDashSeasonEditor::SelectDay(int index, bool deselectIfSame) {
  if (deselectIfSame && index == selectedDay) index = -1;
  // The old selection is cleared first, so an index out of range simply means no selection. A day
  // whose track cannot be read stays selected with no level loaded, even though the result is
  // false.
  currentLevelData.reset();
  selectedDay = -1;
  if (!currentSeason || index < 0 || index >= static_cast<int>(season()->days.size())) return false;
  selectedDay = index;
  DailyDashDay& day = season()->days[static_cast<size_t>(index)];
  if (!day.levelMeta) {
    DeleteDay(day.date);
    return false;
  }
  auto level = LoadDayTrack(day);
  if (!level) return false;
  currentLevelData = level;
  // From here the season and the loaded level share one meta object, so an id or name set through
  // the level also reaches the season.
  day.levelMeta = level->meta;
  // The earlier order is kept for comparison, so a track whose runs were already sorted is not
  // written again.
  const std::vector<LevelReplayRef> before = level->replays;
  level->SortReplays();
  if (level->replays != before && !SaveLevelData(*level, day.date))
    Alert(SaveFailedText(DailyDashSeasonFiles::TrackFilePath(day.date).unsafePath()));
  UpdateOpponentFinishTimes(day, *level);
  SaveSeason();
  return true;
}

bool DailyDashSeasonEditor::DeleteOpponent(int replayIndex) {
  if (!currentSeason || !currentLevelData || selectedDay < 0) return false;
  auto& replays = currentLevelData->replays;
  if (replayIndex < 0 || replayIndex >= static_cast<int>(replays.size())) return false;
  replays.erase(replays.begin() + replayIndex);
  const int day = selectedDay;
  DailyDashDay& entry = season()->days[static_cast<size_t>(day)];
  if (SaveLevelData(*currentLevelData, entry.date)) {
    UpdateOpponentFinishTimes(entry, *currentLevelData);
    SaveSeason();
  } else {
    Alert(SaveFailedText(DailyDashSeasonFiles::TrackFilePath(entry.date).unsafePath()));
  }
  // The day is read back from disk, so a deletion that could not be written is undone in memory
  // too. The result tells whether the reload worked, not the write.
  return SelectDay(day);
}

bool DailyDashSeasonEditor::OnRecordReplayComplete(LevelData& level) {
  // No loaded track is needed here, so a recording can also replace the file of a day that failed
  // to load.
  if (!currentSeason || selectedDay < 0) return false;
  const int day = selectedDay;
  DailyDashDay& entry = season()->days[static_cast<size_t>(day)];
  if (SaveLevelData(level, entry.date)) {
    UpdateOpponentFinishTimes(entry, level);
    SaveSeason();
  } else {
    Alert(SaveFailedText(DailyDashSeasonFiles::TrackFilePath(entry.date).unsafePath()));
  }
  return SelectDay(day);
}

void DailyDashSeasonEditor::UpdateLevelMeta(const std::string& name, const std::string& laps, const std::string& tier) {
  if (!currentSeason || !currentLevelData || selectedDay < 0) return;
  auto& meta = *currentLevelData->meta;
  meta.name = name;
  // The %c catches leftovers: "3" converts one item and is taken, "3x" converts two and is
  // refused, and an empty text converts none. A refused text leaves the old value in place.
  auto whole = [](const std::string& text) -> std::optional<int> {
    int value = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d%c", &value, &tail) == 1) return value;
    return std::nullopt;
  };
  if (auto v = whole(laps)) meta.laps = *v;
  if (auto v = whole(tier)) meta.targetSnowmobileTier = *v;
  DailyDashDay& day = season()->days[static_cast<size_t>(selectedDay)];
  SaveLevelData(*currentLevelData, day.date);
  day.levelMeta = currentLevelData->meta;
  SaveSeason();
}
