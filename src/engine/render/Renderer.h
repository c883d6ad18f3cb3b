#pragma once
// Renderers draw their object's geometry with their materials (one per sub-mesh; the last one
// serves any further sub-meshes). Sorting layer and order are kept for the batcher and the draw
// path, which orders transparent geometry by them (RenderSystem.h).
#include <memory>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Registered.h"

namespace engine {

struct StaticBatch;
class LODGroup;

class Renderer : public Component, public Registered<Renderer> {
 public:
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  // x, y scale and z, w offset of the light map lookup.
  Vector4 lightmapScaleOffset{1, 1, 0, 0};
  // Set by a backdrop that follows this camera and paints every pixel of its view opaque (its
  // shader writes its colour's alpha, which must be one): that camera then clears only depth.
  const class Camera* coversViewOf = nullptr;
  // With coversViewOf: the bottom part of that view (0..1 of its height) that nearer opaque
  // geometry always hides; the backdrop is not rasterised there.
  float viewHiddenBelow = 0.0f;
  // Lies wholly behind the geometry that hides a backdrop's viewHiddenBelow part of the view (a
  // background band behind the track): scissored off those rows too, in the views of cameras
  // whose backdrop says so. Its hidden fragments would only be depth-tested and dropped.
  bool behindBackdropCut = false;
  // With drawnTriangleCount at 0 or more: only that run of its first sub-mesh's triangles is
  // drawn, from drawnFirstTriangle (a strip whose shader would discard the rest spares their
  // fill); its box, and so its place in the draw order, stay the whole mesh's.
  int drawnFirstTriangle = 0;
  int drawnTriangleCount = -1;

  const std::vector<MaterialRef>& sharedMaterials() const { return sharedMaterials_; }
  void SetSharedMaterials(std::vector<MaterialRef> m) {
    sharedMaterials_ = std::move(m);
    ownMaterials_ = false;
  }
  MaterialRef sharedMaterial() const { return sharedMaterials_.empty() ? nullptr : sharedMaterials_[0]; }
  void SetSharedMaterial(MaterialRef m) { SetSharedMaterials({std::move(m)}); }
  // The renderer's own copies: made from the shared ones on first use, then kept.
  const std::vector<MaterialRef>& materials();
  MaterialRef material();
  void SetMaterials(std::vector<MaterialRef> m) {
    sharedMaterials_ = std::move(m);
    ownMaterials_ = true;
  }

  // World-space box of what it draws.
  virtual Bounds bounds() const = 0;
  virtual bool isParticleRenderer() const { return false; }
  // The mesh it draws (in its object's local space, or in world space when
  // batchesInWorldSpace), null when none.
  virtual const Mesh* drawMesh() const { return nullptr; }
  // Its mesh is in world space and is remade as it changes (particles, trails): the draw path
  // sends neighbours of one material out as one draw call.
  virtual bool batchesInWorldSpace() const { return false; }

  // Set by StaticBatching::Combine: the renderer then draws from the combined world-space copy.
  const StaticBatch* staticBatch() const { return staticBatch_.get(); }
  int staticBatchIndex() const { return staticBatchIndex_; }
  bool isPartOfStaticBatch() const { return staticBatch_ != nullptr; }

  // The level-of-detail group that draws this renderer at one of its levels, or null.
  const LODGroup* lodGroup() const;
  int lodIndex() const { return lodIndex_; }

 private:
  friend class StaticBatching;
  friend class LODGroup;
  Handle<LODGroup> lodGroup_;
  int lodIndex_ = -1;
  std::vector<MaterialRef> sharedMaterials_;
  bool ownMaterials_ = false;
  std::shared_ptr<const StaticBatch> staticBatch_;
  int staticBatchIndex_ = -1;
};

class MeshFilter : public Component {
 public:
  MeshRef sharedMesh;
  // The filter's own copy, made from the shared mesh on first use.
  MeshRef mesh();
  void SetMesh(MeshRef m) {
    sharedMesh = std::move(m);
    ownMesh_ = true;
  }

 private:
  bool ownMesh_ = false;
};

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer : public Renderer {
 public:
  Bounds bounds() const override;
  const Mesh* drawMesh() const override;
};

// Stands for a particle system's renderer: never drawn by the mesh path, left out of mesh
// batching and of tile bounds.
class ParticleSystemRenderer : public Renderer {
 public:
  Bounds bounds() const override;
  bool isParticleRenderer() const override { return true; }
};

// One merged set of meshes in world space; each member renderer owns a range of it.
struct StaticBatch {
  struct Range {
    int firstVertex = 0;
    int vertexCount = 0;
    std::vector<std::vector<int>> subMeshes;  // indices into the merged vertices
    std::vector<int> subMeshFirstIndex;       // where each sub-mesh starts in the merged index list
    Bounds bounds;                            // of its vertices
  };
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Color> colors;
  std::vector<Vector2> uvs;
  std::vector<Range> ranges;
  Bounds bounds;
  // The draw path's buffers of the merged copy: uploaded once.
  mutable GpuSlot gpu;
};

class StaticBatching {
 public:
  // Merges the meshes of the objects' mesh renderers (active or not) into one world-space
  // batch. Objects without a mesh renderer and a mesh are left out. Returns the number merged.
  static int Combine(const std::vector<GameObject*>& objects, GameObject* root);
};

}  // namespace engine
