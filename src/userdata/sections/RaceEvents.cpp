/*
 * Keeps per-event and per-track numbers in maps keyed by decimal text, which become JSON objects
 * when saved. Callers first fetch an event's stats through GetEventStats and then use the getters
 * and setters on that reference. The bool setters report whether anything changed, and the rank
 * methods remember the previous rank in order to return a difference.
 */
#include "userdata/sections/RaceEvents.h"

#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_RECORD_JSON(RaceEvents::EventStats, groupId, freeSeconds, boughtSeconds, secondsPurchaseCount, usedSeconds,
                     lastRanks, lastRanksForLeaderboard, rankImprovements, startedTrackIndex, trackAnimationSeen,
                     prizeLastRank, prizeRankImprovement)
USERDATA_RECORD_JSON(RaceEvents, eventStats)

namespace {

std::string Key(int32_t track) { return std::to_string(track); }

// A missing track reads as zero, and the lookup adds no entry.
template <class V>
V Lookup(const std::map<std::string, V>& table, int32_t track) {
  auto it = table.find(Key(track));
  return it == table.end() ? V{} : it->second;
}

// Storing 0 for a track without an entry returns false and creates nothing, since the missing
// entry already reads as 0.
template <class V>
bool Store(std::map<std::string, V>& table, int32_t track, V value) {
  if (Lookup(table, track) == value) return false;
  table[Key(track)] = value;
  return true;
}

}  // namespace

float RaceEvents::EventStats::GetFreeSeconds(int32_t track) const { return Lookup(freeSeconds, track); }
float RaceEvents::EventStats::GetBoughtSeconds(int32_t track) const { return Lookup(boughtSeconds, track); }
float RaceEvents::EventStats::GetUsedSeconds(int32_t track) const { return Lookup(usedSeconds, track); }
int32_t RaceEvents::EventStats::GetSecondsPurchaseCount(int32_t track) const {
  return Lookup(secondsPurchaseCount, track);
}
bool RaceEvents::EventStats::SetFreeSeconds(int32_t track, float v) { return Store(freeSeconds, track, v); }
bool RaceEvents::EventStats::SetBoughtSeconds(int32_t track, float v) { return Store(boughtSeconds, track, v); }
bool RaceEvents::EventStats::SetUsedSeconds(int32_t track, float v) { return Store(usedSeconds, track, v); }
bool RaceEvents::EventStats::SetSecondsPurchaseCount(int32_t track, int32_t v) {
  return Store(secondsPurchaseCount, track, v);
}

// Stores one past the track, and only moves forward: track 2 stores 3, after which 0, 1 and 2
// return false.
bool RaceEvents::EventStats::SetStartedTrackIndex(int32_t track) {
  if (track < startedTrackIndex) return false;
  startedTrackIndex = track + 1;
  return true;
}

bool RaceEvents::EventStats::SetTrackAnimationSeen(int32_t track) {
  if (track < trackAnimationSeen) return false;
  trackAnimationSeen = track + 1;
  return true;
}

void RaceEvents::EventStats::SetLastRankForLeaderBoard(int32_t track, int64_t rank) {
  lastRanksForLeaderboard[Key(track)] = rank;
}

// Reads and replaces in one step, so a second call with the same rank returns that rank; the first
// call for a track returns 0.
int64_t RaceEvents::EventStats::GetLastRankForLeaderboard(int32_t track, int64_t newRank) {
  const int64_t last = Lookup(lastRanksForLeaderboard, track);
  lastRanksForLeaderboard[Key(track)] = newRank;
  return last;
}

// Positive means a better, lower rank: 50 then 40 gives 10, and 45 after that gives -5. With no
// earlier rank the result is 1. An unchanged rank returns the stored difference again.
int64_t RaceEvents::EventStats::GetRankImprovement(int32_t track, int64_t rank, bool percentage) {
  const int64_t worst = percentage ? 100 : 0;
  auto it = lastRanks.find(Key(track));
  const int64_t last = it == lastRanks.end() ? worst : it->second;
  if (rank != last) {
    rankImprovements[Key(track)] = last == worst ? 1 : last - rank;
    lastRanks[Key(track)] = rank;
  }
  return Lookup(rankImprovements, track);
}

// Here -1 means no prize rank. Going from 20 to 12 gives 8, dropping to -1 gives -1, and coming
// back at any rank gives 1.
int64_t RaceEvents::EventStats::GetPrizeRankImprovement(int64_t rank) {
  if (rank == -1 && prizeLastRank != -1) {
    prizeLastRank = -1;
    prizeRankImprovement = -1;
    return -1;
  }
  if (rank != -1 && rank != prizeLastRank) {
    prizeRankImprovement = prizeLastRank == -1 ? 1 : prizeLastRank - rank;
    prizeLastRank = rank;
    return prizeRankImprovement;
  }
  return prizeRankImprovement;
}

RaceEvents::EventStats& RaceEvents::GetEventStats(int64_t eventId, const std::string& groupId) {
  const std::string key = std::to_string(eventId);
  auto it = eventStats.find(key);
  if (it != eventStats.end() && it->second.groupId == groupId) return it->second;
  EventStats fresh;
  fresh.groupId = groupId;
  // Overwrites the entry of an older group, so references already held to this event then show the
  // fresh record.
  return eventStats[key] = std::move(fresh);
}

}  // namespace ZarnNet::Glimra::UserData
