// The mods catalogue's tables: the titled sections of the cost table in any order, chests named
// by several sections, roll weights reaching only the kinds that exist, zone lookups, the
// description's mod checks, a bad cell stopping the load, and the shipped tables' promises.
#include <set>

#include "ModsFixture.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "foundation/files/FileIO.h"
#include "foundation/promise/PromiseFactory.h"
#include "shared/TempDir.h"

using namespace modstest;

namespace {

// Sections out of order; "Small Box" named twice in one section; "Late Box" first named after
// the roll weights; the last section runs to the end of the file.
const char* kMultiSection =
    "Chest Drop Rates,,,,,\n"
    "Zone,Big Box,Small Box,,,\n"
    "1,10,0,,,\n"
    "3,5,2.5,,,\n"
    ",,,,,\n"
    "Card Roll distribution,,,,,\n"
    "Common,0.5,,,,\n"
    "Rare,0.25,,,,\n"
    "Legendary,0.125,,,,\n"
    ",,,,,\n"
    "Number of cards in Chests,,,,,\n"
    "Chest,Common,Rare,Legendary,,\n"
    "Small Box,2,0,0,,\n"
    "Late Box,1,1,1,,\n"
    "Small Box,3,1,0,,\n"
    ",,,,,\n"
    "Chest Timers,Small Box,Late Box,,,\n"
    "Unlock Time (hours),0.5,24,,,\n"
    "Open Now Cost,15,100,,,\n"
    ",,,,,\n"
    "Extra Random Cards,,,,,\n"
    "Zone,Small Box,,,,\n"
    "2,4,,,,\n"
    ",,,,,\n"
    "Lvl,Coin Cost,Card Requirement,,,\n"
    "1,0,2,,,\n"
    "2,10,5,,,\n"
    ",,,,,\n"
    "Mod Coins in Chests,,,,,\n"
    "Chest,Min,Max,,,\n"
    "Late Box,50,54,,,\n";

using ModsCatalogueTest = ModsTest;

}  // namespace

// Reads the mixed-up table above and follows its values into the chests and the upgrade rows. A
// chest is created by whichever section names it first, so the order of sections decides both the
// order of the list and which chests receive the roll weights.
TEST_F(ModsCatalogueTest, SectionsInAnyOrderMakeKindsAtFirstMention) {
  ASSERT_TRUE(ReadUpgradeCost(kMultiSection));

  std::vector<std::string> ids;
  for (const auto& c : ModItems().modChests) ids.push_back(c->ID);
  // The drop rates name the first two chests; "Late Box" appears only in the later card section,
  // so it comes last.
  EXPECT_EQ(ids, (std::vector<std::string>{"big_box", "small_box", "late_box"}));

  const auto small = ModItems().GetModChestData("SMALL_BOX");
  ASSERT_TRUE(small);
  // The two rows give 2 + 3 = 5 common cards and 0 + 1 = 1 rare card.
  EXPECT_EQ(small->contentList.at(ModRarity::Common), 5) << "a chest named twice adds up";
  EXPECT_EQ(small->contentList.at(ModRarity::Rare), 1);
  // The cell holds 0.5 hours, which is 30 minutes; fractions of an hour must survive the reading.
  EXPECT_EQ(small->unlockTime.ticks, ZarnothUtils::TimeSpan::TicksPerMinute * 30);
  EXPECT_EQ(small->goldCostToUnlock, 15);
  // Zone 5 has no row of its own, so the row for zone 2 applies.
  EXPECT_EQ(small->GetNumExtraCardsFromZone(5), 4);

  const auto late = ModItems().GetModChestData("late_box");
  ASSERT_TRUE(late);
  EXPECT_EQ(late->unlockTime.ticks, ZarnothUtils::TimeSpan::TicksPerHour * 24);
  EXPECT_EQ(late->minCoins, 50);
  EXPECT_EQ(late->maxCoins, 54);
  EXPECT_FALSE(late->cardUpgradeChanses) << "the weights reach only kinds that existed then";
  ASSERT_TRUE(ModItems().GetModChestData("big_box")->cardUpgradeChanses);
  // The order is common, rare, legendary. The weights are exact binary fractions, so comparing
  // floats for equality is sound.
  EXPECT_EQ(*small->cardUpgradeChanses, (std::array<float, 3>{0.5f, 0.25f, 0.125f}));

  ASSERT_EQ(ModItems().modMaxLevel(), 2);
  // Index 1 is the row for level 2, the price of going from level 1 to 2. Asking with level 2
  // would need index 2, which does not exist.
  EXPECT_EQ(ModItems().modUpgradeCost[1].coinCost, 10);
  EXPECT_EQ(ModItems().modUpgradeCost[1].cardReq, 5);
  EXPECT_FALSE(ModItems().GetModUpgradeCost("any", 2)) << "no row past the last level";
  EXPECT_TRUE(ModItems().IsModChestId("Big_Box"));
  // The check ignores case but does not turn spaces into underscores; ToWebSafeId does that.
  EXPECT_FALSE(ModItems().IsModChestId("big box"));
}

TEST_F(ModsCatalogueTest, ZoneLookupsFallBackToTheNearestListedZoneBelow) {
  ASSERT_TRUE(ReadUpgradeCost(kMultiSection));
  const auto big = ModItems().GetModChestData("big_box");
  const auto small = ModItems().GetModChestData("small_box");
  const auto late = ModItems().GetModChestData("late_box");
  struct Case {
    int32_t zone;
    float big, small, late;
  };
  // Zone 2 has no row and takes zone 1's values, while zone 9 takes zone 3's. Zone 0 lies below
  // the first row and gives 0, as does a chest without a column, like late_box.
  for (const Case& c :
       {Case{0, 0, 0, 0}, Case{1, 10, 0, 0}, Case{2, 10, 0, 0}, Case{3, 5, 2.5f, 0}, Case{9, 5, 2.5f, 0}}) {
    EXPECT_EQ(big->GetDropChance(c.zone), c.big) << "zone " << c.zone;
    EXPECT_EQ(small->GetDropChance(c.zone), c.small) << "zone " << c.zone;
    EXPECT_EQ(late->GetDropChance(c.zone), c.late) << "zone " << c.zone;
  }
  EXPECT_EQ(small->GetNumExtraCardsFromZone(1), 0) << "below every listed zone";
  EXPECT_EQ(big->GetNumExtraCardsFromZone(4), 0) << "no extra-card rows";
}

TEST_F(ModsCatalogueTest, RandomChestIdFollowsWeightsAndTheOnboardingRule) {
  ASSERT_TRUE(ReadUpgradeCost(kMultiSection));
  // Zone 1: only big_box weighs anything; zone 0: every kind weighs 0 and the first is taken.
  for (int i = 0; i < 50; ++i) {
    // Only big_box has weight in zone 1, 10 against 0 and 0, so each draw must give it.
    EXPECT_EQ(ModItems().GetRandomChestId(1), "big_box");
    // With a total weight of 0 there is nothing to draw by, and the first chest in the list is
    // returned rather than no chest.
    EXPECT_EQ(ModItems().GetRandomChestId(0), "big_box");
  }
  std::set<std::string> seen;
  // The weights in zone 3 are 5 and 2.5, so small_box comes up about one time in three. Missing it
  // in 400 draws is practically impossible, while late_box with weight 0 must not turn up at all.
  for (int i = 0; i < 400; ++i) seen.insert(*ModItems().GetRandomChestId(3));
  EXPECT_EQ(seen, (std::set<std::string>{"big_box", "small_box"}));

  // Set after the draws, because a player without the onboarding chest gets it whatever the
  // weights say. The table read here does not even list that chest.
  GarageServices::Edit([](GarageServices& s) { s.haveReceivedOnboardingChest = [] { return false; }; });
  EXPECT_EQ(ModItems().GetRandomChestId(3), "onboarding_chest");
}

TEST_F(ModsCatalogueTest, DescriptionKeepsOnlyModsThatFitTheirSlot) {
  // The capture has to exist before the read, since the errors are logged while the rows are
  // parsed.
  engine::LogCapture capture;
  ASSERT_TRUE(
      ReadDescription("Mods,,,,,,\n"
                      "ID,Slot,Rarity,Name Key,Description Key,Icon,Unlocks At Zone\n"
                      "rollcage,frame,rare,n1,d1,i1,2\n"
                      "RollCage,Track,Common,n2,d2,i2,1\n"
                      "WideSkis,Wheels,Common,n3,d3,i3,1\n"
                      "FlipBoost,SKIS,Legendary,n4,d4,i4,\n"));
  // Rows one and four stay. RollCage is no track mod, and "Wheels" is no slot, so the other two
  // are dropped without failing the read.
  ASSERT_EQ(ModItems().modItems.size(), 2u);
  const auto& cage = *ModItems().modItems[0];
  // The id keeps the table's spelling, although matching it to a kind and looking it up both
  // ignore case.
  EXPECT_EQ(cage.ID, "rollcage");
  EXPECT_EQ(cage.slot, ModSlot::Frame);
  EXPECT_EQ(cage.rarity, ModRarity::Rare);
  EXPECT_EQ(cage.unlocksAtZone, 2);
  EXPECT_EQ(cage.ConvertSelfToEnum(), static_cast<int32_t>(ModKinds::FrameMod::RollCage));
  EXPECT_EQ(ModItems().modItems[1]->unlocksAtZone, 0) << "an empty zone cell reads 0";
  EXPECT_EQ(ModItems().GetModItem("ROLLCAGE"), ModItems().modItems[0]);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Mod: RollCage can not be converted into an ingame mod"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Mod: WideSkis have an invalid slot"));
  // The bad slot is logged twice for the same row, once as a slot and once as a failed conversion.
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Mod: WideSkis can not be converted"));
}

TEST_F(ModsCatalogueTest, WebSafeIdsAndNameParsing) {
  EXPECT_EQ(ModItems().ToWebSafeId("Common Chest"), "common_chest");
  // Each whitespace character becomes its own underscore: two spaces give two, a tab gives one.
  // Runs are not merged.
  EXPECT_EQ(ModItems().ToWebSafeId("Big  Old\tBox"), "big__old_box");
  EXPECT_EQ(ModItems().StringToModSlot("sKiS"), ModSlot::Skis);
  // Case is ignored, but the whole word has to match; anything else becomes Unknown instead of an
  // error.
  EXPECT_EQ(ModItems().StringToModSlot("Ski"), ModSlot::Unknown);
  EXPECT_EQ(ModItems().StringToModRarity("LEGENDARY"), ModRarity::Legendary);
  EXPECT_EQ(ModItems().StringToModRarity("Epic"), ModRarity::Unknown);
}

TEST_F(ModsCatalogueTest, ABadCellStopsTheLoadWithTheReadersMessage) {
  // "soon" stands where a number of hours is expected.
  const auto read = ReadUpgradeCost("Chest Timers,Box,,\nUnlock Time (hours),soon,,\nOpen Now Cost,5,,\n");
  EXPECT_FALSE(read);
  const std::string& error = read.error();
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the rest of the message free.
  EXPECT_EQ(error.rfind("Error when loading file Mods Upgrade Cost.csv: ", 0), 0u) << error;
  // The header row had already created the chest when the bad cell was met, and the failed read
  // does not roll it back.
  EXPECT_EQ(ModItems().modChests.size(), 1u) << "what was read before stays";
}

TEST_F(ModsCatalogueTest, LoadReadsBothShippedTablesAndRejectsABrokenOne) {
  // The content path is global, so it is kept here and put back at the end for the tests that
  // follow.
  const std::string oldContent = engine::Application::ContentPath();
  engine::Engine::Reset();
  auto host = engine::GameObject::Create("mods loader");
  engine::Handle<engine::Component> listener(host->AddComponent<Tessolt::PromiseFactory::EmptyScript>());

  // Runs one load from the given folder and steps the engine until the promise settles. It returns
  // true only when the promise resolved; a rejection puts its text in failure.
  auto run = [&](const std::string& contentDir, std::string& failure) {
    engine::Application::SetContentPath(contentDir);
    bool resolved = false, settled = false;
    auto promise = ModItems().Load(listener);
    promise.Done([&](const std::vector<Tessolt::Value>&) { resolved = settled = true; });
    promise.Fail([&](const Tessolt::Value& v) {
      settled = true;
      // The pointer form of any_cast gives null for another type instead of throwing, so a
      // rejection that is not a string leaves failure as it was.
      if (const auto* s = std::any_cast<std::string>(&v)) failure = *s;
    });
    // The load finishes over engine frames, so they are stepped by hand. The limit of 600 turns a
    // promise that never settles into a failed check instead of a hang.
    for (int frame = 0; frame < 600 && !settled; ++frame) engine::Engine::StepFrames(1);
    return resolved;
  };
  std::string failure;
  EXPECT_TRUE(run(GLIMRA_SOURCE_DATA_DIR, failure)) << failure;
  EXPECT_EQ(ModItems().modItems.size(), 13u);
  EXPECT_EQ(ModItems().modChests.size(), 6u);

  testkit::TempDir broken("mods-broken");
  auto write = [](const std::filesystem::path& path, const std::string& text) {
    ZarnothUtils::FileIO::WriteAllBytes(
        path.string(), std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  };
  // The description table is a good copy, so only the cost table, with "x" as a card requirement,
  // can cause the rejection.
  write(broken / ModItemManager::modsDescFilename, ReadShipped(ModItemManager::modsDescFilename));
  write(broken / ModItemManager::modsUpgradeCostFilename, "Lvl,Coin Cost,Card Requirement\n1,0,x\n");
  engine::LogCapture capture;
  // Emptied so that the text checked below can only come from the second run.
  failure.clear();
  EXPECT_FALSE(run(broken.string(), failure));
  EXPECT_EQ(failure.rfind("Error when loading file Mods Upgrade Cost.csv: ", 0), 0u) << failure;

  // The checks above are EXPECT rather than ASSERT, so a failed one still reaches this reset and
  // the restored path.
  engine::Engine::Reset();
  engine::Application::SetContentPath(oldContent);
}

TEST_F(ModsCatalogueTest, ShippedTablesHoldWhatTheGameNeeds) {
  LoadShipped();
  const auto& mods = ModItems().modItems;
  ASSERT_EQ(mods.size(), 13u);
  std::set<std::string> kinds;
  std::set<int32_t> zones;
  for (ModSlot slot : {ModSlot::Track, ModSlot::Frame, ModSlot::Skis}) {
    std::set<ModRarity> rarities;
    // Every slot needs at least one common and one rare mod; a set is enough, as the number of
    // each does not matter.
    for (const auto& m : mods)
      if (m->slot == slot) rarities.insert(m->rarity);
    EXPECT_TRUE(rarities.count(ModRarity::Common) && rarities.count(ModRarity::Rare)) << ToString(slot);
  }
  int32_t commonAt1 = 0, rareAt1 = 0, legendary = 0;
  for (const auto& m : mods) {
    kinds.insert(m->ID);
    zones.insert(m->unlocksAtZone);
    // The comparison yields 0 or 1, so adding it counts the matching mods.
    commonAt1 += m->unlocksAtZone == 1 && m->rarity == ModRarity::Common;
    rareAt1 += m->unlocksAtZone == 1 && m->rarity == ModRarity::Rare;
    legendary += m->rarity == ModRarity::Legendary;
  }
  // A set drops repeats, so 13 ids from 13 mods means that no id occurs twice.
  EXPECT_EQ(kinds.size(), 13u) << "every kind once";
  // Exact equality covers both sides: each zone from 1 to 6 unlocks something, and no mod names a
  // zone outside them.
  EXPECT_EQ(zones, (std::set<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_GE(commonAt1, 3);
  EXPECT_GE(rareAt1, 2);
  EXPECT_GE(legendary, 1);
  EXPECT_LE(legendary, 4);
  for (const char* id : {"RollCage", "AerodynamicChassis", "XlNitroTank", "UphillBoost"}) {
    const auto m = ModItems().GetModItem(id);
    ASSERT_TRUE(m) << id;
    EXPECT_EQ(m->unlocksAtZone, 1) << id;
  }

  ASSERT_EQ(ModItems().modMaxLevel(), 10);
  for (size_t i = 0; i < ModItems().modUpgradeCost.size(); ++i) {
    const auto& row = ModItems().modUpgradeCost[i];
    // Lookups by level rely on the row for level n standing at index n - 1, without gaps.
    EXPECT_EQ(row.level, static_cast<int32_t>(i) + 1);
    if (i == 0) continue;
    EXPECT_GT(row.cardReq, ModItems().modUpgradeCost[i - 1].cardReq) << "running totals";
    EXPECT_GT(row.coinCost, ModItems().modUpgradeCost[i - 1].coinCost);
  }

  for (const char* id :
       {ModItemManager::victoryChestId, ModItemManager::freeChestId, ModItemManager::commonChestId,
        ModItemManager::rareChestId, ModItemManager::legendaryChestId, ModItemManager::onboardingChestId}) {
    const auto c = ModItems().GetModChestData(id);
    ASSERT_TRUE(c) << id;
    EXPECT_EQ(c->ID, id);
    EXPECT_EQ(c->minCoins % 5, 0) << id;
    // Whole division counts steps of five, so the range must span at least two of them: 50 to 55
    // passes with 10 < 11, while 50 to 54 would fail with 10 < 10.
    EXPECT_LT(c->minCoins / 5, c->maxCoins / 5) << id;
    EXPECT_TRUE(c->cardUpgradeChanses) << id;
    // Only these three may be drawn at random. The others must weigh 0 in all six zones, or a
    // weighted draw could hand them out.
    const bool drops = c->ID == "common_chest" || c->ID == "rare_chest" || c->ID == "legendary_chest";
    for (int32_t zone = 1; zone <= 6; ++zone) EXPECT_EQ(c->GetDropChance(zone) > 0, drops) << id << " zone " << zone;
  }
  auto hours = [](const char* id) { return ModItems().GetModChestData(id)->unlockTime.TotalHours(); };
  EXPECT_GE(hours("common_chest"), 1.0);
  EXPECT_LE(hours("common_chest"), 5.0);
  EXPECT_NEAR(hours("rare_chest"), 8.0, 1.0);
  EXPECT_EQ(hours("legendary_chest"), 24.0);
  // Times 60 gives minutes, so the onboarding chest has to open in less than one minute.
  EXPECT_LT(hours("onboarding_chest") * 60, 1.0);
  // The mod chest tutorial hands out this price and has it paid.
  EXPECT_GT(ModItems().GetModChestData("onboarding_chest")->goldCostToUnlock, 0);
}
