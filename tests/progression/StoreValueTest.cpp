// What store offers are worth and the store's own cosmetic offers, on the shipped garage
// catalogues: reward values, the percentage off, offer text tags, generated prices and keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/Application.h"
#include "core/Log.h"
#include "foundation/util/SharedRandom.h"
#include "garage/BikePart.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageContent.h"
#include "garage/GarageServices.h"
#include "garage/ItemColorManager.h"
#include "garage/RiderGearManager.h"
#include "progression/economy/StoreManager.h"
#include "progression/store/StoreRandomOfferManager.h"
#include "shared/FreshGarage.h"
#include "shared/FreshRemoteSettings.h"
#include "shared/FreshUserData.h"
#include "userdata/UserDataSections.h"
#include "userdata/Wallet.h"

namespace {

using ZarnothUtils::Decimal;

// Uses the shipped catalogues instead of made-up items, so the prices expected below change when
// that data does.
class StoreValueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(engine::Application::PersistentDataPath());
    glimra::testkit::FreshUserData();
    glimra::testkit::FreshRemoteSettings();
    glimra::testkit::FreshGarage();
    // Load returns its problems as a list, so an empty list is success. A failure here ends SetUp
    // and GoogleTest skips the test body, which could not work without the catalogues.
    ASSERT_EQ(GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR)), std::vector<std::string>{});
    // Saved before the edit so that TearDown can put the services back. Ownership is then answered
    // from the wallet, which is how EarnItems in a test makes an item owned.
    savedGarage_ = GarageServices::Get();
    GarageServices::Edit([](GarageServices& s) {
      s.ownsItem = [](const std::string& id) { return PlayerData().wallet().OwnsItem(id); };
    });
  }
  void TearDown() override {
    GarageServices::Install(savedGarage_);
    glimra::testkit::FreshGarage();
  }
  GarageServices savedGarage_;
  // Gives the first match in catalogue order and passes over the default colour. The reference
  // points into the catalogue, so it lasts only as long as the entry does. A tier without colours
  // throws and fails the test.
  static const ItemColor& ColourOfTier(int tier) {
    for (const auto& c : ItemColors().allColorsList)
      if (c->tier == tier && c->id != ItemColor::defaultId) return *c;
    throw std::runtime_error("no colour of that tier");
  }
  static Decimal D(const char* text) { return *Decimal::Parse(text); }
  engine::LogCapture log;
};

TEST_F(StoreValueTest, CurrenciesAndColoursAddUp) {
  // The 11 hard come from 10 nitro at 1 hard and one rewind at 10. The soft amount is kept apart
  // and not converted.
  Reward currencies(800, 0, 0, 1, 10, 0);
  const Price value = StoreManager::GetPriceValueForReward(&currencies, true);
  EXPECT_EQ(value.soft, 800);
  EXPECT_EQ(value.hard, 11) << "10 nitro are 1 hard, a rewind 10";
  // One hard is worth 8 soft and a dollar 25 hard: 800 / 8 = 100 and 1.99 x 25 = 49.75. The
  // fraction is kept, not rounded.
  EXPECT_EQ(StoreManager::SoftToHard(800), Decimal(100));
  EXPECT_EQ(StoreManager::DollarToHard(D("1.99")), D("49.75"));
  EXPECT_TRUE(StoreManager::GetPriceValueForReward(nullptr, false).isZero());

  const ItemColor& colour = ColourOfTier(2);
  Reward withColour;
  withColour.AddItem(colour.id, 1);
  // The flag passed as true leaves out what the player owns. The same reward is then worth
  // nothing, while false still counts the colour in full.
  PlayerData().wallet().EarnItems(colour.id, 1, "test", false, "");
  EXPECT_TRUE(StoreManager::GetPriceValueForReward(&withColour, true).isZero()) << "owned, left out";
  const Price counted = StoreManager::GetPriceValueForReward(&withColour, false);
  EXPECT_EQ(counted.soft, 1500);
  EXPECT_EQ(counted.hard, 2);
}

TEST_F(StoreValueTest, PercentageOff) {
  StoreOffer offer;
  // The discount is 1 - price / value, in hard: 1 - 150 / 500 = 0.7. A soft price is converted
  // first, so 800 soft become 100 and 1 - 100 / 400 = 0.75.
  offer.price = Price::Hard(150);
  EXPECT_EQ(StoreManager::GetPercentageOff(offer, 500), D("0.7"));
  offer.price = Price::Soft(800);  // 100 hard
  EXPECT_EQ(StoreManager::GetPercentageOff(offer, 400), D("0.75"));
  EXPECT_EQ(StoreManager::GetPercentageOff(offer, 0), Decimal()) << "no value to compare with: no discount";
}

TEST_F(StoreValueTest, RewardTags) {
  Reward both(3000, 20, 0, 0, 0, 0), soft(3000, 0, 0, 0, 0, 0), boost;
  boost.AddItem("battle_pass_xp_boost_100", 3);
  struct Case {
    const char* text;
    const Reward* reward;
    const char* filled;
  };
  // The money tag shows a single currency, hard if there is any and soft otherwise, while the tags
  // for one currency leave nothing behind when the amount is zero. A boost of 100 reads as 200%,
  // the total rate, and its item count of 3 gives the hours.
  const Case cases[] = {
      {"Get <money> now", &both, "Get <sprite name=currency hard>+20 now"},
      {"Get <money> now", &soft, "Get <sprite name=currency soft>+3000 now"},
      {"<moneyhard>|<moneysoft>", &soft, "|3000"},
      {"<battlepassboost> for <boosttime>h", &boost, "200% <sprite name=battlepass_xp> for 3h"},
      {"no tags here", &both, "no tags here"},
      {"", &both, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StoreManager::LocalizeReward(c.text, *c.reward), c.filled) << c.text;
  // Unlike LocalizeReward, this variant lists both currencies, hard first. The boost keeps only
  // its percentage.
  EXPECT_EQ(StoreManager::LocalizeRewardNoIcon("<money>", both),
            "x 20 <pos=110><size=150%><sprite name=currency soft></size> x3000");
  EXPECT_EQ(StoreManager::LocalizeRewardNoIcon("<battlepassboost>", boost), "200%");
}

TEST_F(StoreValueTest, GeneratedPricesAndKeys) {
  const BikePartDecal* hood = nullptr;
  for (const auto& d : BikeUpgrades().allPartDecalsList)
    if (d->type == BikePartType::Hood) hood = d.get();
  ASSERT_NE(hood, nullptr);
  EXPECT_EQ(StoreRandomOfferManager::GeneratePrice(hood->id).soft, 1425);
  EXPECT_EQ(StoreRandomOfferManager::GeneratePrice(ColourOfTier(3).id).soft, 2300);
  ItemColor odd;
  // Tiers 0 and 5 have no price of their own and fall back to 4000, above the 2300 of a tier 3
  // colour.
  for (int tier : {0, 5}) {
    odd.tier = tier;
    EXPECT_EQ(StoreRandomOfferManager::GetColorPrice(odd).soft, 4000) << tier;
  }
  // An id that no catalogue knows gets a high hard price and an error in the log, so it does not
  // end up free.
  const Price unknown = StoreRandomOfferManager::GeneratePrice("not_an_item");
  EXPECT_EQ(unknown.hard, 999);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to generate price for: not_an_item"));
  // An entry matching no gear decal would block nothing, hence the lookup of each id. Whoever
  // extends the list has to change the 41 as well.
  EXPECT_EQ(StoreRandomOfferManager::itemsBlockedFromRandomGeneration().size(), 41u);
  for (const auto& id : StoreRandomOfferManager::itemsBlockedFromRandomGeneration())
    EXPECT_NE(RiderGears().GetRiderGearDecal(id), nullptr) << id << " is in the rider gear catalogue";

  // The prefix is removed wherever it occurs, not just once, so the doubled one still leaves
  // "red". An empty string gives no reward.
  const auto reward = StoreRandomOfferManager::GenerateRewardFromString("generate_reward_generate_reward_red");
  ASSERT_TRUE(reward);
  EXPECT_EQ(reward->itemRewards, (std::vector<std::pair<std::string, int32_t>>{{"red", 1}}));
  EXPECT_FALSE(StoreRandomOfferManager::GenerateRewardFromString(""));
  const auto entry = StoreRandomOfferManager::GenerateCsvRewardFromString("generate_reward_red");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->numItems(), 1);
}

TEST_F(StoreValueTest, GeneratedOffers) {
  // The seed makes the draw repeatable. The checks below are rules that hold for whichever items
  // are drawn, not a list of expected ids.
  ZarnothUtils::SharedRandomScope seeded(7);
  const auto offers = StoreRandomOfferManager::GenerateRandomOffers();
  ASSERT_EQ(offers.size(), 8u);
  const auto& blocked = StoreRandomOfferManager::itemsBlockedFromRandomGeneration();
  for (size_t i = 0; i < offers.size(); ++i) {
    const StoreOffer& o = offers[i];
    const std::string id = o.rewardKey.substr(std::string("generate_reward_").size());
    EXPECT_EQ(blocked.count(id), 0u) << id;
    EXPECT_EQ(id.find("default"), std::string::npos) << id;
    // The tier limit is checked for bike part decals only; for a colour or rider gear the lookup
    // gives null and the check is passed over.
    if (const BikePartDecal* d = BikeUpgrades().GetBikePartDecal(id)) {
      EXPECT_LE(d->tier, 7) << id;
    }
    EXPECT_EQ(o.sectionPriority, 999 + static_cast<int32_t>(i));
    const Price full = StoreRandomOfferManager::GeneratePrice(id);
    // The first two of the eight offers are the short ones at 30% off for 8 hours; the other six
    // keep the full price for 24.
    if (i < 2) {
      EXPECT_EQ(o.percentageOff, 30);
      EXPECT_EQ(o.price.soft, static_cast<int32_t>(full.soft * 7 / 10)) << "0.7 of the price, cut";
      EXPECT_DOUBLE_EQ(o.duration.TotalHours(), 8);
    } else {
      EXPECT_EQ(o.price, full);
      EXPECT_DOUBLE_EQ(o.duration.TotalHours(), 24);
    }
  }
  // A hood decal the only candidate: it is every offer, the first two at 1425 x 0.7 = 997.5, cut.
  {
    // These are copies of the lists, and their shared pointers keep the items alive while the
    // catalogues are cut down.
    auto decals = BikeUpgrades().allPartDecalsList;
    auto gear = RiderGears().allRiderGearDecalsList;
    auto colours = ItemColors().allColorsList;
    std::shared_ptr<BikePartDecal> hood;
    for (const auto& d : decals)
      if (d->type == BikePartType::Hood && d->tier <= 7 && d->id.find("default") == std::string::npos) hood = d;
    ASSERT_NE(hood, nullptr);
    BikeUpgrades().allPartDecalsList = {hood};
    RiderGears().allRiderGearDecalsList.clear();
    ItemColors().allColorsList.clear();
    const auto hoods = StoreRandomOfferManager::GenerateRandomOffers();
    // Restored before the next ASSERT, which would leave the test at once on failure and skip the
    // restoring. The ownership loops at the end also need the full lists.
    BikeUpgrades().allPartDecalsList = decals;
    RiderGears().allRiderGearDecalsList = gear;
    ItemColors().allColorsList = colours;
    ASSERT_EQ(hoods.size(), 8u);
    for (const StoreOffer& o : hoods) EXPECT_EQ(o.rewardKey, "generate_reward_" + hood->id);
    EXPECT_EQ(hoods[0].price, Price::Soft(997));
    EXPECT_EQ(hoods[1].price, Price::Soft(997));
    EXPECT_EQ(hoods[2].price, Price::Soft(1425));
  }
  // A player owning every candidate gets nothing.
  for (const auto& d : BikeUpgrades().allPartDecalsList) PlayerData().wallet().EarnItems(d->id, 1, "t", false, "");
  // Gear and colours must be owned too: as the lone hood shows, one candidate left over is enough
  // to fill all eight offers.
  for (const auto& g : RiderGears().allRiderGearDecalsList) PlayerData().wallet().EarnItems(g->id, 1, "t", false, "");
  for (const auto& c : ItemColors().allColorsList) PlayerData().wallet().EarnItems(c->id, 1, "t", false, "");
  EXPECT_TRUE(StoreRandomOfferManager::GenerateRandomOffers().empty());
}

}  // namespace
