#pragma once
// The game's own endpoints ("glimra/"): levels, drafts and publishing, users and race events.
// The score endpoints are in net/endpoints/ScoreEndpoints.h. Classes without isEnabled are
// switched off in this build.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/LastOnline.h"
#include "net/NetServices.h"
#include "net/Servlet.h"
#include "net/endpoints/GameRecords.h"
#include "net/endpoints/ScoreRecords.h"
#include "net/endpoints/TeamRecords.h"

namespace ZarnNet::API {

using EventPrize = Keltrin::EventPrize;

struct DeleteAllGameData : Servlet<DeleteAllGameData, EmptyResponse> {
  std::string servletPath() const override { return "glimra/deleteallgamedata"; }
  bool isEnabled() const override { return true; }
};

struct DeleteLevelDraftRequest {
  std::string draftId;

  ZN_FIELDS(draftId)
};

struct DeleteLevelDraft : Servlet<DeleteLevelDraft, DeleteLevelDraftRequest, EmptyResponse> {
  std::string servletPath() const override { return "glimra/deleteleveldraft"; }
  bool isEnabled() const override { return true; }
};

// The level data file as "blob".

struct DownloadLevel : DownloadServlet<DownloadLevel, DownloadLevelRequest> {
  std::string servletPath() const override { return "glimra/downloadlevel"; }
  std::size_t maxAnswerBytes() const override { return kMaxLevelAnswerBytes; }
};

struct DownloadLevelDraftRequest {
  std::string draftId;

  ZN_FIELDS(draftId)
};

struct DownloadLevelDraft : DownloadServlet<DownloadLevelDraft, DownloadLevelDraftRequest> {
  std::string servletPath() const override { return "glimra/downloadleveldraft"; }
  std::size_t maxAnswerBytes() const override { return kMaxLevelAnswerBytes; }
};

struct GetLevelDraftsResponse : ResponseBase {
  std::vector<LevelDraft> drafts;

  ZN_FIELDS_DERIVED(ResponseBase, drafts)
};

struct GetLevelDrafts : Servlet<GetLevelDrafts, GetLevelDraftsResponse> {
  std::string servletPath() const override { return "glimra/getleveldrafts"; }
  bool isEnabled() const override { return true; }
};

struct GetLevelPackRequest {
  std::string packId;

  ZN_FIELDS(packId)
};

struct GetLevelPackResponse : ResponseBase {
  std::vector<std::string> levelIds;

  ZN_FIELDS_DERIVED(ResponseBase, levelIds)
};

struct GetLevelPack : Servlet<GetLevelPack, GetLevelPackRequest, GetLevelPackResponse> {
  std::string servletPath() const override { return "glimra/getlevelpack"; }
  bool isEnabled() const override { return true; }
};

struct GetPublishedLevelsRequest {
  PublishedLevel::Order order = PublishedLevel::Order::None;
  std::int32_t pageSize = 25;
  std::string cursor;

  ZN_FIELDS(order, pageSize, cursor)
};

struct GetPublishedLevelsResponse : ResponseBase {
  std::vector<PublishedLevel> levels;
  std::string cursor;

  ZN_FIELDS_DERIVED(ResponseBase, levels, cursor)
};

struct GetPublishedLevels : Servlet<GetPublishedLevels, GetPublishedLevelsRequest, GetPublishedLevelsResponse> {
  std::string servletPath() const override { return "glimra/getpublishedlevels"; }
  bool isEnabled() const override { return true; }
};

struct GetPublishedLevelsFromIds
    : Servlet<GetPublishedLevelsFromIds, GetPublishedLevelsFromIdsRequest, GetPublishedLevelsFromIdsResponse> {
  std::string servletPath() const override { return "glimra/getpublishedlevelsfromids"; }
  bool isEnabled() const override { return true; }
};

struct GetPublishedLevelsFromUser
    : Servlet<GetPublishedLevelsFromUser, GetPublishedLevelsFromUserRequest, GetPublishedLevelsFromUserResponse> {
  std::string servletPath() const override { return "glimra/getpublishedlevelsfromuser"; }
  bool isEnabled() const override { return true; }
};

struct GetUserRequest {
  std::string userId;
  std::string username;
  bool includeTeam = false;

  ZN_FIELDS(userId, username, includeTeam)
};

struct GetUserResponse : ResponseBase {
  User user;
  std::optional<Keltrin::Team> team;

  ZN_FIELDS_DERIVED(ResponseBase, user, team)
};

struct GetUser : Servlet<GetUser, GetUserRequest, GetUserResponse> {
  std::string servletPath() const override { return "glimra/getuser"; }
  bool isEnabled() const override { return true; }
};

struct GetUserCredentialsRequest {
  std::string username;
  std::string password;

  ZN_FIELDS(username, password)
};

struct GetUserCredentialsResponse : ResponseBase {
  std::string userId;
  std::string password;

  ZN_FIELDS_DERIVED(ResponseBase, userId, password)
};

struct GetUserCredentials : Servlet<GetUserCredentials, GetUserCredentialsRequest, GetUserCredentialsResponse> {
  std::string servletPath() const override { return "glimra/getusercredentials"; }
  bool isEnabled() const override { return true; }
};

struct GetUsersDataRequest {
  std::vector<std::string> userIds;
  std::vector<std::string> fields;
  bool getLastOnlineStatus = false;

  ZN_FIELDS(userIds, fields, getLastOnlineStatus)
};

struct GetUsersDataResponse : ResponseBase {
  std::map<std::string, std::map<std::string, std::string>> usersFields;
  std::map<std::string, LastOnline::LastOnlineStatus> usersLastOnlineStatus;

  ZN_FIELDS_DERIVED(ResponseBase, usersFields, usersLastOnlineStatus)
};

// The one endpoint of the family that says explicitly that it is off.

struct GetUsersData : Servlet<GetUsersData, GetUsersDataRequest, GetUsersDataResponse> {
  std::string servletPath() const override { return "glimra/getusersdata"; }
  bool isEnabled() const override { return false; }
};

struct GetUsersLeaderboardRequest {
  std::string boardId;
  std::vector<std::string> userIds;
  std::string teamId;
  bool includeTeamPoints = false;

  ZN_FIELDS(boardId, userIds, teamId, includeTeamPoints)
};

struct GetUsersLeaderboardResponse : GetLeaderboardResponse {
  std::int64_t teamPoints = 0;
  std::int64_t teamRank = 0;
  std::int64_t teamsCount = 0;

  ZN_FIELDS_DERIVED(GetLeaderboardResponse, teamPoints, teamRank, teamsCount)
};

struct GetUsersLeaderboard : Servlet<GetUsersLeaderboard, GetUsersLeaderboardRequest, GetUsersLeaderboardResponse> {
  std::string servletPath() const override { return "glimra/getusersleaderboard"; }
};

struct PublishLevelRequest : UploadRequest {
  std::string name;
  std::int32_t laps = 0;
  std::string environment;
  std::string environmentVariation;
  std::int32_t targetSnowmobileTier = 0;
  bool hasPowderSnow = false;
  bool hasIce = false;
  bool hasRamps = false;
  bool hasWater = false;

  ZN_FIELDS_DERIVED(UploadRequest, name, laps, environment, environmentVariation, targetSnowmobileTier, hasPowderSnow,
                    hasIce, hasRamps, hasWater)
};

struct PublishLevelResponse : UploadResponse {
  std::string levelId;

  ZN_FIELDS_DERIVED(UploadResponse, levelId)
};

struct PublishLevel : UploadServlet<PublishLevel, PublishLevelRequest, PublishLevelResponse> {
  std::vector<std::string> requiredFiles() const override { return {"level"}; }
  std::string servletPath() const override { return "glimra/publishlevel"; }
  bool isEnabled() const override { return true; }
};

struct UpdateLevelProgressRequest {
  std::string levelId;
  std::optional<LevelProgress> progress;
  std::optional<std::int64_t> attemptsSinceLastUpdate;

  ZN_FIELDS(levelId, progress, attemptsSinceLastUpdate)
};

struct UpdateLevelProgress : Servlet<UpdateLevelProgress, UpdateLevelProgressRequest, EmptyResponse> {
  std::string servletPath() const override { return "glimra/updatelevelprogress"; }
  bool isEnabled() const override { return true; }
};

struct UpdatePublishedLevelRequest : UploadRequest {
  std::string name;
  std::int32_t laps = 0;
  std::string environment;
  std::string environmentVariation;
  std::string customLevelId;
  bool hasPowderSnow = false;
  bool hasIce = false;
  bool hasRamps = false;
  bool hasWater = false;

  ZN_FIELDS_DERIVED(UploadRequest, name, laps, environment, environmentVariation, customLevelId, hasPowderSnow, hasIce,
                    hasRamps, hasWater)
};

struct UpdatePublishedLevelResponse : UploadResponse {
  std::string levelId;

  ZN_FIELDS_DERIVED(UploadResponse, levelId)
};

struct UpdatePublishedLevel
    : UploadServlet<UpdatePublishedLevel, UpdatePublishedLevelRequest, UpdatePublishedLevelResponse> {
  std::vector<std::string> requiredFiles() const override { return {"level"}; }
  std::string servletPath() const override { return "glimra/updatepublishedlevel"; }
  bool isEnabled() const override { return true; }
};

struct UploadLevelDraftRequest : UploadRequest {
  std::string draftId;
  std::string name;
  std::string environment;
  std::int32_t targetSnowmobileTier = 0;

  ZN_FIELDS_DERIVED(UploadRequest, draftId, name, environment, targetSnowmobileTier)
};

struct UploadLevelDraftResponse : UploadResponse {
  std::string draftId;

  ZN_FIELDS_DERIVED(UploadResponse, draftId)
};

struct UploadLevelDraft : UploadServlet<UploadLevelDraft, UploadLevelDraftRequest, UploadLevelDraftResponse> {
  std::vector<std::string> requiredFiles() const override { return {"draft"}; }
  std::string servletPath() const override { return "glimra/uploadleveldraft"; }
  bool isEnabled() const override { return true; }
};

}  // namespace ZarnNet::API

namespace ZarnNet::API::Events {

struct BuyRaceEventSessionsRequest {
  RaceEvent::Live live;
  std::int64_t eventId = 0;
  std::int32_t trackIndex = 0;

  ZN_FIELDS(live, eventId, trackIndex)
};

struct BuyRaceEventSessionsResponse : ResponseBase {
  RaceEvent::UserStats userStats;
  std::int64_t newlyBoughtSessions = 0;

  ZN_FIELDS_DERIVED(ResponseBase, userStats, newlyBoughtSessions)
};

struct BuyRaceEventSessions : Servlet<BuyRaceEventSessions, BuyRaceEventSessionsRequest, BuyRaceEventSessionsResponse> {
  std::string servletPath() const override { return "glimra/events/buyraceeventsessions"; }
};

struct EnterRaceEventRequest {
  RaceEvent::Live live = RaceEvent::live;
  std::int64_t eventId = 0;
  std::string groupId;
  std::int64_t startDate = 0;
  bool limitPlayerCount = true;

  ZN_FIELDS(live, eventId, groupId, startDate, limitPlayerCount)
};

struct EnterRaceEventResponse : ResponseBase {
  RaceEvent::UserStats userStats;

  ZN_FIELDS_DERIVED(ResponseBase, userStats)
};

struct EnterRaceEvent : Servlet<EnterRaceEvent, EnterRaceEventRequest, EnterRaceEventResponse> {
  std::string servletPath() const override { return "glimra/events/enterraceevent"; }
  bool isEnabled() const override { return true; }
};

struct FinishRaceEventRequest {
  std::int64_t eventId = 0;
  std::string groupId;

  ZN_FIELDS(eventId, groupId)
};

struct FinishRaceEvent : Servlet<FinishRaceEvent, FinishRaceEventRequest, EmptyResponse> {
  std::string servletPath() const override { return "glimra/events/finishraceevent"; }
  bool isEnabled() const override { return true; }
};

struct GetRaceEventByNameRequest {
  std::string name;
  bool limitPlayerCount = true;

  ZN_FIELDS(name, limitPlayerCount)
};

struct GetRaceEventByNameResponse : ResponseBase {
  std::optional<RaceEvent> raceEvent;
  void OnLoad() override {
    const auto& complete = NetServices::Get().completeRaceEvent;
    if (complete && raceEvent) complete(*raceEvent->members);
  }

  ZN_FIELDS_DERIVED(ResponseBase, raceEvent)
};

struct GetRaceEventByName : Servlet<GetRaceEventByName, GetRaceEventByNameRequest, GetRaceEventByNameResponse> {
  std::string servletPath() const override { return "glimra/events/getraceeventbyname"; }
  bool isEnabled() const override { return true; }
};

struct GetRaceEventsRequest {
  RaceEvent::Live live = RaceEvent::live;
  bool limitPlayerCount = true;
  bool onlyTeamEvents = false;

  ZN_FIELDS(live, limitPlayerCount, onlyTeamEvents)
};

struct GetRaceEventsResponse : ResponseBase {
  std::vector<RaceEvent> raceEvents;
  // Callers only ever see completed events.
  void OnLoad() override {
    if (const auto& complete = NetServices::Get().completeRaceEvent) {
      for (RaceEvent& event : raceEvents) complete(*event.members);
    }
  }

  ZN_FIELDS_DERIVED(ResponseBase, raceEvents)
};

struct GetRaceEvents : Servlet<GetRaceEvents, GetRaceEventsRequest, GetRaceEventsResponse> {
  std::string servletPath() const override { return "glimra/events/getraceevents"; }
  bool isEnabled() const override { return true; }
};

struct StartEventRaceRequest {
  std::int64_t eventId = 0;
  std::int32_t trackIndex = 0;

  ZN_FIELDS(eventId, trackIndex)
};

struct StartEventRaceResponse : ResponseBase {
  RaceEvent::UserStats userStats;
  bool canStartRace = false;

  ZN_FIELDS_DERIVED(ResponseBase, userStats, canStartRace)
};

struct StartEventRace : Servlet<StartEventRace, StartEventRaceRequest, StartEventRaceResponse> {
  std::string servletPath() const override { return "glimra/events/starteventrace"; }
  bool isEnabled() const override { return true; }
};

}  // namespace ZarnNet::API::Events
