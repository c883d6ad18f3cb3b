// The league qualification's rules and stored times, and which runs watching a board downloads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/modes/LeagueQualifyEventMode.h"
#include "race/modes/LeagueRules.h"
#include "race/modes/PlayLeaderboardMode.h"
#include "userdata/MyUserData.h"
#include "userdata/RaceEvent.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"

namespace {

// An empty group is treated like none, otherwise the id would hold two underscores in a row. A
// missing event and an empty level both give the error id.
TEST(LeagueRaceId, NamesEventGroupAndLevel) {
  RaceEvent event;
  event.id = 7001;
  EXPECT_EQ(LeagueRules::RaceId(&event, "forest_loop"), "league_qualify_7001_forest_loop");
  event.groupId = "g2";
  EXPECT_EQ(LeagueRules::RaceId(&event, "forest_loop"), "league_qualify_7001_g2_forest_loop");
  event.groupId = "";
  EXPECT_EQ(LeagueRules::RaceId(&event, "forest_loop"), "league_qualify_7001_forest_loop");
  EXPECT_EQ(LeagueRules::RaceId(nullptr, "forest_loop"), "league_qualify_error");
  EXPECT_EQ(LeagueRules::RaceId(&event, ""), "league_qualify_error");
}

TEST(LeagueClock, TimeLeftNeverBelowZero) {
  EXPECT_FLOAT_EQ(LeagueRules::TimeLeft(1200, 46.5f), 1153.5f);
  // 1200 - 1300 would be -100; the result is held at 0.
  EXPECT_FLOAT_EQ(LeagueRules::TimeLeft(1200, 1300), 0);
  // No stored seconds: no time, whatever the event's sessions say.
  EXPECT_FLOAT_EQ(LeagueRules::TimeLeft(0, 0), 0);
}

TEST(LeagueQualifierTime, OnlyAFasterRunIsStored) {
  struct Case {
    float stored, raced;
    bool store;
  };
  // A stored 0 means no time yet and needs its own case: by comparison alone 46.3 is not below 0,
  // and the first run would never be stored.
  const Case cases[] = {
      {0, 46.3f, true},       // the first run
      {50, 46.3f, true},      // faster than the stored one
      {46.3f, 46.3f, false},  // equal: the old run and ghost stay
      {40, 46.3f, false},     // slower
  };
  for (const Case& c : cases)
    EXPECT_EQ(LeagueRules::ShouldStore(c.stored, c.raced), c.store) << c.stored << " vs " << c.raced;
  // The name depends on the level alone, so a level has one stored replay name whichever event it
  // is raced in.
  EXPECT_EQ(LeagueQualifyEventMode::GetReplayName("forest_loop"), "LeagueQualify_forest_loop");
}

TEST(LeagueQualifierTime, AnImprovedTimeReplacesTheStoredOne) {
  // A reference into the shared player data, not a copy. It is cleared first so that no time is
  // found, and again at the end so that none is left for other tests.
  auto& times = PlayerData().league.data.qualifiersTimes;
  times.clear();
  EXPECT_FALSE(LeagueQualifyEventMode::HasRaceTime("forest_loop"));
  LeagueQualifyEventMode::SetRaceTime("forest_loop", 50.25f);
  EXPECT_FLOAT_EQ(LeagueQualifyEventMode::GetRaceTime("forest_loop"), 50.25f);
  LeagueQualifyEventMode::SetRaceTime("forest_loop", 46.5f);
  EXPECT_FLOAT_EQ(LeagueQualifyEventMode::GetRaceTime("forest_loop"), 46.5f);
  EXPECT_TRUE(LeagueQualifyEventMode::HasRaceTime("forest_loop"));
  EXPECT_FALSE(LeagueQualifyEventMode::HasRaceTime("sweden_lakes"));
  times.clear();
}

TEST(LeaderboardWatch, OwnRunJoinsAtMostFourKeys) {
  struct Case {
    bool among, hasBest;
    size_t keys;
    bool add;
  };
  // The player's run is added only if it exists, is not among the rows already and finds at most
  // four keys: 4 become 5, while 5 stay as they are.
  const Case cases[] = {
      {false, true, 4, true}, {false, true, 0, true},   {false, true, 5, false},
      {true, true, 3, false}, {false, false, 3, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlayLeaderboardMode::ShouldAddOwnRun(c.among, c.hasBest, c.keys), c.add)
        << c.among << " " << c.hasBest << " " << c.keys;
}

TEST(LeaderboardWatch, RowsBecomeKeysInOrder) {
  std::vector<ZarnNet::API::LeaderboardScore> rows(2);
  rows[0].time = 44.5f;
  rows[0].user.userId = "u1";
  // A nation that cannot be found must not stop the row: its key is still made, with the nation
  // left null.
  rows[0].user.nation = "no-such-nation";
  rows[0].user.region = "r";
  rows[1].time = 46.25f;
  rows[1].user.userId = "u2";
  const auto keys = PlayLeaderboardMode::KeysOf("career-forest_loop", rows);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].userId, "u1");
  // 44.5 and 46.25 are exact in binary, so the times survive the step from float to double
  // unrounded.
  EXPECT_DOUBLE_EQ(keys[0].time, 44.5);
  EXPECT_EQ(keys[0].boardId.ToString(), "career-forest_loop");
  // No nation found (here no nations table at all): no region either.
  EXPECT_EQ(keys[0].nation, nullptr);
  // The row does name a region, "r", but a region is looked up within its nation and is dropped
  // along with it.
  EXPECT_EQ(keys[0].region, nullptr);
  EXPECT_EQ(keys[1].userId, "u2");
  EXPECT_DOUBLE_EQ(keys[1].time, 46.25);
}

}  // namespace
