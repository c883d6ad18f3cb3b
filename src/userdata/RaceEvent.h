#pragma once
// One server-defined race event as the event list request sends it, completed once after it is
// read (OnLoad: type, dates, the free-session time, team rules, per-track gravity, forced mods);
// its time window, sessions and their prices, board ids and championship name. BoardRank is the
// player's place on one board with its texts; RaceEventTypeTools maps an event's type to the
// analytics race type.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/time/DateTime.h"
#include "net/BoardId.h"
#include "net/endpoints/TeamRecords.h"
#include "userdata/Analytics.h"
#include "userdata/Reward.h"

// One prize line as the backend sends it inside the event's "prizes" text.
using EventPrize = ZarnNet::API::Keltrin::EventPrize;

// A track's gravity tuning, as the event sends it (the sled's gravity settings take these values).
struct RaceEventGravitySettings {
  double baseGravityInfluence = 1, backflipInfluence = 0, frontflipInfluence = 0, whipInfluence = 0,
         airTimeInfluence = 0, wheelieInfluence = 0, nosieInfluence = 0, maxGravityAllowed = 3, minGravityAllowed = -3,
         resetGravityForce = 0;
  bool operator==(const RaceEventGravitySettings&) const = default;
};

struct RaceEvent {
  enum class Type : int32_t { Repeated = 0, Single = 1, Jam = 2, Flash = 3, Unknown = 4 };
  enum class Live : int32_t { No = 0, Alpha = 1, Beta = 2, Release = 3 };
  static constexpr Live live = Live::Release;
  enum class TrackMod : int32_t { None, ComebackBoost, StuddedTrack, FastTrack, UphillBoost };
  enum class SkiMod : int32_t { None, FloatingSkis, LandingBoost, FlipBoost, WideSkis, DownhillBoost };
  enum class FrameMod : int32_t { None, XlNitroTank, CarbonFiberChassis, AerodynamicChassis, RollCage };

  struct UserStats {
    int64_t lastEarnedSessionTime = 0;
    std::vector<int32_t> earnedSessions;
    std::vector<int32_t> boughtSessions;
    std::vector<int32_t> usedSessions;
    bool didFinish = false;
  };

  int64_t id = 0;
  std::string boardId;
  std::optional<std::string> groupId;
  std::string type;
  Type typeEnum = Type::Unknown;
  std::string tab;
  std::string rawName;
  int32_t eventNumber = 0;
  int64_t startDate = 0;
  ZarnothUtils::DateTime startDateTime;
  int64_t endDate = 0;
  ZarnothUtils::DateTime endDateTime;
  std::optional<std::string> sessionFreeDailyTime;
  int32_t sessionFreeDailyCount = 0;
  ZarnothUtils::TimeSpan sessionFreeDailyTimeSpan;
  std::string entryFeeCurrencyType;
  int32_t entryFeeCurrencyAmount = 0;
  int32_t repeatAfterSeconds = 0;
  int32_t repeatEventLengthSeconds = 0;
  int32_t requiredBike = 0;
  std::vector<std::string> buySessionsCurrencyTypes;
  std::vector<int32_t> buySessionsCurrencyAmounts;
  int32_t buySessionsCount = 0;
  int32_t buySessionSeconds = 0;
  std::vector<std::string> tracks;
  std::optional<UserStats> userStats;
  std::string prizes;
  std::vector<EventPrize> parsedEventPrizes;
  std::string eventIconUrl, eventCardBackgroundUrl, trackCardBackgroundUrl, prizeListImageUrl;
  std::string externalPromotionUrl, externalMoreInfoUrl;
  std::map<std::string, double> gravitySettings;
  std::map<std::string, RaceEventGravitySettings> tracksGravitySettings;
  std::map<std::string, std::string> messagesLocalizationKeys;
  std::map<std::string, std::string> messagesFallbacks;
  std::string trackModId, skiModId, frameModId;
  int32_t trackModLevel = 0, skiModLevel = 0, frameModLevel = 0;
  TrackMod trackModEnum = TrackMod::None;
  SkiMod skiModEnum = SkiMod::None;
  FrameMod frameModEnum = FrameMod::None;
  int32_t sessionSeconds = 0;
  bool unlimitedSessions = false;
  bool keepTimeOnExitRace = false;
  bool isNationalEvent = false;
  bool isTeamEvent = false;

  // The record read from the backend's JSON (the wire names; missing members keep their
  // defaults), with the computed members when the text holds them (a completed record read
  // back). Throws std::runtime_error naming a member of the wrong type.
  static RaceEvent FromJson(const nlohmann::json& j);
  // The wire form with the computed members, as the event cache keeps them.
  nlohmann::json ToJson() const;
  // The country code that goes into a country prize's item (reward value, nation id).
  using CountryForItem = std::function<std::string(const std::string& rewardValue, const std::string& nationId)>;
  // Completes a freshly read record once; country prizes are filled only with a nation and a
  // country lookup.
  void OnLoad(const CountryForItem& countryForItem = {});

  // The display name: a championship's translated title, else the raw name.
  std::string name() const;
  // n for "Championship n" or "Debug Championship n", else -1.
  int32_t championshipZoneNumber() const;
  bool isChampionship() const { return championshipZoneNumber() >= 0; }
  std::string idForTracking() const;
  static std::string GetChampionshipName(int32_t zone);

  static Price GetPrice(const std::string& currencyType, int32_t amount);
  Price entryFreePrice() const { return GetPrice(entryFeeCurrencyType, entryFeeCurrencyAmount); }
  bool canBuyMoreTime() const { return !buySessionsCurrencyAmounts.empty(); }
  // The price of the purchase after `purchaseCount` ones, the last entry for every later one; a
  // zero price when the event sells none.
  Price GetSessionsPrice(int32_t purchaseCount) const;
  bool didPayEntryFee() const { return userStats.has_value(); }
  bool hasClaimedPrize() const { return userStats && userStats->didFinish; }
  bool hasRequiredBike() const { return requiredBike > 0; }
  int32_t GetSessions(int32_t trackIndex) const;
  ZarnothUtils::TimeSpan TimeUntilFreeSessions(const ZarnothUtils::DateTime& now) const;

  bool IsActive(const ZarnothUtils::DateTime& now) const { return startDateTime < now && now < endDateTime; }
  bool HasNotStarted(const ZarnothUtils::DateTime& now) const { return now < startDateTime; }
  bool HasEnded(const ZarnothUtils::DateTime& now) const { return now > endDateTime; }

  bool isTrackModEnabled() const { return trackModEnum != TrackMod::None || trackModId == "Any"; }
  bool isSkiModEnabled() const { return skiModEnum != SkiMod::None || skiModId == "Any"; }
  bool isFrameModEnabled() const { return frameModEnum != FrameMod::None || frameModId == "Any"; }
  bool areModsEnabled() const { return isTrackModEnabled() || isSkiModEnabled() || isFrameModEnabled(); }

  bool hasPrizes() const { return !parsedEventPrizes.empty(); }
  // The first line in list order that holds the rank, whatever its kind.
  std::optional<EventPrize> GetHighestEventPrizeAtRank(int64_t playerRank) const;

  std::string GetTrackBaseBoardId(int32_t trackIndex) const;
  ZarnNet::Glimra::BoardId GetTrackBoardId(int32_t trackIndex) const;
  std::vector<ZarnNet::Glimra::BoardId> GetAllTrackBoardIds() const;
  ZarnNet::Glimra::BoardId GetOverallBoardId() const;
  ZarnNet::Glimra::BoardId GetNationalBoardId() const;
  ZarnNet::Glimra::BoardId GetPrizesBoardId() const { return GetOverallBoardId(); }
};

// The player's place on one board as the rank request answers it.
struct BoardRank {
  std::string boardId;
  int64_t rank = 0;
  int64_t totalPlayers = 0;

  bool hasRank() const { return rank > 0; }
  float normalizedRank() const { return CalcNormalizedRank(rank, totalPlayers); }
  static float CalcNormalizedRank(int64_t rank, int64_t totalPlayers);
  // The top share in whole percent, 1..100 (100 without a place).
  int32_t wholePercent() const;
  // "#,0.##" with a blank between digit groups.
  static std::string Format(double value);
  std::string rankFormatted() const { return Format(static_cast<double>(rank)); }
  std::string totalPlayersFormatted() const { return Format(static_cast<double>(totalPlayers)); }
  std::string wholePercentFormatted() const { return Format(wholePercent()); }
  std::string ToUiString() const;
  std::string ToUIPercentString() const;
  // Rich texts of the rank: the place (or the top share) in yellow over the player count, or
  // "no position" once the rank is none or not every track was played.
  std::string ToUiStringStylized(bool didPlayAllTracks) const;
  std::string ToEventUiStringStylized(bool didPlayAllTracks) const;
  std::string ToEventUIPercentStringStylized(bool didPlayAllTracks) const;
  std::string ToUIPercentStringStylized(bool didPlayAllTracks) const;

 private:
  bool isPlaced(bool didPlayAllTracks) const { return rank >= 1 && totalPlayers > 0 && didPlayAllTracks; }
  std::string playersText() const;
};

struct RaceEventTypeTools {
  static Analytics::RaceType ToAnalyticsType(RaceEvent::Type type, bool isTeamsEvent);
};
