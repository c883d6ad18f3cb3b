// The calm step (a world without dynamic bodies skips Box2D's step and carries its kinematic
// bodies on itself) against Box2D's own step, bit for bit: two kinematic colliders ride a long
// ground chain, dip into it, stop until they sleep, go faster than a step may carry them, and
// twice a hinged ragdoll is thrown onto the chain and put away again. Each way runs in its own
// child process from the same start, so both meet the same Box2D world.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/Transform.h"
#include "engine/EngineTest.h"
#include "engine/physics2d/Rigidbody.h"
#include "shared/FreshEngine.h"

using namespace engine;

namespace {

std::string* trace = nullptr;

template <class T>
void Put(const T& v) {
  trace->append(reinterpret_cast<const char*>(&v), sizeof v);
}
void Put(const Vector3& v) {
  Put(v.x);
  Put(v.y);
  Put(v.z);
}

class Events : public Component, public CollisionReceiver {
 public:
  void OnCollisionEnter(const Collision& c) override { Note(true, c); }
  void OnCollisionExit(const Collision& c) override { Note(false, c); }

 private:
  void Note(bool enter, const Collision& c) {
    trace->append(enter ? "enter " : "exit ");
    trace->append(gameObject().name + "/" + c.gameObject().name);
    Put(Time::fixedStepCount());
    Put(c.relativeVelocity);
    for (const auto& p : c.contacts) {
      Put(p.point);
      Put(p.normal);
    }
  }
};

float Ground(float x) { return 2 * std::sin(x * 0.1f) + 0.3f * std::sin(x * 1.7f); }

struct Outcome {
  std::string trace;
  int64_t calmSteps = 0;
  int sleepingSteps = 0, clampedSteps = 0, ragdollSteps = 0;
};

Outcome Ride(bool calm) {
  glimra::testkit::FreshEngine().calmSteps = calm;
  Outcome out;
  trace = &out.trace;
  Physics2D::SetGravity(Vector3(0, -35, 0));
  LayerMask::SetLayerName(10, "Rider");
  LayerMask::SetLayerName(11, "Ragdoll");
  Physics2D::IgnoreLayerCollision(11, 11);
  std::vector<float> heights;
  for (int i = 0; i <= 2400; ++i) heights.push_back(Ground(-50 + 0.25f * static_cast<float>(i)));
  GameObject::Create("ground").Get()->AddComponent<ChainCollider>()->SetFromHeights(-50, 0.25f, heights);

  std::vector<Rigidbody*> bodies;
  auto body = [&](const char* name, int layer, Vector3 at, float radius, Transform* parent) {
    auto* go = GameObject::Create(name).Get();
    go->layer = layer;
    if (parent) go->transform().SetParent(parent, false);
    go->transform().SetPosition(at);
    // Limbs are boxes: one lying on the chain touches two of its pieces at once.
    if (layer == 11)
      go->AddComponent<BoxCollider>()->Set(Vector3::zero(), Vector3(2 * radius, radius, 1));
    else
      go->AddComponent<CircleCollider>()->Set(Vector3::zero(), radius);
    auto* rb = go->AddComponent<Rigidbody>();
    go->AddComponent<Events>();
    bodies.push_back(rb);
    return rb;
  };
  Rigidbody* head = body("head", 10, Vector3(-45, 3, 0), 0.25f, nullptr);
  Rigidbody* seat = body("seat", 10, Vector3(-45, 2, 0), 0.3f, nullptr);
  head->SetKinematic(true);
  seat->SetKinematic(true);

  // Three ragdolls of six hinged limbs, kept switched off until a crash.
  std::vector<GameObject*> ragdolls;
  for (int r = 0; r < 3; ++r) {
    auto* ragdoll = GameObject::Create("ragdoll" + std::to_string(r)).Get();
    ragdoll->SetActive(false);
    ragdolls.push_back(ragdoll);
    Rigidbody* previous = nullptr;
    for (int i = 0; i < 6; ++i) {
      const std::string name = "limb" + std::to_string(r) + std::to_string(i);
      Rigidbody* limb =
          body(name.c_str(), 11, Vector3(0.5f * static_cast<float>(i), 0, 0), 0.25f, &ragdoll->transform());
      limb->SetMass(1 + 0.3f * static_cast<float>(i));
      if (previous) {
        auto* hinge = limb->gameObject().AddComponent<HingeJoint>();
        hinge->connectedBody = previous;
        hinge->anchor = Vector3(-0.25f, 0, 0);
        hinge->useLimits = i % 2 == 0;
        hinge->lowerAngle = -40;
        hinge->upperAngle = 60;
      }
      previous = limb;
    }
  }
  // Thrown where the riders have just been, as a crash behind them.
  auto crash = [&](int count, float x) {
    for (int r = 0; r < count; ++r) {
      GameObject* ragdoll = ragdolls[static_cast<size_t>(r)];
      const float at = x - 2 - 3 * static_cast<float>(r);
      ragdoll->transform().SetPosition(Vector3(at, Ground(at) + 1.5f, 0));
      ragdoll->SetActive(true);
      for (Rigidbody* b : bodies)
        if (b->transform().parent() == &ragdoll->transform())
          b->SetVelocity(Vector3(8 - 4 * static_cast<float>(r), 5, 0));
    }
  };
  auto putAway = [&] {
    for (GameObject* ragdoll : ragdolls) ragdoll->SetActive(false);
  };

  float x = -45;
  const int64_t calmBefore = Physics2D::calmStepCount();
  for (int step = 0; step < 600; ++step) {
    const float t = static_cast<float>(step) / 60;
    float speed = 12, spin = 0;
    if (step >= 350 && step < 420) speed = 0;                // standing still: the colliders fall asleep
    if (step >= 540 && step < 552) speed = 150, spin = 120;  // faster than a step may move a body
    if (step == 120) crash(2, x);
    if (step == 260) crash(3, x);
    if (step == 420) crash(3, x);
    if (step == 200 || step == 340 || step == 520) putAway();
    if (speed > 0) {
      x += speed / 60;
      // Dips into the ground now and then, as a tumbling rider's head does.
      const float lift = 0.9f + 0.8f * std::sin(3 * t);
      head->MovePosition(Vector3(x, Ground(x) + lift + 0.1f, 0));
      seat->MovePosition(Vector3(x - 0.3f, Ground(x - 0.3f) + lift, 0));
      const float climb = (Ground(x + 0.1f) - Ground(x - 0.1f)) / 0.2f * speed;
      for (Rigidbody* b : {head, seat}) {
        b->SetVelocity(Vector3(speed, climb, 0) * 1.25f);
        b->SetAngularVelocity(Vector3(0, 0, spin));
        b->MoveRotation(Quaternion::AngleAxis(spin * t, Vector3(0, 0, 1)));
      }
    } else if (step == 350) {
      for (Rigidbody* b : {head, seat}) b->SetVelocity(Vector3::zero());
    }
    Engine::StepFrame();
    for (Rigidbody* b : bodies) {
      if (!b->isActiveAndEnabled()) continue;
      trace->append(b->gameObject().name);
      Put(b->transform().position());
      Put(b->transform().rotation().x);
      Put(b->transform().rotation().y);
      Put(b->transform().rotation().z);
      Put(b->transform().rotation().w);
      Put(b->velocity());
      Put(b->angularVelocity());
      Put(b->worldCenterOfMass());
      Put(b->IsSleeping());
    }
    // The tree a later crash meets: its order and fat boxes.
    std::string tree;
    trace = &tree;
    for (const auto& p : detail::BroadPhaseOrder()) {
      tree += p.collider->gameObject().name;
      Put(p.child);
      Put(p.lowerX), Put(p.lowerY), Put(p.upperX), Put(p.upperY);
    }
    trace = &out.trace;
    Put(std::hash<std::string>{}(tree));
    out.sleepingSteps += head->IsSleeping() && seat->IsSleeping();
    out.clampedSteps += std::fabs(head->velocity().magnitude() - 120) < 0.01f;
    out.ragdollSteps += ragdolls[0]->activeSelf();
  }
  out.calmSteps = Physics2D::calmStepCount() - calmBefore;
  trace = nullptr;
  return out;
}

// Runs the ride in a child process and hands back what it saw.
Outcome RideInChild(bool calm) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    const Outcome o = Ride(calm);
    const int64_t head[4] = {static_cast<int64_t>(o.trace.size()), o.calmSteps, o.sleepingSteps,
                             int64_t{o.clampedSteps} << 32 | o.ragdollSteps};
    std::string all(reinterpret_cast<const char*>(head), sizeof head);
    all += o.trace;
    for (size_t done = 0; done < all.size();) {
      const ssize_t n = ::write(fds[1], all.data() + done, all.size() - done);
      if (n <= 0) ::_exit(2);
      done += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string all;
  char buf[65536];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) all.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  Outcome o;
  int64_t head[4];
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || all.size() < sizeof head) return o;
  std::memcpy(head, all.data(), sizeof head);
  o.trace = all.substr(sizeof head);
  o.calmSteps = head[1];
  o.sleepingSteps = static_cast<int>(head[2]);
  o.clampedSteps = static_cast<int>(head[3] >> 32);
  o.ragdollSteps = static_cast<int>(head[3] & 0xffffffff);
  return o;
}

class CalmStep : public EngineTest {};

}  // namespace

TEST_F(CalmStep, KinematicRidesAndCrashesGoAsBox2DsOwnStepBitForBit) {
  const Outcome real = RideInChild(false);
  const Outcome calm = RideInChild(true);
  ASSERT_FALSE(real.trace.empty()) << "the ride with Box2D's step ran";
  ASSERT_FALSE(calm.trace.empty()) << "the ride with the calm step ran";
  EXPECT_EQ(real.calmSteps, 0);
  // 600 steps, 260 of them with ragdolls out.
  EXPECT_EQ(calm.calmSteps, 340);
  EXPECT_EQ(real.ragdollSteps, 260);
  EXPECT_GT(real.sleepingSteps, 20) << "the colliders fell asleep";
  EXPECT_GT(real.clampedSteps, 5) << "a step's move was clamped";
  EXPECT_NE(real.trace.find("enter head/ground"), std::string::npos) << "the head dipped into the ground";
  EXPECT_NE(real.trace.find("exit seat/ground"), std::string::npos) << "the seat came out again";
  EXPECT_NE(real.trace.find("enter limb00/ground"), std::string::npos) << "the ragdoll landed";
  EXPECT_EQ(calm.sleepingSteps, real.sleepingSteps);
  EXPECT_EQ(calm.trace.size(), real.trace.size());
  EXPECT_TRUE(calm.trace == real.trace) << "the calm step changed a pose, a velocity or an event";
}
