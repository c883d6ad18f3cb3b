/*
 * Runs one timed qualification session on a league event track against the rider's own best run.
 * StartRace chains the loading screen, LoadGameInternal, the cached ghost and EnterRace, while
 * WaitForStartAnimation holds the controls until the HUD is visible. FixedUpdate charges driving
 * time to secondsUsedRacing, which is written back to the event's stats at pauses, finishes and
 * unloading. DelayedFinishRace ranks the run, stores an improvement with its recording and opens
 * the end screen, from which the rider restarts or leaves through DoExitToMenu. Asynchronous steps
 * test a handle before touching the mode.
 */
#include "race/modes/LeagueQualifyEventMode.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "foundation/promise/PromiseFactory.h"
#include "ui/UIServices.h"
#include "ui/framework/TopBarView.h"
#include "foundation/localization/LocalizationManager.h"
#include <nlohmann/json.hpp>
#include "core/Time.h"
#include "garage/BikePart.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/SledEquipment.h"
#include "level/LevelMeta.h"
#include "level/builder/Level.h"
#include "level/builder/StartingLine.h"
#include "net/GlobalSettings.h"
#include "race/RaceServices.h"
#include "race/modes/ModeSteps.h"
#include "race/core/EndRaceScreen.h"
#include "race/core/PlayerInput.h"
#include "race/core/hud/HUD.h"
#include "race/opponents/LocalReplayCache.h"
#include "race/modes/LeagueRules.h"
#include "race/participant/Player.h"
#include "race/presentation/camera/RaceCamera.h"
#include "ui/UIServices.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "ui/framework/MenuTransition.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/Analytics.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

using ZarnNet::Glimra::UserData::RaceEvents;

using ModeSteps::LoadBackground;
using ModeSteps::ReasonText;
using ModeSteps::ShowTopBar;
using ModeSteps::UnloadBackground;

// Returns a reference into the player's events section, so the setters called on it change the
// data that SaveEvents writes. An event without a group is looked up with an empty group id.
RaceEvents::EventStats& StatsOf(const RaceEvent& event) {
  return PlayerData().events.data.GetEventStats(event.id, event.groupId.value_or(std::string()));
}

void SaveEvents() {
  if (PlayerData().events.isLoaded) PlayerData().events.Save();
}

// The highest rarity at the loan tier: what a sled may have here.
int32_t MaxBikePower() {
  return BikeTools::CreateWithRarity(BikePartRarityTools::maxRarity, LeagueQualifyEventMode::loanSledTier, -1)
      .totalStats();
}

}  // namespace

// ---------------------------------------------------------------- the start

LeagueQualifyEventMode::Equipment LeagueQualifyEventMode::CreateLoanEquipment(const Equipment& saved) {
  // The loan keeps the rider's own look but gets a newly made Legendary sled at loanSledTier. The
  // saved equipment is only read through a copy and is not changed.
  Equipment loan;
  loan.rider = saved.rider;
  Equipment::Bike bike = BikeTools::CreateWithRarity(BikePartRarity::Legendary, loanSledTier, -1);
  Equipment copy = saved;
  const Equipment::Bike& current = copy.currentBike();
  const auto& sets = BikeUpgrades().decalBySet;
  if (const auto it = sets.find(loanSledDecalSet); it != sets.end()) {
    for (const auto& decal : it->second) {
      if (!decal) continue;
      // A decal is applied only where the rider's current sled has a part of that type; the other
      // decals of the set are passed over.
      if (const std::string* partId = current.PartId(static_cast<int32_t>(decal->type)))
        BikeTools::SetOverrideBikePartDecalId(bike, *partId, decal->id, loanSledTier);
    }
  } else {
    // A missing set is not fatal: the loan sled is still returned, just without those decals.
    engine::Log::Warning(std::string("League loan sled: no decal set ") + loanSledDecalSet);
  }
  EquipmentTools::SetCurrentBike(loan, std::move(bike));
  return loan;
}

Tessolt::Promise<LeagueQualifyEventMode*> LeagueQualifyEventMode::StartRace(const RaceEvent& raceEvent,
                                                                            int32_t trackIndex,
                                                                            std::shared_ptr<LevelMeta> levelMeta,
                                                                            const Equipment& equipment) {
  Tessolt::Deferred<LeagueQualifyEventMode*> result;
  // Checked before the loading screen opens and before the started track is stored, so a refused
  // start has nothing to undo. With three tracks, the indexes 0 to 2 pass.
  if (!levelMeta || trackIndex < 0 || trackIndex >= static_cast<int32_t>(raceEvent.tracks.size())) {
    Tessolt::detail::RejectNextFrame(result, Tessolt::Value(std::string("No such track in the league event")));
    return result.Promise();
  }
  LoadingScreen& loading = LoadingScreen::Open();
  loading.InitEvent(raceEvent, levelMeta->GetDisplayName());
  if (StatsOf(raceEvent).SetStartedTrackIndex(trackIndex)) SaveEvents();

  // Shared holder for the mode. The failure handler is built before the mode exists, so it looks
  // here later and unloads the mode if one was made by then.
  auto made = std::make_shared<engine::Handle<engine::Component>>();
  auto fail = [result, made](const Tessolt::Value& reason) {
    const std::string text = ReasonText(reason);
    engine::Log::Warning("League qualification: the race did not start: " + text);
    if (*made)
      if (auto* mode = static_cast<LeagueQualifyEventMode*>(made->Get())) mode->Unload();
    // Recovery runs in order: the menu background first, then the stashed menus, then the error
    // popup, and only then does the loading screen close and the promise reject. Finally lets it
    // go on even when the background does not load.
    LoadBackground().Finally([result, text] {
      Menu<>::Unstash([result, text] {
        ShowTopBar();
        if (auto* popup = Popup<GenericErrorPopup>::Open()) popup->Init("Error", text, {});
        if (LoadingScreen::IsShowing()) LoadingScreen::Open().Close();
        result.Reject(Tessolt::Value(text));
      });
    });
  };

  // The menu background is unloaded only after the fade-in, so the swap happens behind the loading
  // screen.
  loading.AddOnFadeInComplete([raceEvent, trackIndex, levelMeta, equipment, result, fail, made] {
    UnloadBackground()
        .Then([raceEvent, trackIndex, levelMeta, equipment, result, fail, made] {
          auto begin = [raceEvent, trackIndex, levelMeta, equipment, result, fail, made] {
            Menu<>::DidStartRace();
            LeagueQualifyEventMode* mode = Create(templateName);
            if (!mode) {
              fail(Tessolt::Value(std::string("The league qualification mode could not be made")));
              return;
            }
            *made = engine::Handle<engine::Component>(mode);
            engine::Handle<engine::Component> alive(mode);
            // These three fields must be set before LoadGameInternal, which uses them through
            // levelId and UpdateTimeLeft to choose the level and read the time budget.
            mode->raceEvent = raceEvent;
            mode->trackIndex = trackIndex;
            mode->levelMeta = levelMeta;
            mode->LoadGameInternal(equipment)
                .Then([mode, alive, result, fail] {
                  if (!alive) return;
                  // Input stays locked here; WaitForStartAnimation gives it back once the loading
                  // screen and the fly-in are over.
                  mode->gameCore->allowPlayerInput = false;
                  if (RaceCamera* camera = mode->raceCamera())
                    camera->PlayStartAnimation(mode, RaceCameraAnimator::RaceCamAnimationType::FocusOnYou, {});
                  mode->StartRoutine(mode->WaitForStartAnimation());
                  // LoadMyCachedReplay turns a failed load into an empty replay, so a rider
                  // without a stored ghost still gets into the race.
                  LoadMyCachedReplay(alive, mode->levelId()).Then([mode, alive, result, fail](const ReplayRef& cached) {
                    if (!alive) return;
                    mode->EnterRace(cached)
                        .Then([mode, alive, result] {
                          if (!alive) return;
                          if (mode->level) mode->level->Batch();
                          Audio::OnEnterRace(mode->level);
                          Audio::ChangeMusicPlaylist(Audio::PlayLists::RaceMusic, 1, 4, true, 0);
                          ZarnNet::Net().isAdDownloadingEnabled = false;
                          // Update skips the sled power check while this value is zero, so the
                          // check takes effect only from here on.
                          mode->maxBikePowerAllowed = MaxBikePower();
                          LoadingScreen* screen = LoadingScreen::weakInstance();
                          if (screen) {
                            screen->OnAllPlayersLoaded(false);
                            // Cleared as the race is entered; OnStartRace sets it again, and
                            // DoExitToMenu reports an abandoned race only when it is set.
                            screen->AddOnRaceEntered([mode, alive] {
                              if (alive) mode->timeStarted = false;
                            });
                            screen->OnFinishedLoading();
                          }
                          result.Resolve(mode);
                        })
                        .Fail(fail);
                  });
                })
                .Fail(fail);
          };
          // An open menu has to be stashed before the mode is made, so begin runs as the stash's
          // callback; with no menu it runs directly.
          if (Menu<>::current())
            Menu<>::Stash(begin);
          else
            begin();
        })
        .Fail(fail);
  });
  return result.Promise();
}

Tessolt::Promise<> LeagueQualifyEventMode::LoadGameInternal(const Equipment& given) {
  equipment = std::make_unique<Equipment>(given);
  UpdateTimeLeft();
  restartBuffer = engine::Time::realtimeSinceStartupAsDouble();
  engine::Handle<engine::Component> alive(this);
  Tessolt::Deferred<> done;
  gameCore->LoadLevel(levelId(), -1)
      .Then([this, alive, done](Level* loaded) {
        if (!alive) return;
        level = loaded;
        AddLocalPlayerWithEquipment(*equipment, true, PlayerGravity::GravitySettings{})
            .Then([this, alive, done](Player* me) {
              if (!alive) return;
              // The load can succeed and still deliver no rider, which is treated as a failed
              // start.
              if (!me) {
                done.Reject(Tessolt::Value(std::string("The player's sled did not load")));
                return;
              }
              currentPlayer(me);
              if (me->username.empty()) me->username = ZarnNet::GlobalSettings::playerUsername();
              me->onCrash = [this] { ++sessionCrashes; };
              if (LoadingScreen* screen = LoadingScreen::weakInstance()) screen->OnPlayerLoaded();
              HUD::instance()->ShowGame(this);
              if (HUDGame* racing = HUD::instance()->game()) {
                // An event with unlimited sessions has no time budget to show, so its timer
                // element is switched off.
                if (racing->versus.challengeTimeRoot)
                  racing->versus.challengeTimeRoot->SetActive(!raceEvent.unlimitedSessions);
                if (!raceEvent.unlimitedSessions) racing->SetChallengeTime(timeLeft());
                racing->ApplySettings();
                // Hidden for the fly-in; WaitForStartAnimation shows it if nothing else has done
                // so by its time limit.
                racing->SetHidden(true);
              }
              // Syncing and advert downloads stay off while racing. DelayedFinishRace turns both
              // on again, and Restart turns them off for the next run.
              ZarnNet::Net().isSyncingAllowed = false;
              ZarnNet::Net().isAdDownloadingEnabled = false;
              respawnBehindGateTime = engine::Time::realtimeSinceStartup();
              done.Resolve();
            })
            .Fail([done](const Tessolt::Value& r) { done.Reject(r); });
      })
      .Fail([done](const Tessolt::Value& r) { done.Reject(r); });
  return done.Promise();
}

Tessolt::Promise<> LeagueQualifyEventMode::EnterRace(ReplayRef cached) {
  Player* me = currentPlayer();
  if (!me) return Tessolt::Promise<>::Reject(Tessolt::Value(std::string("No player to race")));
  opponent = Opponent::CreateMe();
  opponent->nation = PlayerData().profile.data.nation;
  if (cached) {
    // The cache keeps runs from the line; on this level the line stands where the player's does.
    cached->startLinePosition = me->level ? me->level->startLinePosition() : 0.0f;
  } else {
    // No run of our own yet: a ghost standing at the start.
    ZarnothUtils::Json look;
    ZarnNet::Glimra::UserData::to_json(look, *equipment);
    cached = std::make_shared<Replay>(me->level ? me->level->startLinePosition() : 0.0f, look);
    // One snapshot at time 0 gives the ghost its pose. The run is not finalized, so UpdateHUD
    // shows no best time for it.
    cached->Record(me->snapshot, me->inputState.nitroSnapshot, 0);
  }
  opponent->replay = cached;
  UpdateHUD();
  engine::Handle<engine::Component> alive(this);
  Tessolt::Deferred<> done;
  AddReplay(cached, true)
      .Then([this, alive, done](Player* ghost) {
        if (!alive) return;
        // A ghost that comes back null does not stop the start: the name tags and isLoaded are
        // still set, and the race runs without it.
        if (ghost) {
          ghost->username = opponent->user ? opponent->user->username : ZarnNet::GlobalSettings::playerUsername();
          ghost->userId = opponent->userId;
          opponent->player = ghost;
          if (LoadingScreen* screen = LoadingScreen::weakInstance())
            screen->OnOpponentsLoaded(std::vector<Player*>{ghost});
        }
        InitNameTags();
        // Loaded once every rider is: the race loop steps from here.
        isLoaded = true;
        done.Resolve();
      })
      .Fail([done](const Tessolt::Value& r) { done.Reject(r); });
  return done.Promise();
}

engine::Routine LeagueQualifyEventMode::WaitForStartAnimation() {
  // The throttle is locked before the first wait, so the rider can't leave the line while the
  // loading screen is still up.
  gameCore->allowPlayerToThrottle = false;
  auto loadingGone = [] {
    LoadingScreen* screen = LoadingScreen::weakInstance();
    return !screen || !screen->isShowing();
  };
  co_await engine::WaitUntil{loadingGone};
  // The fly-in shows the HUD when it ends; a skipped fly-in never does, so the race goes on
  // after a while regardless.
  const double since = engine::Time::realtimeSinceStartupAsDouble();
  auto hudShown = [since] {
    HUDGame* racing = HUD::hasInstance() ? HUD::instance()->existingGame() : nullptr;
    // Any one of three things ends the wait: no HUD, a visible HUD, or more than 6 seconds passed.
    // If the screen went away at 100.0, the race goes on just after 106.0 at the latest.
    return !racing || !racing->isHidden() || engine::Time::realtimeSinceStartupAsDouble() - since > 6.0;
  };
  co_await engine::WaitUntil{hudShown};
  // The HUD is looked up again after the wait, and it is still hidden here when the time limit was
  // what ended it.
  if (HUDGame* racing = HUD::hasInstance() ? HUD::instance()->existingGame() : nullptr)
    if (racing->isHidden()) racing->SetHidden(false);
  gameCore->allowPlayerInput = true;
  gameCore->allowPlayerToThrottle = true;
}

// ---------------------------------------------------------------- the ghost and the times

std::string LeagueQualifyEventMode::GetReplayName(const std::string& id) { return LeagueRules::ReplayName(id); }

Tessolt::Promise<ReplayRef> LeagueQualifyEventMode::LoadMyCachedReplay(
    const engine::Handle<engine::Component>& listener, const std::string& trackId) {
  Tessolt::Deferred<ReplayRef> out;
  LocalReplayCache::LoadReplay(listener, GetReplayName(trackId))
      .Then([out](const ReplayRef& r) { out.Resolve(r); })
      .Fail([out, trackId](const Tessolt::Value& reason) {
        engine::Log::Info("League qualification: no ghost of " + trackId + " (" + ReasonText(reason) + ")");
        out.Resolve(ReplayRef{});
      });
  return out.Promise();
}

void LeagueQualifyEventMode::SetRaceTime(const std::string& id, float time) {
  auto& league = PlayerData().league;
  // Adding keeps a time already stored, so an improved run would be lost: it replaces it.
  league.data.qualifiersTimes.erase(id);
  league.data.AddQualifierTime(id, time);
  league.Save();
}

float LeagueQualifyEventMode::GetRaceTime(const std::string& id) {
  return PlayerData().league.data.GetQualifierTime(id);
}

std::string LeagueQualifyEventMode::levelId() const {
  // The id in the level's meta wins, then the event's track list at trackIndex. An empty string is
  // the answer when neither gives one.
  if (levelMeta && levelMeta->id) return *levelMeta->id;
  if (trackIndex >= 0 && trackIndex < static_cast<int32_t>(raceEvent.tracks.size()))
    return raceEvent.tracks[static_cast<size_t>(trackIndex)];
  return std::string();
}

float LeagueQualifyEventMode::timeLeft() const { return LeagueRules::TimeLeft(totalSeconds, secondsUsedRacing); }

void LeagueQualifyEventMode::UpdateTimeLeft() {
  // Both values are read once at loading. From then on secondsUsedRacing grows in memory and
  // reaches the stats again only through SaveSecondsUsedRacing.
  const auto& stats = StatsOf(raceEvent);
  totalSeconds = stats.GetTotalSeconds(trackIndex);
  secondsUsedRacing = stats.GetUsedSeconds(trackIndex);
}

void LeagueQualifyEventMode::SaveSecondsUsedRacing() {
  // The events section is written only when the setter returns true.
  if (StatsOf(raceEvent).SetUsedSeconds(trackIndex, secondsUsedRacing)) SaveEvents();
}

void LeagueQualifyEventMode::UpdateHUD() {
  if (!HUD::hasInstance()) return;
  HUDGame* racing = HUD::instance()->existingGame();
  if (!racing || !opponent) return;
  racing->SetOpponent(opponent->user ? opponent->user->username : std::string(), nullptr,
                      opponent->team ? &*opponent->team : nullptr);
  // A ghost that never finished has no time to beat, so the HUD's best time is cleared instead of
  // showing a number.
  if (opponent->replay && opponent->replay->didFinish())
    racing->SetOpponentBestVersusTime(opponent->replay->finishTime());
  else
    racing->SetOpponentBestVersusTime(std::nullopt);
  racing->ShowOpponent(true);
}

// ---------------------------------------------------------------- slots

std::string LeagueQualifyEventMode::raceId() const {
  return LeagueRules::RaceId(level && levelMeta ? &raceEvent : nullptr, levelId());
}

void LeagueQualifyEventMode::OnBackButton() {
  // Back does nothing during an exit or once a finish is stored, and the next test also ignores it
  // while the HUD's pause button is disabled.
  if (isExiting || finish) return;
  if (HUD::hasInstance())
    if (HUDGame* racing = HUD::instance()->existingGame(); racing && !racing->isPauseButtonEnabled()) return;
  BackToPause();
}

bool LeagueQualifyEventMode::canRestart() const { return currentPlayer() && !currentPlayer()->finished(); }

void LeagueQualifyEventMode::Update() {
  PlayMode<LeagueQualifyEventMode>::Update();
  if (!isLoaded) return;
  if (HUD::hasInstance())
    if (HUDGame* racing = HUD::instance()->existingGame()) racing->SetChallengeTime(timeLeft());
  // The limit itself is allowed: with a maximum of 500, a sled of 500 races on and one of 501 is
  // turned away. The check waits until no other popup is open, and alertShown_ keeps it from
  // firing on every update. With or without an alert, the outcome is an exit to the menu.
  if (currentPlayer() && maxBikePowerAllowed > 0 && equipment &&
      equipment->currentBike().totalStats() > maxBikePowerAllowed && !Popup<>::current() && !alertShown_) {
    alertShown_ = true;
    if (AlertPopup* alert = AlertPopup::ShowNonLocalized(DialogType::Ok, "Bike not allowed",
                                                         "Your bike is not allowed on this track.", "Ok", "", 30)) {
      engine::Handle<engine::Component> alive(this);
      alert->promise().Finally([this, alive] {
        if (alive) DoExitToMenu();
      });
    } else {
      DoExitToMenu();
    }
  }
  // After a restart the ghost is the latest best run.
  if (newOpponentReplay && gameCore && !gameCore->hasRaceStarted) {
    // The new ghost waits until the core reports no started race, so the finished run is not
    // disturbed. Resetting newOpponentReplay makes the swap happen once per stored run.
    opponent->replay = newOpponentReplay;
    if (auto* ghost = dynamic_cast<Player*>(opponent->player)) ghost->ReplaceReplay(newOpponentReplay);
    newOpponentReplay.reset();
    UpdateHUD();
  }
}

void LeagueQualifyEventMode::FixedUpdate() {
  // Until loading is done only the base step runs: no time is charged and no restart is refused.
  if (!isLoaded || !gameCore) {
    PlayMode<LeagueQualifyEventMode>::FixedUpdate();
    return;
  }
  Player* me = currentPlayer();
  // The starting line decides when the level has one; otherwise a started race counts as an open
  // gate.
  const bool gateOpen = me && (level && level->startingLine ? level->startingLine->isOpen() : gameCore->hasRaceStarted);
  if (gameInput.restart() && gateOpen && timeLeft() <= 0) {
    // The request is cleared before the base step below, so that step does not find it and the
    // alert appears in place of a restart.
    gameInput.SetRestart(false);
    ShowTimeOut();
  }
  PlayMode<LeagueQualifyEventMode>::FixedUpdate();
  // Read again because the base step may have changed the current rider.
  me = currentPlayer();
  // Only driving is charged: waiting at the gate, the time after the finish and an exit under way
  // cost nothing. With a fixed step of 0.02, fifty such steps use up one second.
  if (gameCore->hasRaceStarted && me && !me->finished() && !isExiting)
    secondsUsedRacing += engine::Time::fixedDeltaTime();
}

void LeagueQualifyEventMode::ShowTimeOut() {
  // Keeps a repeated restart press from stacking a second alert; resume clears the flag.
  if (timeOutShown_) return;
  timeOutShown_ = true;
  gameInput.SetIsWaitingForInputToResume(false);
  gameInput.SetIsResuming(false);
  // Game time stops while the alert is up. Control comes back only through resume, which is why
  // resume is also called directly when no alert could be opened.
  engine::Time::SetTimeScale(0);
  Audio::OnPause();
  if (HUD::hasInstance()) HUD::instance()->Hide();
  engine::Handle<engine::Component> alive(this);
  auto resume = [this, alive] {
    if (!alive) return;
    timeOutShown_ = false;
    gameInput.SetIsResuming(true);
    gameInput.SetIsWaitingForInputToResume(true);
    gameInput.Unpause();
    // The race HUD is not brought back over a finished race.
    if (HUD::hasInstance() && !finish) HUD::instance()->ShowGame(this);
  };
  if (AlertPopup* alert = AlertPopup::ShowNonLocalized(DialogType::Ok, "Time out",
                                                       "You cannot restart because your time is out!", "Ok", "", 30))
    alert->promise().Finally(resume);
  else
    resume();
}

void LeagueQualifyEventMode::OnOpenPausePopup() {
  PlayMode<LeagueQualifyEventMode>::OnOpenPausePopup();
  // The used time is stored at each pause, so closing the game from there does not give driven
  // seconds back.
  SaveSecondsUsedRacing();
}

void LeagueQualifyEventMode::OnApplicationPause(bool pausing) {
  PlayMode<LeagueQualifyEventMode>::OnApplicationPause(pausing);
  if (isLoaded) SaveSecondsUsedRacing();
}

void LeagueQualifyEventMode::OnStartRace() {
  PlayMode<LeagueQualifyEventMode>::OnStartRace();
  if (!timeStarted) timeStarted = true;
  HideNameTags(nameTagHideDelay);
  raceStartTime = engine::Time::realtimeSinceStartup();
  // The wait between being placed at the gate and starting, kept for the race-ended events. Placed
  // at 20.0 and started at 24.0 gives 4 seconds.
  initialWaitTime = raceStartTime - respawnBehindGateTime;
  Analytics::EventRaceStarted(raceId(), Analytics::RaceType::league_qualify, levelId(),
                              static_cast<int64_t>(players.size()), -1);
}

void LeagueQualifyEventMode::Restart() {
  if (endRaceMenu) {
    endRaceMenu->Close();
    endRaceMenu = nullptr;
  }
  // With the finish forgotten, the Back button and the HUD's return after a time-out alert work
  // again for the new run.
  finish.reset();
  PlayMode<LeagueQualifyEventMode>::Restart();
  HUD::instance()->ShowGame(this);
  UpdateHUD();
  // This and the lines below undo what DelayedFinishRace switched for the end screen: touch,
  // input, syncing and advert downloads.
  PlayerInput::SetMultiTouchEnabled(true);
  gameCore->allowPlayerInput = true;
  ZarnNet::Net().isSyncingAllowed = false;
  ZarnNet::Net().isAdDownloadingEnabled = false;
  ShowNameTags();
  respawnBehindGateTime = engine::Time::realtimeSinceStartup();
}

void LeagueQualifyEventMode::OnRestart(float distanceTraveled) {
  PlayMode<LeagueQualifyEventMode>::OnRestart(distanceTraveled);
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  // Restarts that follow within half a second leave the stored moment alone: after one at 10.0, a
  // restart at 10.3 keeps 10.0 and one at 10.6 moves it to 10.6.
  if (now - restartBuffer >= 0.5) restartBuffer = now;
}

void LeagueQualifyEventMode::OnCrossedFinishLine(Player& player) {
  PlayMode<LeagueQualifyEventMode>::OnCrossedFinishLine(player);
  // The base class hears of every rider's finish, but only the local rider's run is reported as
  // ended.
  if (&player != currentPlayer() || player.type == Player::Type::Replay) return;
  Analytics::EventRaceEnded(raceId(), Analytics::RaceType::league_qualify, Analytics::EndReasonType::finished,
                            sessionCrashes, sessionRestarts, sessionPauses, -1, 0, player.raceTime(), initialWaitTime,
                            0, -1, 0, 0);
}

engine::Routine LeagueQualifyEventMode::DelayedFinishRace() {
  Player* me = currentPlayer();
  if (!me) co_return;
  Finish f;
  // The time is taken before the waits below, so the ranking, the stored time and the recording
  // all use the same value.
  f.raceTime = me->raceTime();
  f.results.players.push_back(
      {UserTrackResult::PlayerType::Player, me->raceTime(), me->username, me->equipment, me->teamRecord()});
  bool lost = false;
  for (Player* p : players) {
    if (p->type != Player::Type::Replay) continue;
    const Replay* run = p->replay && p->replay->replay ? p->replay->replay.get() : nullptr;
    // The ghost standing at the start never finished: it beats nobody.
    if (!run || !run->didFinish()) continue;
    f.ghostTime = run->finishTime();
    f.results.players.push_back(
        {UserTrackResult::PlayerType::Replay, run->finishTime(), p->username, p->equipment, p->teamRecord()});
    // The comparison is strict, so a tie is a win: 61.2 against a ghost of 61.2 leaves lost false.
    // With no finished ghost the run also counts as won.
    if (run->finishTime() < f.raceTime) lost = true;
  }
  f.results.Sort();
  f.won = !lost;
  if (lost) {
    Audio::ChangeMusicPlaylist(Audio::PlayLists::EndRace, 1, 2, true, 2, "loop");
  } else {
    Audio::ChangeMusicPlaylist(Audio::PlayLists::EndRace, 1, 0, true, 0, "jingle");
    if (HUD::hasInstance())
      if (HUDGame* racing = HUD::instance()->existingGame()) racing->ResetRestartCounter();
  }

  co_await engine::NextFrame{};
  // Holds the end screen back until the rider has come to rest and no menu transition is running.
  // If the rider has gone, only the transition is waited for.
  auto waiting = [this] {
    Player* p = currentPlayer();
    return (p && !p->hasStopped()) || MenuTransition::isTransitioning();
  };
  while (waiting()) co_await engine::NextFrame{};
  if (currentPlayer() && currentPlayer()->isRagdolling()) co_await engine::WaitForSeconds{1.3f};
  // The rider may have gone during the waits, so it is fetched and tested again before its
  // recording is used.
  me = currentPlayer();
  if (!me) co_return;

  HUD::instance()->Hide();
  PlayerInput::SetMultiTouchEnabled(false);
  gameCore->allowPlayerInput = false;
  ZarnNet::Net().isSyncingAllowed = true;
  ZarnNet::Net().isAdDownloadingEnabled = true;
  ReplayRef recording = me->recording;
  // Finalized with the finish time before it is saved or copied, so the ghost made from it is a
  // finished run with a time to beat.
  if (recording) recording->FinalizeReplay(f.raceTime, true);
  SaveSecondsUsedRacing();

  const std::string id = levelId();
  // The stored time is compared before SetRaceTime replaces it; a run that is not to be stored
  // leaves both the time and the ghost as they were.
  if (LeagueRules::ShouldStore(GetRaceTime(id), f.raceTime)) {
    SetRaceTime(id, f.raceTime);
    f.stored = true;
    if (recording) {
      try {
        LocalReplayCache::SaveReplay(GetReplayName(id), *recording);
      } catch (const std::exception& e) {
        // The time stands; the old ghost (or none) stays.
        engine::Log::Error(std::string("League qualification: the ghost was not kept: ") + e.what());
      }
      // A separate copy of the recording becomes the next ghost, even when writing it to the cache
      // failed. Update puts it in place before the next start.
      newOpponentReplay = std::make_shared<Replay>(*recording);
    }
  }
  lastResult = f.results;

  endRaceMenu = LeagueEndRaceScreen::Open();
  if (endRaceMenu) {
    LeagueEndRace race;
    race.mode = this;
    race.results = f.results;
    race.timeLeft = timeLeft();
    race.hasTimedOut = hasTimedOut();
    // Read after storing, so a run that was just kept already appears as the qualifier time.
    if (HasRaceTime(id)) race.qualifierTime = GetRaceTime(id);
    // Once the time budget is spent, the end screen's restart does nothing and leaving is the way
    // on.
    race.restart = [this] {
      if (!hasTimedOut()) Restart();
    };
    race.exitToMenu = [this] { ExitToMenu(); };
    endRaceMenu->Init(race);
  } else {
    engine::Log::Error("League qualification: no end-of-race screen to open");
  }
  // Marked settled before it is copied to the member, so code that finds a finish here also finds
  // it settled.
  f.settled = true;
  finish = f;
  // The routine's handle is cleared before the callback, which may itself start a restart or an
  // exit.
  finishRaceRoutine = {};
  if (onFinishSettled) onFinishSettled(*this);
}

// ---------------------------------------------------------------- leaving

void LeagueQualifyEventMode::ExitToMenu() { ExitAfterAdvert(!gameCore || !gameCore->hasRaceStarted); }

void LeagueQualifyEventMode::ForceExitToMenu() { ExitAfterAdvert(false); }

void LeagueQualifyEventMode::ExitAfterAdvert(bool now) {
  if (isExiting) return;
  const auto& ads = RaceServices::Get().adsLevelCompleted;
  // Goes straight to the menu when no advert service is set or now is true. ExitToMenu passes true
  // when the race has not started; ForceExitToMenu passes false, so an advert may come first.
  if (!ads || now) {
    DoExitToMenu();
    return;
  }
  // Blocks a second exit while the advert is up. It has to be cleared again afterwards, because
  // DoExitToMenu returns at once when it finds the flag set.
  isExiting = true;
  engine::Handle<engine::Component> alive(this);
  ads("league").Finally([this, alive] {
    if (!alive) return;
    isExiting = false;
    DoExitToMenu();
  });
}

void LeagueQualifyEventMode::DoExitToMenu() {
  if (isExiting) return;
  isExiting = true;
  // Only a race that was started and left before the line is reported here; a finished one was
  // already reported by OnCrossedFinishLine.
  if (timeStarted && currentPlayer() && !currentPlayer()->finished())
    Analytics::EventRaceEnded(raceId(), Analytics::RaceType::league_qualify, Analytics::EndReasonType::exit_to_menu,
                              sessionCrashes, sessionRestarts, sessionPauses, -1, 0, currentPlayer()->raceTime(),
                              initialWaitTime, 0, -1, 0, 0);
  gameInput.Unpause();
  pausePopup.Reset();
  // Copied to a local because it is called after the mode has been unloaded.
  std::function<void()> completed = onExitToMenuCompleted;
  LoadingScreen& screen = LoadingScreen::Open();
  screen.InitStandard(true);
  screen.onFadeInComplete = [this, completed] {
    // The popup and the end screen are closed before unloading, since the end screen's callbacks
    // point back to this mode.
    if (Popup<>* popup = Popup<>::current()) popup->Close();
    if (endRaceMenu) endRaceMenu->Close();
    endRaceMenu = nullptr;
    // The mode is gone after this line.
    Unload(std::function<void()>{});
    // From here on the callbacks capture only the copied function. The loading screen closes after
    // the menus are back, so the change stays covered.
    LoadBackground().Finally([completed] {
      Menu<>::Unstash([completed] {
        if (HUD::hasInstance()) HUD::instance()->Hide();
        ShowTopBar();
        if (LoadingScreen* loading = LoadingScreen::weakInstance()) loading->Close();
        Audio::ChangeMusicPlaylist(Audio::PlayLists::MenuMusic, 1, 0.5f, true, 1);
        if (completed) completed();
      });
    });
  };
}

void LeagueQualifyEventMode::Unload(const std::function<void()>& onComplete) {
  // The used time is written before the base unloads the mode, and only after a complete load.
  if (isLoaded) SaveSecondsUsedRacing();
  PlayMode<LeagueQualifyEventMode>::Unload(onComplete);
}
