#pragma once
// An event's prizes by final rank: the prize lines of one range added into one prize, the prize
// of a rank (absolute positions before percentiles), all prizes in display order, the country
// that goes into a country prize, and granting a claimed prize with season experience.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "userdata/RaceEvent.h"
#include "userdata/Reward.h"

struct MergedEventPrize {
  std::string localizationKey;
  std::string localizationFallback;
  // None for an empty prize.
  std::optional<Reward> reward;
  int64_t positionMin = 0;
  int64_t positionMax = 0;
  EventPrize::PositionType positionType = EventPrize::PositionType::position;

  // Adds the lines into this prize; the range is the first line's. Nothing for no lines.
  void MergePrizes(const std::vector<EventPrize>& prizes);
  bool hasReward() const { return reward && !reward->isEmpty(); }
  // A percentage prize compares the rank's percentile, a position prize the rank itself (never
  // below 1).
  bool IncludesRank(int64_t rank, int64_t totalPlayers) const;
  bool IsPositionRanged() const { return positionMin != positionMax; }
  bool HasSamePosition(const MergedEventPrize& other) const {
    return positionMin == other.positionMin && positionMax == other.positionMax && positionType == other.positionType;
  }
  // Earns the prize into the wallet with the season's experience for the event's kind, saves,
  // and shows what it gave. Without a reward only a warning.
  void ClaimRewards(const RaceEvent& event) const;
};

struct RaceEventPrizes {
  // What one line is worth: a reward table's entry, else one item of that id; the currencies
  // and experience by amount; nothing for another type.
  static Reward RewardOf(const EventPrize& line);
  // ceil(q * 100) with q = rank / total rounded to single precision and the product taken in
  // single precision, unclamped (30 of 200 gives 16).
  static int64_t Percentile(int64_t rank, int64_t totalPlayers);
  // The prize of a final rank; empty for no event, a rank below 1 or above the player count.
  static MergedEventPrize GetMergedEventPrizesForRank(const RaceEvent* event, int64_t rank, int64_t totalPlayers);
  static MergedEventPrize GetMergedEventPrizesForRank(const RaceEvent& event, int64_t rank, int64_t totalPlayers) {
    return GetMergedEventPrizesForRank(&event, rank, totalPlayers);
  }
  // Every prize merged by kind and range: positions first, then percentages, each by the range's
  // end.
  static std::vector<MergedEventPrize> GetAllMergedEventPrizes(const RaceEvent& event);
  // The analytics source and season experience a claim of the event's prize gets.
  struct ClaimSource {
    std::string source;
    int32_t experience = 0;
  };
  static ClaimSource SourceOf(const RaceEvent& event);
};

struct CountryReward {
  static constexpr const char* CountryTemplate = "{[COUNTRY]}";
  static constexpr const char* DefaultCountry = "us";
  // The nation's code in lower case ("gb" as "uk") when a sled or gear decal of the item with
  // that code exists, else "us".
  static std::string GetCountryForItem(const std::string& baseItemName, const std::string& nationId);
};
