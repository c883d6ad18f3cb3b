/*
 * Runs one race of a daily event in three forms: a counted attempt against dressed ghosts, a
 * spectated replay, or the recording of a new run for the level. Both factories only fill in a
 * fresh mode and hand it to Load, which brings in the level, then the riders, then the HUD or the
 * spectator view. An attempt is spent when the race starts, and crossing the line starts a
 * coroutine that ranks the rider, waits for the stop, opens the end screen and submits the run.
 * The flags isWatchingReplay and isRecordingTrackReplay are set before loading and steer nearly
 * every later step. Much of the work finishes later, so callbacks hold handles or copies where the
 * mode may be gone by then.
 */
#include "race/modes/DailyDashMode.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/RiderGearManager.h"
#include "garage/SledEquipment.h"
#include "level/LevelMeta.h"
#include "level/UnsyncedTrackStats.h"
#include "level/builder/Level.h"
#include "level/builder/StartingLine.h"
#include "level/effects/FinishLineFx.h"
#include "net/BoardId.h"
#include "net/GlobalSettings.h"
#include "net/HighscoreManager.h"
#include "platform/notifications/LocalNotification.h"
#include "platform/notifications/Notifications.h"
#include "progression/missions/MissionManager.h"
#include "race/core/EndRaceScreen.h"
#include "race/core/PlayerInput.h"
#include "race/core/RaceButtons.h"
#include "race/core/hud/HUD.h"
#include "race/opponents/RandomProfileGenerator.h"
#include "race/modes/CareerRules.h"
#include "race/modes/GhostStandings.h"
#include "race/modes/RestartHint.h"
#include "race/participant/Player.h"
#include "race/presentation/camera/RaceCamera.h"
#include "race/replay/PlayerReplay.h"
#include "race/modes/ModeSteps.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Career.h"
#include "userdata/sections/PlayerProgression.h"
#include "userdata/sections/Stats.h"

namespace {

using ZarnNet::Glimra::UserData::Career;

using ModeSteps::ReasonText;

// 36,000,000,000 ticks over 3,600 seconds is 10,000,000 ticks a second, the unit the notification
// times below are counted in.
constexpr int64_t kTicksPerHour = 36'000'000'000;

// Null when there is no HUD or it has no racing part, so callers test the result before using it.
HUDGame* RacingHud() { return HUD::hasInstance() ? HUD::instance()->existingGame() : nullptr; }

// Watching order: a participant that takes input first, then the runs fastest first.
bool WatchOrderLess(const Player* a, const Player* b) {
  const bool aFirst = a->type == Player::Type::Local, bFirst = b->type == Player::Type::Local;
  if (aFirst != bFirst) return aFirst;
  const Replay* ra = a->replay ? a->replay->replay.get() : nullptr;
  const Replay* rb = b->replay ? b->replay->replay.get() : nullptr;
  // A rider without a run sorts after one that has a run. Two without runs compare equal, which
  // keeps this a valid ordering for the sort.
  if (!ra || !rb) return ra != nullptr;
  return Replay::ComparisonDesc(ra, rb) > 0;
}

}  // namespace

// ---------------------------------------------------------------- loading

Tessolt::Promise<DailyDashMode*> DailyDashMode::LoadGame(const DailyDashSeason& season, const DailyDashDay& day,
                                                         LevelDataRef levelData, bool isWatching,
                                                         LoadingScreen* loadingScreen,
                                                         std::vector<OpponentRef> opponents) {
  DailyDashMode* mode = Create(templateName);
  if (!mode) return Tessolt::Promise<>::Reject<DailyDashMode*>(std::string("The daily dash mode could not be made"));
  mode->dailyDashSeason = season;
  mode->dailyDashDay = day;
  mode->levelData = std::move(levelData);
  mode->opponents = std::move(opponents);
  mode->isWatchingReplay = isWatching;
  // No local rider is made for a spectated race, so Load takes the camera, HUD and current player
  // from the ghosts instead.
  mode->isSpectatingOnly = isWatching;
  if (isWatching) {
    mode->hasExitedReplay = false;
    // Makes FinishWatchReplay leave for the menu, since no end-of-race screen lies behind a race
    // opened only for watching.
    mode->returnToMenuAfterWatching = true;
  }
  return Load(mode, loadingScreen);
}

Tessolt::Promise<DailyDashMode*> DailyDashMode::LoadRecordingMode(const DailyDashSeason& season,
                                                                  const DailyDashDay& day, LevelDataRef levelData,
                                                                  LoadingScreen* loadingScreen,
                                                                  std::function<void(LevelData&)> onRecordingComplete,
                                                                  std::vector<OpponentRef> opponents) {
  DailyDashMode* mode = Create(templateName);
  if (!mode) return Tessolt::Promise<>::Reject<DailyDashMode*>(std::string("The daily dash mode could not be made"));
  mode->dailyDashSeason = season;
  mode->dailyDashDay = day;
  mode->levelData = std::move(levelData);
  mode->opponents = std::move(opponents);
  mode->onRecordingComplete = std::move(onRecordingComplete);
  // A recording rides a random bike, spends no attempt and submits nothing. Its run is added to
  // the level's data and passed to onRecordingComplete on the way out.
  mode->isRecordingTrackReplay = true;
  return Load(mode, loadingScreen);
}

std::vector<OpponentRef> DailyDashMode::GetOpponents(const LevelData& levelData, int group) {
  std::vector<OpponentRef> out;
  const auto indices = DailyDashManager::OpponentIndices(static_cast<int32_t>(levelData.replays.size()), group);
  for (size_t i = 0; i < indices.size(); ++i) {
    auto run = std::dynamic_pointer_cast<Replay>(levelData.replays[static_cast<size_t>(indices[i])]);
    // An entry that is not a Replay is skipped but its name is used up: if the second pick fails,
    // the third still gets the third name. Names therefore stay tied to the pick, and the name
    // table must be at least as long as the picks.
    if (!run) continue;
    OpponentRef o = Opponent::CreateWithName(DailyDashManager::predefinedOpponentNames[i]);
    // A copy: the ghost's looks are dressed on it, not on the level's run.
    o->replay = std::make_shared<Replay>(*run);
    out.push_back(std::move(o));
  }
  return out;
}

void DailyDashMode::DressOpponent(Equipment& look, int targetTier, int32_t& seed,
                                  std::vector<std::string>& excludedColors,
                                  const std::vector<std::string>* excludedDecals) {
  // A target tier below 1 means none is set, and the tier the run was ridden on is kept.
  const int tier = targetTier >= 1 ? targetTier : look.bikeTier;
  // Read before the bike is replaced: the random bike takes over the rarities of the old engine
  // and track, so the ghost's parts stay at the level of the recorded ones. A missing part counts
  // as Common.
  const BikePart* engine = BikeTools::GetPart(look.currentBike(), BikePartType::Engine);
  const BikePart* track = BikeTools::GetPart(look.currentBike(), BikePartType::Track);
  Equipment::Bike bike = BikeTools::CreateRandom(tier, engine ? engine->rarity : BikePartRarity::Common,
                                                 track ? track->rarity : BikePartRarity::Common, false, seed);
  look.bikes[tier] = std::move(bike);
  look.bikeTier = tier;
  // The chosen colour joins the excluded list, which the caller shares between ghosts so that
  // later ones are drawn with it excluded.
  excludedColors.push_back(RiderTools::SetRandomSingleColor(look.rider, seed + 1, &excludedColors, excludedDecals));
  // The bike is drawn with the seed and the rider with seed + 1, so a step of two gives the next
  // ghost numbers of its own.
  seed += 2;
}

Tessolt::Promise<DailyDashMode*> DailyDashMode::Load(DailyDashMode* mode, LoadingScreen* loadingScreen) {
  Tessolt::Deferred<DailyDashMode*> result;
  // The level and riders arrive later, when the mode or the loading screen may already be
  // destroyed. The callbacks test these handles before they rely on the raw pointers.
  engine::Handle<engine::Component> alive(mode);
  engine::Handle<engine::Component> screenAlive(loadingScreen);
  auto screenOf = [](const engine::Handle<engine::Component>& h) {
    return h ? static_cast<LoadingScreen*>(h.Get()) : nullptr;
  };
  // The single way out on failure: the half-built mode is destroyed, the loading screen closed if
  // it still shows, and the promise rejected with the text. The mode pointer must not be used
  // after it.
  auto failed = [result, alive, screenAlive, screenOf](const std::string& text) {
    engine::Log::Warning(text);
    if (alive) engine::Destroy(&alive.Get()->gameObject());
    if (LoadingScreen* screen = screenOf(screenAlive); screen && screen->isShowing()) screen->Close();
    result.Reject(Tessolt::Value(text));
  };
  Menu<>::DidStartRace();

  mode->gameCore->LoadLevel(mode->levelData, 0)
      .Then([mode, alive, screenAlive, screenOf, result, failed](Level* level) {
        if (!alive) return;
        mode->level = level;
        const LevelMeta* meta = mode->levelData->meta.get();
        // Zero without level data, which DressOpponent reads as keeping the ghost's tier and the
        // recording rider as using the player's own.
        const int targetTier = meta ? meta->targetSnowmobileTier : 0;

        // The ghosts' looks, the same for the same day every time.
        std::vector<std::string> colours{"neon_purple", "lively_magenta"};
        std::vector<std::string> decals;
        const bool mainAssets = DownloadableAssetManager::hasDownloadedMainAssets();
        // Until the main assets are downloaded, the listed gear brands are kept out of the ghosts'
        // looks.
        if (!mainAssets) decals = RiderGears().careerOpponentDisabledGearBrands();
        // Built from the day's key and the level's name alone, so nothing about the device or the
        // time of loading changes the draw.
        int32_t seed = static_cast<int32_t>(
            DailyDashManager::LooksSeed(mode->dailyDashDay.key(), meta && meta->name ? *meta->name : std::string()));

        std::vector<Tessolt::Promise<>> players;
        const int given = static_cast<int>(mode->opponents.size());
        const int raced = RacedOpponentCount(given);
        // Opponents beyond the raced count are dropped before any is dressed or loaded.
        mode->opponents.resize(static_cast<size_t>(raced));
        auto names = std::make_shared<RandomProfileGenerator>();
        for (const OpponentRef& o : mode->opponents) {
          if (!o || !o->replay) {
            engine::Log::Warning("Daily dash race: an opponent without a replay is left out");
            continue;
          }
          o->replay->startLinePosition = mode->levelData->startLinePosition();
          Equipment look;
          if (o->replay->header.equipment) {
            // Equipment that cannot be read must not stop the race: the look falls back to an
            // empty one and is dressed below like the others.
            try {
              ZarnNet::Glimra::UserData::from_json(*o->replay->header.equipment, look);
            } catch (const std::exception&) {
              look = Equipment{};
            }
          }
          const bool isMe = o->IsMe();
          // The player's own earlier run keeps its recorded look if that has a valid bike. It then
          // takes no seed either, so the ghosts after it draw the numbers it would have used.
          if (!(isMe && o->replay->header.equipment && look.hasValidBike())) {
            DressOpponent(look, targetTier, seed, colours, mainAssets ? nullptr : &decals);
            ZarnothUtils::Json j;
            ZarnNet::Glimra::UserData::to_json(j, look);
            // The new look has to be on the replay before AddReplay, which is given only the
            // replay and not the look.
            o->replay->SetEquipment(j);
          }
          players.push_back(mode->AddReplay(o->replay, false)
                                .Then([o, isMe, screenAlive, screenOf, names](Player* p) {
                                  if (!p) return;
                                  o->player = p;
                                  // The profile's name comes first, then the name the rider
                                  // already has, and a generated one only if both are empty.
                                  if (o->user && !o->user->username.empty()) p->username = o->user->username;
                                  if (p->username.empty()) {
                                    p->username = names->NextName();
                                    names->Save();
                                  }
                                  p->userId = o->userId;
                                  if (LoadingScreen* screen = screenOf(screenAlive); screen && !isMe)
                                    screen->OnOpponentsLoaded(std::vector<Player*>{p});
                                })
                                .Untyped());
        }
        if (!mode->isWatchingReplay) {
          // A recording gets a random bike of the target tier, so the run does not depend on what
          // the player owns. Other races use the saved equipment.
          auto local = mode->isRecordingTrackReplay
                           ? mode->AddLocalPlayerWithEquipment(
                                 EquipmentTools::CreateRandom(targetTier >= 1 ? targetTier
                                                                              : PlayerData().equipment.data.bikeTier),
                                 true, PlayerGravity::GravitySettings{})
                           : mode->AddLocalPlayer(true, false, PlayerGravity::GravitySettings{});
          players.push_back(local
                                .Then([mode, screenAlive, screenOf](Player* p) {
                                  if (!p) return;
                                  // Restarting, the crash handler and the finish all go through
                                  // currentPlayer, so it has to be set before the riders count as
                                  // loaded.
                                  mode->currentPlayer(p);
                                  if (p->username.empty()) p->username = ZarnNet::GlobalSettings::playerUsername();
                                  if (LoadingScreen* screen = screenOf(screenAlive)) screen->OnPlayerLoaded();
                                })
                                .Untyped());
        }
        // Throttle is held back while the riders load. Restart gives it back for later attempts,
        // except when watching.
        mode->gameCore->allowPlayerToThrottle = false;
        ZarnNet::Net().isSyncingAllowed = false;
        ZarnNet::Net().isAdDownloadingEnabled = false;

        // Everything below needs the full set of riders: sorting, name tags and batching run once,
        // after the last one has loaded.
        Tessolt::Promise<>::All(alive, std::move(players))
            .Then([mode, alive, screenAlive, screenOf, result] {
              if (!alive) return;
              LoadingScreen* screen = screenOf(screenAlive);
              if (screen) screen->OnAllPlayersLoaded(false);
              RaceCamera* camera = mode->raceCamera();
              if (mode->isSpectatingOnly) {
                if (mode->level && mode->level->startingLine)
                  mode->level->startingLine->SortReplays(nullptr, [](StartGateParticipant* a, StartGateParticipant* b) {
                    const auto* pa = dynamic_cast<const Player*>(a);
                    const auto* pb = dynamic_cast<const Player*>(b);
                    if (!pa || !pb) return 0;
                    // Turns the yes-or-no ordering into the three-way result the starting line
                    // expects, with 0 when neither rider comes first.
                    return WatchOrderLess(pa, pb) ? -1 : WatchOrderLess(pb, pa) ? 1 : 0;
                  });
                // The same order is applied to the start line, the player list and the camera, so
                // stepping through riders matches what the gate shows. The stable sort leaves
                // equal riders in place.
                std::stable_sort(mode->players.begin(), mode->players.end(), WatchOrderLess);
                // With no local rider, the first in watching order becomes the one followed.
                if (mode->currentPlayer() == nullptr && !mode->players.empty()) mode->currentPlayer(mode->players[0]);
                if (camera) {
                  // The camera tracks the riders' targets: their order follows the participants'.
                  std::vector<const RaceCameraTarget*> order;
                  for (Player* p : mode->players) order.push_back(&p->cameraTarget());
                  camera->SortPlayers([order](const RaceCameraTarget* a, const RaceCameraTarget* b) {
                    // A target that is not among the players is found at the end of the list and
                    // so sorts last.
                    return std::find(order.begin(), order.end(), a) < std::find(order.begin(), order.end(), b);
                  });
                  camera->SetMode(RaceCamera::Mode::SpectatePlayer);
                  if (Player* target = mode->currentPlayer()) camera->ChangeTarget(&target->cameraTarget());
                  camera->OnRestart();
                }
                HUD::instance()->ShowSpectator(mode, mode->players.size() > 1);
                if (camera) camera->SkipStartAnimation();
              } else {
                if (Player* me = mode->currentPlayer()) me->onCrash = [mode] { mode->OnCrash(); };
                // Sets hasAttempts before the HUD is shown. Without it canRestart would answer
                // from a value not yet worked out for this day.
                mode->UpdateDailyDashAttempts();
                HUD::instance()->ShowGame(mode);
                if (HUDGame* racing = HUD::instance()->game()) {
                  // The racing HUD is set up now but kept hidden, as the race has not been entered
                  // yet.
                  racing->ApplySettings();
                  racing->SetHidden(true);
                }
              }
              mode->InitNameTags();
              if (mode->level) mode->level->Batch();
              // Made once and kept across restarts; the finish coroutine only fills them in.
              if (!mode->endRaceMenuTemplate) mode->endRaceMenuTemplate = DailyDashEndRaceScreen::Create();
              if (!mode->preloadedEndracePodium) mode->preloadedEndracePodium = EndRaceScreen::CreatePodiumPreloader();
              mode->FinishLoading(alive, screenAlive, result);
            })
            .Fail([failed](const Tessolt::Value& r) {
              failed("Daily dash race: a rider did not load: " + ReasonText(r));
            });
      })
      .Fail([failed](const Tessolt::Value& r) { failed(ReasonText(r)); });
  return result.Promise();
}

// ---------------------------------------------------------------- slots

ZarnNet::Glimra::UserData::DailyDash::Day* DailyDashMode::dayProgress() const {
  // Null when the saved data has no entry for this date, which the callers below each handle.
  return PlayerData().dailyDash.data.GetDayProgress(dailyDashDay.date);
}

int DailyDashMode::GetDailyAttemptsUsed() const {
  const auto* day = dayProgress();
  return day ? day->attemptsUsed : 0;
}

std::string DailyDashMode::raceId() const {
  const std::string id = levelData && levelData->meta && levelData->meta->id ? *levelData->meta->id : std::string();
  if (isRecordingTrackReplay) return id + "_recording";
  // The count rises as a race starts, so each attempt gets its own id: a level "abc" gives "abc_0"
  // before the first start and "abc_1" after it.
  return fmt::format("{}_{}", id, GetDailyAttemptsUsed());
}

void DailyDashMode::OnBackButton() {
  if (isWatchingReplay) return;
  if (HUDGame* racing = RacingHud(); racing && !racing->isPauseButtonEnabled()) return;
  BackToPause();
}

bool DailyDashMode::canRestart() const {
  // Watching and recording are not limited by attempts. A real race relies on hasAttempts, which
  // is only as fresh as the last UpdateDailyDashAttempts.
  return isWatchingReplay || isRecordingTrackReplay || (currentPlayer() && hasAttempts);
}

std::optional<int32_t> DailyDashMode::dailyDashAttemptsLeft() const {
  // No entry for the day gives an empty result, which keeps "not known" apart from "none left".
  const auto* day = dayProgress();
  if (!day) return std::nullopt;
  return day->remainingAttempts();
}

void DailyDashMode::UpdateDailyDashAttempts() {
  int remaining = 0;
  const auto* day = dayProgress();
  // Remaining stays 0 when watching, recording or without a rider or day entry, so hasAttempts is
  // false there and canRestart falls back on its other conditions.
  if (currentPlayer() && !isWatchingReplay && !isRecordingTrackReplay && day) remaining = day->remainingAttempts();
  hasAttempts = remaining > 0;
  if (raceButtons)
    raceButtons->SetRestartButtonText(
        isWatchingReplay || isRecordingTrackReplay ? std::string() : fmt::format("{}", std::max(0, remaining)));
  // Has to follow the change of hasAttempts, because canRestart reads it.
  if (HUDGame* racing = RacingHud()) racing->isRestartButtonEnabled(canRestart());
}

void DailyDashMode::OnDestroy() {
  PlayMode<DailyDashMode>::OnDestroy();
  // The podium preloader belongs to this mode and goes with it.
  if (preloadedEndracePodium) engine::Destroy(&preloadedEndracePodium->object());
  preloadedEndracePodium = nullptr;
  // The screen belongs to its factory; the exit closes it with the other menus.
  endRaceMenuTemplate = nullptr;
}

void DailyDashMode::OnStartRace() {
  PlayMode<DailyDashMode>::OnStartRace();
  HideNameTags(1.5f);
  raceStartTime = engine::Time::realtimeSinceStartup();
  // The time spent behind the gate: placed there at 100.0 and started at 102.5 gives 2.5 seconds.
  initialWaitTime = raceStartTime - respawnBehindGateTime;
  // Watching and recording stop here, before anything is counted, spent or reported to the
  // missions.
  if (isWatchingReplay || isRecordingTrackReplay) return;
  if (HUDGame* racing = RacingHud()) racing->StartMissions();
  const std::string id = levelData && levelData->meta && levelData->meta->id ? *levelData->meta->id : std::string();
  if (levelData && levelData->meta) {
    ++levelData->meta->playerAttempts;
    ++levelData->meta->globalAttempts;
  }
  UnsyncedTrackStats::IncrementAttempts(id);
  if (auto* day = dayProgress()) {
    // The attempt is spent and saved at the start, so leaving halfway does not give it back.
    day->ConsumeAttempt();
    PlayerData().dailyDash.Save();
  }
  // Comes after the attempt is spent. With one left before the start, none remains now, and the
  // restart button is off for the whole last attempt.
  UpdateDailyDashAttempts();
  MissionManager::instance().OnRaceStarted(GameModeType::DailyDash, MissionRaceType::DailyDash);
}

void DailyDashMode::Restart() {
  if (!canRestart()) return;
  BeginRestart();
  PlayMode<DailyDashMode>::Restart();
  // Undoes the hold Load put on the throttle; a replay needs no input from the player.
  if (!isWatchingReplay) gameCore->allowPlayerToThrottle = true;
}

void DailyDashMode::OnRestart(float distanceTraveled) {
  const std::string id = levelData && levelData->meta && levelData->meta->id ? *levelData->meta->id : std::string();
  MissionManager::instance().InitializeCurrentCareerTrackChallenges(id);
  PlayMode<DailyDashMode>::OnRestart(distanceTraveled);
  // When the restart was asked for to watch the run, the replay takes over and the attempt count,
  // racing HUD and gate are left alone.
  if (RewatchAfterRestart(1.5f)) return;
  UpdateDailyDashAttempts();
  HUD::instance()->ShowGame(this);
  WaitForGateDrop(false);
  CountRestart();
}

void DailyDashMode::OnCrossedFinishLine(Player& player) {
  // A crossing the shared step turns down is ignored, so the finish below is not started for it.
  if (!CrossFinishLine(player)) return;
  if (isWatchingReplay) return;
  // Held in a member so that leaving a replay can clear it.
  finishRaceRoutine = StartRoutine(DelayedFinishRace());
  auto& stats = PlayerData().stats;
  stats.data.timePlayed += player.raceTime();
  stats.data.distanceTraveled += player.distanceTraveled();
  // Saved only if the section was loaded; otherwise the new totals stay in memory.
  if (stats.isLoaded) stats.Save();
  if (RaceCamera* camera = raceCamera()) camera->PlayFinishLineAnimation();
}

void DailyDashMode::FinishWatchReplay() {
  // Two ways out: a race opened for watching leaves for the menu, while a replay watched after a
  // finish goes back to the stashed end screen.
  if (returnToMenuAfterWatching) {
    ExitToMenu();
    return;
  }
  HUD::instance()->Hide();
  // The flag keeps a second call from unstashing the menus twice.
  if (!hasExitedReplay) Menu<>::Unstash();
  hasExitedReplay = true;
  finishRaceRoutine = {};
  if (RaceCamera* camera = raceCamera()) camera->OnRestart();
}

void DailyDashMode::ExitToMenu() {
  if (isExiting) return;
  // The mode is gone when the exit lands: what it runs then is copied now.
  std::function<void()> completed = onExitToMenuCompleted;
  // The lambda holds only the copied callback and never `this`. The loading screen covers the
  // rebuilding of the menus and closes before the callback runs.
  BeginExit(true, [completed] {
    LoadingScreen::Open().InitStandard(true);
    Menu<>::Unstash([completed] {
      RecreateDailyDashMenus([completed] {
        if (LoadingScreen* screen = LoadingScreen::weakInstance()) screen->Close();
        if (completed) completed();
      });
    });
    if (HUD::hasInstance()) HUD::instance()->Hide();
  });
}

void DailyDashMode::RecreateMenusIfNeeded(const std::function<void()>& onComplete) {
  RecreateDailyDashMenus(onComplete);
}

void DailyDashMode::RecreateDailyDashMenus(const std::function<void()>& onComplete) {
  static constexpr const char* dailyDashMenu = "DailyDashMenu";
  Menu<>* menu = Menu<>::current();
  // With no menu open the whole path is rebuilt, so going back from the daily menu passes through
  // the usual ones. On the main menu only the last two are added, and any other menu is left as it
  // is.
  if (!menu) {
    Menu<>::OpenNamedImmediate(Menu<>::kMainMenuName);
    Menu<>::OpenNamedImmediate(Menu<>::kGameModeMenuName);
    Menu<>::OpenNamedImmediate(dailyDashMenu);
  } else if (Menu<>::IsOfType(menu, Menu<>::kMainMenuName)) {
    Menu<>::OpenNamedImmediate(Menu<>::kGameModeMenuName);
    Menu<>::OpenNamedImmediate(dailyDashMenu);
  }
  if (onComplete) onComplete();
}

// ---------------------------------------------------------------- the finish

void DailyDashMode::UpdateReminders(int placement) {
  using platform::Notifications;
  // Scheduled 24 hours from now unless one is already waiting, so further races do not push it
  // back.
  if (!Notifications::HaveScheduledNotification(newRoundNotificationId))
    Notifications::Schedule(newRoundNotificationId, platform::LocalNotification::LocalNowTicks() + 24 * kTicksPerHour,
                            LocalizationManager::GetTranslation("Notifications/Local/DailyDashReady"), "dailyDash");
  // First place leaves nothing to remind the player of, so the notice about remaining attempts is
  // withdrawn.
  if (placement == 0 && Notifications::HaveScheduledNotification(attemptsLeftNotificationId))
    Notifications::Unschedule(attemptsLeftNotificationId);
}

engine::Routine DailyDashMode::DelayedFinishRace() {
  Player* me = currentPlayer();
  if (!me) co_return;
  Finish f;
  f.raceTime = me->raceTime();
  // Taken before the first wait, so the standings are those at the line and not those after the
  // rider has rolled to a stop.
  GhostStandings standings = StandingsAtFinish(*me, players);
  const UserTrackResult& results = standings.results;
  const float bestEnemy = standings.bestEnemy;
  f.placement = standings.placement;
  f.won = Career::DidWinByPlacement(f.placement);
  // The effects start here, and the time that stopping takes is later subtracted from the delay
  // before the end screen.
  const float finishFXStartTime = engine::Time::unscaledTime();
  if (RaceCamera* camera = raceCamera()) camera->StartConfettiFX(f.placement);
  if (level && level->finishLineFX) level->finishLineFX->ActivateFinishEffects(f.placement);
  if (f.won) {
    // Total wins count first place only, whereas `won` follows the career's rule for placements.
    if (f.placement == 0) ++PlayerData().stats.data.totalWins;
    Audio::ChangeMusicPlaylist(Audio::PlayLists::EndRace, 1, 0, true, 0, "jingle");
    if (HUDGame* racing = RacingHud()) racing->ResetRestartCounter();
  } else {
    Audio::ChangeMusicPlaylist(Audio::PlayLists::EndRace, 1, 2, true, 2, "loop");
  }
  if (!isRecordingTrackReplay) UpdateReminders(f.placement);

  // The current player is read again each frame because the rider may be removed during the wait;
  // the loop then ends.
  co_await engine::NextFrame{};
  while (currentPlayer() && !currentPlayer()->hasStopped()) co_await engine::NextFrame{};
  if (currentPlayer() && currentPlayer()->isRagdolling()) co_await engine::WaitForSeconds{1.3f};
  // The pointer from before the waits may be stale, so it is fetched again and the finish given up
  // if no rider is left.
  me = currentPlayer();
  if (!me) co_return;

  ReplayRef recording = me->recording;
  ReplayRef copy;
  if (recording) {
    // Finalized before copying, so the copy carries the finish time as well.
    recording->FinalizeReplay(me->raceTime(), true);
    copy = std::make_shared<Replay>(*recording);
  }
  if (isRecordingTrackReplay) {
    if (copy && levelData) {
      levelData->replays.push_back(copy);
      levelData->SortReplays();
    }
    LevelDataRef data = levelData;
    auto done = onRecordingComplete;
    // Set before ExitToMenu, which copies the callback at once. It holds the level data itself
    // because the mode is gone when it runs.
    onExitToMenuCompleted = [data, done] {
      if (done && data) done(*data);
    };
    ExitToMenu();
    finishRaceRoutine = {};
    co_return;
  }

  // The copy is kept for watching, while the recording itself is what gets submitted below.
  replayToWatch = copy;
  // The register counts places from 1, so placement 0 is passed as 1.
  DailyDashManager::RegisterRace(dailyDashSeason.date, dailyDashDay.date, f.placement + 1, me->raceTime());
  const std::string id = levelData && levelData->meta && levelData->meta->id ? *levelData->meta->id : std::string();
  auto& missions = MissionManager::instance();
  missions.OnFinishTimesCollected(me->raceTime(), bestEnemy, id, GameModeType::DailyDash);
  missions.OnFinishRace(id, GameModeType::DailyDash, f.won, me->raceTime(), MissionRaceType::DailyDash, true,
                        f.placement);
  PlayerData().stats.data.UpdateTrackResult(
      levelData && levelData->meta && levelData->meta->name ? *levelData->meta->name : id);

  // Only the rest of the delay is waited: with a delay of 4 seconds and 2.5 already gone, 1.5
  // remain, and a rider slow to stop causes no wait at all. Both times are unscaled, so slow
  // motion does not stretch it.
  const float r = endRaceDelaySeconds() - (engine::Time::unscaledTime() - finishFXStartTime);
  if (r > 0) co_await engine::WaitForSecondsRealtime{r};

  lastResult = results;
  DailyDashEndRaceScreen* screen = endRaceMenuTemplate;
  if (screen) {
    DailyDashEndRace race;
    race.mode = this;
    race.results = results;
    race.placement = f.placement;
    race.xpProgress = ZarnNet::Glimra::UserData::PlayerProgression::ProgressionResult{};
    race.preloadedPodium = preloadedEndracePodium;
    // A day without an entry is shown as no attempts left.
    race.attemptsLeft = dailyDashAttemptsLeft().value_or(0);
    race.restart = [this] { Restart(); };
    race.watch = [this] { RestartFromReplay(); };
    race.exitToMenu = [this] { ExitToMenu(); };
    screen->InitDailyDash(race)
        .Then([] {
          if (HUD::hasInstance()) HUD::instance()->Hide();
        })
        .Fail([] {});
    // The screen is visible but takes no input while the submission runs; SettleFinish is handed
    // it at the end.
    screen->SetInteractable(false);
    PlayerInput::SetMultiTouchEnabled(false);
    gameCore->allowPlayerInput = false;
    Audio::OnDelayedEndRace();
  } else {
    engine::Log::Error("Daily dash race: no end-of-race screen to open");
    HUD::instance()->Hide();
  }

  // Starts true so that a race with nothing to submit passes the wait below. It is shared because
  // the answer may arrive after this coroutine has gone.
  auto submitted = std::make_shared<bool>(true);
  if (shouldAddHighscore(ZarnNet::GlobalSettings::isLoggedIn()) && recording) {
    *submitted = false;
    // Runs with and without nitro are told apart in the board's id.
    const auto board =
        ZarnNet::Glimra::BoardId::GetDailyDashBoardId(dailyDashDay.key()).SetNitro(recording->hasUsedNitro());
    f.submittedBoards.push_back(board.ToString());
    ZarnNet::HighscoreManager::AddHighscore(id, board, recording->Serialize(), me->raceTime(),
                                            ZarnNet::HighscoreManager::BoardSettings::GlobalOnly, false, true)
        .Finally([submitted] { *submitted = true; });
  }
  // Stored before the wait, so the result can be read while the submission is still under way.
  finish = f;
  while (!*submitted) co_await engine::NextFrame{};
  // Saved only after the submission has ended, whether it succeeded or failed, so a slow answer
  // also delays these saves.
  auto& wallet = PlayerData().wallet();
  wallet.Save();
  wallet.Synchronize();
  if (PlayerData().playerProgression.isLoaded) PlayerData().playerProgression.Save();
  if (PlayerData().stats.isLoaded) PlayerData().stats.Save();
  SettleFinish(screen);
}
