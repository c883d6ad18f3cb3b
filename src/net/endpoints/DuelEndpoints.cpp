// The JSON bodies of the duel endpoints' records.

#include "net/endpoints/DuelEndpoints.h"

#include "net/Json.h"

namespace ZarnNet::API::Keltrin::Versus {

int Challenge::CompareTo(const Challenge& other) const {
  // This test has to come before the single ones. Otherwise two unfinished sides would each
  // compare as greater than the other, which is no valid order for a sort.
  if (!finishTime && !other.finishTime) return 0;
  if (!finishTime) return 1;
  if (!other.finishTime) return -1;
  // Both times are known to be present here, so the optionals can be dereferenced. Equal times
  // fall through to 0.
  if (*finishTime < *other.finishTime) return -1;
  if (*finishTime > *other.finishTime) return 1;
  return 0;
}

// Builds the signed text from trophiesWonOrLost as stored, not from the floored total of
// trophiesAfterChallenge: a player with 5 trophies who loses 8 still reads "-8".
std::string Challenge::GetTrophiesWonOrLostText(bool wonOrDraw) const {
  // std::to_string writes no plus sign, so it is added by hand; a negative number brings its own
  // minus.
  if (trophiesWonOrLost >= 1) return "+" + std::to_string(trophiesWonOrLost);
  if (trophiesWonOrLost < 0) return std::to_string(trophiesWonOrLost);
  // Just a change of 0 gets here, and a number cannot carry the sign, so the caller's flag picks
  // it.
  return wonOrDraw ? "+0" : "-0";
}

}  // namespace ZarnNet::API::Keltrin::Versus

// These lines stand outside the namespace and therefore spell out the full type name. Each record
// in the header with a ZN_FIELDS or ZN_FIELDS_DERIVED list has its line here, so a new record
// needs one too.
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::Challenge)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::BotChallenge)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::TrophyCount)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::GetTeamLeaderboardRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::GetTeamLeaderboardResponse)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::FinishResult)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::CancelChallengeRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::CancelChallengeResponse)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::DeleteBotChallengeRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::DeleteBotChallengeResponse)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::DeleteChallengeRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::DeleteChallengeResponse)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::FinishBotChallengeRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::FinishBotChallengeResponse)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::FinishBundledChallengeRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::FinishBundledChallengeResponse)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::FinishChallengeRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::FinishChallengeResponse)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::FinishOnboardingChallengeRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::FinishOnboardingChallengeResponse)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::GetChallengesRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::GetChallengesResponse)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::GetTrophiesRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::GetTrophiesResponse)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::GetVersusLeaderboardRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::GetVersusLeaderboardResponse)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::MatchmakeBotChallengeRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::MatchmakeBotChallengeResponse)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::StartChallengeRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::StartChallengeResponse)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::MatchmakeChallengeRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::MatchmakeChallengeResponse)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::MatchmakeFriendRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::MatchmakeFriendResponse)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::PollChallengeRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::PollChallengeResponse)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::StartBotChallengeRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::StartBotChallengeResponse)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::StartBundledChallengeRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::StartBundledChallengeResponse)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::UpdateChallengeRequest)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::UpdateChallengeResponse)
