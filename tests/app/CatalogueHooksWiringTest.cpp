// The player-data and garage hooks start-up fills from the catalogues, the remote settings and
// the sections, with the shipped tables and English terms loaded.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "shared/FreshGarage.h"
#include "app/ServiceWiring.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "garage/BikePart.h"
#include "garage/BikeUpgradeCosts.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageContent.h"
#include "garage/GarageServices.h"
#include "garage/ItemColorManager.h"
#include "garage/RiderGearManager.h"
#include "garage/mods/ModItemManager.h"
#include "net/NetServices.h"
#include "shared/FreshRemoteSettings.h"
#include "userdata/UserDataFixture.h"
#include "userdata/UserDataManager.h"
#include "userdata/UserDataSections.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/AdsInfo.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/Settings.h"
#include "userdata/sections/StoreInfo.h"
#include "foundation/time/TimeUtil.h"
#include "garage/EffectManager.h"
#include "userdata/UserDataServices.h"
#include "userdata/Wallet.h"

namespace UD = ZarnNet::Glimra::UserData;

namespace {

// Fixture for the tests below. It copies the three service tables and the content path, points the
// content path at the shipped data, wires the services and then loads the garage content and the
// player's sections. Services, content path, terms and remote settings are process-wide, so
// TearDown puts the copies back; without that, later tests would run on this fixture's wiring.
class CatalogueHooksWired : public udtest::UserDataTest {
 protected:
  // The copies are taken before WireServices and SetContentPath run, otherwise TearDown would
  // restore the wired state instead of the earlier one.
  void SetUp() override {
    udtest::UserDataTest::SetUp();
    garage_ = GarageServices::Get();
    userdata_ = UserDataServices::Get();
    net_ = ZarnNet::NetServices::Get();
    content_ = engine::Application::ContentPath();
    engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
    LocalizationManager::Reset();
    glimra::testkit::FreshRemoteSettings();
    glimra::app::WireServices();
    glimra::testkit::FreshGarage();
    ModItems().GetModChestData(ModItemManager::commonChestId, true);
    // Load answers with a list of texts, and an empty one is the good result; comparing with an
    // empty vector makes a failure print the entries. A fatal failure here or in LoadAll skips the
    // test body, but TearDown still runs.
    ASSERT_EQ(GarageContent::Load(GarageContent::ReadFolder(GLIMRA_SOURCE_DATA_DIR)), std::vector<std::string>{});
    ASSERT_TRUE(LoadAll());
  }
  void TearDown() override {
    glimra::testkit::FreshGarage();
    glimra::testkit::FreshRemoteSettings();
    LocalizationManager::Reset();
    engine::Application::SetContentPath(content_);
    GarageServices::Install(garage_);
    UserDataServices::Install(userdata_);
    ZarnNet::NetServices::Install(net_);
    udtest::UserDataTest::TearDown();
  }
  // Reads the installed table at each call, so a test sees the entries WireServices filled and not
  // the copy kept in userdata_.
  static const UserDataServices& Hooks() { return UserDataServices::Get(); }

 private:
  GarageServices garage_;
  UserDataServices userdata_;
  ZarnNet::NetServices net_;
  std::string content_;
};

// Every shipped decal, rider gear and colour pays the soft currency of its tier; a held item
// bought again credits it.
TEST_F(CatalogueHooksWired, DuplicatesPayTheSoftCurrencyOfTheirCataloguesTier) {
  const std::map<int32_t, int32_t> decalByBrandTier{{0, 50}, {1, 50}, {2, 60}, {3, 70}, {4, 80}};
  // Gear has no entry for tier 0, unlike decals: a tier 0 decal is expected to pay 50, a tier 0
  // gear the fallback of 10.
  const std::map<int32_t, int32_t> gearByBrandTier{{1, 90}, {2, 95}, {3, 100}, {4, 100}};
  auto expected = [](const std::map<int32_t, int32_t>& table, int32_t tier) {
    auto it = table.find(tier);
    return it == table.end() ? 10 : it->second;
  };
  std::map<int32_t, int> decalTiersSeen;
  for (const auto& decal : BikeUpgrades().allPartDecalsList) {
    ++decalTiersSeen[decal->brandTier];
    EXPECT_EQ(Hooks().duplicateSoftCurrency(decal->id), expected(decalByBrandTier, decal->brandTier)) << decal->id;
  }
  // Counts distinct tiers. It also guards the loop above, which would pass without checking
  // anything if the decal list were empty.
  EXPECT_EQ(decalTiersSeen.size(), 5u) << "brand tiers 0-4 are shipped";
  for (const auto& gear : RiderGears().allRiderGearDecalsList)
    EXPECT_EQ(Hooks().duplicateSoftCurrency(gear->id), expected(gearByBrandTier, gear->brandTier)) << gear->id;
  // Colours go by tier, not brandTier, and pay one flat amount: 100 for tiers 1 to 4, else 10.
  for (const auto& colour : ItemColors().allColorsList)
    EXPECT_EQ(Hooks().duplicateSoftCurrency(colour->id), colour->tier >= 1 && colour->tier <= 4 ? 100 : 10)
        << colour->id;

  // A made-up decal, put into the dictionary but not into the list. Getting 10 and not 0 shows
  // that the hook found it by id, since an unknown id pays 0.
  auto tier5 = std::make_shared<RiderGearDecal>();
  tier5->id = "test_tier5_helmet_decal";
  tier5->brandTier = 5;
  RiderGears().allRiderGearDecalsDict[tier5->id] = tier5;
  EXPECT_EQ(Hooks().duplicateSoftCurrency(tier5->id), 10) << "a brand tier beyond the table";

  // Parts, sleds and ids no catalogue holds pay nothing.
  const BikePart* part = BikeUpgrades().GetBikePart(BikePartType::Track, 1, BikePartRarity::Epic);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(Hooks().duplicateSoftCurrency(part->id), 0);
  EXPECT_EQ(Hooks().duplicateSoftCurrency(BikeUpgrades().BikeId(3)), 0);
  EXPECT_EQ(Hooks().duplicateSoftCurrency("no_such_item"), 0);

  // The same reward is bought twice at a zero price, so a change in the soft balance can come only
  // from the duplicate payment. The first purchase makes the colour held; the second is flagged as
  // a duplicate and credits 100.
  Wallet& wallet = PlayerData().wallet();
  Reward reward;
  reward.AddItem("pumped_blue", 1);
  wallet.BuyReward(&reward, Price::zero(), "colour_offer", std::string("test"));
  EXPECT_EQ(wallet.softAmount(), 0) << "a new item pays nothing";
  const auto result = wallet.BuyReward(&reward, Price::zero(), "colour_offer", std::string("test"));
  ASSERT_EQ(result.items.size(), 1u);
  EXPECT_TRUE(result.items[0].isDuplicate);
  EXPECT_EQ(wallet.softAmount(), 100);
}

// A level reward's text: currencies when there are any, else the first item's store title in
// the English terms.
TEST_F(CatalogueHooksWired, RewardTextsNameTheFirstItemFromItsCatalogue) {
  const BikePart* part = BikeUpgrades().GetBikePart(BikePartType::Track, 1, BikePartRarity::Epic);
  ASSERT_NE(part, nullptr);
  const RiderGearDecal* gear = RiderGears().GetRiderGearDecal("hellracer1_helmet_decal");
  ASSERT_NE(gear, nullptr);
  const BikePartDecal* decal = BikeUpgrades().GetBikePartDecal("mesh1_tier1_vantrel_focus_hood_decal");
  ASSERT_NE(decal, nullptr);
  struct Case {
    std::string item;
    std::string text;
  };
  // The last case matters for the fallback: an unknown first item gives an empty text, although
  // the loop adds a known colour behind it. The text does not move on to the next item that has a
  // title.
  const Case cases[] = {
      {part->id, "Tier 1 Epic Track"},
      {"pumped_blue", "Pumped Blue"},
      {decal->id, "Vantrel Focus Hood decal"},
      {gear->id, "Hellracer helmet"},
      {ModItemManager::commonChestId, "Mod Chest"},
      {"no_such_item", ""},
  };
  for (const Case& c : cases) {
    Reward reward;
    reward.AddItem(c.item, 1);
    reward.AddItem("pumped_blue", 1);  // only the first item names the reward
    reward.nitro = 3;                  // not a currency of the text
    EXPECT_EQ(UD::PlayerProgression::GetRewardText(&reward), c.text) << c.item;
  }

  // The part's title is left out altogether once a currency is present; it is not appended to it.
  Reward currencies;
  currencies.AddItem(part->id, 1);
  currencies.hard = 5;
  EXPECT_EQ(UD::PlayerProgression::GetRewardText(&currencies), "<sprite name=currency hard> 5");
}

// The pair holds type first, then rarity, without the tier that a reward text puts in front:
// "Track" and "Epic", not "Tier 2 Epic Track". An unknown id gives two empty strings.
TEST_F(CatalogueHooksWired, TheDeliveryNoticeNamesThePartsTypeAndPlainRarity) {
  const BikePart* part = BikeUpgrades().GetBikePart(BikePartType::Track, 2, BikePartRarity::Epic);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(Hooks().partTypeAndRarity(part->id), std::make_pair(std::string("Track"), std::string("Epic")));
  EXPECT_EQ(Hooks().partTypeAndRarity("no_such_part"), std::make_pair(std::string(), std::string()));
}

// The team board and the team list read the same power: the best owned stored sled.
TEST_F(CatalogueHooksWired, HighestSledPowerCountsOwnedStoredSledsOnly) {
  // A reference to the live section, so the hook sees each change made here at once.
  auto& equipment = PlayerData().equipment.data;
  equipment.bikes.clear();
  EXPECT_EQ(Hooks().highestBikePower(), 0);
  equipment.bikes[1] = Hooks().createBasicBike(1);
  equipment.bikes[5] = Hooks().createBasicBike(5);
  const int32_t tier1 = equipment.bikes[1].totalStats();
  const int32_t tier5 = equipment.bikes[5].totalStats();
  // Without a real difference in power, the two checks below could not tell which sled was
  // counted.
  ASSERT_GT(tier5, tier1);
  EXPECT_EQ(Hooks().highestBikePower(), tier1) << "tier 5 is stored but not owned";
  // Ownership comes from the wallet's item, not from the stored sled. The stored data stays as it
  // was, and only this grant lifts the result from tier 1's power to tier 5's.
  PlayerData().wallet().EarnItems(BikeUpgrades().BikeId(5), 1, std::string("test"));
  EXPECT_EQ(Hooks().highestBikePower(), tier5);
  EXPECT_EQ(ZarnNet::NetServices::Get().highestBikePower(), tier5);
}

// Two separate ways free a player from adverts: an end date that still lies ahead, or the held
// removal item. The second half checks that a new session sets the race counter back to 0.
TEST_F(CatalogueHooksWired, AdvertExemptionAndTheSessionReset) {
  auto& ads = PlayerData().adsInfo.data;
  EXPECT_FALSE(Hooks().isFreeFromAds());
  ads.freeFromAdsEndDate = udtest::FakeUtcNow().AddSeconds(3600);
  EXPECT_TRUE(Hooks().isFreeFromAds()) << "ad-free days still running";
  // 3,601 seconds, one more than the 3,600 granted, so the end date has just passed.
  udtest::DeviceMillis() += 3'601'000;
  EXPECT_FALSE(Hooks().isFreeFromAds()) << "ad-free days ran out";
  PlayerData().wallet().EarnItems("ad_removal_forever", 1, std::string("test"));
  EXPECT_TRUE(Hooks().isFreeFromAds());

  // This first poke sets the starting point. The counter is filled after it, so a reset caused by
  // this poke cannot disturb the value 4.
  PlayerData().settings.data.PokeSessionCount(true);
  PlayerData().sessionRacesCompletedCounter = 4;
  udtest::DeviceMillis() += 10'000;
  EXPECT_FALSE(PlayerData().settings.data.PokeSessionCount(true)) << "10 s away is the same session";
  EXPECT_EQ(PlayerData().sessionRacesCompletedCounter, 4);
  // This poke comes 31 s after the previous one and 41 s after the first. It answers true for a
  // new session, and the counter drops from 4 to 0.
  udtest::DeviceMillis() += 31'000;
  EXPECT_TRUE(PlayerData().settings.data.PokeSessionCount(true));
  EXPECT_EQ(PlayerData().sessionRacesCompletedCounter, 0);
}

// The alternative cost table follows the remote switch once the remote settings and every
// section are loaded, and the settings section is saved with it.
TEST_F(CatalogueHooksWired, TheCostTableSwitchesOnTheRemoteSettingOnceEverythingIsLoaded) {
  const auto& garage = GarageServices::Get();
  auto host = engine::GameObject::Create("costs");
  engine::Handle<engine::Component> listener(host->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
  // Starts from the normal table's name, so that a later change of name shows the switch.
  UpgradeCosts().currentlyLoadedFilename = BikeUpgradeCosts::costsFileName;
  EXPECT_FALSE(garage.alternativeBikeUpgradeCosts());
  EXPECT_FALSE(garage.costSwitchReady()) << "no fetch yet";

  ASSERT_TRUE(glimra::testkit::FetchRemoteValues(R"({"economy_alt_bike_upgrade_costs":"true"})"));
  EXPECT_TRUE(garage.alternativeBikeUpgradeCosts());
  ASSERT_TRUE(PlayerData().didLoadAll && PlayerData().settings.isLoaded);
  EXPECT_TRUE(garage.costSwitchReady());

  // The remote switch is already on here, so the unloaded settings section alone holds the table
  // back.
  PlayerData().settings.isLoaded = false;
  UpgradeCosts().UpdateCostsFromABTests(listener);
  EXPECT_EQ(UpgradeCosts().currentlyLoadedFilename, BikeUpgradeCosts::costsFileName) << "settings not loaded";
  PlayerData().settings.isLoaded = true;

  // Emptied first, so that a value found after Settle must come from a save made by this update.
  PlayerData().settings.savedValue.reset();
  UpgradeCosts().UpdateCostsFromABTests(listener);
  EXPECT_EQ(UpgradeCosts().currentlyLoadedFilename, BikeUpgradeCosts::altCostsFileName);
  Settle();
  EXPECT_TRUE(PlayerData().settings.savedValue.has_value()) << "the settings section was saved";
}

// A reward's printed forms and store title name its items from the catalogues through the
// wired entries, and its parts are sorted by the catalogues' kinds.
TEST_F(CatalogueHooksWired, RewardPrintedFormsAndKindsComeFromTheCatalogues) {
  const RiderGearDecal* gear = RiderGears().GetRiderGearDecal("hellracer1_helmet_decal");
  ASSERT_NE(gear, nullptr);
  // The first constructor argument is the soft currency, as the printed form below shows. The sled
  // upgrade prints under its plain id, while the other two print their catalogue titles.
  Reward reward(5, 0, 0, 0, 0, 0);
  reward.AddItem("pumped_blue", 1);
  reward.AddItem(gear->id, 2);
  reward.AddItem("sled_upgrade", 1);
  EXPECT_EQ(reward.ToStringItems(), "1x Pumped Blue, 2x Hellracer helmet, 1x sled_upgrade");
  // The form with sprites joins items with a bare comma; the plain form above uses a comma and a
  // space.
  EXPECT_EQ(reward.ToStringWithSprites(" "),
            "<sprite name=currency soft> 5 1x Pumped Blue,2x Hellracer helmet,1x sled_upgrade");
  Reward colour;
  colour.AddItem("pumped_blue", 1);
  EXPECT_EQ(colour.GetStoreTitle("rwd_any", "", 1), "Pumped Blue");

  // Nine output lists, one per kind. The gear was added with a count of 2 but appears once: the
  // lists hold ids, not amounts.
  std::vector<std::string> parts, decals, colours, gears, unknown, bikes, trails, frames, chests;
  reward.GetIndividualParts(parts, decals, colours, gears, unknown, bikes, trails, frames, chests);
  EXPECT_EQ(colours, std::vector<std::string>{"pumped_blue"});
  EXPECT_EQ(gears, std::vector<std::string>{gear->id});
  EXPECT_TRUE(unknown.empty()) << "a sled upgrade goes into no list";
  EXPECT_EQ(Reward::GetSoftCurrencyForDuplicate("pumped_blue"), 100);
}

// The store section's live pro pass reaches the garage through the wired entries: purchasable
// colours and garage trails are owned, nothing is new, upgrades cost the table's prices; an
// ended period gives them back.
TEST_F(CatalogueHooksWired, AHeldProPassOwnsPurchasableLooksUntilItsPeriodEnds) {
  using ZarnothUtils::TimeUtil;
  // Fixes the server time so that period ends can be set relative to it. It is shared state, hence
  // the SetHasServerTime(false) at the end.
  TimeUtil::UpdateServerTime(ZarnothUtils::DateTime(2024, 5, 1, 12, 0, 0, 0, ZarnothUtils::DateTimeKind::Utc));
  // The colour must start out unowned, or its ownership could not be put down to what follows. The
  // loop keeps the last match, as a pointer into the catalogue.
  const ItemColor* colour = nullptr;
  for (const auto& c : ItemColors().allColorsList)
    if (c->isPurchasable && c->id != ItemColor::defaultId && !c->isOwned()) colour = c.get();
  ASSERT_NE(colour, nullptr);
  const EffectHandler::BikeTrails* trail = nullptr;
  for (const auto& t : Effects().effectHandler->trailList)
    if (t.purchasableInGarage && !t.isOwned()) trail = &t;
  ASSERT_NE(trail, nullptr);
  // Earning the colour makes it new, which gives the pass something to hide.
  PlayerData().wallet().EarnItems(colour->id, 1, "test", false, "");
  ASSERT_TRUE(colour->isNew());

  auto& store = PlayerData().storeInfo.data;
  store.subcriptionStatus = true;
  store.subscriptionKey = "glimra.subscription.pro.pass.regular";
  store.subscriptionPeriodEnd = TimeUtil::serverTime() + ZarnothUtils::TimeSpan::FromDays(30);
  EXPECT_TRUE(trail->isOwned());
  EXPECT_FALSE(colour->isNew());
  // Every pass form's upgrade factor is 1: held, the discounted prices are the table's.
  const auto table = UpgradeCosts().GetCost(3, BikePartType::Engine, BikePartRarity::Epic, false);
  // Two equal zeros would prove nothing, so the table's price must be above 0 before the prices
  // are compared.
  ASSERT_GT(table.soft, 0);
  const auto held = UpgradeCosts().GetCost(3, BikePartType::Engine, BikePartRarity::Epic, true);
  EXPECT_EQ(held.soft, table.soft);
  EXPECT_EQ(held.hard, table.hard);
  EXPECT_EQ(UpgradeCosts().GetSoftCurrencyCost(3, true), UpgradeCosts().GetSoftCurrencyCost(3, false));
  // Status and key stay set; the end date, one second in the past, is enough to end the pass. The
  // earned colour is still held and counts as new again.
  store.subscriptionPeriodEnd = TimeUtil::serverTime() - ZarnothUtils::TimeSpan::FromSeconds(1);
  EXPECT_FALSE(trail->isOwned());
  EXPECT_TRUE(colour->isNew());
  TimeUtil::SetHasServerTime(false);
}

}  // namespace
