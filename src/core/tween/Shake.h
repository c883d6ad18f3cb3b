#pragma once
// Shakes and punches: tweens that report an offset wandering about zero and ending back on it,
// for a caller to add to where its value stood when the tween began.
//
// Both run along a path of points, one per 1/vibrato seconds (at least two legs), met at equal
// steps of the eased progress: from zero through the points and back to exactly zero.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Math.h"
#include "core/tween/Tween.h"

namespace engine {

// A shake's points: each leg heads roughly against the last, turned by up to `randomness`
// degrees (clamped to 0..180) about a random axis, scaled per axis by `strength` and, with
// fadeOut, shrinking to nothing. The same seed gives the same path.
std::vector<Vector3> ShakePath(float seconds, Vector3 strength, int vibrato, float randomness, bool fadeOut,
                               uint32_t seed);
// A punch's points: out along `punch`, back past zero by `elasticity` (clamped to 0..1) of the
// swing, and out again, each swing smaller than the last.
std::vector<Vector3> PunchPath(float seconds, Vector3 punch, int vibrato, float elasticity);
// The offset at progress t over a path (the first point is zero, the last zero).
Vector3 SamplePath(const std::vector<Vector3>& path, float t);

// A tween of `seconds` that reports a shake's offset every frame it moves.
Tween Shake(float seconds, Vector3 strength, int vibrato, float randomness, std::function<void(Vector3)> onOffset,
            bool fadeOut = true, uint32_t seed = 0);
Tween Punch(float seconds, Vector3 punch, int vibrato, float elasticity, std::function<void(Vector3)> onOffset);

}  // namespace engine
