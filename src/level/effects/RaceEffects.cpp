/*
 * Builds the finish line and weather effects in code, as trees of objects with particle systems
 * whose settings are written out here. Flare and Confetti each set up one system, and Sequence
 * sets a row of flares across the track. The two Make functions assemble these under a root, hand
 * the parts to the handler or weather component on that root and return it. The systems have
 * playOnAwake off, so building them starts nothing.
 */
#include "level/effects/RaceEffects.h"

#include <string>

#include "core/GameObject.h"
#include "core/Resources.h"
#include "engine/particles/ParticleSystem.h"
#include "level/effects/FinishLineFx.h"
#include "level/effects/WeatherParticles.h"

using engine::Color;
using engine::GameObject;
using engine::MinMaxCurve;
using engine::MinMaxGradient;
using engine::ParticleSystem;
using engine::Vector3;

namespace LevelRaceEffects {
namespace {

engine::Handle<GameObject> Child(engine::Transform& parent, const std::string& name, Vector3 local = {}) {
  auto go = GameObject::Create(name);
  // Parented without keeping the world pose, so the position set next is relative to the parent.
  go->transform().SetParent(&parent, false);
  go->transform().SetLocalPosition(local);
  return go;
}

engine::Gradient Fade(Color from, Color to) {
  engine::Gradient g;
  g.colorKeys = {{from, 0}, {to, 1}};
  // Alpha stays full for the first 60% of the life and then falls to zero: at 80% it is one half.
  g.alphaKeys = {{1, 0}, {1, 0.6f}, {0, 1}};
  return g;
}

// A one-shot fountain of sparks rising from the ground.
ParticleSystem* Flare(GameObject& go, Color a, Color b) {
  auto* ps = go.AddComponent<ParticleSystem>();
  ps->main.looping = false;
  ps->main.duration = 0.6f;
  ps->main.playOnAwake = false;
  ps->main.startLifetime = MinMaxCurve::Between(0.7f, 1.1f);
  ps->main.startSpeed = MinMaxCurve::Between(7, 11);
  ps->main.startSize = MinMaxCurve::Between(0.25f, 0.45f);
  ps->main.startColor = MinMaxGradient::Between(a, b);
  ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  // At 40 a second for 0.6 seconds this adds about 24 sparks to the burst of 10 to 14, so a flare
  // throws some 34 to 38.
  ps->emission.rateOverTime = 40;
  ps->emission.bursts = {engine::ParticleBurst{0, MinMaxCurve::Between(10, 14), 1, 0.01f, 1}};
  ps->shape.shapeType = engine::ParticleSystemShapeType::Cone;
  ps->shape.angle = 14;
  ps->shape.radius = 0.2f;
  go.transform().SetLocalRotation(engine::Quaternion::Euler(-90, 0, 0));  // the cone opens upwards
  ps->velocityOverLifetime.enabled = true;
  ps->velocityOverLifetime.space = engine::ParticleSystemSimulationSpace::World;
  ps->velocityOverLifetime.y = MinMaxCurve::FromCurve(engine::AnimationCurve::Linear(0, 0, 1, -12));  // falling back
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = Fade(Color::white(), Color(1, 0.6f, 0.3f, 1));
  return ps;
}

// A burst of confetti over the line, fluttering down.
ParticleSystem* Confetti(GameObject& go, Color a, Color b, int count) {
  auto* ps = go.AddComponent<ParticleSystem>();
  ps->main.looping = false;
  ps->main.duration = 1.0f;
  ps->main.playOnAwake = false;
  ps->main.startLifetime = MinMaxCurve::Between(1.8f, 2.6f);
  ps->main.startSpeed = MinMaxCurve::Between(4, 9);
  ps->main.startSize = MinMaxCurve::Between(0.18f, 0.32f);
  ps->main.startColor = MinMaxGradient::Between(a, b);
  ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
  // With no steady rate, the confetti comes only from the bursts: a count of 90 gives 90 pieces at
  // once and 45 more at 0.35 seconds.
  ps->emission.rateOverTime = 0;
  ps->emission.bursts = {engine::ParticleBurst{0, static_cast<float>(count), 1, 0.01f, 1},
                         engine::ParticleBurst{0.35f, static_cast<float>(count / 2), 1, 0.01f, 1}};
  ps->shape.shapeType = engine::ParticleSystemShapeType::Hemisphere;
  ps->shape.radius = 1.5f;
  go.transform().SetLocalRotation(engine::Quaternion::Euler(-90, 0, 0));
  ps->velocityOverLifetime.enabled = true;
  ps->velocityOverLifetime.space = engine::ParticleSystemSimulationSpace::World;
  // The downward speed grows from 0 to 9 over each piece's life, so the pieces shoot up first and
  // sink later.
  ps->velocityOverLifetime.y = MinMaxCurve::FromCurve(engine::AnimationCurve::Linear(0, 0, 1, -9));
  ps->colorOverLifetime.enabled = true;
  // White at both ends leaves the start colours as they are; only the alpha fade has an effect.
  ps->colorOverLifetime.color = Fade(Color::white(), Color::white());
  return ps;
}

void Sequence(engine::Transform& parent, const char* baseName, int count, float trackNear, float trackFar, Color a,
              Color b) {
  auto base = Child(parent, baseName);
  for (int i = 0; i < count; ++i) {
    // Spreads the flares evenly from 0 to 1, both ends included. A single flare goes to the
    // middle, which also avoids a division by zero.
    const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.5f;
    // From the far edge of the track towards the camera, so the chain runs at the viewer.
    auto flare =
        Child(base->transform(), "Flare " + std::to_string(i + 1), {0, 0.5f, trackFar + (trackNear - trackFar) * t});
    Flare(*flare, a, b);
    flare->AddComponent<FinishLineFxAutoPlaceOnGround>();
  }
}

}  // namespace

FinishLineFxHandler* MakeFinishLineEffects(engine::Transform& finishLine, float trackNear, float trackFar) {
  engine::ConstructionScope scope;  // the handler collects once its objects exist
  auto root = Child(finishLine, "FinishLineFX");
  auto win = Child(root->transform(), "WinningSequence");
  // The edges are drawn in by 1 here and by 3 for the podium. For a track from -5 to 5, the six
  // winning flares stand at z = 4, 2.4, 0.8, -0.8, -2.4 and -4, the three podium flares at 2, 0
  // and -2.
  Sequence(win->transform(), "FlareBase", 6, trackNear + 1, trackFar - 1, Color(1, 0.85f, 0.3f, 1),
           Color(1, 0.55f, 0.1f, 1));
  auto podium = Child(root->transform(), "SecondOrThirdSequence");
  Sequence(podium->transform(), "FlareBase", 3, trackNear + 3, trackFar - 3, Color(0.85f, 0.9f, 1, 1),
           Color(0.6f, 0.7f, 0.9f, 1));
  // The confetti hangs over the middle of the track's depth; the gold one sits one unit higher and
  // 3 further along z.
  const float mid = 0.5f * (trackNear + trackFar);
  auto winNow = Child(root->transform(), "ImmediateWinning");
  Confetti(*Child(winNow->transform(), "Confetti", {0, 6, mid}), Color(1, 0.2f, 0.3f, 1), Color(0.2f, 0.5f, 1, 1), 90);
  Confetti(*Child(winNow->transform(), "Gold confetti", {0, 7, mid + 3}), Color(1, 0.85f, 0.2f, 1),
           Color(1, 1, 0.6f, 1), 50);
  auto podiumNow = Child(root->transform(), "ImmediateSecondOrThird");
  Confetti(*Child(podiumNow->transform(), "Silver confetti", {0, 6, mid}), Color(0.8f, 0.85f, 0.95f, 1),
           Color(1, 1, 1, 1), 50);

  auto* handler = root->AddComponent<FinishLineFxHandler>();
  // The fields are filled after the component is added, so the construction scope opened at the
  // top has to last until they are set.
  handler->winningOnlyTriggeredInSequence = win.Get();
  handler->secondOrThirdOnly_TriggeredInSequence = podium.Get();
  handler->immediate_winningOnly = winNow.Get();
  handler->immediate_secondOrThirdOnly = podiumNow.Get();
  return handler;
}

WeatherParticles* MakeWeatherParticles(engine::Transform& parent, RaceCameraBase* raceCamera) {
  engine::ConstructionScope scope;
  auto root = Child(parent, "WeatherParticles");
  root->tag = "Weather";  // the level's weather switch finds it by this
  auto* weather = root->AddComponent<WeatherParticles>();
  weather->raceCamera = raceCamera;
  weather->weatherOffset = Vector3(6, 4, -8);  // a little ahead of and above the view, before the track

  // Settings shared by the three weather systems; what differs, such as lifetime, speed, size,
  // colour and rate, is set on the returned system.
  auto system = [&](const char* name) {
    auto go = Child(root->transform(), name);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.looping = true;
    // In world space, particles already in the air keep their own path when the emitter moves.
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->shape.shapeType = engine::ParticleSystemShapeType::Box;
    // The quarter turn about x below swaps y and z, so relative to the root the box covers 70 in
    // x, 30 in height and 34 in depth.
    ps->shape.boxSize = Vector3(70, 34, 30);
    ps->shape.randomDirection = false;
    go->transform().SetLocalRotation(engine::Quaternion::Euler(90, 0, 0));  // boxes emit along +z: down
    return ps;
  };
  auto* storm = system("SnowStorm");
  storm->main.startLifetime = MinMaxCurve::Between(2.5f, 4);
  storm->main.startSpeed = MinMaxCurve::Between(5, 9);
  storm->main.startSize = MinMaxCurve::Between(0.12f, 0.28f);
  storm->main.startColor = MinMaxGradient::Between(Color(1, 1, 1, 0.7f), Color(0.85f, 0.9f, 1, 1));
  // Caps the live flakes: 260 a second with a mean life of 3.25 seconds keeps about 845 alive.
  // Raising the rate or lifetime means raising this too, or emission is held back.
  storm->main.maxParticles = 900;
  storm->emission.rateOverTime = 260;
  storm->velocityOverLifetime.enabled = true;
  storm->velocityOverLifetime.space = engine::ParticleSystemSimulationSpace::World;
  storm->velocityOverLifetime.x = MinMaxCurve::Between(-16, -9);  // driven by the wind
  weather->snowStormParticles = storm;

  auto* fog = system("SnowFog");
  fog->main.startLifetime = MinMaxCurve::Between(4, 6);
  fog->main.startSpeed = MinMaxCurve::Between(0.2f, 0.8f);
  fog->main.startSize = MinMaxCurve::Between(5, 9);
  fog->main.startColor = MinMaxGradient(Color(0.92f, 0.95f, 1, 0.16f));
  // At 20 a second and at most 6 seconds of life, no more than about 120 puffs are alive, which
  // just fits.
  fog->main.maxParticles = 120;
  fog->emission.rateOverTime = 20;
  fog->velocityOverLifetime.enabled = true;
  fog->velocityOverLifetime.space = engine::ParticleSystemSimulationSpace::World;
  fog->velocityOverLifetime.x = MinMaxCurve::Between(-4, -2);
  fog->colorOverLifetime.enabled = true;
  fog->colorOverLifetime.color = Fade(Color::white(), Color::white());
  weather->snowFogParticles = fog;

  auto* wind = system("WindTrails");
  wind->main.startLifetime = MinMaxCurve::Between(0.6f, 1.0f);
  // Trails get no speed from the emitter and move only by the velocity below: 22 to 30 units a
  // second for 0.6 to 1 second, so each covers roughly 13 to 30 units towards negative x.
  wind->main.startSpeed = 0;
  wind->main.startSize = MinMaxCurve::Between(0.08f, 0.14f);
  wind->main.startColor = MinMaxGradient(Color(1, 1, 1, 0.55f));
  wind->main.maxParticles = 200;
  wind->emission.rateOverTime = 90;
  wind->velocityOverLifetime.enabled = true;
  wind->velocityOverLifetime.space = engine::ParticleSystemSimulationSpace::World;
  wind->velocityOverLifetime.x = MinMaxCurve::Between(-30, -22);
  weather->windTrailsParticles = wind;
  return weather;
}

}  // namespace LevelRaceEffects
