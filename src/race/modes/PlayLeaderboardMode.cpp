/*
 * Runs a race made of downloaded leaderboard replays, which the user watches and does not drive.
 * WatchRace covers the menus with the loading screen, then downloads the opponents while the menu
 * background is unloaded; after both, LoadGame creates the mode and LoadGameInternal loads the
 * level, adds the ghosts and sets up HUD and camera. From then on Update counts
 * watchReplayStartTimer down and starts the race, and Restart sets the timer again. A rejection in
 * these steps reaches one handler in WatchRace, which brings the menus back before it rejects the
 * caller's promise.
 */
#include "race/modes/PlayLeaderboardMode.h"

#include <algorithm>
#include <stdexcept>
#include <map>
#include <utility>

#include "core/GameObject.h"
#include "core/Log.h"
#include "foundation/promise/PromiseFactory.h"
#include "ui/UIServices.h"
#include "ui/framework/TopBarView.h"
#include "foundation/localization/LocalizationManager.h"
#include <nlohmann/json.hpp>
#include "core/Time.h"
#include "level/LevelMeta.h"
#include "level/builder/Level.h"
#include "net/Credential.h"
#include "net/NetObjects.h"
#include "progression/missions/MissionManager.h"
#include "race/RaceServices.h"
#include "race/core/hud/HUD.h"
#include "race/participant/Player.h"
#include "race/participant/RaceTrack.h"
#include "race/presentation/camera/RaceCamera.h"
#include "race/modes/ModeSteps.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "ui/framework/Popup.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

using ModeSteps::ReasonText;
using ModeSteps::Settled;

// A player driven by input first, then the faster finished run.
bool WatchOrderLess(const Player* a, const Player* b) {
  const bool ai = a->type == Player::Type::Local, bi = b->type == Player::Type::Local;
  if (ai != bi) return ai;
  // Either the opponent's replay or the recording inside it can be missing; null then stands for
  // the run in the comparison.
  const Replay* ra = a->replay && a->replay->replay ? a->replay->replay.get() : nullptr;
  const Replay* rb = b->replay && b->replay->replay ? b->replay->replay.get() : nullptr;
  return Replay::ComparisonDesc(ra, rb) > 0;
}

}  // namespace

// Gives one key per row, in row order, so the key count equals the row count even for rows whose
// nation lookup failed.
std::vector<Opponent::OpponentKey> PlayLeaderboardMode::KeysOf(const std::string& boardId,
                                                               const std::vector<LeaderboardScore>& scores) {
  std::vector<Opponent::OpponentKey> keys;
  for (const LeaderboardScore& row : scores) {
    Opponent::OpponentKey key;
    key.userId = row.user.userId;
    key.boardId = ZarnNet::Glimra::BoardId::Parse(boardId);
    key.time = row.time;
    try {
      key.nation = UserNation::GetNation(row.user.nation);
    } catch (const std::exception& e) {
      // Without the nations table the run is still watched, without its flag.
      engine::Log::Warning(std::string("Watching the leaderboard: no nation for a row: ") + e.what());
    }
    // Regions are looked up inside a nation, so a row without a nation stays without a region too.
    if (key.nation) key.region = key.nation->GetRegion(row.user.region);
    keys.push_back(std::move(key));
  }
  return keys;
}

// keyCount is taken before the own run is added, so with exactly maxKeysForOwnRun rows it still
// joins and the total is one higher.
bool PlayLeaderboardMode::ShouldAddOwnRun(bool ownRunAmongKeys, bool hasBestTime, size_t keyCount) {
  return !ownRunAmongKeys && hasBestTime && keyCount <= maxKeysForOwnRun;
}

Tessolt::Promise<> PlayLeaderboardMode::WatchRace(const std::string& boardId, std::shared_ptr<LevelMeta> levelMeta,
                                                  std::optional<float> yourBestTime,
                                                  const std::vector<LeaderboardScore>& scores,
                                                  std::function<void()> onFadeInComplete) {
  return WatchRace(boardId, std::move(levelMeta), yourBestTime, KeysOf(boardId, scores), std::move(onFadeInComplete));
}

Tessolt::Promise<> PlayLeaderboardMode::WatchRace(const std::string& boardId, std::shared_ptr<LevelMeta> levelMeta,
                                                  std::optional<float> yourBestTime,
                                                  std::vector<Opponent::OpponentKey> keys,
                                                  std::function<void()> onFadeInComplete) {
  Tessolt::Deferred<> result;
  const std::string levelId = levelMeta && levelMeta->id ? *levelMeta->id : std::string();
  LoadingScreen& loading = LoadingScreen::Open();
  loading.InitStandard(true);

  // One error popup, after the menus are back, whatever failed.
  auto fail = [result](const Tessolt::Value& reason) {
    const std::string text = ReasonText(reason);
    engine::Log::Warning("Watching the leaderboard: " + text);
    const auto& loaded = RaceServices::Get().menuBackgroundLoaded;
    const auto& load = RaceServices::Get().loadMenuBackground;
    // The background is loaded only if it is not there already, so a failure before it was
    // unloaded doesn't load it twice. Without the menuBackgroundLoaded service it counts as not
    // loaded.
    Tessolt::Promise<> background = (!loaded || !loaded()) && load ? load() : Settled();
    // Finally, not Then: the menus and the popup must come back even when the background itself
    // fails to load.
    background.Finally([result, text] {
      Menu<>::Unstash([result, text] {
        // No menu is current if none was stashed earlier, so one is opened by name.
        if (!Menu<>::current()) Menu<>::OpenNamed("GameModeMenu");
        if (const auto& bar = UIServices::Get().topBar)
          if (TopBarView* view = bar()) {
            view->SetActive(true);
            view->Show();
          }
        if (LoadingScreen* screen = LoadingScreen::weakInstance()) screen->Close();
        Audio::ChangeMusicPlaylist(Audio::PlayLists::MenuMusic, 1, 0.5f, true, 1);
        if (auto* popup = Popup<GenericErrorPopup>::Open())
          popup->Init(LocalizationManager::GetTranslation("General/Error"), text, {});
        // Rejected last, so the caller's handler runs with the menus and the popup already in
        // place. The reason is passed on as text, whatever type it had.
        result.Reject(Tessolt::Value(text));
      });
    });
  };

  // The work starts only once the screen has faded in, so the user doesn't see the menus and their
  // background disappear.
  loading.AddOnFadeInComplete([boardId, levelId, yourBestTime, keys = std::move(keys), onFadeInComplete, result, fail] {
    if (onFadeInComplete) onFadeInComplete();
    // The mode doesn't exist yet, so a temporary object carries the component that the downloads
    // are bound to. It has to outlive a scene change.
    auto host = engine::GameObject::Create("LeaderboardDownloads");
    engine::DontDestroyOnLoad(*host);
    engine::Handle<engine::Component> listener(host->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
    // Shared by the download callbacks and filled in order of arrival, not of rank. The order for
    // watching is made later, in LoadGameInternal.
    auto arrived = std::make_shared<std::vector<std::shared_ptr<Opponent>>>();
    std::vector<Tessolt::Promise<>> waits;
    const auto& credential = ZarnNet::Net().credential;
    bool ownRunAmong = false;
    for (const Opponent::OpponentKey& key : keys) {
      // A row without a user id can't be downloaded, but it still counts in keys.size() below.
      if (key.userId.empty()) continue;
      if (credential && credential->IsMe(key.userId)) ownRunAmong = true;
      waits.push_back(Opponent::Download(listener, key)
                          .Then([arrived](const std::shared_ptr<Opponent>& o) {
                            if (o) arrived->push_back(o);
                          })
                          .Untyped());
    }
    if (credential && ShouldAddOwnRun(ownRunAmong, yourBestTime.has_value(), keys.size())) {
      Opponent::OpponentKey mine;
      mine.userId = credential->userId;
      mine.boardId = ZarnNet::Glimra::BoardId::Parse(boardId);
      // Dereferencing is valid here because ShouldAddOwnRun returns false when there is no best
      // time.
      mine.time = *yourBestTime;
      mine.nation = PlayerData().profile.data.nation;
      mine.region = PlayerData().profile.data.region;
      waits.insert(waits.begin(), Opponent::Download(listener, mine)
                                      .Then([arrived](const std::shared_ptr<Opponent>& o) {
                                        // Inserted at the front, so the own run leads the list
                                        // however late it arrives.
                                        if (o) arrived->insert(arrived->begin(), o);
                                      })
                                      .Untyped());
    }
    const auto& unload = RaceServices::Get().unloadMenuBackground;
    // Stashing the menus ends in a callback, not a promise, so this deferred stands for the whole
    // step: background unloaded and menus stashed. With no current menu there is nothing to stash
    // and it resolves at once.
    auto unloaded = std::make_shared<Tessolt::Deferred<>>();
    (unload ? unload() : Settled())
        .Then([unloaded] {
          Menu<>::DidStartRace();
          if (Menu<>::current())
            Menu<>::Stash([unloaded] { unloaded->Resolve(); });
          else
            unloaded->Resolve();
        })
        .Fail([unloaded](const Tessolt::Value& r) { unloaded->Reject(r); });
    // Waiting on the menus together with the downloads keeps the level from loading until both are
    // done.
    waits.push_back(unloaded->Promise());
    Tessolt::Promise<>::All(listener, std::move(waits))
        .Then([levelId, arrived, result, fail, host] {
          for (const auto& o : *arrived) o->RepairMissingValues();
          LoadGame(levelId, true, LoadingScreen::weakInstance(), *arrived)
              .Then([result](PlayLeaderboardMode*) { result.Resolve(); })
              .Fail(fail);
          // The downloads are over and LoadGame was not given the listener, so the host can go
          // while the level is still loading.
          engine::Destroy(host.Get());
        })
        .Fail(fail);
  });
  return result.Promise();
}

Tessolt::Promise<PlayLeaderboardMode*> PlayLeaderboardMode::LoadGame(const std::string& levelId, bool isWatching,
                                                                     LoadingScreen* loadingScreen,
                                                                     std::vector<std::shared_ptr<Opponent>> opponents) {
  Tessolt::Deferred<PlayLeaderboardMode*> result;
  PlayLeaderboardMode* mode = Create(templateName);
  if (!mode) {
    // Rejecting a frame later gives the caller time to attach its handlers to the returned
    // promise.
    Tessolt::detail::RejectNextFrame(result, Tessolt::Value(std::string("The leaderboard mode could not be made")));
    return result.Promise();
  }
  // Must be set before LoadGameInternal, which reads the opponents once the level has loaded.
  mode->opponents = std::move(opponents);
  engine::Handle<engine::Component> alive(mode);
  mode->LoadGameInternal(levelId, isWatching, loadingScreen)
      .Then([mode, alive, result] {
        if (alive) result.Resolve(mode);
      })
      .Fail([result](const Tessolt::Value& r) { result.Reject(r); });
  return result.Promise();
}

Tessolt::Promise<> PlayLeaderboardMode::LoadGameInternal(const std::string& levelId, bool isWatching,
                                                         LoadingScreen* loadingScreen) {
  isWatchingReplay = isWatching;
  Tessolt::Deferred<> done;
  // Only watching is supported; a request to play is turned down before any level is loaded.
  if (!isWatching) {
    Tessolt::detail::RejectNextFrame(done, Tessolt::Value(std::string(playNotSupportedText)));
    return done.Promise();
  }
  // Loading spans many frames, in which the mode or the screen may be destroyed. The callbacks
  // check these handles before they touch the raw pointers.
  engine::Handle<engine::Component> alive(this);
  engine::Handle<engine::Component> screenAlive(loadingScreen);
  // The mode's own clean-up; the one popup is the watch request's.
  auto failed = [this, alive, done](const Tessolt::Value& reason) {
    Menu<>::Unstash();
    if (alive) engine::Destroy(&gameObject());
    if (LoadingScreen* screen = LoadingScreen::weakInstance()) screen->Close();
    // Rejected after the clean-up; the reason travels through LoadGame to WatchRace's handler,
    // which shows the popup.
    done.Reject(reason);
  };
  gameCore->LoadLevel(levelId, -1)
      .Then([this, alive, screenAlive, done, failed](Level* loaded) {
        if (!alive) return;
        level = loaded;
        std::vector<Tessolt::Promise<>> ghosts;
        const float start = gameCore->track ? gameCore->track->startLinePosition() : 0.0f;
        for (const auto& o : opponents) {
          if (!o || !o->replay) {
            engine::Log::Warning("Watching the leaderboard: an opponent without a replay is left out");
            continue;
          }
          // The ghosts take the start line of the track just loaded, or 0 without a track. It is
          // set before AddReplay so that the player is made from the adjusted replay.
          o->replay->startLinePosition = start;
          ghosts.push_back(AddReplay(o->replay, false)
                               .Then([o](Player* p) {
                                 if (!p) return;
                                 if (o->user) p->username = o->user->username;
                                 p->userId = o->userId;
                                 o->player = p;
                               })
                               .Untyped());
        }
        Tessolt::Promise<>::All(alive, std::move(ghosts))
            .Then([this, alive, screenAlive, done] {
              if (!alive) return;
              // Counts the ghosts that really joined, since some may have been left out: two give
              // ShowSpectator true, one gives false.
              int added = 0;
              for (Player* p : players)
                if (p->type == Player::Type::Replay) ++added;
              HUD::instance()->ShowSpectator(this, added > 1);
              RaceCamera* camera = raceCamera();
              if (camera) camera->SkipStartAnimation();
              // A stable sort, so players that compare equal keep the order in which they were
              // added.
              std::stable_sort(players.begin(), players.end(), WatchOrderLess);
              if (camera) {
                // The camera sorts targets, not players. The map leads from a target back to its
                // player so that both lists follow WatchOrderLess; a target not in the map
                // compares as equal to the others.
                std::map<const RaceCameraTarget*, const Player*> byTarget;
                for (Player* p : players) byTarget[&p->cameraTarget()] = p;
                camera->SortPlayers([byTarget](const RaceCameraTarget* a, const RaceCameraTarget* b) {
                  const auto ia = byTarget.find(a), ib = byTarget.find(b);
                  if (ia == byTarget.end() || ib == byTarget.end()) return false;
                  return WatchOrderLess(ia->second, ib->second);
                });
                camera->SetMode(RaceCamera::Mode::SpectatePlayer);
                camera->OnRestart();
              }
              // One second of standstill before the start. Update leaves it untouched until
              // isLoaded is set below.
              watchReplayStartTimer = 1;
              // These two flags belong to the shared Net object, not to the mode, so they keep
              // their value after the mode is gone until something sets them again.
              ZarnNet::Net().isSyncingAllowed = false;
              ZarnNet::Net().isAdDownloadingEnabled = false;
              if (HUDGame* racing = HUD::instance()->game()) racing->ApplySettings();
              InitNameTags();
              if (LoadingScreen* screen = screenAlive ? static_cast<LoadingScreen*>(screenAlive.Get()) : nullptr) {
                std::vector<Player*> others;
                for (Player* p : players)
                  if (p != currentPlayer()) others.push_back(p);
                screen->OnOpponentsLoaded(others);
              }
              if (level) level->Batch();
              // Set after HUD, camera and name tags are ready, because it lets Update begin the
              // countdown.
              isLoaded = true;
              if (LoadingScreen* screen = LoadingScreen::weakInstance()) screen->Close();
              done.Resolve();
            })
            .Fail(failed);
      })
      .Fail(failed);
  return done.Promise();
}

engine::Routine PlayLeaderboardMode::WatchingEnded() {
  co_await engine::WaitForSeconds{2.0f};
  // If the user has begun to leave during the two seconds, isExiting turns this call into a no-op.
  ExitToMenu();
}

void PlayLeaderboardMode::Update() {
  PlayMode<PlayLeaderboardMode>::Update();
  // A timer of 0 or less means that no start is pending.
  if (!isLoaded || !gameCore || gameCore->hasRaceStarted || watchReplayStartTimer <= 0) return;
  watchReplayStartTimer -= engine::Time::deltaTime();
  if (watchReplayStartTimer <= 0) {
    // Back to exactly 0, so the next frame returns early and StartRace is called once per
    // countdown. From 0.5 at 0.1 s a frame, that is after about five frames.
    watchReplayStartTimer = 0;
    gameCore->StartRace();
  }
}

void PlayLeaderboardMode::Restart() {
  ShowNameTags();
  // Half the wait of the first load. The countdown resumes once hasRaceStarted is false again.
  watchReplayStartTimer = 0.5f;
  PlayMode<PlayLeaderboardMode>::Restart();
}

void PlayLeaderboardMode::OnStartRace() {
  PlayMode<PlayLeaderboardMode>::OnStartRace();
  HideNameTags(nameTagHideDelay);
  raceStartTime = engine::Time::realtimeSinceStartup();
  // Lies before the start by the gate time: a start at 100 with a gate time of 2 would give 98.
  initialWaitTime = raceStartTime - respawnBehindGateTime;
}

void PlayLeaderboardMode::ExitToMenu() {
  // Keeps a second request, such as WatchingEnded after a manual exit, from unloading twice.
  if (isExiting) return;
  isExiting = true;
  gameInput.Unpause();
  pausePopup.Reset();
  // Copied because the mode's members can't be read after Unload; the later callbacks capture only
  // this copy.
  std::function<void()> completed = onExitToMenuCompleted;
  LoadingScreen& screen = LoadingScreen::Open();
  screen.InitStandard(true);
  screen.onFadeInComplete = [this, completed] {
    if (Popup<>* popup = Popup<>::current()) popup->Close();
    // The mode is gone after this line.
    Unload(std::function<void()>{});
    const auto& load = RaceServices::Get().loadMenuBackground;
    (load ? load() : Settled()).Finally([completed] {
      Menu<>::Unstash();
      // The callback runs by one of two ways: handed to the main menu if that has to be opened, or
      // called directly when a menu came back from the stash.
      if (!Menu<>::current()) {
        Menu<>::OpenNamed(Menu<>::kMainMenuName, completed);
      } else if (completed) {
        completed();
      }
      if (HUD::hasInstance()) HUD::instance()->Hide();
      // The loading screen stays up until the user data has been fetched; Finally closes it after
      // a failed download as well. The music and the daily goals don't wait for it.
      PlayerData().DownloadAll().Finally([] {
        if (LoadingScreen* loading = LoadingScreen::weakInstance()) loading->Close();
      });
      Audio::ChangeMusicPlaylist(Audio::PlayLists::MenuMusic, 1, 0.5f, true, 1);
      MissionManager::instance().RefreshDailyGoals();
    });
  };
}
