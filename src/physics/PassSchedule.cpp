#include "physics/PassSchedule.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <typeinfo>

#include "physics/CaterpillarBand.h"
#include "physics/Collision.h"
#include "physics/ConstraintCollisionObject.h"
#include "physics/Constraints.h"
#include "physics/ParticleSki.h"
#include "physics/PhysicsObject.h"
#include "physics/PhysicsSystem.h"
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
  // ConstraintSpring, satisfied inline.
  kSpring,
  kFold,
  kAngular,
  kDirectional,
  kTwoWay,
  kIntegrateParticle,
  kBodyIntegrate,
  kMarkMoved,
  // The other two-particle classes and limits, each called directly through its own Satisfy.
  kDummyStick,
  kPushingStick,
  kPullingStick,
  kHoleshot,
  kPushingSpring,
  kPullingSpring,
  kPushingSpringDamped,
  kPullingSpringDamped,
  kAssymetricDamper,
  kStickDamper,
  kOtherPin,
  kOtherWall,
  // Wheel::Integrate of a wheel without particles of its own: its own fields only.
  kWheelIntegrate,
  // Ground and box collisions, each class's pass called directly; what each touches is listed
  // below. With a contact callback or a ground of another class they are barriers.
  kCollideBody,
  kCollideParticles,
  kCollideSki,
  kCollideBand,
  kCollideEndgate,
  kKindCount,
};

// The exact class only: a subclass may read or write anything, so it is a barrier.
OpKind Classify(const IConstraint& c) {
  const std::type_info& type = typeid(c);
  if (type == typeid(ConstraintStick)) return kStick;
  if (type == typeid(ConstraintSpringDamped)) return kSpringDamped;
  if (type == typeid(ConstraintDamper)) return kDamper;
  if (type == typeid(ConstraintSpring)) return kSpring;
  if (type == typeid(Constraint180)) return kFold;
  if (type == typeid(ConstraintAngularSuspension)) return kAngular;
  if (type == typeid(ConstraintDirectionalSuspension)) return kDirectional;
  if (type == typeid(ConstraintDirectionalSuspensionTwoWay)) return kTwoWay;
  // Each of these reads and writes only its two particles, its own fields and tpf.
  if (type == typeid(ConstraintDummyStick)) return kDummyStick;
  if (type == typeid(ConstraintPushingStick)) return kPushingStick;
  if (type == typeid(ConstraintPullingStick)) return kPullingStick;
  if (type == typeid(ConstraintHoleshotDevice)) return kHoleshot;
  if (type == typeid(ConstraintPushingSpring)) return kPushingSpring;
  if (type == typeid(ConstraintPullingSpring)) return kPullingSpring;
  if (type == typeid(ConstraintPushingSpringDamped)) return kPushingSpringDamped;
  if (type == typeid(ConstraintPullingSpringDamped)) return kPullingSpringDamped;
  if (type == typeid(ConstraintAssymetricDamper)) return kAssymetricDamper;
  if (type == typeid(ConstraintStickDamper)) return kStickDamper;
  if (type == typeid(ConstraintPosition)) return kOtherPin;
  if (type == typeid(ConstraintVerticalWall)) return kOtherWall;
  if (type == typeid(ConstraintCollisionObject)) return kCollideBody;
  if (type == typeid(ConstraintCollisionParticles)) return kCollideParticles;
  if (type == typeid(ConstraintCollisionParticleSki)) return kCollideSki;
  if (type == typeid(ConstraintCollisionCaterpillarBand)) return kCollideBand;
  if (type == typeid(ConstraintCollisionEndgate)) return kCollideEndgate;
  return kBarrier;
}

// Touched lists hold particles and, as keys that are never dereferenced, a wheel (for its
// angles) or a collision's ground.
Particle* Key(const void* p) { return static_cast<Particle*>(const_cast<void*>(p)); }

// Ends the touched list of a collision that must stay a barrier.
const char kKeepInPlaceMark = 0;
Particle* KeepInPlace() { return Key(&kKeepInPlaceMark); }

std::vector<Particle*>& TouchedScratch() {
  thread_local std::vector<Particle*> scratch;
  return scratch;
}

bool IsCollision(unsigned char kind) { return kind >= kCollideBody && kind <= kCollideEndgate; }

// The grounds whose queries only read them.
bool IsPlainGround(const ICollisionStructure* s) {
  if (!s) return true;
  const std::type_info& type = typeid(*s);
  return type == typeid(CollisionHeightMap) || type == typeid(Quad) || type == typeid(Line);
}

// What a collision reads or writes beside its own fields, tpf, its ground and its body's
// gravity: particles, and for the band its wheels' angles (keyed by the wheel). The list ends
// with the ground, or with KeepInPlace() when the collision must stay a barrier.
void CollisionTouched(IConstraint& c, unsigned char kind, std::vector<Particle*>& out) {
  auto& base = static_cast<ConstraintCollisionObject&>(c);
  switch (kind) {
    case kCollideBody:
      if (base.physicsObject) {
        for (const ParticlePtr& p : base.physicsObject->particles) out.push_back(p.get());
      }
      break;
    case kCollideParticles:
      for (const ParticlePtr& p : static_cast<ConstraintCollisionParticles&>(c).particlesArray) out.push_back(p.get());
      break;
    case kCollideSki:
      if (const ParticleSki* ski = static_cast<ConstraintCollisionParticleSki&>(c).ski) {
        for (const auto& node : ski->skiNodes) out.push_back(node.get());
      }
      break;
    case kCollideBand:
      if (const SimpleCaterpillarBand* band = static_cast<ConstraintCollisionCaterpillarBand&>(c).band) {
        for (const WheelPtr& w : band->wheels) {
          out.push_back(Key(w.get()));
          out.push_back(w ? w->center.get() : nullptr);
        }
      }
      break;
    case kCollideEndgate:
      for (const auto& point : static_cast<ConstraintCollisionEndgate&>(c).collisionPoints)
        out.push_back(point.particle.get());
      break;
    default:
      break;
  }
  const ICollisionStructure* ground = base.collisionStructure.get();
  out.push_back(base.collisionCallback || !IsPlainGround(ground) ? KeepInPlace() : Key(ground));
}

// Whether key[0, avail) begins with CollisionTouched's list, compared in place; n: how many
// entries matched.
bool CollisionTouchedMatches(IConstraint& c, unsigned char kind, const void* const* key, size_t avail, size_t& n) {
  n = 0;
  auto next = [&](const void* p) {
    if (n >= avail || key[n] != p) return false;
    ++n;
    return true;
  };
  auto& base = static_cast<ConstraintCollisionObject&>(c);
  switch (kind) {
    case kCollideBody:
      if (base.physicsObject) {
        for (const ParticlePtr& p : base.physicsObject->particles) {
          if (!next(p.get())) return false;
        }
      }
      break;
    case kCollideParticles:
      for (const ParticlePtr& p : static_cast<ConstraintCollisionParticles&>(c).particlesArray) {
        if (!next(p.get())) return false;
      }
      break;
    case kCollideSki:
      if (const ParticleSki* ski = static_cast<ConstraintCollisionParticleSki&>(c).ski) {
        for (const auto& node : ski->skiNodes) {
          if (!next(node.get())) return false;
        }
      }
      break;
    case kCollideBand:
      if (const SimpleCaterpillarBand* band = static_cast<ConstraintCollisionCaterpillarBand&>(c).band) {
        for (const WheelPtr& w : band->wheels) {
          if (!next(w.get()) || !next(w ? w->center.get() : nullptr)) return false;
        }
      }
      break;
    case kCollideEndgate:
      for (const auto& point : static_cast<ConstraintCollisionEndgate&>(c).collisionPoints) {
        if (!next(point.particle.get())) return false;
      }
      break;
    default:
      break;
  }
  const ICollisionStructure* ground = base.collisionStructure.get();
  return next(base.collisionCallback || !IsPlainGround(ground) ? KeepInPlace() : Key(ground));
}

// The particles a scheduled kind other than a collision reads or writes (any of their fields),
// at most four, into out; returns how many. Beside them its Satisfy reads only its own fields
// and tpf, and writes only its own fields.
int FixedTouched(IConstraint& c, unsigned char kind, Particle** out) {
  switch (kind) {
    case kStick:
    case kSpringDamped:
    case kSpring:
    case kDummyStick:
    case kPushingStick:
    case kPullingStick:
    case kHoleshot:
    case kPushingSpring:
    case kPullingSpring:
    case kPushingSpringDamped:
    case kPullingSpringDamped: {
      auto& s = static_cast<ConstraintStick&>(c);
      out[0] = s.particle0.get();
      out[1] = s.particle1.get();
      return 2;
    }
    case kDamper:
    case kAssymetricDamper:
    case kStickDamper: {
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
      out[0] = static_cast<ConstraintPosition&>(c).particle.get();
      return 1;
    case kOtherWall:
      out[0] = static_cast<ConstraintVerticalWall&>(c).particle.get();
      return 1;
    default:
      return 0;
  }
}

// The particles a scheduled kind reads or writes (any of their fields). A collision's list
// ends with its ground entry (see CollisionTouched).
void Touched(IConstraint& c, unsigned char kind, std::vector<Particle*>& out) {
  out.clear();
  if (IsCollision(kind)) {
    CollisionTouched(c, kind, out);
    return;
  }
  Particle* fixed[4];
  const int n = FixedTouched(c, kind, fixed);
  out.assign(fixed, fixed + n);
}

std::vector<const std::type_info*>& PlainBodyClasses() {
  static std::vector<const std::type_info*> classes{&typeid(PhysicsObject)};
  return classes;
}

// Classes seen and found not registered, so that a world's bodies (its wheels) are not compared
// by name on every update; a registration forgets this thread's list. A stale entry elsewhere
// only makes a body integrate as a whole, which gives the same bits.
std::vector<const std::type_info*>& OtherBodyClasses() {
  thread_local std::vector<const std::type_info*> classes;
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
  const double k = s.stiffness * (len - s.restLength) /
                   std::max(len * s.invWeightTotal, std::numeric_limits<double>::denorm_min()) * tpf;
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

template <class T>
T& As(void* target) {
  return *static_cast<T*>(static_cast<IConstraint*>(target));
}

}  // namespace

void RegisterPlainBodyClass(const std::type_info& bodyClass) {
  if (!IsPlainBodyClass(bodyClass)) {
    PlainBodyClasses().push_back(&bodyClass);
    OtherBodyClasses().clear();
    StructureChanged();
  }
}

bool IsPlainBodyClass(const std::type_info& bodyClass) {
  for (const std::type_info* c : PlainBodyClasses()) {
    if (c == &bodyClass) return true;
  }
  for (const std::type_info* c : OtherBodyClasses()) {
    if (c == &bodyClass) return false;
  }
  for (const std::type_info* c : PlainBodyClasses()) {
    if (*c == bodyClass) return true;
  }
  OtherBodyClasses().push_back(&bodyClass);
  return false;
}

void PassSchedule::Begin() {
  ops_.clear();
  runs_.clear();
  gates_.clear();
  key_.clear();
  segment_.clear();
  lastOf_.clear();
  built_ = false;
}

void PassSchedule::Emit(unsigned char kind, const Op& op) {
  const auto at = static_cast<std::uint32_t>(ops_.size());
  ops_.push_back(op);
  if (!runs_.empty() && runs_.back().kind == kind && runs_.back().end == at) {
    runs_.back().end = at + 1;
  } else {
    runs_.push_back({kind, at, at + 1});
  }
}

// The pending operations by depth (each after the deepest earlier operation sharing a particle
// with it, so operations of one depth share none), and within a depth by kind: runs of one kind
// of independent operations, in an order that keeps every particle's operations in listed order.
void PassSchedule::Flush() {
  const size_t n = segment_.size();
  if (n == 0) return;
  std::vector<std::uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const Pending& x = segment_[a];
    const Pending& y = segment_[b];
    return x.depth != y.depth ? x.depth < y.depth : x.kind < y.kind;
  });
  for (std::uint32_t i : order) Emit(segment_[i].kind, segment_[i].op);
  segment_.clear();
  lastOf_.clear();
}

void PassSchedule::Barrier(unsigned char kind, const Op& op) {
  Flush();
  // A barrier is a run of its own, whatever its neighbours.
  const auto at = static_cast<std::uint32_t>(ops_.size());
  ops_.push_back(op);
  runs_.push_back({kind, at, at + 1});
}

void PassSchedule::Schedule(unsigned char kind, const Op& op, Particle* const* touched, int count) {
  std::uint32_t depth = 0;
  for (int j = 0; j < count; ++j) {
    for (const auto& [p, d] : lastOf_) {
      if (p == touched[j]) depth = std::max(depth, d + 1);
    }
  }
  for (int j = 0; j < count; ++j) {
    auto it = std::find_if(lastOf_.begin(), lastOf_.end(), [&](const auto& e) { return e.first == touched[j]; });
    if (it != lastOf_.end()) {
      it->second = depth;
    } else {
      lastOf_.emplace_back(touched[j], depth);
    }
  }
  if (kind == kCollideEndgate) {
    // The slot of this gate's bound, shared by its passes.
    auto* gate = &As<ConstraintCollisionEndgate>(op.target);
    size_t slot = 0;
    while (slot < gates_.size() && gates_[slot].gate != gate) ++slot;
    if (slot == gates_.size()) gates_.push_back({gate, false});
    segment_.push_back({{op.target, reinterpret_cast<void*>(slot)}, kind, depth});
    return;
  }
  segment_.push_back({op, kind, depth});
}

void PassSchedule::AddConstraints(const std::vector<ConstraintPtr>& constraints) {
  for (size_t i = constraints.size(); i-- > 0;) {
    IConstraint* c = constraints[i].get();
    if (c->passKind_ == kUnclassified) c->passKind_ = Classify(*c);
    const unsigned char kind = c->passKind_;
    key_.push_back(c);
    std::vector<Particle*>& touched = TouchedScratch();
    Touched(*c, kind, touched);
    key_.insert(key_.end(), touched.begin(), touched.end());
    if (kind == kBarrier || (IsCollision(kind) && touched.back() == KeepInPlace())) {
      Barrier(kBarrier, {c, nullptr});
    } else {
      // The ground only answers queries: collisions sharing it need no order among themselves.
      const size_t n = IsCollision(kind) ? touched.size() - 1 : touched.size();
      if (n == 0) {
        // Touching no particle, it still keeps its own fields in pass order.
        Particle* self = Key(c);
        Schedule(kind, {c, nullptr}, &self, 1);
      } else {
        Schedule(kind, {c, nullptr}, touched.data(), static_cast<int>(n));
      }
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
    const unsigned char kind = c->passKind_;
    if (!IsCollision(kind)) {
      Particle* fixed[4];
      const size_t n = static_cast<size_t>(FixedTouched(*c, kind, fixed));
      if (k + n > keySize) return false;
      for (size_t j = 0; j < n; ++j) {
        if (key_[k + j] != fixed[j]) return false;
      }
      k += n;
      continue;
    }
    size_t n = 0;
    if (!CollisionTouchedMatches(*c, kind, key_.data() + k, keySize - k, n)) return false;
    k += n;
  }
  return true;
}

void PassSchedule::Satisfy(const std::vector<ConstraintPtr>& constraints, double tpf) {
  const std::uint64_t version = StructureVersion();
  if (!built_ || version != version_) [[unlikely]] {
    size_t k = 0;
    if (!built_ || !MatchesConstraints(constraints, k) || k != key_.size()) {
      Begin();
      AddConstraints(constraints);
      Flush();
      built_ = true;
    }
    version_ = version;
  }
  for (Gate& g : gates_) g.outOfReach = false;
  Run(tpf);
}

bool PassSchedule::MatchesBodies(const std::vector<std::shared_ptr<PhysicsObject>>& bodies) const {
  size_t k = 0;
  for (const auto& body : bodies) {
    PhysicsObject* b = body.get();
    const BodyMode mode = ModeOf(*b);
    if (k + 3 > key_.size() || key_[k] != b || key_[k + 1] != &typeid(*b) || key_[k + 2] != ModeKey(mode)) return false;
    k += 3;
    if (mode == kParticleByParticle) {
      const auto& particles = b->particles;
      if (k + particles.size() > key_.size()) return false;
      for (size_t i = particles.size(); i-- > 0;) {
        if (key_[k++] != particles[i].get()) return false;
      }
    }
    if (!MatchesConstraints(b->constraints, k)) return false;
  }
  return k == key_.size();
}

void PassSchedule::Prepare(const std::vector<std::shared_ptr<PhysicsObject>>& bodies) {
  // Nothing was edited since the key was last found current: nothing to compare.
  const std::uint64_t version = StructureVersion();
  if (built_ && version == version_) [[likely]] {
    return;
  }
  version_ = version;
  if (built_ && MatchesBodies(bodies)) return;
  Begin();
  // All the passes of an update in one order, so that the next pass's independent work (the
  // ski, the band) runs beside the tail of this one (the rider). The key is one pass's.
  size_t keyOfOnePass = 0;
  for (int pass = 0; pass < PhysicsSystem::kPassesPerUpdate; ++pass) {
    SchedulePass(bodies);
    if (pass == 0) keyOfOnePass = key_.size();
  }
  key_.resize(keyOfOnePass);
  Flush();
  built_ = true;
}

void PassSchedule::SchedulePass(const std::vector<std::shared_ptr<PhysicsObject>>& bodies) {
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
        Schedule(kIntegrateParticle, {p, b}, &p, 1);
      }
      Schedule(kMarkMoved, {b, nullptr}, nullptr, 0);
    } else if (mode == kWheelOnly) {
      // Only barriers and the band's collision (which lists the wheel) read a wheel's angles.
      Particle* touched = Key(b);
      Schedule(kWheelIntegrate, {b, nullptr}, &touched, 1);
    } else {
      Barrier(kBodyIntegrate, {b, nullptr});
    }
    AddConstraints(b->constraints);
  }
}

void PassSchedule::Step(double dt) {
  // The gates' bounds hold for the whole update: the accelerations are fixed by now.
  for (Gate& g : gates_) g.outOfReach = g.gate->OutOfReach(dt, PhysicsSystem::kPassesPerUpdate);
  Run(dt);
}

void PassSchedule::Run(double tpf) {
  const double dt2 = tpf * tpf;
  const Op* const ops = ops_.data();
  for (const RunSpan& run : runs_) {
    const Op* s = ops + run.begin;
    const Op* const end = ops + run.end;
    switch (run.kind) {
      case kIntegrateParticle:
        for (; s != end; ++s) {
          // PhysicsObject::IntegrateParticles for one particle.
          Particle& particle = *static_cast<Particle*>(s->target);
          const double damp = static_cast<const PhysicsObject*>(s->second)->damp;
          const Vector2d p = particle.position;
          const Vector2d o = particle.oldPosition;
          particle.position = p + ((p - o) * damp + dt2 * particle.acceleration);
          particle.oldPosition = p;
        }
        break;
      case kStick:
        for (; s != end; ++s) As<ConstraintStick>(s->target).ConstraintStick::Satisfy(tpf);
        break;
      case kSpringDamped:
        for (; s != end; ++s) SatisfySpringDamped(As<ConstraintSpringDamped>(s->target), tpf);
        break;
      case kSpring:
        for (; s != end; ++s) As<ConstraintSpring>(s->target).ConstraintSpring::Satisfy(tpf);
        break;
      case kDamper:
        for (; s != end; ++s) As<ConstraintDamper>(s->target).ConstraintDamper::Satisfy(tpf);
        break;
      case kFold:
        for (; s != end; ++s) As<Constraint180>(s->target).Constraint180::Satisfy(tpf);
        break;
      case kAngular:
        for (; s != end; ++s) As<ConstraintAngularSuspension>(s->target).ConstraintAngularSuspension::Satisfy(tpf);
        break;
      case kDirectional:
        for (; s != end; ++s)
          As<ConstraintDirectionalSuspension>(s->target).ConstraintDirectionalSuspension::Satisfy(tpf);
        break;
      case kTwoWay:
        for (; s != end; ++s)
          As<ConstraintDirectionalSuspensionTwoWay>(s->target).ConstraintDirectionalSuspensionTwoWay::Satisfy(tpf);
        break;
      case kDummyStick:
        for (; s != end; ++s) As<ConstraintDummyStick>(s->target).ConstraintDummyStick::Satisfy(tpf);
        break;
      case kPushingStick:
        for (; s != end; ++s) As<ConstraintPushingStick>(s->target).ConstraintPushingStick::Satisfy(tpf);
        break;
      case kPullingStick:
        for (; s != end; ++s) As<ConstraintPullingStick>(s->target).ConstraintPullingStick::Satisfy(tpf);
        break;
      case kHoleshot:
        for (; s != end; ++s) As<ConstraintHoleshotDevice>(s->target).ConstraintHoleshotDevice::Satisfy(tpf);
        break;
      case kPushingSpring:
        for (; s != end; ++s) As<ConstraintPushingSpring>(s->target).ConstraintPushingSpring::Satisfy(tpf);
        break;
      case kPullingSpring:
        for (; s != end; ++s) As<ConstraintPullingSpring>(s->target).ConstraintPullingSpring::Satisfy(tpf);
        break;
      case kPushingSpringDamped:
        for (; s != end; ++s) As<ConstraintPushingSpringDamped>(s->target).ConstraintPushingSpringDamped::Satisfy(tpf);
        break;
      case kPullingSpringDamped:
        for (; s != end; ++s) As<ConstraintPullingSpringDamped>(s->target).ConstraintPullingSpringDamped::Satisfy(tpf);
        break;
      case kAssymetricDamper:
        for (; s != end; ++s) As<ConstraintAssymetricDamper>(s->target).ConstraintAssymetricDamper::Satisfy(tpf);
        break;
      case kStickDamper:
        for (; s != end; ++s) As<ConstraintStickDamper>(s->target).ConstraintStickDamper::Satisfy(tpf);
        break;
      case kOtherPin:
        for (; s != end; ++s) As<ConstraintPosition>(s->target).ConstraintPosition::Satisfy(tpf);
        break;
      case kOtherWall:
        for (; s != end; ++s) As<ConstraintVerticalWall>(s->target).ConstraintVerticalWall::Satisfy(tpf);
        break;
      case kCollideBody:
        for (; s != end; ++s) As<ConstraintCollisionObject>(s->target).SatisfyAs<ConstraintCollisionObject>(tpf);
        break;
      case kCollideParticles:
        for (; s != end; ++s) As<ConstraintCollisionParticles>(s->target).SatisfyAs<ConstraintCollisionParticles>(tpf);
        break;
      case kCollideSki:
        for (; s != end; ++s)
          As<ConstraintCollisionParticleSki>(s->target).SatisfyAs<ConstraintCollisionParticleSki>(tpf);
        break;
      case kCollideBand:
        for (; s != end; ++s)
          As<ConstraintCollisionCaterpillarBand>(s->target).SatisfyAs<ConstraintCollisionCaterpillarBand>(tpf);
        break;
      case kCollideEndgate:
        for (; s != end; ++s) {
          auto& gate = As<ConstraintCollisionEndgate>(s->target);
          if (gates_[reinterpret_cast<uintptr_t>(s->second)].outOfReach) {
            gate.SatisfyOutOfReach();
          } else {
            gate.SatisfyAs<ConstraintCollisionEndgate>(tpf);
          }
        }
        break;
      case kMarkMoved:
        // The rest of PhysicsObject::Integrate; only barriers read the flag.
        for (; s != end; ++s) static_cast<PhysicsObject*>(s->target)->isCenterOfMassDirty = true;
        break;
      case kWheelIntegrate:
        for (; s != end; ++s) static_cast<Wheel*>(static_cast<PhysicsObject*>(s->target))->Wheel::Integrate(tpf);
        break;
      case kBodyIntegrate:
        for (; s != end; ++s) static_cast<PhysicsObject*>(s->target)->Integrate(tpf);
        break;
      default:
        for (; s != end; ++s) static_cast<IConstraint*>(s->target)->Satisfy(tpf);
        break;
    }
  }
}

}  // namespace VerletPhysics
