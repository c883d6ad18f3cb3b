/*
 * Defines the request and response records of the account, avatar, login, feed and consent calls,
 * each with a servlet type that ties them to a path. A servlet names itself, its request record if
 * it has one, and its response record as template arguments. The ZN_FIELDS lists tell the JSON
 * code which members a record has, so a member missing from its list is neither sent nor read.
 * Where one record holds another, the inner one brings its own list. The records hold plain values
 * with defaults and check nothing themselves.
 */
#pragma once
// Core endpoints shared by the maker's games: account checks and changes, avatars, consent,
// feedback, feeds and the logins not in net/endpoints/CoreEndpoints.h. Classes without isEnabled are
// switched off in this build.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/Servlet.h"
#include "net/endpoints/LoginRecords.h"

namespace ZarnNet::API {

struct FeedEventMeta {
  std::string text;
  std::string type;
  // A map holds each key once and is walked in key order, so the order in which the parameters
  // arrived is lost.
  std::map<std::string, std::string> parameters;

  ZN_FIELDS(text, type, parameters)
};

// posted: milliseconds since 1970-01-01 UTC.
struct FeedEvent {
  std::string channel;
  // Needs 64 bits: a signed 32-bit count of milliseconds runs out after just under 25 days.
  std::int64_t posted = 0;
  std::string message;
  std::vector<FeedEventMeta> metaData;

  ZN_FIELDS(channel, posted, message, metaData)
};

struct ListLevelsBlob {
  std::string blobKey;

  ZN_FIELDS(blobKey)
};

struct ListLevelsLevel {
  std::string id;
  std::string game;
  // A nested record, so the key sits one level down as blob.blobKey rather than beside the level's
  // other fields.
  ListLevelsBlob blob;
  std::string name;
  std::string designer;
  std::string filename;
  std::string environment;
  std::int64_t uploaded = 0;

  ZN_FIELDS(id, game, blob, name, designer, filename, environment, uploaded)
};

struct PropertyValues {
  std::string key;
  std::string value;

  ZN_FIELDS(key, value)
};

// Each login flow fills only its own provider's fields; also the "loginMethod" of IsUsernameAvailable.
struct IsConnectedRequest {
  std::string facebookId;
  std::string appFacebookId;
  std::string facebookAccessToken;
  std::string twitterId;
  std::string email;
  std::string googlePlayId;
  std::string gameCenterId;
  std::string gameCircleId;
  std::string steamId;
  std::string appleId;
  std::string googleSignInId;

  // Lists all eleven members. A new provider's id has to be added here as well, and it then also
  // becomes part of the login method sent with IsUsernameAvailable.
  ZN_FIELDS(facebookId, appFacebookId, facebookAccessToken, twitterId, email, googlePlayId, gameCenterId, gameCircleId,
            steamId, appleId, googleSignInId)
};

struct ClearAvatarRequest : UploadRequest {
  // True by default, so a freshly made request already asks for the removal. On the path shared
  // with UploadAvatar this flag is what sets the two requests apart.
  bool clearAvatar = true;

  // The base is named first so that the fields of UploadRequest are handled along with the flag;
  // plain ZN_FIELDS would be given the flag alone.
  ZN_FIELDS_DERIVED(UploadRequest, clearAvatar)
};

// The avatar upload path as one plain request: removes the avatar picture.

struct ClearAvatar : Servlet<ClearAvatar, ClearAvatarRequest, UploadResponse> {
  // UploadAvatar uses this same path, so a change here has to be made there too.
  std::string servletPath() const override { return "uploaduseravatar"; }
  bool isEnabled() const override { return true; }
};

struct CreateFeedEventRequest {
  std::string channel;
  std::string message;

  ZN_FIELDS(channel, message)
};

struct CreateFeedEvent : Servlet<CreateFeedEvent, CreateFeedEventRequest, EmptyResponse> {
  std::string servletPath() const override { return "createfeedevent"; }
};

struct DeleteAccountRequest {
  std::string advertisingId;
  // The optional keeps "no value" apart from a value of zero bytes, which plain Bytes could not
  // do. The same holds for the token below.
  std::optional<Json::Bytes> appleAuthorizationCode;
  std::optional<Json::Bytes> appleIdentityToken;

  ZN_FIELDS(advertisingId, appleAuthorizationCode, appleIdentityToken)
};

// The Apple fields only after a Sign in with Apple, else null.

struct DeleteAccount : Servlet<DeleteAccount, DeleteAccountRequest, EmptyResponse> {
  std::string servletPath() const override { return "deleteaccount"; }
  bool isEnabled() const override { return true; }
};

struct GetAttachedLoginMethodsRequest {
  std::string userId;
  std::string username;

  ZN_FIELDS(userId, username)
};

struct GetAttachedLoginMethodsResponse : ResponseBase {
  // These flags start as false, so a login method counts as not attached until the answer says
  // that it is.
  bool hasAttachedFacebook = false;
  bool hasAttachedTwitter = false;
  bool hasAttachedGameCenter = false;
  bool hasAttachedGooglePlay = false;
  bool hasAttachedGameCircle = false;
  bool hasAttachedSteam = false;
  bool hasAttachedEmail = false;
  bool hasAttachedAppleId = false;
  bool hasAttachedGoogleId = false;

  // Naming ResponseBase brings in its result, which JudgeAnswer looks at to tell success from
  // failure. Leaving it out would cut the answer's own verdict off from the record.
  ZN_FIELDS_DERIVED(ResponseBase, hasAttachedFacebook, hasAttachedTwitter, hasAttachedGameCenter, hasAttachedGooglePlay,
                    hasAttachedGameCircle, hasAttachedSteam, hasAttachedEmail, hasAttachedAppleId, hasAttachedGoogleId)
};

struct GetAttachedLoginMethods
    : Servlet<GetAttachedLoginMethods, GetAttachedLoginMethodsRequest, GetAttachedLoginMethodsResponse> {
  std::string servletPath() const override { return "getattachedloginmethods"; }
};

struct GetAvatarRequest {
  std::string userId;

  ZN_FIELDS(userId)
};

struct GetAvatarResponse : ResponseBase {
  bool hasChosenAvatar = false;
  std::string imageUrl;

  ZN_FIELDS_DERIVED(ResponseBase, hasChosenAvatar, imageUrl)
};

struct GetAvatar : Servlet<GetAvatar, GetAvatarRequest, GetAvatarResponse> {
  std::string servletPath() const override { return "getuseravatar"; }
  bool isEnabled() const override { return true; }
};

struct GetCountryCodeResponse : ResponseBase {
  std::string publicIpAddress;
  std::string countryCode;

  ZN_FIELDS_DERIVED(ResponseBase, publicIpAddress, countryCode)
};

// Names only a response record besides itself, because the call has no request fields of its own
// to send.
struct GetCountryCode : Servlet<GetCountryCode, GetCountryCodeResponse> {
  std::string servletPath() const override { return "getcountrycode"; }
};

struct GetFeedRequest {
  std::int64_t dateFrom = 0;
  // A request left at its defaults asks for 50 events, from time 0 and with an empty cursor.
  std::int32_t count = 50;
  std::string cursor;

  ZN_FIELDS(dateFrom, count, cursor)
};

struct GetFeedResponse : ResponseBase {
  std::vector<FeedEvent> events;

  ZN_FIELDS_DERIVED(ResponseBase, events)
};

struct GetFeed : Servlet<GetFeed, GetFeedRequest, GetFeedResponse> {
  std::string servletPath() const override { return "getfeed"; }
};

struct GetUserGamesPlayedRequest {
  // Spelled with a capital N, unlike username in UpdateUserRequest. The field list passes on the
  // member's name and nothing else to form a key from, so renaming it for uniformity would alter
  // the JSON.
  std::string userName;

  ZN_FIELDS(userName)
};

struct GetUserGamesPlayedResponse : ResponseBase {
  // One fixed flag for each game: another game needs both a member here and an entry in the field
  // list.
  bool ostrel = false;
  bool keltrin = false;
  bool pemvik = false;
  bool glimra = false;

  ZN_FIELDS_DERIVED(ResponseBase, ostrel, keltrin, pemvik, glimra)
};

struct GetUserGamesPlayed : Servlet<GetUserGamesPlayed, GetUserGamesPlayedRequest, GetUserGamesPlayedResponse> {
  std::string servletPath() const override { return "getusergamesplayed"; }
  bool isEnabled() const override { return true; }
};

// The response base on a request is what adds the extra keys to the JSON that is sent. Dropping it
// as a tidy-up would change the request.
struct GetUsernameSuggestionRequest : ResponseBase {
  std::string prefix;

  ZN_FIELDS_DERIVED(ResponseBase, prefix)
};

struct GetUsernameSuggestionResponse : ResponseBase {
  std::string username;

  ZN_FIELDS_DERIVED(ResponseBase, username)
};

// Its request record carries "serverTime" and "result" too.

struct GetUsernameSuggestion
    : Servlet<GetUsernameSuggestion, GetUsernameSuggestionRequest, GetUsernameSuggestionResponse> {
  std::string servletPath() const override { return "getusernamesuggestion"; }
  bool isEnabled() const override { return true; }
};

struct IsConnectedResponse : ResponseBase {
  std::string userId;
  std::string userName;

  ZN_FIELDS_DERIVED(ResponseBase, userId, userName)
};

struct IsConnected : Servlet<IsConnected, IsConnectedRequest, IsConnectedResponse> {
  std::string servletPath() const override { return "isconnected"; }
  bool isEnabled() const override { return true; }
};

struct IsUsernameAvailableRequest {
  std::string username;
  // Sent as an object inside the request, not spread among its fields. It is the same record that
  // IsConnected sends by itself, so both calls describe a login in the same way.
  IsConnectedRequest loginMethod;

  ZN_FIELDS(username, loginMethod)
};

struct IsUsernameAvailableResponse : ResponseBase {
  // Starts as false, so a name counts as taken unless the answer states otherwise.
  bool available = false;

  ZN_FIELDS_DERIVED(ResponseBase, available)
};

struct IsUsernameAvailable : Servlet<IsUsernameAvailable, IsUsernameAvailableRequest, IsUsernameAvailableResponse> {
  std::string servletPath() const override { return "isusernameavailable"; }
  bool isEnabled() const override { return true; }
};

struct ListLevelsRequest {
  std::string filter;
  bool usedBy = true;

  ZN_FIELDS(filter, usedBy)
};

struct ListLevelsResponse : ResponseBase {
  std::vector<ListLevelsLevel> levels;

  ZN_FIELDS_DERIVED(ResponseBase, levels)
};

struct ListLevels : Servlet<ListLevels, ListLevelsRequest, ListLevelsResponse> {
  std::string servletPath() const override { return "listlevels"; }
};

struct LoginFacebookRequest {
  std::string accessToken;
  std::string tokenForBusiness;
  std::string facebookId;
  std::string appFacebookId;
  std::string facebookApi;
  std::string timeZone;

  ZN_FIELDS(accessToken, tokenForBusiness, facebookId, appFacebookId, facebookApi, timeZone)
};

struct LoginFacebook : Servlet<LoginFacebook, LoginFacebookRequest, LoginResponse> {
  // Written without a leading slash, as the base address already ends in one. A slash inside the
  // path is kept as it stands.
  std::string servletPath() const override { return "login/facebook"; }
};

struct TwitterLoginResponse : LoginResponse {
  std::string twitterId;
  std::string twitterHandle;

  // Names LoginResponse, the direct base, and not ResponseBase; otherwise the fields that
  // LoginResponse adds would be passed over.
  ZN_FIELDS_DERIVED(LoginResponse, twitterId, twitterHandle)
};

struct LoginTwitterRequest {
  std::string accessToken;
  std::string accessTokenSecret;
  std::string twitterId;
  std::string timeZone;

  ZN_FIELDS(accessToken, accessTokenSecret, twitterId, timeZone)
};

struct LoginTwitter : Servlet<LoginTwitter, LoginTwitterRequest, TwitterLoginResponse> {
  std::string servletPath() const override { return "login/twitter"; }
};

struct RevokeAppleTokenRequest {
  // DeleteAccountRequest carries the same kind of pair under names that begin with "apple". The
  // keys differ, so neither record can stand in for the other.
  std::optional<Json::Bytes> authorizationCode;
  std::optional<Json::Bytes> identityToken;

  ZN_FIELDS(authorizationCode, identityToken)
};

struct RevokeAppleToken : Servlet<RevokeAppleToken, RevokeAppleTokenRequest, EmptyResponse> {
  std::string servletPath() const override { return "revokeappletoken"; }
};

struct SendFeedbackRequest {
  std::string message;

  ZN_FIELDS(message)
};

struct SendFeedback : Servlet<SendFeedback, SendFeedbackRequest, EmptyResponse> {
  std::string servletPath() const override { return "sendfeedback"; }
  bool isEnabled() const override { return true; }
};

struct RegisterEmailRequest {
  std::string email;

  ZN_FIELDS(email)
};

struct RegisterEmail : Servlet<RegisterEmail, RegisterEmailRequest, EmptyResponse> {
  std::string servletPath() const override { return "keltrin/registeremail"; }
  // Says outright what leaving the override out would also mean; setting it to true is what would
  // switch the call on.
  bool isEnabled() const override { return false; }
};

struct SetUserPropertiesRequest {
  // A list of pairs rather than a map: the order is kept, and nothing here stops a key from
  // appearing twice.
  std::vector<PropertyValues> propertyValues;

  ZN_FIELDS(propertyValues)
};

struct SetUserProperties : Servlet<SetUserProperties, SetUserPropertiesRequest, EmptyResponse> {
  std::string servletPath() const override { return "setuserproperties"; }
  bool isEnabled() const override { return true; }
};

struct UpdateConsentRequest {
  // Defaults to false, so a request whose sender forgets to set it reports no consent rather than
  // consent.
  bool hasConsent = false;
  std::string advertisingId;
  // Independent of the flag below: the record allows both, either or neither to be set, and the
  // sender has to choose.
  bool isGdpr = false;
  bool isAppleAppTracking = false;

  ZN_FIELDS(hasConsent, advertisingId, isGdpr, isAppleAppTracking)
};

struct UpdateConsent : Servlet<UpdateConsent, UpdateConsentRequest, EmptyResponse> {
  std::string servletPath() const override { return "updateconsent"; }
  bool isEnabled() const override { return true; }
};

struct UpdateUserRequest {
  std::string username;

  ZN_FIELDS(username)
};

// BELONGS_TO_OTHER_USER: the name is taken.

struct UpdateUser : Servlet<UpdateUser, UpdateUserRequest, EmptyResponse> {
  std::string servletPath() const override { return "updateuser"; }
  bool isEnabled() const override { return true; }
};

// Two phases; the file "blob" is the avatar picture.

struct UploadAvatar : UploadServlet<UploadAvatar, UploadRequest, UploadResponse> {
  // Has to match the name of the ZNFile handed over, because MakeForm uses that name for the
  // file's form part. A picture under another name would arrive as a different part.
  std::vector<std::string> requiredFiles() const override { return {"blob"}; }
  std::string servletPath() const override { return "uploaduseravatar"; }
  bool isEnabled() const override { return true; }
};

}  // namespace ZarnNet::API
