#include "level/effects/WeatherParticles.h"

#include "core/GameObject.h"
#include "core/Transform.h"
#include "level/builder/LevelCommons.h"

void WeatherParticles::Follow() {
  engine::Handle<RaceCameraBase> cam(raceCamera);
  if (!cam) return;
  const engine::Vector3 c = cam->transform().position();
  transform().SetPosition({c.x + weatherOffset.x, c.y + weatherOffset.y, weatherOffset.z});
}
