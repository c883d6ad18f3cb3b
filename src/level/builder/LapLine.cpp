/*
 * Rebuilds a line's mesh as a strip of columns that follows the track's ground. Init takes the
 * size from the mesh on the filter, samples the ground at each column in world space, turns the
 * heights into local ones, then draws steep neighbours together before it writes the new mesh. It
 * reads the object's position and scale, so the object must stand in its final place before Init
 * is called.
 */
#include "level/builder/LapLine.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "level/builder/Level.h"

using engine::Vector3;

// The two end columns plus the 0.2 grid between them: a width of 0.5 gives 2 + 2 = 4.
int LapLine::ColumnCount(float width) { return static_cast<int>(std::floor(width / 0.2f)) + 2; }

void LapLine::Init(const Level& level) {
  if (!meshFilter) meshFilter = GetComponent<engine::MeshFilter>();
  if (!meshFilter) return;
  const engine::Bounds b = meshFilter->sharedMesh ? meshFilter->sharedMesh->bounds() : engine::Bounds();
  auto mesh = std::make_shared<engine::Mesh>("lapLine");
  meshFilter->SetMesh(mesh);

  const Vector3 P = transform().position();
  const Vector3 S = transform().lossyScale();
  const bool hasTrack = level.levelData && level.levelData->trackData && !level.levelData->trackData->points.empty();
  auto ground = [&](float x) { return hasTrack ? level.levelData->trackData->GetElevation(x) : 0.0f; };
  const float minX = b.center.x - b.extents.x, maxX = b.center.x + b.extents.x;
  const float w = 2 * b.extents.x, ez = b.extents.z;
  const float step = 0.2f;
  const int n = ColumnCount(w);
  const float baseX = b.center.x + P.x;
  // Height at a strip end that lies between grid points: -0.25 lies between -0.4 and -0.2, so f is
  // 0.75.
  auto interpolated = [&](float at) {
    const float g0 = std::floor(at / step) * step, g1 = std::ceil(at / step) * step;
    const float f = g0 == g1 ? 0.0f : std::clamp((at - g0) / (g1 - g0), 0.0f, 1.0f);
    const float h0 = ground(baseX + g0 * S.x), h1 = ground(baseX + g1 * S.x);
    return h0 + (h1 - h0) * f;
  };
  auto localGround = [&](float x) { return (ground(baseX + x * S.x) - P.y) / S.y; };

  // Two vertices per column: sized from the column count the loop below walks.
  std::vector<Vector3> v(static_cast<size_t>(2 * n));
  std::vector<engine::Vector2> uv(static_cast<size_t>(2 * n));
  std::vector<int> tris;
  tris.reserve(static_cast<size_t>(6 * std::max(n - 1, 0)));
  for (int i = 0; i < n; ++i) {
    float x, h;
    if (i == 0) {
      x = minX;
      h = interpolated(minX);
    } else if (i == n - 1) {
      x = maxX;
      h = interpolated(maxX);
    } else {
      // Inner columns sit on multiples of 0.2: from minX -0.25, column 1 is at (-2 + 1) * 0.2 =
      // -0.2.
      x = (std::floor(minX / step) + static_cast<float>(i)) * step;
      h = ground(baseX + x * S.x);
    }
    const float y = (h - P.y) / S.y;
    v[static_cast<size_t>(2 * i)] = {x + offset.x, y + offset.y, offset.z - ez};
    v[static_cast<size_t>(2 * i + 1)] = {x + offset.x, y + offset.y, offset.z + ez};
    const float u = w == 0 ? 0.0f : std::clamp((x - minX) / w, 0.0f, 1.0f);
    uv[static_cast<size_t>(2 * i)] = flipUV ? engine::Vector2(0, u) : engine::Vector2(u, 0);
    uv[static_cast<size_t>(2 * i + 1)] = flipUV ? engine::Vector2(1, u) : engine::Vector2(u, 1);
    if (i >= 1) {
      const int a = 2 * i;
      for (int k : {a - 2, a - 1, a, a - 1, a + 1, a}) tris.push_back(k);
    }
  }

  // Pulls column j towards k until they are 0.2 apart or nearly level. The ground check can hold a
  // column up and leave it too far away, hence the repeated, bounded rounds.
  auto relax = [&](int j, int k) {
    Vector3& A = v[static_cast<size_t>(2 * j)];
    Vector3& B = v[static_cast<size_t>(2 * j + 1)];
    const Vector3 N = v[static_cast<size_t>(2 * k)];
    for (int round = 0; round < 1000; ++round) {
      const float dy = N.y - A.y;
      if (std::fabs(dy) <= 0.1f) break;
      const float dx = N.x - A.x;
      const float dist = std::sqrt(dx * dx + dy * dy);
      if (dist <= 0.2f) break;
      const float ux = dx / dist, uy = dy / dist, move = dist - 0.2f;
      const float newX = A.x + move * ux;
      A.y = std::max(localGround(newX), A.y + move * uy);
      B.y = std::max(localGround(newX), B.y + move * uy);
      A.x = newX;
      B.x = newX;
    }
  };
  // Works outwards from the middle, so each column is drawn to a neighbour that has already
  // settled. With 10 columns, 3 to 0 follow their right neighbour, then 4 to 9 their left.
  const int half = n / 2;
  if (n >= 4)
    for (int j = half - 2; j >= 0; --j) relax(j, j + 1);
  for (int j = std::max(half - 1, 1); j <= n - 1; ++j) relax(j, j - 1);

  mesh->SetVertices(std::move(v));
  mesh->SetUVs(0, std::move(uv));
  mesh->SetTriangles(std::move(tris));
  // Normals and bounds come last because relax has moved the vertices.
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
}
