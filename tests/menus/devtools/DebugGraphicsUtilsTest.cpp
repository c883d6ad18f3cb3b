// The developer drawing of duplicated control points: the samples' reach (exclusive at 0.1), the
// stacked markers and their colours, and no track at all.
#include <gtest/gtest.h>

#include <vector>

#include "menus/devtools/DebugGraphicsUtils.h"

namespace {

using devtools::DebugGraphicsUtils;
using devtools::DebugRay;

TrackData Track(const std::vector<float>& xs, TrackMaterial first = TrackMaterial::Ice) {
  TrackData track;
  track.points.clear();
  for (float x : xs) track.AddPoint(MakeTrackPoint({x, 1, 0}, {-1, 0, 0}, {1, 0, 0}, TrackMaterial::Packed));
  track.points.front()->material = first;
  return track;
}

TEST(DuplicatePointDrawing, PointsSharingASampleAreFoundAndThoseExactlyAReachAwayAreNot) {
  struct Case {
    std::vector<float> xs;
    bool duplicates;
  } cases[] = {
      {{0, 10, 10.05f, 20}, true},  // one sample holds both
      {{0, 10, 10.2f, 20}, false},  // a sample apart
      {{0, 0.1f, 20}, false},       // 0.1 from the samples at 0 and 0.2: counted for neither
      {{0, 20}, false},
  };
  for (const Case& c : cases) {
    const TrackData track = Track(c.xs);
    EXPECT_EQ(DebugGraphicsUtils::RenderTrackPointDuplicateGraphics(&track, 0), c.duplicates) << c.xs[1];
  }
  EXPECT_FALSE(DebugGraphicsUtils::RenderTrackPointDuplicateGraphics(nullptr, 0));
}

TEST(DuplicatePointDrawing, MarkersStackUpwardsTheFirstInItsMaterialsColourTheRestMagenta) {
  const TrackData track = Track({0, 0.02f, 20});
  std::vector<DebugRay> rays;
  ASSERT_TRUE(DebugGraphicsUtils::RenderTrackPointDuplicateGraphics(&track, 0.5f, &rays));
  ASSERT_GE(rays.size(), 2u);
  // The sample at 0 holds both points: the first ray in Ice's colour, the second magenta, a unit up.
  const DebugRay& first = rays[0];
  const DebugRay& second = rays[1];
  EXPECT_FLOAT_EQ(first.start.x, 0);
  EXPECT_FLOAT_EQ(first.start.y, 1.5f);
  EXPECT_FLOAT_EQ(first.start.z, 2);
  EXPECT_FLOAT_EQ(first.direction.y, 0.9f);
  EXPECT_FLOAT_EQ(first.seconds, 0.95f);
  EXPECT_FALSE(first.depthTest);
  EXPECT_FLOAT_EQ(first.r, 0.3569f);
  EXPECT_FLOAT_EQ(first.g, 0.2941f);
  EXPECT_FLOAT_EQ(first.b, 0.2117f);
  EXPECT_FLOAT_EQ(second.start.y, 2.5f);
  EXPECT_EQ((std::vector<float>{second.r, second.g, second.b}), (std::vector<float>{1, 0, 1}));
}

}  // namespace
