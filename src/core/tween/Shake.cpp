/*
 * Builds the whole path of offsets up front, then plays it through a plain tween whose update
 * callback samples that path by eased progress. ShakePath and PunchPath fill in the inner points
 * and leave both ends at zero, which is what brings the value back to where it began. Randomness
 * comes from a local generator seeded per path.
 */
#include "core/tween/Shake.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {
namespace {

// Half a second at vibrato 10 makes 5 legs. The minimum of two guarantees one inner point, and
// limiting the float before the cast keeps it within int range.
int Legs(float seconds, int vibrato) {
  const float n = std::round(std::max(0, vibrato) * (seconds > 0 ? seconds : 0.0f));
  return std::clamp(static_cast<int>(std::min(n, 1e6f)), 2, 100000);
}

// A small xorshift: paths must not depend on the library's random engine.
struct Random {
  uint32_t s;
  // A state of zero would stay zero through every shift and xor, so a zero seed is replaced.
  explicit Random(uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
  float Next() {  // 0..1
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // The 24 bits kept fit a float exactly, so the result stays below 1.
    return static_cast<float>(s >> 8) / 16777216.0f;
  }
  Vector3 Unit() {
    for (;;) {
      const Vector3 v{Next() * 2 - 1, Next() * 2 - 1, Next() * 2 - 1};
      // Points outside the unit ball are redrawn so that directions do not crowd toward the cube's
      // corners; very short ones would normalize poorly.
      if (v.sqrMagnitude() > 1e-4f && v.sqrMagnitude() <= 1) return v.normalized();
    }
  }
};

}  // namespace

std::vector<Vector3> ShakePath(float seconds, Vector3 strength, int vibrato, float randomness, bool fadeOut,
                               uint32_t seed) {
  const int legs = Legs(seconds, vibrato);
  const float spread = std::isnan(randomness) ? 0.0f : std::clamp(randomness, 0.0f, 180.0f);
  Random rnd(seed);
  std::vector<Vector3> path(static_cast<size_t>(legs) + 1);
  Vector3 dir = rnd.Unit();
  for (int k = 1; k < legs; ++k) {
    const float turn = (rnd.Next() * 2 - 1) * spread;
    dir = (Quaternion::AngleAxis(turn, rnd.Unit()) * (k == 1 ? dir : -dir)).normalized();
    // With 5 legs the inner points get 1, 0.75, 0.5 and 0.25; legs is at least 2, so the divisor
    // is not zero.
    const float fade = fadeOut ? 1.0f - static_cast<float>(k - 1) / static_cast<float>(legs - 1) : 1.0f;
    path[static_cast<size_t>(k)] = Vector3::Scale(dir, strength) * fade;
  }
  return path;  // first and last stay zero
}

std::vector<Vector3> PunchPath(float seconds, Vector3 punch, int vibrato, float elasticity) {
  const int legs = Legs(seconds, vibrato);
  const float back = std::isnan(elasticity) ? 0.0f : std::clamp(elasticity, 0.0f, 1.0f);
  std::vector<Vector3> path(static_cast<size_t>(legs) + 1);
  for (int k = 1; k < legs; ++k) {
    const float swing = 1.0f - static_cast<float>(k - 1) / static_cast<float>(legs - 1);
    path[static_cast<size_t>(k)] = punch * (k % 2 == 1 ? swing : -swing * back);
  }
  return path;
}

Vector3 SamplePath(const std::vector<Vector3>& path, float t) {
  // Written as a negation so that a not-a-number t also lands on the first point.
  if (path.size() < 2 || !(t > 0)) return path.empty() ? Vector3{} : path.front();
  if (t >= 1) return path.back();
  const float at = t * static_cast<float>(path.size() - 1);
  const auto i = static_cast<size_t>(at);
  const float f = at - static_cast<float>(i);
  return path[i] + (path[i + 1] - path[i]) * f;
}

namespace {
Tween Along(float seconds, std::vector<Vector3> path, std::function<void(Vector3)> onOffset) {
  // Held by shared pointer so that copying the callback does not copy the points.
  auto shared = std::make_shared<const std::vector<Vector3>>(std::move(path));
  return Tween::Create(seconds, [shared, onOffset = std::move(onOffset)](float t) {
    if (onOffset) onOffset(SamplePath(*shared, t));
  });
}
}  // namespace

Tween Shake(float seconds, Vector3 strength, int vibrato, float randomness, std::function<void(Vector3)> onOffset,
            bool fadeOut, uint32_t seed) {
  static uint32_t next = 1;
  // Seed 0 draws from a counter, so successive unseeded shakes take different seeds.
  return Along(seconds, ShakePath(seconds, strength, vibrato, randomness, fadeOut, seed ? seed : next++),
               std::move(onOffset));
}

Tween Punch(float seconds, Vector3 punch, int vibrato, float elasticity, std::function<void(Vector3)> onOffset) {
  return Along(seconds, PunchPath(seconds, punch, vibrato, elasticity), std::move(onOffset));
}

}  // namespace engine
