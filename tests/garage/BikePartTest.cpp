// Sled part and decal tables: the cell rules (rarity precedence, "_lod0", colour padding, tier
// repeat, "ECU"), decal availability and brands, duplicate ids; and which part, meshes and
// textures are drawn under a decal.
#include <gtest/gtest.h>

#include "core/Application.h"
#include "core/Log.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/ContentIssues.h"
#include "GarageTestKit.h"
#include "shared/TempDir.h"

namespace {

using garagetest::Bytes;

// A part table row: cells by index, the rest empty.
std::string PartRow(std::map<int, std::string> cells) {
  // Joins 29 cells, with a comma before each but the first. The map is taken by value because
  // cells[i] inserts an empty string for an index that was not given. Nothing is quoted, so a
  // comma inside a cell would shift the columns after it.
  std::string line;
  for (int i = 0; i < 29; ++i) line += (i ? "," : "") + cells[i];
  return line + "\n";
}
// The same for the decal table, which has 19 columns.
std::string DecalRow(std::map<int, std::string> cells) {
  std::string line;
  for (int i = 0; i < 19; ++i) line += (i ? "," : "") + cells[i];
  return line + "\n";
}
// The shipped tables' names and hints over the rows.
const std::string kPartHeaders = garagetest::ShippedHeader(BikeUpgradeManager::hoodFilename);
const std::string kDecalHeaders = garagetest::ShippedHeader(BikeUpgradeManager::decalsFilename);

class PartTableTest : public garagetest::GarageTest {};

// The columns used below are 0 tier, 1 rarity text, 2 speed, 7 id, 8 first mesh, 13 first base
// colour, 17 and 18 alpha and colour of the decal tint, 27 holeshot and 28 localisation key. All
// four rows go through one parse, because an empty tier depends on the row before it.
TEST_F(PartTableTest, CellRules) {
  const std::string table = kPartHeaders +
                            PartRow({{0, ""},
                                     {1, "Legendary Track"},
                                     {2, "5"},
                                     {7, "a"},
                                     {8, "hood_t1_mesh0_lod0"},
                                     {13, "ff"},
                                     {14, "1c1c1c"},
                                     {17, "0.5"},
                                     {18, "ff"},
                                     {27, "Y"},
                                     {28, "Hood_A"}}) +
                            PartRow({{1, "Rare (common look)"}, {7, "b"}, {8, "x_lod0_y_lod0"}, {13, "zz"}, {28, ""}}) +
                            PartRow({{0, "4"}, {1, "nothing"}, {7, "c"}, {18, "00ff00"}, {17, "1"}}) +
                            PartRow({{1, "EPIC"}, {7, "d"}, {27, "no"}});
  ASSERT_TRUE(BikeUpgrades().ParseTable(BikeUpgradeManager::hoodFilename, Bytes(table)));
  ASSERT_EQ(BikeUpgrades().allPartsList.size(), 4u);
  struct Case {
    const char* id;
    int tier;
    BikePartRarity rarity;
  };
  // Tier is carried from row to row: a has none and starts at 1, b repeats that 1, c sets 4 and d
  // repeats the 4.
  const Case cases[] = {{"a", 1, BikePartRarity::Legendary},  // empty first tier: tier 1
                        {"b", 1, BikePartRarity::Common},     // "common" is tested before "rare"
                        {"c", 4, BikePartRarity::Common},     // no rarity word
                        {"d", 4, BikePartRarity::Epic}};      // tier repeats, any case
  for (const auto& c : cases) {
    const BikePart* p = BikeUpgrades().GetBikePart(c.id);
    // Stops here on a missing part, since the checks after it follow the pointer.
    ASSERT_NE(p, nullptr) << c.id;
    EXPECT_EQ(p->tier, c.tier) << c.id;
    EXPECT_EQ(p->rarity, c.rarity) << c.id;
    EXPECT_EQ(p->type, BikePartType::Hood) << "the file gives the type";
  }
  const BikePart& a = *BikeUpgrades().GetBikePart("a");
  EXPECT_EQ(a.mesh0, "hood_t1_mesh0");
  // Every "_lod0" is removed, not just the last: "x_lod0_y_lod0" becomes "x_y". The level of
  // detail is added again when a mesh path is asked for.
  EXPECT_EQ(BikeUpgrades().GetBikePart("b")->mesh0, "x_y");
  EXPECT_EQ(a.baseDiffuseColor0, engine::Color(0, 0, 1, 1)) << "ff is filled to 0000ff";
  EXPECT_TRUE(a.holeshotDevice);
  EXPECT_FALSE(BikeUpgrades().GetBikePart("d")->holeshotDevice);
  // The key gets the prefix "CSV/", but an empty cell stays empty and does not become the bare
  // prefix.
  EXPECT_EQ(a.localizationKey, "CSV/Hood_A");
  EXPECT_EQ(BikeUpgrades().GetBikePart("b")->localizationKey, "");
  // The decal tint is not filled with zeros: "#ff" is no colour, only the alpha cell counts.
  EXPECT_EQ(a.decalDiffuseColor, engine::Color(0, 0, 0, 0.5f));
  // A full six-digit tint is read as it stands: 00ff00 with alpha 1 gives opaque green.
  EXPECT_EQ(BikeUpgrades().GetBikePart("c")->decalDiffuseColor, engine::Color(0, 1, 0, 1));
  EXPECT_EQ(a.speed, 5);
  EXPECT_EQ(a.acceleration, 0) << "an empty stat is 0";
  // One entry for each tier met in the table, so four rows with two tiers give two bikes.
  EXPECT_EQ(BikeUpgrades().allBikesDict, (std::map<int32_t, std::string>{{1, "bike_1"}, {4, "bike_4"}}));
  // Both bad colour cells are counted for the content check ("zz" and the tint "ff").
  EXPECT_EQ(GarageContentIssues().All().size(), 2u);
}

TEST_F(PartTableTest, BadRowsAndTypeNames) {
  engine::LogCapture capture;
  // The second row has the word "fast" where the speed number belongs. The rows around it are
  // valid and show what is kept from before and after the error.
  const std::string table = kPartHeaders + PartRow({{0, "1"}, {7, "x"}}) + PartRow({{0, "1"}, {2, "fast"}, {7, "y"}}) +
                            PartRow({{0, "1"}, {7, "z"}});
  const auto parsed = BikeUpgrades().ParseTable(BikeUpgradeManager::barFilename, Bytes(table));
  EXPECT_FALSE(parsed);
  const std::string& error = parsed.error();
  EXPECT_NE(error.find("Sled Upgrades - Bar.csv"), std::string::npos) << error;
  // A failed parse does not undo the rows already read: x stays registered.
  EXPECT_NE(BikeUpgrades().GetBikePart("x"), nullptr);
  EXPECT_EQ(BikeUpgrades().GetBikePart("z"), nullptr) << "rows after a bad row are not read";

  // x is still known from the bar table above, although that parse failed, so this seat table
  // fails on its first row and w is not reached.
  const std::string repeated = kPartHeaders + PartRow({{0, "1"}, {7, "x"}}) + PartRow({{0, "2"}, {7, "w"}});
  EXPECT_FALSE(BikeUpgrades().ParseTable(BikeUpgradeManager::seatFilename, Bytes(repeated)))
      << "ids are unique across the part tables";
  EXPECT_EQ(BikeUpgrades().GetBikePart("w"), nullptr);

  EXPECT_EQ(BikePartTypeTools::Parse("ECU"), BikePartType::Ecu);
  EXPECT_EQ(BikePartTypeTools::Parse("Hood"), BikePartType::Hood);
  // Checked between the calls on purpose: "ECU" and "Hood" must not log, while the spelling "Ecu"
  // gives the same type but logs an error.
  EXPECT_FALSE(capture.Contains(engine::LogLevel::Error, "Unknown bike part type"));
  EXPECT_EQ(BikePartTypeTools::Parse("Ecu"), BikePartType::Ecu);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Unknown bike part type Ecu"));
  // The optional form reports an unmatched spelling as nullopt; "ENGINE" in capitals is not a
  // known name.
  EXPECT_EQ(BikePartTypeFromString("ENGINE"), std::nullopt);
  EXPECT_EQ(BikePartTypeFromString("ECU"), BikePartType::Ecu);
}

// The columns used are 0 tier, 1 brand, 2 type, 4 id, 6 availability, 12 first base colour, 17 set
// and 18 full set. The type is matched in any case: "hood" and "Hood" end up in the same group.
TEST_F(PartTableTest, DecalRowsBrandsAndDuplicates) {
  engine::LogCapture capture;
  const std::string table =
      kDecalHeaders + DecalRow({{0, "1"}, {1, "Aurvik"}, {2, "hood"}, {4, "d1"}, {6, ""}, {12, "ff"}, {17, "set"}}) +
      DecalRow({{0, "2"}, {1, "Aurvik"}, {2, "Hood"}, {4, "d2"}, {6, "YES"}, {12, "zz"}}) +
      DecalRow({{1, "Brellow"}, {2, "hood"}, {4, "d3"}, {6, "RewardedAd"}, {5, "y"}}) +
      DecalRow({{1, "Cyber"}, {2, "bar"}, {4, "d1"}, {6, "no"}}) +
      DecalRow({{1, "Aurvik"}, {2, "bar"}, {4, "d4"}, {6, "no"}, {18, "true"}});
  ASSERT_TRUE(BikeUpgrades().ParseTable(BikeUpgradeManager::decalsFilename, Bytes(table)));
  // Five rows give four decals. The second d1 is dropped, yet the parse as a whole succeeds,
  // unlike a repeated id in the part tables.
  ASSERT_EQ(BikeUpgrades().allPartDecalsList.size(), 4u);
  struct Case {
    const char* id;
    bool purchasable, advert;
  };
  // The availability cell decides both flags: empty or YES means purchasable, RewardedAd means
  // earned by an advert and not purchasable, and no means neither.
  for (const Case& c :
       {Case{"d1", true, false}, Case{"d2", true, false}, Case{"d3", false, true}, Case{"d4", false, false}}) {
    const BikePartDecal* d = BikeUpgrades().GetBikePartDecal(c.id);
    ASSERT_NE(d, nullptr) << c.id;
    EXPECT_EQ(d->isPurchasable, c.purchasable) << c.id;
    EXPECT_EQ(d->isRewardedAdReward, c.advert) << c.id;
  }
  // The repeated id is logged and dropped; the first row stays, its brand stays registered.
  EXPECT_EQ(BikeUpgrades().GetBikePartDecal("d1")->brand(), "Aurvik");
  EXPECT_TRUE(
      capture.Contains(engine::LogLevel::Error,
                       "Problem when loading decals: It appears Customization - Sled Part Decals.csv contains a "
                       "duplicate set of a decal with id \"d1\""));
  // Brands are listed in the order they first appear for a type. Cyber comes from the dropped d1
  // row, so a brand is registered before its decal is refused.
  EXPECT_EQ(BikeUpgrades().brandsByType[BikePartType::Bar], (std::vector<std::string>{"Cyber", "Aurvik"}));
  EXPECT_EQ(BikeUpgrades().brandsByType[BikePartType::Hood], (std::vector<std::string>{"Aurvik", "Brellow"}));
  EXPECT_EQ(BikeUpgrades().GetBikePartDecal("d1")->brandShared, BikeUpgrades().GetBikePartDecal("d2")->brandShared)
      << "one brand text per type";
  EXPECT_EQ(BikeUpgrades().GetBikePartDecal("d1")->baseDiffuseColor0, engine::Color(0, 0, 1, 1));
  // A cell that is no colour leaves the decal without one, so the part's own colour can be used in
  // its place.
  EXPECT_EQ(BikeUpgrades().GetBikePartDecal("d2")->baseDiffuseColor0, std::nullopt);
  EXPECT_EQ(BikeUpgrades().GetBikePartDecal("d3")->tier, 0) << "an empty decal tier is 0";
  EXPECT_TRUE(BikeUpgrades().GetBikePartDecal("d4")->willEquipFullSet);
  EXPECT_EQ(BikeUpgrades().decalBySet["set"].size(), 1u);
  // Decals without a set are gathered under the empty name: d2, d3 and d4. The dropped row is not
  // counted.
  EXPECT_EQ(BikeUpgrades().decalBySet[""].size(), 3u);

  // A type that decals cannot have fails the whole table, in contrast to a repeated id, which
  // costs one row.
  const std::string wheel = kDecalHeaders + DecalRow({{1, "A"}, {2, "Wheel"}, {4, "w"}});
  EXPECT_FALSE(BikeUpgrades().ParseTable(BikeUpgradeManager::decalsFilename, Bytes(wheel)));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Wheels shouldnt be!"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Unknown BikePart type \"Wheel\""));
}

// Two hoods of different tiers with distinct texture names, so a result shows at once whether it
// came from the part itself (5) or from the part drawn under a decal (3).
class DrawnPartTest : public garagetest::GarageTest {
 protected:
  // Further columns used here are 15 and 16 own diffuse textures, 20 and 21 roughness textures, 22
  // and 23 roughness values, and 24 the first normal map. hood3 leaves the second slots empty.
  void SetUp() override {
    GarageTest::SetUp();
    const std::string hoods =
        kPartHeaders +
        PartRow({{0, "3"}, {7, "hood3"}, {8, "hood_t3_mesh0_lod0"}, {15, "own3"}, {20, "r3"}, {24, "n3"}}) +
        PartRow({{0, "5"},
                 {7, "hood5"},
                 {8, "hood_t5_mesh0"},
                 {15, "own5"},
                 {16, "own5b"},
                 {20, "r5"},
                 {21, "r5b"},
                 {22, "0.3"},
                 {23, "0.7"},
                 {24, "n5"}});
    ASSERT_TRUE(BikeUpgrades().ParseTable(BikeUpgradeManager::hoodFilename, Bytes(hoods)));
    hood5 = BikeUpgrades().GetBikePart("hood5");
  }
  // Fills in the type and texture names only; a test sets a colour or a set name on its own copy.
  BikePartDecal Decal(BikePartType type, std::string texture0, std::string texture1 = "") {
    BikePartDecal d;
    d.type = type;
    d.decalDiffuse0 = std::move(texture0);
    d.decalDiffuse1 = std::move(texture1);
    return d;
  }
  // Points at the manager's part and does not own it, so it is good only while that part stays
  // loaded.
  const BikePart* hood5 = nullptr;
};

// The digit after the leading m of a decal's texture name gives the tier it was painted for. The
// meshes of that tier are drawn, so that the decal fits, while the equipped part stays hood5.
TEST_F(DrawnPartTest, MeshesFollowTheDecalsTier) {
  const BikePartDecal m3 = Decal(BikePartType::Hood, "m3_hood_x");
  EXPECT_EQ(m3.meshTier(), 3);
  EXPECT_EQ(hood5->GetSledPartForDecal(&m3)->id, "hood3");
  // The stored name has no level of detail, so the asked one is appended: "hood_t3_mesh0" becomes
  // "hood_t3_mesh0_lod2".
  EXPECT_EQ(hood5->GetMeshPath(0, 2, &m3, nullptr), "hood_t3_mesh0_lod2");
  EXPECT_EQ(hood5->GetMeshPath(0, 1, nullptr, nullptr), "hood_t5_mesh0_lod1");
  // A slot without a mesh gives just the suffix, not an empty string, so callers cannot test for
  // emptiness to find an unused slot.
  EXPECT_EQ(hood5->GetMeshPath(3, 0, nullptr, nullptr), "_lod0");
  const BikePartDecal ecu = Decal(BikePartType::Ecu, "m3_ecu");
  EXPECT_EQ(hood5->GetSledPartForDecal(&ecu), hood5) << "an ECU decal never changes meshes";
  const BikePartDecal m7 = Decal(BikePartType::Hood, "m7_hood");
  EXPECT_EQ(hood5->GetSledPartForDecal(&m7), hood5) << "no part of that tier: the part itself";
  // A name with no digit after the m counts as tier 1, and a name that ends after the m must not
  // be read past its end.
  EXPECT_EQ(Decal(BikePartType::Hood, "mx").meshTier(), 1);
  EXPECT_EQ(Decal(BikePartType::Hood, "m").meshTier(), 1);

  CustomBikeMeshes custom;
  // A set's meshes are keyed by part type and mesh slot. Only slot 0 of the hood is given, so slot
  // 1 has to fall through to the drawn part.
  custom.sets["fancy"][{BikePartType::Hood, 0}] = "fancy_hood";
  BikePartDecal inSet = m3;
  inSet.decalSetName = "fancy";
  EXPECT_EQ(hood5->GetMeshPath(0, 0, &inSet, &custom), "fancy_hood_lod0");
  // The drawn part is hood3, which has no mesh in slot 1, so only the suffix is left.
  EXPECT_EQ(hood5->GetMeshPath(1, 0, &inSet, &custom), "_lod0") << "an empty set mesh keeps the drawn one";
  // Stock meshes do not follow the level all the way: asking for 3 gives the file of level 1.
  EXPECT_EQ(BikePart::DefaultMeshPath(BikePartType::Hood, 0, 3), "hood_t1_mesh0_lod1");
  EXPECT_EQ(BikePart::DefaultMeshPath(BikePartType::Engine, 0, 0), "");
}

TEST_F(DrawnPartTest, TextureNamesAndFallbacks) {
  using R = BikePart::TextureRequest;
  // The marker and an empty name mean different things: the marker acts as if there were no decal
  // and gives the stock diffuse, while an empty name shows the part's own texture.
  const BikePartDecal noTexture = Decal(BikePartType::Hood, "<no texture>");
  const BikePartDecal empty = Decal(BikePartType::Hood, "");
  const BikePartDecal m3 = Decal(BikePartType::Hood, "m3_hood_x", "m3_hood_y");
  const std::string def = "m1_hood_diffuse_vantrel_focus";
  EXPECT_EQ(hood5->DecalDiffuseTexture(0, nullptr), (R{def, "", def, false}));
  EXPECT_EQ(hood5->DecalDiffuseTexture(0, &noTexture), (R{def, "", def, false}));
  EXPECT_EQ(hood5->DecalDiffuseTexture(0, &empty), (R{"own5", "", def, false})) << "empty: the drawn part's own";
  EXPECT_EQ(hood5->DecalDiffuseTexture(1, &m3), (R{"m3_hood_y", "", def, false}));
  EXPECT_EQ(hood5->RoughnessTexture(0, nullptr), (R{"r5", "r5", "", true}));
  // The decal's own map is its diffuse name plus "_Roughness". If that fails, the map of the drawn
  // part, hood3, is used and not the one of hood5.
  EXPECT_EQ(hood5->RoughnessTexture(0, &m3), (R{"m3_hood_x_Roughness", "r3", "", true})) << "the drawn part is tier 3";
  // A slot past the last takes the second texture, so 7 reads r5b. The fallback values do the
  // same: slot 5 reads 0.7.
  EXPECT_EQ(hood5->RoughnessTexture(7, &empty), (R{"r5b", "r5b", "", true}));
  EXPECT_EQ(hood5->GlowTexture(0, nullptr), (R{"NoGlow", "", "", false}));
  EXPECT_EQ(hood5->GlowTexture(0, &m3), (R{"m3_hood_x_glow", "NoGlow", "", false}));
  // Tries three names in turn: the decal's own normal map, then the drawn part's, then the stock
  // one. Without a decal map or a part map the first two stay empty, as for slot 1 below.
  EXPECT_EQ(hood5->NormalTexture(0, &m3), (R{"m3_hood_x_Normal", "n3", "plastic_t1_normal0", false}));
  EXPECT_EQ(hood5->NormalTexture(1, nullptr), (R{"", "", "plastic_t1_normal1", false}));
  EXPECT_FLOAT_EQ(hood5->GetRoughnessFallbackValue(0), 0.3f);
  EXPECT_FLOAT_EQ(hood5->GetRoughnessFallbackValue(5), 0.7f);

  // Colours: the equipment's override, else the override decal's, else the part's own.
  BikePartDecal tinted = m3;
  tinted.baseDiffuseColor1 = engine::Color(1, 0, 0, 1);
  // The look carries the decal and one optional colour for each slot. Slot 0 is overridden with
  // green and slot 1 is not, so red from the decal shows there.
  BikePartLook look{&tinted, engine::Color(0, 1, 0, 1), std::nullopt};
  EXPECT_EQ(hood5->GetBaseDiffuseColor(0, look), engine::Color(0, 1, 0, 1));
  EXPECT_EQ(hood5->GetBaseDiffuseColor(1, look), engine::Color(1, 0, 0, 1));
  // An empty look overrides nothing, which leaves the part's own colour.
  EXPECT_EQ(hood5->GetBaseDiffuseColor(1, BikePartLook{}), hood5->baseDiffuseColor1);
}

TEST_F(DrawnPartTest, EqualityOrderAndMenuTexts) {
  BikePart copy = *hood5;
  EXPECT_TRUE(copy == *hood5) << "distinct objects, same id, stats and holeshot";
  // The holeshot flag alone is enough to make two parts unequal, even with the same id and stats.
  copy.holeshotDevice = true;
  EXPECT_FALSE(copy == *hood5);
  EXPECT_FALSE(hood5->Equals(nullptr));
  // The order is a three-way result: -1 puts the tier 3 hood before the tier 5 one.
  EXPECT_EQ(BikePart::CompareGarageOrder(*BikeUpgrades().GetBikePart("hood3"), *hood5), -1);
  EXPECT_EQ(BikePart::ToMenuBikeStatComparison(0, false), "0");
  EXPECT_EQ(BikePart::ToMenuBikeStatComparison(5, false), "+5");
  // The second argument turns the sign around, so a gain of 5 reads as a loss of 5. Zero has no
  // sign.
  EXPECT_EQ(BikePart::ToMenuBikeStatComparison(5, true), "-5");
  // With two values the text is their difference, 410 - 130 = 280; with one it is that value
  // rounded, so 12.6 reads 13.
  EXPECT_EQ(BikePart::ToMenuBikeStats(130, 410), "280");
  EXPECT_EQ(BikePart::ToMenuBikeStats(12.6), "13");
}

}  // namespace

namespace {

// Localised names: the type template around the part's own name, the raw key when untranslated;
// rarity texts with and without their colour.
class LocalisedNamesTest : public garagetest::GarageTest {
 protected:
  // The path has to change before the reset, so that terms read after it come from the empty
  // folder. Otherwise shipped translations could hide the raw-key cases.
  void SetUp() override {
    GarageTest::SetUp();
    previous_ = engine::Application::ContentPath();
    engine::Application::SetContentPath(empty_.string());  // no shipped terms
    LocalizationManager::Reset();
  }
  void TearDown() override {
    engine::Application::SetContentPath(previous_);
    // Drops the terms set by the test, with the real content path already back in place for
    // whatever loads them next.
    LocalizationManager::Reset();
    GarageTest::TearDown();
  }
  testkit::TempDir empty_{"garage-terms"};
  std::string previous_;
};

// The terms are added one at a time and the same name is read again after each, so the order of
// the lines is part of the test: raw key, then translation, then translation inside the type's
// template.
TEST_F(LocalisedNamesTest, PartDecalAndRarityTexts) {
  BikePart part;
  part.type = BikePartType::Hood;
  part.localizationKey = "CSV/Part_X";
  EXPECT_EQ(part.localizedName(), "CSV/Part_X") << "no translation: the raw key";
  LocalizationManager::SetTerm("CSV/Part_X", "Storm");
  EXPECT_EQ(part.localizedName(), "Storm") << "no template: the translation";
  LocalizationManager::SetTerm("Store/Name_Hood", "{[NAME]} hood");
  EXPECT_EQ(part.localizedName(), "Storm hood");

  BikePartDecal decal;
  decal.type = BikePartType::Hood;
  decal.localizationKey = "CSV/Part_X";
  LocalizationManager::SetTerm("Store/Decal", "{[NAME]} decal");
  // The templates nest: Storm becomes "Storm hood" by the type's template, and that whole text
  // goes into the decal's template.
  EXPECT_EQ(decal.localizedNameAndType(), "Storm hood decal");

  LocalizationManager::SetTerm("Store/Epic_Tier", "<color={[COLOR]}>Epic</color> part");
  // Without colour the tags are removed along with their placeholder, and the words between and
  // after them are kept.
  EXPECT_EQ(BikePartRarityTools::GetLocalizedRarity(BikePartRarity::Epic, false), "Epic part");
  const std::string coloured = BikePartRarityTools::GetLocalizedRarity(BikePartRarity::Epic, true);
  EXPECT_EQ(coloured, "<color=" + BikePartRarityTools::GetTextColor(BikePartRarity::Epic) + ">Epic</color> part");
  // Seven characters is the length of a colour written as "#rrggbb", which the tag needs.
  EXPECT_EQ(BikePartRarityTools::GetTextColor(BikePartRarity::Epic).size(), 7u);
  // A rarity name between the marks is replaced by its coloured text and the words around it stay.
  // No text in gives no text out.
  EXPECT_EQ(BikePartRarityTools::LocalizeRarity(std::string("a {[Epic]} b")), "a " + coloured + " b");
  EXPECT_EQ(BikePartRarityTools::LocalizeRarity(std::nullopt), std::nullopt);
  EXPECT_EQ(BikePartRarityTools::GetLocalizedLevel(BikePartRarity::Legendary, false), "Level 4");
}

// Needs no fixture, because the default names are built from the type and the numbers alone,
// without a loaded table.
TEST(DefaultPartFiles, EachTypeHasItsMeshAndNormalMapStem) {
  struct Case {
    BikePartType type;
    const char* mesh;    // mesh 2, lod 0
    const char* normal;  // slot 1
  };
  // The hood is the exception among the names: its mesh stem is hood, but its normal map uses
  // plastic. The ECU and the engine have no stock files and give empty names for both.
  const Case cases[] = {
      {BikePartType::Bar, "bar_t1_mesh2_lod0", "bar_t1_normal1"},
      {BikePartType::Seat, "seat_t1_mesh2_lod0", "seat_t1_normal1"},
      {BikePartType::Ecu, "", ""},
      {BikePartType::Skis, "skis_t1_mesh2_lod0", "skis_t1_normal1"},
      {BikePartType::Track, "track_t1_mesh2_lod0", "track_t1_normal1"},
      {BikePartType::Hood, "hood_t1_mesh2_lod0", "plastic_t1_normal1"},
      {BikePartType::Engine, "", ""},
  };
  for (const Case& c : cases) {
    // The type is printed as a number on failure, so the broken row of the table can be told from
    // the others.
    EXPECT_EQ(BikePart::DefaultMeshPath(c.type, 2, 0), c.mesh) << static_cast<int>(c.type);
    EXPECT_EQ(BikePart::DefaultNormalMap(c.type, 1), c.normal) << static_cast<int>(c.type);
  }
}

}  // namespace
