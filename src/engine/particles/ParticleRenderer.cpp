/*
 * Turns the live particles of the ParticleSystem on the same object into one mesh of quads, sorted
 * for a single chosen camera. drawMesh is the way in: it calls Rebuild, which compares the
 * system's version, the object's transform and the camera's pose with those of the last build and
 * returns early when nothing differs. Otherwise it sorts particle indices by depth and refills the
 * scratch lists that are assigned to the mesh. bounds works apart from the mesh, straight from the
 * particles.
 */
#include "engine/particles/ParticleRenderer.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

// The camera the quads are ordered for: the enabled one tagged "MainCamera", else the enabled
// one drawn first. Walks the registry, so it allocates nothing.
const Camera* SortCamera() {
  const Camera* best = nullptr;
  for (const Camera* c : Camera::registered()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->CompareTag("MainCamera")) return c;
    // Equal depths are settled by the lower instance id, so the choice does not hang on the order
    // of the registry.
    if (!best || c->depth < best->depth || (c->depth == best->depth && c->GetInstanceID() < best->GetInstanceID()))
      best = c;
  }
  return best;
}

}  // namespace

MaterialRef ParticleBillboardRenderer::DefaultMaterial() {
  // Built on first use and then shared by every renderer that falls back to it, so a change to
  // this material shows in all of them. The shaders are registered before the material that names
  // one.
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
    const Vector2 s = ps->GetCurrentSize2D(p);
    // A rotated quad stays inside the circle through its corners.
    const float r = 0.5f * std::sqrt(s.x * s.x + s.y * s.y) * sizeScale;
    // The box is a cube because the quad may face any way. A 3 by 4 quad at sizeScale 1 has r =
    // 2.5 and a box with sides of 5.
    const Bounds one(c, Vector3(2 * r, 2 * r, 2 * r));
    // The first box replaces the default one, which would otherwise be counted in the result.
    if (first) {
      b = one;
      first = false;
    } else {
      b.Encapsulate(one);
    }
  }
  return b;
}

// Const for the caller, yet it may refill the mutable mesh. The renderer keeps the mesh, and the
// next rebuild overwrites its contents.
const Mesh* ParticleBillboardRenderer::drawMesh() const {
  Rebuild();
  return mesh_.get();
}

void ParticleBillboardRenderer::Rebuild() const {
  const auto* ps = GetComponent<ParticleSystem>();
  const Transform& t = transform();
  const uint64_t version = ps ? ps->version() : 0;
  const Camera* cam = SortCamera();
  const Vector3 eye = cam ? cam->transform().position() : Vector3::zero();
  const Vector3 forward = cam ? cam->transform().forward() : Vector3::forward();
  if (mesh_ && version == builtVersion_ && t.position() == builtPosition_ && t.rotation() == builtRotation_ &&
      t.lossyScale() == builtScale_ && eye == builtEye_ && forward == builtForward_)
    return;
  builtVersion_ = version;
  builtPosition_ = t.position();
  builtRotation_ = t.rotation();
  builtScale_ = t.lossyScale();
  builtEye_ = eye;
  builtForward_ = forward;
  if (!mesh_) mesh_ = std::make_shared<Mesh>("Particles");
  // The lists keep their storage from rebuild to rebuild, and so does the mesh.
  auto& vertices = scratchVertices_;
  auto& corners = scratchCorners_;
  auto& colors = scratchColors_;
  auto& uvs = scratchUVs_;
  auto& indices = scratchIndices_;
  vertices.clear();
  corners.clear();
  colors.clear();
  uvs.clear();
  indices.clear();
  order_.clear();
  depth_.clear();
  if (ps) {
    const auto& all = ps->particles();
    // Back to front: the farthest along the camera's view first.
    for (size_t i = 0; i < all.size(); ++i) {
      order_.push_back(static_cast<int>(i));
      // Depth is measured along the view direction, not as the distance to the eye; it is negative
      // behind the camera.
      depth_.push_back(Vector3::Dot(ps->WorldPosition(all[i]) - eye, forward));
    }
    // Only indices are sorted, so depth_ stays addressed by particle. Since std::sort is not
    // stable, equal depths fall back to the index; otherwise overlapping quads could swap places
    // between rebuilds.
    std::sort(order_.begin(), order_.end(), [this](int a, int b) {
      const float da = depth_[static_cast<size_t>(a)], db = depth_[static_cast<size_t>(b)];
      if (da != db) return da > db;
      return a < b;
    });
    static constexpr float kCorner[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int i : order_) {
      const Particle& p = all[static_cast<size_t>(i)];
      const Vector3 c = ps->WorldPosition(p);
      const Vector2 size = ps->GetCurrentSize2D(p);
      const float hx = 0.5f * size.x * sizeScale, hy = 0.5f * size.y * sizeScale;
      const float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
      const Color col = ps->GetCurrentColor(p);
      const int first = static_cast<int>(vertices.size());
      for (const auto& k : kCorner) {
        const float x = k[0] * hx, y = k[1] * hy;
        vertices.push_back(c);
        // The corner turned by the particle's rotation in the quad's plane: with half sizes 1 and
        // 0.5 and a quarter turn, corner (1, 1) goes to (-0.5, 1).
        corners.push_back(Vector3(x * cs - y * sn, x * sn + y * cs, 0));
        colors.push_back(col);
        uvs.push_back(Vector2((k[0] + 1) * 0.5f, (k[1] + 1) * 0.5f));
      }
      // Two triangles with the same winding share the edge between corners 1 and 2. The second
      // quad starts at vertex 4 and gets 4, 5, 6, 6, 5, 7.
      for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(first + k);
    }
  }
  mesh_->Assign(vertices, corners, colors, uvs, indices);
  mesh_->RecalculateBounds();
}

}  // namespace engine
