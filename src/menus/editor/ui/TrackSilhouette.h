#pragma once
// The track drawn in the editor's side view: a strip of columns on the 0.2 grid from the bottom of
// the view up to the surface, the top coloured by surface material (red before the start, green
// past the last lap, white at lap seams, blue over later laps). Rebuilt in place only when the
// view leaves the rectangle it covers (with a tenth of the view as margin) or it is marked dirty.

#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "level/TrackData.h"

namespace engine {
class Camera;
class Mesh;
}  // namespace engine

namespace LevelEditor {

class TrackSilhouette : public engine::Component {
 public:
  static constexpr int rowCount = 4;
  static constexpr float colorLayerUpperOffset = -0.4f;
  static constexpr float colorLayerLowerOffset = -0.6f;
  static constexpr float columnStep = 0.2f;
  static constexpr float viewMargin = 0.1f;

  bool isDirty = true;
  engine::Vector2 meshLeftBottom;
  engine::Vector2 meshRightTop;
  const engine::Camera* camera = nullptr;
  // Rebuilds since creation (the benchmark's figure).
  int rebuilds = 0;

  struct Geometry {
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Color> colors;
    std::vector<int> indices;
  };
  // The columns covering the view (vl, vb)-(vr, vt) with its margins, into `out` (reused).
  static void Build(const TrackData& track, float vl, float vb, float vr, float vt, Geometry& out);
  // The surface colour of the column at world x.
  static engine::Color SurfaceColor(const TrackData& track, float x);

  void MarkAsDirty() { isDirty = true; }
  void UpdateMesh(const TrackData* trackData);
  // Whether the view (vl, vb)-(vr, vt) asks for a new mesh.
  bool NeedsRebuild(float vl, float vb, float vr, float vt) const;
  const Geometry& geometry() const { return geometry_; }

 protected:
  void Awake() override;

 private:
  Geometry geometry_;
  std::shared_ptr<engine::Mesh> mesh_;
};

}  // namespace LevelEditor
