#pragma once
// The Stats save section's record: lifetime statistics, streaks, championship and event counts,
// the daily login streak and the game versions. The callers save.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "foundation/time/DateTime.h"
#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct Stats : public IUserData, public IPublicUserData {
  static constexpr std::string_view kTypeName = "Stats";

  // The version-and-build text of the build that last ran with this data.
  std::string currentGameVersion;
  std::string firstInstallGameVersion;
  int64_t totalAttempts = 0;
  int64_t careerTracksPlayed = 0;
  int64_t backflips = 0;
  int64_t frontflips = 0;
  int64_t crashes = 0;
  double wheelies = 0;
  double longestWheelie = 0;
  double whipTime = 0;
  double scrubTime = 0;
  double airtime = 0;
  double longestAirtime = 0;
  double longestWatertime = 0;
  double timePlayed = 0;
  double distanceTraveled = 0;
  double averageFps = 0;
  int32_t attemptsOnCurrentLevel = 0;
  int32_t versusMatchesPlayed = 0;
  int32_t eventRacesFinished = 0;
  int32_t versusLootBoxesRecieved = 0;
  int32_t storeLootBoxesRecieved = 0;
  bool hasChosenProfilePicture = false;
  bool isCheating = false;
  int32_t versusWinStreak = 0;
  int32_t versusLoseStreak = 0;
  int32_t longestVersusWinStreak = 0;
  int32_t careerWinStreak = 0;
  int32_t careerLoseStreak = 0;
  int64_t totalWins = 0;
  int64_t careerWins = 0;
  int64_t careerTop3 = 0;
  int64_t careerAttempts = 0;
  int64_t championshipsPlayed = 0;
  int64_t championshipsWon = 0;
  int64_t championshipsTop3 = 0;
  int64_t championshipsTop10 = 0;
  int64_t championshipsRankSum = 0;
  int64_t eventRacesWon = 0;
  int64_t eventsEntered = 0;
  int64_t eventAttemps = 0;
  int64_t jamsEntered = 0;
  int64_t highestJamGlobalRank = 0;
  int64_t eventJamRankSum = 0;
  // Date-times in their 64-bit binary form (ticks, kind in the top two bits); 0 never.
  int64_t lastLoginDate = 0;
  int64_t lastLoginDateStats = 0;
  int32_t loginStreak = 0;
  int32_t daysSinceLastLogin = 0;
  bool isSpender = false;
  int32_t attemptsOnNewestUnlockedCareerTrack = 0;
  int32_t claimedReferrals = 0;
  std::map<std::string, std::string> eventIds;  // event id as text
  std::map<std::string, int64_t> tracksPlayedAmount;
  std::map<std::string, int32_t> crossPromoPopupsSeen;

  static constexpr int32_t kJamEventType = 2;

  void VersusWin();
  void VersusLoss();
  void CareerWin();
  void CareerLoss();
  void CheckLongestAirtime(double seconds) { longestAirtime = longestAirtime > seconds ? longestAirtime : seconds; }
  void CheckLongestWatertime(double seconds) {
    longestWatertime = longestWatertime > seconds ? longestWatertime : seconds;
  }
  void CheckLongestWheelie(double seconds) { longestWheelie = longestWheelie > seconds ? longestWheelie : seconds; }
  void IncreaseFrontFlipCount() { ++frontflips; }
  void IncreaseBackFlipCount() { ++backflips; }
  void UpdateTrackResult(const std::string& trackName) { ++tracksPlayedAmount[trackName]; }
  // Rank 0 is no result; a pair already counted changes nothing.
  void UpdateChampionshipStats(int32_t rank, int64_t eventId, const std::string& groupId);
  void UpdateEventStats(int32_t rank, int64_t eventId, const std::string& groupId, int32_t type);
  bool CheckIfEventIdExist(int64_t eventId, const std::string& groupId);
  // The daily login on entering the main menu: true on a new calendar day (UTC) of the server
  // clock, false without server time or on the same day.
  bool CheckLastLogin();

  static int64_t ToBinary(const ZarnothUtils::DateTime& time);
  static ZarnothUtils::DateTime FromBinary(int64_t binary);

  void OnLoad() override;
};
USERDATA_DECLARE_RECORD_JSON(Stats)

}  // namespace ZarnNet::Glimra::UserData
