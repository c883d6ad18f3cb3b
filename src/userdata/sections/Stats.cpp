/*
 * Updates the player's lifetime numbers from race results, event placings and logins, changing
 * related fields in one call so that streaks, bests and totals agree. Nothing here saves, so a
 * change lasts only if the caller stores the section. Event results first pass a table of event
 * ids so that a repeat is not counted again; championships ask the achievements record's table
 * instead. Login days are judged by the server clock, with the dates held as 64-bit numbers.
 */
#include "userdata/sections/Stats.h"

#include "foundation/build/BuildInfo.h"
#include "foundation/time/TimeUtil.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Achievements.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;

USERDATA_RECORD_JSON(Stats, currentGameVersion, firstInstallGameVersion, totalAttempts, careerTracksPlayed, backflips,
                     frontflips, crashes, wheelies, longestWheelie, whipTime, scrubTime, airtime, longestAirtime,
                     longestWatertime, timePlayed, distanceTraveled, averageFps, attemptsOnCurrentLevel,
                     versusMatchesPlayed, eventRacesFinished, versusLootBoxesRecieved, storeLootBoxesRecieved,
                     hasChosenProfilePicture, isCheating, versusWinStreak, versusLoseStreak, longestVersusWinStreak,
                     careerWinStreak, careerLoseStreak, totalWins, careerWins, careerTop3, careerAttempts,
                     championshipsPlayed, championshipsWon, championshipsTop3, championshipsTop10, championshipsRankSum,
                     eventRacesWon, eventsEntered, eventAttemps, jamsEntered, highestJamGlobalRank, eventJamRankSum,
                     lastLoginDate, lastLoginDateStats, loginStreak, daysSinceLastLogin, isSpender,
                     attemptsOnNewestUnlockedCareerTrack, claimedReferrals, eventIds, tracksPlayedAmount,
                     crossPromoPopupsSeen)

namespace {
constexpr int64_t kTicksMask = 0x3FFFFFFFFFFFFFFF;

// Calendar days are those of UTC: a local time is converted, any other taken as UTC.
DateTime AsUtc(const DateTime& t) {
  return t.Kind() == DateTimeKind::Local ? t.ToUniversalTime() : t.WithKind(DateTimeKind::Utc);
}
}  // namespace

int64_t Stats::ToBinary(const DateTime& time) { return time.Ticks() | (static_cast<int64_t>(time.Kind()) << 62); }

DateTime Stats::FromBinary(int64_t binary) {
  const auto kind = static_cast<DateTimeKind>((static_cast<uint64_t>(binary) >> 62) & 3u);
  return DateTime(binary & kTicksMask, kind);
}

void Stats::VersusWin() {
  ++versusWinStreak;
  versusLoseStreak = 0;
  if (longestVersusWinStreak < versusWinStreak) longestVersusWinStreak = versusWinStreak;
}

void Stats::VersusLoss() {
  ++versusLoseStreak;
  // Runs before the streak is reset, since afterwards its length could no longer be compared with
  // the best.
  if (longestVersusWinStreak < versusWinStreak) longestVersusWinStreak = versusWinStreak;
  versusWinStreak = 0;
}

void Stats::CareerWin() {
  ++careerTop3;
  ++careerAttempts;
  ++careerWinStreak;
  careerLoseStreak = 0;
}

void Stats::CareerLoss() {
  ++careerAttempts;
  careerWinStreak = 0;
  ++careerLoseStreak;
}

bool Stats::CheckIfEventIdExist(int64_t eventId, const std::string& groupId) {
  // Only the last group is kept for an event. With event 7 stored under "a", asking for (7, "a")
  // returns true, while (7, "b") stores "b" and returns false, so it counts as new. The question
  // itself records the pair, so ask once per result.
  auto [it, inserted] = eventIds.try_emplace(std::to_string(eventId), groupId);
  if (!inserted && it->second == groupId) return true;
  it->second = groupId;
  return false;
}

void Stats::UpdateChampionshipStats(int32_t rank, int64_t eventId, const std::string& groupId) {
  if (rank == 0 || PlayerData().achievements.data.CheckIfEventIdExist(eventId, groupId)) return;
  ++championshipsPlayed;
  if (rank == 1) ++championshipsWon;
  if (rank >= 1 && rank <= 3) ++championshipsTop3;
  if (rank >= 1 && rank <= 10) ++championshipsTop10;
  championshipsRankSum += rank;
}

void Stats::UpdateEventStats(int32_t rank, int64_t eventId, const std::string& groupId, int32_t type) {
  if (rank == 0 || CheckIfEventIdExist(eventId, groupId)) return;
  ++eventsEntered;
  if (type != kJamEventType) return;
  ++jamsEntered;
  // A lower rank is better and 0 means none yet: a stored 40 gives way to 12, and a later 25
  // leaves 12 in place.
  if (highestJamGlobalRank == 0 || highestJamGlobalRank > rank) highestJamGlobalRank = rank;
  eventJamRankSum += rank;
}

bool Stats::CheckLastLogin() {
  if (!ZarnothUtils::TimeUtil::hasServerTime()) return false;
  const DateTime now = AsUtc(ZarnothUtils::TimeUtil::serverTime());
  if (lastLoginDate == 0) {
    lastLoginDate = lastLoginDateStats = ToBinary(now);
    loginStreak = 0;
    return true;
  }
  const DateTime last = AsUtc(FromBinary(lastLoginDate));
  // Refreshed on same-day calls too, whereas lastLoginDate moves only when the day changes.
  lastLoginDateStats = ToBinary(now);
  if (last.Date() == now.Date()) return false;
  lastLoginDate = ToBinary(now);
  // Counts midnights, not hours: 23:50 on Monday to 00:10 on Tuesday is 1 and extends the streak.
  // Monday to Thursday is 3, which resets the streak and stores 3; a clock that went back two days
  // gives -2 and stores 2.
  const int days = (now.Date() - last.Date()).Days();
  if (days == 1) {
    daysSinceLastLogin = 0;
    ++loginStreak;
  } else {
    loginStreak = 0;
    daysSinceLastLogin = days < 0 ? -days : days;
  }
  return true;
}

void Stats::OnLoad() {
  const std::string version = ZarnothUtils::BuildInfo::versionAndBuild();
  if (currentGameVersion.empty()) currentGameVersion = version;
  if (firstInstallGameVersion.empty()) firstInstallGameVersion = version;
}

}  // namespace ZarnNet::Glimra::UserData
