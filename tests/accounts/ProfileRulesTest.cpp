// The profile screens' rules: the statistics rows, the level line, the rate prompt's rationing,
// the update reward, the switching period, the name marks and history, and the e-mail check.

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "foundation/build/VersionNumber.h"
#include "menus/accounts/profile/ProfileRules.h"
#include "menus/accounts/profile/ProfileZoneIcons.h"
#include "net/UsernameValidator.h"
#include "userdata/sections/Profile.h"
#include "userdata/sections/Stats.h"

namespace {

namespace UD = ZarnNet::Glimra::UserData;
using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;

// Puts one space between the values, so a row or parameter list with several values can be
// compared as one string. The separator is added only once there is text, so an empty list gives
// an empty string.
std::string Joined(const std::vector<std::string>& values) {
  std::string out;
  for (const auto& v : values) out += (out.empty() ? "" : " ") + v;
  return out;
}

TEST(ProfileStats, RowsFromARecordedPlayer) {
  UD::Stats s;
  s.timePlayed = 125.7;
  s.totalAttempts = 3;
  s.crashes = 4;
  s.distanceTraveled = 2500;
  s.backflips = 2;
  s.frontflips = 1;
  s.championshipsPlayed = 4;
  s.championshipsRankSum = 10;
  s.tracksPlayedAmount = {{"b", 5}, {"a", 2}, {"c", 5}};
  ProfileRules::StatSources src;
  src.achievementBackflips = 7;
  src.zoneCompletions = {1.0f, 0.25f, 0, 0};
  const auto rows = ProfileRules::StatValues(s, src);
  // Stops the test on a wrong size, since the rows are indexed directly below.
  ASSERT_EQ(rows.size(), static_cast<size_t>(ProfileRules::kStatRows));
  const struct {
    int row;
    const char* values;
  } cases[] = {
      {0, "7 0 7"}, {1, "2 1 3"},    {4, "2.5 1.6"}, {6, "3"},  {7, "41.9"}, {8, "1.9"},
      {9, "1.6"},   {10, "1.4"},  // flips over the whole-second minutes: 3 / (125 / 60)
      {11, "1.2"},  {19, "31.25 %"}, {27, "2"},      {31, "-"}, {32, "-"},   {35, "b 5"},  // a tie goes to the first in
                                                                                           // the map's order
  };
  for (const auto& c : cases) EXPECT_EQ(Joined(rows[c.row]), c.values) << "row " << c.row;
}

// With nothing recorded the averages have no divisor. They must show a plain "0" or a dash and
// never a text for infinity or not-a-number.
TEST(ProfileStats, EmptyRecordShowsZerosAndDashes) {
  UD::Stats s;
  ProfileRules::StatSources other;
  other.ownWallet = false;
  const auto rows = ProfileRules::StatValues(s, other);
  const struct {
    int row;
    const char* values;
  } cases[] = {
      {7, "0"}, {8, "0"}, {9, "0"}, {10, "0"}, {11, "0"}, {17, "-"}, {18, "-"}, {19, "0.00 %"}, {27, "-"}, {35, "- 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Joined(rows[c.row]), c.values) << "row " << c.row;
  s.totalAttempts = 2;  // no time played but attempts: a finite zero
  // 0 / 2 is a real result and is written with its decimal, unlike the "0" of a rate that could
  // not be computed.
  EXPECT_EQ(Joined(ProfileRules::StatValues(s, other)[7]), "0.0");
}

TEST(ProfileStats, RatesAndHiddenRows) {
  EXPECT_EQ(ProfileRules::Rate(0.05), "0.1");
  // An infinite rate, as from a division by zero, becomes "0" without a decimal.
  EXPECT_EQ(ProfileRules::Rate(1.0 / 0.0), "0");
  EXPECT_EQ(ProfileRules::Highlighted("3"), "<color=#ffd02e>3</color>");
  for (int row : {12, 23, 27, 32, 36}) EXPECT_TRUE(ProfileRules::IsHiddenStatRow(row)) << row;
  for (int row : {0, 11, 22, 33, 35, 37}) EXPECT_FALSE(ProfileRules::IsHiddenStatRow(row)) << row;
}

TEST(ProfileLevel, MaxLevelHasNoParametersAndOthersCountTheRest) {
  const auto top = ProfileRules::LevelLine(99, 50, 100);
  EXPECT_EQ(top.term, "Popup/ProfileWidget/MaxLevel");
  EXPECT_TRUE(top.params.empty());
  // 40 of 100 points leave 60 to the next level, 2, and those are the two parameters. The slider
  // is 40 / 100 = 0.4.
  const auto first = ProfileRules::LevelLine(1, 40, 100);
  EXPECT_EQ(first.term, "Popup/ProfileWidget/RepLeft");
  EXPECT_EQ(Joined(first.params), "60 2");
  EXPECT_FLOAT_EQ(first.slider, 0.4f);
  // A level that needs no points must not divide by zero; its slider stays at 0.
  EXPECT_EQ(ProfileRules::LevelLine(3, 0, 0).slider, 0.0f);
  // The ranks change every fifteen levels: 14 is still in the first band, and 89 has five full
  // bands behind it and gives 6. Level 100 keeps rank 7, and above it the rank falls back to 1.
  const struct { int level, rank; } ranks[] = {{1, 1}, {14, 1}, {15, 2}, {89, 6}, {90, 7}, {100, 7}, {101, 1}};
  for (const auto& r : ranks) EXPECT_EQ(ProfileRules::LevelRankNumber(r.level), r.rank) << r.level;
}

TEST(ProfileLastLogin, DaysCountByCalendarDate) {
  const DateTime login(2026, 3, 9, 23, 30, 0, 0, DateTimeKind::Utc);
  // Without a server time no days can be counted, so the date itself is shown, month first.
  EXPECT_EQ(ProfileRules::LastLoginText(login, std::nullopt), "Last login: <color=#FFD100>03/09/2026</color>");
  // Whole dates are compared, not elapsed hours. From 23:30 on the 9th to 01:00 on the 12th only
  // 49.5 hours pass, yet the text says 3 days.
  const struct {
    DateTime server;
    const char* text;
  } cases[] = {
      {DateTime(2026, 3, 9, 23, 59, 0, 0, DateTimeKind::Utc), "Days since last login: <color=#00ff00>Today</color>\n"},
      // Half an hour later but the next date.
      {DateTime(2026, 3, 10, 0, 0, 0, 0, DateTimeKind::Utc),
       "Days since last login: <color=#00ff00>Yesterday</color>\n"},
      {DateTime(2026, 3, 12, 1, 0, 0, 0, DateTimeKind::Utc),
       "Days since last login: <color=#FFD100>3</color> days ago\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProfileRules::LastLoginText(login, c.server), c.text);
}

TEST(RatePrompt, StepsOfTheRationing) {
  const DateTime now(2026, 6, 1, 12, 0, 0, 0, DateTimeKind::Utc);
  // A row holds the stored state, the player's progress, the expected answer and the count
  // afterwards. The first prompt needs no wins, later ones need 10 and a wait that grows from 2 to
  // 3 days. After three showings only more than 366 days help: the count then goes back to 0 and
  // the rules of a first prompt apply, so 0 wins are enough.
  const struct {
    const char* name;
    bool rated;
    int count;
    double daysSinceShown;  // negative: in the future
    int zone, tracks, wins;
    bool due;
    int countAfter;
  } cases[] = {
      {"rated never again", true, 0, 100, 3, 5, 20, false, 0},
      {"zone 1", false, 0, 100, 1, 9, 20, false, 0},
      {"first needs no wins", false, 0, 0.1, 2, 3, 0, true, 0},
      {"zone 2 before 4 tracks", false, 1, 10, 2, 3, 20, false, 1},
      {"later needs 10 wins", false, 1, 10, 3, 3, 9, false, 1},
      {"second after 2 days", false, 1, 2.1, 3, 3, 10, true, 1},
      {"second before 2 days", false, 1, 1.9, 3, 3, 10, false, 1},
      {"third waits 3 days", false, 2, 2.9, 3, 3, 10, false, 2},
      {"third after 3 days", false, 2, 3.1, 3, 3, 10, true, 2},
      {"clock set back", false, 1, -1, 3, 3, 10, true, 1},
      {"three a year", false, 3, 366, 3, 3, 10, false, 3},
      {"a year later starts again", false, 3, 366.5, 3, 3, 0, true, 0},
  };
  for (const auto& c : cases) {
    UD::Profile p;
    p.hasRatedApp = c.rated;
    p.rateUsPromptDisplayCountThisYear = c.count;
    // The sign is turned, so 2.1 puts the last showing 2.1 days back and -1 puts it one day ahead
    // of now, as after a clock set back.
    p.lastShownRateUsPrompt = now.AddDays(-c.daysSinceShown);
    bool changed = false;
    EXPECT_EQ(ProfileRules::IsRatePromptDue(p, c.zone, c.tracks, c.wins, now, changed), c.due) << c.name;
    EXPECT_EQ(p.rateUsPromptDisplayCountThisYear, c.countAfter) << c.name;
    // The question alone does not count a showing: a due prompt leaves the count as it was.
    // Changed is reported only where the yearly reset altered the profile, which tells the caller
    // that there is something to save.
    EXPECT_EQ(changed, c.countAfter != c.count) << c.name;
  }
  UD::Profile p;
  // The showing is recorded by this separate call, which raises the count and stores the time that
  // the next question measures from.
  ProfileRules::CountRatePromptShowing(p, now);
  EXPECT_EQ(p.rateUsPromptDisplayCountThisYear, 1);
  EXPECT_EQ(p.lastShownRateUsPrompt, now);
}

TEST(RatePrompt, FeedbackIsSentAboveNineCharacters) {
  EXPECT_FALSE(ProfileRules::ShouldSendFeedback("123456789"));
  EXPECT_TRUE(ProfileRules::ShouldSendFeedback("1234567890"));
  // Nine letters of two bytes each make 18 bytes. They are still refused, so the length is counted
  // in characters and not in bytes.
  EXPECT_FALSE(
      ProfileRules::ShouldSendFeedback("\xc3\xa5\xc3\xa5\xc3\xa5\xc3\xa5\xc3\xa5\xc3\xa5\xc3\xa5\xc3\xa5\xc3\xa5"));
}

TEST(UpdateReward, CappedOfferedOnceAndNoneAfterTheGrant) {
  const ZarnothUtils::VersionNumber v(2, 1, 0);
  std::map<std::string, bool> received;
  bool changed = false;
  // The offer is cut to 1000 and noted under the version with false, meaning offered but not
  // granted. The caller sees through changed that the map has a new entry.
  EXPECT_EQ(ProfileRules::UpdateReward(5000, v, received, changed), 1000);
  EXPECT_TRUE(changed);
  EXPECT_EQ(received, (std::map<std::string, bool>{{"2.1.0", false}}));
  // The version is already noted, so the reward is offered again without touching the map. Only
  // the true set below ends it.
  EXPECT_EQ(ProfileRules::UpdateReward(300, v, received, changed), 300);
  EXPECT_FALSE(changed);
  received["2.1.0"] = true;
  EXPECT_EQ(ProfileRules::UpdateReward(300, v, received, changed), 0);
  std::map<std::string, bool> none;
  // A reward of zero leaves no entry, so the version is not used up by an update that had nothing
  // to give.
  EXPECT_EQ(ProfileRules::UpdateReward(0, v, none, changed), 0);
  EXPECT_TRUE(none.empty());
}

TEST(NationSwitching, RestrictionPeriodIncludesBothEnds) {
  const DateTime now(2026, 6, 1, 12, 0, 0, 0, DateTimeKind::Utc);
  // In the third row start, end and now are the same minute and switching is still blocked, so
  // both ends belong to the period. One minute to either side is enough to be free. A date without
  // a time, or a month 13, cannot be read: switching then stays enabled and the error text is set.
  const struct {
    bool restrict;
    const char* start;
    const char* end;
    bool enabled;
    bool error;
  } cases[] = {
      {false, "2026-05-01 00:00", "2026-07-01 00:00", true, false},
      {true, "2026-05-01 00:00", "2026-07-01 00:00", false, false},
      {true, "2026-06-01 12:00", "2026-06-01 12:00", false, false},
      {true, "2026-06-01 12:01", "2026-07-01 00:00", true, false},
      {true, "2026-05-01 00:00", "2026-06-01 11:59", true, false},
      {true, "2026-05-01", "2026-07-01 00:00", true, true},
      {true, "2026-05-01 00:00", "2026-13-01 00:00", true, true},
  };
  for (const auto& c : cases) {
    // A new string for each row, so an error from the row before cannot be taken for one of this
    // row.
    std::string error;
    EXPECT_EQ(ProfileRules::IsCountrySwitchingEnabled(c.restrict, c.start, c.end, now, &error), c.enabled)
        << c.start << " " << c.end;
    EXPECT_EQ(error, c.error ? "Missing start/end date" : "") << c.start << " " << c.end;
  }
}

TEST(NameChange, MarksForTypedNames) {
  // The name is entered in the validator's own list, so the taken mark can be checked here without
  // a server.
  ZarnNet::UsernameValidator::AddUnavailableUsername("takenname");
  const struct {
    const char* name;
    const char* marks;
  } cases[] = {
      {"", "none"},       {"ana_2", "none"},      {"ab", "short"},  {"abcdefghijklmnop", "long"},
      {"a b c", "chars"}, {"takenname", "taken"}, {"a b", "chars"}, {"\xc3\xa5\xc3\xa5", "chars"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProfileRules::MarksText(ProfileRules::CheckName(c.name)), c.marks) << c.name;
}

TEST(NameChange, FreeFirstThenPaidAndTheSameNameSendsNothing) {
  using Step = ProfileRules::NameChangeStep;
  // A free change goes through with 0 of the 100 needed. A paid one needs the full price: 99 leads
  // to the store, exactly 100 is enough.
  EXPECT_EQ(ProfileRules::NameChange(true, 0, 100, "ana", "ana_2"), Step::Send);
  EXPECT_EQ(ProfileRules::NameChange(false, 99, 100, "ana", "ana_2"), Step::OpenStore);
  EXPECT_EQ(ProfileRules::NameChange(false, 100, 100, "ana", "ana_2"), Step::Send);
  // Being free does not matter when both names are the same or the first is empty: nothing is
  // sent.
  EXPECT_EQ(ProfileRules::NameChange(true, 0, 100, "ana", "ana"), Step::Nothing);
  EXPECT_EQ(ProfileRules::NameChange(true, 0, 100, "", "ana"), Step::Nothing);
}

TEST(NameChange, HistoryKeepsTheLastTenNewestFirst) {
  std::vector<std::string> history;
  // Each name goes to the front, so the eleventh pushes the oldest, n1, off the end and n2 becomes
  // the last.
  for (int i = 1; i <= 11; ++i) ProfileRules::RememberPreviousName(history, "n" + std::to_string(i));
  ASSERT_EQ(history.size(), 10u);
  EXPECT_EQ(history.front(), "n11");
  EXPECT_EQ(history.back(), "n2");
}

// Since the pattern is searched for, capitals or spaces before a matching part do no harm. The
// domain is stricter: a capital or a hyphen right after the @ leaves nothing to match, and a dot
// with an ending is required.
TEST(EmailCheck, PatternIsSearchedCaseSensitively) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"ana@example.com", true},
      {"Ana@example.com", true},  // a search: "na@example.com" matches
      {" ana@example.com", true},
      {"a.b+c@mail.example.co", true},
      {"ana@Example.com", false},
      {"ANA@EXAMPLE.COM", false},
      {"ana@example", false},
      {"ana@-x.com", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ProfileRules::IsValidEmail(c.text), c.valid) << c.text;
  // The text has 5012 characters and the shape of a valid address, so it is its length that gets
  // it refused.
  std::string huge(5000, 'a');
  huge.append("@example.com");
  EXPECT_FALSE(ProfileRules::IsValidEmail(huge));
}

}  // namespace

namespace {

TEST(ProfileZoneIconsTest, ZonesTakeTheirPictureAndOutsideZonesTheNearestEnd) {
  auto sprite = [](const char* name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    return engine::SpriteRef(s);
  };
  ProfileZoneIcons icons;
  EXPECT_EQ(icons.GetSpriteForZone(1), nullptr) << "no list";
  // Now there is a list, but with no pictures. This differs from having no list at all, and the
  // lookup has to return null for both instead of clamping into an empty range.
  icons.sprites.emplace();
  EXPECT_EQ(icons.GetSpriteForZone(1), nullptr) << "an empty list";
  icons.sprites = std::vector{sprite("one"), sprite("two"), sprite("three")};
  // Zones count from 1, so zone 1 takes the first picture, and numbers outside 1 to 3 are held to
  // the nearest end. The two integer limits are included because taking 1 from the smallest int
  // would overflow if it were done before the zone is held to the range.
  const struct {
    int zone;
    const char* name;
  } cases[] = {{1, "one"},
               {2, "two"},
               {3, "three"},
               {4, "three"},
               {99, "three"},
               {0, "one"},
               {-5, "one"},
               {std::numeric_limits<int>::min(), "one"},
               {std::numeric_limits<int>::max(), "three"}};
  for (const auto& c : cases) {
    const engine::SpriteRef got = icons.GetSpriteForZone(c.zone);
    // Ends the test on a null picture, because its name is read in the next line.
    ASSERT_NE(got, nullptr) << c.zone;
    EXPECT_EQ(got->name, c.name) << c.zone;
  }
}

}  // namespace
