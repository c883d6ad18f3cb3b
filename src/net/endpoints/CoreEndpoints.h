/*
 * Binds each core call to its path and its record types: a servlet hands itself, a request and a
 * response type to the Servlet base and overrides servletPath. The logins differ in path and
 * request but share LoginResponse, so a sign-in answer has one shape whichever platform was used.
 */
#pragma once
// The server clock and the sign-in logins.

#include <string>

#include "net/Servlet.h"
#include "net/endpoints/LoginRecords.h"

namespace ZarnNet::API {

// Used only for the "serverTime" of its answer, which refreshes the shared clock.
struct GetServerTime : Servlet<GetServerTime, EmptyParameter, EmptyResponse> {
  std::string servletPath() const override { return "getservertime"; }
  bool isEnabled() const override { return true; }
};

struct LoginGooglePlay : Servlet<LoginGooglePlay, LoginGooglePlayRequest, LoginResponse> {
  std::string servletPath() const override { return "login/googleplay"; }
  bool isEnabled() const override { return true; }
};

struct LoginGameCenter : Servlet<LoginGameCenter, LoginGameCenterRequest, LoginResponse> {
  std::string servletPath() const override { return "login/gamecenter"; }
  bool isEnabled() const override { return true; }
};

struct LoginApple : Servlet<LoginApple, LoginAppleRequest, LoginResponse> {
  std::string servletPath() const override { return "login/apple"; }
  bool isEnabled() const override { return true; }
};

struct LoginGoogleSignIn : Servlet<LoginGoogleSignIn, LoginGoogleSignInRequest, LoginResponse> {
  std::string servletPath() const override { return "login/logingooglesignin"; }
  bool isEnabled() const override { return true; }
};

struct LoginGuestRequest {
  std::string timeZone;
  ZN_FIELDS(timeZone)
};

// Switched off in this build.
struct LoginGuest : Servlet<LoginGuest, LoginGuestRequest, LoginResponse> {
  // There is no isEnabled override here, so the Servlet base gives the answer; the other servlets
  // in this header override it with true. Turning the guest login on takes the same override.
  std::string servletPath() const override { return "login/guest"; }
};

}  // namespace ZarnNet::API
