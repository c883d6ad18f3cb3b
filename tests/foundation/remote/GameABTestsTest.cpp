// The remote settings: the compiled registry, the properties' reads and conversions before and
// after initialisation, their caches and fallbacks, the group operations and the fetch cycle on
// an injected UTC clock.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Log.h"
#include "foundation/FoundationServices.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/time/TimeZoneInfo.h"
#include "foundation/util/Log.h"
#include "platform/remote/RemoteConfigService.h"
#include "shared/ServicesScope.h"
#include "shared/TempDir.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using platform::RemoteConfigService;
using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::TimeSpan;
using ZarnothUtils::TimeZoneInfo;

// Feeds the remote settings from a config file in a temporary directory and a clock that moves
// when a test assigns g_now. A typical test writes the file, initialises, moves the clock past the
// service's cache, fetches and then reads the properties. The settings, the clock source, the
// local time zone and the data path are all process-wide, so the fixture sets them up before a
// test and puts them back afterwards. Log lines are counted to show that a bad text is reported
// once, not at each read.
DateTime g_now;
// A plain function, because the clock source is installed as a function pointer; it returns
// whatever g_now holds at the time of the call.
DateTime TestNow() { return g_now; }

DateTime Utc(int y, int mo, int d, int h, int mi, int s = 0) {
  return DateTime(y, mo, d, h, mi, s, 0, DateTimeKind::Utc);
}

class GameABTestsTest : public ::testing::Test {
 protected:
  // The data path is switched before anything reads the config file. With the local zone set to
  // UTC, dates written as local time read the same as UTC unless a test overrides the zone.
  void SetUp() override {
    old_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir_.string());
    g_now = Utc(2024, 7, 1, 10, 0);
    DateTime::SetUtcNowSource(&TestNow);
    TimeZoneInfo::SetLocalOverride(TimeZoneInfo("UTC", "UTC0"));
    GameABTests::ResetRemoteConfig();
  }
  void TearDown() override {
    // Clears the settings while the test's clock and directory are still in force.
    GameABTests::ResetRemoteConfig();
    TimeZoneInfo::SetLocalOverride(std::nullopt);
    DateTime::SetUtcNowSource(nullptr);
    engine::Application::SetPersistentDataPath(old_);
  }
  void WriteConfig(const std::string& text) const {
    // Truncating replaces the whole file, so keys from an earlier config do not linger.
    std::ofstream(dir_ / RemoteConfigService::fileName, std::ios::binary | std::ios::trunc) << text;
  }
  // Initialises, then fetches these values as the cycle would.
  void Fetch(const std::string& text) {
    // May be called several times in one test; each call moves g_now further on, so tests that
    // depend on an exact time set it themselves or pass it in. The ASSERT lines leave this helper
    // alone, not the test that called it.
    WriteConfig(text);
    ASSERT_TRUE(GameABTests::InitializeRemoteConfig());
    // Dividing by 1000.0 keeps the conversion from milliseconds in floating point.
    g_now = g_now.AddSeconds(GameABTests::defaultExpiryFetchIntervalMillis / 1000.0);  // past the cache
    GameABTests::FetchRemoteConfigNow();
    ASSERT_TRUE(GameABTests::isFirebaseRemoteConfigUpToDate());
  }
  // Counts the lines that begin with this prefix; messages worded differently, such as the one for
  // the store's sale date, are not included.
  int FetchErrors(const LogCapture& log) const {
    int n = 0;
    for (const auto& line : log.lines())
      if (line.text.find("Error reading Firebase json key ") == 0) ++n;
    return n;
  }

  testkit::TempDir dir_{"remote"};
  std::string old_;
};

// Expands the table of rows a second time and compares it with the registry, so order, keys, texts
// and groups must all agree.
TEST_F(GameABTestsTest, RegistryHoldsTheCompiledTableInOrderWithItsExactTexts) {
  struct Row {
    const char *group, *key, *text;
  };
  std::vector<Row> rows;
// Keeps the group, key and text of a row; property and type are ignored. The local variable rows
// must have this name for the expansion to compile.
#define GLIMRA_TEST_ROW(group, property, key, type, text) rows.push_back({group, key, text});
  GLIMRA_REMOTE_ROWS(GLIMRA_TEST_ROW)
#undef GLIMRA_TEST_ROW
  const auto& registry = GameABTests::defaultValues();
  ASSERT_EQ(registry.size(), rows.size());
  // A fixed count: adding or removing a row means changing this number, and the 22 groups below if
  // a group comes or goes.
  ASSERT_EQ(rows.size(), 155u);
  std::set<std::string> groups;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(registry[i].first, rows[i].key) << i;
    EXPECT_EQ(registry[i].second, rows[i].text) << rows[i].key;  // the typed defaults' own texts
    EXPECT_EQ(GameABTests::GroupOf(rows[i].key), rows[i].group);
    groups.insert(rows[i].group);
  }
  EXPECT_EQ(groups.size(), 22u);
  // The advert group's class-wide age rules come first in it.
  auto at = [&](const std::string& key) {
    // A key that is not found gives the registry's size, which makes the neighbour checks below
    // fail instead of reading past the end.
    for (size_t i = 0; i < registry.size(); ++i)
      if (registry[i].first == key) return i;
    return registry.size();
  };
  // Adding 1 to a position and comparing proves that the two keys are direct neighbours.
  EXPECT_EQ(at("ads_age_regulation_acts") + 1, at("ads_age_regulation_acts_by_country"));
  EXPECT_EQ(at("ads_age_regulation_acts_by_country") + 1, at("ads_levels_before_first_ad_new"));
  EXPECT_EQ(at("store_offer_3") + 1, at("ads_age_regulation_acts"));
}

// Constructing a property registers its key. Reads go through the registry by key, so the first
// property also gives 2 once the second has been constructed.
TEST_F(GameABTestsTest, ALaterRegistrationOfAKeyReplacesItsText) {
  GameABTests::IntProperty first("test_registered_twice", 1);
  GameABTests::IntProperty second("test_registered_twice", 2);
  EXPECT_EQ(first.Get(), 2);
  size_t count = 0;
  // Walks the whole registry, because a duplicate entry would not show in the value read above.
  for (const auto& [key, text] : GameABTests::defaultValues())
    if (key == "test_registered_twice") {
      ++count;
      EXPECT_EQ(text, "2");
    }
  EXPECT_EQ(count, 1u);
}

TEST_F(GameABTestsTest, ReadsGiveTheCompiledDefaultsBeforeAndAfterInitialisationUntilAFetch) {
  EXPECT_EQ(GameABTests::notifications().playerInactivity1.Get(), 24);
  EXPECT_FALSE(GameABTests::economy().altBikeUpgradeCosts.Get());
  EXPECT_TRUE(GameABTests::ads().interstitialEnabled.Get());
  EXPECT_FLOAT_EQ(GameABTests::facebook().track1GoodTime.Get(), 13.4f);
  EXPECT_EQ(GameABTests::dailyGoals().resetTime.Get(), TimeSpan());
  // An unset date reads as the smallest DateTime, so callers compare with MinValue to detect it.
  EXPECT_EQ(GameABTests::store().saleStartDate.Get(), DateTime::MinValue());
  const auto firstAds = GameABTests::ads().levelsBeforeFirstAdNew.Get();
  EXPECT_EQ(firstAds, (GameABTests::IntMap{{"level_complete", 5}, {"starting_race", 5}}));

  // The compiled keys only: the "test_" ones other cases registered in this process have no owner left.
  std::map<std::string, std::string> before;
  // Takes a snapshot of the texts before initialisation. The comparison afterwards shows that
  // handing the defaults to the service and reading them back changes no text.
  for (const auto& [key, text] : GameABTests::defaultValues())
    if (key.rfind("test_", 0) != 0) before[key] = *GameABTests::ValueText(key);
  ASSERT_TRUE(GameABTests::InitializeRemoteConfig());
  EXPECT_EQ(RemoteConfigService::minimumFetchIntervalMillis(), 1800000);
  for (const auto& [key, text] : before) EXPECT_EQ(*GameABTests::ValueText(key), text) << key;
}

TEST_F(GameABTestsTest, FetchedTextsConvertByTheServiceRulesAndBadOnesReadTheDefaultLoggedOnce) {
  // In POSIX zone strings the sign is reversed, so "EST-2" lies two hours east of UTC and 12:00
  // local time is 10:00 UTC.
  TimeZoneInfo::SetLocalOverride(TimeZoneInfo("East2", "EST-2"));
  // Mixes quoted and bare numbers, padded text, several words for true and false, empty texts and
  // unreadable ones, so one fetch covers the conversion of the simple types.
  Fetch(R"({"dd_starting_attempts":"5", "dd_sessions_per_day":" 7 ", "dd_default_group":"oops",
            "notifications_nitro_left":"5000000000", "nitro_tank_capacity":130, "nitro_speed_multiplier":"2.5",
            "nitro_seconds_for_full_tank":"fast", "economy_alt_bike_upgrade_costs":"YES",
            "drill_yard_give_away_enabled":"on", "ads_interstitial_enabled":"", "settings_show_event_codes":"off",
            "native_ads_gadsme_enabled":"maybe", "daily_goals_reset_time":"5",
            "store_sale_start_date":"2024-07-01 12:00", "store_sale_end_date":"2024-07-01 12:00:00",
            "duel_season_popup_start_date":"", "store_product_key_suffix":"b"})");
  struct Case {
    const char *key, *value;
  };
  // Expected values are the converted texts. The large number shows the narrowing: 5000000000
  // minus 4294967296 is 705032704. An unreadable number or boolean falls back to its compiled
  // default, and a bad or empty date to the smallest one.
  const Case cases[] = {
      {"dd_starting_attempts", "5"},
      {"dd_sessions_per_day", "7"},
      {"dd_default_group", "4"},                  // unreadable: the compiled default
      {"notifications_nitro_left", "705032704"},  // read as 64 bits, narrowed to 32
      {"nitro_tank_capacity", "130"},
      {"nitro_speed_multiplier", "2.5"},
      {"nitro_seconds_for_full_tank", "5"},  // unreadable
      {"economy_alt_bike_upgrade_costs", "true"},
      {"drill_yard_give_away_enabled", "true"},
      {"ads_interstitial_enabled", "false"},  // the empty text is false
      {"settings_show_event_codes", "false"},
      {"native_ads_gadsme_enabled", "false"},             // unreadable
      {"daily_goals_reset_time", "5.00:00:00"},           // whole days
      {"store_sale_start_date", "2024-07-01T10:00:00Z"},  // local time two hours east
      {"store_sale_end_date", "0001-01-01T00:00:00Z"},    // not the exact form
      {"duel_season_popup_start_date", "0001-01-01T00:00:00Z"},
      {"store_product_key_suffix", "b"},
      {"current_event_name", "none"},  // not fetched: the default handed over
  };
  // Starts after the fetch, so it holds what the reads below write.
  LogCapture log;
  // The second pass reads the same values again and must not add log lines.
  for (int pass = 0; pass < 2; ++pass)
    for (const Case& c : cases) EXPECT_EQ(GameABTests::ValueText(c.key), c.value) << c.key;
  // The three are "oops", "fast" and "maybe"; the bad sale end date is logged in other words,
  // checked below.
  EXPECT_EQ(FetchErrors(log), 3) << "one line per unreadable key and text, however often read";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Error reading Firebase json key dd_default_group: "));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "store_sale_end_date String '2024-07-01 12:00:00'"));

  Fetch(R"({"dd_default_group":"nope", "daily_goals_reset_time":"10:00"})");
  // Drops the lines of the first config so that the count below belongs to the new one.
  log.Clear();
  EXPECT_EQ(GameABTests::dailyDash().defaultGroup.Get(), 4);
  // A text with a colon is hours and minutes, whereas the bare "5" above was whole days.
  EXPECT_EQ(GameABTests::dailyGoals().resetTime.Get(), TimeSpan::FromHours(10));
  EXPECT_EQ(FetchErrors(log), 1) << "a new bad text is reported again";
}

// The steps build on each other: the property remembers its last readable map, so changing their
// order changes the expected values.
TEST_F(GameABTestsTest, DictionaryKeepsItsLastGoodMapAndParsesABadTextOnce) {
  const auto& property = GameABTests::ads().minSecondsBetweenAdsNew;
  struct Step {
    const char* config;
    GameABTests::IntMap expected;
    int errors;
  };
  // Without the key the compiled map applies. The first override accepts the quoted "8". The next
  // two texts are unreadable, one as JSON and one for a single value, and both keep the map 7 and
  // 8 as a whole. An empty text and "null" are valid ways to say "no entries" and give an empty
  // map without an error.
  const Step steps[] = {
      {R"({})", {{"level_complete", 240}, {"starting_race", 300}}, 0},
      {R"({"ads_min_seconds_between_ads_new":"{\"level_complete\":7,\"starting_race\":\"8\"}"})",
       {{"level_complete", 7}, {"starting_race", 8}},
       0},
      {R"({"ads_min_seconds_between_ads_new":"not json"})", {{"level_complete", 7}, {"starting_race", 8}}, 1},
      {R"({"ads_min_seconds_between_ads_new":"{\"level_complete\":\"x\"}"})",
       {{"level_complete", 7}, {"starting_race", 8}},
       1},
      {R"({"ads_min_seconds_between_ads_new":""})", {}, 0},
      {R"({"ads_min_seconds_between_ads_new":"null"})", {}, 0},
  };
  for (const Step& step : steps) {
    Fetch(step.config);
    LogCapture log;
    EXPECT_EQ(property.Get(), step.expected) << step.config;
    // The repeated read must return the same map without a second error line.
    EXPECT_EQ(property.Get(), step.expected) << step.config;
    EXPECT_EQ(FetchErrors(log), step.errors) << step.config;
  }
  // A bad text with no good map before it reads an empty map (a property no earlier test read).
  GameABTests::ResetRemoteConfig();
  // Constructed before the fetch so that its key is registered. It has never held a readable map,
  // so there is nothing to fall back on but an empty one.
  const GameABTests::DictionaryProperty<int32_t> neverGood("test_dictionary_never_good", "");
  Fetch(R"({"test_dictionary_never_good":"oops"})");
  EXPECT_EQ(neverGood.Get(), GameABTests::IntMap{});
}

TEST_F(GameABTestsTest, DictionaryTypesReadQuotedNumbersBooleansListsAndRecords) {
  EXPECT_EQ(GameABTests::ads().interstitialPlacementActivation.Get(),
            (std::map<std::string, bool>{{"level_complete", true}, {"starting_race", false}}));
  EXPECT_TRUE(GameABTests::ads().disabledPlacementGamemodes.Get().empty());
  const auto rewards = GameABTests::ads().mainRewardedRewardList.Get();
  ASSERT_EQ(rewards.size(), 8u);
  // "Zone8" holds a list of records, so this covers a map of lists of records in the compiled
  // text.
  ASSERT_EQ(rewards.at("Zone8").size(), 4u);
  EXPECT_EQ(rewards.at("Zone8")[3].silver, 205);
  EXPECT_EQ(rewards.at("Zone8")[3].gold, 6);
  // The record sits under the single key "settings" and mixes numbers, a boolean and a list.
  const auto starter = GameABTests::store().starterPackPromoSettings.Get().at("settings");
  EXPECT_EQ(starter.zone, 1);
  EXPECT_EQ(starter.track, 6);
  EXPECT_FALSE(starter.enabled);
  EXPECT_EQ(starter.cooldowns, (std::vector<int32_t>{3, 24}));

  // The inner JSON is itself a string, hence the escaped quotes. In the overrides the bare 5 is
  // read as the text "5", because that map holds texts.
  Fetch(R"({"ads_disabled_placement_gamemodes":"{\"starting_race\":[\"versus\",\"career\"]}",
            "store_product_key_overrides":"{\"a\":\"b\",\"n\":5}"})");
  EXPECT_EQ(GameABTests::ads().disabledPlacementGamemodes.Get().at("starting_race"),
            (std::vector<std::string>{"versus", "career"}));
  EXPECT_EQ(GameABTests::store().productKeyOverrides.Get(),
            (std::map<std::string, std::string>{{"a", "b"}, {"n", "5"}}));
}

// These two maps fall back differently from the other dictionaries: an unreadable or empty text
// gives the compiled table, not the last good map or an empty one.
TEST_F(GameABTestsTest, AgeRuleSettingsReadARemoteMapOrTheCompiledTables) {
  const auto& acts = GameABTests::Ads::ageRegulationActs();
  const auto& countries = GameABTests::Ads::ageRegulationActsByCountry();
  EXPECT_EQ(acts.Get().size(), 15u);
  EXPECT_EQ(acts.Get().at("DPA"), 18);
  EXPECT_EQ(countries.Get().size(), 60u);
  EXPECT_EQ(countries.Get().at("us-ca"), "CCPA");
  EXPECT_EQ(countries.Get().at("se"), "GDPR_13");

  // A readable map replaces the compiled table completely; the result has two entries, not fifteen
  // with two changed. The second text lacks its closing bracket.
  Fetch(R"({"ads_age_regulation_acts":"{\"None\":0,\"X\":21}", "ads_age_regulation_acts_by_country":"[1,2"})");
  EXPECT_EQ(acts.Get(), (GameABTests::IntMap{{"None", 0}, {"X", 21}}));
  EXPECT_EQ(countries.Get().size(), 60u) << "invalid JSON: the compiled map";
  // For the dictionary tested earlier an empty text meant no entries; here it brings the 15
  // compiled acts back.
  Fetch(R"({"ads_age_regulation_acts":""})");
  EXPECT_EQ(acts.Get().size(), 15u);
}

// Follows the cycle through one clock: refused before initialisation, due at once after it, then
// due again when the period has passed or the clock has gone back.
TEST_F(GameABTestsTest, CycleFetchesTheFrameAfterInitialisationThenEvery1800sAnd30sAfterAFailure) {
  ServicesScope<ZarnothUtils::FoundationServices> services;
  int adsUpdates = 0;
  services->updateNativeAdsAvailability = [&] { ++adsUpdates; };
  std::vector<std::string> calls;
  // The returned number is the handle needed to unregister the callback later.
  const int first = GameABTests::RegisterOnRemoteConfigDidUpdateCB([&] { calls.push_back("first"); });
  GameABTests::RegisterOnRemoteConfigDidUpdateCB([&] { calls.push_back("second"); });

  GameABTests::FetchRemoteConfigNow();
  // Neither a direct fetch nor the frame update touches the file yet, which the read count of 0
  // confirms.
  GameABTests::UpdateRemoteConfig();
  EXPECT_EQ(RemoteConfigService::fileReads(), 0) << "nothing before initialisation";
  WriteConfig(R"({"dd_starting_attempts":"6"})");
  ASSERT_TRUE(GameABTests::InitializeRemoteConfig());
  // Initialising does not fetch by itself, so the values are not up to date until the first
  // update.
  EXPECT_FALSE(GameABTests::isFirebaseRemoteConfigUpToDate());
  GameABTests::UpdateRemoteConfig();  // the frame after initialisation, clock unchanged
  EXPECT_TRUE(GameABTests::isFirebaseRemoteConfigUpToDate());
  EXPECT_EQ(GameABTests::dailyDash().startingAttempts.Get(), 6);
  EXPECT_EQ(GameABTests::lastFetchingAndActivating(), Utc(2024, 7, 1, 10, 0));
  // Callbacks run in the order of registration, once for the one fetch so far.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(adsUpdates, 1);

  GameABTests::UnregisterOnRemoteConfigDidUpdateCB(first);
  // 31 minutes after the fetch at 10:00, so the 1800 s period is over. The removed callback is not
  // called, and the other runs a second time.
  g_now = Utc(2024, 7, 1, 10, 31);
  GameABTests::UpdateRemoteConfig();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second"}));

  // The clock turned back: a fetch at once.
  g_now = Utc(2024, 7, 1, 9, 0);
  // At 9:00 the last fetch lies an hour in the future. Waiting for the period would take until
  // 10:30, so a time before the last fetch counts as due.
  GameABTests::UpdateRemoteConfig();
  EXPECT_EQ(GameABTests::lastFetchingAndActivating(), Utc(2024, 7, 1, 9, 0));
}

// Both cases probe one second before the due time and then the due time itself, using the count of
// file reads to see whether a fetch took place.
TEST_F(GameABTestsTest, AFetchAt10IsFollowedAt1030OrRetriedAt100030AfterAFailure) {
  struct Case {
    const char* file;
    DateTime notYet, next;
  };
  // The first file is valid, so the next fetch is due after 1800 s. The second breaks off after
  // the colon, so the fetch fails and is due again after 30 s.
  const Case cases[] = {
      {R"({"dd_starting_attempts":"6"})", Utc(2024, 7, 1, 10, 29, 59), Utc(2024, 7, 1, 10, 30)},
      {R"({"dd_starting_attempts": )", Utc(2024, 7, 1, 10, 0, 29), Utc(2024, 7, 1, 10, 0, 30)},
  };
  for (const Case& c : cases) {
    g_now = Utc(2024, 7, 1, 10, 0);
    // Also puts the count of file reads back to 0, which the second case relies on.
    GameABTests::ResetRemoteConfig();
    WriteConfig(c.file);
    ASSERT_TRUE(GameABTests::InitializeRemoteConfig());
    LogCapture log;
    GameABTests::UpdateRemoteConfig();
    EXPECT_EQ(RemoteConfigService::fileReads(), 1);
    g_now = c.notYet;
    GameABTests::UpdateRemoteConfig();
    EXPECT_EQ(RemoteConfigService::fileReads(), 1) << c.file;
    g_now = c.next;
    GameABTests::UpdateRemoteConfig();
    EXPECT_EQ(RemoteConfigService::fileReads(), 2) << c.file;
    // A failed fetch records a time 1770 s before the present, which leaves 30 s of the 1800 s
    // period. After the failure at 10:00:30 the recorded time is 9:31:00, so the next try is due
    // at 10:01:00.
    EXPECT_EQ(GameABTests::lastFetchingAndActivating(),
              GameABTests::isFirebaseRemoteConfigUpToDate() ? c.next : c.next.AddSeconds(-1770));
    int warnings = 0;
    // The comparison adds 1 for a matching line and 0 for any other.
    for (const auto& line : log.lines()) warnings += line.text == "Firebase - Fetching failed. Retrying in 30 seconds";
    EXPECT_EQ(warnings, GameABTests::isFirebaseRemoteConfigUpToDate() ? 0 : 2) << "one line per failed fetch";
    // 6 comes from the fetched file; 3 is the compiled default that remains when both fetches
    // fail.
    EXPECT_EQ(GameABTests::dailyDash().startingAttempts.Get(), GameABTests::isFirebaseRemoteConfigUpToDate() ? 6 : 3);
  }
}

// The service keeps what it read for 900 s. A fetch inside that time succeeds from the cache
// without opening the file, yet still moves the time of the last fetch.
TEST_F(GameABTestsTest, ServiceServesAReadWithinTheCacheExpirationAndFetchNowRestartsThePeriod) {
  WriteConfig(R"({"dd_starting_attempts":"6"})");
  ASSERT_TRUE(GameABTests::InitializeRemoteConfig());
  GameABTests::FetchRemoteConfigNow();
  EXPECT_EQ(RemoteConfigService::fileReads(), 1);
  WriteConfig(R"({"dd_starting_attempts":"7"})");
  // One second short of the expiration: the new file with 7 is not read, and the value stays 6.
  g_now = g_now.AddSeconds(899);
  GameABTests::FetchRemoteConfigNow();
  EXPECT_EQ(RemoteConfigService::fileReads(), 1);
  EXPECT_EQ(GameABTests::dailyDash().startingAttempts.Get(), 6);
  EXPECT_EQ(GameABTests::lastFetchingAndActivating(), g_now);
  // 900 s after the file was read, though just 1 s after the last fetch, so the cache's age counts
  // from the read.
  g_now = g_now.AddSeconds(1);
  GameABTests::FetchRemoteConfigNow();
  EXPECT_EQ(RemoteConfigService::fileReads(), 2);
  EXPECT_EQ(GameABTests::dailyDash().startingAttempts.Get(), 7);
}

// A failing step must leave the settings uninitialised but readable from the registry, and a later
// attempt must be able to succeed in the same process.
TEST_F(GameABTestsTest, EachInitialisationStepCanFailAndLeavesTheSettingsOnTheRegistry) {
  struct Case {
    RemoteConfigService::Step step;
    const char* error;
  };
  const Case cases[] = {
      {RemoteConfigService::Step::SetDefaults, "Firebase - Set default values remote configuration is not completed."},
      {RemoteConfigService::Step::SetSettings, "Firebase - Set config for remote configuration is not completed."},
  };
  for (const Case& c : cases) {
    GameABTests::ResetRemoteConfig();
    WriteConfig(R"({"dd_starting_attempts":"6"})");
    RemoteConfigService::SetFailure(c.step, true);
    LogCapture log;
    EXPECT_FALSE(GameABTests::InitializeRemoteConfig());
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
    EXPECT_FALSE(GameABTests::isFirebaseRemoteConfigInitialized());
    // The update does nothing while initialisation is incomplete, so the waiting file with 6 is
    // not opened and 3 is read.
    GameABTests::UpdateRemoteConfig();
    EXPECT_EQ(RemoteConfigService::fileReads(), 0) << c.error;
    EXPECT_EQ(GameABTests::dailyDash().startingAttempts.Get(), 3);
    // With the failure lifted, the same call completes and the next update fetches.
    RemoteConfigService::SetFailure(c.step, false);
    EXPECT_TRUE(GameABTests::InitializeRemoteConfig());
    GameABTests::UpdateRemoteConfig();
    EXPECT_EQ(GameABTests::dailyDash().startingAttempts.Get(), 6);
  }
  // A fetch that fails inside the service is a failed fetch too.
  RemoteConfigService::SetFailure(RemoteConfigService::Step::Fetch, true);
  // Moves the clock a full period on, so that a fetch is due after the one that succeeded in the
  // loop.
  g_now = g_now.AddSeconds(1800);
  LogCapture log;
  GameABTests::UpdateRemoteConfig();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Firebase - Fetching failed. Retrying in 30 seconds"));
  // The switch belongs to the service, not to this test, so it is turned off again.
  RemoteConfigService::SetFailure(RemoteConfigService::Step::Fetch, false);
}

TEST_F(GameABTestsTest, CurrentEventRunsBetweenItsUtcDatesBothIncluded) {
  const auto& event = GameABTests::currentEvent();
  // The compiled event name "none" counts as no event, so the result is empty; neither that name
  // nor an empty one is reported as active.
  EXPECT_EQ(event.GetCurrentActiveEvent(Utc(1994, 3, 27, 15, 31)), "");
  EXPECT_FALSE(event.IsEventActive("none", Utc(2024, 7, 1, 10, 0)));
  EXPECT_FALSE(event.IsEventActive("", Utc(1994, 3, 27, 15, 30)));

  Fetch(R"({"current_event_name":"Halloween","current_event_start_date":"2024-10-30 10:00",
            "current_event_end_date":"2024-11-01 10:00"})");
  struct Case {
    DateTime at;
    const char* active;
  };
  // Checks both edges: a minute before the start is too early, the exact start and the exact end
  // belong to the event, and one second after the end is too late.
  const Case cases[] = {{Utc(2024, 10, 30, 9, 59), ""},
                        {Utc(2024, 10, 30, 10, 0), "Halloween"},
                        {Utc(2024, 11, 1, 10, 0), "Halloween"},
                        {Utc(2024, 11, 1, 10, 0, 1), ""}};
  for (const Case& c : cases) EXPECT_EQ(event.GetCurrentActiveEvent(c.at), c.active) << c.at.ToRoundTripString();
  // Letter case is ignored here, unlike the event names of sale offers.
  EXPECT_TRUE(event.IsEventActive("HALLOWEEN", Utc(2024, 10, 31, 0, 0)));
  EXPECT_EQ(event.GetStartDate(), Utc(2024, 10, 30, 10, 0));

  // The start date cannot be read and the end date is absent, so the named event does not run and
  // one breadcrumb is written.
  Fetch(R"({"current_event_name":"Halloween","current_event_start_date":"soon"})");
  std::vector<std::string> crumbs;
  ZarnothUtils::Log::SetBreadcrumbSink([&](std::string_view line) { crumbs.emplace_back(line); });
  EXPECT_EQ(event.GetCurrentActiveEvent(Utc(2024, 10, 31, 0, 0)), "");
  // The sink refers to the local list, so it must be removed before that list goes out of scope.
  ZarnothUtils::Log::SetBreadcrumbSink({});
  ASSERT_EQ(crumbs.size(), 1u);
  EXPECT_NE(crumbs[0].find("Missing start/end date"), std::string::npos);
  EXPECT_NE(crumbs[0].find("GameABTests:GetCurrentActiveEvent()"), std::string::npos);
  EXPECT_EQ(event.GetStartDate(), DateTime::MinValue());
}

// The start minute belongs to the sale and the end minute does not: 10:00 on the first day is
// active, 9:59 on the second still is, and 10:00 is not. The current event, by contrast, includes
// its end.
TEST_F(GameABTestsTest, SaleRunsFromItsLocalStartMinuteUntilItsEndMinute) {
  const auto& store = GameABTests::store();
  EXPECT_FALSE(store.IsSaleActive(Utc(2024, 5, 1, 12, 0)));
  Fetch(R"({"store_sale_name":"spring","store_sale_offers_event_name":"spring_offers",
            "store_sale_start_date":"2024-05-01 10:00","store_sale_end_date":"2024-05-02 10:00"})");
  std::string name, offers;
  EXPECT_TRUE(store.IsSaleActive(Utc(2024, 5, 1, 10, 0), name, offers));
  EXPECT_EQ(name, "spring");
  EXPECT_EQ(offers, "spring_offers");
  // Outside the sale the output arguments are overwritten, so the name from the previous call does
  // not remain.
  EXPECT_FALSE(store.IsSaleActive(Utc(2024, 5, 2, 10, 0), name, offers));
  EXPECT_EQ(name, "");
  EXPECT_FALSE(store.IsSaleActive(Utc(2024, 5, 1, 9, 59)));
  EXPECT_EQ(store.GetActiveSaleName(Utc(2024, 5, 2, 9, 59)), "spring");

  // An offer takes part when its flag is set and its event name equals the fetched one. The last
  // three each break one of these conditions.
  const GameABTests::SaleOffer inSale{true, "spring_offers"}, otherCase{true, "Spring_Offers"},
      notInSales{false, "spring_offers"}, noEvent{true, ""};
  const DateTime during = Utc(2024, 5, 1, 12, 0);
  EXPECT_TRUE(store.IsOfferInSale(&inSale, during));
  EXPECT_FALSE(store.IsOfferInSale(&otherCase, during)) << "event names compare exactly";
  EXPECT_FALSE(store.IsOfferInSale(&notInSales, during));
  EXPECT_FALSE(store.IsOfferInSale(&noEvent, during));
  // A null offer is an accepted argument and simply not in the sale.
  EXPECT_FALSE(store.IsOfferInSale(nullptr, during));
  // A matching offer is still refused once the sale is over.
  EXPECT_FALSE(store.IsOfferInSale(&inSale, Utc(2024, 5, 3, 0, 0)));

  Fetch(R"({"store_sale_name":"spring","store_sale_offers_event_name":"",
            "store_sale_start_date":"2024-05-01 10:00","store_sale_end_date":"2024-05-02 10:00"})");
  // The time is inside the dates and the sale has a name; the empty offers event alone switches it
  // off.
  EXPECT_FALSE(store.IsSaleActive(during)) << "no offers event, no sale";
}

// Both ends are excluded: exactly 12:00 on the first or the last day is outside, 12:01 on the
// first is inside.
TEST_F(GameABTestsTest, SponsorPopupIsOnlyStrictlyInsideItsWindowAndABadDateClosesIt) {
  const auto& popup = GameABTests::lubrexPopup();
  // With the compiled settings the popup is closed on this date.
  EXPECT_FALSE(popup.IsWithinTimeSpan(DateTime(2024, 1, 1)));
  EXPECT_EQ(popup.GetMinTimeBetweenViews(), TimeSpan::FromMinutes(12));
  EXPECT_EQ(popup.GetLocation(), "somewhere");
  Fetch(R"({"lubrex_popup_start_date":"2024-06-01 12:00","lubrex_popup_end_date":"2024-06-03 12:00"})");
  EXPECT_FALSE(popup.IsWithinTimeSpan(DateTime(2024, 6, 1, 12, 0)));
  EXPECT_TRUE(popup.IsWithinTimeSpan(DateTime(2024, 6, 1, 12, 1)));
  EXPECT_FALSE(popup.IsWithinTimeSpan(DateTime(2024, 6, 3, 12, 0)));

  // The end date is still readable, but one bad date is enough to close the window.
  Fetch(R"({"lubrex_popup_start_date":"June first","lubrex_popup_end_date":"2024-06-03 12:00"})");
  LogCapture log;
  EXPECT_FALSE(popup.IsWithinTimeSpan(DateTime(2024, 6, 2)));
  EXPECT_FALSE(popup.IsWithinTimeSpan(DateTime(2024, 6, 2)));
  // The accessor returns an empty optional for a bad date, unlike the store and event dates, which
  // read as MinValue.
  EXPECT_FALSE(popup.GetStartDate().has_value());
  // The same bad text was read three times by now and reported once.
  EXPECT_EQ(FetchErrors(log), 1);
}

TEST_F(GameABTestsTest, TeamsAreLiveOnceTheDeviceClockPassesTheStartDate) {
  const auto& teams = GameABTests::teamsSettings();
  // The fixture's date in 2024 lies after the compiled start date.
  EXPECT_TRUE(teams.IsTeamsLive());
  // Exactly the start time is not yet live; the comparison is strict, and one second later it
  // passes.
  g_now = Utc(2022, 4, 28, 15, 30);
  EXPECT_FALSE(teams.IsTeamsLive());
  g_now = Utc(2022, 4, 28, 15, 30, 1);
  EXPECT_TRUE(teams.IsTeamsLive());
  Fetch(R"({"teams_start_date":"someday"})");
  EXPECT_EQ(teams.GetStartDate(), DateTime::MinValue());
  // The clock is later than MinValue, so a plain comparison would say live. An unreadable start
  // date has to be treated as not started.
  EXPECT_FALSE(teams.IsTeamsLive());
}

// Reads the compiled settings first, then a config of valid and partial texts, then one of broken
// texts, because the fallbacks differ from one setting to the next.
TEST_F(GameABTestsTest, JsonOperationsParseTheirSettingsWithTheirFallbacks) {
  EXPECT_EQ(GameABTests::updates().GetPromptBehavior(), GameABTests::Updates::UpdatePromptBehavior::MainMenu);
  const auto gifts = GameABTests::wallet().GetStartupGifts();
  // Compares the four gift amounts at once as a tuple, in the order soft, hard, nitro, rewind.
  EXPECT_EQ(std::tie(gifts.soft, gifts.hard, gifts.nitro, gifts.rewind), std::make_tuple(100, 10, 0, 5));
  const auto career = GameABTests::career().difficultyParameters();
  EXPECT_EQ(career.defaultValues.failedAttemptsToIncrease, 3);
  EXPECT_EQ(career.defaultValues.failedAttemptsToReduce, 10);
  EXPECT_TRUE(career.zones.empty());
  EXPECT_EQ(GameABTests::nativeAds().GetAdsEnabled().size(), 7u);
  EXPECT_EQ(GameABTests::nativeAds().GetAdsEnabled().at("end_1"), "fallback");
  EXPECT_EQ(GameABTests::store().GetProPassPopupSettings().maxDelay, 24);
  EXPECT_EQ(GameABTests::store().GetDailyDealPopupSettings().minutesAfterSessionStart, 5);
  EXPECT_TRUE(GameABTests::store().GetTopSellerOffers().empty());
  EXPECT_TRUE(GameABTests::store().HasKey("store_offer_2"));
  // The lookup by key returns the address of the member itself, not a copy.
  EXPECT_EQ(GameABTests::store().GetProperty("store_offer_2"), &GameABTests::store().offer2);
  EXPECT_FALSE(GameABTests::store().HasKey("store_offer_4"));

  // Captures both fetches that follow, so the 3 errors counted at the end include the 0 counted
  // halfway.
  LogCapture log;
  Fetch(R"({"update_popup_prompt_behavior":"Main_Menu", "wallet_startup_gift":"{\"SOFT\":\"50\"}",
            "career_difficulty_parameters":"{\"defaultValues\":{\"failedAttemptsToIncrease\":2},\"zones\":{\"3\":{\"isDisabled\":true}}}",
            "ads_remote_billboards":"[{\"name\":\"a\",\"url\":\"https://files/a.png\"}]",
            "store_top_seller_offers":"[\"x\",\"y\"]",
            "crosspromo_settings":"[{\"id\":\"p\",\"imageUrl\":\"https://files/p.png\",\"startDate\":\"2024-06-01T00:00:00Z\",\"showNumTimes\":\"3\"}]"})");
  // "Main_Menu" is not a known spelling, so it reads as None and not as the compiled MainMenu.
  EXPECT_EQ(GameABTests::updates().GetPromptBehavior(), GameABTests::Updates::UpdatePromptBehavior::None);
  EXPECT_EQ(GameABTests::wallet().GetStartupGifts().soft, 50);
  // A partial JSON object changes the fields it names: soft becomes 50 while hard keeps its
  // default of 10.
  EXPECT_EQ(GameABTests::wallet().GetStartupGifts().hard, 10);
  const auto set = GameABTests::career().difficultyParameters();
  EXPECT_EQ(set.defaultValues.failedAttemptsToIncrease, 2);
  EXPECT_EQ(set.defaultValues.failedAttemptsToReduce, 10);
  EXPECT_TRUE(set.zones.at("3").isDisabled);
  // The zone sets isDisabled alone, so its other fields take the defaults.
  EXPECT_EQ(set.zones.at("3").failedAttemptsToReduce, 10);
  const auto billboards = GameABTests::ads().GetRemoteBillboardInfos();
  ASSERT_EQ(billboards.size(), 1u);
  // One pair shares the address and the other shares the name, which shows that the id depends on
  // the address alone.
  const GameABTests::Ads::RemoteBillboardInfo sameUrl{"b", "https://files/a.png"}, otherUrl{"a", "https://files/b.png"};
  EXPECT_EQ(billboards[0].id(), sameUrl.id());
  EXPECT_NE(billboards[0].id(), otherUrl.id());
  EXPECT_EQ(GameABTests::store().GetTopSellerOffers(), (std::vector<std::string>{"x", "y"}));
  const auto promos = GameABTests::crossPromoPopup().GetCrossPromoPopupSettings();
  ASSERT_EQ(promos.size(), 1u);
  EXPECT_EQ(promos[0].startDate, Utc(2024, 6, 1, 0, 0));
  // The quoted "3" is accepted for a number.
  EXPECT_EQ(promos[0].showNumTimes, 3);
  EXPECT_EQ(FetchErrors(log), 0);

  Fetch(R"({"update_popup_prompt_behavior":"event", "wallet_startup_gift":"not json",
            "career_difficulty_parameters":"{\"zones\":null}", "ads_remote_billboards":"[{",
            "store_pro_pass_promo_settings":"{\"zone\":\"two\"}"})");
  EXPECT_EQ(GameABTests::updates().GetPromptBehavior(), GameABTests::Updates::UpdatePromptBehavior::EventMenu);
  // An unreadable gift returns to the compiled 100, not to the 50 fetched before.
  EXPECT_EQ(GameABTests::wallet().GetStartupGifts().soft, 100);
  // A null zones entry is no error: the defaults apply and nothing is logged.
  EXPECT_EQ(GameABTests::career().difficultyParameters().defaultValues.failedAttemptsToIncrease, 3);
  EXPECT_TRUE(GameABTests::ads().GetRemoteBillboardInfos().empty());
  // The second read checks that the broken list is not reported again.
  EXPECT_TRUE(GameABTests::ads().GetRemoteBillboardInfos().empty());
  // The unreadable zone discards the whole record, so maxDelay is 0 here and not the compiled 24.
  EXPECT_EQ(GameABTests::store().GetProPassPopupSettings().maxDelay, 0) << "a zeroed record";
  EXPECT_EQ(FetchErrors(log), 3) << "the gift, the billboards and the pro pass, once each";
}

// The two answers are not opposites: for "0.0.0", "2.0" and "9.9.9" both are false, so callers
// must not derive one from the other. The cases treat 1.4.12 as this build's version; a change of
// that version means new cases.
TEST_F(GameABTestsTest, UpdatePromptsCompareTheRemoteVersionWithThisBuilds) {
  struct Case {
    const char* version;
    bool latest, older;
  };
  const Case cases[] = {
      {"0.0.0", false, false},  // the default: not a valid version
      {"1.4.12", true, false}, {"1.4.11", true, false},  {"1.4.13", false, true},
      {"2.0", false, false},   {"1.5.0.7", false, true}, {"9.9.9", false, false},
  };
  for (const Case& c : cases) {
    // Puts the version between two pieces of JSON text; the raw string ends just after the value's
    // opening quote.
    Fetch(std::string(R"({"update_popup_version":")") + c.version + "\"}");
    EXPECT_EQ(GameABTests::updates().IsRunningLatestVersion(), c.latest) << c.version;
    EXPECT_EQ(GameABTests::updates().IsRunningOlderVersion(), c.older) << c.version;
  }
}

TEST_F(GameABTestsTest, CacheNamesAreTheAddressHashInLowerCaseHex) {
  // FNV-1a of "a"; no leading zeros.
  EXPECT_EQ((GameABTests::Ads::RemoteBillboardInfo{"x", "a"}.id()), "e40c292c");
  GameABTests::CrossPromoPopup::CrossPromoPopupSettings promo;
  // The promotion's file name is built from its image address by the same rule, so equal addresses
  // give equal names in both types.
  promo.imageUrl = "a";
  EXPECT_EQ(promo.filename(), "e40c292c");
}

}  // namespace
