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
};
