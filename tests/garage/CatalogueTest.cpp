// The sled catalogue over the shipped tables with a fake wallet: sled ownership and the next
// tier, best and worst rarities, a sled's stock equipment granted on acquiring it, the
// nearest-lower rarity lookup; and the shipped content's fixed points.
#include <gtest/gtest.h>

#include <algorithm>

#include "shared/FreshGarage.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "foundation/promise/PromiseFactory.h"
#include "garage/BikeUpgradeCosts.h"
#include "garage/EffectManager.h"
#include "garage/ProfileFrameManager.h"
#include "shared/TempDir.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageStoreManager.h"
#include "garage/ItemColorManager.h"
#include "garage/RiderGearManager.h"
#include "GarageTestKit.h"

namespace {

// Sled, part, decal, colour, gear and price queries are checked against the shipped tables, with a
// fake player standing in for the wallet. The first fixture reads the tables before each test; the
// tests then change the player's sets and ask the shared managers again, so an answer depends on
// both tables and wallet. Grants flow the other way, from the managers into the player's record of
// earned items. The second fixture runs the promise-based loaders instead, which settle only while
// engine frames are stepped. Resetting the garage drops the loaded tables, so queries that follow
// need a new load.
class CatalogueTest : public garagetest::GarageTest {
 protected:
  // The base set-up has to run before the tables are read. LoadShipped returns a list of problems,
  // so comparing it with an empty list prints them on failure, and the fatal assertion keeps the
  // test body from running on half-read tables.
  void SetUp() override {
    GarageTest::SetUp();
    ASSERT_EQ(garagetest::LoadShipped(), std::vector<std::string>{});
  }
};

// Sleds are looked up in the wallet as "bike_" plus the tier, but tier 1 and anything below it
// count as owned with no such entry.
TEST_F(CatalogueTest, SledOwnershipAndNextTier) {
  EXPECT_TRUE(BikeUpgrades().OwnsBike(1)) << "tier 1 with an empty wallet";
  EXPECT_TRUE(BikeUpgrades().OwnsBike(0));
  EXPECT_TRUE(BikeUpgrades().OwnsBike(-3));
  EXPECT_FALSE(BikeUpgrades().OwnsBike(2));
  player.owned.insert("bike_13");
  EXPECT_FALSE(BikeUpgrades().OwnsBike(13)) << "above the highest known tier";
  EXPECT_EQ(BikeUpgrades().GetNextPurchasableTier(), 2);
  // bike_13 is still in the wallet beside tiers 2 to 10, yet the best tier comes out as 10: an id
  // beyond the tables is ignored here too.
  for (int t = 2; t <= 10; ++t) player.owned.insert("bike_" + std::to_string(t));
  EXPECT_EQ(BikeUpgrades().GetBestOwnedBikeTier(), 10);
  EXPECT_EQ(BikeUpgrades().GetNextPurchasableTier(), -1) << "even though tiers 11 and 12 exist";
  // The reset leaves no tables, and then even the free tier 1 is not owned. A best tier of -1
  // therefore means that no sled is known at all.
  glimra::testkit::FreshGarage();
  EXPECT_FALSE(BikeUpgrades().OwnsBike(1)) << "before the tables are loaded";
  EXPECT_EQ(BikeUpgrades().GetBestOwnedBikeTier(), -1);
}

TEST_F(CatalogueTest, RaritiesOfASled) {
  // With nothing to compare, the two results come out crossed: worst is Legendary and best is
  // Common. Callers can't read either one as proof that such a part is owned.
  EXPECT_EQ(BikeUpgrades().GetWorstEquipmentRarityForBike(4), BikePartRarity::Legendary) << "no track or engine owned";
  EXPECT_EQ(BikeUpgrades().GetBestEquipmentRarityForBike(4), BikePartRarity::Common);
  // This replaces the whole wallet. For tier 4 the best track is Epic and the best engine Rare, so
  // the worst of the two is Rare and the best Epic. The Common hood doesn't pull the worst down,
  // the Common track is hidden by the Epic one, and the tier 5 engine belongs to another sled.
  player.owned = {"track_t4_common", "track_t4_epic", "engine_t4_rare", "hood_t4_common", "engine_t5_legendary"};
  EXPECT_EQ(BikeUpgrades().GetWorstEquipmentRarityForBike(4), BikePartRarity::Rare);
  EXPECT_EQ(BikeUpgrades().GetBestEquipmentRarityForBike(4), BikePartRarity::Epic);
  auto best = BikeUpgrades().GetBestOwnedRarityForEachPart(4);
  // Only types with a tier 4 part in the wallet get an entry, so a missing key has to be expected
  // for the others, such as Bar.
  EXPECT_EQ(best, (std::map<BikePartType, BikePartRarity>{{BikePartType::Track, BikePartRarity::Epic},
                                                          {BikePartType::Engine, BikePartRarity::Rare},
                                                          {BikePartType::Hood, BikePartRarity::Common}}));
  // Common parts count as owned with their sled, but the wallet question stays literal.
  const BikePart* bar = BikeUpgrades().GetBikePart(BikePartType::Bar, 4, BikePartRarity::Common);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isOwned());
  EXPECT_FALSE(BikeUpgrades().OwnsBikePart(BikePartType::Bar, 4, BikePartRarity::Common));
  EXPECT_FALSE(BikeUpgrades().GetBikePart("track_t4_rare")->isOwned());
  // The equipped part is asked for by tier and type, with the type passed as an int and an empty
  // string for a slot with no choice. A part is equipped when its own id comes back for its slot,
  // so the Epic track is and the Rare one isn't.
  GarageServices::Edit([](GarageServices& s) {
    s.equippedPartId = [](int tier, int type) {
      return tier == 4 && type == static_cast<int>(BikePartType::Track) ? "track_t4_epic" : "";
    };
  });
  EXPECT_TRUE(BikeUpgrades().GetBikePart("track_t4_epic")->isEquipped());
  EXPECT_FALSE(BikeUpgrades().GetBikePart("track_t4_rare")->isEquipped());
  EXPECT_TRUE(BikeUpgrades().IsPartUpgradable(BikePartType::Track, 4));
  EXPECT_FALSE(BikeUpgrades().IsPartUpgradable(BikePartType::Bar, 4));
}

TEST_F(CatalogueTest, NearestLowerRarity) {
  // The search goes down from the requested rarity until a part exists: tier 3 has no Legendary,
  // Epic or Rare hood, so it ends at Common.
  EXPECT_EQ(BikeUpgrades().GetBikePartAtMostRarity(BikePartType::Hood, 3, BikePartRarity::Legendary)->id,
            "hood_t3_common");
  // An exact match is taken before anything lower.
  EXPECT_EQ(BikeUpgrades().GetBikePartAtMostRarity(BikePartType::Track, 3, BikePartRarity::Epic)->id, "track_t3_epic");
  // Tier 13 has no parts at any rarity, so the result can be null and must be tested before its id
  // is read.
  EXPECT_EQ(BikeUpgrades().GetBikePartAtMostRarity(BikePartType::Track, 13, BikePartRarity::Epic), nullptr);
}

TEST_F(CatalogueTest, AcquiringASledTwice) {
  // An override on the seat stops its default decal from being granted, while the seat part itself
  // still is.
  player.overrides.insert("seat_t3_common");
  BikeUpgrades().OnAquireBike(3);
  BikeUpgrades().OnAquireBike(3);
  std::map<std::string, int> counts;
  // The earned list keeps one entry per grant, repeats included, so counting ids shows what the
  // second call gave again.
  for (const auto& [id, source] : player.earned) {
    ++counts[id];
    EXPECT_EQ(source, "comes with bike 3");
  }
  for (const char* part : {"bar_t3_common", "seat_t3_common", "ecu_t3_common", "skis_t3_common", "track_t3_common",
                           "hood_t3_common", "engine_t3_common"})
    EXPECT_EQ(counts[part], 1) << part << ": stock parts once";
  for (const char* decal : {"mesh3_tier3_vantrel_focus_bar_decal", "mesh3_tier3_vantrel_focus_hood_decal"})
    EXPECT_EQ(counts[decal], 2) << decal << ": default decals on every call";
  // Indexing the map with an id that was never granted inserts it with a count of 0, which is the
  // value expected here.
  EXPECT_EQ(counts["mesh3_tier3_vantrel_focus_seat_decal"], 0) << "the seat wears an override decal";
  EXPECT_EQ(counts.count("track_t3_rare"), 0u);
  EXPECT_GT(player.saves, 0);
}

TEST_F(CatalogueTest, ShippedContentFixedPoints) {
  // Tracks and engines must exist in each rarity for all twelve tiers; a gap in the tables would
  // show up here as a null part.
  for (BikePartType type : {BikePartType::Track, BikePartType::Engine})
    for (BikePartRarity r : kAllBikePartRarities)
      for (int tier = 1; tier <= 12; ++tier) EXPECT_NE(BikeUpgrades().GetBikePart(type, tier, r), nullptr) << tier;
  EXPECT_EQ(BikeUpgrades().allBikesDict.size(), 12u);
  EXPECT_EQ(BikeUpgrades().BikeId(12), "bike_12");
  // Decal brands keep their order of first appearance; the stock brand comes first.
  EXPECT_EQ(BikeUpgrades().brandsByType[BikePartType::Hood].front(), BikePartDecal::defaultBrand);
  // Every decal that names a shipped brand is recognised by that brand (its keyword is in its id).
  // The skill school's partner sets are no store brand: won there, never sold.
  for (const auto& d : BikeUpgrades().allPartDecalsList)
    if (d->decalSetName.rfind("tier7_dryx", 0) != 0) {
      EXPECT_NE(GarageStore().GetBrandFromItem(d->id), GarageStoreManager::BrandType::None) << d->id;
    }
  // A lower bound lets colours be added to the shipped table without touching this test.
  EXPECT_GE(ItemColors().allColorsList.size(), 30u);
  EXPECT_EQ(RiderGears().GetRiderGearSet(RiderGearSet::defaultId)->isFallback, true);
  EXPECT_DOUBLE_EQ(GarageStore().hardCurrencyRate, 0.04);
}

}  // namespace

namespace {

// The start-up loaders over the shipped folder give what the one-step reader gives; a folder
// without one table fails its loader's promise.
class StartupLoadTest : public garagetest::GarageTest {
 protected:
  // The content path is global to the application, so the old one is remembered for TearDown. The
  // loaders need a live component as listener, and an empty script on a host object serves as one.
  void SetUp() override {
    GarageTest::SetUp();
    previous_ = engine::Application::ContentPath();
    host_ = engine::GameObject::Create("loads");
    listener_ = engine::Handle<engine::Component>(host_->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
  }
  void TearDown() override {
    engine::Application::SetContentPath(previous_);
    GarageTest::TearDown();
  }
  // Runs every table loader; the names of those that failed.
  std::vector<std::string> LoadAll() {
    std::vector<std::string> failed;
    auto watch = [&](const char* name, Tessolt::Promise<> p) {
      // The callback writes into the local list by reference, so the frames have to be stepped
      // before LoadAll returns.
      p.Fail([&failed, name](const Tessolt::Value&) { failed.push_back(name); });
    };
    watch("parts", BikeUpgrades().Load(listener_));
    watch("colours", ItemColors().Load(listener_));
    watch("costs", UpgradeCosts().LoadCosts(listener_));
    watch("prices", GarageStore().Load(listener_));
    watch("gear", RiderGears().Load(listener_));
    // A loader still pending after these six frames would be missing from the list, just like one
    // that succeeded. The count checks in the test catch that for parts, decals and gear.
    engine::Engine::StepFrames(6);
    return failed;
  }
  std::string previous_;
  engine::Handle<engine::GameObject> host_;
  engine::Handle<engine::Component> listener_;
};

TEST_F(StartupLoadTest, TheLoadersReadTheShippedFolder) {
  ASSERT_EQ(garagetest::LoadShipped(), std::vector<std::string>{});
  const size_t parts = BikeUpgrades().allPartsList.size(), decals = BikeUpgrades().allPartDecalsList.size(),
               gear = RiderGears().allRiderGearDecalsList.size();
  // The sizes were taken from the one-step reader; dropping its tables makes sure the comparisons
  // below see only what the loaders read.
  glimra::testkit::FreshGarage();
  engine::Application::SetContentPath(GLIMRA_SOURCE_DATA_DIR);
  EXPECT_EQ(LoadAll(), std::vector<std::string>{});
  EXPECT_EQ(BikeUpgrades().allPartsList.size(), parts);
  EXPECT_EQ(BikeUpgrades().allPartDecalsList.size(), decals);
  EXPECT_EQ(RiderGears().allRiderGearDecalsList.size(), gear);
  // A tier without a cost gives 0, so a strictly higher price for tier 12 also shows that the cost
  // table really was read.
  EXPECT_EQ(UpgradeCosts().GetSoftCurrencyCost(12) > UpgradeCosts().GetSoftCurrencyCost(11), true);
  // Effects and frames load within the call and report through the return value, with no listener
  // or frames.
  EXPECT_TRUE(Effects().Load());
  EXPECT_TRUE(ProfileFrames().Load());

  testkit::TempDir empty("garage-empty");
  engine::Application::SetContentPath(empty.string());
  glimra::testkit::FreshGarage();
  engine::LogCapture capture;
  auto failed = LoadAll();
  // Failures arrive in whatever order the promises settle, so the names are sorted before
  // comparing.
  std::sort(failed.begin(), failed.end());
  EXPECT_EQ(failed, (std::vector<std::string>{"colours", "costs", "gear", "parts", "prices"}));
  EXPECT_FALSE(Effects().Load());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "EffectHandler is null"));
}

TEST(RiderGearDownloads, NoAddressesAreShipped) {
  const auto info = RiderGears().GetRiderGearSpreadsheetsInformation();
  // This must be fatal, because the first entry is indexed below.
  ASSERT_EQ(info.entries.size(), 2u);
  for (const auto& e : info.entries) EXPECT_TRUE(e.url.empty()) << e.displayName;
  EXPECT_EQ(info.entries[0].displayName, "RiderGear - Decals.csv");
}

}  // namespace
