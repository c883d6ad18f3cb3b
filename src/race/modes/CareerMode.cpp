/*
 * Runs a career race from loading to the end screen. LoadGame chains the level, the named
 * opponents' downloads and the riders, then sets up the HUD. Crossing the line starts
 * DelayedFinishRace, which ranks the run, waits for the rider to stop, pays through CompleteTrack,
 * saves, opens the end screen and submits the run to the boards. Progress lives in the shared
 * player data, which is changed in memory and written by explicit Save calls. The mode counts
 * zones and tracks from 1, while the career data indexes tracks from 0.
 */
#include "race/modes/CareerMode.h"

#include "race/RaceServices.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/util/Collections.h"
#include "garage/SledEquipment.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "level/LevelMeta.h"
#include "level/UnsyncedTrackStats.h"
#include "level/builder/Level.h"
#include "level/builder/StartingLine.h"
#include "level/effects/FinishLineFx.h"
#include "net/BoardId.h"
#include "net/GlobalSettings.h"
#include "net/HighscoreManager.h"
#include "race/core/PlayerInput.h"
#include "race/core/hud/HUD.h"
#include "race/opponents/RandomProfileGenerator.h"
#include "race/core/EndRaceScreen.h"
#include "ui/framework/Menu.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/career/CareerManager.h"
#include "race/modes/CareerRules.h"
#include "race/modes/GhostStandings.h"
#include "race/modes/RestartHint.h"
#include "race/participant/Player.h"
#include "race/replay/PlayerReplay.h"
#include "race/presentation/camera/RaceCamera.h"
#include "race/modes/ModeSteps.h"
#include "progression/challenges/TrackChallenge.h"
#include "progression/challenges/TrackChallengeIcons.h"
#include "progression/missions/MissionManager.h"
#include "ui/framework/LoadingScreen.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Equipment.h"
#include <nlohmann/json.hpp>
#include "userdata/Wallet.h"
#include "userdata/sections/Career.h"
#include "userdata/sections/Missions.h"
#include "userdata/sections/Nitro.h"
#include "userdata/sections/PlayerProgression.h"
#include "userdata/sections/Stats.h"

std::string LevelIdOf(const GameMode& mode);

namespace {

// The race is the nitro lesson's track (the tutorials' registry answers once the racing HUD is up).
bool OnNitroLessonTrack() {
  const auto& ask = RaceServices::Get().onboardingIsCorrectTrack;
  // Without the hook no track counts as the lesson's.
  return ask && ask("NITRO");
}

using ZarnNet::Glimra::UserData::Career;
using ZarnNet::Glimra::UserData::ZoneProgress;

using ModeSteps::ReasonText;

// Zones count from 1, so zone 1 is element 0; a number outside the list gives null. The pointer
// leads into the player data itself: changes through it take effect at once but reach the disk
// only through a save such as SaveZone.
ZoneProgress* ZoneOf(int zone) {
  if (zone < 1 || zone > static_cast<int>(PlayerData().careerZoneProgress.size())) return nullptr;
  return &PlayerData().careerZoneProgress[zone - 1].data;
}

// A zone outside the list is ignored, so callers may pass the zone after the current one.
void SaveZone(int zone) {
  if (zone >= 1 && zone <= static_cast<int>(PlayerData().careerZoneProgress.size()))
    PlayerData().careerZoneProgress[zone - 1].Save();
}

}  // namespace

// ---------------------------------------------------------------- loading

int CareerMode::numberOfPlayers() { return GameABTests::career().numberOfPlayers.Get(); }

// The work continues in callbacks after this returns. They hold handles to the mode and the
// loading screen and test them first, because either can be destroyed while a load is pending.
Tessolt::Promise<CareerMode*> CareerMode::LoadGame(const std::string& levelId, const Equipment& equipment,
                                                   int zoneNumber, bool isOnboarding, LoadingScreen* loadingScreen,
                                                   std::vector<Opponent::OpponentKey> opponentKeys) {
  (void)isOnboarding;
  Tessolt::Deferred<CareerMode*> result;
  CareerMode* mode = Create(templateName);
  if (!mode) {
    Tessolt::detail::RejectNextFrame(result, Tessolt::Value(std::string("The career mode could not be made")));
    return result.Promise();
  }
  auto& stats = PlayerData().stats;
  ++stats.data.totalAttempts;
  // raceId is built from this count, so it has to rise before the race's first payment. Restart
  // leaves it alone, which keeps one id for all runs of a loaded race.
  ++stats.data.careerTracksPlayed;
  stats.data.attemptsOnCurrentLevel = 0;
  if (stats.isLoaded) stats.Save();
  mode->levelId = levelId;
  mode->currentPlayingZoneNumber = zoneNumber;
  mode->zoneTier = zoneNumber;
  mode->zoneTrackNumber = CareerManager::GetTrackNumberFromLevelId(levelId);
  mode->equipment = std::make_unique<Equipment>(equipment);
  engine::Handle<engine::Component> alive(mode);
  engine::Handle<engine::Component> screenAlive(loadingScreen);

  // Failures of the level and of the riders both end here. A mode that is already gone is not
  // destroyed again, but the caller still gets the rejection.
  auto failed = [result, alive](const std::string& text) {
    engine::Log::Warning(text);
    if (alive) engine::Destroy(&alive.Get()->gameObject());
    result.Reject(Tessolt::Value(text));
  };

  mode->gameCore->LoadLevel(levelId, zoneNumber)
      .Then([mode, alive, screenAlive, result, failed, keys = std::move(opponentKeys)](Level* level) {
        if (!alive) return;
        mode->level = level;
        MissionManager::instance().InitializeCurrentCareerTrackChallenges(mode->levelId);
        // Embedded ghosts fill what the named opponents leave of the race.
        const int k = static_cast<int>(keys.size());
        const int embedded = level->levelData ? static_cast<int>(level->levelData->replays.size()) : 0;
        // The local player takes one place and each named opponent another: with 5 players and 1
        // named opponent, 5 - 1 - 1 = 3 ghosts are wanted, or 2 if the level embeds only two. The
        // inner max keeps a long list of opponents from giving a negative number.
        const int n = std::min(std::max(0, numberOfPlayers() - k - 1), embedded);
        const TrackProgress* progress = mode->trackProgress();
        // A track without a saved record is raced at difficulty 1.
        std::vector<ReplayRef> ghosts = mode->GetReplaysForDifficulty(progress ? progress->difficulty() : 1, n);
        mode->DressGhosts(ghosts);

        LoadingScreen* screen = screenAlive ? static_cast<LoadingScreen*>(screenAlive.Get()) : nullptr;
        std::vector<Tessolt::Promise<>> downloads;
        // One slot for each key. Downloads may finish in any order, and writing by index keeps the
        // order of the keys; a download that fails leaves its slot null.
        auto opponents = std::make_shared<std::vector<std::shared_ptr<Opponent>>>(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
          downloads.push_back(Opponent::Download(alive, keys[i])
                                  .Then([opponents, i](const std::shared_ptr<Opponent>& o) { (*opponents)[i] = o; })
                                  .Untyped());
        }
        // Captures copies, as it may run after the enclosing callback has returned.
        auto addPlayers = [mode, alive, screenAlive, result, failed, ghosts, opponents] {
          if (!alive) return;
          LoadingScreen* screen = screenAlive ? static_cast<LoadingScreen*>(screenAlive.Get()) : nullptr;
          std::vector<Tessolt::Promise<>> players;
          // A named opponent that came back without a run races nobody: it is left out.
          for (const auto& o : *opponents) {
            if (!o || !o->replay) {
              engine::Log::Warning("Career race: an opponent without a replay is left out");
              continue;
            }
            // The replay's player gets the downloaded name and id only once it has been added, and
            // the loading screen is told after that, so it sees the finished identity.
            players.push_back(
                mode->AddReplay(o->replay, true)
                    .Then([o, screenAlive](Player* p) {
                      if (!p) return;
                      if (o->user) p->username = o->user->username;
                      p->userId = o->userId;
                      if (screenAlive)
                        static_cast<LoadingScreen*>(screenAlive.Get())->OnOpponentsLoaded(std::vector<Player*>{p});
                    })
                    .Untyped());
          }
          // The local rider is added between the named opponents and the ghosts; its callback sets
          // currentPlayer, which the setup below reads.
          players.push_back(mode->AddLocalPlayer(true, false, PlayerGravity::GravitySettings{})
                                .Then([mode, screenAlive](Player* p) {
                                  if (!p) return;
                                  mode->currentPlayer(p);
                                  if (p->username.empty()) p->username = ZarnNet::GlobalSettings::playerUsername();
                                  if (screenAlive) static_cast<LoadingScreen*>(screenAlive.Get())->OnPlayerLoaded();
                                })
                                .Untyped());
          // Shared by the ghosts' callbacks, which may run after this function has ended. A ghost
          // that brings its own name keeps it and uses up none of the generated ones.
          auto names = std::make_shared<RandomProfileGenerator>();
          for (const ReplayRef& ghost : ghosts)
            players.push_back(
                mode->AddReplay(ghost, false)
                    .Then([names, screenAlive](Player* p) {
                      if (!p) return;
                      if (p->username.empty()) {
                        p->username = names->NextName();
                        names->Save();
                      }
                      if (screenAlive)
                        static_cast<LoadingScreen*>(screenAlive.Get())->OnOpponentsLoaded(std::vector<Player*>{p});
                    })
                    .Untyped());
          mode->gameCore->allowPlayerToThrottle = false;
          ZarnNet::Net().isSyncingAllowed = false;
          ZarnNet::Net().isAdDownloadingEnabled = false;
          (void)screen;
          // Unlike a failed opponent download, one rider that fails to load fails the whole race.
          Tessolt::Promise<>::All(alive, std::move(players))
              .Then([mode, alive, screenAlive, result] {
                if (!alive) return;
                LoadingScreen* screen = screenAlive ? static_cast<LoadingScreen*>(screenAlive.Get()) : nullptr;
                if (screen) screen->OnAllPlayersLoaded(false);
                // Set on the rider, not on the mode, so ReloadPlayer has to set it again on the
                // new rider.
                if (Player* me = mode->currentPlayer()) me->onCrash = [mode] { mode->OnPlayerCrash(); };
                HUD::instance()->ShowGame(mode);
                // Has to follow ShowGame, since the lesson check needs the racing HUD.
                mode->ReturnTankForNitroLesson();
                if (HUDGame* racing = HUD::instance()->game()) {
                  // The track's open challenges take the toasts; saved ones are done already.
                  std::vector<const TrackChallenge*> open;
                  const MissionManager& missions = MissionManager::instance();
                  if (missions.areTrackChallengesUnlocked() && missions.currentTrack())
                    for (const auto& challenge : missions.currentTrack()->challenges)
                      if (challenge) open.push_back(challenge.get());
                  // Passed on even when empty, as it is with locked challenges or no current
                  // track. The pointers are borrowed from the mission manager's track.
                  racing->UpdateActiveTrackChallenges(open, false);
                  racing->ApplySettings();
                  racing->SetHidden(true);
                }
                mode->InitNameTags();
                if (mode->level) mode->level->Batch();
                // Made during loading so that the finish only has to open a copy.
                if (!mode->endRaceMenuTemplate) mode->endRaceMenuTemplate = EndRaceScreen::Create();
                if (!mode->preloadedEndracePodium)
                  mode->preloadedEndracePodium = EndRaceScreen::CreatePodiumPreloader();
                mode->FinishLoading(alive, screenAlive, result);
              })
              .Fail(
                  [failed](const Tessolt::Value& r) { failed("Career race: a rider did not load: " + ReasonText(r)); });
        };
        // With nobody to download the riders are added at once.
        if (downloads.empty()) {
          addPlayers();
          return;
        }
        (void)screen;
        // Finally and not Then: a failed download must not stop the race, and addPlayers leaves
        // out the empty slots.
        Tessolt::Promise<>::All(alive, std::move(downloads)).Finally(addPlayers);
      })
      .Fail([failed](const Tessolt::Value& r) { failed(ReasonText(r)); });
  return result.Promise();
}

// Each embedded run is copied, so DressGhosts later changes the race's own Replay objects and not
// the ones the level holds. References that are not a Replay are passed over.
std::vector<ReplayRef> CareerMode::GetReplaysForDifficulty(int difficulty, int numReplays) const {
  std::vector<ReplayRef> sorted;
  if (level && level->levelData)
    for (const LevelReplayRef& r : level->levelData->replays)
      if (auto run = std::dynamic_pointer_cast<Replay>(r)) sorted.push_back(std::make_shared<Replay>(*run));
  // Slowest finished run first, the fastest last.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ReplayRef& a, const ReplayRef& b) { return Replay::ComparisonAsc(a.get(), b.get()) < 0; });
  std::vector<ReplayRef> chosen;
  // The window is a list of positions in the sorted runs, so the sort above has to come first.
  for (int i : CareerRules::GhostWindow(difficulty, numReplays, static_cast<int>(sorted.size())))
    chosen.push_back(sorted[i]);
  // Without this the ghosts would join in the window's order, which comes from their finish times.
  ZarnothUtils::ListExt::Randomize(chosen);
  return chosen;
}

void CareerMode::DressGhosts(std::vector<ReplayRef>& replays) const {
  std::vector<std::string> colours{"neon_purple", "lively_magenta"};
  const std::vector<std::string> decals{"neon_purple", "lively_magenta"};
  // Zone 2, track 5 gives 2006. The first ghost's rider colour is drawn with 2007 and the next
  // one's with 2009, so a track uses the same series of seeds each time it is loaded.
  int seed = currentPlayingZoneNumber * 1000 + zoneTrackNumber + 1;
  for (ReplayRef& replay : replays) {
    Equipment look;
    if (replay->header.equipment) {
      try {
        ZarnNet::Glimra::UserData::from_json(*replay->header.equipment, look);
      } catch (const std::exception&) {
        // Reading may have filled part of the look before it threw, so it starts again from a
        // blank one.
        look = Equipment{};
      }
    }
    if (!DownloadableAssetManager::hasDownloadedMainAssets()) {
      // Without the downloaded main assets every ghost gets the default sled and rider, whatever
      // its replay recorded.
      look.currentBike() = BikeTools::CreateDefaultSled();
      look.rider = RiderTools::CreateBasic();
    } else {
      BikeTools::CreateRandomSledDecals(look.currentBike(), look.bikeTier);
      // The colour drawn joins the list that is handed to the next ghost's draw.
      colours.push_back(RiderTools::SetRandomSingleColor(look.rider, seed + 1, &colours, &decals));
      seed += 2;
    }
    ZarnothUtils::Json j;
    ZarnNet::Glimra::UserData::to_json(j, look);
    replay->SetEquipment(j);
  }
}

// ---------------------------------------------------------------- slots

std::string CareerMode::raceId() const {
  // The wallet payments of a race carry this id. Zone and track alone would repeat on the next
  // visit; the count of tracks played tells the visits apart.
  return CareerRules::RaceId(currentPlayingZoneNumber, zoneTrackNumber, PlayerData().stats.data.careerTracksPlayed);
}

bool CareerMode::giveFreeNitroOnRestart() const { return OnNitroLessonTrack(); }

// The lesson's track starts on an empty tank: what was in it goes back to the wallet (rounded to
// the nearest, halves to even).
void CareerMode::ReturnTankForNitroLesson() {
  if (!OnNitroLessonTrack()) return;
  auto& nitro = PlayerData().nitro;
  const auto left = static_cast<int64_t>(std::nearbyint(nitro.data.nitroLeftInTank));
  // A tank holding 2.5 pays back 2 and one holding 3.5 pays 4. With 0.4 nothing is paid, but the
  // tank is still emptied and saved.
  if (left > 0) PlayerData().wallet().EarnNitro(left, std::string("career_nitro_tutorial_restore"), raceId());
  nitro.data.EmptyNitroTank();
  PlayerData().wallet().Save();
  nitro.Save();
}

// Unlike the base exit, the career's runs `onExitToMenuCompleted` once the menus are back (the
// race's mods shortcut opens the garage from it).
void CareerMode::ExitToMenu() {
  // The lesson's free nitro stays on its track.
  if (!isExiting && OnNitroLessonTrack()) {
    PlayerData().nitro.data.EmptyNitroTank();
    PlayerData().nitro.Save();
  }
  ExitToMenuThen(onExitToMenuCompleted);
}

void CareerMode::OnBackButton() {
  // During a rewatch the button does nothing, nor does it while the racing HUD has its pause
  // button disabled. With no racing HUD it goes straight to the pause.
  if (isWatchingReplay) return;
  if (HUD::hasInstance())
    if (HUDGame* racing = HUD::instance()->existingGame(); racing && !racing->isPauseButtonEnabled()) return;
  BackToPause();
}

// A live race can be restarted until the local player has finished; a rewatch can be restarted at
// any time.
bool CareerMode::canRestart() const { return isWatchingReplay || !currentPlayer() || !currentPlayer()->finished(); }

const CareerMode::TrackProgress* CareerMode::trackProgress() const {
  // Numbers below 1 stand for no track and have no record. Otherwise the number becomes an index:
  // track 3 is entry 2. Callers have to expect null.
  if (zoneTrackNumber < 1) return nullptr;
  return PlayerData().career.data.GetTrackProgress(currentPlayingZoneNumber, zoneTrackNumber - 1);
}

void CareerMode::Awake() {
  PlayMode<CareerMode>::Awake();
  auto& nitro = PlayerData().nitro;
  if (nitro.isLoaded && nitro.data.RefillNitroTank(false)) nitro.Save();
}

void CareerMode::OnDestroy() {
  // The hook runs before the base class tears the mode down.
  if (const auto& ended = RaceServices::Get().onboardingCareerModeEnded) ended();
  PlayMode<CareerMode>::OnDestroy();
}

void CareerMode::OnPlayerCrash() {
  OnCrash();
  if (const auto& crash = RaceServices::Get().onboardingPlayerCrash) crash();
}

void CareerMode::IncreaseAttemptsOnCurrentTrack() {
  auto& stats = PlayerData().stats.data;
  ++stats.attemptsOnCurrentLevel;
  const ZoneProgress* zone = ZoneOf(currentPlayingZoneNumber);
  // Counts only runs on the track the player is stuck at. With 4 tracks completed in the highest
  // unlocked zone, track 5 counts because 4 < 5, while track 4 does not. CompleteTrack sets the
  // counter back to 0 on that track's first win.
  if (currentPlayingZoneNumber == CareerManager::highestUnlockedZoneNumber() && zone &&
      zone->completedTracks() < zoneTrackNumber)
    ++stats.attemptsOnNewestUnlockedCareerTrack;
}

void CareerMode::OnStartRace() {
  PlayMode<CareerMode>::OnStartRace();
  if (HUD::hasInstance())
    if (HUDGame* racing = HUD::instance()->existingGame()) racing->StartMissions();
  if (level && level->levelData && level->levelData->meta) {
    ++level->levelData->meta->playerAttempts;
    ++level->levelData->meta->globalAttempts;
  }
  UnsyncedTrackStats::IncrementAttempts(levelId);
  HideNameTags(nameTagHideDelay);
  raceStartTime = engine::Time::realtimeSinceStartup();
  // The time spent behind the gate: a respawn at 10.0 and a start at 12.5 give 2.5.
  initialWaitTime = raceStartTime - respawnBehindGateTime;
  // A rewatch must not start the missions again.
  if (isWatchingReplay) return;
  MissionManager::instance().OnRaceStarted(GameModeType::Career, MissionRaceType::Qualify);
}

void CareerMode::Restart() {
  BeginRestart();
  // The abandoned run is judged before the base Restart, while the race clock and the finished
  // flag still describe it.
  if (Player* me = currentPlayer()) {
    const TrackProgress* progress = trackProgress();
    const float minTime = GameABTests::career().difficultyFailedAttemptMinTime.Get();
    if (progress && CareerRules::IsFailedAttempt(isWatchingReplay, gameCore->raceClock.pausableTime, minTime,
                                                 me->finished(), progress->won)) {
      // trackProgress gives a read-only view, so the same entry is fetched again for writing; the
      // check above has already ruled out null.
      auto* entry = PlayerData().career.data.GetTrackProgress(currentPlayingZoneNumber, zoneTrackNumber - 1);
      engine::Log::Info(
          fmt::format("Increasing failed attempts from {} to {}", entry->failedAttempts, entry->failedAttempts + 1));
      // The count feeds CalculateDifficultyForTrack, which sets the difficulty of the next track
      // once this one is won.
      ++entry->failedAttempts;
      SaveZone(currentPlayingZoneNumber);
    }
  }
  PlayMode<CareerMode>::Restart();
  // Restarting a rewatch is not a new attempt.
  if (!isWatchingReplay) {
    ++PlayerData().stats.data.careerAttempts;
    gameCore->allowPlayerToThrottle = true;
  }
}

// Swaps the local rider for a new one and restarts the race. The new rider needs again what
// LoadGame gave the first: its place as current player, the name, the crash handler and a name
// tag.
Tessolt::Promise<> CareerMode::ReloadPlayer() {
  if (Player* old = currentPlayer()) RemovePlayer(old);
  // The mode keeps the equipment of its first add; dropped, the add takes the saved one again.
  equipment.reset();
  engine::Handle<engine::Component> alive(this);
  Tessolt::Deferred<> done;
  AddLocalPlayer(true, false, PlayerGravity::GravitySettings{})
      .Then([this, alive, done](Player* p) {
        // Resolved even when there is nothing left to restart, so that a waiting caller goes on.
        if (!alive || !p) return done.Resolve();
        currentPlayer(p);
        p->username = ZarnNet::GlobalSettings::playerUsername();
        p->onCrash = [this] { OnPlayerCrash(); };
        InitNameTag(*p);
        auto restart = [this, alive, done] {
          if (alive) Restart();
          done.Resolve();
        };
        // The podium is loaded again with the new rider's equipment first. Finally lets the
        // restart go ahead even if that fails.
        if (preloadedEndracePodium)
          preloadedEndracePodium->LoadPlayer(p->equipment, level).Finally(restart);
        else
          restart();
      })
      .Fail([done](const Tessolt::Value& reason) { done.Reject(reason); });
  return done.Promise();
}

void CareerMode::OnRestart(float distanceTraveled) {
  // Done before the base restart, so the new run begins with its challenges set up afresh.
  MissionManager::instance().InitializeCurrentCareerTrackChallenges(levelId);
  PlayMode<CareerMode>::OnRestart(distanceTraveled);
  // A rewatch ends here: it shows no racing HUD and is counted neither as an attempt nor as a
  // restart.
  if (RewatchAfterRestart(nameTagHideDelay)) return;
  HUD::instance()->ShowGame(this);
  WaitForGateDrop(false);
  IncreaseAttemptsOnCurrentTrack();
  CountRestart();
}

void CareerMode::OnCrossedFinishLine(Player& player) {
  // False means this crossing needs nothing more, so the finish routine is not started for it.
  if (!CrossFinishLine(player)) return;
  if (isWatchingReplay) {
    FinishWatchReplay();
    return;
  }
  finishRaceRoutine = StartRoutine(DelayedFinishRace());
  // Nitro burnt during the run has changed only in memory until now.
  if (PlayerInput::didUseNitro && PlayerData().nitro.isLoaded) PlayerData().nitro.Save();
}

void CareerMode::FinishWatchReplay() {
  HUD::instance()->Hide();
  // The menus are taken out of the stash once; the flag keeps a repeated finish from doing it
  // again.
  if (!hasExitedReplay) {
    Menu<>::Unstash();
    // Taken from the race that was really run, so the music matches its result and not the
    // rewatch. Without a stored finish it counts as lost.
    const bool won = finish && finish->won;
    if (won)
      Audio::ChangeMusicPlaylist(Audio::PlayLists::EndRace, 1, 0, true, 0, "jingle");
    else
      Audio::ChangeMusicPlaylist(Audio::PlayLists::EndRace, 1, 2, true, 2, "loop");
  }
  hasExitedReplay = true;
  finishRaceRoutine = {};
  if (RaceCamera* camera = raceCamera()) camera->OnRestart();
}

// ---------------------------------------------------------------- the finish

engine::Routine CareerMode::DelayedFinishRace() {
  // The routine spans many frames. Ranking, effects and music come in the first one; rewards wait
  // until the rider has stopped. It then saves before the long waits for toasts, delay and boards,
  // and gives the end screen to SettleFinish at the very end.
  Player* me = currentPlayer();
  if (!me) co_return;
  Finish f;
  f.raceTime = me->raceTime();
  GhostStandings standings = StandingsAtFinish(*me, players);
  // The references lead into the local standings, which live as long as the routine and so stay
  // valid across its waits.
  const UserTrackResult& results = standings.results;
  const float bestEnemy = standings.bestEnemy;
  f.placement = standings.placement;
  MissionManager::instance().OnCrossFinishLineCareerMode(*me, levelId, GameModeType::Career, bestEnemy);
  // Placements count from 0. A win may take in more than first place, so totalWins and careerWins
  // are raised only for placement 0.
  f.won = Career::DidWinByPlacement(f.placement);
  // The end-race delay is measured from here, so the waits in between use it up.
  const float finishFXStartTime = engine::Time::unscaledTime();
  if (RaceCamera* camera = raceCamera()) camera->StartConfettiFX(f.placement);
  if (level && level->finishLineFX)
    level->finishLineFX->ActivateFinishEffects(f.placement);
  else
    engine::Log::Error("The level's background has no finish-line confetti effect");
  auto& stats = PlayerData().stats.data;
  if (f.won) {
    stats.CareerWin();
    if (f.placement == 0) {
      ++stats.totalWins;
      ++stats.careerWins;
    }
    Audio::ChangeMusicPlaylist(Audio::PlayLists::EndRace, 1, 0, true, 0, "jingle");
    if (HUD::hasInstance())
      if (HUDGame* racing = HUD::instance()->existingGame()) racing->ResetRestartCounter();
  } else {
    Audio::ChangeMusicPlaylist(Audio::PlayLists::EndRace, 1, 2, true, 2, "loop");
    stats.CareerLoss();
  }

  // Gives the rider at least one frame, then waits for a full stop; one still tumbling gets 1.3
  // seconds more.
  co_await engine::NextFrame{};
  while (currentPlayer() && !currentPlayer()->hasStopped()) co_await engine::NextFrame{};
  if (currentPlayer() && currentPlayer()->isRagdolling()) co_await engine::WaitForSeconds{1.3f};
  // Read again because the rider may have been removed or replaced during the waits. Without a
  // rider the routine ends here and grants nothing.
  me = currentPlayer();
  if (!me) co_return;

  ReplayRef recording = me->recording;
  if (recording) {
    // Finalized before it is copied, so the rewatch gets the complete run. The copy is a separate
    // object; the recording itself is serialized for the boards further down.
    recording->FinalizeReplay(me->raceTime(), true);
    replayToWatch = std::make_shared<Replay>(*recording);
  }
  const int t = zoneTrackNumber;
  const bool usedNitro = recording && recording->hasUsedNitro();
  // Asks for no save, as SaveFinish follows below; CompleteTrack still saves by itself when it
  // unlocks something.
  CompleteResult completed =
      CompleteTrack(currentPlayingZoneNumber, t - 1, f.won, f.placement, false, usedNitro, me->raceTime(), raceId());
  f.trackReward = completed.trackReward;
  f.xpProgress = completed.xpProgress;
  f.unlocked = completed.unlocked;
  auto& missions = MissionManager::instance();
  missions.OnFinishTimesCollected(me->raceTime(), bestEnemy, levelId, GameModeType::Career);
  missions.OnFinishRace(levelId, GameModeType::Career, f.won, me->raceTime(), MissionRaceType::Qualify, true,
                        f.placement);
  bool shouldSaveMissions = false;
  if (f.won) {
    // Inside this block the name means the list of challenges and hides the track's result above.
    MissionManager::ChallengeList completed;
    shouldSaveMissions = missions.CalculateCurrentCompletedCareerTrackChallenges(completed);
    for (const auto& challenge : completed) {
      if (!challenge) continue;
      missions.OnCompletedTrackChallenge();
      f.challengesCompleted.push_back(challenge->id);
      const Reward reward =
          CareerManager::GetChallengeReward(currentPlayingZoneNumber, zoneTrackNumber, challenge->challengeNumber);
      const auto earned = PlayerData().wallet().EarnReward(
          &reward, fmt::format("career_challenge_reward_zone{}_track{}", currentPlayingZoneNumber, t), false, raceId());
      if (!f.xpProgress) {
        f.xpProgress = earned.xpProgress;
      } else {
        // Merges the payments into one progress for the end screen: the levels reached come from
        // the latest payment, while the gains add up. 100 XP for the track and 50 for a challenge
        // show as 150.
        f.xpProgress->levelAfter = earned.xpProgress.levelAfter;
        f.xpProgress->levelXpAfter = earned.xpProgress.levelXpAfter;
        f.xpProgress->xpGained += earned.xpProgress.xpGained;
        f.xpProgress->levelsGained += earned.xpProgress.levelsGained;
      }
    }
  }
  missions.OnCareerRaceEnded(levelId, GameModeType::Career);
  if (shouldSaveMissions && PlayerData().missions.isLoaded) PlayerData().missions.Save();
  // Filed under the level's own name, or under its id when the level has none.
  stats.UpdateTrackResult(level && level->levelData && level->levelData->meta && level->levelData->meta->name
                              ? *level->levelData->meta->name
                              : levelId);
  // What the finish granted is on disk before anything waits: a kill during the waits below
  // would otherwise lose the pay and the unlock.
  SaveFinish();

  // The toasts, then what is left of the end-race delay.
  float challengeTimeoutTimer = 0;
  // Leaves at the first check that finds no toast moving, though never before one frame has
  // passed. A toast that never stops holds the finish for about 11 seconds at most.
  while (challengeTimeoutTimer < 11.0f) {
    challengeTimeoutTimer += engine::Time::deltaTime();
    bool animating = false;
    if (HUD::hasInstance())
      if (HUDGame* racing = HUD::instance()->existingGame())
        for (HUDTrackChallengeToast* toast : racing->trackChallengeToasts)
          if (toast && toast->isActiveAndEnabled() && toast->isAnimating) animating = true;
    co_await engine::NextFrame{};
    if (!animating) break;
  }
  // With a delay of 4 seconds and 2.5 already spent since the effects began, 1.5 remain; once the
  // delay is used up there is no wait.
  const float r = endRaceDelaySeconds() - (engine::Time::unscaledTime() - finishFXStartTime);
  if (r > 0) co_await engine::WaitForSecondsRealtime{r};

  HUD::instance()->Hide();
  PlayerInput::SetMultiTouchEnabled(false);
  gameCore->allowPlayerInput = false;
  Audio::OnDelayedEndRace();
  lastResult = results;
  // A copy of the template made while loading; without one the generic screen stands in.
  EndRaceScreen* screen = endRaceMenuTemplate ? endRaceMenuTemplate->OpenCopy() : EndRaceScreen::OpenGeneral();
  if (screen) {
    // Locked from the start, as the result is not settled until the boards below have answered.
    screen->SetInteractable(false);
    CareerEndRace race;
    race.mode = this;
    race.zoneNumber = currentPlayingZoneNumber;
    race.zoneTrackNumber = zoneTrackNumber;
    race.results = results;
    race.placement = f.placement;
    race.trackReward = f.trackReward;
    race.xpProgress = f.xpProgress;
    race.preloadedPodium = preloadedEndracePodium;
    race.challengesCompleted = f.challengesCompleted;
    // Rewinding is not offered before its lesson.
    const auto& hideRewind = RaceServices::Get().wantToHideRewindButton;
    race.hideRewindButton = hideRewind && hideRewind();
    if (const MissionManager::Track* track = MissionManager::instance().currentTrack())
      for (const auto& challenge : track->challenges) {
        if (!challenge) continue;
        // The screen gets plain copies of the values, so it does not depend on the mission objects
        // staying as they are.
        EndRaceChallenge shown;
        shown.id = challenge->id;
        shown.challengeNumber = challenge->challengeNumber;
        shown.description = challenge->description();
        shown.icon = TrackChallengeIcons::Name(challenge->icon());
        shown.storedProgress = challenge->storedProgress();
        shown.isCompleted = challenge->isCompleted();
        shown.progressText = challenge->progressText();
        shown.reward =
            CareerManager::GetChallengeReward(currentPlayingZoneNumber, zoneTrackNumber, challenge->challengeNumber);
        race.trackChallenges.push_back(std::move(shown));
      }
    race.areTrackChallengesUnlocked = MissionManager::instance().areTrackChallengesUnlocked();
    race.restartFromReplay = [this] { RestartFromReplay(); };
    (endRaceMenuTemplate ? screen->InitCareer(race) : screen->InitGeneralPlayMode(this, results)).Fail([] {});
  } else {
    engine::Log::Error("Career race: no end-of-race screen to open");
  }

  // The two boards: the track's, and its slow form for a run slower than every embedded one.
  auto doneMain = std::make_shared<bool>(true), doneSlow = std::make_shared<bool>(true);
  // Both flags start true, so a board that is not sent holds nothing up. Each is cleared just
  // before its own submission and set again by Finally, whether that succeeds or fails. They are
  // shared because an answer may come after the routine is gone.
  if (shouldAddHighscore(ZarnNet::GlobalSettings::isLoggedIn()) && recording) {
    *doneMain = false;
    const auto board = ZarnNet::Glimra::BoardId::GetCareerBoardId(levelId).SetNitro(usedNitro);
    f.submittedBoards.push_back(board.ToString());
    ZarnNet::HighscoreManager::AddHighscore(levelId, board, recording->Serialize(), me->raceTime(),
                                            ZarnNet::HighscoreManager::BoardSettings::GlobalOnly, false, true)
        .Finally([doneMain] { *doneMain = true; });
    const auto& embedded = level && level->levelData ? level->levelData->replays : std::vector<LevelReplayRef>{};
    // Only the last embedded run is compared, so this relies on the level listing its slowest run
    // last. If that one took 62.0, a run of 65.3 goes to the slow board and one of 61.0 does not.
    if (!embedded.empty() && embedded.back() && me->raceTime() > embedded.back()->finishTime()) {
      const auto slow = board.CreateSlowBoardId();
      // A player with a local score on the slow board does not send another.
      if (!ZarnNet::HighscoreManager::HasLocalHighscore(slow.ToString())) {
        *doneSlow = false;
        f.submittedBoards.push_back(slow.ToString());
        ZarnNet::HighscoreManager::AddHighscore(levelId, slow, recording->Serialize(), me->raceTime(),
                                                ZarnNet::HighscoreManager::BoardSettings::GlobalOnly, false, false)
            .Finally([doneSlow] { *doneSlow = true; });
      }
    }
  }
  // Stored once the board ids are in it; FinishWatchReplay reads the win from here.
  finish = f;
  while (!*doneMain || !*doneSlow) co_await engine::NextFrame{};
  // Saved once more, because the player data may have changed during the waits since the first
  // save.
  SaveFinish();
  SettleFinish(screen);
}

void CareerMode::SaveFinish() {
  auto& wallet = PlayerData().wallet();
  wallet.Save();
  wallet.Synchronize();
  // Sections that are not loaded are left unwritten.
  if (PlayerData().playerProgression.isLoaded) PlayerData().playerProgression.Save();
  if (PlayerData().stats.isLoaded) PlayerData().stats.Save();
  if (PlayerData().career.isLoaded) PlayerData().career.Save();
  SaveZone(currentPlayingZoneNumber);
  // A win on the zone's last track unlocks the first track of the next zone, so that zone is
  // written too. Zone 6 has no successor.
  if (currentPlayingZoneNumber < 6) SaveZone(currentPlayingZoneNumber + 1);
}

// The order matters: the old placement and the won flag are read first, then the unlocks are
// decided, and only then does UpdateProgress write the new result. The reward comes last and
// compares the old placement with the new one.
CareerMode::CompleteResult CareerMode::CompleteTrack(int zoneNumber, int trackIndex, bool won, int placement, bool save,
                                                     bool usedNitro, float time, const std::string& raceId) {
  CompleteResult out;
  Career& career = PlayerData().career.data;
  ZoneProgress* zone = ZoneOf(zoneNumber);
  if (!zone || trackIndex < 0) return out;
  // Without an earlier placement the reward lookup gets -1.
  const int p0 =
      career.GetHasTrackPlacement(zoneNumber, trackIndex) ? career.GetTrackPlacement(zoneNumber, trackIndex) : -1;
  TrackProgress* record = zone->GetTrackProgress(trackIndex);
  // Only the first win on a track unlocks anything; winning it again just updates the record and
  // the reward.
  if (won && record && !record->won) {
    // Read before the unlocks, since UnlockZone can move the highest zone and the test at the end
    // of this block needs the old one.
    const int h = CareerManager::highestUnlockedZoneNumber();
    const ZoneProgress* highest = ZoneOf(h);
    // The number of completed tracks is also the index of the newest open one: with 4 completed it
    // is 4, the fifth track.
    const int c = highest ? highest->completedTracks() : 0;
    // Worked out from the track just won, including its failed attempts, and given to the track
    // that opens next.
    const int next = CalculateDifficultyForTrack(zoneNumber, trackIndex, record);
    // In a zone of 10 tracks, index 9 is the last: winning it in zone 2 opens zone 3 and reports
    // track 1 there. The last track of zone 6 matches neither branch and unlocks nothing.
    if (trackIndex == zone->totalTracks() - 1 && zoneNumber < 6) {
      PlayerData().wallet().UnlockZone(zoneNumber + 1, std::string("finished_last_career_track"));
      if (ZoneProgress* nextZone = ZoneOf(zoneNumber + 1))
        if (TrackProgress* first = nextZone->GetTrackProgress(0)) {
          first->isUnlocked = true;
          first->setDifficulty(next);
        }
      SaveZone(zoneNumber + 1);
      out.unlocked = std::make_pair(zoneNumber + 1, 1);
      save = true;
    } else if (trackIndex < zone->totalTracks() - 1) {
      if (TrackProgress* following = zone->GetTrackProgress(trackIndex + 1)) {
        following->isUnlocked = true;
        following->setDifficulty(next);
      }
      // Reported as a track number: winning index 3, which is track 4, opens index 4, which is
      // track 5.
      out.unlocked = std::make_pair(zoneNumber, trackIndex + 2);
      save = true;
    }
    if (zoneNumber == h && trackIndex == c) {
      PlayerData().stats.data.attemptsOnNewestUnlockedCareerTrack = 0;
      if (PlayerData().stats.isLoaded) PlayerData().stats.Save();
    }
  }
  // Takes the track index before the zone, the other way round from the placement calls above.
  career.UpdateProgress(trackIndex, zoneNumber, placement, time, won, usedNitro);
  out.trackReward = CareerManager::GetReward(zoneNumber, trackIndex + 1, p0, placement);
  // Added before the wallet pays, so the experience is paid out with the track's reward.
  AddBattlePassExperience(out.trackReward, placement);
  const auto earned = PlayerData().wallet().EarnReward(
      &out.trackReward, fmt::format("career_completed_track_reward_zone{}_track{}", zoneNumber, trackIndex + 1), false,
      raceId);
  out.xpProgress = earned.xpProgress;
  // With nothing unlocked and no save asked for, the changes stay in memory and the caller has to
  // write them.
  if (save) {
    PlayerData().wallet().Save();
    PlayerData().wallet().Synchronize();
    if (PlayerData().playerProgression.isLoaded) PlayerData().playerProgression.Save();
    if (PlayerData().career.isLoaded) PlayerData().career.Save();
    SaveZone(zoneNumber);
  }
  return out;
}

void CareerMode::AddBattlePassExperience(Reward& reward, int placement) {
  using Type = BattlePassExperience::ExperienceType;
  // Only placements 0 to 2 earn experience, each with its own type, and only while a battle pass
  // is active.
  if (placement < 0 || placement > 2 || !BattlePassInfo::isBattlePassActive()) return;
  const Type type = placement == 0 ? Type::CareerRace : placement == 1 ? Type::CareerRace2 : Type::CareerRace3;
  const int32_t experience = BattlePassExperience::GetBattlePassExperienceForRaceType(type);
  if (experience < 1) return;
  const std::string id = BattlePassExperience::experienceName();
  for (auto& [item, count] : reward.itemRewards)
    if (item == id) {
      // An entry that is already there is replaced, not added to: 5 in the reward and 20 from the
      // pass give 20.
      count = experience;
      return;
    }
  reward.AddItem(id, experience);
}

int CareerMode::CalculateDifficultyForTrack(int previousZoneNumber, int, const TrackProgress* previous) {
  // The parameters are parsed from the test's text on each call, so a changed text counts from the
  // next win.
  const auto parameters =
      CareerRules::DifficultyParameters::Parse(GameABTests::career().difficultyParametersText.Get());
  // Without a record the rule is told so and gets difficulty 1 and 0 failed attempts as fill-ins.
  return CareerRules::NextDifficulty(previousZoneNumber, previous != nullptr, previous ? previous->difficulty() : 1,
                                     previous ? previous->failedAttempts : 0, parameters);
}
