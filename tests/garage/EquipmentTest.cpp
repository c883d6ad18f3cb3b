// The equipment record against the shipped catalogue: its JSON form and in-place reading, the
// tier a sled's parts give, fitting, choices across a tier, the repair, borrowing, copies,
// generated sleds and riders, and the start equipment.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "shared/FreshGarage.h"
#include "foundation/util/SharedRandom.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/GarageServices.h"
#include "garage/ItemColorManager.h"
#include "garage/SledEquipment.h"
#include "garage/StartEquipment.h"
#include "GarageTestKit.h"
#include "userdata/UserDataServices.h"

namespace {

using Equipment = ZarnNet::Glimra::UserData::Equipment;
using Bike = Equipment::Bike;
using Json = nlohmann::ordered_json;
using ZarnothUtils::SharedRandom;

// The slot maps of a sled and a rider are keyed by int32_t, so the enum has to be cast before a
// lookup. P does it for sled parts and G for rider gear.
int32_t P(BikePartType t) { return static_cast<int32_t>(t); }
int32_t G(RiderGearType t) { return static_cast<int32_t>(t); }

// Builds a catalogue id from its three pieces: PartId("hood", 3) gives "hood_t3_common". It does
// not check that the catalogue holds such a part.
std::string PartId(const char* type, int tier, const char* rarity = "common") {
  return std::string(type) + "_t" + std::to_string(tier) + "_" + rarity;
}

// A sled with parts alone: no decals, no colours and no call that works out its stats. The index
// in names is the slot number, 0 for the bar up to 6 for the engine, so changing the order would
// put parts into the wrong slots.
Bike SledOfTier(int tier) {
  Bike b;
  const char* names[] = {"bar", "seat", "ecu", "skis", "track", "hood", "engine"};
  for (int t = 0; t < 7; ++t) b.bikePartsIds[t] = PartId(names[t], tier);
  return b;
}

Json ToJson(const Equipment& e) { return Json(e); }
Equipment FromText(const std::string& text) { return Json::parse(text).get<Equipment>(); }

class EquipmentTest : public garagetest::GarageTest {
 protected:
  // The base runs first because it empties the catalogues that LoadShipped then fills. The hooks
  // in force are saved before new ones are installed, otherwise TearDown would put back this
  // test's own. A load that returns any text fails the ASSERT, and the test body is then not run
  // against half a catalogue.
  void SetUp() override {
    GarageTest::SetUp();
    savedUserData_ = UserDataServices::Get();
    UserDataServices hooks;
    EquipmentTools::FillUserDataServices(hooks);
    UserDataServices::Install(hooks);
    ASSERT_EQ(garagetest::LoadShipped(), std::vector<std::string>{});
  }
  // Undoes SetUp in reverse. The installed hooks outlive the fixture object, so leaving them in
  // place would carry them into the next test.
  void TearDown() override {
    UserDataServices::Install(savedUserData_);
    GarageTest::TearDown();
  }

 private:
  UserDataServices savedUserData_;
};

TEST_F(EquipmentTest, NewRecordAndItsJsonForm) {
  Equipment e;
  EXPECT_EQ(e.bikeTier, 1);
  EXPECT_EQ(e.storedEquippedBikeTier, 1);
  // A new record already holds a complete tier 1 sled, so code that reads the current sled has one
  // to find before anything is fitted.
  ASSERT_EQ(e.bikes.size(), 1u);
  const Bike& b = e.bikes.at(1);
  EXPECT_EQ(b.bikePartsIds.size(), 7u);
  EXPECT_EQ(*b.PartId(P(BikePartType::Engine)), "engine_t1_common");
  // Above the base power means the stats of the fitted parts have been added. The comparison is
  // loose on purpose of the check itself: the exact sum depends on the shipped tables.
  EXPECT_GT(b.totalStats(), Bike::BasePower);
  EXPECT_EQ(b.overrideBikePartDecal.at("hood_t1_common"), "mesh1_tier1_vantrel_focus_hood_decal");
  // The default decal is written for every track of the tier, whatever its rarity.
  EXPECT_EQ(b.overrideBikePartDecal.at("track_t1_legendary"), "mesh1_tier1_vantrel_focus_track_decal");
  EXPECT_TRUE(e.rider.isMale);
  EXPECT_TRUE(e.rider.riderGearDecal.empty());
  // A new record has a sled but no outfit; the rider becomes valid once something such as
  // RiderTools::CreateBasic has dressed it.
  EXPECT_FALSE(e.hasValidRider());
  EXPECT_EQ(e.mods, Equipment::Mods{});

  const Json j = ToJson(e);
  std::vector<std::string> keys;
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  // ordered_json keeps insertion order, so this compares the order of writing as well as the
  // names. The order matters on reading: "currentBike" is applied to the sled of the "bikeTier"
  // read before it, so the tier has to come first.
  EXPECT_EQ(keys, (std::vector<std::string>{"storedEquippedBikeTier", "bikeTier", "bikes", "lookedAtItems",
                                            "didLookAtAllOwnedItems", "rider", "mods", "overrideBikePartColor0",
                                            "overrideBikePartColor1", "overrideBikePartDecal", "currentBike"}));
  // The override maps at the level of the record are written as null. The choices themselves
  // travel inside the sled objects, which have maps of the same names.
  EXPECT_TRUE(j["overrideBikePartColor0"].is_null());
  EXPECT_TRUE(j["overrideBikePartDecal"].is_null());
  // The current sled is written twice, once under its tier in "bikes" and once as "currentBike".
  // JSON keys are text, so tier 1 is found under "1".
  EXPECT_EQ(j["currentBike"], j["bikes"]["1"]);
  EXPECT_EQ(j["currentBike"]["bikePartsIds"]["Ecu"], "ecu_t1_common");
  EXPECT_TRUE(j["currentBike"]["plateNumber"].is_null());
  EXPECT_FALSE(j["currentBike"].contains("speed"));  // derived values are never written
  EXPECT_EQ(j["rider"]["isMale"], true);
  EXPECT_TRUE(j["rider"].contains("riderGearMixedDecalStached"));

  // Written, read and written again gives the same text.
  EXPECT_EQ(ToJson(FromText(j.dump())).dump(), j.dump());
}

TEST_F(EquipmentTest, AFullRecordSurvivesItsJson) {
  // The record below is drawn from the shared generator, so the state is fixed first to get the
  // same sled and rider on each run.
  SharedRandom::InitState(5);
  Equipment e = EquipmentTools::CreateRandom(7);
  // GetBike adds a sled for a tier the record does not hold yet, so this gives the record a second
  // sled beside the current one of tier 7.
  e.GetBike(2).equippedTrailId = "cyber_trail";
  e.storedEquippedBikeTier = 2;
  // Six different numbers, so that two fields swapped in writing or reading would show up in the
  // comparison of mods below.
  e.mods = {2, 3, 1, 4, 5, 6};
  e.rider.riderGearMixedDecalStached[G(RiderGearType::Pants)] = "p";
  e.rider.isUsingGearSet = true;
  e.AddItemToLookedAtList("cyber_trail");
  // The same id is added a second time; the list read back holds it once, so adding is free of
  // duplicates.
  e.AddItemToLookedAtList("cyber_trail");
  const std::string text = ToJson(e).dump();
  Equipment back = FromText(text);
  // Comparing the texts covers all that is written, including fields that have no check of their
  // own here.
  EXPECT_EQ(ToJson(back).dump(), text);
  EXPECT_EQ(back.mods, e.mods);
  EXPECT_EQ(back.lookedAtItems, std::vector<std::string>{"cyber_trail"});
  EXPECT_EQ(back.bikeTier, 7);
  EXPECT_TRUE(EquipmentTools::SelectedBikeAndRiderEquals(&back, &e));
  // Changes one secondary colour of the current sled. The map must not be empty, since begin() of
  // an empty map cannot be dereferenced, and the colour found must not be autumn_green already.
  // Both depend on the seed chosen above, so a new seed has to meet them too.
  back.currentBike().overrideBikePartColor1.begin()->second = "autumn_green";
  EXPECT_FALSE(EquipmentTools::SelectedBikeAndRiderEquals(&back, &e));
  EXPECT_FALSE(EquipmentTools::SelectedBikeAndRiderEquals(&back, nullptr));
}

// Calls the functions of a local GarageServices directly. It is not installed, so the fake player
// of the base class plays no part and the answers come from the record.
TEST_F(EquipmentTest, TheGarageAsksTheSavedRecord) {
  Equipment record;
  int saves = 0;
  GarageServices s;
  EquipmentTools::FillGarageServices(
      s, [&record]() -> Equipment& { return record; }, [&saves] { ++saves; });
  // Set after the services were filled, and still seen below: the services ask the accessor for
  // the record at the time of the call. The lambdas hold references, so record and saves must live
  // as long as s is used.
  record.mods.trackMod = 2;
  record.mods.trackModLevel = 3;
  EquippedMods mods = s.equippedMods();
  // The record keeps a mod as a number and the services speak in names, so both directions need
  // the same mapping: 2 is read as "StuddedTrack", and "WideSkis" is written back as 4.
  EXPECT_EQ(mods.trackMod, "StuddedTrack");
  EXPECT_EQ(mods.trackModLevel, 3);
  EXPECT_EQ(mods.skiMod, "None");
  mods.skiMod = "WideSkis";
  mods.skiModLevel = 2;
  s.saveEquippedMods(mods);
  EXPECT_EQ(record.mods.skiMod, 4);
  EXPECT_EQ(record.mods.skiModLevel, 2);
  // Writing the mods back also asks for one save through the second function given to
  // FillGarageServices.
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(s.equippedPartId(1, P(BikePartType::Seat)), "seat_t1_common");
  // The record holds no sled of tier 9, and the answer is an empty id instead of an error.
  EXPECT_EQ(s.equippedPartId(9, P(BikePartType::Seat)), "");
  EXPECT_TRUE(s.currentBikeHasDecalOverride("hood_t1_common"));
  s.addLookedAt("frame_gold");
  EXPECT_TRUE(s.isLookedAt("frame_gold"));
}

TEST_F(EquipmentTest, ReadingFillsANewRecordInPlace) {
  // Tier 0 becomes 1; the tier-1 default sled stays though the file does not hold it.
  Equipment zero = FromText(R"({"bikeTier":0,"bikes":{"4":{"bikePartsIds":{"Bar":"bar_t4_common"}}}})");
  zero.OnLoad();
  EXPECT_EQ(zero.bikeTier, 1);
  ASSERT_TRUE(zero.FindBike(1));
  EXPECT_EQ(zero.FindBike(1)->bikePartsIds.size(), 7u);
  ASSERT_TRUE(zero.FindBike(4));

  // "currentBike" fills the sled of the "bikeTier" read before it, parts of another tier
  // included, and its tier is not worked out again; entries it does not name stay.
  Equipment e = FromText(R"({"bikeTier":3,"currentBike":{"bikePartsIds":{"Engine":"engine_t9_epic"},
        "plateNumber":"77","equippedTrailId":null,"overrideBikePartColor0":{"hood_t3_common":"asphalt"}}})");
  // The parts now average (6 x 3 + 9) / 7 = 3.86, and the tier is still the 3 that was read.
  EXPECT_EQ(e.bikeTier, 3);
  const Bike& b = e.bikes.at(3);
  EXPECT_EQ(*b.PartId(P(BikePartType::Engine)), "engine_t9_epic");
  // The sled of tier 3 was made with its default parts before "currentBike" was laid over it, so
  // the six slots that the text leaves out are filled.
  EXPECT_EQ(*b.PartId(P(BikePartType::Bar)), "bar_t3_common");
  EXPECT_EQ(b.plateNumber, std::optional<std::string>("77"));
  // A null trail is read as an empty text. The plate number differs: it is an optional and is
  // written as null while unset.
  EXPECT_EQ(b.equippedTrailId, "");
  EXPECT_EQ(b.overrideBikePartColor0.at("hood_t3_common"), "asphalt");
  // The text sets a colour for the hood but no decal, so the default decal of the tier remains
  // beside it.
  EXPECT_EQ(b.overrideBikePartDecal.at("hood_t3_common"), "mesh3_tier3_vantrel_focus_hood_decal");

  // Stray keys are dropped, not fatal; a text where an object belongs is refused.
  EXPECT_NO_THROW(FromText(R"({"bikes":{"x":{}},"rider":{"riderGearDecal":{"Cape":"c"}}})"));
  // Reading distinguishes an unknown key, which is skipped, from a value of the wrong kind, which
  // throws. A caller that loads a damaged record has to be ready for the exception.
  EXPECT_ANY_THROW(FromText(R"({"currentBike":"no"})"));
  EXPECT_ANY_THROW(FromText(R"([1,2])"));
}

TEST_F(EquipmentTest, TierFromParts) {
  // The parts are given by slot number, so a case can leave slots out or fill them with ids the
  // catalogue does not know. The name is printed when a check fails.
  struct Case {
    const char* name;
    std::map<int32_t, std::string> parts;
    int32_t tier;
  };
  const Case cases[] = {
      // 1+2+2+3+3+3+3 = 17, 17 / 7 rounds to 2
      {"sum17",
       {{0, "bar_t1_common"},
        {1, "seat_t2_common"},
        {2, "ecu_t2_common"},
        {3, "skis_t3_common"},
        {4, "track_t3_rare"},
        {5, "hood_t3_common"},
        {6, "engine_t3_common"}},
       2},
      // three tier-7 parts: 21 / 7 (the missing slots count nothing)
      {"threeOfSeven", {{0, "bar_t7_common"}, {1, "seat_t7_common"}, {6, "engine_t7_legendary"}}, 3},
      {"unknownIds", {{0, "x"}, {1, "y"}, {2, "z"}, {3, "w"}, {4, "v"}, {5, "u"}, {6, "t"}}, 1},
      {"empty", {}, 1},
  };
  // Each case is checked twice, on TierFromParts alone and through SetCurrentBike, which files the
  // sled under the tier worked out and makes that tier current.
  for (const Case& c : cases) {
    Bike b;
    b.bikePartsIds = c.parts;
    EXPECT_EQ(EquipmentTools::TierFromParts(b), c.tier) << c.name;
    Equipment e;
    EquipmentTools::SetCurrentBike(e, b);
    EXPECT_EQ(e.bikeTier, c.tier) << c.name;
    // SetCurrentBike replaces the sled of that tier and does not merge. The empty case shows it: a
    // new record has seven parts at tier 1, and afterwards the map there is empty.
    EXPECT_EQ(e.bikes.at(c.tier).bikePartsIds, c.parts) << c.name;
  }
  // The mean of equal tiers is that tier: 7 x 12 = 84, 84 / 7 = 12. The result is not cut down at
  // this tier.
  EXPECT_EQ(EquipmentTools::TierFromParts(SledOfTier(12)), 12);
}

TEST_F(EquipmentTest, FittingAndChoicesAcrossATier) {
  Bike b = BikeTools::CreateBasic(2);
  const int32_t before = b.totalStats();
  const BikePart* rare = BikeUpgrades().GetBikePart("engine_t2_rare");
  const BikePart* common = BikeUpgrades().GetBikePart("engine_t2_common");
  ASSERT_TRUE(rare && common);
  // TryEquipBikePart returns true when the sled has changed. The same part and a part of lower
  // rarity are both refused and leave the slot as it was.
  EXPECT_FALSE(BikeTools::TryEquipBikePart(b, *common));  // already fitted
  EXPECT_TRUE(BikeTools::TryEquipBikePart(b, *rare));
  // The total moves by the difference of the two engines, so the stats of the part taken off must
  // be removed when the new ones are added.
  EXPECT_EQ(b.totalStats() - before, rare->totalStats() - common->totalStats());
  EXPECT_FALSE(BikeTools::TryEquipBikePart(b, *common));  // lower rarity
  EXPECT_EQ(*b.PartId(P(BikePartType::Engine)), "engine_t2_rare");

  const ItemColor* green = ItemColors().GetItemColor("autumn_green");
  ASSERT_TRUE(green);
  Bike one;
  // The last argument selects the reach of the choice. With -1 the named part alone gets an entry;
  // with a tier, as in the next call, all rarities of that part in the tier get one.
  BikeTools::SetOverrideBikePartColor0(one, "track_t2_common", *green, -1);
  EXPECT_EQ(one.overrideBikePartColor0.size(), 1u);
  Bike all;
  BikeTools::SetOverrideBikePartColor0(all, "track_t2_common", *green, 2);
  EXPECT_EQ(all.overrideBikePartColor0.size(), 4u);  // every rarity of the tier's track
  EXPECT_EQ(all.overrideBikePartColor0.at("track_t2_epic"), "autumn_green");
  // Clearing with a tier removes the four entries, although it is called with the rare track and
  // the choice was made on the common one.
  BikeTools::SetBikePartColor0ToDefault(all, "track_t2_rare", 2);
  EXPECT_TRUE(all.overrideBikePartColor0.empty());

  // The sled has no entry for the seat, and both a null colour and a colour with the default id
  // stand for that state. A real colour such as autumn_green therefore differs from it.
  EXPECT_TRUE(BikeTools::IsSameAsOverrideBikeColor(one, "seat_t2_common", nullptr, true));
  ItemColor byDefault;
  byDefault.id = ItemColor::defaultId;
  EXPECT_TRUE(BikeTools::IsSameAsOverrideBikeColor(one, "seat_t2_common", &byDefault, true));
  EXPECT_FALSE(BikeTools::IsSameAsOverrideBikeColor(one, "seat_t2_common", green, true));
  EXPECT_TRUE(BikeTools::IsSameAsOverrideBikeColor(one, "track_t2_common", green, true));

  // The exhaust is the shared catalogue record's: every sled with that engine shows it.
  BikeTools::UpdateBikeExhaustMesh(b, true);
  EXPECT_EQ(b.engineTypeAudio, ZarnNet::Glimra::UserData::EngineTypeAudio::Stroke4);
  // The mesh is looked up in the catalogue and not on the sled, because the update writes to the
  // shared part record. TearDown empties the catalogues, which keeps the change out of other
  // tests.
  EXPECT_EQ(BikeUpgrades().GetBikePart("engine_t2_rare")->mesh1, "base4stroke_mesh1");

  const auto keys = BikeTools::GetOverridePartKeys(1);
  EXPECT_EQ(keys.size(), 13u);  // seven commons, three rarer tracks and engines
  EXPECT_EQ(keys.front(), "bar_t1_common");
}

TEST_F(EquipmentTest, RepairPutsSledsBackOnTheirTier) {
  // A rarity tier 3 lacks: a Rare bar of tier 4 exists only in this fixture.
  auto rareBar = std::make_shared<BikePart>(*BikeUpgrades().GetBikePart("bar_t4_common"));
  // The copy gets its own id and rarity, so the common bar it was made from stays in the catalogue
  // unchanged.
  rareBar->id = "bar_t4_rare";
  rareBar->rarity = BikePartRarity::Rare;
  // The list and the dictionary are two ways into the same catalogue and share the pointer. A part
  // put into one alone would be found by some lookups and missed by others.
  BikeUpgrades().allPartsList.push_back(rareBar);
  BikeUpgrades().allPartsDict[rareBar->id] = rareBar;

  Equipment e;
  Bike b = BikeTools::CreateBasic(3);
  // Two strangers of tier 4 on a sled kept under 3. Its mean is (5 x 3 + 2 x 4) / 7 = 3.29, but
  // the repair goes by the key in bikes.
  b.bikePartsIds[P(BikePartType::Engine)] = "engine_t4_rare";
  b.bikePartsIds[P(BikePartType::Bar)] = "bar_t4_rare";
  // Three different decal faults: an entry for a part of another tier, an entry naming a decal
  // that does not exist, and an entry that is missing.
  b.overrideBikePartDecal["hood_t4_common"] = "mesh4_tier4_vantrel_focus_hood_decal";
  b.overrideBikePartDecal["seat_t3_common"] = "no_such_decal";
  b.overrideBikePartDecal.erase("skis_t3_common");
  e.bikes[3] = b;
  Bike far = SledOfTier(4);
  // A sled kept under 13 with parts of tier 4. Its key and its parts disagree as well, yet the
  // repair leaves it alone: it is not in the returned list, and its parts are compared with the
  // untouched copy below.
  e.bikes[13] = far;

  // The result lists the tiers whose sleds were changed, so an empty list tells the caller that
  // there is nothing to save.
  EXPECT_EQ(EquipmentTools::RepairFaultyBikeData(e), std::vector<int32_t>{3});
  const Bike& r = e.bikes.at(3);
  // A part of the wrong tier is exchanged for the one of the same type and rarity in the sled's
  // tier, so a rare engine remains rare.
  EXPECT_EQ(*r.PartId(P(BikePartType::Engine)), "engine_t3_rare");
  EXPECT_EQ(*r.PartId(P(BikePartType::Bar)), "bar_t3_common");  // the nearest lower rarity
  // The stray entry is removed, while the unknown and the missing decal below are replaced by the
  // defaults of tier 3.
  EXPECT_FALSE(r.overrideBikePartDecal.count("hood_t4_common"));
  EXPECT_EQ(r.overrideBikePartDecal.at("seat_t3_common"), "mesh3_tier3_vantrel_focus_seat_decal");
  EXPECT_EQ(r.overrideBikePartDecal.at("skis_t3_common"), "mesh3_tier3_vantrel_focus_skis_decal");
  EXPECT_EQ(EquipmentTools::TierFromParts(r), 3);
  EXPECT_EQ(e.bikes.at(13).bikePartsIds, far.bikePartsIds);

  // Put right once: the engine's slot, which has no default decals, is not a repair each time.
  EXPECT_TRUE(EquipmentTools::RepairFaultyBikeData(e).empty());
  Equipment fresh;
  EXPECT_TRUE(EquipmentTools::RepairFaultyBikeData(fresh).empty());

  // Without the part tables nothing fits, and nothing may be dropped for it.
  glimra::testkit::FreshGarage();
  // This must be a copy. r refers to the sled inside e, so a reference would change along with it
  // and the comparison below could not fail.
  const auto choices = r.overrideBikePartDecal;
  EXPECT_TRUE(EquipmentTools::RepairFaultyBikeData(e).empty());
  EXPECT_EQ(e.bikes.at(3).overrideBikePartDecal, choices);
}

TEST_F(EquipmentTest, BorrowingKeepsTheOwnedTier) {
  // Owning a sled means that the wallet holds the key "bike_" followed by its tier.
  player.owned.insert("bike_3");
  Equipment e;
  EquipmentTools::SetCurrentBike(e, BikeTools::CreateBasic(3));
  e.storedEquippedBikeTier = 3;
  // Nothing grants bike_5, so this sled is borrowed: bikeTier moves to it while
  // storedEquippedBikeTier keeps the owned tier to go back to.
  EquipmentTools::EquipOwnedOrBorrowBike(e, 5);
  EXPECT_EQ(e.bikeTier, 5);
  EXPECT_EQ(e.storedEquippedBikeTier, 3);
  EquipmentTools::EquipOwnedOrBorrowBike(e, 6);  // tier 5 is not owned
  EXPECT_EQ(e.bikeTier, 6);
  // Storing the tier that is being left would give 5 here, a sled the player has merely borrowed.
  EXPECT_EQ(e.storedEquippedBikeTier, 3);
  // The record had no sled of tier 6. Borrowing makes one with its basic parts, so the current
  // tier has a sled behind it.
  ASSERT_TRUE(e.FindBike(6));
  EXPECT_EQ(*e.FindBike(6)->PartId(P(BikePartType::Hood)), "hood_t6_common");
}

TEST_F(EquipmentTest, HighestPowerCountsOwnedSledsOfTwelveTiersAtMost) {
  Equipment e;
  e.GetBike(2);
  e.GetBike(13);
  player.owned.insert("bike_13");
  // Tier 2 is in the record but not owned, and tier 13 is owned but beyond the twelfth, so neither
  // counts. Tier 1 counts although the test grants no "bike_1".
  EXPECT_EQ(EquipmentTools::GetHighestBikePower(e), e.bikes.at(1).totalStats());
  player.owned.insert("bike_2");
  EXPECT_EQ(EquipmentTools::GetHighestBikePower(e), e.bikes.at(2).totalStats());
}

TEST_F(EquipmentTest, CopiesTakeThePlateAndSoundOfTheCurrentSled) {
  Equipment source;
  source.lookedAtItems = {"x"};
  source.rider.isMale = false;
  source.rider.riderGearDecal[0] = "d";
  source.rider.riderGearSetDecalStashed[0] = "s";
  Bike& one = source.GetBike(1);
  one.equippedTrailId = "cyber_trail";
  Bike& four = source.GetBike(4);
  four.equippedTrailId = "hellracer_fire_trail";
  four.plateNumber = "44";
  four.plateNumberFont = 3;
  four.engineTypeAudio = ZarnNet::Glimra::UserData::EngineTypeAudio::Stroke4;
  // Set directly, so sled 4 is the current one whose plate and sound the copies take. Sled 1
  // differs from it in its trail, which lets the checks tell the two sources apart.
  source.bikeTier = 4;

  Equipment all(source, Equipment::CopySetting::Everything);
  EXPECT_EQ(all.bikeTier, 4);
  EXPECT_EQ(all.bikes.at(1).equippedTrailId, "cyber_trail");
  // Sled 1 had no plate of its own. In the copy it carries the number and the sound of sled 4, but
  // the trail checked above is still its own.
  EXPECT_EQ(all.bikes.at(1).plateNumber, std::optional<std::string>("44"));
  EXPECT_EQ(all.bikes.at(1).engineTypeAudio, ZarnNet::Glimra::UserData::EngineTypeAudio::Stroke4);
  EXPECT_EQ(all.bikes.at(4).equippedTrailId, "hellracer_fire_trail");
  // Even a copy of everything leaves out the list of items looked at and the stashed decals of the
  // gear set. The rider's sex is copied.
  EXPECT_TRUE(all.lookedAtItems.empty());
  EXPECT_FALSE(all.rider.isMale);
  EXPECT_TRUE(all.rider.riderGearSetDecalStashed.empty());

  Equipment equipped(source, Equipment::CopySetting::OnlyEquipped);
  EXPECT_EQ(equipped.bikes.at(4).equippedTrailId, "hellracer_fire_trail");
  // The copy still has a sled of tier 1, as a new record does, but without the trail that sled 1
  // has in the source.
  EXPECT_EQ(equipped.bikes.at(1).equippedTrailId, "");

  Equipment target;
  target.GetBike(1).equippedTrailId = "default_trail";
  target.CopyAllBikes(source);
  // CopyAllBikes keeps the trail that a sled of the target already has, though sled 1 of the
  // source has another. The plate font comes from the source's current sled.
  EXPECT_EQ(target.bikes.at(1).equippedTrailId, "default_trail");
  EXPECT_EQ(target.bikes.at(1).plateNumberFont, 3);
  // The target had no sled of tier 4 before. The copied one must have its stats worked out, not
  // just its ids taken over.
  EXPECT_GT(target.bikes.at(4).totalStats(), Bike::BasePower);
}

TEST_F(EquipmentTest, GeneratedSledsRepeatForOneSeed) {
  // The sled is compared in its written form, which leaves out derived values, so two sleds are
  // equal when their choices are. The lambda returns by value, so the result is copied out of the
  // temporary document before that is destroyed.
  auto sled = [](int32_t seed) {
    return Json::parse(ToJson([&] {
                         Equipment e;
                         EquipmentTools::SetCurrentBike(
                             e, BikeTools::CreateRandom(6, BikePartRarity::Epic, BikePartRarity::Rare, false, seed));
                         return e;
                       }())
                           .dump())["currentBike"];
  };
  const Json a = sled(42);
  EXPECT_EQ(a, sled(42));
  // Shows that the seed is used at all. It holds for this pair; two seeds could in principle lead
  // to the same sled.
  EXPECT_NE(a, sled(43));
  // The first rarity passed to CreateRandom goes to the engine and the second to the track. The
  // other slots have no rarity argument, and the bar below is a common one.
  EXPECT_EQ(a["bikePartsIds"]["Engine"], "engine_t6_epic");
  EXPECT_EQ(a["bikePartsIds"]["Track"], "track_t6_rare");
  EXPECT_EQ(a["engineTypeAudio"], 0);
  EXPECT_EQ(a["overrideBikePartColor0"]["track_t6_rare"], "asphalt");
  const std::string barColor = a["overrideBikePartColor0"]["bar_t6_common"];
  EXPECT_TRUE(barColor == "asphalt" || barColor == "dark_gray" || barColor == "smoky_white") << barColor;
  EXPECT_TRUE(a["isPlateNumberActivated"].get<bool>());

  // A tier lacking the asked rarity gives its nearest lower one.
  std::erase_if(BikeUpgrades().allPartsList, [](const auto& p) { return p->id == "engine_t6_legendary"; });
  // The part has to leave both the list and the dictionary; otherwise one of them would still
  // offer the legendary engine.
  BikeUpgrades().allPartsDict.erase("engine_t6_legendary");
  const Bike b = BikeTools::CreateRandom(6, BikePartRarity::Legendary, BikePartRarity::Common, false, 7);
  EXPECT_EQ(*b.PartId(P(BikePartType::Engine)), "engine_t6_epic");
}

TEST_F(EquipmentTest, SingleColourLooksKeepTheSharedSequence) {
  SharedRandom::InitState(99);
  const auto state = SharedRandom::state();
  Bike a = BikeTools::CreateBasic(1);
  // A colour chosen beforehand on a part that the single-colour look does not paint. It has to be
  // set before b is copied from a, so that both start alike.
  a.SetOverrideBikePartColor0Id("ecu_t1_common", "asphalt");
  Bike b = a;
  const std::string ca = BikeTools::SetBikeToSingleRandomColor(a, 5, nullptr);
  const std::string cb = BikeTools::SetBikeToSingleRandomColor(b, 5, nullptr);
  EXPECT_EQ(ca, cb);
  EXPECT_EQ(Json(a.overrideBikePartColor0), Json(b.overrideBikePartColor0));
  // The look draws from its own seed and puts the shared state back. Without that, asking for a
  // look would shift the numbers that other users of the generator get next.
  EXPECT_EQ(SharedRandom::state(), state);
  EXPECT_EQ(a.overrideBikePartColor0.at("ecu_t1_common"), "asphalt");
  // The engine gets no entry and the ecu keeps the colour set above, so the look is limited to
  // other parts such as the hood. The returned id is the colour that was applied.
  EXPECT_FALSE(a.overrideBikePartColor0.count("engine_t1_common"));
  EXPECT_EQ(a.overrideBikePartColor1.at("hood_t1_common"), ca);
}

TEST_F(EquipmentTest, RiderOutfits) {
  using Rider = Equipment::Rider;
  const Rider basic = RiderTools::CreateBasic();
  Equipment e;
  e.rider = basic;
  // Validity here covers the clothes worn and the gear set, and the basic outfit provides both.
  EXPECT_TRUE(e.hasValidRiderAndGearSet());
  EXPECT_EQ(basic.riderGearColor0.at(G(RiderGearType::Boots)), "pumped_blue");
  for (const auto& [type, id] : basic.riderGearDecal)
    EXPECT_EQ(RiderGears().GetRiderGearDecal(id)->brand, "unbranded1");

  Rider worn = basic;
  worn.riderGearDecal[G(RiderGearType::Jersey)] = "retired_jersey";
  worn.riderGearDecal[G(RiderGearType::Helmet)] = "hellracer1_helmet_decal";
  // An id that the catalogue does not hold is replaced by the decal of the basic outfit for the
  // same slot. The helmet's id is known, so it stays although it differs from the basic one.
  RiderTools::ReplaceUnknownDecals(worn);
  EXPECT_EQ(worn.riderGearDecal.at(G(RiderGearType::Jersey)), basic.riderGearDecal.at(G(RiderGearType::Jersey)));
  EXPECT_EQ(worn.riderGearDecal.at(G(RiderGearType::Helmet)), "hellracer1_helmet_decal");

  Rider other = basic;
  EXPECT_TRUE(RiderTools::Equals(basic, other));
  other.riderGearColor1[G(RiderGearType::Boots)] = "asphalt";
  EXPECT_FALSE(RiderTools::Equals(basic, other));
  other = basic;
  other.isMale = false;
  EXPECT_FALSE(RiderTools::Equals(basic, other));
  // Both without a primary colour: compared on the secondary colour and the decal alone.
  Rider x = basic, y = basic;
  x.riderGearColor0.erase(0);
  // A null colour clears the entry. x reaches the same state by erasing its key, so the two riders
  // must count as similar.
  RiderTools::SetRiderGearColor0(y, RiderGearType::Helmet, nullptr);
  EXPECT_TRUE(RiderTools::IsGarmentSimilar(x, y, RiderGearType::Helmet));

  Rider r1, r2;
  SharedRandom::InitState(3);
  const auto state = SharedRandom::state();
  const std::string c1 = RiderTools::SetRandomSingleColor(r1, 11, nullptr, nullptr);
  const std::string c2 = RiderTools::SetRandomSingleColor(r2, 11, nullptr, nullptr);
  // Equal seeds give equal colours and decals although the shared generator is not reset between
  // the calls, so the result cannot depend on its state.
  EXPECT_EQ(c1, c2);
  EXPECT_EQ(SharedRandom::state(), state);
  EXPECT_EQ(Json(r1.riderGearDecal), Json(r2.riderGearDecal));
  EXPECT_EQ(r1.riderGearColor0.at(G(RiderGearType::Monosuit)), c1);
  // The monosuit receives the colour but no decal, and the set has no decal either. That leaves
  // the six separate garments counted below.
  EXPECT_FALSE(r1.riderGearDecal.count(G(RiderGearType::Set)));
  EXPECT_FALSE(r1.riderGearDecal.count(G(RiderGearType::Monosuit)));
  EXPECT_EQ(r1.riderGearDecal.size(), 6u);
  // A disabled list as long as the catalogue leaves the catalogue whole.
  std::vector<std::string> everyColour;
  for (const auto& c : ItemColors().allColorsList) everyColour.push_back(c->id);
  Rider r3;
  // Ignoring the list leaves the same colours to choose from as passing null, so seed 11 arrives
  // at c1 again.
  EXPECT_EQ(RiderTools::SetRandomSingleColor(r3, 11, &everyColour, nullptr), c1);
}

TEST_F(EquipmentTest, ASetBrandLackingAPieceIsDressedWithTheKindsDefault) {
  auto set = RiderGears().allRiderGearSetsDict.at(RiderGearSet::defaultId);
  // set points to the record in the catalogue itself, so this edit reaches whatever reads the
  // default set afterwards, CreateBasic included.
  set->pieces[G(RiderGearType::Boots)].brand = "brand_without_boots";
  const std::string fallback = RiderGears().GetDefaultDecal(RiderGearType::Boots)->id;
  const Equipment::Rider basic = RiderTools::CreateBasic();
  EXPECT_EQ(basic.riderGearSetDecalStashed.at(G(RiderGearType::Boots)), fallback);
  // Six entries mean that the missing brand was filled in for the boots and left no gap in the
  // outfit.
  EXPECT_EQ(basic.riderGearSetDecalStashed.size(), 6u);
  Equipment::Rider dressed;
  // The same fallback on the other path: CreateBasic is checked on the stashed decals of the set,
  // SetFromRiderGearSet on the decals worn.
  RiderTools::SetFromRiderGearSet(dressed, *set);
  EXPECT_EQ(dressed.riderGearDecal.at(G(RiderGearType::Boots)), fallback);
  EXPECT_EQ(dressed.riderGearDecal.size(), 6u);
}

TEST_F(EquipmentTest, ReportTextsOfTheWornLook) {
  Bike b = BikeTools::CreateDefaultSled();
  b.overrideBikePartColor0["bar_t1_common"] = "asphalt";
  b.overrideBikePartColor0.erase("hood_t1_common");
  EXPECT_EQ(BikeTools::PartsToStringHoodAndBar(b), "hood_t1_common, bar_t1_common");
  // The fields are hood decal, bar decal, hood colour and bar colour. The hood has no colour, so
  // its field is empty but its comma stays and the later fields keep their places.
  EXPECT_EQ(BikeTools::DecalsToStringHoodAndBar(b),
            "mesh1_tier1_vantrel_focus_hood_decal, mesh1_tier1_vantrel_focus_bar_decal, , asphalt");
  b.bikePartsIds.erase(P(BikePartType::Skis));
  // With no skis fitted there is neither a decal nor a colour to name, and just the separator
  // between the two empty fields is left.
  EXPECT_EQ(BikeTools::DecalsToStringSkis(b), ", ");
  b.bikePartsIds[P(BikePartType::Skis)] = std::string(120, 's');
  // The texts are cut at 100 characters: an id of 120 comes back as its first 100.
  EXPECT_EQ(BikeTools::PartsToStringSkis(b).size(), 100u);

  Equipment::Rider r = RiderTools::CreateBasic();
  const std::string jersey = r.riderGearDecal.at(G(RiderGearType::Jersey));
  EXPECT_EQ(RiderTools::GearToString(r, RiderGearType::Jersey), jersey + ", pumped_blue");
  r.riderGearColor0.erase(G(RiderGearType::Jersey));
  // For a single garment a missing colour empties the whole text, although the jersey still has
  // its decal.
  EXPECT_EQ(RiderTools::GearToString(r, RiderGearType::Jersey), "");
  r.riderGearDecal.erase(G(RiderGearType::Gloves));
  // The combined text keeps its fields instead: no gloves decal, the jersey decal, the gloves
  // colour and no jersey colour.
  EXPECT_EQ(RiderTools::GearToStringGlovesAndJersey(r), ", " + jersey + ", pumped_blue, ");
}

TEST_F(EquipmentTest, RandomEquipmentDressesTheRiderFromAFallbackSet) {
  SharedRandom::InitState(1);
  Equipment e = EquipmentTools::CreateRandom(4);
  EXPECT_EQ(e.bikeTier, 4);
  EXPECT_TRUE(e.hasValidRiderAndBike());
}

// The wallet behind GarageServices for the start equipment: currencies and keys.
class StartEquipmentTest : public EquipmentTest {
 protected:
  // Edit adds to the services that the base has just installed, so the fake wallet stays in force.
  // The lambdas use this fixture; the base's TearDown installs the earlier services before the
  // object is gone.
  void SetUp() override {
    EquipmentTest::SetUp();
    GarageServices::Edit([this](GarageServices& s) {
      // True until the first currency is credited or a test sets moved, so a second run of Take
      // sees a wallet that has been used.
      s.currenciesNeverMoved = [this] { return currencies.empty() && !moved; };
      s.earnCurrency = [this](const std::string& c, int64_t amount, const std::string& source) {
        currencies.emplace_back(c + ":" + std::to_string(amount) + ":" + source);
      };
      s.ownedItemKeys = [this] { return std::vector<std::string>(player.owned.begin(), player.owned.end()); };
      s.saveEquipment = [this] { ++equipmentSaves; };
    });
  }
  // One text for each credit, in order, such as "soft:100:startup_gift".
  std::vector<std::string> currencies;
  bool moved = false;
  int equipmentSaves = 0;
};

TEST_F(StartEquipmentTest, FreshInstallThenNothingFurther) {
  // The registry's record is made before the tables load: its sled has no parts.
  Equipment e;
  // Replaces the full default sled with one that has no parts, which Take then has to fit out.
  e.bikes[1] = Bike{};
  const auto first = StartEquipment::Take(e);
  EXPECT_TRUE(first.equipmentChanged);
  EXPECT_TRUE(first.walletChanged);
  EXPECT_EQ(equipmentSaves, 1);
  for (const char* id :
       {"Zone_1", "mesh1_tier1_vantrel_focus_hood_decal", "mesh1_tier1_vantrel_focus_seat_decal",
        "mesh1_tier1_vantrel_focus_bar_decal", "bar_t1_common", "engine_t1_common", "pumped_blue", "smoky_white"})
    EXPECT_TRUE(player.owned.count(id)) << id;
  // The vector fixes the order of the gifts and shows that no currency is credited twice.
  EXPECT_EQ(currencies,
            (std::vector<std::string>{"hard:10:startup_gift", "soft:100:startup_gift", "rewind:5:startup_gift"}));
  for (const auto& [id, source] : player.earned) EXPECT_EQ(source, "startup_gift") << id;
  EXPECT_TRUE(e.hasValidRiderAndGearSet());
  EXPECT_TRUE(e.hasValidBike());
  EXPECT_EQ(e.bikeTier, 1);
  const Bike& b = e.bikes.at(1);
  EXPECT_EQ(b.overrideBikePartDecal.at("hood_t1_common"), "mesh1_tier1_vantrel_focus_hood_decal");
  EXPECT_EQ(b.overrideBikePartDecal.at("bar_t1_common"), "mesh1_tier1_vantrel_focus_bar_decal");
  // The start gives decals but sets no colour overrides on the sled.
  EXPECT_TRUE(b.overrideBikePartColor0.empty());
  EXPECT_TRUE(e.didLookAtAllOwnedItems);
  // Items from the start count as looked at, so they are not shown to the player as new.
  EXPECT_TRUE(e.IsLookedAt("mesh1_tier1_vantrel_focus_seat_decal"));

  // The state after the first run is kept as text and counts. The second run has to leave the
  // grants, currencies, saves and record just as they are, since Take can be called on a record
  // that is already set up.
  const std::string saved = Json(e).dump();
  const size_t grants = player.earned.size();
  const auto second = StartEquipment::Take(e);
  EXPECT_FALSE(second.equipmentChanged);
  EXPECT_FALSE(second.walletChanged);
  EXPECT_EQ(player.earned.size(), grants);
  EXPECT_EQ(currencies.size(), 3u);
  EXPECT_EQ(equipmentSaves, 1);
  EXPECT_EQ(Json(e).dump(), saved);
}

TEST_F(StartEquipmentTest, AValidOutfitKeepsItsLookAndMovedCurrenciesGetNoGift) {
  moved = true;
  Equipment e;
  e.rider = RiderTools::CreateBasic();
  e.rider.riderGearDecal[G(RiderGearType::Gloves)] = "gone_gloves";
  e.rider.riderGearDecal[G(RiderGearType::Helmet)] = "hellracer1_helmet_decal";
  EquipmentTools::SetCurrentBike(e, BikeTools::CreateBasic(2));
  // Set beforehand so that this flag gives Take no reason to report a change.
  e.didLookAtAllOwnedItems = true;
  const auto result = StartEquipment::Take(e);
  // The flag stays false even though the unknown gloves decal is replaced, as the last checks
  // show.
  EXPECT_FALSE(result.equipmentChanged);
  EXPECT_TRUE(currencies.empty());
  EXPECT_EQ(e.bikeTier, 2);
  EXPECT_EQ(e.rider.riderGearDecal.at(G(RiderGearType::Helmet)), "hellracer1_helmet_decal");
  EXPECT_EQ(e.rider.riderGearDecal.at(G(RiderGearType::Gloves)),
            RiderTools::CreateBasic().riderGearDecal.at(G(RiderGearType::Gloves)));
  // The sled of tier 2 is valid, so the tier 1 parts are neither fitted nor granted.
  EXPECT_FALSE(player.owned.count("bar_t1_common"));
}

}  // namespace
