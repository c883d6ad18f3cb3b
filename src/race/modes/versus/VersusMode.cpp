/*
 * Runs a timed duel from level load to shown result. LoadGame builds the rider, a hidden ghost and
 * the HUD; StartRace, StartBotRace or ResumeCurrentChallenge then sets the duel records and the
 * clock, and a countdown routine hands over the throttle. From there Update drives steps linked by
 * flags: the best run is uploaded, the opponent's runs are fetched and shown as the ghost, the
 * duel is settled once the window and the last run are over, and the result is shown. Backend
 * answers arrive later through handles, which tell whether the mode still exists.
 */
#include "race/modes/versus/VersusMode.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "foundation/time/TimeUtil.h"
#include "level/builder/Level.h"
#include "net/GlobalSettings.h"
#include "net/Json.h"
#include "net/Records.h"
#include "net/WebRequest.h"
#include "net/endpoints/ScoreEndpoints.h"
#include "progression/battlepass/BattlePassInfo.h"
#include "progression/duels/VersusBotNames.h"
#include "progression/duels/VersusRewards.h"
#include "progression/missions/MissionManager.h"
#include "race/RaceServices.h"
#include "race/core/EndRaceScreen.h"
#include "race/core/PausePopup.h"
#include "race/core/hud/HUD.h"
#include "race/modes/versus/BundledBotChallenge.h"
#include "race/modes/versus/VersusRules.h"
#include "race/participant/Player.h"
#include "race/presentation/camera/RaceCamera.h"
#include "race/replay/PlayerReplay.h"
#include "ui/framework/Menu.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Missions.h"
#include "userdata/sections/Stats.h"
#include "userdata/sections/Versus.h"

namespace {

namespace Duel = ZarnNet::API::Keltrin::Versus;
using VersusSection = ZarnNet::Glimra::UserData::Versus;
using Status = Duel::Challenge::Status;

// Null while there is no HUD or its racing part has not been made, so callers test the result. The
// routines below ask again after a wait instead of keeping the pointer.
HUDGame* RacingHud() { return HUD::hasInstance() ? HUD::instance()->existingGame() : nullptr; }

ZarnothUtils::Json ToJson(const Duel::Challenge& challenge) {
  ZarnothUtils::Json j = ZarnothUtils::Json::object();
  challenge.WriteJson(j);
  return j;
}

ZarnothUtils::Json ToJson(const Duel::BotChallenge& bot) {
  ZarnothUtils::Json j = ZarnothUtils::Json::object();
  bot.WriteJson(j);
  return j;
}

// Goes through text because the section and the record readers use different JSON types. A null
// value gives nullopt quietly; a value that fails to parse or convert is logged and gives nullopt
// too, so callers treat a damaged record as an absent one.
template <typename T>
std::optional<T> FromSection(const ZarnothUtils::Json& stored) {
  if (stored.is_null()) return std::nullopt;
  try {
    return ZarnNet::Json::FromJson<T>(nlohmann::json::parse(stored.dump()));
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Duel race: a saved duel record cannot be read: ") + e.what());
    return std::nullopt;
  }
}

std::string Seconds(std::optional<double> t) { return t ? fmt::format("{:.2f}", *t) : std::string("-"); }

// Returns copies of the level's replays, not the shared originals. LoadGame cuts its placeholder
// to one snapshot and sets its start line, which would change the level's own data if the objects
// were shared. A missing level gives an empty list.
std::vector<ReplayRef> ShippedRuns(const Level* level) {
  std::vector<ReplayRef> runs;
  if (level && level->levelData)
    for (const auto& r : level->levelData->replays)
      if (auto run = std::dynamic_pointer_cast<Replay>(r)) runs.push_back(std::make_shared<Replay>(*run));
  return runs;
}

}  // namespace

std::string VersusMode::Opponent::GetRandomName(bool useSeed, int32_t seed) {
  return VersusBotNames::GetRandomName(useSeed, seed);
}

VersusMode* VersusMode::current() { return GetInstanceIfItExists(); }

// Gives null, with a log line, both when the bytes cannot be read and when the result fails
// Replay::IsValid. Callers take null as no usable run and carry on: AfterPoll leaves the ghost as
// it is, and Restart gives up watching.
ReplayRef VersusMode::ReadOpponentRun(const std::vector<uint8_t>& bytes, float startLinePosition) {
  try {
    auto run = std::make_shared<Replay>(bytes, startLinePosition);
    if (Replay::IsValid(run.get())) return run;
    engine::Log::Error("Duel race: the opponent's run is not a replay");
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Duel race: the opponent's run cannot be read: ") + e.what());
  }
  return nullptr;
}

float VersusMode::startLinePosition() const {
  return gameCore && gameCore->track ? gameCore->track->startLinePosition() : 0.0f;
}

float VersusMode::now() const { return engine::Time::realtimeSinceStartup(); }

// ---------------------------------------------------------------- loading

Tessolt::Promise<VersusMode*> VersusMode::LoadGame(const std::string& levelId, bool isRacingBot, bool isBundledBot,
                                                   bool isFriendlyChallenge, bool isPlacementChallenge,
                                                   Opponent opponent, bool isResuming) {
  // The load is a chain: the level, the rider, the ghost, then the HUD and the flags that let
  // Update work. The promise resolves at the very end, so whoever waits on it gets a mode ready
  // for StartRace, StartBotRace or ResumeCurrentChallenge.
  Tessolt::Deferred<VersusMode*> result;
  VersusMode* mode = Create(templateName);
  if (!mode) {
    Tessolt::detail::RejectNextFrame(result, Tessolt::Value(std::string("The duel race mode could not be made")));
    return result.Promise();
  }
  // A bundled bot is also a racing bot: later code tests isRacingBot for both and isBundledBot
  // where the two differ.
  mode->isRacingBot = isRacingBot || isBundledBot;
  mode->isBundledBot = isBundledBot;
  mode->isFriendlyChallenge_ = isFriendlyChallenge;
  mode->isPlacementChallenge = isPlacementChallenge;
  mode->opponent = std::move(opponent);
  using RT = Analytics::RaceType;
  // The order of the tests matters: friendly wins over the bot flags, and bundled comes before bot
  // because a caller may set both.
  mode->raceType = isFriendlyChallenge ? RT::versus_race_friendly
                   : isBundledBot      ? RT::versus_race_bundled
                   : isRacingBot       ? RT::versus_race_bot
                                       : RT::versus_race_human;
  // The mode can be destroyed while a load step is pending. The handle is tested at the start of
  // each step, before the raw mode pointer is touched.
  engine::Handle<engine::Component> alive(mode);
  auto failed = [alive, result](const Tessolt::Value& reason) {
    engine::Log::Warning("Duel race: the level did not load");
    if (alive) engine::Destroy(&alive.Get()->gameObject());
    result.Reject(reason);
  };
  Menu<>::DidStartRace();
  mode->gameCore->LoadLevel(levelId, -1)
      .Then([mode, alive, isResuming, result, failed](Level* level) {
        if (!alive) return;
        mode->level = level;
        mode->AddLocalPlayer(true, false, PlayerGravity::GravitySettings{})
            .Then([mode, alive, isResuming, result, failed](Player* me) {
              if (!alive) return;
              if (!me) {
                failed(Tessolt::Value(std::string("The duel race: the rider did not load")));
                return;
              }
              mode->currentPlayer(me);
              if (me->username.empty()) me->username = ZarnNet::GlobalSettings::playerUsername();
              // The ghost stands at the start, hidden, until the opponent's first run is up.
              std::vector<ReplayRef> runs = ShippedRuns(mode->level);
              const float start = mode->gameCore->track ? mode->gameCore->track->startLinePosition() : 0.0f;
              // A level without shipped replays still needs something to build the ghost from, so
              // an empty Replay at the start line takes that place.
              ReplayRef placeholder = runs.empty() ? std::make_shared<Replay>(start) : runs.front();
              placeholder->startLinePosition = start;
              if (placeholder->snapshots.size() > 1) placeholder->snapshots.resize(1);
              mode->AddReplay(placeholder, true)
                  .Then([mode, alive, isResuming, result](Player* ghost) {
                    if (!alive) return;
                    mode->opponentPlayer = ghost;
                    if (ghost) {
                      ghost->username = mode->opponent.username;
                      ghost->userId = mode->opponent.userId;
                      ghost->isShown(false);
                    }
                    if (Player* rider = mode->currentPlayer()) rider->onCrash = [mode] { ++mode->sessionCrashes; };
                    HUD::instance()->ShowGame(mode);
                    if (HUDGame* hud = RacingHud()) {
                      // The duel's top bar makes room for the challenge clock.
                      auto moveX = [](engine::RectTransform* t, float x) {
                        if (!t) return;
                        auto p = t->localPosition();
                        p.x = x;
                        t->SetLocalPosition(p);
                      };
                      moveX(hud->versus.currentTimeTransform, 634);
                      moveX(hud->versus.lapTransform, 808);
                      if (hud->versus.challengeTimeRoot) hud->versus.challengeTimeRoot->SetActive(true);
                      hud->SetOpponent(mode->opponent.username, nullptr, nullptr);
                      hud->ApplySettings();
                      hud->SetYourBestVersusTime(std::nullopt);
                      hud->SetOpponentBestVersusTime(std::nullopt);
                      // On a fresh start the HUD stays hidden for now, and StartRaceTimer holds
                      // the countdown until it is revealed. A resumed duel skips that
                      // introduction, so its HUD shows at once.
                      hud->SetHidden(!isResuming);
                    }
                    ZarnNet::Net().isSyncingAllowed = false;
                    ZarnNet::Net().isAdDownloadingEnabled = false;
                    mode->gameCore->Restart();
                    // UpdateVersusMode returns at once until this flag is set, so none of its
                    // steps sees a half-loaded mode.
                    mode->isLoaded = true;
                    if (!mode->endRaceMenu) mode->endRaceMenu = VersusEndRaceScreen::Create(*mode);
                    // The throttle stays off until AfterGo, so the rider cannot leave while a
                    // challenge is awaited or the countdown runs.
                    mode->gameCore->allowPlayerToThrottle = false;
                    if (HUDGame* hud = RacingHud()) hud->ShowMidScreenText("Preparing the race...", 6, 1);
                    mode->InitNameTags();
                    mode->respawnBehindGateTime = engine::Time::realtimeSinceStartup();
                    RaceEscape::SetRaceRunning(true);
                    Audio::OnEnterRace(mode->level);
                    if (mode->level) mode->level->Batch();
                    result.Resolve(mode);
                  })
                  .Fail(failed);
            })
            .Fail(failed);
      })
      .Fail(failed);
  return result.Promise();
}

// ---------------------------------------------------------------- starting

void VersusMode::SetChallenge(const Challenge& challenge) {
  m_challenge = challenge;
  // The ranked duel is mirrored in the user's section, from which ResumeCurrentChallenge can
  // rebuild it. A friend duel is kept in memory here, so it does not overwrite a stored ranked
  // one.
  if (!isFriendlyChallenge_) PlayerData().versus.data.setCurrentChallenge(ToJson(challenge));
}

void VersusMode::SetOpponentChallenge(const Challenge& challenge) {
  m_opponentChallenge = challenge;
  if (!isFriendlyChallenge_) PlayerData().versus.data.setCurrentOpponentChallenge(ToJson(challenge));
}

// Starts a duel against a human opponent. The bot record is cleared because raceId() passes on a
// bot id whenever one is set.
void VersusMode::StartRace(const Challenge& challenge, const Challenge& opponentChallenge) {
  // A friend duel stays out of the duel section, which holds the ranked duel.
  if (!isFriendlyChallenge_)
    VersusSection::SetOpponentChallenge(ToJson(challenge), ToJson(opponentChallenge), opponent.userId,
                                        challenge.levelId, opponent.username, opponent.bikePower, opponent.bikeTier,
                                        nullptr);
  SetChallenge(challenge);
  m_botChallenge.reset();
  SetOpponentChallenge(opponentChallenge);
  AfterStart(false);
}

void VersusMode::InitChat(const std::string& socialUserId, const std::string& userId, const std::string& username) {
  if (HUDGame* racing = RacingHud()) racing->InitChat(socialUserId, userId, username);
  if (endRaceMenu) endRaceMenu->InitChat(socialUserId, userId, username);
}

// Starts a duel against a bot. The opponent's challenge begins as an empty record, which
// UpdateBotReplays fills with the finish time of the run being shown. It has to be set before the
// section is written, because ToJson is given the dereferenced record.
void VersusMode::StartBotRace(const Challenge& challenge, const BotChallenge& botChallenge) {
  SetChallenge(challenge);
  SetOpponentChallenge(Challenge{});
  if (isBundledBot) {
    auto bundled = std::make_shared<BundledBotChallenge>();
    // Copies the BotChallenge part of the record; SetReplays then replaces the per-run lists with
    // those of the shipped replays. In the opposite order this assignment would overwrite the new
    // lists.
    static_cast<BotChallenge&>(*bundled) = botChallenge;
    bundled->SetReplays(ShippedRuns(level));
    botReplays = bundled->replays;
    m_botChallenge = bundled;
  } else {
    m_botChallenge = std::make_shared<BotChallenge>(botChallenge);
  }
  if (!isFriendlyChallenge_) PlayerData().versus.data.setCurrentBotChallenge(ToJson(*m_botChallenge));
  VersusSection::SetBotChallenge(ToJson(challenge), ToJson(*m_opponentChallenge), opponent.userId, challenge.levelId,
                                 opponent.username, opponent.bikePower, opponent.bikeTier, nullptr,
                                 ToJson(*m_botChallenge));
  AfterStart(true);
}

// Common tail of both starts. The start date is stored in server time, so the window can go on
// after the game is restarted; realtimeAtStart is its local counterpart. A friend duel skips the
// stored date unless the caller forces it, as StartBotRace does.
void VersusMode::AfterStart(bool alwaysStoreTimer) {
  if (const auto& abort = RaceServices::Get().duelAbortCancel) abort();
  isChallengeStarted = true;
  realtimeAtStart = now();
  if (alwaysStoreTimer || !isFriendlyChallenge_) {
    auto& section = PlayerData().versus;
    section.data.timerStartedDate = ZarnothUtils::TimeUtil::serverTime();
    section.Save();
  }
  Audio::ChangeMusicPlaylist(Audio::PlayLists::RaceMusic, 1, 4, true, 1);
  // Without a race camera there is no start animation, so the HUD is shown directly;
  // StartRaceTimer would otherwise keep waiting for it.
  if (RaceCamera* camera = raceCamera())
    camera->PlayStartAnimation(this, RaceCameraAnimator::RaceCamAnimationType::FocusOnTwo, {});
  else if (HUDGame* hud = RacingHud())
    hud->SetHidden(false);
  StartRoutine(StartRaceTimer());
  if (const auto& ads = RaceServices::Get().adsSetAutoRequest) ads(false);
}

// Waits for a visible HUD, then counts 3, 2, 1 in one-second steps with growing text. At GO
// timeStarted turns true, and from then on the clock, the polls and the bot's runs move.
engine::Routine VersusMode::StartRaceTimer() {
  while (!RacingHud() || RacingHud()->isHidden()) co_await engine::NextFrame{};
  auto show = [](const char* text, float duration, float size) {
    if (HUDGame* hud = RacingHud()) hud->ShowMidScreenText(text, duration, size);
  };
  show("3", 1, 1);
  co_await engine::WaitForSeconds{1};
  show("2", 1, 1.5f);
  co_await engine::WaitForSeconds{1};
  show("1", 0.8f, 2);
  co_await engine::WaitForSeconds{1};
  show("GO", 0.4f, 3.5f);
  timeStarted = true;
  // If GO comes soon enough after AfterStart, the clock starts afresh, so the introduction and
  // countdown cost no race time. After a longer delay the first start stands and the delay counts
  // against the window.
  if (now() - realtimeAtStart < VersusRules::restartClockWithinSeconds) {
    realtimeAtStart = now();
    if (!isFriendlyChallenge_) PlayerData().versus.data.timerStartedDate = ZarnothUtils::TimeUtil::serverTime();
  }
  AfterGo();
}

// The window can already be over at GO, for example when a duel is resumed late. Then the end
// screen opens and the throttle stays off.
void VersusMode::AfterGo() {
  if (timeOut())
    OpenEndRaceMenu();
  else
    gameCore->allowPlayerToThrottle = true;
}

// Rebuilds a duel from the user's section. If the stored own challenge is missing or unreadable,
// m_challenge stays as it was, while the bot and opponent records are cleared in that case.
void VersusMode::ResumeCurrentChallenge(ReplayRef opponentReplay) {
  auto& section = PlayerData().versus.data;
  if (auto mine = FromSection<Challenge>(section.currentChallenge())) m_challenge = *mine;
  if (auto bot = FromSection<BotChallenge>(section.currentBotChallenge()))
    m_botChallenge = std::make_shared<BotChallenge>(*bot);
  else
    m_botChallenge.reset();
  m_opponentChallenge = FromSection<Challenge>(section.currentOpponentChallenge());
  // The window goes on from the stored start, in server time, so a restart of the game does not
  // give the player more time.
  const double used = (ZarnothUtils::TimeUtil::serverTime() - section.timerStartedDate).TotalSeconds();
  // Backdates the local start: with 40 seconds used of a 300-second window, realtimeAtStart lies
  // 40 seconds in the past and timeLeft() gives 260. The max with 0 keeps a stored date ahead of
  // the server clock from adding time.
  realtimeAtStart = now() - static_cast<float>(std::max(0.0, used));
  timeStarted = true;
  HUDGame* hud = RacingHud();
  if (opponentReplay) {
    if (isRacingBot && m_botChallenge) {
      // The replay handed in is taken as the bot's last run. With 3 runs the list becomes two
      // nulls and the replay, and botReplayIndex is 2, so there is no later run to step to. The
      // max with 1 keeps the null count from going negative for a bot without runs.
      const int32_t runs = std::max(1, m_botChallenge->numReplays());
      botReplayIndex = runs - 1;
      botReplays.assign(static_cast<size_t>(runs - 1), nullptr);
      botReplays.push_back(opponentReplay);
      newOpponentReplay = opponentReplay;
      if (!m_opponentChallenge) m_opponentChallenge = Challenge{};
      if (!m_botChallenge->finishTimes.empty()) m_opponentChallenge->finishTime = m_botChallenge->finishTimes.back();
      if (!m_botChallenge->blobKeys.empty()) m_opponentChallenge->blobKey = m_botChallenge->blobKeys.back();
      UpdateOpponentTime(m_opponentChallenge->finishTime);
    } else if (m_opponentChallenge) {
      newOpponentReplay = opponentReplay;
      UpdateOpponentTime(m_opponentChallenge->finishTime);
    }
  }
  if (hud && m_challenge) hud->SetYourBestVersusTime(m_challenge->finishTime);
  Audio::ChangeMusicPlaylist(Audio::PlayLists::RaceMusic, 1, 4, true, 1);
  if (const auto& ads = RaceServices::Get().adsSetAutoRequest) ads(false);
  isChallengeStarted = true;
  StartRoutine(ResumeRaceTimer());
}

// Unlike StartRaceTimer this leaves the clock alone: timeStarted is already true, so the second of
// Get Ready comes out of the window.
engine::Routine VersusMode::ResumeRaceTimer() {
  if (HUDGame* hud = RacingHud()) hud->ShowMidScreenText("Get Ready", 1, 1);
  co_await engine::WaitForSeconds{1};
  if (HUDGame* hud = RacingHud()) hud->ShowMidScreenText("GO", 0.4f, 3.5f);
  AfterGo();
}

// ---------------------------------------------------------------- the clock

float VersusMode::secondsUsedRealtime() const { return timeStarted ? now() - realtimeAtStart : 0.0f; }

// Before GO secondsUsedRealtime() is 0, so the full window is reported. With 300 challenge
// seconds, 290 used gives 10 and 310 used gives 0, not a negative number. Without a challenge
// record the default length applies.
float VersusMode::timeLeft() const {
  const float window = m_challenge ? static_cast<float>(m_challenge->challengeSeconds)
                                   : static_cast<float>(Challenge::defaultChallengeSeconds());
  return std::max(0.0f, window - secondsUsedRealtime());
}

// The faster of the two finish times, where 0 stands for no finish on either side, so callers test
// for above 0. With 61.2 and 58.9 it gives 58.9.
float VersusMode::GetBestFinishTime() const {
  const std::optional<double> mine = m_challenge ? m_challenge->finishTime : std::nullopt;
  const std::optional<double> theirs = m_opponentChallenge ? m_opponentChallenge->finishTime : std::nullopt;
  if (mine && theirs) return std::min(static_cast<float>(*mine), static_cast<float>(*theirs));
  if (mine) return static_cast<float>(*mine);
  if (theirs) return static_cast<float>(*theirs);
  return 0;
}

std::string VersusMode::raceId() const {
  const std::string mine = m_challenge ? m_challenge->id : std::string();
  const std::string other = m_opponentChallenge ? m_opponentChallenge->id : std::string();
  std::optional<int64_t> bot;
  if (m_botChallenge) bot = m_botChallenge->id;
  return VersusRules::RaceId(other, bot, mine);
}

// ---------------------------------------------------------------- per frame

void VersusMode::Update() {
  PlayMode<VersusMode>::Update();
  UpdateVersusMode();
  if (HUDGame* hud = RacingHud()) hud->SetChallengeTime(timeLeft());
}

// One frame of the duel. The steps follow the order in which a duel progresses, so a flag set by
// one, such as didFinishRace, can be used by a later one in the same frame. Once exitToMenu is set
// nothing below runs, and no new request starts during the exit.
void VersusMode::UpdateVersusMode() {
  if (!isLoaded || exitToMenu) return;
  UpdateUploadReplay();
  // The ghost's run is swapped between runs, not during one: a new replay waits in
  // newOpponentReplay until the race is back at the gate. If several arrive meanwhile, the last
  // one wins.
  if (!hasRaceStarted() && newOpponentReplay && opponentPlayer) {
    if (!opponentPlayer->replay) opponentPlayer->replay = std::make_unique<PlayerReplay>();
    newOpponentReplay->startLinePosition = gameCore->track ? gameCore->track->startLinePosition() : 0.0f;
    opponentPlayer->replay->Init(opponentPlayer, newOpponentReplay);
    newOpponentReplay.reset();
    opponentPlayer->isShown(true);
  }
  if (isWatchingReplay)
    UpdateWatchReplay();
  else
    UpdateCurrentPlayer();
  // Until GO the poll timer is held at the current time, so the wait before the first poll or bot
  // download is counted from GO.
  if (!timeStarted) lastPoll = now();
  UpdatePollOpponent();
  UpdateBotDownloads();
  UpdateBotReplays();
  UpdateFinishChallenge();
  UpdateShowResult();
}

void VersusMode::UpdateWatchReplay() {
  if (hasRaceStarted() || !timeStarted) return;
  gameCore->StartRace();
  HideNameTags(nameTagHideDelay);
}

// Handles the time after the window, which is not a hard stop. The first frame with a reason to
// end fixes the length of a last run; later frames count it down, and at 0 the end screen opens.
void VersusMode::UpdateCurrentPlayer() {
  Player* me = currentPlayer();
  HUDGame* hud = RacingHud();
  if (timeStarted && timeOut()) {
    if (timeUntilRaceEnds) {
      // Counts in unscaled time, so slowing or stopping the game time does not lengthen the last
      // run.
      timeUntilRaceEnds = std::max(0.0f, *timeUntilRaceEnds - engine::Time::unscaledDeltaTime());
    } else if (GetBestFinishTime() > 0 || (m_opponentChallenge && m_opponentChallenge->status == Status::Finished) ||
               forceFinishRace) {
      const float best = GetBestFinishTime();
      std::optional<float> soFar;
      if (me && hasRaceStarted() && !me->finished() && !didFinishRace) soFar = me->raceTime();
      timeUntilRaceEnds = VersusRules::LastRunSeconds(best > 0 ? std::optional<float>(best) : std::nullopt, soFar,
                                                      Challenge::defaultSecondsToFinishLastRace);
      // Kept apart from the countdown, because UpdateFinishChallenge derives the allowance it
      // sends from this starting value.
      initialTimeUntilRaceEnds = VersusRules::InitialSeconds(*timeUntilRaceEnds);
    } else if (hud) {
      hud->ShowRaceEndOvertime();
    }
    if (timeUntilRaceEnds && !didFinishRace) {
      if (hud) hud->SetRaceEndTime(*timeUntilRaceEnds);
      // forceFinishRace skips what is left of the countdown. The game is unpaused and the pause
      // popup dropped first, so the end screen does not open over a paused game.
      if (*timeUntilRaceEnds <= 0 || forceFinishRace) {
        gameInput.Unpause();
        pausePopup.Reset();
        gameCore->allowPlayerInput = false;
        OpenEndRaceMenu();
      }
    }
  }
  if (hud) hud->isRestartButtonEnabled(timeLeft() > 0 && hasRaceStarted() && me && !me->finished());
}

// Setting didFinishRace is what lets UpdateFinishChallenge settle the duel and UpdateShowResult
// show it. Player input stays off until OnRestart.
void VersusMode::OpenEndRaceMenu() {
  if (HUD::hasInstance()) HUD::instance()->Hide();
  gameCore->allowPlayerInput = false;
  didFinishRace = true;
  finishRaceRoutine = {};
  if (endRaceMenu) endRaceMenu->OpenAfterFinish();
}

// ---------------------------------------------------------------- runs

void VersusMode::OnBackButton() {
  // The spectator HUD's back button ends the watched run.
  if (isWatchingReplay) {
    FinishWatchReplay();
    return;
  }
  if (HUDGame* hud = RacingHud(); hud && !hud->isPauseButtonEnabled()) return;
  BackToPause();
}

// The ghost's crossing gets the base handling and nothing more. For the current player,
// secondsUsed is taken at the line, before the wait for the rider to stop, because BotMaySettle is
// given it later.
void VersusMode::OnCrossedFinishLine(Player& player) {
  GameMode::OnCrossedFinishLine(player);
  if (&player != currentPlayer()) return;
  if (HUDGame* hud = RacingHud()) {
    hud->isRestartButtonEnabled(false);
    hud->isPauseButtonEnabled(false);
  }
  if (m_challenge) m_challenge->secondsUsed = secondsUsedRealtime();
  if (isWatchingReplay) {
    finishRaceRoutine = StartRoutine(DelayedFinishWatchReplay());
    return;
  }
  finishRaceRoutine = StartRoutine(DelayedFinishRace());
  if (RaceCamera* camera = raceCamera()) camera->PlayFinishLineAnimation();
  Analytics::EventRaceEnded(raceId(), raceType, Analytics::EndReasonType::finished, sessionCrashes, sessionRestarts,
                            sessionPauses, 0, 0, player.raceTime(), initialWaitTime, 0, -1, 0, rewindsUsed);
}

// Waits for the rider to come to rest, then records the run. The race time is read before the
// wait, and the rider is looked up again after it, since the player may be gone by then.
engine::Routine VersusMode::DelayedFinishRace() {
  Player* me = currentPlayer();
  if (!me) co_return;
  const float raceTime = me->raceTime();
  if (HUDGame* hud = RacingHud()) hud->SetYourBestVersusTime(raceTime);
  float waited = 0;
  while (currentPlayer() && !currentPlayer()->hasStopped() && waited < maxTimeBeforeEndRaceScreen) {
    co_await engine::NextFrame{};
    waited += engine::Time::deltaTime();
  }
  if (currentPlayer() && currentPlayer()->isRagdolling()) co_await engine::WaitForSeconds{1.3f};
  me = currentPlayer();
  if (!me) co_return;
  // The longest distance and the shortest time are tracked apart. With a best of 62.40, a run of
  // 61.90 replaces it and is serialized for upload; a run of 63.10 may raise the distance but is
  // not sent.
  if (me->recording && m_challenge) {
    me->recording->FinalizeReplay(raceTime, true);
    const double distance = me->recording->distanceTraveled();
    if (!m_challenge->distance || *m_challenge->distance < distance) m_challenge->distance = distance;
    if (!m_challenge->finishTime || *m_challenge->finishTime > raceTime) {
      m_challenge->finishTime = raceTime;
      replayToUpload = me->recording->Serialize();
      // This copy outlives the upload, which clears replayToUpload, so the best run can still be
      // watched.
      replayToWatch = replayToUpload;
    }
  }
  gameCore->allowPlayerInput = false;
  Audio::OnDelayedEndRace();
  OpenEndRaceMenu();
}

engine::Routine VersusMode::DelayedFinishWatchReplay() {
  co_await engine::WaitForSeconds{watchedRunEndSeconds};
  FinishWatchReplay();
}

// Ends a watched run, after the delay or from the back button. Stopping the routine covers a
// button press during the delay, after which the end screen would otherwise be opened a second
// time.
void VersusMode::FinishWatchReplay() {
  if (HUD::hasInstance()) HUD::instance()->Hide();
  if (finishRaceRoutine) StopRoutine(finishRaceRoutine);
  finishRaceRoutine = {};
  didFinishRace = true;
  if (endRaceMenu) endRaceMenu->OpenAfterFinish();
}

bool VersusMode::canWatchReplay() const {
  const Player* me = currentPlayer();
  return (me && me->replay && me->replay->replay) || !replayToWatch.empty();
}

// Goes back to the gate to race again or, with isWatchingReplay set, to watch the best run. It
// picks the rider's replay, keeps an abandoned run if it is worth sending, sets the rider's type
// and then hands over to the base class.
void VersusMode::Restart() {
  Player* me = currentPlayer();
  if (me && !isWatchingReplay) {
    if (me->replay) me->replay->replay.reset();
    if (RaceCamera* camera = raceCamera()) camera->ChangeTarget(&me->cameraTarget());
  } else if (me && (!me->replay || !me->replay->replay)) {
    // A run that does not read is not watched: the ghost would never cross the line.
    if (ReplayRef run = ReadOpponentRun(replayToWatch, startLinePosition())) {
      if (!me->replay) me->replay = std::make_unique<PlayerReplay>();
      me->replay->Init(me, run);
    } else {
      // From here the method goes on as a normal restart.
      isWatchingReplay = false;
    }
  }
  if (!isWatchingReplay && me) {
    // The farthest unfinished run is the one uploaded while no run has finished.
    const bool abandoned = hasRaceStarted() && !me->finished();
    if (abandoned && m_challenge && !m_challenge->finishTime && me->recording && !me->recording->isFinalized &&
        me->recording->frameCount() > 0) {
      // A run that got 410 far is replaced by one that gets 520, not by one that gets 380. It is
      // finalized with time 0 and marked as not finished, and the challenge's finish time stays
      // empty.
      const double distance = me->recording->distanceTraveled();
      if (!m_challenge->distance || *m_challenge->distance < distance) {
        m_challenge->distance = distance;
        me->recording->FinalizeReplay(0, false);
        replayToUpload = me->recording->Serialize();
      }
    }
  }
  if (me) me->type = isWatchingReplay ? Player::Type::Replay : Player::Type::Local;
  // Once the window is over the flag stays true, so settling and showing the result can go on
  // while a replay is watched.
  if (timeLeft() > 0) didFinishRace = false;
  ShowNameTags();
  UploadTeamProgress();
  PlayMode<VersusMode>::Restart();
}

void VersusMode::UploadTeamProgress() {
  auto& teams = PlayerData().teams;
  if (PlayerData().IsUserInATeam() && teams.isLoaded)
    teams.data.UploadAndRefreshProgress(engine::Handle<engine::Component>(this), {});
}

// Undoes OpenEndRaceMenu: closes the screen and gives input back. A delayed finish still pending
// from the previous run is stopped, or it would open the end screen over the new one. Watching, or
// a duel that allows no more runs, gets the spectator HUD and does not count as a restart.
void VersusMode::OnRestart(float distanceTraveled) {
  GameMode::OnRestart(distanceTraveled);
  if (endRaceMenu) endRaceMenu->Close();
  if (finishRaceRoutine) StopRoutine(finishRaceRoutine);
  finishRaceRoutine = {};
  gameCore->allowPlayerInput = true;
  if (isWatchingReplay || !canRestart()) {
    HUD::instance()->ShowSpectator(this, players.size() > 1);
  } else {
    HUD::instance()->ShowGame(this);
    respawnBehindGateTime = now();
    ++sessionRestarts;
  }
  UploadTeamProgress();
}

void VersusMode::OnStartRace() {
  PlayMode<VersusMode>::OnStartRace();
  HideNameTags(nameTagHideDelay);
  raceStartTime = now();
  // The time spent at the gate: placed there at 100.0 and started at 103.5 gives 3.5. The
  // race-ended events report it.
  initialWaitTime = raceStartTime - respawnBehindGateTime;
  const std::string levelId = m_challenge ? m_challenge->levelId : std::string();
  Analytics::EventRaceStarted(raceId(), raceType, levelId, static_cast<int64_t>(players.size()), -1);
  MissionManager::instance().OnRaceStarted(GameModeType::Versus, MissionRaceType::Duel);
}

void VersusMode::OnApplicationPause(bool pausing) {
  // An upload or poll under way leaves now: a paused phone may never run another frame.
  if (pausing && isChallengeStarted && !hasResult) ZarnNet::WebRequest::ProcessNow();
  PlayMode<VersusMode>::OnApplicationPause(pausing);
}

void VersusMode::ExitToMenu() { ExitToMenuWithOptions(false, false, false); }

void VersusMode::ExitToMenuWithOptions(bool openBattlepassMenu) {
  ExitToMenuWithOptions(false, false, openBattlepassMenu);
}

// Leaves the race and opens the requested screen once the exit is complete. If both are asked for,
// the garage takes precedence over the friend popup. A call made while isExiting holds does
// nothing.
void VersusMode::ExitToMenuWithOptions(bool openGarage, bool openPlayVersusFriend, bool openBattlepassMenu) {
  if (isExiting) return;
  // Stops the steps of UpdateVersusMode and makes successful poll, download and settle answers
  // return early.
  exitToMenu = true;
  const RaceServices& services = RaceServices::Get();
  // The friend would wait for a duel nobody races any more.
  if (isFriendlyChallenge_ && !hasResult && !isFinishingChallenge && m_challenge && services.duelCancelChallenge)
    services.duelCancelChallenge(m_challenge->id, m_opponentChallenge ? m_opponentChallenge->id : std::string());
  gameInput.Unpause();
  // A run still under way is reported as left for the menu; a finished one was already reported at
  // the line.
  if (Player* me = currentPlayer(); timeStarted && me && hasRaceStarted() && !me->finished())
    Analytics::EventRaceEnded(raceId(), raceType, Analytics::EndReasonType::exit_to_menu, sessionCrashes,
                              sessionRestarts, sessionPauses, 0, 0, me->raceTime(), initialWaitTime, 0, -1, 0,
                              rewindsUsed);
  // The stored callback is moved out and cleared, then wrapped together with the screen to open.
  // If it stayed in the member, it could run once by itself and once inside the wrapper.
  std::function<void()> then = std::move(onExitToMenuCompleted);
  onExitToMenuCompleted = nullptr;
  std::function<void()> open;
  if (openGarage) {
    open = services.duelOpenGarage;
  } else if (openPlayVersusFriend && services.duelOpenFriendPopup) {
    const std::string social = opponentSocialUserId.empty() ? opponent.userId : opponentSocialUserId;
    open = [open = services.duelOpenFriendPopup, social, userId = opponent.userId, name = opponent.username] {
      open(social, userId, name);
    };
  }
  auto completed = [then = std::move(then), open = std::move(open)] {
    if (then) then();
    if (open) open();
  };
  // On this route the base class does the exit, so the wrapper is put back into
  // onExitToMenuCompleted for it.
  if (openBattlepassMenu) {
    onExitToMenuCompleted = completed;
    PlayMode<VersusMode>::ExitToMenuWithOptions(true);
    return;
  }
  ExitToMenuThen(completed);
}

void VersusMode::Unload(const std::function<void()>& onComplete) {
  if (endRaceMenu) {
    endRaceMenu->Destroy();
    endRaceMenu = nullptr;
  }
  PlayMode<VersusMode>::Unload(onComplete);
}

// ---------------------------------------------------------------- the backend

void VersusMode::UpdateUploadReplay() {
  // One upload at a time, with a pause between tries. A failure leaves replayToUpload filled, so
  // the run goes out again after the retry interval.
  if (isUploadingReplay || replayToUpload.empty() || !m_challenge ||
      now() - lastUploadReplay <= VersusRules::uploadReplayRetrySeconds)
    return;
  lastUploadReplay = now();
  isUploadingReplay = true;
  // Copies are sent, because a better run may replace replayToUpload and change m_challenge while
  // the request is under way.
  const std::vector<uint8_t> bytes = replayToUpload;
  const Challenge challenge = *m_challenge;
  engine::Handle<VersusMode> self(this);
  auto ended = [self, bytes] {
    VersusMode* me = self.Get();
    if (!me) return;
    // Clears the queue if it still holds what was sent; a better run queued meanwhile differs and
    // stays for the next upload. UpdateFinishChallenge waits for the queue to be empty before it
    // settles.
    if (me->replayToUpload == bytes) me->replayToUpload.clear();
    me->isUploadingReplay = false;
  };
  Duel::UpdateChallenge::SendRequest(
      ZarnNet::Listener(this), true, [challenge](Duel::UpdateChallengeRequest& r) { r.SetChallenge(challenge); },
      [ended](const Duel::UpdateChallengeResponse& first) {
        // Without an improved score the upload ends at this answer, so such a run leaves the queue
        // instead of being sent again.
        if (first.improvedScore) return true;
        ended();
        return false;
      },
      std::vector<ZarnNet::ZNFile>{ZarnNet::ZNFile{"blob", bytes}})
      .Fail([self](const Tessolt::Value&) {
        if (VersusMode* me = self.Get()) me->isUploadingReplay = false;
      })
      .Done([ended](const std::shared_ptr<Duel::UpdateChallengeResponse>&) { ended(); });
}

// Lets the opponent's time on the HUD go down but not up. With 60.50 shown, 61.00 or a missing
// time changes nothing and 59.80 replaces it.
void VersusMode::UpdateOpponentTime(std::optional<double> newTime) {
  if (!newTime || (hudOpponentBestTime && *hudOpponentBestTime <= *newTime)) return;
  hudOpponentBestTime = newTime;
  if (HUDGame* hud = RacingHud()) hud->SetOpponentBestVersusTime(newTime);
}

// Asks the backend for a human opponent's progress. Polling goes on after the duel has its result,
// until hasResultReplay is set. isDownloadingOpponent stays true through the poll and the blob
// request that may follow, so a second poll cannot overlap them.
void VersusMode::UpdatePollOpponent() {
  if (isRacingBot || isDownloadingOpponent || hasResultReplay || !m_opponentChallenge ||
      !VersusRules::PollDue(now() - lastPoll, pollSecondsIndex))
    return;
  isDownloadingOpponent = true;
  engine::Handle<VersusMode> self(this);
  const std::string id = m_opponentChallenge->id;
  const std::string friendId = isFriendlyChallenge_ ? opponent.userId : std::string();
  Duel::PollChallenge::SendRequest(ZarnNet::Listener(this), true,
                                   [id, friendId](Duel::PollChallengeRequest& r) {
                                     r.challengeId = id;
                                     r.getLastOnlineUserId = friendId;
                                     r.updateLastOnline = true;
                                   })
      .Fail([self](const Tessolt::Value&) {
        VersusMode* me = self.Get();
        if (!me) return;
        me->lastPoll = me->now();
        me->isDownloadingOpponent = false;
      })
      .Done([self](const std::shared_ptr<Duel::PollChallengeResponse>& answer) {
        VersusMode* me = self.Get();
        if (!me || me->exitToMenu || !answer) return;
        const Challenge polled = answer->challenge;
        // The duel is already closed on the backend, so the last run is cut short.
        // UpdateCurrentPlayer looks at this flag once the window is over.
        if (polled.status == Status::Rewarded || polled.status == Status::ToBeDeleted) me->forceFinishRace = true;
        const Challenge& known = *me->m_opponentChallenge;
        // The same time and distance mean that there is no new run to fetch. This has to be tested
        // before AfterPoll overwrites the known record.
        if ((polled.finishTime == known.finishTime && polled.distance == known.distance) || polled.blobKey.empty()) {
          me->AfterPoll(polled, nullptr);
          return;
        }
        const std::string key = polled.blobKey;
        ZarnNet::API::GetBlob::SendRequest(ZarnNet::Listener(me), true,
                                           [key](ZarnNet::API::GetBlobRequest& r) { r.blobKey = key; })
            .Fail([self, polled](const Tessolt::Value&) {
              if (VersusMode* mode = self.Get(); mode && !mode->exitToMenu) mode->AfterPoll(polled, nullptr);
            })
            .Done([self, polled](const std::shared_ptr<ZarnNet::ZNFile>& file) {
              VersusMode* mode = self.Get();
              if (!mode || mode->exitToMenu) return;
              mode->AfterPoll(polled, file ? &file->data : nullptr);
            });
      });
}

// Common end of a poll, with or without a run. It picks the next interval and stores the
// opponent's record, and a readable run becomes the next ghost. Null bytes update the record and
// leave the ghost alone.
void VersusMode::AfterPoll(const Challenge& polled, const std::vector<uint8_t>* bytes) {
  lastPoll = now();
  isDownloadingOpponent = false;
  pollSecondsIndex = VersusRules::NextPollIndex(pollSecondsIndex);
  if (hasResultReplay) return;
  SetOpponentChallenge(polled);
  // The duel was settled before the opponent's final state was known. A completed answer closes
  // that gap: polling stops and UpdateShowResult can go on.
  if (hasResult && polled.isCompleted()) {
    hasResultReplay = true;
    if (const auto& remove = RaceServices::Get().duelDeleteChallenge; remove && m_challenge)
      remove(m_challenge->id, polled.id);
  }
  if (!bytes) return;
  if (ReplayRef run = ReadOpponentRun(*bytes, startLinePosition())) {
    newOpponentReplay = run;
    UpdateOpponentTime(polled.finishTime);
  }
}

// Fetches a bot's runs one by one in key order, with the size of botReplays as the index of the
// next key: with 2 of 3 runs held, index 2 is next. A failed request adds nothing to the list, so
// the same key is tried again after the poll interval.
void VersusMode::UpdateBotDownloads() {
  if (!isRacingBot || isBundledBot || !m_botChallenge || isDownloadingOpponent || hasResultReplay) return;
  const size_t next = botReplays.size();
  if (next >= m_botChallenge->blobKeys.size() || !VersusRules::PollDue(now() - lastPoll, pollSecondsIndex)) return;
  const std::string key = m_botChallenge->blobKeys[next];
  // A bundled bot's runs (also when its duel is resumed) have no keys: nothing to download.
  if (key.empty()) return;
  isDownloadingOpponent = true;
  engine::Handle<VersusMode> self(this);
  ZarnNet::API::GetBlob::SendRequest(ZarnNet::Listener(this), true,
                                     [key](ZarnNet::API::GetBlobRequest& r) { r.blobKey = key; })
      .Fail([self](const Tessolt::Value&) {
        VersusMode* me = self.Get();
        if (!me) return;
        me->lastPoll = me->now();
        me->isDownloadingOpponent = false;
      })
      .Done([self, key](const std::shared_ptr<ZarnNet::ZNFile>& file) {
        VersusMode* me = self.Get();
        if (!me || me->exitToMenu) return;
        if (!me->m_opponentChallenge) me->m_opponentChallenge = Challenge{};
        me->m_opponentChallenge->blobKey = key;
        me->lastPoll = me->now();
        me->isDownloadingOpponent = false;
        // An unreadable run keeps its place, so the runs stay in order and the ghost keeps the
        // run it has.
        me->botReplays.push_back(file ? ReadOpponentRun(file->data, me->startLinePosition()) : nullptr);
        me->pollSecondsIndex = VersusRules::NextPollIndex(me->pollSecondsIndex);
        // When the duel was settled first, the last download is what frees the result to be shown.
        if (me->hasResult && me->botReplays.size() == me->m_botChallenge->blobKeys.size()) me->hasResultReplay = true;
      });
}

// Moves the ghost through the bot's runs as race time passes. The recorded lengths and the elapsed
// seconds decide which run is current, and an unreadable run counts as length 0.
void VersusMode::UpdateBotReplays() {
  if (!isRacingBot || !m_botChallenge || hasResult || !timeStarted) return;
  std::vector<float> lengths;
  for (const ReplayRef& run : botReplays) lengths.push_back(run ? run->recordingLength() : 0.0f);
  const int32_t index = VersusRules::BotRunIndexAt(lengths, m_botChallenge->numReplays(), secondsUsedRealtime());
  // Skipped runs are stepped through one at a time, so UpdateOpponentTime sees their finish times
  // even when a frame jumps from run 0 to run 2. The opponent's record ends with the last run's
  // time, which is empty if that run did not finish.
  while (botReplayIndex < index) {
    ++botReplayIndex;
    const ReplayRef& run = botReplays[static_cast<size_t>(botReplayIndex)];
    // A copy, because UpdateVersusMode writes the track's start line into it before handing it to
    // the ghost.
    newOpponentReplay = run ? std::make_shared<Replay>(*run) : nullptr;
    if (!m_opponentChallenge) m_opponentChallenge = Challenge{};
    m_opponentChallenge->finishTime =
        run && run->didFinish() ? std::optional<double>(run->finishTime()) : std::optional<double>();
    UpdateOpponentTime(m_opponentChallenge->finishTime);
  }
}

// Asks the backend to settle once the window is over, the last run has ended and no upload is
// waiting. The upload comes first so that the best run is known there when the duel is decided.
void VersusMode::UpdateFinishChallenge() {
  if (!timeStarted || !timeOut() || !didFinishRace || hasResult || !replayToUpload.empty() || isFinishingChallenge ||
      !m_challenge || m_challenge->status == Status::Rewarded)
    return;
  // Against a bot, settling also waits for VersusRules, which is given the ghost's progress, the
  // time used and the allowance for a last run.
  if (isRacingBot &&
      !VersusRules::BotMaySettle(botReplayIndex, static_cast<int32_t>(botReplays.size()), secondsUsedRealtime(),
                                 m_challenge->secondsUsed, static_cast<float>(m_challenge->challengeSeconds),
                                 Challenge::defaultSecondsToFinishLastRace))
    return;
  // Spaces out repeated tries after a failure or after an answer that did not settle the duel yet.
  if (now() - realtimeWhenFinishingChallenge <= VersusRules::finishChallengeRetrySeconds) return;
  isFinishingChallenge = true;
  realtimeWhenFinishingChallenge = now();
  engine::Handle<VersusMode> self(this);
  auto failed = [self](const Tessolt::Value&) {
    if (VersusMode* me = self.Get(); me && !me->exitToMenu) me->isFinishingChallenge = false;
  };
  const std::string id = m_challenge->id;
  if (!isRacingBot) {
    const std::string other = m_opponentChallenge ? m_opponentChallenge->id : std::string();
    const int32_t allowance = VersusRules::SecondsToFinishLastRace(initialTimeUntilRaceEnds);
    Duel::FinishChallenge::SendRequest(ZarnNet::Listener(this), true,
                                       [id, other, allowance](Duel::FinishChallengeRequest& r) {
                                         r.challengeId = id;
                                         r.opponentChallengeId = other;
                                         r.secondsToFinishLastRace = allowance;
                                       })
        .Fail(failed)
        .Done([self](const std::shared_ptr<Duel::FinishChallengeResponse>& answer) {
          VersusMode* me = self.Get();
          if (!me || me->exitToMenu || !answer) return;
          me->OnSettled(answer->myChallenge, answer->opponentChallenge, answer->raceCount, false, std::nullopt);
        });
    return;
  }
  if (isBundledBot) {
    std::optional<double> last;
    // The bot's time comes from the device here. The last entry belongs to its best run, as
    // SetReplays sorts slowest first.
    if (m_botChallenge && !m_botChallenge->finishTimes.empty()) last = m_botChallenge->finishTimes.back();
    Duel::FinishBundledChallenge::SendRequest(ZarnNet::Listener(this), true,
                                              [id, last](Duel::FinishBundledChallengeRequest& r) {
                                                r.challengeId = id;
                                                r.opponentFinishTime = last;
                                              })
        .Fail(failed)
        .Done([self](const std::shared_ptr<Duel::FinishBundledChallengeResponse>& answer) {
          VersusMode* me = self.Get();
          if (!me || me->exitToMenu || !answer) return;
          me->OnSettled(answer->myChallenge, answer->opponentChallenge, answer->raceCount, true,
                        answer->placementResult);
        });
    return;
  }
  const int64_t botId = m_botChallenge ? m_botChallenge->id : 0;
  Duel::FinishBotChallenge::SendRequest(ZarnNet::Listener(this), true,
                                        [id, botId](Duel::FinishBotChallengeRequest& r) {
                                          r.challengeId = id;
                                          r.botId = botId;
                                        })
      .Fail(failed)
      .Done([self](const std::shared_ptr<Duel::FinishBotChallengeResponse>& answer) {
        VersusMode* me = self.Get();
        if (!me || me->exitToMenu || !answer) return;
        me->OnSettled(answer->myChallenge, answer->opponentChallenge, answer->raceCount, true, answer->placementResult);
      });
}

// Takes in the answer to a settle request. If the player's challenge does not come back as
// Rewarded, clearing isFinishingChallenge lets UpdateFinishChallenge ask again after its interval.
// Otherwise hasResult is set, and hasResultReplay tells whether the opponent's runs are complete
// too, which UpdateShowResult waits for.
void VersusMode::OnSettled(const Challenge& mine, const Challenge& opponentAnswer, int32_t raceCount, bool bot,
                           const std::optional<PlacementResult>& placement) {
  isFinishingChallenge = false;
  SetChallenge(mine);
  if (mine.status != Status::Rewarded) return;
  hasResult = true;
  const auto& services = RaceServices::Get();
  if (!bot) {
    // Equal time and distance mean that the last poll already knew the opponent's final run.
    // Otherwise polling goes back to its first interval and AfterPoll completes the result.
    if (m_opponentChallenge && opponentAnswer.finishTime == m_opponentChallenge->finishTime &&
        opponentAnswer.distance == m_opponentChallenge->distance) {
      SetOpponentChallenge(opponentAnswer);
      hasResultReplay = true;
      if (services.duelDeleteChallenge) services.duelDeleteChallenge(mine.id, opponentAnswer.id);
    } else {
      hasResultReplay = false;
      pollSecondsIndex = 0;
    }
  } else {
    // Trophy and tier fields alone are taken over, so the finish time and blob key set from the
    // bot's runs stay in place.
    if (!m_opponentChallenge) m_opponentChallenge = Challenge{};
    m_opponentChallenge->trophiesBeforeChallenge = opponentAnswer.trophiesBeforeChallenge;
    m_opponentChallenge->trophiesWonOrLost = opponentAnswer.trophiesWonOrLost;
    m_opponentChallenge->tierAfterChallenge = opponentAnswer.tierAfterChallenge;
    const bool noKeys = !m_botChallenge || m_botChallenge->blobKeys.empty();
    if (noKeys && isBundledBot)
      engine::Log::Error("Versus track " + mine.levelId + " doesn't have any bundled replays.");
    // The runs are complete when the key fetched last is the final one, or when there are no keys.
    // If not, UpdateBotDownloads carries on from the first poll interval.
    if (noKeys || m_opponentChallenge->blobKey == m_botChallenge->blobKeys.back()) {
      hasResultReplay = true;
      if (services.duelDeleteBotChallenge) services.duelDeleteBotChallenge(mine.id);
    } else {
      pollSecondsIndex = 0;
    }
  }
  responseRaceCount = raceCount;
  if (bot) {
    // An answer without placement races is not a placement result.
    const bool placed = placement && (!placement->placementWins.empty() || !placement->placementRanks.empty());
    // From here the flag follows the answer, whatever LoadGame was told; UpdateShowResult uses it
    // to decide whether to store trophies and tier.
    isPlacementChallenge = placed;
    if (placed) {
      ZarnothUtils::Json j = ZarnothUtils::Json::object();
      placement->WriteJson(j);
      PlayerData().versus.data.SetPlacementResult(j);
    }
  }
  AnalyticsRaceEventEnded();
}

void VersusMode::AnalyticsRaceEventEnded() {
  if (!m_challenge || !m_opponentChallenge) return;
  // A result below 0 is a win. The place sent is 0 for a win and 1 otherwise, so a draw is
  // reported as 1.
  const bool won = m_challenge->CompareTo(*m_opponentChallenge) < 0;
  const Player* me = currentPlayer();
  Analytics::EventRaceEnded(raceId(), raceType, Analytics::EndReasonType::finishedSessionVersus, sessionCrashes,
                            sessionRestarts, sessionPauses, won ? 0 : 1, m_challenge->trophiesWonOrLost,
                            me ? me->raceTime() : 0, initialWaitTime, m_challenge->trophiesAfterChallenge(), -1, 0,
                            rewindsUsed);
}

// Pays for a won race: the tier's reward plus battle pass experience while the pass is active.
// UpdateRewardDay runs before wonRacesToday is raised, so the win falls on the current day. It is
// counted even when there is no reward to pay.
std::optional<Reward> VersusMode::GiveReward(int32_t tierAfterChallenge, const std::string& raceId,
                                             int32_t giveBattlePassXp) {
  auto& section = PlayerData().versus;
  section.data.UpdateRewardDay();
  std::optional<Reward> reward = VersusRewards::GetRewardFromTier(tierAfterChallenge);
  if (BattlePassInfo::isBattlePassActive() && giveBattlePassXp > 0) {
    // Without a tier reward an empty one is made to carry the experience. An experience item
    // already present has its count replaced, not added to: 10 in the reward and 25 to give
    // results in 25.
    Reward withXp = reward ? *reward : Reward{};
    const std::string id = BattlePassExperience::experienceName();
    bool set = false;
    for (auto& [item, count] : withXp.itemRewards)
      if (item == id) {
        count = giveBattlePassXp;
        set = true;
      }
    if (!set) withXp.AddItem(id, giveBattlePassXp);
    reward = std::move(withXp);
  }
  ++section.data.wonRacesToday;
  section.Save();
  if (reward) {
    auto& wallet = PlayerData().wallet();
    wallet.EarnReward(&*reward, "Versus", true, raceId);
    wallet.Save();
  }
  return reward;
}

// Shows the result once: didShowResult blocks later frames, so rewards and counts are not given
// twice. Needing didFinishRace as well keeps the result from appearing in the middle of a run.
void VersusMode::UpdateShowResult() {
  if (!didFinishRace || !hasResultReplay || didShowResult || !m_challenge || !m_opponentChallenge) return;
  const int compared = m_challenge->CompareTo(*m_opponentChallenge);
  const bool won = compared < 0;
  std::optional<Reward> reward;
  if (won) {
    using Type = BattlePassExperience::ExperienceType;
    const int32_t xp = BattlePassExperience::GetBattlePassExperienceForRaceType(isFriendlyChallenge_ ? Type::PlayFriend
                                                                                                     : Type::Versus);
    reward = GiveReward(m_challenge->tierAfterChallenge, raceId(), xp);
  }
  // What the end-of-race menu records of the result.
  auto& stats = PlayerData().stats;
  // A friend duel skips missions, match history, trophies and tier, but it still pays a reward and
  // counts in the win and loss statistics below.
  if (!isFriendlyChallenge_) {
    if (won) ++stats.data.totalWins;
    auto& missions = MissionManager::instance();
    const float mineTime = static_cast<float>(m_challenge->finishTime.value_or(0));
    missions.OnFinishTimesCollected(mineTime, static_cast<float>(m_opponentChallenge->finishTime.value_or(0)),
                                    m_challenge->levelId, GameModeType::Versus);
    missions.OnFinishDuelMatch(won, mineTime);
    if (PlayerData().missions.isLoaded) PlayerData().missions.Save();
    auto& section = PlayerData().versus;
    section.data.AddMatchResult(ToJson(*m_challenge), won);
    // After a placement result the stored trophies and tier are left alone here; OnSettled has put
    // the placement result into the section.
    if (!isPlacementChallenge) {
      section.data.trophies = m_challenge->trophiesAfterChallenge();
      section.data.tier = m_challenge->tierAfterChallenge;
    }
    section.Save();
    VersusSection::ClearChallenge();
  }
  shownResult = compared;
  shownReward = reward;
  didShowResult = true;
  // A draw raises neither count. The number of matches is set to the backend's count, not raised
  // by one.
  if (won) stats.data.VersusWin();
  if (compared > 0) stats.data.VersusLoss();
  stats.data.versusMatchesPlayed = responseRaceCount;
  if (stats.isLoaded) stats.Save();
  if (endRaceMenu) endRaceMenu->ShowResult(reward);
}

// ---------------------------------------------------------------- developer print

std::string VersusMode::StatusLine() const {
  // Later stages are tested first because earlier flags stay set: a settled duel still has
  // timeStarted true, yet it prints "settled".
  std::string state = "loading";
  if (isWatchingReplay && HUD::hasInstance() && HUD::instance()->isShowingSpectator())
    state = "watching";
  else if (didShowResult)
    state = "result";
  else if (hasResult)
    state = "settled";
  else if (isFinishingChallenge)
    state = "settling";
  else if (timeStarted && timeOut())
    state = "timeout";
  else if (didFinishRace)
    state = "finished";
  else if (timeStarted)
    state = "racing";
  else if (isChallengeStarted)
    state = "countdown";
  else if (isLoaded)
    state = "ready";
  const std::string last =
      timeUntilRaceEnds ? std::to_string(VersusRules::InitialSeconds(*timeUntilRaceEnds)) : std::string("-");
  const char* result = !shownResult ? "none" : *shownResult < 0 ? "win" : *shownResult == 0 ? "draw" : "lose";
  return fmt::format("duel {} left {} last {} opponent {} best {} ghost {} result {}", state,
                     VersusRules::InitialSeconds(timeLeft()), last, opponent.username,
                     Seconds(m_challenge ? m_challenge->finishTime : std::nullopt), botReplayIndex, result);
}

std::string VersusMode::StatusLineOfCurrent() {
  const VersusMode* mode = current();
  return mode ? mode->StatusLine() : std::string("duel none");
}
