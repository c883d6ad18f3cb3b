#include "race/core/GameMode.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "level/effects/FinishLineFx.h"
#include <map>
#include "engine/Time.h"
#include "level/builder/Level.h"
#include "level/builder/StartingLine.h"
#include "race/core/PausePopup.h"
#include "race/core/PlayerInput.h"
#include "race/core/Rewind.h"
#include "race/core/hud/HUD.h"
#include "race/mods/ModsDevKeys.h"
#include "engine/input/Input.h"
#include <SDL_keycode.h>
#include "race/participant/Player.h"
#include "race/participant/RaceClock.h"
#include "userdata/UserDataManager.h"

GameMode::GameMode() = default;

GameMode::~GameMode() {
  if (current == this) current = nullptr;
}

void GameMode::Awake() {
  gameCore = std::make_unique<GameCore>(this);
  gameInput.SetGameCore(gameCore.get());
  rewind = std::make_unique<Rewind>(*this);
  trickDetector = std::make_unique<TrickDetector>();
  std::weak_ptr<PlayerModsEventHandler> hub = modsHub;
  trickDetector->raiseOnBackflip = [hub] {
    if (auto h = hub.lock()) h->CallOnBackflip();
  };
  trickDetector->raiseOnFrontflip = [hub] {
    if (auto h = hub.lock()) h->CallOnFrontflip();
  };
  current = this;
  ModsGameMode::current = [] { return static_cast<ModsGameMode*>(GameMode::current); };
  PlayerInput::didUseNitro = false;
}

void GameMode::OnDestroy() {
  for (Player* p : players) p->gameMode = nullptr;
  if (gameCore) gameCore->Destroy();
  players.clear();
  m_currentPlayer = nullptr;
  if (current == this) current = nullptr;
}

void GameMode::Update() { FrameStep(engine::Time::deltaTime()); }

void GameMode::FixedUpdate() { FixedStep(engine::Time::fixedDeltaTime()); }

// ---------------------------------------------------------------- participants

void GameMode::AddPlayer(Player* player) {
  player->gameMode = this;
  gameCore->AddPlayer(player);
  if (RaceCamera* camera = raceCamera()) camera->Track(&player->cameraTarget);
  players.push_back(player);
}

void GameMode::RemovePlayer(Player* player) { gameCore->RemovePlayer(player); }

void GameMode::currentPlayer(Player* player) {
  m_currentPlayer = player;
  if (RaceCamera* camera = raceCamera()) {
    RaceCameraTarget* target = player ? &player->cameraTarget : nullptr;
    camera->currentPlayer = target;
    camera->ChangeTarget(target);
  }
}

RaceCamera* GameMode::raceCamera() const {
  Level* built = gameCore ? gameCore->level : nullptr;
  return built ? dynamic_cast<RaceCamera*>(built->raceCamera) : nullptr;
}

void GameMode::ClearPlayers() {
  while (!players.empty()) RemovePlayer(players.back());
}

int GameMode::localPlayerPosition() const {
  const auto it = std::find(players.begin(), players.end(), m_currentPlayer);
  return 1 + static_cast<int>(it - players.begin());
}

bool GameMode::RaceOrderLess(const Player* a, const Player* b) {
  const bool fa = a->finished(), fb = b->finished();
  if (fa != fb) return fa;
  // A NaN compares false with everything, which is no strict weak ordering: it goes last.
  auto nanLast = [](float x, float y, bool ascending) {
    if (std::isnan(x)) return false;
    if (std::isnan(y)) return true;
    return ascending ? x < y : x > y;
  };
  if (fa) return nanLast(a->raceTime, b->raceTime, true);
  return nanLast(a->distanceTraveled(), b->distanceTraveled(), false);
}

void GameMode::SortPlayersInRaceOrder() { std::stable_sort(players.begin(), players.end(), RaceOrderLess); }

// ---------------------------------------------------------------- the race loop

namespace {

// The participant's impact speeds over the built level (the detector asks on landing frames only).
float BandImpactOnLevel(const PlayerSnapshot& s, const Level& level) {
  return Player::GetImpactSpeedSledBandTowardsTrack(s, LevelRaceTrack(const_cast<Level&>(level)));
}
float SkiImpactOnLevel(const PlayerSnapshot& s, const Level& level) {
  return Player::GetImpactSpeedSledSkiTowardsTrack(s, LevelRaceTrack(const_cast<Level&>(level)));
}

// What the trick detector reads of the current participant this frame.
TrickParticipantView TrickViewOf(Player& p) {
  TrickParticipantView v;
  v.isLocal = p.type == Player::Type::Local;
  v.hasCrossedFinishLine = p.hasCrossedFinish;
  v.isRagdolling = p.isRagdolling;
  v.numCompletedLaps = p.numCompletedLaps;
  const GameInput* input = p.GetGameInput();
  v.nitro = input && input->nitro();
  v.snapshot = &p.snapshot;
  if (p.physics && p.physics->snowmobile) {
    const Snowmobile& s = *p.physics->snowmobile;
    v.bikeAngle = static_cast<float>(p.physics->gyro->bikeAngle);
    v.sled = {s.isAirborne, s.isFrontSkiInAir, s.isRearBandInAir, s.isCrashing,
              s.airborneForTime, s.frontSkiInAirForTime, s.rearBandInAirForTime};
  }
  if (p.physicsWrapper) {
    v.frontSkiCenterY = p.physicsWrapper->snowmobile.frontSki.center.position().y;
    v.rearWheelY = p.physicsWrapper->snowmobile.rearBand.rearWheel.position().y;
  }
  v.GetImpactSpeedSledBandTowardsTrack = BandImpactOnLevel;
  v.GetImpactSpeedSledSkiTowardsTrack = SkiImpactOnLevel;
  return v;
}

}  // namespace

void GameMode::FrameStep(float deltaTime) {
  if (!isLoaded || !gameCore) return;
  gameCore->Tick(deltaTime);
  if (rewind && rewind->isShowing) {
    // A developer key closes the view; a player's keyboard never does.
    if (ModsDevKeys::enabled && engine::Input::GetKeyDown(static_cast<engine::KeyCode>(SDLK_h))) {
      rewind->GoBackToRace();
    } else {
      // The race is frozen: the scrub shows place, time and lap instead.
      if (gameCore->hasRaceStarted) rewind->Tick();
      return;
    }
  }
  const int count = static_cast<int>(players.size());
  // Read without making the root: a race nobody shows (computer riders, benchmarks) has none.
  HUDGame* racing = HUD::hasInstance() && HUD::instance().isShowingGame() ? HUD::instance().existingGame() : nullptr;
  auto shownTotal = [&] { return count >= 2 && players[0]->isShown() && players[1]->isShown() ? count : 1; };
  if (gameCore->hasRaceStarted) {
    updatePositionTimer += deltaTime;
    // The final place at the frame of the finish: one more than the ghosts that were faster.
    if (m_currentPlayer && m_currentPlayer->finished() && !refreshPositionOnCrossingFinishLine && racing) {
      refreshPositionOnCrossingFinishLine = true;
      int faster = 0;
      for (const Player* p : players)
        if (p->type == Player::Type::Replay && p->replay && p->replay->replay &&
            p->replay->replay->header.finishTime < m_currentPlayer->raceTime)
          ++faster;
      racing->SetPosition(faster + 1, count);
    }
    if (updatePositionTimer > rankingInterval) {
      updatePositionTimer = 0;
      SortPlayersInRaceOrder();
      const int total = shownTotal();
      if (racing && m_currentPlayer && !m_currentPlayer->finished() && !refreshPositionOnCrossingFinishLine) {
        const int index = localPlayerPosition() - 1;
        position = index + 1;
        lastPlayerPosition = index;
        racing->SetPosition(position, total);
        for (HUDTrackChallengeToast* toast : racing->trackChallengeToasts)
          if (toast) toast->SetCurrentPlayerPosition(position);
        if (position != previousPosition) modsHub->CallOnPositionChanged(position, total);
        previousPosition = position;
      }
    }
    if (m_currentPlayer && trickDetector) {
      const TrickParticipantView view = TrickViewOf(*m_currentPlayer);
      trickDetector->CheckForTricks(&view, level, gameModeType());
    }
  } else if (racing && m_currentPlayer) {
    racing->SetPosition(1, shownTotal());
  }
  if (racing && m_currentPlayer) {
    const int laps = gameCore->track ? gameCore->track->laps() : 1;
    racing->SetTime(m_currentPlayer->raceTime);
    racing->SetLap(std::clamp(m_currentPlayer->numCompletedLaps + 1, 1, laps), laps);
  }
  // Watching runs: the spectator HUD shows the current participant's the same way, every frame.
  HUDSpectator* watching =
      !racing && HUD::hasInstance() && HUD::instance().isShowingSpectator() ? HUD::instance().existingSpectator() : nullptr;
  if (watching && m_currentPlayer) {
    const int laps = gameCore->track ? gameCore->track->laps() : 1;
    watching->SetTime(m_currentPlayer->raceTime);
    watching->SetLap(std::clamp(m_currentPlayer->numCompletedLaps + 1, 1, laps), laps);
    watching->SetPosition(gameCore->hasRaceStarted ? localPlayerPosition() : 1, shownTotal());
  }
}

void GameMode::FixedStep(float deltaTime) {
  if (!isLoaded || !gameCore) return;
  Chronos::UpdateTime();
  gameCore->FixedTick(deltaTime);
  if (rewind) rewind->Record();
  const bool restart = gameInput.restart(), pause = gameInput.pause();
  gameInput.SetRestart(false);
  gameInput.SetPause(false);
  const bool pauseCounts = pause && gameCore->allowPlayerToThrottle;
  const bool gateOpen = level && level->startingLine ? level->startingLine->isOpen() : gameCore->hasRaceStarted;
  if (restart && canRestart() && m_currentPlayer && gateOpen && !(m_currentPlayer->finished() && !canRestartAfterFinishLine())) {
    Restart();
    return;
  }
  if (pauseCounts && !isExiting) {
    switch (pauseExitAction()) {
      case PauseExitAction::Pause: OnOpenPausePopup(); break;
      case PauseExitAction::Exit: Unload(); break;
      case PauseExitAction::None: break;
    }
  }
}

void GameMode::OnCrossedFinishLine(Player& player) {
  if (&player != m_currentPlayer) return;
  ++currentPlayerFinishes;
  auto& stats = UserDataManager::stats;
  stats.data.timePlayed += player.raceTime;
  stats.data.distanceTraveled += player.distanceTraveled();
  if (stats.isLoaded) stats.Save();
}

void GameMode::Restart() {
  refreshPositionOnCrossingFinishLine = false;
  previousPosition = -1;
  if (trickDetector) trickDetector->Reset();
  float distance = 0;
  if (!isWatchingReplay && m_currentPlayer) {
    auto& stats = UserDataManager::stats.data;
    ++stats.totalAttempts;
    stats.timePlayed += m_currentPlayer->raceTime;
    distance = m_currentPlayer->distanceTraveled();
    stats.distanceTraveled += distance;
  }
  gameCore->Restart();
  if (rewind) rewind->ResetRecording();
  if (level) level->ResetTrace();
  OnRestart(distance);
  modsHub->CallOnRestart();
}

void GameMode::OnRestart(float) { PlayerInput::didUseNitro = false; }

void GameMode::Unload() {
  RaceEscape::SetRaceRunning(false);
  if (current == this) current = nullptr;
  engine::Destroy(&gameObject());
}

bool GameMode::shouldAddHighscore(bool isLoggedIn) const {
  if (Player::debugEarlyFinishLinePosition && *Player::debugEarlyFinishLinePosition > 0) return false;
  if (!isLoggedIn) return false;
  if (!m_currentPlayer || !m_currentPlayer->recording || m_currentPlayer->raceTime <= 3) return false;
  if (PlayerInput::didUseNitro && !(allowNitro() && allowNitroHighscores())) return false;
  return m_currentPlayer->raceTime <= 600;
}

// ---------------------------------------------------------------- typed modes

namespace {
std::map<std::string, GameModeTemplates::Factory>& Templates() {
  static std::map<std::string, GameModeTemplates::Factory> templates;
  return templates;
}
}  // namespace

void GameModeTemplates::Add(const std::string& name, Factory factory) { Templates()["GameModes/" + name] = std::move(factory); }

GameMode* GameModeTemplates::Instantiate(const std::string& path) {
  const auto it = Templates().find(path);
  if (it == Templates().end()) {
    engine::Log::Error("No game mode template \"" + path + "\": no mode made");
    return nullptr;
  }
  return it->second();
}

void DiscardWrongTemplate(GameMode* made, const std::string& templateName) {
  engine::Log::Error("The game mode template \"GameModes/" + templateName + "\" makes another mode: no mode made");
  engine::Destroy(&made->gameObject());
}

int PlayModeBase::BeatenByCount(const GameMode& mode, float raceTime) {
  if (!mode.level || !mode.level->levelData) return 0;
  const auto& replays = mode.level->levelData->replays;
  int beaten = 0;
  for (size_t i = 0; i < std::min<size_t>(3, replays.size()); ++i)
    if (replays[i] && replays[i]->finishTime() < raceTime) ++beaten;
  return beaten;
}

UserTrackResult PlayModeBase::BeginGenericFinish(GameMode& mode) {
  UserTrackResult result;
  Player* me = mode.currentPlayer();
  if (!me) return result;
  if (mode.level && mode.level->levelData && mode.level->levelData->meta) {
    LevelMeta& meta = *mode.level->levelData->meta;
    const auto earned = static_cast<LevelProgress>(3 - BeatenByCount(mode, me->raceTime));
    if (static_cast<int>(meta.progress) < static_cast<int>(earned)) meta.progress = earned;
  }
  result.players.push_back({UserTrackResult::PlayerType::Player, me->raceTime, me->username, me->equipment, me->team});
  for (Player* p : mode.players) {
    if (p->type != Player::Type::Replay) continue;
    const float t = p->replay && p->replay->replay ? p->replay->replay->header.finishTime : p->raceTime;
    result.players.push_back({UserTrackResult::PlayerType::Replay, t, p->username, p->equipment, p->team});
  }
  return result;
}

void PlayModeBase::EndGenericFinish(GameMode& mode, UserTrackResult result) {
  HUD::instance().Hide();
  PlayerInput::SetMultiTouchEnabled(false);
  mode.gameCore->allowPlayerInput = false;
  lastResult = std::move(result);
  if (Player* me = mode.currentPlayer(); me && me->recording) {
    me->recording->FinalizeReplay(me->raceTime, true);
    me->recording = std::make_shared<::Replay>(me->level ? me->level->startLinePosition() : 0.0f,
                                               me->recording->header.equipment);
  }
  finishRaceRoutine = {};
}

bool PlayModeBase::CurrentPlayerHasStopped(const GameMode& mode) {
  return !mode.currentPlayer() || mode.currentPlayer()->hasStopped();
}
bool PlayModeBase::CurrentPlayerFinished(const GameMode& mode) {
  return mode.currentPlayer() && mode.currentPlayer()->finished();
}
float PlayModeBase::CurrentPlayerRaceTime(const GameMode& mode) {
  return mode.currentPlayer() ? mode.currentPlayer()->raceTime : 0.0f;
}
void PlayModeBase::DeactivateFinishLineEffects(GameMode& mode) {
  if (mode.level && mode.level->finishLineFX) mode.level->finishLineFX->DeactivateFinishLineEffects();
}
