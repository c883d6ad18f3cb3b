/*
 * Turns boxes, tubes and balls into flat-shaded triangles. Each shape computes its corner points
 * and hands every side to Face, which appends to the shared vertex, normal, weight and index
 * lists. Face calls weigh as it adds each vertex, so weigh must be set before the shape it applies
 * to. Finish copies the lists into a mesh and leaves the builder as it was.
 */
#include "MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace meshgen {

BoneWeight OnBone(int bone) {
  BoneWeight w;
  w.boneIndex[0] = bone;
  w.weight[0] = 1;
  return w;
}

BoneWeight Blend(int a, int b, float share) {
  // A vertex outside a blend range gives a share beyond 0..1: with lo 0, hi 2 and x 3 it is 1.5,
  // which becomes 1 and lands wholly on b.
  share = std::clamp(share, 0.0f, 1.0f);
  if (a == b || share <= 0) return OnBone(a);
  if (share >= 1) return OnBone(b);
  BoneWeight w;
  w.boneIndex[0] = a;
  w.boneIndex[1] = b;
  w.weight[0] = 1 - share;
  w.weight[1] = share;
  return w;
}

void MeshBuilder::Face(const std::vector<Vector3>& p, Vector3 inside, const std::vector<float>& along) {
  Vector3 n;
  // The first corners may coincide, so the search goes on along the fan: a tube with rb 0 has
  // equal second and third corners, and only the second triangle gives a normal.
  for (size_t i = 1; i + 1 < p.size() && n.sqrMagnitude() < 1e-12f; ++i)
    n = Vector3::Cross(p[i] - p[0], p[i + 1] - p[0]);
  if (n.sqrMagnitude() < 1e-12f) return;  // degenerate: nothing to draw
  n = n.normalized();
  Vector3 mid;
  for (const auto& q : p) mid += q;
  mid = mid / static_cast<float>(p.size());
  if (Vector3::Dot(n, mid - inside) < 0) n = -n;
  // Corners are never shared between faces, since each face needs its own normal; the indices are
  // therefore offset by the vertices already there.
  const auto first = static_cast<int>(vertices_.size());
  for (size_t i = 0; i < p.size(); ++i) {
    vertices_.push_back(p[i]);
    normals_.push_back(n);
    weights_.push_back(weigh(p[i], i < along.size() ? along[i] : 0.0f));
  }
  for (int i = 1; i + 1 < static_cast<int>(p.size()); ++i) {
    indices_.push_back(first);
    indices_.push_back(first + i);
    indices_.push_back(first + i + 1);
  }
}

void MeshBuilder::Box(Vector3 c, Vector3 s, float taper, float lean, float angle) {
  const float hx = s.x * 0.5f, hy = s.y * 0.5f, hz = s.z * 0.5f;
  const float rad = angle * std::numbers::pi_v<float> / 180.0f;
  const float cs = std::cos(rad), sn = std::sin(rad);
  auto at = [&](float x, float y, float z) { return Vector3(c.x + x * cs - y * sn, c.y + x * sn + y * cs, c.z + z); };
  Vector3 k[8];
  for (int i = 0; i < 8; ++i) {
    const bool top = (i & 2) != 0;
    // Taper scales before lean shifts: size.x 2, taper 0.5 and lean 0.25 put the top between x
    // -0.25 and 0.75, before the turn.
    const float x = ((i & 1) ? hx : -hx) * (top ? taper : 1.0f) + (top ? lean : 0.0f);
    k[i] = at(x, top ? hy : -hy, (i & 4) ? hz : -hz);
  }
  // Bits 0, 1 and 2 of a corner's index pick +x, top and +z. Each row walks around its side, as
  // the fan in Face needs.
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& f : faces) Face({k[f[0]], k[f[1]], k[f[2]], k[f[3]]}, c, {});
}

void MeshBuilder::Tube(Vector3 a, Vector3 b, float ra, float rb, int segments) {
  segments = std::max(segments, 3);
  const Vector3 axis = (b - a).normalized();
  // Two directions across the axis.
  const Vector3 helper = std::fabs(axis.z) < 0.9f ? Vector3::forward() : Vector3::right();
  const Vector3 u = Vector3::Cross(axis, helper).normalized();
  const Vector3 v = Vector3::Cross(axis, u).normalized();
  const Vector3 mid = (a + b) * 0.5f;
  auto ring = [&](Vector3 o, float r, int i) {
    const float t = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
    return o + u * (std::cos(t) * r) + v * (std::sin(t) * r);
  };
  std::vector<Vector3> capA, capB;
  for (int i = 0; i < segments; ++i) {
    Face({ring(a, ra, i), ring(b, rb, i), ring(b, rb, i + 1), ring(a, ra, i + 1)}, mid, {0, 1, 1, 0});
    capA.push_back(ring(a, ra, i));
    capB.push_back(ring(b, rb, i));
  }
  Face(capA, mid, std::vector<float>(capA.size(), 0.0f));
  Face(capB, mid, std::vector<float>(capB.size(), 1.0f));
}

void MeshBuilder::Ball(Vector3 c, Vector3 r, int segments) {
  segments = std::max(segments, 4);
  const int rings = std::max(segments / 2, 2);
  auto at = [&](int ring, int seg) {
    const float phi = std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
    const float th = 2.0f * std::numbers::pi_v<float> * static_cast<float>(seg) / static_cast<float>(segments);
    return Vector3(c.x + r.x * std::sin(phi) * std::cos(th), c.y + r.y * std::cos(phi),
                   c.z + r.z * std::sin(phi) * std::sin(th));
  };
  for (int ring = 0; ring < rings; ++ring)
    for (int seg = 0; seg < segments; ++seg) {
      // All segments meet in one point at the poles, so the first and last rings are triangles: 8
      // segments make 4 rings, 16 triangles and 16 quads.
      if (ring == 0)
        Face({at(0, 0), at(1, seg + 1), at(1, seg)}, c, {});
      else if (ring == rings - 1)
        Face({at(ring, seg), at(ring, seg + 1), at(rings, 0)}, c, {});
      else
        Face({at(ring, seg), at(ring, seg + 1), at(ring + 1, seg + 1), at(ring + 1, seg)}, c, {});
    }
}

engine::Mesh MeshBuilder::Finish(const std::string& name, const std::vector<engine::Matrix4x4>* bindposes) const {
  engine::Mesh m(name);
  m.SetVertices(vertices_);
  m.SetNormals(normals_);
  Vector3 lo = vertices_.empty() ? Vector3() : vertices_[0], hi = lo;
  for (const auto& p : vertices_) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  // The floor avoids dividing by zero when the mesh has no width or height; that uv coordinate is
  // then 0.
  const float w = std::max(hi.x - lo.x, 1e-6f), h = std::max(hi.y - lo.y, 1e-6f);
  std::vector<engine::Vector2> uvs;
  uvs.reserve(vertices_.size());
  for (const auto& p : vertices_) uvs.emplace_back((p.x - lo.x) / w, (p.y - lo.y) / h);
  m.SetUVs(0, std::move(uvs));
  m.SetTriangles(indices_);
  if (bindposes) {
    m.SetBoneWeights(weights_);
    m.SetBindposes(*bindposes);
  }
  m.RecalculateBounds();
  return m;
}

}  // namespace meshgen
