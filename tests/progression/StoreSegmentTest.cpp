// Who may see a store offer: segment conditions, the country rule, daily-deal bookkeeping, the
// A/B gate, availability and ownership (the pro pass included).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Log.h"
#include "progression/economy/StoreManager.h"
#include "foundation/time/TimeUtil.h"
#include "shared/FreshProgression.h"
#include "shared/FreshRemoteSettings.h"
#include "shared/FreshUserData.h"
#include "shared/StoreTables.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace {

using Facts = StoreManager::SegmentationData;
using M = SegmentationMetric;

// Reward source held in memory. A key absent from the map yields nullopt, so an offer whose reward
// cannot be found is made by leaving its key out. Both fields are public and a test may change
// them halfway through.
class FakeRewards : public StoreRewardSource {
 public:
  std::map<std::string, Reward> rewards;
  bool proPass = false;
  std::optional<Reward> GetReward(const std::string& key) const override {
    auto it = rewards.find(key);
    if (it == rewards.end()) return std::nullopt;
    return it->second;
  }
  bool HasActiveProPass() const override { return proPass; }
};

Reward Soft(int32_t n) {
  Reward r;
  r.soft = n;
  return r;
}
// Puts each id in with a count of one; whether the ids exist in a catalogue is not checked here,
// so ProPassOwnership can pass an invented one.
Reward Items(std::initializer_list<const char*> ids) {
  Reward r;
  for (const char* id : ids) r.AddItem(id, 1);
  return r;
}

class StoreSegmentTest : public ::testing::Test {
 protected:
  // The fixture and the progression objects share this one object, so a reward added in a test
  // body after SetUp is still found by StoreManager. GoogleTest builds a new fixture for each
  // test, so the map starts empty and the pro pass off.
  std::shared_ptr<FakeRewards> rewards = std::make_shared<FakeRewards>();
  engine::LogCapture log;

  // The order matters: the reward source goes in after the progression reset, so the reset cannot
  // undo it. The data folder is created before the steps that may use it.
  void SetUp() override {
    // The remote values are played through the data folder.
    std::filesystem::create_directories(engine::Application::PersistentDataPath());
    glimra::testkit::FreshUserData();
    glimra::testkit::FreshRemoteSettings();
    glimra::testkit::FreshProgression();
    ProgressionObjects::Edit([this](ProgressionObjects& r) { r.storeRewards = rewards; });
  }
  void TearDown() override { glimra::testkit::FreshProgression(); }
  static Wallet& wallet() { return PlayerData().wallet(); }
};

// Runs one set of facts through a table of single conditions. Tier and rarity matter to the two
// bike part metrics; the other rows leave them at 0 and Common and put their threshold in the
// amount.
TEST_F(StoreSegmentTest, OneCondition) {
  Facts f;
  f.level = 10;
  f.versusTrophies = 300;
  f.highestUnlockedZone = 3;
  f.tracksCompletedInHighestZone = 4;
  f.tracksCompletedInZone1 = 8;
  f.daysSinceLastLogin = 2;
  f.loginStreak = 5;
  f.versusWinningStreak = 2;
  f.careerLosingStreak = 3;
  f.bestOwnedBikeTier = 4;
  f.bestOwnedPartRarityForBestBike = BikePartRarity::Rare;
  struct Case {
    M metric;
    int64_t amount;
    int32_t tier;
    BikePartRarity rarity;
    bool passes;
  };
  const auto C = BikePartRarity::Common, R = BikePartRarity::Rare, E = BikePartRarity::Epic;
  // The bike part rows compare tier first and rarity only on a tie. The facts hold tier 4 Rare: a
  // minimum of tier 3 Epic passes because 4 beats 3, while a minimum of tier 4 Epic fails on
  // rarity. The maximum mirrors this: tier 4 Common fails because Rare is above it, and tier 5
  // Common passes on tier alone.
  const std::vector<Case> cases = {
      {M::None, 99, 0, C, true},
      {M::MinTrophies, 300, 0, C, true},  // "at least" includes equality
      {M::MinTrophies, 301, 0, C, false},
      {M::MaxTrophies, 300, 0, C, true},
      {M::MinLevel, 11, 0, C, false},
      {M::MaxLevel, 10, 0, C, true},
      {M::MinZone, 3, 0, C, true},
      {M::MaxZone, 2, 0, C, false},
      {M::MaxTrackCompleted, 4, 0, C, true},
      {M::MinTrackCompleted, 5, 0, C, false},
      {M::MinTrackCompletedZone1, 8, 0, C, true},
      {M::MinWorstBikePartTier, 0, 3, E, true},  // a better tier
      {M::MinWorstBikePartTier, 0, 4, R, true},
      {M::MinWorstBikePartTier, 0, 4, E, false},
      {M::MaxWorstBikePartTier, 0, 4, R, true},
      {M::MaxWorstBikePartTier, 0, 4, C, false},
      {M::MaxWorstBikePartTier, 0, 5, C, true},
      {M::MinDaysSinceLastLogin, 3, 0, C, false},
      {M::MaxDaysSinceLastLogin, 2, 0, C, true},
      {M::LoginStreak, 5, 0, C, true},
      {M::VersusWinningStreak, 3, 0, C, false},
      {M::CareerLosingStreak, 3, 0, C, true},
      {M::CareerWinningStreak, 1, 0, C, false},
      {M::ZoneFinished, 2, 0, C, true},
      {M::ZoneFinished, 3, 0, C, false},  // tracks are left in zone 3
      {M::BattlePassActive, 0, 0, C, false},
      {M::BattlePassActiveOrGrace, 7, 0, C, false},
      {M::BattlePassPremiumActive, 0, 0, C, false},
      {M::BattlePassPremiumNotActive, 0, 0, C, true},
  };
  // Needed by the ZoneFinished rows and set before the loop reads the facts. Zone 3 is the highest
  // unlocked and has 2 tracks left, so it is unfinished; zone 2 lies below it and counts as
  // finished.
  f.tracksLeftToCompleteInHighestZone = 2;
  for (const auto& c : cases)
    EXPECT_EQ(StoreManager::IsMetricApproved(f, c.amount, c.metric, c.tier, c.rarity), c.passes)
        << static_cast<int>(c.metric) << " " << c.amount;
  // Has to come before the DailyDeal call, since the capture keeps what was logged earlier. It
  // shows that each metric in the table has a rule of its own. DailyDeal has none at this level:
  // it logs the error and is refused, and its decision is made in IsWithinSegmentationMetrics.
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Cannot find the segmentationMetric"));
  EXPECT_FALSE(StoreManager::IsMetricApproved(f, 0, M::DailyDeal, 0, C));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cannot find the segmentationMetric"));
}

TEST_F(StoreSegmentTest, SledTierFourEpic) {
  struct Case {
    int32_t bestTier;
    BikePartRarity best;
    int32_t zone;
    int32_t left;
    bool shown;
  };
  const auto R = BikePartRarity::Rare, E = BikePartRarity::Epic, L = BikePartRarity::Legendary;
  // The sled offered is tier 4 Epic. A best bike of tier 3 sees it even in zone 6, but tier 2 is
  // too far below. Owning tier 4 Rare, the player sees it up to zone 4 while that zone has tracks
  // left: zone 4 with 2 left passes, with 0 left it does not, and zone 5 is too late. Tier 4 Epic
  // or any tier 5 hides it.
  for (const auto& c : std::vector<Case>{{3, L, 6, 0, true},
                                         {4, R, 3, 0, true},
                                         {4, R, 4, 2, true},
                                         {4, R, 4, 0, false},
                                         {4, R, 5, 3, false},
                                         {4, E, 3, 0, false},
                                         {5, R, 1, 0, false},
                                         {2, R, 1, 0, false}}) {
    Facts f;
    f.bestOwnedBikeTier = c.bestTier;
    f.bestOwnedPartRarityForBestBike = c.best;
    f.highestUnlockedZone = c.zone;
    f.tracksLeftToCompleteInHighestZone = c.left;
    EXPECT_EQ(StoreManager::IsMetricApproved(f, 0, M::Sled, 4, E), c.shown)
        << c.bestTier << " " << static_cast<int>(c.best) << " zone " << c.zone;
  }
}

TEST_F(StoreSegmentTest, DatesCompareByCalendarDay) {
  Facts f;
  f.serverTime = ZarnothUtils::DateTime(2024, 3, 1, 15, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc);
  // A date condition travels in the amount parameter as ticks. This one is 23:00, eight hours
  // after the server time, so a comparison of plain ticks would fail the MinDate check below.
  const int64_t sameDay = ZarnothUtils::DateTime(2024, 3, 1, 23, 0, 0).Ticks();
  const int64_t nextDay = ZarnothUtils::DateTime(2024, 3, 2).Ticks();
  EXPECT_TRUE(StoreManager::IsMetricApproved(f, sameDay, M::MinDate, 0, BikePartRarity::Common));
  EXPECT_TRUE(StoreManager::IsMetricApproved(f, sameDay, M::MaxDate, 0, BikePartRarity::Common));
  // Midnight of the next day is only nine hours ahead, but it is another calendar day: as a start
  // it has not come yet, as an end it has not passed.
  EXPECT_FALSE(StoreManager::IsMetricApproved(f, nextDay, M::MinDate, 0, BikePartRarity::Common));
  EXPECT_TRUE(StoreManager::IsMetricApproved(f, nextDay, M::MaxDate, 0, BikePartRarity::Common));
  // An amount of -1 does not mean "no end date"; MaxDate refuses it.
  EXPECT_FALSE(StoreManager::IsMetricApproved(f, -1, M::MaxDate, 0, BikePartRarity::Common));
}

TEST_F(StoreSegmentTest, SegmentsByFirstMetric) {
  StoreOffer o;
  // With a track-count metric in first place the second amount becomes the zone the count applies
  // to. Here it reads "at most 5 tracks done in zone 3".
  o.firstSegmentationMetric = M::MaxTrackCompleted;
  o.firstSegmentationAmount = 5;
  o.secondSegmentationAmount = 3;
  o.secondSegmentationMetric = M::MinLevel;  // not read
  o.secondSegmentationBikeTier = 0;
  Facts f;
  // Level 1 would fail a MinLevel of 3, so the cases expected to show also prove that the second
  // metric is ignored.
  f.level = 1;
  struct Case {
    int32_t zone, done;
    bool shown;
  };
  // The zone has to match exactly: in zones 2 and 4 a single finished track is within the limit of
  // 5, yet the offer stays hidden. Within zone 3 the limit includes 5 itself and stops at 6.
  for (const auto& c : std::vector<Case>{{3, 5, true}, {3, 0, true}, {3, 6, false}, {2, 1, false}, {4, 1, false}}) {
    f.highestUnlockedZone = c.zone;
    f.tracksCompletedInHighestZone = c.done;
    EXPECT_EQ(StoreManager::IsWithinSegmentationMetrics(o, f), c.shown) << c.zone << " " << c.done;
  }
  // The minimum form keeps zone 3 from the second amount and turns the limit round: 5 tracks are
  // enough, 4 are not.
  o.firstSegmentationMetric = M::MinTrackCompleted;
  f.highestUnlockedZone = 3;
  f.tracksCompletedInHighestZone = 5;
  EXPECT_TRUE(StoreManager::IsWithinSegmentationMetrics(o, f));
  f.tracksCompletedInHighestZone = 4;
  EXPECT_FALSE(StoreManager::IsWithinSegmentationMetrics(o, f));

  // Other metrics: both conditions, and the country.
  StoreOffer both;
  both.firstSegmentationMetric = M::MinLevel;
  both.firstSegmentationAmount = 5;
  both.secondSegmentationMetric = M::MaxLevel;
  both.secondSegmentationAmount = 9;
  // Both ends belong to the range, so levels 5 and 9 see the offer and 4 and 10 do not.
  for (const auto& [level, shown] : std::vector<std::pair<int, bool>>{{4, false}, {5, true}, {9, true}, {10, false}}) {
    f.level = level;
    EXPECT_EQ(StoreManager::IsWithinSegmentationMetrics(both, f), shown) << level;
  }
  // Level 6 meets both level conditions, which leaves the country to decide. Without a nation the
  // player counts as the US and the UK offer is hidden.
  f.level = 6;
  both.includedCountries = "UK";
  EXPECT_FALSE(StoreManager::IsWithinSegmentationMetrics(both, f));
  f.userNation = "UK";
  EXPECT_TRUE(StoreManager::IsWithinSegmentationMetrics(both, f));
}

TEST_F(StoreSegmentTest, Countries) {
  struct Case {
    const char* included;
    const char* excluded;
    std::optional<std::string> nation;
    bool available;
  };
  // The player's nation is settled first, then matched against both lists. DE is hidden by an
  // excluded US because it counts as the US, as SE does. Exclusion wins when a nation stands in
  // both lists, an empty list sets no limit, and an empty entry between two commas does no harm.
  for (const auto& c : std::vector<Case>{
           {"", "", std::nullopt, true},
           {"US", "", std::nullopt, true},  // no nation counts as the US
           {"US", "", "SE", true},          // outside the five: the US
           {"UK", "", "SE", false},
           {"uk", "", "UK", true},       // ignoring case
           {"US, FR", "", "FR", false},  // the blank stays part of the entry
           {"FR,,US", "", "FR", true},
           {"", "FR", "FR", false},
           {"", "US", "DE", false},
           {"FR", "FR", "FR", false},
           {"BE,NL", "", "nl", true},
       }) {
    StoreOffer o;
    o.includedCountries = c.included;
    o.excludedCountries = c.excluded;
    EXPECT_EQ(StoreManager::IsAvailableInCountry(o, c.nation), c.available)
        << c.included << "|" << c.excluded << "|" << c.nation.value_or("none");
  }

  // The profile's "GB" is "UK" among the facts; no nation is none.
  EXPECT_EQ(StoreManager::GetSegmentationMetricsData().userNation, std::nullopt);
  // The facts carry the key in upper case and rename only GB in these checks. SE stays SE here:
  // treating it as the US is left to IsAvailableInCountry, so code reading the facts must not
  // expect that step to be done.
  PlayerData().profile.data.nationKey = "gb";
  EXPECT_EQ(StoreManager::GetSegmentationMetricsData().userNation, "UK");
  PlayerData().profile.data.nationKey = "se";
  EXPECT_EQ(StoreManager::GetSegmentationMetricsData().userNation, "SE");
}

TEST_F(StoreSegmentTest, FactsAndTheirText) {
  auto& stats = PlayerData().stats.data;
  // These values sit right on their thresholds: 7 days away is inactive and 50 attempts is stuck.
  // The second half of the test steps one below each, where 6 days is idle and 49 attempts is not
  // stuck.
  stats.daysSinceLastLogin = 7;
  stats.attemptsOnNewestUnlockedCareerTrack = 50;
  stats.loginStreak = 2;
  PlayerData().versus.data.trophies = 120;
  auto f = StoreManager::GetSegmentationMetricsData();
  EXPECT_TRUE(f.isInactive);
  EXPECT_FALSE(f.isIdle || f.isActive);
  EXPECT_TRUE(f.isStuck);
  EXPECT_EQ(f.versusTrophies, 120);
  EXPECT_EQ(f.highestUnlockedZone, 1);
  const std::string text = f.ToString();
  EXPECT_NE(text.find("versusTrophies: 120\n"), std::string::npos);
  // Pins the order and the form of the lines, one "name: value" each. A missing nation leaves its
  // value blank and keeps the line.
  EXPECT_NE(text.find("loginStreak: 2\nisSpender: false\nisActive: false\nisIdle: false\nisInactive: true\n"
                      "isStuck: true\nuserNation: \n"),
            std::string::npos);
  // A reverse search limited to position 0 can match only at the very start, so this checks that
  // the text begins with the level.
  EXPECT_EQ(text.rfind("level: ", 0), 0u);
  stats.attemptsOnNewestUnlockedCareerTrack = 49;
  stats.daysSinceLastLogin = 6;
  // The facts are a snapshot. Changing the stats leaves an earlier copy as it was, so they have to
  // be gathered again.
  f = StoreManager::GetSegmentationMetricsData();
  EXPECT_FALSE(f.isStuck);
  EXPECT_TRUE(f.isIdle);
}

// Asking whether a daily deal fits also updates the player's lists, so each step below sets the
// lists it depends on, and the order of the calls matters.
TEST_F(StoreSegmentTest, DailyDeals) {
  const char* names[] = {"Deal A", "Deal B", "Deal C", "Deal D", "Daily Deal Power Up Pack"};
  std::string layout = glimra::testkit::kStoreLayoutHeader;
  for (const char* n : names) {
    std::string row(34, ',');
    // column 8: name, 14: metric, 18: reward
    std::vector<std::string> cells(35);
    // Indexes count from 0, so column 8 is cell 7. The 35 cells are joined with 34 commas, which
    // keeps the untouched columns in place as empty ones.
    cells[7] = n;
    cells[13] = "daily deal";
    cells[17] = std::string("rwd_") + n[5];
    cells[19] = "regular";
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + cells[i];
    layout += line + "\n";
  }
  ASSERT_TRUE(StoreManager::LoadFromBytes(nullptr, std::vector<uint8_t>(layout.begin(), layout.end())));
  // The later steps address offers by index and rely on them keeping the order of the rows: 0 is
  // Deal A, 4 the power-up pack. The entries are pointers, so edits made through them change the
  // store's own offers.
  const auto& offers = StoreManager::GetAllStoreOffers();
  StoreManager::numberOfDailyDeals() = 5;
  StoreManager::dailyDealsAvailable() = true;
  auto& section = PlayerData().storeInfo;
  section.isLoaded = true;
  auto& info = section.data;
  const Facts f;

  // With 4 names seen (one less than the deals) every deal can come again.
  info.seenDailyDealOfferIds = {"Deal A", "Deal B", "Deal C", "Deal D"};
  // The call itself empties the seen list, because 4 names reach the 5 deals less one. Deal A
  // therefore passes although it was listed, and is added to the viable offers.
  EXPECT_TRUE(StoreManager::IsWithinSegmentationMetrics(*offers[0], f));
  EXPECT_TRUE(info.seenDailyDealOfferIds.empty());
  EXPECT_EQ(StoreManager::viableDailyDealOffers().size(), 1u);
  EXPECT_EQ(StoreManager::viableDailyDealOffers()[0], offers[0]);

  // Seen: not shown, unless it is the power-up pack.
  info.seenDailyDealOfferIds = {"Deal B", "Daily Deal Power Up Pack"};
  EXPECT_FALSE(StoreManager::IsWithinSegmentationMetrics(*offers[1], f));
  EXPECT_TRUE(StoreManager::IsWithinSegmentationMetrics(*offers[4], f));

  // An owned deal is recorded as seen; the power-up pack never is.
  info.seenDailyDealOfferIds.clear();
  // The reward source is empty in this test, so the reached purchase limit is what makes these two
  // deals owned.
  offers[2]->purchaseLimit = 1;
  offers[2]->purchaseAmount = 1;
  offers[4]->purchaseLimit = 1;
  offers[4]->purchaseAmount = 1;
  // Called for the bookkeeping alone; the answers are not looked at.
  StoreManager::IsWithinSegmentationMetrics(*offers[2], f);
  StoreManager::IsWithinSegmentationMetrics(*offers[4], f);
  EXPECT_EQ(info.seenDailyDealOfferIds, (std::vector<std::string>{"Deal C"}));

  // Current deals decide alone.
  info.currentDailyDealOfferIds = {"Deal D"};
  info.seenDailyDealOfferIds = {"Deal D"};
  EXPECT_TRUE(StoreManager::ShouldShowDailyDealOffer(*offers[3]));
  EXPECT_FALSE(StoreManager::ShouldShowDailyDealOffer(*offers[0]));

  // The product lookup tests the segment too, so it books an owned deal as seen (the list goes
  // out with the section's next save).
  info.currentDailyDealOfferIds.clear();
  info.seenDailyDealOfferIds.clear();
  offers[2]->productName = "deal.c";
  EXPECT_EQ(StoreManager::GetIapRewardKeySegmented("com.zarnoth.glimra.deal.c.a"), offers[2]->rewardKey);
  EXPECT_EQ(info.seenDailyDealOfferIds, std::vector<std::string>{"Deal C"});
}

TEST_F(StoreSegmentTest, AbGate) {
  struct Case {
    const char* key;
    int32_t value;
    bool shown;
  };
  // No key means no gate, whatever the value. Otherwise the setting must equal the offer's value,
  // and a key that is not among the known settings fails even for 0, the value unset settings
  // have.
  for (const auto& c : std::vector<Case>{{"", 5, true},
                                         {"store_offer_1", 0, true},  // unset settings are 0
                                         {"store_offer_1", 1, false},
                                         {"store_welcome_offer_3", 0, true},
                                         {"store_offer_9", 0, false}}) {
    StoreOffer o;
    o.abTestKey = c.key;
    o.abTestValue = c.value;
    EXPECT_EQ(StoreManager::PassesAbTest(o), c.shown) << c.key << " " << c.value;
  }
  // The fetched 2 replaces the default of 0, so the same key now admits value 2 and turns away
  // value 0.
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(R"({"store_welcome_offer_2": 2})"));
  StoreOffer o;
  o.abTestKey = "store_welcome_offer_2";
  o.abTestValue = 2;
  EXPECT_TRUE(StoreManager::PassesAbTest(o));
  o.abTestValue = 0;
  EXPECT_FALSE(StoreManager::PassesAbTest(o));
}

TEST_F(StoreSegmentTest, AvailabilityRules) {
  rewards->rewards["rwd_soft"] = Soft(500);
  rewards->rewards["rwd_items"] = Items({"neon_pink", "sled_upgrade"});
  rewards->rewards["rwd_forever_ads_removal"] = Items({"ad_removal_forever"});
  rewards->rewards["rwd_starter_pack"] = Soft(100);

  StoreOffer soft;
  soft.rewardKey = "rwd_soft";
  soft.purchaseLimit = 1;
  EXPECT_TRUE(StoreManager::IsAvailable(soft));  // limit 1, currencies only
  soft.purchaseAmount = 1;
  EXPECT_FALSE(StoreManager::IsAvailable(soft));  // the limit is reached
  // CanBeOwned lifts the purchase limit here, and further down it lifts item ownership too.
  soft.specialBehaviour = OfferSpecialBehaviour::CanBeOwned;
  EXPECT_TRUE(StoreManager::IsAvailable(soft));

  StoreOffer items;
  items.rewardKey = "rwd_items";
  items.purchaseLimit = 1;
  EXPECT_TRUE(StoreManager::IsAvailable(items));
  EXPECT_FALSE(StoreManager::IsOwned(items));
  // One of the two items is enough to own the offer: with sled_upgrade not counted, neon_pink is
  // all that is left to own.
  wallet().AddBoughtItems("neon_pink", 1);  // sled_upgrade does not count
  EXPECT_FALSE(StoreManager::IsAvailable(items));
  EXPECT_TRUE(StoreManager::IsOwned(items));
  items.specialBehaviour = OfferSpecialBehaviour::CanBeOwned;
  EXPECT_TRUE(StoreManager::IsAvailable(items));

  StoreOffer ads;
  ads.rewardKey = "rwd_forever_ads_removal";
  EXPECT_TRUE(StoreManager::IsAvailable(ads));
  // The item bought has another id than the one in the reward; the wider ad removal also hides the
  // offer for the plain one.
  wallet().AddBoughtItems("all_ad_removal_forever", 1);
  EXPECT_FALSE(StoreManager::IsAvailable(ads));

  StoreOffer starter;
  starter.rewardKey = "rwd_starter_pack";
  EXPECT_TRUE(StoreManager::IsAvailable(starter));
  // The starter pack is tracked by its own flag in the store section; no purchase limit or owned
  // item is involved.
  PlayerData().storeInfo.data.didPurchaseStarterPack = true;
  EXPECT_FALSE(StoreManager::IsAvailable(starter));

  // An offer whose reward cannot be found is neither available nor owned, so the second must not
  // be taken as the opposite of the first. A banner is available without a reward.
  StoreOffer missing;
  missing.rewardKey = "rwd_nothing";
  EXPECT_FALSE(StoreManager::IsAvailable(missing));
  EXPECT_FALSE(StoreManager::IsOwned(missing));
  missing.offerType = OfferType::Banner;
  EXPECT_TRUE(StoreManager::IsAvailable(missing));
  missing.offerType = OfferType::Freebie;
  EXPECT_FALSE(StoreManager::IsAvailable(missing));  // still needs its reward
}

TEST_F(StoreSegmentTest, SaleActivatedOffers) {
  rewards->rewards["rwd_custom_hard"] = Soft(1);
  // The sale has two names with separate uses: the event name is compared with the offer's
  // eventName, the sale name with the entries in the purchase history.
  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(
      R"({"store_sale_name": "winter", "store_sale_offers_event_name": "winter_offers",
          "store_sale_start_date": "2000-01-01 00:00", "store_sale_end_date": "2100-01-01 00:00"})"));
  // Whether the sale runs depends on the server time, so a moment between its start and end has to
  // be set before the check below.
  ZarnothUtils::TimeUtil::UpdateServerTime(
      ZarnothUtils::DateTime(2024, 1, 1, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc));
  ASSERT_TRUE(GameABTests::store().IsSaleActive(StoreManager::serverTime()));
  StoreOffer o;
  o.isSaleActivated = true;
  o.rewardKey = "rwd_custom_hard";
  o.eventName = "other";
  EXPECT_FALSE(StoreManager::IsAvailable(o));
  o.eventName = "winter_offers";
  EXPECT_TRUE(StoreManager::IsAvailable(o));
  // A single history entry with this reward key and the sale's name hides the offer, even though
  // the limit of 2 is not used up.
  o.purchaseLimit = 2;
  PlayerData().storeInfo.data.salePurchaseHistory.push_back({0, "rwd_custom_hard", "winter"});
  EXPECT_FALSE(StoreManager::IsAvailable(o));
}

TEST_F(StoreSegmentTest, ProPassOwnership) {
  StoreOffer o;
  rewards->proPass = false;
  EXPECT_FALSE(StoreManager::IsOfferProPassOwned(o, Reward{}));
  rewards->proPass = true;
  EXPECT_TRUE(StoreManager::IsOfferProPassOwned(o, Reward{}));  // nothing to give: owned
  // Anything still to be given, even 1 soft or 1 xp, means that the pass does not cover the offer.
  EXPECT_FALSE(StoreManager::IsOfferProPassOwned(o, Soft(1)));
  Reward xp;
  xp.xp = 1;
  EXPECT_FALSE(StoreManager::IsOfferProPassOwned(o, xp));
  EXPECT_FALSE(StoreManager::IsOfferProPassOwned(o, Items({"no_such_item"})));  // unknown kind
  // A subscription is not owned through the pass, not even with the empty reward that made the
  // regular offer owned above.
  o.offerType = OfferType::Subscription;
  EXPECT_FALSE(StoreManager::IsOfferProPassOwned(o, Reward{}));

  // Through the offer: a held pass owns an empty reward unless it is the premium pass.
  o.offerType = OfferType::Regular;
  rewards->rewards["rwd_empty"] = Reward{};
  o.rewardKey = "rwd_empty";
  EXPECT_TRUE(StoreManager::IsOwned(o));
  EXPECT_FALSE(StoreManager::IsAvailable(o));
}

}  // namespace
