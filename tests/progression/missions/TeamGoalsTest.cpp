// The team goal kinds, fed by hand (teams are off: nothing delivers to them in the game): the
// section's "$type" builds them, per-race gains commit or roll back, race types match.
#include "MissionsFixture.h"
#include "foundation/json/JsonUtil.h"
#include "progression/missions/TeamGoals.h"

namespace missionstest {
namespace {

using MRT = MissionRaceType;

// RegisterTeamGoalKinds runs before the text is read, since the reader has to know the kinds to
// build a goal from its type tag. The casts then check the concrete class behind each base
// pointer, in the order the goals were listed.
TEST_F(MissionsTest, TheSectionReadsTeamGoalsAsTheMissionKinds) {
  RegisterTeamGoalKinds();
  UDTeams::TeamGoalList list = {std::make_shared<FlipTeamGoal>(), std::make_shared<WhipOrScrubTeamGoal>(),
                                std::make_shared<CompleteAllOtherTeamGoals>()};
  ZarnNet::Glimra::UserData::Teams teams;
  teams.teamGoals["w1|t"] = list;
  const std::string text = ZarnothUtils::JsonUtil::Serialize(teams);
  const auto back = ZarnothUtils::JsonUtil::Deserialize<ZarnNet::Glimra::UserData::Teams>(text);
  const auto& goals = back.teamGoals.at("w1|t");
  ASSERT_EQ(goals.size(), 3u);
  EXPECT_NE(dynamic_cast<FlipTeamGoal*>(goals[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<WhipOrScrubTeamGoal*>(goals[1].get()), nullptr);
  EXPECT_NE(dynamic_cast<::CompleteAllOtherTeamGoals*>(goals[2].get()), nullptr);
  // Writing the section a second time must give the same text, so a tag or a value lost while
  // reading shows up here even where the casts succeed.
  EXPECT_EQ(ZarnothUtils::JsonUtil::Serialize(back), text);
}

// Each case replays its letters on a fresh goal. Flips made during a race are only pending: a
// finish turns them into stored progress or drops them, and an abort drops them at once. For b, A,
// W that means the flip is gone before the won race ends, so 0 is stored.
TEST_F(MissionsTest, FlipTeamGoalsSettleTheRaceAtItsEnd) {
  using V = FlipTeamGoal::Variant;
  struct Case {
    const char* name;
    V variant;
    // Flips needed within one race for a single gain. With 3, the events b b b W store 1, while b
    // b W b W store 0, because the count starts again after each finish.
    int32_t perRace;
    bool needsWin;
    std::vector<char> events;  // b back, d double, W won, L lost, A aborted
    int64_t stored;
  };
  const Case cases[] = {
      {"normal flips commit when won", V::normal_flip, 0, true, {'b', 'b', 'W'}, 2},
      {"a needed win missing rolls back", V::normal_flip, 0, true, {'b', 'b', 'L'}, 0},
      {"an aborted race rolls back", V::normal_flip, 0, false, {'b', 'A', 'W'}, 0},
      {"three in one race gain one", V::multiple_in_same_race, 3, false, {'b', 'b', 'b', 'W'}, 1},
      {"two in one race gain nothing", V::multiple_in_same_race, 3, false, {'b', 'b', 'W', 'b', 'W'}, 0},
      {"three in a lost race, a win needed", V::multiple_in_same_race, 3, true, {'b', 'b', 'b', 'L'}, 0},
      {"double flips count only doubles", V::double_flip, 0, false, {'b', 'd', 'b', 'W'}, 1},
  };
  for (const Case& c : cases) {
    FlipTeamGoal g;
    g.variant = static_cast<int32_t>(c.variant);
    // The target lies above the largest gain in the table, 2, so no case reaches completion.
    g.amount = 10;
    g.flipsInSameRaceRequirement = c.perRace;
    g.needsToWinRace = c.needsWin;
    for (char e : c.events) {
      if (e == 'b') g.OnBackflipCompleted();
      if (e == 'd') g.OnDoubleBackflipCompleted();
      if (e == 'W') g.OnFinishRace(true, MRT::Qualify, 40, 0, "");
      if (e == 'L') g.OnFinishRace(false, MRT::Qualify, 40, 5, "");
      if (e == 'A') g.OnAbortCurrentRace(10, MRT::Qualify, true);
    }
    EXPECT_EQ(g.storedFlipsCompleted, c.stored) << c.name;
    // Both counters are compared after the last event, so a rollback has to clear the shown
    // progress as well as leave the stored one alone.
    EXPECT_EQ(g.progressCount, c.stored) << c.name;
  }
}

// One whip and one scrub are landed before the finish and count alike, so a committed race stores
// 2 and a refused one 0. A goal that asks for Jam refuses a TeamJam race even when it is won.
TEST_F(MissionsTest, WhipGoalsCommitOnlyMatchingRaces) {
  struct Case {
    WhipOrScrubTeamGoal::RaceType type;
    bool needsWin, won;
    MRT race;
    int64_t stored;
  };
  using T = WhipOrScrubTeamGoal::RaceType;
  const Case cases[] = {
      {T::Jam, false, true, MRT::Jam, 2},         {T::Jam, false, true, MRT::TeamJam, 0},
      {T::Any, true, false, MRT::Jam, 0},         {T::Any, true, true, MRT::Duel, 2},
      {T::TeamJam, false, true, MRT::TeamJam, 2},
  };
  for (const Case& c : cases) {
    WhipOrScrubTeamGoal g;
    g.raceTypeRequired = static_cast<int32_t>(c.type);
    g.amount = 5;
    g.needToWinRace = c.needsWin;
    g.OnWhipCompleted(0.5f);
    g.OnScrubCompleted(0.5f);
    g.OnFinishRace(c.won, c.race, 40, 0, "");
    EXPECT_EQ(g.storedWhipsCompleted, c.stored) << static_cast<int>(c.race);
  }
}

// The first race is lost and a win is needed, so nothing gathered in it is kept. The second race
// is won with ten wheelies of 4 seconds, each above the minimum of 3, which stores 10 and meets
// countTarget exactly.
TEST_F(MissionsTest, TimedWheeliesCountWheeliesOfTheMinimumAndCompleteAtTheTarget) {
  WheelieDurationTeamGoal g;
  g.durationType = static_cast<int32_t>(WheelieDurationTeamGoal::DurationType::count_min_time_per_wheelie);
  g.durationInSeconds = 3;
  g.countTarget = 10;
  g.needsToWinRace = true;
  g.OnWheelieCompleted(2.9f);
  g.OnWheelieCompleted(3.0f);
  g.OnNosieCompleted(5);  // a rear goal
  g.OnFinishRace(false, MRT::Qualify, 40, 4, "");
  EXPECT_EQ(g.storedProgressCount, 0);
  for (int i = 0; i < 10; ++i) g.OnWheelieCompleted(4);
  g.OnFinishRace(true, MRT::Qualify, 40, 0, "");
  EXPECT_EQ(g.storedProgressCount, 10);
  EXPECT_TRUE(g.isCompleted());
}

// The same required value, 0, is read differently by the two goals: the race time goal refuses a
// TeamJam race, the attempts goal counts it.
TEST_F(MissionsTest, RaceTimeAndAttemptsMatchJamsDifferently) {
  RaceTimeTeamGoal time;
  time.secondsToReach = 30 * 60;
  time.raceTypeRequirement = 0;  // Jam
  time.OnFinishRace(true, MRT::TeamJam, 95.7f, -1, "");
  EXPECT_EQ(time.progressCount, 0);
  time.OnFinishRace(true, MRT::Jam, 95.7f, -1, "");
  // Fractions of a second are cut off, not rounded: 95.7 becomes 95, which the toast shows as
  // 1:35. The goal is kept in seconds but its text parameter is in minutes, so 1800 gives 30.
  EXPECT_EQ(time.progressCount, 95);
  EXPECT_EQ(time.GetProgressForToastText(), "+1:35");
  std::map<std::string, std::string> params;
  time.SetLocalizationParams(params);
  EXPECT_EQ(params["0"], "30");

  AttemptRacesTeamGoal attempts;
  attempts.racesToAttempt = 5;
  attempts.attemptRaceType = 0;  // Jam
  attempts.OnRaceStarted(MRT::TeamJam);
  attempts.OnAbortCurrentRace(3, MRT::TeamJam, true);  // a restart keeps the count
  attempts.OnRaceStarted(MRT::TeamJam);
  attempts.OnFinishRace(false, MRT::TeamJam, 40, -1, "");
  // An attempt is counted when a race starts. Two starts give 2, and neither the abort nor the
  // lost finish adds to it or takes from it.
  EXPECT_EQ(attempts.progressCount, 2);
}

TEST_F(MissionsTest, ATeamCompleteAllGoalCountsTheOthersOfItsWeek) {
  auto& teams = PlayerData().teams.data;
  UDTeams::TeamGoalList week;
  auto all = std::make_shared<::CompleteAllOtherTeamGoals>();
  week.push_back(all);
  for (int i = 0; i < 4; ++i) {
    auto w = std::make_shared<WinRacesTeamGoal>();
    w->racesToComplete = 1;
    w->winRaceType = 4;  // Any
    week.push_back(w);
  }
  teams.teamGoals["w1|t"] = week;
  // The goal is handed no reference to its siblings. It finds them through the player data, so the
  // week must be stored there and also be the current one before triggerAmount is asked. The list
  // holds five goals, and leaving out the goal itself gives 4.
  teams.currentTeamGoalsId = ZarnNet::Glimra::UserData::OptionalText("w1|t");
  EXPECT_EQ(all->triggerAmount(), 4);
  EXPECT_FALSE(all->isCompleted());
  // Index 0 is the goal under test, so the loop starts at 1 and finishes the four others with one
  // won race each.
  for (size_t i = 1; i < week.size(); ++i)
    dynamic_cast<WinRacesTeamGoal&>(*week[i]).OnFinishRace(true, MRT::Qualify, 40, 0, "");
  EXPECT_TRUE(all->isCompleted());
  EXPECT_EQ(all->GetProgressText(0), "4/4");
}

}  // namespace
}  // namespace missionstest
