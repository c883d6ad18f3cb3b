// Who hears an event: the daily goals by mode, the career track's challenges and the skill
// school's list; repeated passes after a completion; toasts; saving only on a committed change.
#include "MissionsFixture.h"
#include "foundation/json/JsonUtil.h"
#include "progression/ProgressionServices.h"
#include "progression/challenges/TrackChallenge.h"
#include "shared/ServicesScope.h"

namespace missionstest {
namespace {

using MRT = MissionRaceType;

// A challenge that records the events it hears.
class Recorder : public TrackChallenge {
 public:
  // Holds the events in order of arrival, so a test can check the sequence as well as the number.
  std::vector<std::string> heard;
  const char* kindName() const override { return "Recorder"; }
  std::string GetProgressText(float) const override { return ""; }
  void OnBackflipCompleted() override { heard.push_back("back"); }
  void OnDoubleBackflipCompleted() override { heard.push_back("double"); }
  void OnCrossFinishLineCareerMode(const MissionPlayer&, float) override { heard.push_back("careerFinish"); }
  void OnCrossFinishLine(const MissionPlayer&) override { heard.push_back("finish"); }
};

// A goal that completes on its n-th OnOtherMissionCompleted.
class Chained : public EmptyGoal {
 public:
  // The target is 1 so that setting currentAmount to 1 makes the goal complete.
  explicit Chained(int n = 1) : needed(n) { amountToReach = 1; }
  int needed, calls = 0;
  void OnOtherMissionCompleted() override {
    if (++calls == needed) {
      // The amount is set before the completion is raised, so whoever handles the callback already
      // sees a completed goal. Comparing with == keeps later calls from raising it again.
      currentAmount = 1;
      RaiseCompletion();
    }
  }
};

// Adds hand-made goals to the base fixture's manager and replaces two services: one tells whether
// a duel is friendly, the other counts toasts. Tests then send events to the manager and look at
// what each goal or challenge heard.
class FanOut : public MissionsTest {
 protected:
  void SetUp() override {
    // The base comes first because it creates the manager and resets the shared state that the
    // rest of this method changes.
    MissionsTest::SetUp();
    // Saved with the set like the game's kinds.
    ZarnothUtils::JsonTypes<ZarnNet::Glimra::UserData::DailyGoal>::Register<Chained>("Chained");
    ProgressionServices::Edit([this](ProgressionServices& s) {
      s.isFriendlyDuel = [this] { return friendly; };
      s.showMissionToast = [this](const IToastableMission&) { ++toasts; };
    });
  }
  // Puts a goal straight into the player's set without a draw and connects its completion to the
  // manager, which a draw would otherwise do. The id follows from the position (goal_0, goal_1)
  // and has no row in the table, so a refresh would drop the goal.
  template <class T>
  std::shared_ptr<T> Add(std::shared_ptr<T> goal) {
    goal->id = "goal_" + std::to_string(PlayerData().missions.data.dailyGoals.size());
    goal->onMissionCompleted = [this](DailyGoal& g) { manager->OnDailyGoalCompleted(g); };
    PlayerData().missions.data.dailyGoals.push_back(goal);
    return goal;
  }
  bool friendly = false;
  int toasts = 0;
  ServicesScope<ProgressionServices> services_;
};

TEST_F(FanOut, AFriendlyDuelReachesNoGoalAMatchedOneDoes) {
  auto versus = Add(std::make_shared<WinVersusRacesDailyGoal>(3));
  auto flips = Add(std::make_shared<FlipDailyGoal>(FlipDailyGoal::State::Backflips, 2, 0, FlipDailyGoal::Scope::Total));
  // The flip is pending before either duel. The friendly one delivers no race end, so the flip is
  // neither stored nor dropped and the matched win can still store it.
  flips->OnBackflipCompleted();
  friendly = true;
  manager->OnFinishDuelMatch(true, 50);
  EXPECT_EQ(versus->count, 0);
  EXPECT_EQ(flips->storedBackflipsCompleted, 0);
  friendly = false;
  manager->OnFinishDuelMatch(true, 50);
  EXPECT_EQ(versus->count, 1);
  EXPECT_EQ(flips->storedBackflipsCompleted, 1);  // the duel's race-finished event, won
}

TEST_F(FanOut, AVersusFinishDeliversNothing) {
  // The goal asks for the very race type that is sent, so a count of 0 means the event did not
  // arrive. Duels report through OnFinishDuelMatch instead.
  auto wins = Add(std::make_shared<WinCareerRacesDailyGoal>(3, MRT::Duel, 5));
  manager->OnFinishRace("", GameModeType::Versus, true, 50, MRT::Duel, false, -1);
  EXPECT_EQ(wins->count, 0);
}

TEST_F(FanOut, DoubleFlipsReachCareerChallengesOnlyAndSavedOnesHearNothing) {
  MissionManager::Track track;
  auto open = std::make_shared<Recorder>();
  open->id = "1_1_1";
  auto saved = std::make_shared<Recorder>();
  saved->id = "1_1_2";
  track.challenges = {open, saved};
  // A challenge is skipped when its id is in this saved list, so the second recorder must stay
  // silent.
  PlayerData().missions.data.completedTrackChallenges = {"1_1_2"};
  manager->currentTrack(&track);
  manager->areTrackChallengesUnlocked(true);
  auto school = std::make_shared<Recorder>();
  MissionManager::ChallengeList list{school};
  manager->InitializeDrillyardChallenges(&list);
  // A null list leaves the earlier one in place, and the school recorder still hears its flip
  // below.
  manager->InitializeDrillyardChallenges(nullptr);  // kept

  // Each mode sends one backflip and one double. Career passes both to the track's challenges,
  // Drillyard passes only the single to the school's list, and Event reaches neither.
  for (GameModeType mode : {GameModeType::Career, GameModeType::Drillyard, GameModeType::Event}) {
    manager->OnBackflipCompleted("t", mode);
    manager->OnDoubleBackflipCompleted("t", mode);
  }
  manager->OnCrossFinishLineCareerMode(player, "t", GameModeType::Career, 40);
  EXPECT_EQ(open->heard, (std::vector<std::string>{"back", "double", "careerFinish"}));
  EXPECT_TRUE(saved->heard.empty());
  EXPECT_EQ(school->heard, std::vector<std::string>{"back"});
}

// The finished race completes the flip goal and starts the chain. The next pass completes second
// at its call 1, the one after completes third at its call 2, and the last completes nothing, so
// the passes stop.
TEST_F(FanOut, ACompletionRepeatsThePassForAsLongAsPassesComplete) {
  auto flips = Add(std::make_shared<FlipDailyGoal>(FlipDailyGoal::State::Backflips, 1, 0, FlipDailyGoal::Scope::Total));
  auto second = Add(std::make_shared<Chained>(1));
  auto third = Add(std::make_shared<Chained>(2));
  // Needs one call more than the chain delivers, so it would complete if a pass ran too many.
  auto never = Add(std::make_shared<Chained>(4));
  flips->OnBackflipCompleted();
  manager->OnFinishRace("t", GameModeType::Career, true, 40, MRT::Qualify, false, 0);
  EXPECT_TRUE(flips->isCompleted());
  EXPECT_TRUE(second->isCompleted());
  EXPECT_TRUE(third->isCompleted());
  // One pass after each pass that completed a goal: the second, third and fourth.
  EXPECT_FALSE(never->isCompleted());
  EXPECT_EQ(never->calls, 3);
}

TEST_F(FanOut, ACompletedGoalHearsNothingAndOnlyMovesShowToasts) {
  auto done = Add(std::make_shared<WinCareerRacesDailyGoal>(1, MRT::Qualify, 2));
  // Setting the count directly completes the goal without raising the callback. A delivered win
  // would make it 2.
  done->count = 1;
  auto wins = Add(std::make_shared<WinCareerRacesDailyGoal>(20, MRT::Qualify, 2));
  manager->OnFinishRace("t", GameModeType::Career, true, 40, MRT::Qualify, false, 0);
  EXPECT_EQ(done->count, 1);
  EXPECT_EQ(wins->count, 1);
  EXPECT_EQ(toasts, 0);  // 1/20 moved by 0.05
  // Each win moves the goal by only 0.05. Progress is compared with the last value shown, not with
  // the previous event, so small steps add up to one toast at 3/20 = 0.15.
  for (int i = 0; i < 2; ++i) manager->OnFinishRace("t", GameModeType::Career, true, 40, MRT::Qualify, false, 0);
  EXPECT_EQ(toasts, 1);  // 3/20 is past 0.1 from the last shown 0
}

// A flip in versus still counts as pending, but its toast is held back. The same event in career
// mode shows one.
TEST_F(FanOut, InVersusAnUncommittedMoveShowsNoToast) {
  auto flips = Add(std::make_shared<FlipDailyGoal>(FlipDailyGoal::State::Backflips, 2, 0, FlipDailyGoal::Scope::Total));
  manager->OnBackflipCompleted("t", GameModeType::Versus);
  EXPECT_EQ(flips->currentBackflipsCompleted, 1);
  EXPECT_EQ(toasts, 0);
  manager->OnBackflipCompleted("t", GameModeType::Career);
  EXPECT_EQ(toasts, 1);
}

TEST_F(FanOut, LockedGoalsHearNothing) {
  auto wins = Add(std::make_shared<WinCareerRacesDailyGoal>(3, MRT::Qualify, 2));
  // The lock comes after the goal is added, so the goal is in the set and only the lock keeps the
  // win from it.
  CareerManager::SetDebugUnlockDailyGoals(false);
  manager->OnFinishRace("t", GameModeType::Career, true, 40, MRT::Qualify, false, 0);
  EXPECT_EQ(wins->count, 0);
}

TEST_F(FanOut, ChallengeIdsAndTracksOutsideTheZones) {
  // The id joins the three numbers in the order given, the form in which completed challenges are
  // saved.
  EXPECT_EQ(MissionManager::GetTrackChallengeId(3, 12, 2), "3_12_2");
  // A zone and track beyond the table give a track with empty challenge slots, so callers can test
  // the slots without checking the range first.
  MissionManager::Track& none = manager->GetTrack(9, 40);
  EXPECT_FALSE(none.challenges[0]);
  EXPECT_FALSE(none.challenges[1]);
}

}  // namespace
}  // namespace missionstest
