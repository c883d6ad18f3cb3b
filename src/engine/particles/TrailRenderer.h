#pragma once
// A ribbon behind a moving object: while emitting, the object's world position is recorded as a
// new point whenever it has moved minVertexDistance from the last one, and every point is dropped
// `time` seconds (game clock) after it was recorded, so a trail that stops emitting shrinks
// from its tail until it is gone. The head of an emitting trail follows the object between
// points. Width (widthCurve x widthMultiplier) and colour (colorGradient) run over each point's
// age, from 0 when it is new to 1 when it is dropped.
//
// The ribbon is drawn in world space through the trail shaders ("Glimra/Trail", alpha blended,
// and "Glimra/TrailAdditive"): each point gives two vertices whose normals carry the trail's
// direction there and half its width, and the vertex program spreads them across that direction
// as each camera sees it, so the ribbon faces every camera. Texture coordinates run along the
// trail in u (0 at the head) and across it in v. Points and mesh reuse their storage, so a
// trail allocates nothing per frame once it has grown to its longest.
#include <cstdint>
#include <vector>

#include "core/Math.h"
#include "core/Curves.h"
#include "engine/render/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
 public:
  float time = 5;  // seconds a point lives
  float minVertexDistance = 0.1f;
  AnimationCurve widthCurve = AnimationCurve::Constant(0, 1, 1);
  float widthMultiplier = 1;
  Gradient colorGradient;
  bool emitting = true;

  // The colour at the head and at the tail: the gradient's first and last keys (added when the
  // gradient has none).
  Color startColor() const { return colorGradient.Evaluate(0); }
  Color endColor() const { return colorGradient.Evaluate(1); }
  void SetStartColor(Color c);
  void SetEndColor(Color c);

  // Drops every point.
  void Clear();
  // The recorded points, oldest first (the moving head is not among them).
  int positionCount() const { return static_cast<int>(points_.size()); }
  Vector3 GetPosition(int index) const;

  Bounds bounds() const override;
  const Mesh* drawMesh() const override;
  bool batchesInWorldSpace() const override { return true; }
  static MaterialRef DefaultMaterial();

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  struct Point {
    Vector3 position;
    int64_t ticks = 0;  // game clock when recorded: whole ticks, so ages compare exactly
  };
  void DropExpired(int64_t now);
  void Rebuild() const;
  std::vector<Point> points_;
  bool headLive_ = false;  // the head at the object is drawn
  Vector3 head_;
  int64_t headTicks_ = 0;
  uint64_t version_ = 0;

  mutable MeshRef mesh_;
  mutable uint64_t builtVersion_ = ~uint64_t{0};
  mutable std::vector<Vector3> scratchVertices_;
  mutable std::vector<Vector3> scratchNormals_;
  mutable std::vector<Color> scratchColors_;
  mutable std::vector<Vector2> scratchUVs_;
  mutable std::vector<int> scratchIndices_;
};

}  // namespace engine
