#include "engine/particles/ParticleRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

namespace engine {

MaterialRef ParticleBillboardRenderer::DefaultMaterial() {
  static MaterialRef material = [] {
    RenderSystem::RegisterBuiltinShaders();
    auto m = std::make_shared<Material>("Glimra/Particles");
    m->name = "Default-Particle";
    return m;
  }();
  return material;
}

void ParticleBillboardRenderer::Awake() {
  if (sharedMaterials().empty()) SetSharedMaterial(DefaultMaterial());
}

Bounds ParticleBillboardRenderer::bounds() const {
  const auto* ps = GetComponent<ParticleSystem>();
  if (!ps || ps->particleCount() == 0) return Bounds(transform().position(), Vector3::zero());
  bool first = true;
  Bounds b;
  for (const Particle& p : ps->particles()) {
    const Vector3 c = ps->WorldPosition(p);
    const float h = 0.5f * ps->GetCurrentSize(p) * sizeScale;
    const Bounds one(c, Vector3(2 * h, 2 * h, 0));
    if (first) {
      b = one;
      first = false;
    } else {
      b.Encapsulate(one);
    }
  }
  return b;
}

const Mesh* ParticleBillboardRenderer::drawMesh() const {
  Rebuild();
  return mesh_.get();
}

void ParticleBillboardRenderer::Rebuild() const {
  const auto* ps = GetComponent<ParticleSystem>();
  const Transform& t = transform();
  const uint64_t version = ps ? ps->version() : 0;
  if (mesh_ && version == builtVersion_ && t.position() == builtPosition_ && t.rotation() == builtRotation_ &&
      t.lossyScale() == builtScale_)
    return;
  builtVersion_ = version;
  builtPosition_ = t.position();
  builtRotation_ = t.rotation();
  builtScale_ = t.lossyScale();
  if (!mesh_) mesh_ = std::make_shared<Mesh>("Particles");
  // The lists keep their storage from rebuild to rebuild, and so does the mesh.
  auto& vertices = scratchVertices_;
  auto& colors = scratchColors_;
  auto& uvs = scratchUVs_;
  auto& indices = scratchIndices_;
  vertices.clear();
  colors.clear();
  uvs.clear();
  indices.clear();
  const int n = ps ? ps->particleCount() : 0;
  vertices.reserve(static_cast<size_t>(n) * (kRimVertices + 1));
  colors.reserve(static_cast<size_t>(n) * (kRimVertices + 1));
  uvs.reserve(static_cast<size_t>(n) * (kRimVertices + 1));
  indices.reserve(static_cast<size_t>(n) * kRimVertices * 3);
  if (ps) {
    // The rim directions of the disc, counter-clockwise from +x.
    static const auto kRim = [] {
      std::array<Vector2, kRimVertices> rim{};
      for (int i = 0; i < kRimVertices; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kRimVertices;
        rim[static_cast<size_t>(i)] = Vector2(std::cos(a), std::sin(a));
      }
      return rim;
    }();
    for (const Particle& p : ps->particles()) {
      const Vector3 c = ps->WorldPosition(p);
      const float h = 0.5f * ps->GetCurrentSize(p) * sizeScale;
      const Color col = ps->GetCurrentColor(p);
      const Color rimColor(col.r, col.g, col.b, col.a * edgeAlpha);
      const int first = static_cast<int>(vertices.size());
      vertices.push_back(t.InverseTransformPoint(c));
      colors.push_back(col);
      uvs.push_back(Vector2(0.5f, 0.5f));
      for (const Vector2& k : kRim) {
        vertices.push_back(t.InverseTransformPoint(c + Vector3(k.x * h, k.y * h, 0)));
        colors.push_back(rimColor);
        uvs.push_back(Vector2((k.x + 1) * 0.5f, (k.y + 1) * 0.5f));
      }
      for (int i = 0; i < kRimVertices; ++i) {
        indices.push_back(first);
        indices.push_back(first + 1 + i);
        indices.push_back(first + 1 + (i + 1) % kRimVertices);
      }
    }
  }
  mesh_->Assign(vertices, colors, uvs, indices);
  mesh_->RecalculateBounds();
}

}  // namespace engine
