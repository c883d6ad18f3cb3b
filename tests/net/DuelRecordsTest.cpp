// Duel challenge records: the finish-time order that decides a duel, the trophy texts, trophies
// after a duel, the developer challenge length, and the records read from a backend answer.
#include <gtest/gtest.h>

#include <optional>

#include "net/Json.h"
#include "net/endpoints/DuelEndpoints.h"

namespace {

using ZarnNet::API::Keltrin::Versus::BotChallenge;
using ZarnNet::API::Keltrin::Versus::Challenge;
using ZarnNet::API::Keltrin::Versus::FinishBundledChallengeResponse;

Challenge WithTime(std::optional<double> time) {
  Challenge c;
  c.finishTime = time;
  return c;
}

// The result is negative when the first challenge is ahead: 20.0 against 20.5 gives -1. A missing
// time loses to any time, and two missing times tie, just as two equal ones do.
TEST(DuelRecords, AFinishTimeBeatsNoneAndTheSmallerTimeWins) {
  struct Case {
    std::optional<double> mine, theirs;
    int expected;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, 0}, {61.2, 61.2, 0},  {std::nullopt, 61.2, 1},
      {61.2, std::nullopt, -1},        {20.0, 20.5, -1}, {20.5, 20.0, 1},
  };
  for (const Case& c : cases) {
    // The -1 only stands for a missing time in the failure message; it never enters the
    // comparison.
    SCOPED_TRACE(testing::Message() << c.mine.value_or(-1) << " vs " << c.theirs.value_or(-1));
    EXPECT_EQ(WithTime(c.mine).CompareTo(WithTime(c.theirs)), c.expected);
  }
}

TEST(DuelRecords, TrophyTextsCarryTheirSignAndZeroFollowsTheOutcome) {
  struct Case {
    int change;
    bool wonOrDraw;
    const char* text;
  };
  // The outcome flag matters only for zero. A change of 3 stays "+3" after a loss and -3 stays
  // "-3" after a win, while 0 becomes "+0" or "-0" depending on the flag.
  const Case cases[] = {{3, false, "+3"}, {-3, true, "-3"}, {0, true, "+0"}, {0, false, "-0"}, {30, true, "+30"}};
  for (const Case& c : cases) {
    Challenge challenge;
    challenge.trophiesWonOrLost = c.change;
    EXPECT_EQ(challenge.GetTrophiesWonOrLostText(c.wonOrDraw), c.text) << c.change;
  }
}

TEST(DuelRecords, TrophiesAfterADuelNeverGoBelowZero) {
  Challenge c;
  c.trophiesBeforeChallenge = 10;
  c.trophiesWonOrLost = -15;
  // 10 - 15 would be -5, which is held at 0. With a gain of 30 the sum is 10 + 30 = 40, so the
  // floor leaves ordinary results alone.
  EXPECT_EQ(c.trophiesAfterChallenge(), 0);
  c.trophiesWonOrLost = 30;
  EXPECT_EQ(c.trophiesAfterChallenge(), 40);
}

TEST(DuelRecords, OnlyAnOverrideOtherThanTheReleaseLengthCountsAsDebugging) {
  struct Case {
    int override_, seconds;
    bool debugging;
  };
  // An override of 0 means none, which gives the release length of 120. Setting 120 explicitly
  // changes nothing and so isn't debugging; 60 is.
  for (const Case& c : {Case{0, 120, false}, Case{120, 120, false}, Case{60, 60, true}}) {
    ZarnNet::Net().debugChallengeSeconds = c.override_;
    EXPECT_EQ(Challenge::defaultChallengeSeconds(), c.seconds) << c.override_;
    EXPECT_EQ(Challenge::isDebuggingChallengeSeconds(), c.debugging) << c.override_;
  }
  // The override lives in the shared Net() state and would change the challenge length in later
  // tests.
  ZarnNet::Net().debugChallengeSeconds = 0;
}

TEST(DuelRecords, ASettleAnswerReadsItsChallengesByFieldName) {
  const auto answer = ZarnNet::Json::FromJson<FinishBundledChallengeResponse>(nlohmann::json::parse(
      R"({"myChallenge":{"id":"c1","status":2,"finishTime":20.0,"trophiesBeforeChallenge":20,
          "trophiesWonOrLost":30,"tierAfterChallenge":2},
          "opponentChallenge":{"trophiesBeforeChallenge":40,"trophiesWonOrLost":-15}})"));
  EXPECT_EQ(answer.myChallenge.status, Challenge::Status::Rewarded);
  EXPECT_TRUE(answer.myChallenge.isCompleted());
  // 20 trophies before plus 30 won gives 50.
  EXPECT_EQ(answer.myChallenge.trophiesAfterChallenge(), 50);
  EXPECT_EQ(answer.myChallenge.tierAfterChallenge, 2);
  // The opponent's record has neither a finish time nor a status in the answer, so the fields keep
  // their defaults: no time, and Active.
  EXPECT_FALSE(answer.opponentChallenge.finishTime);
  EXPECT_EQ(answer.opponentChallenge.status, Challenge::Status::Active);

  // What the client writes reads back the same.
  const auto again = ZarnNet::Json::FromJson<Challenge>(ZarnNet::Json::ToJson(answer.myChallenge));
  EXPECT_EQ(again.id, "c1");
  EXPECT_EQ(again.status, Challenge::Status::Rewarded);
  EXPECT_EQ(again.finishTime, 20.0);
}

TEST(DuelRecords, ABotCountsItsRunsByTheirReplayKeys) {
  const auto bot = ZarnNet::Json::FromJson<BotChallenge>(nlohmann::json::parse(
      R"({"id":7,"levelId":"l","finishTimes":[40.0,null],"distances":[900,450],"secondsUsed":[40,30],
          "blobKeys":["a","b"]})"));
  // Two blob keys make two replays, although only one run has a finish time. The null keeps its
  // slot in the list, so index 1 still refers to the second run.
  EXPECT_EQ(bot.numReplays(), 2);
  EXPECT_FALSE(bot.finishTimes[1]);
  EXPECT_FALSE(bot.useBundledReplay());
  EXPECT_EQ(bot.ToString(), "7");
}

}  // namespace
