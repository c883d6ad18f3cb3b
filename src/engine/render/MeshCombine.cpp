/*
 * Joins the meshes of several renderers into one mesh with a matching material list. It first
 * collects a placed instance per renderer and a material per sub-mesh, in the same order, then
 * lets Mesh::CombineMeshes build the geometry unmerged. On request, sub-meshes sharing a material
 * are then regrouped, which relies on entry i of the material list belonging to sub-mesh i.
 */
#include "engine/render/MeshCombine.h"

#include <algorithm>

#include "core/Transform.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/Renderer.h"

namespace engine {

CombinedMesh CombineRenderers(const std::vector<MeshRenderer*>& renderers, const Transform* into,
                              bool mergeSameMaterial) {
  const Matrix4x4 toTarget = into ? WorldToLocalMatrix(*into) : Matrix4x4::identity();
  std::vector<CombineInstance> parts;
  std::vector<MaterialRef> partMaterials;
  for (MeshRenderer* r : renderers) {
    const Mesh* m = r ? r->drawMesh() : nullptr;
    const auto& mats = r ? r->sharedMaterials() : std::vector<MaterialRef>{};
    if (!m || mats.empty()) continue;
    // Read from the right: from the renderer's space to the world, then into the target's space.
    const Matrix4x4 t = toTarget * LocalToWorldMatrix(r->transform());
    parts.push_back({m, -1, t});
    // Three sub-meshes with two materials take materials 0, 1 and 1.
    for (int s = 0; s < m->subMeshCount(); ++s)
      partMaterials.push_back(mats[std::min(static_cast<size_t>(s), mats.size() - 1)]);
  }
  CombinedMesh out;
  out.mesh = std::make_shared<Mesh>("combined");
  out.mesh->CombineMeshes(parts, false, true);
  if (!mergeSameMaterial) {
    out.materials = std::move(partMaterials);
    return out;
  }
  // Regroup the sub-meshes by material, keeping their triangles in order.
  std::vector<std::vector<int>> groups;
  for (size_t i = 0; i < partMaterials.size(); ++i) {
    const auto at = std::find(out.materials.begin(), out.materials.end(), partMaterials[i]);
    // For a new material this equals the current count, which is the index of the group appended
    // just below.
    const auto g = static_cast<size_t>(at - out.materials.begin());
    if (at == out.materials.end()) {
      out.materials.push_back(partMaterials[i]);
      groups.emplace_back();
    }
    const auto& idx = out.mesh->GetTriangles(static_cast<int>(i));
    groups[g].insert(groups[g].end(), idx.begin(), idx.end());
  }
  // Materials A, B, A leave two groups: A with the triangles of sub-meshes 0 and 2, then B. The
  // groups are copies, so the old sub-meshes can now be cut down and overwritten.
  out.mesh->SetSubMeshCount(static_cast<int>(std::max<size_t>(groups.size(), 1)));
  for (size_t g = 0; g < groups.size(); ++g) out.mesh->SetTriangles(std::move(groups[g]), static_cast<int>(g));
  return out;
}

}  // namespace engine
