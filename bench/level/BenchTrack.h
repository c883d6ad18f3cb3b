/*
 * Builds the same track on each call, with no random part, so timings over it compare between
 * runs: 201 points 10 units apart, and 40 props 50 units apart.
 */
#pragma once
// A 2,000-unit track with hills, drops and every material, for the level benchmarks.

#include <cmath>
#include <memory>

#include "level/TrackData.h"

inline std::unique_ptr<TrackData> MakeBenchTrack() {
  auto t = std::make_unique<TrackData>();
  t->points.clear();
  const int n = 200;
  for (int i = 0; i <= n; ++i) {
    const float x = 2000.0f * static_cast<float>(i) / n;
    const float y = i == 0 || i == n ? 0.0f : 12.0f * std::sin(x * 0.013f) + 4.0f * std::sin(x * 0.071f);
    // Integer division holds a material for seven points: 0 to 6 give 0, 7 to 13 give 1, and 35
    // starts again at 0.
    const TrackMaterial m = static_cast<TrackMaterial>((i / 7) % 5);
    t->points.push_back(
        std::make_shared<TrackPoint>(level::Vec3{x, y, 0}, level::Vec3{-3, 0, 0}, level::Vec3{3, 0, 0}, m));
  }
  t->laps = 1;
  for (int i = 0; i < 40; ++i) {
    t->trackProps.push_back(std::make_shared<TrackPropData>(i % 6, level::Vec2{50.0f * static_cast<float>(i), 1.0f},
                                                            0.05f * static_cast<float>(i)));
  }
  return t;
}
