/*
 * Cancels or deletes a duel on the backend, trying again over lost connections. Each static
 * starter first aborts the registered deleter, then creates an object with a VersusDeleter on it
 * and raises one flag. Update offers every frame to the three senders, which act only on their own
 * flag, and destroys the object once isDone holds. Answers come back later through a handle,
 * because the deleter may be gone by then.
 */
#include "menus/duels/VersusDeleter.h"

#include <any>

#include "core/GameObject.h"
#include "foundation/time/TimeUtil.h"
#include "net/Json.h"
#include "net/Records.h"
#include "net/endpoints/DuelEndpoints.h"
#include "progression/missions/MissionManager.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/sections/Versus.h"

namespace {

namespace Duel = ZarnNet::API::Keltrin::Versus;
using ZarnothUtils::DateTime;
using ZarnothUtils::TimeUtil;
using VersusSection = ZarnNet::Glimra::UserData::Versus;

// The one cancel in progress, shared by CancelChallenge, Abort, deleterInstance and OnDestroy. It
// is a handle, so it does not keep the deleter alive.
engine::Handle<VersusDeleter>& Registered() {
  static engine::Handle<VersusDeleter> registered;
  return registered;
}

// A lost connection is worth retrying; anything else the backend meant.
bool IsConnectionLost(const Tessolt::Value& reason) {
  // The pointer form of any_cast gives null for another type instead of throwing, so an unknown
  // reason counts as final and ends the retries.
  const auto* failure = std::any_cast<ZarnNet::RequestFailure>(&reason);
  return failure && failure->result == ZarnNet::ResponseStatus::WEBREQUEST_ERROR;
}

ZarnothUtils::Json ToJson(const Duel::Challenge& challenge) {
  ZarnothUtils::Json j = ZarnothUtils::Json::object();
  challenge.WriteJson(j);
  return j;
}

// The local side of a canceled duel: the match result, the missions, and no current duel.
void SettleCanceled(const Duel::CancelChallengeResponse& answer) {
  // A copy, because the trophies may be changed below before the result is recorded.
  Duel::Challenge challenge = answer.finishResult.myChallenge;
  bool won = false;
  // Only these two states let the trophies stand and can make a win: a Rewarded challenge with 12
  // trophies is won even if its won flag is false. In any other state the same 12 become 0 and the
  // match is recorded as not won.
  if (challenge.status == Duel::Challenge::Status::Rewarded ||
      challenge.status == Duel::Challenge::Status::ToBeDeleted) {
    won = challenge.won || challenge.trophiesWonOrLost > 0;
  } else {
    challenge.trophiesWonOrLost = 0;
  }
  PlayerData().versus.data.AddMatchResult(ToJson(challenge), won);
  MissionManager::instance().OnFinishDuelMatch(won, static_cast<float>(challenge.finishTime.value_or(0)));
}

}  // namespace

VersusDeleter* VersusDeleter::CreateVersusDeleter(const std::string& challengeId,
                                                  const std::string& opponentChallengeId,
                                                  std::optional<int64_t> opponentBotId) {
  auto object = engine::GameObject::Create("VersusDeleter");
  auto* deleter = object->AddComponent<VersusDeleter>();
  deleter->challengeId = challengeId;
  deleter->opponentChallengeId = opponentChallengeId;
  deleter->opponentBotId = opponentBotId;
  return deleter;
}

VersusDeleter* VersusDeleter::CancelChallenge(const std::string& challengeId, const std::string& opponentChallengeId,
                                              std::optional<int64_t> opponentBotId) {
  // Must come before the new deleter is registered, since Abort lowers the flags of whichever one
  // is registered and empties the handle.
  Abort();
  auto* deleter = CreateVersusDeleter(challengeId, opponentChallengeId, opponentBotId);
  deleter->isCanceling = true;
  Registered() = deleter;
  return deleter;
}

void VersusDeleter::Abort() {
  // Lowering the flags stops further sends, but does not take back a request that is already out.
  if (auto* registered = Registered().Get()) {
    registered->isCanceling = false;
    registered->isDeleting = false;
    registered->isDeletingBot = false;
  }
  Registered().Reset();
}

VersusDeleter* VersusDeleter::DeleteChallenge(const std::string& challengeId, const std::string& opponentChallengeId) {
  Abort();
  auto* deleter = CreateVersusDeleter(challengeId, opponentChallengeId, std::nullopt);
  // Unlike a cancel, a delete is not registered, so a later Abort does not stop it and
  // deleterInstance does not return it.
  deleter->isDeleting = true;
  return deleter;
}

VersusDeleter* VersusDeleter::DeleteBotChallenge(const std::string& challengeId) {
  Abort();
  auto* deleter = CreateVersusDeleter(challengeId, "", std::nullopt);
  deleter->isDeletingBot = true;
  return deleter;
}

VersusDeleter* VersusDeleter::deleterInstance() { return Registered().Get(); }

void VersusDeleter::Update() {
  UpdateCancel();
  UpdateDelete();
  UpdateDeleteBot();
  if (isDone()) engine::Destroy(gameObject());
}

void VersusDeleter::OnDestroy() {
  // By now a newer cancel may have taken the place; resetting without this test would drop that
  // one instead.
  if (Registered() == this) Registered().Reset();
}

void VersusDeleter::UpdateCancel() {
  // Runs every frame, so it sends only when a cancel is wanted, none is in flight and the last try
  // is old enough. The wait counts from the sending: if a request takes longer than
  // cancelRetrySeconds to fail, the next goes out on the following frame.
  if (!isCanceling || isSendingCancelRequest || !TimeUtil::IsOlderThanSeconds(cancelTime, cancelRetrySeconds)) return;
  cancelTime = DateTime::UtcNow();
  isSendingCancelRequest = true;
  engine::Handle<VersusDeleter> self(this);
  // Copied so that the request's lambda does not need the deleter. The cancel request is given
  // only this bot id, not the two challenge ids.
  const std::optional<int64_t> botId = opponentBotId;
  Duel::CancelChallenge::SendRequest(ZarnNet::Listener(this), true,
                                     [botId](Duel::CancelChallengeRequest& r) { r.opponentBotId = botId; })
      .Fail([self](const Tessolt::Value& reason) {
        auto* me = self.Get();
        if (!me) return;
        me->isSendingCancelRequest = false;
        // After a lost connection isCanceling stays up and Update tries again; any other failure
        // gives up.
        if (!IsConnectionLost(reason)) me->isCanceling = false;
      })
      .Done([self](const std::shared_ptr<Duel::CancelChallengeResponse>& answer) {
        // Settled before the handle is checked, so the result is recorded and the local challenge
        // cleared even if the deleter no longer exists. An empty answer still clears the
        // challenge.
        if (answer) SettleCanceled(*answer);
        VersusSection::ClearChallenge();
        if (auto* me = self.Get()) {
          me->isCanceling = false;
          me->isSendingCancelRequest = false;
        }
      });
}

void VersusDeleter::UpdateDelete() {
  if (!isDeleting || isSendingDeleteRequest || !TimeUtil::IsOlderThanSeconds(deleteTime, deleteRetrySeconds)) return;
  deleteTime = DateTime::UtcNow();
  isSendingDeleteRequest = true;
  // Both ids are needed. If one is missing nothing is sent, and the in-flight flag raised just
  // above has to come down again with isDeleting.
  if (challengeId.empty() || opponentChallengeId.empty()) {
    isDeleting = false;
    isSendingDeleteRequest = false;
    return;
  }
  engine::Handle<VersusDeleter> self(this);
  Duel::DeleteChallenge::SendRequest(ZarnNet::Listener(this), true,
                                     [id = challengeId, other = opponentChallengeId](Duel::DeleteChallengeRequest& r) {
                                       r.challengeId = id;
                                       r.opponentChallengeId = other;
                                     })
      .Fail([self](const Tessolt::Value& reason) {
        auto* me = self.Get();
        if (!me) return;
        me->isSendingDeleteRequest = false;
        if (!IsConnectionLost(reason)) me->isDeleting = false;
      })
      .Done([self](const std::shared_ptr<Duel::DeleteChallengeResponse>& answer) {
        auto* me = self.Get();
        if (!me) return;
        me->isSendingDeleteRequest = false;
        // An answer without isDeleted leaves the flag up, so the delete is sent again after
        // deleteRetrySeconds. A cancel, by contrast, ends with any answer.
        if (answer && answer->isDeleted) me->isDeleting = false;
      });
}

void VersusDeleter::UpdateDeleteBot() {
  if (!isDeletingBot || isSendingDeleteBotRequest ||
      !TimeUtil::IsOlderThanSeconds(deleteBotTime, deleteBotRetrySeconds))
    return;
  deleteBotTime = DateTime::UtcNow();
  isSendingDeleteBotRequest = true;
  // Only the bot challenge's own id counts here; DeleteBotChallenge leaves the opponent's empty on
  // purpose of this check.
  if (challengeId.empty()) {
    isDeletingBot = false;
    isSendingDeleteBotRequest = false;
    return;
  }
  engine::Handle<VersusDeleter> self(this);
  Duel::DeleteBotChallenge::SendRequest(ZarnNet::Listener(this), true,
                                        [id = challengeId](Duel::DeleteBotChallengeRequest& r) { r.challengeId = id; })
      .Fail([self](const Tessolt::Value& reason) {
        auto* me = self.Get();
        if (!me) return;
        me->isSendingDeleteBotRequest = false;
        if (!IsConnectionLost(reason)) me->isDeletingBot = false;
      })
      .Done([self](const std::shared_ptr<Duel::DeleteBotChallengeResponse>& answer) {
        auto* me = self.Get();
        if (!me) return;
        me->isSendingDeleteBotRequest = false;
        // As with the ordinary delete, only a confirmed deletion or a failure other than a lost
        // connection ends the retries.
        if (answer && answer->isDeleted) me->isDeletingBot = false;
      });
}
