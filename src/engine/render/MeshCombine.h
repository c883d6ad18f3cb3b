#pragma once
// Combining renderers into one mesh: their meshes brought into one space with the materials
// that draw each sub-mesh, so one renderer can draw what several did.
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer;
class Transform;

struct CombinedMesh {
  MeshRef mesh;
  std::vector<MaterialRef> materials;  // one per sub-mesh of `mesh`
};

// The meshes of the renderers (their MeshFilter's), each placed into the space of `into` (the
// world when null). Every sub-mesh keeps the material that drew it (a renderer's last material
// serves its further sub-meshes); with mergeSameMaterial, sub-meshes drawn with the same
// material join into one, in the order their materials first appear. Renderers without a mesh
// or a material are left out.
CombinedMesh CombineRenderers(const std::vector<MeshRenderer*>& renderers, const Transform* into,
                              bool mergeSameMaterial);

}  // namespace engine
