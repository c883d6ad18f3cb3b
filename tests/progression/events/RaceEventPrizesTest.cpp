// An event's prizes by final rank: positions before percentiles, percentiles in single precision
// and unclamped, lines of one range added, the display order, and the country of a country prize.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "garage/BikeUpgradeManager.h"
#include "garage/RiderGearManager.h"
#include "progression/events/RaceEventPrizes.h"
#include "shared/FreshGarage.h"

namespace {

using PositionType = EventPrize::PositionType;

// Fields are set exactly as passed in. The kind may be empty, which merging reads as position, and
// the value is text even for amounts, so a test can pass one that is not a number.
EventPrize Line(const std::string& kind, int64_t min, int64_t max, const std::string& type, const std::string& value) {
  EventPrize line;
  line.positionType = kind;
  line.positionMin = min;
  line.positionMax = max;
  line.rewardType = type;
  line.rewardValue = value;
  return line;
}

// The five lines: the top place twice, places 2-10, the top tenth and the next four tenths.
RaceEvent FiveLines() {
  RaceEvent event;
  // The two 1-1 lines differ in kind, "position" and empty, so they merge into one prize only if
  // an empty kind counts as position.
  event.parsedEventPrizes = {Line("position", 1, 1, "softCurrency", "1000"), Line("", 1, 1, "item", "a"),
                             Line("position", 2, 10, "softCurrency", "500"),
                             Line("percentage", 1, 10, "softCurrency", "100"),
                             Line("percentage", 11, 50, "softCurrency", "50")};
  return event;
}

TEST(EventPrizes, ThePrizeOfARank) {
  const RaceEvent event = FiveLines();
  struct Case {
    int64_t rank, total;
    int32_t soft;
    bool itemA;
    // When this is set, soft and itemA are not checked, because the loop moves on before it reads
    // the reward.
    bool empty;
  };
  // Rank 7 of 200 is also in the top tenth (3.5 rounds up to 4), yet it gets only the 500 of
  // places 2-10, so a position match shuts percentages out instead of adding to them. Rank 150 is
  // percentile 75, past the last line at 50. Ranks 0 and 201 lie outside a board of 200.
  const Case cases[] = {
      {1, 200, 1000, true, false},                                // both top lines added
      {7, 200, 500, false, false}, {11, 200, 100, false, false},  // p = 5.5 -> 6
      {30, 200, 50, false, false},                                // p = 15.000001 -> 16
      {150, 200, 0, false, true},  {0, 200, 0, false, true},
      {201, 200, 0, false, true},  {1, 1, 1000, true, false},  // alone on the board
  };
  for (const Case& c : cases) {
    const MergedEventPrize prize = RaceEventPrizes::GetMergedEventPrizesForRank(event, c.rank, c.total);
    EXPECT_EQ(!prize.hasReward(), c.empty) << c.rank << " of " << c.total;
    if (c.empty) continue;
    EXPECT_EQ(prize.reward->soft, c.soft) << c.rank;
    EXPECT_EQ(prize.reward->ItemCount("a"), c.itemA ? 1 : 0) << c.rank;
  }
  // A null event is accepted and gives a prize whose reward is null.
  EXPECT_FALSE(RaceEventPrizes::GetMergedEventPrizesForRank(nullptr, 1, 10).reward);
}

TEST(EventPrizes, PercentilesInSinglePrecisionUnclamped) {
  struct Case {
    int64_t rank, total, p;
  };
  // The percentile is rank / total * 100 rounded up. In single precision 3 / 10 * 100 lands just
  // above 30 and gives 31, where exact arithmetic would give 30. Switching to double or integer
  // maths would move such ranks over a range border. Rank 5 of 3 gives 167, as nothing caps the
  // result at 100.
  for (const Case& c :
       {Case{3, 10, 31}, Case{11, 200, 6}, Case{30, 200, 16}, Case{1, 1000, 1}, Case{1, 1, 100}, Case{5, 3, 167}})
    EXPECT_EQ(RaceEventPrizes::Percentile(c.rank, c.total), c.p) << c.rank << " of " << c.total;
}

TEST(EventPrizes, AllPrizesMergedByRangeInDisplayOrder) {
  RaceEvent event = FiveLines();
  // A percentage line first in the list still comes after every position prize.
  event.parsedEventPrizes.insert(event.parsedEventPrizes.begin(), Line("percentage", 51, 60, "xp", "3"));
  const auto all = RaceEventPrizes::GetAllMergedEventPrizes(event);
  struct Want {
    PositionType type;
    int64_t min, max;
    int32_t soft;
  };
  // Six lines give five prizes, since the two 1-1 lines share one. Within a kind the order follows
  // the range. The 51-60 prize holds only xp, so its soft amount is 0.
  const Want want[] = {{PositionType::position, 1, 1, 1000},
                       {PositionType::position, 2, 10, 500},
                       {PositionType::percentage, 1, 10, 100},
                       {PositionType::percentage, 11, 50, 50},
                       {PositionType::percentage, 51, 60, 0}};
  // Stops the test on a wrong size, as the loop below indexes want by the positions of all.
  ASSERT_EQ(all.size(), std::size(want));
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].positionType, want[i].type) << i;
    EXPECT_EQ(all[i].positionMin, want[i].min) << i;
    EXPECT_EQ(all[i].positionMax, want[i].max) << i;
    EXPECT_EQ(all[i].reward->soft, want[i].soft) << i;
  }
  EXPECT_EQ(all[0].reward->ItemCount("a"), 1) << "the empty position type reads as position";
  EXPECT_EQ(all[4].reward->xp, 3);
  // A prize counts as ranged when its minimum and maximum differ: 2-10 does, 1-1 does not.
  EXPECT_TRUE(all[1].IsPositionRanged());
  EXPECT_FALSE(all[0].IsPositionRanged());
  // Rank 11 of 200 is percentile 6, so its prize carries the range of the 1-10 percentage line,
  // the same as all[2].
  EXPECT_TRUE(all[2].HasSamePosition(RaceEventPrizes::GetMergedEventPrizesForRank(event, 11, 200)));
  EXPECT_FALSE(all[0].HasSamePosition(all[2]));
}

TEST(EventPrizes, MergingKeepsTheFirstNamesAndRange) {
  // MergePrizes does not require matching ranges. The kind and range come from the first line
  // given, while each name comes from the first line that has one: the key from the second, the
  // fallback from the third.
  EventPrize unnamed = Line("percentage", 1, 10, "hardCurrency", "5");
  EventPrize named = Line("position", 3, 4, "bogus", "9");
  named.localizationKey = "Gold";
  EventPrize fallback = Line("position", 1, 1, "softCurrency", "seven");
  fallback.localizationFallback = "Gold cup";
  MergedEventPrize prize;
  prize.MergePrizes({unnamed, named, fallback});
  EXPECT_EQ(prize.localizationKey, "Gold");
  EXPECT_EQ(prize.localizationFallback, "Gold cup");
  EXPECT_EQ(prize.positionType, PositionType::percentage);
  EXPECT_EQ(prize.positionMin, 1);
  EXPECT_EQ(prize.positionMax, 10);
  // The reward is a pointer that stays null when nothing was merged, so it is checked before the
  // amounts are read.
  ASSERT_TRUE(prize.reward);
  EXPECT_EQ(prize.reward->hard, 5);
  EXPECT_EQ(prize.reward->soft, 0) << "an unreadable amount counts 0, an unknown type nothing";

  MergedEventPrize empty;
  empty.MergePrizes({});
  EXPECT_FALSE(empty.reward);
  EXPECT_FALSE(empty.hasReward());
}

TEST(EventPrizes, IncludesRankByKind) {
  MergedEventPrize top;
  top.MergePrizes({Line("position", 1, 3, "xp", "1")});
  MergedEventPrize tenth;
  tenth.MergePrizes({Line("percentage", 1, 10, "xp", "1")});
  struct Case {
    const MergedEventPrize* prize;
    int64_t rank, total;
    bool in;
  };
  // Rank 20 of 200 is exactly percentile 10 and still in; rank 21 is 10.5, rounded up to 11, and
  // out. A total of 0 includes nobody instead of giving a percentile from a division by zero.
  const Case cases[] = {{&top, 3, 10, true},     {&top, 4, 10, false},     {&top, 0, 10, false},
                        {&tenth, 20, 200, true}, {&tenth, 21, 200, false}, {&tenth, 1, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(c.prize->IncludesRank(c.rank, c.total), c.in) << c.rank << " of " << c.total;
}

TEST(EventPrizes, TheCountryOfACountryPrize) {
  // The decals below go into shared dictionaries, so the garage is renewed before and after to
  // keep them out of other tests.
  glimra::testkit::FreshGarage();
  auto sledDecal = std::make_shared<BikePartDecal>();
  sledDecal->id = "flag_uk";
  BikeUpgrades().allPartDecalsDict[sledDecal->id] = sledDecal;
  auto gearDecal = std::make_shared<RiderGearDecal>();
  gearDecal->id = "helmet_se";
  RiderGears().allRiderGearDecalsDict[gearDecal->id] = gearDecal;
  struct Case {
    const char* item;
    const char* nation;
    const char* code;
  };
  // A country counts only if the item exists with its code filled in. GB becomes uk, and flag_uk
  // is registered. There is no flag_se and no helmet_uk, so those two cases fall back to us. The
  // two kinds of item sit in separate dictionaries, and both have to be searched.
  for (const Case& c : {Case{"flag_{[COUNTRY]}", "GB", "uk"}, Case{"flag_{[COUNTRY]}", "SE", "us"},
                        Case{"helmet_{[COUNTRY]}", "SE", "se"}, Case{"helmet_{[COUNTRY]}", "gb", "us"}})
    EXPECT_EQ(CountryReward::GetCountryForItem(c.item, c.nation), c.code) << c.item << " " << c.nation;
  glimra::testkit::FreshGarage();
}

}  // namespace
