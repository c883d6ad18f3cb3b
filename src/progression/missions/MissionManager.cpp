/*
 * Takes game events from the trick detector, the race modes and other game systems, and delivers
 * them to the missions that count them. A typical entry method writes a JSON line to the optional
 * log, wraps the matching Mission handler in a lambda and hands that to the notify helpers. Those
 * filter the receivers: daily goals and achievements first, then the track challenges that belong
 * to the game mode. The daily goal pass also compares progress before and after the handler, to
 * decide on a toast and on saving. Log file, byte count and failure flag are shared by the log
 * methods; shouldSave_ is shared by nested daily goal passes.
 */
#include "progression/missions/MissionManager.h"

#include "progression/achievements/AchievementManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Collections.h"
#include "level/builder/Level.h"
#include "level/LevelMeta.h"
#include "progression/ProgressionObjects.h"
#include "progression/ProgressionServices.h"
#include "progression/challenges/TrackChallenge.h"
#include "progression/missions/CareerQueries.h"
#include "progression/missions/DailyGoal.h"
#include "progression/missions/MissionPlayer.h"
#include "ui/UIServices.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeUtil;
namespace UD = ZarnNet::Glimra::UserData;

namespace {

// Last manager constructed, not owned. The destructor clears it only while it still points to the
// dying object, so building a replacement before the old one goes leaves the replacement
// registered.
MissionManager* current = nullptr;

int ModeNumber(GameModeType mode) { return static_cast<int>(mode); }

bool MissionsLoaded() { return PlayerData().missions.isLoaded; }

UD::Missions& Section() { return PlayerData().missions.data; }

// Null when the entry is empty or is a plain stored record that is not a runtime DailyGoal; the
// caller has to skip those.
std::shared_ptr<DailyGoal> AsGoal(const std::shared_ptr<UD::DailyGoal>& stored) {
  return std::dynamic_pointer_cast<DailyGoal>(stored);
}

// The approximate float equality of the platform: below max(1e-6 * larger magnitude, 8 * epsilon).
bool Approximately(float a, float b) {
  // The tolerance grows with the values: 1000 and 1000.0005 are equal, since 0.0005 is below 1e-6
  // * 1000 = 0.001, while 0 and 0.000001 differ. The tiny second term makes 0 equal to 0, because
  // the comparison is strict and the relative term is then zero.
  return std::fabs(b - a) <
         std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
}

// True when the text can stand between JSON quotes as it is: printable ASCII without quote or
// backslash. Empty text passes.
bool NeedsNoEscape(std::string_view text) {
  for (const unsigned char c : text)
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
  return true;
}

// Returns a reference, so the fallback has to be static to outlive the call. An id taken from the
// level is valid only as long as the level keeps it. A gap at any step (level data, meta or id)
// gives the empty string.
const std::string& TrackIdOfLevel(const Level& level) {
  static const std::string none;
  if (level.levelData && level.levelData->meta && level.levelData->meta->id) return *level.levelData->meta->id;
  return none;
}

}  // namespace

MissionManager& MissionManager::instance() {
  if (const auto& installed = ProgressionObjects::Get().missions) return *installed;
  auto made = std::make_shared<MissionManager>();
  // Installed before Init runs, so a call to instance() from inside Init finds this object instead
  // of making a second one and recursing.
  ProgressionObjects::Edit([&](ProgressionObjects& r) { r.missions = made; });
  made->Init();
  return *made;
}

// Asks without creating, unlike instance().
bool MissionManager::hasInstance() { return current != nullptr; }

MissionManager::MissionManager() {
  RegisterDailyGoalKinds();
  current = this;
}

MissionManager::~MissionManager() {
  CloseLog();
  if (current == this) current = nullptr;
}

void MissionManager::Init() {
  // The callback captures nothing, so it may outlive the manager. Without the hasInstance() check
  // a config update arriving after destruction could build a new manager through instance().
  GameABTests::RegisterOnRemoteConfigDidUpdateCB([] {
    if (hasInstance()) MissionManager::instance().OnRemoteConfigDidUpdate();
  });
  SetupTrackChallenges();
}

// ---------------------------------------------------------------------------------------------
// The harness log

void MissionManager::SetLogFile(const std::string& path) {
  // Only stores the path; the file is opened by the first line written. Clearing the failure flag
  // gives the new path a fresh attempt, and an empty path switches logging off.
  CloseLog();
  logPath_ = path;
  logFailed_ = false;
}

// Opens the log on demand. A failure is remembered in logFailed_, so a bad path costs one warning
// and not one per event, until SetLogFile is called again.
bool MissionManager::EnsureLogOpen() {
  if (log_) return true;
  if (logPath_.empty() || logFailed_) return false;
  std::error_code ec;
  const fs::path path(logPath_);
  // The error is not checked here: if the directory is really missing, the open below fails and
  // reports it.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  log_ = std::fopen(logPath_.c_str(), "ab");
  if (!log_) {
    engine::Log::Warning("Missions: could not open " + logPath_ + "; mission events are not logged");
    logFailed_ = true;
    return false;
  }
  // Append mode keeps what earlier runs wrote, so the byte count starts from the real file size,
  // or from 0 when that can't be read. Rotation would otherwise come too late.
  const auto size = fs::file_size(path, ec);
  logBytes_ = ec ? 0 : static_cast<size_t>(size);
  return true;
}

// Text must be complete lines, since rotation happens between calls and never inside one.
void MissionManager::LogText(const std::string& text) {
  if (!EnsureLogOpen()) return;
  // Rotates before the write that would pass the limit. With a limit of 100, 90 bytes written and
  // 20 to come, 110 is too many, so the 20 bytes start a new file. The first condition lets a
  // single line longer than the limit go into an empty file instead of rotating that empty file.
  if (logBytes_ > 0 && logBytes_ + text.size() > logRotateBytes) {
    // Closed before the rename, because Windows normally refuses to rename a file that is open
    // this way.
    std::fclose(log_);
    log_ = nullptr;
    std::error_code ec;
    // An existing ".1" file is replaced, so at most one older log is kept.
    fs::rename(logPath_, logPath_ + ".1", ec);
    if (ec) engine::Log::Warning("Missions: could not rotate " + logPath_ + ": " + ec.message());
    // After a failed rename the old content is still under this name, so append; truncating would
    // lose it. Only a successful rename may start from an empty file.
    log_ = std::fopen(logPath_.c_str(), ec ? "ab" : "wb");
    if (!log_) {
      engine::Log::Warning("Missions: could not reopen " + logPath_);
      logFailed_ = true;
      return;
    }
    std::error_code sizeError;
    // Zero after a successful rename. After a failed one the real size is taken again, so the
    // count stays near the limit and a later line retries the rotation.
    const auto size = ec ? fs::file_size(logPath_, sizeError) : 0;
    logBytes_ = sizeError ? 0 : static_cast<size_t>(size);
  }
  // A short write ends logging for this path. Because stdio buffers, a full disk may only show up
  // later, in Flush.
  if (std::fwrite(text.data(), 1, text.size(), log_) != text.size()) {
    engine::Log::Warning("Missions: could not write " + logPath_);
    CloseLog();
    logFailed_ = true;
    return;
  }
  logBytes_ += text.size();
}

// The ordered JSON type keeps the keys in the order given. Invalid UTF-8 is replaced, since the
// default handler of dump would throw and an odd track id would then break event delivery.
void MissionManager::LogLine(const Json& line) {
  if (logPath_.empty()) return;
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text += '\n';
  LogText(text);
}

// Short way for the common three-field line, built by hand to spare a JSON object per event. It
// must match the LogLine output in key order and spacing, for example
// {"call":"OnCrash","trackId":"t1","mode":1}. Text that needs escaping takes the LogLine path.
void MissionManager::LogCall(std::string_view call, const std::string& trackId, GameModeType mode) {
  if (logPath_.empty()) return;
  if (!NeedsNoEscape(call) || !NeedsNoEscape(trackId)) {
    LogLine(Json{{"call", call}, {"trackId", trackId}, {"mode", ModeNumber(mode)}});
    return;
  }
  std::string line = R"({"call":")";
  line += call;
  line += R"(","trackId":")";
  line += trackId;
  line += R"(","mode":)";
  line += std::to_string(ModeNumber(mode));
  line += "}\n";
  LogText(line);
}

// Lines since the last flush may sit only in the stdio buffer and are lost if the process dies.
// OnScheduledUpdate calls this regularly to limit that.
void MissionManager::Flush() {
  if (log_ && std::fflush(log_) != 0) {
    engine::Log::Warning("Missions: could not write " + logPath_);
    CloseLog();
    logFailed_ = true;
  }
}

// Harmless when nothing is open. Path and failure flag stay as they are, so after a plain close
// the next line reopens the file; callers that give up set logFailed_ afterwards.
void MissionManager::CloseLog() {
  if (log_) std::fclose(log_);
  log_ = nullptr;
  logBytes_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Delivery

template <class F>
void MissionManager::NotifyDailyGoalsAndAchievements(const F& action, GameModeType mode) {
  // A friendly duel counts for neither daily goals nor achievements. The hook is consulted only in
  // Versus, and an unset hook means the duel is not friendly.
  if (mode == GameModeType::Versus) {
    const auto& friendly = ProgressionServices::Get().isFriendlyDuel;
    if (friendly && friendly()) return;
  }
  NotifyDailyGoals(action, mode);
  NotifyAchievements(action, mode);
}

// Takes std::function and not a template parameter: the recursive call passes a lambda, and inside
// a template each instantiation would create a new lambda type and so instantiate itself without
// end.
void MissionManager::NotifyDailyGoals(const std::function<void(Mission&)>& action, GameModeType mode) {
  if (!missions::career::AreDailyGoalsUnlocked() || !MissionsLoaded()) return;
  bool completedAny = false;
  auto& goals = Section().dailyGoals;
  // The size is read again on each step and the goal is held by its own shared_ptr, so a handler
  // that changes the list neither leaves an iterator dangling nor destroys the goal it is running
  // in.
  for (size_t i = 0; i < goals.size(); ++i) {
    const std::shared_ptr<DailyGoal> goal = AsGoal(goals[i]);
    if (!goal || goal->isCompleted()) continue;
    // Taken before the handler runs; the comparison afterwards is how progress is noticed, since
    // handlers return nothing.
    const float before = goal->storedProgress();
    action(static_cast<Mission&>(*goal));
    const bool completed = goal->isCompleted();
    const float after = goal->storedProgress();
    const bool changed = !Approximately(before, after);
    if (changed) shouldSave_ = true;
    if (completed) completedAny = true;
    // In Versus, movement of the current progress alone shows no toast; stored progress must
    // change or the goal must complete.
    if (mode == GameModeType::Versus && !changed && !completed) continue;
    const float current = goal->currentProgress();
    // Compares with what was last displayed, so small steps add up until they are worth showing:
    // from a displayed 2.0, 2.05 stays quiet and 2.2 shows. Reaching 1 is tested apart, as 0.95 to
    // 1.0 is a step of only 0.05. The displayed values are only read here.
    if (std::fabs(current - goal->lastDisplayedCurrentProgress()) > 0.1f ||
        std::fabs(after - goal->lastDisplayedStoredProgress()) > 0.1f ||
        (goal->lastDisplayedCurrentProgress() < 1 && current >= 1) || completed) {
      const auto& toast = ProgressionServices::Get().showMissionToast;
      if (toast) toast(*goal);
    }
  }
  if (completedAny) {
    // Tells the remaining goals that another one completed, which may complete more. If A
    // completes, B hears of it; if that completes B, a third pass runs, and a pass without a
    // completion ends the chain. It ends because completed goals are skipped. Two goals completing
    // in the same pass give one notice, not two.
    NotifyDailyGoals([](Mission& m) { m.OnOtherMissionCompleted(); }, mode);
    return;  // the innermost pass saved
  }
  // shouldSave_ is a member, so changes from the outer passes are still pending here and the whole
  // chain is saved once.
  if (shouldSave_) {
    SaveMissions();
    shouldSave_ = false;
  }
}

template <class F>
void MissionManager::NotifyAchievements(const F& action, GameModeType) {
  // Events that arrive before the achievement manager is built are not delivered to achievements.
  if (!achievements::AchievementManager::built()) return;
  const auto& list = achievements::AchievementManager::GetAchievements();
  // A member a completion unlocks in this pass hears the event only when its kind asks (a
  // championship chain), so a family's shared counter counts once.
  const uint64_t pass = achievements::AchievementManager::BeginPass();
  for (size_t i = 0; i < list.size(); ++i) {
    achievements::Achievement& a = *list[i];
    // Tested when the loop reaches the member, so one unlocked by an earlier member in this pass
    // already counts as unlocked. The pass number tells it apart: unlocked in pass 7 while pass 7
    // is running, it is skipped unless its kind asks for the event.
    if (a.isCompleted() || a.isLocked) continue;
    if (a.unlockedInPass == pass && !a.hearsEventOfItsUnlock()) continue;
    action(a);
  }
}

template <class F>
void MissionManager::NotifyCareerTrackChallenges(const F& action) {
  if (!areTrackChallengesUnlocked_ || !currentTrack_) return;
  for (const auto& challenge : currentTrack_->challenges) {
    if (!challenge) continue;
    // Looked up anew for each challenge, because the action before may have completed one and
    // changed the saved list.
    const auto& saved = Section().completedTrackChallenges;
    if (std::find(saved.begin(), saved.end(), challenge->id) != saved.end()) continue;
    action(*challenge);
  }
}

template <class F>
void MissionManager::NotifyDrillyardChallenges(const F& action) {
  // No unlock test and no completed list here: each challenge present hears the event, and has to
  // deal with repeats itself.
  for (const auto& challenge : drillyardChallenges_)
    if (challenge) action(*challenge);
}

template <class F>
void MissionManager::NotifyTrackChallenges(const F& action, GameModeType mode) {
  // Other modes have no track challenges, so the event is dropped for them.
  if (mode == GameModeType::Career)
    NotifyCareerTrackChallenges(action);
  else if (mode == GameModeType::Drillyard)
    NotifyDrillyardChallenges(action);
}

void MissionManager::SaveMissions() {
  if (MissionsLoaded()) PlayerData().missions.Save();
}

// ---------------------------------------------------------------------------------------------
// Trick detector entry points

void MissionManager::BeforeTrickDetection(const MissionPlayer& player, const Level& level, const std::string& trackId,
                                          GameModeType mode) {
  // The path is tested before the JSON object is built, so frequent events cost little while
  // logging is off. The same test guards the entries below.
  if (!logPath_.empty()) {
    Json line{{"call", "BeforeTrickDetection"}, {"trackId", trackId}, {"mode", ModeNumber(mode)}};
    line["level"] = TrackIdOfLevel(level);
    LogLine(line);
  }
  // The detection hooks are not Mission events; they are called through Achievement and
  // TrackChallenge, so daily goals take no part.
  NotifyAchievements([&](achievements::Achievement& a) { a.BeforeTrickDetection(player, level); }, mode);
  NotifyTrackChallenges([&](TrackChallenge& c) { c.BeforeTrickDetection(player, level); }, mode);
}

void MissionManager::AfterTrickDetection(const std::string& trackId, GameModeType mode) {
  LogCall("AfterTrickDetection", trackId, mode);
  NotifyTrackChallenges([](TrackChallenge& c) { c.AfterTrickDetection(); }, mode);
}

// Generates an entry whose name is also the Mission handler it calls and the name in the log.
// Field names the logged value, "depth" for OnWaterSubmerge and "time" for the others. The lambda
// takes a Mission, so one serves goals, achievements and challenges alike.
#define GLIMRA_TIMED_ENTRY(Name, Field)                                                                                \
  void MissionManager::Name(float value, const std::string& trackId, GameModeType mode, const MissionPlayer& player) { \
    if (!logPath_.empty())                                                                                             \
      LogLine(Json{{"call", #Name}, {"trackId", trackId}, {"mode", ModeNumber(mode)}, {Field, value}});                \
    const auto call = [&](Mission& m) { m.Name(value, player); };                                                      \
    NotifyDailyGoalsAndAchievements(call, mode);                                                                       \
    NotifyTrackChallenges(call, mode);                                                                                 \
  }
GLIMRA_TIMED_ENTRY(OnAirTime, "time")
GLIMRA_TIMED_ENTRY(OnAirTimeCompleted, "time")
GLIMRA_TIMED_ENTRY(OnWaterTime, "time")
GLIMRA_TIMED_ENTRY(OnWaterTimeCompleted, "time")
GLIMRA_TIMED_ENTRY(OnWaterSubmerge, "depth")
#undef GLIMRA_TIMED_ENTRY

#define GLIMRA_TICK_ENTRY(Name)                                                                   \
  void MissionManager::Name(float time, float deltaTime, const Level& level, GameModeType mode) { \
    if (!logPath_.empty())                                                                        \
      LogLine(Json{{"call", #Name},                                                               \
                   {"time", time},                                                                \
                   {"deltaTime", deltaTime},                                                      \
                   {"level", TrackIdOfLevel(level)},                                              \
                   {"mode", ModeNumber(mode)}});                                                  \
    const auto call = [&](Mission& m) { m.Name(time, deltaTime); };                               \
    NotifyDailyGoalsAndAchievements(call, mode);                                                  \
    NotifyTrackChallenges(call, mode);                                                            \
  }
GLIMRA_TICK_ENTRY(OnWheelie)
GLIMRA_TICK_ENTRY(OnNosie)
GLIMRA_TICK_ENTRY(OnWhip)
GLIMRA_TICK_ENTRY(OnScrub)
#undef GLIMRA_TICK_ENTRY

#define GLIMRA_SECONDS_ENTRY(Name)                                                                         \
  void MissionManager::Name(float seconds, const std::string& trackId, GameModeType mode) {                \
    if (!logPath_.empty())                                                                                 \
      LogLine(Json{{"call", #Name}, {"trackId", trackId}, {"mode", ModeNumber(mode)}, {"time", seconds}}); \
    const auto call = [&](Mission& m) { m.Name(seconds); };                                                \
    NotifyDailyGoalsAndAchievements(call, mode);                                                           \
    NotifyTrackChallenges(call, mode);                                                                     \
  }
GLIMRA_SECONDS_ENTRY(OnWheelieCompleted)
GLIMRA_SECONDS_ENTRY(OnNosieCompleted)
GLIMRA_SECONDS_ENTRY(OnWhipCompleted)
GLIMRA_SECONDS_ENTRY(OnScrubCompleted)
#undef GLIMRA_SECONDS_ENTRY

#define GLIMRA_PLAIN_ENTRY(Name)                                             \
  void MissionManager::Name(const std::string& trackId, GameModeType mode) { \
    LogCall(#Name, trackId, mode);                                           \
    const auto call = [](Mission& m) { m.Name(); };                          \
    NotifyDailyGoalsAndAchievements(call, mode);                             \
    NotifyTrackChallenges(call, mode);                                       \
  }
GLIMRA_PLAIN_ENTRY(OnPerfectLandingCompleted)
GLIMRA_PLAIN_ENTRY(OnNitroCompleted)
GLIMRA_PLAIN_ENTRY(OnBackflipCompleted)
GLIMRA_PLAIN_ENTRY(OnFrontflipCompleted)
GLIMRA_PLAIN_ENTRY(OnCrash)
GLIMRA_PLAIN_ENTRY(OnCrashAfterFinishLine)
#undef GLIMRA_PLAIN_ENTRY

#define GLIMRA_MULTIFLIP_ENTRY(Name)                                         \
  void MissionManager::Name(const std::string& trackId, GameModeType mode) { \
    LogCall(#Name, trackId, mode);                                           \
    const auto call = [](Mission& m) { m.Name(); };                          \
    NotifyDailyGoalsAndAchievements(call, mode);                             \
    if (mode == GameModeType::Career) NotifyCareerTrackChallenges(call);     \
  }
GLIMRA_MULTIFLIP_ENTRY(OnDoubleBackflipCompleted)
GLIMRA_MULTIFLIP_ENTRY(OnTripleBackflipCompleted)
GLIMRA_MULTIFLIP_ENTRY(OnDoubleFrontflipCompleted)
GLIMRA_MULTIFLIP_ENTRY(OnTripleFrontflipCompleted)
#undef GLIMRA_MULTIFLIP_ENTRY

void MissionManager::OnLap(int32_t lap, int32_t totalLaps, const std::string& trackId, GameModeType mode) {
  // The log names differ from the parameters: lap is written as "laps" and totalLaps as
  // "levelLaps".
  if (!logPath_.empty())
    LogLine(Json{
        {"call", "OnLap"}, {"trackId", trackId}, {"mode", ModeNumber(mode)}, {"laps", lap}, {"levelLaps", totalLaps}});
  const auto call = [&](Mission& m) { m.OnLap(lap, totalLaps); };
  NotifyDailyGoalsAndAchievements(call, mode);
  NotifyTrackChallenges(call, mode);
}

void MissionManager::OnCrossFinishLine(const MissionPlayer& player, const std::string& trackId, GameModeType mode) {
  LogCall("OnCrossFinishLine", trackId, mode);
  const auto call = [&](Mission& m) { m.OnCrossFinishLine(player); };
  NotifyDailyGoalsAndAchievements(call, mode);
  NotifyTrackChallenges(call, mode);
}

// ---------------------------------------------------------------------------------------------
// Race mode entry points

void MissionManager::OnCrossFinishLineCareerMode(const MissionPlayer& player, const std::string& trackId,
                                                 GameModeType mode, float bestEnemyFinishTime) {
  if (!logPath_.empty())
    LogLine(Json{{"call", "OnCrossFinishLineCareerMode"},
                 {"trackId", trackId},
                 {"mode", ModeNumber(mode)},
                 {"bestEnemyFinishTime", bestEnemyFinishTime}});
  // Goals and achievements get the ordinary finish event, so their kinds need only one handler for
  // it. Only the career challenges receive the best rival time, through their own event.
  NotifyDailyGoalsAndAchievements([&](Mission& m) { m.OnCrossFinishLine(player); }, mode);
  NotifyCareerTrackChallenges([&](Mission& m) { m.OnCrossFinishLineCareerMode(player, bestEnemyFinishTime); });
}

void MissionManager::OnRankChanged(const std::string& trackId, int32_t oldRank, int32_t newRank, GameModeType mode) {
  if (!logPath_.empty())
    LogLine(Json{{"call", "OnRankChanged"},
                 {"trackId", trackId},
                 {"mode", ModeNumber(mode)},
                 {"from", oldRank},
                 {"to", newRank}});
  // Reaches the missions under another name, OnRankUpdated, with the old rank first.
  const auto call = [&](Mission& m) { m.OnRankUpdated(oldRank, newRank); };
  NotifyDailyGoalsAndAchievements(call, mode);
  NotifyTrackChallenges(call, mode);
}

void MissionManager::OnFinishTimesCollected(float playerFinishTime, float bestEnemyTime, const std::string& trackId,
                                            GameModeType mode) {
  if (!logPath_.empty())
    LogLine(Json{{"call", "OnFinishTimesCollected"},
                 {"trackId", trackId},
                 {"mode", ModeNumber(mode)},
                 {"playerFinishTime", playerFinishTime},
                 {"bestEnemyTime", bestEnemyTime}});
  const auto call = [&](Mission& m) { m.OnFinishTimesCollected(playerFinishTime, bestEnemyTime); };
  NotifyDailyGoalsAndAchievements(call, mode);
  NotifyTrackChallenges(call, mode);
}

void MissionManager::OnFinishRace(const std::string& trackId, GameModeType mode, bool didPlayerWin, float raceTime,
                                  MissionRaceType raceType, bool, int32_t playerPlacement) {
  if (!logPath_.empty())
    LogLine(Json{{"call", "OnFinishRace"},
                 {"trackId", trackId},
                 {"mode", ModeNumber(mode)},
                 {"won", didPlayerWin},
                 {"raceTime", raceTime},
                 {"raceType", static_cast<int32_t>(raceType)},
                 {"placement", playerPlacement}});
  // Duels are logged but not delivered here. OnFinishDuelMatch sends their OnFinishRace, so
  // delivering in both places would count a duel twice.
  if (mode == GameModeType::Versus) return;
  const auto call = [&](Mission& m) { m.OnFinishRace(didPlayerWin, raceType, raceTime, playerPlacement, trackId); };
  NotifyDailyGoalsAndAchievements(call, mode);
  NotifyTrackChallenges(call, mode);
  // NotifyAchievements does not save, unlike the daily goal pass, so a win writes the loaded
  // achievements section here.
  if (didPlayerWin && PlayerData().achievements.isLoaded) PlayerData().achievements.Save();
}

void MissionManager::OnAbortCurrentRace(const std::string& trackId, GameModeType mode, float raceTime,
                                        MissionRaceType raceType, bool dueToRestart) {
  if (!logPath_.empty())
    LogLine(Json{{"call", "OnAbortCurrentRace"},
                 {"trackId", trackId},
                 {"mode", ModeNumber(mode)},
                 {"raceTime", raceTime},
                 {"raceType", static_cast<int32_t>(raceType)},
                 {"dueToRestart", dueToRestart}});
  const auto call = [&](Mission& m) { m.OnAbortCurrentRace(raceTime, raceType, dueToRestart); };
  NotifyDailyGoalsAndAchievements(call, mode);
  NotifyTrackChallenges(call, mode);
}

void MissionManager::OnFinishDuelMatch(bool didPlayerWin, float raceTime) {
  LogLine(Json{{"call", "OnFinishDuelMatch"}, {"won", didPlayerWin}, {"raceTime", raceTime}});
  // Two full passes in this order: first the duel event, then a general race finish with type
  // Duel, placement -1 and no track. A kind that overrides both handlers hears both. Passing
  // Versus lets the friendly duel filter drop the two of them.
  NotifyDailyGoalsAndAchievements([&](Mission& m) { m.OnDuelMatchFinished(didPlayerWin); }, GameModeType::Versus);
  NotifyDailyGoalsAndAchievements(
      [&](Mission& m) { m.OnFinishRace(didPlayerWin, MissionRaceType::Duel, raceTime, -1, std::string()); },
      GameModeType::Versus);
  if (didPlayerWin && PlayerData().achievements.isLoaded) PlayerData().achievements.Save();
}

void MissionManager::OnFinishChampionshipRace(bool didPlayerWin) {
  // Passing Event keeps the Versus rules for friendly duels and quiet toasts out of it.
  NotifyDailyGoalsAndAchievements([&](Mission& m) { m.OnFinishChampionshipRace(didPlayerWin); }, GameModeType::Event);
}

void MissionManager::OnFinishAllChampionshipTracks() {
  NotifyDailyGoals([](Mission& m) { m.OnFinishAllChampionshipTracks(); }, GameModeType::Event);
}

void MissionManager::OnEventRaceWon(const RaceEvent& raceEvent, GameModeType mode) {
  NotifyDailyGoalsAndAchievements([&](Mission& m) { m.OnEventRaceWon(raceEvent); }, mode);
}

void MissionManager::OnChampionshipFinished(int32_t zoneNumber, int64_t playerRank, int64_t eventId,
                                            const std::string& groupId) {
  auto& achievements = PlayerData().achievements;
  // A result whose event and group the achievements section already knows is not delivered again.
  // The test has to come before the delivery, which has no such check.
  if (achievements.data.CheckIfEventIdExist(eventId, groupId)) return;
  NotifyAchievements([&](Mission& m) { m.OnChampionshipFinished(zoneNumber, playerRank); }, GameModeType::Unknown);
}

void MissionManager::OnCompletedTrackChallenge() {
  NotifyDailyGoals([](Mission& m) { m.OnTrackChallengeCompleted(); }, GameModeType::Career);
}

void MissionManager::OnCareerRaceEnded(const std::string& trackId, GameModeType mode) {
  LogCall("OnCareerRaceEnded", trackId, mode);
  // Achievements only, through a hook of Achievement that Mission does not have.
  NotifyAchievements([](achievements::Achievement& a) { a.OnCareerRaceEnded(); }, mode);
}

void MissionManager::OnScheduledUpdate() {
  LogLine(Json{{"call", "OnScheduledUpdate"}});
  // After the log line, so that the line itself is flushed too.
  Flush();
  const auto& running = ProgressionServices::Get().runningGameModeType;
  // The mode matters even for a timer event: during a duel it brings in the friendly filter and
  // the stricter toast rule. Without a hook it is Unknown, and neither applies.
  const GameModeType mode = running ? running() : GameModeType::Unknown;
  NotifyDailyGoalsAndAchievements([](Mission& m) { m.OnScheduledUpdate(); }, mode);
}

void MissionManager::OnPartBoxOpened() {
  NotifyDailyGoalsAndAchievements([](Mission& m) { m.OnPartBoxOpened(); }, GameModeType::Unknown);
}

void MissionManager::OnBikePartUnlocked(const BikePart& part) {
  // Achievements receive the part itself, while daily goals only learn that a bike was upgraded.
  NotifyAchievements([&](achievements::Achievement& a) { a.OnBikePartUnlocked(part); }, GameModeType::Unknown);
  NotifyDailyGoals([](Mission& m) { m.OnBikeUpgraded(); }, GameModeType::Unknown);
}

void MissionManager::OnDrylChallengeCompleted() {
  NotifyAchievements([](achievements::Achievement& a) { a.OnDrylChallengeCompleted(); }, GameModeType::Unknown);
}

// Completed goals are skipped in the delivery, so the goal must already report isCompleted() when
// this is called; otherwise it would hear its own completion.
void MissionManager::OnDailyGoalCompleted(DailyGoal&) {
  NotifyDailyGoalsAndAchievements([](Mission& m) { m.OnDailyGoalCompleted(); }, GameModeType::Unknown);
  SetTopBarDailyGoalFlag();
}

// The team goals' hooks: teams are switched off, so each call is built and dropped.
void MissionManager::OnRaceStarted(GameModeType, MissionRaceType) {}
void MissionManager::OnFinishRaceForTeamGoalsOnly(const std::string&, GameModeType, bool, float, MissionRaceType) {}
void MissionManager::OnTicketGifted() {}
void MissionManager::OnFreebieClaimedInStore() {}
void MissionManager::OnTeamGoalCompleted() {}
