/*
 * Keeps one shared Box2D world in step with the scene's bodies, colliders and hinges, and turns
 * its contacts into collision events. Physics2D::Simulate is the path through it: BeforeStep
 * carries component state into the world, the world is stepped, AfterStep writes poses back to the
 * transforms, and Dispatch tells the receivers. Contacts found on the way are counted per collider
 * pair and queued, so receivers run when the world is no longer stepping. Components enter and
 * leave through their enable, disable and destroy calls, which raise collidersGeneration so that
 * the next step rebuilds its list of colliders before walking it.
 */
#include "engine/physics2d/Rigidbody.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Engine.h"
#include "core/FrameStages.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/EngineObjects.h"

namespace engine {

struct RigidWorldAccess;

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr Vector3 kDefaultGravity{0, -9.81f, 0};

// Turns the x axis by q and measures its direction in the x-y plane, so the result lies between
// -pi and pi. A quarter turn about z takes (1, 0, 0) to (0, 1, 0) and gives pi/2.
float AngleOf(const Quaternion& q) {
  const Vector3 r = q * Vector3::right();
  return std::atan2(r.y, r.x);
}

// What one collider has in the Box2D world, and the inputs it was built from. SyncShapes rebuilds
// the fixtures when owner, version, scale or trigger no longer match the collider.
struct ShapeRecord {
  b2Body* body = nullptr;
  bool ownStatic = false;  // body belongs to the collider (static ground)
  Rigidbody* owner = nullptr;
  // May be empty: a collider without a usable shape still gets a record, which saves trying again
  // on each step.
  std::vector<b2Fixture*> fixtures;
  uint64_t version = ~uint64_t{0};
  Vector3 scale;
  bool trigger = false;
  // Static ground: the rotation whose angle was last worked out (most ground never turns).
  bool hasTurn = false;
  Quaternion turnRotation;
  float turnAngle = 0;
};

// One collider the step brings up to date, with what stays fixed until colliders or bodies
// come or go: the first Rigidbody on its object and whether it is a 2D shape.
struct SyncEntry {
  Collider* collider = nullptr;
  Rigidbody* firstBody = nullptr;
  bool is2d = false;
};

using Pair = std::pair<Collider*, Collider*>;
// Orders the two by address, so (a, b) and (b, a) count as the same pair in touches.
Pair MakePair(Collider* a, Collider* b) { return a < b ? Pair{a, b} : Pair{b, a}; }

// One enter or exit waiting for Dispatch. An exit carries neither velocity nor contacts.
struct Event {
  bool enter = true;
  Collider* a = nullptr;
  Collider* b = nullptr;
  Vector3 relativeVelocity;            // a minus b
  std::vector<ContactPoint> contacts;  // normals from a to b
};

class Listener : public b2ContactListener {
 public:
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
};

class Filter : public b2ContactFilter {
 public:
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

struct RigidWorld {
  b2World world{b2Vec2(kDefaultGravity.x, kDefaultGravity.y)};
  Vector3 gravity = kDefaultGravity;
  // One row per layer with one bit per other layer, set when the two collide. IgnoreLayerCollision
  // changes both rows of a pair, so reading either one gives the same answer.
  std::array<uint32_t, 32> matrix{};
  std::vector<Rigidbody*> bodies;
  std::vector<Collider2D*> shapes2d;
  std::vector<HingeJoint*> hinges;
  // The keys are raw pointers, so a record has to go before its collider or the owning body does.
  std::unordered_map<Collider*, ShapeRecord> records;
  std::map<Pair, int> touches;          // Box2D contacts plus kinematic overlaps per pair
  std::vector<Pair> kinematicOverlaps;  // sorted
  // Working room of KinematicOverlaps, kept so a step allocates nothing.
  struct KinematicTouch {
    Pair key;
    Vector3 relativeVelocity;
    ContactPoint contact;
  };
  std::vector<KinematicTouch> overlapsNow;
  std::vector<b2Fixture*> hitFixtures;
  std::vector<std::pair<int, int>> hits;  // (index in hitFixtures, child)
  std::vector<Event> pending;
  // The colliders of every body's object (body order), then the 2D shapes: rebuilt when a
  // collider is enabled, disabled or destroyed, or a body comes or goes.
  std::vector<SyncEntry> syncList;
  // The two start out different, so the first step builds the list.
  uint64_t collidersGeneration = 0, syncListGeneration = ~uint64_t{0};
  std::vector<std::pair<int, Rigidbody*>> writeOrder;  // reused by AfterStep
  std::vector<b2Body*> calmStepped;                    // reused by CalmStep
  int64_t calmStepCount = 0;
  Listener listener;
  Filter filter;
  // The fixed step already simulated; -1 stands for none yet.
  int64_t lastStep = -1;

  RigidWorld() {
    matrix.fill(~uint32_t{0});
    world.SetContactListener(&listener);
    world.SetContactFilter(&filter);
    // An engine reset brings back gravity and layers and drops touches and queued events. Bodies,
    // shape records and hinges stay, as they leave with their components.
    Engine::AddResetListener([this] {
      SetGravity(kDefaultGravity);
      matrix.fill(~uint32_t{0});
      touches.clear();
      kinematicOverlaps.clear();
      pending.clear();
      lastStep = -1;
    });
  }
  void SetGravity(Vector3 g) {
    // The world is flat, so the z part of gravity is dropped from the kept value too, and a caller
    // reads back what is really in force.
    gravity = Vector3(g.x, g.y, 0);
    world.SetGravity(b2Vec2(g.x, g.y));
  }
};

RigidWorld& R() {
  // Never destroyed: bodies alive at exit remove themselves from it.
  static RigidWorld* w = new RigidWorld;
  return *w;
}

// SyncShapes stores the collider in each fixture it makes, which is what allows this cast back.
Collider* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

int LayerOf(const Collider* c) {
  const int l = c->gameObject().layer;
  // A layer outside 0..31 counts as layer 0, which keeps the row index and the bit shift in
  // LayersCollide within range.
  return l < 0 || l > 31 ? 0 : l;
}

bool LayersCollide(const Collider* a, const Collider* b) {
  return (R().matrix[static_cast<size_t>(LayerOf(a))] >> LayerOf(b)) & 1;
}

// ---- The calm step ----
//
// A world without a dynamic body, joint or contact: Box2D's step then makes no contact (every
// pair it finds is refused for want of a dynamic body) and only carries each awake kinematic
// body on by its velocity. The calm step does just that, with Box2D's own float steps, clamps
// and sleep rule, and moves the bodies' proxies in its tree as the step would, so the tree a
// later crash meets is the same one; the pair search over the moved proxies is left out. What
// the step changes is private to Box2D: an explicit instantiation may name private members,
// which gives the calm step its way in (Box2D 2.4.1's own fields).
template <class Tag, typename Tag::type Member>
struct Grant {
  // Each instantiation defines the Get that its key declares, returning the member pointer given
  // as template argument. The call Get(BodySweep{}) then finds it through the type of its
  // argument.
  friend typename Tag::type Get(Tag) { return Member; }
};
// A key names one private member and the type of a pointer to it.
#define PRIVATE_KEY(Name, Type) \
  struct Name {                 \
    using type = Type;          \
    friend type Get(Name);      \
  }
PRIVATE_KEY(BodySweep, b2Sweep b2Body::*);
PRIVATE_KEY(BodyLinearVelocity, b2Vec2 b2Body::*);
PRIVATE_KEY(BodyAngularVelocity, float b2Body::*);
PRIVATE_KEY(BodySleepTime, float b2Body::*);
PRIVATE_KEY(BodySynchronizeTransform, void (b2Body::*)());
PRIVATE_KEY(BodySynchronizeFixtures, void (b2Body::*)());
PRIVATE_KEY(WorldNewContacts, bool b2World::*);
PRIVATE_KEY(WorldInvDt0, float b2World::*);
PRIVATE_KEY(PhaseTree, b2DynamicTree b2BroadPhase::*);
PRIVATE_KEY(PhaseMoveBuffer, int32* b2BroadPhase::*);
PRIVATE_KEY(PhaseMoveCount, int32 b2BroadPhase::*);
#undef PRIVATE_KEY
// Each line pairs a key with its member. The type in the key must match the Box2D field exactly,
// or the line does not compile.
template struct Grant<BodySweep, &b2Body::m_sweep>;
template struct Grant<BodyLinearVelocity, &b2Body::m_linearVelocity>;
template struct Grant<BodyAngularVelocity, &b2Body::m_angularVelocity>;
template struct Grant<BodySleepTime, &b2Body::m_sleepTime>;
template struct Grant<BodySynchronizeTransform, &b2Body::SynchronizeTransform>;
template struct Grant<BodySynchronizeFixtures, &b2Body::SynchronizeFixtures>;
template struct Grant<WorldNewContacts, &b2World::m_newContacts>;
template struct Grant<WorldInvDt0, &b2World::m_inv_dt0>;
template struct Grant<PhaseTree, &b2BroadPhase::m_tree>;
template struct Grant<PhaseMoveBuffer, &b2BroadPhase::m_moveBuffer>;
template struct Grant<PhaseMoveCount, &b2BroadPhase::m_moveCount>;

// Joints and contacts are counted first because that is cheap; the walk over the bodies comes
// after. One dynamic body, even a sleeping one, makes the world not calm.
bool IsCalm(const b2World& world) {
  if (world.GetJointCount() != 0 || world.GetContactCount() != 0) return false;
  for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
    if (b->GetType() == b2_dynamicBody) return false;
  return true;
}

// The end of the broad phase's pair search: the moved proxies are let go.
void ReleaseMoves(b2BroadPhase& phase) {
  int32* moves = phase.*Get(PhaseMoveBuffer{});
  int32& count = phase.*Get(PhaseMoveCount{});
  b2DynamicTree& tree = phase.*Get(PhaseTree{});
  // Entries of proxies destroyed since they were buffered are null and are skipped. A moved flag
  // left standing would make a later pair search pass over pairs, as Box2D uses it to avoid
  // reporting a pair twice.
  for (int32 i = 0; i < count; ++i)
    if (moves[i] != b2BroadPhase::e_nullProxy) tree.ClearMoved(moves[i]);
  count = 0;
}

// b2World::Step(dt, ...) of a calm world (IsCalm); `stepped` is working room.
void CalmStep(b2World& world, float dt, std::vector<b2Body*>& stepped) {
  // The contact manager is handed out as const, but its broad phase has to change here.
  auto& phase = const_cast<b2BroadPhase&>(world.GetContactManager().m_broadPhase);
  bool& newContacts = world.*Get(WorldNewContacts{});
  // A full step starts with a pair search when fixtures were added since the last one. No pair
  // could become a contact here, so clearing the buffered moves has the same outcome.
  if (newContacts) {
    ReleaseMoves(phase);
    newContacts = false;
  }
  // Each awake kinematic body is an island of its own (b2World::Solve, b2Island::Solve).
  const float h = dt;
  stepped.clear();
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    if (!b->IsAwake() || !b->IsEnabled() || b->GetType() == b2_staticBody) continue;
    b2Sweep& sweep = b->*Get(BodySweep{});
    b2Vec2& linear = b->*Get(BodyLinearVelocity{});
    float& angular = b->*Get(BodyAngularVelocity{});
    b2Vec2 c = sweep.c;
    float a = sweep.a;
    b2Vec2 v = linear;
    float w = angular;
    // The start of the motion is kept, as SynchronizeFixtures spans each proxy's box from the old
    // pose to the new one.
    sweep.c0 = sweep.c;
    sweep.a0 = sweep.a;
    const b2Vec2 translation = h * v;
    // Limits the travel of one step. With Box2D's default limit of 2 units, a velocity of 150 over
    // 0.02 s would travel 3, so it is scaled by 2/3 to 100, and the lower velocity stays with the
    // body afterwards.
    if (b2Dot(translation, translation) > b2_maxTranslationSquared) {
      const float ratio = b2_maxTranslation / translation.Length();
      v *= ratio;
    }
    const float rotation = h * w;
    // The same limit for spin, a quarter turn per step by Box2D's constant.
    if (rotation * rotation > b2_maxRotationSquared) {
      const float ratio = b2_maxRotation / b2Abs(rotation);
      w *= ratio;
    }
    c += h * v;
    a += h * w;
    // The sweep has to hold the new pose before SynchronizeTransform, which works out the body's
    // transform from it.
    sweep.c = c;
    sweep.a = a;
    linear = v;
    angular = w;
    (b->*Get(BodySynchronizeTransform{}))();
    if (world.GetAllowSleeping()) {
      // An island without contacts has its positions solved at once.
      float& sleepTime = b->*Get(BodySleepTime{});
      constexpr float linTolSqr = b2_linearSleepTolerance * b2_linearSleepTolerance;
      constexpr float angTolSqr = b2_angularSleepTolerance * b2_angularSleepTolerance;
      float minSleepTime = b2_maxFloat;
      // Time at rest adds up while both speeds stay under the tolerances, and one faster step sets
      // it back to zero. With steps of 0.02 s and Box2D's half second, a still body falls asleep
      // after about 25 steps.
      if (!b->IsSleepingAllowed() || angular * angular > angTolSqr || b2Dot(linear, linear) > linTolSqr) {
        sleepTime = 0.0f;
        minSleepTime = 0.0f;
      } else {
        sleepTime += h;
        minSleepTime = b2Min(minSleepTime, sleepTime);
      }
      if (minSleepTime >= b2_timeToSleep) b->SetAwake(false);
    }
    // A body that fell asleep just now is listed as well, since it was carried on in this step.
    stepped.push_back(b);
  }
  // Moving the proxies can fill the move buffer again, so ReleaseMoves has to follow this loop.
  for (b2Body* b : stepped) (b->*Get(BodySynchronizeFixtures{}))();
  ReleaseMoves(phase);
  // b2World::SolveTOI's start; no contact, so no time of impact. A body that is not dynamic
  // holds no force to clear.
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) (b->*Get(BodySweep{})).alpha0 = 0.0f;
  // The next full step scales its starting impulses by the ratio of its dt to this one, so the
  // value must be right when the world stops being calm. Simulate lets no dt of zero or below
  // through, which keeps the division defined.
  world.*Get(WorldInvDt0{}) = 1.0f / dt;
}

// The velocity at point p includes the part that comes from spin. No body counts as standing
// still.
Vector3 PointVelocity(const b2Body* body, b2Vec2 p) {
  if (!body) return {};
  const b2Vec2 v = body->GetLinearVelocityFromWorldPoint(p);
  return {v.x, v.y, 0};
}

// Colliders may touch through several fixtures or chain pieces, so touches are counted and the
// first one alone queues an enter. A capsule landing with both caps and its box counts 3 but sends
// one event, with the points of the first contact.
void Touch(Collider* a, Collider* b, Vector3 relativeVelocity, std::vector<ContactPoint> contacts) {
  auto& w = R();
  if (++w.touches[MakePair(a, b)] == 1) w.pending.push_back({true, a, b, relativeVelocity, std::move(contacts)});
}

// The counterpart of Touch: the exit is queued when the last of the pair's touches ends. With a
// count of 3, the first two calls lower it and the third one erases the pair.
void Untouch(Collider* a, Collider* b) {
  auto& w = R();
  auto it = w.touches.find(MakePair(a, b));
  if (it == w.touches.end()) return;  // a collider that left without exit
  if (--it->second > 0) return;
  w.touches.erase(it);
  w.pending.push_back({false, a, b, {}, {}});
}

// Box2D calls this in the middle of its step, when bodies and fixtures may not be made or
// destroyed. It therefore records the touch and leaves the receivers to Dispatch.
void Listener::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (fa->IsSensor() || fb->IsSensor()) return;
  Collider* a = ColliderOf(fa);
  Collider* b = ColliderOf(fb);
  b2WorldManifold m;
  contact->GetWorldManifold(&m);
  const int n = contact->GetManifold()->pointCount;
  std::vector<ContactPoint> points;
  Vector3 rel;
  // Contacts have no depth in a flat world, so the points take the z of the first collider's
  // object.
  const float z = a->transform().position().z;
  for (int i = 0; i < n; ++i) {
    points.push_back({Vector3(m.points[i].x, m.points[i].y, z), Vector3(m.normal.x, m.normal.y, 0)});
    // Measured at the first point alone, with the spin of both bodies included.
    if (i == 0) rel = PointVelocity(fa->GetBody(), m.points[i]) - PointVelocity(fb->GetBody(), m.points[i]);
  }
  // Without a point there is no place to measure spin at, so the difference of the bodies' linear
  // velocities is used.
  if (n == 0) {
    const b2Vec2 va = fa->GetBody()->GetLinearVelocity(), vb = fb->GetBody()->GetLinearVelocity();
    rel = Vector3(va.x - vb.x, va.y - vb.y, 0);
  }
  Touch(a, b, rel, std::move(points));
}

// Box2D also calls this when a touching fixture or body is destroyed. In that case ForgetPairsOf
// has already run, so Untouch finds no pair and queues nothing.
void Listener::EndContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (fa->IsSensor() || fb->IsSensor()) return;
  Untouch(ColliderOf(fa), ColliderOf(fb));
}

bool Filter::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  Collider* a = ColliderOf(fa);
  Collider* b = ColliderOf(fb);
  // Colliders on the same object do not collide with each other, whatever the layer matrix says.
  if (!a || !b || &a->gameObject() == &b->gameObject()) return false;
  return LayersCollide(a, b);
}

// Removes the collider from the three places that hold pairs, so no queued event keeps a pointer
// to it. No exit is sent for the touches forgotten here.
void ForgetPairsOf(Collider* c) {
  auto& w = R();
  for (auto it = w.touches.begin(); it != w.touches.end();)
    it = (it->first.first == c || it->first.second == c) ? w.touches.erase(it) : std::next(it);
  std::erase_if(w.kinematicOverlaps, [c](const Pair& p) { return p.first == c || p.second == c; });
  std::erase_if(w.pending, [c](const Event& e) { return e.a == c || e.b == c; });
}

void DestroyShapes(Collider* c) {
  auto& w = R();
  auto it = w.records.find(c);
  if (it == w.records.end()) return;
  // Has to come before the fixtures go, because destroying them ends their contacts and would
  // otherwise queue exits.
  ForgetPairsOf(c);
  ShapeRecord& rec = it->second;
  // A static body of its own takes its fixtures with it. The body of a Rigidbody stays, so this
  // collider's fixtures are taken off it one by one.
  if (rec.ownStatic) {
    w.world.DestroyBody(rec.body);
  } else {
    for (b2Fixture* f : rec.fixtures) rec.body->DestroyFixture(f);
  }
  w.records.erase(it);
}

// Shapes are in the space of the body, with scale already worked in, since Box2D bodies have none.
// A collider that is neither 2D nor a box gives no shapes.
std::vector<std::unique_ptr<b2Shape>> ShapesOf(const Collider& c) {
  if (auto* c2 = dynamic_cast<const Collider2D*>(&c)) return c2->MakeShapes();
  std::vector<std::unique_ptr<b2Shape>> out;
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    const Vector3 s = c.transform().lossyScale();
    auto p = std::make_unique<b2PolygonShape>();
    // Half sizes must be positive, so a mirrored scale is made absolute here, while the centre
    // below keeps its sign and moves to the mirrored side. A size of 2 at scale -1.5 gives a half
    // size of 1.5.
    const float hx = std::fabs(box->size.x * s.x) * 0.5f, hy = std::fabs(box->size.y * s.y) * 0.5f;
    if (hx > b2_linearSlop && hy > b2_linearSlop) {
      p->SetAsBox(hx, hy, b2Vec2(box->center.x * s.x, box->center.y * s.y), 0);
      out.push_back(std::move(p));
    }
  }
  return out;
}

}  // namespace

// Holds no state of its own: it works on the world from R() and on the private fields of the
// components. BeforeStep and AfterStep belong around each world step, with Dispatch last.
struct RigidWorldAccess {
  static b2Vec2 Pos(const Transform& t) {
    const Vector3 p = t.position();
    return {p.x, p.y};
  }

  static void CreateBody(Rigidbody& rb) {
    auto& w = R();
    b2BodyDef def;
    def.type = rb.kinematic_ ? b2_kinematicBody : b2_dynamicBody;
    def.position = Pos(rb.transform());
    def.angle = AngleOf(rb.transform().rotation());
    // Velocity and spin set while there was no body, or saved by DestroyBody, take effect here.
    def.linearVelocity = b2Vec2(rb.pendingVelocity_.x, rb.pendingVelocity_.y);
    def.angularVelocity = rb.pendingSpin_;
    def.gravityScale = rb.useGravity_ ? 1.0f : 0.0f;
    def.linearDamping = rb.drag;
    def.angularDamping = rb.angularDrag;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = w.world.CreateBody(&def);
    // The body has no fixtures yet. The next BeforeStep adds them and then works out the mass.
    rb.massDirty_ = true;
    w.bodies.push_back(&rb);
    ++w.collidersGeneration;
  }

  static void DestroyBody(Rigidbody& rb) {
    auto& w = R();
    // Makes a second call harmless, as when the destructor follows OnDisable.
    if (!rb.body_) return;
    // Box2D destroys a body's joints along with it, so the hinges have to let go first or their
    // joint_ would point at freed memory.
    for (HingeJoint* h : w.hinges)
      if (h->jointedA_ == &rb || h->jointedB_ == &rb) DestroyHinge(*h);
    for (auto it = w.records.begin(); it != w.records.end();) {
      if (it->second.owner == &rb) {
        // The fixtures go with the body below, so the record is simply erased. The pairs are
        // forgotten first to keep the ending contacts from queuing exits.
        ForgetPairsOf(it->first);
        it = w.records.erase(it);
      } else {
        ++it;
      }
    }
    // Kept so that a body switched off and on again carries on at the same speed.
    const b2Vec2 v = rb.body_->GetLinearVelocity();
    rb.pendingVelocity_ = Vector3(v.x, v.y, 0);
    rb.pendingSpin_ = rb.body_->GetAngularVelocity();
    w.world.DestroyBody(rb.body_);
    rb.body_ = nullptr;
    // Makes the next BeforeStep take the pose from the transform, whatever was synced before.
    rb.synced_ = false;
    std::erase(w.bodies, &rb);
    ++w.collidersGeneration;
  }

  static void DestroyHinge(HingeJoint& h) {
    if (h.joint_) R().world.DestroyJoint(h.joint_);
    h.joint_ = nullptr;
    h.jointedA_ = h.jointedB_ = nullptr;
    h.changed_ = true;
  }

  // Box2D works out mass, centre and inertia from the fixtures at density 1; mass and inertia are
  // then scaled to the wanted mass. A 2 by 1 box weighs 2, so a mass of 10 multiplies its inertia
  // by 5 and leaves the centre alone. Trigger fixtures have density 1 as well and take part in
  // this.
  static void ApplyMass(Rigidbody& rb) {
    b2Body* b = rb.body_;
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    const float m = std::max(rb.mass_, 1e-6f);
    if (md.mass > 0) {
      md.I = md.I * (m / md.mass);
    } else {
      // A body without shapes has no inertia to scale, so it gets a tenth of its mass as inertia,
      // about its own origin.
      md.I = m * 0.1f;
      md.center = b2Vec2_zero;
    }
    md.mass = m;
    rb.massDirty_ = false;
    if (!rb.kinematic_) b->SetMassData(&md);
  }

  // body: the first Rigidbody on the collider's object (null when none).
  static void SyncShapes(Collider& c, Rigidbody* body, bool is2d) {
    auto& w = R();
    if (!c.isActiveAndEnabled()) return;
    // A collider of a switched-off body is neither simulated nor ground.
    if (body && !body->body_) {
      DestroyShapes(&c);
      return;
    }
    Rigidbody* owner = body;
    // A 3D collider without a Rigidbody does not enter this world; a 2D collider in that case
    // becomes static ground.
    if (!owner && !is2d) return;
    const Vector3 scale = c.transform().lossyScale();
    auto it = w.records.find(&c);
    if (it != w.records.end()) {
      const ShapeRecord& r = it->second;
      // Nothing the fixtures depend on has changed, so they stay. Shapes on a Rigidbody follow its
      // body, and ground alone has to be checked for movement.
      if (r.owner == owner && r.version == c.shapeVersion() && r.scale == scale && r.trigger == c.isTrigger) {
        if (r.ownStatic) {
          const b2Vec2 p = Pos(c.transform());
          const Quaternion q = c.transform().rotation();
          ShapeRecord& turn = it->second;
          if (!turn.hasTurn || !(q == turn.turnRotation)) {
            turn.turnRotation = q;
            turn.turnAngle = AngleOf(q);
            turn.hasTurn = true;
          }
          const float a = turn.turnAngle;
          // Standing ground is left alone, as SetTransform would update its proxies in the broad
          // phase on each step.
          if (r.body->GetPosition() != p || r.body->GetAngle() != a) r.body->SetTransform(p, a);
        }
        return;
      }
      // The old pairs are forgotten with the old shapes, so a touch that goes on after the rebuild
      // counts as a new one.
      DestroyShapes(&c);
    }
    ShapeRecord rec;
    rec.owner = owner;
    rec.version = c.shapeVersion();
    rec.scale = scale;
    rec.trigger = c.isTrigger;
    if (owner) {
      rec.body = owner->body_;
      // Adding fixtures makes Box2D reset the body's mass from their density, so the wanted mass
      // has to be applied again afterwards.
      owner->massDirty_ = true;
    } else {
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position = Pos(c.transform());
      def.angle = AngleOf(c.transform().rotation());
      rec.body = w.world.CreateBody(&def);
      rec.ownStatic = true;
    }
    for (auto& shape : ShapesOf(c)) {
      b2FixtureDef fd;
      fd.shape = shape.get();
      fd.density = 1;
      fd.friction = 0.6f;
      fd.isSensor = c.isTrigger;
      fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
      // CreateFixture copies the shape, so the one made by ShapesOf may be freed at the end of the
      // loop.
      rec.fixtures.push_back(rec.body->CreateFixture(&fd));
    }
    w.records[&c] = std::move(rec);
  }

  // A joint exists while both ends have a live Box2D body and are not the same Rigidbody. If an
  // end is missing, the hinge stays without a joint and is tried again on the next step.
  static void SyncHinge(HingeJoint& h) {
    auto& w = R();
    Rigidbody* a = h.isActiveAndEnabled() ? h.gameObject().GetComponent<Rigidbody>() : nullptr;
    Rigidbody* b = h.connectedBody;
    if (a && !a->body_) a = nullptr;
    if (b && (!b->body_ || b == a)) b = nullptr;
    if (h.joint_ && !h.changed_ && h.jointedA_ == a && h.jointedB_ == b) return;
    DestroyHinge(h);
    if (!a || !b) return;
    b2RevoluteJointDef def;
    const Vector3 p = h.transform().TransformPoint(h.anchor);
    // Takes the current poses of both bodies as the joint's zero angle, so the limits count from
    // the moment the joint is made. A lower limit of -90 degrees becomes about -1.571 radians.
    def.Initialize(a->body_, b->body_, b2Vec2(p.x, p.y));
    def.enableLimit = h.useLimits;
    def.lowerAngle = h.lowerAngle * kDegToRad;
    def.upperAngle = h.upperAngle * kDegToRad;
    h.joint_ = w.world.CreateJoint(&def);
    h.jointedA_ = a;
    h.jointedB_ = b;
    h.changed_ = false;
  }

  // The order matters: poses first, then shapes, then the mass that depends on the shapes, and
  // last the hinges, which read the poses of their bodies.
  static void BeforeStep() {
    auto& w = R();
    for (Rigidbody* rb : w.bodies) {
      b2Body* b = rb->body_;
      // Drag is a plain field that can change without a call, so these settings are copied on each
      // step.
      b->SetGravityScale(rb->useGravity_ ? 1.0f : 0.0f);
      b->SetLinearDamping(rb->drag);
      b->SetAngularDamping(rb->angularDrag);
      // Placed from outside (a kinematic move, or the transform set by a caller).
      b2Vec2 p = b->GetPosition();
      float a = b->GetAngle();
      const Transform& t = rb->transform();
      // The transform is compared with what AfterStep last read from it; any difference means that
      // someone else has moved it since.
      const bool moved = !rb->synced_ || t.position() != rb->syncedPosition_;
      const bool turned = !rb->synced_ || t.rotation() != rb->syncedRotation_;
      // A requested move wins over a changed transform. Position and rotation are decided
      // separately, so a body may take one from a request and the other from its transform.
      if (rb->hasMove_) {
        p = b2Vec2(rb->movePosition_.x, rb->movePosition_.y);
      } else if (moved) {
        p = Pos(t);
      }
      if (rb->hasTurn_) {
        a = AngleOf(rb->moveRotation_);
      } else if (turned) {
        a = AngleOf(t.rotation());
      }
      if (p != b->GetPosition() || a != b->GetAngle()) {
        // A sleeping body would keep its old contacts.
        b->SetTransform(p, a);
        b->SetAwake(true);
      }
      rb->hasMove_ = rb->hasTurn_ = false;
    }
    // Looking up components is slow, so the result is kept until the generation changes. A 2D
    // collider on a body's object is listed twice, and its second visit finds the record up to
    // date.
    if (w.syncListGeneration != w.collidersGeneration) {
      w.syncList.clear();
      for (Rigidbody* rb : w.bodies)
        for (Collider* c : rb->gameObject().GetComponents<Collider>())
          w.syncList.push_back({c, c->gameObject().GetComponent<Rigidbody>(), dynamic_cast<Collider2D*>(c) != nullptr});
      for (Collider2D* c : w.shapes2d) w.syncList.push_back({c, c->gameObject().GetComponent<Rigidbody>(), true});
      w.syncListGeneration = w.collidersGeneration;
    }
    // Syncing makes and drops Box2D shapes only; no collider or body comes or goes on the way.
    for (const SyncEntry& e : w.syncList) SyncShapes(*e.collider, e.firstBody, e.is2d);
    for (Rigidbody* rb : w.bodies)
      if (rb->massDirty_) ApplyMass(*rb);
    for (HingeJoint* h : w.hinges) SyncHinge(*h);
  }

  static void AfterStep() {
    auto& w = R();
    // Parents first: writing a parent moves its children's transforms.
    auto& order = w.writeOrder;
    // Collects the number of parents above each body, so that a body at the root has depth 0 and
    // is written before one further down.
    order.clear();
    for (Rigidbody* rb : w.bodies) {
      int depth = 0;
      for (const Transform* t = rb->transform().parent(); t; t = t->parent()) ++depth;
      order.push_back({depth, rb});
    }
    const auto shallower = [](const auto& x, const auto& y) { return x.first < y.first; };
    // The order is mostly right already, so it is tested before sorting. A stable sort keeps
    // bodies of equal depth in their list order.
    if (!std::is_sorted(order.begin(), order.end(), shallower)) std::stable_sort(order.begin(), order.end(), shallower);
    for (auto [depth, rb] : order) {
      const b2Body* b = rb->body_;
      Transform& t = rb->transform();
      const Vector3 old = t.position();
      const b2Vec2 p = b->GetPosition();
      // Keeps any tilt out of the x-y plane, only the spin about z comes from the world.
      const float turn = b->GetAngle() - AngleOf(t.rotation());
      const Quaternion r = Quaternion::AngleAxis(turn / kDegToRad, Vector3(0, 0, 1)) * t.rotation();
      t.SetPositionAndRotation(Vector3(p.x, p.y, old.z), r);
    }
    for (Rigidbody* rb : w.bodies) {
      // Read back from the transform instead of taken from the body: rounding on the way through a
      // parent could change the values, and BeforeStep compares them exactly.
      rb->syncedPosition_ = rb->transform().position();
      rb->syncedRotation_ = rb->transform().rotation();
      rb->synced_ = true;
    }
    KinematicOverlaps();
  }

  // Box2D leaves kinematic bodies and static ground apart; test them here.
  static void KinematicOverlaps() {
    auto& w = R();
    auto& now = w.overlapsNow;
    now.clear();
    for (auto& [collider, rec] : w.records) {
      // Triggers, static ground and dynamic bodies drop out here; dynamic bodies get their
      // contacts from Box2D itself.
      if (rec.trigger || !rec.owner || !rec.owner->kinematic_) continue;
      for (b2Fixture* fk : rec.fixtures) {
        const b2Transform& xk = fk->GetBody()->GetTransform();
        for (int ck = 0; ck < fk->GetShape()->GetChildCount(); ++ck) {
          b2AABB box;
          fk->GetShape()->ComputeAABB(&box, xk, ck);
          // The broad phase holds one proxy per child: a level-long ground chain is then met
          // only by the pieces near the box, not walked whole. Fixtures keep the order the tree
          // first gave them, their pieces go in ascending order.
          struct Query {
            const b2BroadPhase* phase;
            RigidWorld* w;
            bool QueryCallback(int32 id) {
              const auto* proxy = static_cast<const b2FixtureProxy*>(phase->GetUserData(id));
              b2Fixture* f = proxy->fixture;
              // Returning true lets the query go on; false would end it at the first fixture
              // passed over.
              if (f->GetBody()->GetType() != b2_staticBody || f->IsSensor()) return true;
              auto& fixtures = w->hitFixtures;
              const auto index = std::find(fixtures.begin(), fixtures.end(), f) - fixtures.begin();
              if (index == static_cast<std::ptrdiff_t>(fixtures.size())) fixtures.push_back(f);
              w->hits.push_back({static_cast<int>(index), proxy->childIndex});
              return true;
            }
          };
          w.hitFixtures.clear();
          w.hits.clear();
          const b2BroadPhase& phase = w.world.GetContactManager().m_broadPhase;
          Query q{&phase, &w};
          phase.Query(&q, box);
          // Sorts by fixture, then by child: (1, 4), (0, 7), (0, 2) becomes (0, 2), (0, 7), (1,
          // 4). Duplicates then lie side by side, where unique can drop them.
          std::sort(w.hits.begin(), w.hits.end());
          w.hits.erase(std::unique(w.hits.begin(), w.hits.end()), w.hits.end());
          for (const auto& [index, cs] : w.hits) {
            b2Fixture* fs = w.hitFixtures[static_cast<size_t>(index)];
            Collider* other = ColliderOf(fs);
            if (!LayersCollide(collider, other)) continue;
            const b2Transform& xs = fs->GetBody()->GetTransform();
            b2AABB sbox;
            fs->GetShape()->ComputeAABB(&sbox, xs, cs);
            // The tree holds boxes with a margin, so the query also returns near misses. The true
            // boxes sort those out cheaply before the exact shape test.
            if (!b2TestOverlap(box, sbox)) continue;
            if (!b2TestOverlap(fk->GetShape(), ck, fs->GetShape(), cs, xk, xs)) continue;
            // The kinematic collider stays first here, whatever the addresses, so the velocity and
            // the normal below run from it to the ground. Touch orders the pair for itself.
            const Pair key{collider, other};
            // One contact per collider pair is enough; the first piece found supplies it.
            if (std::any_of(now.begin(), now.end(), [&key](const auto& t) { return t.key == key; })) continue;
            b2DistanceInput in;
            in.proxyA.Set(fk->GetShape(), ck);
            in.proxyB.Set(fs->GetShape(), cs);
            in.transformA = xk;
            in.transformB = xs;
            in.useRadii = false;
            b2SimplexCache cache;
            cache.count = 0;
            b2DistanceOutput out;
            b2Distance(&out, &cache, &in);
            // The contact is placed midway between the closest points of the two shapes, with
            // their radii left out.
            const b2Vec2 pt = 0.5f * (out.pointA + out.pointB);
            const float z = collider->transform().position().z;
            b2Vec2 nn = out.pointB - out.pointA;  // zero when the cores overlap
            // Overlapping cores have no direction between them, so the normal points straight
            // down, from the body towards ground below it.
            if (nn.Normalize() < b2_epsilon) nn = b2Vec2(0, -1);
            now.push_back({key, PointVelocity(fk->GetBody(), pt), {Vector3(pt.x, pt.y, z), Vector3(nn.x, nn.y, 0)}});
          }
        }
      }
    }
    // Pairs in order, as the events went out before.
    std::sort(now.begin(), now.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    // Compares this step with the last one. If A and B were touched before and B and C are now, C
    // gets an enter and A an exit, while B stays silent. Both lists must be sorted by key for the
    // searches.
    auto& before = w.kinematicOverlaps;
    for (const auto& t : now)
      if (!std::binary_search(before.begin(), before.end(), t.key))
        Touch(t.key.first, t.key.second, t.relativeVelocity, {t.contact});
    for (const Pair& p : before) {
      const auto at =
          std::lower_bound(now.begin(), now.end(), p, [](const auto& t, const Pair& key) { return t.key < key; });
      if (at == now.end() || at->key != p) Untouch(p.first, p.second);
    }
    before.clear();
    for (const auto& t : now) before.push_back(t.key);
  }

  // Tells the active receivers on one object about the other. The event is written from a's side,
  // so for b the velocity and the normals are reversed.
  static void Send(Collider& on, Collider& other, const Event& e, bool flip) {
    Collision c;
    c.collider = &other;
    c.thisCollider = &on;
    c.rigidbody = other.gameObject().GetComponent<Rigidbody>();
    c.relativeVelocity = flip ? -e.relativeVelocity : e.relativeVelocity;
    for (const auto& p : e.contacts) c.contacts.push_back({p.point, flip ? -p.normal : p.normal});
    for (Component* comp : on.gameObject().GetComponents<Component>()) {
      auto* r = dynamic_cast<CollisionReceiver*>(comp);
      if (!r || !comp->isActiveAndEnabled()) continue;
      if (e.enter)
        r->OnCollisionEnter(c);
      else
        r->OnCollisionExit(c);
    }
  }

  static void Dispatch() {
    auto& w = R();
    // The queue is taken out first, because a receiver may cause new events or drop pending ones
    // while this loop runs. New events wait for the next Dispatch.
    auto events = std::move(w.pending);
    w.pending.clear();
    for (const Event& e : events) {
      // Handles guard against receivers that switch colliders off on the way.
      Handle<Collider> a(e.a), b(e.b);
      if (a && b) Send(*a, *b, e, false);
      if (a && b) Send(*b, *a, e, true);
    }
  }
};

// ---- Rigidbody ----

// Any change to a body's life changes which colliders the step syncs and how.
Rigidbody::~Rigidbody() {
  RigidWorldAccess::DestroyBody(*this);
  ++R().collidersGeneration;
}

void Rigidbody::OnEnable() {
  if (!body_) RigidWorldAccess::CreateBody(*this);
  ++R().collidersGeneration;
}

void Rigidbody::OnDisable() {
  RigidWorldAccess::DestroyBody(*this);
  ++R().collidersGeneration;
}

void Rigidbody::SetMass(float mass) {
  // A mass that is zero, negative or not finite becomes the smallest allowed, as Box2D needs a
  // positive mass to divide by.
  mass_ = mass > 0 && std::isfinite(mass) ? mass : 1e-6f;
  massDirty_ = true;
  if (body_) RigidWorldAccess::ApplyMass(*this);
}

// Without a body this is the velocity the next one will start with.
Vector3 Rigidbody::velocity() const {
  if (!body_) return pendingVelocity_;
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y, 0};
}

void Rigidbody::SetVelocity(Vector3 v) {
  // Movement stays in the plane, so the z part is dropped.
  pendingVelocity_ = Vector3(v.x, v.y, 0);
  if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

Vector3 Rigidbody::angularVelocity() const { return {0, 0, body_ ? body_->GetAngularVelocity() : pendingSpin_}; }

void Rigidbody::SetAngularVelocity(Vector3 w) {
  // Spin about z is the one kind a flat world has; x and y are ignored.
  pendingSpin_ = w.z;
  if (body_) body_->SetAngularVelocity(w.z);
}

void Rigidbody::SetKinematic(bool kinematic) {
  kinematic_ = kinematic;
  massDirty_ = true;
  if (body_) {
    // Box2D resets the mass and drops the body's contacts on a change of type. The mass is
    // therefore applied again at once for a dynamic body, and exits for ended touches wait for the
    // next Dispatch.
    body_->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
    if (!kinematic) RigidWorldAccess::ApplyMass(*this);
  }
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  if (body_) body_->SetGravityScale(use ? 1.0f : 0.0f);
}

// Notes the target for the next BeforeStep, which puts the body there in one jump without giving
// it a velocity. The last call before the step counts.
void Rigidbody::MovePosition(Vector3 position) {
  hasMove_ = true;
  movePosition_ = position;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
  hasTurn_ = true;
  moveRotation_ = rotation;
}

bool Rigidbody::IsSleeping() const { return body_ && !body_->IsAwake(); }
void Rigidbody::Sleep() {
  if (body_) body_->SetAwake(false);
}
void Rigidbody::WakeUp() {
  if (body_) body_->SetAwake(true);
}

Vector3 Rigidbody::worldCenterOfMass() const {
  // Without a body no centre is known, so the object's own position stands in.
  if (!body_) return transform().position();
  const b2Vec2 c = body_->GetWorldCenter();
  return {c.x, c.y, transform().position().z};
}

// ---- HingeJoint ----

HingeJoint::~HingeJoint() {
  RigidWorldAccess::DestroyHinge(*this);
  std::erase(R().hinges, this);
}

void HingeJoint::OnEnable() {
  auto& h = R().hinges;
  // Guards against being listed twice. The joint itself is made in the next BeforeStep, when the
  // bodies of both ends have been brought up to date.
  if (std::find(h.begin(), h.end(), this) == h.end()) h.push_back(this);
  changed_ = true;
}

void HingeJoint::OnDisable() {
  RigidWorldAccess::DestroyHinge(*this);
  std::erase(R().hinges, this);
}

// ---- 2D colliders ----

void Collider2D::OnEnable() {
  auto& s = R().shapes2d;
  if (std::find(s.begin(), s.end(), this) == s.end()) s.push_back(this);
  ++R().collidersGeneration;
}

void Collider2D::OnDisable() {
  // Taken off the list before its shapes are destroyed, so that the next step does not make them
  // again.
  std::erase(R().shapes2d, this);
  DestroyShapes(this);
  ++R().collidersGeneration;
}

Collider2D::~Collider2D() {
  std::erase(R().shapes2d, this);
  ++R().collidersGeneration;
}

Bounds Collider2D::ComputeWorldBounds() const {
  const auto shapes = MakeShapes();
  const Transform& t = transform();
  b2Transform xf(RigidWorldAccess::Pos(t), b2Rot(AngleOf(t.rotation())));
  const float z = t.position().z;
  // Without shapes the result is this empty box at the object. With shapes it is replaced by the
  // first one's box, as the object's position may lie outside all of them.
  Bounds out(Vector3(xf.p.x, xf.p.y, z), Vector3::zero());
  bool first = true;
  for (const auto& s : shapes)
    for (int i = 0; i < s->GetChildCount(); ++i) {
      b2AABB box;
      s->ComputeAABB(&box, xf, i);
      const Bounds b = Bounds::FromMinMax(Vector3(box.lowerBound.x, box.lowerBound.y, z - halfDepth),
                                          Vector3(box.upperBound.x, box.upperBound.y, z + halfDepth));
      if (first)
        out = b;
      else
        out.Encapsulate(b);
      first = false;
    }
  return out;
}

// Casts the ray in the plane and takes the same fraction of its 3D length. With direction (0.6, 0,
// 0.8) and reach 10 the flat segment is 6 long; a hit at fraction 0.5 gives distance 5, at 3 along
// x and 4 along z.
bool Collider2D::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit) const {
  // In the x-y plane: the ray's length there is its 3D length times the x-y part of direction.
  const float planar = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  // A ray straight along z has no length in the plane and counts as a miss.
  if (planar < 1e-6f) return false;
  // An infinite distance is cut to a finite one, because Box2D needs a real end point.
  const float reach = std::min(maxDistance, 1e6f);
  const Transform& t = transform();
  const b2Transform xf(RigidWorldAccess::Pos(t), b2Rot(AngleOf(t.rotation())));
  b2RayCastInput in;
  in.p1 = b2Vec2(origin.x, origin.y);
  in.p2 = b2Vec2(origin.x + direction.x * reach, origin.y + direction.y * reach);
  in.maxFraction = 1;
  bool found = false;
  // Above the largest possible fraction of 1, so the first hit is taken.
  float best = 2;
  b2Vec2 normal(0, 0);
  for (const auto& s : MakeShapes())
    for (int i = 0; i < s->GetChildCount(); ++i) {
      b2RayCastOutput out;
      if (s->RayCast(&out, in, xf, i) && out.fraction < best) {
        best = out.fraction;
        normal = out.normal;
        found = true;
      }
    }
  if (!found) return false;
  const float d = best * reach;
  const Vector3 p = origin + direction * d;
  const float z = t.position().z;
  // The point found in the plane must also lie within the collider's depth around its object's z.
  if (p.z < z - halfDepth || p.z > z + halfDepth) return false;
  hit.point = p;
  hit.normal = Vector3(normal.x, normal.y, 0);
  hit.distance = d;
  hit.collider = const_cast<Collider2D*>(this);
  return true;
}

// Depth plays no part here. A chain has no inside for Box2D, so it contains no point.
bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
  const Transform& t = transform();
  const b2Transform xf(RigidWorldAccess::Pos(t), b2Rot(AngleOf(t.rotation())));
  const b2Vec2 p(worldPoint.x, worldPoint.y);
  for (const auto& s : MakeShapes())
    if (s->TestPoint(xf, p)) return true;
  return false;
}

std::vector<std::unique_ptr<b2Shape>> CircleCollider::MakeShapes() const {
  std::vector<std::unique_ptr<b2Shape>> out;
  const Vector3 s = transform().lossyScale();
  auto c = std::make_unique<b2CircleShape>();
  c->m_p = b2Vec2(center.x * s.x, center.y * s.y);
  // A circle cannot be stretched, so the larger scale decides: radius 0.5 at scale (2, 1) becomes
  // 1.
  c->m_radius = radius * std::max(std::fabs(s.x), std::fabs(s.y));
  if (c->m_radius > 0) out.push_back(std::move(c));
  return out;
}

// Built from a circle at each end and a box between them. With height 2, radius 0.5 and scale 1,
// half is 0.5: the circles sit 0.5 either side of the centre and the whole is 2 long.
std::vector<std::unique_ptr<b2Shape>> CapsuleCollider::MakeShapes() const {
  std::vector<std::unique_ptr<b2Shape>> out;
  const Vector3 s = transform().lossyScale();
  const float along = direction == 0 ? std::fabs(s.x) : std::fabs(s.y);
  const float across = direction == 0 ? std::fabs(s.y) : std::fabs(s.x);
  const float r = radius * across;
  // Written this way round so that a radius that is not a number is refused too.
  if (!(r > 0)) return out;
  // A height below twice the radius would turn negative; at zero both circles coincide and the box
  // is left out.
  const float half = std::max(height * along * 0.5f - r, 0.0f);
  const b2Vec2 c(center.x * s.x, center.y * s.y);
  const b2Vec2 axis = direction == 0 ? b2Vec2(1, 0) : b2Vec2(0, 1);
  for (float side : {-1.0f, 1.0f}) {
    auto cap = std::make_unique<b2CircleShape>();
    cap->m_p = c + side * half * axis;
    cap->m_radius = r;
    out.push_back(std::move(cap));
  }
  if (half > b2_linearSlop) {
    auto box = std::make_unique<b2PolygonShape>();
    if (direction == 0)
      box->SetAsBox(half, r, c, 0);
    else
      box->SetAsBox(r, half, c, 0);
    out.push_back(std::move(box));
  }
  return out;
}

std::vector<std::unique_ptr<b2Shape>> PolygonCollider::MakeShapes() const {
  std::vector<std::unique_ptr<b2Shape>> out;
  // Box2D allows a small fixed number of corners; an outline outside the range gives no shape.
  if (points.size() < 3 || points.size() > b2_maxPolygonVertices) return out;
  const Vector3 s = transform().lossyScale();
  std::vector<b2Vec2> v;
  for (const auto& p : points) v.emplace_back(p.x * s.x, p.y * s.y);
  // b2PolygonShape::Set asserts on a degenerate hull; test the area first.
  float area2 = 0;
  // Adds up twice the signed area: the triangle (0, 0), (1, 0), (0, 1) gives 1. The sign depends
  // on the winding, which a mirrored scale reverses, so the test uses the absolute value.
  for (size_t i = 0; i < v.size(); ++i) area2 += b2Cross(v[i], v[(i + 1) % v.size()]);
  if (std::fabs(area2) < 1e-6f) return out;
  auto poly = std::make_unique<b2PolygonShape>();
  poly->Set(v.data(), static_cast<int32>(v.size()));
  out.push_back(std::move(poly));
  return out;
}

void ChainCollider::SetFromHeights(float x0, float step, const std::vector<float>& heights) {
  std::vector<Vector2> p;
  p.reserve(heights.size());
  // Point i lies at x0 + step * i: with x0 -5 and step 0.5, heights[4] stands at x = -3.
  for (size_t i = 0; i < heights.size(); ++i) p.emplace_back(x0 + step * static_cast<float>(i), heights[i]);
  Set(std::move(p));
}

std::vector<std::unique_ptr<b2Shape>> ChainCollider::MakeShapes() const {
  std::vector<std::unique_ptr<b2Shape>> out;
  const Vector3 s = transform().lossyScale();
  // Box2D's chain edges collide on their right side only: run right to left so the solid side
  // is below the line. Points closer than the engine's weld distance are dropped.
  std::vector<b2Vec2> v;
  for (auto it = points.rbegin(); it != points.rend(); ++it) {
    const b2Vec2 p(it->x * s.x, it->y * s.y);
    // Such a point is left out, and the line runs straight between its neighbours.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (!v.empty() && b2DistanceSquared(v.back(), p) <= b2_linearSlop * b2_linearSlop) continue;
    v.push_back(p);
  }
  if (v.size() < 2) return out;
  auto chain = std::make_unique<b2ChainShape>();
  // Box2D wants a neighbour beyond each end to smooth collisions there. The end pieces are
  // extended straight on: from (4, 1) with next point (3, 0) this gives (5, 2).
  const b2Vec2 before = v.front() + (v.front() - v[1]);
  const b2Vec2 after = v.back() + (v.back() - v[v.size() - 2]);
  chain->CreateChain(v.data(), static_cast<int32>(v.size()), before, after);
  out.push_back(std::move(chain));
  return out;
}

// ---- Physics2D ----

Vector3 Physics2D::gravity() { return R().gravity; }
void Physics2D::SetGravity(Vector3 g) { R().SetGravity(g); }

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return;
  auto& m = R().matrix;
  const auto a = static_cast<size_t>(layerA), b = static_cast<size_t>(layerB);
  if (ignore) {
    m[a] &= ~(uint32_t{1} << layerB);
    m[b] &= ~(uint32_t{1} << layerA);
  } else {
    m[a] |= uint32_t{1} << layerB;
    m[b] |= uint32_t{1} << layerA;
  }
  // Existing contacts were allowed under the old matrix; Refilter makes Box2D ask the filter about
  // them again in its next step.
  for (b2Body* body = R().world.GetBodyList(); body; body = body->GetNext())
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return !((R().matrix[static_cast<size_t>(layerA)] >> layerB) & 1);
}

// A step that is zero, negative or not finite moves nothing, but poses are still carried over and
// waiting events sent. Whether the world is calm is asked after BeforeStep, which may have added
// bodies' shapes or joints.
void Physics2D::Simulate(float step) {
  auto& w = R();
  RigidWorldAccess::BeforeStep();
  if (step > 0 && std::isfinite(step)) {
    if (EngineRun().calmSteps && IsCalm(w.world)) {
      CalmStep(w.world, step, w.calmStepped);
      ++w.calmStepCount;
    } else {
      // 8 velocity and 3 position iterations.
      w.world.Step(step, 8, 3);
    }
  }
  RigidWorldAccess::AfterStep();
  RigidWorldAccess::Dispatch();
}

int Physics2D::bodyCount() { return static_cast<int>(R().bodies.size()); }
int64_t Physics2D::calmStepCount() { return R().calmStepCount; }

namespace detail {

void SimulateRigidbodiesFixedStep() {
  auto& w = R();
  // May be called repeatedly within a fixed step; the first call does the work and the others
  // return here.
  if (!EngineRun().autoSimulation || w.lastStep == Time::fixedStepCount()) return;
  w.lastStep = Time::fixedStepCount();
  if (w.bodies.empty() && w.shapes2d.empty()) return;
  Physics2D::Simulate(Time::fixedDeltaTime());
}

// Lists the proxies in the order in which a query over the whole plane meets them in the tree,
// with the widened boxes the tree holds. A chain appears once for each of its pieces.
std::vector<BroadPhaseProxy> BroadPhaseOrder() {
  struct Query {
    const b2BroadPhase* phase;
    std::vector<BroadPhaseProxy> out;
    bool QueryCallback(int32 id) {
      const auto* proxy = static_cast<const b2FixtureProxy*>(phase->GetUserData(id));
      const b2AABB& box = phase->GetFatAABB(id);
      out.push_back({ColliderOf(proxy->fixture), proxy->childIndex, box.lowerBound.x, box.lowerBound.y,
                     box.upperBound.x, box.upperBound.y});
      return true;
    }
  };
  const b2BroadPhase& phase = R().world.GetContactManager().m_broadPhase;
  Query q{&phase, {}};
  b2AABB all;
  all.lowerBound.Set(-b2_maxFloat, -b2_maxFloat);
  all.upperBound.Set(b2_maxFloat, b2_maxFloat);
  phase.Query(&q, all);
  return q.out;
}

// Raising the generation as well makes the next step rebuild its list, which may still hold this
// pointer.
void DetachColliderShapes(Collider* collider) {
  DestroyShapes(collider);
  ++R().collidersGeneration;
}

void ColliderEnabled() { ++R().collidersGeneration; }

}  // namespace detail

namespace {
// The frame loop's fixed step of the bodies and colliders, there as soon as they are linked in.
[[maybe_unused]] const bool kFrameStagesFilled = [] {
  FrameStages::Edit([](FrameStages& stages) { stages.fixedStep = detail::SimulateRigidbodiesFixedStep; });
  return true;
}();
}  // namespace

}  // namespace engine
