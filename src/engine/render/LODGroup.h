#pragma once
// Level-of-detail renderers: a group lists its levels from the most detailed down, each with the
// renderers that draw it and the screen height (a share of the view's height) from which it
// serves. Per camera, the first level whose threshold the group's size on screen reaches is
// drawn and the renderers of the others are left out; below the last threshold nothing is.
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace engine {

class Camera;
class Renderer;

struct LOD {
  float screenRelativeTransitionHeight = 0;  // 0..1 of the view's height
  std::vector<Renderer*> renderers;
};

class LODGroup : public Component {
 public:
  // World size of the group's object (before its scale): the height measured on screen.
  float size = 1.0f;

  // A renderer belongs to one group; listing it again moves it here.
  void SetLODs(const std::vector<LOD>& lods);
  int lodCount() const { return static_cast<int>(levels_.size()); }
  // -1: chosen by screen height; 0.. a fixed level.
  void ForceLOD(int index) { forced_ = index; }
  int forcedLOD() const { return forced_; }

  // The group's height on the camera's screen as a share of the view, at its object's position.
  float RelativeHeight(const Camera& camera) const;
  // The level drawn for that camera, -1 for none.
  int ActiveLOD(const Camera& camera) const;

 private:
  struct Level {
    float height = 0;
    std::vector<Handle<Renderer>> renderers;
  };
  std::vector<Level> levels_;
  int forced_ = -1;
};

}  // namespace engine
