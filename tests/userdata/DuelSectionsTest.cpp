// Duel, league and skill-school sections: the duel in progress and its recent tracks, results,
// seasons and placement races, the reward day, polling over the switched-off duel endpoints,
// qualifier times and skill progress.
#include "ProgressFixture.h"

#include <algorithm>

#include "foundation/promise/PromiseFactory.h"
#include "userdata/sections/DrillyardInfo.h"
#include "userdata/sections/League.h"
#include "userdata/sections/Versus.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Stats.h"

namespace UD = ZarnNet::Glimra::UserData;
using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::Json;
using ZarnothUtils::TimeSpan;

namespace {

// Fixture for the duel, league and skill-school records, with all sections loaded before each
// test. The helpers give the live duel record, build small challenge objects and run a poll to its
// end; tests change the record in place and then read its members or the JSON it writes.
class DuelSections : public udtest::ProgressTest {
 protected:
  void SetUp() override {
    ProgressTest::SetUp();
    ASSERT_TRUE(LoadAll());
  }
  static UD::Versus& versus() { return PlayerData().versus.data; }
  // The smallest challenge object the tests need: id feeds the current challenge ids, and
  // trophiesWonOrLost ends up as the trophies of a match result.
  static Json Challenge(const std::string& id, int trophies = 0) {
    return Json{{"id", id}, {"trophiesWonOrLost", trophies}};
  }
  // Runs the poll to its end; the failure text, or "" when it resolved.
  static std::optional<std::string> Poll() {
    // Stays empty until the poll settles. If ten frames pass without an end, the empty value is
    // returned and the callers' checks fail, so a hanging poll is not mistaken for a resolved one.
    std::optional<std::string> outcome;
    versus()
        .FetchChallenges(engine::Handle<engine::Component>(Tessolt::PromiseFactory::GlobalHost()))
        .Fail([&](const Tessolt::Value& r) { outcome = UD::FailureText(r); })
        .Done([&] { outcome = ""; });
    // Neither callback may run inside FetchChallenges itself, so the outcome is still empty here.
    EXPECT_FALSE(outcome) << "settles on a later frame";
    engine::Engine::StepUntil([&] { return outcome.has_value(); }, 10);
    return outcome;
  }
};

}  // namespace

TEST_F(DuelSections, SetChallengeKeepsTheFiveNewestDistinctTracksAndSaves) {
  UD::Versus::SetOpponentChallenge(Challenge("c1"), Challenge("o1"), "u9", "track-a", "Nine", 300, 4, nullptr);
  EXPECT_EQ(versus().currentChallengeId.str(), "c1");
  EXPECT_EQ(versus().currentOpponentChallengeId.str(), "o1");
  EXPECT_FALSE(versus().isRacingBot);
  const int64_t saved = PlayerData().versus.savedTime;
  EXPECT_NE(saved, 0) << "SetChallenge saves";
  UD::Versus::SetOpponentChallenge(Challenge("c2"), Challenge("o2"), "u9", "track-a", "Nine", 300, 4, nullptr);
  EXPECT_EQ(versus().lastPlayedTracks, std::vector<std::string>{"track-a"}) << "the same track twice";
  for (const char* t : {"b", "c", "d", "e", "f"})
    UD::Versus::SetOpponentChallenge(Challenge("c"), Challenge("o"), "u", t, "n", 1, 1, nullptr);
  // Six distinct tracks have been played by now. The newest comes first, and track-a, the oldest,
  // has dropped off the end of the five.
  EXPECT_EQ(versus().lastPlayedTracks, (std::vector<std::string>{"f", "e", "d", "c", "b"}));

  // The bot's number is taken from the id member of the last argument, and passing through this
  // call marks the race as one against a bot.
  UD::Versus::SetBotChallenge(Challenge("c3"), Challenge("o3"), "bot", "g", "Bot", 1, 1, nullptr, Json{{"id", 55}});
  EXPECT_TRUE(versus().isRacingBot);
  EXPECT_EQ(versus().currentBotChallengeId, 55);
  UD::Versus::ClearChallenge();
  EXPECT_EQ(versus().currentChallengeId.str(), "");
  EXPECT_EQ(versus().currentBotChallengeId, 0);
  EXPECT_FALSE(versus().isRacingBot);
  EXPECT_EQ(versus().lastPlayedTracks.front(), "g") << "an empty track id is not recorded";
}

TEST_F(DuelSections, TheLoadedObjectsDecideTheIds) {
  // The stored ids disagree with the objects on purpose: "stale" and 9 stand beside null objects,
  // while "opp" appears in its object alone. Reading the text takes each id from its object.
  PlayerData().versus.SetRecordText(
      R"({"currentChallengeId":"stale","currentBotChallengeId":9,"currentChallenge":null,
          "currentOpponentChallenge":{"id":"opp"},"currentBotChallenge":null,"season":0})");
  EXPECT_EQ(versus().currentChallengeId.str(), "") << "a null object clears its id";
  EXPECT_EQ(versus().currentOpponentChallengeId.str(), "opp");
  EXPECT_EQ(versus().currentBotChallengeId, 0);
  versus().OnLoad();
  // The stored season 0 is raised to 1 by OnLoad.
  EXPECT_EQ(versus().season, 1);
  // Every save writes the time to the next reward day, which is never read back.
  const Json j = versus();
  EXPECT_TRUE(j.contains("timeUntilNextRewardDay"));
  EXPECT_EQ(std::string(j.begin().key()), "currentChallengeId");
}

// The opponent's team and the three challenge objects are kept apart from the record's plain
// members; each still reads and writes as its own JSON value, null for none.
TEST_F(DuelSections, TheTeamAndChallengeObjectsRoundTripAndNoneIsNull) {
  const Json none = versus();
  for (const char* key : {"currentOpponentTeam", "currentChallenge", "currentOpponentChallenge", "currentBotChallenge"})
    EXPECT_TRUE(none.at(key).is_null()) << key;

  PlayerData().versus.SetRecordText(
      R"({"currentOpponentTeam":{"name":"Owls","members":[1,2]},"currentChallenge":{"id":"c9","n":{"a":[]}},
          "currentBotChallenge":{"id":77}})");
  const Json j = versus();
  // Comparing the written text also checks member order: name stays before members, which sorted
  // keys would turn round.
  EXPECT_EQ(j.at("currentOpponentTeam").dump(), R"({"name":"Owls","members":[1,2]})");
  EXPECT_EQ(j.at("currentChallenge").dump(), R"({"id":"c9","n":{"a":[]}})");
  // This key was absent from the text that was read, yet it is still written, as null.
  EXPECT_TRUE(j.at("currentOpponentChallenge").is_null());
  EXPECT_EQ(versus().currentBotChallengeId, 77);
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  // A key that is not found gets the index one past the last, so a missing team would fail the
  // second comparison below.
  const auto at = [&](const char* k) { return std::find(keys.begin(), keys.end(), k) - keys.begin(); };
  EXPECT_LT(at("currentOpponentUsername"), at("currentOpponentTeam")) << "the team keeps its place among the members";
  EXPECT_LT(at("currentOpponentTeam"), at("isRacingBot"));

  const UD::Versus copy = versus();  // deep copies: the copy keeps its own objects
  versus().setCurrentChallenge(nullptr);
  versus().currentOpponentTeam = std::nullopt;
  EXPECT_EQ(copy.currentChallenge().at("id"), "c9");
  EXPECT_EQ((*copy.currentOpponentTeam).at("name"), "Owls");
  const Json cleared = versus();
  EXPECT_TRUE(cleared.at("currentChallenge").is_null());
  EXPECT_TRUE(cleared.at("currentOpponentTeam").is_null());
}

TEST_F(DuelSections, ResultsKeepTheTenNewestAndTheLongestStreakReachesTheStats) {
  // The result takes the opponent's name from the record's current fields, so they are filled in
  // before any result is added.
  versus().currentOpponentUserId = "rival";
  versus().currentOpponentUsername = "Rival";
  // Eleven results with i as the trophies and a single loss at i = 3. The ten kept run from 10
  // down to 1, and the wins from 4 to 10 make a streak of 7.
  for (int i = 0; i < 11; ++i) versus().AddMatchResult(Challenge("c", i), i != 3);
  ASSERT_EQ(versus().matchResults.size(), 10u);
  EXPECT_EQ(versus().matchResults.front().wonOrLostTrophies, 10);
  EXPECT_EQ(versus().matchResults.back().wonOrLostTrophies, 1) << "the oldest dropped";
  EXPECT_EQ(versus().matchResults.front().opponentUsername.str(), "Rival");
  EXPECT_EQ(versus().winStreak, 7);
  EXPECT_EQ(PlayerData().stats.data.longestVersusWinStreak, 7);
  // A loss sets the running streak to 0 but leaves the longest one in the stats at 7.
  versus().AddMatchResult(Challenge("c"), false);
  EXPECT_EQ(versus().winStreak, 0);
  EXPECT_EQ(PlayerData().stats.data.longestVersusWinStreak, 7);
}

TEST_F(DuelSections, SeasonsAndPlacementRaces) {
  for (int season : {1, 2, 3}) {
    versus().season = season;
    EXPECT_FALSE(versus().willHavePlacementRace()) << season;
  }
  versus().season = 4;
  // From season 4 on, placement lasts for six races: the answer is true with 0 to 5 results
  // recorded and turns false once the sixth is in.
  for (int played = 0; played < 6; ++played) {
    EXPECT_TRUE(versus().willHavePlacementRace()) << played;
    versus().placementWins.push_back(true);
  }
  EXPECT_FALSE(versus().willHavePlacementRace());

  // The running season number comes from the remote values; 5 against the stored 4 makes it a new
  // season.
  Remote(R"({"duel_season": "5"})");
  EXPECT_TRUE(versus().isNewSeason());
  versus().trophies = 700;
  // Takes over the remote season number and starts again from the bottom: no placement results, 0
  // trophies instead of 700, and tier 1.
  versus().EnterNewSeason();
  EXPECT_EQ(versus().season, 5);
  EXPECT_TRUE(versus().placementWins.empty());
  EXPECT_EQ(versus().trophies, 0);
  EXPECT_EQ(versus().tier, 1);
  EXPECT_FALSE(versus().isNewSeason());

  versus().SetPlacementResult(Json{{"placementWins", {true, false}}, {"trophies", 40}, {"tier", 2}});
  EXPECT_EQ(versus().placementRace(), 2);
  EXPECT_EQ(versus().trophies, 0) << "mid-placement from season 4 on: trophies wait";
  // With six results the placement is complete, so this time the trophies and the tier are taken
  // over along with the wins.
  versus().SetPlacementResult(
      Json{{"placementWins", {true, false, true, true, false, true}}, {"trophies", 40}, {"tier", 2}});
  EXPECT_EQ(versus().trophies, 40);
  EXPECT_EQ(versus().tier, 2);
  // The list's length decides whether it counts as changed, not its values: six losses against the
  // six mixed results held now give false, while a list of one gives true.
  EXPECT_FALSE(versus().SetPlacementWins(std::vector<bool>(6, false))) << "same length";
  EXPECT_TRUE(versus().SetPlacementWins({true}));
}

TEST_F(DuelSections, TheRewardDayTurnsAtTheResetTime) {
  Remote(R"({"daily_goals_reset_time": "06:00:00"})");
  // One hour before the reset at 06:00, so the next reward day falls on the same date.
  versus().rewardDay = DateTime(2025, 3, 1, 5, 0, 0, 0, DateTimeKind::Utc);
  versus().wonRacesToday = 4;
  versus().UpdateRewardDay();
  EXPECT_EQ(versus().wonRacesToday, 4) << "nothing without server time";
  EXPECT_EQ(versus().timeUntilNextRewardDay(), TimeSpan());

  // At 05:30 the reset has not come yet, so the count of won races stays.
  SetServerTime(DateTime(2025, 3, 1, 5, 30, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(versus().nextRewardDay(), DateTime(2025, 3, 1, 6, 0, 0));
  versus().UpdateRewardDay();
  EXPECT_EQ(versus().wonRacesToday, 4);
  // One minute past the reset: the count goes back to 0 and the next turn moves to 06:00 on the
  // following day.
  SetServerTime(DateTime(2025, 3, 1, 6, 1, 0, 0, DateTimeKind::Utc));
  versus().UpdateRewardDay();
  EXPECT_EQ(versus().wonRacesToday, 0);
  EXPECT_EQ(versus().nextRewardDay(), DateTime(2025, 3, 2, 6, 0, 0)) << "a day begun after the reset turns tomorrow";
}

TEST_F(DuelSections, PollingSendsNothingWhenUpToDateAndFailsOverTheSwitchedOffEndpoints) {
  EXPECT_EQ(Poll(), "") << "nothing out of date: resolves on the next frame";

  // An id without its object counts as out of date, so the poll now has something to request and
  // meets the switched-off endpoint.
  versus().currentChallengeId = "c1";  // no object loaded for it
  const auto failed = Poll();
  ASSERT_TRUE(failed);
  EXPECT_NE(failed->find("Zarnnet requests are disabled in Glimra."), std::string::npos) << *failed;
  EXPECT_EQ(versus().currentChallengeId.str(), "c1") << "the stored data stays";

  // Giving c1 its object brings that part up to date, which leaves the bot id without an object as
  // the one reason for the next request.
  versus().setCurrentChallenge(Challenge("c1"));
  versus().currentBotChallengeId = 12;
  const auto bot = Poll();
  ASSERT_TRUE(bot);
  EXPECT_NE(bot->find("disabled"), std::string::npos);
  EXPECT_EQ(versus().currentBotChallengeId, 12);
}

TEST_F(DuelSections, QualifierTimesAndSkillProgress) {
  auto& league = PlayerData().league.data;
  EXPECT_FLOAT_EQ(league.GetOverallQualifierTime({}), 0.0f);
  league.AddQualifierTime("q1", 61.5f);
  {
    // The capture lives in its own block, so it counts just the error logged for the repeated
    // qualifier.
    engine::LogCapture log;
    league.AddQualifierTime("q1", 50.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  }
  EXPECT_FLOAT_EQ(league.GetQualifierTime("q1"), 61.5f) << "the first time stays";
  league.AddQualifierTime("q2", 8.5f);
  EXPECT_FLOAT_EQ(league.GetOverallQualifierTime({"q1", "q2"}), 70.0f);
  // One missing time makes the whole sum -1 instead of a partial 70, whereas asking for a single
  // missing time gives 0.
  EXPECT_FLOAT_EQ(league.GetOverallQualifierTime({"q1", "missing", "q2"}), -1.0f);
  EXPECT_FLOAT_EQ(league.GetQualifierTime("missing"), 0.0f);

  auto& school = PlayerData().drillyardInfo.data;
  int told = 0;
  UserDataServices::Edit([&told](auto& s) { s.onSkillTrackCompleted = [&told] { ++told; }; });
  // Asking also records the step as seen, so the same question gives false the second time. Once
  // step 2 has been seen, the lower step 1 counts as seen too.
  EXPECT_TRUE(school.ShouldSeeAnimation("wheelie", 0));
  EXPECT_FALSE(school.ShouldSeeAnimation("wheelie", 0));
  EXPECT_TRUE(school.ShouldSeeAnimation("wheelie", 2));
  EXPECT_FALSE(school.ShouldSeeAnimation("wheelie", 1));
  // Returns true when the call changes something, so unlocking the skill again gives false.
  EXPECT_TRUE(school.SetSkillUnlocked("wheelie"));
  EXPECT_FALSE(school.SetSkillUnlocked("wheelie"));
  EXPECT_FALSE(school.HasSeenVideo("flip"));
  school.SetHasCompletedTrack("flip", "t1");
  // The repeat adds no second entry to the completed tracks, but the hook is still told.
  school.SetHasCompletedTrack("flip", "t1");
  EXPECT_EQ(school.skillDataDict.at("flip").completedTracks, std::vector<std::string>{"t1"});
  // Completing a track also marks the skill's video as seen, though nothing here has shown it.
  EXPECT_TRUE(school.HasSeenVideo("flip"));
  EXPECT_TRUE(school.HasCompletedSkillTrack("flip", "t1"));
  EXPECT_EQ(told, 2) << "the mission system hears of every completion";
  EXPECT_EQ(nlohmann::ordered_json(school)["lastGiveawayId"], -1);
}
