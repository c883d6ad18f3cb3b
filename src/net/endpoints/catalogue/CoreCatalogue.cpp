// The core family: accounts, logins, avatars, feeds and blobs.
#include "net/endpoints/catalogue/CatalogueParts.h"

#include "net/endpoints/AccountEndpoints.h"
#include "net/endpoints/CoreEndpoints.h"
#include "net/endpoints/ScoreEndpoints.h"

namespace ZarnNet::detail {

// Appends to the list without clearing it. EndpointCatalogue calls this one first, on an empty
// vector, so these rows open the catalogue. They run alphabetically by class name, ignoring case,
// and a new class goes in at its place in that order; its header must be included above, because
// the row instantiates DescribeEndpoint with the class.
void AddCoreEndpoints(std::vector<EndpointEntry>& out) {
  // The macro also turns the class into text exactly as written here: this row passes "core" and
  // "API::ClearAvatar", so the qualifier is part of the name.
  out.push_back(ZN_ENDPOINT("core", API::ClearAvatar));
  out.push_back(ZN_ENDPOINT("core", API::CreateFeedEvent));
  out.push_back(ZN_ENDPOINT("core", API::DeleteAccount));
  out.push_back(ZN_ENDPOINT("core", API::GetAttachedLoginMethods));
  out.push_back(ZN_ENDPOINT("core", API::GetAvatar));
  out.push_back(ZN_ENDPOINT("core", API::GetBlob));
  out.push_back(ZN_ENDPOINT("core", API::GetCountryCode));
  out.push_back(ZN_ENDPOINT("core", API::GetFeed));
  out.push_back(ZN_ENDPOINT("core", API::GetServerTime));
  // GetUserGamesPlayed precedes GetUsernameSuggestion because g sorts before n.
  out.push_back(ZN_ENDPOINT("core", API::GetUserGamesPlayed));
  out.push_back(ZN_ENDPOINT("core", API::GetUsernameSuggestion));
  out.push_back(ZN_ENDPOINT("core", API::IsConnected));
  out.push_back(ZN_ENDPOINT("core", API::IsUsernameAvailable));
  out.push_back(ZN_ENDPOINT("core", API::ListLevels));
  out.push_back(ZN_ENDPOINT("core", API::LoginApple));
  out.push_back(ZN_ENDPOINT("core", API::LoginFacebook));
  out.push_back(ZN_ENDPOINT("core", API::LoginGameCenter));
  out.push_back(ZN_ENDPOINT("core", API::LoginGooglePlay));
  out.push_back(ZN_ENDPOINT("core", API::LoginGoogleSignIn));
  out.push_back(ZN_ENDPOINT("core", API::LoginGuest));
  out.push_back(ZN_ENDPOINT("core", API::LoginTwitter));
  out.push_back(ZN_ENDPOINT("core", API::RevokeAppleToken));
  out.push_back(ZN_ENDPOINT("core", API::SendFeedback));
  out.push_back(ZN_ENDPOINT("core", API::SetUserProperties));
  out.push_back(ZN_ENDPOINT("core", API::UpdateConsent));
  out.push_back(ZN_ENDPOINT("core", API::UpdateUser));
  out.push_back(ZN_ENDPOINT("core", API::UploadAvatar));
}

}  // namespace ZarnNet::detail
