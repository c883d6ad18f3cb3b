// The game's own family: levels, drafts, highscores and user data.
#include "net/endpoints/catalogue/CatalogueParts.h"

#include "net/endpoints/GameEndpoints.h"
#include "net/endpoints/ScoreEndpoints.h"
#include "net/endpoints/UserDataEndpoints.h"

namespace ZarnNet::detail {

// Second part of the catalogue: its rows follow the core ones and are themselves followed by the
// race events, which carry the same "glimra" family. That keeps the family in one unbroken run
// although two functions fill it. The rows are alphabetical by class name, ignoring case.
void AddGlimraEndpoints(std::vector<EndpointEntry>& out) {
  out.push_back(ZN_ENDPOINT("glimra", API::DeleteAllGameData));
  out.push_back(ZN_ENDPOINT("glimra", API::DeleteLevelDraft));
  out.push_back(ZN_ENDPOINT("glimra", API::DownloadLevel));
  out.push_back(ZN_ENDPOINT("glimra", API::DownloadLevelDraft));
  // API::Keltrin has a GetHighscoreBlob too, as it has several other names in this list. They are
  // separate classes, told apart by the family and by the qualifier in the name text.
  out.push_back(ZN_ENDPOINT("glimra", API::GetHighscoreBlob));
  out.push_back(ZN_ENDPOINT("glimra", API::GetHighscores));
  out.push_back(ZN_ENDPOINT("glimra", API::GetHighscoresByTime));
  out.push_back(ZN_ENDPOINT("glimra", API::GetLeaderboard));
  out.push_back(ZN_ENDPOINT("glimra", API::GetLeaderboardRank));
  out.push_back(ZN_ENDPOINT("glimra", API::GetLevelDrafts));
  out.push_back(ZN_ENDPOINT("glimra", API::GetLevelPack));
  out.push_back(ZN_ENDPOINT("glimra", API::GetPublishedLevels));
  out.push_back(ZN_ENDPOINT("glimra", API::GetPublishedLevelsFromIds));
  out.push_back(ZN_ENDPOINT("glimra", API::GetPublishedLevelsFromUser));
  out.push_back(ZN_ENDPOINT("glimra", API::GetUser));
  out.push_back(ZN_ENDPOINT("glimra", API::GetUserCredentials));
  out.push_back(ZN_ENDPOINT("glimra", API::GetUserData));
  // GetUserDataUpdates is the servlet class itself; its nested Requests class, which shares
  // pending requests, has no row of its own.
  out.push_back(ZN_ENDPOINT("glimra", API::GetUserDataUpdates));
  out.push_back(ZN_ENDPOINT("glimra", API::GetUsersData));
  out.push_back(ZN_ENDPOINT("glimra", API::GetUsersLeaderboard));
  out.push_back(ZN_ENDPOINT("glimra", API::PublishLevel));
  out.push_back(ZN_ENDPOINT("glimra", API::RemoveHighscore));
  out.push_back(ZN_ENDPOINT("glimra", API::SetHighscore));
  out.push_back(ZN_ENDPOINT("glimra", API::SetUserData));
  out.push_back(ZN_ENDPOINT("glimra", API::UpdateLevelProgress));
  out.push_back(ZN_ENDPOINT("glimra", API::UpdatePublishedLevel));
  out.push_back(ZN_ENDPOINT("glimra", API::UploadLevelDraft));
}

}  // namespace ZarnNet::detail
