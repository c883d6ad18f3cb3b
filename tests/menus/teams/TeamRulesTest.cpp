// The team screens' rules that no screen run shows well: the member rights table, the finder's
// button and sort orders, the team jam choice, the ticket and request texts, the button slide,
// the colour text sent to the backend, the swatch equality and logo name terms, and the palette.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "menus/teams/ApplyToJoinTeamPopup.h"
#include "menus/teams/CreateTeamPopup.h"
#include "menus/teams/TeamFinderMenu.h"
#include "menus/teams/TeamLists.h"
#include "menus/teams/TeamManagement.h"
#include "menus/teams/TeamMenu.h"
#include "menus/teams/TeamRaceButton.h"
#include "menus/teams/TeamTicketPopups.h"

namespace {

using Team = ZarnNet::API::Keltrin::Team;
using Status = NormalizedButton::Status;

// The id is the name with "id-" in front, so a table keyed by team id can be written by hand: the
// team "c" is found under "id-c". A rank of 0 stands for an unranked team in the sort test below.
Team MakeTeam(const std::string& name, int type, int members, int minPower = 0, std::int64_t rank = 0) {
  Team t;
  t.teamId = "id-" + name;
  t.teamName = name;
  t.type = type;
  t.memberCount = members;
  t.minBikePower = minPower;
  t.teamRank = rank;
  return t;
}

// Reduces a list to its names in their current order, so a whole sort result can be compared, and
// printed on failure, as one value.
std::vector<std::string> Names(const std::vector<Team>& list) {
  std::vector<std::string> out;
  for (const Team& t : list) out.push_back(t.teamName);
  return out;
}

// A smaller number is a higher rank: 0 is the owner, 1 a manager, 2 a plain member. The three
// expected flags are promote, demote and kick, in that order.
TEST(TeamRules, RightsFollowTheViewersRank) {
  struct Case {
    int member, viewer;
    bool isYou, allowed;
    TeamRows::Rights expected;
  };
  // Rank alone does not settle a row. The last case has an owner looking at a row of rank 2, which
  // would give promote and kick, yet the own-row flag takes all three rights away.
  const Case cases[] = {
      {1, 0, false, true, {false, true, true}},     // owner on a manager: demote, kick
      {2, 0, false, true, {true, false, true}},     // owner on a member: promote, kick
      {0, 0, false, true, {false, false, false}},   // nobody acts on the owner's row
      {1, 1, false, true, {false, false, false}},   // a manager on another manager
      {2, 1, false, true, {true, false, true}},     // a manager on a member
      {2, 2, false, false, {false, false, false}},  // a member is not allowed
      {2, 0, true, true, {false, false, false}},    // the own row
  };
  for (const Case& c : cases)
    EXPECT_EQ(TeamRows::RightsOf(c.member, c.viewer, c.isYou, c.allowed), c.expected)
        << "member " << c.member << " viewer " << c.viewer << " you " << c.isYou;
}

// Only the team is passed in, so the viewer's own bike power comes from state that this test does
// not set. The 100000 minimum has to stay above that power for the "too strong" row to hold.
TEST(TeamRules, FinderButtonByTypeAndJoinability) {
  struct Case {
    Team team;
    std::string text;
    Status style;
  };
  // The member limit lies between the second and fourth rows: 49 members still leave room, 50 do
  // not. Type 0 joins at once, type 1 applies, and type 2 can just be viewed even with 5 members.
  // Whatever cannot be joined falls back to "View" in the tertiary style rather than to a disabled
  // button.
  const Case cases[] = {
      {MakeTeam("open", 0, 10), "Join", Status::Proceed},
      {MakeTeam("request", 1, 49), "Apply", Status::Proceed},
      {MakeTeam("closed with room", 2, 5), "View", Status::Tertiary},
      {MakeTeam("full", 0, 50), "View", Status::Tertiary},
      {MakeTeam("too strong", 1, 30, 100000), "View", Status::Tertiary},
  };
  for (const Case& c : cases) {
    const auto button = TeamRows::FinderButtonOf(c.team);
    EXPECT_EQ(button.text, c.text) << c.team.teamName;
    EXPECT_EQ(button.style, c.style) << c.team.teamName;
  }
}

// The stored order holds both the key and its direction: its size is the key and its sign the
// direction. Pressing the same key again flips the sign, while a new key starts out positive.
// SortTeams changes both the list and this number in place, so the steps below build on one
// another and cannot be reordered.
TEST(TeamRules, SortKeysAndTheirReversal) {
  // Members are 10, 50 and 30, and ranks 0, 3 and 1, so the rank, member and friend keys each give
  // a different forward order and one key cannot pass for another.
  std::vector<Team> teams = {MakeTeam("b", 0, 10, 0, 0), MakeTeam("a", 0, 50, 0, 3), MakeTeam("c", 0, 30, 0, 1)};
  const std::map<std::string, std::vector<std::string>> friends = {{"id-c", {"f1", "f2"}}, {"id-b", {"f3"}}};
  int order = 1;
  // The stored order starts at 1, so the first press of the rank key shows the reverse.
  TeamFinderMenu::SortTeams(teams, 1, order, friends);
  EXPECT_EQ(Names(teams), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(order, -1);
  TeamFinderMenu::SortTeams(teams, 1, order, friends);
  EXPECT_EQ(Names(teams), (std::vector<std::string>{"c", "a", "b"})) << "better rank first, unranked last";
  // Key 4 sorts by member count, largest first: a with 50, c with 30, b with 10. The order stored
  // before this loop is 1, so the first pass starts forward at 4, the second flips to -4 and the
  // third flips back.
  for (const auto& [expected, stored] : std::vector<std::pair<std::vector<std::string>, int>>{
           {{"a", "c", "b"}, 4}, {{"b", "c", "a"}, -4}, {{"a", "c", "b"}, 4}}) {
    TeamFinderMenu::SortTeams(teams, 4, order, friends);
    EXPECT_EQ(Names(teams), expected);
    EXPECT_EQ(order, stored);
  }
  // The friend counts are 2 for c, 1 for b and none for a, which has no entry in the map. A team
  // missing from the map counts as zero friends.
  TeamFinderMenu::SortTeams(teams, 6, order, friends);
  EXPECT_EQ(Names(teams), (std::vector<std::string>{"c", "b", "a"})) << "more friends first, then by name";
  TeamFinderMenu::SortTeams(teams, 0, order, friends);
  EXPECT_EQ(order, 6) << "key 0 does nothing";
}

// Times are plain numbers around a fixed now of 1000. The choice depends on the saved event id as
// well as on the windows, so each case gives both.
TEST(TeamRules, TeamJamChoice) {
  const auto W = [](std::int64_t id, std::int64_t start, std::int64_t end) {
    TeamMenu::EventWindow w;
    w.id = id;
    w.start = start;
    w.end = end;
    return w;
  };
  const std::int64_t now = 1000;
  struct Case {
    const char* what;
    std::vector<TeamMenu::EventWindow> events;
    std::int64_t lastId;
    std::int64_t current, next;  // 0: none
  };
  // In the first case event 3 has started (900) and is the saved one, so it beats event 1, and no
  // next event is offered although event 4 starts at 1500. In the second, id 9 matches nothing and
  // event 1 ended at 900, which leaves event 2. In the third, events 2 and 3 both start at 300 and
  // event 2 is chosen although event 3 ends later, so the end time does not decide. In the last,
  // event 6 comes next because 1100 is before 1200, whatever the list order.
  const Case cases[] = {
      {"the saved event that started wins over an earlier active one",
       {W(1, 100, 2000), W(2, 500, 900), W(3, 900, 3000), W(4, 1500, 2500)},
       3,
       3,
       0},
      {"the first active one", {W(1, 100, 900), W(2, 200, 2000), W(3, 300, 3000), W(4, 1500, 2500)}, 9, 2, 4},
      {"no active: the latest ended", {W(1, 100, 200), W(2, 300, 400), W(3, 300, 500), W(4, 1200, 1300)}, 0, 2, 4},
      {"nothing but a next one", {W(5, 1200, 1300), W(6, 1100, 1400)}, 0, 0, 6},
  };
  for (const Case& c : cases) {
    // Either side of the choice can be empty. It is mapped to 0 for the comparison, which works
    // because no window in the cases has the id 0.
    const auto choice = TeamMenu::ChooseEvents(c.events, now, c.lastId);
    EXPECT_EQ(choice.current ? choice.current->id : 0, c.current) << c.what;
    EXPECT_EQ(choice.next ? choice.next->id : 0, c.next) << c.what;
  }
}

// The board id is put together as "event-", the jam's boardId, a bar and the first track: "jam9"
// and "hill" give "event-jam9|hill". With an empty track list the id must stay empty, not end in a
// bare bar.
TEST(TeamRules, AJamsWindowNamesItsFirstTracksBoard) {
  const auto jam = TeamMenu::ReadEventWindow(nlohmann::json::parse(
      R"({"id": 9001, "startDate": 100, "endDate": 900, "boardId": "jam9", "tracks": ["hill", "ridge"]})"));
  EXPECT_EQ(jam.id, 9001);
  EXPECT_EQ(jam.trackCount, 2);
  EXPECT_EQ(jam.firstTrackBoardId, "event-jam9|hill");
  EXPECT_TRUE(TeamMenu::ReadEventWindow(nlohmann::json::parse(R"({"id": 9002, "boardId": "jam9", "tracks": []})"))
                  .firstTrackBoardId.empty())
      << "no track, no board to forget";
}

// The rules are tried in order and the first match decides, so several cases satisfy more than one
// rule on purpose. Moving a rule changes what the player sees even if its own condition stays the
// same.
TEST(TeamRules, TheInfoPopupsLowerScreenTakesTheFirstRowThatApplies) {
  using P = ApplyToJoinTeamPopup;
  using S = P::LowerScreen;
  constexpr int open = 0, request = 1, closed = 2;
  struct Case {
    const char* name;
    bool own, infoOnly, inTeam, wayBack;
    int members, power, minimum, type;
    S expected;
  };
  // The own team also counts as being in a team, yet it gets the membership text and not the one
  // for another team's member. Information only comes before the open-team text. A minimum power
  // equal to the player's passes (560 against 560), one more fails (561). A closed team with 50
  // members reports closed, not full. Type 7 matches no rule and leaves an empty screen without a
  // button style.
  const Case cases[] = {
      {"own team", true, false, true, true, 10, 500, 0, open, {false, "Teams/Teams_info_youAreAMember", {}, true}},
      {"information only", false, true, false, true, 10, 500, 0, open, {false, "", {}, false}},
      {"request-only, 49, power equal", false, false, false, true, 49, 560, 560, request, {true, "", {}, false}},
      {"request-only without a way back",
       false,
       false,
       false,
       false,
       49,
       560,
       560,
       request,
       {false, "Teams/Teams_info_goToTeamMenu", Status::Disabled, false}},
      {"request-only, 50",
       false,
       false,
       false,
       true,
       50,
       560,
       560,
       request,
       {false, "Teams/Teams_info_thisTeamIsFull", Status::Disabled, false}},
      {"power one short",
       false,
       false,
       false,
       true,
       49,
       560,
       561,
       request,
       {false, "Teams/Teams_info_bikePowerTooLow", Status::Disabled, false}},
      {"open with a way back",
       false,
       false,
       false,
       true,
       30,
       560,
       0,
       open,
       {false, "Teams/Teams_info_thisTeamIsOpen", Status::Proceed, false}},
      {"open alone",
       false,
       false,
       false,
       false,
       30,
       560,
       0,
       open,
       {false, "Teams/Teams_info_goToTeamMenu", Status::Disabled, false}},
      {"closed and full: closed first",
       false,
       false,
       false,
       true,
       50,
       560,
       0,
       closed,
       {false, "Teams/Teams_info_thisTeamIsClosed", Status::Disabled, false}},
      {"in another team",
       false,
       false,
       true,
       true,
       30,
       560,
       0,
       open,
       {false, "Teams/Teams_info_memberOfAnotherTeam", Status::Disabled, false}},
      {"unknown type, no team", false, false, false, true, 30, 560, 0, 7, {false, "", {}, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(P::LowerScreenOf(c.own, c.infoOnly, c.inTeam, c.wayBack, c.members, c.power, c.minimum, c.type),
              c.expected)
        << c.name;
}

// The held count picks the first term. The inbox flag matters just when no ticket is held: with
// one ticket and a filled inbox, the second term is still the one about time running out.
TEST(TeamRules, TheGetMoreTicketsTextsFollowTheHeldCountAndTheInbox) {
  using P = TeamGetMoreTicketsPopup;
  EXPECT_EQ(P::TextTerms(0, false),
            std::make_pair("Teams/Teams_getTickets_outOfTickets", "Teams/Teams_getTickets_askTeamMatesForHelp"));
  EXPECT_EQ(P::TextTerms(0, true),
            std::make_pair("Teams/Teams_getTickets_outOfTickets", "Teams/Teams_getTickets_checkYourInbox"));
  EXPECT_EQ(P::TextTerms(1, true),
            std::make_pair("Teams/Teams_getTickets_haveAvailableTickets", "Teams/Teams_getTickets_timeHasRunOut"));
}

// This is a plain test without a fixture, so it resets the engine itself at both ends to keep its
// objects away from other tests.
TEST(TeamRules, ATicketHolderEndsWithFiveIcons) {
  engine::Engine::Reset();
  // The four counts cover a surplus to cut (7), gaps to fill (3 and 1) and an empty holder, which
  // stays empty instead of being filled to five.
  for (const int laid : {7, 3, 1, 0}) {
    engine::Handle<engine::GameObject> holder = engine::CreateUIObject("TicketHolder");
    engine::RectTransform& rt = *engine::AsRect(*holder);
    for (int i = 0; i < laid; ++i) {
      engine::RectTransform* icon = engine::AsRect(*engine::CreateUIObject("Ticket", &rt));
      icon->SetSizeDelta({40, 40});
      icon->gameObject().AddComponent<engine::Image>();
    }
    // No frame is stepped before the children are counted, so surplus icons must have left the
    // holder by the time the call returns. A removal that waits for the end of the frame would
    // still count 7 here.
    TeamGetMoreTicketsPopup::MakeFiveIcons(rt);
    EXPECT_EQ(rt.childCount(), laid == 0 ? 0 : 5) << laid << " laid out";
    for (int i = 0; i < rt.childCount(); ++i)
      EXPECT_NE(rt.GetChild(i)->gameObject().GetComponent<engine::Image>(), nullptr) << laid << " icon " << i;
  }
  engine::Engine::Reset();
}

// Just the coloured numbers, the separator and the spaces next to the numbers are compared, which
// leaves the words between them free to change. Zero gifts is still written out, and the held
// count is shown against the limit of five.
TEST(TeamRules, TheInboxCountsItsGiftsAndTheHeldTickets) {
  const std::string text = TeamManageTicketsPopup::StatisticsText(0, 4);
  EXPECT_TRUE(text.starts_with("<color=#FFD02E>0</color> ")) << text;
  EXPECT_NE(text.find(" | "), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with(" <color=#00FF00>4/5</color>")) << text;
}

// As vectors from the origin the two points differ in length, about 223.6 and 358.2, so the end
// points also show that the length is carried along and not just the direction. The comparison
// allows 0.01 for rounding.
TEST(TeamRules, TheTicketFlightEndsWhereItAims) {
  const engine::Vector3 a{100, 200, 0}, b{100, 344, 0};
  const auto near = [](engine::Vector3 p, engine::Vector3 q) { return engine::Vector3::Distance(p, q) < 0.01f; };
  EXPECT_TRUE(near(TeamTicketFlight::Slerp(a, b, 0), a));
  EXPECT_TRUE(near(TeamTicketFlight::Slerp(a, b, 1), b));
  EXPECT_TRUE(near(TeamTicketFlight::Slerp(a, b, 2), b)) << "progress is clamped";
}

// The opponent is beaten when either the best or the latest time is strictly lower. A missing time
// of the player's cannot win, while a missing opponent time counts as beaten.
TEST(TeamRules, RaceAgainBeatsTheOpponentWithTheBetterTimeAndNamesANewRaceOnlyAfterTheSession) {
  struct Case {
    const char* name;
    std::optional<float> best, latest, opponent;
    bool beaten;
  };
  const Case cases[] = {
      {"no opponent time", std::nullopt, std::nullopt, std::nullopt, true},
      {"no time of yours", std::nullopt, std::nullopt, 60.0f, false},
      {"best faster", 58.9f, 70.0f, 60.0f, true},
      {"latest faster", 70.0f, 58.9f, 60.0f, true},
      {"equal is not beaten", 60.0f, std::nullopt, 60.0f, false},
      {"both slower", 61.0f, 62.0f, 60.0f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(TeamRaceButton::BeatOpponent(c.best, c.latest, c.opponent), c.beaten) << c.name;
  // The new race label needs both a beaten opponent and a first number that has reached the
  // second: 300 against 300 is enough, 299.5 is not.
  EXPECT_STREQ(TeamRaceButton::LabelTerm(300, 300, true), "Teams/Teams_teamMenu_newRace");
  EXPECT_STREQ(TeamRaceButton::LabelTerm(300, 300, false), "Teams/Teams_leaderboard_tryAgain");
  EXPECT_STREQ(TeamRaceButton::LabelTerm(299.5, 300, true), "Teams/Teams_leaderboard_tryAgain");
}

TEST(TeamRules, TicketAndRequestTexts) {
  struct Case {
    bool jam;
    std::int64_t seconds;
    std::string term;
    std::map<std::string, std::string> params;
  };
  // Without a jam the seconds are ignored. During a jam, 3725 seconds are 1 hour, 2 minutes and 5
  // seconds, and the 5 are dropped. A short wait of 4 seconds gets a text without a number, and 0
  // gives no text at all.
  const Case next[] = {
      {false, 100, "Teams/Teams_teamMenu_currentlyNoJamEvent", {}},
      {true, 0, "", {}},
      {true, 3725, "Teams/Teams_teamMenu_newTicketHoursMinutes", {{"0", "1"}, {"1", "2"}}},
      {true, 4, "Teams/Teams_teamMenu_refillingTickets", {}},
      {true, 30, "Teams/Teams_teamMenu_newTicketSeconds", {{"0", "30"}}},
  };
  for (const Case& c : next) {
    const auto t = TeamMenu::NextTicketText(c.jam, c.seconds);
    EXPECT_EQ(t.term, c.term) << c.seconds;
    EXPECT_EQ(t.params, c.params) << c.seconds;
  }
  // The button can be pressed only when the first argument is true and no time is left. With false
  // it keeps the plain request text even with 500 seconds to go, so no countdown shows.
  EXPECT_TRUE(TeamMenu::RequestButtonText(true, 0).interactable);
  EXPECT_FALSE(TeamMenu::RequestButtonText(false, 0).interactable);
  EXPECT_EQ(TeamMenu::RequestButtonText(false, 500).term, "Teams/Teams_teamMenu_request");
  const auto seconds = TeamMenu::RequestButtonText(true, 59);
  EXPECT_EQ(seconds.term, "Teams/Teams_teamMenu_timeLeftSeconds");
  EXPECT_FALSE(seconds.interactable);
  // 14400 seconds are exactly 4 hours, and the zero minutes are still passed as a parameter.
  EXPECT_EQ(TeamMenu::RequestButtonText(true, 14400).params,
            (std::map<std::string, std::string>{{"0", "4"}, {"1", "0"}}));
}

// The values fit two slides of equal length, the second starting 0.07 after the first: 0.42 less
// 0.07 is 0.35, the moment when the first one is done. Before its start the second must read 0,
// not a negative progress.
TEST(TeamRules, TheSecondButtonFollowsTheFirst) {
  EXPECT_FLOAT_EQ(TeamMenu::SlideProgress(0.07f).second, 0.0f);
  EXPECT_FLOAT_EQ(TeamMenu::SlideProgress(0.35f).first, 1.0f);
  EXPECT_LT(TeamMenu::SlideProgress(0.35f).second, 1.0f);
  EXPECT_FLOAT_EQ(TeamMenu::SlideProgress(0.42f).second, 1.0f);
}

TEST(TeamRules, ColoursTravelAsUpperCaseRgba) {
  EXPECT_EQ(TeamManagement::ColorToHex({0x2C / 255.0f, 0x3E / 255.0f, 0x50 / 255.0f, 1}), "2C3E50FF");
  // Each channel is clamped to the range 0 to 1 before scaling: -1 gives 00 and 2 gives FF. 0.5
  // times 255 is 127.5, which rounds up to 128, or 80 in hex; cutting it off would give 7F.
  EXPECT_EQ(TeamManagement::ColorToHex({-1, 2, 0.5f, 0}), "00FF8000") << "clamped, rounded";
}

TEST(TeamRules, SwatchesAndLogoNames) {
  const engine::Color a{0.5f, 0.5f, 0.5f, 1};
  // The tolerance lies somewhere between 5e-6 and 1e-3. Exact equality would fail the first check,
  // since a float near 0.5 can tell those two values apart.
  EXPECT_TRUE(CreateTeamPopup::SameColor(a, {0.5f + 5e-6f, 0.5f, 0.5f, 1}));
  EXPECT_FALSE(CreateTeamPopup::SameColor(a, {0.5f + 1e-3f, 0.5f, 0.5f, 1}));
  // The flag picks the icon or the background family of terms. The asset name loses its
  // "_TeamIcon" ending or "TeamBackground_" beginning and goes to lower case; a name with neither,
  // such as "Plain", is just lowered.
  EXPECT_EQ(CreateTeamPopup::LogoNameTerm("Bear_TeamIcon", true), "Teams/Teams_icon_bear");
  EXPECT_EQ(CreateTeamPopup::LogoNameTerm("TeamBackground_Circle", false), "Teams/Teams_iconBackground_circle");
  EXPECT_EQ(CreateTeamPopup::LogoNameTerm("Plain", false), "Teams/Teams_iconBackground_plain");
}

// One bad entry does not spoil the list: "zz0000" and the number 7 are left out, and the two good
// ones keep their order. Six digits get full alpha, eight carry their own, and a leading # is
// accepted.
TEST(TeamRules, PaletteReadsHexAndLeavesOutTheRest) {
  const auto asset = TeamColorsDataAsset::Parse(
      R"({"teamBackgroundColors": ["1B2A49", "#2C3E5080", "zz0000", 7], "teamIconColors": ["FFFFFF"]})");
  // The size is asserted, not just expected, because the next lines index the list and would read
  // past its end if an entry were missing.
  ASSERT_EQ(asset.GetListOfTeamBackgroundColors().size(), 2u);
  EXPECT_EQ(TeamManagement::ColorToHex(asset.GetListOfTeamBackgroundColors()[0]), "1B2A49FF");
  EXPECT_EQ(TeamManagement::ColorToHex(asset.GetListOfTeamBackgroundColors()[1]), "2C3E5080");
  EXPECT_EQ(asset.GetListOfTeamIconColors().size(), 1u);
  // Valid JSON whose root is an array instead of an object yields empty lists, not an exception.
  EXPECT_TRUE(TeamColorsDataAsset::Parse("[1]").teamIconColors.empty());
}

}  // namespace
