/*
 * Runs one race of a timed event, from the loading screen to the return to the menus. A start
 * downloads an opponent's run while it builds the mode and its level and, where needed, asks the
 * server for a session; the two paths then join and the ghost is added. While the race runs, a
 * session clock decides whether a restart is carried out or more time is offered for sale, and the
 * seconds raced go into the save data for events that keep them. A finish works out the placement,
 * submits the recorded run, updates statistics and missions and opens the end screen. Callbacks
 * can arrive after the mode is destroyed, so they hold a handle to it and test that handle before
 * they touch the mode.
 */
#include "race/modes/EventMode.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "foundation/time/TimeUtil.h"
#include "garage/SledEquipment.h"
#include "level/LevelMeta.h"
#include "level/builder/Level.h"
#include "level/effects/FinishLineFx.h"
#include "net/Credential.h"
#include "net/GlobalSettings.h"
#include "level/builder/StartingLine.h"
#include "net/HighscoreManager.h"
#include "net/ReplayDownload.h"
#include "net/endpoints/GameEndpoints.h"
#include "net/endpoints/ScoreEndpoints.h"
#include "platform/notifications/Notifications.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/localization/LocalizationManager.h"
#include "progression/missions/MissionManager.h"
#include "race/RaceServices.h"
#include "race/core/EndRaceScreen.h"
#include "race/core/PlayerInput.h"
#include "race/core/hud/HUD.h"
#include "race/modes/EventRules.h"
#include "race/participant/Player.h"
#include "race/presentation/camera/RaceCamera.h"
#include "race/replay/PlayerReplay.h"
#include "race/modes/ModeSteps.h"
#include "ui/UIServices.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/framework/Menu.h"
#include "ui/framework/StandardPopups.h"
#include "ui/framework/TopBarView.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Teams.h"
#include "userdata/Wallet.h"
#include "userdata/sections/RaceEvents.h"
#include "userdata/sections/Stats.h"

std::string LevelIdOf(const GameMode& mode);

namespace {

using ZarnNet::HighscoreManager;
using ZarnNet::Glimra::BoardId;

using ModeSteps::ReasonText;

// Resolved the next frame: a handler added to a settled promise would never run.
template <class T>
Tessolt::Promise<T> NextFrameValue(T value) {
  Tessolt::Deferred<T> out;
  Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> d) { d.Resolve(); }).Then([out, value] {
    out.Resolve(value);
  });
  return out.Promise();
}

// Searching backwards from position 0 can match at index 0 and nowhere else, which makes this a
// prefix test: "bot42" is a bot, "robot" is not.
bool IsBotId(const std::string& userId) { return userId.rfind("bot", 0) == 0; }

// The event's statistics in the save data (a fresh record for another group).
ZarnNet::Glimra::UserData::RaceEvents::EventStats& StatsOf(const RaceEvent& event) {
  // An event without a group shares the record kept under the empty group id. The caller gets a
  // reference into the save data, so a change made through it has to be followed by a save of the
  // events section.
  return PlayerData().events.data.GetEventStats(event.id, event.groupId.value_or(std::string()));
}

// The test keeps a section that has not been loaded yet from being written out.
void SaveEventsSection() {
  if (PlayerData().events.isLoaded) PlayerData().events.Save();
}

// Nation and region go into the key for bots alone, and a region needs a nation: "bot7" with an
// empty nation and a region gets neither. For other users both pointers stay null.
Opponent::OpponentKey KeyOf(const std::string& userId, const BoardId& board, double time, const std::string& nation,
                            const std::string& region) {
  Opponent::OpponentKey key;
  key.userId = userId;
  key.boardId = board;
  key.time = time;
  if (IsBotId(userId) && !nation.empty()) {
    key.nation = std::make_shared<UserNation>();
    key.nation->id = nation;
    if (!region.empty()) {
      key.region = std::make_shared<UserRegion>();
      key.region->id = region;
    }
  }
  return key;
}

// The first player faster than the time on the board, else an opponent without user or run.
Tessolt::Promise<std::shared_ptr<Opponent>> DownloadFasterOpponent(const Opponent::Listener& listener,
                                                                   const BoardId& boardId,
                                                                   std::optional<float> yourBestTime) {
  // Each way out resolves. No answer, an empty list, a failed request and a failed download all
  // give `empty`, so a missing rival does not stop the start. StartRace recognises that case by
  // the missing user and run.
  Tessolt::Deferred<std::shared_ptr<Opponent>> result;
  auto empty = std::make_shared<Opponent>();
  ZarnNet::API::GetHighscoresByTime::SendRequest(listener,
                                                 [boardId, yourBestTime](ZarnNet::API::GetHighscoresByTimeRequest& r) {
                                                   r.boardId = boardId.ToString();
                                                   // A player without a time on the board asks for
                                                   // times below 900 instead, so a first race can still
                                                   // get a rival.
                                                   r.fasterThanTimes = {yourBestTime ? *yourBestTime : 900.0};
                                                 })
      .Then([listener, boardId, result, empty](const std::shared_ptr<ZarnNet::API::GetHighscoresByTimeResponse>& a) {
        if (!a || a->scores.empty()) {
          result.Resolve(empty);
          return;
        }
        const auto& s = a->scores.front();
        Opponent::Download(listener, KeyOf(s.userId, boardId, s.time, s.nation, s.region))
            .Then([result, empty](const std::shared_ptr<Opponent>& o) { result.Resolve(o ? o : empty); })
            .Fail([result, empty](const Tessolt::Value&) { result.Resolve(empty); });
      })
      .Fail([result, empty](const Tessolt::Value&) { result.Resolve(empty); });
  return result.Promise();
}

// The player's own best run on the board made the opponent; the opponent as it was without one.
Tessolt::Promise<std::shared_ptr<Opponent>> DownloadMyReplay(const Opponent::Listener& listener, const BoardId& boardId,
                                                             std::shared_ptr<Opponent> opponent) {
  Tessolt::Deferred<std::shared_ptr<Opponent>> result;
  const auto& credential = ZarnNet::Net().credential;
  // With nobody logged in there is no run to fetch. The opponent is handed back a frame later,
  // because the caller attaches its handler after this returns.
  if (!credential) return NextFrameValue(opponent);
  ZarnNet::Glimra::ReplayDownload::Download(listener, boardId, credential->userId, 0)
      .Then([result, opponent](const ZarnNet::Glimra::ReplayDownload::Bytes& bytes) {
        // The credential is read again, since the login may have changed while the download ran.
        const auto& me = ZarnNet::Net().credential;
        if (bytes && me) {
          ReplayRef replay;
          // Reading the bytes can throw. The exception is caught here and logged, `replay` stays
          // null, and the opponent goes back unchanged, which means a race without a ghost instead
          // of a failed start.
          try {
            replay = std::make_shared<Replay>(*bytes, 0.0f);
          } catch (const std::exception& e) {
            engine::Log::Warning(std::string("Event race: the own run could not be read: ") + e.what());
          }
          if (replay) {
            ZarnNet::API::User user;
            user.userId = me->userId;
            user.username = me->username;
            opponent->user = user;
            opponent->userId = me->userId;
            opponent->replay = replay;
          }
        }
        result.Resolve(opponent);
      })
      .Fail([result, opponent](const Tessolt::Value&) { result.Resolve(opponent); });
  return result.Promise();
}

// Back to the menus after a failed start, the loading screen closed whatever state the menu
// background was in, and the failure shown.
void ReturnAfterFailedStart(const std::string& text, std::function<void()> then) {
  const auto& load = RaceServices::Get().loadMenuBackground;
  auto background =
      load ? load() : Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> done) { done.Resolve(); });
  // Finally is used so that a background that fails to load still leads back to the menus;
  // otherwise the loading screen would stay up. `then` comes last, so StartRace's promise rejects
  // when the menus and the error popup are already in place.
  background.Finally([text, then = std::move(then)] {
    Menu<>::Unstash([text, then] {
      if (!Menu<>::current()) Menu<>::OpenNamedImmediate(Menu<>::kGameModeMenuName);
      if (const auto& bar = UIServices::Get().topBar)
        if (TopBarView* view = bar()) {
          view->SetActive(true);
          view->Show();
        }
      // Open() serves here to reach the screen that is already up. The test before it keeps a
      // screen from being opened merely to be closed.
      if (LoadingScreen::IsShowing()) LoadingScreen::Open().Close();
      Audio::ChangeMusicPlaylist(Audio::PlayLists::MenuMusic, 1, 0.5f, true, 1);
      if (auto* popup = Popup<GenericErrorPopup>::Open()) popup->Init("Error", text, {});
      then();
    });
  });
}

}  // namespace

// ---------------------------------------------------------------- the start chain

Tessolt::Promise<EventMode*> EventMode::StartRace(StartArgs args) {
  // Most of the work waits until the loading screen has faded in. Then two branches run side by
  // side: the opponent's download, and the chain of unloading the menu background, stashing the
  // menus, creating the mode, loading it and asking for a session. When both are done the ghost
  // joins and the race is entered. Errors in either branch go through `fail`, which returns to the
  // menus and rejects the promise.
  Tessolt::Deferred<EventMode*> result;
  const auto& tracks = args.raceEvent.tracks;
  const std::string levelId = args.trackIndex >= 0 && static_cast<size_t>(args.trackIndex) < tracks.size()
                                  ? tracks[static_cast<size_t>(args.trackIndex)]
                                  : std::string();
  const std::string levelName = args.levelMeta ? args.levelMeta->GetDisplayName() : levelId;
  LoadingScreen& loading = LoadingScreen::Open();
  loading.InitEvent(args.raceEvent, levelName);
  const auto type = args.raceEvent.typeEnum;
  loading.InitOpponentBikePowerWarning(type == RaceEvent::Type::Repeated || type == RaceEvent::Type::Jam, true, 1);
  const BoardId boardId = args.raceEvent.GetTrackBoardId(args.trackIndex);
  Menu<>::DidStartRace();
  // SetStartedTrackIndex reports whether the section needs saving. This and the reads above must
  // come before `args` is moved into `start` just below.
  if (StatsOf(args.raceEvent).SetStartedTrackIndex(args.trackIndex)) SaveEventsSection();

  // The nested callbacks outlive this call, so they share one copy of the arguments on the heap.
  // `args` must not be read after the move.
  auto start = std::make_shared<StartArgs>(std::move(args));
  engine::Handle<engine::Component> screenAlive(&loading);
  engine::Handle<engine::Component> oldMode(start->oldEventMode);
  loading.AddOnFadeInComplete([start, result, boardId, screenAlive, oldMode] {
    if (start->onFadeInComplete) start->onFadeInComplete();
    // The old race is unloaded only now, when the loading screen covers it. The handle also
    // catches an old mode that was destroyed during the fade.
    if (oldMode) static_cast<EventMode*>(oldMode.Get())->Unload(nullptr);
    const Opponent::Listener host = screenAlive;
    // A shared box for the mode, empty until the mode is created further down. Later steps look
    // into it and stop when the mode is gone, and `fail` uses it to know whether there is anything
    // to unload.
    auto made = std::make_shared<engine::Handle<engine::Component>>();
    auto failed = std::make_shared<bool>(false);
    // Several steps can report an error for the same start. The first one wins: the flag keeps a
    // second report from unloading twice, showing another popup or rejecting the promise again.
    auto fail = [made, failed, result](const std::string& text) {
      if (*failed) return;
      *failed = true;
      engine::Log::Warning("Event race: the start failed: " + text);
      if (*made) static_cast<EventMode*>(made->Get())->Unload(nullptr);
      ReturnAfterFailedStart(text, [result, text] { result.Reject(Tessolt::Value(text)); });
    };

    // The opponent, beside the mode's load and the session request.
    auto opponent = std::make_shared<std::shared_ptr<Opponent>>();
    // A chosen score is downloaded as it is; without one a faster rider is looked up. A null
    // answer is replaced by an empty Opponent, so the code after the join can read its fields
    // without a null test.
    Tessolt::Promise<> opponentDone =
        (start->opponentScore
             ? Opponent::Download(host, KeyOf(start->opponentScore->user.userId, boardId, start->opponentScore->time,
                                              start->opponentScore->user.nation, start->opponentScore->user.region))
             : DownloadFasterOpponent(host, boardId, start->yourBestTime))
            .Then([opponent](const std::shared_ptr<Opponent>& o) { *opponent = o ? o : std::make_shared<Opponent>(); })
            .Untyped();

    // Resolved once the level and rider are loaded and, where a session is needed, the server has
    // answered. After an error it stays pending, so the join below does not enter a race that
    // `fail` is already leaving.
    Tessolt::Deferred<> modeReady;
    const auto& unload = RaceServices::Get().unloadMenuBackground;
    auto background =
        unload ? unload() : Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> d) { d.Resolve(); });
    background
        .Then([start, made, modeReady, fail] {
          Menu<>::Stash([start, made, modeReady, fail] {
            EventMode* mode = Create(templateName);
            if (!mode) {
              fail("The event mode could not be made");
              return;
            }
            *made = engine::Handle<engine::Component>(mode);
            // The handle is stored before the load begins, so a load that fails already has a mode
            // for `fail` to unload.
            mode->LoadGameInternal(*start)
                .Then([start, made, modeReady, fail] {
                  if (!*made) return;
                  auto* m = static_cast<EventMode*>(made->Get());
                  const RaceEvent& e = m->raceEvent;
                  // A session is requested for a new start of a team event, or of an event that
                  // counts sessions and does not keep its time. Example: a solo event with
                  // unlimitedSessions false and keepTimeOnExitRace true gives false, because its
                  // remaining time is kept in the save data and no session is used up.
                  const bool ask =
                      start->isNewSession && (e.isTeamEvent || (!e.unlimitedSessions && !e.keepTimeOnExitRace));
                  if (!ask) {
                    modeReady.Resolve();
                    return;
                  }
                  const int64_t eventId = e.id;
                  const int32_t track = m->trackIndex;
                  ZarnNet::API::Events::StartEventRace::SendRequest(
                      *made, true,
                      [eventId, track](ZarnNet::API::Events::StartEventRaceRequest& r) {
                        r.eventId = eventId;
                        r.trackIndex = track;
                      })
                      .Then([made, modeReady,
                             fail](const std::shared_ptr<ZarnNet::API::Events::StartEventRaceResponse>& answer) {
                        if (!*made) return;
                        // Without a readable answer the race goes on with the user stats the event
                        // already had.
                        if (!answer) {
                          modeReady.Resolve();
                          return;
                        }
                        auto* m = static_cast<EventMode*>(made->Get());
                        const auto& s = answer->userStats;
                        m->raceEvent.userStats = RaceEvent::UserStats{s.lastEarnedSessionTime, s.earnedSessions,
                                                                      s.boughtSessions, s.usedSessions, s.didFinish};
                        // The server's word on the session is kept: a refused start does not race.
                        if (!answer->canStartRace) {
                          fail(noSessionText);
                          return;
                        }
                        modeReady.Resolve();
                      })
                      .Fail([fail](const Tessolt::Value& r) {
                        fail("The race session could not start: " + ReasonText(r));
                      });
                })
                .Fail([fail](const Tessolt::Value& r) { fail(ReasonText(r)); });
          });
        })
        .Fail([fail](const Tessolt::Value& r) { fail(ReasonText(r)); });

    Tessolt::Promise<>::All(host, std::vector<Tessolt::Promise<>>{opponentDone, modeReady.Promise()})
        .Then([start, made, opponent, host, boardId, fail, result, screenAlive] {
          if (!*made) return;
          std::shared_ptr<Opponent> o = *opponent;
          // A rival the player picked must have a run, or the start ends here. A rival found by
          // the automatic search may lack one; the race then has no ghost.
          if (start->opponentScore && !o->replay) {
            fail(opponentReplayFailedText);
            return;
          }
          // An opponent without a user means nobody faster was found, so the player's own best run
          // is raced instead. NextFrameValue gives the other case the same shape: a promise that
          // settles after the handler below is attached.
          auto withOpponent = o->user ? NextFrameValue(o) : DownloadMyReplay(host, boardId, o);
          withOpponent.Then([start, made, fail, result, screenAlive](const std::shared_ptr<Opponent>& chosen) {
            if (!*made) return;
            auto* mode = static_cast<EventMode*>(made->Get());
            if (!chosen->replay && chosen->user)
              engine::Log::Info("Event race: the opponent has no run; the race has no ghost");
            chosen->RepairMissingValues();
            mode->EnterRace(chosen, start->opponentScore)
                .Then([made, result, screenAlive] {
                  if (!*made) return;
                  auto* mode = static_cast<EventMode*>(made->Get());
                  LoadingScreen* screen = screenAlive ? static_cast<LoadingScreen*>(screenAlive.Get()) : nullptr;
                  if (mode->level) mode->level->Batch();
                  ZarnNet::Net().isAdDownloadingEnabled = false;
                  const int32_t tier = EventRules::MaxBikePowerTier(mode->raceEvent);
                  // The limit is the total of a bike built at the highest rarity for the event's
                  // tier. Update compares the rider's bike with it in each frame, and its test for
                  // a value above 0 skips the comparison until this is set.
                  mode->maxBikePowerAllowed =
                      BikeTools::CreateWithRarity(BikePartRarityTools::maxRarity, tier, -1).totalStats();
                  engine::Handle<engine::Component> alive(mode);
                  // Held back until the loading screen reports the race as entered, or run at once
                  // when that screen is gone. A start that fails earlier therefore does not spend
                  // the team ticket.
                  auto enter = [alive] {
                    if (!alive) return;
                    auto* mode = static_cast<EventMode*>(alive.Get());
                    // The team ticket the jam's race button set aside is spent once the race is entered.
                    if (mode->raceEvent.isTeamEvent) PlayerData().teams.data.SpendPendingTicket();
                    Audio::OnEnterRace(mode->level);
                    Audio::ChangeMusicPlaylist(Audio::PlayLists::RaceMusic, 1, 4, true, 0);
                    const RaceEvent& e = mode->raceEvent;
                    const std::string id = mode->levelId();
                    auto find = [&id](const std::map<std::string, std::string>& m) {
                      auto it = m.find(id);
                      return it == m.end() ? std::string() : it->second;
                    };
                    const std::string fallback = find(e.messagesFallbacks), key = find(e.messagesLocalizationKeys);
                    // An empty string counts as blank, since all_of is true for an empty range.
                    // The unsigned char parameter matters: isspace is undefined for the negative
                    // values a plain char can hold for non-ASCII text.
                    auto blank = [](const std::string& s) {
                      return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
                    };
                    // One usable text is enough, so an event with a fallback but no localization
                    // key still shows its message.
                    const bool hasMessage = !blank(fallback) || !blank(key);
                    RaceCamera* camera = mode->raceCamera();
                    // A start animation that is skipped never calls back: the wait for the HUD goes
                    // on all the same.
                    if (hasMessage) {
                      if (camera) camera->PlayStartAnimation();
                      mode->StartRoutine(mode->ShowMessageAfterTimeAndAllowPlayerInput(2.0f, fallback, key));
                    } else {
                      if (camera) camera->PlayStartAnimation();
                      mode->StartRoutine(mode->WaitForStartAnimation());
                    }
                  };
                  mode->gameCore->Restart();
                  // Update and FixedUpdate return at once until this is set, so they do not run on
                  // a half-prepared race.
                  mode->isLoaded = true;
                  RaceEscape::SetRaceRunning(true);
                  if (screen) {
                    // Clearing timeStarted lets the next OnStartRace set realtimeAtStart afresh,
                    // so the session clock counts from the first start after the loading screen
                    // has faded out.
                    screen->AddOnFadeOutComplete([alive] {
                      if (alive) static_cast<EventMode*>(alive.Get())->timeStarted = false;
                    });
                    std::vector<Player*> ghosts;
                    if (mode->opponent && mode->opponent->player)
                      if (auto* p = dynamic_cast<Player*>(mode->opponent->player)) ghosts.push_back(p);
                    screen->OnOpponentsLoaded(ghosts);
                    screen->OnAllPlayersLoaded(false);
                    // Both callbacks are added before OnFinishedLoading, so they are in place when
                    // the screen starts to go away.
                    screen->AddOnRaceEntered(enter);
                    screen->OnFinishedLoading();
                  } else {
                    mode->timeStarted = false;
                    enter();
                  }
                  // With a loading screen this can resolve before `enter` has run: the caller then
                  // holds a prepared mode whose rider input is still locked.
                  result.Resolve(mode);
                })
                .Fail([fail](const Tessolt::Value& r) { fail(ReasonText(r)); });
          });
        })
        .Fail([fail](const Tessolt::Value& r) { fail(ReasonText(r)); });
  });
  return result.Promise();
}

namespace {

// The same event and track again, with this mode's ranks and best time.
void StartAgain(EventMode& m, bool isNewSession, std::optional<EventMode::LeaderboardScore> opponentScore) {
  // The values are copied because StartRace unloads `m` once the loading screen covers it. The
  // best time handed on is yourHighscoreTime, not the best of this session.
  EventMode::StartArgs a;
  a.raceEvent = m.raceEvent;
  a.trackIndex = m.trackIndex;
  a.levelMeta = m.levelMeta;
  a.yourBestTime = m.yourHighscoreTime;
  a.globalRank = m.globalRank;
  a.nationalRank = m.nationalRank;
  a.regionalRank = m.regionalRank;
  a.opponentScore = std::move(opponentScore);
  a.isNewSession = isNewSession;
  a.oldEventMode = &m;
  // StartRace has already logged the error and shown it to the player, so the handler has nothing
  // left to do.
  EventMode::StartRace(std::move(a)).Fail([](const Tessolt::Value&) {});
}

}  // namespace

// Passing no score makes StartRace search the board for a faster rider.
void EventMode::StartNewRace(bool isNewSession) { StartAgain(*this, isNewSession, std::nullopt); }

// With a score given the start depends on that rider's run: if it cannot be downloaded, the player
// is sent back to the menus.
void EventMode::StartNewRaceAgainst(bool isNewSession, const LeaderboardScore& opponentScore) {
  StartAgain(*this, isNewSession, opponentScore);
}

// Copies the arguments into the mode, then loads the level, works out the sled and adds the local
// rider, in that order. It ends with the HUD hidden and the rider's input locked. The promise
// rejects when the level or the rider does not load, and StartRace turns that into its failure
// path.
Tessolt::Promise<> EventMode::LoadGameInternal(const StartArgs& args) {
  raceEvent = args.raceEvent;
  raceEventDisplayName_ = raceEvent.name();
  trackIndex = args.trackIndex;
  levelMeta = args.levelMeta;
  globalRank = args.globalRank;
  nationalRank = args.nationalRank;
  regionalRank = args.regionalRank;
  yourHighscoreTime = args.yourBestTime;
  raceType = RaceEventTypeTools::ToAnalyticsType(raceEvent.typeEnum, raceEvent.isTeamEvent);
  // Reads raceEvent and trackIndex, so it has to follow their assignment above.
  UpdateTimeLeft();
  // The starting point for OnRestart's test of whether a restart counts as an attempt.
  restartBuffer = engine::Time::realtimeSinceStartupAsDouble();
  Tessolt::Deferred<> done;
  engine::Handle<engine::Component> alive(this);
  const std::string id = levelId();
  gameCore->LoadLevel(id, -1)
      .Then([this, alive, done](Level* loaded) {
        if (!alive) return;
        level = loaded;
        // The race's sled: the player's, with the event's mods in the slots it names.
        Equipment eq(PlayerData().equipment.data, Equipment::CopySetting::Everything);
        if (allowMods()) {
          // There are three cases for a slot. Disabled empties it (mod 0, level 1). Enabled with
          // an event mod replaces the player's: mod 3 at level 2 gives 3 and 2. Enabled with event
          // mod 0 keeps what the player fitted. The writes go to the copy `eq`.
          auto slot = [](bool enabled, int32_t eventMod, int32_t eventLevel, int32_t& mod, int32_t& modLevel) {
            if (!enabled) {
              mod = 0;
              modLevel = 1;
            } else if (eventMod != 0) {
              mod = eventMod;
              modLevel = eventLevel;
            }
          };
          slot(raceEvent.isTrackModEnabled(), static_cast<int32_t>(raceEvent.trackModEnum), raceEvent.trackModLevel,
               eq.mods.trackMod, eq.mods.trackModLevel);
          slot(raceEvent.isSkiModEnabled(), static_cast<int32_t>(raceEvent.skiModEnum), raceEvent.skiModLevel,
               eq.mods.skiMod, eq.mods.skiModLevel);
          slot(raceEvent.isFrameModEnabled(), static_cast<int32_t>(raceEvent.frameModEnum), raceEvent.frameModLevel,
               eq.mods.frameMod, eq.mods.frameModLevel);
        }
        equipment = std::make_unique<Equipment>(eq);
        PlayerGravity::GravitySettings gravity;
        // A level without an entry of its own races with the default gravity settings.
        if (auto it = raceEvent.tracksGravitySettings.find(levelId()); it != raceEvent.tracksGravitySettings.end()) {
          const auto& g = it->second;
          gravity.baseGravityInfluence = static_cast<float>(g.baseGravityInfluence);
          gravity.backflipInfluence = static_cast<float>(g.backflipInfluence);
          gravity.frontflipInfluence = static_cast<float>(g.frontflipInfluence);
          gravity.whipInfluence = static_cast<float>(g.whipInfluence);
          gravity.airTimeInfluence = static_cast<float>(g.airTimeInfluence);
          gravity.wheelieInfluence = static_cast<float>(g.wheelieInfluence);
          gravity.nosieInfluence = static_cast<float>(g.nosieInfluence);
          gravity.maxGravityAllowed = static_cast<float>(g.maxGravityAllowed);
          gravity.minGravityAllowed = static_cast<float>(g.minGravityAllowed);
          gravity.resetGravityForce = static_cast<float>(g.resetGravityForce);
        }
        AddLocalPlayerWithEquipment(eq, true, gravity)
            .Then([this, alive, done](Player* me) {
              if (!alive) return;
              if (!me) {
                done.Reject(Tessolt::Value(std::string("The player's sled did not load")));
                return;
              }
              currentPlayer(me);
              if (me->username.empty()) me->username = ZarnNet::GlobalSettings::playerUsername();
              me->onCrash = [this] { OnCrash(); };
              if (LoadingScreen* screen = LoadingScreen::weakInstance()) screen->OnPlayerLoaded();
              HUD::instance()->ShowGame(this);
              if (HUDGame* racing = HUD::instance()->game()) {
                // The challenge's countdown only where sessions are counted.
                if (racing->versus.challengeTimeRoot)
                  racing->versus.challengeTimeRoot->SetActive(!raceEvent.unlimitedSessions);
                racing->ApplySettings();
                // The event's name switches a feature: it is lower-cased and searched, so "Scrub
                // Cup" becomes "scrub cup" and forces whips on. Renaming an event can therefore
                // change how it plays.
                std::string name = raceEvent.name();
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                if (name.find("scrub") != std::string::npos) racing->ForceWhipEnable(true);
                racing->SetHidden(true);
              }
              // Both locks stay until the routine started by `enter` opens them. That routine
              // waits for the HUD, hidden just above, to be visible again.
              gameCore->allowPlayerInput = false;
              gameCore->allowPlayerToThrottle = false;
              // Syncing and ad downloads are held off while racing; DelayedFinishRace turns both
              // on again.
              ZarnNet::Net().isSyncingAllowed = false;
              ZarnNet::Net().isAdDownloadingEnabled = false;
              // OnStartRace subtracts this from the start time to get how long the rider waited at
              // the gate.
              respawnBehindGateTime = engine::Time::realtimeSinceStartup();
              done.Resolve();
            })
            .Fail([done](const Tessolt::Value& r) { done.Reject(r); });
      })
      .Fail([done](const Tessolt::Value& r) { done.Reject(r); });
  return done.Promise();
}

// Takes over the opponent, prepares the end screen and adds the ghost. Name tags are set up on
// both paths, and with a ghost they come after its username is assigned. A replay that yields no
// player is not an error: the race goes on without a ghost.
Tessolt::Promise<> EventMode::EnterRace(std::shared_ptr<Opponent> chosen, std::optional<LeaderboardScore> score) {
  opponent = std::move(chosen);
  currentOpponentScore = std::move(score);
  if (!endRaceMenu) endRaceMenu = EventEndRaceScreen::Create(*this);
  UpdateHUD();
  Tessolt::Deferred<> done;
  // The empty deferred settles after this returns, so the handler StartRace attaches still runs.
  if (!opponent->replay) {
    InitNameTags();
    return Tessolt::PromiseFactory::StartNewDeferred([](Tessolt::Deferred<> d) { d.Resolve(); });
  }
  engine::Handle<engine::Component> alive(this);
  AddReplay(opponent->replay, false)
      .Then([this, alive, done](Player* ghost) {
        if (!alive) return;
        if (ghost) {
          opponent->player = ghost;
          if (opponent->user) ghost->username = opponent->user->username;
          ghost->userId = opponent->userId;
        }
        InitNameTags();
        done.Resolve();
      })
      .Fail([done](const Tessolt::Value& r) { done.Reject(r); });
  return done.Promise();
}

// Pushes the rival's name and both times to the race HUD. Missing values are sent as an empty name
// or nullopt, which replaces what an earlier call had set. It is called again on a restart and
// after a finish, when the session's best may have changed.
void EventMode::UpdateHUD() {
  if (!HUD::hasInstance()) return;
  HUDGame* racing = HUD::instance()->existingGame();
  if (!racing) return;
  racing->SetOpponent(opponent && opponent->user ? opponent->user->username : std::string(), nullptr, nullptr);
  racing->ShowOpponent(opponent && opponent->user);
  const auto theirs = opponentTime();
  racing->SetOpponentBestVersusTime(theirs ? std::optional<double>(*theirs) : std::nullopt);
  racing->SetYourBestVersusTime(yourBestTimeThisSession ? std::optional<double>(*yourBestTimeThisSession)
                                                        : std::nullopt);
}

// The strings are taken by value because a coroutine lives on after the call: references would
// dangle once it resumes from its first wait. Input opens when the message is closed, the HUD is
// visible and the loading screen is gone.
engine::Routine EventMode::ShowMessageAfterTimeAndAllowPlayerInput(float time, std::string fallback, std::string key) {
  gameCore->allowPlayerInput = false;
  co_await engine::WaitForSeconds{time};
  auto closed = std::make_shared<bool>(false);
  // Event 12 on level "ridge" gives "12-ridge", so a message seen on one track still appears on
  // another track of the same event.
  const std::string id = fmt::format("{}-{}", raceEvent.id, levelId());
  const auto& services = RaceServices::Get();
  // A message already seen, a missing service and a popup that did not open all mark the message
  // as closed; without that the loop below would wait forever. The message is recorded as seen
  // when it closes, not when it opens.
  if (services.raceMessageHasSeen && services.raceMessageHasSeen(id)) {
    *closed = true;
  } else if (!services.showRaceMessage || !services.showRaceMessage(fallback, key, 3.0f, [closed, id] {
               *closed = true;
               if (const auto& seen = RaceServices::Get().raceMessageSetHasSeen) seen(id);
             })) {
    *closed = true;
  }
  auto waiting = [closed] {
    HUDGame* racing = HUD::hasInstance() ? HUD::instance()->existingGame() : nullptr;
    return !*closed || (racing && racing->isHidden()) || LoadingScreen::IsShowing();
  };
  while (waiting()) co_await engine::NextFrame{};
  gameCore->allowPlayerInput = true;
  gameCore->allowPlayerToThrottle = true;
}

// The counterpart for races without a message. LoadGameInternal hid the HUD, and its return,
// together with the end of the loading screen, opens the input. A missing HUD counts as visible,
// so it cannot block the start.
engine::Routine EventMode::WaitForStartAnimation() {
  auto waiting = [] {
    HUDGame* racing = HUD::hasInstance() ? HUD::instance()->existingGame() : nullptr;
    return (racing && racing->isHidden()) || LoadingScreen::IsShowing();
  };
  while (waiting()) co_await engine::NextFrame{};
  gameCore->allowPlayerInput = true;
  gameCore->allowPlayerToThrottle = true;
}

// ---------------------------------------------------------------- the clock

std::string EventMode::levelId() const {
  // An index outside the track list gives an empty id instead of reading past the vector.
  return trackIndex >= 0 && static_cast<size_t>(trackIndex) < raceEvent.tracks.size()
             ? raceEvent.tracks[static_cast<size_t>(trackIndex)]
             : std::string();
}

std::optional<float> EventMode::opponentTime() const {
  if (!hasOpponent()) return std::nullopt;
  // The time comes from the header of the run being raced, not from the score the rival was chosen
  // by.
  return opponent->replay->header.finishTime;
}

namespace {
EventRules::Clock ClockOf(const EventMode& m) {
  // The values are matched by position, so this list must keep the order EventRules::Clock
  // expects.
  return {true,
          m.raceEvent.unlimitedSessions,
          m.raceEvent.keepTimeOnExitRace,
          m.timeStarted,
          m.totalSeconds,
          m.realtimeAtStart,
          m.secondsUsedRacing};
}
}  // namespace

float EventMode::timeLeft() const { return EventRules::TimeLeft(ClockOf(*this), engine::Time::realtimeSinceStartup()); }

float EventMode::secondsUsedRealtime() const {
  return EventRules::SecondsUsedRealtime(ClockOf(*this), engine::Time::realtimeSinceStartup());
}

// For an event that keeps its time, the save data holds the truth: 300 free and 120 bought seconds
// with 90 used set totalSeconds to 420 and secondsUsedRacing to 90. Other events get the session's
// length, and their used seconds are left alone. Call it again after a purchase, or the clock
// keeps the old total.
void EventMode::UpdateTimeLeft() {
  if (raceEvent.keepTimeOnExitRace) {
    const auto& stats = StatsOf(raceEvent);
    secondsUsedRacing = stats.GetUsedSeconds(trackIndex);
    totalSeconds = stats.GetFreeSeconds(trackIndex) + stats.GetBoughtSeconds(trackIndex);
  } else {
    totalSeconds = static_cast<float>(raceEvent.sessionSeconds);
  }
}

void EventMode::SaveSecondsUsedRacing() {
  if (!raceEvent.keepTimeOnExitRace) return;
  auto& stats = StatsOf(raceEvent);
  const float total = stats.GetFreeSeconds(trackIndex) + stats.GetBoughtSeconds(trackIndex);
  // Time raced past the end is cut off, so it is not charged to a later purchase. With a total of
  // 420 and 421.5 used, 420 is stored; buying 120 more then leaves the full 120, not 118.5.
  secondsUsedRacing = std::min(secondsUsedRacing, total);
  if (stats.SetUsedSeconds(trackIndex, secondsUsedRacing)) SaveEventsSection();
}

bool EventMode::hasEventEnded() const {
  // Until the server's time is known the event counts as still running, so a wrong device clock
  // cannot end it.
  return ZarnothUtils::TimeUtil::hasServerTime() && raceEvent.HasEnded(ZarnothUtils::TimeUtil::serverTime());
}

namespace {
// Drops pending resume and restart requests before stopping time, so the request that led to the
// popup is not carried out behind it. ResumeAfterPopup is the other half: it raises gameInput's
// resume flags and leaves the time scale alone.
void PauseForPopup(EventMode& m) {
  m.gameInput.SetIsWaitingForInputToResume(false);
  m.gameInput.SetIsResuming(false);
  m.gameInput.SetRestart(false);
  engine::Time::SetTimeScale(0);
  Audio::OnPause();
  if (HUD::hasInstance()) HUD::instance()->Hide();
}
void ResumeAfterPopup(EventMode& m) {
  m.gameInput.SetIsWaitingForInputToResume(true);
  m.gameInput.SetIsResuming(true);
  Audio::OnUnpause(m.currentPlayer() ? &m.currentPlayer()->audioView() : nullptr);
  if (HUD::hasInstance()) HUD::instance()->ShowGame(&m);
}
}  // namespace

void EventMode::BuySessions() {
  // The flag means more than an open popup. It also stays set while the server handles a purchase,
  // after the event has ended under the popup and when the player cannot afford the price, and
  // later offers then stop here.
  if (buyingSessionsPopupOpen) return;
  PauseForPopup(*this);
  buyingSessionsPopupOpen = true;
  const bool kept = raceEvent.keepTimeOnExitRace;
  // Earlier purchases on this track go into the count, and the count picks the price.
  const int32_t count =
      EventRules::PurchaseCount(raceEvent, trackIndex, StatsOf(raceEvent).GetSecondsPurchaseCount(trackIndex));
  // An event that sells nothing has no price to take: its Yes answers as Cancel.
  const bool sells = raceEvent.canBuyMoreTime();
  const Price price = sells ? raceEvent.GetSessionsPrice(count) : Price{};
  const std::string priceText = price.ToStringWithSprites();
  std::vector<LocalizationParameter> params;
  if (kept)
    params.push_back({"NUM_MINUTES", EventRules::PurchaseSizeText(raceEvent.buySessionSeconds)});
  else
    params.push_back({"NUMSESSIONS", std::to_string(raceEvent.buySessionsCount)});
  params.push_back({"PRICE", priceText});
  GenericPopup* popup = GenericPopup::Open(DialogType::YesNoCancel, true);
  if (!popup) {
    buyingSessionsPopupOpen = false;
    ResumeAfterPopup(*this);
    return;
  }
  engine::Handle<engine::Component> alive(this);
  engine::Handle<engine::Component> popupAlive(popup);
  // The event can end while the question is open. Closing the popup then gives the answer None,
  // which the handler below treats as no purchase.
  popup->onUpdate = [alive, popupAlive] {
    if (!alive || !popupAlive) return;
    if (static_cast<EventMode*>(alive.Get())->hasEventEnded()) static_cast<GenericPopup*>(popupAlive.Get())->Close();
  };
  popup
      ->Show(kept ? "Menus/Events/OutOfMinutes" : "Menus/Events/OutOfSessions",
             kept ? "Menus/Events/BuyMoreMinutes" : "Menus/Events/BuyMoreSessions", priceText, std::string("Exit Race"),
             params)
      .Then([alive, kept, count, price, sells](int32_t answer) {
        if (!alive) return;
        auto* m = static_cast<EventMode*>(alive.Get());
        const auto chosen = static_cast<DialogResult>(answer);
        if (chosen == DialogResult::None) {
          // Closed because the event ended: no purchase, the popup not offered again.
        } else if (chosen == DialogResult::Cancel || (chosen == DialogResult::Yes && !sells)) {
          // Nothing was bought. Clearing the flag lets the next restart request without time left
          // bring the offer back.
          m->buyingSessionsPopupOpen = false;
        } else if (chosen == DialogResult::No) {
          // The No button carries the label "Exit Race" in this popup, so this answer leaves the
          // race.
          m->buyingSessionsPopupOpen = false;
          m->ExitToMenu();
        } else if (chosen == DialogResult::Yes) {
          Wallet& wallet = PlayerData().wallet();
          const Wallet::Source source{"in_race_restart"};
          if (!wallet.CanAfford(price)) {
            // buyingSessionsPopupOpen stays set: no further offer in this race.
            AlertPopup::Show(DialogType::Ok, "Popup/AlertPopup/NotEnoughCurrency", std::nullopt);
          } else if (kept) {
            m->buyingSessionsPopupOpen = false;
            auto& stats = StatsOf(m->raceEvent);
            stats.SetBoughtSeconds(m->trackIndex, stats.GetBoughtSeconds(m->trackIndex) +
                                                      static_cast<float>(m->raceEvent.buySessionSeconds));
            stats.SetSecondsPurchaseCount(m->trackIndex, count + 1);
            SaveEventsSection();
            wallet.BuyEventSeconds(m->raceEvent.sessionSeconds, price, m->raceEvent, source);
            wallet.Save();
            m->Restart();
            // Fetches the enlarged total from the save data changed above.
            m->UpdateTimeLeft();
          } else {
            const int64_t eventId = m->raceEvent.id;
            const int32_t track = m->trackIndex;
            // Sessions are counted by the server, so this path changes nothing locally until the
            // answer arrives. The race resumes in the meantime, and the flag, still set, prevents
            // a second order.
            ZarnNet::API::Events::BuyRaceEventSessions::SendRequest(
                alive,
                [eventId, track](ZarnNet::API::Events::BuyRaceEventSessionsRequest& r) {
                  r.eventId = eventId;
                  r.trackIndex = track;
                  r.live = ZarnNet::API::RaceEvent::Live::Release;
                })
                .Then([alive, price,
                       source](const std::shared_ptr<ZarnNet::API::Events::BuyRaceEventSessionsResponse>& a) {
                  if (!alive || !a) return;
                  auto* m = static_cast<EventMode*>(alive.Get());
                  m->buyingSessionsPopupOpen = false;
                  const auto& s = a->userStats;
                  m->raceEvent.userStats = RaceEvent::UserStats{s.lastEarnedSessionTime, s.earnedSessions,
                                                                s.boughtSessions, s.usedSessions, s.didFinish};
                  // The wallet is charged only when the server reports newly bought sessions, for
                  // the number it reports and at the price shown in the popup.
                  if (a->newlyBoughtSessions > 0) {
                    Wallet& wallet = PlayerData().wallet();
                    wallet.BuyEventSessions(static_cast<int32_t>(a->newlyBoughtSessions), price, m->raceEvent, source);
                    wallet.Save();
                  }
                  m->Restart();
                  m->UpdateTimeLeft();
                })
                .Fail([alive](const Tessolt::Value&) {
                  auto* popup = Popup<GenericErrorPopup>::Open();
                  // The offer is possible again once the player has closed the error popup, or at
                  // once when that popup could not open.
                  auto clear = [alive] {
                    if (alive) static_cast<EventMode*>(alive.Get())->buyingSessionsPopupOpen = false;
                  };
                  if (popup)
                    popup->Init(LocalizationManager::GetTranslation("General/Error"),
                                LocalizationManager::GetTranslation("General/ConnectionErrorTryAgain"), clear);
                  else
                    clear();
                });
          }
        }
        // Reached after each answer, also while a server purchase is still under way.
        ResumeAfterPopup(*m);
      });
}

// ---------------------------------------------------------------- slots

std::string EventMode::raceId() const {
  // Until a level with metadata is loaded, a fixed placeholder stands in for the id.
  if (!level || !level->levelData || !level->levelData->meta) return "event_unknown_id";
  return EventRules::RaceId(&raceEvent, levelId(), std::nullopt);
}

void EventMode::OnBackButton() {
  if (isWatchingReplay) return;
  // OnCrossedFinishLine disables the pause button, so the back button cannot open the pause menu
  // between the finish and the end screen.
  if (HUD::hasInstance())
    if (HUDGame* racing = HUD::instance()->existingGame(); racing && !racing->isPauseButtonEnabled()) return;
  gameInput.SetPause(true);
}

bool EventMode::canRestart() const { return !(currentPlayer() && currentPlayer()->finished()) && !hasEventEnded(); }

bool EventMode::pauseLeavesEventSession() const {
  // True for events that count sessions and do not keep time: leaving gives up what is left of the
  // session. ExitToMenu asks for confirmation on this basis.
  return !raceEvent.unlimitedSessions && !raceEvent.keepTimeOnExitRace;
}

void EventMode::ShowAlertAndExit(const std::string& title, const std::string& message) {
  // Set first, because Update stops at this flag; without it a new alert could be raised in the
  // next frame. If the alert cannot open, the exit follows at once.
  alertShown_ = true;
  AlertPopup* alert = AlertPopup::ShowNonLocalized(DialogType::Ok, title, message, "", "", 30);
  engine::Handle<engine::Component> alive(this);
  if (!alert) {
    DoExitToMenu();
    return;
  }
  alert->promise().Finally([alive] {
    if (alive) static_cast<EventMode*>(alive.Get())->DoExitToMenu();
  });
}

void EventMode::Update() {
  if (!isLoaded) return;
  PlayMode<EventMode>::Update();
  if (HUD::hasInstance())
    if (HUDGame* racing = HUD::instance()->existingGame()) {
      racing->SetChallengeTime(timeLeft());
      racing->SetEventEnded(hasEventEnded());
    }
  if (isExiting || alertShown_) return;
  Player* me = currentPlayer();
  const bool finished = me && me->finished();
  // A rider who has already finished is spared, so the end screen can run its course. Otherwise,
  // once the grace period is over, a running race is put back to the start and locked.
  if (!finished && ZarnothUtils::TimeUtil::hasServerTime() &&
      EventRules::IsPastGrace(raceEvent, ZarnothUtils::TimeUtil::serverTime())) {
    if (gameCore->hasRaceStarted) Restart();
    // Has to follow Restart, which turns the input on again.
    gameCore->allowPlayerInput = false;
    // While another popup is open the alert is put off. The return below comes before alertShown_
    // is set, so this block runs again in the next frame.
    if (!Popup<>::current()) {
      SaveSecondsUsedRacing();
      ShowAlertAndExit(LocalizationManager::GetTranslation("Popup/AlertPopup/EventEndedTitle"),
                       LocalizationManager::GetTranslation("Popup/AlertPopup/EventEndedFinalResults"));
    }
    return;
  }
  if (me && maxBikePowerAllowed > 0 && me->equipment.currentBike().totalStats() > maxBikePowerAllowed &&
      !Popup<>::current())
    ShowAlertAndExit("Bike not allowed", "Your bike is not allowed on this track.");
}

void EventMode::FixedUpdate() {
  if (!isLoaded || !gameCore) return;
  const float dt = engine::Time::fixedDeltaTime();
  // The base's step, with the time-out of a restart request when no time is left.
  const bool restart = gameInput.restart();
  // A level without a starting line falls back on whether the race has started.
  const bool gateOpen = level && level->startingLine ? level->startingLine->isOpen() : gameCore->hasRaceStarted;
  Player* me = currentPlayer();
  const bool restartAllowed = restart && canRestart() && me && gateOpen;
  // A request is dropped here when restarting is not allowed or no time is left. It is cleared
  // before FixedStep so that the step does not act on it, and an offer follows if time has run
  // out. Example: a request in mid-race with timeLeft() at 0 is cleared and leads to the offer;
  // with 5 seconds left it stays set for FixedStep.
  if (restart && !(restartAllowed && timeLeft() > 0)) {
    gameInput.SetRestart(false);
    FixedStep(dt);
    if (timeLeft() <= 0) {
      if (raceEvent.isTeamEvent) {
        OfferTeamTickets();
      } else {
        // Saving first cuts the used seconds to the total, so the time bought next is available in
        // full.
        SaveSecondsUsedRacing();
        BuySessions();
      }
    }
  } else {
    FixedStep(dt);
  }
  // Time counts from the start to the finish, in fixed steps. Waiting at the gate and looking at
  // the result cost nothing here.
  if (gameCore->hasRaceStarted && currentPlayer() && !currentPlayer()->finished()) secondsUsedRacing += dt;
}

void EventMode::OfferTeamTickets() {
  const auto& open = RaceServices::Get().openTeamGetMoreTickets;
  if (!open || buyingSessionsPopupOpen) return;
  buyingSessionsPopupOpen = true;
  PauseForPopup(*this);
  engine::Handle<engine::Component> alive(this);
  open(raceEvent, [alive](bool restart) {
    if (!alive) return;
    auto* m = static_cast<EventMode*>(alive.Get());
    m->buyingSessionsPopupOpen = false;
    auto& teams = PlayerData().teams;
    // The ticket count is checked again when the answer arrives, since it may have changed while
    // the offer was open.
    if (restart && teams.data.ticketCount > 0) {
      teams.data.SpendTicket();
      // Both the stored and the running value are reset. For an event that keeps its time,
      // UpdateTimeLeft reads the stored one back, so clearing the field alone would not last.
      StatsOf(m->raceEvent).SetUsedSeconds(m->trackIndex, 0);
      m->secondsUsedRacing = 0;
      if (PlayerData().events.isLoaded) PlayerData().events.Save();
      m->Restart();
      m->UpdateTimeLeft();
    }
    ResumeAfterPopup(*m);
  });
}

void EventMode::OnOpenPausePopup() {
  PlayMode<EventMode>::OnOpenPausePopup();
  // The used seconds are stored on each pause, so leaving the game from here does not give them
  // back.
  SaveSecondsUsedRacing();
}

void EventMode::OnApplicationPause(bool pausing) {
  PlayMode<EventMode>::OnApplicationPause(pausing);
  // The system may end an app in the background without further notice, so the used seconds are
  // stored while there is still a chance.
  if (pausing) SaveSecondsUsedRacing();
}

void EventMode::OnStartRace() {
  PlayMode<EventMode>::OnStartRace();
  // Only the first start sets the clock's origin. Restarts keep it, so a session measured in real
  // time runs on across them.
  if (!timeStarted) {
    timeStarted = true;
    realtimeAtStart = engine::Time::realtimeSinceStartup();
  }
  HideNameTags(nameTagHideDelay);
  raceStartTime = engine::Time::realtimeSinceStartup();
  // At the gate since 100.0 and started at 103.5 gives a wait of 3.5 seconds. Restart sets the
  // gate time anew, so the wait belongs to the latest attempt.
  initialWaitTime = raceStartTime - respawnBehindGateTime;
  Analytics::EventRaceStarted(raceId(), raceType, levelId(), static_cast<int64_t>(players.size()), -1);
  MissionManager::instance().OnRaceStarted(GameModeType::Event,
                                           static_cast<MissionRaceType>(EventRules::MissionTypeOf(&raceEvent)));
}

void EventMode::SendRaceEnded(Analytics::EndReasonType reason, const Player& player) {
  Analytics::EventRaceEnded(raceId(), raceType, reason, sessionCrashes, sessionRestarts, sessionPauses, -1, 0,
                            player.raceTime(), initialWaitTime, 0, -1, 0, rewindsUsed);
}

void EventMode::Restart() {
  PlayMode<EventMode>::Restart();
  HUD::instance()->ShowGame(this);
  UpdateHUD();
  // Undoes what DelayedFinishRace set up for the end screen: multi-touch and input off, syncing
  // and ad downloads on.
  PlayerInput::SetMultiTouchEnabled(true);
  gameCore->allowPlayerInput = true;
  gameCore->allowPlayerToThrottle = true;
  ZarnNet::Net().isSyncingAllowed = false;
  ZarnNet::Net().isAdDownloadingEnabled = false;
  ++numberOfRestartsThisSession;
  ShowNameTags();
  respawnBehindGateTime = engine::Time::realtimeSinceStartup();
  ++sessionRestarts;
}

void EventMode::OnRestart(float distanceTraveled) {
  PlayMode<EventMode>::OnRestart(distanceTraveled);
  // Kept for the next finish of this race.
  if (endRaceMenu) endRaceMenu->Close();
  // DelayedFinishRace may still be waiting for a submission. With the result cleared, it finds
  // nothing to mark as settled.
  finish.reset();
  const double now = engine::Time::realtimeSinceStartupAsDouble();
  // The reference time moves only when an attempt is counted, so the interval runs from the last
  // counted attempt, not from the last restart.
  if (EventRules::CountsAsAttempt(now, restartBuffer)) {
    ++PlayerData().stats.data.eventAttemps;
    restartBuffer = now;
  }
}

void EventMode::OnCrossedFinishLine(Player& player) {
  // Ghosts cross the line too; only the local rider's crossing ends the race.
  if (&player != currentPlayer()) return;
  PlayMode<EventMode>::OnCrossedFinishLine(player);
  if (player.type != Player::Type::Replay) SendRaceEnded(Analytics::EndReasonType::finished, player);
  if (HUD::hasInstance())
    if (HUDGame* racing = HUD::instance()->existingGame()) {
      racing->isRestartButtonEnabled(false);
      racing->isPauseButtonEnabled(false);
    }
}

// ---------------------------------------------------------------- the finish

engine::Routine EventMode::DelayedFinishRace() {
  // The result, confetti and music come at once, while the rider is still rolling. After the rider
  // has stopped, the run is closed and submitted and the statistics and missions are updated. The
  // end screen then opens without waiting for the server, and the finish counts as settled when
  // the submission is done.
  Player* me = currentPlayer();
  if (!me) co_return;
  Finish f;
  f.raceTime = me->raceTime();
  yourLatestTime = f.raceTime;
  if (!yourBestTimeThisSession || f.raceTime < *yourBestTimeThisSession) yourBestTimeThisSession = f.raceTime;
  f.results.players.push_back(
      {UserTrackResult::PlayerType::Player, f.raceTime, me->username, me->equipment, me->teamRecord()});
  std::vector<float> ghostTimes;
  // Starts at the largest float so that the first ghost's time replaces it. Without ghosts that
  // value is kept and passed on as bestEnemyTime.
  float bestEnemy = std::numeric_limits<float>::max();
  for (Player* p : players) {
    if (p->type != Player::Type::Replay || !p->replay || !p->replay->replay) continue;
    const float t = p->replay->replay->header.finishTime;
    ghostTimes.push_back(t);
    bestEnemy = std::min(bestEnemy, t);
    f.results.players.push_back({UserTrackResult::PlayerType::Replay, t, p->username, p->equipment, p->teamRecord()});
  }
  f.results.Sort();
  f.placement = EventRules::Placement(f.raceTime, ghostTimes);
  f.won = f.placement == 0;
  f.bestEnemyTime = bestEnemy;
  // Marks the beginning of the end screen's delay. The waits below are subtracted from it later.
  const float confettiStart = engine::Time::unscaledTime();
  if (RaceCamera* camera = raceCamera()) camera->StartConfettiFX(f.placement);
  if (level && level->finishLineFX)
    level->finishLineFX->ActivateFinishEffects(f.placement);
  else
    engine::Log::Error("The level's background has no finish-line confetti effect");
  if (f.won) {
    Audio::ChangeMusicPlaylist(Audio::PlayLists::EndRace, 1, 0, true, 0, "jingle");
    if (HUD::hasInstance())
      if (HUDGame* racing = HUD::instance()->existingGame()) racing->ResetRestartCounter();
  } else {
    Audio::ChangeMusicPlaylist(Audio::PlayLists::EndRace, 1, 2, true, 2, "loop");
  }

  co_await engine::NextFrame{};
  // The player is fetched anew each time round, because it can disappear while the routine is
  // suspended. For the same reason `me` is read again after the waits.
  while (currentPlayer() && (!currentPlayer()->hasStopped() || MenuTransition::isTransitioning()))
    co_await engine::NextFrame{};
  if (currentPlayer() && currentPlayer()->isRagdolling()) co_await engine::WaitForSeconds{1.3f};
  me = currentPlayer();
  if (!me) co_return;

  HUD::instance()->Hide();
  UpdateHUD();
  PlayerInput::SetMultiTouchEnabled(false);
  gameCore->allowPlayerInput = false;
  ZarnNet::Net().isSyncingAllowed = true;
  ZarnNet::Net().isAdDownloadingEnabled = true;
  // The recording has to be closed before SubmitTime serializes it.
  if (me->recording) me->recording->FinalizeReplay(f.raceTime, true);

  // Starts as true so that a run that is not submitted leaves nothing to wait for. SubmitTime sets
  // it to false when it hands the run over, and the end of the request sets it back. It is shared
  // because the request can outlive this routine.
  auto submitted = std::make_shared<bool>(true);
  if (shouldAddHighscore(ZarnNet::GlobalSettings::isLoggedIn())) SubmitTime(f, submitted);

  auto& stats = PlayerData().stats.data;
  ++stats.eventAttemps;
  auto& missions = MissionManager::instance();
  if (f.won) missions.OnEventRaceWon(raceEvent, GameModeType::Event);
  const auto type = static_cast<MissionRaceType>(EventRules::MissionTypeOf(&raceEvent));
  if (!raceEvent.isChampionship()) {
    if (f.won) {
      ++stats.totalWins;
      ++stats.eventRacesWon;
    }
  } else {
    ++stats.totalWins;
    missions.OnFinishChampionshipRace(f.won);
  }
  const std::string id = levelId();
  missions.OnFinishRaceForTeamGoalsOnly(id, GameModeType::Event, f.won, f.raceTime, type);
  // Only the first win of this mode is reported to the missions as a finished race. Defeats and
  // repeated wins count as aborted runs, and a restart does not clear the flag, so winning again
  // against the same ghost is not rewarded twice.
  if (!f.won || hasGottenFirstWin) {
    missions.OnAbortCurrentRace(id, gameModeType(), f.raceTime, type, true);
  } else {
    missions.OnFinishTimesCollected(f.raceTime, bestEnemy, id, GameModeType::Event);
    missions.OnFinishRace(id, GameModeType::Event, f.won, f.raceTime, type, false, -1);
    hasGottenFirstWin = true;
  }
  ++stats.eventRacesFinished;
  if (PlayerData().stats.isLoaded) PlayerData().stats.Save();
  SaveSecondsUsedRacing();

  // The time spent since the confetti is taken off the delay. With a delay of 3 seconds and 2.2
  // already gone, 0.8 remain; a negative rest means the screen opens at once.
  const float left = endRaceDelaySeconds() - (engine::Time::unscaledTime() - confettiStart);
  if (left > 0) co_await engine::WaitForSecondsRealtime{left};
  lastResult = f.results;
  // Made at the race's entry; a race prepared without one makes it now.
  if (!endRaceMenu) endRaceMenu = EventEndRaceScreen::Create(*this);
  if (endRaceMenu)
    endRaceMenu->OpenAfterFinish();
  else
    engine::Log::Error("Event race: no end-of-race screen to open");
  finishRaceRoutine = {};
  // Copied after SubmitTime has run, so the list of boards is included.
  finish = f;
  while (!*submitted) co_await engine::NextFrame{};
  // A restart during the wait may have cleared the result, hence the test.
  if (finish) finish->settled = true;
  if (onFinishSettled) onFinishSettled(*this);
}

void EventMode::SubmitTime(Finish& f, std::shared_ptr<bool> done) {
  Player* me = currentPlayer();
  // The early exits leave `done` true, so the finish settles without a submission.
  if (!me || !me->recording) return;
  const std::string teamId = PlayerData().teams.data.teamId.str();
  // A team event's time belongs to a team's board, and without a team id there is none to put it
  // on.
  if (raceEvent.isTeamEvent && teamId.empty()) {
    engine::Log::Error("Finished team jam race but team id is empty");
    return;
  }
  HighscoreManager::Run run;
  run.levelId = levelId();
  const auto nation = ZarnNet::GlobalSettings::nation();
  run.boardId = raceEvent.GetTrackBoardId(trackIndex);
  run.replay = me->recording->Serialize();
  run.time = f.raceTime;
  // The team test comes first, so an event that is both a team event and a championship goes to
  // the global board without ranking.
  run.boardSettings = raceEvent.isTeamEvent        ? HighscoreManager::BoardSettings::GlobalOnly
                      : raceEvent.isChampionship() ? HighscoreManager::BoardSettings::GlobalOnlyRanked
                                                   : HighscoreManager::BoardSettings::AllBoardsRanked;
  // A better run replaces the stored one and a worse run leaves it: with 61.2 on the board, 60.8
  // is taken and 62.0 is not.
  run.overwriteFasterScore = false;
  run.overwriteSlowerScore = true;
  run.saveBot = raceEvent.typeEnum == RaceEvent::Type::Repeated;
  // With several tracks the overall board is the sum of the track boards, so the ids of all of
  // them are sent along. An event with a single track needs no sum.
  if (raceEvent.tracks.size() > 1) {
    run.overallId = raceEvent.GetOverallBoardId().ToString();
    std::vector<std::string> sums;
    for (size_t t = 0; t < raceEvent.tracks.size(); ++t)
      sums.push_back(raceEvent.GetTrackBoardId(static_cast<int32_t>(t)).ToString());
    run.overallSumIds = sums;
  }
  run.nationalBoardId = raceEvent.GetNationalBoardId().ToString();
  run.countryId = nation.value_or(std::string());
  run.teamId = teamId;
  run.isTeamBoard = raceEvent.isTeamEvent;
  engine::Handle<engine::Component> alive(this);
  // The answer can arrive after the mode is gone, so the handle is tested before the end screen is
  // told.
  run.onHighscoreUpdated = [alive](std::optional<double> best) {
    if (!alive) return;
    auto* m = static_cast<EventMode*>(alive.Get());
    if (m->endRaceMenu)
      m->endRaceMenu->OnHighscoreUpdated(best ? std::optional<float>(static_cast<float>(*best)) : std::nullopt);
  };
  f.submittedBoards.push_back(run.boardId.ToString());
  *done = false;
  // A copy, because the handler below may run after the mode and its raceEvent are destroyed.
  const RaceEvent event = raceEvent;
  HighscoreManager::AddHighscore(std::move(run)).Finally([done, event] {
    *done = true;
    const std::string text = event.name() + " is over. Claim your prize!";
    platform::Notifications::Schedule("location-championship-prize", event.endDateTime.ToLocalTime().Ticks(), text,
                                      "locationChampionship");
    if (!event.isChampionship()) return;
    // The first track without a local time ends the check. With three tracks and two raced it
    // returns; once the third has a time, the missions are told that the championship is complete.
    for (const auto& board : event.GetAllTrackBoardIds())
      if (!HighscoreManager::HasLocalHighscore(board.ToString())) return;
    MissionManager::instance().OnFinishAllChampionshipTracks();
  });
}

// ---------------------------------------------------------------- exits

void EventMode::ExitToMenu() {
  // Leaving goes through an optional question, an optional ad and then DoExitToMenu. isExiting is
  // set in `goOn`, after the question, so a player who cancels stays in the race and can ask to
  // leave again later.
  if (isExiting) return;
  gameInput.Unpause();
  SaveSecondsUsedRacing();
  engine::Handle<engine::Component> alive(this);
  auto goOn = [alive] {
    if (!alive) return;
    auto* m = static_cast<EventMode*>(alive.Get());
    m->isExiting = true;
    ZarnNet::Net().isAdDownloadingEnabled = true;
    const auto& ads = RaceServices::Get().adsLevelCompleted;
    const std::string kind = m->raceEvent.type.empty() ? std::string("events") : m->raceEvent.type;
    if (!ads) {
      m->DoExitToMenu();
      return;
    }
    // Finally makes the exit independent of the ad: one that fails to show must not hold the
    // player in the race.
    ads(kind).Finally([alive] {
      if (alive) static_cast<EventMode*>(alive.Get())->DoExitToMenu();
    });
  };
  // The question appears only when a counted session would lose its remaining time. If the popup
  // cannot open, the exit goes ahead without it.
  if (timeLeft() > 0 && pauseLeavesEventSession()) {
    AlertPopup* ask =
        AlertPopup::Show(DialogType::YesNo, "Popup/AlertPopup/ExitRace", "Popup/AlertPopup/YouHaveTimeLeft", nullptr,
                         nullptr, "Popup/PausePopup/EndSession", "General/Cancel");
    if (!ask) {
      goOn();
      return;
    }
    ask->SetTextSize(std::min(ask->textSize(), 30.0f));
    ask->promise().Then([goOn](int32_t answer) {
      if (static_cast<DialogResult>(answer) == DialogResult::Yes) goOn();
    });
    return;
  }
  goOn();
}

void EventMode::ForceExitToMenu() {
  if (isExiting) return;
  // No question is asked on this path, so the flag can be set straight away. The ad is skipped
  // when the race has not started.
  isExiting = true;
  gameInput.Unpause();
  SaveSecondsUsedRacing();
  ZarnNet::Net().isAdDownloadingEnabled = true;
  const auto& ads = RaceServices::Get().adsLevelCompleted;
  if (!gameCore->hasRaceStarted || !ads) {
    DoExitToMenu();
    return;
  }
  engine::Handle<engine::Component> alive(this);
  ads(raceEvent.type.empty() ? std::string("events") : raceEvent.type).Finally([alive] {
    if (alive) static_cast<EventMode*>(alive.Get())->DoExitToMenu();
  });
}

void EventMode::DoExitToMenu() {
  // ShowAlertAndExit comes here directly, without ExitToMenu, so the flag is set here as well.
  isExiting = true;
  // A finished race was already reported when the rider crossed the line. This covers one that is
  // broken off after the clock has started.
  if (timeStarted && currentPlayer() && !currentPlayer()->finished())
    SendRaceEnded(Analytics::EndReasonType::exit_to_menu, *currentPlayer());
  // Copied out because the callbacks below may run after the mode is destroyed; they capture this
  // copy and not the mode.
  std::function<void()> completed = onExitToMenuCompleted;
  BeginExit(true, [completed] {
    if (Popup<>* popup = Popup<>::current()) popup->Close();
    HUD::instance()->Hide();
    Menu<>::Unstash([completed] {
      RecreateEventMenus([completed] {
        if (const auto& bar = UIServices::Get().topBar)
          if (TopBarView* view = bar()) {
            view->SetActive(true);
            view->Show();
          }
        // The loading screen goes away only after the menus are rebuilt, so the player does not
        // see them being put together.
        if (LoadingScreen* screen = LoadingScreen::weakInstance()) screen->Close();
        Audio::ChangeMusicPlaylist(Audio::PlayLists::MenuMusic, 1, 0.5f, true, 1);
        if (completed) completed();
        MissionManager::instance().RefreshDailyGoals();
      });
    });
  });
}

void EventMode::RecreateMenusIfNeeded(const std::function<void()>& onComplete) { RecreateEventMenus(onComplete); }

void EventMode::RecreateEventMenus(const std::function<void()>& onComplete) {
  const auto& restore = RaceServices::Get().restoreLastViewedEvent;
  Menu<>* menu = Menu<>::current();
  // Worked out before the main menu is opened, so "no menu" and "main menu on top" both go on to
  // the game mode menu. With another menu on top, the stack is left as it is.
  const bool opened = !menu || Menu<>::IsOfType(menu, Menu<>::kMainMenuName);
  if (!menu) Menu<>::OpenNamedImmediate(Menu<>::kMainMenuName);
  if (opened) {
    Menu<>::OpenNamedImmediate(Menu<>::kGameModeMenuName);
    // A true answer means the restore has taken over onComplete. Returning here keeps it from
    // being called a second time below.
    if (restore && restore(onComplete)) return;
  }
  if (onComplete) onComplete();
}

void EventMode::Unload(const std::function<void()>& onComplete) {
  // The mode owns its end screen and destroys it before the base unloads the rest. Clearing the
  // pointer protects the later tests of endRaceMenu.
  if (endRaceMenu) {
    endRaceMenu->Destroy();
    endRaceMenu = nullptr;
  }
  PlayMode<EventMode>::Unload(onComplete);
}
