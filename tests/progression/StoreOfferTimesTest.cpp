// The store's twelve-week clock, offer windows and end times, the daily-deal pick and the update
// of the store section's current offers (expiry, repeats, section slots, deprecated offers).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "foundation/promise/PromiseFactory.h"
#include "foundation/FoundationServices.h"
#include "foundation/time/TimeUtil.h"
#include "foundation/util/Errors.h"
#include "progression/economy/StoreManager.h"
#include "shared/FreshProgression.h"
#include "shared/FreshRemoteSettings.h"
#include "shared/FreshUserData.h"
#include "userdata/UserDataSections.h"

namespace {

using ZarnothUtils::DateTime;
using ZarnothUtils::DateTimeKind;
using ZarnothUtils::TimeSpan;
using Span = StoreManager::OfferTimeSpan;

// The names fill all 35 columns in layout order. Row below relies on that order, so a column added
// or moved here has to be moved there too.
const char* kHeader =
    "Weeks,Days,Time of day,Duration,Activation,Event,Id,Offer name,Title,Description,Price kind,Price,Hard value,"
    "Metric 1,Amount 1,Metric 2,Amount 2,Reward key,Section,Type,Priority,Template,Special behaviour,Repeatable,"
    "Exclusionary,Purchase limit,Percentage off,Product,A/B key,A/B value,Needs server time,Sale product,"
    "Included countries,Excluded countries,Notes\n";

// One layout row: weeks, days, time of day, duration, name, title, section, type, priority, special
// behaviour, repeatable, exclusionary, metric; the rest empty, a soft price of 100 and rwd_x.
std::string Row(const std::string& weeks, const std::string& days, const std::string& timeOfDay,
                const std::string& duration, const std::string& name, const std::string& section,
                const std::string& type = "regular", int priority = 1, const std::string& behaviour = "store front",
                bool repeatable = true, bool exclusionary = false, const std::string& metric = "") {
  // The title is built from the name because the offer name takes no part in an offer's identity.
  // Without it, rows that differ only in name would count as one offer. Texts are not quoted here,
  // so a day list with a comma must arrive already in quotes.
  return weeks + "," + days + "," + timeOfDay + "," + duration + ",,,," + name + "," + name + "/Title,,soft,100,," +
         metric + ",,,,rwd_x," + section + "," + type + "," + std::to_string(priority) + ",1," + behaviour + "," +
         (repeatable ? "yes" : "") + "," + (exclusionary ? "yes" : "") + ",,,,,,,,,,\n";
}

// Stands in for the real reward tables. It knows only rwd_x, the key that Row writes into each
// row, and has no reward for other keys.
class Rewards : public StoreRewardSource {
 public:
  std::optional<Reward> GetReward(const std::string& key) const override {
    if (key != "rwd_x") return std::nullopt;
    Reward r;
    r.soft = 500;
    return r;
  }
};

// The tests share a clock, the player's store section and the catalogue, all reached through
// static calls. SetUp puts each into a known state, and At moves the clock within a test.
class StoreOfferTimesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(engine::Application::PersistentDataPath());
    glimra::testkit::FreshUserData();
    glimra::testkit::FreshRemoteSettings();
    FreshStore();
    // The tests read and change the section's data directly without going through a load, so it is
    // marked as loaded by hand.
    PlayerData().storeInfo.isLoaded = true;
    At(DateTime(2024, 1, 1, 12, 0, 0, 0, DateTimeKind::Utc));  // week 11, a Monday
  }
  // The server time flag is shared by the whole process, so it is cleared for tests that expect no
  // known time.
  void TearDown() override {
    glimra::testkit::FreshProgression();
    ZarnothUtils::TimeUtil::SetHasServerTime(false);
  }
  // An empty catalogue on the test's reward tables.
  static void FreshStore() {
    glimra::testkit::FreshProgression();
    // The reward source is installed after the reset, so that it ends up in the progression
    // objects the test goes on to use.
    ProgressionObjects::Edit([](ProgressionObjects& r) { r.storeRewards = std::make_shared<Rewards>(); });
  }
  static void At(const DateTime& t) { ZarnothUtils::TimeUtil::UpdateServerTime(t); }
  static void Load(const std::string& rows) {
    const std::string text = std::string(kHeader) + rows;
    // A failed ASSERT only leaves this helper and not the calling test, so the test runs on with
    // whatever was loaded.
    ASSERT_TRUE(StoreManager::LoadFromBytes(nullptr, std::vector<uint8_t>(text.begin(), text.end())));
    // The windows are worked out in a separate step after the load, and must be ready before a
    // test asks for cached ones.
    StoreManager::InitAllTimeSpans();
  }
  static StoreManager::SegmentationData Facts() { return StoreManager::GetSegmentationMetricsData(); }
  static std::vector<std::string> Current() {
    std::vector<std::string> names;
    for (const auto& o : PlayerData().storeInfo.data.currentStoreOffers) names.push_back(o->offerName);
    return names;
  }
  // Returns a copy, so a test can change it without touching the catalogue. ADD_FAILURE is used
  // because FAIL would need a function that returns void.
  static StoreOffer Offer(const std::string& name) {
    for (const auto& o : StoreManager::GetAllStoreOffers())
      if (o->offerName == name) return *o;
    ADD_FAILURE() << "no offer " << name;
    return {};
  }
  engine::LogCapture log;
};

// Builds a moment on the rotation's own calendar, where weeks run from 1 to 12, and not a real
// date.
DateTime Simple(int week, const char* day, int hour) {
  return StoreManager::AddTimeToSimpleTimeStartDate(week, day, TimeSpan::FromHours(hour));
}

TEST_F(StoreOfferTimesTest, RotationClock) {
  struct Case {
    DateTime t;
    int week;
  };
  // Weeks start on Monday and repeat after 84 days. 2019-09-02 is in week 1, and so is 2019-11-25,
  // exactly 84 days later. 2024-01-01 is 1582 days after the first date: 18 full turns leave 70
  // days, which is ten weeks, so it falls in week 11.
  for (const Case& c : {Case{DateTime(2019, 9, 2, 10, 0, 0), 1}, Case{DateTime(2019, 11, 25, 1, 0, 0), 1},
                        Case{DateTime(2024, 1, 1, 12, 0, 0), 11}, Case{DateTime(2025, 6, 15, 9, 0, 0), 2},
                        Case{DateTime(2019, 9, 8, 23, 59, 0), 1}, Case{DateTime(2019, 9, 9), 2}})
    EXPECT_EQ(StoreManager::GetWeekCalculation(c.t), c.week) << c.t.ToRoundTripString();
  // 2025-06-15 lies 2113 days after 2019-09-02. That is 25 turns and 13 days, which gives the
  // Sunday of week 2 with the hour kept.
  EXPECT_EQ(StoreManager::GetSimpleDateTime(DateTime(2025, 6, 15, 9, 0, 0)), Simple(2, "sunday", 9));
  EXPECT_EQ(StoreManager::GetDayNumber("Sunday"), 6);
  EXPECT_EQ(StoreManager::GetDayNumber("funday"), -1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Cannot find day: funday"));
}

TEST_F(StoreOfferTimesTest, WindowsWrapAndTimeLeft) {
  Load(Row("12", "sunday", "22:00", "04:00", "Wrap", "SpecialOffer") +
       Row("1", "\"monday, friday\"", "", "02:00", "Freebie", "SpecialOffer", "freebie") +
       Row("all", "", "", "", "Always", "Coins"));
  const auto wrap = StoreManager::GetCachedOfferTimeSpans(Offer("Wrap"));
  ASSERT_EQ(wrap.size(), 1u);
  EXPECT_EQ(wrap[0].startTime, Simple(12, "sunday", 22));
  // 22:00 plus four hours passes the end of week 12, so the end lands in week 1 and is earlier
  // than the start. Code that compares the two directly must allow for this.
  EXPECT_EQ(wrap[0].endTime, Simple(1, "monday", 2));
  struct Case {
    DateTime c;
    bool inside;
    double hoursLeft;
  };
  // The time left is counted across the turn: from Sunday 23:00 it is one hour to midnight plus
  // two, so 3. The start itself belongs to the window, which gives the full 4 hours at 22:00.
  for (const Case& c : {Case{Simple(12, "sunday", 23), true, 3}, Case{Simple(1, "monday", 1), true, 1},
                        Case{Simple(12, "sunday", 22), true, 4}, Case{Simple(1, "monday", 3), false, 0},
                        Case{Simple(12, "sunday", 21), false, 0}}) {
    EXPECT_EQ(wrap[0].IsDateTimeWithinTimeSpan(c.c), c.inside) << c.c.ToRoundTripString();
    if (c.inside) {
      EXPECT_DOUBLE_EQ(wrap[0].GetTimeLeft(c.c).TotalHours(), c.hoursLeft);
    }
  }
  // A freebie's windows are whole days; blanks in the day list go when the row is read.
  const StoreOffer freebie = Offer("Freebie");
  EXPECT_EQ(freebie.day, "monday,friday");
  const auto days = StoreManager::GetCachedOfferTimeSpans(freebie);
  ASSERT_EQ(days.size(), 2u);
  // The row gives the freebie a duration of two hours, but its type takes precedence and each
  // window lasts 24.
  EXPECT_DOUBLE_EQ((days[1].endTime - days[1].startTime).TotalHours(), 24);
  // An empty day list means all days, so "all" weeks give one window per day of the rotation, 84
  // in total.
  EXPECT_EQ(StoreManager::GetCachedOfferTimeSpans(Offer("Always")).size(), 12u * 7u);
}

// A moment outside the rotation has no time left (logged); before any server time was known
// every window has a day left.
TEST_F(StoreOfferTimesTest, TimeLeftOutsideTheRotationOrWithoutAServerTime) {
  const Span day{Simple(1, "monday", 0), Simple(1, "tuesday", 0)};
  EXPECT_EQ(day.GetTimeLeft(Simple(1, "monday", 6)), TimeSpan::FromHours(18));
  // The rotation covers 84 days from its start, so an hour before it and 85 days after it are both
  // outside.
  for (const DateTime& outside : {StoreManager::simpleTimeStartDate - TimeSpan::FromHours(1),
                                  StoreManager::simpleTimeStartDate + TimeSpan::FromDays(85)}) {
    log.Clear();
    EXPECT_EQ(day.GetTimeLeft(outside), TimeSpan()) << outside.ToRoundTripString();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "<color=red> SOMETHING WENT WRONG </color>"));
  }
  // The last known time lives both in memory and in the preferences. Both have to go, or the
  // stored sample would still count as an offline server time.
  ZarnothUtils::TimeUtil::ResetState();
  engine::Preferences::DeleteKey(ZarnothUtils::TimeUtil::kServerTimeSampleKey);
  ASSERT_FALSE(ZarnothUtils::TimeUtil::hasOfflineServerTime());
  EXPECT_EQ(day.GetTimeLeft(Simple(1, "monday", 6)), TimeSpan::FromDays(1));
}

// The plain call throws on a week list it cannot read, while the cached one logs the offer's name
// and gives an empty list. One faulty row therefore does not stop the windows of the others from
// being set up.
TEST_F(StoreOfferTimesTest, ABadWeekListGivesNoWindows) {
  Load(Row("soon", "all", "", "", "Broken", "Coins"));
  EXPECT_THROW(StoreManager::GetOfferTimeSpans(Offer("Broken")), ZarnothUtils::FormatError);
  EXPECT_TRUE(StoreManager::GetCachedOfferTimeSpans(Offer("Broken")).empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Offer Broken has no time windows"));
}

TEST_F(StoreOfferTimesTest, DailyDealPick) {
  struct Case {
    int deals;
    size_t current;
  };
  // At most two deals are picked: one candidate gives one, and four still give two.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{4, 2}}) {
    SCOPED_TRACE(c.deals);
    // The player's picks and offers are reset along with the catalogue in each round, or deals
    // from the round before would be counted again.
    glimra::testkit::FreshUserData();
    PlayerData().storeInfo.isLoaded = true;
    FreshStore();
    std::string rows = Row("all", "all", "", "", "Coins Pack", "Coins");
    for (int i = 0; i < c.deals; ++i)
      rows += Row("all", "all", "", "", "Deal " + std::to_string(i), "DailyDeal", "regular", 1, "", true, false,
                  "daily deal");
    Load(rows);
    StoreManager::UpdateStoreOffers(Facts());
    const auto& info = PlayerData().storeInfo.data;
    EXPECT_EQ(info.currentDailyDealOfferIds.size(), c.current);
    std::set<std::string> distinct(info.currentDailyDealOfferIds.begin(), info.currentDailyDealOfferIds.end());
    // A set drops duplicates, so its size only matches when the same deal was not picked twice.
    EXPECT_EQ(distinct.size(), c.current) << "two different deals";
    size_t dealsOnShow = 0;
    for (const auto& o : info.currentStoreOffers) dealsOnShow += o->section == "DailyDeal";
    EXPECT_EQ(dealsOnShow, c.current);
    EXPECT_EQ(info.hasUnseenDailyOffersInStore, c.current > 0);
    // With no deal to pick the section is not saved for it.
    if (c.deals == 0) {
      EXPECT_FALSE(PlayerData().storeInfo.savedValue.has_value());
    }
  }
}

TEST_F(StoreOfferTimesTest, UpdateKeepsOneOfEachAndOneOfferPerSlot) {
  // A slot is a section text plus a priority. "Exclusive coins" and "Other slot" share Coins and
  // 3, yet both stay because both are exclusionary. "Plain coins" has the same priority but writes
  // its section in lower case, so it does not push them out.
  Load(Row("all", "all", "", "", "Repeat", "SpecialOffer", "regular", 1, "both repeated") +
       Row("all", "all", "", "", "Exclusive coins", "Coins", "regular", 3, "store front", true, true) +
       Row("all", "all", "", "", "Plain coins", "coins", "regular", 3) +
       Row("all", "all", "", "", "Capital coins", "Coins", "regular", 4, "store front", true, true) +
       Row("all", "all", "", "", "Other slot", "Coins", "regular", 3, "store front", true, true));
  EXPECT_TRUE(StoreManager::UpdateStoreOffers(Facts()));
  // "coins" and "Coins" are two slots: only an exact section text and priority push out.
  EXPECT_EQ(Current(),
            (std::vector<std::string>{"Repeat", "Exclusive coins", "Plain coins", "Capital coins", "Other slot"}));
  // A both-repeated offer counts as a change on every update but is held once.
  EXPECT_TRUE(StoreManager::UpdateStoreOffers(Facts()));
  EXPECT_EQ(Current().size(), 5u);

  FreshStore();
  // Now both rows write "coins" with priority 3, so they share a slot: the exclusionary offer
  // leaves and the plain one stays.
  Load(Row("all", "all", "", "", "Exclusive coins", "coins", "regular", 3, "store front", true, true) +
       Row("all", "all", "", "", "Plain coins", "coins", "regular", 3));
  // The current offers belong to the player's data and not to the catalogue, so FreshStore does
  // not remove them.
  PlayerData().storeInfo.data.currentStoreOffers.clear();
  StoreManager::UpdateStoreOffers(Facts());
  EXPECT_EQ(Current(), std::vector<std::string>{"Plain coins"});
  StoreManager::UpdateStoreOffers(Facts());
  EXPECT_EQ(Current(), std::vector<std::string>{"Plain coins"}) << "pushed out again on every update";
}

TEST_F(StoreOfferTimesTest, NonRepeatableOffersExpireAndAreNotOfferedAgain) {
  // The window opens at midnight on Monday of week 11 and lasts six hours, so 03:00 on 2024-01-01
  // is inside it.
  Load(Row("11", "monday", "", "06:00", "Once", "SpecialOffer", "regular", 1, "store front", false));
  At(DateTime(2024, 1, 1, 3, 0, 0, 0, DateTimeKind::Utc));
  StoreManager::UpdateStoreOffers(Facts());
  ASSERT_EQ(Current(), std::vector<std::string>{"Once"});
  // A reference to the live section, so the checks after later updates see the new state.
  const auto& info = PlayerData().storeInfo.data;
  // The end time is a real date and not one on the rotation's calendar, so it can be compared
  // directly with the server time.
  EXPECT_EQ(info.currentStoreOffers[0]->endTime, DateTime(2024, 1, 1, 6, 0, 0, 0, DateTimeKind::Utc))
      << "the window's end: the daily reset time plus six hours";
  EXPECT_TRUE(StoreManager::HasSeenNonRepeatableOffer(Offer("Once")));
  EXPECT_TRUE(info.hasUnseenSpecialOffersInStore);
  // Past its end time it goes at the next update, and never comes again.
  At(DateTime(2024, 1, 1, 6, 0, 1, 0, DateTimeKind::Utc));
  StoreManager::UpdateStoreOffers(Facts());
  EXPECT_TRUE(Current().empty());
  EXPECT_FALSE(info.hasUnseenSpecialOffersInStore);
  At(DateTime(2024, 3, 25, 3, 0, 0, 0, DateTimeKind::Utc));  // week 11's Monday, a turn later
  StoreManager::UpdateStoreOffers(Facts());
  EXPECT_TRUE(Current().empty()) << "a non-repeatable offer once had is not offered again";
}

TEST_F(StoreOfferTimesTest, DeprecatedOffersGoButGeneratedOnesStay) {
  Load(Row("all", "all", "", "", "Kept", "Coins"));
  auto& current = PlayerData().storeInfo.data.currentStoreOffers;
  current.push_back(std::make_shared<StoreOffer>(Offer("Kept")));
  auto gone = std::make_shared<StoreOffer>(Offer("Kept"));
  // The title is part of an offer's identity, so changing it leaves this copy without a match in
  // the catalogue. Changing the offer name would not do that.
  gone->nameLocKey = "StoreOffers/Retired/Title";
  current.push_back(gone);
  auto generated = std::make_shared<StoreOffer>(*gone);
  // The generated offer has no match either. Its reward key, which starts with generate_reward, is
  // all that sets it apart from the one that is removed.
  generated->rewardKey = "generate_reward_helmet_a";
  current.push_back(generated);
  auto host = engine::GameObject::Create("store-host");
  StoreManager::ClearDeprecatedItems(
      engine::Handle<engine::Component>(host->AddComponent<Tessolt::PromiseFactory::EmptyScript>()));
  // The clearing runs on the host component over frames, so the list is only checked after the
  // engine has been stepped.
  engine::Engine::StepFrames(2);
  ASSERT_EQ(current.size(), 2u);
  EXPECT_EQ(current[0]->offerName, "Kept");
  EXPECT_EQ(current[1]->rewardKey, "generate_reward_helmet_a");
}

// Without any server time the update asks the backend; a failed request rejects it and the
// current offers stay as they were.
TEST_F(StoreOfferTimesTest, AFailedTimeRequestLeavesTheOffersAlone) {
  Load(Row("all", "all", "", "", "Coins Pack", "Coins"));
  // The services are shared by the process, so a copy is kept and put back at the end for later
  // tests.
  const ZarnothUtils::FoundationServices saved = ZarnothUtils::FoundationServices::Get();
  ZarnothUtils::FoundationServices::Edit([](auto& s) { s.serverTimeRequest = nullptr; });
  // Three things could supply a time or hold back a new request: the time in memory, the sample in
  // the preferences and the state of the request guard. All are cleared so that the update really
  // has to ask.
  ZarnothUtils::TimeUtil::ResetState();
  engine::Preferences::DeleteKey(ZarnothUtils::TimeUtil::kServerTimeSampleKey);
  ZarnothUtils::GetServerTimeSpamProtected::ResetState();
  ASSERT_FALSE(ZarnothUtils::TimeUtil::hasOfflineServerTime());
  auto host = engine::GameObject::Create("store-host");
  // Both outcomes are recorded, so the test also notices a promise that settles neither way.
  bool failed = false, done = false;
  StoreManager::UpdateStoreOffers(
      engine::Handle<engine::Component>(host->AddComponent<Tessolt::PromiseFactory::EmptyScript>()))
      .Then([&] { done = true; })
      .Fail([&] { failed = true; });
  engine::Engine::StepFrames(2);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(done);
  EXPECT_TRUE(Current().empty());
  ZarnothUtils::FoundationServices::Install(saved);
}

}  // namespace
