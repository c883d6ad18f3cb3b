// The race event record: its completion after a read, the time window, championship names,
// session counts and prices, gravity by track, board ids, and the board rank's numbers and texts.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "foundation/localization/LocalizationManager.h"
#include "net/NetServices.h"
#include "shared/ServicesScope.h"
#include "userdata/RaceEvent.h"

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::TimeSpan;

// A record becomes usable in two steps: FromJson reads the fields, then OnLoad completes what is
// derived from them. Most tests go through here; those that call the two steps themselves do so to
// pass a lookup or to leave OnLoad out.
RaceEvent Loaded(const nlohmann::json& j) {
  RaceEvent e = RaceEvent::FromJson(j);
  e.OnLoad();
  return e;
}

// Builds a UTC time from milliseconds since the Unix epoch, the same unit as the record's
// startDate and endDate.
DateTime Utc(int64_t millis) {
  return DateTime(DateTime::UnixEpochTicks, DateTimeKind::Utc).AddMilliseconds(static_cast<double>(millis));
}

// At exactly 1000000 the event is neither active nor waiting to start, and at exactly 2000000 it
// is neither active nor ended. The three answers can all be false at once, so none may be derived
// by negating the others.
TEST(RaceEventModel, TimeWindowIsStrictAtBothEnds) {
  const RaceEvent e = Loaded({{"startDate", 1000000}, {"endDate", 2000000}});
  struct Case {
    int64_t now;
    bool active, notStarted, ended;
  };
  const Case cases[] = {
      {999999, false, true, false},   {1000000, false, false, false}, {1500000, true, false, false},
      {2000000, false, false, false}, {2000001, false, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(e.IsActive(Utc(c.now)), c.active) << c.now;
    EXPECT_EQ(e.HasNotStarted(Utc(c.now)), c.notStarted) << c.now;
    EXPECT_EQ(e.HasEnded(Utc(c.now)), c.ended) << c.now;
  }
}

// The zone is the number that ends a championship name, and -1 means the event is no championship.
// "Debug Championship 2" does count, with zone 2, yet its name is shown unchanged.
TEST(RaceEventModel, ChampionshipsAreKnownByName) {
  struct Case {
    const char* name;
    int zone;
    bool shownRaw;
  };
  const Case cases[] = {
      {"Championship 3", 3, false}, {"Debug Championship 2", 2, true}, {"Championship X", -1, true},
      {"Championship", -1, true},   {"Winter Cup", -1, true},          {"", -1, true},
  };
  for (const Case& c : cases) {
    const RaceEvent e = Loaded({{"name", c.name}});
    EXPECT_EQ(e.championshipZoneNumber(), c.zone) << c.name;
    EXPECT_EQ(e.isChampionship(), c.zone >= 0) << c.name;
    if (c.shownRaw) {
      EXPECT_EQ(e.name(), c.name);
    }
  }
  // The plain "Championship N" form is replaced when shown, so name() must not be used to
  // recognise a championship.
  EXPECT_NE(Loaded({{"name", "Championship 3"}}).name(), "Championship 3") << "shown by its translated title";
  EXPECT_EQ(RaceEvent::GetChampionshipName(4), "Championship 4");
  // Blanks become underscores in the tracking id.
  EXPECT_EQ(Loaded({{"name", "Big Jam 2"}}).idForTracking(), "Big_Jam_2");
}

// A team event overrides what was sent: sessions of 300 and 120 seconds both become 60, the 2 free
// daily sessions become 0, and keeping the time on exit is switched on although false was sent.
// The plain event below, with the same numbers, keeps them.
TEST(RaceEventModel, TeamEventsGetKeptMinuteSessions) {
  const RaceEvent e = Loaded({{"isTeamEvent", true},
                              {"sessionSeconds", 300},
                              {"sessionFreeDailyCount", 2},
                              {"buySessionSeconds", 120},
                              {"keepTimeOnExitRace", false}});
  EXPECT_EQ(e.sessionSeconds, 60);
  EXPECT_EQ(e.buySessionSeconds, 60);
  EXPECT_EQ(e.sessionFreeDailyCount, 0);
  EXPECT_TRUE(e.keepTimeOnExitRace);
  const RaceEvent plain = Loaded({{"sessionSeconds", 300}, {"sessionFreeDailyCount", 2}});
  EXPECT_EQ(plain.sessionSeconds, 300);
  EXPECT_EQ(plain.sessionFreeDailyCount, 2);
}

TEST(RaceEventModel, TypesAndModsParseExactly) {
  EXPECT_EQ(Loaded({{"type", "Jam"}}).typeEnum, RaceEvent::Type::Jam);
  // Names match by case, so "jam" is Unknown just as a missing type is.
  EXPECT_EQ(Loaded({{"type", "jam"}}).typeEnum, RaceEvent::Type::Unknown);
  EXPECT_EQ(Loaded(nlohmann::json::object()).typeEnum, RaceEvent::Type::Unknown);
  // "Any" leaves the enum at None but still enables the slot, so the enum alone cannot tell
  // whether a slot is enabled. "rollcage" leaves its slot disabled.
  const RaceEvent any = Loaded({{"trackModId", "Any"}, {"skiModId", "FlipBoost"}, {"frameModId", "rollcage"}});
  EXPECT_EQ(any.trackModEnum, RaceEvent::TrackMod::None);
  EXPECT_TRUE(any.isTrackModEnabled()) << "\"Any\" enables the slot";
  EXPECT_EQ(any.skiModEnum, RaceEvent::SkiMod::FlipBoost);
  EXPECT_FALSE(any.isFrameModEnabled());
  // One enabled slot is enough: the frame slot is off here and the event still counts as having
  // mods.
  EXPECT_TRUE(any.areModsEnabled());
  EXPECT_FALSE(Loaded(nlohmann::json::object()).areModsEnabled());
}

TEST(RaceEventModel, SessionsPricesAndFreeTime) {
  // Currency types and amounts are parallel lists, paired by position. The session lists in
  // userStats hold one entry per track and may differ in length.
  const RaceEvent e =
      Loaded({{"buySessionsCurrencyTypes", {"soft", "hard", "gems"}},
              {"buySessionsCurrencyAmounts", {100, 5, 9}},
              {"userStats", {{"earnedSessions", {2, 1}}, {"boughtSessions", {1}}, {"usedSessions", {}}}}});
  EXPECT_EQ(e.GetSessionsPrice(0).soft, 100);
  EXPECT_EQ(e.GetSessionsPrice(1).hard, 5);
  // A step past the end uses the last price, here 9 "gems"; a currency the game does not know
  // gives a zero price.
  EXPECT_TRUE(e.GetSessionsPrice(7).isZero()) << "the third step's price, of an unknown currency";
  // Track 0 has 2 earned and 1 bought session, so 3. Track 1 has 1 earned and no bought entry,
  // which counts as 0. An index outside the lists, negative ones included, gives 0.
  EXPECT_EQ(e.GetSessions(0), 3);
  EXPECT_EQ(e.GetSessions(1), 1);
  EXPECT_EQ(e.GetSessions(5), 0);
  EXPECT_EQ(e.GetSessions(-1), 0);
  EXPECT_EQ(Loaded({{"unlimitedSessions", true}}).GetSessions(0), 9999) << "even without stats";
  EXPECT_TRUE(Loaded(nlohmann::json::object()).GetSessionsPrice(0).isZero());

  // Free sessions at 00:13:30 when the time is missing or unreadable.
  for (const nlohmann::json& j : {nlohmann::json::object(), nlohmann::json{{"sessionFreeDailyTime", "later"}}})
    EXPECT_EQ(Loaded(j).sessionFreeDailyTimeSpan, TimeSpan::FromParts(0, 0, 13, 30)) << j.dump();
  const RaceEvent noon = Loaded({{"sessionFreeDailyTime", "12:00"}});
  // Utc(0) is midnight, so the offsets below are hours of the day.
  const DateTime day = Utc(0);
  // With free sessions at 12:00, 11:00 leaves one hour and exactly 12:00 leaves none. At 13:00
  // today's time has passed, so the wait runs to noon tomorrow: 23 hours.
  EXPECT_EQ(noon.TimeUntilFreeSessions(day.AddMilliseconds(11.0 * 3600000)), TimeSpan::FromParts(0, 1, 0, 0));
  EXPECT_EQ(noon.TimeUntilFreeSessions(day.AddMilliseconds(12.0 * 3600000)), TimeSpan());
  EXPECT_EQ(noon.TimeUntilFreeSessions(day.AddMilliseconds(13.0 * 3600000)), TimeSpan::FromParts(0, 23, 0, 0));
}

TEST(RaceEventModel, GravityByTrackFromFlatKeys) {
  // Each key joins a track id and a setting name. "t2_colour" names no known setting, yet t2 still
  // gets an entry with default values, so an entry does not prove that anything was set.
  const RaceEvent e = Loaded({{"gravitySettings", {{"t1_whipInfluence", 0.5}, {"t2_colour", 4}}}});
  ASSERT_EQ(e.tracksGravitySettings.size(), 2u);
  RaceEventGravitySettings t1;
  t1.whipInfluence = 0.5;
  EXPECT_EQ(e.tracksGravitySettings.at("t1"), t1);
  EXPECT_EQ(e.tracksGravitySettings.at("t2"), RaceEventGravitySettings{});
  EXPECT_TRUE(Loaded(nlohmann::json::object()).tracksGravitySettings.empty());
  // The setting name follows the last "_": a track id holding one is still addressed.
  const RaceEvent loop = Loaded({{"gravitySettings", {{"forest_loop_whipInfluence", 0.25}, {"nounderscore", 2}}}});
  EXPECT_EQ(loop.tracksGravitySettings.at("forest_loop").whipInfluence, 0.25);
  // A key without an underscore is taken as a track id as a whole, again with default settings.
  EXPECT_EQ(loop.tracksGravitySettings.at("nounderscore"), RaceEventGravitySettings{});
  EXPECT_TRUE(Loaded(nlohmann::json::object()).tracks.empty());
}

TEST(RaceEventModel, BoardIds) {
  // With a single track the overall and prize boards are that track's board,
  // "event-jam9001|forest_loop". From two tracks on, both move to a separate "overall" board, so
  // code must ask for these ids and not put them together by hand.
  const RaceEvent one = Loaded({{"boardId", "jam9001"}, {"tracks", {"forest_loop"}}});
  EXPECT_EQ(one.GetTrackBoardId(0).ToString(), "event-jam9001|forest_loop");
  EXPECT_EQ(one.GetOverallBoardId().ToString(), one.GetTrackBoardId(0).ToString());
  EXPECT_EQ(one.GetPrizesBoardId().ToString(), one.GetTrackBoardId(0).ToString());
  const RaceEvent two = Loaded({{"boardId", "jam9001"}, {"tracks", {"forest_loop", "sweden_lakes"}}});
  EXPECT_EQ(two.GetOverallBoardId().ToString(), "event-jam9001|overall");
  EXPECT_EQ(two.GetPrizesBoardId().ToString(), "event-jam9001|overall");
  EXPECT_EQ(two.GetNationalBoardId().ToString(), "event-jam9001|national");
  EXPECT_EQ(two.GetAllTrackBoardIds().size(), 2u);
}

TEST(RaceEventModel, ReadsBackWhatItWrites) {
  const RaceEvent e = Loaded({{"id", 9001},
                              {"groupId", "g"},
                              {"name", "Jam"},
                              {"tracks", {"a", "b"}},
                              {"userStats", {{"usedSessions", {1}}, {"didFinish", true}}}});
  // The written record goes through OnLoad a second time here, so completing an already completed
  // record must not change it.
  const RaceEvent back = Loaded(e.ToJson());
  EXPECT_EQ(back.id, 9001);
  EXPECT_EQ(back.groupId, std::optional<std::string>("g"));
  EXPECT_EQ(back.tracks, e.tracks);
  ASSERT_TRUE(back.userStats);
  // The claimed prize rests on userStats, so losing that block in writing would offer the prize
  // again.
  EXPECT_TRUE(back.hasClaimedPrize());
  // nlohmann's own exceptions derive from std::exception and not from std::runtime_error, so an
  // error passed on unchanged from the library would not satisfy this line.
  EXPECT_THROW(RaceEvent::FromJson({{"tracks", "not a list"}}), std::runtime_error);
}

TEST(RaceEventModel, PrizeLinesOrNoneWhenTheTextIsNoList) {
  // The prizes field is a string that itself holds JSON text, so it is parsed separately from the
  // record around it.
  const std::string line =
      R"({"rewardType":"softCurrency","rewardValue":"1000","positionMin":1,"positionMax":1,"positionType":"position"})";
  struct Case {
    const char* name;
    std::string prizes;
    size_t lines;
  };
  // It is all or nothing: one bad element drops the good line before it as well, giving 0 lines
  // and not 1. A single object outside a list is not accepted as one line either.
  const Case cases[] = {
      {"a list of two", "[" + line + "," + line + "]", 2},
      {"absent", "", 0},
      {"no JSON", "1-1 1000 soft", 0},
      {"an object", line, 0},
      {"a list holding a number", "[" + line + ",3]", 0},
      {"a line of the wrong kind", R"([{"positionMin":"first"}])", 0},
  };
  for (const Case& c : cases) {
    const RaceEvent e = Loaded({{"id", 5}, {"prizes", c.prizes}, {"tracks", {"a"}}});
    EXPECT_EQ(e.parsedEventPrizes.size(), c.lines) << c.name;
    EXPECT_EQ(e.tracks.size(), 1u) << c.name << ": the rest still loads";
  }
}

TEST(RaceEventModel, CountryPrizesAreFilledOnlyWithANation) {
  const nlohmann::json prizes = nlohmann::json::array(
      {{{"rewardType", "item"},
        {"rewardValue", "decal_{[COUNTRY]}"},
        {"localizationKey", "Flag_{[COUNTRY]}"},
        {"localizationFallback", "{[COUNTRY]} flag"},
        {"positionMin", 1},
        {"positionMax", 1}},
       {{"rewardType", "softCurrency"}, {"rewardValue", "5"}, {"positionMin", 1}, {"positionMax", 1}}});
  const nlohmann::json j = {{"prizes", prizes.dump()}};
  std::vector<std::pair<std::string, std::string>> asked;
  // Stands in for the lookup handed to OnLoad and records each call, so the test can check both
  // what was asked and how often.
  auto lookup = [&asked](const std::string& value, const std::string& nation) {
    asked.emplace_back(value, nation);
    return std::string("uk");
  };
  {
    // The inner block ends this scope before the next one sets a nation, so the two sets of
    // services do not overlap.
    ServicesScope<ZarnNet::NetServices> net;
    RaceEvent e = RaceEvent::FromJson(j);
    e.OnLoad(lookup);
    // The placeholder stays in the text, and the lookup is not called without a nation.
    EXPECT_EQ(e.parsedEventPrizes[0].rewardValue, "decal_{[COUNTRY]}") << "no nation: left as sent";
    EXPECT_TRUE(asked.empty());
  }
  ServicesScope<ZarnNet::NetServices> net([](auto& s) { s.nation = [] { return std::optional<std::string>("GB"); }; });
  RaceEvent e = RaceEvent::FromJson(j);
  e.OnLoad(lookup);
  // Three fields of the first line hold the placeholder, but there is one call, made with the
  // whole reward value. Its answer, "uk", then fills all three fields: "decal_uk", "Flag_uk" and
  // "uk flag".
  ASSERT_EQ(asked.size(), 1u) << "only the line with the placeholder";
  EXPECT_EQ(asked[0], std::make_pair(std::string("decal_{[COUNTRY]}"), std::string("GB")));
  EXPECT_EQ(e.parsedEventPrizes[0].rewardValue, "decal_uk");
  EXPECT_EQ(e.parsedEventPrizes[0].localizationKey, "Flag_uk");
  EXPECT_EQ(e.parsedEventPrizes[0].localizationFallback, "uk flag");
}

TEST(RaceEventModel, ACompletedRecordReadsBackCompleteWithoutASecondLoad) {
  const nlohmann::json line = {{"rewardType", "xp"}, {"rewardValue", "7"}, {"positionMin", 1}, {"positionMax", 3}};
  const RaceEvent e = Loaded({{"type", "Flash"},
                              {"sessionFreeDailyTime", "04:30"},
                              {"prizes", nlohmann::json::array({line}).dump()},
                              {"gravitySettings", {{"forest_loop_maxGravityAllowed", 2.5}}},
                              {"skiModId", "WideSkis"},
                              {"startDate", 1000}});
  // OnLoad is deliberately not called here. Types, times, prizes and gravity must all be in place
  // after FromJson alone, so whatever OnLoad derives has to survive ToJson.
  const RaceEvent back = RaceEvent::FromJson(e.ToJson());
  EXPECT_EQ(back.typeEnum, RaceEvent::Type::Flash);
  EXPECT_EQ(back.sessionFreeDailyTimeSpan, TimeSpan::FromParts(0, 4, 30, 0));
  ASSERT_EQ(back.parsedEventPrizes.size(), 1u);
  EXPECT_EQ(back.parsedEventPrizes[0].rewardValue, "7");
  EXPECT_EQ(back.tracksGravitySettings.at("forest_loop").maxGravityAllowed, 2.5);
  EXPECT_EQ(back.skiModEnum, RaceEvent::SkiMod::WideSkis);
  EXPECT_EQ(back.startDateTime, e.startDateTime);
  // The line covers places 1 to 3 with both ends included. Rank 4 lies outside, and rank 0, which
  // means no place, wins nothing.
  EXPECT_EQ(back.GetHighestEventPrizeAtRank(3)->rewardValue, "7");
  EXPECT_FALSE(back.GetHighestEventPrizeAtRank(4));
  EXPECT_FALSE(back.GetHighestEventPrizeAtRank(0));
}

TEST(BoardRankTexts, PercentRanksAndFormats) {
  struct Case {
    int64_t rank, total;
    int percent;
    const char* ui;
  };
  // A tiny share still shows as 1 percent: 1 of 1000 is 0.1. A rank above the total, such as 5 of
  // 3, stops at 100. Rank 0 or an empty board also gives 100 and is written as "-". 3 of 10 is
  // expected as 31 and not 30, so a change of the rounding shows up in that row.
  const Case cases[] = {
      {1, 1000, 1, "1/1 000"}, {1000, 1000, 100, "1 000/1 000"},
      {5, 3, 100, "5/3"},      {3, 10, 31, "3/10"},
      {0, 10, 100, "-"},       {4, 0, 100, "-"},
  };
  for (const Case& c : cases) {
    const BoardRank r{"b", c.rank, c.total};
    EXPECT_EQ(r.wholePercent(), c.percent) << c.rank << " of " << c.total;
    EXPECT_EQ(r.ToUiString(), c.ui) << c.rank << " of " << c.total;
  }
  EXPECT_EQ(BoardRank::Format(1234567), "1 234 567");
  // Decimals are kept for a floating-point value; the blank between groups of three digits applies
  // to the whole part.
  EXPECT_EQ(BoardRank::Format(12.5), "12.5");
  EXPECT_EQ((BoardRank{"b", 3, 10}).ToUIPercentString(), "31%");
  EXPECT_EQ((BoardRank{"b", 0, 10}).ToUIPercentString(), "-");
  // Having no rank counts as the worst share, 1.0, and not as 0, which would look better than
  // first place. A real rank is divided by the total: 1 of 4 gives 0.25.
  EXPECT_FLOAT_EQ(BoardRank::CalcNormalizedRank(0, 5), 1.0f);
  EXPECT_FLOAT_EQ(BoardRank::CalcNormalizedRank(1, 4), 0.25f);
}

// The rich rank texts: a place needs a rank, players and every track played; the player count
// is written with its group blank, and the top share's text is upper-cased.
TEST(BoardRankTexts, StylizedPlaceOrNoPosition) {
  // The terms are global, so they are set before the texts are built and cleared at the end of the
  // test. The checks in between do not stop the test on failure, so the clearing is reached.
  LocalizationManager::SetTerm("General/Players", "Players");
  LocalizationManager::SetTerm("Menus/EventTracks/NoPosition", "No position");
  LocalizationManager::SetTerm("General/TopPercent", "Top {0}");
  // 3 of 1200 is 0.25 percent, which the texts below show as 1%.
  const BoardRank placed{"b", 3, 1200};
  const BoardRank none{"b", 0, 1200};
  struct Case {
    // Refers to placed or none above, which must outlive the table.
    const BoardRank& rank;
    bool allTracks;
    std::string ui, event, eventPercent, percent;
  };
  const std::string noPosition = "<color=#FFFF00>No position</color>";
  // The second row has a valid rank but not every track played, and expects the same four texts as
  // the third row, which has no rank: the place stays hidden until all tracks are done. In the
  // first row's last text, "Top {0}" is split so that the upper-cased word is smaller than the
  // number.
  const Case cases[] = {
      {placed, true, "<color=#EBFF00>3</color><size=75%> / </size><size=50%>1 200</size>",
       "<color=#EBFF00>3</color><size=85%> / 1 200 Players</size>",
       "<color=#EBFF00>1%</color><size=85%> / 1 200 Players</size>",
       "<color=#EBFF00><size=75%>TOP </size>1%</color>\n<size=60%>1 200 Players</size>"},
      {placed, false, noPosition + "\n1 200 Players", noPosition + "<size=85%> / 1 200 Players</size>",
       noPosition + "<size=85%> / 1 200 Players</size>", noPosition + "\n1 200 Players"},
      {none, true, noPosition + "\n1 200 Players", noPosition + "<size=85%> / 1 200 Players</size>",
       noPosition + "<size=85%> / 1 200 Players</size>", noPosition + "\n1 200 Players"},
  };
  for (const Case& c : cases) {
    // Names the failing row by its rank and track state, since the expected texts alone look much
    // alike.
    const std::string at = std::to_string(c.rank.rank) + (c.allTracks ? " all tracks" : " some tracks");
    EXPECT_EQ(c.rank.ToUiStringStylized(c.allTracks), c.ui) << at;
    EXPECT_EQ(c.rank.ToEventUiStringStylized(c.allTracks), c.event) << at;
    EXPECT_EQ(c.rank.ToEventUIPercentStringStylized(c.allTracks), c.eventPercent) << at;
    EXPECT_EQ(c.rank.ToUIPercentStringStylized(c.allTracks), c.percent) << at;
  }
  LocalizationManager::Reset();
}

TEST(RaceEventTypes, ToAnalyticsType) {
  using T = RaceEvent::Type;
  using A = Analytics::RaceType;
  // The flag turns a Jam into the teams type but leaves a Flash event as it is, so it must be read
  // together with the event type. An unknown type has its own value and is not folded into one of
  // the others.
  EXPECT_EQ(RaceEventTypeTools::ToAnalyticsType(T::Repeated, false), A::event_race_repeated);
  EXPECT_EQ(RaceEventTypeTools::ToAnalyticsType(T::Single, false), A::event_race_single);
  EXPECT_EQ(RaceEventTypeTools::ToAnalyticsType(T::Jam, false), A::event_race_jam);
  EXPECT_EQ(RaceEventTypeTools::ToAnalyticsType(T::Jam, true), A::teams);
  EXPECT_EQ(RaceEventTypeTools::ToAnalyticsType(T::Flash, true), A::event_race_flash);
  EXPECT_EQ(RaceEventTypeTools::ToAnalyticsType(T::Unknown, false), A::event_race_unknown);
}

}  // namespace
