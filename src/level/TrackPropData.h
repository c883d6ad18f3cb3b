#pragma once
// A prop placed on a track: id, position within one lap and rotation about the view axis.

#include <cstdint>
#include <memory>

#include "level/Vec.h"

class TrackPropData {
 public:
  int32_t propID = -1;
  level::Vec2 position;   // lap-local x, y above the lap's start height
  float rotation = 0.0f;  // radians, counter-clockwise

  TrackPropData() = default;
  TrackPropData(int32_t id, level::Vec2 position_, float rotation_)
      : propID(id), position(position_), rotation(rotation_) {}
  TrackPropData(const TrackPropData&) = default;
  TrackPropData& operator=(const TrackPropData&) = default;
};

using TrackPropDataRef = std::shared_ptr<TrackPropData>;
