/*
 * Declares the calls for creating, finding, joining and running a team, with its tickets, goals
 * and chat times. The servlets hold no logic beyond their paths: each ties a path to its request,
 * if it has one, and its answer, and the shared content comes from Team, KeltrinTeamMember,
 * TeamTicket and TeamGoals. Ids link the calls: a teamId from ListTeams or GetTeam goes into the
 * membership requests, and the id of a TeamGoals goes into SetTeamGoals.
 */
#pragma once
// The sibling game's team endpoints; all switched off in this build.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/Servlet.h"
#include "net/endpoints/GameRecords.h"
#include "net/endpoints/TeamRecords.h"

namespace ZarnNet::API::Keltrin {

// The values can be taken from a TeamTicket of ListTeamTickets: its sourceUser gives sourceUserId,
// and ticketRequestCreationTime is copied as it stands. GiveTeamTicketRequest carries the same
// creation time, which ties a gift and its collection to one ticket request.
struct CollectTeamTicketRequest {
  std::string receivingUserId;
  std::string sourceUserId;
  std::int64_t currentRaceEventId = 0;
  std::int64_t ticketRequestCreationTime = 0;

  ZN_FIELDS(receivingUserId, sourceUserId, currentRaceEventId, ticketRequestCreationTime)
};

struct CollectTeamTicket : Servlet<CollectTeamTicket, CollectTeamTicketRequest, EmptyResponse> {
  std::string servletPath() const override { return "keltrin/teams/collectteamticket"; }
};

struct CreateTeamRequest {
  std::string teamName;
  // Hexadecimal digits without '#', as Team keeps them. Team puts the '#' in front when it parses
  // the colour, so "ff8800" is read as "#ff8800", whereas text that already had one would not
  // parse and would fall back to black.
  std::string teamBackgroundColor;
  std::string teamIconColor;
  std::string teamLogo;
  std::string teamLogoBackground;
  std::string teamCountry;
  // A plain int32 holding a Team::Type: 0 is Open, 1 RequestOnly and 2 Closed. Left alone, it asks
  // for an open team.
  std::int32_t teamType = 0;
  std::string language;
  std::string message;
  // Values below 1 mean no minimum, so the default lets in members of any bike power.
  std::int32_t minBikePower = 0;
  std::int32_t teamCreatorsHighestBikePower = 0;
  std::string getSocialUserId;

  ZN_FIELDS(teamName, teamBackgroundColor, teamIconColor, teamLogo, teamLogoBackground, teamCountry, teamType, language,
            message, minBikePower, teamCreatorsHighestBikePower, getSocialUserId)
};

struct CreateTeamResponse : ResponseBase {
  Team team;

  ZN_FIELDS_DERIVED(ResponseBase, team)
};

struct CreateTeam : Servlet<CreateTeam, CreateTeamRequest, CreateTeamResponse> {
  std::string servletPath() const override { return "keltrin/teams/createteam"; }
};

struct DemoteTeamMemberRequest {
  std::string teamId;
  std::string userToDemoteId;

  ZN_FIELDS(teamId, userToDemoteId)
};

// Brings the member back so that the caller can replace its row. memberRank starts as TeamOwner,
// so a member the answer did not fill reads as the owner. Lower ranks have higher numbers: from
// Manager to Member is from 1 to 2.
struct DemoteTeamMemberResponse : ResponseBase {
  KeltrinTeamMember member;

  ZN_FIELDS_DERIVED(ResponseBase, member)
};

struct DemoteTeamMember : Servlet<DemoteTeamMember, DemoteTeamMemberRequest, DemoteTeamMemberResponse> {
  std::string servletPath() const override { return "keltrin/teams/demoteteammember"; }
};

struct DenyTeamApplicationRequest {
  std::string teamId;
  std::string userId;

  ZN_FIELDS(teamId, userId)
};

struct DenyTeamApplication : Servlet<DenyTeamApplication, DenyTeamApplicationRequest, EmptyResponse> {
  std::string servletPath() const override { return "keltrin/teams/denyteamapplication"; }
};

// Every extra is off by default, so a plain request asks for the team only. Without
// includeTeamRank a teamRank of 0 proves nothing, although the sorting in Team treats 0 as
// unranked.
struct GetTeamRequest {
  std::string teamId;
  std::string teamName;
  bool includeMembers = false;
  bool includeTicketCount = false;
  bool includeApplicationsCount = false;
  bool includeTeamRank = false;
  RaceEvent::Live live = RaceEvent::live;

  ZN_FIELDS(teamId, teamName, includeMembers, includeTicketCount, includeApplicationsCount, includeTeamRank, live)
};

// An empty members list can mean that includeMembers was not set. The inbox fields are yes or no,
// although the matching request flags speak of counts, so no number can be shown from them.
struct GetTeamResponse : ResponseBase {
  Team team;
  std::vector<KeltrinTeamMember> members;
  bool hasTicketsInInbox = false;
  bool hasApplicationsInInbox = false;

  ZN_FIELDS_DERIVED(ResponseBase, team, members, hasTicketsInInbox, hasApplicationsInInbox)
};

struct GetTeam : Servlet<GetTeam, GetTeamRequest, GetTeamResponse> {
  std::string servletPath() const override { return "keltrin/teams/getteam"; }
};

// Asks for the time of the last message, not for messages. A client can compare it with the last
// time it saw to tell whether there is something new.
struct GetTeamChatMessageTimeRequest {
  std::string teamId;

  ZN_FIELDS(teamId)
};

struct GetTeamChatMessageTimeResponse : ResponseBase {
  std::int64_t lastMessageTime = 0;

  ZN_FIELDS_DERIVED(ResponseBase, lastMessageTime)
};

struct GetTeamChatMessageTime
    : Servlet<GetTeamChatMessageTime, GetTeamChatMessageTimeRequest, GetTeamChatMessageTimeResponse> {
  std::string servletPath() const override { return "keltrin/teams/getteamchatmessagetime"; }
};

// Can name a set of goals by teamGoalsId or ask for the coming week with nextWeeksGoals, which is
// off by default.
struct GetTeamGoalsRequest {
  std::string teamId;
  bool nextWeeksGoals = false;
  std::string teamGoalsId;

  ZN_FIELDS(teamId, nextWeeksGoals, teamGoalsId)
};

struct GetTeamGoalsResponse : ResponseBase {
  TeamGoals teamGoals;

  ZN_FIELDS_DERIVED(ResponseBase, teamGoals)
};

struct GetTeamGoals : Servlet<GetTeamGoals, GetTeamGoalsRequest, GetTeamGoalsResponse> {
  std::string servletPath() const override { return "keltrin/teams/getteamgoals"; }
};

// Groups users by team, so two requested users of the same team can share one entry. The list
// therefore need not match the requested ids in length or order; find a user by searching each
// entry's userIds.
struct TeamAndUsers : ResponseBase {
  Team team;
  std::vector<std::string> userIds;

  ZN_FIELDS_DERIVED(ResponseBase, team, userIds)
};

struct GetTeamsByUserIdsRequest {
  std::vector<std::string> userIds;

  ZN_FIELDS(userIds)
};

struct GetTeamsByUserIdsResponse : ResponseBase {
  std::vector<TeamAndUsers> teams;

  ZN_FIELDS_DERIVED(ResponseBase, teams)
};

struct GetTeamsByUserIds : Servlet<GetTeamsByUserIds, GetTeamsByUserIdsRequest, GetTeamsByUserIdsResponse> {
  std::string servletPath() const override { return "keltrin/teams/getteamsbyuserids"; }
};

struct GiveTeamTicketRequest {
  std::string receivingUserId;
  RaceEvent::Live live = RaceEvent::live;
  std::int64_t currentRaceEventId = 0;
  std::int64_t ticketRequestCreationTime = 0;

  ZN_FIELDS(receivingUserId, live, currentRaceEventId, ticketRequestCreationTime)
};

struct GiveTeamTicket : Servlet<GiveTeamTicket, GiveTeamTicketRequest, EmptyResponse> {
  std::string servletPath() const override { return "keltrin/teams/giveteamticket"; }
};

// Names the joining user explicitly, while JoinTeamApplicationRequest has no user id and carries a
// message for the team instead.
struct JoinTeamRequest {
  std::string teamId;
  std::string userId;
  std::int32_t userHighestBikePower = 0;

  ZN_FIELDS(teamId, userId, userHighestBikePower)
};

struct JoinTeam : Servlet<JoinTeam, JoinTeamRequest, EmptyResponse> {
  std::string servletPath() const override { return "keltrin/teams/jointeam"; }
};

struct JoinTeamApplicationRequest {
  std::string teamId;
  std::int32_t highestBikePower = 0;
  std::string message;
  std::string getSocialUserId;

  ZN_FIELDS(teamId, highestBikePower, message, getSocialUserId)
};

struct JoinTeamApplicationResponse : ResponseBase {
  // Lets the caller tell a repeated application from a new one without treating it as a failed
  // call.
  bool alreadyApplied = false;

  ZN_FIELDS_DERIVED(ResponseBase, alreadyApplied)
};

struct JoinTeamApplication : Servlet<JoinTeamApplication, JoinTeamApplicationRequest, JoinTeamApplicationResponse> {
  std::string servletPath() const override { return "keltrin/teams/jointeamapplication"; }
};

// Removes a member from the team; the member-management popup's kick waits for its answer.
struct KickTeamMemberRequest {
  std::string teamId;
  std::string userToKickId;

  ZN_FIELDS(teamId, userToKickId)
};

// Returns no member record, unlike promoting and demoting, so the caller has to remove the row
// from its own list.
struct KickTeamMember : Servlet<KickTeamMember, KickTeamMemberRequest, EmptyResponse> {
  std::string servletPath() const override { return "keltrin/teams/kickteammember"; }
};

struct LeaveTeamRequest {
  std::string teamId;
  std::string userId;
  std::string getSocialUserId;
  // Team::getSocialGroupId builds this value by putting "team-" before the team id, so team "42"
  // gives "team-42". Take it from there rather than sending the bare teamId.
  std::string getSocialGroupId;

  ZN_FIELDS(teamId, userId, getSocialUserId, getSocialGroupId)
};

struct LeaveTeam : Servlet<LeaveTeam, LeaveTeamRequest, EmptyResponse> {
  std::string servletPath() const override { return "keltrin/teams/leaveteam"; }
};

struct ListTeamApplicationsRequest {
  std::string teamId;

  ZN_FIELDS(teamId)
};

// Each entry holds a whole User, whose id is what DenyTeamApplicationRequest needs beside the
// teamId.
struct ListTeamApplicationsResponse : ResponseBase {
  std::vector<TeamApplication> teamApplicationsUsers;

  ZN_FIELDS_DERIVED(ResponseBase, teamApplicationsUsers)
};

struct ListTeamApplications : Servlet<ListTeamApplications, ListTeamApplicationsRequest, ListTeamApplicationsResponse> {
  std::string servletPath() const override { return "keltrin/teams/listteamapplications"; }
};

struct ListTeamsRequest {
  std::string teamName;
  std::string teamCountry;
  std::string language;
  std::int32_t maxBikePower = 0;
  std::int32_t memberLimit = 0;
  bool excludeClosedTeams = false;
  RaceEvent::Live live = RaceEvent::live;

  ZN_FIELDS(teamName, teamCountry, language, maxBikePower, memberLimit, excludeClosedTeams, live)
};

struct ListTeamsResponse : ResponseBase {
  std::vector<Team> teams;
  // Kept apart from the search results and optional, so a player without a team has no value here
  // instead of a Team with empty fields. Check it before use.
  std::optional<Team> myTeam;

  ZN_FIELDS_DERIVED(ResponseBase, teams, myTeam)
};

struct ListTeams : Servlet<ListTeams, ListTeamsRequest, ListTeamsResponse> {
  std::string servletPath() const override { return "keltrin/teams/listteams"; }
};

struct ListTeamTicketsResponse : ResponseBase {
  std::vector<TeamTicket> teamTickets;

  ZN_FIELDS_DERIVED(ResponseBase, teamTickets)
};

struct ListTeamTickets : Servlet<ListTeamTickets, ListTeamTicketsResponse> {
  std::string servletPath() const override { return "keltrin/teams/listteamtickets"; }
};

struct PromoteTeamMemberRequest {
  std::string teamId;
  std::string userToPromoteId;

  ZN_FIELDS(teamId, userToPromoteId)
};

struct PromoteTeamMemberResponse : ResponseBase {
  KeltrinTeamMember member;

  ZN_FIELDS_DERIVED(ResponseBase, member)
};

struct PromoteTeamMember : Servlet<PromoteTeamMember, PromoteTeamMemberRequest, PromoteTeamMemberResponse> {
  std::string servletPath() const override { return "keltrin/teams/promoteteammember"; }
};

// Carries no text: the message itself does not travel with this call. The answer gives a
// lastMessageTime, the same field that GetTeamChatMessageTime reads.
struct SendTeamChatMessageRequest {
  std::string teamId;

  ZN_FIELDS(teamId)
};

struct SendTeamChatMessageResponse : ResponseBase {
  std::int64_t lastMessageTime = 0;

  ZN_FIELDS_DERIVED(ResponseBase, lastMessageTime)
};

struct SendTeamChatMessage : Servlet<SendTeamChatMessage, SendTeamChatMessageRequest, SendTeamChatMessageResponse> {
  std::string servletPath() const override { return "keltrin/teams/sendteamchatmessage"; }
};

struct SetTeamGoalsRequest {
  std::string teamGoalsId;
  // Matched to the goals by position, like the lists in TeamGoals: the second number belongs to
  // goals[1]. Keep the order and send a number for goals without progress too, or later ones shift
  // to the wrong goal.
  std::vector<std::int64_t> progress;
  std::string username;

  ZN_FIELDS(teamGoalsId, progress, username)
};

struct SetTeamGoalsResponse : ResponseBase {
  TeamGoals teamGoals;

  ZN_FIELDS_DERIVED(ResponseBase, teamGoals)
};

struct SetTeamGoals : Servlet<SetTeamGoals, SetTeamGoalsRequest, SetTeamGoalsResponse> {
  std::string servletPath() const override { return "keltrin/teams/setteamgoals"; }
};

// No field is optional, so the record cannot say that something should stay as it is. Fill it from
// the current team first: an untouched teamType, for example, is 0 and reads as Open. The logo and
// its background are not among the fields.
struct UpdateTeamRequest {
  std::string teamName;
  std::string teamId;
  std::string teamBackgroundColor;
  std::string teamIconColor;
  std::string teamCountry;
  std::int32_t teamType = 0;
  std::string language;
  std::string message;
  std::string recruitmentMessage;
  std::int32_t minBikePower = 0;

  ZN_FIELDS(teamName, teamId, teamBackgroundColor, teamIconColor, teamCountry, teamType, language, message,
            recruitmentMessage, minBikePower)
};

struct UpdateTeamResponse : ResponseBase {
  Team team;

  ZN_FIELDS_DERIVED(ResponseBase, team)
};

struct UpdateTeam : Servlet<UpdateTeam, UpdateTeamRequest, UpdateTeamResponse> {
  std::string servletPath() const override { return "keltrin/teams/updateteam"; }
};

// Names neither user nor team, so it can only concern the player who sends it.
struct UpdateTeamMemberHighestBikePowerRequest {
  std::int32_t highestBikePower = 0;

  ZN_FIELDS(highestBikePower)
};

// The server's path is spelt so.

struct UpdateTeamMemberHighestBikePower
    : Servlet<UpdateTeamMemberHighestBikePower, UpdateTeamMemberHighestBikePowerRequest, EmptyResponse> {
  std::string servletPath() const override { return "keltrin/teams/updateteammemberhighestikepower"; }
};

}  // namespace ZarnNet::API::Keltrin
