/*
 * Checks the geometry under the track editor: grid and lap arithmetic, splitting and thinning
 * curves, water levels, clips, selections and the buttons offered at cliffs. The tests build on
 * each other's subjects, as a clip splits curves at its edges and a selection decides which cliffs
 * get a button. Most expected numbers follow from a grid step of 0.2 and from a lap of seven
 * points that is 60 long and ends 0.8 higher than it starts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EditorTestTrack.h"
#include "menus/editor/geometry/LevelTerrain.h"
#include "menus/editor/geometry/TrackClip.h"
#include "menus/editor/geometry/TrackUtil.h"

using namespace LevelEditor;
using editortest::P;

namespace {

float CurveY(const std::vector<TrackPointRef>& points, float x) { return TrackUtil::CurveElevation(points, x); }

// The count is the width in 0.2 steps, rounded, plus one for the starting point. Halves go to the
// even number: 0.5 is 2.5 steps, rounded to 2, so 3 points, while 0.7 is 3.5 steps, rounded to 4,
// so 5 points.
TEST(TrackUtilTest, GridCountsRoundHalvesToEven) {
  struct Case {
    float width;
    int count;
  };
  for (const Case c : {Case{0.0f, 1}, Case{0.2f, 2}, Case{0.3f, 3}, Case{0.5f, 3}, Case{0.7f, 5}, Case{1.0f, 6}}) {
    EXPECT_EQ(TrackUtil::GetVertexCount(c.width), c.count) << c.width;
  }
  EXPECT_EQ(TrackUtil::GetTrackPointLocationCount(10.0f, 10.5f), 3);
  EXPECT_FLOAT_EQ(TrackUtil::SnapToGrid(0.3f), 0.4f);
  EXPECT_FLOAT_EQ(TrackUtil::SnapToGrid(0.1f), 0.0f);
}

// With 100 of extent in front, the laps start at 100, 160 and 220 and end at 280. Positions before
// the first lap count as lap 0 and those after the last as 3, the number of laps, even for 1e30,
// which no int could hold.
TEST(TrackUtilTest, LapFromPositionAndWorldCoordinates) {
  editortest::Editor e;
  TrackData& t = e.track();
  t.laps = 3;
  t.AddExtents();  // start extent 100 long
  struct Case {
    float x;
    int lap;
  };
  for (const Case c : {Case{-50.0f, 0}, Case{50.0f, 0}, Case{130.0f, 0}, Case{160.0f, 1}, Case{279.0f, 2},
                       Case{281.0f, 3}, Case{1e30f, 3}}) {
    EXPECT_EQ(TrackUtil::GetLapFromPosition(t, c.x), c.lap) << c.x;
  }
  EXPECT_FLOAT_EQ(TrackUtil::ToWorldX(t, 5.0f, 2), 100.0f + 5.0f + 120.0f);
  EXPECT_FLOAT_EQ(TrackUtil::ToLocalLapX(t, 225.0f), 5.0f);
  // Each lap begins where the one before ended, 0.8 higher, so height 1 in lap 2 is 1 + 1.6 = 2.6
  // in the world.
  EXPECT_FLOAT_EQ(TrackUtil::ToWorldY(t, 1.0f, 2), 1.0f + 2 * 0.8f);
  EXPECT_FLOAT_EQ(TrackUtil::ToLocalLapY(t, 2.6f, 2), 1.0f);
}

// The curve is sampled every 0.5 before and after the split. That step is exact in binary, so both
// loops visit the same x values and the samples pair up by index.
TEST(TrackUtilTest, SplitCurveKeepsTheShape) {
  std::vector<TrackPointRef> points = editortest::LapPoints();
  std::vector<float> before;
  for (float x = 10.0f; x <= 20.0f; x += 0.5f) before.push_back(CurveY(points, x));
  TrackPointRef s = TrackUtil::SplitCurve(points, 13.0f);
  ASSERT_TRUE(s);
  EXPECT_NEAR(s->position.x, 13.0f, 1e-4f);
  ASSERT_EQ(points.size(), 8u);
  EXPECT_EQ(points[2], s);
  int i = 0;
  for (float x = 10.0f; x <= 20.0f; x += 0.5f) EXPECT_NEAR(CurveY(points, x), before[i++], 1e-3f) << x;

  // The lap ends at 60, so there is no curve to split at 70. This and the empty list give a null
  // point and leave the list as it was.
  EXPECT_FALSE(TrackUtil::SplitCurve(points, 70.0f));
  EXPECT_EQ(points.size(), 8u);
  std::vector<TrackPointRef> none;
  EXPECT_FALSE(TrackUtil::SplitCurve(none, 1.0f));
}

TEST(TrackUtilTest, RedundantPointsGoOnlyWhereTheCurveDoesNotNeedThem) {
  {  // a split point adds nothing
    std::vector<TrackPointRef> points = editortest::LapPoints();
    TrackUtil::SplitCurve(points, 25.0f);
    EXPECT_TRUE(TrackUtil::RemoveRedundantTrackPoints(points, 0, 1e9f, 0.01f));
    EXPECT_EQ(points.size(), 7u);
    EXPECT_NEAR(CurveY(points, 25.0f), CurveY(editortest::LapPoints(), 25.0f), 0.01f);
  }
  {  // outer two closer than epsilon in x: the middle goes even far off the line
    std::vector<TrackPointRef> points = {P(0, 0), P(0.004f, 5), P(0.008f, 0), P(10, 0)};
    // Only one point goes. Once 0.004 is removed, the neighbours of 0.008 are 0 and 10, which are
    // far apart.
    EXPECT_TRUE(TrackUtil::RemoveRedundantTrackPoints(points, 0, 1e9f, 0.01f));
    EXPECT_EQ(points.size(), 3u);
  }
  {  // another material is never merged
    std::vector<TrackPointRef> points = editortest::LapPoints();
    TrackPointRef s = TrackUtil::SplitCurve(points, 25.0f);
    s->material = TrackMaterial::Ice;
    EXPECT_FALSE(TrackUtil::RemoveRedundantTrackPoints(points, 0, 1e9f, 0.01f));
    EXPECT_EQ(points.size(), 8u);
  }
  {  // a bend is kept, and a point with a zero handle fails the test
    std::vector<TrackPointRef> points = editortest::LapPoints();
    EXPECT_FALSE(TrackUtil::RemoveRedundantTrackPoints(points, 0, 1e9f, 0.01f));
    points[1]->controlLocalLeft = {0, 0, 0};
    EXPECT_FALSE(TrackUtil::RemoveRedundantTrackPoints(points, 0, 1e9f, 0.01f));
  }
}

// The bank's right handle points down, so the ground falls away straight after 20.
std::vector<TrackPointRef> Basin() {
  // A bank at 20 falling into a dip at 30; the ground is back above the bank by 40.
  TrackPointRef bank = MakeTrackPoint({20, 0, 0}, {-3, 0, 0}, {2, -2, 0}, TrackMaterial::Water);
  return {P(0, 0), P(10, 0), bank, P(30, -3, TrackMaterial::Water), P(40, 2), P(50, 2)};
}

// The input has no point between 30 and 40, so the end of the water found there is one that
// BalanceWater added.
TEST(TrackUtilTest, WaterFillsTheBasinUpToTheBanksHeight) {
  editortest::Editor e(Basin());
  TrackData& t = e.track();
  TrackUtil::BalanceWater(t);
  // -1 stands for not found yet, which works because no point lies left of 0.
  float waterFrom = -1, waterTo = -1;
  for (const TrackPointRef& p : t.points) {
    if (waterFrom < 0 && p->material == TrackMaterial::Water) waterFrom = p->position.x;
    if (waterFrom >= 0 && waterTo < 0 && p->material != TrackMaterial::Water) waterTo = p->position.x;
  }
  EXPECT_FLOAT_EQ(waterFrom, 20.0f);
  ASSERT_GT(waterTo, 30.0f);
  ASSERT_LT(waterTo, 40.0f);
  const TrackPointRef end = t.GetPointAtPos(waterTo, 0.01f);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->material, TrackMaterial::Packed);
  // The curve from -3 to 2 climbs by about 0.71 per unit at its steepest, so one step of 0.2 can
  // overshoot the bank's height by some 0.14.
  EXPECT_NEAR(end->position.y, 0.0f, 0.3f);  // the first 0.2 step where the ground is back
  for (const TrackPointRef& p : t.points) {
    if (p->position.x > waterTo) {
      EXPECT_EQ(p->material, TrackMaterial::Packed) << p->position.x;
    }
  }
}

// Water needs ground below its bank and a far side to hold it. In the first track the ground only
// rises after 10, so the water points become Packed; in the second no ground follows the run, and
// neither points nor materials change.
TEST(TrackUtilTest, WaterWithoutABasinOrAtTheEndIsLeftAsTheRulesSay) {
  {  // rising ground: no basin, all Packed
    editortest::Editor e({P(0, 0), P(10, 0, TrackMaterial::Water), P(20, 1, TrackMaterial::Water), P(30, 2)});
    TrackUtil::BalanceWater(e.track());
    for (const TrackPointRef& p : e.track().points) EXPECT_EQ(p->material, TrackMaterial::Packed) << p->position.x;
  }
  {  // a run reaching the track's end is not touched
    editortest::Editor e({P(0, 0), P(10, 0), P(20, -3, TrackMaterial::Water), P(30, 0, TrackMaterial::Water)});
    TrackUtil::BalanceWater(e.track());
    EXPECT_EQ(e.track().points.size(), 4u);
    EXPECT_EQ(e.track().points[2]->material, TrackMaterial::Water);
    EXPECT_EQ(e.track().points[3]->material, TrackMaterial::Water);
  }
}

// Points are kept sorted by x. In the lookup the last argument is the full width of the search:
// 0.4 reaches 0.2 to each side, while 0.2 reaches 0.1, and two points at that very distance are
// not found.
TEST(TrackClipTest, PointOrderAndNearestPoint) {
  TrackClip clip;
  clip.AddTrackPoint(P(1, 0), false);
  clip.AddTrackPoint(P(3, 0), false);
  TrackPointRef same = P(1, 5);
  clip.AddTrackPoint(same, false);
  ASSERT_EQ(clip.trackPoints.size(), 3u);
  EXPECT_EQ(clip.trackPoints[1], same);  // equal x goes after
  clip.AddTrackPoint(P(2, 0), true);     // the following point has the same material: not added
  EXPECT_EQ(clip.trackPoints.size(), 3u);

  std::vector<TrackPointRef> pair = {P(1.0f, 0), P(1.2f, 1)};
  EXPECT_EQ(TrackClip::GetPointAtPos(pair, 1.1f, 0.4f), pair[1]);  // tie: the right one
  EXPECT_EQ(TrackClip::GetPointAtPos(pair, 1.05f, 0.4f), pair[0]);
  EXPECT_FALSE(TrackClip::GetPointAtPos(pair, 1.1f, 0.2f));
  std::vector<TrackPointRef> none;
  EXPECT_FALSE(TrackClip::GetPointAtPos(none, 1.0f, 0.2f));
}

// The copy with margins takes one more point on each side of 20 to 30, so it runs from 10 to 40.
// The plain copy ends exactly at its area: no point lies between 23 and 27, so both ends come from
// splitting the curve. Their outer handles are cut to 0.1, but the inner ones keep the shape, as
// the height at 25 shows.
TEST(TrackClipTest, CopiesSplitEdgesWithShortOuterHandles) {
  editortest::Editor e;
  const TrackClip margins = TrackClip::CreateFromTrackWithMargins(e.track(), {20, 0, 10, 0}, false);
  ASSERT_EQ(margins.trackPoints.size(), 4u);
  EXPECT_FLOAT_EQ(margins.absoluteLeft(), 10.0f);
  EXPECT_FLOAT_EQ(margins.absoluteRight(), 40.0f);
  EXPECT_NE(margins.trackPoints[0], e.track().points[1]);  // copies

  const TrackClip clip = TrackClip::CreateFromTrack(e.track(), {23, 0, 4, 0}, true);
  ASSERT_EQ(clip.trackPoints.size(), 2u);
  EXPECT_NEAR(clip.trackPoints[0]->position.x, 23.0f, 1e-4f);
  EXPECT_NEAR(clip.trackPoints[1]->position.x, 27.0f, 1e-4f);
  EXPECT_NEAR(clip.trackPoints[0]->controlLocalLeft.magnitude(), 0.1f, 1e-5f);
  EXPECT_NEAR(clip.trackPoints[1]->controlLocalRight.magnitude(), 0.1f, 1e-5f);
  EXPECT_NEAR(clip.selectedArea.xMin, 23.0f, 1e-4f);
  EXPECT_NEAR(clip.selectedArea.width, 4.0f, 1e-4f);
  EXPECT_NEAR(clip.GetElevation(25.0f), CurveY(e.track().points, 25.0f), 1e-3f);
  EXPECT_EQ(e.track().points.size(), 7u);  // the track is not split
}

// In a clip 4 wide, x becomes 4 - x: 0 goes to 4, 1 to 3 and 4 to 0. The list is reversed to stay
// sorted, and each point's handles change sides, so the right handle (1, 0.5) of the first point
// ends up as the left handle (-1, 0.5) of the last.
TEST(TrackClipTest, FlipMirrorsAroundTheMiddle) {
  TrackClip clip({0, 0, 4, 1});
  clip.trackPoints = {MakeTrackPoint({0, 0, 0}, {-1, 0, 0}, {1, 0.5f, 0}), P(1, 2, TrackMaterial::Ice), P(4, 1)};
  clip.Flip();
  ASSERT_EQ(clip.trackPoints.size(), 3u);
  EXPECT_FLOAT_EQ(clip.trackPoints[0]->position.x, 0.0f);
  EXPECT_FLOAT_EQ(clip.trackPoints[0]->position.y, 1.0f);
  EXPECT_FLOAT_EQ(clip.trackPoints[1]->position.x, 3.0f);
  EXPECT_EQ(clip.trackPoints[1]->material, TrackMaterial::Ice);
  EXPECT_FLOAT_EQ(clip.trackPoints[2]->controlLocalLeft.x, -1.0f);
  EXPECT_FLOAT_EQ(clip.trackPoints[2]->controlLocalLeft.y, 0.5f);
  EXPECT_FLOAT_EQ(clip.selectedArea.width, 4.0f);
}

TEST(TrackSelectionTest, WidthThresholdsLapAndClamp) {
  editortest::Editor e;
  TrackSelection& s = e.context.selection;
  // A width of 0.1 still counts as zero, but a height of 0.01 does not, so the two have different
  // thresholds.
  s.Select(0.0f, 0.1f, 0.01f, 0.0f, false);
  EXPECT_TRUE(s.isZeroWidth());
  EXPECT_FALSE(s.isZeroHeight());
  s.Deselect();

  e.track().laps = 2;
  // Lap 1 runs from 60 to 120 and contains 75. The next selection lies in lap 0 but is still
  // measured from 60, which gives 10 - 60 = -50.
  s.Select(75.0f, 80.0f, true);
  EXPECT_EQ(s.selectedLap, 1);
  s.Select(10.0f, 20.0f, true);  // a selection keeps its first lap
  EXPECT_EQ(s.selectedLap, 1);
  EXPECT_FLOAT_EQ(s.localLeft(), -50.0f);
  s.Deselect();

  s.Select(0.5f, 20.0f, true);
  EXPECT_FLOAT_EQ(s.worldLeft, 0.4f);  // 2.5 grid steps round to 2
  EXPECT_FLOAT_EQ(s.worldRight, 20.0f);
  EXPECT_FLOAT_EQ(s.worldTop, 1.0f);
  EXPECT_LT(s.worldBottom, 0.5f);

  // The clamp goes by the lap's own end at 60, although the track has two laps. From 59.8 one grid
  // step remains; from 60 nothing does, and the selection is dropped.
  s.Select(59.8f, 65.0f, 0, 0, false);
  EXPECT_EQ(s.ClampToTrackData(e.track()), TrackSelection::Clamp::Moved);  // one grid step stays
  EXPECT_TRUE(s.hasSelection);
  EXPECT_FLOAT_EQ(s.worldRight, 60.0f);
  s.Select(60.0f, 65.0f, 0, 0, false);
  EXPECT_EQ(s.ClampToTrackData(e.track()), TrackSelection::Clamp::Dropped);
  EXPECT_FALSE(s.hasSelection);
}

// Two conditions fit these cases: a height difference of at least 0.3 and a slope steeper than 3,
// up or down. A step of 0.29 over 0.05 is steep but too low; 0.3 over 0.1 is high enough but has a
// slope of just 3.
TEST(LevelTerrainTest, CliffRule) {
  struct Case {
    float dx, dy;
    bool cliff;
  };
  for (const Case c : {Case{0.05f, 0.3f, true}, Case{0.05f, 0.29f, false}, Case{0.1f, 0.3f, false},
                       Case{0.1f, 0.31f, true}, Case{1.0f, -3.5f, true}, Case{1.0f, 3.0f, false}}) {
    EXPECT_EQ(LevelTerrain::isCliff(*P(0, 0), *P(c.dx, c.dy)), c.cliff) << c.dx << " " << c.dy;
  }
}

TEST(LevelTerrainTest, ButtonsAreCappedAndSpaced) {
  // Cliffs 3 apart, the first at 0: each a 1-unit step over 0.05.
  std::vector<TrackPointRef> points;
  // The alternating heights leave the ground flat between two cliffs, so the 15 steps, at 0 to 42,
  // are the only cliffs.
  for (int i = 0; i <= 14; ++i) {
    points.push_back(P(3.0f * static_cast<float>(i), static_cast<float>(i % 2)));
    points.push_back(P(3.0f * static_cast<float>(i) + 0.05f, static_cast<float>((i + 1) % 2)));
  }
  points.push_back(P(60, 1));
  editortest::Editor e(points);
  LevelTerrain terrain;
  terrain.UpdateHandles(e.context);
  EXPECT_FALSE(terrain.visible);
  struct Case {
    float right;
    size_t buttons;
  };
  // Spacing max(width/11, 2): 2 gives every cliff a button, 60/11 every other one; 30/11 would
  // give all eleven but ten is the cap.
  for (const Case c : {Case{20.0f, 7}, Case{60.0f, 8}, Case{30.0f, 10}}) {
    e.context.selection.Select(0.0f, c.right, 0, 0, false);
    terrain.UpdateHandles(e.context);
    EXPECT_TRUE(terrain.visible);
    EXPECT_EQ(terrain.buttons.size(), c.buttons) << c.right;
  }
  e.context.selection.Deselect();
  terrain.UpdateHandles(e.context);
  EXPECT_FALSE(terrain.visible);
}

}  // namespace
