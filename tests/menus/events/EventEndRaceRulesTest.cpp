// The event end-of-race screen's decisions: the outcome from the session's best against the
// opponent, the rank text, when a new race spends a session, the new-best title and the
// leaderboard climb's start.
#include <gtest/gtest.h>

#include <optional>

#include "menus/events/EventEndRaceRules.h"

namespace {

using R = EventEndRaceRules;
using O = R::Outcome;
constexpr std::optional<float> none = std::nullopt;

TEST(EventEndRaceRules, TheOutcomeComparesTheSessionsBestWithTheOpponent) {
  struct Case {
    std::optional<float> sessionBest, latest, opponent;
    O outcome;
    bool faster;
  };
  const Case cases[] = {
      {none, 50, none, O::Win, true},  // no ghost
      {50, 50, 50, O::Draw, false},    // equal times
      {none, 50, 49, O::Lose, false},   {none, 48, 49, O::Win, true},
      {47, 52, 49, O::Win, false},  // the session's earlier run still beats the ghost
      {52, 48, 49, O::Win, true},   // this run lowers a slower session best
      {none, none, 49, O::Draw, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(R::Decide(c.sessionBest, c.latest, c.opponent), c.outcome)
        << c.sessionBest.value_or(-1) << " " << c.latest.value_or(-1) << " " << c.opponent.value_or(-1);
    EXPECT_EQ(R::IsFaster(c.latest, c.opponent), c.faster) << c.latest.value_or(-1);
  }
  EXPECT_STREQ(R::Name(O::Win), "Win");
  EXPECT_STREQ(R::Name(O::Lose), "Lose");
  EXPECT_STREQ(R::Name(O::Draw), "Draw");
}

TEST(EventEndRaceRules, RankTextIsTheShareAndThePlaceOrADash) {
  auto rank = [](int64_t r, int64_t total) {
    BoardRank b;
    b.rank = r;
    b.totalPlayers = total;
    return b;
  };
  EXPECT_EQ(R::RankText(rank(1, 1)), "100%(#1)");
  EXPECT_EQ(R::RankText(rank(2, 4)), "50%(#2)");
  EXPECT_EQ(R::RankText(rank(0, 4)), "-");
  EXPECT_EQ(R::RankText(BoardRank{}), "-");
}

TEST(EventEndRaceRules, ANewRaceSpendsASessionUnlessTheLostSessionHasTime) {
  struct Case {
    bool unlimited, keepTime, timedOut, lost, spends;
  };
  const Case cases[] = {
      {false, false, false, true, false},  // lost with time left: restarts in place
      {false, false, true, true, true},    // timed out after a loss: asks the backend
      {false, false, false, false, true},  // won or drew: a new session
      {true, false, true, false, false},   // unlimited sessions never ask
      {false, true, true, false, false},   // time kept on exit never asks
  };
  for (const Case& c : cases) {
    RaceEvent e;
    e.unlimitedSessions = c.unlimited;
    e.keepTimeOnExitRace = c.keepTime;
    EXPECT_EQ(R::NeedsSession(e, c.timedOut, c.lost), c.spends) << c.unlimited << c.keepTime << c.timedOut << c.lost;
  }
}

TEST(EventEndRaceRules, TheNewBestIsTheStoredRunOrAnImprovedExistingBest) {
  struct Case {
    std::optional<float> best, latest, highscore;
    bool newBest;
  };
  const Case cases[] = {
      {none, 64.773f, 64.773f, true},                            // the first run, stored
      {none, 64.773f, none, false},                              // not stored yet, no best to beat
      {70, 64.773f, 70, true},                                   // improved on an existing best
      {60, 64.773f, 60, false},       {none, none, none, true},  // two missing times are equal
  };
  for (const Case& c : cases)
    EXPECT_EQ(R::IsNewBest(c.best, c.latest, c.highscore), c.newBest)
        << c.best.value_or(-1) << " " << c.latest.value_or(-1) << " " << c.highscore.value_or(-1);
}

TEST(EventEndRaceRules, TheClimbStartsAtTheLastRankOrTheBottom) {
  struct Case {
    int64_t last, now, players;
    R::Climb climb;
  };
  const Case cases[] = {
      {0, 3, 9, {10, 10, true}},                             // the first improved run climbs from total + 1
      {5, 3, 9, {5, 10, true}},  {3, 3, 9, {3, 10, false}},  // no better than before
      {0, 1, 1, {2, 2, false}},                              // alone on the board
      {2, 1, 1, {2, 2, false}},                              // one other player
      {0, 1, 2, {3, 3, true}},
  };
  for (const Case& c : cases) {
    const R::Climb got = R::LeaderboardClimb(c.last, c.now, c.players);
    EXPECT_EQ(got.from, c.climb.from) << c.last << " " << c.now << " " << c.players;
    EXPECT_EQ(got.total, c.climb.total) << c.last << " " << c.now << " " << c.players;
    EXPECT_EQ(got.open, c.climb.open) << c.last << " " << c.now << " " << c.players;
  }
}

}  // namespace
