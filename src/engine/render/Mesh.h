#pragma once
// Triangle meshes: vertices with optional normals, colours and four texture-coordinate channels,
// and one index list per sub-mesh. Shared between owners by std::shared_ptr; a renderer draws
// the mesh of its object's MeshFilter.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Bounds.h"
#include "engine/render/GpuSlot.h"

namespace engine {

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
  Bounds bounds_;
  uint64_t version_ = 0;
  mutable GpuSlot gpu_;
};

using MeshRef = std::shared_ptr<Mesh>;

}  // namespace engine
