#pragma once
// Small hand-computable tracks for the level tests.

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "level/TrackData.h"

namespace tracktest {

struct P {
  float x, y;
  TrackMaterial material = TrackMaterial::Packed;
};

// Straight segments: each handle points a third of the way at its neighbour, so every segment
// is the straight line between its points and heights interpolate linearly.
inline std::vector<TrackPointRef> Polyline(std::initializer_list<P> pts) {
  std::vector<P> v(pts);
  std::vector<TrackPointRef> out;
  for (size_t i = 0; i < v.size(); ++i) {
    level::Vec3 left{-1, 0, 0}, right{1, 0, 0};
    if (i > 0) left = {(v[i - 1].x - v[i].x) / 3.0f, (v[i - 1].y - v[i].y) / 3.0f, 0};
    if (i + 1 < v.size()) right = {(v[i + 1].x - v[i].x) / 3.0f, (v[i + 1].y - v[i].y) / 3.0f, 0};
    out.push_back(std::make_shared<TrackPoint>(level::Vec3{v[i].x, v[i].y, 0}, left, right, v[i].material));
  }
  return out;
}

inline std::unique_ptr<TrackData> Track(std::initializer_list<P> main, int laps = 1) {
  auto t = std::make_unique<TrackData>();
  t->points = Polyline(main);
  t->laps = laps;
  return t;
}

}  // namespace tracktest
