/*
 * Turns the sled's pitch, speed and the slope ahead into one step's flags, once CommonStart has
 * left the choice open.
 */
#include "race/ai/PedalToTheMetalAI.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kDeg = 180.0 / std::numbers::pi;

// To 3 decimals, ties to even (the rounding mode is never changed from to-nearest).
double Round3(double v) { return std::nearbyint(v * 1000.0) / 1000.0; }

}  // namespace

PhysicsInput PedalToTheMetalAI::HandleInput() {
  PhysicsInput in;
  if (CommonStart(in)) return in;
  const Snowmobile& sled = *player->aiPhysics()->snowmobile;
  const double p = Pitch(sled);
  const double bandVx = sled.rearBand->velocity.x;
  const double v = Round3(sled.frame->velocity.x - bandVx);
  const VerletPhysics::Vector2d band = sled.rearBand->position(), ski = sled.frontSki->position();
  const double l = (ski - band).length();
  // Both points move forward by the sled's length, so with the band at 10 and the ski at 12 the
  // slope is taken from 12 to 14.
  const float xb = static_cast<float>((l + band.x) * SledTrack::verlet2Meters);
  const float xs = static_cast<float>((l + ski.x) * SledTrack::verlet2Meters);
  const double g = std::atan2(CachedElevation(xs) - CachedElevation(xb), xs - xb) * kDeg;
  const double d = p - g;

  in.throttle = p < 70;
  if (p > -15 && bandVx < 28) {
    in.leanRight = true;
    return in;
  }
  // Reached only with the pitch at -15 or lower or the band at 28 or faster.
  in.leanLeft = d < -5;
  in.leanRight = d >= 5;
  if (p < 10 && std::abs(v) < 1 && !sled.isRearBandInAir) {
    in.leanLeft = true;
    in.leanRight = false;
  }
  return in;
}
