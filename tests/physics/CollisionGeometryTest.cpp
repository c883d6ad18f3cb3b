// Lines, the collision height map and the box.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "physics/Collision.h"

using namespace VerletPhysics;
using physics_test::LogCapture;

namespace {
// Moves the samples into a shared vector for the map to hold. At the default scale, sample i
// stands at x = i with its own value as height; at scale (2, 0.5) sample 3 of {0, 1, 1, 3} stands
// at x = 6 with height 1.5.
std::shared_ptr<CollisionHeightMap> Map(std::vector<float> samples, Vector2d scale = {1, 1}) {
  return std::make_shared<CollisionHeightMap>(std::make_shared<std::vector<float>>(std::move(samples)), scale);
}
}  // namespace

TEST(LineTest, NormalsPointUpAndOutOfABoxGoneRoundClockwise) {
  const Line flat(Vector2d(0, 0), Vector2d(1, 0));
  EXPECT_EQ(flat.normal, Vector2d(0, 1));
  const Line rising(Vector2d(0, 0), Vector2d(1, 1));
  EXPECT_NEAR(rising.normal.x, -std::sqrt(0.5), 1e-15) << "normals lean to the downhill side";
  // A box is given by its top left and bottom right corners, so (0, 2) and (3, 0) put the top
  // right at (3, 2).
  const Quad box(Vector2d(0, 2), Vector2d(3, 0));
  // Edges are indexed top, right, bottom, left. The segment test of the box further down relies on
  // index 1 being the right edge.
  const Vector2d out[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(box.lines[i].normal.x, out[i].x, 1e-15) << i;
    EXPECT_NEAR(box.lines[i].normal.y, out[i].y, 1e-15) << i;
  }
  EXPECT_EQ(box.topRight(), Vector2d(3, 2));
  EXPECT_EQ(box.bottomLeft(), Vector2d(0, 0));
}

TEST(LineTest, PointAndSegmentTable) {
  const Line line(Vector2d(0, 0), Vector2d(1, 0));
  struct PointCase {
    double y, radius;
    bool hit;
    double t;
  };
  // A point hits only when its height is strictly below the radius, so 0.1 against 0.1 misses. The
  // reported t is the signed height, not the depth: 0.05 above gives 0.05, 0.2 below gives -0.2.
  // The point's x of 5 lies beyond the end at x = 1 and still hits.
  for (const PointCase& c : {PointCase{0, 0, false, 0}, PointCase{0, 0.1, true, 0}, PointCase{0.05, 0.1, true, 0.05},
                             PointCase{-0.2, 0, true, -0.2}, PointCase{0.1, 0.1, false, 0}}) {
    IntersectionResult r;
    EXPECT_EQ(line.IntersectPoint(Vector2d(5, c.y), c.radius, 0, r), c.hit) << c.y << " r " << c.radius;
    if (c.hit) {
      EXPECT_DOUBLE_EQ(r.t, c.t);
      EXPECT_EQ(r.intersectionPoint, Vector2d(5, 0));
      EXPECT_EQ(r.collisionPrimitive, nullptr) << "the point test names no primitive";
    }
  }
  struct SegCase {
    double y0, y1;
    bool hit;
    double t;
  };
  // Only a downward crossing counts: the start may lie on the line, but the end must be strictly
  // below it. From 1 to -1, t is 1 / (1 - -1) = 0.5. A path that stops on the line or comes up
  // from below misses.
  for (const SegCase& c : {SegCase{1, -1, true, 0.5}, SegCase{0, -1, true, 0}, SegCase{1, 0, false, 0},
                           SegCase{-1, -2, false, 0}, SegCase{-1, 1, false, 0}}) {
    IntersectionResult r;
    EXPECT_EQ(line.IntersectSegment(Vector2d(0, c.y0), Vector2d(0, c.y1), r), c.hit) << c.y0 << " -> " << c.y1;
    if (c.hit) {
      EXPECT_DOUBLE_EQ(r.t, c.t);
      EXPECT_EQ(r.collisionPrimitive, &line);
    }
  }
  IntersectionResult r;
  EXPECT_FALSE(line.IntersectSphere(Vector2d(0, -0.5), Vector2d(0, 0), 1, r)) << "centre below: the plain test misses";
  EXPECT_TRUE(line.IntersectSphereWhereCenterNotGuaranteedAboveLine(Vector2d(0, -0.5), Vector2d(0, 0), 1, r));
  EXPECT_TRUE(line.IntersectSphere(Vector2d(0, 0.25), Vector2d(0, 0), 1, r));
  EXPECT_DOUBLE_EQ(r.t, 0.25) << "height of the centre over the radius";
}

TEST(HeightMapTest, ChainCoversSamplesAndRebuildsOnWrites) {
  auto map = Map({0, 1, 1, 3}, Vector2d(2, 0.5));
  ASSERT_EQ(map->lines.size(), 3u);
  EXPECT_DOUBLE_EQ(map->invXScale, 0.5);
  EXPECT_DOUBLE_EQ(map->GetHeightAt(3), 1.5);
  EXPECT_DOUBLE_EQ(map->lines[1].d, 0.5) << "flat segment at height 1 * 0.5";

  // Setting the scale or the data must rebuild the lines, or queries would run against the old
  // ground. Here the flat line moves from 1 * 0.5 to 1 * 2.
  map->scale(Vector2d(1, 2));
  EXPECT_DOUBLE_EQ(map->lines[1].d, 2.0);
  map->data(std::make_shared<std::vector<float>>(std::vector<float>{5, 5}));
  ASSERT_EQ(map->lines.size(), 1u);
  EXPECT_DOUBLE_EQ(map->lines[0].d, 10.0) << "rebuilt with the current scale";

  // One sample makes no line, so a query has nothing to index and must report a miss, even for a
  // point far below.
  auto single = Map({4});
  EXPECT_TRUE(single->lines.empty());
  IntersectionResult r;
  EXPECT_FALSE(single->IntersectPoint(Vector2d(0, -10), 1, 0, r));

  HeightMap raw(std::make_shared<std::vector<float>>(3, 0.0f), Vector2d(1, 1));
  struct RoundCase {
    double in;
    float out;
  };
  // Halves round to the even neighbour: 2.5 goes down to 2 but 3.5 goes up to 4. With -0.5 the
  // result may carry a minus sign, which still compares equal to 0.
  for (const RoundCase& c : {RoundCase{2.5, 2}, RoundCase{3.5, 4}, RoundCase{-0.5, 0}, RoundCase{1.4, 1}}) {
    raw.SetHeightAt(1, c.in);
    EXPECT_EQ((*raw.data())[1], c.out) << c.in;
  }
  CollisionHeightMap shared(raw);
  EXPECT_EQ(shared.data(), raw.data()) << "samples are shared, not copied";
}

TEST(HeightMapTest, QueriesAtSampleEdgesAndOutsideTheMap) {
  auto map = Map({0, 0, 0, 0});  // x from 0 to 3
  struct Case {
    double x;
    bool hit;
  };
  // The map covers x from 0 up to but not including 3. A plain truncating cast would turn -0.001
  // into index 0, and the huge, infinite and NaN values fit no index at all, so the range has to
  // be checked before any conversion.
  for (const Case& c : {Case{0, true}, Case{2.999, true}, Case{3, false}, Case{-0.001, false}, Case{1e300, false},
                        Case{-INFINITY, false}, Case{NAN, false}}) {
    IntersectionResult r;
    // The point itself stays at (1, -1), below the ground; only lineX changes, and that alone
    // picks the segment to test.
    EXPECT_EQ(map->IntersectPoint(Vector2d(1, -1), 0, c.x, r), c.hit) << "point, lineX " << c.x;
    EXPECT_EQ(map->IntersectSegment(Vector2d(1, 1), Vector2d(c.x, -1), r), c.hit) << "segment ending at " << c.x;
    if (c.hit) {
      EXPECT_EQ(r.collisionPrimitive, &map->lines[static_cast<size_t>(std::floor(c.x))]);
    }
  }
  IntersectionResult r;
  // This path crosses height 0 at x = 0, but it ends at x = -1, where there is no segment.
  EXPECT_FALSE(map->IntersectSegment(Vector2d(1, 1), Vector2d(-1, -1), r)) << "only the segment under the end counts";
  EXPECT_FALSE(map->IntersectSphere(Vector2d(-10, 0), Vector2d(-10, 0), 0.5, r));
  EXPECT_FALSE(map->IntersectSphere(Vector2d(10, 0), Vector2d(10, 0), 0.5, r));
}

TEST(HeightMapTest, SphereVisitsLinesAheadOfItsMotionFirst) {
  // A valley: both slopes reach a circle sitting in it from their own stretch.
  auto map = Map({1, 0, 1, 1});
  // The circle is 0.5 / sqrt(2), about 0.354, from both slopes, and both contacts lie within their
  // segments. Either would be a valid hit, so the visiting order alone decides which is reported.
  // Standing still counts as not moving left.
  for (double dx : {-0.1, 0.1, 0.0}) {
    IntersectionResult r;
    const Vector2d c(1, 0.5);
    ASSERT_TRUE(map->IntersectSphere(c, c - Vector2d(dx, 0), 0.5, r)) << dx;
    // Moving left: ascending order, segment 0 comes first; otherwise descending from segment 1.
    const Line* want = dx < 0 ? &map->lines[0] : &map->lines[1];
    EXPECT_EQ(r.collisionPrimitive, want) << "dx " << dx;
  }
}

TEST(HeightMapTest, SphereTouchingOnlyASamplePointReportsTheCorner) {
  // A peak at x = 1: both slopes' perpendicular contacts fall outside their own segments.
  auto map = Map({-5, 0, -5});
  // The foot on the left slope's line falls at about x = 1.06 and the one on the right slope's
  // line at about 0.94, each past the shared sample. The corner is 0.3 away, within the radius of
  // 0.5, and t is that distance over the radius, 0.6.
  const Vector2d c(1, 0.3);
  IntersectionResult r;
  ASSERT_TRUE(map->IntersectSphere(c, c, 0.5, r));
  EXPECT_DOUBLE_EQ(r.intersectionPoint.x, 1);
  EXPECT_NEAR(r.intersectionPoint.y, 0, 1e-12);
  EXPECT_NEAR(r.t, 0.3 / 0.5, 1e-12);
  EXPECT_NEAR(r.normal.y, 1, 1e-12);
  IntersectionResult far;
  EXPECT_FALSE(map->IntersectSphere(Vector2d(1, 0.6), Vector2d(1, 0.6), 0.5, far));
}

TEST(QuadTest, SphereAndSegmentAgainstTheBox) {
  LogCapture log;
  const Quad box;
  IntersectionResult r;
  // With the centre inside, the nearest box point is the centre itself. The distance is 0, t
  // becomes the whole radius, and normalizing the zero offset logs an error and leaves the normal
  // zero, so a hit does not promise a unit normal.
  ASSERT_TRUE(box.IntersectSphere(Vector2d(0.5, 0.5), Vector2d(0, 0), 0.5, r));
  EXPECT_EQ(r.t, 0.5);
  EXPECT_EQ(r.intersectionPoint, Vector2d(0.5, 0.5));
  EXPECT_EQ(r.normal, Vector2d(0, 0));
  EXPECT_EQ(log.errors, std::vector<std::string>{"Can't divide by zero"});
  EXPECT_EQ(r.collisionPrimitive, &box);

  ASSERT_TRUE(box.IntersectSphere(Vector2d(1.3, 0.5), Vector2d(0, 0), 0.5, r));
  // The centre is 0.3 from the right edge, so the depth is 0.5 - 0.3. This t grows as the circle
  // sinks in, unlike the height map's, which shrinks.
  EXPECT_NEAR(r.t, 0.2, 1e-15) << "penetration depth";
  EXPECT_EQ(r.normal, Vector2d(1, 0));
  EXPECT_FALSE(box.IntersectSphere(Vector2d(1.6, 0.5), Vector2d(0, 0), 0.5, r));
  EXPECT_FALSE(box.IntersectPoint(Vector2d(0.5, 0.5), 1, 0.5, r));

  // A segment hit names the edge it crossed, while a sphere hit names the box as a whole.
  ASSERT_TRUE(box.IntersectSegment(Vector2d(2, 0.5), Vector2d(0.5, 0.5), r));
  EXPECT_EQ(r.collisionPrimitive, &box.lines[1]) << "enters through the right edge";
  EXPECT_FALSE(box.IntersectSegment(Vector2d(2, 3), Vector2d(2, 0.5), r)) << "crosses edge lines outside the box";
}

// The end gate's broad test skips the box test: it may call a point far only where the box
// test misses, for any box (thin, inverted, huge) and radius (zero, tiny, negative, NaN).
TEST(QuadTest, FarOnlyWhereTheSphereMisses) {
  LogCapture log;
  const Quad boxes[] = {Quad(Vector2d(0, 1), Vector2d(1, 0)), Quad(Vector2d(-1e6, 1e6), Vector2d(1e6, -1e6)),
                        Quad(Vector2d(3, 3), Vector2d(3, 3)), Quad(Vector2d(2, -1), Vector2d(-2, 1))};
  const double radii[] = {0.0, 1e-300, 0.3, 1.0, 25.0, 1e200, -1.0, std::nan("")};
  // A fixed seed gives the same points on every run. Unsigned overflow wraps by definition, and
  // the top 53 bits divided by 2^53 give a double from 0 up to but not including 1.
  std::uint64_t state = 12345;
  auto next = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  int far = 0;
  for (const Quad& box : boxes) {
    for (double r : radii) {
      for (int i = 0; i < 2000; ++i) {
        // Mostly near the box's edges, where rounding matters, some far out.
        const double spread = i % 4 == 0 ? 100.0 : 3.0;
        // The moduli 2 and 3 pick the corner for x and y independently, so all corner pairings
        // occur. The x offset grows with radii above 1 to straddle their reach, and a NaN radius
        // is kept out of the centre.
        const Vector2d c(
            box.corners[i % 2 ? 0 : 2].x + (next() - 0.5) * spread * (std::isfinite(r) ? std::max(1.0, r) : 1.0),
            box.corners[i % 3 ? 0 : 2].y + (next() - 0.5) * spread);
        IntersectionResult hit;
        // The promise runs one way: "not far" is always an allowed answer, so only points called
        // far are checked.
        if (!box.IsFarFrom(c, r)) continue;
        ++far;
        EXPECT_FALSE(box.IntersectSphere(c, c, r, hit)) << "centre " << c.x << ", " << c.y << " radius " << r;
      }
    }
  }
  // Without this count, a test that never said far would pass the loop unnoticed.
  EXPECT_GT(far, 10000) << "the broad test skips most far points";
  EXPECT_TRUE(boxes[0].IsFarFrom(Vector2d(10, 0.5), 1.0));
  // The centre is exactly 2 from the right edge, twice the radius. The sphere misses there, yet
  // the answer is still "not far".
  EXPECT_FALSE(boxes[0].IsFarFrom(Vector2d(3.0, 0.5), 1.0)) << "within twice the radius";
}

TEST(HeightMapTest, WheelOnPieceMeetsOnlyTheGroundAtEdges) {
  // A drop: flat top at 2 to x = 2, a face down to -1 at x = 3, flat again. A concave bend:
  // slope 1 then 2. A slope steepening from -1 to -5, and a gentle slope (-0.5) turning into -2.5.
  auto drop = Map({2, 2, 2, -1, -1});
  auto bend = Map({0, 1, 3});
  auto steepening = Map({1, 0, -5});
  auto gentle = Map({1, 0.5, -2});
  const double r2 = std::sqrt(0.5);
  struct Case {
    const char* name;
    std::shared_ptr<CollisionHeightMap> map;
    Vector2d center;
    // Where the piece is looked up, which may differ from the centre's own x when looking ahead.
    double lineX;
    bool hit;
    double t;
    Vector2d normal;
  };
  const Vector2d toCorner = Vector2d(0.2, 0.3) / std::sqrt(0.13);
  const Vector2d gentleNormal = Vector2d(0.5, 1) / std::sqrt(1.25);
  // At (2.42, 2.3) the face's line is 0.493 away, inside the radius, but the edge is 0.516 away,
  // so nothing is hit. In the concave bend the foot is at x = 1.05, past the piece's end, and the
  // line is kept. In the last case the gentle piece at 0.358 beats the edge at 0.364.
  const Case cases[] = {
      {"flat top", drop, {1.5, 2.3}, 1.5, true, 0.3, {0, 1}},
      // Past the edge the face's line is 0.285 from the centre, but the ground is the edge itself.
      {"past the edge: the edge", drop, {2.2, 2.3}, 2.2, true, std::sqrt(0.13), toCorner},
      {"past the edge: the face's line only", drop, {2.42, 2.3}, 2.42, false, 0, {0, 1}},
      {"looking ahead over the edge", drop, {1.8, 2.3}, 2.3, true, 0.3, {0, 1}},
      {"concave bend keeps the line", bend, {0.9, 1.2}, 0.9, true, 0.3 / std::sqrt(2.0), {-r2, r2}},
      {"inside the ground keeps the line", steepening, {0.95, -0.2}, 0.95, true, -0.25 / std::sqrt(2.0), {r2, r2}},
      {"the gentle piece is nearer than the edge",
       gentle,
       {1.1, 0.85},
       1.1,
       true,
       (0.5 * 1.1 - 0.15) / std::sqrt(1.25),
       gentleNormal},
  };
  for (const Case& c : cases) {
    IntersectionResult r;
    // Stops at the first wrong answer, since the fields of r mean nothing without a hit.
    ASSERT_EQ(c.map->IntersectPointOnPiece(c.center, 0.5, c.lineX, r), c.hit) << c.name;
    if (!c.hit) continue;
    EXPECT_NEAR(r.t, c.t, 1e-9) << c.name;
    EXPECT_NEAR(r.normal.x, c.normal.x, 1e-9) << c.name;
    EXPECT_NEAR(r.normal.y, c.normal.y, 1e-9) << c.name;
    // The contact point lies on the ground, under the centre along the normal.
    const Vector2d back = c.center - r.normal * r.t;
    EXPECT_NEAR(back.x, r.intersectionPoint.x, 1e-9) << c.name;
    EXPECT_NEAR(back.y, r.intersectionPoint.y, 1e-9) << c.name;
  }
}
