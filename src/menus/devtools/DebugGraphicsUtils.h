#pragma once
// Developer drawings of a track's control points: at every 0.2 sample along the track, an upward
// marker for each control point within 0.1 of it, stacked one unit apart; the first in its
// material's colour, any further one magenta. Two points at one sample are the duplicates a
// hand-edited track must not have.
#include <vector>

#include "level/TrackData.h"

namespace devtools {

struct DebugRay {
  level::Vec3 start;
  level::Vec3 direction;
  float r = 1, g = 1, b = 1;
  float seconds = 0;
  bool depthTest = true;
};

class DebugGraphicsUtils {
 public:
  // The markers' colour of a material (white for one the table does not name).
  static void MaterialColor(TrackMaterial material, float& r, float& g, float& b);
  // The markers for the track's control points go to `rays` when given, and to the engine's
  // debug lines while they are on; true when some sample holds more than one point. No track or
  // no points: false.
  static bool RenderTrackPointDuplicateGraphics(const TrackData* track, float verticalOffset,
                                                std::vector<DebugRay>* rays = nullptr);
};

}  // namespace devtools
