#pragma once
// The column layout shared by the ground-hugging strips (the shadow and the snow edge): columns
// on the track's 0.2 grid between two ends, the end columns interpolated between the two grid
// samples around them, two vertices a column and two triangles between neighbouring columns.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Math.h"

namespace groundstrip {

constexpr float kStep = 0.2f;

struct Column {
  float x = 0;     // where the column stands
  float lowX = 0;  // the grid samples it reads: both equal to x inside the strip
  float highX = 0;
  float t = 0;       // from lowX towards highX, 0 when they coincide
  bool end = false;  // the first or the last column
};

inline int ColumnCount(float left, float right) { return static_cast<int>(std::floor((right - left) / kStep)) + 2; }

inline Column ColumnAt(float left, float right, int i, int n) {
  Column c;
  const bool first = i == 0;
  if (first || i == n - 1) {
    const float at = first ? left : right;
    c.x = at;
    c.lowX = std::floor(at / kStep) * kStep;
    c.highX = std::ceil(at / kStep) * kStep;
    c.t = c.highX > c.lowX ? std::clamp((at - c.lowX) / (c.highX - c.lowX), 0.0f, 1.0f) : 0.0f;
    c.end = true;
    return c;
  }
  const float g = std::floor(left / kStep);
  c.x = c.lowX = c.highX = kStep * (g + static_cast<float>(i));
  return c;
}

inline float U(float x, float left, float right) {
  const float w = right - left;
  return w > 0 ? std::clamp((x - left) / w, 0.0f, 1.0f) : 0.0f;
}

// The two triangles that join column i (i >= 1) to the one before it.
inline void AddQuad(std::vector<int>& triangles, int i) {
  const int j = 2 * i;
  triangles.insert(triangles.end(), {j - 2, j - 1, j, j - 1, j + 1, j});
}

// The triangles of n columns. They follow from the count alone, so a list of the right length
// (only ever filled here) is left as it stands.
inline void FillTriangles(std::vector<int>& triangles, int n) {
  const size_t count = n > 1 ? 6 * static_cast<size_t>(n - 1) : 0;
  if (triangles.size() == count) return;
  triangles.clear();
  for (int i = 1; i < n; ++i) AddQuad(triangles, i);
}

// A strip's reused buffers (each cleared, then filled: their storage is kept; the triangles are
// refilled only when the column count changes).
struct Buffers {
  std::vector<engine::Vector3> vertices;
  std::vector<engine::Vector2> uvs;
  std::vector<int> triangles;
  std::vector<engine::Color> colors;
  void ClearVertexChannels() { vertices.clear(), uvs.clear(), colors.clear(); }
};

// The shadow between left and right, `halfDepth` to either side of the object's depth, lifted
// by `offset`; vertex x is measured from left. `sample(x, alpha)` gives the ground (or prop)
// height at x and its shadow alpha. End columns interpolate the height; their near vertex
// takes the lower sample's alpha and the far vertex the upper one's.
template <class Sample>
void BuildShadow(float left, float right, float halfDepth, engine::Vector3 offset, Sample&& sample, Buffers& out) {
  out.ClearVertexChannels();
  const int n = ColumnCount(left, right);
  // An end column's grid sample is often its neighbour's too (and both of an end on a grid
  // point): a sample at the very x of the one before is that one again.
  bool sampled = false;
  float lastX = 0, lastHeight = 0, lastAlpha = 1;
  auto at = [&](float x, float& alpha) {
    if (!sampled || !engine::SameBits(x, lastX)) {
      lastHeight = sample(x, lastAlpha);
      lastX = x;
      sampled = true;
    }
    alpha = lastAlpha;
    return lastHeight;
  };
  for (int i = 0; i < n; ++i) {
    const Column c = ColumnAt(left, right, i, n);
    float nearAlpha = 1, farAlpha = 1, height;
    if (c.end) {
      const float low = at(c.lowX, nearAlpha);
      const float high = at(c.highX, farAlpha);
      height = low + (high - low) * c.t;
    } else {
      height = at(c.x, nearAlpha);
      farAlpha = nearAlpha;
    }
    const float vx = offset.x + c.x - left, vy = height + offset.y;
    out.vertices.push_back({vx, vy, offset.z - halfDepth});
    out.vertices.push_back({vx, vy, offset.z + halfDepth});
    const float u = U(c.x, left, right);
    out.uvs.push_back({u, 0});
    out.uvs.push_back({u, 1});
    out.colors.push_back(engine::Color(1, 1, 1, nearAlpha));
    out.colors.push_back(engine::Color(1, 1, 1, farAlpha));
  }
  FillTriangles(out.triangles, n);
}

// The snow edge between left and right: a band `height` high on the ground, sunk by twice the
// water share. `elevation(x)` is the cached track height (end columns interpolate it),
// `water(x)` the water share 0..1.
template <class Elevation, class Water>
void BuildSnowEdge(float left, float right, float height, Elevation&& elevation, Water&& water, Buffers& out) {
  out.ClearVertexChannels();
  const int n = ColumnCount(left, right);
  for (int i = 0; i < n; ++i) {
    const Column c = ColumnAt(left, right, i, n);
    float e = elevation(c.lowX);
    if (c.end) e += (elevation(c.highX) - e) * c.t;
    const float y = e - 2.0f * water(c.x);
    out.vertices.push_back({c.x - left, y, 0});
    out.vertices.push_back({c.x - left, y + height, 0});
    const float u = U(c.x, left, right);
    out.uvs.push_back({u, 0});
    out.uvs.push_back({u, 1});
  }
  FillTriangles(out.triangles, n);
}

}  // namespace groundstrip
