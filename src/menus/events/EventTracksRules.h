#pragma once
// The event screen's rules that need no widget: when the daily free sessions call for a new
// entry, how often a failed entry is sent again, the free seconds raised to the session length,
// where a track's ranks sit in the rank answer, the rank retry and the overall time written once
// every best time has settled.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// One track card's ranks as the all-tracks answer gives them.
struct CardRanks {
  BoardRank global, national;
  std::optional<BoardRank> regional;  // shown only; none hides its row
  bool valid = false;                 // a global place out of more than 0 players
  int64_t improvement = 0;            // the arrow: up above 0, down below, none at 0
  std::string text;                   // the rank label; "" once cleared
  // Takes the track's entries; an answer without them only marks the rank invalid. The rank
  // change is keyed by the list position and counted in whole percent unless global ranks only.
  void Apply(const std::vector<BoardRank>& ranks, int32_t trackIndex, bool hasRegion,
             ZarnNet::Glimra::UserData::RaceEvents::EventStats& stats, bool globalRanksOnly);
  void ClearLabels() {
    text.clear();
    regional.reset();
  }
  const char* Arrow() const { return improvement > 0 ? "up" : improvement < 0 ? "down" : "none"; }
};

// The sled a race of the event offers before it starts: the tier the event needs, or a better
// one the player owns (up to tier 10).
struct SledOffer {
  enum class Kind { None, Required, Better } kind = Kind::None;
  int32_t tier = 0;
};
SledOffer OfferSled(int32_t requiredTier, int32_t equippedTier, int32_t bestOwnedTier);
// What the answer does: the tier to equip, the race, or the sled list on a required tier not owned.
struct SledAnswer {
  std::optional<int32_t> equip;
  bool race = false;
  bool openSledList = false;
};
SledAnswer AnswerSled(const SledOffer& offer, bool yes, bool ownsTier);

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
