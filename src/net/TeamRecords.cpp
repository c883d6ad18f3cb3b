#include "net/endpoints/TeamRecords.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/Log.h"
#include "foundation/time/TimeUtil.h"
#include "net/Json.h"
#include "net/NetServices.h"

namespace ZarnNet::API::Keltrin {

namespace {

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// An entry of a list that may be shorter than the goal list: 0 or empty when missing.
template <typename T>
T At(const std::vector<T>& list, std::size_t i) {
  return i < list.size() ? list[i] : T{};
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

int Ordinal(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// An empty text first, then the lower-cased texts compared ordinally.
int CompareEmptyFirst(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? -1 : 1);
  return Ordinal(Lower(a), Lower(b));
}

// The larger first.
template <typename T>
int LargerFirst(T a, T b) {
  return a > b ? -1 : (a < b ? 1 : 0);
}

// "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa".
std::optional<engine::Color> ParseHtmlColor(const std::string& text) {
  if (text.size() < 2 || text[0] != '#') return std::nullopt;
  const std::string_view hex = std::string_view(text).substr(1);
  for (char c : hex) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  auto digit = [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                       : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
  };
  float channels[4] = {1, 1, 1, 1};
  if (hex.size() == 3 || hex.size() == 4) {
    for (std::size_t i = 0; i < hex.size(); ++i) channels[i] = static_cast<float>(digit(hex[i]) * 17) / 255.0f;
  } else if (hex.size() == 6 || hex.size() == 8) {
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
      channels[i] = static_cast<float>(digit(hex[2 * i]) * 16 + digit(hex[2 * i + 1])) / 255.0f;
    }
  } else {
    return std::nullopt;
  }
  return engine::Color(channels[0], channels[1], channels[2], channels[3]);
}

// Server milliseconds as a date and time in the device's time zone.
ZarnothUtils::DateTime LocalDate(std::int64_t serverMillis) {
  using ZarnothUtils::TimeUtil;
  return TimeUtil::ToLocalTimeZone(TimeUtil::ServerMillisToDateTime(serverMillis));
}

}  // namespace

ZarnothUtils::DateTime TeamApplication::requestDateTimeLocal() const { return LocalDate(requestDate); }
ZarnothUtils::DateTime TeamTicket::requestDateTimeLocal() const { return LocalDate(requestDate); }
ZarnothUtils::DateTime TeamGoals::requestStartDateLocal() const { return LocalDate(startDate); }
ZarnothUtils::DateTime TeamGoals::requestEndDateLocal() const { return LocalDate(endDate); }

bool Team::isMyTeam() const {
  const auto& savedTeam = NetServices::Get().savedTeam;
  if (!savedTeam) return false;
  const auto team = savedTeam();
  return team && team->teamId == teamId;
}

std::optional<std::string> Team::teamCountryName() const {
  if (teamCountry.empty()) return NetText::Get("Teams/Teams_teamMenu_any", "Any");
  const auto& nationName = NetServices::Get().nationName;
  if (!nationName) return std::nullopt;
  return nationName(teamCountry);
}

std::string Team::GetTypeAsReadableString() const {
  switch (type) {
    case 0:
      return NetText::Get("Teams/Teams_teamMenu_openToJoin", "Open to join");
    case 1:
      return NetText::Get("Teams/Teams_teamMenu_requestOnly", "Request only");
    case 2:
      return NetText::Get("Teams/Teams_teamMenu_closedToJoin", "Closed to join");
    default:
      return "";
  }
}

bool Team::isJoinable() const {
  if (memberCount >= maxMembers || typeEnum() == Type::Closed) return false;
  if (minBikePower < 1) return true;
  const auto& highest = NetServices::Get().highestBikePower;
  return (highest ? highest() : 0) >= minBikePower;
}

engine::Color Team::GetBackgroundColor(const std::string& text) {
  return ParseHtmlColor("#" + text).value_or(engine::Color::black());
}

engine::Color Team::GetIconColor(const std::string& text) {
  return ParseHtmlColor("#" + text).value_or(engine::Color::white());
}

int Team::CompareByTeamName(const Team& a, const Team& b) { return CompareEmptyFirst(a.teamName, b.teamName); }
int Team::CompareByLanguage(const Team& a, const Team& b) { return CompareEmptyFirst(a.language, b.language); }
int Team::CompareByMemberCount(const Team& a, const Team& b) { return LargerFirst(a.memberCount, b.memberCount); }
int Team::CompareByAvgBikePower(const Team& a, const Team& b) { return LargerFirst(a.avgBikePower, b.avgBikePower); }

int Team::CompareByTeamRank(const Team& a, const Team& b) {
  const bool rankedA = a.teamRank > 0, rankedB = b.teamRank > 0;
  if (rankedA != rankedB) return rankedA ? -1 : 1;
  if (a.teamRank != b.teamRank) return a.teamRank < b.teamRank ? -1 : 1;
  return CompareByTeamName(a, b);
}

std::string KeltrinTeamMember::GetTranslatedRank() const {
  switch (memberRank) {
    case MemberRank::TeamOwner:
      return NetText::Get("Teams/Teams_teamMenu_teamOwner", "Team owner");
    case MemberRank::Manager:
      return NetText::Get("Teams/Teams_teamMenu_manager", "Manager");
    default:
      return NetText::Get("Teams/Teams_teamMenu_member", "Member");
  }
}

std::vector<TeamGoal> TeamGoals::GetTeamGoalList() const {
  std::vector<TeamGoal> list;
  for (std::size_t i = 0; i < goals.size(); ++i) {
    const std::string& g = goals[i];
    TeamGoal goal;
    goal.amount = static_cast<std::int32_t>(At(requirements0, i));
    goal.perRace = At(requirements1, i);
    const std::int64_t b = goal.perRace;
    if (Contains(g, "frontflip") || Contains(g, "backflip")) {
      goal.kind = TeamGoal::Kind::Flip;
      goal.flipState = Contains(g, "frontflip") ? TeamGoal::FlipState::Frontflips : TeamGoal::FlipState::Backflips;
      using V = TeamGoal::FlipVariant;
      goal.flipVariant = Contains(g, "double")   ? V::double_flip
                         : Contains(g, "triple") ? V::triple_flip
                         : b != 0                ? V::multiple_in_same_race
                         : Contains(g, "win")    ? V::flip_and_win
                                                 : V::normal_flip;
      goal.needsToWin = Contains(g, "win");
    } else if (Contains(g, "team_tickets")) {
      goal.kind = TeamGoal::Kind::Tickets;
    } else if (Contains(g, "claim_free_bags")) {
      goal.kind = TeamGoal::Kind::OpenFreeBags;
    } else if (Contains(g, "wheelie")) {
      goal.kind = TeamGoal::Kind::WheelieDuration;
      goal.wheelieState = Contains(g, "front") ? TeamGoal::WheelieState::Front : TeamGoal::WheelieState::Rear;
      using D = TeamGoal::WheelieDurationType;
      goal.wheelieDurationType = Contains(g, "count_time_per_wheelie") ? D::count_min_time_per_wheelie
                                 : Contains(g, "count_time_total")     ? D::count_min_time_total
                                                                       : D::duration;
      goal.needsToWin = Contains(g, "win");
    } else if (Contains(g, "win_races")) {
      goal.kind = TeamGoal::Kind::WinRaces;
      using T = TeamGoal::WinRacesType;
      goal.winRacesType = Contains(g, "qualify")        ? T::Career
                          : Contains(g, "jam")          ? T::Jam
                          : Contains(g, "duel")         ? T::Duel
                          : Contains(g, "championship") ? T::Championship
                                                        : T::Any;
    } else if (Contains(g, "whip")) {
      goal.kind = TeamGoal::Kind::WhipOrScrub;
      using T = TeamGoal::WhipRaceType;
      goal.whipRaceType = Contains(g, "team")           ? T::TeamJam
                          : Contains(g, "championship") ? T::Championship
                          : Contains(g, "jam")          ? T::Jam
                                                        : T::Any;
      goal.perRace = static_cast<std::int32_t>(b);
      goal.needsToWin = Contains(g, "_win");
    } else if (Contains(g, "race_time")) {
      goal.kind = TeamGoal::Kind::RaceTime;
      using T = TeamGoal::RaceTimeType;
      goal.raceTimeType = Contains(g, "team")           ? T::TeamJam
                          : Contains(g, "jam")          ? T::Jam
                          : Contains(g, "championship") ? T::Championship
                          : Contains(g, "duel")         ? T::Duel
                          : Contains(g, "qualify")      ? T::Qualify
                                                        : T::Any;
    } else if (Contains(g, "attempt")) {
      goal.kind = TeamGoal::Kind::AttemptRaces;
      using T = TeamGoal::AttemptType;
      goal.attemptType = Contains(g, "championship") ? T::Championship
                         : Contains(g, "qualify")    ? T::Qualify
                         : Contains(g, "jam")        ? T::Jam
                                                     : T::Any;
    } else if (Contains(g, "complete")) {
      goal.kind = TeamGoal::Kind::CompleteAllOther;
    } else {
      engine::Log::Warning("Team goal of unknown kind skipped: " + g);
      continue;
    }
    goal.id = g;
    goal.rewardSoftCurrency = At(softCurrency, i);
    goal.rewardHardCurrency = At(hardCurrency, i);
    goal.rewardRep = At(repXP, i);
    goal.progress = At(progress, i);
    goal.requirement0 = At(requirements0, i);
    goal.requirement1 = At(requirements1, i);
    goal.bestEffort = At(bestUserProgress, i);
    goal.bestUserId = At(bestUserId, i);
    goal.bestUserName = At(bestUserName, i);
    goal.modifier = At(bikeModifiers, i);
    goal.engineTypeRequirement = At(engineRequirements, i);
    list.push_back(std::move(goal));
  }
  return list;
}

int TeamGoals::GetNumberOfCompletedGoals() const {
  int completed = 0;
  for (std::size_t i = 0; i < goals.size(); ++i) {
    if (At(progress, i) >= At(requirements0, i)) ++completed;
  }
  return completed;
}

EventPrize::Reward EventPrize::CreateReward() const {
  using Kind = Reward::Kind;
  if (rewardType == "item") {
    const auto& inTable = NetServices::Get().isRewardTableKey;
    if (inTable && inTable(rewardValue)) return {Kind::TableReward, rewardValue, 0};
    return {Kind::Item, rewardValue, 1};
  }
  Kind kind = Kind::None;
  if (rewardType == "softCurrency") kind = Kind::SoftCurrency;
  if (rewardType == "hardCurrency") kind = Kind::HardCurrency;
  if (rewardType == "xp") kind = Kind::Xp;
  if (kind == Kind::None) return {};
  std::int32_t amount = 0;
  const char* first = rewardValue.data();
  const char* last = first + rewardValue.size();
  const auto [end, error] = std::from_chars(first, last, amount);
  if (error != std::errc() || end != last) amount = 0;
  return {kind, "", amount};
}

std::optional<std::string> EventPrize::displayedName() const {
  if (localizationKey.empty()) return std::nullopt;
  return NetText::Get("Events/" + localizationKey, localizationFallback);
}

}  // namespace ZarnNet::API::Keltrin

namespace ZarnNet::API::Keltrin::Versus {

std::string TeamPoints::PointsToString(std::int64_t points) {
  if (points == 0) return "-";
  const std::int64_t whole = points / 100;
  const std::int64_t hundredths = points % 100;
  return std::to_string(whole) + (hundredths < 10 ? ".0" : ".") + std::to_string(hundredths);
}

}  // namespace ZarnNet::API::Keltrin::Versus

// The records' JSON bodies.
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Team)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::KeltrinTeamMember)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::TeamApplication)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::TeamTicket)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::TeamGoals)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::EventPrize)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::BikeUnlockDate)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::TeamPoints)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::Score)
ZN_RECORD_JSON(ZarnNet::API::Keltrin::Versus::PlacementResult)
ZN_RECORD_JSON(ZarnNet::Keltrin::Versus::PlayVsFriendLevel)
ZN_RECORD_JSON(ZarnNet::Keltrin::Versus::PlayVsFriendLevelsBundle)
