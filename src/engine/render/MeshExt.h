#pragma once
// Mesh subdivision: every triangle of the first sub-mesh split into four, n times over.
#include <cstdint>
#include <functional>

#include "engine/render/Mesh.h"

class MeshExt {
 public:
  // A directed edge: (a, b) and (b, a) are different keys, so an edge shared by two triangles
  // in opposite directions gets a midpoint from each.
  struct Edge {
    int32_t startIndex = 0;
    int32_t endIndex = 0;
    bool operator==(const Edge&) const = default;
  };
  struct EdgeHash {
    size_t operator()(const Edge& e) const {
      return std::hash<uint64_t>()((static_cast<uint64_t>(static_cast<uint32_t>(e.startIndex)) << 32) |
                                   static_cast<uint32_t>(e.endIndex));
    }
  };

  // Does nothing for n < 1. Midpoints average the vertices and every present uv channel;
  // normals and bounds are recomputed.
  static void Tessellate(engine::Mesh& mesh, int n = 1);
};
