/*
 * The decisions behind the event screen, worked out from arguments and small state structs alone:
 * no clock is read, so callers pass in times and frame steps. RankRetry and OverallTime carry
 * state between calls and do nothing until Check or Start arms them. OfferSled picks the question,
 * and AnswerSled turns the player's reply into actions.
 */
#include "menus/events/EventTracksRules.h"

#include "foundation/time/RaceTimeUtil.h"

namespace EventTracksRules {

bool IsReentryDue(const ZarnothUtils::DateTime& lastEntrySample, ZarnothUtils::TimeSpan freeSessionsTime,
                  const ZarnothUtils::DateTime& serverNow) {
  // With a free time of 08:00, a sample at 07:50 and a server clock at 08:10 are due. The entry
  // that follows takes a sample past 08:00, so the test turns false again.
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

void CardRanks::Apply(const std::vector<BoardRank>& ranks, int32_t trackIndex, bool hasRegion,
                      ZarnNet::Glimra::UserData::RaceEvents::EventStats& stats, bool globalRanksOnly) {
  // With a region, track 2 owns entries 6, 7 and 8; without one, entries 4 and 5.
  const size_t i = RankIndex(trackIndex, hasRegion);
  if (i >= ranks.size()) {
    valid = false;
    return;
  }
  global = ranks[i];
  improvement = stats.GetRankImprovement(static_cast<int32_t>(i), globalRanksOnly ? global.rank : global.wholePercent(),
                                         !globalRanksOnly);
  text = global.ToUiString();
  valid = global.rank >= 1 && global.totalPlayers > 0;
  if (i + 1 >= ranks.size()) return;
  national = ranks[i + 1];
  if (hasRegion && i + 2 < ranks.size())
    regional = ranks[i + 2];
  else
    regional.reset();
}

SledOffer OfferSled(int32_t requiredTier, int32_t equippedTier, int32_t bestOwnedTier) {
  if (requiredTier > 0)
    return equippedTier != requiredTier ? SledOffer{SledOffer::Kind::Required, requiredTier} : SledOffer{};
  if (bestOwnedTier != equippedTier && bestOwnedTier <= 10) return {SledOffer::Kind::Better, bestOwnedTier};
  return {};
}

SledAnswer AnswerSled(const SledOffer& offer, bool yes, bool ownsTier) {
  SledAnswer a;
  switch (offer.kind) {
    case SledOffer::Kind::None:
      a.race = true;
      break;
    case SledOffer::Kind::Required:
      // Declining a required sled leaves the whole answer unset, so no race starts; declining a
      // better one still races.
      if (!yes) break;
      if (ownsTier) {
        a.equip = offer.tier;
        a.race = true;
      } else {
        a.openSledList = true;
      }
      break;
    case SledOffer::Kind::Better:
      if (yes && ownsTier) a.equip = offer.tier;
      a.race = true;
      break;
  }
  return a;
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
  // For best times of 60 and 70 s, the first call leaves one pending and returns nothing; the
  // second returns the text for 130 s.
  if (--pending > 0) return std::nullopt;
  return failed ? std::string("--:--.---")
                : ZarnothUtils::RaceTimeUtil::FormatOverallTime(sum, "N/A", "{0}:{1:D2}.{2:D3}");
}

}  // namespace EventTracksRules
