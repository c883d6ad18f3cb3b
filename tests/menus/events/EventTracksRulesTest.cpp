// The event screen's rules: the daily re-entry at the free-session time, a failed entry sent
// again only after 5 s, free seconds raised to the session length, where a track's ranks sit,
// the rank retry and the overall time written once every track's best time has settled.
#include <gtest/gtest.h>

#include "menus/events/EventTracksRules.h"

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::TimeSpan;
namespace R = EventTracksRules;

DateTime At(int day, int hour, int minute) { return DateTime(2026, 5, day, hour, minute, 0); }

TEST(EventTracksRules, ReentersOnceTheFreeSessionTimePassedSinceTheLastEntry) {
  const TimeSpan freeAt = TimeSpan::FromParts(0, 13, 30, 0);
  struct Case {
    DateTime sample, now;
    bool due;
  };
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
  EXPECT_FLOAT_EQ(stats.GetFreeSeconds(2), 600);
  EXPECT_FALSE(R::RaiseFreeSeconds(stats, event));
}

TEST(EventTracksRules, ATracksRanksSitAtTwoOrThreeATrack) {
  EXPECT_EQ(R::RankIndex(2, true), 6u);
  EXPECT_EQ(R::RankIndex(2, false), 4u);
  EXPECT_EQ(R::RankIndex(0, true), 0u);
}

TEST(EventTracksRules, RanksAreDownloadedAgainFiveSecondsAfterATimeHadNoRank) {
  R::RankRetry retry;
  retry.Check(true);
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
