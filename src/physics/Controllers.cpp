/*
 * Provides three independent helpers that keep state between calls: a timed ramp between 0 and 1,
 * a value held within a range, and a PID loop. The two that depend on time take the elapsed time
 * from the caller.
 */
#include "physics/Controllers.h"

#include <algorithm>
#include <cmath>

namespace VerletPhysics {
namespace {
// 2^149: an immediate switch.
const double kImmediateRate = std::ldexp(1.0, 149);
}  // namespace

// A zero duration gets a huge but finite rate, so a step of zero time still changes nothing.
GradualTransition::GradualTransition(double secondsToFullyTrue, double secondsToFullyFalse)
    : rateOfChangeTrue(secondsToFullyTrue == 0.0 ? kImmediateRate : 1.0 / secondsToFullyTrue),
      rateOfChangeFalse(secondsToFullyFalse == 0.0 ? kImmediateRate : 1.0 / secondsToFullyFalse) {}

double GradualTransition::Update(bool state, double tpf) {
  falseOrTrue += state ? rateOfChangeTrue * tpf : -rateOfChangeFalse * tpf;
  // Clamping stops any build-up past the ends, so a reversed state takes effect at once.
  falseOrTrue = std::clamp(falseOrTrue, 0.0, 1.0);
  return falseOrTrue;
}

Interpolator::Interpolator(double minimum, double maximum) : minValue(minimum), maxValue(maximum) {
  SetValue(minValue + (maxValue - minValue) * 0.5);
}

void Interpolator::ClampValue() {
  if (minValue < maxValue) {
    if (value > maxValue) value = maxValue;
    if (value < minValue) value = minValue;
  } else {
    // Here the range runs downwards: with minimum 10 and maximum 2, a value of 12 becomes 10.
    if (value < maxValue) value = maxValue;
    if (value > minValue) value = minValue;
  }
}

void Interpolator::SetValue(double v) {
  value = v;
  ClampValue();
  // Also holds for reversed ranges: from 10 to 2, a value of 4 gives 0.75.
  interpolant_ = (value - minValue) / (maxValue - minValue);
}

// At least one slot, so the ring index stays valid for a zero or negative period.
PIDController::PIDController(int integralPeriod)
    : pastErrors_(static_cast<size_t>(std::max(1, integralPeriod)), 0.0), pastValues_(pastErrors_.size(), 0.0) {}

double PIDController::GetOutput(double value, double timeSinceLast) {
  const double e = setPoint - value;
  // Overwrites the oldest sample, making the integral a sliding window rather than a total since
  // the start.
  pastErrors_[pastValuesPointer_] = e * timeSinceLast;
  pastValues_[pastValuesPointer_] = value;
  pastValuesPointer_ = (pastValuesPointer_ + 1) % pastErrors_.size();
  const double p = doP ? e * pGain : 0.0;
  double sum = 0.0;
  for (double err : pastErrors_) sum += err;
  const double i = doI ? sum * iGain : 0.0;
  const double d = doD ? dGain * (e - previousError_) / timeSinceLast : 0.0;
  previousValue_ = value;
  previousError_ = e;
  return p + i + d;
}

void PIDController::Reset(double value) {
  // The ring position can stay where it is, since all error slots are now equal.
  std::fill(pastErrors_.begin(), pastErrors_.end(), 0.0);
  previousValue_ = value;
  previousError_ = 0.0;
}

}  // namespace VerletPhysics
