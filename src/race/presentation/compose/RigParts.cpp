/*
 * Builds the common parts of the photograph rigs and poses them. A rig is made by calling
 * MakeRigRoot, then hanging a camera and quads under it; all of them go on the rig layer, which is
 * what the camera's mask lets through. PoseRig is called before a photograph, and the caller
 * deactivates the rig afterwards.
 */
#include "race/presentation/compose/RigParts.h"

#include "core/Transform.h"
#include "engine/render/RenderLayers.h"

namespace compose {

engine::MeshRef UnitQuadMesh() {
  // Built on first use and shared by every rig quad, so changing this mesh would change them all.
  static const engine::MeshRef quad = [] {
    auto m = std::make_shared<engine::Mesh>("rigQuad");
    m->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    m->SetUVs(0, {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    m->SetTriangles({0, 1, 2, 2, 1, 3});
    m->RecalculateBounds();
    return m;
  }();
  return quad;
}

engine::Handle<engine::GameObject> MakeRigRoot(const std::string& name) {
  auto root = engine::GameObject::Create(name);
  root->layer = engine::kOffscreenRigLayer;
  root->transform().SetPosition(kRigPosition);
  return root;
}

engine::Camera* MakeRigCamera(engine::GameObject& root) {
  auto go = engine::GameObject::Create("Camera");
  go->layer = engine::kOffscreenRigLayer;
  go->transform().SetParent(&root.transform(), false);
  // From the middle of the square, a half-height of 0.5 covers y from 0 to 1. A quad at depth 0 is
  // 1 unit away, inside the 0.01 to 2 clip range.
  go->transform().SetLocalPosition({0.5f, 0.5f, -1.0f});
  auto* cam = go->AddComponent<engine::Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 0.5f;
  cam->nearClipPlane = 0.01f;
  cam->farClipPlane = 2.0f;
  cam->cullingMask = engine::kOffscreenRigMask;
  cam->backgroundColor = engine::Color(0, 0, 0, 0);
  cam->SetEnabled(false);
  return cam;
}

engine::MeshRenderer* MakeRigQuad(engine::Transform& parent, const std::string& name, RigRect r,
                                  engine::MaterialRef material, float depth) {
  auto go = engine::GameObject::Create(name);
  go->layer = engine::kOffscreenRigLayer;
  go->transform().SetParent(&parent, false);
  // Depth moves the quad towards the camera at z -1: a depth of 0.5 leaves it 0.5 away. Depths of
  // 0.99 and more fall before the near plane and are not drawn.
  go->transform().SetLocalPosition({r.x, r.y, -depth});
  go->transform().SetLocalScale({r.w, r.h, 1});
  go->AddComponent<engine::MeshFilter>()->sharedMesh = UnitQuadMesh();
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  if (material) renderer->SetSharedMaterial(std::move(material));
  return renderer;
}

// Sets the object itself and then all its descendants, for children that were created without the
// layer.
void SetLayerRecursively(engine::GameObject& go, int layer) {
  go.layer = layer;
  const engine::Transform& t = go.transform();
  for (int i = 0; i < t.childCount(); ++i) SetLayerRecursively(t.GetChild(i)->gameObject(), layer);
}

void PoseRig(engine::GameObject& root) {
  root.transform().SetPosition(kRigPosition);
  root.SetActive(true);
}

}  // namespace compose
