#pragma once
// The pieces every photograph rig is made of: a root on the off-screen rig layer, an
// orthographic camera framing the rig's unit square (x and y from 0 to 1 in the root's space,
// so a quad's local position and scale are its rectangle in the picture), and unit quads.
#include <string>

#include "core/GameObject.h"
#include "core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace compose {

// Where the rigs stand while they photograph.
inline const engine::Vector3 kRigPosition{20, 10, 10};

// Rectangle in the unit square: origin (x, y), size (w, h).
struct RigRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool operator==(const RigRect&) const = default;
};

// The unit square from (0, 0) to (1, 1) with texture coordinates matching its corners.
engine::MeshRef UnitQuadMesh();
engine::Handle<engine::GameObject> MakeRigRoot(const std::string& name);
// A disabled camera under the root that sees only the rig layer, clearing to transparent black.
engine::Camera* MakeRigCamera(engine::GameObject& root);
// A quad filling the rectangle, `depth` in front of the camera's far side (larger: nearer).
engine::MeshRenderer* MakeRigQuad(engine::Transform& parent, const std::string& name, RigRect r,
                                  engine::MaterialRef material, float depth = 0);
void SetLayerRecursively(engine::GameObject& go, int layer);
// Moves the rig to kRigPosition and activates it.
void PoseRig(engine::GameObject& root);

}  // namespace compose
