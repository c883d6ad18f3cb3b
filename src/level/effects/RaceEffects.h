#pragma once
// The effect content of the shared race objects, built in code: the finish celebration (flares
// along the finish line lit in sequence, confetti at once) and the weather's particle systems
// around the race camera.
#include "core/Transform.h"

class FinishLineFxHandler;
class RaceCameraBase;
class WeatherParticles;

namespace LevelRaceEffects {

// Under the finish line: across the track's width (depths trackNear..trackFar) a winner's
// sequence of flares and a shorter one for second or third, each flare dropped onto the ground
// once the track is built, and confetti for each.
FinishLineFxHandler* MakeFinishLineEffects(engine::Transform& finishLine, float trackNear, float trackFar);

// Snow storm, snow fog and wind trails, stopped until a variation asks for them; following the
// race camera.
WeatherParticles* MakeWeatherParticles(engine::Transform& parent, RaceCameraBase* raceCamera);

}  // namespace LevelRaceEffects
