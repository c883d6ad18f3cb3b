// glimra-dailydash: the daily dash's content outside the game.
//
//   season YYYY-MM --out DIR [--level ID]... [--content-dir DIR]
//       writes DIR/<season key>/: the season document (<season key>.glmx) and a track file a day
//       (<day key>.trk): the levels in turn (default: the shipped levels but the skill school's),
//       each saved with the id "dd_" + day key and its runs fastest first, whose finish times
//       become the day's opponent times; the season's rewards are the default rewards table's.
//   show FILE
//       prints a season document: "season KEY days N rewards R", then per day
//       "day KEY LEVEL NAME times T,..." (times in seconds, floored to the millisecond, 0 none).
//   keys YYYY-MM-DD
//       prints the names the season editor gives that date's season and day: "season KEY file
//       NAME folder DailyDash/YYYY-MM/ day KEY track NAME level ID".
//   validate DIR
//       checks the season file in a month's folder as an upload would: "valid", or the first
//       rule it breaks (exit code 1).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "foundation/csv/CSVReader.h"
#include "foundation/binary/Stream.h"
#include "foundation/time/DateTime.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/CliExit.h"
#include "level/LevelData.h"
#include "level/LevelDataFormat.h"
#include "level/LevelMeta.h"
#include "level/manager/LevelMetaJson.h"
#include "progression/events/DailyDashManager.h"
#include "progression/events/DailyDashSeasonFiles.h"
#include "race/replay/Replay.h"

namespace fs = std::filesystem;
using ZarnothUtils::DateTime;

namespace {

// One limit covers both ends: a shipped level bigger than a daily track may be is refused when
// Season reads it.
constexpr std::size_t kMaxLevelBytes = DailyDashManager::maxTrackFileBytes;

// A missing path sets ec and an oversized file exceeds the limit, so both return false before
// anything is read and leave out as it was. An empty file succeeds with no bytes.
bool ReadFile(const fs::path& path, std::size_t limit, std::vector<uint8_t>& out) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec || size > limit) return false;
  std::ifstream in(path, std::ios::binary);
  out.assign(std::istreambuf_iterator<char>(in), {});
  // A failed open leaves the stream in a failed state, so it is reported here rather than passing
  // as an empty file.
  return static_cast<bool>(in) || in.eof();
}

// Drops a UTF-8 byte order mark, but only at the very start: rfind with position 0 tests the
// prefix and does not search further.
std::string Text(const std::vector<uint8_t>& bytes) {
  std::string text(bytes.begin(), bytes.end());
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return text;
}

// Writes beside the target and renames over it, so the final name is not touched until the write
// has gone through. The temporary name is the whole target name plus ".tmp", which keeps both in
// one folder.
bool WriteFile(const fs::path& path, const std::string& bytes) {
  const fs::path temp = path.string() + ".tmp";
  {
    // The inner block closes the stream, and so flushes it, before the rename below.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  return !ec;
}

// The shipped levels a season takes in turn when none are named.
std::vector<std::string> ShippedLevels(const fs::path& content) {
  std::vector<uint8_t> bytes;
  // An unreadable list gives an empty result, which Season reports as having no levels.
  if (!ReadFile(content / "Levels" / "levels.json", 1 << 20, bytes)) return {};
  std::vector<std::string> ids;
  const nlohmann::json list = nlohmann::json::parse(Text(bytes));
  for (const auto& id : list.at("levels"))
    if (!id.get<std::string>().starts_with("drillyard_")) ids.push_back(id.get<std::string>());
  return ids;
}

// Takes the second column of the table. A missing table gives an empty list, and Season then
// writes a season without rewards instead of stopping.
std::vector<std::string> DefaultRewards(const fs::path& content) {
  std::vector<uint8_t> bytes;
  std::vector<std::string> rewards;
  if (!ReadFile(content / DailyDashManager::defaultRewardsFileName, 1 << 20, bytes)) return rewards;
  ZarnothUtils::MemoryStream stream(bytes);
  ZarnothUtils::CSVReader reader(stream);
  std::vector<ZarnothUtils::CSVCell> cells(5);
  // The size test stands before the read, so no further row is consumed once the list is full. The
  // first two rows are skipped; an empty cell still adds an empty string, so later rewards keep
  // their positions.
  for (int line = 0;
       static_cast<int>(rewards.size()) < DailyDashManager::maxDefaultRewards && reader.ReadNextLine(cells); ++line)
    if (line >= 2) rewards.push_back(cells[1].value_or(""));
  return rewards;
}

// The trailing %c catches leftovers: "2024-1x" has the right length and dash, but sscanf then
// fills three values instead of two and the text is refused. year and month may be changed even
// when the result is false.
bool ParseMonth(const std::string& text, int& year, int& month) {
  if (text.size() != 7 || text[4] != '-') return false;
  char extra = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d%c", &year, &month, &extra) != 2) return false;
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12;
}

// A null or unfinished run counts as 0, the value that both the sort and the opponent times in
// Season take as "no time".
float FinishOf(const LevelReplayRef& run) { return run && run->didFinish() ? run->finishTime() : 0.0f; }

// Returns 2 for a bad month or level id and 1 when content cannot be read or output written.
// Tracks written before a failure stay in the folder.
int Season(const std::string& monthText, const fs::path& out, std::vector<std::string> levels,
           const fs::path& content) {
  int year = 0, month = 0;
  if (!ParseMonth(monthText, year, month)) {
    std::cerr << "glimra-dailydash: the month is YYYY-MM, not '" << monthText << "'\n";
    return 2;
  }
  if (levels.empty()) levels = ShippedLevels(content);
  if (levels.empty()) {
    std::cerr << "glimra-dailydash: no levels in " << content << "\n";
    return 1;
  }
  // The id becomes part of the file names read below, so it may hold no slash or dot: "../x" is
  // refused. Ids from the shipped list pass through the same test as those named by the user.
  for (const std::string& id : levels)
    if (id.empty() || id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-") != std::string::npos) {
      std::cerr << "glimra-dailydash: not a level id: '" << id << "'\n";
      return 2;
    }
  DailyDashSeason season;
  // The date comes first because the key, and with it the folder name, is taken from the season.
  season.date = DateTime(year, month, 1);
  season.rewards = DefaultRewards(content);
  const fs::path folder = out / season.key();
  std::error_code ec;
  // An existing folder is no error, so a second run for the month replaces files of the same name
  // and leaves others alone.
  fs::create_directories(folder, ec);
  if (ec) {
    std::cerr << "glimra-dailydash: cannot make " << folder << ": " << ec.message() << "\n";
    return 1;
  }
  const int days = DateTime::DaysInMonth(year, month);
  for (int d = 1; d <= days; ++d) {
    // Days count from 1 and the list from 0: with three levels, day 3 takes index 2 and day 4
    // wraps to index 0. The list is not empty here, so the remainder is defined.
    const std::string& id = levels[static_cast<size_t>(d - 1) % levels.size()];
    std::vector<uint8_t> metaBytes, levelBytes;
    if (!ReadFile(content / "Levels" / "Meta" / (id + ".meta.glmx"), 1 << 20, metaBytes) ||
        !ReadFile(content / "Levels" / "Data" / (id + ".data.glmx"), kMaxLevelBytes, levelBytes)) {
      std::cerr << "glimra-dailydash: no shipped level " << id << " in " << content << "\n";
      return 1;
    }
    DailyDashDay day;
    day.date = DateTime(year, month, d);
    std::shared_ptr<LevelData> level;
    try {
      auto meta = std::make_shared<LevelMeta>(LevelMetaJson::Read(nlohmann::json::parse(Text(metaBytes))));
      // Needs day.date, set above. The id is replaced before the level is read with this meta, and
      // level->meta is what the day carries into the season document.
      meta->id = "dd_" + day.key();
      level = LevelDataFormat::Read(meta, levelBytes);
    } catch (const std::exception& e) {
      std::cerr << "glimra-dailydash: level " << id << ": " << e.what() << "\n";
      return 1;
    }
    // Fastest first, unfinished runs last: the handicap groups count on that order.
    std::stable_sort(level->replays.begin(), level->replays.end(),
                     [](const LevelReplayRef& a, const LevelReplayRef& b) {
                       // Two runs without a time compare as equal, which the sort requires, and
                       // keep their order. Times 0, 62.5, 58.1 become 58.1, 62.5, 0.
                       const float ta = FinishOf(a), tb = FinishOf(b);
                       return ta > 0 && (tb <= 0 || ta < tb);
                     });
    // Taken after the sort, so each time has the same index as its run in the saved track.
    for (const LevelReplayRef& run : level->replays) day.opponentTimes.push_back(FinishOf(run));
    day.levelMeta = level->meta;
    const std::vector<uint8_t> track = LevelDataFormat::Write(*level);
    if (!WriteFile(folder / day.trackFileName(), std::string(track.begin(), track.end()))) {
      std::cerr << "glimra-dailydash: cannot write " << folder / day.trackFileName() << "\n";
      return 1;
    }
    season.days.push_back(std::move(day));
  }
  // The season document is written last, once every day's track is in place, so a run that fails
  // on a track writes no document listing it.
  ZarnothUtils::Json document = ZarnothUtils::Json::object();
  document["data"] = season;
  document["lastUpdated"] = ZarnothUtils::TimeUtil::serverTime().Ticks();
  document["key"] = season.key();
  const fs::path file = folder / DailyDashManager::SeasonFileName(season.date);
  if (!WriteFile(file, document.dump())) {
    std::cerr << "glimra-dailydash: cannot write " << file << "\n";
    return 1;
  }
  std::cout << "wrote " << file.string() << " and " << days << " tracks\n";
  return 0;
}

std::string Millis(float seconds) {
  // The negated test sends NaN here too, along with zero and negative times.
  if (!(seconds > 0)) return "0";
  // Floors instead of rounding, and pads the remainder to three digits: 5.0625 s is 5062 ms and
  // prints as "5.062".
  const auto ms = static_cast<int64_t>(std::floor(static_cast<double>(seconds) * 1000.0));
  return fmt::format("{}.{:03}", ms / 1000, ms % 1000);
}

int Show(const fs::path& file) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(file, DailyDashManager::maxSeasonDocumentBytes, bytes)) {
    std::cerr << "glimra-dailydash: cannot read " << file << " (at most 1 MiB)\n";
    return 1;
  }
  DailyDashSeason season;
  try {
    season = DailyDashManager::ReadSeasonDocument(Text(bytes));
  } catch (const std::exception& e) {
    std::cerr << "glimra-dailydash: " << file << " is no season document: " << e.what() << "\n";
    return 1;
  }
  std::cout << fmt::format("season {} days {} rewards {}\n", season.key(), season.days.size(), season.rewards.size());
  for (const DailyDashDay& day : season.days) {
    std::string times;
    // An empty list prints "none" below, while a run without a time still prints as "0", so
    // positions are kept.
    for (float t : day.opponentTimes) times += (times.empty() ? "" : ",") + Millis(t);
    const std::string level = day.levelMeta && day.levelMeta->id ? *day.levelMeta->id : "none";
    const std::string name = day.levelName().empty() ? "none" : day.levelName();
    std::cout << fmt::format("day {} {} {} times {}\n", day.key(), level, name, times.empty() ? "none" : times);
  }
  return 0;
}

// A date as "YYYY-MM-DD", checked against the calendar.
std::optional<DateTime> ParseDay(const std::string& text) {
  int year = 0, month = 0, day = 0;
  char tail = 0;
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3 ||
      text[4] != '-' || text[7] != '-')
    return std::nullopt;
  // The month is checked before DaysInMonth is asked about it. 2023-02-29 stops at the last test.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DateTime::DaysInMonth(year, month)) return std::nullopt;
  return DateTime(year, month, day);
}

int Keys(const std::string& text) {
  const auto date = ParseDay(text);
  if (!date) {
    std::cerr << "glimra-dailydash: " << text << " is no date (YYYY-MM-DD)\n";
    return 2;
  }
  std::cout << fmt::format("season {} file {} folder DailyDash/{}/ day {} track {} level {}\n",
                           DailyDashSeasonFiles::SeasonKey(*date), DailyDashManager::SeasonFileName(*date),
                           DailyDashSeasonFiles::MonthFolderName(*date), DailyDashSeasonFiles::TrackKey(*date),
                           DailyDashDay::TrackFileName(*date), DailyDashSeasonFiles::LevelId(*date));
  return 0;
}

// Returns 1 only for a season that breaks a rule; 2 means it could not be checked, because the
// folder, the file count or the document was wrong.
int Validate(const fs::path& dir) {
  std::error_code ec;
  std::vector<fs::path> files;
  // If the folder cannot be opened the loop runs zero times and ec is examined after it.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    // A leftover ".glmx.tmp" from WriteFile has the extension ".tmp" and is not counted as a
    // season file.
    if (entry.is_regular_file() && name.rfind("dd-season-", 0) == 0 && entry.path().extension() == ".glmx")
      files.push_back(entry.path());
  }
  if (ec) {
    std::cerr << "glimra-dailydash: cannot read the folder " << dir << "\n";
    return 2;
  }
  if (files.size() != 1) {
    std::cerr << "glimra-dailydash: " << dir << " holds " << files.size() << " season files (one expected)\n";
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (!ReadFile(files[0], DailyDashManager::maxSeasonDocumentBytes, bytes)) {
    std::cerr << "glimra-dailydash: cannot read " << files[0] << " (at most 1 MiB)\n";
    return 2;
  }
  DailyDashSeason season;
  try {
    season = DailyDashManager::ReadSeasonDocument(Text(bytes));
  } catch (const std::exception& e) {
    std::cerr << "glimra-dailydash: " << files[0] << " is no season document: " << e.what() << "\n";
    return 2;
  }
  std::string error;
  if (DailyDashSeasonFiles::IsSeasonValid(season, error)) {
    std::cout << "valid\n";
    return 0;
  }
  std::cout << error << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"The daily dash's content: a month's season folder, a season document's days"};
  // Exactly one subcommand must be given, which is why the last line of main can run Show without
  // testing for it.
  app.require_subcommand(1);
  // The options keep references to these variables and fill them during the parse, so they must
  // live in main and be read only after it. contentDir keeps its default unless --content-dir is
  // given.
  std::string month, outDir, contentDir = GLIMRA_SHIPPED_DATA_DIR, file;
  std::vector<std::string> levels;
  CLI::App* season = app.add_subcommand("season", "write a month's season folder");
  season->add_option("month", month, "YYYY-MM")->required();
  season->add_option("--out", outDir, "the folder the season folder goes into")->required();
  season->add_option("--level", levels, "a shipped level id, taken in turn (repeatable)");
  season->add_option("--content-dir", contentDir, "the content folder holding the levels");
  CLI::App* show = app.add_subcommand("show", "print a season document");
  show->add_option("file", file, "the season document (.glmx)")->required();
  std::string date, dir;
  CLI::App* keys = app.add_subcommand("keys", "print the names of a date's season and day");
  keys->add_option("date", date, "YYYY-MM-DD")->required();
  CLI::App* validate = app.add_subcommand("validate", "check a month's season as an upload would");
  validate->add_option("dir", dir, "the month's folder")->required();
  GLIMRA_CLI_PARSE(app, argc, argv);
  // Stays ahead of the dispatch because Season reads and writes levels together with their
  // replays.
  Replay::InstallLevelCodec();
  if (season->parsed()) return Season(month, outDir, levels, contentDir);
  if (keys->parsed()) return Keys(date);
  if (validate->parsed()) return Validate(dir);
  return Show(file);
}
