/*
 * Holds and edits triangle geometry: parallel per-vertex lists plus one index list per sub-mesh.
 * Edits raise version_, which tells the draw path to look again, while bounds_ follows the
 * vertices only when RecalculateBounds runs. Vertices go in before triangles, because the index
 * checks compare with the current vertex count. CombineMeshes gathers several meshes into a
 * temporary one and then moves its lists here.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {
// Returned by reference for an unknown channel or sub-mesh, so they must outlive the call.
const std::vector<Vector2> kNoUVs;
const std::vector<int> kNoIndices;
}  // namespace

void Mesh::SetVertices(std::vector<Vector3> v) {
  // Triangle lists and bounds stay as they were; a caller that changes the vertex count sets the
  // triangles again and recalculates the bounds.
  vertices_ = std::move(v);
  // The per-vertex channels of another vertex count no longer fit: they go.
  const size_t n = vertices_.size();
  if (normals_.size() != n) normals_.clear();
  if (colors_.size() != n) colors_.clear();
  for (auto& ch : uvs_)
    if (ch.size() != n) ch.clear();
  if (boneWeights_.size() != n) boneWeights_.clear();
  ++version_;
}

// Into the mesh's own storage: a mesh refilled each frame keeps its buffer and allocates nothing.
void Mesh::CopyVertices(std::span<const Vector3> v) {
  vertices_.assign(v.begin(), v.end());
  const size_t n = vertices_.size();
  if (normals_.size() != n) normals_.clear();
  if (colors_.size() != n) colors_.clear();
  for (auto& ch : uvs_)
    if (ch.size() != n) ch.clear();
  if (boneWeights_.size() != n) boneWeights_.clear();
  ++version_;
}

void Mesh::CopyNormals(std::span<const Vector3> n) {
  normals_.assign(n.begin(), n.end());
  ++version_;
}

void Mesh::CopyColors(std::span<const Color> c) {
  colors_.assign(c.begin(), c.end());
  ++version_;
}

void Mesh::CopyUVs(int channel, std::span<const Vector2> uvs) {
  if (channel < 0 || channel > 3) throw std::out_of_range("texture channel must be 0..3");
  uvs_[channel].assign(uvs.begin(), uvs.end());
  ++version_;
}

void Mesh::CopyTriangles(std::span<const int> indices, int subMesh) {
  if (subMesh < 0) throw std::out_of_range("negative sub-mesh");
  // The whole list is checked before anything changes, so a throw leaves the mesh as it was.
  for (int i : indices)
    if (i < 0 || i >= vertexCount()) throw std::out_of_range("triangle index outside the vertex list");
  // Growing fills the gap with empty sub-meshes: setting sub-mesh 2 on a mesh that has one also
  // creates an empty sub-mesh 1.
  if (subMesh >= subMeshCount()) SetSubMeshCount(subMesh + 1);
  subMeshes_[static_cast<size_t>(subMesh)].assign(indices.begin(), indices.end());
  ++version_;
}

int Mesh::GetIndexStart(int subMesh) const {
  int at = 0;
  // With sub-meshes of 6, 3 and 9 indices, sub-mesh 2 starts at 6 + 3 = 9. A number past the end
  // gives the total, 18.
  for (int s = 0; s < subMesh && s < subMeshCount(); ++s)
    at += static_cast<int>(subMeshes_[static_cast<size_t>(s)].size());
  return at;
}

void Mesh::CombineMeshes(const std::vector<CombineInstance>& instances, bool mergeSubMeshes, bool useMatrices) {
  // Built aside first: an instance may be this mesh itself.
  Mesh out(name);
  // The first pass settles which channels the result has, since a channel needs an entry for each
  // vertex as soon as one instance brings it. Of the texture channels only 0 is carried over; 1 to
  // 3 come out empty.
  bool anyNormals = false, anyColors = false, anyUVs = false, allSkinned = true;
  size_t total = 0;
  for (const auto& in : instances) {
    if (!in.mesh) continue;
    total += in.mesh->vertices_.size();
    anyNormals = anyNormals || !in.mesh->normals_.empty();
    anyColors = anyColors || !in.mesh->colors_.empty();
    anyUVs = anyUVs || !in.mesh->uvs_[0].empty();
    allSkinned = allSkinned && in.mesh->isSkinned();
  }
  out.vertices_.reserve(total);
  out.subMeshes_.clear();
  if (mergeSubMeshes) out.subMeshes_.resize(1);
  for (const auto& in : instances) {
    if (!in.mesh) continue;
    const Mesh& m = *in.mesh;
    // The place where this instance's vertices begin in the combined list; its indices are moved
    // up by this much below.
    const auto first = static_cast<int>(out.vertices_.size());
    const Matrix4x4 t = useMatrices ? in.transform : Matrix4x4::identity();
    const Matrix4x4 inv = t.inverse();
    // Normals go through the inverse transpose, so a stretched mesh keeps them perpendicular.
    Matrix4x4 normalMatrix;
    // With a stretch of 2 along x, a normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalized,
    // leaning away from the stretched axis. The translation plays no part.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) normalMatrix.at(r, c) = inv.at(c, r);
    const size_t n = m.vertices_.size();
    for (size_t i = 0; i < n; ++i) {
      out.vertices_.push_back(t.MultiplyPoint3x4(m.vertices_[i]));
      if (anyNormals)
        out.normals_.push_back(i < m.normals_.size() ? normalMatrix.MultiplyVector(m.normals_[i]).normalized()
                                                     : Vector3::zero());
      if (anyColors) out.colors_.push_back(i < m.colors_.size() ? m.colors_[i] : Color::white());
      if (anyUVs) out.uvs_[0].push_back(i < m.uvs_[0].size() ? m.uvs_[0][i] : Vector2::zero());
    }
    if (allSkinned) {
      // If earlier instances brought 20 bind poses, bone 3 of this one becomes 23. Taken before
      // this instance's own poses are appended.
      const auto shift = static_cast<int>(out.bindposes_.size());
      for (BoneWeight w : m.boneWeights_) {
        for (int& b : w.boneIndex) b += shift;
        out.boneWeights_.push_back(w);
      }
      // The combined vertices already went through t, so inv first takes them back to the
      // instance's own space, where its bind pose applies.
      for (const auto& b : m.bindposes_) out.bindposes_.push_back(b * inv);
    }
    // All vertices of the instance were copied above, even for a single sub-mesh, so first fits
    // whichever sub-mesh is taken. An index past the last sub-mesh gives an empty range and adds
    // no triangles.
    const int from = in.subMeshIndex < 0 ? 0 : in.subMeshIndex;
    const int to = in.subMeshIndex < 0 ? m.subMeshCount() : std::min(in.subMeshIndex + 1, m.subMeshCount());
    for (int s = from; s < to; ++s) {
      // When merging, back() stays the one sub-mesh made before the loop.
      if (!mergeSubMeshes) out.subMeshes_.emplace_back();
      auto& dst = out.subMeshes_.back();
      for (int i : m.GetTriangles(s)) dst.push_back(i + first);
    }
  }
  // Keeps at least one sub-mesh even when no instance added any.
  if (out.subMeshes_.empty()) out.subMeshes_.resize(1);
  out.dynamic_ = dynamic_;
  const uint64_t version = version_;
  // The sources are no longer read from here on, so this mesh may have been one of them. Moving
  // list by list leaves its name, dynamic mark and device slot in place.
  vertices_ = std::move(out.vertices_);
  normals_ = std::move(out.normals_);
  colors_ = std::move(out.colors_);
  for (int ch = 0; ch < 4; ++ch) uvs_[ch] = std::move(out.uvs_[ch]);
  subMeshes_ = std::move(out.subMeshes_);
  boneWeights_ = std::move(out.boneWeights_);
  bindposes_ = std::move(out.bindposes_);
  version_ = version + 1;
  RecalculateBounds();
}

const std::vector<Vector2>& Mesh::uv(int channel) const {
  if (channel < 0 || channel > 3) return kNoUVs;
  return uvs_[channel];
}

void Mesh::SetUVs(int channel, std::vector<Vector2> uvs) {
  if (channel < 0 || channel > 3) throw std::out_of_range("texture channel must be 0..3");
  uvs_[channel] = std::move(uvs);
  ++version_;
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount()) return kNoIndices;
  return subMeshes_[static_cast<size_t>(subMesh)];
}

void Mesh::SetTriangles(std::vector<int> indices, int subMesh) {
  if (subMesh < 0) throw std::out_of_range("negative sub-mesh");
  // Checked against the current vertices before the list is stored, as in CopyTriangles.
  for (int i : indices)
    if (i < 0 || i >= vertexCount()) throw std::out_of_range("triangle index outside the vertex list");
  if (subMesh >= subMeshCount()) SetSubMeshCount(subMesh + 1);
  subMeshes_[static_cast<size_t>(subMesh)] = std::move(indices);
  ++version_;
}

void Mesh::Assign(const std::vector<Vector3>& vertices, const std::vector<Color>& colors,
                  const std::vector<Vector2>& uv0, const std::vector<int>& indices) {
  const auto n = static_cast<int>(vertices.size());
  // The indices are checked against the incoming vertices, not the stored ones, and before
  // anything is overwritten.
  for (int i : indices)
    if (i < 0 || i >= n) throw std::out_of_range("triangle index outside the vertex list");
  vertices_.assign(vertices.begin(), vertices.end());
  normals_.clear();
  // A list of another length than the vertices is dropped as if absent; the same goes for uv0.
  if (colors.size() == vertices.size())
    colors_.assign(colors.begin(), colors.end());
  else
    colors_.clear();
  if (uv0.size() == vertices.size())
    uvs_[0].assign(uv0.begin(), uv0.end());
  else
    uvs_[0].clear();
  for (int ch = 1; ch < 4; ++ch) uvs_[ch].clear();
  boneWeights_.clear();
  bindposes_.clear();
  // Resizing rather than replacing keeps the first sub-mesh's storage for the next refill.
  subMeshes_.resize(1);
  subMeshes_[0].assign(indices.begin(), indices.end());
  ++version_;
}

void Mesh::Assign(const std::vector<Vector3>& vertices, const std::vector<Vector3>& normals,
                  const std::vector<Color>& colors, const std::vector<Vector2>& uv0, const std::vector<int>& indices) {
  Assign(vertices, colors, uv0, indices);
  // Must follow the call above, which clears the normals. That call has also raised the version.
  if (normals.size() == vertices.size()) normals_.assign(normals.begin(), normals.end());
}

std::vector<int> Mesh::triangles() const {
  std::vector<int> all;
  for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Starting from the first vertex, not from zero, keeps the origin out of the box of a mesh that
  // lies away from it.
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const auto& v : vertices_) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  bounds_.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size());
  for (const auto& s : subMeshes_) {
    // One or two leftover indices at the end of a list form no triangle and are skipped.
    for (size_t t = 0; t + 2 < s.size(); t += 3) {
      const auto a = static_cast<size_t>(s[t]), b = static_cast<size_t>(s[t + 1]), c = static_cast<size_t>(s[t + 2]);
      // Clockwise front faces when seen from the camera (looking along +z), as the scene's
      // left-handed convention expects.
      Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
      // The cross product's length is twice the triangle's area, so adding it unnormalized lets
      // larger faces weigh more.
      n[a] += face;
      n[b] += face;
      n[c] += face;
    }
  }
  for (auto& v : n) {
    // Vertices in no triangle, or only in triangles without area, get a zero normal instead of a
    // division by zero.
    const float m = v.magnitude();
    v = m > 1e-12f ? v / m : Vector3::zero();
  }
  normals_ = std::move(n);
  ++version_;
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  colors_.clear();
  for (auto& ch : uvs_) ch.clear();
  boneWeights_.clear();
  bindposes_.clear();
  // Back to one empty sub-mesh, as in a new mesh; the name and the dynamic mark stay.
  subMeshes_.assign(1, {});
  bounds_ = Bounds();
  ++version_;
}

}  // namespace engine
