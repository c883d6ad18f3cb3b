/*
 * Runs one race from its first participant to the return to the menus. Awake makes the core,
 * rewind and trick detector that the rest relies on, and participants can be added only once the
 * core has a track. FixedStep advances the core and then acts on restart and pause requests, while
 * FrameStep ranks the participants and feeds the HUD, the trick detector and the snow trace; both
 * do nothing until the mode is loaded. An exit fades in the loading screen, unloads the mode and
 * only then brings the menus back, so its callbacks carry copies and not the mode. The end of the
 * code holds the template registry and the finish steps shared by play modes.
 */
#include "race/core/GameMode.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "core/GameObject.h"
#include "core/Log.h"
#include "level/effects/FinishLineFx.h"
#include <map>
#include "core/Time.h"
#include "level/builder/Level.h"
#include "level/builder/StartingLine.h"
#include "race/RaceObjects.h"
#include "race/core/PausePopup.h"
#include "race/core/PlayerInput.h"
#include "race/core/RaceButtons.h"
#include "race/core/Rewind.h"
#include "race/core/hud/HUD.h"
#include "race/mods/ModsDevKeys.h"
#include "engine/input/Input.h"
#include "engine/render/RenderHelpers.h"
#include <SDL_keycode.h>
#include "race/participant/Player.h"
#include "race/participant/PhysicsScaleWrapper.h"
#include "race/replay/PlayerReplay.h"
#include "race/participant/RaceClock.h"
#include "race/presentation/audio/Audio.h"
#include "race/core/EndRaceScreen.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/UIServices.h"
#include "ui/framework/Menu.h"
#include "ui/framework/TopBarView.h"
#include "progression/battlepass/BattlePassCSVLoader.h"
#include "progression/missions/MissionManager.h"
#include "core/Application.h"
#include "core/Assets.h"
#include "foundation/promise/PromiseFactory.h"
#include "level/UnsyncedTrackStats.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/Nitro.h"
#include "userdata/sections/Stats.h"
#include "race/RaceServices.h"
#include "net/NetObjects.h"

GameMode* GameMode::current() { return Race().currentMode; }

GameMode::GameMode() = default;

GameMode::~GameMode() { Unregister(); }

// The state is held weakly, so it may be gone already, and the slot is cleared only while it still
// names this mode: a newer mode that has taken it stays registered. Calling this repeatedly is
// harmless, which Unload, OnDestroy and the destructor rely on.
void GameMode::Unregister() {
  if (const auto state = registeredIn_.lock(); state && state->currentMode == this) state->currentMode = nullptr;
}

void GameMode::Awake() {
  gameCore = std::make_unique<GameCore>(this);
  gameInput.SetGameCore(gameCore.get());
  rewind = std::make_unique<Rewind>(*this);
  trickDetector = std::make_unique<TrickDetector>();
  // The callbacks hold the hub weakly, so the detector neither keeps it alive nor calls into it
  // once it is gone.
  std::weak_ptr<PlayerModsEventHandler> hub = modsHub;
  trickDetector->raiseOnBackflip = [hub] {
    if (auto h = hub.lock()) h->CallOnBackflip();
  };
  trickDetector->raiseOnFrontflip = [hub] {
    if (auto h = hub.lock()) h->CallOnFrontflip();
  };
  Race().currentMode = this;
  registeredIn_ = RaceObjects::Get().state;
  PlayerInput::didUseNitro = false;
  // Every race, whichever menu or harness started it, hears the keyboard and pads.
  playerInput = &PlayerInput::CreateWithDefaultBindings();
}

void GameMode::OnEnable() {
  ScreenTimeoutUtil::SetScreenTimeout(ScreenTimeout::Never);
  // Nothing flies across the interface during a race.
  if (FXCanvas::hasInstance()) FXCanvas::DeactivateCanvas();
}

void GameMode::OnDisable() {
  ScreenTimeoutUtil::SetScreenTimeout(ScreenTimeout::NotInGame);
  if (FXCanvas::hasInstance() && !engine::Application::isQuitting()) FXCanvas::ActivateCanvas();
}

void GameMode::OnDestroy() {
  // raceCamera() reaches the camera through the core's level, so the back pointers of camera and
  // participants are cleared before the core is torn down. A camera already handed to another mode
  // keeps that mode.
  if (RaceCamera* camera = raceCamera(); camera && camera->gameMode == this) camera->gameMode = nullptr;
  for (Player* p : players) p->gameMode = nullptr;
  if (gameCore) gameCore->Destroy();
  players.clear();
  m_currentPlayer = nullptr;
  Unregister();
}

void GameMode::Update() { FrameStep(engine::Time::deltaTime()); }

void GameMode::FixedUpdate() { FixedStep(engine::Time::fixedDeltaTime()); }

// ---------------------------------------------------------------- participants

void GameMode::AddPlayer(Player* player) {
  player->gameMode = this;
  gameCore->AddPlayer(player);
  if (RaceCamera* camera = raceCamera()) camera->Track(&player->cameraTarget());
  // SortPlayersInRaceOrder rearranges this list, while the core's own list keeps the order of
  // adding. An index into one is therefore no index into the other.
  players.push_back(player);
  InitNameTag(*player);
}

void GameMode::RemovePlayer(Player* player) { gameCore->RemovePlayer(player); }

namespace {
// The career menu lives above this layer: it is opened by its type name.
constexpr const char* kCareerMenuName = "CareerMenu";
// Handlers added to a settled promise never run: one already settled is given again a frame later.
Tessolt::Promise<> Unsettled(const Tessolt::Promise<>& promise) {
  switch (promise.State()) {
    case Tessolt::DeferredState::Resolved:
      return Tessolt::PromiseFactory::StartNew([] {});
    case Tessolt::DeferredState::Rejected:
      // The original reason is not carried over; handlers get this text instead.
      return Tessolt::Promise<>::Reject(std::string("The participant did not load"));
    default:
      return promise;
  }
}
}  // namespace

Tessolt::Promise<Player*> GameMode::Added(Player* player, Tessolt::Deferred<> loaded) {
  AddPlayer(player);
  Tessolt::Deferred<Player*> result;
  // Loading can outlast the participant, so the callback keeps a handle and not the raw pointer.
  engine::Handle<engine::Component> alive(player);
  const Tessolt::Promise<> waited = Unsettled(loaded.Promise());
  waited.Done([result, alive] { result.Resolve(static_cast<Player*>(alive.Get())); });
  waited.Fail([result](const Tessolt::Value& reason) { result.Reject(reason); });
  return result.Promise();
}

// Returns a reference to the live saved data or to a shared default, not a copy. A caller that
// needs the equipment to stay as it is has to copy it, as AddLocalPlayer does.
const GameMode::Equipment& GameMode::SavedEquipment() {
  auto& saved = PlayerData().equipment;
  static const Equipment fallback;
  return saved.isLoaded ? saved.data : fallback;
}

namespace {
Tessolt::Promise<Player*> NoTrack() { return Tessolt::Promise<>::Reject<Player*>(std::string("No level to race on")); }
}  // namespace

// The copy in equipment is made once and used again by later calls, so a change to the saved
// equipment after that does not reach participants added here. UpdateCurrentPlayerEquipment reads
// the saved data afresh.
Tessolt::Promise<Player*> GameMode::AddLocalPlayer(bool shouldRecordReplay, bool shouldForceDefaultBike,
                                                   const PlayerGravity::GravitySettings& gravitySettings) {
  if (!gameCore || !gameCore->track) return NoTrack();
  // Filled on first need: the saved equipment, else a new default one.
  if (!equipment) equipment = std::make_unique<Equipment>(SavedEquipment());
  Tessolt::Deferred<> loaded;
  Player* player = Player::InstantiateLocalPlayer(loaded, *equipment, *gameCore->track, shouldRecordReplay,
                                                  shouldForceDefaultBike, gravitySettings, this);
  return Added(player, loaded);
}

// Takes the caller's equipment and leaves the mode's own copy untouched; the default bike is never
// forced here.
Tessolt::Promise<Player*> GameMode::AddLocalPlayerWithEquipment(const Equipment& with, bool shouldRecordReplay,
                                                                const PlayerGravity::GravitySettings& gravitySettings) {
  if (!gameCore || !gameCore->track) return NoTrack();
  Tessolt::Deferred<> loaded;
  Player* player =
      Player::InstantiateLocalPlayer(loaded, with, *gameCore->track, shouldRecordReplay, false, gravitySettings, this);
  return Added(player, loaded);
}

Tessolt::Promise<Player*> GameMode::AddReplay(ReplayRef replay, bool randomizeEquipment) {
  if (!replay) {
    // A failed download comes without a run: racing nothing would leave a ghost without a sled.
    engine::Log::Warning("AddReplay without a replay: no ghost added");
    // Resolves with null instead of rejecting, so a missing ghost is no failure to whoever waits,
    // but they must accept a null player. This is decided before the track is looked at, so it
    // holds without a level too.
    return Tessolt::PromiseFactory::StartNewDeferred<Player*>(
        [](Tessolt::Deferred<Player*> none) { none.Resolve(static_cast<Player*>(nullptr)); });
  }
  if (!gameCore || !gameCore->track) return NoTrack();
  Tessolt::Deferred<> loaded;
  Player* player = Player::InstantiateReplay(loaded, *gameCore->track, std::move(replay), randomizeEquipment);
  return Added(player, loaded);
}

Tessolt::Promise<Player*> GameMode::AddDummyPlayer(bool shouldRecordReplay) {
  if (!gameCore || !gameCore->track) return NoTrack();
  Tessolt::Deferred<> loaded;
  Player* player = Player::InstantiateDummyPlayer(loaded, SavedEquipment(), *gameCore->track, shouldRecordReplay);
  return Added(player, loaded);
}

Tessolt::Promise<> GameMode::UpdateCurrentPlayerEquipment(const engine::Handle<engine::Component>& listener) {
  // SetEquipment may hand back a promise that is already settled, hence Unsettled. Without a
  // current player there is nothing to change and the returned promise simply resolves.
  if (m_currentPlayer) return Unsettled(m_currentPlayer->SetEquipment(SavedEquipment()));
  return Tessolt::PromiseFactory::StartNew(listener, [] {});
}

void GameMode::OnApplicationPause(bool pausing) {
  // Only the way into the background saves: a mobile system may end a suspended app without
  // calling it again. didUseNitro stays set here, because OnRestart and shouldAddHighscore still
  // read it.
  if (!pausing) return;
  if (UnsyncedTrackStats::isDirty()) UnsyncedTrackStats::Save();
  if (PlayerInput::didUseNitro && PlayerData().nitro.isLoaded) PlayerData().nitro.Save();
}

void GameMode::currentPlayer(Player* player) {
  m_currentPlayer = player;
  if (RaceCamera* camera = raceCamera()) {
    // Null is allowed and takes the target away from the camera. Before a level is built there is
    // no camera, and only the member is set.
    RaceCameraTarget* target = player ? &player->cameraTarget() : nullptr;
    // The mode whose current player lets the camera's ground push-up decay.
    camera->gameMode = this;
    camera->currentPlayer = target;
    camera->ChangeTarget(target);
  }
}

// Looked up on each call because the level comes and goes with loading and teardown. The result is
// null before the build and also when the level's camera is of another type, so callers test it.
RaceCamera* GameMode::raceCamera() const {
  Level* built = gameCore ? gameCore->level : nullptr;
  return built ? dynamic_cast<RaceCamera*>(built->raceCamera) : nullptr;
}

// RemovePlayer here only forwards to the core, so this loop ends only if the core's removal also
// takes the participant out of this list.
void GameMode::ClearPlayers() {
  while (!players.empty()) RemovePlayer(players.back());
}

// Counts from 1 and is a race place only as of the last sort. If the current player is not in the
// list, the result is one past the end: 4 with three participants.
int GameMode::localPlayerPosition() const {
  const auto it = std::find(players.begin(), players.end(), m_currentPlayer);
  return 1 + static_cast<int>(it - players.begin());
}

// Finished participants come before unfinished ones; among the finished the lower time leads,
// among the rest the longer distance. Times of 41.2 and 39.8 with distances of 95 and 120 still
// under way give the order 39.8, 41.2, 120, 95.
bool GameMode::RaceOrderLess(const Player* a, const Player* b) {
  const bool fa = a->finished(), fb = b->finished();
  if (fa != fb) return fa;
  // A NaN compares false with everything, which is no strict weak ordering: it goes last.
  auto nanLast = [](float x, float y, bool ascending) {
    if (std::isnan(x)) return false;
    if (std::isnan(y)) return true;
    return ascending ? x < y : x > y;
  };
  if (fa) return nanLast(a->raceTime(), b->raceTime(), true);
  return nanLast(a->distanceTraveled(), b->distanceTraveled(), false);
}

// The stable sort keeps equals in their former order, so two participants level with each other do
// not swap places at every ranking.
void GameMode::SortPlayersInRaceOrder() { std::stable_sort(players.begin(), players.end(), RaceOrderLess); }

// ---------------------------------------------------------------- the race loop

namespace {

// The participant's impact speeds over the built level (the detector asks on landing frames only).
float BandImpactOnLevel(const PlayerSnapshot& s, const Level& level) {
  // LevelRaceTrack takes a mutable level, hence the const_cast. The wrapper is a temporary that
  // lasts for this one call.
  return Player::GetImpactSpeedSledBandTowardsTrack(s, LevelRaceTrack(const_cast<Level&>(level)));
}
float SkiImpactOnLevel(const PlayerSnapshot& s, const Level& level) {
  return Player::GetImpactSpeedSledSkiTowardsTrack(s, LevelRaceTrack(const_cast<Level&>(level)));
}

// What the trick detector reads of the current participant this frame.
TrickParticipantView TrickViewOf(Player& p) {
  // The view points into the participant and its snapshot instead of copying them, so it must not
  // be kept beyond the frame it is made for.
  TrickParticipantView v;
  v.player = &p;
  v.isLocal = p.type == Player::Type::Local;
  v.isComputerRider = p.playerAI != nullptr;
  v.hasCrossedFinishLine = p.laps.hasCrossedFinishLine;
  v.isRagdolling = p.isRagdolling();
  v.numCompletedLaps = p.numCompletedLaps();
  const std::optional<ParticipantInput> input = p.raceInput();
  v.nitro = input && input->nitro;
  v.whip = input && input->whip;
  v.snapshot = &p.snapshot;
  // A participant without live physics leaves the angle and the sled state at the view's defaults.
  // The wrapper below is tested separately, since either may be absent.
  if (p.physics && p.physics->snowmobile) {
    const Snowmobile& s = *p.physics->snowmobile;
    v.bikeAngle = static_cast<float>(p.physics->gyro->bikeAngle);
    // Filled by position: the order here has to follow the order of the members of sled, and most
    // neighbours share a type, so a swap would still compile.
    v.sled = {s.isAirborne,      s.isFrontSkiInAir,      s.isRearBandInAir,     s.isCrashing,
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

namespace {
// Gives an empty id when no level is set, so callers need no test of their own.
std::string LevelIdOf(const GameMode& mode) {
  return mode.level ? TrickDetector::TrackIdOf(*mode.level) : std::string();
}

MissionRaceType MissionRaceTypeOf(const GameMode& mode) {
  using R = MissionRaceType;
  switch (mode.gameModeType()) {
    case GameModeType::Career:
      return R::Qualify;
    case GameModeType::Versus:
      return R::Duel;
    case GameModeType::DailyDash:
      return R::DailyDash;
    default:
      return R::Unknown;
  }
}
}  // namespace

// The pause keys and a waiting pause request come first, then the core's tick, and then what is
// shown. While the rewind view is open in a started race, the frame ends early: no ranking, no
// trick check and no snow trace.
void GameMode::FrameStep(float deltaTime) {
  if (!isLoaded || !gameCore) return;
  UpdatePausePopupKeys();
  // A pause asked for while the race waits to resume opens the popup at once.
  if (gameInput.isWaitingForInputToResume() && gameInput.pause()) {
    // Cleared here so that the next fixed step does not handle the same request again.
    gameInput.SetPause(false);
    OpenPausePopup();
  }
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
  HUDGame* racing = HUD::hasInstance() && HUD::instance()->isShowingGame() ? HUD::instance()->existingGame() : nullptr;
  // The total counts as 1 unless the first two in the list are both shown: with four participants
  // and the second one hidden, the HUD is told 1.
  auto shownTotal = [&] { return count >= 2 && players[0]->isShown() && players[1]->isShown() ? count : 1; };
  if (gameCore->hasRaceStarted) {
    updatePositionTimer += deltaTime;
    // The final place at the frame of the finish: one more than the ghosts that were faster.
    if (m_currentPlayer && m_currentPlayer->finished() && !refreshPositionOnCrossingFinishLine && racing) {
      refreshPositionOnCrossingFinishLine = true;
      // Uses the ghosts' recorded finish times, so it does not matter how far they have got on the
      // track. With an own time of 42.0 and ghosts of 40.5, 41.0 and 43.2, two are faster and the
      // place is 3. The flag set above keeps the ranking below from overwriting it.
      int faster = 0;
      for (const Player* p : players)
        if (p->type == Player::Type::Replay && p->replay && p->replay->replay &&
            p->replay->replay->header.finishTime < m_currentPlayer->raceTime())
          ++faster;
      racing->SetPosition(faster + 1, count);
    }
    // Ranking runs at intervals and not every frame. The timer restarts from 0, dropping the
    // excess, so two rankings are always more than rankingInterval apart. The sort happens without
    // a HUD too, as the spectator display and the rival arrows use its order.
    if (updatePositionTimer > rankingInterval) {
      updatePositionTimer = 0;
      SortPlayersInRaceOrder();
      const int total = shownTotal();
      if (racing && m_currentPlayer && !m_currentPlayer->finished() && !refreshPositionOnCrossingFinishLine) {
        // index and lastPlayerPosition count from 0, position and previousPosition from 1. The
        // missions get the former, the HUD and the mods the latter, so second place is 1 for one
        // and 2 for the other.
        const int index = localPlayerPosition() - 1;
        position = index + 1;
        if (index != lastPlayerPosition) {
          MissionManager::instance().OnRankChanged(LevelIdOf(*this), lastPlayerPosition, index, gameModeType());
          lastPlayerPosition = index;
        }
        racing->SetPosition(position, total);
        for (HUDTrackChallengeToast* toast : racing->trackChallengeToasts)
          if (toast) toast->SetCurrentPlayerPosition(position);
        // Restart sets previousPosition to -1, which no place equals, so the first ranking of a
        // new attempt is always reported.
        if (position != previousPosition) modsHub->CallOnPositionChanged(position, total);
        previousPosition = position;
      }
    }
    if (racing && racing->opponentArrows) UpdateRivalArrows(*racing->opponentArrows);
    if (m_currentPlayer && trickDetector) {
      const TrickParticipantView view = TrickViewOf(*m_currentPlayer);
      trickDetector->CheckForTricks(&view, level, gameModeType());
    }
  } else if (racing && m_currentPlayer) {
    racing->SetPosition(1, shownTotal());
    if (racing->opponentArrows) racing->opponentArrows->SetLeadArrows(HUDGameOpponentArrows::Side::None);
  }
  if (racing && m_currentPlayer) {
    const int laps = gameCore->track ? gameCore->track->laps() : 1;
    racing->SetTime(m_currentPlayer->raceTime());
    // The lap shown is the one under way, held at the last after the finish: of 3 laps, 0
    // completed shows 1, and 3 completed gives 4, clamped to 3. std::clamp needs laps to be at
    // least 1, which the fallback above ensures without a track.
    racing->SetLap(std::clamp(m_currentPlayer->numCompletedLaps() + 1, 1, laps), laps);
  }
  // Watching runs: the spectator HUD shows the current participant's the same way, every frame.
  HUDSpectator* watching = !racing && HUD::hasInstance() && HUD::instance()->isShowingSpectator()
                               ? HUD::instance()->existingSpectator()
                               : nullptr;
  if (watching && m_currentPlayer) {
    const int laps = gameCore->track ? gameCore->track->laps() : 1;
    watching->SetTime(m_currentPlayer->raceTime());
    watching->SetLap(std::clamp(m_currentPlayer->numCompletedLaps() + 1, 1, laps), laps);
    // The place comes from the list as last sorted, so it changes only with a ranking. Before the
    // start the order means nothing yet and 1 is shown.
    watching->SetPosition(gameCore->hasRaceStarted ? localPlayerPosition() : 1, shownTotal());
  }
  UpdateSnowTrace();
}

void GameMode::UpdateRivalArrows(HUDGameOpponentArrows& arrows) {
  using Side = HUDGameOpponentArrows::Side;
  RaceCamera* camera = raceCamera();
  Player* me = m_currentPlayer;
  // Before the finish, with a rival beside the player: the one behind the leader, else the leader.
  if (!camera || !me || me->finished() || players.size() < 2 || !players[0]->isShown() || !players[1]->isShown()) {
    arrows.SetLeadArrows(Side::None);
    return;
  }
  const engine::Vector3 mine = me->centerOfMass();
  // Taken from the last ranking, the same one that ordered players, so the choice of rival below
  // fits the place shown.
  const bool leading = position == 1;
  const Player* rival = leading ? players[1] : players[0];
  engine::Vector3 target = rival->centerOfMass();
  // A leader who has finished is no longer worth chasing, so the arrow points to the finish line.
  // The finish is a distance from the start: a start at 20 and a finish at 300 give x = 320, with
  // the track's height there and the rival's depth kept.
  if (!leading && rival->finished() && gameCore->track) {
    const RaceTrack& track = *gameCore->track;
    const float x = track.startLinePosition() + track.finishLinePosition();
    target = {x, track.GetCachedElevation(x), target.z};
  }
  ShowRivalArrow(arrows, *camera, mine, target, leading);
}

void GameMode::ShowRivalArrow(HUDGameOpponentArrows& arrows, const RaceCamera& camera, engine::Vector3 mine,
                              engine::Vector3 target, bool leading) {
  using Side = HUDGameOpponentArrows::Side;
  if (camera.IsInsideViewfrustum(target)) {
    arrows.SetLeadArrows(Side::None);
    return;
  }
  const engine::Vector3 at = camera.transform().position();
  // The direction is measured from the middle of the view at the player's depth, but the distance
  // from the player. If no such middle is found, the camera's own position stands in.
  const engine::Vector3 center = camera.ViewCenterInWorld(mine.z).value_or(at);
  // The distance is cut towards zero and keeps its sign: with the player at 100 and the rival at
  // 87.3, -12.7 becomes -12.
  arrows.SetLeadArrows(leading ? Side::Left : Side::Right, static_cast<int32_t>(std::trunc(target.x - mine.x)),
                       {target.x - center.x, target.y - center.y});
}

void GameMode::UpdateSnowTrace() {
  if (!level || !gameCore || !gameCore->track) return;
  // Snapshot positions count from the start line, while the level is asked by its own x, so start
  // is added to each x before a lookup or a mark.
  const float start = gameCore->track->startLinePosition();
  // The front ski presses a short wedge behind it, deepest 1 m back; the track adds up.
  static constexpr std::array<std::pair<float, float>, 7> kSkiWedge{
      {{-1.2f, 0.8f}, {-1.0f, 1.0f}, {-0.8f, 0.9f}, {-0.6f, 0.8f}, {-0.4f, 0.7f}, {-0.2f, 0.6f}, {0.0f, 0.5f}}};
  for (Player* p : gameCore->players) {
    const PlayerSnapshot& s = p->snapshot;
    const int row = p->startIndex();
    if (s.hasFrontSkiContact) {
      const float x = s.snowmobile.frontSki.position.x + start;
      if (level->GetTrackMaterialProportions(x).water < 128) {
        // Depth below the surface, full at 0.1: a ski 0.05 under gives 0.5, one above the snow
        // gives 0. With 0.5 the wedge presses 0.5 at 1 m behind the ski and 0.25 right at it.
        const float depth =
            std::clamp((level->GetCachedElevation(x) - s.snowmobile.frontSki.position.y) * 10.0f, 0.0f, 1.0f);
        for (const auto& [dx, share] : kSkiWedge)
          level->TouchTrace(x + dx, row, depth * share, Level::TraceChannel::ski);
      }
    }
    if (s.hasRearBandContact) {
      const auto& band = s.snowmobile.rearBand;
      // The band marks a single spot midway between its two wheels. The amount grows with wheel
      // speed from a base of 0.05, so a standing sled still leaves something and a speed of 10
      // gives 0.25.
      const float x = (band.rearWheelPosition.x + band.frontWheelPosition.x) / 2 + start;
      level->AppendTrace(x, row, std::fabs(band.rearWheelVelocity.magnitude()) * 0.02f + 0.05f,
                         Level::TraceChannel::band);
    }
  }
  // Applied once, after the marks of all participants are in.
  level->ApplyTrace();
}

void GameMode::FixedStep(float deltaTime) {
  if (!isLoaded || !gameCore) return;
  Chronos::UpdateTime();
  // The core steps first because the local participant merges the controller input during its
  // step; the requests read below therefore include this step's presses. The recording also takes
  // the state after the step.
  gameCore->FixedTick(deltaTime);
  if (rewind) rewind->Record();
  const bool restart = gameInput.restart(), pause = gameInput.pause();
  // Both requests are cleared whether or not they are granted, so a refused press is dropped and
  // does not fire later when conditions change.
  gameInput.SetRestart(false);
  gameInput.SetPause(false);
  const bool pauseCounts = pause && gameCore->allowPlayerToThrottle;
  // The starting line decides when the level has one; otherwise the race counts as open once it
  // has started. A restart before that is ignored.
  const bool gateOpen = level && level->startingLine ? level->startingLine->isOpen() : gameCore->hasRaceStarted;
  if (restart && canRestart() && m_currentPlayer && gateOpen &&
      !(m_currentPlayer->finished() && !canRestartAfterFinishLine())) {
    Restart();
    // A pause pressed in the same step is dropped in favour of the restart.
    return;
  }
  if (pauseCounts && !isExiting) {
    switch (pauseExitAction()) {
      case PauseExitAction::Pause:
        // The request is lost while a loading screen is showing; the popup does not open
        // afterwards.
        if (LoadingScreen::hasInstance() && LoadingScreen::weakInstance()->isShowing()) break;
        OnOpenPausePopup();
        OpenPausePopup();
        break;
      case PauseExitAction::Exit:
        ExitToMenu();
        break;
      case PauseExitAction::None:
        break;
    }
  }
}

void GameMode::UpdatePausePopupKeys() {
  if (!pausePopup.isOpen() || !playerInput) {
    // While the popup is closed both keys count as held, so the press that opened it must be
    // released before the same key can close it again. Without this the popup would close on the
    // next frame.
    popupPauseHeld_ = popupRestartHeld_ = true;
    return;
  }
  const bool pauseDown = playerInput->Pressed(playerInput->pause);
  const bool restartDown = playerInput->Pressed(playerInput->restart);
  // Only a new press counts, and pause wins when both keys go down in one frame.
  if (pauseDown && !popupPauseHeld_) {
    pausePopup.Resume();
  } else if (restartDown && !popupRestartHeld_) {
    pausePopup.Restart();
  }
  popupPauseHeld_ = pauseDown;
  popupRestartHeld_ = restartDown;
}

void GameMode::BackToPause() {
  if (pausePopup.isOpen()) {
    pausePopup.Resume();
    return;
  }
  // Raises the request instead of opening the popup, so the fixed step applies its usual
  // conditions. With player input refused, the setter leaves the flag false and nothing happens.
  gameInput.SetPause(true);
}

void GameMode::OpenPausePopup() {
  if (pausePopup.isOpen()) return;
  pausePopup.mode = this;
  pausePopup.levelId = LevelIdOf(*this);
  pausePopup.zoneTier = zoneTier;
  pausePopup.canRestart = [this] { return canRestart(); };
  pausePopup.onExit = [this] { ExitToMenu(); };
  // The popup object is used again for each opening, so a callback left from an earlier one has to
  // be removed when rewinding is not possible now.
  pausePopup.onRewind = nullptr;
  if (isRewindEnabled() && rewind && rewind->canOpen())
    pausePopup.onRewind = [this] {
      // Tested again at the press, since the state may have changed while the popup was open.
      if (rewind && rewind->canOpen() && !isExiting) rewind->Open();
    };
  pausePopup.currentPlayerAudio = [this]() -> AudioParticipant* {
    return m_currentPlayer ? &m_currentPlayer->audioView() : nullptr;
  };
  pausePopup.Open(&gameInput);
}

void GameMode::RewindWasActivated() {
  ++rewindsUsed;
  // The run may go back to before the finish, so the final place must be worked out anew at the
  // next crossing.
  refreshPositionOnCrossingFinishLine = false;
}

void GameMode::ResetTraceToPlayerPositions() {
  if (!level || !gameCore) return;
  const float start = gameCore->track ? gameCore->track->startLinePosition() : 0.0f;
  for (Player* p : gameCore->players)
    level->ResetTraceToCurrentPosition(p->snapshot.snowmobile.frontSki.position.x + start, p->startIndex());
  level->ApplyTrace();
}

void GameMode::OnCrossedFinishLine(Player& player) {
  // Ghosts and other participants cross the line too; only the current one counts here.
  if (&player != m_currentPlayer) return;
  ++currentPlayerFinishes;
  if (player.isPlayersOwnRun()) {
    auto& stats = PlayerData().stats;
    stats.data.timePlayed += player.raceTime();
    stats.data.distanceTraveled += player.distanceTraveled();
    if (stats.isLoaded) stats.Save();
  }
  if (RaceCamera* camera = raceCamera()) camera->PlayFinishLineAnimation();
}

void GameMode::Restart() {
  refreshPositionOnCrossingFinishLine = false;
  previousPosition = -1;
  if (trickDetector) trickDetector->Reset();
  // Reported before the core restarts, because the race time is gone after that. The last argument
  // is true for a restart, while Unload passes false for leaving.
  MissionManager::instance().OnAbortCurrentRace(LevelIdOf(*this), gameModeType(),
                                                m_currentPlayer ? m_currentPlayer->raceTime() : 0.0f,
                                                MissionRaceTypeOf(*this), true);
  // Read before the core's restart resets the participant and handed to OnRestart below. It stays
  // 0 when a replay is being watched or there is no current player.
  float distance = 0;
  if (!isWatchingReplay && m_currentPlayer) {
    distance = m_currentPlayer->distanceTraveled();
    if (m_currentPlayer->isPlayersOwnRun()) {
      auto& stats = PlayerData().stats.data;
      ++stats.totalAttempts;
      stats.timePlayed += m_currentPlayer->raceTime();
      stats.distanceTraveled += distance;
    }
  }
  gameCore->Restart();
  // Camera, recording and trace follow the core's restart, so that they begin from the
  // participants' new places and not from where the last attempt ended.
  if (RaceCamera* camera = raceCamera()) camera->OnRestart();
  if (rewind) rewind->ResetRecording();
  if (level) level->ResetTrace();
  OnRestart(distance);
  modsHub->CallOnRestart();
  Audio::ChangeMusicPlaylist(Audio::PlayLists::RaceMusic, 1, 0, true, 2);
}

void GameMode::OnRestart(float) {
  auto& nitro = PlayerData().nitro;
  if (nitro.isLoaded) {
    const bool free = giveFreeNitroOnRestart();
    // Topped up from the wallet unless free; what the tank or the race burnt is saved.
    const bool refilled = nitro.data.RefillNitroTank(free);
    // A free refill is not written. Otherwise a save is due when the tank was topped up or when
    // the last attempt burnt some, which is why didUseNitro is cleared only after this test.
    if (!free && (refilled || PlayerInput::didUseNitro)) nitro.Save();
    if (refilled && raceButtons && HUD::instance()->isShowingGame()) {
      raceButtons->ShowNitroManaFlowSequence();
      raceButtons->UpdateNitroDisplay(true);
    }
  }
  PlayerInput::didUseNitro = false;
  if (HUDGame* racing = HUD::instance()->game()) racing->OnRestart();
}

void GameMode::Unload() {
  // A newer mode may already show the racing HUD: only this mode's own HUD goes with it.
  if (HUD::hasInstance())
    if (HUDGame* racing = HUD::instance()->existingGame(); racing && (!racing->mode || racing->mode == this))
      HUD::instance()->RemoveGame();
  if (level && level->levelData && level->levelData->meta)
    MissionManager::instance().OnAbortCurrentRace(LevelIdOf(*this), gameModeType(),
                                                  m_currentPlayer ? m_currentPlayer->raceTime() : 0.0f,
                                                  MissionRaceTypeOf(*this), false);
  PlayerInput::SetMultiTouchEnabled(false);
  Audio::OnLeaveRace();
  RaceEscape::SetRaceRunning(false);
  // The race held the save uploads and advert downloads while it ran; however it was left (a
  // finish, the pause popup, a failed start), the menus sync and load adverts again.
  ZarnNet::Net().isSyncingAllowed = true;
  ZarnNet::Net().isAdDownloadingEnabled = true;
  // Given up before the object is destroyed, so that nothing finds this mode as the current one in
  // the meantime.
  Unregister();
  engine::Destroy(&gameObject());
  engine::Assets::UnloadUnusedAssets();
  TopBarView::Activate(true);
}

// ---------------------------------------------------------------- exits

void GameMode::BeginExit(bool fadeMusicToZero, std::function<void()> land) {
  // Undoes a pause first, so the time scale is back at 1 before the fade begins.
  gameInput.Unpause();
  pausePopup.Reset();
  Audio::ChangeMusicPlaylist(Audio::PlayLists::MenuMusic, 1, 0.5f, true, 1);
  // Turns away further exits and makes FixedStep ignore pause requests while the screen fades in.
  isExiting = true;
  LoadingScreen& screen = LoadingScreen::Open();
  screen.InitStandard(fadeMusicToZero);
  screen.onFadeInComplete = [this, land = std::move(land)] {
    // The mode is destroyed by its unload: nothing after it may reach this object.
    Unload();
    // Without a loader, a promise that resolves by itself takes its place, so the landing runs
    // through the same handlers either way.
    const auto& load = RaceServices::Get().loadMenuBackground;
    auto background =
        load ? load() : Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) { done.Resolve(); });
    background.Done([land] {
      engine::Assets::UnloadUnusedAssets();
      land();
    });
    background.Fail(
        [](const Tessolt::Value& reason) { engine::Log::Error("Leaving the race: " + Tessolt::ValueText(reason)); });
  };
}

void GameMode::ExitToMenu() { ExitToMenuThen(nullptr); }

void GameMode::ExitToMenuThen(std::function<void()> completed) {
  // A second request during an exit is dropped together with its callback.
  if (isExiting) return;
  BeginExit(true, [completed = std::move(completed)] {
    LoadingScreen::Open().InitStandard(true);
    // The order matters: menus are unstashed, missing ones rebuilt, the callback run, and the
    // loading screen closed last, so the player does not see the menus being put together.
    Menu<>::Unstash([completed] {
      RecreateMenus([completed] {
        if (completed) completed();
        if (LoadingScreen* screen = LoadingScreen::weakInstance()) screen->Close();
      });
    });
    HUD::instance()->Hide();
  });
}

void GameMode::ExitToMenuWithOptions(bool openBattlepassMenu) {
  if (isExiting) return;
  // The battle pass screen only over a loaded season (none loads in this configuration).
  const bool battlePass = openBattlepassMenu && BattlePassCSVLoader::IsLoaded();
  // Copied now because the landing runs after Unload has destroyed the mode, when the member can
  // no longer be read.
  std::function<void()> completed = onExitToMenuCompleted;
  BeginExit(true, [completed, battlePass] {
    LoadingScreen::OpenImmediate().InitStandard(true);
    Menu<>::Unstash([battlePass] {
      if (LoadingScreen* screen = LoadingScreen::weakInstance()) screen->Close();
      if (battlePass) Menu<>::OpenNamed("BattlePassMenu");
    });
    // The callback runs only when a menu is already there; otherwise the main menu is opened in
    // its place.
    if (!Menu<>::current()) {
      Menu<>::OpenNamed(Menu<>::kMainMenuName);
    } else if (completed) {
      completed();
    }
    HUD::instance()->Hide();
  });
}

void GameMode::ExitToCareerMenu() {
  if (isExiting) return;
  std::function<void()> completed = onExitToMenuCompleted;
  BeginExit(false, [completed] {
    LoadingScreen::OpenImmediate().InitStandard(false);
    Menu<>::Unstash();
    auto opened = [completed] {
      if (LoadingScreen* screen = LoadingScreen::weakInstance()) screen->Close();
      if (completed) completed();
    };
    // Builds what belongs beneath the career menu. With no menu, main and game mode are opened
    // first; on the main menu only the game mode is added; over any other menu the career menu
    // opens directly.
    Menu<>* menu = Menu<>::current();
    if (!menu) {
      Menu<>::OpenNamedImmediate(Menu<>::kMainMenuName);
      Menu<>::OpenNamedImmediate(Menu<>::kGameModeMenuName);
    } else if (Menu<>::IsOfType(menu, Menu<>::kMainMenuName)) {
      Menu<>::OpenNamedImmediate(Menu<>::kGameModeMenuName);
    }
    Menu<>::OpenNamed(kCareerMenuName, opened);
    HUD::instance()->Hide();
  });
}

// Fills in the menus up to the career menu when there is none or only the main menu is current,
// and leaves any other menu as it is. onComplete is called on each path, and an empty one is
// accepted.
void GameMode::RecreateMenus(const std::function<void()>& onComplete) {
  Menu<>* menu = Menu<>::current();
  if (!menu) {
    Menu<>::OpenNamedImmediate(Menu<>::kMainMenuName);
    Menu<>::OpenNamedImmediate(Menu<>::kGameModeMenuName);
    Menu<>::OpenNamedImmediate(kCareerMenuName);
  } else if (Menu<>::IsOfType(menu, Menu<>::kMainMenuName)) {
    Menu<>::OpenNamed(Menu<>::kGameModeMenuName);
    Menu<>::OpenNamed(kCareerMenuName);
  }
  if (onComplete) onComplete();
}

bool GameMode::shouldAddHighscore(bool isLoggedIn) const {
  const bool hasRun = m_currentPlayer && m_currentPlayer->recording;
  // A test event (also "Contest") takes any time, but a score without a run or an account is
  // refused by the server all the same.
  if (const std::string* event = raceEventName()) {
    std::string lower = *event;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII text.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find("test") != std::string::npos) return hasRun && isLoggedIn;
  }
  // A finish line moved for debugging makes the time worthless as a score. Test events have
  // returned above and skip this as well as the time and nitro rules.
  if (::Race().debugEarlyFinishLinePosition && *::Race().debugEarlyFinishLinePosition > 0) return false;
  if (!isLoggedIn) return false;
  // With the last line this accepts times above 3 up to and including 600: 3.0 is refused, 600.0
  // passes. A NaN gets past this test but fails the last one.
  if (!hasRun || m_currentPlayer->raceTime() <= 3) return false;
  // Once nitro was used, the mode must allow both nitro itself and highscores set with it.
  if (PlayerInput::didUseNitro && !(allowNitro() && allowNitroHighscores())) return false;
  return m_currentPlayer->raceTime() <= 600;
}

// ---------------------------------------------------------------- typed modes

namespace {
// The map is made on the first call, so templates can be added even from static initialisers,
// whatever order those run in.
std::map<std::string, GameModeTemplates::Factory>& Templates() {
  static std::map<std::string, GameModeTemplates::Factory> templates;
  return templates;
}
}  // namespace

// The name is stored with the GameModes/ prefix, while Instantiate expects the full path: what is
// added as Versus is found as GameModes/Versus. Adding a name twice replaces the earlier factory.
void GameModeTemplates::Add(const std::string& name, Factory factory) {
  Templates()["GameModes/" + name] = std::move(factory);
}

// An unknown path is logged and gives null, so the caller has to test the result.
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
  // made is used without a test and must not be null.
  engine::Destroy(&made->gameObject());
}

// Looks at no more than the first three replays and skips null ones, so the result lies between 0
// and 3. An equal time does not count as beaten.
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
    // With replays of 30, 35 and 40 and a time of 36, two are faster and the progress earned is 3
    // - 2 = 1. Stored progress is only ever raised, so a slower run later takes nothing away.
    const auto earned = static_cast<LevelProgress>(3 - BeatenByCount(mode, me->raceTime()));
    if (static_cast<int>(meta.progress) < static_cast<int>(earned)) meta.progress = earned;
  }
  result.players.push_back(
      {UserTrackResult::PlayerType::Player, me->raceTime(), me->username, me->equipment, me->teamRecord()});
  for (Player* p : mode.players) {
    if (p->type != Player::Type::Replay) continue;
    // The recorded time is preferred because a ghost may still be riding when the player finishes;
    // its race time so far would be too low.
    const float t = p->replay && p->replay->replay ? p->replay->replay->header.finishTime : p->raceTime();
    result.players.push_back({UserTrackResult::PlayerType::Replay, t, p->username, p->equipment, p->teamRecord()});
  }
  return result;
}

void PlayModeBase::EndGenericFinish(GameMode& mode, UserTrackResult result) {
  HUD::instance()->Hide();
  PlayerInput::SetMultiTouchEnabled(false);
  mode.gameCore->allowPlayerInput = false;
  // The end-of-race screen, taking no touch until it has been set up.
  if (EndRaceScreen* screen = EndRaceScreen::OpenGeneral()) {
    screen->SetActive(true);
    screen->SetInteractable(false);
    screen->InitGeneralPlayMode(&mode, result);
    screen->SetInteractable(true);
  }
  // Moved only after the screen has been set up from it; result is not to be read below this line.
  lastResult = std::move(result);
  if (Player* me = mode.currentPlayer(); me && me->recording) {
    // The run is finalised before a new recording with the same equipment replaces it. The old one
    // is still alive while its header is read, since the new object is built before the
    // assignment.
    me->recording->FinalizeReplay(me->raceTime(), true);
    me->recording =
        std::make_shared<::Replay>(me->level ? me->level->startLinePosition() : 0.0f, me->recording->header.equipment);
  }
  finishRaceRoutine = {};
}

// True without a current player, while CurrentPlayerFinished is false then: a wait for the sled to
// stop does not hang when nobody is left.
bool PlayModeBase::CurrentPlayerHasStopped(const GameMode& mode) {
  return !mode.currentPlayer() || mode.currentPlayer()->hasStopped();
}
bool PlayModeBase::CurrentPlayerFinished(const GameMode& mode) {
  return mode.currentPlayer() && mode.currentPlayer()->finished();
}
float PlayModeBase::CurrentPlayerRaceTime(const GameMode& mode) {
  return mode.currentPlayer() ? mode.currentPlayer()->raceTime() : 0.0f;
}
void PlayModeBase::DeactivateFinishLineEffects(GameMode& mode) {
  if (mode.level && mode.level->finishLineFX) mode.level->finishLineFX->DeactivateFinishLineEffects();
}

ModsGameMode* ModsGameMode::Current() {
  // When this service is set, its answer is final, even a null one; the current race mode is used
  // only when the service is not set.
  if (const auto& mode = RaceServices::Get().modsGameMode) return mode();
  return GameMode::current();
}
