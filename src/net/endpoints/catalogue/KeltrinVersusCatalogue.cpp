// The sibling family's versus challenges.
#include "net/endpoints/catalogue/CatalogueParts.h"

#include "net/endpoints/DuelEndpoints.h"

namespace ZarnNet::detail {

// Placed between the upkeep and the season parts. The rows are mostly alphabetical, but
// GetTeamLeaderboard leads the list and StartChallenge stands among the Matchmake rows, so sorting
// them would change the catalogue's order.
void AddKeltrinVersusEndpoints(std::vector<EndpointEntry>& out) {
  // This class is in API::Keltrin::Versus, a different namespace from the Keltrin::Versus of the
  // friend notifications row in the level part.
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::GetTeamLeaderboard));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::CancelChallenge));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::DeleteBotChallenge));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::DeleteChallenge));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::FinishBotChallenge));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::FinishBundledChallenge));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::FinishChallenge));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::FinishOnboardingChallenge));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::GetChallenges));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::GetTrophies));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::GetVersusLeaderboard));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::MatchmakeBotChallenge));
  // Sits apart from the other Start rows, which come near the end of the list.
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::StartChallenge));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::MatchmakeChallenge));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::MatchmakeFriend));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::PollChallenge));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::StartBotChallenge));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::StartBundledChallenge));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::Versus::UpdateChallenge));
}

}  // namespace ZarnNet::detail
