/*
 * Turns linear progress into eased progress with one closed formula per curve and keeps no state,
 * so a caller may ask for any position in any order. Progress is not clamped on entry.
 */
#include "core/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Evaluate(Ease ease, float t) {
  constexpr float kPi = 3.14159265358979f;
  constexpr float kBack = 1.70158f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = 1.0f - t;
      return 1.0f - 4.0f * u * u * u;
    }
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
      return 0.5f * (1.0f - std::cos(t * kPi));
    case Ease::OutBack: {
      const float u = t - 1.0f;
      // At t = 0, u is -1 and the bracket comes to -1, giving 0; at t = 0.5 the result is already
      // about 1.088, the overshoot.
      return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
    }
    case Ease::InBack:
      return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::InOutExpo: {
      // Exactly 0 and 1 at the ends, where the exponential alone would miss by 2^-10.
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
    }
    case Ease::InCirc:
      // Without the floor at 0, a t slightly above 1 would put a negative number under the root
      // and yield not-a-number.
      return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
    case Ease::OutCirc: {
      const float u = t - 1.0f;
      return std::sqrt(std::max(0.0f, 1.0f - u * u));
    }
    case Ease::Custom:
      // No curve is reachable here, so progress passes through; the tween player evaluates a curve
      // it holds itself.
      return t;
  }
  return t;
}

}  // namespace engine
