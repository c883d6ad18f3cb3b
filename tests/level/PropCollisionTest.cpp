// Prop collision data: rotation, the top surface, height data over several props, box tests.
#include <gtest/gtest.h>

#include <limits>
#include <numbers>

#include "level/PropCollision.h"

namespace {

// A ramp at (10, 2) whose straight top rises from (-2, 0) to (4, 3) relative to its position.
PropCollisionData Ramp() {
  PropCollisionData d;
  d.position = {10, 2};
  d.splineP1 = {-2, 0, 0};
  d.splineP2 = {0, 1, 0};
  d.splineP3 = {2, 2, 0};
  d.splineP4 = {4, 3, 0};
  d.left = 2;
  d.right = 4;
  d.top = 3;
  d.bottom = 0;
  return d;
}

}  // namespace

TEST(PropCollision, QuarterTurnSwapsTheBoxSides) {
  const PropCollisionData d = Ramp();
  const PropCollisionData r = d.Rotated(std::numbers::pi_v<float> / 2);
  // Turned points: (-y, x): (0,-2) (-1,0) (-2,2) (-3,4).
  EXPECT_NEAR(r.left, 3, 1e-5) << "largest original y";
  EXPECT_NEAR(r.right, 0, 1e-5) << "minus the smallest original y";
  EXPECT_NEAR(r.top, 4, 1e-5) << "largest original x";
  EXPECT_NEAR(r.bottom, 2, 1e-5) << "minus the smallest original x";
  EXPECT_EQ(r.position, d.position);
  EXPECT_EQ(r.splineP4.z, 0);
}

TEST(PropCollision, SurfaceAndSmoothedTail) {
  const PropCollisionData d = Ramp();  // L = 8, R = 14; surface 2 at L up to 5 at R
  struct Case {
    float x;
    bool found;
    float height;
    const char* what;
  } cases[] = {
      {7.9f, false, 0, "left of the box"},
      {8, true, 2, "left edge"},
      {11, true, 3.5f, "middle"},
      {14, true, 5, "right edge"},
      {14.5f, true, 5 + (0 - 5) * 0.125f, "tail: v = 0.5, eased by v cubed"},
      {15, true, 0, "tail end meets the ground"},
      {15.01f, false, 0, "past the tail"},
  };
  for (const Case& c : cases) {
    float h = -1;
    EXPECT_EQ(d.EvaluateAtSmoothed(c.x, 0.0f, 1.0f, h), c.found) << c.what;
    if (c.found) {
      EXPECT_NEAR(h, c.height, 1e-3) << c.what;
    }
  }
  float h = 0;
  EXPECT_TRUE(d.EvaluateAt(14.7f, h)) << "plain surface reaches 0.75 past the edge";
  EXPECT_FALSE(d.EvaluateAt(14.8f, h));
}

TEST(PropCollision, HeightDataTakesTheHighestPropAndTheLastShadow) {
  TrackPropHeightData data;
  float h = 0, alpha = 0;
  EXPECT_FALSE(data.CheckPropHeights(10, 0, h));
  EXPECT_EQ(h, -std::numeric_limits<float>::max());

  PropCollisionData low = Ramp();
  PropCollisionData high = Ramp();
  high.position.y = 6;
  data.AddPropCollision(low);
  data.AddPropCollision(high);
  EXPECT_TRUE(data.CheckPropHeights(11, 0, h));
  EXPECT_NEAR(h, 7.5f, 1e-3);

  // Shadow vanishes at the drop-off, R - 0.25 < x <= R + 0.25.
  EXPECT_TRUE(data.CheckPlayerShadowData(13.9f, 0, h, alpha));
  EXPECT_EQ(alpha, 0);
  EXPECT_TRUE(data.CheckPlayerShadowData(12, 0, h, alpha));
  EXPECT_EQ(alpha, 1);
  EXPECT_NEAR(h, 6 + 2, 1e-3) << "the last entry that applies wins";
  EXPECT_FALSE(data.CheckPlayerShadowData(20, 1, h, alpha));

  TrackMaterialProportions mix;
  EXPECT_TRUE(data.CheckPropMaterialOverride(14.75f, mix));
  EXPECT_EQ(mix, TrackMaterialProportions::AllRamp());
  EXPECT_FALSE(data.CheckPropMaterialOverride(14.76f, mix));
  data.Clear();
  EXPECT_FALSE(data.CheckPropHeights(11, 0, h));
}

TEST(PropCollision, BoxTestsStopShortOfTheRightEdge) {
  const PropCollisionData d = Ramp();
  EXPECT_TRUE(d.IsInisideBoundingBox(level::Vec2{13.2f, 3}));
  EXPECT_FALSE(d.IsInisideBoundingBox(level::Vec2{13.3f, 3})) << "last 0.75 of the width";
  EXPECT_FALSE(d.IsInisideBoundingBox(level::Vec2{10, 5.1f}));
  EXPECT_TRUE(d.IsInisideBoundingBox(14.75f));
  const PropCollisionData::Bounds b = d.AsBounds();
  EXPECT_EQ(b.center, (level::Vec3{11, 3.5f, 0}));
  EXPECT_EQ(b.extents, (level::Vec3{3, 1.5f, 0}));
}
