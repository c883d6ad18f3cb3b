/*
 * Declares server calls as small types: a servlet struct names its path and, through its template
 * arguments, the records it exchanges. A Servlet with two arguments sends no request record; with
 * three, the request comes before the answer. Records list their members in ZN_FIELDS, or in
 * ZN_FIELDS_DERIVED when they build on a base, so a new member has to be added to that list too.
 * There is little behaviour beyond the paths: GetRaceEventsResponse hands its loaded events to a
 * NetServices hook, and DeletePublishedLevel switches itself on. Paged lists send a page size and
 * a cursor and get a cursor back.
 */
#pragma once
// The sibling racing game's endpoints ("keltrin/"), kept in this one: tournaments, leagues, a
// replay ladder, race events and player-made levels. All are switched off but the replay
// download and DeletePublishedLevel. Teams are in TeamEndpoints.h, duels in DuelEndpoints.h.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/LastOnline.h"
#include "net/NetServices.h"
#include "net/Servlet.h"
#include "net/endpoints/GameEndpoints.h"
#include "net/endpoints/GameRecords.h"
#include "net/endpoints/ScoreEndpoints.h"
#include "net/endpoints/TeamRecords.h"

namespace ZarnNet::Keltrin::Versus {

struct GetFriendNotificationsOpponent {
  std::string userId;

  ZN_FIELDS(userId)
};

// Brings user ids alone, so a name or picture for an opponent has to be looked up separately. An
// empty list simply means there is nobody to notify about.
struct GetFriendNotificationsResponse : ResponseBase {
  std::vector<GetFriendNotificationsOpponent> opponents;

  ZN_FIELDS_DERIVED(ResponseBase, opponents)
};

struct GetFriendNotifications : Servlet<GetFriendNotifications, GetFriendNotificationsResponse> {
  std::string servletPath() const override { return "keltrin/versus/getfriendnotifications"; }
};

}  // namespace ZarnNet::Keltrin::Versus

namespace ZarnNet::API::Tournament {

// The values run from 0 without gaps, and the name list at the end of this header gives the names
// by order alone. A status added here needs its name there at the same place.
enum class AreWeThereYetStatus : std::int32_t { Idle = 0, Cancelled = 1, Queued = 2, InGame = 3, Error = 4 };

struct AreWeThereYetPlayer {
  std::string userId;
  std::string username;
  std::int32_t rating = 0;

  ZN_FIELDS(userId, username, rating)
};

// One record serves every status, so the caller has to read status before the rest: gameId,
// levelId and players keep their empty defaults when the answer does not fill them. A fresh record
// reads as Idle with nobody queued.
struct AreWeThereYetResponse : ResponseBase {
  AreWeThereYetStatus status = AreWeThereYetStatus::Idle;
  std::string gameId;
  std::string levelId;
  std::vector<AreWeThereYetPlayer> players;
  std::int64_t playersInQueue = 0;

  ZN_FIELDS_DERIVED(ResponseBase, status, gameId, levelId, players, playersInQueue)
};

// Takes no request record, so a client can repeat it unchanged while it waits. The answer is where
// a client gets the gameId that ReportResults later sends back.
struct AreWeThereYet : Servlet<AreWeThereYet, AreWeThereYetResponse> {
  std::string servletPath() const override { return "keltrin/tournament/arewethereyet"; }
};

struct DebugLaunch : Servlet<DebugLaunch, EmptyResponse> {
  std::string servletPath() const override { return "keltrin/tournament/debuglaunch"; }
};

// Gives the standing as a rank with pips out of maxPips. maxPips starts at 0, so code that divides
// by it to draw a progress bar must check for 0 first.
struct GetRatingResponse : ResponseBase {
  std::int32_t rank = 0;
  std::int32_t pips = 0;
  std::int32_t maxPips = 0;

  ZN_FIELDS_DERIVED(ResponseBase, rank, pips, maxPips)
};

struct GetRating : Servlet<GetRating, GetRatingResponse> {
  std::string servletPath() const override { return "keltrin/tournament/getrating"; }
};

// Names no tournament, unlike SignUp, which sends a tournamentId. The EmptyResponse brings back no
// new queue state; AreWeThereYet is the call that reports it.
struct Leave : Servlet<Leave, EmptyResponse> {
  std::string servletPath() const override { return "keltrin/tournament/leave"; }
};

struct PlayerResult {
  std::string userId;
  // Optional so that a player without a time differs from one with a time of 0; distance is a
  // plain number and cannot make that difference.
  std::optional<float> time;
  float distance = 0;
  // Set separately for each player and off by default, so a result whose caller forgets it does
  // not ask for a new rating.
  bool calculateRating = false;

  ZN_FIELDS(userId, time, distance, calculateRating)
};

struct PlayerRating {
  std::int32_t oldRating = 0;
  std::int32_t newRating = 0;
  std::int32_t ratingAdjustment = 0;

  ZN_FIELDS(oldRating, newRating, ratingAdjustment)
};

// Covers a whole game in one request: gameId says which, and results holds one entry per reported
// player.
struct ReportResultsRequest {
  std::string gameId;
  std::vector<PlayerResult> results;

  ZN_FIELDS(gameId, results)
};

struct ReportResultsResponse : ResponseBase {
  // PlayerRating holds no user id, so the map's key is what tells whose rating an entry is. Look
  // players up by key rather than by their position in the reported results, since a map is
  // ordered by key.
  std::map<std::string, PlayerRating> playerRatings;

  ZN_FIELDS_DERIVED(ResponseBase, playerRatings)
};

struct ReportResults : Servlet<ReportResults, ReportResultsRequest, ReportResultsResponse> {
  std::string servletPath() const override { return "keltrin/tournament/reportresults"; }
};

// Keeps the signing user in userId apart from the list in memberIds. Nothing in the record adds
// the one to the other, so the caller decides whether userId also appears in the list.
struct SignUpRequest {
  std::string tournamentId;
  std::vector<std::string> memberIds;
  std::string userId;

  ZN_FIELDS(tournamentId, memberIds, userId)
};

struct SignUp : Servlet<SignUp, SignUpRequest, EmptyResponse> {
  std::string servletPath() const override { return "keltrin/tournament/signup"; }
};

}  // namespace ZarnNet::API::Tournament

namespace ZarnNet::API::Keltrin {

struct AddFeaturedLevelRequest {
  std::string category;
  std::string levelId;

  ZN_FIELDS(category, levelId)
};

struct AddFeaturedLevel : Servlet<AddFeaturedLevel, AddFeaturedLevelRequest, EmptyResponse> {
  std::string servletPath() const override { return "keltrin/addfeaturedlevel"; }
};

// trophyAmount is signed, so the type allows a negative amount as well. restartPlacements is off
// unless the caller asks for it.
struct AddTrophiesRequest {
  std::int32_t trophyAmount = 0;
  std::int32_t season = 0;
  bool restartPlacements = false;

  ZN_FIELDS(trophyAmount, season, restartPlacements)
};

struct AddTrophiesResponse : ResponseBase {
  std::string message;

  ZN_FIELDS_DERIVED(ResponseBase, message)
};

// The path lies under versus/ although the type is in the plain Keltrin namespace; the namespace
// does not determine the path anywhere here, so moving a type leaves its address alone.
struct AddTrophies : Servlet<AddTrophies, AddTrophiesRequest, AddTrophiesResponse> {
  std::string servletPath() const override { return "keltrin/versus/addtrophies"; }
};

// Identifies the guest account by its own id and password. No field names the account it is to be
// connected to, so that has to be known from outside this record.
struct ConnectGuestAccountRequest {
  std::string guestUserId;
  std::string guestPassword;

  ZN_FIELDS(guestUserId, guestPassword)
};

struct ConnectGuestAccount : Servlet<ConnectGuestAccount, ConnectGuestAccountRequest, EmptyResponse> {
  std::string servletPath() const override { return "keltrin/connectguestaccount"; }
};

struct GetBikeUnlockDatesResponse : ResponseBase {
  std::vector<BikeUnlockDate> bikeUnlockDates;

  ZN_FIELDS_DERIVED(ResponseBase, bikeUnlockDates)
};

struct GetBikeUnlockDates : Servlet<GetBikeUnlockDates, GetBikeUnlockDatesResponse> {
  std::string servletPath() const override { return "keltrin/getbikeunlockdates"; }
};

struct Builder {
  std::string name;
  std::string userId;
  std::int64_t rating = 0;
  std::int64_t levels = 0;

  ZN_FIELDS(name, userId, rating, levels)
};

// For the next page, put the cursor of the last answer in a new request and keep the page size.
// With 25 a page, 60 builders would take three requests, of 25, 25 and 10.
struct GetBuildersRequest {
  std::int32_t pageSize = 25;
  std::string cursor;

  ZN_FIELDS(pageSize, cursor)
};

struct GetBuildersResponse : ResponseBase {
  std::vector<Builder> builders;
  std::string cursor;

  ZN_FIELDS_DERIVED(ResponseBase, builders, cursor)
};

struct GetBuilders : Servlet<GetBuilders, GetBuildersRequest, GetBuildersResponse> {
  std::string servletPath() const override { return "keltrin/getbuilders"; }
};

// The page is far larger than the 25 of the other paged lists here because the answer holds bare
// level ids, not whole PublishedLevel records.
struct GetFavoriteLevelsRequest {
  std::int32_t pageSize = 500;
  std::string cursor;

  ZN_FIELDS(pageSize, cursor)
};

struct GetFavoriteLevelsResponse : ResponseBase {
  std::vector<std::string> levelIds;
  std::string cursor;

  ZN_FIELDS_DERIVED(ResponseBase, levelIds, cursor)
};

struct GetFavoriteLevels : Servlet<GetFavoriteLevels, GetFavoriteLevelsRequest, GetFavoriteLevelsResponse> {
  std::string servletPath() const override { return "keltrin/getfavoritelevels"; }
};

// Pages through one category. The category belongs in each request of a run, as the cursor is a
// separate field and does not replace it.
struct GetFeaturedLevelsRequest {
  std::int32_t pageSize = 25;
  std::string cursor;
  std::string category;

  ZN_FIELDS(pageSize, cursor, category)
};

struct GetFeaturedLevelsResponse : ResponseBase {
  std::vector<PublishedLevel> levels;
  std::string cursor;

  ZN_FIELDS_DERIVED(ResponseBase, levels, cursor)
};

struct GetFeaturedLevels : Servlet<GetFeaturedLevels, GetFeaturedLevelsRequest, GetFeaturedLevelsResponse> {
  std::string servletPath() const override { return "keltrin/getfeaturedlevels"; }
};

using GetLeaderboardRequest = API::GetLeaderboardRequest;
using GetLeaderboardResponse = API::GetLeaderboardResponse;

// Shares both records with GetLeaderboard through the aliases above, so a caller can switch
// between the two boards by changing the servlet type only.
struct GetFollowingLeaderboard : Servlet<GetFollowingLeaderboard, GetLeaderboardRequest, GetLeaderboardResponse> {
  std::string servletPath() const override { return "keltrin/getfollowingleaderboard"; }
};

// DownloadServlet takes a request but no answer record, as what comes back is a file rather than
// fields. Unlike DeletePublishedLevel, it has no isEnabled of its own and takes its switch from
// the base.
struct GetHighscoreBlob : DownloadServlet<GetHighscoreBlob, API::GetHighscoreBlobRequest> {
  std::string servletPath() const override { return "keltrin/gethighscoreblob"; }
};

struct GetHighscoresByTime
    : Servlet<GetHighscoresByTime, API::GetHighscoresByTimeRequest, API::GetHighscoresByTimeResponse> {
  std::string servletPath() const override { return "keltrin/gethighscoresbytime"; }
};

struct GetIsPublishedLevelNameAvailableRequest {
  std::string levelName;

  ZN_FIELDS(levelName)
};

struct GetIsPublishedLevelNameAvailableResponse : ResponseBase {
  // Starts as false, so a name counts as taken until an answer says that it is free.
  bool available = false;

  ZN_FIELDS_DERIVED(ResponseBase, available)
};

struct GetIsPublishedLevelNameAvailable
    : Servlet<GetIsPublishedLevelNameAvailable, GetIsPublishedLevelNameAvailableRequest,
              GetIsPublishedLevelNameAvailableResponse> {
  std::string servletPath() const override { return "keltrin/getispublishedlevelnameavailable"; }
};

struct GetLeaderboard : Servlet<GetLeaderboard, GetLeaderboardRequest, GetLeaderboardResponse> {
  std::string servletPath() const override { return "keltrin/getleaderboard"; }
};

struct GetLeaderboardRank
    : Servlet<GetLeaderboardRank, API::GetLeaderboardRankRequest, API::GetLeaderboardRankResponse> {
  std::string servletPath() const override { return "keltrin/getleaderboardrank"; }
};

struct GetLevelPack : Servlet<GetLevelPack, API::GetLevelPackRequest, API::GetLevelPackResponse> {
  std::string servletPath() const override { return "keltrin/getlevelpack"; }
};

struct GetPlayVsFriendLevelsBundleResponse : ResponseBase {
  // The full name is needed. Inside ZarnNet::API::Keltrin a plain Keltrin::Versus would find
  // ZarnNet::API::Keltrin::Versus first, and that namespace holds the duel records, not this
  // bundle.
  ZarnNet::Keltrin::Versus::PlayVsFriendLevelsBundle bundle;

  ZN_FIELDS_DERIVED(ResponseBase, bundle)
};

struct GetPlayVsFriendLevelsBundle : Servlet<GetPlayVsFriendLevelsBundle, GetPlayVsFriendLevelsBundleResponse> {
  std::string servletPath() const override { return "keltrin/versus/getplayvsfriendlevelsbundle"; }
};

// Both random-level answers hold one level (net/endpoints/LevelRecords.h).
using GetRandomLevelFromPackResponse = GetRandomPublishedLevelResponse;

struct GetRandomLevelFromPack
    : Servlet<GetRandomLevelFromPack, GetRandomLevelFromPackRequest, GetRandomLevelFromPackResponse> {
  std::string servletPath() const override { return "keltrin/getrandomlevelfrompack"; }
};

// Sends no request record, whereas the pack version has to say which pack to draw from. Both
// answers are the same type, so one handler can take either.
struct GetRandomPublishedLevel : Servlet<GetRandomPublishedLevel, GetRandomPublishedLevelResponse> {
  std::string servletPath() const override { return "keltrin/getrandompublishedlevel"; }
};

// Works like the other paged lists but adds a sort order. Keep the same order through all pages of
// a run, since a cursor belongs to the order in which its list was walked.
struct GetUnratedPublishedLevelsRequest {
  PublishedLevel::Order order = PublishedLevel::Order::None;
  std::int32_t pageSize = 25;
  std::string cursor;

  ZN_FIELDS(order, pageSize, cursor)
};

struct GetUnratedPublishedLevelsResponse : ResponseBase {
  std::vector<PublishedLevel> levels;
  std::string cursor;

  ZN_FIELDS_DERIVED(ResponseBase, levels, cursor)
};

struct GetUnratedPublishedLevels
    : Servlet<GetUnratedPublishedLevels, GetUnratedPublishedLevelsRequest, GetUnratedPublishedLevelsResponse> {
  std::string servletPath() const override { return "keltrin/getunratedpublishedlevels"; }
};

struct GetUsersData : Servlet<GetUsersData, API::GetUsersDataRequest, API::GetUsersDataResponse> {
  std::string servletPath() const override { return "keltrin/getusersdata"; }
};

struct GetUsersLeaderboard
    : Servlet<GetUsersLeaderboard, API::GetUsersLeaderboardRequest, API::GetUsersLeaderboardResponse> {
  std::string servletPath() const override { return "keltrin/getusersleaderboard"; }
};

// States the wanted result instead of flipping the present one, so sending the same request twice
// asks for the same thing. isFavorite starts as false: a request with only the level id set asks
// to remove the mark.
struct MarkFavoriteLevelRequest {
  std::string levelId;
  bool isFavorite = false;

  ZN_FIELDS(levelId, isFavorite)
};

struct MarkFavoriteLevel : Servlet<MarkFavoriteLevel, MarkFavoriteLevelRequest, EmptyResponse> {
  std::string servletPath() const override { return "keltrin/markfavoritelevel"; }
};

// A bool has no neutral value, so every request carries a verdict; one with like left alone is
// sent as not liking the level.
struct RateLevelRequest {
  std::string levelId;
  bool like = false;

  ZN_FIELDS(levelId, like)
};

struct RateLevel : Servlet<RateLevel, RateLevelRequest, EmptyResponse> {
  std::string servletPath() const override { return "keltrin/ratelevel"; }
};

// A plain request, though its records are those of an upload.

struct RemoveHighscore : Servlet<RemoveHighscore, API::RemoveHighscoreRequest, API::RemoveHighscoreResponse> {
  std::string servletPath() const override { return "keltrin/removehighscore"; }
};

struct SetHighscore : UploadServlet<SetHighscore, API::SetHighscoreRequest, API::SetHighscoreResponse> {
  // Names the file part that must accompany the request fields. UploadReplay uses the same name,
  // and the caller has to attach its data under exactly "blob".
  std::vector<std::string> requiredFiles() const override { return {"blob"}; }
  std::string servletPath() const override { return "keltrin/sethighscore"; }
};

// Hands back a time with the answer, so a caller can use that instead of the device's clock, which
// the player may have set differently. It stays 0 if the answer does not carry it.
struct SetUserLastOnlineResponse : ResponseBase {
  std::int64_t nowTimestamp = 0;

  ZN_FIELDS_DERIVED(ResponseBase, nowTimestamp)
};

struct SetUserLastOnline : Servlet<SetUserLastOnline, SetUserLastOnlineResponse> {
  std::string servletPath() const override { return "keltrin/setuserlastonline"; }
};

// Has a list of ids beside separate lists of additions and removals. The record does not compare
// them, so a caller that fills more than one has to keep them consistent, for example by not
// placing an id in both addLevelIds and removeLevelIds.
struct UpdateLevelPackRequest {
  std::string packId;
  std::vector<std::string> levelIds;
  std::vector<std::string> addLevelIds;
  std::vector<std::string> removeLevelIds;

  ZN_FIELDS(packId, levelIds, addLevelIds, removeLevelIds)
};

// Returns the pack's ids along with a message, so the caller can replace its own copy instead of
// working out the result from the lists it sent.
struct UpdateLevelPackResponse : ResponseBase {
  std::string message;
  std::vector<std::string> levelIds;

  ZN_FIELDS_DERIVED(ResponseBase, message, levelIds)
};

struct UpdateLevelPack : Servlet<UpdateLevelPack, UpdateLevelPackRequest, UpdateLevelPackResponse> {
  std::string servletPath() const override { return "keltrin/updatelevelpack"; }
};

struct DeletePublishedLevelRequest {
  std::string levelId;

  ZN_FIELDS(levelId)
};

// The flag comes in addition to the fields of ResponseBase and stays false unless the answer sets
// it, so a caller has to look at it separately from whether the call succeeded.
struct DeletePublishedLevelResponse : ResponseBase {
  bool isImmortalized = false;

  ZN_FIELDS_DERIVED(ResponseBase, isImmortalized)
};

// Sent: the track information popup deletes a published track with it.

struct DeletePublishedLevel : Servlet<DeletePublishedLevel, DeletePublishedLevelRequest, DeletePublishedLevelResponse> {
  // Starts with "glimra/", unlike the other paths in this header. Keep it when sorting or renaming
  // paths by prefix.
  std::string servletPath() const override { return "glimra/deletepublishedlevel"; }
  // Overrides the switch for this one servlet. Without this line it would follow the base like its
  // neighbours, and the popup's delete request would be off with them.
  bool isEnabled() const override { return true; }
};

}  // namespace ZarnNet::API::Keltrin

namespace ZarnNet::API::Keltrin::League {

// 0 is both the default and a possible index, so classIndex alone cannot show that an answer
// lacked it.
struct GetClassResponse : ResponseBase {
  std::int32_t classIndex = 0;

  ZN_FIELDS_DERIVED(ResponseBase, classIndex)
};

struct GetClass : Servlet<GetClass, GetClassResponse> {
  std::string servletPath() const override { return "keltrin/league/getclass"; }
};

// overridePreviousClass is off by default, so replacing a class the player already has takes an
// explicit request.
struct SubmitQualifyTimeRequest {
  float overallTime = 0;
  std::int64_t eventId = 0;
  bool overridePreviousClass = false;

  ZN_FIELDS(overallTime, eventId, overridePreviousClass)
};

// Repeats the field of GetClassResponse, which lets the client learn its class from the submission
// without calling GetClass afterwards.
struct SubmitQualifyTimeResponse : ResponseBase {
  std::int32_t classIndex = 0;

  ZN_FIELDS_DERIVED(ResponseBase, classIndex)
};

struct SubmitQualifyTime : Servlet<SubmitQualifyTime, SubmitQualifyTimeRequest, SubmitQualifyTimeResponse> {
  std::string servletPath() const override { return "keltrin/league/submitqualifytime"; }
};

}  // namespace ZarnNet::API::Keltrin::League

namespace ZarnNet::API::Keltrin::Ladder {

// levelId, tier, bikeLevel, skill and settings have the same names and types as in
// UploadReplayRequest: a replay is described on upload by the values it is searched with here. A
// change to one of these fields has to be made in both records.
struct MatchmakeReplaysRequest {
  std::string levelId;
  std::int64_t tier = 0;
  std::int32_t bikeLevel = 0;
  std::int64_t skill = 0;
  std::string settings;
  bool easyMode = false;
  float percentile = 0;
  // Starts at 0, so the caller has to set how many replays it wants.
  std::int32_t numReplays = 0;

  ZN_FIELDS(levelId, tier, bikeLevel, skill, settings, easyMode, percentile, numReplays)
};

// Two flat lists instead of one list of pairs. Only the position can link a replay id to a blob
// key, so do not sort or filter one list without the other.
struct MatchmakeReplaysResponse : ResponseBase {
  std::vector<std::string> replayIds;
  std::vector<std::string> blobKeys;

  ZN_FIELDS_DERIVED(ResponseBase, replayIds, blobKeys)
};

struct MatchmakeReplays : Servlet<MatchmakeReplays, MatchmakeReplaysRequest, MatchmakeReplaysResponse> {
  std::string servletPath() const override { return "keltrin/ladder/matchmakereplays"; }
};

// Builds on UploadRequest and names it in the field list, so the upload's common fields are kept
// beside the replay's own. finishTime is a double, while the times in PlayerResult and
// SubmitQualifyTimeRequest are floats.
struct UploadReplayRequest : UploadRequest {
  std::string levelId;
  std::int64_t tier = 0;
  std::int32_t bikeLevel = 0;
  std::int64_t skill = 0;
  std::string settings;
  double finishTime = 0;

  ZN_FIELDS_DERIVED(UploadRequest, levelId, tier, bikeLevel, skill, settings, finishTime)
};

struct UploadReplay : UploadServlet<UploadReplay, UploadReplayRequest, UploadResponse> {
  std::vector<std::string> requiredFiles() const override { return {"blob"}; }
  std::string servletPath() const override { return "keltrin/ladder/uploadreplay"; }
};

}  // namespace ZarnNet::API::Keltrin::Ladder

namespace ZarnNet::API::Keltrin::Events {

struct BuyRaceEventSessionsRequest {
  // Read when the request is built, not when it is sent: a request kept for later holds the value
  // RaceEvent::live had at that moment. The other requests with a live field do the same.
  RaceEvent::Live live = RaceEvent::live;
  std::int64_t eventId = 0;
  std::int32_t trackIndex = 0;

  ZN_FIELDS(live, eventId, trackIndex)
};

// The sibling game's event records are the game's own.
using ZarnNet::API::Events::BuyRaceEventSessionsResponse;

struct BuyRaceEventSessions : Servlet<BuyRaceEventSessions, BuyRaceEventSessionsRequest, BuyRaceEventSessionsResponse> {
  std::string servletPath() const override { return "keltrin/events/buyraceeventsessions"; }
};

using ZarnNet::API::Events::EnterRaceEventRequest;

using ZarnNet::API::Events::EnterRaceEventResponse;

// A type of its own although its records are shared with the game's own events: the servlet type
// carries the path, so code that handles the records works for both while the calls go to
// different addresses.
struct EnterRaceEvent : Servlet<EnterRaceEvent, EnterRaceEventRequest, EnterRaceEventResponse> {
  std::string servletPath() const override { return "keltrin/events/enterraceevent"; }
};

using ZarnNet::API::Events::FinishRaceEventRequest;

// Returns no record, so anything the finish changes in the event has to be fetched with another
// call such as GetRaceEventByName.
struct FinishRaceEvent : Servlet<FinishRaceEvent, FinishRaceEventRequest, EmptyResponse> {
  std::string servletPath() const override { return "keltrin/events/finishraceevent"; }
};

using ZarnNet::API::Events::GetRaceEventByNameRequest;

using ZarnNet::API::Events::GetRaceEventByNameResponse;

struct GetRaceEventByName : Servlet<GetRaceEventByName, GetRaceEventByNameRequest, GetRaceEventByNameResponse> {
  std::string servletPath() const override { return "keltrin/events/getraceeventbyname"; }
};

// The defaults ask for events with the player limit applied and do not restrict the list to team
// events. passwords is a list, so several can be sent in one request.
struct GetRaceEventsRequest {
  RaceEvent::Live live = RaceEvent::live;
  bool limitPlayerCount = true;
  bool onlyTeamEvents = false;
  std::vector<std::string> passwords;

  ZN_FIELDS(live, limitPlayerCount, onlyTeamEvents, passwords)
};

struct GetRaceEventsResponse : ResponseBase {
  std::vector<RaceEvent> raceEvents;
  // Works on raceEvents as already filled, so it has to run after the fields are read. If no hook
  // is set in NetServices the loop is skipped and the events stay as they arrived; an empty list
  // does nothing either.
  void OnLoad() override {
    if (const auto& complete = NetServices::Get().completeRaceEvent) {
      // Each event is taken by reference and its members are passed on directly, so whatever the
      // hook fills in lands in this response, not in a copy. members is dereferenced here and must
      // therefore be set.
      for (RaceEvent& event : raceEvents) complete(*event.members);
    }
  }

  ZN_FIELDS_DERIVED(ResponseBase, raceEvents)
};

struct GetRaceEvents : Servlet<GetRaceEvents, GetRaceEventsRequest, GetRaceEventsResponse> {
  std::string servletPath() const override { return "keltrin/events/getraceevents"; }
};

using ZarnNet::API::Events::StartEventRaceRequest;

using ZarnNet::API::Events::StartEventRaceResponse;

struct StartEventRace : Servlet<StartEventRace, StartEventRaceRequest, StartEventRaceResponse> {
  std::string servletPath() const override { return "keltrin/events/starteventrace"; }
};

// Checks one password at a time despite the plural in its name, so testing three takes three
// requests. GetRaceEventsRequest is the one that takes a list.
struct ValidateRaceEventsPasswordsRequest {
  RaceEvent::Live live = RaceEvent::live;
  std::string password;

  ZN_FIELDS(live, password)
};

struct ValidateRaceEventsPasswordsResponse : ResponseBase {
  // False until an answer says otherwise, so an unanswered check counts as a wrong password.
  bool validPassword = false;

  ZN_FIELDS_DERIVED(ResponseBase, validPassword)
};

struct ValidateRaceEventsPasswords
    : Servlet<ValidateRaceEventsPasswords, ValidateRaceEventsPasswordsRequest, ValidateRaceEventsPasswordsResponse> {
  std::string servletPath() const override { return "keltrin/events/validateraceeventspasswords"; }
};

}  // namespace ZarnNet::API::Keltrin::Events

// The names stand in the order of the values: 0 is "Idle" and 3 is "InGame". The macro is used
// outside the namespaces, hence the full type name.
ZN_ENUM_NAMES(ZarnNet::API::Tournament::AreWeThereYetStatus, "Idle", "Cancelled", "Queued", "InGame", "Error")
