// Track queries on straight-segment tracks whose answers can be computed by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "level/TrackData.h"
#include "level/TrackTestUtil.h"

using tracktest::P;
using tracktest::Polyline;
using tracktest::Track;

TEST(TrackData, NewTrackIsTwoFlatPointsOneLap) {
  TrackData t;
  ASSERT_EQ(t.points.size(), 2u);
  EXPECT_EQ(t.points[1]->position.x, 100.0f);
  EXPECT_EQ(t.points[0]->controlLocalLeft, (level::Vec3{-1, 0, 0}));
  EXPECT_EQ(t.laps, 1);
  EXPECT_EQ(t.lapOffset, -5.0f);
  EXPECT_EQ(t.lapLength(), 100.0f);
  EXPECT_EQ(t.totalTrackLength(), 100.0f);
  EXPECT_FLOAT_EQ(t.GetElevation(50), 0.0f);
}

TEST(TrackData, ElevationOnStraightSegmentsMatchesHandComputedHeights) {
  // One lap 0..30 climbing 0 -> 6 -> 3, one lap.
  auto t = Track({{0, 0}, {20, 6}, {30, 3}});
  struct Case {
    float x, y;
  } cases[] = {{-5, 0}, {0, 0}, {10, 3}, {20, 6}, {25, 4.5f}, {30, 3}, {40, 3}};
  for (const Case& c : cases) EXPECT_NEAR(t->GetElevation(c.x), c.y, 1e-3) << "x=" << c.x;
}

TEST(TrackData, ElevationAcrossExtentsAndLaps) {
  // A lap that climbs 10; start extent 0..50 rising 2; end extent 0..40 flat.
  auto t = Track({{0, 0}, {50, 10}}, 2);
  t->startPoints = Polyline({{0, 1}, {50, 3}});
  t->endPoints = Polyline({{0, 0}, {40, 0}});
  // offset after the start = (3 - 1) - 0 = 2; lap 1 is raised by another 10.
  struct Case {
    float x, y;
    const char* what;
  } cases[] = {
      {-1, 1, "before the track: first start point"},
      {25, 2, "inside the start extent"},
      {75, 2 + 5, "lap 0 middle"},
      {125, 2 + 10 + 5, "lap 1 middle, 10 higher"},
      {170, 2 + 10 + 10, "end extent"},
      {500, 2 + 10 + 10, "beyond the end: last end point plus offsets"},
  };
  for (const Case& c : cases) EXPECT_NEAR(t->GetElevation(c.x), c.y, 1e-3) << c.what;
  EXPECT_FLOAT_EQ(t->startExtentLength(), 50);
  EXPECT_FLOAT_EQ(t->endExtentLength(), 40);
  EXPECT_FLOAT_EQ(t->totalTrackLength(), 50 + 40 + 2 * 50);
}

TEST(TrackData, ZeroLapsPutsTheEndExtentRightAfterTheStart) {
  auto t = Track({{0, 0}, {50, 10}}, 0);
  t->startPoints = Polyline({{0, 0}, {10, 0}});
  t->endPoints = Polyline({{0, 0}, {20, 4}});
  // offset = 0 - 0 = 0; end base = 0 + last main y (10); end x = x - 10.
  EXPECT_NEAR(t->GetElevation(20), 10 + 2, 1e-3);
  EXPECT_FLOAT_EQ(t->totalTrackLength(), 30);
}

TEST(TrackData, NoMainPointsThrows) {
  TrackData t;
  t.points.clear();
  EXPECT_THROW(
      {
        try {
          t.GetElevation(1);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "TrackData contains no points");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_THROW(t.GetTrackPointLeftOfPos(1), std::runtime_error);
}

TEST(TrackData, MaterialAtPositions) {
  auto t = Track({{0, 0, TrackMaterial::Powder}, {10, 0, TrackMaterial::Ice}, {20, 0, TrackMaterial::Water}}, 2);
  t->startPoints = Polyline({{0, 0, TrackMaterial::Ramp}, {5, 0}});
  t->endPoints = Polyline({{0, 0, TrackMaterial::Ice}, {5, 0}});
  struct Case {
    float x;
    TrackMaterial m;
    const char* what;
  } cases[] = {
      {2, TrackMaterial::Ramp, "start extent"},
      {5 + 3, TrackMaterial::Powder, "lap 0 first segment"},
      {5 + 12, TrackMaterial::Ice, "lap 0 second segment"},
      {5 + 20, TrackMaterial::Powder, "last main point of lap 0: next lap's first segment"},
      {5 + 20 + 15, TrackMaterial::Ice, "lap 1"},
      {5 + 40 + 1, TrackMaterial::Ice, "after the last lap: end extent"},
      {5 + 40 + 10, TrackMaterial::Packed, "past everything"},
  };
  for (const Case& c : cases) EXPECT_EQ(t->GetMaterial(c.x), c.m) << c.what;
}

TEST(TrackData, FindIndexLeftOfBracketsEveryPosition) {
  const auto pts = Polyline({{0, 0}, {1, 0}, {1.5f, 0}, {7, 0}, {30, 0}, {31, 0}, {100, 0}});
  EXPECT_EQ(TrackData::FindIndexLeftOf(pts, -3), 0);
  EXPECT_EQ(TrackData::FindIndexLeftOf(pts, 0), 0);
  EXPECT_EQ(TrackData::FindIndexLeftOf(pts, 200), 6);
  for (float x = 0.05f; x <= 100.0f; x += 0.37f) {
    const int i = TrackData::FindIndexLeftOf(pts, x);
    ASSERT_GE(i, 0);
    ASSERT_LT(i, 6);
    EXPECT_LT(pts[i]->position.x, x) << x;
    EXPECT_LE(x, pts[i + 1]->position.x) << x;
  }
  // Exactly on a point: the segment that ends there.
  EXPECT_EQ(TrackData::FindIndexLeftOf(pts, 7), 2);
}

TEST(TrackData, PointLeftOfPosWalksStartLapsAndEnd) {
  auto t = Track({{0, 0}, {10, 0}, {20, 0}}, 2);
  t->startPoints = Polyline({{0, 0}, {5, 0}});
  t->endPoints = Polyline({{0, 0}, {8, 0}});
  EXPECT_EQ(t->GetTrackPointLeftOfPos(2), t->startPoints[0]);
  EXPECT_EQ(t->GetTrackPointLeftOfPos(5 + 12), t->points[1]);
  EXPECT_EQ(t->GetTrackPointLeftOfPos(5 + 20 + 3), t->points[0]);
  EXPECT_EQ(t->GetTrackPointLeftOfPos(5 + 40 + 2), t->endPoints[0]);
  EXPECT_EQ(t->GetTrackPointLeftOfPos(1000), t->endPoints[1]);
  t->endPoints.clear();
  EXPECT_EQ(t->GetTrackPointLeftOfPos(1000), t->points[2]);
}

TEST(TrackData, TangentNormalAndInclinesOnAConstantSlope) {
  auto t = Track({{0, 0}, {100, 50}});
  const level::Vec3 tan = t->GetTangent(40);
  EXPECT_NEAR(tan.x, 2 / std::sqrt(5.0f), 1e-3);
  EXPECT_NEAR(tan.y, 1 / std::sqrt(5.0f), 1e-3);
  const level::Vec3 n = t->GetNormal(40);
  EXPECT_NEAR(n.x, -tan.y, 1e-6);
  EXPECT_NEAR(n.y, tan.x, 1e-6);
  EXPECT_NEAR(t->GetLeftIncline(40), 0.5f, 1e-2);
  EXPECT_NEAR(t->GetRightIncline(40), 0.5f, 1e-2);
  // At the right end the position is clamped: no incline beyond the lap.
  EXPECT_NEAR(t->GetRightIncline(100), 0.0f, 1e-6);
  EXPECT_NEAR(t->tangent().x, 2 / std::sqrt(5.0f), 1e-5);
}

TEST(TrackData, PointListQueriesUseTheTenthTolerance) {
  auto t = Track({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  auto xs = [](const std::vector<TrackPointRef>& v) {
    std::vector<float> out;
    for (auto& p : v) out.push_back(p->position.x);
    return out;
  };
  EXPECT_EQ(xs(t->GetTrackPointsLeftOf(20, true)), (std::vector<float>{0, 10, 20}));
  EXPECT_EQ(xs(t->GetTrackPointsLeftOf(20, false)), (std::vector<float>{0, 10}));
  EXPECT_EQ(xs(t->GetTrackPointsRightOf(10, true)), (std::vector<float>{10, 20, 30}));
  EXPECT_EQ(xs(t->GetTrackPointsRightOf(10, false)), (std::vector<float>{20, 30}));
  EXPECT_EQ(xs(t->GetTrackPointsInBetween(10, 30, false, true)), (std::vector<float>{20, 30}));
  EXPECT_EQ(TrackData::GetTrackPointLeftOf(t->points, 25, false), t->points[2]);
  EXPECT_EQ(TrackData::GetTrackPointLeftOf(t->points, -5, false), nullptr);
  EXPECT_EQ(t->GetPointAtPos(19.95f, 0.1f), t->points[2]);
  EXPECT_EQ(t->GetPointAtPos(15, 0.1f), nullptr);
  EXPECT_EQ(t->GetTrackPointLeftOfTrackPoint(t->points[0]), nullptr);
  EXPECT_EQ(t->GetTrackPointLeftOfTrackPoint(t->points[2]), t->points[1]);
  EXPECT_EQ(t->GetTrackPointLeftOfTrackPoint(std::make_shared<TrackPoint>()), nullptr);
}

TEST(TrackData, SortPointsOrdersByX) {
  TrackData t;
  t.points = Polyline({{30, 0}, {0, 0}, {20, 0}, {10, 0}});
  t.SortPoints();
  for (size_t i = 0; i + 1 < t.points.size(); ++i) EXPECT_LT(t.points[i]->position.x, t.points[i + 1]->position.x);
}

TEST(TrackData, PropertyFlagsComeFromMaterialsAndProps) {
  auto t = Track({{0, 0, TrackMaterial::Ramp}, {10, 0, TrackMaterial::Ice}, {20, 0}});
  bool powder, ice, ramps, water;
  t->GetTrackPropertyFlags(powder, ice, ramps, water);
  EXPECT_FALSE(powder);
  EXPECT_TRUE(ice);
  EXPECT_FALSE(ramps) << "a Ramp material alone is not a ramp";
  EXPECT_FALSE(water);
  t->trackProps.push_back(std::make_shared<TrackPropData>(-1, level::Vec2{1, 0}, 0.0f));
  t->GetTrackPropertyFlags(powder, ice, ramps, water);
  EXPECT_FALSE(ramps);
  t->trackProps.push_back(std::make_shared<TrackPropData>(3, level::Vec2{1, 0}, 0.0f));
  t->GetTrackPropertyFlags(powder, ice, ramps, water);
  EXPECT_TRUE(ramps);
}

TEST(TrackData, MaterialChangeAndFlip) {
  auto t = Track({{0, 0}, {10, 0, TrackMaterial::Ice}, {20, 0, TrackMaterial::Ice}});
  EXPECT_FALSE(t->IsTrackPointChangingMaterial(t->points[0]));
  EXPECT_TRUE(t->IsTrackPointChangingMaterial(t->points[1]));
  EXPECT_FALSE(t->IsTrackPointChangingMaterial(t->points[2]));

  TrackPoint p({1, 2, 0}, {-3, 1, 0.5f}, {4, -2, 0.25f}, TrackMaterial::Powder);
  TrackPoint flipped = p;
  flipped.Flip();
  EXPECT_EQ(flipped.controlLocalLeft, (level::Vec3{-4, -2, 0.25f}));
  EXPECT_EQ(flipped.controlLocalRight, (level::Vec3{3, 1, 0.5f}));
  flipped.Flip();
  EXPECT_EQ(flipped.controlLocalLeft, p.controlLocalLeft);
  EXPECT_EQ(flipped.controlLocalRight, p.controlLocalRight);

  p.SetControlRight({10, 10, 0});
  EXPECT_EQ(p.controlLocalRight, (level::Vec3{9, 8, 0}));
  EXPECT_EQ(p.controlRight(), (level::Vec3{10, 10, 0}));
}

TEST(TrackData, CopyIsIndependentButSharesCachedLeftPoints) {
  auto t = Track({{0, 0}, {10, 5}});
  t->trackProps.push_back(std::make_shared<TrackPropData>(2, level::Vec2{3, 1}, 0.5f));
  t->BuildCache(0.5f);
  TrackData copy(*t);
  copy.points[0]->position.y = 99;
  copy.trackProps[0]->propID = 7;
  EXPECT_EQ(t->points[0]->position.y, 0);
  EXPECT_EQ(t->trackProps[0]->propID, 2);
  EXPECT_EQ(copy.cachedHeights, t->cachedHeights);
  EXPECT_EQ(copy.cachedTrackPoints[0], t->cachedTrackPoints[0]);
  EXPECT_TRUE(copy.cachedWaterHeights.empty());
}

TEST(TrackData, AddExtentsMakesFlatRuns) {
  TrackData t;
  t.AddExtents();
  EXPECT_FLOAT_EQ(t.startExtentLength(), 100);
  EXPECT_FLOAT_EQ(t.endExtentLength(), 300);
  EXPECT_FLOAT_EQ(t.totalTrackLength(), 500);
}
