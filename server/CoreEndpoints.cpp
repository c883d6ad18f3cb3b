// Core endpoints: the server clock, the sign-in provider logins and players' public fields.

#include "Backend.h"
#include "net/endpoints/LoginRecords.h"

namespace glimra::server {

namespace {

// A provider login opens a session only for the player id its sign-in token vouches for.
void CheckSignInToken(const RequestContext& ctx, Provider provider, const std::string& providerId) {
  // With no key configured, the login is refused before the request's token is even looked at, so
  // a wrong token and a good one get the same answer.
  if (!ctx.signInKey) throw ApiError(ResponseStatus::FAILED, "This server takes no provider logins (no sign-in key)");
  auto token = ctx.data.find("signInToken");
  // The type is tested before get_ref, which throws its own exception on a value that is not a
  // string. An absent, non-string or empty token thus ends in the same ApiError.
  if (token == ctx.data.end() || !token->is_string() || token->get_ref<const std::string&>().empty()) {
    throw ApiError(ResponseStatus::INVALID_ACCESS_TOKEN, "Missing sign-in token");
  }
  const std::string& text = token->get_ref<const std::string&>();
  platform::SignInClaims claims;
  // The provider and id come from the request, so they are passed in to be checked against the
  // token rather than believed. The claims filled in here supply the expiry that UseSignInToken
  // takes below.
  const auto check =
      platform::VerifySignInToken(*ctx.signInKey, text, ProviderName(provider), providerId, ctx.now, &claims);
  // Expiry has the same status as other refusals but its own message. Both refusals come before
  // UseSignInToken, so a token that fails verification is never recorded as used.
  if (check == platform::TokenCheck::Expired)
    throw ApiError(ResponseStatus::INVALID_ACCESS_TOKEN, "Sign-in token expired");
  if (check != platform::TokenCheck::Valid)
    throw ApiError(ResponseStatus::INVALID_ACCESS_TOKEN, "Invalid sign-in token");
  // A token seen on the way (a log, a proxy) must not open another session.
  if (!ctx.accounts.UseSignInToken(text, claims.expiresAt, ctx.now))
    throw ApiError(ResponseStatus::INVALID_ACCESS_TOKEN, "Sign-in token already used");
}

// The shared body of the four provider logins: check the token, log in, then copy the account and
// its provider links into the client's response type. The name is just handed to
// LoginWithProvider; the answer takes its name from the account.
Reply LoginAnswer(RequestContext& ctx, Provider provider, const std::string& providerId, const std::string& name) {
  // Must stay first: it throws on refusal, and that exception is what keeps the login below from
  // running.
  CheckSignInToken(ctx, provider, providerId);
  const Accounts::Login login = ctx.accounts.LoginWithProvider(provider, providerId, name, ctx.now);
  const ProviderLinks links = ctx.accounts.Links(login.account.rowId);
  ZarnNet::API::LoginResponse r;
  r.userId = login.account.userId;
  r.password = login.password;
  // Both fields carry the account's username, which may differ from the name sent with the
  // request.
  r.name = login.account.username;
  r.username = login.account.username;
  r.authentication = login.account.authentication;
  r.hasAttachedGameCenter = links.gameCenter;
  r.hasAttachedGooglePlay = links.googlePlay;
  r.hasAttachedAppleId = links.apple;
  r.hasAttachedGoogleSignInId = links.googleSignIn;
  Reply reply;
  r.WriteJson(reply.fields);
  // Nothing above sets these two on r, so whatever WriteJson wrote for them is dropped. The time
  // is supplied outside the handlers, as the empty Reply of getservertime relies on.
  reply.fields.erase("serverTime");
  reply.fields.erase("result");
  return reply;
}

}  // namespace

// The handlers registered here pass false and must cope with ctx.user being unset; glimra/getuser
// tests it before use.
void RegisterCoreEndpoints(Backend& backend) {
  RegisterUsernameEndpoints(backend);
  RegisterAvatarEndpoints(backend);
  RegisterFeedbackEndpoints(backend);
  // The answer's "serverTime" is all the client wants.
  backend.Register("getservertime", {false, [](RequestContext&) { return Reply{}; }});
  // A withdrawn consent: the request log keeps it; nothing else is stored.
  backend.Register("updateconsent", {false, [](RequestContext&) { return Reply{}; }});

  backend.Register("login/googleplay", {false, [](RequestContext& ctx) {
                                          // The id is read while the arguments are built, so a
                                          // request without it fails before its token is checked
                                          // or used up.
                                          return LoginAnswer(ctx, Provider::GooglePlay, ctx.RequireString("playerId"),
                                                             ctx.OptionalString("name"));
                                        }});
  backend.Register("login/gamecenter", {false, [](RequestContext& ctx) {
                                          return LoginAnswer(ctx, Provider::GameCenter, ctx.RequireString("playerId"),
                                                             ctx.OptionalString("name"));
                                        }});
  // Apple and Google Sign-In give no display name; the account starts with a generated one.
  backend.Register("login/apple", {false, [](RequestContext& ctx) {
                                     return LoginAnswer(ctx, Provider::Apple, ctx.RequireString("appleId"), "");
                                   }});
  backend.Register("login/logingooglesignin", {false, [](RequestContext& ctx) {
                                                 return LoginAnswer(ctx, Provider::GoogleSignIn,
                                                                    ctx.RequireString("googleSignInId"), "");
                                               }});

  // A player's public fields, by id, else by name, else the signed-in player's own; never
  // sessions, logins or provider ids.
  backend.Register("glimra/getuser", {false, [](RequestContext& ctx) {
                                        const std::string userId = ctx.OptionalString("userId");
                                        const std::string username = ctx.OptionalString("username");
                                        // Sizes count bytes, not characters: 64 pass, 65 are
                                        // refused. Both are tested, so an overlong username fails
                                        // the request even when a userId is given and the name
                                        // would go unused.
                                        if (userId.size() > 64 || username.size() > 64)
                                          throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Parameter too long");
                                        std::optional<Account> account;
                                        // The first parameter given decides alone. A userId that
                                        // matches nobody ends in "No such user" even if the
                                        // username sent with it exists.
                                        if (!userId.empty())
                                          account = ctx.accounts.Find(userId);
                                        else if (!username.empty())
                                          account = ctx.accounts.FindByName(username);
                                        else if (ctx.user)  // neither: the signed-in player's own
                                          account = ctx.user;
                                        else
                                          throw ApiError(ResponseStatus::WRONG_PARAMETERS, "Missing parameter: userId");
                                        if (!account) throw ApiError(ResponseStatus::FAILED, "No such user");
                                        Reply reply;
                                        // The fields are picked one by one, so a new member of
                                        // Account stays private until it is added here. The row id
                                        // is used to fetch the properties but is not sent.
                                        reply.fields["user"] = {
                                            {"userId", account->userId},
                                            {"username", account->username},
                                            {"avatarUrl", ""},
                                            {"hasChosenAvatar", false},
                                            {"authentication", static_cast<int>(account->authentication)},
                                            {"properties", ctx.accounts.Properties(account->rowId)}};
                                        reply.fields["team"] = nullptr;
                                        return reply;
                                      }});
}

}  // namespace glimra::server
