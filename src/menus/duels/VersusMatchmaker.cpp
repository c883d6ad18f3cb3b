/*
 * Takes one duel from the search to the race, as a state machine polled from Update. Run raises
 * the first flags and the answers to requests move them on: find a human, or a bot if that times
 * out, start the challenge, load the level, hand both challenges to VersusMode. A duel saved in
 * the player's data goes through UpdateVersusResume instead, which sends no matchmaking and
 * fetches the opponent's replay. Answers come late, so callbacks hold a Handle and ask it again
 * before touching the matchmaker. Cancel and Fail lower the flags that late answers check.
 */
#include "menus/duels/VersusMatchmaker.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/GlobalSceneBehaviour.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/time/TimeUtil.h"
#include "net/Records.h"
#include "net/WebRequest.h"
#include "net/Json.h"
#include "net/endpoints/GameEndpoints.h"
#include "net/endpoints/SiblingEndpoints.h"
#include "net/endpoints/ScoreEndpoints.h"
#include "level/LevelMeta.h"
#include "level/manager/LevelManager.h"
#include "progression/duels/VersusBotNames.h"
#include "race/RaceServices.h"
#include "race/modes/ModeSteps.h"
#include "ui/framework/Menu.h"
#include "ui/framework/StandardPopups.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/sections/Stats.h"

namespace {

namespace Duel = ZarnNet::API::Keltrin::Versus;

// A duel record as the duel section stores it; none when absent or unreadable.
template <typename T>
std::optional<T> ReadSaved(const ZarnothUtils::Json& stored) {
  // The stored value is dumped to text and parsed again because FromJson is given an nlohmann
  // value here and the section keeps another Json type. A record that cannot be read is logged and
  // counts as absent, so a resume keeps looking for it instead of ending on an exception.
  if (stored.is_null()) return std::nullopt;
  try {
    return ZarnNet::Json::FromJson<T>(nlohmann::json::parse(stored.dump()));
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Versus: a saved duel record cannot be read: ") + e.what());
    return std::nullopt;
  }
}
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeUtil;

engine::Handle<VersusMatchmaker>& Current() {
  static engine::Handle<VersusMatchmaker> current;
  return current;
}

ZarnNet::ResponseStatus ResultOf(const std::any& failure) {
  // A reason that is no RequestFailure counts as FAILED, the status on which a matchmaking or user
  // request gives up instead of being sent again.
  const auto* request = std::any_cast<ZarnNet::RequestFailure>(&failure);
  return request ? request->result : ZarnNet::ResponseStatus::FAILED;
}

int64_t ServerTimeMilliseconds() {
  // Counted from `baseTime()` on the server's clock, so it means something only once the server's
  // time is known; UpdateVersusMatchmaker checks that before it calls SendMatchmake.
  return static_cast<int64_t>((TimeUtil::serverTime() - TimeUtil::baseTime()).TotalMilliseconds());
}

int32_t PlayerBikeTier() { return PlayerData().equipment.data.bikeTier; }
int32_t PlayerBikePower() { return PlayerData().equipment.data.currentBike().totalStats(); }

// A fixed name per bot; bot 0 draws one.
std::string BotName(int64_t id) {
  // Only the low 32 bits of the id make the seed. Bot 4294967295 gets seed -1 and a fixed name,
  // while an id whose low half is zero, such as 4294967296, is treated like bot 0.
  const auto seed = static_cast<int32_t>(static_cast<uint32_t>(id & 0xffffffff));
  return VersusBotNames::GetRandomName(seed != 0, seed);
}

VersusOpponent MakeOpponent(std::string username) {
  VersusOpponent opponent;
  opponent.username = std::move(username);
  return opponent;
}

}  // namespace

// Puts the matchmaker on an object of its own and returns it already running. `isPlacementMatch`
// has to be set before Run, which derives the search flags from it. The object goes away through
// DestroyMatchmaker, so callers should not count on the pointer in later frames.
VersusMatchmaker* VersusMatchmaker::Matchmake() {
  auto object = engine::GameObject::Create("VersusMatchmaker");
  auto* matchmaker = object->AddComponent<VersusMatchmaker>();
  matchmaker->isPlacementMatch = PlayerData().versus.data.willHavePlacementRace();
  Current() = matchmaker;
  matchmaker->Run();
  return matchmaker;
}

VersusMatchmaker* VersusMatchmaker::current() { return Current().Get(); }

// Both ways to fail reject with a text: the request's error message, or a note that the pack came
// without levels. An empty pack is thus a failure and never resolves as an empty list.
Tessolt::Promise<std::vector<std::string>> VersusMatchmaker::FetchLevelPack(
    const engine::Handle<engine::Component>& listener, const std::string& levelPackName) {
  using Ids = std::vector<std::string>;
  return Tessolt::PromiseFactory::StartNewDeferred<Ids>(listener, [listener, levelPackName](Tessolt::Deferred<Ids> d) {
    ZarnNet::API::Keltrin::GetLevelPack::SendRequest(
        listener, [levelPackName](ZarnNet::API::GetLevelPackRequest& r) { r.packId = levelPackName; })
        .Fail([d](const Tessolt::Value& reason) mutable {
          const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason);
          d.Reject(failure ? failure->errorMessage : Tessolt::ValueText(reason));
        })
        .Done([d, levelPackName](const std::shared_ptr<ZarnNet::API::GetLevelPackResponse>& answer) mutable {
          if (!answer || answer->levelIds.empty()) {
            const std::string text = "Response did not contain any levelIds for packId " + levelPackName;
            engine::Log::Warning(text);
            d.Reject(text);
            return;
          }
          const Ids ids = answer->levelIds;
          // Resolved before the metas are asked for, so the caller has the ids at once and the
          // metas load behind. That load is tied to GlobalSceneBehaviour and not to the caller's
          // listener, so it does not depend on the page that asked. Its failure is swallowed, as
          // the ids are already delivered.
          d.Resolve(ids);
          LevelManager::LoadLevelMetas(engine::Handle<engine::Component>(GlobalSceneBehaviour::Instance()), ids)
              .Fail([](const Tessolt::Value&) {});
        });
  });
}

void VersusMatchmaker::Run() {
  VersusLoadingScreen* opened = VersusLoadingScreen::Open();
  loadingScreen = opened;
  engine::Handle<VersusMatchmaker> self(this);
  if (opened) {
    opened->InitStandard();
    opened->onFadeInComplete = [self] {
      if (auto* me = self.Get()) me->loadingScreenFadeInComplete = true;
    };
  }
  // One of the two search flags starts raised: a placement race goes straight to bots, any other
  // duel looks for a human. On a resume no search follows, and the raised flag only tells
  // UpdateVersusResume that the saved duel has not been read yet.
  isBundledBot = false;
  isStarting = false;
  isMatchmakingWithBots = isPlacementMatch;
  isRacingBot = isPlacementMatch;
  isMatchmaking = !isPlacementMatch;
  isResuming = !PlayerData().versus.data.currentChallenge().is_null();
  if (opened) {
    opened->setEnableCancelButton(true);
    opened->onClickCancel = [self] {
      if (auto* me = self.Get()) me->Cancel();
    };
  }
}

void VersusMatchmaker::Update() {
  // A screen closed before its fade-in (a cancel) no longer holds the steps back.
  if (!loadingScreenFadeInComplete && loadingScreen) return;
  if (isResuming)
    UpdateVersusResume();
  else
    UpdateVersusMatchmaker();
}

// Brings a saved duel back over many frames: read its fields, load the level, wait for both
// challenge records, fetch the replay, then hand over to the mode. The steps are guarded by flags,
// so one pass does what is ready and leaves the rest to the next.
void VersusMatchmaker::UpdateVersusResume() {
  const auto& saved = PlayerData().versus.data;
  VersusMode* mode = versusMode.Get();
  if ((isMatchmaking || isMatchmakingWithBots || isStarting) && mode && mode->exitToMenu) {
    versusMode.Reset();
    if (auto* s = screen()) s->Close();
    loadingScreen.Reset();
    isCanceling = isMatchmaking = isMatchmakingWithBots = isStarting = false;
  } else if (isMatchmaking || isMatchmakingWithBots) {
    // Lowering both flags keeps this branch from running again. The opponent is rebuilt from the
    // saved fields, with no request for the user.
    isMatchmaking = isMatchmakingWithBots = false;
    isRacingBot = saved.isRacingBot;
    challenge = ReadSaved<Duel::Challenge>(saved.currentChallenge());
    opponentUserId = saved.currentOpponentUserId.str();
    levelId = saved.currentLevelId.str();
    opponentBikeTier = saved.currentOpponentBikeTier;
    opponentBikePower = saved.currentOpponentBikePower;
    isStarting = true;
    opponent = VersusOpponent{.userId = opponentUserId,
                              .username = saved.currentOpponentUsername.str(),
                              .botId = saved.currentBotChallengeId,
                              .bikeTier = opponentBikeTier,
                              .bikePower = opponentBikePower};
    if (auto* s = screen()) {
      // This may fill in a missing sled power in `opponent`, which LoadLevel later passes to the
      // mode, so it comes before the load below. From here on the resumed duel can no longer be
      // canceled from the screen.
      s->OpponentFound(*opponent);
      s->setEnableCancelButton(false);
      s->onClickCancel = nullptr;
    }
  }

  if (!levelId.empty() && !isLoadingLevel && !didLoadLevel) LoadLevel(true);

  // No start request is sent for a resumed duel; the pause only spaces out the reads of the saved
  // records. `isStarting` falls once the player's own record and the one that fits `isRacingBot`
  // can both be read.
  if (isStarting && TimeUtil::IsOlderThanSeconds(startTime, startRetrySeconds)) {
    startTime = DateTime::UtcNow();
    opponentChallenge = ReadSaved<Duel::Challenge>(saved.currentOpponentChallenge());
    botChallenge = ReadSaved<Duel::BotChallenge>(saved.currentBotChallenge());
    if (challenge && (isRacingBot ? botChallenge.has_value() : opponentChallenge.has_value())) isStarting = false;
  }

  // Waits for the level because the replay is read against the start line position of the loaded
  // mode.
  if (didLoadLevel && !didDownloadResumeReplay && !isDownloadingResumeReplay) DownloadResumeReplay();

  if (versusMode) {
    if (opponentCanceledChallenge) {
      versusMode->ExitToMenu();
    } else if (challenge && (isRacingBot ? botChallenge.has_value() : opponentChallenge.has_value()) &&
               didDownloadResumeReplay) {
      versusMode->ResumeCurrentChallenge(resumeReplay);
      if (PlayerData().stats.isLoaded) PlayerData().stats.Save();
    } else {
      // A record or the replay is still to come: `versusMode` is kept and the next frame looks
      // again.
      return;
    }
    // LoadLevel leaves the screen up on a resume, so it is closed here. `loadingScreen` has to be
    // let go before DestroyMatchmaker, which logs a screen still held as an error.
    versusMode.Reset();
    if (auto* s = screen()) s->Close();
    loadingScreen.Reset();
    isStarting = false;
    DestroyMatchmaker();
  }
}

// Fetches the run to race against: the last blob of a bot's challenge, or the one blob of a
// human's. A missing key and a failed download set `didDownloadResumeReplay` as well, because the
// resume waits for that flag; the duel then goes on without a newly read replay.
void VersusMatchmaker::DownloadResumeReplay() {
  const auto& saved = PlayerData().versus.data;
  std::string key;
  if (isRacingBot) {
    const auto bot = ReadSaved<Duel::BotChallenge>(saved.currentBotChallenge());
    if (!bot)
      engine::Log::Error("Current bot challenge is null when resuming");
    else if (bot->blobKeys.empty())
      engine::Log::Error("Current bot challenge has 0 blob keys when resuming");
    else
      key = bot->blobKeys.back();
  } else {
    const auto theirs = ReadSaved<Duel::Challenge>(saved.currentOpponentChallenge());
    if (!theirs)
      engine::Log::Error("Current human opponent challenge is null when resuming");
    else
      key = theirs->blobKey;
  }
  if (key.empty()) {
    didDownloadResumeReplay = true;
    return;
  }
  isDownloadingResumeReplay = true;
  engine::Handle<VersusMatchmaker> self(this);
  ZarnNet::API::GetBlob::SendRequest(ZarnNet::Listener(this), true,
                                     [key](ZarnNet::API::GetBlobRequest& r) { r.blobKey = key; })
      .Fail([self](const Tessolt::Value&) {
        auto* me = self.Get();
        if (!me) return;
        me->isDownloadingResumeReplay = false;
        me->didDownloadResumeReplay = true;
      })
      .Done([self](const std::shared_ptr<ZarnNet::ZNFile>& file) {
        auto* me = self.Get();
        if (!me) return;
        me->isDownloadingResumeReplay = false;
        me->didDownloadResumeReplay = true;
        VersusMode* mode = me->versusMode.Get();
        const float start = mode ? mode->startLinePosition() : 0.0f;
        if (file) me->resumeReplay = VersusMode::ReadOpponentRun(file->data, start);
      });
}

// The requests here follow one pattern: a flag that says the step is wanted, a flag for a request
// still out, and the time of the last one. A request goes out when it is wanted, none is out and
// the pause has passed. An answer that leaves the wanted flag raised therefore leads to a retry by
// itself.
void VersusMatchmaker::UpdateVersusMatchmaker() {
  // Human matchmaking waits for the server's time.
  if (isMatchmaking && !isSendingMatchmakeRequest) {
    if (TimeUtil::hasServerTime()) {
      if (TimeUtil::IsOlderThanSeconds(matchmakeTime, matchmakeRetrySeconds)) SendMatchmake();
    } else {
      // Without the server's time no matchmaking request is sent, so no failure would ever bring
      // up the no-internet look; this timer does it instead.
      noServerTimeTimer += engine::Time::deltaTime();
      if (noServerTimeTimer > noServerTimeSeconds) {
        noServerTimeTimer = 0;
        if (auto* s = screen()) s->EnableNoInternetGraphics(true);
      }
    }
  }
  if (isMatchmakingWithBots && !isSendingMatchmakeBotRequest &&
      TimeUtil::IsOlderThanSeconds(matchmakeBotTime, matchmakeBotRetrySeconds))
    SendMatchmakeBot();
  if (shouldDownloadUser && !isDownloadingUser &&
      TimeUtil::IsOlderThanSeconds(downloadOpponentUserTime, downloadOpponentUserRetrySeconds))
    SendGetUser();
  if (isStarting && !isSendingStartRequest && TimeUtil::IsOlderThanSeconds(startTime, startRetrySeconds)) SendStart();

  // A human opponent's user record and challenge come from separate requests, and the load waits
  // for both. For a bot there is no user to fetch, and OnStartAnswer sets
  // `hasDownloadedOpponentUser` itself.
  if (!levelId.empty() && !isLoadingLevel && !didLoadLevel && hasDownloadedOpponentUser && hasChallenge() &&
      !isStarting)
    LoadLevel(false);
  if (versusMode) HandOver();

  if (isCanceling && !isSendingCancelRequest && TimeUtil::IsOlderThanSeconds(cancelTime, cancelRetrySeconds))
    SendCancel();

  // Has to stay below the load step. In the pass after the start is answered `isStarting` is down,
  // and it is LoadLevel raising `isLoadingLevel` that keeps the matchmaker alive; with this check
  // first it would be destroyed with the challenge in hand.
  if (!isMatchmaking && !isMatchmakingWithBots && !shouldDownloadUser && !isStarting && !isCanceling &&
      !isDownloadingUser && !isLoadingLevel && !versusMode)
    DestroyMatchmaker();
}

// `isLoadingLevel` is raised before anything asynchronous, which holds off a second load. The menu
// background is unloaded first, if the race services offer that, then open menus are stashed, then
// the level loads. A failure of the unload or of the level load ends in `fail`.
void VersusMatchmaker::LoadLevel(bool resuming) {
  isLoadingLevel = true;
  engine::Handle<VersusMatchmaker> self(this);
  auto fail = [self](const Tessolt::Value& reason) {
    auto* me = self.Get();
    if (!me) return;
    me->isLoadingLevel = false;
    me->Fail(reason);
  };
  const auto& unload = RaceServices::Get().unloadMenuBackground;
  (unload ? unload() : ModeSteps::Settled())
      .Then([self, fail, resuming] {
        if (!self) return;
        auto load = [self, fail, resuming] {
          auto* me = self.Get();
          if (!me) return;
          // The track's name appears only if the level's meta is already cached; the load does not
          // wait for it.
          if (auto meta = LevelManager::GetCachedLevelMeta(me->levelId); meta && meta->name)
            if (auto* s = me->screen()) s->OnLevelLoaded(*meta->name);
          const VersusOpponent o = me->opponent.value_or(VersusOpponent{});
          VersusMode::Opponent shown{o.userId, o.username, o.botId, o.bikeTier, o.bikePower};
          VersusMode::LoadGame(me->levelId, me->isRacingBot, resuming ? false : me->isBundledBot, false,
                               me->isPlacementMatch, shown, resuming)
              .Then([self, resuming](VersusMode* mode) {
                auto* me = self.Get();
                if (!me) return;
                // These three change in one callback, so no frame finds the load finished without
                // a mode to hand over to.
                me->versusMode = mode;
                me->isLoadingLevel = false;
                me->didLoadLevel = true;
                // A resumed duel keeps the screen until the opponent's last run is down.
                if (resuming) return;
                if (auto* s = me->screen()) s->Close();
                me->loadingScreen.Reset();
              })
              .Fail(fail);
        };
        if (Menu<>::current())
          Menu<>::Stash(load);
        else
          load();
      })
      .Fail(fail);
}

// Gives the mode the challenges in hand, the human one before the bot one. If a pair is not
// complete it returns with `versusMode` kept, and the next frame tries again. After a hand-over
// `versusMode` is let go, so with no other step pending UpdateVersusMatchmaker destroys the
// matchmaker in the same pass.
void VersusMatchmaker::HandOver() {
  VersusMode* mode = versusMode.Get();
  if (!mode) return;
  if (opponentCanceledChallenge) {
    mode->ExitToMenu();
  } else if (challenge && opponentChallenge) {
    mode->StartRace(*challenge, *opponentChallenge);
  } else if (challenge && botChallenge) {
    mode->StartBotRace(*challenge, *botChallenge);
  } else {
    return;
  }
  versusMode.Reset();
  if (PlayerData().stats.isLoaded) PlayerData().stats.Save();
}

void VersusMatchmaker::SendMatchmake() {
  matchmakeTime = DateTime::UtcNow();
  isSendingMatchmakeRequest = true;
  // Taken at the first request, 0 meaning none was sent yet. Retries carry the same value, so they
  // go on naming the moment the search began and not their own.
  if (initialMatchmakingRequestTime == 0) initialMatchmakingRequestTime = ServerTimeMilliseconds();
  const auto& v = PlayerData().versus.data;
  Duel::MatchmakeChallengeRequest request;
  request.initialRequestTime = initialMatchmakingRequestTime;
  request.requestCount = 1;
  request.challengeSeconds = Duel::Challenge::defaultChallengeSeconds();
  request.lastPlayedTracks = v.lastPlayedTracks;
  request.playerBikeTier = PlayerBikeTier();
  request.playerBikePower = PlayerBikePower();
  request.season = v.season;
  engine::Handle<VersusMatchmaker> self(this);
  Duel::MatchmakeChallenge::SendRequest(ZarnNet::Listener(this), true,
                                        [request](Duel::MatchmakeChallengeRequest& r) {
                                          // Assigning the whole request would also overwrite the
                                          // version that `r` came with, so it is saved and put
                                          // back.
                                          const int32_t version = r.version;
                                          r = request;
                                          r.version = version;
                                        })
      .Fail([self](const Tessolt::Value& reason) {
        if (auto* me = self.Get()) me->OnMatchmakingFailure(reason, false);
      })
      .Done([self](const std::shared_ptr<Duel::MatchmakeChallengeResponse>& answer) {
        auto* me = self.Get();
        if (!me) return;
        if (auto* s = me->screen()) s->EnableNoInternetGraphics(false);
        // The request is no longer out whatever the answer says, so this comes before the early
        // returns. An answer to a search that has ended meanwhile is then dropped.
        me->isSendingMatchmakeRequest = false;
        if (!me->isMatchmaking || !answer) return;
        // The answer decides when to stop looking for humans; no time limit is kept here. Swapping
        // the two flags makes the next pass ask for a bot.
        if (answer->matchmakingTimedOut) {
          me->isMatchmaking = false;
          me->isMatchmakingWithBots = true;
          engine::Log::Info("Versus switching to matchmaking with bots.");
          return;
        }
        // No match yet: `isMatchmaking` stays raised and the next request follows after
        // `matchmakeRetrySeconds`.
        if (answer->opponentUserId.empty() || answer->levelId.empty()) return;
        engine::Log::Info("Versus matched with user " + answer->opponentUserId + " on level " + answer->levelId);
        me->isMatchmaking = false;
        me->opponentUserId = answer->opponentUserId;
        me->levelId = answer->levelId;
        me->opponentBikeTier = answer->opponentBikeTier;
        me->opponentBikePower = answer->opponentBikePower;
        // Both flags go up together, so the challenge is started while the opponent's user record
        // is still being fetched. The match is made at this point, so canceling is taken away too.
        me->isStarting = true;
        me->shouldDownloadUser = true;
        if (auto* s = me->screen()) {
          s->setOpponentTrophyCount(answer->opponentTrophyCount);
          s->setEnableCancelButton(false);
          s->onClickCancel = nullptr;
        }
      });
}

void VersusMatchmaker::SendMatchmakeBot() {
  matchmakeBotTime = DateTime::UtcNow();
  isSendingMatchmakeBotRequest = true;
  const auto& v = PlayerData().versus.data;
  const bool placement = isPlacementMatch;
  Duel::MatchmakeBotChallengeRequest request;
  request.lastPlayedTracks = v.lastPlayedTracks;
  request.playerBikeTier = PlayerBikeTier();
  request.playerBikePower = PlayerBikePower();
  if (placement) request.placementRace = v.placementRace();
  request.season = v.season;
  engine::Handle<VersusMatchmaker> self(this);
  Duel::MatchmakeBotChallenge::SendRequest(ZarnNet::Listener(this), true,
                                           [request](Duel::MatchmakeBotChallengeRequest& r) {
                                             r.lastPlayedTracks = request.lastPlayedTracks;
                                             r.playerBikeTier = request.playerBikeTier;
                                             r.playerBikePower = request.playerBikePower;
                                             r.placementRace = request.placementRace;
                                             r.season = request.season;
                                           })
      .Fail([self](const Tessolt::Value& reason) {
        if (auto* me = self.Get()) me->OnMatchmakingFailure(reason, true);
      })
      .Done([self](const std::shared_ptr<Duel::MatchmakeBotChallengeResponse>& answer) {
        auto* me = self.Get();
        // The player canceled: the screen is gone.
        if (!me || !me->screen()) return;
        me->screen()->EnableNoInternetGraphics(false);
        me->isSendingMatchmakeBotRequest = false;
        if (!me->isMatchmakingWithBots || !answer) return;
        // Neither a bot nor a bundled replay to race: the search stays on and asks again after its
        // pause. Bot id 0 is accepted only together with `useBundledReplay`.
        if (answer->levelId.empty() || (answer->botId == 0 && !answer->useBundledReplay)) return;
        if (answer->useBundledReplay)
          engine::Log::Info("No bots on level " + answer->levelId +
                            ", or I'm the only bot. Use bundled replay instead.");
        else
          engine::Log::Info(fmt::format("Versus matched with bot {0} on level {1}", answer->botId, answer->levelId));
        me->isMatchmakingWithBots = false;
        me->opponentUserId = answer->opponentUserId;
        me->levelId = answer->levelId;
        me->botId = answer->botId;
        me->opponentBikeTier = answer->opponentBikeTier;
        me->opponentBikePower = answer->opponentBikePower;
        // A bot's name is made from its id, as there is no user record to ask for. An opponent
        // already set keeps its name, while the ids and sled values below are replaced.
        if (!me->opponent) me->opponent = MakeOpponent(BotName(answer->botId));
        me->opponent->userId = answer->opponentUserId;
        me->opponent->botId = answer->botId;
        me->opponent->bikeTier = answer->opponentBikeTier;
        me->opponent->bikePower = answer->opponentBikePower;
        // These two choose the request in SendStart: a real bot goes through StartBotChallenge, a
        // bundled replay through StartBundledChallenge. They are set before `isStarting`, which
        // releases that step.
        me->isRacingBot = true;
        me->isBundledBot = answer->useBundledReplay;
        me->screen()->setOpponentTrophyCount(answer->opponentTrophyCount);
        me->screen()->setEnableCancelButton(false);
        me->isStarting = true;
      });
}

// Human and bot requests share one failure counter. Past `failuresBeforeNoInternet` the
// no-internet look comes up while the search goes on. Only FAILED ends the duel, and only if that
// search is still wanted; after any other status the wanted flag stays raised and the request is
// sent again once its pause is over.
void VersusMatchmaker::OnMatchmakingFailure(const std::any& failure, bool bots) {
  ++matchmakingFailedRequestCounter;
  if (matchmakingFailedRequestCounter > failuresBeforeNoInternet)
    if (auto* s = screen()) s->EnableNoInternetGraphics(true);
  (bots ? isSendingMatchmakeBotRequest : isSendingMatchmakeRequest) = false;
  const bool still = bots ? isMatchmakingWithBots : isMatchmaking;
  if (still && ResultOf(failure) == ZarnNet::ResponseStatus::FAILED) Fail(failure);
}

// Fetches the human opponent's name. A failure with a status other than FAILED leaves
// `shouldDownloadUser` raised, so another request follows after the pause; if the download is no
// longer wanted, a late answer changes nothing but the in-flight flag.
void VersusMatchmaker::SendGetUser() {
  downloadOpponentUserTime = DateTime::UtcNow();
  isDownloadingUser = true;
  engine::Log::Info("Download versus opponent " + opponentUserId);
  engine::Handle<VersusMatchmaker> self(this);
  ZarnNet::API::GetUser::SendRequest(ZarnNet::Listener(this),
                                     [id = opponentUserId](ZarnNet::API::GetUserRequest& r) { r.userId = id; })
      .Fail([self](const Tessolt::Value& reason) {
        auto* me = self.Get();
        if (!me) return;
        me->isDownloadingUser = false;
        if (me->shouldDownloadUser && ResultOf(reason) == ZarnNet::ResponseStatus::FAILED) me->Fail(reason);
      })
      .Done([self](const std::shared_ptr<ZarnNet::API::GetUserResponse>& answer) {
        auto* me = self.Get();
        if (!me) return;
        me->isDownloadingUser = false;
        if (!me->shouldDownloadUser || !answer) return;
        me->shouldDownloadUser = false;
        me->hasDownloadedOpponentUser = true;
        // Only the name comes from the user record; the sled's tier and power are those of the
        // match answer. A power of 0 is replaced by OpponentFound below, in this same record.
        me->opponent = VersusOpponent{.userId = me->opponentUserId,
                                      .username = answer->user.username,
                                      .bikeTier = me->opponentBikeTier,
                                      .bikePower = me->opponentBikePower};
        if (auto* s = me->screen()) {
          s->OpponentFound(*me->opponent);
          s->setEnableCancelButton(false);
        }
        me->isStarting = true;
      });
}

// Sends one of three requests: against a human, a bot or a bundled replay. The sled values and the
// season are read here and captured by value, so a retry reads them anew. On a retry `startTime`
// provides the pause, as it is set when the request goes out and not when it fails.
void VersusMatchmaker::SendStart() {
  startTime = DateTime::UtcNow();
  isSendingStartRequest = true;
  const auto& v = PlayerData().versus.data;
  const int32_t tier = PlayerBikeTier(), power = PlayerBikePower(), season = v.season;
  engine::Handle<VersusMatchmaker> self(this);
  // Bot starts: a lost connection is retried 19 times, the 20th failure or any other fails.
  auto botFailure = [self](const Tessolt::Value& reason) {
    auto* me = self.Get();
    if (!me) return;
    me->isSendingStartRequest = false;
    ++me->startBotChallengeFailed;
    if (!me->isStarting) return;
    if (ResultOf(reason) == ZarnNet::ResponseStatus::WEBREQUEST_ERROR &&
        me->startBotChallengeFailed <= maxBotStartRetries)
      return;
    me->startBotChallengeFailed = 0;
    me->Fail(reason);
  };
  if (!isRacingBot) {
    engine::Log::Info("Starting challenge against human " + opponentUserId);
    Duel::StartChallenge::SendRequest(ZarnNet::Listener(this), true,
                                      [id = opponentUserId, tier, power, season](Duel::StartChallengeRequest& r) {
                                        r.opponentUserId = id;
                                        r.playerBikeTier = tier;
                                        r.playerBikePower = power;
                                        r.season = season;
                                      })
        .Fail([self](const Tessolt::Value& reason) {
          auto* me = self.Get();
          if (!me) return;
          me->isSendingStartRequest = false;
          // A lost connection is retried without limit.
          if (me->isStarting && ResultOf(reason) != ZarnNet::ResponseStatus::WEBREQUEST_ERROR) me->Fail(reason);
        })
        .Done([self](const std::shared_ptr<Duel::StartChallengeResponse>& answer) {
          auto* me = self.Get();
          if (!me) return;
          me->isSendingStartRequest = false;
          // An answer without content leaves `isStarting` raised and the start is sent again after
          // the pause.
          if (!me->isStarting || !answer) return;
          if (answer->canceled) {
            me->OpponentCanceled();
            return;
          }
          me->challenge = answer->challenge;
          me->opponentChallenge = answer->opponentChallenge;
          me->isStarting = false;
          engine::Log::Info(fmt::format("Started my challenge {0} against human {1}", answer->challenge.id,
                                        answer->opponentChallenge.id));
        });
    return;
  }
  if (!isBundledBot) {
    engine::Log::Info(fmt::format("Starting bot challenge {0}", botId));
    Duel::StartBotChallenge::SendRequest(ZarnNet::Listener(this), true,
                                         [id = botId, tier, power, season](Duel::StartBotChallengeRequest& r) {
                                           r.botId = id;
                                           r.challengeSeconds = Duel::Challenge::defaultChallengeSeconds();
                                           r.playerBikeTier = tier;
                                           r.playerBikePower = power;
                                           r.season = season;
                                         })
        .Fail(botFailure)
        .Done([self](const std::shared_ptr<Duel::StartBotChallengeResponse>& answer) {
          auto* me = self.Get();
          if (!me || !answer) return;
          me->OnStartAnswer(answer->challenge, answer->botChallenge, answer->canceled);
        });
    return;
  }
  engine::Log::Info("Starting bundled bot challenge");
  Duel::StartBundledChallenge::SendRequest(ZarnNet::Listener(this), true,
                                           [tier, power, season](Duel::StartBundledChallengeRequest& r) {
                                             r.challengeSeconds = Duel::Challenge::defaultChallengeSeconds();
                                             r.playerBikeTier = tier;
                                             r.playerBikePower = power;
                                             r.season = season;
                                           })
      .Fail(botFailure)
      .Done([self](const std::shared_ptr<Duel::StartBundledChallengeResponse>& answer) {
        auto* me = self.Get();
        if (!me || !answer) return;
        // The answer brings no bot challenge, so one is made here to give HandOver its second
        // side. Its level has to be filled in, because OnStartAnswer copies the bot challenge's
        // level over the matchmaker's own, and the load step does nothing while `levelId` is
        // empty.
        Duel::BotChallenge bundled;
        bundled.levelId = me->levelId;
        Duel::Challenge mine = answer->challenge;
        mine.levelId = me->levelId;
        me->OnStartAnswer(mine, bundled, answer->canceled);
      });
}

// Common end of the two bot starts. The challenges and the level are stored first, then the
// opponent is completed and shown, and `isStarting` falls last; the load step waits for that, so
// by then it finds everything it passes to the mode.
void VersusMatchmaker::OnStartAnswer(std::optional<Duel::Challenge> mine, std::optional<Duel::BotChallenge> bot,
                                     bool canceled) {
  if (!isStarting) return;
  if (canceled) {
    isRacingBot = false;
    isBundledBot = false;
    OpponentCanceled();
    return;
  }
  challenge = mine;
  botChallenge = bot;
  if (bot) levelId = bot->levelId;
  if (!challenge || challenge->id.empty()) {
    // Asked again 0.5 s later, as the human start is.
    challenge.reset();
    isSendingStartRequest = false;
    return;
  }
  if (!opponent) opponent = MakeOpponent(BotName(bot ? bot->id : 0));
  opponent->botId = bot ? bot->id : 0;
  opponent->bikeTier = opponentBikeTier;
  opponent->bikePower = opponentBikePower;
  if (auto* s = screen()) s->OpponentFound(*opponent);
  isSendingStartRequest = false;
  // Stands in for the download a bot does not need; the load step asks for this flag with either
  // kind of opponent.
  hasDownloadedOpponentUser = true;
  const std::string botText = bot ? bot->ToString() : std::string();
  if (isBundledBot)
    engine::Log::Info(fmt::format("Started my challenge {0} against bundled bot {1}", challenge->id, botText));
  else
    engine::Log::Info(fmt::format("Started my challenge {0} against bot {1}", challenge->id, botText));
  isStarting = false;
}

// Reached when a start is answered with `canceled`. Raising `isCanceling` makes the next passes
// send the player's own cancel, whose answer closes the loading screen.
// `opponentCanceledChallenge` is set only when the popup's action runs, and HandOver then leaves
// to the menu if a mode is there.
void VersusMatchmaker::OpponentCanceled() {
  isStarting = false;
  isCanceling = true;
  engine::Handle<VersusMatchmaker> self(this);
  if (auto* popup = GenericErrorPopup::Open()) {
    popup->Init(LocalizationManager::GetTranslation("Popup/GenericErrorPopup/OpponentCancelTitle"),
                LocalizationManager::GetTranslation("Popup/GenericErrorPopup/OpponentCancel"), [self] {
                  if (auto* me = self.Get()) me->opponentCanceledChallenge = true;
                });
  }
}

// `isCanceling` stays raised over a lost connection, so the matchmaker lives on and sends again
// after `cancelRetrySeconds`. Any other failure gives up, and the matchmaker may then end without
// the cancel confirmed.
void VersusMatchmaker::SendCancel() {
  cancelTime = DateTime::UtcNow();
  isSendingCancelRequest = true;
  engine::Handle<VersusMatchmaker> self(this);
  Duel::CancelChallenge::SendRequest(ZarnNet::Listener(this), true)
      .Fail([self](const Tessolt::Value& reason) {
        auto* me = self.Get();
        if (!me) return;
        me->isSendingCancelRequest = false;
        if (ResultOf(reason) != ZarnNet::ResponseStatus::WEBREQUEST_ERROR) me->isCanceling = false;
      })
      .Done([self](const std::shared_ptr<Duel::CancelChallengeResponse>&) {
        auto* me = self.Get();
        if (!me) return;
        me->isSendingCancelRequest = false;
        me->isCanceling = false;
        // After an opponent's cancel the screen can still be up and is closed here; after the
        // player's own, Cancel has already let go of it.
        if (auto* s = me->screen()) s->Close();
        me->loadingScreen.Reset();
      });
}

// The player's way out. The search flags fall at once, so answers still on their way are dropped,
// while `isCanceling` keeps the object alive until the backend has been told. Letting go of
// `loadingScreen` also matters when the cancel comes before the fade-in has ended, as Update would
// otherwise go on waiting for it.
void VersusMatchmaker::Cancel() {
  if (auto* s = screen()) s->Close();
  loadingScreen.Reset();
  isCanceling = true;
  isMatchmaking = false;
  isMatchmakingWithBots = false;
  shouldDownloadUser = false;
  isStarting = false;
  if (onCancel) onCancel();
}

// Ends the attempt with an error popup and sends no cancel: `isCanceling` is lowered as well. With
// these flags down the next pass of UpdateVersusMatchmaker destroys the object, unless a user
// download or a level load is still out.
void VersusMatchmaker::Fail(const std::any& failure) {
  didFail = true;
  if (auto* s = screen()) s->Close();
  loadingScreen.Reset();
  isMatchmaking = false;
  isMatchmakingWithBots = false;
  shouldDownloadUser = false;
  isStarting = false;
  isCanceling = false;
  if (auto* popup = GenericErrorPopup::Open()) popup->Init(failure, nullptr);
}

void VersusMatchmaker::DestroyMatchmaker() {
  engine::Log::Info("Destroy versus matchmaker");
  if (auto* s = screen()) {
    engine::Log::Error(
        "Versus loading screen was still open when destroying the matchmaker. This should never happen!");
    s->Close();
  }
  loadingScreen.Reset();
  // Compared first because a later Matchmake may have put its own matchmaker there, and that one
  // has to stay current.
  if (Current() == this) Current().Reset();
  engine::Destroy(gameObject());
}

void VersusMatchmaker::OnApplicationQuit() {
  // Sent before the process ends, so the backend does not wait for this player.
  Duel::CancelChallenge::SendRequest(ZarnNet::Listener(this), true);
  ZarnNet::WebRequest::ProcessNow();
}

// The first raised flag wins, so a start with a cancel pending reads "starting". Loading the level
// has no word of its own: with none of the four flags raised it reads "idle".
std::string VersusMatchmaker::StatusLine() const {
  if (isMatchmaking) return "matchmaking";
  if (isMatchmakingWithBots) return "bots";
  if (isStarting) return "starting";
  if (isCanceling) return "canceling";
  return "idle";
}
