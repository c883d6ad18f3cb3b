#pragma once
// The event screen's rules that need no widget: when the daily free sessions call for a new
// entry, how often a failed entry is sent again, the free seconds raised to the session length,
// where a track's ranks sit in the rank answer, the rank retry and the overall time written once
// every best time has settled.
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/time/DateTime.h"
#include "userdata/RaceEvent.h"
#include "userdata/sections/RaceEvents.h"

namespace EventTracksRules {

// Once the free-session time of day passed since the last successful entry's sample (UTC).
bool IsReentryDue(const ZarnothUtils::DateTime& lastEntrySample, ZarnothUtils::TimeSpan freeSessionsTime,
                  const ZarnothUtils::DateTime& serverNow);

// A failed entry is sent again at most this often, not every frame.
constexpr float kEnterRetrySeconds = 5;
struct EnterGate {
  std::optional<float> lastFailure;  // real time of the last failed entry
  bool CanSend(float realtimeNow) const { return !lastFailure || realtimeNow - *lastFailure >= kEnterRetrySeconds; }
};

// Every track below the session length gets it; true when any changed.
bool RaiseFreeSeconds(ZarnNet::Glimra::UserData::RaceEvents::EventStats& stats, const RaceEvent& event);

// A track's global rank in the all-tracks answer: national follows, then regional with a region.
constexpr size_t RankIndex(int32_t trackIndex, bool hasRegion) {
  return static_cast<size_t>(trackIndex) * (hasRegion ? 3u : 2u);
}

// Ranks downloaded again 5 s after a check found a time without a rank.
constexpr float kRetryRanksSeconds = 5;
struct RankRetry {
  bool pending = false;
  float timer = 0;
  void Check(bool anyTimeWithoutRank) {
    pending = anyTimeWithoutRank;
    timer = 0;
  }
  // True on the frame the ranks are due again.
  bool Advance(float dt);
};

// The best times of the tracks as they arrive: the total is written once all have settled, as a
// partial sum would show a time the player never had.
struct OverallTime {
  int32_t pending = 0;
  float sum = 0;
  bool failed = false;
  void Start(int32_t tracks) {
    pending = tracks;
    sum = 0;
    failed = false;
  }
  // A track's answer (none: the load failed); the overall label's text once it was the last.
  std::optional<std::string> Settle(std::optional<float> best);
};

}  // namespace EventTracksRules
