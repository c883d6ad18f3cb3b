/*
 * Runs a particle system from emission to death. Play only marks a start; the seed and delay are
 * taken by BeginPendingStart when the system first advances or emits. Each Update goes through
 * Advance, which moves and removes the old particles, then emits new ones over time, in bursts and
 * over distance, all through EmitAt. Emissions are placed at their instant within the frame, so a
 * long frame does not bunch them up. Random values come from one seeded sequence, so the order and
 * number of draws decide how a seeded effect looks, while version_ tells the renderer that
 * something changed.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/particles/ParticleRenderer.h"

namespace engine {
namespace {

constexpr double kEpsilon = 1e-6;  // keeps float frame lengths from losing a whole emission
// Keeps divisions by the duration defined and lets each cycle piece make progress even when the
// duration is set to 0.
constexpr float kMinDuration = 0.05f;
// Without a floor, an endlessly repeating burst with interval 0 would never reach the end of its
// cycle piece, and the loop in EmitCycleInterval would not end.
constexpr float kMinRepeatInterval = 0.01f;

// Each step can be undone, so different inputs give different outputs; neighbouring seeds come out
// far apart.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// A fixed pick in [0, 1) per particle and channel.
float PerParticle(uint32_t seed, uint32_t channel) {
  // The shift leaves 24 bits, which a float holds exactly, so dividing by 2^24 can never round up
  // to 1.
  return static_cast<float>(Hash(seed ^ (channel * 0x9E3779B9U)) >> 8) * (1.0f / 16777216.0f);
}

Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The engine-wide sequence behind useAutoRandomSeed; restarts with Engine::Reset.
uint32_t gAutoSeedCounter = 0;
uint32_t NextAutoSeed() {
  static const bool registered = [] {
    Engine::AddResetListener([] { gAutoSeedCounter = 0; });
    return true;
  }();
  (void)registered;
  // Systems get their seeds in the order they ask, so after a reset the same order of starts gives
  // the same seeds.
  return Hash(0x5eed0000U + gAutoSeedCounter++);
}

}  // namespace

// ---- MinMaxCurve / MinMaxGradient ----

MinMaxCurve MinMaxCurve::Between(float a, float b) {
  // The bounds need no order: a lerp of 0 gives a and a lerp of 1 gives b, whichever is larger.
  MinMaxCurve c;
  c.mode = Mode::TwoConstants;
  c.constantMin = a;
  c.constantMax = b;
  return c;
}

MinMaxCurve MinMaxCurve::FromCurve(AnimationCurve curve, float multiplier) {
  MinMaxCurve c;
  c.mode = Mode::Curve;
  // A single curve goes into curveMax, the one Evaluate reads in this mode.
  c.curveMax = std::move(curve);
  c.curveMultiplier = multiplier;
  return c;
}

MinMaxCurve MinMaxCurve::BetweenCurves(AnimationCurve a, AnimationCurve b, float multiplier) {
  MinMaxCurve c;
  c.mode = Mode::TwoCurves;
  c.curveMin = std::move(a);
  c.curveMax = std::move(b);
  c.curveMultiplier = multiplier;
  return c;
}

// t is the place on the curves, lerp the pick between the two bounds: between constants 2 and 6 a
// lerp of 0.25 gives 3. The multiplier applies to the curve modes only.
float MinMaxCurve::Evaluate(float t, float lerp) const {
  switch (mode) {
    case Mode::Constant:
      return constantMax;
    case Mode::TwoConstants:
      return constantMin + (constantMax - constantMin) * lerp;
    case Mode::Curve:
      return curveMax.Evaluate(t) * curveMultiplier;
    case Mode::TwoCurves: {
      const float a = curveMin.Evaluate(t), b = curveMax.Evaluate(t);
      return (a + (b - a) * lerp) * curveMultiplier;
    }
  }
  return constantMax;
}

MinMaxGradient MinMaxGradient::Between(Color a, Color b) {
  MinMaxGradient g;
  g.mode = Mode::TwoColors;
  g.colorMin = a;
  g.colorMax = b;
  return g;
}

MinMaxGradient MinMaxGradient::BetweenGradients(Gradient a, Gradient b) {
  MinMaxGradient g;
  g.mode = Mode::TwoGradients;
  g.gradientMin = std::move(a);
  g.gradientMax = std::move(b);
  return g;
}

Color MinMaxGradient::Evaluate(float t, float lerp) const {
  switch (mode) {
    case Mode::Color:
      return colorMax;
    case Mode::TwoColors:
      return Lerp(colorMin, colorMax, lerp);
    case Mode::Gradient:
      return gradientMax.Evaluate(t);
    case Mode::TwoGradients:
      return Lerp(gradientMin.Evaluate(t), gradientMax.Evaluate(t), lerp);
  }
  return colorMax;
}

// ---- ParticleSystem ----

void ParticleSystem::Awake() {
  if (!GetComponent<ParticleBillboardRenderer>()) gameObject().AddComponent<ParticleBillboardRenderer>();
}

void ParticleSystem::OnEnable() {
  // Only this system starts here; others on child objects have their own OnEnable and their own
  // playOnAwake.
  if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  playing_ = emitting_ = false;
  particles_.clear();
  ++version_;
}

void ParticleSystem::Update() {
  if (playing_) Advance(Time::deltaTime());
}

std::vector<ParticleSystem*> ParticleSystem::Self(bool withChildren) {
  if (!withChildren) return {this};
  return gameObject().GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* ps : Self(withChildren)) {
    // A system that is still emitting is left to go on. One that has stopped emitting restarts,
    // and its remaining particles live on beside the new ones.
    if (ps->isEmitting()) continue;
    ps->Restart();
  }
}

void ParticleSystem::Restart() {
  playing_ = emitting_ = true;
  cycleTime_ = 0;
  rateAccumulator_ = 0;
  distanceAccumulator_ = 0;
  burstCyclesDone_.assign(emission.bursts.size(), 0);
  // Seed and delay are taken when the play first advances, so settings made right after
  // adding a system that plays on awake still count.
  startPending_ = true;
  ++version_;
}

void ParticleSystem::BeginPendingStart() {
  if (!startPending_) return;
  startPending_ = false;
  playSeed_ = useAutoRandomSeed ? NextAutoSeed() : randomSeed;
  // Seeding comes before the delay is evaluated, because that takes the first draw of the new
  // sequence.
  random_.seed(playSeed_);
  delayLeft_ = std::max(0.0f, main.startDelay.Evaluate(0, Random01()));
  // The path for emission over distance begins here, so movement before the start emits nothing.
  lastEmitterPosition_ = transform().position();
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  for (ParticleSystem* ps : Self(withChildren)) {
    ps->emitting_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps->particles_.clear();
    // With particles still alive the system keeps playing so that they can age; Advance ends the
    // play once the last is gone.
    if (ps->particles_.empty()) ps->playing_ = false;
    ++ps->version_;
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* ps : Self(withChildren)) {
    ps->particles_.clear();
    // An emitting system plays on after a clear and fills up again.
    if (!ps->emitting_) ps->playing_ = false;
    ++ps->version_;
  }
}

void ParticleSystem::Emit(int count) { Emit(EmitParams{}, count); }

void ParticleSystem::Emit(const EmitParams& params, int count) {
  if (!playing_) {
    // Loose particles on a stopped system live out their lives without new emission.
    playSeed_ = useAutoRandomSeed ? NextAutoSeed() : randomSeed;
    random_.seed(playSeed_);
    lastEmitterPosition_ = transform().position();
  }
  // On a system that was played but has not advanced yet, the seed must be taken before the draws
  // below, or the later seeding would start the sequence over.
  BeginPendingStart();
  const Vector3 at = transform().position();
  for (int i = 0; i < count; ++i) EmitAt(cycleTime_, 0, at, &params);
  // Playing without emitting is enough for Advance to move and age these particles.
  if (!particles_.empty()) playing_ = true;
  ++version_;
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  for (ParticleSystem* ps : Self(withChildren)) {
    if (restart) {
      // Restart keeps live particles, so they are cleared first. Stop is told to leave out the
      // children because this loop visits them itself.
      ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
      ps->Restart();
    }
    // The whole of t is one step, however long. Without restart, a system that is not playing
    // stays as it is.
    if (ps->playing_) ps->Advance(t);
  }
}

float ParticleSystem::Random01() { return static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f); }

void ParticleSystem::Move(Particle& p, float dt) const {
  // The age advances first, so the curves are read at the end of the step.
  p.age += dt;
  Vector3 v = p.velocity;
  if (velocityOverLifetime.enabled) {
    const float t = std::clamp(p.normalizedAge(), 0.0f, 1.0f);
    // A curve that is not a random pick between two reads no pick: none is made for it.
    const auto at = [&](const MinMaxCurve& c, uint32_t channel) {
      const bool random = c.mode == MinMaxCurve::Mode::TwoConstants || c.mode == MinMaxCurve::Mode::TwoCurves;
      return c.Evaluate(t, random ? PerParticle(p.randomSeed, channel) : 0.0f);
    };
    // Channels 1 to 3 give each axis its own pick, the same in every frame. They come from the
    // particle's seed and not from random_, so moving particles does not disturb the emission
    // sequence.
    Vector3 extra(at(velocityOverLifetime.x, 1), at(velocityOverLifetime.y, 2), at(velocityOverLifetime.z, 3));
    const bool simWorld = main.simulationSpace == ParticleSystemSimulationSpace::World;
    const bool volWorld = velocityOverLifetime.space == ParticleSystemSimulationSpace::World;
    // The addition is brought into the space the particle is simulated in. It only shifts the
    // position; p.velocity stays as emitted.
    if (simWorld && !volWorld) extra = transform().TransformDirection(extra);
    if (!simWorld && volWorld) extra = transform().InverseTransformDirection(extra);
    v += extra;
  }
  p.position += v * dt;
}

void ParticleSystem::Advance(double dt) {
  // A negative, infinite or NaN step counts as 0: nothing ages and nothing is emitted.
  if (dt < 0 || !std::isfinite(dt)) dt = 0;
  BeginPendingStart();
  // Bursts added while playing start with no cycles done; the counts of the others are kept.
  burstCyclesDone_.resize(emission.bursts.size(), 0);
  // Old particles move before emission. New ones are moved by EmitAt for the part of the frame
  // they have lived, so doing this later would move them twice.
  for (Particle& p : particles_) Move(p, static_cast<float>(dt));
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.startLifetime; });

  const Vector3 now = transform().position();
  if (emitting_ && emission.enabled && dt > 0) {
    double remaining = dt;
    if (delayLeft_ > 0) {
      // The delay uses up the front of the frame: with 0.3 s left of it and a 0.5 s frame,
      // emission runs for the last 0.2 s.
      const double d = std::min(delayLeft_, remaining);
      delayLeft_ -= d;
      remaining -= d;
    }
    const Vector3 from = lastEmitterPosition_;
    const double duration = std::max(main.duration, kMinDuration);
    // Bursts and emission over time, one cycle piece at a time.
    for (int guard = 0; remaining > 0 && emitting_ && guard < 100000; ++guard) {
      const double step = std::min(remaining, duration - cycleTime_);
      EmitCycleInterval(cycleTime_, cycleTime_ + step, remaining - step, dt, from, now);
      cycleTime_ += step;
      remaining -= step;
      // The tolerance accepts a cycle end that rounding left just short, which would otherwise
      // cost a tiny extra piece.
      if (cycleTime_ >= duration - 1e-9) {
        if (main.looping) {
          cycleTime_ = 0;
          std::fill(burstCyclesDone_.begin(), burstCyclesDone_.end(), 0);
        } else {
          cycleTime_ = duration;
          emitting_ = false;
        }
      }
    }
    // Emission over distance: spread along the way the emitter came this frame.
    const float rate = emission.rateOverDistance.Evaluate(static_cast<float>(cycleTime_ / duration), Random01()) *
                       emission.rateOverDistanceMultiplier;
    const double moved = Vector3::Distance(from, now);
    if (rate > 0 && moved > 0) {
      const double before = distanceAccumulator_;
      const double total = before + rate * moved;
      const int count = static_cast<int>(std::floor(total + kEpsilon));
      for (int n = 1; n <= count; ++n) {
        // The fraction of the path at which the n-th emission falls. At 2 per unit, 1.5 units
        // moved and 0.5 carried over, the total is 3.5: three particles at about 0.17, 0.5 and
        // 0.83 of the way, and 0.5 is carried on.
        const double g = std::clamp((n - before) / (rate * moved), 0.0, 1.0);
        const Vector3 at = Vector3::Lerp(from, now, static_cast<float>(g));
        EmitAt(cycleTime_, dt * (1 - g), at);
      }
      distanceAccumulator_ = std::max(0.0, total - count);
    }
  }
  // Updated even while nothing is emitted, so distance covered in that time is not made up for
  // later.
  lastEmitterPosition_ = now;
  if (!emitting_ && particles_.empty()) playing_ = false;
  ++version_;
}

// Emits what falls in [from, to) of the cycle. endAge: how long after `to` the frame ends;
// frameSpan and the emitter's path place each emission at its instant.
void ParticleSystem::EmitCycleInterval(double from, double to, double endAge, double frameSpan, Vector3 fromPos,
                                       Vector3 toPos) {
  const double duration = std::max(main.duration, kMinDuration);
  auto emitterAt = [&](double age) {
    // Age counts back from the frame's end: age 0 is the emitter's position now, the full frame
    // span its position at the last advance.
    const double g = frameSpan > 0 ? std::clamp(1.0 - age / frameSpan, 0.0, 1.0) : 1.0;
    return Vector3::Lerp(fromPos, toPos, static_cast<float>(g));
  };
  // Bursts, each cycle of each in time order.
  for (size_t b = 0; b < emission.bursts.size(); ++b) {
    const ParticleBurst& burst = emission.bursts[b];
    const double interval = std::max(burst.repeatInterval, kMinRepeatInterval);
    // Fires each cycle that is due, not just one: with time 0.1 and interval 0.2, a piece from 0
    // to 0.4 fires at 0.1 and 0.3. A cycleCount of 0 or less repeats until the piece or the cycle
    // ends.
    for (;;) {
      const int k = burstCyclesDone_[b];
      if (burst.cycleCount > 0 && k >= burst.cycleCount) break;
      const double at = burst.time + k * interval;
      if (at >= to || at >= duration) break;
      // Counted before the checks below, so a cycle that is skipped or loses its roll is not tried
      // again.
      ++burstCyclesDone_[b];
      if (at < from) continue;  // before the cycle piece began (a late-added burst)
      const float roll = Random01();
      const int count =
          static_cast<int>(std::lround(burst.count.Evaluate(static_cast<float>(at / duration), Random01())));
      // The count was drawn before this test, so a burst takes the same draws whether it fires or
      // not.
      if (roll >= burst.probability && burst.probability < 1) continue;
      const double age = (to - at) + endAge;
      for (int i = 0; i < count; ++i) EmitAt(at, age, emitterAt(age));
    }
  }
  // Emission over time: the n-th emission happens when the running total passes n.
  const float rate =
      emission.rateOverTime.Evaluate(static_cast<float>(from / duration), Random01()) * emission.rateOverTimeMultiplier;
  // Written this way round so that a NaN rate stops here too; the carried fraction stays as it
  // was.
  if (!(rate > 0)) return;
  const double before = rateAccumulator_;
  const double total = before + rate * (to - from);
  const int count = static_cast<int>(std::floor(total + kEpsilon));
  for (int n = 1; n <= count; ++n) {
    // At 10 per second with 0.5 carried over, a piece from 0 to 0.2 totals 2.5: emissions at 0.05
    // and 0.15, and 0.5 carried on. The cap at the end is for kEpsilon, which can let in an
    // emission that falls just past it.
    const double at = std::min(to, from + (n - before) / rate);
    const double age = (to - at) + endAge;
    EmitAt(at, age, emitterAt(age));
  }
  // An emission let in by kEpsilon leaves a total slightly below count, so the remainder is kept
  // from going negative.
  rateAccumulator_ = std::max(0.0, total - count);
}

void ParticleSystem::EmitAt(double cycleTime, double age, Vector3 emitterWorldPosition, const EmitParams* params) {
  // At the limit the emission is lost, not put off, and it takes no draws. A limit of 0 or less
  // emits nothing.
  if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
  const double duration = std::max(main.duration, kMinDuration);
  const float t = static_cast<float>(std::clamp(cycleTime / duration, 0.0, 1.0));
  Particle p;
  // The draws from here on are in a fixed order, and constants use one too. Moving, adding or
  // removing a draw changes the look of every system with a set seed.
  p.startLifetime = main.startLifetime.Evaluate(t, Random01());
  const float speed = main.startSpeed.Evaluate(t, Random01()) * main.startSpeedMultiplier;
  p.startSize = main.startSize.Evaluate(t, Random01()) * main.startSizeMultiplier;
  p.startSizeY = p.startSize;
  p.startColor = main.startColor.Evaluate(t, Random01());
  p.randomSeed = static_cast<uint32_t>(random_());
  // Picks for the later additions only when they are random, so systems that do not use them
  // draw the same sequence as before.
  auto pick = [&](const MinMaxCurve& c) {
    const bool random = c.mode == MinMaxCurve::Mode::TwoConstants || c.mode == MinMaxCurve::Mode::TwoCurves;
    // The 1 is only a filler: Constant and Curve do not read the pick.
    return c.Evaluate(t, random ? Random01() : 1.0f);
  };
  if (main.startSize3D) {
    p.startSize = pick(main.startSizeX) * main.startSizeMultiplier;
    p.startSizeY = pick(main.startSizeY) * main.startSizeMultiplier;
  }
  p.rotation = pick(main.startRotation);
  // Given values replace the drawn ones only after the draws, so they do not shift the sequence
  // for later particles.
  if (params) {
    if (params->startLifetime) p.startLifetime = *params->startLifetime;
    if (params->startSize) p.startSize = p.startSizeY = *params->startSize;
    if (params->rotation) p.rotation = *params->rotation;
    if (params->startColor) p.startColor = *params->startColor;
  }

  // The shape: a start point and a direction in the emitter's local space.
  Vector3 point, dir(0, 0, 1);
  // Drawn even when the shape is off or uses fewer than three.
  const float u = Random01(), v = Random01(), w = Random01();
  const float pi = std::numbers::pi_v<float>;
  auto onSphere = [&](float a, float b) {
    // An even z and an even angle spread points evenly over the sphere's surface, without crowding
    // at the poles.
    const float z = 2 * a - 1, phi = 2 * pi * b, s = std::sqrt(std::max(0.0f, 1 - z * z));
    return Vector3(s * std::cos(phi), s * std::sin(phi), z);
  };
  if (shape.enabled) {
    const float r = shape.radius;
    switch (shape.shapeType) {
      case ParticleSystemShapeType::Sphere:
      case ParticleSystemShapeType::Hemisphere: {
        dir = onSphere(u, v);
        if (shape.shapeType == ParticleSystemShapeType::Hemisphere) dir.z = std::fabs(dir.z);
        // The cube root fills the volume evenly: w = 0.125 gives half the radius, which encloses
        // an eighth of the volume.
        point = dir * (r * std::cbrt(w));
        break;
      }
      case ParticleSystemShapeType::Cone: {
        const float s = std::sqrt(u), phi = 2 * pi * v;
        point = Vector3(std::cos(phi), std::sin(phi), 0) * (r * s);
        // The tilt grows with the distance from the axis. With an angle of 30 and u = 0.25, s is
        // 0.5: the particle starts at half the radius and leans 15 degrees.
        const float theta = shape.angle * (pi / 180.0f) * s;
        dir = Vector3(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
        break;
      }
      case ParticleSystemShapeType::Box:
        // Only the start point is set; the direction stays along local z.
        point = Vector3((u - 0.5f) * shape.boxSize.x, (v - 0.5f) * shape.boxSize.y, (w - 0.5f) * shape.boxSize.z);
        break;
      case ParticleSystemShapeType::Circle: {
        const float phi = 2 * pi * v;
        dir = Vector3(std::cos(phi), std::sin(phi), 0);
        point = dir * (r * std::sqrt(u));
        break;
      }
      case ParticleSystemShapeType::Edge:
        point = Vector3((2 * u - 1) * r, 0, 0);
        dir = Vector3(0, 1, 0);
        break;
    }
    point += shape.position;
    if (shape.randomDirection) dir = onSphere(Random01(), Random01());
  }

  const Transform& tr = transform();
  const bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
  if (params && params->position) {
    // A given point, with the shape's offset on top when asked.
    Vector3 at = *params->position;
    // Subtracting the object's position leaves just the turned and scaled offset of the shape,
    // which can then be added to any world point.
    if (params->applyShapeToPosition) at += tr.TransformPoint(point) - tr.position();
    p.position = world ? at : tr.InverseTransformPoint(at);
  } else if (world) {
    // The emitter's position at the instant of emission is used here, not the current one, which
    // spreads particles along its path. In local space they follow the object, so the point alone
    // is enough.
    p.position = emitterWorldPosition + (tr.TransformPoint(point) - tr.position());
  } else {
    p.position = point;
  }
  // A given velocity is in world space and replaces both the shape's direction and the start
  // speed.
  if (params && params->velocity)
    p.velocity = world ? *params->velocity : tr.InverseTransformDirection(*params->velocity);
  else
    p.velocity = world ? tr.TransformDirection(dir) * speed : dir * speed;
  if (age >= p.startLifetime) return;  // born and gone within the frame
  // Brings the particle from its birth to the end of the frame.
  if (age > 0) Move(p, static_cast<float>(age));
  particles_.push_back(p);
}

Color ParticleSystem::GetCurrentColor(const Particle& p) const {
  if (!colorOverLifetime.enabled) return p.startColor;
  const float t = std::clamp(p.normalizedAge(), 0.0f, 1.0f);
  // Channel 4 keeps this pick apart from the velocity picks in Move; it depends on the particle's
  // seed alone, so the colour does not flicker between frames.
  return Mul(p.startColor, colorOverLifetime.color.Evaluate(t, PerParticle(p.randomSeed, 4)));
}

void ParticleSystem::SetParticles(std::span<const Particle> live) {
  const size_t n = std::min(live.size(), static_cast<size_t>(std::max(main.maxParticles, 0)));
  // A vector must not be assigned from its own elements, so a span that starts at this storage is
  // handled by shrinking in place.
  if (live.data() == particles_.data())
    particles_.resize(n);  // its own particles, cut short
  else
    particles_.assign(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(n));
  ++version_;
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
  return main.simulationSpace == ParticleSystemSimulationSpace::World ? p.position
                                                                      : transform().TransformPoint(p.position);
}

}  // namespace engine
