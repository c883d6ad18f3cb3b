/*
 * Records where an object has been and turns those points into a ribbon mesh on demand. LateUpdate
 * drops expired points, then adds a point or moves the live head, and raises version_ without
 * touching the mesh. The first drawMesh or bounds call after that rebuilds the mesh, which is then
 * kept until version_ changes again.
 */
#include "engine/particles/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "core/Time.h"
#include "core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

// Keys at both ends, so setting an end colour has a key to change.
void EnsureEnds(Gradient& g) {
  if (g.colorKeys.empty()) g.colorKeys = {{Color::white(), 0}, {Color::white(), 1}};
  if (g.alphaKeys.empty()) g.alphaKeys = {{1, 0}, {1, 1}};
}

// Colour and alpha sit in separate key lists, so the alpha goes into the end's alpha key and the
// colour key is stored opaque. Key times and inner keys stay as they are.
void SetEnd(Gradient& g, Color c, bool start) {
  EnsureEnds(g);
  auto& ck = start ? g.colorKeys.front() : g.colorKeys.back();
  ck.color = Color(c.r, c.g, c.b, 1);
  (start ? g.alphaKeys.front() : g.alphaKeys.back()).alpha = c.a;
}

}  // namespace

// Built on first use and shared by every trail that falls back on it, so a change to it shows in
// all of them.
MaterialRef TrailRenderer::DefaultMaterial() {
  static MaterialRef material = [] {
    RenderSystem::RegisterBuiltinShaders();
    auto m = std::make_shared<Material>("Glimra/Trail");
    m->name = "Default-Trail";
    return m;
  }();
  return material;
}

void TrailRenderer::Awake() {
  if (sharedMaterials().empty()) SetSharedMaterial(DefaultMaterial());
}

void TrailRenderer::SetStartColor(Color c) { SetEnd(colorGradient, c, true); }
void TrailRenderer::SetEndColor(Color c) { SetEnd(colorGradient, c, false); }

void TrailRenderer::Clear() {
  points_.clear();
  headLive_ = false;
  ++version_;
}

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::zero();
  return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::DropExpired(int64_t now) {
  // Oldest first, so the expired ones are a run at the front.
  const int64_t life = Time::ToTicks(std::max(0.0f, time));
  // With time at 0 or below, life is 0 and even a point recorded on this very tick counts as
  // expired.
  size_t k = 0;
  while (k < points_.size() && now - points_[k].ticks >= life) ++k;
  if (k > 0) points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(k));
}

void TrailRenderer::LateUpdate() {
  const int64_t now = Time::timeTicks();
  DropExpired(now);
  headLive_ = false;
  if (emitting) {
    const Vector3 at = transform().position();
    if (points_.empty() || Vector3::Distance(points_.back().position, at) >= minVertexDistance) {
      points_.push_back({at, now});
    } else {
      // Too close to the last point to record, so only the drawn end follows the object. A
      // recorded point is itself the newest end and needs no separate head.
      headLive_ = true;
      head_ = at;
      headTicks_ = now;
    }
  }
  // Raised even when the object stands still, because the points' ages, and with them width and
  // colour, move on with the clock.
  ++version_;
}

Bounds TrailRenderer::bounds() const {
  const Mesh* m = drawMesh();
  if (!m || m->vertexCount() == 0) return Bounds(transform().position(), Vector3::zero());
  // The mesh's box holds the centre line; the widest half width around it covers the ribbon.
  float widest = 0;
  for (const Vector3& n : m->normals()) widest = std::max(widest, n.magnitude());
  Bounds b = m->bounds();
  b.extents = b.extents + Vector3(widest, widest, widest);
  return b;
}

const Mesh* TrailRenderer::drawMesh() const {
  Rebuild();
  return mesh_.get();
}

void TrailRenderer::Rebuild() const {
  if (mesh_ && builtVersion_ == version_) return;
  builtVersion_ = version_;
  if (!mesh_) mesh_ = std::make_shared<Mesh>("Trail");
  auto& vertices = scratchVertices_;
  auto& normals = scratchNormals_;
  auto& colors = scratchColors_;
  auto& uvs = scratchUVs_;
  auto& indices = scratchIndices_;
  vertices.clear();
  normals.clear();
  colors.clear();
  uvs.clear();
  indices.clear();
  const int64_t now = Time::timeTicks();
  const double life = static_cast<double>(Time::ToTicks(time));
  // Head first: the moving head, then the points from the newest back.
  const int n = positionCount() + (headLive_ ? 1 : 0);
  auto pointAt = [&](int i) -> const Vector3& {
    if (headLive_) {
      if (i == 0) return head_;
      --i;
    }
    return points_[points_.size() - 1 - static_cast<size_t>(i)].position;
  };
  auto ticksAt = [&](int i) {
    if (headLive_) {
      if (i == 0) return headTicks_;
      --i;
    }
    return points_[points_.size() - 1 - static_cast<size_t>(i)].ticks;
  };
  if (n >= 2) {
    Vector3 lastTangent(1, 0, 0);
    for (int i = 0; i < n; ++i) {
      const Vector3 p = pointAt(i);
      // Runs from the older neighbour to the newer one; at either end the point itself stands in
      // for the missing neighbour. If the two coincide, the previous tangent is reused instead of
      // dividing by zero.
      Vector3 d = pointAt(std::max(i - 1, 0)) - pointAt(std::min(i + 1, n - 1));
      const float len = d.magnitude();
      const Vector3 tangent = len > 1e-6f ? d * (1.0f / len) : lastTangent;
      lastTangent = tangent;
      // With time at 5, a point recorded 2 s ago gets age 0.4.
      const float age =
          life > 0 ? static_cast<float>(std::clamp(static_cast<double>(now - ticksAt(i)) / life, 0.0, 1.0)) : 1.0f;
      const float half = 0.5f * std::max(0.0f, widthCurve.Evaluate(age) * widthMultiplier);
      const Color c = colorGradient.Evaluate(age);
      const float u = static_cast<float>(i) / static_cast<float>(n - 1);
      for (float v : {0.0f, 1.0f}) {
        vertices.push_back(p);
        normals.push_back(tangent * half);
        colors.push_back(c);
        uvs.push_back(Vector2(u, v));
      }
      // Joins this point's vertex pair to the one before it: i = 2 gives j = 2 and the triangles
      // 2, 3, 4 and 3, 5, 4.
      if (i > 0) {
        const int j = 2 * (i - 1);
        for (int k : {j, j + 1, j + 2, j + 1, j + 3, j + 2}) indices.push_back(k);
      }
    }
  }
  // With fewer than two points the lists are empty, so the ribbon built earlier goes away.
  mesh_->Assign(vertices, normals, colors, uvs, indices);
  mesh_->RecalculateBounds();
}

}  // namespace engine
