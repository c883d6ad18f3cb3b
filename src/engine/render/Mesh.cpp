#include "engine/render/Mesh.h"

#include <stdexcept>

namespace engine {
namespace {
const std::vector<Vector2> kNoUVs;
const std::vector<int> kNoIndices;
}  // namespace

void Mesh::SetVertices(std::vector<Vector3> v) {
  vertices_ = std::move(v);
  const size_t n = vertices_.size();
  if (normals_.size() != n) normals_.clear();
  if (colors_.size() != n) colors_.clear();
  for (auto& ch : uvs_)
    if (ch.size() != n) ch.clear();
  ++version_;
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
  for (int i : indices)
    if (i < 0 || i >= vertexCount()) throw std::out_of_range("triangle index outside the vertex list");
  if (subMesh >= subMeshCount()) SetSubMeshCount(subMesh + 1);
  subMeshes_[static_cast<size_t>(subMesh)] = std::move(indices);
  ++version_;
}

void Mesh::Assign(const std::vector<Vector3>& vertices, const std::vector<Color>& colors,
                  const std::vector<Vector2>& uv0, const std::vector<int>& indices) {
  const auto n = static_cast<int>(vertices.size());
  for (int i : indices)
    if (i < 0 || i >= n) throw std::out_of_range("triangle index outside the vertex list");
  vertices_.assign(vertices.begin(), vertices.end());
  normals_.clear();
  if (colors.size() == vertices.size()) colors_.assign(colors.begin(), colors.end());
  else colors_.clear();
  if (uv0.size() == vertices.size()) uvs_[0].assign(uv0.begin(), uv0.end());
  else uvs_[0].clear();
  for (int ch = 1; ch < 4; ++ch) uvs_[ch].clear();
  subMeshes_.resize(1);
  subMeshes_[0].assign(indices.begin(), indices.end());
  ++version_;
}

void Mesh::Assign(const std::vector<Vector3>& vertices, const std::vector<Vector3>& normals,
                  const std::vector<Color>& colors, const std::vector<Vector2>& uv0, const std::vector<int>& indices) {
  Assign(vertices, colors, uv0, indices);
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
    for (size_t t = 0; t + 2 < s.size(); t += 3) {
      const auto a = static_cast<size_t>(s[t]), b = static_cast<size_t>(s[t + 1]), c = static_cast<size_t>(s[t + 2]);
      // Clockwise front faces when seen from the camera (looking along +z), as the scene's
      // left-handed convention expects.
      Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
      n[a] += face;
      n[b] += face;
      n[c] += face;
    }
  }
  for (auto& v : n) {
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
  subMeshes_.assign(1, {});
  bounds_ = Bounds();
  ++version_;
}

}  // namespace engine
