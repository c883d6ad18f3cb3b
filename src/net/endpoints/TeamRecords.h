#pragma once
// Team, duel and prize records of the sibling-game endpoints, and the race-event prize line.
// The field lists are here; their JSON bodies and the operations that need the player's data,
// texts or the reward table are in net/TeamRecords.cpp, which reaches those through NetServices.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Math.h"
#include "foundation/time/DateTime.h"
#include "net/JsonFields.h"
#include "net/Records.h"
#include "net/SavedTeam.h"
#include "net/endpoints/ScoreRecords.h"

namespace ZarnNet::API::Keltrin {

struct Team {
  static constexpr std::int32_t maxMembers = 50;
  enum class Type : std::int32_t { Open = 0, RequestOnly = 1, Closed = 2 };

  std::string teamId;
  std::string teamName;
  std::string teamLogo;
  std::string teamLogoBackground;
  std::int32_t type = 0;
  std::string teamBackgroundColor;  // hexadecimal digits without '#'
  std::string teamIconColor;
  std::string teamCountry;  // nation id; empty: any nation
  std::string language;
  std::int32_t memberCount = 0;
  std::int32_t minBikePower = 0;  // below 1: none
  std::string message;
  std::string recruitmentMessage;
  std::int32_t avgBikePower = 0;
  bool hasPendingApplicationForRequestingUser = false;
  std::int64_t teamRank = 0;

  Team() = default;
  explicit Team(std::string id) : teamId(std::move(id)), teamName("Unknown") {}
  Team(std::string userId, std::string userName) : teamId(std::move(userId)), teamName(std::move(userName)) {}
  Team(std::string userId, std::string userName, std::string logo)
      : teamId(std::move(userId)), teamName(std::move(userName)), teamLogo(std::move(logo)) {}
  explicit Team(const SavedTeam& saved)
      : teamId(saved.teamId),
        teamName(saved.teamName),
        teamLogo(saved.logo),
        teamLogoBackground(saved.logoBackground),
        teamBackgroundColor(saved.logoBackgroundColor),
        teamIconColor(saved.logoColor) {}
  virtual ~Team() = default;

  Type typeEnum() const { return static_cast<Type>(type); }
  std::string getSocialGroupId() const { return "team-" + teamId; }
  bool isMyTeam() const;
  // None for an unknown nation id.
  std::optional<std::string> teamCountryName() const;
  std::string GetTypeAsReadableString() const;
  bool isJoinable() const;
  // "#" + text as an HTML colour; opaque black (background) or white (icon) when it does not parse.
  static engine::Color GetBackgroundColor(const std::string& text);
  static engine::Color GetIconColor(const std::string& text);
  engine::Color GetBackgroundColor() const { return GetBackgroundColor(teamBackgroundColor); }
  engine::Color GetIconColor() const { return GetIconColor(teamIconColor); }

  // Comparers for sorting: below 0 when a comes first.
  static int CompareByTeamName(const Team& a, const Team& b);
  static int CompareByLanguage(const Team& a, const Team& b);
  static int CompareByMemberCount(const Team& a, const Team& b);
  static int CompareByAvgBikePower(const Team& a, const Team& b);
  // The better (lower, above 0) rank first; unranked teams (0) last, then by name.
  static int CompareByTeamRank(const Team& a, const Team& b);

  ZN_FIELDS(teamId, teamName, teamLogo, teamLogoBackground, type, teamBackgroundColor, teamIconColor, teamCountry,
            language, memberCount, minBikePower, message, recruitmentMessage, avgBikePower,
            hasPendingApplicationForRequestingUser, teamRank)
};

struct KeltrinTeamMember : User {
  enum class MemberRank : std::int32_t { TeamOwner = 0, Manager = 1, Member = 2 };

  MemberRank memberRank = MemberRank::TeamOwner;
  std::int32_t highestBikePower = 0;
  std::int32_t giftedTickets = 0;
  std::int32_t collectedTickets = 0;
  std::int64_t teamRaceEventId = 0;

  std::string GetTranslatedRank() const;

  ZN_FIELDS_DERIVED(User, memberRank, highestBikePower, giftedTickets, collectedTickets, teamRaceEventId)
};

struct TeamApplication {
  User user;
  std::int64_t requestDate = 0;  // server milliseconds
  std::int32_t highestBikePower = 0;
  std::string message;
  std::string getSocialUserId;

  ZarnothUtils::DateTime requestDateTimeLocal() const;

  ZN_FIELDS(user, requestDate, highestBikePower, message, getSocialUserId)
};

struct TeamTicket {
  static constexpr int maxTeamTickets = 5;
  static constexpr int maxGiftedTicketsPerRequest = 5;
  static constexpr int timeBetweenEachTicketRequest = 14'400;  // seconds
  static constexpr int timeBetweenEachTicket = 1'800;          // seconds

  User sourceUser;
  std::int64_t requestDate = 0;  // server milliseconds
  std::int64_t ticketRequestCreationTime = 0;

  ZarnothUtils::DateTime requestDateTimeLocal() const;

  ZN_FIELDS(sourceUser, requestDate, ticketRequestCreationTime)
};

// One typed goal of a team's week, as the mission layer builds its goal object from it.
struct TeamGoal {
  enum class Kind {
    Flip,
    Tickets,
    OpenFreeBags,
    WheelieDuration,
    WinRaces,
    WhipOrScrub,
    RaceTime,
    AttemptRaces,
    CompleteAllOther,
  };
  enum class FlipState : std::int32_t { Backflips = 0, Frontflips = 1 };
  enum class FlipVariant : std::int32_t {
    normal_flip = 0,
    double_flip = 1,
    triple_flip = 2,
    backToBack_flip = 3,
    multiple_in_same_race = 4,
    flip_and_win = 5,
  };
  enum class WheelieState : std::int32_t { Rear = 0, Front = 1 };
  enum class WheelieDurationType : std::int32_t {
    duration = 0,
    count_min_time_per_wheelie = 1,
    count_min_time_total = 2
  };
  enum class WinRacesType : std::int32_t { Jam = 0, Career = 1, Duel = 2, Championship = 3, Any = 4 };
  enum class WhipRaceType : std::int32_t { Jam = 0, Championship = 1, TeamJam = 2, Any = 3 };
  enum class RaceTimeType : std::int32_t { Jam = 0, TeamJam = 1, Qualify = 2, Duel = 3, Championship = 4, Any = 5 };
  enum class AttemptType : std::int32_t { Jam = 0, Qualify = 1, Championship = 2, Any = 3 };

  Kind kind = Kind::CompleteAllOther;
  // Arguments; each kind reads its own.
  std::int32_t amount = 0;   // the first requirement as int32: flips, tickets, bags, seconds, races, minutes
  std::int64_t perRace = 0;  // the second requirement: flips in one race, count target, amount per race
  bool needsToWin = false;
  FlipState flipState = FlipState::Backflips;
  FlipVariant flipVariant = FlipVariant::normal_flip;
  WheelieState wheelieState = WheelieState::Rear;
  WheelieDurationType wheelieDurationType = WheelieDurationType::duration;
  WinRacesType winRacesType = WinRacesType::Any;
  WhipRaceType whipRaceType = WhipRaceType::Any;
  RaceTimeType raceTimeType = RaceTimeType::Any;
  AttemptType attemptType = AttemptType::Any;

  std::string id;
  std::int64_t rewardSoftCurrency = 0;
  std::int64_t rewardHardCurrency = 0;
  std::int64_t rewardRep = 0;
  std::int64_t progress = 0;  // the team's progress as the server gives it
  std::int64_t requirement0 = 0;
  std::int64_t requirement1 = 0;
  std::int64_t bestEffort = 0;
  std::string bestUserId;
  std::string bestUserName;
  std::string modifier;
  std::string engineTypeRequirement;
};

// One week of team goals; every list is indexed by goal.
struct TeamGoals {
  std::string id;
  std::int64_t startDate = 0;  // server milliseconds
  std::int64_t endDate = 0;
  std::vector<std::string> goals;
  std::vector<std::int64_t> requirements0;
  std::vector<std::int64_t> requirements1;
  std::vector<std::int64_t> softCurrency;
  std::vector<std::int64_t> hardCurrency;
  std::vector<std::int64_t> repXP;
  std::vector<std::int64_t> progress;
  std::vector<std::string> bestUserId;
  std::vector<std::string> bestUserName;
  std::vector<std::int64_t> bestUserProgress;
  std::vector<std::string> bikeModifiers;
  std::vector<std::string> engineRequirements;

  // One goal per goal id, in order; an entry missing from a shorter list reads 0 or empty, and a
  // goal id of no known kind builds no goal.
  std::vector<TeamGoal> GetTeamGoalList() const;
  ZarnothUtils::DateTime requestStartDateLocal() const;
  ZarnothUtils::DateTime requestEndDateLocal() const;
  // Goals whose progress reached their first requirement.
  int GetNumberOfCompletedGoals() const;

  ZN_FIELDS(id, startDate, endDate, goals, requirements0, requirements1, softCurrency, hardCurrency, repXP, progress,
            bestUserId, bestUserName, bestUserProgress, bikeModifiers, engineRequirements)
};

// A race event's prize line: which ranks win what.
struct EventPrize {
  enum class PositionType : std::int32_t { position = 0, percentage = 1 };

  // What a prize line gives, for the reward layer to make its reward from.
  struct Reward {
    enum class Kind { None, TableReward, Item, SoftCurrency, HardCurrency, Xp };
    Kind kind = Kind::None;
    std::string id;           // the reward table's key, or the item id
    std::int32_t amount = 0;  // currency or experience; 1 for an item

    bool operator==(const Reward&) const = default;
  };

  std::string rewardType;  // "item", "softCurrency", "hardCurrency" or "xp"
  std::string rewardValue;
  std::int64_t positionMin = 0;
  std::int64_t positionMax = 0;
  std::string localizationKey;
  std::string localizationFallback;
  std::string positionType;  // "position" or "percentage"; empty reads as "position"

  bool IncludesRank(std::int64_t rank) const { return rank >= 1 && rank >= positionMin && rank <= positionMax; }
  std::string GetPositionTypeString() const { return positionType.empty() ? "position" : positionType; }
  PositionType GetPositionType() const {
    return GetPositionTypeString() == "position" ? PositionType::position : PositionType::percentage;
  }
  Reward CreateReward() const;
  std::optional<std::string> displayedName() const;

  ZN_FIELDS(rewardType, rewardValue, positionMin, positionMax, localizationKey, localizationFallback, positionType)
};

struct BikeUnlockDate {
  std::string id;
  std::int32_t bikeTier = 0;
  std::int32_t bikeNumberInTier = 0;
  std::int64_t unlockDate = 0;

  ZN_FIELDS(id, bikeTier, bikeNumberInTier, unlockDate)
};

}  // namespace ZarnNet::API::Keltrin

namespace ZarnNet::API::Keltrin::Versus {

struct TeamPoints : Team {
  std::int64_t rank = 0;
  std::int64_t points = 0;  // hundredths of a point

  // "-" for 0, else whole points, '.', two digits of hundredths.
  static std::string PointsToString(std::int64_t points);

  ZN_FIELDS_DERIVED(Team, rank, points)
};

// A duel leaderboard row.
struct Score {
  std::int64_t rank = 0;
  std::int32_t trophies = 0;
  User user;
  std::string teamId, teamName, logoIcon, logoBackground, logoIconColor, logoBackgroundColor;

  Score() = default;
  Score(std::int64_t r, std::int32_t t, User u) : rank(r), trophies(t), user(std::move(u)) {}

  ZN_FIELDS(rank, trophies, user, teamId, teamName, logoIcon, logoBackground, logoIconColor, logoBackgroundColor)
};

struct PlacementResult {
  std::vector<double> placementRanks;
  std::vector<bool> placementWins;
  std::int32_t tier = 0;
  std::int32_t trophies = 0;

  ZN_FIELDS(placementRanks, placementWins, tier, trophies)
};

}  // namespace ZarnNet::API::Keltrin::Versus

namespace ZarnNet::Keltrin::Versus {

struct PlayVsFriendLevel {
  std::string id;
  std::int32_t minBikeSuggestion = 0;
  std::int32_t maxBikeSuggestion = 0;
  std::string name;
  std::int32_t laps = 0;
  std::string environment;
  std::string environmentVariation;

  ZN_FIELDS(id, minBikeSuggestion, maxBikeSuggestion, name, laps, environment, environmentVariation)
};

struct PlayVsFriendLevelsBundle {
  std::map<std::string, PlayVsFriendLevel> levelsBundle;

  ZN_FIELDS(levelsBundle)
};

}  // namespace ZarnNet::Keltrin::Versus

ZN_ENUM_NAMES(ZarnNet::API::Keltrin::KeltrinTeamMember::MemberRank, "TeamOwner", "Manager", "Member")
