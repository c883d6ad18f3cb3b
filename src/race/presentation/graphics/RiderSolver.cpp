/*
 * Poses limbs and aims a bone by writing joint rotations, never positions. FullBodySolver runs its
 * chains in turn; a LimbChain measures its bones, has SolveTwoBone place the middle joint, and
 * turns that into rotations with FromTo. AimSolver uses the same FromTo to swing one bone towards
 * a goal.
 */
#include "race/presentation/graphics/RiderSolver.h"

#include <algorithm>
#include <cmath>

#include "core/Transform.h"

using engine::Quaternion;
using engine::Vector3;

namespace ridersolver {

namespace {
// Expects a unit vector: an axis nearly parallel to it would give a vanishing cross product, so y
// replaces x from 0.9 up.
Vector3 AnyPerpendicular(Vector3 v) {
  const Vector3 a = std::abs(v.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
  return Vector3::Cross(v, a).normalized();
}
}  // namespace

Quaternion FromTo(Vector3 from, Vector3 to) {
  const float lf = from.magnitude(), lt = to.magnitude();
  if (lf < 1e-8f || lt < 1e-8f) return Quaternion::identity();
  const Vector3 f = from / lf, t = to / lt;
  const float d = std::clamp(Vector3::Dot(f, t), -1.0f, 1.0f);
  if (d > 0.999999f) return Quaternion::identity();
  // Opposite directions have no unique turn axis and a zero cross product, so a half turn about
  // some perpendicular is used.
  if (d < -0.999999f) {
    const Vector3 axis = AnyPerpendicular(f);
    return Quaternion(axis.x, axis.y, axis.z, 0);
  }
  const Vector3 c = Vector3::Cross(f, t);
  // Adding 1 to the dot product yields the half-angle without trigonometry: at 90 degrees both
  // parts are 1 and normalize to 0.707.
  return Quaternion(c.x, c.y, c.z, 1 + d).normalized();
}

TwoBoneResult SolveTwoBone(Vector3 root, float a, float b, Vector3 goal, Vector3 bend) {
  TwoBoneResult r;
  Vector3 toGoal = goal - root;
  float d = toGoal.magnitude();
  const Vector3 dir = d > 1e-6f ? toGoal / d : Vector3(1, 0, 0);
  // Across the root-goal line, towards the bend hint.
  Vector3 across = bend - dir * Vector3::Dot(bend, dir);
  across = across.magnitude() > 1e-6f ? across.normalized() : AnyPerpendicular(dir);
  const float reach = a + b, fold = std::abs(a - b);
  r.reached = d <= reach && d >= fold;
  // With bones 3 and 4, a goal at 10 is clamped to 7 and the limb is straight; at 5, along is 1.8
  // and off is 2.4.
  d = std::clamp(d, fold, reach);
  // The law of cosines: the middle joint's distance along the line and off it.
  const float along = d > 1e-6f ? (a * a - b * b + d * d) / (2 * d) : 0.0f;
  const float off = std::sqrt(std::max(0.0f, a * a - along * along));
  r.mid = root + dir * along + across * off;
  r.end = root + dir * d;
  return r;
}

}  // namespace ridersolver

void LimbChain::Solve() const {
  if (!upper || !mid || !end || !goal) return;
  Solve(goal->position(), goal->rotation());
}

void LimbChain::Solve(Vector3 goalPosition, Quaternion goalRotation) const {
  if (!upper || !mid || !end || !goal) return;
  // Each world query walks the rig up to the root: read every place once, derive the joints'
  // world turns from their parent's, and write local turns.
  const Quaternion parent = upper->parent() ? upper->parent()->rotation() : Quaternion::identity();
  const Quaternion upperRotation = (parent * upper->localRotation()).normalized();
  const Quaternion midRotation = (upperRotation * mid->localRotation()).normalized();
  const Vector3 root = upper->position(), midAt = mid->position(), endAt = end->position();
  const float a = (midAt - root).magnitude();
  const float b = (endAt - midAt).magnitude();
  const ridersolver::TwoBoneResult s =
      ridersolver::SolveTwoBone(root, a, b, goalPosition, parent * bendDefaultLocalDirection);
  const Quaternion first = ridersolver::FromTo(midAt - root, s.mid - root);
  const Quaternion upperNow = (first * upperRotation).normalized();
  upper->SetLocalRotation(Quaternion::Inverse(parent) * upperNow);
  // Turning the upper bone carries the end joint along, so the middle joint's turn must start from
  // this moved place, not the measured one.
  const Vector3 endNow = root + first * (endAt - root);
  const Quaternion midNow = (ridersolver::FromTo(endNow - s.mid, s.end - s.mid) * first * midRotation).normalized();
  mid->SetLocalRotation(Quaternion::Inverse(upperNow) * midNow);
  // The end takes the goal's world rotation even when the goal is out of reach.
  end->SetLocalRotation(Quaternion::Inverse(midNow) * goalRotation);
}

void FullBodySolver::Solve() const {
  if (!enabled) return;
  for (const LimbChain& c : chains) c.Solve();
}

void AimSolver::Solve() const {
  if (!enabled || !bone || !goal || positionWeight <= 0) return;
  const Vector3 now = bone->rotation() * axis;
  const Quaternion turn = ridersolver::FromTo(now, goal->position() - bone->position());
  const float w = std::min(positionWeight, 1.0f);
  // Weight scales the angle: 0.5 on a 40 degree error turns the bone 20 degrees.
  bone->SetRotation(Quaternion::Slerp(Quaternion::identity(), turn, w) * bone->rotation());
}
