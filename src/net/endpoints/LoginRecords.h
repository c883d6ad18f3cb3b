#pragma once
// Records of the login endpoints, shared with the test server.

#include <string>

#include "net/Records.h"

namespace ZarnNet::API {

// The server-issued identity; a credential is built from it.
struct LoginResponse : ResponseBase {
  std::string userId;
  std::string password;
  std::string name;
  std::string username;
  Authentication authentication = Authentication::User;
  bool hasAttachedFacebook = false;
  bool hasAttachedTwitter = false;
  bool hasAttachedGameCenter = false;
  bool hasAttachedGooglePlay = false;
  bool hasAttachedAppleId = false;
  bool hasAttachedGoogleSignInId = false;

  ZN_FIELDS_DERIVED(ResponseBase, userId, password, name, username, authentication, hasAttachedFacebook,
                    hasAttachedTwitter, hasAttachedGameCenter, hasAttachedGooglePlay, hasAttachedAppleId,
                    hasAttachedGoogleSignInId)
};

// Each provider login carries the sign-in token the provider issued for that id
// (platform/signin): the server opens a session only for the id the token vouches for.
struct LoginGooglePlayRequest {
  std::string playerId;
  std::string name;
  std::string timeZone;
  std::string signInToken;
  ZN_FIELDS(playerId, name, timeZone, signInToken)
};

struct LoginGameCenterRequest {
  std::string playerId;
  std::string name;
  std::string timeZone;
  std::string signInToken;
  ZN_FIELDS(playerId, name, timeZone, signInToken)
};

struct LoginAppleRequest {
  std::string appleId;
  std::string email;
  std::string timeZone;
  std::string signInToken;
  ZN_FIELDS(appleId, email, timeZone, signInToken)
};

struct LoginGoogleSignInRequest {
  std::string googleSignInId;
  std::string email;
  std::string timeZone;
  std::string signInToken;
  ZN_FIELDS(googleSignInId, email, timeZone, signInToken)
};

}  // namespace ZarnNet::API
