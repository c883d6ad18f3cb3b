/*
 * Pairs each duel call with a request record, a response record and a backend path. A duel runs
 * through matchmaking, start, update and finish calls, with separate start and finish calls for
 * human, bot and bundled opponents, and Challenge carries one side's state between them.
 * Matchmaking and start requests take their protocol version at construction from the season hook
 * in NetServices, so what that hook returns at that moment decides it. The field macros list what
 * each record holds, and DuelEndpoints.cpp has a matching JSON line per record.
 */
#pragma once
// The sibling game's duel endpoints and the team leaderboard; all switched off in this build.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/LastOnline.h"
#include "net/NetObjects.h"
#include "net/NetServices.h"
#include "net/Servlet.h"
#include "net/endpoints/GameRecords.h"
#include "net/endpoints/TeamRecords.h"

namespace ZarnNet::API::Keltrin::Versus {

// One player's side of a duel as the backend keeps it; the duel save section holds the same form.
struct Challenge {
  // The numbers are written out because the names at the foot of this header are matched to them
  // by position. Insert or reorder a state in both places together.
  enum class Status : std::int32_t { Active = 0, Finished = 1, Rewarded = 2, ToBeDeleted = 3 };

  std::string id;
  // A Challenge that was never filled in has an empty id and is Active, so isCompleted() is false
  // for it.
  Status status = Status::Active;
  std::int64_t creationDate = 0;
  std::string levelId;
  float secondsUsed = 0;
  // Empty means the side has no finish time, which is not the same as a time of 0: CompareTo ranks
  // an empty one behind any time, while 0 would rank as very fast.
  std::optional<double> finishTime;
  std::optional<double> distance;
  std::int32_t challengeSeconds = 0;
  std::int32_t trophiesBeforeChallenge = 0;
  std::int32_t trophiesWonOrLost = 0;
  std::int32_t tierAfterChallenge = 0;
  std::string blobKey;
  bool isCheating = false;
  bool isCanceled = false;
  bool won = false;
  bool lost = false;

  // Seconds left for a last run when nobody has a time, and a bot duel's grace after the window.
  static constexpr float defaultSecondsToFinishLastRace = 25;
  static constexpr std::int32_t releaseDefaultChallengeSeconds = 120;

  // The release length unless the run's state holds a developer override (`--dev-duel-seconds`).
  static std::int32_t defaultChallengeSeconds() {
    // Zero stands for "no override", so an override can't ask for a length of 0. A setting of 30
    // returns 30, and a setting of 0 returns 120.
    const std::int32_t debug = Net().debugChallengeSeconds;
    return debug != 0 ? debug : releaseDefaultChallengeSeconds;
  }
  // Compares the resulting length, not the raw setting, so an override of exactly 120 does not
  // count as debugging.
  static bool isDebuggingChallengeSeconds() { return defaultChallengeSeconds() != releaseDefaultChallengeSeconds; }

  std::int32_t trophiesAfterChallenge() const {
    // The sum is taken in 64 bits because two int32 values can overflow when added, which is
    // undefined for signed types.
    const std::int64_t after = std::int64_t{trophiesBeforeChallenge} + trophiesWonOrLost;
    // A total never drops below zero: 5 trophies before and a change of -8 give -3, which is
    // returned as 0. The stored change keeps its full -8.
    return after < 0 ? 0 : static_cast<std::int32_t>(after);
  }
  // Finished, Rewarded and ToBeDeleted all count as completed, and so would a state added later
  // unless this test is changed.
  bool isCompleted() const { return status != Status::Active; }
  // Negative when this side is better: a finish time beats none, a smaller time a larger one.
  int CompareTo(const Challenge& other) const;
  std::string ToString() const { return id; }
  // "+3", "-3"; no change reads "+0" for a won or drawn duel and "-0" for a lost one.
  std::string GetTrophiesWonOrLostText(bool wonOrDraw) const;

  // The list is kept by hand apart from the declarations above, so a new member has to be added
  // here as well to become one of the record's fields.
  ZN_FIELDS(id, status, creationDate, levelId, secondsUsed, finishTime, distance, challengeSeconds,
            trophiesBeforeChallenge, trophiesWonOrLost, tierAfterChallenge, blobKey, isCheating, isCanceled, won, lost)
};

// A server bot's side: one element of each array per stored run, in the order it raced them.
struct BotChallenge {
  // A bot is identified by an int64, matching botId in the bot requests, whereas a Challenge has a
  // string id. The two are not interchangeable.
  std::int64_t id = 0;
  std::string levelId;
  std::int32_t trophies = 0;
  // A run without a finish time still takes up an element, left empty, so that one index means the
  // same run in all four arrays.
  std::vector<std::optional<double>> finishTimes;
  std::vector<double> distances;
  std::vector<float> secondsUsed;
  std::vector<std::string> blobKeys;

  // The declared copy constructor suppresses the implicit default one, so it has to be asked for
  // here. With copying and the destructor declared, no move operations are generated either:
  // moving a BotChallenge copies its arrays.
  BotChallenge() = default;
  BotChallenge(const BotChallenge&) = default;
  BotChallenge& operator=(const BotChallenge&) = default;
  virtual ~BotChallenge() = default;

  virtual std::string ToString() const { return std::to_string(id); }
  // The base answers false; a derived type can override it. The answer is lost if such an object
  // is copied into a plain BotChallenge, since the copy is sliced.
  virtual bool useBundledReplay() const { return false; }
  // The blob keys alone set the count, so code that indexes the other arrays up to this number
  // relies on them being at least as long. It is 0 for a bot without runs.
  std::int32_t numReplays() const { return static_cast<std::int32_t>(blobKeys.size()); }

  ZN_FIELDS(id, levelId, trophies, finishTimes, distances, secondsUsed, blobKeys)
};

// A player's duel standing as the trophy endpoint gives it.
struct TrophyCount {
  std::int32_t trophies = 0;
  std::int32_t tier = 0;
  std::int32_t winStreak = 0;
  std::int32_t loseStreak = 0;
  std::vector<bool> placementWins;

  ZN_FIELDS(trophies, tier, winStreak, loseStreak, placementWins)
};

// The duel protocol the duel requests start with: 3 while the loaded duel season is below 2, else 4.
inline std::int32_t DuelProtocolVersion() {
  // The hook is tested before it is called; an unset hook and one that returns no season both end
  // up as an empty value.
  const auto& season = NetServices::Get().duelSeason;
  const std::optional<int> loaded = season ? season() : std::nullopt;
  // The emptiness test has to precede the dereference. Season 1 gives 3, season 2 gives 4, and no
  // loaded season also gives 4, so an unknown season is treated like the newer ones.
  return loaded && *loaded < 2 ? 3 : 4;
}

struct GetTeamLeaderboardRequest {
  std::string boardId;

  ZN_FIELDS(boardId)
};

struct GetTeamLeaderboardResponse : ResponseBase {
  std::vector<TeamPoints> teams;

  // The derived form of the macro names the base first and then this record's own fields, so
  // ResponseBase's fields need not be listed again.
  ZN_FIELDS_DERIVED(ResponseBase, teams)
};

struct GetTeamLeaderboard : Servlet<GetTeamLeaderboard, GetTeamLeaderboardRequest, GetTeamLeaderboardResponse> {
  // The path lies under "keltrin/teams" although the struct is in the Versus namespace; the path
  // is a plain string that does not follow from the namespace.
  std::string servletPath() const override { return "keltrin/teams/getteamleaderboard"; }
};

struct FinishResult {
  // The wrapper adds a level: a cancel answer holds its challenge under finishResult and then
  // myChallenge, where the finish answers hold myChallenge directly.
  Challenge myChallenge;

  ZN_FIELDS(myChallenge)
};

struct CancelChallengeRequest {
  // The optional keeps "no bot opponent given" apart from an id of 0. The request has no challenge
  // id field, so this is the sole thing a cancel call can say about the duel.
  std::optional<std::int64_t> opponentBotId;

  ZN_FIELDS(opponentBotId)
};

struct CancelChallengeResponse : ResponseBase {
  FinishResult finishResult;

  ZN_FIELDS_DERIVED(ResponseBase, finishResult)
};

struct CancelChallenge : Servlet<CancelChallenge, CancelChallengeRequest, CancelChallengeResponse> {
  std::string servletPath() const override { return "keltrin/versus/cancelchallenge"; }
};

struct DeleteBotChallengeRequest {
  std::string challengeId;

  ZN_FIELDS(challengeId)
};

struct DeleteBotChallengeResponse : ResponseBase {
  // Starts as false, so an answer that does not set it reads as not deleted.
  bool isDeleted = false;

  ZN_FIELDS_DERIVED(ResponseBase, isDeleted)
};

struct DeleteBotChallenge : Servlet<DeleteBotChallenge, DeleteBotChallengeRequest, DeleteBotChallengeResponse> {
  std::string servletPath() const override { return "keltrin/versus/deletebotchallenge"; }
};

struct DeleteChallengeRequest {
  std::string challengeId;
  // A duel between players has a challenge on each side, so both ids are sent; the bot variant
  // above sends just one.
  std::string opponentChallengeId;

  ZN_FIELDS(challengeId, opponentChallengeId)
};

struct DeleteChallengeResponse : ResponseBase {
  bool isDeleted = false;

  ZN_FIELDS_DERIVED(ResponseBase, isDeleted)
};

struct DeleteChallenge : Servlet<DeleteChallenge, DeleteChallengeRequest, DeleteChallengeResponse> {
  std::string servletPath() const override { return "keltrin/versus/deletechallenge"; }
};

struct FinishBotChallengeRequest {
  std::string challengeId;
  std::int64_t botId = 0;

  ZN_FIELDS(challengeId, botId)
};

struct FinishBotChallengeResponse : ResponseBase {
  Challenge myChallenge;
  // The bot's side comes back as an ordinary Challenge rather than a BotChallenge, so the two
  // sides can be ranked with CompareTo.
  Challenge opponentChallenge;
  std::int32_t myTierBeforeChallenge = 0;
  std::int32_t raceCount = 0;
  PlacementResult placementResult;

  ZN_FIELDS_DERIVED(ResponseBase, myChallenge, opponentChallenge, myTierBeforeChallenge, raceCount, placementResult)
};

struct FinishBotChallenge : Servlet<FinishBotChallenge, FinishBotChallengeRequest, FinishBotChallengeResponse> {
  std::string servletPath() const override { return "keltrin/versus/finishbotchallenge"; }
};

struct FinishBundledChallengeRequest {
  std::string challengeId;
  // No opponent id goes with a bundled duel; the request states the opponent's time instead, and
  // leaves it empty for one without a finish time.
  std::optional<double> opponentFinishTime;

  ZN_FIELDS(challengeId, opponentFinishTime)
};

struct FinishBundledChallengeResponse : ResponseBase {
  Challenge myChallenge;
  Challenge opponentChallenge;
  std::int32_t myTierBeforeChallenge = 0;
  std::int32_t raceCount = 0;
  PlacementResult placementResult;

  ZN_FIELDS_DERIVED(ResponseBase, myChallenge, opponentChallenge, myTierBeforeChallenge, raceCount, placementResult)
};

struct FinishBundledChallenge
    : Servlet<FinishBundledChallenge, FinishBundledChallengeRequest, FinishBundledChallengeResponse> {
  std::string servletPath() const override { return "keltrin/versus/finishbundledchallenge"; }
};

struct FinishChallengeRequest {
  std::string challengeId;
  std::string opponentChallengeId;
  // Whole seconds in an int32, while Challenge::defaultSecondsToFinishLastRace is a float and the
  // response's field of the same name is an int64. Passing a value between them converts it, and
  // the way back from the response narrows.
  std::int32_t secondsToFinishLastRace = 0;

  ZN_FIELDS(challengeId, opponentChallengeId, secondsToFinishLastRace)
};

struct FinishChallengeResponse : ResponseBase {
  Challenge myChallenge;
  Challenge opponentChallenge;
  std::int32_t raceCount = 0;
  std::int64_t secondsToFinishLastRace = 0;
  std::int64_t timeoutDate = 0;

  ZN_FIELDS_DERIVED(ResponseBase, myChallenge, opponentChallenge, raceCount, secondsToFinishLastRace, timeoutDate)
};

struct FinishChallenge : Servlet<FinishChallenge, FinishChallengeRequest, FinishChallengeResponse> {
  std::string servletPath() const override { return "keltrin/versus/finishchallenge"; }
};

struct FinishOnboardingChallengeRequest {
  std::int32_t raceIndex = 0;
  // A plain int32, not a Challenge::Status, so the names registered for that enum do not apply to
  // it.
  std::int32_t result = 0;

  ZN_FIELDS(raceIndex, result)
};

struct FinishOnboardingChallengeResponse : ResponseBase {
  Challenge myChallenge;
  Challenge opponentChallenge;
  std::int32_t raceCount = 0;
  bool debugForceOnboarding = false;

  ZN_FIELDS_DERIVED(ResponseBase, myChallenge, opponentChallenge, raceCount, debugForceOnboarding)
};

struct FinishOnboardingChallenge
    : Servlet<FinishOnboardingChallenge, FinishOnboardingChallengeRequest, FinishOnboardingChallengeResponse> {
  std::string servletPath() const override { return "keltrin/versus/finishonboardingchallenge"; }
};

struct GetChallengesRequest {
  std::vector<std::int32_t> slots;

  ZN_FIELDS(slots)
};

struct GetChallengesResponse : ResponseBase {
  std::vector<Challenge> challenges;

  ZN_FIELDS_DERIVED(ResponseBase, challenges)
};

struct GetChallenges : Servlet<GetChallenges, GetChallengesRequest, GetChallengesResponse> {
  std::string servletPath() const override { return "keltrin/versus/getchallenges"; }
};

struct GetTrophiesRequest {
  // Starts at 0 and is not read from NetServices, so the caller must set it; the season hook feeds
  // the protocol version alone. The same holds for the other season fields in this header.
  std::int32_t season = 0;

  ZN_FIELDS(season)
};

struct GetTrophiesResponse : ResponseBase {
  TrophyCount trophyCount;
  std::vector<std::int32_t> tierTrophiesFloor;

  ZN_FIELDS_DERIVED(ResponseBase, trophyCount, tierTrophiesFloor)
};

struct GetTrophies : Servlet<GetTrophies, GetTrophiesRequest, GetTrophiesResponse> {
  std::string servletPath() const override { return "keltrin/versus/gettrophies"; }
};

struct GetVersusLeaderboardRequest {
  std::int32_t tier = 0;
  std::int32_t trophies = 0;
  std::string userId;
  std::int32_t season = 0;

  ZN_FIELDS(tier, trophies, userId, season)
};

struct GetVersusLeaderboardResponse : ResponseBase {
  std::vector<Score> scores;
  std::string topCursor;
  std::string bottomCursor;

  ZN_FIELDS_DERIVED(ResponseBase, scores, topCursor, bottomCursor)
};

struct GetVersusLeaderboard : Servlet<GetVersusLeaderboard, GetVersusLeaderboardRequest, GetVersusLeaderboardResponse> {
  std::string servletPath() const override { return "keltrin/versus/getversusleaderboard"; }
};

struct MatchmakeBotChallengeRequest {
  // Evaluated when the request is constructed, not when it is sent. A request built before a
  // season is loaded gets 4 and keeps it, even if season 1 is loaded afterwards and a new request
  // would get 3.
  std::int32_t version = DuelProtocolVersion();
  std::vector<std::string> lastPlayedTracks;
  bool allowOldMatchmaking = false;
  bool debugBundledReplay = false;
  std::int32_t playerBikeTier = 0;
  std::int32_t playerBikePower = 0;
  // Empty for a race that has no placement number, so 0 stays usable as a real value.
  std::optional<std::int32_t> placementRace;
  std::int32_t season = 0;

  ZN_FIELDS(version, lastPlayedTracks, allowOldMatchmaking, debugBundledReplay, playerBikeTier, playerBikePower,
            placementRace, season)
};

struct MatchmakeBotChallengeResponse : ResponseBase {
  std::string opponentUserId;
  std::string levelId;
  // The same type as StartBotChallengeRequest::botId, so the id found by matchmaking can be passed
  // on to the start call without conversion.
  std::int64_t botId = 0;
  std::int32_t opponentTrophyCount = 0;
  bool useBundledReplay = false;
  std::int32_t opponentBikeTier = 0;
  std::int32_t opponentBikePower = 0;

  ZN_FIELDS_DERIVED(ResponseBase, opponentUserId, levelId, botId, opponentTrophyCount, useBundledReplay,
                    opponentBikeTier, opponentBikePower)
};

// Its request record carries "serverTime" and "result" too.

struct MatchmakeBotChallenge
    : Servlet<MatchmakeBotChallenge, MatchmakeBotChallengeRequest, MatchmakeBotChallengeResponse> {
  std::string servletPath() const override { return "keltrin/versus/matchmakebotchallenge"; }
};

struct StartChallengeRequest {
  // MatchmakeChallengeResponse has a field of the same name and type, which lets its opponent be
  // handed straight to this request.
  std::string opponentUserId;
  std::int32_t version = DuelProtocolVersion();
  std::int32_t playerBikeTier = 0;
  std::int32_t playerBikePower = 0;
  std::int32_t season = 0;

  ZN_FIELDS(opponentUserId, version, playerBikeTier, playerBikePower, season)
};

struct StartChallengeResponse : ResponseBase {
  Challenge challenge;
  Challenge opponentChallenge;
  // Separate from Challenge::isCanceled: this flag belongs to the answer of the start call, the
  // other to one side's stored state.
  bool canceled = false;

  ZN_FIELDS_DERIVED(ResponseBase, challenge, opponentChallenge, canceled)
};

struct StartChallenge : Servlet<StartChallenge, StartChallengeRequest, StartChallengeResponse> {
  std::string servletPath() const override { return "keltrin/versus/startchallenge"; }
};

struct MatchmakeChallengeRequest {
  // Nothing here counts up or takes the time by itself. A caller that repeats the request has to
  // carry requestCount and initialRequestTime over from one call to the next.
  std::int32_t requestCount = 0;
  // Starts at 0 rather than at Challenge::defaultChallengeSeconds(), so a caller that wants the
  // default length, with any developer override, has to assign it. This applies to each request
  // with this field.
  std::int32_t challengeSeconds = 0;
  std::int64_t initialRequestTime = 0;
  std::int32_t version = DuelProtocolVersion();
  std::vector<std::string> lastPlayedTracks;
  std::int32_t playerBikeTier = 0;
  std::int32_t playerBikePower = 0;
  std::int32_t season = 0;

  ZN_FIELDS(requestCount, challengeSeconds, initialRequestTime, version, lastPlayedTracks, playerBikeTier,
            playerBikePower, season)
};

struct MatchmakeChallengeResponse : ResponseBase {
  std::string opponentUserId;
  std::string levelId;
  bool matchmakingTimedOut = false;
  std::int32_t opponentTrophyCount = 0;
  std::int32_t opponentBikeTier = 0;
  std::int32_t opponentBikePower = 0;

  ZN_FIELDS_DERIVED(ResponseBase, opponentUserId, levelId, matchmakingTimedOut, opponentTrophyCount, opponentBikeTier,
                    opponentBikePower)
};

struct MatchmakeChallenge : Servlet<MatchmakeChallenge, MatchmakeChallengeRequest, MatchmakeChallengeResponse> {
  std::string servletPath() const override { return "keltrin/versus/matchmakechallenge"; }
};

struct MatchmakeFriendRequest {
  // This is the one request in the header that sends the protocol version without a season field,
  // though the version itself still depends on the loaded season.
  std::int32_t version = DuelProtocolVersion();
  std::string opponentUserId;
  bool readyToStart = false;
  bool readyToCountdown = false;
  std::int32_t challengeSeconds = 0;
  std::string levelId;
  std::int32_t playerBikeTier = 0;
  std::int32_t playerBikePower = 0;
  std::int32_t bestBikeTier = 0;

  ZN_FIELDS(version, opponentUserId, readyToStart, readyToCountdown, challengeSeconds, levelId, playerBikeTier,
            playerBikePower, bestBikeTier)
};

struct MatchmakeFriendResponse : ResponseBase {
  std::string levelId;
  std::int32_t challengeSeconds = 0;
  bool opponentConnected = false;
  std::int32_t opponentBikeTier = 0;
  std::int32_t opponentBikePower = 0;
  bool opponentReadyToStart = false;
  bool opponentReadyToCountdown = false;
  // Both sides' readyToStart is returned, but readyToCountdown just for the opponent, so a caller
  // must remember its own countdown state from what it sent.
  bool readyToStart = false;
  bool youCanceledRace = false;
  bool opponentCanceledRace = false;
  std::string opponentLevelId;
  bool opponentTimedOut = false;
  std::int32_t opponentBestBikeTier = 0;
  std::string challengeUuid;

  ZN_FIELDS_DERIVED(ResponseBase, levelId, challengeSeconds, opponentConnected, opponentBikeTier, opponentBikePower,
                    opponentReadyToStart, opponentReadyToCountdown, readyToStart, youCanceledRace, opponentCanceledRace,
                    opponentLevelId, opponentTimedOut, opponentBestBikeTier, challengeUuid)
};

struct MatchmakeFriend : Servlet<MatchmakeFriend, MatchmakeFriendRequest, MatchmakeFriendResponse> {
  std::string servletPath() const override { return "keltrin/versus/matchmakefriend"; }
};

struct PollChallengeRequest {
  std::string challengeId;
  // Two lookups share one request: the challenge by its id, and an online status by this user id.
  // They are separate fields, so neither is derived from the other.
  std::string getLastOnlineUserId;
  bool updateLastOnline = false;

  ZN_FIELDS(challengeId, getLastOnlineUserId, updateLastOnline)
};

struct PollChallengeResponse : ResponseBase {
  Challenge challenge;
  LastOnline::LastOnlineStatus lastOnlineStatus;

  ZN_FIELDS_DERIVED(ResponseBase, challenge, lastOnlineStatus)
};

struct PollChallenge : Servlet<PollChallenge, PollChallengeRequest, PollChallengeResponse> {
  std::string servletPath() const override { return "keltrin/versus/pollchallenge"; }
};

struct StartBotChallengeRequest {
  std::int64_t botId = 0;
  std::int32_t challengeSeconds = 0;
  std::int32_t version = DuelProtocolVersion();
  std::int32_t playerBikeTier = 0;
  std::int32_t playerBikePower = 0;
  std::int32_t season = 0;

  ZN_FIELDS(botId, challengeSeconds, version, playerBikeTier, playerBikePower, season)
};

struct StartBotChallengeResponse : ResponseBase {
  Challenge challenge;
  // The bot's stored runs arrive at the start, whereas a duel against a player gets a Challenge
  // for the other side. It is held by value, so useBundledReplay() on it is always the base's
  // false.
  BotChallenge botChallenge;
  bool canceled = false;

  ZN_FIELDS_DERIVED(ResponseBase, challenge, botChallenge, canceled)
};

struct StartBotChallenge : Servlet<StartBotChallenge, StartBotChallengeRequest, StartBotChallengeResponse> {
  std::string servletPath() const override { return "keltrin/versus/startbotchallenge"; }
};

struct StartBundledChallengeRequest {
  // A bundled duel is started without any opponent id, and the response returns just the player's
  // own side. The opponent's result goes to the backend later, in FinishBundledChallengeRequest.
  std::int32_t challengeSeconds = 0;
  std::int32_t version = DuelProtocolVersion();
  std::int32_t playerBikeTier = 0;
  std::int32_t playerBikePower = 0;
  std::int32_t season = 0;

  ZN_FIELDS(challengeSeconds, version, playerBikeTier, playerBikePower, season)
};

struct StartBundledChallengeResponse : ResponseBase {
  Challenge challenge;
  bool canceled = false;

  ZN_FIELDS_DERIVED(ResponseBase, challenge, canceled)
};

struct StartBundledChallenge
    : Servlet<StartBundledChallenge, StartBundledChallengeRequest, StartBundledChallengeResponse> {
  std::string servletPath() const override { return "keltrin/versus/startbundledchallenge"; }
};

struct UpdateChallengeRequest : UploadRequest {
  std::string challengeId;
  std::optional<double> time;
  double distance = 0;
  float secondsUsed = 0;
  bool isCheating = false;

  // Fills the request from a duel challenge; a challenge without a distance sends 0.
  void SetChallenge(const Challenge& challenge) {
    // Copies this record's own five fields and leaves those of UploadRequest untouched, so
    // anything needed there has to be set separately.
    challengeId = challenge.id;
    // Stays optional, so a run without a finish is still told apart from a time of 0. The distance
    // on the next line loses that difference.
    time = challenge.finishTime;
    distance = challenge.distance.value_or(0);
    secondsUsed = challenge.secondsUsed;
    isCheating = challenge.isCheating;
  }

  ZN_FIELDS_DERIVED(UploadRequest, challengeId, time, distance, secondsUsed, isCheating)
};

struct UpdateChallengeResponse : UploadResponse {
  bool improvedScore = false;

  ZN_FIELDS_DERIVED(UploadResponse, improvedScore)
};

struct UpdateChallenge : UploadServlet<UpdateChallenge, UpdateChallengeRequest, UpdateChallengeResponse> {
  // This call builds on UploadServlet instead of Servlet and names "blob" as the file an update
  // has to bring along; the record fields alone do not make a full upload.
  std::vector<std::string> requiredFiles() const override { return {"blob"}; }
  std::string servletPath() const override { return "keltrin/versus/updatechallenge"; }
};

}  // namespace ZarnNet::API::Keltrin::Versus

// Names go by position, starting from 0, so "Rewarded" in third place belongs to the value 2. The
// line is outside the namespace and needs the full type name.
ZN_ENUM_NAMES(ZarnNet::API::Keltrin::Versus::Challenge::Status, "Active", "Finished", "Rewarded", "ToBeDeleted")
