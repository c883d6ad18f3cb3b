#pragma once
// A line through points in its rect transform's space, drawn as one untextured quad a segment:
// the editor's preview curves and handle lines.
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

class UIPolyline : public Graphic {
 public:
  float width = 4.0f;  // in the graphic's own units

  void SetPoints(std::vector<Vector2> points) { points_ = std::move(points); }
  const std::vector<Vector2>& points() const { return points_; }
  void PopulateMesh(UIGeometry& out, float pixelsPerUnit) override;

 private:
  std::vector<Vector2> points_;
};

}  // namespace engine
