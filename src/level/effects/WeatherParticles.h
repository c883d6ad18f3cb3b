#pragma once
// The weather's particle systems (snow storm, snow fog, wind trails), kept around the race
// camera: every frame the object stands at the camera's x and y plus the offset, at the
// offset's depth.
#include "core/Component.h"
#include "core/Math.h"
#include "engine/particles/ParticleSystem.h"

class RaceCameraBase;

class WeatherParticles : public engine::Component {
 public:
  RaceCameraBase* raceCamera = nullptr;
  engine::Vector3 weatherOffset;
  engine::ParticleSystem* snowStormParticles = nullptr;
  engine::ParticleSystem* snowFogParticles = nullptr;
  engine::ParticleSystem* windTrailsParticles = nullptr;

  // Follows the camera now (also done every frame).
  void Follow();

 protected:
  void Update() override { Follow(); }
};
