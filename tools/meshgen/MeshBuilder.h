#pragma once
// Low-poly geometry for glimra-meshgen: flat-shaded boxes, tubes and balls, each vertex weighed
// on bones by the piece being built, and the finished mesh with uvs filling its own square.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace meshgen {

using engine::BoneWeight;
using engine::Vector3;

// The weights of a vertex at `p`; `along` runs from 0 to 1 along a tube (0 elsewhere).
using Weigh = std::function<BoneWeight(Vector3 p, float along)>;

BoneWeight OnBone(int bone);
// `share` of the weight on b, the rest on a.
BoneWeight Blend(int a, int b, float share);

class MeshBuilder {
 public:
  Weigh weigh = [](Vector3, float) { return OnBone(0); };

  // A box turned by `angle` degrees about z around its centre; its top face is `taper` times as
  // long (in x) as its bottom and shifted by `lean` in x.
  void Box(Vector3 center, Vector3 size, float taper = 1, float lean = 0, float angle = 0);
  // A tube from a to b with radii ra and rb, `segments` sides, both ends capped.
  void Tube(Vector3 a, Vector3 b, float ra, float rb, int segments);
  // An ellipsoid of radii r with `segments` around and segments / 2 rings.
  void Ball(Vector3 center, Vector3 r, int segments);

  bool empty() const { return vertices_.empty(); }
  // The mesh so far: uvs project the side view (x, y) onto the unit square of its own bounds;
  // with `bindposes` it is skinned on those bones.
  engine::Mesh Finish(const std::string& name, const std::vector<engine::Matrix4x4>* bindposes) const;

 private:
  // A flat convex polygon (fanned into triangles) whose normal points away from `inside`.
  void Face(const std::vector<Vector3>& polygon, Vector3 inside, const std::vector<float>& along);
  std::vector<Vector3> vertices_, normals_;
  std::vector<BoneWeight> weights_;
  std::vector<int> indices_;
};

}  // namespace meshgen
