// Team, goal and prize records: typed goals from the goal ids (and from lists shorter than the
// goal list), joinable teams, team points and colours, sorting, and what a prize line gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "net/Json.h"
#include "net/NetServices.h"
#include "net/endpoints/GameEndpoints.h"
#include "net/endpoints/TeamRecords.h"

namespace {

using ZarnNet::NetServices;
using ZarnNet::API::Keltrin::EventPrize;
using ZarnNet::API::Keltrin::Team;
using ZarnNet::API::Keltrin::TeamGoal;
using ZarnNet::API::Keltrin::TeamGoals;
using ZarnNet::API::Keltrin::Versus::TeamPoints;

// Feeds small hand-made records to the team, goal and prize types and checks what they derive from
// them. Goals arrive as parallel lists that share an index, and GetTeamGoalList turns them into
// typed goals by the words in each id. Answers that depend on the player or the game, such as bike
// power or nation names, come through functions in the global NetServices. Tests that replace
// those functions use this fixture, which puts the earlier set back afterwards; the others need no
// services.
class Records : public ::testing::Test {
 protected:
  void TearDown() override { NetServices::Install(saved_); }
  // Copied when the fixture is constructed, before a test body can edit the services.
  NetServices saved_ = NetServices::Get();
};

// Builds a list of one goal and leaves the optional lists empty. The first number ends up as the
// goal's amount, the second as its per-race count or other limit.
TeamGoals OneGoal(const std::string& id, std::int64_t a, std::int64_t b) {
  TeamGoals goals;
  goals.goals = {id};
  goals.requirements0 = {a};
  goals.requirements1 = {b};
  return goals;
}

TEST(TeamGoalKinds, FlipGoalsTakeTheirVariantFromTheIdAndTheSecondRequirement) {
  using V = TeamGoal::FlipVariant;
  struct Case {
    const char* id;
    std::int64_t b;
    TeamGoal::FlipState state;
    V variant;
    bool win;
  };
  // The words double and triple decide first, so backflip_triple stays a triple even with 5 as its
  // second requirement. Otherwise a second requirement of 2 or 3 means several flips in one race,
  // and with 0 the word win chooses between flip_and_win and normal_flip. The win flag is
  // separate: backflip_win with 3 is a multiple that also has to be won.
  for (const Case& c : {Case{"frontflip_double_win", 0, TeamGoal::FlipState::Frontflips, V::double_flip, true},
                        Case{"backflip_triple", 5, TeamGoal::FlipState::Backflips, V::triple_flip, false},
                        Case{"backflip_win", 0, TeamGoal::FlipState::Backflips, V::flip_and_win, true},
                        Case{"backflip", 2, TeamGoal::FlipState::Backflips, V::multiple_in_same_race, false},
                        Case{"backflip_win", 3, TeamGoal::FlipState::Backflips, V::multiple_in_same_race, true},
                        Case{"frontflip", 0, TeamGoal::FlipState::Frontflips, V::normal_flip, false}}) {
    const auto list = OneGoal(c.id, 12, c.b).GetTeamGoalList();
    ASSERT_EQ(list.size(), 1u) << c.id;
    EXPECT_EQ(list[0].kind, TeamGoal::Kind::Flip) << c.id;
    EXPECT_EQ(list[0].flipState, c.state) << c.id;
    EXPECT_EQ(list[0].flipVariant, c.variant) << c.id << " B=" << c.b;
    EXPECT_EQ(list[0].needsToWin, c.win) << c.id;
    EXPECT_EQ(list[0].amount, 12);
    // The raw second requirement is kept even where it did not choose the variant, as with the 5
    // of backflip_triple.
    EXPECT_EQ(list[0].perRace, c.b);
  }
}

TEST(TeamGoalKinds, TheFirstMatchingPatternBuildsTheGoal) {
  struct Case {
    const char* id;
    TeamGoal::Kind kind;
    // Looks only at the fields that matter for the case's kind.
    std::function<bool(const TeamGoal&)> check;
  };
  using K = TeamGoal::Kind;
  // Ids share words, so the order in which patterns are tried matters. The same word can also mean
  // different things per kind: qualify gives Career for won races but Qualify for attempted ones.
  const std::vector<Case> cases = {
      {"win_races_qualify", K::WinRaces,
       [](const TeamGoal& g) { return g.winRacesType == TeamGoal::WinRacesType::Career; }},
      {"win_races_duel", K::WinRaces, [](const TeamGoal& g) { return g.winRacesType == TeamGoal::WinRacesType::Duel; }},
      {"win_races", K::WinRaces, [](const TeamGoal& g) { return g.winRacesType == TeamGoal::WinRacesType::Any; }},
      {"team_tickets", K::Tickets, [](const TeamGoal& g) { return g.amount == 12; }},
      {"claim_free_bags", K::OpenFreeBags, [](const TeamGoal& g) { return g.amount == 12; }},
      {"wheelie_front_count_time_per_wheelie_win", K::WheelieDuration,
       [](const TeamGoal& g) {
         // The id holds count_time as well as per_wheelie; the latter picks the time per wheelie,
         // where the next case ends in total and sums it up.
         return g.wheelieState == TeamGoal::WheelieState::Front &&
                g.wheelieDurationType == TeamGoal::WheelieDurationType::count_min_time_per_wheelie && g.needsToWin;
       }},
      {"wheelie_count_time_total", K::WheelieDuration,
       [](const TeamGoal& g) {
         // An id that does not say front counts as a rear wheelie.
         return g.wheelieState == TeamGoal::WheelieState::Rear &&
                g.wheelieDurationType == TeamGoal::WheelieDurationType::count_min_time_total && !g.needsToWin;
       }},
      {"whip_team_win", K::WhipOrScrub,
       [](const TeamGoal& g) { return g.whipRaceType == TeamGoal::WhipRaceType::TeamJam && g.needsToWin; }},
      // "win" without the underscore is not a win condition for whips.
      {"whipwin_jam", K::WhipOrScrub,
       [](const TeamGoal& g) { return g.whipRaceType == TeamGoal::WhipRaceType::Jam && !g.needsToWin; }},
      {"race_time_championship", K::RaceTime,
       [](const TeamGoal& g) { return g.raceTimeType == TeamGoal::RaceTimeType::Championship; }},
      {"race_time_team_jam", K::RaceTime,
       [](const TeamGoal& g) { return g.raceTimeType == TeamGoal::RaceTimeType::TeamJam; }},
      {"attempt_qualify", K::AttemptRaces,
       [](const TeamGoal& g) { return g.attemptType == TeamGoal::AttemptType::Qualify; }},
      {"complete_all", K::CompleteAllOther, [](const TeamGoal&) { return true; }},
      // A flip id wins over the later patterns.
      {"backflip_win_races", K::Flip, [](const TeamGoal&) { return true; }},
  };
  // Every case gets 12 and 1 as requirements, which is why the amounts above are compared with 12.
  for (const Case& c : cases) {
    const auto list = OneGoal(c.id, 12, 1).GetTeamGoalList();
    ASSERT_EQ(list.size(), 1u) << c.id;
    EXPECT_EQ(list[0].kind, c.kind) << c.id;
    EXPECT_TRUE(c.check(list[0])) << c.id;
    EXPECT_EQ(list[0].id, c.id);
  }
}

TEST(TeamGoalLists, EntriesMissingFromShorterListsReadZeroOrEmpty) {
  TeamGoals goals;
  // The unknown goal at index 1 is left out of the result, but its place in the other lists still
  // counts. The third goal therefore comes back as list[1] while reading index 2 everywhere: 3
  // hard currency, user u3 and modifier m3.
  goals.goals = {"team_tickets", "mystery_goal", "win_races_jam", "attempt"};
  goals.requirements0 = {5, 6, 7, 8};
  // Covers indexes 0 and 1 only, so the third goal's second requirement reads 0.
  goals.requirements1 = {0, 0};
  goals.softCurrency = {100};
  goals.hardCurrency = {1, 2, 3, 4};
  goals.progress = {5, 1, 9};  // the last goal has no progress entry
  goals.bestUserId = {"u1", "u2", "u3"};
  goals.bestUserName = {"Ann"};  // names may be shorter; repXP is absent
  goals.bestUserProgress = {4};
  goals.bikeModifiers = {"m1", "m2", "m3", "m4"};

  const auto list = goals.GetTeamGoalList();
  // Stops here on a wrong size, because the lines below index up to list[2].
  ASSERT_EQ(list.size(), 3u) << "the goal id of no known kind builds no goal";
  EXPECT_EQ(list[0].id, "team_tickets");
  EXPECT_EQ(list[0].bestUserName, "Ann");
  EXPECT_EQ(list[0].rewardSoftCurrency, 100);
  EXPECT_EQ(list[0].bestEffort, 4);
  EXPECT_EQ(list[1].id, "win_races_jam");
  EXPECT_EQ(list[1].winRacesType, TeamGoal::WinRacesType::Jam);
  EXPECT_EQ(list[1].bestUserName, "");
  EXPECT_EQ(list[1].rewardSoftCurrency, 0);
  EXPECT_EQ(list[1].rewardHardCurrency, 3);
  EXPECT_EQ(list[1].rewardRep, 0);
  EXPECT_EQ(list[1].requirement1, 0);
  EXPECT_EQ(list[1].bestUserId, "u3");
  EXPECT_EQ(list[1].modifier, "m3");
  EXPECT_EQ(list[1].engineTypeRequirement, "");
  EXPECT_EQ(list[2].id, "attempt");
  // Index 3 lies past the three progress entries, so the goal is still built, with a progress of
  // 0.
  EXPECT_EQ(list[2].progress, 0);
  EXPECT_EQ(list[2].bestUserId, "");
  EXPECT_EQ(list[2].amount, 8);

  // 5 >= 5 and 9 >= 7; the goal without progress has not reached its 8.
  EXPECT_EQ(goals.GetNumberOfCompletedGoals(), 2);
}

TEST(TeamGoalLists, AnAnswerWithoutTheOptionalListsReads) {
  // Leaves out bestUserName and the rep list; both have to read as empty instead of failing the
  // whole answer.
  const auto goals = ZarnNet::Json::FromJson<TeamGoals>(nlohmann::json::parse(R"({
    "id": "week-7", "startDate": 1, "endDate": 2, "goals": ["frontflip", "complete"],
    "requirements0": [3, 1], "requirements1": [0, 0], "softCurrency": [10, 20], "hardCurrency": [0, 5],
    "progress": [3, 0], "bestUserId": ["a", "b"], "bestUserProgress": [2, 0],
    "bikeModifiers": ["", ""], "engineRequirements": ["", "electric"]})"));
  const auto list = goals.GetTeamGoalList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].rewardRep, 0);
  EXPECT_EQ(list[0].bestUserName, "");
  EXPECT_EQ(list[1].kind, TeamGoal::Kind::CompleteAllOther);
  EXPECT_EQ(list[1].engineTypeRequirement, "electric");
  // The first goal has 3 of 3, the second 0 of 1.
  EXPECT_EQ(goals.GetNumberOfCompletedGoals(), 1);
}

TEST_F(Records, ATeamIsJoinableBelowFiftyMembersWhenOpenAndStrongEnough) {
  // Stands in for the garage: the strongest bike has power 120.
  NetServices::Edit([](NetServices& s) { s.highestBikePower = [] { return 120; }; });
  struct Case {
    int members;
    Team::Type type;
    int minPower;
    bool joinable;
  };
  // The limits are tight on both sides: 49 members leave room and 50 do not, while a minimum of
  // 120 is met by a power of 120 and 121 is not. RequestOnly counts as joinable, Closed does not,
  // and a negative minimum shuts nobody out.
  for (const Case& c : {Case{50, Team::Type::Open, 0, false}, Case{49, Team::Type::Open, 0, true},
                        Case{51, Team::Type::Open, 0, false}, Case{49, Team::Type::RequestOnly, 0, true},
                        Case{10, Team::Type::Closed, 0, false}, Case{49, Team::Type::Open, 120, true},
                        Case{49, Team::Type::Open, 121, false}, Case{49, Team::Type::Open, -5, true}}) {
    Team team;
    team.memberCount = c.members;
    // The record keeps the type as a plain integer, hence the cast from the enum.
    team.type = static_cast<std::int32_t>(c.type);
    team.minBikePower = c.minPower;
    EXPECT_EQ(team.isJoinable(), c.joinable) << c.members << " members, type " << team.type << ", min " << c.minPower;
  }
  // An empty function stands for a service that is not there; it must not be called.
  NetServices::Edit([](NetServices& s) { s.highestBikePower = {}; });
  Team strong;
  strong.minBikePower = 1;
  EXPECT_FALSE(strong.isJoinable()) << "without the garage the player's power is 0";
}

TEST(TeamPointsText, HundredthsAlwaysTakeTwoDigits) {
  // The points are hundredths: 1205 is 12 and 5 hundredths, which needs the padding zero to read
  // 12.05 and not 12.5. Zero is shown as a dash and not as 0.00.
  for (const auto& [points, text] : std::vector<std::pair<std::int64_t, std::string>>{
           {0, "-"}, {7, "0.07"}, {310, "3.10"}, {1234, "12.34"}, {1205, "12.05"}, {100, "1.00"}}) {
    EXPECT_EQ(TeamPoints::PointsToString(points), text) << points;
  }
}

TEST_F(Records, ColoursParseAsHexadecimalAfterAHashAndFallBackPerRole) {
  EXPECT_EQ(Team::GetBackgroundColor("ff0000"), engine::Color(1, 0, 0, 1));
  // Eight digits carry alpha in the last two: hexadecimal 80 is 128 of 255. Six digits leave the
  // colour opaque, as above.
  EXPECT_EQ(Team::GetIconColor("00ff0080"), engine::Color(0, 1, 0, 128.0f / 255.0f));
  EXPECT_EQ(Team::GetIconColor("fff"), engine::Color(1, 1, 1, 1));
  // The text is expected without its own hash, so "#ff0000" falls back too, as do a wrong length
  // and digits beyond f. The fallback is black behind and white for the icon.
  for (const std::string bad : {"", "#ff0000", "red", "12345", "gg0000"}) {
    EXPECT_EQ(Team::GetBackgroundColor(bad), engine::Color::black()) << bad;
    EXPECT_EQ(Team::GetIconColor(bad), engine::Color::white()) << bad;
  }

  // The player's own team from its save section: logo colours in the team's two colour fields.
  const Team mine(ZarnNet::SavedTeam{"t-1", "Fjord", "wolf", "shield", "00ff00", "0000ff"});
  // The saved team lists the icon colour before the background colour, so its last value lands
  // here.
  EXPECT_EQ(mine.teamBackgroundColor, "0000ff");
  EXPECT_EQ(mine.teamIconColor, "00ff00");
  EXPECT_EQ(mine.type, 0);
  EXPECT_EQ(mine.getSocialGroupId(), "team-t-1");
  // A team known only by its id gets a placeholder name.
  EXPECT_EQ(Team("t-9").teamName, "Unknown");

  EXPECT_FALSE(mine.isMyTeam()) << "no team section loaded";
  NetServices::Edit([](NetServices& s) {
    s.savedTeam = [] { return std::optional<ZarnNet::SavedTeam>(ZarnNet::SavedTeam{"t-1", "Fjord", "", "", "", ""}); };
  });
  // The same object gives a new answer once the service has a team, so the saved team is looked up
  // on each call and compared by id.
  EXPECT_TRUE(mine.isMyTeam());
  EXPECT_FALSE(Team("t-2").isMyTeam());
}

TEST(TeamSorting, NamesIgnoreCaseWithEmptyFirstAndCountsPutTheLargerFirst) {
  std::vector<Team> teams(4);
  teams[0].teamName = "bravo";
  teams[0].memberCount = 3;
  teams[1].teamName = "";
  teams[1].memberCount = 50;
  teams[2].teamName = "Alpha";
  teams[2].memberCount = 3;
  teams[3].teamName = "charlie";
  teams[3].memberCount = 10;
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& t : teams) out.push_back(t.teamName);
    return out;
  };
  // The comparers return a negative, zero or positive number; testing for below zero turns them
  // into the strict ordering that the sort requires.
  std::stable_sort(teams.begin(), teams.end(),
                   [](const Team& a, const Team& b) { return Team::CompareByTeamName(a, b) < 0; });
  EXPECT_EQ(names(), (std::vector<std::string>{"", "Alpha", "bravo", "charlie"}));
  // Alpha and bravo both have 3 members. Being stable, the sort keeps them in the name order left
  // by the one before.
  std::stable_sort(teams.begin(), teams.end(),
                   [](const Team& a, const Team& b) { return Team::CompareByMemberCount(a, b) < 0; });
  EXPECT_EQ(names(), (std::vector<std::string>{"", "charlie", "Alpha", "bravo"}));
  // After that sort these two are Alpha and bravo, a tie, and the name is not used to break it.
  EXPECT_EQ(Team::CompareByMemberCount(teams[2], teams[3]), 0);

  // Ranked teams by rank, unranked ones after them by name.
  teams[0].teamRank = 0;  // ""
  // The indexes follow the order after the member sort, not the one in which the teams were filled
  // in.
  teams[1].teamRank = 5;  // charlie
  teams[2].teamRank = 0;  // Alpha
  teams[3].teamRank = 2;  // bravo
  // A rank of 0 means unranked and must not sort ahead of 2 and 5. The two unranked teams differ
  // in name, so the result is fixed even without a stable sort.
  std::sort(teams.begin(), teams.end(), [](const Team& a, const Team& b) { return Team::CompareByTeamRank(a, b) < 0; });
  EXPECT_EQ(names(), (std::vector<std::string>{"bravo", "charlie", "", "Alpha"}));
}

TEST_F(Records, TeamTextsComeFromTheTermsAndTheNationTable) {
  NetServices::Edit([](NetServices& s) {
    // Knows a single nation, so that any other id shows the path of a failed lookup.
    s.nationName = [](const std::string& id) {
      return id == "no" ? std::optional<std::string>("Norway") : std::nullopt;
    };
  });
  Team team;
  EXPECT_EQ(team.teamCountryName(), "Any") << "an empty nation is any nation";
  team.teamCountry = "no";
  EXPECT_EQ(team.teamCountryName(), "Norway");
  team.teamCountry = "xx";
  // An unknown nation gives no name at all, which callers can tell apart from "Any".
  EXPECT_EQ(team.teamCountryName(), std::nullopt);

  std::vector<std::string> types;
  // 3 and -1 lie outside the three types and give empty text.
  for (int type : {0, 1, 2, 3, -1}) {
    team.type = type;
    types.push_back(team.GetTypeAsReadableString());
  }
  EXPECT_EQ(types, (std::vector<std::string>{"Open to join", "Request only", "Closed to join", "", ""}));

  ZarnNet::API::Keltrin::KeltrinTeamMember member;
  std::vector<std::string> ranks;
  // Unlike an unknown team type, an unknown rank such as 7 still gets a text, that of a plain
  // member.
  for (int rank : {0, 1, 2, 7}) {
    member.memberRank = static_cast<ZarnNet::API::Keltrin::KeltrinTeamMember::MemberRank>(rank);
    ranks.push_back(member.GetTranslatedRank());
  }
  EXPECT_EQ(ranks, (std::vector<std::string>{"Team owner", "Manager", "Member", "Member"}));
}

TEST(EventPrizes, IncludeRanksFromOneWithinTheirBounds) {
  EventPrize prize;
  prize.positionMin = 1;
  prize.positionMax = 3;
  // Both bounds belong to the prize: of 0, 1, 3 and 4, ranks 1 and 3 are in.
  for (const auto& [rank, included] : std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {3, true}, {4, false}}) {
    EXPECT_EQ(prize.IncludesRank(rank), included) << rank;
  }
  // Rank 0 would now lie within the bounds, but a rank below 1 is refused whatever the minimum.
  prize.positionMin = 0;
  EXPECT_FALSE(prize.IncludesRank(0));
  EXPECT_FALSE(prize.IncludesRank(-1));

  // No type has been set up to this point, and an unset one reads as a position.
  EXPECT_EQ(prize.GetPositionTypeString(), "position");
  EXPECT_EQ(prize.GetPositionType(), EventPrize::PositionType::position);
  prize.positionType = "percentage";
  EXPECT_EQ(prize.GetPositionType(), EventPrize::PositionType::percentage);
}

TEST_F(Records, APrizeLineGivesItsRewardByType) {
  // Decides between the two outcomes of type "item": a known key becomes a table reward, any other
  // value a single item.
  NetServices::Edit(
      [](NetServices& s) { s.isRewardTableKey = [](const std::string& key) { return key == "chest_gold"; }; });
  using R = EventPrize::Reward;
  struct Case {
    const char* type;
    const char* value;
    R reward;
  };
  // Text that is no number, and 99999999999, which does not fit in 32 bits, both give an amount of
  // 0. An item's value is its id, so sled_12 yields one item and not twelve. An unknown type such
  // as coupon gives the default, empty reward.
  for (const Case& c :
       {Case{"softCurrency", "250", {R::Kind::SoftCurrency, "", 250}},
        Case{"softCurrency", "lots", {R::Kind::SoftCurrency, "", 0}},
        Case{"hardCurrency", "12", {R::Kind::HardCurrency, "", 12}}, Case{"xp", "99999999999", {R::Kind::Xp, "", 0}},
        Case{"item", "chest_gold", {R::Kind::TableReward, "chest_gold", 0}},
        Case{"item", "sled_12", {R::Kind::Item, "sled_12", 1}}, Case{"coupon", "5", {}}}) {
    EventPrize prize;
    prize.rewardType = c.type;
    prize.rewardValue = c.value;
    EXPECT_EQ(prize.CreateReward(), c.reward) << c.type << " " << c.value;
  }

  EventPrize named;
  // With neither a key nor a fallback there is no name, which is not the same as an empty one.
  EXPECT_FALSE(named.displayedName());
  named.localizationKey = "first_place";
  named.localizationFallback = "Winner";
  EXPECT_EQ(named.displayedName(), "Winner") << "no translation";
  // The game's family names the same prize record.
  static_assert(std::is_same_v<ZarnNet::API::EventPrize, EventPrize>);
}

TEST_F(Records, RaceEventAnswersCompleteEveryEventAndKeepUnknownMembers) {
  std::vector<std::string> completed;
  NetServices::Edit([&](NetServices& s) {
    // The event is passed by reference, so what is written here stays in the answer and shows up
    // when it is written out again.
    s.completeRaceEvent = [&](nlohmann::json& event) {
      completed.push_back(event.value("name", ""));
      event["completed"] = true;
    };
  });
  auto answer = ZarnNet::Json::FromJson<ZarnNet::API::Events::GetRaceEventsResponse>(nlohmann::json::parse(
      R"({"result": "SUCCESS", "raceEvents": [{"name": "jam-1", "prizes": "x"}, {"name": "flash-2"}]})"));
  // Called by hand, since parsing alone has not completed the events.
  answer.OnLoad();
  EXPECT_EQ(completed, (std::vector<std::string>{"jam-1", "flash-2"}));
  const auto written = ZarnNet::Json::ToJson(answer);
  // Came in with the first event and has to survive reading and writing unchanged.
  EXPECT_EQ(written["raceEvents"][0]["prizes"], "x");
  EXPECT_EQ(written["raceEvents"][1]["completed"], true);

  ZarnNet::API::Events::GetRaceEventByNameResponse none;
  none.OnLoad();  // no event: nothing to complete
  EXPECT_EQ(completed.size(), 2u);
}

}  // namespace
