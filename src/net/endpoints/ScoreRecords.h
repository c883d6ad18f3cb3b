#pragma once
// Wire records of the highscore, leaderboard and replay endpoints.

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/JsonFields.h"
#include "net/LastOnline.h"
#include "net/Records.h"

namespace ZarnNet::API {

// A nation as the player data writes it (the nation table lives above the backend client).
struct UserRegionRecord {
  std::string id;
  std::string name;
  std::string nativeName;

  ZN_FIELDS(id, name, nativeName)
};

struct UserNationRecord {
  std::string id;
  std::string name;
  std::string nativeName;
  std::vector<UserRegionRecord> regions;

  ZN_FIELDS(id, name, nativeName, regions)
};

// The public part of a player's account.
struct User {
  std::string userId;
  std::string username;
  std::string avatarUrl;
  bool hasChosenAvatar = false;
  Authentication authentication = Authentication::User;
  std::map<std::string, std::string> properties;
  std::optional<UserNationRecord> userNation;
  std::optional<LastOnline::LastOnlineStatus> onlineStatus;

  // Seen by the server within the last ten minutes; false without a status.
  bool isOnline() const { return onlineStatus && onlineStatus->isOnline(); }

  virtual ~User() = default;
  ZN_FIELDS(userId, username, avatarUrl, hasChosenAvatar, authentication, properties, userNation, onlineStatus)
};

struct LeaderboardUser : User {
  std::string nation, region, teamId, teamName, logoIcon, logoBackground, logoIconColor, logoBackgroundColor;

  ZN_FIELDS_DERIVED(User, nation, region, teamId, teamName, logoIcon, logoBackground, logoIconColor,
                    logoBackgroundColor)
};

// One row of a leaderboard page.
struct LeaderboardScore {
  float time = 0;  // seconds
  LeaderboardUser user;
  std::int64_t points = 0;

  ZN_FIELDS(time, user, points)
};

// One board's rank of the player; rank 0: no time on that board.
struct BoardRank {
  std::string boardId;
  std::int64_t rank = 0;
  std::int64_t totalPlayers = 0;

  ZN_FIELDS(boardId, rank, totalPlayers)
};

struct SetHighscoreRequest : UploadRequest {
  std::vector<std::string> boardIds;
  std::vector<bool> rankedBoards;
  std::vector<std::string> overallIds;
  std::vector<std::string> overallSumIds;
  std::string nationalBoardId;
  double time = 0;
  bool overwriteSlowerScore = true;
  bool overwriteFasterScore = false;
  std::string levelId;
  bool saveBot = false;
  std::string country;
  std::string teamId;
  bool isTeamBoard = false;

  ZN_FIELDS_DERIVED(UploadRequest, boardIds, rankedBoards, overallIds, overallSumIds, nationalBoardId, time,
                    overwriteSlowerScore, overwriteFasterScore, levelId, saveBot, country, teamId, isTeamBoard)
};

struct SetHighscoreResponse : UploadResponse {
  std::optional<double> bestTime;  // the time the server keeps on the first board

  ZN_FIELDS_DERIVED(UploadResponse, bestTime)
};

struct GetHighscoresRequest {
  std::vector<std::string> boardIds;
  std::string userId;

  ZN_FIELDS(boardIds, userId)
};

struct GetHighscoresScore {
  std::string blobKey;
  std::string userId;
  double time = 0;

  ZN_FIELDS(blobKey, userId, time)
};

struct GetHighscoresResponse : ResponseBase {
  std::vector<GetHighscoresScore> scores;

  ZN_FIELDS_DERIVED(ResponseBase, scores)
};

struct GetHighscoresByTimeRequest {
  std::string boardId;
  std::vector<double> slowerThanTimes;
  std::vector<double> fasterThanTimes;

  ZN_FIELDS(boardId, slowerThanTimes, fasterThanTimes)
};

struct GetHighscoresByTimeScore {
  std::string blobKey;
  std::string userId;
  double time = 0;
  std::string nation;
  std::string region;

  ZN_FIELDS(blobKey, userId, time, nation, region)
};

struct GetHighscoresByTimeResponse : ResponseBase {
  std::vector<GetHighscoresByTimeScore> scores;

  ZN_FIELDS_DERIVED(ResponseBase, scores)
};

struct GetLeaderboardRequest {
  std::string boardId;
  bool aroundMyTime = false;
  double myTime = 0;
  std::int32_t pageSize = 25;
  bool aroundSpecificTime = false;
  double specificTime = std::numeric_limits<double>::max();
  bool includeTeamPoints = false;

  ZN_FIELDS(boardId, aroundMyTime, myTime, pageSize, aroundSpecificTime, specificTime, includeTeamPoints)
};

struct GetLeaderboardResponse : ResponseBase {
  std::vector<LeaderboardScore> highscores;
  std::string topCursor;
  std::string bottomCursor;

  ZN_FIELDS_DERIVED(ResponseBase, highscores, topCursor, bottomCursor)
};

struct GetLeaderboardRankRequest {
  std::vector<std::string> boardIds;
  std::vector<double> scores;

  ZN_FIELDS(boardIds, scores)
};

struct GetLeaderboardRankResponse : ResponseBase {
  std::vector<BoardRank> ranks;

  ZN_FIELDS_DERIVED(ResponseBase, ranks)
};

struct GetHighscoreBlobRequest {
  std::string boardId;
  std::string userId;

  ZN_FIELDS(boardId, userId)
};

struct GetBlobRequest {
  std::string blobKey;

  ZN_FIELDS(blobKey)
};

struct RemoveHighscoreRequest : UploadRequest {
  std::vector<std::string> boardIds;
  std::vector<std::string> overallIds;
  std::string userId;
  bool isTeamBoard = false;

  ZN_FIELDS_DERIVED(UploadRequest, boardIds, overallIds, userId, isTeamBoard)
};

struct RemoveHighscoreResponse : UploadResponse {
  bool success = false;

  ZN_FIELDS_DERIVED(UploadResponse, success)
};

}  // namespace ZarnNet::API
