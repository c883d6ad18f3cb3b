/*
 * Turns the sled's state into one step's controls by fixed rules. HandleInput sorts the step by
 * which ends have been off the ground long enough, and hands the case with both up to Airborne.
 * There the ski and the band are each flown forward to the ground, and the earlier landing picks
 * the slope to lean towards. Where pitch is being corrected, a left lean answers one that is too
 * low and a right lean one that is too high. The flag isGroundedForwardCounter carries over from
 * step to step.
 */
#include "race/ai/FuzzyAI.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>

#include "level/TrackData.h"
#include "level/builder/Level.h"

using VerletPhysics::Vector2d;

namespace {

constexpr double kDeg = 180.0 / std::numbers::pi;

// Rounds rather than truncates: a quotient just under a whole number would otherwise lose a step,
// and Airborne turns a hit time back into its step count this way.
int StepsFor(double seconds, double dt) { return static_cast<int>(std::lround(seconds / dt)); }

// The level's cached heights read in place for the predictor, which reads them up to thousands
// of times a step: GroundHeight's value (TrackData::GetCachedElevation between the two scales)
// by the same operations, without the calls through the level.
class GroundReader {
 public:
  // Keeps a bare pointer into the heights, so the vector must outlive the reader and stay
  // unresized.
  explicit GroundReader(const std::vector<float>& heights, float step)
      : h_(heights.data()), n_(heights.size()), step_(step) {}
  bool usable() const { return n_ > 0; }
  double operator()(double x) const {
    const float metres = static_cast<float>(x * SledTrack::verlet2Meters);
    return static_cast<double>(Elevation(metres)) * SledTrack::meters2Verlet;
  }

 private:
  float Elevation(float x) const {
    // Negated so that NaN also ends here, before the cast to an index.
    if (!(x >= 0.0f)) return h_[0];
    const float f = x / step_;
    const float lastIndex = static_cast<float>(n_ - 1);
    // From the last sample on, the last height holds, which keeps i + 1 inside the array. With a
    // step of 0.5, x = 1.25 gives f = 2.5, halfway between heights 2 and 3.
    if (!(f < lastIndex)) return h_[n_ - 1];
    const size_t i = static_cast<size_t>(f);
    const float frac = f - static_cast<float>(i);
    return h_[i] + (h_[i + 1] - h_[i]) * frac;
  }
  const float* h_;
  size_t n_;
  float step_;
};

// The predictor's flight until the wheel meets the ground that groundAt reads.
template <class Ground>
FuzzyAI::WheelHit PredictHitOn(const Ground& groundAt, Vector2d position, Vector2d previous, double radius, double dt,
                               double gravity) {
  FuzzyAI::WheelHit hit;
  const Vector2d g(0, gravity * dt * dt);
  const int steps = StepsFor(FuzzyAI::kPredictionTime, dt);
  for (int i = 1; i <= steps; ++i) {
    const Vector2d next = position + (position - previous) + g;
    previous = position;
    position = next;
    const double ground = groundAt(position.x);
    // Tested after the move, so the earliest possible hit is at one dt, not zero.
    if (ground + radius > position.y) {
      hit.didHit = true;
      hit.time = static_cast<float>(i * dt);
      hit.oldPosition = {static_cast<float>(previous.x), static_cast<float>(previous.y)};
      hit.position = {static_cast<float>(position.x), static_cast<float>(position.y)};
      hit.hitPoint = {static_cast<float>(position.x), static_cast<float>(ground)};
      return hit;
    }
  }
  // No hit leaves time at 0, so callers must look at didHit before comparing times.
  return hit;
}

}  // namespace

// Speed is held only in the gap between the two positions. From rest at y = 10 with dt = 0.1 and
// gravity -9.81, two steps give 9.9019 and then 9.7057.
Vector2d FuzzyAI::Step(Vector2d position, Vector2d previous, int steps, double dt, double gravity) {
  const Vector2d g(0, gravity * dt * dt);
  for (int i = 0; i < steps; ++i) {
    const Vector2d next = position + (position - previous) + g;
    previous = position;
    position = next;
  }
  return position;
}

FuzzyAI::WheelHit FuzzyAI::PredictHit(Vector2d position, Vector2d previous, double radius, double dt,
                                      double gravity) const {
  // Without a level, track data or cached heights, the prediction falls back to GroundHeight.
  const TrackData* track = level && level->levelData ? level->levelData->trackData.get() : nullptr;
  if (!track || track->cachedHeights.empty()) return PredictHitThroughLevel(position, previous, radius, dt, gravity);
  return PredictHitOn(GroundReader(track->cachedHeights, track->cachedHeightsStep), position, previous, radius, dt,
                      gravity);
}

FuzzyAI::WheelHit FuzzyAI::PredictHitThroughLevel(Vector2d position, Vector2d previous, double radius, double dt,
                                                  double gravity) const {
  return PredictHitOn([this](double x) { return GroundHeight(x); }, position, previous, radius, dt, gravity);
}

PhysicsInput FuzzyAI::HandleInput() {
  PhysicsInput in;
  if (CommonStart(in)) return in;
  const PlayerPhysics& physics = *player->aiPhysics();
  const Snowmobile& sled = *physics.snowmobile;
  const bool F = sled.frontSkiInAirForTime >= kInAirTime;
  const bool R = sled.rearBandInAirForTime >= kInAirTime;

  if (!F && !R) {
    in.throttle = true;
    // On the ground the lean depends on speed alone: left from 18 upwards, right below it.
    if (sled.rearBand->velocity.x >= 18)
      in.leanLeft = true;
    else
      in.leanRight = true;
    return in;
  }

  const double p = Pitch(sled);
  if (R && !F) {
    in.throttle = true;
    in.leanLeft = true;
    return in;
  }
  if (F && R) {
    Airborne(physics, p, in);
    return in;
  }

  // Front ski up, band down.
  const VerletPhysics::Bounds band = sled.rearBand->bounds();
  const double c = band.center[0], e = band.extents[0];
  // Ground slope in degrees across the band's width; a is the pitch measured from it. A rise of 1
  // over a run of 2 is about 26.6, so a pitch of 60 leaves a = 33.4.
  const double g = std::atan2(GroundHeight(c + e) - GroundHeight(c - e), 2 * e) * kDeg;
  const double a = p - g;
  const auto& shock = *sled.frame->rearLeftSuspension;
  // 1 means the shock is at rest length. The test for under half comes first, so a hard-pressed
  // shock gets throttle whatever the angle.
  const double q = shock.currentLength / shock.restLength;
  if (q < 0.5) {
    in.throttle = in.leanRight = true;
  } else if (a > 75 && q > 0.97) {
    in.brake = in.leanRight = true;
  } else if (q > 0.98 && (a > 55 || (a > 40 && sled.rearBandInAirForTime < 0.04))) {
    // Throttle and brake alternate from step to step.
    in.leanRight = true;
    in.throttle = physics.brakes->isBraking;
    in.brake = !physics.brakes->isBraking;
  } else if (a > 40 || isGroundedForwardCounter) {
    // Hysteresis: entered above 40 and held until the angle is 20 or less. After 45, a reading of
    // 30 still leans right; 15 does so once more and clears the flag.
    isGroundedForwardCounter = a > 20;
    in.throttle = in.leanRight = true;
  } else if (a > 5) {
    in.throttle = true;
  } else {
    in.throttle = in.leanLeft = true;
  }
  return in;
}

void FuzzyAI::Airborne(const PlayerPhysics& physics, double p, PhysicsInput& in) const {
  const Snowmobile& sled = *physics.snowmobile;
  const double dt = sled.maximumTimeStep();
  const double gravity = kPredictionGravity;
  const auto& ski = *sled.frontSki->center;
  const WheelHit skiHit = PredictHit(ski.position, ski.oldPosition, kSkiRadius, dt, gravity);
  const double r = sled.rearBand->bounds().extents[1];
  const Vector2d bandAt = sled.rearBand->position();
  // Passing the same point twice starts the band from rest, so it drops straight down and its hit
  // keeps the present x. The ski keeps its own motion.
  const WheelHit bandHit = PredictHit(bandAt, bandAt, r, dt, gravity);
  if (!skiHit.didHit && !bandHit.didHit) {
    if (p < -5) in.leanLeft = true;
    if (p > 5) in.leanRight = true;
    return;
  }
  // Infinity lets a ski hit win when the band has none.
  const float bandTime = bandHit.didHit ? bandHit.time : std::numeric_limits<float>::infinity();
  double x;
  if (skiHit.didHit && skiHit.time < bandTime) {
    // Where the band's attachment is when the ski lands.
    const auto& at = *sled.rearBand->attachment;
    x = Step(at.position, at.oldPosition, StepsFor(skiHit.time, dt), dt, gravity).x;
  } else {
    x = bandHit.hitPoint.x;
  }
  const double m = std::atan2(GroundHeight(x + r) - GroundHeight(x), r) * kDeg;
  // Aims the nose 30 degrees above the landing slope, or 20 when that is steeper than 20. On a
  // slope of 10, a pitch of 50 gives d = 40, past 35, so it leans right; from 25 up to 35 it does
  // not lean.
  const double t = m > 20 ? 20 : 30;
  const double d = p - m;
  in.leanLeft = d < t - 5;
  in.leanRight = d >= t + 5;
  // More than 30 degrees over the target, throttle and brake swap according to whether the engine
  // is throttling now.
  if (d - t > 30) {
    in.throttle = !physics.engine->throttling;
    in.brake = physics.engine->throttling;
  } else {
    in.throttle = true;
  }
}
