// The sibling family's teams.
#include "net/endpoints/catalogue/CatalogueParts.h"

#include "net/endpoints/TeamEndpoints.h"

namespace ZarnNet::detail {

// Runs after the level part and before the upkeep part, so the team rows sit in the middle of the
// "keltrin" family. The classes are directly in API::Keltrin, with no namespace of their own for
// teams; the name text therefore looks like that of a level row, and only the class name tells
// them apart. The rows are alphabetical, ignoring case.
void AddKeltrinTeamEndpoints(std::vector<EndpointEntry>& out) {
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::CollectTeamTicket));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::CreateTeam));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::DemoteTeamMember));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::DenyTeamApplication));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetTeam));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetTeamChatMessageTime));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetTeamGoals));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetTeamsByUserIds));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GiveTeamTicket));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::JoinTeam));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::JoinTeamApplication));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::LeaveTeam));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::ListTeamApplications));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::ListTeams));
  // Ignoring case, ListTeams sorts before ListTeamTickets, since s precedes t; a sort by character
  // code would swap these two rows.
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::ListTeamTickets));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::PromoteTeamMember));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::SendTeamChatMessage));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::SetTeamGoals));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::UpdateTeam));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::UpdateTeamMemberHighestBikePower));
}

}  // namespace ZarnNet::detail
