// The achievement table and registry (rows skipped alone, families, restore, order, the
// completion step) and the kinds' rules at their edges, driven through the mission manager.
#include <algorithm>

#include "core/GameObject.h"
#include "level/builder/LapLine.h"
#include "level/builder/Level.h"
#include "progression/ProgressionServices.h"
#include "progression/achievements/AchievementKinds.h"
#include "progression/achievements/AchievementManager.h"
#include "progression/missions/MissionsFixture.h"
#include "shared/ServicesScope.h"
#include "userdata/RaceEvent.h"
#include "userdata/Wallet.h"

namespace missionstest {
namespace {

using namespace achievements;
using MRT = MissionRaceType;
using GM = GameModeType;

constexpr const char* kHeader =
    "Type,Family Order,Name,Trigger,Amount,Part,Zone,Reward,Name Term,Name Fallback,Description Term,"
    "Description Fallback,Deeplink\n";

// Fills a thirteen-cell row and leaves part, zone, both fallbacks and the deeplink blank: order 1,
// Flips1, Backflips Done and 2 give "Actions,1,Flips1,Backflips
// Done,2,,,rwd_Flips1,Flips1_name,,Flips1_desc,,". In the tests below, orders from 1 up are the
// steps of a family that shares a trigger, while -1 is an achievement on its own that is open from
// the start.
std::string Actions(int order, const std::string& name, const std::string& trigger, const std::string& amount) {
  return "Actions," + std::to_string(order) + "," + name + "," + trigger + "," + amount + ",,,rwd_" + name + "," +
         name + "_name,," + name + "_desc,,\n";
}

// A player whose answers are plain fields, so a test can change its state between two calls to the
// manager.
class Rider : public NoMissionPlayer {
 public:
  bool ragdoll = false;
  // The default of 1000 s since the respawn keeps the respawn rule out of the tests that don't set
  // this field.
  float sinceRespawn = 1000, angle = 0;
  engine::Vector3 rider;
  bool isRagdolling() const override { return ragdoll; }
  float timeSinceRespawn() const override { return sinceRespawn; }
  float bikeAngle() const override { return angle; }
  engine::Vector3 riderPosition() const override { return rider; }
};

// The tests build a small table, send race events through the mission manager, then read the
// achievements and the saved section.
class Achievements : public MissionsTest {
 protected:
  void SetUp() override {
    MissionsTest::SetUp();
    PlayerData().achievements.isLoaded = true;
    ProgressionServices::Edit([this](ProgressionServices& s) {
      // The hook keeps addresses only, so a test can compare an entry with the achievement itself
      // and count how often a toast was shown.
      s.showMissionToast = [this](IToastableMission& m) { toasts.push_back(&m); };
    });
  }
  void TearDown() override { MissionsTest::TearDown(); }
  // The table has to load before the progress, because the second call restores saved state onto
  // the achievements the first one built. State a test wants restored must therefore be in
  // Section() before this call. The problems of both passes come back in one list, the table's
  // first.
  std::vector<std::string> Build(const std::string& rows) {
    auto problems = AchievementManager::LoadAchievementTable(kHeader + rows);
    auto more = AchievementManager::LoadAchievementProgress();
    problems.insert(problems.end(), more.begin(), more.end());
    return problems;
  }
  // Pass only names that the last Build accepted. The check prints the name, so a failure in a
  // loop shows which achievement was meant.
  static Achievement& A(const std::string& name) {
    Achievement* a = AchievementManager::GetAchievement(name);
    EXPECT_NE(a, nullptr) << name;
    return *a;
  }
  // Returns a reference to the player's own data, so a write through it before Build acts as an
  // earlier session's save.
  static auto& Section() { return PlayerData().achievements.data; }
  // Ends a career race after 40 s, with 0 as the last argument for a win and 3 otherwise.
  // Completion is mostly checked after this call, since a trick made during a race can still be
  // lost to an abort.
  void Finish(bool won = true, MRT type = MRT::Qualify) {
    manager->OnFinishRace("t", GM::Career, won, 40, type, false, won ? 0 : 3);
  }
  std::vector<IToastableMission*> toasts;
  Rider rider;
  ServicesScope<ProgressionServices> services_;
};

TEST_F(Achievements, AHeaderOnlyTableBuildsNothing) {
  EXPECT_TRUE(Build("").empty());
  EXPECT_TRUE(AchievementManager::GetAchievements().empty());
  EXPECT_FALSE(AchievementManager::HasUnclaimedAchievements());
}

// A bad row fails only itself, named by its line; the rows around it build.
TEST_F(Achievements, BadRowsAreSkippedAloneWithTheirLine) {
  const auto problems =
      Build(Actions(1, "Flips1", "Backflips Done", "2") + "Bogus,1,X,Backflips Done,2\n" +
            Actions(1, "Flips1", "Backflips Done", "5") + Actions(1, "Skill", "Complete all skills", "1") +
            Actions(1, "Rep", "Career Rep Wins", "1") + Actions(1, "Amount", "Whips Done", "lots") +
            Actions(1, "Whips1", "Whips Done", "5"));
  ASSERT_EQ(problems.size(), 5u);
  const char* lines[] = {"line 3:", "line 7:", "line 4:", "line 5:", "line 6:"};
  for (const char* line : lines)
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
      // Matching at position 0 demands that the message begins with its line. The search ignores
      // the order of the problems, because they come from two passes and need not be sorted by
      // line.
      return p.rfind(line, 0) == 0;
    })) << line;
  EXPECT_EQ(AchievementManager::GetAchievements().size(), 2u);
  EXPECT_EQ(dynamic_cast<FlipAchievement&>(A("Flips1")).amount, 2);
  EXPECT_NE(AchievementManager::GetAchievement("Whips1"), nullptr);
}

// Cells are found by their column's name: a header without one refuses the whole table.
TEST_F(Achievements, AHeaderWithoutAColumnRefusesTheTableNamingFileAndLine) {
  std::string header = kHeader;
  // The 6 is the length of "Amount". Only the header changes, so the row below it would be valid
  // by itself.
  header.replace(header.find("Amount"), 6, "Amont");
  const auto problems = AchievementManager::LoadAchievementTable(header + Actions(1, "Flips1", "Backflips Done", "2"));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("Achievement Information.csv line 1: no column \"Amount\""), std::string::npos)
      << problems[0];
  // The refused table left no achievements behind, so the progress pass has nothing to restore and
  // nothing to report.
  EXPECT_TRUE(AchievementManager::LoadAchievementProgress().empty());
  EXPECT_TRUE(AchievementManager::GetAchievements().empty());
}

TEST_F(Achievements, AFamilyRestoresItsCompletedMembersAndOpensTheNext) {
  // The names are saved in the reverse of the family's order, so the restore can't depend on the
  // order of the saved list.
  Section().completedAchievements = {"Crash2", "Crash1"};
  Section().claimedAchievements = {"Crash1"};
  Build(Actions(1, "Crash1", "Total Crashes", "1") + Actions(2, "Crash2", "Total Crashes", "2") +
        Actions(3, "Crash3", "Total Crashes", "3") + Actions(4, "Crash4", "Total Crashes", "4") +
        Actions(0, "Loose", "Whips Done", "3"));
  for (const char* name : {"Crash1", "Crash2"}) EXPECT_TRUE(A(name).isCompleted() && !A(name).isLocked) << name;
  // Crash3 opens because the step before it is complete. Crash4 stays locked because Crash3 is
  // not.
  EXPECT_FALSE(A("Crash3").isLocked);
  EXPECT_TRUE(A("Crash4").isLocked);
  EXPECT_TRUE(A("Loose").isLocked);  // order 0: only reached through a family list
  EXPECT_TRUE(A("Crash1").hasClaimedReward);
  EXPECT_TRUE(AchievementManager::HasUnclaimedAchievements());  // Crash2
  // Unclaimed completed first, then open, claimed last.
  std::vector<std::string> order;
  for (Achievement* a : AchievementManager::GetSortedAchievements()) order.push_back(a->achievementName);
  // Five achievements were built but three are listed: the locked Crash4 and Loose are left out.
  EXPECT_EQ(order, (std::vector<std::string>{"Crash2", "Crash3", "Crash1"}));
}

TEST_F(Achievements, TwoBackflipsAndAFinishCompleteTheFirstStepAndOpenTheNext) {
  Build(Actions(1, "BackflipsDone1", "Backflips Done", "2") + Actions(2, "BackflipsDone2", "Backflips Done", "5"));
  EXPECT_TRUE(A("BackflipsDone2").isLocked);
  manager->OnBackflipCompleted("t", GM::Career);
  manager->OnBackflipCompleted("t", GM::Career);
  Finish();
  EXPECT_TRUE(A("BackflipsDone1").isCompleted());
  EXPECT_FALSE(A("BackflipsDone2").isLocked);
  // The steps share one saved counter, so the second step starts at the 2 flips already made and
  // not at 0.
  EXPECT_EQ(A("BackflipsDone2").progressText(), "2/5");
  EXPECT_EQ(Section().backflips, 2);
  EXPECT_EQ(Section().completedAchievements, (std::vector<std::string>{"BackflipsDone1"}));
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0], &A("BackflipsDone1"));
  // Completing it again (the data replaced) shows nothing and unlocks nothing.
  AchievementManager::OnAchievementCompleted(A("BackflipsDone1"));
  EXPECT_EQ(toasts.size(), 1u);
}

// The member a win unlocks does not hear that win: the family's counter counts it once.
TEST_F(Achievements, AStepUnlockedByAnEventDoesNotCountItAgain) {
  // Two families run side by side, because a win also counts as a completed race and each counter
  // must move by one per finish.
  Build(Actions(1, "Wins1", "Career Win Any", "1") + Actions(2, "Wins2", "Career Win Any", "2") +
        Actions(1, "Races1", "Complete Races", "1") + Actions(2, "Races2", "Complete Races", "3"));
  Finish();
  EXPECT_EQ(Section().raceTotalWins, 1);
  EXPECT_EQ(Section().racesCompleted, 1);
  // If Wins2 also heard the win that unlocked it, the shared counter would stand at 2 and this
  // step would complete after a single race.
  EXPECT_EQ(A("Wins2").progressText(), "1/2");
  Finish();
  EXPECT_TRUE(A("Wins2").isCompleted());
  EXPECT_EQ(Section().racesCompleted, 2);
}

// Flips wait for the finish, so the abort drops both and the next finish finds 0 of 2. The second
// half shows that a completed achievement stops listening: another whip, landing and finish leave
// the saved count at 1.
TEST_F(Achievements, AnAbortedRaceLosesItsFlipsAndACompletedOneHearsNothing) {
  Build(Actions(1, "B1", "Backflips Done", "2") + Actions(-1, "W", "Whips Done", "1"));
  manager->OnBackflipCompleted("t", GM::Career);
  manager->OnBackflipCompleted("t", GM::Career);
  manager->OnAbortCurrentRace("t", GM::Career, 10, MRT::Qualify, false);
  Finish();
  EXPECT_EQ(A("B1").progressText(), "0/2");
  manager->OnWhipCompleted(1, "t", GM::Career);
  // A whip needs the landing that follows it, so each whip here is paired with a completed air
  // time.
  manager->OnAirTimeCompleted(1, "t", GM::Career, rider);
  Finish();
  ASSERT_TRUE(A("W").isCompleted());
  manager->OnWhipCompleted(1, "t", GM::Career);
  manager->OnAirTimeCompleted(1, "t", GM::Career, rider);
  Finish();
  EXPECT_EQ(Section().whips, 1);
}

TEST_F(Achievements, PerRaceAndPerJumpFlips) {
  // Both rows want two flips, so the same pair of flips tells the two rules apart: one counts over
  // the race, the other over a single jump.
  Build(Actions(-1, "Race", "Backflips in Single Race", "2") + Actions(-1, "Jump", "Backflips per Single Jump", "2"));
  // Two flips in one jump, landed, then a crash: the race's count is gone, the jump's flag stays.
  manager->OnAirTime(0.1f, "t", GM::Career, rider);
  manager->OnBackflipCompleted("t", GM::Career);
  manager->OnBackflipCompleted("t", GM::Career);
  // The landing is what judges the jump. It has to come before the crash for the jump's result to
  // be kept.
  manager->OnAirTimeCompleted(1, "t", GM::Career, rider);
  manager->OnCrash("t", GM::Career);
  manager->OnAbortCurrentRace("t", GM::Career, 10, MRT::Qualify, false);
  Finish();
  EXPECT_FALSE(A("Race").isCompleted());
  EXPECT_TRUE(A("Jump").isCompleted());
}

TEST_F(Achievements, BalanceAirAndRespawnEdges) {
  Build(Actions(-1, "Wheelie", "Wheelie", "1") + Actions(-1, "Air", "Air Time in Single Jump", "2") +
        Actions(-1, "Up", "Total Upside Down", "1"));
  // Half a second is the shortest wheelie that counts: 0.49 adds nothing, while 0.5 is added in
  // full.
  manager->OnWheelieCompleted(0.49f, "t", GM::Career);
  Finish();
  EXPECT_FLOAT_EQ(Section().currentTimeWheelied, 0);
  manager->OnWheelieCompleted(0.5f, "t", GM::Career);
  Finish();
  EXPECT_FLOAT_EQ(Section().currentTimeWheelied, 0.5f);
  // A landing 2 s in the air, 2.4 s after a respawn: within the half second, nothing counts.
  rider.sinceRespawn = 2.4f;
  // An angle of 3 counts as upside down, so the angle is right in both attempts and only the time
  // since the respawn decides.
  rider.angle = 3;
  manager->OnAirTime(1.2f, "t", GM::Career, rider);
  manager->OnAirTimeCompleted(2, "t", GM::Career, rider);
  Finish();
  EXPECT_FALSE(A("Air").isCompleted());
  EXPECT_FLOAT_EQ(Section().totalUpsideDownTime, 0);
  // The jump's start is what matters: 2.4 - 2 puts it 0.4 s after the respawn, which is too early,
  // and 2.5 - 2 puts it at exactly 0.5 s, which counts. The 2 s of air then meet the amount of 2
  // exactly.
  rider.sinceRespawn = 2.5f;
  manager->OnAirTime(1.2f, "t", GM::Career, rider);
  manager->OnAirTimeCompleted(2, "t", GM::Career, rider);
  Finish();
  EXPECT_TRUE(A("Air").isCompleted());
  EXPECT_TRUE(A("Up").isCompleted());
}

TEST_F(Achievements, OneFallCountsOneCrash) {
  Build(Actions(-1, "Crashes", "Total Crashes", "3"));
  auto level = engine::GameObject::Create("Level");
  Level* l = level->AddComponent<Level>();
  // While the rider stays down, repeated crash events belong to the same fall, so the second one
  // adds nothing.
  rider.ragdoll = true;
  manager->BeforeTrickDetection(rider, *l, "t", GM::Career);
  manager->OnCrash("t", GM::Career);
  manager->BeforeTrickDetection(rider, *l, "t", GM::Career);
  manager->OnCrash("t", GM::Career);
  EXPECT_EQ(Section().crashes, 1);
  rider.ragdoll = false;
  // This call sees the rider up again and ends the fall. Without it the next crash would still be
  // part of the first one. Crashes reach the saved section at once, without a finish.
  manager->BeforeTrickDetection(rider, *l, "t", GM::Career);
  manager->OnCrash("t", GM::Career);
  EXPECT_EQ(Section().crashes, 2);
}

TEST_F(Achievements, TheFinishLineBoxAndTheLateLead) {
  Build(Actions(-1, "Over", "Crash Finish Line", "1") + Actions(-1, "Late", "Win by Passing Meters", "5"));
  auto level = engine::GameObject::Create("Level");
  Level* l = level->AddComponent<Level>();
  auto line = engine::GameObject::Create("Finish");
  // The distances below are measured from this point, x 100 and y 10.
  line->transform().SetPosition({100, 10, 0});
  l->finishLine = line->AddComponent<LapLine>();
  // Lead taken at the line does not count; 5 before it does.
  struct Case {
    float x;
    bool counts;
  } leads[] = {{100, false}, {95, true}};
  // The amount is 5, and 100 - 95 is exactly 5, so the limit itself still counts. The lead is
  // taken by the rank going from 1 to 0.
  for (const Case& c : leads) {
    rider.rider = {c.x, 0, 0};
    manager->BeforeTrickDetection(rider, *l, "t", GM::Career);
    manager->OnRankChanged("t", 1, 0, GM::Career);
    EXPECT_EQ(dynamic_cast<RaceWinsAchievement&>(A("Late")).didPassBeforeGoal, c.counts) << c.x;
  }
  // A crash 5.5 above the line and 10 before it is outside the box; just above and after is in.
  rider.rider = {90, 15.5f, 0};
  manager->OnCrash("t", GM::Career);
  EXPECT_FALSE(dynamic_cast<CrashAchievement&>(A("Over")).crashedIntoFinishLine);
  // This point is 9 before the line and 5.6 above it.
  rider.rider = {91, 15.6f, 0};
  manager->BeforeTrickDetection(rider, *l, "t", GM::Career);
  manager->OnCrash("t", GM::Career);
  // The crash into the line survives the abort, and the finish of the next race completes the
  // achievement.
  manager->OnAbortCurrentRace("t", GM::Career, 10, MRT::Qualify, false);
  Finish();
  EXPECT_TRUE(A("Over").isCompleted());
}

TEST_F(Achievements, CloseWinsAndCrashWins) {
  Build(Actions(-1, "Close", "Win by Less Than", "1") + Actions(-1, "CrashWin", "Crash and Win", "2"));
  // The gap is 1.0011 s against a limit of 1. Together with the 1.0009 s that passes below, this
  // puts the tolerance between 0.0009 and 0.0011 s.
  manager->OnFinishTimesCollected(2, 3.0011f, "t", GM::Career);  // lost by more than the time
  Finish();
  EXPECT_FALSE(A("Close").isCompleted());
  manager->OnFinishTimesCollected(2, 3.0009f, "t", GM::Career);  // the time plus 0.0009
  Finish();
  EXPECT_TRUE(A("Close").isCompleted());
  // Two counted crashes and a won career race: no; a won championship race: yes.
  auto& a = dynamic_cast<CrashAchievement&>(A("CrashWin"));
  for (bool championship : {false, true}) {
    for (int fall = 0; fall < 2; ++fall) {
      // Clears the flag by hand, as no trick detection runs here to notice that the rider is up.
      // Otherwise the second crash would belong to the first fall and the count would stop at 1.
      a.hasCrashed = false;  // up again
      manager->OnCrash("t", GM::Career);
    }
    // The championship result has to arrive before the finish, where the win is judged.
    if (championship) manager->OnFinishChampionshipRace(true);
    Finish();
    EXPECT_EQ(a.isCompleted(), championship);
  }
}

TEST_F(Achievements, AChampionshipWonAtOnceCompletesEveryStepInOnePass) {
  std::string rows;
  const char* triggers[] = {"Finish Championship", "Championship Top 25", "Championship Top 10", "Championship Top 3",
                            "Championship Top 1"};
  // The five rows form one family in Zone 1, ordered from merely finishing up to first place, so
  // later steps are locked when the result arrives.
  for (int i = 0; i < 5; ++i)
    rows += "Championships," + std::to_string(i + 1) + ",ChampZ1_" + std::to_string(i + 1) + "," + triggers[i] +
            ",1,,Zone 1,rwd,n,,d,,\n";
  Build(rows);
  manager->OnChampionshipFinished(2, 1, 7, "g");  // another zone
  EXPECT_FALSE(A("ChampZ1_1").isCompleted());
  // One event has to carry through the whole family: each completed step opens the next, which is
  // then judged by the same result. Counting families differ, as a step opened by a win does not
  // count that win again.
  manager->OnChampionshipFinished(1, 1, 8, "g");
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(A("ChampZ1_" + std::to_string(i)).isCompleted()) << i;
  // The saved results are keyed by the zone text used in the table, not by the zone number passed
  // above.
  EXPECT_TRUE(Section().championshipWins["Zone 1"].top1);
}

TEST_F(Achievements, AWhipStreakKeepsLandedWhipsOverAnAbort) {
  Build(Actions(-1, "Whips", "Whips Done", "2"));
  manager->OnWhipCompleted(1, "t", GM::Career);
  manager->OnAirTimeCompleted(1, "t", GM::Career, rider);
  // The first whip was landed before the abort, so it is kept and 1 + 1 reaches the amount of 2.
  // Flips made before an abort are lost instead.
  manager->OnAbortCurrentRace("t", GM::Career, 10, MRT::Qualify, false);
  manager->OnWhipCompleted(1, "t", GM::Career);
  manager->OnAirTimeCompleted(1, "t", GM::Career, rider);
  Finish();
  EXPECT_TRUE(A("Whips").isCompleted());
}

TEST_F(Achievements, WeekAndMonthStreaks) {
  Build(Actions(-1, "Week", "Win by Week", "7") + Actions(-1, "Month", "Win by Month", "30"));
  PlayerData().stats.data.loginStreak = 3;
  auto& week = dynamic_cast<RaceWinsAchievement&>(A("Week"));
  // One day won, one missed, the next won: the streak holds; a second missed day breaks it.
  DrawAt(Utc(2024, 6, 1, 12));
  // Sets up a streak of one, last won on 1 June, without running that race.
  Section().weekDateStart = Utc(2024, 6, 1);
  Section().weekWinStreak = 1;
  // From 1 to 3 June one day is missed and the streak grows to 2. From 3 to 6 June two are missed,
  // so that win starts again at 1 while the highest streak stays 2.
  DrawAt(Utc(2024, 6, 3, 12));
  Finish();
  EXPECT_EQ(Section().weekWinStreak, 2);
  DrawAt(Utc(2024, 6, 6, 12));
  Finish();
  EXPECT_EQ(Section().weekWinStreak, 1);
  EXPECT_EQ(Section().highestWeekWinStreak, 2);
  EXPECT_FALSE(week.isCompleted());
  // A month streak counts the days of the month it started in.
  Section().startDate = Utc(2024, 4, 1);
  // The length follows the start date's month, 30 for April and 31 for May, whatever amount the
  // row gives.
  EXPECT_EQ(dynamic_cast<RaceWinsAchievement&>(A("Month")).MonthDays(), 30);
  Section().startDate = Utc(2024, 5, 1);
  EXPECT_EQ(dynamic_cast<RaceWinsAchievement&>(A("Month")).MonthDays(), 31);
}

TEST_F(Achievements, TheChristmasWindowIsOpenAtBothEnds) {
  HolidayRaceAchievement a(1);
  a.ReInit();
  // Both times lie exactly on the ends of the window and are refused. One second further in,
  // 00:00:02 on the 24th and 23:59:58 on the 25th, is accepted.
  const ZarnothUtils::DateTime eve(2024, 12, 24, 0, 0, 1), last(2024, 12, 25, 23, 59, 59);
  ZarnothUtils::TimeUtil::UpdateServerTime(Utc(2024, 12, 24, 12));
  // Runs again after the server time has moved into 2024, the year of the dates tested below.
  a.ReInit();
  EXPECT_FALSE(a.InWindow(eve));
  EXPECT_TRUE(a.InWindow(eve.AddSeconds(1)));
  EXPECT_FALSE(a.InWindow(last));
  EXPECT_TRUE(a.InWindow(last.AddSeconds(-1)));
}

TEST_F(Achievements, ClaimingPaysOnceAndRecordsTheClaim) {
  // Saved as completed before Build, so the achievement is restored ready to claim without any
  // race.
  Section().completedAchievements = {"C1"};
  Build(Actions(-1, "C1", "Complete Races", "1"));
  Achievement& a = A("C1");
  const int64_t before = PlayerData().wallet().softAmount();
  a.ClaimReward();
  a.ClaimReward();
  EXPECT_TRUE(a.hasClaimedReward);
  // The second claim must not add a second entry to the saved list.
  EXPECT_EQ(Section().claimedAchievements, (std::vector<std::string>{"C1"}));
  EXPECT_EQ(PlayerData().wallet().softAmount(), before);  // no reward table row: nothing to pay
  EXPECT_FALSE(AchievementManager::HasUnclaimedAchievements());
}

}  // namespace
}  // namespace missionstest
