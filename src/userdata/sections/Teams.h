#pragma once
// The Teams save section's record: membership, what the team screens last saw, race tickets
// and the weekly team goal lists with the player's own progress and claimed rewards. The team
// endpoints are switched off in this build, so every request ends in its failure branch and
// the record keeps its defaults.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/time/DateTime.h"
#include "net/endpoints/TeamRecords.h"
#include "userdata/sections/OptionalText.h"
#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

// A team goal as the team section stores it; each kind adds its own members and is written
// with its "$type" tag.
struct TeamGoal {
  virtual ~TeamGoal() = default;

  ZarnothUtils::DateTime receivedTime;
  std::string id;
  int64_t rewardSoftCurrency = 0;
  int64_t rewardRep = 0;
  int64_t rewardHardCurrency = 0;
  int64_t progressCount = 0;
  int64_t uploadedLocalPlayerProgress = 0;
  int64_t requirement0 = 0;
  int64_t requirement1 = 0;
  int64_t bestEffort = 0;
  std::string bestUserId;
  std::string bestUserName;
  int64_t storedLocalPlayerProgress = 0;
  int64_t localPlayerProgress = 0;
  std::string modifier;
  std::string engineTypeRequirement;
  int32_t progressGainLastTime = 0;
  bool hasClaimedReward = false;

  // The team's progress reached the requirement.
  virtual bool isCompleted() const { return requirement0 > 0 && progressCount >= requirement0; }
  bool IsAlreadyClaimed() const;
  void TransferExistingLocalProgress(const TeamGoal& older);
};

struct FlipTeamGoal : TeamGoal {
  int32_t state = 0;
  int32_t variant = 0;
  int32_t amount = 0;
  int64_t storedFlipsCompleted = 0;
  int32_t flipsInSameRaceRequirement = 0;
  bool needsToWinRace = false;
};
struct TicketsTeamGoal : TeamGoal {
  int32_t ticketsToGift = 0;
};
struct OpenFreeBagsTeamGoal : TeamGoal {
  int32_t bagsToClaim = 0;
};
struct WheelieDurationTeamGoal : TeamGoal {
  int32_t state = 0;
  float durationInSeconds = 0;
  float storedTime = 0;
  float storedLocalPlayerTime = 0;
  int64_t storedProgressCount = 0;
  int64_t countTarget = 0;
  float currentTime = 0;
  float localPlayerTime = 0;
  int32_t durationType = 0;
  bool needsToWinRace = false;
};
struct WinRacesTeamGoal : TeamGoal {
  int32_t racesToComplete = 0;
  int32_t winRaceType = 0;
};
struct WhipOrScrubTeamGoal : TeamGoal {
  int32_t raceTypeRequired = 0;
  int32_t amount = 0;
  int32_t amountToReachPerRaceRequirement = 0;
  bool needToWinRace = false;
  int64_t storedWhipsCompleted = 0;
};
struct RaceTimeTeamGoal : TeamGoal {
  int32_t secondsToReach = 0;
  int32_t raceTypeRequirement = 0;
  int64_t localProgressAtLastTime = 0;
};
struct AttemptRacesTeamGoal : TeamGoal {
  int32_t racesToAttempt = 0;
  int32_t attemptRaceType = 0;
};
struct CompleteAllOtherTeamGoals : TeamGoal {};

using TeamGoalList = std::vector<std::shared_ptr<TeamGoal>>;

// A goal of the backend's week as the section stores it; none for a goal of no known kind.
std::shared_ptr<TeamGoal> MakeTeamGoal(const API::Keltrin::TeamGoal& goal);

struct Teams : public IUserData {
  static constexpr std::string_view kTypeName = "Teams";
  static constexpr const char* debugTeamGoalsStr = "debugTeamGoals";
  static constexpr int32_t maxTickets = 5;
  static constexpr int64_t secondsPerTicket = 1800;
  static constexpr int64_t secondsBetweenTicketRequests = 14400;
  static constexpr double secondsBetweenProgressUploads = 7;

  enum class MemberRank : int32_t { TeamOwner = 0, Manager = 1, Member = 2 };

  // None or empty when the player is in no team.
  OptionalText teamId;
  OptionalText teamName;
  OptionalText teamLogo;
  OptionalText teamLogoBackground;
  OptionalText teamLogoColor;
  OptionalText teamLogoBackgroundColor;
  int32_t lastSentHighestBikePower = 0;
  int64_t lastSeenTeamRank = 0;
  int32_t teamRankDirection = 0;
  int32_t ticketCount = 0;
  ZarnothUtils::DateTime ticketTimeStamp;          // local clock
  ZarnothUtils::DateTime timeAtLastTicketRequest;  // local clock
  ZarnothUtils::DateTime timeAtLastUsedTicket;     // UTC
  bool hadTicketsInInboxAtLastCheck = false;
  bool hadTeamApplicationsAtLastCheck = false;
  int32_t lastSeenMemberType = static_cast<int32_t>(MemberRank::TeamOwner);
  std::map<std::string, TeamGoalList> teamGoals;
  OptionalText currentTeamGoalsId;
  OptionalText previousTeamGoalsId;
  ZarnothUtils::DateTime currentTeamGoalsEndTime;    // local clock
  ZarnothUtils::DateTime currentTeamGoalsStartTime;  // local clock
  int64_t lastTeamEventId = 0;
  ZarnothUtils::DateTime teamsNotificationDate;

  // Not saved.
  bool isWaitingResponse = false;
  bool isSendingHighestBikePower = false;
  bool hasPendingTicketSpend = false;
  ZarnothUtils::DateTime timeAtLastProgressSendToServer;  // UTC

  using Done = std::function<void(bool)>;
  using Host = engine::Handle<engine::Component>;

  bool isInTeam() const { return !teamId.empty(); }
  void SetTeam(const API::Keltrin::Team& team);
  void ClearTeam();
  const TeamGoalList* GetListOfCurrentWeekTeamGoals() const;
  const TeamGoalList* GetListOfPreviousTeamGoals() const;
  int32_t GetCurrentNumberOfGoals(bool previousWeek) const;
  int32_t GetNumberOfCompletedGoals() const;
  void SetTeamGoals(const std::string& id, const ZarnothUtils::DateTime& startTime,
                    const ZarnothUtils::DateTime& endTime, const TeamGoalList& goals, bool isLatest);
  void DownloadTeamGoals(const Host& host, Done onDone, const std::string& specificTeamGoalsIdToDownload = "");
  void UploadAndRefreshProgress(const Host& host, Done onDone);
  void UploadProgressForLastWeeksGoals(const Host& host, Done onDone);
  bool ClaimTeamGoalReward(const std::shared_ptr<TeamGoal>& goal);
  bool IsGoalRewardAlreadyClaimed(const std::string& goalId, const std::string& weeklyGoalsIdPart) const;
  bool HasUnclaimedRewards() const;
  bool HasUnclaimedRewardsFromPreviousWeek() const;
  TeamGoalList GetListOfCompletedTeamGoalsWithUnClaimedRewards() const;

  void SpendTicket();
  void SetPendingTicketSpend(bool value) { hasPendingTicketSpend = value; }
  bool HasPendingTicketSpend() const { return hasPendingTicketSpend; }
  void SpendPendingTicket();
  int64_t GetTimeLeftUntilNextTicketRequest() const;
  int64_t GetTimeUntilReceivingNextTicket() const;
  // The team screen's refill: due tickets added (at most 5), the stamp kept on the period; saves.
  void RefillTickets();
  bool ShouldSendHighestBikePower() const;
  void SendHighestBikePower(const Host& host);

  void OnLoad() override;

 private:
  void UploadProgress(const Host& host, Done onDone, bool previous);
  void StoreAnswer(const API::Keltrin::TeamGoals& answer, bool isLatest);
};
USERDATA_DECLARE_RECORD_JSON(Teams)

// A player's team as the profile and duel popups are handed it: the player's own, built from
// the team section, or another player's from the backend.
struct UserTeamData : public IUserData, public IPublicUserData {
  static constexpr std::string_view kTypeName = "UserTeamData";

  std::shared_ptr<API::Keltrin::Team> team;

  // The section's team; no team record when the player is in none.
  static UserTeamData FromSection(const Teams& teams);
};
USERDATA_DECLARE_RECORD_JSON(UserTeamData)

}  // namespace ZarnNet::Glimra::UserData
