// The analytics façade over the local vendor services: what each event carries and in which
// order, what it adds to the events log, the user properties, the counters behind the
// user-acquisition events, push messaging, crash keys and the digest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Preferences.h"
#include "foundation/remote/GameABTests.h"
#include "foundation/util/Log.h"
#include "platform/analytics/AnalyticsSink.h"
#include "platform/analytics/LocalVendors.h"
#include "shared/FreshPlatform.h"
#include "shared/FreshRemoteSettings.h"
#include "shared/FreshUserData.h"
#include "userdata/Analytics.h"
#include "userdata/SingularInterface.h"
#include "userdata/UserDataRun.h"
#include "userdata/UserDataFixture.h"
#include "userdata/sections/EventsLog.h"
#include "userdata/sections/Onboarding.h"
#include "userdata/sections/Settings.h"

namespace udtest {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using platform::Vendors;

// Starts each test with loaded user data, fresh platform objects and collection switched on. Tests
// call the façade and then read back the files that the local vendors write under the persistent
// data path, one JSON object per line, so they check what was really sent rather than calls on a
// mock.
class AnalyticsTest : public UserDataTest {
 protected:
  void SetUp() override {
    UserDataTest::SetUp();
    glimra::testkit::FreshRemoteSettings();
    // Clears the run before Init, so flags and platform objects left by an earlier test can't
    // count as this test's setup.
    Reset();
    ASSERT_TRUE(LoadAll());
    Analytics::Init();
    Analytics::EnableAnalytics();
    // Events are dropped while collection is off, so a failed setup stops here instead of showing
    // up as missing events in each test.
    ASSERT_TRUE(Analytics::run().areFirebaseAnalyticsInitialized);
  }
  void TearDown() override {
    Reset();
    // Drops the functions tests put in with Edit, such as the player's age or the equipped mods,
    // before the next test can see them.
    UserDataServices::Install({});
    UserDataTest::TearDown();
  }
  // Also called by tests that need the state before Init; they have to run Init and
  // EnableAnalytics again themselves.
  static void Reset() {
    glimra::testkit::FreshUserDataRun();
    glimra::testkit::FreshPlatform();
  }
  // The analytics file's lines: events, or with `properties` the user properties.
  static std::vector<json> Lines(const std::string& file = platform::AnalyticsSink::fileName) {
    std::vector<json> lines;
    // A file that doesn't exist yet gives no lines, so "nothing was sent" reads as an empty list
    // and not as an error.
    std::ifstream in(engine::Application::PersistentDataPath() + "/" + file);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return lines;
  }
  // Parameters of each event with this exact name, in the order sent: index 0 is the earliest
  // since the file was last removed.
  static std::vector<json> Events(const std::string& name) {
    std::vector<json> out;
    for (auto& line : Lines())
      if (line.contains("event") && line["event"] == name) out.push_back(line["params"]);
    return out;
  }
  // The keys come out in the order they were written because json is the ordered variant here; the
  // default one would sort them and hide a wrong order.
  static std::vector<std::string> Keys(const json& params) {
    std::vector<std::string> keys;
    for (auto it = params.begin(); it != params.end(); ++it) keys.push_back(it.key());
    return keys;
  }
  // A later line for the same property replaces the earlier one, so the map holds the last value
  // sent. Tests can update several times without removing the file.
  static std::map<std::string, std::string> Properties() {
    std::map<std::string, std::string> out;
    for (auto& line : Lines())
      if (line.contains("property")) out[line["property"]] = line["value"];
    return out;
  }
  static std::vector<std::string> AttributionCalls() {
    std::vector<std::string> calls;
    for (auto& line : Lines(platform::LocalAttribution::fileName)) calls.push_back(line["call"]);
    return calls;
  }
  // A reference to the live log, so sizes must be copied before a call to measure what it adds.
  static auto& Log() { return PlayerData().eventsLog.data; }
};

TEST_F(AnalyticsTest, EventsCarryTheirParametersInOrderWithTheirTypes) {
  // Longer than the 100 characters a text parameter may carry; the error must arrive cut to its
  // first 100.
  const std::string longError(250, 'e');
  Analytics::StartupEvent("load_nations_error", longError);
  Analytics::StartupEvent("loaded_wallet");
  // Flags travel as numbers: true for a typed name arrives as 1, and the two-letter "Ab" gives
  // valid_username 0.
  Analytics::CreateAccountEvent("create", 2, true, "Ab", "taken");
  Analytics::Login("login_menu", false, "google", "");
  Analytics::EventOffer("store", std::string(120, 'p'), Analytics::OfferAction::Impression, "x");
  // The first name is unset, so the purchase id comes from the next one, "Gem Pack", and not from
  // "name_key".
  Analytics::EventOffer("store", Analytics::StoreOfferNames{std::nullopt, "Gem Pack", "name_key"},
                        Analytics::OfferAction::Conversion, "");
  // With no name set at all the offer is still sent, with an empty purchase id.
  Analytics::EventOffer("store", Analytics::StoreOfferNames{}, Analytics::OfferAction::Conversion, "");

  const auto startup = Events("startup");
  ASSERT_EQ(startup.size(), 2u);
  EXPECT_EQ(startup[0]["error"], std::string(100, 'e'));
  EXPECT_TRUE(startup[1]["error"].is_null());  // absent: none given
  const auto account = Events("create_account");
  ASSERT_EQ(account.size(), 1u);
  EXPECT_EQ(Keys(account[0]),
            (std::vector<std::string>{"action", "retry", "did_type_username", "username", "valid_username", "error"}));
  EXPECT_EQ(account[0]["retry"], 2);
  EXPECT_EQ(account[0]["did_type_username"], 1);
  EXPECT_EQ(account[0]["valid_username"], 0);  // too short for a user name
  EXPECT_EQ(Events("login")[0]["success"], 0);
  const auto offers = Events("offer");
  ASSERT_EQ(offers.size(), 3u);
  EXPECT_EQ(offers[0]["purchase_id"], std::string(100, 'p'));
  EXPECT_EQ(offers[0]["action"], "impression");
  EXPECT_EQ(offers[1]["purchase_id"], "Gem Pack");
  EXPECT_EQ(offers[1]["action"], "conversion");
  EXPECT_EQ(offers[2]["purchase_id"], "");
}

// SetUp has already switched collection on, so the test resets and stops between Init and
// EnableAnalytics. The calls made there must leave no trace later, which rules out a queue that is
// flushed once collection starts.
TEST_F(AnalyticsTest, NothingIsSentOrQueuedBeforeCollectionIsOn) {
  Reset();
  Analytics::Init();
  Analytics::StartupEvent("early");
  // 5000 is far above the small routine amounts the events log skips, so an empty log below can
  // only come from collection being off.
  Analytics::EventPlayerEarnings("", Analytics::CurrencyType::soft_currency, 5000, 5000, "shop");
  Analytics::UserAcquisitionEvent("zarn_goals_visits");
  Analytics::EnableAnalytics();
  Analytics::StartupEvent("late");
  const auto startup = Events("startup");
  ASSERT_EQ(startup.size(), 1u);
  EXPECT_EQ(startup[0]["action"], "late");
  EXPECT_TRUE(Events("earn_virtual_currency").empty());
  EXPECT_TRUE(Log().regularLogs.empty());
  EXPECT_TRUE(AttributionCalls().empty());
}

TEST_F(AnalyticsTest, UnavailableLibrariesKeepCollectionOffForTheRun) {
  Reset();
  auto service = std::make_unique<platform::LocalAnalyticsService>();
  service->dependencyStatus = platform::DependencyStatus::UnavailableUpdaterequired;
  // Put in after Reset and before Init, so the dependency check of this run gets the unavailable
  // status.
  platform::PlatformObjects::Edit([&](platform::PlatformObjects& r) { r.analytics = std::move(service); });
  engine::LogCapture log;
  Analytics::Init();
  Analytics::EnableAnalytics();
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableUpdaterequired"));
  // An answered check is not a passed one: the answer is in, yet collection and messaging both
  // stay off.
  EXPECT_TRUE(Analytics::hasAnsweredDependencyCheck());
  EXPECT_FALSE(Analytics::run().areFirebaseAnalyticsInitialized);
  EXPECT_FALSE(Analytics::isReadyToEnableFirebaseMessaging());
  // EnableAnalytics was called above, so this shows that asking for collection can't override the
  // failed check.
  Analytics::StartupEvent("dropped");
  EXPECT_TRUE(Lines().empty());
  // The social network is set up whatever the analytics libraries say.
  EXPECT_TRUE(Vendors::social().isInitialized());
}

TEST_F(AnalyticsTest, EarningsPurchasesAndItemsFillTheEventsLog) {
  using CT = Analytics::CurrencyType;
  // For daily goals and career tracks an amount from 1 to 999 counts as small: 500 and 999 add no
  // record, while 1000 and 0 add one. The source "shop" is recorded even at 500.
  struct Case {
    const char* name;
    int64_t amount;
    const char* source;
    size_t regular;  // records added
  };
  // Small routine earnings are not recorded; the same sources at 1000 or at 0 are.
  for (const Case& c :
       {Case{"routine daily goal", 500, "daily_goal_3", 0}, Case{"large daily goal", 1000, "daily_goal_3", 1},
        Case{"routine track", 999, "career_completed_track_2", 0}, Case{"nothing earned", 0, "daily_goal_3", 1},
        Case{"other source", 500, "shop", 1}}) {
    SCOPED_TRACE(c.name);
    // The cases add to the same log and file, so each one measures growth from its own start.
    const size_t before = Log().regularLogs.size();
    const size_t events = Events("earn_virtual_currency").size();
    Analytics::EventPlayerEarnings("", CT::soft_currency, c.amount, c.amount, c.source);
    // The filter applies to the events log alone; the analytics event goes out for each case.
    EXPECT_EQ(Events("earn_virtual_currency").size(), events + 1);
    EXPECT_EQ(Log().regularLogs.size() - before, c.regular);
  }
  EXPECT_EQ(Keys(Events("earn_virtual_currency")[0]),
            (std::vector<std::string>{"virtual_currency_name", "value", "new_balance", "source"}));

  // Measured after the loop above, so its records don't count towards the purchases.
  const size_t important = Log().importantLogs.size(), regular = Log().regularLogs.size();
  Analytics::EventPlayerPurchase(CT::soft_currency, 100, 0.99, "USD", "reward_1", "store", 500, "wallet_1");
  Analytics::EventPlayerPurchase(CT::hard_currency, 50, 0.99, "USD", "reward_2", "store", 60, "wallet_2");
  Analytics::EventReceivedItem("race_7", std::string(130, 'i'), "wallet_3", 1, "reward_3", "race");
  // Only the hard currency purchase goes to the important log.
  EXPECT_EQ(Log().importantLogs.size() - important, 1u);
  EXPECT_EQ(Log().regularLogs.size() - regular, 2u);  // the soft purchase and the item

  const auto spend = Events("spend_virtual_currency");
  ASSERT_EQ(spend.size(), 2u);
  EXPECT_EQ(Keys(spend[0]),
            (std::vector<std::string>{"virtual_currency_name", "value", "currency_code", "spreadsheet_usd_price",
                                      "item_name", "source", "balance_before_purchase"}));
  EXPECT_EQ(spend[1]["virtual_currency_name"], "hard_currency");
  // Each purchase is also an offer conversion on its source screen.
  const auto offers = Events("offer");
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[1], json::parse(R"({"screen":"store","purchase_id":"reward_2","action":"conversion","extra":""})"));
  const auto item = Events("received_item");
  ASSERT_EQ(item.size(), 1u);
  EXPECT_EQ(item[0]["race_id"], "race_7");
  // The 130-character item id is cut to 100 like other long texts.
  EXPECT_EQ(item[0]["item_id"], std::string(100, 'i'));
}

TEST_F(AnalyticsTest, APurchaseInASeasonCarriesTheSeasonLast) {
  // The season is fetched after Init, so it must be looked up when the event is sent. Without one
  // the purchase has only the seven keys checked in the test above.
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(R"({"battle_pass_name":"winter_1"})"));
  Analytics::EventPlayerPurchase(Analytics::CurrencyType::soft_currency, 1, 0, "", "r", "s", 0, "w");
  const auto spend = Events("spend_virtual_currency");
  ASSERT_EQ(spend.size(), 1u);
  EXPECT_EQ(Keys(spend[0]).back(), "season_id");
  EXPECT_EQ(spend[0]["season_id"], "winter_1");
}

TEST_F(AnalyticsTest, RaceEventsDescribeTheEquipmentAndMods) {
  auto& equipment = PlayerData().equipment.data;
  equipment.bikeTier = 3;
  auto& bike = equipment.currentBike();
  // Parts are keyed by slot number: 5 is reported as the hood, 0 as the bar and 3 as the skis.
  // Seat, track and tires are left out on purpose to show how gaps are written.
  bike.bikePartsIds = {{5, "hood_a"}, {0, "bar_a"}, {3, "skis_a"}};
  // Decals are keyed by the part's id, not by its slot, so this one follows "hood_a".
  bike.overrideBikePartDecal["hood_a"] = "flames";
  bike.SetStats(10, 20, 30, 40, 50);
  // Index 0 is reported as the helmet and 1 as the goggles. Only the goggles get a colour, so a
  // swapped order would show in the joined text.
  equipment.rider.riderGearDecal = {{0, "helmet_d"}, {1, "goggles_d"}};
  equipment.rider.riderGearColor0 = {{1, "red"}};

  Analytics::EventRaceStarted("r1", Analytics::RaceType::career_race, "track_1", 4, 2);
  // Installed between the two events: the started race has no source for mods and reports
  // "nothing_0_0" three times, while the ended race can ask for each slot.
  UserDataServices::Edit([](auto& s) {
    s.equippedModAnalyticsId = [](int32_t slot) -> std::optional<std::string> {
      if (slot == 3) return "SkiMod_2_15";
      return std::nullopt;
    };
  });
  Analytics::EventRaceEnded("r1", Analytics::RaceType::daily_dash_race, Analytics::EndReasonType::exit_to_menu, 1, 2, 3,
                            4, -10, 61.5, 3.25, 900, 2, 5, 6);

  const auto started = Events("race_started");
  ASSERT_EQ(started.size(), 1u);
  // Tier and difficulty are sent as texts, "3" and "2", while the player count stays a number.
  EXPECT_EQ(started[0], json::parse(R"({"race_id":"r1","race_type":"career_race","track_id":"track_1",
      "player_count":4,"bike_tier":"3","difficulty":"2","ski_mod":"nothing_0_0","frame_mod":"nothing_0_0",
      "track_mod":"nothing_0_0"})"));
  EXPECT_EQ(Keys(started[0]), (std::vector<std::string>{"race_id", "race_type", "track_id", "player_count", "bike_tier",
                                                        "difficulty", "ski_mod", "frame_mod", "track_mod"}));
  const auto ended = Events("race_ended");
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(Keys(ended[0]), (std::vector<std::string>{"race_id",
                                                      "race_type",
                                                      "end_reason",
                                                      "race_duration",
                                                      "crashes",
                                                      "restarts",
                                                      "pauses",
                                                      "initial_wait_time",
                                                      "placement",
                                                      "nitro_used",
                                                      "rewind_used",
                                                      "rider_gear_helmet_and_goggles",
                                                      "rider_gear_gloves_and_jersey",
                                                      "rider_gear_pants_and_boots",
                                                      "bike_parts_hood_and_bar",
                                                      "bike_parts_seat_and_track",
                                                      "bike_parts_skis_and_tires",
                                                      "bike_decals_hood_and_bar",
                                                      "bike_decals_seat_and_Track",
                                                      "bike_decals_skis",
                                                      "bike_stats",
                                                      "difficulty",
                                                      "ski_mod",
                                                      "frame_mod",
                                                      "track_mod"}));
  const auto& e = ended[0];
  EXPECT_EQ(e["race_type"], "daily_dash_race");
  EXPECT_EQ(e["end_reason"], "exit_to_menu");
  EXPECT_EQ(e["race_duration"], 61.5);
  EXPECT_EQ(e["initial_wait_time"], 3.25);
  // Two decals come first, then the two colours. The helmet has no colour, so its place stays
  // empty between the commas: "helmet_d, goggles_d, , red".
  EXPECT_EQ(e["rider_gear_helmet_and_goggles"], "helmet_d, goggles_d, , red");
  // Empty gear still keeps its four places, so a reader can split the text by position.
  EXPECT_EQ(e["rider_gear_gloves_and_jersey"], ", , , ");
  EXPECT_EQ(e["bike_parts_hood_and_bar"], "hood_a, bar_a");
  EXPECT_EQ(e["bike_parts_seat_and_track"], ", ");
  EXPECT_EQ(e["bike_parts_skis_and_tires"], "skis_a");
  // The hood's decal fills the first of four places; the bar has none.
  EXPECT_EQ(e["bike_decals_hood_and_bar"], "flames, , , ");
  EXPECT_EQ(e["bike_stats"], 250);
  // Slot 3 is the ski mod. The other slots answer with no value and fall back to "nothing_0_0".
  EXPECT_EQ(e["ski_mod"], "SkiMod_2_15");
  EXPECT_EQ(e["frame_mod"], "nothing_0_0");
}

TEST_F(AnalyticsTest, AdRevenueAboveZeroIsLoggedTwiceAndReportedForAttribution) {
  SingularInterface::Initialize();
  // Counted after Initialize, so the calls that starting attribution makes itself are left out.
  const size_t calls = AttributionCalls().size();
  // Zero and negative revenue must reach neither the events nor attribution.
  for (double revenue : {0.0, -0.5}) Analytics::EventAdRevenuePaid({"unit_1", "level_complete", "net", revenue});
  EXPECT_TRUE(Events("custom_ad_impression").empty());
  EXPECT_EQ(AttributionCalls().size(), calls);

  Analytics::EventAdRevenuePaid({"unit_1", "level_complete", "net", 0.004});
  const auto custom = Events("custom_ad_impression");
  const auto standard = Events("ad_impression");
  ASSERT_EQ(custom.size(), 1u);
  ASSERT_EQ(standard.size(), 1u);
  // The same payment goes out under two event names with equal parameters.
  EXPECT_EQ(custom[0], standard[0]);
  EXPECT_EQ(Keys(custom[0]),
            (std::vector<std::string>{"ad_platform", "ad_unit_name", "ad_format", "value", "currency", "ad_source"}));
  EXPECT_EQ(custom[0]["ad_platform"], "AppLovin");
  EXPECT_EQ(custom[0]["value"], 0.004);
  auto lines = Lines(platform::LocalAttribution::fileName);
  // The last line is the latest call, so the revenue report must come after those made at start.
  ASSERT_EQ(lines.back()["call"], "adRevenue");
  EXPECT_EQ(lines.back()["adPlatform"], "AppLovin");
  EXPECT_EQ(lines.back()["placement"], "level_complete");
}

TEST_F(AnalyticsTest, CountersSendTheirUserAcquisitionEventsFromTheirThresholds) {
  // Compares whole names, so "zarn_attempts_finish_8" isn't counted as "zarn_attempts_finish".
  auto count = [](const char* name) {
    size_t n = 0;
    for (auto& line : Lines())
      if (line.contains("event") && line["event"] == name) ++n;
    return n;
  };
  std::vector<size_t> visits;
  // Records the running total after each visit, which shows both where the threshold lies and that
  // later visits go on sending.
  for (int i = 0; i < 4; ++i) {
    Analytics::AddGarageVisits();
    visits.push_back(count("zarn_garage_visits"));
  }
  EXPECT_EQ(visits, (std::vector<size_t>{0, 0, 1, 2}));  // from the third visit on, every time
  for (int i = 0; i < 8; ++i) Analytics::AddCareerAttemptsFinished();
  EXPECT_EQ(count("zarn_attempts_finish"), 8u);
  // Unlike the plain event, sent for each of the eight attempts, this one goes out once when the
  // counter reaches 8.
  EXPECT_EQ(count("zarn_attempts_finish_8"), 1u);
  // The counter is kept in the preferences, so it isn't tied to the run's own state.
  EXPECT_EQ(engine::Preferences::GetInt("career_attempts_finished"), 8);
  // Each also reaches attribution and, once set up, the social network.
  Vendors::social().Initialize();
  Analytics::UserAcquisitionEvent("zarn_goals_visits");
  EXPECT_EQ(Lines(platform::LocalSocialNetwork::fileName).back()["event"], "zarn_goals_visits");
  EXPECT_EQ(Lines(platform::LocalAttribution::fileName).back()["name"], "zarn_goals_visits");
}

// Normally the third upgrade is the first to send, giving totals 0, 0, 1, 2. With garage
// onboarding the fourth is, giving 0, 0, 0, 1.
TEST_F(AnalyticsTest, FirstDayUpgradesComeOneLaterForTheGarageOnboardingVersions) {
  using V = ZarnNet::Glimra::UserData::Onboarding::Version;
  struct Case {
    const char* name;
    V version;
    std::vector<size_t> sent;  // total events after each of four upgrades
  };
  for (const Case& c : {Case{"no onboarding", V::NoOnboarding, {0, 0, 1, 2}},
                        Case{"race start with garage", V::StartInRace_GarageOnboarding, {0, 0, 0, 1}},
                        Case{"menu start with garage", V::StartInMainMenu_GarageOnboarding, {0, 0, 0, 1}},
                        Case{"menu start without garage", V::StartInMainMenu_NoGarageOnboarding, {0, 0, 1, 2}}}) {
    SCOPED_TRACE(c.name);
    // The counter and the analytics file outlive a case, so both are cleared; otherwise the second
    // case would start at four upgrades with two events already sent.
    engine::Preferences::DeleteKey("upgrades_first_day");
    fs::remove(platform::AnalyticsSink::FilePath());
    PlayerData().onboarding.data.onboardingVersion = static_cast<int32_t>(c.version);
    std::vector<size_t> sent;
    for (int i = 0; i < 4; ++i) {
      Analytics::AddFirstDayUpgrade();
      sent.push_back(Events("zarn_upgrades_hc").size());
    }
    EXPECT_EQ(sent, c.sent);
    // The onboarding version moves the threshold, not the count: all four upgrades are counted in
    // each case.
    EXPECT_EQ(engine::Preferences::GetInt("upgrades_first_day"), 4);
  }
}

TEST_F(AnalyticsTest, UserPropertiesAreTextsAndTheAbTestJoinsWhatIsSet) {
  struct Case {
    const char* name;
    const char* a;
    const char* b;
    std::optional<std::string> sent;
  };
  // The age is given as a number and must arrive as the text "25".
  UserDataServices::Edit([](auto& s) { s.playerAge = [] { return 25; }; });
  for (const Case& c : {Case{"none", "", "", std::nullopt}, Case{"first", "grp_a", "", "grp_a"},
                        Case{"second", "", "grp_b", "grp_b"}, Case{"both", "grp_a", "grp_b", "grp_a|grp_b"}}) {
    SCOPED_TRACE(c.name);
    // Properties reads the whole file, so without this an ab_test value from an earlier case would
    // still be found when the current one sends none.
    fs::remove(platform::AnalyticsSink::FilePath());
    // Both values are fetched each time, blank ones included, so a group from the case before
    // doesn't stay in force.
    ASSERT_TRUE(glimra::testkit::FetchRemoteValues(json{{"global_ab_test_1", c.a}, {"global_ab_test_2", c.b}}.dump()));
    Analytics::UpdateAllUserProperties();
    const auto props = Properties();
    // Tells a property that was not sent from one sent as an empty text: with both groups blank it
    // must be missing.
    EXPECT_EQ(props.count("ab_test") ? std::optional<std::string>(props.at("ab_test")) : std::nullopt, c.sent);
    EXPECT_EQ(props.at("player_age"), "25");
    // The expected speed is read from the equipped bike, so the test doesn't depend on its
    // starting stats.
    EXPECT_EQ(props.at("bike_speed"), std::to_string(PlayerData().equipment.data.currentBike().speed));
  }
  // Each test listed once, blanks never.
  EXPECT_EQ(PlayerData().settings.data.abTests, (std::vector<std::string>{"grp_a", "grp_b"}));
}

TEST_F(AnalyticsTest, FirstInstallDatePrefersTheSettingsThenTheStoredTextThenNow) {
  auto& settings = PlayerData().settings.data;
  // Zero stands for no date in the settings, so the stored text is used.
  settings.firstInstallDateUTC = 0;
  engine::Preferences::SetString("first_install_date", "133000000000000000");
  Analytics::UpdateAllUserProperties();
  EXPECT_EQ(Properties().at("first_install_date"), "133000000000000000");

  // Differs from the stored text, so the result shows which source wins.
  settings.firstInstallDateUTC = 133100000000000000;
  Analytics::UpdateAllUserProperties();
  EXPECT_EQ(Properties().at("first_install_date"), "133100000000000000");
  // The date from the settings is also written back over the stored text, so the two agree
  // afterwards.
  EXPECT_EQ(engine::Preferences::GetString("first_install_date"), "133100000000000000");

  // With both sources cleared the current time is used, written as a file time in UTC like the
  // other two.
  settings.firstInstallDateUTC = 0;
  engine::Preferences::DeleteKey("first_install_date");
  Analytics::UpdateAllUserProperties();
  EXPECT_EQ(Properties().at("first_install_date"), std::to_string(ZarnothUtils::DateTime::UtcNow().ToFileTimeUtc()));
  EXPECT_EQ(Properties().at("player_age"), "-1");  // no consent flow: no age
}

TEST_F(AnalyticsTest, PushMessagingIsSetUpOnceAndHandsTheTokenOn) {
  auto push = std::make_unique<platform::LocalPushMessaging>();
  // Kept because ownership moves to the platform objects on the next line; it stays usable while
  // they hold the service.
  auto* local = push.get();
  platform::PlatformObjects::Edit([&](platform::PlatformObjects& r) { r.push = std::move(push); });
  engine::LogCapture log;
  ASSERT_TRUE(Analytics::isReadyToEnableFirebaseMessaging());
  Analytics::EnableFirebaseMessaging();
  // The second call must do nothing: the permission count below stays at 1.
  Analytics::EnableFirebaseMessaging();
  EXPECT_EQ(local->permissionRequests, 1);
  // The token is dereferenced below, so the test stops here if none arrived.
  ASSERT_TRUE(Analytics::run().fcmToken);
  // Handed to attribution as soon as it starts, and never written out or logged.
  SingularInterface::Initialize();
  // The token is the second thing attribution records after starting, and only its digest is
  // written.
  EXPECT_EQ(Lines(platform::LocalAttribution::fileName)[1]["tokenDigest"],
            platform::TokenDigest(*Analytics::run().fcmToken));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Received Registration Token"));
  // Searches each captured line for the token itself, so a log message added later that prints it
  // fails here.
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(*Analytics::run().fcmToken), std::string::npos);
  // Feeds in a message by hand to show that the handler for incoming ones is connected as well.
  local->Deliver("sender-9");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Received a new message from: sender-9"));
}

// A failed request must leave the token unset rather than empty, since other code tests whether it
// is present.
TEST_F(AnalyticsTest, AFailedTokenRequestIsLoggedAndNothingIsStored) {
  auto push = std::make_unique<platform::LocalPushMessaging>();
  push->fail = true;
  platform::PlatformObjects::Edit([&](platform::PlatformObjects& r) { r.push = std::move(push); });
  engine::LogCapture log;
  Analytics::EnableFirebaseMessaging();
  EXPECT_FALSE(Analytics::run().fcmToken);
  // Matches only the fixed start of the message; the service's own error text follows it and is
  // left open.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "FirebaseMessaging.GetTokenAsync error: "));
}

TEST_F(AnalyticsTest, CrashKeysAndTrailGoToTheCrashLog) {
  // The fixture's setup has already written the build keys, so this line comes after them in the
  // crash file.
  ZarnothUtils::Log::CrashlyticsLog("quit", "", ZarnothUtils::LogType::Log);
  const auto lines = Lines(platform::LocalCrashReporter::fileName);
  // Guards the fixed indexes below: two build keys and at least one log line.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0]["key"], "buildVersion");
  EXPECT_EQ(lines[0]["value"], "1.4.12.2149");
  EXPECT_EQ(lines[1]["key"], "buildBranch");
  // The line joins type, message and second text with " - ". The second text is empty here, so the
  // separator stays at the end.
  EXPECT_EQ(lines.back()["log"], "Log - quit - ");
}

TEST_F(AnalyticsTest, DigestAndSourceTexts) {
  struct Case {
    std::string text, digest;
  };
  // The UTF-8 bytes are digested: "\xc3\xa5" is one character of two bytes.
  for (const Case& c : {Case{"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                        Case{"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                        Case{"\xc3\xa5", "e83979df9d36090142f23051f8e8d7ad48e5c20dff5c9e7b92ca3454f67469f9"}})
    EXPECT_EQ(Analytics::ToSHA256Hash(c.text), c.digest);
  // Letters are lowered and each space becomes an underscore. Runs aren't merged: the two spaces
  // before "Store" give two underscores.
  EXPECT_EQ(Analytics::GetSourceString("Main Menu  Store"), "main_menu__store");
}

}  // namespace
}  // namespace udtest
