#include "menus/events/EventTracksRules.h"

#include "foundation/time/RaceTimeUtil.h"

namespace EventTracksRules {

bool IsReentryDue(const ZarnothUtils::DateTime& lastEntrySample, ZarnothUtils::TimeSpan freeSessionsTime,
                  const ZarnothUtils::DateTime& serverNow) {
  return lastEntrySample.TimeOfDay() < freeSessionsTime && freeSessionsTime < serverNow.TimeOfDay();
}

bool RaiseFreeSeconds(ZarnNet::Glimra::UserData::RaceEvents::EventStats& stats, const RaceEvent& event) {
  bool changed = false;
  const auto length = static_cast<float>(event.sessionSeconds);
  for (size_t i = 0; i < event.tracks.size(); ++i) {
    const auto track = static_cast<int32_t>(i);
    if (stats.GetFreeSeconds(track) < length) changed |= stats.SetFreeSeconds(track, length);
  }
  return changed;
}

bool RankRetry::Advance(float dt) {
  if (!pending) return false;
  timer += dt;
  if (timer < kRetryRanksSeconds) return false;
  pending = false;
  timer = 0;
  return true;
}

std::optional<std::string> OverallTime::Settle(std::optional<float> best) {
  if (pending <= 0) return std::nullopt;
  if (best)
    sum += *best;
  else
    failed = true;
  if (--pending > 0) return std::nullopt;
  return failed ? std::string("--:--.---")
                : ZarnothUtils::RaceTimeUtil::FormatOverallTime(sum, "N/A", "{0}:{1:D2}.{2:D3}");
}

}  // namespace EventTracksRules
