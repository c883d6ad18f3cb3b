// The sibling family's friends, tournaments, levels and leaderboards.
#include "net/endpoints/catalogue/CatalogueParts.h"

#include "net/endpoints/SiblingEndpoints.h"

namespace ZarnNet::detail {

// Opens the "keltrin" family, which five functions fill in turn: levels, teams, level upkeep,
// versus and seasons. The rows here come in three runs: one friends class, then the tournament
// classes, then those directly in API::Keltrin. The last two runs are each alphabetical, so a new
// class belongs inside the run of its namespace.
void AddKeltrinLevelEndpoints(std::vector<EndpointEntry>& out) {
  // Written without API::, unlike the other rows, so the name text is
  // "Keltrin::Versus::GetFriendNotifications". From this namespace it does not name
  // API::Keltrin::Versus, where the challenge classes live; adding API:: would look for a
  // different class.
  out.push_back(ZN_ENDPOINT("keltrin", Keltrin::Versus::GetFriendNotifications));
  out.push_back(ZN_ENDPOINT("keltrin", API::Tournament::AreWeThereYet));
  out.push_back(ZN_ENDPOINT("keltrin", API::Tournament::DebugLaunch));
  out.push_back(ZN_ENDPOINT("keltrin", API::Tournament::GetRating));
  out.push_back(ZN_ENDPOINT("keltrin", API::Tournament::Leave));
  out.push_back(ZN_ENDPOINT("keltrin", API::Tournament::ReportResults));
  out.push_back(ZN_ENDPOINT("keltrin", API::Tournament::SignUp));
  // From here on the qualifier is what separates these rows from the "glimra" ones:
  // "API::Keltrin::GetLeaderboard" and "API::GetLeaderboard" are two classes with two rows.
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::AddFeaturedLevel));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::AddTrophies));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::ConnectGuestAccount));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetBikeUnlockDates));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetBuilders));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetFavoriteLevels));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetFeaturedLevels));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetFollowingLeaderboard));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetHighscoreBlob));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetHighscoresByTime));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetIsPublishedLevelNameAvailable));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetLeaderboard));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetLeaderboardRank));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetLevelPack));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetPlayVsFriendLevelsBundle));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetRandomLevelFromPack));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetRandomPublishedLevel));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetUnratedPublishedLevels));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetUsersData));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::GetUsersLeaderboard));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::MarkFavoriteLevel));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::RateLevel));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::RemoveHighscore));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::SetHighscore));
  out.push_back(ZN_ENDPOINT("keltrin", API::Keltrin::SetUserLastOnline));
}

}  // namespace ZarnNet::detail
