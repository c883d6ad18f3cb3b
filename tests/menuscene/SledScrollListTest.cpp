/*
 * Feeds a SledScrollList drags and frame times by hand and checks where the row comes to rest,
 * which tier it reports and which sleds it shows. Positions in internalSelection count from 0 and
 * tiers from 1, so tier 5 sits at position 4. A drag is a run of OnDragging calls closed by Snap,
 * which picks the target; Update then moves the row there frame by frame. Update also times the
 * sliding aside of the other sleds and hands out the resolution swaps.
 */
#include "menuscene/SledScrollList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs frames of 1/60 s until the snap ends (or the frames run out).
void Settle(SledScrollList& list, int frames = 6000) {
  // 6000 frames are 100 s of list time, while 0.2 sleds at the slow speed of 0.05 take 4 s, so the
  // cap matters only if a snap never ends.
  for (int i = 0; i < frames && list.snapping(); ++i) list.Update(1.0f / 60, false, false);
}

TEST(SledScrollListTest, ADragSnapsToTheSledItsDistanceAndMomentumReach) {
  struct Case {
    std::string what;
    float start;               // internalSelection before the drag
    std::vector<float> steps;  // drag steps in sleds
    int32_t tier;              // the tier Snap returns
    float speed;               // sleds per second while snapping
  };
  // In the flick case 3.9 plus 0.55 gives 4.45, which is nearest to position 4 and so tier 5;
  // adding the whole 0.9 again would give 4.8 and tier 6.
  const std::vector<Case> cases = {
      {"0.3 sleds slowly moves on at full speed", 0, {0.1f, 0.1f, 0.1f}, 2, 0.5f},
      {"0.2 sleds settles back at a tenth", 0, {0.1f, 0.1f}, 1, 0.05f},
      {"0.3 sleds back moves one down", 4, {-0.1f, -0.1f, -0.1f}, 4, 0.5f},
      {"a flick adds at most 0.55 sleds", 3, {0.9f}, 5, 0.5f},
      {"a step past the first sled stops at tier 1", 0, {-5}, 1, 0.5f},
      {"a step past the last sled stops at tier 10", 9, {50}, 10, 0.5f},
  };
  for (const Case& c : cases) {
    SledScrollList list;
    list.internalSelection = c.start;
    for (float step : c.steps) list.OnDragging(step);
    EXPECT_EQ(list.Snap(), c.tier) << c.what;
    EXPECT_EQ(list.selectionAtDragStart, -1) << c.what;
    const float before = list.internalSelection;
    list.Update(0.1f, false, false);
    // A row already on its target is not snapping and has no speed to measure.
    if (list.snapping()) {
      EXPECT_NEAR(std::abs(list.internalSelection - before), c.speed * 0.1f, 1e-5f) << c.what;
    }
    Settle(list);
    EXPECT_FLOAT_EQ(list.internalSelection, static_cast<float>(c.tier - 1)) << c.what;
    EXPECT_EQ(list.selectedTier(), c.tier) << c.what;
  }
}

TEST(SledScrollListTest, DragsArePixelsOverTheScreensDotsPerInch) {
  SledScrollList list;
  // One inch of drag is one sled, so at this density 96 pixels move the row by 1.
  list.SetDpi(96);
  list.OnDragging(29);  // 0.302 sleds: past the quarter
  EXPECT_EQ(list.Snap(), 2);
  Settle(list);
  list.OnDragging(19);  // 0.198 sleds: back to tier 2
  EXPECT_EQ(list.Snap(), 2);
  Settle(list);
  EXPECT_FLOAT_EQ(list.internalSelection, 1);
  list.SetDpi(0);  // unknown density: unscaled
  EXPECT_FLOAT_EQ(list.dpiScale, 1);
}

TEST(SledScrollListTest, SelectionRoundsHalvesToEven) {
  // Rounding halves away from zero would give 1 for 0.5, 3 for 2.5 and -1 for -0.5, so these cases
  // tell the two rules apart.
  const std::vector<std::pair<float, int32_t>> cases = {{0.5f, 0},  {1.5f, 2}, {2.5f, 2}, {2.49f, 2},
                                                        {2.51f, 3}, {8.5f, 8}, {-0.5f, 0}};
  for (const auto& [position, selection] : cases) {
    SledScrollList list;
    list.internalSelection = position;
    EXPECT_EQ(list.selection(), selection) << position;
    EXPECT_EQ(RoundHalfToEven(position), selection) << position;
  }
}

TEST(SledScrollListTest, ScrollToJumpsOrSnapsAndADragCancelsTheSnap) {
  SledScrollList list;
  list.ScrollTo(7, true);
  EXPECT_FLOAT_EQ(list.internalSelection, 6);
  EXPECT_FALSE(list.snapping());
  // Tiers outside 1 to 10 are clamped: 12 becomes tier 10 at position 9, and the 0 below becomes
  // tier 1 at position 0.
  list.ScrollTo(12, false);
  EXPECT_FLOAT_EQ(list.snapTarget, 9);
  list.Update(1, false, false);
  EXPECT_FLOAT_EQ(list.internalSelection, 6.5f);
  EXPECT_TRUE(list.isScrolling);
  list.OnDragging(0.1f);
  EXPECT_FALSE(list.snapping());
  list.ScrollTo(0, true);
  EXPECT_FLOAT_EQ(list.internalSelection, 0);
}

TEST(SledScrollListTest, OtherSledsStandAsideAndLeaveAtHalfTime) {
  SledScrollList list;
  list.SetSelectedTier(5);
  list.SetShowAll(false, true);
  EXPECT_FALSE(list.active(4));
  EXPECT_TRUE(list.active(5));
  EXPECT_FLOAT_EQ(list.aside(4), SledScrollList::kAside);
  EXPECT_FLOAT_EQ(list.aside(6), -SledScrollList::kAside);
  EXPECT_FLOAT_EQ(list.aside(5), 0);

  list.SetShowAll(true, false);  // back over the following seconds
  EXPECT_FLOAT_EQ(list.easing(), 1);
  EXPECT_FLOAT_EQ(list.aside(4), 0);
  list.SetShowAll(false, false);
  EXPECT_TRUE(list.active(4));  // still sliding away
  list.Update(2.4f, false, false);
  EXPECT_TRUE(list.active(4));
  list.Update(0.2f, false, true);  // locked: the sleds wait
  EXPECT_TRUE(list.active(4));
  // The timer falls from 1 by a fifth per second, and the locked step does not count. After 2.4 s
  // it stands at 0.52, still above half; after 2.6 s it is 0.48 and the sled is gone.
  list.Update(0.2f, false, false);
  EXPECT_FALSE(list.active(4));
  list.SetShowAll(false, true);  // no change: the timer stays
  EXPECT_NEAR(list.showSledsTimer, 0.48f, 1e-5f);
}

TEST(SledScrollListTest, ResolutionSwapsWaitForTheRowToStandStill) {
  SledScrollList list;
  list.SetSelectedTier(4);
  using Swap = SledScrollList::ResolutionSwap;
  EXPECT_EQ(list.Update(0.1f, false, false), (Swap{0, 4}));  // the first sled has no previous one
  list.ScrollTo(5, true);
  EXPECT_EQ(list.Update(0.1f, false, false), std::nullopt);  // within 0.5 s of the last swap
  EXPECT_EQ(list.Update(0.1f, true, false), std::nullopt);
  EXPECT_EQ(list.Update(0.3f, true, false), std::nullopt);  // the pointer is down
  EXPECT_EQ(list.Update(0.1f, false, false), (Swap{4, 5}));
  // The way from position 4 to 5 takes 2 s at half a sled a second, well past the 0.5 s wait, so
  // it is the motion that holds the swap back.
  list.ScrollTo(6, false);
  std::optional<Swap> swap;
  while (!swap && list.snapping()) swap = list.Update(1.0f / 60, false, false);
  EXPECT_EQ(swap, (Swap{5, 6}));  // in the frame the row lands, not before
  EXPECT_FALSE(list.snapping());
}

}  // namespace
