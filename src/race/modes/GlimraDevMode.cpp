/*
 * Loads a level, lines up the local rider with copies of the level's replays and shows a ranked
 * result after the finish. LoadGame makes the mode and loads the level, then FinishLoading adds
 * the riders and sets isLoaded, which lets Update react to input. Crossing the line only stores a
 * deadline in finishStepAt_; Update polls it and runs FinishStep, which collects the rows and
 * passes them to Rank. Loading is asynchronous, so its callbacks reach the mode and the screen
 * through handles.
 */
#include "race/modes/GlimraDevMode.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "foundation/time/RaceTimeUtil.h"
#include "level/builder/Level.h"
#include "level/manager/LevelManager.h"
#include "race/core/GameCore.h"
#include "race/core/hud/HUD.h"
#include "race/participant/Player.h"
#include "race/replay/PlayerReplay.h"
#include "race/replay/Replay.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "userdata/Analytics.h"

namespace {

// The race HUD's button panel.
void RaceButtons(bool visible) {
  if (HUD* hud = HUD::instance())
    if (HUDGame* game = hud->game()) game->SetRaceButtonsVisible(visible);
}

float Now() { return engine::Time::realtimeSinceStartup(); }

// "{0:0.00#}": two decimals at least, a third when it is not zero.
std::string Seconds(float value) {
  // Formats three decimals and drops at most one trailing zero: 2.5 gives "2.50", 0.125 stays
  // "0.125" and 2 gives "2.00". The sign is removed here because Rank writes it.
  std::string text = fmt::format("{:.3f}", std::fabs(static_cast<double>(value)));
  if (text.back() == '0') text.pop_back();
  return text;
}

}  // namespace

void GlimraDevMode::RegisterTemplate() { GameModeTemplates::Register<GlimraDevMode>(kTemplateName); }

std::string GlimraDevMode::NotAddedLine(std::optional<float> finishTime) {
  return "Not adding replay with finish time <color=white>" + ZarnothUtils::RaceTimeUtil::FormatTime(finishTime) +
         "</color> because they don't fit on the start line.";
}

GlimraDevMode::Result GlimraDevMode::Rank(std::vector<Row> rows) {
  // Unfinished rows are also ordered by time among themselves, and the stable sort keeps equal
  // rows in the order they were collected.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.finished != b.finished) return a.finished;
    return a.time < b.time;
  });
  Result result;
  const auto me = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.isPlayer; });
  // Without a player row the result stays at its defaults, place 0 and an empty text.
  if (me == rows.end()) return result;
  result.place = static_cast<int>(me - rows.begin());
  result.text = ZarnothUtils::RaceTimeUtil::FormatTime(std::optional<float>(me->time));
  // With the player at 62.5 and ghosts at 60 and 65, place is 1 and the suffix is " (+2.50s)".
  // With the player at 60 and the next at 62.5, place is 0 and the suffix is " (-2.50s)". A lone
  // player gets no suffix.
  if (result.place > 0)
    result.text += " (+" + Seconds(me->time - (me - 1)->time) + "s)";
  else if (rows.size() >= 2)
    result.text += " (-" + Seconds(rows[1].time - me->time) + "s)";
  return result;
}

Tessolt::Promise<GlimraDevMode*> GlimraDevMode::LoadGame(LoadingScreen* loadingScreen) {
  auto meta = std::make_shared<LevelMeta>();
  meta->creatorName = "Generated";
  meta->environment = "Forest";
  meta->name = "Glimra Random Level";
  LevelDataRef data = LevelManager::GenerateLevelData(meta);
  if (!data) {
    Tessolt::Deferred<GlimraDevMode*> failed;
    failed.Reject(Tessolt::Value(std::string("The level could not be generated")));
    return failed.Promise();
  }
  return LoadGame(data, loadingScreen, -1);
}

Tessolt::Promise<GlimraDevMode*> GlimraDevMode::LoadGame(const LevelDataRef& levelData, LoadingScreen* loadingScreen,
                                                         int trackIndex) {
  Tessolt::Deferred<GlimraDevMode*> result;
  GlimraDevMode* mode = Create(kTemplateName);
  if (!mode || !levelData) {
    result.Reject(Tessolt::Value());
    return result.Promise();
  }
  mode->currentTrackIndex = trackIndex;
  // Loading may outlast the mode or the screen, so the callbacks hold handles and look the objects
  // up again when they run.
  engine::Handle<GlimraDevMode> alive(mode);
  engine::Handle<engine::Component> screen(loadingScreen);
  mode->gameCore->LoadLevel(levelData, -1)
      .Then([alive, screen, levelData, result](Level* level) {
        GlimraDevMode* m = alive.Get();
        if (!m) return result.Reject(Tessolt::Value());
        m->level = level;
        m->FinishLoading(levelData, screen ? static_cast<LoadingScreen*>(screen.Get()) : nullptr, result);
      })
      .Fail([alive, result](const Tessolt::Value&) {
        if (GlimraDevMode* m = alive.Get()) engine::Destroy(&m->gameObject());
        result.Reject(Tessolt::Value());
      });
  return result.Promise();
}

void GlimraDevMode::FinishLoading(const LevelDataRef& levelData, LoadingScreen* loadingScreen,
                                  Tessolt::Deferred<GlimraDevMode*> result) {
  engine::Handle<GlimraDevMode> alive(this);
  engine::Handle<engine::Component> screen(loadingScreen);
  RaceButtons(false);
  std::vector<Tessolt::Promise<>> riders;
  riders.push_back(AddLocalPlayer(true, false, PlayerGravity::GravitySettings{})
                       .Then([alive](Player* p) {
                         if (GlimraDevMode* m = alive.Get(); m && p) m->currentPlayer(p);
                       })
                       .Untyped());
  // Counts the local rider, so with kMaxRiders at 5 the first four usable replays join and each
  // later one is only logged. Entries that are not a Replay are skipped without taking a place.
  int standing = 1;
  for (const LevelReplayRef& stored : levelData->replays) {
    auto replay = std::dynamic_pointer_cast<Replay>(stored);
    if (!replay) continue;
    if (standing >= kMaxRiders) {
      engine::Log::Info(NotAddedLine(replay->finishTime()));
      continue;
    }
    ++standing;
    // The rider gets its own Replay object, copied from the one stored in the level data.
    riders.push_back(AddReplay(std::make_shared<Replay>(*replay), true)
                         .Then([](Player* p) {
                           if (p) p->gameObject().name = "Rex";
                         })
                         .Untyped());
  }
  // One failed rider fails the whole start: the mode is destroyed and the reason is handed on to
  // the caller.
  Tessolt::Promise<>::All(alive, std::move(riders))
      .Then([alive, screen, result] {
        GlimraDevMode* m = alive.Get();
        if (!m) return result.Reject(Tessolt::Value());
        Menu<>::Stash();
        if (HUD* hud = HUD::instance()) hud->ShowGameWithSettings(m);
        if (m->level) m->level->Batch();
        if (screen) static_cast<LoadingScreen*>(screen.Get())->Close();
        // An empty handler is installed, so a crash of the local rider triggers no extra work
        // through this callback.
        if (Player* me = m->currentPlayer()) me->onCrash = [] {};
        m->respawnBehindGateTime = Now();
        m->isLoaded = true;
        result.Resolve(m);
      })
      .Fail([alive, result](const Tessolt::Value& reason) {
        if (GlimraDevMode* m = alive.Get()) engine::Destroy(&m->gameObject());
        result.Reject(reason);
      });
}

void GlimraDevMode::Update() {
  GameMode::Update();
  if (!isLoaded) return;
  // The hasRaceStarted test keeps a held throttle from starting the race again on every update.
  if (!gameCore->hasRaceStarted && (gameInput.throttle() || gameInput.go())) gameCore->StartRace();
  // The deadline is cleared before the step runs, so each finish produces one result, on the first
  // update at or after the deadline.
  if (finishStepAt_ && Now() >= *finishStepAt_) {
    finishStepAt_.reset();
    FinishStep();
  }
}

void GlimraDevMode::OnStartRace() {
  GameMode::OnStartRace();
  raceStartTime = Now();
  // The time spent waiting at the gate: placed there at 10.0 and started at 13.5 gives 3.5
  // seconds.
  initialWaitTime = raceStartTime - respawnBehindGateTime;
  if (isWatchingReplay) return;
  const std::string levelId =
      level && level->levelData && level->levelData->meta ? level->levelData->meta->id.value_or("") : std::string();
  Analytics::EventRaceStarted(raceId(), Analytics::RaceType::career_race, levelId, static_cast<int64_t>(players.size()),
                              -1);
}

void GlimraDevMode::OnRestart(float distanceTraveled) {
  GameMode::OnRestart(distanceTraveled);
  // A restart within the two seconds after the finish cancels the result still pending.
  finishStepAt_.reset();
  RaceButtons(true);
  if (HUD* hud = HUD::instance())
    if (HUDGame* game = hud->game()) game->HideTemporaryResults();
  respawnBehindGateTime = Now();
}

void GlimraDevMode::OnCrossedFinishLine(Player& player) {
  GameMode::OnCrossedFinishLine(player);
  // Ghosts cross the line too; only the played rider's finish schedules the result.
  if (&player != currentPlayer()) return;
  RaceButtons(false);
  finishStepAt_ = Now() + kFinishStepSeconds;
}

void GlimraDevMode::FinishStep() {
  std::vector<Row> rows;
  for (const Player* p : players) {
    if (!p) continue;
    // A ghost's row comes from its recording, so it can be ranked even while its rider is still on
    // the track. The player's row counts as finished because only the player's own finish
    // schedules this step.
    if (p->type == Player::Type::Replay && p->replay && p->replay->replay)
      rows.push_back({false, p->replay->replay->finishTime(), p->replay->replay->didFinish()});
    else if (p == currentPlayer())
      rows.push_back({true, p->raceTime(), true});
  }
  lastResult = Rank(rows);
  RaceButtons(true);
  if (HUD* hud = HUD::instance())
    if (HUDGame* game = hud->game())
      game->ShowTemporaryResult(lastResult->place, lastResult->text, lastResult->place < 3, false);
  engine::Log::Info(fmt::format("Developer race result: place {} {}", lastResult->place, lastResult->text));
}
