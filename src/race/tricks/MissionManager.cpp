/*
 * Turns each mission event into one JSON line and appends it to a log file in the current data
 * folder. The event methods build a line and pass it to Write, or to WriteCallLine for the two
 * calls that frame a detection pass; both end in WriteText, which opens the file when needed,
 * rotates it before it grows too large and adds the text to stdio's buffer. The open file, its
 * folder and its byte count are shared by all calls without a lock, so calls must not overlap.
 */
#include "race/tricks/MissionManager.h"

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Log.h"
#include "foundation/files/GamePaths.h"
#include "level/builder/Level.h"
#include "race/tricks/TrickDetector.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// The log stores the enum's number, so renumbering GameModeType would change what existing logs
// mean.
int ModeNumber(GameModeType mode) { return static_cast<int>(mode); }

// Common start of the events that carry a track id. ordered_json keeps keys in insertion order, so
// call comes first and the fields a caller adds follow mode.
Json Line(std::string_view call, const std::string& trackId, GameModeType mode) {
  return Json{{"call", call}, {"trackId", trackId}, {"mode", ModeNumber(mode)}};
}

}  // namespace

// Created at the first call and destroyed at program exit.
MissionManager& MissionManager::instance() {
  static MissionManager manager;
  return manager;
}

// Closing writes out what is still buffered, so lines logged since the last Flush survive a normal
// exit.
MissionManager::~MissionManager() { Close(); }

// Worked out anew on each call, so just after the data folder changes it can name a different file
// from the one still open.
std::string MissionManager::FilePath() { return GamePaths::savePath().WithFileName(fileName).unsafePath(); }

// Returns true with file_ open in the current data folder. Close runs before the failed-folder
// test, so the old folder's file does not stay open once the data folder has moved. A folder whose
// file could not be opened is not tried again while failedFolder_ still names it, which keeps the
// warning from repeating for every event.
bool MissionManager::EnsureOpen() {
  // The data folder can change between races (tests, --data-dir): follow it.
  const std::string& folder = engine::Application::PersistentDataPath();
  if (file_ && folder == folder_) return true;
  Close();
  if (folder == failedFolder_) return false;
  const fs::path path = FilePath();
  std::error_code ec;
  // An error here is not checked, because fopen below fails too if the folder is missing, and that
  // is reported.
  fs::create_directories(path.parent_path(), ec);
  // Append mode keeps the lines of earlier runs.
  file_ = std::fopen(path.string().c_str(), "ab");
  if (!file_) {
    engine::Log::Warning("Missions: could not open " + path.string() + "; mission events are not logged");
    failedFolder_ = folder;
    return false;
  }
  folder_ = folder;
  failedFolder_.clear();
  // Lines from earlier runs count towards the rotation limit. file_size clears ec on success, so
  // an error left by create_directories does not matter here; if the size cannot be read, counting
  // starts at 0.
  const auto size = fs::file_size(path, ec);
  bytes_ = ec ? 0 : static_cast<size_t>(size);
  return true;
}

namespace {

// Text the JSON dump writes as it is: printable ASCII but the quote and the backslash.
bool NeedsNoEscape(std::string_view text) {
  // Every byte of a multi-byte UTF-8 character lies above 0x7e, so such text takes the slower JSON
  // route. Empty text passes.
  for (const unsigned char c : text) {
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
  }
  return true;
}

}  // namespace

// Both routes must give the same keys in the same order: call, trackId, mode, then level. For
// AfterTrickDetection on track a in mode 0, either one writes
// {"call":"AfterTrickDetection","trackId":"a","mode":0}.
void MissionManager::WriteCallLine(std::string_view call, const std::string& trackId, GameModeType mode,
                                   const std::string* level) {
  if (!NeedsNoEscape(call) || !NeedsNoEscape(trackId) || (level && !NeedsNoEscape(*level))) {
    Json line = Line(call, trackId, mode);
    if (level) line["level"] = *level;
    Write(line);
    return;
  }
  line_.clear();
  line_ += R"({"call":")";
  line_ += call;
  line_ += R"(","trackId":")";
  line_ += trackId;
  line_ += R"(","mode":)";
  line_ += std::to_string(ModeNumber(mode));
  if (level) {
    line_ += R"(,"level":")";
    line_ += *level;
    line_ += '"';
  }
  line_ += "}\n";
  WriteText(line_);
}

void MissionManager::Write(const Json& line) {
  // Indent -1 keeps the value on one line, as the one-line-per-event format requires. With
  // replace, invalid UTF-8 becomes U+FFFD, where the default handler would throw into the race.
  // Floats are widened to double first, so 0.1f is logged as 0.10000000149011612.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text += '\n';
  WriteText(text);
}

void MissionManager::WriteText(const std::string& text) {
  if (!EnsureOpen()) return;
  // Rotates before the write that would pass 4194304 bytes: at 4194250 bytes a 54-byte line still
  // fits, a 55-byte line starts a new file. An empty file is not rotated, so a single line longer
  // than the limit is still written.
  if (bytes_ > 0 && bytes_ + text.size() > rotateBytes) {
    const fs::path path = FilePath();
    // Closing first puts the buffered lines into the old file, and Windows would refuse to rename
    // it while it is open this way.
    std::fclose(file_);
    file_ = nullptr;
    std::error_code ec;
    // Replaces an earlier rotated file, so one older generation is kept.
    fs::rename(path, path.parent_path() / rotatedFileName, ec);
    if (ec) engine::Log::Warning("Missions: could not rotate " + path.string() + ": " + ec.message());
    // If the move failed, the old lines still sit under this name and wb would erase them; ab adds
    // to them.
    file_ = std::fopen(path.string().c_str(), ec ? "ab" : "wb");
    if (!file_) {
      engine::Log::Warning("Missions: could not reopen " + path.string());
      failedFolder_ = folder_;
      return;
    }
    bytes_ = 0;
    // The file that could not be moved is as long as before, so its real size replaces the 0.
    if (ec) {
      std::error_code sizeError;
      const auto size = fs::file_size(path, sizeError);
      bytes_ = sizeError ? 0 : static_cast<size_t>(size);
    }
  }
  // This usually only fills a memory buffer, so a full disk may not show until Flush.
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
    engine::Log::Warning("Missions: could not write " + FilePath());
    Close();
    failedFolder_ = folder_;
    return;
  }
  bytes_ += text.size();
}

// With no file open this does nothing; it does not create one.
void MissionManager::Flush() {
  if (file_ && std::fflush(file_) != 0) {
    engine::Log::Warning("Missions: could not write " + FilePath());
    Close();
    failedFolder_ = folder_;
  }
}

// Can be called repeatedly, since file_ is null after the first call. failedFolder_ is left alone
// because EnsureOpen closes first and consults it afterwards.
void MissionManager::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  folder_.clear();
  bytes_ = 0;
}

// Logs the level's own id beside the trackId passed in. The pointer stays valid through the call
// because TrackIdOf returns a reference, not a temporary.
void MissionManager::BeforeTrickDetection(const TrickParticipantView&, const Level& level, const std::string& trackId,
                                          GameModeType mode) {
  WriteCallLine("BeforeTrickDetection", trackId, mode, &TrickDetector::TrackIdOf(level));
}
void MissionManager::AfterTrickDetection(const std::string& trackId, GameModeType mode) {
  WriteCallLine("AfterTrickDetection", trackId, mode);
}
void MissionManager::OnCrossFinishLine(const TrickParticipantView&, const std::string& trackId, GameModeType mode) {
  Write(Line("OnCrossFinishLine", trackId, mode));
}
void MissionManager::OnCrash(const std::string& trackId, GameModeType mode) { Write(Line("OnCrash", trackId, mode)); }
void MissionManager::OnScheduledUpdate() {
  Write(Json{{"call", "OnScheduledUpdate"}});
  Flush();
}
// Places are logged 0-based: moving from third to second gives from 2 and to 1.
void MissionManager::OnRankChanged(const std::string& trackId, int32_t oldIndex, int32_t newIndex, GameModeType mode) {
  Json line = Line("OnRankChanged", trackId, mode);
  line["from"] = oldIndex;
  line["to"] = newIndex;
  Write(line);
}
// The race type is logged as its number, so a Duel appears as 5.
void MissionManager::OnAbortCurrentRace(const std::string& trackId, GameModeType mode, float raceTime,
                                        MissionRaceType raceType, bool dueToRestart) {
  Json line = Line("OnAbortCurrentRace", trackId, mode);
  line["raceTime"] = raceTime;
  line["raceType"] = static_cast<int32_t>(raceType);
  line["dueToRestart"] = dueToRestart;
  Write(line);
}
void MissionManager::OnCrashAfterFinishLine(const std::string& trackId, GameModeType mode) {
  Write(Line("OnCrashAfterFinishLine", trackId, mode));
}
// Names the track under level, while OnWheelieCompleted uses trackId; a reader that filters by
// track has to look at both keys.
void MissionManager::OnWheelie(float time, float deltaTime, const Level& level, GameModeType mode) {
  Write(Json{{"call", "OnWheelie"},
             {"time", time},
             {"deltaTime", deltaTime},
             {"level", TrickDetector::TrackIdOf(level)},
             {"mode", ModeNumber(mode)}});
}
void MissionManager::OnWheelieCompleted(float time, const std::string& trackId, GameModeType mode) {
  Json line = Line("OnWheelieCompleted", trackId, mode);
  line["time"] = time;
  Write(line);
}
void MissionManager::OnNosie(float time, float deltaTime, const Level& level, GameModeType mode) {
  Write(Json{{"call", "OnNosie"},
             {"time", time},
             {"deltaTime", deltaTime},
             {"level", TrickDetector::TrackIdOf(level)},
             {"mode", ModeNumber(mode)}});
}
void MissionManager::OnNosieCompleted(float time, const std::string& trackId, GameModeType mode) {
  Json line = Line("OnNosieCompleted", trackId, mode);
  line["time"] = time;
  Write(line);
}
// Unlike OnWheelie and OnNosie, this one names the track under trackId.
void MissionManager::OnWhip(float time, float deltaTime, const std::string& trackId, GameModeType mode) {
  Json line = Line("OnWhip", trackId, mode);
  line["time"] = time;
  line["deltaTime"] = deltaTime;
  Write(line);
}
void MissionManager::OnWhipCompleted(float time, const std::string& trackId, GameModeType mode) {
  Json line = Line("OnWhipCompleted", trackId, mode);
  line["time"] = time;
  Write(line);
}
void MissionManager::OnPerfectLandingCompleted(const std::string& trackId, GameModeType mode) {
  Write(Line("OnPerfectLandingCompleted", trackId, mode));
}
void MissionManager::OnNitroCompleted(const std::string& trackId, GameModeType mode) {
  Write(Line("OnNitroCompleted", trackId, mode));
}
void MissionManager::OnBackflipCompleted(const std::string& trackId, GameModeType mode) {
  Write(Line("OnBackflipCompleted", trackId, mode));
}
void MissionManager::OnDoubleBackflipCompleted(const std::string& trackId, GameModeType mode) {
  Write(Line("OnDoubleBackflipCompleted", trackId, mode));
}
void MissionManager::OnTripleBackflipCompleted(const std::string& trackId, GameModeType mode) {
  Write(Line("OnTripleBackflipCompleted", trackId, mode));
}
void MissionManager::OnFrontflipCompleted(const std::string& trackId, GameModeType mode) {
  Write(Line("OnFrontflipCompleted", trackId, mode));
}
void MissionManager::OnDoubleFrontflipCompleted(const std::string& trackId, GameModeType mode) {
  Write(Line("OnDoubleFrontflipCompleted", trackId, mode));
}
void MissionManager::OnTripleFrontflipCompleted(const std::string& trackId, GameModeType mode) {
  Write(Line("OnTripleFrontflipCompleted", trackId, mode));
}
// Here time is only the increment, while OnAirTimeCompleted puts the whole air time under the same
// key; adding up both events would count a jump twice.
void MissionManager::OnAirTime(float increment, const std::string& trackId, GameModeType mode,
                               const TrickParticipantView&) {
  Json line = Line("OnAirTime", trackId, mode);
  line["time"] = increment;
  Write(line);
}
void MissionManager::OnAirTimeCompleted(float airTime, const std::string& trackId, GameModeType mode,
                                        const TrickParticipantView&) {
  Json line = Line("OnAirTimeCompleted", trackId, mode);
  line["time"] = airTime;
  Write(line);
}
void MissionManager::OnWaterTime(float deltaTime, const std::string& trackId, GameModeType mode,
                                 const TrickParticipantView&) {
  Json line = Line("OnWaterTime", trackId, mode);
  line["time"] = deltaTime;
  Write(line);
}
void MissionManager::OnWaterSubmerge(float depth, const std::string& trackId, GameModeType mode,
                                     const TrickParticipantView&) {
  Json line = Line("OnWaterSubmerge", trackId, mode);
  line["depth"] = depth;
  Write(line);
}
void MissionManager::OnWaterTimeCompleted(float waterTime, const std::string& trackId, GameModeType mode,
                                          const TrickParticipantView&) {
  Json line = Line("OnWaterTimeCompleted", trackId, mode);
  line["time"] = waterTime;
  Write(line);
}
// After the first of three laps the line ends with laps 1 and levelLaps 3.
void MissionManager::OnLap(int32_t completedLaps, int32_t levelLaps, const std::string& trackId, GameModeType mode) {
  Json line = Line("OnLap", trackId, mode);
  line["laps"] = completedLaps;
  line["levelLaps"] = levelLaps;
  Write(line);
}
