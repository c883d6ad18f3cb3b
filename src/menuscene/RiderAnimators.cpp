/*
 * Builds one animation state machine for the riders and feeds it from two small components, and
 * separately sways an object with smooth noise. The components write named parameters into their
 * Animator; the controller's transition conditions read those same names, so a name changed in one
 * place has to change in the other. The clips write rotation about z and vertical scale, while the
 * noise by default writes position, so both can act on a pose without overwriting one another. The
 * noise keeps the pose it finds at Start as its rest pose and works from that in every Update.
 */
#include "menuscene/RiderAnimators.h"

#include <cmath>
#include <random>

#include "core/Noise.h"
#include "core/Time.h"
#include "core/Transform.h"

namespace {

using engine::AnimatedProperty;
using engine::AnimationCurve;
using engine::AnimatorCondition;

// The idle variation's own generator: the menus' randomness stays out of the seeded shared one
// that races replay by.
float IdleDraw() {
  // Constructed once with a fixed seed, so the sequence repeats from run to run. The riders share
  // it: two that update in the same frame take successive draws, not the same one.
  static std::minstd_rand generator(0x5eed);
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(generator);
}

// The length is given separately from the curves, so a new clip's last key time has to match it.
// The looping clips also end on the values they begin with (Show Gloves runs 4, 5.5, 4 degrees),
// otherwise the pose would jump at each wrap.
engine::AnimationClipRef Clip(const char* name, float length, bool loop, std::vector<engine::CurveBinding> curves) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = name;
  clip->length = length;
  clip->loop = loop;
  clip->curves = std::move(curves);
  return clip;
}

engine::CurveBinding Curve(AnimatedProperty property, AnimationCurve curve) {
  engine::CurveBinding b;
  b.property = property;
  b.curve = std::move(curve);
  return b;
}

engine::AnimatorControllerRef BuildController() {
  auto c = std::make_shared<engine::AnimatorController>();
  // Clips move the pose's own rotation and scale only: its position is the breathing's.
  c->states = {
      {"Idle", Clip("Idle", 3.0f, true,
                    {Curve(AnimatedProperty::LocalScaleY, AnimationCurve::Linear({{0, 1}, {1.5f, 1.012f}, {3, 1}})),
                     Curve(AnimatedProperty::LocalRotationZ, AnimationCurve::Constant(0, 3, 0))})},
      {"Look Around", Clip("Look Around", 2.0f, false,
                           {Curve(AnimatedProperty::LocalRotationZ,
                                  AnimationCurve::Linear({{0, 0}, {0.6f, 2.5f}, {1.4f, -2.0f}, {2, 0}})),
                            Curve(AnimatedProperty::LocalScaleY, AnimationCurve::Constant(0, 2, 1))})},
      {"Show Gloves",
       Clip("Show Gloves", 2.0f, true,
            {Curve(AnimatedProperty::LocalRotationZ, AnimationCurve::Linear({{0, 4}, {1, 5.5f}, {2, 4}})),
             Curve(AnimatedProperty::LocalScaleY, AnimationCurve::Constant(0, 2, 1))})},
      {"Victory",
       Clip("Victory", 1.2f, false,
            {Curve(AnimatedProperty::LocalScaleY,
                   AnimationCurve::Linear({{0, 1}, {0.2f, 0.93f}, {0.5f, 1.08f}, {0.9f, 0.98f}, {1.2f, 1}})),
             Curve(AnimatedProperty::LocalRotationZ, AnimationCurve::Linear({{0, 0}, {0.5f, -6}, {1.2f, 0}}))})},
      {"Is Winner",
       Clip("Is Winner", 2.4f, true,
            {Curve(AnimatedProperty::LocalRotationZ, AnimationCurve::Linear({{0, -3}, {1.2f, 3}, {2.4f, -3}})),
             Curve(AnimatedProperty::LocalScaleY, AnimationCurve::Linear({{0, 1}, {1.2f, 1.03f}, {2.4f, 1}}))})},
  };
  using P = engine::AnimatorParameterType;
  // The setters and conditions find these by name, so the spelling must agree. With every value
  // starting at 0, a rider that has been told nothing meets none of the conditions that lead out
  // of Idle.
  c->parameters = {
      {"Idle State", P::Float, 0}, {"Victory", P::Trigger, 0}, {"Is Winner", P::Bool, 0}, {"Show Gloves", P::Bool, 0}};
  using M = AnimatorCondition::Mode;
  // The threshold matters to comparisons such as Greater; the If and IfNot rows leave it at 0.
  auto when = [](const char* parameter, M mode, float threshold = 0) {
    return AnimatorCondition{parameter, mode, threshold};
  };
  // The row with the empty source name is the one way into Victory. Victory's two exits test
  // opposite values of "Is Winner", so just one of them can apply. The rows with true after their
  // conditions leave the non-looping clips, Victory and Look Around. Look Around has no row to Is
  // Winner, and Is Winner none to Show Gloves, so those changes pass through Idle first.
  c->transitions = {
      {"", "Victory", {when("Victory", M::If)}, false, 1, 0.1f, false},
      {"Victory", "Is Winner", {when("Is Winner", M::If)}, true, 1, 0.2f, false},
      {"Victory", "Idle", {when("Is Winner", M::IfNot)}, true, 1, 0.3f, false},
      {"Idle", "Is Winner", {when("Is Winner", M::If)}, false, 1, 0.3f, false},
      {"Is Winner", "Idle", {when("Is Winner", M::IfNot)}, false, 1, 0.3f, false},
      {"Idle", "Show Gloves", {when("Show Gloves", M::If)}, false, 1, 0.25f, false},
      {"Look Around", "Show Gloves", {when("Show Gloves", M::If)}, false, 1, 0.25f, false},
      {"Show Gloves", "Idle", {when("Show Gloves", M::IfNot)}, false, 1, 0.25f, false},
      // Now and then, as the idle draw comes out high, the rider looks around.
      {"Idle", "Look Around", {when("Idle State", M::Greater, 0.998f)}, false, 1, 0.3f, false},
      {"Look Around", "Idle", {}, true, 1, 0.3f, false},
  };
  return c;
}

}  // namespace

engine::AnimatorControllerRef RiderAnimatorController() {
  // Built on the first call and kept; later calls return the same controller, so its states and
  // transitions are common to all riders that use it.
  static const engine::AnimatorControllerRef controller = BuildController();
  return controller;
}

// ---------------------------------------------------------------- the riders

void VictoryRider::Start() {
  // An animator assigned beforehand is kept; otherwise one is looked up on the rider's own object.
  // While the handle is empty, the methods below do nothing.
  if (!animator) animator = GetComponent<engine::Animator>();
}

void VictoryRider::Update() {
  // About one draw in 500 exceeds the 0.998 that starts Look Around, so at 60 frames a second an
  // idle rider looks around after some 8 seconds on average. The chance is per frame, so a higher
  // frame rate makes it more frequent.
  if (engine::Animator* a = animator.Get()) a->SetFloat(idleStateId, IdleDraw());
}

// What follows the cheer depends on "Is Winner": true leads to the winner's loop, false back to
// Idle. Set it before the cheer ends.
void VictoryRider::PlayVictory() {
  if (engine::Animator* a = animator.Get()) a->SetTrigger("Victory");
}

// From Idle, true goes straight to the winner's loop without the cheer; false there returns the
// rider to Idle.
void VictoryRider::SetIsWinner(bool winner) {
  if (engine::Animator* a = animator.Get()) a->SetBool("Is Winner", winner);
}

// Until this has run, ShowGloves on a rider with no assigned animator is lost, since the request
// is not stored anywhere.
void InventoryRider::Awake() {
  if (!animator) animator = GetComponent<engine::Animator>();
}

void InventoryRider::Update() {
  if (engine::Animator* a = animator.Get()) a->SetFloat(idleStateId, IdleDraw());
}

// The pose loops for as long as the value stays true, so the caller has to pass false to bring the
// rider back to Idle.
void InventoryRider::ShowGloves(bool show) {
  if (engine::Animator* a = animator.Get()) a->SetBool("Show Gloves", show);
}

// ---------------------------------------------------------------- breathing

engine::Vector3 NoiseMovement::Offset(float t) const {
  // At the default speed of 0.5 the noise advances one unit every two seconds.
  const float s = t * breathingSpeed;
  // Subtracting 0.5 centres noise that runs from 0 to 1, so a force of 0.02 moves an axis at most
  // 0.01 either way. Each axis reads the noise along a different line; with the same coordinates
  // they would move in lockstep along a diagonal.
  const float dx = (engine::PerlinNoise(s, 0) - 0.5f) * breathingForce;
  const float dy = freezeY ? 0.0f : (engine::PerlinNoise(15.57f, s) - 0.5f) * breathingForce;
  const float dz = (engine::PerlinNoise(s, 55.33f) - 0.5f) * breathingForce;
  return {dx, dy, dz};
}

void NoiseMovement::Start() {
  if (!selfTransform) selfTransform = &transform();
  // The rest pose is captured once. Update sets rest plus offset rather than adding to the current
  // pose, so the sway can't drift, but a position set elsewhere is overwritten; to move the object
  // for good, change startPosition.
  startPosition = selfTransform->localPosition();
  startRotation = selfTransform->localRotation();
}

void NoiseMovement::Update() {
  engine::Transform* self = selfTransform.Get();
  if (!self) return;
  // The offset depends on the game clock alone, not on the previous frame, so objects with equal
  // settings sway in step.
  const engine::Vector3 d = Offset(engine::Time::time());
  // Here the offsets go onto the quaternion's x, y and z components, not onto angles. Around an
  // unrotated start, 0.01 on one component turns the object by roughly 1.15 degrees.
  if (rotation) {
    // The offset rotation is no longer unit: normalised so it stays a rotation.
    const engine::Quaternion q{startRotation.x + d.x, startRotation.y + d.y, startRotation.z + d.z, startRotation.w};
    self->SetLocalRotation(q.normalized());
  } else {
    self->SetLocalPosition(startPosition + d);
  }
}
