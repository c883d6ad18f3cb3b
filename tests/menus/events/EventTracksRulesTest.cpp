// The event screen's rules: the daily re-entry at the free-session time, a failed entry sent
// again only after 5 s, free seconds raised to the session length, where a track's ranks sit,
// the rank retry and the overall time written once every track's best time has settled.
#include <gtest/gtest.h>

#include "menus/events/EventTracksRules.h"

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
namespace R = EventTracksRules;

// Checks each rule with plain values for times, stats and ranks, so no menu is opened and no
// frames run. Some rules are functions whose cases stand alone. The entry gate, the rank retry,
// the card ranks and the overall time keep state between calls, so there the order of the calls is
// part of what is tested. At names a minute of a day in one fixed month, which lets a case cross
// midnight by its day number.
DateTime At(int day, int hour, int minute) { return DateTime(2026, 5, day, hour, minute, 0); }

TEST(EventTracksRules, ReentersOnceTheFreeSessionTimePassedSinceTheLastEntry) {
  const TimeSpan freeAt = TimeSpan::FromParts(0, 13, 30, 0);
  struct Case {
    DateTime sample, now;
    bool due;
  };
  // Due means the last entry was made before 13:30 by its own time of day and now is past it:
  // 13:00 to 13:31 is due, 13:00 to 13:29 is not. Exactly 13:30 is not pinned down here.
  const Case cases[] = {
      {At(1, 13, 0), At(1, 13, 29), false},
      {At(1, 13, 0), At(1, 13, 31), true},
      {At(1, 13, 31), At(1, 18, 0), false},  // re-entered: not again that day
      {At(1, 14, 0), At(1, 15, 0), false},
      {At(1, 14, 0), At(2, 13, 31), false},  // not even the next day: the sample is past 13:30
      {DateTime::MinValue(), At(1, 13, 31), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(R::IsReentryDue(c.sample, freeAt, c.now), c.due)
        << c.sample.ToString("HH:mm") << " " << c.now.ToString("d HH:mm");
}

TEST(EventTracksRules, AFailedEntryWaitsFiveSeconds) {
  R::EnterGate gate;
  EXPECT_TRUE(gate.CanSend(0));
  gate.lastFailure = 10;
  // The 5 s count from the failure at 10, with the limit included: 15 may send.
  const std::pair<float, bool> cases[] = {{10.016f, false}, {14.9f, false}, {15, true}};
  for (auto [now, can] : cases) EXPECT_EQ(gate.CanSend(now), can) << now;
}

TEST(EventTracksRules, FreeSecondsBelowTheSessionLengthAreRaisedOnce) {
  RaceEvent event;
  event.tracks = {"a", "b", "c"};
  event.sessionSeconds = 600;
  ZarnNet::Glimra::UserData::RaceEvents::EventStats stats;
  stats.SetFreeSeconds(0, 100);
  stats.SetFreeSeconds(1, 900);
  EXPECT_TRUE(R::RaiseFreeSeconds(stats, event));
  EXPECT_FLOAT_EQ(stats.GetFreeSeconds(0), 600);
  EXPECT_FLOAT_EQ(stats.GetFreeSeconds(1), 900);  // above it: kept
  // Track 2 had no entry at all and counts as too low.
  EXPECT_FLOAT_EQ(stats.GetFreeSeconds(2), 600);
  // The result tells whether anything was raised, so a second call has nothing to report.
  EXPECT_FALSE(R::RaiseFreeSeconds(stats, event));
}

TEST(EventTracksRules, ATracksRanksSitAtTwoOrThreeATrack) {
  // A track's block is global, national and, with a region, regional: 2 x 3 = 6, or 2 x 2 = 4.
  EXPECT_EQ(R::RankIndex(2, true), 6u);
  EXPECT_EQ(R::RankIndex(2, false), 4u);
  EXPECT_EQ(R::RankIndex(0, true), 0u);
}

BoardRank Rank(const char* board, int64_t rank, int64_t total) { return {board, rank, total}; }

TEST(EventTracksRules, ACardTakesItsOwnEntriesOfTheAllTracksAnswer) {
  using Stats = ZarnNet::Glimra::UserData::RaceEvents::EventStats;
  // Each rank is its index plus 1, so an expected rank of 7 shows that entry 6 was read.
  std::vector<BoardRank> nine;
  for (int i = 0; i < 9; ++i) nine.push_back(Rank("b", i + 1, 10));
  struct Case {
    const char* what;
    std::vector<BoardRank> ranks;
    bool hasRegion;
    int64_t global, national;  // 99: kept from before
    std::optional<int64_t> regional;
    bool valid;
  };
  const Case cases[] = {
      {"region: 6, 7, 8", nine, true, 7, 8, 9, true},
      {"no region: 4, 5", {nine.begin(), nine.begin() + 6}, false, 5, 6, std::nullopt, true},
      {"region without its entry", {nine.begin(), nine.begin() + 8}, true, 7, 8, std::nullopt, true},
      {"national missing: kept", {nine.begin(), nine.begin() + 7}, true, 7, 99, 42, true},
      {"no entry: all kept", {nine.begin(), nine.begin() + 4}, true, 99, 99, 42, false},
      {"no place", {nine[0], nine[1], nine[2], nine[3], nine[4], nine[5], Rank("b", 0, 10)}, true, 0, 99, 42, false},
  };
  for (const Case& c : cases) {
    R::CardRanks card;
    // Ranks that no answer contains, so a kept one can be told from a written one; valid starts
    // true so that Apply has to clear it.
    card.global = card.national = Rank("old", 99, 100);
    card.regional = Rank("old", 42, 100);
    card.valid = true;
    Stats stats;
    card.Apply(c.ranks, 2, c.hasRegion, stats, false);
    EXPECT_EQ(card.global.rank, c.global) << c.what;
    EXPECT_EQ(card.national.rank, c.national) << c.what;
    // The regional rank is emptied when the national entry arrives without one (8 entries) but
    // kept when both are absent (7 entries).
    EXPECT_EQ(card.regional ? std::optional<int64_t>(card.regional->rank) : std::nullopt, c.regional) << c.what;
    EXPECT_EQ(card.valid, c.valid) << c.what;
  }
}

TEST(EventTracksRules, ACardsArrowFollowsItsRankChanges) {
  struct Step {
    int64_t rank, total;
    int64_t improvement;
    const char* arrow;
  };
  struct Case {
    const char* what;
    bool globalRanksOnly;
    std::vector<Step> steps;
  };
  // An improvement is the old place minus the new: 5 to 8 gives -3, and the same rank again leaves
  // -3 standing. A first rank counts as 1. In shares, 1/2 is 50 %, again only 1 because it follows
  // 100 %; then 50 to 25 gives 25, and 25 to 75 gives -50.
  const Case cases[] = {
      {"places",
       true,
       {{0, 10, 0, "none"}, {5, 10, 1, "up"}, {8, 10, -3, "down"}, {8, 10, -3, "down"}, {2, 10, 6, "up"}}},
      // In whole percent: 100 % is where an unranked track starts.
      {"shares", false, {{0, 4, 0, "none"}, {4, 4, 0, "none"}, {1, 2, 1, "up"}, {1, 4, 25, "up"}, {3, 4, -50, "down"}}},
  };
  for (const Case& c : cases) {
    ZarnNet::Glimra::UserData::RaceEvents::EventStats stats;
    R::CardRanks card;
    for (const Step& s : c.steps) {
      // Without a region track 1 starts at entry 2; the two 9/9 entries belong to track 0 and must
      // be ignored.
      card.Apply({Rank("g", 9, 9), Rank("n", 9, 9), Rank("g", s.rank, s.total), Rank("n", 1, 1)}, 1, false, stats,
                 c.globalRanksOnly);
      EXPECT_EQ(card.improvement, s.improvement) << c.what << " at " << s.rank;
      EXPECT_STREQ(card.Arrow(), s.arrow) << c.what << " at " << s.rank;
    }
    // Keyed by the list position (2), not by the track index (1).
    EXPECT_EQ(stats.rankImprovements.count("2"), 1u) << c.what;
  }
}

TEST(EventTracksRules, ARaceOffersTheNeededOrABetterSledAndTheAnswerDecides) {
  using K = R::SledOffer::Kind;
  struct Case {
    const char* what;
    int32_t required, equipped, best;
    bool yes, owns;
    K kind;
    std::optional<int32_t> equip;
    bool race, sledList;
  };
  // A required 0 asks for no particular sled. With one required, a better one is not offered: 5
  // needed and ridden gives None though the best is 6.
  const Case cases[] = {
      {"needed, owned, yes", 5, 3, 6, true, true, K::Required, 5, true, false},
      {"needed, not owned, yes", 5, 3, 3, true, false, K::Required, std::nullopt, false, true},
      {"needed, declined", 5, 3, 6, false, true, K::Required, std::nullopt, false, false},
      {"needed, ridden", 5, 5, 6, true, true, K::None, std::nullopt, true, false},
      {"better, yes", 0, 3, 6, true, true, K::Better, 6, true, false},
      {"better, declined", 0, 3, 6, false, true, K::Better, std::nullopt, true, false},
      {"best above 10", 0, 8, 12, true, true, K::None, std::nullopt, true, false},
      {"best ridden", 0, 6, 6, true, true, K::None, std::nullopt, true, false},
  };
  for (const Case& c : cases) {
    const R::SledOffer offer = R::OfferSled(c.required, c.equipped, c.best);
    EXPECT_EQ(offer.kind, c.kind) << c.what;
    // Declining a needed sled stops the race, while declining a better one still races, with no
    // sled change.
    const R::SledAnswer a = R::AnswerSled(offer, c.yes, c.owns);
    EXPECT_EQ(a.equip, c.equip) << c.what;
    EXPECT_EQ(a.race, c.race) << c.what;
    EXPECT_EQ(a.openSledList, c.sledList) << c.what;
  }
}

TEST(EventTracksRules, RanksAreDownloadedAgainFiveSecondsAfterATimeHadNoRank) {
  R::RankRetry retry;
  retry.Check(true);
  // Advance takes elapsed seconds, not a clock time: 4.9 + 0.1 reaches 5.
  EXPECT_FALSE(retry.Advance(4.9f));
  EXPECT_TRUE(retry.Advance(0.1f));
  EXPECT_FALSE(retry.Advance(10));  // once per check
  retry.Check(false);
  EXPECT_FALSE(retry.Advance(10));
}

TEST(EventTracksRules, TheOverallTimeIsWrittenOnceEveryTrackSettled) {
  struct Case {
    const char* what;
    std::vector<std::optional<float>> bests;
    const char* total;
  };
  const Case cases[] = {
      {"both", {60.0f, 4.773f}, "1:04.773"},
      {"one failed, first", {std::nullopt, 64.773f}, "--:--.---"},
      {"one failed, last", {64.773f, std::nullopt}, "--:--.---"},
      {"one track", {64.773f}, "1:04.773"},
  };
  for (const Case& c : cases) {
    R::OverallTime overall;
    overall.Start(static_cast<int32_t>(c.bests.size()));
    std::optional<std::string> text;
    for (size_t i = 0; i < c.bests.size(); ++i) {
      // An empty best stands for a failed load. It still counts as settled, but the total becomes
      // the placeholder whichever position it came in.
      text = overall.Settle(c.bests[i]);
      if (i + 1 < c.bests.size()) {
        EXPECT_FALSE(text) << c.what << ": a partial sum was written";
      }
    }
    EXPECT_EQ(text.value_or("none"), c.total) << c.what;
    EXPECT_FALSE(overall.Settle(1.0f)) << c.what;  // a late answer changes nothing
  }
}

}  // namespace
