/*
 * Answers contact queries by reducing them to tests against infinite lines, then checking that the
 * contact lies on the stretch of ground or box edge the line stands for. Height samples are turned
 * into a chain of lines that must be rebuilt whenever samples or scale change, and the queries
 * pick lines from it by dividing x by the spacing. The meaning of t depends on the query: a
 * fraction of the radius, a distance, or a depth. A query may write into the result before
 * returning false, so callers must go by the return value.
 */
#include "physics/Collision.h"

#include <cmath>
#include <limits>

namespace VerletPhysics {
namespace {

constexpr std::int64_t kLowestInt = std::numeric_limits<std::int32_t>::min();

// Float to int as the queries need it: anything not representable becomes the lowest integer,
// which every bounds check then rejects.
std::int64_t ToIndex(double v) {
  // Written as a negated range test so that NaN, which fails both comparisons, also lands here.
  if (!(v >= -2147483648.0 && v < 2147483648.0)) return kLowestInt;
  return static_cast<std::int64_t>(v);
}

}  // namespace

// Relies on normal being declared before d, since d is computed from the finished normal.
Line::Line(const Vector2d& a, const Vector2d& b) : normal((a - b).perpendicular().normalized()), d(normal.Dot(a)) {}

bool Line::IntersectSphere(const Vector2d& center, const Vector2d&, double radius, IntersectionResult& result) const {
  // Casts from the centre to the circle's deepest point, so t is distance over radius: 3 above the
  // line with radius 5 gives 3 / (3 + 2) = 0.6. A centre below the line misses.
  return IntersectSegment(center, center - normal * radius, result);
}

bool Line::IntersectSphereWhereCenterNotGuaranteedAboveLine(const Vector2d& center, const Vector2d& oldCenter,
                                                            double radius, IntersectionResult& result) const {
  if (IntersectSphere(center, oldCenter, radius, result)) return true;
  // Covers a centre up to one radius below the line by casting from the circle's top down to the
  // centre. Here t runs from that top point: 2 below with radius 5 gives 0.6.
  return IntersectSegment(center + normal * radius, center, result);
}

HeightMap::HeightMap() : data_(std::make_shared<std::vector<float>>()) {}

HeightMap::HeightMap(Samples samples, const Vector2d& mapScale) : data_(std::move(samples)), scale_(mapScale) {}

// The samples are shared, so other maps holding them see the new height too. The chain of lines
// keeps the old shape until Initialize runs.
void HeightMap::SetHeightAt(int index, double height) {
  (*data_)[static_cast<size_t>(index)] = static_cast<float>(std::nearbyint(height));
}

CollisionHeightMap::CollisionHeightMap(Samples samples, const Vector2d& mapScale) {
  data(std::move(samples));
  scale(mapScale);
  Initialize();
}

void CollisionHeightMap::data(Samples value) {
  HeightMap::data(std::move(value));
  Initialize();
}

void CollisionHeightMap::scale(const Vector2d& value) {
  HeightMap::scale(value);
  Initialize();
}

void CollisionHeightMap::Initialize() {
  const int n = size();
  if (n == 0) return;
  lines.clear();
  lines.reserve(static_cast<size_t>(n - 1));
  for (int i = 0; i + 1 < n; ++i) {
    // The left sample goes first so that the normal points up; n samples give n - 1 segments, and
    // a single sample gives none.
    lines.emplace_back(Vector2d(scale_.x * i, GetHeightAt(i)), Vector2d(scale_.x * (i + 1), GetHeightAt(i + 1)));
  }
  invXScale = 1.0 / scale_.x;
}

bool CollisionHeightMap::IntersectPointOnPiece(const Vector2d& center, double radius, double lineX,
                                               IntersectionResult& result) const {
  std::int64_t i = LineIndex(lineX);
  bool hit = IntersectPointAt(i, center, radius, result);
  const std::int64_t count = static_cast<std::int64_t>(lines.size());
  // Beyond the ends of the chain there is no ground, as for IntersectPoint.
  if (i < 0 || i >= count) return hit;
  // lineX and the centre can fall on different pieces. The piece under lineX keeps the contact
  // only if the foot of the perpendicular lies within its stretch; otherwise the piece under the
  // centre is asked afresh.
  const std::int64_t under = LineIndex(center.x);
  if (under != i) {
    if (hit) {
      const double x0 = scale_.x * static_cast<double>(i);
      const double foot = result.intersectionPoint.x;
      if (foot >= x0 && foot <= x0 + scale_.x) return true;
    }
    i = under;
    hit = IntersectPointAt(i, center, radius, result);
    if (!hit || i < 0 || i >= count) return hit;
  }
  if (!hit) return false;
  // The piece's line reaches the circle only beyond the piece's own stretch. Past a convex edge
  // (a crest, a ramp's lip, the top of a drop) the line of the steeper piece lies above the
  // ground there, so the nearest ground is the edge itself: the wheel touches only that corner.
  // A concave corner keeps the line, which lies under the neighbouring piece.
  const double x0 = scale_.x * static_cast<double>(i);
  const double foot = result.intersectionPoint.x;
  const bool left = foot < x0;
  const bool right = foot > x0 + scale_.x;
  // A centre under the line is inside the ground: the line pushes it out.
  if ((!left && !right) || !(result.t > 0.0)) return true;
  const std::int64_t j = left ? i - 1 : i + 1;
  if (j < 0 || j >= count) return true;
  // Samples are evenly spaced, so plain height differences compare like slopes.
  const double slope = GetHeightAt(static_cast<int>(i) + 1) - GetHeightAt(static_cast<int>(i));
  const double neighbour = GetHeightAt(static_cast<int>(j) + 1) - GetHeightAt(static_cast<int>(j));
  // The edge is convex when the slope drops from left to right. A flat piece followed by one
  // falling by 2 gives 0 > -2, so it goes on to the edge tests; a valley returns here with the
  // line's contact.
  if (left ? !(neighbour > slope) : !(slope > neighbour)) return true;
  // Over a gentle slope turning steeper the neighbour's own stretch can still be the nearest.
  const Line& next = lines[static_cast<size_t>(j)];
  const double xj = scale_.x * static_cast<double>(j);
  if (next.IntersectPoint(center, radius, center.x, result) && result.t > 0.0 && result.intersectionPoint.x >= xj &&
      result.intersectionPoint.x <= xj + scale_.x) {
    result.collisionPrimitive = &next;
    return true;
  }
  // The shared sample is the piece's left end, i, when the foot fell off to the left, and i + 1
  // when it fell off to the right.
  const std::int64_t cornerIndex = left ? i : i + 1;
  const Vector2d corner(scale_.x * static_cast<double>(cornerIndex), GetHeightAt(static_cast<int>(cornerIndex)));
  const Vector2d v = center - corner;
  const double q = v.lengthSquared();
  // The line was within reach but the corner is not, so there is no contact. A zero distance is
  // refused because it gives no direction to divide out.
  if (!(q < radius * radius) || !(q > 0.0)) return false;
  const double len = Sqrt(q);
  // t is a plain distance, as in Line::IntersectPoint. A centre 3 right of and 4 above the corner
  // gives t = 5 and normal (0.6, 0.8).
  result.t = len;
  result.normal = v / len;
  result.intersectionPoint = corner;
  return true;
}

bool CollisionHeightMap::IntersectSphere(const Vector2d& center, const Vector2d& oldCenter, double radius,
                                         IntersectionResult& result, bool wheelCenterAboveLine) const {
  const double reach = std::ceil(radius * invXScale);
  const std::int64_t span = std::isinf(reach) ? 0 : 2 * ToIndex(reach);
  // Takes the nearest sample and looks the same number of segments to each side. With spacing 2,
  // radius 3 and x = 9, reach is 2 and k is 4 (half to even), so segments 2 to 5 are tested,
  // covering x from 4 to 12.
  const std::int64_t k = ToIndex(std::nearbyint(center.x * invXScale));
  const std::int64_t first = k - span / 2;
  result.collisionPrimitive = nullptr;
  const std::int64_t count = static_cast<std::int64_t>(lines.size());
  if (first + span < 0 || first >= count) return false;

  IntersectionResult candidate;
  bool haveCandidate = false;
  // The scan starts on the side the circle is moving towards, which matters because the first
  // contact within a segment's own stretch wins.
  const bool ascending = center.x - oldCenter.x < 0.0;
  for (std::int64_t step = 0; step < span; ++step) {
    const std::int64_t j = ascending ? first + step : first + span - 1 - step;
    if (j < 0 || j >= count) continue;
    const Line& line = lines[static_cast<size_t>(j)];
    const bool hit = wheelCenterAboveLine
                         ? line.IntersectSphere(center, oldCenter, radius, result)
                         : line.IntersectSphereWhereCenterNotGuaranteedAboveLine(center, oldCenter, radius, result);
    if (!hit) continue;
    const double left = scale_.x * static_cast<double>(j);
    const double right = scale_.x * static_cast<double>(j + 1);
    // The right end is excluded so that a contact exactly on a joint belongs to the segment on its
    // right.
    if (left <= result.intersectionPoint.x && result.intersectionPoint.x < right) {
      result.collisionPrimitive = &line;
      return true;
    }
    // The contact lies beyond the segment's own stretch: try its nearer end.
    const double cornerX = result.intersectionPoint.x >= left ? right : left;
    // Solves normal . p = d for y at the chosen end.
    const Vector2d corner(cornerX, (line.d - line.normal.x * cornerX) / line.normal.y);
    const Vector2d v = center - corner;
    if (v.lengthSquared() < radius * radius) {
      const double len = v.length();
      candidate.collisionPrimitive = &line;
      candidate.intersectionPoint = corner;
      // Divided by the radius to match the fraction Line::IntersectSphere gives. A corner is only
      // a fallback: later corners replace it, and a direct contact found later in the scan beats
      // it.
      candidate.t = len / radius;
      candidate.normal = v / len;
      haveCandidate = true;
    }
  }
  if (!haveCandidate) return false;
  result.Set(candidate);
  return true;
}

Quad::Quad(const Vector2d& topLeft, const Vector2d& bottomRight) {
  corners[0] = topLeft;
  corners[2] = bottomRight;
  Initialize();
}

void Quad::Initialize() {
  corners[1] = Vector2d(corners[2].x, corners[0].y);
  corners[3] = Vector2d(corners[0].x, corners[2].y);
  // Going clockwise from the top left keeps each edge's outer side on the same hand, which makes
  // all four normals point out.
  lines[0] = Line(corners[0], corners[1]);
  lines[1] = Line(corners[1], corners[2]);
  lines[2] = Line(corners[2], corners[3]);
  lines[3] = Line(corners[3], corners[0]);
}

bool Quad::IntersectSegment(const Vector2d& start, const Vector2d& end, IntersectionResult& result) const {
  const double left = corners[0].x, right = corners[2].x, top = corners[0].y, bottom = corners[2].y;
  for (const Line& edge : lines) {
    if (!edge.IntersectSegment(start, end, result)) continue;
    const Vector2d& p = result.intersectionPoint;
    // Edges are tested as infinite lines, so a crossing beyond the box's extent must be rejected.
    // A segment starting strictly inside misses, as its start is behind all four edges.
    if (left <= p.x && p.x <= right && bottom <= p.y && p.y <= top) {
      result.collisionPrimitive = &edge;
      return true;
    }
  }
  return false;
}

bool Quad::IntersectSphere(const Vector2d& center, const Vector2d&, double radius, IntersectionResult& result) const {
  const double left = corners[0].x, right = corners[2].x, top = corners[0].y, bottom = corners[2].y;
  // Clamping the centre to the box gives the nearest point, which equals the centre itself when
  // that is inside.
  const Vector2d closest(center.x > right  ? right
                         : center.x < left ? left
                                           : center.x,
                         center.y > top      ? top
                         : center.y < bottom ? bottom
                                             : center.y);
  const Vector2d v = center - closest;
  const double vv = v.lengthSquared();
  if (vv > radius * radius) return false;
  if (vv > 0.0) {
    const double len = Sqrt(vv);
    result.normal = v / len;
    // t is the overlap depth here: radius 5 at distance 3 gives 2. Exact touching counts as a hit
    // with depth 0.
    result.t = radius - len;
    result.intersectionPoint = center - result.normal * len;
  } else {
    // With the centre in or on the box the nearest point gives no direction, so the normal points
    // away from the box's middle instead.
    const Vector2d boxCenter((left + right) * 0.5, (top + bottom) * 0.5);
    result.normal = (center - boxCenter).normalized();
    result.t = radius;
    result.intersectionPoint = center;
  }
  result.collisionPrimitive = this;
  return true;
}

}  // namespace VerletPhysics
