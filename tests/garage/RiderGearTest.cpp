// Rider gear: acquisition cells, duplicate-id ownership, owned equippable sets, and a set whose
// brand lacks a piece (none with an error, dressed with the default piece of its kind).
#include <gtest/gtest.h>

#include "core/Log.h"
#include "garage/RiderGearManager.h"
#include "GarageTestKit.h"

namespace {

using garagetest::Bytes;

// Builds one decal row of 18 cells, leaving the cells it does not set empty. The id fills two
// cells, which is why the error for a bad row shows it twice, as in "x2 (x2)". Nothing is quoted,
// so an argument holding a comma would shift the cells after it.
std::string GearRow(const std::string& brand, const std::string& kind, const std::string& id, const std::string& set,
                    const std::string& duplicate = "", const std::string& acquire = "") {
  std::vector<std::string> cells(18);
  cells[0] = brand, cells[2] = kind, cells[3] = id, cells[4] = id, cells[5] = set, cells[6] = duplicate,
  cells[8] = acquire;
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + cells[i];
  return line + "\n";
}

// Builds one set row: six leading cells, then a brand and two colours for each of six pieces, 24
// cells in all. Piece 3 is the jersey and takes its own brand, so a set can differ from its main
// brand in that single piece.
std::string SetRow(const std::string& id, const std::string& brand, const std::string& jerseyBrand, bool equippable) {
  std::string line = id + "," + id + ",yes,,," + (equippable ? "yes" : "no");
  for (int k = 0; k < 6; ++k) line += "," + (k == 3 ? jerseyBrand : brand) + ",c0,c1";
  return line + "\n";
}

// The catalogue has two full brands, unbranded1 and Aurvik, with six pieces each, and Brellow with
// only a helmet and gloves. A set that takes its jersey from Brellow therefore parses but has no
// jersey decal to find.
class RiderGearTest : public garagetest::GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    std::string decals = garagetest::ShippedHeader(RiderGearManager::riderGearDecalsFilename);
    for (const char* kind : {"helmet", "goggles", "gloves", "jersey", "pants", "boots"}) {
      // The unbranded pieces are the ones expected back as the default of their kind.
      decals += GearRow("unbranded1", kind, std::string("u_") + kind, "unbranded1", "", "no");
      decals += GearRow("Aurvik", kind, std::string("a_") + kind, "aurvik", kind == std::string("helmet") ? "dup" : "",
                        kind == std::string("gloves")  ? "RewardedAd"
                        : kind == std::string("boots") ? "YES"
                                                       : "");
    }
    // Shares the duplicate id "dup" with a_helmet and is of the same kind, though spelled with a
    // capital; the gloves below share the id but not the kind.
    decals += GearRow("Brellow", "Helmet", "b_helmet", "brellow", "dup", "maybe");
    decals += GearRow("Brellow", "gloves", "b_gloves", "brellow", "dup");
    ASSERT_TRUE(RiderGears().ParseTable(RiderGearManager::riderGearDecalsFilename, Bytes(decals)));
    // The first set spells its brand in capitals while the decal rows say "Aurvik", which makes
    // the lookups prove that case is ignored. Only the last set is not equippable.
    const std::string sets = garagetest::ShippedHeader(RiderGearManager::riderGearSetsFilename) +
                             SetRow("aurvik_set", "AURVIK", "aurvik", true) +
                             SetRow("broken_set", "aurvik", "brellow", true) +
                             SetRow("plain_set", "unbranded1", "unbranded1", false);
    ASSERT_TRUE(RiderGears().ParseTable(RiderGearManager::riderGearSetsFilename, Bytes(sets)));
  }
};

TEST_F(RiderGearTest, AcquisitionAndDuplicateOwnership) {
  struct Case {
    const char* id;
    bool purchasable, advert;
  };
  // An empty acquisition cell and "YES" both mean purchasable, "RewardedAd" means the advert
  // reward only, and "no" as well as the unknown word "maybe" mean neither.
  for (const Case& c : {Case{"a_helmet", true, false}, Case{"a_boots", true, false}, Case{"a_gloves", false, true},
                        Case{"u_helmet", false, false}, Case{"b_helmet", false, false}}) {
    const RiderGearDecal* d = RiderGears().GetRiderGearDecal(c.id);
    ASSERT_NE(d, nullptr) << c.id;
    EXPECT_EQ(d->isPurchasable, c.purchasable) << c.id;
    EXPECT_EQ(d->isRewardedAdReward, c.advert) << c.id;
  }
  // Only the Brellow helmet enters the wallet, so whatever the Aurvik helmet reports as owned
  // comes through the shared duplicate id.
  player.owned.insert("b_helmet");
  EXPECT_TRUE(RiderGears().GetRiderGearDecal("a_helmet")->isOwned()) << "same kind, same duplicate id";
  EXPECT_FALSE(RiderGears().GetRiderGearDecal("a_helmet")->isNew()) << "owned only through the duplicate";
  EXPECT_FALSE(RiderGears().GetRiderGearDecal("b_gloves")->isOwned()) << "another kind with that duplicate id";
  EXPECT_EQ(RiderGears().GetTypeFromString("Jersey"), RiderGearType::Jersey);
  // A word that is not a gear kind gives no value instead of a default kind.
  EXPECT_EQ(RiderGears().GetTypeFromString("set"), std::nullopt);
  EXPECT_EQ(RiderGears().GetTypeFromString("monosuit"), std::nullopt);
  const auto disabled = RiderGears().careerOpponentDisabledGearBrands();
  EXPECT_EQ(disabled, std::vector<std::string>{"aurvik"});
}

TEST_F(RiderGearTest, ASetBrandWithoutAPieceGivesNoneAndTheDefaultPiece) {
  const RiderGearSet* broken = RiderGears().GetRiderGearSet("broken_set");
  ASSERT_NE(broken, nullptr);
  // Has to exist before the lookup, since the missing jersey is reported through the log as well
  // as by the null result.
  engine::LogCapture capture;
  EXPECT_EQ(RiderGears().GetRiderGearSetDecal(*broken, RiderGearType::Jersey), nullptr);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "broken_set names brand \"brellow\" without a Jersey decal"));
  EXPECT_EQ(RiderGears().GetRiderGearSetDecalOrDefault(*broken, RiderGearType::Jersey)->id, "u_jersey");
  // Only the missing piece is replaced: the same set still gives its own Aurvik helmet.
  EXPECT_EQ(RiderGears().GetRiderGearSetDecalOrDefault(*broken, RiderGearType::Helmet)->id, "a_helmet");
  EXPECT_EQ(RiderGears().GetDefaultDecal(RiderGearType::Boots)->id, "u_boots");

  // Owning every piece lists the complete set; the broken one never, and earning it gives the
  // pieces it has without failing.
  RiderGears().EarnEquippableRiderGearSet("aurvik_set", "test");
  // One earned entry for each of the six pieces.
  EXPECT_EQ(player.earned.size(), 6u);
  std::vector<std::string> owned;
  for (const RiderGearSet* s : RiderGears().GetAllOwnedEquippableRiderGearSets()) owned.push_back(s->id);
  EXPECT_EQ(owned, std::vector<std::string>{"aurvik_set"}) << "brands match ignoring case";
  // Losing a single piece is enough to drop the set from the owned list.
  player.owned.erase("a_jersey");
  EXPECT_TRUE(RiderGears().GetAllOwnedEquippableRiderGearSets().empty());
  RiderGears().EarnEquippableRiderGearSet("broken_set", "test");
  // The broken set adds its five existing pieces to the six before, 6 + 5 = 11, although the
  // player already held four of them or more: earning does not skip what is owned.
  EXPECT_EQ(player.earned.size(), 11u);
  // The equippable list includes the broken set, as it goes by the row's flag and not by whether
  // the pieces exist; the fallback list below also holds plain_set.
  EXPECT_EQ(RiderGears().GetAllRiderEquippableSets().size(), 2u);
  EXPECT_EQ(RiderGears().GetAllRiderGearFallbackSets().size(), 3u);
}

TEST_F(RiderGearTest, ABadKindStopsTheTable) {
  // Drops the fixture's rows, so the lookups at the end speak of this table alone.
  RiderGears().Clear();
  // The bad row stands between two good ones to show where reading stops: x1 is kept, x3 is never
  // reached. A refused table can thus leave the rows before the error in place.
  const std::string decals = garagetest::ShippedHeader(RiderGearManager::riderGearDecalsFilename) +
                             GearRow("x", "helmet", "x1", "") + GearRow("x", "cape", "x2", "") +
                             GearRow("x", "boots", "x3", "");
  const auto parsed = RiderGears().ParseTable(RiderGearManager::riderGearDecalsFilename, Bytes(decals));
  EXPECT_FALSE(parsed);
  const std::string& error = parsed.error();
  EXPECT_NE(error.find("Unknown rider gear decal type for x2 (x2): type=cape"), std::string::npos) << error;
  EXPECT_NE(RiderGears().GetRiderGearDecal("x1"), nullptr);
  EXPECT_EQ(RiderGears().GetRiderGearDecal("x3"), nullptr);
}

}  // namespace
