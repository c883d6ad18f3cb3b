#pragma once
// Triangle meshes: vertices with optional normals, colours and four texture-coordinate channels,
// one index list per sub-mesh, and for skinning four bone weights a vertex with one bind pose a
// bone. Shared between owners by std::shared_ptr; a renderer draws the mesh of its object's
// MeshFilter, a SkinnedMeshRenderer its own mesh through its bones.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Math.h"
#include "engine/render/Bounds.h"
#include "engine/render/GpuSlot.h"
#include "engine/render/Matrix4x4.h"

namespace engine {

// Up to four bones move a vertex; weights of a vertex add up to one (unused slots weigh zero).
struct BoneWeight {
  int boneIndex[4] = {0, 0, 0, 0};
  float weight[4] = {0, 0, 0, 0};
  bool operator==(const BoneWeight&) const = default;
};

class Mesh;
// One mesh (or one of its sub-meshes) placed by a matrix, for Mesh::CombineMeshes.
struct CombineInstance {
  const Mesh* mesh = nullptr;
  int subMeshIndex = -1;  // -1: every sub-mesh of the mesh
  Matrix4x4 transform;
};

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name_) : name(std::move(name_)) {}

  std::string name;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  // Replacing the vertices keeps the other channels only when their length still matches.
  void SetVertices(std::vector<Vector3> v);
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  const std::vector<Vector3>& normals() const { return normals_; }
  void SetNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    ++version_;
  }
  const std::vector<Color>& colors() const { return colors_; }
  void SetColors(std::vector<Color> c) {
    colors_ = std::move(c);
    ++version_;
  }
  // Channel 0..3; an absent channel is an empty list.
  const std::vector<Vector2>& uv(int channel = 0) const;
  void SetUVs(int channel, std::vector<Vector2> uvs);

  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  void SetSubMeshCount(int count) { subMeshes_.resize(static_cast<size_t>(std::max(count, 0))); }
  // Indices of one sub-mesh (three per triangle); empty for an unknown sub-mesh.
  const std::vector<int>& GetTriangles(int subMesh = 0) const;
  // Where a sub-mesh starts in the order triangles() lists them (and the device's index buffer).
  int GetIndexStart(int subMesh) const;
  // Throws std::out_of_range for an index outside the vertex list.
  void SetTriangles(std::vector<int> indices, int subMesh = 0);
  // All sub-meshes in order.
  std::vector<int> triangles() const;

  // Replaces the whole mesh with one sub-mesh, copying into the mesh's own storage, so a mesh
  // remade every frame allocates nothing once it has grown. Throws std::out_of_range for an
  // index outside the vertices; absent colours or uvs are empty lists.
  void Assign(const std::vector<Vector3>& vertices, const std::vector<Color>& colors, const std::vector<Vector2>& uv0,
              const std::vector<int>& indices);
  // The same with normals (empty or one per vertex).
  void Assign(const std::vector<Vector3>& vertices, const std::vector<Vector3>& normals,
              const std::vector<Color>& colors, const std::vector<Vector2>& uv0, const std::vector<int>& indices);

  // Skinning: one weight record per vertex (or none) and one bind pose per bone, the matrix from
  // the mesh's space into the bone's space at bind time. Bone indices beyond the bind poses are
  // refused by the mesh file reader; the draw path treats them as bone 0.
  const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
  void SetBoneWeights(std::vector<BoneWeight> w) {
    boneWeights_ = std::move(w);
    ++version_;
  }
  const std::vector<Matrix4x4>& bindposes() const { return bindposes_; }
  void SetBindposes(std::vector<Matrix4x4> b) {
    bindposes_ = std::move(b);
    ++version_;
  }
  bool isSkinned() const {
    return !bindposes_.empty() && boneWeights_.size() == vertices_.size() && !vertices_.empty();
  }

  // Dynamic meshes are refilled every frame or so: their device buffers are made for updates
  // and refills copy into the storage they already have (neither side reallocates once grown).
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }
  // Refills in place: the lists keep their storage when the new content fits. Like the setters,
  // a vertex count change drops channels whose length no longer matches (their storage kept).
  void CopyVertices(std::span<const Vector3> v);
  void CopyNormals(std::span<const Vector3> n);
  void CopyColors(std::span<const Color> c);
  void CopyUVs(int channel, std::span<const Vector2> uvs);
  // Throws std::out_of_range for an index outside the vertex list.
  void CopyTriangles(std::span<const int> indices, int subMesh = 0);

  // Replaces this mesh with the instances' geometry, each through its matrix when useMatrices.
  // mergeSubMeshes puts every triangle into one sub-mesh; otherwise each instance's sub-meshes
  // stay their own, in order. Channels absent from some instances are filled with defaults
  // (zero normals, white, zero uvs); bone weights and bind poses are kept when every instance
  // is skinned, bone indices shifted past the earlier instances' bones and bind poses taken
  // through the inverse matrix, so the combined vertices skin as the originals did.
  void CombineMeshes(const std::vector<CombineInstance>& instances, bool mergeSubMeshes = true,
                     bool useMatrices = true);

  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  // Area-weighted smooth normals per vertex (vertices are not welded).
  void RecalculateNormals();
  void Clear();

  std::shared_ptr<Mesh> Clone() const { return std::make_shared<Mesh>(*this); }

  // Changes with every edit; the draw path uses it to notice a changed mesh.
  uint64_t version() const { return version_; }
  // The draw path's vertex and index buffers of this mesh.
  GpuSlot& gpuSlot() const { return gpu_; }

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Color> colors_;
  std::vector<Vector2> uvs_[4];
  std::vector<std::vector<int>> subMeshes_ = std::vector<std::vector<int>>(1);
  std::vector<BoneWeight> boneWeights_;
  std::vector<Matrix4x4> bindposes_;
  bool dynamic_ = false;
  Bounds bounds_;
  uint64_t version_ = 0;
  mutable GpuSlot gpu_;
};

using MeshRef = std::shared_ptr<Mesh>;

}  // namespace engine
