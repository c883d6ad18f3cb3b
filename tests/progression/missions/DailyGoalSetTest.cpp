// The daily goal tables, the day's set (draw, expiry, offline keeping), reroll and claim.
#include <set>

#include "MissionsFixture.h"
#include "foundation/remote/GameABTests.h"
#include "userdata/Wallet.h"

namespace missionstest {
namespace {

using Difficulty = DailyGoalBlueprint::DifficultyType;

// The id is built from zone, trigger without its spaces, amount and difficulty, as in
// goal_2_FlipsDone_10_difficult. Saved goals find their row again by it, so a change in this form
// would cut them off from the table.
TEST_F(MissionsTest, TableRowsBecomeBlueprintsWithTheirIds) {
  struct Case {
    const char* row;
    const char* id;
    Difficulty difficulty;
  };
  // Difficulty is matched without regard to case, a word the table does not know (hard) falls back
  // to regular, and an empty amount reads as 0.
  const Case cases[] = {
      {"2,Flips Done,difficult,10,x,", "goal_2_FlipsDone_10_difficult", Difficulty::difficult},
      {"1,Complete All Goals,CoMpLeTe AlL,1,x,", "goal_1_CompleteAllGoals_1_completeAll", Difficulty::completeAll},
      {"1,Career Wins,hard,3,x,", "goal_1_CareerWins_3_regular", Difficulty::regular},
      {"3,Flips Done Single Race,regular,,x,", "goal_3_FlipsDoneSingleRace_0_regular", Difficulty::regular},
  };
  for (const Case& c : cases) {
    MissionManager m;
    // A successful load returns no error, so an empty optional is the good result.
    ASSERT_FALSE(m.LoadDailyGoalTables(std::string(kGoalsHeader) + c.row + "\n", kTracks)) << c.row;
    ASSERT_EQ(m.dailyGoalsBlueprints().size(), 1u);
    EXPECT_EQ(m.dailyGoalsBlueprints()[0].missionId, c.id);
    EXPECT_EQ(m.dailyGoalsBlueprints()[0].difficultyType, c.difficulty);
    EXPECT_EQ(m.dailyGoalsBlueprints()[0].descriptionLocalizationKey, "DailyGoals/x");
  }
}

// Loading is all or nothing: one bad row refuses the table, and the error must help whoever edits
// the CSV find the cell.
TEST_F(MissionsTest, ABadRowRefusesTheTableNamingFileLineAndText) {
  struct Case {
    const char* rows;
    const char* names;
  };
  // The first row of every case is valid or the fault itself, so the rows cover an unknown
  // trigger, the same one on a short line, and an amount that is not a number.
  const Case cases[] = {
      {"1,Career Wins,regular,2,a,\n1,Jump Rope,regular,3,x,\n", "Jump Rope"},
      // A short line would keep the cells of the line before it.
      {"1,Career Wins,regular,2,a,\n1,Jump Rope,regular,3,x\n", "Jump Rope"},
      {"1,Career Wins,regular,two,a,\n", "two"},
  };
  for (const Case& c : cases) {
    MissionManager m;
    const auto error = m.LoadDailyGoalTables(std::string(kGoalsHeader) + c.rows, kTracks);
    ASSERT_TRUE(error.has_value()) << c.rows;
    EXPECT_NE(error->find("Daily Goals Glimra - Goals.csv"), std::string::npos) << *error;
    EXPECT_NE(error->find("line"), std::string::npos) << *error;
    EXPECT_NE(error->find(c.names), std::string::npos) << *error;
    // The valid Career Wins row in front of the bad one must not survive either.
    EXPECT_TRUE(m.dailyGoalsBlueprints().empty());
  }
}

// An id counts only with exactly three parts, the last two being numbers that are not negative.
// The first part is not checked, so x_2_1 gives {2, 1}, while a_b_c_d, career_x_1 and career_-1_2
// are dropped and empty cells are passed over.
TEST_F(MissionsTest, TrackIdsNeedThreePartsWithNumbersAndComeOutSorted) {
  MissionManager m;
  ASSERT_FALSE(m.LoadDailyGoalTables(kGoalsHeader,
                                     "Regular,Hard,Notes\n"
                                     "career_2_3,a_b_c_d,\n"
                                     "career_1_9,career_x_1,\n"
                                     "career_-1_2,career_1_-1,\n"
                                     "career_1_2,x_2_1,\n"
                                     ",career_1_1,\n"));
  using T = MissionManager::DailyGoalTrack;
  // The flag picks the column: false reads Regular, true reads Hard.
  EXPECT_EQ(m.GetDailyGoalTrackList(false), (std::vector<T>{{1, 2}, {1, 9}, {2, 3}}));
  EXPECT_EQ(m.GetDailyGoalTrackList(true), (std::vector<T>{{1, 1}, {2, 1}}));
  // The arguments come in the opposite order to the id: career_1_9 is asked for as 9, 1, and 1, 9
  // finds nothing.
  EXPECT_TRUE(m.IsValidDailyGoalTrack(9, 1, false));
  EXPECT_FALSE(m.IsValidDailyGoalTrack(1, 9, false));
}

TEST_F(MissionsTest, TheSetExpiresAtTheFirstResetAfterItWasDrawn) {
  struct Case {
    const char* reset;
    DateTime drawn, expiry;
  };
  // With a reset at 06:00, a draw at 05:00 expires the same day at 06:00 and one at 07:00 the next
  // day. A draw exactly at the reset belongs to the new day, so it lasts a full 24 hours.
  const Case cases[] = {
      {"00:00:00", Utc(2024, 5, 1, 23, 59), Utc(2024, 5, 2)}, {"00:00:00", Utc(2024, 5, 1), Utc(2024, 5, 2)},
      {"06:00:00", Utc(2024, 5, 1, 5), Utc(2024, 5, 1, 6)},   {"06:00:00", Utc(2024, 5, 1, 7), Utc(2024, 5, 2, 6)},
      {"06:00:00", Utc(2024, 5, 1, 6), Utc(2024, 5, 2, 6)},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(glimra::testkit::FetchRemoteValues(std::string(R"({"daily_goals_reset_time":")") + c.reset + "\"}"));
    EXPECT_EQ(manager->GetUniversalDailyGoalExpireTime(c.drawn).Ticks(), c.expiry.Ticks()) << c.reset;
    // The expiry moment itself still belongs to the old set; one tick later it is outdated.
    EXPECT_FALSE(manager->IsDailyGoalOutdated(c.drawn, c.expiry));
    EXPECT_TRUE(manager->IsDailyGoalOutdated(c.drawn, c.expiry.AddTicks(1)));
  }
}

// The loops cover all 3 * 2 * 3 = 18 draw sequences over the fixture's table, so no lucky index
// can hide a duplicate row or a repeated trigger.
TEST_F(MissionsTest, ADrawHasCompleteAllFirstTwoRowsAndADifficultOneOfAnotherTrigger) {
  // Every sequence of draws: first regular, second of the others, the difficult pick.
  for (int first = 0; first < 3; ++first)
    for (int second = 0; second < 2; ++second)
      for (int hard = 0; hard < 3; ++hard) {
        // The set lives in the player data, so clearing it makes the next refresh draw again even
        // though the time is the same.
        PlayerData().missions.data = {};
        draws = {first, second, hard};
        DrawAt(Utc(2024, 5, 1, 12));
        const auto set = Set();
        ASSERT_EQ(set.size(), 4u);
        EXPECT_EQ(set[0]->id, "goal_1_CompleteAllGoals_1_completeAll");
        EXPECT_NE(set[1]->id, set[2]->id);
        const auto* b1 = manager->GetBlueprint(*set[1]);
        const auto* b2 = manager->GetBlueprint(*set[2]);
        const auto* b3 = manager->GetBlueprint(*set[3]);
        ASSERT_TRUE(b1 && b2 && b3);
        EXPECT_EQ(b3->difficultyType, Difficulty::difficult);
        // Backflips Done is the one trigger with both a regular and a difficult row in this table,
        // so these two checks matter when the regular one has been drawn.
        EXPECT_NE(b3->triggerType, b1->triggerType);
        EXPECT_NE(b3->triggerType, b2->triggerType);
        // Initialised at once: a set drawn at a race start reports to someone.
        for (const auto& g : set) {
          EXPECT_TRUE(g->onMissionCompleted) << g->id;
          // Searching backwards from position 0 can match only at the start, which makes this a
          // prefix test.
          EXPECT_EQ(g->rewardId.rfind("rwd_1_" + g->id, 0), 0u) << g->rewardId;
        }
      }
}

TEST_F(MissionsTest, AZoneShortOfRowsDrawsWhatItHasAndEnds) {
  struct Case {
    const char* rows;
    size_t goals;
  };
  // The third case has a difficult row, but it shares its trigger with the regular one and is left
  // out. The last case has rows for zone 2 only, and a fresh player draws from zone 1.
  const Case cases[] = {
      {"1,Career Wins,regular,2,a,\n", 1},
      {"1,Career Wins,regular,2,a,\n1,Backflips Done,difficult,2,a,\n", 2},
      {"1,Career Wins,regular,2,a,\n1,Career Wins,difficult,4,a,\n", 1},
      {"2,Career Wins,regular,2,a,\n", 0},
  };
  for (const Case& c : cases) {
    PlayerData().missions.data = {};
    // This manager keeps its own random source. No draw here has more than one row to choose from,
    // so the result does not depend on it.
    MissionManager m;
    ASSERT_FALSE(m.LoadDailyGoalTables(std::string(kGoalsHeader) + c.rows, kTracks));
    ZarnothUtils::TimeUtil::UpdateServerTime(Utc(2024, 5, 1, 12));
    m.RefreshDailyGoals();
    EXPECT_EQ(m.dailyGoals().size(), c.goals) << c.rows;
  }
}

TEST_F(MissionsTest, LockedGoalsDrawNothingAndKeepTheDrawTime) {
  // SetUp unlocks the goals again for the next test, so nothing needs to be put back.
  CareerManager::SetDebugUnlockDailyGoals(false);
  DrawAt(Utc(2024, 5, 1, 12));
  EXPECT_TRUE(Set().empty());
  EXPECT_EQ(PlayerData().missions.data.receivedDailyMissionsTime.Ticks(), DateTime().Ticks());
}

TEST_F(MissionsTest, WithoutServerTimeAFreshPlayerDrawsByTheDeviceAndKeepsTheSetPastTheReset) {
  DateTime device = Utc(2024, 5, 1, 23, 59);
  // The clock captures device by reference, so assigning to device later moves the time the
  // manager sees.
  manager->deviceUtcNow = [&] { return device; };
  manager->RefreshDailyGoals();
  const auto first = Ids();
  ASSERT_EQ(first.size(), 4u);
  // The midnight reset has passed by device time, but without server time that does not expire the
  // set.
  device = Utc(2024, 5, 3);
  manager->RefreshDailyGoals();
  EXPECT_EQ(Ids(), first);
  // The first server time of the run expires it.
  draws = {1, 1, 1};
  DrawAt(Utc(2024, 5, 3));
  // The draw time moves only with a new set, which shows that the old one was replaced.
  EXPECT_EQ(PlayerData().missions.data.receivedDailyMissionsTime.Ticks(), Utc(2024, 5, 3).Ticks());
}

TEST_F(MissionsTest, AGoalWhoseRowIsGoneLeavesAtTheNextRefresh) {
  DrawAt(Utc(2024, 5, 1, 12));
  ASSERT_EQ(Set().size(), 4u);
  // Loading again replaces the table instead of adding to it, so only the complete-all row is
  // left.
  ASSERT_FALSE(
      manager->LoadDailyGoalTables(std::string(kGoalsHeader) + "1,Complete All Goals,complete all,1,c,\n", kTracks));
  manager->RefreshDailyGoals();
  // The goals without a row are dropped and no new ones take their place, since the set itself has
  // not expired.
  EXPECT_EQ(Ids(), std::vector<std::string>{"goal_1_CompleteAllGoals_1_completeAll"});
}

TEST_F(MissionsTest, RerollRefusalsKeepTheSet) {
  manager->deviceUtcNow = [] { return Utc(2024, 5, 1, 12); };
  manager->RefreshDailyGoals();
  const auto before = Ids();
  auto goal = Set()[1];
  EXPECT_FALSE(manager->RerollDailyGoal(*goal));  // no server time
  // This sets the time without a refresh, so the set is unchanged and the next refusal is due to
  // the goal alone.
  ZarnothUtils::TimeUtil::UpdateServerTime(Utc(2024, 5, 1, 12));
  FlipDailyGoal stranger(FlipDailyGoal::State::Backflips, 2, 0, FlipDailyGoal::Scope::Total);
  EXPECT_FALSE(manager->RerollDailyGoal(stranger));  // not in the set
  EXPECT_EQ(Ids(), before);
  // A refused reroll must not use up the free one.
  EXPECT_TRUE(manager->CanRerollDailyGoalForFree());
}

TEST_F(MissionsTest, ARerollTakesAnUnusedRegularRowOnceAndEndsTheFreeReroll) {
  // These draws take the first two regular rows, Backflips Done and Career Wins. Frontflips Done
  // is the one regular row left for the reroll.
  draws = {0, 0, 0};
  DrawAt(Utc(2024, 5, 1, 12));
  const auto before = Ids();
  // The shared pointer keeps the old goal alive while the reroll replaces it in the set.
  auto hard = Set()[3];
  ASSERT_TRUE(manager->RerollDailyGoal(*hard));  // a difficult goal becomes a regular one
  const auto after = Set();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_TRUE(after[3]->hasBeenRerolled);
  EXPECT_EQ(manager->GetBlueprint(*after[3])->difficultyType, Difficulty::regular);
  EXPECT_EQ(std::set<std::string>(before.begin(), before.end()).count(after[3]->id), 0u);
  EXPECT_FALSE(manager->CanRerollDailyGoalForFree());
  EXPECT_FALSE(after[3]->CanReroll());
  EXPECT_FALSE(after[0]->CanReroll());  // complete-all never
  // No unused regular row is left: refused.
  EXPECT_FALSE(manager->RerollDailyGoal(*after[1]));
}

TEST_F(MissionsTest, ClaimingTwicePaysOnceAndTheDoubleOnceMore) {
  DrawAt(Utc(2024, 5, 1, 12));
  auto goal = Set()[1];
  // The goal is completed directly so that the test can claim without playing for it.
  goal->SetCompleted();
  const int64_t soft = PlayerData().wallet().softAmount();
  EXPECT_TRUE(goal->ClaimReward().has_value());
  EXPECT_FALSE(goal->ClaimReward().has_value());
  // 60 is the regular reward of zone 1 in the fixture's table, paid once although the claim was
  // made twice.
  EXPECT_EQ(PlayerData().wallet().softAmount(), soft + 60);
  EXPECT_TRUE(goal->ClaimDoubleReward().has_value());
  EXPECT_FALSE(goal->ClaimDoubleReward().has_value());
  // The double adds the same 60 once more, so the two rewards come to 120.
  EXPECT_EQ(PlayerData().wallet().softAmount(), soft + 120);
}

}  // namespace
}  // namespace missionstest
