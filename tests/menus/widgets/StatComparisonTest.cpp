// A catalogue comparison's rows: the named stat, the current value, the signed difference (weight's
// sign flipped, the raw difference choosing the colour) and its backdrop; comparisons combined per
// stat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "menus/widgets/PartComparison.h"

namespace {

// Hands hand-made catalogue comparisons to a StatComparison and reads back the rows it creates. Of
// builds a comparison from parallel lists of stats, current values and differences; Init turns it
// into one row per stat, or first merges several comparisons by stat. The three backdrops are
// separate sprites owned by the fixture, so a row's choice can be told by comparing pointers. The
// switches a test changes stay in force for later Init calls on that comparison.
class StatComparisonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    LocalizationManager::SetTerm("General/Speed", "Speed");
    LocalizationManager::SetTerm("General/Weight", "Weight");
    root = engine::CreateUIObject("Root");
    comparison = StatComparison::Make(root->transform(), "Comparison");
    better = std::make_shared<engine::Sprite>();
    worse = std::make_shared<engine::Sprite>();
    equal = std::make_shared<engine::Sprite>();
    comparison->statBetterBackground = better;
    comparison->statWorseBackground = worse;
    comparison->statEqualBackground = equal;
  }
  void TearDown() override {
    LocalizationManager::Reset();
    engine::Engine::Reset();
  }
  static StoreCatalogue::PartComparison Of(std::vector<BikePartStat> types, std::vector<int32_t> current,
                                           std::vector<int32_t> diff) {
    StoreCatalogue::PartComparison c;
    c.statTypes = types;
    c.statCurrent = current;
    c.statDifferences = diff;
    // Anything but Weight gets the Speed key, so this helper suits only these two stats.
    for (BikePartStat t : types) c.statLocalizeKey.push_back(t == BikePartStat::Weight ? "Weight" : "Speed");
    return c;
  }
  engine::Handle<engine::GameObject> root;
  StatComparison* comparison = nullptr;
  engine::SpriteRef better, worse, equal;
};

TEST_F(StatComparisonTest, RowsShowTheSignedDifferenceInTheColourOfTheRawOne) {
  // The opening tag, such as <color=#FF0080>, has 7 + 1 + 6 + 1 = 15 characters. Cutting there
  // drops the closing tag and leaves the prefix the expected texts are built from.
  const std::string green = StatComparison::ColorText("", comparison->statBetterColor).substr(0, 15);
  const std::string red = StatComparison::ColorText("", comparison->statWorseColor).substr(0, 15);
  const std::string white = StatComparison::ColorText("", comparison->statEqualColor).substr(0, 15);
  struct Case {
    const char* what;
    BikePartStat stat;
    int32_t diff;
    std::string text;
    engine::SpriteRef* back;
  } cases[] = {
      {"faster", BikePartStat::Speed, 3, green + "+3</color>", &better},
      {"slower", BikePartStat::Speed, -2, red + "-2</color>", &worse},
      {"equal", BikePartStat::Speed, 0, white + "0</color>", &equal},
      {"weight -5 reads +5 in the worse colour", BikePartStat::Weight, -5, red + "+5</color>", &worse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    comparison->Init(Of({c.stat}, {40}, {c.diff}));
    ASSERT_EQ(comparison->stats.size(), 1u);
    StatComparisonStat* row = comparison->stats[0];
    EXPECT_TRUE(row->gameObject().activeSelf());
    EXPECT_EQ(row->statDiff->text(), c.text);
    EXPECT_EQ(row->statCurrent->text(), "40");
    EXPECT_EQ(row->statName->text(), c.stat == BikePartStat::Weight ? "Weight" : "Speed");
    // The backdrop follows the raw difference as well: weight -5 reads +5 but gets the same sprite
    // as speed -2.
    EXPECT_EQ(row->diffBackground->sprite, *c.back);
    // The stat's number is the index into statIcon, so the order of that array has to match the
    // enum.
    EXPECT_EQ(row->icon->sprite, comparison->statIcon[static_cast<size_t>(c.stat)].value);
  }
  // Channels are scaled to 255 and rounded: 0.5 gives 127.5, which becomes 128 or hex 80. Alpha is
  // left out of the tag.
  EXPECT_EQ(StatComparison::ColorText("x", {1, 0, 0.5f, 1}), "<color=#FF0080>x</color>");
  // With both switches off a worse value loses its colour tag, and its row falls back to the equal
  // backdrop.
  comparison->shouldChangeTextColor = false;
  comparison->shouldChangeBackground = false;
  comparison->Init(Of({BikePartStat::Speed}, {40}, {-2}));
  EXPECT_EQ(comparison->stats[0]->statDiff->text(), "-2");
  EXPECT_EQ(comparison->stats[0]->diffBackground->sprite, equal);
}

TEST_F(StatComparisonTest, CombiningSumsEachStatOnceAndANewInitReplacesTheRows) {
  comparison->shouldChangeTextColor = false;
  // Speed occurs in both comparisons and is summed into one row: 10 + 5 = 15 current and 2 + 3 = 5
  // difference. Weight occurs once and keeps its -1, shown as +1. The result is two rows, not
  // three.
  comparison->Init(std::vector<StoreCatalogue::PartComparison>{
      Of({BikePartStat::Speed, BikePartStat::Weight}, {10, 50}, {2, -1}), Of({BikePartStat::Speed}, {5, 0}, {3})});
  ASSERT_EQ(comparison->stats.size(), 2u);
  EXPECT_EQ(comparison->stats[0]->statCurrent->text(), "15");
  EXPECT_EQ(comparison->stats[0]->statDiff->text(), "+5");
  EXPECT_EQ(comparison->stats[1]->statDiff->text(), "+1") << "weight's sign flipped";
  StatComparisonStat* old = comparison->stats[0];
  comparison->Init(Of({BikePartStat::Speed}, {1}, {1}));
  EXPECT_EQ(comparison->stats.size(), 1u);
  // No frame is stepped before this check, so Init must have destroyed the old row by the time it
  // returns.
  EXPECT_TRUE(old->IsDestroyed());
  // Without the template the row from the previous Init must still be removed, although nothing
  // can replace it.
  comparison->statBase = nullptr;
  comparison->Init(Of({BikePartStat::Speed}, {1}, {1}));
  EXPECT_TRUE(comparison->stats.empty()) << "no row template: no rows";
}

}  // namespace
