#pragma once
// Draws a skinned mesh through bone transforms: each vertex follows up to four bones by its
// weights, from where the mesh's bind poses put it (skinned in the GL vertex shader). The
// renderer's own transform does not move the mesh; its bones do. A mesh without bone weights or
// bind poses is drawn as a plain mesh at the renderer's transform. Skinning is Mesh.vert's
// "SKINNED" variant: a shader program with a vertex stage of its own does not skin.
#include <vector>

#include "core/Object.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/Renderer.h"

namespace engine {

class Transform;

class SkinnedMeshRenderer : public Renderer {
 public:
  // The draw path's limit of bones a mesh can use; bone indices beyond it follow bone 0.
  static constexpr int kMaxBones = 48;

  MeshRef sharedMesh;
  Transform* rootBone = nullptr;

  // Bone i moves the vertices that weigh on index i, through bind pose i. A missing or
  // destroyed bone stands still at the renderer's transform.
  std::vector<Transform*> bones() const;
  void SetBones(const std::vector<Transform*>& bones);
  int boneCount() const { return static_cast<int>(bones_.size()); }

  const Mesh* drawMesh() const override { return sharedMesh.get(); }
  // The world box of every pose the bones can give: each used bone's skin matrix applied to the
  // mesh's box, joined (a blend of bones stays inside their joined boxes).
  Bounds bounds() const override;

  // Fills `out` (at most kMaxBones) with bone world matrix x bind pose, the skin matrices the
  // vertex shader blends; with `worldBox` also the box above. Returns the count, 0 when the
  // mesh is not skinned.
  int SkinMatrices(Matrix4x4* out, int max, Bounds* worldBox) const;

 private:
  std::vector<Handle<Transform>> bones_;
};

}  // namespace engine
