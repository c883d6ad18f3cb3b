#pragma once
// Ground behaviour of one track material; the collisions take these values as their
// material fields.
#include <string>

struct TrackMaterialSettings {
  std::string name = "Tha Groovy Material";
  double friction = 0.9;
  double tracksRollDamp = 0.0;
  double density = 0.01;
  double maxSinkDepth = 0.0;
  double surfaceTension = 0.0;
  double fluidDrag = 0.0;

  // Zeroes the six numbers; the name stays.
  void Clear() { friction = tracksRollDamp = density = maxSinkDepth = surfaceTension = fluidDrag = 0.0; }
  // Each number a + (b - a) * t in single precision, stored as a double; t is not clamped.
  void LerpAssign(const TrackMaterialSettings& a, const TrackMaterialSettings& b, double t) {
    const float ft = static_cast<float>(t);
    auto lerp = [ft](double x, double y) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      return static_cast<double>(fx + (fy - fx) * ft);
    };
    friction = lerp(a.friction, b.friction);
    tracksRollDamp = lerp(a.tracksRollDamp, b.tracksRollDamp);
    density = lerp(a.density, b.density);
    maxSinkDepth = lerp(a.maxSinkDepth, b.maxSinkDepth);
    surfaceTension = lerp(a.surfaceTension, b.surfaceTension);
    fluidDrag = lerp(a.fluidDrag, b.fluidDrag);
  }
  static TrackMaterialSettings Lerp(const TrackMaterialSettings& a, const TrackMaterialSettings& b, double t) {
    TrackMaterialSettings r;
    r.LerpAssign(a, b, t);
    return r;
  }
};
