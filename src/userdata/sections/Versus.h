#pragma once
// The Versus save section's record: the player's duels (season, trophies, tier, placement
// races, the challenge in progress and its opponent, recent results and today's wins).
// The challenge, bot challenge and team objects are kept in the duel layer's own JSON form.

#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "foundation/json/JsonFwd.h"
#include "foundation/json/OptionalJson.h"
#include "foundation/promise/Promise.h"
#include "foundation/time/DateTime.h"
#include "userdata/sections/OptionalText.h"
#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct Versus : public IUserData {
  static constexpr std::string_view kTypeName = "Versus";
  static constexpr int32_t maxPlacementMatches = 6;
  static constexpr int32_t maxMatchResults = 10;
  static constexpr int32_t maxLastPlayedTracks = 5;

  struct MatchResult {
    bool won = false;
    OptionalText opponentUserId;
    OptionalText opponentUsername;
    int32_t wonOrLostTrophies = 0;
  };

  OptionalText currentChallengeId;
  OptionalText currentOpponentChallengeId;
  int64_t currentBotChallengeId = 0;
  OptionalText currentOpponentUserId;
  int32_t currentOpponentBikeTier = 0;
  int32_t currentOpponentBikePower = 0;
  OptionalText currentLevelId;
  OptionalText currentOpponentUsername;
  ZarnothUtils::OptionalJson currentOpponentTeam;  // empty (written as null): none
  bool isRacingBot = false;
  ZarnothUtils::DateTime timerStartedDate;
  int32_t trophies = 0;
  int32_t tier = 0;
  std::vector<std::string> lastPlayedTracks;  // newest first
  std::vector<std::string> previousGuestAccounts;
  int32_t wonRacesToday = 0;
  ZarnothUtils::DateTime rewardDay;
  std::vector<MatchResult> matchResults;  // newest first
  int32_t winStreak = 0;
  int32_t season = 0;
  std::vector<bool> placementWins;
  int32_t didShowPlacementIntroSeason = 0;
  int32_t didShowPlacementResultSeason = 0;

  // The challenge objects (null: none); setting one sets its id member.
  const ZarnothUtils::Json& currentChallenge() const;
  const ZarnothUtils::Json& currentOpponentChallenge() const;
  const ZarnothUtils::Json& currentBotChallenge() const;
  void setCurrentChallenge(ZarnothUtils::Json challenge);
  void setCurrentOpponentChallenge(ZarnothUtils::Json challenge);
  void setCurrentBotChallenge(ZarnothUtils::Json challenge);

  bool isCurrentChallengeUpdated() const;
  // A whole-number field of the current challenge ("status", "challengeSeconds"); none without one.
  std::optional<int64_t> CurrentChallengeNumber(std::string_view field) const;
  bool isCurrentOpponentChallengeUpdated() const;
  bool isCurrentBotChallengeUpdated() const;
  bool isNewSeason() const;
  bool willHavePlacementRace() const;
  int32_t placementRace() const { return static_cast<int32_t>(placementWins.size()); }

  // On the registry's duel section; each saves it.
  static void SetOpponentChallenge(ZarnothUtils::Json challenge, ZarnothUtils::Json opponentChallenge,
                                   const std::string& opponentUserId, const std::string& trackId,
                                   const std::string& opponentName, int32_t opponentPower, int32_t opponentTier,
                                   ZarnothUtils::Json opponentTeam);
  static void SetBotChallenge(ZarnothUtils::Json challenge, ZarnothUtils::Json opponentChallenge,
                              const std::string& opponentUserId, const std::string& trackId,
                              const std::string& opponentName, int32_t opponentPower, int32_t opponentTier,
                              ZarnothUtils::Json opponentTeam, ZarnothUtils::Json botChallenge);
  static void ClearChallenge();
  static void SetChallenge(ZarnothUtils::Json challenge, ZarnothUtils::Json opponentChallenge,
                           ZarnothUtils::Json botChallenge, const std::string& opponentUserId,
                           const std::string& trackId, const std::string& opponentName, int32_t opponentPower,
                           int32_t opponentTier, ZarnothUtils::Json opponentTeam);

  // Polls what is out of date; resolves when nothing needed asking, fails with the request's
  // failure otherwise (every duel request is switched off in this build).
  Tessolt::Promise<> FetchChallenges(const engine::Handle<engine::Component>& listener);

  // The next reward day from "rewardDay" and the remote reset time of day.
  ZarnothUtils::DateTime nextRewardDay() const;
  void UpdateRewardDay();
  ZarnothUtils::TimeSpan timeUntilNextRewardDay() const;
  // `challenge` is the finished challenge's JSON ("trophiesWonOrLost").
  void AddMatchResult(const ZarnothUtils::Json& challenge, bool won);
  void EnterNewSeason();
  bool SetPlacementWins(const std::vector<bool>& wins);
  // The backend's placement result: {"placementWins", "trophies", "tier"}; null for none.
  void SetPlacementResult(const ZarnothUtils::Json& result);

  void OnLoad() override;

 private:
  // On the heap, so this header names the JSON type only; empty reads as null.
  ZarnothUtils::OptionalJson currentChallenge_;
  ZarnothUtils::OptionalJson currentOpponentChallenge_;
  ZarnothUtils::OptionalJson currentBotChallenge_;
};
USERDATA_DECLARE_RECORD_JSON(Versus::MatchResult)
USERDATA_DECLARE_RECORD_JSON(Versus)

}  // namespace ZarnNet::Glimra::UserData
