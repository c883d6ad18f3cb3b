#pragma once
// Levelling buttons at the cliffs inside the selection, and the flattening of a cliff. The
// buttons here are their places; the editor HUD draws them.

#include <vector>

#include "menus/editor/geometry/Change.h"

namespace LevelEditor {

class LevelTerrain {
 public:
  static constexpr int maxHandles = 10;

  struct Button {
    TrackPoint p1;
    TrackPoint p2;
  };

  bool visible = false;
  std::vector<Button> buttons;

  static bool isCliff(const TrackPoint& p1, const TrackPoint& p2);
  void UpdateHandles(const EditContext& editor);
  void LevelPoints(EditContext& editor, ChangeLog& log, const TrackPoint& p1, const TrackPoint& p2);
};

}  // namespace LevelEditor
