/*
 * Runs one developer-mode race from its command words and reduces it to result lines and an exit
 * code. Start checks the words, loads an input script if one is named, and waits for the start-up
 * promise before handing over to the code for that kind. The career kind is handled here:
 * StartCareer opens the menus and starts the race, and DevModeDriver then watches it frame by
 * frame until it can conclude. Other kinds report back through the functions in `kinds` and
 * `harness`, or through the callbacks of a league run. They all meet in the same state, exit code
 * and lines, which the accessors near the end expose to whoever polls the run.
 */
#include "app/dev/DevMode.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "app/dev/DevMenu.h"
#include "app/dev/DevModeEvent.h"
#include "app/dev/DevModeHarness.h"
#include "app/dev/DevModeKinds.h"
#include "app/dev/DevModeLeague.h"
#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "level/environments/Environments.h"
#include "level/manager/LevelManager.h"
#include "net/HighscoreManager.h"
#include "net/GlobalSettings.h"
#include "net/NetObjects.h"
#include "net/NetServices.h"
#include "race/core/GameMode.h"
#include "progression/career/CareerManager.h"
#include "progression/career/CareerTrackDataManager.h"
#include "progression/challenges/TrackChallenge.h"
#include "progression/missions/MissionManager.h"
#include "race/modes/CareerMode.h"
#include "race/participant/Player.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "menus/mainmenu/GameModeMenu.h"
#include "menus/mainmenu/MainMenu.h"
#include "menus/career/CareerMenu.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/sections/Equipment.h"

namespace {

using DevMode::State;

// Goes from Idle to Starting, then to Racing, and ends as Done or Failed. DevModeDriver acts only
// while this is Racing, so the state must not change before the race can be watched.
State gState = State::Idle;
// Stays 1 until a run ends well, so a run that is cut short counts as failed.
int gExit = 1;
// The result lines handed out by lines(). Start empties them.
std::vector<std::string> gLines;
// Taken from the options by Start, and read when a career race concludes.
bool gPrintChallenges = false;
// The Missions section's completed challenges when the race started.
std::vector<std::string> gSavedChallengesBefore;

bool Contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// "challenge ID completed|failed|open TEXT" per slot of the race's track, then the ids the race
// saved.
void ChallengeLines() {
  // The current track can be null; then only the "saved" line is written.
  const MissionManager::Track* track = MissionManager::instance().currentTrack();
  if (track)
    for (const auto& c : track->challenges) {
      if (!c) continue;
      // A challenge already saved before the race counts as completed, whatever its state in this
      // race. Completed also wins over failed in the next line.
      const bool completed = c->isCompleted() || Contains(gSavedChallengesBefore, c->id);
      const char* state = completed ? "completed" : c->hasFailed() ? "failed" : "open";
      gLines.push_back(fmt::format("challenge {} {} {}", c->id, state, c->description()));
    }
  // Lists only what is new: with a saved before and a, b saved now, the line is "saved b". With
  // nothing new it is the bare word.
  std::string saved = "saved";
  for (const std::string& id : PlayerData().missions.data.completedTrackChallenges)
    if (!Contains(gSavedChallengesBefore, id)) saved += " " + id;
  gLines.push_back(saved);
}

// Compared with the race clock's pausableTime, not with real time.
constexpr float kMaxRaceSeconds = 600;
// Real time, counted from the first frame on which the finish is seen settled.
constexpr double kUploadWaitSeconds = 30;

// Makes IsDone true and stops the driver, which does nothing outside Racing. Result lines gathered
// so far are left in place.
void Fail(const std::string& text) {
  gState = State::Failed;
  gExit = 1;
  engine::Log::Error(text);
}

using DevMode::harness::ParseInt;
using DevMode::harness::ReasonText;

// The scores' uploads as they end, by board.
std::map<std::string, bool>& Uploads() {
  // A missing board has no finished upload yet; true means it went through and false that it ended
  // with a failure or an error.
  static std::map<std::string, bool> uploads;
  return uploads;
}

// Watches the race once the mode is loaded: the script or hold, the start button headless, the
// time limit, and the end once the finish has settled and the uploads are in (or 30 s passed).
class DevModeDriver : public engine::Component {
 public:
  // The words of the command; the first is the kind.
  std::vector<std::string> args;
  std::string input;
  // A handle and not a plain pointer, so that Update can notice when the mode is gone.
  engine::Handle<engine::Component> mode;
  // Null when there is no input, or when the input is a word such as "hold" and not a script.
  DevMenuHarness::ScriptPlayer* script = nullptr;
  // Set once the loading screen has gone, so that the input is started a single time.
  bool entered = false;
  // Real time at which the finish was first seen settled; empty until then.
  std::optional<double> settledAt;

  // The result lines are out; a script still running goes on to its last line.
  bool concluded = false;
  // Set by the script's finished handler when it ended without a problem.
  bool scriptDone = false;
  // Another kind's own driver watches the race (DevModeHarness.h).
  bool otherKind = false;

 protected:
  // One step of the watch per frame. Each early return means "ask again next frame"; the run moves
  // on only when its current stage is over: loading, racing, settling, uploading.
  void Update() override {
    if (gState != State::Racing) return;
    // Concluded here or by the event's driver (harness::Conclude): done once the script is.
    if (concluded) {
      // The lines were printed when the run was concluded, so only the state and exit code are
      // left to set.
      if (scriptDone) gState = State::Done, gExit = 0;
      return;
    }
    // The other kinds drive their races themselves (DevModeKinds.h).
    if (args.empty() || args[0] != "career") return;
    if (otherKind) return;
    auto* career = dynamic_cast<CareerMode*>(mode.Get());
    if (!career) {
      // Left for the menus (a prompt in the race answered so): a script still running goes
      // on there; otherwise the race just vanished.
      if (entered && script && !scriptDone && Menu<>::current()) {
        std::printf("race left\n");
        std::fflush(stdout);
        // The state stays Racing, so the next frames wait for the script and then end the run with
        // exit code 0, without result lines.
        concluded = true;
        return;
      }
      Fail("Developer mode: the race went away before its end");
      return;
    }
    if (!entered) {
      // Asked each frame until the loading screen is out of the way. When headless this call also
      // presses the start button.
      if (!DevMode::harness::RaceEntered()) return;
      entered = true;
      DevMode::harness::StartInput(*career, input, script);
    }
    // The limit applies only while there is no finish; a race that finished late may still settle
    // and conclude.
    if (career->gameCore && career->gameCore->raceClock.pausableTime >= kMaxRaceSeconds && !career->finish) {
      Fail(fmt::format("Developer mode: no finish in {} s of race time", kMaxRaceSeconds));
      return;
    }
    // A finish can exist before it is settled, and its boards and rewards are read only after
    // that.
    if (!career->finish || !career->finish->settled) return;
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if (!settledAt) {
      // Taken on the first settled frame only, which also keeps the sync and the log line below
      // from repeating.
      settledAt = now;
      ZarnNet::HighscoreManager::SyncNow();
      engine::Log::Debug(fmt::format("Developer mode: the finish settled; {} board(s) submitted, {} signed in",
                                     career->finish->submittedBoards.size(),
                                     ZarnNet::GlobalSettings::isLoggedIn() ? "" : "not"));
    }
    // An upload that ended badly has an entry too, so it does not hold up the run.
    bool waiting = false;
    for (const std::string& board : career->finish->submittedBoards)
      if (!Uploads().count(board)) waiting = true;
    // When signed out there is no waiting at all. When signed in, a finish settled at 100.0 s with
    // a board still missing concludes at 130.0 s at the latest, given that frames keep coming.
    if (waiting && ZarnNet::GlobalSettings::isLoggedIn() && now - *settledAt < kUploadWaitSeconds) return;
    Conclude(*career);
  }

 private:
  // Gathers the lines, prints them and ends the run, or leaves the ending to Update while a script
  // is still playing. Called only with a settled finish, which is read here without a check.
  void Conclude(CareerMode& career) {
    const CareerMode::Finish& f = *career.finish;
    // If the mode kept no last result an empty one stands in, so the place line is still written.
    for (std::string& line : DevMode::harness::ResultLines(career.lastResult.value_or(UserTrackResult{}), f.raceTime))
      gLines.push_back(std::move(line));
    const std::string mainBoard = ZarnNet::Glimra::BoardId::GetCareerBoardId(career.levelId).ToString();
    // With no board submitted, the level's own board is named with "none"; otherwise there is one
    // line per submitted board.
    if (f.submittedBoards.empty()) gLines.push_back("highscore " + mainBoard + " none");
    for (const std::string& board : f.submittedBoards) {
      const auto it = Uploads().find(board);
      // "kept" covers both an upload that failed and one that had not ended when the wait was
      // over.
      gLines.push_back("highscore " + board + (it != Uploads().end() && it->second ? " uploaded" : " kept"));
    }
    gLines.push_back("level " + career.levelId);
    gLines.push_back(std::string("won ") + (f.won ? "yes" : "no"));
    // Items follow the soft amount as id:count, so 150 soft and two of item 7 give "reward soft
    // 150 7:2".
    std::string reward = fmt::format("reward soft {}", f.trackReward.soft);
    for (const auto& [id, count] : f.trackReward.itemRewards) reward += fmt::format(" {}:{}", id, count);
    gLines.push_back(reward);
    gLines.push_back(f.unlocked ? fmt::format("unlocked {} {}", f.unlocked->first, f.unlocked->second)
                                : std::string("unlocked none"));
    if (gPrintChallenges) ChallengeLines();
    for (const std::string& line : gLines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    // Printed already, but the state stays Racing so that the script can play to its end; Update
    // then finishes the run.
    if (script && !scriptDone) {
      concluded = true;
      return;
    }
    gState = State::Done;
    gExit = 0;
  }
};

// Made by Start for the kinds other than the league's, and null before that, which is why the
// harness functions below test it.
DevModeDriver* gDriver = nullptr;

// The career's start as its menu makes it: from the career menu over the main menu and the hub,
// the career manager's start behind the loading screen.
void StartCareer(int zone, int track) {
  // Copied before the race can add to the list; ChallengeLines compares the two.
  gSavedChallengesBefore = PlayerData().missions.data.completedTrackChallenges;
  // The cached list may be missing; it then counts as 0 tracks and the start is refused below.
  const auto ids = CareerTrackDataManager::GetCachedLevelIds(zone);
  const size_t count = ids ? ids->size() : 0;
  // Tracks are counted from 1, so track 3 is index 2. Testing for less than 1 first keeps a
  // negative number out of the unsigned comparison.
  if (track < 1 || static_cast<size_t>(track) > count) {
    Fail(fmt::format("Developer mode: zone {} has no track {} ({} tracks)", zone, track, count));
    return;
  }
  const std::string levelId = (*ids)[track - 1];
  Menu<MainMenu>::OpenImmediate();
  // As the ordinary start once its main menu is up: adverts load, so the race holds one loaded
  // before it as a race started from the menus does.
  ZarnNet::Net().isAdDownloadingEnabled = true;
  Menu<GameModeMenu>::OpenImmediate();
  Menu<CareerMenu>::OpenImmediate();
  engine::Handle<engine::Component> host(gDriver);
  // The race is ready only when the promise resolves. Until then the state stays Starting and the
  // driver keeps still.
  CareerManager::StartRace(host, levelId, zone, track, PlayerData().equipment.data, {}, false, {}, true)
      .Then([] {
        CareerMode* mode = CareerMode::GetInstanceIfItExists();
        if (!mode) {
          Fail("Developer mode: the career race started without its mode");
          return;
        }
        // The mode must be set before the state: a driver that sees Racing without a mode takes
        // the race for lost and fails the run.
        gDriver->mode = engine::Handle<engine::Component>(mode);
        gState = State::Racing;
      })
      .Fail([](const Tessolt::Value& r) { Fail("Developer mode: the career race did not start: " + ReasonText(r)); });
}

}  // namespace

namespace DevMode {

// Returns nothing when the words are acceptable and the message to show otherwise. It only checks;
// nothing is started.
std::optional<std::string> CheckArgs(const std::vector<std::string>& args) {
  if (args.empty()) return std::string("--dev-mode: expected KIND ARGS (career Z T)");
  if (args[0] == "event") return DevModeEvent::CheckArgs(args);
  if (DevModeLeague::Handles(args[0])) return DevModeLeague::CheckArgs(args);
  if (args[0] == "career") {
    int zone = 0, track = 0;
    // The count is tested first, so the words are read only when they exist. "career 2 5" passes
    // and "career 7 1" does not. Whether the zone really has that track is found out later, in
    // StartCareer.
    if (args.size() != 3 || !ParseInt(args[1], zone) || !ParseInt(args[2], track) || zone < 1 || zone > 6 || track < 1)
      return std::string("--dev-mode career: expected ZONE (1 to 6) and TRACK (from 1)");
    return std::nullopt;
  }
  if (args[0] == "dailydash") return kinds::CheckDailyDashArgs(args);
  if (args[0] == "skill") return kinds::CheckSkillArgs(args);
  if (args[0] == "testtrack") return kinds::CheckTestTrackArgs(args);
  return "--dev-mode: unknown kind \"" + args[0] + "\" (career, dailydash, event, league, skill, testtrack, watch)";
}

// False means that the words or the script were refused. True means only that the run is under
// way: start-up or the race may still fail, which shows in the state.
bool Start(const Options& options, Tessolt::Promise<> startup) {
  gState = State::Starting;
  gExit = 1;
  gLines.clear();
  Uploads().clear();
  // Must come before the uses of args[0] below, since it refuses an empty list.
  if (auto problem = CheckArgs(options.args)) {
    Fail(*problem);
    return false;
  }
  DevMenuHarness::ScriptPlayer* script = nullptr;
  // "watch" (the skill kind's teacher run watched) is a word like "hold", not a script.
  const bool word = options.input == "hold" || (options.input == "watch" && options.args[0] == "skill");
  // Other input is loaded as a script now, before start-up, so that a bad one fails the run at
  // once through the exception's text.
  if (!options.input.empty() && !word) {
    try {
      script = DevMenuHarness::CreatePlayer(DevMenuHarness::Script::Load(options.input), "DevModeScript");
    } catch (const std::exception& e) {
      Fail(e.what());
      return false;
    }
    // A pad is added only for a script that uses one.
    if (script->script.usesPad()) script->AddPad();
  }
  // The league's qualification and the leaderboard's watching have a driver of their own.
  if (DevModeLeague::Handles(options.args[0])) {
    // This path returns before the driver is made, so the run carries callbacks that set the
    // state, lines and exit code kept here.
    DevModeLeague::Run run;
    run.args = options.args;
    run.input = options.input;
    run.script = script;
    run.racing = [] { gState = State::Racing; };
    run.done = [](const std::vector<std::string>& lines) {
      gLines = lines;
      gState = State::Done;
      gExit = 0;
    };
    run.failed = [](const std::string& text) { Fail(text); };
    LevelEnvironments::RegisterAll();
    startup.Then([run] {
      engine::DontDestroyOnLoad(LevelManager::instance()->gameObject());
      DevModeLeague::Start(run);
    });
    startup.Fail([](const Tessolt::Value& r) { Fail("Developer mode: start-up failed: " + ReasonText(r)); });
    return true;
  }
  auto host = engine::GameObject::Create("DevMode");
  // The driver has to survive the scene changes between the menus and the race.
  engine::DontDestroyOnLoad(*host);
  gDriver = host->AddComponent<DevModeDriver>();
  gDriver->args = options.args;
  gDriver->input = options.input;
  gPrintChallenges = options.printChallenges;
  gDriver->script = script;
  if (script) {
    // The script holds a handle to the driver, so finishing after the driver is gone does nothing.
    engine::Handle<engine::Component> driver(gDriver);
    script->finished = [driver](const std::optional<std::string>& problem) {
      // A problem in the script fails the run even when the result lines are already out.
      if (problem) {
        Fail("Developer mode: " + *problem);
        return;
      }
      if (auto* d = static_cast<DevModeDriver*>(driver.Get())) d->scriptDone = true;
    };
  }
  ZarnNet::NetServices::Edit([](ZarnNet::NetServices& r) {
    // The earlier handler is kept and called first, so whatever listened for uploads before still
    // hears of them.
    auto previous = r.onScoreUploadFinished;
    r.onScoreUploadFinished = [previous](const ZarnNet::ScoreUploadReport& report) {
      if (previous) previous(report);
      // An upload counts as good only with neither a failure nor an error text. A later report for
      // the same board replaces the earlier one.
      Uploads()[report.boardId] = !report.failure && report.error.empty();
      engine::Log::Debug(fmt::format("Developer mode: the upload to {} ended{}{}", report.boardId,
                                     report.failure ? " with a failure" : "",
                                     report.error.empty() ? std::string() : ": " + report.error));
    };
  });
  LevelEnvironments::RegisterAll();
  const std::vector<std::string> args = options.args;
  // Start may have returned by the time start-up resolves, so the words and the input are captured
  // by value and not through `options`.
  startup.Then([args, input = options.input, script] {
    LevelManager* manager = LevelManager::instance();
    engine::DontDestroyOnLoad(manager->gameObject());
    if (args[0] == "event") {
      // An event race is given only the words and the input; the script and the host are within
      // reach through harness::script() and harness::host().
      gDriver->otherKind = true;
      DevModeEvent::Start(args, gDriver->input);
      return;
    }
    if (args[0] == "dailydash") {
      kinds::StartDailyDash(args, input, script);
      return;
    }
    if (args[0] == "skill") {
      kinds::StartSkill(args, input, script);
      return;
    }
    if (args[0] == "testtrack") {
      kinds::StartTestTrack(args, input, script);
      return;
    }
    int zone = 0, track = 0;
    // The results are not tested because CheckArgs has already accepted the same two words.
    ParseInt(args[1], zone);
    ParseInt(args[2], track);
    StartCareer(zone, track);
  });
  startup.Fail([](const Tessolt::Value& r) { Fail("Developer mode: start-up failed: " + ReasonText(r)); });
  return true;
}

namespace kinds {

// The leading :: matters: without it the function would call itself.
void Fail(const std::string& text) { ::Fail(text); }
void SetRacing() { gState = State::Racing; }
// Adds to the lines already gathered, where harness::Conclude replaces them. With a script still
// running the state is left alone, and the kind has to call Done itself afterwards.
void Conclude(const std::vector<std::string>& lines, bool scriptStillRunning) {
  for (const std::string& line : lines) {
    gLines.push_back(line);
    std::printf("%s\n", line.c_str());
  }
  std::fflush(stdout);
  if (!scriptStillRunning) Done();
}
void Done() {
  gState = State::Done;
  gExit = 0;
}
// Empty while the upload has not ended, so a caller can tell "not yet" from "failed".
std::optional<bool> UploadResult(const std::string& board) {
  const auto it = Uploads().find(board);
  if (it == Uploads().end()) return std::nullopt;
  return it->second;
}

}  // namespace kinds

State state() { return gState; }
// True for a failed run as well; exitCode() tells the two apart.
bool IsDone() { return gState == State::Done || gState == State::Failed; }
int exitCode() { return gExit; }
const std::vector<std::string>& lines() { return gLines; }

}  // namespace DevMode

namespace DevMode::harness {

void Fail(const std::string& text) { ::Fail(text); }
void SetRacing() { gState = State::Racing; }
bool IsRacing() { return gState == State::Racing; }

// Prints at once but may end later: if the driver has an unfinished script, it is marked concluded
// and its Update ends the run when the script is done.
void Conclude(const std::vector<std::string>& lines) {
  gLines = lines;
  for (const std::string& line : gLines) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  if (gDriver && gDriver->script && !gDriver->scriptDone) {
    gDriver->concluded = true;
    return;
  }
  gState = State::Done;
  gExit = 0;
}

std::optional<bool> UploadEnded(const std::string& boardId) {
  const auto it = Uploads().find(boardId);
  if (it == Uploads().end()) return std::nullopt;
  return it->second;
}

// Null without a driver, and also when the run has no script.
DevMenuHarness::ScriptPlayer* script() { return gDriver ? gDriver->script : nullptr; }
engine::Component* host() { return gDriver; }

// The pointer form of any_cast gives null for another type instead of throwing, so reasons that
// are not strings fall through to the general text.
std::string ReasonText(const Tessolt::Value& reason) {
  if (const auto* s = std::any_cast<std::string>(&reason)) return *s;
  return Tessolt::ValueText(reason);
}

// The whole text must be a number: "12" passes, while "12a" fails because only 2 of its 3
// characters were used, although `out` is then already 12. Empty or overflowing text makes stoi
// throw, which returns false and leaves `out` unchanged.
bool ParseInt(const std::string& text, int& out) {
  try {
    size_t used = 0;
    out = std::stoi(text, &used);
    return used == text.size();
  } catch (const std::exception&) {
    return false;
  }
}

// True once no loading screen is showing. Pressing the button still returns false for that call,
// so the caller has to ask again until the screen is gone.
bool RaceEntered() {
  LoadingScreen* screen = LoadingScreen::weakInstance();
  if (!screen || !screen->isShowing()) return true;
  if (engine::Application::isHeadless() && screen->isRaceButtonEnabled()) screen->EnterRace();
  return false;
}

// "hold" keeps the throttle on whenever the mode asks for its input, and a script is set going.
// Any other input without a script leaves the mode untouched.
void StartInput(GameMode& mode, const std::string& input, DevMenuHarness::ScriptPlayer* script) {
  if (input == "hold")
    mode.harnessInput = [](GameInput& in) { in.SetThrottle(true); };
  else if (script)
    script->Begin();
}

// The caller keeps settledAt and must pass the same one each time: the first call stamps it and
// starts the sync, and later calls measure from it. It returns false at once with no boards or
// when signed out, and otherwise after 30 s at the latest.
bool UploadsPending(std::optional<double>& settledAt, const std::vector<std::string>& boards) {
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  if (!settledAt) {
    settledAt = now;
    ZarnNet::HighscoreManager::SyncNow();
  }
  bool waiting = false;
  for (const std::string& board : boards)
    if (!UploadEnded(board)) waiting = true;
  return waiting && ZarnNet::GlobalSettings::isLoggedIn() && now - *settledAt < kUploadWaitSeconds;
}

// The result is taken by value, so sorting it does not disturb the caller's copy.
std::vector<std::string> ResultLines(UserTrackResult result, float raceTime) {
  result.Sort();
  std::vector<std::string> lines;
  // Stays 0 when no row belongs to the player. A player sorted second of three, with a race time
  // of 63.5, gives "place 2 of 3 time 63.500".
  size_t place = 0;
  for (size_t i = 0; i < result.players.size(); ++i)
    if (result.players[i].type == UserTrackResult::PlayerType::Player) place = i + 1;
  lines.push_back(fmt::format("place {} of {} time {:.3f}", place, result.players.size(), raceTime));
  for (size_t i = 0; i < result.players.size(); ++i) {
    const auto& row = result.players[i];
    // Tab-separated, so that a user name with spaces stays one column.
    lines.push_back(fmt::format("{}\t{}\t{}\t{:.3f}", i + 1,
                                row.type == UserTrackResult::PlayerType::Player ? "player" : "ghost", row.username,
                                row.time));
  }
  return lines;
}

}  // namespace DevMode::harness
