/*
 * Runs a league qualifier from an event file, or lets the top runs of a leaderboard be watched on
 * a level. Start keeps the run in a LeagueDriver reached through gDriver, and StartLeague or
 * StartWatch then goes through asynchronous steps that end in Racing, which hands over the mode.
 * From then on the driver's Update polls the race and leaves by one of two callbacks from the run:
 * done with the lines, or failed with a text. A step that fails on the way goes straight to the
 * driver's Fail.
 */
#include "app/dev/DevModeLeague.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/dev/DevModeHarness.h"
#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "level/LevelMeta.h"
#include "level/manager/LevelManager.h"
#include "menus/mainmenu/GameModeMenu.h"
#include "menus/mainmenu/MainMenu.h"
#include "net/endpoints/ScoreEndpoints.h"
#include "race/modes/LeagueQualifyEventMode.h"
#include "race/modes/PlayLeaderboardMode.h"
#include "race/participant/Player.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "menus/career/CareerMenu.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/sections/Equipment.h"

namespace {

constexpr float kMaxRaceSeconds = 600;
// 1 << 20 is 1,048,576 bytes, the 1 MiB of the error text in ReadEvent.
constexpr std::uintmax_t kMaxEventFileBytes = 1 << 20;
// What the league's qualification menu grants every track on each visit.
constexpr float kLeagueFreeSeconds = 1200;
constexpr int kWatchRows = 5;

using DevMode::harness::ParseInt;
using DevMode::harness::ReasonText;

// Throws when the file cannot be used; StartLeague turns the exception into a failed run.
RaceEvent ReadEvent(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::string text;
  // One byte more than allowed is asked for, so an oversized file shows itself: 1,048,577 bytes
  // read is over the limit, while exactly 1,048,576 passes. However large the file, no more than
  // that is read.
  text.resize(kMaxEventFileBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxEventFileBytes) throw std::runtime_error(path + " is larger than 1 MiB");
  // With exceptions turned off, bad JSON comes back as a discarded value, tested next together
  // with a top level that is no object.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw std::runtime_error(path + " is not a JSON object");
  RaceEvent event = RaceEvent::FromJson(j);
  event.OnLoad();
  return event;
}

// Watches a started race: the start button pressed headless, the input once entered, the time
// limit, and the end lines.
class LeagueDriver : public engine::Component {
 public:
  DevModeLeague::Run run;
  engine::Handle<engine::Component> mode;
  bool watching = false;
  bool entered = false;
  bool concluded = false;
  bool scriptDone = false;
  std::set<const Player*> printed;
  std::vector<std::string> lines;

 protected:
  void Update() override {
    // No mode is normal while the start is still under way; once the race was entered it means the
    // race is gone.
    if (!mode) {
      if (entered && !concluded) Failed("Developer mode: the race went away before its end");
      return;
    }
    if (concluded) {
      if (scriptDone || !run.script) Done();
      return;
    }
    auto* game = static_cast<GameMode*>(mode.Get());
    if (!entered) {
      if (!DevMode::harness::RaceEntered()) return;
      entered = true;
      if (!watching) DevMode::harness::StartInput(*game, run.input, run.script);
    }
    if (game->gameCore && game->gameCore->raceClock.pausableTime >= kMaxRaceSeconds) {
      Failed(fmt::format("Developer mode: no finish in {} s of race time", kMaxRaceSeconds));
      return;
    }
    if (watching) {
      WatchLines(*game);
      return;
    }
    // The cast relies on watching: a run that is not watched was started by StartLeague, whose
    // mode has this type.
    auto* league = static_cast<LeagueQualifyEventMode*>(game);
    if (!league->finish || !league->finish->settled) return;
    // The qualifier time and the seconds used are on disk before the lines say so.
    if (PlayerData().league.fileWritten().State() == Tessolt::DeferredState::Pending ||
        PlayerData().events.fileWritten().State() == Tessolt::DeferredState::Pending)
      return;
    const auto& f = *league->finish;
    // The place is the row's index plus one: the player at index 2 of 4 rows gives "place 3 of 4".
    // Without a player row it stays 0.
    size_t place = 0;
    for (size_t i = 0; i < f.results.players.size(); ++i)
      if (f.results.players[i].type == UserTrackResult::PlayerType::Player) place = i + 1;
    lines.push_back(fmt::format("place {} of {} time {:.3f}", place, f.results.players.size(), f.raceTime));
    for (size_t i = 0; i < f.results.players.size(); ++i) {
      const auto& row = f.results.players[i];
      lines.push_back(fmt::format("{}\t{}\t{}\t{:.3f}", i + 1,
                                  row.type == UserTrackResult::PlayerType::Player ? "player" : "ghost", row.username,
                                  row.time));
    }
    Conclude();
  }

 private:
  // A line per ghost as it finishes, with the time its run recorded; done once all have.
  void WatchLines(GameMode& game) {
    // Stays true when there is no ghost at all, so a race with nothing to watch ends at once, with
    // the warning.
    bool all = true;
    for (const Player* p : game.players) {
      if (p->type != Player::Type::Replay) continue;
      if (!p->finished()) {
        all = false;
        continue;
      }
      // This runs each frame, so the set lets a finished ghost through once; insert reports false
      // for one already printed.
      if (!printed.insert(p).second) continue;
      // The recorded time is preferred to the one measured in this playback, which serves only
      // when there is no recording to ask.
      const float t = p->replay && p->replay->replay ? p->replay->replay->finishTime() : p->raceTime();
      const std::string line = fmt::format("ghost {} {:.3f}", p->username, t);
      lines.push_back(line);
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    }
    if (all) {
      if (printed.empty()) engine::Log::Warning("Developer mode: nothing to watch");
      // Conclude is bypassed here, since it would print again the lines already printed one by
      // one.
      concluded = true;
      Done();
    }
  }

  void Conclude() {
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    concluded = true;
    // While a script is still running, the call to Done is left to Update.
    if (!run.script || scriptDone) Done();
  }

  void Done() {
    if (!run.done) return;
    // Moved out and cleared before the call, so done runs once although Update may ask again on
    // later frames.
    auto done = std::move(run.done);
    run.done = nullptr;
    done(lines);
  }

  void Failed(const std::string& text) {
    if (!run.failed) return;
    auto failed = std::move(run.failed);
    run.failed = nullptr;
    // Dropping done as well keeps a failed run from being reported as a good one later.
    run.done = nullptr;
    failed(text);
  }

 public:
  void Fail(const std::string& text) { Failed(text); }
};

// Start has to set this before StartLeague or StartWatch runs; they, Racing and the promise
// callbacks all reach the driver through it.
LeagueDriver* gDriver = nullptr;

// Both kinds end here. The handle is stored before the run's racing callback is called, so the
// driver already has its mode by then.
void Racing(GameMode* mode) {
  if (!mode) {
    gDriver->Fail("Developer mode: the race started without its mode");
    return;
  }
  gDriver->mode = engine::Handle<engine::Component>(mode);
  if (gDriver->run.racing) gDriver->run.racing();
}

// As the league's track card starts it: every track's free seconds set as the qualification
// menu sets them, the loan sled, the track's metadata.
void StartLeague(const std::string& file, int track) {
  RaceEvent event;
  try {
    event = ReadEvent(file);
  } catch (const std::exception& e) {
    gDriver->Fail(std::string("Developer mode: the league event: ") + e.what());
    return;
  }
  if (track < 0 || track >= static_cast<int>(event.tracks.size())) {
    gDriver->Fail(
        fmt::format("Developer mode: the league event has no track {} ({} tracks)", track, event.tracks.size()));
    return;
  }
  auto& events = PlayerData().events;
  // An event without a group is looked up under the empty string.
  auto& stats = events.data.GetEventStats(event.id, event.groupId.value_or(std::string()));
  // Each track gets the seconds, not just the chosen one, and the save is asked for before the
  // race is started.
  for (int i = 0; i < static_cast<int>(event.tracks.size()); ++i) stats.SetFreeSeconds(i, kLeagueFreeSeconds);
  events.Save();
  Menu<MainMenu>::OpenImmediate();
  Menu<GameModeMenu>::OpenImmediate();
  engine::Handle<engine::Component> host(gDriver);
  const auto loan = LeagueQualifyEventMode::CreateLoanEquipment(PlayerData().equipment.data);
  // A rejection of the inner start is handled inside this callback, so a missing track and a race
  // that did not start give different texts.
  LevelManager::LoadLevelMeta(host, event.tracks[static_cast<size_t>(track)])
      .Then([event, track, loan](const LevelManager::MetaRef& meta) {
        LeagueQualifyEventMode::StartRace(event, track, meta, loan)
            .Then([](LeagueQualifyEventMode* mode) { Racing(mode); })
            .Fail([](const Tessolt::Value& r) {
              gDriver->Fail("Developer mode: the league race did not start: " + ReasonText(r));
            });
      })
      .Fail([](const Tessolt::Value& r) { gDriver->Fail("Developer mode: no such track: " + ReasonText(r)); });
}

// As the career's track information starts it: the board's top rows watched on the level.
void StartWatch(const std::string& board, const std::string& levelId, int rows) {
  Menu<MainMenu>::OpenImmediate();
  Menu<GameModeMenu>::OpenImmediate();
  Menu<CareerMenu>::OpenImmediate();
  engine::Handle<engine::Component> host(gDriver);
  auto sent = ZarnNet::API::GetLeaderboard::SendRequest(host, [board, rows](ZarnNet::API::GetLeaderboardRequest& r) {
    r.boardId = board;
    r.pageSize = rows;
  });
  sent.Fail([board](const ZarnNet::RequestFailure& f) {
    gDriver->Fail("Developer mode: the board " + board + " could not be read: " + f.ToString());
  });
  sent.Done([host, board, levelId, rows](const std::shared_ptr<ZarnNet::API::GetLeaderboardResponse>& page) {
    std::vector<ZarnNet::API::LeaderboardScore> top =
        page ? page->highscores : std::vector<ZarnNet::API::LeaderboardScore>{};
    // The page size is only a request; a longer answer is cut to the wanted rows.
    if (static_cast<int>(top.size()) > rows) top.resize(static_cast<size_t>(rows));
    LevelManager::LoadLevelMeta(host, levelId)
        .Then([board, top](const LevelManager::MetaRef& meta) {
          PlayLeaderboardMode::WatchRace(board, meta, std::nullopt, top, {})
              .Then([] { Racing(PlayLeaderboardMode::GetInstanceIfItExists()); })
              .Fail([](const Tessolt::Value& r) {
                gDriver->Fail("Developer mode: watching did not start: " + ReasonText(r));
              });
        })
        .Fail([](const Tessolt::Value& r) { gDriver->Fail("Developer mode: no such level: " + ReasonText(r)); });
  });
}

}  // namespace

namespace DevModeLeague {

bool Handles(const std::string& kind) { return kind == "league" || kind == "watch"; }

// Needs at least the kind in args[0], and takes whatever is not "league" for "watch", so Handles
// has to be asked first. The sizes count the kind itself: 3 for league, 3 or 4 for watch.
std::optional<std::string> CheckArgs(const std::vector<std::string>& args) {
  int n = 0;
  if (args[0] == "league") {
    if (args.size() != 3 || args[1].empty() || !ParseInt(args[2], n) || n < 0)
      return std::string("--dev-mode league: expected FILE and TRACK (from 0)");
    return std::nullopt;
  }
  if (args.size() < 3 || args.size() > 4 || args[1].empty() || args[2].empty() ||
      (args.size() == 4 && (!ParseInt(args[3], n) || n < 1 || n > 100)))
    return std::string("--dev-mode watch: expected BOARD, LEVEL and optionally N (1 to 100)");
  return std::nullopt;
}

void Start(Run run) {
  auto host = engine::GameObject::Create("DevModeLeague");
  engine::DontDestroyOnLoad(*host);
  gDriver = host->AddComponent<LeagueDriver>();
  // Read before the move on the next line, after which run.args can no longer be relied on.
  gDriver->watching = run.args[0] == "watch";
  gDriver->run = std::move(run);
  if (DevMenuHarness::ScriptPlayer* script = gDriver->run.script) {
    engine::Handle<engine::Component> driver(gDriver);
    script->finished = [driver](const std::optional<std::string>& problem) {
      auto* d = static_cast<LeagueDriver*>(driver.Get());
      if (!d) return;
      if (problem) {
        d->Fail("Developer mode: " + *problem);
        return;
      }
      // Only noted here; the driver ends the run from its own Update or Conclude.
      d->scriptDone = true;
    };
  }
  // Taken from the driver, as the parameter has been moved from. The numbers must have passed
  // CheckArgs, because the ParseInt results are not tested again.
  const auto& args = gDriver->run.args;
  int n = 0;
  if (args[0] == "league") {
    ParseInt(args[2], n);
    StartLeague(args[1], n);
    return;
  }
  // Five rows unless a fourth argument replaces them.
  n = kWatchRows;
  if (args.size() == 4) ParseInt(args[3], n);
  StartWatch(args[1], args[2], n);
}

}  // namespace DevModeLeague
