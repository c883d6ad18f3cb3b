/*
 * Clones shared materials and meshes when a caller first asks for its own, gives renderers their
 * world boxes, and merges meshes into static batches. The clones replace the shared entries in
 * place, so later readers see them through the same fields. StaticBatching::Combine copies
 * geometry to world space and hands one batch to the renderers it merged; from then on
 * MeshRenderer::bounds answers from that batch instead of the MeshFilter's mesh.
 */
#include "engine/render/Renderer.h"

#include <array>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "engine/render/LODGroup.h"

namespace engine {
// Clones into sharedMaterials_ itself, so sharedMaterials() returns the copies afterwards.
// SetSharedMaterials clears the flag, and the next call here clones again.
const std::vector<MaterialRef>& Renderer::materials() {
  if (!ownMaterials_) {
    for (auto& m : sharedMaterials_)
      if (m) m = m->Clone();
    ownMaterials_ = true;
  }
  return sharedMaterials_;
}

MaterialRef Renderer::material() {
  const auto& m = materials();
  return m.empty() ? nullptr : m[0];
}

const LODGroup* Renderer::lodGroup() const { return lodGroup_.Get(); }

MeshRef MeshFilter::mesh() {
  if (!ownMesh_) {
    sharedMesh = sharedMesh ? sharedMesh->Clone() : std::make_shared<Mesh>();
    ownMesh_ = true;
  }
  return sharedMesh;
}

namespace {
Bounds TransformBounds(const Bounds& local, const Transform& t) {
  const Vector3 lo = local.min(), hi = local.max();
  Bounds out;
  bool first = true;
  for (int i = 0; i < 8; ++i) {
    // Bits of i pick the corner: 5 (binary 101) takes hi.x, lo.y, hi.z. All eight are needed,
    // since a rotation can make any of them the extreme.
    const Vector3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    const Vector3 w = t.TransformPoint(c);
    if (first) {
      out = Bounds(w, Vector3::zero());
      first = false;
    } else {
      out.Encapsulate(w);
    }
  }
  return out;
}
}  // namespace

const Mesh* MeshRenderer::drawMesh() const {
  auto* f = GetComponent<MeshFilter>();
  return f ? f->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
  if (const auto* b = staticBatch()) {
    // Fixed when combined: moving the object later changes neither its range nor this box.
    const auto& r = b->ranges[static_cast<size_t>(staticBatchIndex())];
    if (r.vertexCount == 0) return Bounds(transform().position(), Vector3::zero());
    return r.bounds;
  }
  const Mesh* m = drawMesh();
  if (!m) return Bounds(transform().position(), Vector3::zero());
  return TransformBounds(m->bounds(), transform());
}

Bounds ParticleSystemRenderer::bounds() const { return Bounds(transform().position(), Vector3::zero()); }

int StaticBatching::Combine(const std::vector<GameObject*>& objects, GameObject* root) {
  (void)root;  // the merged copy is kept in world space, so no root transform is needed
  auto batch = std::make_shared<StaticBatch>();
  std::vector<MeshRenderer*> members;
  int indexCount = 0;
  for (GameObject* go : objects) {
    if (!go) continue;
    auto* r = go->GetComponent<MeshRenderer>();
    const Mesh* m = r ? r->drawMesh() : nullptr;
    if (!r || !m || r->isPartOfStaticBatch()) continue;
    StaticBatch::Range range;
    range.firstVertex = static_cast<int>(batch->vertices.size());
    range.vertexCount = m->vertexCount();
    const Transform& t = go->transform();
    const Quaternion rot = t.rotation();
    const auto& v = m->vertices();
    const auto& n = m->normals();
    const auto& c = m->colors();
    const auto& uv = m->uv(0);
    for (size_t i = 0; i < v.size(); ++i) {
      batch->vertices.push_back(t.TransformPoint(v[i]));
      // Missing attributes get defaults so that the four arrays stay equally long and share one
      // index.
      batch->normals.push_back(i < n.size() ? (rot * n[i]).normalized() : Vector3::zero());
      batch->colors.push_back(i < c.size() ? c[i] : Color::white());
      batch->uvs.push_back(i < uv.size() ? uv[i] : Vector2::zero());
    }
    if (range.vertexCount > 0) {
      range.bounds = Bounds(batch->vertices[static_cast<size_t>(range.firstVertex)], Vector3::zero());
      for (int i = 0; i < range.vertexCount; ++i)
        range.bounds.Encapsulate(batch->vertices[static_cast<size_t>(range.firstVertex + i)]);
    }
    for (int s = 0; s < m->subMeshCount(); ++s) {
      std::vector<int> idx = m->GetTriangles(s);
      // Mesh indices count from 0, merged ones from firstVertex: after a mesh of 4 vertices, index
      // 2 of the next becomes 6.
      for (int& i : idx) i += range.firstVertex;
      range.subMeshFirstIndex.push_back(indexCount);
      indexCount += static_cast<int>(idx.size());
      range.subMeshes.push_back(std::move(idx));
    }
    batch->ranges.push_back(std::move(range));
    members.push_back(r);
  }
  if (members.empty()) return 0;
  batch->bounds = Bounds(batch->vertices.empty() ? Vector3::zero() : batch->vertices[0], Vector3::zero());
  for (const auto& p : batch->vertices) batch->bounds.Encapsulate(p);
  // Assigned only once the batch is complete; members and ranges grew together, so i fits both.
  for (size_t i = 0; i < members.size(); ++i) {
    members[i]->staticBatch_ = batch;
    members[i]->staticBatchIndex_ = static_cast<int>(i);
  }
  return static_cast<int>(members.size());
}

}  // namespace engine
