#pragma once
// Collision geometry: the ground as a chain of segments over evenly spaced height samples,
// and the end gate as an axis-aligned box. Every query fills a reused IntersectionResult.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "physics/Vector2d.h"

namespace VerletPhysics {

class ICollisionStructure;

class IntersectionResult {
 public:
  // The line or box that was hit; not owned.
  const ICollisionStructure* collisionPrimitive = nullptr;
  Vector2d normal{0.0, 1.0};
  double t = 0.0;
  Vector2d intersectionPoint;

  // Copies point, normal and t (not the primitive).
  IntersectionResult& Set(const IntersectionResult& other) {
    intersectionPoint = other.intersectionPoint;
    normal = other.normal;
    t = other.t;
    return *this;
  }
};

class ICollisionStructure {
 public:
  virtual ~ICollisionStructure() = default;
  // Does the segment cross the surface from outside to inside.
  virtual bool IntersectSegment(const Vector2d& start, const Vector2d& end, IntersectionResult& result) const = 0;
  // Does the circle overlap the surface.
  virtual bool IntersectSphere(const Vector2d& center, const Vector2d& oldCenter, double radius,
                               IntersectionResult& result) const = 0;
  // Is the point closer than radius above the surface, or below it.
  virtual bool IntersectPoint(const Vector2d& center, double radius, double lineX,
                              IntersectionResult& result) const = 0;
  // As IntersectPoint, but when the nearest point of the line under lineX lies off that piece
  // of surface (a wheel just before a convex edge, "inside" the line of the face beyond it),
  // the piece under the centre answers instead; past a convex edge the wheel meets the edge
  // itself (or the neighbouring piece when that is nearer), never the face's infinite line.
  virtual bool IntersectPointOnPiece(const Vector2d& center, double radius, double lineX,
                                     IntersectionResult& result) const {
    return IntersectPoint(center, radius, lineX, result);
  }
};

using CollisionStructurePtr = std::shared_ptr<ICollisionStructure>;

// An infinite line in normal form: normal . p = d, the normal side outside.
class Line final : public ICollisionStructure {
 public:
  Vector2d normal;
  double d = 0.0;

  Line() = default;
  // For a left of b the normal points up.
  Line(const Vector2d& a, const Vector2d& b);
  Line(const Vector2d& lineNormal, double distance) : normal(lineNormal), d(distance) {}

  double SignedDistance(const Vector2d& p) const { return normal.Dot(p) - d; }

  bool IntersectSegment(const Vector2d& start, const Vector2d& end, IntersectionResult& result) const override {
    const double de = SignedDistance(end);
    if (de >= 0.0) return false;
    const double ds = SignedDistance(start);
    if (ds < 0.0) return false;
    result.t = ds / (ds - de);
    result.intersectionPoint = start + (end - start) * result.t;
    result.collisionPrimitive = this;
    result.normal = normal;
    return true;
  }
  bool IntersectSphere(const Vector2d& center, const Vector2d& oldCenter, double radius,
                       IntersectionResult& result) const override;
  bool IntersectPoint(const Vector2d& center, double radius, double, IntersectionResult& result) const override {
    const double f = SignedDistance(center);
    if (!(f < radius)) return false;
    result.t = f;
    result.intersectionPoint = center - normal * f;
    result.normal = normal;
    return true;
  }
  bool IntersectSphereWhereCenterNotGuaranteedAboveLine(const Vector2d& center, const Vector2d& oldCenter,
                                                        double radius, IntersectionResult& result) const;
};

// Height samples and their scale: x = spacing between samples, y = factor on every sample.
class HeightMap {
 public:
  using Samples = std::shared_ptr<std::vector<float>>;

  HeightMap();
  HeightMap(Samples samples, const Vector2d& mapScale);
  virtual ~HeightMap() = default;

  virtual const Samples& data() const { return data_; }
  virtual void data(Samples value) { data_ = std::move(value); }
  virtual const Vector2d& scale() const { return scale_; }
  virtual void scale(const Vector2d& value) { scale_ = value; }

  int size() const { return data_ ? static_cast<int>(data_->size()) : 0; }
  double GetHeightAt(int index) const { return scale_.y * static_cast<double>((*data_)[static_cast<size_t>(index)]); }
  // Stores the height rounded half to even, not divided by the scale.
  void SetHeightAt(int index, double height);

 protected:
  Samples data_;
  Vector2d scale_{1.0, 1.0};
};

class CollisionHeightMap final : public HeightMap, public ICollisionStructure {
 public:
  // Segment i joins sample i to sample i + 1.
  std::vector<Line> lines;
  double invXScale = 1.0;

  CollisionHeightMap() = default;
  CollisionHeightMap(Samples samples, const Vector2d& mapScale);
  // Shares the other map's samples.
  explicit CollisionHeightMap(const HeightMap& heightMap) : CollisionHeightMap(heightMap.data(), heightMap.scale()) {}

  using HeightMap::data;
  using HeightMap::scale;
  void data(Samples value) override;
  void scale(const Vector2d& value) override;

  // Rebuilds the chain; with no samples the old chain stays.
  void Initialize();

  bool IntersectSegment(const Vector2d& start, const Vector2d& end, IntersectionResult& result) const override {
    const std::int64_t i = LineIndex(end.x);
    if (i < 0 || i >= static_cast<std::int64_t>(lines.size())) return false;
    const Line& line = lines[static_cast<size_t>(i)];
    if (!line.IntersectSegment(start, end, result)) return false;
    result.collisionPrimitive = &line;
    return true;
  }
  bool IntersectSphere(const Vector2d& center, const Vector2d& oldCenter, double radius,
                       IntersectionResult& result) const override {
    return IntersectSphere(center, oldCenter, radius, result, true);
  }
  bool IntersectSphere(const Vector2d& center, const Vector2d& oldCenter, double radius, IntersectionResult& result,
                       bool wheelCenterAboveLine) const;
  // The segment is chosen by lineX, which may differ from center.x.
  bool IntersectPoint(const Vector2d& center, double radius, double lineX, IntersectionResult& result) const override {
    return IntersectPointAt(LineIndex(lineX), center, radius, result);
  }
  bool IntersectPointOnPiece(const Vector2d& center, double radius, double lineX,
                             IntersectionResult& result) const override;

 private:
  // The segment index under x; out-of-range and non-finite values give the lowest integer.
  std::int64_t LineIndex(double x) const {
    const double v = std::floor(x * invXScale);
    if (!(v >= -2147483648.0 && v < 2147483648.0)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int64_t>(v);
  }
  // IntersectPoint against segment i.
  bool IntersectPointAt(std::int64_t i, const Vector2d& center, double radius, IntersectionResult& result) const {
    if (i < 0 || i >= static_cast<std::int64_t>(lines.size())) return false;
    const Line& line = lines[static_cast<size_t>(i)];
    if (!line.IntersectPoint(center, radius, 0.0, result)) return false;
    result.collisionPrimitive = &line;
    return true;
  }
};

// Axis-aligned box; top-left y is the top.
class Quad final : public ICollisionStructure {
 public:
  // Top-left, top-right, bottom-right, bottom-left.
  std::array<Vector2d, 4> corners;
  // Top, right, bottom, left edges, all normals pointing out.
  std::array<Line, 4> lines;

  Quad() : Quad(Vector2d(0, 1), Vector2d(1, 0)) {}
  Quad(const Vector2d& topLeft, const Vector2d& bottomRight);

  const Vector2d& topLeft() const { return corners[0]; }
  void topLeft(const Vector2d& value) {
    corners[0] = value;
    Initialize();
  }
  const Vector2d& bottomRight() const { return corners[2]; }
  void bottomRight(const Vector2d& value) {
    corners[2] = value;
    Initialize();
  }
  const Vector2d& topRight() const { return corners[1]; }
  const Vector2d& bottomLeft() const { return corners[3]; }

  void Initialize();
  static double Clamp(double value, double min, double max) { return value > max ? max : value < min ? min : value; }

  bool IntersectSegment(const Vector2d& start, const Vector2d& end, IntersectionResult& result) const override;
  bool IntersectSphere(const Vector2d& center, const Vector2d& oldCenter, double radius,
                       IntersectionResult& result) const override;
  bool IntersectPoint(const Vector2d&, double, double, IntersectionResult&) const override { return false; }

  // True only where IntersectSphere surely misses: the centre lies further than twice the
  // radius (and a margin no rounding reaches) from the box's nearest point along an axis.
  // NaN, negative or huge radii are never far.
  bool IsFarFrom(const Vector2d& center, double radius) const {
    if (!(radius >= 0.0 && radius < 1e9)) return false;
    const double left = corners[0].x, right = corners[2].x, top = corners[0].y, bottom = corners[2].y;
    const double dx = center.x - (center.x > right ? right : center.x < left ? left : center.x);
    const double dy = center.y - (center.y > top ? top : center.y < bottom ? bottom : center.y);
    const double reach = radius * 2.0 + 1e-3;
    return dx > reach || -dx > reach || dy > reach || -dy > reach;
  }
};

}  // namespace VerletPhysics
