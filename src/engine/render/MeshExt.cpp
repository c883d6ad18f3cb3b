/*
 * Refines a mesh by cutting triangles at their edge midpoints. Tessellate copies the vertices and
 * texture coordinates into a Subdivider, which appends midpoints and collects the new indices,
 * then writes everything back.
 */
#include "engine/render/MeshExt.h"

#include <array>
#include <unordered_map>
#include <vector>

namespace {

struct Subdivider {
  std::vector<engine::Vector3> vertices;
  std::array<std::vector<engine::Vector2>, 4> uvs;
  std::vector<int> out;
  std::unordered_map<MeshExt::Edge, int, MeshExt::EdgeHash> midpoints;

  int Midpoint(int a, int b) {
    const MeshExt::Edge key{a, b};
    // A directed edge met again reuses its midpoint instead of adding another vertex.
    if (auto it = midpoints.find(key); it != midpoints.end()) return it->second;
    const auto ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
    vertices.push_back((vertices[ua] + vertices[ub]) * 0.5f);
    // Channels in use grow with the vertices, so their lengths stay equal.
    for (auto& channel : uvs)
      if (!channel.empty()) channel.push_back((channel[ua] + channel[ub]) * 0.5f);
    const int index = static_cast<int>(vertices.size()) - 1;
    midpoints.emplace(key, index);
    return index;
  }

  void Subdivide(int p, int q, int r, int depth) {
    const int c = Midpoint(q, p);
    const int a = Midpoint(r, q);
    const int b = Midpoint(p, r);
    if (depth < 2) {
      // Three corner triangles and the middle one, all in the winding of p, q, r. Depth 1 ends
      // here with 4 triangles; depth 2 recurses once and gives 16.
      out.insert(out.end(), {p, c, b, c, q, a, b, a, r, a, b, c});
      return;
    }
    Subdivide(p, c, b, depth - 1);
    Subdivide(c, q, a, depth - 1);
    Subdivide(b, a, r, depth - 1);
    Subdivide(a, b, c, depth - 1);
  }
};

}  // namespace

void MeshExt::Tessellate(engine::Mesh& mesh, int n) {
  if (n < 1) return;
  Subdivider s;
  s.vertices = mesh.vertices();
  for (int c = 0; c < 4; ++c) {
    // A channel whose length does not match the vertices cannot be carried along.
    if (mesh.uv(c).size() == s.vertices.size()) s.uvs[static_cast<size_t>(c)] = mesh.uv(c);
  }
  const std::vector<int> triangles = mesh.GetTriangles(0);
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) s.Subdivide(triangles[i], triangles[i + 1], triangles[i + 2], n);
  // Vertices go first, since SetTriangles checks indices against them. Old vertices keep their
  // places at the front, so the other sub-meshes' indices still hold; colours and bone weights of
  // the old length are dropped.
  mesh.SetVertices(std::move(s.vertices));
  for (int c = 0; c < 4; ++c) mesh.SetUVs(c, std::move(s.uvs[static_cast<size_t>(c)]));
  mesh.SetTriangles(std::move(s.out), 0);
  mesh.RecalculateNormals();
  mesh.RecalculateBounds();
}
