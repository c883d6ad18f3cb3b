/*
 * Pure calculations for an event race: each function works from its arguments alone, with the
 * clock reading or server time passed in by the caller. TimeLeft leans on SecondsUsedRealtime for
 * plain sessions; the other functions stand by themselves.
 */
#include "race/modes/EventRules.h"

#include <algorithm>

#include <fmt/format.h>

#include "foundation/time/RaceTimeUtil.h"

namespace EventRules {

std::string RaceId(const RaceEvent* event, const std::string& levelId, const std::optional<std::string>& teamId) {
  // The null check comes first because the lines below dereference the event.
  if (!event || levelId.empty()) return "event_unknown_id";
  if (event->isTeamEvent)
    return teamId && !teamId->empty() ? fmt::format("teams_{}_{}", event->id, *teamId)
                                      : fmt::format("teams_{}_unknown_team_id", event->id);
  if (event->groupId) return fmt::format("event_{}_{}_{}", event->id, *event->groupId, levelId);
  return fmt::format("event_{}_{}", event->id, levelId);
}

float TimeLeft(const Clock& clock, float realtimeNow) {
  if (!clock.hasEvent || clock.unlimitedSessions) return 999;
  // With 60 s in total, a start at 100 and now at 130, a plain session has 30 s left.
  const float left = clock.keepTime ? clock.totalSeconds - clock.secondsUsedRacing
                                    : clock.totalSeconds - SecondsUsedRealtime(clock, realtimeNow);
  return std::max(0.0f, left);
}

float SecondsUsedRealtime(const Clock& clock, float realtimeNow) {
  return clock.timeStarted ? realtimeNow - clock.realtimeAtStart : 0.0f;
}

int32_t PurchaseCount(const RaceEvent& event, int32_t trackIndex, int32_t storedSecondsPurchaseCount) {
  if (event.keepTimeOnExitRace) return storedSecondsPurchaseCount;
  // These guards protect the division below from a zero divisor and the index cast from a negative
  // value.
  if (event.buySessionsCount <= 0 || !event.userStats || trackIndex < 0) return 0;
  const auto& bought = event.userStats->boughtSessions;
  // A track beyond the end of the list counts as nothing bought. Seven sessions at three per
  // purchase give 2.
  const int32_t sessions = static_cast<size_t>(trackIndex) < bought.size() ? bought[trackIndex] : 0;
  return sessions / event.buySessionsCount;
}

std::string PurchaseSizeText(int32_t buySessionSeconds) {
  // 120 gives "2", while 60 and 90 both take the short time format.
  if (buySessionSeconds >= 61 && buySessionSeconds % 60 == 0) return std::to_string(buySessionSeconds / 60);
  return ZarnothUtils::RaceTimeUtil::FormatShortTime(static_cast<float>(buySessionSeconds));
}

bool CountsAsAttempt(double now, double lastCounted) { return now - lastCounted >= kRestartBufferSeconds; }

int32_t Placement(float raceTime, const std::vector<float>& ghostFinishTimes) {
  // The comparison is strict, so a tie goes to the player: 30 against 29, 30 and 31 gives 1.
  return static_cast<int32_t>(
      std::count_if(ghostFinishTimes.begin(), ghostFinishTimes.end(), [raceTime](float t) { return t < raceTime; }));
}

MissionType MissionTypeOf(const RaceEvent* event) {
  if (event && event->isTeamEvent) return MissionType::TeamJam;
  if (event && event->isChampionship()) return MissionType::Championship;
  return MissionType::Jam;
}

int32_t MaxBikePowerTier(const RaceEvent& event) { return event.requiredBike > 0 ? event.requiredBike : 12; }

bool IsPastGrace(const RaceEvent& event, const ZarnothUtils::DateTime& serverNow) {
  // Exactly 25 minutes after the end is still within the grace.
  return (serverNow - event.endDateTime).TotalSeconds() > kEndedGraceSeconds;
}

}  // namespace EventRules
