#include "physics/PassSchedule.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <typeinfo>

#include "physics/Constraints.h"
#include "physics/PhysicsObject.h"
#include "physics/PlainBodies.h"
#include "physics/Suspensions.h"
#include "physics/Wheel.h"

namespace VerletPhysics {

namespace {

enum OpKind : unsigned char {
  kUnclassified = 0,
  kBarrier,
  kStick,
  kSpringDamped,
  kDamper,
  kFold,
  kAngular,
  kDirectional,
  kTwoWay,
  kStickPair,
  kIntegrateParticle,
  kBodyIntegrate,
  kMarkMoved,
  // Other two-particle classes, called through their own Satisfy.
  kOtherStick,
  kOtherDamper,
  kOtherPin,
  // Wheel::Integrate of a wheel without particles of its own: its own fields only.
  kWheelIntegrate,
};

// The exact class only: a subclass may read or write anything, so it is a barrier.
OpKind Classify(const IConstraint& c) {
  const std::type_info& type = typeid(c);
  if (type == typeid(ConstraintStick)) return kStick;
  if (type == typeid(ConstraintSpringDamped)) return kSpringDamped;
  if (type == typeid(ConstraintDamper)) return kDamper;
  if (type == typeid(Constraint180)) return kFold;
  if (type == typeid(ConstraintAngularSuspension)) return kAngular;
  if (type == typeid(ConstraintDirectionalSuspension)) return kDirectional;
  if (type == typeid(ConstraintDirectionalSuspensionTwoWay)) return kTwoWay;
  // Each of these reads and writes only its two particles, its own fields and tpf.
  if (type == typeid(ConstraintDummyStick) || type == typeid(ConstraintPushingStick) || type == typeid(ConstraintPullingStick) ||
      type == typeid(ConstraintHoleshotDevice) || type == typeid(ConstraintSpring) || type == typeid(ConstraintPushingSpring) ||
      type == typeid(ConstraintPullingSpring) || type == typeid(ConstraintPushingSpringDamped) ||
      type == typeid(ConstraintPullingSpringDamped))
    return kOtherStick;
  if (type == typeid(ConstraintAssymetricDamper) || type == typeid(ConstraintStickDamper)) return kOtherDamper;
  if (type == typeid(ConstraintPosition) || type == typeid(ConstraintVerticalWall)) return kOtherPin;
  return kBarrier;
}

constexpr int kMaxTouched = 4;

// The particles a scheduled kind reads or writes (any of their fields). Beside them its
// Satisfy reads only its own fields and tpf, and writes only its own fields.
int Touched(IConstraint& c, unsigned char kind, Particle* out[kMaxTouched]) {
  switch (kind) {
    case kStick:
    case kSpringDamped:
    case kOtherStick: {
      auto& s = static_cast<ConstraintStick&>(c);
      out[0] = s.particle0.get();
      out[1] = s.particle1.get();
      return 2;
    }
    case kDamper:
    case kOtherDamper: {
      auto& d = static_cast<DamperBase&>(c);
      out[0] = d.particles[0].get();
      out[1] = d.particles[1].get();
      return 2;
    }
    case kFold: {
      auto& f = static_cast<Constraint180&>(c);
      out[0] = f.part1.get();
      out[1] = f.middle.get();
      out[2] = f.part2.get();
      return 3;
    }
    case kAngular: {
      auto& a = static_cast<ConstraintAngularSuspension&>(c);
      out[0] = a.directionParticle().get();
      out[1] = a.particle0().get();
      out[2] = a.particle1().get();
      return 3;
    }
    case kDirectional: {
      auto& d = static_cast<ConstraintDirectionalSuspension&>(c);
      out[0] = d.directionParticle0().get();
      out[1] = d.directionParticle1().get();
      out[2] = d.particle0().get();
      out[3] = d.particle1().get();
      return 4;
    }
    case kTwoWay: {
      auto& t = static_cast<ConstraintDirectionalSuspensionTwoWay&>(c);
      out[0] = t.directionParticle().get();
      out[1] = t.particle0().get();
      out[2] = t.particle1().get();
      return 3;
    }
    case kOtherPin:
      out[0] = typeid(c) == typeid(ConstraintPosition) ? static_cast<ConstraintPosition&>(c).particle.get()
                                                        : static_cast<ConstraintVerticalWall&>(c).particle.get();
      return 1;
    default:
      return 0;
  }
}

std::vector<const std::type_info*>& PlainBodyClasses() {
  static std::vector<const std::type_info*> classes{&typeid(PhysicsObject)};
  return classes;
}

bool IsPlainBody(const PhysicsObject& body) { return IsPlainBodyClass(typeid(body)); }
bool IsLoneWheel(const PhysicsObject& body) { return typeid(body) == typeid(Wheel) && body.particles.empty(); }

// How a body's integration is scheduled, kept in the key so a change rebuilds the order.
enum BodyMode : uintptr_t { kWholeBody = 1, kParticleByParticle, kWheelOnly };
BodyMode ModeOf(const PhysicsObject& body) {
  return IsPlainBody(body) ? kParticleByParticle : IsLoneWheel(body) ? kWheelOnly : kWholeBody;
}
const void* ModeKey(BodyMode mode) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(mode)); }

// ConstraintStick::Satisfy for two active sticks on four distinct particles, written out so
// the compiler interleaves the two chains. Each stick's operations are its own, in its order.
[[gnu::always_inline]] inline void SatisfyStickPair(ConstraintStick& s, ConstraintStick& t) {
  Particle& s0 = *s.particle0;
  Particle& s1 = *s.particle1;
  Particle& t0 = *t.particle0;
  Particle& t1 = *t.particle1;
  Vector2d sa = s0.position, sb = s1.position;
  Vector2d ta = t0.position, tb = t1.position;
  const Vector2d sd = sb - sa;
  const Vector2d td = tb - ta;
  const double sl = sd.length();
  const double tl = td.length();
  s.currentLength = sl;
  t.currentLength = tl;
  const double sk = (sl - s.restLength) / (sl * s.invWeightTotal);
  const double tk = (tl - t.restLength) / (tl * t.invWeightTotal);
  sa += sd * (sk * s.invWeight0);
  sb -= sd * (sk * s.invWeight1);
  ta += td * (tk * t.invWeight0);
  tb -= td * (tk * t.invWeight1);
  s0.position = sa;
  s1.position = sb;
  t0.position = ta;
  t1.position = tb;
}

// ConstraintSpringDamped::Satisfy with the positions it writes kept in registers between the
// spring correction and the damping step (the same operations in the same order).
[[gnu::always_inline]] inline void SatisfySpringDamped(ConstraintSpringDamped& s, double tpf) {
  if (!s.ConstraintSpringDamped::isActive()) return;
  Particle* p0 = s.particle0.get();
  Particle* p1 = s.particle1.get();
  if (p0 == p1) [[unlikely]] {
    s.ConstraintSpringDamped::Satisfy(tpf);
    return;
  }
  Vector2d a = p0->position;
  Vector2d b = p1->position;
  const Vector2d d = b - a;
  const double len = d.length();
  s.currentLength = len;
  if (len == s.restLength) return;
  const double k = s.stiffness * (len - s.restLength) / std::max(len * s.invWeightTotal, std::numeric_limits<double>::denorm_min()) * tpf;
  a += d * (k * s.invWeight0);
  b -= d * (k * s.invWeight1);
  const Vector2d e = b - a;
  const Vector2d v = (b - p1->oldPosition) - (a - p0->oldPosition);
  const Vector2d c = e * (s.damping * e.Dot(v) * tpf / e.lengthSquared());
  if (!(c.lengthSquared() < ConstraintStick::ZERO2)) {
    a += c * s.invWeight0;
    b -= c * s.invWeight1;
  }
  p0->position = a;
  p1->position = b;
}

}  // namespace

void RegisterPlainBodyClass(const std::type_info& bodyClass) {
  if (!IsPlainBodyClass(bodyClass)) PlainBodyClasses().push_back(&bodyClass);
}

bool IsPlainBodyClass(const std::type_info& bodyClass) {
  for (const std::type_info* c : PlainBodyClasses()) {
    if (c == &bodyClass || *c == bodyClass) return true;
  }
  return false;
}

void PassSchedule::Begin() {
  ops_.clear();
  key_.clear();
  segment_.clear();
  depthOf_.clear();
  built_ = false;
}

void PassSchedule::Flush() {
  std::stable_sort(segment_.begin(), segment_.end(), [](const Pending& a, const Pending& b) { return a.depth < b.depth; });
  // Two sticks of one depth touch four distinct particles (unless one joins a particle to
  // itself): they run as a pair.
  auto pairable = [](const Pending& p) {
    if (p.op.kind != kStick) return false;
    auto& s = *static_cast<ConstraintStick*>(static_cast<IConstraint*>(p.op.target));
    return s.particle0 != s.particle1;
  };
  for (size_t j = 0; j < segment_.size(); ++j) {
    const Pending& p = segment_[j];
    if (pairable(p)) {
      size_t m = j + 1;
      while (m < segment_.size() && segment_[m].depth == p.depth && !pairable(segment_[m])) ++m;
      if (m < segment_.size() && segment_[m].depth == p.depth) {
        ops_.push_back({p.op.target, kStickPair, segment_[m].op.target});
        segment_.erase(segment_.begin() + static_cast<std::ptrdiff_t>(m));
        continue;
      }
    }
    ops_.push_back(p.op);
  }
  segment_.clear();
  depthOf_.clear();
}

void PassSchedule::Barrier(const Op& op) {
  Flush();
  ops_.push_back(op);
}

void PassSchedule::Schedule(const Op& op, Particle* const* touched, int count) {
  int depth = 0;
  for (int j = 0; j < count; ++j) {
    for (const auto& [p, d] : depthOf_) {
      if (p == touched[j]) depth = std::max(depth, d + 1);
    }
  }
  for (int j = 0; j < count; ++j) {
    auto it = std::find_if(depthOf_.begin(), depthOf_.end(), [&](const auto& e) { return e.first == touched[j]; });
    if (it != depthOf_.end()) {
      it->second = depth;
    } else {
      depthOf_.emplace_back(touched[j], depth);
    }
  }
  segment_.push_back({depth, op});
}

void PassSchedule::AddConstraints(const std::vector<ConstraintPtr>& constraints) {
  for (size_t i = constraints.size(); i-- > 0;) {
    IConstraint* c = constraints[i].get();
    if (c->passKind_ == kUnclassified) c->passKind_ = Classify(*c);
    const unsigned char kind = c->passKind_;
    key_.push_back(c);
    Particle* touched[kMaxTouched];
    const int n = Touched(*c, kind, touched);
    for (int j = 0; j < n; ++j) key_.push_back(touched[j]);
    if (kind == kBarrier) {
      Barrier({c, kind, nullptr});
    } else {
      Schedule({c, kind, nullptr}, touched, n);
    }
  }
}

bool PassSchedule::MatchesConstraints(const std::vector<ConstraintPtr>& constraints, size_t& k) const {
  const size_t keySize = key_.size();
  for (size_t i = constraints.size(); i-- > 0;) {
    IConstraint* c = constraints[i].get();
    // A constraint never classified is new, even at a freed one's address.
    if (k >= keySize || key_[k] != c || c->passKind_ == kUnclassified) return false;
    ++k;
    Particle* touched[kMaxTouched];
    const int n = Touched(*c, c->passKind_, touched);
    if (k + static_cast<size_t>(n) > keySize) return false;
    for (int j = 0; j < n; ++j) {
      if (key_[k + j] != touched[j]) return false;
    }
    k += static_cast<size_t>(n);
  }
  return true;
}

void PassSchedule::Satisfy(const std::vector<ConstraintPtr>& constraints, double tpf) {
  size_t k = 0;
  if (!built_ || !MatchesConstraints(constraints, k) || k != key_.size()) [[unlikely]] {
    Begin();
    AddConstraints(constraints);
    Flush();
    built_ = true;
  }
  Run(tpf);
}

void PassSchedule::Prepare(const std::vector<std::shared_ptr<PhysicsObject>>& bodies) {
  if (built_) {
    size_t k = 0;
    bool same = true;
    for (const auto& body : bodies) {
      PhysicsObject* b = body.get();
      const BodyMode mode = ModeOf(*b);
      if (k + 3 > key_.size() || key_[k] != b || key_[k + 1] != &typeid(*b) || key_[k + 2] != ModeKey(mode)) {
        same = false;
        break;
      }
      k += 3;
      if (mode == kParticleByParticle) {
        const auto& particles = b->particles;
        if (k + particles.size() > key_.size()) {
          same = false;
          break;
        }
        for (size_t i = particles.size(); same && i-- > 0;) same = key_[k++] == particles[i].get();
        if (!same) break;
      }
      if (!MatchesConstraints(b->constraints, k)) {
        same = false;
        break;
      }
    }
    if (same && k == key_.size()) return;
  }
  Begin();
  for (const auto& body : bodies) {
    PhysicsObject* b = body.get();
    const BodyMode mode = ModeOf(*b);
    key_.push_back(b);
    key_.push_back(&typeid(*b));
    key_.push_back(ModeKey(mode));
    if (mode == kParticleByParticle) {
      // PhysicsObject::Integrate, one particle at a time.
      for (size_t i = b->particles.size(); i-- > 0;) {
        Particle* p = b->particles[i].get();
        key_.push_back(p);
        Schedule({p, kIntegrateParticle, b}, &p, 1);
      }
      Schedule({b, kMarkMoved, nullptr}, nullptr, 0);
    } else if (mode == kWheelOnly) {
      // Only barriers read a wheel's angles.
      Schedule({b, kWheelIntegrate, nullptr}, nullptr, 0);
    } else {
      Barrier({b, kBodyIntegrate, nullptr});
    }
    AddConstraints(b->constraints);
  }
  Flush();
  built_ = true;
}

void PassSchedule::Step(double dt) const { Run(dt); }

void PassSchedule::Run(double tpf) const {
  const double dt2 = tpf * tpf;
  for (const Op& s : ops_) {
    switch (s.kind) {
      case kIntegrateParticle: {
        // PhysicsObject::IntegrateParticles for one particle.
        Particle& particle = *static_cast<Particle*>(s.target);
        const double damp = static_cast<const PhysicsObject*>(s.second)->damp;
        const Vector2d p = particle.position;
        const Vector2d o = particle.oldPosition;
        particle.position = p + ((p - o) * damp + dt2 * particle.acceleration);
        particle.oldPosition = p;
        break;
      }
      case kStick:
        static_cast<ConstraintStick*>(static_cast<IConstraint*>(s.target))->ConstraintStick::Satisfy(tpf);
        break;
      case kStickPair: {
        auto& first = *static_cast<ConstraintStick*>(static_cast<IConstraint*>(s.target));
        auto& second = *static_cast<ConstraintStick*>(static_cast<IConstraint*>(s.second));
        if (first.ConstraintStick::isActive() && second.ConstraintStick::isActive()) [[likely]] {
          SatisfyStickPair(first, second);
        } else {
          first.ConstraintStick::Satisfy(tpf);
          second.ConstraintStick::Satisfy(tpf);
        }
        break;
      }
      case kSpringDamped:
        SatisfySpringDamped(*static_cast<ConstraintSpringDamped*>(static_cast<IConstraint*>(s.target)), tpf);
        break;
      case kDamper:
        static_cast<ConstraintDamper*>(static_cast<IConstraint*>(s.target))->ConstraintDamper::Satisfy(tpf);
        break;
      case kFold:
        static_cast<Constraint180*>(static_cast<IConstraint*>(s.target))->Constraint180::Satisfy(tpf);
        break;
      case kAngular:
        static_cast<ConstraintAngularSuspension*>(static_cast<IConstraint*>(s.target))->ConstraintAngularSuspension::Satisfy(tpf);
        break;
      case kDirectional:
        static_cast<ConstraintDirectionalSuspension*>(static_cast<IConstraint*>(s.target))
            ->ConstraintDirectionalSuspension::Satisfy(tpf);
        break;
      case kTwoWay:
        static_cast<ConstraintDirectionalSuspensionTwoWay*>(static_cast<IConstraint*>(s.target))
            ->ConstraintDirectionalSuspensionTwoWay::Satisfy(tpf);
        break;
      case kMarkMoved:
        // The rest of PhysicsObject::Integrate; only barriers read the flag.
        static_cast<PhysicsObject*>(s.target)->isCenterOfMassDirty = true;
        break;
      case kWheelIntegrate:
        static_cast<Wheel*>(static_cast<PhysicsObject*>(s.target))->Wheel::Integrate(tpf);
        break;
      case kBodyIntegrate:
        static_cast<PhysicsObject*>(s.target)->Integrate(tpf);
        break;
      default:
        static_cast<IConstraint*>(s.target)->Satisfy(tpf);
        break;
    }
  }
}

}  // namespace VerletPhysics
