// Upgrade costs: the block layout, the fixed Rare delivery, Common and absent entries, and the
// switch to the alternative table: read once, swapped in only when read whole, kept on failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "foundation/promise/PromiseFactory.h"
#include "garage/BikeUpgradeCosts.h"
#include "GarageTestKit.h"
#include "shared/TempDir.h"

namespace {

// Cost tables built as text are parsed directly or loaded from a temporary content folder, so each
// price can be traced to its cell. The parser fills a table handed to it, and the manager
// publishes a finished one through the shared pointer `bikes`, which the price queries read.
// Loading goes through promises, so a new table becomes visible only after frames have been
// stepped. The switch to the alternative table also depends on two player flags, and tests compare
// the `bikes` pointer to see whether a swap took place.
const char* const kPartNames =
    "Part,Rare soft,,,Rare hard,Epic soft,,,Epic hard,Epic hours,Epic skip,Legendary soft,,,Legendary hard,"
    "Legendary hours,Legendary skip\n";

// A cost table of twelve blocks headed as the shipped ones are; `tierSoftBase` times the tier is
// the tier's sled price in soft currency.
std::string CostTable(int tierSoftBase, bool breakLastBlock = false) {
  std::string text;
  for (int tier = 1; tier <= 12; ++tier) {
    const std::string n = std::to_string(tier);
    // Soft sits in the second column and Hard in the ninth, and the sled row lines up with them.
    // With a base of 1000, tier 7 costs 7000 soft and 70 hard.
    text += "Tier " + n + ",Soft,,,,,,,Hard\n";
    text += "Sled " + n + "," + std::to_string(tierSoftBase * tier) + ",,,,,,," + std::to_string(tier * 10) + "\n";
    text += kPartNames;
    // Only the Rare soft price of the track grows with the tier, 500 for tier 5; the other cells
    // are the same in each block.
    text += "Track," + std::to_string(100 * tier) + ",,,2,300,,,6,1.5,7,800,,,16,24,30\n";
    // The broken cell is in the very last row, so eleven whole blocks and most of the twelfth are
    // read before the parser fails. That makes a partly applied table detectable.
    text +=
        std::string(breakLastBlock && tier == 12 ? "Engine,lots" : "Engine,50") + ",,,1,150,,,3,0.5,4,400,,,8,12,15\n";
    // The notes and the dash bring a block to seven lines. The last block goes without them, so
    // the table may end right after its part rows.
    if (tier < 12) text += "Notes,a note\n-\n";
  }
  return text;
}

class CostsTest : public garagetest::GarageTest {
 protected:
  // The content path has to point at the temporary folder before any loader runs, or the loaders
  // would read from the previous folder.
  void SetUp() override {
    GarageTest::SetUp();
    previousContent_ = engine::Application::ContentPath();
    engine::Application::SetContentPath(dir_.string());
    host_ = engine::GameObject::Create("costs");
    listener_ = engine::Handle<engine::Component>(host_->AddComponent<Tessolt::PromiseFactory::EmptyScript>());
  }
  void TearDown() override {
    engine::Application::SetContentPath(previousContent_);
    GarageTest::TearDown();
  }
  // The temporary stream closes at the end of the statement, so the file is complete on disk
  // before a loader opens it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_.path() / name) << text; }

  testkit::TempDir dir_{"garage-costs"};
  std::string previousContent_;
  engine::Handle<engine::GameObject> host_;
  engine::Handle<engine::Component> listener_;
};

TEST_F(CostsTest, BlocksCommonAndAbsentEntries) {
  BikeUpgradeCosts::Table table;
  ASSERT_TRUE(UpgradeCosts().ParseTable("t.csv", garagetest::Bytes(CostTable(1000)), table));
  // Setting the pointer by hand puts the parsed table in use without files, promises or frames.
  UpgradeCosts().bikes = std::make_shared<BikeUpgradeCosts::Table>(table);
  EXPECT_EQ(UpgradeCosts().GetSoftCurrencyCost(7), 7000);
  EXPECT_EQ(UpgradeCosts().GetHardCurrencyCost(7), 70);
  // First, middle and last tier. The table has no Rare hours or skip columns: the delivery time is
  // fixed, and the price to skip it follows the tier, 5 for tier 5.
  for (int tier : {1, 5, 12}) {
    const auto rare = UpgradeCosts().GetCost(tier, BikePartType::Track, BikePartRarity::Rare);
    EXPECT_EQ(rare.soft, 100 * tier);
    EXPECT_EQ(rare.hard, 2);
    EXPECT_FLOAT_EQ(rare.deliveryHours, 10.0f / 3600.0f) << "ten seconds";
    EXPECT_EQ(rare.deliveryCostHard, tier) << "the tier number";
  }
  const auto legendary = UpgradeCosts().GetCost(3, BikePartType::Engine, BikePartRarity::Legendary);
  EXPECT_EQ(legendary.soft, 400);
  EXPECT_EQ(legendary.hard, 8);
  EXPECT_FLOAT_EQ(legendary.deliveryHours, 12);
  EXPECT_EQ(legendary.deliveryCostHard, 15);
  const auto common = UpgradeCosts().GetCost(3, BikePartType::Bar, BikePartRarity::Common);
  EXPECT_EQ(common.soft + common.hard + common.deliveryCostHard, 0)
      << "Common costs nothing, even for a type not in the table";
  // Capturing starts after the Common query, so the two errors counted below come from the Epic
  // bar and from tier 13. An absent entry also costs 0, and only the log tells it from a free one.
  engine::LogCapture capture;
  const auto absent = UpgradeCosts().GetCost(3, BikePartType::Bar, BikePartRarity::Epic);
  EXPECT_EQ(absent.soft + absent.hard, 0);
  EXPECT_EQ(UpgradeCosts().GetSoftCurrencyCost(13), 0);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
}

TEST_F(CostsTest, ABadSheetIsRefusedNamingTheFileAndLine) {
  // Each block is seven lines: tier 3's heading is line 15, its sled line 16, its part names 17.
  auto edited = [](int line, const std::string& replacement) {
    // Copies the table line by line and swaps one line, counted from 1 in the original text. The
    // replacement brings its own newline, so an empty one deletes the line and a longer one can
    // insert several. Finding the end of a line relies on the text ending in a newline, which
    // CostTable provides.
    std::string text = CostTable(1000), out;
    size_t start = 0;
    for (int n = 1; start < text.size(); ++n) {
      const size_t end = text.find('\n', start) + 1;
      out += n == line ? replacement : text.substr(start, end - start);
      start = end;
    }
    return out;
  };
  const std::string table = CostTable(1000);
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  } cases[] = {
      {"a sled price that is no number", edited(16, "Sled 3,lots,,,,,,,30\n"),
       "t.csv line 16: column \"Soft\": Input string was not in a correct format: \"lots\""},
      {"part names without a column", edited(17, "Part,Rare soft,,,Rare hard\n"),
       "t.csv line 17: no column \"Epic soft\""},
      {"a tier without part costs", edited(10, ""), "t.csv line 14: tier 2 has no part costs"},
      {"part costs before any tier", edited(1, "Notes,first\n" + std::string(kPartNames)),
       "t.csv line 2: part costs before the first tier"},
      {"a tier heading without its price columns", edited(8, "Tier 2,Price\n"), "t.csv line 8: no column \"Soft\""},
      {"the table ends early", table.substr(0, table.find("Tier 6")), "The table ends inside the block of tier 6."},
  };
  engine::LogCapture capture;
  for (const Case& c : cases) {
    BikeUpgradeCosts::Table out;
    const auto read = UpgradeCosts().ParseTable("t.csv", garagetest::Bytes(c.text), out);
    // Fatal, because the error may be read only when parsing has failed.
    ASSERT_FALSE(read) << c.name;
    EXPECT_EQ(read.error(), std::string("Error when loading file t.csv: ") + c.error) << c.name;
  }
}

TEST_F(CostsTest, SwitchReadsOnceSwapsWholeAndKeepsTheOldTableOnFailure) {
  Write(BikeUpgradeCosts::costsFileName, CostTable(1000));
  Write(BikeUpgradeCosts::altCostsFileName, CostTable(2000, /*breakLastBlock=*/true));
  bool first = false, second = false;
  // Both requests are made before any frame runs, so the second one arrives while the first is
  // still under way.
  UpgradeCosts().LoadCosts(listener_).Done([&] { first = true; });
  UpgradeCosts().LoadCosts(listener_).Done([&] { second = true; });
  engine::Engine::StepFrames(5);
  ASSERT_TRUE(first);
  EXPECT_TRUE(second) << "the same table again resolves on the next frame";
  // Holding the shared pointer keeps this table alive and lets later checks compare identity, not
  // just prices.
  auto baseline = UpgradeCosts().bikes;
  ASSERT_NE(baseline, nullptr);

  // Neither flag is set at this call, and only the alternative one at the next; both must be set
  // before the switch is tried.
  UpgradeCosts().UpdateCostsFromABTests(listener_);
  player.alternative = true;
  UpgradeCosts().UpdateCostsFromABTests(listener_);
  EXPECT_EQ(*UpgradeCosts().currentlyLoadedFilename, BikeUpgradeCosts::costsFileName) << "not ready yet";
  player.ready = true;
  engine::LogCapture capture;
  UpgradeCosts().UpdateCostsFromABTests(listener_);
  // The settings are saved during the call itself, before the alternative file has been read and
  // whatever its outcome.
  EXPECT_EQ(player.settingsSaves, 1);
  engine::Engine::StepFrames(5);
  // The alternative table breaks in its last block: nothing of it is seen, the baseline stays.
  EXPECT_EQ(UpgradeCosts().bikes, baseline);
  // The baseline gives 1000 * 2 = 2000, where the alternative table would have given 4000.
  EXPECT_EQ(UpgradeCosts().GetSoftCurrencyCost(2), 2000);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Error when loading file Economy Sheet V3 - Alternative"));
  // No retry in this run, even with the file mended.
  Write(BikeUpgradeCosts::altCostsFileName, CostTable(2000));
  UpgradeCosts().UpdateCostsFromABTests(listener_);
  engine::Engine::StepFrames(5);
  EXPECT_EQ(UpgradeCosts().bikes, baseline);
  // The count staying at 1 shows that the repeated call stopped before saving, so it made no new
  // attempt.
  EXPECT_EQ(player.settingsSaves, 1);
  // Turning the switch off changes nothing until the next start.
  player.alternative = false;
  UpgradeCosts().UpdateCostsFromABTests(listener_);
  // The file name stays that of the alternative table although `bikes` still holds the baseline,
  // so the name tells which file was last requested, not which prices are in use.
  EXPECT_EQ(*UpgradeCosts().currentlyLoadedFilename, BikeUpgradeCosts::altCostsFileName);
}

TEST_F(CostsTest, AWholeAlternativeTableReplacesTheBaseline) {
  Write(BikeUpgradeCosts::costsFileName, CostTable(1000));
  Write(BikeUpgradeCosts::altCostsFileName, CostTable(3000));
  UpgradeCosts().LoadCosts(listener_);
  engine::Engine::StepFrames(5);
  player.alternative = player.ready = true;
  UpgradeCosts().UpdateCostsFromABTests(listener_);
  EXPECT_EQ(UpgradeCosts().GetSoftCurrencyCost(2), 2000) << "readers see the old table until the new one is read";
  engine::Engine::StepFrames(5);
  // The base of 3000 times tier 2 gives 6000, so the new table is now the one being read.
  EXPECT_EQ(UpgradeCosts().GetSoftCurrencyCost(2), 6000);
}

}  // namespace
