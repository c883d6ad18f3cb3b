/*
 * Evaluates keyed curves and colour gradients at a given time. A curve's keys are put in time
 * order when it is built and AddKey keeps that order, which Evaluate's binary search relies on. A
 * gradient's key lists are public and may be in any order, so its Evaluate checks them on each
 * call.
 */
#include "core/Curves.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // Stable, so keys of equal time keep the order they were given in.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return AnimationCurve({{timeStart, value, 0, 0}, {timeEnd, value, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  // Two equal times would divide by zero, so the slope is then 0.
  const float slope = timeEnd != timeStart ? (valueEnd - valueStart) / (timeEnd - timeStart) : 0.0f;
  return AnimationCurve({{timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::Linear(std::initializer_list<std::pair<float, float>> points) {
  std::vector<Keyframe> k;
  for (auto [t, v] : points) k.push_back({t, v, 0, 0});
  // Sorted before the slopes are worked out, because each slope belongs to a pair of neighbours in
  // time. Points (0, 0), (2, 4), (3, 4) give slopes 2 and 0, so the middle key enters at 2 and
  // leaves at 0. Two points at one time make a jump.
  std::stable_sort(k.begin(), k.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  for (size_t i = 0; i + 1 < k.size(); ++i) {
    const float dt = k[i + 1].time - k[i].time;
    const float slope = dt > 0 ? (k[i + 1].value - k[i].value) / dt : 0;
    k[i].outTangent = slope;
    k[i + 1].inTangent = slope;
  }
  return AnimationCurve(std::move(k));
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  // Zero tangents flatten both ends: from 0 to 1, a quarter of the way along gives 0.15625, not
  // 0.25.
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe k) {
  // A key goes after those of equal time, as in the constructor.
  auto it =
      std::upper_bound(keys_.begin(), keys_.end(), k.time, [](float t, const Keyframe& key) { return t < key.time; });
  keys_.insert(it, k);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The two returns above leave a time strictly inside the keys, so there is a later key here and
  // one before it.
  auto hi =
      std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
  const Keyframe& b = *hi;
  const Keyframe& a = *(hi - 1);
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  const float t = (time - a.time) / dt;
  const float t2 = t * t, t3 = t2 * t;
  const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
  // Tangents are slopes per unit of time, so dt scales them to the segment. For Linear(0, 0, 2,
  // 10) at time 1 the slope is 5 and t is 0.5: 0 + 1.25 + 5 - 1.25 = 5.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

Color Gradient::Evaluate(float time) const {
  time = std::clamp(time, 0.0f, 1.0f);
  Color c = Color::white();
  // Shared by colour and alpha: get turns a key, or null for an empty list, into a value, and mix
  // blends two values.
  auto lerpKeys = [time](const auto& keys, auto get, auto mix) {
    if (keys.empty()) return get(nullptr);
    if (time <= keys.front().time) return get(&keys.front());
    if (time >= keys.back().time) return get(&keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
      if (time <= keys[i].time) {
        const float span = keys[i].time - keys[i - 1].time;
        const float t = span > 0 ? (time - keys[i - 1].time) / span : 1.0f;
        return mix(get(&keys[i - 1]), get(&keys[i]), t);
      }
    }
    return get(&keys.back());
  };
  // Keys in time order (authored ones nearly always are: then without a sorted copy).
  auto sorted = [](const auto& keys, auto& copy) -> const auto& {
    const auto earlier = [](const auto& a, const auto& b) { return a.time < b.time; };
    if (std::is_sorted(keys.begin(), keys.end(), earlier)) return keys;
    copy = keys;
    std::stable_sort(copy.begin(), copy.end(), earlier);
    return copy;
  };
  // These outlive the calls below because sorted may return a reference to them.
  std::vector<GradientColorKey> colorCopy;
  std::vector<GradientAlphaKey> alphaCopy;
  const auto& ck = sorted(colorKeys, colorCopy);
  const auto& ak = sorted(alphaKeys, alphaCopy);
  const Color rgb = lerpKeys(
      ck, [](const GradientColorKey* k) { return k ? k->color : Color::white(); },
      [](Color a, Color b, float t) {
        // The colour keys' own alpha is ignored; this 1 is replaced by the alpha keys' result
        // below.
        return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1);
      });
  const float alpha = lerpKeys(
      ak, [](const GradientAlphaKey* k) { return k ? k->alpha : 1.0f; },
      [](float a, float b, float t) { return a + (b - a) * t; });
  c = Color(rgb.r, rgb.g, rgb.b, alpha);
  return c;
}

}  // namespace engine
