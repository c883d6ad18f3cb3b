// The goal kinds: what counts, what a won, lost or aborted race keeps, texts, loading fix-ups and
// the saved form.
#include <nlohmann/json.hpp>

#include "MissionsFixture.h"
#include "foundation/json/JsonUtil.h"

namespace missionstest {
namespace {

using MRT = MissionRaceType;
using FS = FlipDailyGoal::State;
using FSc = FlipDailyGoal::Scope;

// Placement is zero-based, so the default 0 is first place, which the nitro goal asks for.
void Won(Mission& g, int32_t placement = 0, MRT type = MRT::Qualify) { g.OnFinishRace(true, type, 40, placement, ""); }
void Lost(Mission& g) { g.OnFinishRace(false, MRT::Qualify, 40, 5, ""); }

// Goals read these three values while a jump lasts or when it ends, so each stub stands for one
// moment of a jump. Whatever else a goal might ask falls to NoMissionPlayer.
class Air : public NoMissionPlayer {
 public:
  Air(bool ragdoll, float sinceRespawn, float angle = 0) : ragdoll_(ragdoll), since_(sinceRespawn), angle_(angle) {}
  bool isRagdolling() const override { return ragdoll_; }
  float timeSinceRespawn() const override { return since_; }
  float bikeAngle() const override { return angle_; }

 private:
  bool ragdoll_;
  float since_, angle_;
};

// Each row plays a script of flips and race ends against a fresh goal. Flips stay pending until
// the race ends: a win stores them, a loss or an abort drops them. With Race scope, a win that
// falls short of the target stores nothing either.
TEST_F(MissionsTest, FlipGoalsKeepARaceOnlyWhenItIsWon) {
  struct Case {
    const char* name;
    FS state;
    FSc scope;
    int32_t amount;
    std::vector<char> flips;  // b, f; then W won, L lost, A aborted
    const char* progress;
    bool completed;
  };
  // In the lost race row, b and W store 1, the next b makes it 2 with one pending, and L falls
  // back to the stored 1. The aborted row adds a W after the A to show that a later win does not
  // bring the dropped flip back.
  const Case cases[] = {
      {"backflips ignore front flips", FS::Backflips, FSc::Total, 2, {'f', 'f', 'b', 'W'}, "1/2", false},
      {"a lost race rolls back", FS::Backflips, FSc::Total, 3, {'b', 'W', 'b', 'L'}, "1/3", false},
      {"an aborted race returns to the stored", FS::Backflips, FSc::Total, 3, {'b', 'W', 'b', 'A', 'W'}, "1/3", false},
      {"won races add up", FS::Either, FSc::Total, 3, {'b', 'W', 'f', 'b', 'W'}, "3/3", true},
      {"single race: two of three reset", FS::Either, FSc::Race, 3, {'b', 'f', 'W'}, "0/3", false},
      {"single race: three mixed complete", FS::Either, FSc::Race, 3, {'b', 'f', 'b', 'W'}, "3/3", true},
      {"single race: three lost stay at 0", FS::Either, FSc::Race, 3, {'b', 'f', 'b', 'L'}, "0/3", false},
  };
  for (const Case& c : cases) {
    FlipDailyGoal g(c.state, c.amount, 0, c.scope);
    int raised = 0;
    // No manager owns this goal, so the test sets the callback itself. It counts the calls, so a
    // completion raised twice fails just like one that is not raised.
    g.onMissionCompleted = [&](DailyGoal&) { ++raised; };
    for (char step : c.flips) {
      if (step == 'b') g.OnBackflipCompleted();
      if (step == 'f') g.OnFrontflipCompleted();
      if (step == 'W') Won(g);
      if (step == 'L') Lost(g);
      if (step == 'A') g.OnAbortCurrentRace(10, MRT::Qualify, true);
    }
    EXPECT_EQ(g.progressText(), c.progress) << c.name;
    EXPECT_EQ(g.isCompleted(), c.completed) << c.name;
    EXPECT_EQ(raised, c.completed ? 1 : 0) << c.name;
  }
}

TEST_F(MissionsTest, PerfectLandingsAndNitroWinsCountOnlyWonRaces) {
  PerfectLandingDailyGoal landings(2);
  landings.OnPerfectLandingCompleted();
  Lost(landings);
  EXPECT_EQ(landings.progressText(), "0/2");
  // Three landings overshoot the target of 2, and the win must still complete the goal.
  landings.OnPerfectLandingCompleted();
  landings.OnPerfectLandingCompleted();
  landings.OnPerfectLandingCompleted();
  Won(landings);
  EXPECT_TRUE(landings.isCompleted());

  WinUsingNitroDailyGoal nitro(1);
  Won(nitro);  // no nitro
  nitro.OnNitroCompleted();
  // Aborting forgets the nitro use. If it did not, the plain win that follows would complete a
  // goal of 1.
  nitro.OnAbortCurrentRace(5, MRT::Qualify, true);
  Won(nitro);  // nitro used, then aborted
  nitro.OnNitroCompleted();
  Won(nitro, 1);  // not first
  EXPECT_FALSE(nitro.isCompleted());
  // Nitro is used again here, so the result does not depend on whether the second place above used
  // up the earlier one.
  nitro.OnNitroCompleted();
  Won(nitro);
  EXPECT_TRUE(nitro.isCompleted());
}

// A jump reaches the goal as a number of seconds once it ends, and the scope decides what adds up.
// Race sums the jumps of one race and stores nothing short of the target, Total stores the sum up
// to the target, and Jump wants one jump that is long enough alone.
TEST_F(MissionsTest, AirTimeCountsLandedJumpsOutsideTheRespawnWindow) {
  struct Case {
    const char* name;
    AirDurationDailyGoal::Scope scope;
    std::vector<float> jumps;
    bool won;
    float stored;
  };
  using S = AirDurationDailyGoal::Scope;
  // The target is 10. Under Race, 4 + 5 = 9 stores 0; under Total, 4 + 9 = 13 is stored as 10;
  // under Jump, 6 and 6 store 0 although they sum to 12.
  const Case cases[] = {
      {"race: ten seconds complete", S::Race, {4, 6}, true, 10},
      {"race: nine leave nothing", S::Race, {4, 5}, true, 0},
      {"race: a lost race leaves nothing", S::Race, {6, 6}, false, 0},
      {"total: kept and capped", S::Total, {4, 9}, true, 10},
      {"jump: one long jump", S::Jump, {3, 10}, true, 10},
      {"jump: short jumps never add", S::Jump, {6, 6}, true, 0},
  };
  for (const Case& c : cases) {
    AirDurationDailyGoal g(10, c.scope);
    // No ragdoll and 100 s since the respawn keep both exclusions out of the table; they are
    // checked after the loop.
    for (float seconds : c.jumps) g.OnAirTimeCompleted(seconds, Air(false, 100));
    g.OnFinishRace(c.won, MRT::Qualify, 50, c.won ? 0 : 5, "");
    EXPECT_FLOAT_EQ(g.storedTime, c.stored) << c.name;
  }
  AirDurationDailyGoal g(10, S::Total);
  // The time since the respawn is read at the landing, so the jump began at that time minus its
  // length: 5.4 - 5 = 0.4.
  g.OnAirTimeCompleted(5, Air(false, 5.4f));  // began 0.4 s after the respawn
  g.OnAirTimeCompleted(5, Air(true, 100));    // landed as a ragdoll
  // The win gives the goal its chance to store. Without it, a 0 would only show that no race had
  // ended yet.
  Won(g);
  EXPECT_EQ(g.storedTime, 0);
}

TEST_F(MissionsTest, UpsideDownCountsOnlyTurnedFramesOfLandedJumps) {
  UpsideDownDailyGoal g(2, UpsideDownDailyGoal::Scope::Total);
  for (int i = 0; i < 10; ++i) g.OnAirTime(0.25f, Air(false, 100, 1.0f));  // upright enough
  // The sign of the angle does not matter: -2.0 counts here and 3.0 further down, while 1.0 does
  // not. Six frames of 0.25 s give the 1.5 s expected after the landing.
  for (int i = 0; i < 6; ++i) g.OnAirTime(0.25f, Air(false, 100, -2.0f));
  // The 4 s are the whole jump, 16 frames of 0.25 s. Only the turned part may reach currentTime,
  // which stays pending until the race ends.
  g.OnAirTimeCompleted(4, Air(false, 100));
  EXPECT_FLOAT_EQ(g.currentTime, 1.5f);
  Lost(g);
  EXPECT_FLOAT_EQ(g.currentTime, 0);
  // Eight frames make exactly the target of 2 s, so reaching it is enough and no excess is needed.
  for (int i = 0; i < 8; ++i) g.OnAirTime(0.25f, Air(false, 100, 3.0f));
  g.OnAirTimeCompleted(2, Air(false, 100));
  Won(g);
  EXPECT_TRUE(g.isCompleted());
}

// Each row owns a goal with a target of 3, so its single event leaves the count at 0 or 1 and does
// not complete it. Events go through the Mission base, so the goal's own override decides.
TEST_F(MissionsTest, CountersCountTheirEventUnderItsCondition) {
  struct Case {
    const char* name;
    std::shared_ptr<DailyGoal> goal;
    std::function<void(Mission&)> event;
    int32_t expected;
  };
  // The placement is captured by value because the returned function outlives this call.
  auto career = [](int32_t placement) {
    return [placement](Mission& m) { m.OnFinishRace(true, MRT::Qualify, 40, placement, ""); };
  };
  RaceEvent jam;
  jam.type = "Jam";
  // OnLoad runs after the fields are set so that it can see them. The row with a bare RaceEvent{}
  // skips it and must not count as a jam.
  jam.OnLoad();
  RaceEvent championship;
  championship.type = "Single";
  championship.rawName = "Championship 2";
  championship.OnLoad();
  auto dash = [](int32_t placement) {
    return [placement](Mission& m) { m.OnFinishRace(true, MRT::DailyDash, 40, placement, ""); };
  };
  // The last argument of WinCareerRacesDailyGoal is the worst placement that still counts,
  // zero-based. With 2, placement 2 (third) counts and 3 (fourth) does not; with 0, only the
  // winner counts. The race type has to match too, so a daily dash win does not move a Qualify
  // goal.
  const Case cases[] = {
      {"career win third", std::make_shared<WinCareerRacesDailyGoal>(3, MRT::Qualify, 2), career(2), 1},
      {"career fourth", std::make_shared<WinCareerRacesDailyGoal>(3, MRT::Qualify, 2), career(3), 0},
      {"a daily dash race is not career", std::make_shared<WinCareerRacesDailyGoal>(3, MRT::Qualify, 2), dash(0), 0},
      {"daily dash first", std::make_shared<WinCareerRacesDailyGoal>(3, MRT::DailyDash, 0), dash(0), 1},
      {"daily dash second", std::make_shared<WinCareerRacesDailyGoal>(3, MRT::DailyDash, 0), dash(1), 0},
      {"a lost race", std::make_shared<WinCareerRacesDailyGoal>(3, MRT::Qualify, 2),
       [](Mission& m) { m.OnFinishRace(false, MRT::Qualify, 40, 0, ""); }, 0},
      {"challenges", std::make_shared<CompleteTrackChallengesDailyGoal>(3),
       [](Mission& m) { m.OnTrackChallengeCompleted(); }, 1},
      {"part boxes never open here", std::make_shared<OpenPartBoxesDailyGoal>(3),
       [](Mission& m) { m.OnBikeUpgraded(); }, 0},
      {"a duel lost counts for duels", std::make_shared<CompleteDuelDailyGoal>(3),
       [](Mission& m) { m.OnDuelMatchFinished(false); }, 1},
      {"a duel lost is no versus win", std::make_shared<WinVersusRacesDailyGoal>(3),
       [](Mission& m) { m.OnDuelMatchFinished(false); }, 0},
      {"an event race of no known kind is no jam", std::make_shared<CompleteJamSessionsDailyGoal>(3),
       [](Mission& m) { m.OnEventRaceWon(RaceEvent{}); }, 0},
      {"a jam counts for jams", std::make_shared<CompleteJamSessionsDailyGoal>(3),
       [&](Mission& m) { m.OnEventRaceWon(jam); }, 1},
      {"a jam counts for events", std::make_shared<CompleteEventSessionsDailyGoal>(3),
       [&](Mission& m) { m.OnEventRaceWon(jam); }, 1},
      {"a championship is no jam", std::make_shared<CompleteJamSessionsDailyGoal>(3),
       [&](Mission& m) { m.OnEventRaceWon(championship); }, 0},
      {"a championship is no event session", std::make_shared<CompleteEventSessionsDailyGoal>(3),
       [&](Mission& m) { m.OnEventRaceWon(championship); }, 0},
  };
  for (const Case& c : cases) {
    c.event(*c.goal);
    // The count belongs to CounterDailyGoal, and the cast gives null for a goal of another base,
    // so a new row must use a counter kind.
    EXPECT_EQ(std::dynamic_pointer_cast<CounterDailyGoal>(c.goal)->count, c.expected) << c.name;
  }
}

// A saved count of 5 against a target of 3 leaves the career goal open but completes the upgrade
// goal.
TEST_F(MissionsTest, ALoadedCountAboveTheTargetIsCompleteOnlyForAtLeastKinds) {
  // Saves the goal, overwrites the count in the JSON and reads it back into the same object, so
  // everything but the count is what the goal wrote itself.
  const auto load = [](std::shared_ptr<CounterDailyGoal> g) {
    ZarnothUtils::Json j;
    WriteDailyGoal(j, *g);
    // The key of the count differs between the two kinds. A kind added to this test needs its own
    // key here, or the 5 would land beside the real count.
    j[g->kindName() == "UpgradeSledDailyGoal" ? "partsUpgraded" : "racesCompleted"] = 5;
    ReadDailyGoal(j, *g);
    return g->isCompleted();
  };
  EXPECT_FALSE(load(std::make_shared<WinCareerRacesDailyGoal>(3, MRT::Qualify, 2)));
  EXPECT_TRUE(load(std::make_shared<UpgradeSledDailyGoal>(3)));
}

TEST_F(MissionsTest, TextsAndParametersOfTheKinds) {
  AirDurationDailyGoal air(7.5f, AirDurationDailyGoal::Scope::Total);
  air.storedTime = 3.75f;
  // Stands in for a load, since storedTime is set directly.
  air.OnDeserialized();
  // The text cuts both numbers down, 3.75 to 3 and 7.5 to 7, whereas the trigger amount turns 7.5
  // into 8 and the localization parameter keeps the fraction.
  EXPECT_EQ(air.progressText(), "3/7");
  EXPECT_EQ(air.triggerAmount(), 8);
  std::map<std::string, std::string> params;
  air.SetLocalizationParams(params);
  EXPECT_EQ(params["0"], "7.5");

  EmptyGoal empty;
  empty.amountToReach = 4;
  empty.currentAmount = 1;
  EXPECT_EQ(empty.progressText(), "1/4");
  EXPECT_FLOAT_EQ(empty.currentProgress(), 0.25f);
  empty.SetCompleted();
  EXPECT_EQ(empty.currentAmount, 4);

  // A duration of 0 loads as complete at progress 1.
  AirDurationDailyGoal none(0, AirDurationDailyGoal::Scope::Total);
  none.OnDeserialized();
  EXPECT_TRUE(none.isCompleted());
  // A plain 0 / 0 would give NaN, which compares equal to nothing, so progress needs its own
  // answer for a zero duration.
  EXPECT_FLOAT_EQ(none.storedProgress(), 1);

  // With Race scope the menu text treats the goal as one unit, while the progress text counts
  // flips. Half of 1 rounds to 0, and half of 3 is 1.5, which rounds to 2.
  FlipDailyGoal single(FS::Either, 3, 0, FSc::Race);
  EXPECT_EQ(single.GetMenuProgressText(0.5f), "0/1");  // halves to even
  EXPECT_EQ(single.GetProgressText(0.5f), "2/3");
}

// This goal measures itself against the other goals in the player's set. When it is the sole
// member there are none, and 0 of 0 counts as done; an empty set is a different case and does not.
TEST_F(MissionsTest, ALoneCompleteAllGoalIsCompleteAndReadsZeroOfZero) {
  auto all = std::make_shared<CompleteAllDailyGoal>();
  all->receivedTime = Utc(2024, 5, 1, 12);
  PlayerData().missions.data.dailyGoals = {all};
  EXPECT_TRUE(all->isCompleted());
  EXPECT_FLOAT_EQ(all->storedProgress(), 1);
  EXPECT_EQ(all->progressText(), "0/0");
  PlayerData().missions.data.dailyGoals = {};
  EXPECT_FALSE(all->isCompleted());  // no set loaded: -1, never complete
}

TEST_F(MissionsTest, EveryKindReadsBackItsSavedState) {
  std::vector<std::shared_ptr<DailyGoal>> goals;
  auto flip = std::make_shared<FlipDailyGoal>(FS::Both, 2, 3, FSc::Total);
  // One backflip stored by a win gives the round trip some progress to lose. It reads 1/5 at the
  // end because the Both target is 2 + 3.
  flip->OnBackflipCompleted();
  Won(*flip);
  goals.push_back(flip);
  auto air = std::make_shared<AirDurationDailyGoal>(10, AirDurationDailyGoal::Scope::Jump);
  air->storedTime = 4;
  goals.push_back(air);
  auto track = std::make_shared<WinOnTrackDailyGoal>(2);
  track->goalZone = 1;
  track->goalTrack = 4;
  goals.push_back(track);
  goals.push_back(std::make_shared<WinCareerRacesDailyGoal>(3, MRT::DailyDash, 0));
  goals.push_back(std::make_shared<UpsideDownDailyGoal>(2, UpsideDownDailyGoal::Scope::SingleJump));
  goals.push_back(std::make_shared<WheelieDurationDailyGoal>(WheelieDurationDailyGoal::State::Front, 3,
                                                             WheelieDurationDailyGoal::Scope::Race));
  goals.push_back(std::make_shared<PerfectLandingDailyGoal>(4));
  goals.push_back(std::make_shared<WinUsingNitroDailyGoal>(2));
  goals.push_back(std::make_shared<CompleteAllDailyGoal>());
  goals.push_back(std::make_shared<CompeteInChampionshipDailyGoal>(2));
  goals.push_back(std::make_shared<EmptyGoal>());
  for (auto& g : goals) {
    // The shared fields get values of their own so that one lost in saving shows up. The rewardId
    // is a marker that must not reach the text.
    g->id = "goal_x";
    g->receivedTime = Utc(2024, 5, 1, 8, 30);
    g->hasClaimedReward = true;
    g->rewardId = "not saved";
  }
  PlayerData().missions.data.dailyGoals.assign(goals.begin(), goals.end());
  const std::string text = ZarnothUtils::JsonUtil::Serialize(PlayerData().missions.data);
  EXPECT_EQ(text.find("not saved"), std::string::npos);
  EXPECT_EQ(text.find("rewardValues"), std::string::npos);
  const auto back = ZarnothUtils::JsonUtil::Deserialize<ZarnNet::Glimra::UserData::Missions>(text);
  // The checks below index into the loaded list, so a wrong size has to stop the test here.
  ASSERT_EQ(back.dailyGoals.size(), goals.size());
  // Serializing the loaded copy again compares the saved fields of all the kinds at once, since a
  // value that is written but not read back comes out different.
  EXPECT_EQ(ZarnothUtils::JsonUtil::Serialize(back), text);
  // The cast succeeds only if loading rebuilt the concrete kind and not some other goal.
  const auto* flipBack = dynamic_cast<const FlipDailyGoal*>(back.dailyGoals[0].get());
  ASSERT_NE(flipBack, nullptr);
  EXPECT_EQ(flipBack->progressText(), "1/5");
  EXPECT_TRUE(flipBack->hasClaimedReward);

  // A kind nobody registered is refused, not built.
  ZarnothUtils::Json j = ZarnothUtils::Json::parse(text);
  // The saved $type chooses the class to build. The rest of the JSON stays valid, so the name is
  // the one cause left for the throw.
  j["dailyGoals"][0]["$type"] = "System.Diagnostics.Process";
  EXPECT_ANY_THROW(ZarnothUtils::JsonUtil::Deserialize<ZarnNet::Glimra::UserData::Missions>(j.dump()));
}

}  // namespace
}  // namespace missionstest
